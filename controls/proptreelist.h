// The scrolling list of the property tree: paints the rows through a back buffer and turns
// mouse and keys into selection, expansion, check-box, divider and editing actions.
#pragma once
#include "afxwin.h"

class CPropTree;

class CPropTreeList : public CWnd {
public:
    CPropTreeList();
    ~CPropTreeList() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetPropOwner(CPropTree* pProp) { m_pProp = pProp; }
    CPropTree* GetPropOwner() const { return m_pProp; }

    // Recomputes the scroll range from the tree's height; resets the offset when all fits.
    void UpdateResize();
    // Drops the focus from an item that a collapse hid.
    void CheckVisibleFocus();
    BOOL IsDividerDragging() const { return m_bColDrag; }

protected:
    void RecreateBackBuffer(int cx, int cy);
    void InvertDivider(int x);
    void ToggleExpand(class CPropTreeItem* pItem);
    void SendRawClick(UINT code);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CPropTree* m_pProp;
    CBitmap m_BackBuffer;
    CSize m_BackBufferSize;
    LONG m_nDividerPos;
    BOOL m_bColDrag;
};
