#include "afxwin.h"

void CRectTracker::Construct()
{
    m_nHandleSize = 4;
    m_sizeMin.cx = m_sizeMin.cy = m_nHandleSize * 2;
    m_rectLast.SetRectEmpty();
    m_sizeLast.cx = m_sizeLast.cy = 0;
    m_bErase = FALSE;
    m_bFinalErase = FALSE;
}

int CRectTracker::GetHandleSize(LPCRECT lpRect) const
{
    if (lpRect == nullptr)
        lpRect = &m_rect;
    int size = m_nHandleSize;
    if (!(m_nStyle & resizeOutside)) {
        // Handles inside a small rectangle shrink so they do not cover it all.
        int sizeMax = std::min(abs(lpRect->right - lpRect->left), abs(lpRect->bottom - lpRect->top));
        if (size * 2 > sizeMax)
            size = sizeMax / 2;
    }
    return size;
}

UINT CRectTracker::GetHandleMask() const
{
    UINT mask = 0x0F;   // corners
    int size = m_nHandleSize * 3;
    if (abs(m_rect.Width()) - size > 4)
        mask |= 0x50;
    if (abs(m_rect.Height()) - size > 4)
        mask |= 0xA0;
    return mask;
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    int nInflateBy = 0;
    if ((m_nStyle & (resizeOutside | hatchedBorder)) != 0)
        nInflateBy += GetHandleSize() - 1;
    if ((m_nStyle & (solidLine | dottedLine)) != 0)
        ++nInflateBy;
    rect.InflateRect(nInflateBy, nInflateBy);
    *lpTrueRect = rect;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const
{
    CRect rectT = m_rect;
    rectT.NormalizeRect();
    if ((m_nStyle & (solidLine | dottedLine)) != 0)
        rectT.InflateRect(1, 1);
    // Handles of a flipped rectangle follow what the user sees.
    if (m_rect.left > m_rect.right)
        nHandle = nHandle == hitTopLeft ? hitTopRight : nHandle == hitTopRight ? hitTopLeft
                : nHandle == hitBottomLeft ? hitBottomRight : nHandle == hitBottomRight ? hitBottomLeft
                : nHandle == hitLeft ? hitRight : nHandle == hitRight ? hitLeft : nHandle;
    if (m_rect.top > m_rect.bottom)
        nHandle = nHandle == hitTopLeft ? hitBottomLeft : nHandle == hitBottomLeft ? hitTopLeft
                : nHandle == hitTopRight ? hitBottomRight : nHandle == hitBottomRight ? hitTopRight
                : nHandle == hitTop ? hitBottom : nHandle == hitBottom ? hitTop : nHandle;
    int size = GetHandleSize();
    if (m_nStyle & resizeOutside)
        rectT.InflateRect(size - 1, size - 1);
    int sizeX = size, sizeY = size;
    int x = 0, y = 0;
    switch (nHandle) {
    case hitTopLeft: x = rectT.left; y = rectT.top; break;
    case hitTopRight: x = rectT.right - sizeX; y = rectT.top; break;
    case hitBottomRight: x = rectT.right - sizeX; y = rectT.bottom - sizeY; break;
    case hitBottomLeft: x = rectT.left; y = rectT.bottom - sizeY; break;
    case hitTop: x = rectT.left + (rectT.Width() - sizeX) / 2; y = rectT.top; break;
    case hitRight: x = rectT.right - sizeX; y = rectT.top + (rectT.Height() - sizeY) / 2; break;
    case hitBottom: x = rectT.left + (rectT.Width() - sizeX) / 2; y = rectT.bottom - sizeY; break;
    case hitLeft: x = rectT.left; y = rectT.top + (rectT.Height() - sizeY) / 2; break;
    default: break;
    }
    pHandleRect->SetRect(x, y, x + sizeX, y + sizeY);
}

void CRectTracker::Draw(CDC* pDC) const
{
    int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    CRect rect = m_rect;
    rect.NormalizeRect();
    HGDIOBJ hOldPen = nullptr, hOldBrush = nullptr;
    if (m_nStyle & (dottedLine | solidLine)) {
        CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        hOldPen = ::SelectObject(pDC->m_hDC, pen.m_hObject);
        hOldBrush = ::SelectObject(pDC->m_hDC, ::GetStockObject(NULL_BRUSH));
        pDC->SetROP2(R2_COPYPEN);
        rect.InflateRect(1, 1);
        pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
        rect.DeflateRect(1, 1);
        ::SelectObject(pDC->m_hDC, hOldPen);
        ::SelectObject(pDC->m_hDC, hOldBrush);
    }
    if ((m_nStyle & (hatchInside | hatchedBorder)) != 0) {
        CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
        ::UnrealizeObject(hatch.m_hObject);
        pDC->SetBkMode(TRANSPARENT);
        if (m_nStyle & hatchedBorder) {
            CRect rectTrue;
            GetTrueRect(&rectTrue);
            int size = GetHandleSize();
            pDC->FillRect(CRect(rectTrue.left, rectTrue.top, rectTrue.right, rect.top), &hatch);
            pDC->FillRect(CRect(rectTrue.left, rect.bottom, rectTrue.right, rectTrue.bottom), &hatch);
            pDC->FillRect(CRect(rectTrue.left, rect.top, rect.left, rect.bottom), &hatch);
            pDC->FillRect(CRect(rect.right, rect.top, rectTrue.right, rect.bottom), &hatch);
            (void)size;
        }
        if (m_nStyle & hatchInside)
            pDC->FillRect(&rect, &hatch);
    }
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i) {
            if (mask & (1u << i)) {
                CRect rectHandle;
                GetHandleRect(i, &rectHandle);
                pDC->FillSolidRect(&rectHandle, RGB(0, 0, 0));
            }
        }
    }
    pDC->RestoreDC(nSaved);
}

int CRectTracker::HitTestHandles(CPoint point) const
{
    CRect rect;
    UINT mask = GetHandleMask();
    GetTrueRect(&rect);
    if (!rect.PtInRect(point))
        return hitNothing;
    if ((m_nStyle & (resizeInside | resizeOutside)) != 0) {
        for (int i = 0; i < 8; ++i) {
            if (mask & (1u << i)) {
                GetHandleRect(i, &rect);
                if (rect.PtInRect(point))
                    return i;
            }
        }
    }
    if ((m_nStyle & hatchedBorder) == 0) {
        CRect rectInner = m_rect;
        rectInner.NormalizeRect();
        if ((m_nStyle & (dottedLine | solidLine)) != 0)
            rectInner.InflateRect(+1, +1);
        if (!rectInner.PtInRect(point))
            return hitNothing;
    }
    return hitMiddle;
}

int CRectTracker::HitTest(CPoint point) const
{
    TrackerHit hitResult = hitNothing;
    CRect rectTrue;
    GetTrueRect(&rectTrue);
    if (rectTrue.PtInRect(point)) {
        if ((m_nStyle & (resizeInside | resizeOutside)) != 0)
            hitResult = (TrackerHit)HitTestHandles(point);
        else
            hitResult = hitMiddle;
    }
    return hitResult;
}

int CRectTracker::NormalizeHit(int nHandle) const
{
    if (nHandle == hitMiddle || nHandle == hitNothing)
        return nHandle;
    static const int flipX[] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight, hitTop, hitLeft, hitBottom, hitRight};
    static const int flipY[] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft, hitBottom, hitRight, hitTop, hitLeft};
    if (m_rect.Width() < 0)
        nHandle = flipX[nHandle];
    if (m_rect.Height() < 0)
        nHandle = flipY[nHandle];
    return nHandle;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (nHitTest != HTCLIENT)
        return FALSE;
    POINT pt;
    ::GetCursorPos(&pt);
    pWnd->ScreenToClient(&pt);
    int nHandle = HitTestHandles(pt);
    if (nHandle < 0)
        return FALSE;
    nHandle = NormalizeHit(nHandle);
    if (nHandle == hitMiddle && !m_rect.PtInRect(pt)) {
        if (m_nStyle & hatchedBorder)
            nHandle = hitMiddle;
    }
    static const LPCWSTR cursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                                      IDC_SIZENS, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEWE, IDC_SIZEALL};
    ::SetCursor(::LoadCursorW(nullptr, cursors[nHandle]));
    return TRUE;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo)
{
    int nHandle = HitTestHandles(point);
    if (nHandle < 0)
        return FALSE;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(nHandle, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert)
{
    m_bAllowInvert = bAllowInvert;
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, pWnd, point, nullptr);
}

void CRectTracker::GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py)
{
    if (nHandle == hitMiddle)
        nHandle = hitTopLeft;
    *ppx = nullptr;
    *ppy = nullptr;
    int* xs[] = {(int*)&m_rect.left, (int*)&m_rect.right, (int*)&m_rect.right, (int*)&m_rect.left, nullptr,
                 (int*)&m_rect.right, nullptr, (int*)&m_rect.left};
    int* ys[] = {(int*)&m_rect.top, (int*)&m_rect.top, (int*)&m_rect.bottom, (int*)&m_rect.bottom,
                 (int*)&m_rect.top, nullptr, (int*)&m_rect.bottom, nullptr};
    *ppx = xs[nHandle];
    *ppy = ys[nHandle];
    // Offsets from the grab point to the edge being moved.
    if (px != nullptr && *ppx != nullptr)
        *px = **ppx;
    if (py != nullptr && *ppy != nullptr)
        *py = **ppy;
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo)
{
    if (::GetCapture() != nullptr)
        return FALSE;
    pWnd->UpdateWindow();
    if (pWndClipTo != nullptr)
        pWndClipTo->UpdateWindow();
    CRect rectSave = m_rect;
    int *px, *py;
    int xDiff = 0, yDiff = 0;
    GetModifyPointers(nHandle, &px, &py, &xDiff, &yDiff);
    xDiff = point.x - xDiff;
    yDiff = point.y - yDiff;
    int nWidth = m_rect.Width(), nHeight = m_rect.Height();
    pWnd->SetCapture();
    CDC* pDrawDC = nullptr;
    if (pWndClipTo != nullptr)
        pDrawDC = pWndClipTo->GetDCEx(nullptr, DCX_CACHE);
    else
        pDrawDC = pWnd->GetDC();
    CRect rectOld;
    BOOL bMoved = FALSE;
    BOOL bResult = FALSE;
    m_rectLast.SetRectEmpty();
    for (;;) {
        MSG msg;
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (CWnd::GetCapture() != pWnd)
            break;
        switch (msg.message) {
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE: {
            rectOld = m_rect;
            if (px != nullptr)
                *px = (short)LOWORD(msg.lParam) - xDiff;
            if (py != nullptr)
                *py = (short)HIWORD(msg.lParam) - yDiff;
            if (nHandle == hitMiddle) {
                m_rect.right = m_rect.left + nWidth;
                m_rect.bottom = m_rect.top + nHeight;
            }
            AdjustRect(nHandle, &m_rect);
            m_bFinalErase = (msg.message == WM_LBUTTONUP);
            if (!rectOld.EqualRect(&m_rect) || m_bFinalErase) {
                if (bMoved) {
                    m_bErase = TRUE;
                    DrawTrackerRect(&rectOld, pWndClipTo, pDrawDC, pWnd);
                }
                OnChangedRect(rectOld);
                if (msg.message != WM_LBUTTONUP)
                    bMoved = TRUE;
            }
            if (m_bFinalErase) {
                bResult = !rectSave.EqualRect(&m_rect) || nHandle != hitMiddle || bMoved;
                goto ExitLoop;
            }
            if (!rectOld.EqualRect(&m_rect)) {
                m_bErase = FALSE;
                DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
            }
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam != VK_ESCAPE)
                break;
            // fall through
        case WM_RBUTTONDOWN:
            if (bMoved) {
                m_bErase = m_bFinalErase = TRUE;
                DrawTrackerRect(&m_rect, pWndClipTo, pDrawDC, pWnd);
            }
            m_rect = rectSave;
            goto ExitLoop;
        default:
            ::DispatchMessageW(&msg);
            break;
        }
    }
ExitLoop:
    if (pWndClipTo != nullptr)
        pWndClipTo->ReleaseDC(pDrawDC);
    else
        pWnd->ReleaseDC(pDrawDC);
    ::ReleaseCapture();
    if (!m_bAllowInvert)
        m_rect.NormalizeRect();
    m_rectLast.SetRectEmpty();
    return bResult;
}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd)
{
    CRect rect = *lpRect;
    rect.NormalizeRect();
    if (pWndClipTo != nullptr)
        pWnd->MapWindowPoints(pWndClipTo, &rect);
    CSize size(0, 0);
    if (!m_bFinalErase) {
        if (m_nStyle & resizeOutside) {
            rect.InflateRect(m_nHandleSize, m_nHandleSize);
        }
        size.cx = std::max(1, m_nHandleSize / 2);
        size.cy = size.cx;
    }
    pDC->DrawDragRect(rect, size, m_rectLast.IsRectEmpty() ? nullptr : &m_rectLast, m_sizeLast);
    m_rectLast = rect;
    m_sizeLast = size;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT)
{
    if (nHandle == hitMiddle)
        return;
    // Keep at least the minimum size, flipping only when inversion is allowed.
    int *px, *py;
    GetModifyPointers(nHandle, &px, &py, nullptr, nullptr);
    int nNewWidth = m_rect.Width();
    int nAbsWidth = m_bAllowInvert ? abs(nNewWidth) : nNewWidth;
    if (px != nullptr && nAbsWidth < m_sizeMin.cx) {
        nNewWidth = nAbsWidth != 0 ? nNewWidth / nAbsWidth : 1;
        const int* pxAdjust = px == (int*)&m_rect.left ? (int*)&m_rect.right : (int*)&m_rect.left;
        *px = *pxAdjust + (px == (int*)&m_rect.left ? -nNewWidth : nNewWidth) * m_sizeMin.cx;
    }
    int nNewHeight = m_rect.Height();
    int nAbsHeight = m_bAllowInvert ? abs(nNewHeight) : nNewHeight;
    if (py != nullptr && nAbsHeight < m_sizeMin.cy) {
        nNewHeight = nAbsHeight != 0 ? nNewHeight / nAbsHeight : 1;
        const int* pyAdjust = py == (int*)&m_rect.top ? (int*)&m_rect.bottom : (int*)&m_rect.top;
        *py = *pyAdjust + (py == (int*)&m_rect.top ? -nNewHeight : nNewHeight) * m_sizeMin.cy;
    }
}
