// CWnd's helpers: window text, the window's relatives (descendants, parents and owners),
// centring, activation, update of dialog controls and the layout of control bars.
#include "afxwin.h"
#include <algorithm>

// ---------------------------------------------------------------------------------------
// Helpers

void CWnd::GetWindowText(CString& rString) const
{
    // The length excludes the terminator, so the buffer has n + 1 slots. Assigning c_str() stops
    // at the first null, so text that shrank between the two calls comes out shorter rather than
    // padded.
    int n = ::GetWindowTextLengthW(m_hWnd);
    std::wstring buf((size_t)n + 1, L'\0');
    ::GetWindowTextW(m_hWnd, &buf[0], n + 1);
    rString = buf.c_str();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control yields an empty string and a return of 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd == nullptr)
        return 0;
    int n = ::GetWindowTextLengthW(hWnd);
    std::wstring buf((size_t)n + 1, L'\0');
    ::GetWindowTextW(hWnd, &buf[0], n + 1);
    rString = buf.c_str();
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // The lowest checked ID in the range wins. The 0 for none cannot be told apart from a checked
    // button whose ID is 0.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}

int CWnd::GetScrollLimit(int nBar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, nBar, &info))
        return 0;
    // Example: nMax 100 and nPage 10 give 100 - 9 = 91, the highest position the thumb reaches.
    // With nPage 0, max(-1, 0) = 0, so the limit is nMax itself.
    return info.nMax - std::max((int)info.nPage - 1, 0);
}

static void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
            // With bOnlyPerm, only children with a permanent CWnd receive the message, called
            // directly rather than through SendMessageW.
            if (pWnd != nullptr)
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        } else {
            ::SendMessageW(hChild, message, wParam, lParam);
        }
        // Recursion follows the nesting of windows, and only children that have children of their
        // own are descended into.
        if (bDeep && ::GetTopWindow(hChild) != nullptr)
            SendToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND hWndChild = ::GetDlgItem(m_hWnd, nID);
    if (hWndChild != nullptr) {
        // A direct child with the ID that has children of its own is searched first, so a deeper
        // window with the same ID wins over it.
        if (::GetTopWindow(hWndChild) != nullptr) {
            CWnd* pWnd = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm);
            if (pWnd != nullptr)
                return pWnd;
        }
        if (!bOnlyPerm)
            return FromHandle(hWndChild);
        // With bOnlyPerm, a matching child without a permanent CWnd does not count, and the search
        // goes on below the other children.
        CWnd* p = FromHandlePermanent(hWndChild);
        if (p != nullptr)
            return p;
    }
    // Depth-first over every child that has children; the first match in z-order wins.
    for (hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (::GetTopWindow(hWndChild) != nullptr) {
            CWnd* pWnd = FromHandle(hWndChild)->GetDescendantWindow(nID, bOnlyPerm);
            if (pWnd != nullptr)
                return pWnd;
        }
    }
    return nullptr;
}

CWnd* CWnd::GetOwner() const
{
    // An owner set in m_hWndOwner overrides the parent.
    return m_hWndOwner != nullptr ? FromHandle(m_hWndOwner) : GetParent();
}

static HWND AfxGetParentOwner(HWND hWnd)
{
    if (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

CWnd* CWnd::GetParentOwner() const
{
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    // Climbs parents only while the current window is a child. The first non-child window is
    // returned itself, not its owner.
    while ((::GetWindowLongPtrW(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != nullptr)
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    // Follows parent links for child windows and owner links for the others. A control in a dialog
    // owned by a frame therefore resolves to that frame's top-level window.
    while ((hWndT = AfxGetParentOwner(hWndParent)) != nullptr)
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != nullptr)
        hWndOwner = hWndT;
    return FromHandle(hWndOwner);
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = pParent->GetSafeHwnd();
    // Without a window from pParent, the main window stands in.
    if (hWnd == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain->GetSafeHwnd();
    }
    // Up to the top-level window, whose last active popup owns new dialogs.
    while (hWnd != nullptr && (::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    HWND hWndTop = hWnd;
    // pWndTop gets the top-level window before the popup step, so callers can tell it apart from
    // the popup that is returned.
    if (pWndTop != nullptr)
        *pWndTop = hWndTop;
    if (hWnd != nullptr)
        hWnd = ::GetLastActivePopup(hWnd);
    return FromHandle(hWnd);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (hWndCenter == nullptr)
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea, rcCenter;
    if (!(dwStyle & WS_CHILD)) {
        // A hidden or minimized owner is not used, and the window centres on the monitor's work
        // area instead.
        if (hWndCenter != nullptr && (!::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)))
            hWndCenter = nullptr;
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        HMONITOR hMon = ::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        ::GetMonitorInfoW(hMon, &mi);
        rcArea = mi.rcWork;
        if (hWndCenter == nullptr)
            rcCenter = rcArea;
        else
            ::GetWindowRect(hWndCenter, &rcCenter);
    } else {
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (POINT*)&rcCenter, 2);
    }
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    // Example: a centre rect from 0 to 1000 and width 300 give x = 500 - 150 = 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Right and bottom are clamped before left and top, so a window larger than the area aligns to
    // its left or top edge. With area 0..800 and w 1000, x goes to -200, then to 0.
    if (x + w > rcArea.right) x = rcArea.right - w;
    if (x < rcArea.left) x = rcArea.left;
    if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    if (y < rcArea.top) y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (lpszCaption == nullptr) {
        CWinApp* pApp = AfxGetApp();
        lpszCaption = pApp != nullptr && pApp->m_pszAppName != nullptr ? pApp->m_pszAppName : L"";
    }
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::IsTopParentActive() const
{
    CWnd* pWndTopLevel = GetTopLevelParent();
    // True only when the foreground window is the top-level window's last active popup, which is
    // the window itself when it has no popup.
    return pWndTopLevel != nullptr && CWnd::GetForegroundWindow() == pWndTopLevel->GetLastActivePopup();
}

void CWnd::ActivateTopParent()
{
    CWnd* pTopLevel = GetTopLevelParent();
    if (pTopLevel == nullptr)
        return;
    CWnd* pActive = GetActiveWindow();
    // The top-level window is activated only when the active window is neither that window nor one
    // inside it.
    if (pActive == nullptr || (pActive->m_hWnd != pTopLevel->m_hWnd && !::IsChild(pTopLevel->m_hWnd, pActive->m_hWnd)))
        pTopLevel->SetActiveWindow();
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Innermost window first: each CWnd on the way up to hWndStop may claim the message. hWndStop
    // itself still gets its chance before the walk stops.
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
        // Messages of a dialog or other popup are not translated by the windows that own it.
        if (!(::GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    CWnd wndTemp;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        state.m_nID = (UINT)::GetDlgCtrlID(hWndChild);
        // One state object is reused for every child, and m_pOther lets DoUpdate act on the
        // control itself.
        state.m_pOther = FromHandle(hWndChild);
        // Buttons that only send notifications are not auto-disabled.
        wchar_t cls[16] = {0};
        ::GetClassNameW(hWndChild, cls, 16);
        BOOL bDisable = bDisableIfNoHndler;
        if (lstrcmpiW(cls, L"Button") == 0) {
            // The low four bits of a button's style hold its kind. Auto buttons toggle themselves
            // and group boxes send nothing, so the lack of a handler is no reason to grey them.
            UINT style = (UINT)::GetWindowLongPtrW(hWndChild, GWL_STYLE) & 0x0F;
            if (style == BS_AUTOCHECKBOX || style == BS_AUTO3STATE || style == BS_GROUPBOX || style == BS_AUTORADIOBUTTON)
                bDisable = FALSE;
        }
        state.DoUpdate(pTarget, bDisable);
    }
}

// Layout of control bars: each bar in [nIDFirst, nIDLast] takes its share of the client area
// in answer to WM_SIZEPARENT; the window nIDLeftOver gets what is left.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout{};
    HWND hWndLeftOver = nullptr;
    layout.bStretch = bStretch;
    // After the loop, sizeTotal holds whatever the bars wrote. It is read only by a query without
    // bStretch.
    layout.sizeTotal.cx = layout.sizeTotal.cy = 0;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // A query moves nothing, so no batch is begun and the bars see a null hDWP. The 8 is only the
    // starting room of the batch.
    if (nFlags != reposQuery)
        layout.hDWP = ::BeginDeferWindowPos(8);
    else
        layout.hDWP = nullptr;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = (UINT)::GetDlgCtrlID(hWndChild);
        CWnd* pWnd = FromHandlePermanent(hWndChild);
        // The left-over window is only remembered and gets no WM_SIZEPARENT. Only bars in the ID
        // range with a permanent CWnd are asked.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && pWnd != nullptr)
            ::SendMessageW(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    if (nFlags == reposQuery) {
        // A query returns the rectangle left over when bStretch is set, otherwise the total size
        // as a rectangle at the origin.
        if (bStretch)
            ::CopyRect(lpRectParam, &layout.rect);
        else {
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != nullptr) {
        // With reposExtra, lpRectParam gives an inset per side. For example, left 2 and right 2 on
        // 0..100 leave 2..98.
        if (nFlags == reposExtra && lpRectParam != nullptr) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
    }
    // Every deferred move takes effect here at once.
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
}

void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    HWND hWndParent = ::GetParent(hWnd);
    RECT rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(nullptr, hWndParent, (POINT*)&rectOld, 2);
    if (::EqualRect(&rectOld, lpRect))
        return;
    if (lpLayout->hDWP != nullptr)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                          SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}
