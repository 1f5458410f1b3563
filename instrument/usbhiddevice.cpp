/*
 * Finds a HID module by vendor and product id, and optionally by its information report, then
 * exchanges feature reports with it, reaching the system only through IoModule(). Open walks the
 * present HID interfaces, opens each candidate, keeps the first match with its path and closes the
 * rest. After that, ReadPorts, GetInfo, WritePorts and SetFeature share the one m_report buffer,
 * whose byte 0 carries the report id, so calls on one object must not overlap. Close or the
 * destructor releases the handle.
 */
#include "instrument/usbhiddevice.h"
#include "platform/iomodule/iomoduleseam.h"

extern "C" {
#include <hidsdi.h>
}
#include <cstring>
#include <cwchar>
#include <vector>

namespace {
// Assembles the value little-endian, whatever the host byte order: bytes 01 02 00 00 give 0x201,
// that is 513.
int Int32At(const BYTE* p)
{
    return (int)((DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24));
}
} // namespace

CUsbHidDevice::CUsbHidDevice() : m_hDevice(nullptr)
{
    m_szDevicePath[0] = 0;
    std::memset(m_report, 0, sizeof m_report);
}

CUsbHidDevice::~CUsbHidDevice()
{
    if (m_hDevice)
        IoModule().CloseDevice(m_hDevice);
}

int CUsbHidDevice::Open(USHORT vendorId, USHORT productId, int info1, int info2)
{
    IoModuleSeam& io = IoModule();
    // Reopening drops a held handle first, so a failed Open leaves the object closed with an empty
    // path.
    if (m_hDevice) {
        io.CloseDevice(m_hDevice);
        m_hDevice = nullptr;
    }
    GUID hidClass;
    io.GetHidGuid(&hidClass);
    HDEVINFO list = io.GetClassDevs(&hidClass, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE || list == nullptr)
        return 1;

    HANDLE accepted = nullptr;
    // The loop ends at the first accepted handle or when enumeration runs out of interfaces.
    for (DWORD index = 0; !accepted; ++index) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof data;
        if (!io.EnumDeviceInterfaces(list, &hidClass, index, &data))
            break;
        DWORD size = 0;
        // This is a size query only: no buffer is passed, the call's result is ignored and only
        // size is used.
        io.GetDeviceInterfaceDetail(list, &data, nullptr, 0, &size);
        // A size below the fixed record would leave no room for cbSize and the path, so the entry
        // is skipped.
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        std::vector<BYTE> buffer(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // cbSize must be the size of the fixed record, not the buffer size, for the detail call to
        // accept the buffer.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!io.GetDeviceInterfaceDetail(list, &data, detail, size, nullptr))
            continue;

        HANDLE h = io.OpenDevice(detail->DevicePath, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
        if (h == INVALID_HANDLE_VALUE || h == nullptr)
            continue;
        HIDD_ATTRIBUTES attributes = {};
        attributes.Size = sizeof attributes;
        bool accept = false;
        if (io.GetAttributes(h, &attributes) && attributes.VendorID == vendorId &&
            attributes.ProductID == productId) {
            // The path is copied before the information check. If that check fails, a later match
            // overwrites the path, and the failure branch after the loop clears it when nothing is
            // accepted.
            wcsncpy(m_szDevicePath, detail->DevicePath, MaxPath - 1);
            m_szDevicePath[MaxPath - 1] = 0;
            accept = true;
            // The information report is read only when a word is asked for, and a zero word
            // matches any value. For example, info1 5 with info2 0 checks only the int32 at offset
            // 0.
            if (info1 != 0 || info2 != 0) {
                std::memset(m_report, 0, sizeof m_report);
                m_report[0] = HID_REPORT_INFO;
                accept = io.GetFeature(h, m_report, ReportSize) &&
                         (info1 == 0 || info1 == Int32At(m_report)) &&
                         (info2 == 0 || info2 == Int32At(m_report + 8));
            }
        }
        // Each rejected handle is closed here, so at most the accepted one stays open.
        if (accept)
            accepted = h;
        else
            io.CloseDevice(h);
    }
    // The list is destroyed on both outcomes, once the loop no longer needs it.
    io.DestroyDeviceInfoList(list);

    if (!accepted) {
        m_szDevicePath[0] = 0;
        return 1;
    }
    m_hDevice = accepted;
    io.SetNumInputBuffers(m_hDevice, 1);
    return 0;
}

int CUsbHidDevice::OpenFootSwitch()
{
    return Open(FootSwitchVendor, FootSwitchProduct, 0, 0);
}

int CUsbHidDevice::ReadPorts(int& word)
{
    if (!m_hDevice)
        return 1;
    m_report[0] = HID_REPORT_READ_PORTS;
    // Only the first 8 of the 16 report bytes are exchanged for this report.
    if (!IoModule().GetFeature(m_hDevice, m_report, 8))
        return 1;
    // The module's seven bytes follow the report id; the first four form the port word.
    word = Int32At(m_report + 1);
    return 0;
}

int CUsbHidDevice::GetInfo(BYTE* info)
{
    if (!info || !m_hDevice)
        return 1;
    m_report[0] = HID_REPORT_INFO;
    if (!IoModule().GetFeature(m_hDevice, m_report, ReportSize))
        return 1;
    // The copy includes byte 0, the report id, so callers get the raw 16-byte report.
    std::memcpy(info, m_report, ReportSize);
    return 0;
}

// There is no handle check here; WritePorts checks before calling.
int CUsbHidDevice::SendWritePorts(BYTE mode, BYTE mask1, BYTE mask2)
{
    m_report[0] = HID_REPORT_WRITE_PORTS;
    m_report[1] = mode;
    m_report[2] = mask1;
    m_report[3] = mask2;
    return IoModule().SetFeature(m_hDevice, m_report, 8) ? 0 : 1;
}

int CUsbHidDevice::WritePorts(int port, int mode)
{
    if (!m_hDevice)
        return 0;
    if (port < 0 || port > 2)
        return 1;
    // Port 0, 1 or 2 becomes mask 1, 2 or 4.
    const BYTE mask = (BYTE)(1u << port);
    // Mode 1 sends (20, mask, 0) and then (12, mask, 0). Any other mode sends (20, mask, 0) and
    // (12, 0, mask), and mode 2 adds a third (20, mask, 0). The first failed send ends the
    // sequence with 1.
    if (SendWritePorts(20, mask, 0))
        return 1;
    if (mode == 1)
        return SendWritePorts(12, mask, 0);
    if (SendWritePorts(12, 0, mask))
        return 1;
    if (mode == 2)
        return SendWritePorts(20, mask, 0);
    return 0;
}

int CUsbHidDevice::SetFeature(const BYTE* buffer, int length)
{
    if (!m_hDevice || !buffer || length <= 0)
        return 1;
    // The device call takes a writable buffer, so a copy is passed and the caller's bytes stay
    // untouched.
    std::vector<BYTE> copy(buffer, buffer + length);
    return IoModule().SetFeature(m_hDevice, copy.data(), (ULONG)length) ? 0 : 1;
}

int CUsbHidDevice::Close()
{
    if (!m_hDevice)
        return 0;
    HANDLE h = m_hDevice;
    m_hDevice = nullptr;
    // The member is cleared before closing, so the object counts as closed even if the system
    // close fails. The result is 1 only when that close succeeded.
    return IoModule().CloseDevice(h) ? 1 : 0;
}
