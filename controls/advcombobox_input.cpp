// The open and closed list in use: the drop-down window opened, closed and accepted, the keys,
// the mouse and wheel, the focus, and type-ahead completion in the edit part.
#include "controls/advcombobox.h"
#include "controls/advcomboedit.h"
#include "controls/droplistbox.h"
#include "controls/dropwnd.h"
#include <algorithm>

// Set while the control rewrites its own edit text, so that the edit's update notification caused
// by that rewrite does not complete again. One flag for the whole process.
static bool s_bAutoAppendInProgress = false;

// ---- drop-down ----

LRESULT CAdvComboBox::OnDropdownButton(WPARAM, LPARAM)
{
    // Acts as a toggle. When the list is open this closes it; otherwise it creates the list from
    // the full m_list if none exists, then shows it. An existing auto-suggest window is reused as
    // it is.
    if (m_bDropListVisible) {
        SendMessage(WM_DROPLIST_CLOSE);
        return TRUE;
    }
    if (!m_pDropWnd)
        CreateDropList(m_list);
    if (m_pDropWnd)
        m_pDropWnd->ShowWindow(SW_SHOW);
    m_bDropListVisible = TRUE;
    return TRUE;
}

// Does nothing if a drop-down already exists, so at most one window is ever alive.
void CAdvComboBox::CreateDropList(const LIST_ITEM_LIST& droplist)
{
    CRect rc;
    if (m_pDropWnd)
        return;
    m_pDropWnd = new CDropWnd(this, droplist, m_dwACBStyle);
    GetWindowRect(&rc);
    // The window starts as a zero-height strip along the combo's bottom edge in screen
    // coordinates. Both edges are clamped to the work area, e.g. combo bottom 1050 with work area
    // bottom 1040 gives top = bottom = 1040.
    rc.top = rc.bottom;
    CRect rcWork;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    if (rc.bottom > rcWork.bottom)
        rc.bottom = rcWork.bottom;
    if (rc.top > rc.bottom)
        rc.top = rc.bottom;
    if (!m_pDropWnd->CWnd::CreateEx(0, nullptr, nullptr, 0x40001001, rc, GetDesktopWindow(), 6)) {
        // On failure the object is deleted and the pointer cleared, so the next request tries
        // again.
        delete m_pDropWnd;
        m_pDropWnd = nullptr;
        return;
    }
    // An index beyond this list falls back to row 0, e.g. m_nCurSel 7 with three suggestions
    // becomes 0. A value of -1 passes through unchanged, leaving no row highlighted.
    if (m_nCurSel > (int)droplist.size() - 1)
        m_nCurSel = 0;
    m_pDropWnd->GetListBox()->SetCurSel(m_nCurSel);
    if (m_pFont)
        m_pDropWnd->SetFont(m_pFont, TRUE);
    Notify(CBN_DROPDOWN);
}

LRESULT CAdvComboBox::OnDestroyDropdownList(WPARAM, LPARAM)
{
    // A close request with no drop-down is treated as the user finishing with the control.
    if (!m_pDropWnd) {
        OnComboComplete();
        return TRUE;
    }
    CDropWnd* pDrop = m_pDropWnd;
    // The pointer is cleared before hiding and destroying, so focus handlers that run meanwhile
    // (OnKillfocusEdit checks m_pDropWnd) see no drop-down and do not close it a second time.
    m_pDropWnd = nullptr;
    pDrop->ShowWindow(SW_HIDE);
    m_bDropListVisible = FALSE;
    pDrop->DestroyWindow();
    delete pDrop;
    InvalidateRect(&m_rcDropButton);
    // A close that follows an accepted row reports only CBN_CLOSEUP. Every other close reports
    // CBN_SELENDCANCEL first.
    if (m_bSelItem)
        m_bSelItem = false;
    else
        Notify(CBN_SELENDCANCEL);
    Notify(CBN_CLOSEUP);
    return TRUE;
}

LRESULT CAdvComboBox::OnSelectDropList(WPARAM wParam, LPARAM)
{
    if (!m_pDropWnd)
        return TRUE;
    const LIST_ITEM_LIST& shown = m_pDropWnd->GetList();
    int i = 0;
    CString text;
    bool found = false;
    // wParam is a position in the drop-down's own list, which after auto-suggest is a subset of
    // m_list. A position past its end is ignored.
    for (const _LIST_ITEM& item : shown) {
        if (i == (int)wParam) {
            text = item.strText;
            found = true;
            break;
        }
        i++;
    }
    if (!found)
        return TRUE;
    m_strEdit = text;
    // Maps the chosen text back to its index in the full m_list.
    m_nCurSel = FindStringExact(0, text);
    CWnd::SetWindowText(text);
    if (DropStyle() == CBS_DROPDOWN && m_pEdit) {
        m_pEdit->CWnd::SetWindowText(text);
        m_pEdit->SetFocus();
        m_pEdit->SetSel(0, -1, TRUE);
    }
    // Must be set before OnDestroyDropdownList below. The resulting order is CBN_SELENDOK, then
    // CBN_CLOSEUP, then CBN_SELCHANGE.
    m_bSelItem = true;
    Notify(CBN_SELENDOK);
    Invalidate();
    OnDestroyDropdownList(0, 0);
    InvalidateRect(&m_rcDropButton);
    Notify(CBN_SELCHANGE);
    return TRUE;
}

// ---- keys ----

BOOL CAdvComboBox::PreTranslateMessage(MSG* pMsg)
{
    // Only keys aimed at the combo window or its edit are handled. Everything else goes straight
    // to the base class.
    const bool mine = pMsg->hwnd == m_hWnd || (m_pEdit && pMsg->hwnd == m_pEdit->GetSafeHwnd());
    if (!mine)
        return CWnd::PreTranslateMessage(pMsg);
    if (pMsg->message == WM_KEYDOWN) {
        m_bAutoAppend = TRUE;
        switch (pMsg->wParam) {
        case VK_RETURN:
            // With a drop-down present, Return accepts the highlighted row if there is one and
            // always asks for a close. The key is swallowed.
            if (m_pDropWnd) {
                int nSel = m_pDropWnd->GetListBox()->GetCurSel();
                if (nSel != LB_ERR)
                    SendMessage(WM_DROPLIST_SELECT, (WPARAM)nSel);
                SendMessage(WM_DROPLIST_CLOSE);
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            // Esc closes an open drop-down and is swallowed. Without one, the hook runs and the
            // key continues on.
            if (m_pDropWnd) {
                SendMessage(WM_DROPLIST_CLOSE);
                Invalidate();
                return TRUE;
            }
            OnEscapeKey();
            break;
        case VK_F4:
            SendMessage(WM_COMBO_DROPDOWN);
            Invalidate();
            return TRUE;
        // Arrow and page keys are swallowed so the edit does not move its caret as well.
        case VK_UP:
            SelPrev();
            return TRUE;
        case VK_DOWN:
            SelNext();
            return TRUE;
        case VK_PRIOR:
            SelPrevPage();
            return TRUE;
        case VK_NEXT:
            SelNextPage();
            return TRUE;
        case VK_DELETE:
        case VK_BACK:
            m_bAutoAppend = FALSE;
            break;
        case VK_RIGHT:
            if (m_dwACBStyle & ACBS_AUTOAPPEND) {
                if (!m_pEdit)
                    return TRUE;
                int nStart = 0, nEnd = 0;
                m_pEdit->GetSel(nStart, nEnd);
                // Only a caret at the very end with no selection reruns completion, e.g. "ca" with
                // the caret at 2. After an append the tail is selected, so Right moves normally.
                if (nStart == nEnd && nEnd == m_pEdit->GetWindowTextLength()) {
                    RunUpdate();
                    return TRUE;
                }
            }
            break;
        default:
            break;
        }
    } else if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_UP)) {
        SendMessage(WM_COMBO_DROPDOWN);
        Invalidate();
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Handles these keys when the combo window itself has focus, as in CBS_DROPDOWNLIST style.
void CAdvComboBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_DOWN:
        SelNext();
        break;
    case VK_UP:
        SelPrev();
        break;
    case VK_NEXT:
        SelNextPage();
        break;
    case VK_PRIOR:
        SelPrevPage();
        break;
    default:
        break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CAdvComboBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pNotifyWnd) {
        if (nChar == VK_ESCAPE) {
            OnEscapeKey();
            return;
        }
        if (nChar == VK_RETURN) {
            OnComboComplete();
            return;
        }
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CAdvComboBox::SelectEntry(int nIndex)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    if (!p)
        return;
    m_strEdit = p->strText;
    if (m_pEdit && m_pEdit->GetSafeHwnd()) {
        s_bAutoAppendInProgress = true;
        // The flag makes the edit's update notification from this rewrite skip completion and
        // suggestion in RunUpdate.
        m_pEdit->CWnd::SetWindowText(m_strEdit);
        s_bAutoAppendInProgress = false;
    }
    Invalidate();
    m_nCurSel = nIndex;
}

void CAdvComboBox::SelNext()
{
    // While a drop-down exists, only its highlight moves. The combo's own selection changes when a
    // row is accepted.
    if (m_pDropWnd) {
        CDropListBox* pList = m_pDropWnd->GetListBox();
        int nSel = pList->GetCurSel();
        if (nSel < pList->GetCount() - 1)
            pList->SetCurSel(nSel + 1);
        return;
    }
    // Otherwise the walk goes forward past disabled entries, e.g. current 1 with entry 2 disabled
    // selects 3. Notifications are sent only if the index changed.
    const int nOld = m_nCurSel;
    const int nCount = GetCount();
    // A current index that names no entry any more starts the walk at the first entry.
    int start = (m_nCurSel < 0 || m_nCurSel >= nCount) ? 0 : m_nCurSel + 1;
    for (int i = start; i < nCount; i++) {
        if (!ItemAt(i)->bDisabled) {
            SelectEntry(i);
            break;
        }
    }
    if (m_nCurSel != nOld) {
        Notify(CBN_SELENDOK);
        Notify(CBN_SELCHANGE);
    }
}

void CAdvComboBox::SelPrev()
{
    if (m_pDropWnd) {
        CDropListBox* pList = m_pDropWnd->GetListBox();
        int nSel = pList->GetCurSel();
        if (nSel > 0)
            pList->SetCurSel(nSel - 1);
        return;
    }
    const int nOld = m_nCurSel;
    const int nCount = GetCount();
    // With no current entry (or one that no longer exists) nothing before it can be chosen.
    if (m_nCurSel <= 0 || m_nCurSel > nCount)
        return;
    for (int i = m_nCurSel - 1; i >= 0; i--) {
        if (!ItemAt(i)->bDisabled) {
            SelectEntry(i);
            break;
        }
    }
    if (m_nCurSel != nOld) {
        Notify(CBN_SELENDOK);
        Notify(CBN_SELCHANGE);
    }
}

// Paging down selects -1 → 0, and the last row stays put. Otherwise it selects the bottom visible
// row, or, if already there, one page on, clamped: T=10, V=8, S=12 gives 17. S=17 gives 24, or 19
// when N=20.
void CAdvComboBox::SelNextPage()
{
    if (m_pDropWnd) {
        CDropListBox* pList = m_pDropWnd->GetListBox();
        int S = pList->GetCurSel(), N = pList->GetCount(), T = pList->GetTopIndex(), V = pList->GetVisibleCount();
        int n;
        if (S == -1)
            n = 0;
        else if (S == N - 1)
            n = S;
        else if (S < T + V - 1)
            n = T + V - 1;
        else
            n = T + 2 * V - 2;
        n = std::min(n, N - 1);
        pList->SetCurSel(n);
        int nSel = pList->GetCurSel();
        if (nSel != LB_ERR) {
            // Shows the highlighted entry as the combo window's own text, not the edit's.
            if (_LIST_ITEM* p = pList->GetEntry(nSel))
                CWnd::SetWindowText(p->strText);
        }
        return;
    }
    const int nOld = m_nCurSel;
    const int nCount = GetCount();
    if (nCount == 0)
        return;
    // Closed list: jumps ten entries, including disabled ones. An invalid index counts as 0, so
    // from -1 with 30 entries it selects 10.
    if (m_nCurSel < 0 || m_nCurSel >= nCount)
        m_nCurSel = 0;
    SelectEntry(std::min(nCount - 1, m_nCurSel + 10));
    if (m_nCurSel != nOld) {
        Notify(CBN_SELENDOK);
        Notify(CBN_SELCHANGE);
    }
}

void CAdvComboBox::SelPrevPage()
{
    if (m_pDropWnd) {
        CDropListBox* pList = m_pDropWnd->GetListBox();
        int S = pList->GetCurSel(), T = pList->GetTopIndex(), V = pList->GetVisibleCount();
        if (S <= 0)
            return;
        // Selects the top visible row, or, if already there, the row one page up, e.g. T=10, V=8:
        // S=14 gives 10, and S=10 gives 3.
        int n = (S == T) ? std::max(0, T - V + 1) : T;
        pList->SetCurSel(n);
        int nSel = pList->GetCurSel();
        if (nSel != LB_ERR) {
            if (_LIST_ITEM* p = pList->GetEntry(nSel))
                CWnd::SetWindowText(p->strText);
        }
        return;
    }
    const int nOld = m_nCurSel;
    const int nCount = GetCount();
    if (nCount == 0)
        return;
    if (m_nCurSel < 0 || m_nCurSel >= nCount)
        m_nCurSel = 0;
    SelectEntry(std::max(0, m_nCurSel - 10));
    if (m_nCurSel != nOld) {
        Notify(CBN_SELENDOK);
        Notify(CBN_SELCHANGE);
    }
}

// ---- mouse ----

void CAdvComboBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Takes focus first. In CBS_DROPDOWN style only the button toggles the list; in
    // CBS_DROPDOWNLIST style any point in the client area does.
    if (GetFocus() != this)
        SetFocus();
    if (DropStyle() == CBS_DROPDOWN) {
        if (m_rcDropButton.PtInRect(point)) {
            SendMessage(WM_COMBO_DROPDOWN);
            InvalidateRect(&m_rcDropButton);
            Invalidate();
        }
    } else if (DropStyle() == CBS_DROPDOWNLIST) {
        CRect rc;
        GetClientRect(&rc);
        if (rc.PtInRect(point)) {
            SendMessage(WM_COMBO_DROPDOWN);
            Invalidate();
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

BOOL CAdvComboBox::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Each full notch acts once and resets the sum, so a single 240 delta still moves only one
    // step.
    m_zDelta += zDelta;
    if (m_bDropListVisible && m_pDropWnd) {
        CDropListBox* pList = m_pDropWnd->GetListBox();
        if (m_zDelta >= WHEEL_DELTA) {
            m_zDelta = 0;
            // With the list open, each notch scrolls three rows. With it closed, wheel up selects
            // the previous entry and wheel down the next one.
            pList->SetTopIndex(std::max(0, pList->GetTopIndex() - 3), TRUE);
        } else if (m_zDelta <= -WHEEL_DELTA) {
            m_zDelta = 0;
            pList->SetTopIndex(std::min(pList->GetCount(), pList->GetTopIndex() + 3), TRUE);
        }
    } else {
        if (m_zDelta >= WHEEL_DELTA) {
            m_zDelta = 0;
            SelPrev();
        } else if (m_zDelta <= -WHEEL_DELTA) {
            m_zDelta = 0;
            SelNext();
        }
    }
    return TRUE;
}

void CAdvComboBox::OnMouseMove(UINT nFlags, CPoint point)
{
    if (DropStyle() == CBS_DROPDOWNLIST)
        GetClientRect(&m_rcCombo);
    // The hot area is the whole client area in CBS_DROPDOWNLIST style and the drop button
    // otherwise.
    const CRect& hot = DropStyle() == CBS_DROPDOWNLIST ? m_rcCombo : m_rcDropButton;
    bool bHot = hot.PtInRect(point) != FALSE;
    if (bHot != m_bDropButtonHot) {
        m_bDropButtonHot = bHot;
        if (!m_bTrackMouseLeave) {
            m_bTrackMouseLeave = true;
            // No mouse-leave message is requested, so a 50 ms timer polls the cursor instead.
            SetTimer(1, 50);
        }
        InvalidateRect(&m_rcDropButton);
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CAdvComboBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        const CRect& hot = DropStyle() == CBS_DROPDOWNLIST ? m_rcCombo : m_rcDropButton;
        // Polling stops and the hot look is cleared once the cursor is outside the hot area.
        if (!hot.PtInRect(pt)) {
            KillTimer(1);
            m_bTrackMouseLeave = false;
            if (m_bDropButtonHot) {
                m_bDropButtonHot = false;
                InvalidateRect(&m_rcDropButton);
            }
        }
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CAdvComboBox::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
}

void CAdvComboBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
}

// ---- focus and edit notifications ----

void CAdvComboBox::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bHasFocus = true;
    Invalidate();
    // In CBS_DROPDOWN style focus moves on to the edit, which sends CBN_SETFOCUS itself.
    // CBS_DROPDOWNLIST style notifies here.
    if (DropStyle() == CBS_DROPDOWN && m_pEdit)
        m_pEdit->SetFocus();
    else if (DropStyle() == CBS_DROPDOWNLIST)
        Notify(CBN_SETFOCUS);
}

void CAdvComboBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    m_bHasFocus = false;
    Invalidate();
    // The escape hook runs on every loss of focus, not only on the Esc key.
    OnEscapeKey();
}

void CAdvComboBox::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    Invalidate();
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->EnableWindow(bEnable);
}

void CAdvComboBox::OnSetfocusEdit()
{
    m_bHasFocus = false;
    // Posted rather than sent, so the select-all takes effect after the current focus change has
    // been processed.
    m_pEdit->PostMessage(EM_SETSEL, 0, -1);
    if (!m_bHasSentFocus) {
        Notify(CBN_SETFOCUS);
        m_bHasSentFocus = true;
    }
}

void CAdvComboBox::OnKillfocusEdit()
{
    m_bHasFocus = false;
    Invalidate();
    CWnd* pFocus = GetFocus();
    // Focus moving to the combo itself, or leaving while a drop-down exists, sends no cancel or
    // kill-focus notifications.
    if (!m_pDropWnd && pFocus != this) {
        Notify(CBN_SELENDCANCEL);
        Notify(CBN_KILLFOCUS);
        m_bHasSentFocus = false;
        m_pEdit->SetSel(0, 0, FALSE);
    }
    // Any open drop-down is closed whenever the edit loses focus.
    if (m_pDropWnd)
        OnDestroyDropdownList(0, 0);
}

void CAdvComboBox::OnChangeEdit()
{
    if (!m_pDropWnd)
        Notify(CBN_EDITCHANGE);
}

void CAdvComboBox::OnUpdateEdit()
{
    RunUpdate();
}

void CAdvComboBox::RunUpdate()
{
    if (!m_pEdit)
        return;
    CString text;
    m_pEdit->CWnd::GetWindowText(text);
    // Completion and suggestion run only while the user is typing in the edit.
    if (GetFocus() == m_pEdit) {
        if (!s_bAutoAppendInProgress && (m_dwACBStyle & ACBS_AUTOAPPEND) && m_bAutoAppend) {
            // Empty text ends the update here, before suggestion and before CBN_EDITUPDATE.
            if (text.IsEmpty())
                return;
            for (const _LIST_ITEM& item : m_list) {
                // The first match in list order wins, e.g. "ca" with "cat" before "car" becomes
                // "cat" with "t" selected (2..3).
                if (item.strText.GetLength() >= text.GetLength() && item.strText.Left(text.GetLength()) == text) {
                    s_bAutoAppendInProgress = true;
                    m_pEdit->CWnd::SetWindowText(item.strText);
                    m_pEdit->SetSel(text.GetLength(), item.strText.GetLength(), TRUE);
                    s_bAutoAppendInProgress = false;
                    break;
                }
            }
        }
        if (!s_bAutoAppendInProgress && (m_dwACBStyle & ACBS_AUTOSUGGEST)) {
            if (text.IsEmpty()) {
                if (m_pDropWnd)
                    SendMessage(WM_DROPLIST_CLOSE);
                return;
            }
            LIST_ITEM_LIST suggest;
            for (const _LIST_ITEM& item : m_list) {
                // An entry equal to the typed text is excluded, e.g. "ca" with "cat", "car" and
                // "ca" gives two suggestions.
                if (item.strText.GetLength() >= text.GetLength() && item.strText.Left(text.GetLength()) == text &&
                    item.strText != text)
                    suggest.push_back(item);
            }
            if (m_pDropWnd)
                SendMessage(WM_DROPLIST_CLOSE);
            // The old list is always closed. A new one opens only for two or more suggestions,
            // with row 0 highlighted through m_nCurSel.
            if (suggest.size() > 1) {
                m_nCurSel = 0;
                CreateDropList(suggest);
            }
        }
    }
    // CBN_EDITUPDATE is withheld while a drop-down exists.
    if (!m_pDropWnd)
        Notify(CBN_EDITUPDATE);
}
