// CFrameWnd: menu, accelerators, control bars, the active view, the status bar's messages and
// command routing view -> document -> frame -> application. MDI frames: cframewnd_mdi.cpp.
#include "afxwin.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Notifications use the _EX_RANGE forms over every control ID from 0 to 0xFFFF, so any toolbar or
// tooltip child reaches these handlers. The two bar commands use ON_COMMAND_EX, so OnBarCheck can
// return FALSE and let the command keep routing.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_ENTERIDLE()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TBN_HOTITEMCHANGE, 0, 0xFFFF, OnToolBarHotItem)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

// The class carries the icon with the same resource ID as the frame. If there is no such icon,
// LoadIconW gives null and the class has no icon. dwDefaultStyle is not read.
LPCTSTR CFrameWnd::GetIconWndClass(DWORD, UINT nIDResource)
{
    HICON hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), hIcon);
}

// When no class is given, a plain class without an icon is used. FWS_ADDTOTITLE always brings
// FWS_PREFIXTITLE with it, so an added document name goes in front of the frame title, as in
// "Report - App".
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), nullptr);
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

// On a menu that fails to load, PostNcDestroy deletes this object before FALSE is returned, so the
// caller must not touch the frame afterwards. If CreateEx fails, the menu never became the
// window's, so it is destroyed here.
BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName != nullptr) {
        hMenu = ::LoadMenuW(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == nullptr) {
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    // rectDefault holds CW_USEDEFAULT in left and 0 in right, so a computed width would be 0 -
    // CW_USEDEFAULT. All four values are replaced by CW_USEDEFAULT to let the system choose
    // position and size.
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT) {
        x = y = CW_USEDEFAULT;
        cx = cy = CW_USEDEFAULT;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, pParentWnd->GetSafeHwnd(), hMenu,
                  (LPVOID)pContext)) {
        if (hMenu != nullptr)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Only the first table is kept: a second call returns FALSE and leaves it in place. OnDestroy
// frees the table and resets the handle.
BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
    if (m_hAccelTable != nullptr)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsW(AfxGetResourceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

// One resource ID names the title string, the icon, the menu and the accelerators. Only the first
// substring of the string becomes the title. A missing accelerator table does not fail the load.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFullString;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFullString, 0);
    LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    // Create assigns m_strTitle from lpszWindowName, so passing m_strTitle's own buffer would
    // assign the string from itself. The copy avoids that.
    CString strTitle = m_strTitle;
    if (!Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0L, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // With a context, the views' first update is left to InitialUpdateFrame. Without one, every
    // descendant gets WM_INITIALUPDATE now.
    if (pContext == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// lpCreateParams is the pContext that Create passed to CreateEx.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    return OnCreateHelper(lpcs, (CCreateContext*)lpcs->lpCreateParams);
}

// The order matters: the base window is created first, then the client views, then RecalcLayout
// sizes the bars and the first pane. Returning -1 makes window creation fail.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

// A missing context, or one without a view class, is not a failure; the frame is simply left
// without a view.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
        if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr)
            return FALSE;
    }
    return TRUE;
}

// The view takes nID as its control ID. AFX_IDW_PANE_FIRST is the ID that RecalcLayout fills the
// client area with and that InitialUpdateFrame searches for.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CWnd* pView = (CWnd*)pContext->m_pNewViewClass->CreateObject();
    if (pView == nullptr)
        return nullptr;
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;   // the view deleted itself
    return pView;
}

// Frames must be allocated with new: once the window is gone, the C++ object deletes itself.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::DestroyWindow() { return CWnd::DestroyWindow(); }

void CFrameWnd::OnDestroy()
{
    // Put back the frame's own menu so a shared document menu is not destroyed with it.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault && !(GetStyle() & WS_CHILD))
        ::SetMenu(m_hWnd, m_hMenuDefault);
    // The handle is also reset, so LoadAccelTable could load a table again.
    if (m_hAccelTable != nullptr) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = nullptr;
    }
    CWnd::OnDestroy();
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != nullptr ? pView->GetDocument() : nullptr;
}

// m_pViewActive is null while the old view is told it is losing activation, so calls made from its
// OnActivateView see no active view rather than a stale one. Passing the same view again does
// nothing. With bNotify FALSE, only the pointer changes.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = nullptr;
    if (pViewOld != nullptr && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew != nullptr && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

// -1 means "choose": a hidden frame is shown normally and a minimized one is restored. A visible,
// non-minimized frame is not passed to ShowWindow and is only brought to the top.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    BringWindowToTop();
}

// The first pane becomes the active view without notification, and only when no view was active.
// When the frame is made visible, the order is: initial update of all descendants, then the frame
// is activated, then the view is told it is active. Document frame counts are refreshed before the
// title so the ":n" suffix is current.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = nullptr;
    if (GetActiveView() == nullptr) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pWnd;
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != nullptr)
            pView->OnActivateFrame(WA_INACTIVE, this);
        ActivateFrame(-1);
        if (pView != nullptr)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// This does nothing before the window exists, which can happen when it is called during
// construction. Bars are placed along the edges and the AFX_IDW_PANE_FIRST child fills the rest,
// with m_rectBorder passed as the extra border. The BOOL argument is not read.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_hWnd == nullptr)
        return;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no client area to lay out.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    if (m_pViewActive != nullptr)
        return TRUE;   // the view paints all of it
    return CWnd::OnEraseBkgnd(pDC);
}

// Focus goes on to the active view so keystrokes reach it and not the frame.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }

// The flow is: close a preview if one is open; let the active document refuse; for the main
// window, close all documents; for another frame of an auto-delete document, close the document
// when all of its views live here. Otherwise only this frame is destroyed.
void CFrameWnd::OnClose()
{
    // Closing the frame while print preview covers it closes the preview.
    if (m_pPreviewState != nullptr) {
        CWnd* pPreview = GetDescendantWindow(AFX_IDW_PANE_FIRST, FALSE);
        if (pPreview != nullptr)
            pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        return;
    }
    CWinApp* pApp = AfxGetApp();
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != nullptr && !pDocument->CanCloseFrame(this))
        return;
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // Closing the main window closes every document, asking to save modified ones first.
        if (pDocument == nullptr && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        // If closing the documents cleared m_pMainWnd, the window is not destroyed a second time
        // here.
        if (pApp->m_pMainWnd == nullptr)
            return;
    } else if (pDocument != nullptr && pDocument->m_bAutoDelete) {
        // The view list is searched for a view parented by a different frame. Finding one means
        // the document outlives this frame, so only this frame closes after PreCloseFrame.
        BOOL bOtherFrame = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos != nullptr) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView->GetParentFrame() != this) {
                bOtherFrame = TRUE;
                break;
            }
        }
        if (!bOtherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

BOOL CFrameWnd::OnQueryEndSession()
{
    // Logging off or shutting down asks what closing the main window asks (each modified
    // document, in its own words); Cancel answers FALSE, which stops the session's end.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        return pApp->SaveAllModified();
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding)
{
    // The session ends for good: everything was asked at the query, so the documents close
    // without another question and the main window goes as after File > Exit (what it keeps
    // at its end is kept). A session that did not end (another program refused) changes
    // nothing.
    CWinApp* pApp = AfxGetApp();
    if (!bEnding || pApp == nullptr || pApp->m_pMainWnd != this)
        return;
    pApp->CloseAllDocuments(TRUE);
    // m_hWnd is checked because closing the documents may already have destroyed this window.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// This only acts on frames with FWS_ADDTOTITLE. With bAddToTitle FALSE, or with no active
// document, the caption becomes the frame title alone.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != nullptr)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// Example with title "App", document "Report" and m_nWindow 2: prefix style gives "Report:2 -
// App", and the other style gives "App - Report:2". An m_nWindow of 0 or -1 adds no suffix. A null
// or empty name leaves only "App".
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString text;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName != nullptr && *lpszDocName != 0) {
            text = lpszDocName;
            if (m_nWindow > 0)
                text.AppendFormat(L":%d", m_nWindow);
            text += L" - ";
        }
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (lpszDocName != nullptr && *lpszDocName != 0) {
            text += L" - ";
            text += lpszDocName;
            if (m_nWindow > 0)
                text.AppendFormat(L":%d", m_nWindow);
        }
    }
    // With a maximized MDI child the system shows "<title> - [<child's title>]": that is this
    // title already. Setting it again would only redraw the caption, at every idle pass.
    CString old;
    GetWindowText(old);
    const CString decorated = text + L" - [";
    // Example: text "App" and caption "App - [Report]". The caption starts with "App - [" and ends
    // with "]", so it is left as it is.
    if (old != text && !(old.Left(decorated.GetLength()) == decorated && old.Right(1) == L"]"))
        SetWindowText(text);
}

// Null selects the frame's default menu. The menu is set only when it differs from the current
// one.
void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (m_pPreviewState != nullptr)
        return;   // the menu comes back when the preview closes
    if (hMenuAlt == nullptr)
        hMenuAlt = m_hMenuDefault;
    if (hMenuAlt != nullptr && ::GetMenu(m_hWnd) != hMenuAlt)
        ::SetMenu(m_hWnd, hMenuAlt);
}

// The active view is asked first, then this frame's own map, then the application. The first
// handler that returns TRUE ends the routing.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* pView = GetActiveView();
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_pPreviewState != nullptr)
        return FALSE;   // no accelerators under print preview
    // Only keyboard messages are translated. A nonzero result means the key became a command and
    // the message must not be dispatched further.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr)
        return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

// Each item's state comes from CCmdUI::DoUpdate routed from this frame. Items with no handler are
// disabled only when m_bAutoMenuEnable is set and the ID is below 0xF000. An ID of -1 marks a
// popup, which is never auto-disabled.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID == 0)
            continue;   // separator
        if (state.m_nID == (UINT)-1) {
            // A sub-menu: enabled by the state of its first item's command.
            state.m_pSubMenu = pMenu->GetSubMenu((int)state.m_nIndex);
            // A sub-menu whose first item is a separator or another popup has no command to take
            // its state from, so it is left unchanged.
            if (state.m_pSubMenu == nullptr || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == (UINT)-1)
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // The recent-file list adds and removes items while it updates.
        UINT nCount = pMenu->GetMenuItemCount();
        // Example: index 5, old count 10, new count 7. The index moves back by 3 to 2, then steps
        // past any items that still carry the same ID so they are not updated twice. A grown menu
        // only raises m_nIndexMax.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID((int)state.m_nIndex) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Flags 0xFFFF with a null menu handle mean the menu has closed, so the idle prompt returns.
    // Separators, popups and IDs 0xF000 to 0xF1EF show a blank pane.
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
    } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = nItemID;
    }
    // The message is sent only when the ID differs from the last one shown, so moving within one
    // item does not redraw the pane.
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, (WPARAM)m_nIDTracking);
}

// The prompt is the first substring of the string resource with that ID; tooltips use the second.
// "Ready" is used only for the idle ID when no string exists, and every other unknown ID gives an
// empty text.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString full;
    if (nID != 0 && full.LoadString(nID))
        AfxExtractSubString(rMessage, full, 0);
    else if (nID == AFX_IDS_IDLEMESSAGE)
        rMessage = L"Ready";
    else
        rMessage.Empty();
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

// Text in lParam wins over an ID in wParam, and both zero give an empty pane. Text-only calls
// record ID 0. The previous ID is returned so a caller can put it back. m_bMessageShown is set
// even when there is no bar.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    UINT nIDLast = m_nIDLastMessage;
    m_nIDLastMessage = (UINT)wParam;
    m_bMessageShown = true;
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar != nullptr) {
        CString strMessage;
        LPCTSTR lpsz = nullptr;
        if (lParam != 0)
            lpsz = (LPCTSTR)lParam;
        else if (wParam != 0) {
            GetMessageString((UINT)wParam, strMessage);
            lpsz = strMessage;
        }
        CStatusBar* pBar = DYNAMIC_DOWNCAST(CStatusBar, pMessageBar);
        if (pBar != nullptr)
            pBar->SetPaneText(0, lpsz ? lpsz : L"");
        else
            pMessageBar->SetWindowText(lpsz ? lpsz : L"");
    }
    return (LRESULT)nIDLast;
}

// SendMessage is synchronous, so the text only needs to live for the duration of the call.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID); }

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // The title is rebuilt at every idle pass. UpdateFrameTitleForDocument skips SetWindowText
    // when the caption already matches.
    OnUpdateFrameTitle(TRUE);
    // "Ready" at first; afterwards the pane keeps whatever text was last put there.
    if (!m_bMessageShown && GetMessageBar() != nullptr)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    return 0;
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    // A dialog or message box of this frame waits for input: the program's idle time does not
    // come while it is up, yet the keys typed into it may switch Caps, Num or Scroll Lock. The
    // status bar's panes follow them as at idle time; the other bars wait for the dialog.
    if (nWhy == MSGF_DIALOGBOX) {
        // Null when there is no status bar, or when the child with that ID is not a CControlBar.
        CControlBar* pStatusBar = GetControlBar(AFX_IDW_STATUS_BAR);
        if (pStatusBar != nullptr)
            pStatusBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    }
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT nVK;
    switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS: nVK = VK_CAPITAL; break;
    case ID_INDICATOR_NUM: nVK = VK_NUMLOCK; break;
    case ID_INDICATOR_SCRL: nVK = VK_SCROLL; break;
    default: pCmdUI->ContinueRouting(); return;
    }
    // The low bit of GetKeyState is the key's toggle state. Any other ID keeps routing so another
    // handler can answer it.
    pCmdUI->Enable(::GetKeyState((int)nVK) & 1);
}

// Null when no descendant has that ID or when it is not a CControlBar.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    return DYNAMIC_DOWNCAST(CControlBar, GetDescendantWindow((int)nID, TRUE));
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT, LPCRECT)
{
    // Bars stay where their alignment puts them; docking only lays the frame out again.
    if (pBar != nullptr)
        RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (pBar == nullptr)
        return;
    // The bar is shown with SW_SHOWNOACTIVATE so it does not take activation. bDelay is not read,
    // so the layout is redone at once.
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar != nullptr) {
        pCmdUI->SetCheck(pBar->IsVisible());
        return;
    }
    // When there is no bar with the command's ID, routing continues so another handler can set the
    // item's state.
    pCmdUI->ContinueRouting();
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    if (pBar != nullptr) {
        ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
        return TRUE;
    }
    // FALSE, under ON_COMMAND_EX, lets the command go on to other handlers when no bar has this
    // ID.
    return FALSE;
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    TOOLTIPTEXTW* pTTT = (TOOLTIPTEXTW*)pNMHDR;
    UINT_PTR nIDFrom = pNMHDR->idFrom;
    // With TTF_IDISHWND, idFrom holds the tool's window handle, so it is turned into that
    // control's ID. An ID of 0 is left unhandled.
    if (pTTT->uFlags & TTF_IDISHWND)
        nIDFrom = (UINT_PTR)::GetDlgCtrlID((HWND)nIDFrom);
    if (nIDFrom == 0)
        return FALSE;
    CString full, tip;
    // The tip is the second substring of the string resource. A missing string or substring still
    // answers with an empty tip, and lstrcpynW cuts the text to fit szText.
    if (full.LoadString((UINT)nIDFrom) && !AfxExtractSubString(tip, full, 1))
        tip.Empty();
    lstrcpynW(pTTT->szText, tip, (int)_countof(pTTT->szText));
    *pResult = 0;
    return TRUE;
}

BOOL CFrameWnd::OnToolBarHotItem(UINT, NMHDR* pNMHDR, LRESULT*)
{
    // Fly-by help: the prompt of the button under the pointer, "Ready" when it leaves.
    CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(pNMHDR->hwndFrom));
    // Only bars with CBRS_FLYBY give fly-by prompts. Both paths return FALSE, so the notification
    // is not treated as handled.
    if (pBar == nullptr || !(pBar->GetBarStyle() & CBRS_FLYBY))
        return FALSE;
    NMTBHOTITEM* pHot = (NMTBHOTITEM*)pNMHDR;
    UINT nID = (pHot->dwFlags & HICF_LEAVING) ? AFX_IDS_IDLEMESSAGE : (UINT)pHot->idNew;
    // While a button is hot, m_nIDTracking holds its ID; leaving the bar resets it to 0.
    m_nIDTracking = nID == AFX_IDS_IDLEMESSAGE ? 0 : nID;
    SetMessageText(nID);
    return FALSE;
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    // The frame is activated first so the opened documents appear in front. Passing -1 to
    // DragQueryFileW returns the file count, and DragFinish releases the drop handle after every
    // file has been opened.
    SetActiveWindow();
    UINT nFiles = ::DragQueryFileW(hDropInfo, (UINT)-1, nullptr, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT i = 0; i < nFiles && pApp != nullptr; i++) {
        wchar_t szFileName[MAX_PATH];
        ::DragQueryFileW(hDropInfo, i, szFileName, MAX_PATH);
        pApp->OpenDocumentFile(szFileName);
    }
    ::DragFinish(hDropInfo);
}

// The window itself is never returned, only its nearest ancestor that is a CFrameWnd. The result
// is null when there is no window or no such ancestor.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    CWnd* pParentWnd = GetParent();
    while (pParentWnd != nullptr) {
        if (pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return (CFrameWnd*)pParentWnd;
        pParentWnd = pParentWnd->GetParent();
    }
    return nullptr;
}

// The walk starts at this window when it is itself a frame and climbs to the outermost frame.
// Example: a view in an MDI child inside an MDI frame gives the MDI frame.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    CFrameWnd* pFrameWnd = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)this : GetParentFrame();
    if (pFrameWnd != nullptr) {
        CFrameWnd* pTemp;
        while ((pTemp = pFrameWnd->GetParentFrame()) != nullptr)
            pFrameWnd = pTemp;
    }
    return pFrameWnd;
}

// ---------------------------------------------------------------------------------------
