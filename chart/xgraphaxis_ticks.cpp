// The scale of a linear axis: which values get a tick and what their labels say.
#include "xgraphaxis.h"
#include <cfloat>
#include <cmath>
#include <cwctype>
#include <cwchar>

// ---- labels --------------------------------------------------------------------------------

CString CXGraphAxis::FormatWith(const CString& fmt, double fValue) const
{
    if (m_bDateTime) return FormatDateSafe(fmt, fValue);
    return FormatDoubleSafe(fmt, fValue);
}

CString CXGraphAxis::FormatLabel(double fValue) const
{
    return FormatWith(m_cDisplayFmt, fValue);
}

// ---- ticks ---------------------------------------------------------------------------------

namespace {

bool NearWhole(double x)
{
    return std::fabs(x - std::round(x)) <= 1e-6 * (std::fabs(x) > 1.0 ? std::fabs(x) : 1.0);
}

// Whether a label says the value of its tick: the number it starts with lies within a
// ten-thousandth of the axis's span (or of the step, when smaller) of the value, far below a
// pixel. A label that starts with no number (a format with words first) is not judged.
bool SaysValue(const CString& label, double value, double scale)
{
    const wchar_t* text = label;
    while (std::iswspace(*text)) ++text;
    wchar_t* end = nullptr;
    const double read = std::wcstod(text, &end);
    if (end == text) return true;
    return std::fabs(read - value) <= 1e-4 * scale + 2.0 * DBL_EPSILON * std::fabs(value);
}

const double GridStart1970 = 25569.0;   // date ticks lie on whole steps from 1970-01-01

// The format of a label that gives the date where the chart shows times of day in place of
// the host's date format (the first label, and the first of every new day): the host's format
// where it names the day and its clock shows the time whole (a label at 10:00:30 in "%d %H:%M"
// would read 10:00), with that time after it where it shows no time; else the date in full
// before that time.
// What of a date a date format shows: the day, a clock, its minutes, its seconds, anything;
// and whether it has a conversion that is not of a date (FormatDateSafe then prints the date
// and time in full).
struct DateParts {
    bool day = false, clock = false, minutes = false, seconds = false, any = false, foreign = false;
};

DateParts PartsOf(const CString& format)
{
    DateParts p;
    for (int i = 0; i + 1 < format.GetLength(); ++i) {
        if (format[i] != L'%') continue;
        wchar_t c = format[++i];
        if (c == L'#' && i + 1 < format.GetLength()) c = format[++i];
        if (!c || c == L'%') continue;
        p.any = true;
        p.foreign = p.foreign || !wcschr(L"aAbBcdHIjmMpSUwWxXyYzZ", c);
        p.day = p.day || wcschr(L"djxc", c);
        p.clock = p.clock || wcschr(L"HIMSXc", c);
        p.minutes = p.minutes || wcschr(L"MXc", c);
        p.seconds = p.seconds || wcschr(L"SXc", c);
    }
    return p;
}

// The finest time a date format shows, in seconds: its labels name a tick truly only where
// the tick lies on a whole one ("%Y-%m-%d" on a day's start, "%d %H:00" on an hour's); 0 for a
// format that shows no part of a date.
double GrainOf(const CString& format)
{
    const DateParts p = PartsOf(format);
    if (p.foreign) return 1.0;
    return !p.any ? 0.0 : p.seconds ? 1.0 : p.minutes ? 60.0 : p.clock ? 3600.0 : 86400.0;
}

CString DatedFormat(const CString& host, const CString& time, double date)
{
    const DateParts p = PartsOf(host);
    const bool day = p.day, clock = p.clock, minutes = p.minutes, seconds = p.seconds;
    if (!day) return L"%Y-%m-%d " + time;
    if (!clock) return host + L" " + time;
    // The second of its day the date prints with (a date's time is the size of its fraction,
    // before 1899-12-30 too).
    const long long second = std::llround(std::fabs(date - std::trunc(date)) * 86400.0) % 86400;
    const bool whole = seconds || second % (minutes ? 60 : 3600) == 0;
    return whole ? host : L"%Y-%m-%d " + time;
}

// The day a date lies in, to the second it prints with.
double DayOf(double date)
{
    return std::floor(std::round(date * 86400.0) / 86400.0);
}

} // namespace

// How the ticks of one grid fared.
enum class CXGraphAxis::GridFit : int { Fits, Fails, Empty, TooMany };

bool CXGraphAxis::UsesHostFormat() const
{
    if (!m_bNumberFormatSet) return false;
    if (m_bDateTime) return true;
    auto fits = [this](double v) {
        CString text = FormatLabel(v);
        return text.Trim().GetLength() <= MaxLabelLength;
    };
    return fits(m_fMin) && fits(m_fMax);
}

CString CXGraphAxis::TickFormat(double fStep, double fOrigin, bool bOwnDecimals) const
{
    if ((m_bNumberFormatSet && !bOwnDecimals) || !(fStep > 0.0)) return m_cDisplayFmt;
    if (m_bDateTime) {
        // A date format that names no two neighbouring ticks apart ("%Y-%m-%d" over an hour)
        // gives way to the date, the time of day or the seconds, as the step needs.
        if (!bOwnDecimals) return m_cDisplayFmt;
        const double seconds = fStep * 86400.0;
        return seconds >= 86400.0 * (1 - 1e-9) ? L"%Y-%m-%d" : seconds >= 60.0 * (1 - 1e-9) ? L"%H:%M" : L"%H:%M:%S";
    }
    // Without a host's format the labels show as many decimals as the step needs: enough to
    // tell neighbours apart, and the one or two more a step like 0.25 or an origin like 17.5
    // needs to be shown exactly. Every label of the axis shows the same number of decimals:
    // in fixed point, or for values too large or too small to read so (from 1e15, or all
    // below 1e-4) in the mantissa of an exponent form.
    const double biggest = std::fmax(std::fabs(m_fMin), std::fabs(m_fMax));   // (not a date axis)
    auto exact = [&](double scale) { return NearWhole(fStep * scale) && NearWhole(fOrigin * scale); };
    CString fmt;
    if (biggest < 1e15 && biggest >= 1e-4) {
        int d = (int)std::ceil(-std::log10(fStep) - 1e-9);
        if (d < 0) d = 0;
        for (int extra = 0; extra <= 2; ++extra)
            if (exact(std::pow(10.0, d + extra))) {
                d += extra;
                break;
            }
        if (d <= DBL_DIG) {
            fmt.Format(L"%%.%df", d);
            return fmt;
        }
    }
    const int e = (int)std::floor(std::log10(biggest > 0.0 ? biggest : fStep));
    int n = e - (int)std::floor(std::log10(fStep));
    if (n < 0) n = 0;
    for (int extra = 0; extra <= 2; ++extra)
        if (exact(std::pow(10.0, n + extra - e))) {
            n += extra;
            break;
        }
    // Beyond the digits a double holds a label shows the rounding of its value.
    if (n > DBL_DIG - 1) n = DBL_DIG - 1;
    fmt.Format(L"%%.%de", n);
    return fmt;
}

// The ticks origin + k x step that lie on the axis from fBound on, in the format their step
// calls for. They fit when each label says its value and differs from its neighbour's and,
// measured on pDC, clears its neighbour at fPixelsPerUnit. Measured, the ticks whose labels
// would reach more than labelEnd pixels along the axis from its start (into its title) are
// left out.
CXGraphAxis::GridFit CXGraphAxis::TicksOnGrid(double origin, double step, double bound, bool ownDecimals,
                                              bool datedFirst, CDC* pDC, double pixelsPerUnit, double labelEnd,
                                              std::vector<tagTICK>& ticks, CString& fmt) const
{
    ticks.clear();
    const bool isX = m_AxisKind == xAxis;
    // Counted on the axis's scale (on a date axis along the time line); the ticks' values are
    // the values at those places.
    const double min = Position(m_fMin), max = Position(m_fMax);
    // The rounding of the values themselves, in units of the step: an end that lies on the
    // grid but is a few units in the last place off it still counts as on it.
    const double magnitude = std::fmax(std::fabs(origin), std::fmax(std::fabs(min), std::fabs(max)));
    const double eps = std::fmin(0.25, 1e-9 + 8.0 * DBL_EPSILON * magnitude / step);
    // Index range of the ticks, counted in whole steps from the origin; an X axis's maximum
    // gets no tick.
    const double lo = std::ceil((bound - origin) / step - eps);
    const double hi = isX ? std::ceil((max - origin) / step - eps) - 1.0
                          : std::floor((max - origin) / step + eps);
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return GridFit::Empty;
    if (hi - lo + 1.0 > MaxTicks) return GridFit::TooMany;
    // Labels a few pixels apart cannot clear each other: not formatted.
    if (pDC && pixelsPerUnit > 0.0 && hi > lo && !(step * pixelsPerUnit >= 4.0)) return GridFit::Fails;
    fmt = TickFormat(step, origin, ownDecimals);
    // A date format names a tick truly only where the tick lies on a whole unit of the finest
    // time it shows: a tick at 16:00 labelled "%Y-%m-%d" would name a day it is not the start
    // of (and days would repeat). The grid is of whole days, hours or minutes then.
    if (m_bDateTime) {
        const double grain = GrainOf(fmt);
        auto whole = [grain](double seconds) {
            return std::fabs(seconds / grain - std::round(seconds / grain)) * grain < 0.5;
        };
        if (grain > 1.0 && !(whole(step * 86400.0) && whole((origin - GridStart1970) * 86400.0))) return GridFit::Fails;
    }
    // Times of day the chart chose in place of the host's date format still give the date: on
    // the first label of every new day, and (asked for) on the first label, without which a
    // range within one day shows no date at all.
    const bool dayStarts = m_bDateTime && ownDecimals && step * 86400.0 < 86400.0 * (1 - 1e-9);
    // Counted in integers: far from the origin lo + 1 may equal lo in doubles.
    const int count = (int)(hi - lo) + 1;
    double last = 0.0;   // the last tick's place
    for (int i = 0; i < count; ++i) {
        tagTICK t;
        double at = origin + (lo + i) * step;
        // A tick at zero is zero, not the rounding left by counting up to it from an origin.
        const double scale = std::fmax(std::fabs(origin), std::fabs((lo + i) * step));
        if (std::fabs(at) <= 64.0 * DBL_EPSILON * scale) at = 0.0;
        t.fValue = ValueAt(at);
        const bool dated = dayStarts && (ticks.empty() ? datedFirst : DayOf(at) != DayOf(last));
        t.strLabel = FormatWith(dated ? DatedFormat(m_cDisplayFmt, fmt, t.fValue) : fmt, t.fValue);
        if (!ticks.empty() && (at <= last || t.strLabel == ticks.back().strLabel)) return GridFit::Fails;
        if (!m_bDateTime && !SaysValue(t.strLabel, t.fValue, std::fmin(step, m_fMax - m_fMin))) return GridFit::Fails;
        ticks.push_back(t);
        last = at;
    }
    if (pDC && pixelsPerUnit > 0.0 && std::isfinite(labelEnd)) {
        // How far from the axis's start a label reaches, placed as ValueToPoint places it.
        auto reach = [&](const tagTICK& t) {
            const double along = (Position(t.fValue) - min) * pixelsPerUnit;
            const CSize size = MeasureLabel(pDC, t.strLabel);
            return isX ? std::floor(along) + size.cx / 2 : std::ceil(along) + size.cy / 2;
        };
        while (!ticks.empty() && reach(ticks.back()) > labelEnd) ticks.pop_back();
    }
    if (ticks.empty()) return GridFit::Empty;
    if (pDC && pixelsPerUnit > 0.0 && ticks.size() > 1) {
        // Labels a few pixels apart cannot clear each other: not measured.
        const double spacing = step * pixelsPerUnit;
        if (!(spacing >= 4.0)) return GridFit::Fails;
        // Neighbours clear each other by half of each (labels of one axis may differ in
        // width: the first of a new day shows the date).
        double extent = 0;
        int last = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const CSize size = MeasureLabel(pDC, ticks[i].strLabel);
            const int along = isX ? size.cx : size.cy;
            if (i > 0) extent = std::max(extent, (last + along) / 2.0);
            last = along;
        }
        if (spacing < extent + (isX ? LabelGap : 0)) return GridFit::Fails;
    }
    return GridFit::Fits;
}

std::vector<tagTICK> CXGraphAxis::GetTicks() const
{
    CString fmt;
    return Ticks(nullptr, 0.0, fmt);
}

std::vector<tagTICK> CXGraphAxis::GetTicks(CDC* pDC, double fPixelsPerUnit) const
{
    CString fmt;
    return Ticks(pDC, fPixelsPerUnit, fmt);
}

CString CXGraphAxis::FormatTickLabel(double fValue) const
{
    if (m_AxisType == 0) return FormatLabel(fValue);   // logarithmic labels are the decades
    CString fmt;
    Ticks(nullptr, 0.0, fmt);
    return FormatWith(fmt, fValue);
}

std::vector<tagTICK> CXGraphAxis::Ticks(CDC* pDC, double fPixelsPerUnit, CString& fmt) const
{
    std::vector<tagTICK> ticks;
    fmt = m_cDisplayFmt;
    // On the axis's scale (on a date axis along the time line).
    const double min = Position(m_fMin), first = Position(m_fFirstTickValue);
    const double span = PositionSpan();
    if (!std::isfinite(m_fMin) || !std::isfinite(m_fMax) || !(span > 0.0) || !std::isfinite(span)) return ticks;
    const bool isX = m_AxisKind == xAxis;
    const bool counted = isX && std::isfinite(first);
    // No X tick before the first tick value, while that leaves two.
    const double bound = counted && first > min ? first : min;
    const bool stepOk = m_fStep > 0.0 && std::isfinite(m_fStep) && span / m_fStep <= MaxTicks;
    // A host's number format too long to read gives way at once to the decimals the labels
    // need.
    const bool ownFirst = m_bNumberFormatSet && !UsesHostFormat();
    // The labels end before the title, which stands beside the axis's far end.
    const CRect title = pDC ? TitleObstacle(pDC) : CRect(0, 0, 0, 0);
    const CRect P = PlotRect();
    const double labelEnd = title.IsRectEmpty() ? INFINITY : isX ? title.left - P.left : P.bottom - title.bottom;

    // The date on the first of the times of day shown in place of a host's date format gives
    // way where, wider than the other labels, it would leave fewer of them on a grid: each
    // grid is tried with it, then (on a date axis) without.
    const std::initializer_list<bool> datings = {true, false};
    auto dating = [&](bool datedFirst) { return datedFirst || m_bDateTime; };

    // A host's step: the ticks are counted from the origin as the host laid them out, when
    // that gives two labels at least.
    if (m_bStepGiven && stepOk) {
        const double origin = counted ? first : min;
        for (bool datedFirst : datings)
            if (dating(datedFirst) &&
                TicksOnGrid(origin, m_fStep, bound, ownFirst, datedFirst, pDC, fPixelsPerUnit, labelEnd, ticks, fmt) ==
                    GridFit::Fits &&
                ticks.size() >= 2)
                return ticks;
    }
    // Round values: the multiples of a round step, from the axis's step (or a tenth of the
    // span) up to the first whose labels say their values, differ and clear each other. A step
    // of at most 1/2.5 of the span has a multiple on any Y axis. Two labels at least: where
    // the number format cannot give them (a zoom below its last decimal, a range around zero
    // in a format of one decimal) the labels take the decimals their step needs, and an X
    // axis whose first tick value leaves fewer is labelled from its minimum. Only where no two
    // labels can stand apart on the axis does one do.
    double seed = stepOk && m_fStep <= span / 2.5 ? m_fStep : span / 10.0;
    if (seed < span / MaxTicks) seed = span / MaxTicks;
    const double origin = m_bDateTime ? GridStart1970 : 0.0;
    // After the round steps the finer ones (1.2, 1.5, 2.5, 3, 4, 6, 8 x 10^n too; on a date
    // axis whole days of them), whose multiples fit where those of 1, 2 and 5 lie too close
    // or too far apart for labels as wide as the axis is short: for two labels, then for one.
    auto next = [this](double step, bool fine) {
        if (fine && (!m_bDateTime || step >= 1.0)) return FineStep(step * 1.05);
        return m_bDateTime ? RoundTimeStep(step * 1.5) : RoundStep(step * 1.5);
    };
    for (size_t need : {2, 1})
        for (int pass = 0; pass < 4; ++pass) {
            const bool fromMin = pass % 2 == 1, fine = pass >= 2;
            if (fromMin && bound == min) continue;
            const double from = fromMin ? min : bound;
            for (bool datedFirst : datings)
                for (int k = 0; k < 2 && dating(datedFirst); ++k) {
                    if (k == 1 && (ownFirst || !m_bNumberFormatSet)) break;
                    const bool ownDecimals = k == 1 || ownFirst;
                    // The host's format gives no times of day of the chart's own to date.
                    if (!datedFirst && !ownDecimals) continue;
                    double step = m_bDateTime ? RoundTimeStep(seed) : fine ? FineStep(seed) : RoundStep(seed);
                    if (fine && m_bDateTime && step >= 1.0) step = FineStep(seed);
                    for (int widening = 0; widening < 100 && step > 0.0; ++widening) {
                        const GridFit fit = TicksOnGrid(origin, step, from, ownDecimals, datedFirst, pDC,
                                                        fPixelsPerUnit, labelEnd, ticks, fmt);
                        if (fit == GridFit::Fits && ticks.size() >= need) return ticks;
                        // A wider round step gives no more ticks; a finer one may still place
                        // them up to the span.
                        if (fine ? step > span : fit == GridFit::Empty || (fit == GridFit::Fits && ticks.size() < need))
                            break;
                        step = next(step, fine);
                    }
                }
        }
    // No tick on the axis, or none whose label can say its value: no labels rather than labels
    // that lie.
    ticks.clear();
    fmt = m_cDisplayFmt;
    return ticks;
}
