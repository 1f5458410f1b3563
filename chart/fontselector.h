// Selects a font into a chart drawing context for the lifetime of the object; while printing
// (and asked to) it selects a copy whose height and width are scaled to the printer.
#pragma once
#include "dcex.h"

class CFontSelector {
public:
    CFontSelector(CFont* pFont, CDCEx* pDC, bool bScale = true);
    virtual ~CFontSelector();

    CFontSelector(const CFontSelector&) = delete;
    CFontSelector& operator=(const CFontSelector&) = delete;

private:
    CFont m_font;
    CFont* m_pOldFont;
    CDCEx* m_pDC;
};
