// One transfer on a pipe: the caller's memory (or memory of its own), what is to be moved and
// what was moved, the status, and an OVERLAPPED record with its own event, or with an event
// the caller lends it (a pipe's timed transfers reuse one event rather than make one each).
#pragma once
#include "afxdefs.h"

class CUsbTransferBuffer {
public:
    CUsbTransferBuffer(void* data, DWORD size);   // wraps the caller's memory
    explicit CUsbTransferBuffer(DWORD size);      // allocates its own
    // Wraps the caller's memory and waits on the caller's event, which it does not close.
    CUsbTransferBuffer(void* data, DWORD size, HANDLE event);
    ~CUsbTransferBuffer();
    CUsbTransferBuffer(const CUsbTransferBuffer&) = delete;
    CUsbTransferBuffer& operator=(const CUsbTransferBuffer&) = delete;

    bool IsValid() const { return m_Overlapped.hEvent != nullptr && (m_pData != nullptr || m_dwSize == 0); }
    void* Data() const { return m_pData; }
    DWORD Size() const { return m_dwSize; }

    DWORD m_dwBytesToTransfer = 0;
    DWORD m_dwBytesTransferred = 0;
    DWORD m_dwStatus = 0;
    CUsbTransferBuffer* m_pNext = nullptr;   // link in a free list

private:
    friend class CUsbIoPipe;
    void* m_pData;
    DWORD m_dwSize;
    OVERLAPPED m_Overlapped;
    bool m_bOwnsMemory;
    bool m_bOwnsEvent = true;
};
