// The main view's panes as the operator sizes them with the splitters' bars: the chart pane
// stops at a size where a trace can still be read, and the cursors keep their place on the
// trace, in the read-outs, on the screen and in a snap, however the pane shrinks and grows.
#include "workstation_fixture.h"
#include "chart/xgraphlabel.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class ViewPanes : public WorkstationTest {
protected:
    CPeltaView& V() { return *View(); }
    CXGraph& Chart() { return View()->m_chart; }
    CSimpleSplitter* Side() { return View()->m_pSplitterOuter; }
    CSimpleSplitter* Stacked() { return View()->m_pSplitterInner; }

    // Z1 (50 Ohms, window 0 to 10 in, region 4 to 7 in) measured on a 50 Ohm coupon, cursors
    // shown at 4 and 7 inches.
    void OpenMeasured(std::vector<Definition> more = {})
    {
        Coupon(0, 50.0);
        std::vector<Definition> defs{{L"Z1", 0, 50.0}};
        defs.insert(defs.end(), more.begin(), more.end());
        Open(defs);
        Menu(ID_XORIGIN_PROBE);
        ASSERT_TRUE(frame->m_bShowCursors);
        ClickRow(V().m_listDefs, 0);
        Paint();
        ClickChart(At(5.5, 50.0));
        ASSERT_TRUE(Doc()->m_pDefinitions->m_bMeasured);
        Paint();
    }
    CSize ChartSize()
    {
        CRect rc;
        Chart().GetWindowRect(&rc);
        return rc.Size();
    }
    // Where the bar between the two panes of a splitter lies (its middle, where DragBar
    // takes it), along the splitter.
    static int BarAt(CSimpleSplitter* s)
    {
        const CPoint bar = s->BarRect(1).CenterPoint();
        return s->GetOrientation() == SSP_HORZ ? bar.x : bar.y;
    }
    // The chart's three cursor read-outs, as one line.
    std::wstring Footer()
    {
        return std::wstring(Chart().m_strFooterLeft) + L" | " + (LPCWSTR)Chart().m_strFooterCenter + L" | " +
               (LPCWSTR)Chart().m_strFooterRight;
    }
    // The pixels of a column of the chart's plot in the cursors' colour.
    int CursorPixelsAt(int x)
    {
        Paint();
        CClientDC dc(&Chart());
        const CRect plot = Chart().GetPlotRect();
        int n = 0;
        for (int y = plot.top; y < plot.bottom; y++)
            n += ::GetPixel(dc.m_hDC, x, y) == frame->m_crCursors;
        return n;
    }
    // Both cursor lines drawn down the plot where their positions lie.
    void ExpectCursorLinesAt(double x1, double x2)
    {
        CXGraphAxis* x = Chart().GetXAxis(0);
        ASSERT_EQ(x->GetMarkerCount(), 3);
        EXPECT_NEAR(x->GetMarker(1).fValue, x1, 1e-9);
        EXPECT_NEAR(x->GetMarker(2).fValue, x2, 1e-9);
        // (The limit bands and the result labels are drawn over parts of them.)
        const int third = Chart().GetPlotRect().Height() / 3;
        EXPECT_GT(CursorPixelsAt(At(x1, 50.0).x), third) << "no cursor line at " << x1;
        EXPECT_GT(CursorPixelsAt(At(x2, 50.0).x), third) << "no cursor line at " << x2;
    }
};

const std::wstring kFooter3in = L"Prop:  0.80 ns | Delta:  1.59 ns | Dist:  3.00 in";

}  // namespace

// Each bar dragged as far as it goes, both ways: towards the chart it stops where the chart is
// still of use, at 320 pixels wide and 300 high; away from it the list keeps its 30 pixels.
// At the stop the chart draws the right way round, its labels apart and inside it, and the
// result labels end above the trace.
TEST_F(ViewPanes, BarsStopWhereTheTraceCanStillBeRead)
{
    OpenMeasured();
    struct Case {
        const char* what;
        bool side;         // the side-by-side splitter, else the stacked one
        bool towardChart;  // dragged to shrink the chart
        int chart;         // the chart's width (side) or height (stacked) afterwards; 0: not looked at
        int list;          // the list's extent afterwards; 0: not looked at
    } cases[] = {
        {"side bar to the right", true, true, 320, 0},
        {"stacked bar to the top", false, true, 300, 0},
        {"side bar to the left", true, false, 0, 30},
        {"stacked bar to the bottom", false, false, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSimpleSplitter* s = c.side ? Side() : Stacked();
        CRect client;
        s->GetClientRect(&client);
        const int end = c.side ? client.right : client.bottom;
        // The chart is the side splitter's second pane and the stacked splitter's first.
        const bool chartFirst = !c.side;
        DragBar(s, c.towardChart == chartFirst ? 0 : end);
        if (c.chart != 0)
            EXPECT_EQ(c.side ? ChartSize().cx : ChartSize().cy, c.chart);
        if (c.list != 0) {
            CRect rc;
            (c.side ? (CWnd&)V().m_listDefs : (CWnd&)V().m_listCoupons).GetWindowRect(&rc);
            EXPECT_EQ(c.side ? rc.Width() : rc.Height(), c.list);
        }
        if (c.chart == 0)
            continue;
        Paint();
        const CRect plot = Chart().GetPlotRect();
        CRect chart;
        Chart().GetClientRect(&chart);
        EXPECT_GT(plot.Width(), 200);
        EXPECT_GT(plot.Height(), 100);
        // Several labels on each axis, all inside the chart and none on another; the Y axis's
        // top value at the top.
        CXGraphAxis* x = Chart().GetXAxis(0);
        CXGraphAxis* y = Chart().GetYAxis(0);
        EXPECT_GE(x->m_DrawnLabels.size(), 3u);
        EXPECT_GE(y->m_DrawnLabels.size(), 3u);
        std::vector<CXGraphAxis::tagDRAWNLABEL> labels(x->m_DrawnLabels.begin(), x->m_DrawnLabels.end());
        labels.insert(labels.end(), y->m_DrawnLabels.begin(), y->m_DrawnLabels.end());
        for (size_t i = 0; i < labels.size(); i++) {
            const CRect& r = labels[i].rect;
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= chart.right && r.bottom <= chart.bottom)
                << (LPCWSTR)labels[i].strText;
            for (size_t j = i + 1; j < labels.size(); j++) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&labels[i].rect, &labels[j].rect))
                    << (LPCWSTR)labels[i].strText << " on " << (LPCWSTR)labels[j].strText;
            }
        }
        EXPECT_LT(y->m_DrawnLabels.back().rect.top, y->m_DrawnLabels.front().rect.top);
        EXPECT_LT(At(0.0, 100.0).y, At(0.0, 0.0).y);
        EXPECT_LT(V().m_pLabelVerdict->m_clRect.bottom, At(0.0, 50.0).y) << "the labels cover the trace";
        EXPECT_EQ(Footer(), kFooter3in);
        ExpectCursorLinesAt(4.0, 7.0);
    }
    // Both bars at their stops: the smallest chart the view gives the operator.
    DragBar(Side(), 10000);
    DragBar(Stacked(), 0);
    EXPECT_EQ(ChartSize(), CSize(320, 300));
    Shot(L"view_smallest_chart_with_cursors");
}

// The cursors are positions on the trace: the chart pane shrunk (by a bar, or by a window
// too small for the stop), a definition clicked there, the pane grown again, and the
// read-outs, the cursor lines and a snap still say 4 and 7 inches.
TEST_F(ViewPanes, CursorsKeepTheirPlaceOnTheTraceWhenThePaneShrinksAndGrows)
{
    OpenMeasured();
    ASSERT_EQ(Footer(), kFooter3in);
    const int sideBar = BarAt(Side());
    struct Case {
        const char* what;
        bool byWindow;   // the main window made narrow, else the side bar dragged to its stop
    } cases[] = {{"side bar at its stop", false}, {"main window narrow", true}};
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.byWindow)
            frame->MoveWindow(frameRect.left, frameRect.top, 200, frameRect.Height());
        else
            DragBar(Side(), 10000);
        Pump();
        std::printf("%s: chart %ld x %ld\n", c.what, ChartSize().cx, ChartSize().cy);
        if (c.byWindow) {
            EXPECT_LT(ChartSize().cx, 160);
            Shot(L"view_narrow_window_with_cursors");
        }
        ClickRow(V().m_listDefs, 0);
        EXPECT_EQ(Footer(), kFooter3in);
        if (c.byWindow) {
            // A snap taken at this size stores the region between the cursors as they stand.
            Menu(ID_SNAP_TO_CURSORS);
            EXPECT_NEAR(Doc()->m_pDefinitions->m_criteria.m_dStart, 4.0, 1e-9);
            EXPECT_NEAR(Doc()->m_pDefinitions->m_criteria.m_dEnd, 7.0, 1e-9);
            frame->MoveWindow(&frameRect);
        } else {
            DragBar(Side(), sideBar);
        }
        Pump();
        EXPECT_EQ(BarAt(Side()), sideBar);
        EXPECT_EQ(Footer(), kFooter3in);
        ExpectCursorLinesAt(4.0, 7.0);
    }
}

// A cursor stands and reads within the trace: beyond the end of a shorter trace it stands at
// that end, in the read-outs and in a snap, and a cursor dragged past the trace stops at its
// end (the end of its window; a measurement starts half an inch before the window). Back on the longer trace, the cursors are where they were.
TEST_F(ViewPanes, CursorsStandAndReadWithinTheTrace)
{
    OpenMeasured({{L"Short", 0, 50.0}});
    CTraceDef* shortDef = Doc()->m_pDefinitions->m_pNext;
    shortDef->m_criteria.m_dTo = 5.0;   // window 0 to 5 in, region 4 to 5 in
    shortDef->m_criteria.m_dEnd = 5.0;
    shortDef->m_trace.m_criteria = shortDef->m_criteria;
    ClickRow(V().m_listDefs, 1);
    Paint();
    EXPECT_EQ(Footer(), L"Prop:  0.27 ns | Delta:  0.53 ns | Dist:  1.00 in");
    ExpectCursorLinesAt(4.0, 5.0);
    Menu(ID_SNAP_TO_CURSORS);
    EXPECT_EQ(shortDef->m_criteria.m_dStart, 4.0);
    EXPECT_EQ(shortDef->m_criteria.m_dEnd, 5.0);

    ClickRow(V().m_listDefs, 0);
    Paint();
    EXPECT_EQ(Footer(), kFooter3in);
    // Cursor 2 dragged past the right end of the chart: it stops at the trace's end.
    DragChart(At(7.0, 50.0), CPoint(Chart().GetPlotRect().right + 40, At(7.0, 50.0).y));
    EXPECT_EQ(V().m_dCursor2, 10.0);
    EXPECT_EQ(Chart().m_strFooterRight, CString(L"Dist:  6.00 in"));
    ExpectCursorLinesAt(4.0, 10.0);
}

// The main window made small (down to a frame under 500 pixels high, where the chart's stop
// and the list's minimum no longer both fit) and restored. In the small frame each bar follows
// the mouse both ways from where it stands, instead of jumping to the chart's stop and
// sticking there with the coupon list out of sight; restored, the panes are where they were,
// or where the operator's drag in the small frame left them, in proportion.
TEST_F(ViewPanes, BarsFollowTheMouseInASmallFrameAndThePanesComeBackWithIt)
{
    OpenMeasured();
    CRect full;
    frame->GetWindowRect(&full);
    const int sideBar = BarAt(Side()), stackedBar = BarAt(Stacked());
    auto extent = [](CSimpleSplitter* s) {
        CRect rc;
        s->GetClientRect(&rc);
        return s->GetOrientation() == SSP_HORZ ? rc.Width() : rc.Height();
    };
    auto listHeight = [&] {
        CRect rc;
        V().m_listCoupons.GetWindowRect(&rc);
        return rc.Height();
    };
    struct Case {
        int width, height;
    } cases[] = {{1000, 700}, {900, 500}, {800, 450}, {700, 400}, {600, 330}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.width << " x " << c.height);
        frame->MoveWindow(full.left, full.top, c.width, c.height);
        Pump();
        EXPECT_GE(listHeight(), 30) << "the coupon list out of sight";
        if (c.height == 450)
            Shot(L"view_small_frame");
        for (CSimpleSplitter* s : {Stacked(), Side()}) {
            const int at = BarAt(s), by = extent(s) / 10;
            for (int to : {at - by, at + by, at}) {
                DragBar(s, to);
                EXPECT_EQ(BarAt(s), to) << (s == Side() ? "side" : "stacked") << " bar from " << at;
            }
        }
        frame->MoveWindow(&full);
        Pump();
        EXPECT_NEAR(BarAt(Side()), sideBar, 1);
        EXPECT_NEAR(BarAt(Stacked()), stackedBar, 1);
    }
    // A drag in the small frame is what the operator set: the list made taller there stays
    // as tall, in proportion, in the restored frame.
    frame->MoveWindow(full.left, full.top, 800, 450);
    Pump();
    const int small = extent(Stacked());
    const int to = BarAt(Stacked()) - small / 5;
    DragBar(Stacked(), to);
    ASSERT_EQ(BarAt(Stacked()), to);
    const double share = (double)to / small;
    frame->MoveWindow(&full);
    Pump();
    EXPECT_NEAR((double)BarAt(Stacked()) / extent(Stacked()), share, 0.01);
    EXPECT_GT(listHeight(), extent(Stacked()) * 0.4);
    Shot(L"view_restored_frame");
}
