// Select Columns: which of the twenty report columns a list shows, and in which order. The
// caller hands in the column list to edit; it changes only when the dialog ends with OK.
#pragma once
#include "afxwin.h"
#include "columnlist.h"

class CColumnsDlg : public CDialog {
public:
    enum { IDD = 344 };
    CColumnsDlg(CColumnList& columns, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnShiftUp();
    afx_msg void OnShiftDown();
    DECLARE_MESSAGE_MAP()

private:
    // Puts a column (its title, carrying its id) into a list box at nIndex (-1: at the end).
    static int InsertColumn(CListBox& list, int nIndex, int nId);
    // Moves the selected entry of Selected by one place up (-1) or down (+1); it stays selected.
    void Shift(int nBy);

    CColumnList& m_columns;
    CListBox m_available;
    CListBox m_selected;
};
