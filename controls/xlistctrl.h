// A report list whose cells carry their own text and background colours and whose rows carry one
// application pointer. The list paints every cell itself through custom draw, which it receives
// back from its parent by notification reflection, and tells its parent about clicks.
//
// Created with LVS_OWNERDATA, the list keeps its rows itself and asks its host for a cell only
// when it needs it (to paint a row on screen, or when asked for the cell): the host hands over
// the rows' pointers with SetRows and answers through its cell source, so filling the list takes
// no longer for a hundred thousand rows than for ten. Everything else works as on a plain list:
// a row written through the list (SetItemText, colours, check boxes, ...) keeps its own cells
// from then on, as a plain list's rows do.
#pragma once
#include "afxwin.h"
#include "controls/xheaderctrl.h"
#include <functional>
#include <vector>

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

// Text and colours of one cell of an owner-data list's row, from the row's application pointer.
// The text starts empty and the colours as the window text and window colours; a colour left
// or set to -1 means that window colour.
typedef std::function<void(DWORD_PTR dwItemData, int nItem, int nSubItem, CString& strText,
                           COLORREF& crText, COLORREF& crBackground)>
    XListCellSource;

class CXListCtrl : public CListCtrl {
public:
    CXListCtrl();
    virtual ~CXListCtrl();

    // Owner-data lists (LVS_OWNERDATA at creation; the style cannot change afterwards).
    BOOL IsOwnerData() const;
    void SetCellSource(XListCellSource source) { m_cellSource = std::move(source); }
    const XListCellSource& GetCellSource() const { return m_cellSource; }
    // Replaces every row (as DeleteAllItems and one InsertItem per row would): one row per
    // application pointer, in order, its cells asked from the cell source when they are shown.
    // FALSE on a plain list.
    BOOL SetRows(const std::vector<DWORD_PTR>& rows);
    // The row keeps the cells the source gives now: later changes of what the source would
    // give do not reach it until the host writes it or replaces the rows. Nothing to do on a
    // plain list, whose rows always hold their own cells.
    BOOL FreezeRow(int nItem);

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

    // Several cells written as one change. A cell written alone (SetItemText, SetItemImage,
    // ...) is repainted at once; while a batch is open the cells are stored without that, and
    // the end of the batch invalidates each row written once, for the list's next paint. So a
    // host that rewrites a whole row costs the list one paint of the row instead of a
    // synchronous paint per cell. Batches nest: the outermost one's end invalidates.
    class CCellBatch {
    public:
        explicit CCellBatch(CXListCtrl& list) : m_list(list) { m_list.m_nCellBatch++; }
        ~CCellBatch() { m_list.EndCellBatch(); }
        CCellBatch(const CCellBatch&) = delete;
        CCellBatch& operator=(const CCellBatch&) = delete;

    private:
        CXListCtrl& m_list;
    };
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
    // An owner-data list keeps the cells' texts with them (the list window keeps none).
    struct CellRow {
        int nCount;
        tagLISTCELL* pCells;
        CString* pTexts;   // null on a plain list
    };
    // A row of an owner-data list: its application pointer, and its own cells once it has
    // been written (null: the cell source gives them).
    struct OwnerRow {
        DWORD_PTR dwData;
        CellRow* pRow;
    };
    CellRow* GetRow(int nItem) const;
    // The cell's record, or null. A row of an owner-data list whose cells come from the source
    // reads as a default record (enabled, text only); its texts and colours are read with
    // CellText and CellColors.
    tagLISTCELL* GetCell(int nItem, int nSubItem) const;
    tagLISTCELL* GetWritableCell(int nItem, int nSubItem);
    static CellRow* NewRow(int nCount, bool bTexts = false);
    static void FreeRow(CellRow* pRow);
    // Text and colours of a cell, wherever they are kept (the row is in range).
    CString CellText(int nItem, int nSubItem) const;
    void CellColors(int nItem, int nSubItem, COLORREF& crText, COLORREF& crBackground) const;
    BOOL StoreText(int nItem, int nSubItem, LPCTSTR lpszText);
    DWORD_PTR RowData(int nItem) const;
    void AskSource(int nItem, int nSubItem, CString& strText, COLORREF& crText, COLORREF& crBackground) const;
    // Owner-data rows: a row gets cells of its own (from the source); a row is added or taken
    // out at an index, the rows' selected and focused states moving with the rows.
    CellRow* OwnRow(int nItem);
    int InsertOwnerRow(int nItem, LPCTSTR lpszItem, COLORREF crText, COLORREF crBackground, int nImage,
                       DWORD_PTR dwData);
    void ShiftRowStates(int nAt, int nDelta);
    // The selected rows of an owner-data list as runs of rows, kept in step with the list
    // window's own selection through its notifications: a row coming or going moves the ends of
    // the runs below it, not every selected row. Before they are used the runs are checked
    // against the window (a host that keeps the notifications to itself leaves them behind)
    // and read again from it when they differ.
    struct RowRun {
        int nFirst, nLast;   // inclusive; runs are in order, with at least one row between two
    };
    void MarkRows(int nFirst, int nLast, bool bSelected);
    void MoveRuns(int nAt, int nDelta);
    bool RunsMatchWindow() const;
    void ReadRunsFromWindow();
    BOOL ValidRow(int nItem) const;
    BOOL ValidCell(int nItem, int nSubItem);
    void FreeAllRows();
    void SubclassHeaderControl();
    void GetColors();
    void GetDrawColors(int nItem, int nSubItem, COLORREF& colorText, COLORREF& colorBkgnd);
    int DrawImage(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect rect);
    void DrawText(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect);
    int HitRow(CPoint point);
    // The column whose cell of row nItem holds the point, or -1.
    int HitColumn(int nItem, CPoint point);
    // A click there cancels an open combo box: outside every row, or outside every cell of an
    // enabled row.
    bool OutsideCells(CPoint point);
    // Ends the open combo box without its choice; a completion asked for before or after is
    // dropped.
    void CancelCombo();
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
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnOdStateChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnFindItem(NMHDR* pNMHDR, LRESULT* pResult);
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
    bool m_bComboCancelled = false;      // the open combo box ends without its choice
    BOOL m_bOwnerData;                   // the window has LVS_OWNERDATA
    std::vector<OwnerRow> m_ownerRows;   // owner-data lists only
    std::vector<RowRun> m_selectedRuns;  // owner-data lists only
    bool m_bMovingStates = false;        // the list moves the states itself: notices ignored
    XListCellSource m_cellSource;
    int m_nCellBatch = 0;                // open cell batches (CCellBatch)
    std::vector<int> m_batchRows;        // the rows written while one is open
    void EndCellBatch();

    COLORREF m_crBtnFace;        // selection background when the list has no focus
    COLORREF m_cr3DShadow;
    COLORREF m_crGrayText;
    COLORREF m_crHighLight;      // selection background (the button face colour)
    COLORREF m_crHighLightText;
    COLORREF m_crWindow;
    COLORREF m_crWindowText;
};
