#include <gtest/gtest.h>
#include "chart/xgraph.h"
#include "drawn_labels.h"
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

// The ticks an axis draws, as numbers: which values get a tick and what their labels say.
namespace {

struct Axis {
    int kind;
    double min, max, step;
    const wchar_t* format;   // null: the host set none
    double first;            // X axes: the value labels are counted from
    bool chosen = false;     // the chart chose the step (a gesture, Home), not the host
};

CXGraphAxis Make(const Axis& a)
{
    CXGraphAxis axis;
    axis.m_AxisKind = a.kind;
    axis.SetAutoScale(false);
    axis.SetRange(a.min, a.max, a.step);
    // SetRange widens equal ends and replaces steps it cannot count with; some cases need
    // the raw values an archive or a zoom can leave.
    axis.m_fMin = a.min;
    axis.m_fMax = a.max;
    axis.m_fStep = a.step;
    axis.m_bStepGiven = !a.chosen;
    if (a.format) axis.SetNumberFormat(a.format);
    axis.SetFirstTickValue(a.first);
    return axis;
}

std::vector<std::wstring> Labels(const CXGraphAxis& axis)
{
    std::vector<std::wstring> v;
    for (const tagTICK& t : axis.GetTicks()) v.push_back((LPCWSTR)t.strLabel);
    return v;
}

const int X = CXGraphAxis::xAxis, Y = CXGraphAxis::yAxis;

// A Y axis of dates in a host's format, scaled by the host.
void SetUpDateAxis(CXGraphAxis& axis, const wchar_t* format)
{
    axis.m_AxisKind = Y;
    axis.SetAutoScale(false);
    axis.SetDateTime(true);
    axis.SetNumberFormat(format);
}

} // namespace

// Ranges and steps whose labels used to repeat, hang, drop the top tick or stray outside the
// axis, with the labels they give now.
TEST(AxisTicks, LabelTables)
{
    struct Case {
        const char* what;
        Axis axis;
        std::vector<std::wstring> labels;
    } cases[] = {
        {"Y counts from its minimum and keeps the top", {Y, 0, 10, 2, nullptr, 0}, {L"0", L"2", L"4", L"6", L"8", L"10"}},
        {"X stops before its maximum", {X, 0, 10, 2, nullptr, 0}, {L"0", L"2", L"4", L"6", L"8"}},
        {"top tick of tenths summed up past it", {Y, 0, 0.3, 0.1, nullptr, 0}, {L"0.0", L"0.1", L"0.2", L"0.3"}},
        {"top tick of eleven tenths", {Y, 0, 1, 0.1, L"%.1f", 0},
         {L"0.0", L"0.1", L"0.2", L"0.3", L"0.4", L"0.5", L"0.6", L"0.7", L"0.8", L"0.9", L"1.0"}},
        {"decimals from a quarter step", {Y, 0, 1, 0.25, nullptr, 0}, {L"0.00", L"0.25", L"0.50", L"0.75", L"1.00"}},
        {"decimals from the minimum", {Y, 17.5, 37.5, 5, nullptr, 0}, {L"17.5", L"22.5", L"27.5", L"32.5", L"37.5"}},
        {"a host's format stays", {Y, 0, 100, 25, L"%.2f", 0}, {L"0.00", L"25.00", L"50.00", L"75.00", L"100.00"}},
        // After a zoom the step of a one-decimal format was a twentieth: every value twice.
        {"zoomed X of one decimal", {X, 6.2, 6.6, 0.05, L" %.1f", 0}, {L" 6.2", L" 6.3", L" 6.4", L" 6.5"}},
        // A flat trace zoomed in: eleven labels "50.0" before, then a single " 50.0"; now the
        // labels take the decimals their step needs.
        {"flat trace under a host format", {Y, 49.99, 50.01, 0.002, L"%5.1f", 0},
         {L"49.990", L"49.992", L"49.994", L"49.996", L"49.998", L"50.000", L"50.002", L"50.004", L"50.006",
          L"50.008", L"50.010"}},
        // Two labels at least: a range around zero in a format of one decimal kept " 0.0"
        // alone, an X axis of negative values counted from the first tick value 0 had none,
        // and a host step as long as the axis gave one.
        {"around zero under one decimal", {Y, -0.001, 0.001, 0.0002, L"%5.1f", 0, true},
         {L"-0.0010", L"-0.0008", L"-0.0006", L"-0.0004", L"-0.0002", L"0.0000", L"0.0002", L"0.0004", L"0.0006",
          L"0.0008", L"0.0010"}},
        {"X of negative values from first tick value 0", {X, -50, -10, 10, nullptr, 0}, {L"-50", L"-40", L"-30", L"-20"}},
        {"a host step as long as the axis", {X, 0, 1, 1, L"%.1f", 0},
         {L"0.0", L"0.1", L"0.2", L"0.3", L"0.4", L"0.5", L"0.6", L"0.7", L"0.8", L"0.9"}},
        {"flat trace without a format", {Y, 49.99, 50.01, 0.005, nullptr, 0},
         {L"49.990", L"49.995", L"50.000", L"50.005", L"50.010"}},
        // The first tick value below the minimum: its ticks up to the minimum are not drawn
        // (they lay left of the plot, cut by the window).
        {"X first tick value below the range", {X, 2.5, 8, 1, L"%.0f", 0}, {L"3", L"4", L"5", L"6", L"7"}},
        {"X first tick value inside the range", {X, -0.5, 4.5, 1, L"%.1f", 0.5}, {L"0.5", L"1.5", L"2.5", L"3.5"}},
        {"millions", {Y, 0, 2000000, 500000, nullptr, 0}, {L"0", L"500000", L"1000000", L"1500000", L"2000000"}},
        {"nanometres", {Y, 0, 4e-9, 1e-9, nullptr, 0}, {L"0e+00", L"1e-09", L"2e-09", L"3e-09", L"4e-09"}},
        {"negative range", {Y, -3, 0, 1, nullptr, 0}, {L"-3", L"-2", L"-1", L"0"}},
        {"empty range", {Y, 5, 5, 1, nullptr, 0}, {}},
        {"reversed range", {Y, 5, 1, 1, nullptr, 0}, {}},
        // Steps the chart chose after a gesture, unrounded before: the labels rounded the tick
        // values ("0.0 0.5 1.1 1.6", "10.00 15.19 20.38", "0.0 2.7 5.4").
        {"a wheel notch on X", {X, -1.6, 9.4, 0.547, L" %.1f", 0, true},
         {L" 0.0", L" 1.0", L" 2.0", L" 3.0", L" 4.0", L" 5.0", L" 6.0", L" 7.0", L" 8.0", L" 9.0"}},
        {"Shift+wheel on Y", {Y, 10, 110, 5.19, L"%.2f", 0, true},
         {L"10.00", L"20.00", L"30.00", L"40.00", L"50.00", L"60.00", L"70.00", L"80.00", L"90.00", L"100.00",
          L"110.00"}},
        {"Home", {X, -0.5, 26.5, 2.7, L" %.1f", 0, true}, {L" 0.0", L" 5.0", L" 10.0", L" 15.0", L" 20.0", L" 25.0"}},
        // A step widened so that labels do not repeat lands on values the format prints
        // ("6.4 6.5 6.7 6.8" before, up to 41 pixels off).
        {"widened step", {X, 6.27, 6.95, 0.0684, L" %.1f", 0, true},
         {L" 6.3", L" 6.4", L" 6.5", L" 6.6", L" 6.7", L" 6.8", L" 6.9"}},
        {"a pan off the grid", {Y, 13.92, 90.72, 7.68, L"%.2f", 0, true},
         {L"20.00", L"30.00", L"40.00", L"50.00", L"60.00", L"70.00", L"80.00", L"90.00"}},
        // Counted up from -0.3, the tick at zero was 5.55e-17.
        {"zero counted up to", {Y, -0.3, 0.3, 0.1, L"%g", 0}, {L"-0.3", L"-0.2", L"-0.1", L"0", L"0.1", L"0.2", L"0.3"}},
        {"zero under a fixed format", {Y, -0.3, 0.3, 0.1, L"%.2f", 0},
         {L"-0.30", L"-0.20", L"-0.10", L"0.00", L"0.10", L"0.20", L"0.30"}},
        // A zoom far below the format's last decimal: the labels take the decimals they need.
        {"zoomed below the format", {Y, 50.0012, 50.0052, 0.0005, L"%.2f", 0, true},
         {L"50.0015", L"50.0020", L"50.0025", L"50.0030", L"50.0035", L"50.0040", L"50.0045", L"50.0050"}},
        // One number of decimals on an axis: "%.9g" printed "2.0922858" beside "2.09228582".
        {"trailing zeros kept", {Y, 2.0922858, 2.0922859, 2e-8, nullptr, 0, true},
         {L"2.09228580", L"2.09228582", L"2.09228584", L"2.09228586", L"2.09228588", L"2.09228590"}},
        {"beyond fifteen digits in one exponent form", {Y, 3.5e17, 3.5e17 + 3e6, 1e6, nullptr, 0, true},
         {L"3.50000000000e+17", L"3.50000000001e+17", L"3.50000000002e+17", L"3.50000000003e+17"}},
        // A host's format whose labels are too long to read ("%5.1f" of 1e22 has 24 digits).
        {"a host format too long", {Y, 1e24, 1e24 + 4e10, 1e10, L"%5.1f", 0, true},
         {L"1.00000000000000e+24", L"1.00000000000001e+24", L"1.00000000000002e+24", L"1.00000000000003e+24",
          L"1.00000000000004e+24"}},
    };
    for (const Case& c : cases) {
        CXGraphAxis axis = Make(c.axis);
        EXPECT_EQ(Labels(axis), c.labels) << c.what;
        // Each label is its tick's value as the format prints it.
        for (const tagTICK& t : axis.GetTicks())
            EXPECT_NEAR(std::wcstod(t.strLabel, nullptr), t.fValue, 1e-9 * std::fmax(1.0, std::fabs(t.fValue))) << c.what;
    }
    // A step too small to change a value this large (values there lie 16384 apart): the
    // paint froze here. Now the step widens to the first whose values all differ.
    std::vector<std::wstring> big = Labels(Make({Y, 1e20, 1e20 + 262144, 1000, L"%.0f", 0}));
    ASSERT_EQ(big.size(), 14u);
    EXPECT_EQ(big.front(), L"100000000000000000000");
    EXPECT_EQ(big.back(), L"100000000000000262144");
}

// Whatever the range and step (from a file, a zoom or a host), the ticks end, stay on the
// axis, ascend, and no label is its neighbour's.
TEST(AxisTicks, EveryRangeAndStepEndsWithDistinctLabelsOnTheAxis)
{
    const double mins[] = {0, -1, 1e20, -1e300, 49.999, 1e-300, 6.25, -7.5e8, 36526.0};
    const double spans[] = {1e-12, 1e-6, 0.01, 1, 262144, 1e6, 1e15, 1e300};
    const double steps[] = {0, -1, 1e-300, 1e-9, 0.05, 1, 1000, 1e30, NAN, INFINITY};
    const wchar_t* formats[] = {nullptr, L"%5.1f", L"%.0f", L"%g", L"%s"};
    int cases = 0;
    for (double min : mins)
        for (double span : spans)
            for (double step : steps)
                for (const wchar_t* format : formats)
                    for (int kind : {X, Y}) {
                        double max = min + span;
                        if (!std::isfinite(max)) continue;
                        CXGraphAxis axis = Make({kind, min, max, step, format, min - 3 * span});
                        std::vector<tagTICK> ticks = axis.GetTicks();
                        ++cases;
                        SCOPED_TRACE(testing::Message() << "min " << min << " span " << span << " step " << step
                                                        << " kind " << kind);
                        ASSERT_LE(ticks.size(), (size_t)CXGraphAxis::MaxTicks);
                        // On the axis to the precision its values have.
                        const double tolerance = span * 1e-6 + 16 * DBL_EPSILON * std::fmax(std::fabs(min), std::fabs(max));
                        for (size_t i = 0; i < ticks.size(); ++i) {
                            EXPECT_GE(ticks[i].fValue, min - tolerance);
                            EXPECT_LE(ticks[i].fValue, max + tolerance);
                            if (i == 0) continue;
                            EXPECT_GT(ticks[i].fValue, ticks[i - 1].fValue);
                            EXPECT_NE(ticks[i].strLabel, ticks[i - 1].strLabel);
                        }
                        // Each label says its tick's value (to far below the spacing of the
                        // ticks), and zero has no minus sign.
                        const double spacing = std::fmin(span, ticks.size() > 1 ? ticks[1].fValue - ticks[0].fValue : span);
                        for (const tagTICK& t : ticks) {
                            const double said = std::wcstod(t.strLabel, nullptr);
                            EXPECT_LE(std::fabs(said - t.fValue), 1e-3 * spacing + 4 * DBL_EPSILON * std::fabs(t.fValue))
                                << (LPCWSTR)t.strLabel;
                            EXPECT_FALSE(NegativeZero((LPCWSTR)t.strLabel)) << (LPCWSTR)t.strLabel;
                        }
                        if (span / std::fabs(min != 0 ? min : 1) > 1e-9 && kind == Y)
                            EXPECT_FALSE(ticks.empty());
                    }
    EXPECT_GT(cases, 5000);
}

// Date/time axes: the grid of whole seconds from 1970 reaches back before 1970, and a span
// under a second still gets a step.
TEST(AxisTicks, DatesBefore1970AndSubSecondSpans)
{
    struct Case { COleDateTime lo, hi; double stepSeconds; COleDateTime elo, ehi; } cases[] = {
        {COleDateTime(1969, 12, 31, 23, 7, 0), COleDateTime(1969, 12, 31, 23, 22, 0), 900,
         COleDateTime(1969, 12, 31, 23, 0, 0), COleDateTime(1969, 12, 31, 23, 30, 0)},
        {COleDateTime(1955, 6, 1, 10, 1, 0), COleDateTime(1955, 6, 1, 13, 59, 0), 3600,
         COleDateTime(1955, 6, 1, 10, 0, 0), COleDateTime(1955, 6, 1, 14, 0, 0)},
        {COleDateTime(1970, 1, 1, 0, 7, 0), COleDateTime(1970, 1, 1, 0, 22, 0), 900,
         COleDateTime(1970, 1, 1, 0, 0, 0), COleDateTime(1970, 1, 1, 0, 30, 0)},
        {COleDateTime(2026, 3, 1, 10, 0, 0), COleDateTime(2026, 3, 1, 12, 0, 0), 3600,
         COleDateTime(2026, 3, 1, 10, 0, 0), COleDateTime(2026, 3, 1, 12, 0, 0)},
    };
    for (const Case& c : cases) {
        double lo = c.lo.m_dt, hi = c.hi.m_dt;
        CXGraphAxis::AlignTimeRangeToStep(&lo, &hi, c.stepSeconds / 86400.0);
        EXPECT_NEAR(lo, c.elo.m_dt, 1e-7) << (LPCWSTR)c.lo.Format(L"%Y-%m-%d %H:%M");
        EXPECT_NEAR(hi, c.ehi.m_dt, 1e-7) << (LPCWSTR)c.hi.Format(L"%Y-%m-%d %H:%M");
    }

    // 0.4 seconds in five labels: the smallest step of the table, not none. (An axis holds
    // no range under two seconds: it widens to them.)
    double start = COleDateTime(2026, 3, 1, 10, 0, 0).m_dt;
    double step = -1;
    CXGraphAxis::GetNiceTimeStep(&step, 5, start, start + 0.4 / 86400);
    EXPECT_NEAR(step * 86400, 1.0, 1e-9);

    // Scaled and labelled on a date axis: whole seconds, each label different.
    CXGraphAxis axis;
    axis.m_AxisKind = Y;
    axis.SetDateTime(true);
    axis.SetNumberFormat(L"%H:%M:%S");
    axis.SetRange(start + 0.2 / 86400, start + 0.6 / 86400, 0);
    HDC screen = ::GetDC(nullptr);
    CDCEx dc;
    dc.Attach(screen);
    axis.m_clChart = CRect(0, 0, 400, 300);
    axis.AutoScale(&dc);
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
    EXPECT_NEAR(axis.m_fStep * 86400, 1.0, 1e-6);
    std::vector<std::wstring> labels = Labels(axis);
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"09:59:59", L"10:00:00", L"10:00:01", L"10:00:02"}));
}

// Gestures move a range within what its labels can show: a zoom stops at a span whose labels
// are still true (a hundred-billionth of the values), and a logarithmic range keeps a decade
// and stays within 1e-16 .. 1e300, keeping its decades when a pan reaches the end.
TEST(AxisTicks, GesturesStopWhereTheLabelsWouldStopBeingTrue)
{
    struct Case {
        const char* what;
        double min, max, lo, hi;   // the ends move by lo and hi (decades on a log scale)
        bool log;
        bool moves;
        double wantMin, wantMax;
    } cases[] = {
        {"a zoom in the middle of the scale", 0, 100, 10, -10, false, true, 10, 90},
        {"a zoom stops at the limit", 1000, 1000 + 2e-8, 0.8e-8, -0.8e-8, false, true, 1000 + 0.5e-8, 1000 + 1.5e-8},
        {"no further below the limit", 1000, 1000 + 0.5e-8, 1e-10, -1e-10, false, false, 1000, 1000 + 0.5e-8},
        {"a pan at the limit moves", 1000, 1000 + 1e-8, 1e-9, 1e-9, false, true, 1000 + 1e-9, 1000 + 1.1e-8},
        {"around zero no limit to speak of", -1e-200, 1e-200, 0.5e-200, -0.5e-200, false, true, -0.5e-200, 0.5e-200},
        {"a log pan stops at the lowest decade", 1e-15, 1e-5, -2, -2, true, true, 1e-16, 1e-6},
        {"a log pan at the lowest decade moves no further", 1e-16, 1e-6, -1, -1, true, false, 1e-16, 1e-6},
        {"a log pan upwards", 1e-16, 1e-6, 1, 1, true, true, 1e-15, 1e-5},
        {"a log zoom keeps one decade", 1, 100, 0.8, -0.8, true, true, std::pow(10.0, 0.5), std::pow(10.0, 1.5)},
        {"no log zoom below a decade", 1, 10, 0.1, -0.1, true, false, 1, 10},
        {"a log zoom out", 1, 10, -1, 1, true, true, 0.1, 100},
    };
    for (const Case& c : cases) {
        double min = c.min, max = c.max;
        EXPECT_EQ(CXGraphAxis::MoveRange(min, max, c.lo, c.hi, c.log, false), c.moves) << c.what;
        EXPECT_NEAR(min, c.wantMin, std::fabs(c.wantMin) * 1e-12 + 1e-300) << c.what;
        EXPECT_NEAR(max, c.wantMax, std::fabs(c.wantMax) * 1e-12 + 1e-300) << c.what;
    }

    // The plus key a hundred times on a chart's axis: the span ends at the limit, and the
    // labels there still say their values.
    CXGraphAxis axis;
    axis.m_AxisKind = Y;
    axis.SetNumberFormat(L"%.2f");
    axis.SetRange(12345.6, 12445.6, 0);
    for (int i = 0; i < 100; ++i) axis.MoveBy(0.1, -0.1, axis.m_fMax - axis.m_fMin);
    const double limit = CXGraphAxis::MinSpan(axis.m_fMin, axis.m_fMax, false);
    EXPECT_NEAR(axis.m_fMax - axis.m_fMin, limit, 1e-3 * limit);
    std::vector<tagTICK> ticks = axis.GetTicks();
    ASSERT_GE(ticks.size(), 2u);
    for (const tagTICK& t : ticks)
        EXPECT_NEAR(std::wcstod(t.strLabel, nullptr), t.fValue, 1e-3 * (ticks[1].fValue - ticks[0].fValue))
            << (LPCWSTR)t.strLabel;
}

// Decade labels of a logarithmic axis: distinct in any format, and thinned on a short axis so
// that neighbours clear each other.
TEST(AxisTicks, LogDecadeLabels)
{
    struct Case {
        const char* what;
        double min, max;
        const wchar_t* format;
        std::vector<std::wstring> labels;
    } cases[] = {
        // "%5.1f" read 0.0 for every decade below 0.05.
        {"small decades in the default format", 1e-6, 1, nullptr,
         {L"1e-06", L"1e-05", L"0.0001", L"0.001", L"0.01", L"0.1", L"1"}},
        {"a format that states every decade", 1, 1000, nullptr, {L"  1.0", L" 10.0", L"100.0", L"1000.0"}},
        {"a host format", 0.1, 100, L"%g", {L"0.1", L"1", L"10", L"100"}},
        // No decade inside the range: its multiples are labelled, or those of a finer power
        // of ten.
        {"inside a decade", 2, 9, nullptr, {L"  2.0", L"  3.0", L"  4.0", L"  5.0", L"  6.0", L"  7.0", L"  8.0", L"  9.0"}},
        {"between two multiples", 2.15, 2.45, L"%g", {L"2.2", L"2.3", L"2.4"}},
        // A format whose decades print longer than a label can be read takes the short form.
        {"high decades", 1e97, 1e98, nullptr, {L"1e+97", L"1e+98"}},
    };
    for (const Case& c : cases) {
        CXGraphAxis axis;
        axis.m_AxisType = 0;
        axis.SetRange(c.min, c.max, 0);
        if (c.format) axis.SetNumberFormat(c.format);
        std::vector<std::wstring> labels;
        for (const tagTICK& t : axis.GetLogLabels()) labels.push_back((LPCWSTR)t.strLabel);
        EXPECT_EQ(labels, c.labels) << c.what;
    }

    // Thirty decades on axes of 150 to 600 pixels: the labelled decades stand as far apart as
    // their labels need, every one of the same count of decades from the next.
    HDC screen = ::GetDC(nullptr);
    CDCEx dc;
    dc.Attach(screen);
    for (int kind : {X, Y})
        for (double length : {150.0, 300.0, 600.0}) {
            CXGraphAxis axis;
            axis.m_AxisKind = kind;
            axis.m_AxisType = 0;
            axis.SetRange(1e-15, 1e15, 0);
            const double perDecade = length / 30.0;
            std::vector<tagTICK> labels = axis.GetLogLabels(&dc, perDecade);
            SCOPED_TRACE(testing::Message() << "kind " << kind << " length " << length);
            ASSERT_GE(labels.size(), 2u);
            const double apart = std::log10(labels[1].fValue / labels[0].fValue);
            for (size_t i = 1; i < labels.size(); ++i) {
                EXPECT_NEAR(std::log10(labels[i].fValue / labels[i - 1].fValue), apart, 1e-9);
                const CSize size = axis.MeasureLabel(&dc, labels[i].strLabel);
                EXPECT_GE(apart * perDecade, kind == X ? size.cx + CXGraphAxis::LabelGap : size.cy);
            }
        }
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
}

// Ranges a host sets are held within what their labels can show: a span below a
// hundred-billionth of the values (two seconds on a date axis) widens to it around its
// middle, and a date range stays within the years a date prints in (100 to 9999).
TEST(AxisTicks, HostRangesAreHeldWithinWhatTheirLabelsShow)
{
    const double last = CXGraphAxis::DateCeiling, first = CXGraphAxis::DateFloor;
    const double second = 1.0 / 86400;
    struct Case {
        const char* what;
        double min, max;
        bool date;
        double wantMin, wantMax;
    } cases[] = {
        {"an ordinary range stays", 0, 100, false, 0, 100},
        {"a sliver of fifty", 50, 50 + 5e-14, false, 50 - 2.5e-10 + 2.5e-14, 50 + 2.5e-10 + 2.5e-14},
        {"equal ends too large to widen by one", 1e20, 1e20, false, 1e20 - 5e8, 1e20 + 5e8},
        {"half a second", 46000.5, 46000.5 + 0.5 * second, true, 46000.5 - 0.75 * second, 46000.5 + 1.25 * second},
        {"past the last printable date", last - 5, last + 5, true, last - 10, last},
        {"before the first", first - 1, first + 2, true, first, first + 3},
        {"wider than every printable date", first - 10, last + 10, true, first, last},
        {"half a second at the end", last, last, true, last - 2 * second, last},
    };
    for (const Case& c : cases) {
        double min = c.min, max = c.max;
        CXGraphAxis::HoldRange(min, max, c.date);
        EXPECT_NEAR(min, c.wantMin, std::fabs(c.wantMin) * 1e-12) << c.what;
        EXPECT_NEAR(max, c.wantMax, std::fabs(c.wantMax) * 1e-12) << c.what;
        // SetRange and SetInitialRange hold it so (equal ends widened by one first), and Home
        // returns to the held range.
        CXGraphAxis axis;
        axis.m_AxisKind = X;
        axis.SetDateTime(c.date);
        EXPECT_TRUE(axis.SetInitialRange(c.min, c.max));
        const double homeMin = axis.m_fMin, homeMax = axis.m_fMax;
        if (c.min != c.max) {
            EXPECT_EQ(homeMin, min) << c.what;
            EXPECT_EQ(homeMax, max) << c.what;
        }
        EXPECT_GT(homeMax - homeMin, 0.0) << c.what;
        EXPECT_TRUE(axis.SetRange(c.min - 5, c.max - 5, 0));
        axis.ResetRange();
        EXPECT_EQ(axis.m_fMin, homeMin) << c.what;
        EXPECT_EQ(axis.m_fMax, homeMax) << c.what;
    }
}

// The wheel, the keys and a drag move a date axis only within the years a date prints in: a
// pan stops at the first or last printable date with the span it shows, a zoom out at both.
TEST(AxisTicks, DateGesturesStopAtThePrintableYears)
{
    const double last = CXGraphAxis::DateCeiling, first = CXGraphAxis::DateFloor;
    struct Case {
        const char* what;
        double min, max, lo, hi;
        bool moves;
        double wantMin, wantMax;
    } cases[] = {
        {"a pan towards 9999 stops at its end", last - 10, last - 2, 5, 5, true, last - 8, last},
        {"no further there", last - 8, last, 1, 1, false, last - 8, last},
        {"a pan back moves", last - 8, last, -1, -1, true, last - 9, last - 1},
        {"a pan towards the year 100 stops at its start", first + 2, first + 12, -5, -5, true, first, first + 10},
        {"a zoom out stops at both", first + 10, last - 10, -100, 100, true, first, last},
        {"an ordinary pan", 46000, 46001, 0.5, 0.5, true, 46000.5, 46001.5},
    };
    for (const Case& c : cases) {
        double min = c.min, max = c.max;
        EXPECT_EQ(CXGraphAxis::MoveRange(min, max, c.lo, c.hi, false, true), c.moves) << c.what;
        EXPECT_NEAR(min, c.wantMin, 1e-6) << c.what;
        EXPECT_NEAR(max, c.wantMax, 1e-6) << c.what;
    }
}

// A host's date format that cannot tell neighbouring ticks apart gives way to the time of day;
// the first label and the first label of a new day still give the date, in the host's format
// where that names the day and shows the time as finely as the step needs.
TEST(AxisTicks, TimesOfDayGiveTheDateOfANewDay)
{
    const double day = COleDateTime(2026, 3, 1, 0, 0, 0).m_dt, hour = 1.0 / 24;
    struct Case {
        const char* format;
        const wchar_t* host;
        double from, to, step;   // hours
        std::vector<std::wstring> labels;
    } cases[] = {
        {"date only", L"%Y-%m-%d", 20, 28, 2,
         {L"2026-03-01 20:00", L"22:00", L"2026-03-02 00:00", L"02:00", L"04:00"}},
        {"day and time", L"%d %H:%M", 23.996, 24.003, 10.0 / 3600,
         {L"2026-03-01 23:59:50", L"02 00:00", L"00:00:10"}},
        {"time only", L"%H:%M", 23.996, 24.003, 5.0 / 3600,
         {L"2026-03-01 23:59:50", L"23:59:55", L"2026-03-02 00:00:00", L"00:00:05", L"00:00:10"}},
        {"within one day", L"%m/%d %H:%M", 10, 10.01, 10.0 / 3600,
         {L"03/01 10:00", L"10:00:10", L"10:00:20", L"10:00:30"}},
    };
    for (const Case& c : cases) {
        CXGraphAxis axis;
        SetUpDateAxis(axis, c.host);
        axis.SetRange(day + c.from * hour, day + c.to * hour, c.step * hour);
        EXPECT_EQ(Labels(axis), c.labels) << c.format;
    }
}

// Dates before 1899-12-30 hold their time of day as the fraction's absolute value (-1.25 is
// 1899-12-29 06:00): the ticks run forward in time through them and across 1899-12-30, on
// whole steps, each label naming its tick. They read "06:00, 04:00, 02:00" backwards and up
// to two days off.
TEST(AxisTicks, DatesBefore1899RunForwardInTime)
{
    auto at = [](int d, int h, int m, int sec) { return COleDateTime(1899, 12, d, h, m, sec).m_dt; };
    struct Case {
        const char* what;
        const wchar_t* format;
        double from, to, stepHours;   // step 0: chosen by the chart
        std::vector<std::wstring> labels;
    } cases[] = {
        {"evening to morning", L"%H:%M", at(27, 18, 0, 0), at(28, 6, 0, 0), 2,
         {L"18:00", L"20:00", L"22:00", L"00:00", L"02:00", L"04:00", L"06:00"}},
        {"across 1899-12-30", L"%Y-%m-%d %H:%M", at(29, 20, 0, 0), at(30, 4, 0, 0), 2,
         {L"1899-12-29 20:00", L"1899-12-29 22:00", L"1899-12-30 00:00", L"1899-12-30 02:00", L"1899-12-30 04:00"}},
        {"seconds at a midnight", L"%H:%M:%S", at(28, 23, 59, 50), at(29, 0, 0, 10), 5.0 / 3600,
         {L"23:59:50", L"23:59:55", L"00:00:00", L"00:00:05", L"00:00:10"}},
        {"whole days chosen by the chart", L"%Y-%m-%d", at(26, 12, 0, 0), at(31, 12, 0, 0), 0,
         {L"1899-12-27", L"1899-12-28", L"1899-12-29", L"1899-12-30", L"1899-12-31"}},
        {"a day long before", L"%H:%M", COleDateTime(1850, 6, 1, 9, 30, 0).m_dt, COleDateTime(1850, 6, 1, 14, 0, 0).m_dt, 0,
         {L"09:30", L"10:00", L"10:30", L"11:00", L"11:30", L"12:00", L"12:30", L"13:00", L"13:30", L"14:00"}},
    };
    for (const Case& c : cases) {
        CXGraphAxis axis;
        SetUpDateAxis(axis, c.format);
        ASSERT_TRUE(axis.SetRange(c.from, c.to, c.stepHours / 24)) << c.what;
        EXPECT_EQ(Labels(axis), c.labels) << c.what;
        // In the order of their times, placed by their times: evenly along the axis (to the
        // pixels' truncation).
        axis.m_clChart = CRect(0, 0, 100, 1000);
        axis.m_nLength = 1000;
        const std::vector<tagTICK> ticks = axis.GetTicks();
        for (size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_GT(axis.Position(ticks[i].fValue), axis.Position(ticks[i - 1].fValue)) << c.what;
            if (i > 1)
                EXPECT_NEAR(axis.ValueToPoint({0, ticks[i].fValue}).y - axis.ValueToPoint({0, ticks[i - 1].fValue}).y,
                            axis.ValueToPoint({0, ticks[1].fValue}).y - axis.ValueToPoint({0, ticks[0].fValue}).y, 2)
                    << c.what;
        }
    }
}

// A host's date format that shows no time of day ("%Y-%m-%d") names the day a tick starts:
// its ticks lie on whole days, whatever the range's ends, the step the host gave or the one
// the chart chose; a range with no day's start inside it shows times of day instead (the
// first with its date). A format that shows hours puts its ticks on whole hours.
TEST(AxisTicks, DateFormatsWithoutATimePlaceTheirTicksOnWholeDays)
{
    const double day = COleDateTime(2026, 3, 1, 0, 0, 0).m_dt, hour = 1.0 / 24;
    struct Case {
        const char* what;
        const wchar_t* format;
        double from, to, step;   // hours; step 0: chosen by the chart
        std::vector<std::wstring> labels;
    } cases[] = {
        {"a host's step of a day from 16:00", L"%Y-%m-%d", 16, 16 + 72, 24,
         {L"2026-03-02", L"2026-03-03", L"2026-03-04"}},
        {"a host's step of eight hours", L"%Y-%m-%d", 16, 16 + 72, 8, {L"2026-03-02", L"2026-03-03", L"2026-03-04"}},
        {"the chart's step over ten days from 16:00", L"%Y-%m-%d", 16, 16 + 240, 0,
         {L"2026-03-02", L"2026-03-03", L"2026-03-04", L"2026-03-05", L"2026-03-06", L"2026-03-07", L"2026-03-08",
          L"2026-03-09", L"2026-03-10", L"2026-03-11"}},
        {"a day and a half", L"%Y-%m-%d", 10, 46, 0,
         {L"2026-03-01 12:00", L"16:00", L"20:00", L"2026-03-02 00:00", L"04:00", L"08:00", L"12:00", L"16:00", L"20:00"}},
        {"a few hours", L"%Y-%m-%d", 10, 14, 0, {L"2026-03-01 10:00", L"10:30", L"11:00", L"11:30", L"12:00", L"12:30",
                                               L"13:00", L"13:30", L"14:00"}},
        {"hours from 16:20", L"%d %H:00", 16 + 1.0 / 3, 16 + 1.0 / 3 + 6, 1,
         {L"01 17:00", L"01 18:00", L"01 19:00", L"01 20:00", L"01 21:00", L"01 22:00"}},
    };
    for (const Case& c : cases) {
        CXGraphAxis axis;
        SetUpDateAxis(axis, c.format);
        ASSERT_TRUE(axis.SetRange(day + c.from * hour, day + c.to * hour, c.step * hour)) << c.what;
        EXPECT_EQ(Labels(axis), c.labels) << c.what;
        for (const tagTICK& t : axis.GetTicks())
            if (t.strLabel.Find(L':') < 0) EXPECT_EQ(COleDateTime(t.fValue).GetHour(), 0) << (LPCWSTR)t.strLabel;
    }
}

// Home shows the axis as the host first set it: the host's step, not a tenth of the span
// rounded (which gave a grid step of 2 where the host had 1).
TEST(AxisTicks, HomeRestoresTheHostsStep)
{
    CXGraphAxis axis;
    axis.m_AxisKind = X;
    axis.SetNumberFormat(L" %.1f");
    axis.SetInitialRange(-0.5, 10.5);
    axis.SetRange(-0.5, 10.5, 1.0);
    axis.SetFirstTickValue(0.0);
    const std::vector<std::wstring> first = Labels(axis);
    ASSERT_EQ(first.size(), 11u);
    axis.MoveBy(0.1, -0.1, 11.0);
    axis.MoveBy(-0.1, -0.1, 11.0);
    EXPECT_NE(Labels(axis), first);
    axis.ResetRange();
    EXPECT_EQ(axis.m_fStep, 1.0);
    EXPECT_EQ(Labels(axis), first);
}
