#include "xgraph.h"
#include "chartpage.h"
#include "controls/memdc.h"
#include "penselector.h"
#include "brushselector.h"
#include "fontselector.h"
#include "quickfont.h"
#include <cfloat>
#include <cmath>
#include <commdlg.h>
#include <vector>

IMPLEMENT_SERIAL(CXGraph, CWnd, 1)

const COLORREF CurveColors[12] = {
    0x000080, 0x0000FF, 0x008080, 0x00FFFF, 0x008000, 0x00FF00,
    0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
};

int CXGraph::m_nDraggedYMarker = -1;
int CXGraph::m_nDraggedXMarker = -1;
int CXGraph::m_nDragCurve = -1;
int CXGraph::m_nDragPoint = -1;
tagPOINTEDIT CXGraph::m_PointEdit = {-1, -1, 0.0, 0.0};

BEGIN_MESSAGE_MAP(CXGraph, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYUP()
    ON_WM_SETCURSOR()
    ON_WM_HSCROLL()
    ON_COMMAND(ID_XGRAPH_SELECT, OnSelect)
    ON_COMMAND(ID_XGRAPH_INSERTLABEL, OnInsertLabel)
    ON_COMMAND(ID_XGRAPH_ZOOM, OnZoom)
    ON_COMMAND(ID_XGRAPH_RESETZOOM, OnResetZoom)
    ON_COMMAND(ID_XGRAPH_PAN, OnPan)
    ON_COMMAND(ID_XGRAPH_PROPERTIES, OnProperties)
    ON_COMMAND(ID_XGRAPH_PRINT, OnPrint)
    ON_COMMAND(ID_XGRAPH_LINEARTREND, OnLinearTrend)
    ON_COMMAND(ID_XGRAPH_CUBICTREND, OnCubicTrend)
    ON_COMMAND(ID_XGRAPH_CURSOR, OnCursor)
    ON_COMMAND(ID_XGRAPH_FORWARD, OnForward)
    ON_COMMAND(ID_XGRAPH_UNDOZOOM, OnUndoZoom)
    ON_COMMAND(ID_XGRAPH_EDITPOINT, OnEditPoint)
    ON_COMMAND(ID_XGRAPH_MEASURE, OnMeasure)
END_MESSAGE_MAP()

CXGraph::CXGraph()
    : m_bShowFooter(TRUE), m_crBackColor(0xFFFFFF), m_crInnerColor(0xFFFFFF), m_crGraphColor(0xF0F0F0),
      m_bDoubleBuffer(true), m_bShowLegend(true), m_bInteraction(true), m_LegendAlignment(1),
      m_bSnapCursor(true), m_nSnapRange(10), m_nCursorFlags(7), m_pPrinter(nullptr), m_pDrawDC(nullptr),
      m_pTracker(nullptr), m_clInnerRect(0, 0, 0, 0), m_clMeasureRect(0, 0, 0, 0), m_clPrintRect(0, 0, 0, 0),
      m_OldPoint(0, 0), m_opOperation(XGRAPH_MODE_SELECT), m_nSnappedCurve(-1), m_nSnappedCurve1(0),
      m_nLeftMargin(5), m_nTopMargin(5), m_nRightMargin(5), m_nBottomMargin(35), m_nAxisSpace(5),
      m_nForcedSnapCurve(-1), m_clCurrentZoom(0, 0, 0, 0), m_MouseDownPoint(0, 0), m_OldCursorPoint(0, 0),
      m_MouseUpPoint(0, 0), m_CurrentPoint(0, 0), m_bLButtonDown(false), m_bRButtonDown(false),
      m_bObjectSelected(false), m_fCurrentEditValue(0.0), m_bTmpDC(false), m_nSelectedSerie(-1),
      m_fSnappedXVal(0.0), m_fSnappedYVal(0.0), m_pCurrentObject(nullptr), m_fCursorLo(0.0), m_fCursorHi(0.0),
      m_nScrollPos(0), m_nScrollPage(0), m_nScrollMax(0), m_nArchiveContent(0)
{
    for (int i = 0; i < 8; ++i) m_pDrawFn[i] = MarkerShapes[i];
    m_MeasureDef = {-1, -1, -1, -1};
    m_CursorLabel.m_clRect.SetRect(100, 100, 200, 175);
    m_CursorLabel.m_bVisible = FALSE;
    m_CursorLabel.m_bCanEdit = FALSE;
    m_CursorLabel.m_bBorder = true;
    m_CursorLabel.m_pGraph = this;
    m_Objects.AddHead(&m_CursorLabel);

    HINSTANCE hInst = ::GetModuleHandle(nullptr);
    WNDCLASS wc;
    if (!::GetClassInfo(hInst, L"XGraph", &wc)) {
        wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"XGraph";
        if (!::RegisterClass(&wc)) AfxThrowResourceException();
    }
}

CXGraph::~CXGraph()
{
    ResetAll();
    if (m_Objects.GetCount() > 0) m_Objects.RemoveHead();
}

int CXGraph::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CWnd::OnCreate(lpCreateStruct);
}

// ---- data ----------------------------------------------------------------------------------

CXGraphDataSerie* CXGraph::SetCurveData(tagSERIEPOINT* pData, int nCount, int nCurve, int nXAxis, int nYAxis,
                                        bool bCopy)
{
    ASSERT(nCurve >= 0 && nCurve <= GetCurveCount());
    ASSERT(nXAxis >= 0 && nXAxis <= GetXAxisCount());
    ASSERT(nYAxis >= 0 && nYAxis <= GetYAxisCount());
    if (!pData || nCount <= 0) return nullptr;
    if (nCurve < 0 || nCurve > GetCurveCount() || nXAxis < 0 || nXAxis > GetXAxisCount() || nYAxis < 0 ||
        nYAxis > GetYAxisCount())
        return nullptr;

    if (nCurve == GetCurveCount()) {
        CXGraphDataSerie serie;
        serie.m_nXAxis = nXAxis;
        serie.m_nYAxis = nYAxis;
        serie.m_nIndex = nCurve;
        serie.m_crColor = CurveColors[GetCurveCount() % 12];
        serie.m_pGraph = this;
        // Appending may move every curve: records that point at curves are rebuilt by the
        // next paint.
        m_SelectByMarker.clear();
        m_Data.push_back(serie);
        m_Data.back().SetPoints(pData, nCount, bCopy);
    } else {
        CXGraphDataSerie& s = m_Data[nCurve];
        s.m_nXAxis = nXAxis;
        s.m_nYAxis = nYAxis;
        s.SetPoints(pData, nCount, bCopy);
    }
    if (nXAxis == GetXAxisCount()) {
        CXGraphAxis axis;
        axis.m_AxisKind = CXGraphAxis::xAxis;
        axis.m_pGraph = this;
        m_XAxis.push_back(axis);
    }
    if (nYAxis == GetYAxisCount()) {
        CXGraphAxis axis;
        axis.m_AxisKind = CXGraphAxis::yAxis;
        axis.m_pGraph = this;
        m_YAxis.push_back(axis);
    }
    m_Data[nCurve].m_pGraph = this;
    FitAxesToCurve(nXAxis, nYAxis, nCurve);
    if (GetSafeHwnd()) Invalidate();
    return &m_Data[nCurve];
}

CXGraphDataSerie* CXGraph::GetCurve(int nIndex)
{
    ASSERT(nIndex >= 0 && nIndex < GetCurveCount());
    if (nIndex < 0 || nIndex >= GetCurveCount()) {
        m_ScratchSerie = CXGraphDataSerie();
        return &m_ScratchSerie;
    }
    return &m_Data[nIndex];
}

CXGraphAxis* CXGraph::GetXAxis(int nIndex)
{
    ASSERT(nIndex >= 0 && nIndex < GetXAxisCount());
    if (nIndex < 0 || nIndex >= GetXAxisCount()) {
        m_ScratchAxis = CXGraphAxis();
        return &m_ScratchAxis;
    }
    return &m_XAxis[nIndex];
}

CXGraphAxis* CXGraph::GetYAxis(int nIndex)
{
    ASSERT(nIndex >= 0 && nIndex < GetYAxisCount());
    if (nIndex < 0 || nIndex >= GetYAxisCount()) {
        m_ScratchAxis = CXGraphAxis();
        m_ScratchAxis.m_AxisKind = CXGraphAxis::yAxis;
        return &m_ScratchAxis;
    }
    return &m_YAxis[nIndex];
}

int CXGraph::GetCurveIndex(const CXGraphDataSerie* pSerie) const
{
    for (size_t i = 0; i < m_Data.size(); ++i)
        if (&m_Data[i] == pSerie) return (int)i;
    return -1;
}

int CXGraph::GetAxisIndex(const CXGraphAxis* pAxis) const
{
    for (size_t i = 0; i < m_XAxis.size(); ++i)
        if (&m_XAxis[i] == pAxis) return (int)i;
    for (size_t i = 0; i < m_YAxis.size(); ++i)
        if (&m_YAxis[i] == pAxis) return (int)i;
    return -1;
}

void CXGraph::ForgetCurveReferences()
{
    m_SelectByMarker.clear();
    m_nSelectedSerie = -1;
    m_nDragCurve = -1;
    m_nDragPoint = -1;
    m_nSnappedCurve = -1;
    m_Measures.clear();
    m_MeasureDef = {-1, -1, -1, -1};
}

bool CXGraph::DeleteCurve(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCurveCount()) return false;
    m_Data.erase(m_Data.begin() + nIndex);
    // Selections, legend rows, drags and measurements name curves by index or address; none
    // may outlive the curve.
    ForgetCurveReferences();
    return true;
}

bool CXGraph::DeleteXAxis(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetXAxisCount()) return false;
    m_XAxis.erase(m_XAxis.begin() + nIndex);
    return true;
}

bool CXGraph::DeleteYAxis(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetYAxisCount()) return false;
    m_YAxis.erase(m_YAxis.begin() + nIndex);
    return true;
}

bool CXGraph::SelectCurve(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCurveCount()) return false;
    for (int i = 0; i < GetCurveCount(); ++i) m_Data[i].m_bSelected = i == nIndex;
    if (GetSafeHwnd()) Invalidate();
    return true;
}

bool CXGraph::SelectXAxis(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetXAxisCount()) return false;
    for (int i = 0; i < GetXAxisCount(); ++i) m_XAxis[i].m_bSelected = i == nIndex;
    if (GetSafeHwnd()) Invalidate();
    return true;
}

bool CXGraph::SelectYAxis(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetYAxisCount()) return false;
    for (int i = 0; i < GetYAxisCount(); ++i) m_YAxis[i].m_bSelected = i == nIndex;
    if (GetSafeHwnd()) Invalidate();
    return true;
}

void CXGraph::ResetAll()
{
    m_XAxis.clear();
    m_YAxis.clear();
    m_Data.clear();
    while (m_Objects.GetCount() > 1) {
        CObject* p = m_Objects.RemoveTail();
        delete p;
    }
    m_pCurrentObject = nullptr;
    m_pTracker = nullptr;
    m_fCursorLo = 0.0;
    m_fCursorHi = 0.0;
    ForgetCurveReferences();
}

void CXGraph::GetCurveExtent(int nCurve, double& fXMin, double& fXMax, double& fYMin, double& fYMax)
{
    if (nCurve < 0 || nCurve >= GetCurveCount()) return;
    const CXGraphDataSerie& s = m_Data[nCurve];
    for (int i = 0; i < s.m_nCount; ++i) {
        const tagSERIEPOINT& p = s.m_pData[i];
        if (p.x > fXMax) fXMax = p.x;
        if (p.x < fXMin) fXMin = p.x;
        if (p.y > fYMax) fYMax = p.y;
        if (p.y < fYMin) fYMin = p.y;
    }
}

void CXGraph::FitAxesToCurve(int nXAxis, int nYAxis, int nCurve)
{
    if (nXAxis < 0 || nXAxis >= GetXAxisCount() || nYAxis < 0 || nYAxis >= GetYAxisCount()) return;
    CXGraphAxis& ax = m_XAxis[nXAxis];
    CXGraphAxis& ay = m_YAxis[nYAxis];
    double xmin = ax.m_fInitialMin, xmax = ax.m_fInitialMax, ymin = ay.m_fInitialMin, ymax = ay.m_fInitialMax;
    GetCurveExtent(nCurve, xmin, xmax, ymin, ymax);
    VERIFY(ax.SetInitialRange(xmin, xmax));
    VERIFY(ay.SetInitialRange(ymin, ymax));
}

CPoint CXGraph::ValueToPoint(double fX, double fY)
{
    tagSERIEPOINT p = {fX, fY};
    CPoint pt(0, 0);
    if (GetXAxisCount() > 0) pt.x = m_XAxis[0].ValueToPoint(p).x;
    if (GetYAxisCount() > 0) pt.y = m_YAxis[0].ValueToPoint(p).y;
    return pt;
}

void CXGraph::PointToValue(CPoint point, double& fX, double& fY)
{
    if (GetXAxisCount() > 0) fX = m_XAxis[0].PointToValue(point.x);
    if (GetYAxisCount() > 0) fY = m_YAxis[0].PointToValue(point.y);
}

int CXGraph::NearestPoint(int nCurve, double fX)
{
    if (nCurve < 0 || nCurve >= GetCurveCount()) return -1;
    CXGraphDataSerie& s = m_Data[nCurve];
    if (!s.m_pData || s.m_nCount <= 0 || s.m_nXAxis < 0 || s.m_nXAxis >= GetXAxisCount()) return -1;
    int index = 0;
    m_XAxis[s.m_nXAxis].FindPointIndex(index, fX, nCurve);
    // The search answers the point count when fX lies beyond the last point.
    if (index >= s.m_nCount) index = s.m_nCount - 1;
    if (index < 0) index = 0;
    return index;
}

tagSERIEPOINT CXGraph::GetCursorPoint(int nCurve)
{
    tagSERIEPOINT p = {0.0, 0.0};
    if (nCurve < 0 || nCurve >= GetCurveCount()) return p;
    CXGraphDataSerie& s = m_Data[nCurve];
    if (s.m_nXAxis < 0 || s.m_nXAxis >= GetXAxisCount()) return p;
    p.x = m_XAxis[s.m_nXAxis].PointToValue(m_CurrentPoint.x);
    int i = NearestPoint(nCurve, p.x);
    if (i >= 0) p.y = s.m_pData[i].y;
    return p;
}

void CXGraph::MoveCursorTo(int nCurve, double fX, bool bKeepInView)
{
    if (nCurve < 0 || nCurve >= GetCurveCount()) return;
    CXGraphDataSerie& s = m_Data[nCurve];
    if (s.m_nXAxis >= GetXAxisCount() || s.m_nYAxis >= GetYAxisCount()) return;
    CXGraphAxis& ax = m_XAxis[s.m_nXAxis];
    CXGraphAxis& ay = m_YAxis[s.m_nYAxis];
    tagSERIEPOINT p = {fX, 0.0};
    m_CurrentPoint = ax.ValueToPoint(p);
    int i = NearestPoint(nCurve, fX);
    double y = i >= 0 ? s.m_pData[i].y : 0.0;
    bool keepAlways = (m_nCursorFlags & XGRAPH_CURSOR_KEEPINVIEW) != 0;
    if (bKeepInView && (keepAlways || fX < ax.m_fMin || fX > ax.m_fMax)) {
        double span = ax.m_fMax - ax.m_fMin;
        ax.SetRange(fX - span / 2, fX + span / 2, 0);
    }
    if (bKeepInView && (keepAlways || y < ay.m_fMin || y > ay.m_fMax)) {
        double span = ay.m_fMax - ay.m_fMin;
        ay.SetRange(y - span / 2, y + span / 2, 0);
    }
    if (GetSafeHwnd()) Invalidate();
}

int CXGraph::GetZoomDepth()
{
    if (GetXAxisCount() == 0) return 0;
    return (int)m_XAxis[0].m_ZoomHistory.size();
}

void CXGraph::AddTrendCurve(CXGraphDataSerie* pSource, bool bCubic)
{
    // The source must be one of this chart's curves: its index and axes are used below, and
    // adding a curve may move it.
    int index = GetCurveIndex(pSource);
    if (index < 0) return;
    tagSERIEPOINT* pTrend = bCubic ? pSource->GetCubicTrend(0) : pSource->GetLinearTrend(0);
    if (!pTrend) return;
    int count = pSource->m_nCount;
    int xAxis = pSource->m_nXAxis, yAxis = pSource->m_nYAxis;
    CString name = pSource->GetName() + (bCubic ? L" cubic trend" : L" linear trend");
    CXGraphDataSerie* pNew = SetCurveData(pTrend, count, GetCurveCount(), xAxis, yAxis, true);
    if (pNew) pNew->SetName(name);
    delete[] pTrend;
}

void CXGraph::AddLinearTrend(CXGraphDataSerie* pSource)
{
    AddTrendCurve(pSource, false);
}

void CXGraph::AddCubicTrend(CXGraphDataSerie* pSource)
{
    AddTrendCurve(pSource, true);
}

void CXGraph::SetPassiveMode()
{
    m_opOperation = XGRAPH_MODE_PASSIVE;
    m_CursorLabel.m_bVisible = FALSE;
    if (GetSafeHwnd()) Invalidate();
}

// ---- labels and notations ------------------------------------------------------------------

CXGraphLabel* CXGraph::InsertLabel(CRect rect, int nFontHeight, COLORREF crText, const CString& strText)
{
    CXGraphLabel* pLabel = new CXGraphLabel;
    pLabel->m_clRect = rect;
    pLabel->m_cText = strText;
    pLabel->m_pGraph = this;
    LOGFONT lf = {};
    lf.lfHeight = nFontHeight;
    lf.lfWeight = 400;
    wcscpy(lf.lfFaceName, L"Times New Roman");
    pLabel->SetFont(&lf);
    pLabel->SetTextColor(crText);
    pLabel->SetTransparent(true);
    pLabel->SetBorder(false);
    m_Objects.AddTail(pLabel);
    return pLabel;
}

CXGraphLabel* CXGraph::InsertLabel(CRect rect, const CString& strText)
{
    CXGraphLabel* pLabel = new CXGraphLabel;
    pLabel->m_clRect = rect;
    pLabel->m_cText = strText;
    pLabel->m_pGraph = this;
    m_Objects.AddTail(pLabel);
    return pLabel;
}

CXGraphLabel* CXGraph::InsertLabelCentered(const CString& strText)
{
    CPoint c = m_clInnerRect.CenterPoint();
    return InsertLabel(CRect(c.x - 50, c.y - 50, c.x + 50, c.y + 50), strText);
}

void CXGraph::InsertDataNotation(int nCurve, int nPoint)
{
    if (nCurve < 0 || nCurve >= GetCurveCount()) return;
    CXGraphDataSerie& s = m_Data[nCurve];
    if (nPoint < 0 || nPoint >= s.m_nCount || s.m_nXAxis >= GetXAxisCount() || s.m_nYAxis >= GetYAxisCount())
        return;
    const tagSERIEPOINT& p = s.m_pData[nPoint];
    CXGraphAxis& X = m_XAxis[s.m_nXAxis];
    CXGraphAxis& Y = m_YAxis[s.m_nYAxis];
    CString text;
    text.Format(L"[%d] : ", nPoint + 1);
    text += X.FormatLabel(p.x) + X.m_cLabel + L"," + Y.FormatLabel(p.y) + Y.m_cLabel;
    CXGraphDataNotation* pNote = new CXGraphDataNotation;
    pNote->m_fXVal = p.x;
    pNote->m_fYVal = p.y;
    pNote->m_nCurve = nCurve;
    pNote->m_nIndex = nPoint;
    pNote->m_cText = text;
    pNote->m_pGraph = this;
    m_Objects.AddTail(pNote);
    if (GetSafeHwnd()) Invalidate();
}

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

    CRect A(W.left + m_nLeftMargin, W.top + m_nTopMargin, W.right - m_nRightMargin, W.bottom - m_nBottomMargin);
    if (m_bShowLegend) DrawLegend(dc, A);
    dc->FillSolidRect(&A, mono ? RGB(255, 255, 255) : m_crInnerColor);

    int left = A.left, right = A.right, bottom = A.bottom;
    int alternate = 0;
    for (CXGraphAxis& y : m_YAxis)
        if (y.m_Placement == CXGraphAxis::apAutomatic) y.m_Placement = (alternate++ % 2 == 0) ? 0 : 1;
    for (CXGraphAxis& y : m_YAxis) {
        if (y.m_Placement != CXGraphAxis::apLeft) continue;
        if (y.m_bVisible) {
            int label = y.GetMaxLabelWidth(dc);
            int title = y.GetTitleSize(dc).cx + y.m_nArrowSize;
            left += (label > title ? label : title) + m_nAxisSpace;
        }
        y.m_nLeft = left;
        y.m_clChart = A;
    }
    for (CXGraphAxis& y : m_YAxis) {
        if (y.m_Placement != CXGraphAxis::apRight) continue;
        if (y.m_bVisible) {
            int label = y.GetMaxLabelWidth(dc);
            int title = y.GetTitleSize(dc).cx;
            right -= (label > title ? label : title) + m_nAxisSpace;
        }
        y.m_nLeft = right;
        y.m_clChart = A;
    }
    for (CXGraphAxis& x : m_XAxis) {
        if (x.m_bVisible) bottom -= x.GetMaxLabelHeight(dc) + m_nAxisSpace;
        x.m_nTop = bottom;
        x.m_nLeft = left;
        x.m_clChart = A;
    }
    m_clInnerRect.SetRect(left + 1, A.top, right, bottom);
    CRect P = m_clInnerRect;
    dc->FillSolidRect(&P, mono ? RGB(255, 255, 255) : m_crGraphColor);

    for (CXGraphAxis& y : m_YAxis) {
        y.m_nTop = P.bottom;
        y.Draw(dc);
    }
    for (CXGraphAxis& x : m_XAxis) x.Draw(dc);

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
        auto put = [&](int x, const CString& text) {
            int y = F.bottom - 25;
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
    dc->LPtoDP(&clip);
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
    CFontSelector fs(&font, dc);
    w += 16;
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
    m_SelectByMarker.clear();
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
        CString dx = x2.FormatLabel(vr - vl);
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

BOOL CXGraph::SaveBitmap(const CString& strFileName)
{
    if (!GetSafeHwnd() || strFileName.IsEmpty()) return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    if (rc.Width() <= 0 || rc.Height() <= 0) return FALSE;
    // The chart is drawn into a bitmap like the screen's rather than copied from the screen,
    // so a window that is covered or partly off screen still gives its whole picture.
    HDC screen = ::GetDC(GetSafeHwnd());
    CBitmap bitmap;
    BOOL made = bitmap.Attach(::CreateCompatibleBitmap(screen, rc.Width(), rc.Height()));
    HDC mem = ::CreateCompatibleDC(screen);
    CPalette palette;
    if (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = (WORD)::GetSystemPaletteEntries(screen, 0, 255, lp->palPalEntry);
        if (lp->palNumEntries) palette.CreatePalette(lp);
    }
    ::ReleaseDC(GetSafeHwnd(), screen);
    if (!made || !mem) {
        if (mem) ::DeleteDC(mem);
        return FALSE;
    }
    HGDIOBJ old = ::SelectObject(mem, bitmap.GetSafeHandle());
    CDC dc;
    dc.Attach(mem);
    dc.FillSolidRect(0, 0, rc.Width(), rc.Height(), m_crBackColor);
    DrawToDC(&dc);
    dc.Detach();
    ::SelectObject(mem, old);
    ::DeleteDC(mem);

    HGLOBAL hDIB = BitmapToDIB(&bitmap, BI_RGB, palette.GetSafeHandle() ? &palette : nullptr);
    if (!hDIB) return FALSE;
    BOOL ok = WriteBitmapFile(strFileName, hDIB);
    ::GlobalFree(hDIB);
    // A file that could not be written is reported, not answered with success.
    return ok;
}

HGLOBAL CXGraph::BitmapToDIB(CBitmap* pBitmap, DWORD dwCompression, CPalette* pPalette)
{
    if (dwCompression == BI_BITFIELDS || !pBitmap || !pBitmap->GetSafeHandle()) return nullptr;
    HPALETTE hPal = pPalette && pPalette->GetSafeHandle() ? (HPALETTE)pPalette->GetSafeHandle()
                                                          : (HPALETTE)::GetStockObject(DEFAULT_PALETTE);
    BITMAP bm = {};
    if (!::GetObject(pBitmap->GetSafeHandle(), sizeof bm, &bm)) return nullptr;
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof bi;
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bi.biCompression = dwCompression;
    int colors = bi.biBitCount <= 8 ? 1 << bi.biBitCount : 0;
    DWORD header = (DWORD)(sizeof bi + colors * sizeof(RGBQUAD));

    HDC hdc = ::GetDC(nullptr);
    HPALETTE oldPal = ::SelectPalette(hdc, hPal, FALSE);
    ::RealizePalette(hdc);
    HGLOBAL hDIB = ::GlobalAlloc(GMEM_FIXED, header);
    bool ok = hDIB != nullptr;
    if (ok) {
        auto* pbi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hDIB));
        *pbi = bi;
        ok = ::GetDIBits(hdc, (HBITMAP)pBitmap->GetSafeHandle(), 0, (UINT)bi.biHeight, nullptr,
                         (BITMAPINFO*)pbi, DIB_RGB_COLORS) != 0;
        bi = *pbi;
        ::GlobalUnlock(hDIB);
    }
    if (ok && bi.biSizeImage == 0) {
        bi.biSizeImage = (((DWORD)bi.biWidth * bi.biBitCount + 31) & ~31u) / 8 * (DWORD)bi.biHeight;
        if (dwCompression != BI_RGB) bi.biSizeImage = bi.biSizeImage * 3 / 2;
    }
    if (ok) {
        HGLOBAL bigger = ::GlobalReAlloc(hDIB, header + bi.biSizeImage, GMEM_MOVEABLE);
        if (bigger) hDIB = bigger;
        ok = bigger != nullptr;
    }
    if (ok) {
        auto* pbi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hDIB));
        *pbi = bi;
        ok = ::GetDIBits(hdc, (HBITMAP)pBitmap->GetSafeHandle(), 0, (UINT)bi.biHeight,
                         reinterpret_cast<BYTE*>(pbi) + header, (BITMAPINFO*)pbi, DIB_RGB_COLORS) != 0;
        ::GlobalUnlock(hDIB);
    }
    ::SelectPalette(hdc, oldPal, FALSE);
    ::ReleaseDC(nullptr, hdc);
    if (!ok) {
        if (hDIB) ::GlobalFree(hDIB);
        return nullptr;
    }
    return hDIB;
}

BOOL CXGraph::WriteBitmapFile(const CString& strFileName, HGLOBAL hDIB)
{
    if (!hDIB) return FALSE;
    auto* pbi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(hDIB));
    if (!pbi) return FALSE;
    SIZE_T size = ::GlobalSize(hDIB);
    int colors = pbi->biBitCount <= 8 ? 1 << pbi->biBitCount : 0;
    BITMAPFILEHEADER bfh = {};
    bfh.bfType = 0x4D42;
    bfh.bfSize = (DWORD)(size + sizeof bfh);
    bfh.bfOffBits = (DWORD)(sizeof bfh + pbi->biSize + colors * sizeof(RGBQUAD));
    // Written beside the target and renamed over it: a failed write leaves any old picture.
    CMirrorFile file;
    BOOL ok = FALSE;
    if (file.Open(strFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        try {
            file.Write(&bfh, sizeof bfh);
            file.Write(pbi, (UINT)size);
            file.Close();
            ok = TRUE;
        } catch (CFileException* e) {
            e->Delete();
            file.Abort();
        }
    }
    ::GlobalUnlock(hDIB);
    return ok;
}

// ---- archive -------------------------------------------------------------------------------

namespace {

// Smallest sizes of the records, to refuse counts that the rest of the archive cannot hold.
const ULONGLONG MinCurveRecord = 7 + 20 + 4 + 11 * 4 + 3 + 2 + 4 + 1 + 4;
const ULONGLONG MinAxisRecord = 3 + 2 + 5 * 8 + 8 * 4 + 8 + 1 + 16 + 12 + 1 + 8 + 2 * sizeof(LOGFONT);

void CheckCount(CArchive& ar, ULONGLONG count, ULONGLONG minRecord)
{
    if (count > ar.BytesLeft() / minRecord) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

// The kinds of free object a chart holds.
bool IsChartObjectClass(const CObject* p)
{
    static const CRuntimeClass* const kinds[] = {RUNTIME_CLASS(CXGraphLabel), RUNTIME_CLASS(CXGraphDataNotation),
                                                 RUNTIME_CLASS(CXGraphBitmap)};
    for (const CRuntimeClass* k : kinds)
        if (p->IsKindOf(k)) return true;
    return false;
}

} // namespace

void CXGraph::Serialize(CArchive& ar, UINT nFlags)
{
    if (ar.IsStoring()) {
        ar << (DWORD)nFlags;
        if (nFlags & XGRAPH_CONTENT_SETTINGS) {
            ar << (DWORD)m_crBackColor << (DWORD)m_crInnerColor << (DWORD)m_crGraphColor << (BYTE)m_bDoubleBuffer
               << (BYTE)m_bShowLegend << (LONG)m_LegendAlignment << (BYTE)m_bSnapCursor << (LONG)m_nSnapRange
               << (LONG)m_nLeftMargin << (LONG)m_nTopMargin << (LONG)m_nRightMargin << (LONG)m_nBottomMargin
               << (LONG)m_nAxisSpace << (LONG)m_nSelectedSerie;
        }
        if (nFlags & XGRAPH_CONTENT_CURVES) {
            ar << (DWORD)m_Data.size();
            for (CXGraphDataSerie& s : m_Data) s.Serialize(ar);
            ar << (DWORD)m_XAxis.size();
            for (CXGraphAxis& a : m_XAxis) a.Serialize(ar);
            ar << (DWORD)m_YAxis.size();
            for (CXGraphAxis& a : m_YAxis) a.Serialize(ar);
        }
        if (nFlags & XGRAPH_CONTENT_OBJECTS) {
            ar << (DWORD)m_Measures.size();
            for (const tagMeasureDef& m : m_Measures)
                ar << (LONG)m.nCurve1 << (LONG)m.nIndex1 << (LONG)m.nCurve2 << (LONG)m.nIndex2;
            ar << (LONG)(m_Objects.GetCount() - 1);
            POSITION pos = m_Objects.GetHeadPosition();
            if (pos) m_Objects.GetNext(pos);   // the read-out label is the chart's own
            while (pos) ar.WriteObject(m_Objects.GetNext(pos));
        }
        return;
    }

    DWORD flags;
    ar >> flags;
    m_nArchiveContent = flags;
    if (flags & XGRAPH_CONTENT_SETTINGS) {
        DWORD d;
        BYTE b;
        LONG l;
        ar >> d; m_crBackColor = d;
        ar >> d; m_crInnerColor = d;
        ar >> d; m_crGraphColor = d;
        ar >> b; m_bDoubleBuffer = b != 0;
        ar >> b; m_bShowLegend = b != 0;
        ar >> l; m_LegendAlignment = l;
        ar >> b; m_bSnapCursor = b != 0;
        ar >> l; m_nSnapRange = l;
        LONG margins[4], space;
        ar >> margins[0] >> margins[1] >> margins[2] >> margins[3] >> space;
        // Margins and spacing are pixels of a window: values no window has mark damage.
        for (LONG m : margins)
            if (m < -10000 || m > 10000) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        if (space < -10000 || space > 10000) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        m_nLeftMargin = margins[0];
        m_nTopMargin = margins[1];
        m_nRightMargin = margins[2];
        m_nBottomMargin = margins[3];
        m_nAxisSpace = space;
        ar >> l; m_nSelectedSerie = l;
    }
    if (flags & XGRAPH_CONTENT_CURVES) {
        DWORD n;
        ar >> n;
        CheckCount(ar, n, MinCurveRecord);
        const size_t firstCurve = m_Data.size();
        for (DWORD i = 0; i < n; ++i) {
            CXGraphDataSerie serie;
            serie.Serialize(ar);
            serie.m_pGraph = this;
            m_Data.push_back(serie);
        }
        int kind = CXGraphAxis::xAxis;
        for (std::vector<CXGraphAxis>* axes : {&m_XAxis, &m_YAxis}) {
            ar >> n;
            CheckCount(ar, n, MinAxisRecord);
            for (DWORD i = 0; i < n; ++i) {
                CXGraphAxis axis;
                axis.m_pGraph = this;
                axis.Serialize(ar);
                // An X axis drawn as a Y axis (or the reverse) is a damaged record.
                XGraphCheck(ar, axis.m_AxisKind == kind);
                axes->push_back(axis);
            }
            kind = CXGraphAxis::yAxis;
        }
        // Every curve read names axes that exist: the drawing indexes the axes with them.
        for (size_t i = firstCurve; i < m_Data.size(); ++i) {
            const CXGraphDataSerie& s = m_Data[i];
            XGraphCheck(ar, s.m_nXAxis >= 0 && s.m_nXAxis < GetXAxisCount() && s.m_nYAxis >= 0 &&
                                s.m_nYAxis < GetYAxisCount());
        }
    }
    // A selection that names no curve selects none.
    if (m_nSelectedSerie < -1 || m_nSelectedSerie >= GetCurveCount()) m_nSelectedSerie = -1;
    if (flags & XGRAPH_CONTENT_OBJECTS) {
        DWORD n;
        ar >> n;
        CheckCount(ar, n, 16);
        for (DWORD i = 0; i < n; ++i) {
            LONG v[4];
            ar >> v[0] >> v[1] >> v[2] >> v[3];
            m_Measures.push_back({v[0], v[1], v[2], v[3]});
        }
        LONG k;
        ar >> k;
        if (k < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        CheckCount(ar, (ULONGLONG)k, 2);
        for (LONG i = 0; i < k; ++i) {
            CObject* p = ar.ReadObject(RUNTIME_CLASS(CXGraphObject));
            // Each object is owned once by the list: no empty entries, no second reference to
            // an object already read, and only the kinds a chart holds.
            if (!p || m_Objects.Find(p))
                AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
            if (!IsChartObjectClass(p)) {
                delete p;
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
            CXGraphObject* pObject = static_cast<CXGraphObject*>(p);
            pObject->m_pGraph = this;
            // A read object has no edit box and no resize tracker yet; a label marked as
            // being edited would show no text.
            pObject->m_bEditing = FALSE;
            pObject->m_bSizing = FALSE;
            m_Objects.AddTail(pObject);
        }
    }
    if (GetSafeHwnd()) Invalidate();
}

void CXGraph::TakeArchiveContent(CXGraph& src)
{
    UINT flags = src.m_nArchiveContent;
    if (flags & XGRAPH_CONTENT_SETTINGS) {
        m_crBackColor = src.m_crBackColor;
        m_crInnerColor = src.m_crInnerColor;
        m_crGraphColor = src.m_crGraphColor;
        m_bDoubleBuffer = src.m_bDoubleBuffer;
        m_bShowLegend = src.m_bShowLegend;
        m_LegendAlignment = src.m_LegendAlignment;
        m_bSnapCursor = src.m_bSnapCursor;
        m_nSnapRange = src.m_nSnapRange;
        m_nLeftMargin = src.m_nLeftMargin;
        m_nTopMargin = src.m_nTopMargin;
        m_nRightMargin = src.m_nRightMargin;
        m_nBottomMargin = src.m_nBottomMargin;
        m_nAxisSpace = src.m_nAxisSpace;
        m_nSelectedSerie = src.m_nSelectedSerie;
    }
    // The vectors change hands whole, so no owned point array is copied.
    m_Data.swap(src.m_Data);
    m_XAxis.swap(src.m_XAxis);
    m_YAxis.swap(src.m_YAxis);
    for (CXGraphDataSerie& s : m_Data) s.m_pGraph = this;
    for (CXGraphAxis& a : m_XAxis) a.m_pGraph = this;
    for (CXGraphAxis& a : m_YAxis) a.m_pGraph = this;
    m_Measures.insert(m_Measures.end(), src.m_Measures.begin(), src.m_Measures.end());
    POSITION pos = src.m_Objects.GetHeadPosition();
    if (pos) src.m_Objects.GetNext(pos);
    while (pos) {
        CXGraphObject* p = static_cast<CXGraphObject*>(src.m_Objects.GetNext(pos));
        p->m_pGraph = this;
        m_Objects.AddTail(p);
    }
    src.m_Objects.RemoveAll();
    src.m_Objects.AddHead(&src.m_CursorLabel);
    m_nArchiveContent = flags;
}

BOOL CXGraph::Save(const CString& strFileName, UINT nFlags)
{
    m_strArchiveError.Empty();
    if (nFlags == 0) return FALSE;
    m_pTracker = nullptr;
    m_pCurrentObject = nullptr;
    // Written to a temporary file that replaces the old one only when complete.
    CMirrorFile file;
    CFileException fe;
    if (!file.Open(strFileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe)) {
        m_strArchiveError = fe.GetMessageText();
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar, nFlags);
        ar.Close();
        file.Close();
        return TRUE;
    } catch (CException* e) {
        m_strArchiveError = e->GetMessageText();
        e->Delete();
    }
    file.Abort();
    return FALSE;
}

BOOL CXGraph::Load(const CString& strFileName)
{
    m_strArchiveError.Empty();
    CFile file;
    CFileException fe;
    if (!file.Open(strFileName, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
        m_strArchiveError = fe.GetMessageText();
        return FALSE;
    }
    // Read into a chart of its own first: a damaged file leaves this chart as it was.
    CXGraph staged;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        staged.Serialize(ar, 0);
        ar.Close();
    } catch (CException* e) {
        m_strArchiveError = e->GetMessageText();
        if (m_strArchiveError.IsEmpty()) m_strArchiveError = L"The chart file is damaged.";
        e->Delete();
        file.Abort();
        return FALSE;
    }
    file.Close();
    ResetAll();
    TakeArchiveContent(staged);
    if (GetSafeHwnd()) Invalidate();
    return TRUE;
}

// ---- interaction ---------------------------------------------------------------------------

void CXGraph::SendNotify(UINT nCode)
{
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
    if (pParent && pParent->GetSafeHwnd()) pParent->PostMessage(nMessage, wParam, (LPARAM)this);
}

void CXGraph::RepaintNow()
{
    Invalidate(FALSE);
}

void CXGraph::OnMouseMove(UINT nFlags, CPoint point)
{
    m_bLButtonDown = (nFlags & MK_LBUTTON) != 0;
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
            m_fCursorHi = x;
            DrawCursorBand(&dc);
            moved = TRUE;
        }
        tagCURSORNOTIFY note;
        note.hdr.hwndFrom = GetSafeHwnd();
        note.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
        note.hdr.code = WM_XGRAPH_CURSOR_MOVED;
        note.fX = x;
        note.fLo = m_fCursorLo < m_fCursorHi ? m_fCursorLo : m_fCursorHi;
        note.fHi = m_fCursorLo < m_fCursorHi ? m_fCursorHi : m_fCursorLo;
        note.bMoved = moved;
        CWnd* pParent = GetParent();
        if (pParent && pParent->GetSafeHwnd())
            pParent->SendMessage(WM_NOTIFY, (WPARAM)GetDlgCtrlID(), (LPARAM)&note);
        dc.Detach();
    }

    m_bObjectSelected = HitTestAndSelect(false, m_opOperation != XGRAPH_MODE_EDITPOINT) != FALSE;

    bool inPlot = m_clInnerRect.PtInRect(point) != FALSE;
    if ((m_bLButtonDown && m_opOperation == XGRAPH_MODE_PAN && inPlot) ||
        (m_bRButtonDown && m_opOperation == XGRAPH_MODE_CURSOR && inPlot)) {
        if (m_OldPoint == CPoint(0, 0)) m_OldPoint = point;
        else Pan(point);
    }
    if (m_bLButtonDown && m_opOperation == XGRAPH_MODE_ZOOM) {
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
    SetFocus();
    SetCapture();
    if (m_opOperation == XGRAPH_MODE_CURSOR) {
        CClientDC client(this);
        CDCEx dc;
        dc.Attach(client.m_hDC);
        DrawCursorBand(&dc);
        dc.Detach();
        double x = GetXAxisCount() > 0 ? m_XAxis[0].PointToValue(point.x) : 0.0;
        m_fCursorLo = m_fCursorHi = x;
    }
    m_MouseDownPoint = point;
    if (m_opOperation == XGRAPH_MODE_MEASURE) {
        FindNearestPoint(point);
        m_MouseDownPoint = point;
    }
    m_bLButtonDown = true;
    m_pCurrentObject = nullptr;
    for (POSITION pos = m_Objects.GetHeadPosition(); pos;) {
        CXGraphObject* p = static_cast<CXGraphObject*>(m_Objects.GetNext(pos));
        if (!p->m_clRect.PtInRect(point)) continue;
        m_pCurrentObject = p;
        if (p->m_bSizing && p->m_Tracker.HitTest(point) != CRectTracker::hitNothing) {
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
    HitTestAndSelect(false, false);
    m_bRButtonDown = false;
    if (m_opOperation == XGRAPH_MODE_CURSOR) {
        m_OldCursorPoint = CPoint(-1, -1);
        Invalidate(FALSE);
    }
    if (m_pCurrentObject && m_pCurrentObject->m_clRect.PtInRect(point)) m_pCurrentObject->ShowProperties();
    else PostToParent(WM_XGRAPH_RBUTTONUP, 0);
    Default();
}

BOOL CXGraph::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    std::vector<CXGraphAxis>& axes = (nFlags & MK_SHIFT) ? m_YAxis : m_XAxis;
    for (CXGraphAxis& a : axes) {
        a.SetAutoScale(false);
        double d = (a.m_fMax - a.m_fMin) / 10;
        if (zDelta < 0) a.SetRange(a.m_fMin - d, a.m_fMax - d, 0);
        else a.SetRange(a.m_fMin + d, a.m_fMax + d, 0);
    }
    Invalidate(FALSE);
    return TRUE;
}

void CXGraph::OnKeyUp(UINT nChar, UINT, UINT)
{
    bool cursor = m_opOperation == XGRAPH_MODE_CURSOR;
    bool known = true;
    auto each = [](std::vector<CXGraphAxis>& axes, double lo, double hi) {
        for (CXGraphAxis& a : axes) {
            double d = a.m_fSpan / 10.0;
            a.SetRange(a.m_fMin + lo * d, a.m_fMax + hi * d, 0);
        }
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
    if (known) Invalidate(FALSE);
    Default();
}

BOOL CXGraph::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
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
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CXGraph::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The chart keeps its own scroll position over X axis 0 at 0.1 value units per unit.
    int pos = m_nScrollPos;
    int page = m_nScrollPage;
    switch (nSBCode) {
    case SB_LINERIGHT:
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
    default:
        return;
    }
    m_nScrollPos = pos;
    if (GetXAxisCount() > 0) m_XAxis[0].SetInitialRange(pos * 0.1, pos * 0.1 + page * 0.1);
    Invalidate(FALSE);
}

BOOL CXGraph::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_DELETE &&
        m_pCurrentObject && m_pCurrentObject->m_bSizing && m_pCurrentObject != &m_CursorLabel) {
        POSITION pos = m_Objects.Find(m_pCurrentObject);
        if (pos && pos != m_Objects.GetHeadPosition()) {
            m_Objects.RemoveAt(pos);
            delete m_pCurrentObject;
            m_pCurrentObject = nullptr;
            m_pTracker = nullptr;
            Invalidate(FALSE);
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CXGraph::Pan(CPoint point)
{
    for (CXGraphAxis& a : m_YAxis) {
        double d = a.PointToValue(point.y) - a.PointToValue(m_OldPoint.y);
        a.SetRange(a.m_fMin - d, a.m_fMax - d, 0);
    }
    for (CXGraphAxis& a : m_XAxis) {
        double d = a.PointToValue(point.x) - a.PointToValue(m_OldPoint.x);
        a.SetRange(a.m_fMin - d, a.m_fMax - d, 0);
    }
    m_OldPoint = point;
    Invalidate(FALSE);
}

void CXGraph::Zoom()
{
    CRect z = m_clCurrentZoom;
    if (z.Width() < 15 || z.Height() < 15) return;
    CRect P = m_clInnerRect;
    for (CXGraphAxis& a : m_YAxis) {
        double lo = a.PointToValue(z.bottom < P.bottom ? z.bottom : P.bottom);
        double hi = a.PointToValue(z.top > P.top ? z.top : P.top);
        if (hi - lo != 0 && lo < hi) {
            a.m_ZoomHistory.push_back({a.m_fMin, a.m_fMax});
            a.m_fMin = lo;
            a.m_fMax = hi;
            a.AutoStep();
        }
    }
    for (CXGraphAxis& a : m_XAxis) {
        double lo = a.PointToValue(z.left > P.left ? z.left : P.left);
        double hi = a.PointToValue(z.right < P.right ? z.right : P.right);
        if (hi - lo != 0 && lo < hi) {
            a.m_ZoomHistory.push_back({a.m_fMin, a.m_fMax});
            a.m_fMin = lo;
            a.m_fMax = hi;
            a.AutoStep();
        }
    }
    PostToParent(WM_XGRAPH_ZOOM_CHANGED, 0);
    m_clCurrentZoom.SetRectEmpty();
}

void CXGraph::FindNearestPoint(CPoint& point)
{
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
    point.y = bestY;
}

BOOL CXGraph::HitTestAndSelect(bool bEdit, bool bHover)
{
    if (!m_bInteraction) return FALSE;
    CPoint m = m_CurrentPoint;
    CRect P = m_clInnerRect;
    bool found = false;
    bool select = m_opOperation == XGRAPH_MODE_SELECT;

    auto axisPass = [&](std::vector<CXGraphAxis>& axes, bool isY) -> int {
        int& dragged = isY ? m_nDraggedYMarker : m_nDraggedXMarker;
        for (size_t ai = 0; ai < axes.size(); ++ai) {
            CXGraphAxis& a = axes[ai];
            if (select) {
                for (size_t j = 0; j < a.m_AxisMarkers.size(); ++j) {
                    tagSERIEPOINT v = {a.m_AxisMarkers[j].fValue, a.m_AxisMarkers[j].fValue};
                    CPoint pt = a.ValueToPoint(v);
                    CRect band(0, 0, 0, 0);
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
                        break;
                    }
                    if (m_bLButtonDown && dragged < 0 && in) dragged = (int)j;
                    if (!m_bLButtonDown) dragged = -1;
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
            if (select && a.m_bSelected && !a.m_clRect.PtInRect(m))
                a.SetMarker((UINT)a.m_AxisMarkers.size(), a.PointToValue(isY ? m.y : m.x), 0, PS_SOLID);
            a.m_bSelected = a.m_clRect.PtInRect(m);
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
        if (objectTook) continue;
        for (const tagHITTEST& h : s.m_HitTestSegments) {
            CRect r(h.x1, h.y1, h.x2, h.y2);
            r.NormalizeRect();
            r.InflateRect(2, 2);
            if (!r.PtInRect(m) || !CXGraphDataSerie::HitTest(h.x1, h.y1, h.x2, h.y2, m.x, m.y, 4)) continue;
            if (bHover) return TRUE;
            if (!found) {
                PostToParent(bEdit ? WM_XGRAPH_CURVE_EDIT : WM_XGRAPH_CURVE_SELECTED, c);
                m_nSelectedSerie = c;
                if (bEdit) editCurve = c;
                if (m_nDragPoint < 0 && s.m_nXAxis < GetXAxisCount()) {
                    m_nDragCurve = c;
                    m_nDragPoint = NearestPoint(c, m_XAxis[s.m_nXAxis].PointToValue(m.x - s.m_nMarkerSize / 2));
                }
                s.m_bSelected = TRUE;
                found = true;
            }
            break;
        }
    }

    if (editCurve >= 0) ShowProperties(nullptr, &m_Data[editCurve]);

    m_bTmpDC = false;
    if (m_bLButtonDown && m_nDragCurve >= 0 && m_nDragCurve < GetCurveCount() && m_nDragPoint >= 0 &&
        m_opOperation == XGRAPH_MODE_EDITPOINT) {
        CXGraphDataSerie& s = m_Data[m_nDragCurve];
        if (m_nDragPoint < s.m_nCount && s.m_nYAxis < GetYAxisCount()) {
            double y = m_YAxis[s.m_nYAxis].PointToValue(m.y);
            m_PointEdit = {m_nDragCurve, m_nDragPoint, s.m_pData[m_nDragPoint].y, y};
            PostToParent(WM_XGRAPH_POINT_MOVED, (WPARAM)&m_PointEdit);
            s.m_pData[m_nDragPoint].y = y;
            m_fCurrentEditValue = y;
            m_bTmpDC = true;
            Invalidate(FALSE);
        }
    }

    if (!found) {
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
        PostToParent(WM_XGRAPH_CHART_EDIT, 0);
        ShowProperties(nullptr, nullptr);
        Invalidate(FALSE);
    }
    return FALSE;
}

// ---- commands ------------------------------------------------------------------------------

void CXGraph::OnSelect()
{
    m_CursorLabel.m_bVisible = FALSE;
    m_opOperation = XGRAPH_MODE_SELECT;
    Invalidate(FALSE);
}

void CXGraph::OnInsertLabel()
{
    InsertLabelCentered(L"");
    Invalidate(FALSE);
}

void CXGraph::OnZoom()
{
    m_CursorLabel.m_bVisible = FALSE;
    m_clCurrentZoom.SetRectEmpty();
    m_opOperation = XGRAPH_MODE_ZOOM;
    Invalidate(FALSE);
}

void CXGraph::OnResetZoom()
{
    m_CursorLabel.m_bVisible = FALSE;
    for (CXGraphAxis& a : m_YAxis) a.ResetRange();
    for (CXGraphAxis& a : m_XAxis) a.ResetRange();
    Invalidate(FALSE);
}

void CXGraph::OnPan()
{
    m_CursorLabel.m_bVisible = FALSE;
    m_opOperation = XGRAPH_MODE_PAN;
    for (CXGraphAxis& a : m_YAxis) a.SetAutoScale(false);
    for (CXGraphAxis& a : m_XAxis) a.SetAutoScale(false);
    Invalidate(FALSE);
}

void CXGraph::ShowProperties(CXGraphAxis* pAxis, CXGraphDataSerie* pSerie)
{
    if (!m_bInteraction || !GetSafeHwnd()) return;
    CChartPage dlg(this);
    dlg.m_pGraph = this;
    dlg.m_pAxis = pAxis;
    dlg.m_pSerie = pSerie;
    dlg.DoModal();
    Invalidate(TRUE);
}

void CXGraph::OnProperties()
{
    HitTestAndSelect(true, false);
}

void CXGraph::OnLinearTrend()
{
    if (m_nSelectedSerie >= 0 && m_nSelectedSerie < GetCurveCount()) AddLinearTrend(&m_Data[m_nSelectedSerie]);
}

void CXGraph::OnCubicTrend()
{
    if (m_nSelectedSerie >= 0 && m_nSelectedSerie < GetCurveCount()) AddCubicTrend(&m_Data[m_nSelectedSerie]);
}

void CXGraph::OnCursor()
{
    OnPan();
    m_nSnappedCurve = m_nForcedSnapCurve;
    m_OldCursorPoint = CPoint(-1, -1);
    m_opOperation = XGRAPH_MODE_CURSOR;
    if (m_nCursorFlags & XGRAPH_CURSOR_READOUT) {
        CRect P = m_clInnerRect;
        m_CursorLabel.m_clRect.SetRect(P.left + 1, P.top, P.left + 150, P.top + 50);
    }
}

void CXGraph::OnForward()
{
    PostToParent(WM_XGRAPH_FORWARD, 0);
}

void CXGraph::OnUndoZoom()
{
    for (std::vector<CXGraphAxis>* axes : {&m_YAxis, &m_XAxis})
        for (CXGraphAxis& a : *axes) {
            if (a.m_ZoomHistory.empty()) continue;
            a.m_fMin = a.m_ZoomHistory.back().fMin;
            a.m_fMax = a.m_ZoomHistory.back().fMax;
            a.m_ZoomHistory.pop_back();
            a.AutoStep();
        }
    PostToParent(WM_XGRAPH_ZOOM_CHANGED, 0);
    m_clCurrentZoom.SetRectEmpty();
    Invalidate(FALSE);
}

void CXGraph::OnEditPoint()
{
    m_opOperation = XGRAPH_MODE_EDITPOINT;
    Invalidate(FALSE);
}

void CXGraph::OnMeasure()
{
    m_opOperation = XGRAPH_MODE_MEASURE;
    m_clMeasureRect.SetRectEmpty();
    Invalidate(FALSE);
}
