// Thin wrappers of the standard and common controls: each member sends the control's message.
#pragma once
#include "cwnd.h"
#include "cimagelist.h"

// Forward declaration so that CListCtrl, CTabCtrl and CToolBarCtrl can take and return
// CToolTipCtrl pointers before the class is defined near the end of the header.
class CToolTipCtrl;

// Expanding this inside a control class adds Create and CreateEx overloads that pass the window
// class cls and no window text to CWnd. CreateEx always ORs WS_CHILD into dwStyle, but Create
// passes dwStyle unchanged. The using declarations are needed because declaring Create or CreateEx
// in a derived class hides every CWnd overload of that name. Without them, the other CWnd forms
// could not be called on the control.
#define AFX_CTRL_CREATE(cls) \
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) \
    { return CWnd::Create(cls, nullptr, dwStyle, rect, pParentWnd, nID); } \
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) \
    { return CWnd::CreateEx(dwExStyle, cls, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID); } \
    using CWnd::Create; \
    using CWnd::CreateEx;

// Owner-draw controls get WM_DRAWITEM and friends back from their parent as virtual calls.
#define AFX_OWNERDRAW_CHILDNOTIFY() \
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

// Wraps a STATIC window. Each image setter returns the handle the control held before the call,
// and the getters only read the current handle.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    // Unlike the other controls' Create forms, this one gives nID a default, so a caller may leave
    // out the ID. The using line keeps the hidden CWnd::Create overloads reachable.
    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff)
    { return CWnd::Create(L"STATIC", lpszText, dwStyle, rect, pParentWnd, nID); }
    using CWnd::Create;
    // Icons use STM_SETICON/STM_GETICON. Bitmaps, cursors and enhanced metafiles all share
    // STM_SETIMAGE and STM_GETIMAGE, and the IMAGE_* constant in wParam tells them apart.
    HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)hIcon); }
    HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
    HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
    HCURSOR SetCursor(HCURSOR hCursor) { return (HCURSOR)SendMessage(STM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor); }
    HCURSOR GetCursor() { return (HCURSOR)SendMessage(STM_GETIMAGE, IMAGE_CURSOR); }
    HENHMETAFILE SetEnhMetaFile(HENHMETAFILE hMetaFile) { return (HENHMETAFILE)SendMessage(STM_SETIMAGE, IMAGE_ENHMETAFILE, (LPARAM)hMetaFile); }
    // The base version draws nothing. An owner-drawn static has to override it to get any
    // painting.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    // Same shape as CStatic::Create, but nID has no default here.
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    { return CWnd::Create(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID); }
    using CWnd::Create;
    // BM_GETSTATE returns combined flags for check state, push highlight and focus. GetCheck
    // returns the check part only.
    UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
    // Only changes the pushed-in look. It does not fire a click or a notification.
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
    // Yields BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. SetCheck takes the same values.
    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, (WPARAM)nCheck); }
    // BS_* styles sit in the low 16 bits of the window style, so the mask removes the WS_* bits.
    // For example, WS_CHILD|WS_VISIBLE|BS_CHECKBOX is 0x50000002, and the mask leaves 0x0002.
    UINT GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
    // BM_SETSTYLE replaces the BS_* bits. bRedraw rides in lParam, so passing FALSE leaves the
    // repaint for a later invalidation.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
    // Icons, bitmaps and cursors all go through BM_SETIMAGE/BM_GETIMAGE, and the IMAGE_* type in
    // wParam selects which one. Each setter returns the previous handle.
    HICON SetIcon(HICON hIcon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)hIcon); }
    HICON GetIcon() const { return (HICON)SendMessage(BM_GETIMAGE, IMAGE_ICON); }
    HBITMAP SetBitmap(HBITMAP hBitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(BM_GETIMAGE, IMAGE_BITMAP); }
    HCURSOR SetCursor(HCURSOR hCursor) { return (HCURSOR)SendMessage(BM_SETIMAGE, IMAGE_CURSOR, (LPARAM)hCursor); }
    // BM_CLICK makes the button act as though the user clicked it, so the parent gets the same
    // BN_CLICKED as for a real click.
    void Click() { SendMessage(BM_CLICK); }
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// Button subclass that keeps four CBitmap members. They match, in order, the four resource IDs
// that LoadBitmaps takes.
class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
    // Only the first resource ID is required. The selected, focus and disabled IDs default to 0.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0, UINT nIDBitmapResourceDisabled = 0);
    void SizeToContent();
    // Replaces CButton's empty DrawItem, so this class does its own painting when the button is
    // owner-drawn.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
};

// Edit control wrapper. Every member is one message send, except SetSel, which can send a second
// message, and the sized GetLine, which writes to the buffer first.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    AFX_CTRL_CREATE(L"EDIT")
    BOOL CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
    int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
    // The control raises the modify flag when the user edits the text. SetModify lets code clear
    // it after a save, or force it on.
    BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
    void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
    // Reads the formatting rectangle, which is the area the text is laid out in. It can differ
    // from the client area.
    void GetRect(LPRECT lpRect) const { SendMessage(EM_GETRECT, 0, (LPARAM)lpRect); }
    // The DWORD holds the start in the low word and the end in the high word, so it cannot carry
    // positions above 65535. The reference overload fills full int positions.
    DWORD GetSel() const { return (DWORD)SendMessage(EM_GETSEL); }
    void GetSel(int& nStartChar, int& nEndChar) const { SendMessage(EM_GETSEL, (WPARAM)&nStartChar, (LPARAM)&nEndChar); }
    // GetHandle and SetHandle exchange the local-memory buffer that holds a multiline edit's text.
    HLOCAL GetHandle() const { return (HLOCAL)SendMessage(EM_GETHANDLE); }
    void SetHandle(HLOCAL hBuffer) { SendMessage(EM_SETHANDLE, (WPARAM)hBuffer); }
    // Sets both margins in one message, with the left value in the low word and the right in the
    // high word. For example, SetMargins(4, 8) sends lParam 0x00080004. GetMargins returns the
    // same layout.
    void SetMargins(UINT nLeft, UINT nRight) { SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight)); }
    DWORD GetMargins() const { return (DWORD)SendMessage(EM_GETMARGINS); }
    void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
    UINT GetLimitText() const { return (UINT)SendMessage(EM_GETLIMITTEXT); }
    // EM_POSFROMCHAR returns client coordinates packed as x in the low word and y in the high
    // word. The CPoint is built from that packed value.
    CPoint PosFromChar(UINT nChar) const { return CPoint((LPARAM)SendMessage(EM_POSFROMCHAR, nChar)); }
    // The point is packed into two 16-bit words. The result holds the character index in its low
    // word and the line in its high word, and it is returned without splitting.
    int CharFromPos(CPoint pt) const { return (int)SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)); }
    // EM_GETLINE reads the buffer's capacity from the first WORD of lpszBuffer. With this
    // overload, the caller must store that count there before calling. The return value is the
    // number of characters copied, which the caller needs in order to place a terminator.
    int GetLine(int nIndex, LPTSTR lpszBuffer) const { return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer); }
    // Stores nMaxLength in the buffer's first WORD before sending. For example, with nMaxLength 80
    // the control can copy up to 80 characters over that same buffer.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
    { *(LPWORD)lpszBuffer = (WORD)nMaxLength; return (int)SendMessage(EM_GETLINE, nIndex, (LPARAM)lpszBuffer); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    BOOL FmtLines(BOOL bAddEOL) { return (BOOL)SendMessage(EM_FMTLINES, bAddEOL); }
    // A count of 0 sets the control's maximum limit, not a limit of zero characters.
    void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)nChars); }
    // An index of -1 picks the line holding the caret, or the start of the selection if there is
    // one.
    int LineFromChar(int nIndex = -1) const { return (int)SendMessage(EM_LINEFROMCHAR, (WPARAM)nIndex); }
    // With -1, returns the character index where the current line begins.
    int LineIndex(int nLine = -1) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)nLine); }
    // EM_LINELENGTH treats wParam as a character index and measures the line that contains that
    // character.
    int LineLength(int nLine = -1) const { return (int)SendMessage(EM_LINELENGTH, (WPARAM)nLine); }
    // EM_LINESCROLL takes the horizontal character count in wParam and the line count in lParam.
    // That is why the two parameters are passed in reverse order.
    void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, (WPARAM)nChars, nLines); }
    // bCanUndo goes in wParam. With the default FALSE, the replacement cannot be undone.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) { SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText); }
    // A character of 0 turns masking off and shows the real text.
    void SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
    TCHAR GetPasswordChar() const { return (TCHAR)SendMessage(EM_GETPASSWORDCHAR); }
    // SetRect redraws after changing the formatting rectangle. SetRectNP makes the same change
    // without redrawing.
    void SetRect(LPCRECT lpRect) { SendMessage(EM_SETRECT, 0, (LPARAM)lpRect); }
    void SetRectNP(LPCRECT lpRect) { SendMessage(EM_SETRECTNP, 0, (LPARAM)lpRect); }
    // Start comes from LOWORD and end from HIWORD. For example, MAKELONG(2, 5) selects from
    // position 2 up to position 5. Unless bNoScroll is set, EM_SCROLLCARET follows so the caret is
    // scrolled into view.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE)
    { SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection)); if (!bNoScroll) SendMessage(EM_SCROLLCARET); }
    // Takes full int positions. (0, -1) selects all text, and a start of -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE)
    { SendMessage(EM_SETSEL, (WPARAM)nStartChar, nEndChar); if (!bNoScroll) SendMessage(EM_SCROLLCARET); }
    // rgTabStops holds nTabStops entries, given in dialog template units.
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) { return (BOOL)SendMessage(EM_SETTABSTOPS, (WPARAM)nTabStops, (LPARAM)rgTabStops); }
    // With no count and no array, the control goes back to its default tab stops.
    void SetTabStops() { SendMessage(EM_SETTABSTOPS); }
    // A count of 1 makes the control place a stop at every multiple of cxEachStop.
    BOOL SetTabStops(const int& cxEachStop) { return (BOOL)SendMessage(EM_SETTABSTOPS, 1, (LPARAM)&cxEachStop); }
    BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
    // Clear deletes the selection without touching the clipboard. Copy, Cut and Paste do use the
    // clipboard.
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    // Also sets or clears the ES_READONLY style bit on the window.
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly); }
    // For a single-line control, this returns the index of the first visible character instead of
    // a line.
    int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
};

// The scroll bar is the control itself, so these members call the scroll API on m_hWnd with SB_CTL
// instead of sending messages.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    AFX_CTRL_CREATE(L"SCROLLBAR")
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw); }
    void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
    // Writes cbSize into the caller's structure before the call, so the caller fills only fMask
    // and the fields it wants. The result of ::SetScrollInfo, which is the new position, is
    // dropped, and TRUE is returned.
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE)
    { lpScrollInfo->cbSize = sizeof(SCROLLINFO); ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw); return TRUE; }
    // Fills both cbSize and fMask. The SIF_ALL default requests range, page, position and track
    // position together.
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL)
    { lpScrollInfo->cbSize = sizeof(SCROLLINFO); lpScrollInfo->fMask = nMask; return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo); }
    // Passes SB_CTL so that CWnd's limit logic works on this control's own bar.
    int GetScrollLimit() { return CWnd::GetScrollLimit(SB_CTL); }
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    AFX_CTRL_CREATE(L"LISTBOX")
    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    // The extent is the pixel width the list can scroll through horizontally. It only takes effect
    // with a horizontal scroll bar.
    int GetHorizontalExtent() const { return (int)SendMessage(LB_GETHORIZONTALEXTENT); }
    void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)cxExtent); }
    int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)nIndex); }
    LCID GetLocale() const { return (LCID)SendMessage(LB_GETLOCALE); }
    // Preallocates room for nItems items and nBytes of string storage before a bulk add. It
    // returns the number of items preallocated, or LB_ERRSPACE.
    int InitStorage(int nItems, UINT nBytes) { return (int)SendMessage(LB_INITSTORAGE, (WPARAM)nItems, nBytes); }
    // LB_ITEMFROMPOINT packs the nearest item index in the low word and an outside flag in the
    // high word. For example, a result of 0x00010003 sets bOutside to TRUE and returns 3.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const
    { DWORD r = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)); bOutside = HIWORD(r) != 0; return LOWORD(r); }
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    // Single-selection list boxes only. An index of -1 clears the selection.
    int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect); }
    int GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, (WPARAM)nIndex); }
    // LB_SETSEL expects the flag in wParam and the index in lParam, the reverse of the parameter
    // order. An index of -1 applies to every item. Multiple-selection list boxes only.
    int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
    int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
    // rgIndex must have room for nMaxItems ints. The return value is how many indices were stored.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const { return (int)SendMessage(LB_GETSELITEMS, (WPARAM)nMaxItems, (LPARAM)rgIndex); }
    void SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, (WPARAM)nIndex); }
    int GetAnchorIndex() const { return (int)SendMessage(LB_GETANCHORINDEX); }
    // Each item carries one pointer-sized value. The Ptr variants only cast it to and from void*.
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData); }
    void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
    int GetItemRect(int nIndex, LPRECT lpRect) const { return (int)SendMessage(LB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
    // No size is passed, so the buffer must hold GetTextLen(nIndex) + 1 characters.
    int GetText(int nIndex, LPTSTR lpszBuffer) const { return (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)lpszBuffer); }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex); }
    void SetColumnWidth(int cxWidth) { SendMessage(LB_SETCOLUMNWIDTH, (WPARAM)cxWidth); }
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) { return (BOOL)SendMessage(LB_SETTABSTOPS, (WPARAM)nTabStops, (LPARAM)rgTabStops); }
    // The height goes in the low word of lParam. nIndex only matters for variable-height
    // owner-draw lists.
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0)); }
    int GetItemHeight(int nIndex) const { return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)nIndex); }
    // Matches whole strings without regard to case. The search starts after nIndexStart and wraps
    // to the top, and -1 searches the whole list. FindString matches prefixes instead.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind); }
    int GetCaretIndex() const { return (int)SendMessage(LB_GETCARETINDEX); }
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) { return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)nIndex, bScroll); }
    // AddString puts the item in sorted position when the list has LBS_SORT. InsertString never
    // sorts, and an index of -1 appends.
    int AddString(LPCTSTR lpszItem) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)lpszItem); }
    int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex); }
    int InsertString(int nIndex, LPCTSTR lpszItem) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszItem); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // Adds file names that match lpszWildCard, filtered by the DDL_* attributes in attr.
    int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)SendMessage(LB_DIR, attr, (LPARAM)lpszWildCard); }
    int FindString(int nStartAfter, LPCTSTR lpszItem) const { return (int)SendMessage(LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem); }
    int SelectString(int nStartAfter, LPCTSTR lpszItem) { return (int)SendMessage(LB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszItem); }
    // LB_SELITEMRANGEEX selects when wParam ≤ lParam and deselects when wParam > lParam, so the
    // two indices are ordered by bSelect. For example, SelItemRange(FALSE, 2, 5) sends (5, 2) and
    // deselects items 2 through 5.
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
    { return (int)SendMessage(LB_SELITEMRANGEEX, bSelect ? (WPARAM)nFirstItem : (WPARAM)nLastItem, bSelect ? nLastItem : nFirstItem); }
    // Base versions of the owner-draw hooks do nothing. CompareItem returns 0, which reports every
    // pair as equal. VKeyToItem and CharToItem return -1, which tells the list box to do its
    // default keyboard handling.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT) {}
    virtual int VKeyToItem(UINT, UINT) { return -1; }
    virtual int CharToItem(UINT, UINT) { return -1; }
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// Adds only runtime class information. Otherwise it behaves exactly as CListBox.
class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
};

// Combo box wrapper. The list-side members use CB_* messages that mirror the LB_* members of
// CListBox.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    AFX_CTRL_CREATE(L"COMBOBOX")
    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    int SetCurSel(int nSelect) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)nSelect); }
    LCID GetLocale() const { return (LCID)SendMessage(CB_GETLOCALE); }
    int GetTopIndex() const { return (int)SendMessage(CB_GETTOPINDEX); }
    int SetTopIndex(int nIndex) { return (int)SendMessage(CB_SETTOPINDEX, (WPARAM)nIndex); }
    // Same preallocation as CListBox::InitStorage, here for the combo box's list.
    int InitStorage(int nItems, UINT nBytes) { return (int)SendMessage(CB_INITSTORAGE, (WPARAM)nItems, nBytes); }
    void SetHorizontalExtent(UINT nExtent) { SendMessage(CB_SETHORIZONTALEXTENT, nExtent); }
    UINT GetHorizontalExtent() const { return (UINT)SendMessage(CB_GETHORIZONTALEXTENT); }
    // Sets the minimum pixel width of the drop-down list. The list is never narrower than the
    // combo box itself.
    int SetDroppedWidth(UINT nWidth) { return (int)SendMessage(CB_SETDROPPEDWIDTH, nWidth); }
    int GetDroppedWidth() const { return (int)SendMessage(CB_GETDROPPEDWIDTH); }
    // Packs the edit field's selection as the start in the low word and the end in the high word.
    DWORD GetEditSel() const { return (DWORD)SendMessage(CB_GETEDITSEL); }
    BOOL LimitText(int nMaxChars) { return (BOOL)SendMessage(CB_LIMITTEXT, (WPARAM)nMaxChars); }
    // MAKELONG packs start and end into lParam. A start of -1 removes the selection, and an end of
    // -1 selects to the end of the text.
    BOOL SetEditSel(int nStartChar, int nEndChar) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)); }
    DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)nIndex); }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData); }
    void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
    int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, (DWORD_PTR)pData); }
    // No size is passed, so lpszText must hold GetLBTextLen(nIndex) + 1 characters.
    int GetLBText(int nIndex, LPTSTR lpszText) const { return (int)SendMessage(CB_GETLBTEXT, (WPARAM)nIndex, (LPARAM)lpszText); }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const { return (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)nIndex); }
    int SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)SendMessage(CB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0)); }
    int GetItemHeight(int nIndex) const { return (int)SendMessage(CB_GETITEMHEIGHT, (WPARAM)nIndex); }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const { return (int)SendMessage(CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)lpszFind); }
    int SetExtendedUI(BOOL bExtended = TRUE) { return (int)SendMessage(CB_SETEXTENDEDUI, bExtended); }
    BOOL GetExtendedUI() const { return (BOOL)SendMessage(CB_GETEXTENDEDUI); }
    // The rectangle is returned in screen coordinates.
    void GetDroppedControlRect(LPRECT lprect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect); }
    BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
    // Fills in cbSize, so the caller passes an uninitialized structure.
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const { pcbi->cbSize = sizeof(COMBOBOXINFO); return ::GetComboBoxInfo(m_hWnd, pcbi); }
    BOOL SetMinVisibleItems(int iMinVisible) { return (BOOL)SendMessage(CB_SETMINVISIBLE, (WPARAM)iMinVisible); }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
    int AddString(LPCTSTR lpszString) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)lpszString); }
    int DeleteString(UINT nIndex) { return (int)SendMessage(CB_DELETESTRING, nIndex); }
    int InsertString(int nIndex, LPCTSTR lpszString) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)lpszString); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int Dir(UINT attr, LPCTSTR lpszWildCard) { return (int)SendMessage(CB_DIR, attr, (LPARAM)lpszWildCard); }
    int FindString(int nStartAfter, LPCTSTR lpszString) const { return (int)SendMessage(CB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString); }
    int SelectString(int nStartAfter, LPCTSTR lpszString) { return (int)SendMessage(CB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)lpszString); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    // The same owner-draw hooks as CListBox, without the keyboard hooks. CompareItem returns 0
    // here as well.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// Up-down control wrapper. The 16-bit members pack values into words, and the 32-bit forms pass
// full ints.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    AFX_CTRL_CREATE(UPDOWN_CLASSW)
    BOOL SetAccel(int nAccel, UDACCEL* pAccel) { return (BOOL)SendMessage(UDM_SETACCEL, (WPARAM)nAccel, (LPARAM)pAccel); }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const { return (UINT)SendMessage(UDM_GETACCEL, (WPARAM)nAccel, (LPARAM)pAccel); }
    // Only bases 10 and 16 are accepted. The return value is the previous base, or 0 if nBase was
    // rejected.
    int SetBase(int nBase) { return (int)SendMessage(UDM_SETBASE, (WPARAM)nBase); }
    UINT GetBase() const { return (UINT)SendMessage(UDM_GETBASE); }
    // The buddy's handle goes in wParam. The previous buddy's handle comes back wrapped by
    // CWnd::FromHandle.
    CWnd* SetBuddy(CWnd* pWndBuddy) { return CWnd::FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)pWndBuddy->GetSafeHwnd())); }
    CWnd* GetBuddy() const { return CWnd::FromHandle((HWND)SendMessage(UDM_GETBUDDY)); }
    // UDM_SETPOS takes a 16-bit position in the low word of lParam. The previous position is cast
    // through short to restore its sign, so 0xFFFF becomes -1. Use SetPos32 for the full int
    // range.
    int SetPos(int nPos) { return (int)(short)SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0)); }
    // The value is returned without splitting: the position is in the low word, and the high word
    // is nonzero when the buddy's text could not be read.
    int GetPos() const { return (int)SendMessage(UDM_GETPOS); }
    int SetPos32(int nPos) { return (int)SendMessage(UDM_SETPOS32, 0, nPos); }
    // lpbError may be null. If it is not null, it receives nonzero when the position could not be
    // read.
    int GetPos32(LPBOOL lpbError = nullptr) const { return (int)SendMessage(UDM_GETPOS32, 0, (LPARAM)lpbError); }
    // UDM_SETRANGE expects the maximum in the low word and the minimum in the high word, so nUpper
    // is packed first. For example, SetRange(0, 100) sends 0x00000064.
    void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, (WPARAM)nLower, nUpper); }
    DWORD GetRange() const { return (DWORD)SendMessage(UDM_GETRANGE); }
    // Reverses the packing: the high word gives the lower bound and the low word the upper bound,
    // each cast through short. For example, a range of -5..10 reads back as 0xFFFB000A and gives
    // -5 and 10.
    void GetRange(int& lower, int& upper) const { DWORD r = GetRange(); lower = (short)HIWORD(r); upper = (short)LOWORD(r); }
    // Both bounds are filled through pointers as full 32-bit values, with no packing.
    void GetRange32(int& lower, int& upper) const { SendMessage(UDM_GETRANGE32, (WPARAM)&lower, (LPARAM)&upper); }
};

// Progress bar wrapper. Position changes return the previous position.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    AFX_CTRL_CREATE(PROGRESS_CLASSW)
    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, (WPARAM)nLower, nUpper); }
    // PBM_GETRANGE fills both fields of the PBRANGE. Its return value, which wParam chooses
    // between the two bounds, is ignored.
    void GetRange(int& nLower, int& nUpper) const { PBRANGE r{}; SendMessage(PBM_GETRANGE, FALSE, (LPARAM)&r); nLower = r.iLow; nUpper = r.iHigh; }
    int GetPos() const { return (int)SendMessage(PBM_GETPOS); }
    // Adds nPos to the current position instead of setting it, and returns the position before the
    // change.
    int OffsetPos(int nPos) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)nPos); }
    int SetStep(int nStep) { return (int)SendMessage(PBM_SETSTEP, (WPARAM)nStep); }
    int SetPos(int nPos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)nPos); }
    // Advances by the increment given to SetStep. Past the maximum, the bar wraps back to the
    // minimum.
    int StepIt() { return (int)SendMessage(PBM_STEPIT); }
    COLORREF SetBkColor(COLORREF clrNew) { return (COLORREF)SendMessage(PBM_SETBKCOLOR, 0, (LPARAM)clrNew); }
    COLORREF SetBarColor(COLORREF clrBar) { return (COLORREF)SendMessage(PBM_SETBARCOLOR, 0, (LPARAM)clrBar); }
};

// Trackbar wrapper. The range setters carry the redraw flag in wParam and the value in lParam.
class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    AFX_CTRL_CREATE(TRACKBAR_CLASSW)
    int GetLineSize() const { return (int)SendMessage(TBM_GETLINESIZE); }
    // The line size is the step for arrow keys, and the page size is the step for Page Up/Down and
    // clicks on the channel. Each setter returns the previous size.
    int SetLineSize(int nSize) { return (int)SendMessage(TBM_SETLINESIZE, 0, nSize); }
    int GetPageSize() const { return (int)SendMessage(TBM_GETPAGESIZE); }
    int SetPageSize(int nSize) { return (int)SendMessage(TBM_SETPAGESIZE, 0, nSize); }
    int GetRangeMax() const { return (int)SendMessage(TBM_GETRANGEMAX); }
    int GetRangeMin() const { return (int)SendMessage(TBM_GETRANGEMIN); }
    void GetRange(int& nMin, int& nMax) const { nMin = GetRangeMin(); nMax = GetRangeMax(); }
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
    // The minimum is set without a redraw and the maximum with bRedraw, so changing both ends
    // causes at most one repaint.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) { SetRangeMin(nMin, FALSE); SetRangeMax(nMax, bRedraw); }
    int GetPos() const { return (int)SendMessage(TBM_GETPOS); }
    // Always passes TRUE in wParam, so the thumb is redrawn at once.
    void SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
    // Places tick marks every nFreq positions. This only applies when the control has
    // TBS_AUTOTICKS.
    void SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, (WPARAM)nFreq); }
    // Removes the tick marks that were set, except those the control draws at the two ends.
    void ClearTics(BOOL bRedraw = FALSE) { SendMessage(TBM_CLEARTICS, bRedraw); }
};

// Header control wrapper. Item messages are sent in their W forms, so strings inside HDITEM are
// read as wide characters.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    AFX_CTRL_CREATE(WC_HEADERW)
    int GetItemCount() const { return (int)SendMessage(HDM_GETITEMCOUNT); }
    // The mask in HDITEM decides which fields GetItem fills and which SetItem applies.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const { return (BOOL)SendMessage(HDM_GETITEMW, (WPARAM)nPos, (LPARAM)pHeaderItem); }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem) { return (BOOL)SendMessage(HDM_SETITEMW, (WPARAM)nPos, (LPARAM)pHeaderItem); }
    // Returns the new item's index, or -1 on failure.
    int InsertItem(int nPos, HDITEM* phdi) { return (int)SendMessage(HDM_INSERTITEMW, (WPARAM)nPos, (LPARAM)phdi); }
    BOOL DeleteItem(int nPos) { return (BOOL)SendMessage(HDM_DELETEITEM, (WPARAM)nPos); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SendMessage(HDM_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
    // Fills the WINDOWPOS in HDLAYOUT with the size and position the header should take inside the
    // given rectangle.
    BOOL Layout(HDLAYOUT* pHeaderLayout) { return (BOOL)SendMessage(HDM_LAYOUT, 0, (LPARAM)pHeaderLayout); }
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) { return (int)SendMessage(HDM_HITTEST, 0, (LPARAM)pHeaderHitTestInfo); }
    // An order is a display position after the user drags columns. An index is the position the
    // item was inserted at.
    int OrderToIndex(int nOrder) const { return (int)SendMessage(HDM_ORDERTOINDEX, (WPARAM)nOrder); }
    // A negative iCount, which is the default, is replaced by GetItemCount(), so piArray must hold
    // one int per item. For example, with 4 columns dragged into a new order, it receives 4
    // indices in display order.
    BOOL GetOrderArray(LPINT piArray, int iCount = -1) const
    { if (iCount < 0) iCount = GetItemCount(); return (BOOL)SendMessage(HDM_GETORDERARRAY, (WPARAM)iCount, (LPARAM)piArray); }
    BOOL SetOrderArray(int iCount, LPINT piArray) { return (BOOL)SendMessage(HDM_SETORDERARRAY, (WPARAM)iCount, (LPARAM)piArray); }
    // Returns the list that was attached before, wrapped by CImageList::FromHandle.
    CImageList* SetImageList(CImageList* pImageList) { return CImageList::FromHandle((HIMAGELIST)SendMessage(HDM_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle())); }
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(HDM_GETIMAGELIST)); }
    // TRUE in wParam means lParam is a client point and the control picks the nearest divider. The
    // index overload sends FALSE so lParam is taken as the divider index. Both return the
    // highlighted divider's index.
    int SetHotDivider(CPoint pt) { return (int)SendMessage(HDM_SETHOTDIVIDER, TRUE, MAKELPARAM(pt.x, pt.y)); }
    int SetHotDivider(int nIndex) { return (int)SendMessage(HDM_SETHOTDIVIDER, FALSE, nIndex); }
    // The margin is the pixel width around a bitmap in a header item.
    int GetBitmapMargin() const { return (int)SendMessage(HDM_GETBITMAPMARGIN); }
    int SetBitmapMargin(int nWidth) { return (int)SendMessage(HDM_SETBITMAPMARGIN, (WPARAM)nWidth); }
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// List view wrapper. Text messages are sent in their W forms, and several helpers pack or encode
// values as shown below.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    AFX_CTRL_CREATE(WC_LISTVIEWW)
    COLORREF GetBkColor() const { return (COLORREF)SendMessage(LVM_GETBKCOLOR); }
    BOOL SetBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, (LPARAM)cr); }
    // nImageList picks the list type, such as LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE.
    CImageList* GetImageList(int nImageList) const { return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, (WPARAM)nImageList)); }
    CImageList* SetImageList(CImageList* pImageList, int nImageListType)
    { return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_SETIMAGELIST, (WPARAM)nImageListType, (LPARAM)pImageList->GetSafeHandle())); }
    int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
    // The mask, iItem and iSubItem inside LVITEM decide which fields GetItem fills.
    BOOL GetItem(LVITEM* pItem) const { return (BOOL)SendMessage(LVM_GETITEMW, 0, (LPARAM)pItem); }
    BOOL SetItem(const LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEMW, 0, (LPARAM)pItem); }
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask, LPARAM lParam);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask, LPARAM lParam, int nIndent);
    UINT GetCallbackMask() const { return (UINT)SendMessage(LVM_GETCALLBACKMASK); }
    BOOL SetCallbackMask(UINT nMask) { return (BOOL)SendMessage(LVM_SETCALLBACKMASK, nMask); }
    // The flags go in the low word of lParam. Starting from -1 begins the search before the first
    // item.
    int GetNextItem(int nItem, int nFlags) const { return (int)SendMessage(LVM_GETNEXTITEM, (WPARAM)nItem, MAKELPARAM(nFlags, 0)); }
    // A POSITION holds the item index plus one, so "no item" (-1) becomes a null POSITION. For
    // example, if item 3 is the first selected, the result is 4.
    POSITION GetFirstSelectedItemPosition() const { return (POSITION)(DWORD_PTR)(1 + GetNextItem(-1, LVIS_SELECTED)); }
    // Returns the index stored in pos and moves pos to the next selected item after it. For
    // example, with items 3 and 7 selected: 4 → returns 3, pos 8; 8 → returns 7, pos 0, which ends
    // the loop.
    int GetNextSelectedItem(POSITION& pos) const
    { int nOldPos = (int)(DWORD_PTR)pos - 1; pos = (POSITION)(DWORD_PTR)(1 + GetNextItem(nOldPos, LVIS_SELECTED)); return nOldPos; }
    // LVM_GETITEMRECT reads the LVIR_* portion code from lpRect->left before filling the
    // rectangle, which is why nCode is stored there first.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
    { if (lpRect) lpRect->left = (LONG)nCode; return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect); }
    // LVM_SETITEMPOSITION32 takes a pointer to a POINT, so it can carry full 32-bit coordinates. A
    // pointer to the local copy of pt is passed.
    BOOL SetItemPosition(int nItem, POINT pt) { return (BOOL)SendMessage(LVM_SETITEMPOSITION32, (WPARAM)nItem, (LPARAM)&pt); }
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const { return (BOOL)SendMessage(LVM_GETITEMPOSITION, (WPARAM)nItem, (LPARAM)lpPoint); }
    int GetStringWidth(LPCTSTR lpsz) const { return (int)SendMessage(LVM_GETSTRINGWIDTHW, 0, (LPARAM)lpsz); }
    // Only gives a label editor while a label is being edited.
    CEdit* GetEditControl() const { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_GETEDITCONTROL)); }
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const { return (BOOL)SendMessage(LVM_GETCOLUMNW, (WPARAM)nCol, (LPARAM)pColumn); }
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) { return (BOOL)SendMessage(LVM_SETCOLUMNW, (WPARAM)nCol, (LPARAM)pColumn); }
    int GetColumnWidth(int nCol) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, (WPARAM)nCol); }
    BOOL SetColumnWidth(int nCol, int cx) { return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, (WPARAM)nCol, MAKELPARAM(cx, 0)); }
    BOOL GetColumnOrderArray(LPINT piArray, int iCount = -1);
    BOOL SetColumnOrderArray(int iCount, LPINT piArray) { return (BOOL)SendMessage(LVM_SETCOLUMNORDERARRAY, (WPARAM)iCount, (LPARAM)piArray); }
    BOOL GetViewRect(LPRECT lpRect) const { return (BOOL)SendMessage(LVM_GETVIEWRECT, 0, (LPARAM)lpRect); }
    COLORREF GetTextColor() const { return (COLORREF)SendMessage(LVM_GETTEXTCOLOR); }
    BOOL SetTextColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, (LPARAM)cr); }
    COLORREF GetTextBkColor() const { return (COLORREF)SendMessage(LVM_GETTEXTBKCOLOR); }
    BOOL SetTextBkColor(COLORREF cr) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, (LPARAM)cr); }
    // The top index and count per page are meaningful in list and report views.
    int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
    int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
    BOOL GetOrigin(LPPOINT lpPoint) const { return (BOOL)SendMessage(LVM_GETORIGIN, 0, (LPARAM)lpPoint); }
    // LVITEM's state and stateMask choose which bits change. An nItem of -1 applies the change to
    // every item.
    BOOL SetItemState(int nItem, LVITEM* pItem) { return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)pItem); }
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const { return (UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)nItem, nMask); }
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    // Both forms send LVM_SETITEMCOUNT. The Ex form adds flags in lParam, and its default
    // LVSICF_NOINVALIDATEALL avoids repainting items that are not affected.
    void SetItemCount(int nItems) { SendMessage(LVM_SETITEMCOUNT, (WPARAM)nItems); }
    BOOL SetItemCountEx(int iCount, DWORD dwFlags = LVSICF_NOINVALIDATEALL) { return (BOOL)SendMessage(LVM_SETITEMCOUNT, (WPARAM)iCount, (LPARAM)dwFlags); }
    // Goes through the long SetItem overload with only LVIF_PARAM in the mask, so the text, image
    // and state are left alone.
    BOOL SetItemData(int nItem, DWORD_PTR dwData) { return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, (LPARAM)dwData); }
    DWORD_PTR GetItemData(int nItem) const;
    UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
    int GetSelectionMark() const { return (int)SendMessage(LVM_GETSELECTIONMARK); }
    int SetSelectionMark(int iIndex) { return (int)SendMessage(LVM_SETSELECTIONMARK, 0, (LPARAM)iIndex); }
    // The state image index is kept in bits 12 through 15, so shifting right by 12 gives the
    // index, and subtracting one gives the check. For example, checked is index 2, so 2 − 1 = 1
    // gives TRUE. Unchecked is index 1, so 1 − 1 = 0 gives FALSE.
    BOOL GetCheck(int nItem) const { return (((UINT)SendMessage(LVM_GETITEMSTATE, (WPARAM)nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) != 0 ? TRUE : FALSE; }
    // Selects state image 2 for checked or 1 for unchecked. The LVIS_STATEIMAGEMASK mask limits
    // the change to those bits.
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE) { return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
    DWORD SetExtendedStyle(DWORD dwNewStyle) { return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle); }
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int GetHotItem() const { return (int)SendMessage(LVM_GETHOTITEM); }
    int SetHotItem(int iIndex) { return (int)SendMessage(LVM_SETHOTITEM, (WPARAM)iIndex); }
    // The report view's header is returned through CWnd::FromHandle and cast to CHeaderCtrl.
    CHeaderCtrl* GetHeaderCtrl() const { return (CHeaderCtrl*)CWnd::FromHandle((HWND)SendMessage(LVM_GETHEADER)); }
    CToolTipCtrl* GetToolTips() const;
    CToolTipCtrl* SetToolTips(CToolTipCtrl* pWndTip);
    // cx goes in the low word and cy in the high word. The return value packs the previous spacing
    // the same way.
    DWORD SetIconSpacing(int cx, int cy) { return (DWORD)SendMessage(LVM_SETICONSPACING, 0, MAKELONG(cx, cy)); }
    DWORD GetView() const { return (DWORD)SendMessage(LVM_GETVIEW); }
    int SetView(int iView) { return (int)SendMessage(LVM_SETVIEW, (WPARAM)iView); }

    // The text-only and text-plus-image overloads below call the seven-argument form with
    // LVIF_TEXT, or LVIF_TEXT|LVIF_IMAGE, as the mask.
    int InsertItem(const LVITEM* pItem) { return (int)SendMessage(LVM_INSERTITEMW, 0, (LPARAM)pItem); }
    int InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0); }
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(LVM_DELETEITEM, (WPARAM)nItem); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
    // A start of -1 searches from the beginning. Otherwise the search starts after nStart.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const { return (int)SendMessage(LVM_FINDITEMW, (WPARAM)nStart, (LPARAM)pFindInfo); }
    int HitTest(LVHITTESTINFO* pHitTestInfo) const { return (int)SendMessage(LVM_HITTEST, 0, (LPARAM)pHitTestInfo); }
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo) { return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo); }
    // bPartialOK goes in the low word of lParam. When it is TRUE, partial visibility is enough and
    // no scrolling happens.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return (BOOL)SendMessage(LVM_ENSUREVISIBLE, (WPARAM)nItem, MAKELPARAM(bPartialOK, 0)); }
    // The horizontal amount goes in wParam and the vertical amount in lParam.
    BOOL Scroll(CSize size) { return (BOOL)SendMessage(LVM_SCROLL, (WPARAM)size.cx, size.cy); }
    // The items are only invalidated. They are painted at the next WM_PAINT.
    BOOL RedrawItems(int nFirst, int nLast) { return (BOOL)SendMessage(LVM_REDRAWITEMS, (WPARAM)nFirst, nLast); }
    BOOL Arrange(UINT nCode) { return (BOOL)SendMessage(LVM_ARRANGE, nCode); }
    // The control must have the focus for label editing to start.
    CEdit* EditLabel(int nItem) { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(LVM_EDITLABELW, (WPARAM)nItem)); }
    BOOL Update(int nItem) { return (BOOL)SendMessage(LVM_UPDATE, (WPARAM)nItem); }
    // dwData goes in wParam and the compare function in lParam. With SortItems, the function
    // receives the items' lParam values. With SortItemsEx, it receives item indices.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) { return (BOOL)SendMessage(LVM_SORTITEMS, dwData, (LPARAM)pfnCompare); }
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) { return (BOOL)SendMessage(LVM_SORTITEMSEX, dwData, (LPARAM)pfnCompare); }
    int InsertColumn(int nCol, const LVCOLUMN* pColumn) { return (int)SendMessage(LVM_INSERTCOLUMNW, (WPARAM)nCol, (LPARAM)pColumn); }
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol) { return (BOOL)SendMessage(LVM_DELETECOLUMN, (WPARAM)nCol); }
    // The -1 defaults let the control use its current size and item count. The result packs width
    // in the low word and height in the high word, and a CSize is built from it.
    CSize ApproximateViewRect(CSize sz = CSize(-1, -1), int iCount = -1) const
    { return CSize((DWORD)SendMessage(LVM_APPROXIMATEVIEWRECT, (WPARAM)iCount, MAKELPARAM(sz.cx, sz.cy))); }
    // The base version draws nothing. It applies to owner-draw report views.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// Tooltip wrapper. A tool is identified by its window together with nIDTool, and the pWnd/nIDTool
// parameters of the declared helpers follow that pairing.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    // Takes a parent and an optional style instead of a rectangle. The using line keeps the CWnd
    // overloads visible.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    using CWnd::Create;
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(TOOLINFO& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolInfo(LPTOOLINFO lpToolInfo) { SendMessage(TTM_SETTOOLINFOW, 0, (LPARAM)lpToolInfo); }
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT); }
    // dwDuration chooses which delay to read: initial, auto-pop or reshow.
    int GetDelayTime(DWORD dwDuration) const { return (int)SendMessage(TTM_GETDELAYTIME, dwDuration); }
    // This one-argument overload sets only the auto-pop time, which is how long a tip stays
    // visible.
    void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOPOP, nDelay); }
    // The time in milliseconds goes in the low word. TTDT_AUTOMATIC derives all three delays from
    // iTime.
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0)); }
    void GetMargin(LPRECT lprc) const { SendMessage(TTM_GETMARGIN, 0, (LPARAM)lprc); }
    int GetMaxTipWidth() const { return (int)SendMessage(TTM_GETMAXTIPWIDTH); }
    // Limits the tip to iWidth pixels and wraps text beyond that. A width of -1 lets tips be as
    // wide as their text.
    int SetMaxTipWidth(int iWidth) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth); }
    COLORREF GetTipBkColor() const { return (COLORREF)SendMessage(TTM_GETTIPBKCOLOR); }
    COLORREF GetTipTextColor() const { return (COLORREF)SendMessage(TTM_GETTIPTEXTCOLOR); }
    void SetMargin(LPRECT lprc) { SendMessage(TTM_SETMARGIN, 0, (LPARAM)lprc); }
    // These two messages take the color in wParam, unlike the list view's color setters.
    void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
    void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
    // FALSE stops any tip from showing until the control is activated again.
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate); }
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    // With the default LPSTR_TEXTCALLBACKW, the control asks the owner for the text through a
    // TTN_GETDISPINFO notification each time the tip shows.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    BOOL HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const;
    // Tools registered without TTF_SUBCLASS only pop up if their mouse messages are forwarded
    // here.
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)lpMsg); }
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void Update() { SendMessage(TTM_UPDATE); }
    void Pop() { SendMessage(TTM_POP); }
    // TRUE grows a text rectangle to the matching window rectangle. FALSE shrinks a window
    // rectangle back to its text area.
    BOOL AdjustRect(LPRECT lprc, BOOL bLarger = TRUE) { return (BOOL)SendMessage(TTM_ADJUSTRECT, bLarger, (LPARAM)lprc); }
    BOOL SetTitle(UINT uIcon, LPCTSTR lpstrTitle) { return (BOOL)SendMessage(TTM_SETTITLEW, uIcon, (LPARAM)lpstrTitle); }
protected:
    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

// Tab control wrapper. Item messages are sent in their W forms.
class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    AFX_CTRL_CREATE(WC_TABCONTROLW)
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TCM_GETIMAGELIST)); }
    CImageList* SetImageList(CImageList* pImageList) { return CImageList::FromHandle((HIMAGELIST)SendMessage(TCM_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle())); }
    int GetItemCount() const { return (int)SendMessage(TCM_GETITEMCOUNT); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const { return (BOOL)SendMessage(TCM_GETITEMW, (WPARAM)nItem, (LPARAM)pTabCtrlItem); }
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) { return (BOOL)SendMessage(TCM_SETITEMW, (WPARAM)nItem, (LPARAM)pTabCtrlItem); }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const { return (BOOL)SendMessage(TCM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect); }
    int GetCurSel() const { return (int)SendMessage(TCM_GETCURSEL); }
    int SetCurSel(int nItem) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)nItem); }
    void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, (WPARAM)nItem); }
    int GetCurFocus() const { return (int)SendMessage(TCM_GETCURFOCUS); }
    // Returns the previous size, packed as width in the low word and height in the high word.
    CSize SetItemSize(CSize size) { return CSize((DWORD)SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    // Padding is the space around each tab's icon and label, packed the same way.
    void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
    int GetRowCount() const { return (int)SendMessage(TCM_GETROWCOUNT); }
    CToolTipCtrl* GetToolTips() const { return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TCM_GETTOOLTIPS)); }
    void SetToolTips(CToolTipCtrl* pWndTip) { SendMessage(TCM_SETTOOLTIPS, (WPARAM)pWndTip->GetSafeHwnd()); }
    // Returns the new tab's index, or -1 on failure.
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) { return (LONG)SendMessage(TCM_INSERTITEMW, (WPARAM)nItem, (LPARAM)pTabCtrlItem); }
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)nItem); }
    BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
    // Works on lpRect in place. TRUE turns a display area into the window rectangle, and FALSE
    // does the reverse.
    void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, bLarger, (LPARAM)lpRect); }
    int HitTest(TCHITTESTINFO* pHitTestInfo) const { return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)pHitTestInfo); }
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// Toolbar wrapper. Members taking nID use command IDs, while members taking nIndex use zero-based
// button positions. CommandToIndex converts from the first to the second.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    AFX_CTRL_CREATE(TOOLBARCLASSNAMEW)
    BOOL IsButtonEnabled(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONENABLED, (WPARAM)nID); }
    BOOL IsButtonChecked(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONCHECKED, (WPARAM)nID); }
    BOOL IsButtonPressed(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONPRESSED, (WPARAM)nID); }
    BOOL IsButtonHidden(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)nID); }
    BOOL IsButtonIndeterminate(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONINDETERMINATE, (WPARAM)nID); }
    // The TBSTATE_* flags go in the low word of lParam.
    BOOL SetState(int nID, UINT nState) { return (BOOL)SendMessage(TB_SETSTATE, (WPARAM)nID, MAKELPARAM(nState, 0)); }
    int GetState(int nID) const { return (int)SendMessage(TB_GETSTATE, (WPARAM)nID); }
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const { return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)lpButton); }
    int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
    BOOL GetRect(int nID, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETRECT, (WPARAM)nID, (LPARAM)lpRect); }
    // A toolbar created as a plain window needs to know sizeof(TBBUTTON) before any buttons are
    // added.
    void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, (WPARAM)nSize); }
    BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    // The bitmap size has to be set before bitmaps are added.
    BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
    // A CSize is built from the packed width and height.
    CSize GetButtonSize() const { return CSize((DWORD)SendMessage(TB_GETBUTTONSIZE)); }
    CToolTipCtrl* GetToolTips() const { return (CToolTipCtrl*)CWnd::FromHandle((HWND)SendMessage(TB_GETTOOLTIPS)); }
    void SetToolTips(CToolTipCtrl* pTip) { SendMessage(TB_SETTOOLTIPS, (WPARAM)pTip->GetSafeHwnd()); }
    // TB_SETPARENT only changes which window receives the notifications. It does not reparent the
    // window.
    void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd()); }
    // The row count goes in the low word of wParam and bLarger in the high word. lpRect receives
    // the new bounding rectangle.
    void SetRows(int nRows, BOOL bLarger, LPRECT lpRect) { SendMessage(TB_SETROWS, MAKEWPARAM(nRows, bLarger), (LPARAM)lpRect); }
    int GetRows() const { return (int)SendMessage(TB_GETROWS); }
    BOOL SetCmdID(int nIndex, UINT nID) { return (BOOL)SendMessage(TB_SETCMDID, (WPARAM)nIndex, nID); }
    UINT GetBitmapFlags() const { return (UINT)SendMessage(TB_GETBITMAPFLAGS); }
    CImageList* GetDisabledImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_GETDISABLEDIMAGELIST)); }
    CImageList* GetHotImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_GETHOTIMAGELIST)); }
    CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_GETIMAGELIST)); }
    // Reuses the name of the inherited style getter. Called through this type, it returns the
    // toolbar's TB_GETSTYLE result, not the window style.
    DWORD GetStyle() const { return (DWORD)SendMessage(TB_GETSTYLE); }
    void SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, dwStyle); }
    DWORD GetExtendedStyle() const { return (DWORD)SendMessage(TB_GETEXTENDEDSTYLE); }
    DWORD SetExtendedStyle(DWORD dwExStyle) { return (DWORD)SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle); }
    int GetHotItem() const { return (int)SendMessage(TB_GETHOTITEM); }
    int SetHotItem(int nHot) { return (int)SendMessage(TB_SETHOTITEM, (WPARAM)nHot); }
    CImageList* SetDisabledImageList(CImageList* pImageList) { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_SETDISABLEDIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle())); }
    CImageList* SetHotImageList(CImageList* pImageList) { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_SETHOTIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle())); }
    CImageList* SetImageList(CImageList* pImageList) { return CImageList::FromHandle((HIMAGELIST)SendMessage(TB_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle())); }
    BOOL SetIndent(int iIndent) { return (BOOL)SendMessage(TB_SETINDENT, (WPARAM)iIndent); }
    BOOL SetMaxTextRows(int iMaxRows) { return (BOOL)SendMessage(TB_SETMAXTEXTROWS, (WPARAM)iMaxRows); }
    BOOL GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const { return (BOOL)SendMessage(TB_GETBUTTONINFOW, (WPARAM)nID, (LPARAM)ptbbi); }
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi) { return (BOOL)SendMessage(TB_SETBUTTONINFOW, (WPARAM)nID, (LPARAM)ptbbi); }
    DWORD SetDrawTextFlags(DWORD dwMask, DWORD dwDTFlags) { return (DWORD)SendMessage(TB_SETDRAWTEXTFLAGS, dwMask, dwDTFlags); }
    // The four toggles below pack their flag into the low word of lParam.
    BOOL EnableButton(int nID, BOOL bEnable = TRUE) { return (BOOL)SendMessage(TB_ENABLEBUTTON, (WPARAM)nID, MAKELPARAM(bEnable, 0)); }
    BOOL CheckButton(int nID, BOOL bCheck = TRUE) { return (BOOL)SendMessage(TB_CHECKBUTTON, (WPARAM)nID, MAKELPARAM(bCheck, 0)); }
    BOOL PressButton(int nID, BOOL bPress = TRUE) { return (BOOL)SendMessage(TB_PRESSBUTTON, (WPARAM)nID, MAKELPARAM(bPress, 0)); }
    BOOL HideButton(int nID, BOOL bHide = TRUE) { return (BOOL)SendMessage(TB_HIDEBUTTON, (WPARAM)nID, MAKELPARAM(bHide, 0)); }
    BOOL Indeterminate(int nID, BOOL bIndeterminate = TRUE) { return (BOOL)SendMessage(TB_INDETERMINATE, (WPARAM)nID, MAKELPARAM(bIndeterminate, 0)); }
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    // lpButtons must point to nNumButtons TBBUTTON entries.
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons) { return (BOOL)SendMessage(TB_ADDBUTTONSW, (WPARAM)nNumButtons, (LPARAM)lpButtons); }
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton) { return (BOOL)SendMessage(TB_INSERTBUTTONW, (WPARAM)nIndex, (LPARAM)lpButton); }
    BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, (WPARAM)nIndex); }
    UINT CommandToIndex(UINT nID) const { return (UINT)SendMessage(TB_COMMANDTOINDEX, nID); }
    // This form passes a module handle from AfxGetResourceHandle in wParam and the string resource
    // ID in lParam. It returns the index of the first new string.
    int AddString(UINT nStringID) { return (int)SendMessage(TB_ADDSTRINGW, (WPARAM)AfxGetResourceHandle(), nStringID); }
    // A wParam of 0 means lParam points to the strings themselves. Each is null-terminated, and an
    // extra null ends the list.
    int AddStrings(LPCTSTR lpszStrings) { return (int)SendMessage(TB_ADDSTRINGW, 0, (LPARAM)lpszStrings); }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    // Returns the index of the button hit. A negative value means the point is not on a
    // non-separator button.
    int HitTest(LPPOINT ppt) const { return (int)SendMessage(TB_HITTEST, 0, (LPARAM)ppt); }
    BOOL GetMaxSize(LPSIZE pSize) const { return (BOOL)SendMessage(TB_GETMAXSIZE, 0, (LPARAM)pSize); }
};

// Status bar wrapper. Pane text goes through the W messages.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    AFX_CTRL_CREATE(STATUSCLASSNAMEW)
    BOOL SetText(LPCTSTR lpszText, int nPane, int nType) { return (BOOL)SendMessage(SB_SETTEXTW, (WPARAM)(nPane | nType), (LPARAM)lpszText); }
    CString GetText(int nPane, int* pType = nullptr) const;
    int GetText(LPCTSTR lpszText, int nPane, int* pType = nullptr) const;
    int GetTextLength(int nPane, int* pType = nullptr) const;
    // pWidths holds each part's right edge in client coordinates. An edge of -1 extends the last
    // part to the bar's right border.
    BOOL SetParts(int nParts, int* pWidths) { return (BOOL)SendMessage(SB_SETPARTS, (WPARAM)nParts, (LPARAM)pWidths); }
    // Copies up to nParts edges into pParts and returns the total number of parts.
    int GetParts(int nParts, int* pParts) const { return (int)SendMessage(SB_GETPARTS, (WPARAM)nParts, (LPARAM)pParts); }
    BOOL GetBorders(int* pBorders) const { return (BOOL)SendMessage(SB_GETBORDERS, 0, (LPARAM)pBorders); }
    // GetBorders fills three ints in the order horizontal width, vertical width and spacing
    // between parts. This overload copies them into the references.
    BOOL GetBorders(int& nHorz, int& nVert, int& nSpacing) const
    { int b[3]; BOOL r = GetBorders(b); nHorz = b[0]; nVert = b[1]; nSpacing = b[2]; return r; }
    // The minimum height, in pixels, of the drawing area, not counting the borders.
    void SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, (WPARAM)nMin); }
    // Simple mode shows a single pane in place of the parts. IsSimple reports which mode is
    // active.
    BOOL SetSimple(BOOL bSimple = TRUE) { return (BOOL)SendMessage(SB_SIMPLE, bSimple); }
    BOOL IsSimple() const { return (BOOL)SendMessage(SB_ISSIMPLE); }
    BOOL GetRect(int nPane, LPRECT lpRect) const { return (BOOL)SendMessage(SB_GETRECT, (WPARAM)nPane, (LPARAM)lpRect); }
    BOOL SetIcon(int nPane, HICON hIcon) { return (BOOL)SendMessage(SB_SETICON, (WPARAM)nPane, (LPARAM)hIcon); }
    void SetTipText(int nPane, LPCTSTR pszTipText) { SendMessage(SB_SETTIPTEXTW, (WPARAM)nPane, (LPARAM)pszTipText); }
    COLORREF SetBkColor(COLORREF cr) { return (COLORREF)SendMessage(SB_SETBKCOLOR, 0, (LPARAM)cr); }
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    AFX_OWNERDRAW_CHILDNOTIFY()
};

// Only the creation members are provided for this control.
class CReBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    AFX_CTRL_CREATE(REBARCLASSNAMEW)
};
