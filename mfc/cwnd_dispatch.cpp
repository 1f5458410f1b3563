// CWnd's message dispatch: the message map, commands and notifications (each control gets
// the first chance at its own), and the owner-draw, scroll and colour messages reflected back
// to the control that sent them.
#include "afxwin.h"

// ---------------------------------------------------------------------------------------
// Message dispatch

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The result a WM_NOTIFY handler writes lands here. The WM_COMMAND path reports a fixed 1
    // instead.
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        // A command that OnCommand leaves unhandled falls through to the message-map lookup below.
        // A WM_COMMAND entry in the map can still see it there.
        if (OnCommand(wParam, lParam)) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
    } else if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // These null checks guard OnNotify, which reads the header's fields without checking the
        // pointer itself.
        if (pNMHDR != nullptr && pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
            if (pResult) *pResult = lResult;
            return TRUE;
        }
    }

    AFX_CALLARGS args;
    args.message = message;
    args.wParam = wParam;
    args.lParam = lParam;
    UINT lookup = message;
    // All the colour messages from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC share one map entry
    // under WM_CTLCOLOR. nCode keeps which one arrived as its offset from WM_CTLCOLORMSGBOX, so
    // WM_CTLCOLORMSGBOX itself gives 0.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        args.nCode = (int)(message - WM_CTLCOLORMSGBOX);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), AfxEntryMessage, lookup, 0, 0);
    if (pEntry == nullptr)
        return FALSE;
    // A handler that returns false counts as not handled, so the caller goes on as if no entry
    // existed. The result is copied out only on success.
    if (!pEntry->pfn(this, args))
        return FALSE;
    if (pResult) *pResult = args.lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // WM_COMMAND packs the ID into the low word of wParam and the notification code into the high
    // word. lParam is the sending control, or null for a menu or an accelerator.
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        if (nID == 0)
            return FALSE;
        // A command that has become disabled (menu or accelerator) is not carried out.
        CTestCmdUI state;
        state.m_nID = nID;
        // The update handler fills state, and m_bEnabled decides. Returning TRUE for a disabled
        // command swallows it, so no other window carries it out either.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // Menu and accelerator commands differ only in the high word, and both go on as
        // CN_COMMAND.
        nCode = CN_COMMAND;
    } else {
        // The control gets the first chance at its own notification.
        CWnd* pChild = FromHandlePermanent(hWndCtrl);
        // Only a control with a permanent CWnd is asked; a window without one goes straight to the
        // parent's map.
        if (pChild != nullptr && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        // A control with ID 0 can handle its own notification above, but never reaches a handler
        // in the parent.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    LRESULT dummy = 0;
    // The dummy lets handlers always write a result, whether or not the caller wants one.
    if (pResult == nullptr)
        pResult = &dummy;
    // Reflected first: a control that handles its own notification keeps it from the parent.
    CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom);
    // The pChild != this test keeps a notification that a window sends to itself from being
    // handled as a reflected one.
    if (pChild != nullptr && pChild != this && pChild->OnChildNotify(WM_NOTIFY, pNMHDR->idFrom, lParam, pResult))
        return TRUE;
    UINT nID = (UINT)pNMHDR->idFrom;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // One int carries both parts: the notification code in the low word, WM_NOTIFY in the high
    // word. For example, code 5 gives MAKELONG(5, 0x004E) = 0x004E0005.
    return OnCmdMsg(nID, (int)MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        // The offset by WM_REFLECT_BASE separates the control's map entries for reflected messages
        // from entries for the same message sent to it directly. wParam and lParam pass through
        // unchanged.
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        // ID 0 is used because the reflected command goes to the control itself, so no ID needs
        // matching.
        if (OnCmdMsg(0, (int)MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        LRESULT dummy = 0;
        AFX_NOTIFY notify{pResult ? pResult : &dummy, pNMHDR};
        return OnCmdMsg(0, (int)MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
        break;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The control's handler gets its own window, the DC from wParam, and the colour type as an
        // offset. These reach it through lParam, with wParam 0.
        AFX_CTLCOLOR ctl{m_hWnd, (HDC)wParam, message - WM_CTLCOLORMSGBOX};
        LRESULT lr = 0;
        // A null brush means the control left the colours to its parent.
        if (OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, &lr) && lr != 0) {
            if (pResult) *pResult = lr;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == nullptr)
        return FALSE;
    // A window without a permanent CWnd gives FALSE, so each caller below falls back to Default.
    return pWnd->SendChildNotifyLastMsg(pResult);
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // Scroll messages from the window's own scroll bars arrive with a null pScrollBar and go
    // straight to Default.
    if (pScrollBar != nullptr && ReflectLastMsg(((CWnd*)pScrollBar)->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && ReflectLastMsg(((CWnd*)pScrollBar)->m_hWnd))
        return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    // The brush the child chose is returned as it stands.
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For menu items, hwndItem holds an HMENU, and the CMenu draws the item itself.
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        CMenu* pMenu = CMenu::FromHandle((HMENU)lpDrawItemStruct->hwndItem);
        if (pMenu != nullptr) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType != ODT_MENU) {
        // MEASUREITEMSTRUCT carries no window handle, so the control is found by its ID among the
        // direct children.
        HWND hWndChild = ::GetDlgItem(m_hWnd, (int)lpMeasureItemStruct->CtlID);
        if (hWndChild != nullptr && ReflectLastMsg(hWndChild))
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return (int)lResult;
    return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // Only create and destroy carry the child's window in lParam. Other events carry a point, so
    // they are not reflected.
    if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY)) {
        if (ReflectLastMsg((HWND)lParam))
            return;
    }
    Default();
}
