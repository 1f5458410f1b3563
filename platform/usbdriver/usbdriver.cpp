#include "usbdriver.h"
#include "win32usbdriver.h"
#include "simusbdriver.h"
#include <cstdlib>
#include <map>

namespace {

bool EnvironmentIs(const wchar_t* name, wchar_t value)
{
    wchar_t v[16] = {};
    DWORD n = ::GetEnvironmentVariableW(name, v, 16);
    return n == 1 && v[0] == value;
}

// What the access classes talk to: every call goes to the driver in force, except that a call
// on a handle (device object, event, device-interface list) goes to the driver that made it.
// A handle outlives the driver's installation when an object that holds it (the application's
// instrument, the foot-switch module) is closed only after a test has put its stand-in away;
// its release must then neither reach the driver that replaced it (the real system would be
// asked to close a number it never handed out) nor the stand-in, which may be gone. Such a
// handle is answered as an invalid one.
//
// The instrument layer is driven from the user-interface thread only, so no lock is taken.
class CRoutingUsbDriver : public IUsbDriver {
public:
    IUsbDriver* m_installed = nullptr;

    IUsbDriver& Current()
    {
        if (m_installed)
            return *m_installed;
        // Made once, on first use, and kept for the life of the process.
        static IUsbDriver* const driver = MakeEnvironmentUsbDriver();
        return *driver;
    }

    // The installed driver is being replaced: its handles no longer lead anywhere.
    void Orphan(IUsbDriver* driver)
    {
        for (auto& h : m_makers)
            if (h.second == driver)
                h.second = nullptr;
        if (m_last == driver)
            m_last = nullptr;
    }

    HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD creation, DWORD flags) override
    {
        IUsbDriver& d = Serve(Current());
        return Made(d, d.CreateFile(path, access, share, creation, flags));
    }
    BOOL CloseHandle(HANDLE h) override
    {
        IUsbDriver* d = Maker(h);
        BOOL ok = d ? d->CloseHandle(h) : Invalid();
        m_makers.erase(h);
        return ok;
    }
    BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                         LPDWORD returned, LPOVERLAPPED ov) override
    {
        IUsbDriver* d = Maker(h);
        return d ? d->DeviceIoControl(h, code, in, inSize, out, outSize, returned, ov) : Invalid();
    }
    BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) override
    {
        IUsbDriver* d = Maker(h);
        return d ? d->ReadFile(h, buffer, size, done, ov) : Invalid();
    }
    BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) override
    {
        IUsbDriver* d = Maker(h);
        return d ? d->WriteFile(h, buffer, size, done, ov) : Invalid();
    }
    BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD done, BOOL wait) override
    {
        IUsbDriver* d = Maker(h);
        return d ? d->GetOverlappedResult(h, ov, done, wait) : Invalid();
    }
    BOOL CancelIo(HANDLE h) override
    {
        IUsbDriver* d = Maker(h);
        return d ? d->CancelIo(h) : Invalid();
    }
    HANDLE CreateEvent(BOOL manualReset, BOOL initialState) override
    {
        IUsbDriver& d = Serve(Current());
        return Made(d, d.CreateEvent(manualReset, initialState));
    }
    BOOL ResetEvent(HANDLE h) override
    {
        IUsbDriver* d = Maker(h);
        return d ? d->ResetEvent(h) : Invalid();
    }
    DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) override
    {
        IUsbDriver* d = Maker(h);
        if (!d) {
            Invalid();
            return WAIT_FAILED;
        }
        return d->WaitForSingleObject(h, milliseconds);
    }
    DWORD GetLastError() override { return m_last ? m_last->GetLastError() : m_lastError; }

    bool SetupApiAvailable() override { return Current().SetupApiAvailable(); }
    HDEVINFO SetupDiGetClassDevs(const GUID* guid, DWORD flags) override
    {
        IUsbDriver& d = Serve(Current());
        return Made(d, d.SetupDiGetClassDevs(guid, flags));
    }
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list) override
    {
        IUsbDriver* d = Maker(list);
        BOOL ok = d ? d->SetupDiDestroyDeviceInfoList(list) : Invalid();
        m_makers.erase(list);
        return ok;
    }
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO list, const GUID* guid, DWORD index,
                                     PSP_DEVICE_INTERFACE_DATA data) override
    {
        IUsbDriver* d = Maker(list);
        return d ? d->SetupDiEnumDeviceInterfaces(list, guid, index, data) : Invalid();
    }
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size,
                                          PDWORD required) override
    {
        IUsbDriver* d = Maker(list);
        return d ? d->SetupDiGetDeviceInterfaceDetailA(list, data, detail, size, required) : Invalid();
    }

    void Sleep(DWORD milliseconds) override { Current().Sleep(milliseconds); }
    ULONGLONG GetTickCount() override { return Current().GetTickCount(); }

private:
    IUsbDriver& Serve(IUsbDriver& d)
    {
        m_last = &d;
        return d;
    }
    template <class H>
    H Made(IUsbDriver& d, H h)
    {
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            m_makers[(void*)h] = &d;
        return h;
    }
    // The driver that made the handle; the one in force for a handle nobody made here (the
    // caller's own, or none), null for one whose maker was put away.
    IUsbDriver* Maker(void* h)
    {
        auto it = m_makers.find(h);
        IUsbDriver* d = it == m_makers.end() ? &Current() : it->second;
        m_last = d;
        return d;
    }
    BOOL Invalid()
    {
        m_lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }

    std::map<void*, IUsbDriver*> m_makers;   // live handles and their maker (null: put away)
    IUsbDriver* m_last = nullptr;            // the driver that served the last call
    DWORD m_lastError = 0;                   // for calls refused here
};

// Never destroyed: the application's instrument closes its handles through it when the
// process ends, and the application object is made before the router (it looks for no
// instrument until the program starts), so a router destroyed in turn would be gone by then.
CRoutingUsbDriver& Router()
{
    static CRoutingUsbDriver* const router = new CRoutingUsbDriver;
    return *router;
}

}  // namespace

IUsbDriver* MakeEnvironmentUsbDriver()
{
    if (!EnvironmentIs(L"PELTA_SIMULATOR", L'1'))
        return new CWin32UsbDriver;
    CSimUsbDriver* sim = new CSimUsbDriver;
    wchar_t bench[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableW(L"PELTA_BENCH", bench, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        // The bench file says what instrument it is, and everything else.
        std::unique_ptr<CSimBench> b(new CSimBench(bench));
        sim->AddInstrument(b->type, b->firmware);
        sim->UseBench(std::move(b));
        return sim;
    }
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
    return Router();
}

IUsbDriver& UsbDriverInForce()
{
    return Router().Current();
}

IUsbDriver* SetUsbDriver(IUsbDriver* driver)
{
    CRoutingUsbDriver& r = Router();
    IUsbDriver* old = r.m_installed;
    if (old != nullptr && old != driver)
        r.Orphan(old);
    r.m_installed = driver;
    return old;
}
