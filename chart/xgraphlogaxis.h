// An axis with a base-10 logarithmic scale: ticks at 1, 2, ... 9 times each power of ten and
// labels at the powers of ten. Its linear flag switches every operation back to the plain
// axis. The chart creates plain axes; this one is for hosts (and archives) that name it.
#pragma once
#include "xgraphaxis.h"

class CXGraphLogAxis : public CXGraphAxis {
    DECLARE_SERIAL(CXGraphLogAxis)
public:
    CXGraphLogAxis();
    CXGraphLogAxis(const CXGraphLogAxis& src);
    CXGraphLogAxis& operator=(const CXGraphLogAxis& src);
    virtual ~CXGraphLogAxis();

    virtual void Draw(CDC* pDC);
    // These hide the plain axis's operations: calls through a CXGraphAxis reach the plain ones.
    void AutoScale(CDC* pDC);
    CPoint ValueToPoint(tagSERIEPOINT value);
    double PointToValue(int nPixel);
    bool SetInitialRange(double fMin, double fMax);

    void SetLinear(bool bLinear) { m_bLinear = bLinear ? 1 : 0; }
    bool GetLinear() const { return m_bLinear != 0; }

    int m_bLinear;   // 1: behave as the plain axis
};
