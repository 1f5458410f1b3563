// CRectTracker: the class library's rectangle tracker: draws a rectangle with resize handles
// and lets the user move or resize it with the mouse.
#pragma once
#include "afxwin.h"

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1, dottedLine = 2, hatchedBorder = 4,
        resizeInside = 8, resizeOutside = 16, hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
        hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle) : m_rect(*lpSrcRect), m_nStyle(nStyle) {}
    virtual ~CRectTracker() = default;

    CRect m_rect;
    UINT m_nStyle = 0;
    CSize m_sizeMin = CSize(4, 4);
    int m_nHandleSize = 6;

    void Draw(CDC* pDC) const;
    void GetTrueRect(LPRECT lpTrueRect) const;
    int HitTest(CPoint point) const;
    int NormalizeHit(int nHandle) const;
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // Follows the mouse until the left button is released (TRUE when the rectangle changed)
    // or Escape is pressed (FALSE, rectangle restored).
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);

private:
    CRect HandleRect(int nHandle) const;
};
