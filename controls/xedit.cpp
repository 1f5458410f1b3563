/*
 * An edit box that opens with its text selected and takes the focus and the mouse capture. It
 * tells its notify window once how editing ended: Enter and focus loss send the kill-focus
 * message, and Escape sends the escape message. The notify window is the one passed in, or the
 * Windows parent when none was given.
 */
#include "controls/xedit.h"

UINT WM_XEDIT_KILL_FOCUS = ::RegisterWindowMessage(_T("WM_XEDIT_KILL_FOCUS"));
UINT WM_XEDIT_VK_ESCAPE = ::RegisterWindowMessage(_T("WM_XEDIT_VK_ESCAPE"));

BEGIN_MESSAGE_MAP(CXEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CXEdit::CXEdit(CWnd* pParent, LPCTSTR lpszText) : m_pParent(pParent), m_strText(lpszText ? lpszText : _T(""))
{
}

int CXEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_pParent)
        m_pParent = GetParent();
    if (m_pParent && m_pParent->GetSafeHwnd())
        SetFont(m_pParent->GetFont(), TRUE);
    else
        m_pParent = nullptr;
    // SetSel(0, -1) selects the whole text, so the first key typed replaces it.
    CWnd::SetWindowText(m_strText);
    SetSel(0, -1);
    SetFocus();
    // The capture is held until OnDestroy releases it.
    SetCapture();
    return 0;
}

void CXEdit::OnDestroy()
{
    ::ReleaseCapture();
    CEdit::OnDestroy();
}

// The edit reports at most once in its life: Enter, Escape or the loss of the focus, whichever
// comes first. The focus loss caused by its own destruction therefore reports nothing more.
void CXEdit::SendRegisteredMessage(UINT nMsg)
{
    const BOOL bSentBefore = m_bMessageSent;
    m_bMessageSent = TRUE;
    if (!bSentBefore && m_pParent && ::IsWindow(m_pParent->GetSafeHwnd()))
        m_pParent->SendMessage(nMsg, 0, 0);
}

BOOL CXEdit::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are caught before the edit sees them. Returning TRUE keeps them from the
    // edit and the dialog. OnChar covers the same keys when they arrive as characters.
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_RETURN) {
            SendRegisteredMessage(WM_XEDIT_KILL_FOCUS);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            SendRegisteredMessage(WM_XEDIT_VK_ESCAPE);
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CXEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Without a notify window every character, Enter and Escape too, goes to the edit.
    if (!m_pParent || (nChar != VK_ESCAPE && nChar != VK_RETURN)) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    SendRegisteredMessage(nChar == VK_ESCAPE ? WM_XEDIT_VK_ESCAPE : WM_XEDIT_KILL_FOCUS);
}

void CXEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    SendRegisteredMessage(WM_XEDIT_KILL_FOCUS);
}

void CXEdit::OnPaint()
{
    CRect rc;
    GetClientRect(&rc);
    {
        CRect fill = rc;
        // The fill reaches 2 pixels past the client edge; CWindowDC can paint there because it
        // covers the whole window.
        fill.right += 2;
        CWindowDC dc(this);
        dc.FillSolidRect(&fill, ::GetSysColor(COLOR_WINDOW));
    }
    CEdit::OnPaint();
    CWindowDC dc(this);
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_INACTIVECAPTION));
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = (CBrush*)dc.SelectStockObject(NULL_BRUSH);
    // A one-pixel frame in the inactive caption colour is drawn over what the edit itself painted.
    dc.Rectangle(rc.left - 1, rc.top - 1, rc.right + 2, rc.bottom - 1);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}
