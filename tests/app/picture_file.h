// A part of the screen (or of a window, through its device context) written as a 24-bit BMP
// file, for people to look at what a test showed.
#pragma once
#include <windows.h>

inline bool SavePicture(HDC source, int x, int y, int width, int height, const wchar_t* path)
{
    HDC mem = ::CreateCompatibleDC(source);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, width, height, source, x, y, SRCCOPY);
    ::SelectObject(mem, old);
    const DWORD stride = ((DWORD)width * 3 + 3) & ~3u, size = stride * (DWORD)height;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + size;
    bi.bmiHeader.biSizeImage = size;
    bool ok = false;
    HANDLE f = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD put = 0;
        ok = ::WriteFile(f, &fh, sizeof(fh), &put, nullptr) &&
             ::WriteFile(f, &bi.bmiHeader, sizeof(bi.bmiHeader), &put, nullptr) &&
             ::WriteFile(f, bits, size, &put, nullptr);
        ::CloseHandle(f);
    }
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    return ok;
}
