// In-cell editing: the edit box and the combo box opened over a cell, and the timers that
// tear the combo box down.
#include "xlistctrl.h"
#include "controls/xcombo.h"
#include "controls/xedit.h"
#include <algorithm>
#include <vector>

// Sets the cell's edit flag and repaints the cell. Returns 0 when the cell is out of range or has
// no writable record. Otherwise returns 1.
BOOL CXListCtrl::SetEdit(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->bEdit = TRUE;
    UpdateSubItem(nItem, nSubItem);
    return 1;
}

// Sorts in place through a std::vector copy. stable_sort keeps strings that compare equal in their
// old order, such as "abc" before "ABC" in a case-insensitive sort. Descending order only flips
// the test to c > 0. A null or empty array is left as it is.
void CXListCtrl::SortCStringArray(CStringArray* psa, BOOL bCaseSensitive, BOOL bAscending)
{
    if (!psa || psa->GetSize() == 0)
        return;
    std::vector<CString> v;
    for (INT_PTR i = 0; i < psa->GetSize(); i++)
        v.push_back(psa->GetAt(i));
    std::stable_sort(v.begin(), v.end(), [&](const CString& a, const CString& b) {
        int c = bCaseSensitive ? a.Compare(b) : a.CompareNoCase(b);
        return bAscending ? c < 0 : c > 0;
    });
    for (INT_PTR i = 0; i < psa->GetSize(); i++)
        psa->SetAt(i, v[(size_t)i]);
}

BOOL CXListCtrl::SetComboBox(int nItem, int nSubItem, BOOL bEnableCombo, CStringArray* psa, int nComboListHeight,
                             int nInitialComboSel, BOOL bSort)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    ASSERT(psa != nullptr);
    if (!psa)
        return 0;
    ASSERT(nComboListHeight >= 1);
    // An out-of-range initial selection falls back to entry 0. On an empty array every index fails
    // this test, so nothing is selected, and the text stored below is empty.
    if (nInitialComboSel < 0 || nInitialComboSel >= psa->GetSize()) {
        ASSERT(FALSE);
        nInitialComboSel = 0;
    }
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    // Disabling clears only bCombo. The entries and text stored by an earlier enable stay in the
    // cell.
    pCell->bCombo = bEnableCombo;
    if (bEnableCombo) {
        // The caller's own array is sorted before the copy. The caller sees it sorted, and the
        // initial index then counts in sorted order.
        if (bSort)
            SortCStringArray(psa, FALSE, TRUE);
        // The cell keeps its own copy of the entries: the caller's array may go or change
        // before the cell is clicked.
        pCell->saEntries.Copy(*psa);
        pCell->nComboListHeight = nComboListHeight;
        pCell->nInitialComboSel = nInitialComboSel;
        pCell->bSort = bSort;
        CString str;
        if (nInitialComboSel >= 0 && nInitialComboSel < pCell->saEntries.GetSize())
            str = pCell->saEntries.GetAt(nInitialComboSel);
        StoreText(nItem, nSubItem, str);
    }
    UpdateSubItem(nItem, nSubItem);
    return 1;
}

void CXListCtrl::DrawComboBox(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return;
    // Columns narrower than 5 pixels get no combo box.
    if (CListCtrl::GetColumnWidth(nSubItem) < 5)
        return;
    // The cell must be writable because its text may be stored below. The enabled flag is read
    // from cell 0, where the row keeps it.
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    tagLISTCELL* pFirst = GetCell(nItem, 0);
    if (!pCell || !pFirst || !pFirst->bEnabled)
        return;
    if (m_pCombo)
        return; // one combo box at a time; the open one is torn down by its own timer
    if (!(CListCtrl::GetExtendedStyle() & LVS_EX_FULLROWSELECT))
        TRACE(_T("XListCtrl: combo boxes require LVS_EX_FULLROWSELECT style\n"));

    // The bounds are moved up one pixel and right one pixel, in screen coordinates, and the result
    // is kept in m_rectComboList.
    CRect rect;
    GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
    rect.top -= 1;
    ClientToScreen(&rect);
    rect.left += 1;
    m_rectComboList = rect;
    m_pCombo = new CXCombo(this);
    // Clears a cancel left by the previous combo box, so it cannot drop this box's completion.
    m_bComboCancelled = false;
    m_nComboItem = nItem;
    m_nComboSubItem = nSubItem;
    BOOL bOk = m_pCombo->CreateEx(WS_EX_CONTROLPARENT, _T("SuperComboBox"), _T(""), 0x90000003, rect, this, 0);
    if (bOk) {
        // Painting of the list is held off while the box fills. Timer 1 releases it 50 ms later in
        // OnTimer.
        LockWindowUpdate();
        // Empty entries are skipped. Combo indices then run ahead of saEntries indices, and
        // nInitialComboSel is applied to the combo's indices.
        for (INT_PTR i = 0; i < pCell->saEntries.GetSize(); i++)
            if (!pCell->saEntries.GetAt(i).IsEmpty())
                m_pCombo->AddString(pCell->saEntries.GetAt(i));
        m_pCombo->SetDropDownHeight(pCell->nComboListHeight);
        CString str;
        int nIndex = 0;
        // The initial selection is used on the first open only. It is reset to -1, so later opens
        // show the cell's current text.
        if (pCell->nInitialComboSel >= 0 && pCell->nInitialComboSel < m_pCombo->GetCount()) {
            m_pCombo->GetLBText(pCell->nInitialComboSel, str);
            StoreText(nItem, nSubItem, str);
            pCell->nInitialComboSel = -1;
        }
        // The choice falls through from the initial entry, to the cell's text, to the first entry,
        // which is also stored. For example, with entries {"Low","High"} and cell text "High",
        // FindStringExact gives 1. A text not in the list selects index 0.
        if (str.IsEmpty())
            str = CellText(nItem, nSubItem);
        if (str.IsEmpty() && m_pCombo->GetCount() > 0) {
            m_pCombo->GetLBText(0, str);
            StoreText(nItem, nSubItem, str);
        }
        if (!str.IsEmpty()) {
            nIndex = m_pCombo->FindStringExact(-1, str);
            if (nIndex < 0)
                nIndex = 0;
        }
        m_pCombo->SetCurSel(nIndex);
        // Timer 3 compares the chosen text with this one to decide whether the cell is marked
        // modified.
        m_pCombo->GetLBText(nIndex, m_strInitialString);
        SetTimer(1, 50, nullptr);
    }
    if (m_pCombo->GetSafeHwnd()) {
        m_pCombo->Invalidate();
        m_pCombo->RedrawWindow();
        m_pCombo->BringWindowToTop();
    }
}

void CXListCtrl::DrawEdit(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return;
    // The box is 4 pixels narrower than the column, so at a width of 4 or less no box is opened.
    const int nWidth = CListCtrl::GetColumnWidth(nSubItem);
    if (nWidth <= 4)
        return;
    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    tagLISTCELL* pFirst = GetCell(nItem, 0);
    if (!pCell || !pFirst || !pFirst->bEnabled)
        return;
    if (!(CListCtrl::GetExtendedStyle() & LVS_EX_FULLROWSELECT))
        TRACE(_T("XListCtrl: edit boxes require LVS_EX_FULLROWSELECT style\n"));
    if (!CListCtrl::EnsureVisible(nItem, TRUE))
        return;
    // An edit box still open is committed first rather than leaked.
    if (m_pEdit)
        OnXEditKillFocus(0, 0);

    CRect rect;
    // The offset is the sum of the widths of the columns to the left. For widths 100 and 80 and
    // nSubItem 2, it is 180. If that edge lies outside the client area, the list scrolls so the
    // cell starts at x = 0, and rect.left moves by the same amount.
    CListCtrl::GetItemRect(nItem, &rect, LVIR_BOUNDS);
    int offset = 0;
    for (int i = 0; i < nSubItem; i++)
        offset += CListCtrl::GetColumnWidth(i);
    CRect rcClient;
    GetClientRect(&rcClient);
    if (rect.left + offset < 0 || rect.left + offset > rcClient.right) {
        CSize size(rect.left + offset, 0);
        CListCtrl::Scroll(size);
        rect.left -= size.cx;
    }
    // The box's text alignment follows the column's format.
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    LVCOLUMN lvc = {};
    lvc.mask = LVCF_FMT;
    CListCtrl::GetColumn(nSubItem, &lvc);
    if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        dwStyle |= ES_RIGHT;
    else if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        dwStyle |= ES_CENTER;
    else
        dwStyle |= ES_LEFT;
    // The box is inset 2 pixels from the cell's left edge and clipped at the client area's right
    // edge.
    rect.bottom += 1;
    rect.left += offset + 2;
    rect.right = rect.left + nWidth - 4;
    if (rect.right > rcClient.right)
        rect.right = rcClient.right;

    // The starting text is the fallback for an emptied box, the basis of the modified test, and
    // what Escape restores.
    m_strInitialString = CellText(nItem, nSubItem);
    m_pEdit = new CXEdit(this, m_strInitialString);
    m_nEditItem = nItem;
    m_nEditSubItem = nSubItem;
    if (m_pEdit->Create(dwStyle, rect, this, 99))
        m_pEdit->SetFocus();
}

// m_pEdit is cleared before DestroyWindow. A focus loss reported while the box is destroyed then
// finds no box and returns at once.
LRESULT CXListCtrl::OnXEditKillFocus(WPARAM, LPARAM)
{
    CString str;
    if (m_pEdit) {
        CXEdit* pEdit = m_pEdit;
        m_pEdit = nullptr;
        if (pEdit->GetSafeHwnd()) {
            pEdit->CWnd::GetWindowText(str);
            // An emptied box commits the starting text, so editing cannot leave the cell empty.
            if (str.IsEmpty())
                str = m_strInitialString;
            pEdit->DestroyWindow();
        }
        delete pEdit;
    } else {
        return 0;
    }
    if (ValidCell(m_nEditItem, m_nEditSubItem)) {
        StoreText(m_nEditItem, m_nEditSubItem, str);
        // Only a real change sets the modified flag, and nothing here ever clears it.
        if (str != m_strInitialString)
            SetModified(m_nEditItem, m_nEditSubItem, TRUE);
        UpdateSubItem(m_nEditItem, m_nEditSubItem);
    }
    // The parent gets WM_XLISTCTRL_EDIT_END with the item and subitem even when the cell has gone
    // out of range.
    if (CWnd* pWnd = ReportWindow())
        pWnd->SendMessage(WM_XLISTCTRL_EDIT_END, (WPARAM)m_nEditItem, (LPARAM)m_nEditSubItem);
    return 0;
}

// Escape restores the starting text. It sets no modified flag and sends no end message.
LRESULT CXListCtrl::OnXEditEscape(WPARAM, LPARAM)
{
    if (m_pEdit) {
        CXEdit* pEdit = m_pEdit;
        m_pEdit = nullptr;
        if (pEdit->GetSafeHwnd())
            pEdit->DestroyWindow();
        delete pEdit;
    }
    if (ValidCell(m_nEditItem, m_nEditSubItem)) {
        StoreText(m_nEditItem, m_nEditSubItem, m_strInitialString);
        UpdateSubItem(m_nEditItem, m_nEditSubItem);
    }
    return 0;
}

// A click on the list's non-client area, such as a scroll bar, commits an open edit box first.
void CXListCtrl::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (m_pEdit)
        OnXEditKillFocus(0, 0);
    CListCtrl::OnNcLButtonDown(nHitTest, point);
}

// A combo box being torn down reports its focus loss once more; with no combo box open that
// report is dropped, so that it cannot complete the next combo box opened within the delay.
LRESULT CXListCtrl::OnComboEscape(WPARAM, LPARAM)
{
    CancelCombo();
    return 0;
}

// A cancel wins over a completion reported with it: a click outside the cells takes the focus
// from the combo box (a completion) and cancels it, in either order.
void CXListCtrl::CancelCombo()
{
    if (!m_pCombo)
        return;
    // The flag blocks a completion that is reported later. Killing timer 3 drops one already
    // pending. Timer 2 removes the box after 50 ms without storing its choice.
    m_bComboCancelled = true;
    KillTimer(3);
    SetTimer(2, 50, nullptr);
}

LRESULT CXListCtrl::OnComboComplete(WPARAM, LPARAM)
{
    // The completion waits 50 ms on timer 3, so a cancel arriving in that time can still kill it.
    if (m_pCombo && !m_bComboCancelled)
        SetTimer(3, 50, nullptr);
    return 0;
}

void CXListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    // Only the list's own three timers are killed here, and every timer still reaches the base
    // handler.
    if (nIDEvent == 1 || nIDEvent == 2 || nIDEvent == 3)
        KillTimer(nIDEvent);
    if (nIDEvent == 1) {
        UnlockWindowUpdate();
    } else if (nIDEvent == 2 && m_pCombo) {
        // Timer 2 repaints the cell but stores nothing. The cell keeps the text DrawComboBox may
        // already have stored there.
        UpdateSubItem(m_nComboItem, m_nComboSubItem);
        CXCombo* pCombo = m_pCombo;
        m_pCombo = nullptr;
        if (pCombo->GetSafeHwnd())
            pCombo->DestroyWindow();
        delete pCombo;
    } else if (nIDEvent == 3 && m_pCombo) {
        CString str;
        // With no selection the stored text is empty.
        int nSel = m_pCombo->GetCurSel();
        if (nSel != CB_ERR)
            m_pCombo->GetLBText(nSel, str);
        if (ValidCell(m_nComboItem, m_nComboSubItem)) {
            StoreText(m_nComboItem, m_nComboSubItem, str);
            UpdateSubItem(m_nComboItem, m_nComboSubItem);
            if (str != m_strInitialString)
                SetModified(m_nComboItem, m_nComboSubItem, TRUE);
            if (CWnd* pWnd = ReportWindow()) {
                // The NM_XLIST_COMBOCOMPLETE notice carries the list's control ID. It goes out
                // only while the cell is still in range.
                NMHDR nmh;
                nmh.hwndFrom = m_hWnd;
                nmh.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
                nmh.code = (UINT)NM_XLIST_COMBOCOMPLETE;
                pWnd->SendMessage(WM_NOTIFY, nmh.idFrom, (LPARAM)&nmh);
            }
        }
        // The box is destroyed whether or not the cell was still in range.
        CXCombo* pCombo = m_pCombo;
        m_pCombo = nullptr;
        if (pCombo->GetSafeHwnd())
            pCombo->DestroyWindow();
        delete pCombo;
    }
    CListCtrl::OnTimer(nIDEvent);
}
