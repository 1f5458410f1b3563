/*
 * Implements CDC's handle bookkeeping, the methods that need more than one API call, and the three
 * window-bound subclasses. A process-wide pair of maps ties each HDC to an owner set by Attach or
 * to a temporary wrapper made by FromHandle, which only DeleteTempMap or a later Attach frees.
 * State setters write to both the output handle and the attribute handle when they differ, and
 * most reads use the attribute handle. Each subclass gets a DC in its constructor and Attaches it.
 * Its destructor Detaches the DC before handing it back, so the base destructor finds no handle
 * and does not call DeleteDC.
 */
#include "afxwin.h"
#include <unordered_map>

// CDC gets dynamic creation; the three subclasses get only run-time type information, since their
// only constructor needs a window argument.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

struct CDCTempMap {
    // HDCs registered by Attach, each mapped to the object that attached it; those objects are
    // owned by their creators, not by the map.
    std::unordered_map<HDC, CDC*> permanent;
    // Wrappers made by FromHandle for handles nobody attached; the map owns them until
    // DeleteTempMap, or until Attach takes over the same handle.
    std::unordered_map<HDC, CDC*> temporary;
};

// Built on first use and never destroyed, so lookups still work from destructors that run during
// static teardown.
static CDCTempMap& DCMap()
{
    static CDCTempMap* map = new CDCTempMap;
    return *map;
}

// A temporary wrapper returns without deleting, because its handle belongs to whoever created it.
// An owning object that still holds a handle deletes it through DeleteDC.
CDC::~CDC()
{
    if (m_bTemporary)
        return;
    if (m_hDC != nullptr)
        DeleteDC();
}

// Looks up the permanent owner first, then an existing wrapper, so repeated calls with one handle
// return the same pointer. Otherwise it makes a wrapper with both handles set to hDC; the caller
// must not delete it or keep it past the next DeleteTempMap. A null handle yields null.
CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    CDCTempMap& map = DCMap();
    auto it = map.permanent.find(hDC);
    if (it != map.permanent.end())
        return it->second;
    auto tt = map.temporary.find(hDC);
    if (tt != map.temporary.end())
        return tt->second;
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = hDC;
    p->m_bTemporary = true;
    map.temporary[hDC] = p;
    return p;
}

// Frees every wrapper made by FromHandle, so any pointer FromHandle returned becomes invalid; the
// OS handles themselves are left alone.
void PASCAL CDC::DeleteTempMap()
{
    CDCTempMap& map = DCMap();
    for (auto& kv : map.temporary) {
        // With its handles cleared, the wrapper's destructor has nothing to delete even apart from
        // the temporary flag.
        kv.second->m_hDC = kv.second->m_hAttribDC = nullptr;
        delete kv.second;
    }
    map.temporary.clear();
}

// Uses hDC for both output and attributes and registers this object as its permanent owner,
// replacing any earlier owner entry for that handle. A null handle returns FALSE and leaves the
// object unchanged; this is how CreateDC and the subclass constructors report a failed OS call.
BOOL CDC::Attach(HDC hDC)
{
    if (hDC == nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    CDCTempMap& map = DCMap();
    // A wrapper for this handle is deleted so FromHandle now returns this object; pointers handed
    // out for that wrapper become invalid.
    auto tt = map.temporary.find(hDC);
    if (tt != map.temporary.end()) {
        tt->second->m_hDC = tt->second->m_hAttribDC = nullptr;
        delete tt->second;
        map.temporary.erase(tt);
    }
    map.permanent[hDC] = this;
    return TRUE;
}

// Returns the output handle without deleting it, so the caller takes over releasing it.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h != nullptr) {
        auto& perm = DCMap().permanent;
        auto it = perm.find(h);
        // The entry is removed only while it still names this object; if another object attached
        // the same handle later, its registration stays.
        if (it != perm.end() && it->second == this)
            perm.erase(it);
    }
    // Handles are cleared through the virtual Release hooks, so subclasses that override them take
    // part in detaching.
    ReleaseAttribDC();
    ReleaseOutputDC();
    return h;
}

// Returns FALSE when nothing is attached. Otherwise it unregisters and clears both handles before
// deleting the OS DC, and returns the ::DeleteDC result.
BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// Selects into the output handle and, when it is a different handle, into the attribute handle as
// well, so both keep the same tools. The previous object comes from the last select made, which is
// the attribute handle when the two differ. A null handle selects nothing and returns null.
CGdiObject* CDC::SelectGdiObject(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return nullptr;
    HGDIOBJ hOld = nullptr;
    if (m_hDC != nullptr)
        hOld = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC != nullptr && m_hAttribDC != m_hDC)
        hOld = ::SelectObject(m_hAttribDC, hObject);
    return CGdiObject::FromHandle(hOld);
}

// Same two-handle order as SelectGdiObject, but it returns the raw previous handle and does not
// screen out a null argument.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    HGDIOBJ hOld = nullptr;
    if (m_hDC != nullptr)
        hOld = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC != nullptr && m_hAttribDC != m_hDC)
        hOld = ::SelectObject(m_hAttribDC, hObject);
    return hOld;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return SelectGdiObject(::GetStockObject(nIndex));
}

// Calls the setter on the output handle only when it differs from the attribute handle, then on
// the attribute handle, so a shared handle changes once. The result is the attribute handle's
// previous value, or the output handle's when there is no attribute handle, or zero with neither.
// Example: m_hDC == m_hAttribDC == h makes SetBkMode call ::SetBkMode(h, n) once and return h's
// old mode.
#define CDC_SET_BOTH(call, ret) \
    ret r{}; \
    if (m_hDC != nullptr && m_hDC != m_hAttribDC) r = call(m_hDC); \
    if (m_hAttribDC != nullptr) r = call(m_hAttribDC); \
    return r;

COLORREF CDC::SetBkColor(COLORREF c) { auto f = [&](HDC h) { return ::SetBkColor(h, c); }; CDC_SET_BOTH(f, COLORREF) }
int CDC::SetBkMode(int n) { auto f = [&](HDC h) { return ::SetBkMode(h, n); }; CDC_SET_BOTH(f, int) }
int CDC::SetPolyFillMode(int n) { auto f = [&](HDC h) { return ::SetPolyFillMode(h, n); }; CDC_SET_BOTH(f, int) }
int CDC::SetROP2(int n) { auto f = [&](HDC h) { return ::SetROP2(h, n); }; CDC_SET_BOTH(f, int) }
int CDC::SetStretchBltMode(int n) { auto f = [&](HDC h) { return ::SetStretchBltMode(h, n); }; CDC_SET_BOTH(f, int) }
COLORREF CDC::SetTextColor(COLORREF c) { auto f = [&](HDC h) { return ::SetTextColor(h, c); }; CDC_SET_BOTH(f, COLORREF) }
UINT CDC::SetTextAlign(UINT n) { auto f = [&](HDC h) { return ::SetTextAlign(h, n); }; CDC_SET_BOTH(f, UINT) }
int CDC::SetMapMode(int n) { auto f = [&](HDC h) { return ::SetMapMode(h, n); }; CDC_SET_BOTH(f, int) }

// This method and the Set, Offset and Scale methods after it use the same order as CDC_SET_BOTH.
// The returned old origin or extent is the one written last, and it stays zero when no handle is
// held.
CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT p{};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT p{};
    if (m_hDC && m_hDC != m_hAttribDC) ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &p);
    if (m_hAttribDC) ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &p);
    return p;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s{};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s{};
    if (m_hDC && m_hDC != m_hAttribDC) ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    if (m_hAttribDC) ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p{};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT p{};
    if (m_hDC && m_hDC != m_hAttribDC) ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &p);
    if (m_hAttribDC) ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &p);
    return p;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s{};
    if (m_hDC && m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s{};
    if (m_hDC && m_hDC != m_hAttribDC) ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    if (m_hAttribDC) ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

// Converts a size, not a position: origins are ignored and only the ratio of window extent to
// viewport extent applies. With window extent 1000 and viewport extent 100, 50 device units become
// MulDiv(50, 1000, 100) = 500. Absolute extents keep a flipped axis from flipping the size's sign;
// a zero viewport extent makes MulDiv return -1.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

// Inverse scaling: 500 logical units with the same extents give MulDiv(500, 100, 1000) = 50 device
// units.
void CDC::LPtoDP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

// HIMETRIC units are hundredths of a millimetre.
void CDC::DPtoHIMETRIC(LPSIZE lpSize) const
{
    // Uses the attribute handle's pixels per inch and 2540 hundredths of a millimetre per inch; at
    // 96 per inch, 96 pixels become MulDiv(96, 2540, 96) = 2540.
    int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
    lpSize->cx = ::MulDiv(lpSize->cx, 2540, cxPerInch);
    lpSize->cy = ::MulDiv(lpSize->cy, 2540, cyPerInch);
}

void CDC::HIMETRICtoDP(LPSIZE lpSize) const
{
    // 2540 units become 96 pixels at 96 per inch; MulDiv rounds, so a round trip can be off by
    // one.
    int cxPerInch = GetDeviceCaps(LOGPIXELSX), cyPerInch = GetDeviceCaps(LOGPIXELSY);
    lpSize->cx = ::MulDiv(lpSize->cx, cxPerInch, 2540);
    lpSize->cy = ::MulDiv(lpSize->cy, cyPerInch, 2540);
}

// Both go through device units, rounding at each step.
void CDC::LPtoHIMETRIC(LPSIZE lpSize) const { LPtoDP(lpSize); DPtoHIMETRIC(lpSize); }
void CDC::HIMETRICtoLP(LPSIZE lpSize) const { HIMETRICtoDP(lpSize); DPtoLP(lpSize); }

int CDC::ExcludeUpdateRgn(CWnd* pWnd) { return ::ExcludeUpdateRgn(m_hDC, pWnd->GetSafeHwnd()); }

int CDC::GetTextFace(CString& rString) const
{
    // One slot more than the length passed to the API stays zero, so the buffer always ends in a
    // terminator; if the call fails the string is set empty.
    wchar_t buf[LF_FACESIZE + 1] = {0};
    int n = ::GetTextFaceW(m_hAttribDC, LF_FACESIZE, buf);
    rString = buf;
    return n;
}

// Fills by drawing no text with ETO_OPAQUE, which paints the rectangle in the background colour,
// then puts the old colour back. Only the output handle is touched.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become the right and bottom edges: x = 10, cx = 5 gives left 10, right 15.
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               clrTopLeft, clrBottomRight);
}

// Draws a one-pixel border from four filled strips. The top and left strips stop one pixel short,
// so the bottom-right colour owns the two corners where the edges meet. For 0, 0, 10, 5: top
// covers x 0..8 on row 0, left rows 0..3 at x 0, right rows 0..4 at x 9, bottom x 0..9 on row 4.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

// Builds one pattern brush on the first call and returns that same object afterward; it is never
// freed, and the first build takes no lock.
CBrush* PASCAL CDC::GetHalftoneBrush()
{
    static CBrush* brush = nullptr;
    if (brush == nullptr) {
        WORD grayPattern[8];
        // Even rows hold 0x5555 and odd rows the same value shifted left one bit, so the set bits
        // move one column from row to row.
        for (int i = 0; i < 8; i++)
            grayPattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP grayBitmap = ::CreateBitmap(8, 8, 1, 1, grayPattern);
        brush = new CBrush;
        brush->Attach(::CreatePatternBrush(grayBitmap));
        ::DeleteObject(grayBitmap);
    }
    return brush;
}

// Moves an XOR drag frame: the old frame is drawn again to erase it, then the new frame is drawn.
// Erasing works only if lpRectLast, sizeLast and pBrushLast match the last drawing. A null
// rectangle skips that half, so a first call passes no last rectangle and a final call passes no
// new one.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush, CBrush* pBrushLast)
{
    if (pBrush == nullptr)
        pBrush = GetHalftoneBrush();
    if (pBrushLast == nullptr)
        pBrushLast = pBrush;
    // Top and bottom strips span the full width, and the side strips fill only the height between
    // them, so no pixel is inverted twice and the XOR stays reversible. The old brush is restored
    // afterward.
    auto frame = [&](LPCRECT r, SIZE s, CBrush* b) {
        HGDIOBJ old = ::SelectObject(m_hDC, b->m_hObject);
        ::PatBlt(m_hDC, r->left, r->top, r->right - r->left, s.cy, PATINVERT);
        ::PatBlt(m_hDC, r->left, r->bottom - s.cy, r->right - r->left, s.cy, PATINVERT);
        ::PatBlt(m_hDC, r->left, r->top + s.cy, s.cx, r->bottom - r->top - 2 * s.cy, PATINVERT);
        ::PatBlt(m_hDC, r->right - s.cx, r->top + s.cy, s.cx, r->bottom - r->top - 2 * s.cy, PATINVERT);
        ::SelectObject(m_hDC, old);
    };
    if (lpRectLast != nullptr)
        frame(lpRectLast, sizeLast, pBrushLast);
    if (lpRect != nullptr)
        frame(lpRect, size, pBrush);
}

// pWnd must not be null. BeginPaint fills m_ps for the matching EndPaint; if it returns null,
// Attach fails and nothing is held.
CPaintDC::CPaintDC(CWnd* pWnd)
{
    m_hWnd = pWnd->m_hWnd;
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

// Detach comes after EndPaint, so the base destructor sees no handle and the paint DC never
// reaches ::DeleteDC.
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// A null window passes a null HWND to GetDC, which gives the screen's DC; m_hWnd keeps that same
// value for ReleaseDC.
CClientDC::CClientDC(CWnd* pWnd)
{
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    Attach(::GetDC(m_hWnd));
}

// Detaches first so the base destructor does not delete the DC, then hands it back with ReleaseDC;
// nothing is released if the constructor got no DC.
CClientDC::~CClientDC()
{
    HDC h = Detach();
    if (h)
        ::ReleaseDC(m_hWnd, h);
}

// Same pattern as CClientDC, but GetWindowDC covers the whole window, frame included.
CWindowDC::CWindowDC(CWnd* pWnd)
{
    m_hWnd = pWnd ? pWnd->m_hWnd : nullptr;
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    HDC h = Detach();
    if (h)
        ::ReleaseDC(m_hWnd, h);
}
