/*
 * Drives one device object of the USB driver through UsbDriver(): opening by a SetupAPI interface
 * list or by a numbered device name, one serialised control-code call, and status texts. Open
 * resolves a path, opens the handle for overlapped I/O, creates the request event, reads the
 * driver information and refuses other API versions, closing again on any failure. Every later
 * request goes through IoctlSync, which locks the critical section, reuses the single OVERLAPPED
 * and waits in AwaitRequest until the request has ended. Close frees the handle, the event and the
 * detail record, and the destructor calls it.
 */
#include "usbio.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// UsbIoErrorText scans this table linearly and stops at the first equal code. Codes that are not
// listed fall back to a generic text.
const UsbIoErrorEntry UsbIoErrorTable[] = {
    {0x00000000, L"No error."},
    {0xE0000001, L"HC Error: Wrong CRC."},
    {0xE0000002, L"HC Error: Wrong bit stuffing."},
    {0xE0000003, L"HC Error: Data toggle mismatch."},
    {0xE0000004, L"HC Error: stall PID."},
    {0xE0000005, L"HC Error: Device not responding."},
    {0xE0000006, L"HC Error: PID check failed."},
    {0xE0000007, L"HC Error: Unexpected PID."},
    {0xE0000008, L"HC Error: Data Overrun."},
    {0xE0000009, L"HC Error: Data Underrun."},
    {0xE000000A, L"HC Error: Reserved1."},
    {0xE000000B, L"HC Error: Reserved2."},
    {0xE000000C, L"HC Error: Buffer Overrun."},
    {0xE000000D, L"HC Error: Buffer Underrun."},
    {0xE000000F, L"HC Error: Not accessed."},
    {0xE0000010, L"HC Error: FIFO error."},
    {0xE0000011, L"HC Error: XACT error."},
    {0xE0000012, L"HC Error: Babble detected."},
    {0xE0000013, L"HC Error: Data buffer error."},
    {0xE0000030, L"USBD Error: Endpoint halted."},
    {0xE0000100, L"USBD Error: No system memory."},
    {0xE0000200, L"USBD Error: Invalid URB function."},
    {0xE0000300, L"USBD Error: Invalid parameter."},
    {0xE0000400, L"USBD Error: Busy."},
    {0xE0000500, L"USBD Error: Request failed."},
    {0xE0000600, L"USBD Error: Invalid pipe handle."},
    {0xE0000700, L"USBD Error: No bandwidth available."},
    {0xE0000800, L"USBD Error: Internal HC error."},
    {0xE0000900, L"USBD Error: Short transfer."},
    {0xE0000A00, L"USBD Error: Bad start frame."},
    {0xE0000B00, L"USBD Error: Isochronous request failed."},
    {0xE0000C00, L"USBD Error: Frame control owned."},
    {0xE0000D00, L"USBD Error: Frame control not owned."},
    {0xE0000E00, L"USBD Error: Not supported."},
    {0xE0000F00, L"USBD Error: Invalid configuration descriptor."},
    {0xE8001000, L"USBD Error: Insufficient resources."},
    {0xE0002000, L"USBD Error: Set configuration failed."},
    {0xE0003000, L"USBD Error: Buffer too small."},
    {0xE0004000, L"USBD Error: Interface not found."},
    {0xE0005000, L"USBD Error: Invalid pipe flags."},
    {0xE0006000, L"USBD Error: Timeout."},
    {0xE0007000, L"USBD Error: Device gone."},
    {0xE0008000, L"USBD Error: Status not mapped."},
    {0xE0010000, L"USBD Error: cancelled."},
    {0xE0020000, L"USBD Error: ISO not accessed by hardware."},
    {0xE0030000, L"USBD Error: ISO TD error."},
    {0xE0040000, L"USBD Error: ISO NA late USB port."},
    {0xE0050000, L"USBD Error: ISO not accessed, submitted too late."},
    {0xE0001000, L"Operation failed."},
    {0xE0001001, L"Input buffer too small."},
    {0xE0001002, L"Output buffer too small."},
    {0xE0001003, L"Out of memory."},
    {0xE0001004, L"There are pending requests."},
    {0xE0001005, L"USB device is already configured."},
    {0xE0001006, L"USB device is not configured."},
    {0xE0001007, L"There are open pipes."},
    {0xE0001008, L"Either handle or pipe is already bound."},
    {0xE0001009, L"Handle is not bound to a pipe."},
    {0xE000100A, L"Device is removed."},
    {0xE000100B, L"Control code is not supported."},
    {0xE000100C, L"The request has been timed out."},
    {0xE000100D, L"Invalid recipient."},
    {0xE000100E, L"Invalid pipe type or invalid request type."},
    {0xE000100F, L"Invalid I/O control code."},
    {0xE0001010, L"Invalid direction of read/write operation."},
    {0xE0001011, L"Too much ISO packets."},
    {0xE0001012, L"Request pool empty."},
    {0xE0001013, L"Pipe not found."},
    {0xE0001014, L"Invalid ISO packet."},
    {0xE0001015, L"Out of address space. Not enough system resources."},
    {0xE0001016, L"Interface not found."},
    {0xE0001017, L"Invalid device state (stopped or power down)."},
    {0xE0001018, L"Invalid parameter."},
    {0xE000101A, L"Power state not allowed. Set to D0 first."},
    {0xE000101B, L"Device powered down."},
    {0xE000101C, L"API Version does not match."},
    {0xE000101D, L"Set configuration failed."},
    {0xE000101F, L"Invalid process."},
    {0xE0001020, L"The device is acquired by another process for exclusive use."},
    {0xE0001021, L"A different process has opened the device."},
    {0xE0001100, L"Device not found or acquired for exclusive use."},
    {0xE0001102, L"Device not open."},
    {0xE0001104, L"No such device instance."},
    {0xE0001105, L"An invalid parameter was passed."},
    {0xE0001107, L"The handle is already opened."},
};
// The count is derived from the array itself, so adding an entry needs no other change.
const int UsbIoErrorTableSize = (int)(sizeof(UsbIoErrorTable) / sizeof(UsbIoErrorTable[0]));

wchar_t* UsbIoErrorText(DWORD code, wchar_t* buffer, int size)
{
    // A null buffer or a size of zero or less is returned unwritten.
    if (!buffer || size <= 0)
        return buffer;
    const wchar_t* text = L"Windows system error code.";
    for (int i = 0; i < UsbIoErrorTableSize; ++i) {
        if (UsbIoErrorTable[i].code == code) {
            text = UsbIoErrorTable[i].text;
            break;
        }
    }
    // _snwprintf leaves the buffer unterminated when the text is cut. The next line therefore
    // forces a terminator: a size of 10 keeps 9 characters and L'\0'.
    _snwprintf(buffer, (size_t)size, L"Error code 0x%08X: %ls", (unsigned)code, text);
    buffer[size - 1] = L'\0';
    return buffer;
}

// The critical section must exist before any IoctlSync. m_Overlapped is value-initialised, so its
// event is null and Close can run on a never-opened object.
CUsbIo::CUsbIo()
    : m_hDevice(nullptr), m_Overlapped(), m_nDriverFlag4(0), m_nDriverFlag5(0), m_nDriverFlag8(0),
      m_pInterfaceDetail(nullptr)
{
    ::InitializeCriticalSection(&m_CritSect);
}

CUsbIo::~CUsbIo()
{
    // Close runs while the critical section still exists.
    Close();
    ::DeleteCriticalSection(&m_CritSect);
}

HDEVINFO CUsbIo::CreateDeviceList(const GUID* interfaceGuid)
{
    IUsbDriver& drv = UsbDriver();
    // A null result makes Open fall back to the numbered device name, because Open treats a null
    // list as "open by name".
    if (!interfaceGuid || !drv.SetupApiAvailable())
        return nullptr;
    return drv.SetupDiGetClassDevs(interfaceGuid, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

void CUsbIo::DestroyDeviceList(HDEVINFO list)
{
    if (list && UsbDriver().SetupApiAvailable())
        UsbDriver().SetupDiDestroyDeviceInfoList(list);
}

DWORD CUsbIo::GetDevicePath(int deviceNumber, HDEVINFO list, const GUID* interfaceGuid)
{
    IUsbDriver& drv = UsbDriver();
    if (!list || !interfaceGuid)
        return USBIO_ERR_INVALID_PARAMETER;
    if (!drv.SetupApiAvailable())
        return USBIO_ERR_LOAD_SETUP_API_FAILED;
    // Once the parameters pass, any earlier record is released. A failed lookup then leaves
    // GetDevicePathName returning null.
    std::free(m_pInterfaceDetail);
    m_pInterfaceDetail = nullptr;

    SP_DEVICE_INTERFACE_DATA data = {};
    data.cbSize = sizeof(data);
    if (!drv.SetupDiEnumDeviceInterfaces(list, interfaceGuid, (DWORD)deviceNumber, &data)) {
        DWORD err = drv.GetLastError();
        // The end of the enumeration is reported as USBIO_ERR_NO_SUCH_DEVICE_INSTANCE rather than
        // the raw system code.
        return err == ERROR_NO_MORE_ITEMS ? USBIO_ERR_NO_SUCH_DEVICE_INSTANCE : err;
    }
    DWORD size = 0;
    // This is a size query with no buffer; only size is used, and a size of 0 means the interface
    // cannot be described.
    drv.SetupDiGetDeviceInterfaceDetailA(list, &data, nullptr, 0, &size);
    if (size == 0)
        return USBIO_ERR_FAILED;
    m_pInterfaceDetail = (PSP_DEVICE_INTERFACE_DETAIL_DATA_A)std::calloc(1, size);
    if (!m_pInterfaceDetail)
        return USBIO_ERR_NO_MEMORY;
    // The size field holds the size of the fixed part of the ANSI record on this platform.
    m_pInterfaceDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!drv.SetupDiGetDeviceInterfaceDetailA(list, &data, m_pInterfaceDetail, size, nullptr)) {
        DWORD err = drv.GetLastError();
        std::free(m_pInterfaceDetail);
        m_pInterfaceDetail = nullptr;
        // An error of 0 becomes USBIO_ERR_FAILED, so a failed call never reports success.
        return err ? err : USBIO_ERR_FAILED;
    }
    return 0;
}

const char* CUsbIo::GetDevicePathName() const
{
    // The result is null before a successful GetDevicePath and after Close.
    return m_pInterfaceDetail ? m_pInterfaceDetail->DevicePath : nullptr;
}

DWORD CUsbIo::Open(int deviceNumber, HDEVINFO list, const GUID* interfaceGuid)
{
    IUsbDriver& drv = UsbDriver();
    // A second Open without Close is refused and leaves the held handle untouched.
    if (m_hDevice)
        return USBIO_ERR_DEVICE_ALREADY_OPENED;

    wchar_t path[512];
    if (list) {
        DWORD err = GetDevicePath(deviceNumber, list, interfaceGuid);
        if (err)
            return err;
        // The ANSI path is widened with the active code page into the 512-character buffer. A
        // failed conversion gives the generic error.
        if (!::MultiByteToWideChar(CP_ACP, 0, m_pInterfaceDetail->DevicePath, -1, path, 512))
            return USBIO_ERR_FAILED;
    } else {
        // This form is used when no list is given. For example, deviceNumber 3 yields the name
        // \\.\USBIO_Device3.
        _snwprintf(path, 512, L"\\\\.\\USBIO_Device%d", deviceNumber);
        path[511] = L'\0';
    }

    HANDLE h = drv.CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        DWORD err = drv.GetLastError();
        // A missing file maps to USBIO_ERR_DEVICE_NOT_FOUND, and an error of 0 maps to the generic
        // failure.
        return err == ERROR_FILE_NOT_FOUND ? USBIO_ERR_DEVICE_NOT_FOUND : (err ? err : USBIO_ERR_FAILED);
    }
    // The handle is stored before the event is created, so the Close calls below release it on
    // later failures.
    m_hDevice = h;
    std::memset(&m_Overlapped, 0, sizeof(m_Overlapped));
    m_Overlapped.hEvent = drv.CreateEvent(FALSE, FALSE);
    if (!m_Overlapped.hEvent) {
        Close();
        return USBIO_ERR_NO_MEMORY;
    }

    UsbDriverInfo info = {};
    // This must follow storing the handle and the event, since IoctlSync refuses to run without a
    // handle and waits on that event.
    DWORD err = GetDriverInfo(&info);
    if (err) {
        Close();
        return err;
    }
    // Bits 0x10, 0x20 and 0x100 of the driver flags are kept as 0 or 1 in the three members.
    m_nDriverFlag4 = (info.flags & 0x10) ? 1 : 0;
    m_nDriverFlag5 = (info.flags & 0x20) ? 1 : 0;
    m_nDriverFlag8 = (info.flags & 0x100) ? 1 : 0;
    // The high byte must be 2 and the low byte at least 0x30. For example, 0x0231 passes, while
    // 0x0229 and 0x0330 close the handle again and return USBIO_ERR_VERSION_MISMATCH.
    if ((info.apiVersion >> 8) != 2 || (info.apiVersion & 0xFF) < 0x30) {
        Close();
        return USBIO_ERR_VERSION_MISMATCH;
    }
    return 0;
}

void CUsbIo::Close()
{
    // Each resource is nulled after release, so repeated calls do nothing further.
    IUsbDriver& drv = UsbDriver();
    if (m_hDevice) {
        drv.CloseHandle(m_hDevice);
        m_hDevice = nullptr;
    }
    if (m_Overlapped.hEvent) {
        drv.CloseHandle(m_Overlapped.hEvent);
        m_Overlapped.hEvent = nullptr;
    }
    std::free(m_pInterfaceDetail);
    m_pInterfaceDetail = nullptr;
}

DWORD CUsbIo::AwaitRequest(OVERLAPPED& ov, DWORD milliseconds, DWORD& bytes)
{
    IUsbDriver& drv = UsbDriver();
    DWORD status = USBIO_ERR_FAILED;
    // The request's own result when it has ended; false while it is still under way.
    auto ended = [&]() {
        DWORD n = 0;
        if (drv.GetOverlappedResult(m_hDevice, &ov, &n, FALSE)) {
            status = 0;
        } else {
            const DWORD e = drv.GetLastError();
            if (e == ERROR_IO_INCOMPLETE)
                return false;
            status = e ? e : USBIO_ERR_FAILED;
        }
        bytes = n;
        return true;
    };
    // The time left is recomputed on each pass. With 1000 ms allowed and 400 spent, the wait lasts
    // 600 ms; once 1000 or more are spent, it becomes a 0 ms poll.
    const ULONGLONG start = drv.GetTickCount();
    DWORD result = USBIO_ERR_TIMEOUT;
    for (;;) {
        const ULONGLONG spent = drv.GetTickCount() - start;
        const DWORD left = milliseconds == INFINITE ? INFINITE
                                                    : (spent >= milliseconds ? 0 : (DWORD)(milliseconds - spent));
        const DWORD w = drv.WaitForSingleObject(ov.hEvent, left);
        // A timeout keeps USBIO_ERR_TIMEOUT. Any other wait result takes the last system error, or
        // the generic one when that is 0.
        if (w != WAIT_OBJECT_0) {
            if (w != WAIT_TIMEOUT)
                result = drv.GetLastError() ? drv.GetLastError() : USBIO_ERR_FAILED;
            break;
        }
        if (ended())
            return status;
        // Signalled, yet not ended: take the signal away and look once more, so that a
        // completion between the two is not missed, then wait for the time that is left.
        drv.ResetEvent(ov.hEvent);
        if (ended())
            return status;
        // After a zero-length poll there is no time left, so a request still running is given up
        // on.
        if (left == 0)
            break;
    }
    // Not ended in time (or the wait itself failed): cancel, and wait until the cancelled
    // request has ended, so that the caller's buffers are free again when we return.
    drv.CancelIo(m_hDevice);
    DWORD n = 0;
    drv.GetOverlappedResult(m_hDevice, &ov, &n, TRUE);
    bytes = n;
    return result;
}

// A request is never left running when this returns: whatever an earlier request left on the
// event is taken away first, and a request that pends is waited for until it has ended.
DWORD CUsbIo::IoctlSync(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned)
{
    IUsbDriver& drv = UsbDriver();
    // Without a handle, the call returns before the lock is taken.
    if (!m_hDevice)
        return USBIO_ERR_DEVICE_NOT_OPEN;
    ::EnterCriticalSection(&m_CritSect);
    // The OVERLAPPED fields must be zero for a new request; the event handle is kept across the
    // reset.
    HANDLE ev = m_Overlapped.hEvent;
    std::memset(&m_Overlapped, 0, sizeof(m_Overlapped));
    m_Overlapped.hEvent = ev;
    // A request that completed at once may have left the event signalled.
    drv.ResetEvent(ev);
    DWORD n = 0;
    DWORD err = 0;
    // An immediate success leaves n as the bytes moved. ERROR_IO_PENDING waits with no limit while
    // the lock is still held, so each object runs one request at a time. Any other error is
    // returned as it is.
    if (!drv.DeviceIoControl(m_hDevice, code, const_cast<void*>(in), inSize, out, outSize, &n, &m_Overlapped)) {
        err = drv.GetLastError();
        if (err == ERROR_IO_PENDING)
            err = AwaitRequest(m_Overlapped, INFINITE, n);
    }
    ::LeaveCriticalSection(&m_CritSect);
    // The byte count is written even on failure.
    if (returned)
        *returned = n;
    return err;
}

DWORD CUsbIo::GetDriverInfo(UsbDriverInfo* info)
{
    return IoctlSync(IOCTL_UIO_GET_DRIVER_INFO, nullptr, 0, info, sizeof(UsbDriverInfo), nullptr);
}

DWORD CUsbIo::GetDescriptor(void* buffer, DWORD& length, int recipient, uint8_t type, uint8_t index,
                            uint16_t languageId)
{
    UsbDescriptorRequest req = {recipient, type, index, languageId};
    DWORD n = 0;
    DWORD err = IoctlSync(IOCTL_UIO_GET_DESCRIPTOR, &req, sizeof(req), buffer, length, &n);
    // length always becomes the number of bytes moved, including on error.
    length = n;
    return err;
}

DWORD CUsbIo::GetDeviceDescriptor(UsbDeviceDescriptor* descriptor)
{
    DWORD length = sizeof(UsbDeviceDescriptor);
    // Recipient 0, type 1 and index 0 request the standard USB device descriptor; types 2 and 3
    // below are the configuration and string descriptors.
    DWORD err = GetDescriptor(descriptor, length, 0, 1, 0, 0);
    // The returned code is the table's "Output buffer too small".
    if (!err && length < sizeof(UsbDeviceDescriptor))
        return 0xE0001002;   // a short descriptor is no descriptor
    return err;
}

DWORD CUsbIo::SetConfiguration(const UsbConfigurationRequest* request)
{
    return IoctlSync(IOCTL_UIO_SET_CONFIGURATION, request, sizeof(UsbConfigurationRequest), nullptr, 0, nullptr);
}

DWORD CUsbIo::ControlRequestOut(void* data, DWORD& length, const UsbControlRequest* request)
{
    DWORD n = 0;
    // data goes in the output position of the call, and length becomes the bytes moved.
    DWORD err = IoctlSync(IOCTL_UIO_VENDOR_OUT_REQUEST, request, sizeof(UsbControlRequest), data, length, &n);
    length = n;
    return err;
}

// ---------------------------------------------------------------------------------------
// The further control codes

namespace {
// Only a null pointer with a non-zero length is rejected; null with length 0 passes through to the
// driver.
bool NullWithLength(const void* p, DWORD length) { return !p && length > 0; }
}

DWORD CUsbIo::GetConfigurationDescriptor(void* buffer, DWORD& length, uint8_t index)
{
    if (NullWithLength(buffer, length))
        return USBIO_ERR_INVALID_PARAMETER;
    return GetDescriptor(buffer, length, 0, 2, index, 0);
}

DWORD CUsbIo::GetStringDescriptor(void* buffer, DWORD& length, uint8_t index, uint16_t languageId)
{
    if (NullWithLength(buffer, length))
        return USBIO_ERR_INVALID_PARAMETER;
    return GetDescriptor(buffer, length, 0, 3, index, languageId);
}

DWORD CUsbIo::SetDescriptor(const void* data, DWORD& length, int recipient, uint8_t type, uint8_t index,
                            uint16_t languageId)
{
    if (NullWithLength(data, length))
        return USBIO_ERR_INVALID_PARAMETER;
    UsbDescriptorRequest req = {recipient, type, index, languageId};
    DWORD n = 0;
    // The caller's data is passed in the output position, and length becomes the bytes the driver
    // reports.
    DWORD err = IoctlSync(IOCTL_UIO_SET_DESCRIPTOR, &req, sizeof(req), const_cast<void*>(data), length, &n);
    length = n;
    return err;
}

DWORD CUsbIo::SetFeature(const UsbFeatureRequest& request)
{
    return IoctlSync(IOCTL_UIO_SET_FEATURE, &request, sizeof(request), nullptr, 0, nullptr);
}

DWORD CUsbIo::ClearFeature(const UsbFeatureRequest& request)
{
    return IoctlSync(IOCTL_UIO_CLEAR_FEATURE, &request, sizeof(request), nullptr, 0, nullptr);
}

DWORD CUsbIo::GetStatus(const UsbStatusRequest& request, uint16_t& status)
{
    return IoctlSync(IOCTL_UIO_GET_STATUS, &request, sizeof(request), &status, sizeof(status), nullptr);
}

DWORD CUsbIo::GetConfiguration(uint8_t& value)
{
    return IoctlSync(IOCTL_UIO_GET_CONFIGURATION, nullptr, 0, &value, 1, nullptr);
}

DWORD CUsbIo::GetInterface(uint16_t interfaceNumber, uint8_t& alternateSetting)
{
    // The interface number goes in as 2 bytes, and 1 byte of alternate setting comes back.
    return IoctlSync(IOCTL_UIO_GET_INTERFACE, &interfaceNumber, 2, &alternateSetting, 1, nullptr);
}

DWORD CUsbIo::SendConfigurationDescriptor(const void* descriptor, DWORD length)
{
    if (NullWithLength(descriptor, length))
        return USBIO_ERR_INVALID_PARAMETER;
    return IoctlSync(IOCTL_UIO_SEND_CONFIGURATION_DESCRIPTOR, descriptor, length, nullptr, 0, nullptr);
}

DWORD CUsbIo::Unconfigure()
{
    return IoctlSync(IOCTL_UIO_UNCONFIGURE, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIo::SetInterface(const UsbInterfaceSetting& setting)
{
    return IoctlSync(IOCTL_UIO_SET_INTERFACE, &setting, sizeof(setting), nullptr, 0, nullptr);
}

DWORD CUsbIo::ControlRequestIn(void* data, DWORD& length, const UsbControlRequest* request)
{
    if (!request || NullWithLength(data, length))
        return USBIO_ERR_INVALID_PARAMETER;
    DWORD n = 0;
    DWORD err = IoctlSync(IOCTL_UIO_VENDOR_IN_REQUEST, request, sizeof(UsbControlRequest), data, length, &n);
    length = n;
    return err;
}

DWORD CUsbIo::GetDeviceSettings(BYTE settings[8])
{
    return IoctlSync(IOCTL_UIO_GET_DEVICE_SETTINGS, nullptr, 0, settings, 8, nullptr);
}

DWORD CUsbIo::SetDeviceSettings(const BYTE settings[8])
{
    return IoctlSync(IOCTL_UIO_SET_DEVICE_SETTINGS, settings, 8, nullptr, 0, nullptr);
}

DWORD CUsbIo::GetConfigurationRecord(BYTE record[776])
{
    // The caller's array must hold at least 776 bytes, the length sent to the driver.
    return IoctlSync(IOCTL_UIO_GET_CONFIGURATION_RECORD, nullptr, 0, record, 776, nullptr);
}

DWORD CUsbIo::ResetDevice()
{
    return IoctlSync(IOCTL_UIO_RESET_DEVICE, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIo::GetFrameNumber(DWORD& frame)
{
    return IoctlSync(IOCTL_UIO_GET_FRAME_NUMBER, nullptr, 0, &frame, 4, nullptr);
}

DWORD CUsbIo::SetPowerState(DWORD state)
{
    return IoctlSync(IOCTL_UIO_SET_POWER_STATE, &state, 4, nullptr, 0, nullptr);
}

DWORD CUsbIo::GetPowerState(DWORD& state)
{
    return IoctlSync(IOCTL_UIO_GET_POWER_STATE, nullptr, 0, &state, 4, nullptr);
}

DWORD CUsbIo::GetBandwidth(BYTE info[16])
{
    return IoctlSync(IOCTL_UIO_GET_BANDWIDTH, nullptr, 0, info, 16, nullptr);
}

DWORD CUsbIo::GetDeviceFlags(BYTE info[16])
{
    return IoctlSync(IOCTL_UIO_GET_DEVICE_FLAGS, nullptr, 0, info, 16, nullptr);
}

bool CUsbIo::IsHighSpeed()
{
    BYTE info[16] = {};
    if (GetDeviceFlags(info) != 0)
        return false;
    // The first four bytes are assembled little-endian. Bit 20 is bit 4 of info[2], so info[2] =
    // 0x10 gives true.
    const uint32_t first = (uint32_t)info[0] | ((uint32_t)info[1] << 8) | ((uint32_t)info[2] << 16) |
                           ((uint32_t)info[3] << 24);
    return (first & (1u << 20)) != 0;
}

DWORD CUsbIo::CyclePort()
{
    return IoctlSync(IOCTL_UIO_CYCLE_PORT, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIo::UnbindPipe()
{
    return IoctlSync(IOCTL_UIO_UNBIND_PIPE, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIo::AbortPipe()
{
    return IoctlSync(IOCTL_UIO_ABORT_PIPE, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIo::GetPipeSettings(DWORD& settings)
{
    return IoctlSync(IOCTL_UIO_GET_PIPE_SETTINGS, nullptr, 0, &settings, 4, nullptr);
}

DWORD CUsbIo::SetPipeSettings(DWORD settings)
{
    return IoctlSync(IOCTL_UIO_SET_PIPE_SETTINGS, &settings, 4, nullptr, 0, nullptr);
}

DWORD CUsbIo::StartPipeStatistics(const BYTE request[12])
{
    // The request block is exactly 12 bytes, as in the pipe control calls below.
    return IoctlSync(IOCTL_UIO_START_PIPE_STATISTICS, request, 12, nullptr, 0, nullptr);
}

DWORD CUsbIo::QueryPipeStatistics(DWORD flags, BYTE statistics[32])
{
    // The 4-byte flags go in, and up to 32 bytes of statistics come back into the caller's array.
    return IoctlSync(IOCTL_UIO_QUERY_PIPE_STATISTICS, &flags, 4, statistics, 32, nullptr);
}

DWORD CUsbIo::PipeControlIn(const BYTE request[12], void* data, DWORD& length)
{
    if (!request || NullWithLength(data, length))
        return USBIO_ERR_INVALID_PARAMETER;
    DWORD n = 0;
    // length is replaced by the bytes moved, even when err is non-zero.
    DWORD err = IoctlSync(IOCTL_UIO_PIPE_CONTROL_IN, request, 12, data, length, &n);
    length = n;
    return err;
}

DWORD CUsbIo::PipeControlOut(const BYTE request[12], void* data, DWORD& length)
{
    if (!request || NullWithLength(data, length))
        return USBIO_ERR_INVALID_PARAMETER;
    DWORD n = 0;
    DWORD err = IoctlSync(IOCTL_UIO_PIPE_CONTROL_OUT, request, 12, data, length, &n);
    length = n;
    return err;
}

DWORD CUsbIo::AcquireDevice()
{
    return IoctlSync(IOCTL_UIO_ACQUIRE_DEVICE, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIo::ReleaseDevice()
{
    return IoctlSync(IOCTL_UIO_RELEASE_DEVICE, nullptr, 0, nullptr, 0, nullptr);
}
