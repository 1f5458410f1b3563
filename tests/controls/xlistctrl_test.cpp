#include "testwin.h"
#include "paintcounter.h"
#include "controls/simplesplitter.h"
#include "controls/xlistctrl.h"
#include <algorithm>
#include <memory>

using namespace testwin;

namespace {

const int kRows = 3;
const int kColumns = 3;
const COLORREF kBack[kRows][kColumns] = {
    {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)},
    {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)},
    {RGB(128, 0, 0), RGB(0, 0, 128), RGB(0, 128, 128)},
};
const COLORREF kText[kRows][kColumns] = {
    {RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 255, 255)},
    {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 0, 128)},
    {RGB(255, 255, 0), RGB(0, 255, 0), RGB(255, 255, 255)},
};

// How the list holds its rows: a plain list, or an owner-data list whose rows come from a
// cell source.
enum class Rows { Plain, OwnerData };

std::string RowsName(const ::testing::TestParamInfo<Rows>& info)
{
    return info.param == Rows::Plain ? "Plain" : "OwnerData";
}

// The main view's arrangement: a list inside a splitter inside a splitter inside the host.
struct ListFixture : ::testing::Test {
    CHostWnd host;
    std::unique_ptr<CSimpleSplitter> outer, inner;
    CWnd left, bottom;
    CXListCtrl list;
    std::vector<int> pointers = std::vector<int>(16, 0);
    int asked = 0;   // cells the owner-data list asked its source for

    virtual Rows Kind() const { return Rows::Plain; }

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost(640, 480));
        outer.reset(new CSimpleSplitter(2, SSP_HORZ, 30, 3));
        inner.reset(new CSimpleSplitter(2, SSP_VERT, 30, 3));
        ASSERT_TRUE(outer->Create(&host, AFX_IDW_PANE_FIRST));
        ASSERT_TRUE(outer->CreatePane(0, &left, 0, 0, _T("STATIC")));
        ASSERT_TRUE(inner->Create(outer.get(), AFX_IDW_PANE_FIRST + 1));
        outer->SetPane(1, inner.get());
        const DWORD ownerData = Kind() == Rows::OwnerData ? LVS_OWNERDATA : 0;
        ASSERT_TRUE(inner->CreatePane(0, &list, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | ownerData,
                                      WS_EX_CLIENTEDGE, WC_LISTVIEW));
        ASSERT_TRUE(inner->CreatePane(1, &bottom, 0, 0, _T("STATIC")));
        int outerSizes[] = {1, 3};
        outer->SetPaneSizes(outerSizes);
        int innerSizes[] = {3, 1};
        inner->SetPaneSizes(innerSizes);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        for (int c = 0; c < kColumns; c++)
            list.InsertColumn(c, _T("Column"), LVCFMT_LEFT, 110);
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }

    // The rows of the tables above: each cell's text "MWM <row><column>" in its colours (past
    // the tables' rows their colours again).
    void Fill(int nRows = kRows)
    {
        if ((int)pointers.size() < nRows)
            pointers.resize((size_t)nRows);
        if (Kind() == Rows::OwnerData) {
            // The source answers from the row's pointer, as a host does from its data.
            list.SetCellSource([this](DWORD_PTR data, int, int c, CString& text, COLORREF& crText, COLORREF& crBack) {
                asked++;
                const int r = (int)((int*)data - pointers.data());
                text.Format(_T("MWM %d%d"), r, c);
                crText = kText[r % kRows][c];
                crBack = kBack[r % kRows][c];
            });
            std::vector<DWORD_PTR> rows;
            for (int r = 0; r < nRows; r++)
                rows.push_back((DWORD_PTR)&pointers[r]);
            ASSERT_TRUE(list.SetRows(rows));
            return;
        }
        for (int r = 0; r < nRows; r++) {
            CString s;
            s.Format(_T("Row %d"), r);
            ASSERT_EQ(list.InsertItem(r, s), r);
            list.SetItemData(r, (DWORD_PTR)&pointers[r]);
            for (int c = 0; c < kColumns; c++) {
                s.Format(_T("MWM %d%d"), r, c);
                list.SetItemText(r, c, s, kText[r % kRows][c], kBack[r % kRows][c]);
            }
        }
    }
    CRect Cell(int r, int c)
    {
        CRect rc;
        list.GetSubItemRect(r, c, LVIR_BOUNDS, rc);
        return rc;
    }
    // Background pixel of a cell: inside the text margin, away from the text.
    COLORREF CellBack(int r, int c)
    {
        CRect rc = Cell(r, c);
        return PixelAt(list.GetSafeHwnd(), rc.left + 2, rc.CenterPoint().y);
    }
    int TextPixels(int r, int c, COLORREF colour)
    {
        return CountColour(list.GetSafeHwnd(), Cell(r, c), colour);
    }
    void Click(UINT down, UINT up, CPoint pt)
    {
        // The button release is queued first: a list that waits for it in a loop of its own
        // finds it there.
        list.PostMessage(up, 0, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        Pump();
    }
    // A left click on a row, with Shift or Ctrl held as asked (MK_SHIFT, MK_CONTROL): the keys
    // as the list reads them, from the key state and from the click's own flags.
    void ClickRow(int r, UINT keys = 0)
    {
        BYTE state[256] = {}, old[256] = {};
        ::GetKeyboardState(old);
        std::copy(old, old + 256, state);
        state[VK_SHIFT] = (keys & MK_SHIFT) ? 0x80 : 0;
        state[VK_CONTROL] = (keys & MK_CONTROL) ? 0x80 : 0;
        ::SetKeyboardState(state);
        const CPoint pt = RowPoint(r);
        list.PostMessage(WM_LBUTTONUP, keys, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(pt.x, pt.y));
        Pump();
        ::SetKeyboardState(old);
    }
    // Notifications of this control's own click codes, in the order they reached the host.
    std::vector<int> ClickCodes()
    {
        std::vector<int> v;
        for (const Note& n : host.notes)
            if (n.hwndFrom == list.GetSafeHwnd() &&
                (n.code == WM_LBUTTONDOWN || n.code == WM_RBUTTONDOWN || n.code == NM_XLIST_RCLICKITEM))
                v.push_back(n.code);
        return v;
    }
    CPoint RowPoint(int r)
    {
        CRect rc = Cell(r, 1);
        return rc.CenterPoint();
    }
};

// The behaviours both kinds of list share: each test runs on a plain list and on an owner-data
// list.
struct EitherList : ListFixture, ::testing::WithParamInterface<Rows> {
    Rows Kind() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Rows, EitherList, ::testing::Values(Rows::Plain, Rows::OwnerData), RowsName);

TEST_P(EitherList, CellColoursAreThePaintedPixels)
{
    Fill();
    host.SetFocus();
    Repaint(host.GetSafeHwnd());
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kColumns; c++) {
            EXPECT_EQ(CellBack(r, c), kBack[r][c]) << "row " << r << " column " << c;
            EXPECT_GT(TextPixels(r, c, kText[r][c]), 0) << "text of row " << r << " column " << c;
        }
    // For people to look at.
    SaveWindowBmp(host.GetSafeHwnd(), Kind() == Rows::Plain ? L"controls_list.bmp" : L"controls_list_ownerdata.bmp");
}

// A cell written alone paints the list at once. Cells written in a batch are stored without a
// paint each; the end of the outermost batch invalidates their rows once, and the next paint
// shows every cell as written.
TEST_P(EitherList, ACellAlonePaintsAtOnceABatchOfCellsInvalidatesItsRowsOnce)
{
    Fill();
    host.SetFocus();
    Repaint(host.GetSafeHwnd());
    PaintCounter counter(list.GetSafeHwnd());
    auto invalid = [&](int r) {
        CRgn update;
        update.CreateRectRgn(0, 0, 0, 0);
        list.GetUpdateRgn(&update, FALSE);
        CRect row;
        list.GetItemRect(r, &row, LVIR_BOUNDS);
        row.DeflateRect(0, 3);   // (a neighbour's rectangle reaches 2 pixels into it)
        return ::RectInRegion((HRGN)update.GetSafeHandle(), &row) != FALSE;
    };

    counter.Start();
    list.SetItemText(0, 1, _T("alone"), RGB(0, 0, 0), RGB(200, 200, 200));
    EXPECT_EQ(counter.Stop(), 1);
    EXPECT_FALSE(invalid(0));
    EXPECT_EQ(CellBack(0, 1), RGB(200, 200, 200));

    const COLORREF written[kColumns] = {RGB(250, 220, 220), RGB(220, 250, 220), RGB(220, 220, 250)};
    counter.Start();
    {
        CXListCtrl::CCellBatch batch(list);
        {
            CXListCtrl::CCellBatch inner(list);
            for (int c = 0; c < kColumns; c++)
                list.SetItemText(1, c, _T("batch"), RGB(0, 0, 0), written[c]);
        }
        // (A plain list's window invalidates a text it is given itself.)
        if (GetParam() == Rows::OwnerData) {
            EXPECT_FALSE(invalid(1)) << "the inner batch's end leaves the row to the outer one";
        }
        list.SetItemText(2, 0, _T("batch"), RGB(0, 0, 0), written[0]);
    }
    EXPECT_EQ(counter.Stop(), 0);
    EXPECT_TRUE(invalid(1));
    EXPECT_TRUE(invalid(2));
    EXPECT_FALSE(invalid(0));
    counter.Start();
    Pump();
    EXPECT_GE(counter.Stop(), 1);
    for (int c = 0; c < kColumns; c++) {
        EXPECT_EQ(list.GetItemText(1, c), CString(_T("batch")));
        EXPECT_EQ(CellBack(1, c), written[c]) << "column " << c;
    }
    EXPECT_EQ(CellBack(2, 0), written[0]);
}

TEST_P(EitherList, CustomDrawAnswersComeBackByReflection)
{
    Fill();
    host.Clear();
    Repaint(host.GetSafeHwnd());
    auto has = [&](DWORD stage, LRESULT answer) {
        return std::find(host.customDrawAnswers.begin(), host.customDrawAnswers.end(),
                         std::make_pair(stage, answer)) != host.customDrawAnswers.end();
    };
    EXPECT_TRUE(has(CDDS_PREPAINT, CDRF_NOTIFYITEMDRAW));
    EXPECT_TRUE(has(CDDS_ITEMPREPAINT, CDRF_NOTIFYSUBITEMDRAW));
    EXPECT_TRUE(has(CDDS_ITEMPREPAINT | CDDS_SUBITEM, CDRF_SKIPDEFAULT));
    for (const Note& n : host.notes) {
        if (n.code == (int)NM_CUSTOMDRAW) {
            EXPECT_EQ(n.wParam, (WPARAM)0xE900);
        }
    }

    // A host that keeps the notifications to itself gets no coloured cells.
    host.passToBase = false;
    host.fixedAnswer = CDRF_DODEFAULT;
    Repaint(host.GetSafeHwnd());
    EXPECT_NE(CellBack(0, 0), kBack[0][0]);
}

TEST_P(EitherList, ASelectedRowPaintsOnButtonFaceWithItsOwnTextColours)
{
    Fill();
    ASSERT_TRUE(list.SetCurSel(1, TRUE));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (bool focused : {false, true}) {
        if (focused)
            list.SetFocus();
        else
            host.SetFocus();
        Repaint(host.GetSafeHwnd());
        for (int c = 0; c < kColumns; c++) {
            EXPECT_EQ(CellBack(1, c), face) << "focused " << focused << " column " << c;
            EXPECT_GT(TextPixels(1, c, kText[1][c]), 0) << "focused " << focused << " column " << c;
            EXPECT_EQ(CellBack(0, c), kBack[0][c]);
        }
    }
    if (Kind() == Rows::Plain)
        SaveWindowBmp(host.GetSafeHwnd(), L"controls_list_selected.bmp");
    EXPECT_EQ(list.GetCurSel(), 1);
    list.ClearSelection();
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_P(EitherList, AnEmptyListShowsItsText)
{
    Repaint(host.GetSafeHwnd());
    CRect header;
    list.GetHeaderCtrl()->GetItemRect(0, &header);
    CRect client;
    list.GetClientRect(&client);
    CRect textArea(client.left, header.bottom + 10, client.right, header.bottom + 40);
    const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(CountColour(list.GetSafeHwnd(), textArea, ink), 0);
    // The text is centred: nothing of it near the left and right edges.
    CRect leftEdge(client.left, textArea.top, client.left + 40, textArea.bottom);
    EXPECT_EQ(CountColour(list.GetSafeHwnd(), leftEdge, ink), 0);
    if (Kind() == Rows::Plain)
        SaveWindowBmp(host.GetSafeHwnd(), L"controls_list_empty.bmp");

    // One row (with no text of its own) and the text is gone at the next paint.
    list.InsertItem(0, _T(""));
    Repaint(host.GetSafeHwnd());
    EXPECT_EQ(CountColour(list.GetSafeHwnd(), textArea, ink), 0);
}

TEST_P(EitherList, ClicksReachTheOuterParentThroughBothSplitters)
{
    Fill();
    host.Clear();
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, RowPoint(1));
    EXPECT_EQ(ClickCodes(), std::vector<int>{WM_LBUTTONDOWN});
    EXPECT_EQ(list.GetCurSel(), 1);
    for (const Note& n : host.notes) {
        if (n.code == WM_LBUTTONDOWN) {
            EXPECT_EQ(n.wParam, (WPARAM)0xE900);
        }
    }

    host.Clear();
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, RowPoint(2));
    EXPECT_EQ(ClickCodes(), (std::vector<int>{NM_XLIST_RCLICKITEM, WM_RBUTTONDOWN}));

    // Below the rows: no row, but the parent still hears of the press.
    CRect last = Cell(kRows - 1, 1);
    CPoint below(last.CenterPoint().x, last.bottom + 30);
    host.Clear();
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, below);
    EXPECT_EQ(ClickCodes(), std::vector<int>{WM_RBUTTONDOWN});
    host.Clear();
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, below);
    EXPECT_EQ(ClickCodes(), std::vector<int>{WM_LBUTTONDOWN});

    // A disabled row: the list still selects it, the parent hears nothing.
    list.SetEnabled(0, FALSE);
    host.Clear();
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, RowPoint(0));
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, RowPoint(0));
    EXPECT_TRUE(ClickCodes().empty());
    EXPECT_EQ(list.GetCurSel(), 0);
}

TEST_P(EitherList, RowsCarryTheHostsPointers)
{
    Fill();
    EXPECT_EQ(list.GetItemData(1), (DWORD_PTR)&pointers[1]);
    EXPECT_EQ(list.FindItemData((DWORD_PTR)&pointers[2]), 2);
    EXPECT_EQ(list.FindItemData((DWORD_PTR)&pointers[9]), -1);
    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemData(0), (DWORD_PTR)&pointers[1]);
    // Out of range: the failure values, nothing touched.
    EXPECT_EQ(list.GetItemData(5), (DWORD_PTR)0);
    EXPECT_FALSE(list.SetItemData(-1, 1));
    EXPECT_FALSE(list.SetItemText(7, 0, _T("x")));
    EXPECT_FALSE(list.SetItemText(0, 3, _T("x"), 0, 0));
    EXPECT_TRUE(list.GetItemText(0, 3).IsEmpty());
    COLORREF t = 1, b = 1;
    EXPECT_FALSE(list.GetItemColors(9, 0, t, b));
    EXPECT_EQ(t, 0u);
    EXPECT_EQ(b, 0u);
    // A colour of -1 means the window's own colours.
    list.SetItemText(0, 1, nullptr, (COLORREF)-1, (COLORREF)-1);
    ASSERT_TRUE(list.GetItemColors(0, 1, t, b));
    EXPECT_EQ(t, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(b, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(list.GetItemText(0, 1), CString(_T("MWM 11")));
    ASSERT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_P(EitherList, InsertingPastTheEndReportsTheRowItInserted)
{
    Fill();
    int index = list.InsertItem(10, _T("late"), RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(index, kRows);
    COLORREF t = 0, b = 0;
    ASSERT_TRUE(list.GetItemColors(index, 0, t, b));
    EXPECT_EQ(t, RGB(1, 2, 3));
    EXPECT_EQ(b, RGB(4, 5, 6));
    // Only the first cell takes the colours.
    ASSERT_TRUE(list.GetItemColors(index, 1, t, b));
    EXPECT_EQ(b, ::GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(list.SetItemData(index, (DWORD_PTR)&pointers[7]));
    EXPECT_EQ(list.FindItemData((DWORD_PTR)&pointers[7]), index);

    LVITEM item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 50;
    item.pszText = const_cast<LPTSTR>(_T("by record"));
    item.lParam = (LPARAM)&pointers[8];
    index = list.InsertItem(&item);
    EXPECT_EQ(index, kRows + 1);
    EXPECT_EQ(list.GetItemData(index), (DWORD_PTR)&pointers[8]);
    EXPECT_EQ(list.InsertItem(-1, _T("no")), -1);
}

TEST_F(ListFixture, AColumnAddedAfterTheRowsIsReadWithoutItsRecord)
{
    Fill();
    list.InsertColumn(kColumns, _T("Late"), LVCFMT_LEFT, 80);
    COLORREF t = 1, b = 1;
    EXPECT_FALSE(list.GetItemColors(0, kColumns, t, b));
    EXPECT_FALSE(list.GetModified(0, kColumns));
    list.SetItemText(0, kColumns, _T("z"));
    Repaint(host.GetSafeHwnd());
    EXPECT_EQ(CellBack(0, kColumns), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(CellBack(0, 0), kBack[0][0]);
    // Writing colours there gives the row the records it lacks.
    list.SetItemText(0, kColumns, _T("z"), RGB(0, 0, 0), RGB(0, 200, 0));
    ASSERT_TRUE(list.GetItemColors(0, kColumns, t, b));
    EXPECT_EQ(b, RGB(0, 200, 0));
    ASSERT_TRUE(list.GetItemColors(0, 2, t, b));
    EXPECT_EQ(b, kBack[0][2]);
    Repaint(host.GetSafeHwnd());
    EXPECT_EQ(CellBack(0, kColumns), RGB(0, 200, 0));
}

TEST_P(EitherList, ColumnWidthsGainTwiceTheHeaderSpacing)
{
    Fill();
    ASSERT_TRUE(list.SetColumnWidth(0, 50));
    EXPECT_EQ(list.GetColumnWidth(0), 62);
    list.CListCtrl::SetColumnWidth(2, LVSCW_AUTOSIZE);
    int autoWidth = list.GetColumnWidth(2);
    list.SetColumnWidth(2, LVSCW_AUTOSIZE);
    EXPECT_EQ(list.GetColumnWidth(2), autoWidth + 12);
    EXPECT_EQ(list.GetColumns(), kColumns);
}

TEST_P(EitherList, ColumnZeroEndsWhereTheNextVisibleColumnBegins)
{
    Fill();
    list.CListCtrl::SetColumnWidth(1, 0);
    CRect zero = Cell(0, 0), two = Cell(0, 2);
    EXPECT_EQ(zero.right, two.left);
    EXPECT_EQ(zero.left, 0);
}

TEST_P(EitherList, KeysKeepTheSelectionOffDisabledRows)
{
    for (int r = 0; r < 5; r++)
        list.InsertItem(r, _T("row"));
    for (int r = 2; r < 5; r++)
        list.SetEnabled(r, FALSE);
    list.SetFocus();
    list.SetCurSel(1);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_TRUE(list.GetItemState(1, LVIS_FOCUSED) & LVIS_FOCUSED);

    // From row 1 upward the enabled row 0 is found.
    list.SetEnabled(0, TRUE);
    list.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(list.GetCurSel(), 0);

    // No row enabled: the row selected before the key is selected again.
    list.SetEnabled(0, FALSE);
    list.SetEnabled(1, FALSE);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetCurSel(), 0);

    // Nothing selected before the key and nothing enabled: no row ends up selected.
    list.ClearSelection();
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
}

TEST_P(EitherList, ClearSelectionDeselectsOnlyTheFirstSelectedRow)
{
    list.ModifyStyle(LVS_SINGLESEL, 0);
    for (int r = 0; r < 3; r++) {
        list.InsertItem(r, _T("row"));
        list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    list.ClearSelection();
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
}

TEST_F(ListFixture, TheHeaderIsOwnerPaintedWithDividersAndCheckBox)
{
    CXHeaderCtrl* header = list.GetXHeaderCtrl();
    ASSERT_EQ(header->GetSafeHwnd(), ListView_GetHeader(list.GetSafeHwnd()));
    HDITEM hd = {};
    hd.mask = HDI_IMAGE | HDI_FORMAT;
    hd.fmt = HDF_STRING | HDF_LEFT;
    hd.iImage = XHEADERCTRL_CHECKED_IMAGE;
    header->SetItem(0, &hd);
    Repaint(host.GetSafeHwnd());
    HWND h = header->GetSafeHwnd();
    CRect item0, item1, item2, client;
    header->GetItemRect(0, &item0);
    header->GetItemRect(1, &item1);
    header->GetItemRect(2, &item2);
    header->GetClientRect(&client);
    const int mid = item0.CenterPoint().y;
    EXPECT_EQ(PixelAt(h, item0.right - 1, mid), ::GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(PixelAt(h, item0.right, mid), ::GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(PixelAt(h, item1.right - 1, mid), ::GetSysColor(COLOR_3DSHADOW));
    // Past the last item: the face colour only.
    if (client.right > item2.right + 4) {
        EXPECT_EQ(PixelAt(h, item2.right + 2, mid), ::GetSysColor(COLOR_3DFACE));
    }
    // The check box: its frame and its check mark.
    CRect box(item0.left + 6, item0.top, item0.left + 6 + 13, item0.bottom);
    EXPECT_GT(CountColour(h, box, RGB(51, 102, 153)), 0);
    EXPECT_GT(CountColour(h, box, RGB(51, 153, 51)), 0);
}

TEST_F(ListFixture, DoubleClickingADividerDoesNotSizeTheColumn)
{
    Fill();
    CXHeaderCtrl* header = list.GetXHeaderCtrl();
    CRect item0;
    header->GetItemRect(0, &item0);
    const int before = list.GetColumnWidth(0);
    CPoint divider(item0.right, item0.CenterPoint().y);
    header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(divider.x, divider.y));
    header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(divider.x, divider.y));
    header->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(divider.x, divider.y));
    header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(divider.x, divider.y));
    Pump();
    EXPECT_EQ(list.GetColumnWidth(0), before);
}

TEST_F(ListFixture, TheHeaderSetterTakesSpacingAndLayoutKinds)
{
    CXHeaderCtrl* header = list.GetXHeaderCtrl();
    EXPECT_EQ(header->Set(1, 4), 1);
    EXPECT_EQ(header->GetSpacing(), 4);
    list.SetColumnWidth(0, 50);
    EXPECT_EQ(list.GetColumnWidth(0), 58);
    EXPECT_EQ(header->Set(2, 0), 1);
    EXPECT_EQ(header->Set(4, 0), 1);
    EXPECT_EQ(header->Set(9, 0), 0);

    // Widening the layout moves the right edge of the layout rectangle by two borders.
    RECT bounds = {0, 0, 200, 100};
    WINDOWPOS wp = {};
    HDLAYOUT layout = {&bounds, &wp};
    header->Layout(&layout);
    const int plain = wp.cx;
    bounds = RECT{0, 0, 200, 100};
    EXPECT_EQ(header->Set(3, 1), 1);
    header->Layout(&layout);
    EXPECT_EQ(wp.cx, plain + 2 * ::GetSystemMetrics(SM_CXBORDER));
}

// The selected rows of the list, in order, and its focused row.
std::vector<int> SelectedRows(CXListCtrl& list)
{
    std::vector<int> v;
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        v.push_back(r);
    return v;
}

TEST_P(EitherList, InsertedAndDeletedRowsTakeTheSelectionAlong)
{
    list.ModifyStyle(LVS_SINGLESEL, 0);
    Fill();
    for (int r = kRows; r < 5; r++) {
        ASSERT_EQ(list.InsertItem(r, _T("more")), r);
        list.SetItemData(r, (DWORD_PTR)&pointers[r]);
    }
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    // A row inserted between them: the rows below it move down with their states.
    ASSERT_EQ(list.InsertItem(2, _T("new")), 2);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 4}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
    EXPECT_EQ(list.GetItemData(4), (DWORD_PTR)&pointers[3]);
    EXPECT_EQ(list.GetItemText(3, 1), CString(_T("MWM 21")));
    EXPECT_EQ(list.GetItemText(4, 0), CString(_T("more")));

    // A row above them taken out: they move up.
    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{0, 3}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(list.GetItemData(3), (DWORD_PTR)&pointers[3]);

    // The selected, focused row taken out: its selection goes with it, the focus stays at its
    // place, on the row that moves up into it.
    ASSERT_TRUE(list.DeleteItem(3));
    EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemData(3), (DWORD_PTR)&pointers[4]);
}

TEST_P(EitherList, InsertedAndDeletedRowsLeaveTheListScrolledWhereItWas)
{
    // More rows than a page, the focused one far down and the list scrolled elsewhere.
    Fill();
    pointers.resize(80);
    for (int r = kRows; r < 80; r++) {
        list.InsertItem(r, _T("more"));
        list.SetItemData(r, (DWORD_PTR)&pointers[r]);
    }
    ASSERT_LT(list.GetCountPerPage(), 50);
    list.SetItemState(60, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (int top : {0, 20}) {
        SCOPED_TRACE(top);
        list.EnsureVisible(0, FALSE);
        list.Scroll(CSize(0, top * Cell(0, 0).Height()));
        ASSERT_EQ(list.GetTopIndex(), top);
        list.InsertItem(0, _T("x"));
        EXPECT_EQ(list.GetTopIndex(), top);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 61);
        list.DeleteItem(5);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 60);
        // (Wine's plain list brings its focused row into view when a row is deleted.)
        if (Kind() == Rows::OwnerData) {
            EXPECT_EQ(list.GetTopIndex(), top);
        }
    }
}

// The rows a model flags as selected.
std::vector<int> Flagged(const std::vector<bool>& model)
{
    std::vector<int> v;
    for (size_t r = 0; r < model.size(); r++)
        if (model[r])
            v.push_back((int)r);
    return v;
}

// The selection as the user leaves it (a click, Shift+click for a block, Ctrl+clicks that take
// out or add single rows), then one row inserted or deleted: the states go with the rows, on
// both kinds of list, as a model of the rows has it.
struct SelectionMove {
    const char* name;
    int first, last;            // clicked, then Shift+clicked
    std::vector<int> toggled;   // then Ctrl+clicked, in order
    bool insert;
    int at;
};

TEST_P(EitherList, RowsComingAndGoingMoveTheSelectionAsTheUserLeftIt)
{
    const int kCount = 16;
    const SelectionMove cases[] = {
        {"insert above a block", 3, 9, {}, true, 1},
        {"insert into a block", 3, 9, {}, true, 6},
        {"insert at a block's first row", 3, 9, {}, true, 3},
        {"insert just past a block", 3, 9, {}, true, 10},
        {"delete above a block", 3, 9, {}, false, 1},
        {"delete a block's first row", 3, 9, {}, false, 3},
        {"delete inside a block", 3, 9, {}, false, 6},
        {"delete the gap between two runs, which join", 3, 9, {6}, false, 6},
        {"delete a lone row among others", 3, 3, {5, 7, 12}, false, 7},
        {"insert between lone rows", 3, 3, {5, 7, 12}, true, 6},
        {"delete the last row, selected", 12, 15, {}, false, 15},
    };
    list.ModifyStyle(LVS_SINGLESEL, 0);
    list.SetFocus();
    for (const SelectionMove& c : cases) {
        SCOPED_TRACE(c.name);
        list.DeleteAllItems();
        Fill(kCount);
        ClickRow(c.first);
        ClickRow(c.last, MK_SHIFT);
        for (int r : c.toggled)
            ClickRow(r, MK_CONTROL);
        std::vector<bool> model(kCount, false);
        for (int r = c.first; r <= c.last; r++)
            model[(size_t)r] = true;
        for (int r : c.toggled)
            model[(size_t)r] = !model[(size_t)r];
        int focus = c.toggled.empty() ? c.last : c.toggled.back();   // the row clicked last
        ASSERT_EQ(SelectedRows(list), Flagged(model));
        ASSERT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), focus);
        if (c.insert) {
            ASSERT_EQ(list.InsertItem(c.at, _T("new")), c.at);
            // The new row comes unselected. (Wine's plain list gives a row inserted into a
            // selected block the block's selection: its own state is left out there.)
            const bool bNewSelected = Kind() == Rows::Plain && list.GetItemState(c.at, LVIS_SELECTED) != 0;
            model.insert(model.begin() + c.at, bNewSelected);
            if (focus >= c.at)
                focus++;
        } else {
            ASSERT_TRUE(list.DeleteItem(c.at));
            model.erase(model.begin() + c.at);
            // The focus on the row taken out stays at its place, on the last row at the end.
            if (focus > c.at || focus == (int)model.size())
                focus--;
        }
        EXPECT_EQ(SelectedRows(list), Flagged(model));
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), focus);
    }
}

TEST_P(EitherList, TheListWindowReadsTheCellTexts)
{
    // What the list window itself reads (an item's text through its own message, as a column
    // sized to its contents or a screen reader does) is the cell's text.
    Fill();
    EXPECT_EQ(list.CListCtrl::GetItemText(1, 2), CString(_T("MWM 12")));
    EXPECT_EQ(list.CListCtrl::GetItemText(2, 0), CString(_T("MWM 20")));
}

TEST_P(EitherList, TypingTheStartOfARowsTextMovesToIt)
{
    // The search starts below the focused row.
    Fill();
    list.SetFocus();
    list.SetCurSel(0);
    list.SendMessage(WM_CHAR, L'm', 1);
    EXPECT_EQ(list.GetCurSel(), 1);
}

// Owner-data lists only.
struct OwnerDataList : ListFixture {
    Rows Kind() const override { return Rows::OwnerData; }
};

TEST_F(OwnerDataList, OnlyTheRowsOnScreenAreAskedFor)
{
    const int kMany = 100000;
    int lowest = kMany, highest = -1;
    list.SetCellSource([&](DWORD_PTR data, int r, int c, CString& text, COLORREF&, COLORREF&) {
        asked++;
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        text.Format(_T("row %d column %d"), (int)data, c);
    });
    std::vector<DWORD_PTR> rows;
    for (int r = 0; r < kMany; r++)
        rows.push_back((DWORD_PTR)r * 10);
    ASSERT_TRUE(list.SetRows(rows));
    EXPECT_EQ(list.GetItemCount(), kMany);
    EXPECT_EQ(asked, 0) << "a fill formats nothing";

    Repaint(host.GetSafeHwnd());
    const int perPage = list.GetCountPerPage();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(lowest, 0);
    EXPECT_LE(highest, perPage + 1);

    // Scrolled to the end: only the last page is asked for.
    list.EnsureVisible(kMany - 1, FALSE);
    asked = 0;
    lowest = kMany;
    Repaint(host.GetSafeHwnd());
    EXPECT_GT(asked, 0);
    EXPECT_GE(lowest, kMany - perPage - 2);
    EXPECT_EQ(highest, kMany - 1);
    EXPECT_GT(TextPixels(kMany - 1, 1, ::GetSysColor(COLOR_WINDOWTEXT)), 0);

    // Rows anywhere answer for their pointer and cells.
    EXPECT_EQ(list.GetItemData(54321), (DWORD_PTR)543210);
    EXPECT_EQ(list.GetItemText(54321, 2), CString(_T("row 543210 column 2")));
    EXPECT_EQ(list.FindItemData((DWORD_PTR)999990), 99999);
}

TEST_F(OwnerDataList, ReplacedOrDeletedRowsLeaveNoSelectionBehind)
{
    // Rows selected anywhere, the focus on one of them: the new rows start with none of it,
    // however the old ones went.
    const int kMany = 5000;
    std::vector<DWORD_PTR> rows;
    for (int r = 0; r < kMany; r++)
        rows.push_back((DWORD_PTR)r + 1);
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted, then filled");
        ASSERT_TRUE(list.SetRows(rows));
        for (int r : {3, 4000, kMany - 1})
            list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(4000, LVIS_FOCUSED, LVIS_FOCUSED);
        list.SetSelectionMark(4000);
        if (!replace) {
            ASSERT_TRUE(list.DeleteAllItems());
            EXPECT_EQ(list.GetItemCount(), 0);
        }
        ASSERT_TRUE(list.SetRows(rows));
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);
        EXPECT_EQ(list.GetSelectedCount(), 0u);
        EXPECT_EQ(list.GetSelectionMark(), -1);
        EXPECT_EQ(list.GetItemState(4000, LVIS_SELECTED | LVIS_FOCUSED), 0u);
    }
}

// Counts the state messages the list window receives (state changes, state reads and the
// searches for selected rows) while it lives.
class StateMessageCount {
public:
    explicit StateMessageCount(HWND list)
    {
        s_list = list;
        s_count = 0;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, Count, nullptr, ::GetCurrentThreadId());
    }
    ~StateMessageCount() { ::UnhookWindowsHookEx(m_hook); }
    int Taken()
    {
        const int n = s_count;
        s_count = 0;
        return n;
    }

private:
    static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && m->hwnd == s_list &&
            (m->message == LVM_SETITEMSTATE || m->message == LVM_GETITEMSTATE || m->message == LVM_GETNEXTITEM))
            s_count++;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
    static inline HWND s_list = nullptr;
    static inline int s_count = 0;
};

// Blocks of selected rows move by their two ends when a row comes or goes, however many rows
// they hold: the list follows the user's selection through its window's notifications, so the
// number of state messages stays that of a few rows, also after the user selected again.
TEST_F(OwnerDataList, ARowComingOrGoingMovesBlocksOfSelectedRowsByTheirEnds)
{
    const int kMany = 3000;
    Fill(kMany);
    list.ModifyStyle(LVS_SINGLESEL, 0);
    list.SetFocus();
    std::vector<bool> model(kMany, false);
    auto select = [&](int first, int last, int ctrlClicked) {
        ClickRow(first);
        list.EnsureVisible(last, FALSE);
        ClickRow(last, MK_SHIFT);
        list.EnsureVisible(0, FALSE);
        ClickRow(ctrlClicked, MK_CONTROL);
        model.assign(model.size(), false);
        for (int r = first; r <= last; r++)
            model[(size_t)r] = true;
        model[(size_t)ctrlClicked] = false;
        ASSERT_EQ((int)list.GetSelectedCount(), last - first);
    };
    select(2, kMany - 1, 6);   // two blocks: 2..5 and 7 to the end
    StateMessageCount messages(list.GetSafeHwnd());
    const struct {
        bool insert;
        int at;
    } steps[] = {{true, 1}, {false, 4}, {true, 2000}, {false, 0}};
    for (int round = 0; round < 2; round++) {
        if (round == 1)
            select(8, 2500, 9);   // the user selects again
        for (const auto& step : steps) {
            SCOPED_TRACE(testing::Message() << "round " << round << (step.insert ? ", insert at " : ", delete at ")
                                            << step.at);
            messages.Taken();
            if (step.insert) {
                ASSERT_EQ(list.InsertItem(step.at, _T("new")), step.at);
                model.insert(model.begin() + step.at, false);
            } else {
                ASSERT_TRUE(list.DeleteItem(step.at));
                model.erase(model.begin() + step.at);
            }
            EXPECT_LT(messages.Taken(), 40);
            EXPECT_EQ(SelectedRows(list), Flagged(model));
        }
    }
}

// A host that keeps the list's notifications to itself: the list cannot follow the user's
// selection, finds before it moves the selection that what it followed is not what the window
// holds (even with as many rows selected, at the same ends), reads it again and moves it right.
TEST_F(OwnerDataList, TheSelectionMovesRightWhenTheHostKeepsTheNotifications)
{
    Fill(16);
    list.ModifyStyle(LVS_SINGLESEL, 0);
    list.SetFocus();
    ClickRow(3);
    ClickRow(6, MK_SHIFT);   // followed: rows 3 to 6
    host.passToBase = false;
    ClickRow(4, MK_CONTROL);
    ClickRow(12, MK_CONTROL);
    ASSERT_EQ(SelectedRows(list), (std::vector<int>{3, 5, 6, 12}));
    ASSERT_EQ(list.InsertItem(0, _T("new")), 0);
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{4, 6, 7, 13}));
    ClickRow(2);
    ClickRow(8, MK_CONTROL);
    ASSERT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 7}));
}

TEST_F(OwnerDataList, AWrittenOrFrozenRowKeepsItsCellsUntilTheRowsAreReplaced)
{
    int generation = 0;
    list.SetCellSource([&](DWORD_PTR data, int, int c, CString& text, COLORREF& crText, COLORREF&) {
        text.Format(_T("g%d r%d c%d"), generation, (int)data, c);
        crText = RGB(0, 0, generation);
    });
    ASSERT_TRUE(list.SetRows({0, 1, 2}));
    list.SetItemText(0, 1, _T("mine"), RGB(9, 9, 9), RGB(250, 250, 250));
    EXPECT_TRUE(list.FreezeRow(1));
    EXPECT_FALSE(list.FreezeRow(3));

    generation = 7;
    // Row 0: the cell written and the others as the source gave them when it was written.
    EXPECT_EQ(list.GetItemText(0, 1), CString(_T("mine")));
    EXPECT_EQ(list.GetItemText(0, 2), CString(_T("g0 r0 c2")));
    EXPECT_EQ(list.GetItemText(1, 0), CString(_T("g0 r1 c0")));
    EXPECT_EQ(list.GetItemText(2, 0), CString(_T("g7 r2 c0")));
    COLORREF t = 0, b = 0;
    ASSERT_TRUE(list.GetItemColors(0, 1, t, b));
    EXPECT_EQ(t, RGB(9, 9, 9));
    EXPECT_EQ(b, RGB(250, 250, 250));
    ASSERT_TRUE(list.GetItemColors(1, 2, t, b));
    EXPECT_EQ(t, RGB(0, 0, 0));
    EXPECT_EQ(b, ::GetSysColor(COLOR_WINDOW)) << "a colour the source leaves is the window's";
    ASSERT_TRUE(list.GetItemColors(2, 2, t, b));
    EXPECT_EQ(t, RGB(0, 0, 7));

    // New rows: what the source gives now.
    ASSERT_TRUE(list.SetRows({0, 1, 2}));
    EXPECT_EQ(list.GetItemText(0, 1), CString(_T("g7 r0 c1")));
    EXPECT_EQ(list.GetItemText(1, 0), CString(_T("g7 r1 c0")));
}

TEST_F(ListFixture, RowsAndFreezingBelongToOwnerDataLists)
{
    // A plain list holds its own cells: it takes no rows from a source, and a row is always
    // as it was written.
    EXPECT_FALSE(list.IsOwnerData());
    EXPECT_FALSE(list.SetRows({1, 2}));
    Fill();
    EXPECT_TRUE(list.FreezeRow(0));
    EXPECT_EQ(list.GetItemText(0, 0), CString(_T("MWM 00")));
}

TEST(ListHeader, IsCreatableFromItsRunTimeClass)
{
    CObject* p = RUNTIME_CLASS(CXHeaderCtrl)->CreateObject();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CHeaderCtrl)));
    EXPECT_EQ(static_cast<CXHeaderCtrl*>(p)->GetSpacing(), 6);
    delete p;
}

TEST(ListAttach, AnExistingListWindowGetsItsHeaderSubclassed)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(300, 200));
    HWND h = ::CreateWindowEx(0, WC_LISTVIEW, _T(""), WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200,
                              host.GetSafeHwnd(), (HMENU)5, ::GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(h, (HWND) nullptr);
    {
        CXListCtrl list;
        ASSERT_TRUE(list.SubclassWindow(h));
        EXPECT_EQ(list.GetXHeaderCtrl()->GetSafeHwnd(), ListView_GetHeader(h));
        list.InsertColumn(0, _T("A"), LVCFMT_LEFT, 80);
        EXPECT_EQ(list.InsertItem(0, _T("x"), RGB(1, 1, 1), RGB(2, 2, 2)), 0);
        COLORREF t, b;
        EXPECT_TRUE(list.GetItemColors(0, 0, t, b));
        EXPECT_EQ(b, RGB(2, 2, 2));
        host.DestroyWindow();
        EXPECT_EQ(list.GetSafeHwnd(), (HWND) nullptr);
    }
}

// A list whose window refuses to take a row's parameter, as when the cells cannot be attached.
class CRefusingList : public CXListCtrl {
public:
    bool refuse = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (refuse && message == LVM_SETITEMW && (reinterpret_cast<LVITEM*>(lParam)->mask & LVIF_PARAM))
            return FALSE;
        return CXListCtrl::WindowProc(message, wParam, lParam);
    }
};

TEST(ListInsert, ARowWhoseCellsCannotBeAttachedIsTakenOutAgain)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(300, 200));
    CRefusingList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &host, 9));
    list.InsertColumn(0, _T("A"), LVCFMT_LEFT, 80);
    ASSERT_EQ(list.InsertItem(0, _T("kept")), 0);
    list.refuse = true;
    EXPECT_EQ(list.InsertItem(1, _T("refused")), -1);
    EXPECT_EQ(list.GetItemCount(), 1);
    list.refuse = false;
    EXPECT_EQ(list.InsertItem(1, _T("second")), 1);
    EXPECT_EQ(list.GetItemText(1, 0), CString(_T("second")));
    host.DestroyWindow();
}

} // namespace
