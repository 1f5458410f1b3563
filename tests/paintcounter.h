// Counts the paints a window receives while counting is on, by subclassing it for its lifetime.
// Turned on around a call that the test makes (no message loop runs inside it), it counts the
// synchronous paints that call causes; the paints of the test's own message dispatch are left
// out by turning it off first. One counter per window at a time.
#pragma once
#include <windows.h>
#include <map>

class PaintCounter {
public:
    explicit PaintCounter(HWND hWnd) : m_hWnd(hWnd)
    {
        Counters()[hWnd] = this;
        m_oldProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)Proc);
    }
    ~PaintCounter()
    {
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_oldProc);
        Counters().erase(m_hWnd);
    }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    // Starts counting from zero.
    void Start()
    {
        paints = 0;
        counting = true;
    }
    // Stops counting; returns the paints counted.
    int Stop()
    {
        counting = false;
        return paints;
    }

    bool counting = false;
    int paints = 0;

private:
    static std::map<HWND, PaintCounter*>& Counters()
    {
        static std::map<HWND, PaintCounter*> counters;
        return counters;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        PaintCounter* self = Counters()[h];
        if (m == WM_PAINT && self->counting)
            self->paints++;
        return ::CallWindowProcW(self->m_oldProc, h, m, w, l);
    }

    HWND m_hWnd;
    WNDPROC m_oldProc = nullptr;
};
