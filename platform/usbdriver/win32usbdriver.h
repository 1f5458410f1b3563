// The seam's default: the real Win32 calls, and the device-setup library bound at run time.
#pragma once
#include "usbdriver.h"

class CWin32UsbDriver : public IUsbDriver {
public:
    CWin32UsbDriver();
    ~CWin32UsbDriver() override;

    HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD creation, DWORD flags) override;
    BOOL CloseHandle(HANDLE h) override;
    BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                         LPDWORD returned, LPOVERLAPPED ov) override;
    BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) override;
    BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) override;
    BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD done, BOOL wait) override;
    BOOL CancelIo(HANDLE h) override;
    HANDLE CreateEvent(BOOL manualReset, BOOL initialState) override;
    BOOL ResetEvent(HANDLE h) override;
    DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) override;
    DWORD GetLastError() override;

    // Not a pure query: the first call loads the library and binds the four functions.
    bool SetupApiAvailable() override;
    HDEVINFO SetupDiGetClassDevs(const GUID* guid, DWORD flags) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list) override;
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO list, const GUID* guid, DWORD index,
                                     PSP_DEVICE_INTERFACE_DATA data) override;
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size,
                                          PDWORD required) override;

    void Sleep(DWORD milliseconds) override;
    ULONGLONG GetTickCount() override;

private:
    // Each signature matches its setupapi export; the wrappers fill the enumerator, parent window
    // and device info data arguments with null themselves.
    typedef HDEVINFO(WINAPI* GetClassDevsFn)(const GUID*, PCSTR, HWND, DWORD);
    typedef BOOL(WINAPI* DestroyListFn)(HDEVINFO);
    typedef BOOL(WINAPI* EnumInterfacesFn)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD,
                                           PSP_DEVICE_INTERFACE_DATA);
    typedef BOOL(WINAPI* GetDetailFn)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A, DWORD, PDWORD,
                                      PSP_DEVINFO_DATA);
    // Called by every device-setup wrapper before it uses a pointer, so the pointers are never
    // called while null.
    bool BindSetupApi();

    // Set before the load is tried, so a load that failed is not retried.
    bool m_bBindTried = false;
    // Owned by the object and freed in the destructor; null means not bound yet or unavailable.
    HMODULE m_hSetupApi = nullptr;
    // The four pointers are either all set or all null, because a partial bind clears all of them.
    GetClassDevsFn m_pGetClassDevs = nullptr;
    DestroyListFn m_pDestroyList = nullptr;
    EnumInterfacesFn m_pEnumInterfaces = nullptr;
    GetDetailFn m_pGetDetail = nullptr;
};
