// Charts at their limits: windows too small for their axes, down to none at all, and ranges
// at the edges of what the number formats can label. Each chart is set up as its host sets it
// up and moved as the user moves it (wheel, keys), then read as the user reads the paint.
// Pictures of the small charts and the edge ranges are kept for people to look at.
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "drawn_labels.h"
#include "screenshots.h"
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const COLORREF Hatch = RGB(200, 0, 0);
const COLORREF CursorGreen = RGB(0, 150, 0);
const COLORREF ProbeBlue = RGB(0, 0, 220);

std::string Joined(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

std::vector<std::wstring> Texts(CXGraphAxis* a)
{
    std::vector<std::wstring> texts;
    for (const auto& l : a->m_DrawnLabels) texts.push_back((LPCWSTR)l.strText);
    return texts;
}

// A chart set up as the main view sets its own: a trace over -0.5 .. 10.5 inches against 0 ..
// 100 Ohm in steps of 10, the limits of the pass band hatched above 60 and below 40 Ohm from
// 2 to 8 inches, the end of probe and the two cursors as markers with their values, and the
// cursors' read-outs in the footer. With twelve digits, both axes run over twelve-digit
// values instead.
struct ViewChart {
    ViewChart(int width, int height, bool twelveDigits) : host(width, height)
    {
        CXGraph& g = host.m_graph;
        g.SetShowLegend(false);
        g.SetInteractive(false);
        g.SetCursorFlags(14);
        g.SetCursorCurve(0);
        const double x0 = twelveDigits ? 350768180185.5 : -0.5, x1 = twelveDigits ? 350768184062.8 : 10.5;
        const double y0 = twelveDigits ? 350768180185.5 : 0.0, y1 = twelveDigits ? 350768184062.8 : 100.0;
        for (int i = 0; i <= 200; ++i)
            trace.push_back({x0 + (x1 - x0) * i / 200, y0 + (y1 - y0) * (0.5 + 0.3 * std::sin(i / 15.0))});
        g.SetCurveData(trace.data(), (int)trace.size(), 0, 0, 0, false)->SetName(L"Trace");
        CXGraphAxis* x = g.GetXAxis(0);
        CXGraphAxis* y = g.GetYAxis(0);
        for (CXGraphAxis* a : {x, y}) {
            a->SetAutoScale(false);
            a->SetShowSerieKeys(false);
        }
        y->SetInitialRange(y0, y1);
        x->SetInitialRange(x0, x1);
        if (twelveDigits) {
            x->SetNumberFormat(L"%.0f");
            y->SetNumberFormat(L"%.0f");
        } else {
            y->SetRange(0, 100, 10);
            x->SetRange(-0.5, 10.5, 1.0);
            x->SetFirstTickValue(0.0);
            x->SetNumberFormat(L" %.1f");
            y->SetNumberFormat(L"%.2f");
        }
        y->SetTitle(L"Ohms");
        x->SetTitle(L"Inches");
        auto at = [&](double f) { return x0 + (x1 - x0) * f; };
        x->SetColorRangeRect(0, at(0.2), at(0.75), y0 + (y1 - y0) * 0.6, y1 * 10, Hatch, CString(), 3);
        x->SetColorRangeRect(1, at(0.2), at(0.75), y0, y0 + (y1 - y0) * 0.4, Hatch, CString(), 3);
        x->SetMarker(0, at(0.12), ProbeBlue, PS_SOLID);
        x->SetMarker(1, at(0.4), CursorGreen, PS_SOLID);
        x->GetMarker(1).szValueFmt = L"%5.2f";
        x->SetMarker(2, at(0.68), CursorGreen, PS_SOLID);
        x->GetMarker(2).szValueFmt = L"%5.2f";
        g.m_strFooterLeft = L"Prop: 0.80 ns";
        g.m_strFooterCenter = L"Delta: 1.59 ns";
        g.m_strFooterRight = L"Dist: 3.01 in";
    }
    ChartHost host;
    std::vector<tagSERIEPOINT> trace;
};

} // namespace

// The main view's chart and a chart of twelve-digit values, at sizes down to none: the chart
// draws less (fewer labels, no titles, no axes, no marker values) and never turns inside out:
// no Y axis upside down with "100.00" below the X axis, no hatching over the labels, no
// marker value cut, no labels stacked on each other.
TEST(ChartLimits, SmallChartsDrawLessAndNeverTurnInsideOut)
{
    struct Case {
        const char* what;
        int width, height;
        bool twelveDigits;
    } cases[] = {
        {"the view's chart", 640, 360, false},
        {"the view's chart, narrow", 200, 360, false},
        {"the view's chart, low", 640, 90, false},
        {"the view's chart at its smallest pane", 120, 120, false},
        {"the view's chart in a strip", 120, 60, false},
        {"twelve digits, square", 120, 120, true},
        {"twelve digits, flat", 120, 60, true},
        {"twelve digits, tall and narrow", 90, 400, true},
        {"a stamp", 30, 30, false},
        {"one pixel", 1, 1, false},
        {"no pixel", 0, 0, false},
        {"no height", 300, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.width << "x" << c.height);
        ViewChart chart(c.width, c.height, c.twelveDigits);
        CXGraph& g = chart.host.m_graph;
        PaintNow(g);
        const CRect client(0, 0, c.width, c.height);
        EXPECT_EQ(Joined(PaintFaults(g, client)), "");
        const CRect P = g.GetPlotRect();
        CXGraphAxis* x = g.GetXAxis(0);
        CXGraphAxis* y = g.GetYAxis(0);

        // The hatching of the limits lies inside the plot, nowhere over the labels.
        if (std::unique_ptr<PixelCanvas> picture = Painted(g)) {
            int outside = picture->CountColor(client, Hatch) - picture->CountColor(P, Hatch);
            EXPECT_EQ(outside, 0);
        }
        if (c.width == 640 && c.height == 360) {
            // At the view's size everything is drawn.
            for (CXGraphAxis* a : {x, y}) {
                EXPECT_EQ(a->GetDetail(), CXGraphAxis::dtAll);
                EXPECT_FALSE(a->m_DrawnTitle.IsRectEmpty());
            }
            EXPECT_EQ(Texts(y).front(), L"0.00");
            EXPECT_EQ(Texts(y).back(), L"100.00");
            EXPECT_EQ(x->m_DrawnMarkerTexts.size(), 3u);
            EXPECT_EQ(g.m_DrawnFooter.size(), 3u);
        }
        // A chart of twelve-digit values shows one X label where the six stacked on each
        // other; a chart with no room draws no axis at all.
        if (c.twelveDigits && c.width == 120 && c.height == 120) {
            EXPECT_EQ(x->m_DrawnLabels.size(), 1u);
            EXPECT_EQ(y->GetDetail(), CXGraphAxis::dtNoLabels);
        }
        if (c.width < 20 || c.height < 20) {
            EXPECT_EQ(x->GetDetail(), CXGraphAxis::dtNothing);
            EXPECT_EQ(y->GetDetail(), CXGraphAxis::dtNothing);
        }
        if (c.width >= 90 && c.height >= 90) {
            std::wstring name = L"chart_small_" + std::to_wstring(c.width) + L"x" + std::to_wstring(c.height) +
                                (c.twelveDigits ? L"_digits" : L"") + L".bmp";
            EXPECT_TRUE(g.SaveBitmap(ScreenshotPath(name.c_str()).c_str()));
        }
    }
}

// The end of probe's marker named on the view's chart: the name reads upward along its line,
// whole inside the plot wherever the plot is tall enough for it, and not at all (not cut at
// the plot's top) where it is not. A long name was dropped at every size, as its text was
// placed to start above the plot.
TEST(ChartLimits, MarkerNamesStandWholeInsideThePlot)
{
    struct Case {
        const wchar_t* name;
        int width, height;
        bool drawn;
    } cases[] = {
        {L"end of probe", 640, 360, true},
        {L"EOP", 640, 360, true},
        {L"P", 640, 360, true},
        {L"end of probe", 640, 200, true},
        {L"P", 640, 90, true},
        {L"end of probe", 640, 90, false},
        {L"end of probe", 120, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.name).GetString() << " " << c.width << "x" << c.height);
        ViewChart chart(c.width, c.height, false);
        CXGraph& g = chart.host.m_graph;
        CXGraphAxis* x = g.GetXAxis(0);
        std::unique_ptr<PixelCanvas> unnamed = Painted(g);
        x->GetMarker(0).szLabel = c.name;
        std::unique_ptr<PixelCanvas> named = Painted(g);
        ASSERT_TRUE(unnamed && named);
        const CRect client(0, 0, c.width, c.height);
        EXPECT_EQ(Joined(PaintFaults(g, client)), "");
        CRect rc;
        for (const auto& l : x->m_DrawnMarkerTexts)
            if (l.strText == c.name) rc = l.rect;
        EXPECT_EQ(!rc.IsRectEmpty(), c.drawn);
        // The name's ink: what differs from the same chart without it, all inside its rectangle.
        int inside = 0, outside = 0;
        for (int py = 0; py < c.height; ++py)
            for (int px = 0; px < c.width; ++px)
                if (named->At(px, py) != unnamed->At(px, py)) ++(rc.PtInRect(CPoint(px, py)) ? inside : outside);
        EXPECT_EQ(outside, 0);
        if (c.drawn) EXPECT_GT(inside, 0);
        if (c.drawn && c.width == 640 && c.height == 360)
            EXPECT_EQ(x->m_DrawnMarkerTexts.size(), 4u);   // with the three values
    }
    ViewChart chart(640, 360, false);
    chart.host.m_graph.GetXAxis(0)->GetMarker(0).szLabel = L"end of probe";
    PaintNow(chart.host.m_graph);
    EXPECT_TRUE(chart.host.m_graph.SaveBitmap(ScreenshotPath(L"chart_marker_name.bmp").c_str()));
}

namespace {

enum Scale { Linear, Log, Date };

struct Axis {
    Scale scale;
    double min, max;
    const wchar_t* format;   // null: none from the host
    int font = 0;            // label font height; 0: the axis's own
};

// A chart of one curve over the two ranges, as a host sets it up.
struct RangeChart {
    RangeChart(int width, int height, const Axis& xs, const Axis& ys) : host(width, height)
    {
        CXGraph& g = host.m_graph;
        g.SetShowLegend(false);
        g.SetInteractive(false);
        points = {{xs.min, ys.min}, {xs.max, ys.max}};
        g.SetCurveData(points.data(), 2, 0, 0, 0, false);
        const Axis* setups[2] = {&xs, &ys};
        for (int k = 0; k < 2; ++k) {
            CXGraphAxis* a = k == 0 ? g.GetXAxis(0) : g.GetYAxis(0);
            const Axis& s = *setups[k];
            a->SetAutoScale(false);
            a->SetShowSerieKeys(false);
            if (s.scale == Log) a->m_AxisType = 0;
            if (s.scale == Date) a->SetDateTime(true);
            if (s.format) a->SetNumberFormat(s.format);
            if (s.font) a->SetFont(L"Arial", s.font, 400);
            a->SetInitialRange(s.min, s.max);
            a->SetFirstTickValue(s.min);
        }
    }
    void Send(UINT message, WPARAM wParam, int times = 1)
    {
        const CPoint centre = host.m_graph.GetPlotRect().CenterPoint();
        for (int i = 0; i < times; ++i) host.m_graph.SendMessage(message, wParam, MAKELPARAM(centre.x, centre.y));
    }
    ChartHost host;
    std::vector<tagSERIEPOINT> points;
};

const WPARAM WheelUp = MAKEWPARAM(0, WHEEL_DELTA), WheelDown = MAKEWPARAM(0, (WORD)-WHEEL_DELTA);

// The paint is sound and every label of the axis says its value where it stands.
void ExpectTrueLabels(CXGraph& g, CXGraphAxis* a)
{
    CRect client;
    g.GetClientRect(&client);
    EXPECT_EQ(Joined(PaintFaults(g, client)), "");
    for (const PlacedLabel& p : DrawnLabels(*a)) EXPECT_LE(std::fabs(p.offset), 1.0) << p.text;
}

void Shot(CXGraph& g, const wchar_t* name)
{
    EXPECT_TRUE(g.SaveBitmap(ScreenshotPath(name).c_str()));
}

} // namespace

// A logarithmic X axis moved by the wheel up to 1e97 .. 1e98 in the default "%5.1f", which
// prints those decades with 99 digits: the labels take their short form ("1e+97"), the plot
// keeps its shape and the Y axis its place at the left.
TEST(ChartLimits, HighLogDecadesTakeShortLabels)
{
    RangeChart chart(520, 360, {Log, 1e90, 1e91, nullptr}, {Linear, 0, 100, L"%.2f"});
    CXGraph& g = chart.host.m_graph;
    PaintNow(g);
    const CRect before = g.GetPlotRect();
    chart.Send(WM_MOUSEWHEEL, WheelUp, 70);
    PaintNow(g);
    CXGraphAxis* x = g.GetXAxis(0);
    EXPECT_NEAR(std::log10(x->m_fMin), 97.0, 1e-6);
    EXPECT_NEAR(std::log10(x->m_fMax), 98.0, 1e-6);
    ExpectTrueLabels(g, x);
    ASSERT_GE(x->m_DrawnLabels.size(), 1u);
    for (const std::wstring& t : Texts(x)) EXPECT_TRUE(t == L"1e+97" || t == L"1e+98") << t;
    EXPECT_EQ(g.GetPlotRect(), before);
    EXPECT_LT(g.GetYAxis(0)->m_nLeft, 80);
    Shot(g, L"chart_log_1e97.bmp");

    // The same decades in a host's format that prints them short enough keep it.
    x->SetNumberFormat(L"%.1e");
    PaintNow(g);
    ASSERT_GE(x->m_DrawnLabels.size(), 1u);
    for (const std::wstring& t : Texts(x)) EXPECT_TRUE(t == L"1.0e+97" || t == L"1.0e+98") << t;
}

// Ranges a host sets below what labels can state (a hundred-billionth of their values) widen
// to that limit around their middle, as a zoom stops there; Home returns to the widened range,
// and the labels say their values where they stand.
TEST(ChartLimits, HostRangesBelowThePrecisionLimitWidenToIt)
{
    struct Case {
        const char* what;
        Scale scale;
        double min, max;
        bool initial;   // SetInitialRange, else SetRange
    } cases[] = {
        {"initial range of a ten-thousandth of the limit", Linear, 50.0, 50.0 + 5e-14, true},
        {"range of a tenth of the limit", Linear, -1234567.0, -1234567.0 + 1.2e-6, false},
        {"equal ends too large to widen by one", Linear, 1e20, 1e20, true},
        {"a date range of half a second", Date, 46000.5, 46000.5 + 0.5 / 86400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RangeChart chart(520, 360, {c.scale, c.min, c.max == c.min ? c.max + 1 : c.max, nullptr},
                         {Linear, 0, 100, nullptr});
        CXGraph& g = chart.host.m_graph;
        CXGraphAxis* x = g.GetXAxis(0);
        if (c.initial) EXPECT_TRUE(x->SetInitialRange(c.min, c.max));
        else EXPECT_TRUE(x->SetRange(c.min, c.max, 0));
        const double limit = CXGraphAxis::MinSpan(x->m_fMin, x->m_fMax, c.scale == Date);
        EXPECT_NEAR(x->m_fMax - x->m_fMin, limit, limit * 1e-3);
        EXPECT_NEAR((x->m_fMin + x->m_fMax) / 2, (c.min + c.max) / 2, limit);
        PaintNow(g);
        if (c.scale != Date) ExpectTrueLabels(g, x);
        EXPECT_GE(x->m_DrawnLabels.size(), 2u);
        const std::vector<std::wstring> first = Texts(x);
        chart.Send(WM_MOUSEWHEEL, WheelUp, 3);
        chart.Send(WM_KEYUP, VK_HOME);
        PaintNow(g);
        if (c.initial) EXPECT_EQ(Texts(x), first);
    }
}

// A logarithmic range with no decade inside it is labelled at the multiples of its decade,
// or of a finer power of ten.
TEST(ChartLimits, LogRangesWithoutADecadeAreLabelled)
{
    struct Case {
        double min, max;
        std::vector<std::wstring> labels;
    } cases[] = {
        {2, 6, {L"  2.0", L"  3.0", L"  4.0", L"  5.0", L"  6.0"}},
        {2e-3, 6e-3, {L"0.002", L"0.003", L"0.004", L"0.005", L"0.006"}},
        {2.15, 2.45, {L"  2.2", L"  2.3", L"  2.4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        RangeChart chart(520, 360, {Log, c.min, c.max, nullptr}, {Linear, 0, 100, nullptr});
        CXGraph& g = chart.host.m_graph;
        PaintNow(g);
        ExpectTrueLabels(g, g.GetXAxis(0));
        EXPECT_EQ(Texts(g.GetXAxis(0)), c.labels);
    }
}

// A logarithmic X axis whose only decade lies at its far end, under its title, or whose
// decade label is wider than the room before the title: it lost every label and its title as
// well, at every size. It keeps its title and labels the multiples inside the range instead
// (as a linear axis labels other values where its first choice does not fit).
TEST(ChartLimits, LogAxesKeepALabelWhereTheirOnlyDecadeDoesNotFit)
{
    struct Case {
        double min, max;
        const wchar_t* format;
    } cases[] = {
        {1.5, 10, L"%.4f"},
        {150, 1000, L"%.3f"},
        {20, 100, L"%.0f Ohm"},
        {0.15, 1, L"%.6f"},
        {9.5, 10, L"%.4f"},   // no multiple of the decade inside: those of a finer power of ten
    };
    for (const Case& c : cases)
        for (int width : {120, 200, 520, 800}) {
            SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << " at " << width);
            RangeChart chart(width, 200, {Log, c.min, c.max, c.format}, {Linear, 0, 10, L"%.0f"});
            CXGraph& g = chart.host.m_graph;
            CXGraphAxis* x = g.GetXAxis(0);
            x->SetTitle(L"Hz");
            PaintNow(g);
            ExpectTrueLabels(g, x);
            EXPECT_FALSE(x->m_DrawnTitle.IsRectEmpty());
            ASSERT_GE(x->m_DrawnLabels.size(), 1u);
            for (const PlacedLabel& p : DrawnLabels(*x)) {
                EXPECT_GE(p.value, c.min) << p.text;
                EXPECT_LE(p.value, c.max) << p.text;
            }
            if (width == 520 && c.min == 150) Shot(g, L"chart_log_one_decade.bmp");
        }
}

// Date axes that showed no label or lost the date: an axis 120 pixels wide shows one, and
// where the chart shows times of day in place of the host's date format (labels of 32 pixels
// on a range across midnight, a few hours of one day), the first label gives the date, and so
// does the first label of a new day.
TEST(ChartLimits, DateAxesShowTheirDate)
{
    const double day = COleDateTime(2026, 3, 1, 0, 0, 0).m_dt;
    struct Case {
        const char* what;
        int width;
        double from, to;   // hours after the day's start
        const wchar_t* format;
        int font;
        const wchar_t* dated;   // a label that gives the date, or null
    } cases[] = {
        {"120 pixels, a day", 177, 0, 24, L"%Y-%m-%d", 0, nullptr},
        {"120 pixels, ten minutes", 177, 10, 10 + 1.0 / 6, L"%H:%M:%S", 0, nullptr},
        {"120 pixels, a month", 177, 0, 24 * 30, L"%Y-%m-%d", 0, nullptr},
        {"120 pixels, six hours", 177, 9, 15, L"%Y-%m-%d %H:%M", 0, nullptr},
        {"font 32 across midnight", 640, 18, 30, L"%Y-%m-%d", 32, L"2026-03-02"},
        {"across midnight, day and time", 640, 20, 28.5, L"%d %H:%M", 0, L"02 00:00"},
        {"within one day", 640, 10, 14, L"%Y-%m-%d", 0, L"2026-03-01"},
        {"within one day, font 32, month and day", 400, 10, 14, L"%m/%d %H:%M", 32, L"03/01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RangeChart chart(c.width, 300, {Date, day + c.from / 24, day + c.to / 24, c.format, c.font},
                         {Linear, 0, 10, L"%.0f"});
        CXGraph& g = chart.host.m_graph;
        PaintNow(g);
        CXGraphAxis* x = g.GetXAxis(0);
        CRect client;
        g.GetClientRect(&client);
        EXPECT_EQ(Joined(PaintFaults(g, client)), "");
        EXPECT_GE(x->m_DrawnLabels.size(), 1u);
        if (c.width == 177) EXPECT_NEAR(x->GetLength(), 120, 10);
        if (c.dated) {
            bool found = false;
            for (const std::wstring& t : Texts(x)) found = found || t.find(c.dated) != std::wstring::npos;
            EXPECT_TRUE(found);
        }
    }
    RangeChart chart(640, 300, {Date, day + 18.0 / 24, day + 30.0 / 24, L"%Y-%m-%d", 32}, {Linear, 0, 10, L"%.0f"});
    PaintNow(chart.host.m_graph);
    Shot(chart.host.m_graph, L"chart_date_midnight.bmp");
}

// A date axis across 1899-12-30, where the class library's dates turn negative and carry the
// time of day as the fraction's absolute value: the labels read forward in time from left to
// right, and an hourly curve runs from left to right with its times, instead of back and
// forth within each day.
TEST(ChartLimits, DatesBefore1899ReadForwardAlongTheAxis)
{
    const COleDateTime from(1899, 12, 28, 18, 0, 0), to(1899, 12, 31, 6, 0, 0);
    RangeChart chart(640, 300, {Date, from.m_dt, to.m_dt, L"%Y-%m-%d %H:%M"}, {Linear, 0, 60, L"%.0f"});
    CXGraph& g = chart.host.m_graph;
    CXGraphAxis* x = g.GetXAxis(0);
    std::vector<tagSERIEPOINT> hourly;
    for (int h = 0; h <= 60; ++h) hourly.push_back({(from + COleDateTimeSpan(0, h, 0, 0)).m_dt, (double)h});
    g.SetCurveData(hourly.data(), (int)hourly.size(), 0, 0, 0, false);
    x->SetInitialRange(from.m_dt, to.m_dt);
    PaintNow(g);
    CRect client;
    g.GetClientRect(&client);
    EXPECT_EQ(Joined(PaintFaults(g, client)), "");
    const std::vector<std::wstring> texts = Texts(x);
    ASSERT_GE(texts.size(), 3u);
    // In this format the order of the texts is that of the times.
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_LT(texts[i - 1], texts[i]);
    EXPECT_GE(texts.front(), std::wstring(L"1899-12-28 18:00"));
    EXPECT_LE(texts.back(), std::wstring(L"1899-12-31 06:00"));
    for (size_t i = 1; i < hourly.size(); ++i)
        EXPECT_GT(x->ValueToPoint(hourly[i]).x, x->ValueToPoint(hourly[i - 1]).x) << i;
    Shot(g, L"chart_dates_before_1899.bmp");
}

// A host's date format without a time ("%Y-%m-%d") on a range that starts at 16:00: every
// label that gives a date alone stands at the start of its day (a tick at 16:00 labelled
// with its date put the same day under two ticks), at every width and on either axis.
TEST(ChartLimits, DateOnlyLabelsStandAtTheirDaysStart)
{
    const double day = COleDateTime(2026, 3, 1, 0, 0, 0).m_dt;
    for (double hours : {12.0, 30.0, 72.0, 240.0})
        for (int size : {150, 300, 640})
            for (bool onX : {true, false}) {
                SCOPED_TRACE(testing::Message() << hours << " h at " << size << (onX ? " X" : " Y"));
                const Axis dates{Date, day + 16.0 / 24, day + (16.0 + hours) / 24, L"%Y-%m-%d"};
                const Axis numbers{Linear, 0, 10, L"%.0f"};
                RangeChart chart(onX ? size : 300, onX ? 300 : size, onX ? dates : numbers, onX ? numbers : dates);
                CXGraph& g = chart.host.m_graph;
                CXGraphAxis* a = onX ? g.GetXAxis(0) : g.GetYAxis(0);
                PaintNow(g);
                CRect client;
                g.GetClientRect(&client);
                EXPECT_EQ(Joined(PaintFaults(g, client)), "");
                EXPECT_GE(a->m_DrawnLabels.size(), 1u);
                for (const auto& l : a->m_DrawnLabels) {
                    int y, m, d;
                    if (l.strText.Find(L':') >= 0 || swscanf(l.strText, L"%d-%d-%d", &y, &m, &d) != 3) continue;
                    const double start = COleDateTime(y, m, d, 0, 0, 0).m_dt;
                    const CPoint at = a->ValueToPoint({start, start});
                    const CPoint middle = l.rect.CenterPoint();
                    EXPECT_LE(std::abs(onX ? middle.x - at.x : middle.y - at.y), 1) << (LPCWSTR)l.strText;
                }
                if (hours == 72.0 && size == 640 && onX) Shot(g, L"chart_date_only_labels.bmp");
            }
}

// The wheel and the keys move a date axis only within the years a date prints in: ten wheel
// notches near the end of 9999 (or the start of 100) stop at the last (first) date, and no
// label reads "Invalid DateTime".
TEST(ChartLimits, DateAxesStayWithinPrintableYears)
{
    struct Case {
        const char* what;
        COleDateTime from, to;
        WPARAM wheel;
    } cases[] = {
        {"late in 9999", COleDateTime(9999, 12, 20, 0, 0, 0), COleDateTime(9999, 12, 30, 0, 0, 0), WheelUp},
        {"early in 100", COleDateTime(100, 1, 3, 0, 0, 0), COleDateTime(100, 1, 13, 0, 0, 0), WheelDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RangeChart chart(520, 300, {Date, c.from.m_dt, c.to.m_dt, L"%Y-%m-%d"}, {Linear, 0, 10, L"%.0f"});
        CXGraph& g = chart.host.m_graph;
        CXGraphAxis* x = g.GetXAxis(0);
        for (int i = 0; i < 10; ++i) {
            chart.Send(WM_MOUSEWHEEL, c.wheel);
            chart.Send(WM_KEYUP, c.wheel == WheelUp ? VK_LEFT : VK_RIGHT);
            PaintNow(g);
            // (Along the time line: before 1899-12-30 a date's value is not its time.)
            EXPECT_GE(x->Position(x->m_fMin), CXGraphAxis::DateFloor);
            EXPECT_LE(x->Position(x->m_fMax), CXGraphAxis::DateCeiling);
            EXPECT_NEAR(x->PositionSpan(), (c.to - c.from).GetTotalDays(), 1e-6);
            EXPECT_GE(x->m_DrawnLabels.size(), 2u);
            for (const std::wstring& t : Texts(x)) EXPECT_EQ(t.find(L"Invalid"), std::wstring::npos) << t;
        }
        // A host range beyond them is held within them too.
        EXPECT_TRUE(x->SetRange(c.from.m_dt - 1e6, c.to.m_dt + 1e6, 0));
        EXPECT_GE(x->Position(x->m_fMin), CXGraphAxis::DateFloor);
        EXPECT_LE(x->Position(x->m_fMax), CXGraphAxis::DateCeiling);
    }
}

// The labels of one axis show one number of decimals: "%.Ng" dropped trailing zeros and put
// "2.092285885" beside "2.09228589".
TEST(ChartLimits, OneNumberOfDecimalsPerAxis)
{
    struct Case {
        const char* what;
        double min, max;
    } cases[] = {
        {"a hundred-millionth around 2", 2.0922858, 2.0922859},
        {"nine digits of a billion", 1.2e9 + 0.1, 1.2e9 + 0.9},
        {"beyond fifteen digits", 3.5e17, 3.5e17 + 7e6},
        {"around zero in nanometres", -3e-9, 4.5e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RangeChart chart(520, 400, {Linear, c.min, c.max, nullptr}, {Linear, c.min, c.max, nullptr});
        CXGraph& g = chart.host.m_graph;
        PaintNow(g);
        for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0)}) {
            ExpectTrueLabels(g, a);
            const std::vector<std::wstring> texts = Texts(a);
            ASSERT_GE(texts.size(), 2u);
            for (const std::wstring& t : texts) EXPECT_EQ(Decimals(t), Decimals(texts[0])) << t << " / " << texts[0];
        }
        if (c.min == 2.0922858) Shot(g, L"chart_decimals.bmp");
    }
}
