/*
 * Draws a text in a white box with a black frame, placed 20 pixels above one data point of a
 * curve, with a 3-pixel dot on the point and a vertical line from the dot to the box. The point's
 * pixel position comes from the curve's own X and Y axes, so the label moves with them. The box
 * size is measured on the first draw and kept, while its position is set again on every draw. When
 * the curve index or the curve's axis indices are out of range, only the tracker is drawn.
 */
#include "xgraphdatanotation.h"
#include "xgraph.h"
#include "xgraphaxis.h"
#include "xgraphdataserie.h"
#include "fontselector.h"

IMPLEMENT_SERIAL(CXGraphDataNotation, CXGraphObject, 1)

CXGraphDataNotation::CXGraphDataNotation()
    : m_bPositioned(FALSE), m_fXVal(0.0), m_fYVal(0.0), m_nCurve(0), m_nIndex(0)
{
    m_bCanMove = FALSE;
    m_bCanResize = FALSE;
    m_bCanEdit = FALSE;
    m_Font.CreateFont(12, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_CHARACTER_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
}

CXGraphDataNotation::~CXGraphDataNotation()
{
    m_Font.DeleteObject();
}

void CXGraphDataNotation::Draw(CDC* pDC)
{
    // The graph is needed to find the curve and its axes.
    if (!m_bVisible || !m_pGraph) return;
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    if (m_bSizing) m_Tracker.Draw(dc);
    // The notation needs its curve and that curve's axes.
    if (m_nCurve < 0 || m_nCurve >= m_pGraph->GetCurveCount()) return;
    CXGraphDataSerie* s = m_pGraph->GetCurve(m_nCurve);
    if (s->m_nXAxis < 0 || s->m_nXAxis >= m_pGraph->GetXAxisCount() || s->m_nYAxis < 0 ||
        s->m_nYAxis >= m_pGraph->GetYAxisCount())
        return;
    CFontSelector fs(&m_Font, dc);
    tagSERIEPOINT p = {m_fXVal, m_fYVal};
    int px = m_pGraph->GetXAxis(s->m_nXAxis)->ValueToPoint(p).x;
    int py = m_pGraph->GetYAxis(s->m_nYAxis)->ValueToPoint(p).y;
    if (!m_bPositioned) {
        // The base CDC calls measure with this font, and DT_CALCRECT only sizes rc without drawing
        // anything.
        CFont* old = dc->CDC::SelectObject(&m_Font);
        CRect rc(0, 0, 0, 0);
        dc->CDC::DrawText(m_cText, &rc, DT_CALCRECT | DT_CENTER);
        dc->CDC::SelectObject(old);
        // An empty text still gets a box at least 1 pixel wide.
        m_clRect.SetRect(px, py - 20, px + (rc.Width() > 1 ? rc.Width() : 1), py - 20 + rc.Height());
        m_bPositioned = TRUE;
    }
    // Only the box's position follows the point; the measured size stays.
    m_clRect.OffsetRect(px - m_clRect.left, (py - 20) - m_clRect.top);
    CRect box = m_clRect;
    // Filling the enlarged box black and then the box itself white leaves a 1-pixel black frame.
    box.InflateRect(1, 1);
    dc->FillSolidRect(&box, RGB(0, 0, 0));
    box.DeflateRect(1, 1);
    dc->FillSolidRect(&box, RGB(255, 255, 255));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(m_cText, &box, DT_CENTER);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->FillSolidRect(px - 1, py - 1, 3, 3, RGB(0, 0, 0));
    dc->MoveTo(px, py);
    dc->LineTo(px, m_clRect.bottom);
}

void CXGraphDataNotation::Serialize(CArchive& ar)
{
    CXGraphObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_fXVal << m_fYVal << (LONG)m_nCurve << (LONG)m_nIndex << m_cText;
        return;
    }
    LONG l;
    ar >> m_fXVal >> m_fYVal;
    ar >> l; m_nCurve = l;
    ar >> l; m_nIndex = l;
    // The text is read with its length capped at XGraphLimits::TextLength.
    XGraphReadText(ar, m_cText, XGraphLimits::TextLength);
}
