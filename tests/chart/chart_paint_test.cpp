#include <gtest/gtest.h>
#include "chart_fixture.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const COLORREF CurveRed = RGB(255, 0, 0);
const COLORREF BandGreen = RGB(0, 160, 0);
const COLORREF XMarkerBlue = RGB(0, 0, 200);
const COLORREF YMarkerPurple = RGB(200, 0, 200);
const COLORREF HiddenMarker = RGB(10, 200, 200);
const COLORREF LabelYellow = RGB(255, 255, 0);

struct PaintedChart : ::testing::Test {
    ChartHost host;
    std::vector<tagSERIEPOINT> points;

    void SetUp() override
    {
        for (int i = 0; i <= 100; ++i) points.push_back({(double)i, (double)i});
        CXGraph& g = host.m_graph;
        g.SetShowLegend(false);
        g.SetInteractive(false);
        CXGraphDataSerie* s = g.SetCurveData(points.data(), (int)points.size(), 0, 0, 0, false);
        ASSERT_NE(s, nullptr);
        s->SetColor(CurveRed);
        for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0)}) {
            a->SetAutoScale(false);
            a->SetRange(0, 100, 10);
        }
        g.GetXAxis(0)->SetColorRangeRect(0, 20, 40, 60, 80, BandGreen, L"", HS_DIAGCROSS);
        g.GetXAxis(0)->SetMarker(0, 75, XMarkerBlue, PS_SOLID);
        g.GetXAxis(0)->SetMarker(1, 150, HiddenMarker, PS_SOLID);   // outside the range
        g.GetYAxis(0)->SetMarker(0, 35, YMarkerPurple, PS_SOLID);
        CXGraphLabel* label = g.InsertLabel(CRect(300, 20, 380, 50), L"Result");
        label->SetBackColor(LabelYellow);
    }
};

} // namespace

TEST_F(PaintedChart, CurveBandMarkersAndLabelLandAtTheirValues)
{
    CXGraph& g = host.m_graph;
    CRect client;
    g.GetClientRect(&client);
    PixelCanvas canvas(client.Width(), client.Height());
    CDC dc;
    dc.Attach(canvas.m_hDC);
    g.DrawToDC(&dc);
    dc.Detach();

    CRect P = g.GetPlotRect();
    ASSERT_GT(P.Width(), 100);
    ASSERT_GT(P.Height(), 100);

    // The curve's colour on its points.
    for (double v : {10.0, 50.0, 90.0}) {
        CPoint pt = g.ValueToPoint(v, v);
        EXPECT_EQ(canvas.At(pt.x, pt.y), CurveRed) << v;
    }

    // The band: hatched in its colour between X 20..40 and Y 60..80, nowhere beside it.
    CPoint lo = g.ValueToPoint(20, 60), hi = g.ValueToPoint(40, 80);
    CRect inside(lo.x + 2, hi.y + 2, hi.x - 1, lo.y - 1);
    EXPECT_GT(canvas.CountColor(inside, BandGreen), inside.Width() * inside.Height() / 10);
    CPoint right = g.ValueToPoint(45, 55);
    EXPECT_EQ(canvas.CountColor(CRect(hi.x + 3, hi.y, right.x, lo.y), BandGreen), 0);
    EXPECT_EQ(canvas.CountColor(CRect(lo.x, lo.y + 3, hi.x, right.y), BandGreen), 0);
    EXPECT_EQ(canvas.CountColor(CRect(lo.x, P.top, hi.x, hi.y - 3), BandGreen), 0);

    // Markers: a vertical line at X 75, a horizontal one at Y 35, none for a value outside.
    int x75 = g.ValueToPoint(75, 0).x;
    int y35 = g.ValueToPoint(0, 35).y;
    for (double y : {20.0, 50.0, 90.0}) EXPECT_EQ(canvas.At(x75, g.ValueToPoint(0, y).y), XMarkerBlue) << y;
    for (double x : {15.0, 65.0, 95.0}) EXPECT_EQ(canvas.At(g.ValueToPoint(x, 0).x, y35), YMarkerPurple) << x;
    EXPECT_EQ(canvas.CountColor(client, HiddenMarker), 0);

    // The label: its fill inside, its black border on its edge.
    EXPECT_EQ(canvas.At(375, 45), LabelYellow);
    EXPECT_EQ(canvas.At(300, 35), RGB(0, 0, 0));

    // Outside the plot nothing of the curve: the chart area is white at its corner.
    EXPECT_EQ(canvas.At(client.right - 2, client.bottom - 2), RGB(255, 255, 255));
}

TEST_F(PaintedChart, WindowPaintGoesThroughTheMemoryContext)
{
    CXGraph& g = host.m_graph;
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect client;
    g.GetClientRect(&client);
    PixelCanvas canvas(client.Width(), client.Height());
    HDC hdc = ::GetDC(g.GetSafeHwnd());
    ::BitBlt(canvas.m_hDC, 0, 0, client.Width(), client.Height(), hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(g.GetSafeHwnd(), hdc);
    CPoint pt = g.ValueToPoint(50, 50);
    EXPECT_EQ(canvas.At(pt.x, pt.y), CurveRed);
    EXPECT_EQ(canvas.At(g.ValueToPoint(75, 0).x, g.ValueToPoint(0, 50).y), XMarkerBlue);
}

// Panes too small for the axes' rooms: painting must finish, with every step positive.
TEST(ChartPaint, TinyPanesFinishPainting)
{
    for (CSize size : {CSize(30, 20), CSize(8, 8), CSize(200, 40), CSize(60, 300)}) {
        ChartHost host(size.cx, size.cy);
        std::vector<tagSERIEPOINT> pts;
        for (int i = 0; i < 50; ++i) pts.push_back({i * 0.1, i * i * 1.0});
        host.m_graph.SetCurveData(pts.data(), (int)pts.size(), 0, 0, 0, true);
        PixelCanvas canvas(size.cx, size.cy);
        CDC dc;
        dc.Attach(canvas.m_hDC);
        host.m_graph.DrawToDC(&dc);
        host.m_graph.DrawToDC(&dc);     // a second paint starts from the first one's rooms
        dc.Detach();
        for (CXGraphAxis* a : {host.m_graph.GetXAxis(0), host.m_graph.GetYAxis(0)}) {
            EXPECT_GT(a->m_fStep, 0.0) << size.cx << "x" << size.cy;
            EXPECT_LE((a->m_fMax - a->m_fMin) / a->m_fStep, 1000.0);
        }
    }
}

TEST(ChartPaint, LayoutOfAnEmptyChart)
{
    ChartHost host(400, 300);
    host.m_graph.SetShowLegend(false);
    PixelCanvas canvas(400, 300);
    CDC dc;
    dc.Attach(canvas.m_hDC);
    host.m_graph.DrawToDC(&dc);
    dc.Detach();
    EXPECT_EQ(host.m_graph.GetPlotRect(), CRect(6, 5, 395, 265));
    EXPECT_EQ(canvas.At(100, 100), RGB(0xF0, 0xF0, 0xF0));
}

TEST(ChartPaint, AutomaticYAxesAlternateAndTheLegendListsVisibleCurves)
{
    ChartHost host(600, 300);
    CXGraph& g = host.m_graph;
    std::vector<tagSERIEPOINT> a = {{0, 0}, {1, 1}}, b = {{0, 5}, {1, 9}}, c = {{0, -1}, {1, 1}};
    g.SetCurveData(a.data(), 2, 0, 0, 0, false);
    g.SetCurveData(b.data(), 2, 1, 0, 1, false);
    g.SetCurveData(c.data(), 2, 2, 0, 2, false);
    g.GetCurve(1)->SetVisible(false);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(g.GetYAxis(0)->GetPlacement(), 0);
    EXPECT_EQ(g.GetYAxis(1)->GetPlacement(), 1);
    EXPECT_EQ(g.GetYAxis(2)->GetPlacement(), 0);
    // The third axis sits left, between the first and the plot.
    EXPECT_GT(g.GetYAxis(2)->m_nLeft, g.GetYAxis(0)->m_nLeft);
    EXPECT_LT(g.GetYAxis(2)->m_nLeft, g.GetPlotRect().left);
    EXPECT_GE(g.GetYAxis(1)->m_nLeft, g.GetPlotRect().right);
    // Legend rows for the visible curves only, in curve order.
    ASSERT_EQ(g.m_SelectByMarker.size(), 2u);
    EXPECT_EQ(g.m_SelectByMarker[0].pSerie, g.GetCurve(0));
    EXPECT_EQ(g.m_SelectByMarker[1].pSerie, g.GetCurve(2));
}

// Thousands of points on a few hundred pixel columns: a spike or a dip a few samples wide
// shows in its column, drawn over the whole range from the trace's level to its tip, wherever
// in the column it lies and in both drawing styles.
TEST(ChartPaint, EveryPointOfACrowdedColumnShows)
{
    const int kCount = 8000;
    struct Feature {
        int first, width;
        double value;
    } features[] = {{1203, 1, 58.0}, {3001, 3, 42.0}, {4810, 3, 57.0}, {6666, 2, 44.0}, {7990, 3, 56.0}};
    std::vector<tagSERIEPOINT> pts(kCount);
    for (int i = 0; i < kCount; ++i)
        pts[(size_t)i] = {10.0 * i / kCount, 50.0};
    for (const Feature& f : features)
        for (int i = f.first; i < f.first + f.width; ++i)
            pts[(size_t)i].y = f.value;

    for (int style : {0, 1}) {
        SCOPED_TRACE(style);
        ChartHost host;
        CXGraph& g = host.m_graph;
        g.SetShowLegend(false);
        g.SetInteractive(false);
        CXGraphDataSerie* s = g.SetCurveData(pts.data(), kCount, 0, 0, 0, false);
        ASSERT_NE(s, nullptr);
        s->SetColor(CurveRed);
        s->SetDrawStyle(style);
        g.GetXAxis(0)->SetAutoScale(false);
        g.GetXAxis(0)->SetRange(0, 10, 1);
        g.GetYAxis(0)->SetAutoScale(false);
        g.GetYAxis(0)->SetRange(40, 60, 2);
        const std::unique_ptr<PixelCanvas> painted = Painted(g);
        const PixelCanvas& canvas = *painted;
        ASSERT_LT(g.GetPlotRect().Width() * 4, kCount);   // many points per column

        for (const Feature& f : features) {
            SCOPED_TRACE(f.first);
            const CPoint tip = g.ValueToPoint(pts[(size_t)f.first].x, f.value);
            const CPoint level = g.ValueToPoint(pts[(size_t)f.first].x, 50.0);
            EXPECT_EQ(canvas.At(tip.x, tip.y), CurveRed);
            if (style == 0)   // lines: the column is drawn from the level to the tip
                for (int y = std::min(tip.y, level.y); y <= std::max(tip.y, level.y); ++y)
                    EXPECT_EQ(canvas.At(tip.x, y), CurveRed) << y;
        }
        // Drawing stays bounded by the columns, not by the points.
        EXPECT_LE(s->m_HitTestSegments.size(), 4u * (size_t)g.GetPlotRect().Width());
    }
}

// Samples that are not finite numbers are gaps: the automatic ranges come from the other
// samples, the line stops before a gap and starts again after it, and nothing is drawn
// towards the plot's edge (a NaN drew a stroke to it; one infinity left the ranges unset).
TEST(ChartPaint, NonFiniteSamplesBreakTheLineAndStayOutOfTheRanges)
{
    ChartHost host;
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    g.SetInteractive(false);
    std::vector<tagSERIEPOINT> pts;
    for (int i = 0; i <= 100; ++i) pts.push_back({(double)i, 20.0 + 0.5 * i});
    pts[30].y = NAN;
    pts[60].y = INFINITY;
    pts[61].y = -INFINITY;
    pts[80].x = NAN;
    CXGraphDataSerie* s = g.SetCurveData(pts.data(), (int)pts.size(), 0, 0, 0, false);
    ASSERT_NE(s, nullptr);
    s->SetColor(CurveRed);
    for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0)}) a->SetShowSerieKeys(false);   // keys in the curve's colour
    double lo, hi, step;
    g.GetXAxis(0)->GetRange(&lo, &hi, &step);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 100.0);
    g.GetYAxis(0)->GetRange(&lo, &hi, &step);
    EXPECT_EQ(lo, 20.0);
    EXPECT_EQ(hi, 70.0);

    const std::unique_ptr<PixelCanvas> canvas = Painted(g);
    const CRect P = g.GetPlotRect();
    auto column = [&](double x) { return g.ValueToPoint(x, 0).x; };
    for (const tagHITTEST& h : s->m_HitTestSegments) {
        for (CPoint end : {CPoint(h.x1, h.y1), CPoint(h.x2, h.y2)})
            EXPECT_TRUE(CRect(P.left - 1, P.top - 1, P.right + 1, P.bottom + 1).PtInRect(end)) << end.x << "," << end.y;
        // No segment bridges a gap.
        for (double gap : {30.0, 60.5, 80.0})
            EXPECT_FALSE(std::min(h.x1, h.x2) < column(gap) && std::max(h.x1, h.x2) > column(gap)) << gap;
    }
    // The line is there on both sides of each gap, and nothing of it along the plot's top
    // and bottom edges.
    for (double x : {20.0, 40.0, 70.0, 90.0}) {
        CPoint pt = g.ValueToPoint(x, 20.0 + 0.5 * x);
        EXPECT_EQ(canvas->At(pt.x, pt.y), CurveRed) << x;
    }
    EXPECT_EQ(canvas->CountColor(CRect(P.left, P.top, P.right, P.top + 3), CurveRed), 0);
    EXPECT_EQ(canvas->CountColor(CRect(column(10.0), P.bottom - 3, P.right, P.bottom), CurveRed), 0);
}

// A right-hand axis's labels stand clear of their tick marks: the mark does not run into the
// label, where it would read as a minus sign.
TEST(ChartPaint, RightHandLabelsKeepAGapFromTheirTickMarks)
{
    ChartHost host(600, 300);
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    std::vector<tagSERIEPOINT> a = {{0, 0}, {10, 100}}, b = {{0, 0}, {10, 70000}};
    g.SetCurveData(a.data(), 2, 0, 0, 0, false);
    g.SetCurveData(b.data(), 2, 1, 0, 1, false);
    CXGraphAxis* right = g.GetYAxis(1);
    right->SetShowGrid(false);
    right->SetGridColor(RGB(255, 0, 0));
    right->SetTextColor(RGB(0, 0, 255));
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(right->GetPlacement(), CXGraphAxis::apRight);
    const std::unique_ptr<PixelCanvas> canvas = Painted(g);
    const int tickEnd = right->m_nLeft + right->GetTickLength();
    ASSERT_GE(right->m_DrawnLabels.size(), 3u);
    CRect client;
    g.GetClientRect(&client);
    for (const CXGraphAxis::tagDRAWNLABEL& l : right->m_DrawnLabels) {
        SCOPED_TRACE((LPCWSTR)l.strText);
        EXPECT_GE(l.rect.left, tickEnd + 2);
        EXPECT_LE(l.rect.right, client.right);
        // The label's ink starts two pixels or more after the tick mark's end.
        int firstInk = INT_MAX;
        for (int y = l.rect.top; y < l.rect.bottom; ++y)
            for (int x = tickEnd - 2; x < l.rect.right; ++x)
                if (canvas->At(x, y) == RGB(0, 0, 255)) firstInk = std::min(firstInk, x);
        EXPECT_GE(firstInk, tickEnd + 2);
    }
}

// A chart fed while its window is hidden lays its labels out on its first paint as on every
// later one.
TEST(ChartPaint, FirstPaintLaysTheLabelsOutAsTheSecond)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = ::GetModuleHandle(nullptr);
    wc.lpszClassName = L"HiddenChartHost";
    ::RegisterClass(&wc);
    HWND parent = ::CreateWindowEx(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 700, 460, nullptr, nullptr,
                                   wc.hInstance, nullptr);
    CXGraph g;
    g.Create(L"XGraph", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 400), CWnd::FromHandle(parent), 7);
    g.SetShowLegend(false);
    std::vector<tagSERIEPOINT> pts;
    for (int i = 0; i <= 600; ++i) pts.push_back({i / 100.0, 40 + 20 * std::sin(i / 50.0)});
    g.SetCurveData(pts.data(), (int)pts.size(), 0, 0, 0, false);
    g.GetXAxis(0)->SetAutoScale(false);
    g.GetYAxis(0)->SetAutoScale(false);
    g.GetXAxis(0)->SetNumberFormat(L" %.1f");
    ::ShowWindow(parent, SW_SHOW);

    auto layout = [&]() {
        g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        std::vector<std::pair<std::wstring, CRect>> labels;
        for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0)})
            for (const CXGraphAxis::tagDRAWNLABEL& l : a->m_DrawnLabels) labels.emplace_back((LPCWSTR)l.strText, l.rect);
        return std::make_pair(g.GetPlotRect(), labels);
    };
    const auto first = layout();
    const auto second = layout();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Labels that clear each other: ascending, apart by more than their width.
    const std::vector<CXGraphAxis::tagDRAWNLABEL>& x = g.GetXAxis(0)->m_DrawnLabels;
    ASSERT_GE(x.size(), 4u);
    for (size_t i = 1; i < x.size(); ++i) EXPECT_GT(x[i].rect.left, x[i - 1].rect.right) << i;
    g.DestroyWindow();
    ::DestroyWindow(parent);
}
