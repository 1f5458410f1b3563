/*
 * Topmost drop-down window of the advanced combo box. OnCreate builds a scroll bar and a list box,
 * fills the list from its copy of the items, places itself at the creation position or, when too
 * few rows fit below it, above the combo, and then takes mouse capture. As the pointer moves,
 * capture passes to the list or scroll bar when it enters them and back here elsewhere; a press on
 * the size grip starts a resize that follows the mouse until the button comes up. Other presses
 * are forwarded to the combo, which may close and delete this window meanwhile, so such calls run
 * under a DeletionWatch.
 */
#include "controls/dropwnd.h"
#include "controls/droplistbox.h"
#include "controls/dropscrollbar.h"

IMPLEMENT_DYNAMIC(CDropWnd, CWnd)

BEGIN_MESSAGE_MAP(CDropWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATEAPP()
    ON_MESSAGE(WM_DROPLIST_CAPTURE, OnSetCapture)
    ON_MESSAGE(WM_DROPLIST_RELEASE, OnReleaseCapture)
END_MESSAGE_MAP()

static const UINT IDC_DROP_SCROLLBAR = 100;
static const UINT IDC_DROP_LISTBOX = 101;

// Watches the drop window across a call that can reach the combo (the forwarded click, a focus
// change): the combo may close the drop-down and delete this window before the call returns,
// and the handler then must not touch it again.
class CDropWnd::DeletionWatch {
public:
    // Each watch links itself in front of the one already in force, so nested handlers each get
    // their own flag and the window points at the innermost one.
    explicit DeletionWatch(CDropWnd* pWnd) : m_pWnd(pWnd), m_pOuter(pWnd->m_pDeleted)
    {
        pWnd->m_pDeleted = &m_bDeleted;
    }
    ~DeletionWatch()
    {
        // Once the flag is set the window is freed, so only a living window gets the outer pointer
        // back.
        if (!m_bDeleted)
            m_pWnd->m_pDeleted = m_pOuter;
        else if (m_pOuter)
            *m_pOuter = true;   // a handler further out is told too
    }
    // The window was deleted, or only destroyed, during the call.
    bool Gone() const { return m_bDeleted || !m_pWnd->GetSafeHwnd(); }

private:
    CDropWnd* m_pWnd;
    bool* m_pOuter;
    bool m_bDeleted = false;
};

CDropWnd::CDropWnd(CAdvComboBox* pComboParent, const LIST_ITEM_LIST& itemlist, DWORD dwACBStyle)
    : m_pComboParent(pComboParent), m_list(itemlist), m_dwACBStyle(dwACBStyle)
{
}

CDropWnd::~CDropWnd()
{
    // Set before anything is torn down, so a handler still on the stack sees the deletion through
    // its DeletionWatch.
    if (m_pDeleted)
        *m_pDeleted = true;
    if (m_listbox && m_listbox->GetSafeHwnd())
        m_listbox->CListBox::DestroyWindow();
    if (GetSafeHwnd())
        CWnd::DestroyWindow();
    delete m_listbox;
    delete m_scrollbar;
}

BOOL CDropWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    return CWnd::PreCreateWindow(cs);
}

// Capture is released first, since this window or a child may hold it; the list box goes through
// its own override before this window.
BOOL CDropWnd::DestroyWindow()
{
    ::ReleaseCapture();
    if (m_listbox && m_listbox->GetSafeHwnd())
        m_listbox->DestroyWindow();
    return CWnd::DestroyWindow();
}

int CDropWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CREATESTRUCT cs = *lpCreateStruct;

    CRect rcWnd;
    GetClientRect(&rcWnd);
    ModifyStyleEx(0, WS_EX_TOOLWINDOW);
    // This raises OnSize before any child exists, which is why OnSize checks for its children
    // first.
    SetWindowPos(&wndTopMost, cs.x, cs.y, cs.cx, cs.cy, SWP_SHOWWINDOW);

    // Scroll bar
    m_rcScroll = rcWnd;
    // The scroll bar strip leaves a square at the bottom right for the size grip.
    m_rcScroll.left = m_rcScroll.right - ::GetSystemMetrics(SM_CXVSCROLL);
    m_rcScroll.bottom -= ::GetSystemMetrics(SM_CYVSCROLL);
    m_scrollbar = new CDropScrollBar;
    VERIFY(m_scrollbar->Create(WS_CHILD | SBS_VERT | SBS_RIGHTALIGN, m_rcScroll, this, IDC_DROP_SCROLLBAR));

    // List box
    m_rcList.SetRect(cs.x, cs.y, cs.x + cs.cx - ::GetSystemMetrics(SM_CXVSCROLL), cs.y + cs.cy);
    ScreenToClient(&m_rcList);
    m_listbox = new CDropListBox(m_pComboParent, m_scrollbar);
    VERIFY(m_listbox->Create(WS_CHILD | LBS_NOINTEGRALHEIGHT, m_rcList, this, IDC_DROP_LISTBOX));
    m_listbox->SetStyleFlags(m_dwACBStyle);
    m_listbox->ShowWindow(SW_SHOW);

    // Height
    int h = m_listbox->GetItemHeight(0);
    if (h <= 0)
        h = 16;
    int nCount = (int)m_list.size();
    // Full height for every item plus 2 for the frame; for example 10 items of 16 pixels give 162.
    int H = h * nCount + 2;
    int SX = ::GetSystemMetrics(SM_CXSCREEN);
    int SY = ::GetSystemMetrics(SM_CYSCREEN);
    int R = m_pComboParent->GetDropDownHeight();
    int M = m_pComboParent->GetMinVisibleItems();
    int Y = cs.y;
    CRect rcCombo;
    m_pComboParent->GetWindowRect(&rcCombo);
    // When fewer than the combo's minimum visible items fit between cs.y and the screen bottom,
    // the window opens upward and ends at A, cs.y less the combo's height. Example: screen height
    // 768, cs.y 700 and rows of 16 give 4 rows, so a minimum of 5 opens upward.
    if ((SY - cs.y) / h < M) {
        int A = cs.y - rcCombo.Height();
        // A drop-down height of -1, or one above the item count, means no row limit; the height is
        // cut so the window neither starts above the screen nor crosses A.
        if (R == -1 || R > nCount) {
            Y = A - H;
            if (Y < 0)
                Y = 0;
            if (Y + H > A)
                H = A - Y;
        } else {
            Y = A - h * R - 2;
            if (Y < 0)
                Y = 0;
            H = A - Y;
        }
    } else {
        if (R == -1 || R > nCount) {
            if (Y + H > SY)
                H = SY - Y;
            else if (H < ::GetSystemMetrics(SM_CYVSCROLL))
                H = ::GetSystemMetrics(SM_CYVSCROLL);
        } else {
            // With a row limit the height is R rows, cut at the screen bottom, plus the 2-pixel
            // frame; for example 8 rows of 16 pixels give 130.
            H = h * R;
            if (Y + H > SY)
                H = SY - Y;
            H += 2;
        }
    }

    // Width
    int W = 0;
    for (const _LIST_ITEM& item : m_list) {
        CSize sz;
        m_listbox->GetTextSize(item.strText, item.strText.GetLength(), sz);
        if (sz.cx > W)
            W = sz.cx;
    }
    // The widest item text plus the scroll bar and an 8-pixel margin, then raised to the combo's
    // width if smaller.
    W += m_rcScroll.Width() + 8;
    if (W < m_rcList.Width())
        W = cs.cx;
    if (W < rcCombo.Width())
        W = rcCombo.Width();

    // Left edge
    int X = cs.x;
    // A window that would pass the screen's right edge moves left: screen width 1024, cs.x 900 and
    // W 200 give X 824. Only a window wider than the screen is cut to its width.
    if (W > SX - cs.x) {
        X = SX - W;
        if (X < 0)
            X = 0;
    }
    if (X == 0 && W > SX)
        W = SX;

    // The size grip can enlarge the window up to 100 pixels beyond this first size.
    m_nMaxX = W + 100;
    m_nMaxY = H + 100;
    SetWindowPos(nullptr, X, Y, W, H, SWP_SHOWWINDOW | SWP_NOZORDER);

    GetClientRect(&m_rcSizeHandle);
    m_rcSizeHandle.left = m_rcSizeHandle.right - ::GetSystemMetrics(SM_CXVSCROLL);
    m_rcSizeHandle.top = m_rcSizeHandle.bottom - ::GetSystemMetrics(SM_CYVSCROLL);

    // Items are added only after the window has its final size, and the scroll bar learns the list
    // afterwards so its range counts them all.
    for (const _LIST_ITEM& item : m_list)
        m_listbox->AddListItem(item);

    m_scrollbar->SetListBox(m_listbox);
    m_scrollbar->ShowWindow(SW_SHOW);

    // Holding capture, this window receives clicks outside itself, which OnLButtonDown answers by
    // closing the drop-down.
    SetCapture();
    return 0;
}

void CDropWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (!m_listbox || !m_listbox->GetSafeHwnd() || !m_scrollbar || !m_scrollbar->GetSafeHwnd())
        return;
    const int cxv = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyv = ::GetSystemMetrics(SM_CYVSCROLL);
    m_rcList.SetRect(0, 0, cx - cxv, cy);
    CRect frame = m_rcList;
    m_rcList.DeflateRect(1, 1);
    m_listbox->MoveWindow(&m_rcList, TRUE);

    m_rcScroll.SetRect(cx - cxv, 0, cx, cy - cyv);
    m_rcScroll.DeflateRect(1, 1);
    m_scrollbar->MoveWindow(&m_rcScroll, TRUE);

    frame.right = m_rcScroll.right + 1;
    m_rcFrame = frame;
    {
        CClientDC dc(this);
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
        CPen* pOld = dc.SelectObject(&pen);
        dc.Rectangle(&frame);
        dc.SelectObject(pOld);
    }
    // Every paint draws it again (the background erase before a paint would wipe it out).

    m_rcSizeHandle.SetRect(cx - cxv, cy - cyv, cx, cy);
    m_rcSizeHandle.DeflateRect(1, 1);
    InvalidateRect(&m_rcSizeHandle, TRUE);

    SCROLLINFO info{};
    if (m_scrollbar->GetScrollInfo(&info, SIF_ALL)) {
        info.fMask = SIF_PAGE;
        info.nPage = m_listbox->GetBottomIndex() - m_listbox->GetTopIndex();
        m_scrollbar->SetScrollInfo(&info, TRUE);
    }
}

void CDropWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc = m_rcSizeHandle;
    dc.DrawFrameControl(&rc, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // The frame around list and scroll bar; its inside belongs to the children.
    if (!m_rcFrame.IsRectEmpty()) {
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
        CPen* pOldPen = dc.SelectObject(&pen);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&m_rcFrame);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }
}

BOOL CDropWnd::OnEraseBkgnd(CDC* pDC)
{
    return CWnd::OnEraseBkgnd(pDC);
}

void CDropWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
}

void CDropWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // While resizing, the size is the pointer plus the offset recorded at the grip press, width
    // kept between the combo's width and m_nMaxX. Example: a press at x 190 in a 200-wide client
    // records 10, so the pointer at 250 gives width 260.
    if (m_bResizing) {
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        CRect rcCombo;
        m_pComboParent->GetWindowRect(&rcCombo);
        int w = point.x + m_nMouseDiffX;
        int newW = w < rcCombo.Width() ? rcCombo.Width() : (w > m_nMaxX ? m_nMaxX : w);
        int hgt = point.y + m_nMouseDiffY;
        int newH = hgt < ::GetSystemMetrics(SM_CYVSCROLL)
                       ? ::GetSystemMetrics(SM_CXVSCROLL) + 1
                       : (hgt > m_nMaxY ? m_nMaxY : hgt + 2);
        MoveWindow(rcWnd.left, rcWnd.top, newW, newH, TRUE);
        return;
    }
    // Taking the focus from the combo's edit part may close the drop-down (the combo closes it
    // when its edit loses the focus).
    DeletionWatch watch(this);
    // Over the list, capture moves from this window and the scroll bar to the list box; the focus
    // change comes first, and the list is told to capture only if this window survived it.
    if (m_rcList.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        ::ReleaseCapture();
        m_scrollbar->SendMessage(WM_DROPLIST_RELEASE);
        m_listbox->SetFocus();
        if (watch.Gone())
            return;
        m_listbox->SendMessage(WM_DROPLIST_CAPTURE);
    } else if (m_rcScroll.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        m_scrollbar->SetFocus();
        if (watch.Gone())
            return;
        ::ReleaseCapture();
        m_listbox->SendMessage(WM_DROPLIST_RELEASE);
        m_scrollbar->SendMessage(WM_DROPLIST_CAPTURE);
    } else {
        ::SetCursor(::LoadCursor(nullptr, m_rcSizeHandle.PtInRect(point) ? IDC_SIZENWSE : IDC_ARROW));
        SetCapture();
        CWnd::OnMouseMove(nFlags, point);
    }
}

void CDropWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on the grip starts a resize and records the distance to the bottom-right corner; it
    // is not forwarded to the combo.
    if (m_rcSizeHandle.PtInRect(point)) {
        m_bResizing = true;
        CRect rc;
        GetClientRect(&rc);
        m_nMouseDiffX = rc.Width() - point.x;
        m_nMouseDiffY = rc.Height() - point.y;
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    // A click outside the client area asks the combo to close; the request is posted, so it runs
    // after this handler, and the click is still forwarded below.
    if (!rc.PtInRect(point)) {
        ::ReleaseCapture();
        m_pComboParent->PostMessage(WM_DROPLIST_CLOSE);
    }
    // The combo sees the click in its own client coordinates. A click on the combo itself
    // closes the drop-down there, which deletes this window before the call returns.
    CPoint pt = point;
    ClientToScreen(&pt);
    m_pComboParent->ScreenToClient(&pt);
    DeletionWatch watch(this);
    m_pComboParent->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM((WORD)(short)pt.x, (WORD)(short)pt.y));
    if (watch.Gone())
        return;
    CWnd::OnLButtonDown(nFlags, point);
}

void CDropWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bResizing) {
        m_bResizing = false;
        m_listbox->UnlockWindowUpdate();
        m_listbox->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CDropWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    if (!bActive)
        m_pComboParent->PostMessage(WM_DROPLIST_CLOSE);
}

LRESULT CDropWnd::OnSetCapture(WPARAM, LPARAM)
{
    SetCapture();
    return 0;
}

LRESULT CDropWnd::OnReleaseCapture(WPARAM, LPARAM)
{
    ::ReleaseCapture();
    return 0;
}
