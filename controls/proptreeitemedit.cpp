/*
 * Holds the value of an in-place text row as the string m_sEdit, read and written in the format
 * set by SetValueFormat. The text format passes a string pointer, the number format passes the
 * integer itself, and the float format passes a pointer to a float. ShowControl creates the edit
 * box on first use and lays it over the attribute. Enter or focus loss calls CommitChanges, and
 * StoreControlValue copies the typed text back and hides the box.
 */
#include "proptreeitemedit.h"
#include "proptree.h"
#include <cstdio>
#include <cwchar>

BEGIN_MESSAGE_MAP(CPropTreeItemEdit, CEdit)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillfocus)
END_MESSAGE_MAP()

CPropTreeItemEdit::CPropTreeItemEdit() : m_fValue(0.0f), m_nFormat(ValueFormatText), m_bPassword(FALSE)
{
}

CPropTreeItemEdit::~CPropTreeItemEdit()
{
    // Taking the window down moves the focus away; that must not commit an item that is going.
    m_bCommitted = TRUE;
    if (m_hWnd)
        DestroyWindow();
}

void CPropTreeItemEdit::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (m_pProp == nullptr)
        return;
    CFont* old = pDC->SelectObject(IsReadOnly() ? CPropTree::GetNormalFont() : CPropTree::GetBoldFont());
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    CRect r = rc;
    CString s = m_sEdit;
    // Each character becomes an asterisk, so the drawn length still matches the real text.
    if (m_bPassword)
        for (int i = 0; i < s.GetLength(); i++)
            s.SetAt(i, _T('*'));
    pDC->DrawText(s, &r, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(old);
}

LPARAM CPropTreeItemEdit::GetItemValue()
{
    switch (m_nFormat) {
    case ValueFormatNumber:
        // _wtoi stops at the first non-digit and gives 0 for text that is not a number; "12abc"
        // yields 12.
        return (LPARAM)_wtoi(m_sEdit);
    case ValueFormatFloatPointer: {
        float f;
        // If parsing fails, the previous m_fValue stays. The caller gets the address of that
        // member, not a copy.
        if (swscanf(m_sEdit, L"%f", &f) == 1)
            m_fValue = f;
        return (LPARAM)&m_fValue;
    }
    default:
        // The pointer points into m_sEdit, so it reflects the text only until m_sEdit is next
        // changed.
        return (LPARAM)(LPCTSTR)m_sEdit;
    }
}

void CPropTreeItemEdit::SetItemValue(LPARAM lParam)
{
    switch (m_nFormat) {
    case ValueFormatNumber:
        // Here lParam is the number itself; 42 is shown as "42".
        m_sEdit.Format(_T("%d"), (int)lParam);
        return;
    case ValueFormatFloatPointer:
        // A null pointer leaves the previous text in place.
        if (lParam == 0) {
            TRACE0("CPropTreeItemEdit::SetItemValue - Invalid lParam value\n");
            return;
        }
        m_fValue = *(const float*)lParam;
        // %f writes six decimals, so 1.5f is shown as "1.500000".
        m_sEdit.Format(_T("%f"), (double)m_fValue);
        return;
    default:
        if (lParam == 0) {
            TRACE0("CPropTreeItemEdit::SetItemValue - Invalid lParam value\n");
            return;
        }
        m_sEdit = (LPCTSTR)lParam;
        return;
    }
}

void CPropTreeItemEdit::RepositionControl()
{
    // Unlike the combo, the box is moved even while hidden. SWP_NOACTIVATE keeps the move from
    // taking the focus.
    if (::IsWindow(m_hWnd))
        SetWindowPos(nullptr, m_rcAttribute.left, m_rcAttribute.top, m_rcAttribute.Width(), m_rcAttribute.Height(),
                     SWP_NOACTIVATE | SWP_NOZORDER);
}

void CPropTreeItemEdit::RefreshControl()
{
    if (::IsWindow(m_hWnd))
        SetWindowText(m_sEdit);
}

void CPropTreeItemEdit::StoreControlValue()
{
    if (!::IsWindow(m_hWnd))
        return;
    ShowWindow(SW_HIDE);
    GetWindowText(m_sEdit);
}

void CPropTreeItemEdit::ShowControl()
{
    if (m_pProp == nullptr)
        return;
    if (!::IsWindow(m_hWnd)) {
        // The box is created only on first show. ES_AUTOHSCROLL lets text longer than the row
        // scroll inside it.
        if (!CEdit::Create(WS_CHILD | ES_AUTOHSCROLL, m_rcAttribute, m_pProp->GetCtrlParent(), GetCtrlID()))
            return;
        SendMessage(WM_SETFONT, (WPARAM)CPropTree::GetNormalFont()->GetSafeHandle(), FALSE);
    }
    // A password character of 0 turns masking off when the item is not a password.
    SetPasswordChar(m_bPassword ? _T('*') : 0);
    SetWindowText(m_sEdit);
    // The whole text is selected, so typing replaces the old value.
    SetSel(0, -1);
    SetWindowPos(nullptr, m_rcAttribute.left, m_rcAttribute.top, m_rcAttribute.Width(), m_rcAttribute.Height(),
                 SWP_SHOWWINDOW | SWP_NOZORDER);
    SetFocus();
}

UINT CPropTreeItemEdit::OnGetDlgCode()
{
    // DLGC_WANTALLKEYS keeps Enter from going to a dialog's default button, so it reaches
    // OnKeyDown.
    return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS;
}

void CPropTreeItemEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN)
        CommitChanges();
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPropTreeItemEdit::OnKillfocus()
{
    CommitChanges();
}
