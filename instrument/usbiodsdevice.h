// The foot-switch I/O module reached through the USBIODS driver: one device interface per
// module, one 8-byte packet per device control.
#pragma once
#include "afx.h"
#include <windows.h>

// {B5157D69-75F8-11D3-8CE0-00207815E611}: the interface class USBIODS registers per module.
const GUID GUID_USBIODS_DEVICE_INTERFACE = {
    0xB5157D69, 0x75F8, 0x11D3, {0x8C, 0xE0, 0x00, 0x20, 0x78, 0x15, 0xE6, 0x11}};

// Sends one packet and returns the module's answer in the same 8 bytes.
const DWORD IOCTL_USBIODS_SEND_PACKET = 0x222028;

#pragma pack(push, 1)
// One vendor request to the module, answered in place; byte 0 of the answer carries the input
// lines (bit 0 input 0, bit 1 input 1, 0 while the pedal is pressed).
struct UsbIodsPacket
{
    BYTE bRequestType;   // 8, set by SendPacket
    BYTE bRequest;       // 18, set by SendPacket
    WORD wValue;         // low byte the command (11 reads the inputs), high byte the sub-command
    WORD wIndex;         // data word
    WORD wLength;        // 0, set by SendPacket
};
#pragma pack(pop)
static_assert(sizeof(UsbIodsPacket) == 8, "the driver takes exactly 8 bytes");

class CUsbIodsDevice
{
public:
    // The main window's foot-switch poll timer, stopped when a packet fails.
    enum { PollTimerId = 1028 };
    enum { MaxDevices = 127 };

    CUsbIodsDevice();
    ~CUsbIodsDevice();

    // Stores the device path of each present module, at most maxPaths; returns their number.
    int EnumerateDevices(CString* paths, int maxPaths = MaxDevices);
    // Opens a module exclusively; a failure is shown to the user.
    bool Open(LPCWSTR path);
    // 1 when a held handle was closed, else 0.
    int Close();
    // Sends the packet and leaves the answer in it: 1 on success. A failure stops the poll
    // timer, tells the user once and closes the device: 0.
    int SendPacket(UsbIodsPacket& packet);

    bool IsOpen() const { return m_hDevice != nullptr; }

private:
    HANDLE m_hDevice;

    CUsbIodsDevice(const CUsbIodsDevice&) = delete;
    CUsbIodsDevice& operator=(const CUsbIodsDevice&) = delete;
};
