// Cell extras: check boxes (with the header's check box), progress bars, bold cells and tooltips.
#include "xlistctrl.h"

// Keeps per-cell check boxes, progress settings, bold flags and tooltip texts in the cells that
// GetWritableCell hands out, and redraws each changed cell through UpdateSubItem. A column's
// header check box is stored as the header item's image index, where 1 means unchecked, 2 means
// checked, and anything not above 0 means the column has none. Clicking such a header flips it and
// sets every row's check box in that column to match. Toggling one cell recounts the column
// through UpdateHeaderCheck. Tooltips come from a hit test that gives each cell its own tool id,
// and the text is supplied on request from the cell's stored tooltip.
BOOL CXListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT*)
{
    NMLISTVIEW* pnm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    const int nSubItem = pnm->iSubItem;
    int nState = GetHeaderCheckedState(nSubItem);
    if (nState > 0) {
        // Flips between 1 and 2; cells then take nState - 1, so a header going to 2 sets each cell
        // to 1, and one going to 1 sets each cell to 0.
        nState = nState == 1 ? 2 : 1;
        SetHeaderCheckedState(nSubItem, nState);
        // The header is repainted at once, before the loop over all rows.
        if (HWND hHeader = ListView_GetHeader(m_hWnd))
            ::RedrawWindow(hHeader, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const int nCount = CListCtrl::GetItemCount();
        for (int i = 0; i < nCount; i++) {
            // Only a row that holds a check box in the column is touched (a row an owner-data
            // list's source gives has none).
            tagLISTCELL* pCell = GetCell(i, nSubItem);
            if (pCell && pCell->nCheckedState != -1)
                pCell = GetWritableCell(i, nSubItem);
            if (pCell && pCell->nCheckedState != -1) {
                pCell->nCheckedState = nState - 1;
                pCell->bModified = TRUE;
                UpdateSubItem(i, nSubItem);
            }
        }
    }
    return FALSE; // the parent sees the column click too
}

void CXListCtrl::ToggleCheckbox(int nItem, int nSubItem)
{
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return;
    // A state of 0 becomes 1 and any other state becomes 0.
    pCell->nCheckedState = pCell->nCheckedState == 0 ? 1 : 0;
    pCell->bModified = TRUE;
    UpdateSubItem(nItem, nSubItem);
    if (CWnd* pWnd = ReportWindow())
        pWnd->SendMessage(WM_XLISTCTRL_CHECKBOX_CLICKED, (WPARAM)nItem, (LPARAM)nSubItem);
    UpdateHeaderCheck(nSubItem);
}

void CXListCtrl::UpdateHeaderCheck(int nSubItem)
{
    if (GetHeaderCheckedState(nSubItem) > 0) {
        const int nCount = CListCtrl::GetItemCount();
        // Compares against every row: with 5 rows and 5 checked the header shows 2; with 4 checked
        // it shows 1.
        SetHeaderCheckedState(nSubItem, CountCheckedItems(nSubItem) == nCount ? 2 : 1);
    }
}

// Unlike SetCheckboxAndHeader, this leaves the header image and bModified as they were.
void CXListCtrl::SetCheckbox(int nItem, int nSubItem, int nCheckedState)
{
    if (!ValidCell(nItem, nSubItem))
        return;
    if (tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem)) {
        pCell->nCheckedState = nCheckedState;
        UpdateSubItem(nItem, nSubItem);
    }
}

int CXListCtrl::SetCheckboxAndHeader(int nItem, int nSubItem, int nCheckedState)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    // -1 takes the check box away; 0 and 1 are unchecked and checked.
    ASSERT(nCheckedState >= -1 && nCheckedState <= 1);
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->nCheckedState = nCheckedState;
    UpdateSubItem(nItem, nSubItem);
    UpdateHeaderCheck(nSubItem);
    return 1;
}

int CXListCtrl::GetCheckbox(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return -1;
    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    return pCell ? pCell->nCheckedState : -1;
}

// Only state 1 counts, so cells with no check box (-1) and unchecked cells are skipped alike; a
// column out of range gives 0.
int CXListCtrl::CountCheckedItems(int nSubItem)
{
    if (nSubItem < 0 || nSubItem >= GetColumns())
        return 0;
    int n = 0;
    const int nCount = CListCtrl::GetItemCount();
    for (int i = 0; i < nCount; i++) {
        tagLISTCELL* pCell = GetCell(i, nSubItem);
        if (pCell && pCell->nCheckedState == 1)
            n++;
    }
    return n;
}

BOOL CXListCtrl::SetHeaderCheckedState(int nSubItem, int nCheckedState)
{
    if (nSubItem < 0 || nSubItem >= GetColumns())
        return 0;
    ASSERT(nCheckedState >= 0 && nCheckedState <= 2);
    HWND hHeader = ListView_GetHeader(m_hWnd);
    if (!hHeader)
        return 0;
    HDITEM hd = {};
    hd.mask = HDI_IMAGE;
    // GetHeaderCheckedState reads this same image index back as the state.
    hd.iImage = nCheckedState;
    Header_SetItem(hHeader, nSubItem, &hd);
    return 1;
}

int CXListCtrl::GetHeaderCheckedState(int nSubItem)
{
    if (nSubItem < 0 || nSubItem >= GetColumns())
        return -1;
    HWND hHeader = ListView_GetHeader(m_hWnd);
    HDITEM hd = {};
    hd.mask = HDI_IMAGE;
    if (!hHeader || !Header_GetItem(hHeader, nSubItem, &hd))
        return -1;
    // Gives -1 when there is no header or the item can't be read, which callers treat like a
    // column without a check box.
    return hd.iImage;
}

BOOL CXListCtrl::SetProgress(int nItem, int nSubItem, BOOL bShowProgressText, LPCTSTR lpszProgressText)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->bShowProgress = TRUE;
    // A new progress bar always starts at 0 percent; UpdateProgress moves it later.
    pCell->nProgressPercent = 0;
    pCell->bShowProgressMessage = bShowProgressText;
    pCell->strProgressText = lpszProgressText ? lpszProgressText : _T("");
    UpdateSubItem(nItem, nSubItem);
    return 1;
}

void CXListCtrl::UpdateProgress(int nItem, int nSubItem, int nPercent)
{
    if (!ValidCell(nItem, nSubItem))
        return;
    ASSERT(nPercent >= 0 && nPercent <= 100);
    if (tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem)) {
        pCell->nProgressPercent = nPercent;
        UpdateSubItem(nItem, nSubItem);
    }
}

void CXListCtrl::DeleteProgress(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return;
    if (tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem)) {
        pCell->bShowProgress = FALSE;
        pCell->nProgressPercent = 0;
        UpdateSubItem(nItem, nSubItem);
    }
}

BOOL CXListCtrl::SetBold(int nItem, int nSubItem, BOOL bBold)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->bBold = bBold;
    UpdateSubItem(nItem, nSubItem);
    return 1;
}

BOOL CXListCtrl::GetBold(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    return pCell ? pCell->bBold : 0;
}

BOOL CXListCtrl::SetItemToolTipText(int nItem, int nSubItem, LPCTSTR lpszToolTipText)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->strToolTip = lpszToolTipText ? lpszToolTipText : _T("");
    // No redraw, since the tooltip text is not painted in the cell.
    return 1;
}

CString CXListCtrl::GetItemToolTip(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return CString();
    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    return pCell ? pCell->strToolTip : CString();
}

int CXListCtrl::DeleteAllToolTips()
{
    const int nCount = CListCtrl::GetItemCount();
    const int nColumns = GetColumns();
    // Rows GetRow returns null for are passed over without asking for a writable cell.
    for (int i = 0; i < nCount; i++)
        for (int j = 0; j < nColumns && GetRow(i); j++)   // a row the source gives has no tooltips
            if (tagLISTCELL* pCell = GetWritableCell(i, j))
                pCell->strToolTip.Empty();
    // Returns the row count, not the number of tooltips emptied.
    return nCount;
}

INT_PTR CXListCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    LVHITTESTINFO ht = {};
    ht.pt = point;
    ::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)&ht);
    if (ht.iItem < 0 || !(ht.flags & LVHT_ONITEMLABEL))
        return -1;
    // Each cell gets its own id as row * 1000 + column + 1; row 3, column 2 gives 3003. The + 1
    // keeps row 0, column 0 from having id 0, which OnToolTipText ignores.
    INT_PTR id = (INT_PTR)ht.iItem * 1000 + ht.iSubItem + 1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)id;
        // The text is asked for later by TTN_NEEDTEXT, answered in OnToolTipText.
        pTI->lpszText = LPSTR_TEXTCALLBACK;
        ::GetClientRect(m_hWnd, &pTI->rect);
    }
    return id;
}

BOOL CXListCtrl::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pNMHDR->idFrom == 0)
        return TRUE;
    *pResult = 0;
    // The cell is found again from the cursor position of the current message rather than from the
    // tool id.
    DWORD dwPos = ::GetMessagePos();
    CPoint pt(GET_X_LPARAM(dwPos), GET_Y_LPARAM(dwPos));
    ScreenToClient(&pt);
    LVHITTESTINFO ht = {};
    ht.pt = pt;
    CListCtrl::SubItemHitTest(&ht);
    if (ht.iItem < 0 || !(ht.flags & LVHT_ONITEMLABEL))
        return FALSE;
    CString tip = GetItemToolTip(ht.iItem, ht.iSubItem);
    if (tip.IsEmpty())
        return FALSE;
    if (pNMHDR->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* p = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        // Copies at most 79 characters plus the terminator into the fixed 80-character buffer.
        lstrcpynW(p->szText, tip, 80);
    } else if (pNMHDR->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* p = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        ::WideCharToMultiByte(CP_ACP, 0, tip, -1, p->szText, 80, nullptr, nullptr);
        // WideCharToMultiByte leaves no terminator when it truncates, so the last byte is set by
        // hand.
        p->szText[79] = 0;
    }
    return FALSE;
}
