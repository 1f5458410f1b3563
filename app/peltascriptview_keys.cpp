// The view's keyboard shortcuts: key-down messages of the view and of its lists and chart,
// taken before they are dispatched. Each key carries out the same operation as its command.
#include "peltascriptview.h"
#include "peltascript.h"
#include "user.h"

BOOL CPeltaView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || m_listDefs.GetSafeHwnd() == nullptr)
        return CView::PreTranslateMessage(pMsg);
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    const int row = m_listDefs.GetCurSel();
    const bool definition = row >= 0 && m_listDefs.GetItemData(row) != 0;

    // Keys that are not consumed go on to the frame afterwards, whose accelerators may act
    // on them too.
    if (ctrl) {
        // While Ctrl is held only these four apply.
        switch (pMsg->wParam) {
        case 'C':
            if (definition)
                SendMessage(WM_COMMAND, ID_DEF_COPY);
            break;
        case 'X':
            if (definition && Permitted(PERM_DELETE_TEST_DEFS))
                SendMessage(WM_COMMAND, ID_DEF_CUT);
            break;
        case 'V':
            if (Permitted(PERM_CREATE_TEST_DEFS))
                SendMessage(WM_COMMAND, ID_DEF_PASTE);
            break;
        case 'Z':
            SendMessage(WM_COMMAND, ID_UNDO_DELETE);
            break;
        default:
            break;
        }
        return CView::PreTranslateMessage(pMsg);
    }
    switch (pMsg->wParam) {
    case VK_F4:
        if (definition && Permitted(PERM_EDIT_TEST_DEFS)) {
            SendMessage(WM_COMMAND, ID_DEF_EDIT);
            return TRUE;
        }
        break;
    case VK_INSERT:
        // Taken with or without the permission: the list never sees it.
        if (Permitted(PERM_CREATE_TEST_DEFS))
            SendMessage(WM_COMMAND, ID_DEF_INSERT);
        return TRUE;
    case VK_DELETE:
        // Deletes the selected definitions, or else the selected coupons (the command's rule
        // from the menu bar).
        if (Permitted(PERM_DELETE_TEST_DEFS))
            SendMessage(WM_COMMAND, ID_DEF_DELETE);
        break;
    case VK_RETURN:
        if (shift)
            OnAcceptTrace(0, 0);
        else
            OnPerformTest(0, 0);
        break;
    default:
        break;
    }
    return CView::PreTranslateMessage(pMsg);
}
