/*
 * Paints the rows of the owning CPropTree and turns input into changes on it. Painting goes
 * through a back bitmap that only ever grows. Each top-level item draws itself and its children
 * and returns the height it used. The vertical scroll position is the owner's origin offset, kept
 * within the range that UpdateResize derives from the root's total height. Mouse presses select,
 * focus, check, expand or activate items, or start a divider drag drawn as an inverted band. Keys
 * move the focus. Every expand, divider drag and activation is first offered to the parent through
 * SendNotify, and a nonzero answer cancels it.
 */
#include "proptreelist.h"
#include "proptree.h"

BEGIN_MESSAGE_MAP(CPropTreeList, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_VSCROLL()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CPropTreeList::CPropTreeList()
    : m_pProp(nullptr), m_BackBufferSize(0, 0), m_nDividerPos(0), m_bColDrag(FALSE)
{
}

CPropTreeList::~CPropTreeList()
{
}

BOOL CPropTreeList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CS_DBLCLKS is needed for OnLButtonDblClk to receive double clicks at all.
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::CreateEx(0, cls, _T(""), dwStyle, rect, pParentWnd, nID);
}

void CPropTreeList::RecreateBackBuffer(int cx, int cy)
{
    // The buffer only grows: a 300x200 buffer asked for 250x400 becomes 300x400.
    if (m_BackBufferSize.cx >= cx && m_BackBufferSize.cy >= cy && m_BackBuffer.GetSafeHandle())
        return;
    HDC hdc = ::GetDC(nullptr);
    // The bitmap takes the screen's planes and bit depth so that it can be selected into a DC
    // compatible with the window.
    int planes = ::GetDeviceCaps(hdc, PLANES);
    int bits = ::GetDeviceCaps(hdc, BITSPIXEL);
    ::ReleaseDC(nullptr, hdc);
    int w = cx > m_BackBufferSize.cx ? cx : m_BackBufferSize.cx;
    int h = cy > m_BackBufferSize.cy ? cy : m_BackBufferSize.cy;
    m_BackBuffer.DeleteObject();
    if (m_BackBuffer.CreateBitmap(w, h, planes, bits, nullptr))
        m_BackBufferSize = CSize(w, h);
    else
        m_BackBufferSize = CSize(0, 0);
}

void CPropTreeList::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx > m_BackBufferSize.cx || cy > m_BackBufferSize.cy)
        RecreateBackBuffer(cx, cy);
    // Both the scroll range and the in-place controls depend on the client size.
    // RepositionAllItems runs after the repaint has finished.
    if (m_pProp) {
        UpdateResize();
        Invalidate();
        UpdateWindow();
        m_pProp->RepositionAllItems();
    }
}

void CPropTreeList::UpdateResize()
{
    if (!m_pProp || !m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // The scroll range is the total row height; the page is the client height plus one. With rows
    // 250 high and a client 300 high, the page of 301 exceeds 250, so the origin returns to 0 and
    // no stale scroll remains.
    si.nMax = m_pProp->GetRootItem()->GetTotalHeight();
    si.nPage = rc.Height() + 1;
    if ((int)si.nPage > si.nMax)
        m_pProp->SetOriginOffset(0);
    SetScrollInfo(SB_VERT, &si, TRUE);
    SetScrollPos(SB_VERT, m_pProp->GetOrigin().y, TRUE);
    m_pProp->SetColumn(m_pProp->GetColumn());
}

void CPropTreeList::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pProp)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (m_BackBufferSize.cx < rc.Width() || m_BackBufferSize.cy < rc.Height())
        RecreateBackBuffer(rc.Width(), rc.Height());

    CDC memdc;
    memdc.CreateCompatibleDC(&dc);
    CBitmap* oldBmp = memdc.SelectObject(&m_BackBuffer);
    // Cleared at the start of every paint, before any row is drawn.
    m_pProp->SetVisibleList(nullptr);

    memdc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    CRect inner = rc;
    inner.DeflateRect(2, 2);
    // A disabled tree fills its inside with the button face instead of white.
    if (m_pProp->IsWindowEnabled())
        memdc.PatBlt(inner.left, inner.top, inner.Width(), inner.Height(), WHITENESS);
    else
        memdc.FillSolidRect(&inner, ::GetSysColor(COLOR_BTNFACE));
    // The left strip of width PROPTREEITEM_EXPANDCOLUMN stays button-face behind the expand boxes.
    memdc.FillSolidRect(rc.left, rc.top, PROPTREEITEM_EXPANDCOLUMN, rc.Height(), ::GetSysColor(COLOR_BTNFACE));
    memdc.DrawEdge(&rc, BDR_SUNKENOUTER, BF_RECT);

    int saved = memdc.SaveDC();
    // The clip keeps rows off the 2-pixel border and is lifted again by RestoreDC.
    memdc.IntersectClipRect(&inner);
    LONG y = 0;
    for (CPropTreeItem* p = m_pProp->GetRootItem()->GetChild(); p; p = p->GetSibling())
        y += p->DrawItem(&memdc, inner, 0, y);
    memdc.RestoreDC(saved);

    CRect clip;
    dc.GetClipBox(&clip);
    // Only the part of the window being repainted is copied from the buffer.
    dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memdc, clip.left, clip.top, SRCCOPY);
    memdc.SelectObject(oldBmp);
}

BOOL CPropTreeList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT && m_pProp) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // A splitter cursor shows over the divider and a hand over expand boxes and check boxes.
        // Anywhere else, or if the cursor resource does not load, the class arrow is used.
        LONG hit = m_pProp->HitTest(pt);
        UINT id = 0;
        if (hit == PTHT_DIVIDER)
            id = IDC_PT_SPLITTER;
        else if (hit == PTHT_EXPAND || hit == PTHT_CHECKBOX)
            id = IDC_PT_HAND;
        if (id) {
            HCURSOR h = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
            if (h) {
                ::SetCursor(h);
                return TRUE;
            }
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CPropTreeList::InvertDivider(int x)
{
    CRect rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    CGdiObject* old = dc.SelectStockObject(GRAY_BRUSH);
    // PATINVERT with a gray brush inverts a 5-pixel band from x-2 to x+2. Drawing the same x again
    // restores it, which is why the drag code calls this in pairs.
    dc.PatBlt(x - 2, 0, 5, rc.Height(), PATINVERT);
    dc.SelectObject(old);
}

void CPropTreeList::SendRawClick(UINT code)
{
    CWnd* parent = m_pProp ? m_pProp->GetParent() : nullptr;
    if (!parent)
        return;
    // The notification carries the tree's window as sender, the list's control ID, and the raw
    // mouse message as its code.
    NMHDR nm = {m_pProp->GetSafeHwnd(), (UINT_PTR)GetDlgCtrlID(), code};
    parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
}

void CPropTreeList::ToggleExpand(CPropTreeItem* pItem)
{
    if (pItem == nullptr || pItem->GetChild() == nullptr)
        return;
    // A nonzero answer to NMPT_EXPANDING vetoes the toggle.
    if (m_pProp->SendNotify(NMPT_EXPANDING, pItem))
        return;
    pItem->Expand(!pItem->IsExpanded());
    UpdateResize();
    Invalidate();
    UpdateWindow();
    // A collapse can hide the focused item, which then loses focus.
    CheckVisibleFocus();
}

void CPropTreeList::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Input is ignored while the tree is disabled or input is switched off.
    if (!m_pProp || m_pProp->IsDisableInput() || !m_pProp->IsWindowEnabled())
        return;
    // The list takes the focus so that key presses arrive here.
    SetFocus();
    LONG hit = m_pProp->HitTest(point);
    CPropTreeItem* pItem = m_pProp->FindItem(point);
    switch (hit) {
    case PTHT_DIVIDER:
        if (!m_pProp->SendNotify(NMPT_DIVIDERDRAG)) {
            SetCapture();
            // The band starts at the current column, not at the mouse position, and this first
            // call draws it.
            m_nDividerPos = m_pProp->GetColumn();
            m_bColDrag = TRUE;
            InvertDivider(m_nDividerPos);
        }
        break;
    case PTHT_EXPAND:
        ToggleExpand(pItem);
        break;
    case PTHT_CHECKBOX:
        if (pItem) {
            pItem->Check(!pItem->IsChecked());
            m_pProp->SendNotify(NMPT_CHECKCHANGED, pItem);
            Invalidate();
        }
        break;
    default:
        if (pItem) {
            CPropTreeItem* oldFocus = m_pProp->GetFocusedItem();
            // Without Ctrl all other rows are deselected; with Ctrl the click toggles this row and
            // leaves the others.
            if (!(nFlags & MK_CONTROL))
                m_pProp->SelectItems(nullptr, FALSE);
            // Clicking a row that is already selected deselects it and leaves no focused item.
            if (pItem->IsSelected()) {
                pItem->Select(FALSE);
                m_pProp->SetFocusedItem(nullptr);
            } else {
                m_pProp->SetFocusedItem(pItem);
                pItem->Select();
            }
            Invalidate();
            // NMPT_FOCUSCHANGED is sent only when the focused item really changed.
            if (m_pProp->GetFocusedItem() != oldFocus)
                m_pProp->SendNotify(NMPT_FOCUSCHANGED, m_pProp->GetFocusedItem());
            // Activation needs a hit on the value area of a row below the top level, no veto, and
            // an item that is not read-only. Because of short-circuiting, NMPT_ACTIVATING is sent
            // only for such hits on lower rows.
            if (hit == PTHT_ATTRIBUTE && !pItem->IsRootLevel() && !m_pProp->SendNotify(NMPT_ACTIVATING, pItem) &&
                !pItem->IsReadOnly())
                pItem->Activate();
        } else {
            m_pProp->SelectItems(nullptr, FALSE);
            m_pProp->SetFocusedItem(nullptr);
            m_pProp->SendNotify(NMPT_FOCUSCHANGED, nullptr);
            Invalidate();
        }
        break;
    }
    // Sent after every press that passed the first guard, whatever part of the row was hit.
    SendRawClick(WM_LBUTTONDOWN);
}

void CPropTreeList::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bColDrag) {
        // The last band is erased before the drag ends. The column then takes the release
        // position.
        InvertDivider(m_nDividerPos);
        m_bColDrag = FALSE;
        ::ReleaseCapture();
        m_pProp->SetColumn(point.x);
        m_pProp->RepositionAllItems();
        Invalidate();
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CPropTreeList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bColDrag) {
        // The old band is erased before the new one is drawn, so only one is ever visible.
        InvertDivider(m_nDividerPos);
        InvertDivider(point.x);
        m_nDividerPos = point.x;
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CPropTreeList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_pProp || m_pProp->IsDisableInput() || !m_pProp->IsWindowEnabled())
        return;
    CPropTreeItem* pItem = m_pProp->FindItem(point);
    // Rows without children ignore double clicks entirely, including on their check box.
    if (pItem == nullptr || pItem->GetChild() == nullptr)
        return;
    switch (m_pProp->HitTest(point)) {
    case PTHT_DIVIDER:
        break;
    case PTHT_CHECKBOX:
        pItem->Check(!pItem->IsChecked());
        m_pProp->SendNotify(NMPT_CHECKCHANGED, pItem);
        Invalidate();
        break;
    case PTHT_EXPAND:
        ToggleExpand(pItem);
        break;
    case PTHT_ATTRIBUTE:
        // On a top-level row the value area falls through and is handled as the label.
        if (!pItem->IsRootLevel())
            break;
        // fall through: a top-level row's value area acts as its label
    default: {
        CPropTreeItem* oldFocus = m_pProp->GetFocusedItem();
        m_pProp->SelectItems(nullptr, FALSE);
        m_pProp->SetFocusedItem(pItem);
        pItem->Select();
        if (oldFocus != pItem)
            m_pProp->SendNotify(NMPT_FOCUSCHANGED, pItem);
        // A double click on a label focuses and selects the row alone and then toggles its
        // expansion.
        ToggleExpand(pItem);
        break;
    }
    }
}

void CPropTreeList::OnRButtonDown(UINT nFlags, CPoint point)
{
    SendRawClick(WM_RBUTTONDOWN);
    CWnd::OnRButtonDown(nFlags, point);
}

BOOL CPropTreeList::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si = {};
    GetScrollInfo(SB_VERT, &si, SIF_RANGE);
    // The wheel scrolls only when the content is taller than the window. Each message moves one
    // line, whatever the size of zDelta.
    if (si.nMax - si.nMin >= rc.Height()) {
        SetFocus();
        OnVScroll(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    }
    return TRUE;
}

void CPropTreeList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    if (!m_pProp)
        return;
    SetFocus();
    SCROLLINFO si = {};
    GetScrollInfo(SB_VERT, &si, SIF_RANGE | SIF_PAGE);
    LONG p = m_pProp->GetOrigin().y;
    switch (nSBCode) {
    case SB_LINEUP: p -= PROPTREEITEM_DEFHEIGHT; break;
    case SB_LINEDOWN: p += PROPTREEITEM_DEFHEIGHT; break;
    case SB_PAGEUP: p -= (LONG)si.nPage; break;
    case SB_PAGEDOWN: p += (LONG)si.nPage; break;
    // Only SB_THUMBTRACK uses nPos; other codes, such as SB_THUMBPOSITION, leave the position
    // unchanged.
    case SB_THUMBTRACK: p = (LONG)nPos; break;
    default: break;
    }
    // The upper clamp comes first, so content shorter than the page ends at nMin. With nMax 500
    // and a page of 301, the largest offset is 199.
    if (p > si.nMax - (LONG)si.nPage)
        p = si.nMax - (LONG)si.nPage;
    if (p < si.nMin)
        p = si.nMin;
    m_pProp->SetOriginOffset(p);
    SetScrollPos(SB_VERT, p, TRUE);
    Invalidate();
    UpdateWindow();
    m_pProp->RepositionAllItems();
}

UINT CPropTreeList::OnGetDlgCode()
{
    // Arrows, Enter and characters must come here and not to dialog navigation.
    return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

void CPropTreeList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_pProp || m_pProp->IsDisableInput() || !m_pProp->IsWindowEnabled())
        return;
    CPropTreeItem* pFocus = m_pProp->GetFocusedItem();
    switch (nChar) {
    case VK_RETURN:
        // Enter activates the focused row under the same rules as a click on its value.
        if (pFocus && !pFocus->IsRootLevel() && !pFocus->IsReadOnly())
            pFocus->Activate();
        break;
    case VK_HOME:
        if (m_pProp->FocusFirst())
            Invalidate();
        break;
    case VK_END:
        if (m_pProp->FocusLast())
            Invalidate();
        break;
    case VK_UP:
        if (m_pProp->FocusPrev())
            Invalidate();
        break;
    case VK_DOWN:
        if (m_pProp->FocusNext())
            Invalidate();
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        if (!pFocus)
            break;
        const BOOL bLeft = nChar == VK_LEFT;
        // Left collapses an expanded row and Right expands a collapsed one. NMPT_EXPANDING is sent
        // first, even for rows without children. When there is nothing to toggle, or the toggle is
        // vetoed, the key moves the focus up or down instead.
        if (!m_pProp->SendNotify(NMPT_EXPANDING, pFocus) && pFocus->GetChild() &&
            pFocus->IsExpanded() == bLeft) {
            pFocus->Expand(!bLeft);
            UpdateResize();
            Invalidate();
            UpdateWindow();
            CheckVisibleFocus();
        } else if (bLeft ? m_pProp->FocusPrev() != nullptr : m_pProp->FocusNext() != nullptr) {
            Invalidate();
        }
        break;
    }
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}

void CPropTreeList::CheckVisibleFocus()
{
    if (!m_pProp)
        return;
    CPropTreeItem* pFocus = m_pProp->GetFocusedItem();
    // Nothing happens if no item is focused or the focused item is still visible.
    if (pFocus == nullptr || m_pProp->IsItemVisible(pFocus))
        return;
    pFocus->Select(FALSE);
    m_pProp->SetFocusedItem(nullptr);
    m_pProp->SendNotify(NMPT_FOCUSCHANGED, nullptr);
    Invalidate();
}
