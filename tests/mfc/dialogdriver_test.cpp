// The tests' dialog driver must reach every dialog the user would see, however the window
// manager hands out the activation: a test whose dialog is missed waits forever in its modal loop.
#include "dialogdriver.h"
#include <gtest/gtest.h>

namespace {

// A bare dialog template in memory: no controls, a caption, and the style given.
struct Template {
    alignas(DWORD) WORD words[32] = {};
    explicit Template(DWORD style)
    {
        DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(words);
        t->style = style | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
        t->cx = 120;
        t->cy = 60;
        WORD* p = reinterpret_cast<WORD*>(t + 1);
        *p++ = 0;    // no menu
        *p++ = 0;    // the standard dialog class
        for (const wchar_t* c = L"Shown"; ; ++c) {
            *p++ = *c;
            if (!*c) break;
        }
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words); }
};

// Shows itself during its initialisation in the way its parameter says, and gives the focus to
// no window, so that the dialog may be on screen before, or without, being activated.
INT_PTR CALLBACK ShowingProc(HWND h, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        if (lp != 0)
            ::ShowWindow(h, (int)lp);
        return FALSE;
    }
    if (msg == WM_COMMAND) {
        ::EndDialog(h, 42);
        return TRUE;
    }
    return FALSE;
}

TEST(DialogDriver, ReachesADialogHoweverItIsShownAndActivated)
{
    const struct { const char* how; DWORD style; int show; } cases[] = {
        {"shown by its modal loop", 0, 0},
        {"visible from its template", WS_VISIBLE, 0},
        {"shown without activation while it initialises", 0, SW_SHOWNA},
        {"shown inactive while it initialises", 0, SW_SHOWNOACTIVATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DialogDriver drv;
        bool acted = false;
        drv.Then([&](HWND h) {
            acted = ::IsWindowVisible(h) != FALSE;
            ::PostMessageW(h, WM_COMMAND, IDOK, 0);
        });
        const Template t(c.style);
        EXPECT_EQ(::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), t.Get(), nullptr, ShowingProc, c.show), 42);
        EXPECT_TRUE(acted) << "the action ran on the dialog on screen";
        EXPECT_TRUE(drv.unexpected.empty());
    }
}

}  // namespace
