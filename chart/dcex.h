// Device context through which the chart draws. While printing it turns the chart's screen
// pixels into printer units: coordinates and solid pen widths by the horizontal factor (x) and
// vertical factor (y), font heights by the vertical factor.
#pragma once
#include "afxwin.h"

class CDCEx : public CDC {
public:
    CDCEx();
    virtual ~CDCEx();

    // Factors and the few-colours flag against a reference context (our own output handle,
    // or a printer's attribute handle).
    void ComputeScale(HDC hRef);

    void ScalePoint(int& x, int& y);
    void ScalePoint(POINT& pt)
    {
        int x = pt.x, y = pt.y;
        ScalePoint(x, y);
        pt.x = x;
        pt.y = y;
    }
    void ScaleRect(RECT& rc);

    virtual COLORREF SetBkColor(COLORREF crColor) { return CDC::SetBkColor(crColor); }
    virtual COLORREF SetTextColor(COLORREF crColor) { return CDC::SetTextColor(crColor); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT pt) { return LineTo(pt.x, pt.y); }
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    void DrawFocusRect(LPCRECT lpRect);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) override;
    // While printing, at the caller's device coordinates (a TA_LEFT | TA_TOP alignment).
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) override;
    using CDC::TextOut;

    CSize GetTextSize(const CString& str);

    bool IsPrintMode() const { return m_bPrintMode; }
    CPoint m_ptPen;   // where the last MoveTo or LineTo ended, before clipping

    bool m_bScaleComputed;
    bool m_bMono;          // few colours: coloured details are drawn black or white
    bool m_bPrintMode;     // set by the host while drawing for a printer or a preview
    bool m_bPreScaled;     // the plot's clipping rectangle is already in device units
    float m_fScaleX;
    float m_fScaleY;

private:
    void EnsureScale();
};
