/*
 * Runs the Select Columns dialog with two list boxes whose entries carry their column id as item
 * data. OnInitDialog fills Selected from the edited list in its order and Available with every
 * other column. Add, Remove and the shift buttons only move entries between and within the boxes.
 * Only OnOK writes back: it hands Selected's ids, top to bottom, to SetColumns, so a cancelled
 * dialog leaves the list as it was.
 */
#include "columnsdlg.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CColumnsDlg, CDialog)
    ON_BN_CLICKED(IDC_COLUMNS_ADD, OnAdd)
    ON_BN_CLICKED(IDC_COLUMNS_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_COLUMNS_UP, OnShiftUp)
    ON_BN_CLICKED(IDC_COLUMNS_DOWN, OnShiftDown)
END_MESSAGE_MAP()

CColumnsDlg::CColumnsDlg(CColumnList& columns, CWnd* pParent) : CDialog(IDD, pParent), m_columns(columns) {}

int CColumnsDlg::InsertColumn(CListBox& list, int nIndex, int nId)
{
    // InsertString takes -1 as "append" and returns the new index, or a negative error. The id is
    // attached only when the insert succeeded.
    const int at = list.InsertString(nIndex, ColumnTable[nId].m_pszTitle);
    if (at >= 0)
        list.SetItemData(at, (DWORD_PTR)nId);
    return at;
}

BOOL CColumnsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_available.SubclassDlgItem(IDC_COLUMNS_AVAILABLE, this);
    m_selected.SubclassDlgItem(IDC_COLUMNS_SELECTED, this);
    // Selected: the list's columns in their order; Available: every other column, by id.
    bool shown[NUM_COLUMNS] = {};
    for (int i = 0; i < m_columns.m_nCount && i < CColumnList::MAX_COLUMNS; i++) {
        const int id = m_columns.m_nIds[i];
        // Repeated and out-of-range ids are skipped, so each of the twenty columns lands in
        // exactly one of the two boxes.
        if (id >= 0 && id < NUM_COLUMNS && !shown[id]) {
            InsertColumn(m_selected, -1, id);
            shown[id] = true;
        }
    }
    for (int id = 0; id < NUM_COLUMNS; id++)
        if (!shown[id])
            InsertColumn(m_available, -1, id);
    return TRUE;
}

void CColumnsDlg::OnAdd()
{
    const int from = m_available.GetCurSel();
    if (from < 0)
        return;
    const int id = (int)m_available.GetItemData(from);
    m_available.DeleteString((UINT)from);
    // In front of the selected entry of Selected, or at its end.
    InsertColumn(m_selected, m_selected.GetCurSel(), id);
}

void CColumnsDlg::OnRemove()
{
    const int from = m_selected.GetCurSel();
    if (from < 0)
        return;
    const int id = (int)m_selected.GetItemData(from);
    m_selected.DeleteString((UINT)from);
    InsertColumn(m_available, -1, id);
}

void CColumnsDlg::Shift(int nBy)
{
    const int from = m_selected.GetCurSel();
    const int to = from + nBy;
    // A move past either end does nothing. For example, Up on the first entry gives to = -1, and
    // Down on the last gives to = GetCount().
    if (from < 0 || to < 0 || to >= m_selected.GetCount())
        return;
    const int id = (int)m_selected.GetItemData(from);
    m_selected.DeleteString((UINT)from);
    // Re-selecting at the new index lets repeated clicks keep moving the same entry.
    m_selected.SetCurSel(InsertColumn(m_selected, to, id));
}

void CColumnsDlg::OnShiftUp()
{
    Shift(-1);
}

void CColumnsDlg::OnShiftDown()
{
    Shift(+1);
}

void CColumnsDlg::OnOK()
{
    int ids[CColumnList::MAX_COLUMNS];
    int n = 0;
    // The cap keeps ids within the buffer; SetColumns then checks each id again.
    for (int i = 0; i < m_selected.GetCount() && n < CColumnList::MAX_COLUMNS; i++)
        ids[n++] = (int)m_selected.GetItemData(i);
    m_columns.SetColumns(ids, n);
    CDialog::OnOK();
}
