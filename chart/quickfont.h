// A font made in one call from a face name, a height, a weight and an underline flag.
#pragma once
#include "afxwin.h"

class CQuickFont : public CFont {
public:
    CQuickFont(const CString& strFace, int nHeight, int nWeight, bool bUnderline = false);
    explicit CQuickFont(const LOGFONT& lf);
    virtual ~CQuickFont();
};
