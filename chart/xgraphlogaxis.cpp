#include "xgraphlogaxis.h"
#include "xgraph.h"
#include <cmath>

IMPLEMENT_SERIAL(CXGraphLogAxis, CXGraphAxis, 1)

CXGraphLogAxis::CXGraphLogAxis() : m_bLinear(0)
{
}

CXGraphLogAxis::CXGraphLogAxis(const CXGraphLogAxis& src) : CXGraphLogAxis()
{
    *this = src;
}

CXGraphLogAxis& CXGraphLogAxis::operator=(const CXGraphLogAxis& src)
{
    if (this == &src) return *this;
    CXGraphAxis::operator=(src);
    m_bLinear = src.m_bLinear;
    return *this;
}

CXGraphLogAxis::~CXGraphLogAxis()
{
}

bool CXGraphLogAxis::SetInitialRange(double fMin, double fMax)
{
    if (m_bLinear) return CXGraphAxis::SetInitialRange(fMin, fMax);
    if (fMin == fMax) {
        fMin *= 0.1;
        fMax *= 10.0;
    }
    m_fStep = 0.0;
    m_fMin = m_fInitialMin = fMin < 1e-16 ? 1e-16 : fMin;
    m_fMax = m_fInitialMax = fMax < 1e-15 ? 1e-15 : fMax;
    return true;
}

void CXGraphLogAxis::AutoScale(CDC* pDC)
{
    if (m_bLinear) {
        CXGraphAxis::AutoScale(pDC);
        return;
    }
    // Each end moves out to the next multiple of its decade, built up from 1e-16 by repeated
    // multiplication; the decades end well before the largest double.
    auto walk = [](double v, bool bMax) {
        for (double d = 1e-16; d < v && d < 1e300; d *= 10) {
            for (double q = d; q < 10 * d; q += d)
                if (q > v) return bMax ? q : q - d;
        }
        return v;
    };
    m_fMin = walk(m_fMin, false);
    m_fMax = walk(m_fMax, true);
}

CPoint CXGraphLogAxis::ValueToPoint(tagSERIEPOINT value)
{
    if (m_bLinear) return CXGraphAxis::ValueToPoint(value);
    CPoint pt(0, 0);
    CRect P = PlotRect();
    m_fSpan = m_fMax - m_fMin;
    double v = m_AxisKind == xAxis ? value.x : value.y;
    double f = (std::log10(v) - std::log10(m_fMin)) / (std::log10(m_fMax) - std::log10(m_fMin));
    if (m_AxisKind == xAxis) pt.x = ToPixel(P.left + m_nLength * f);
    else pt.y = ToPixel(P.bottom - m_nLength * f);
    return pt;
}

double CXGraphLogAxis::PointToValue(int nPixel)
{
    if (m_bLinear) return CXGraphAxis::PointToValue(nPixel);
    CRect P = PlotRect();
    double along = m_AxisKind == xAxis ? (double)(nPixel - P.left) : (double)(P.bottom - nPixel);
    double lmin = std::log10(m_fMin), lmax = std::log10(m_fMax);
    return std::pow(10.0, along / m_nLength * (lmax - lmin) + lmin);
}

void CXGraphLogAxis::Draw(CDC* pDC)
{
    if (m_bLinear) {
        CXGraphAxis::Draw(pDC);
        return;
    }
    CDCEx* pEx = static_cast<CDCEx*>(pDC);
    CDCEx mem;
    if (!m_bVisible) {
        // Brought up to date in a context nobody sees, so the conversions stay right.
        mem.CreateCompatibleDC(pDC);
        mem.m_bScaleComputed = true;
        pEx = &mem;
    }
    if (m_bAutoScale) AutoScale(pEx);
    // The shared drawing converts through the plain axis's logarithmic mode, whose formulas
    // are this axis's; it runs without its own scaling and without marker lines.
    int saved = m_AxisType;
    m_AxisType = 0;
    DrawBody(pEx, true, false, false);
    m_AxisType = saved;
}
