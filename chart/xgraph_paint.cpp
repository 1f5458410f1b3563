// The chart's painting: layout of the axes, the curves, the legend, the cursor, the zoom band
// and the measurements; printing and print preview through the same paint.
#include "xgraph.h"
#include "controls/memdc.h"
#include "penselector.h"
#include "brushselector.h"
#include "fontselector.h"
#include "quickfont.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <commdlg.h>

// ---- painting ------------------------------------------------------------------------------

BOOL CXGraph::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CXGraph::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Invalidate();
}

void CXGraph::OnPaint()
{
    CPaintDC paintDC(this);
    Paint(&paintDC, false);
}

void CXGraph::DrawForPrint()
{
    CClientDC dc(this);
    Paint(&dc, true);
}

void CXGraph::Paint(CDC* pPaintDC, bool bForPrint)
{
    m_OldCursorPoint = CPoint(-1, -1);
    CDCEx* dc = nullptr;
    bool owned = false;
    ZMemeDC* pMem = nullptr;

    if (m_pPrinter && !bForPrint) {
        dc = new CDCEx;
        owned = true;
        dc->Attach(m_pPrinter->m_hDC);
        dc->m_bPrintMode = true;
        dc->ComputeScale(m_pPrinter->m_hDC);
    } else if (m_pDrawDC) {
        dc = m_pDrawDC;
        if (bForPrint) dc->m_bMono = false;   // a preview shows colours even for a few-colours printer
    } else {
        dc = new CDCEx;
        owned = true;
        if (m_bDoubleBuffer && !bForPrint) {
            pMem = new ZMemeDC(pPaintDC);
            dc->Attach(pMem->m_hDC);
        } else {
            dc->Attach(pPaintDC->m_hDC);
        }
        dc->m_bMono = false;
        dc->m_bPrintMode = false;
        dc->m_bPreScaled = false;
    }
    // The state is saved in every case so that the clip region set below never outlives this
    // paint, also on a host's printer or preview context.
    int saved = dc->SaveDC();
    DrawChart(dc, !bForPrint);
    if (saved) dc->RestoreDC(saved);
    if (owned) {
        dc->Detach();
        delete dc;
    }
    delete pMem;
}

void CXGraph::DrawChart(CDCEx* dc, bool bFooter)
{
    m_OldCursorPoint = CPoint(-1, -1);
    bool mono = dc->m_bMono;
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd()) GetClientRect(&client);
    CRect W = dc->m_bPrintMode ? m_clPrintRect : client;
    dc->FillSolidRect(&W, mono ? RGB(255, 255, 255) : m_crBackColor);
    const CRect A = LayOutChart(dc, W);
    dc->FillSolidRect(&A, mono ? RGB(255, 255, 255) : m_crInnerColor);
    CRect P = m_clInnerRect;
    dc->FillSolidRect(&P, mono ? RGB(255, 255, 255) : m_crGraphColor);

    for (CXGraphAxis& y : m_YAxis) {
        y.m_nTop = P.bottom;
        y.Draw(dc);
    }
    for (CXGraphAxis& x : m_XAxis) x.Draw(dc);

    m_DrawnFooter.clear();
    if (bFooter && m_bShowFooter) {
        // On paper the footer lies along the bottom of the print rectangle, in the printer's
        // scale like everything else; on the screen along the bottom of the window.
        const CRect F = dc->m_bPrintMode ? W : client;
        CQuickFont font(L"Arial", 16, 400);
        CFontSelector fs(&font, dc);
        int oldMode = dc->SetBkMode(TRANSPARENT);
        auto width = [&](const CString& text) {
            int cx = dc->GetTextExtent(text).cx;
            return dc->m_bPrintMode ? (int)(cx / dc->m_fScaleX) : cx;
        };
        // Each text is drawn whole inside the window and clear of the ones before it, or not
        // at all (a narrow window shows the left one alone).
        auto put = [&](int x, const CString& text) {
            if (text.IsEmpty()) return;
            int y = F.bottom - 25;
            const int height = dc->GetTextExtent(text).cy;
            const CRect rc(x, y, x + width(text), y + (dc->m_bPrintMode ? (int)(height / dc->m_fScaleY) : height));
            CRect both;
            if (rc.left < F.left || rc.right > F.right || rc.top < F.top || rc.bottom > F.bottom) return;
            for (const CXGraphAxis::tagDRAWNLABEL& d : m_DrawnFooter)
                if (both.IntersectRect(&rc, &d.rect)) return;
            m_DrawnFooter.push_back({text, rc});
            if (dc->m_bPrintMode) dc->ScalePoint(x, y);
            dc->CDC::TextOut(x, y, text);
        };
        put(F.left + 10, m_strFooterLeft);
        put(F.right - width(m_strFooterRight) - 10, m_strFooterRight);
        put(F.left + (F.Width() - width(m_strFooterCenter)) / 2, m_strFooterCenter);
        dc->SetBkMode(oldMode);
    }

    // The clip region is in device units: the plot in printer units when printing, then
    // through the context's own mapping (a print preview's maps printer units to the screen).
    CRect clip = P;
    if (dc->m_bPrintMode) dc->ScaleRect(clip);
    ::LPtoDP(dc->m_hDC, (POINT*)&clip, 2);
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&clip);
    dc->SelectClipRgn(&rgn);

    for (CXGraphDataSerie& s : m_Data)
        if (s.m_bVisible) s.Draw(dc);
    for (CXGraphDataSerie& s : m_Data)
        if (s.m_bVisible && s.m_bShowMarker) s.DrawMarkers(dc);
    DrawMeasures(dc);
    if (m_opOperation == XGRAPH_MODE_CURSOR) DrawCursorBand(dc);
    if (m_opOperation == XGRAPH_MODE_ZOOM && m_bLButtonDown) DrawZoomRect(dc);
    if (m_opOperation == XGRAPH_MODE_MEASURE && m_bLButtonDown) DrawMeasureReadout(dc, CRect(0, 0, 0, 0));
    if (m_opOperation == XGRAPH_MODE_CURSOR) DrawCursor(dc);

    for (POSITION pos = m_Objects.GetHeadPosition(); pos;) {
        CXGraphObject* p = static_cast<CXGraphObject*>(m_Objects.GetNext(pos));
        p->Draw(dc);
    }

    if (m_bTmpDC) {
        CQuickFont font(L"Arial", 13, 400);
        CFontSelector fs(&font, dc);
        int oldMode = dc->SetBkMode(TRANSPARENT);
        CString s;
        s.Format(L"%.2f", m_fCurrentEditValue);
        int x = m_CurrentPoint.x + 10, y = m_CurrentPoint.y;
        if (dc->m_bPrintMode) dc->ScalePoint(x, y);
        dc->TextOut(x, y, s);
        dc->SetBkMode(oldMode);
    }
    dc->SelectClipRgn(nullptr);
    rgn.DeleteObject();
}

CRect CXGraph::LayOutChart(CDCEx* dc, const CRect& W)
{
    // The chart area inside the margins: empty, never reversed, on a window smaller than its
    // margins.
    CRect A(W.left + m_nLeftMargin, W.top + m_nTopMargin, W.right - m_nRightMargin, W.bottom - m_nBottomMargin);
    if (A.right < A.left) A.right = A.left;
    if (A.bottom < A.top) A.bottom = A.top;
    if (m_bShowLegend) DrawLegend(dc, A);
    m_clWindowRect = W;
    int alternate = 0;
    for (CXGraphAxis& y : m_YAxis)
        if (y.m_Placement == CXGraphAxis::apAutomatic) y.m_Placement = (alternate++ % 2 == 0) ? 0 : 1;
    LayOutAxes(dc, A);
    return A;
}

CRect CXGraph::LayOut()
{
    if (!GetSafeHwnd()) return m_clInnerRect;
    CRect client;
    GetClientRect(&client);
    // Measured as the window's paint measures; what the layout draws (the legend) goes into a
    // context of its own.
    CClientDC window(this);
    CDC mem;
    mem.CreateCompatibleDC(&window);
    CDCEx dc;
    dc.Attach(mem.m_hDC);
    dc.m_bMono = false;
    dc.m_bPrintMode = false;
    dc.m_bPreScaled = false;
    const int saved = dc.SaveDC();
    LayOutChart(&dc, client);
    if (saved) dc.RestoreDC(saved);
    dc.Detach();
    return m_clInnerRect;
}

void CXGraph::PlaceAxes(CDCEx* dc, const CRect& A, bool bOverhang, const std::function<void(CXGraphAxis&)>& scale)
{
    // The X axes' heights first: with them the Y axes' lengths, hence their labels and widths,
    // are known. Then the room X labels need beyond the plot's ends, so that every label lies
    // whole inside the window: the plot gives way by what the first and last label would
    // reach past it (twice more, as the X labels change with the length). An axis that
    // scales itself does so at the length it is given, before its labels are measured.
    auto across = [&](CXGraphAxis& a) {
        const int room = a.m_bVisible ? a.GetRoomAcross(dc) : 0;
        return room > 0 ? room + m_nAxisSpace : 0;
    };
    auto plot = [&](int left, int right, int bottom) {
        // The plot never runs backwards: on a chart too small for its axes it is empty.
        m_clInnerRect.SetRect(left + 1, A.top, right, bottom);
        if (m_clInnerRect.right < m_clInnerRect.left) m_clInnerRect.right = m_clInnerRect.left;
        if (m_clInnerRect.bottom < m_clInnerRect.top) m_clInnerRect.bottom = m_clInnerRect.top;
    };
    // The Y labels at the plot's bottom reach half their height below it: the X labels'
    // row keeps below them.
    int below = 0;
    for (CXGraphAxis& y : m_YAxis)
        if (y.m_bVisible && y.ShowsLabels()) below = std::max(below, (y.GetMaxLabelHeight(dc) - y.GetTickLength()) / 2);
    for (CXGraphAxis& x : m_XAxis) x.m_nLabelDrop = std::max(0, below - x.GetTickLength());
    int bottom = A.bottom;
    for (CXGraphAxis& x : m_XAxis) bottom -= across(x);
    int extraLeft = 0, extraRight = 0;
    for (int pass = 0; pass < 3; ++pass) {
        int left = A.left + extraLeft, right = A.right - extraRight;
        plot(left, right, bottom);
        for (CXGraphAxis& y : m_YAxis) {
            y.m_nTop = bottom;
            y.m_clChart = A;
            scale(y);
        }
        for (CXGraphAxis& y : m_YAxis) {
            if (y.m_Placement != CXGraphAxis::apLeft) continue;
            left += across(y);
            y.m_nLeft = left;
        }
        for (CXGraphAxis& y : m_YAxis) {
            if (y.m_Placement != CXGraphAxis::apRight) continue;
            right -= across(y);
            y.m_nLeft = right;
        }
        plot(left, right, bottom);
        int xBottom = A.bottom;
        for (CXGraphAxis& x : m_XAxis) {
            xBottom -= across(x);
            x.m_nTop = xBottom;
            x.m_nLeft = left;
            x.m_clChart = A;
            scale(x);
        }
        if (!bOverhang) break;
        int pastLeft = 0, pastRight = 0;
        for (CXGraphAxis& x : m_XAxis) {
            int l, r;
            x.LabelOverhang(dc, m_clWindowRect, l, r);
            pastLeft = std::max(pastLeft, l);
            pastRight = std::max(pastRight, r);
        }
        if ((pastLeft == 0 && pastRight == 0) || pass == 2) break;
        extraLeft += pastLeft;
        extraRight += pastRight;
    }
    for (CXGraphAxis& a : m_XAxis) a.MeasureLength(dc);
    for (CXGraphAxis& a : m_YAxis) a.MeasureLength(dc);
}

void CXGraph::LayOutAxes(CDCEx* dc, const CRect& A)
{
    // Everything first; where the plot or an axis would be shorter than MinPlotSize the
    // chart draws less, step by step: no room for X labels beyond the plot's ends (the end
    // labels that would leave the window are left out), no titles and keys, no labels on
    // the axes that take the room the short direction lacks, no axes at all. An axis whose
    // labels would all lie outside the window or under its title gives their room back.
    auto every = [&](const std::function<void(CXGraphAxis&)>& f) {
        for (CXGraphAxis& a : m_XAxis) f(a);
        for (CXGraphAxis& a : m_YAxis) f(a);
    };
    auto atLeast = [](CXGraphAxis& a, int detail) { a.SetDetail(std::max(a.GetDetail(), detail)); };
    every([](CXGraphAxis& a) { a.SetDetail(CXGraphAxis::dtAll); });
    // Axes that scale themselves do it once a paint, at the length the layout gives them:
    // each placement scales them again from the range they had when the paint began.
    struct Range {
        CXGraphAxis* axis;
        double min, max, step;
        bool given;
    };
    std::vector<Range> ranges;
    every([&](CXGraphAxis& a) {
        if (a.GetAutoScale()) ranges.push_back({&a, a.m_fMin, a.m_fMax, a.m_fStep, a.m_bStepGiven});
    });
    auto scale = [&](CXGraphAxis& a) {
        for (const Range& r : ranges)
            if (r.axis == &a) {
                a.m_fMin = r.min;
                a.m_fMax = r.max;
                a.m_fStep = r.step;
                a.m_bStepGiven = r.given;
                a.AutoScale(dc);
                a.m_bScaled = true;
            }
    };
    bool overhang = true;
    for (int step = 0;; ) {
        PlaceAxes(dc, A, overhang, scale);
        const CRect& P = m_clInnerRect;
        bool shortX = P.Width() < MinPlotSize, shortY = P.Height() < MinPlotSize;
        for (CXGraphAxis& a : m_XAxis)
            if (a.m_bVisible && a.GetDetail() < CXGraphAxis::dtNothing && a.GetLength() < MinPlotSize) shortX = true;
        for (CXGraphAxis& a : m_YAxis)
            if (a.m_bVisible && a.GetDetail() < CXGraphAxis::dtNothing && a.GetLength() < MinPlotSize) shortY = true;
        if (!shortX && !shortY) {
            bool dropped = false;
            every([&](CXGraphAxis& a) {
                if (a.m_bVisible && a.ShowsLabels() && !a.ShowsALabel(dc)) {
                    a.SetDetail(CXGraphAxis::dtNoLabels);
                    dropped = true;
                }
            });
            if (!dropped) return;
            continue;
        }
        switch (step++) {
        case 0:
            overhang = false;
            break;
        case 1:
            every([&](CXGraphAxis& a) { atLeast(a, CXGraphAxis::dtNoTitle); });
            break;
        case 2:
            if (shortX)
                for (CXGraphAxis& a : m_YAxis) atLeast(a, CXGraphAxis::dtNoLabels);
            if (shortY)
                for (CXGraphAxis& a : m_XAxis) atLeast(a, CXGraphAxis::dtNoLabels);
            break;
        case 3:
            every([&](CXGraphAxis& a) { atLeast(a, CXGraphAxis::dtNothing); });
            break;
        default:
            return;   // the bare plot, smaller than the smallest, as it is
        }
    }
}

void CXGraph::DrawLegend(CDCEx* dc, CRect& A)
{
    CQuickFont font(L"Arial", 13, 400);
    int w = 0, H = 0, h = 0;
    {
        CFont* old = dc->CDC::SelectObject(&font);
        for (int i = 0; i < GetCurveCount(); ++i) {
            if (!m_Data[i].m_bVisible) continue;
            CString t;
            t.Format(L"%02d %s", i + 1, (LPCWSTR)m_Data[i].m_cLabel);
            CSize sz = dc->GetTextExtent(t);
            if (sz.cx > w) w = sz.cx;
            H += sz.cy;
            h = sz.cy;
        }
        dc->CDC::SelectObject(old);
    }
    w += 16;
    m_SelectByMarker.clear();
    // A legend that would leave the plot less than its smallest size is not drawn.
    if ((m_LegendAlignment == 0 || m_LegendAlignment == 1) &&
        (A.Width() - (w + 20) < MinPlotSize || A.top + H + 12 > A.bottom))
        return;
    CFontSelector fs(&font, dc);
    CRect L(0, 0, 0, 0);
    if (m_LegendAlignment == 0) {
        L.SetRect(A.left + 10, A.top + 10, A.left + w + 10, A.top + H + 12);
        A.left += w + 20;
    } else if (m_LegendAlignment == 1) {
        L.SetRect(A.right - 10 - w, A.top + 10, A.right - 10, A.top + H + 12);
        A.right -= w + 20;
    }
    bool mono = dc->m_bMono;
    COLORREF window = mono ? RGB(255, 255, 255) : ::GetSysColor(COLOR_WINDOW);
    {
        CPenSelector pen(RGB(0, 0, 0), 1, dc, PS_SOLID);
        CBrushSelector brush(window, dc);
        dc->Rectangle(&L);
    }
    L.DeflateRect(1, 1);
    int r = 0;
    for (int i = 0; i < GetCurveCount(); ++i) {
        CXGraphDataSerie& s = m_Data[i];
        if (!s.m_bVisible) continue;
        CRect R(L.left + 12, L.top + r * h, L.right, L.top + r * h + h);
        tagSelectByMarker rec;
        rec.markerRect = R;
        rec.markerRect.left -= 12;
        rec.pSerie = &s;
        m_SelectByMarker.push_back(rec);
        dc->SetBkColor(window);
        CString t;
        t.Format(L"%02d %s", i + 1, (LPCWSTR)s.m_cLabel);
        dc->DrawText(t, &R, DT_LEFT | DT_TOP);
        if (s.m_bSelected) dc->DrawFocusRect(&rec.markerRect);
        CRect K(L.left + 2, R.top + 1, L.left + 10, R.bottom - 2);
        COLORREF color = mono ? RGB(0, 0, 0) : s.m_crColor;
        if (s.m_nMarkerStyle == 0) dc->FillSolidRect(&K, color);
        else if (GetYAxisCount() > 0) m_YAxis[0].DrawSerieKey(dc, K.left - 1, K.top + 1, s.m_nMarkerType, 8, color, true);
        ++r;
    }
}

void CXGraph::DrawCursor(CDCEx* dc)
{
    if (dc->IsPrinting()) return;
    CPenSelector pen(RGB(0, 0, 0), 1, dc, PS_SOLID);
    int oldRop = dc->SetROP2(R2_NOTXORPEN);
    CRect P = m_clInnerRect;
    m_nSnappedCurve = -1;
    if (m_nForcedSnapCurve >= 0 && m_nForcedSnapCurve < GetCurveCount()) {
        CXGraphDataSerie& s = m_Data[m_nForcedSnapCurve];
        if (s.m_nXAxis < GetXAxisCount() && s.m_nYAxis < GetYAxisCount()) {
            m_nSnappedCurve = m_nForcedSnapCurve;
            m_fSnappedXVal = m_XAxis[s.m_nXAxis].PointToValue(m_CurrentPoint.x);
            int i = NearestPoint(m_nForcedSnapCurve, m_fSnappedXVal);
            if (i >= 0) {
                m_fSnappedYVal = s.m_pData[i].y;
                m_CurrentPoint.y = m_YAxis[s.m_nYAxis].ValueToPoint(s.m_pData[i]).y;
            }
        }
    } else if (m_bSnapCursor) {
        for (int c = 0; c < GetCurveCount(); ++c) {
            CXGraphDataSerie& s = m_Data[c];
            if (s.m_nXAxis >= GetXAxisCount() || s.m_nYAxis >= GetYAxisCount()) continue;
            double x = m_XAxis[s.m_nXAxis].PointToValue(m_CurrentPoint.x);
            int i = NearestPoint(c, x);
            if (i < 0) continue;
            int py = m_YAxis[s.m_nYAxis].ValueToPoint(s.m_pData[i]).y;
            if (std::abs(py - m_CurrentPoint.y) < m_nSnapRange) {
                m_nSnappedCurve = c;
                m_fSnappedXVal = x;
                m_fSnappedYVal = s.m_pData[i].y;
                m_CurrentPoint.y = py;
                break;
            }
        }
    }
    auto lines = [&](CPoint pt) {
        if ((m_nCursorFlags & XGRAPH_CURSOR_VLINE) && pt.x >= P.left && pt.x <= P.right) {
            dc->MoveTo(pt.x, P.top);
            dc->LineTo(pt.x, P.bottom);
        }
        if ((m_nCursorFlags & XGRAPH_CURSOR_HLINE) && pt.y >= P.top && pt.y <= P.bottom) {
            dc->MoveTo(P.left, pt.y);
            dc->LineTo(P.right, pt.y);
        }
    };
    if (m_OldCursorPoint != CPoint(-1, -1)) lines(m_OldCursorPoint);
    lines(m_CurrentPoint);
    m_OldCursorPoint = m_CurrentPoint;
    dc->SetROP2(oldRop);
    if (m_nCursorFlags & XGRAPH_CURSOR_READOUT) DrawCursorReadout(dc);
}

void CXGraph::DrawCursorReadout(CDCEx* dc)
{
    CString text;
    auto line = [&](const wchar_t* prefix, int i, CXGraphAxis& a, double v) {
        CString s;
        s.Format(L"%s[%02d] : ", prefix, i + 1);
        CString value = a.FormatLabel(v);
        value.Replace(L"\r", L" ");
        value.Replace(L"\n", L" ");
        text += L" " + s + value + L" " + a.m_cLabel + L"\r\n";
    };
    for (int i = 0; i < GetXAxisCount(); ++i) line(L"X", i, m_XAxis[i], m_XAxis[i].PointToValue(m_CurrentPoint.x));
    for (int i = 0; i < GetYAxisCount(); ++i) line(L"Y", i, m_YAxis[i], m_YAxis[i].PointToValue(m_CurrentPoint.y));
    if (m_nSnappedCurve >= 0 && m_nSnappedCurve < GetCurveCount()) {
        CXGraphDataSerie& s = m_Data[m_nSnappedCurve];
        if (s.m_nXAxis < GetXAxisCount() && s.m_nYAxis < GetYAxisCount()) {
            CString x = m_XAxis[s.m_nXAxis].FormatLabel(m_fSnappedXVal);
            CString y = m_YAxis[s.m_nYAxis].FormatLabel(m_fSnappedYVal);
            x.Replace(L"\r", L" "); x.Replace(L"\n", L" ");
            y.Replace(L"\r", L" "); y.Replace(L"\n", L" ");
            CString head;
            head.Format(L"%s[%02d] : ", (LPCWSTR)s.m_cLabel, m_nSnappedCurve + 1);
            text += L" " + head + x + L", " + y + L"\r\n";
        }
    }
    m_CursorLabel.m_cText = text;
    m_CursorLabel.m_bVisible = TRUE;
    m_CursorLabel.Draw(dc);
}

void CXGraph::DrawCursorBand(CDCEx* dc)
{
    if (GetXAxisCount() == 0) return;
    CRect P = m_clInnerRect;
    tagSERIEPOINT a = {m_fCursorLo, 0}, b = {m_fCursorHi, 0};
    int x1 = m_XAxis[0].ValueToPoint(a).x, x2 = m_XAxis[0].ValueToPoint(b).x;
    int l = x1 < x2 ? x1 : x2, r = x1 < x2 ? x2 : x1;
    if (l < P.left) l = P.left;
    if (r > P.right) r = P.right;
    CBrushSelector brush(0x0A0A0A, dc);
    COLORREF oldBk = dc->SetBkColor(m_crGraphColor);
    int oldRop = dc->SetROP2(R2_NOTXORPEN);
    dc->Rectangle(l, P.top, r, P.bottom);
    dc->SetROP2(oldRop);
    dc->SetBkColor(oldBk);
}

void CXGraph::DrawZoomRect(CDCEx* dc)
{
    CRect B(m_MouseDownPoint, m_CurrentPoint);
    B.NormalizeRect();
    CRect P = m_clInnerRect;
    if (B.left < P.left) B.left = P.left;
    if (B.top < P.top) B.top = P.top;
    if (B.right > P.right) B.right = P.right;
    if (B.bottom > P.bottom) B.bottom = P.bottom;
    if (!m_bDoubleBuffer && !m_clCurrentZoom.IsRectEmpty()) dc->DrawFocusRect(&m_clCurrentZoom);
    m_clCurrentZoom = B;
    if (m_bDoubleBuffer) {
        CBrushSelector brush(0xFF9696, dc);
        COLORREF oldBk = dc->SetBkColor(m_crGraphColor);
        int oldRop = dc->SetROP2(R2_NOTXORPEN);
        dc->Rectangle(&B);
        dc->SetROP2(oldRop);
        dc->SetBkColor(oldBk);
    }
    dc->DrawFocusRect(&m_clCurrentZoom);
}

void CXGraph::DrawMeasures(CDCEx* dc)
{
    for (const tagMeasureDef& m : m_Measures) {
        // A measurement whose curve or point is gone is not drawn.
        if (m.nCurve1 < 0 || m.nCurve1 >= GetCurveCount() || m.nCurve2 < 0 || m.nCurve2 >= GetCurveCount())
            continue;
        CXGraphDataSerie& a = m_Data[m.nCurve1];
        CXGraphDataSerie& b = m_Data[m.nCurve2];
        if (m.nIndex1 < 0 || m.nIndex1 >= a.m_nCount || m.nIndex2 < 0 || m.nIndex2 >= b.m_nCount) continue;
        if (a.m_nXAxis >= GetXAxisCount() || a.m_nYAxis >= GetYAxisCount() || b.m_nXAxis >= GetXAxisCount() ||
            b.m_nYAxis >= GetYAxisCount())
            continue;
        int x1 = m_XAxis[a.m_nXAxis].ValueToPoint(a.m_pData[m.nIndex1]).x;
        int y1 = m_YAxis[a.m_nYAxis].ValueToPoint(a.m_pData[m.nIndex1]).y;
        int x2 = m_XAxis[b.m_nXAxis].ValueToPoint(b.m_pData[m.nIndex2]).x;
        int y2 = m_YAxis[b.m_nYAxis].ValueToPoint(b.m_pData[m.nIndex2]).y;
        DrawMeasureReadout(dc, CRect(x1, y1, x2, y2));
    }
}

void CXGraph::DrawMeasureReadout(CDCEx* dc, CRect r)
{
    CRect P = m_clInnerRect;
    COLORREF oldBk = dc->SetBkColor(m_crGraphColor);
    CQuickFont font(L"Arial", -11, 700);
    CFontSelector fs(&font, dc);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    if (r.IsRectNull() && m_opOperation == XGRAPH_MODE_MEASURE) {
        r = CRect(m_MouseDownPoint, m_CurrentPoint);
        if (r.left < P.left) r.left = P.left;
        if (r.top < P.top) r.top = P.top;
        if (r.right > P.right) r.right = P.right;
        if (r.bottom > P.bottom) r.bottom = P.bottom;
        m_clMeasureRect = r;
    }
    {
        CPenSelector pen(0xC8C8C8, 1, dc, PS_DOT);
        dc->MoveTo(P.left, r.top);
        dc->LineTo(P.right, r.top);
        dc->MoveTo(r.right, P.top);
        dc->LineTo(r.right, P.bottom);
    }
    {
        CPenSelector pen(0x0000FF, 1, dc, PS_DOT);
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
        dc->LineTo(r.right, r.bottom);
    }
    if (std::abs(r.Width()) > 6) DrawMarkerTriangleLeft(r.left, r.top - 3, 6, 0x0000FF, 0, dc);
    else DrawMarkerTriangleUp(r.right - 3, r.top + 3, 6, 0x0000FF, 0, dc);
    if (std::abs(r.Height()) > 6) DrawMarkerTriangleDown(r.right - 3, r.bottom - 6, 6, 0x0000FF, 0, dc);
    else DrawMarkerTriangleRight(r.right - 6, r.bottom - 6, 6, 0x0000FF, 0, dc);

    int c1 = m_MeasureDef.nCurve1, c2 = m_MeasureDef.nCurve2;
    bool valid = c1 >= 0 && c1 < GetCurveCount() && c2 >= 0 && c2 < GetCurveCount() &&
                 m_Data[c1].m_nXAxis < GetXAxisCount() && m_Data[c2].m_nXAxis < GetXAxisCount() &&
                 m_Data[c1].m_nYAxis < GetYAxisCount();
    if (valid) {
        CXGraphAxis& x1 = m_XAxis[m_Data[c1].m_nXAxis];
        CXGraphAxis& x2 = m_XAxis[m_Data[c2].m_nXAxis];
        CXGraphAxis& y1 = m_YAxis[m_Data[c1].m_nYAxis];
        double vl = x1.PointToValue(r.left), vr = x2.PointToValue(r.right);
        // The time between two dates counts along the time line (before 1899-12-30 their
        // values' difference is not it).
        CString dx = x2.FormatLabel(x2.m_bDateTime ? x2.Position(vr) - x1.Position(vl) : vr - vl);
        CSize sz = dc->GetTextExtent(dx);
        CRect rr = r;
        rr.NormalizeRect();
        if (sz.cx < std::abs(r.Width())) dc->DrawText(dx, &rr, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
        int i1 = NearestPoint(c1, vl), i2 = NearestPoint(c2, vr);
        if (i1 >= 0 && i2 >= 0) {
            double dy = std::fabs(m_Data[c2].m_pData[i2].y - m_Data[c1].m_pData[i1].y);
            CString t = y1.FormatLabel(dy) + L" " + y1.m_cLabel;
            CSize tz = dc->GetTextExtent(t);
            if (tz.cy < std::abs(r.Height()))
                dc->DrawText(t, &rr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBk);
}

// ---- printing ------------------------------------------------------------------------------

void CXGraph::Print(CDC* pDC, CRect rect, bool bPreviewDrawing)
{
    CDCEx local;
    local.Attach(pDC->m_hDC);
    local.ComputeScale(pDC->m_hAttribDC);
    // Texts are measured on the printer, also when the output goes to a preview, so that the
    // preview sets them where paper does. Its state is the caller's again afterwards.
    local.m_hAttribDC = pDC->m_hAttribDC;
    const int savedAttrib = pDC->m_hAttribDC != pDC->m_hDC ? ::SaveDC(pDC->m_hAttribDC) : 0;
    m_clPrintRect.SetRect((int)(rect.left / local.m_fScaleX), (int)(rect.top / local.m_fScaleY),
                          (int)(rect.right / local.m_fScaleX), (int)(rect.bottom / local.m_fScaleY));
    if (pDC->m_hDC == pDC->m_hAttribDC) {
        local.m_bPrintMode = true;
        local.m_bPreScaled = false;
        m_pPrinter = &local;
        Paint(nullptr, false);
        m_pPrinter = nullptr;
    } else {
        local.m_bPreScaled = true;
        local.m_bPrintMode = true;
        CDCEx* oldPreview = m_pDrawDC;
        m_pPrinter = &local;
        m_pDrawDC = &local;
        if (bPreviewDrawing) Paint(nullptr, true);
        else {
            // The printer path would attach to the output handle; a preview draws into the
            // local context itself.
            m_pPrinter = nullptr;
            Paint(nullptr, false);
        }
        m_pPrinter = nullptr;
        m_pDrawDC = oldPreview;
    }
    if (savedAttrib != 0)
        ::RestoreDC(pDC->m_hAttribDC, savedAttrib);
    local.Detach();
}

void CXGraph::PrintPage(CDC* pDC, bool bPreviewDrawing)
{
    CDCEx probe;
    probe.Attach(pDC->m_hDC);
    probe.ComputeScale(pDC->m_hAttribDC);
    int w = ::GetDeviceCaps(pDC->m_hAttribDC, HORZRES);
    int h = ::GetDeviceCaps(pDC->m_hAttribDC, VERTRES);
    probe.Detach();
    // Print divides by the factors again, so the page is handed over in device units.
    Print(pDC, CRect(0, 0, w, h), bPreviewDrawing);
}

void CXGraph::DrawToDC(CDC* pDC)
{
    CDCEx local;
    local.Attach(pDC->m_hDC);
    local.ComputeScale(pDC->m_hAttribDC);
    local.m_bMono = false;
    local.m_bPrintMode = false;
    local.m_bPreScaled = false;
    CDCEx* old = m_pDrawDC;
    m_pDrawDC = &local;
    Paint(nullptr, false);
    m_pDrawDC = old;
    local.Detach();
}

void CXGraph::OnPrint()
{
    PRINTDLG pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = GetSafeHwnd();
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE;
    if (!::PrintDlg(&pd) || !pd.hDC) return;
    CDCEx dc;
    dc.Attach(pd.hDC);
    dc.ComputeScale(pd.hDC);
    m_clPrintRect.SetRect(0, 0, (int)(::GetDeviceCaps(pd.hDC, HORZRES) / dc.m_fScaleX),
                          (int)(::GetDeviceCaps(pd.hDC, VERTRES) / dc.m_fScaleY));
    m_pPrinter = &dc;
    dc.m_bPrintMode = true;
    DOCINFO di = {};
    di.cbSize = sizeof di;
    di.lpszDocName = L"Graph";
    if (::StartDoc(pd.hDC, &di) > 0) {
        ::StartPage(pd.hDC);
        Paint(nullptr, false);
        ::EndPage(pd.hDC);
        ::EndDoc(pd.hDC);
    }
    m_pPrinter = nullptr;
    dc.Detach();
    ::DeleteDC(pd.hDC);
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
}
