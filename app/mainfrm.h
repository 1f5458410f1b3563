// The MDI main window: toolbar, status bar and the frame-level commands.
#pragma once
#include "afxwin.h"

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame() = default;

    CString m_strDataDir;      // initial folder of Open and Save As
    CString m_strReportDir;
    CString m_strExportDir;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnFileNew();
    DECLARE_MESSAGE_MAP()
};
