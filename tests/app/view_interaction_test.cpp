// The main view's answers to the mouse and the keys: the chart's hit test and drags, the
// lists' clicks, the context menus with their enabling rules, and the keyboard shortcuts
// under several permission masks.
#include "workstation_fixture.h"
#include "app/user.h"
#include "resource.h"
#include <cmath>

namespace {

// All bits set in a two's-complement int, so every permission flag is on; kAll & ~PERM_X clears
// just that one, as the permission tables below do.
const int kAll = -1;

// Each test opens a document through the fixture, then drives the view with mouse, keys and menus.
// Two helpers read state back: HitAt gives the hit mode and cursor after a move, and
// Record/StopRecording collect the WM_COMMAND ids sent to the view through a thread hook.
class ViewInteraction : public WorkstationTest {
protected:
    // Defines coupon 0 at 50 Ohm and opens two definitions on it. From the other tests, the fields
    // run name, channel, target and units, with the fifth taking passOnAverage. The first row is
    // then clicked and the chart painted, so every test starts from that definition on a drawn
    // chart.
    void OpenOne(int passOnAverage = 0)
    {
        Coupon(0, 50.0);
        Open({{L"Line", 0, 50.0, 0, passOnAverage}, {L"Second", 0, 50.0, 0, passOnAverage}});
        ClickRow(View()->m_listDefs, 0);
        Paint();
    }
    CPeltaView& V() { return *View(); }
    // Criteria of the trace on screen, which are kept apart from the definition's own: drags and
    // the Y-scale menu change these, and the tests check that the definition's criteria stay as
    // they were.
    const CCriteria& Shown() { return V().m_trace.m_criteria; }
    // The hit mode and the mouse cursor after the mouse came to a chart pixel.
    std::pair<int, HCURSOR> HitAt(CPoint pt)
    {
        // Set to -1 first because no case expects -1. A move that never reaches the hit test then
        // fails the check instead of passing on the previous case's mode.
        V().m_nHitMode = -1;
        MoveOnChart(pt);
        // ::GetCursor returns the cursor that the move's handling set just now.
        return {V().m_nHitMode, ::GetCursor()};
    }
    // Filled by CommandHook only between Record and StopRecording.
    std::vector<UINT> commands;   // commands the view was sent, in order
    // The hook procedure is a plain static function with no object, so the view's window and the
    // vector go into statics first. WH_CALLWNDPROC on this thread sees messages sent with
    // SendMessage before the window procedure runs; posted commands are not seen.
    void Record()
    {
        // Cleared so each case compares only the commands its own key produced.
        commands.clear();
        s_view = V().GetSafeHwnd();
        s_commands = &commands;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CommandHook, nullptr, ::GetCurrentThreadId());
    }
    void StopRecording()
    {
        ::UnhookWindowsHookEx(m_hook);
        // After unhooking, clearing the pointer also makes any late hook call ignore messages, and
        // no pointer to this fixture's vector is left behind.
        s_commands = nullptr;
    }

private:
    static LRESULT CALLBACK CommandHook(int code, WPARAM w, LPARAM l)
    {
        // For WH_CALLWNDPROC the lParam is a CWPSTRUCT describing the sent message.
        const CWPSTRUCT* m = (const CWPSTRUCT*)l;
        // Only the view's own WM_COMMAND messages count; commands sent to the lists or the frame
        // are not recorded.
        if (code == HC_ACTION && s_commands && m->hwnd == s_view && m->message == WM_COMMAND)
            s_commands->push_back(LOWORD(m->wParam));
        // Always handed on, so recording never changes what the windows receive.
        return ::CallNextHookEx(nullptr, code, w, l);
    }
    HHOOK m_hook = nullptr;
    static inline HWND s_view = nullptr;
    // Inline statics (C++17) are shared by every fixture object; tests in this file record one at
    // a time.
    static inline std::vector<UINT>* s_commands = nullptr;
};

// With a null instance, LoadCursorW returns the shared system cursor for a standard id. The same
// handle comes back each time, so it can be compared with ::GetCursor's result.
HCURSOR Cursor(LPCWSTR id)
{
    return ::LoadCursorW(nullptr, id);
}

// ---- hit test ---------------------------------------------------------------------------

TEST_F(ViewInteraction, HitTestGivesTheHandleUnderTheMouse)
{
    OpenOne();
    // Cursors at 4 and 7 inches lie on the region's edges (4 to 7 in): shown, they are the
    // handles there; hidden, the edges are.
    const double f = 1.0, above = 60.0, below = 40.0, inside = 50.0;
    // dx and dy are pixel offsets from the point for x inches and ohms. mode is the expected hit
    // mode, and a null cursor means the cursor is not checked.
    struct Case {
        const char* where;
        bool cursorsShown;
        double x, ohms;
        int dx, dy;
        int mode;
        LPCWSTR cursor;
    } cases[] = {
        {"left of the window: the Y strip", true, -0.5, inside, -4, 0, 12, nullptr},
        {"cursor 1", true, 4.0, inside, 0, 0, 1, IDC_SIZEWE},
        {"two pixels off cursor 1", true, 4.0, inside, 2, 0, 1, IDC_SIZEWE},
        {"cursor 2", true, 7.0, above, -2, 0, 2, IDC_SIZEWE},
        {"start edge, fail area above", false, 4.0, above, 0, 0, 3, IDC_SIZEWE},
        {"start edge on the upper limit", false, 4.0, 55.0, 1, 2, 3, IDC_SIZEWE},
        {"start edge inside the band", false, 4.0, inside, 0, 0, 0, IDC_ARROW},
        {"end edge, fail area below", false, 7.0, below, 0, 0, 4, IDC_SIZEWE},
        {"region above the upper limit", false, 5.5, above, 0, 0, 11, IDC_SIZEALL},
        {"region below the lower limit", true, 5.5, below, 0, 0, 11, IDC_SIZEALL},
        {"region on the lower limit line", true, 5.5, 45.0, 0, 1, 0, IDC_ARROW},
        {"inside the band", true, 5.5, inside, 0, 0, 0, IDC_ARROW},
        {"three pixels off an edge, outside the region", false, 7.0, above, 3, 0, 0, IDC_ARROW},
        {"right of the region", true, 9.0, above, 0, 0, 0, IDC_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // ID_SHOW_CURSORS toggles the setting, so it is sent only when the case needs the other
        // state. The repaint lets the hit test see the handles as now drawn.
        if ((frame->m_bShowCursors != 0) != c.cursorsShown) {
            Menu(ID_SHOW_CURSORS);
            Paint();
        }
        // The pixel offsets test the grab tolerance: 2 px right of cursor 1 still gives mode 1,
        // while 3 px right of the end edge outside the region gives 0.
        CPoint pt = At(f * c.x, c.ohms) + CPoint(c.dx, c.dy);
        auto hit = HitAt(pt);
        EXPECT_EQ(hit.first, c.mode);
        if (c.cursor) {
            EXPECT_EQ(hit.second, Cursor(c.cursor));
        }
    }
}

TEST_F(ViewInteraction, HitTestWithPassOnAverageTakesTheOutlinedBand)
{
    // With passOnAverage set, and the cursors shown as after opening, the modes turn around.
    // Inside the band at 4 in the start edge (3) is expected, not cursor 1, and above the band
    // there is no handle.
    OpenOne(1);
    struct Case {
        const char* where;
        double x, ohms;
        int mode;
    } cases[] = {
        {"left of the window", -0.6, 50.0, 12},
        {"start edge inside the band", 4.0, 50.0, 3},
        {"end edge inside the band", 7.0, 52.0, 4},
        {"inside the band", 5.5, 50.0, 11},
        {"start edge above the band", 4.0, 60.0, 0},
        {"region below the band", 5.5, 40.0, 0},
        {"cursor 2 above the band: no handle", 7.0, 58.0, 0},
        {"outside the region", 8.5, 50.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Unlike the first test, these points have no pixel offset and the cursor is not checked.
        EXPECT_EQ(HitAt(At(c.x, c.ohms)).first, c.mode);
    }
}

// ---- clicks on the chart ------------------------------------------------------------------

TEST_F(ViewInteraction, LeftClickOnThePlainChartMeasuresRightClickAccepts)
{
    OpenOne();
    // Each row says, for one permission mask, whether a left click measures and whether a right
    // click then accepts.
    struct Case {
        int permissions;
        bool measured;
        bool accepted;
    } cases[] = {
        {PERM_PERFORM_TESTS, true, false},
        {PERM_PERFORM_TESTS | PERM_LOG_DATA, true, true},
        {PERM_LOG_DATA, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permissions);
        CTraceDef* d = Doc()->m_pDefinitions;
        // Reset so each case's measurement is judged on its own, not left over from the case
        // before.
        d->m_bMeasured = 0;
        theApp.UserPermissions = c.permissions;
        // Shot and row counts are read before the clicks; the checks compare growth, not absolute
        // values.
        const int shots = Instrument().shots;
        const int rows = V().m_listCoupons.GetItemCount();
        ClickChart(At(5.5, 50.0));
        EXPECT_EQ(Instrument().shots > shots, c.measured);
        EXPECT_EQ(d->m_bMeasured != 0, c.measured);
        RightClickChart(At(5.5, 50.0));
        // Acceptance counts only if the definition got a coupon row and the coupon list grew; with
        // PERM_PERFORM_TESTS alone the measurement happens but nothing is accepted.
        EXPECT_EQ(d->m_nCouponRow >= 0 && V().m_listCoupons.GetItemCount() > rows, c.accepted);
    }
    // No permission case may answer with a message box; a refused click is silent.
    EXPECT_TRUE(dialogs.boxes.empty());
}

// ---- drags --------------------------------------------------------------------------------

TEST_F(ViewInteraction, DragsMoveCursorsAndTheRegionOfTheTraceOnScreenOnly)
{
    OpenOne();
    Menu(ID_SHOW_CURSORS);   // hidden: the region's edges are the handles at 4 and 7 in
    Paint();
    // Tolerances below are two pixels, converted to inches through the plot's width.
    const double px = 11.0 / View()->m_chart.GetPlotRect().Width();   // inches per pixel
    struct Case {
        const char* what;
        bool cursors;
        double fromX, fromOhms, toX;
        double start, end;   // region of the trace on screen afterwards
        // -1 in start, end or cursor1 means that value is not checked.
        double cursor1;      // -1: not looked at
    } cases[] = {
        {"the whole region", false, 5.5, 60.0, 6.5, 5.0, 8.0, -1},
        {"start edge right", false, 5.0, 60.0, 6.0, 6.0, 8.0, -1},
        {"end edge left past the start carries the start", false, 8.0, 40.0, 2.0, 2.0, 2.0, -1},
        {"start edge right past the end carries the end", false, 2.0, 60.0, 9.0, 9.0, 9.0, -1},
        {"cursor 1 to 2.5 in", true, 4.0, 50.0, 2.5, -1, -1, 2.5},
    };
    // Cases build on each other. The region 4 to 7 dragged by 1 in becomes 5 to 8. Its start at 5
    // dragged to 6 gives 6 to 8. The end at 8 dragged to 2 carries the start along: 2 to 2. The
    // start at 2 dragged to 9 gives 9 to 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((frame->m_bShowCursors != 0) != c.cursors) {
            Menu(ID_SHOW_CURSORS);
            Paint();
        }
        DragChart(At(c.fromX, c.fromOhms), At(c.toX, c.fromOhms));
        EXPECT_FALSE(V().m_bDragging);
        // The drag must release the mouse capture; a window keeping it would go on receiving the
        // next case's mouse input.
        EXPECT_EQ(::GetCapture(), nullptr);
        if (c.start >= 0) {
            EXPECT_NEAR(Shown().m_dStart, c.start, 2 * px);
            EXPECT_NEAR(Shown().m_dEnd, c.end, 2 * px);
            // Whatever crossing the drag made, start never ends up beyond end.
            EXPECT_LE(Shown().m_dStart, Shown().m_dEnd);
        }
        if (c.cursor1 >= 0) {
            EXPECT_NEAR(V().m_dCursor1, c.cursor1, 2 * px);
            CString dist;
            // %5.2lf pads to width five. For example, cursor 1 at 2.5 and cursor 2 at 7.0 give
            // "Dist:  4.50 in".
            dist.Format(L"Dist: %5.2lf in", std::fabs(V().m_dCursor2 - V().m_dCursor1));
            EXPECT_EQ(V().m_chart.m_strFooterRight, dist);
        }
    }
    // The definition keeps its region, and a drag never makes it measured.
    CTraceDef* d = Doc()->m_pDefinitions;
    // Exact equality: the drags change only the on-screen criteria, so the definition's 4 and 7
    // are untouched and the document is not modified.
    EXPECT_EQ(d->m_criteria.m_dStart, 4.0);
    EXPECT_EQ(d->m_criteria.m_dEnd, 7.0);
    EXPECT_FALSE(d->m_bMeasured);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ViewInteraction, DraggingTheRegionReJudgesTheMeasuredTraceWhichAcceptTakes)
{
    Coupon(0, 50.0);
    SimCoupon c;   // 50 Ohm, then 62 Ohm from about 8 inches on: a fail there
    c.sections = {{600.0, 50.0}, {2000.0, 62.0}};
    Instrument().SetCoupon(0, c);
    Open({{L"Line", 0, 50.0}});
    // Puts the x origin at the end of the probe, as the view-menu test shows through
    // frame->m_nXOrigin. The cursor toggle then hides the cursors, so the region itself is
    // draggable.
    Menu(ID_XORIGIN_PROBE);
    Menu(ID_SHOW_CURSORS);
    ClickRow(View()->m_listDefs, 0);
    Paint();
    // Measured with the region at 4 to 7 in, over the 50 Ohm stretch, so it passes.
    ClickChart(At(5.5, 50.0));
    ASSERT_TRUE(V().m_trace.m_bPass);
    // 70 Ohm is above the band, where a press grabs the whole region (mode 11). Moving it 3 in
    // shifts it from 4..7 to 7..10, over the 62 Ohm stretch.
    DragChart(At(5.5, 70.0), At(8.5, 70.0));   // the region over the 62 Ohm stretch
    EXPECT_FALSE(V().m_trace.m_bPass);
    // 55 is the upper limit; the average over the moved region comes out above it.
    EXPECT_GT(V().m_trace.m_dAverage, 55.0);
    // At 1 in the click misses the region's handles, so it is a plain-chart right click, which
    // accepts.
    RightClickChart(At(1.0, 50.0));            // accept what the screen shows
    CTraceDef* d = Doc()->m_pDefinitions;
    EXPECT_FALSE(d->m_couponTrace.m_bPass);
    // The accepted trace carries the dragged start of about 7 in, not the definition's 4.
    EXPECT_NEAR(d->m_couponTrace.m_criteria.m_dStart, 7.0, 0.1);
}

TEST_F(ViewInteraction, ALostMouseEndsTheDragAndMeasuringWorksAgain)
{
    OpenOne();
    Menu(ID_SHOW_CURSORS);
    Paint();
    // The move first sets the hit mode, as HitAt shows; at 4 in above the band with hidden cursors
    // that is the start edge, so the press starts a drag.
    MoveOnChart(At(4.0, 60.0));
    V().m_chart.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(At(4.0, 60.0).x, At(4.0, 60.0).y));
    ASSERT_TRUE(V().m_bDragging);
    ::ReleaseCapture();   // as when another window takes the mouse
    Pump();
    EXPECT_FALSE(V().m_bDragging);
    // Measuring works again after the lost drag, tried by sending the message straight to the view
    // rather than clicking.
    V().SendMessage(WM_PERFORM_TEST);
    EXPECT_TRUE(Doc()->m_pDefinitions->m_bMeasured);
}

// ---- the lists ----------------------------------------------------------------------------

TEST_F(ViewInteraction, SelectingADefinitionShowsItsOwnWindowRegionAndName)
{
    Coupon(0, 50.0);
    Open({{L"Inches", 0, 50.0}, {L"Millimetres", 0, 40.0, 2}});
    ClickRow(View()->m_listDefs, 1);
    EXPECT_EQ(Shown().m_strName, CString(L"Millimetres"));
    EXPECT_EQ(Shown().m_nUnits, 2);
    EXPECT_EQ(Shown().m_dTarget, 40.0);
    CXGraphAxis* x = V().m_chart.GetXAxis(0);
    EXPECT_EQ(x->GetTitle(), CString(L"Millimeters"));
    // The axis is in millimetres for units 2: -12.7 and 266.7 are -0.5 and 10.5 inches times 25.4.
    EXPECT_NEAR(x->m_fMin, -12.7, 1e-9);
    EXPECT_NEAR(x->m_fMax, 266.7, 1e-9);
    // Never measured, so the verdict label reads "Untested". The axis title spelling comes from
    // the units, not from the definition's name.
    EXPECT_EQ(V().m_pLabelVerdict->GetText(), CString(L"Untested"));
    EXPECT_NE(V().m_pLabelDuration->GetText().Find(L"Test: Millimetres"), -1);
}

// Snap and Edit act on the selected definition while the chart shows a logged trace of
// another one (the definition selected first, then the logged row clicked): the definition
// keeps its identity, Snap takes only the cursors' window, and afterwards the chart shows the
// edited definition, never the logged trace under the definition's name and criteria.
TEST_F(ViewInteraction, SnapAndEditChangeOnlyTheSelectedDefinitionWhileAnotherOnesLoggedTraceIsShown)
{
    Coupon(0, 50.0);
    Coupon(1, 61.0);   // D2's line: a fail against its 45 to 55 Ohms
    // Each case opens its own file, so it starts from freshly opened D1 and D2 with nothing left
    // by the other case.
    const struct {
        const char* what;
        LPCWSTR file;
        std::function<void()> act;
        double start, end, target;   // D1's afterwards
    } cases[] = {
        {"Snap Test to Cursors from the chart's menu", L"snap.tds",
         [this] {
             // The choice is queued first; the right click opens the menu, which takes the queued
             // command.
             menus.Choose(ID_SNAP_TO_CURSORS);
             RightClickChart(At(7.0, 50.0));   // on cursor 2: the chart's menu
             ASSERT_EQ(menus.shown, 1);
         },
         5.0, 7.0, 50.0},
        {"F4, target 60", L"edit.tds",
         [this] {
             // The scripted handler fills the edit dialog when it opens: target 60, then OK. The
             // window stays 4 to 7.
             dialogs.Then([](HWND h) {
                 DialogDriver::SetText(h, IDC_CRIT_TARGET, L"60");
                 DialogDriver::Click(h, IDOK);
             });
             Key(VK_F4);
         },
         4.0, 7.0, 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open({{L"D1", 0, 50.0}, {L"D2", 1, 50.0}}, c.file);
        CTraceDef* d1 = Doc()->m_pDefinitions;
        CTraceDef* d2 = d1->m_pNext;
        // Both definitions are measured and accepted, so logging the coupon produces one logged
        // trace for each.
        ASSERT_NO_FATAL_FAILURE(TestAndAccept({0, 1}));
        // Answers the logging confirmation with OK.
        dialogs.Then([](HWND h) { DialogDriver::Click(h, IDOK); });
        Menu(ID_LOG_COUPON_DATA);
        ASSERT_NE(Doc()->m_pTraces, nullptr) << "the coupon was logged";
        const ZTrace* logged2 = Doc()->m_pTraces->m_pNext;
        ASSERT_NE(logged2, nullptr);
        ASSERT_EQ(logged2->m_strName, CString(L"D2"));
        ASSERT_FALSE(logged2->m_bPass);
        // Kept so the logged trace can later be checked for exact equality, showing that the act
        // never re-judged it.
        const double logged2Average = logged2->m_dAverage;

        // D1 selected, cursor 1 moved to 5 in; then D2's logged row clicked.
        ClickRow(V().m_listDefs, 0);
        Paint();
        // With the cursors shown, 4 in inside the band is cursor 1, so this moves cursor 1 to 5
        // in. That is why Snap later gives a window of 5 to 7.
        DragChart(At(4.0, 50.0), At(5.0, 50.0));
        int row = 0;
        // The row is found by pointer, since a row's item data is its trace.
        while (row < V().m_listCoupons.GetItemCount() && (const ZTrace*)V().m_listCoupons.GetItemData(row) != logged2)
            row++;
        ClickRow(V().m_listCoupons, row);
        // The mixed state under test: D1 is still the selected definition, while the name label
        // shows the logged trace's D2.
        ASSERT_EQ(V().SelectedDefinition(), d1);
        ASSERT_EQ(V().m_pLabelName->GetText(), CString(L"D2"));

        // Cleared so the IsModified check later reflects only the act.
        Doc()->SetModifiedFlag(FALSE);
        c.act();
        // The streamed text is built only when the assertion fails, so boxes[0] is read only when
        // a box exists.
        ASSERT_TRUE(dialogs.boxes.empty()) << CString(dialogs.boxes[0].text.c_str()).ToAnsi();
        // D1 is still D1: its name, channel and ID, with only what was asked for changed.
        const CCriteria& k = d1->m_criteria;
        EXPECT_EQ(k.m_strName, CString(L"D1"));
        EXPECT_EQ(k.m_nChannel, 0);
        EXPECT_EQ(k.m_nID, 0);
        EXPECT_EQ(k.m_dTarget, c.target);
        EXPECT_NEAR(k.m_dStart, c.start, 0.05);
        EXPECT_NEAR(k.m_dEnd, c.end, 0.05);
        EXPECT_EQ(d2->m_criteria.m_strName, CString(L"D2"));
        EXPECT_EQ(V().m_listDefs.GetItemText(0, 0), CString(L"D1"));
        EXPECT_EQ(V().m_listDefs.GetItemText(1, 0), CString(L"D2"));
        // The logged trace is as it was logged.
        EXPECT_EQ(logged2->m_criteria.m_strName, CString(L"D2"));
        EXPECT_EQ(logged2->m_criteria.m_dTarget, 50.0);
        EXPECT_FALSE(logged2->m_bPass);
        EXPECT_EQ(logged2->m_dAverage, logged2Average);
        // The chart shows D1 as its row does (not measured since the logging): no verdict of
        // D2's trace judged by D1's criteria.
        EXPECT_EQ(Shown().m_strName, CString(L"D1"));
        EXPECT_EQ(Shown().m_dTarget, c.target);
        EXPECT_EQ(V().m_trace.m_dAverage, 0.0);
        EXPECT_EQ(V().m_pLabelVerdict->GetText(), CString(L"Untested"));
        EXPECT_NE(V().m_pLabelDuration->GetText().Find(L"Test: D1"), -1);
        EXPECT_EQ(V().m_listCoupons.GetCurSel(), -1);
        Shot(c.file == CString(L"snap.tds") ? L"view_after_snap_with_logged_trace_shown"
                                            : L"view_after_edit_with_logged_trace_shown");
        EXPECT_TRUE(Doc()->IsModified());
        // Cleared so closing the document at the next Open asks nothing.
        Doc()->SetModifiedFlag(FALSE);   // nothing to ask at the end
    }
}

// ---- keys ---------------------------------------------------------------------------------

TEST_F(ViewInteraction, KeysUnderPermissionMasks)
{
    OpenOne();
    // Local copies give the case table short names for the masks.
    const int all = kAll, none = 0;
    struct Case {
        const char* key;
        UINT vk;
        bool ctrl, shift;
        int permissions;
        bool definitionSelected;
        std::vector<UINT> commands;   // sent to the view
        // reachesList is Key's return value: true when the key came through to the list rather
        // than being consumed.
        bool reachesList;             // not consumed by the view or the frame's accelerators
    } cases[] = {
        {"Ctrl+C", 'C', true, false, none, true, {ID_DEF_COPY}, false},
        {"Ctrl+C, nothing selected", 'C', true, false, all, false, {}, false},
        {"Ctrl+X", 'X', true, false, PERM_DELETE_TEST_DEFS, true, {ID_DEF_CUT}, false},
        {"Ctrl+X without delete permission", 'X', true, false, all & ~PERM_DELETE_TEST_DEFS, true, {}, false},
        {"Ctrl+V", 'V', true, false, PERM_CREATE_TEST_DEFS, false, {ID_DEF_PASTE}, false},
        {"Ctrl+V without create permission", 'V', true, false, all & ~PERM_CREATE_TEST_DEFS, true, {}, false},
        {"Ctrl+Z", 'Z', true, false, none, false, {ID_UNDO_DELETE}, false},
        {"Ctrl+Insert goes on (to the frame's Copy)", VK_INSERT, true, false, all, true, {}, false},
        {"Ctrl+Enter goes on", VK_RETURN, true, false, all, true, {}, true},
        {"Ctrl+Delete goes on", VK_DELETE, true, false, all, true, {}, true},
        {"F4", VK_F4, false, false, PERM_EDIT_TEST_DEFS, true, {ID_DEF_EDIT}, false},
        {"F4 without edit permission", VK_F4, false, false, all & ~PERM_EDIT_TEST_DEFS, true, {}, true},
        {"F4, nothing selected", VK_F4, false, false, all, false, {}, true},
        {"Insert", VK_INSERT, false, false, PERM_CREATE_TEST_DEFS, false, {ID_DEF_INSERT}, false},
        {"Insert without permission is swallowed", VK_INSERT, false, false, none, true, {}, false},
        {"Delete", VK_DELETE, false, false, PERM_DELETE_TEST_DEFS, true, {ID_DEF_DELETE}, true},
        {"Delete without permission", VK_DELETE, false, false, all & ~PERM_DELETE_TEST_DEFS, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        theApp.UserPermissions = c.permissions;
        // An index of -1 makes SetItemState apply to every row, here clearing selection and focus,
        // so the case runs with no definition selected.
        if (c.definitionSelected)
            Select(V().m_listDefs, 0);
        else
            V().m_listDefs.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        // Recording covers only the key, so commands from selecting the row are not counted.
        Record();
        const bool reached = Key(c.vk, c.ctrl, c.shift);
        StopRecording();
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(reached, c.reachesList);
    }
}

TEST_F(ViewInteraction, EnterMeasuresShiftEnterAcceptsCtrlEnterDoesNeither)
{
    OpenOne();
    CTraceDef* d = Doc()->m_pDefinitions;
    // Without the test permission Enter still reaches the list, yet nothing is measured.
    theApp.UserPermissions = kAll & ~PERM_PERFORM_TESTS;
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_FALSE(d->m_bMeasured);
    theApp.UserPermissions = kAll;
    // Ctrl+Enter is tried with every permission on, so only the Ctrl modifier keeps it from
    // measuring.
    EXPECT_TRUE(Key(VK_RETURN, true));   // Ctrl+Enter
    EXPECT_FALSE(d->m_bMeasured);
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(d->m_bMeasured);
    theApp.UserPermissions = kAll & ~PERM_LOG_DATA;
    // Shift+Enter accepts; with the logging permission removed the definition gets no coupon row
    // (-1), and with it restored, row 0.
    EXPECT_TRUE(Key(VK_RETURN, false, true));
    EXPECT_EQ(d->m_nCouponRow, -1);
    theApp.UserPermissions = kAll;
    EXPECT_TRUE(Key(VK_RETURN, false, true));
    EXPECT_EQ(d->m_nCouponRow, 0);
    // The keys work from the chart as from the lists.
    EXPECT_TRUE(Key(VK_RETURN, false, false, V().m_chart.GetSafeHwnd()));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// ---- context menus ------------------------------------------------------------------------

TEST_F(ViewInteraction, ContextMenusEnableTheirItemsByTheirOwnRules)
{
    OpenOne();
    // Measured, then accepted, so the coupon list has a row for the coupon menu to open on.
    ClickChart(At(5.5, 50.0));
    RightClickChart(At(5.5, 50.0));   // one trace in the current coupon
    struct Case {
        const char* menu;
        int permissions;
        // The expected enabling is the rule AND an existing command handler, so an item whose
        // command is not built yet is expected disabled even where the rule allows it.
        std::map<UINT, bool> rule;   // item -> enabled by the rule (before its handler counts)
    } cases[] = {
        {"chart, all permissions", kAll,
         {{ID_EDIT_TEST_DEFINITION, true}, {ID_SNAP_TO_CURSORS, true}, {ID_SNAP_TO_PERCENT, true},
          {ID_SAVE_AS_NEW_TEST, true}, {ID_MODIFY_CURRENT_TEST, true}, {ID_PRINT_CONTEXT, true},
          {ID_PRINT_PREVIEW_CONTEXT, true}}},
        {"chart, operator", PERM_PERFORM_TESTS | PERM_LOG_DATA,
         {{ID_EDIT_TEST_DEFINITION, false}, {ID_SNAP_TO_CURSORS, false}, {ID_SAVE_AS_NEW_TEST, false},
          {ID_PRINT_CONTEXT, false}}},
        {"definitions, all permissions", kAll,
         {{ID_DEF_INSERT, true}, {ID_DEF_EDIT, true}, {ID_DEF_DELETE, true}, {ID_DEF_CUT, true},
          {ID_DEF_COPY, true}, {ID_DEF_PASTE, false}, {ID_PRINT_PREVIEW_CONTEXT, true}, {ID_PRINT_CONTEXT, true},
          {ID_EXPORT_DEFINITIONS, true}, {ID_VIRTUAL_RETEST, true}, {ID_SELECT_COLUMNS, true}}},
        {"definitions, none", 0,
         {{ID_DEF_INSERT, false}, {ID_DEF_EDIT, false}, {ID_DEF_COPY, true}, {ID_EXPORT_DEFINITIONS, true},
          {ID_VIRTUAL_RETEST, false}, {ID_SELECT_COLUMNS, true}}},
        // Virtual retest asks for the permission to create definitions, not the logging one.
        {"definitions, operator", PERM_PERFORM_TESTS | PERM_LOG_DATA, {{ID_VIRTUAL_RETEST, false}}},
        {"coupons, all permissions", kAll,
         {{ID_DEF_DELETE, true}, {ID_EDIT_COUPON, true}, {ID_PRINT_CONTEXT, true}, {ID_REPORT_ALL, true},
          {ID_REPORT_PASS, true}, {ID_SORT_LAYER, true}, {ID_EXPORT_SUMMARY, true}, {ID_EXPORT_COLUMNS, true},
          {ID_SELECT_COLUMNS, true}}},
        {"coupons, none", 0,
         {{ID_DEF_DELETE, false}, {ID_EDIT_COUPON, false}, {ID_EXPORT_BRIEF, false}, {ID_EXPORT_COLUMNS, true},
          {ID_SORT_TIME, true}, {ID_REPORT_FAIL, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        theApp.UserPermissions = c.permissions;
        // Clears the previous menu's record, so menus.shown and menus.seen describe only this
        // case's menu.
        menus.Dismiss();
        const std::string menu = c.menu;
        // rfind with position 0 matches only at the start, so this tests whether the case name
        // begins with "chart".
        if (menu.rfind("chart", 0) == 0) {
            Menu(ID_SHOW_CURSORS);   // hidden cursors: the edge at 4 in is the handle
            Paint();
            // Right click on the start edge at 4 in, which is a handle while the cursors are
            // hidden. The toggle afterwards restores the shown cursors for the next case.
            RightClickChart(At(4.0, 60.0));
            Menu(ID_SHOW_CURSORS);
        } else if (menu.rfind("definitions", 0) == 0) {
            ClickRow(V().m_listDefs, 0, true);
        } else {
            Select(V().m_listCoupons, 0);
            ClickRow(V().m_listCoupons, 0, true);
        }
        ASSERT_EQ(menus.shown, 1);
        for (const auto& item : c.rule) {
            SCOPED_TRACE(item.first);
            // Asserted first because seen[...] on a missing id would insert a default entry and
            // compare against that.
            ASSERT_TRUE(menus.seen.count(item.first));
            // Items whose command is not built yet stay disabled.
            EXPECT_EQ(menus.seen[item.first].enabled, item.second && V().HasCommandHandler(item.first));
        }
    }
    // These two have handlers, so the tables check their enabling rules for real.
    EXPECT_TRUE(V().HasCommandHandler(ID_SELECT_COLUMNS));
    EXPECT_TRUE(V().HasCommandHandler(ID_SORT_LAYER));
}

TEST_F(ViewInteraction, CouponMenuSetsReportFilterAndSortOrder)
{
    OpenOne();
    struct Case {
        UINT command;
        int filter, sort;
        // Rows run in order and their effects add up: after ID_REPORT_FAIL the filter stays 2
        // through the sorts, and ID_REPORT_ALL resets the filter while keeping sort 2.
        UINT checkedReport, checkedSort;   // 0: no sort item checked
    } cases[] = {
        {ID_REPORT_PASS, 1, 0, ID_REPORT_PASS, ID_SORT_TIME},
        {ID_REPORT_FAIL, 2, 0, ID_REPORT_FAIL, ID_SORT_TIME},
        {ID_SORT_SERIAL, 2, 1, ID_REPORT_FAIL, ID_SORT_SERIAL},
        {ID_SORT_PASSFAIL, 2, 3, ID_REPORT_FAIL, 0},
        {ID_SORT_LAYER, 2, 2, ID_REPORT_FAIL, 0},
        {ID_REPORT_ALL, 0, 2, ID_REPORT_ALL, 0},
        {ID_SORT_TIME, 0, 0, ID_REPORT_ALL, ID_SORT_TIME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The choice is queued, then the right click opens the coupon menu, which takes it.
        menus.Choose(c.command);
        ClickRow(V().m_listCoupons, 0, true);
        ASSERT_EQ(menus.shown, 1);
        EXPECT_EQ(Doc()->m_nReportFilter, c.filter);
        EXPECT_EQ(Doc()->m_nSortOrder, c.sort);
        // The menu context is back to 0 once the command has run.
        EXPECT_EQ(V().m_nMenuContext, 0);
        menus.Dismiss();
        // The menu is reopened without a choice, only to read its check marks.
        ClickRow(V().m_listCoupons, 0, true);
        for (UINT id : {ID_REPORT_ALL, ID_REPORT_PASS, ID_REPORT_FAIL})
            EXPECT_EQ(menus.seen[id].checked, id == c.checkedReport) << id;
        for (UINT id : {ID_SORT_TIME, ID_SORT_SERIAL, ID_SORT_PASSFAIL, ID_SORT_LAYER})
            EXPECT_EQ(menus.seen[id].checked, id == c.checkedSort) << id;
    }
    // Both are kept in the file: a change is one to save.
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(ViewInteraction, YScaleMenuSetsOhmsPerDivisionOfTheTraceOnScreen)
{
    OpenOne();
    CXGraphAxis* y = V().m_chart.GetYAxis(0);
    struct Case {
        UINT choice;   // 0: closed without a choice
        double ohms, lo, hi;
    } cases[] = {
        {ID_YSCALE_2, 2.0, 40.0, 60.0},
        {ID_YSCALE_50, 50.0, 0.0, 500.0},
        {0, 5.0, 25.0, 75.0},
    };
    // Starts at the definition's own 10 Ohm per division. Each opened menu shows the value from
    // before its choice, so checked trails the cases by one.
    double checked = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        menus.Choose(c.choice);
        // 5 px left of -0.5 in is in the Y strip (mode 12 in the hit test), where a right click
        // opens the scale menu.
        RightClickChart(At(-0.5, 50.0) + CPoint(-5, 0));
        ASSERT_EQ(menus.shown, 1);
        // Exactly the item equal to the scale in force when the menu opened carries the check.
        for (int i = 0; i < NUM_OHMS_PER_DIVISION; i++)
            EXPECT_EQ(menus.seen[ID_YSCALE_1 + i].checked, OhmsPerDivision[i].m_dOhms == checked);
        // Each range spans ten divisions: 2 Ohm gives 40 to 60 around 50, 50 Ohm gives 0 to 500,
        // and 5 Ohm gives 25 to 75.
        EXPECT_EQ(Shown().m_dOhmsPerDiv, c.ohms);
        EXPECT_EQ(y->m_fMin, c.lo);
        EXPECT_EQ(y->m_fMax, c.hi);
        checked = c.ohms;
    }
    // The scale changes the trace on screen only; the definition keeps its 10.
    EXPECT_EQ(Doc()->m_pDefinitions->m_criteria.m_dOhmsPerDiv, 10.0);
}

// ---- view commands ------------------------------------------------------------------------

TEST_F(ViewInteraction, ViewMenuCommandsUnderPermissions)
{
    OpenOne();
    // Runs the update-UI route through the frame with a test CCmdUI and returns whether the item
    // is enabled and whether it is checked (m_nCheck 1).
    auto state = [&](UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        frame->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return std::make_pair(ui.m_bEnabled != 0, ui.m_nCheck == 1);
    };
    // After opening, the cable origin is the checked one.
    EXPECT_EQ(state(ID_XORIGIN_CABLE), std::make_pair(true, true));
    Menu(ID_XORIGIN_PROBE);
    EXPECT_EQ(frame->m_nXOrigin, XORIGIN_END_OF_PROBE);
    EXPECT_EQ(state(ID_XORIGIN_PROBE), std::make_pair(true, true));
    EXPECT_EQ(state(ID_XORIGIN_CABLE), std::make_pair(true, false));

    EXPECT_EQ(state(ID_SHOW_CURSORS), std::make_pair(true, true));
    Menu(ID_SHOW_CURSORS);
    EXPECT_EQ(state(ID_SHOW_CURSORS), std::make_pair(true, false));
    // Hiding the cursors empties the left footer, while one x-axis marker, the end of probe, is
    // kept.
    EXPECT_TRUE(V().m_chart.m_strFooterLeft.IsEmpty());
    EXPECT_EQ(V().m_chart.GetXAxis(0)->GetMarkerCount(), 1);   // the end of probe stays

    // Without the preferences permission the commands are disabled and do nothing.
    theApp.UserPermissions = kAll & ~PERM_MODIFY_PREFERENCES;
    EXPECT_FALSE(state(ID_XORIGIN_CABLE).first);
    EXPECT_FALSE(state(ID_SHOW_CURSORS).first);
    // The command is sent straight to the view, past the disabled menu item; the origin staying at
    // the probe shows the handler refuses it too.
    V().SendMessage(WM_COMMAND, ID_XORIGIN_CABLE);
    EXPECT_EQ(frame->m_nXOrigin, XORIGIN_END_OF_PROBE);
}

TEST_F(ViewInteraction, PropertiesEditsTheBoardDetailsAndOkMarksTheDocumentModified)
{
    OpenOne();
    // Cancel must leave the document unmodified.
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0); });
    Menu(ID_PROPERTIES);
    EXPECT_FALSE(Doc()->IsModified());
    // The OK case's handler is queued only after the Cancel case, for the second opening of the
    // dialog.
    dialogs.Then([](HWND h) {
        DialogDriver::SetText(h, IDC_BOARD_CUSTOMER, L"Acme Boards");
        DialogDriver::SetText(h, IDC_BOARD_WORK_ORDER, L"WO-7");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    Menu(ID_PROPERTIES);
    EXPECT_EQ(Doc()->m_strCustomer, CString(L"Acme Boards"));
    EXPECT_EQ(Doc()->m_strWorkOrder, CString(L"WO-7"));
    EXPECT_TRUE(Doc()->IsModified());
    // Every dialog that opened was one the test had queued a handler for.
    EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace
