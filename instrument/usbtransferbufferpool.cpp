/*
 * Hands out and takes back transfer records cut from one zeroed block. Allocate makes count
 * records of bufferSize bytes each and puts them on a free list. Get and Put pop and push records
 * under the critical section, and Free destroys them all.
 */
#include "usbtransferbufferpool.h"
#include <cstdlib>

CUsbTransferBufferPool::CUsbTransferBufferPool() : m_pFreeList(nullptr), m_pBlock(nullptr), m_nFree(0)
{
    ::InitializeCriticalSection(&m_CritSect);
}

CUsbTransferBufferPool::~CUsbTransferBufferPool()
{
    Free();
    ::DeleteCriticalSection(&m_CritSect);
}

bool CUsbTransferBufferPool::Allocate(DWORD bufferSize, int count)
{
    // Allocate starts over, dropping any earlier set.
    Free();
    if (count <= 0)
        return false;
    // A zero buffer size still allocates count bytes, so a null result always means the memory ran
    // out.
    m_pBlock = (BYTE*)std::calloc((size_t)count, bufferSize ? bufferSize : 1);
    if (!m_pBlock)
        return false;
    for (int i = 0; i < count; ++i) {
        CUsbTransferBuffer* b = new CUsbTransferBuffer(m_pBlock + (size_t)i * bufferSize, bufferSize);
        // The record is stored before the check, so Free also deletes the record that failed.
        m_buffers.push_back(b);
        if (!b->IsValid()) {
            Free();
            return false;
        }
    }
    // Pushing in order leaves the last record at the head, so Get hands the records out last
    // first.
    for (CUsbTransferBuffer* b : m_buffers)
        Put(b);
    return true;
}

void CUsbTransferBufferPool::Free()
{
    ::EnterCriticalSection(&m_CritSect);
    // Every record made is deleted, whether it is on the free list or handed out, and the list and
    // count are reset along with them.
    for (CUsbTransferBuffer* b : m_buffers)
        delete b;
    m_buffers.clear();
    m_pFreeList = nullptr;
    m_nFree = 0;
    std::free(m_pBlock);
    m_pBlock = nullptr;
    ::LeaveCriticalSection(&m_CritSect);
}

CUsbTransferBuffer* CUsbTransferBufferPool::Get()
{
    ::EnterCriticalSection(&m_CritSect);
    CUsbTransferBuffer* b = m_pFreeList;
    if (b) {
        // The count changes atomically inside the lock, so CurrentCount can read it without taking
        // the lock.
        m_pFreeList = b->m_pNext;
        b->m_pNext = nullptr;
        ::InterlockedDecrement(&m_nFree);
    }
    ::LeaveCriticalSection(&m_CritSect);
    return b;
}

void CUsbTransferBufferPool::Put(CUsbTransferBuffer* buffer)
{
    if (!buffer)
        return;
    ::EnterCriticalSection(&m_CritSect);
    buffer->m_pNext = m_pFreeList;
    m_pFreeList = buffer;
    ::InterlockedIncrement(&m_nFree);
    ::LeaveCriticalSection(&m_CritSect);
}
