// A device context that paints into an off-screen bitmap of the target's clip box and copies
// it to the target in one transfer when destroyed; for a printing target, or when no bitmap
// can be made, it simply stands for the target.
#pragma once
#include "afxwin.h"

class ZMemeDC : public CDC {
public:
    explicit ZMemeDC(CDC* pDC, int nWidthReduction = 0);
    virtual ~ZMemeDC();

    ZMemeDC(const ZMemeDC&) = delete;
    ZMemeDC& operator=(const ZMemeDC&) = delete;

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC;
    int m_nCopyWidth;   // the bitmap's width: the part of the area copied back
};
