// Self-drawn combo box with its own entry list, disabled entries, inline completion, a
// suggestion drop-down and a resizable drop-down window of its own.
#pragma once
#include "afxwin.h"
#include <list>

// One entry of the combo box and of its drop-down window; copied by value.
struct _LIST_ITEM {
    // Text shown for the entry. RunUpdate matches typed text against it as a case-sensitive
    // prefix, because it compares with CString ==.
    CString strText;
    // Nonzero marks an entry that SelNext and SelPrev step over. The closed-list page moves do not
    // check it.
    int bDisabled = 0;
    int nItemData = 0;
    int nItemState = 0;
};
// std::list has no indexing, so a position is found by walking from the front, as OnSelectDropList
// does.
typedef std::list<_LIST_ITEM> LIST_ITEM_LIST;

// Private messages of the combo box family.
#define WM_DROPLIST_SELECT   (WM_USER + 1)
// Sent to close the drop-down. Return sends it right after WM_DROPLIST_SELECT, whose wParam is a
// row position in the drop-down's own list and not in m_list.
#define WM_DROPLIST_CLOSE    (WM_USER + 2)
#define WM_DROPLIST_CAPTURE  (WM_USER + 3)
#define WM_DROPLIST_RELEASE  (WM_USER + 4)
// Sent by F4, by Alt+Up or Alt+Down, and by mouse clicks to open or close the drop-down.
#define WM_COMBO_DROPDOWN    (WM_USER + 101)

// Control style flags (not window styles).
#define ACBS_FLAT        0x0001
#define ACBS_STANDARD    0x0002
#define ACBS_CHECKED     0x0004
// In RunUpdate, fills the edit with the first entry that starts with the typed text and selects
// the added tail. Right arrow at the end of the text runs the completion again.
#define ACBS_AUTOAPPEND  0x0008
// In RunUpdate, replaces any open drop-down with one that lists the entries extending the typed
// text, but only when at least two such entries exist.
#define ACBS_AUTOSUGGEST 0x0010

#define IDC_ACB_EDIT 108

class CDropWnd;
class CAdvComboEdit;

// Keeps its entries in m_list and its selection in m_nCurSel itself, not in a native combo box.
// The edit part is used for the CBS_DROPDOWN style. The drop-down is a separate top-level window
// that the control creates and deletes through m_pDropWnd.
class CAdvComboBox : public CWnd {
    DECLARE_DYNAMIC(CAdvComboBox)
public:
    CAdvComboBox(int nOwner = 0, CWnd* pNotifyWnd = nullptr);
    ~CAdvComboBox() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Hook run on Esc when no drop-down is open, on Esc characters when a notify window is set,
    // and on every loss of focus.
    virtual void OnEscapeKey() {}
    // Hook run on Return characters when a notify window is set, and when a close is requested
    // while no drop-down exists.
    virtual void OnComboComplete() {}
    virtual CFont* GetComboFont() { return m_pFont; }
    using CWnd::Create;

    // Entries
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(int nIndex);
    int FindString(int nStartAfter, LPCTSTR lpszString);
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind);
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    int GetCount() const { return (int)m_list.size(); }
    int GetCurSel();
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, LPTSTR lpszText);
    void GetLBText(int nIndex, CString& rString);
    int GetLBTextLen(int nIndex);
    void ResetContent();
    int GetItemData(int nIndex);
    void SetItemData(int nIndex, int nData);
    int GetItemDisabled(int nIndex);
    void SetItemDisabled(int nIndex, int bDisabled);
    int GetItemState(int nIndex);
    int SetItemState(int nIndex, int nState);

    // Window text, edit part and drop-down
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount);
    void GetWindowText(CString& rString);
    void SetWindowText(LPCTSTR lpszString);
    DWORD GetEditSel();
    int SetEditSel(int nStartChar, int nEndChar);
    int LimitText(int nMaxChars);
    // Reports the flag set by OnDropdownButton. It can be FALSE while an auto-suggest drop-down
    // created by RunUpdate exists.
    BOOL GetDroppedState() const { return m_bDropListVisible; }
    void GetDroppedControlRect(LPRECT lprect);
    int GetDroppedWidth();
    void ShowDropDown(BOOL bShowIt = TRUE);
    void SetDropDownHeight(int nRows) { m_nDropDownRows = nRows; }
    int GetDropDownHeight() const { return m_nDropDownRows; }
    void SetMinVisibleItems(int nRows) { m_nMinRowsBelow = nRows; }
    int GetMinVisibleItems() const { return m_nMinRowsBelow; }
    int GetTopIndex();
    int SetTopIndex(int nIndex);
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    void ModifyACBStyle(UINT nRemoveStyle, UINT nAddStyle);
    UINT GetACBStyle() const { return m_dwACBStyle; }

    CDropWnd* GetDropWnd() const { return m_pDropWnd; }
    CAdvComboEdit* GetEdit() const { return m_pEdit; }
    const CRect& GetDropButtonRect() const { return m_rcDropButton; }
    const LIST_ITEM_LIST& GetList() const { return m_list; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnChildActivate();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnSelectDropList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyDropdownList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDropdownButton(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetfocusEdit();
    afx_msg void OnKillfocusEdit();
    afx_msg void OnChangeEdit();
    afx_msg void OnUpdateEdit();
    afx_msg LRESULT OnCBAddString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBGetCount(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBGetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBGetLBText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBGetLBTextLen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBResetContent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBSelectString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBSetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBGetTopIndex(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCBSetTopIndex(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void LoadString(UINT nStringID);
    void CreateEdit();
    void MakeFont();
    void CreateDropList(const LIST_ITEM_LIST& droplist);
    void Notify(UINT nCode);
    void SelectEntry(int nIndex);
    void SelPrev();
    void SelNext();
    void SelPrevPage();
    void SelNextPage();
    BOOL Completion(const CString& strText);
    void RunUpdate();
    // Returns the entry at a position in m_list. SelectEntry treats a null result as no entry at
    // that position.
    _LIST_ITEM* ItemAt(int nIndex);
    // Low two bits of the window style. They are compared against CBS_DROPDOWN (with an edit part)
    // and CBS_DROPDOWNLIST (the whole face opens the list).
    int DropStyle() const { return (int)(m_dwStyle & 3); }

    int m_nOwner;
    // When set, OnChar routes Esc and Return to OnEscapeKey and OnComboComplete instead of the
    // default handling.
    CWnd* m_pNotifyWnd;
    // Index into m_list, or -1 for none. Auto-suggest resets it to 0 so that the first suggestion
    // is highlighted.
    int m_nCurSel = -1;
    CAdvComboEdit* m_pEdit = nullptr;
    // Text of the last entry chosen through SelectEntry or the drop-down.
    CString m_strEdit;
    CFont* m_pFont = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwACBStyle = ACBS_STANDARD;
    // In CBS_DROPDOWNLIST style, this is refreshed to the client rectangle on each mouse move and
    // used as the hot area.
    CRect m_rcCombo;
    // Non-null exactly while a drop-down window exists. CreateDropList creates it, and
    // OnDestroyDropdownList destroys and deletes it.
    CDropWnd* m_pDropWnd = nullptr;
    CRect m_rcDropButton;
    BOOL m_bDropListVisible = FALSE;
    LIST_ITEM_LIST m_list;
    // Wheel movement is summed until it reaches one WHEEL_DELTA notch in either direction, then
    // reset to zero.
    int m_zDelta = 0;
    bool m_bHasFocus = false;
    // Limits CBN_SETFOCUS to one per focus span of the edit. Cleared when the edit loses focus to
    // a window outside the control.
    bool m_bHasSentFocus = false;
    // Set by OnSelectDropList just before closing, so that the close reports CBN_CLOSEUP without
    // CBN_SELENDCANCEL. That close consumes it.
    bool m_bSelItem = false;
    bool m_bFirstPaint = true;
    int m_nMinRowsBelow = 5;
    bool m_bCreatedByCreate = false;
    // Reset to TRUE on each key press and set to FALSE for Delete and Backspace, so that erased
    // text is not refilled at once by completion.
    BOOL m_bAutoAppend = TRUE;
    // Whether the cursor is over the hot area. Each change repaints the drop button.
    bool m_bDropButtonHot = false;
    // True while timer 1 polls the cursor to detect when it leaves the hot area.
    bool m_bTrackMouseLeave = false;
    int m_nDropDownRows = -1;
};

void AFXAPI DDX_ACBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_ACBString(CDataExchange* pDX, int nIDC, CString& value);
