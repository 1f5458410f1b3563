#include "usbiopipe.h"
#include "usbtransferbuffer.h"

CUsbIoPipe::CUsbIoPipe() = default;

CUsbIoPipe::~CUsbIoPipe()
{
    if (m_hTransferEvent)
        UsbDriver().CloseHandle(m_hTransferEvent);
}

DWORD CUsbIoPipe::BindPipe(int deviceNumber, uint8_t endpointAddress, HDEVINFO list, const GUID* interfaceGuid)
{
    if (!IsOpen()) {
        DWORD err = Open(deviceNumber, list, interfaceGuid);
        if (err)
            return err;
    }
    return IoctlSync(IOCTL_UIO_BIND_PIPE, &endpointAddress, 1, nullptr, 0, nullptr);
}

DWORD CUsbIoPipe::ResetPipe()
{
    return IoctlSync(IOCTL_UIO_RESET_PIPE, nullptr, 0, nullptr, 0, nullptr);
}

DWORD CUsbIoPipe::WaitForCompletion(CUsbTransferBuffer& t, DWORD milliseconds)
{
    IUsbDriver& drv = UsbDriver();
    if (t.m_dwStatus != ERROR_IO_PENDING)
        return t.m_dwStatus;
    DWORD n = 0;
    DWORD w = drv.WaitForSingleObject(t.m_Overlapped.hEvent, milliseconds);
    if (w == WAIT_OBJECT_0) {
        if (drv.GetOverlappedResult(m_hDevice, &t.m_Overlapped, &n, FALSE))
            t.m_dwStatus = 0;
        else
            t.m_dwStatus = drv.GetLastError();
        t.m_dwBytesTransferred = n;
        return t.m_dwStatus;
    }
    // Timed out (or the wait itself failed): cancel, and let the cancelled transfer finish so
    // that the caller's buffer is free again when we return.
    DWORD result = w == WAIT_TIMEOUT ? USBIO_ERR_TIMEOUT : (drv.GetLastError() ? drv.GetLastError() : USBIO_ERR_FAILED);
    drv.CancelIo(m_hDevice);
    drv.WaitForSingleObject(t.m_Overlapped.hEvent, INFINITE);
    drv.GetOverlappedResult(m_hDevice, &t.m_Overlapped, &n, FALSE);
    t.m_dwBytesTransferred = n;
    t.m_dwStatus = result;
    return result;
}

DWORD CUsbIoPipe::Timed(bool read, void* buffer, DWORD& length, DWORD milliseconds)
{
    IUsbDriver& drv = UsbDriver();
    if (!m_hDevice) {
        length = 0;
        return USBIO_ERR_DEVICE_NOT_OPEN;
    }
    if (!m_hTransferEvent)
        m_hTransferEvent = drv.CreateEvent(FALSE, FALSE);
    if (!m_hTransferEvent) {
        length = 0;
        return USBIO_ERR_NO_MEMORY;
    }
    CUsbTransferBuffer t(buffer, length, m_hTransferEvent);
    t.m_dwBytesToTransfer = length;
    DWORD n = 0;
    BOOL ok = read ? drv.ReadFile(m_hDevice, buffer, length, &n, &t.m_Overlapped)
                   : drv.WriteFile(m_hDevice, buffer, length, &n, &t.m_Overlapped);
    if (ok) {
        t.m_dwStatus = 0;
        t.m_dwBytesTransferred = n;
    } else {
        t.m_dwStatus = drv.GetLastError();
        if (t.m_dwStatus == 0)
            t.m_dwStatus = USBIO_ERR_FAILED;
    }
    DWORD result = WaitForCompletion(t, milliseconds);
    length = t.m_dwBytesTransferred;
    return result;
}

DWORD CUsbIoPipe::TimedRead(void* buffer, DWORD& length, DWORD milliseconds)
{
    return Timed(true, buffer, length, milliseconds);
}

DWORD CUsbIoPipe::TimedWrite(const void* buffer, DWORD& length, DWORD milliseconds)
{
    return Timed(false, const_cast<void*>(buffer), length, milliseconds);
}

void CUsbIoPipe::Read(CUsbTransferBuffer& t)
{
    IUsbDriver& drv = UsbDriver();
    t.m_dwBytesTransferred = 0;
    if (!m_hDevice) {
        t.m_dwStatus = USBIO_ERR_DEVICE_NOT_OPEN;
        return;
    }
    DWORD n = 0;
    if (drv.ReadFile(m_hDevice, t.Data(), t.m_dwBytesToTransfer, &n, &t.m_Overlapped)) {
        t.m_dwStatus = 0;
        t.m_dwBytesTransferred = n;
    } else {
        t.m_dwStatus = drv.GetLastError();
    }
}

void CUsbIoPipe::Write(CUsbTransferBuffer& t)
{
    IUsbDriver& drv = UsbDriver();
    t.m_dwBytesTransferred = 0;
    if (!m_hDevice) {
        t.m_dwStatus = USBIO_ERR_DEVICE_NOT_OPEN;
        return;
    }
    DWORD n = 0;
    if (drv.WriteFile(m_hDevice, t.Data(), t.m_dwBytesToTransfer, &n, &t.m_Overlapped)) {
        t.m_dwStatus = 0;
        t.m_dwBytesTransferred = n;
    } else {
        t.m_dwStatus = drv.GetLastError();
    }
}
