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
#include <climits>
#include <cmath>
#include <cwctype>

namespace {

// A title of blanks (the axis's own " ") shows nothing a label could run into.
bool Inkless(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!iswspace(text[i])) return false;
    return true;
}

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
    std::vector<tagTICK> ticks = LabelTicks(pDC);
    for (const tagTICK& t : ticks) widest = std::max(widest, (int)MeasureLabel(pDC, t.strLabel).cx);
    if (ticks.empty())
        for (double v : {m_fMin, m_fMax}) widest = std::max(widest, (int)MeasureLabel(pDC, FormatTickLabel(v)).cx);
    return widest + m_nTickSize;
}

CSize CXGraphAxis::MeasureLabel(CDC* pDC, const CString& strLabel) const
{
    return MeasureUnscaled(pDC, const_cast<CFont*>(&m_Font), strLabel);
}

CSize CXGraphAxis::GetTitleSize(CDC* pDC) const
{
    return MeasureUnscaled(pDC, const_cast<CFont*>(&m_TitleFont), m_cLabel);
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
    // Inside the range to the rounding of a product: 6 x 0.001 lies a unit in the last place
    // above 0.006.
    auto inside = [&](double v) { return v >= fMin * (1 - 1e-12) && v <= fMax * (1 + 1e-12); };
    for (int e = (int)std::floor(std::log10(fMin)); e < last && e < 300; ++e) {
        const double d = std::pow(10.0, e);
        for (int k = 1; k < 10; ++k)
            if (inside(d * k)) ticks.push_back({d * k, k == 1 && labelled(e)});
    }
    // The top of a range that ends on a power of ten is a decade of its own.
    const double end = std::pow(10.0, last);
    if (inside(end)) ticks.push_back({end, labelled(last)});
    // A range between two multiples of its decade (2.1 .. 2.9) has the multiples of the
    // next finer power of ten that lie inside it (2.2, 2.3 ... 2.9), or of a finer one still.
    for (int e = (int)std::floor(std::log10(fMin)) - 1; ticks.empty() && e > (int)std::floor(std::log10(fMin)) - 16;
         --e) {
        const double d = std::pow(10.0, e);
        for (double k = std::ceil(fMin / d * (1 - 1e-12)); inside(k * d) && ticks.size() < 100; k += 1.0)
            ticks.push_back({k * d, false});
    }
    return ticks;
}

std::vector<tagTICK> CXGraphAxis::GetLogLabels(CDC* pDC, double fPixelsPerDecade) const
{
    const std::vector<tagLOGTICK> ticks = GetLogTicks(m_fMin, m_fMax);
    std::vector<double> values;
    for (const tagLOGTICK& t : ticks)
        if (t.bLabel) values.push_back(t.fValue);
    // Without a decade inside the range (2 .. 6) its ticks are labelled instead.
    const bool decades = !values.empty();
    if (!decades)
        for (const tagLOGTICK& t : ticks) values.push_back(t.fValue);
    std::vector<tagTICK> labels = LogLabelTexts(values);
    if (labels.empty() || !pDC || !(fPixelsPerDecade > 0.0)) return labels;
    const bool isX = m_AxisKind == xAxis;
    // As on a linear axis, no label reaches into the title at the axis's far end.
    const CRect title = TitleObstacle(pDC), P = PlotRect();
    const double labelEnd = title.IsRectEmpty() ? INFINITY : isX ? title.left - P.left : P.bottom - title.bottom;
    auto fits = [&](const tagTICK& t) {
        const double along = std::log10(t.fValue / m_fMin) * fPixelsPerDecade;
        const CSize size = MeasureLabel(pDC, t.strLabel);
        return (isX ? std::floor(along) + size.cx / 2 : std::ceil(along) + size.cy / 2) <= labelEnd;
    };
    auto extentOf = [&](const std::vector<tagTICK>& some) {
        int extent = 0;
        for (const tagTICK& t : some) {
            const CSize size = MeasureLabel(pDC, t.strLabel);
            extent = std::max(extent, (int)(isX ? size.cx : size.cy));
        }
        return extent + (isX ? LabelGap : 0);
    };
    // Ticks that lie unevenly (inside a decade): each is kept when it fits and clears the last
    // one kept.
    auto spaced = [&](const std::vector<tagTICK>& some) {
        const int extent = extentOf(some);
        std::vector<tagTICK> kept;
        for (const tagTICK& t : some)
            if (fits(t) && (kept.empty() || std::log10(t.fValue / kept.back().fValue) * fPixelsPerDecade >= extent))
                kept.push_back(t);
        return kept;
    };
    std::vector<tagTICK> kept;
    if (!decades) {
        kept = spaced(labels);
    } else {
        std::vector<tagTICK> shown;
        for (const tagTICK& t : labels)
            if (fits(t)) shown.push_back(t);
        if (shown.size() < 2) {
            kept = shown;
        } else {
            // Every n-th decade, n from 1, 2, 5, 10, ..., the first at which neighbours clear
            // each other.
            const int extent = extentOf(shown);
            int every = 1;
            while (every * fPixelsPerDecade < extent && every < 1000) every = (int)RoundStep(every * 1.5);
            for (const tagTICK& t : shown)
                if ((int)std::lround(std::log10(t.fValue)) % every == 0) kept.push_back(t);
            // Fewer decades than the step between labels: the middle one.
            if (kept.empty()) kept.push_back(shown[shown.size() / 2]);
        }
    }
    // No label left (the only decade under the title, or a label wider than the room): the
    // multiples inside the range are labelled, those of its decade or of a finer power of
    // ten, so that the axis keeps a label as a linear one does.
    const int first = (int)std::floor(std::log10(m_fMin));
    for (int e = first; kept.empty() && e > first - 4; --e) {
        const double d = std::pow(10.0, e);
        std::vector<double> multiples;
        for (double k = std::ceil(m_fMin / d * (1 - 1e-12)); k * d <= m_fMax * (1 + 1e-12) && multiples.size() < 100; k += 1.0)
            multiples.push_back(k * d);
        kept = spaced(LogLabelTexts(multiples));
    }
    return kept;
}

std::vector<tagTICK> CXGraphAxis::LogLabelTexts(const std::vector<double>& values) const
{
    // The number format while it says each value (to a millionth of it) in a label short
    // enough to read ("%5.1f" reads 0.0 for every decade below 0.05, and prints 1e97 with 99
    // digits); else the short form.
    bool ownFormat = false;
    for (double v : values) {
        CString text = FormatLabel(v);
        const double said = std::wcstod(text, nullptr);
        if (!(std::fabs(said - v) <= 1e-6 * v) || text.Trim().GetLength() > MaxLabelLength) ownFormat = true;
    }
    std::vector<tagTICK> labels;
    for (double v : values) {
        CString text;
        if (ownFormat) text.Format(L"%g", v);
        else text = FormatLabel(v);
        labels.push_back({v, text});
    }
    return labels;
}

void CXGraphAxis::MeasureLength(CDC* pDC)
{
    const CRect P = PlotRect();
    const bool log = m_AxisType == 0;
    const bool drawn = m_nDetail < dtNothing;
    m_fKeyRoom = m_nDetail < dtNoTitle ? DrawSerieKeys(pDC, false) : 0;
    if (m_AxisKind == yAxis) {
        m_fReservedRoom = (drawn ? 2.0 * m_nArrowSize : 0.0) + (ShowsTitle() ? GetTitleSize(pDC).cy : 0);
        m_nLength = P.bottom - (int)(P.top + m_fReservedRoom + m_fKeyRoom);
    } else {
        m_fReservedRoom = (drawn ? 4.0 * m_nArrowSize : 0.0) + (ShowsTitle() ? GetTitleSize(pDC).cx : 0);
        const int right = (int)(P.right - m_fKeyRoom);
        m_nLength = log ? (int)(P.right - m_fReservedRoom - m_fKeyRoom) - P.left : (int)(right - m_nLeft - m_fReservedRoom);
        if (!drawn) m_nLength = std::min(m_nLength, P.Width());
    }
    // An axis never runs backwards: on a plot too small for its rooms it is a pixel long.
    if (m_nLength < 1) m_nLength = 1;
}

double CXGraphAxis::PixelsPerUnit() const
{
    const double span = m_AxisType == 0 ? std::log10(m_fMax) - std::log10(m_fMin) : PositionSpan();
    return span > 0.0 && std::isfinite(span) ? m_nLength / span : 0.0;
}

std::vector<tagTICK> CXGraphAxis::LabelTicks(CDC* pDC) const
{
    return m_AxisType == 0 ? GetLogLabels(pDC, PixelsPerUnit()) : GetTicks(pDC, PixelsPerUnit());
}

std::vector<CXGraphAxis::tagDRAWNLABEL> CXGraphAxis::PlaceLabels(CDC* pDC)
{
    return ShowsLabels() ? PlaceLabels(pDC, LabelTicks(pDC)) : std::vector<tagDRAWNLABEL>();
}

std::vector<CXGraphAxis::tagDRAWNLABEL> CXGraphAxis::PlaceLabels(CDC* pDC, const std::vector<tagTICK>& ticks)
{
    std::vector<tagDRAWNLABEL> placed;
    const bool left = m_Placement != apRight;
    for (const tagTICK& t : ticks) {
        CString s = t.strLabel;
        if (s.IsEmpty()) s = m_AxisType == 0 ? FormatLabel(t.fValue) : FormatTickLabel(t.fValue);
        const CSize sz = MeasureLabel(pDC, s);
        const CPoint at = ValueToPoint(tagSERIEPOINT{t.fValue, t.fValue});
        CRect rc;
        if (m_AxisKind == yAxis) {
            // A right-hand label keeps a gap from its tick mark, which would read as a minus
            // sign.
            const int gap = m_nTickSize + LabelGap;
            rc = left ? CRect(m_nLeft - sz.cx - m_nTickSize, at.y - sz.cy / 2, m_nLeft - m_nTickSize, at.y + sz.cy / 2)
                      : CRect(m_nLeft + gap, at.y - sz.cy / 2, m_nLeft + gap + sz.cx, at.y + sz.cy / 2);
        } else {
            const int row = m_nTop + m_nTickSize + m_nLabelDrop;
            rc = CRect(at.x - sz.cx / 2, row, at.x + sz.cx / 2, row + sz.cy);
        }
        placed.push_back({s, rc});
    }
    return placed;
}

CRect CXGraphAxis::TitleObstacle(CDC* pDC) const
{
    return Inkless(m_cLabel) ? CRect(0, 0, 0, 0) : TitleRect(pDC);
}

CRect CXGraphAxis::TitleRect(CDC* pDC) const
{
    if (!ShowsTitle()) return CRect(0, 0, 0, 0);
    const CSize title = GetTitleSize(pDC);
    if (m_AxisKind == yAxis) {
        const int top = (int)(m_clChart.top + m_fKeyRoom);
        return m_Placement != apRight
                   ? CRect(m_nLeft - title.cx - m_nTickSize, top, m_nLeft - m_nTickSize, top + title.cy)
                   : CRect(m_nLeft + m_nTickSize, top, m_nLeft + m_nTickSize + title.cx, top + title.cy);
    }
    const int right = (int)(PlotRect().right - m_fKeyRoom);
    const int row = m_nTop + m_nTickSize + m_nLabelDrop;
    return CRect(right - title.cx, row, right, row + title.cy);
}

bool CXGraphAxis::LabelShown(const CRect& rc, const CRect& window, const CRect& title) const
{
    const bool inside = rc.left >= window.left && rc.right <= window.right && rc.top >= window.top &&
                        rc.bottom <= window.bottom;
    CRect both;
    return inside && !(!title.IsRectEmpty() && both.IntersectRect(&rc, &title));
}

CRect CXGraphAxis::Window() const
{
    // The chart's window (on paper its print rectangle); without a chart no edge at all.
    if (m_pGraph && !m_pGraph->m_clWindowRect.IsRectEmpty()) return m_pGraph->m_clWindowRect;
    return CRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);
}

bool CXGraphAxis::ShowsALabel(CDC* pDC)
{
    MeasureLength(pDC);
    const CRect title = TitleObstacle(pDC), window = Window();
    for (const tagDRAWNLABEL& l : PlaceLabels(pDC))
        if (LabelShown(l.rect, window, title)) return true;
    return false;
}

int CXGraphAxis::GetRoomAcross(CDC* pDC)
{
    if (m_nDetail >= dtNothing) return 0;
    const int labels = ShowsLabels() ? (m_AxisKind == xAxis ? GetMaxLabelHeight(pDC) : GetMaxLabelWidth(pDC)) : m_nTickSize;
    if (m_AxisKind == xAxis) return labels + (ShowsLabels() ? m_nLabelDrop : 0);
    const int title = ShowsTitle() ? GetTitleSize(pDC).cx : 0;
    // The arrow's head spreads to both sides of the line; right-hand labels keep a gap from
    // their tick marks.
    if (m_Placement != apRight) return std::max(labels, title + m_nArrowSize);
    return std::max(ShowsLabels() ? labels + LabelGap : labels, std::max(title, m_nArrowSize));
}

void CXGraphAxis::LabelOverhang(CDC* pDC, const CRect& window, int& nLeft, int& nRight)
{
    nLeft = nRight = 0;
    if (m_AxisKind != xAxis || !m_bVisible) return;
    MeasureLength(pDC);
    for (const tagDRAWNLABEL& l : PlaceLabels(pDC)) {
        nLeft = std::max(nLeft, (int)(window.left - l.rect.left));
        nRight = std::max(nRight, (int)(l.rect.right - window.right));
    }
}

void CXGraphAxis::DrawBody(CDCEx* pDC, bool bLog, bool bScale, bool bMarkers)
{
    CRect P = PlotRect();
    if (m_bAutoScale && bScale && !m_bScaled) AutoScale(pDC);
    m_bScaled = false;
    m_fSpan = bLog ? m_fMax - m_fMin : PositionSpan();
    m_DrawnLabels.clear();
    m_DrawnMarkerTexts.clear();
    m_DrawnTitle.SetRectEmpty();

    bool mono = pDC->m_bMono;
    COLORREF areaColor = m_pGraph ? m_pGraph->m_crInnerColor : RGB(255, 255, 255);
    bool left = m_Placement != apRight;
    const bool isY = m_AxisKind == yAxis;

    MeasureLength(pDC);
    DrawColorRanges(pDC);
    if (bMarkers) DrawMarkers(pDC);
    if (m_nDetail >= dtNothing) {
        m_clRect.SetRectEmpty();
        return;
    }
    // Linear ticks are counted by index (GetTicks), so no step is too small to end the walk
    // and no tick is lost to accumulated rounding; they are chosen once the axis's length is
    // known, so that their labels clear each other at this size.
    const std::vector<tagTICK> labelTicks = LabelTicks(pDC);
    const bool scaleOk = bLog ? (m_fMin > 0 && m_fMax > m_fMin) : !labelTicks.empty();
    const CRect title = TitleRect(pDC);
    const int top = (int)(m_clChart.top + m_fKeyRoom);
    const int right = (int)(P.right - m_fKeyRoom);
    if (m_nDetail < dtNoTitle) m_fKeyRoom = DrawSerieKeys(pDC, true);

    if (mono) {
        pDC->SetBkColor(RGB(255, 255, 255));
    } else {
        pDC->SetTextColor(m_crTextColor);
        pDC->SetBkColor(areaColor);
    }
    pDC->SetBkMode(OPAQUE);

    // The title and the labels are drawn only whole inside the chart's window (the page's
    // print rectangle), the labels clear of the title.
    const CRect window = Window();
    if (!title.IsRectEmpty() && LabelShown(title, window, CRect(0, 0, 0, 0))) {
        CFontSelector fs(&m_TitleFont, pDC);
        CRect rc = title;
        pDC->DrawText(m_cLabel, &rc, (isY && left ? DT_RIGHT : DT_LEFT) | DT_NOCLIP);
        if (!Inkless(m_cLabel)) m_DrawnTitle = title;
    }
    if (scaleOk && ShowsLabels()) {
        const std::vector<tagDRAWNLABEL> placed = PlaceLabels(pDC, labelTicks);
        CFontSelector fs(&m_Font, pDC);
        for (const tagDRAWNLABEL& l : placed) {
            if (!LabelShown(l.rect, window, m_DrawnTitle)) continue;
            CRect rc = l.rect;
            pDC->DrawText(l.strText, &rc, (isY ? (left ? DT_RIGHT : DT_LEFT) : DT_CENTER) | DT_NOCLIP);
            m_DrawnLabels.push_back(l);
        }
    }

    // Tick marks, and grid lines across the plot: at every tick of a logarithmic scale, at
    // the labelled ticks of a linear one.
    std::vector<double> marks;
    if (scaleOk) {
        if (bLog)
            for (const tagLOGTICK& t : GetLogTicks(m_fMin, m_fMax)) marks.push_back(t.fValue);
        else
            for (const tagTICK& t : labelTicks) marks.push_back(t.fValue);
    }
    {
        CPenSelector pen(m_crGridColor, 1, pDC, m_nGridStyle);
        int oldMode = pDC->SetBkMode(TRANSPARENT);
        for (double v : marks) {
            const CPoint at = ValueToPoint(tagSERIEPOINT{v, v});
            if (isY) {
                pDC->MoveTo(left ? m_nLeft - m_nTickSize : m_nLeft + m_nTickSize, at.y);
                if (!m_bShowGrid || at.y == m_nTop) pDC->LineTo(m_nLeft, at.y);
                else pDC->LineTo(left ? P.right : P.left, at.y);
            } else {
                pDC->MoveTo(at.x, m_nTop + m_nTickSize);
                if (!m_bShowGrid || at.x == m_nLeft) pDC->LineTo(at.x, m_nTop);
                else pDC->LineTo(at.x, m_clChart.top);
            }
        }
        pDC->SetBkMode(oldMode);
    }
    {
        CPenSelector pen(m_crColor, 1, pDC, PS_SOLID);
        pDC->MoveTo(m_nLeft, m_nTop);
        if (isY) {
            pDC->LineTo(m_nLeft, top);
            DrawArrow(pDC, m_nLeft, top, 1, m_nArrowSize);
        } else {
            pDC->LineTo(right, m_nTop);
            DrawArrow(pDC, right, m_nTop, 2, m_nArrowSize);
        }
    }
    if (isY) m_clRect.SetRect(m_nLeft - 5, top, m_nLeft + 5, m_nTop);
    else m_clRect.SetRect(m_nLeft, m_nTop - 5, right, m_nTop + 5);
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
    // A marker's texts are drawn whole inside the plot and clear of the texts of the markers
    // before it, or not at all: on a plot too small for them only the line shows.
    auto fits = [&](const CRect& rc) {
        CRect both;
        for (const tagDRAWNLABEL& d : m_DrawnMarkerTexts)
            if (both.IntersectRect(&rc, &d.rect)) return false;
        return rc.left >= P.left && rc.right <= P.right && rc.top >= P.top && rc.bottom <= P.bottom;
    };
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
            CSize sz = MeasureUnscaled(dc, &mfont, text);
            CSize lz = MeasureUnscaled(dc, &mfont, m.szLabel);
            CFontSelector mfs(&mfont, dc);
            CRect rc(P.left, y, P.left + sz.cx, y + sz.cy);
            if (m.bShowValue && fits(rc)) {
                dc->DrawText(text, &rc, DT_LEFT | DT_TOP | DT_NOCLIP | DT_SINGLELINE);
                m_DrawnMarkerTexts.push_back({text, rc});
            }
            rc.SetRect(P.left, y - w.cy, P.right, y);
            if (!m.szLabel.IsEmpty() && fits(CRect(P.right - lz.cx, y - w.cy, P.right, y))) {
                dc->DrawText(m.szLabel, &rc, DT_RIGHT | DT_SINGLELINE);
                m_DrawnMarkerTexts.push_back({m.szLabel, CRect(P.right - lz.cx, y - w.cy, P.right, y)});
            }
        } else {
            int x = pt.x;
            if (x < P.left || x > P.right) continue;
            {
                CPenSelector pen(m.crColor, m.nSize, dc, m.nStyle);
                dc->MoveTo(x, P.bottom);
                dc->LineTo(x, P.top);
            }
            // Rotated texts read upwards from their reference point, their lines to its right.
            CSize w = MeasureUnscaled(dc, &mfont, L"W");
            CSize sz = MeasureUnscaled(dc, &mfont, text);
            CSize lz = MeasureUnscaled(dc, &mfont, m.szLabel);
            CFontSelector mfs(&mfont, dc);
            auto put = [&](int tx, int ty, const CString& s, CSize size) {
                const CRect rc(tx, ty - size.cx, tx + size.cy, ty);
                if (!fits(rc)) return;
                m_DrawnMarkerTexts.push_back({s, rc});
                if (dc->m_bPrintMode) dc->ScalePoint(tx, ty);
                dc->TextOut(tx, ty, s);
            };
            if (m.bShowValue) put(x, P.bottom, text, sz);
            // The name ends just below the plot's top, so that any name the plot is tall
            // enough for stands whole inside it.
            if (!m.szLabel.IsEmpty()) put(x - w.cy, P.top + 2 + lz.cx, m.szLabel, lz);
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
