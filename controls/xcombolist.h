// A list box with its own vertical scroll bar, meant to serve as a drop-down list; reports keys,
// clicks and focus loss to its notify window.
#pragma once
#include "afxwin.h"

extern UINT WM_XCOMBOLIST_VK_RETURN;
extern UINT WM_XCOMBOLIST_VK_ESCAPE;
extern UINT WM_XCOMBOLIST_KEYDOWN;
extern UINT WM_XCOMBOLIST_LBUTTONUP;

class CXComboList : public CWnd {
public:
    explicit CXComboList(CWnd* pParent);
    ~CXComboList() override = default;

    virtual CScrollBar* GetScrollBar() { return &m_wndScrollBar; }
    CListBox* GetListBox() { return &m_ListBox; }
    UINT_PTR SetActive(int nScrollBarWidth);
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void SendRegisteredMessage(UINT nMsg);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

    CListBox m_ListBox;
    CScrollBar m_wndScrollBar;
    CWnd* m_pParent;
    int m_nCount = 0;
    BOOL m_bFirstTime = TRUE;
};
