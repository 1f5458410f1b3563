/*
 * Drives one endpoint of a device through the UsbDriver() calls. BindPipe opens the device if
 * needed and binds it to an endpoint address. TimedRead and TimedWrite wrap the caller's memory in
 * a transfer that borrows the pipe's reusable event, start it, and finish it through
 * WaitForCompletion before returning. Read and Write only start a transfer on a caller's buffer,
 * and the caller finishes it later with WaitForCompletion. A transfer's status is 0 on success,
 * otherwise a system error or a USBIO_ERR_ value.
 */
#include "usbiopipe.h"
#include "usbtransferbuffer.h"

CUsbIoPipe::CUsbIoPipe() = default;

CUsbIoPipe::~CUsbIoPipe()
{
    // The event exists only after a timed transfer has run. The pipe owns it, while the transfers
    // only borrow it.
    if (m_hTransferEvent)
        UsbDriver().CloseHandle(m_hTransferEvent);
}

DWORD CUsbIoPipe::BindPipe(int deviceNumber, uint8_t endpointAddress, HDEVINFO list, const GUID* interfaceGuid)
{
    // An object that is already open is reused as it is, whatever deviceNumber says. An open
    // failure is returned without binding.
    if (!IsOpen()) {
        DWORD err = Open(deviceNumber, list, interfaceGuid);
        if (err)
            return err;
    }
    // The one-byte endpoint address is the whole input, and no output is expected.
    return IoctlSync(IOCTL_UIO_BIND_PIPE, &endpointAddress, 1, nullptr, 0, nullptr);
}

DWORD CUsbIoPipe::ResetPipe()
{
    return IoctlSync(IOCTL_UIO_RESET_PIPE, nullptr, 0, nullptr, 0, nullptr);
}

// A transfer ends before this returns: complete, or cancelled and then waited for until the
// driver has let go of its buffer.
DWORD CUsbIoPipe::WaitForCompletion(CUsbTransferBuffer& t, DWORD milliseconds)
{
    // A transfer that completed or failed when it started already holds its final status and
    // count, so there is nothing to wait for.
    if (t.m_dwStatus != ERROR_IO_PENDING)
        return t.m_dwStatus;
    DWORD n = 0;
    const DWORD result = AwaitRequest(t.m_Overlapped, milliseconds, n);
    // The count and status are stored in the transfer, so the caller of Read or Write finds them
    // there.
    t.m_dwBytesTransferred = n;
    t.m_dwStatus = result;
    return result;
}

DWORD CUsbIoPipe::Timed(bool read, void* buffer, DWORD& length, DWORD milliseconds)
{
    IUsbDriver& drv = UsbDriver();
    if (!m_hDevice) {
        // length is set to zero on each early failure, so the caller never takes the requested
        // size for bytes moved.
        length = 0;
        return USBIO_ERR_DEVICE_NOT_OPEN;
    }
    if (!m_hTransferEvent)
        m_hTransferEvent = drv.CreateEvent(TRUE, FALSE);
    if (!m_hTransferEvent) {
        length = 0;
        return USBIO_ERR_NO_MEMORY;
    }
    // Whatever an earlier transfer left on the event is no signal of this one.
    drv.ResetEvent(m_hTransferEvent);
    // The transfer borrows the event and does not close it. It lives only for this call, so it
    // must be finished before the call returns.
    CUsbTransferBuffer t(buffer, length, m_hTransferEvent);
    t.m_dwBytesToTransfer = length;
    DWORD n = 0;
    BOOL ok = read ? drv.ReadFile(m_hDevice, buffer, length, &n, &t.m_Overlapped)
                   : drv.WriteFile(m_hDevice, buffer, length, &n, &t.m_Overlapped);
    // On an immediate success the count is still taken through GetOverlappedResult, but with FALSE
    // so it does not wait, since the transfer is already done.
    if (ok) {
        // Finished at once: the count is the transfer's own record's.
        if (drv.GetOverlappedResult(m_hDevice, &t.m_Overlapped, &n, FALSE)) {
            t.m_dwStatus = 0;
            t.m_dwBytesTransferred = n;
        } else {
            t.m_dwStatus = drv.GetLastError();
            // A failure that reports no error code is still marked as failed, because status 0
            // means success.
            if (t.m_dwStatus == 0)
                t.m_dwStatus = USBIO_ERR_FAILED;
        }
    } else {
        // The usual code here is ERROR_IO_PENDING, meaning the transfer has started and
        // WaitForCompletion finishes it. Any other code is a failure, and WaitForCompletion
        // returns it unchanged.
        t.m_dwStatus = drv.GetLastError();
        if (t.m_dwStatus == 0)
            t.m_dwStatus = USBIO_ERR_FAILED;
    }
    DWORD result = WaitForCompletion(t, milliseconds);
    // For example, a 64-byte read that moves 12 bytes within the time-out leaves length at 12 and
    // returns 0.
    length = t.m_dwBytesTransferred;
    return result;
}

DWORD CUsbIoPipe::TimedRead(void* buffer, DWORD& length, DWORD milliseconds)
{
    return Timed(true, buffer, length, milliseconds);
}

DWORD CUsbIoPipe::TimedWrite(const void* buffer, DWORD& length, DWORD milliseconds)
{
    // The cast is only there to fit the shared helper; a write reads the buffer and does not
    // change it.
    return Timed(false, const_cast<void*>(buffer), length, milliseconds);
}

void CUsbIoPipe::Read(CUsbTransferBuffer& t)
{
    IUsbDriver& drv = UsbDriver();
    // The count is cleared first, so a failed start never shows the previous transfer's count.
    t.m_dwBytesTransferred = 0;
    if (!m_hDevice) {
        t.m_dwStatus = USBIO_ERR_DEVICE_NOT_OPEN;
        return;
    }
    DWORD n = 0;
    // The amount moved is m_dwBytesToTransfer as the caller set it, not Size().
    if (drv.ReadFile(m_hDevice, t.Data(), t.m_dwBytesToTransfer, &n, &t.m_Overlapped)) {
        t.m_dwStatus = 0;
        t.m_dwBytesTransferred = n;
    } else {
        // ERROR_IO_PENDING here means the transfer has started and must be finished with
        // WaitForCompletion.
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
    // Same as Read, except that the bytes go from the buffer to the device.
    if (drv.WriteFile(m_hDevice, t.Data(), t.m_dwBytesToTransfer, &n, &t.m_Overlapped)) {
        t.m_dwStatus = 0;
        t.m_dwBytesTransferred = n;
    } else {
        t.m_dwStatus = drv.GetLastError();
    }
}
