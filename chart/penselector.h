// Selects a pen into a chart drawing context for the lifetime of the object.
#pragma once
#include "dcex.h"

class CPenSelector {
public:
    CPenSelector(COLORREF crColor, int nWidth, CDCEx* pDC, int nStyle = PS_SOLID);
    virtual ~CPenSelector();

    CPenSelector(const CPenSelector&) = delete;
    CPenSelector& operator=(const CPenSelector&) = delete;

private:
    CPen* m_pPen;
    CPen* m_pOldPen;
    CDCEx* m_pDC;
};
