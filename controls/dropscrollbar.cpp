/*
 * Drives the drop-down's list box from a vertical scroll bar and trades mouse capture with the
 * parent drop window. SetListBox sets the range from the list's item count and the page from its
 * top and bottom indices. Reflected scroll notifications then become new top indices, clamped to
 * that range, and are written back as the scroll position. When the pointer is moved or pressed
 * outside the bar's client area, or a scroll ends, the bar gives up capture and asks its parent to
 * take it.
 */
#include "controls/dropscrollbar.h"
#include "controls/droplistbox.h"

IMPLEMENT_DYNAMIC(CDropScrollBar, CScrollBar)

BEGIN_MESSAGE_MAP(CDropScrollBar, CScrollBar)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_VSCROLL_REFLECT()
    ON_MESSAGE(WM_DROPLIST_CAPTURE, OnSetCapture)
    ON_MESSAGE(WM_DROPLIST_RELEASE, OnReleaseCapture)
END_MESSAGE_MAP()

void CDropScrollBar::SetListBox(CDropListBox* pListBox)
{
    ASSERT(pListBox != nullptr);
    m_pListBox = pListBox;
    SCROLLINFO info{};
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // An empty list gives a range of 0 to -1.
    info.nMax = m_pListBox->GetCount() - 1;
    info.nPage = m_pListBox->GetBottomIndex() - m_pListBox->GetTopIndex();
    info.nPos = 0;
    info.nTrackPos = 0;
    SetScrollInfo(&info, TRUE);
}

// Outside its own client area the scroll bar hands the mouse back to the drop window.
void CDropScrollBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point)) {
        ::ReleaseCapture();
        GetParent()->SendMessage(WM_DROPLIST_CAPTURE);
    }
    CScrollBar::OnMouseMove(nFlags, point);
}

void CDropScrollBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point)) {
        ::ReleaseCapture();
        GetParent()->SendMessage(WM_DROPLIST_CAPTURE);
    }
    CScrollBar::OnLButtonDown(nFlags, point);
}

// Until SetListBox has run, notifications are ignored. Example: position 0 with SB_LINEUP stays 0;
// position 5 with page 4 and SB_PAGEDOWN in a range up to 19 moves to 9.
void CDropScrollBar::VScroll(UINT nSBCode, UINT nPos)
{
    if (!m_pListBox)
        return;
    SCROLLINFO info{};
    if (!GetScrollInfo(&info, SIF_ALL))
        return;
    int pos = info.nPos;
    bool move = true;
    switch (nSBCode) {
    case SB_LINEUP:
        pos = std::max(info.nMin, pos - 1);
        break;
    case SB_LINEDOWN:
        pos = std::min(info.nMax, pos + 1);
        break;
    case SB_PAGEUP:
        pos = std::max(info.nMin, pos - (int)info.nPage);
        break;
    case SB_PAGEDOWN:
        pos = std::min(info.nMax, pos + (int)info.nPage);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = (int)nPos;
        break;
    // Posted, not sent, so the parent takes capture only after the scroll handling has returned.
    case SB_ENDSCROLL:
        ::ReleaseCapture();
        GetParent()->PostMessage(WM_DROPLIST_CAPTURE);
        move = false;
        break;
    default:
        move = false;
        break;
    }
    if (move) {
        m_pListBox->SetTopIndex(pos, FALSE);
        info.nPos = pos;
    }
    info.fMask = SIF_ALL;
    SetScrollInfo(&info, TRUE);
}

LRESULT CDropScrollBar::OnSetCapture(WPARAM, LPARAM)
{
    SetCapture();
    return 0;
}

LRESULT CDropScrollBar::OnReleaseCapture(WPARAM, LPARAM)
{
    ::ReleaseCapture();
    return 0;
}
