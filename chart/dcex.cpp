#include "dcex.h"
#include <vector>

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
    if (m_bPrintMode) ScalePoint(x, y);
    return CDC::MoveTo(x, y);
}

BOOL CDCEx::LineTo(int x, int y)
{
    if (m_bPrintMode) ScalePoint(x, y);
    return CDC::LineTo(x, y);
}

BOOL CDCEx::Rectangle(int x1, int y1, int x2, int y2)
{
    if (m_bPrintMode) {
        ScalePoint(x1, y1);
        ScalePoint(x2, y2);
    }
    return CDC::Rectangle(x1, y1, x2, y2);
}

BOOL CDCEx::Ellipse(int x1, int y1, int x2, int y2)
{
    if (m_bPrintMode) {
        ScalePoint(x1, y1);
        ScalePoint(x2, y2);
    }
    return CDC::Ellipse(x1, y1, x2, y2);
}

void CDCEx::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    RECT rc = *lpRect;
    if (m_bPrintMode) ScaleRect(rc);
    CDC::FillRect(&rc, pBrush);
}

void CDCEx::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    if (m_bPrintMode) {
        ScalePoint(x, y);
        ScalePoint(cx, cy);
    }
    CDC::FillSolidRect(x, y, cx, cy, clr);
}

void CDCEx::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    RECT rc = *lpRect;
    if (m_bPrintMode) ScaleRect(rc);
    CDC::FillSolidRect(&rc, clr);
}

BOOL CDCEx::Polygon(const POINT* lpPoints, int nCount)
{
    if (!m_bPrintMode) return CDC::Polygon(lpPoints, nCount);
    std::vector<POINT> pts(lpPoints, lpPoints + (nCount > 0 ? nCount : 0));
    for (POINT& p : pts) ScalePoint(p);
    return CDC::Polygon(pts.data(), nCount);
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
    if (nFormat & DT_CALCRECT) {
        // The computed rectangle goes back to the caller in device units.
        ScaleRect(*lpRect);
        return CDC::DrawText(lpszString, nCount, lpRect, nFormat);
    }
    RECT rc = *lpRect;
    ScaleRect(rc);
    return CDC::DrawText(lpszString, nCount, &rc, nFormat);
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
