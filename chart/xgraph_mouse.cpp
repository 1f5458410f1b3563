// The chart's mouse, wheel and key handling, its hit test and its notifications to the host.
#include "xgraph.h"
#include <cmath>
#include <vector>

// ---- interaction ---------------------------------------------------------------------------

void CXGraph::SendNotify(UINT nCode)
{
    // The notice is sent synchronously, so the parent handles it before this returns; without a
    // parent window nothing is sent.
    CWnd* pParent = GetParent();
    if (!pParent || !pParent->GetSafeHwnd()) return;
    NMHDR hdr;
    hdr.hwndFrom = GetSafeHwnd();
    hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    hdr.code = nCode;
    pParent->SendMessage(WM_NOTIFY, (WPARAM)GetDlgCtrlID(), (LPARAM)&hdr);
}

void CXGraph::PostToParent(UINT nMessage, WPARAM wParam)
{
    CWnd* pParent = GetParent();
    // The message is posted, so the parent handles it later; lParam always carries this chart, and
    // wParam carries an index or a pointer.
    if (pParent && pParent->GetSafeHwnd()) pParent->PostMessage(nMessage, wParam, (LPARAM)this);
}

void CXGraph::RepaintNow()
{
    // Only invalidates, without erasing; the painting comes with the next WM_PAINT.
    Invalidate(FALSE);
}

void CXGraph::OnMouseMove(UINT nFlags, CPoint point)
{
    m_bLButtonDown = (nFlags & MK_LBUTTON) != 0;
    // In measure mode while dragging, the point's y snaps to the nearest curve point before it
    // becomes the current point.
    if (m_opOperation == XGRAPH_MODE_MEASURE && m_bLButtonDown) FindNearestPoint(point);
    m_CurrentPoint = point;

    if (m_opOperation == XGRAPH_MODE_CURSOR) {
        CClientDC client(this);
        CDCEx dc;
        dc.Attach(client.m_hDC);
        DrawCursor(&dc);
        double x = GetXAxisCount() > 0 ? m_XAxis[0].PointToValue(point.x) : 0.0;
        PostToParent(WM_XGRAPH_CURSOR_MOVED, 0);
        BOOL moved = FALSE;
        if (m_bLButtonDown) {
            DrawCursorBand(&dc);
            // Only the upper bound follows the drag; the lower one stays where the button went
            // down.
            m_fCursorHi = x;
            DrawCursorBand(&dc);
            moved = TRUE;
        }
        tagCURSORNOTIFY note;
        note.hdr.hwndFrom = GetSafeHwnd();
        note.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
        note.hdr.code = WM_XGRAPH_CURSOR_MOVED;
        note.fX = x;
        // Lower first along the axis (before 1899-12-30 a later date's value may be lower).
        const bool ordered = GetXAxisCount() == 0 || m_XAxis[0].Position(m_fCursorLo) < m_XAxis[0].Position(m_fCursorHi);
        // The bounds are ordered by their place on X axis 0: if Position gives 300 for the low
        // bound and 120 for the high one, they are swapped.
        note.fLo = ordered ? m_fCursorLo : m_fCursorHi;
        note.fHi = ordered ? m_fCursorHi : m_fCursorLo;
        note.bMoved = moved;
        CWnd* pParent = GetParent();
        if (pParent && pParent->GetSafeHwnd())
            pParent->SendMessage(WM_NOTIFY, (WPARAM)GetDlgCtrlID(), (LPARAM)&note);
        dc.Detach();
    }

    // In point edit mode this is a full pass rather than a hover test, and that pass is what drags
    // the picked curve point while the button is held.
    m_bObjectSelected = HitTestAndSelect(false, m_opOperation != XGRAPH_MODE_EDITPOINT) != FALSE;

    bool inPlot = m_clInnerRect.PtInRect(point) != FALSE;
    if ((m_bLButtonDown && m_opOperation == XGRAPH_MODE_PAN && inPlot) ||
        (m_bRButtonDown && m_opOperation == XGRAPH_MODE_CURSOR && inPlot)) {
        // (0,0) marks that no drag has started: the first move only records the start, and
        // OnLButtonUp resets it.
        if (m_OldPoint == CPoint(0, 0)) m_OldPoint = point;
        else Pan(point);
    }
    if (m_bLButtonDown && m_opOperation == XGRAPH_MODE_ZOOM) {
        // A double-buffered chart repaints whole; otherwise the band is drawn straight onto the
        // window.
        if (m_bDoubleBuffer) RepaintNow();
        else {
            CClientDC client(this);
            CDCEx dc;
            dc.Attach(client.m_hDC);
            DrawZoomRect(&dc);
            dc.Detach();
        }
    }
    if (m_bLButtonDown && m_opOperation == XGRAPH_MODE_MEASURE) {
        if (m_bDoubleBuffer) RepaintNow();
        else {
            CClientDC client(this);
            CDCEx dc;
            dc.Attach(client.m_hDC);
            DrawMeasureReadout(&dc, CRect(0, 0, 0, 0));
            dc.Detach();
        }
    }
    Default();
    SendNotify(0x200);
}

void CXGraph::OnLButtonDown(UINT, CPoint point)
{
    // Focus brings key messages to OnKeyUp, and capture keeps the moves and the release coming
    // when the mouse leaves the window.
    SetFocus();
    SetCapture();
    if (m_opOperation == XGRAPH_MODE_CURSOR) {
        CClientDC client(this);
        CDCEx dc;
        dc.Attach(client.m_hDC);
        DrawCursorBand(&dc);
        dc.Detach();
        double x = GetXAxisCount() > 0 ? m_XAxis[0].PointToValue(point.x) : 0.0;
        // Both bounds start at the click's value, so the band is empty until the mouse moves.
        m_fCursorLo = m_fCursorHi = x;
    }
    m_MouseDownPoint = point;
    if (m_opOperation == XGRAPH_MODE_MEASURE) {
        // Here point still equals m_MouseDownPoint, so the first end of the measure is filled; the
        // snapped point then becomes the down point that later moves are compared with.
        FindNearestPoint(point);
        m_MouseDownPoint = point;
    }
    m_bLButtonDown = true;
    m_pCurrentObject = nullptr;
    // Every object is tested, so the current object is the last one in list order that contains
    // the point.
    for (POSITION pos = m_Objects.GetHeadPosition(); pos;) {
        CXGraphObject* p = static_cast<CXGraphObject*>(m_Objects.GetNext(pos));
        if (!p->m_clRect.PtInRect(point)) continue;
        m_pCurrentObject = p;
        if (p->m_bSizing && p->m_Tracker.HitTest(point) != CRectTracker::hitNothing) {
            // Capture is released because CRectTracker::Track captures the mouse itself; the new
            // rectangle is kept only for objects that may both move and resize.
            ReleaseCapture();
            if (p->m_Tracker.Track(this, point, FALSE, nullptr) && p->m_bCanMove && p->m_bCanResize) {
                p->m_clRect = p->m_Tracker.m_rect;
                Invalidate(FALSE);
            }
        }
    }
    Default();
    SendNotify(0x201);
}

void CXGraph::OnLButtonUp(UINT, CPoint point)
{
    ReleaseCapture();
    m_OldPoint = CPoint(0, 0);
    m_MouseUpPoint = point;
    m_bLButtonDown = false;
    if (m_opOperation == XGRAPH_MODE_MEASURE) {
        FindNearestPoint(point);
        // The measure is added with the ends that FindNearestPoint filled at press and at release.
        m_Measures.push_back(m_MeasureDef);
    }
    if (m_opOperation == XGRAPH_MODE_ZOOM) Zoom();
    if (m_opOperation == XGRAPH_MODE_SELECT || m_opOperation == XGRAPH_MODE_EDITPOINT) HitTestAndSelect(false, false);
    Invalidate(FALSE);
    Default();
}

void CXGraph::OnLButtonDblClk(UINT, CPoint)
{
    if (m_opOperation == XGRAPH_MODE_SELECT) HitTestAndSelect(true, false);
    Default();
}

void CXGraph::OnRButtonDown(UINT, CPoint)
{
    m_bRButtonDown = true;
    Default();
    SendNotify(0x204);
}

void CXGraph::OnRButtonUp(UINT, CPoint point)
{
    // This runs while m_bRButtonDown is still true, so in select mode releasing over an axis
    // marker's band deletes that marker.
    HitTestAndSelect(false, false);
    m_bRButtonDown = false;
    if (m_opOperation == XGRAPH_MODE_CURSOR) {
        m_OldCursorPoint = CPoint(-1, -1);
        Invalidate(FALSE);
    }
    // A release inside the current object is the object's (a label offers its "Properties"
    // menu, also with interaction off); anywhere else it is the host's.
    if (m_pCurrentObject && m_pCurrentObject->m_clRect.PtInRect(point))
        m_pCurrentObject->ShowProperties();
    else
        PostToParent(WM_XGRAPH_RBUTTONUP, 0);
    Default();
}

BOOL CXGraph::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    std::vector<CXGraphAxis>& axes = (nFlags & MK_SHIFT) ? m_YAxis : m_XAxis;
    for (CXGraphAxis& a : axes) {
        a.SetAutoScale(false);
        // Only the wheel's direction counts, and each message moves a tenth of the span; type 0
        // axes use the value span and other axes the position span.
        const double tenth = zDelta < 0 ? -0.1 : 0.1;
        a.MoveBy(tenth, tenth, a.m_AxisType == 0 ? a.m_fMax - a.m_fMin : a.PositionSpan());
    }
    Invalidate(FALSE);
    return TRUE;
}

void CXGraph::OnKeyUp(UINT nChar, UINT, UINT)
{
    bool cursor = m_opOperation == XGRAPH_MODE_CURSOR;
    bool known = true;
    // The arrows pass equal signs for both ends, and plus and minus pass opposite signs; each
    // becomes a tenth of the axis's m_fSpan.
    auto each = [](std::vector<CXGraphAxis>& axes, double lo, double hi) {
        for (CXGraphAxis& a : axes) a.MoveBy(lo / 10.0, hi / 10.0, a.m_fSpan);
    };
    switch (nChar) {
    case VK_HOME:
        for (CXGraphAxis& a : m_XAxis) a.ResetRange();
        for (CXGraphAxis& a : m_YAxis) a.ResetRange();
        break;
    case VK_ADD:
        each(m_XAxis, 1, -1);
        each(m_YAxis, 1, -1);
        break;
    case VK_SUBTRACT:
        each(m_XAxis, -1, 1);
        each(m_YAxis, -1, 1);
        break;
    case VK_LEFT:
        // In cursor mode the arrows move the current point by one pixel instead of moving the
        // axes.
        if (cursor) m_CurrentPoint.x -= 1;
        else each(m_XAxis, 1, 1);
        break;
    case VK_RIGHT:
        if (cursor) m_CurrentPoint.x += 1;
        else each(m_XAxis, -1, -1);
        break;
    case VK_UP:
        if (cursor) m_CurrentPoint.y -= 1;
        else each(m_YAxis, -1, -1);
        break;
    case VK_DOWN:
        if (cursor) m_CurrentPoint.y += 1;
        else each(m_YAxis, 1, 1);
        break;
    default:
        known = false;
    }
    // Unhandled keys cause no repaint.
    if (known) Invalidate(FALSE);
    Default();
}

BOOL CXGraph::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A sizing tracker's handles set the cursor shape first.
    if (m_pTracker && m_pTracker->SetCursor(this, nHitTest)) return TRUE;
    LPCWSTR shape = nullptr;
    if (m_opOperation == XGRAPH_MODE_PAN) shape = IDC_SIZEALL;
    else if (m_opOperation == XGRAPH_MODE_ZOOM) shape = IDC_CROSS;
    else if (m_opOperation == XGRAPH_MODE_SELECT && m_bObjectSelected) shape = IDC_HAND;
    else if (m_opOperation == XGRAPH_MODE_EDITPOINT && m_nSelectedSerie >= 0) shape = IDC_SIZENS;
    if (shape) {
        HCURSOR h = ::LoadCursor(nullptr, shape);
        if (h) {
            ::SetCursor(h);
            return TRUE;
        }
    }
    // Other modes, or a shape that failed to load, fall back to the window's default cursor.
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CXGraph::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The chart keeps its own scroll position over X axis 0 at 0.1 value units per unit.
    int pos = m_nScrollPos;
    int page = m_nScrollPage;
    switch (nSBCode) {
    case SB_LINERIGHT:
        // A line step is a tenth of the page, clamped so the page stays inside m_nScrollMax: with
        // page 100 and room left, pos 250 becomes 260.
        pos = (int)(pos + page / 10.0);
        if (pos > m_nScrollMax - page) pos = m_nScrollMax - page;
        if (pos < 0) pos = 0;
        break;
    case SB_LINELEFT:
        pos -= (int)(page / 10.0);
        if (pos < 0) pos = 0;
        break;
    case SB_PAGERIGHT:
        pos += page;
        break;
    case SB_PAGELEFT:
        pos -= page;
        if (pos < 0) pos = 0;
        break;
    case SB_THUMBTRACK:
        pos = (int)nPos;
        if (pos > m_nScrollMax - page) pos = m_nScrollMax - page;
        if (pos < 0) pos = 0;
        break;
    // Other codes change nothing and cause no repaint.
    default:
        return;
    }
    m_nScrollPos = pos;
    // With pos 260 and page 100, X axis 0 shows 26 to 36.
    if (GetXAxisCount() > 0) m_XAxis[0].SetInitialRange(pos * 0.1, pos * 0.1 + page * 0.1);
    Invalidate(FALSE);
}

BOOL CXGraph::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_DELETE &&
        m_pCurrentObject && m_pCurrentObject->m_bSizing && m_pCurrentObject != &m_CursorLabel) {
        POSITION pos = m_Objects.Find(m_pCurrentObject);
        // The head of the list, the read-out label, is never removed.
        if (pos && pos != m_Objects.GetHeadPosition()) {
            m_Objects.RemoveAt(pos);
            delete m_pCurrentObject;
            m_pCurrentObject = nullptr;
            // m_pTracker pointed into the deleted object, so it is cleared too.
            m_pTracker = nullptr;
            Invalidate(FALSE);
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CXGraph::Pan(CPoint point)
{
    // Each axis moves by the value between the two points (by their ratio on a logarithmic
    // scale, along the time line on a date axis).
    auto pan = [](CXGraphAxis& a, int to, int from) {
        const double v = a.PointToValue(to), w = a.PointToValue(from);
        if (a.m_AxisType == 0) {
            // On a type 0 axis the range scales by the ratio of the two values: a move from 10 to
            // 20 turns 1..100 into 0.5..50.
            a.MoveTo(a.m_fMin * w / v, a.m_fMax * w / v);
        } else {
            // Other axis types shift both ends by the difference in axis positions and then map
            // the ends back to values.
            const double by = a.Position(w) - a.Position(v);
            a.MoveTo(a.ValueAt(a.Position(a.m_fMin) + by), a.ValueAt(a.Position(a.m_fMax) + by));
        }
    };
    for (CXGraphAxis& a : m_YAxis) pan(a, point.y, m_OldPoint.y);
    for (CXGraphAxis& a : m_XAxis) pan(a, point.x, m_OldPoint.x);
    // The new point becomes the reference, so each move pans only by its own step.
    m_OldPoint = point;
    Invalidate(FALSE);
}

void CXGraph::Zoom()
{
    CRect z = m_clCurrentZoom;
    // A band under 15 pixels in either direction is ignored and kept.
    if (z.Width() < 15 || z.Height() < 15) return;
    CRect P = m_clInnerRect;
    // The band's range, as far as the axis can be zoomed (MoveRange); a band that cannot zoom
    // further leaves the axis and its history.
    auto zoom = [](CXGraphAxis& a, double lo, double hi) {
        const bool log = a.m_AxisType == 0;
        double min = a.m_fMin, max = a.m_fMax;
        // A band that does not run forward along the axis leaves that axis unchanged.
        if (!(log ? lo < hi : a.Position(lo) < a.Position(hi))) return;
        // MoveRange gets how far each end moves: in decades on type 0, so 1..1000 zoomed to
        // 10..100 gives 1 and -1, and in axis positions otherwise.
        const bool moved = log ? CXGraphAxis::MoveRange(min, max, std::log10(lo / min), std::log10(hi / max), true, false)
                               : CXGraphAxis::MoveRange(min, max, a.Position(lo) - a.Position(min),
                                                        a.Position(hi) - a.Position(max), false, a.m_bDateTime);
        if (!moved) return;
        // The old range is pushed only when the axis changes, so OnUndoZoom steps back one real
        // zoom.
        a.m_ZoomHistory.push_back({a.m_fMin, a.m_fMax});
        a.m_fMin = min;
        a.m_fMax = max;
        a.AutoStep();
    };
    for (CXGraphAxis& a : m_YAxis)
        zoom(a, a.PointToValue(z.bottom < P.bottom ? z.bottom : P.bottom), a.PointToValue(z.top > P.top ? z.top : P.top));
    for (CXGraphAxis& a : m_XAxis)
        zoom(a, a.PointToValue(z.left > P.left ? z.left : P.left), a.PointToValue(z.right < P.right ? z.right : P.right));
    PostToParent(WM_XGRAPH_ZOOM_CHANGED, 0);
    m_clCurrentZoom.SetRectEmpty();
}

// Snaps point.y to the curve whose nearest point by x lies closest in pixels. If point equals the
// down point, it fills the measure's first end; otherwise it fills the second.
void CXGraph::FindNearestPoint(CPoint& point)
{
    // The start value is large so the first candidate always wins.
    int best = 10000000;
    int bestY = point.y;
    for (int c = 0; c < GetCurveCount(); ++c) {
        CXGraphDataSerie& s = m_Data[c];
        if (s.m_nXAxis >= GetXAxisCount() || s.m_nYAxis >= GetYAxisCount()) continue;
        double v = m_XAxis[s.m_nXAxis].PointToValue(point.x);
        int i = NearestPoint(c, v);
        if (i < 0) continue;
        int py = m_YAxis[s.m_nYAxis].ValueToPoint(s.m_pData[i]).y;
        int d = std::abs(point.y - py);
        if (d < best) {
            best = d;
            bestY = py;
            if (point == m_MouseDownPoint) {
                m_MeasureDef.nCurve1 = c;
                m_MeasureDef.nIndex1 = i;
                m_nSnappedCurve = c;
            } else {
                m_MeasureDef.nCurve2 = c;
                m_MeasureDef.nIndex2 = i;
                m_nSnappedCurve1 = c;
            }
        }
    }
    // With no candidate, point.y stays unchanged.
    point.y = bestY;
}

// Tests Y axes with their markers, then X axes, objects, curves and legend markers, and finally
// the chart itself. With bHover set it reports whether anything lies under the point; a full pass
// changes selections, drags markers or points, posts notices and always returns FALSE.
BOOL CXGraph::HitTestAndSelect(bool bEdit, bool bHover)
{
    if (!m_bInteraction) return FALSE;
    // The point tested is m_CurrentPoint, not one from a message, so callers set it first.
    CPoint m = m_CurrentPoint;
    CRect P = m_clInnerRect;
    bool found = false;
    bool select = m_opOperation == XGRAPH_MODE_SELECT;

    auto axisPass = [&](std::vector<CXGraphAxis>& axes, bool isY) -> int {
        // The dragged marker's index lives in the chart across calls, and -1 means none.
        int& dragged = isY ? m_nDraggedYMarker : m_nDraggedXMarker;
        for (size_t ai = 0; ai < axes.size(); ++ai) {
            CXGraphAxis& a = axes[ai];
            if (select) {
                for (size_t j = 0; j < a.m_AxisMarkers.size(); ++j) {
                    // The value fills both coordinates so one call serves either orientation.
                    tagSERIEPOINT v = {a.m_AxisMarkers[j].fValue, a.m_AxisMarkers[j].fValue};
                    CPoint pt = a.ValueToPoint(v);
                    CRect band(0, 0, 0, 0);
                    // During a drag every band is empty, so no other marker can be hit.
                    if (dragged < 0)
                        band = isY ? CRect(P.left, pt.y - 10, P.right, pt.y + 10)
                                   : CRect(pt.x - 10, P.top, pt.x + 10, P.bottom);
                    bool in = band.PtInRect(m) != FALSE;
                    if (bHover && dragged < 0 && !m_bLButtonDown) {
                        if (in) return 1;
                        continue;
                    }
                    if (m_bRButtonDown && in) {
                        a.DeleteMarker((UINT)j);
                        Invalidate(FALSE);
                        // Deleting shifts the indices, so the walk stops there.
                        break;
                    }
                    if (m_bLButtonDown && dragged < 0 && in) dragged = (int)j;
                    if (!m_bLButtonDown) dragged = -1;
                    // The dragged marker follows the mouse for as long as the left button is held.
                    if (dragged >= 0 && m_bLButtonDown && dragged < (int)a.m_AxisMarkers.size()) {
                        a.m_AxisMarkers[dragged].fValue = a.PointToValue(isY ? m.y : m.x);
                        Invalidate(FALSE);
                    }
                }
            }
            if (bHover) {
                if (a.m_clRect.PtInRect(m)) return 1;
                continue;
            }
            // In select mode, a click outside a selected axis appends a marker at the clicked
            // value.
            if (select && a.m_bSelected && !a.m_clRect.PtInRect(m))
                a.SetMarker((UINT)a.m_AxisMarkers.size(), a.PointToValue(isY ? m.y : m.x), 0, PS_SOLID);
            a.m_bSelected = a.m_clRect.PtInRect(m);
            // Y axes always post; an X axis posts only when nothing before it was found.
            if (a.m_bSelected && (isY || !found)) {
                found = true;
                if (isY) PostToParent(bEdit ? WM_XGRAPH_YAXIS_EDIT : WM_XGRAPH_YAXIS_SELECTED, ai);
                else PostToParent(bEdit ? WM_XGRAPH_XAXIS_EDIT : WM_XGRAPH_XAXIS_SELECTED, ai);
                if (bEdit) {
                    ShowProperties(&a, nullptr);
                    Invalidate(FALSE);
                }
            }
        }
        return 0;
    };
    if (axisPass(m_YAxis, true)) return TRUE;
    if (axisPass(m_XAxis, false)) return TRUE;

    bool objectTook = false;
    for (POSITION pos = m_Objects.GetHeadPosition(); pos;) {
        CXGraphObject* p = static_cast<CXGraphObject*>(m_Objects.GetNext(pos));
        bool contains = p->m_bVisible && p->m_clRect.PtInRect(m);
        if (bHover) {
            if (contains) return TRUE;
            continue;
        }
        p->m_bSelected = contains;
        // Only one object at a time gets the tracker, which is held in m_pTracker; objects the
        // point has left end their editing or sizing.
        if (bEdit && contains) {
            found = true;
            objectTook = true;
            p->BeginEdit();
        } else if (contains && !p->m_bEditing && !m_pTracker) {
            found = true;
            objectTook = true;
            p->BeginSize();
            m_pTracker = &p->m_Tracker;
        } else if (!contains && p->m_bEditing) {
            p->EndEdit();
        } else if (!contains && p->m_bSizing) {
            m_pTracker = nullptr;
            p->EndSize();
        }
    }

    // The dialog opens once the curves are no longer being walked: it may append curves,
    // which moves them.
    int editCurve = -1;
    if (!bHover) m_nSelectedSerie = -1;
    if (!m_bLButtonDown) {
        m_nDragCurve = -1;
        m_nDragPoint = -1;
    }
    for (int c = 0; c < GetCurveCount(); ++c) {
        CXGraphDataSerie& s = m_Data[c];
        if (!s.m_bVisible) continue;
        if (!bHover) s.m_bSelected = FALSE;
        // An object under the point takes the click, so curves are deselected but not tested.
        if (objectTook) continue;
        for (const tagHITTEST& h : s.m_HitTestSegments) {
            CRect r(h.x1, h.y1, h.x2, h.y2);
            r.NormalizeRect();
            // A rectangle grown by 2 pixels is a quick test before the distance test with
            // tolerance 4.
            r.InflateRect(2, 2);
            if (!r.PtInRect(m) || !CXGraphDataSerie::HitTest(h.x1, h.y1, h.x2, h.y2, m.x, m.y, 4)) continue;
            if (bHover) return TRUE;
            // Only the first curve hit is selected; later hits just end that curve's walk.
            if (!found) {
                PostToParent(bEdit ? WM_XGRAPH_CURVE_EDIT : WM_XGRAPH_CURVE_SELECTED, c);
                m_nSelectedSerie = c;
                if (bEdit) editCurve = c;
                if (m_nDragPoint < 0 && s.m_nXAxis < GetXAxisCount()) {
                    m_nDragCurve = c;
                    // The point to drag is picked once per press, by x shifted left by half the
                    // marker size.
                    m_nDragPoint = NearestPoint(c, m_XAxis[s.m_nXAxis].PointToValue(m.x - s.m_nMarkerSize / 2));
                }
                s.m_bSelected = TRUE;
                found = true;
            }
            break;
        }
    }

    if (editCurve >= 0) ShowProperties(nullptr, &m_Data[editCurve]);

    // m_bTmpDC is true only for a pass that moved a point.
    m_bTmpDC = false;
    if (m_bLButtonDown && m_nDragCurve >= 0 && m_nDragCurve < GetCurveCount() && m_nDragPoint >= 0 &&
        m_opOperation == XGRAPH_MODE_EDITPOINT) {
        CXGraphDataSerie& s = m_Data[m_nDragCurve];
        if (m_nDragPoint < s.m_nCount && s.m_nYAxis < GetYAxisCount()) {
            double y = m_YAxis[s.m_nYAxis].PointToValue(m.y);
            // The record keeps the old and new y and is posted by address, so the parent reads
            // this member when it handles the message.
            m_PointEdit = {m_nDragCurve, m_nDragPoint, s.m_pData[m_nDragPoint].y, y};
            PostToParent(WM_XGRAPH_POINT_MOVED, (WPARAM)&m_PointEdit);
            s.m_pData[m_nDragPoint].y = y;
            m_fCurrentEditValue = y;
            m_bTmpDC = true;
            Invalidate(FALSE);
        }
    }

    if (!found) {
        // With nothing else hit, the legend's marker rectangles are tested.
        for (size_t i = 0; i < m_SelectByMarker.size(); ++i) {
            tagSelectByMarker& rec = m_SelectByMarker[i];
            bool in = rec.markerRect.PtInRect(m) != FALSE;
            if (bHover && in) return TRUE;
            int idx = GetCurveIndex(rec.pSerie);
            if (idx < 0) continue;   // a record from before the curves changed
            rec.pSerie->m_bSelected = in;
            if (in) {
                found = true;
                if (bEdit) {
                    m_nSelectedSerie = idx;
                    ShowProperties(nullptr, &m_Data[idx]);
                }
                break;
            }
        }
    }
    if (!found && bEdit) {
        // An edit with nothing hit opens the chart's own properties.
        PostToParent(WM_XGRAPH_CHART_EDIT, 0);
        ShowProperties(nullptr, nullptr);
        Invalidate(FALSE);
    }
    return FALSE;
}
