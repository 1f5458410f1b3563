#include "platform/iomodule/iomoduleseam.h"
#include "platform/iomodule/simulatediomodule.h"
#include "afxwin.h"

extern "C" {
#include <hidsdi.h>
}
#include <cstdlib>
#include <cstring>
#include <map>

namespace {
bool SimulatorRequested()
{
    const char* v = std::getenv("PELTA_SIMULATOR");
    return v && std::strcmp(v, "1") == 0;
}

// The simulated module; its pedals follow the bench file that PELTA_BENCH names, when it does.
SimulatedIoModule* MakeSimulated()
{
    SimulatedIoModule* module = new SimulatedIoModule;
    wchar_t bench[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableW(L"PELTA_BENCH", bench, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        module->FollowBench(bench);
    return module;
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

namespace {

// What the foot-switch classes talk to: every call goes to the seam in force, except that a
// call on a device handle or device-interface list goes to the seam that made it. The module
// objects are program-wide and may close their handles after a test has put its simulated
// module away; such a handle is answered as an invalid one instead of reaching the system,
// which never handed it out. User-interface thread only, so no lock is taken.
class RoutingIoModuleSeam : public IoModuleSeam
{
public:
    IoModuleSeam* installed = nullptr;

    IoModuleSeam& Current()
    {
        if (installed)
            return *installed;
        // Made on first use and never destroyed, like the router (see Router()).
        if (SimulatorRequested()) {
            static SimulatedIoModule* const simulated = MakeSimulated();
            return *simulated;
        }
        static IoModuleSeam* const system = new IoModuleSeam;
        return *system;
    }

    void Orphan(IoModuleSeam* seam)
    {
        for (auto& h : m_makers)
            if (h.second == seam)
                h.second = nullptr;
    }

    HDEVINFO GetClassDevs(const GUID* interfaceClass, DWORD flags) override
    {
        IoModuleSeam& s = Current();
        return Made(s, s.GetClassDevs(interfaceClass, flags));
    }
    BOOL EnumDeviceInterfaces(HDEVINFO list, const GUID* interfaceClass, DWORD index,
                              SP_DEVICE_INTERFACE_DATA* data) override
    {
        IoModuleSeam* s = Maker(list);
        return s ? s->EnumDeviceInterfaces(list, interfaceClass, index, data) : Invalid();
    }
    BOOL GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                  SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                  DWORD* requiredSize) override
    {
        IoModuleSeam* s = Maker(list);
        return s ? s->GetDeviceInterfaceDetail(list, data, detail, detailSize, requiredSize)
                 : Invalid();
    }
    BOOL DestroyDeviceInfoList(HDEVINFO list) override
    {
        IoModuleSeam* s = Maker(list);
        BOOL ok = s ? s->DestroyDeviceInfoList(list) : Invalid();
        m_makers.erase((void*)list);
        return ok;
    }
    HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD shareMode, DWORD disposition,
                      DWORD flags) override
    {
        IoModuleSeam& s = Current();
        return Made(s, s.OpenDevice(path, access, shareMode, disposition, flags));
    }
    BOOL CloseDevice(HANDLE device) override
    {
        IoModuleSeam* s = Maker(device);
        BOOL ok = s ? s->CloseDevice(device) : Invalid();
        m_makers.erase((void*)device);
        return ok;
    }
    BOOL IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override
    {
        IoModuleSeam* s = Maker(device);
        return s ? s->IoControl(device, code, in, inSize, out, outSize, returned) : Invalid();
    }
    void GetHidGuid(GUID* guid) override { Current().GetHidGuid(guid); }
    BOOL GetAttributes(HANDLE device, _HIDD_ATTRIBUTES* attributes) override
    {
        IoModuleSeam* s = Maker(device);
        return s ? s->GetAttributes(device, attributes) : Invalid();
    }
    BOOL GetFeature(HANDLE device, void* report, ULONG length) override
    {
        IoModuleSeam* s = Maker(device);
        return s ? s->GetFeature(device, report, length) : Invalid();
    }
    BOOL SetFeature(HANDLE device, void* report, ULONG length) override
    {
        IoModuleSeam* s = Maker(device);
        return s ? s->SetFeature(device, report, length) : Invalid();
    }
    BOOL SetNumInputBuffers(HANDLE device, ULONG count) override
    {
        IoModuleSeam* s = Maker(device);
        return s ? s->SetNumInputBuffers(device, count) : Invalid();
    }
    int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type) override
    {
        return Current().ShowMessage(text, caption, type);
    }
    BOOL StopTimer(UINT_PTR timerId) override { return Current().StopTimer(timerId); }
    HWND MainWindow() override { return Current().MainWindow(); }

private:
    template <class H>
    H Made(IoModuleSeam& s, H h)
    {
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            m_makers[(void*)h] = &s;
        return h;
    }
    // The seam that made the handle; the one in force for a handle nobody made here, null
    // for one whose seam was put away.
    IoModuleSeam* Maker(void* h)
    {
        auto it = m_makers.find(h);
        return it == m_makers.end() ? &Current() : it->second;
    }
    static BOOL Invalid()
    {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }

    std::map<void*, IoModuleSeam*> m_makers;   // live handles and their maker (null: put away)
};

// Never destroyed: the program-wide module objects close their handles through it when the
// process ends, after every function-local static made later than them is gone.
RoutingIoModuleSeam& Router()
{
    static RoutingIoModuleSeam* const router = new RoutingIoModuleSeam;
    return *router;
}

} // namespace

IoModuleSeam& IoModule()
{
    return Router();
}

IoModuleSeam& IoModuleInForce()
{
    return Router().Current();
}

IoModuleSeam* InstallIoModuleSeam(IoModuleSeam* seam)
{
    RoutingIoModuleSeam& r = Router();
    IoModuleSeam* old = r.installed;
    if (old != nullptr && old != seam)
        r.Orphan(old);
    r.installed = seam;
    return old;
}
