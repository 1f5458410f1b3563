#include "testwin.h"
#include "screenshots.h"
#include "controls/droplistbox.h"
#include "controls/dropwnd.h"
#include "controls/xcombo.h"
#include "controls/xedit.h"
#include "controls/xlistctrl.h"

using namespace testwin;

namespace {

const int kCheckClicked = 100000;  // pseudo codes for the registered messages
const int kEditEnd = 100001;

// Host recording the list's reports in arrival order: its click and combo notifications and the
// registered check-box and edit-end messages (with their row and column).
class CCellHost : public CHostWnd {
public:
    std::vector<int> events;
    std::vector<std::pair<WPARAM, LPARAM>> args;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_XLISTCTRL_CHECKBOX_CLICKED || message == WM_XLISTCTRL_EDIT_END) {
            events.push_back(message == WM_XLISTCTRL_CHECKBOX_CLICKED ? kCheckClicked : kEditEnd);
            args.emplace_back(wParam, lParam);
            return 0;
        }
        if (message == WM_NOTIFY) {
            int code = (int)reinterpret_cast<NMHDR*>(lParam)->code;
            if (code == WM_LBUTTONDOWN || code == NM_XLIST_COMBOCOMPLETE)
                events.push_back(code);
        }
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

// The tooltip control the class library created for this thread's windows.
HWND FindTooltipOf(DWORD thread)
{
    struct Find { DWORD thread; HWND found; } f = {thread, nullptr};
    ::EnumThreadWindows(thread, [](HWND h, LPARAM p) -> BOOL {
        wchar_t cls[64] = {};
        ::GetClassNameW(h, cls, 64);
        // The list view's own tooltip belongs to the list; the class library's has no owner.
        if (wcscmp(cls, TOOLTIPS_CLASSW) == 0 && ::GetWindow(h, GW_OWNER) == nullptr) {
            reinterpret_cast<Find*>(p)->found = h;
            return FALSE;
        }
        return TRUE;
    }, (LPARAM)&f);
    return f.found;
}

// Every extra works the same on a plain list and on the rows an owner-data list's source gives
// (parameter true).
struct CellFixture : ::testing::TestWithParam<bool> {
    CCellHost host;
    CXListCtrl list;
    CStringArray entries;

    void SetUp() override
    {
        const bool ownerData = GetParam();
        ASSERT_TRUE(host.CreateHost(500, 300));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL |
                                    (ownerData ? LVS_OWNERDATA : 0),
                                CRect(0, 0, 480, 280), &host, 77));
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        const TCHAR* titles[] = {_T("Name"), _T("Done"), _T("Progress"), _T("Note")};
        for (int c = 0; c < 4; c++)
            list.InsertColumn(c, titles[c], LVCFMT_LEFT, 110);
        if (ownerData) {
            list.SetCellSource([](DWORD_PTR data, int, int c, CString& text, COLORREF&, COLORREF&) {
                if (c == 0)
                    text.Format(_T("Row %d"), (int)data);
                else if (c == 3)
                    text = _T("old");
            });
            ASSERT_TRUE(list.SetRows({0, 1, 2}));
        }
        for (int r = 0; r < 3 && !ownerData; r++) {
            CString s;
            s.Format(_T("Row %d"), r);
            list.InsertItem(r, s);
            list.SetItemText(r, 3, _T("old"));
        }
        host.SetForegroundWindow();
        Pump();
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    CRect Cell(int r, int c)
    {
        CRect rc;
        list.GetSubItemRect(r, c, LVIR_BOUNDS, rc);
        return rc;
    }
    void Click(int r, int c)
    {
        CPoint pt = Cell(r, c).CenterPoint();
        if (c == 0)
            pt.x = Cell(r, 0).left + 20;
        list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        Pump();
    }
    // Cell (2, 3) a combo of "pear", "apple" and "fig" that starts on "apple".
    void FruitCombo()
    {
        entries.Add(_T("pear"));
        entries.Add(_T("apple"));
        entries.Add(_T("fig"));
        ASSERT_EQ(list.SetComboBox(2, 3, TRUE, &entries, 5, 1, FALSE), 1);
    }
    void ColumnClick(int c)
    {
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = list.GetSafeHwnd();
        nm.hdr.idFrom = 77;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = c;
        host.SendMessage(WM_NOTIFY, 77, (LPARAM)&nm);
    }
};

INSTANTIATE_TEST_SUITE_P(Rows, CellFixture, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OwnerData" : "Plain"; });

TEST_P(CellFixture, CheckBoxClicksAndHeader)
{
    for (int r = 0; r < 3; r++)
        list.SetCheckbox(r, 1, 0);
    list.SetItemText(1, 2, _T("no box"));
    EXPECT_EQ(list.SetHeaderCheckedState(1, 1), 1);
    EXPECT_EQ(list.GetCheckbox(0, 2), -1);
    EXPECT_EQ(list.GetCheckbox(7, 1), -1);

    Click(1, 1);
    EXPECT_EQ(list.GetCheckbox(1, 1), 1);
    EXPECT_TRUE(list.GetModified(1, 1));
    EXPECT_EQ(host.events, (std::vector<int>{kCheckClicked, WM_LBUTTONDOWN}));
    EXPECT_EQ(host.args.front(), (std::pair<WPARAM, LPARAM>(1, 1)));
    EXPECT_EQ(list.GetHeaderCheckedState(1), 1);
    Click(0, 1);
    Click(2, 1);
    EXPECT_EQ(list.CountCheckedItems(1), 3);
    EXPECT_EQ(list.GetHeaderCheckedState(1), 2) << "every row checked: header checked";

    // A click on the checked header unchecks every box of the column and sends no check message.
    list.SetCheckbox(1, 1, -1);
    host.events.clear();
    ColumnClick(1);
    EXPECT_EQ(list.GetHeaderCheckedState(1), 1);
    EXPECT_EQ(list.GetCheckbox(0, 1), 0);
    EXPECT_EQ(list.GetCheckbox(1, 1), -1) << "a cell without a box stays without one";
    EXPECT_EQ(list.GetCheckbox(2, 1), 0);
    EXPECT_TRUE(host.events.empty());
    ColumnClick(1);
    EXPECT_EQ(list.CountCheckedItems(1), 2);

    // The box: frame and check mark colours at the places the layout fixes.
    list.SetCheckbox(1, 1, 1);
    host.SetFocus();
    Repaint(host.GetSafeHwnd());
    CRect rc = Cell(0, 1);
    const int boxLeft = rc.left + rc.Width() / 2 - (rc.Height() - 1) / 2 - 1;
    EXPECT_EQ(PixelAt(list.GetSafeHwnd(), boxLeft, rc.top + 2), RGB(51, 102, 153));
    EXPECT_EQ(PixelAt(list.GetSafeHwnd(), boxLeft + 9, rc.top + 4), RGB(51, 153, 51));
    list.SetEnabled(2, FALSE);
    Repaint(host.GetSafeHwnd());
    CRect rc2 = Cell(2, 1);
    EXPECT_EQ(PixelAt(list.GetSafeHwnd(), boxLeft + 9, rc2.top + 4), ::GetSysColor(COLOR_GRAYTEXT));
}

TEST_P(CellFixture, ProgressBarsAndScreenshot)
{
    for (int r = 0; r < 3; r++)
        list.SetProgress(r, 2);
    list.SetProgress(2, 2, TRUE, _T("%d of 100"));
    list.UpdateProgress(1, 2, 50);
    list.UpdateProgress(2, 2, 50);
    list.SetBold(0, 0, TRUE);
    EXPECT_TRUE(list.GetBold(0, 0));
    for (int r = 0; r < 3; r++)
        list.SetCheckbox(r, 1, r == 1 ? 1 : 0);
    list.SetItemText(0, 1, _T("with text"));
    host.SetFocus();
    Repaint(host.GetSafeHwnd());
    const HWND h = list.GetSafeHwnd();
    const COLORREF grey = RGB(224, 224, 224);
    const COLORREF bar = ::GetSysColor(COLOR_BTNFACE);

    CRect r0 = Cell(0, 2);  // percent 0: only the grey frame
    EXPECT_EQ(PixelAt(h, r0.left + 1, r0.top), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(h, r0.left + 4, r0.top + 3), grey);
    EXPECT_EQ(PixelAt(h, r0.right - 4, r0.top + 3), grey);
    EXPECT_EQ(CountColour(h, r0, bar), 0);

    CRect r1 = Cell(1, 2);  // 50 %: bar over the left half, text across both parts
    EXPECT_EQ(PixelAt(h, r1.left + 4, r1.top + 3), bar);
    EXPECT_EQ(PixelAt(h, r1.right - 4, r1.top + 3), grey);
    CRect left(r1.left + 2, r1.top + 1, r1.CenterPoint().x - 2, r1.bottom - 2);
    CRect right(r1.CenterPoint().x + 2, r1.top + 1, r1.right - 2, r1.bottom - 2);
    EXPECT_GT(CountColour(h, left, ::GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);
    EXPECT_GT(CountColour(h, right, ::GetSysColor(COLOR_WINDOWTEXT)), 0);

    list.DeleteProgress(0, 2);
    Repaint(host.GetSafeHwnd());
    EXPECT_EQ(PixelAt(h, r0.left + 4, r0.top + 3), ::GetSysColor(COLOR_WINDOW));

    SaveWindowBmp(host.GetSafeHwnd(), TempPath(GetParam() ? L"xlist_cells_ownerdata.bmp" : L"xlist_cells.bmp"));
}

TEST_P(CellFixture, InCellEditCommitsOrRestores)
{
    list.SetEdit(1, 3);
    struct Case {
        const char* name;
        const wchar_t* typed;  // null: Escape
        const wchar_t* result;
        bool modified;
        bool reported;
    };
    const Case cases[] = {
        {"changed", L"new", L"new", true, true},
        {"emptied keeps the old text", L"", L"new", false, true},
        {"escape restores", nullptr, L"new", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetModified(1, 3, FALSE);
        host.events.clear();
        host.args.clear();
        Click(1, 3);
        ASSERT_NE(list.GetEditBox(), nullptr);
        CXEdit* edit = list.GetEditBox();
        MSG m{};
        m.hwnd = edit->GetSafeHwnd();
        m.message = WM_KEYDOWN;
        if (c.typed) {
            edit->CWnd::SetWindowText(c.typed);
            m.wParam = VK_RETURN;
        } else {
            edit->CWnd::SetWindowText(L"typed then dropped");
            m.wParam = VK_ESCAPE;
        }
        EXPECT_TRUE(edit->PreTranslateMessage(&m));
        Pump();
        EXPECT_EQ(list.GetEditBox(), nullptr);
        EXPECT_EQ(list.GetItemText(1, 3), CString(c.result));
        EXPECT_EQ(!!list.GetModified(1, 3), c.modified);
        int ends = (int)std::count(host.events.begin(), host.events.end(), kEditEnd);
        EXPECT_EQ(ends, c.reported ? 1 : 0);
        if (c.reported)
            EXPECT_EQ(host.args.back(), (std::pair<WPARAM, LPARAM>(1, 3)));
    }
}

TEST_P(CellFixture, InCellComboCompletesOnce)
{
    entries.Add(_T("pear"));
    entries.Add(_T("Apple"));
    entries.Add(_T("fig"));
    EXPECT_EQ(list.SetComboBox(2, 3, TRUE, &entries, 5, 1, TRUE), 1);
    EXPECT_EQ(entries[0], CString(_T("Apple")));  // sorted without regard to case
    EXPECT_EQ(list.GetItemText(2, 3), CString(_T("fig")));
    host.events.clear();
    Click(2, 3);
    ASSERT_NE(list.GetComboBox(), nullptr);
    CString s;
    list.GetComboBox()->GetWindowText(s);
    EXPECT_EQ(s, CString(_T("fig")));
    // Enter, then the focus loss of the teardown: two completions, one report.
    list.SendMessage(WM_XCOMBOLIST_COMPLETE);
    list.SendMessage(WM_XCOMBOLIST_COMPLETE);
    ASSERT_TRUE(PumpUntil([&] { return list.GetComboBox() == nullptr; }));
    Pump();
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), NM_XLIST_COMBOCOMPLETE), 1);
    EXPECT_FALSE(list.GetModified(2, 3)) << "the same entry again is no change";
    EXPECT_EQ(list.GetItemText(2, 3), CString(_T("fig")));

    // Second opening at once: the cell's text, a new choice, then cancel leaves the text (the
    // first combo's report of its own teardown must not complete this one).
    Click(2, 3);
    ASSERT_NE(list.GetComboBox(), nullptr);
    list.GetComboBox()->SetCurSel(2);
    list.SendMessage(WM_XCOMBOLIST_VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return list.GetComboBox() == nullptr; }));
    EXPECT_EQ(list.GetItemText(2, 3), CString(_T("fig")));
}

// The cell keeps the entries it was given: the caller's array may change or go before the
// cell is clicked.
TEST_P(CellFixture, InCellComboShowsTheEntriesAsTheyWereGiven)
{
    {
        CStringArray temporary;
        temporary.Add(_T("red"));
        temporary.Add(_T("green"));
        EXPECT_EQ(list.SetComboBox(1, 3, TRUE, &temporary, 5, 0, FALSE), 1);
        temporary.SetAt(0, _T("changed"));
        temporary.Add(_T("added"));
    }
    Click(1, 3);
    CXCombo* combo = list.GetComboBox();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2);
    CString s;
    combo->GetLBText(0, s);
    EXPECT_EQ(s, CString(_T("red")));
    combo->GetLBText(1, s);
    EXPECT_EQ(s, CString(_T("green")));
    list.SendMessage(WM_XCOMBOLIST_VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return list.GetComboBox() == nullptr; }));
}

// Clicks on the in-cell combo while its list is open, as the user's clicks arrive (through the
// system's input, to the window holding the capture): the list closes, the choice completes
// once, and clicking on as fast as the queue takes it leaves every window whole.
TEST_P(CellFixture, ClicksOnTheInCellComboWhileItsListIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(FruitCombo());
    RealMouse mouse;
    ASSERT_TRUE(mouse.Hooked());
    CPoint onCell = Cell(2, 3).CenterPoint();
    list.ClientToScreen(&onCell);

    mouse.Click(onCell);   // opens the combo over the cell
    ASSERT_TRUE(mouse.Settle());
    ASSERT_NE(list.GetComboBox(), nullptr);
    mouse.Click(onCell);   // on the combo: opens its list
    ASSERT_TRUE(mouse.Settle());
    ASSERT_NE(list.GetComboBox()->GetDropWnd(), nullptr);
    host.events.clear();
    mouse.Click(onCell);   // on the combo again: closes the list, which completes the choice
    ASSERT_TRUE(mouse.Settle());
    ASSERT_TRUE(PumpUntil([&] { return list.GetComboBox() == nullptr; }));
    EXPECT_EQ(host.events, std::vector<int>{NM_XLIST_COMBOCOMPLETE});
    EXPECT_EQ(list.GetItemText(2, 3), CString(_T("apple")));

    // Rapid clicks: each reaches a combo, its open list or, once the combo is torn down
    // between two of them, the cell again.
    for (int i = 0; i < 9; i++)
        mouse.Click(onCell);
    ASSERT_TRUE(mouse.Settle());
    EXPECT_TRUE(::IsWindow(list.GetSafeHwnd()));
    if (CXCombo* combo = list.GetComboBox()) {
        EXPECT_TRUE(::IsWindow(combo->GetSafeHwnd()));
        list.SendMessage(WM_XCOMBOLIST_VK_ESCAPE);
    }
    ASSERT_TRUE(PumpUntil([&] { return list.GetComboBox() == nullptr; }));
    EXPECT_EQ(list.GetItemText(2, 3), CString(_T("apple")));
}

// Every way an in-cell combo ends, as the user's clicks and keys arrive (through the system's
// input, to the window that holds the capture or the focus): what the cell shows and whether
// the list reports the completion. A click in the list outside its cells cancels, even though
// that click also takes the focus from the combo.
TEST_P(CellFixture, InCellComboEndsByEveryWayTheUserEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(FruitCombo());
    RealMouse mouse;
    ASSERT_TRUE(mouse.Hooked());
    auto screen = [&](CPoint p) {
        list.ClientToScreen(&p);
        return p;
    };
    const CPoint onCell = screen(Cell(2, 3).CenterPoint());
    const CPoint belowRows = screen(CPoint(Cell(2, 3).CenterPoint().x, Cell(2, 3).bottom + 60));
    const CPoint rightOfColumns = screen(CPoint(Cell(1, 3).right + 20, Cell(1, 3).CenterPoint().y));
    const CPoint otherCell = screen(Cell(0, 1).CenterPoint());
    auto click = [&](CPoint p) {
        mouse.Click(p);
        ASSERT_TRUE(mouse.Settle());
    };
    auto clickEntry = [&](int index) {  // on an entry of the combo's open list
        CDropListBox* box = list.GetComboBox()->GetDropWnd()->GetListBox();
        CPoint p(10, index * box->GetItemHeight(0) + box->GetItemHeight(0) / 2);
        box->ClientToScreen(&p);
        click(p);
    };
    enum Step { DOWN, ENTER, ESCAPE, OPEN_LIST, PICK_FIG, BELOW_ROWS, RIGHT_OF_COLUMNS, OTHER_CELL };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // after the click that opens the combo over the cell
        const wchar_t* text;      // the cell afterwards
        bool completed;           // modified, and NM_XLIST_COMBOCOMPLETE sent once
    };
    const Case cases[] = {
        {"a click on an entry of its list", {OPEN_LIST, PICK_FIG}, L"fig", true},
        {"Enter", {DOWN, ENTER}, L"fig", true},
        {"Escape", {DOWN, ESCAPE}, L"apple", false},
        {"a click on another cell takes the focus", {DOWN, OTHER_CELL}, L"fig", true},
        {"a click below the rows", {DOWN, BELOW_ROWS}, L"apple", false},
        {"a click right of the columns", {DOWN, RIGHT_OF_COLUMNS}, L"apple", false},
        // With its list open the click outside goes to the list's window, which only closes.
        {"a click below the rows while its list is open", {DOWN, OPEN_LIST, BELOW_ROWS, BELOW_ROWS}, L"apple", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.SetItemText(2, 3, _T("apple"));
        list.SetModified(2, 3, FALSE);
        // Each case opens the combo at another place of the cell: a click where the last case's
        // first click was would be a double click.
        click(onCell + CSize(n++ % 2 ? 20 : -20, 0));
        ASSERT_NE(list.GetComboBox(), nullptr);
        host.events.clear();
        for (Step s : c.steps) {
            ASSERT_NE(list.GetComboBox(), nullptr) << "ended early, before step " << s;
            switch (s) {
            case DOWN: PressKey(VK_DOWN); break;
            case ENTER: PressKey(VK_RETURN); break;
            case ESCAPE: PressKey(VK_ESCAPE); break;
            case OPEN_LIST:
                click(onCell);
                ASSERT_NE(list.GetComboBox()->GetDropWnd(), nullptr);
                break;
            case PICK_FIG: clickEntry(2); break;
            case BELOW_ROWS: click(belowRows); break;
            case RIGHT_OF_COLUMNS: click(rightOfColumns); break;
            case OTHER_CELL: click(otherCell); break;
            }
        }
        ASSERT_TRUE(PumpUntil([&] { return list.GetComboBox() == nullptr; }));
        PumpUntil([] { return false; }, 150);  // any second report would come within this time
        EXPECT_EQ(std::wstring(list.GetItemText(2, 3)), c.text);
        EXPECT_EQ(!!list.GetModified(2, 3), c.completed);
        EXPECT_EQ(std::count(host.events.begin(), host.events.end(), NM_XLIST_COMBOCOMPLETE), c.completed ? 1 : 0);
    }
}

// A cell's tooltip as the user gets it: the pointer rests on the cell, the tooltip control
// that the class library runs for the list asks the list for the text (TTN_GETDISPINFO) and
// shows it.
TEST_P(CellFixture, CellTooltipTextReachesTheTooltipControl)
{
    ASSERT_EQ(list.SetItemToolTipText(1, 2, _T("half way there")), 1);
    ASSERT_TRUE(list.EnableToolTips(TRUE));
    HWND tip = FindTooltipOf(::GetCurrentThreadId());
    ASSERT_NE(tip, nullptr);
    ::SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    CPoint pt = Cell(1, 2).CenterPoint();
    CPoint screen = pt;
    list.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The move as the message loop delivers it: the class library's pre-translation relays
    // it to the tooltip control.
    MSG m{};
    m.hwnd = list.GetSafeHwnd();
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(pt.x, pt.y);
    m.pt = screen;
    if (!AfxPreTranslateMessage(&m))
        ::DispatchMessage(&m);
    wchar_t text[100] = {};
    EXPECT_TRUE(PumpUntil([&] {
        ::GetWindowTextW(tip, text, 100);
        return ::IsWindowVisible(tip) && wcslen(text) > 0;
    }));
    EXPECT_STREQ(text, L"half way there");
    ::UpdateWindow(tip);
    CRect shown, tipRect;
    host.GetWindowRect(&shown);
    ::GetWindowRect(tip, &tipRect);
    shown.UnionRect(&shown, &tipRect);
    SaveScreenBmp(shown, ScreenshotPath(L"xlist_cell_tooltip.bmp"));
    list.EnableToolTips(FALSE);
    ::ShowWindow(tip, SW_HIDE);
}

TEST_P(CellFixture, TooltipTexts)
{
    EXPECT_EQ(list.SetItemToolTipText(1, 2, _T("tip")), 1);
    EXPECT_EQ(list.SetItemToolTipText(9, 2, _T("tip")), 0);
    EXPECT_EQ(list.GetItemToolTip(1, 2), CString(_T("tip")));
    NMTTDISPINFOW info = {};
    info.hdr.code = TTN_NEEDTEXTW;
    info.hdr.idFrom = 0;
    LRESULT res = 5;
    EXPECT_TRUE(list.OnToolTipText(0, &info.hdr, &res));
    EXPECT_EQ(info.szText[0], L'\0');
    CPoint pt = Cell(1, 2).CenterPoint();
    TOOLINFO ti = {};
    EXPECT_EQ(list.OnToolHitTest(pt, &ti), 1 * 1000 + 2 + 1);
    EXPECT_EQ(list.DeleteAllToolTips(), 3);
    EXPECT_TRUE(list.GetItemToolTip(1, 2).IsEmpty());
}

} // namespace
