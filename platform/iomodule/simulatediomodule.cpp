/*
 * Stands in for the system calls behind the foot-switch module, answering SetupDi, CreateFile,
 * DeviceIoControl and HidD calls from a table of devices: the module, reached over USBIODS or HID,
 * plus any other HID devices a test adds. Device-interface lists and open handles are both plain
 * numbers drawn from one counter, m_nextToken, and are looked up in m_lists and m_handles. Pedal
 * state comes from Press and Release, or from the bench file when FollowBench was called, which is
 * read again at every port read. Unplug and StopAnswering make later module calls fail. Sent
 * packets and set feature reports are kept in packets and featuresSet for tests to inspect.
 */
#include "platform/iomodule/simulatediomodule.h"

extern "C" {
#include <hidsdi.h>
}
#include <cstddef>
#include <cstring>

// GetClassDevs lists the non-HID devices for this interface class; the module's USBIODS path ends
// with the same GUID.
const GUID SimulatedIoModule::UsbiodsInterface = {
    0xB5157D69, 0x75F8, 0x11D3, {0x8C, 0xE0, 0x00, 0x20, 0x78, 0x15, 0xE6, 0x11}};

namespace {
// The HID class's interface GUID as the system reports it.
const GUID kHidInterface = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// Sets the thread's last error and returns FALSE, so each handler can report a failure in one
// statement.
BOOL Fail(DWORD error)
{
    ::SetLastError(error);
    return FALSE;
}
} // namespace

// The access chosen picks which single module entry is listed; any other access value lists no
// module at all.
SimulatedIoModule::SimulatedIoModule(Access access) : m_access(access)
{
    // Information report: id, then module type and firmware words, then a serial number.
    const BYTE info[16] = {ReportInfo, 0x80, 0xB0, 0x00, 0x01, 0x02, 0x00, 0x00,
                           0x39, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // SetInfo can replace this report later.
    std::memcpy(m_info, info, sizeof m_info);
    if (access == Usbiods)
        m_devices.push_back({L"\\\\?\\usb#vid_0fc5&pid_b080#simulated0#"
                             L"{b5157d69-75f8-11d3-8ce0-00207815e611}",
                             false, VendorId, ProductId, true});
    else if (access == Hid)
        m_devices.push_back({L"\\\\?\\hid#vid_0fc5&pid_b080#simulated0#"
                             L"{4d1e55b2-f16f-11cf-88cb-001111000030}",
                             true, VendorId, ProductId, true});
}

void SimulatedIoModule::FollowBench(const std::wstring& path)
{
    // The pedals are taken from the bench at once, because Refresh reports only later changes to
    // the file.
    m_bench.reset(new CSimBench(path));
    m_pressed[0] = m_bench->pedalDown[0];
    m_pressed[1] = m_bench->pedalDown[1];
}

void SimulatedIoModule::ReadBench()
{
    // Pedals are copied only when the file's text changed, so a Press or Release made since the
    // last change stays in force until the file changes again.
    if (m_bench && m_bench->Refresh()) {
        m_pressed[0] = m_bench->pedalDown[0];
        m_pressed[1] = m_bench->pedalDown[1];
    }
}

void SimulatedIoModule::Press(int input)
{
    // Inputs other than 0 and 1 are ignored, here and in Release and IsPressed.
    if (input == 0 || input == 1)
        m_pressed[input] = true;
}

void SimulatedIoModule::Release(int input)
{
    if (input == 0 || input == 1)
        m_pressed[input] = false;
}

bool SimulatedIoModule::IsPressed(int input) const
{
    return (input == 0 || input == 1) && m_pressed[input];
}

void SimulatedIoModule::Unplug()
{
    m_plugged = false;
}

void SimulatedIoModule::StopAnswering()
{
    m_answering = false;
}

void SimulatedIoModule::AddOtherHidDevice(USHORT vendor, USHORT product)
{
    wchar_t path[128];
    swprintf(path, 128, L"\\\\?\\hid#vid_%04x&pid_%04x#other%u#"
                        L"{4d1e55b2-f16f-11cf-88cb-001111000030}",
             vendor, product, (unsigned)m_devices.size());
    // Inserted at the front, so enumeration meets these devices before the module; the size of the
    // table at the time keeps each added path distinct.
    m_devices.insert(m_devices.begin(), Device{path, true, vendor, product, false});
}

void SimulatedIoModule::SetInfo(const BYTE info[16])
{
    std::memcpy(m_info, info, sizeof m_info);
}

HDEVINFO SimulatedIoModule::GetClassDevs(const GUID* interfaceClass, DWORD flags)
{
    // Only device-interface queries are answered; without DIGCF_DEVICEINTERFACE the call fails as
    // invalid.
    if (!interfaceClass || !(flags & DIGCF_DEVICEINTERFACE)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    bool hid;
    if (IsEqualGUID(*interfaceClass, UsbiodsInterface))
        hid = false;
    else if (IsEqualGUID(*interfaceClass, kHidInterface))
        hid = true;
    else {
        // An interface class nobody registered: an empty list, as the system gives.
        hid = false;
        // Even an empty list gets a token, so enumerating it ends at once and destroying it
        // succeeds.
        UINT_PTR token = m_nextToken++;
        m_lists[token];
        return (HDEVINFO)token;
    }
    // The list holds device indices as they stand now; unplugging afterwards does not shrink it.
    // For example, with one other HID device and the module plugged, a HID query lists [0, 1];
    // unplugged, it lists [0].
    std::vector<int> present;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        const Device& d = m_devices[i];
        if (d.hid == hid && (!d.isModule || m_plugged))
            present.push_back((int)i);
    }
    UINT_PTR token = m_nextToken++;
    m_lists[token] = present;
    return (HDEVINFO)token;
}

BOOL SimulatedIoModule::EnumDeviceInterfaces(HDEVINFO list, const GUID* interfaceClass,
                                             DWORD index, SP_DEVICE_INTERFACE_DATA* data)
{
    auto it = m_lists.find((UINT_PTR)list);
    if (it == m_lists.end())
        return Fail(ERROR_INVALID_HANDLE);
    if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || !interfaceClass)
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (index >= it->second.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    data->InterfaceClassGuid = *interfaceClass;
    data->Flags = SPINT_ACTIVE;
    // Stores the device index plus one, so a zero marks data that enumeration never filled;
    // GetDeviceInterfaceDetail refuses it.
    data->Reserved = (ULONG_PTR)(it->second[index] + 1);
    return TRUE;
}

BOOL SimulatedIoModule::GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                                 SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail,
                                                 DWORD detailSize, DWORD* requiredSize)
{
    auto it = m_lists.find((UINT_PTR)list);
    if (it == m_lists.end())
        return Fail(ERROR_INVALID_HANDLE);
    if (!data || data->Reserved == 0 || data->Reserved > m_devices.size())
        return Fail(ERROR_INVALID_PARAMETER);
    const std::wstring& path = m_devices[data->Reserved - 1].path;
    // The size in bytes is the offset of DevicePath plus the path with its terminator. A
    // 60-character path needs 4 + 61 × 2 = 126 bytes.
    DWORD need = (DWORD)(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                         (path.size() + 1) * sizeof(wchar_t));
    if (requiredSize)
        *requiredSize = need;
    // A first call without a buffer learns the size and fails with ERROR_INSUFFICIENT_BUFFER, as
    // callers of the system expect.
    if (!detail)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (detailSize < need)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

BOOL SimulatedIoModule::DestroyDeviceInfoList(HDEVINFO list)
{
    if (!m_lists.erase((UINT_PTR)list))
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

HANDLE SimulatedIoModule::OpenDevice(LPCWSTR path, DWORD access, DWORD shareMode,
                                     DWORD disposition, DWORD /*flags*/)
{
    // Only opening an existing device is supported; the flags are ignored.
    if (!path || disposition != OPEN_EXISTING) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    for (size_t i = 0; i < m_devices.size(); ++i) {
        Device& d = m_devices[i];
        // Paths match regardless of case. An unplugged module is passed over, so opening it ends
        // in ERROR_FILE_NOT_FOUND.
        if (_wcsicmp(d.path.c_str(), path) != 0 || (d.isModule && !m_plugged))
            continue;
        bool busy = false;
        for (const auto& h : m_handles)
            if (h.second.device == (int)i)
                busy = true;
        // A second open is refused when the handle already open took the device exclusively, or
        // when the new open asks for no sharing.
        if (busy && (d.exclusive || shareMode == 0)) {
            ::SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
        (void)access;
        // The device is exclusive when the latest open gave shareMode 0.
        d.exclusive = shareMode == 0;
        UINT_PTR token = m_nextToken++;
        m_handles[token] = OpenHandle{(int)i};
        return (HANDLE)token;
    }
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL SimulatedIoModule::CloseDevice(HANDLE device)
{
    auto it = m_handles.find((UINT_PTR)device);
    if (it == m_handles.end())
        return Fail(ERROR_INVALID_HANDLE);
    m_devices[it->second.device].exclusive = false;
    m_handles.erase(it);
    return TRUE;
}

// The module behind a handle when it can be talked to; sets the last error otherwise.
bool SimulatedIoModule::Usable(HANDLE h, bool hid, const Device** dev)
{
    // The checks run in order: unknown handle, then unplugged module, then a handle of the wrong
    // kind (HID or not), then a module that stopped answering.
    auto it = m_handles.find((UINT_PTR)h);
    if (it == m_handles.end()) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const Device& d = m_devices[it->second.device];
    *dev = &d;
    if (d.isModule && !m_plugged) {
        ::SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return false;
    }
    if (d.hid != hid) {
        ::SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
    if (d.isModule && !m_answering) {
        ::SetLastError(ERROR_SEM_TIMEOUT);
        return false;
    }
    return true;
}

BOOL SimulatedIoModule::IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out,
                                  DWORD outSize, DWORD* returned)
{
    const Device* d = nullptr;
    if (returned)
        *returned = 0;
    if (!Usable(device, false, &d))
        return FALSE;
    // Only the packet-sending control code is served, and only on the module.
    if (code != SendPacketCode || !d->isModule)
        return Fail(ERROR_INVALID_FUNCTION);
    if (!in || inSize != 8 || !out || outSize != 8)
        return Fail(ERROR_INVALID_PARAMETER);
    Packet p;
    std::memcpy(p.bytes, in, 8);
    // The packet is recorded before its format is checked, so malformed packets show up in packets
    // too.
    packets.push_back(p);
    // Every packet must start with the bytes 8 and 18.
    if (p.bytes[0] != 8 || p.bytes[1] != 18)
        return Fail(ERROR_INVALID_PARAMETER);
    BYTE answer[8] = {0};
    // Command 11 reads the inputs; any other packet is answered with its own eight bytes.
    if (p.bytes[2] == 11) {
        // The input lines, pulled up: a pressed pedal pulls its line low.
        ReadBench();
        // With pedal 1 down the answer is 0xFE; with both pedals down it is 0xFC.
        answer[0] = 0xFF;
        for (int i = 0; i < 2; ++i)
            if (m_pressed[i])
                answer[0] &= (BYTE)~(1u << i);
    } else {
        std::memcpy(answer, p.bytes, 8);
    }
    std::memcpy(out, answer, 8);
    if (returned)
        *returned = 8;
    return TRUE;
}

void SimulatedIoModule::GetHidGuid(GUID* guid)
{
    if (guid)
        *guid = kHidInterface;
}

BOOL SimulatedIoModule::GetAttributes(HANDLE device, _HIDD_ATTRIBUTES* attributes)
{
    // Unlike the other HID calls, this one does not go through Usable, so it still answers for an
    // unplugged or silent module.
    auto it = m_handles.find((UINT_PTR)device);
    if (it == m_handles.end())
        return Fail(ERROR_INVALID_HANDLE);
    const Device& d = m_devices[it->second.device];
    if (!d.hid || !attributes)
        return Fail(ERROR_INVALID_FUNCTION);
    attributes->VendorID = d.vendor;
    attributes->ProductID = d.product;
    attributes->VersionNumber = 0x0100;
    return TRUE;
}

BOOL SimulatedIoModule::GetFeature(HANDLE device, void* report, ULONG length)
{
    const Device* d = nullptr;
    if (!Usable(device, true, &d))
        return FALSE;
    if (!report || length == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    BYTE* r = (BYTE*)report;
    if (!d->isModule)
        return Fail(ERROR_INVALID_FUNCTION);
    // Here a set bit means pressed, the opposite of the USBIODS answer: with pedal 2 down, r[1]
    // reads 0x02.
    if (r[0] == ReportReadPorts && length == 8) {
        // The port word of the HID variant: a pressed pedal reads as a set bit.
        ReadBench();
        std::memset(r + 1, 0, 7);
        for (int i = 0; i < 2; ++i)
            if (m_pressed[i])
                r[1] |= (BYTE)(1u << i);
        return TRUE;
    }
    // Answers with m_info, which the constructor or SetInfo filled.
    if (r[0] == ReportInfo && length == 16) {
        std::memcpy(r, m_info, 16);
        return TRUE;
    }
    return Fail(ERROR_INVALID_PARAMETER);
}

BOOL SimulatedIoModule::SetFeature(HANDLE device, void* report, ULONG length)
{
    const Device* d = nullptr;
    if (!Usable(device, true, &d))
        return FALSE;
    if (!report || length == 0 || !d->isModule)
        return Fail(ERROR_INVALID_PARAMETER);
    const BYTE* r = (const BYTE*)report;
    if (r[0] != ReportWritePorts || length != 8)
        return Fail(ERROR_INVALID_PARAMETER);
    // The whole report, id byte included, is recorded.
    featuresSet.emplace_back(r, r + length);
    return TRUE;
}

BOOL SimulatedIoModule::SetNumInputBuffers(HANDLE device, ULONG count)
{
    const Device* d = nullptr;
    if (!Usable(device, true, &d))
        return FALSE;
    // Any count is taken and kept as it is, with no range check.
    inputBuffers = count;
    return TRUE;
}
