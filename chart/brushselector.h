// Selects a solid or hatched brush into a device context for the lifetime of the object.
#pragma once
#include "afxwin.h"

class CBrushSelector {
public:
    CBrushSelector(COLORREF crColor, CDC* pDC);
    CBrushSelector(COLORREF crColor, int nHatch, CDC* pDC);
    virtual ~CBrushSelector();

    CBrushSelector(const CBrushSelector&) = delete;
    CBrushSelector& operator=(const CBrushSelector&) = delete;

private:
    CBrush* m_pBrush;
    CBrush* m_pOldBrush;
    CDC* m_pDC;
};
