// A boxed text pinned to one data point of a curve.
#pragma once
#include "xgraphobjectbase.h"

class CXGraphDataNotation : public CXGraphObject {
    DECLARE_SERIAL(CXGraphDataNotation)
public:
    CXGraphDataNotation();
    CXGraphDataNotation(const CXGraphDataNotation&) = delete;
    CXGraphDataNotation& operator=(const CXGraphDataNotation&) = delete;
    virtual ~CXGraphDataNotation();

    virtual void Serialize(CArchive& ar);
    virtual void Draw(CDC* pDC);

    CFont m_Font;
    BOOL m_bPositioned;
    double m_fXVal;
    double m_fYVal;
    int m_nCurve;
    int m_nIndex;
    CString m_cText;
};
