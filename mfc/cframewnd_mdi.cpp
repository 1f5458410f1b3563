// The MDI main frame (its MDI client, the Window menu, routing through the active child) and
// the MDI child frames.
#include "afxwin.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

// Set while the MDI frame routes a command through its active child, so the child does not
// hand it on to the frame and the application a second time.
static bool g_bMDIRouting = false;

// CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // Once the base has loaded the resource menu, the frame's menu is kept as m_hMenuDefault;
    // OnUpdateFrameMenu falls back to it when no active child has a shared menu, and OnMDIActivate
    // restores it when the last child goes.
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == nullptr)
        return nullptr;
    int nItems = ::GetMenuItemCount(hMenuBar);
    // Scans the menu bar from its rightmost popup leftward and returns the first popup holding any
    // item whose ID is between ID_WINDOW_NEW and ID_WINDOW_SPLIT; null when no popup has one.
    for (int i = nItems - 1; i >= 0; i--) {
        HMENU hMenuPop = ::GetSubMenu(hMenuBar, i);
        if (hMenuPop == nullptr)
            continue;
        int n = ::GetMenuItemCount(hMenuPop);
        for (int j = 0; j < n; j++) {
            UINT id = ::GetMenuItemID(hMenuPop, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                return hMenuPop;
        }
    }
    return nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // The Window popup of the current menu bar is handed to the MDI client, which appends its list
    // of child windows there.
    HMENU hWindowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
    return CreateClient(lpcs, CMenu::FromHandle(hWindowMenu));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = pWindowMenu->GetSafeHmenu();
    // Child windows get Window-menu command IDs counting up from AFX_IDM_FIRST_MDICHILD.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    // MDIS_ALLCHILDSTYLES lets children keep any style; scroll bars come only from the frame's own
    // create style.
    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    if (lpCreateStruct != nullptr)
        dwStyle |= (DWORD)lpCreateStruct->style & (WS_HSCROLL | WS_VSCROLL);
    // The client starts with no size and the pane ID AFX_IDW_PANE_FIRST; OnSize's RecalcLayout
    // gives it its place beside the control bars.
    m_hWndMDIClient = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr, dwStyle, 0, 0, 0, 0, m_hWnd,
                                        (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), (LPVOID)&ccs);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (m_hWndMDIClient == nullptr) {
        if (pbMaximized) *pbMaximized = FALSE;
        return nullptr;
    }
    // WM_MDIGETACTIVE writes the maximized state through pbMaximized when it is non-null; the
    // handle becomes a CMDIChildWnd only if its permanent object is of that class, otherwise the
    // result is null.
    HWND hWnd = (HWND)::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)pbMaximized);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    // The previous frame menu is returned through CMenu::FromHandle, so it may be a temporary
    // wrapper that DeleteTempMap later deletes.
    HMENU hOld = (HMENU)::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)pFrameMenu->GetSafeHmenu(),
                                       (LPARAM)pWindowMenu->GetSafeHmenu());
    return CMenu::FromHandle(hOld);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // With no active child the frame itself is the active frame.
    return pActiveChild != nullptr ? (CFrameWnd*)pActiveChild : (CFrameWnd*)this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active document window first (view, document, child frame), then this frame and
    // the application.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != nullptr) {
        // The old value is saved and restored, also when a handler throws, so routing that nests
        // inside a handler sees the flag it had before.
        bool bOld = g_bMDIRouting;
        g_bMDIRouting = true;
        BOOL bHandled = FALSE;
        try {
            // With the flag set, the child asks only its view and itself, leaving the frame and
            // the application to the call below, so each is asked once.
            bHandled = pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        } catch (...) {
            g_bMDIRouting = bOld;
            throw;
        }
        g_bMDIRouting = bOld;
        if (bHandled)
            return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Under print preview nothing is translated here, not even the MDI system keys.
    if (m_pPreviewState != nullptr)
        return FALSE;   // no accelerators under print preview
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // MDI system keys, such as Ctrl+F4 and Ctrl+F6, are tried before the frame's own table; a
        // child's template table is tried in CMDIChildWnd::PreTranslateMessage.
        if (m_hWndMDIClient != nullptr && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
        if (m_hAccelTable != nullptr && ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
    }
    return FALSE;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc gets the MDI client handle so that menu commands and frame activation reach the
    // children.
    return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // Not the default processing: it would stretch the MDI client over the control bars.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
}

void CMDIFrameWnd::OnDestroy() { CFrameWnd::OnDestroy(); }

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = nullptr;
    // The document name goes into the frame title only while the active child is not maximized and
    // has a document; otherwise the frame shows its own title alone.
    if (bAddToTitle && pActiveChild != nullptr && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0 &&
        (pDocument = pActiveChild->GetActiveDocument()) != nullptr) {
        CString docTitle = pDocument->GetTitle();
        int nWindow = m_nWindow;
        // m_nWindow is swapped for the child's number during the call, so a child with number 2
        // gets its number in the frame title, and it is restored right after.
        m_nWindow = pActiveChild->m_nWindow;
        UpdateFrameTitleForDocument(docTitle);
        m_nWindow = nWindow;
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (m_hWndMDIClient == nullptr || m_pPreviewState != nullptr)
        return;
    HMENU hMenu = hMenuAlt;
    // The menu is chosen in this order: the explicit hMenuAlt, then the active child's shared
    // menu, then the frame's default menu.
    if (hMenu == nullptr) {
        CMDIChildWnd* pActiveChild = MDIGetActive();
        if (pActiveChild != nullptr && pActiveChild->m_hMenuShared != nullptr)
            hMenu = pActiveChild->m_hMenuShared;
        else
            hMenu = m_hMenuDefault;
    }
    // The menu is set and redrawn only when it differs from the current one, since this runs on
    // every idle pass.
    if (hMenu != nullptr && ::GetMenu(m_hWnd) != hMenu) {
        ::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenu, (LPARAM)GetWindowMenuPopup(hMenu));
        ::DrawMenuBar(m_hWnd);
    }
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    // Each idle pass refreshes the menu, then the active child's title, which also updates the
    // frame title, before the base processing.
    OnUpdateFrameMenu(nullptr);
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != nullptr)
        pActiveChild->OnUpdateFrameTitle(TRUE);
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    // Returning FALSE for any other ID tells ON_COMMAND_EX routing to keep looking for a handler.
    default: return FALSE;
    }
    return TRUE;
}

// The Window commands, including ID_WINDOW_NEW, are enabled only while a child is active.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // Without an active child, its document or the document's template, the command does nothing.
    CDocument* pDocument = pActiveChild != nullptr ? pActiveChild->GetActiveDocument() : nullptr;
    if (pDocument == nullptr)
        return;
    CDocTemplate* pTemplate = pDocument->GetDocTemplate();
    if (pTemplate == nullptr)
        return;
    // A second frame is opened on the same document through its template, with the active child
    // passed to CreateNewFrame; a failed creation is ignored.
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame != nullptr)
        pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// ---------------------------------------------------------------------------------------
// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A default class is registered only when none is given; WS_CHILD is forced because the window
    // lives inside the MDI client, and FWS_PREFIXTITLE puts the document name first.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), nullptr);
    cs.style |= WS_CHILD;
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // With no parent given, the main window is used if it is an MDI frame.
    if (pParentWnd == nullptr)
        pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pParentWnd == nullptr || pParentWnd->m_hWndMDIClient == nullptr) {
        // Without an MDI frame and client the window cannot exist, so PostNcDestroy runs the
        // cleanup that a destroyed window would get.
        PostNcDestroy();
        return FALSE;
    }
    // The frame's layout is brought up to date before the child is placed in its client.
    pParentWnd->RecalcLayout();
    m_strTitle = lpszWindowName;

    CREATESTRUCTW cs{};
    cs.style = (LONG)dwStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    // CW_USEDEFAULT in left alone makes all four values default, as with rectDefault.
    if (rect.left == CW_USEDEFAULT) {
        cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    } else {
        cs.x = rect.left;
        cs.y = rect.top;
        // A rectangle {10, 20, 310, 220} becomes x 10, y 20, cx 300, cy 200.
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
    }
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = (LPVOID)pContext;
    // PreCreateWindow may change the class and style, and the MDI create structure is built from
    // its result.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCTW mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // WS_MAXIMIZE and WS_VISIBLE are removed so the child is created hidden and shown below with
    // the requested state.
    mcs.style = (DWORD)cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    // The create context travels in lParam and is read back in OnCreate.
    mcs.lParam = (LPARAM)cs.lpCreateParams;
    // The hook attaches this object to the window that WM_MDICREATE creates; when unhooking
    // returns FALSE, PostNcDestroy runs, and a null handle then returns FALSE.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (hWnd == nullptr)
        return FALSE;
    // The child is shown in the order minimized, maximized or normal, and then activated, only
    // when WS_VISIBLE was asked for.
    if (cs.style & WS_VISIBLE) {
        ::BringWindowToTop(hWnd);
        if (cs.style & WS_MINIMIZE)
            ShowWindow(SW_SHOWMINIMIZED);
        else if (cs.style & WS_MAXIMIZE)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
            ShowWindow(SW_SHOWNORMAL);
        MDIActivate();
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The resource ID doubles as the help ID; the title is the first substring of the string
    // resource, and stays empty when the string does not load.
    m_nIDHelp = nIDResource;
    CString strFullString, strTitle;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(strTitle, strFullString, 0);
    if (pContext != nullptr) {
        CMultiDocTemplate* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pContext->m_pNewDocTemplate);
        if (pTemplate != nullptr) {
            // Children of one multi-document template share the template's menu, which
            // OnMDIActivate installs.
            m_hMenuShared = pTemplate->m_hMenuShared;
            m_hAccelTable = nullptr;   // the template keeps its table; see PreTranslateMessage
        }
    }
    LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
    // A parent that is not an MDI frame becomes null here, so Create falls back to the main
    // window.
    return Create(lpszClass, strTitle, dwDefaultStyle, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // For an MDI child, lpCreateParams points at the MDICREATESTRUCT, whose lParam carries the
    // create context set in Create.
    MDICREATESTRUCTW* lpmcs = (MDICREATESTRUCTW*)lpcs->lpCreateParams;
    CCreateContext* pContext = lpmcs != nullptr ? (CCreateContext*)lpmcs->lParam : nullptr;
    return OnCreateHelper(lpcs, pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The parent is the MDI client and its parent is the frame; the frame is found only if it has
    // a permanent CMDIFrameWnd object.
    HWND hWndMDIClient = ::GetParent(m_hWnd);
    if (hWndMDIClient == nullptr)
        return nullptr;
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(hWndMDIClient)));
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // The frame is looked up before MDIDestroy, because after it only locals can be used.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    MDIDestroy();   // this object is deleted here
    // The frame's menu and title are refreshed for the child that is now active, or for none; the
    // result is TRUE once a window existed.
    if (pFrame != nullptr && pFrame->m_hWnd != nullptr) {
        pFrame->OnUpdateFrameMenu(nullptr);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    CMultiDocTemplate* pTemplate = nullptr;
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr)
        pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pDoc->GetDocTemplate());
    // The document's multi-document template supplies the table, else the child's own table.
    HACCEL hAccel = pTemplate != nullptr ? pTemplate->m_hAccelTable : m_hAccelTable;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && hAccel != nullptr) {
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // Translation targets the frame window, so the command reaches CMDIFrameWnd::OnCmdMsg and
        // is routed back through the active child.
        if (pFrame != nullptr && ::TranslateAcceleratorW(pFrame->m_hWnd, hAccel, pMsg))
            return TRUE;
    }
    return FALSE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    BOOL bVisibleThen = (GetStyle() & WS_VISIBLE) != 0;
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    // -1 asks for the default show: a child opened while the active one is maximized is shown
    // maximized too, and one already minimized stays minimized.
    if (nCmdShow == -1 && pFrameWnd != nullptr) {
        BOOL bMaximized = FALSE;
        pFrameWnd->MDIGetActive(&bMaximized);
        DWORD dwStyle = GetStyle();
        if (bMaximized || (dwStyle & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (dwStyle & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    CFrameWnd::ActivateFrame(nCmdShow);
    // The child is activated when it was hidden before the call or is not yet the active child;
    // the frame menu then follows it.
    if (!bVisibleThen || (pFrameWnd != nullptr && pFrameWnd->MDIGetActive() != this))
        MDIActivate();
    if (pFrameWnd != nullptr)
        pFrameWnd->OnUpdateFrameMenu(nullptr);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr)
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument != nullptr) {
        CString text = pDocument->GetTitle();
        // The window number is appended when positive, so "Report" in window 2 reads "Report:2".
        if (m_nWindow > 0)
            text.AppendFormat(L":%d", m_nWindow);
        CString old;
        GetWindowText(old);
        // The text is set only when it changed, since the frame calls this on every idle pass.
        if (old != text) {
            SetWindowText(text);
            // The Window menu lists the children by their titles, taken when it is built: it
            // is built again so that it names this document as its window now does.
            if (HWND hWndMDIClient = ::GetParent(m_hWnd)) {
                ::SendMessageW(hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
                if (pFrame != nullptr)
                    ::DrawMenuBar(pFrame->m_hWnd);
            }
        }
    }
}

BOOL CMDIChildWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CView* pView = GetActiveView();
    // The active view is asked first, then the child's own map through CWnd::OnCmdMsg.
    if (pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (g_bMDIRouting)
        return FALSE;   // the MDI frame asks itself and the application next
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // CWnd::OnCmdMsg asks only the frame's own handlers; CMDIFrameWnd::OnCmdMsg would route back
    // into this child.
    if (pFrame != nullptr && pFrame->CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    // The MDI client's default activation runs before the menu and view are updated.
    Default();
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return;
    if (bActivate) {
        // The template's shared menu is installed only when it is set and not already the frame's
        // menu.
        if (m_hMenuShared != nullptr && ::GetMenu(pFrame->m_hWnd) != m_hMenuShared) {
            ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)m_hMenuShared,
                           (LPARAM)pFrame->GetWindowMenuPopup(m_hMenuShared));
            ::DrawMenuBar(pFrame->m_hWnd);
        }
        // The active view is told that it is active again.
        if (m_pViewActive != nullptr)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    } else if (pActivateWnd == nullptr) {
        // The last document window is going: the frame's own menu comes back.
        pFrame->OnUpdateFrameMenu(pFrame->m_hMenuDefault);
    }
}
