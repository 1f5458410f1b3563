// Edit box opened over one cell of the report list; reports its end once to its notify window.
#pragma once
#include "afxwin.h"

extern UINT WM_XEDIT_KILL_FOCUS;
extern UINT WM_XEDIT_VK_ESCAPE;

class CXEdit : public CEdit {
public:
    CXEdit(CWnd* pParent, LPCTSTR lpszText);
    ~CXEdit() override = default;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL HasSent() const { return m_bMessageSent; }

protected:
    void SendRegisteredMessage(UINT nMsg);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent;
    CString m_strText;
    BOOL m_bMessageSent = FALSE;
};
