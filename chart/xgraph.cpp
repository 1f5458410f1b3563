// The chart window: construction and message map, its curves and axes, labels and notations.
#include "xgraph.h"
#include <cfloat>
#include <cmath>
#include <vector>

// Lets MFC create CXGraph by run-time class and gives its archived form schema number 1.
IMPLEMENT_SERIAL(CXGraph, CWnd, 1)

const COLORREF CurveColors[12] = {
    0x000080, 0x0000FF, 0x008080, 0x00FFFF, 0x008000, 0x00FF00,
    0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
};

// These statics are one set for the process, not one per chart: -1 means no drag is under way, and
// a drag started in one chart is seen by every other.
int CXGraph::m_nDraggedYMarker = -1;
int CXGraph::m_nDraggedXMarker = -1;
int CXGraph::m_nDragCurve = -1;
int CXGraph::m_nDragPoint = -1;
// Curve and point -1 mean no point is being edited.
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
    // Each chart gets its own copy of the eight marker drawing callbacks, so replacing one in
    // m_pDrawFn leaves other charts unchanged.
    for (int i = 0; i < 8; ++i) m_pDrawFn[i] = MarkerShapes[i];
    // All -1: no measurement has been started.
    m_MeasureDef = {-1, -1, -1, -1};
    m_CursorLabel.m_clRect.SetRect(100, 100, 200, 175);
    m_CursorLabel.m_bVisible = FALSE;
    m_CursorLabel.m_bCanEdit = FALSE;
    m_CursorLabel.m_bBorder = true;
    m_CursorLabel.m_pGraph = this;
    // The cursor label is a member, not a heap object, and sits at the head of m_Objects: ResetAll
    // deletes only the entries after the head, and the destructor unlinks it without deleting it.
    m_Objects.AddHead(&m_CursorLabel);

    HINSTANCE hInst = ::GetModuleHandle(nullptr);
    WNDCLASS wc;
    // The window class is registered once per module: a later chart finds it through GetClassInfo
    // and skips registration. A failed registration throws a resource exception.
    if (!::GetClassInfo(hInst, L"XGraph", &wc)) {
        wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // A system colour index plus one is the Win32 way to name that system colour's brush.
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
    // An index equal to the current count appends: nCurve == GetCurveCount() adds a curve, and the
    // same holds for each axis. The asserts stop debug builds; the check below answers null in
    // release builds.
    ASSERT(nCurve >= 0 && nCurve <= GetCurveCount());
    ASSERT(nXAxis >= 0 && nXAxis <= GetXAxisCount());
    ASSERT(nYAxis >= 0 && nYAxis <= GetYAxisCount());
    if (!pData || nCount <= 0) return nullptr;
    if (nCurve < 0 || nCurve > GetCurveCount() || nXAxis < 0 || nXAxis > GetXAxisCount() || nYAxis < 0 ||
        nYAxis > GetYAxisCount())
        return nullptr;

    // Append branch: the serie is set up in a local and pushed, and SetPoints then runs on the
    // element stored in m_Data, not on the local that is about to go away.
    if (nCurve == GetCurveCount()) {
        CXGraphDataSerie serie;
        serie.m_nXAxis = nXAxis;
        serie.m_nYAxis = nYAxis;
        serie.m_nIndex = nCurve;
        // Colours cycle through the twelve entries: the thirteenth curve (index 12) gets
        // CurveColors[0] again.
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
    // Only an index equal to the count creates an axis. Growing m_XAxis or m_YAxis may move every
    // axis, which can leave earlier pointers from GetXAxis or GetYAxis dangling.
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
    // Set again so the replace branch, where the serie already existed, is covered too.
    m_Data[nCurve].m_pGraph = this;
    FitAxesToCurve(nXAxis, nYAxis, nCurve);
    if (GetSafeHwnd()) Invalidate();
    // The pointer is into m_Data and holds until the next append, delete or reset.
    return &m_Data[nCurve];
}

CXGraphDataSerie* CXGraph::GetCurve(int nIndex)
{
    ASSERT(nIndex >= 0 && nIndex < GetCurveCount());
    // Out of range answers a freshly reset scratch serie instead of null, so writes through the
    // pointer change no curve. Every such call resets it again.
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
    // X and Y requests share one scratch axis; the Y path also marks it as a Y axis.
    if (nIndex < 0 || nIndex >= GetYAxisCount()) {
        m_ScratchAxis = CXGraphAxis();
        m_ScratchAxis.m_AxisKind = CXGraphAxis::yAxis;
        return &m_ScratchAxis;
    }
    return &m_YAxis[nIndex];
}

int CXGraph::GetCurveIndex(const CXGraphDataSerie* pSerie) const
{
    // Matches by address, so only a pointer into m_Data (as from GetCurve or SetCurveData) is
    // found; a copy of a curve gives -1.
    for (size_t i = 0; i < m_Data.size(); ++i)
        if (&m_Data[i] == pSerie) return (int)i;
    return -1;
}

int CXGraph::GetAxisIndex(const CXGraphAxis* pAxis) const
{
    // X axes are searched before Y axes, and the answer does not say which list it came from:
    // index 0 may be either kind.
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
    // Curves after nIndex move down one index, which is why every stored curve index and address
    // is dropped next.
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
    // Leaves exactly one curve selected and clears the flag on all others.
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
    // Deletes every object after the head, freeing the labels and notations inserted with new. The
    // head, the member cursor label, stays.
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

// Only widens: the four bounds come in holding a starting range and leave holding its union with
// the curve's finite points. With fXMin 0, fXMax 10 and points at x -2, 5 and 12, they leave as -2
// and 12.
void CXGraph::GetCurveExtent(int nCurve, double& fXMin, double& fXMax, double& fYMin, double& fYMax)
{
    if (nCurve < 0 || nCurve >= GetCurveCount()) return;
    const CXGraphDataSerie& s = m_Data[nCurve];
    // In the order of the curve's axes (on a date axis, of the times).
    const CXGraphAxis* ax = s.m_nXAxis >= 0 && s.m_nXAxis < GetXAxisCount() ? &m_XAxis[s.m_nXAxis] : nullptr;
    const CXGraphAxis* ay = s.m_nYAxis >= 0 && s.m_nYAxis < GetYAxisCount() ? &m_YAxis[s.m_nYAxis] : nullptr;
    // With no valid axis, raw values are compared.
    auto place = [](const CXGraphAxis* a, double v) { return a ? a->Position(v) : v; };
    for (int i = 0; i < s.m_nCount; ++i) {
        const tagSERIEPOINT& p = s.m_pData[i];
        // A sample that is not a number (or infinite) is a gap in the curve, not an extent.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (place(ax, p.x) > place(ax, fXMax)) fXMax = p.x;
        if (place(ax, p.x) < place(ax, fXMin)) fXMin = p.x;
        if (place(ay, p.y) > place(ay, fYMax)) fYMax = p.y;
        if (place(ay, p.y) < place(ay, fYMin)) fYMin = p.y;
    }
}

void CXGraph::FitAxesToCurve(int nXAxis, int nYAxis, int nCurve)
{
    if (nXAxis < 0 || nXAxis >= GetXAxisCount() || nYAxis < 0 || nYAxis >= GetYAxisCount()) return;
    CXGraphAxis& ax = m_XAxis[nXAxis];
    CXGraphAxis& ay = m_YAxis[nYAxis];
    // Starts from the axes' initial ranges, so fitting a curve only ever widens them; fitting
    // several curves in turn covers them all.
    double xmin = ax.m_fInitialMin, xmax = ax.m_fInitialMax, ymin = ay.m_fInitialMin, ymax = ay.m_fInitialMax;
    GetCurveExtent(nCurve, xmin, xmax, ymin, ymax);
    // A curve without a single finite point has no extent: the ranges stay as they were.
    if (ax.Position(xmin) <= ax.Position(xmax)) ax.SetInitialRange(xmin, xmax);
    if (ay.Position(ymin) <= ay.Position(ymax)) ay.SetInitialRange(ymin, ymax);
}

CPoint CXGraph::ValueToPoint(double fX, double fY)
{
    tagSERIEPOINT p = {fX, fY};
    CPoint pt(0, 0);
    // Only the first X and the first Y axis are used; a coordinate with no axis of its kind stays
    // 0.
    if (GetXAxisCount() > 0) pt.x = m_XAxis[0].ValueToPoint(p).x;
    if (GetYAxisCount() > 0) pt.y = m_YAxis[0].ValueToPoint(p).y;
    return pt;
}

void CXGraph::PointToValue(CPoint point, double& fX, double& fY)
{
    // With no axis of a kind, the matching output is left as the caller set it.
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
    // The cursor's X pixel becomes a value on the curve's own X axis. Y is read from the nearest
    // sample, not interpolated; an invalid curve or axis answers (0, 0).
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
    // With the keep-in-view flag set, every call recentres the view. Otherwise the view moves only
    // when the target falls outside the current range, compared in axis positions.
    bool keepAlways = (m_nCursorFlags & XGRAPH_CURSOR_KEEPINVIEW) != 0;
    const double at = ax.Position(fX);
    if (bKeepInView && (keepAlways || at < ax.Position(ax.m_fMin) || at > ax.Position(ax.m_fMax))) {
        double span = ax.PositionSpan();
        // Recentres the range on the target and keeps its width in axis positions. The Y axis is
        // treated the same way below, using the nearest sample's y.
        ax.SetRange(ax.ValueAt(at - span / 2), ax.ValueAt(at + span / 2), 0);
    }
    const double up = ay.Position(y);
    if (bKeepInView && (keepAlways || up < ay.Position(ay.m_fMin) || up > ay.Position(ay.m_fMax))) {
        double span = ay.PositionSpan();
        ay.SetRange(ay.ValueAt(up - span / 2), ay.ValueAt(up + span / 2), 0);
    }
    if (GetSafeHwnd()) Invalidate();
}

int CXGraph::GetZoomDepth()
{
    if (GetXAxisCount() == 0) return 0;
    // Depth is read from the first X axis's zoom history only.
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
    // Count, axes and name are taken here, while pSource still points at the curve; after
    // SetCurveData only pNew is used.
    int count = pSource->m_nCount;
    int xAxis = pSource->m_nXAxis, yAxis = pSource->m_nYAxis;
    CString name = pSource->GetName() + (bCubic ? L" cubic trend" : L" linear trend");
    // The trend curve goes at the end, on the source's axes, with the source's point count.
    CXGraphDataSerie* pNew = SetCurveData(pTrend, count, GetCurveCount(), xAxis, yAxis, true);
    if (pNew) pNew->SetName(name);
    // The trend buffer is freed here whether or not the append succeeded.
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
    // Also hides the cursor readout label, so it does not stay on screen in passive mode.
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
    // Weight 400 is GDI's normal weight. lfHeight follows GDI's sign rule: a negative value gives
    // character height and a positive one gives cell height.
    lf.lfWeight = 400;
    wcscpy(lf.lfFaceName, L"Times New Roman");
    pLabel->SetFont(&lf);
    pLabel->SetTextColor(crText);
    pLabel->SetTransparent(true);
    pLabel->SetBorder(false);
    // The chart owns the label from here: ResetAll, which the destructor also calls, deletes it,
    // so the caller must not.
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
    // Centred on the plot rectangle of the last layout. While that rectangle is still empty at the
    // origin, the label spans (-50, -50) to (50, 50).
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
    // Points are numbered from 1 in the text: nPoint 0 reads "[1] : ", followed by the formatted
    // X, its label, a comma, the formatted Y and its label.
    text.Format(L"[%d] : ", nPoint + 1);
    text += X.FormatLabel(p.x) + X.m_cLabel + L"," + Y.FormatLabel(p.y) + Y.m_cLabel;
    CXGraphDataNotation* pNote = new CXGraphDataNotation;
    pNote->m_fXVal = p.x;
    pNote->m_fYVal = p.y;
    pNote->m_nCurve = nCurve;
    pNote->m_nIndex = nPoint;
    pNote->m_cText = text;
    pNote->m_pGraph = this;
    // The notation joins the chart's owned objects and is deleted by ResetAll.
    m_Objects.AddTail(pNote);
    if (GetSafeHwnd()) Invalidate();
}
