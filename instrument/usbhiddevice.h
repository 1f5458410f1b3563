// The foot-switch I/O module reached as a HID device, through feature reports.
#pragma once
#include "afx.h"
#include <windows.h>

// Feature reports of the module (the report id goes in byte 0 of the buffer).
enum
{
    HID_REPORT_READ_PORTS = 100,   // 8 bytes: the port word
    HID_REPORT_WRITE_PORTS = 101,  // 8 bytes: byte 1 = 20 or 12, bytes 2 and 3 port masks
    HID_REPORT_INFO = 104          // 16 bytes: module information
};

class CUsbHidDevice
{
public:
    enum { FootSwitchVendor = 0x0FC5, FootSwitchProduct = 0xB080 };
    enum { MaxPath = 512, ReportSize = 16 };

    CUsbHidDevice();
    ~CUsbHidDevice();

    // Opens the first present HID device with these ids whose information words match info1
    // (int32 at offset 0) and info2 (int32 at offset 8) where they are non-zero: 0 when found,
    // 1 when not.
    int Open(USHORT vendorId, USHORT productId, int info1, int info2);
    int OpenFootSwitch();
    bool IsOpen() const { return m_hDevice != nullptr; }

    // 0 and the port word, or 1 when the report cannot be read.
    int ReadPorts(int& word);
    // 0 and the 16 bytes of the information report, or 1.
    int GetInfo(BYTE* info);
    // Switches port 0, 1 or 2 through the write-ports report: 0, or 1 on a failed send or a
    // port outside 0 to 2. Without an open module nothing is sent and the result is 0.
    int WritePorts(int port, int mode);
    // Writes a feature report of the caller's: 0, or 1 on failure.
    int SetFeature(const BYTE* buffer, int length);
    // 1 when a held handle was closed, else 0.
    int Close();

    const wchar_t* DevicePath() const { return m_szDevicePath; }

private:
    HANDLE m_hDevice;
    wchar_t m_szDevicePath[MaxPath];
    BYTE m_report[ReportSize];

    int SendWritePorts(BYTE mode, BYTE mask1, BYTE mask2);

    CUsbHidDevice(const CUsbHidDevice&) = delete;
    CUsbHidDevice& operator=(const CUsbHidDevice&) = delete;
};
