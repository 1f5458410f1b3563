#include "simplesplitter.h"
#include <algorithm>
#include <climits>

BEGIN_MESSAGE_MAP(CSimpleSplitter, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SIZE()
    ON_WM_NCCREATE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSimpleSplitter::CSimpleSplitter(int nPanes, UINT nOrientation, int nMinSize, int nBarThickness)
    : m_nPanes(nPanes < 1 ? 1 : nPanes),
      m_nOrientation(nOrientation == SSP_VERT ? SSP_VERT : SSP_HORZ),
      m_nMinSize(nMinSize < 0 ? 0 : nMinSize),
      m_nBarThickness(nBarThickness < 0 ? 0 : nBarThickness),
      m_nTrackIndex(0), m_nTrackPosition(0), m_nTracker(0), m_nTrackOffset(0), m_nTrackStart(0)
{
    ASSERT(nPanes > 0);
    ASSERT(nOrientation == SSP_HORZ || nOrientation == SSP_VERT);
    ASSERT(nMinSize >= 0 && nBarThickness >= 0);
    m_pane = new CWnd*[m_nPanes];
    m_size = new int[m_nPanes];
    m_orig = new int[m_nPanes + 1];
    m_dragMin = new int[m_nPanes];
    int total = 0;
    for (int i = 0; i < m_nPanes; i++) {
        m_pane[i] = nullptr;
        m_dragMin[i] = m_nMinSize;
        if (i < m_nPanes - 1) {
            m_size[i] = (FULL_SIZE + m_nPanes / 2) / m_nPanes;
            total += m_size[i];
        } else {
            m_size[i] = FULL_SIZE - total;
        }
    }
    for (int i = 0; i <= m_nPanes; i++)
        m_orig[i] = 0;
}

CSimpleSplitter::~CSimpleSplitter()
{
    // Taken down while the pane tables still exist.
    if (GetSafeHwnd())
        DestroyWindow();
    delete[] m_pane;
    delete[] m_size;
    delete[] m_orig;
    delete[] m_dragMin;
}

int CSimpleSplitter::MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return 0;
    long long r = ((long long)a * b + c / 2) / c;
    if (r > INT_MAX)
        return INT_MAX;
    if (r < INT_MIN)
        return INT_MIN;
    return (int)r;
}

BOOL CSimpleSplitter::Create(CWnd* pParent, UINT nID)
{
    ASSERT(pParent && pParent->GetSafeHwnd());
    if (!pParent || !pParent->GetSafeHwnd())
        return FALSE;
    HCURSOR hCursor = ::LoadCursor(nullptr, m_nOrientation == SSP_HORZ ? IDC_SIZEWE : IDC_SIZENS);
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, hCursor, nullptr, nullptr);
    CRect rcClient;
    pParent->GetClientRect(&rcClient);
    return CWnd::CreateEx(0, lpszClass, nullptr, WS_CHILD | WS_VISIBLE, rcClient, pParent, nID);
}

BOOL CSimpleSplitter::CreatePane(int nIndex, CWnd* pPaneWnd, DWORD dwStyle, DWORD dwExStyle,
                                 LPCTSTR lpszClassName)
{
    ASSERT(ValidIndex(nIndex) && pPaneWnd);
    if (!ValidIndex(nIndex) || !pPaneWnd)
        return FALSE;
    m_pane[nIndex] = pPaneWnd;
    CRect rc = PaneRect(nIndex);
    return pPaneWnd->CreateEx(dwExStyle, lpszClassName, _T(""), dwStyle | WS_CHILD | WS_VISIBLE, rc,
                              this, AFX_IDW_PANE_FIRST + nIndex);
}

void CSimpleSplitter::SetPane(int nIndex, CWnd* pPaneWnd)
{
    ASSERT(ValidIndex(nIndex) && pPaneWnd && pPaneWnd->GetSafeHwnd());
    if (!ValidIndex(nIndex) || !pPaneWnd || !pPaneWnd->GetSafeHwnd())
        return;
    m_pane[nIndex] = pPaneWnd;
    CRect rc = PaneRect(nIndex);
    pPaneWnd->MoveWindow(&rc, FALSE);
}

void CSimpleSplitter::SetPaneSizes(const int* sizes)
{
    ASSERT(sizes);
    if (!sizes)
        return;
    // Sizes are relative in any unit; negative entries or an all-zero set give no proportions,
    // so the current ones are kept. The sum is taken in 64 bits and the values scaled down
    // together when it does not fit the 32-bit arithmetic.
    long long sum = 0;
    for (int i = 0; i < m_nPanes; i++) {
        if (sizes[i] < 0)
            return;
        sum += sizes[i];
    }
    if (sum <= 0)
        return;
    int shift = 0;
    while ((sum >> shift) > INT_MAX)
        shift++;
    int total = (int)(sum >> shift);
    if (total == 0)
        return;
    int used = 0;
    for (int i = 0; i < m_nPanes - 1; i++) {
        m_size[i] = MulDivRound(sizes[i] >> shift, FULL_SIZE, total);
        if (m_size[i] > FULL_SIZE - used)
            m_size[i] = FULL_SIZE - used;
        used += m_size[i];
    }
    m_size[m_nPanes - 1] = FULL_SIZE - used;
    ComputeLayout();
    PlacePanes();
}

int CSimpleSplitter::GetPaneSize(int nIndex) const
{
    return ValidIndex(nIndex) ? m_size[nIndex] : 0;
}

void CSimpleSplitter::SetPaneDragMinimum(int nIndex, int nMinSize)
{
    ASSERT(ValidIndex(nIndex) && nMinSize >= 0);
    if (ValidIndex(nIndex))
        m_dragMin[nIndex] = nMinSize > m_nMinSize ? nMinSize : m_nMinSize;
}

CWnd* CSimpleSplitter::PaneWindow(int nIndex) const
{
    ASSERT(ValidIndex(nIndex));
    return ValidIndex(nIndex) ? m_pane[nIndex] : nullptr;
}

CRect CSimpleSplitter::PaneRect(int nIndex) const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    if (!ValidIndex(nIndex))
        return rc;
    int from = m_orig[nIndex];
    int to = m_orig[nIndex + 1] - m_nBarThickness;
    if (m_nOrientation == SSP_HORZ) {
        rc.left = from;
        rc.right = to;
    } else {
        rc.top = from;
        rc.bottom = to;
    }
    return rc;
}

CRect CSimpleSplitter::BarRect(int nIndex) const
{
    CRect rc(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetClientRect(&rc);
    if (nIndex < 1 || nIndex >= m_nPanes)
        return rc;
    if (m_nOrientation == SSP_HORZ) {
        rc.left = m_orig[nIndex] - m_nBarThickness;
        rc.right = m_orig[nIndex];
    } else {
        rc.top = m_orig[nIndex] - m_nBarThickness;
        rc.bottom = m_orig[nIndex];
    }
    return rc;
}

void CSimpleSplitter::SetActivePane(int nIndex)
{
    CWnd* pWnd = PaneWindow(nIndex);
    if (pWnd && pWnd->GetSafeHwnd())
        pWnd->SetFocus();
}

CWnd* CSimpleSplitter::FocusedPane(int& nIndex) const
{
    HWND hFocus = ::GetFocus();
    if (hFocus) {
        for (int i = 0; i < m_nPanes; i++) {
            if (m_pane[i] && m_pane[i]->GetSafeHwnd() == hFocus) {
                nIndex = i;
                return m_pane[i];
            }
        }
    }
    return nullptr;
}

int CSimpleSplitter::ClientExtent() const
{
    if (!GetSafeHwnd())
        return 0;
    CRect rc;
    GetClientRect(&rc);
    return m_nOrientation == SSP_HORZ ? rc.Width() : rc.Height();
}

int CSimpleSplitter::ClientBreadth() const
{
    if (!GetSafeHwnd())
        return 0;
    CRect rc;
    GetClientRect(&rc);
    return m_nOrientation == SSP_HORZ ? rc.Height() : rc.Width();
}

int CSimpleSplitter::AvailableExtent() const
{
    int available = ClientExtent() - (m_nPanes - 1) * m_nBarThickness;
    return available < 0 ? 0 : available;
}

void CSimpleSplitter::ComputeLayout()
{
    if (!GetSafeHwnd())
        return;
    const int available = AvailableExtent();
    auto pixels = [&](int i) { return MulDivRound(m_size[i], available, FULL_SIZE); };
    const int minParts = m_nMinSize > available ? FULL_SIZE
                                                : MulDivRound(m_nMinSize, FULL_SIZE, available);

    // Panes below the minimum are raised to it and the panes above it give up the room in their
    // old proportions; repeated because the give-up can push another pane below the minimum.
    // A pass changes a pane only when its size really changes, and the number of passes is
    // bounded, so rounding at very large extents cannot keep the loop going.
    // With no room at all (a window not sized yet, or sized down to its bars) there is nothing
    // to share: the proportions are kept for the next size instead of being given up.
    bool changed = available > 0;
    for (int pass = 0; changed && pass <= 2 * m_nPanes + 2; pass++) {
        changed = false;
        int free = FULL_SIZE, rest = FULL_SIZE;
        for (int i = 0; i < m_nPanes; i++) {
            int px = pixels(i);
            if (px <= m_nMinSize) {
                rest -= m_size[i];
                if (px < m_nMinSize && m_size[i] != minParts) {
                    m_size[i] = minParts;
                    changed = true;
                }
                free -= m_size[i];
            }
        }
        if (free <= 0) {
            int left = FULL_SIZE;
            int each = available == 0 ? 0 : minParts;
            for (int i = 0; i < m_nPanes; i++) {
                m_size[i] = each < left ? each : left;
                left -= m_size[i];
            }
            break;
        }
        if (free != FULL_SIZE && rest > 0) {
            for (int i = 0; i < m_nPanes; i++) {
                if (pixels(i) != m_nMinSize)
                    m_size[i] = MulDivRound(m_size[i], free, rest);
            }
        }
    }

    m_orig[0] = 0;
    for (int i = 0; i < m_nPanes - 1; i++)
        m_orig[i + 1] = m_orig[i] + pixels(i) + m_nBarThickness;
    m_orig[m_nPanes] = m_nPanes * m_nBarThickness + available;
}

void CSimpleSplitter::PlacePanes()
{
    if (!GetSafeHwnd())
        return;
    CRect rc;
    GetClientRect(&rc);
    for (int i = 0; i < m_nPanes; i++) {
        CWnd* pWnd = m_pane[i];
        if (!pWnd || !pWnd->GetSafeHwnd())
            continue;
        int span = m_orig[i + 1] - m_orig[i] - m_nBarThickness;
        if (span < 0)
            span = 0;
        if (m_nOrientation == SSP_HORZ)
            pWnd->MoveWindow(m_orig[i], 0, span, rc.Height(), TRUE);
        else
            pWnd->MoveWindow(0, m_orig[i], rc.Width(), span, TRUE);
    }
}

void CSimpleSplitter::ToggleTracker()
{
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    CBrush* pOld = pDC->SelectObject(CDC::GetHalftoneBrush());
    if (m_nOrientation == SSP_HORZ)
        pDC->PatBlt(m_nTrackPosition - m_nBarThickness, 0, m_nBarThickness, m_nTracker, PATINVERT);
    else
        pDC->PatBlt(0, m_nTrackPosition - m_nBarThickness, m_nTracker, m_nBarThickness, PATINVERT);
    pDC->SelectObject(pOld);
    ReleaseDC(pDC);
}

BOOL CSimpleSplitter::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (wParam != 0) {
        HWND hParent = ::GetParent(m_hWnd);
        LRESULT result = hParent ? ::SendMessage(hParent, WM_NOTIFY, wParam, lParam) : 0;
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CSimpleSplitter::OnPaint()
{
    CPaintDC dc(this);
    CRect rcPaint(dc.m_ps.rcPaint);
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int i = 1; i < m_nPanes; i++) {
        if (m_nOrientation == SSP_HORZ)
            dc.FillSolidRect(m_orig[i] - m_nBarThickness, rcPaint.top, m_nBarThickness, rcPaint.Height(), face);
        else
            dc.FillSolidRect(rcPaint.left, m_orig[i] - m_nBarThickness, rcPaint.Width(), m_nBarThickness, face);
    }
}

void CSimpleSplitter::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    int p = m_nOrientation == SSP_HORZ ? point.x : point.y;
    int bar = 1;
    while (bar <= m_nPanes && m_orig[bar] < p)
        bar++;
    // Only a press on a bar starts a drag; a press in an empty pane slot does nothing.
    if (bar < 1 || bar >= m_nPanes || p < m_orig[bar] - m_nBarThickness)
        return;
    SetCapture();
    m_nTrackIndex = bar;
    m_nTrackPosition = m_nTrackStart = m_orig[bar];
    m_nTrackOffset = p - m_nTrackPosition;
    m_nTracker = ClientBreadth();
    ToggleTracker();
}

void CSimpleSplitter::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (::GetCapture() != m_hWnd || m_nTrackIndex < 1)
        return;
    int p = m_nOrientation == SSP_HORZ ? point.x : point.y;
    ToggleTracker();
    m_nTrackPosition = p - m_nTrackOffset;
    int lower, upper;
    DragLimits(lower, upper);
    if (m_nTrackPosition > upper)
        m_nTrackPosition = upper;
    else if (m_nTrackPosition < lower)
        m_nTrackPosition = lower;
    ToggleTracker();
}

void CSimpleSplitter::DragLimits(int& lower, int& upper) const
{
    // The bar moves between the two panes beside it; each keeps the splitter's minimum and,
    // where the room allows, its own drag minimum. The minimums give way where the splitter
    // cannot hold them (a small frame): a pane's own minimum claims at most half of the room
    // the two share, and no more than the pane has as the press found it, so the bar never
    // jumps away from the mouse; where even that leaves the bar no way to go, and where the
    // room is less than twice the splitter's minimum, the bar moves over the whole room.
    const int before = m_nTrackIndex - 1, after = m_nTrackIndex;
    const int room = m_orig[after + 1] - m_orig[before] - 2 * m_nBarThickness;
    const int plain = 2 * m_nMinSize < room ? m_nMinSize : 0;
    auto need = [&](int pane, int extent) {
        if (plain == 0 || m_dragMin[pane] <= m_nMinSize)
            return plain;
        return std::max(std::min(std::min(m_dragMin[pane], room / 2), extent), plain);
    };
    int needBefore = need(before, m_nTrackStart - m_orig[before] - m_nBarThickness);
    int needAfter = need(after, m_orig[after + 1] - m_nTrackStart - m_nBarThickness);
    if (needBefore + needAfter >= room)
        needBefore = needAfter = plain;
    upper = m_orig[after + 1] - m_nBarThickness - needAfter;
    lower = m_orig[before] + m_nBarThickness + needBefore;
}

void CSimpleSplitter::OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/)
{
    if (::GetCapture() != m_hWnd || m_nTrackIndex < 1)
        return;
    const int available = AvailableExtent();
    ToggleTracker();
    ::ReleaseCapture();
    const int bar = m_nTrackIndex;
    m_nTrackIndex = 0;
    // With no room along the orientation there are no proportions to take from the drag.
    if (available > 0) {
        m_orig[bar] = m_nTrackPosition;
        m_size[bar - 1] = MulDivRound(m_orig[bar] - m_orig[bar - 1] - m_nBarThickness, FULL_SIZE, available);
        m_size[bar] = MulDivRound(m_orig[bar + 1] - m_orig[bar] - m_nBarThickness, FULL_SIZE, available);
    }
    PlacePanes();
}

void CSimpleSplitter::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    ComputeLayout();
    PlacePanes();
}

BOOL CSimpleSplitter::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (!CWnd::OnNcCreate(lpCreateStruct))
        return FALSE;
    HWND hParent = ::GetParent(m_hWnd);
    if (hParent) {
        LONG_PTR ex = ::GetWindowLongPtr(hParent, GWL_EXSTYLE);
        if (ex & WS_EX_CLIENTEDGE) {
            ::SetWindowLongPtr(hParent, GWL_EXSTYLE, ex & ~(LONG_PTR)WS_EX_CLIENTEDGE);
            ::SetWindowPos(hParent, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    return TRUE;
}

void CSimpleSplitter::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanging(lpwndpos);
    lpwndpos->flags |= SWP_NOCOPYBITS;
}

BOOL CSimpleSplitter::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}
