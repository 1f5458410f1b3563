#include "usbdriver.h"
#include "win32usbdriver.h"
#include "simusbdriver.h"
#include <cstdlib>

namespace {
IUsbDriver* g_installed = nullptr;

// The simulated instrument the program talks to when PELTA_SIMULATOR=1: device type from
// PELTA_SIMULATOR_DEVICE_TYPE (0, 1 or 2; 1 when not set), configured unless
// PELTA_SIMULATOR_UNCONFIGURED=1.
IUsbDriver& EnvironmentDefault()
{
    static IUsbDriver* driver = nullptr;
    if (!driver) {
        wchar_t value[16] = {};
        DWORD n = ::GetEnvironmentVariableW(L"PELTA_SIMULATOR", value, 16);
        if (n > 0 && n < 16 && wcscmp(value, L"1") == 0) {
            static CSimUsbDriver sim;
            int type = 1;
            wchar_t t[16] = {};
            n = ::GetEnvironmentVariableW(L"PELTA_SIMULATOR_DEVICE_TYPE", t, 16);
            if (n == 1 && t[0] >= L'0' && t[0] <= L'2')
                type = t[0] - L'0';
            wchar_t u[16] = {};
            n = ::GetEnvironmentVariableW(L"PELTA_SIMULATOR_UNCONFIGURED", u, 16);
            bool unconfigured = n == 1 && u[0] == L'1';
            sim.AddInstrument(type, !unconfigured);
            driver = &sim;
        } else {
            static CWin32UsbDriver win32;
            driver = &win32;
        }
    }
    return *driver;
}
}  // namespace

IUsbDriver& UsbDriver()
{
    return g_installed ? *g_installed : EnvironmentDefault();
}

IUsbDriver* SetUsbDriver(IUsbDriver* driver)
{
    IUsbDriver* old = g_installed;
    g_installed = driver;
    return old;
}
