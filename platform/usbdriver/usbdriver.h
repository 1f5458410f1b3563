// The one seam through which the USB driver access classes reach the outside USB driver and
// the clock. The default implementation makes the real Win32 calls; the stand-in driver
// (CSimUsbDriver) takes its place when PELTA_SIMULATOR=1 is set or when a test installs one.
#pragma once
#include "afxdefs.h"
#include <setupapi.h>

class IUsbDriver {
public:
    virtual ~IUsbDriver() = default;

    // Device objects and overlapped I/O, with the semantics of the Win32 calls of that name.
    virtual HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD creation, DWORD flags) = 0;
    virtual BOOL CloseHandle(HANDLE h) = 0;
    virtual BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                 DWORD outSize, LPDWORD returned, LPOVERLAPPED ov) = 0;
    virtual BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) = 0;
    virtual BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) = 0;
    virtual BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD done, BOOL wait) = 0;
    virtual BOOL CancelIo(HANDLE h) = 0;
    virtual HANDLE CreateEvent(BOOL manualReset, BOOL initialState) = 0;
    virtual BOOL ResetEvent(HANDLE h) = 0;
    virtual DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) = 0;
    virtual DWORD GetLastError() = 0;

    // The device-setup library, bound at run time: false when it is not available.
    virtual bool SetupApiAvailable() = 0;
    virtual HDEVINFO SetupDiGetClassDevs(const GUID* guid, DWORD flags) = 0;
    virtual BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list) = 0;
    virtual BOOL SetupDiEnumDeviceInterfaces(HDEVINFO list, const GUID* guid, DWORD index,
                                             PSP_DEVICE_INTERFACE_DATA data) = 0;
    virtual BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                                  PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
                                                  DWORD size, PDWORD required) = 0;

    // Time.
    virtual void Sleep(DWORD milliseconds) = 0;
    virtual ULONGLONG GetTickCount() = 0;
};

// What the access classes call. Each call goes to the driver in force (an installed one, else,
// made on first use, the stand-in when the environment asks for the simulated instrument, else
// the real Win32 calls), except that a call on a handle, event or device-interface list goes
// to the driver that made it. A handle whose driver has been uninstalled is refused as
// invalid (ERROR_INVALID_HANDLE) and never reaches another driver, so an object may close its
// handles after a test has put the stand-in away.
IUsbDriver& UsbDriver();

// The driver in force itself (the installed one or the default).
IUsbDriver& UsbDriverInForce();

// A new driver as the environment asks for it (PELTA_SIMULATOR=1: the stand-in with one
// simulated instrument; with PELTA_BENCH naming a bench file (simbench.h), the instrument that
// file describes, following it; otherwise of PELTA_SIMULATOR_DEVICE_TYPE 0, 1 or 2 (1 when not
// set), configured unless PELTA_SIMULATOR_UNCONFIGURED=1. Without PELTA_SIMULATOR: the real
// Win32 calls). The caller owns it.
IUsbDriver* MakeEnvironmentUsbDriver();

// Installs a driver for this process (null returns to the default). The caller keeps
// ownership and keeps it alive while installed; once replaced, it is never called again.
// Returns the one installed before.
IUsbDriver* SetUsbDriver(IUsbDriver* driver);
