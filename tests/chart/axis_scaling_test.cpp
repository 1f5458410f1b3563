#include <gtest/gtest.h>
#include "chart/xgraph.h"
#include <cfloat>
#include <cmath>

namespace {

// The range a hidden chart gives an axis: no window, so the step is a tenth of the span.
CXGraphAxis MakeAxis(int kind, CRect plot)
{
    CXGraphAxis a;
    a.m_AxisKind = kind;
    a.m_clChart = plot;
    a.m_nLength = kind == CXGraphAxis::xAxis ? plot.Width() : plot.Height();
    return a;
}

} // namespace

// The steps the chart chooses are round: 1, 2 or 5 times a power of ten at least as wide as
// asked; on date axes a step of the time table.
TEST(AxisScaling, RoundSteps)
{
    struct Case { double raw, round; } cases[] = {
        {0.547, 1}, {5.19, 10}, {2.7, 5}, {0.0684, 0.1}, {1, 1}, {2, 2}, {2.0000000001, 2}, {0.05, 0.05},
        {0.051, 0.1}, {1e-7, 1e-7}, {3e9, 5e9}, {0.3, 0.5}, {0, 0}, {-1, 0}, {INFINITY, 0}, {NAN, 0},
    };
    for (const Case& c : cases) {
        double step = CXGraphAxis::RoundStep(c.raw);
        EXPECT_EQ(step, c.round) << c.raw;   // the double nearest the round value, exactly
    }
    struct Time { double rawSeconds, seconds; } times[] = {
        {0.2, 1}, {1, 1}, {700, 900}, {4000, 7200}, {90000, 172800}, {86400 * 400.0, 604800.0 * 104},
    };
    for (const Time& t : times) EXPECT_NEAR(CXGraphAxis::RoundTimeStep(t.rawSeconds / 86400) * 86400, t.seconds, 1e-6);

    // Steps the chart chooses for a hidden window (a tenth of the span) and for Home.
    CXGraphAxis a;
    ASSERT_TRUE(a.SetRange(-1.6, 9.4, 0));
    EXPECT_EQ(a.m_fStep, 2.0);
    ASSERT_TRUE(a.SetInitialRange(-0.5, 26.5));
    a.SetRange(3, 4, 0.25);
    a.ResetRange();
    EXPECT_EQ(a.m_fStep, 5.0);
}

TEST(AxisScaling, NiceStepTable)
{
    struct Case { double span; int count; double expected; } cases[] = {
        {100, 7, 20}, {100, 200, 0.5}, {1, 5, 0.2}, {0.03, 1, 0.05}, {10, 10, 1}, {7, 2, 5},
        {1e6, 3, 5e5}, {3e-7, 3, 1e-7}, {9.9, 1, 10},
    };
    for (const Case& c : cases) {
        double step = -1;
        CXGraphAxis::GetNiceStep(&step, c.count, 0.0, c.span);
        EXPECT_NEAR(step, c.expected, c.expected * 1e-9) << c.span << "/" << c.count;
    }
    // No step for an empty, reversed or non-finite span: the old one stays.
    struct Bad { double min, max; int count; } bad[] = {
        {5, 5, 4}, {10, 0, 4}, {0, INFINITY, 4}, {0, NAN, 4}, {0, 10, 0},
    };
    for (const Bad& b : bad) {
        double step = 42;
        CXGraphAxis::GetNiceStep(&step, b.count, b.min, b.max);
        EXPECT_EQ(step, 42) << b.min << ".." << b.max;
    }
}

TEST(AxisScaling, AlignRangeToStepTable)
{
    struct Case { double min, max, step, emin, emax; } cases[] = {
        {41.3, 58.7, 5, 40, 60}, {40, 60, 5, 40, 60}, {-41.3, -18.7, 5, -45, -15},
        {3.7, 8.2, 1, 3, 9}, {-3.7, -1.2, 1, -4, -1}, {-2.5, 2.5, 2, -4, 4},
    };
    for (const Case& c : cases) {
        double lo = c.min, hi = c.max;
        CXGraphAxis::AlignRangeToStep(&lo, &hi, c.step);
        EXPECT_NEAR(lo, c.emin, 1e-9) << c.min;
        EXPECT_NEAR(hi, c.emax, 1e-9) << c.max;
    }
    double lo = 1.5, hi = 2.5;
    CXGraphAxis::AlignRangeToStep(&lo, &hi, 0.0);   // no step: nothing moves
    EXPECT_EQ(lo, 1.5);
    EXPECT_EQ(hi, 2.5);
    EXPECT_EQ(StepRemainder(7.5, 2), 1.5);
    EXPECT_EQ(StepRemainder(-7.5, 2), -1.5);
    EXPECT_EQ(StepRemainder(7.5, 0), 0.0);
}

TEST(AxisScaling, RangeOperations)
{
    CXGraphAxis a;
    EXPECT_EQ(a.m_fMin, DBL_MAX);            // inverted until the first fit
    EXPECT_EQ(a.m_fMax, -DBL_MAX);
    EXPECT_EQ(a.m_fInitialMin, DBL_MAX);

    struct Case { double min, max, step; bool ok; double emin, emax, estep; } cases[] = {
        {5, 5, 0, true, 4, 6, 0.2},          // equal ends widened by one
        {0, 10, 0, true, 0, 10, 1.0},        // hidden chart: a tenth of the span
        {0, 10, 2.5, true, 0, 10, 2.5},      // an explicit step stays
        {0, 10, -2, true, 0, 10, 1.0},       // a negative step would never reach the end
        {-3, -1, 0, true, -3, -1, 0.2},
    };
    for (const Case& c : cases) {
        CXGraphAxis x;
        EXPECT_EQ(x.SetRange(c.min, c.max, c.step), c.ok);
        EXPECT_DOUBLE_EQ(x.m_fMin, c.emin);
        EXPECT_DOUBLE_EQ(x.m_fMax, c.emax);
        EXPECT_NEAR(x.m_fStep, c.estep, 1e-12);
    }
    // Reversed and non-finite ranges are refused and change nothing.
    CXGraphAxis b;
    ASSERT_TRUE(b.SetRange(1, 2, 0.5));
    EXPECT_FALSE(b.SetRange(6, 5, 1));
    EXPECT_FALSE(b.SetRange(NAN, 5, 1));
    EXPECT_FALSE(b.SetInitialRange(0, INFINITY));
    EXPECT_EQ(b.m_fMin, 1);
    EXPECT_EQ(b.m_fMax, 2);
    EXPECT_EQ(b.m_fStep, 0.5);

    CXGraphAxis c;
    ASSERT_TRUE(c.SetInitialRange(0, 200));
    c.SetRange(50, 60, 1);
    c.ResetRange();
    EXPECT_EQ(c.m_fMin, 0);
    EXPECT_EQ(c.m_fMax, 200);
    EXPECT_EQ(c.m_fStep, 20);

    // Copies start counting their X labels from zero.
    c.SetFirstTickValue(7);
    CXGraphAxis d(c);
    EXPECT_EQ(d.GetFirstTickValue(), 0.0);
    EXPECT_EQ(d.m_fMax, 200);
}

TEST(AxisScaling, ValuePixelConversion)
{
    CRect plot(50, 5, 450, 265);
    struct Case { int kind; double min, max, value; int pixel; } cases[] = {
        {CXGraphAxis::xAxis, 0, 10, 5, 250},
        {CXGraphAxis::xAxis, 0, 10, 0, 50},
        {CXGraphAxis::xAxis, 0, 10, 10, 450},
        {CXGraphAxis::xAxis, -5, 5, -2.5, 150},
        {CXGraphAxis::yAxis, 0, 100, 50, 135},
        {CXGraphAxis::yAxis, 0, 100, 0, 265},
        {CXGraphAxis::yAxis, 0, 100, 100, 5},
        {CXGraphAxis::yAxis, -1, 1, 0, 135},
    };
    for (const Case& c : cases) {
        CXGraphAxis a = MakeAxis(c.kind, plot);
        ASSERT_TRUE(a.SetRange(c.min, c.max, 0));
        tagSERIEPOINT v = {c.value, c.value};
        CPoint pt = a.ValueToPoint(v);
        if (c.kind == CXGraphAxis::xAxis) {
            EXPECT_EQ(pt.x, c.pixel);
            EXPECT_EQ(pt.y, 0);
        } else {
            EXPECT_EQ(pt.y, c.pixel);
            EXPECT_EQ(pt.x, 0);
        }
        EXPECT_NEAR(a.PointToValue(c.pixel), c.value, 1e-9);
    }
    // A range that was never set stays harmless: the pixel is finite.
    CXGraphAxis fresh = MakeAxis(CXGraphAxis::xAxis, plot);
    tagSERIEPOINT v = {1, 1};
    CPoint pt = fresh.ValueToPoint(v);
    EXPECT_LE(std::abs(pt.x), 100000000);
}

TEST(AxisScaling, TimeSteps)
{
    double step = 0;
    double start = COleDateTime(2026, 3, 1, 10, 0, 0).m_dt;
    CXGraphAxis::GetNiceTimeStep(&step, 5, start, start + 1.0 / 24);   // one hour in 5 labels
    EXPECT_NEAR(step * 86400, 900, 1e-6);
    CXGraphAxis::GetNiceTimeStep(&step, 4, start, start + 2.0);        // two days in 4 labels
    EXPECT_NEAR(step * 86400, 43200, 1e-6);

    double lo = COleDateTime(1970, 1, 1, 0, 7, 0).m_dt, hi = COleDateTime(1970, 1, 1, 0, 22, 0).m_dt;
    CXGraphAxis::AlignTimeRangeToStep(&lo, &hi, 900.0 / 86400);
    EXPECT_NEAR(lo, COleDateTime(1970, 1, 1, 0, 0, 0).m_dt, 1e-9);
    EXPECT_NEAR(hi, COleDateTime(1970, 1, 1, 0, 30, 0).m_dt, 1e-9);
}

// A pane smaller than the room an axis keeps for its arrow and title must still give a
// positive step with a bounded number of ticks.
TEST(AxisScaling, SmallPanesGivePositiveSteps)
{
    HDC screen = ::GetDC(nullptr);
    CDCEx dc;
    dc.Attach(screen);
    struct Case { int kind; CRect plot; } cases[] = {
        {CXGraphAxis::yAxis, CRect(0, 0, 100, 3)},
        {CXGraphAxis::yAxis, CRect(0, 10, 100, 5)},     // collapsed: bottom above top
        {CXGraphAxis::xAxis, CRect(0, 0, 4, 100)},
        {CXGraphAxis::xAxis, CRect(10, 0, 0, 100)},
    };
    for (const Case& c : cases) {
        CXGraphAxis a = MakeAxis(c.kind, c.plot);
        ASSERT_TRUE(a.SetRange(0, 10, 1));
        a.m_fReservedRoom = 30;   // as the last draw left it
        a.AutoStep();
        EXPECT_GT(a.m_fStep, 0.0);
        EXPECT_TRUE(std::isfinite(a.m_fStep));
        a.AutoScale(&dc);
        EXPECT_GT(a.m_fStep, 0.0);
        EXPECT_LE((a.m_fMax - a.m_fMin) / a.m_fStep, 10.0);
    }
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
}

TEST(AxisScaling, FindPointIndexStaysInsideTheCurve)
{
    CXGraph graph;
    tagSERIEPOINT pts[5] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
    ASSERT_NE(graph.SetCurveData(pts, 5, 0, 0, 0, false), nullptr);
    CXGraphAxis* x = graph.GetXAxis(0);
    struct Case { double x; int index; } cases[] = {
        {-3, 0}, {0, 1}, {1.5, 2}, {3.99, 4}, {4, 5}, {100, 5},
    };
    for (const Case& c : cases) {
        int i = -1;
        x->FindPointIndex(i, c.x, 0);
        EXPECT_EQ(i, c.index) << c.x;
    }
    // One point: there is no second point to take a spacing from.
    tagSERIEPOINT* one = new tagSERIEPOINT[1]{{2, 2}};
    graph.SetCurveData(one, 1, 1, 0, 0, true);
    delete[] one;
    int i = -1;
    x->FindPointIndex(i, 5, 1);
    EXPECT_EQ(i, 1);
    x->FindPointIndex(i, 0, 1);
    EXPECT_EQ(i, 0);
    // Two points at the same X: no spacing, no division by zero.
    tagSERIEPOINT same[3] = {{1, 0}, {1, 1}, {2, 2}};
    graph.SetCurveData(same, 3, 2, 0, 0, false);
    x->FindPointIndex(i, 1.5, 2);
    EXPECT_EQ(i, 2);
    x->FindPointIndex(i, 1.0, 7);   // no such curve
    EXPECT_EQ(i, 0);
}

// Label formats come from settings and archives: one that asks for anything but a single
// floating-point value is not handed to the formatting routine.
TEST(AxisScaling, LabelFormatsAreCheckedBeforeUse)
{
    struct Case { const wchar_t* format; const wchar_t* text; } cases[] = {
        {L"%5.1f", L" 12.3"}, {L"%.2f Ohm", L"12.35 Ohm"}, {L"%g%%", L"12.345%"},
        {L"%s", L" 12.3"}, {L"%d", L" 12.3"}, {L"%f %f", L" 12.3"}, {L"%n", L" 12.3"},
        {L"%*.1f", L" 12.3"}, {L"plain", L" 12.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDoubleSafe(c.format, 12.345), CString(c.text)) << c.format;
    // Zero prints as zero, in the format's width; a value that is not zero keeps its sign.
    struct Zero { const wchar_t* format; double value; const wchar_t* text; } zeros[] = {
        {L"%.2f", -0.001, L"0.00"}, {L"%5.1f", -0.04, L"  0.0"}, {L"%.1f", -0.0, L"0.0"}, {L"%.0f", -0.4, L"0"},
        {L"%.2f Ohm", -0.001, L"0.00 Ohm"}, {L"%e", -0.0, L"0.000000e+00"}, {L"%.1f", -0.06, L"-0.1"},
        {L"%g", -1e-300, L"-1e-300"},
    };
    for (const Zero& z : zeros) EXPECT_EQ(FormatDoubleSafe(z.format, z.value), CString(z.text)) << z.format << " " << z.value;
    CXGraphAxis a;
    a.SetNumberFormat(L"%s%s%s");
    EXPECT_EQ(a.FormatLabel(1.0), CString(L"  1.0"));
}

TEST(AxisScaling, DateLabelFormatsAreCheckedBeforeUse)
{
    double date = COleDateTime(2026, 3, 1, 10, 30, 15).m_dt;
    struct Case { const wchar_t* format; const wchar_t* text; } cases[] = {
        {L"%H:%M", L"10:30"}, {L"%Y-%m-%d", L"2026-03-01"}, {L"%d.%m. %%", L"01.03. %"},
        {L"%5.1f", L"2026-03-01 10:30:15"}, {L"%s", L"2026-03-01 10:30:15"}, {L"%", L"2026-03-01 10:30:15"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateSafe(c.format, date), CString(c.text)) << c.format;
    CXGraphAxis a;
    a.SetDateTime(true);   // still the numeric default format
    EXPECT_EQ(a.FormatLabel(date), CString(L"2026-03-01 10:30:15"));
}
