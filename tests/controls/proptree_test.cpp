/*
 * Tests a property-tree control with gtest and MFC windows. A fixture builds a popup host holding
 * the tree: two top-level categories, and five value rows of static, edit, combo and colour kinds.
 * Tests then send mouse, key, wheel and scroll messages straight to the tree's list window. They
 * check focus, expansion, scroll ranges, notifications and painted pixels. The host records every
 * WM_NOTIFY and answers from a per-code map, which lets a test veto an action by answering 1. Each
 * fixture test must call Build first, and TearDown destroys the tree before the host.
 */
#include "testwin.h"
#include "controls/proptree.h"
#include "controls/proptreeitemstatic.h"
#include "controls/proptreeitemedit.h"
#include "controls/proptreeitemcombo.h"
#include "controls/proptreeitemcolor.h"
#include <map>
#include <memory>

using testwin::Pump;
using testwin::Repaint;

namespace {

// The tree's parent: records every notification with its item and answers per code.
class CTreeHost : public CWnd {
public:
    // One record per WM_NOTIFY received, kept in arrival order in recs.
    struct Rec {
        int code;
        UINT_PTR id;
        HWND from;
        // Set only for negative codes, which the tree uses for its own notifications; raw click
        // records such as WM_LBUTTONDOWN get nullptr.
        CPropTreeItem* item;
    };
    std::vector<Rec> recs;
    // Maps a notification code to the LRESULT handed back to the tree; a code with no entry is
    // answered with 0, and tests store 1 to refuse.
    std::map<int, LRESULT> answers;

    BOOL CreateHost(int w, int h)
    {
        // The arrow cursor and window-colour brush give the host a plain background;
        // WS_CLIPCHILDREN keeps the host's own painting off the tree.
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), nullptr);
        // A visible top-level popup at the screen origin, so client and screen coordinates start
        // at the same corner.
        return CreateEx(0, cls, _T("host"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, w, h, nullptr, nullptr);
    }
    // Notification codes of the tree (the raw click records left out).
    std::vector<int> Codes() const
    {
        // Keeps only negative codes, so a forwarded WM_LBUTTONDOWN (a positive message number)
        // never shows up in Codes.
        std::vector<int> v;
        for (const Rec& r : recs)
            if (r.code < 0)
                v.push_back(r.code);
        return v;
    }
    int Count(int code) const
    {
        // Unlike Codes, Count matches any code, so it also counts the raw click records.
        int n = 0;
        for (const Rec& r : recs)
            n += r.code == code;
        return n;
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        // Every notification starts with an NMHDR, so the code, id and sender are read before the
        // payload's type is known.
        NMHDR* p = reinterpret_cast<NMHDR*>(lParam);
        int code = (int)p->code;
        // Only negative codes are read as NMPTITEM; reading a raw click record that way would go
        // past its NMHDR.
        recs.push_back(Rec{code, p->idFrom, p->hwndFrom, code < 0 ? reinterpret_cast<NMPTITEM*>(lParam)->item : nullptr});
        auto it = answers.find(code);
        *pResult = it == answers.end() ? 0 : it->second;
        return TRUE;
    }
};

// Control id given to the tree; tree notifications must carry it in idFrom.
const UINT kTreeId = 77;

// Rows after the first paint (divider 100, rows 21 high, list 300 x 250):
//   y   0 "Appearance" (top level)     y 105 "Layout" (top level)
//   y  21 "Name"   static, check box   y 126 "Margin" edit (integer)
//   y  42 "Title"  edit
//   y  63 "Shown"  boolean combo
//   y  84 "Colour" colour
struct TreeFixture : ::testing::Test {
    CTreeHost host;
    // Held by unique_ptr so TearDown can destroy the tree window before its host.
    std::unique_ptr<CPropTree> tree;
    // Item pointers are not owned by the fixture; items are inserted into the tree and never
    // deleted here.
    CPropTreeItem* appearance = nullptr;
    CPropTreeItemStatic* name = nullptr;
    CPropTreeItemEdit* title = nullptr;
    CPropTreeItemCombo* shown = nullptr;
    CPropTreeItemColor* colour = nullptr;
    CPropTreeItem* layout = nullptr;
    CPropTreeItemEdit* margin = nullptr;

    // Label and info are set before insertion, and the item is returned as T*, so callers keep its
    // derived type.
    template <class T> T* Add(T* item, CPropTreeItem* parent, LPCTSTR label, LPCTSTR info = _T(""))
    {
        item->SetLabelText(label);
        item->SetInfoText(info);
        tree->InsertChild(item, parent);
        return item;
    }

    // The default style includes PTREE_NOTIFY; one test builds without it to check that nothing is
    // sent. An ASSERT failing here returns only from Build, not from the test.
    void Build(DWORD style = WS_CHILD | WS_VISIBLE | PTREE_NOTIFY)
    {
        ASSERT_TRUE(host.CreateHost(400, 400));
        tree.reset(new CPropTree);
        // The tree covers 300 x 300 at the host's origin; the info pane takes 50 of that height,
        // which leaves the list 250 high.
        ASSERT_TRUE(tree->Create(style, CRect(0, 0, 300, 300), &host, kTreeId));
        appearance = Add(new CPropTreeItem, nullptr, _T("Appearance"), _T("How it looks"));
        // Expanded before its children are added, so they are visible rows at the first paint.
        appearance->Expand();
        name = Add(new CPropTreeItemStatic, appearance, _T("Name"), _T("The name of the thing"));
        name->SetItemValue((LPARAM)_T("Board A"));
        name->SetCheckBox();
        title = Add(new CPropTreeItemEdit, appearance, _T("Title"));
        title->SetItemValue((LPARAM)_T("Hello"));
        shown = Add(new CPropTreeItemCombo, appearance, _T("Shown"));
        // Called after insertion: the combo test shows that an item not yet in a tree cannot
        // create its window.
        shown->CreateComboBoxBool();
        shown->SetItemValue(1);
        colour = Add(new CPropTreeItemColor, appearance, _T("Colour"));
        colour->SetItemValue(RGB(255, 128, 0));
        layout = Add(new CPropTreeItem, nullptr, _T("Layout"));
        layout->Expand();
        margin = Add(new CPropTreeItemEdit, layout, _T("Margin"));
        // Number format is set before the value, so 12 is taken as an integer and not as a string
        // pointer.
        margin->SetValueFormat(CPropTreeItemEdit::ValueFormatNumber);
        margin->SetItemValue(12);
        // The first paint lays out the rows at the y positions listed above the fixture.
        Repaint(host.m_hWnd);
        // Drops the NMPT_ITEMADDED records of the build, so each test sees only its own
        // notifications.
        host.recs.clear();
    }
    // Mouse and key input goes to the list child, not to the tree window.
    CPropTreeList& List() { return tree->GetList(); }
    void Click(int x, int y, UINT flags = MK_LBUTTON)
    {
        // Down then up at the same point; the up message carries the same flags without
        // MK_LBUTTON, so MK_CONTROL survives for Ctrl-clicks.
        List().SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y));
        List().SendMessage(WM_LBUTTONUP, flags & ~MK_LBUTTON, MAKELPARAM(x, y));
        // Repainting after every input keeps row locations and pixels current for the next hit
        // test or pixel read.
        Repaint(host.m_hWnd);
    }
    void DoubleClick(int x, int y)
    {
        // Only the double-click message is sent, with no down and up before it, so any effect
        // comes from the double-click handling alone.
        List().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
        Repaint(host.m_hWnd);
    }
    void Key(UINT vk)
    {
        List().SendMessage(WM_KEYDOWN, vk, 0);
        Repaint(host.m_hWnd);
    }
    // Coordinates are in the list's client area, the same space as Click and HitTest.
    COLORREF ListPixel(int x, int y) { return testwin::PixelAt(List().m_hWnd, x, y); }
    void TearDown() override
    {
        // The tree goes first, so its window is destroyed while its parent still exists;
        // GetSafeHwnd skips the host if Build failed before creating it.
        tree.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
};

TEST_F(TreeFixture, BuildingGivesIdsLinksAndTheVisibleListInRowOrder)
{
    Build();
    // Ids follow insertion order from 1: Appearance 1, Name 2, Title 3, Shown 4, Colour 5, Layout
    // 6, Margin 7.
    EXPECT_EQ(appearance->GetCtrlID(), 1u);
    EXPECT_EQ(margin->GetCtrlID(), 7u);
    EXPECT_EQ(tree->FindItemById(5), colour);
    EXPECT_EQ(tree->FindItemById(99), nullptr);
    EXPECT_TRUE(name->IsRootLevel() == FALSE && appearance->IsRootLevel());
    std::vector<CPropTreeItem*> rows;
    for (CPropTreeItem* p = tree->GetVisibleList(); p; p = p->GetNextVisible())
        rows.push_back(p);
    std::vector<CPropTreeItem*> expected{appearance, name, title, shown, colour, layout, margin};
    EXPECT_EQ(rows, expected);
    // Margin is the seventh visible row, 6 * 21 = 126.
    EXPECT_EQ(margin->GetLocation().y, 126);
    // The scroll range counts the hidden root row too.
    SCROLLINFO si = {};
    List().GetScrollInfo(SB_VERT, &si);
    // Seven visible rows plus the hidden root row give 8 * 21 = 168.
    EXPECT_EQ(si.nMax, 21 + 7 * 21);

    // Each insertion was announced; a sibling without a row to follow becomes the last top-level row.
    CPropTreeItem* extra = new CPropTreeItem;
    extra->SetLabelText(_T("Extra"));
    // A null "after" item appends at the top level, behind Layout.
    tree->InsertSibling(extra, nullptr);
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_ITEMADDED});
    EXPECT_EQ(host.recs[0].item, extra);
    EXPECT_EQ(host.recs[0].id, kTreeId);
    EXPECT_EQ(layout->GetSibling(), extra);
    CPropTreeItem* between = new CPropTreeItem;
    // Inserting after Title puts the new row between Title and Shown, under the same parent.
    tree->InsertSibling(between, title);
    EXPECT_EQ(title->GetSibling(), between);
    EXPECT_EQ(between->GetSibling(), shown);
    EXPECT_EQ(between->GetParent(), appearance);

    int n = 0;
    // The callback returns TRUE to go on and counts each call through the LPARAM pointer.
    EXPECT_TRUE(tree->EnumItems(tree->GetRootItem(), [](CPropTree*, CPropTreeItem*, LPARAM p) -> BOOL {
        ++*(int*)p;
        return TRUE;
    }, (LPARAM)&n));
    // Nine is the seven built items plus Extra and Between.
    EXPECT_EQ(n, 9);
}

TEST_F(TreeFixture, HitTestGivesTheCodeOfEachRowPart)
{
    Build();
    // The divider is at x 100; the cases show x 95 through 105 counting as the divider and
    // attribute hits starting at 106.
    struct Case {
        int x, y;
        LONG code;
    } cases[] = {
        {50, 200, HTNOWHERE_PT}, // below the last row
        {6, 8, PTHT_EXPAND},     // the expand box of "Appearance"
        {60, 30, PTHT_LABEL},
        {25, 30, PTHT_CHECKBOX}, // "Name"'s check box
        {95, 30, PTHT_DIVIDER},
        {105, 30, PTHT_DIVIDER},
        {106, 30, PTHT_ATTRIBUTE},
        {250, 130, PTHT_ATTRIBUTE},
        {6, 30, PTHT_LABEL},     // a row without children has no expand box
    };
    // Streaming the point means a failure names the case that broke.
    for (const Case& c : cases)
        EXPECT_EQ(tree->HitTest(CPoint(c.x, c.y)), c.code) << c.x << "," << c.y;
    // y 130 falls in Margin's row, which spans 126 to 146.
    EXPECT_EQ(tree->FindItem(CPoint(10, 130)), margin);
}

TEST_F(TreeFixture, ExpandButtonCollapsesUnlessTheParentRefuses)
{
    Build();
    // Answering 1 to NMPT_EXPANDING vetoes the collapse, so Appearance stays open.
    host.answers[NMPT_EXPANDING] = 1;
    Click(6, 8);
    EXPECT_TRUE(appearance->IsExpanded());
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_EXPANDING});

    host.answers.clear();
    host.recs.clear();
    Click(6, 8);
    EXPECT_FALSE(appearance->IsExpanded());
    // After the collapse Layout moves up to the row at y 21, so a point at y 30 now hits it.
    EXPECT_EQ(tree->FindItem(CPoint(60, 30)), layout);
    EXPECT_FALSE(tree->IsItemVisible(title));
    SCROLLINFO si = {};
    List().GetScrollInfo(SB_VERT, &si);
    // Four rows remain (root, Appearance, Layout, Margin): 21 + 3 * 21 = 84.
    EXPECT_EQ(si.nMax, 21 + 3 * 21);
    // The raw click record comes from the list's id with the tree's handle.
    ASSERT_FALSE(host.recs.empty());
    EXPECT_EQ(host.recs.back().code, WM_LBUTTONDOWN);
    EXPECT_EQ(host.recs.back().id, (UINT_PTR)PROPTREE_LIST_ID);
    EXPECT_EQ(host.recs.back().from, tree->m_hWnd);

    // Double-clicking the label of a row with children toggles it; one without children does nothing.
    DoubleClick(60, 8);
    EXPECT_TRUE(appearance->IsExpanded());
    EXPECT_EQ(tree->GetFocusedItem(), appearance);
    host.recs.clear();
    // After the re-expansion y 30 is Name, which has no children, so nothing is sent and the focus
    // stays.
    DoubleClick(60, 30);
    EXPECT_TRUE(host.recs.empty());
    EXPECT_EQ(tree->GetFocusedItem(), appearance);
}

TEST_F(TreeFixture, CollapsingAwayTheFocusedRowDropsTheFocus)
{
    Build();
    // y 51 is inside Title's row (42 to 63), left of the divider, so the click focuses Title
    // without editing it.
    Click(60, 51);
    ASSERT_EQ(tree->GetFocusedItem(), title);
    host.recs.clear();
    Click(6, 8);
    EXPECT_EQ(tree->GetFocusedItem(), nullptr);
    EXPECT_FALSE(title->IsSelected());
    EXPECT_EQ(host.Codes(), (std::vector<int>{NMPT_EXPANDING, NMPT_FOCUSCHANGED}));
    // The focus-change record carries a null item because nothing keeps the focus.
    EXPECT_EQ(host.recs[1].item, nullptr);
}

TEST_F(TreeFixture, ClickSelectionWithAndWithoutCtrl)
{
    Build();
    Click(60, 30);
    EXPECT_EQ(tree->GetFocusedItem(), name);
    EXPECT_TRUE(name->IsSelected());
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_FOCUSCHANGED});
    EXPECT_EQ(host.recs[0].item, name);

    // Again without Ctrl: everything is deselected first, so it stays selected and focused.
    host.recs.clear();
    Click(60, 30);
    EXPECT_EQ(tree->GetFocusedItem(), name);
    EXPECT_TRUE(name->IsSelected());
    EXPECT_TRUE(host.Codes().empty());

    // With Ctrl the click toggles it off.
    Click(60, 30, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(tree->GetFocusedItem(), nullptr);
    EXPECT_FALSE(name->IsSelected());
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_FOCUSCHANGED});

    // The check box toggles without touching the selection.
    host.recs.clear();
    Click(25, 30);
    EXPECT_TRUE(name->IsChecked());
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_CHECKCHANGED});

    // Outside every row: nothing focused.
    Click(60, 51);
    host.recs.clear();
    Click(60, 220);
    EXPECT_EQ(tree->GetFocusedItem(), nullptr);
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_FOCUSCHANGED});
}

TEST_F(TreeFixture, ArrowKeysMoveTheFocusAndExpandOrCollapse)
{
    Build();
    // With nothing focused, Down focuses the first visible row.
    Key(VK_DOWN);
    EXPECT_EQ(tree->GetFocusedItem(), appearance);
    Key(VK_END);
    EXPECT_EQ(tree->GetFocusedItem(), margin);
    Key(VK_UP);
    EXPECT_EQ(tree->GetFocusedItem(), layout);
    EXPECT_TRUE(layout->IsSelected());
    EXPECT_FALSE(margin->IsSelected());
    // Left on an expanded row collapses it; on a collapsed row it moves up.
    Key(VK_LEFT);
    EXPECT_FALSE(layout->IsExpanded());
    EXPECT_EQ(tree->GetFocusedItem(), layout);
    // Layout is now collapsed, so Left moves to the previous visible row, Colour.
    Key(VK_LEFT);
    EXPECT_EQ(tree->GetFocusedItem(), colour);
    // Right on an expanded row moves down; on a collapsed one it expands.
    Key(VK_HOME);
    // Home focuses Appearance, which is expanded, so Right moves down to Name.
    Key(VK_RIGHT);
    EXPECT_EQ(tree->GetFocusedItem(), name);
    // Margin is hidden while Layout is collapsed, so End stops at Layout.
    Key(VK_END);
    EXPECT_EQ(tree->GetFocusedItem(), layout);
    Key(VK_RIGHT);
    EXPECT_TRUE(layout->IsExpanded());
    EXPECT_EQ(tree->GetFocusedItem(), layout);
}

TEST_F(TreeFixture, DeletingHonoursTheParentsAnswerAndClearsTheFocus)
{
    Build();
    Click(60, 51);
    ASSERT_EQ(tree->GetFocusedItem(), title);
    // The parent refuses the deletion, so Title stays findable by id 3.
    host.answers[NMPT_ITEMDELETING] = 1;
    tree->DeleteItem(title);
    EXPECT_EQ(tree->FindItemById(3), title);

    host.answers.clear();
    host.recs.clear();
    tree->DeleteItem(title);
    EXPECT_EQ(tree->GetFocusedItem(), nullptr);
    EXPECT_EQ(tree->FindItemById(3), nullptr);
    EXPECT_EQ(name->GetSibling(), shown);
    // The refused attempt was cleared from recs, so exactly one deletion notice remains.
    EXPECT_EQ(host.Count(NMPT_ITEMDELETING), 1);

    // A category goes with its children, each announced; hit tests never reach a freed row.
    host.recs.clear();
    tree->DeleteItem(layout);
    // Layout and its child Margin are each announced: two notices.
    EXPECT_EQ(host.Count(NMPT_ITEMDELETING), 2);
    // y 110 was Layout's row; with it gone nothing is hit there.
    EXPECT_EQ(tree->HitTest(CPoint(60, 110)), HTNOWHERE_PT);
    EXPECT_EQ(appearance->GetSibling(), nullptr);

    // Everything, keeping the rows the parent refuses; the ids start again at 1.
    host.answers[NMPT_ITEMDELETING] = 1;
    // A null item deletes everything, but with every deletion refused Appearance remains the first
    // top-level row.
    tree->DeleteItem(nullptr);
    EXPECT_EQ(tree->GetRootItem()->GetChild(), appearance);
    host.answers.clear();
    tree->DeleteAllItems();
    EXPECT_EQ(tree->GetRootItem()->GetChild(), nullptr);
    CPropTreeItem* again = tree->InsertChild(new CPropTreeItem);
    // After DeleteAllItems, ids are numbered from 1 again.
    EXPECT_EQ(again->GetCtrlID(), 1u);
}

TEST_F(TreeFixture, WithoutTheNotifyStyleNothingIsSentAndNothingCanBeRefused)
{
    Build(WS_CHILD | WS_VISIBLE);
    // These answers would refuse the collapse and the deletion; without PTREE_NOTIFY they are
    // never asked for.
    host.answers[NMPT_EXPANDING] = 1;
    host.answers[NMPT_ITEMDELETING] = 1;
    Click(6, 8);
    EXPECT_FALSE(appearance->IsExpanded());
    tree->DeleteItem(layout);
    EXPECT_EQ(tree->FindItemById(6), nullptr);
    EXPECT_TRUE(host.Codes().empty());
    // The raw click records are sent all the same.
    EXPECT_EQ(host.Count(WM_LBUTTONDOWN), 1);
    // Even a direct SendNotify returns 0 when the tree lacks the notify style.
    EXPECT_EQ(tree->SendNotify(NMPT_ITEMADDED, nullptr), 0);
}

TEST_F(TreeFixture, TheDividerStaysSixteenPixelsFromEitherSide)
{
    Build();
    // The column is clamped to at least 16 pixels from the left edge.
    tree->SetColumn(3);
    EXPECT_EQ(tree->GetColumn(), 16);
    CRect rc;
    List().GetClientRect(&rc);
    tree->SetColumn(5000);
    // It is also clamped to at most 16 pixels from the list's right edge.
    EXPECT_EQ(tree->GetColumn(), rc.Width() - 16);
    tree->SetColumn(100);

    // A drag from the divider to the left edge.
    List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 30));
    EXPECT_TRUE(List().IsDividerDragging());
    List().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    // Released at x 2, the column is clamped back to 16.
    List().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 30));
    EXPECT_FALSE(List().IsDividerDragging());
    EXPECT_EQ(tree->GetColumn(), 16);
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_DIVIDERDRAG});

    // The parent may refuse the drag.
    host.answers[NMPT_DIVIDERDRAG] = 1;
    // The column is now 16, so this press is on the divider; the parent's answer of 1 refuses the
    // drag.
    List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(16, 30));
    EXPECT_FALSE(List().IsDividerDragging());
}

TEST_F(TreeFixture, PaintingAtFixedPixels)
{
    Build();
    Click(60, 30); // select "Name"
    // Expected colours are read from the system at run time, so the cases hold for any colour
    // scheme.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        int x, y;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {150, 200, RGB(255, 255, 255), "list background"},
        {8, 200, face, "expand column"},
        {250, 10, face, "top-level row band"},
        {4, 4, shadow, "expand box corner"},
        {8, 8, RGB(0, 0, 0), "minus bar"},
        {8, 6, face, "no plus bar while expanded"},
        {90, 25, ::GetSysColor(COLOR_HIGHLIGHT), "selected label"},
        {100, 50, shadow, "divider"},
        {16, 62, shadow, "dotted line"},
        {17, 62, RGB(255, 255, 255), "dotted line gap"},
        {108, 90, RGB(255, 128, 0), "colour swatch"},
        {0, 0, ::GetSysColor(COLOR_BTNSHADOW), "sunken edge"},
    };
    // Each failure names the painted part that was expected at that point.
    for (const Case& c : cases)
        EXPECT_EQ(ListPixel(c.x, c.y), c.colour) << c.what;

    // A collapsed category shows the plus bar.
    Click(6, 8);
    EXPECT_EQ(ListPixel(8, 6), RGB(0, 0, 0));

    // A disabled tree paints its list on the button face.
    tree->EnableWindow(FALSE);
    Repaint(host.m_hWnd);
    // A point in the empty list area, which was white while the tree was enabled.
    EXPECT_EQ(ListPixel(150, 200), face);
    tree->EnableWindow(TRUE);

    // Screenshot for people to look at.
    Click(6, 8);
    Click(60, 72);
    Repaint(host.m_hWnd);
    // Saved under the temp path for visual checks; only the save's success is asserted.
    EXPECT_TRUE(testwin::SaveWindowBmp(tree->m_hWnd, testwin::TempPath(L"proptree.bmp")));
}

// Text drawn in a font at a rectangle of an otherwise white bitmap, as pixels.
std::vector<COLORREF> RenderText(CFont* font, const CString& text, const CRect& rc, UINT format,
                                 COLORREF background = RGB(255, 255, 255))
{
    // The screen DC is needed only to make a compatible DC and bitmap, and is released right
    // after.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap spans from (0, 0) to rc's far corner, so rc's coordinates mean the same as in the
    // window being compared.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldBmp = ::SelectObject(dc, bmp);
    // The old bitmap and font are kept so they can be selected back before the GDI objects are
    // deleted.
    HGDIOBJ oldFont = ::SelectObject(dc, font->GetSafeHandle());
    HBRUSH br = ::CreateSolidBrush(background);
    RECT all = {0, 0, rc.right, rc.bottom};
    ::FillRect(dc, &all, br);
    ::DeleteObject(br);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    CRect r = rc;
    ::DrawTextW(dc, text, -1, &r, format);
    // Pixels are collected row by row, left to right, the same order as WindowPixels, so the two
    // vectors compare element by element.
    std::vector<COLORREF> px;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            px.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    return px;
}

std::vector<COLORREF> WindowPixels(HWND hwnd, const CRect& rc)
{
    std::vector<COLORREF> px;
    // Reads what is currently shown in the window's client area; the caller repaints first.
    HDC dc = ::GetDC(hwnd);
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            px.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(hwnd, dc);
    return px;
}

TEST_F(TreeFixture, ValuesAreDrawnAsTheirKindsDescribe)
{
    Build();
    // Password mode is set after Build, so a repaint is needed to show the masked value.
    title->SetAsPassword(TRUE);
    Repaint(host.m_hWnd);
    // Text of the colour row next to its swatch, and four stars for the password "Hello" (5).
    const CRect colourText(105 + 20, 84, 290, 104);
    EXPECT_EQ(WindowPixels(List().m_hWnd, colourText),
              RenderText(CPropTree::GetBoldFont(), _T("R = 255, G = 128, B = 0"), colourText, DT_SINGLELINE | DT_VCENTER));
    const CRect titleText(105, 42, 290, 62);
    EXPECT_EQ(WindowPixels(List().m_hWnd, titleText),
              RenderText(CPropTree::GetBoldFont(), _T("*****"), titleText, DT_SINGLELINE | DT_VCENTER));
    // A label below the top level in the normal font, its last letter whole; the row's bottom
    // line (dotted) left out of the comparison.
    const CRect labelText(21, 63, 99, 84), compared(21, 63, 99, 83);
    std::vector<COLORREF> label = RenderText(CPropTree::GetNormalFont(), _T("Shown"), labelText, DT_SINGLELINE | DT_VCENTER);
    // Row-major order means that cutting to 78 * 20 entries drops exactly the last 78-pixel row.
    label.resize((size_t)compared.Width() * compared.Height());
    EXPECT_EQ(WindowPixels(List().m_hWnd, compared), label);
    // A read-only static value in the normal font.
    const CRect nameText(105, 21, 290, 41);
    EXPECT_EQ(WindowPixels(List().m_hWnd, nameText),
              RenderText(CPropTree::GetNormalFont(), _T("Board A"), nameText, DT_SINGLELINE | DT_VCENTER));
}

TEST_F(TreeFixture, InfoPaneShowsTheFocusedItemOrTheHostsStrings)
{
    Build();
    CPropTreeInfo& info = tree->GetInfo();
    CRect rc;
    info.GetClientRect(&rc);
    // With the default info pane shown, the pane is 50 high, which leaves the list 250 of the
    // tree's 300.
    EXPECT_EQ(rc.Height(), 50);
    CRect inner = rc;
    inner.DeflateRect(4, 4);
    CString none, hint;
    none.LoadString(IDS_PT_NOITEMSEL);
    hint.LoadString(IDS_PT_SELFORINFO);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int textPixels = testwin::CountColour(info.m_hWnd, inner, ::GetSysColor(COLOR_BTNTEXT));
    // The resource strings may load empty; then the pane with no focused item must show no text
    // pixels at all.
    if (none.IsEmpty() && hint.IsEmpty())
        EXPECT_EQ(textPixels, 0);
    else
        EXPECT_GT(textPixels, 0);

    Click(60, 30);
    Repaint(host.m_hWnd);
    // The title band is the top 14 rows inside the 4-pixel margin; its text is bold on the button
    // face.
    CRect titleRow(inner.left, inner.top, inner.right, inner.top + 14);
    std::vector<COLORREF> shown = WindowPixels(info.m_hWnd, titleRow);
    std::vector<COLORREF> expected = RenderText(CPropTree::GetBoldFont(), _T("Name"), titleRow, DT_SINGLELINE, face);
    EXPECT_EQ(shown, expected);
    // The description below the title.
    CRect below(inner.left, inner.top + 14, inner.right, inner.bottom);
    EXPECT_GT(testwin::CountColour(info.m_hWnd, below, ::GetSysColor(COLOR_BTNTEXT)), 0);

    // Without the pane the list takes the whole tree.
    tree->ShowInfoText(FALSE);
    List().GetClientRect(&rc);
    // With the pane hidden the list gets the tree's full 300 height.
    EXPECT_EQ(rc.Height(), 300);
    EXPECT_FALSE(info.IsWindowVisible());
}

TEST_F(TreeFixture, EditItemCommitsOnEnterAndOnLeavingOnce)
{
    Build();
    // x 200 is right of the divider on Title's row, so the click opens its edit box.
    Click(200, 50);
    ASSERT_TRUE(::IsWindow(title->m_hWnd));
    EXPECT_TRUE(title->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), title->m_hWnd);
    EXPECT_EQ(::GetParent(title->m_hWnd), List().m_hWnd);
    // The box's dialog control id equals the item's tree id.
    EXPECT_EQ(title->GetDlgCtrlID(), (int)title->GetCtrlID());
    // For "Hello" the selection runs from 0 to 5.
    EXPECT_EQ(title->GetSel(), MAKELONG(0, 5)); // the whole text selected
    // The edit asks for all keys, so Enter reaches it instead of a default button.
    EXPECT_TRUE(title->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    host.recs.clear();

    title->SetWindowText(_T("World"));
    title->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    // Pump runs posted messages, so the commit and the hiding have finished before the checks.
    Pump();
    EXPECT_STREQ((LPCTSTR)title->GetItemValue(), _T("World"));
    EXPECT_FALSE(title->IsWindowVisible());
    // Moving the focus away after an Enter commit must not send a second change.
    host.SetFocus();
    Pump();
    EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 1);
    ASSERT_FALSE(host.recs.empty());
    EXPECT_EQ(host.recs[0].item, title);

    // Leaving the edit box commits too, once.
    Click(200, 50);
    title->SetWindowText(_T("Bye"));
    host.recs.clear();
    // Taking the focus away from the open box commits its text.
    List().SetFocus();
    Pump();
    EXPECT_STREQ((LPCTSTR)title->GetItemValue(), _T("Bye"));
    EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 1);
    // A further focus change after that commit sends nothing more.
    host.SetFocus();
    Pump();
    EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 1);

    // Enter in the list edits the focused row.
    Click(60, 50);
    Key(VK_RETURN);
    EXPECT_TRUE(title->IsWindowVisible());
    // Enter closes the box again, committing its text.
    title->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(TreeFixture, ActivationIsRefusedForReadOnlyTopLevelAndVetoedRows)
{
    Build();
    // A read-only row opens no window even when its value is clicked.
    margin->SetReadOnly();
    Click(200, 135);
    EXPECT_FALSE(::IsWindow(margin->m_hWnd));
    margin->SetReadOnly(FALSE);
    // With NMPT_ACTIVATING answered 1 the parent vetoes the edit box.
    host.answers[NMPT_ACTIVATING] = 1;
    Click(200, 135);
    EXPECT_FALSE(::IsWindow(margin->m_hWnd));
    host.answers.clear();
    host.recs.clear();
    Click(200, 135);
    EXPECT_TRUE(::IsWindow(margin->m_hWnd) && margin->IsWindowVisible());
    EXPECT_EQ(host.Codes(), std::vector<int>{NMPT_ACTIVATING}); // already focused by the refused clicks

    // Deleting a row while its edit box is open takes the box down without a commit.
    HWND box = margin->m_hWnd;
    host.recs.clear();
    tree->DeleteItem(margin);
    // Pumping lets any pending destruction or commit run before the checks.
    Pump();
    EXPECT_FALSE(::IsWindow(box));
    EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 0);
}

TEST(PropTreeItemValues, EditFormatsAndTextKindsRefuseNull)
{
    CPropTreeItemEdit edit;
    struct Case {
        CPropTreeItemEdit::ValueFormat format;
        LPCTSTR text;
        LPARAM asNumber;
    } cases[] = {
        {CPropTreeItemEdit::ValueFormatNumber, _T("-5"), -5},
        {CPropTreeItemEdit::ValueFormatNumber, _T("42abc"), 42},
        {CPropTreeItemEdit::ValueFormatNumber, _T("abc"), 0},
    };
    // Each case stores the text in text format, then switches to number format, so the value is
    // read from the leading digits: "42abc" gives 42 and "abc" gives 0.
    for (const Case& c : cases) {
        edit.SetValueFormat(CPropTreeItemEdit::ValueFormatText);
        edit.SetItemValue((LPARAM)c.text);
        edit.SetValueFormat(c.format);
        EXPECT_EQ(edit.GetItemValue(), c.asNumber) << c.text;
    }
    edit.SetItemValue(-17);
    // In number format a stored number is shown as its decimal text.
    EXPECT_STREQ(edit.GetText(), _T("-17"));

    edit.SetValueFormat(CPropTreeItemEdit::ValueFormatFloatPointer);
    float f = 2.5f;
    // In float-pointer format the value is the address of a float, and the text is its fixed
    // six-decimal form.
    edit.SetItemValue((LPARAM)&f);
    EXPECT_STREQ(edit.GetText(), _T("2.500000"));
    EXPECT_FLOAT_EQ(*(float*)edit.GetItemValue(), 2.5f);
    edit.SetValueFormat(CPropTreeItemEdit::ValueFormatText);
    edit.SetItemValue((LPARAM)_T("x"));
    // Switching to float-pointer while the text is "x" keeps the earlier float, because "x" is not
    // a number.
    edit.SetValueFormat(CPropTreeItemEdit::ValueFormatFloatPointer);
    EXPECT_FLOAT_EQ(*(float*)edit.GetItemValue(), 2.5f); // not a number: unchanged
    // A null value is ignored in float-pointer format; the text stays "x".
    edit.SetItemValue(0);
    EXPECT_STREQ(edit.GetText(), _T("x"));

    edit.SetValueFormat(CPropTreeItemEdit::ValueFormatText);
    // Text kinds ignore a null value, as the test name says: the edit keeps "x" and the static
    // item keeps "kept".
    edit.SetItemValue(0);
    EXPECT_STREQ((LPCTSTR)edit.GetItemValue(), _T("x"));
    CPropTreeItemStatic text;
    text.SetItemValue((LPARAM)_T("kept"));
    text.SetItemValue(0);
    EXPECT_STREQ((LPCTSTR)text.GetItemValue(), _T("kept"));

    CPropTreeItemColor colour;
    colour.SetItemValue(RGB(1, 2, 3));
    EXPECT_EQ((COLORREF)colour.GetItemValue(), RGB(1, 2, 3));
    EXPECT_EQ(CPropTreeItemColor::SwatchColor(9), RGB(255, 104, 32));
    EXPECT_EQ(CPropTreeItemColor::SwatchColor(39), RGB(255, 255, 255));
}

TEST_F(TreeFixture, ComboItemChoosesByItemDataAndCommitsOnSelection)
{
    Build();
    ASSERT_EQ(shown->GetCount(), 2);
    CString t, f;
    t.LoadString(IDS_PT_TRUE);
    f.LoadString(IDS_PT_FALSE);
    // FindItemData returns the entry index carrying a given data value, or -1 when none does.
    int iTrue = shown->FindItemData(1), iFalse = shown->FindItemData(0);
    ASSERT_GE(iTrue, 0);
    ASSERT_GE(iFalse, 0);
    CString s;
    shown->GetLBText(iTrue, s);
    EXPECT_EQ(s, t);
    EXPECT_EQ(shown->GetCurSel(), iTrue);
    EXPECT_EQ(shown->FindItemData(7), -1);
    // Setting a value that no entry carries leaves the current selection as it was.
    shown->SetItemValue(7); // no entry carries 7: the selection stays
    EXPECT_EQ(shown->GetCurSel(), iTrue);
    shown->SetItemValue(1);

    // A value click on the Shown row (63 to 84) shows the combo and drops its list.
    Click(200, 72);
    EXPECT_TRUE(shown->IsWindowVisible());
    EXPECT_TRUE(shown->GetDroppedState());
    // The drop-down is closed first, so the selection below is made without it open.
    shown->ShowDropDown(FALSE);
    host.recs.clear();
    shown->SetCurSel(iFalse);
    // The selection is reported the way a combo reports it: WM_COMMAND with the item's control id
    // and handle, sent to the list window.
    List().SendMessage(WM_COMMAND, MAKEWPARAM(shown->GetCtrlID(), CBN_SELCHANGE), (LPARAM)shown->m_hWnd);
    Pump();
    // The chosen entry's data (0 for the false entry) becomes the item's value, and the box hides.
    EXPECT_EQ(shown->GetItemValue(), 0);
    EXPECT_FALSE(shown->IsWindowVisible());
    host.SetFocus();
    Pump();
    EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 1);

    // A host-made list with its own entries; creating again replaces the window.
    ASSERT_TRUE(shown->CreateComboBox(WS_VISIBLE | CBS_DROPDOWNLIST));
    EXPECT_FALSE(shown->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(shown->GetCount(), 0);
    shown->SetItemData(shown->AddString(_T("Ten")), 10);
    // Choosing by item data finds the only entry, index 0.
    shown->SetItemValue(10);
    EXPECT_EQ(shown->GetCurSel(), 0);

    // An item not yet in a tree cannot make its window.
    CPropTreeItemCombo loose;
    // An item not inserted into any tree fails to create its combo window.
    EXPECT_FALSE(loose.CreateComboBoxBool());
}

// A ChooseColor replacement installed through s_pfnChooseColor; it records what is true while the
// dialog is up and what the item passed in.
struct FakeColourDialog {
    static CPropTreeItemColor* item;
    static CTreeHost* host;
    static bool openSeen, inputDisabledSeen, popupHiddenSeen, committedDuring;
    static COLORREF initial, custom0, custom1;
    static DWORD flags;
    static BOOL answer;
    // It mimics the dialog taking the focus, records the state and the dialog's inputs, sets the
    // result to RGB(1, 2, 3), and returns answer (FALSE means cancelled).
    static BOOL Choose(CHOOSECOLORW* cc)
    {
        openSeen = item->IsColorDialogOpen() != FALSE;
        inputDisabledSeen = !host->IsWindowEnabled();
        popupHiddenSeen = !item->IsWindowVisible();
        // Sent while the item believes its dialog is open, to check that this focus loss does not
        // commit.
        item->SendMessage(WM_KILLFOCUS, 0, 0); // the popup loses the focus to the dialog
        committedDuring = item->IsCommitted() != FALSE;
        initial = cc->rgbResult;
        custom0 = cc->lpCustColors[0];
        custom1 = cc->lpCustColors[1];
        flags = cc->Flags;
        cc->rgbResult = RGB(1, 2, 3);
        return answer;
    }
};
// Definitions of the static members; as statics they start zeroed.
CPropTreeItemColor* FakeColourDialog::item;
CTreeHost* FakeColourDialog::host;
bool FakeColourDialog::openSeen, FakeColourDialog::inputDisabledSeen, FakeColourDialog::popupHiddenSeen,
    FakeColourDialog::committedDuring;
COLORREF FakeColourDialog::initial, FakeColourDialog::custom0, FakeColourDialog::custom1;
DWORD FakeColourDialog::flags;
BOOL FakeColourDialog::answer;

TEST_F(TreeFixture, ColourItemTakesASwatchOrTheColourDialogsChoice)
{
    Build();
    // y 93 is the Colour row's value column, so the click opens the swatch popup.
    Click(200, 93);
    ASSERT_TRUE(::IsWindow(colour->m_hWnd));
    EXPECT_TRUE(colour->IsWindowVisible());
    CRect wr;
    colour->GetWindowRect(&wr);
    EXPECT_EQ(wr.Width(), 151);
    EXPECT_EQ(wr.Height(), 120);
    // The colour picker is a popup window with a dialog frame, not a child of the list.
    EXPECT_EQ(colour->GetStyle() & (WS_POPUP | WS_DLGFRAME), (DWORD)(WS_POPUP | WS_DLGFRAME));
    colour->UpdateWindow();
    Pump();

    // Hovering a swatch makes it hot; a press takes its colour and commits.
    CRect blue = CPropTreeItemColor::SwatchRect(13);
    colour->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(blue.left + 6, blue.top + 6));
    EXPECT_EQ(colour->GetHotSwatch(), 13);
    // (75, 104) lies on no swatch; it is over the "More Colors" button, which becomes hot.
    colour->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(75, 104));
    EXPECT_EQ(colour->GetHotSwatch(), -1);
    EXPECT_TRUE(colour->IsButtonHot());
    host.recs.clear();
    colour->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(blue.left + 6, blue.top + 6));
    Pump();
    // Swatch 13 is pure blue; pressing it commits once and hides the popup.
    EXPECT_EQ((COLORREF)colour->GetItemValue(), RGB(0, 0, 255));
    EXPECT_FALSE(colour->IsWindowVisible());
    EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 1);

    // "More Colors": while the dialog is up the popup's loss of focus does not commit.
    CPropTreeItemColor::ChooseColorProc saved = CPropTreeItemColor::s_pfnChooseColor;
    CPropTreeItemColor::s_pfnChooseColor = FakeColourDialog::Choose;
    FakeColourDialog::item = colour;
    FakeColourDialog::host = &host;
    // Cancelled first, then confirmed; only the confirmed run takes the dialog's colour.
    for (BOOL confirmed : {FALSE, TRUE}) {
        FakeColourDialog::answer = confirmed;
        Click(200, 93);
        colour->UpdateWindow();
        host.recs.clear();
        colour->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(75, 104));
        Pump();
        EXPECT_TRUE(FakeColourDialog::openSeen);
        EXPECT_TRUE(FakeColourDialog::inputDisabledSeen);
        EXPECT_TRUE(FakeColourDialog::popupHiddenSeen);
        EXPECT_FALSE(FakeColourDialog::committedDuring);
        // The dialog is opened with the current value, blue, as its start colour.
        EXPECT_EQ(FakeColourDialog::initial, RGB(0, 0, 255));
        EXPECT_EQ(FakeColourDialog::custom0, RGB(0, 0, 255));
        EXPECT_EQ(FakeColourDialog::custom1, RGB(255, 255, 255));
        // The flags allow any colour, open the full dialog and set the start colour.
        EXPECT_EQ(FakeColourDialog::flags, (DWORD)(CC_ANYCOLOR | CC_FULLOPEN | CC_RGBINIT));
        EXPECT_EQ((COLORREF)colour->GetItemValue(), confirmed ? RGB(1, 2, 3) : RGB(0, 0, 255));
        EXPECT_EQ(host.Count(NMPT_VALUECHANGED), 1);
        EXPECT_TRUE(host.IsWindowEnabled());
        EXPECT_FALSE(colour->IsColorDialogOpen());
        // Resets to blue, so the second run starts from the same value.
        colour->SetItemValue(RGB(0, 0, 255));
    }
    CPropTreeItemColor::s_pfnChooseColor = saved;

    // The process-wide custom colours go to the dialog when set.
    COLORREF custom[16] = {RGB(9, 9, 9)};
    CPropTreeItemColor::SetCustomColors(custom);
    CPropTreeItemColor::s_pfnChooseColor = FakeColourDialog::Choose;
    Click(200, 93);
    colour->UpdateWindow();
    colour->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(75, 104));
    // The real function and empty custom colours are restored before the check, so no later test
    // sees the replacement.
    CPropTreeItemColor::s_pfnChooseColor = saved;
    CPropTreeItemColor::SetCustomColors(nullptr);
    EXPECT_EQ(FakeColourDialog::custom0, RGB(9, 9, 9));
}

TEST(PropTreeScrolling, FocusMovesScrollRowsIntoViewAndTheWheelScrollsByARow)
{
    // This test has its own host because it needs a tree shorter than its rows.
    CTreeHost host;
    ASSERT_TRUE(host.CreateHost(300, 300));
    {
        // Scoped, so the tree is destroyed before the shared fonts are checked below.
        CPropTree tree;
        // Hidden before Create, so the list takes the tree's whole 104-pixel height.
        tree.ShowInfoText(FALSE);
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 104), &host, 5));
        CPropTreeItem* last = nullptr;
        for (int i = 0; i < 10; i++)
            last = tree.InsertChild(new CPropTreeItem);
        Repaint(host.m_hWnd);
        CPropTreeList& list = tree.GetList();
        SCROLLINFO si = {};
        list.GetScrollInfo(SB_VERT, &si);
        // Ten rows plus the hidden root: 21 + 10 * 21 = 231.
        EXPECT_EQ(si.nMax, 21 + 10 * 21);
        EXPECT_EQ((int)si.nPage, 105);

        list.SendMessage(WM_KEYDOWN, VK_END, 0);
        Repaint(host.m_hWnd);
        EXPECT_EQ(tree.GetFocusedItem(), last);
        // As far down as the range goes: its extra 21 pixels for the hidden root leave the
        // last row one row above the list's bottom.
        EXPECT_EQ(tree.GetOrigin().y, si.nMax - (int)si.nPage);
        // The last row sits at 9 * 21 = 189 in the content; 189 - 126 = 63, plus 5 pixels into the
        // row.
        EXPECT_EQ(tree.FindItem(CPoint(50, 189 - 126 + 5)), last);

        // One wheel notch up scrolls back exactly one 21-pixel row.
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
        EXPECT_EQ(tree.GetOrigin().y, si.nMax - (int)si.nPage - 21);
        // A page up from 105 would pass 0, so it stops at 0.
        list.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
        EXPECT_EQ(tree.GetOrigin().y, 0); // held at the range's start
        // Two page downs would pass 126, so they stop at the range's end.
        list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        EXPECT_EQ(tree.GetOrigin().y, si.nMax - (int)si.nPage); // and at its end
        // Home focuses the first row and scrolls it into view at origin 0.
        list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
        EXPECT_EQ(tree.GetOrigin().y, 0);

        // The shared fonts: the bold one is the normal one at weight 700.
        LOGFONTW normal = {}, bold = {};
        // The fonts exist while at least one tree lives.
        ASSERT_NE(CPropTree::GetNormalFont(), nullptr);
        CPropTree::GetNormalFont()->GetLogFont(&normal);
        CPropTree::GetBoldFont()->GetLogFont(&bold);
        EXPECT_EQ(bold.lfWeight, 700);
        EXPECT_STREQ(normal.lfFaceName, bold.lfFaceName);
        EXPECT_EQ(normal.lfHeight, bold.lfHeight);
    }
    // The last tree frees them.
    EXPECT_EQ(CPropTree::GetNormalFont(), nullptr);
    // The host is destroyed by hand because this test has no fixture TearDown.
    host.DestroyWindow();
}

} // namespace
