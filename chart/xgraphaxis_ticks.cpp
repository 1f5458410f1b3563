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

} // namespace

// How the ticks of one grid fared.
enum class CXGraphAxis::GridFit : int { Fits, Fails, Empty, TooMany };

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
    // needs to be shown exactly.
    double biggest = std::fabs(m_fMin) > std::fabs(m_fMax) ? std::fabs(m_fMin) : std::fabs(m_fMax);
    CString fmt;
    if (biggest >= 1e9 || fStep < 1e-6) {
        int digits = (int)std::floor(std::log10(biggest > 0.0 ? biggest : fStep)) -
                     (int)std::floor(std::log10(fStep)) + 2;
        // Beyond the digits a double holds a label shows the rounding of its value.
        digits = digits < 2 ? 2 : (digits > DBL_DIG ? DBL_DIG : digits);
        fmt.Format(L"%%.%dg", digits);
        return fmt;
    }
    int d = (int)std::ceil(-std::log10(fStep) - 1e-9);
    if (d < 0) d = 0;
    for (int extra = 0; extra <= 2; ++extra) {
        double scale = std::pow(10.0, d + extra);
        if (NearWhole(fStep * scale) && NearWhole(fOrigin * scale)) {
            d += extra;
            break;
        }
    }
    fmt.Format(L"%%.%df", d);
    return fmt;
}

// The ticks origin + k x step that lie on the axis from fBound on, in the format their step
// calls for. They fit when each label says its value and differs from its neighbour's and,
// measured on pDC, clears its neighbour at fPixelsPerUnit.
CXGraphAxis::GridFit CXGraphAxis::TicksOnGrid(double origin, double step, double bound, bool ownDecimals, CDC* pDC,
                                              double pixelsPerUnit, std::vector<tagTICK>& ticks, CString& fmt) const
{
    ticks.clear();
    const bool isX = m_AxisKind == xAxis;
    // The rounding of the values themselves, in units of the step: an end that lies on the
    // grid but is a few units in the last place off it still counts as on it.
    const double magnitude = std::fmax(std::fabs(origin), std::fmax(std::fabs(m_fMin), std::fabs(m_fMax)));
    const double eps = std::fmin(0.25, 1e-9 + 8.0 * DBL_EPSILON * magnitude / step);
    // Index range of the ticks, counted in whole steps from the origin; an X axis's maximum
    // gets no tick.
    const double lo = std::ceil((bound - origin) / step - eps);
    const double hi = isX ? std::ceil((m_fMax - origin) / step - eps) - 1.0
                          : std::floor((m_fMax - origin) / step + eps);
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return GridFit::Empty;
    if (hi - lo + 1.0 > MaxTicks) return GridFit::TooMany;
    // Labels a few pixels apart cannot clear each other: not formatted.
    if (pDC && pixelsPerUnit > 0.0 && hi > lo && !(step * pixelsPerUnit >= 4.0)) return GridFit::Fails;
    fmt = TickFormat(step, origin, ownDecimals);
    // Counted in integers: far from the origin lo + 1 may equal lo in doubles.
    const int count = (int)(hi - lo) + 1;
    for (int i = 0; i < count; ++i) {
        tagTICK t;
        t.fValue = origin + (lo + i) * step;
        // A tick at zero is zero, not the rounding left by counting up to it from an origin.
        const double scale = std::fmax(std::fabs(origin), std::fabs((lo + i) * step));
        if (std::fabs(t.fValue) <= 64.0 * DBL_EPSILON * scale) t.fValue = 0.0;
        t.strLabel = FormatWith(fmt, t.fValue);
        if (!ticks.empty() && (t.fValue <= ticks.back().fValue || t.strLabel == ticks.back().strLabel))
            return GridFit::Fails;
        if (!m_bDateTime && !SaysValue(t.strLabel, t.fValue, std::fmin(step, m_fMax - m_fMin))) return GridFit::Fails;
        ticks.push_back(t);
    }
    if (pDC && pixelsPerUnit > 0.0 && count > 1) {
        // Labels a few pixels apart cannot clear each other: not measured.
        const double spacing = step * pixelsPerUnit;
        if (!(spacing >= 4.0)) return GridFit::Fails;
        int extent = 0;
        for (const tagTICK& t : ticks) {
            const CSize size = MeasureLabel(pDC, t.strLabel);
            extent = std::max(extent, (int)(isX ? size.cx : size.cy));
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
    const double span = m_fMax - m_fMin;
    if (!std::isfinite(m_fMin) || !std::isfinite(m_fMax) || !(span > 0.0) || !std::isfinite(span)) return ticks;
    const bool isX = m_AxisKind == xAxis;
    const bool counted = isX && std::isfinite(m_fFirstTickValue);
    // No X tick before the first tick value, while that leaves two.
    const double bound = counted && m_fFirstTickValue > m_fMin ? m_fFirstTickValue : m_fMin;
    const bool stepOk = m_fStep > 0.0 && std::isfinite(m_fStep) && span / m_fStep <= MaxTicks;

    // A host's step: the ticks are counted from the origin as the host laid them out, when
    // that gives two labels at least.
    if (m_bStepGiven && stepOk) {
        const double origin = counted ? m_fFirstTickValue : m_fMin;
        if (TicksOnGrid(origin, m_fStep, bound, false, pDC, fPixelsPerUnit, ticks, fmt) == GridFit::Fits &&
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
    // Last before one label: the finer round steps (1.2, 1.5, 2.5, 3, 4, 6, 8 x 10^n too; whole
    // days of them on a date axis), whose
    // two multiples fit where those of 1, 2 and 5 lie too close or too far apart for labels
    // as wide as the axis is short.
    // On a date axis the finer steps are those of whole days.
    auto next = [this](double step, bool fine) {
        if (fine && (!m_bDateTime || step >= 1.0)) return FineStep(step * 1.05);
        return m_bDateTime ? RoundTimeStep(step * 1.5) : RoundStep(step * 1.5);
    };
    for (size_t need : {2, 1})
        for (int pass = 0; pass < 4; ++pass) {
            const bool fromMin = pass % 2 == 1, fine = pass >= 2;
            if ((fromMin && bound == m_fMin) || (fine && need < 2)) continue;
            const double from = fromMin ? m_fMin : bound;
            for (bool ownDecimals : {false, true}) {
                if (ownDecimals && !m_bNumberFormatSet) break;
                double step = m_bDateTime ? RoundTimeStep(seed) : fine ? FineStep(seed) : RoundStep(seed);
                if (fine && m_bDateTime && step >= 1.0) step = FineStep(seed);
                for (int widening = 0; widening < 100 && step > 0.0; ++widening) {
                    const GridFit fit = TicksOnGrid(origin, step, from, ownDecimals, pDC, fPixelsPerUnit, ticks, fmt);
                    if (fit == GridFit::Fits && ticks.size() >= need) return ticks;
                    // A wider step gives no more ticks (on the coarse steps; a finer one may
                    // still place two).
                    if (fit == GridFit::Empty || (!fine && fit == GridFit::Fits && ticks.size() < need) ||
                        (fine && step > span))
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
