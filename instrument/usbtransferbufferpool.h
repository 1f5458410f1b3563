// A fixed set of equal transfer buffers carved from one block, handed out and taken back
// under a lock.
#pragma once
#include "usbtransferbuffer.h"
#include <vector>

class CUsbTransferBufferPool {
public:
    CUsbTransferBufferPool();
    ~CUsbTransferBufferPool();
    CUsbTransferBufferPool(const CUsbTransferBufferPool&) = delete;
    CUsbTransferBufferPool& operator=(const CUsbTransferBufferPool&) = delete;

    bool Allocate(DWORD bufferSize, int count);   // false when memory or events ran out
    void Free();
    CUsbTransferBuffer* Get();                    // null when none is free
    void Put(CUsbTransferBuffer* buffer);
    long CurrentCount() const { return m_nFree; }

private:
    CRITICAL_SECTION m_CritSect;
    CUsbTransferBuffer* m_pFreeList;
    BYTE* m_pBlock;
    std::vector<CUsbTransferBuffer*> m_buffers;
    volatile long m_nFree;
};
