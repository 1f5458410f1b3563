// Access to one device object of the instrument's USB driver: open by device-interface list
// or by device name, descriptors, configuration, vendor requests and the common control-code
// call. Every call reaches the driver through the stand-in seam (UsbDriver()).
#pragma once
#include "afxdefs.h"
#include "platform/usbdriver/usbdriver.h"
#include "platform/usbdriver/usbiodefs.h"

class CUsbIo {
public:
    CUsbIo();
    virtual ~CUsbIo();
    CUsbIo(const CUsbIo&) = delete;
    CUsbIo& operator=(const CUsbIo&) = delete;

    static HDEVINFO CreateDeviceList(const GUID* interfaceGuid);
    static void DestroyDeviceList(HDEVINFO list);

    DWORD Open(int deviceNumber, HDEVINFO list, const GUID* interfaceGuid);
    void Close();
    bool IsOpen() const { return m_hDevice != nullptr; }
    DWORD GetDevicePath(int deviceNumber, HDEVINFO list, const GUID* interfaceGuid);
    const char* GetDevicePathName() const;

    DWORD GetDriverInfo(UsbDriverInfo* info);
    DWORD GetDeviceDescriptor(UsbDeviceDescriptor* descriptor);
    DWORD GetDescriptor(void* buffer, DWORD& length, int recipient, uint8_t type, uint8_t index,
                        uint16_t languageId);
    DWORD SetConfiguration(const UsbConfigurationRequest* request);
    DWORD ControlRequestOut(void* data, DWORD& length, const UsbControlRequest* request);
    DWORD IoctlSync(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);

    // The driver's further control codes, each one call of IoctlSync with the buffer sizes
    // the code takes; each returns 0, 0xE0001102 without a handle, 0xE0001105 for a null
    // buffer of a non-zero length, or the driver's error. Their meaning is the driver's.
    DWORD GetConfigurationDescriptor(void* buffer, DWORD& length, uint8_t index);
    DWORD GetStringDescriptor(void* buffer, DWORD& length, uint8_t index, uint16_t languageId);
    DWORD SetDescriptor(const void* data, DWORD& length, int recipient, uint8_t type, uint8_t index,
                        uint16_t languageId);
    DWORD SetFeature(const UsbFeatureRequest& request);
    DWORD ClearFeature(const UsbFeatureRequest& request);
    DWORD GetStatus(const UsbStatusRequest& request, uint16_t& status);
    DWORD GetConfiguration(uint8_t& value);
    DWORD GetInterface(uint16_t interfaceNumber, uint8_t& alternateSetting);
    DWORD SendConfigurationDescriptor(const void* descriptor, DWORD length);
    DWORD Unconfigure();
    DWORD SetInterface(const UsbInterfaceSetting& setting);
    DWORD ControlRequestIn(void* data, DWORD& length, const UsbControlRequest* request);
    DWORD GetDeviceSettings(BYTE settings[8]);
    DWORD SetDeviceSettings(const BYTE settings[8]);
    DWORD GetConfigurationRecord(BYTE record[776]);
    DWORD ResetDevice();
    DWORD GetFrameNumber(DWORD& frame);
    DWORD SetPowerState(DWORD state);
    DWORD GetPowerState(DWORD& state);
    DWORD GetBandwidth(BYTE info[16]);
    DWORD GetDeviceFlags(BYTE info[16]);
    // Bit 20 of the first word of the device flags; false when they cannot be read.
    bool IsHighSpeed();
    DWORD CyclePort();
    DWORD UnbindPipe();
    DWORD AbortPipe();
    DWORD GetPipeSettings(DWORD& settings);
    DWORD SetPipeSettings(DWORD settings);
    DWORD StartPipeStatistics(const BYTE request[12]);
    DWORD QueryPipeStatistics(DWORD flags, BYTE statistics[32]);
    DWORD PipeControlIn(const BYTE request[12], void* data, DWORD& length);
    DWORD PipeControlOut(const BYTE request[12], void* data, DWORD& length);
    DWORD AcquireDevice();
    DWORD ReleaseDevice();

protected:
    // Waits for a request started on this object's handle with `ov` until it has ended, at most
    // `milliseconds` (INFINITE: without limit). Its own completion decides, never a signal of
    // the event alone, which may be left over from an earlier request or come early. A request
    // that has not ended by then (or whose wait fails) is cancelled and waited for until the
    // driver has let go of its buffers. Returns its result (0 or its error), USBIO_ERR_TIMEOUT,
    // or the failed wait's error; `bytes` receives what it moved.
    DWORD AwaitRequest(OVERLAPPED& ov, DWORD milliseconds, DWORD& bytes);

    HANDLE m_hDevice;
    OVERLAPPED m_Overlapped;
    CRITICAL_SECTION m_CritSect;
    int m_nDriverFlag4;
    int m_nDriverFlag5;
    int m_nDriverFlag8;
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A m_pInterfaceDetail;
};

// The driver's and the layer's status codes with their texts.
struct UsbIoErrorEntry {
    DWORD code;
    const wchar_t* text;
};
extern const UsbIoErrorEntry UsbIoErrorTable[];
extern const int UsbIoErrorTableSize;

// "Error code 0x%08X: <text>" into the caller's buffer, always terminated.
wchar_t* UsbIoErrorText(DWORD code, wchar_t* buffer, int size);
