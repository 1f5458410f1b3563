/*
 * Drives a live CXGraph through ChartHost with sent mouse, wheel, key and command messages. It
 * checks what the chart notifies or posts to its host and how the axis ranges, mode and objects
 * change. Each test starts from the fixture: a 101-point sawtooth curve, both axes fixed at 0..100
 * with auto-scale off, interaction off, and the setup's records discarded. Tests call Take after
 * each step so that a check sees only the records its own input produced.
 */
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "menudriver.h"
#include <vector>

namespace {

struct InteractiveChart : ::testing::Test {
    ChartHost host;
    std::vector<tagSERIEPOINT> points;
    HWND chart = nullptr;

    void SetUp() override
    {
        // The y values repeat 50..59, for example i = 43 gives 53, so the curve stays in a narrow
        // band across the middle of the plot.
        for (int i = 0; i <= 100; ++i) points.push_back({(double)i, 50.0 + (i % 10)});
        CXGraph& g = host.m_graph;
        g.SetShowLegend(false);
        g.SetInteractive(false);
        g.SetCursorFlags(14);
        g.SetCursorCurve(0);
        ASSERT_NE(g.SetCurveData(points.data(), (int)points.size(), 0, 0, 0, false), nullptr);
        for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0)}) {
            a->SetAutoScale(false);
            a->SetInitialRange(0, 100);
        }
        chart = g.GetSafeHwnd();
        // Painting before Take gives the chart its current geometry, which ValueToPoint and the
        // hit tests in every test rely on.
        g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        host.Take();
    }

    // MAKELPARAM packs client x into the low word and y into the high word, as the mouse messages
    // expect.
    static LPARAM At(CPoint p) { return MAKELPARAM(p.x, p.y); }
    void Send(UINT msg, WPARAM w, CPoint p) { ::SendMessage(chart, msg, w, At(p)); }
    // The third value GetRange returns is read and thrown away.
    void Range(CXGraphAxis* a, double& lo, double& hi) { double s; a->GetRange(&lo, &hi, &s); }
};

} // namespace

TEST_F(InteractiveChart, MouseRecordsReachTheHost)
{
    CPoint inside = host.m_graph.ValueToPoint(50, 50);
    // Each expected notify code equals the Win32 value of its own message. A code of 0 means the
    // message should notify nothing, as with the left release.
    struct Case { UINT msg; WPARAM flags; UINT code; } cases[] = {
        {WM_MOUSEMOVE, 0, 0x200},
        {WM_LBUTTONDOWN, MK_LBUTTON, 0x201},
        {WM_LBUTTONUP, 0, 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, 0x204},
    };
    for (const Case& c : cases) {
        Send(c.msg, c.flags, inside);
        std::vector<HostRecord> r = host.Take();
        int notes = 0;
        for (const HostRecord& h : r) {
            if (h.message != WM_NOTIFY) continue;
            ++notes;
            EXPECT_EQ(h.code, c.code);
            EXPECT_EQ(h.idFrom, ChartHost::ChartId);
            // WM_NOTIFY carries the control id in wParam as well as in the header.
            EXPECT_EQ(h.wParam, ChartHost::ChartId);
            EXPECT_EQ(h.hwndFrom, chart);
        }
        EXPECT_EQ(notes, c.code ? 1 : 0) << c.msg;
    }
    // The left press may have captured the mouse. Releasing it keeps later tests from inheriting
    // the capture.
    if (::GetCapture() == chart) ::ReleaseCapture();
}

TEST_F(InteractiveChart, RightReleaseInsideTheReadoutLabelOrOutsideIt)
{
    // Outside every object: the host is told.
    CPoint outside(300, 200);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, outside);
    Send(WM_LBUTTONUP, 0, outside);
    // A click outside every object leaves no current object. This is the state in which a right
    // release goes to the host.
    EXPECT_EQ(host.m_graph.GetCurrentObject(), nullptr);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, outside);
    Send(WM_RBUTTONUP, 0, outside);
    std::vector<HostRecord> r = host.Take();
    int posted = 0;
    for (const HostRecord& h : r)
        if (h.message == WM_XGRAPH_RBUTTONUP) {
            ++posted;
            EXPECT_EQ(h.wParam, 0u);
            // The posted message carries the chart object's address in lParam.
            EXPECT_EQ(h.lParam, (LPARAM)&host.m_graph);
        }
    EXPECT_EQ(posted, 1);

    // A left press inside (100, 100, 200, 175) makes the read-out label current; a right
    // release inside it opens the label's menu (its one item "Properties") and tells the host
    // nothing.
    const CPoint inLabel(150, 120);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, inLabel);
    Send(WM_LBUTTONUP, 0, inLabel);
    EXPECT_EQ(host.m_graph.GetCurrentObject(), &host.m_graph.m_CursorLabel);
    host.Take();
    // After each right release, shown and seen tell whether a menu opened and which items it held.
    ContextMenuDriver menus;
    menus.Dismiss();
    Send(WM_RBUTTONDOWN, MK_RBUTTON, inLabel);
    Send(WM_RBUTTONUP, 0, inLabel);
    EXPECT_EQ(menus.shown, 1);
    ASSERT_EQ(menus.seen.size(), 1u);
    EXPECT_EQ(menus.seen.begin()->first, (UINT)ID_XGRAPH_LABELPROPERTIES);
    EXPECT_EQ(menus.seen.begin()->second.text, L"Properties");
    // Pumping first means any posted message would be recorded before the count.
    host.Pump();
    EXPECT_EQ(host.Count(WM_XGRAPH_RBUTTONUP), 0);

    // The label stays current, but a release outside it is the host's again, without a menu.
    menus.Dismiss();
    Send(WM_RBUTTONDOWN, MK_RBUTTON, outside);
    Send(WM_RBUTTONUP, 0, outside);
    host.Pump();
    EXPECT_EQ(menus.shown, 0);
    EXPECT_EQ(host.Count(WM_XGRAPH_RBUTTONUP), 1);
    host.Take();
}

TEST_F(InteractiveChart, WheelScrollsXOrWithShiftY)
{
    CXGraph& g = host.m_graph;
    CPoint p = g.ValueToPoint(50, 50);
    CPoint screen = p;
    ::ClientToScreen(chart, &screen);
    // The cases run in sequence from one range. A notch down (negative delta) moves the span down
    // by a tenth of its width, here 10, and the next notch up restores it. Shift sends the same
    // scroll to Y.
    struct Case { WPARAM keys; short delta; double xlo, xhi, ylo, yhi; } cases[] = {
        {0, -WHEEL_DELTA, -10, 90, 0, 100},
        {0, WHEEL_DELTA, 0, 100, 0, 100},
        {MK_SHIFT, -WHEEL_DELTA, 0, 100, -10, 90},
        {MK_SHIFT, WHEEL_DELTA, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        ::SendMessage(chart, WM_MOUSEWHEEL, MAKEWPARAM(c.keys, (WORD)c.delta), MAKELPARAM(screen.x, screen.y));
        double lo, hi;
        Range(g.GetXAxis(0), lo, hi);
        EXPECT_NEAR(lo, c.xlo, 1e-9);
        EXPECT_NEAR(hi, c.xhi, 1e-9);
        Range(g.GetYAxis(0), lo, hi);
        EXPECT_NEAR(lo, c.ylo, 1e-9);
        EXPECT_NEAR(hi, c.yhi, 1e-9);
    }
    EXPECT_FALSE(g.GetXAxis(0)->GetAutoScale());
    EXPECT_FALSE(g.GetYAxis(0)->GetAutoScale());
}

TEST_F(InteractiveChart, KeysZoomScrollAndReset)
{
    CXGraph& g = host.m_graph;
    // Cases run in sequence. VK_ADD takes a tenth off each end (0..100 becomes 10..90),
    // VK_SUBTRACT adds a tenth, and VK_HOME restores the initial range. LEFT shifts X up by 10,
    // and UP shifts Y down by 10.
    struct Case { UINT key; double xlo, xhi, ylo, yhi; } cases[] = {
        {VK_ADD, 10, 90, 10, 90},
        {VK_HOME, 0, 100, 0, 100},
        {VK_SUBTRACT, -10, 110, -10, 110},
        {VK_HOME, 0, 100, 0, 100},
        {VK_LEFT, 10, 110, 0, 100},
        {VK_RIGHT, 0, 100, 0, 100},
        {VK_UP, 0, 100, -10, 90},
        {VK_DOWN, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        // The span the keys use is the one of the last paint.
        g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::SendMessage(chart, WM_KEYUP, c.key, 0);
        double lo, hi;
        Range(g.GetXAxis(0), lo, hi);
        EXPECT_NEAR(lo, c.xlo, 1e-9) << c.key;
        EXPECT_NEAR(hi, c.xhi, 1e-9) << c.key;
        Range(g.GetYAxis(0), lo, hi);
        EXPECT_NEAR(lo, c.ylo, 1e-9) << c.key;
        EXPECT_NEAR(hi, c.yhi, 1e-9) << c.key;
    }
    EXPECT_FALSE(g.GetXAxis(0)->GetAutoScale());   // the keys leave auto-scale as it was
}

TEST_F(InteractiveChart, CursorModeReportsItsBandAndArrowsMoveIt)
{
    CXGraph& g = host.m_graph;
    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_CURSOR, 0);
    EXPECT_EQ(g.GetMode(), XGRAPH_MODE_CURSOR);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.Take();

    // The drag opens a band from x 20 to 60. The later button-free move back to 20 should report
    // the cursor without a move.
    CPoint a = g.ValueToPoint(20, 50), b = g.ValueToPoint(60, 50);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, a);
    Send(WM_MOUSEMOVE, MK_LBUTTON, b);
    Send(WM_LBUTTONUP, 0, b);
    Send(WM_MOUSEMOVE, 0, a);
    std::vector<HostRecord> r = host.Take();
    std::vector<tagCURSORNOTIFY> moves;
    int posted = 0;
    for (const HostRecord& h : r) {
        if (h.message == WM_NOTIFY && h.code == WM_XGRAPH_CURSOR_MOVED) moves.push_back(h.cursor);
        if (h.message == WM_XGRAPH_CURSOR_MOVED) {
            ++posted;
            EXPECT_EQ(h.lParam, (LPARAM)&g);
        }
    }
    // Each notification is paired with a posted WM_XGRAPH_CURSOR_MOVED, so both counts are 2.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(posted, 2);
    // The expected values come from the pixels, because pixel rounding keeps them from being
    // exactly 20 and 60.
    double x20 = g.GetXAxis(0)->PointToValue(a.x), x60 = g.GetXAxis(0)->PointToValue(b.x);
    EXPECT_NEAR(moves[0].fX, x60, 1e-9);
    EXPECT_NEAR(moves[0].fLo, x20, 1e-9);
    EXPECT_NEAR(moves[0].fHi, x60, 1e-9);
    EXPECT_TRUE(moves[0].bMoved);
    EXPECT_NEAR(moves[1].fX, x20, 1e-9);
    EXPECT_FALSE(moves[1].bMoved);

    // In cursor mode the arrow keys move the cursor by a pixel instead of the ranges.
    double lo, hi, s;
    g.GetXAxis(0)->GetRange(&lo, &hi, &s);
    CPoint before = g.m_CurrentPoint;
    ::SendMessage(chart, WM_KEYUP, VK_RIGHT, 0);
    EXPECT_EQ(g.m_CurrentPoint.x, before.x + 1);
    ::SendMessage(chart, WM_KEYUP, VK_LEFT, 0);
    ::SendMessage(chart, WM_KEYUP, VK_LEFT, 0);
    // One right and two lefts give a net move of minus one pixel.
    EXPECT_EQ(g.m_CurrentPoint.x, before.x - 1);
    double lo2, hi2;
    g.GetXAxis(0)->GetRange(&lo2, &hi2, &s);
    // Exact equality holds because the arrows must leave the range untouched in this mode.
    EXPECT_EQ(lo2, lo);
    EXPECT_EQ(hi2, hi);
}

TEST_F(InteractiveChart, RubberBandZoomAndUndo)
{
    CXGraph& g = host.m_graph;
    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_ZOOM, 0);
    EXPECT_EQ(g.GetMode(), XGRAPH_MODE_ZOOM);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.Take();
    // Between the move and the release, UPDATENOW paints only what is already pending, as a real
    // drag would.
    auto drag = [&](CPoint from, CPoint to) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
        Send(WM_MOUSEMOVE, MK_LBUTTON, to);
        g.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW);
        Send(WM_LBUTTONUP, 0, to);
    };
    CPoint start = g.ValueToPoint(20, 80);
    // 14 pixels in one direction: nothing happens.
    drag(start, CPoint(start.x + 14, start.y + 60));
    EXPECT_EQ(g.GetZoomDepth(), 0);
    int ignored = 0;
    for (const HostRecord& h : host.Take()) ignored += h.message == WM_XGRAPH_ZOOM_CHANGED;
    EXPECT_EQ(ignored, 0);

    CPoint end = g.ValueToPoint(60, 30);
    // The expected ranges come from the drag's own pixels. Y takes its low end from end.y, because
    // the value 30 sits lower on screen than 80.
    double xlo = g.GetXAxis(0)->PointToValue(start.x), xhi = g.GetXAxis(0)->PointToValue(end.x);
    double ylo = g.GetYAxis(0)->PointToValue(end.y), yhi = g.GetYAxis(0)->PointToValue(start.y);
    drag(start, end);
    std::vector<HostRecord> r = host.Take();
    int zoomed = 0;
    for (const HostRecord& h : r) zoomed += h.message == WM_XGRAPH_ZOOM_CHANGED;
    EXPECT_EQ(zoomed, 1);
    EXPECT_EQ(g.GetZoomDepth(), 1);
    double lo, hi, s;
    g.GetXAxis(0)->GetRange(&lo, &hi, &s);
    EXPECT_NEAR(lo, xlo, 1e-9);
    EXPECT_NEAR(hi, xhi, 1e-9);
    g.GetYAxis(0)->GetRange(&lo, &hi, &s);
    EXPECT_NEAR(lo, ylo, 1e-9);
    EXPECT_NEAR(hi, yhi, 1e-9);

    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_UNDOZOOM, 0);
    r = host.Take();
    zoomed = 0;
    for (const HostRecord& h : r) zoomed += h.message == WM_XGRAPH_ZOOM_CHANGED;
    EXPECT_EQ(zoomed, 1);
    EXPECT_EQ(g.GetZoomDepth(), 0);
    g.GetXAxis(0)->GetRange(&lo, &hi, &s);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
}

TEST_F(InteractiveChart, ForwardCommandPostsToTheHost)
{
    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_FORWARD, 0);
    std::vector<HostRecord> r = host.Take();
    // The forward command yields exactly one record, and nothing else is sent or posted.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, (UINT)WM_XGRAPH_FORWARD);
}

// With interaction switched on, a click selects what lies under it and tells the host.
TEST_F(InteractiveChart, ClicksSelectCurvesAndAxesWhenInteractive)
{
    CXGraph& g = host.m_graph;
    g.SetInteractive(true);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.Take();
    auto click = [&](CPoint p) {
        Send(WM_MOUSEMOVE, 0, p);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Send(WM_LBUTTONUP, 0, p);
        return host.Take();
    };
    // The lambda returns the count and leaves w at the wParam of the last match. The starting 99
    // shows whether nothing was posted.
    auto posted = [](const std::vector<HostRecord>& r, UINT msg, WPARAM& w) {
        int n = 0;
        for (const HostRecord& h : r)
            if (h.message == msg) {
                ++n;
                w = h.wParam;
            }
        return n;
    };
    WPARAM w = 99;
    // On the curve's segment between its points 40 and 41.
    CPoint p0 = g.ValueToPoint(40, points[40].y), p1 = g.ValueToPoint(41, points[41].y);
    // The segment's midpoint tests hitting the line between points, not a point itself.
    CPoint mid((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
    std::vector<HostRecord> r = click(mid);
    EXPECT_EQ(posted(r, WM_XGRAPH_CURVE_SELECTED, w), 1);
    EXPECT_EQ(w, 0u);
    EXPECT_TRUE(g.GetCurve(0)->m_bSelected);
    // On the Y axis line.
    CXGraphAxis* y = g.GetYAxis(0);
    // The click lands on the axis line, x = m_nLeft, halfway down the axis rectangle.
    r = click(CPoint(y->m_nLeft, (y->m_clRect.top + y->m_clRect.bottom) / 2));
    EXPECT_EQ(posted(r, WM_XGRAPH_YAXIS_SELECTED, w), 1);
    EXPECT_EQ(w, 0u);
    EXPECT_TRUE(y->m_bSelected);
    // Selecting the axis clears the curve's selection.
    EXPECT_FALSE(g.GetCurve(0)->m_bSelected);
    // Far from everything: nothing is selected and nothing posted.
    r = click(g.ValueToPoint(80, 10));
    EXPECT_EQ(posted(r, WM_XGRAPH_CURVE_SELECTED, w) + posted(r, WM_XGRAPH_XAXIS_SELECTED, w), 0);
}

TEST_F(InteractiveChart, EditPointDragMovesThePointAndReportsIt)
{
    CXGraph& g = host.m_graph;
    g.SetInteractive(true);
    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_EDITPOINT, 0);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    host.Take();
    CPoint p0 = g.ValueToPoint(30, points[30].y), p1 = g.ValueToPoint(31, points[31].y);
    CPoint on((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, on);
    Send(WM_MOUSEMOVE, MK_LBUTTON, on);
    // The drop keeps the grabbed x but moves to the pixel row of value 80.
    CPoint to(on.x, g.ValueToPoint(0, 80).y);
    Send(WM_MOUSEMOVE, MK_LBUTTON, to);
    Send(WM_LBUTTONUP, 0, to);
    std::vector<HostRecord> r = host.Take();
    const tagPOINTEDIT* last = nullptr;
    for (const HostRecord& h : r)
        if (h.message == WM_XGRAPH_POINT_MOVED) last = reinterpret_cast<const tagPOINTEDIT*>(h.wParam);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nCurve, 0);
    ASSERT_GE(last->nPoint, 0);
    ASSERT_LT(last->nPoint, (int)points.size());
    // The point's stored y becomes the value of the drop pixel, not exactly 80.
    EXPECT_NEAR(points[last->nPoint].y, g.GetYAxis(0)->PointToValue(to.y), 1e-9);
    EXPECT_NEAR(last->fNewY, points[last->nPoint].y, 1e-9);
}

TEST_F(InteractiveChart, MeasureAndPanDrags)
{
    CXGraph& g = host.m_graph;
    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_MEASURE, 0);
    EXPECT_EQ(g.GetMode(), XGRAPH_MODE_MEASURE);
    CPoint a = g.ValueToPoint(20, points[20].y), b = g.ValueToPoint(70, points[70].y);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(a.x, a.y + 3));    // snaps onto the curve
    Send(WM_MOUSEMOVE, MK_LBUTTON, b);
    g.RedrawWindow(nullptr, nullptr, RDW_UPDATENOW);
    Send(WM_LBUTTONUP, 0, b);
    ASSERT_EQ(g.m_Measures.size(), 1u);
    EXPECT_EQ(g.m_Measures[0].nCurve1, 0);
    EXPECT_EQ(g.m_Measures[0].nCurve2, 0);
    // A tolerance of 1.5 lets the snap land on a neighbouring index.
    EXPECT_NEAR(points[g.m_Measures[0].nIndex1].x, 20, 1.5);
    EXPECT_NEAR(points[g.m_Measures[0].nIndex2].x, 70, 1.5);
    // A measurement that names points no longer there is skipped, not read.
    g.m_Measures.push_back({0, 5000, 3, -1});
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    ::SendMessage(chart, WM_COMMAND, ID_XGRAPH_PAN, 0);
    EXPECT_EQ(g.GetMode(), XGRAPH_MODE_PAN);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CPoint from = g.ValueToPoint(50, 50), to = g.ValueToPoint(60, 40);
    // The pan distance is measured in values from the same pixels the drag uses.
    double dx = g.GetXAxis(0)->PointToValue(to.x) - g.GetXAxis(0)->PointToValue(from.x);
    double dy = g.GetYAxis(0)->PointToValue(to.y) - g.GetYAxis(0)->PointToValue(from.y);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    Send(WM_MOUSEMOVE, MK_LBUTTON, from);     // the first move inside the plot anchors the drag
    Send(WM_MOUSEMOVE, MK_LBUTTON, to);
    Send(WM_LBUTTONUP, 0, to);
    double lo, hi;
    Range(g.GetXAxis(0), lo, hi);
    // The range moves against the drag: the content follows the mouse by dx, so X becomes
    // -dx..100-dx.
    EXPECT_NEAR(lo, -dx, 1e-9);
    EXPECT_NEAR(hi, 100 - dx, 1e-9);
    Range(g.GetYAxis(0), lo, hi);
    EXPECT_NEAR(lo, -dy, 1e-9);
    EXPECT_NEAR(hi, 100 - dy, 1e-9);
    host.Take();
}

TEST_F(InteractiveChart, DeleteKeyRemovesASizedObjectButNeverTheReadout)
{
    CXGraph& g = host.m_graph;
    g.SetInteractive(true);
    g.InsertLabel(CRect(300, 40, 380, 80), L"note");
    // The two objects are the read-out label and the new label.
    ASSERT_EQ(g.GetObjectCount(), 2);
    auto press = [&](CPoint p) {
        Send(WM_MOUSEMOVE, 0, p);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
        Send(WM_LBUTTONUP, 0, p);
    };
    // The key message goes straight to PreTranslateMessage, the path a Delete press takes before
    // dispatch.
    MSG del = {chart, WM_KEYDOWN, VK_DELETE, 0};
    // The read-out label, made visible and sized, stays.
    g.m_CursorLabel.SetVisible(true);
    // (150, 120) lies inside the read-out label's area, the same point the right-release test
    // uses.
    press(CPoint(150, 120));
    ASSERT_EQ(g.GetCurrentObject(), &g.m_CursorLabel);
    EXPECT_TRUE(g.m_CursorLabel.m_bSizing);
    g.PreTranslateMessage(&del);
    EXPECT_EQ(g.GetObjectCount(), 2);
    // Pressing elsewhere ends that sizing; the new label is sized and deleted.
    press(CPoint(250, 250));
    // This point lies inside the inserted label's rectangle (300, 40, 380, 80).
    press(CPoint(340, 60));
    ASSERT_NE(g.GetCurrentObject(), nullptr);
    ASSERT_NE(g.GetCurrentObject(), &g.m_CursorLabel);
    g.PreTranslateMessage(&del);
    EXPECT_EQ(g.GetObjectCount(), 1);
    // Deleting the current object also clears the current-object pointer.
    EXPECT_EQ(g.GetCurrentObject(), nullptr);
    host.Take();
}
