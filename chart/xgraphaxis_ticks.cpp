// The scale of a linear axis: which values get a tick and what their labels say.
#include "xgraphaxis.h"
#include <cfloat>
#include <cmath>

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

// The next wider step of the sequence 1, 2, 5, 10, 20, 50 ... times the step given first.
double WiderStep(double fBase, int nWidening)
{
    static const double factors[3] = {1.0, 2.0, 5.0};
    return fBase * factors[nWidening % 3] * std::pow(10.0, nWidening / 3);
}

} // namespace

double CXGraphAxis::TickStep() const
{
    double span = m_fMax - m_fMin;
    if (!std::isfinite(m_fMin) || !std::isfinite(m_fMax) || !(span > 0.0) || !std::isfinite(span)) return 0.0;
    double step = m_fStep;
    if (!(step > 0.0) || !std::isfinite(step) || !(span / step <= MaxTicks)) {
        step = 0.0;
        GetNiceStep(&step, 10, m_fMin, m_fMax);
    }
    return step > 0.0 && std::isfinite(step) ? step : 0.0;
}

CString CXGraphAxis::TickFormat(double fStep, double fOrigin) const
{
    if (m_bDateTime || m_bNumberFormatSet || !(fStep > 0.0)) return m_cDisplayFmt;
    // Without a host's format the labels show as many decimals as the step needs: enough to
    // tell neighbours apart, and the one or two more a step like 0.25 or an origin like 17.5
    // needs to be shown exactly.
    double biggest = std::fabs(m_fMin) > std::fabs(m_fMax) ? std::fabs(m_fMin) : std::fabs(m_fMax);
    CString fmt;
    if (biggest >= 1e9 || fStep < 1e-6) {
        int digits = (int)std::floor(std::log10(biggest > 0.0 ? biggest : fStep)) -
                     (int)std::floor(std::log10(fStep)) + 2;
        digits = digits < 2 ? 2 : (digits > 17 ? 17 : digits);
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

CString CXGraphAxis::FormatTickLabel(double fValue) const
{
    if (m_AxisType == 0) return FormatLabel(fValue);   // logarithmic labels are the decades
    double step = TickStep();
    double origin = m_AxisKind == xAxis && std::isfinite(m_fFirstTickValue) ? m_fFirstTickValue : m_fMin;
    return FormatWith(TickFormat(step > 0.0 ? step : m_fStep, origin), fValue);
}

std::vector<tagTICK> CXGraphAxis::GetTicks() const
{
    std::vector<tagTICK> ticks;
    const double base = TickStep();
    if (!(base > 0.0)) return ticks;
    const bool isX = m_AxisKind == xAxis;
    // X labels are counted from the first tick value, Y labels from the minimum.
    const double origin = isX && std::isfinite(m_fFirstTickValue) ? m_fFirstTickValue : m_fMin;
    // The rounding of the values themselves, in units of the step: an end that lies on the
    // grid but is a few units in the last place off it still counts as on it.
    const double magnitude = std::fmax(std::fabs(origin), std::fmax(std::fabs(m_fMin), std::fabs(m_fMax)));
    CString fmt;
    // Widening the step ends: after at most 3 x 18 widenings the step exceeds any span whose
    // ticks the number format can tell apart at all, and then one tick is left.
    for (int widening = 0; widening < 60; ++widening) {
        const double step = WiderStep(base, widening);
        if (!std::isfinite(step)) break;
        const double eps = std::fmin(0.25, 1e-9 + 8.0 * DBL_EPSILON * magnitude / step);
        // Index range of the ticks on the axis, counted in whole steps from the origin.
        double lo = std::ceil((m_fMin - origin) / step - eps);
        double hi = isX ? std::ceil((m_fMax - origin) / step - eps) - 1.0 : std::floor((m_fMax - origin) / step + eps);
        if (isX && lo < 0.0) lo = 0.0;   // no X labels before the first tick value
        if (!std::isfinite(lo) || !std::isfinite(hi)) break;
        if (hi < lo) {
            if (widening == 0) return ticks;   // the range holds no tick at all
            break;                             // widened past the range: keep one tick
        }
        if (hi - lo + 1.0 > MaxTicks) continue;
        fmt = TickFormat(step, origin);
        ticks.clear();
        bool distinct = true;
        // Counted in integers: far from the origin lo + 1 may equal lo in doubles.
        const int count = (int)(hi - lo) + 1;
        for (int i = 0; i < count; ++i) {
            tagTICK t;
            t.fValue = origin + (lo + i) * step;
            t.strLabel = FormatWith(fmt, t.fValue);
            if (!ticks.empty() && (t.fValue <= ticks.back().fValue || t.strLabel == ticks.back().strLabel))
                distinct = false;
            ticks.push_back(t);
        }
        if (distinct) return ticks;
    }
    // A format that tells no two ticks apart at any step: one tick, at the start.
    if (ticks.size() > 1) ticks.resize(1);
    return ticks;
}
