/*
 * Selects the caller's font as it is unless the context is printing and scaling was asked for. In
 * that case it selects a scaled copy held in m_font. The destructor restores the previous font.
 */
#include "fontselector.h"

CFontSelector::CFontSelector(CFont* pFont, CDCEx* pDC, bool bScale)
    : m_pOldFont(nullptr), m_pDC(pDC)
{
    // Factors are computed lazily against the context's own handle. If the host has already
    // computed them against a printer, those factors are kept.
    if (!pDC->m_bScaleComputed) pDC->ComputeScale(pDC->m_hDC);
    if (pDC->m_bPrintMode && bScale) {
        LOGFONT lf;
        pFont->GetLogFont(&lf);
        lf.lfHeight = (LONG)((float)(lf.lfHeight - 1) * pDC->m_fScaleY);
        lf.lfWidth = (LONG)((float)lf.lfWidth * pDC->m_fScaleX);
        m_font.CreateFontIndirect(&lf);
        m_pOldFont = pDC->SelectObject(&m_font);
    } else {
        m_pOldFont = pDC->SelectObject(pFont);
    }
}

CFontSelector::~CFontSelector()
{
    m_pDC->SelectObject(m_pOldFont);
    if (m_pDC->m_bPrintMode) m_font.DeleteObject();
}
