// Select Columns: the dialog's buttons on its two list boxes, OK and Cancel, and the dialog
// reached from the menus of both lists of the main view.
#include "workstation_fixture.h"
#include "app/columnsdlg.h"

namespace {

// Reads each entry of the list box with the given id, top to bottom, so a test can compare a
// list's whole contents and order at once; an empty list box gives an empty vector.
std::vector<std::wstring> Entries(HWND h, int id)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < DialogDriver::ListCount(h, id); i++)
        v.push_back(DialogDriver::ListText(h, id, i));
    return v;
}

// Copies the m_nCount ids from m_nIds, in order, into a vector so that column lists can be
// compared with EXPECT_EQ; a count of 0 gives an empty vector.
std::vector<int> Ids(const CColumnList& l)
{
    return std::vector<int>(l.m_nIds, l.m_nIds + l.m_nCount);
}

// One step in the dialog: select an entry of a list box (by title), or press a button.
struct Step {
    int control;          // a list box, or a button
    LPCWSTR title;        // the entry to select; null for a button
};

// The two Select helpers carry a title, while Press leaves it null, which is how the step loop
// tells a click from a selection.
const Step SelectAvailable(LPCWSTR t) { return {IDC_COLUMNS_AVAILABLE, t}; }
const Step SelectSelected(LPCWSTR t) { return {IDC_COLUMNS_SELECTED, t}; }
const Step Press(int id) { return {id, nullptr}; }

// Each case loads a column list, plays its steps in the open dialog, checks the Selected list and
// its selected entry, closes with OK or Cancel and checks the ids written back. In the second case
// Std Dev goes in front of Layer, so {0, 16, 10, 14} becomes {0, 8, 16, 10, 14}, which makes Std
// Dev id 8.
TEST(ColumnsDialog, ButtonsMoveColumnsBetweenAndWithinTheLists)
{
    struct Case {
        const char* what;
        std::vector<int> start;
        std::vector<Step> steps;
        std::vector<std::wstring> selected;
        std::wstring selectedEntry;   // the entry selected in Selected afterwards
        // True closes with IDOK and false with IDCANCEL; result is the list's ids after DoModal
        // returns.
        bool ok;
        std::vector<int> result;
    } cases[] = {
        {"opening: the list's order, the rest by id", {16, 0, 10}, {},
         {L"Layer", L"Name", L"Target Imp"}, L"", true, {16, 0, 10}},
        {">> puts the entry in front of Selected's selected entry", {0, 16, 10, 14},
         {SelectAvailable(L"Std Dev"), SelectSelected(L"Layer"), Press(IDC_COLUMNS_ADD)},
         {L"Name", L"Std Dev", L"Layer", L"Target Imp", L"Type"}, L"Layer", true, {0, 8, 16, 10, 14}},
        {">> with nothing selected in Selected appends", {0},
         {SelectAvailable(L"Result"), Press(IDC_COLUMNS_ADD)}, {L"Name", L"Result"}, L"", true, {0, 1}},
        {">> with nothing selected in Available does nothing", {0},
         {Press(IDC_COLUMNS_ADD)}, {L"Name"}, L"", true, {0}},
        {"<< and OK: no columns at all", {0, 16},
         {SelectSelected(L"Name"), Press(IDC_COLUMNS_REMOVE), SelectSelected(L"Layer"), Press(IDC_COLUMNS_REMOVE)},
         {}, L"", true, {}},
        {"Shift Up keeps the entry selected; at the top it stays", {0, 16, 10},
         {SelectSelected(L"Target Imp"), Press(IDC_COLUMNS_UP), Press(IDC_COLUMNS_UP), Press(IDC_COLUMNS_UP)},
         {L"Target Imp", L"Name", L"Layer"}, L"Target Imp", true, {10, 0, 16}},
        {"Shift Down; at the bottom it stays", {0, 16, 10},
         {SelectSelected(L"Name"), Press(IDC_COLUMNS_DOWN), Press(IDC_COLUMNS_DOWN), Press(IDC_COLUMNS_DOWN)},
         {L"Layer", L"Target Imp", L"Name"}, L"Name", true, {16, 10, 0}},
        {"Cancel changes nothing", {0, 16},
         {SelectSelected(L"Name"), Press(IDC_COLUMNS_REMOVE), SelectAvailable(L"Operator"), Press(IDC_COLUMNS_ADD)},
         {L"Layer", L"Operator"}, L"", false, {0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CColumnList list;
        list.SetColumns(c.start.data(), (int)c.start.size());
        // The callback is registered before DoModal, which does not return until the command the
        // callback sends closes the dialog.
        DialogDriver driver;
        driver.Then([&](HWND h) {
            EXPECT_EQ(DialogDriver::Caption(h), L"Select Columns");
            // Neither list box may sort: removed columns appended at Available's end and inserts
            // in front of a chosen entry would not keep their order under alphabetical sorting.
            EXPECT_FALSE(DialogDriver::Style(h, IDC_COLUMNS_AVAILABLE) & LBS_SORT);
            EXPECT_FALSE(DialogDriver::Style(h, IDC_COLUMNS_SELECTED) & LBS_SORT);
            for (const Step& s : c.steps) {
                if (s.title)
                    DialogDriver::SelectListItem(h, s.control, s.title);
                else
                    DialogDriver::Click(h, s.control);
            }
            EXPECT_EQ(Entries(h, IDC_COLUMNS_SELECTED), c.selected);
            // Available always holds every other column, those moved back at its end.
            EXPECT_EQ(Entries(h, IDC_COLUMNS_AVAILABLE).size() + c.selected.size(), (size_t)NUM_COLUMNS);
            // LB_GETCURSEL gives a negative value when nothing is selected; that maps to an empty
            // string so it matches an empty selectedEntry.
            const int sel = (int)::SendDlgItemMessageW(h, IDC_COLUMNS_SELECTED, LB_GETCURSEL, 0, 0);
            EXPECT_EQ(sel >= 0 ? DialogDriver::ListText(h, IDC_COLUMNS_SELECTED, sel) : L"", c.selectedEntry);
            ::SendMessageW(h, WM_COMMAND, c.ok ? IDOK : IDCANCEL, 0);
        });
        CColumnsDlg dlg(list);
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        // Checked after the dialog has closed: the Cancel case edited both lists yet expects {0,
        // 16}, so changes reach the list only through OK.
        EXPECT_EQ(Ids(list), c.result);
    }
}

// Start {3, 0} leaves 18 columns in Available, in id order. Serial Num is id 3, since only id 0 is
// left after it is removed, and it must be appended after Work Order # rather than placed by id.
TEST(ColumnsDialog, AvailableListsTheOtherColumnsInIdOrderAndTakesRemovedOnesAtItsEnd)
{
    CColumnList list;
    const int ids[] = {3, 0};
    list.SetColumns(ids, 2);
    DialogDriver driver;
    driver.Then([](HWND h) {
        std::vector<std::wstring> available = Entries(h, IDC_COLUMNS_AVAILABLE);
        // ASSERT stops the callback before indexes 0 to 17 are used if the count is wrong.
        ASSERT_EQ(available.size(), 18u);
        EXPECT_EQ(available[0], L"Result");
        EXPECT_EQ(available[1], L"Average");
        EXPECT_EQ(available[2], L"Job Num");
        EXPECT_EQ(available[17], L"Work Order #");
        DialogDriver::SelectListItem(h, IDC_COLUMNS_SELECTED, L"Serial Num");
        DialogDriver::Click(h, IDC_COLUMNS_REMOVE);
        EXPECT_EQ(Entries(h, IDC_COLUMNS_AVAILABLE).back(), L"Serial Num");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    CColumnsDlg dlg(list);
    dlg.DoModal();
    EXPECT_EQ(Ids(list), std::vector<int>{0});
}

class ColumnsFromTheLists : public WorkstationTest {};

TEST_F(ColumnsFromTheLists, EachListsMenuEditsItsOwnColumns)
{
    Coupon(0, 50.0);
    Open({{L"A", 0, 50.0}, {L"B", 0, 50.0}});
    CPeltaView* v = View();
    // Row 1 of the definitions list is selected before the test is performed and its trace
    // accepted; the end of the test expects that selection to survive and the coupons list to hold
    // one row.
    Select(v->m_listDefs, 1);
    v->SendMessage(WM_PERFORM_TEST);
    v->SendMessage(WM_ACCEPT_TRACE);
    struct Case {
        const char* list;
        CXListCtrl* control;
        int row;   // the row right-clicked (the selected one: a right click selects)
        CColumnList* columns;
        std::vector<std::wstring> before;
        LPCWSTR add;
    } cases[] = {
        {"definitions", &v->m_listDefs, 1, &frame->m_definitionColumns,
         {L"Name", L"Layer", L"Target Imp", L"Type"}, L"Start Pos"},
        {"coupons", &v->m_listCoupons, 0, &frame->m_couponColumns,
         {L"Name", L"Result", L"Average", L"Serial Num", L"Job Num", L"Layer", L"Time/Date", L"Min Value",
          L"Max Value", L"Std Dev", L"Operator"},
         L"Tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A copy of the column list this case does not edit, taken before the dialog runs; the
        // ternary picks the definitions list for the coupons case and the other way round.
        const CColumnList other = c.columns == &frame->m_couponColumns ? frame->m_definitionColumns : frame->m_couponColumns;
        // Queued before the menu is chosen, since the dialog opens from within ClickRow. Selecting
        // before[1] makes >> insert the added column in front of it, at index 1.
        dialogs.Then([&](HWND h) {
            EXPECT_EQ(Entries(h, IDC_COLUMNS_SELECTED), c.before);
            DialogDriver::SelectListItem(h, IDC_COLUMNS_AVAILABLE, c.add);
            DialogDriver::SelectListItem(h, IDC_COLUMNS_SELECTED, c.before[1].c_str());
            DialogDriver::Click(h, IDC_COLUMNS_ADD);
            ::SendMessageW(h, WM_COMMAND, IDOK, 0);
        });
        // The menu choice is arranged first; the right click (true) then shows the context menu,
        // and exactly one menu must have been shown.
        menus.Choose(ID_SELECT_COLUMNS);
        ClickRow(*c.control, c.row, true);
        ASSERT_EQ(menus.shown, 1);
        EXPECT_TRUE(dialogs.unexpected.empty());
        // The list shows the new column second, filled for every row.
        ASSERT_EQ(c.control->GetColumns(), (int)c.before.size() + 1);
        // Column 1's header text is read into a 64-character buffer through LVCF_TEXT and must
        // equal the added title.
        wchar_t title[64] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = title;
        col.cchTextMax = 64;
        c.control->GetColumn(1, &col);
        EXPECT_STREQ(title, c.add);
        EXPECT_FALSE(c.control->GetItemText(0, 1).IsEmpty());
        // The other list's columns are untouched.
        const CColumnList& now = c.columns == &frame->m_couponColumns ? frame->m_definitionColumns : frame->m_couponColumns;
        EXPECT_EQ(Ids(now), Ids(other));
    }
    // The definitions list keeps its selection through the change.
    EXPECT_EQ(v->m_listDefs.GetCurSel(), 1);
    EXPECT_EQ(v->m_listCoupons.GetItemCount(), 1);
}

}  // namespace
