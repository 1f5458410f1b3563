#include "xlistctrl.h"
#include "controls/xcombo.h"
#include "controls/xedit.h"
#include <algorithm>
#include <new>

UINT WM_XLISTCTRL_CHECKBOX_CLICKED = ::RegisterWindowMessage(_T("WM_XLISTCTRL_CHECKBOX_CLICKED"));
UINT WM_XLISTCTRL_COMBO_SELECTION = ::RegisterWindowMessage(_T("WM_XLISTCTRL_COMBO_SELECTION"));
UINT WM_XLISTCTRL_EDIT_END = ::RegisterWindowMessage(_T("WM_XLISTCTRL_EDIT_END"));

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
        delete[] pRow->pCells;
        delete[] pRow->pTexts;
        delete pRow;
    }
}

BOOL CXListCtrl::IsOwnerData() const
{
    return m_bOwnerData && GetSafeHwnd();
}

CXListCtrl::CellRow* CXListCtrl::GetRow(int nItem) const
{
    if (!ValidRow(nItem))
        return nullptr;
    if (m_bOwnerData)
        return m_ownerRows[(size_t)nItem].pRow;
    return reinterpret_cast<CellRow*>(CListCtrl::GetItemData(nItem));
}

tagLISTCELL* CXListCtrl::GetCell(int nItem, int nSubItem) const
{
    CellRow* pRow = GetRow(nItem);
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
    CellRow* pRow = IsOwnerData() ? OwnRow(nItem) : GetRow(nItem);
    if (!pRow || nSubItem < 0)
        return nullptr;
    if (nSubItem >= pRow->nCount) {
        // The columns grew after the row was inserted: give the row records for them.
        int nCount = GetColumns();
        if (nSubItem >= nCount)
            return nullptr;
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

// ---- owner-data rows --------------------------------------------------------------------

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
    // rows here, as a plain list's rows carry theirs. Only the selected rows are visited.
    const int nOld = CListCtrl::GetItemCount();
    const UINT kStates = LVIS_SELECTED | LVIS_FOCUSED;
    std::vector<int> moved;
    const int nFirstMoved = nDelta > 0 ? nAt : nAt + 1;
    // The search runs to the end of the list: skipped when no row is selected.
    if (CListCtrl::GetSelectedCount() > 0)
        for (int r = CListCtrl::GetNextItem(nFirstMoved - 1, LVNI_SELECTED); r >= 0;
             r = CListCtrl::GetNextItem(r, LVNI_SELECTED))
            moved.push_back(r);
    const int nFocus = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
    const int nMark = CListCtrl::GetSelectionMark();
    const int nTop = CListCtrl::GetTopIndex();
    if (nDelta < 0)
        CListCtrl::SetItemState(nAt, 0, kStates);   // the row taken out
    for (int r : moved)
        CListCtrl::SetItemState(r, 0, kStates);
    if (nFocus >= nFirstMoved)
        CListCtrl::SetItemState(nFocus, 0, LVIS_FOCUSED);
    CListCtrl::SetItemCountEx(nOld + nDelta, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    for (int r : moved)
        CListCtrl::SetItemState(r + nDelta, LVIS_SELECTED, LVIS_SELECTED);
    if (nFocus >= nFirstMoved)
        CListCtrl::SetItemState(nFocus + nDelta, LVIS_FOCUSED, LVIS_FOCUSED);
    else if (nDelta < 0 && nFocus == nAt && nOld > 1)
        CListCtrl::SetItemState(nAt < nOld - 1 ? nAt : nOld - 2, LVIS_FOCUSED, LVIS_FOCUSED);   // as a plain list keeps it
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

BOOL CXListCtrl::ValidRow(int nItem) const
{
    // An owner-data list's rows are its own: counted without asking the window.
    if (!GetSafeHwnd() || nItem < 0)
        return FALSE;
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
        for (OwnerRow& row : m_ownerRows) {
            FreeRow(row.pRow);
            row.pRow = nullptr;
        }
        return;
    }
    int n = CListCtrl::GetItemCount();
    for (int i = 0; i < n; i++) {
        FreeRow(reinterpret_cast<CellRow*>(CListCtrl::GetItemData(i)));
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
    m_bHeaderIsSubclassed = m_HeaderCtrl.GetSafeHwnd() != nullptr;
}

int CXListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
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
    FreeAllRows();
    m_ownerRows.clear();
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
    CellRow* pRow = NewRow(GetColumns());
    if (!pRow || !CListCtrl::SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pRow))) {
        // A row without cells cannot be coloured or carry a pointer: take it out again, so the
        // failure reported to the caller is the truth.
        FreeRow(pRow);
        CListCtrl::DeleteItem(nIndex);
        return -1;
    }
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
    int nImage = (pItem->mask & LVIF_IMAGE) ? pItem->iImage : -1;
    DWORD_PTR dwData = (pItem->mask & LVIF_PARAM) ? (DWORD_PTR)pItem->lParam : 0;
    if (IsOwnerData()) {
        int nIndex = InsertOwnerRow(pItem->iItem, (pItem->mask & LVIF_TEXT) ? pItem->pszText : nullptr,
                                    m_crWindowText, m_crWindow, nImage, dwData);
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
    FreeRow(GetRow(nItem));
    if (IsOwnerData()) {
        m_ownerRows.erase(m_ownerRows.begin() + nItem);
        ShiftRowStates(nItem, -1);
        return TRUE;
    }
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
    crText = 0;
    crBackground = 0;
    if (!ValidRow(nItem) || nSubItem < 0 || nSubItem >= const_cast<CXListCtrl*>(this)->GetColumns())
        return FALSE;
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
    CRect rect;
    GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
    rect.InflateRect(2, 2);
    InvalidateRect(&rect, TRUE);
    UpdateWindow();
}

BOOL CXListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect)
{
    ASSERT(ValidCell(nItem, nSubItem));
    if (!ValidCell(nItem, nSubItem))
        return FALSE;
    BOOL rc = CListCtrl::GetSubItemRect(nItem, nSubItem, nArea, rect);
    const int nColumns = GetColumns();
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
    return hHeader ? Header_GetItemCount(hHeader) : 0;
}

BOOL CXListCtrl::SetColumnWidth(int nCol, int cx)
{
    // Let the list resolve its automatic-size codes first, then add the header's spacing on
    // both sides.
    CListCtrl::SetColumnWidth(nCol, cx);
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
    BOOL rc = CListCtrl::SetItemState(nItem, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    if (bEnsureVisible)
        CListCtrl::EnsureVisible(nItem, FALSE);
    return rc;
}

void CXListCtrl::ClearSelection()
{
    int nItem = GetCurSel();
    if (nItem >= 0)
        CListCtrl::SetItemState(nItem, 0, LVIS_FOCUSED | LVIS_SELECTED);
}

// ---- painting ---------------------------------------------------------------------------

void CXListCtrl::GetDrawColors(int nItem, int nSubItem, COLORREF& colorText, COLORREF& colorBkgnd)
{
    UNUSED_ALWAYS(colorText); // selection never changes the text colour
    DWORD dwExStyle = CListCtrl::GetExtendedStyle();
    BOOL bSelected = (CListCtrl::GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (!bSelected || !((dwExStyle & LVS_EX_FULLROWSELECT) || nSubItem == 0))
        return;
    if (::GetFocus() == m_hWnd)
        colorBkgnd = m_crHighLight;
    else if (GetStyle() & LVS_SHOWSELALWAYS)
        colorBkgnd = m_crBtnFace;
}

int CXListCtrl::DrawImage(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect rect)
{
    if (rect.IsRectEmpty())
        return 0;
    GetDrawColors(nItem, nSubItem, crText, crBkgnd);
    pDC->FillSolidRect(&rect, crBkgnd);
    const int nSpace = m_HeaderCtrl.GetSpacing();
    rect.left += nSpace;

    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    HIMAGELIST hImages = ListView_GetImageList(m_hWnd, LVSIL_SMALL);
    if (!hImages || !pCell || pCell->nImage == -1)
        return 0;
    IMAGEINFO info = {};
    if (!ImageList_GetImageInfo(hImages, pCell->nImage, &info))
        return 0;
    int w = info.rcImage.right - info.rcImage.left;
    int h = info.rcImage.bottom - info.rcImage.top;
    IMAGELISTDRAWPARAMS p = {};
    p.cbSize = sizeof(p);
    p.himl = hImages;
    p.i = pCell->nImage;
    p.hdcDst = pDC->GetSafeHdc();
    p.x = rect.left;
    p.y = rect.CenterPoint().y - h / 2;
    p.cx = w < rect.Width() ? w : rect.Width();
    p.cy = h < rect.Height() ? h : rect.Height();
    p.rgbBk = CLR_DEFAULT;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_NORMAL;
    p.dwRop = SRCCOPY;
    COLORREF crOld = ImageList_SetBkColor(hImages, crBkgnd);
    ImageList_DrawIndirect(&p);
    ImageList_SetBkColor(hImages, crOld);
    return nSpace + w;
}

void CXListCtrl::DrawText(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    GetDrawColors(nItem, nSubItem, crText, crBkgnd);
    pDC->FillSolidRect(&rect, crBkgnd);

    CString str = CellText(nItem, nSubItem);
    if (str.IsEmpty())
        return;

    UINT nFormat = DT_LEFT;
    HDITEM hditem = {};
    hditem.mask = HDI_FORMAT;
    HWND hHeader = ListView_GetHeader(m_hWnd);
    if (hHeader && Header_GetItem(hHeader, nSubItem, &hditem)) {
        if ((hditem.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            nFormat = DT_CENTER;
        else if ((hditem.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            nFormat = DT_RIGHT;
    }
    nFormat |= DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (m_bUseEllipsis)
        nFormat |= DT_END_ELLIPSIS;

    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    CFont boldFont;
    CFont* pOldFont = nullptr;
    CFont* pFont = pDC->GetCurrentFont();
    if (pCell && pCell->bBold && pFont) {
        LOGFONT lf = {};
        if (pFont->GetLogFont(&lf)) {
            lf.lfWeight = FW_BOLD;
            if (boldFont.CreateFontIndirect(&lf))
                pOldFont = pDC->SelectObject(&boldFont);
        }
    }

    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    pDC->SetBkColor(crBkgnd);
    rect.DeflateRect(m_nPadding, 0);
    pDC->DrawText(str, &rect, nFormat);
    rect.InflateRect(m_nPadding, 0);

    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CXListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pLVCD = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (pLVCD->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        int nItem = (int)pLVCD->nmcd.dwItemSpec;
        int nSubItem = pLVCD->iSubItem;
        tagLISTCELL* pCell = GetCell(nItem, nSubItem);
        COLORREF crText, crBkgnd;
        CellColors(nItem, nSubItem, crText, crBkgnd);
        pLVCD->clrText = crText;
        pLVCD->clrTextBk = crBkgnd;

        CDC* pDC = CDC::FromHandle(pLVCD->nmcd.hdc);
        CRect rect;
        GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
        if (pCell && pCell->bShowProgress) {
            DrawProgress(nItem, nSubItem, pDC, crText, crBkgnd, rect, pCell);
        } else if (pCell && pCell->nCheckedState != -1) {
            DrawCheckbox(nItem, nSubItem, pDC, crText, crBkgnd, rect, pCell);
        } else {
            int nWidth = DrawImage(nItem, nSubItem, pDC, crText, crBkgnd, rect);
            rect.left += nWidth;
            DrawText(nItem, nSubItem, pDC, crText, crBkgnd, rect);
        }
        *pResult = CDRF_SKIPDEFAULT;
        break;
    }
    default:
        break;
    }
}

BOOL CXListCtrl::OnEraseBkgnd(CDC* pDC)
{
    int nCount = CListCtrl::GetItemCount();
    if (nCount == 0)
        return CListCtrl::OnEraseBkgnd(pDC);
    CRect clip;
    if (pDC->GetClipBox(&clip) == ERROR)
        return CListCtrl::OnEraseBkgnd(pDC);

    int nFirst = CListCtrl::GetTopIndex();
    int nLast = nFirst + CListCtrl::GetCountPerPage();
    if (nLast > nCount - 1)
        nLast = nCount - 1;
    CRect rectFirst, rectLast;
    CListCtrl::GetSubItemRect(nFirst, 0, LVIR_BOUNDS, rectFirst);
    CListCtrl::GetSubItemRect(nLast, 0, LVIR_BOUNDS, rectLast);

    // Only the areas outside the rows: every cell paints its own background.
    CRect rect(clip.left, clip.top, clip.right, rectFirst.top);
    if (rect.bottom > clip.bottom)
        rect.bottom = clip.bottom;
    if (rect.Height() > 0)
        pDC->FillSolidRect(&rect, m_crWindow);
    rect.SetRect(clip.left, rectLast.bottom, clip.right, clip.bottom);
    if (rect.top < clip.top)
        rect.top = clip.top;
    if (rect.Height() > 0)
        pDC->FillSolidRect(&rect, m_crWindow);
    rect.SetRect(rectFirst.right, rectFirst.top, clip.right, rectLast.bottom);
    rect.IntersectRect(&rect, &clip);
    if (!rect.IsRectEmpty())
        pDC->FillSolidRect(&rect, m_crWindow);
    return TRUE;
}

void CXListCtrl::OnPaint()
{
    if (!m_bHeaderIsSubclassed)
        SubclassHeaderControl();
    Default();
    if (CListCtrl::GetItemCount() > 0)
        return;

    CDC* pDC = GetDC();
    if (!pDC)
        return;
    int nSaved = pDC->SaveDC();
    CRect rc;
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    HWND hHeader = ListView_GetHeader(m_hWnd);
    if (hHeader) {
        RECT rcHeader;
        if (Header_GetItemRect(hHeader, 0, &rcHeader))
            rc.top += rcHeader.bottom;
    }
    rc.top += 10;
    pDC->FillSolidRect(&rc, m_crWindow);
    pDC->SetTextColor(m_crWindowText);
    pDC->SetBkColor(m_crWindow);
    pDC->SelectStockObject(ANSI_VAR_FONT);
    pDC->DrawText(EmptyListText(), -1, &rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    pDC->RestoreDC(nSaved);
    ReleaseDC(pDC);
}

// ---- mouse and keys ---------------------------------------------------------------------

int CXListCtrl::HitRow(CPoint point)
{
    LVHITTESTINFO ht = {};
    ht.pt = point;
    CListCtrl::SubItemHitTest(&ht);
    if (ht.iItem >= 0 && (ht.flags & LVHT_ONITEMLABEL))
        return ht.iItem;
    return -1;
}

void CXListCtrl::NotifyParent(int nCode)
{
    HWND hParent = ::GetParent(m_hWnd);
    if (!hParent)
        return;
    NMHDR nmh;
    nmh.hwndFrom = m_hWnd;
    nmh.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
    nmh.code = (UINT)nCode;
    ::SendMessage(hParent, WM_NOTIFY, (WPARAM)nmh.idFrom, (LPARAM)&nmh);
}

void CXListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CListCtrl::OnLButtonDown(nFlags, point);
    if (!GetSafeHwnd())
        return;
    int nItem = HitRow(point);
    if (nItem < 0) {
        if (m_pCombo)
            SetTimer(2, 50, nullptr);
    } else {
        tagLISTCELL* pCell = GetCell(nItem, 0);
        if (!pCell || !pCell->bEnabled)
            return;
        int nSubItem = -1;
        const int nColumns = GetColumns();
        for (int i = 0; i < nColumns; i++) {
            CRect rc;
            GetSubItemRect(nItem, i, LVIR_BOUNDS, rc);
            if (rc.PtInRect(point)) {
                nSubItem = i;
                break;
            }
        }
        if (nSubItem < 0) {
            if (m_pCombo)
                SetTimer(2, 50, nullptr);
        } else if (tagLISTCELL* pHit = GetCell(nItem, nSubItem)) {
            if (pHit->nCheckedState == 0 || pHit->nCheckedState == 1) {
                ToggleCheckbox(nItem, nSubItem);
            } else if (pHit->bCombo) {
                CListCtrl::OnLButtonDown(nFlags, point);
                DrawComboBox(nItem, nSubItem);
            } else if (pHit->bEdit) {
                CListCtrl::OnLButtonDown(nFlags, point);
                DrawEdit(nItem, nSubItem);
            }
        }
    }
    NotifyParent(WM_LBUTTONDOWN);
}

void CXListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    CListCtrl::OnRButtonDown(nFlags, point);
    if (!GetSafeHwnd())
        return;
    int nItem = HitRow(point);
    if (nItem >= 0) {
        tagLISTCELL* pCell = GetCell(nItem, 0);
        if (!pCell || !pCell->bEnabled)
            return;
        NotifyParent(NM_XLIST_RCLICKITEM);
    }
    NotifyParent(WM_RBUTTONDOWN);
}

void CXListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int nOld = GetCurSel();
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    int nItem = GetCurSel();
    if (nItem < 0)
        return;

    int nTarget = nItem;
    if (!GetEnabled(nItem)) {
        const int nCount = CListCtrl::GetItemCount();
        nTarget = nOld;
        int nStep = 0;
        if (nChar == VK_UP || nChar == VK_PRIOR)
            nStep = -1;
        else if (nChar == VK_DOWN || nChar == VK_NEXT)
            nStep = 1;
        if (nStep != 0) {
            const int nFirstStep = nStep;
            int i = nItem;
            bool reversed = false;
            for (;;) {
                i += nStep;
                if (i < 0 || i >= nCount) {
                    bool pastFarEnd = (i < 0) == (nFirstStep < 0);
                    if (!pastFarEnd || reversed)
                        break; // give up: back to the row selected before the key
                    reversed = true;
                    nStep = -nStep;
                    i = i < 0 ? 0 : nCount - 1;
                    if (nFirstStep > 0)
                        i = nCount; // continue upward from the last row
                    continue;
                }
                if (GetEnabled(i)) {
                    nTarget = i;
                    break;
                }
            }
        }
    }
    if (nTarget < 0) {
        // Nothing to fall back to: leave no disabled row selected.
        ClearSelection();
        return;
    }
    SetCurSel(nTarget, TRUE);
}

BOOL CXListCtrl::OnClick(NMHDR*, LRESULT*)
{
    return FALSE; // the receiver's own handlers see the click as well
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

// ---- cell extras: check boxes, progress bars, bold cells, tooltips, in-cell editing -------

CWnd* CXListCtrl::ReportWindow() const
{
    HWND h = ::GetParent(m_hWnd);
    if (!h)
        h = ::GetWindow(m_hWnd, GW_OWNER);
    return h && ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
}

BOOL CXListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT*)
{
    NMLISTVIEW* pnm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    const int nSubItem = pnm->iSubItem;
    int nState = GetHeaderCheckedState(nSubItem);
    if (nState > 0) {
        nState = nState == 1 ? 2 : 1;
        SetHeaderCheckedState(nSubItem, nState);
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
        SetHeaderCheckedState(nSubItem, CountCheckedItems(nSubItem) == nCount ? 2 : 1);
    }
}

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
    return hd.iImage;
}

void CXListCtrl::DrawCheckbox(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                              tagLISTCELL* pCell)
{
    if (rect.IsRectEmpty())
        return;
    GetDrawColors(nItem, nSubItem, crText, crBkgnd);
    pDC->FillSolidRect(&rect, crBkgnd);

    CString str = CellText(nItem, nSubItem);
    CRect box = rect;
    box.bottom = rect.bottom - 1;
    box.left = rect.left + 9;
    if (str.IsEmpty())
        box.left = rect.left + rect.Width() / 2 - box.Height() / 2 - 1;
    box.right = box.left + box.Height();
    pDC->FillSolidRect(&box, m_crWindow);
    CBrush frame(RGB(51, 102, 153));
    pDC->FrameRect(&box, &frame);

    if (pCell->nCheckedState == 1) {
        tagLISTCELL* pFirst = GetCell(nItem, 0);
        const BOOL bEnabled = pFirst ? pFirst->bEnabled : TRUE;
        CPen pen(PS_SOLID, 1, bEnabled ? RGB(51, 153, 51) : m_crGrayText);
        CPen* pOld = pDC->SelectObject(&pen);
        int x = box.left + 9;
        int y = box.top + 3;
        ASSERT(x < box.right);
        for (int i = 0; i < 4; i++) {
            pDC->MoveTo(x, y);
            pDC->LineTo(x, y + 3);
            x--;
            y++;
        }
        for (int i = 0; i < 3; i++) {
            pDC->MoveTo(x, y);
            pDC->LineTo(x, y + 3);
            x--;
            y--;
        }
        pDC->SelectObject(pOld);
    }

    if (!str.IsEmpty()) {
        CRect rcText = rect;
        rcText.left = box.right + 4;
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(crText);
        UINT nFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (m_bUseEllipsis)
            nFormat |= DT_END_ELLIPSIS;
        pDC->DrawText(str, &rcText, nFormat);
    }
}

void CXListCtrl::DrawProgress(int, int, CDC* pDC, COLORREF crText, COLORREF, CRect& rect, tagLISTCELL* pCell)
{
    if (rect.IsRectEmpty())
        return;
    CRect rc = rect;
    rc.bottom -= 1;
    rc.left += 1;
    pDC->FillSolidRect(&rc, RGB(224, 224, 224));
    pDC->Draw3dRect(&rc, RGB(0, 0, 0), m_cr3DShadow);
    const int nPercent = pCell->nProgressPercent;
    if (nPercent < 1)
        return;
    CRect bar = rc;
    bar.left = rc.left + 1;
    bar.top = rc.top + 1;
    bar.bottom = rc.bottom - 1;
    const int w = (rc.right - bar.left) * nPercent / 100;
    bar.right = bar.left + w - 1;
    CRect rest(bar.right, bar.top, rc.right, bar.bottom);
    pDC->FillSolidRect(&bar, m_crHighLight);
    if (!pCell->bShowProgressMessage)
        return;
    CString text;
    if (pCell->strProgressText.IsEmpty())
        text.Format(_T("%d%%"), nPercent);
    else
        text.Format(pCell->strProgressText, nPercent);
    CRect rcText = rc;
    rcText.DeflateRect(1, 1);
    pDC->SetBkMode(TRANSPARENT);
    const UINT nFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&bar);
    pDC->SelectClipRgn(&rgn);
    pDC->SetTextColor(m_crHighLightText);
    pDC->DrawText(text, &rcText, nFormat);
    rgn.DeleteObject();
    rgn.CreateRectRgnIndirect(&rest);
    pDC->SelectClipRgn(&rgn);
    pDC->SetTextColor(crText);
    pDC->DrawText(text, &rcText, nFormat);
    pDC->SelectClipRgn(nullptr);
}

BOOL CXListCtrl::SetProgress(int nItem, int nSubItem, BOOL bShowProgressText, LPCTSTR lpszProgressText)
{
    if (!ValidCell(nItem, nSubItem))
        return 0;
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->bShowProgress = TRUE;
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
    for (int i = 0; i < nCount; i++)
        for (int j = 0; j < nColumns && GetRow(i); j++)   // a row the source gives has no tooltips
            if (tagLISTCELL* pCell = GetWritableCell(i, j))
                pCell->strToolTip.Empty();
    return nCount;
}

INT_PTR CXListCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    LVHITTESTINFO ht = {};
    ht.pt = point;
    ::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)&ht);
    if (ht.iItem < 0 || !(ht.flags & LVHT_ONITEMLABEL))
        return -1;
    INT_PTR id = (INT_PTR)ht.iItem * 1000 + ht.iSubItem + 1;
    if (pTI) {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)id;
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
        lstrcpynW(p->szText, tip, 80);
    } else if (pNMHDR->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* p = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        ::WideCharToMultiByte(CP_ACP, 0, tip, -1, p->szText, 80, nullptr, nullptr);
        p->szText[79] = 0;
    }
    return FALSE;
}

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
    if (nInitialComboSel < 0 || nInitialComboSel >= psa->GetSize()) {
        ASSERT(FALSE);
        nInitialComboSel = 0;
    }
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    if (!pCell)
        return 0;
    pCell->bCombo = bEnableCombo;
    if (bEnableCombo) {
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
    if (CListCtrl::GetColumnWidth(nSubItem) < 5)
        return;
    tagLISTCELL* pCell = GetWritableCell(nItem, nSubItem);
    tagLISTCELL* pFirst = GetCell(nItem, 0);
    if (!pCell || !pFirst || !pFirst->bEnabled)
        return;
    if (m_pCombo)
        return; // one combo box at a time; the open one is torn down by its own timer
    if (!(CListCtrl::GetExtendedStyle() & LVS_EX_FULLROWSELECT))
        TRACE(_T("XListCtrl: combo boxes require LVS_EX_FULLROWSELECT style\n"));

    CRect rect;
    GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
    rect.top -= 1;
    ClientToScreen(&rect);
    rect.left += 1;
    m_rectComboList = rect;
    m_pCombo = new CXCombo(this);
    m_nComboItem = nItem;
    m_nComboSubItem = nSubItem;
    BOOL bOk = m_pCombo->CreateEx(WS_EX_CONTROLPARENT, _T("SuperComboBox"), _T(""), 0x90000003, rect, this, 0);
    if (bOk) {
        LockWindowUpdate();
        for (INT_PTR i = 0; i < pCell->saEntries.GetSize(); i++)
            if (!pCell->saEntries.GetAt(i).IsEmpty())
                m_pCombo->AddString(pCell->saEntries.GetAt(i));
        m_pCombo->SetDropDownHeight(pCell->nComboListHeight);
        CString str;
        int nIndex = 0;
        if (pCell->nInitialComboSel >= 0 && pCell->nInitialComboSel < m_pCombo->GetCount()) {
            m_pCombo->GetLBText(pCell->nInitialComboSel, str);
            StoreText(nItem, nSubItem, str);
            pCell->nInitialComboSel = -1;
        }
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
    rect.bottom += 1;
    rect.left += offset + 2;
    rect.right = rect.left + nWidth - 4;
    if (rect.right > rcClient.right)
        rect.right = rcClient.right;

    m_strInitialString = CellText(nItem, nSubItem);
    m_pEdit = new CXEdit(this, m_strInitialString);
    m_nEditItem = nItem;
    m_nEditSubItem = nSubItem;
    if (m_pEdit->Create(dwStyle, rect, this, 99))
        m_pEdit->SetFocus();
}

LRESULT CXListCtrl::OnXEditKillFocus(WPARAM, LPARAM)
{
    CString str;
    if (m_pEdit) {
        CXEdit* pEdit = m_pEdit;
        m_pEdit = nullptr;
        if (pEdit->GetSafeHwnd()) {
            pEdit->CWnd::GetWindowText(str);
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
        if (str != m_strInitialString)
            SetModified(m_nEditItem, m_nEditSubItem, TRUE);
        UpdateSubItem(m_nEditItem, m_nEditSubItem);
    }
    if (CWnd* pWnd = ReportWindow())
        pWnd->SendMessage(WM_XLISTCTRL_EDIT_END, (WPARAM)m_nEditItem, (LPARAM)m_nEditSubItem);
    return 0;
}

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
    if (m_pCombo)
        SetTimer(2, 50, nullptr);
    return 0;
}

LRESULT CXListCtrl::OnComboComplete(WPARAM, LPARAM)
{
    if (m_pCombo)
        SetTimer(3, 50, nullptr);
    return 0;
}

void CXListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1 || nIDEvent == 2 || nIDEvent == 3)
        KillTimer(nIDEvent);
    if (nIDEvent == 1) {
        UnlockWindowUpdate();
    } else if (nIDEvent == 2 && m_pCombo) {
        UpdateSubItem(m_nComboItem, m_nComboSubItem);
        CXCombo* pCombo = m_pCombo;
        m_pCombo = nullptr;
        if (pCombo->GetSafeHwnd())
            pCombo->DestroyWindow();
        delete pCombo;
    } else if (nIDEvent == 3 && m_pCombo) {
        CString str;
        int nSel = m_pCombo->GetCurSel();
        if (nSel != CB_ERR)
            m_pCombo->GetLBText(nSel, str);
        if (ValidCell(m_nComboItem, m_nComboSubItem)) {
            StoreText(m_nComboItem, m_nComboSubItem, str);
            UpdateSubItem(m_nComboItem, m_nComboSubItem);
            if (str != m_strInitialString)
                SetModified(m_nComboItem, m_nComboSubItem, TRUE);
            if (CWnd* pWnd = ReportWindow()) {
                NMHDR nmh;
                nmh.hwndFrom = m_hWnd;
                nmh.idFrom = (UINT_PTR)::GetDlgCtrlID(m_hWnd);
                nmh.code = (UINT)NM_XLIST_COMBOCOMPLETE;
                pWnd->SendMessage(WM_NOTIFY, nmh.idFrom, (LPARAM)&nmh);
            }
        }
        CXCombo* pCombo = m_pCombo;
        m_pCombo = nullptr;
        if (pCombo->GetSafeHwnd())
            pCombo->DestroyWindow();
        delete pCombo;
    }
    CListCtrl::OnTimer(nIDEvent);
}
