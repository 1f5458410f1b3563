// Drives modal dialogs from a test without waiting on the clock: a hook sees every top-level
// dialog (and message box) of this thread as it is made and activated (the pages inside a
// dialog are children and are left alone), and a zero-delay timer message, dispatched by the
// dialog's own modal loop, runs the test's next action on it once it is on screen. The hook
// is a CBT hook, called at a window's creation, activation and end only: under Wine a hook on
// every message costs each message three round trips to the Wine server (a list's repaint
// took 0.7 s). One watches messages only while an activated dialog waits to be shown.
// Should a dialog be shown without the hook seeing it activated (Wine may refuse a window the
// activation when the thread's windows are not in front), a slow timer takes it once it has been
// on screen for a whole tick. The same timer fails the test, and cancels the dialog, when a
// dialog is still open long after its action returned (a click that never reached its button
// leaves it waiting for nothing): a test that would hang ends with its reason.
// Message boxes are recorded and answered (with OK unless the test says otherwise). A test
// that checks only the text of the class library's prompts can take them before they show:
// they are recorded and answered with OK.
#pragma once
#include "afxwin.h"
#include <gtest/gtest.h>
#include <cwchar>
#include <functional>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

class DialogDriver {
public:
    using Action = std::function<void(HWND)>;
    struct Box { std::wstring caption, text; };

    // What becomes of the class library's prompts (AfxMessageBox): shown as message boxes, or
    // recorded in prompts before they show.
    enum class Prompts { Shown, Recorded };

    explicit DialogDriver(Prompts p = Prompts::Shown) : m_bRecordPrompts(p == Prompts::Recorded)
    {
        m_previous = s_current;
        s_current = this;
        m_cbt = ::SetWindowsHookExW(WH_CBT, CreationHook, nullptr, ::GetCurrentThreadId());
        m_scan = ::SetTimer(nullptr, 0, kScanMs, OnScan);
        if (m_bRecordPrompts)
            AfxSetMessageBoxHook(
                [](LPCTSTR text, UINT, void* user) -> int {
                    static_cast<DialogDriver*>(user)->prompts.push_back(text);
                    return IDOK;
                },
                this);
    }
    ~DialogDriver()
    {
        if (m_bRecordPrompts)
            AfxSetMessageBoxHook(nullptr);
        ::UnhookWindowsHookEx(m_cbt);
        ::KillTimer(nullptr, m_scan);
        if (m_hook != nullptr)
            ::UnhookWindowsHookEx(m_hook);
        // A driver made while another was driving hands the dialogs back to it.
        s_current = m_previous;
    }

    // The next dialog that opens (message boxes aside) gets this action.
    void Then(Action a) { m_actions.push_back(std::move(a)); }

    std::vector<Box> boxes;               // message boxes shown, in order
    std::vector<std::wstring> prompts;    // class-library prompts recorded, in order
    int boxAnswer = IDOK;                 // the button every message box is answered with
    std::vector<std::wstring> unexpected; // dialogs that opened with no action (cancelled)

    static std::wstring Text(HWND h, int id)
    {
        wchar_t buf[4096] = {};
        ::GetDlgItemTextW(h, id, buf, 4096);
        return buf;
    }
    static std::wstring Caption(HWND h)
    {
        wchar_t buf[256] = {};
        ::GetWindowTextW(h, buf, 256);
        return buf;
    }
    static void SetText(HWND h, int id, const wchar_t* s) { ::SetDlgItemTextW(h, id, s); }
    // Whether the control's whole text is in view on one line: its width in the control's font
    // within the client area less an edit field's margins.
    static bool TextFits(HWND h, int id)
    {
        const HWND ctrl = ::GetDlgItem(h, id);
        const std::wstring text = Text(h, id);
        RECT client;
        ::GetClientRect(ctrl, &client);
        HDC dc = ::GetDC(ctrl);
        HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessageW(ctrl, WM_GETFONT, 0, 0));
        SIZE extent = {};
        ::GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(ctrl, dc);
        return extent.cx <= client.right - client.left - 4;
    }
    // The keyboard: the characters keystrokes give the control with the focus, Tab to the
    // next field, and Enter, which presses the default button wherever the focus is.
    static void Type(const wchar_t* text)
    {
        for (const wchar_t* c = text; *c; ++c)
            ::SendMessageW(::GetFocus(), WM_CHAR, *c, 1);
    }
    static void Tab(HWND h) { ::SendMessageW(h, WM_NEXTDLGCTL, 0, FALSE); }
    static void PressEnter(HWND h)
    {
        const int id = LOWORD(::SendMessageW(h, DM_GETDEFID, 0, 0));
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(h, id));
    }
    // The control with the focus, by its identifier (0 when the focus is elsewhere).
    static int FocusID(HWND h)
    {
        const HWND focus = ::GetFocus();
        return focus != nullptr && ::GetParent(focus) == h ? ::GetDlgCtrlID(focus) : 0;
    }
    // Whether an edit field's whole text is selected, so that typing replaces it.
    static bool AllSelected(HWND h, int id)
    {
        DWORD first = 0, last = 0;
        ::SendDlgItemMessageW(h, id, EM_GETSEL, (WPARAM)&first, (LPARAM)&last);
        return first == 0 && last == (DWORD)::GetWindowTextLengthW(::GetDlgItem(h, id));
    }
    // A real click: the button changes its check state and notifies its parent.
    static void Click(HWND h, int id) { ::SendMessageW(::GetDlgItem(h, id), BM_CLICK, 0, 0); }
    static bool Enabled(HWND h, int id) { return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE; }
    static bool Checked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }
    static std::wstring ClassOf(HWND h, int id)
    {
        wchar_t buf[64] = {};
        ::GetClassNameW(::GetDlgItem(h, id), buf, 64);
        return buf;
    }
    static LONG Style(HWND h, int id) { return ::GetWindowLongW(::GetDlgItem(h, id), GWL_STYLE); }
    // Whether some child shows exactly this text (fixed labels without an identifier).
    static bool HasChildText(HWND h, const wchar_t* text)
    {
        struct Find { const wchar_t* text; bool found; } f = {text, false};
        ::EnumChildWindows(h, [](HWND c, LPARAM lp) -> BOOL {
            Find* f = reinterpret_cast<Find*>(lp);
            wchar_t buf[256] = {};
            ::GetWindowTextW(c, buf, 256);
            if (wcscmp(buf, f->text) == 0) f->found = true;
            return !f->found;
        }, reinterpret_cast<LPARAM>(&f));
        return f.found;
    }
    // List box helpers.
    static int ListCount(HWND h, int id) { return (int)::SendDlgItemMessageW(h, id, LB_GETCOUNT, 0, 0); }
    static std::wstring ListText(HWND h, int id, int i)
    {
        wchar_t buf[256] = {};
        ::SendDlgItemMessageW(h, id, LB_GETTEXT, i, (LPARAM)buf);
        return buf;
    }
    static void SelectListItem(HWND h, int id, const wchar_t* text)
    {
        int i = (int)::SendDlgItemMessageW(h, id, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        ::SendDlgItemMessageW(h, id, LB_SETCURSEL, i, 0);
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)::GetDlgItem(h, id));
    }

    // Combo box helpers: choosing an entry the way the user does notifies the parent.
    static void SelectComboItem(HWND h, int id, const wchar_t* text)
    {
        int i = (int)::SendDlgItemMessageW(h, id, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        ::SendDlgItemMessageW(h, id, CB_SETCURSEL, i, 0);
        ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)::GetDlgItem(h, id));
    }
    static std::wstring ComboSelection(HWND h, int id)
    {
        int i = (int)::SendDlgItemMessageW(h, id, CB_GETCURSEL, 0, 0);
        wchar_t buf[256] = {};
        if (i >= 0)
            ::SendDlgItemMessageW(h, id, CB_GETLBTEXT, i, (LPARAM)buf);
        return buf;
    }
    static std::vector<std::wstring> ComboItems(HWND h, int id)
    {
        std::vector<std::wstring> v;
        int n = (int)::SendDlgItemMessageW(h, id, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            wchar_t buf[256] = {};
            ::SendDlgItemMessageW(h, id, CB_GETLBTEXT, i, (LPARAM)buf);
            v.push_back(buf);
        }
        return v;
    }

private:
    static bool IsMessageBox(HWND h) { return ::GetDlgItem(h, 0xFFFF) != nullptr; }

    // The next action runs once the dialog is on screen, from a zero-delay timer that its modal
    // loop dispatches: the dialog as the user first sees it, whatever the machine's load.
    // A dialog is activated once its WM_INITDIALOG is done: when it is shown, or before, when
    // it takes the focus while it initialises; then its showing is waited for.
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
    {
        DialogDriver* d = s_current;
        HWND h = (HWND)wParam;
        if (d && code == HCBT_CREATEWND) {
            const CBT_CREATEWNDW* c = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
            wchar_t cls[16] = {};
            if (!(c->lpcs->style & WS_CHILD) && ::GetClassNameW(h, cls, 16) && wcscmp(cls, L"#32770") == 0)
                d->m_opening.insert(h);
        } else if (d && code == HCBT_ACTIVATE && d->m_opening.erase(h)) {
            if (::IsWindowVisible(h)) {
                d->m_pending[::SetTimer(nullptr, 0, 0, OnTimer)] = h;
            } else {
                d->m_unshown.insert(h);
                if (d->m_hook == nullptr)
                    d->m_hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, ShowHook, nullptr, ::GetCurrentThreadId());
            }
        } else if (d && code == HCBT_DESTROYWND) {
            d->m_opening.erase(h);
            d->m_unshown.erase(h);
            d->m_seenShown.erase(h);
            d->m_acted.erase(h);
            d->StopWatching();
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK ShowHook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        DialogDriver* d = s_current;
        if (code == HC_ACTION && d && m->message == WM_SHOWWINDOW && m->wParam && d->m_unshown.erase(m->hwnd)) {
            d->m_pending[::SetTimer(nullptr, 0, 0, OnTimer)] = m->hwnd;
            d->StopWatching();
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // No dialog waits to be shown: no more messages to watch.
    void StopWatching()
    {
        if (m_hook != nullptr && m_unshown.empty()) {
            ::UnhookWindowsHookEx(m_hook);
            m_hook = nullptr;
        }
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(nullptr, id);
        DialogDriver* d = s_current;
        if (!d || !d->m_pending.count(id))
            return;
        HWND h = d->m_pending[id];
        d->m_pending.erase(id);
        if (!::IsWindow(h))
            return;
        if (IsMessageBox(h)) {
            d->boxes.push_back({Caption(h), Text(h, 0xFFFF)});
            ::SendMessageW(h, WM_COMMAND, d->boxAnswer, 0);
            return;
        }
        if (d->m_actions.empty()) {
            d->unexpected.push_back(Caption(h));
            ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        Action a = std::move(d->m_actions.front());
        d->m_actions.pop_front();
        a(h);
        // Counted from the action's end: an action may measure for a long time on a loaded
        // machine, and only a dialog left open after it can be one that waits for nothing.
        if (::IsWindow(h))
            d->m_acted[h] = {::GetTickCount(), d->boxes.size(), d->prompts.size()};
    }

    // The slow timer: a dialog on screen that the hooks missed gets its action; one still open
    // long after its action fails the test and is cancelled.
    static void CALLBACK OnScan(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogDriver* d = s_current;
        if (!d)
            return;
        std::vector<HWND> waiting(d->m_opening.begin(), d->m_opening.end());
        waiting.insert(waiting.end(), d->m_unshown.begin(), d->m_unshown.end());
        for (HWND h : waiting) {
            if (!::IsWindow(h)) {
                d->m_opening.erase(h);
                d->m_unshown.erase(h);
                d->m_seenShown.erase(h);
            } else if (::IsWindowVisible(h) && !d->m_seenShown.insert(h).second) {
                d->m_opening.erase(h);
                d->m_unshown.erase(h);
                d->m_seenShown.erase(h);
                d->m_pending[::SetTimer(nullptr, 0, 0, OnTimer)] = h;
            }
        }
        d->StopWatching();
        const DWORD now = ::GetTickCount();
        for (auto it = d->m_acted.begin(); it != d->m_acted.end();) {
            const HWND h = it->first;
            if (!::IsWindow(h)) {
                it = d->m_acted.erase(it);
            } else if (now - it->second.tick > kHungMs && ::IsWindowVisible(h)) {
                // What the dialog said after the action tells a refused input from an action
                // that never reached it.
                std::string said;
                for (size_t i = it->second.boxes; i < d->boxes.size(); ++i)
                    said += "; then the box \"" + Narrow(d->boxes[i].text) + "\"";
                for (size_t i = it->second.prompts; i < d->prompts.size(); ++i)
                    said += "; then the prompt \"" + Narrow(d->prompts[i]) + "\"";
                ADD_FAILURE() << "The dialog \"" << Narrow(Caption(h)) << "\" is still open "
                              << kHungMs / 1000 << " s after the test acted on it"
                              << (::IsWindowEnabled(h) ? "" : " (disabled, under another window)")
                              << (said.empty() ? "; nothing was shown after the action" : said)
                              << "; cancelled";
                it = d->m_acted.erase(it);
                ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
            } else {
                ++it;
            }
        }
    }
    static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

    static constexpr UINT kScanMs = 250;
    static constexpr DWORD kHungMs = 120000;

    bool m_bRecordPrompts;
    UINT_PTR m_scan = 0;       // the slow timer
    DialogDriver* m_previous = nullptr;
    HHOOK m_cbt = nullptr;     // window creation, activation and end, always
    HHOOK m_hook = nullptr;    // every message, while an activated dialog waits to be shown
    std::deque<Action> m_actions;
    std::map<UINT_PTR, HWND> m_pending;
    std::set<HWND> m_opening; // made, not yet activated
    std::set<HWND> m_unshown; // activated, not yet shown
    std::set<HWND> m_seenShown;         // waiting, and found on screen by the slow timer once
    struct Acted {
        DWORD tick;                     // when the action ended
        size_t boxes, prompts;          // how many had been shown then
    };
    std::map<HWND, Acted> m_acted;      // given their action, and when
    static inline DialogDriver* s_current = nullptr;
};
