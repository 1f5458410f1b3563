/*
 * Extends the report list so each row carries an array of cell records: colours, image, enabled
 * and modified flags, and the caller's item data. It can also hold the row's texts. A normal list
 * keeps the record pointer in the item's parameter and the caller's data in cell 0. An owner-data
 * list keeps its rows in m_ownerRows, and the window holds only their count and states. Inserting
 * makes a record sized to the current columns, GetWritableCell grows it when columns are added
 * later, and DeleteItem, DeleteAllItems and OnDestroy free the records. Cell changes repaint at
 * once, or once per row while a batch is open.
 */
#include "xlistctrl.h"
#include "controls/xcombo.h"
#include "controls/xedit.h"
#include <algorithm>
#include <new>

// Registered by name, so the owner can map these notices by the same names.
UINT WM_XLISTCTRL_CHECKBOX_CLICKED = ::RegisterWindowMessage(_T("WM_XLISTCTRL_CHECKBOX_CLICKED"));
UINT WM_XLISTCTRL_COMBO_SELECTION = ::RegisterWindowMessage(_T("WM_XLISTCTRL_COMBO_SELECTION"));
UINT WM_XLISTCTRL_EDIT_END = ::RegisterWindowMessage(_T("WM_XLISTCTRL_EDIT_END"));

// Each cell starts enabled, plain and unmodified, with no image and no check state, in the system
// window colours read at construction.
tagLISTCELL::tagLISTCELL()
    : bEnabled(TRUE), bBold(FALSE), bModified(FALSE), nImage(-1), bCombo(FALSE), bSort(FALSE),
      nComboListHeight(10), nInitialComboSel(-1), bEdit(FALSE),
      crText(::GetSysColor(COLOR_WINDOWTEXT)), crBackground(::GetSysColor(COLOR_WINDOW)),
      bShowProgress(FALSE), nProgressPercent(0), bShowProgressMessage(TRUE), nCheckedState(-1),
      dwItemData(0)
{
}

BEGIN_MESSAGE_MAP(CXListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnColumnClick)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_ODFINDITEMW, OnFindItem)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT_EX(LVN_ODSTATECHANGED, OnOdStateChanged)
    // The text requests of the tooltip control that shows the cells' tooltips come to the
    // list window itself, the window of every tool it registers.
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFF, OnToolTipText)
    ON_WM_TIMER()
    ON_WM_NCLBUTTONDOWN()
    ON_REGISTERED_MESSAGE(WM_XCOMBOLIST_VK_ESCAPE, OnComboEscape)
    ON_REGISTERED_MESSAGE(WM_XCOMBOLIST_COMPLETE, OnComboComplete)
    ON_REGISTERED_MESSAGE(WM_XEDIT_KILL_FOCUS, OnXEditKillFocus)
    ON_REGISTERED_MESSAGE(WM_XEDIT_VK_ESCAPE, OnXEditEscape)
END_MESSAGE_MAP()

CXListCtrl::CXListCtrl()
    : m_bHeaderIsSubclassed(FALSE), m_bUseEllipsis(TRUE), m_nPadding(5), m_pEdit(nullptr),
      m_nEditItem(0), m_nEditSubItem(0), m_nComboItem(0), m_nComboSubItem(0),
      m_rectComboList(0, 0, 0, 0), m_pCombo(nullptr), m_bOwnerData(FALSE)
{
    // System colours are cached here and again on every WM_SYSCOLORCHANGE.
    GetColors();
}

CXListCtrl::~CXListCtrl()
{
    // An editor still open goes with the list.
    if (m_pCombo) {
        if (m_pCombo->GetSafeHwnd())
            m_pCombo->DestroyWindow();
        delete m_pCombo;
        m_pCombo = nullptr;
    }
    if (m_pEdit) {
        if (m_pEdit->GetSafeHwnd())
            m_pEdit->DestroyWindow();
        delete m_pEdit;
        m_pEdit = nullptr;
    }
    // A window still up is taken down while this object is whole, so its rows' cells are freed
    // and the header goes with the list instead of before it.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CXListCtrl::GetColors()
{
    m_crBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_cr3DShadow = ::GetSysColor(COLOR_3DSHADOW);
    m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    m_crHighLight = ::GetSysColor(COLOR_BTNFACE);
    m_crHighLightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crWindow = ::GetSysColor(COLOR_WINDOW);
    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
}

// ---- cell arrays ----------------------------------------------------------------------

CXListCtrl::CellRow* CXListCtrl::NewRow(int nCount, bool bTexts)
{
    if (nCount < 1)
        nCount = 1; // the first cell holds the row's own flags and pointer
    // The nothrow forms give nullptr instead of throwing, and a half-built row is freed below.
    CellRow* pRow = new (std::nothrow) CellRow;
    if (!pRow)
        return nullptr;
    pRow->nCount = nCount;
    pRow->pCells = new (std::nothrow) tagLISTCELL[nCount];
    pRow->pTexts = bTexts ? new (std::nothrow) CString[nCount] : nullptr;
    if (!pRow->pCells || (bTexts && !pRow->pTexts)) {
        FreeRow(pRow);
        return nullptr;
    }
    return pRow;
}

void CXListCtrl::FreeRow(CellRow* pRow)
{
    if (pRow) {
        // delete[] on a null array does nothing, so a row built without texts, or a half-built
        // one, frees cleanly.
        delete[] pRow->pCells;
        delete[] pRow->pTexts;
        delete pRow;
    }
}

BOOL CXListCtrl::IsOwnerData() const
{
    // True only when the flag is set and the window exists.
    return m_bOwnerData && GetSafeHwnd();
}

CXListCtrl::CellRow* CXListCtrl::GetRow(int nItem) const
{
    if (!ValidRow(nItem))
        return nullptr;
    // An owner-data row's record can be null until something writes to it.
    if (m_bOwnerData)
        return m_ownerRows[(size_t)nItem].pRow;
    // The item's parameter holds the row record, which is why the caller's own data lives in cell
    // 0 instead.
    return reinterpret_cast<CellRow*>(CListCtrl::GetItemData(nItem));
}

tagLISTCELL* CXListCtrl::GetCell(int nItem, int nSubItem) const
{
    CellRow* pRow = GetRow(nItem);
    // An owner-data row with no record reads every valid cell as one shared static record. A write
    // through that pointer would change every such cell at once.
    if (!pRow && IsOwnerData() && nItem >= 0 && nItem < (int)m_ownerRows.size() && nSubItem >= 0 &&
        nSubItem < const_cast<CXListCtrl*>(this)->GetColumns()) {
        // A row the source gives: every cell is a plain, enabled text cell. Read only.
        static tagLISTCELL s_sourced;
        return &s_sourced;
    }
    // A column added after the row was inserted has no record in the row: read as missing.
    if (!pRow || nSubItem < 0 || nSubItem >= pRow->nCount)
        return nullptr;
    return &pRow->pCells[nSubItem];
}

tagLISTCELL* CXListCtrl::GetWritableCell(int nItem, int nSubItem)
{
    // Owner-data rows are reached through OwnRow for writing, and normal rows through GetRow.
    CellRow* pRow = IsOwnerData() ? OwnRow(nItem) : GetRow(nItem);
    if (!pRow || nSubItem < 0)
        return nullptr;
    if (nSubItem >= pRow->nCount) {
        // The columns grew after the row was inserted: give the row records for them.
        int nCount = GetColumns();
        if (nSubItem >= nCount)
            return nullptr;
        // A record sized to the current columns receives the old cells. The arrays are then
        // swapped into the existing row, so the pointer stored in the item or in m_ownerRows stays
        // valid, and FreeRow frees the old arrays. A 3-cell row with 5 columns now becomes 5
        // cells, and the 2 new cells keep their defaults.
        CellRow* pGrown = NewRow(nCount, pRow->pTexts != nullptr);
        if (!pGrown)
            return nullptr;
        for (int i = 0; i < pRow->nCount; i++) {
            pGrown->pCells[i] = pRow->pCells[i];
            if (pRow->pTexts)
                pGrown->pTexts[i] = pRow->pTexts[i];
        }
        std::swap(pRow->nCount, pGrown->nCount);
        std::swap(pRow->pCells, pGrown->pCells);
        std::swap(pRow->pTexts, pGrown->pTexts);
        FreeRow(pGrown);
    }
    return &pRow->pCells[nSubItem];
}

BOOL CXListCtrl::ValidRow(int nItem) const
{
    // An owner-data list's rows are its own: counted without asking the window.
    if (!GetSafeHwnd() || nItem < 0)
        return FALSE;
    // A normal list asks the window for its count.
    return nItem < (m_bOwnerData ? (int)m_ownerRows.size() : CListCtrl::GetItemCount());
}

BOOL CXListCtrl::ValidCell(int nItem, int nSubItem)
{
    return ValidRow(nItem) && nSubItem >= 0 && nSubItem < GetColumns();
}

void CXListCtrl::FreeAllRows()
{
    if (!GetSafeHwnd())
        return;
    if (IsOwnerData()) {
        // The records are freed, but the vector entries stay; callers that need it empty clear it
        // themselves.
        for (OwnerRow& row : m_ownerRows) {
            FreeRow(row.pRow);
            row.pRow = nullptr;
        }
        return;
    }
    int n = CListCtrl::GetItemCount();
    for (int i = 0; i < n; i++) {
        FreeRow(reinterpret_cast<CellRow*>(CListCtrl::GetItemData(i)));
        // The parameter is zeroed so no item keeps a freed pointer.
        CListCtrl::SetItemData(i, 0);
    }
}

// ---- window -----------------------------------------------------------------------------

void CXListCtrl::SubclassHeaderControl()
{
    if (m_bHeaderIsSubclassed || !GetSafeHwnd())
        return;
    HWND hHeader = ListView_GetHeader(m_hWnd);
    if (!hHeader)
        return; // not a report list yet; tried again when the list paints
    VERIFY(m_HeaderCtrl.SubclassWindow(hHeader));
    // The flag is set only when the subclassing produced a window, so a failure leaves it open to
    // another try.
    m_bHeaderIsSubclassed = m_HeaderCtrl.GetSafeHwnd() != nullptr;
}

int CXListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Owner data is decided by the style at creation or subclassing, so LVS_OWNERDATA must be set
    // by then.
    m_bOwnerData = (GetStyle() & LVS_OWNERDATA) != 0;
    SubclassHeaderControl();
    return 0;
}

void CXListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    m_bOwnerData = (GetStyle() & LVS_OWNERDATA) != 0;
    SubclassHeaderControl();
}

void CXListCtrl::OnDestroy()
{
    // Rows are freed before the base handler runs, while the items and their parameters can still
    // be read.
    FreeAllRows();
    // All per-window state is reset, so the object can be attached to another window later.
    m_ownerRows.clear();
    m_selectedRuns.clear();
    m_bOwnerData = FALSE;
    m_bHeaderIsSubclassed = FALSE;
    CListCtrl::OnDestroy();
}

void CXListCtrl::OnSysColorChange()
{
    CListCtrl::OnSysColorChange();
    GetColors();
}

// ---- rows -------------------------------------------------------------------------------

int CXListCtrl::InsertRowCells(int nIndex, COLORREF crText, COLORREF crBackground, int nImage,
                               DWORD_PTR dwData)
{
    // Sized to the columns at insert time; GetWritableCell adds cells for columns added later.
    CellRow* pRow = NewRow(GetColumns());
    if (!pRow || !CListCtrl::SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pRow))) {
        // A row without cells cannot be coloured or carry a pointer: take it out again, so the
        // failure reported to the caller is the truth.
        FreeRow(pRow);
        CListCtrl::DeleteItem(nIndex);
        return -1;
    }
    // Row-wide colours, image and caller data live in cell 0.
    pRow->pCells[0].crText = crText;
    pRow->pCells[0].crBackground = crBackground;
    pRow->pCells[0].nImage = nImage;
    pRow->pCells[0].dwItemData = dwData;
    return nIndex;
}

int CXListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(nItem, lpszItem, m_crWindowText, m_crWindow);
}

int CXListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBackground)
{
    ASSERT(nItem >= 0);
    if (nItem < 0 || !GetSafeHwnd())
        return -1;
    if (IsOwnerData())
        return InsertOwnerRow(nItem, lpszItem, crText, crBackground, -1, 0);
    int nIndex = CListCtrl::InsertItem(nItem, lpszItem);
    if (nIndex < 0)
        return nIndex;
    // The list may place the row elsewhere than asked (past the end it appends): the cells go
    // with the row it reports.
    return InsertRowCells(nIndex, crText, crBackground, -1, 0);
}

int CXListCtrl::InsertItem(const LVITEM* pItem)
{
    ASSERT(pItem && pItem->iItem >= 0);
    if (!pItem || pItem->iItem < 0 || !GetSafeHwnd())
        return -1;
    // The image and parameter are kept only when their mask bits say so; otherwise they default to
    // -1 and 0.
    int nImage = (pItem->mask & LVIF_IMAGE) ? pItem->iImage : -1;
    DWORD_PTR dwData = (pItem->mask & LVIF_PARAM) ? (DWORD_PTR)pItem->lParam : 0;
    if (IsOwnerData()) {
        int nIndex = InsertOwnerRow(pItem->iItem, (pItem->mask & LVIF_TEXT) ? pItem->pszText : nullptr,
                                    m_crWindowText, m_crWindow, nImage, dwData);
        // An owner-data row's states still belong to the window, so they are set there.
        if (nIndex >= 0 && (pItem->mask & LVIF_STATE))
            CListCtrl::SetItemState(nIndex, pItem->state, pItem->stateMask);
        return nIndex;
    }
    LVITEM item = *pItem;
    item.mask &= ~LVIF_PARAM; // the row's parameter holds its cells
    int nIndex = CListCtrl::InsertItem(&item);
    if (nIndex < 0)
        return nIndex;
    return InsertRowCells(nIndex, m_crWindowText, m_crWindow, nImage, dwData);
}

BOOL CXListCtrl::DeleteItem(int nItem)
{
    ASSERT(ValidRow(nItem));
    if (!ValidRow(nItem))
        return FALSE;
    // The record is freed first, while GetRow can still reach it.
    FreeRow(GetRow(nItem));
    if (IsOwnerData()) {
        m_ownerRows.erase(m_ownerRows.begin() + nItem);
        ShiftRowStates(nItem, -1);
        return TRUE;
    }
    // The parameter is cleared before the delete so no freed record is left in an item while the
    // row goes.
    CListCtrl::SetItemData(nItem, 0);
    return CListCtrl::DeleteItem(nItem);
}

BOOL CXListCtrl::DeleteAllItems()
{
    if (!GetSafeHwnd())
        return FALSE;
    FreeAllRows();
    if (IsOwnerData()) {
        m_ownerRows.clear();
        m_selectedRuns.clear();
        // No row left takes every row's states along, without visiting the rows (a state
        // change of every row, or a deletion notice for each, grows with the rows).
        CListCtrl::SetItemCountEx(0, 0);
        CListCtrl::SetSelectionMark(-1);
        return TRUE;
    }
    return CListCtrl::DeleteAllItems();
}

BOOL CXListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    ASSERT(ValidRow(nItem));
    if (IsOwnerData() && ValidRow(nItem)) {
        OwnerRow& row = m_ownerRows[(size_t)nItem];
        // The data is kept in the row entry even when the row has no record yet; a record, if
        // present, gets a copy in cell 0.
        row.dwData = dwData;
        if (row.pRow)
            row.pRow->pCells[0].dwItemData = dwData;
        return TRUE;
    }
    tagLISTCELL* pCell = ValidRow(nItem) ? GetWritableCell(nItem, 0) : nullptr;
    if (!pCell)
        return FALSE;
    pCell->dwItemData = dwData;
    return TRUE;
}

DWORD_PTR CXListCtrl::GetItemData(int nItem) const
{
    ASSERT(ValidRow(nItem));
    return ValidRow(nItem) ? RowData(nItem) : 0;
}

int CXListCtrl::FindItemData(DWORD_PTR dwData) const
{
    if (!GetSafeHwnd())
        return -1;
    // Linear search over every row; the first match wins, so duplicate data reports the lowest
    // index.
    int n = CListCtrl::GetItemCount();
    for (int i = 0; i < n; i++) {
        if (GetCell(i, 0) && RowData(i) == dwData)
            return i;
    }
    return -1;
}

BOOL CXListCtrl::SetEnabled(int nItem, BOOL bEnable)
{
    ASSERT(ValidRow(nItem));
    tagLISTCELL* pCell = ValidRow(nItem) ? GetWritableCell(nItem, 0) : nullptr;
    if (!pCell)
        return FALSE;
    pCell->bEnabled = bEnable;
    CRect rect;
    CListCtrl::GetItemRect(nItem, &rect, LVIR_BOUNDS);
    // The whole row is repainted at once because the enabled flag applies to the row.
    InvalidateRect(&rect, TRUE);
    UpdateWindow();
    return TRUE;
}

BOOL CXListCtrl::GetEnabled(int nItem) const
{
    ASSERT(ValidRow(nItem));
    tagLISTCELL* pCell = GetCell(nItem, 0);
    return pCell ? pCell->bEnabled : FALSE;
}

// ---- cells ------------------------------------------------------------------------------

BOOL CXListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    ASSERT(ValidCell(nItem, nSubItem));
    if (!ValidCell(nItem, nSubItem))
        return FALSE;
    // The cell is repainted whether or not the text was stored.
    BOOL rc = StoreText(nItem, nSubItem, lpszText);
    UpdateSubItem(nItem, nSubItem);
    return rc;
}

BOOL CXListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText, COLORREF crText,
                             COLORREF crBackground)
{
    ASSERT(ValidCell(nItem, nSubItem));
    if (!ValidCell(nItem, nSubItem))
        return FALSE;
    BOOL rc = TRUE;
    // A null text leaves the stored text alone and changes only the colours. (COLORREF)-1 in
    // either colour picks the cached window colour.
    if (lpszText)
        rc = StoreText(nItem, nSubItem, lpszText);
    if (tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem)) {
        pCell->crText = crText == (COLORREF)-1 ? m_crWindowText : crText;
        pCell->crBackground = crBackground == (COLORREF)-1 ? m_crWindow : crBackground;
    }
    UpdateSubItem(nItem, nSubItem);
    return rc;
}

CString CXListCtrl::GetItemText(int nItem, int nSubItem) const
{
    ASSERT(ValidRow(nItem));
    if (!ValidRow(nItem) || nSubItem < 0 || nSubItem >= const_cast<CXListCtrl*>(this)->GetColumns())
        return CString();
    return CellText(nItem, nSubItem);
}

void CXListCtrl::SetItemColors(int nItem, int nSubItem, COLORREF crText, COLORREF crBackground)
{
    ASSERT(ValidCell(nItem, nSubItem));
    if (!ValidCell(nItem, nSubItem))
        return;
    if (tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem)) {
        pCell->crText = crText;
        pCell->crBackground = crBackground;
    }
}

BOOL CXListCtrl::GetItemColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBackground) const
{
    // Both outputs are zeroed first, so a failed call leaves 0 in them.
    crText = 0;
    crBackground = 0;
    if (!ValidRow(nItem) || nSubItem < 0 || nSubItem >= const_cast<CXListCtrl*>(this)->GetColumns())
        return FALSE;
    // A column added after the row was inserted has no record yet, so it fails here.
    if (!GetCell(nItem, nSubItem))
        return FALSE;
    CellColors(nItem, nSubItem, crText, crBackground);
    return TRUE;
}

BOOL CXListCtrl::SetItemImage(int nItem, int nSubItem, int nImage)
{
    ASSERT(ValidCell(nItem, nSubItem));
    tagLISTCELL* pCell = ValidCell(nItem, nSubItem) ? GetWritableCell(nItem, nSubItem) : nullptr;
    if (!pCell)
        return FALSE;
    pCell->nImage = nImage;
    UpdateSubItem(nItem, nSubItem);
    return TRUE;
}

BOOL CXListCtrl::SetItem(const LVITEM* pItem)
{
    ASSERT(pItem && pItem->iItem >= 0);
    if (!pItem || pItem->iItem < 0)
        return -1;
    if (!ValidCell(pItem->iItem, pItem->iSubItem))
        return FALSE;
    if (IsOwnerData()) {
        // The list window keeps nothing of an owner-data row but its states.
        if ((pItem->mask & LVIF_TEXT) && !StoreText(pItem->iItem, pItem->iSubItem, pItem->pszText))
            return FALSE;
        if (pItem->mask & LVIF_STATE)
            CListCtrl::SetItemState(pItem->iItem, pItem->state, pItem->stateMask);
    } else {
        LVITEM item = *pItem;
        item.mask &= ~LVIF_PARAM; // the row's parameter holds its cells
        if (!CListCtrl::SetItem(&item))
            return FALSE;
    }
    // The image is also kept in the cell record, which is the only place an owner-data row keeps
    // it.
    if (pItem->mask & LVIF_IMAGE) {
        if (tagLISTCELL* pCell = GetWritableCell(pItem->iItem, pItem->iSubItem))
            pCell->nImage = pItem->iImage;
    }
    UpdateSubItem(pItem->iItem, pItem->iSubItem);
    return TRUE;
}

void CXListCtrl::SetModified(int nItem, int nSubItem, BOOL bModified)
{
    ASSERT(ValidCell(nItem, nSubItem));
    if (!ValidCell(nItem, nSubItem))
        return;
    if (tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem))
        pCell->bModified = bModified;
}

BOOL CXListCtrl::GetModified(int nItem, int nSubItem) const
{
    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    return pCell ? pCell->bModified : FALSE;
}

void CXListCtrl::UpdateSubItem(int nItem, int nSubItem)
{
    if (!ValidCell(nItem, nSubItem))
        return;
    // While a batch is open, each row is queued once; std::find keeps duplicates out.
    if (m_nCellBatch > 0) {
        // Repainted with the rest of its row when the batch ends.
        if (std::find(m_batchRows.begin(), m_batchRows.end(), nItem) == m_batchRows.end())
            m_batchRows.push_back(nItem);
        return;
    }
    CRect rect;
    GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
    rect.InflateRect(2, 2);
    InvalidateRect(&rect, TRUE);
    // UpdateWindow repaints at once, so each change shows before the call returns.
    UpdateWindow();
}

void CXListCtrl::EndCellBatch()
{
    // Batches nest: only the call that brings the count to 0 repaints, and a call with no batch
    // open does nothing.
    if (m_nCellBatch <= 0 || --m_nCellBatch > 0)
        return;
    std::vector<int> rows;
    // Swapped out first, so the queue is empty for the next batch.
    rows.swap(m_batchRows);
    for (int nItem : rows) {
        // Rows deleted during the batch are skipped.
        if (!ValidRow(nItem))
            continue;
        // The row's cells as UpdateSubItem would take them: the whole row, 2 pixels more on
        // every side.
        CRect rect;
        if (!CListCtrl::GetItemRect(nItem, &rect, LVIR_BOUNDS))
            continue;
        rect.InflateRect(2, 2);
        // The rows are only invalidated, so they repaint together on the next paint.
        InvalidateRect(&rect, TRUE);
    }
}

BOOL CXListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect)
{
    ASSERT(ValidCell(nItem, nSubItem));
    if (!ValidCell(nItem, nSubItem))
        return FALSE;
    BOOL rc = CListCtrl::GetSubItemRect(nItem, nSubItem, nArea, rect);
    const int nColumns = GetColumns();
    // Example: column 1 has width 0 and column 2 starts at 120, so column 0 ends at 120. If no
    // later column has a width, column 1 is used.
    if (nSubItem == 0 && nColumns > 1) {
        // The list reports column 0 as the whole row: end it where the next visible column begins.
        int nNext = 1;
        for (int i = 1; i < nColumns; i++) {
            if (CListCtrl::GetColumnWidth(i) > 0) {
                nNext = i;
                break;
            }
        }
        CRect rectNext;
        rc = CListCtrl::GetSubItemRect(nItem, nNext, nArea, rectNext);
        rect.right = rectNext.left;
    }
    return rc;
}

int CXListCtrl::GetColumns()
{
    if (!GetSafeHwnd())
        return 0;
    HWND hHeader = ListView_GetHeader(m_hWnd);
    // The column count is the header's item count; it is 0 with no window or no header.
    return hHeader ? Header_GetItemCount(hHeader) : 0;
}

BOOL CXListCtrl::SetColumnWidth(int nCol, int cx)
{
    // Let the list resolve its automatic-size codes first, then add the header's spacing on
    // both sides.
    CListCtrl::SetColumnWidth(nCol, cx);
    // With LVSCW_AUTOSIZE resolved to 80 and spacing 6, the column ends at 92.
    int nWidth = CListCtrl::GetColumnWidth(nCol);
    return CListCtrl::SetColumnWidth(nCol, nWidth + 2 * m_HeaderCtrl.GetSpacing());
}

// ---- selection --------------------------------------------------------------------------

int CXListCtrl::GetCurSel()
{
    if (!GetSafeHwnd())
        return -1;
    // The window looks at every row for a selection that is not there: an owner-data list
    // counts its selected rows without that.
    if (IsOwnerData() && CListCtrl::GetSelectedCount() == 0)
        return -1;
    return CListCtrl::GetNextItem(-1, LVNI_SELECTED);
}

BOOL CXListCtrl::SetCurSel(int nItem, BOOL bEnsureVisible)
{
    // Row -1 would address every row of the list.
    if (!ValidRow(nItem))
        return FALSE;
    // Selects and focuses the row without clearing any other selected rows.
    BOOL rc = CListCtrl::SetItemState(nItem, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    if (bEnsureVisible)
        CListCtrl::EnsureVisible(nItem, FALSE);
    return rc;
}

void CXListCtrl::ClearSelection()
{
    int nItem = GetCurSel();
    // Only the first selected row is cleared; any other selected rows keep their state.
    if (nItem >= 0)
        CListCtrl::SetItemState(nItem, 0, LVIS_FOCUSED | LVIS_SELECTED);
}
