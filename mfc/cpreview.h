// Print preview: the preview device context (the printer's measures, the screen's pixels),
// the preview window that shows the pages over the main frame, and its bar of buttons.
#pragma once
#include "cdocview.h"
#include "ccontrolbar.h"
#include <vector>

// A device context that draws a printer's page onto the screen. Its attribute context is the
// printer's: sizes, fonts, text extents and the mapping a view sets are the printer's, so a
// view lays its page out exactly as on paper. Its output context is the screen's: everything
// drawn goes through a mapping that shrinks printer pixels by the preview's scale and puts
// the page where the preview shows it. Texts are spaced by the printer's character widths.
// A view tells a preview from paper by IsKindOf(RUNTIME_CLASS(CPreviewDC)).
class CPreviewDC : public CDC {
    DECLARE_DYNAMIC(CPreviewDC)
public:
    CPreviewDC() { m_bPrinting = TRUE; }
    ~CPreviewDC() override;

    void SetAttribDC(HDC hDC) override;
    void SetOutputDC(HDC hDC) override;
    void ReleaseOutputDC() override;

    // Screen pixels per printer pixel, as a fraction.
    void SetScaleRatio(int nNumerator, int nDenominator);
    // Where the printer's device origin (the printable area's corner) lies on the screen.
    void SetTopLeftOffset(CSize sizeTop);
    // Keeps the output inside the page's rectangle on the screen.
    void ClipToPage(const CRect& rectPage);
    void PrinterDPtoScreenDP(LPPOINT lpPoint) const;

    int SetMapMode(int nMapMode) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
    CSize SetViewportExt(int cx, int cy) override;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;

    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) override;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) override;
    using CDC::TextOut;
    using CDC::ExtTextOut;

protected:
    // The output context's mapping follows the attribute context's, scaled and moved.
    void MirrorMapping();

    int m_nScaleNum = 1;
    int m_nScaleDen = 1;
    CSize m_sizeTopLeft;
};

// What the frame put aside while a preview covers it.
struct CPrintPreviewState {
    HMENU hMenu = nullptr;
    HACCEL hAccelTable = nullptr;
    HWND hWndMainPane = nullptr;              // the client window the preview covers
    UINT nIDMainPane = AFX_IDW_PANE_FIRST;
    std::vector<HWND> hiddenBars;             // control bars hidden for the preview
    CView* pViewActiveOld = nullptr;
};

// The preview's bar: Print..., Next Page, Prev Page, Two Page / One Page, Zoom In, Zoom Out,
// Close, along the top of the frame. Its buttons' commands go to the preview window.
class CPreviewBar : public CControlBar {
    DECLARE_DYNAMIC(CPreviewBar)
public:
    CPreviewBar() = default;
    ~CPreviewBar() override;
    BOOL Create(CFrameWnd* pFrame, CWnd* pCommandTarget);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CWnd* GetButton(UINT nID);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    CWnd* m_pTarget = nullptr;
    std::vector<CWnd*> m_buttons;
    CFont m_font;
    DECLARE_MESSAGE_MAP()
};

// The preview window: one or two pages on a grey ground, fitted to the window or zoomed in
// two steps (the last one the paper's own size) with scroll bars; the bar's buttons, the
// keys (Page Up/Down, Home, End, + and -, Esc), the mouse wheel and a click (zoom at that
// point) move through the pages. It draws each page by calling the printing view's
// OnPrepareDC and OnPrint with a CPreviewDC.
class CPreviewView : public CView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    CPreviewView() = default;
    ~CPreviewView() override;

    // Prepares printing on pPrintView (its OnPreparePrinting and OnBeginPrinting, with the
    // current printer). FALSE when the view declines.
    BOOL SetPrintView(CView* pPrintView);

    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The page shown first, the pages shown, the zoom and the page count known so far.
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    UINT GetPagesShown() const { return m_nPages; }
    int GetZoomState() const { return m_nZoomState; }
    UINT GetLastPage() const;
    void SetCurrentPage(UINT nPage, BOOL bClearRatios = TRUE);
    void SetZoomState(int nNewState, const CPoint* pPointOnPage = nullptr);
    // The rectangle of the n-th page shown (0 or 1), in the window's client pixels.
    CRect GetPageRect(UINT nIndex) const;

    CPreviewBar* m_pToolBar = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;
    CView* m_pPrintView = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    CPreviewDC* m_pPreviewDC = nullptr;

protected:
    // Screen pixels per printer pixel at a zoom state, as a fraction (numerator/denominator).
    void GetScale(int nZoomState, int& nNum, int& nDen) const;
    CSize GetPageScreenSize() const;
    void LayoutScrollBars();
    void UpdateStatus();
    void DrawPage(CDC* pDC, UINT nIndex);
    void ClosePreview();

    afx_msg void OnPreviewClose();
    afx_msg void OnPreviewPrint();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnNumPageChange();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    UINT m_nCurrentPage = 1;
    UINT m_nPages = 1;             // pages shown side by side (1 or 2)
    UINT m_nPagesWanted = 1;       // the choice of the Two Page / One Page button
    int m_nZoomState = ZOOM_OUT;
    CPoint m_ptScroll;             // scroll position when zoomed, client pixels
    CSize m_sizePaper;             // the paper in printer pixels
    CSize m_sizeOffset;            // the printable area's corner on the paper, printer pixels
    CSize m_sizePrinterDpi;
    bool m_bClosing = false;
};
