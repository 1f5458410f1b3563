/*
 * Selects a new solid or hatched brush into a device context on construction; the destructor puts
 * the previous brush back before deleting the new one.
 */
#include "brushselector.h"

CBrushSelector::CBrushSelector(COLORREF crColor, CDC* pDC)
    : m_pBrush(new CBrush(crColor)), m_pOldBrush(nullptr), m_pDC(pDC)
{
    m_pOldBrush = pDC->SelectObject(m_pBrush);
}

CBrushSelector::CBrushSelector(COLORREF crColor, int nHatch, CDC* pDC)
    : m_pBrush(new CBrush(nHatch, crColor)), m_pOldBrush(nullptr), m_pDC(pDC)
{
    m_pOldBrush = pDC->SelectObject(m_pBrush);
}

CBrushSelector::~CBrushSelector()
{
    m_pDC->SelectObject(m_pOldBrush);
    m_pBrush->DeleteObject();
    delete m_pBrush;
}
