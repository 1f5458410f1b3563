/*
 * Owns a pen for the object's lifetime and restores the previous pen before deleting it. While
 * printing, only solid pens are widened: width 1 at factor 4.17 becomes 4.
 */
#include "penselector.h"

CPenSelector::CPenSelector(COLORREF crColor, int nWidth, CDCEx* pDC, int nStyle)
    : m_pPen(nullptr), m_pOldPen(nullptr), m_pDC(pDC)
{
    if (!pDC->m_bScaleComputed) pDC->ComputeScale(pDC->m_hDC);
    if (pDC->m_bPrintMode && nStyle == PS_SOLID)
        nWidth = (int)((float)nWidth * pDC->m_fScaleX);
    m_pPen = new CPen(nStyle, nWidth, crColor);
    m_pOldPen = pDC->SelectObject(m_pPen);
}

CPenSelector::~CPenSelector()
{
    m_pDC->SelectObject(m_pOldPen);
    m_pPen->DeleteObject();
    delete m_pPen;
}
