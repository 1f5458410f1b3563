/*
 * Builds transfer records over the caller's memory or over zeroed memory of their own. Each record
 * either creates its own auto-reset event or uses a lent event that it leaves open. The destructor
 * frees only what the record owns.
 */
#include "usbtransferbuffer.h"
#include "platform/usbdriver/usbdriver.h"
#include <cstdlib>

CUsbTransferBuffer::CUsbTransferBuffer(void* data, DWORD size)
    : m_pData(data), m_dwSize(size), m_Overlapped(), m_bOwnsMemory(false)
{
    m_Overlapped.hEvent = UsbDriver().CreateEvent(FALSE, FALSE);
}

// A zero size allocates nothing and leaves m_pData null, which IsValid accepts.
CUsbTransferBuffer::CUsbTransferBuffer(DWORD size)
    : m_pData(size ? std::calloc(size, 1) : nullptr), m_dwSize(size), m_Overlapped(), m_bOwnsMemory(true)
{
    m_Overlapped.hEvent = UsbDriver().CreateEvent(FALSE, FALSE);
}

CUsbTransferBuffer::CUsbTransferBuffer(void* data, DWORD size, HANDLE event)
    : m_pData(data), m_dwSize(size), m_Overlapped(), m_bOwnsMemory(false), m_bOwnsEvent(false)
{
    m_Overlapped.hEvent = event;
}

CUsbTransferBuffer::~CUsbTransferBuffer()
{
    if (m_Overlapped.hEvent && m_bOwnsEvent)
        UsbDriver().CloseHandle(m_Overlapped.hEvent);
    if (m_bOwnsMemory)
        std::free(m_pData);
}
