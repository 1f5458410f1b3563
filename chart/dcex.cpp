#include "dcex.h"
#include "printtext.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Figures that reach beyond this box (in chart units) are clipped before they reach the
// system: its line and polygon filling takes time in proportion to a figure's size, and a
// value far outside an axis's range gives pixels a hundred million away. Figures inside the box
// are handed over unchanged.
const double FarBox = 32767.0;

struct Box {
    double left, top, right, bottom;
    bool Contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

const Box Far = {-FarBox, -FarBox, FarBox, FarBox};

bool InBox(double x, double y) { return Far.Contains(x, y); }
int Clamp(int v) { return v < -(int)FarBox ? -(int)FarBox : (v > (int)FarBox ? (int)FarBox : v); }

// The part of the segment a-b inside the box (Liang-Barsky), false when there is none.
bool ClipSegment(const Box& box, double& ax, double& ay, double& bx, double& by)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const double x0 = ax, y0 = ay;
    ax = x0 + t0 * dx;
    ay = y0 + t0 * dy;
    bx = x0 + t1 * dx;
    by = y0 + t1 * dy;
    return true;
}

// The polygon cut to the box, one edge of the box after the other (Sutherland-Hodgman).
std::vector<POINT> ClipPolygon(const Box& box, const POINT* pts, int n)
{
    struct P { double x, y; };
    std::vector<P> poly;
    for (int i = 0; i < n; ++i) poly.push_back({(double)pts[i].x, (double)pts[i].y});
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        const double bound = edge == 0 ? box.left : edge == 1 ? box.right : edge == 2 ? box.top : box.bottom;
        auto inside = [edge, bound](const P& p) {
            switch (edge) {
            case 0: return p.x >= bound;
            case 1: return p.x <= bound;
            case 2: return p.y >= bound;
            default: return p.y <= bound;
            }
        };
        auto cross = [edge, bound](const P& a, const P& b) {
            double t = edge < 2 ? (bound - a.x) / (b.x - a.x) : (bound - a.y) / (b.y - a.y);
            return P{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        };
        std::vector<P> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P& cur = poly[i];
            const P& prev = poly[(i + poly.size() - 1) % poly.size()];
            if (inside(cur)) {
                if (!inside(prev)) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        poly.swap(out);
    }
    std::vector<POINT> result;
    for (const P& p : poly) {
        POINT pt = {(LONG)std::lround(p.x), (LONG)std::lround(p.y)};
        result.push_back(pt);
    }
    return result;
}

// What a far figure is clipped to: the part of the context that drawing can reach (its clip
// box in chart units), with room for the widest pen, within the far box.
Box DrawnBox(const CDCEx& dc)
{
    RECT rc;
    if (::GetClipBox(dc.m_hDC, &rc) == ERROR) return Far;
    double sx = dc.m_bPrintMode && dc.m_fScaleX > 0 ? dc.m_fScaleX : 1.0, sy = dc.m_bPrintMode && dc.m_fScaleY > 0 ? dc.m_fScaleY : 1.0;
    const double room = 256.0;
    Box b = {rc.left / sx - room, rc.top / sy - room, rc.right / sx + room, rc.bottom / sy + room};
    b.left = std::max(b.left, Far.left);
    b.top = std::max(b.top, Far.top);
    b.right = std::min(b.right, Far.right);
    b.bottom = std::min(b.bottom, Far.bottom);
    return b.left <= b.right && b.top <= b.bottom ? b : Far;
}

} // namespace

CDCEx::CDCEx()
    : m_bScaleComputed(false), m_bMono(false), m_bPrintMode(false), m_bPreScaled(false),
      m_fScaleX(1.0f), m_fScaleY(1.0f)
{
}

CDCEx::~CDCEx()
{
}

void CDCEx::ComputeScale(HDC hRef)
{
    HDC hScreen = ::GetDC(nullptr);
    int screenX = ::GetDeviceCaps(hScreen, LOGPIXELSX);
    int screenY = ::GetDeviceCaps(hScreen, LOGPIXELSY);
    bool own = hRef == m_hDC;
    HDC hTarget = own ? m_hDC : hRef;
    int targetX = hTarget ? ::GetDeviceCaps(hTarget, LOGPIXELSX) : screenX;
    int targetY = hTarget ? ::GetDeviceCaps(hTarget, LOGPIXELSY) : screenY;

    auto ratio = [](int a, int b) -> float {
        if (a <= 0 || b <= 0) return 1.0f;
        return a > b ? (float)a / (float)b : (float)b / (float)a;
    };
    m_fScaleX = ratio(screenX, targetX);
    m_fScaleY = ratio(screenY, targetY);

    int colours = hTarget ? ::GetDeviceCaps(hTarget, NUMCOLORS) : -1;
    if (own)
        m_bMono = colours >= 0 && colours <= 255;
    else
        m_bMono = colours >= 0 && colours <= 2;

    if (m_fScaleY < 1e-10f) m_fScaleY = 1.0f;
    if (m_fScaleX < 1e-10f) m_fScaleX = 1.0f;
    m_bScaleComputed = true;
    ::ReleaseDC(nullptr, hScreen);
}

void CDCEx::EnsureScale()
{
    if (!m_bScaleComputed) ComputeScale(m_hDC);
}

void CDCEx::ScalePoint(int& x, int& y)
{
    EnsureScale();
    x = (int)((float)x * m_fScaleX);
    y = (int)((float)y * m_fScaleY);
}

void CDCEx::ScaleRect(RECT& rc)
{
    EnsureScale();
    rc.left = (int)((float)rc.left * m_fScaleX);
    rc.right = (int)((float)rc.right * m_fScaleX);
    rc.top = (int)((float)rc.top * m_fScaleY);
    rc.bottom = (int)((float)rc.bottom * m_fScaleY);
}

CPoint CDCEx::MoveTo(int x, int y)
{
    m_ptPen = CPoint(x, y);
    x = Clamp(x);
    y = Clamp(y);
    if (m_bPrintMode) ScalePoint(x, y);
    return CDC::MoveTo(x, y);
}

BOOL CDCEx::LineTo(int x, int y)
{
    const CPoint from = m_ptPen;
    m_ptPen = CPoint(x, y);
    if (InBox(from.x, from.y) && InBox(x, y)) {
        if (m_bPrintMode) ScalePoint(x, y);
        return CDC::LineTo(x, y);
    }
    // Far away: only the part inside the box is drawn, along the same line.
    double ax = from.x, ay = from.y, bx = x, by = y;
    BOOL ok = TRUE;
    if (ClipSegment(DrawnBox(*this), ax, ay, bx, by)) {
        int fromX = (int)std::lround(ax), fromY = (int)std::lround(ay);
        int toX = (int)std::lround(bx), toY = (int)std::lround(by);
        if (m_bPrintMode) {
            ScalePoint(fromX, fromY);
            ScalePoint(toX, toY);
        }
        CDC::MoveTo(fromX, fromY);
        ok = CDC::LineTo(toX, toY);
    }
    int cx = Clamp(x), cy = Clamp(y);
    if (m_bPrintMode) ScalePoint(cx, cy);
    CDC::MoveTo(cx, cy);
    return ok;
}

BOOL CDCEx::Rectangle(int x1, int y1, int x2, int y2)
{
    x1 = Clamp(x1);
    y1 = Clamp(y1);
    x2 = Clamp(x2);
    y2 = Clamp(y2);
    if (m_bPrintMode) {
        ScalePoint(x1, y1);
        ScalePoint(x2, y2);
    }
    return CDC::Rectangle(x1, y1, x2, y2);
}

BOOL CDCEx::Ellipse(int x1, int y1, int x2, int y2)
{
    // An ellipse is a marker or a dot: one that lies far away is drawn nowhere near the box.
    if (!InBox(x1, y1) || !InBox(x2, y2)) return TRUE;
    if (m_bPrintMode) {
        ScalePoint(x1, y1);
        ScalePoint(x2, y2);
    }
    return CDC::Ellipse(x1, y1, x2, y2);
}

void CDCEx::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    RECT rc = {Clamp(lpRect->left), Clamp(lpRect->top), Clamp(lpRect->right), Clamp(lpRect->bottom)};
    if (m_bPrintMode) ScaleRect(rc);
    CDC::FillRect(&rc, pBrush);
}

void CDCEx::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    if (!InBox(x, y) || !InBox((double)x + cx, (double)y + cy)) {
        RECT rc = {Clamp(x), Clamp(y), Clamp((int)std::max(-FarBox, std::min(FarBox, (double)x + cx))),
                   Clamp((int)std::max(-FarBox, std::min(FarBox, (double)y + cy)))};
        FillSolidRect(&rc, clr);
        return;
    }
    if (m_bPrintMode) {
        ScalePoint(x, y);
        ScalePoint(cx, cy);
    }
    CDC::FillSolidRect(x, y, cx, cy, clr);
}

void CDCEx::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    RECT rc = {Clamp(lpRect->left), Clamp(lpRect->top), Clamp(lpRect->right), Clamp(lpRect->bottom)};
    if (m_bPrintMode) ScaleRect(rc);
    CDC::FillSolidRect(&rc, clr);
}

BOOL CDCEx::Polygon(const POINT* lpPoints, int nCount)
{
    if (nCount <= 0) return FALSE;
    bool beyond = false;
    for (int i = 0; i < nCount && !beyond; ++i) beyond = !InBox(lpPoints[i].x, lpPoints[i].y);
    if (!beyond && !m_bPrintMode) return CDC::Polygon(lpPoints, nCount);
    std::vector<POINT> pts = beyond ? ClipPolygon(DrawnBox(*this), lpPoints, nCount) : std::vector<POINT>(lpPoints, lpPoints + nCount);
    if (pts.size() < 3) return TRUE;
    if (m_bPrintMode)
        for (POINT& p : pts) ScalePoint(p);
    return CDC::Polygon(pts.data(), (int)pts.size());
}

// A line of points near the window goes to the system in one call (the pixels of LineTo from
// point to point); one that reaches far away, or is printed, goes point by point through
// LineTo, which scales and clips.
BOOL CDCEx::Polyline(const POINT* lpPoints, int nCount)
{
    if (nCount <= 0) return FALSE;
    bool beyond = false;
    for (int i = 0; i < nCount && !beyond; ++i) beyond = !InBox(lpPoints[i].x, lpPoints[i].y);
    if (!beyond && !m_bPrintMode) {
        m_ptPen = lpPoints[nCount - 1];
        return CDC::Polyline(lpPoints, nCount);
    }
    MoveTo(lpPoints[0]);
    BOOL ok = TRUE;
    for (int i = 1; i < nCount; ++i) ok = LineTo(lpPoints[i]) && ok;
    return ok;
}

void CDCEx::DrawFocusRect(LPCRECT lpRect)
{
    RECT rc = *lpRect;
    if (m_bPrintMode) ScaleRect(rc);
    CDC::DrawFocusRect(&rc);
}

int CDCEx::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!m_bPrintMode) return CDC::DrawText(lpszString, nCount, lpRect, nFormat);
    // On paper and in its preview a text is measured on the printer and set in fonts that
    // have its letters, so that both show the same.
    const CString text(lpszString, nCount < 0 ? lstrlenW(lpszString) : nCount);
    if (nFormat & DT_CALCRECT) {
        // The computed rectangle goes back to the caller in device units.
        ScaleRect(*lpRect);
        return CPrintText::DrawText(this, text, *lpRect, nFormat);
    }
    RECT rc = *lpRect;
    ScaleRect(rc);
    return CPrintText::DrawText(this, text, rc, nFormat);
}

BOOL CDCEx::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (!m_bPrintMode || (::GetTextAlign(m_hAttribDC) & (TA_CENTER | TA_RIGHT | TA_BASELINE | TA_BOTTOM)) != 0)
        return CDC::TextOut(x, y, lpszString, nCount);
    // CPrintText leaves a turned font to CDC::TextOut itself.
    CPrintText::Draw(this, x, y, CString(lpszString, nCount));
    return TRUE;
}

int CDCEx::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat);
}

CSize CDCEx::GetTextSize(const CString& str)
{
    if (str.Find(L'\n') >= 0) {
        CRect rc(0, 0, 0, 0);
        int h = DrawText(str, &rc, DT_CALCRECT | DT_CENTER | DT_VCENTER);
        return CSize(rc.Width(), h);
    }
    return GetTextExtent(str);
}
