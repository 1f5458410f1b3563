// Random charts, as a host may set them up and a user may then move them: ranges of any size
// and sign (spans from 1e-12 to 1e12, and some below what their labels can state),
// logarithmic and date axes, host formats and steps, label fonts from 6 to 40 pixels, titles,
// keys, legend, footer, a marker and a band, windows of many sizes down to none at all, then
// the wheel, the arrow keys, plus, minus and Home. After every paint the chart is read as the
// user reads it: the plot never inside out; every text (labels, titles, marker values,
// footer) whole inside the window and clear of every other, the marker texts inside the
// plot; every axis that keeps its labels shows one, at its value's pixel, none repeated, a
// linear axis with one number of decimals; a linear axis longer than 100 pixels with two
// labels at least; a logarithmic axis inside the decades it can show. The generator is
// seeded: a failure names its chart, which comes back every run.
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "drawn_labels.h"
#include "screenshots.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum Scale { Linear, Log, Date };

struct AxisSetup {
    Scale scale;
    double min, max;
    double step;             // 0: the chart chooses it
    const wchar_t* format;   // null: none from the host
    double first;            // X axes: where the labels are counted from
    bool autoScale;
    int font = 0;            // label font height; 0: the axis's own
    const wchar_t* title = nullptr;   // null: the axis's own (one blank)
    bool keys = true;
};

struct Chart {
    int width, height;
    bool ordinary;           // of the sizes the views use, in the axes' own fonts
    AxisSetup axis[2];       // X, then Y
    int legend = -1;         // -1 none, else its position
    bool footer = false;
    bool marker = false, band = false;   // on the X axis, at a third and over the middle
    std::vector<int> gestures;
};

const wchar_t* const Formats[] = {nullptr, L"%5.1f", L"%.2f", L" %.1f", L"%g", L"%.0f", L"%.3e"};
const wchar_t* const DateFormats[] = {L"%H:%M:%S", L"%Y-%m-%d", L"%d %H:%M"};

// The gestures, as the chart receives them.
struct Gesture {
    const char* name;
    UINT message;
    WPARAM wParam;
};
const Gesture Gestures[] = {
    {"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA)},
    {"wheel up", WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)WHEEL_DELTA)},
    {"shift+wheel", WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, (WORD)WHEEL_DELTA)},
    {"left", WM_KEYUP, VK_LEFT},
    {"right", WM_KEYUP, VK_RIGHT},
    {"up", WM_KEYUP, VK_UP},
    {"down", WM_KEYUP, VK_DOWN},
    {"plus", WM_KEYUP, VK_ADD},
    {"minus", WM_KEYUP, VK_SUBTRACT},
    {"home", WM_KEYUP, VK_HOME},
};
const int GestureCount = sizeof Gestures / sizeof Gestures[0];
const int Plus = 7;

Chart Generate(std::mt19937& rng)
{
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Chart c;
    const bool small = pick(4) == 0;
    c.width = small ? pick(261) : 260 + pick(640);
    c.height = small ? pick(201) : 200 + pick(450);
    const bool dressed = pick(3) == 0;   // fonts, titles, legend, footer, marker, band
    c.ordinary = !small && !dressed;
    if (dressed) {
        c.legend = pick(4) == 0 ? pick(2) : -1;
        c.footer = pick(2) == 0;
        c.marker = pick(2) == 0;
        c.band = pick(2) == 0;
    }
    const wchar_t* const Titles[] = {L"Ohms", L"Inches", L"Distance along the line", L""};
    for (int k = 0; k < 2; ++k) {
        AxisSetup& a = c.axis[k];
        const int kind = pick(20);
        a.scale = kind < 14 ? Linear : kind < 17 ? Log : Date;
        a.step = 0;
        a.format = nullptr;
        a.first = 0;
        a.autoScale = pick(5) == 0;
        if (dressed) {
            if (pick(2)) a.font = 6 + pick(35);
            if (pick(2)) a.title = Titles[pick(4)];
            a.keys = pick(2) == 0;
        }
        if (a.scale == Linear) {
            // Some ranges lie below what their labels can state: a span of 1e-16 to 1e-11 of
            // the values.
            const bool belowLimit = pick(12) == 0;
            const double span = std::pow(10.0, uniform(-12, 12));
            // Around zero, or off it by up to 1e10 spans (the values keep ten digits of the
            // span: a host range the labels can state).
            const double centre = belowLimit ? (pick(2) ? 1 : -1) * span * std::pow(10.0, uniform(11, 16))
                                  : pick(3) == 0 ? uniform(-0.5, 0.5) * span
                                                 : (pick(2) ? 1 : -1) * span * std::pow(10.0, uniform(-1, 10));
            a.min = centre - span / 2;
            a.max = centre + span / 2;
            a.format = Formats[pick(7)];
            if (pick(3) == 0) a.step = span / (2 + pick(18));
            const int first = pick(3);
            a.first = first == 0 ? 0.0 : first == 1 ? a.min : a.min + span * uniform(0, 0.5);
        } else if (a.scale == Log) {
            a.min = std::pow(10.0, uniform(-15, 6));
            a.max = a.min * std::pow(10.0, uniform(0.3, 20));
            if (pick(2)) a.format = Formats[1 + pick(6)];
        } else {
            a.min = 36526.0 + uniform(0, 20000);
            a.max = a.min + std::pow(10.0, uniform(1, 8)) / 86400.0;
            a.format = DateFormats[pick(3)];
            a.first = a.min;
        }
    }
    const int n = pick(12);
    for (int i = 0; i < n; ++i) c.gestures.push_back(pick(5) == 0 ? Plus : pick(GestureCount));
    return c;
}

std::string Describe(const Chart& c)
{
    std::ostringstream s;
    s.precision(17);
    s << c.width << "x" << c.height;
    const char* scales[] = {"linear", "log", "date"};
    auto narrow = [](const wchar_t* w) { return std::string(w, w + wcslen(w)); };
    for (int k = 0; k < 2; ++k) {
        const AxisSetup& a = c.axis[k];
        s << (k ? " | Y " : " | X ") << scales[a.scale] << " " << a.min << ".." << a.max << " step " << a.step;
        if (a.format) s << " format " << narrow(a.format);
        if (k == 0) s << " first " << a.first;
        if (a.autoScale) s << " auto";
        if (a.font) s << " font " << a.font;
        if (a.title) s << " title '" << narrow(a.title) << "'";
        if (!a.keys) s << " no keys";
    }
    if (c.legend >= 0) s << " | legend " << c.legend;
    if (c.footer) s << " | footer";
    if (c.marker) s << " | marker";
    if (c.band) s << " | band";
    return s.str();
}

void SetUpAxis(CXGraphAxis& a, const AxisSetup& s)
{
    if (s.font) a.SetFont(L"Arial", s.font, 400);
    if (s.title) a.SetTitle(s.title);
    a.SetShowSerieKeys(s.keys);
    a.SetAutoScale(s.autoScale);
    if (s.scale == Log) a.m_AxisType = 0;
    if (s.scale == Date) a.SetDateTime(true);
    if (s.format) a.SetNumberFormat(s.format);
    a.SetInitialRange(s.min, s.max);
    if (s.step > 0) a.SetRange(s.min, s.max, s.step);
    a.SetFirstTickValue(s.first);
}

struct Tally {
    int charts = 0, paints = 0;
    int cramped = 0;   // linear axes over 100 pixels too short for two of their labels
    std::map<std::string, int> faults;   // by property
    std::map<std::string, std::vector<std::string>> first;   // the first few of each
    void Fault(const std::string& property, const std::string& where)
    {
        if (faults[property]++ < 4) first[property].push_back(where);
    }
};

// The properties of one axis as the last paint drew it.
void Check(CXGraphAxis& a, const AxisSetup& s, bool ordinary, CDC* dc, const std::string& where, Tally& t)
{
    const bool x = a.m_AxisKind == CXGraphAxis::xAxis;
    const std::string name = where + (x ? " X" : " Y");
    const std::vector<CXGraphAxis::tagDRAWNLABEL>& drawn = a.m_DrawnLabels;
    // At the sizes the views use, in the axes' own fonts, nothing is left out; on any chart an
    // axis that keeps its labels shows one.
    if (ordinary && a.GetDetail() != CXGraphAxis::dtAll) t.Fault("ordinary chart draws less", name);
    // One number of decimals on a linear axis (a host's "%g" drops trailing zeros by design).
    if (s.scale == Linear && !(s.format && wcschr(s.format, L'g')))
        for (size_t i = 1; i < drawn.size(); ++i)
            if (Decimals((LPCWSTR)drawn[i].strText) != Decimals((LPCWSTR)drawn[0].strText))
                t.Fault("decimals differ on one axis",
                        name + " " + std::string(CStringA(drawn[0].strText)) + " / " + std::string(CStringA(drawn[i].strText)));
    // Numbers never repeat; a date format may name two dates alike ("27 00:00" of two
    // months), but never two neighbours.
    std::set<std::wstring> texts;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const bool repeated = s.scale == Date ? i > 0 && drawn[i].strText == drawn[i - 1].strText
                                              : !texts.insert((LPCWSTR)drawn[i].strText).second;
        if (repeated) t.Fault("label repeated", name + " " + std::string(CStringA(drawn[i].strText)));
    }
    if (s.scale == Log) {
        if (a.m_fMin < CXGraphAxis::LogFloor * (1 - 1e-9) || a.m_fMax > CXGraphAxis::LogCeiling)
            t.Fault("log range outside its decades", name);
        const double initial = std::log10(s.max / s.min), now = std::log10(a.m_fMax / a.m_fMin);
        if (now < std::fmin(initial, 1.0) - 1e-6) t.Fault("log range collapsed", name);
        return;
    }
    // Two labels where two can stand apart on a grid of round values: the axis holds two and
    // a half of the labels of its ends side by side (X) or one above the other (Y).
    int room = 0;
    for (double v : {a.m_fMin, a.m_fMax}) {
        const CSize size = a.MeasureLabel(dc, a.FormatTickLabel(v));
        room = std::max(room, (int)(x ? size.cx + CXGraphAxis::LabelGap : size.cy));
    }
    const bool holdsTwo = a.GetLength() >= 2.5 * room;
    if (a.GetLength() > 100 && !holdsTwo) ++t.cramped;
    if (a.GetLength() > 100 && holdsTwo && a.ShowsLabels() && drawn.size() < 2) {
        std::ostringstream o;
        o.precision(17);
        o << name << " " << a.m_fMin << ".." << a.m_fMax << " length " << a.GetLength() << " labels " << drawn.size();
        t.Fault(s.scale == Date ? "date axis with fewer than two labels" : "linear axis with fewer than two labels",
                o.str());
    }
    if (s.scale == Date) return;
    for (const PlacedLabel& p : DrawnLabels(a))
        if (!(std::fabs(p.offset) <= 1.0))
            t.Fault("label off its value", name + " " + std::string(p.text.begin(), p.text.end()));
}

} // namespace

TEST(ChartRandom, LabelsStayTrueWholeAndApartUnderEveryGesture)
{
    std::mt19937 rng(20261217);
    Tally tally;
    const int Charts = 600;
    std::vector<tagSERIEPOINT> pts(2);
    for (int i = 0; i < Charts; ++i) {
        const Chart c = Generate(rng);
        ChartHost host(c.width, c.height);
        CXGraph& g = host.m_graph;
        g.SetShowLegend(c.legend >= 0);
        g.SetLegendPosition(c.legend);
        g.SetInteractive(false);
        pts[0] = {c.axis[0].min, c.axis[1].min};
        pts[1] = {c.axis[0].max, c.axis[1].max};
        g.SetCurveData(pts.data(), 2, 0, 0, 0, false)->SetName(L"Trace");
        SetUpAxis(*g.GetXAxis(0), c.axis[0]);
        SetUpAxis(*g.GetYAxis(0), c.axis[1]);
        CXGraphAxis& xa = *g.GetXAxis(0);
        const double third = xa.m_fMin + (xa.m_fMax - xa.m_fMin) / 3;
        if (c.marker) xa.SetMarker(0, third, RGB(0, 0, 255), PS_SOLID);
        if (c.band) xa.SetColorRange(0, third, xa.m_fMax - (xa.m_fMax - xa.m_fMin) / 3, RGB(255, 0, 0), L"", 3);
        if (c.footer) {
            g.m_strFooterLeft = L"Prop: 0.80 ns";
            g.m_strFooterCenter = L"Delta: 1.59 ns";
            g.m_strFooterRight = L"Dist: 3.01 in";
        }
        const CRect client(0, 0, c.width, c.height);
        std::string where = "chart " + std::to_string(i) + " (" + Describe(c) + ")";
        auto paint = [&](const std::string& after) {
            PaintNow(g);
            ++tally.paints;
            CClientDC dc(&g);
            for (const std::string& fault : PaintFaults(g, client)) {
                const size_t colon = fault.find(':');
                tally.Fault(fault.substr(0, colon),
                            where + " " + after + (colon == std::string::npos ? "" : fault.substr(colon + 1)));
            }
            Check(*g.GetXAxis(0), c.axis[0], c.ordinary, &dc, where + " " + after, tally);
            Check(*g.GetYAxis(0), c.axis[1], c.ordinary, &dc, where + " " + after, tally);
        };
        paint("first paint");
        std::vector<std::wstring> home;
        for (const auto& l : g.GetXAxis(0)->m_DrawnLabels) home.push_back((LPCWSTR)l.strText);
        const CPoint centre = g.GetPlotRect().CenterPoint();
        for (int k : c.gestures) {
            g.SendMessage(Gestures[k].message, Gestures[k].wParam, MAKELPARAM(centre.x, centre.y));
            paint(Gestures[k].name);
        }
        // Home shows what the first paint showed (unless automatic scaling moved the range
        // in between).
        if (!c.axis[0].autoScale) {
            g.SendMessage(WM_KEYUP, VK_HOME, 0);
            paint("final home");
            std::vector<std::wstring> again;
            for (const auto& l : g.GetXAxis(0)->m_DrawnLabels) again.push_back((LPCWSTR)l.strText);
            if (again != home) tally.Fault("Home differs from the first paint", where);
        }
        ++tally.charts;
    }
    std::printf("%d charts, %d paints; %d times a linear axis over 100 pixels could not hold two and a half of its labels\n",
                tally.charts, tally.paints, tally.cramped);
    for (const auto& f : tally.faults) {
        std::printf("  %-40s %4d\n", f.first.c_str(), f.second);
        for (const std::string& where : tally.first[f.first]) std::printf("      %s\n", where.c_str());
    }
    EXPECT_TRUE(tally.faults.empty());

    // A picture for people to look at: twelve-digit X values over a few thousand, a
    // logarithmic Y axis of eighteen decades, zoomed with the plus key.
    ChartHost host(380, 300);
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    pts[0] = {350768180185.5, 1e-12};
    pts[1] = {350768184062.8, 1e6};
    g.SetCurveData(pts.data(), 2, 0, 0, 0, false);
    SetUpAxis(*g.GetXAxis(0), {Linear, pts[0].x, pts[1].x, 0, L"%.0f", 0, false});
    SetUpAxis(*g.GetYAxis(0), {Log, pts[0].y, pts[1].y, 0, nullptr, 0, false});
    g.SendMessage(WM_KEYUP, VK_ADD, 0);
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(g.SaveBitmap(ScreenshotPath(L"chart_tricky_ranges.bmp").c_str()));
}
