// A child window that lays out a fixed number of panes in a row or a column, separated by bars
// the user drags. Pane sizes are kept as parts of 32768 so the panes keep their proportions when
// the splitter is resized; the panes' notifications are passed on to the splitter's parent.
#pragma once
#include "afxwin.h"

#define SSP_HORZ 1 // panes side by side, vertical bars
#define SSP_VERT 2 // panes stacked, horizontal bars

class CSimpleSplitter : public CWnd {
public:
    enum { FULL_SIZE = 32768 };

    CSimpleSplitter(int nPanes, UINT nOrientation = SSP_HORZ, int nMinSize = 30, int nBarThickness = 3);
    virtual ~CSimpleSplitter();

    BOOL Create(CWnd* pParent, UINT nID = AFX_IDW_PANE_FIRST);
    BOOL CreatePane(int nIndex, CWnd* pPaneWnd, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClassName);
    void SetPane(int nIndex, CWnd* pPaneWnd);
    void SetPaneSizes(const int* sizes);

    CWnd* PaneWindow(int nIndex) const;
    CRect PaneRect(int nIndex) const;
    CRect BarRect(int nIndex) const;
    virtual void SetActivePane(int nIndex);
    CWnd* FocusedPane(int& nIndex) const;

    int GetPaneCount() const { return m_nPanes; }
    UINT GetOrientation() const { return m_nOrientation; }
    // Relative size of a pane in parts of 32768.
    int GetPaneSize(int nIndex) const;
    // A pane that is of no use below a size of its own: a dragged bar stops short of making it
    // smaller than that (pixels along the orientation) where the splitter has the room (see
    // DragLimits). Resizing the splitter keeps the proportions as before.
    void SetPaneDragMinimum(int nIndex, int nMinSize);

    // (a * b + c / 2) / c, each division truncating toward zero, computed without overflow;
    // 0 when c is 0.
    static int MulDivRound(int a, int b, int c);

protected:
    void ComputeLayout();
    void PlacePanes();
    void ToggleTracker();
    // How far the dragged bar may go: the smallest and largest drag position.
    void DragLimits(int& lower, int& upper) const;
    int ClientExtent() const;     // along the orientation
    int ClientBreadth() const;    // across the orientation
    int AvailableExtent() const;  // along the orientation, bars taken off, never negative
    BOOL ValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < m_nPanes; }

    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    int m_nPanes;
    UINT m_nOrientation;
    int m_nMinSize;
    int m_nBarThickness;
    int m_nTrackIndex;     // bar being dragged, 1 .. panes - 1
    int m_nTrackPosition;  // where the pane after the dragged bar would begin
    int m_nTracker;        // length of the drag tracker (client extent across the orientation)
    int m_nTrackOffset;    // mouse position minus the bar position at the press
    int m_nTrackStart;     // the bar's position at the press
    CWnd** m_pane;
    int* m_size;
    int* m_orig;           // start of each pane along the orientation, panes + 1 entries
    int* m_dragMin;        // smallest extent a bar drag leaves each pane, in pixels
};
