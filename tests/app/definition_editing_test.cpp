// Definition editing in the main view, driven by the commands its menus, context menus and
// keys send: where new, pasted and cut definitions go, deletion and undo of definitions and
// coupons, the chart-region commands, virtual retest, coupon correction, and what each leaves
// in the document.
#include "docview_fixture.h"
#include "app/user.h"
#include <cmath>

namespace {

using D = DialogDriver;
using NameList = std::vector<std::wstring>;

// z = 50 Ohms between 4.2 and 5.0 in, 60 Ohms elsewhere.
double NarrowMatch(double x)
{
    return (x >= 4.2 && x <= 5.0) ? 50.0 : 60.0;
}

class DefinitionEditingTest : public DocViewTest {
protected:
    // The trace on screen: the definition's measurement on the 0 to 10 in window.
    void ShowNarrowMatch(CTraceDef* pDef)
    {
        std::vector<double> z(798);
        for (int j = 0; j < 798; j++)
            z[(size_t)j] = NarrowMatch((j - 38) / 76.0);
        pDef->m_trace.SetData(&pDef->m_criteria, z.data(), 798, -38, ZTraceSettings());
        pDef->m_bMeasured = 1;
        view->ShowTrace(pDef->m_trace, pDef);
    }
};

// ---- where definitions go ------------------------------------------------------------------

struct Placement {
    const char* what;
    std::vector<LPCWSTR> start;   // definitions before
    std::vector<int> selected;    // selected rows
    NameList expected;
};

TEST_F(DefinitionEditingTest, InsertGoesBeforeTheSelectedDefinitionOrAtTheEnd)
{
    const Placement cases[] = {
        {"empty document", {}, {}, {L"New"}},
        {"first selected", {L"A", L"B", L"C"}, {0}, {L"New", L"A", L"B", L"C"}},
        {"middle selected", {L"A", L"B", L"C"}, {1}, {L"A", L"New", L"B", L"C"}},
        {"no selection", {L"A", L"B", L"C"}, {}, {L"A", L"B", L"C", L"New"}},
    };
    frame->m_defaultCriteria.m_dTarget = 75.0;   // the editor starts from the default definition
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        tmpl->CloseAllDocuments(FALSE);
        ASSERT_TRUE(Open(nullptr));
        for (LPCWSTR n : c.start)
            AddDefinition(n);
        Select(view->m_listDefs, c.selected);
        doc->SetModifiedFlag(FALSE);
        D d;
        std::wstring target;
        d.Then([&](HWND h) {
            target = D::Text(h, 6086);
            EditorSaves(L"New")(h);
        });
        MenuBar(ID_DEF_INSERT);
        EXPECT_EQ(Names(), c.expected);
        EXPECT_EQ(target, L"75.0");
        CTraceDef* pNew = Definition((int)(std::find(c.expected.begin(), c.expected.end(), L"New") - c.expected.begin()));
        ASSERT_NE(pNew, nullptr);
        EXPECT_EQ(pNew->m_criteria.m_nID, (int)c.start.size());
        EXPECT_EQ(pNew->m_trace.m_criteria.m_nID, pNew->m_criteria.m_nID);
        EXPECT_EQ(doc->m_nNextDefinitionID, (int)c.start.size() + 1);
        EXPECT_EQ(view->m_listDefs.GetItemCount(), (int)c.expected.size());
        EXPECT_EQ(view->m_trace.m_criteria.m_strName, L"New");   // the chart shows the new definition
        EXPECT_TRUE(doc->IsModified());
    }

    // Cancel adds nothing.
    D d;
    d.Then([](HWND h) { D::Click(h, IDCANCEL); });
    Command(ID_DEF_INSERT);
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(DefinitionEditingTest, PasteKeepsTheClipboardOrderAndGivesNewIDs)
{
    struct Case {
        const char* what;
        const wchar_t* before;   // the definition selected before each paste, or none
        NameList expected;
    } cases[] = {
        {"first selected", L"A", {L"A", L"C", L"A", L"C", L"A", L"B", L"C"}},
        {"middle selected", L"B", {L"A", L"A", L"C", L"A", L"C", L"B", L"C"}},
        {"no selection", nullptr, {L"A", L"B", L"C", L"A", L"C", L"A", L"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmpl->CloseAllDocuments(FALSE);
        ASSERT_TRUE(Open(nullptr));
        AddDefinitions({L"A", L"B", L"C"});
        Select(view->m_listDefs, {0, 2});
        Command(ID_DEF_COPY, IDR_DEFLIST_MENU);
        EXPECT_EQ(ClipboardNames(), (NameList{L"A", L"C"}));
        CTraceDef* pBefore = nullptr;
        for (CTraceDef* p = doc->m_pDefinitions; p; p = p->m_pNext)
            if (c.before != nullptr && p->m_criteria.m_strName == c.before)
                pBefore = p;
        for (int paste = 0; paste < 2; paste++) {
            Select(view->m_listDefs, pBefore ? std::vector<int>{RowOf(pBefore)} : std::vector<int>{});
            MenuBar(ID_DEF_PASTE);
        }
        EXPECT_EQ(Names(), c.expected);
        // The originals keep 0, 1, 2; the four copies get 3, 4, 5, 6 in list order.
        std::vector<int> copies;
        for (CTraceDef* p = doc->m_pDefinitions; p; p = p->m_pNext)
            if (p->m_criteria.m_nID >= 3)
                copies.push_back(p->m_criteria.m_nID);
        EXPECT_EQ(copies, (std::vector<int>{3, 4, 5, 6}));
        EXPECT_EQ(ClipboardNames(), (NameList{L"A", L"C"}));   // the same block can go in again
    }
}

TEST_F(DefinitionEditingTest, APastedCopyIsNotInTheCurrentCoupon)
{
    CTraceDef* p = AddDefinition(L"A");
    p->m_bMeasured = 1;
    Select(view->m_listDefs, {0});
    view->m_trace = p->m_trace;
    view->SendMessage(WM_ACCEPT_TRACE);
    ASSERT_EQ(view->m_listCoupons.GetItemCount(), 1);
    Command(ID_DEF_COPY, IDR_DEFLIST_MENU);
    Select(view->m_listDefs, {});
    Command(ID_DEF_PASTE, IDR_DEFLIST_MENU);
    ASSERT_EQ(Names(), (NameList{L"A", L"A"}));
    EXPECT_EQ(Definition(1)->m_nCouponRow, -1);
    view->FillCouponList();
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 1);   // only the original's accepted trace
}

TEST_F(DefinitionEditingTest, CutTakesTheSelectedDefinitionsIntoTheClipboard)
{
    struct Case {
        const char* what;
        std::vector<LPCWSTR> start;
        std::vector<int> selected;
        NameList remaining, clipboard;
    } cases[] = {
        {"first selected", {L"A", L"B", L"C"}, {0}, {L"B", L"C"}, {L"A"}},
        {"middle selected", {L"A", L"B", L"C"}, {1}, {L"A", L"C"}, {L"B"}},
        {"no selection", {L"A", L"B", L"C"}, {}, {L"A", L"B", L"C"}, {L"Earlier"}},
        {"empty document", {}, {}, {}, {L"Earlier"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmpl->CloseAllDocuments(FALSE);
        ASSERT_TRUE(Open(nullptr));
        theApp.FreeClipboard();
        theApp.m_pClipboard = new CTraceDef;
        theApp.m_pClipboard->m_criteria.m_strName = L"Earlier";
        for (LPCWSTR n : c.start)
            AddDefinition(n);
        Select(view->m_listDefs, c.selected);
        Command(ID_DEF_CUT, IDR_DEFLIST_MENU);
        EXPECT_EQ(Names(), c.remaining);
        EXPECT_EQ(ClipboardNames(), c.clipboard);
        EXPECT_EQ(view->m_listDefs.GetItemCount(), (int)c.remaining.size());
    }
    // What was cut goes back in with paste, in the now empty document.
    Command(ID_DEF_PASTE);
    EXPECT_EQ(Names(), (NameList{L"Earlier"}));
}

// ---- deletion and undo ---------------------------------------------------------------------

TEST_F(DefinitionEditingTest, DeletedDefinitionsComeBackInOrderOneDeletionPerUndo)
{
    AddDefinitions({L"1", L"2", L"3", L"4"});
    // Definition 2 has a trace in the current coupon: its row goes and comes back with it.
    CTraceDef* p2 = Definition(1);
    p2->m_bMeasured = 1;
    Select(view->m_listDefs, {1});
    view->m_trace = p2->m_trace;
    view->SendMessage(WM_ACCEPT_TRACE);
    ASSERT_EQ(view->m_listCoupons.GetItemCount(), 1);

    Select(view->m_listDefs, {1, 2});
    Command(ID_DEF_DELETE, IDR_DEFLIST_MENU);
    EXPECT_EQ(Names(), (NameList{L"1", L"4"}));
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 0);

    Select(view->m_listDefs, {0});
    MenuBar(ID_DEF_DELETE);   // the menu bar's Delete (and the Delete key): the selected definition
    EXPECT_EQ(Names(), (NameList{L"4"}));
    EXPECT_TRUE(MenuItemEnabled(ID_UNDO_DELETE));

    doc->SetModifiedFlag(FALSE);
    MenuBar(ID_UNDO_DELETE);
    EXPECT_EQ(Names(), (NameList{L"1", L"4"}));
    EXPECT_TRUE(doc->IsModified());
    Command(ID_UNDO_DELETE);
    EXPECT_EQ(Names(), (NameList{L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(view->m_listDefs.GetItemCount(), 4);
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 1);
    EXPECT_FALSE(MenuItemEnabled(ID_UNDO_DELETE));
    Command(ID_UNDO_DELETE);   // nothing left to undo
    EXPECT_EQ(Names(), (NameList{L"1", L"2", L"3", L"4"}));
}

TEST_F(DefinitionEditingTest, DeletionNeedsItsPermission)
{
    AddDefinitions({L"1", L"2"});
    theApp.UserPermissions = -1 & ~PERM_DELETE_TEST_DEFS;
    Select(view->m_listDefs, {0});
    EXPECT_FALSE(MenuItemEnabled(ID_DEF_DELETE));
    Command(ID_DEF_DELETE, IDR_DEFLIST_MENU);
    Command(ID_DEF_DELETE);
    Command(ID_DEF_CUT);
    EXPECT_EQ(Names(), (NameList{L"1", L"2"}));
    EXPECT_FALSE(doc->CanUndo());
}

class CouponEditingTest : public DefinitionEditingTest {
protected:
    // Coupons 0, 1 and 2 of definition 0, two traces each, logged in that order.
    void LogThreeCoupons()
    {
        CTraceDef* p = AddDefinition(L"Line");
        for (int coupon = 0; coupon < 3; coupon++)
            for (int k = 0; k < 2; k++)
                AddLogged(coupon, p->m_criteria, NarrowMatch);
        view->FillCouponList();
        before = Logged();
    }
    int CouponRow(int coupon)
    {
        for (int row = 0; row < view->m_listCoupons.GetItemCount(); row++) {
            ZTrace* t = (ZTrace*)view->m_listCoupons.GetItemData(row);
            if (doc->IsLoggedTrace(t) && t->m_nCouponID == coupon)
                return row;
        }
        return -1;
    }
    std::vector<int> CouponIDs()
    {
        std::vector<int> v;
        for (ZTrace* t : Logged())
            v.push_back(t->m_nCouponID);
        return v;
    }
    std::vector<ZTrace*> before;
};

TEST_F(CouponEditingTest, DeletedCouponsComeBackInTheirOldPlaces)
{
    LogThreeCoupons();
    Select(view->m_listCoupons, {CouponRow(1)});
    Command(ID_DEF_DELETE, IDR_COUPONLIST_MENU);
    EXPECT_EQ(CouponIDs(), (std::vector<int>{0, 0, 2, 2}));
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 4);

    // Rows of two coupons at once: one deletion, one undo.
    Select(view->m_listCoupons, {CouponRow(0), CouponRow(2)});
    Command(ID_DEF_DELETE, IDR_COUPONLIST_MENU);
    EXPECT_TRUE(Logged().empty());

    Command(ID_UNDO_DELETE);
    EXPECT_EQ(CouponIDs(), (std::vector<int>{0, 0, 2, 2}));
    Command(ID_UNDO_DELETE);
    EXPECT_EQ(Logged(), before);   // the very traces, in their old order
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 6);
}

TEST_F(CouponEditingTest, TheCouponMenuAsksForLogDataAndTheDeleteKeyForDelete)
{
    LogThreeCoupons();
    Select(view->m_listDefs, {});
    Select(view->m_listCoupons, {CouponRow(2)});
    theApp.UserPermissions = -1 & ~PERM_LOG_DATA;
    Command(ID_DEF_DELETE, IDR_COUPONLIST_MENU);
    EXPECT_EQ(Logged().size(), 6u);
    // The menu bar's Delete, like the Delete key, takes the coupon when no definition is
    // selected, with the permission to delete.
    Command(ID_DEF_DELETE);
    EXPECT_EQ(CouponIDs(), (std::vector<int>{0, 0, 1, 1}));
    theApp.UserPermissions = -1 & ~PERM_DELETE_TEST_DEFS;
    Select(view->m_listCoupons, {CouponRow(1)});
    Command(ID_DEF_DELETE);
    EXPECT_EQ(Logged().size(), 4u);
}

TEST_F(CouponEditingTest, ACurrentCouponRowGoesAloneAndNoLoggedCouponWithIt)
{
    LogThreeCoupons();
    // The definition's accepted trace carries coupon number 0, the number of the first
    // logged coupon.
    CTraceDef* p = Definition(0);
    p->m_bMeasured = 1;
    Select(view->m_listDefs, {0});
    view->m_trace = p->m_trace;
    view->SendMessage(WM_ACCEPT_TRACE);
    ASSERT_EQ(p->m_nCouponRow, 0);
    ASSERT_EQ(p->m_couponTrace.m_nCouponID, 0);
    ASSERT_EQ(view->m_listCoupons.GetItemCount(), 7);

    Select(view->m_listCoupons, {p->m_nCouponRow});
    Command(ID_DEF_DELETE, IDR_COUPONLIST_MENU);
    EXPECT_EQ(Logged(), before);
    EXPECT_EQ(p->m_nCouponRow, -1);
    EXPECT_EQ(view->m_listCoupons.GetItemCount(), 6);
}

// ---- commands that mark the document changed ---------------------------------------------

TEST_F(CouponEditingTest, EveryEditingCommandThatChangesTheDocumentMarksItModified)
{
    LogThreeCoupons();
    view->m_dCursor1 = 4.0;
    view->m_dCursor2 = 7.0;
    frame->m_bShowCursors = 0;   // the cursors stay where the test put them
    struct Step {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"save as new test", [&] {
             D d;
             d.Then(EditorSaves(L"Copy"));
             Command(ID_SAVE_AS_NEW_TEST, IDR_CHART_MENU);
         }},
        {"modify current test", [&] {
             Select(view->m_listDefs, {0});
             Command(ID_MODIFY_CURRENT_TEST, IDR_CHART_MENU);
         }},
        {"snap to cursors", [&] {
             Select(view->m_listDefs, {0});
             Command(ID_SNAP_TO_CURSORS, IDR_CHART_MENU);
         }},
        {"snap to percent of cursors", [&] {
             Select(view->m_listDefs, {0});
             D d;
             d.Then([](HWND h) { D::Click(h, IDOK); });
             Command(ID_SNAP_TO_PERCENT, IDR_CHART_MENU);
         }},
        {"edit coupon", [&] {
             Select(view->m_listCoupons, {CouponRow(1)});
             D d;
             d.Then([](HWND h) {
                 D::SetText(h, 6093, L"Kim");
                 D::Click(h, IDOK);
             });
             Command(ID_EDIT_COUPON, IDR_COUPONLIST_MENU);
         }},
        {"virtual retest", [&] {
             Select(view->m_listDefs, {0});
             D d;
             d.boxAnswer = IDYES;
             Command(ID_VIRTUAL_RETEST, IDR_DEFLIST_MENU);
         }},
        {"undo", [&] {
             Select(view->m_listCoupons, {CouponRow(2)});
             Command(ID_DEF_DELETE, IDR_COUPONLIST_MENU);
             doc->SetModifiedFlag(FALSE);
             Command(ID_UNDO_DELETE);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        doc->SetModifiedFlag(FALSE);
        s.run();
        EXPECT_TRUE(doc->IsModified());
    }
}

// ---- the chart's region into the definition ------------------------------------------------

TEST_F(DefinitionEditingTest, SnapsSetTheRegionFromTheCursorsAndJudgeTheScreenAgain)
{
    struct Case {
        const char* what;
        double cursor1, cursor2;
        UINT command;
        const wchar_t *low, *high;   // typed into the percent dialog (null: as offered)
        double start, end;
        BYTE pass;
    } cases[] = {
        {"to cursors, matched part", 4.9, 4.3, ID_SNAP_TO_CURSORS, nullptr, nullptr, 4.3, 4.9, 1},
        {"to cursors, past the match", 4.3, 5.3, ID_SNAP_TO_CURSORS, nullptr, nullptr, 4.3, 5.3, 0},
        {"to 50 and 70 % as offered", 7.0, 4.0, ID_SNAP_TO_PERCENT, nullptr, nullptr, 5.5, 6.1, 0},
        {"to % given high first", 4.0, 5.0, ID_SNAP_TO_PERCENT, L"80", L"40", 4.4, 4.8, 1},
    };
    CTraceDef* p = AddDefinition(L"Line");
    frame->m_bShowCursors = 0;   // the cursors stay where the test puts them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowNarrowMatch(p);
        ASSERT_EQ(view->m_trace.m_bPass, 0);   // the 4 to 7 in region holds 60 Ohms
        view->m_dCursor1 = c.cursor1;
        view->m_dCursor2 = c.cursor2;
        Select(view->m_listDefs, {0});
        D d;
        std::wstring offered;
        d.Then([&](HWND h) {
            offered = D::Text(h, 6079) + L" " + D::Text(h, 6082);
            if (c.low != nullptr) {
                D::SetText(h, 6079, c.low);
                D::SetText(h, 6082, c.high);
            }
            D::Click(h, IDOK);
        });
        Command(c.command, IDR_CHART_MENU);
        if (c.command == ID_SNAP_TO_PERCENT) {
            EXPECT_EQ(offered, L"50 70");
        }
        EXPECT_NEAR(p->m_criteria.m_dStart, c.start, 1e-12);
        EXPECT_NEAR(p->m_criteria.m_dEnd, c.end, 1e-12);
        EXPECT_EQ(p->m_criteria.m_bRegionPercent, 0);
        EXPECT_DOUBLE_EQ(view->m_trace.m_criteria.m_dStart, p->m_criteria.m_dStart);
        EXPECT_EQ(view->m_trace.m_bPass, c.pass);   // the verdict shown is that of the new region
        p->m_criteria.m_dStart = 4.0;
        p->m_criteria.m_dEnd = 7.0;
    }
}

// Snap keeps the region inside the selected definition's own window, as the Test Editor
// does: a cursor in the half inch measured before the window, or beyond the window of a
// narrower definition than the trace on screen, stops at the window's edge; cursors that
// enclose none of the window change nothing and say so.
TEST_F(DefinitionEditingTest, SnapKeepsTheRegionInsideTheDefinitionsWindow)
{
    struct Case {
        const char* what;
        double from, to;             // the selected definition's window
        double cursor1, cursor2;
        double start, end;           // the region afterwards
        bool refused;
    } cases[] = {
        {"a cursor in the lead-in", 0.0, 10.0, -0.3, 4.9, 0.0, 4.9, false},
        {"a narrower window cuts the region", 5.0, 8.0, 4.3, 6.0, 5.0, 6.0, false},
        {"cursors before a narrower window", 5.0, 8.0, 4.3, 4.9, 4.0, 7.0, true},
        {"cursors on the lead-in only", 0.0, 10.0, -0.4, -0.1, 4.0, 7.0, true},
    };
    CTraceDef* shown = AddDefinition(L"Shown");   // its trace, 0 to 10 in, on screen
    CTraceDef* p = AddDefinition(L"Line");
    frame->m_bShowCursors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->m_criteria.m_dFrom = c.from;
        p->m_criteria.m_dTo = c.to;
        p->m_criteria.m_dStart = 4.0;
        p->m_criteria.m_dEnd = 7.0;
        Select(view->m_listDefs, {1});
        ShowNarrowMatch(shown);
        view->m_dCursor1 = c.cursor1;
        view->m_dCursor2 = c.cursor2;
        D d;
        Command(ID_SNAP_TO_CURSORS, IDR_CHART_MENU);
        EXPECT_EQ(d.boxes.size(), c.refused ? 1u : 0u);
        EXPECT_DOUBLE_EQ(p->m_criteria.m_dStart, c.start);
        EXPECT_DOUBLE_EQ(p->m_criteria.m_dEnd, c.end);
        EXPECT_EQ(p->m_criteria.m_strName, CString(L"Line"));
    }
}

TEST_F(DefinitionEditingTest, ModifyTakesTheRegionShownAndKeepsTheDefinitionsOwnID)
{
    CTraceDef* a = AddDefinition(L"A");
    CTraceDef* b = AddDefinition(L"B");
    a->m_criteria.m_dTarget = 60.0;   // A: 60 Ohm +-10 %; B keeps 50 Ohm
    a->m_criteria.m_dMin = 54.0;
    a->m_criteria.m_dMax = 66.0;
    b->m_criteria.m_nChannel = 1;
    b->m_criteria.m_dOhmsPerDiv = 2.5;
    const CCriteria before = a->m_criteria;
    // The chart shows a trace of definition B with its region dragged to 4.3 .. 4.9 in.
    ShowNarrowMatch(b);
    ASSERT_EQ(view->m_trace.m_bPass, 0);
    view->m_trace.m_criteria.m_dStart = 4.3;
    view->m_trace.m_criteria.m_dEnd = 4.9;

    Select(view->m_listDefs, {0});
    Command(ID_MODIFY_CURRENT_TEST, IDR_CHART_MENU);
    EXPECT_DOUBLE_EQ(a->m_criteria.m_dStart, 4.3);
    EXPECT_DOUBLE_EQ(a->m_criteria.m_dEnd, 4.9);
    EXPECT_EQ(a->m_criteria.m_dOhmsPerDiv, 2.5);   // the scale shown
    // A stays A: B's trace lends its region and scale, nothing of its identity or limits.
    EXPECT_EQ(a->m_criteria.m_nID, 0);
    EXPECT_EQ(a->m_criteria.m_strName, CString(L"A"));
    EXPECT_EQ(a->m_criteria.m_nChannel, before.m_nChannel);
    EXPECT_EQ(a->m_criteria.m_dTarget, before.m_dTarget);
    EXPECT_EQ(a->m_criteria.m_dMin, before.m_dMin);
    EXPECT_EQ(a->m_criteria.m_dMax, before.m_dMax);
    EXPECT_EQ(view->m_listDefs.GetItemText(0, 0), CString(L"A"));
    EXPECT_EQ(view->m_trace.m_bPass, 1);   // the verdict shown is that of the new region
}

TEST_F(DefinitionEditingTest, SaveAsNewTestAppendsTheShownRegionAsANewSelectedDefinition)
{
    AddDefinitions({L"A", L"B"});
    view->m_trace.m_criteria = Definition(0)->m_criteria;
    view->m_trace.m_criteria.m_dStart = 4.5;
    view->m_trace.m_criteria.m_dEnd = 5.5;
    Select(view->m_listDefs, {0});
    D d;
    std::wstring start;
    d.Then([&](HWND h) {
        start = D::Text(h, 1023);
        EditorSaves(L"A narrow")(h);
    });
    Command(ID_SAVE_AS_NEW_TEST, IDR_CHART_MENU);
    EXPECT_EQ(start, L"4.50");
    EXPECT_EQ(Names(), (NameList{L"A", L"B", L"A narrow"}));
    CTraceDef* p = Definition(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_criteria.m_nID, 2);
    EXPECT_DOUBLE_EQ(p->m_criteria.m_dStart, 4.5);
    EXPECT_EQ(view->m_listDefs.GetCurSel(), 2);
    EXPECT_EQ(view->m_listDefs.GetNextItem(2, LVNI_SELECTED), -1);
}

// ---- virtual retest ------------------------------------------------------------------------

TEST_F(DefinitionEditingTest, VirtualRetestRejudgesOnlyThatDefinitionsTracesWhereTheyWereMeasured)
{
    // Definitions at the editor's default velocity, which a trip through the editor keeps.
    CTraceDef* a = AddDefinition(L"A");
    CTraceDef* b = AddDefinition(L"B");
    for (CTraceDef* p : {a, b}) {
        p->m_criteria.m_dSamplesPerInch = 1.0 / (0.66 * 0.021);
        p->m_trace.m_criteria = p->m_criteria;
    }
    AddLogged(0, a->m_criteria, NarrowMatch);
    AddLogged(0, b->m_criteria, NarrowMatch);
    AddLogged(1, a->m_criteria, NarrowMatch);
    // Saved and opened again: the traces come back from the file, as they do in practice.
    const CString path = tmp.Path(L"retest.tds");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    tmpl->CloseAllDocuments(FALSE);
    ASSERT_TRUE(Open(path));
    std::vector<ZTrace*> traces = Logged();
    ASSERT_EQ(traces.size(), 3u);
    for (ZTrace* t : traces)
        ASSERT_EQ(t->m_bPass, 0);   // 4 to 7 in holds 60 Ohms
    const double x0 = traces[0]->m_pPoints[0].x;
    const std::vector<BYTE> bBefore = Archived([&](CArchive& ar) { traces[1]->Serialize(ar); });

    // Definition A's region is narrowed in the editor to where the line is matched.
    Select(view->m_listDefs, {0});
    D edit;
    edit.Then([](HWND h) {
        D::SetText(h, 1023, L"4.30");
        D::SetText(h, 1024, L"4.90");
        D::Click(h, IDOK);
    });
    Command(ID_DEF_EDIT, IDR_DEFLIST_MENU);
    ASSERT_DOUBLE_EQ(Definition(0)->m_criteria.m_dStart, 4.3);

    // Without Yes nothing happens.
    Select(view->m_listDefs, {0});
    {
        D no;
        no.boxAnswer = IDNO;
        Command(ID_VIRTUAL_RETEST, IDR_DEFLIST_MENU);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].caption, L"Virtual Retest");
        EXPECT_EQ(no.boxes[0].text, L"This will re-evaluate all traces taken with the current criteria.\nDo you wish to continue?");
    }
    EXPECT_EQ(traces[0]->m_bPass, 0);

    Select(view->m_listDefs, {0});
    D yes;
    yes.boxAnswer = IDYES;
    Command(ID_VIRTUAL_RETEST, IDR_DEFLIST_MENU);
    EXPECT_EQ(traces[0]->m_bPass, 1);
    EXPECT_EQ(traces[2]->m_bPass, 1);
    EXPECT_DOUBLE_EQ(traces[0]->m_criteria.m_dStart, 4.3);
    EXPECT_DOUBLE_EQ(traces[0]->m_pPoints[0].x, x0);   // still half an inch before the window
    EXPECT_DOUBLE_EQ(traces[0]->m_dAverage, 50.0);
    // Definition B's trace is untouched; coupon 1 now passes, coupon 0 not (B fails).
    EXPECT_EQ(Archived([&](CArchive& ar) { traces[1]->Serialize(ar); }), bBefore);
    EXPECT_EQ(traces[0]->m_bCouponPass, 0);
    EXPECT_EQ(traces[2]->m_bCouponPass, 1);
}

TEST_F(DefinitionEditingTest, TheVirtualRetestItemFollowsThePermissionTheRetestNeeds)
{
    CTraceDef* a = AddDefinition(L"A");
    AddLogged(0, a->m_criteria, NarrowMatch);
    Select(view->m_listDefs, {0});
    theApp.UserPermissions = PERM_LOG_DATA;   // may log, may not create definitions
    EXPECT_FALSE(MenuItemEnabled(ID_VIRTUAL_RETEST));
    theApp.UserPermissions = PERM_CREATE_TEST_DEFS;
    EXPECT_TRUE(MenuItemEnabled(ID_VIRTUAL_RETEST));
    Select(view->m_listDefs, {});
    EXPECT_FALSE(MenuItemEnabled(ID_VIRTUAL_RETEST));
}

// ---- coupon correction ---------------------------------------------------------------------

TEST_F(CouponEditingTest, EditCouponRenamesEveryTraceOfThatCouponOnly)
{
    LogThreeCoupons();
    std::vector<ZTrace*> coupon1;
    for (ZTrace* t : Logged())
        if (t->m_nCouponID == 1)
            coupon1.push_back(t);
    coupon1[0]->m_bPass = 1;
    coupon1[0]->m_dAverage = 50.0;
    coupon1[1]->m_dAverage = 0.0;   // untested
    coupon1[0]->m_strDate = L"Mon 1 Jan";
    Select(view->m_listCoupons, {CouponRow(1)});
    std::vector<std::wstring> lines;
    std::wstring date;
    D d;
    d.Then([&](HWND h) {
        for (int id : {1059, 1060, 1061})
            lines.push_back(D::Text(h, id));
        date = D::Text(h, 6082);
        D::SetText(h, 6079, L"SN-77");
        D::SetText(h, 6093, L"Kim");
        D::Click(h, IDOK);
    });
    Command(ID_EDIT_COUPON, IDR_COUPONLIST_MENU);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"1 traces PASSED", L"0 traces FAILED", L"1 traces UNTESTED"}));
    for (ZTrace* t : Logged()) {
        EXPECT_EQ(t->m_strSerial == L"SN-77", t->m_nCouponID == 1);
        EXPECT_EQ(t->m_strOperator == L"Kim", t->m_nCouponID == 1);
    }
    EXPECT_EQ(date, L"Mon 1 Jan");
    EXPECT_EQ(coupon1[0]->m_strDate, L"Mon 1 Jan");   // the date stays
}

}  // namespace

namespace {

// ---- the default definition ----------------------------------------------------------------

TEST_F(DefinitionEditingTest, TheDefaultTestDefinitionIsEditedInTheTestEditorAndKeptInTheSettings)
{
    theApp.UserPermissions = -1 & ~PERM_MODIFY_PREFERENCES;
    EXPECT_FALSE(MenuItemEnabled(ID_DEFAULT_TEST_DEF));
    {
        D none;   // a dialog opening here would be recorded as unexpected
        frame->SendMessage(WM_COMMAND, ID_DEFAULT_TEST_DEF);
        EXPECT_TRUE(none.unexpected.empty());
    }
    theApp.UserPermissions = -1;
    EXPECT_TRUE(MenuItemEnabled(ID_DEFAULT_TEST_DEF));
    {
        D cancel;
        cancel.Then([](HWND h) {
            D::SetText(h, 6086, L"99");
            D::Click(h, IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, ID_DEFAULT_TEST_DEF);
        EXPECT_DOUBLE_EQ(frame->m_defaultCriteria.m_dTarget, 50.0);
    }
    D d;
    d.Then([](HWND h) {
        D::SetText(h, 6079, L"Microstrip");
        D::SetText(h, 6086, L"65");
        D::SelectComboItem(h, 6060, L"Millimeters");
        D::Click(h, IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_DEFAULT_TEST_DEF);
    EXPECT_EQ(frame->m_defaultCriteria.m_strName, L"Microstrip");
    EXPECT_DOUBLE_EQ(frame->m_defaultCriteria.m_dTarget, 65.0);
    EXPECT_EQ(frame->m_defaultCriteria.m_nUnits, UNITS_MILLIMETERS);
    CSettings saved;
    ASSERT_EQ(saved.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_DOUBLE_EQ(saved.m_defaultCriteria.m_dTarget, 65.0);

    // New definitions start from it.
    D insert;
    std::wstring name, units;
    insert.Then([&](HWND h) {
        name = D::Text(h, 6079);
        units = D::ComboSelection(h, 6060);
        D::Click(h, IDOK);
    });
    Command(ID_DEF_INSERT);
    EXPECT_EQ(name, L"Microstrip");
    EXPECT_EQ(units, L"Millimeters");
    EXPECT_EQ(Names(), (NameList{L"Microstrip"}));
}

}  // namespace
