// How an axis draws itself: line, arrow, ticks, labels, title, colour bands, markers and the
// keys of its curves, and the label sizes the chart lays its axes out with.
#include "xgraphaxis.h"
#include "xgraph.h"
#include "xgraphdataserie.h"
#include "penselector.h"
#include "brushselector.h"
#include "fontselector.h"
#include "quickfont.h"
#include "markers.h"
#include <algorithm>
#include <functional>
#include <climits>
#include <cmath>

namespace {

CSize MeasureUnscaled(CDC* pDC, CFont* pFont, const CString& text)
{
    CFont* pOld = pDC->SelectObject(pFont);
    CSize size;
    if (text.Find(L'\n') >= 0) {
        CRect rc(0, 0, 0, 0);
        int h = pDC->CDC::DrawText(text, &rc, DT_CALCRECT | DT_CENTER | DT_VCENTER);
        size = CSize(rc.Width(), h);
    } else {
        size = pDC->GetTextExtent(text);
    }
    pDC->SelectObject(pOld);
    return size;
}

} // namespace

int CXGraphAxis::GetMaxLabelHeight(CDC* pDC)
{
    return MeasureUnscaled(pDC, &m_Font, FormatTickLabel(m_fInitialMin)).cy + m_nTickSize;
}

int CXGraphAxis::GetMaxLabelWidth(CDC* pDC)
{
    // The widest of the labels a linear axis draws; the labels of its ends when it draws none
    // (and on a logarithmic scale).
    // Measured at the length the axis will have when it is laid out (a Y axis's length is
    // known before its width).
    int widest = 0;
    MeasureLength(pDC);
    std::vector<tagTICK> ticks = m_AxisType == 0 ? GetLogLabels(pDC, PixelsPerUnit()) : GetTicks(pDC, PixelsPerUnit());
    for (const tagTICK& t : ticks) widest = std::max(widest, (int)MeasureLabel(pDC, t.strLabel).cx);
    if (ticks.empty())
        for (double v : {m_fMin, m_fMax}) widest = std::max(widest, (int)MeasureLabel(pDC, FormatTickLabel(v)).cx);
    return widest + m_nTickSize;
}

CSize CXGraphAxis::MeasureLabel(CDC* pDC, const CString& strLabel) const
{
    return MeasureUnscaled(pDC, const_cast<CFont*>(&m_Font), strLabel);
}

CSize CXGraphAxis::GetTitleSize(CDC* pDC)
{
    return MeasureUnscaled(pDC, &m_TitleFont, m_cLabel);
}

// ---- drawing -------------------------------------------------------------------------------

void CXGraphAxis::Draw(CDC* pDC)
{
    CDCEx* pEx = static_cast<CDCEx*>(pDC);
    if (!m_bVisible) {
        // Brought up to date in a context nobody sees, so the conversions stay right.
        CDCEx mem;
        mem.CreateCompatibleDC(pDC);
        mem.m_bScaleComputed = true;
        DrawBody(&mem, m_AxisType == 0);
        return;
    }
    DrawBody(pEx, m_AxisType == 0);
}

void CXGraphAxis::DrawLog(CDC* pDC)
{
    DrawBody(static_cast<CDCEx*>(pDC), true);
}

void CXGraphAxis::DrawLinear(CDCEx* pDC)
{
    DrawBody(pDC, false);
}

std::vector<tagLOGTICK> CXGraphAxis::GetLogTicks(double fMin, double fMax, int nEvery)
{
    std::vector<tagLOGTICK> ticks;
    if (!(fMin > 0.0) || !(fMax >= fMin) || !std::isfinite(fMax)) return ticks;
    if (nEvery < 1) nEvery = 1;
    // Decades counted by exponent: 10^e exactly as the runtime gives it, not a product that
    // drifts from it.
    const int last = (int)std::ceil(std::log10(fMax));
    auto labelled = [nEvery](int e) { return e % nEvery == 0; };
    for (int e = (int)std::floor(std::log10(fMin)); e < last && e < 300; ++e) {
        const double d = std::pow(10.0, e);
        for (int k = 1; k < 10; ++k) {
            double v = d * k;
            if (v < fMin || v > fMax) continue;
            ticks.push_back({v, k == 1 && labelled(e)});
        }
    }
    // The top of a range that ends on a power of ten is a decade of its own.
    const double end = std::pow(10.0, last);
    if (end <= fMax && end >= fMin) ticks.push_back({end, labelled(last)});
    return ticks;
}

std::vector<tagTICK> CXGraphAxis::GetLogLabels(CDC* pDC, double fPixelsPerDecade) const
{
    std::vector<tagTICK> labels;
    std::vector<tagLOGTICK> decades;
    for (const tagLOGTICK& t : GetLogTicks(m_fMin, m_fMax))
        if (t.bLabel) decades.push_back(t);
    if (decades.empty()) return labels;
    // The number format while it says each decade (to a millionth of it); "%5.1f" reads 0.0
    // for every decade below 0.05.
    bool ownFormat = false;
    for (const tagLOGTICK& t : decades) {
        const double said = std::wcstod(FormatLabel(t.fValue), nullptr);
        if (!(std::fabs(said - t.fValue) <= 1e-6 * t.fValue)) ownFormat = true;
    }
    for (const tagLOGTICK& t : decades) {
        CString text;
        if (ownFormat) text.Format(L"%g", t.fValue);
        else text = FormatLabel(t.fValue);
        labels.push_back({t.fValue, text});
    }
    if (!pDC || !(fPixelsPerDecade > 0.0) || labels.size() < 2) return labels;
    // Every n-th decade, n from 1, 2, 5, 10, ..., the first at which neighbours clear each
    // other.
    const bool isX = m_AxisKind == xAxis;
    int extent = 0;
    for (const tagTICK& t : labels) {
        const CSize size = MeasureLabel(pDC, t.strLabel);
        extent = std::max(extent, (int)(isX ? size.cx : size.cy));
    }
    extent += isX ? LabelGap : 0;
    int every = 1;
    while (every * fPixelsPerDecade < extent && every < 1000) every = (int)RoundStep(every * 1.5);
    std::vector<tagTICK> kept;
    for (const tagTICK& t : labels)
        if ((int)std::lround(std::log10(t.fValue)) % every == 0) kept.push_back(t);
    return kept;
}

void CXGraphAxis::MeasureLength(CDC* pDC)
{
    const CRect P = PlotRect();
    const bool log = m_AxisType == 0;
    const bool hasTitle = !m_cLabel.IsEmpty();
    m_fKeyRoom = DrawSerieKeys(pDC, false);
    if (m_AxisKind == yAxis) {
        m_fReservedRoom = 2.0 * m_nArrowSize + (hasTitle ? GetTitleSize(pDC).cy : 0);
        m_nLength = P.bottom - (int)(P.top + m_fReservedRoom + m_fKeyRoom);
    } else {
        m_fReservedRoom = 4.0 * m_nArrowSize + (hasTitle ? GetTitleSize(pDC).cx : 0);
        const int right = (int)(P.right - m_fKeyRoom);
        m_nLength = log ? (int)(P.right - m_fReservedRoom - m_fKeyRoom) - P.left : (int)(right - m_nLeft - m_fReservedRoom);
    }
}

double CXGraphAxis::PixelsPerUnit() const
{
    const double span = m_AxisType == 0 ? std::log10(m_fMax) - std::log10(m_fMin) : m_fMax - m_fMin;
    return span > 0.0 && std::isfinite(span) ? m_nLength / span : 0.0;
}

void CXGraphAxis::LabelOverhang(CDC* pDC, const CRect& window, int& nLeft, int& nRight)
{
    nLeft = nRight = 0;
    if (m_AxisKind != xAxis || !m_bVisible) return;
    MeasureLength(pDC);
    std::vector<tagTICK> labels = m_AxisType == 0 ? GetLogLabels(pDC, PixelsPerUnit()) : GetTicks(pDC, PixelsPerUnit());
    for (const tagTICK& t : labels) {
        const int x = ValueToPoint(tagSERIEPOINT{t.fValue, t.fValue}).x;
        const int half = MeasureLabel(pDC, t.strLabel).cx / 2;
        nLeft = std::max(nLeft, (int)(window.left - (x - half)));
        nRight = std::max(nRight, (int)(x + half - window.right));
    }
}

void CXGraphAxis::DrawBody(CDCEx* pDC, bool bLog, bool bScale, bool bMarkers)
{
    CRect P = PlotRect();
    if (m_bAutoScale && bScale) AutoScale(pDC);
    m_fSpan = m_fMax - m_fMin;

    bool mono = pDC->m_bMono;
    COLORREF areaColor = m_pGraph ? m_pGraph->m_crInnerColor : RGB(255, 255, 255);
    bool left = m_Placement != apRight;

    // Linear ticks are counted by index (GetTicks), so no step is too small to end the walk
    // and no tick is lost to accumulated rounding; they are chosen once the axis's length is
    // known, so that their labels clear each other at this size.
    std::vector<tagTICK> linearTicks, logLabels;
    auto chooseTicks = [&]() {
        if (!bLog) linearTicks = GetTicks(pDC, PixelsPerUnit());
        else logLabels = GetLogLabels(pDC, PixelsPerUnit());
        return bLog ? (m_fMin > 0 && m_fMax > m_fMin) : !linearTicks.empty();
    };
    // Each chosen tick at its pixel along this axis: (value, position, labelled, label text).
    auto eachTick = [&](const std::function<void(double, double, bool, CString)>& tick) {
        auto at = [&](double v) {
            tagSERIEPOINT sp = {v, v};
            CPoint pt = ValueToPoint(sp);
            return (double)(m_AxisKind == yAxis ? pt.y : pt.x);
        };
        if (!bLog) {
            for (const tagTICK& t : linearTicks) tick(t.fValue, at(t.fValue), true, t.strLabel);
        } else {
            size_t next = 0;
            for (const tagLOGTICK& t : GetLogTicks(m_fMin, m_fMax)) {
                const bool label = next < logLabels.size() && logLabels[next].fValue == t.fValue;
                tick(t.fValue, at(t.fValue), label, label ? logLabels[next++].strLabel : CString());
            }
        }
    };
    m_DrawnLabels.clear();
    // A label is drawn only whole inside the chart's window (the page's print rectangle).
    CRect window(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
    if (m_pGraph && !m_pGraph->m_clWindowRect.IsRectEmpty()) window = m_pGraph->m_clWindowRect;
    auto inside = [&](const CRect& rc) {
        return rc.left >= window.left && rc.right <= window.right && rc.top >= window.top && rc.bottom <= window.bottom;
    };

    auto setColors = [&]() {
        if (mono) {
            pDC->SetBkColor(RGB(255, 255, 255));
        } else {
            pDC->SetTextColor(m_crTextColor);
            pDC->SetBkColor(areaColor);
        }
        pDC->SetBkMode(OPAQUE);
    };
    CSize title(0, 0);
    bool hasTitle = !m_cLabel.IsEmpty();

    MeasureLength(pDC);
    if (hasTitle) title = GetTitleSize(pDC);
    if (m_AxisKind == yAxis) {
        int top = (int)(m_clChart.top + m_fKeyRoom);
        const bool ticks = chooseTicks();

        DrawColorRanges(pDC);
        if (bMarkers) DrawMarkers(pDC);
        m_fKeyRoom = DrawSerieKeys(pDC, true);
        setColors();

        if (hasTitle) {
            CFontSelector fs(&m_TitleFont, pDC);
            CRect rc = left ? CRect(m_nLeft - title.cx - m_nTickSize, top, m_nLeft - m_nTickSize, top + title.cy)
                            : CRect(m_nLeft + m_nTickSize, top, m_nLeft + m_nTickSize + title.cx, top + title.cy);
            pDC->DrawText(m_cLabel, &rc, (left ? DT_RIGHT : DT_LEFT) | DT_NOCLIP);
        }

        auto tick = [&](double v, double y, bool label, CString s) {
            if (label) {
                if (s.IsEmpty()) s = bLog ? FormatLabel(v) : FormatTickLabel(v);
                CSize sz = MeasureUnscaled(pDC, &m_Font, s);
                CFontSelector fs(&m_Font, pDC);
                int iy = ToPixel(y);
                // A right-hand label keeps a gap from its tick mark, which would read as a
                // minus sign.
                const int gap = m_nTickSize + LabelGap;
                CRect rc = left ? CRect(m_nLeft - sz.cx - m_nTickSize, iy - sz.cy / 2, m_nLeft - m_nTickSize, iy + sz.cy / 2)
                                : CRect(m_nLeft + gap, iy - sz.cy / 2, m_nLeft + gap + sz.cx, iy + sz.cy / 2);
                if (inside(rc)) {
                    pDC->DrawText(s, &rc, (left ? DT_RIGHT : DT_LEFT) | DT_NOCLIP);
                    m_DrawnLabels.push_back({s, rc});
                }
            }
            CPenSelector pen(m_crGridColor, 1, pDC, m_nGridStyle);
            int oldMode = pDC->SetBkMode(TRANSPARENT);
            int iy = ToPixel(y);
            pDC->MoveTo(left ? m_nLeft - m_nTickSize : m_nLeft + m_nTickSize, iy);
            if (!m_bShowGrid || iy == m_nTop) pDC->LineTo(m_nLeft, iy);
            else pDC->LineTo(left ? P.right : P.left, iy);
            pDC->SetBkMode(oldMode);
        };
        if (ticks)
            eachTick(tick);
        {
            CPenSelector pen(m_crColor, 1, pDC, PS_SOLID);
            pDC->MoveTo(m_nLeft, m_nTop);
            pDC->LineTo(m_nLeft, top);
            DrawArrow(pDC, m_nLeft, top, 1, m_nArrowSize);
        }
        m_clRect.SetRect(m_nLeft - 5, top, m_nLeft + 5, m_nTop);
    } else {
        int right = (int)(P.right - m_fKeyRoom);
        const bool ticks = chooseTicks();

        DrawColorRanges(pDC);
        if (bMarkers) DrawMarkers(pDC);
        m_fKeyRoom = DrawSerieKeys(pDC, true);
        setColors();

        if (hasTitle) {
            CFontSelector fs(&m_TitleFont, pDC);
            CRect rc(right - title.cx, m_nTop + m_nTickSize, right, m_nTop + m_nTickSize + title.cy);
            pDC->DrawText(m_cLabel, &rc, DT_LEFT | DT_NOCLIP);
        }
        auto tick = [&](double v, double xx, bool label, CString s) {
            int ix = ToPixel(xx);
            if (label) {
                if (s.IsEmpty()) s = bLog ? FormatLabel(v) : FormatTickLabel(v);
                CSize sz = MeasureUnscaled(pDC, &m_Font, s);
                CFontSelector fs(&m_Font, pDC);
                CRect rc(ix - sz.cx / 2, m_nTop + m_nTickSize, ix + sz.cx / 2, m_nTop + m_nTickSize + sz.cy);
                if (inside(rc)) {
                    pDC->DrawText(s, &rc, DT_CENTER | DT_NOCLIP);
                    m_DrawnLabels.push_back({s, rc});
                }
            }
            CPenSelector pen(m_crGridColor, 1, pDC, m_nGridStyle);
            int oldMode = pDC->SetBkMode(TRANSPARENT);
            pDC->MoveTo(ix, m_nTop + m_nTickSize);
            if (!m_bShowGrid || ix == m_nLeft) pDC->LineTo(ix, m_nTop);
            else pDC->LineTo(ix, m_clChart.top);
            pDC->SetBkMode(oldMode);
        };
        if (ticks)
            eachTick(tick);
        {
            CPenSelector pen(m_crColor, 1, pDC, PS_SOLID);
            pDC->MoveTo(m_nLeft, m_nTop);
            pDC->LineTo(right, m_nTop);
            DrawArrow(pDC, right, m_nTop, 2, m_nArrowSize);
        }
        m_clRect.SetRect(m_nLeft, m_nTop - 5, right, m_nTop + 5);
    }
    if (m_bSelected) pDC->DrawFocusRect(&m_clRect);
}

void CXGraphAxis::DrawArrow(CDC* pDC, int x, int y, int nDirection, int nSize)
{
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    for (int i = 0; i < nSize; ++i) {
        switch (nDirection) {
        case 0:
            dc->MoveTo(x + i, y - i);
            dc->LineTo(x + i, y + i);
            break;
        case 1:
            dc->MoveTo(x - i, y + i);
            dc->LineTo(x + i, y + i);
            break;
        case 2:
            dc->MoveTo(x - nSize + i, y - (nSize - i));
            dc->LineTo(x - nSize + i, y + (nSize - i));
            break;
        case 3:
            dc->MoveTo(x - (nSize - i), y + i);
            dc->LineTo(x + (nSize - i), y + i);
            break;
        }
    }
}

void CXGraphAxis::DrawColorRanges(CDC* pDC)
{
    if (m_ColorRanges.empty()) return;
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    CRect P = PlotRect();
    CQuickFont font(L"Arial", 12, 700);
    CFontSelector fs(&font, dc);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    CXGraphAxis* pOther = nullptr;
    if (m_pGraph) {
        if (m_AxisKind == yAxis && m_pGraph->GetXAxisCount() > 0) pOther = m_pGraph->GetXAxis(0);
        if (m_AxisKind == xAxis && m_pGraph->GetYAxisCount() > 0) pOther = m_pGraph->GetYAxis(0);
    }
    auto clampX = [&](int x) { return x < P.left ? P.left : (x > P.right ? P.right : x); };
    auto clampY = [&](int y) { return y < P.top ? P.top : (y > P.bottom ? P.bottom : y); };
    for (const tagCOLORRANGE& r : m_ColorRanges) {
        CRect rc;
        tagSERIEPOINT lo = {r.fMin, r.fMin}, hi = {r.fMax, r.fMax};
        tagSERIEPOINT lo2 = {r.fMin2, r.fMin2}, hi2 = {r.fMax2, r.fMax2};
        if (m_AxisKind == yAxis) {
            int yl = clampY(ValueToPoint(lo).y), yh = clampY(ValueToPoint(hi).y);
            int xl = P.left, xh = P.right;
            if (r.bTwoAxis && pOther) {
                xl = clampX(pOther->ValueToPoint(lo2).x);
                xh = clampX(pOther->ValueToPoint(hi2).x);
            }
            rc.SetRect(xl, yh, xh, yl);
        } else {
            int xl = clampX(ValueToPoint(lo).x), xh = clampX(ValueToPoint(hi).x);
            int yl = P.bottom, yh = P.top;
            if (r.bTwoAxis && pOther) {
                yl = clampY(pOther->ValueToPoint(lo2).y);
                yh = clampY(pOther->ValueToPoint(hi2).y);
            }
            rc.SetRect(xl, yh, xh, yl);
        }
        if (r.nStyle == 6) {
            // The outline with the chart's one-pixel pen, which printing widens like every
            // other line (a frame one device unit wide vanishes in a print preview and is a
            // hairline on paper).
            CPenSelector pen(r.crColor, 1, dc, PS_SOLID);
            HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
            dc->Rectangle(rc);
            ::SelectObject(dc->m_hDC, oldBrush);
        } else {
            CPenSelector pen(r.crColor, 1, dc, PS_SOLID);
            int style = r.nStyle < 0 || r.nStyle > 5 ? HS_BDIAGONAL : r.nStyle;
            CBrushSelector brush(r.crColor, style, dc);
            dc->Rectangle(rc);
        }
        if (r.szLabel[0]) {
            CRect lr = rc;
            lr.DeflateRect(2, 2);
            dc->DrawText(CString(r.szLabel), &lr, DT_LEFT | DT_TOP);
        }
    }
    dc->SetBkMode(oldMode);
}

void CXGraphAxis::DrawMarkers(CDC* pDC)
{
    if (m_AxisMarkers.empty()) return;
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    CRect P = PlotRect();
    CQuickFont font(L"Arial", 12, 700);
    CFontSelector fs(&font, dc);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    for (const tagAXISMARKER& m : m_AxisMarkers) {
        tagSERIEPOINT v = {m.fValue, m.fValue};
        CPoint pt = ValueToPoint(v);
        CString text = m.bShowValue ? FormatWith(m.szValueFmt, m.fValue) : CString();
        CQuickFont mfont(m.lf);
        if (m_AxisKind == yAxis) {
            int y = pt.y;
            if (y < P.top || y > P.bottom) continue;
            {
                CPenSelector pen(m.crColor, m.nSize, dc, m.nStyle);
                dc->MoveTo(P.left, y);
                dc->LineTo(P.right, y);
            }
            CSize w = MeasureUnscaled(dc, &mfont, L"W");
            CFontSelector mfs(&mfont, dc);
            if (m.bShowValue) {
                CSize sz = MeasureUnscaled(dc, &mfont, text);
                CRect rc(P.left, y, P.left + sz.cx, y + sz.cy);
                dc->DrawText(text, &rc, DT_LEFT | DT_TOP | DT_NOCLIP | DT_SINGLELINE);
            }
            if (!m.szLabel.IsEmpty()) {
                CRect rc(P.left, y - w.cy, P.right, y);
                dc->DrawText(m.szLabel, &rc, DT_RIGHT | DT_SINGLELINE);
            }
        } else {
            int x = pt.x;
            if (x < P.left || x > P.right) continue;
            {
                CPenSelector pen(m.crColor, m.nSize, dc, m.nStyle);
                dc->MoveTo(x, P.bottom);
                dc->LineTo(x, P.top);
            }
            CSize w = MeasureUnscaled(dc, &mfont, L"W");
            CFontSelector mfs(&mfont, dc);
            if (m.bShowValue) {
                int tx = x, ty = P.bottom;
                if (dc->m_bPrintMode) dc->ScalePoint(tx, ty);
                dc->TextOut(tx, ty, text);
            }
            if (!m.szLabel.IsEmpty()) {
                int tx = x - w.cy, ty = P.top + w.cy + w.cx;
                if (dc->m_bPrintMode) dc->ScalePoint(tx, ty);
                dc->TextOut(tx, ty, m.szLabel);
            }
        }
    }
    dc->SetBkMode(oldMode);
}

int CXGraphAxis::DrawSerieKeys(CDC* pDC, bool bDraw)
{
    if (!m_bShowSerieKeys) return 0;
    int K = m_nKeySize;
    CRect P = PlotRect();
    int myIndex = m_pGraph ? m_pGraph->GetAxisIndex(this) : 0;
    int keys = 0;
    int c = 0, r = 0;
    if (m_AxisKind == yAxis) {
        bool left = m_Placement != apRight;
        if (m_pGraph)
            for (int i = 0; i < m_pGraph->GetCurveCount(); ++i) {
                CXGraphDataSerie* s = m_pGraph->GetCurve(i);
                if (!s->m_bVisible || s->m_nYAxis != myIndex) continue;
                int x = left ? m_nLeft - K / 2 - c : m_nLeft - K / 2 + c;
                int y = m_clChart.top + r;
                if (bDraw)
                    DrawSerieKey(pDC, x, y, s->m_nMarkerStyle == 0 ? i : s->m_nMarkerType, K, s->m_crColor,
                                 s->m_nMarkerStyle == 1);
                c += K;
                ++keys;
                if (keys % 3 == 0) {
                    r += K;
                    c = 0;
                }
            }
        return r + (keys % 3 != 0 ? K : 0);
    }
    c = K;
    if (m_pGraph)
        for (int i = 0; i < m_pGraph->GetCurveCount(); ++i) {
            CXGraphDataSerie* s = m_pGraph->GetCurve(i);
            if (!s->m_bVisible || s->m_nXAxis != myIndex) continue;
            int x = P.right - c;
            int y = m_nTop - K / 2 + r;
            if (bDraw)
                DrawSerieKey(pDC, x, y, s->m_nMarkerStyle == 0 ? i : s->m_nMarkerType, K, s->m_crColor,
                             s->m_nMarkerStyle == 1);
            r += K;
            ++keys;
            if (keys % 2 == 0) {
                c += K;
                r = 0;
            }
        }
    return c + (keys % 2 != 0 ? K : 0);
}

void CXGraphAxis::DrawSerieKey(CDC* pDC, int x, int y, int nNumber, int nSize, COLORREF color, bool bMarker)
{
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    if (bMarker) {
        if (nNumber < 0 || nNumber > 7) nNumber = 0;
        MarkerShapes[nNumber](x, y, nSize, color, 0, dc);
        return;
    }
    dc->FillSolidRect(x, y, nSize, nSize, dc->m_bMono ? RGB(0, 0, 0) : color);
    CQuickFont font(L"Arial", nSize, 100);
    CFontSelector fs(&font, dc);
    COLORREF text;
    if (dc->m_bMono) {
        text = RGB(255, 255, 255);
    } else {
        int m = GetRValue(color);
        if (GetGValue(color) > m) m = GetGValue(color);
        if (GetBValue(color) / 2 > m) m = GetBValue(color) / 2;
        text = m > 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }
    COLORREF old = dc->SetTextColor(text);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    CString s;
    s.Format(L"%d", nNumber + 1);
    CRect rc(x, y, x + nSize, y + nSize);
    dc->DrawText(s, &rc, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(old);
}
