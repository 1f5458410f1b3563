/*
 * Draws into a 24-bit top-down DIB section selected into a memory context and reads pixels
 * straight from its bits: the constructor builds and fills the bitmap, drawing goes through m_hDC,
 * At reads one pixel and CountColor counts matches in a rectangle by calling At.
 */
#include "pixel_canvas.h"

PixelCanvas::PixelCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    // Negative height: row 0 is the top row.
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    m_hBitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_hDC = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    m_bits = static_cast<BYTE*>(bits);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    HBRUSH b = ::CreateSolidBrush(fill);
    RECT rc = {0, 0, width, height};
    ::FillRect(m_hDC, &rc, b);
    ::DeleteObject(b);
}

PixelCanvas::~PixelCanvas()
{
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}

COLORREF PixelCanvas::At(int x, int y) const
{
    ::GdiFlush();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    // Rows pad to four bytes: width 5 gives 15 bytes, stride 16.
    int stride = (m_width * 3 + 3) & ~3;
    const BYTE* p = m_bits + y * stride + x * 3;
    // Bytes are stored blue, green, red.
    return RGB(p[2], p[1], p[0]);
}

int PixelCanvas::CountColor(const RECT& rc, COLORREF color) const
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (At(x, y) == color) ++n;
    return n;
}
