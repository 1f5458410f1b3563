#include "controls/xcombo.h"
#include "controls/dropwnd.h"

UINT WM_XCOMBOLIST_COMPLETE = ::RegisterWindowMessage(_T("WM_XCOMBOLIST_COMPLETE"));
UINT WM_XCOMBOLIST_VK_ESCAPE = ::RegisterWindowMessage(_T("WM_XCOMBOLIST_VK_ESCAPE"));

IMPLEMENT_DYNAMIC(CXCombo, CAdvComboBox)

BEGIN_MESSAGE_MAP(CXCombo, CAdvComboBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CXCombo::CXCombo(CWnd* pParent) : CAdvComboBox(0, pParent), m_pParent(pParent)
{
}

void CXCombo::SendRegisteredMessage(UINT nMsg)
{
    if (m_pParent && ::IsWindow(m_pParent->GetSafeHwnd()))
        m_pParent->SendMessage(nMsg, 0, 0);
}

void CXCombo::OnComboComplete()
{
    SendRegisteredMessage(WM_XCOMBOLIST_COMPLETE);
}

void CXCombo::OnEscapeKey()
{
    // The base reports every loss of the focus as Escape; for a cell editor a focus loss is a
    // completion (below), and a cancel reported with it would make the list drop the choice.
    if (!m_bLosingFocus)
        SendRegisteredMessage(WM_XCOMBOLIST_VK_ESCAPE);
}

void CXCombo::OnKillFocus(CWnd* pNewWnd)
{
    m_bLosingFocus = true;
    CAdvComboBox::OnKillFocus(pNewWnd);
    m_bLosingFocus = false;
    // The focus moving into the combo's own drop-down (its window or the list inside it) is part
    // of choosing, not the end of it.
    CDropWnd* pDrop = GetDropWnd();
    HWND hNew = pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr;
    HWND hDrop = pDrop ? pDrop->GetSafeHwnd() : nullptr;
    if (hDrop && hNew && (hNew == hDrop || ::IsChild(hDrop, hNew)))
        return;
    SendRegisteredMessage(WM_XCOMBOLIST_COMPLETE);
}
