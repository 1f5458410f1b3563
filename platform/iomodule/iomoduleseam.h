// The calls through which the foot-switch module classes reach the USBIODS driver, the HID
// class driver and the user. The default forwards each call to the system; a simulated module
// (simulatediomodule.h) takes its place when PELTA_SIMULATOR=1 is set for the program or when
// a test installs one.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <setupapi.h>

struct _HIDD_ATTRIBUTES;

class IoModuleSeam
{
public:
    virtual ~IoModuleSeam() {}

    // Device-interface lists (SetupDi*). Failures set the thread's last error.
    virtual HDEVINFO GetClassDevs(const GUID* interfaceClass, DWORD flags);
    virtual BOOL EnumDeviceInterfaces(HDEVINFO list, const GUID* interfaceClass, DWORD index,
                                      SP_DEVICE_INTERFACE_DATA* data);
    virtual BOOL GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail,
                                          DWORD detailSize, DWORD* requiredSize);
    virtual BOOL DestroyDeviceInfoList(HDEVINFO list);

    // Device handles.
    virtual HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD shareMode, DWORD disposition,
                              DWORD flags);
    virtual BOOL CloseDevice(HANDLE device);
    virtual BOOL IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                           DWORD outSize, DWORD* returned);

    // HID class driver (HidD_*).
    virtual void GetHidGuid(GUID* guid);
    virtual BOOL GetAttributes(HANDLE device, _HIDD_ATTRIBUTES* attributes);
    virtual BOOL GetFeature(HANDLE device, void* report, ULONG length);
    virtual BOOL SetFeature(HANDLE device, void* report, ULONG length);
    virtual BOOL SetNumInputBuffers(HANDLE device, ULONG count);

    // The user's side: an error message box and the timers of the application's main window.
    virtual int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type);
    virtual BOOL StopTimer(UINT_PTR timerId);
    virtual HWND MainWindow();
};

// What the module classes call. Each call goes to the seam in force (the installed one, else
// the simulated module when PELTA_SIMULATOR=1, else the system), except that a call on a
// device handle or device-interface list goes to the seam that made it. A handle whose seam
// has been uninstalled is refused as invalid (ERROR_INVALID_HANDLE) and never reaches
// another seam, so the program-wide module objects may close their handles after a test has
// put its simulated module away.
IoModuleSeam& IoModule();

// The seam in force itself.
IoModuleSeam& IoModuleInForce();

// Installs a seam (not owned) and returns the one it replaces; null goes back to the default.
// Once replaced, a seam is never called again.
IoModuleSeam* InstallIoModuleSeam(IoModuleSeam* seam);
