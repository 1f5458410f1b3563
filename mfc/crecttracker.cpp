/*
 * Draws a rectangle with an optional outline, hatched border and eight square handles, and tells
 * which handle or the inside a point falls on. HandleRect places the handles for Draw and HitTest,
 * and through HitTest for SetCursor and Track. Each of these works on a normalized copy of m_rect,
 * so a rectangle with swapped corners behaves like its upright form. Track runs its own message
 * loop with the mouse captured and writes m_rect as the mouse moves.
 */
#include "crecttracker.h"

CRect CRectTracker::HandleRect(int nHandle) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    int s = m_nHandleSize;
    // Outside handles sit just beyond the edges; inside handles sit just within them.
    int off = (m_nStyle & resizeOutside) ? s : 0;
    int xs[3] = {r.left - off, (r.left + r.right - s) / 2, r.right - s + off};
    int ys[3] = {r.top - off, (r.top + r.bottom - s) / 2, r.bottom - s + off};
    // Maps a handle index to a column and row in xs and ys: the corners clockwise from top-left,
    // then the edge midpoints from the top, matching TrackerHit. Example with (0,0,100,50), size
    // 6, inside: xs is {0,47,94} and ys is {0,22,44}, so handle 5 is (94,22,100,28).
    static const int pos[8][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}};
    int x = xs[pos[nHandle][0]], y = ys[pos[nHandle][1]];
    return CRect(x, y, x + s, y + s);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    // Outside handles reach one handle size past each edge, so the true rectangle grows by that
    // much.
    if (m_nStyle & resizeOutside) r.InflateRect(m_nHandleSize, m_nHandleSize);
    *lpTrueRect = r;
}

void CRectTracker::Draw(CDC* pDC) const
{
    CRect r = m_rect;
    r.NormalizeRect();
    HDC hdc = pDC->m_hDC;
    int saved = ::SaveDC(hdc);
    if (m_nStyle & (solidLine | dottedLine)) {
        HPEN pen = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        ::SelectObject(hdc, pen);
        ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(hdc, r.left, r.top, r.right, r.bottom);
        ::RestoreDC(hdc, saved);
        ::DeleteObject(pen);
        // The pen must be out of the DC before it is deleted, so the state is restored first and
        // then saved again for the final RestoreDC.
        saved = ::SaveDC(hdc);
    }
    if (m_nStyle & hatchedBorder) {
        HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
        ::SetBkMode(hdc, TRANSPARENT);
        CRect outer = r;
        // The bands are one pixel narrower than a handle, 5 pixels for handle size 6, and lie
        // around the rectangle outside its edges.
        outer.InflateRect(m_nHandleSize - 1, m_nHandleSize - 1);
        RECT bands[4] = {{outer.left, outer.top, outer.right, r.top}, {outer.left, r.bottom, outer.right, outer.bottom},
                         {outer.left, r.top, r.left, r.bottom}, {r.right, r.top, outer.right, r.bottom}};
        for (const RECT& b : bands) ::FillRect(hdc, &b, hatch);
        ::DeleteObject(hatch);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        HBRUSH black = (HBRUSH)::GetStockObject(BLACK_BRUSH);
        for (int i = 0; i < 8; ++i) {
            CRect h = HandleRect(i);
            ::FillRect(hdc, &h, black);
        }
    }
    ::RestoreDC(hdc, saved);
}

int CRectTracker::HitTest(CPoint point) const
{
    // Handles are tried first, so a handle lying inside the rectangle wins over hitMiddle.
    if (m_nStyle & (resizeInside | resizeOutside))
        for (int i = 0; i < 8; ++i)
            if (HandleRect(i).PtInRect(point)) return i;
    CRect r = m_rect;
    r.NormalizeRect();
    // PtInRect leaves out the right and bottom edges.
    return r.PtInRect(point) ? hitMiddle : hitNothing;
}

int CRectTracker::NormalizeHit(int nHandle) const
{
    return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (nHitTest != HTCLIENT || !pWnd) return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(pWnd->GetSafeHwnd(), &pt);
    int hit = HitTest(pt);
    // Outside the tracker the cursor is left unchanged.
    if (hit < 0) return FALSE;
    // Indexed by the hit value: diagonal arrows for the corners, vertical for top and bottom,
    // horizontal for the sides and four-way for the middle.
    static const LPCWSTR shapes[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                      IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE, IDC_SIZEALL};
    ::SetCursor(::LoadCursor(nullptr, shapes[hit]));
    return TRUE;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL, CWnd*)
{
    int hit = HitTest(point);
    if (hit < 0 || !pWnd) return FALSE;
    HWND hwnd = pWnd->GetSafeHwnd();
    CRect start = m_rect;
    ::SetCapture(hwnd);
    BOOL moved = FALSE, cancelled = FALSE, done = FALSE;
    MSG msg;
    // The loop also ends when another window takes the capture; that counts as done, not as
    // cancelled.
    while (!done && ::GetCapture() == hwnd && ::GetMessage(&msg, nullptr, 0, 0)) {
        switch (msg.message) {
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE: {
            CPoint p(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            // The offsets run from the press point to the current point and are applied to the
            // starting rectangle, so each move recomputes the rectangle instead of adding to it.
            int dx = p.x - point.x, dy = p.y - point.y;
            CRect r = start;
            if (hit == hitMiddle) r.OffsetRect(dx, dy);
            if (hit == hitTopLeft || hit == hitBottomLeft || hit == hitLeft) r.left += dx;
            if (hit == hitTopRight || hit == hitBottomRight || hit == hitRight) r.right += dx;
            if (hit == hitTopLeft || hit == hitTopRight || hit == hitTop) r.top += dy;
            if (hit == hitBottomLeft || hit == hitBottomRight || hit == hitBottom) r.bottom += dy;
            // A change that would make the rectangle smaller than m_sizeMin, or turn it inside
            // out, is dropped and the last accepted rectangle stays. For example, with width 10
            // and minimum 4, dragging the right edge 7 pixels left gives width 3, which is
            // dropped.
            if (r.Width() >= m_sizeMin.cx && r.Height() >= m_sizeMin.cy) m_rect = r;
            if (dx || dy) moved = TRUE;
            if (msg.message == WM_LBUTTONUP) done = TRUE;
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                cancelled = TRUE;
                done = TRUE;
            }
            break;
        case WM_RBUTTONDOWN:
            cancelled = TRUE;
            done = TRUE;
            break;
        // Other messages, such as painting, still reach their windows.
        default:
            ::DispatchMessage(&msg);
        }
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    if (cancelled) {
        m_rect = start;
        return FALSE;
    }
    // TRUE only when the mouse moved and the rectangle differs from where it started.
    return moved && m_rect != start;
}
