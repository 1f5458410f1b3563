// CCmdTarget's command routing through the message maps, and CCmdUI, the state of one menu
// item or control that update handlers set.
#include "afxwin.h"

// ---------------------------------------------------------------------------------------
// CCmdUI

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        // Menu items are addressed by position. Items that open a submenu are left alone by every
        // setter here.
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != nullptr) {
        // Move the focus on before disabling the control that has it.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            // WM_NEXTDLGCTL with wParam 0 and lParam FALSE asks the parent to move the focus to
            // the next control. Otherwise the focus would stay on a disabled window.
            HWND hParent = ::GetParent(m_pOther->m_hWnd);
            if (hParent != nullptr)
                ::SendMessageW(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // The flag tells DoUpdate that the handler chose the enabled state itself.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != nullptr) {
        // The check is sent only to controls that report themselves as buttons through
        // WM_GETDLGCODE.
        if (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_STATE;
        ::GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
        mii.fType |= MFT_RADIOCHECK;
        // Other state bits are kept, and only the checked bit is set or cleared. The item also
        // takes the radio-check mark type.
        mii.fState = bOn ? (mii.fState | MFS_CHECKED) : (mii.fState & ~MFS_CHECKED);
        ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        // MF_STRING replaces the item's content, so bitmap, owner-draw and separator flags are
        // dropped while the other state flags carry over.
        nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    } else if (m_pOther != nullptr) {
        CString cur;
        m_pOther->GetWindowText(cur);
        // The text is set only when it differs, so an unchanged control is not redrawn on every
        // update.
        if (cur != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // IDs 0 and those with low word FFFF are never routed.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // With handler info passed, OnCmdMsg only looks the command up without calling it. The
        // item is enabled exactly when some target handles it.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------
// CCmdTarget

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    // The base map has only the terminating entry (pfn null) and no base map, so every search ends
    // here.
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {{0, 0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &_messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nKind, UINT nMessage,
                                                           UINT nCode, UINT nID)
{
    // The class's own map is searched first, then each base map in turn. The first match wins, so
    // a derived class's entry hides its base's.
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; e++) {
            if (nKind == AfxEntryMessage) {
                if ((e->nKind == AfxEntryMessage && e->nMessage == nMessage) ||
                    (e->nKind == AfxEntryRegistered && nMessage >= 0xC000 && *e->pnMessage == nMessage))
                    return e;
                continue;
            }
            if (e->nKind != nKind)
                continue;
            // Update entries match on ID alone. Other kinds must also match the notification
            // code's low word.
            bool codeMatches = nKind == AfxEntryUpdate ? true : (WORD)e->nCode == (WORD)nCode;
            // The ID range is inclusive at both ends. An entry for 100 to 105 takes ID 105.
            if (codeMatches && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nKind;
    UINT code = 0;
    if ((UINT)nCode == CN_UPDATE_COMMAND_UI) {
        nKind = AfxEntryUpdate;
    } else {
        // The high word of nCode carries the message and the low word the notification code. A
        // high word of 0 counts as a plain command.
        UINT nMsg = HIWORD((UINT)nCode);
        code = LOWORD((UINT)nCode);
        if (nMsg == 0 || nMsg == WM_COMMAND)
            nKind = AfxEntryCommand;
        else if (nMsg == WM_NOTIFY)
            nKind = AfxEntryNotify;
        else if (nMsg == WM_REFLECT_BASE + WM_COMMAND)
            nKind = AfxEntryReflectCommand;
        else if (nMsg == WM_REFLECT_BASE + WM_NOTIFY)
            nKind = AfxEntryReflectNotify;
        else
            return FALSE;
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nKind, 0, code, nID);
    if (pEntry == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = pEntry;
        return TRUE;
    }
    AFX_CALLARGS args;
    args.nID = nID;
    args.nCode = (int)code;
    args.pExtra = pExtra;
    if (nKind == AfxEntryUpdate) {
        CCmdUI* pCmdUI = (CCmdUI*)pExtra;
        pCmdUI->m_bContinueRouting = FALSE;
        pEntry->pfn(this, args);
        // A handler that sets m_bContinueRouting marks the update as not handled. FALSE then goes
        // back, and the caller can route on.
        BOOL bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        return bResult;
    }
    return pEntry->pfn(this, args);
}

// Each call sets the cursor at once. Restore sets the wait cursor again after something else
// changed it.
void CCmdTarget::BeginWaitCursor() { ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)); }
void CCmdTarget::EndWaitCursor() { ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); }
void CCmdTarget::RestoreWaitCursor() { ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)); }
