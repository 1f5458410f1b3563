// The MDI main window: toolbar, status bar and the frame-level commands.
#pragma once
#include "afxwin.h"
#include "settings.h"

// The preferences kept in the settings file are the frame's own members (CSettings).
class CMainFrame : public CMDIFrameWnd, public CSettings {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame() = default;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Writes the settings file, then destroys the window.
    BOOL DestroyWindow() override;

    // The settings file: read once while the window is created; written after each
    // preference change made here and when the window is destroyed. A failed write is
    // reported and leaves the old file as it was.
    void LoadSettings();
    BOOL SaveSettings();

protected:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnFileNew();
    DECLARE_MESSAGE_MAP()
};
