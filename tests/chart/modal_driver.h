// Drives the chart's modal dialogs from a test without waiting on the clock: a hook sees
// every top-level dialog of this thread right after its WM_INITDIALOG (the pages inside a
// dialog are children and are left alone), and a zero-delay timer message, dispatched by the
// dialog's own modal loop, runs the test's next action on it. Prompts of the class library
// are recorded and answered with OK.
#pragma once
#include "afxwin.h"
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class ModalDriver {
public:
    using Action = std::function<void(HWND)>;

    ModalDriver()
    {
        s_current = this;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, Hook, nullptr, ::GetCurrentThreadId());
        AfxSetMessageBoxHook(
            [](LPCTSTR text, UINT, void* user) -> int {
                static_cast<ModalDriver*>(user)->prompts.push_back(text);
                return IDOK;
            },
            this);
    }
    ~ModalDriver()
    {
        AfxSetMessageBoxHook(nullptr);
        ::UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }

    void Then(Action a) { m_actions.push_back(std::move(a)); }

    std::vector<std::wstring> prompts;    // class-library prompts, in order
    std::vector<std::wstring> unexpected; // dialogs that opened with no action (cancelled)

private:
    // The next action runs once the dialog is on screen, from a zero-delay timer that its modal
    // loop dispatches: the dialog as the user first sees it, whatever the machine's load.
    void Arm(HWND h)
    {
        if (::IsWindowVisible(h))
            m_pending[::SetTimer(nullptr, 0, 0, OnTimer)] = h;
        else
            m_unshown.insert(h);
    }
    void Shown(HWND h)
    {
        if (m_unshown.erase(h))
            m_pending[::SetTimer(nullptr, 0, 0, OnTimer)] = h;
    }

    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && s_current && m->message == WM_INITDIALOG &&
            !(::GetWindowLongW(m->hwnd, GWL_STYLE) & WS_CHILD))
            s_current->Arm(m->hwnd);
        else if (code == HC_ACTION && s_current && m->message == WM_SHOWWINDOW && m->wParam)
            s_current->Shown(m->hwnd);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(nullptr, id);
        ModalDriver* d = s_current;
        if (!d || !d->m_pending.count(id)) return;
        HWND h = d->m_pending[id];
        d->m_pending.erase(id);
        if (!::IsWindow(h)) return;
        if (d->m_actions.empty()) {
            wchar_t buf[256] = {};
            ::GetWindowTextW(h, buf, 256);
            d->unexpected.push_back(buf);
            ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        Action a = std::move(d->m_actions.front());
        d->m_actions.pop_front();
        a(h);
    }

    HHOOK m_hook = nullptr;
    std::deque<Action> m_actions;
    std::map<UINT_PTR, HWND> m_pending;
    std::set<HWND> m_unshown; // initialised, not yet shown
    static inline ModalDriver* s_current = nullptr;
};
