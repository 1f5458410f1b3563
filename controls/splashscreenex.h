// A borderless top-most window that shows a bitmap, optionally shaped by a transparent colour and
// faded in and out, with optional text over it, for a fixed time or until the host hides it. The
// object deletes itself when its window is destroyed.
#pragma once
#include "afxwin.h"

#define CSS_FADEIN       0x0001
#define CSS_FADEOUT      0x0002
#define CSS_FADE         (CSS_FADEIN | CSS_FADEOUT)
#define CSS_SHADOW       0x0004
#define CSS_CENTERSCREEN 0x0008
#define CSS_CENTERAPP    0x0010
#define CSS_HIDEONCLICK  0x0020

#define CSS_TEXT_NORMAL    0x0000
#define CSS_TEXT_BOLD      0x0001
#define CSS_TEXT_ITALIC    0x0002
#define CSS_TEXT_UNDERLINE 0x0004

typedef BOOL(WINAPI* FN_ANIMATE_WINDOW)(HWND, DWORD, DWORD);

class CSplashScreenEx : public CWnd {
    DECLARE_DYNAMIC(CSplashScreenEx)
public:
    CSplashScreenEx();
    virtual ~CSplashScreenEx();

    BOOL Create(CWnd* pWndParent, LPCTSTR szText = nullptr, DWORD dwTimeout = 2000,
                DWORD dwStyle = CSS_FADE | CSS_CENTERSCREEN | CSS_SHADOW);
    BOOL SetBitmap(UINT nBitmapID, short red = -1, short green = -1, short blue = -1);
    BOOL SetBitmapFile(LPCTSTR szFileName, short red = -1, short green = -1, short blue = -1);

    void Show();
    void Hide();

    void SetTextFont(LPCTSTR szFont, int nSize, int nStyle) { PutTextFont(szFont, nSize, nStyle); }
    void PutText(LPCTSTR szText);
    void PutTextFont(LPCTSTR szFont, int nSize, int nStyle);
    void PutTextRect(LPRECT lpRect);
    void PutTextColour(COLORREF crTextColor);
    void PutTextFormat(UINT uTextFormat);

    static LPCTSTR ClassName() { return _T("SplashScreenExClass"); }

    // For the host's checks: the window's size and position once a bitmap is set.
    int GetBitmapWidth() const { return m_nBitmapWidth; }
    int GetBitmapHeight() const { return m_nBitmapHeight; }
    CPoint GetPosition() const { return CPoint(m_nxPos, m_nyPos); }

    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    HRGN BuildRegion(HBITMAP hBitmap, COLORREF cTransparentColor);
    BOOL UseGuiFont();
    void DrawWindow(CDC* pDC);
    BOOL ApplyBitmap(HBITMAP hBitmap, short red, short green, short blue);
    void RedrawNow();

    virtual void PostNcDestroy();

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    FN_ANIMATE_WINDOW m_fnAnimateWindow;
    CWnd* m_pWndParent;
    CBitmap m_bitmap;
    CFont m_myFont;
    HRGN m_hRegion;
    DWORD m_dwStyle;
    DWORD m_dwTimeout;
    CString m_strText;
    CRect m_rcText;
    UINT m_uTextFormat;
    COLORREF m_crTextColor;
    int m_nBitmapWidth;
    int m_nBitmapHeight;
    int m_nxPos;
    int m_nyPos;
};
