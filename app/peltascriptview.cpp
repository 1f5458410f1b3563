// The main view: its windows (chart, result labels, the two lists in their splitters), how a
// document and a trace are shown on them, and the filling of the lists. Its other concerns are
// in peltascriptview_*.cpp.
#include "peltascriptview.h"
#include "peltascript.h"
#include "mainfrm.h"
#include "tracedef.h"
#include "columnlist.h"
#include "controls/simplesplitter.h"
#include "chart/xgraphlabel.h"
#include "chart/xgraphaxis.h"
#include "chart/xgraphdataserie.h"
#include <algorithm>
#include <cmath>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CPeltaView, CView)

BEGIN_MESSAGE_MAP(CPeltaView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PERFORM_TEST, OnPerformTest)
    ON_MESSAGE(WM_ACCEPT_TRACE, OnAcceptTrace)
    ON_COMMAND(ID_PERFORM_TEST, OnPerformTestCommand)
    ON_UPDATE_COMMAND_UI(ID_PERFORM_TEST, OnUpdatePerformTest)
    ON_UPDATE_COMMAND_UI(ID_LIVE_MODE, OnUpdatePerformTest)
    ON_COMMAND(ID_LOG_COUPON_DATA, OnLogCouponData)
    ON_UPDATE_COMMAND_UI(ID_LOG_COUPON_DATA, OnUpdateLogCouponData)
    ON_COMMAND(ID_AUTO_ADVANCE_NONE, OnAutoAdvanceNone)
    ON_COMMAND(ID_AUTO_ADVANCE_TEST, OnAutoAdvanceTest)
    ON_COMMAND(ID_AUTO_ADVANCE_PASS, OnAutoAdvancePass)
    ON_UPDATE_COMMAND_UI(ID_AUTO_ADVANCE_NONE, OnUpdateAutoAdvanceNone)
    ON_UPDATE_COMMAND_UI(ID_AUTO_ADVANCE_TEST, OnUpdateAutoAdvanceTest)
    ON_UPDATE_COMMAND_UI(ID_AUTO_ADVANCE_PASS, OnUpdateAutoAdvancePass)
    ON_COMMAND(ID_AUTO_LOG, OnAutoLog)
    ON_UPDATE_COMMAND_UI(ID_AUTO_LOG, OnUpdateAutoLog)
    ON_COMMAND(ID_SOUNDS, OnSounds)
    ON_UPDATE_COMMAND_UI(ID_SOUNDS, OnUpdateSounds)
    ON_COMMAND(ID_SET_NEXT_SERIAL, OnSetNextSerial)
    // Users (peltascriptview_users.cpp)
    ON_COMMAND(ID_USER_MANAGER, OnUserManager)
    ON_UPDATE_COMMAND_UI(ID_USER_MANAGER, OnUpdateUserManager)
    ON_COMMAND(ID_LOGIN, OnLogin)
    ON_COMMAND(ID_LOGOUT, OnLogout)
    // Printed reports, print preview and the CSV exports
    ON_COMMAND(ID_PRINT_DEFINITIONS, OnPrintDefinitions)
    ON_COMMAND(ID_PRINT_GRAPH, OnPrintGraph)
    ON_COMMAND(ID_PRINT_SUMMARY, OnPrintSummary)
    ON_COMMAND(ID_PRINT_CONTEXT, OnPrintContext)
    ON_COMMAND(ID_PRINT_PREVIEW_CONTEXT, OnPrintPreviewContext)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrintChecked)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintChecked)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreviewChecked)
    ON_UPDATE_COMMAND_UI(ID_PRINT_DEFINITIONS, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_PRINT_GRAPH, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_PRINT_SUMMARY, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_PRINT_CONTEXT, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_PRINT_PREVIEW_CONTEXT, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_DIRECT, OnUpdatePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrint)
    ON_COMMAND(ID_EXPORT_DEFINITIONS, OnExportDefinitions)
    ON_COMMAND(ID_EXPORT_SUMMARY, OnExportSummary)
    ON_COMMAND(ID_EXPORT_BRIEF, OnExportBrief)
    ON_COMMAND(ID_EXPORT_COMPLETE, OnExportComplete)
    ON_COMMAND(ID_EXPORT_COLUMNS, OnExportColumns)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_SUMMARY, OnUpdateExportData)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_BRIEF, OnUpdateExportData)
    ON_UPDATE_COMMAND_UI(ID_EXPORT_COMPLETE, OnUpdateExportData)
    // View interaction: chart drags, the auto-log timer and the view's own menu commands
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_TIMER()
    ON_COMMAND(ID_XORIGIN_CABLE, OnXOriginCable)
    ON_COMMAND(ID_XORIGIN_PROBE, OnXOriginProbe)
    ON_UPDATE_COMMAND_UI(ID_XORIGIN_CABLE, OnUpdateXOriginCable)
    ON_UPDATE_COMMAND_UI(ID_XORIGIN_PROBE, OnUpdateXOriginProbe)
    ON_COMMAND(ID_SHOW_CURSORS, OnShowCursors)
    ON_UPDATE_COMMAND_UI(ID_SHOW_CURSORS, OnUpdateShowCursors)
    ON_COMMAND(ID_PROPERTIES, OnProperties)
    ON_COMMAND_RANGE(ID_REPORT_PASS, ID_REPORT_ALL, OnReportOn)
    ON_COMMAND_RANGE(ID_SORT_TIME, ID_SORT_SERIAL, OnSortBy)
    ON_COMMAND_RANGE(ID_SORT_PASSFAIL, ID_SORT_LAYER, OnSortBy)
    ON_COMMAND(ID_SELECT_COLUMNS, OnSelectColumns)
    // Definition editing
    ON_COMMAND(ID_DEF_INSERT, OnDefInsert)
    ON_COMMAND(ID_DEF_EDIT, OnDefEdit)
    ON_COMMAND(ID_EDIT_TEST_DEFINITION, OnDefEdit)
    ON_COMMAND(ID_DEF_DELETE, OnDefDelete)
    ON_COMMAND(ID_DEF_CUT, OnDefCut)
    ON_COMMAND(ID_DEF_COPY, OnDefCopy)
    ON_COMMAND(ID_DEF_PASTE, OnDefPaste)
    ON_COMMAND(ID_UNDO_DELETE, OnEditUndo)
    ON_COMMAND(ID_SAVE_AS_NEW_TEST, OnSaveAsNewTest)
    ON_COMMAND(ID_MODIFY_CURRENT_TEST, OnModifyCurrentTest)
    ON_COMMAND(ID_SNAP_TO_CURSORS, OnSnapToCursors)
    ON_COMMAND(ID_SNAP_TO_PERCENT, OnSnapToPercent)
    ON_COMMAND(ID_VIRTUAL_RETEST, OnVirtualRetest)
    ON_COMMAND(ID_EDIT_COUPON, OnEditCoupon)
    ON_UPDATE_COMMAND_UI(ID_DEF_INSERT, OnUpdateDefInsert)
    ON_UPDATE_COMMAND_UI(ID_DEF_EDIT, OnUpdateDefEdit)
    ON_UPDATE_COMMAND_UI(ID_EDIT_TEST_DEFINITION, OnUpdateDefEdit)
    ON_UPDATE_COMMAND_UI(ID_DEF_DELETE, OnUpdateDefDelete)
    ON_UPDATE_COMMAND_UI(ID_DEF_CUT, OnUpdateDefCut)
    ON_UPDATE_COMMAND_UI(ID_DEF_COPY, OnUpdateDefCopy)
    ON_UPDATE_COMMAND_UI(ID_DEF_PASTE, OnUpdateDefPaste)
    ON_UPDATE_COMMAND_UI(ID_UNDO_DELETE, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_SAVE_AS_NEW_TEST, OnUpdateSaveAsNewTest)
    ON_UPDATE_COMMAND_UI(ID_MODIFY_CURRENT_TEST, OnUpdateModifyCurrentTest)
    ON_UPDATE_COMMAND_UI(ID_SNAP_TO_CURSORS, OnUpdateSnap)
    ON_UPDATE_COMMAND_UI(ID_SNAP_TO_PERCENT, OnUpdateSnap)
    ON_UPDATE_COMMAND_UI(ID_VIRTUAL_RETEST, OnUpdateVirtualRetest)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COUPON, OnUpdateEditCoupon)
END_MESSAGE_MAP()

namespace {
const COLORREF END_OF_PROBE_COLOUR = 0xFF5519;
const COLORREF PASS_ON_AVERAGE_COLOUR = 0x6464FF;
const COLORREF NAME_LABEL_COLOUR = 0xC80000;
const COLORREF VERDICT_PASS = 0x0A7800, VERDICT_FAIL = 0x0000FF, VERDICT_UNTESTED = 0x000000;
const COLORREF CELL_PASS = 0x0AC80A, CELL_FAIL = 0x0A0AC8, CELL_BACKGROUND = 0xFFFFFF;
// The smallest chart (pixels, its edge included) on which a trace can still be read: the axes
// keep several labels, the footer its three read-outs side by side, and the result labels,
// at their smallest, end above the target line where a good trace runs. The splitters' bars
// stop there where the frame has the room; in a small frame the stop gives way (see
// CSimpleSplitter::DragLimits), so that the bars still move and the lists stay in sight.
const int CHART_MIN_WIDTH = 320, CHART_MIN_HEIGHT = 300;

CMainFrame* Frame()
{
    return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
}

int Units(const ZTrace& t)
{
    int u = t.m_criteria.m_nUnits;
    return (u >= 0 && u < NUM_UNITS) ? u : 0;
}
}

BOOL CPeltaView::Permitted(int nPermission)
{
    return (theApp.UserPermissions & nPermission) != 0;
}

int CPeltaView::ShownUnit() const
{
    return Units(m_trace);
}

CPeltaView::CPeltaView() {}

CPeltaView::~CPeltaView()
{
    delete m_pSplitterInner;
    delete m_pSplitterOuter;
}

CSettings& CPeltaView::Prefs() const
{
    static CSettings defaults;
    CMainFrame* pFrame = Frame();
    return pFrame != nullptr ? *(CSettings*)pFrame : defaults;
}

ZTraceSettings CPeltaView::TraceSettings() const
{
    const CSettings& s = Prefs();
    return ZTraceSettings(s.m_bShowEndOfProbe, s.m_nXOrigin, EndOfProbeOffsets);
}

void CPeltaView::SetLiveMode(int bOn)
{
    if (CMainFrame* pFrame = Frame())
        pFrame->m_bLiveMode = bOn;
}

int CPeltaView::DefinitionCount() const
{
    int n = 0;
    for (CTraceDef* p = GetDocument() ? GetDocument()->m_pDefinitions : nullptr; p; p = p->m_pNext)
        n++;
    return n;
}

void CPeltaView::OnDraw(CDC*)
{
    // The lists and the chart paint themselves.
}

BOOL CPeltaView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

int CPeltaView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pSplitterOuter = new CSimpleSplitter(2, SSP_HORZ, 30, 3);
    m_pSplitterInner = new CSimpleSplitter(2, SSP_VERT, 30, 3);
    if (!m_pSplitterOuter->Create(this, 0xE900))
        return -1;
    const int equal[2] = {10, 10};
    m_pSplitterInner->SetPaneSizes(equal);
    if (!m_pSplitterInner->Create(m_pSplitterOuter, 0xE900))
        return -1;
    // Owner-data lists: their cells are formatted only for the rows on screen (see CListFill).
    const DWORD listStyle = WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
    m_pSplitterOuter->CreatePane(0, &m_listDefs, listStyle, WS_EX_CLIENTEDGE, WC_LISTVIEW);
    m_pSplitterOuter->SetPane(1, m_pSplitterInner);
    m_pSplitterInner->CreatePane(0, &m_chart, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, L"XGraph");
    m_pSplitterInner->CreatePane(1, &m_listCoupons, listStyle, WS_EX_CLIENTEDGE, WC_LISTVIEW);
    m_pSplitterOuter->SetPaneDragMinimum(1, CHART_MIN_WIDTH);
    m_pSplitterInner->SetPaneDragMinimum(0, CHART_MIN_HEIGHT);
    // The result labels take a size that suits the chart's, whatever sizes it: the view's
    // own size, or a splitter's bar.
    ::SetWindowSubclass(m_chart.GetSafeHwnd(), ChartSizeWatch, 1, (DWORD_PTR)this);
    m_listDefs.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_listCoupons.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_listDefs.SetCellSource([this](DWORD_PTR data, int, int column, CString& text, COLORREF& crText, COLORREF& crBack) {
        if (const CTraceDef* p = (const CTraceDef*)data)
            DefinitionCell(m_definitionFill.columns, m_definitionFill.DocFields(), column, &p->m_trace,
                           p->m_bMeasured != 0, text, crText);
        crBack = CELL_BACKGROUND;
    });
    m_listCoupons.SetCellSource([this](DWORD_PTR data, int, int column, CString& text, COLORREF& crText, COLORREF& crBack) {
        if (const ZTrace* t = (const ZTrace*)data)
            CouponCell(m_couponFill.columns, m_couponFill.DocFields(), column, t, text, crText);
        crBack = CELL_BACKGROUND;
    });
    return 0;
}

void CPeltaView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (m_pSplitterOuter != nullptr && m_pSplitterOuter->GetSafeHwnd() != nullptr)
        m_pSplitterOuter->MoveWindow(0, 0, cx, cy);
}

LRESULT CALLBACK CPeltaView::ChartSizeWatch(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR nId,
                                            DWORD_PTR pView)
{
    const LRESULT result = ::DefSubclassProc(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_SIZE) {
        CPeltaView* pThis = (CPeltaView*)pView;
        if (pThis->m_pLabelVerdict != nullptr) {
            pThis->LayoutResultLabels();
            pThis->m_chart.Invalidate();
        }
    } else if (nMsg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hWnd, ChartSizeWatch, nId);
    }
    return result;
}

void CPeltaView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (m_chart.GetSafeHwnd() == nullptr)
        return;
    const CSettings& s = Prefs();
    m_chart.SetCursorFlags(14);
    m_chart.SetCursorCurve(0);
    m_chart.SetInteractive(FALSE);
    m_chart.SetPlotAreaColor(s.m_crBackground);
    m_chart.SetBackColor(s.m_crBackground);
    m_chart.SetChartAreaColor(s.m_crBackground);
    m_chart.SetDoubleBuffer(TRUE);
    if (CXGraphDataSerie* pCurve = m_chart.GetCurve(0)) {
        pCurve->SetName(L"Trace");
        pCurve->SetColor(s.m_crTrace);
    }
    CXGraphAxis* pY = m_chart.GetYAxis(0);
    CXGraphAxis* pX = m_chart.GetXAxis(0);
    if (pX != nullptr && pY != nullptr) {
        pY->SetInitialRange(0.0, 100.0);
        pX->SetRange(-0.5, 10.5, 1.0);
        pX->SetAutoScale(false);
        pY->SetAutoScale(false);
        pY->SetNumberFormat(L"%.2f");
        for (CXGraphAxis* pAxis : {pX, pY}) {
            pAxis->SetShowGrid(true);
            pAxis->SetShowSerieKeys(false);
            pAxis->SetColor(s.m_crAxis);
            pAxis->SetTextColor(s.m_crAxis);
            pAxis->SetGridColor(s.m_crGrid);
        }
        pY->SetTitle(L"Ohms");
        pX->SetTitle(UnitNames[Units(m_trace)]);
    }
    m_chart.SetShowLegend(FALSE);

    struct LabelSpec {
        CXGraphLabel** ppLabel;
        RECT rc;
        int nHeight;
        COLORREF cr;
    } labels[] = {
        {&m_pLabelName, {55, 0, 1000, 25}, 22, NAME_LABEL_COLOUR},
        {&m_pLabelTime, {55, 25, 300, 45}, 18, s.m_crParameters},
        {&m_pLabelAverage, {55, 45, 300, 65}, 18, s.m_crParameters},
        {&m_pLabelMinMax, {55, 65, 300, 85}, 18, s.m_crParameters},
        {&m_pLabelLimits, {55, 85, 300, 105}, 18, s.m_crParameters},
        {&m_pLabelPositions, {55, 105, 300, 125}, 18, s.m_crParameters},
        {&m_pLabelDuration, {55, 125, 400, 145}, 18, s.m_crParameters},
        {&m_pLabelVerdict, {55, 145, 400, 190}, 40, s.m_crTrace},
    };
    for (auto& l : labels) {
        *l.ppLabel = m_chart.InsertLabel(CRect(l.rc), l.nHeight, l.cr, CString());
        (*l.ppLabel)->SetEndEllipsis(true);
    }

    FillDefinitionList(false);
    FillCouponList();

    if (CFrameWnd* pFrame = GetParentFrame()) {
        pFrame->SetActiveView(this);
        // The document window opens maximised (the frame shows it so when it is activated).
        if (pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    }
    const int outer[2] = {25, 75}, inner[2] = {70, 30};
    m_pSplitterOuter->SetPaneSizes(outer);
    m_pSplitterInner->SetPaneSizes(inner);
    OnUpdate(nullptr, 0, nullptr);
}

void CPeltaView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    if (pSender == this || m_chart.GetSafeHwnd() == nullptr)
        return;
    const CSettings& s = Prefs();
    const CCriteria& c = m_trace.m_criteria;
    const int unit = Units(m_trace);
    const double f = UnitFactors[unit];

    if (m_trace.m_pPoints == nullptr || m_trace.m_nCount <= 0) {
        // A trace without points: the chart takes no data then and would keep drawing the
        // array of the trace before, which has been freed. The curves go instead.
        while (m_chart.GetCurveCount() > 0)
            m_chart.DeleteCurve(m_chart.GetCurveCount() - 1);
    } else if (CXGraphDataSerie* pCurve = m_chart.SetCurveData(m_trace.m_pPoints, m_trace.m_nCount, 0, 0, 0, false)) {
        pCurve->SetName(L"Trace");
        pCurve->SetColor(s.m_crTrace);
    }
    if (m_chart.GetCurveCount() > 0 && c.m_bUserLossComp && m_trace.m_pLossPoints != nullptr &&
        m_trace.m_nLossCount > 0) {
        if (CXGraphDataSerie* pLoss = m_chart.SetCurveData(m_trace.m_pLossPoints, m_trace.m_nLossCount, 1, 0, 0, false)) {
            pLoss->SetColor(s.m_crLossComp);
            pLoss->SetVisible(true);
        }
    } else if (m_chart.GetCurveCount() > 1) {
        m_chart.DeleteCurve(1);
    }

    CXGraphAxis* pY = m_chart.GetYAxis(0);
    CXGraphAxis* pX = m_chart.GetXAxis(0);
    if (pX == nullptr || pY == nullptr)
        return;
    double lower = c.m_dTarget - 5.0 * c.m_dOhmsPerDiv;
    if (lower < 0.0)
        lower = 0.0;
    // The ranges are also the chart's home (its Home key): the definition's window and scale,
    // not the extent of whatever trace the chart was handed since.
    pY->SetInitialRange(lower, lower + 10.0 * c.m_dOhmsPerDiv);
    pY->SetRange(lower, lower + 10.0 * c.m_dOhmsPerDiv, c.m_dOhmsPerDiv);

    const double step = UnitTickSteps[unit];
    pX->SetInitialRange((c.m_dFrom - 0.5) * f, (c.m_dTo + 0.5) * f);
    pX->SetRange((c.m_dFrom - 0.5) * f, (c.m_dTo + 0.5) * f, step);
    pX->SetFirstTickValue(c.m_dFrom * f);
    pX->SetNumberFormat(step < 0.05 ? L" %.3f" : step < 0.1 ? L" %.2f" : L" %.1f");
    pX->SetColor(s.m_crAxis);
    pY->SetNumberFormat(L"%.2f");

    while (pX->GetMarkerCount() > 0)
        pX->DeleteMarker(0);
    pX->SetMarker(0, f * m_trace.m_dEndOfProbe, END_OF_PROBE_COLOUR, PS_SOLID);
    if (m_trace.m_dEndOfProbe < 0.0) {
        // Not shown (-1.0): the marker keeps its place among the markers but draws nothing,
        // also in a window that reaches left of the X origin.
        pX->GetMarker(0).nStyle = PS_NULL;
        pX->GetMarker(0).bShowValue = false;
    }
    if (s.m_bShowCursors) {
        // The cursors are positions on the trace: the chart draws them where those positions
        // lie at whatever size it has, and never outside the trace.
        pX->SetMarker(1, f * ShownCursor(m_dCursor1), s.m_crCursors, PS_SOLID);
        pX->GetMarker(1).szValueFmt = L"%5.2f";
        pX->SetMarker(2, f * ShownCursor(m_dCursor2), s.m_crCursors, PS_SOLID);
        pX->GetMarker(2).szValueFmt = L"%5.2f";
    }

    pY->SetColor(s.m_crAxis);
    for (CXGraphAxis* pAxis : {pX, pY}) {
        pAxis->SetGridColor(s.m_crGrid);
        pAxis->SetTextColor(s.m_crAxis);
    }
    pX->SetTitle(UnitNames[unit]);
    m_chart.SetPlotAreaColor(s.m_crBackground);
    m_chart.SetBackColor(s.m_crBackground);
    m_chart.SetChartAreaColor(s.m_crBackground);

    UpdateResultLabels();

    pX->ClearColorRanges();
    if (c.m_bPassOnAverage) {
        pX->SetColorRangeRect(0, f * c.m_dStart, f * c.m_dEnd, c.m_dMin, c.m_dMax, PASS_ON_AVERAGE_COLOUR,
                              CString(), 6);
    } else {
        pX->SetColorRangeRect(0, f * c.m_dStart, f * c.m_dEnd, c.m_dMax, 1000.0, s.m_crCriteriaBox, CString(), 3);
        pX->SetColorRangeRect(1, f * c.m_dStart, f * c.m_dEnd, 0.0, c.m_dMin, s.m_crCriteriaBox, CString(), 3);
    }

    if (s.m_bShowCursors) {
        double lo = 0.0, hi = 0.0;
        CursorRange(lo, hi);
        m_chart.m_strFooterLeft.Format(L"Prop: %5.2lf ns", (hi - lo) * 0.265);
        m_chart.m_strFooterCenter.Format(L"Delta: %5.2lf ns", 2 * 0.265 * (hi - lo));
        m_chart.m_strFooterRight.Format(L"Dist: %5.2lf %s", (hi - lo) * f, UnitAbbrevs[unit]);
    } else {
        m_chart.m_strFooterLeft.Empty();
        m_chart.m_strFooterCenter.Empty();
        m_chart.m_strFooterRight.Empty();
    }
    m_chart.Invalidate();
}

void CPeltaView::TraceExtent(double& lo, double& hi) const
{
    // A measurement starts half an inch before the window's start and ends at its end; an
    // untested trace stands for the same window.
    const CCriteria& c = m_trace.m_criteria;
    lo = c.m_dFrom - 0.5;
    hi = c.m_dTo;
    if (!(lo <= hi))   // reversed, or not a number
        std::swap(lo, hi);
}

double CPeltaView::ShownCursor(double dCursor) const
{
    double lo = 0.0, hi = 0.0;
    TraceExtent(lo, hi);
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return dCursor;
    if (!(dCursor >= lo))   // left of the trace, or not a number
        return lo;
    return dCursor > hi ? hi : dCursor;
}

void CPeltaView::CursorRange(double& lo, double& hi) const
{
    const double c1 = ShownCursor(m_dCursor1), c2 = ShownCursor(m_dCursor2);
    lo = c1 < c2 ? c1 : c2;
    hi = c1 < c2 ? c2 : c1;
}

void CPeltaView::UpdateResultLabels()
{
    if (m_pLabelVerdict == nullptr)
        return;
    const CSettings& s = Prefs();
    const CCriteria& c = m_trace.m_criteria;
    const int unit = Units(m_trace);
    const double f = UnitFactors[unit];
    // Two decimals, or "--" for a value that is not a number or is infinite (a failed
    // acquisition's statistics), never the runtime's "1.#R".
    auto number = [](double v) { return FormatDoubleSafe(L"%.2lf", v); };
    CString text;
    if (m_trace.m_dAverage == 0.0) {
        m_pLabelVerdict->SetText(L"Untested");
        m_pLabelVerdict->SetTextColor(VERDICT_UNTESTED);
    } else {
        text.Format(L"%s - %s", (LPCWSTR)number(m_trace.m_dAverage), m_trace.m_bPass ? L"PASS" : L"FAIL");
        m_pLabelVerdict->SetText(text);
        m_pLabelVerdict->SetTextColor(m_trace.m_bPass ? VERDICT_PASS : VERDICT_FAIL);
    }
    m_pLabelName->SetText(m_trace.m_strName);
    m_pLabelTime->SetText(m_trace.m_time.Format(L"%c"));
    text.Format(L"Avg: %s  StdDev: %s", (LPCWSTR)number(m_trace.m_dAverage), (LPCWSTR)number(m_trace.m_dStdDev));
    m_pLabelAverage->SetText(text);
    text.Format(L"Min: %s  Max: %s", (LPCWSTR)number(m_trace.m_dMin), (LPCWSTR)number(m_trace.m_dMax));
    m_pLabelMinMax->SetText(text);
    text.Format(L"Min Limit: %s  Max Limit: %s", (LPCWSTR)number(c.m_dMin), (LPCWSTR)number(c.m_dMax));
    m_pLabelLimits->SetText(text);
    text.Format(L"Min Pos: %s %s  Max Pos: %s %s", (LPCWSTR)number(f * c.m_dStart), UnitAbbrevs[unit],
                (LPCWSTR)number(f * c.m_dEnd), UnitAbbrevs[unit]);
    m_pLabelPositions->SetText(text);
    text.Format(L"%s nano-seconds  Test: %s", (LPCWSTR)number((c.m_dEnd - c.m_dStart) * c.m_dSamplesPerInch * 0.003725),
                (LPCWSTR)c.m_strName);
    m_pLabelDuration->SetText(text);
    for (CXGraphLabel* p : {m_pLabelTime, m_pLabelAverage, m_pLabelMinMax, m_pLabelLimits, m_pLabelPositions,
                            m_pLabelDuration})
        p->SetTextColor(s.m_crParameters);
    LayoutResultLabels();
}

namespace {
// The result labels, top to bottom: the height of each line and of its font in a chart of
// full size, and how much the line matters in a chart too small for all of them (the verdict,
// last, is always shown; then the lower the number, the sooner a line is shown).
struct LabelLine {
    CXGraphLabel* CPeltaView::*pLabel;
    int nLineHeight;
    int nFontHeight;
    int nRank;
};
const LabelLine kLabelLines[] = {
    {&CPeltaView::m_pLabelName, 25, 22, 3},      {&CPeltaView::m_pLabelTime, 20, 18, 5},
    {&CPeltaView::m_pLabelAverage, 20, 18, 0},   {&CPeltaView::m_pLabelMinMax, 20, 18, 1},
    {&CPeltaView::m_pLabelLimits, 20, 18, 2},    {&CPeltaView::m_pLabelPositions, 20, 18, 4},
    {&CPeltaView::m_pLabelDuration, 20, 18, 6},  {&CPeltaView::m_pLabelVerdict, 45, 40, -1},
};
const int kLabelCount = (int)(sizeof kLabelLines / sizeof kLabelLines[0]);
const int kLabelLeft = 55;
const int kLabelStackHeight = 190;   // the lines above at full size
// Smallest size the labels shrink to: 0.6 of full size keeps an 11-pixel font.
const double kLabelMinScale = 0.6;
// The verdict's smallest font, where it gives way to the lines above it: half as large again
// as theirs at their smallest.
const int kVerdictMinFont = 17;
}

void CPeltaView::LayoutResultLabels()
{
    if (m_pLabelVerdict == nullptr || m_chart.GetSafeHwnd() == nullptr)
        return;
    // The labels stand above the target line, where a good trace runs. Where the trace will be
    // is where the chart's next paint puts it.
    const CRect plot = m_chart.LayOut();
    int target = plot.CenterPoint().y;
    if (m_chart.GetYAxisCount() > 0)
        target = m_chart.ValueToPoint(0.0, m_trace.m_criteria.m_dTarget).y;
    LayoutResultLabels(plot, target);
}

void CPeltaView::LayoutResultLabels(const CRect& plot, int nTargetY)
{
    CClientDC dc(&m_chart);
    // Each line in its font at a scale, its text measured; its height the line's at that
    // scale, or the text's when that is taller. (The label draws its text one pixel in from
    // each edge.)
    struct Line {
        CXGraphLabel* pLabel;
        CSize text;
        int nHeight;
    } lines[kLabelCount];
    auto size = [&](int i, int nFontHeight, int nLineHeight) {
        Line& l = lines[i];
        l.pLabel = this->*kLabelLines[i].pLabel;
        LOGFONT lf{};
        lf.lfHeight = nFontHeight;
        lf.lfWeight = FW_NORMAL;
        wcscpy_s(lf.lfFaceName, L"Times New Roman");
        l.pLabel->SetFont(&lf);
        CFont* pOld = dc.SelectObject(&l.pLabel->m_Font);
        l.text = dc.GetTextExtent(l.pLabel->GetText());
        dc.SelectObject(pOld);
        l.nHeight = std::max(nLineHeight, (int)l.text.cy + 2);
    };
    auto scaled = [&](double scale) {
        for (int i = 0; i < kLabelCount; ++i)
            size(i, (int)(kLabelLines[i].nFontHeight * scale + 0.5), (int)(kLabelLines[i].nLineHeight * scale + 0.5));
    };
    bool shown[kLabelCount];
    for (bool& b : shown)
        b = true;
    int top = 0;
    // The lines end above the target line: at full size from the top of the window as they
    // always stood, when they fit so; smaller, in the plot from its top (where nothing of
    // them is cut), shrunk to fit its room down to their smallest size.
    const int roomFull = nTargetY - 1;
    if (roomFull >= kLabelStackHeight) {
        scaled(1.0);
    } else {
        top = plot.top;
        const int room = nTargetY - 1 - top;
        double scale = (double)room / kLabelStackHeight;
        scale = scale > 1.0 ? 1.0 : scale < kLabelMinScale ? kLabelMinScale : scale;
        // A line of no text takes no room here; a text taller than its line a little more.
        int total = 0;
        for (;; scale = std::max(kLabelMinScale, scale - 0.02)) {
            scaled(scale);
            total = 0;
            for (int i = 0; i < kLabelCount; ++i) {
                shown[i] = !lines[i].pLabel->GetText().IsEmpty() || kLabelLines[i].nRank < 0;
                total += shown[i] ? lines[i].nHeight : 0;
            }
            if (total <= room || scale <= kLabelMinScale)
                break;
        }
        if (total > room) {
            // A chart too small for all of them: the verdict, and of the others as many as fit
            // in the order they matter; the verdict's font gives way down to its smallest
            // before another line is left out.
            const int verdict = kLabelCount - 1;
            size(verdict, kVerdictMinFont, 0);
            const int verdictMin = lines[verdict].nHeight;
            for (int i = 0; i < verdict; ++i)
                shown[i] = false;
            int used = verdictMin;
            for (int rank = 0; rank < verdict; ++rank)
                for (int i = 0; i < verdict; ++i)
                    if (kLabelLines[i].nRank == rank && !lines[i].pLabel->GetText().IsEmpty() &&
                        used + lines[i].nHeight <= room) {
                        shown[i] = true;
                        used += lines[i].nHeight;
                    }
            // The verdict as large as the room left allows, up to its size at this scale.
            const int full = (int)(kLabelLines[verdict].nFontHeight * scale + 0.5);
            for (int font = full; font > kVerdictMinFont; --font) {
                size(verdict, font, 0);
                if (used - verdictMin + lines[verdict].nHeight <= room)
                    break;
            }
            if (used - verdictMin + lines[verdict].nHeight > room)
                size(verdict, kVerdictMinFont, 0);
        }
    }
    // Each label is as wide as its text, so no value is ever cut, up to the plot's right
    // edge, where a longer text ends in "...". The text as drawn runs up to a tenth wider than
    // its measured extent at small sizes (each glyph is placed on whole pixels), which the
    // width allows for.
    const int right = std::max(kLabelLeft + 1, (int)plot.right - 1);
    for (int i = 0; i < kLabelCount; ++i) {
        CXGraphLabel* pLabel = lines[i].pLabel;
        pLabel->SetVisible(shown[i]);
        if (!shown[i]) {
            // Out of the way of the mouse too (a press inside a label makes it the chart's
            // current object).
            pLabel->m_clRect.SetRectEmpty();
            continue;
        }
        const int width = lines[i].text.cx + lines[i].text.cx / 10 + 8;
        pLabel->m_clRect.SetRect(kLabelLeft, top, std::min(kLabelLeft + width, right), top + lines[i].nHeight);
        top = pLabel->m_clRect.bottom;
    }
}

static void ResetColumns(CXListCtrl& list, const CColumnList& columns)
{
    while (list.DeleteColumn(0)) {
    }
    for (int i = 0; i < columns.m_nCount; i++) {
        int id = columns.m_nIds[i];
        if (id < 0 || id >= NUM_COLUMNS)
            continue;
        list.InsertColumn(i, ColumnTable[id].m_pszTitle, LVCFMT_LEFT, ColumnTable[id].m_nListWidth);
    }
}

static CColumnDocFields CurrentDocFields(const CPeltaDoc* pDoc)
{
    return pDoc ? CColumnDocFields(pDoc->m_strJobNumber, pDoc->m_strPartNumber, pDoc->m_strRevisionNumber,
                                   pDoc->m_strWorkOrder)
                : CColumnDocFields();
}

void CPeltaView::CListFill::Take(const CColumnList& cols, const CPeltaDoc* pDocument)
{
    columns = cols;
    pDoc = pDocument;
}

CColumnDocFields CPeltaView::CListFill::DocFields() const
{
    return CurrentDocFields(pDoc);
}

void CPeltaView::DefinitionCell(const CColumnList& cols, const CColumnDocFields& doc, int i, const ZTrace* pTrace,
                                bool bMeasured, CString& text, COLORREF& crText)
{
    text.Empty();
    crText = 0;
    if (i < 0 || i >= cols.m_nCount || pTrace == nullptr)
        return;
    const int id = cols.m_nIds[i];
    // Not measured: black, with no verdict.
    if (bMeasured || id != COL_RESULT)
        CColumnList::FormatCell(doc, text, id, pTrace);
    if (bMeasured)
        crText = pTrace->m_bPass ? CELL_PASS : CELL_FAIL;
}

void CPeltaView::CouponCell(const CColumnList& cols, const CColumnDocFields& doc, int i, const ZTrace* pTrace,
                            CString& text, COLORREF& crText)
{
    text.Empty();
    crText = 0;
    if (i < 0 || i >= cols.m_nCount || pTrace == nullptr)
        return;
    const int id = cols.m_nIds[i];
    CColumnList::FormatCell(doc, text, id, pTrace);
    // Only the verdict is coloured.
    if (id == COL_RESULT)
        crText = pTrace->m_bPass ? CELL_PASS : CELL_FAIL;
}

void CPeltaView::FillDefinitionList(bool bReset)
{
    CPeltaDoc* pDoc = GetDocument();
    if (m_listDefs.GetSafeHwnd() == nullptr || pDoc == nullptr)
        return;
    // A refill without reset keeps the rows updated in place: the definitions selected before
    // (and still in the document) stay selected, so an edit does not leave the operator with
    // nothing to test.
    std::unordered_set<DWORD_PTR> selected;
    DWORD_PTR focused = 0;
    if (bReset) {
        for (CTraceDef* p = pDoc->m_pDefinitions; p; p = p->m_pNext)
            p->m_nListRow = 0;
    } else {
        for (int row = m_listDefs.GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_listDefs.GetNextItem(row, LVNI_SELECTED))
            selected.insert(m_listDefs.GetItemData(row));
        const int row = m_listDefs.GetNextItem(-1, LVNI_FOCUSED);
        if (row >= 0)
            focused = m_listDefs.GetItemData(row);
    }
    m_listDefs.DeleteAllItems();
    m_definitionFill.Take(Prefs().m_definitionColumns, pDoc);
    ResetColumns(m_listDefs, m_definitionFill.columns);
    std::vector<DWORD_PTR> rows;
    for (CTraceDef* p = pDoc->m_pDefinitions; p; p = p->m_pNext) {
        p->m_nListRow = (int)rows.size();
        rows.push_back((DWORD_PTR)p);
    }
    m_listDefs.SetRows(rows);
    if (!selected.empty() || focused != 0) {
        for (size_t row = 0; row < rows.size(); row++) {
            UINT state = 0;
            if (selected.count(rows[row]) != 0)
                state |= LVIS_SELECTED;
            if (rows[row] == focused)
                state |= LVIS_FOCUSED;
            if (state != 0)
                m_listDefs.SetItemState((int)row, state, state);
        }
    }
    m_listDefs.Invalidate();
}

void CPeltaView::SetDefinitionRow(int nRow, ZTrace* pTrace, bool bMeasured)
{
    const CColumnList& cols = Prefs().m_definitionColumns;
    const CColumnDocFields doc = CurrentDocFields(GetDocument());
    CString text;
    COLORREF cr = 0;
    // The row is one change: written after every test, it costs the list one paint of the row,
    // not a paint of the list per cell.
    CXListCtrl::CCellBatch batch(m_listDefs);
    for (int i = 0; i < cols.m_nCount; i++) {
        DefinitionCell(cols, doc, i, pTrace, bMeasured, text, cr);
        m_listDefs.SetItemText(nRow, i, text, cr, CELL_BACKGROUND);
    }
}

void CPeltaView::RefreshDefinitionRows()
{
    for (int row = 0; row < m_listDefs.GetItemCount(); row++) {
        CTraceDef* p = (CTraceDef*)m_listDefs.GetItemData(row);
        if (p != nullptr)
            SetDefinitionRow(row, &p->m_trace, p->m_bMeasured != 0);
    }
}

void CPeltaView::FillCouponList()
{
    CPeltaDoc* pDoc = GetDocument();
    if (m_listCoupons.GetSafeHwnd() == nullptr || pDoc == nullptr)
        return;
    m_listCoupons.ShowWindow(SW_HIDE);
    m_couponFill.Take(Prefs().m_couponColumns, pDoc);
    ResetColumns(m_listCoupons, m_couponFill.columns);
    m_listCoupons.DeleteAllItems();
    // The current coupon first, then every logged trace in the document's sort order (the
    // report filter is for the reports only).
    std::vector<DWORD_PTR> rows;
    for (CTraceDef* p = pDoc->m_pDefinitions; p; p = p->m_pNext) {
        if (p->m_nCouponRow < 0)
            continue;
        p->m_nCouponRow = (int)rows.size();
        rows.push_back((DWORD_PTR)&p->m_couponTrace);
    }
    pDoc->SortLoggedTraces();
    for (ZTrace* t = pDoc->m_pTraces; t; t = t->m_pNext)
        rows.push_back((DWORD_PTR)t);
    m_listCoupons.SetRows(rows);
    m_listCoupons.ShowWindow(SW_SHOW);
}

void CPeltaView::SetCouponRow(int nRow, ZTrace* pTrace, COLORREF)
{
    SetCouponRowText(nRow, pTrace);
}

void CPeltaView::SetCouponRowText(int nRow, ZTrace* pTrace)
{
    const CColumnList& cols = Prefs().m_couponColumns;
    const CColumnDocFields doc = CurrentDocFields(GetDocument());
    CString text;
    COLORREF cr = 0;
    CXListCtrl::CCellBatch batch(m_listCoupons);
    for (int i = 0; i < cols.m_nCount; i++) {
        CouponCell(cols, doc, i, pTrace, text, cr);
        m_listCoupons.SetItemText(nRow, i, text, cr, CELL_BACKGROUND);
    }
}

CTraceDef* CPeltaView::SelectedDefinition()
{
    if (m_listDefs.GetSafeHwnd() == nullptr)
        return nullptr;
    int row = m_listDefs.GetNextItem(-1, LVNI_SELECTED);
    return row < 0 ? nullptr : (CTraceDef*)m_listDefs.GetItemData(row);
}
