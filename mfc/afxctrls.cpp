/*
 * Registers runtime class records for the common controls and implements the wrappers that take
 * more than one step. Owner-draw notifications reflected from the parent become virtual calls on
 * the control, and item text is read into buffers sized to fit it. The list view, tooltip, tab,
 * toolbar and status bar wrappers fill the control's structure and send the matching
 * wide-character message. A bitmap button holds up to four bitmaps and draws the one that matches
 * the item's state.
 */
#include "afxwin.h"
#include <vector>

// Each runtime class names its base, so IsKindOf treats a CBitmapButton as a CButton and a
// CCheckListBox as a CListBox.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)

// Owner-draw messages reflected from the parent become virtual calls on the control.
#define AFX_OWNERDRAW_DRAW_ONLY(cls) \
    BOOL cls::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) \
    { \
        if (message == WM_DRAWITEM) { \
            DrawItem((LPDRAWITEMSTRUCT)lParam); \
            if (pResult) *pResult = TRUE; \
            return TRUE; \
        } \
        return CWnd::OnChildNotify(message, wParam, lParam, pResult); \
    }

AFX_OWNERDRAW_DRAW_ONLY(CStatic)
AFX_OWNERDRAW_DRAW_ONLY(CButton)
AFX_OWNERDRAW_DRAW_ONLY(CHeaderCtrl)
AFX_OWNERDRAW_DRAW_ONLY(CListCtrl)
AFX_OWNERDRAW_DRAW_ONLY(CTabCtrl)
AFX_OWNERDRAW_DRAW_ONLY(CStatusBarCtrl)

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw list boxes get six notifications. The compare, key and char results go back to
    // the parent, and the other three report TRUE. All other messages go to CWnd.
    switch (message) {
    case WM_DRAWITEM: DrawItem((LPDRAWITEMSTRUCT)lParam); if (pResult) *pResult = TRUE; return TRUE;
    case WM_MEASUREITEM: MeasureItem((LPMEASUREITEMSTRUCT)lParam); if (pResult) *pResult = TRUE; return TRUE;
    case WM_COMPAREITEM: { int r = CompareItem((LPCOMPAREITEMSTRUCT)lParam); if (pResult) *pResult = r; return TRUE; }
    case WM_DELETEITEM: DeleteItem((LPDELETEITEMSTRUCT)lParam); if (pResult) *pResult = TRUE; return TRUE;
    // For WM_VKEYTOITEM and WM_CHARTOITEM, the low word carries the key or character and the high
    // word the caret index.
    case WM_VKEYTOITEM: { int r = VKeyToItem(LOWORD(wParam), HIWORD(wParam)); if (pResult) *pResult = r; return TRUE; }
    case WM_CHARTOITEM: { int r = CharToItem(LOWORD(wParam), HIWORD(wParam)); if (pResult) *pResult = r; return TRUE; }
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Combo boxes have no key or char notifications, so only the four owner-draw messages become
    // calls.
    switch (message) {
    case WM_DRAWITEM: DrawItem((LPDRAWITEMSTRUCT)lParam); if (pResult) *pResult = TRUE; return TRUE;
    case WM_MEASUREITEM: MeasureItem((LPMEASUREITEMSTRUCT)lParam); if (pResult) *pResult = TRUE; return TRUE;
    case WM_COMPAREITEM: { int r = CompareItem((LPCOMPAREITEMSTRUCT)lParam); if (pResult) *pResult = r; return TRUE; }
    case WM_DELETEITEM: DeleteItem((LPDELETEITEMSTRUCT)lParam); if (pResult) *pResult = TRUE; return TRUE;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled)
{
    // All four bitmaps are released first, so bitmaps from an earlier call never mix with the new
    // set.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    // Only the normal bitmap is required. If it fails to load, the call returns at once and the
    // other three stay empty.
    if (!m_bitmap.LoadBitmap(nIDBitmapResource))
        return FALSE;
    BOOL bAllLoaded = TRUE;
    // A zero ID skips that state. A failed optional load makes the result FALSE but keeps the
    // bitmaps that did load.
    if (nIDBitmapResourceSel != 0 && !m_bitmapSel.LoadBitmap(nIDBitmapResourceSel)) bAllLoaded = FALSE;
    if (nIDBitmapResourceFocus != 0 && !m_bitmapFocus.LoadBitmap(nIDBitmapResourceFocus)) bAllLoaded = FALSE;
    if (nIDBitmapResourceDisabled != 0 && !m_bitmapDisabled.LoadBitmap(nIDBitmapResourceDisabled)) bAllLoaded = FALSE;
    return bAllLoaded;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm{};
    // The button takes the normal bitmap's size; the -1 position is ignored because of SWP_NOMOVE.
    m_bitmap.GetObject(sizeof(bm), &bm);
    SetWindowPos(nullptr, -1, -1, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CBitmap* pBitmap = &m_bitmap;
    UINT state = lpDIS->itemState;
    // Selected wins over focus, and focus over disabled. A state with no bitmap loaded falls back
    // to the normal bitmap.
    if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject != nullptr)
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject != nullptr)
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject != nullptr)
        pBitmap = &m_bitmapDisabled;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    // The previous bitmap is selected back before memDC is destroyed, so the button's bitmap is
    // not left selected in a deleted DC.
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    CRect rect(lpDIS->rcItem);
    // The bitmap is copied unscaled from its top left corner into the item rectangle.
    pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    int n = GetTextLen(nIndex);
    // A negative length is the error return for a bad index, so the string is emptied instead of
    // read.
    if (n < 0) { rString.Empty(); return; }
    // The extra element holds the terminator, which the length does not count.
    std::vector<wchar_t> buf((size_t)n + 1, 0);
    SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)buf.data());
    rString = buf.data();
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    int n = GetLBTextLen(nIndex);
    if (n < 0) { rString.Empty(); return; }
    std::vector<wchar_t> buf((size_t)n + 1, 0);
    SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)buf.data());
    rString = buf.data();
}

// ---- CListCtrl ----

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEMW lvi{};
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    // The cast only fits the shared structure; setting an item does not write to the text.
    lvi.pszText = (LPWSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    return (BOOL)SendMessage(LVM_SETITEMW, 0, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam, int nIndent)
{
    LVITEMW lvi{};
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    lvi.pszText = (LPWSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    lvi.iIndent = nIndent;
    return (BOOL)SendMessage(LVM_SETITEMW, 0, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMW lvi{};
    // LVM_SETITEMSTATE takes the item index in wParam and reads only state and stateMask.
    lvi.stateMask = nMask;
    lvi.state = nState;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    LVITEMW lvi{};
    lvi.iSubItem = nSubItem;
    std::vector<wchar_t> buf;
    // The size starts at 128 and doubles before the first send, so the first buffer holds 256
    // characters.
    int nLen = 128;
    int nRes;
    do {
        nLen *= 2;
        buf.assign((size_t)nLen, 0);
        lvi.cchTextMax = nLen;
        lvi.pszText = buf.data();
        nRes = (int)SendMessage(LVM_GETITEMTEXTW, (WPARAM)nItem, (LPARAM)&lvi);
    } while (nRes >= nLen - 1);
    return CString(buf.data());
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEMW lvi{};
    lvi.iSubItem = nSubItem;
    // The caller's buffer size limits the copy, and the return is the number of characters copied.
    lvi.cchTextMax = nLen;
    lvi.pszText = lpszText;
    return (int)SendMessage(LVM_GETITEMTEXTW, (WPARAM)nItem, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEMW lvi{};
    lvi.iSubItem = nSubItem;
    lvi.pszText = (LPWSTR)lpszText;
    return (BOOL)SendMessage(LVM_SETITEMTEXTW, (WPARAM)nItem, (LPARAM)&lvi);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMW lvi{};
    lvi.iItem = nItem;
    // Only the item's lParam is requested.
    lvi.mask = LVIF_PARAM;
    SendMessage(LVM_GETITEMW, 0, (LPARAM)&lvi);
    return (DWORD_PTR)lvi.lParam;
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount)
{
    // -1 asks for every column, counted from the header control; without a header the call returns
    // FALSE.
    if (iCount == -1) {
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        if (pHeader == nullptr)
            return FALSE;
        iCount = pHeader->GetItemCount();
    }
    return (BOOL)SendMessage(LVM_GETCOLUMNORDERARRAY, (WPARAM)iCount, (LPARAM)piArray);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    RECT rect{};
    // LVM_GETSUBITEMRECT reads the subitem from top and the area from left of the rectangle, and
    // then fills that same rectangle.
    rect.top = iSubItem;
    rect.left = nArea;
    BOOL bRet = (BOOL)SendMessage(LVM_GETSUBITEMRECT, (WPARAM)iItem, (LPARAM)&rect);
    // ref changes only on success.
    if (bRet)
        ref = rect;
    return bRet;
}

CToolTipCtrl* CListCtrl::GetToolTips() const { return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(LVM_GETTOOLTIPS)); }
CToolTipCtrl* CListCtrl::SetToolTips(CToolTipCtrl* pWndTip)
{
    // The returned window is the tooltip control that was in use before.
    return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(LVM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd()));
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    LVITEMW item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = (LPWSTR)lpszItem;
    item.iImage = nImage;
    item.lParam = lParam;
    return (int)SendMessage(LVM_INSERTITEMW, 0, (LPARAM)&item);
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO hti{};
    hti.pt = pt;
    int nRes = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    // The flags tell where on the item, or off it, the point fell; the return is the item index,
    // or -1 when no item is hit.
    if (pFlags != nullptr)
        *pFlags = hti.flags;
    return nRes;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPWSTR)lpszColumnHeading;
    column.fmt = nFormat;
    // A width or subitem of -1 leaves that field out of the mask, so the control uses its default.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return (int)SendMessage(LVM_INSERTCOLUMNW, (WPARAM)nCol, (LPARAM)&column);
}

// ---- CToolTipCtrl ----

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // The tip is a topmost popup, so it shows above other windows.
    BOOL bResult = CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
    // The owner is set only after the window exists.
    if (bResult)
        SetOwner(pParentWnd);
    return bResult;
}

void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    memset(&ti, 0, sizeof(ti));
    ti.cbSize = sizeof(TOOLINFOW);
    HWND hwnd = pWnd->GetSafeHwnd();
    // ID 0 means the tool is the window itself, named by its handle with TTF_IDISHWND and
    // registered under its parent. A nonzero ID names an area inside pWnd.
    if (nIDTool == 0) {
        ti.hwnd = ::GetParent(hwnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hwnd;
    } else {
        ti.hwnd = hwnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // A whole-window tool needs no rectangle. An area tool without one covers pWnd's client area.
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->GetSafeHwnd(), &ti.rect);
    ti.lpszText = (LPWSTR)lpszText;
    if (nIDTool == 0)
        ti.uFlags |= TTF_SUBCLASS;
    else
        ti.uFlags |= TTF_SUBCLASS;
    return (BOOL)SendMessage(TTM_ADDTOOLW, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->GetSafeHwnd(), &ti.rect);
    // Once hinst is set, lpszText carries a string resource ID instead of a text pointer.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = (LPWSTR)MAKEINTRESOURCE(nIDText);
    ti.uFlags |= TTF_SUBCLASS;
    return (BOOL)SendMessage(TTM_ADDTOOLW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // The buffer size, 1024 characters, is passed as wParam to limit the copy.
    wchar_t buf[1024] = {0};
    ti.lpszText = buf;
    SendMessage(TTM_GETTEXTW, 1024, (LPARAM)&ti);
    str = buf;
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    FillInToolInfo(ToolInfo, pWnd, nIDTool);
    return (BOOL)SendMessage(TTM_GETTOOLINFOW, 0, (LPARAM)&ToolInfo);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECTW, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const
{
    TTHITTESTINFOW hti{};
    // cbSize must be set so the control knows how much of ti it may fill.
    hti.ti.cbSize = sizeof(TOOLINFOW);
    hti.hwnd = pWnd->GetSafeHwnd();
    hti.pt = pt;
    // lpToolInfo is written only on a hit, and the result is TRUE only then.
    if ((BOOL)SendMessage(TTM_HITTESTW, 0, (LPARAM)&hti)) {
        *lpToolInfo = hti.ti;
        return TRUE;
    }
    return FALSE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPWSTR)lpszText;
    SendMessage(TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    CString str;
    // The string is loaded from the resources, then set through the text overload.
    str.LoadString(nIDText);
    UpdateTipText(str, pWnd, nIDTool);
}

// ---- CTabCtrl ----

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = (LPWSTR)lpszItem;
    return (LONG)SendMessage(TCM_INSERTITEMW, (WPARAM)nItem, (LPARAM)&item);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    TCITEMW item{};
    // Both text and image are set, as the mask names them.
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = (LPWSTR)lpszItem;
    item.iImage = nImage;
    return (LONG)SendMessage(TCM_INSERTITEMW, (WPARAM)nItem, (LPARAM)&item);
}

// ---- CToolBarCtrl ----

int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID)
{
    TBADDBITMAP tbab{};
    // With the module's handle given, nID names a bitmap resource in that module.
    tbab.hInst = AfxGetResourceHandle();
    tbab.nID = nBitmapID;
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&tbab);
}

int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap)
{
    TBADDBITMAP tbab{};
    // A null instance makes nID a bitmap handle rather than a resource ID.
    tbab.hInst = nullptr;
    tbab.nID = (UINT_PTR)pBitmap->GetSafeHandle();
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&tbab);
}

// ---- CStatusBarCtrl ----

CString CStatusBarCtrl::GetText(int nPane, int* pType) const
{
    // The low word of the result is the length, and the high word the drawing type.
    int n = LOWORD(SendMessage(SB_GETTEXTLENGTHW, (WPARAM)nPane));
    std::vector<wchar_t> buf((size_t)n + 1, 0);
    LRESULT r = SendMessage(SB_GETTEXTW, (WPARAM)nPane, (LPARAM)buf.data());
    if (pType != nullptr)
        *pType = HIWORD(r);
    return CString(buf.data());
}

int CStatusBarCtrl::GetText(LPCTSTR lpszText, int nPane, int* pType) const
{
    // SB_GETTEXT takes no size, so the caller's buffer must be big enough for the whole text.
    LRESULT r = SendMessage(SB_GETTEXTW, (WPARAM)nPane, (LPARAM)lpszText);
    if (pType != nullptr)
        *pType = HIWORD(r);
    return LOWORD(r);
}

int CStatusBarCtrl::GetTextLength(int nPane, int* pType) const
{
    LRESULT r = SendMessage(SB_GETTEXTLENGTHW, (WPARAM)nPane);
    if (pType != nullptr)
        *pType = HIWORD(r);
    return LOWORD(r);
}
