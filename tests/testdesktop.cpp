// Window tests run on a desktop of their own when the test runner names one in
// PELTA_TEST_DESKTOP: focus, capture and the active window are per desktop, so window tests on
// different desktops can run at the same time. Set before any window or hook exists.
#include <windows.h>

namespace {
struct TestDesktop {
    TestDesktop()
    {
        wchar_t name[64];
        DWORD n = ::GetEnvironmentVariableW(L"PELTA_TEST_DESKTOP", name, 64);
        if (n == 0 || n >= 64)
            return;
        HDESK desk = ::CreateDesktopW(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        if (desk)
            ::SetThreadDesktop(desk);
    }
};
TestDesktop s_desktop __attribute__((init_priority(101)));
} // namespace
