// A picture placed on the chart.
#pragma once
#include "xgraphobjectbase.h"
#include "bitmapex.h"

struct tagBITMAPPROPERTIES {
    CRect rect;
    bool bBorder;
};

class CXGraphBitmap : public CXGraphObject {
    DECLARE_SERIAL(CXGraphBitmap)
public:
    CXGraphBitmap();
    CXGraphBitmap(const CXGraphBitmap& src);
    CXGraphBitmap& operator=(const CXGraphBitmap& src);
    virtual ~CXGraphBitmap();

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDC* pDC);
    virtual void ShowProperties() {}

    void GetProperties(tagBITMAPPROPERTIES* p) const;
    // Takes a bitmap to show; with bOwn the object deletes it.
    void SetBitmap(CBitmapEx* pBitmap, bool bOwn);

    bool m_bAutoDelete;
    CBitmapEx* m_pBitmap;
    bool m_bBorder;

private:
    void FreeBitmap();
};
