/*
 * Shows a bitmap in a popup window, with optional text over it. Create registers the window class
 * and makes a zero-sized window. SetBitmap or SetBitmapFile then records the bitmap's size, works
 * out the position from the centering flags and cuts the window to the bitmap's non-transparent
 * pixels, and Show places, sizes and reveals the window. Hide can be called by the timer, by a key
 * or click when CSS_HIDEONCLICK is set, or by the host; it fades or hides the window and destroys
 * it, after which PostNcDestroy deletes the object. Painting draws the bitmap, then the text, for
 * normal paints and for the fade animation alike.
 */
#include "splashscreenex.h"
#include <vector>

IMPLEMENT_DYNAMIC(CSplashScreenEx, CWnd)

BEGIN_MESSAGE_MAP(CSplashScreenEx, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

namespace {
// Id of the only timer this window sets; OnTimer passes any other id on to the base class.
const UINT_PTR kDisplayTimer = 0;
// Animation lengths in milliseconds, passed to AnimateWindow.
const DWORD kFadeInTime = 1;
const DWORD kFadeOutTime = 200;
} // namespace

CSplashScreenEx::CSplashScreenEx()
    : m_fnAnimateWindow(nullptr), m_pWndParent(nullptr), m_hRegion(nullptr), m_dwStyle(0),
      m_dwTimeout(2000), m_rcText(0, 0, 0, 0), m_uTextFormat(DT_CENTER | DT_VCENTER | DT_WORDBREAK),
      m_crTextColor(RGB(0, 0, 0)), m_nBitmapWidth(0), m_nBitmapHeight(0), m_nxPos(0), m_nyPos(0)
{
    // AnimateWindow is looked up at run time; when it is not found, the fade flags fall back to a
    // plain show and hide.
    HMODULE hUser32 = ::GetModuleHandle(_T("USER32.DLL"));
    if (hUser32)
        m_fnAnimateWindow = (FN_ANIMATE_WINDOW)(void*)::GetProcAddress(hUser32, "AnimateWindow");
    // Text is drawn with the default GUI font until PutTextFont replaces it.
    UseGuiFont();
}

CSplashScreenEx::~CSplashScreenEx() {}

BOOL CSplashScreenEx::UseGuiFont()
{
    LOGFONT lf = {};
    if (!::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf))
        return FALSE;
    m_myFont.DeleteObject();
    return m_myFont.CreateFontIndirect(&lf);
}

BOOL CSplashScreenEx::Create(CWnd* pWndParent, LPCTSTR szText, DWORD dwTimeout, DWORD dwStyle)
{
    ASSERT(pWndParent);
    if (!pWndParent)
        return FALSE;
    // Settings are stored before the window exists, because ApplyBitmap reads m_dwStyle and the
    // parent; so SetBitmap gives centering and a shaped window only when called after Create.
    m_pWndParent = pWndParent;
    m_strText = szText ? szText : _T("");
    m_dwTimeout = dwTimeout;
    m_dwStyle = dwStyle;

    HINSTANCE hInstance = AfxGetInstanceHandle();
    WNDCLASSEX wcx = {};
    wcx.cbSize = sizeof(wcx);
    // The class stays registered for the rest of the run, so a later splash window uses it as it
    // is instead of failing on a second registration.
    if (!::GetClassInfoEx(hInstance, ClassName(), &wcx)) {
        wcx.cbSize = sizeof(wcx);
        wcx.style = CS_SAVEBITS | CS_DBLCLKS;
        // The drop shadow belongs to the class, so it is decided by the first splash window that
        // registers the class; later windows get that choice whatever their own CSS_SHADOW flag
        // says.
        if (m_dwStyle & CSS_SHADOW)
            wcx.style |= CS_DROPSHADOW;
        wcx.lpfnWndProc = AfxWndProc;
        wcx.cbClsExtra = 0;
        wcx.cbWndExtra = 0;
        wcx.hInstance = hInstance;
        wcx.hIcon = nullptr;
        wcx.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wcx.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
        wcx.lpszMenuName = nullptr;
        wcx.lpszClassName = ClassName();
        wcx.hIconSm = nullptr;
        if (!::RegisterClassEx(&wcx)) {
            if (!(m_dwStyle & CSS_SHADOW))
                return FALSE;
            // The system refused the drop shadow: register without it.
            wcx.style &= ~CS_DROPSHADOW;
            ::RegisterClassEx(&wcx);
        }
    }

    // The window starts with no size; Show gives it the bitmap's size and position.
    // WS_EX_TOOLWINDOW keeps it off the taskbar.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, ClassName(), nullptr, WS_POPUP, 0, 0, 0, 0,
                    pWndParent->GetSafeHwnd(), nullptr);
}

BOOL CSplashScreenEx::SetBitmap(UINT nBitmapID, short red, short green, short blue)
{
    m_bitmap.DeleteObject();
    if (!m_bitmap.LoadBitmap(nBitmapID))
        return FALSE;
    return ApplyBitmap((HBITMAP)m_bitmap.GetSafeHandle(), red, green, blue);
}

BOOL CSplashScreenEx::SetBitmapFile(LPCTSTR szFileName, short red, short green, short blue)
{
    // The new file is loaded before the old bitmap is released, so a failed load leaves the
    // current bitmap in place; SetBitmap instead releases first.
    HBITMAP hBitmap = (HBITMAP)::LoadImage(nullptr, szFileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (!hBitmap)
        return FALSE;
    m_bitmap.DeleteObject();
    m_bitmap.Attach(hBitmap);
    return ApplyBitmap(hBitmap, red, green, blue);
}

BOOL CSplashScreenEx::ApplyBitmap(HBITMAP hBitmap, short red, short green, short blue)
{
    BITMAP bm = {};
    ::GetObject(hBitmap, sizeof(bm), &bm);
    m_nBitmapWidth = bm.bmWidth;
    m_nBitmapHeight = bm.bmHeight;
    m_rcText.SetRect(0, 0, bm.bmWidth, bm.bmHeight);

    // With neither centering flag, the position is left as it was (0, 0 at first). Example: a
    // 1920-pixel-wide screen and a 400-pixel bitmap give x = (1920 - 400) / 2 = 760.
    if (m_dwStyle & CSS_CENTERSCREEN) {
        m_nxPos = (::GetSystemMetrics(SM_CXFULLSCREEN) - bm.bmWidth) / 2;
        m_nyPos = (::GetSystemMetrics(SM_CYFULLSCREEN) - bm.bmHeight) / 2;
    } else if ((m_dwStyle & CSS_CENTERAPP) && m_pWndParent && m_pWndParent->GetSafeHwnd()) {
        CRect rcParent;
        m_pWndParent->GetWindowRect(&rcParent);
        m_nxPos = (rcParent.Width() - bm.bmWidth) / 2 + rcParent.left;
        m_nyPos = (rcParent.Height() - bm.bmHeight) / 2 + rcParent.top;
    }

    // Any one component of -1 means there is no transparent colour and the window stays
    // rectangular.
    if (red == -1 || green == -1 || blue == -1)
        return TRUE;

    m_hRegion = BuildRegion(hBitmap, RGB(red, green, blue));
    if (m_hRegion) {
        // Without a window, the region has nothing to be applied to and is freed at once.
        if (GetSafeHwnd())
            SetWindowRgn(m_hRegion, TRUE); // the window owns the region from now on
        else {
            ::DeleteObject(m_hRegion);
            m_hRegion = nullptr;
        }
    }
    return TRUE;
}

HRGN CSplashScreenEx::BuildRegion(HBITMAP hBitmap, COLORREF cTransparentColor)
{
    BITMAP bm = {};
    ::GetObject(hBitmap, sizeof(bm), &bm);
    const int width = bm.bmWidth;
    // A negative height marks a top-down bitmap; the row count is the same either way.
    const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;

    // With no window yet, GetDC(nullptr) gives a screen DC, which is enough to make the memory DC.
    HDC hdcWnd = ::GetDC(GetSafeHwnd());
    HDC hdcMem = ::CreateCompatibleDC(hdcWnd);
    ::ReleaseDC(GetSafeHwnd(), hdcWnd);
    HGDIOBJ hOld = ::SelectObject(hdcMem, hBitmap);

    std::vector<RECT> runs;
    runs.reserve(40);
    // Rows are scanned from the bottom up. Each run of pixels that are not the transparent colour
    // becomes a one-pixel-high rectangle; a run still open at the row's end is closed there.
    // Example: a row T O O T O gives [1,3) and [4,5).
    for (int y = height - 1; y >= 0; y--) {
        int start = -1;
        for (int x = 0; x < width; x++) {
            bool opaque = ::GetPixel(hdcMem, x, y) != cTransparentColor;
            if (opaque && start < 0)
                start = x;
            if (start >= 0 && (!opaque || x == width - 1)) {
                int end = opaque ? x + 1 : x;
                if (runs.size() == runs.capacity())
                    runs.reserve(runs.size() + 40);
                runs.push_back(RECT{start, y, end, y + 1});
                start = -1;
            }
        }
    }

    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);

    // Starts as an empty region and takes the union of all runs; if every pixel is transparent,
    // the region stays empty.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : runs) {
        HRGN hPart = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
        ::CombineRgn(hRgn, hRgn, hPart, RGN_OR);
        ::DeleteObject(hPart);
    }
    return hRgn;
}

void CSplashScreenEx::Show()
{
    if (!GetSafeHwnd())
        return;
    // The window is given the bitmap's size, without activating it or changing the z-order.
    SetWindowPos(nullptr, m_nxPos, m_nyPos, m_nBitmapWidth, m_nBitmapHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    if ((m_dwStyle & CSS_FADEIN) && m_fnAnimateWindow)
        m_fnAnimateWindow(m_hWnd, kFadeInTime, AW_BLEND);
    else
        ShowWindow(SW_SHOW);
    // A timeout of 0 leaves the splash up until Hide is called or, with CSS_HIDEONCLICK, until a
    // key or click.
    if (m_dwTimeout != 0)
        SetTimer(kDisplayTimer, m_dwTimeout, nullptr);
}

void CSplashScreenEx::Hide()
{
    if (!GetSafeHwnd())
        return;
    if ((m_dwStyle & CSS_FADEOUT) && m_fnAnimateWindow)
        m_fnAnimateWindow(m_hWnd, kFadeOutTime, AW_BLEND | AW_HIDE);
    else
        ShowWindow(SW_HIDE);
    // After this call the object no longer exists, so callers must not use their pointer again.
    DestroyWindow(); // deletes this object
}

void CSplashScreenEx::RedrawNow()
{
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSplashScreenEx::PutText(LPCTSTR szText)
{
    m_strText = szText ? szText : _T("");
    RedrawNow();
}

void CSplashScreenEx::PutTextColour(COLORREF crTextColor)
{
    m_crTextColor = crTextColor;
    RedrawNow();
}

void CSplashScreenEx::PutTextRect(LPRECT lpRect)
{
    if (lpRect)
        m_rcText = *lpRect;
    RedrawNow();
}

void CSplashScreenEx::PutTextFormat(UINT uTextFormat)
{
    // Unlike the other setters, this one does not redraw; the next paint uses the new format.
    m_uTextFormat = uTextFormat;
}

void CSplashScreenEx::PutTextFont(LPCTSTR szFont, int nSize, int nStyle)
{
    m_myFont.DeleteObject();
    // The size is in tenths of a point, so 120 gives 12 points. The font is created once to get
    // its size in logical units, then re-created with the style bits, and any style bit not given
    // is cleared.
    if (!m_myFont.CreatePointFont(nSize, szFont))
        return;
    LOGFONT lf = {};
    m_myFont.GetLogFont(&lf);
    lf.lfWeight = (nStyle & CSS_TEXT_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (nStyle & CSS_TEXT_ITALIC) ? TRUE : FALSE;
    lf.lfUnderline = (nStyle & CSS_TEXT_UNDERLINE) ? TRUE : FALSE;
    m_myFont.DeleteObject();
    m_myFont.CreateFontIndirect(&lf);
}

void CSplashScreenEx::DrawWindow(CDC* pDC)
{
    // Without a bitmap, only the text is drawn.
    if (m_bitmap.GetSafeHandle()) {
        CDC memDC;
        if (memDC.CreateCompatibleDC(pDC)) {
            CBitmap* pOld = memDC.SelectObject(&m_bitmap);
            pDC->BitBlt(0, 0, m_nBitmapWidth, m_nBitmapHeight, &memDC, 0, 0, SRCCOPY);
            memDC.SelectObject(pOld);
        }
    }
    if (m_strText.IsEmpty())
        return;
    CFont* pOldFont = pDC->SelectObject(&m_myFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crTextColor);
    // The text rectangle covers the whole bitmap unless PutTextRect has set another one; the text
    // is drawn over the bitmap with a transparent background.
    pDC->DrawText(m_strText, -1, &m_rcText, m_uTextFormat);
    pDC->SelectObject(pOldFont);
}

BOOL CSplashScreenEx::OnEraseBkgnd(CDC*)
{
    // The background is not erased with the class brush, because DrawWindow covers the area with
    // the bitmap; this keeps the window from flashing during a redraw.
    return TRUE;
}

void CSplashScreenEx::OnPaint()
{
    CPaintDC dc(this);
    DrawWindow(&dc);
}

LRESULT CSplashScreenEx::OnPrintClient(WPARAM wParam, LPARAM)
{
    // The fade animation gets the window's image through WM_PRINTCLIENT, so the same drawing is
    // used for it as for WM_PAINT.
    DrawWindow(CDC::FromHandle((HDC)wParam));
    return TRUE;
}

void CSplashScreenEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDisplayTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer is killed before Hide, because Hide destroys the window and deletes the object.
    KillTimer(kDisplayTimer);
    Hide();
}

BOOL CSplashScreenEx::PreTranslateMessage(MSG* pMsg)
{
    if (m_dwStyle & CSS_HIDEONCLICK) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            // The press is swallowed and not passed to the base class, since Hide has already
            // deleted this object.
            Hide();
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CSplashScreenEx::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    // The object must have been allocated with new, because the end of its window deletes it.
    delete this;
}
