// Owner-data rows: the rows the list keeps itself, their cells asked from the host's cell
// source, and the selected and focused states that move with them.
#include "xlistctrl.h"
#include <algorithm>
#include <vector>

void CXListCtrl::AskSource(int nItem, int nSubItem, CString& strText, COLORREF& crText,
                           COLORREF& crBackground) const
{
    strText.Empty();
    crText = m_crWindowText;
    crBackground = m_crWindow;
    if (m_cellSource && nItem >= 0 && nItem < (int)m_ownerRows.size())
        m_cellSource(m_ownerRows[(size_t)nItem].dwData, nItem, nSubItem, strText, crText, crBackground);
    if (crText == (COLORREF)-1)
        crText = m_crWindowText;
    if (crBackground == (COLORREF)-1)
        crBackground = m_crWindow;
}

CXListCtrl::CellRow* CXListCtrl::OwnRow(int nItem)
{
    if (!ValidRow(nItem) || nItem >= (int)m_ownerRows.size())
        return nullptr;
    OwnerRow& row = m_ownerRows[(size_t)nItem];
    if (row.pRow)
        return row.pRow;
    const int nCount = GetColumns();
    CellRow* pRow = NewRow(nCount, true);
    if (!pRow)
        return nullptr;
    for (int i = 0; i < nCount; i++)
        AskSource(nItem, i, pRow->pTexts[i], pRow->pCells[i].crText, pRow->pCells[i].crBackground);
    pRow->pCells[0].dwItemData = row.dwData;
    row.pRow = pRow;
    return pRow;
}

BOOL CXListCtrl::FreezeRow(int nItem)
{
    if (!ValidRow(nItem))
        return FALSE;
    return !IsOwnerData() || OwnRow(nItem) != nullptr;
}

CString CXListCtrl::CellText(int nItem, int nSubItem) const
{
    if (!IsOwnerData())
        return CListCtrl::GetItemText(nItem, nSubItem);
    if (nItem < 0 || nItem >= (int)m_ownerRows.size() || nSubItem < 0)
        return CString();
    if (const CellRow* pRow = m_ownerRows[(size_t)nItem].pRow)
        return nSubItem < pRow->nCount ? pRow->pTexts[nSubItem] : CString();
    CString text;
    COLORREF crText, crBackground;
    AskSource(nItem, nSubItem, text, crText, crBackground);
    return text;
}

void CXListCtrl::CellColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBackground) const
{
    crText = m_crWindowText;
    crBackground = m_crWindow;
    if (IsOwnerData() && !GetRow(nItem)) {
        CString text;
        AskSource(nItem, nSubItem, text, crText, crBackground);
    } else if (tagLISTCELL* pCell = GetCell(nItem, nSubItem)) {
        crText = pCell->crText;
        crBackground = pCell->crBackground;
    }
}

BOOL CXListCtrl::StoreText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    if (!IsOwnerData())
        return CListCtrl::SetItemText(nItem, nSubItem, lpszText);
    if (!GetWritableCell(nItem, nSubItem))
        return FALSE;
    GetRow(nItem)->pTexts[nSubItem] = lpszText ? lpszText : _T("");
    return TRUE;
}

DWORD_PTR CXListCtrl::RowData(int nItem) const
{
    if (IsOwnerData())
        return nItem >= 0 && nItem < (int)m_ownerRows.size() ? m_ownerRows[(size_t)nItem].dwData : 0;
    tagLISTCELL* pCell = GetCell(nItem, 0);
    return pCell ? pCell->dwItemData : 0;
}

void CXListCtrl::ShiftRowStates(int nAt, int nDelta)
{
    // An owner-data list keeps the selected and focused states by index: they move with the
    // rows here, as a plain list's rows carry theirs. A run of selected rows moves by its two
    // ends (the first row leaves the run, the row past its last joins it), so the cost follows
    // the runs below the row, not the selected rows.
    const int nOld = CListCtrl::GetItemCount();
    const UINT kStates = LVIS_SELECTED | LVIS_FOCUSED;
    const int nFirstMoved = nDelta > 0 ? nAt : nAt + 1;
    if (!RunsMatchWindow())
        ReadRunsFromWindow();
    const int nFocus = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
    const int nMark = CListCtrl::GetSelectionMark();
    const int nTop = CListCtrl::GetTopIndex();
    m_bMovingStates = true;
    if (nDelta < 0) {
        CListCtrl::SetItemState(nAt, 0, kStates);   // the row taken out
        MarkRows(nAt, nAt, false);
    }
    if (nFocus >= nFirstMoved)
        CListCtrl::SetItemState(nFocus, 0, LVIS_FOCUSED);
    if (nDelta > 0)
        CListCtrl::SetItemCountEx(nOld + 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // Every run gives up the row at its trailing end, then takes the row past its leading end:
    // a run of many rows changes at its two ends only (a lone selected row goes and comes back
    // one row on).
    const auto first = std::lower_bound(m_selectedRuns.begin(), m_selectedRuns.end(), nFirstMoved,
                                        [](const RowRun& r, int n) { return r.nLast < n; });
    for (auto run = first; run != m_selectedRuns.end(); ++run)
        CListCtrl::SetItemState(nDelta > 0 ? std::max(run->nFirst, nAt) : run->nLast, 0, LVIS_SELECTED);
    for (auto run = first; run != m_selectedRuns.end(); ++run)
        CListCtrl::SetItemState(nDelta > 0 ? run->nLast + 1 : run->nFirst - 1, LVIS_SELECTED, LVIS_SELECTED);
    if (nDelta < 0)
        CListCtrl::SetItemCountEx(nOld - 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    MoveRuns(nAt, nDelta);
    if (nFocus >= nFirstMoved)
        CListCtrl::SetItemState(nFocus + nDelta, LVIS_FOCUSED, LVIS_FOCUSED);
    else if (nDelta < 0 && nFocus == nAt && nOld > 1)
        CListCtrl::SetItemState(nAt < nOld - 1 ? nAt : nOld - 2, LVIS_FOCUSED, LVIS_FOCUSED);   // as a plain list keeps it
    m_bMovingStates = false;
    if (nMark >= nFirstMoved)
        CListCtrl::SetSelectionMark(nMark + nDelta);
    else if (nDelta < 0 && nMark == nAt)
        CListCtrl::SetSelectionMark(-1);
    // The list window may bring the row that takes the focus into view; a plain list stays
    // where it was scrolled when a row comes or goes.
    const int nNewTop = CListCtrl::GetTopIndex();
    CRect rcRow;
    if (nNewTop != nTop && CListCtrl::GetItemRect(nNewTop, &rcRow, LVIR_BOUNDS))
        CListCtrl::Scroll(CSize(0, (nTop - nNewTop) * rcRow.Height()));
    Invalidate();
}

void CXListCtrl::MarkRows(int nFirst, int nLast, bool bSelected)
{
    if (nFirst > nLast)
        return;
    // The runs that overlap [nFirst, nLast] or touch it.
    auto lo = std::lower_bound(m_selectedRuns.begin(), m_selectedRuns.end(), nFirst,
                               [](const RowRun& r, int n) { return r.nLast < n - 1; });
    auto hi = lo;
    while (hi != m_selectedRuns.end() && hi->nFirst <= nLast + 1)
        ++hi;
    RowRun kept[2];
    int nKept = 0;
    if (bSelected) {
        kept[nKept++] = RowRun{lo != hi ? std::min(nFirst, lo->nFirst) : nFirst,
                               lo != hi ? std::max(nLast, (hi - 1)->nLast) : nLast};
    } else if (lo != hi) {
        if (lo->nFirst < nFirst)
            kept[nKept++] = RowRun{lo->nFirst, std::min(lo->nLast, nFirst - 1)};
        if ((hi - 1)->nLast > nLast)
            kept[nKept++] = RowRun{std::max((hi - 1)->nFirst, nLast + 1), (hi - 1)->nLast};
    }
    lo = m_selectedRuns.erase(lo, hi);
    m_selectedRuns.insert(lo, kept, kept + nKept);
}

void CXListCtrl::MoveRuns(int nAt, int nDelta)
{
    // A row inserted into a run splits it; the runs below move by one; a row taken out between
    // two runs joins them.
    auto run = std::lower_bound(m_selectedRuns.begin(), m_selectedRuns.end(), nAt,
                                [](const RowRun& r, int n) { return r.nLast < n; });
    if (nDelta > 0 && run != m_selectedRuns.end() && run->nFirst < nAt) {
        const RowRun upper{nAt, run->nLast};
        run->nLast = nAt - 1;
        run = m_selectedRuns.insert(run + 1, upper);
    }
    for (auto it = run; it != m_selectedRuns.end(); ++it) {
        it->nFirst += nDelta;
        it->nLast += nDelta;
    }
    if (nDelta < 0 && run != m_selectedRuns.begin() && run != m_selectedRuns.end() &&
        (run - 1)->nLast + 1 == run->nFirst) {
        (run - 1)->nLast = run->nLast;
        m_selectedRuns.erase(run);
    }
}

bool CXListCtrl::RunsMatchWindow() const
{
    // No selected row outside the runs (each search from the end of one run must find the
    // first row of the next, and none after the last), and as many selected rows as the runs
    // hold: then every row of every run is selected. The searches cross the rows between the
    // runs once, not the selected rows.
    long long nInRuns = 0;
    for (const RowRun& r : m_selectedRuns)
        nInRuns += r.nLast - r.nFirst + 1;
    if (nInRuns != (long long)CListCtrl::GetSelectedCount())
        return false;
    if (m_selectedRuns.empty())
        return true;
    const int nCount = CListCtrl::GetItemCount();
    int nEnd = -1;
    for (const RowRun& r : m_selectedRuns) {
        if (r.nLast >= nCount || CListCtrl::GetNextItem(nEnd, LVNI_SELECTED) != r.nFirst)
            return false;
        nEnd = r.nLast;
    }
    return CListCtrl::GetNextItem(nEnd, LVNI_SELECTED) < 0;
}

void CXListCtrl::ReadRunsFromWindow()
{
    m_selectedRuns.clear();
    // The search runs to the end of the list: skipped when no row is selected.
    if (CListCtrl::GetSelectedCount() == 0)
        return;
    for (int r = CListCtrl::GetNextItem(-1, LVNI_SELECTED); r >= 0; r = CListCtrl::GetNextItem(r, LVNI_SELECTED)) {
        if (!m_selectedRuns.empty() && m_selectedRuns.back().nLast + 1 == r)
            m_selectedRuns.back().nLast = r;
        else
            m_selectedRuns.push_back(RowRun{r, r});
    }
}

// The list window's own changes of the selection (clicks, keys, a host's calls) keep the runs
// in step. Not consumed: the parent sees them as well.
BOOL CXListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT*)
{
    const NMLISTVIEW* p = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (!IsOwnerData() || m_bMovingStates || !(p->uChanged & LVIF_STATE) ||
        !((p->uNewState ^ p->uOldState) & LVIS_SELECTED))
        return FALSE;   // not a change of the selection (the focus moved, say)
    const bool bSelected = (p->uNewState & LVIS_SELECTED) != 0;
    if (p->iItem >= 0)
        MarkRows(p->iItem, p->iItem, bSelected);
    else if (bSelected)   // every row
        MarkRows(0, CListCtrl::GetItemCount() - 1, true);
    else
        m_selectedRuns.clear();
    return FALSE;
}

BOOL CXListCtrl::OnOdStateChanged(NMHDR* pNMHDR, LRESULT*)
{
    const NMLVODSTATECHANGE* p = reinterpret_cast<const NMLVODSTATECHANGE*>(pNMHDR);
    if (IsOwnerData() && !m_bMovingStates && ((p->uNewState ^ p->uOldState) & LVIS_SELECTED))
        MarkRows(p->iFrom, p->iTo, (p->uNewState & LVIS_SELECTED) != 0);
    return FALSE;
}

int CXListCtrl::InsertOwnerRow(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBackground, int nImage,
                               DWORD_PTR dwData)
{
    // Past the end the row is appended, as a plain list does.
    const int nCount = (int)m_ownerRows.size();
    if (nItem > nCount)
        nItem = nCount;
    CellRow* pRow = NewRow(GetColumns(), true);
    if (!pRow)
        return -1;
    pRow->pTexts[0] = lpszItem && lpszItem != LPSTR_TEXTCALLBACK ? lpszItem : _T("");
    pRow->pCells[0].crText = crText;
    pRow->pCells[0].crBackground = crBackground;
    pRow->pCells[0].nImage = nImage;
    pRow->pCells[0].dwItemData = dwData;
    m_ownerRows.insert(m_ownerRows.begin() + nItem, OwnerRow{dwData, pRow});
    ShiftRowStates(nItem, 1);
    return nItem;
}

BOOL CXListCtrl::SetRows(const std::vector<DWORD_PTR>& rows)
{
    if (!IsOwnerData())
        return FALSE;
    DeleteAllItems();
    m_ownerRows.reserve(rows.size());
    for (DWORD_PTR dwData : rows)
        m_ownerRows.push_back(OwnerRow{dwData, nullptr});
    return CListCtrl::SetItemCountEx((int)m_ownerRows.size(), 0);
}

// An owner-data list window asks for the texts it needs itself (a column sized to its
// contents, the item text read through the window).
void CXListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMLVDISPINFOW* p = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    LVITEMW& item = p->item;
    if (!IsOwnerData() || !ValidRow(item.iItem))
        return;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
        lstrcpynW(item.pszText, CellText(item.iItem, item.iSubItem), item.cchTextMax);
    if (item.mask & LVIF_IMAGE) {
        tagLISTCELL* pCell = GetCell(item.iItem, item.iSubItem);
        item.iImage = pCell ? pCell->nImage : -1;
    }
}

// Typing the start of a row's first text moves to that row, on an owner-data list as on a
// plain one: the search runs from the row the window names, wrapping round when asked.
void CXListCtrl::OnFindItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = -1;
    NMLVFINDITEMW* p = reinterpret_cast<NMLVFINDITEMW*>(pNMHDR);
    const LVFINDINFOW& find = p->lvfi;
    if (!IsOwnerData() || !(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.psz)
        return;
    const int nCount = (int)m_ownerRows.size();
    const CString wanted(find.psz);
    int nStart = p->iStart;
    if (nStart < 0 || nStart >= nCount)
        nStart = 0;
    const int nSteps = (find.flags & LVFI_WRAP) ? nCount : nCount - nStart;
    for (int k = 0; k < nSteps; k++) {
        const int i = (nStart + k) % nCount;
        CString text = CellText(i, 0);
        if (find.flags & LVFI_PARTIAL)
            text = text.Left(wanted.GetLength());
        if (text.CompareNoCase(wanted) == 0) {
            *pResult = i;
            return;
        }
    }
}
