// The owner-painted header of the report list: every item drawn in the system's 3-D colours, an
// image or check box at the left, a bitmap at the right, the caption with an ellipsis, etched
// dividers and a 3-D frame, painted through an off-screen bitmap so column resizing does not
// flicker.
#pragma once
#include "afxwin.h"

// Check-box images drawn when the header has no image list.
#define XHEADERCTRL_NO_IMAGE        0
#define XHEADERCTRL_UNCHECKED_IMAGE 1
#define XHEADERCTRL_CHECKED_IMAGE   2

class CXHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNCREATE(CXHeaderCtrl)
public:
    CXHeaderCtrl();
    virtual ~CXHeaderCtrl();

    // Generic setter: kind 1 spacing, kind 3 widen-layout flag; kinds 2 and 4 accepted without
    // effect. Returns 1 for an accepted kind.
    int Set(int nKind, int nValue);

    int GetSpacing() const { return m_nSpace; }
    void SetSpacing(int nSpace) { m_nSpace = nSpace; }
    void SetDoubleBuffer(BOOL bDoubleBuffer) { m_bDoubleBuffer = bDoubleBuffer; }
    BOOL GetDoubleBuffer() const { return m_bDoubleBuffer; }
    void SetTextColor(COLORREF cr) { m_rgbText = cr; }
    COLORREF GetTextColor() const { return m_rgbText; }
    void EnableDividerLines(BOOL bEnable) { m_bDividerLines = bEnable; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual int DrawItem(CDC* pDC, CRect rect, LPHDITEM lphdi);

protected:
    void DoPaint(CDC* pDC);
    int DrawImage(CDC* pDC, CRect rect, LPHDITEM lphdi);
    int DrawBitmap(CDC* pDC, CRect rect, LPHDITEM lphdi, CBitmap* pBitmap, BITMAP* pBitmapInfo);
    int DrawText(CDC* pDC, CRect rect, LPHDITEM lphdi);
    void ReadSysColors();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    UINT m_nFormat;          // (UINT)-1: alignment from each item's format
    COLORREF m_rgbText;
    BOOL m_bDividerLines;
    BOOL m_bDoubleBuffer;
    BOOL m_bExtendRect;
    int m_nSpace;
    int m_iconWidth;
    int m_iconHeight;
    COLORREF m_cr3DHighLight;
    COLORREF m_cr3DShadow;
    COLORREF m_cr3DFace;
    COLORREF m_crBtnText;
};
