/*
 * Tests the owner-drawn combo box and its drop-down list through a host window that records every
 * notification code, with the combo's escape and completion hooks written into the same list as
 * pseudo codes. Each test builds a fresh combo with Make, drives it with Key, which passes a
 * message through the combo's PreTranslateMessage before dispatching it as a message loop would,
 * or with direct mouse messages, then pumps and compares the recorded codes, the selection and
 * painted pixels. The last test uses real system input so that mouse capture decides which window
 * gets each click.
 */
#include "testwin.h"
#include "screenshots.h"
#include "controls/advcombobox.h"
#include "controls/advcomboedit.h"
#include "controls/droplistbox.h"
#include "controls/dropscrollbar.h"
#include "controls/dropwnd.h"
#include <memory>

using namespace testwin;

namespace {

// Host that records the combo box's notifications.
class CComboHost : public CHostWnd {
public:
    // Codes in arrival order, hook pseudo codes mixed in; tests clear it before the part they
    // check.
    std::vector<int> codes;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND from a control carries its window in lParam; menu and accelerator commands
        // have zero there and go to the base class.
        if (lParam != 0) {
            codes.push_back(HIWORD(wParam));
            return TRUE;
        }
        return CHostWnd::OnCommand(wParam, lParam);
    }
};

// Records the two hooks; they are recorded as pseudo codes next to the notifications.
const int kEscapeHook = 1000;
const int kCompleteHook = 1001;

class CTestCombo : public CAdvComboBox {
public:
    // The host is both the combo's parent and where the hooks record.
    CTestCombo(CComboHost* host) : CAdvComboBox(0, host), m_host(host) {}
    void OnEscapeKey() override { m_host->codes.push_back(kEscapeHook); }
    void OnComboComplete() override { m_host->codes.push_back(kCompleteHook); }
    CComboHost* m_host;
};

struct ComboFixture : ::testing::Test {
    CComboHost host;
    std::unique_ptr<CTestCombo> combo;

    // Asserting here stops the test if the host window cannot be made.
    void SetUp() override { ASSERT_TRUE(host.CreateHost(400, 300)); }
    void TearDown() override
    {
        // The combo is destroyed before its parent window, so it never outlives it.
        combo.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    // Entries are added before Create, so the window starts with them; a second call replaces the
    // previous combo. The default rectangle is 200 by 24.
    void Make(DWORD style, const std::vector<const wchar_t*>& entries, CRect rc = CRect(20, 20, 220, 44))
    {
        combo.reset(new CTestCombo(&host));
        for (const wchar_t* e : entries)
            combo->AddString(e);
        ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | style, rc, &host, 1234));
        // Lets messages posted during creation run before the test looks.
        Pump();
    }
    // A key as the message loop delivers it: first the window's own translation, then dispatch.
    void Key(UINT vk, HWND target = nullptr, UINT msg = WM_KEYDOWN, bool pump = true)
    {
        MSG m{};
        m.hwnd = target ? target : combo->GetSafeHwnd();
        m.message = msg;
        m.wParam = vk;
        // A message the combo handles in PreTranslateMessage is not dispatched, as in a real loop.
        if (!combo->PreTranslateMessage(&m))
            ::DispatchMessage(&m);
        // With pump false a test sees only what was sent synchronously, before posted messages
        // run.
        if (pump)
            Pump();
    }
    // Null while the list is closed.
    CDropListBox* List() { return combo->GetDropWnd() ? combo->GetDropWnd()->GetListBox() : nullptr; }
    LPARAM RowPoint(int row)
    {
        int h = List()->GetItemHeight(0);
        // x 5 lies inside the row; y is the row's middle: row 2 with height 16 gives 40.
        return MAKELPARAM(5, row * h + h / 2);
    }
};

TEST_F(ComboFixture, EntryOperations)
{
    Make(CBS_DROPDOWNLIST, {});
    EXPECT_EQ(combo->InsertString(0, _T("abc")), 0);
    EXPECT_EQ(combo->InsertString(1, _T("xyz")), 1);      // at the count: appended
    EXPECT_EQ(combo->InsertString(-1, _T("last")), 2);
    EXPECT_EQ(combo->SetCurSel(1), 1);
    EXPECT_EQ(combo->InsertString(0, _T("first")), 0);    // before the current entry
    // The current entry moves with its text: xyz was 1 and is 2 after an insertion at 0.
    EXPECT_EQ(combo->GetCurSel(), 2);
    combo->SetCurSel(2);
    EXPECT_EQ(combo->SendMessage(CB_GETLBTEXTLEN, 1), 4);
    wchar_t buf[16] = {};
    EXPECT_EQ(combo->SendMessage(CB_GETLBTEXT, 1, (LPARAM)buf), 4);
    EXPECT_STREQ(buf, L"abc");
    EXPECT_EQ(combo->SendMessage(CB_GETLBTEXTLEN, 9), CB_ERR);
    // The exact search tells case apart here.
    EXPECT_EQ(combo->FindStringExact(0, _T("Abc")), CB_ERR);
    // The search starts after the given index and does not wrap back to abc; -1 searches from the
    // start.
    EXPECT_EQ(combo->FindString(2, _T("ab")), CB_ERR);
    EXPECT_EQ(combo->FindString(-1, _T("ab")), 1);
    EXPECT_EQ(combo->DeleteString(7), CB_ERR);
    // Returns the count left.
    EXPECT_EQ(combo->DeleteString(0), 3);
    EXPECT_EQ(combo->SetItemHeight(-1, 9), CB_ERR);
    EXPECT_EQ(combo->SetItemHeight(0, 20), CB_ERR);
    EXPECT_EQ(combo->SetItemHeight(-1, 50), 0);
    EXPECT_EQ(combo->GetItemData(5), CB_ERR);
    EXPECT_EQ(combo->SetItemState(0, 7), 0);
    EXPECT_EQ(combo->GetItemState(0), 7);
    EXPECT_EQ(combo->SendMessage(CB_SELECTSTRING, (WPARAM)-1, (LPARAM)L"nothing"), CB_ERR);
    // A failed CB_SELECTSTRING leaves no current entry.
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_TRUE(host.codes.empty()) << "operations send no notification";
}

TEST_F(ComboFixture, SelectionOnEmptyListShowsAfterEntriesArrive)
{
    Make(CBS_DROPDOWNLIST, {});
    // The index is refused here, yet once three entries exist the painted text is entry 2.
    EXPECT_EQ(combo->SetCurSel(2), CB_ERR);
    combo->AddString(_T("one"));
    combo->AddString(_T("two"));
    combo->AddString(_T("three"));
    Repaint(combo->GetSafeHwnd());
    CString s;
    combo->GetWindowText(s);
    EXPECT_EQ(s, CString(_T("three")));
}

// Deleting entries keeps the shown choice: entries before it move it up by one, deleting it
// shows none. What the user sees is what the paint shows.
TEST_F(ComboFixture, DeletingEntriesKeepsTheShownChoice)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta", L"gamma", L"delta"});
    EXPECT_EQ(combo->SendMessage(CB_SETCURSEL, 2), 2);
    EXPECT_EQ(combo->DeleteString(0), 3);
    Repaint(combo->GetSafeHwnd());
    CString s;
    combo->GetWindowText(s);
    EXPECT_EQ(s, CString(_T("gamma")));
    // gamma moved from 2 to 1 with its text.
    EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), 1);
    EXPECT_EQ(combo->DeleteString(2), 2);   // after the choice: nothing moves
    Repaint(combo->GetSafeHwnd());
    combo->GetWindowText(s);
    EXPECT_EQ(s, CString(_T("gamma")));
    EXPECT_EQ(combo->DeleteString(1), 1);   // the choice itself
    Repaint(combo->GetSafeHwnd());
    combo->GetWindowText(s);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), CB_ERR);
    // Down from no choice takes the first entry left.
    Key(VK_DOWN);
    combo->GetWindowText(s);
    // Only beta is left after the three deletions.
    EXPECT_EQ(s, CString(_T("beta")));
}

TEST_F(ComboFixture, ClosedListKeysSkipDisabledAndPageByTen)
{
    std::vector<const wchar_t*> e;
    static const wchar_t* names[] = {L"e0", L"e1", L"e2", L"e3", L"e4", L"e5", L"e6", L"e7", L"e8",
                                     L"e9", L"e10", L"e11", L"e12", L"e13", L"e14"};
    for (auto n : names)
        e.push_back(n);
    Make(CBS_DROPDOWNLIST, e);
    combo->SetItemDisabled(1, 1);
    combo->SetItemDisabled(2, 1);
    combo->SetCurSel(0);
    Key(VK_DOWN, nullptr, WM_KEYDOWN, false);  // notifications are sent: here before any pumping
    // Down from 0 skips the disabled 1 and 2.
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(host.codes, (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));
    Key(VK_UP);
    EXPECT_EQ(combo->GetCurSel(), 0);
    Key(VK_UP);  // nothing before the first entry: no change, no notification
    EXPECT_EQ(combo->GetCurSel(), 0);
    // Four: two from Down and two from the first Up.
    EXPECT_EQ(host.codes.size(), 4u);
    Key(VK_NEXT);  // the page move ignores the disabled flag
    EXPECT_EQ(combo->GetCurSel(), 10);
    Key(VK_NEXT);
    // A second page stops at the last entry, 14, rather than 20.
    EXPECT_EQ(combo->GetCurSel(), 14);
    combo->SetCurSel(11);
    Key(VK_PRIOR);
    // 11 - 10 = 1, a disabled entry, which the page move still takes.
    EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST_F(ComboFixture, KeyboardOpenMoveAndAccept)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta", L"gamma", L"delta"});
    combo->SetItemDisabled(3, 1);
    combo->SetCurSel(0);
    host.codes.clear();
    Key(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    EXPECT_TRUE(combo->GetDroppedState());
    EXPECT_EQ(host.codes, std::vector<int>{CBN_DROPDOWN});
    // The open list starts at the combo's current entry.
    EXPECT_EQ(List()->GetCurSel(), 0);
    Key(VK_UP);  // stays on the first
    EXPECT_EQ(List()->GetCurSel(), 0);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(List()->GetCurSel(), 2);
    Key(VK_DOWN);  // the last entry is disabled: the selection stays
    EXPECT_EQ(List()->GetCurSel(), 2);
    EXPECT_EQ(combo->GetCurSel(), 0) << "moves in the open list do not change the combo";
    host.codes.clear();
    Key(VK_RETURN, nullptr, WM_KEYDOWN, false);
    EXPECT_EQ(combo->GetDropWnd(), nullptr);
    EXPECT_FALSE(combo->GetDroppedState());
    // Return ends the choice, closes, reports the change and then calls the completion hook; list
    // entry 2 becomes the combo's.
    EXPECT_EQ(host.codes, (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE, kCompleteHook}));
    EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST_F(ComboFixture, EscapeClosesOpenListOrCallsHook)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta"});
    Key(VK_DOWN, nullptr, WM_SYSKEYDOWN);  // Alt+Down
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    host.codes.clear();
    Key(VK_ESCAPE);
    EXPECT_EQ(combo->GetDropWnd(), nullptr);
    // Escape on an open list cancels: no SELCHANGE and no completion hook.
    EXPECT_EQ(host.codes, (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    host.codes.clear();
    Key(VK_ESCAPE);
    ASSERT_FALSE(host.codes.empty());
    // With the list closed, Escape reaches the hook; only the first code is checked.
    EXPECT_EQ(host.codes.front(), kEscapeHook);
}

TEST_F(ComboFixture, MouseOpensHotTracksAndChooses)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta", L"gamma"});
    combo->SetItemDisabled(1, 1);
    // A press on the combo itself opens the list.
    combo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Pump();
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    CDropListBox* list = List();
    list->SendMessage(WM_MOUSEMOVE, 0, RowPoint(2));
    // Moving over an enabled row selects it without a click.
    EXPECT_EQ(list->GetCurSel(), 2);
    list->SendMessage(WM_MOUSEMOVE, 0, RowPoint(1));  // disabled: not hot-selected
    EXPECT_EQ(list->GetCurSel(), 2);
    host.codes.clear();
    list->SendMessage(WM_LBUTTONUP, 0, RowPoint(1));  // release over a disabled entry: nothing
    Pump();
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    EXPECT_TRUE(host.codes.empty());
    list->SendMessage(WM_LBUTTONUP, 0, RowPoint(2));
    // Pumps until four codes have arrived; the assertion fails if PumpUntil gives up.
    ASSERT_TRUE(PumpUntil([&] { return host.codes.size() >= 4; }));
    EXPECT_EQ(host.codes, (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE, kCompleteHook}));
    EXPECT_EQ(combo->GetCurSel(), 2);
}

TEST_F(ComboFixture, ClickOutsideClosesAndComboSeesTheClick)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta"});
    Key(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    host.codes.clear();
    CRect rc;
    combo->GetDropWnd()->GetClientRect(&rc);
    // A point 300 right of and 100 below the drop window's client area lies outside it.
    combo->GetDropWnd()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.right + 300, rc.bottom + 100));
    ASSERT_TRUE(PumpUntil([&] { return combo->GetDropWnd() == nullptr; }));
    // The forwarded click gives the combo the focus before the posted close arrives.
    EXPECT_EQ(host.codes, (std::vector<int>{CBN_SETFOCUS, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboFixture, ApplicationSwitchCloses)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta"});
    Key(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    // Telling the drop window its application lost activation closes it once pumped.
    combo->GetDropWnd()->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return combo->GetDropWnd() == nullptr; }));
}

struct Geometry {
    int rows;         // row limit, -1 none
    int entries;
    bool nearBottom;  // combo placed so that fewer than 5 rows fit below it
};

TEST_F(ComboFixture, DropWindowPlacementAndSize)
{
    // A row limit under the entry count, no limit, and both again near the screen's bottom, where
    // the list must open above the combo.
    const Geometry cases[] = {{3, 10, false}, {-1, 4, false}, {-1, 4, true}, {3, 10, true}};
    const int SY = ::GetSystemMetrics(SM_CYSCREEN);
    for (const Geometry& g : cases) {
        SCOPED_TRACE(testing::Message() << g.rows << " rows, " << g.entries << " entries, near bottom " << g.nearBottom);
        // Near the bottom, the host stands 80 pixels above the screen's bottom edge.
        host.SetWindowPos(nullptr, 0, g.nearBottom ? SY - 80 : 0, 400, 300, SWP_NOZORDER);
        std::vector<CString> texts;
        std::vector<const wchar_t*> e;
        // Every entry has the same text; only the count matters.
        for (int i = 0; i < g.entries; i++)
            texts.push_back(CString(_T("entry")));
        for (auto& t : texts)
            e.push_back(t);
        Make(CBS_DROPDOWNLIST, e);
        // -1 removes the row limit, so every entry shows.
        combo->SetDropDownHeight(g.rows);
        Key(VK_F4);
        ASSERT_NE(combo->GetDropWnd(), nullptr);
        int h = List()->GetItemHeight(0);
        CRect rcDrop, rcCombo;
        combo->GetDropWnd()->GetWindowRect(&rcDrop);
        combo->GetWindowRect(&rcCombo);
        // Rows shown: the limit, or every entry without one; 3 rows of height 16 give 16 * 3 + 2 =
        // 50.
        int shown = g.rows == -1 ? g.entries : g.rows;
        // The list is never narrower than the combo.
        EXPECT_GE(rcDrop.Width(), rcCombo.Width());
        if (g.nearBottom) {
            // Near the bottom, the list's bottom edge meets the combo's top.
            EXPECT_EQ(rcDrop.bottom, rcCombo.top);
            EXPECT_EQ(rcDrop.Height(), h * shown + 2);
        } else {
            EXPECT_EQ(rcDrop.top, rcCombo.bottom);
            EXPECT_EQ(rcDrop.Height(), h * shown + 2);
        }
        // Closes the list before the combo goes, ready for the next case.
        Key(VK_ESCAPE);
        combo.reset();
    }
}

TEST_F(ComboFixture, WideListMovesLeftAndGripIsBounded)
{
    const int SX = ::GetSystemMetrics(SM_CXSCREEN);
    // The host's right edge meets the screen's, so a list wider than the combo would run off it.
    host.SetWindowPos(nullptr, SX - 300, 0, 300, 300, SWP_NOZORDER);
    Make(CBS_DROPDOWNLIST, {L"a rather long entry that needs a wide drop-down window to show it", L"b"},
         CRect(100, 20, 200, 44));
    Key(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    CDropWnd* drop = combo->GetDropWnd();
    CRect rc;
    drop->GetWindowRect(&rc);
    // The wide list is moved left until its right edge is the screen's.
    EXPECT_EQ(rc.right, SX);
    const int W = rc.Width(), H = rc.Height();
    CRect grip = drop->GetGripRect();
    CPoint p = grip.CenterPoint();
    drop->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    // A drag of 500 each way grows the window by only 100 in each direction.
    drop->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 500, p.y + 500));
    drop->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), W + 100);
    EXPECT_EQ(rc.Height(), H + 100);
    // Dragging far left shrinks the window to the combo's width and no narrower.
    drop->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, p.y));
    drop->GetWindowRect(&rc);
    CRect rcCombo;
    combo->GetWindowRect(&rcCombo);
    EXPECT_EQ(rc.Width(), rcCombo.Width());
    // Ends the grip drag.
    drop->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, p.y));
}

// The drop-down's frame survives the paints that follow a resize (the background erase of
// the next paint used to wipe it out).
TEST_F(ComboFixture, DropWindowFrameSurvivesRepaintAfterResize)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta", L"gamma", L"delta", L"epsilon"});
    Key(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    CDropWnd* drop = combo->GetDropWnd();
    CRect grip = drop->GetGripRect();
    CPoint p = grip.CenterPoint();
    drop->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    // A drag of 30 by 20 resizes the window before the repaint.
    drop->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 30, p.y + 20));
    drop->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x + 30, p.y + 20));
    Repaint(drop->GetSafeHwnd());
    CRect rc;
    drop->GetClientRect(&rc);
    const COLORREF frame = ::GetSysColor(COLOR_3DDKSHADOW);
    // Frame colour checked on the left, top, bottom and right edges, each away from the corners.
    EXPECT_EQ(PixelAt(drop->GetSafeHwnd(), 0, rc.Height() / 2), frame);
    EXPECT_EQ(PixelAt(drop->GetSafeHwnd(), rc.Width() / 3, 0), frame);
    EXPECT_EQ(PixelAt(drop->GetSafeHwnd(), rc.Width() / 3, rc.bottom - 1), frame);
    EXPECT_EQ(PixelAt(drop->GetSafeHwnd(), rc.right - 1, rc.Height() / 4), frame);
    CRect shown;
    drop->GetWindowRect(&shown);
    shown.InflateRect(10, 10);
    // Saved for people to look at; nothing in it is checked.
    SaveScreenBmp(shown, ScreenshotPath(L"advcombo_drop_resized.bmp"));
}

TEST_F(ComboFixture, TypeAheadCompletesAndSuggests)
{
    // The drop-down style gives the combo an edit control to type into.
    Make(CBS_DROPDOWN | CBS_AUTOHSCROLL, {L"apple", L"apricot", L"banana"});
    ASSERT_NE(combo->GetEdit(), nullptr);
    ASSERT_NE(combo->GetEdit()->GetSafeHwnd(), nullptr);
    host.SetForegroundWindow();
    combo->GetEdit()->SetFocus();
    Pump();
    // Typed characters go to the edit, so the test stops unless it holds the focus.
    ASSERT_EQ(CWnd::GetFocus(), combo->GetEdit());
    HWND edit = combo->GetEdit()->GetSafeHwnd();
    auto type = [&](const wchar_t* s) {
        for (; *s; s++) {
            // Each character goes to the edit window as WM_CHAR.
            Key((UINT)*s, edit, WM_CHAR);
        }
    };

    combo->ModifyACBStyle(0, ACBS_AUTOAPPEND);
    type(L"ap");
    CString s;
    combo->GetWindowText(s);
    EXPECT_EQ(s, CString(_T("apple")));
    // After ap, the appended ple is selected, from 2 to 5, so further typing replaces it.
    EXPECT_EQ(combo->GetEditSel(), (DWORD)MAKELONG(2, 5));
    Key(VK_BACK, edit);      // Backspace: no completion for this key
    // The Backspace character removes the selected completion, leaving ap.
    Key(VK_BACK, edit, WM_CHAR);
    combo->GetWindowText(s);
    EXPECT_EQ(s, CString(_T("ap")));

    combo->ModifyACBStyle(ACBS_AUTOAPPEND, ACBS_AUTOSUGGEST);
    combo->SetWindowText(_T(""));
    type(L"ap");
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    // apple and apricot match ap: the suggestion window shows 2 rows while the combo does not
    // count as dropped.
    EXPECT_EQ(List()->GetCount(), 2);
    EXPECT_FALSE(combo->GetDroppedState());
    // app matches only apple.
    type(L"p");
    EXPECT_EQ(combo->GetDropWnd(), nullptr) << "a single match opens no window";
    Key(VK_BACK, edit);
    Key(VK_BACK, edit, WM_CHAR);
    // Back to ap, two matches again reopen the window.
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    combo->GetEdit()->SetSel(0, -1);
    Key(VK_DELETE, edit);
    // Selecting all and clearing leaves an empty text.
    combo->GetEdit()->Clear();
    Pump();
    EXPECT_EQ(combo->GetDropWnd(), nullptr) << "an empty text closes the window";
    EXPECT_EQ(combo->LimitText(0), 1);
    // LimitText(0) returns 1 and sets the edit's limit to 65535.
    EXPECT_EQ(combo->GetEdit()->GetLimitText(), 0xFFFFu);
}

TEST_F(ComboFixture, LosingFocusCallsEscapeHook)
{
    Make(CBS_DROPDOWNLIST, {L"alpha"});
    host.SetForegroundWindow();
    combo->SetFocus();
    Pump();
    // Focus on the combo reports CBN_SETFOCUS among other codes.
    EXPECT_NE(std::find(host.codes.begin(), host.codes.end(), CBN_SETFOCUS), host.codes.end());
    host.codes.clear();
    host.SetFocus();
    Pump();
    // Moving the focus to the host calls the escape hook, and nothing else is recorded.
    EXPECT_EQ(host.codes, std::vector<int>{kEscapeHook});
}

TEST_F(ComboFixture, PaintsFrameButtonAndHighlightedText)
{
    Make(CBS_DROPDOWNLIST, {L"alpha", L"beta", L"gamma", L"delta", L"epsilon", L"zeta", L"eta", L"theta"});
    combo->SetItemDisabled(2, 1);
    combo->SetCurSel(0);
    host.SetForegroundWindow();
    combo->SetFocus();
    Repaint(combo->GetSafeHwnd());
    CRect rc;
    combo->GetClientRect(&rc);
    EXPECT_EQ(PixelAt(combo->GetSafeHwnd(), 0, 0), ::GetSysColor(COLOR_3DSHADOW));
    // Outer frame: 3-D shadow at the corner, dark shadow one pixel in.
    EXPECT_EQ(PixelAt(combo->GetSafeHwnd(), 1, 1), ::GetSysColor(COLOR_3DDKSHADOW));
    // Focused and closed: the text area is highlighted (right end of the area, away from the text).
    EXPECT_EQ(PixelAt(combo->GetSafeHwnd(), combo->GetDropButtonRect().left - 5, rc.Height() / 2),
              ::GetSysColor(COLOR_HIGHLIGHT));
    // Open: the screenshot for people to look at.
    Key(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    Repaint(combo->GetDropWnd()->GetSafeHwnd());
    Repaint(combo->GetSafeHwnd());
    // With the list open, the same point shows the window colour, not the highlight.
    EXPECT_EQ(PixelAt(combo->GetSafeHwnd(), combo->GetDropButtonRect().left - 5, rc.Height() / 2),
              ::GetSysColor(COLOR_WINDOW));
    // The combo and its drop window as the screen shows them.
    CRect rd, all;
    combo->GetDropWnd()->GetWindowRect(&rd);
    combo->GetWindowRect(&all);
    all.UnionRect(&all, &rd);
    all.InflateRect(10, 10);
    // For people to look at; nothing in it is checked.
    SaveScreenBmp(all, ScreenshotPath(L"advcombo_open.bmp"));
}

} // namespace

namespace {

// A click on the combo itself while its list is open closes the list, however fast the clicks
// come: the drop window hands the click on to the combo, which closes the list and deletes the
// drop window before the hand-over returns. The clicks come as the user's do, through the
// system's input, so that each one reaches the window that holds the mouse capture.
struct ComboClicks {
    const char* name;
    int clicks;         // on the combo, the first one opening the list
    bool overTheList;   // the pointer rests on the list's second row before the last click
};

TEST_F(ComboFixture, ClicksOnTheComboWhileItsListIsOpenToggleIt)
{
    const ComboClicks cases[] = {
        {"one click to open, one to close", 2, false},
        {"seven rapid clicks", 7, false},
        {"six rapid clicks", 6, false},
        {"the pointer over the list in between", 2, true},
    };
    for (const ComboClicks& c : cases) {
        SCOPED_TRACE(c.name);
        Make(CBS_DROPDOWNLIST, {L"alpha", L"beta", L"gamma"});
        host.SetForegroundWindow();
        Pump();
        host.codes.clear();
        // The case stops unless the mouse helper reports its hook in place.
        RealMouse mouse;
        ASSERT_TRUE(mouse.Hooked());
        CRect rc;
        combo->GetWindowRect(&rc);
        // 20 pixels in from the combo's left edge, halfway down.
        const CPoint onCombo(rc.left + 20, rc.CenterPoint().y);
        if (c.overTheList) {
            mouse.Click(onCombo);
            ASSERT_TRUE(mouse.Settle());
            ASSERT_NE(combo->GetDropWnd(), nullptr);
            // Middle of the list's second row, one and a half rows down.
            CPoint onRow(5, List()->GetItemHeight(0) * 3 / 2);
            List()->ClientToScreen(&onRow);
            mouse.MoveTo(onRow);
            // The first click already opened the list, so clicks - 1 follow.
            for (int i = 1; i < c.clicks; i++)
                mouse.Click(onCombo);
        } else {
            for (int i = 0; i < c.clicks; i++)
                mouse.Click(onCombo);
        }
        ASSERT_TRUE(mouse.Settle());
        // Odd counts end open: 7 clicks give 4 openings and 3 closings.
        const bool open = c.clicks % 2 == 1;
        EXPECT_EQ(combo->GetDropWnd() != nullptr, open);
        EXPECT_EQ(combo->GetDroppedState() != FALSE, open);
        // The combo window must survive drop windows being deleted during the hand-over.
        EXPECT_TRUE(::IsWindow(combo->GetSafeHwnd()));
        EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), CBN_DROPDOWN), (c.clicks + 1) / 2);
        EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), CBN_CLOSEUP), c.clicks / 2);
        // Each close by a click on the combo also calls the completion hook.
        EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), kCompleteHook), c.clicks / 2);
        EXPECT_EQ(combo->GetCurSel(), CB_ERR) << "a click on the combo chooses nothing";
        combo.reset();
    }
}

} // namespace
