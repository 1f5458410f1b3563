// A report list whose cells carry their own text and background colours and whose rows carry one
// application pointer. The list paints every cell itself through custom draw, which it receives
// back from its parent by notification reflection, and tells its parent about clicks.
#pragma once
#include "afxwin.h"
#include "controls/xheaderctrl.h"

class CXEdit;
class CXCombo;

// Notification codes sent to the parent in an NMHDR.
#define NM_XLIST_COMBOCOMPLETE (-1101)
#define NM_XLIST_RCLICKITEM    (-1102)

// Window messages registered by name at program start.
extern UINT WM_XLISTCTRL_CHECKBOX_CLICKED;
extern UINT WM_XLISTCTRL_COMBO_SELECTION;
extern UINT WM_XLISTCTRL_EDIT_END;

// One cell of a row. A row owns an array of these, one per column the list had when the row was
// inserted; the first cell also holds the row's enabled flag and application pointer.
struct tagLISTCELL {
    tagLISTCELL();

    BOOL bEnabled;
    BOOL bBold;
    BOOL bModified;
    int nImage;
    CString strToolTip;
    BOOL bCombo;
    BOOL bSort;
    CStringArray saEntries;   // the combo entries, copied from the caller's array
    int nComboListHeight;
    int nInitialComboSel;
    BOOL bEdit;
    COLORREF crText;
    COLORREF crBackground;
    BOOL bShowProgress;
    int nProgressPercent;
    CString strProgressText;
    BOOL bShowProgressMessage;
    int nCheckedState;
    DWORD_PTR dwItemData;
};
typedef tagLISTCELL LISTCELL;

class CXListCtrl : public CListCtrl {
public:
    CXListCtrl();
    virtual ~CXListCtrl();

    // Rows
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBackground);
    int InsertItem(const LVITEM* pItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    int FindItemData(DWORD_PTR dwData) const;
    BOOL SetEnabled(int nItem, BOOL bEnable);
    BOOL GetEnabled(int nItem) const;

    // Cells
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText, COLORREF crText, COLORREF crBackground);
    CString GetItemText(int nItem, int nSubItem) const;
    void SetItemColors(int nItem, int nSubItem, COLORREF crText, COLORREF crBackground);
    BOOL GetItemColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBackground) const;
    BOOL SetItemImage(int nItem, int nSubItem, int nImage);
    BOOL SetItem(const LVITEM* pItem);
    void SetModified(int nItem, int nSubItem, BOOL bModified);
    BOOL GetModified(int nItem, int nSubItem) const;
    void UpdateSubItem(int nItem, int nSubItem);
    BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect);
    int GetColumns();
    virtual BOOL SetColumnWidth(int nCol, int cx);

    // Selection
    int GetCurSel();
    BOOL SetCurSel(int nItem, BOOL bEnsureVisible = FALSE);
    void ClearSelection();

    // Check boxes
    void SetCheckbox(int nItem, int nSubItem, int nCheckedState);
    int SetCheckboxAndHeader(int nItem, int nSubItem, int nCheckedState);
    int GetCheckbox(int nItem, int nSubItem);
    int CountCheckedItems(int nSubItem);
    BOOL SetHeaderCheckedState(int nSubItem, int nCheckedState);
    int GetHeaderCheckedState(int nSubItem);

    // Progress bars
    BOOL SetProgress(int nItem, int nSubItem, BOOL bShowProgressText = TRUE, LPCTSTR lpszProgressText = nullptr);
    void UpdateProgress(int nItem, int nSubItem, int nPercent);
    void DeleteProgress(int nItem, int nSubItem);

    // Bold
    BOOL SetBold(int nItem, int nSubItem, BOOL bBold);
    BOOL GetBold(int nItem, int nSubItem);

    // Tooltips
    BOOL SetItemToolTipText(int nItem, int nSubItem, LPCTSTR lpszToolTipText);
    CString GetItemToolTip(int nItem, int nSubItem);
    int DeleteAllToolTips();
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    virtual BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);

    // In-cell editing
    BOOL SetEdit(int nItem, int nSubItem);
    BOOL SetComboBox(int nItem, int nSubItem, BOOL bEnableCombo, CStringArray* psa, int nComboListHeight,
                     int nInitialComboSel, BOOL bSort = FALSE);
    void DrawComboBox(int nItem, int nSubItem);
    void DrawEdit(int nItem, int nSubItem);
    static void SortCStringArray(CStringArray* psa, BOOL bCaseSensitive, BOOL bAscending);
    CXEdit* GetEditBox() const { return m_pEdit; }
    CXCombo* GetComboBox() const { return m_pCombo; }

    CXHeaderCtrl* GetXHeaderCtrl() { return &m_HeaderCtrl; }
    static LPCTSTR EmptyListText() { return _T("There are no items to show in this view."); }

protected:
    // The row's cell array, or null when the row has none. The count is the number of records.
    struct CellRow {
        int nCount;
        tagLISTCELL* pCells;
    };
    CellRow* GetRow(int nItem) const;
    tagLISTCELL* GetCell(int nItem, int nSubItem) const;
    tagLISTCELL* GetWritableCell(int nItem, int nSubItem);
    static CellRow* NewRow(int nCount);
    static void FreeRow(CellRow* pRow);
    BOOL ValidRow(int nItem) const;
    BOOL ValidCell(int nItem, int nSubItem);
    void FreeAllRows();
    void SubclassHeaderControl();
    void GetColors();
    void GetDrawColors(int nItem, int nSubItem, COLORREF& colorText, COLORREF& colorBkgnd);
    int DrawImage(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect rect);
    void DrawText(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect);
    int HitRow(CPoint point);
    void NotifyParent(int nCode);
    int InsertRowCells(int nIndex, COLORREF crText, COLORREF crBackground, int nImage, DWORD_PTR dwData);

    virtual void PreSubclassWindow();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnComboEscape(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnComboComplete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnXEditKillFocus(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnXEditEscape(WPARAM wParam, LPARAM lParam);
    void DrawCheckbox(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect, tagLISTCELL* pCell);
    void DrawProgress(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect, tagLISTCELL* pCell);
    CWnd* ReportWindow() const;
    void ToggleCheckbox(int nItem, int nSubItem);
    void UpdateHeaderCheck(int nSubItem);
    DECLARE_MESSAGE_MAP()

    CXHeaderCtrl m_HeaderCtrl;
    BOOL m_bHeaderIsSubclassed;
    BOOL m_bUseEllipsis;
    int m_nPadding;
    CString m_strInitialString;
    CXEdit* m_pEdit;
    int m_nEditItem;
    int m_nEditSubItem;
    int m_nComboItem;
    int m_nComboSubItem;
    CRect m_rectComboList;
    CXCombo* m_pCombo;

    COLORREF m_crBtnFace;        // selection background when the list has no focus
    COLORREF m_cr3DShadow;
    COLORREF m_crGrayText;
    COLORREF m_crHighLight;      // selection background (the button face colour)
    COLORREF m_crHighLightText;
    COLORREF m_crWindow;
    COLORREF m_crWindowText;
};
