#include "memdc.h"

ZMemeDC::ZMemeDC(CDC* pDC, int nWidthReduction)
    : m_pOldBitmap(nullptr), m_pDC(pDC), m_rect(0, 0, 0, 0), m_bMemDC(FALSE)
{
    ASSERT(pDC != nullptr);
    m_bMemDC = !pDC->IsPrinting();
    if (m_bMemDC) {
        pDC->GetClipBox(&m_rect);
        CreateCompatibleDC(pDC);
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width() - nWidthReduction, m_rect.Height());
        m_pOldBitmap = SelectObject(&m_bitmap);
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
    FillSolidRect(m_rect, pDC->GetBkColor());
}

ZMemeDC::~ZMemeDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                      m_rect.top, SRCCOPY);
        SelectObject(m_pOldBitmap);
        m_bitmap.DeleteObject();
    } else {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
