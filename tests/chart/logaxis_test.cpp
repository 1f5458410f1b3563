/*
 * Tests the logarithmic axis: how it sets and auto-scales its range, converts values to pixels and
 * back on X and Y, lists its ticks, draws its grid and markers, and comes back from an archive.
 * The fixture paints a host chart once, so that its plot rectangle P exists. Place then ties a
 * free-standing axis to that chart, with its origin at P's bottom-left and automatic scaling off,
 * so every conversion below is measured against P. Each area is also checked with the linear flag
 * set, where the axis behaves as the plain axis.
 */
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "chart/xgraphlogaxis.h"
#include <cmath>
#include <vector>

namespace {

// A painted chart whose plot rectangle the free-standing axes below convert against.
struct LogAxisTest : ::testing::Test {
    LogAxisTest() : host(520, 360)
    {
        host.m_graph.SetShowLegend(false);
        host.m_graph.SetCurveData(pts.data(), 2, 0, 0, 0, false);
        // The plot rectangle is read only after a full draw, so the chart is painted into an
        // off-screen canvas first.
        PixelCanvas canvas(520, 360);
        CDC dc;
        dc.Attach(canvas.m_hDC);
        host.m_graph.DrawToDC(&dc);
        dc.Detach();
        P = host.m_graph.GetPlotRect();
    }
    void Place(CXGraphAxis& axis, int kind)
    {
        axis.m_pGraph = &host.m_graph;
        axis.m_AxisKind = kind;
        // X values are then counted from P.left and Y values upwards from P.bottom, which is what
        // the conversion cases expect.
        axis.m_nTop = P.bottom;
        axis.m_nLeft = P.left - 1;
        axis.m_clChart = CRect(5, 5, 515, 325);
        axis.SetShowSerieKeys(false);
        axis.SetAutoScale(false);
    }
    std::vector<tagSERIEPOINT> pts = {{0, 0}, {10, 10}};
    ChartHost host;
    CRect P;
};

} // namespace

TEST(LogAxis, InitialRangeAndAutoScale)
{
    struct Case {
        double min, max, wantMin, wantMax;
    };
    // A non-positive minimum becomes 1e-16, and equal ends widen by a factor of ten each way (5
    // gives 0.5 to 50). A maximum below the new minimum becomes ten times it (1e-16 gives 1e-15).
    // The step is always left at zero.
    const Case cases[] = {
        {0, 100, 1e-16, 100},
        {5, 5, 0.5, 50},
        {-3, 1e-20, 1e-16, 1e-15},
        {200, 3, 200, 3},   // an inverted range is taken as it is
    };
    for (const Case& c : cases) {
        CXGraphLogAxis axis;
        EXPECT_TRUE(axis.SetInitialRange(c.min, c.max));
        double lo, hi, step;
        axis.GetRange(&lo, &hi, &step);
        EXPECT_DOUBLE_EQ(lo, c.wantMin) << c.min;
        EXPECT_DOUBLE_EQ(hi, c.wantMax) << c.max;
        EXPECT_EQ(axis.m_fInitialMin, lo);
        EXPECT_EQ(axis.m_fInitialMax, hi);
        EXPECT_EQ(step, 0.0);
    }

    // Each end moves to the next multiple of its decade; the step stays and the ends are not
    // rounded to powers of ten.
    CXGraphLogAxis axis;
    // 0.0035 moves down to 3 × 0.001 and 720 moves up to 8 × 100; the exact doubles carry their
    // rounding error.
    axis.SetInitialRange(0.0035, 720);
    axis.m_fStep = 0.25;
    axis.AutoScale(nullptr);
    EXPECT_EQ(axis.m_fMin, 0.0030000000000000014);
    EXPECT_EQ(axis.m_fMax, 800.0000000000007);
    EXPECT_EQ(axis.m_fStep, 0.25);
    axis.SetInitialRange(1, 1000);
    axis.AutoScale(nullptr);
    EXPECT_EQ(axis.m_fMin, 1.0);
    EXPECT_EQ(axis.m_fMax, 1000.0);

    // A copy keeps the scale.
    CXGraphLogAxis copy(axis);
    EXPECT_FALSE(copy.GetLinear());
    EXPECT_EQ(copy.m_fMax, 1000.0);

    // Switched to linear it is the plain axis.
    CXGraphLogAxis linear;
    linear.SetLinear(true);
    // In linear mode equal ends widen by one on each side, and a reversed range is refused, unlike
    // the logarithmic case 200 to 3.
    EXPECT_TRUE(linear.SetInitialRange(5, 5));
    EXPECT_EQ(linear.m_fMin, 4.0);
    EXPECT_EQ(linear.m_fMax, 6.0);
    EXPECT_FALSE(linear.SetInitialRange(6, 5));
}

TEST_F(LogAxisTest, ConversionsOnBothDirections)
{
    CXGraphLogAxis x, y;
    Place(x, CXGraphAxis::xAxis);
    Place(y, CXGraphAxis::yAxis);
    for (CXGraphLogAxis* a : {&x, &y}) {
        a->SetInitialRange(1, 1000);
        // 300 pixels over three decades gives 100 pixels a decade, so 10 lies at 100 and 0.1 at
        // -100.
        a->m_nLength = 300;
    }
    struct Case {
        double v;
        int offset;
    };
    const Case cases[] = {{1, 0}, {10, 100}, {100, 200}, {1000, 300}, {0.1, -100}};
    for (const Case& c : cases) {
        tagSERIEPOINT p = {c.v, c.v};
        EXPECT_EQ(x.ValueToPoint(p), CPoint(P.left + c.offset, 0)) << c.v;
        EXPECT_EQ(y.ValueToPoint(p), CPoint(0, P.bottom - c.offset)) << c.v;
        EXPECT_NEAR(x.PointToValue(P.left + c.offset), c.v, c.v * 1e-12);
        EXPECT_NEAR(y.PointToValue(P.bottom - c.offset), c.v, c.v * 1e-12);
    }
    // 150 pixels is one and a half decades, so the value is 10^1.5, about 31.62.
    EXPECT_NEAR(x.PointToValue(P.left + 150), std::pow(10.0, 1.5), 1e-9);

    // Through a reference to the plain axis the plain (linear) conversion answers.
    CXGraphAxis& plain = x;
    tagSERIEPOINT p = {501, 0};
    // Linear: (501 - 1) / 999 × 300 = 150.15, truncated to 150.
    EXPECT_EQ(plain.ValueToPoint(p).x, P.left + 150);

    // Linear flag: the plain conversion through the log axis too.
    x.SetLinear(true);
    EXPECT_EQ(x.ValueToPoint(p).x, P.left + 150);
    // The way back: 1 + 150 / 300 × 999 = 500.5.
    EXPECT_NEAR(x.PointToValue(P.left + 150), 500.5, 1e-9);
}

TEST(LogAxis, TicksAtEveryMultipleLabelsAtDecades)
{
    std::vector<tagLOGTICK> t = CXGraphAxis::GetLogTicks(1, 1000);
    // Nine multiples in each of the three decades plus 1000 make 28 ticks; only the powers of ten
    // are labelled.
    ASSERT_EQ(t.size(), 28u);
    std::vector<double> labels;
    for (const tagLOGTICK& k : t)
        if (k.bLabel) labels.push_back(k.fValue);
    EXPECT_EQ(labels, (std::vector<double>{1, 10, 100, 1000}));
    EXPECT_EQ(t[0].fValue, 1.0);
    EXPECT_EQ(t[8].fValue, 9.0);
    EXPECT_EQ(t[9].fValue, 10.0);
    EXPECT_EQ(t[26].fValue, 900.0);

    // Inside a decade only the multiples within the range; none for a range not positive.
    std::vector<tagLOGTICK> part = CXGraphAxis::GetLogTicks(25, 70);
    // 30, 40, 50, 60 and 70 fall inside 25 to 70; none of them is a power of ten, so none is
    // labelled.
    ASSERT_EQ(part.size(), 5u);
    EXPECT_EQ(part.front().fValue, 30.0);
    EXPECT_EQ(part.back().fValue, 70.0);
    EXPECT_FALSE(part.front().bLabel);
    EXPECT_TRUE(CXGraphAxis::GetLogTicks(0, 10).empty());
    EXPECT_TRUE(CXGraphAxis::GetLogTicks(10, 1).empty());
}

TEST_F(LogAxisTest, DrawsItsGridAtTheTicksAndNoMarkers)
{
    const COLORREF grid = RGB(0, 180, 0), marker = RGB(220, 0, 0);
    for (bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "logarithmic");
        CXGraphLogAxis x;
        Place(x, CXGraphAxis::xAxis);
        x.SetInitialRange(1, 1000);
        x.SetGridColor(grid);
        x.SetGridStyle(PS_SOLID);
        x.SetTitle(L"");
        x.SetMarker(0, 20, marker, PS_SOLID);
        x.SetLinear(linear);
        if (linear) x.SetRange(0, 1000, 100);

        PixelCanvas canvas(520, 360);
        CDCEx dc;
        dc.Attach(canvas.m_hDC);
        x.Draw(&dc);
        dc.Detach();

        // One grid column per tick across the plot.
        int columns = 0;
        // Grid columns are counted on one row inside the plot, 20 pixels below its top.
        for (int px = 0; px < 520; ++px)
            if (canvas.At(px, P.top + 20) == grid) ++columns;
        if (!linear) {
            // The drawn length is the plot width less the room the axis reserves at its right.
            EXPECT_EQ(x.GetLength(), (int)(P.right - x.m_fReservedRoom) - P.left);
            EXPECT_EQ(columns, 28);
            for (double v : {2.0, 30.0, 700.0}) {
                tagSERIEPOINT p = {v, v};
                EXPECT_EQ(canvas.At(x.ValueToPoint(p).x, P.top + 20), grid) << v;
            }
            // In logarithmic mode the axis draws no markers, though one was set at 20.
            EXPECT_EQ(canvas.CountColor(CRect(0, 0, 520, 360), marker), 0);
        } else {
            EXPECT_EQ(columns, 10);   // 0, 100, ... 900; the maximum gets no tick
            EXPECT_GT(canvas.CountColor(CRect(0, 0, 520, 360), marker), 50);
        }
    }
}

TEST_F(LogAxisTest, PlainAxisInItsLogarithmicModeScalesToDecades)
{
    // The plain axis's own logarithmic mode rounds both ends out to powers of ten when it
    // draws with automatic scaling.
    CXGraphAxis axis;
    Place(axis, CXGraphAxis::yAxis);
    axis.m_AxisType = 0;
    axis.SetInitialRange(0.0035, 720);
    axis.SetAutoScale(true);
    PixelCanvas canvas(520, 360);
    CDCEx dc;
    dc.Attach(canvas.m_hDC);
    axis.Draw(&dc);
    dc.Detach();
    // The plain axis rounds out to powers of ten, 0.001 and 1000, where the log axis stops at
    // 0.003 and 800.
    EXPECT_NEAR(axis.m_fMin, 0.001, 1e-15);
    EXPECT_NEAR(axis.m_fMax, 1000.0, 1e-9);
}

TEST(LogAxis, CreatedByNameFromAnArchive)
{
    CXGraphLogAxis axis;
    axis.SetInitialRange(0.01, 500);
    axis.SetTitle(L"dB");
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        // Storing through a CObject pointer writes the class name with the object, so loading
        // creates an axis of that class.
        ar << static_cast<const CObject*>(&axis);
        ar.Close();
    }
    mem.SeekToBegin();
    CArchive ar(&mem, CArchive::load);
    CObject* p = nullptr;
    ar >> p;
    auto* read = dynamic_cast<CXGraphLogAxis*>(p);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTitle(), CString(L"dB"));
    EXPECT_EQ(read->m_fMin, 0.01);
    EXPECT_EQ(read->m_fMax, 500.0);
    EXPECT_FALSE(read->GetLinear());
    EXPECT_EQ(CRuntimeClass::FromName("CXGraphLogAxis"), RUNTIME_CLASS(CXGraphLogAxis));
    // The object read is owned by the caller.
    delete p;
}
