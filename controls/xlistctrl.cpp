#include "xlistctrl.h"
#include <new>

UINT WM_XLISTCTRL_CHECKBOX_CLICKED = ::RegisterWindowMessage(_T("WM_XLISTCTRL_CHECKBOX_CLICKED"));
UINT WM_XLISTCTRL_COMBO_SELECTION = ::RegisterWindowMessage(_T("WM_XLISTCTRL_COMBO_SELECTION"));
UINT WM_XLISTCTRL_EDIT_END = ::RegisterWindowMessage(_T("WM_XLISTCTRL_EDIT_END"));

tagLISTCELL::tagLISTCELL()
    : bEnabled(TRUE), bBold(FALSE), bModified(FALSE), nImage(-1), bCombo(FALSE), bSort(FALSE),
      psa(nullptr), nComboListHeight(10), nInitialComboSel(-1), bEdit(FALSE),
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
END_MESSAGE_MAP()

CXListCtrl::CXListCtrl()
    : m_bHeaderIsSubclassed(FALSE), m_bUseEllipsis(TRUE), m_nPadding(5), m_pEdit(nullptr),
      m_nEditItem(0), m_nEditSubItem(0), m_nComboItem(0), m_nComboSubItem(0),
      m_rectComboList(0, 0, 0, 0), m_pCombo(nullptr)
{
    GetColors();
}

CXListCtrl::~CXListCtrl()
{
    // The in-cell editors are never opened by the text-cell paths of this list.
    ASSERT(!m_pCombo && !m_pEdit);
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

CXListCtrl::CellRow* CXListCtrl::NewRow(int nCount)
{
    if (nCount < 1)
        nCount = 1; // the first cell holds the row's own flags and pointer
    CellRow* pRow = new (std::nothrow) CellRow;
    if (!pRow)
        return nullptr;
    pRow->nCount = nCount;
    pRow->pCells = new (std::nothrow) tagLISTCELL[nCount];
    if (!pRow->pCells) {
        delete pRow;
        return nullptr;
    }
    return pRow;
}

void CXListCtrl::FreeRow(CellRow* pRow)
{
    if (pRow) {
        delete[] pRow->pCells;
        delete pRow;
    }
}

CXListCtrl::CellRow* CXListCtrl::GetRow(int nItem) const
{
    if (!GetSafeHwnd() || nItem < 0 || nItem >= CListCtrl::GetItemCount())
        return nullptr;
    return reinterpret_cast<CellRow*>(CListCtrl::GetItemData(nItem));
}

tagLISTCELL* CXListCtrl::GetCell(int nItem, int nSubItem) const
{
    CellRow* pRow = GetRow(nItem);
    // A column added after the row was inserted has no record in the row: read as missing.
    if (!pRow || nSubItem < 0 || nSubItem >= pRow->nCount)
        return nullptr;
    return &pRow->pCells[nSubItem];
}

tagLISTCELL* CXListCtrl::GetWritableCell(int nItem, int nSubItem)
{
    CellRow* pRow = GetRow(nItem);
    if (!pRow || nSubItem < 0)
        return nullptr;
    if (nSubItem >= pRow->nCount) {
        // The columns grew after the row was inserted: give the row records for them.
        int nCount = GetColumns();
        if (nSubItem >= nCount)
            return nullptr;
        tagLISTCELL* pCells = new (std::nothrow) tagLISTCELL[nCount];
        if (!pCells)
            return nullptr;
        for (int i = 0; i < pRow->nCount; i++)
            pCells[i] = pRow->pCells[i];
        delete[] pRow->pCells;
        pRow->pCells = pCells;
        pRow->nCount = nCount;
    }
    return &pRow->pCells[nSubItem];
}

BOOL CXListCtrl::ValidRow(int nItem) const
{
    return GetSafeHwnd() && nItem >= 0 && nItem < CListCtrl::GetItemCount();
}

BOOL CXListCtrl::ValidCell(int nItem, int nSubItem)
{
    return ValidRow(nItem) && nSubItem >= 0 && nSubItem < GetColumns();
}

void CXListCtrl::FreeAllRows()
{
    if (!GetSafeHwnd())
        return;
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
    SubclassHeaderControl();
    return 0;
}

void CXListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    SubclassHeaderControl();
}

void CXListCtrl::OnDestroy()
{
    FreeAllRows();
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
    LVITEM item = *pItem;
    item.mask &= ~LVIF_PARAM; // the row's parameter holds its cells
    int nIndex = CListCtrl::InsertItem(&item);
    if (nIndex < 0)
        return nIndex;
    int nImage = (pItem->mask & LVIF_IMAGE) ? pItem->iImage : -1;
    DWORD_PTR dwData = (pItem->mask & LVIF_PARAM) ? (DWORD_PTR)pItem->lParam : 0;
    return InsertRowCells(nIndex, m_crWindowText, m_crWindow, nImage, dwData);
}

BOOL CXListCtrl::DeleteItem(int nItem)
{
    ASSERT(ValidRow(nItem));
    if (!ValidRow(nItem))
        return FALSE;
    FreeRow(GetRow(nItem));
    CListCtrl::SetItemData(nItem, 0);
    return CListCtrl::DeleteItem(nItem);
}

BOOL CXListCtrl::DeleteAllItems()
{
    if (!GetSafeHwnd())
        return FALSE;
    FreeAllRows();
    return CListCtrl::DeleteAllItems();
}

BOOL CXListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    ASSERT(ValidRow(nItem));
    tagLISTCELL* pCell = ValidRow(nItem) ? GetWritableCell(nItem, 0) : nullptr;
    if (!pCell)
        return FALSE;
    pCell->dwItemData = dwData;
    return TRUE;
}

DWORD_PTR CXListCtrl::GetItemData(int nItem) const
{
    ASSERT(ValidRow(nItem));
    tagLISTCELL* pCell = GetCell(nItem, 0);
    return pCell ? pCell->dwItemData : 0;
}

int CXListCtrl::FindItemData(DWORD_PTR dwData) const
{
    if (!GetSafeHwnd())
        return -1;
    int n = CListCtrl::GetItemCount();
    for (int i = 0; i < n; i++) {
        tagLISTCELL* pCell = GetCell(i, 0);
        if (pCell && pCell->dwItemData == dwData)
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
    BOOL rc = CListCtrl::SetItemText(nItem, nSubItem, lpszText);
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
        rc = CListCtrl::SetItemText(nItem, nSubItem, lpszText);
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
    return CListCtrl::GetItemText(nItem, nSubItem);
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
    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    if (!pCell)
        return FALSE;
    crText = pCell->crText;
    crBackground = pCell->crBackground;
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
    LVITEM item = *pItem;
    item.mask &= ~LVIF_PARAM; // the row's parameter holds its cells
    if (!CListCtrl::SetItem(&item))
        return FALSE;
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

    CString str = CListCtrl::GetItemText(nItem, nSubItem);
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
        COLORREF crText = m_crWindowText;
        COLORREF crBkgnd = m_crWindow;
        if (pCell) {
            crText = pCell->crText;
            crBkgnd = pCell->crBackground;
        }
        pLVCD->clrText = crText;
        pLVCD->clrTextBk = crBkgnd;

        CDC* pDC = CDC::FromHandle(pLVCD->nmcd.hdc);
        CRect rect;
        GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
        int nWidth = DrawImage(nItem, nSubItem, pDC, crText, crBkgnd, rect);
        rect.left += nWidth;
        DrawText(nItem, nSubItem, pDC, crText, crBkgnd, rect);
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
    if (nItem >= 0) {
        tagLISTCELL* pCell = GetCell(nItem, 0);
        if (!pCell || !pCell->bEnabled)
            return;
        // A plain text cell needs nothing more; check boxes and in-cell editors belong to the
        // cell-editing features.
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

BOOL CXListCtrl::OnColumnClick(NMHDR*, LRESULT*)
{
    return FALSE;
}
