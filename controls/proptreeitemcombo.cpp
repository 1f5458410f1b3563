/*
 * Keeps the value of a drop-down row as the item data of the chosen entry, not its index or text.
 * The host builds the window with CreateComboBox or CreateComboBoxBool. SetItemValue stores the
 * data, and RefreshControl selects the matching entry. ShowControl lays the box over m_rcAttribute
 * and drops the list. A selection change or focus loss calls CommitChanges, and StoreControlValue
 * reads the chosen entry's data back and hides the box. DrawAttribute paints the text of the
 * current selection, so nothing is drawn until the window exists.
 */
#include "proptreeitemcombo.h"
#include "proptree.h"

BEGIN_MESSAGE_MAP(CPropTreeItemCombo, CComboBox)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelchange)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillfocus)
END_MESSAGE_MAP()

CPropTreeItemCombo::CPropTreeItemCombo() : m_lComboData(0), m_nDropHeight(100)
{
}

CPropTreeItemCombo::~CPropTreeItemCombo()
{
    // Set before the window goes, because destroying it can move the focus and raise
    // CBN_KILLFOCUS, which calls CommitChanges.
    m_bCommitted = TRUE;
    if (m_hWnd)
        DestroyWindow();
}

void CPropTreeItemCombo::DrawAttribute(CDC* pDC, const RECT& rc)
{
    // The text drawn comes from the combo's own selection, so without a window there is nothing to
    // show.
    if (!::IsWindow(m_hWnd)) {
        TRACE0("CPropTreeItemCombo::DrawAttribute() - The window has not been created\n");
        return;
    }
    // Read-only items are drawn in the normal font and editable ones in bold.
    CFont* old = pDC->SelectObject(IsReadOnly() ? CPropTree::GetNormalFont() : CPropTree::GetBoldFont());
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    CString s;
    int sel = GetCurSel();
    // With no selection the empty string is drawn.
    if (sel != CB_ERR)
        GetLBText(sel, s);
    CRect r = rc;
    pDC->DrawText(s, &r, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(old);
}

LPARAM CPropTreeItemCombo::GetItemValue()
{
    return m_lComboData;
}

void CPropTreeItemCombo::SetItemValue(LPARAM lParam)
{
    m_lComboData = lParam;
    // If lParam matches no entry, the selection shown is left as it was while m_lComboData still
    // changes.
    RefreshControl();
}

void CPropTreeItemCombo::RepositionControl()
{
    // Only a visible box follows the layout; a hidden one is placed again by ShowControl.
    if (::IsWindow(m_hWnd) && IsWindowVisible())
        SetWindowPos(nullptr, m_rcAttribute.left, m_rcAttribute.top, m_rcAttribute.Width() + 1, m_rcAttribute.Height(),
                     SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CPropTreeItemCombo::RefreshControl()
{
    if (!::IsWindow(m_hWnd))
        return;
    // FindItemData returns the first entry whose data matches, so with duplicate data the lowest
    // index wins.
    int i = FindItemData(m_lComboData);
    if (i >= 0)
        SetCurSel(i);
}

void CPropTreeItemCombo::StoreControlValue()
{
    if (!::IsWindow(m_hWnd))
        return;
    int sel = GetCurSel();
    // With no selection the stored value becomes 0, which in the Boolean combo reads the same as
    // the false entry.
    m_lComboData = sel != CB_ERR ? (LPARAM)GetItemData(sel) : 0;
    ShowWindow(SW_HIDE);
}

void CPropTreeItemCombo::ShowControl()
{
    if (!::IsWindow(m_hWnd))
        return;
    // A combo box's window height includes its drop-down list, so m_nDropHeight (100 by default)
    // is added to the row height.
    SetWindowPos(nullptr, m_rcAttribute.left, m_rcAttribute.top, m_rcAttribute.Width() + 1,
                 m_rcAttribute.Height() + m_nDropHeight, SWP_SHOWWINDOW | SWP_NOZORDER);
    SetFocus();
    // The list drops only when there are entries to show.
    if (GetCount())
        ShowDropDown(TRUE);
}

BOOL CPropTreeItemCombo::MakeWindow(DWORD dwStyle)
{
    if (m_pProp == nullptr)
        return FALSE;
    // Remaking the window discards the old entries, so a caller must add its strings again after
    // each create.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    if (!CComboBox::Create(dwStyle, CRect(0, 0, 0, 0), m_pProp->GetCtrlParent(), GetCtrlID()))
        return FALSE;
    SendMessage(WM_SETFONT, (WPARAM)CPropTree::GetNormalFont()->GetSafeHandle(), FALSE);
    return TRUE;
}

BOOL CPropTreeItemCombo::CreateComboBox(DWORD dwStyle)
{
    // WS_VISIBLE is removed so the box stays hidden until ShowControl. WS_CHILD and WS_VSCROLL are
    // forced whatever the caller passed.
    dwStyle = (dwStyle & ~WS_VISIBLE) | WS_CHILD | WS_VSCROLL;
    if (!MakeWindow(dwStyle)) {
        TRACE0("CPropTreeItemCombo::CreateComboBox() - failed to create combo box\n");
        return FALSE;
    }
    return TRUE;
}

BOOL CPropTreeItemCombo::CreateComboBoxBool()
{
    if (!MakeWindow(WS_CHILD | WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST)) {
        TRACE0("CPropTreeItemCombo::CreateComboBoxBool() - failed to create combo box\n");
        return FALSE;
    }
    CString s;
    s.LoadString(IDS_PT_TRUE);
    int i = AddString(s);
    // With CBS_SORT, AddString returns the sorted position, so the data goes onto that index and
    // the value never depends on the order.
    SetItemData(i, 1);
    s.Empty();
    s.LoadString(IDS_PT_FALSE);
    i = AddString(s);
    SetItemData(i, 0);
    return TRUE;
}

int CPropTreeItemCombo::FindItemData(LPARAM lParam)
{
    if (!::IsWindow(m_hWnd))
        return -1;
    for (int i = 0; i < GetCount(); i++)
        if ((LPARAM)GetItemData(i) == lParam)
            return i;
    return -1;
}

void CPropTreeItemCombo::OnSelchange()
{
    CommitChanges();
}

void CPropTreeItemCombo::OnKillfocus()
{
    CommitChanges();
}
