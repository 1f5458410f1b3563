// The view's answers to the mouse: the records the chart and the two lists send (the lists'
// arrive through the splitters), the chart's hit test and drags of the cursors and of the
// measurement region, and the four context menus with their enabling rules.
#include "peltascriptview.h"
#include "peltascript.h"
#include "settings.h"
#include "tracedef.h"
#include "user.h"
#include "chart/xgraphaxis.h"
#include <cmath>
#include <cstdlib>

namespace {
// "Near" a line of the chart: closer than this many pixels.
const int kNear = 3;

bool Near(int a, int b)
{
    return std::abs(a - b) < kNear;
}

// Ohms per division of the Y-scale menu's items, in item order.
const UINT kYScaleIds[NUM_OHMS_PER_DIVISION] = {ID_YSCALE_1, ID_YSCALE_2, ID_YSCALE_5, ID_YSCALE_10, ID_YSCALE_20, ID_YSCALE_50};
}

// ---------------------------------------------------------------------------------------
// Notifications

BOOL CPeltaView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = (const NMHDR*)lParam;
    if (pHdr != nullptr && pHdr->hwndFrom != nullptr) {
        const UINT code = pHdr->code;
        if (pHdr->hwndFrom == m_chart.GetSafeHwnd())
            OnChartNotify(code);
        else if (pHdr->hwndFrom == m_listDefs.GetSafeHwnd())
            OnDefinitionListNotify(code);
        else if (pHdr->hwndFrom == m_listCoupons.GetSafeHwnd())
            OnCouponListNotify(code);
    }
    // Every record goes on to the base handling, which reflects the lists' own records (custom
    // draw, clicks) back to them.
    return CView::OnNotify(wParam, lParam, pResult);
}

void CPeltaView::OnChartNotify(UINT nCode)
{
    if (m_chart.GetXAxisCount() == 0 || m_chart.GetYAxisCount() == 0)
        return;
    switch (nCode) {
    case WM_MOUSEMOVE:
        if (!m_bDragging) {
            m_nHitMode = ChartHitTest(m_chart.m_CurrentPoint);
            if (m_nHitMode == HIT_REGION)
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
            else if (m_nHitMode == HIT_NONE)
                ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
            else if (m_nHitMode != HIT_YSTRIP)
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        }
        break;
    case WM_LBUTTONDOWN: {
        if (m_nHitMode == HIT_YSTRIP)
            break;
        if (m_nHitMode == HIT_NONE) {
            if (Permitted(PERM_PERFORM_TESTS))
                OnPerformTest(0, 0);
            break;
        }
        double x = 0.0, y = 0.0;
        ChartValues(m_chart.m_MouseDownPoint, x, y);
        SetCapture();
        m_bDragging = 1;
        m_dDragX = x;
        m_dDragY = y;
        break;
    }
    case WM_RBUTTONDOWN:
        // Every right press on the chart is the view's gesture (accept, or one of its menus),
        // and so is the release that follows: the chart would give a release over a result
        // label to that label's "Properties" menu, which after an accept would stand in the
        // way of the next test (a click on the result, Enter, the pedal). With no current
        // object the release is the chart's host's, which has nothing to do there.
        m_chart.m_pCurrentObject = nullptr;
        if (m_nHitMode == HIT_YSTRIP)
            ShowYScaleMenu();
        else if (m_nHitMode == HIT_NONE)
            OnAcceptTrace(0, 0);
        else
            ShowContextMenu(IDR_CHART_MENU);
        break;
    default:
        break;
    }
}

void CPeltaView::OnDefinitionListNotify(UINT nCode)
{
    if (nCode == WM_LBUTTONDOWN) {
        const int row = m_listDefs.GetCurSel();
        CTraceDef* pDef = row >= 0 ? (CTraceDef*)m_listDefs.GetItemData(row) : nullptr;
        if (pDef != nullptr) {
            // The definition as it stands: its latest measurement, or, not measured, an empty
            // trace with its own window, region, limits and units.
            ShowDefinition(pDef);
        } else {
            OnUpdate(nullptr, 0, nullptr);
        }
    } else if (nCode == WM_RBUTTONDOWN) {
        ShowContextMenu(IDR_DEFLIST_MENU);
    }
}

void CPeltaView::OnCouponListNotify(UINT nCode)
{
    if (nCode == WM_LBUTTONDOWN) {
        const int row = m_listCoupons.GetCurSel();
        ZTrace* pTrace = row >= 0 ? (ZTrace*)m_listCoupons.GetItemData(row) : nullptr;
        if (pTrace != nullptr) {
            m_listDefs.Invalidate();
            ShowCouponRecord(pTrace);
        }
    } else if (nCode == WM_RBUTTONDOWN) {
        ShowContextMenu(IDR_COUPONLIST_MENU);
    }
}

// ---------------------------------------------------------------------------------------
// The chart: hit test and drags

CPoint CPeltaView::ChartPoint(double x, double y)
{
    return m_chart.ValueToPoint(x, y);
}

void CPeltaView::ChartValues(CPoint point, double& xInches, double& yOhms)
{
    double x = 0.0;
    m_chart.PointToValue(point, x, yOhms);
    xInches = x / UnitFactors[ShownUnit()];
}

int CPeltaView::ChartHitTest(CPoint point)
{
    const CCriteria& c = m_trace.m_criteria;
    const double f = UnitFactors[ShownUnit()];
    const int x = point.x, y = point.y;
    const int left = ChartPoint(f * (c.m_dFrom - 0.5), 0.0).x;
    const CPoint S = ChartPoint(f * c.m_dStart, c.m_dMax);   // start edge, upper limit
    const CPoint E = ChartPoint(f * c.m_dEnd, c.m_dMin);     // end edge, lower limit

    if (x < left)
        return HIT_YSTRIP;
    if (c.m_bPassOnAverage) {
        // The band is outlined: its edges and its inside are the handles.
        if (y >= S.y && y <= E.y) {
            if (Near(x, S.x))
                return HIT_START;
            if (Near(x, E.x))
                return HIT_END;
            if (x >= S.x && x <= E.x)
                return HIT_REGION;
        }
        return HIT_NONE;
    }
    // The cursors are handles only while they are shown.
    if (Prefs().m_bShowCursors) {
        if (Near(x, ChartPoint(f * ShownCursor(m_dCursor1), 0.0).x))
            return HIT_CURSOR1;
        if (Near(x, ChartPoint(f * ShownCursor(m_dCursor2), 0.0).x))
            return HIT_CURSOR2;
    }
    // The region's edges and body are handles in the hatched fail areas above and below the
    // limits, and on the limit lines' ends.
    const bool nearLine = Near(y, S.y) || Near(y, E.y);
    const bool outsideBand = y < S.y || y > E.y;
    if (Near(x, S.x))
        return nearLine || outsideBand ? HIT_START : HIT_NONE;
    if (Near(x, E.x))
        return nearLine || outsideBand ? HIT_END : HIT_NONE;
    if (x >= S.x && x <= E.x) {
        if (nearLine)
            return HIT_NONE;
        if (y <= S.y || y >= E.y)
            return HIT_REGION;
        // Inside the pass band: the plain chart, where a click measures, however fast the
        // mouse came in over the limit lines.
        return HIT_NONE;
    }
    return HIT_NONE;
}

void CPeltaView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging || m_chart.GetXAxisCount() == 0 || m_chart.GetYAxisCount() == 0) {
        CView::OnMouseMove(nFlags, point);
        return;
    }
    // The view holds the mouse during a drag: its points are the view's; the chart's pixels
    // are wanted.
    CPoint chartPoint = point;
    MapWindowPoints(&m_chart, &chartPoint, 1);
    double x = 0.0, y = 0.0;
    ChartValues(chartPoint, x, y);
    if (!std::isfinite(x))   // a chart with no plot to measure on
        return;
    // The drag changes the trace on screen only; the definition keeps its region until the
    // operator saves the change. A definition never counts as measured by a drag.
    CCriteria& c = m_trace.m_criteria;
    switch (m_nHitMode) {
    case HIT_CURSOR1:
    case HIT_CURSOR2:
        // The cursor goes to the trace's position under the mouse, and stops at its ends.
        m_dDragX = x;
        (m_nHitMode == HIT_CURSOR1 ? m_dCursor1 : m_dCursor2) = ShownCursor(x);
        OnUpdate(nullptr, 0, nullptr);
        return;
    case HIT_START:
        c.m_dStart += x - m_dDragX;
        if (c.m_dStart > c.m_dEnd)
            c.m_dEnd = c.m_dStart;
        break;
    case HIT_END:
        c.m_dEnd += x - m_dDragX;
        if (c.m_dStart > c.m_dEnd)
            c.m_dStart = c.m_dEnd;
        break;
    case HIT_REGION:
        c.m_dStart += x - m_dDragX;
        c.m_dEnd += x - m_dDragX;
        break;
    default:
        return;
    }
    m_dDragX = x;
    m_trace.Analyse(TraceSettings());
    OnUpdate(nullptr, 0, nullptr);
}

void CPeltaView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        m_bDragging = 0;
        ReleaseCapture();
        return;
    }
    CView::OnLButtonUp(nFlags, point);
}

void CPeltaView::OnCaptureChanged(CWnd* pWnd)
{
    // A drag that lost the mouse (a message box, another application) ends here: the button's
    // release will not come, and a drag left on would keep every measurement away.
    if (pWnd != this)
        m_bDragging = 0;
    CView::OnCaptureChanged(pWnd);
}

// ---------------------------------------------------------------------------------------
// Context menus

BOOL CPeltaView::HasCommandHandler(UINT nID)
{
    AFX_CMDHANDLERINFO info{};
    return OnCmdMsg(nID, (int)CN_COMMAND, nullptr, &info);
}

BOOL CPeltaView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A command chosen from a context menu was enabled by that menu's own rules; the rule of
    // its menu-bar item (its update handler) is not asked again while it is carried out.
    if (m_nMenuContext != 0 && nID == m_nMenuCommand && (UINT)nCode == CN_UPDATE_COMMAND_UI &&
        pHandlerInfo == nullptr && pExtra != nullptr) {
        ((CCmdUI*)pExtra)->Enable(TRUE);
        return TRUE;
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CPeltaView::EnableContextMenu(UINT nMenuId, CMenu* pPopup)
{
    CPeltaDoc* pDoc = GetDocument();
    const int defRow = m_listDefs.GetSafeHwnd() ? m_listDefs.GetCurSel() : -1;
    const BOOL defSelected = defRow >= 0;
    const BOOL definition = defSelected && m_listDefs.GetItemData(defRow) != 0;
    const BOOL couponSelected = m_listCoupons.GetSafeHwnd() && m_listCoupons.GetCurSel() >= 0;
    struct Rule {
        UINT id;
        BOOL enabled;
    };
    std::vector<Rule> rules;
    if (nMenuId == IDR_CHART_MENU) {
        const BOOL selected = SelectedDefinition() != nullptr;
        rules = {{ID_EDIT_TEST_DEFINITION, selected && Permitted(PERM_EDIT_TEST_DEFS)},
                 {ID_SNAP_TO_CURSORS, selected && Permitted(PERM_EDIT_POSITIONS)},
                 {ID_SNAP_TO_PERCENT, selected && Permitted(PERM_EDIT_POSITIONS)},
                 {ID_SAVE_AS_NEW_TEST, Permitted(PERM_CREATE_TEST_DEFS)},
                 {ID_MODIFY_CURRENT_TEST, selected && Permitted(PERM_EDIT_TEST_DEFS)},
                 {ID_PRINT_CONTEXT, Permitted(PERM_RUN_REPORTS)},
                 {ID_PRINT_PREVIEW_CONTEXT, Permitted(PERM_RUN_REPORTS)}};
    } else if (nMenuId == IDR_DEFLIST_MENU) {
        rules = {{ID_DEF_INSERT, Permitted(PERM_CREATE_TEST_DEFS)},
                 {ID_DEF_EDIT, definition && Permitted(PERM_EDIT_TEST_DEFS)},
                 {ID_DEF_DELETE, definition && Permitted(PERM_DELETE_TEST_DEFS)},
                 {ID_DEF_CUT, Permitted(PERM_DELETE_TEST_DEFS)},
                 {ID_DEF_COPY, defSelected},
                 {ID_DEF_PASTE, theApp.m_pClipboard != nullptr && Permitted(PERM_CREATE_TEST_DEFS)},
                 {ID_PRINT_PREVIEW_CONTEXT, Permitted(PERM_RUN_REPORTS)},
                 {ID_PRINT_CONTEXT, Permitted(PERM_RUN_REPORTS)},
                 {ID_EXPORT_DEFINITIONS, TRUE},
                 {ID_VIRTUAL_RETEST, definition && Permitted(PERM_CREATE_TEST_DEFS)},   // what the retest asks for
                 {ID_SELECT_COLUMNS, TRUE}};
    } else if (nMenuId == IDR_COUPONLIST_MENU) {
        rules = {{ID_DEF_DELETE, couponSelected && Permitted(PERM_LOG_DATA)},
                 {ID_PRINT_PREVIEW_CONTEXT, Permitted(PERM_RUN_REPORTS)},
                 {ID_PRINT_CONTEXT, Permitted(PERM_RUN_REPORTS)},
                 {ID_SELECT_COLUMNS, TRUE},
                 {ID_REPORT_ALL, TRUE},
                 {ID_REPORT_PASS, TRUE},
                 {ID_REPORT_FAIL, TRUE},
                 {ID_SORT_TIME, TRUE},
                 {ID_SORT_SERIAL, TRUE},
                 {ID_SORT_PASSFAIL, TRUE},
                 {ID_SORT_LAYER, TRUE},
                 {ID_EDIT_COUPON, Permitted(PERM_LOG_DATA)},
                 {ID_EXPORT_SUMMARY, Permitted(PERM_EXPORT_DATA)},
                 {ID_EXPORT_BRIEF, Permitted(PERM_EXPORT_DATA)},
                 {ID_EXPORT_COMPLETE, Permitted(PERM_EXPORT_DATA)},
                 {ID_EXPORT_COLUMNS, TRUE}};
        const int filter = pDoc != nullptr ? pDoc->m_nReportFilter : -1;
        pPopup->CheckMenuItem(ID_REPORT_ALL, MF_BYCOMMAND | (filter == CPeltaDoc::FILTER_ALL ? MF_CHECKED : MF_UNCHECKED));
        pPopup->CheckMenuItem(ID_REPORT_PASS, MF_BYCOMMAND | (filter == CPeltaDoc::FILTER_PASS ? MF_CHECKED : MF_UNCHECKED));
        pPopup->CheckMenuItem(ID_REPORT_FAIL, MF_BYCOMMAND | (filter == CPeltaDoc::FILTER_FAIL ? MF_CHECKED : MF_UNCHECKED));
        // Only the first two sort orders carry a check mark.
        const int sort = pDoc != nullptr ? pDoc->m_nSortOrder : -1;
        pPopup->CheckMenuItem(ID_SORT_TIME, MF_BYCOMMAND | (sort == CPeltaDoc::SORT_TIME ? MF_CHECKED : MF_UNCHECKED));
        pPopup->CheckMenuItem(ID_SORT_SERIAL, MF_BYCOMMAND | (sort == CPeltaDoc::SORT_SERIAL ? MF_CHECKED : MF_UNCHECKED));
    }
    if (nMenuId == IDR_YSCALE_MENU) {
        // The scale of the trace on screen is checked.
        for (int i = 0; i < NUM_OHMS_PER_DIVISION; i++)
            pPopup->CheckMenuItem(kYScaleIds[i], MF_BYCOMMAND | (m_trace.m_criteria.m_dOhmsPerDiv == OhmsPerDivision[i].m_dOhms
                                                                     ? MF_CHECKED
                                                                     : MF_UNCHECKED));
        return;
    }
    // An item whose command nothing carries out yet is shown, but disabled.
    for (const Rule& r : rules) {
        const BOOL on = r.enabled && HasCommandHandler(r.id);
        pPopup->EnableMenuItem(r.id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    }
}

UINT CPeltaView::TrackContextMenu(UINT nMenuId)
{
    CMenu menu;
    if (!menu.LoadMenu(nMenuId))
        return 0;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return 0;
    EnableContextMenu(nMenuId, pPopup);
    CPoint pt;
    ::GetCursorPos(&pt);
    const UINT nCommand = (UINT)pPopup->TrackPopupMenu(
        TPM_RETURNCMD | TPM_NONOTIFY | TPM_BOTTOMALIGN | TPM_CENTERALIGN, pt.x, pt.y, this);
    menu.DestroyMenu();
    return nCommand;
}

void CPeltaView::ShowContextMenu(UINT nMenuId)
{
    const UINT nCommand = TrackContextMenu(nMenuId);
    if (nCommand != 0)
        RunContextCommand(nMenuId, nCommand);
}

void CPeltaView::RunContextCommand(UINT nMenuId, UINT nCommand)
{
    // Print and Print Preview print what the menu was shown for: definitions, the test
    // summary or the graph.
    if (nCommand == ID_PRINT_CONTEXT || nCommand == ID_PRINT_PREVIEW_CONTEXT)
        m_nPrintMode = nMenuId == IDR_DEFLIST_MENU ? 0 : nMenuId == IDR_COUPONLIST_MENU ? 1 : 2;
    const int oldContext = m_nMenuContext;
    const UINT oldCommand = m_nMenuCommand;
    m_nMenuContext = (int)nMenuId;
    m_nMenuCommand = nCommand;
    SendMessage(WM_COMMAND, nCommand, 0);
    m_nMenuContext = oldContext;
    m_nMenuCommand = oldCommand;
}

void CPeltaView::ShowYScaleMenu()
{
    const UINT nCommand = TrackContextMenu(IDR_YSCALE_MENU);
    // Closing the menu without a choice gives 5 Ohms per division. Only the trace on screen
    // changes, not its definition.
    double ohms = 5.0;
    for (int i = 0; i < NUM_OHMS_PER_DIVISION; i++)
        if (kYScaleIds[i] == nCommand)
            ohms = OhmsPerDivision[i].m_dOhms;
    m_trace.m_criteria.m_dOhmsPerDiv = ohms;
    OnUpdate(nullptr, 0, nullptr);
}
