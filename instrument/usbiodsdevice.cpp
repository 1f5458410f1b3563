/*
 * Finds, opens and talks to USBIODS foot-switch modules, making every setup, device and
 * message-box call through the object IoModule() returns. EnumerateDevices lists the device paths
 * of the present modules. Open takes one path and keeps its handle in m_hDevice, and SendPacket
 * then exchanges one 8-byte packet over that handle. Close or the destructor releases the handle.
 * Open, Close and SendPacket show a failure to the user with the system's text for the error; a
 * failed packet also stops the poll timer and closes the device.
 */
#include "instrument/usbiodsdevice.h"
#include "platform/iomodule/iomoduleseam.h"
#include <vector>

namespace {
// The system's text for an error code, as the user is shown it.
CString SystemErrorText(DWORD error)
{
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
    // text, so the text must be released with LocalFree.
    wchar_t* text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, error, 0, (LPWSTR)&text, 0, nullptr);
    CString s;
    // A zero count or a null text falls back to the bare number, for example "Error 5".
    if (n && text)
        s = text;
    else
        s.Format(L"Error %lu", (unsigned long)error);
    if (text)
        ::LocalFree(text);
    return s;
}
} // namespace

CUsbIodsDevice::CUsbIodsDevice() : m_hDevice(nullptr)
{
}

CUsbIodsDevice::~CUsbIodsDevice()
{
    if (m_hDevice)
        IoModule().CloseDevice(m_hDevice);
}

int CUsbIodsDevice::EnumerateDevices(CString* paths, int maxPaths)
{
    IoModuleSeam& io = IoModule();
    HDEVINFO list = io.GetClassDevs(&GUID_USBIODS_DEVICE_INTERFACE,
                                    DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE || list == nullptr)
        return 0;

    int count = 0;
    // A null paths array ends the loop before its first pass, so the result is 0. Each pass asks
    // for interface number index until the enumeration reports no more.
    for (DWORD index = 0; paths && count < maxPaths; ++index) {
        SP_DEVICE_INTERFACE_DATA data = {};
        data.cbSize = sizeof data;
        if (!io.EnumDeviceInterfaces(list, &GUID_USBIODS_DEVICE_INTERFACE, index, &data))
            break;
        DWORD size = 0;
        // This first call only asks for the size: it passes no buffer, and size receives the bytes
        // needed for the header and the path.
        io.GetDeviceInterfaceDetail(list, &data, nullptr, 0, &size);
        // A size smaller than the fixed header means no usable detail was reported.
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            break;
        std::vector<BYTE> buffer;
        try {
            // A failed allocation ends the listing with the paths found so far instead of throwing
            // to the caller.
            buffer.resize(size);
        } catch (...) {
            break;
        }
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
        // The setup API requires cbSize to be the size of the fixed structure, not of the whole
        // buffer.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!io.GetDeviceInterfaceDetail(list, &data, detail, size, nullptr))
            break;
        // The path is kept whole: a cut path would name no device, or another one.
        paths[count++] = detail->DevicePath;
    }
    // Every break leads here, so once a valid list has been obtained it is destroyed on each path.
    io.DestroyDeviceInfoList(list);
    return count;
}

bool CUsbIodsDevice::Open(LPCWSTR path)
{
    IoModuleSeam& io = IoModule();
    // Any handle still held is closed first. Calling Open twice leaks nothing, and a failed Open
    // leaves the object closed.
    if (m_hDevice) {
        io.CloseDevice(m_hDevice);
        m_hDevice = nullptr;
    }
    HANDLE h = path ? io.OpenDevice(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0)
                    : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        // A null path is reported as an invalid parameter. Otherwise the error is read before
        // ShowMessage can overwrite it.
        DWORD error = path ? ::GetLastError() : ERROR_INVALID_PARAMETER;
        io.ShowMessage(SystemErrorText(error), L"Failed to open Device", MB_OK | MB_ICONERROR);
        return false;
    }
    m_hDevice = h;
    return true;
}

int CUsbIodsDevice::Close()
{
    if (!m_hDevice)
        return 0;
    IoModuleSeam& io = IoModule();
    HANDLE h = m_hDevice;
    // The member is cleared before the close, so even a failed close leaves the object closed and
    // the destructor does not close the handle again.
    m_hDevice = nullptr;
    if (io.CloseDevice(h))
        return 1;
    DWORD error = ::GetLastError();
    io.ShowMessage(SystemErrorText(error), L"Failed to close Device", MB_OK | MB_ICONERROR);
    return 0;
}

int CUsbIodsDevice::SendPacket(UsbIodsPacket& packet)
{
    IoModuleSeam& io = IoModule();
    if (!m_hDevice) {
        io.ShowMessage(L"Device not open!", L"SendPacket Failed!", MB_OK | MB_ICONERROR);
        return 0;
    }
    // These header fields are the same for every packet; the caller supplies only wValue and
    // wIndex.
    packet.bRequestType = 8;
    packet.bRequest = 18;
    packet.wLength = 0;
    DWORD returned = 0;
    // The packet is both the input and the output buffer, so on success it holds the module's
    // answer.
    if (io.IoControl(m_hDevice, IOCTL_USBIODS_SEND_PACKET, &packet, sizeof packet, &packet,
                     sizeof packet, &returned))
        return 1;

    // The error is read first, because StopTimer, ShowMessage and Close may change it.
    DWORD error = ::GetLastError();
    io.StopTimer(PollTimerId);
    io.ShowMessage(SystemErrorText(error), L"Failed to send USBIODS packet! Timer Disabled",
                   MB_OK | MB_ICONERROR);
    Close();
    return 0;
}
