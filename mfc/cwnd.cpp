// CWnd's core: the map from window handles to objects, the window procedure that every
// subclassed window shares, the creation hook that subclasses a window as it is created, and
// creation and destruction. Dispatch through the message map is in cwnd_dispatch.cpp.
#include "afxwin.h"
#include <unordered_map>
#include <set>
#include <string>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// ---------------------------------------------------------------------------------------
// Handle map and per-thread message state

struct CWndTempMap {
    // Handles owned by attached objects: Attach adds entries, and Detach and DestroyWindow remove
    // them.
    std::unordered_map<HWND, CWnd*> permanent;
    // Wrappers that FromHandle makes for handles no object owns; they live until DeleteTempMap.
    std::unordered_map<HWND, CWnd*> temporary;
};

// One process-wide map that is heap-allocated and never freed, so it stays usable during static
// destruction, unlike t_state, which is per thread.
static CWndTempMap& WndMap()
{
    static CWndTempMap* map = new CWndTempMap;
    return *map;
}

struct AfxWndState {
    // The message AfxCallWndProc is currently dispatching on this thread, replayed by Default and
    // SendChildNotifyLastMsg.
    MSG lastSentMsg{};
    // The object CreateEx wants attached to the next window created; the CBT hook clears it when
    // it attaches.
    CWnd* pWndInit = nullptr;
    HHOOK hHookCbt = nullptr;
};

static thread_local AfxWndState t_state;

// Insert-after markers for z-order calls; the temporary flag makes their destructor return at
// once.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

// Only for the insert-after markers above: never in the handle map, never destroyed.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_bTemporary(true) {}

CWnd::~CWnd()
{
    if (m_bTemporary || m_hWnd == nullptr)
        return;
    // A window that outlives its object would send messages to freed memory.
    if (FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
    // Reached when destruction did not already detach, for instance when this object is not the
    // handle's permanent owner.
    if (m_hWnd != nullptr)
        Detach();
}

// Looks in the permanent map, then the temporary one, and otherwise makes a temporary wrapper; a
// pointer returned from here may be deleted by the next DeleteTempMap, so it must not be kept.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    CWndTempMap& map = WndMap();
    auto it = map.permanent.find(hWnd);
    if (it != map.permanent.end())
        return it->second;
    auto tt = map.temporary.find(hWnd);
    if (tt != map.temporary.end())
        return tt->second;
    CWnd* p = new CWnd;
    p->m_hWnd = hWnd;
    p->m_bTemporary = true;
    map.temporary[hWnd] = p;
    return p;
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    CWndTempMap& map = WndMap();
    auto it = map.permanent.find(hWnd);
    return it != map.permanent.end() ? it->second : nullptr;
}

// The destructor returns early for temporary objects, so only the C++ wrappers go and the windows
// themselves stay alive.
void PASCAL CWnd::DeleteTempMap()
{
    CWndTempMap& map = WndMap();
    for (auto& kv : map.temporary) {
        kv.second->m_hWnd = nullptr;
        delete kv.second;
    }
    map.temporary.clear();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Fails for a null handle or for one that already has a permanent owner, including this same
    // object.
    if (hWndNew == nullptr || FromHandlePermanent(hWndNew) != nullptr)
        return FALSE;
    CWndTempMap& map = WndMap();
    auto tt = map.temporary.find(hWndNew);
    if (tt != map.temporary.end()) {
        // Keep the temporary object (callers may still hold it) but stop it mirroring the handle
        // once the temporary map is cleared.
        map.temporary.erase(tt);
    }
    map.permanent[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

// The entry is removed only if it maps to this object, so a stale or temporary object cannot unmap
// another owner; m_hWnd is cleared and the old handle returned either way.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        auto& perm = WndMap().permanent;
        auto it = perm.find(hWnd);
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attaching before the procedure swap means the first message that reaches AfxWndProc already
    // finds this object.
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // The old procedure is saved only when it is not AfxWndProc, so DefWindowProc cannot call back
    // into AfxWndProc without end.
    if (oldProc != AfxWndProc)
        m_pfnSuper = oldProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    if (hWndControl == nullptr)
        return FALSE;
    return SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    return Detach();
}

// The hwnd, message and parameters come from AfxCallWndProc; the time and point come from this
// thread's last retrieved message, sign-extended so that 0xFFF6 reads as -10.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    t_state.lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    t_state.lastSentMsg.pt.x = (short)LOWORD(pos);
    t_state.lastSentMsg.pt.y = (short)HIWORD(pos);
    return &t_state.lastSentMsg;
}

// ---------------------------------------------------------------------------------------
// Window procedure and creation hook

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

static void AfxFinalDetach(CWnd* pWnd, HWND hWnd)
{
    // The original procedure is restored only while AfxWndProc is still installed, so the
    // procedure of a later subclasser is left in place.
    WNDPROC proc = (WNDPROC)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
    if (proc == AfxWndProc && pWnd->m_pfnSuper != nullptr)
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
    pWnd->Detach();
    pWnd->PostNcDestroy();   // may delete the object
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Saved and restored around the call so that a message sent from inside a handler does not
    // leave Default replaying the wrong message.
    MSG oldState = t_state.lastSentMsg;
    t_state.lastSentMsg.hwnd = hWnd;
    t_state.lastSentMsg.message = nMsg;
    t_state.lastSentMsg.wParam = wParam;
    t_state.lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // An exception must not unwind through the system's window-procedure frames.
        if (nMsg == WM_CREATE)
            lResult = -1;
        else if (nMsg == WM_NCCREATE)
            lResult = FALSE;
        // A CUserException is deleted without being reported; -1 for WM_CREATE and FALSE for
        // WM_NCCREATE make window creation fail.
        if (dynamic_cast<CUserException*>(e) == nullptr)
            e->ReportError();
        e->Delete();
    }
    if (nMsg == WM_NCDESTROY) {
        // Clean up when the class's own WM_NCDESTROY handler did not call the base.
        CWnd* p = CWnd::FromHandlePermanent(hWnd);
        // If OnNcDestroy already ran AfxFinalDetach, the handle maps to nothing, so this cleanup
        // runs at most once.
        if (p == pWnd)
            AfxFinalDetach(pWnd, hWnd);
    }
    t_state.lastSentMsg = oldState;
    return lResult;
}

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    // HCBT_CREATEWND comes before the new window gets WM_NCCREATE, so the object is attached
    // before its first message.
    if (code == HCBT_CREATEWND && t_state.pWndInit != nullptr) {
        CBT_CREATEWNDW* pCbt = (CBT_CREATEWNDW*)lParam;
        LPCWSTR cls = pCbt->lpcs->lpszClass;
        // IME windows are skipped, and class names given as integer atoms are never compared as
        // strings.
        bool ime = cls != nullptr && !IS_INTRESOURCE(cls) && lstrcmpiW(cls, L"IME") == 0;
        HWND hWnd = (HWND)wParam;
        if (!ime && CWnd::FromHandlePermanent(hWnd) == nullptr) {
            CWnd* pWndInit = t_state.pWndInit;
            // Cleared before attaching so that only the first qualifying window is taken and
            // AfxUnhookWindowCreate can tell the hook fired.
            t_state.pWndInit = nullptr;
            pWndInit->Attach(hWnd);
            pWndInit->PreSubclassWindow();
            WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
            if (oldProc != AfxWndProc)
                pWndInit->m_pfnSuper = oldProc;
        }
    }
    return ::CallNextHookEx(t_state.hHookCbt, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    // Later creations on this thread reuse the hook and only set pWndInit.
    if (t_state.hHookCbt == nullptr)
        t_state.hHookCbt = ::SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    t_state.pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    // If this is still set, the hook never saw the window, no object was attached, and CreateEx
    // must clean up itself.
    if (t_state.pWndInit != nullptr) {
        t_state.pWndInit = nullptr;
        return FALSE;   // the window was never created
    }
    return TRUE;
}

// The name is built from the instance and style, plus cursor, brush and icon when any is given, so
// equal arguments give the same name and register once; names live in a never-freed set, so the
// returned pointer stays valid.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::set<std::wstring>* names = new std::set<std::wstring>;
    HINSTANCE hInst = AfxGetInstanceHandle();
    wchar_t buf[128];
    if (hCursor == nullptr && hbrBackground == nullptr && hIcon == nullptr)
        swprintf(buf, 128, L"Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        swprintf(buf, 128, L"Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    auto it = names->insert(buf).first;
    WNDCLASSW wc{};
    if (!::GetClassInfoW(hInst, it->c_str(), &wc)) {
        wc.style = nClassStyle;
        // The class itself uses DefWindowProcW; the creation hook or SubclassWindow installs
        // AfxWndProc per window.
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = it->c_str();
        if (!::RegisterClassW(&wc))
            AfxThrowResourceException();
    }
    return it->c_str();
}

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
    WNDCLASSW wc{};
    if (::GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &wc))
        return TRUE;
    return ::RegisterClassW(lpWndClass) != 0;
}

// ---------------------------------------------------------------------------------------
// Creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // With no class given, a double-click, arrow-cursor, window-colored class is registered on
    // first use and reused afterward; COLOR_WINDOW + 1 is the Win32 form for a system-color brush.
    if (cs.lpszClass == nullptr) {
        static LPCTSTR defaultClass = nullptr;
        if (defaultClass == nullptr)
            defaultClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                               (HBRUSH)(COLOR_WINDOW + 1), nullptr);
        cs.lpszClass = defaultClass;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // Always a child window with no extended style; pContext travels as the creation parameter.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // For example, a rect of {10, 20, 110, 70} gives x 10, y 20, width 100 and height 50; nID
    // travels in the menu argument, which for a child window is its control ID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTW cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PreCreateWindow may change cs; if it refuses, no window is made and PostNcDestroy runs at
    // once.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Set just before CreateWindowExW so that the CBT hook attaches this object to the window
    // being made.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // When the window was attached and then failed, the WM_NCDESTROY path has already cleaned up
    // instead.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();   // creation failed before the window existed
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return FALSE;
    // Checked before the call, because WM_NCDESTROY during the call may detach this object.
    bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    // For objects that do not own the handle, a temporary wrapper keeps its now invalid handle and
    // any other object drops it.
    if (!permanent) {
        if (m_bTemporary)
            return bResult;
        m_hWnd = nullptr;
        return bResult;
    }
    // A window that was attached but never subclassed gets no WM_NCDESTROY through us.
    auto& perm = WndMap().permanent;
    auto it = perm.find(hWnd);
    // A subclassed window was already removed during WM_NCDESTROY, so this finds nothing for it.
    if (it != perm.end() && !::IsWindow(hWnd)) {
        it->second->m_hWnd = nullptr;
        perm.erase(it);
    }
    return bResult;
}

void CWnd::OnNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // The main window going away ends the program.
        pApp->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Must run while m_hWnd is still set, because DefWindowProc passes that handle on.
    Default();
    HWND hWnd = m_hWnd;
    // Doing the final detach here makes AfxCallWndProc's later check find no owner and skip it.
    if (hWnd != nullptr && FromHandlePermanent(hWnd) == this)
        AfxFinalDetach(this, hWnd);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    // nAdjustType 0 leaves the client edge out of the calculation; the rect is grown in place.
    if (nAdjustType == 0)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongPtrW(hWnd, GWL_STYLE);
    // For example, a style of 0x10 with dwRemove 0x10 and dwAdd 0 becomes 0; an unchanged style
    // returns FALSE and skips SetWindowPos.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, GWL_STYLE, (LONG_PTR)dwNewStyle);
    // With no move, size, z-order or activation change, SetWindowPos only applies the extra flags
    // passed in nFlags.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, (LONG_PTR)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// The message being handled: its default processing and its reflection to the control

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_pfnSuper is the procedure replaced at subclassing; without one, the system default runs.
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Meaningful only while AfxCallWndProc is dispatching; at other times it replays whatever the
    // thread last saved.
    const MSG& m = t_state.lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& m = t_state.lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}
