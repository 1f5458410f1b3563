// A 24-bit top-down bitmap with a memory context over it, for reading painted pixels.
#pragma once
#include "afxwin.h"

class PixelCanvas {
public:
    PixelCanvas(int width, int height, COLORREF fill = RGB(255, 0, 255));
    ~PixelCanvas();
    COLORREF At(int x, int y) const;
    int CountColor(const RECT& rc, COLORREF color) const;
    HDC m_hDC = nullptr;
    int m_width, m_height;
private:
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    BYTE* m_bits = nullptr;
};
