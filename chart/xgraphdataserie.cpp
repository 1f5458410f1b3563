/*
 * Holds one curve's points and its drawing settings. It draws the curve as a polyline or as dots,
 * with an optional filled area and with markers, hit-tests it, saves it, and builds trend and
 * moving-average curves from it. Draw maps each point to pixels through the X and Y axes the chart
 * holds for the curve, and it records the drawn segments for later hit tests. The point array is
 * either owned, as m_bAutoDelete says, or borrowed. FreePoints, SetPoints, assignment and loading
 * keep that flag in step with m_pData. The trend and average methods return new arrays made with
 * new[], or null on failure.
 */
#include "xgraphdataserie.h"
#include "xgraph.h"
#include "xgraphaxis.h"
#include "vector2d.h"
#include "penselector.h"
#include "brushselector.h"
#include <algorithm>
#include <cmath>
#include <new>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CXGraphDataSerie, CXGraphObject, 1)

CXGraphDataSerie::CXGraphDataSerie()
    : m_pData(nullptr), m_nCount(0), m_nFirstIndex(0), m_nLastIndex(0), m_nXAxis(0), m_nYAxis(0),
      m_nIndex(0), m_nLineSize(1), m_nFillStyle(6), m_nMarkerStyle(0), m_nMarkerType(0), m_nMarkerSize(10),
      m_nLineStyle(PS_SOLID), m_bAutoDelete(false), m_bShowMarker(false), m_bFillBeneath(false),
      m_bFillTransparent(true), m_crFillColor(0xFFFFFF), m_cLabel(L" "), m_nDrawStyle(0), m_nFillCurve(1)
{
}

CXGraphDataSerie::CXGraphDataSerie(const CXGraphDataSerie& src) : CXGraphDataSerie()
{
    *this = src;
}

CXGraphDataSerie& CXGraphDataSerie::operator=(const CXGraphDataSerie& src)
{
    if (this == &src) return *this;
    m_bVisible = src.m_bVisible;
    m_bShowMarker = src.m_bShowMarker;
    m_bFillBeneath = src.m_bFillBeneath;
    m_pGraph = src.m_pGraph;
    m_nLineStyle = src.m_nLineStyle;
    m_nLineSize = src.m_nLineSize;
    m_nDrawStyle = src.m_nDrawStyle;
    m_nXAxis = src.m_nXAxis;
    m_nYAxis = src.m_nYAxis;
    m_crColor = src.m_crColor;
    m_nFillStyle = src.m_nFillStyle;
    m_nFirstIndex = src.m_nFirstIndex;
    m_nLastIndex = src.m_nLastIndex;
    m_bFillTransparent = src.m_bFillTransparent;
    m_HitTestSegments = src.m_HitTestSegments;
    m_nMarkerStyle = src.m_nMarkerStyle;
    m_nMarkerType = src.m_nMarkerType;
    m_nMarkerSize = src.m_nMarkerSize;
    m_nIndex = src.m_nIndex;
    m_cLabel = src.m_cLabel;
    m_PS = src.m_PS;
    m_nFillCurve = src.m_nFillCurve;
    m_crFillColor = src.m_crFillColor;
    // Points: an owned array is duplicated so that each curve frees only its own; a caller's
    // array stays shared.
    FreePoints();
    m_nCount = src.m_nCount;
    // Example: a source that owns 100 points gives this curve its own copy of 100 points, and the
    // copy is owned. A borrowed source array is shared and stays unowned here.
    if (src.m_bAutoDelete && src.m_pData && src.m_nCount > 0) {
        m_pData = new tagSERIEPOINT[src.m_nCount];
        std::memcpy(m_pData, src.m_pData, sizeof(tagSERIEPOINT) * src.m_nCount);
        m_bAutoDelete = true;
    } else {
        m_pData = src.m_pData;
        m_bAutoDelete = false;
    }
    return *this;
}

CXGraphDataSerie::~CXGraphDataSerie()
{
    FreePoints();
}

void CXGraphDataSerie::FreePoints()
{
    // A borrowed array is only forgotten, never deleted.
    if (m_bAutoDelete) delete[] m_pData;
    m_pData = nullptr;
    m_bAutoDelete = false;
}

void CXGraphDataSerie::SetPoints(tagSERIEPOINT* pData, int nCount, bool bCopy)
{
    // The curve's own array handed back without a copy stays the curve's: it must not be
    // orphaned (nobody would free it) nor freed while in use.
    if (!bCopy && pData == m_pData && m_bAutoDelete) {
        m_nCount = nCount;
        return;
    }
    tagSERIEPOINT* pNew = pData;
    if (bCopy) {
        // A copy always allocates at least one element, so a count of zero still leaves a non-null
        // array.
        pNew = new tagSERIEPOINT[nCount > 0 ? nCount : 1];
        if (nCount > 0) std::memcpy(pNew, pData, sizeof(tagSERIEPOINT) * nCount);
    }
    // The old owned array is deleted only after any copy has been taken, and only when it is not
    // the new array. A copy of the curve's own array is therefore safe.
    if (m_bAutoDelete && m_pData != pNew) delete[] m_pData;
    m_pData = pNew;
    m_nCount = nCount;
    m_bAutoDelete = bCopy;
}

void CXGraphDataSerie::ResetIndexRange()
{
    m_nFirstIndex = 0;
    // An empty curve gives a last index of -1.
    m_nLastIndex = m_nCount - 1;
}

void CXGraphDataSerie::GetSettings(tagSERIESETTINGS* s) const
{
    // Zeroing first leaves every field that is not set below at 0.
    std::memset(s, 0, sizeof *s);
    s->nCount = m_nCount;
    s->nFirstIndex = m_nFirstIndex;
    s->nLastIndex = m_nLastIndex;
    s->nXAxis = m_nXAxis;
    s->nYAxis = m_nYAxis;
    s->nIndex = m_nIndex;
    s->nLineSize = m_nLineSize;
    s->nFillStyle = m_nFillStyle;
    s->nMarkerStyle = m_nMarkerStyle;
    s->nMarkerType = m_nMarkerType;
    s->nMarkerSize = m_nMarkerSize;
    s->nLineStyle = m_nLineStyle;
    s->bFlag = 1;
    s->bShowMarker = m_bShowMarker;
    s->bFillBeneath = m_bFillBeneath;
    s->nFillCurve = m_nFillCurve;
    s->bFillTransparent = m_bFillTransparent;
    s->crFillColor = m_crFillColor;
    // The label is cut to 259 characters and always ends at index 259.
    wcsncpy(s->szLabel, m_cLabel, 259);
    s->szLabel[259] = 0;
    s->nDrawStyle = m_nDrawStyle;
}

void CXGraphDataSerie::AddHitSegment(int x1, int y1, int x2, int y2)
{
    m_HitTestSegments.push_back({x1, y1, x2, y2});
}

BOOL CXGraphDataSerie::HitTest(int x1, int y1, int x2, int y2, int px, int py, int nPenWidth)
{
    // The tolerance is half the pen width and at least 1 pixel. Example: width 5 gives 2, and
    // width 1 gives 1.
    int tolerance = nPenWidth / 2;
    if (tolerance < 1) tolerance = 1;
    POINT p1 = {x1, y1}, p2 = {x2, y2}, q = {px, py};
    double d = Vec2DistanceToLine(&p1, &p2, &q);
    // The distance may be signed, so both sides of the line are accepted.
    return d >= -tolerance && d <= tolerance;
}

void CXGraphDataSerie::Draw(CDC* pDC)
{
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    // Old segments are dropped first, so a curve that draws nothing cannot be hit.
    m_HitTestSegments.clear();
    if (!m_pGraph || !m_pData || m_nCount <= 0) return;
    if (m_nXAxis < 0 || m_nXAxis >= m_pGraph->GetXAxisCount() || m_nYAxis < 0 ||
        m_nYAxis >= m_pGraph->GetYAxisCount())
        return;
    CXGraphAxis* ax = m_pGraph->GetXAxis(m_nXAxis);
    CXGraphAxis* ay = m_pGraph->GetYAxis(m_nYAxis);
    auto pixel = [&](CXGraphAxis* x, CXGraphAxis* y, const tagSERIEPOINT& p) {
        return CPoint(x->ValueToPoint(p).x, y->ValueToPoint(p).y);
    };

    COLORREF pen;
    if (dc->m_bMono) pen = RGB(0, 0, 0);
    else if (m_bSelected)
        pen = RGB(255 - GetRValue(m_crColor), 255 - GetGValue(m_crColor), 255 - GetBValue(m_crColor));
    else pen = m_crColor;

    CXGraphDataSerie* partner = nullptr;
    if (m_bFillBeneath && m_nFillCurve >= 0) {
        // A partner that names no curve (or has no points) leaves the area unfilled.
        if (m_nFillCurve < m_pGraph->GetCurveCount()) partner = m_pGraph->GetCurve(m_nFillCurve);
        if (partner && (!partner->m_pData || partner->m_nCount <= 0 || partner->m_nXAxis < 0 ||
                        partner->m_nXAxis >= m_pGraph->GetXAxisCount() || partner->m_nYAxis < 0 ||
                        partner->m_nYAxis >= m_pGraph->GetYAxisCount()))
            partner = nullptr;
    }
    // A negative m_nFillCurve fills down to the bottom of the plot. Otherwise a usable partner
    // curve is needed, and the area is filled between the two curves.
    bool fill = m_bFillBeneath && (m_nFillCurve < 0 || partner);

    // The vertices to draw. Points that share a pixel column are drawn as the column's whole
    // range: from where the curve entered the column to its lowest and highest point and on to
    // where it leaves, so that a spike narrower than a column still shows. Each column costs at
    // most four vertices, however many points fall into it. A sample that is not a finite
    // number is a gap: the line stops before it and starts again after it.
    std::vector<POINT> line;
    std::vector<size_t> runs;   // where each unbroken stretch of the line starts
    {
        LONG lo = 0, hi = 0, out = 0;
        auto closeColumn = [&]() {
            // The column's vertices run from the smaller y to the larger or the other way, so that
            // the last one before the exit is the nearer to it. Example: entry 50, then 10, 80 and
            // 60 gives lo 10, hi 80, out 60. Since 60 - 10 >= 80 - 60, the vertices are 10, 80,
            // 60. A vertex equal to the previous y is skipped.
            const bool lowFirst = out - lo >= hi - out;   // end the column near where it leaves
            for (LONG y : {lowFirst ? lo : hi, lowFirst ? hi : lo, out})
                if (y != line.back().y) line.push_back(CPoint(line.back().x, y));
        };
        bool inRun = false;
        for (int i = 0; i < m_nCount; ++i) {
            const tagSERIEPOINT& p = m_pData[i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                if (inRun) closeColumn();
                inRun = false;
                continue;
            }
            const CPoint Q = pixel(ax, ay, p);
            // A point in the same pixel column as the last vertex only widens the column's range;
            // no vertex is added for it.
            if (inRun && Q.x == line.back().x) {
                lo = std::min(lo, Q.y);
                hi = std::max(hi, Q.y);
                out = Q.y;
                continue;
            }
            if (inRun) closeColumn();
            else runs.push_back(line.size());
            inRun = true;
            line.push_back(Q);
            // The entry point starts the range, so it counts toward the lowest and highest point.
            lo = hi = out = Q.y;
        }
        if (inRun) closeColumn();
    }
    if (line.empty()) return;
    runs.push_back(line.size());
    // Segments are added only within each unbroken stretch, so a gap never joins the pieces on its
    // two sides.
    for (size_t r = 0; r + 1 < runs.size(); ++r)
        for (size_t i = runs[r] + 1; i < runs[r + 1]; ++i)
            AddHitSegment(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);

    std::vector<POINT> poly;
    {
        CPenSelector ps(pen, m_nLineSize, dc, m_nLineStyle);
        const int w = m_nLineSize;
        // Any non-zero draw style draws each vertex as a circle of radius equal to the line width
        // instead of a line.
        if (m_nDrawStyle != 0) {
            for (const POINT& Q : line)
                dc->Ellipse(Q.x - w, Q.y - w, Q.x + w, Q.y + w);
        } else {
            for (size_t r = 0; r + 1 < runs.size(); ++r)
                dc->Polyline(line.data() + runs[r], (int)(runs[r + 1] - runs[r]));
        }
        if (fill) {
            // The polygon follows every vertex across all stretches, so gaps are bridged in the
            // filled area.
            poly = line;
            if (!partner) {
                CRect plot = m_pGraph->m_clInnerRect;
                // Drops to the bottom of the plot under the last vertex and the first one, which
                // closes the area under the curve.
                poly.push_back(CPoint(line.back().x, plot.bottom));
                poly.push_back(CPoint(line.front().x, plot.bottom));
            } else {
                CXGraphAxis* px = m_pGraph->GetXAxis(partner->m_nXAxis);
                CXGraphAxis* py = m_pGraph->GetYAxis(partner->m_nYAxis);
                // The partner's finite points are added in reverse order, so the outline runs
                // along this curve and back along the partner.
                for (int i = partner->m_nCount - 1; i >= 0; --i) {
                    const tagSERIEPOINT& p = partner->m_pData[i];
                    if (std::isfinite(p.x) && std::isfinite(p.y)) poly.push_back(pixel(px, py, p));
                }
            }
        }
    }
    if (fill && poly.size() >= 3) {
        int oldMode = dc->SetBkMode(m_bFillTransparent ? TRANSPARENT : OPAQUE);
        // A transparent fill uses R2_NOTXORPEN. Otherwise the current mode is read so that it can
        // be restored the same way.
        int oldRop = m_bFillTransparent ? dc->SetROP2(R2_NOTXORPEN) : dc->GetROP2();
        // The fill has no outline; the curve itself was drawn above.
        CPen* oldPen = (CPen*)dc->SelectStockObject(NULL_PEN);
        COLORREF fc = dc->m_bMono ? RGB(0, 0, 0) : m_crFillColor;
        {
            // A style of 6 or one outside 0 to 5 uses the brush made from the colour alone. Styles
            // 0 to 5 are passed on as the brush's style.
            CBrushSelector* bs = m_nFillStyle == 6 || m_nFillStyle < 0 || m_nFillStyle > 5
                                     ? new CBrushSelector(fc, dc)
                                     : new CBrushSelector(fc, m_nFillStyle, dc);
            dc->Polygon(poly.data(), (int)poly.size());
            delete bs;
        }
        dc->SelectObject(oldPen);
        dc->SetROP2(oldRop);
        dc->SetBkMode(oldMode);
    }
}

void CXGraphDataSerie::DrawMarkers(CDC* pDC)
{
    CDCEx* dc = static_cast<CDCEx*>(pDC);
    if (!m_pGraph || !m_pData || m_nCount <= 0 || m_nMarkerSize <= 0) return;
    if (m_nXAxis < 0 || m_nXAxis >= m_pGraph->GetXAxisCount() || m_nYAxis < 0 ||
        m_nYAxis >= m_pGraph->GetYAxisCount())
        return;
    CXGraphAxis* ax = m_pGraph->GetXAxis(m_nXAxis);
    CXGraphAxis* ay = m_pGraph->GetYAxis(m_nYAxis);
    // Aims for about one marker per four marker widths of plot. Example: 400 pixels with size 10
    // gives k = 10, and 1000 points then give a stride of 100.
    int k = (m_pGraph->m_clInnerRect.Width() / m_nMarkerSize) / 4;
    int stride = k > 0 ? m_nCount / k : 2;
    // When there are fewer points than k, the stride comes out as 0 and is set to 2. The stride is
    // also 2 when k is 0.
    if (stride < 1) stride = 2;
    // While points are being edited, every point gets a marker so that each one can be seen.
    if (m_pGraph->m_opOperation == XGRAPH_MODE_EDITPOINT) stride = 1;
    // Style 0 draws the key of the curve's place in the chart, and other styles draw the key that
    // m_nMarkerType chooses.
    int number = m_nMarkerStyle == 0 ? m_pGraph->GetCurveIndex(this) : m_nMarkerType;
    COLORREF color = dc->m_bMono ? RGB(0, 0, 0) : m_crColor;
    for (int i = 0; i < m_nCount; i += stride) {
        if (!std::isfinite(m_pData[i].x) || !std::isfinite(m_pData[i].y)) continue;   // a gap
        CPoint P(ax->ValueToPoint(m_pData[i]).x, ay->ValueToPoint(m_pData[i]).y);
        ay->DrawSerieKey(dc, P.x - m_nMarkerSize / 2, P.y - m_nMarkerSize / 2, number, m_nMarkerSize, color,
                         m_nMarkerStyle == 1);
    }
}

void CXGraphDataSerie::Serialize(CArchive& ar)
{
    CXGraphObject::Serialize(ar);
    if (ar.IsStoring()) {
        // Loading reads these values in this same order, so the two branches must change together.
        ar << (LONG)m_nCount;
        if (m_nCount > 0 && m_pData) ar.Write(m_pData, (UINT)(sizeof(tagSERIEPOINT) * m_nCount));
        ar << (LONG)m_nFirstIndex << (LONG)m_nLastIndex << (LONG)m_nXAxis << (LONG)m_nYAxis << (LONG)m_nIndex
           << (LONG)m_nLineSize << (LONG)m_nFillStyle << (LONG)m_nMarkerStyle << (LONG)m_nMarkerType
           << (LONG)m_nMarkerSize << (DWORD)m_nLineStyle;
        ar << (BYTE)m_bShowMarker << (BYTE)m_bFillBeneath << (BYTE)m_bFillTransparent;
        ar << (short)m_nFillCurve << (DWORD)m_crFillColor << m_cLabel << (LONG)m_nDrawStyle;
        return;
    }
    LONG n;
    ar >> n;
    // The points must be in the archive before any memory is taken for them.
    if (n < 0 || (ULONGLONG)n * sizeof(tagSERIEPOINT) > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // The array is filled before the curve gives up its old points. A failed read frees only the
    // new array and leaves the curve as it was.
    tagSERIEPOINT* p = new tagSERIEPOINT[n > 0 ? n : 1];
    try {
        if (n > 0) ar.EnsureRead(p, (UINT)(sizeof(tagSERIEPOINT) * n));
    } catch (...) {
        delete[] p;
        throw;
    }
    FreePoints();
    m_pData = p;
    m_nCount = n;
    m_bAutoDelete = true;
    LONG v;
    ar >> v; m_nFirstIndex = v;
    ar >> v; m_nLastIndex = v;
    ar >> v; m_nXAxis = v;
    ar >> v; m_nYAxis = v;
    ar >> v; m_nIndex = v;
    ar >> v; m_nLineSize = v;
    ar >> v; m_nFillStyle = v;
    ar >> v; m_nMarkerStyle = v;
    ar >> v; m_nMarkerType = v;
    ar >> v; m_nMarkerSize = v;
    DWORD d;
    ar >> d; m_nLineStyle = (int)d;
    BYTE b;
    ar >> b; m_bShowMarker = b != 0;
    ar >> b; m_bFillBeneath = b != 0;
    ar >> b; m_bFillTransparent = b != 0;
    short s;
    ar >> s; m_nFillCurve = s;
    ar >> d; m_crFillColor = d;
    XGraphReadText(ar, m_cLabel, XGraphLimits::TextLength);
    ar >> v; m_nDrawStyle = v;
    // Pens and markers are drawn pixel by pixel; the axes the curve names are checked by the
    // chart once they are read.
    XGraphCheck(ar, m_nLineSize >= 0 && m_nLineSize <= XGraphLimits::PenWidth && XGraphPenStyleOk(m_nLineStyle) &&
                        m_nMarkerSize >= 0 && m_nMarkerSize <= XGraphLimits::SymbolSize);
}

// ---- trends and moving averages ------------------------------------------------------------

namespace {

// A result array of n points, or null when there is nothing to return or no memory for it.
tagSERIEPOINT* NewPoints(long long n)
{
    // Counts above the range of int are refused. A failed allocation returns null instead of
    // throwing.
    if (n <= 0 || n > 0x7FFFFFFFLL) return nullptr;
    return new (std::nothrow) tagSERIEPOINT[(size_t)n];
}

// X values of a trend: the curve's own, then continued by the first spacing.
void TrendXValues(tagSERIEPOINT* r, const tagSERIEPOINT* p, int n, int total)
{
    // A single point has no spacing: extension points repeat its X value.
    double spacing = n > 1 ? p[1].x - p[0].x : 0.0;
    // Example: x values 0, 2, 5 with two extra points give 7 and 9, since the spacing 2 comes from
    // the first two points.
    for (int j = 0; j < total; ++j) r[j].x = j < n ? p[j].x : r[j - 1].x + spacing;
}

} // namespace

double TriangularWeight(double a, double j, double w)
{
    // A zero window gives no weight, and this also avoids a division by zero below.
    if (a == 0.0) return 0.0;
    return (1.0 - std::fabs((j - a / 2.0) / (a / 2.0))) * w;
}

tagSERIEPOINT* CXGraphDataSerie::GetLinearTrend(int nExtension)
{
    const int n = m_nCount;
    if (!m_pData || n <= 0) return nullptr;
    if (nExtension < 0) nExtension = 0;
    tagSERIEPOINT* r = NewPoints((long long)n + nExtension);
    if (!r) return nullptr;
    const int total = n + nExtension;
    // The least-squares line is fitted against the position t = 1 to n, not against x. Example: y
    // values 1, 3, 5 give den 6, b 2 and a -1, so the trend is 2t - 1, which returns 1, 3, 5.
    double Sy = 0, Sty = 0, St = 0, Stt = 0;
    for (int i = 0; i < n; ++i) {
        double t = i + 1.0;
        Sy += m_pData[i].y;
        Sty += t * m_pData[i].y;
        St += t;
        Stt += t * t;
    }
    double den = n * Stt - St * St;
    // One point gives no slope: the trend is flat through it.
    double b = den != 0.0 ? (n * Sty - St * Sy) / den : 0.0;
    double a = (Sy - b * St) / n;
    TrendXValues(r, m_pData, n, total);
    for (int j = 0; j < total; ++j) r[j].y = (j + 1.0) * b + a;
    return r;
}

tagSERIEPOINT* CXGraphDataSerie::GetCubicTrend(int nExtension)
{
    const int n = m_nCount;
    if (!m_pData || n <= 0) return nullptr;
    if (nExtension < 0) nExtension = 0;
    tagSERIEPOINT* r = NewPoints((long long)n + nExtension);
    if (!r) return nullptr;
    const int total = n + nExtension;
    double num = 0, den = 0;
    for (int i = 0; i < n; ++i) {
        double t = i + 1.0, t3 = t * t * t;
        num += t3 * m_pData[i].y;
        den += t3 * t3;
    }
    // The fitted curve is c t^3 through the origin, and c is the sum of t^3 y divided by the sum
    // of t^6. At least one point makes the divisor positive.
    double c = num / den;
    TrendXValues(r, m_pData, n, total);
    for (int j = 0; j < total; ++j) {
        double t = j + 1.0;
        r[j].y = c * t * t * t;
    }
    return r;
}

tagSERIEPOINT* CXGraphDataSerie::GetPolynomialTrend(int nCoefficients, int nExtension)
{
    const int n = m_nCount;
    if (!m_pData || n <= 0) return nullptr;
    if (nExtension < 0) nExtension = 0;
    tagSERIEPOINT* r = NewPoints((long long)n + nExtension);
    if (!r) return nullptr;
    // When the fit fails, the result array is freed and null is returned.
    if (!m_PS.Fit(n, nCoefficients, m_pData)) {
        delete[] r;
        return nullptr;
    }
    const int total = n + nExtension;
    for (int j = 0; j < total; ++j) {
        if (j < n) r[j].x = m_pData[j].x;
        else if (j >= 2) r[j].x = 2.0 * r[j - 1].x - r[j - 2].x;
        else r[j].x = r[j - 1].x;
        // Unlike the other trends, the polynomial is evaluated at x and not at the position.
        r[j].y = m_PS.Evaluate(r[j].x);
    }
    return r;
}

namespace {

// The shared frame of the weighted averages: point 0 as it is, then for every later point the
// weighted mean of the w = min(i, period) latest values; weight(w, j) weighs y[i - j].
template <class Weight>
tagSERIEPOINT* WeightedAverage(const tagSERIEPOINT* p, int n, int nPeriod, Weight weight)
{
    if (!p || n <= 0 || nPeriod < 1) return nullptr;
    tagSERIEPOINT* r = NewPoints(n);
    if (!r) return nullptr;
    r[0] = p[0];
    for (int i = 1; i < n; ++i) {
        // Early points average only the i values before them that exist. Example: with period 3
        // and y values 1, 2, 3, 4, the simple average gives 1, 2, 2.5, 3.
        int w = i < nPeriod ? i : nPeriod;
        double sum = 0.0, norm = 0.0;
        for (int j = 0; j < w; ++j) {
            double k = weight(w, j);
            sum += k * p[i - j].y;
            norm += k;
        }
        r[i].x = p[i].x;
        // Each weight function keeps norm positive for every window, so the mean is always
        // defined.
        r[i].y = sum / norm;
    }
    return r;
}

} // namespace

tagSERIEPOINT* CXGraphDataSerie::GetSimpleMovingAverage(int nPeriod)
{
    return WeightedAverage(m_pData, m_nCount, nPeriod, [](int, int) { return 1.0; });
}

tagSERIEPOINT* CXGraphDataSerie::GetLinearMovingAverage(int nPeriod)
{
    // The newest point weighs w and the oldest weighs 1.
    return WeightedAverage(m_pData, m_nCount, nPeriod, [](int w, int j) { return (double)(w - j); });
}

tagSERIEPOINT* CXGraphDataSerie::GetSineMovingAverage(int nPeriod)
{
    // The weights follow a sine over the period: sin(k pi / (period + 1)), where k is w - j.
    const double s = 3.14159265358979 / (nPeriod + 1);
    return WeightedAverage(m_pData, m_nCount, nPeriod, [s](int w, int j) { return std::sin((w - j) * s); });
}

tagSERIEPOINT* CXGraphDataSerie::GetTriangularMovingAverage(int nPeriod)
{
    // Position j + 1 of the window counted from the newest point.
    return WeightedAverage(m_pData, m_nCount, nPeriod,
                           [](int w, int j) { return TriangularWeight(w + 1.0, j + 1.0, w); });
}

tagSERIEPOINT* CXGraphDataSerie::GetExponentialMovingAverage(int nPeriod)
{
    const int n = m_nCount;
    if (!m_pData || n <= 0 || nPeriod < 1) return nullptr;
    tagSERIEPOINT* r = NewPoints(n);
    if (!r) return nullptr;
    // Period 3 gives a = 0.5, so each result is half the new value plus half the previous result.
    double a = 2.0 / (nPeriod + 1.0);
    r[0] = m_pData[0];
    for (int i = 1; i < n; ++i) {
        r[i].x = m_pData[i].x;
        r[i].y = a * m_pData[i].y + (1.0 - a) * r[i - 1].y;
    }
    return r;
}
