// Shared pieces of the control tests: a host window that records the notifications it receives
// and hands everything else to the class library's base handling (which reflects notifications
// back to the sending control), message pumping, pixel reading and bitmap files.
#pragma once
#include <gtest/gtest.h>
#include "afxwin.h"
#include <functional>
#include <string>
#include <vector>

namespace testwin {

struct Note {
    HWND hwndFrom;
    UINT_PTR idFrom;
    int code;
    WPARAM wParam;
};

class CHostWnd : public CWnd {
public:
    std::vector<Note> notes;
    bool passToBase = true;   // false: consume every notification (no reflection)
    LRESULT fixedAnswer = 0;  // answer given when not passing to the base handling
    std::vector<std::pair<DWORD, LRESULT>> customDrawAnswers; // draw stage, answer from reflection

    BOOL CreateHost(int width, int height, DWORD exStyle = 0)
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                          (HBRUSH)(COLOR_WINDOW + 1), nullptr);
        return CreateEx(exStyle, cls, _T("host"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                        width, height, nullptr, nullptr);
    }

    // Codes of the notifications received, custom draw left out.
    std::vector<int> Codes() const
    {
        std::vector<int> v;
        for (const Note& n : notes)
            if (n.code != (int)NM_CUSTOMDRAW)
                v.push_back(n.code);
        return v;
    }
    void Clear()
    {
        notes.clear();
        customDrawAnswers.clear();
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        NMHDR* p = reinterpret_cast<NMHDR*>(lParam);
        notes.push_back(Note{p->hwndFrom, p->idFrom, (int)p->code, wParam});
        if (!passToBase) {
            *pResult = fixedAnswer;
            return TRUE;
        }
        BOOL handled = CWnd::OnNotify(wParam, lParam, pResult);
        if (p->code == NM_CUSTOMDRAW)
            customDrawAnswers.emplace_back(reinterpret_cast<NMCUSTOMDRAW*>(lParam)->dwDrawStage, *pResult);
        return handled;
    }
};

// A host that also records, in order, every registered window message it receives (the
// in-cell editors report to their list that way).
class CRegisteredMessageHost : public CHostWnd {
public:
    std::vector<UINT> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 0xC000 && message <= 0xFFFF)
            got.push_back(message);
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

// Dispatches the messages waiting for this thread.
inline void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Dispatches messages until done() holds. A guard timer ends the wait with a failure should the
// awaited message never come.
inline bool PumpUntil(const std::function<bool()>& done, UINT guardMs = 5000)
{
    UINT_PTR guard = ::SetTimer(nullptr, 0, guardMs, nullptr);
    bool ok = true;
    MSG msg;
    while (!done()) {
        if (!::GetMessage(&msg, nullptr, 0, 0))
            break;
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == guard) {
            ok = done();
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    ::KillTimer(nullptr, guard);
    return ok && done();
}

// The mouse as the user works it: moves and clicks queued through the system's input
// (SendInput), so that each message goes to the window the system picks for it (the one under
// the pointer, or the one holding the mouse capture), in order, as the user's do. Settle()
// dispatches messages until every queued click has been taken from the queue, however deep a
// window's own message loop took it.
class RealMouse {
public:
    RealMouse()
    {
        s_taken = 0;
        m_hook = ::SetWindowsHookExW(WH_MOUSE, Taken, nullptr, ::GetCurrentThreadId());
    }
    ~RealMouse()
    {
        // The pointer leaves the test's windows: resting on them, it would hand the next test's
        // windows moves of its own (a tooltip then hides the moment it shows).
        const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
        MoveTo({cx - 1, cy - 1});
        Pump();
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
    }
    bool Hooked() const { return m_hook != nullptr; }

    void MoveTo(POINT screen) { Send(screen, 0); }
    void Click(POINT screen)
    {
        Send(screen, 0);
        Send(screen, MOUSEEVENTF_LEFTDOWN);
        Send(screen, MOUSEEVENTF_LEFTUP);
        m_clicks++;
    }
    bool Settle()
    {
        const bool ok = PumpUntil([this] { return s_taken >= m_clicks; });
        Pump();
        return ok;
    }

private:
    static void Send(POINT screen, DWORD button)
    {
        // Absolute positions are in 65536ths of the screen: rounded up, they land on the pixel.
        const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = (LONG)(((LONGLONG)screen.x * 65536 + cx - 1) / cx);
        in.mi.dy = (LONG)(((LONGLONG)screen.y * 65536 + cy - 1) / cy);
        in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | button;
        ::SendInput(1, &in, sizeof(in));
    }
    static LRESULT CALLBACK Taken(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && wParam == WM_LBUTTONUP)
            s_taken++;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK m_hook = nullptr;
    int m_clicks = 0;
    static inline int s_taken = 0;
};

// A key pressed and released as the user's keyboard sends it (SendInput): the key messages go
// to the window with the focus and are dispatched before this returns.
inline void PressKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    Pump();
}

// Paints the window now and reads a pixel of its client area.
inline COLORREF PixelAt(HWND hwnd, int x, int y)
{
    HDC hdc = ::GetDC(hwnd);
    COLORREF c = ::GetPixel(hdc, x, y);
    ::ReleaseDC(hwnd, hdc);
    return c;
}

// Number of pixels of the given colour in a rectangle of the client area.
inline int CountColour(HWND hwnd, const RECT& r, COLORREF colour)
{
    HDC hdc = ::GetDC(hwnd);
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            if (::GetPixel(hdc, x, y) == colour)
                n++;
    ::ReleaseDC(hwnd, hdc);
    return n;
}

inline void Repaint(HWND hwnd)
{
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
}

// A 24-bit bottom-up bitmap file whose pixel (x, y) (y = 0 the top row) is colour(x, y).
inline bool WriteBmp(const std::wstring& path, int width, int height,
                     const std::function<COLORREF(int, int)>& colour)
{
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = stride * height;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    std::vector<BYTE> bits(ih.biSizeImage, 0);
    for (int row = 0; row < height; row++) {
        int y = height - 1 - row;
        for (int x = 0; x < width; x++) {
            COLORREF c = colour(x, y);
            BYTE* p = &bits[row * stride + x * 3];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = ::WriteFile(h, &fh, sizeof(fh), &n, nullptr) && ::WriteFile(h, &ih, sizeof(ih), &n, nullptr) &&
              ::WriteFile(h, bits.data(), (DWORD)bits.size(), &n, nullptr);
    ::CloseHandle(h);
    return ok;
}

inline std::wstring TempPath(const wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

// Saves the client area of a window as a 24-bit bitmap file (for people to look at).
inline bool SaveWindowBmp(HWND hwnd, const std::wstring& path)
{
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    HDC hdc = ::GetDC(hwnd);
    std::vector<COLORREF> px;
    int w = rc.right, h = rc.bottom;
    px.reserve((size_t)w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            px.push_back(::GetPixel(hdc, x, y));
    ::ReleaseDC(hwnd, hdc);
    return WriteBmp(path, w, h, [&](int x, int y) { return px[(size_t)y * w + x]; });
}

// Saves a rectangle of the screen (windows of several owners at once, a tooltip over its list)
// as a 24-bit bitmap file, for people to look at.
inline bool SaveScreenBmp(const RECT& area, const std::wstring& path)
{
    HDC screen = ::GetDC(nullptr);
    const int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<COLORREF> px;
    px.reserve((size_t)w * h);
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            px.push_back(::GetPixel(screen, x, y));
    ::ReleaseDC(nullptr, screen);
    return WriteBmp(path, w, h, [&](int x, int y) { return px[(size_t)y * w + x]; });
}

} // namespace testwin
