/*
 * Wraps a GDI font whose handle is created in the constructor, from separate parameters or from a
 * LOGFONT, and deleted in the destructor.
 */
#include "quickfont.h"

CQuickFont::CQuickFont(const CString& strFace, int nHeight, int nWeight, bool bUnderline)
{
    CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, bUnderline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, strFace);
}

CQuickFont::CQuickFont(const LOGFONT& lf)
{
    CreateFontIndirect(&lf);
}

CQuickFont::~CQuickFont()
{
    DeleteObject();
}
