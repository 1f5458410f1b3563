#include "platform/iomodule/iomoduleseam.h"
#include "platform/iomodule/simulatediomodule.h"
#include "afxwin.h"

extern "C" {
#include <hidsdi.h>
}
#include <cstdlib>
#include <cstring>

namespace {
IoModuleSeam* g_installed = nullptr;

bool SimulatorRequested()
{
    const char* v = std::getenv("PELTA_SIMULATOR");
    return v && std::strcmp(v, "1") == 0;
}
} // namespace

HDEVINFO IoModuleSeam::GetClassDevs(const GUID* interfaceClass, DWORD flags)
{
    return ::SetupDiGetClassDevsW(interfaceClass, nullptr, nullptr, flags);
}

BOOL IoModuleSeam::EnumDeviceInterfaces(HDEVINFO list, const GUID* interfaceClass, DWORD index,
                                        SP_DEVICE_INTERFACE_DATA* data)
{
    return ::SetupDiEnumDeviceInterfaces(list, nullptr, interfaceClass, index, data);
}

BOOL IoModuleSeam::GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                            SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail,
                                            DWORD detailSize, DWORD* requiredSize)
{
    return ::SetupDiGetDeviceInterfaceDetailW(list, data, detail, detailSize, requiredSize,
                                              nullptr);
}

BOOL IoModuleSeam::DestroyDeviceInfoList(HDEVINFO list)
{
    return ::SetupDiDestroyDeviceInfoList(list);
}

HANDLE IoModuleSeam::OpenDevice(LPCWSTR path, DWORD access, DWORD shareMode, DWORD disposition,
                                DWORD flags)
{
    return ::CreateFileW(path, access, shareMode, nullptr, disposition, flags, nullptr);
}

BOOL IoModuleSeam::CloseDevice(HANDLE device)
{
    return ::CloseHandle(device);
}

BOOL IoModuleSeam::IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                             DWORD outSize, DWORD* returned)
{
    return ::DeviceIoControl(device, code, in, inSize, out, outSize, returned, nullptr);
}

void IoModuleSeam::GetHidGuid(GUID* guid)
{
    ::HidD_GetHidGuid(guid);
}

BOOL IoModuleSeam::GetAttributes(HANDLE device, _HIDD_ATTRIBUTES* attributes)
{
    return ::HidD_GetAttributes(device, attributes) ? TRUE : FALSE;
}

BOOL IoModuleSeam::GetFeature(HANDLE device, void* report, ULONG length)
{
    return ::HidD_GetFeature(device, report, length) ? TRUE : FALSE;
}

BOOL IoModuleSeam::SetFeature(HANDLE device, void* report, ULONG length)
{
    return ::HidD_SetFeature(device, report, length) ? TRUE : FALSE;
}

BOOL IoModuleSeam::SetNumInputBuffers(HANDLE device, ULONG count)
{
    return ::HidD_SetNumInputBuffers(device, count) ? TRUE : FALSE;
}

int IoModuleSeam::ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type)
{
    return ::MessageBoxW(MainWindow(), text, caption, type);
}

BOOL IoModuleSeam::StopTimer(UINT_PTR timerId)
{
    HWND hwnd = MainWindow();
    return hwnd ? ::KillTimer(hwnd, timerId) : FALSE;
}

HWND IoModuleSeam::MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

IoModuleSeam& IoModule()
{
    if (g_installed)
        return *g_installed;
    if (SimulatorRequested()) {
        static SimulatedIoModule simulated;
        return simulated;
    }
    static IoModuleSeam system;
    return system;
}

IoModuleSeam* InstallIoModuleSeam(IoModuleSeam* seam)
{
    IoModuleSeam* old = g_installed;
    g_installed = seam;
    return old;
}
