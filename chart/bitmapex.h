// A bitmap that can be stored in and read from an archive.
#pragma once
#include "afxwin.h"

class CBitmapEx : public CBitmap {
    DECLARE_SERIAL(CBitmapEx)
public:
    CBitmapEx() = default;
    virtual ~CBitmapEx() = default;
    virtual void Serialize(CArchive& ar);
};
