// Frame windows: CFrameWnd (menu, accelerators, control bars, the active view, command
// routing view -> document -> frame -> application), the MDI main frame and MDI child frames.
#pragma once
#include "cwnd.h"

class CView;
class CDocument;
class CDocTemplate;
class CControlBar;
class CMDIChildWnd;

// Passed to CreateEx as the creation parameter and handed through OnCreate to OnCreateClient.
// CFrameWnd creates a view only when m_pNewViewClass is set.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Frame styles
#define FWS_ADDTOTITLE      0x00008000L
// PreCreateWindow adds FWS_PREFIXTITLE to every frame with FWS_ADDTOTITLE.
// UpdateFrameTitleForDocument then puts the document name before the frame title.
#define FWS_PREFIXTITLE     0x00040000L
#define FWS_SNAPTOBARS      0x00080000L

// The style CreateView gives each new view.
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// The base frame: it owns its menu handle and accelerator table, deletes itself after its window
// is destroyed, and routes commands to the active view first.
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // A left value of CW_USEDEFAULT makes Create use the system default for position and size.
    static const CRect rectDefault;
    CFrameWnd();
    ~CFrameWnd() override;

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The default style includes FWS_ADDTOTITLE, so the caption shows the active document's name.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    using CWnd::Create;
    // Returns null when the view cannot be created or its window fails.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);

    // Virtual because the MDI frame answers null and leaves views to its children.
    virtual CView* GetActiveView() const { return m_pViewActive; }
    // With bNotify FALSE, neither view's OnActivateView is called.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The MDI frame overrides this to return its active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // -1 chooses the show command from the current state.
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // CFrameWnd does not read bNotify.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    // The caption changes only at the next OnUpdateFrameTitle.
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual HACCEL GetDefaultAccelerator() { return m_hAccelTable; }
    BOOL IsFrameWnd() const { return TRUE; }

    // Control bars
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    // nDockBarID and lpRect are not read.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    // Virtual so a frame can send its prompts to a window other than the status bar.
    virtual CWnd* GetMessageBar();
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // When TRUE, menu items with no handler are disabled; IDs from 0xF000 up are exempt.
    BOOL m_bAutoMenuEnable = TRUE;
    // Taken from the window by LoadFrame. OnDestroy puts it back and OnUpdateFrameMenu falls back
    // to it.
    HMENU m_hMenuDefault = nullptr;
    // Owned by the frame and destroyed in OnDestroy.
    HACCEL m_hAccelTable = nullptr;
    // Set by LoadFrame to the frame's resource ID.
    UINT m_nIDHelp = 0;
    // Only values above 0 produce the suffix.
    int m_nWindow = -1;          // window number of the document's frames (":2"), -1 when alone
    // Passed to RepositionBars as the extra border inside the client area.
    CRect m_rectBorder;
    // While it is set, OnClose closes the preview, accelerators are off and menu changes wait.
    void* m_pPreviewState = nullptr;   // set while print preview covers the frame

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    BOOL DestroyWindow() override;

protected:
    // Returning FALSE makes window creation fail.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Print preview over this frame: on entering, its menu, control bars (all but the status
    // bar), accelerators and client window (the MDI client) are put aside; on leaving they
    // come back. pState is the preview's CPrintPreviewState.
    virtual void OnSetPreviewMode(BOOL bPreview, void* pState);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    // Caps, Num and Scroll Lock panes: lit while the key is toggled on.
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnToolBarHotItem(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    // Registers a class carrying the icon of nIDResource; the style argument is not read.
    LPCTSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);

    // The application part of the caption, with no document name in it.
    CString m_strTitle;
    // Not owned; it changes only through SetActiveView.
    CView* m_pViewActive = nullptr;
    DWORD m_dwDockStyle = 0;
    // The ID last sent to the message pane; text-only messages record 0.
    UINT m_nIDLastMessage = 0;
    // The menu or toolbar item whose prompt is shown, or 0 for none; compared with
    // m_nIDLastMessage to skip repeats.
    UINT m_nIDTracking = 0;
    bool m_bMessageShown = false;   // the message pane has been given a text
    bool m_bTitleDirty = true;
    friend class CView;
    DECLARE_MESSAGE_MAP()
};

// Its MDI* helpers forward to the MDI client window held in m_hWndMDIClient. GetActiveView returns
// null here, so the active view belongs to the active child frame.
class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;
    HWND m_hWndMDIClient = nullptr;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    void MDIActivate(CWnd* pWndActivate) { ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->GetSafeHwnd(), 0); }
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIIconArrange() { ::SendMessageW(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
    void MDIMaximize(CWnd* pWnd) { ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->GetSafeHwnd(), 0); }
    void MDINext() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
    // A nonzero lParam makes WM_MDINEXT move to the previous child instead of the next.
    void MDIPrev() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
    void MDIRestore(CWnd* pWnd) { ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->GetSafeHwnd(), 0); }
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
    void MDITile() { ::SendMessageW(m_hWndMDIClient, WM_MDITILE, 0, 0); }
    // nType travels as the message's wParam.
    void MDITile(int nType) { ::SendMessageW(m_hWndMDIClient, WM_MDITILE, (WPARAM)nType, 0); }
    void MDICascade() { ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
    void MDICascade(int nType) { ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, (WPARAM)nType, 0); }

    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override { return nullptr; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    afx_msg void OnWindowNew();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// Its MDI* helpers send to the window's parent, which is the MDI client, naming this child's
// handle.
class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;
    // The parent is the MDI main frame rather than any CWnd.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    using CFrameWnd::Create;
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy() { ::SendMessageW(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0); }
    void MDIActivate() { ::SendMessageW(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0); }
    void MDIMaximize() { ::SendMessageW(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0); }
    void MDIRestore() { ::SendMessageW(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0); }

    HMENU m_hMenuShared = nullptr;   // the document type's menu shown while this child is active

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};
