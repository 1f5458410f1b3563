// CWnd's tooltips: one tooltip control for the thread, fed the mouse messages of the windows
// that enabled tooltips, with the tool under the mouse found by OnToolHitTest.
#include "afxwin.h"
#include <climits>

// ---------------------------------------------------------------------------------------
// Tooltips

struct AfxToolTipState {
    // The one tooltip control that every window with tooltips shares.
    HWND hWndTip = nullptr;
    // The window whose tool is current, and nLastHit its hit, with -1 meaning no tool. lastInfo is
    // kept so the same tool can be removed with TTM_DELTOOLW.
    HWND hWndLast = nullptr;
    INT_PTR nLastHit = -1;
    TOOLINFOW lastInfo{};
};

static AfxToolTipState& ToolTipState()
{
    // Built once on first use and never deleted, so it lasts as long as the process.
    static AfxToolTipState* state = new AfxToolTipState;
    return *state;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    if (m_nFlags & WF_TOOLTIPS)
        FilterToolTipMessage(pMsg);
    // Always FALSE: tooltips only watch messages and never consume them.
    return FALSE;
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    AfxToolTipState& st = ToolTipState();
    if (!bEnable) {
        if (st.hWndLast == m_hWnd)
            CancelToolTips();
        m_nFlags &= ~WF_TOOLTIPS;
        return TRUE;
    }
    // The tooltip is recreated if it was destroyed since.
    if (st.hWndTip == nullptr || !::IsWindow(st.hWndTip)) {
        st.hWndTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                       AfxGetInstanceHandle(), nullptr);
        if (st.hWndTip == nullptr)
            return FALSE;
        ::SendMessageW(st.hWndTip, TTM_SETMAXTIPWIDTH, 0, SHRT_MAX);
    }
    m_nFlags |= WF_TOOLTIPS;
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    // -1 means no tool, and callers test for exactly that.
    if (hWndChild == nullptr || hWndChild == m_hWnd)
        return -1;
    int nHit = ::GetDlgCtrlID(hWndChild);
    // Only a caller's struct that is large enough is filled.
    if (pTI != nullptr && pTI->cbSize >= sizeof(TTTOOLINFOW)) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        // The child window itself is the tool, and its text is asked for through a callback when
        // the tip shows.
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKW;
        pTI->uFlags |= TTF_CENTERTIP;
    }
    return nHit;
}

void PASCAL CWnd::CancelToolTips(BOOL)
{
    AfxToolTipState& st = ToolTipState();
    // A tool is removed only if one was added.
    if (st.hWndTip != nullptr && st.nLastHit != -1) {
        ::SendMessageW(st.hWndTip, TTM_ACTIVATE, FALSE, 0);
        ::SendMessageW(st.hWndTip, TTM_DELTOOLW, 0, (LPARAM)&st.lastInfo);
    }
    st.nLastHit = -1;
    st.hWndLast = nullptr;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    UINT message = pMsg->message;
    if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP &&
        message != WM_RBUTTONDOWN && message != WM_RBUTTONUP && message != WM_MBUTTONDOWN &&
        message != WM_MBUTTONUP && message != WM_MOUSELEAVE)
        return;
    AfxToolTipState& st = ToolTipState();
    if (st.hWndTip == nullptr)
        return;
    if (message == WM_MOUSELEAVE) {
        CancelToolTips();
        return;
    }
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    INT_PTR nHit = OnToolHitTest(pt, &ti);
    // The tool is replaced only when the window or the hit changes; moving within the same tool
    // only relays.
    if (st.hWndLast != m_hWnd || nHit != st.nLastHit) {
        CancelToolTips();
        if (nHit != -1) {
            // A tool given by rectangle that has an empty rectangle covers the whole client area.
            if (!(ti.uFlags & TTF_IDISHWND) && ::IsRectEmpty(&ti.rect))
                ::GetClientRect(m_hWnd, &ti.rect);
            if (ti.hwnd == nullptr)
                ti.hwnd = m_hWnd;
            ::SendMessageW(st.hWndTip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
            ::SendMessageW(st.hWndTip, TTM_ACTIVATE, TRUE, 0);
            st.lastInfo = ti;
            st.nLastHit = nHit;
            st.hWndLast = m_hWnd;
        }
    }
    if (nHit != -1) {
        MSG msg = *pMsg;
        ::SendMessageW(st.hWndTip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
    }
}
