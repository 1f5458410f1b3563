/*
 * Implements the IUsbDriver interface by passing each call to the Win32 function of the same
 * purpose, so code written against the interface reaches the real system. The file, I/O-control,
 * overlapped-I/O, event, wait, error, sleep and tick calls pass their arguments through unchanged
 * and fill the remaining Win32 arguments with null themselves. The four device-setup calls go
 * through function pointers that BindSetupApi fills on the first call of any of them. Later calls
 * reuse that first outcome, and the destructor releases the loaded library.
 */
#include "win32usbdriver.h"

CWin32UsbDriver::CWin32UsbDriver() = default;

CWin32UsbDriver::~CWin32UsbDriver()
{
    // The handle is non-null only after a bind that succeeded, because a failed bind resets it to
    // null.
    if (m_hSetupApi)
        ::FreeLibrary(m_hSetupApi);
}

HANDLE CWin32UsbDriver::CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD creation, DWORD flags)
{
    // Null security attributes and no template file; a failure returns INVALID_HANDLE_VALUE, not
    // null, and the cause is read through GetLastError.
    return ::CreateFileW(path, access, share, nullptr, creation, flags, nullptr);
}

BOOL CWin32UsbDriver::CloseHandle(HANDLE h) { return ::CloseHandle(h); }

BOOL CWin32UsbDriver::DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                      DWORD outSize, LPDWORD returned, LPOVERLAPPED ov)
{
    return ::DeviceIoControl(h, code, in, inSize, out, outSize, returned, ov);
}

BOOL CWin32UsbDriver::ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    return ::ReadFile(h, buffer, size, done, ov);
}

BOOL CWin32UsbDriver::WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    return ::WriteFile(h, buffer, size, done, ov);
}

BOOL CWin32UsbDriver::GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD done, BOOL wait)
{
    return ::GetOverlappedResult(h, ov, done, wait);
}

BOOL CWin32UsbDriver::CancelIo(HANDLE h) { return ::CancelIo(h); }

HANDLE CWin32UsbDriver::CreateEvent(BOOL manualReset, BOOL initialState)
{
    // The event is unnamed and has default security; the caller owns the returned handle and
    // closes it with CloseHandle.
    return ::CreateEventW(nullptr, manualReset, initialState, nullptr);
}

BOOL CWin32UsbDriver::ResetEvent(HANDLE h)
{
    return ::ResetEvent(h);
}

DWORD CWin32UsbDriver::WaitForSingleObject(HANDLE h, DWORD milliseconds)
{
    return ::WaitForSingleObject(h, milliseconds);
}

// Read this straight after the call that failed, before any other call that may overwrite the
// thread's last error.
DWORD CWin32UsbDriver::GetLastError() { return ::GetLastError(); }

// The device-setup library is looked up on first need; when any of the four functions is
// missing the library is released again and counts as unavailable.
bool CWin32UsbDriver::BindSetupApi()
{
    // Only one attempt per object: after a failure, every later call returns false without loading
    // again.
    if (m_bBindTried)
        return m_hSetupApi != nullptr;
    m_bBindTried = true;
    m_hSetupApi = ::LoadLibraryW(L"setupapi.dll");
    if (!m_hSetupApi)
        return false;
    // The ANSI exports are bound, and the cast through void* turns the FARPROC into the typed
    // pointer.
    m_pGetClassDevs = (GetClassDevsFn)(void*)::GetProcAddress(m_hSetupApi, "SetupDiGetClassDevsA");
    m_pDestroyList = (DestroyListFn)(void*)::GetProcAddress(m_hSetupApi, "SetupDiDestroyDeviceInfoList");
    m_pEnumInterfaces = (EnumInterfacesFn)(void*)::GetProcAddress(m_hSetupApi, "SetupDiEnumDeviceInterfaces");
    m_pGetDetail = (GetDetailFn)(void*)::GetProcAddress(m_hSetupApi, "SetupDiGetDeviceInterfaceDetailA");
    if (!m_pGetClassDevs || !m_pDestroyList || !m_pEnumInterfaces || !m_pGetDetail) {
        ::FreeLibrary(m_hSetupApi);
        m_hSetupApi = nullptr;
        m_pGetClassDevs = nullptr;
        m_pDestroyList = nullptr;
        m_pEnumInterfaces = nullptr;
        m_pGetDetail = nullptr;
        return false;
    }
    return true;
}

bool CWin32UsbDriver::SetupApiAvailable() { return BindSetupApi(); }

HDEVINFO CWin32UsbDriver::SetupDiGetClassDevs(const GUID* guid, DWORD flags)
{
    if (!BindSetupApi())
        return nullptr;
    HDEVINFO h = m_pGetClassDevs(guid, nullptr, nullptr, flags);
    // INVALID_HANDLE_VALUE becomes nullptr, so callers test one value for both "unavailable" and
    // "failed".
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

BOOL CWin32UsbDriver::SetupDiDestroyDeviceInfoList(HDEVINFO list)
{
    return BindSetupApi() ? m_pDestroyList(list) : FALSE;
}

BOOL CWin32UsbDriver::SetupDiEnumDeviceInterfaces(HDEVINFO list, const GUID* guid, DWORD index,
                                                  PSP_DEVICE_INTERFACE_DATA data)
{
    return BindSetupApi() ? m_pEnumInterfaces(list, nullptr, guid, index, data) : FALSE;
}

BOOL CWin32UsbDriver::SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                                       PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
                                                       DWORD size, PDWORD required)
{
    // A null final argument asks for no device info data; callers size the detail buffer from the
    // required size this reports.
    return BindSetupApi() ? m_pGetDetail(list, data, detail, size, required, nullptr) : FALSE;
}

void CWin32UsbDriver::Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }

// The 64-bit count, unlike the 32-bit GetTickCount, does not wrap after about 49.7 days.
ULONGLONG CWin32UsbDriver::GetTickCount() { return ::GetTickCount64(); }
