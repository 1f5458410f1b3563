#include "usbdriver.h"
#include "win32usbdriver.h"
#include "simusbdriver.h"
#include <cstdlib>

namespace {
IUsbDriver* g_installed = nullptr;

bool EnvironmentIs(const wchar_t* name, wchar_t value)
{
    wchar_t v[16] = {};
    DWORD n = ::GetEnvironmentVariableW(name, v, 16);
    return n == 1 && v[0] == value;
}
}  // namespace

IUsbDriver* MakeEnvironmentUsbDriver()
{
    if (!EnvironmentIs(L"PELTA_SIMULATOR", L'1'))
        return new CWin32UsbDriver;
    CSimUsbDriver* sim = new CSimUsbDriver;
    int type = 1;
    if (EnvironmentIs(L"PELTA_SIMULATOR_DEVICE_TYPE", L'0'))
        type = 0;
    else if (EnvironmentIs(L"PELTA_SIMULATOR_DEVICE_TYPE", L'2'))
        type = 2;
    sim->AddInstrument(type, !EnvironmentIs(L"PELTA_SIMULATOR_UNCONFIGURED", L'1'));
    return sim;
}

IUsbDriver& UsbDriver()
{
    if (g_installed)
        return *g_installed;
    // Made once, on first use, and kept for the life of the process.
    static IUsbDriver* const driver = MakeEnvironmentUsbDriver();
    return *driver;
}

IUsbDriver* SetUsbDriver(IUsbDriver* driver)
{
    IUsbDriver* old = g_installed;
    g_installed = driver;
    return old;
}
