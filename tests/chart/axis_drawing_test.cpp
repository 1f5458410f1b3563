#include <gtest/gtest.h>
#include "chart_fixture.h"
#include <vector>

// Rooms the curve keys take beside an axis, by the number of curves bound to it.
TEST(AxisDrawing, SerieKeyRooms)
{
    struct Case { int kind; int curves; int room; } cases[] = {
        {CXGraphAxis::yAxis, 0, 0}, {CXGraphAxis::yAxis, 1, 10}, {CXGraphAxis::yAxis, 3, 10},
        {CXGraphAxis::yAxis, 4, 20}, {CXGraphAxis::xAxis, 0, 10}, {CXGraphAxis::xAxis, 2, 20},
        {CXGraphAxis::xAxis, 3, 30},
    };
    HDC screen = ::GetDC(nullptr);
    CDCEx dc;
    dc.Attach(screen);
    std::vector<tagSERIEPOINT> pts = {{0, 0}, {1, 1}};
    for (const Case& c : cases) {
        CXGraph g;
        // Axis 0 of each kind carries the curves; axis 1 of each kind takes one more.
        for (int i = 0; i < c.curves; ++i) g.SetCurveData(pts.data(), 2, i, 0, 0, false);
        g.SetCurveData(pts.data(), 2, c.curves, c.curves == 0 ? 0 : 1, c.curves == 0 ? 0 : 1, false);
        if (c.curves == 0) {
            // No visible curve at all on axis 0.
            g.GetCurve(0)->SetVisible(false);
        }
        CXGraphAxis* a = c.kind == CXGraphAxis::yAxis ? g.GetYAxis(0) : g.GetXAxis(0);
        EXPECT_EQ(a->DrawSerieKeys(&dc, false), c.room) << c.kind << "/" << c.curves;
        a->SetShowSerieKeys(false);
        EXPECT_EQ(a->DrawSerieKeys(&dc, false), 0);
    }
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
}

// An invisible axis draws nothing but keeps its length, so conversions stay right.
TEST(AxisDrawing, InvisibleAxisKeepsItsGeometry)
{
    ChartHost host(400, 300);
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    std::vector<tagSERIEPOINT> pts = {{0, 0}, {10, 10}};
    g.SetCurveData(pts.data(), 2, 0, 0, 0, false);
    const COLORREF axisGreen = RGB(0, 200, 0);
    g.GetYAxis(0)->SetColor(axisGreen);
    for (bool visible : {true, false}) {
        g.GetYAxis(0)->SetVisible(visible);
        g.GetYAxis(0)->m_nLength = 1;
        PixelCanvas canvas(400, 300);
        CDC dc;
        dc.Attach(canvas.m_hDC);
        g.DrawToDC(&dc);
        dc.Detach();
        CRect P = g.GetPlotRect();
        int expected = P.bottom - (int)(P.top + g.GetYAxis(0)->m_fReservedRoom + g.GetYAxis(0)->m_fKeyRoom);
        EXPECT_EQ(g.GetYAxis(0)->GetLength(), expected) << visible;
        EXPECT_GT(expected, 100);
        int line = canvas.CountColor(CRect(0, 0, 400, 300), axisGreen);
        if (visible) EXPECT_GT(line, 100);
        else EXPECT_EQ(line, 0);
    }
}
