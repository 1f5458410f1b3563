/*
 * Runs the drop-down list of an advanced combo box. Each item carries a heap copy of its
 * _LIST_ITEM, which the list owns until the window is destroyed. Hovering moves the selection past
 * disabled items and keeps a separate scroll bar in step with the top index. Releasing the button
 * posts select and close messages to the combo. Mouse capture passes between the list and its
 * parent through the WM_DROPLIST_CAPTURE and WM_DROPLIST_RELEASE messages.
 */
#include "controls/droplistbox.h"
#include "controls/dropscrollbar.h"

IMPLEMENT_DYNAMIC(CDropListBox, CListBox)

BEGIN_MESSAGE_MAP(CDropListBox, CListBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_DROPLIST_CAPTURE, OnSetCapture)
    ON_MESSAGE(WM_DROPLIST_RELEASE, OnReleaseCapture)
END_MESSAGE_MAP()

CDropListBox::CDropListBox(CAdvComboBox* pComboParent, CDropScrollBar* pScroll)
    : m_pComboParent(pComboParent), m_pScroll(pScroll)
{
}

int CDropListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The extended style is changed while the window is hidden. The list is then shown topmost at
    // the size it was created with, using the combo's font.
    ShowWindow(SW_HIDE);
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    ShowWindow(SW_SHOW);
    SetWindowPos(&wndTopMost, lpCreateStruct->x, lpCreateStruct->y, lpCreateStruct->cx, lpCreateStruct->cy,
                 SWP_SHOWWINDOW);
    SetFont(m_pComboParent->GetComboFont(), TRUE);
    return 0;
}

// The entry copies live as long as the list box window.
void CDropListBox::OnDestroy()
{
    // Items still exist at this point, so each copy is freed and its pointer cleared before the
    // base class runs.
    int n = GetCount();
    for (int i = 0; i < n; i++) {
        delete static_cast<_LIST_ITEM*>(GetItemDataPtr(i));
        SetItemDataPtr(i, nullptr);
    }
    CListBox::OnDestroy();
}

BOOL CDropListBox::DestroyWindow()
{
    return CListBox::DestroyWindow();
}

int CDropListBox::AddListItem(const _LIST_ITEM& item)
{
    _LIST_ITEM* copy = new _LIST_ITEM(item);
    // Uses the position AddString returns, so the data lands on the right item even in a sorted
    // list. On failure, the copy is freed and the error is returned.
    int nPos = AddString(item.strText);
    if (nPos < 0) {
        delete copy;
        return nPos;
    }
    SetItemDataPtr(nPos, copy);
    return nPos;
}

_LIST_ITEM* CDropListBox::GetEntry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    void* p = GetItemDataPtr(nIndex);
    // Returns null for an index out of range or for data that reads back as LB_ERR.
    return p == (void*)(LONG_PTR)LB_ERR ? nullptr : static_cast<_LIST_ITEM*>(p);
}

void CDropListBox::GetTextSize(LPCTSTR lpszText, int nCount, CSize& size)
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_pComboParent->GetComboFont());
    size = dc.GetTextExtent(lpszText, nCount);
    dc.SelectObject(pOld);
    // Adds 14 pixels of width for checked-style lists.
    if (m_dwACBStyle & ACBS_CHECKED)
        size.cx += 14;
}

int CDropListBox::GetBottomIndex()
{
    CRect rc;
    GetClientRect(&rc);
    int h = GetItemHeight(0);
    // Assumes every item is as tall as item 0. Example: a 100-pixel client with 16-pixel items and
    // top 10 gives 10 + 6 = 16.
    return GetTopIndex() + (h > 0 ? rc.Height() / h : 0);
}

int CDropListBox::GetVisibleCount()
{
    CRect rc;
    GetClientRect(&rc);
    int h = GetItemHeight(0);
    return h > 0 ? rc.Height() / h : 0;
}

int CDropListBox::SetCurSel(int nSelect)
{
    int nCur = GetCurSel();
    int nCount = GetCount();
    // Searches from the requested index in the direction of travel for an enabled item. Example:
    // current 2, request 5, items 5 and 6 disabled gives 7.
    if (nSelect < nCur) {
        for (int i = nSelect; i >= 0 && i < nCount; i--) {
            _LIST_ITEM* p = GetEntry(i);
            if (p && !p->bDisabled) {
                nSelect = i;
                break;
            }
        }
    } else if (nSelect > nCur) {
        for (int i = nSelect; i >= 0 && i < nCount; i++) {
            _LIST_ITEM* p = GetEntry(i);
            if (p && !p->bDisabled) {
                nSelect = i;
                break;
            }
        }
    }
    _LIST_ITEM* p = GetEntry(nSelect);
    // A disabled target leaves the selection unchanged and returns the index, not LB_ERR.
    if (p && p->bDisabled)
        return nSelect;
    int nr = CListBox::SetCurSel(nSelect);
    if (nr != LB_ERR && m_pScroll && m_pScroll->GetSafeHwnd())
        m_pScroll->SetScrollPos(GetTopIndex(), TRUE);
    return nr;
}

void CDropListBox::SetTopIndex(int nPos, BOOL bUpdateScrollbar)
{
    // Recording the top lets OnMouseMove skip its own scroll bar update.
    m_nLastTopIdx = nPos;
    CListBox::SetTopIndex(nPos);
    if (bUpdateScrollbar && m_pScroll && m_pScroll->GetSafeHwnd())
        m_pScroll->SetScrollPos(nPos, TRUE);
}

int CDropListBox::IndexAt(CPoint point)
{
    int h = GetItemHeight(0);
    if (h <= 0)
        return -1;
    // Example: 16-pixel items, y = 40 and top 3 give 5. The result can pass the last item, and
    // GetEntry then returns null.
    return point.y / h + GetTopIndex();
}

void CDropListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    // When the mouse leaves the client area, the list gives up the capture and asks its parent to
    // take it.
    if (!rc.PtInRect(point)) {
        ::ReleaseCapture();
        GetParent()->SendMessage(WM_DROPLIST_CAPTURE);
    }
    int nPos = point.y >= 0 ? IndexAt(point) : -1;
    _LIST_ITEM* p = GetEntry(nPos);
    if (p && nPos != GetCurSel() && !p->bDisabled)
        SetCurSel(nPos);
    int nTop = GetTopIndex();
    // Catches scrolling caused by the list box itself and moves the scroll bar to match.
    if (nTop != m_nLastTopIdx) {
        m_nLastTopIdx = nTop;
        if (m_pScroll && m_pScroll->GetSafeHwnd())
            m_pScroll->SetScrollPos(nTop, TRUE);
    }
    CListBox::OnMouseMove(nFlags, point);
}

void CDropListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point)) {
        ::ReleaseCapture();
        GetParent()->SendMessage(WM_DROPLIST_CAPTURE);
    }
    _LIST_ITEM* p = GetEntry(point.y >= 0 ? IndexAt(point) : -1);
    // A release over a disabled item does nothing, and the list stays open.
    if (p && p->bDisabled)
        return;
    int nSel = GetCurSel();
    if (nSel != LB_ERR) {
        _LIST_ITEM* s = GetEntry(nSel);
        if (s && s->bDisabled)
            return;
        // Posted, so the combo acts only after this handler returns.
        m_pComboParent->PostMessage(WM_DROPLIST_SELECT, (WPARAM)nSel);
    }
    ::ReleaseCapture();
    m_pComboParent->PostMessage(WM_DROPLIST_CLOSE);
    (void)nFlags;
}

LRESULT CDropListBox::OnSetCapture(WPARAM, LPARAM)
{
    SetCapture();
    return 0;
}

LRESULT CDropListBox::OnReleaseCapture(WPARAM, LPARAM)
{
    ::ReleaseCapture();
    return 0;
}
