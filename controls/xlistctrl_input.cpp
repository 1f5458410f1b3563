// Mouse and keys: clicks reported to the parent, keyboard selection kept off disabled rows.
#include "xlistctrl.h"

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

int CXListCtrl::HitColumn(int nItem, CPoint point)
{
    const int nColumns = GetColumns();
    for (int i = 0; i < nColumns; i++) {
        CRect rc;
        GetSubItemRect(nItem, i, LVIR_BOUNDS, rc);
        if (rc.PtInRect(point))
            return i;
    }
    return -1;
}

bool CXListCtrl::OutsideCells(CPoint point)
{
    const int nItem = HitRow(point);
    if (nItem < 0)
        return true;
    const tagLISTCELL* pCell = GetCell(nItem, 0);
    return pCell && pCell->bEnabled && HitColumn(nItem, point) < 0;
}

void CXListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click outside the cells cancels an open combo box. It is judged before the library's
    // handling, which takes the focus from the combo box: the combo box reports that focus
    // loss as a completion, and the cancel has to win over it.
    if (m_pCombo && OutsideCells(point))
        CancelCombo();
    CListCtrl::OnLButtonDown(nFlags, point);
    if (!GetSafeHwnd())
        return;
    int nItem = HitRow(point);
    if (nItem >= 0) {
        tagLISTCELL* pCell = GetCell(nItem, 0);
        if (!pCell || !pCell->bEnabled)
            return;
        const int nSubItem = HitColumn(nItem, point);
        tagLISTCELL* pHit = nSubItem >= 0 ? GetCell(nItem, nSubItem) : nullptr;
        if (pHit) {
            if (pHit->nCheckedState == 0 || pHit->nCheckedState == 1) {
                ToggleCheckbox(nItem, nSubItem);
            } else if (pHit->bCombo) {
                CListCtrl::OnLButtonDown(nFlags, point);
                DrawComboBox(nItem, nSubItem);
            } else if (pHit->bEdit) {
                CListCtrl::OnLButtonDown(nFlags, point);
                DrawEdit(nItem, nSubItem);
            }
        }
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

CWnd* CXListCtrl::ReportWindow() const
{
    HWND h = ::GetParent(m_hWnd);
    if (!h)
        h = ::GetWindow(m_hWnd, GW_OWNER);
    return h && ::IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
}
