/*
 * Hosts a list box and a separate vertical scroll bar as children of one window that serves as a
 * drop-down. The notify window given to the constructor learns of Enter, Escape, navigation keys,
 * clicks and late focus losses through registered messages. OnCreate makes both children at zero
 * size. SetActive is called once the window is placed: it sizes the children to whole rows, sets
 * the scroll range and starts a timer that makes the row under the cursor the selection. The
 * scroll bar's position is kept in step by hand from key presses and scroll messages, because the
 * list box is created without a scroll bar of its own.
 */
#include "controls/xcombolist.h"
#include <algorithm>

// Registered by name when the program starts. Any window that registers the same name gets the
// same number and can map these messages.
UINT WM_XCOMBOLIST_VK_RETURN = ::RegisterWindowMessage(_T("WM_XCOMBOLIST_VK_RETURN"));
UINT WM_XCOMBOLIST_KEYDOWN = ::RegisterWindowMessage(_T("WM_XCOMBOLIST_KEYDOWN"));
UINT WM_XCOMBOLIST_LBUTTONUP = ::RegisterWindowMessage(_T("WM_XCOMBOLIST_LBUTTONUP"));

BEGIN_MESSAGE_MAP(CXComboList, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CXComboList::CXComboList(CWnd* pParent) : m_pParent(pParent)
{
    ASSERT(pParent != nullptr);
}

// SendMessage is synchronous, so the notify window has handled the report before the caller goes
// on. Nothing is sent once that window is gone.
void CXComboList::SendRegisteredMessage(UINT nMsg)
{
    if (m_pParent && ::IsWindow(m_pParent->GetSafeHwnd()))
        m_pParent->SendMessage(nMsg, 0, 0);
}

int CXComboList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rect(0, 0, 0, 0);
    // Both children start with zero size and SetActive places them. LBS_NOINTEGRALHEIGHT keeps the
    // list box at exactly the height SetActive gives it.
    VERIFY(m_ListBox.Create(WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, rect, this, 0));
    VERIFY(m_wndScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rect, this, 0));
    // The font comes from the window's Windows parent, which need not be the notify window kept in
    // m_pParent.
    CWnd* pParent = GetParent();
    if (pParent) {
        CFont* pFont = pParent->GetFont();
        if (pFont && pFont->GetSafeHandle()) {
            m_ListBox.SetFont(pFont, FALSE);
            m_wndScrollBar.SetFont(pFont, FALSE);
        }
    }
    return 0;
}

void CXComboList::OnDestroy()
{
    // Timer 1 is the hover tracker started by SetActive. Killing it first keeps OnTimer away from
    // a list box that is being destroyed.
    KillTimer(1);
    if (m_ListBox.GetSafeHwnd())
        m_ListBox.DestroyWindow();
    CWnd::OnDestroy();
}

// Gives the list box the focus and fits the layout on the first call only. Every call returns
// SetTimer's result, or 0 when the list box was never created.
UINT_PTR CXComboList::SetActive(int nScrollBarWidth)
{
    if (!m_ListBox.GetSafeHwnd())
        return 0;
    m_ListBox.SetFocus();
    if (m_bFirstTime) {
        m_bFirstTime = FALSE;
        CRect rcWnd, rcClient;
        GetWindowRect(&rcWnd);
        GetClientRect(&rcClient);
        // The row height is forced to at least 1, so the divisions below cannot divide by zero,
        // also on an empty list.
        int h = m_ListBox.GetItemHeight(0);
        if (h <= 0)
            h = 1;
        rcClient.top += 1;
        // Rounds the window height down to whole rows: a 100-pixel window with 16-pixel rows gives
        // 6 rows, 96 pixels.
        rcClient.bottom = rcClient.top + (rcWnd.Height() / h) * h;
        rcClient.left += 1;
        // The scroll bar takes the strip that the list box gives up on the right.
        rcClient.right -= nScrollBarWidth;
        int nVisible = rcClient.Height() / h;
        // The window shrinks to the list height plus 4 pixels of border.
        rcWnd.bottom = rcWnd.top + rcClient.Height() + 4;
        MoveWindow(&rcWnd);
        m_ListBox.MoveWindow(&rcClient);
        m_ListBox.BringWindowToTop();
        m_wndScrollBar.MoveWindow(rcClient.right, rcClient.top, nScrollBarWidth, rcClient.Height());

        int nCount = m_ListBox.GetCount();
        int nSel = m_ListBox.GetCurSel();
        if (nSel < 0)
            nSel = 0;
        SCROLLINFO si{};
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // A negative count (LB_ERR) gives a range of 0..1.
        si.nMax = nCount < 0 ? 1 : nCount;
        si.nPage = (UINT)nVisible;
        si.nPos = nSel;
        // Shows the selected row with one row above it; max keeps the top index at 0 for the first
        // row.
        m_ListBox.SetTopIndex(std::max(0, nSel - 1));
        m_wndScrollBar.SetScrollInfo(&si, TRUE);
        m_wndScrollBar.SetScrollPos(nSel, TRUE);
    }
    return SetTimer(1, 80);
}

void CXComboList::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1 && m_ListBox.GetSafeHwnd()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        // ItemFromPoint sets bOutside for a point off the rows. n is also checked against the
        // count, and the selection is only set when it differs from the current one.
        m_ListBox.ScreenToClient(&pt);
        BOOL bOutside = TRUE;
        UINT n = m_ListBox.ItemFromPoint(pt, bOutside);
        if (!bOutside && (int)n < m_ListBox.GetCount() && (int)n != m_ListBox.GetCurSel())
            m_ListBox.SetCurSel((int)n);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CXComboList::PreTranslateMessage(MSG* pMsg)
{
    // Messages for the list box pass through here before it gets them, and every message is still
    // handed on below. The list box's own key handling therefore moves its selection, while this
    // code reports the key and moves the separate scroll bar.
    if (pMsg->message == WM_KEYDOWN) {
        int cur = m_ListBox.GetCurSel();
        if (cur < 0)
            cur = 0;
        SCROLLINFO si{};
        m_wndScrollBar.GetScrollInfo(&si, SIF_ALL);
        // The scroll bar's page and upper bound drive the jumps. Page Up and Page Down move one
        // less than a page: with a page of 6, Page Down from row 10 aims at 15.
        const int page = (int)si.nPage;
        const int maxPos = si.nMax;
        int nNew = -1;
        bool found = true;
        switch (pMsg->wParam) {
        case VK_RETURN:
            SendRegisteredMessage(WM_XCOMBOLIST_VK_RETURN);
            found = false;
            break;
        case VK_ESCAPE:
            SendRegisteredMessage(WM_XCOMBOLIST_VK_ESCAPE);
            found = false;
            break;
        case VK_PRIOR:
            nNew = cur - page + 1;
            break;
        case VK_NEXT:
            nNew = cur + page - 1;
            break;
        case VK_END:
            nNew = maxPos;
            break;
        case VK_HOME:
            nNew = 0;
            break;
        case VK_UP:
            nNew = cur - 1;
            break;
        case VK_DOWN:
            nNew = cur + 1;
            break;
        default:
            found = false;
            // A letter key looks for the next item beginning with that letter after the current
            // one. FindString searches from the row after cur and wraps to the top.
            if (pMsg->wParam >= 'A' && pMsg->wParam <= 'Z') {
                TCHAR s[2] = {(TCHAR)pMsg->wParam, 0};
                int n = m_ListBox.FindString(cur, s);
                if (n != LB_ERR) {
                    nNew = n;
                    found = true;
                }
            }
            break;
        }
        if (found) {
            SendRegisteredMessage(WM_XCOMBOLIST_KEYDOWN);
            // Clamped to 0..nMax, so Home on an empty list or Down past the last row keeps the
            // thumb in range.
            nNew = std::max(0, std::min(nNew, maxPos));
            m_wndScrollBar.SetScrollPos(nNew, TRUE);
        }
    } else if (pMsg->message == WM_LBUTTONUP) {
        // Only button releases over this window or one of its children count as a click on the
        // list.
        if (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))
            SendRegisteredMessage(WM_XCOMBOLIST_LBUTTONUP);
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CXComboList::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on this window's own area, outside both children, is reported with the same message
    // as a release over the list.
    SendRegisteredMessage(WM_XCOMBOLIST_LBUTTONUP);
    CWnd::OnLButtonDown(nFlags, point);
}

void CXComboList::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // The first two losses happen while the window is being set up.
    if (++m_nCount >= 3)
        SendRegisteredMessage(WM_XCOMBOLIST_VK_ESCAPE);
}

void CXComboList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!m_ListBox.GetSafeHwnd())
        return;
    // The list box is told first so its rows move. A separate scroll bar control does not move its
    // own thumb, so the position is worked out from its info below.
    m_ListBox.SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
    SCROLLINFO si{};
    m_wndScrollBar.GetScrollInfo(&si, SIF_ALL);
    int pos = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= (int)si.nPage; break;
    case SB_PAGEDOWN: pos += (int)si.nPage; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = (int)nPos; break;
    default: break;
    }
    // Clamped like the key path: Page Up from position 2 with a page of 6 ends at 0.
    pos = std::max(0, std::min(pos, si.nMax));
    m_wndScrollBar.SetScrollPos(pos, TRUE);
    (void)pScrollBar;
}
