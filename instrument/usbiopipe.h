// A device object bound to one endpoint of the instrument, moving data with timed
// overlapped transfers.
#pragma once
#include "usbio.h"

class CUsbTransferBuffer;

class CUsbIoPipe : public CUsbIo {
public:
    CUsbIoPipe();
    ~CUsbIoPipe() override;

    DWORD BindPipe(int deviceNumber, uint8_t endpointAddress, HDEVINFO list, const GUID* interfaceGuid);
    DWORD ResetPipe();

    // Move up to length bytes within the time-out; length receives the bytes moved. On a
    // time-out the transfer is cancelled and finished before the call returns.
    DWORD TimedRead(void* buffer, DWORD& length, DWORD milliseconds);
    DWORD TimedWrite(const void* buffer, DWORD& length, DWORD milliseconds);
    DWORD WaitForCompletion(CUsbTransferBuffer& transfer, DWORD milliseconds);

    // Start an overlapped transfer of the buffer's bytes to transfer; the status is kept in
    // the buffer (a pending transfer counts as started). Finish it with WaitForCompletion.
    void Read(CUsbTransferBuffer& transfer);
    void Write(CUsbTransferBuffer& transfer);

private:
    DWORD Timed(bool read, void* buffer, DWORD& length, DWORD milliseconds);

    // The event the timed transfers wait on: made (manual-reset) at the first one, reset before
    // every later one, and closed with the object. A transfer is judged ended by its own
    // record, never by the event alone. Kept apart from the control codes' event, so that
    // transfers take no lock.
    HANDLE m_hTransferEvent = nullptr;
};
