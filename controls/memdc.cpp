#include "memdc.h"

ZMemeDC::ZMemeDC(CDC* pDC, int nWidthReduction)
    : m_pOldBitmap(nullptr), m_pDC(pDC), m_rect(0, 0, 0, 0), m_bMemDC(FALSE), m_nCopyWidth(0)
{
    ASSERT(pDC != nullptr);
    m_bMemDC = !pDC->IsPrinting();
    if (m_bMemDC) {
        pDC->GetClipBox(&m_rect);
        // A width reduction makes the bitmap narrower; the strip it leaves out of the area is
        // filled with the background on the target itself, not copied from beyond the bitmap.
        m_nCopyWidth = m_rect.Width() - (nWidthReduction > 0 ? nWidthReduction : 0);
        if (m_nCopyWidth < 0)
            m_nCopyWidth = 0;
        const int width = m_nCopyWidth > 0 ? m_nCopyWidth : 1, height = m_rect.Height() > 0 ? m_rect.Height() : 1;
        if (!CreateCompatibleDC(pDC) || !m_bitmap.CreateCompatibleBitmap(pDC, width, height)) {
            // No memory context or bitmap (a huge area, no resources): draw straight onto the
            // target instead, flickering but whole.
            m_bitmap.DeleteObject();
            DeleteDC();
            m_bMemDC = FALSE;
        } else {
            m_pOldBitmap = SelectObject(&m_bitmap);
            SetWindowOrg(m_rect.left, m_rect.top);
            if (m_nCopyWidth < m_rect.Width())
                pDC->FillSolidRect(m_rect.left + m_nCopyWidth, m_rect.top, m_rect.Width() - m_nCopyWidth,
                                   m_rect.Height(), pDC->GetBkColor());
        }
    }
    if (!m_bMemDC) {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        // Standing for a printer, the area stays empty and nothing is filled; standing for a
        // screen target, the area is filled as the bitmap would have been.
        if (!pDC->IsPrinting())
            pDC->GetClipBox(&m_rect);
    }
    FillSolidRect(m_rect, pDC->GetBkColor());
}

ZMemeDC::~ZMemeDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_nCopyWidth, m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        SelectObject(m_pOldBitmap);
        m_bitmap.DeleteObject();
    } else {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
