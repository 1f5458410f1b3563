// A date axis at and around 1899-12-30 00:00, where the class library's date values turn
// negative and carry the time of day as the absolute value of their fraction, and before it,
// over the years the chart accepts (100 to 9999). The chart is driven as the user drives it
// (mouse moves, drags, keys and the wheel sent to its window, OK on the axis page), and what
// it shows and tells its host is read against date arithmetic done here by hand: days from
// 1899-12-30 of a civil date, an instant's date value and the instant of a date value.
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "dialogdriver.h"
#include "chart/axisdlg.h"
#include "chart/chartpage.h"
#include "res/chart_ids.h"
#include <commctrl.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// ---- dates by hand ----------------------------------------------------------------------

const double Day = 86400.0;

// Days from 1899-12-30 to a civil date of the proleptic Gregorian calendar.
long long DaysOf(int y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569;   // days from 0000-03-01 to 1970-01-01, then to 1899-12-30
}

void CivilOf(long long days, int& y, int& m, int& d)
{
    const long long z = days - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = (int)(doy - (153 * mp + 2) / 5 + 1);
    m = (int)(mp < 10 ? mp + 3 : mp - 9);
    y = (int)(yoe + era * 400 + (m <= 2));
}

// Seconds from 1899-12-30 00:00 of a civil date and time.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DaysOf(y, mo, d) * Day + h * 3600.0 + mi * 60.0 + s;
}

// The class library's date value of an instant: the day's number, the time of day added to
// it from 1899-12-30 on and subtracted from it before (1899-12-29 06:00 is -1.25).
double OleOf(double seconds)
{
    const double day = std::floor(seconds / Day);
    const double time = (seconds - day * Day) / Day;
    return day >= 0 ? day + time : day - time;
}

// The instant of a date value.
double SecondsOf(double ole)
{
    const double day = std::trunc(ole);
    return day * Day + std::fabs(ole - day) * Day;
}

// "YYYY-MM-DD HH:MM:SS" of an instant, to the nearest second.
std::wstring TextOf(double seconds)
{
    const long long s = std::llround(seconds);
    const long long day = (s >= 0 ? s : s - 86399) / 86400;
    const long long t = s - day * 86400;
    int y, m, d;
    CivilOf(day, y, m, d);
    wchar_t buf[64];
    swprintf(buf, 64, L"%04d-%02d-%02d %02d:%02d:%02d", y, m, d, (int)(t / 3600), (int)(t / 60 % 60), (int)(t % 60));
    return buf;
}

// The instant a "YYYY-MM-DD HH:MM:SS" text names; NaN for any other text.
double ParseTime(const std::wstring& text)
{
    int y, mo, d, h, mi, s;
    if (swscanf(text.c_str(), L"%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return NAN;
    return At(y, mo, d, h, mi, s);
}

// The text after "<head> : " on the read-out line that starts with head.
std::wstring ReadoutValue(const CString& readout, const wchar_t* head)
{
    const std::wstring all = (LPCWSTR)readout;
    const size_t at = all.find(std::wstring(head) + L" : ");
    if (at == std::wstring::npos) return L"";
    const size_t from = at + wcslen(head) + 3;
    return all.substr(from, all.find(L"\r\n", from) - from);
}

std::string Narrow(const std::wstring& s)
{
    return std::string(CStringA(CString(s.c_str())));
}

// ---- a chart of a date axis ---------------------------------------------------------------

const wchar_t* const Format = L"%Y-%m-%d %H:%M:%S";

// A chart as a host sets one up over the instants lo .. hi: a date X axis in Format titled
// "Time" against 0 .. 10, without automatic scaling, the cursor on curve 0 ("Ramp"), whose
// points are given (or two points at the ends).
struct DateChart {
    DateChart(double lo, double hi, std::vector<tagSERIEPOINT> curve = {}) : host(440, 260), points(std::move(curve))
    {
        CXGraph& g = host.m_graph;
        g.SetShowLegend(false);
        g.SetInteractive(false);
        g.SetCursorFlags(14);
        g.SetCursorCurve(0);
        if (points.empty()) points = {{OleOf(lo), 0.0}, {OleOf(hi), 10.0}};
        g.SetCurveData(points.data(), (int)points.size(), 0, 0, 0, false)->SetName(L"Ramp");
        x = g.GetXAxis(0);
        y = g.GetYAxis(0);
        x->SetDateTime(true);
        x->SetNumberFormat(Format);
        x->SetTitle(L"Time");
        y->SetNumberFormat(L"%.2f");
        for (CXGraphAxis* a : {x, y}) {
            a->SetAutoScale(false);
            a->SetShowSerieKeys(false);
        }
        y->SetInitialRange(0.0, 100.0);
        EXPECT_TRUE(x->SetInitialRange(OleOf(lo), OleOf(hi)));
        Paint();
        host.Take();
    }
    void Paint() { host.m_graph.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
    void Send(UINT msg, WPARAM w, CPoint p)
    {
        host.m_graph.SendMessage(msg, w, MAKELPARAM(p.x, p.y));
    }
    void Command(UINT id) { host.m_graph.SendMessage(WM_COMMAND, id, 0); }
    void Key(UINT vk)
    {
        host.m_graph.SendMessage(WM_KEYDOWN, vk, 1);
        host.m_graph.SendMessage(WM_KEYUP, vk, 0xC0000001);
    }
    void Wheel(bool up)
    {
        CPoint p = Plot().CenterPoint();
        host.m_graph.ClientToScreen(&p);
        host.m_graph.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, up ? WHEEL_DELTA : -WHEEL_DELTA), MAKELPARAM(p.x, p.y));
    }
    CRect Plot() const { return host.m_graph.GetPlotRect(); }
    // The ends of the X range as instants.
    double Lo() const { return SecondsOf(x->m_fMin); }
    double Hi() const { return SecondsOf(x->m_fMax); }
    // The instant at a pixel of the X axis when it shows lo .. hi: linear along its length.
    double TimeAt(int px, double lo, double hi) const { return lo + (px - Plot().left) * (hi - lo) / x->GetLength(); }
    // The read-out's text after a move to the pixel (the cursor's height in the middle).
    CString MoveTo(int px)
    {
        Send(WM_MOUSEMOVE, 0, CPoint(px, Plot().CenterPoint().y));
        return host.m_graph.m_CursorLabel.m_cText;
    }
    // The cursor moved over every pixel of the X axis (or every step-th), left to right, in
    // cursor mode; each gets the pixel and the read-out there.
    void Sweep(const std::function<void(int, const CString&)>& each, int step = 1)
    {
        Command(ID_XGRAPH_CURSOR);
        for (int px = Plot().left; px <= Plot().left + x->GetLength(); px += step) each(px, MoveTo(px));
    }
    const HostRecord* LastCursorNote() const
    {
        for (auto r = host.m_records.rbegin(); r != host.m_records.rend(); ++r)
            if (r->message == WM_NOTIFY && r->code == WM_XGRAPH_CURSOR_MOVED) return &*r;
        return nullptr;
    }

    ChartHost host;
    std::vector<tagSERIEPOINT> points;
    CXGraphAxis* x = nullptr;
    CXGraphAxis* y = nullptr;
};

struct Range {
    const char* what;
    double lo, hi;   // instants
};

const double Epoch = 0.0;   // 1899-12-30 00:00

// Ranges at the epoch, before it and at the ends of the years the chart accepts.
const Range CursorRanges[] = {
    {"a minute across 1899-12-30", Epoch - 30, Epoch + 30},
    {"a minute up to 1899-12-30", Epoch - 60, Epoch},
    {"a minute from 1899-12-30", Epoch, Epoch + 60},
    {"an hour across 1899-12-30", Epoch - 1800, Epoch + 1800},
    {"two days across 1899-12-30", Epoch - Day, Epoch + Day},
    {"a day in 1700", At(1700, 3, 1, 6), At(1700, 3, 2, 6)},
    {"the first two days of the year 100", At(100, 1, 1), At(100, 1, 3)},
    {"the last day of 9999", At(9999, 12, 30, 23), At(9999, 12, 31, 23)},
};

} // namespace

// The hand arithmetic agrees with the system's reading of date values, at the epoch, before
// it (where the fraction runs backward) and at the ends of the years the chart accepts.
TEST(ChartDates, HandArithmeticAgreesWithTheSystem)
{
    const struct {
        double ole;
        int y, mo, d, h, mi;
    } cases[] = {
        {0.0, 1899, 12, 30, 0, 0},       {-1.25, 1899, 12, 29, 6, 0},   {-2.0, 1899, 12, 28, 0, 0},
        {-0.5, 1899, 12, 30, 12, 0},     {1.75, 1899, 12, 31, 18, 0},   {-657434.0, 100, 1, 1, 0, 0},
        {-72615.5, 1701, 3, 8, 12, 0},   {2958465.25, 9999, 12, 31, 6, 0},
    };
    for (const auto& c : cases) {
        SYSTEMTIME st;
        ASSERT_TRUE(::VariantTimeToSystemTime(c.ole, &st)) << c.ole;
        EXPECT_EQ(At(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond), SecondsOf(c.ole)) << c.ole;
        EXPECT_EQ(At(c.y, c.mo, c.d, c.h, c.mi), SecondsOf(c.ole)) << c.ole;
        EXPECT_EQ(OleOf(SecondsOf(c.ole)), c.ole == -0.5 ? 0.5 : c.ole);
    }
}

// The cursor read-out and the cursor record the host is sent, at every pixel of ranges across
// the epoch (every fourth of those before it and at the ends of the years): each reads the
// instant of its pixel, to the second in the text and to a millisecond in the record, and the
// instants only grow from left to right (the pixel at the epoch read 1899-12-28 00:00:00).
TEST(ChartDates, CursorReadsEveryPixelsInstant)
{
    for (const Range& r : CursorRanges) {
        SCOPED_TRACE(r.what);
        DateChart chart(r.lo, r.hi);
        int wrongText = 0, wrongNote = 0, backwards = 0;
        double last = -INFINITY;
        chart.Sweep([&](int px, const CString& readout) {
            const double expected = chart.TimeAt(px, r.lo, r.hi);
            const double read = ParseTime(ReadoutValue(readout, L"X[01]").substr(0, 19));
            const double snapped = ParseTime(ReadoutValue(readout, L"Ramp[01]").substr(0, 19));
            if (!(std::fabs(read - expected) <= 0.5 + 1e-3) || !(std::fabs(snapped - expected) <= 0.5 + 1e-3)) {
                if (wrongText++ < 3)
                    ADD_FAILURE() << "pixel " << px << " reads " << Narrow((LPCWSTR)readout) << "for "
                                  << Narrow(TextOf(expected));
            }
            const HostRecord* note = chart.LastCursorNote();
            const double told = note ? SecondsOf(note->cursor.fX) : NAN;
            if (!(std::fabs(told - expected) <= 1e-3) && wrongNote++ < 3)
                ADD_FAILURE() << "pixel " << px << " is told as " << Narrow(TextOf(told)) << " for "
                              << Narrow(TextOf(expected));
            if (told < last) ++backwards;
            last = told;
        }, r.lo <= Epoch && Epoch <= r.hi ? 1 : 4);   // every pixel where one of them may lie on the epoch
        EXPECT_EQ(wrongText, 0);
        EXPECT_EQ(wrongNote, 0);
        EXPECT_EQ(backwards, 0);
    }
}

// The snapped cursor on a ramp y = hours since 1899-12-27 18:00, one point an hour up to
// 1899-12-31 06:00: at every pixel it reads the first point after the cursor's instant (it
// read 0.00 or 12.00 wherever it stood before 1899-12-30).
TEST(ChartDates, SnappedCursorReadsThePointAfterItsInstantBefore1899)
{
    const double start = At(1899, 12, 27, 18);
    const int hours = 84;
    std::vector<tagSERIEPOINT> ramp;
    for (int h = 0; h <= hours; ++h) ramp.push_back({OleOf(start + h * 3600.0), (double)h});
    DateChart chart(start, start + hours * 3600.0, ramp);
    int wrong = 0;
    chart.Sweep([&](int px, const CString& readout) {
        const double at = (chart.TimeAt(px, start, start + hours * 3600.0) - start) / 3600.0;
        const std::wstring snapped = ReadoutValue(readout, L"Ramp[01]");
        const size_t comma = snapped.find(L", ");
        const double x = (ParseTime(snapped.substr(0, comma)) - start) / 3600.0;
        const double y = comma == std::wstring::npos ? NAN : _wtof(snapped.c_str() + comma + 2);
        // The point after the instant (the last one beyond the ramp's end); an instant on a
        // whole hour to a few units in the last place may count as either side of it.
        const double first = std::fmin(std::floor(at - 1e-6) + 1, hours), second = std::fmin(std::floor(at + 1e-6) + 1, hours);
        if ((y != first && y != second) || !(std::fabs(x - at) <= 0.5 / 3600 + 1e-6)) {
            if (wrong++ < 5) ADD_FAILURE() << "pixel " << px << " at hour " << at << " reads " << Narrow(snapped);
        }
    });
    EXPECT_EQ(wrong, 0);
}

// The cursor band a drag marks in cursor mode, either way across the epoch and before it: the
// host is told its ends lower first, each the instant of its pixel.
TEST(ChartDates, CursorBandIsToldLowerFirst)
{
    for (const Range& r : CursorRanges) {
        SCOPED_TRACE(r.what);
        DateChart chart(r.lo, r.hi);
        chart.Command(ID_XGRAPH_CURSOR);
        const CRect P = chart.Plot();
        const int y = P.CenterPoint().y, a = P.left + chart.x->GetLength() / 5, b = P.left + chart.x->GetLength() * 4 / 5;
        for (bool leftwards : {false, true}) {
            const int from = leftwards ? b : a, to = leftwards ? a : b;
            chart.host.Take();
            chart.Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(from, y));
            chart.Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(to, y));
            chart.Send(WM_LBUTTONUP, 0, CPoint(to, y));
            const HostRecord* note = chart.LastCursorNote();
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->cursor.bMoved);
            EXPECT_NEAR(SecondsOf(note->cursor.fLo), chart.TimeAt(a, r.lo, r.hi), 1e-3) << (leftwards ? "leftwards" : "rightwards");
            EXPECT_NEAR(SecondsOf(note->cursor.fHi), chart.TimeAt(b, r.lo, r.hi), 1e-3) << (leftwards ? "leftwards" : "rightwards");
        }
    }
}

namespace {

enum Gesture { Left, Right, Plus, Minus, WheelUp, WheelDown, Home };

// The ends a gesture leaves, by hand: the keys and the wheel move an end by a tenth of the
// span (Left and the wheel turned away from the user later, plus narrows, minus widens);
// Home goes back to the range the host set.
void Expected(Gesture g, double& lo, double& hi, const Range& home)
{
    const double d = (hi - lo) / 10;
    switch (g) {
    case Left: case WheelUp: lo += d; hi += d; break;
    case Right: case WheelDown: lo -= d; hi -= d; break;
    case Plus: lo += d; hi -= d; break;
    case Minus: lo -= d; hi += d; break;
    case Home: lo = home.lo; hi = home.hi; break;
    }
}

void Do(DateChart& chart, Gesture g)
{
    switch (g) {
    case Left: chart.Key(VK_LEFT); break;
    case Right: chart.Key(VK_RIGHT); break;
    case Plus: chart.Key(VK_ADD); break;
    case Minus: chart.Key(VK_SUBTRACT); break;
    case WheelUp: chart.Wheel(true); break;
    case WheelDown: chart.Wheel(false); break;
    case Home: chart.Key(VK_HOME); break;
    }
    chart.Paint();
}

const char* const GestureNames[] = {"Left", "Right", "+", "-", "wheel up", "wheel down", "Home"};

// The instant a tick label names, read as far as it goes: a date and time, a date (its day's
// start) or a time of day, which takes the day that brings it nearest to the instant around.
double LabelInstant(const std::wstring& text, double around)
{
    int y, mo, d, h, mi, s = 0;
    if (swscanf(text.c_str(), L"%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 5) return At(y, mo, d, h, mi, s);
    if (text.find(L':') == std::wstring::npos && swscanf(text.c_str(), L"%d-%d-%d", &y, &mo, &d) == 3) return At(y, mo, d);
    if (swscanf(text.c_str(), L"%d:%d:%d", &h, &mi, &s) >= 2) {
        const double time = h * 3600.0 + mi * 60.0 + s, day = std::floor(around / Day) * Day;
        double best = NAN;
        for (double k : {-1.0, 0.0, 1.0})
            if (!(std::fabs(day + k * Day + time - around) >= std::fabs(best - around))) best = day + k * Day + time;
        return best;
    }
    return NAN;
}

// What is wrong with the chart's X axis as it shows lo .. hi: an end that is not its instant
// (to a millisecond), a label that does not stand (within a pixel and a half) where the
// instant it names lies, labels out of order. Empty when all is right.
std::string AxisFaults(DateChart& chart, double lo, double hi)
{
    std::string faults;
    if (!(std::fabs(chart.Lo() - lo) <= 1e-3) || !(std::fabs(chart.Hi() - hi) <= 1e-3))
        faults += "range " + Narrow(TextOf(chart.Lo())) + " .. " + Narrow(TextOf(chart.Hi())) + " for " +
                  Narrow(TextOf(lo)) + " .. " + Narrow(TextOf(hi)) + " (" + std::to_string(chart.Lo() - lo) + " s, " +
                  std::to_string(chart.Hi() - hi) + " s off)\n";
    const CRect P = chart.Plot();
    const double len = chart.x->GetLength();
    double last = -INFINITY;
    for (const CXGraphAxis::tagDRAWNLABEL& l : chart.x->m_DrawnLabels) {
        const std::wstring text = (LPCWSTR)l.strText;
        const double centre = (l.rect.left + l.rect.right) / 2.0;
        const double named = LabelInstant(text, chart.TimeAt((int)centre, lo, hi));
        const double at = P.left + (named - lo) / (hi - lo) * len;
        if (!(std::fabs(at - centre) <= 1.5))
            faults += "label " + Narrow(text) + " at " + Narrow(TextOf(chart.TimeAt((int)centre, lo, hi))) + "\n";
        if (!(named > last)) faults += "label " + Narrow(text) + " out of order\n";
        last = named;
    }
    if (chart.x->m_DrawnLabels.size() < 2) faults += "fewer than two labels\n";
    return faults;
}

} // namespace

// Round ranges at and around the epoch (and some before it), moved by the keys and the wheel:
// after every gesture each end is the instant the gesture asks for and every label names the
// instant where it stands. A minute across the epoch moved left five times ended at
// 1899-12-28 00:00 .. 12-30 00:01, and 10 of these 25 ranges jumped two days.
TEST(ChartDates, KeysAndWheelMoveRoundRangesAlongTheTimeLine)
{
    const double spans[] = {10, 60, 3600, Day, 365 * Day};
    // Where the range's low end lies, in spans from the epoch: the gestures, a tenth of the
    // span each, bring one end or the other onto it.
    const double starts[] = {-1.0, -0.5, -0.3, -0.1, 0.0};
    const std::vector<Gesture> sequence = {Left, Left, Left, Left, Left, Right, Right, Right, Right, Right,
                                           Right, Plus, Minus, WheelUp, WheelDown, Home};
    int ranges = 0, faulty = 0;
    for (double span : spans)
        for (double start : starts) {
            const Range r{"", Epoch + start * span, Epoch + (start + 1) * span};
            SCOPED_TRACE(Narrow(TextOf(r.lo) + L" .. " + TextOf(r.hi)));
            ++ranges;
            DateChart chart(r.lo, r.hi);
            double lo = r.lo, hi = r.hi;
            std::string faults = AxisFaults(chart, lo, hi);
            for (size_t i = 0; i < sequence.size() && faults.empty(); ++i) {
                Expected(sequence[i], lo, hi, r);
                Do(chart, sequence[i]);
                faults = AxisFaults(chart, lo, hi);
                if (!faults.empty()) faults = "after " + std::to_string(i + 1) + " gestures, the last " + GestureNames[sequence[i]] + ": " + faults;
            }
            if (!faults.empty()) {
                ++faulty;
                ADD_FAILURE() << faults;
            }
        }
    EXPECT_EQ(faulty, 0) << "of " << ranges;
}

// A pan drag and a rubber-band zoom across the epoch and before it: the range moves by the
// time between the drag's pixels, and zooms onto the instants at the band's edges.
TEST(ChartDates, PanAndZoomByTheMouse)
{
    for (const Range& r : CursorRanges) {
        SCOPED_TRACE(r.what);
        DateChart chart(r.lo, r.hi);
        // Pan: the range follows the mouse a third of its length to the right, then back a
        // little further (the plot's length as the last paint laid it out).
        chart.Command(ID_XGRAPH_PAN);
        double lo = r.lo, hi = r.hi;
        for (int third : {1, -1}) {
            const CRect P = chart.Plot();
            const int len = chart.x->GetLength(), by = third * len / 3 - (third < 0 ? 7 : 0);
            const CPoint from(P.left + len / 2, P.CenterPoint().y), to(from.x + by, from.y);
            chart.Send(WM_LBUTTONDOWN, MK_LBUTTON, from);
            chart.Send(WM_MOUSEMOVE, MK_LBUTTON, from);   // the first move inside the plot anchors the drag
            chart.Send(WM_MOUSEMOVE, MK_LBUTTON, to);
            chart.Send(WM_LBUTTONUP, 0, to);
            // ... up to the first or last date the chart shows, where it stops with its span.
            const double moved = (hi - lo) * by / len;
            const double held = std::fmin(std::fmax(lo - moved, At(100, 1, 1)), At(9999, 12, 31, 23, 59, 59) - (hi - lo));
            hi += held - lo;
            lo = held;
            chart.Paint();
            EXPECT_EQ(AxisFaults(chart, lo, hi), "") << "pan by " << by;
        }
        // Zoom onto the band from a fifth to three fifths of the length.
        chart.Command(ID_XGRAPH_ZOOM);
        const CRect P = chart.Plot();
        const int len = chart.x->GetLength(), a = P.left + len / 5, b = P.left + len * 3 / 5;
        const double zlo = chart.TimeAt(a, lo, hi), zhi = chart.TimeAt(b, lo, hi);
        chart.Send(WM_LBUTTONDOWN, MK_LBUTTON, CPoint(a, P.top + 5));
        chart.Send(WM_MOUSEMOVE, MK_LBUTTON, CPoint(b, P.bottom - 5));
        chart.Paint();   // the band as the user sees it
        chart.Send(WM_LBUTTONUP, 0, CPoint(b, P.bottom - 5));
        chart.Paint();
        EXPECT_EQ(AxisFaults(chart, zlo, zhi), "") << "zoom";
    }
}

namespace {

// The axis page on X axis 0, as the chart's property dialog shows it; act works on the page,
// then OK is pressed on it.
void AxisPageOK(DateChart& chart, const std::function<void(HWND)>& act)
{
    DialogDriver drv(DialogDriver::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(chart.host.m_hWnd));
    dlg.m_pGraph = &chart.host.m_graph;
    dlg.m_pAxis = chart.x;
    drv.Then([&](HWND) {
        HWND page = dlg.m_pAxisDlg->GetSafeHwnd();
        act(page);
        ::SendMessageW(page, WM_COMMAND, IDOK, 0);
    });
    dlg.DoModal();
}

// A date or time picker of the page set as the user sets it.
void Pick(HWND page, int id, int y, int mo, int d, int h, int mi, int s)
{
    HWND picker = ::GetDlgItem(page, id);
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    ASSERT_TRUE(::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st));
    NMDATETIMECHANGE change = {};
    change.nmhdr.hwndFrom = picker;
    change.nmhdr.idFrom = (UINT_PTR)id;
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.dwFlags = GDT_VALID;
    change.st = st;
    ::SendMessageW(page, WM_NOTIFY, (WPARAM)id, (LPARAM)&change);
}

} // namespace

// OK on the axis page keeps a date range it was not asked to change, also where the pickers
// cannot show its dates (before 1752, in 1601 and 1500, in the year 100), to the second and
// below; it moved them to 1899-12-29 .. 31. What the user picks is taken, the date or the
// time of day alone, and the other comes from the range as it was.
TEST(ChartDates, AxisPageKeepsWhatItWasNotAskedToChange)
{
    const double fraction = 0.375;   // of a second: kept when nothing was changed
    const Range kept[] = {
        {"in the year 100", At(100, 1, 5, 6) + fraction, At(100, 1, 7, 18)},
        {"in 1500", At(1500, 6, 1), At(1500, 6, 2, 12)},
        {"in 1601", At(1601, 1, 1), At(1601, 1, 3)},
        {"in 1700", At(1700, 3, 1, 6), At(1700, 3, 1, 18, 30, 15) + fraction},
        {"across 1899-12-30", At(1899, 12, 29, 18), At(1899, 12, 30, 6)},
        {"in 2026", At(2026, 3, 1, 10), At(2026, 3, 1, 11, 30)},
    };
    for (const Range& r : kept) {
        SCOPED_TRACE(r.what);
        DateChart chart(r.lo, r.hi);
        chart.x->SetRange(OleOf(r.lo), OleOf(r.hi), 3600.0 / Day);
        AxisPageOK(chart, [](HWND) {});
        double lo, hi, step;
        chart.x->GetRange(&lo, &hi, &step);
        EXPECT_NEAR(SecondsOf(lo), r.lo, 1e-4) << Narrow(TextOf(SecondsOf(lo)));
        EXPECT_NEAR(SecondsOf(hi), r.hi, 1e-4) << Narrow(TextOf(SecondsOf(hi)));
        EXPECT_NEAR(step * Day, 3600.0, 1e-6);
    }
    // Picked: the time of day of an end in 1700 (its date stays), then a new date in 2026
    // with its time of day kept.
    {
        DateChart chart(At(1700, 3, 1, 6), At(1700, 3, 1, 18));
        AxisPageOK(chart, [](HWND page) { Pick(page, IDC_XG_MINTIME, 2000, 1, 1, 8, 15, 30); });
        EXPECT_NEAR(chart.Lo(), At(1700, 3, 1, 8, 15, 30), 1e-3) << Narrow(TextOf(chart.Lo()));
        EXPECT_NEAR(chart.Hi(), At(1700, 3, 1, 18), 1e-3) << Narrow(TextOf(chart.Hi()));
    }
    {
        DateChart chart(At(2026, 3, 1, 10), At(2026, 3, 1, 11, 30));
        AxisPageOK(chart, [](HWND page) { Pick(page, IDC_XG_MAXDATE, 2026, 3, 4, 0, 0, 0); });
        EXPECT_NEAR(chart.Lo(), At(2026, 3, 1, 10), 1e-3) << Narrow(TextOf(chart.Lo()));
        EXPECT_NEAR(chart.Hi(), At(2026, 3, 4, 11, 30), 1e-3) << Narrow(TextOf(chart.Hi()));
    }
}
