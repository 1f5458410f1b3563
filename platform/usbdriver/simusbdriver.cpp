/*
 * Simulates a USB driver's Win32 calls against TDR instruments, on a millisecond clock m_now that
 * only Sleep, waits and GetOverlappedResult move forward. CreateFile gives a handle tied to one
 * instrument, a BIND_PIPE request ties it to one endpoint, and ReadFile and WriteFile then move
 * answers and requests. Overlapped transfers not ended within the call wait in m_pending, keyed by
 * their OVERLAPPED, until a wait, GetOverlappedResult, CancelIo or CompleteAllPending delivers
 * them. Completion cycles, listed faults and periodic failures shape each transfer; an optional
 * bench file configures instrument 0 and the identity in device paths.
 */
#include "simusbdriver.h"
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <algorithm>

namespace {
// Base of the device-information-list handles; file handles start at 0x7FF00000 instead, and both
// take their offset from the same m_nextHandle counter, which steps by 4.
const uintptr_t kListBase = 0x7FE00000;
// Kept in OVERLAPPED::Internal while a transfer is outstanding; GetOverlappedResult reports
// ERROR_IO_INCOMPLETE as long as it is there.
const ULONG_PTR kStatusPending = 0x103;
}

CSimUsbDriver::CSimUsbDriver()
{
    // Its own bench: told apart from every other simulator, in this process or another.
    static unsigned s_made = 0;
    // The identity is the process id and a per-process count of simulators made, e.g. "p1234.2"
    // for the second one in process 1234; it becomes part of every device path until UseBench
    // replaces it.
    char identity[48];
    snprintf(identity, sizeof identity, "p%lu.%u", (unsigned long)::GetCurrentProcessId(), ++s_made);
    m_identity = identity;
}

// Signals the event of every transfer still pending so a real wait on it returns; the records are
// left as they are, with Internal still pending.
CSimUsbDriver::~CSimUsbDriver()
{
    for (auto& p : m_pending) {
        if (p.first->hEvent)
            ::SetEvent(p.first->hEvent);
    }
}

CSimTdrInstrument& CSimUsbDriver::AddInstrument(int deviceType, bool configured)
{
    // An instrument's index is its place in m_instruments, and device paths and handles refer to
    // it by that index; the returned reference stays valid as more are added, since each
    // instrument is held by unique_ptr.
    m_instruments.push_back(std::make_unique<CSimTdrInstrument>(deviceType, configured));
    return *m_instruments.back();
}

void CSimUsbDriver::UseBench(std::unique_ptr<CSimBench> bench)
{
    m_bench = std::move(bench);
    if (m_bench) {
        // Programs that follow the same bench file stand beside the same instruments. The path
        // is named by a hash of it: a device path holds no backslash of its own.
        uint64_t h = 1469598103934665603ull;
        // Each character is lower-cased, XORed in and then multiplied, so paths differing only in
        // case give the same identity: "b" followed by 16 hex digits.
        for (wchar_t ch : m_bench->Path()) {
            h ^= (uint64_t)::towlower(ch);
            h *= 1099511628211ull;
        }
        char identity[32];
        snprintf(identity, sizeof identity, "b%016llx", (unsigned long long)h);
        m_identity = identity;
    }
    // Only instrument 0 takes its settings from the bench; with no bench or no instrument nothing
    // further is applied.
    if (!m_bench || m_instruments.empty())
        return;
    // The memory file is set only here, ahead of the first Refresh and ApplyBench; FollowBench
    // never sets it again.
    if (!m_bench->memoryPath.empty())
        m_instruments[0]->KeepMemoryIn(m_bench->memoryPath);
    // Refresh's result is ignored here, so the bench is applied at least once even if Refresh
    // reports nothing new.
    m_bench->Refresh();
    ApplyBench();
}

void CSimUsbDriver::FollowBench()
{
    // Called at the start of most entry points; settings are applied again only when Refresh
    // returns true.
    if (m_bench && !m_instruments.empty() && m_bench->Refresh())
        ApplyBench();
}

void CSimUsbDriver::ApplyBench()
{
    const CSimBench& b = *m_bench;
    CSimTdrInstrument& inst = *m_instruments[0];
    inst.SetEcho(b.echo);
    inst.SetRequestEcho(b.requestEcho);
    inst.ProtectMemory(b.protectAll);
    for (int page : b.protectedPages)
        inst.ProtectPage(page);
    if (b.lateBlockEvery != m_lateBlockEvery || b.lateBlockMs != m_lateBlockMs)
        SetLateBlocks(b.lateBlockEvery, b.lateBlockMs);
    inst.SetKeepsUnreadBlocks(b.keepUnreadBlocks);
    const SimFault::Kind taken = b.takenWriteShort ? SimFault::ShortTaken : SimFault::FailTaken;
    if (b.takenWriteEvery != m_takenFailEvery || taken != m_takenFailKind)
        SetTakenWriteFailures(b.takenWriteEvery, taken);
    SetAnswerTime(b.answerMs);
    // Changing pages are cleared before being set again, so a page dropped from the bench stops
    // changing.
    inst.ClearChangingPages();
    for (int page : b.changingPages)
        inst.SetChangingPage(page);
    if (!b.plugged) {
        inst.Unplug();
    } else {
        // Plugged in afresh: nothing is on its way from before.
        if (inst.IsUnplugged()) {
            m_holds.erase(0);
            m_lastReady.erase(0);
            m_delayed.erase({0, 0x86});
            m_delayed.erase({0, 0x88});
        }
        inst.PlugIn(b.firmware);
    }
    // Nine coupons, indices 0 to 8, taken from the bench array.
    for (int c = 0; c < 9; ++c)
        inst.SetCoupon(c, b.coupons[c]);
}

int CSimUsbDriver::OpenHandleCount() const { return (int)m_handles.size(); }

int CSimUsbDriver::AnswersOnTheirWay() const
{
    // Counts answers held back by LateAlone faults across all pipes, whether or not CancelIo has
    // given them an arrival time yet.
    size_t n = 0;
    for (const auto& d : m_delayed)
        n += d.second.size();
    return (int)n;
}

std::string CSimUsbDriver::DevicePath(int instrument) const
{
    // Example: instrument 1 with identity "p1234.1" gives ...#sim1&p1234.1#{...}; CreateFile finds
    // the instrument again by the number after "#sim".
    char path[200];
    snprintf(path, sizeof(path), "\\\\?\\usb#vid_6a4b&pid_5a0x#sim%d&%s#{1fa14ac3-92f0-4477-b904-3e6cdc846b10}",
             instrument, m_identity.c_str());
    return path;
}

CSimUsbDriver::DeviceHandle* CSimUsbDriver::Lookup(HANDLE h)
{
    auto it = m_handles.find(h);
    return it == m_handles.end() ? nullptr : &it->second;
}

BOOL CSimUsbDriver::Fail(DWORD error)
{
    // Records the error in m_lastError and returns FALSE, so callers can write return Fail(code).
    m_lastError = error;
    return FALSE;
}

// A transfer that ends with this error (or with no data) at once.
BOOL CSimUsbDriver::Complete(LPOVERLAPPED ov, DWORD error, DWORD bytes, LPDWORD done)
{
    // Synchronous calls get the byte count and TRUE, or the error, directly. With an overlapped
    // record the result goes into Internal and InternalHigh, any pending entry is dropped and the
    // event signalled, yet the call still returns FALSE with ERROR_IO_PENDING; the caller learns
    // the outcome, error included, from GetOverlappedResult.
    if (!ov) {
        if (done)
            *done = bytes;
        return error ? Fail(error) : TRUE;
    }
    ov->Internal = error;
    ov->InternalHigh = bytes;
    m_pending.erase(ov);
    if (ov->hEvent)
        ::SetEvent(ov->hEvent);
    return Fail(ERROR_IO_PENDING);
}

// A transfer that nothing ends but a cancellation (or CompleteAllPending).
BOOL CSimUsbDriver::Pend(HANDLE h, LPOVERLAPPED ov, bool read, void* buffer, DWORD size)
{
    // A synchronous call cannot be left waiting, so it fails with ERROR_INVALID_PARAMETER. Only
    // reads keep the buffer, since only they copy into it; entries are keyed by OVERLAPPED
    // address, so reusing a record still pending replaces the earlier transfer.
    if (!ov)
        return Fail(ERROR_INVALID_PARAMETER);
    ov->Internal = kStatusPending;
    ov->InternalHigh = 0;
    Pending p;
    p.handle = h;
    p.read = read;
    p.buffer = read ? (BYTE*)buffer : nullptr;
    p.size = size;
    m_pending[ov] = std::move(p);
    return Fail(ERROR_IO_PENDING);
}

SimCompletion CSimUsbDriver::Next(const std::vector<SimCompletion>& cycle, size_t& next)
{
    // Round-robin: with a cycle of three entries and next at 4, entry 1 is used and next becomes
    // 5; an empty cycle gives a default SimCompletion.
    if (cycle.empty())
        return SimCompletion();
    const SimCompletion c = cycle[next % cycle.size()];
    ++next;
    return c;
}

SimCompletion CSimUsbDriver::NextCompletion() { return Next(m_completions, m_nextCompletion); }

ULONGLONG CSimUsbDriver::ReadyAt(int instrument, int endpoint)
{
    // Gives the clock time at which the head answer of the pipe may be read: 0 when nothing waits,
    // else its stamp from StampAnswers, pushed to the hold's end when its order number is at or
    // past hold.from. Example: head answer 7 stamped 1500, hold from 5 until 2000, gives 2000.
    const int64_t answer = m_instruments[(size_t)instrument]->PeekOrder(endpoint);
    if (answer < 0)
        return 0;
    ULONGLONG at = 0;
    const auto r = m_readyAt.find({instrument, answer});
    if (r != m_readyAt.end())
        at = r->second;
    const Hold& hold = m_holds[instrument];
    if (hold.from >= 0 && answer >= hold.from)
        at = std::max(at, hold.until);
    return at;
}

std::vector<BYTE> CSimUsbDriver::Take(int instrument, int endpoint)
{
    CSimTdrInstrument& dev = *m_instruments[(size_t)instrument];
    // The stamp is erased before TakeInput, while PeekOrder still names the answer being taken;
    // afterwards it would name the next one.
    m_readyAt.erase({instrument, dev.PeekOrder(endpoint)});
    return dev.TakeInput(endpoint);
}

void CSimUsbDriver::StampAnswers(int instrument, int64_t firstAnswer)
{
    // Each answer made since firstAnswer is stamped now + m_answerMs, never earlier than the
    // previous stamp, so answers become readable in the order made. Example: m_answerMs 100, now
    // 1000 and a last stamp of 1150 give 1150; a last stamp of 900 gives 1100. With m_answerMs 0
    // nothing is stamped and answers are ready at once unless held.
    if (!m_answerMs)
        return;
    const int64_t made = m_instruments[(size_t)instrument]->AnswersMade();
    for (int64_t k = firstAnswer; k < made; ++k) {
        ULONGLONG& last = m_lastReady[instrument];
        last = std::max(last, m_now + m_answerMs);
        m_readyAt[{instrument, k}] = last;
    }
}

// The transfer's data moves now: into the caller's buffer for a read, to the instrument for a
// write; then the transfer is complete and its event signalled.
void CSimUsbDriver::Deliver(LPOVERLAPPED ov, Pending p)
{
    DWORD n = 0;
    // A read that takesDelayed gets the oldest late answer of its pipe, one that takesAnswer the
    // answer now at the head, replacing any data set before; if none is there it completes with
    // what it has, possibly nothing.
    if (p.takesDelayed) {
        std::deque<Delayed>& q = m_delayed[{p.instrument, p.endpoint}];
        if (!q.empty()) {
            p.data = std::move(q.front().data);
            q.pop_front();
        }
    } else if (p.takesAnswer && p.instrument >= 0 && p.instrument < (int)m_instruments.size()) {
        CSimTdrInstrument& dev = *m_instruments[(size_t)p.instrument];
        if (dev.PeekInput(p.endpoint))
            p.data = Take(p.instrument, p.endpoint);
    }
    // A control request reports p.returned whatever it copied, and copies no more than both the
    // buffer and the reply hold.
    if (p.control) {
        memcpy(p.buffer, p.data.data(), std::min<size_t>(p.size, p.data.size()));
        n = p.returned;
    } else if (p.read) {
        n = std::min<DWORD>(p.size, (DWORD)p.data.size());
        if (n)
            memcpy(p.buffer, p.data.data(), n);
    } else {
        // A write's data reaches the instrument only now, so a write that completes Later is
        // unseen by the instrument until a wait or GetOverlappedResult delivers it, and its
        // answers are stamped from that moment.
        n = (DWORD)p.data.size();
        if (n && p.instrument >= 0 && p.instrument < (int)m_instruments.size()) {
            CSimTdrInstrument& dev = *m_instruments[(size_t)p.instrument];
            const int64_t first = dev.AnswersMade();
            dev.BulkOut(p.endpoint, p.data.data(), n);
            StampAnswers(p.instrument, first);
        }
    }
    // Synchronous transfers have no record to complete.
    if (!ov)
        return;
    ov->Internal = 0;
    ov->InternalHigh = n;
    m_pending.erase(ov);
    if (ov->hEvent)
        ::SetEvent(ov->hEvent);
}

BOOL CSimUsbDriver::Finish(HANDLE h, LPOVERLAPPED ov, bool read, void* buffer, DWORD size, std::vector<BYTE> data,
                           LPDWORD done)
{
    // Builds the transfer from the handle's bound instrument and pipe; bytes is what the caller is
    // told: what fits the buffer for a read, the whole data for a write.
    const DeviceHandle* d = Lookup(h);
    Pending p;
    p.handle = h;
    p.read = read;
    p.buffer = read ? (BYTE*)buffer : nullptr;
    p.size = size;
    p.data = std::move(data);
    p.instrument = d ? d->instrument : -1;
    p.endpoint = d ? d->endpoint : 0;
    const DWORD bytes = read ? std::min<DWORD>(size, (DWORD)p.data.size()) : (DWORD)p.data.size();
    // Without an overlapped record the call itself does the work, and takes no completion.
    return EndAs(ov ? NextCompletion() : SimCompletion{SimCompletion::AtOnce, 0}, ov, std::move(p), bytes, done);
}

BOOL CSimUsbDriver::EndAs(const SimCompletion& c, LPOVERLAPPED ov, Pending p, DWORD bytes, LPDWORD done)
{
    // The Later and EarlySignal paths write to ov; Finish and FinishControl reach them only when
    // the caller gave one.
    switch (c.kind) {
    case SimCompletion::AtOnce:
        // Done within the call; as on the real system, the event is signalled all the same.
        Deliver(ov, std::move(p));
        if (done)
            *done = bytes;
        m_lastError = 0;
        return TRUE;
    // The transfer stays pending until the clock reaches due; an INFINITE delay gives due ~0ull,
    // which no wait or GetOverlappedResult advances to, so only CancelIo or CompleteAllPending end
    // it.
    case SimCompletion::Later:
    case SimCompletion::EarlySignal:
        ov->Internal = kStatusPending;
        ov->InternalHigh = 0;
        p.due = c.delayMs == INFINITE ? ~0ull : m_now + c.delayMs;
        m_pending[ov] = std::move(p);
        // EarlySignal sets the event while the transfer is still pending, so a caller trusting the
        // event alone sees it done before GetOverlappedResult does.
        if (c.kind == SimCompletion::EarlySignal && ov->hEvent)
            ::SetEvent(ov->hEvent);
        return Fail(ERROR_IO_PENDING);
    // Queued transfers are already complete when the call returns, yet the caller is told
    // ERROR_IO_PENDING and must collect the result.
    case SimCompletion::Queued:
    default:
        Deliver(ov, std::move(p));
        return Fail(ERROR_IO_PENDING);
    }
}

BOOL CSimUsbDriver::FinishControl(HANDLE h, LPOVERLAPPED ov, LPVOID out, DWORD outSize, std::vector<BYTE> reply,
                                  DWORD returned, LPDWORD done)
{
    // Control requests follow their own completion cycle; with none configured they complete
    // within the call, and the caller is told returned bytes even when out is smaller.
    SimCompletion c{SimCompletion::AtOnce, 0};
    if (ov && !m_controlCompletions.empty())
        c = Next(m_controlCompletions, m_nextControlCompletion);
    Pending p;
    p.handle = h;
    p.control = true;
    p.buffer = (BYTE*)out;
    p.size = out ? outSize : 0;
    p.data = std::move(reply);
    p.returned = returned;
    return EndAs(c, ov, std::move(p), returned, done);
}

void CSimUsbDriver::CompleteAllPending()
{
    // Ends every pending transfer as a success; Deliver removes each from m_pending, which ends
    // the loop. A read with no data gets its whole buffer of 0xCD, though a delayed or waiting
    // answer it takes replaces that inside Deliver.
    while (!m_pending.empty()) {
        LPOVERLAPPED ov = m_pending.begin()->first;
        Pending p = m_pending.begin()->second;
        if (p.read && p.data.empty())
            p.data.assign(p.size, 0xCD);
        Deliver(ov, std::move(p));
    }
}

const SimFault* CSimUsbDriver::TakeFault(int endpoint, int command)
{
    // Faults are tried in order and only ones matching the pipe and command (command -1 matches
    // any) count. The first with skip left spares this transfer and loses one skip; one with count
    // 0 is passed over; a negative count never runs out. Example: skip 2, count 1 spares two
    // matching transfers, faults the third, then is spent. The pointer is into m_faults.
    for (size_t i = 0; i < m_faults.size(); ++i) {
        SimFault& f = m_faults[i];
        if (f.endpoint != endpoint || (f.command >= 0 && f.command != command))
            continue;
        if (f.skip > 0) {
            --f.skip;
            return nullptr;
        }
        if (f.count == 0)
            continue;
        if (f.count > 0)
            --f.count;
        return &f;
    }
    return nullptr;
}

HANDLE CSimUsbDriver::CreateFile(LPCWSTR path, DWORD, DWORD, DWORD, DWORD)
{
    FollowBench();
    int n = -1;
    // Accepts \\.\USBIO_Device<n> or any path containing #sim<n>, as DevicePath makes; the
    // instrument must exist and be present on the current clock, else ERROR_FILE_NOT_FOUND.
    if (!path)
        return Fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    if (swscanf(path, L"\\\\.\\USBIO_Device%d", &n) != 1) {
        const wchar_t* sim = wcsstr(path, L"#sim");
        if (!sim || swscanf(sim, L"#sim%d", &n) != 1)
            n = -1;
    }
    if (n < 0 || n >= (int)m_instruments.size() || !m_instruments[(size_t)n]->IsPresent(m_now)) {
        m_lastError = ERROR_FILE_NOT_FOUND;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = (HANDLE)(0x7FF00000 + m_nextHandle);
    m_nextHandle += 4;
    // The handle starts unbound (endpoint -1); reads, writes and pipe resets need a BIND_PIPE
    // first.
    m_handles[h] = DeviceHandle{n, -1};
    return h;
}

BOOL CSimUsbDriver::CloseHandle(HANDLE h)
{
    // Simulated handles have their pending transfers aborted first, so their events are signalled;
    // any other handle, such as an event from CreateEvent, is closed by the system.
    if (m_handles.count(h)) {
        CancelIo(h);
        m_handles.erase(h);
        return TRUE;
    }
    return ::CloseHandle(h);
}

// The request is taken (and what it does to the instrument done) at once; what it returns
// reaches the caller's buffer when it completes.
BOOL CSimUsbDriver::DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                    DWORD outSize, LPDWORD returned, LPOVERLAPPED ov)
{
    FollowBench();
    DeviceHandle* d = Lookup(h);
    if (!d)
        return Fail(ERROR_INVALID_HANDLE);
    // Every request on a valid handle is recorded, including ones that then fail.
    ioctls.push_back({code, inSize, outSize});
    CSimTdrInstrument& dev = *m_instruments[(size_t)d->instrument];
    if (!dev.IsPresent(m_now))
        return Fail(USBIO_ERR_DEVICE_GONE);
    DWORD n = 0;
    std::vector<BYTE> reply;
    switch (code) {
    case IOCTL_UIO_GET_DRIVER_INFO: {
        if (outSize < sizeof(UsbDriverInfo))
            return Fail(0xE0001002);
        UsbDriverInfo info = {m_apiVersion, 0, 0x10, 0};
        reply.assign((const BYTE*)&info, (const BYTE*)&info + sizeof(info));
        n = sizeof(info);
        break;
    }
    case IOCTL_UIO_GET_DESCRIPTOR: {
        if (inSize < sizeof(UsbDescriptorRequest))
            return Fail(0xE0001001);
        UsbDescriptorRequest req;
        memcpy(&req, in, sizeof(req));
        std::vector<BYTE> desc;
        // Descriptor types: 1 device, 2 configuration, 3 string; anything else fails.
        if (req.type == 1) {
            UsbDeviceDescriptor d = dev.Descriptor();
            desc.assign((const BYTE*)&d, (const BYTE*)&d + sizeof(d));
        } else if (req.type == 2 && req.index == 0) {
            // One configuration with one interface, bus powered.
            desc = {9, 2, 9, 0, 1, 1, 0, 0x80, 50};
        } else if (req.type == 3 && req.index == 0) {
            desc = {4, 3, 0x09, 0x04};   // the languages: English (United States)
        } else if (req.type == 3 && req.index == 1) {
            // Length, type 3, then each character as UTF-16LE; the 13 characters give a length
            // byte of 28.
            desc = {2, 3};
            for (const char* c = "Simulated TDR"; *c; ++c)
                desc.insert(desc.end(), {(BYTE)*c, 0});
            desc[0] = (BYTE)desc.size();
        } else {
            return Fail(0xE0000300);
        }
        // The reply is cut to the caller's buffer, and only what fits is reported.
        n = std::min<DWORD>(outSize, (DWORD)desc.size());
        reply.assign(desc.begin(), desc.begin() + n);
        break;
    }
    case IOCTL_UIO_SET_CONFIGURATION:
        if (inSize < sizeof(UsbConfigurationRequest))
            return Fail(0xE0001001);
        memcpy(&dev.configuration, in, sizeof(UsbConfigurationRequest));
        break;
    case IOCTL_UIO_VENDOR_OUT_REQUEST: {
        if (inSize < sizeof(UsbControlRequest))
            return Fail(0xE0001001);
        UsbControlRequest req;
        memcpy(&req, in, sizeof(req));
        // The vendor request's data is taken from the out buffer, and its whole size is reported
        // as returned.
        dev.VendorRequest(req, (const BYTE*)out, outSize, m_now);
        n = outSize;
        break;
    }
    case IOCTL_UIO_BIND_PIPE: {
        if (inSize < 1)
            return Fail(0xE0001001);
        int ep = *(const BYTE*)in;
        // A handle binds once; m_nFailBinds then makes that many binds fail before the endpoint is
        // checked.
        if (d->endpoint >= 0)
            return Fail(0xE0001008);
        if (m_nFailBinds > 0) {
            --m_nFailBinds;
            return Fail(0xE0001013);
        }
        // Only OUT pipes 0x02, 0x04 and IN pipes 0x86, 0x88 are accepted, the same ones WriteFile
        // and ReadFile allow.
        if (ep != 0x02 && ep != 0x04 && ep != 0x86 && ep != 0x88)
            return Fail(0xE0001013);
        d->endpoint = ep;
        break;
    }
    case IOCTL_UIO_RESET_PIPE:
        if (d->endpoint < 0)
            return Fail(0xE0001009);
        break;
    case IOCTL_UIO_SET_DESCRIPTOR: case IOCTL_UIO_SET_FEATURE: case IOCTL_UIO_CLEAR_FEATURE:
    case IOCTL_UIO_GET_STATUS: case IOCTL_UIO_GET_CONFIGURATION: case IOCTL_UIO_GET_INTERFACE:
    case IOCTL_UIO_SEND_CONFIGURATION_DESCRIPTOR: case IOCTL_UIO_UNCONFIGURE: case IOCTL_UIO_SET_INTERFACE:
    case IOCTL_UIO_VENDOR_IN_REQUEST: case IOCTL_UIO_GET_DEVICE_SETTINGS: case IOCTL_UIO_SET_DEVICE_SETTINGS:
    case IOCTL_UIO_GET_CONFIGURATION_RECORD: case IOCTL_UIO_RESET_DEVICE: case IOCTL_UIO_GET_FRAME_NUMBER:
    case IOCTL_UIO_SET_POWER_STATE: case IOCTL_UIO_GET_POWER_STATE: case IOCTL_UIO_GET_BANDWIDTH:
    case IOCTL_UIO_GET_DEVICE_FLAGS: case IOCTL_UIO_CYCLE_PORT: case IOCTL_UIO_UNBIND_PIPE:
    case IOCTL_UIO_ABORT_PIPE: case IOCTL_UIO_GET_PIPE_SETTINGS: case IOCTL_UIO_SET_PIPE_SETTINGS:
    case IOCTL_UIO_START_PIPE_STATISTICS: case IOCTL_UIO_QUERY_PIPE_STATISTICS: case IOCTL_UIO_PIPE_CONTROL_IN:
    case IOCTL_UIO_PIPE_CONTROL_OUT: case IOCTL_UIO_ACQUIRE_DEVICE: case IOCTL_UIO_RELEASE_DEVICE:
        // Taken, and answered with a pattern a test can recognise: output byte k is the code's
        // low byte plus k; the device flags say the device runs at high speed (bit 20).
        for (DWORD k = 0; out && k < outSize; ++k)
            reply.push_back((BYTE)((code & 0xFF) + k));
        // The flags overwrite the first four pattern bytes in the machine's byte order.
        if (code == IOCTL_UIO_GET_DEVICE_FLAGS && out && outSize >= 4) {
            const uint32_t flags = 1u << 20;
            memcpy(reply.data(), &flags, 4);
        }
        // outSize is reported even when out is null and nothing is copied.
        n = outSize;
        break;
    default:
        return Fail(0xE000100B);
    }
    return FinishControl(h, ov, out, outSize, std::move(reply), n, returned);
}

BOOL CSimUsbDriver::ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    // Order of checks: the pipe's delayed answers, then an active hold, then faults, then the
    // answer's own ready time. Reads only on IN pipes 0x86 and 0x88; a read that must wait needs
    // an overlapped record, or it fails with ERROR_INVALID_PARAMETER.
    FollowBench();
    DeviceHandle* d = Lookup(h);
    if (!d)
        return Fail(ERROR_INVALID_HANDLE);
    CSimTdrInstrument& dev = *m_instruments[(size_t)d->instrument];
    if (!dev.IsPresent(m_now))
        return Fail(USBIO_ERR_DEVICE_GONE);
    if (d->endpoint != 0x86 && d->endpoint != 0x88)
        return Fail(d->endpoint < 0 ? 0xE0001009 : 0xE0001010);
    ++m_nTransfers;
    const int inst = d->instrument, ep = d->endpoint;
    const std::vector<BYTE>* head = dev.PeekInput(ep);
    const Hold& hold = m_holds[inst];
    // A read that ends at `at` on the clock, if the caller waits so long (null: it cannot pend).
    auto pendUntil = [&](ULONGLONG at) -> Pending* {
        if (!ov)
            return nullptr;
        Pend(h, ov, true, buffer, size);
        Pending& p = m_pending[ov];
        p.instrument = inst;
        p.endpoint = ep;
        p.due = at;
        return &p;
    };
    // A read that ends when the answer waiting can be read, and takes it then.
    auto awaitAnswer = [&](ULONGLONG at) -> BOOL {
        Pending* p = pendUntil(at);
        if (!p)
            return Fail(ERROR_INVALID_PARAMETER);
        // The answer is taken at completion by Deliver, not now, so it is the head answer at that
        // time that arrives.
        p->takesAnswer = true;
        return FALSE;
    };
    // What a read moves, once it can be read.
    auto deliver = [&](std::vector<BYTE> data, ULONGLONG at) -> BOOL {
        // Data whose time has come goes through Finish, and may still pend through the completion
        // cycle.
        if (at <= m_now)
            return Finish(h, ov, true, buffer, size, std::move(data), done);
        Pending* p = pendUntil(at);
        if (!p)
            return Fail(ERROR_INVALID_PARAMETER);
        p->data = std::move(data);
        return FALSE;
    };
    // A late answer of this pipe alone comes before anything the instrument made after it.
    std::deque<Delayed>& delayed = m_delayed[{inst, ep}];
    if (!delayed.empty()) {
        // Example: a delayed answer released by CancelIo at 1300 with lateAloneMs 500 is read at
        // once from 1800 on; before that the read pends until 1800. One not yet released has at
        // ~0ull and pends until cancelled.
        if (delayed.front().at <= m_now) {
            std::vector<BYTE> data = std::move(delayed.front().data);
            delayed.pop_front();
            data.resize(std::min<DWORD>(size, (DWORD)data.size()));
            return Finish(h, ov, true, buffer, size, std::move(data), done);
        }
        Pending* p = pendUntil(delayed.front().at);
        if (!p)
            return Fail(ERROR_INVALID_PARAMETER);
        p->takesDelayed = true;
        return FALSE;
    }
    if (head && hold.from >= 0 && dev.PeekOrder(ep) >= hold.from && hold.until > m_now) {
        // A late answer is on its way and this one comes after it.
        return awaitAnswer(ReadyAt(inst, ep));
    }
    // Faults befall answers: a read that finds nothing waiting just waits (for a drain of the
    // pipe, that is its time-out).
    const SimFault* f = head ? TakeFault(ep, dev.PeekCommand(ep)) : nullptr;
    // Every m_lateBlockEvery-th read on pipe 0x88 finding an answer becomes a LateAlone of
    // m_lateBlockMs unless a listed fault took it; faulted reads still advance the count. Example:
    // every 3, reads 3, 6 and 9 are delayed.
    if (head && ep == 0x88 && m_lateBlockEvery > 0 && ++m_blocksSent % m_lateBlockEvery == 0 && !f) {
        m_lateBlock = SimFault{SimFault::LateAlone, 0x88, -1, 0, 1, m_lateBlockMs};
        f = &m_lateBlock;
    }
    // Computed before any fault changes the hold, so a Late fault can remember when this answer
    // would have been ready.
    const ULONGLONG ready = head ? ReadyAt(inst, ep) : 0;
    if (f) {
        switch (f->kind) {
        // FailTaken acts on a read just as Fail does.
        case SimFault::Fail:
        case SimFault::FailTaken:
            Take(inst, ep);    // the answer is lost
            return Complete(ov, USBIO_ERR_DEVICE_NOT_RESPONDING, 0, done);
        // The answer is dropped and the read never ends unless cancelled.
        case SimFault::NoAnswer:
            Take(inst, ep);
            return Pend(h, ov, true, buffer, size);
        case SimFault::Late: {
            // The answer stays, and with it all the instrument made after it, held back until
            // lateMs after this read is given up.
            Hold& held = m_holds[inst];
            // A hold still counting down is merged: the held range starts at the lower order
            // number, and the hold ends no sooner than it would have.
            const bool holding = held.from >= 0 && held.until > m_now && held.until != ~0ull;
            const ULONGLONG before = holding ? held.until : ready;
            held.from = holding ? std::min(held.from, dev.PeekOrder(ep)) : dev.PeekOrder(ep);
            // Until this read is cancelled the hold has no end, so answers from hold.from on
            // cannot be read at all.
            held.until = ~0ull;
            // Example: answer 4 ready at 1200, no hold, lateMs 500, read cancelled at 1300:
            // CancelIo sets the end to max(1200, 1800) = 1800, and answers 4 and later wait for
            // it.
            const BOOL r = Pend(h, ov, true, buffer, size);
            if (ov) {
                m_pending[ov].instrument = inst;
                m_pending[ov].endpoint = ep;
                m_pending[ov].lateMs = f->lateMs;
                m_pending[ov].heldBefore = before;
            }
            return r;
        }
        case SimFault::Unplug:
            dev.Unplug();
            return Complete(ov, USBIO_ERR_DEVICE_GONE, 0, done);
        case SimFault::LateAlone: {
            // The answer has left the instrument and is on its way; this read does not get it.
            delayed.push_back({Take(inst, ep), ~0ull});
            // The answer waits in m_delayed with no arrival time; CancelIo gives it one,
            // lateAloneMs after the cancel, and later reads of this pipe get it before anything
            // else.
            const BOOL r = Pend(h, ov, true, buffer, size);
            if (ov) {
                m_pending[ov].instrument = inst;
                m_pending[ov].endpoint = ep;
                m_pending[ov].lateAloneMs = f->lateMs;
            }
            return r;
        }
        case SimFault::Garbage: {
            Take(inst, ep);
            std::vector<BYTE> junk(size);
            for (DWORD k = 0; k < size; ++k) {
                // Linear congruential step; each junk byte is the top byte of the new state, and
                // the sequence continues across reads.
                m_garbage = m_garbage * 1664525u + 1013904223u;
                junk[k] = (BYTE)(m_garbage >> 24);
            }
            // The junk arrives no sooner than the answer it replaced would have.
            return deliver(std::move(junk), ready);
        }
        case SimFault::Short:
        case SimFault::ShortTaken: {
            std::vector<BYTE> data = Take(inst, ep);
            // Half of what would fit: a 64-byte answer gives 32 bytes into a 512-byte buffer, 20
            // into a 40-byte one.
            data.resize(std::min<DWORD>(size, (DWORD)data.size()) / 2);
            return deliver(std::move(data), ready);
        }
        }
    }
    if (!head)
        return Pend(h, ov, true, buffer, size);
    if (ready > m_now)
        return awaitAnswer(ready);   // the instrument is still at it
    std::vector<BYTE> data = Take(inst, ep);
    data.resize(std::min<DWORD>(size, (DWORD)data.size()));
    return Finish(h, ov, true, buffer, size, std::move(data), done);
}

BOOL CSimUsbDriver::WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov)
{
    FollowBench();
    DeviceHandle* d = Lookup(h);
    if (!d)
        return Fail(ERROR_INVALID_HANDLE);
    CSimTdrInstrument& dev = *m_instruments[(size_t)d->instrument];
    if (!dev.IsPresent(m_now))
        return Fail(USBIO_ERR_DEVICE_GONE);
    if (d->endpoint != 0x02 && d->endpoint != 0x04)
        return Fail(d->endpoint < 0 ? 0xE0001009 : 0xE0001010);
    ++m_nTransfers;
    const BYTE* data = (const BYTE*)buffer;
    // On 0x02 the first byte is the command faults are matched against; on 0x04, or for an empty
    // write, it is -1, which only faults without a command match.
    int command = d->endpoint == 0x02 && size > 0 ? data[0] : -1;
    const SimFault* f = TakeFault(d->endpoint, command);
    // Every m_takenFailEvery-th request on 0x02 that no listed fault took gets a taken failure of
    // the bench's kind; faulted requests do not advance this count.
    if (!f && d->endpoint == 0x02 && m_takenFailEvery > 0 && ++m_requestsWritten % m_takenFailEvery == 0) {
        m_takenFail = SimFault{m_takenFailKind, 0x02, -1, 0, 1, 0};
        f = &m_takenFail;
    }
    if (f && (f->kind == SimFault::ShortTaken || f->kind == SimFault::FailTaken)) {
        // The instrument has the whole request; the driver reports otherwise.
        const SimFault::Kind kind = f->kind;
        CSimTdrInstrument& taker = dev;
        const int64_t first = taker.AnswersMade();
        taker.BulkOut(d->endpoint, data, size);
        StampAnswers(d->instrument, first);
        // Example: a 10-byte request is reported as 6 bytes written; one of 4 bytes or fewer as 0.
        if (kind == SimFault::ShortTaken)
            return Complete(ov, 0, size > 4 ? size - 4 : 0, done);
        return Complete(ov, USBIO_ERR_DEVICE_NOT_RESPONDING, 0, done);
    }
    if (f) {
        switch (f->kind) {
        // The request never reaches the instrument and the write waits until cancelled.
        case SimFault::NoAnswer:
        case SimFault::Late:
        case SimFault::LateAlone:
            return Pend(h, ov, false, nullptr, size);
        case SimFault::Short:
            // Part of the packet went out: the instrument drops the incomplete command.
            return Complete(ov, 0, size / 2, done);
        case SimFault::Fail:
        case SimFault::Garbage:
            return Complete(ov, USBIO_ERR_DEVICE_NOT_RESPONDING, 0, done);
        case SimFault::Unplug:
            dev.Unplug();
            return Complete(ov, USBIO_ERR_DEVICE_GONE, 0, done);
        case SimFault::ShortTaken:
        case SimFault::FailTaken:
            break;
        }
    }
    // The data is copied, and reaches the instrument when the transfer is delivered, which may be
    // after this call.
    return Finish(h, ov, false, nullptr, size, std::vector<BYTE>(data, data + size), done);
}

// Waiting (wait TRUE) ends a transfer that completes later at its time; one that only a
// cancellation ends would hold a real caller for ever, and is reported incomplete instead.
BOOL CSimUsbDriver::GetOverlappedResult(HANDLE, LPOVERLAPPED ov, LPDWORD done, BOOL wait)
{
    // done always receives InternalHigh, even for an incomplete or failed transfer. A failed one
    // returns FALSE with its Internal code as the error, e.g. ERROR_OPERATION_ABORTED after
    // CancelIo; with wait FALSE an EarlySignal transfer still reports ERROR_IO_INCOMPLETE.
    if (!ov)
        return Fail(ERROR_INVALID_PARAMETER);
    auto it = m_pending.find(ov);
    if (it != m_pending.end() && wait && it->second.due != ~0ull) {
        // Waiting moves the clock to the transfer's due time, never backwards.
        m_now = std::max(m_now, it->second.due);
        Deliver(ov, it->second);
    }
    if (done)
        *done = (DWORD)ov->InternalHigh;
    if (m_pending.count(ov) || ov->Internal == kStatusPending)
        return Fail(ERROR_IO_INCOMPLETE);
    if (ov->Internal != 0)
        return Fail((DWORD)ov->Internal);
    return TRUE;
}

BOOL CSimUsbDriver::CancelIo(HANDLE h)
{
    // Cancelling is what ends Late and LateAlone reads: a Late read's hold ends lateMs from now
    // but not before heldBefore, and the pipe's delayed answers without an arrival time arrive
    // lateAloneMs from now. Other handles' transfers stay, and the call succeeds even for an
    // unknown handle.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.handle == h) {
            if (it->second.lateMs != ~0u)
                m_holds[it->second.instrument].until = std::max(it->second.heldBefore, m_now + it->second.lateMs);
            if (it->second.lateAloneMs != ~0u) {
                for (Delayed& d : m_delayed[{it->second.instrument, it->second.endpoint}])
                    if (d.at == ~0ull)
                        d.at = m_now + it->second.lateAloneMs;
            }
            LPOVERLAPPED ov = it->first;
            ov->Internal = ERROR_OPERATION_ABORTED;
            ov->InternalHigh = 0;
            if (ov->hEvent)
                ::SetEvent(ov->hEvent);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    return TRUE;
}

HANDLE CSimUsbDriver::CreateEvent(BOOL manualReset, BOOL initialState)
{
    // A real event, so waits combine its true signalled state with the simulated clock.
    return ::CreateEventW(nullptr, manualReset, initialState, nullptr);
}

// A wait on an event that is not signalled ends when a transfer on it completes within the
// time (the clock moves to its completion), else at once with the clock moved on by the
// time-out. A wait without limit that nothing would end fails instead of holding the caller.
DWORD CSimUsbDriver::WaitForSingleObject(HANDLE h, DWORD milliseconds)
{
    // An event already signalled, or a real wait error, is returned as the system gives it.
    // Example: clock 1000, a 200 ms wait and a transfer due at 1150: the clock goes to 1150 and
    // the transfer is delivered; due at 1300, the clock goes to 1200 and the wait times out.
    DWORD r = ::WaitForSingleObject(h, 0);
    if (r != WAIT_TIMEOUT)
        return r;
    LPOVERLAPPED next = nullptr;
    for (auto& p : m_pending) {
        if (p.first->hEvent == h && p.second.due != ~0ull && (!next || p.second.due < m_pending[next].due))
            next = p.first;
    }
    const ULONGLONG limit = milliseconds == INFINITE ? ~0ull : m_now + milliseconds;
    if (next && m_pending[next].due <= limit) {
        m_now = std::max(m_now, m_pending[next].due);
        Deliver(next, m_pending[next]);
        return WAIT_OBJECT_0;
    }
    if (milliseconds == INFINITE) {
        m_lastError = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    m_now += milliseconds;
    // m_timedOut and m_slept total the simulated time spent in time-outs and in sleeping.
    m_timedOut += milliseconds;
    return WAIT_TIMEOUT;
}

HDEVINFO CSimUsbDriver::SetupDiGetClassDevs(const GUID* guid, DWORD)
{
    FollowBench();
    // With m_bSetupApi off the call returns nullptr. The list records the instruments present now
    // and does not follow later plugging; another GUID gives an empty list that still has a
    // handle.
    if (!m_bSetupApi)
        return nullptr;
    std::vector<int> present;
    if (guid && IsEqualGUID(*guid, UsbIoDriverInterfaceGuid)) {
        for (size_t i = 0; i < m_instruments.size(); ++i) {
            if (m_instruments[i]->IsPresent(m_now))
                present.push_back((int)i);
        }
    }
    HDEVINFO list = (HDEVINFO)(kListBase + m_nextHandle);
    m_nextHandle += 4;
    m_lists[list] = present;
    return list;
}

BOOL CSimUsbDriver::SetupDiDestroyDeviceInfoList(HDEVINFO list)
{
    return m_lists.erase(list) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

BOOL CSimUsbDriver::SetupDiEnumDeviceInterfaces(HDEVINFO list, const GUID* guid, DWORD index,
                                                PSP_DEVICE_INTERFACE_DATA data)
{
    auto it = m_lists.find(list);
    if (it == m_lists.end() || !data)
        return Fail(ERROR_INVALID_HANDLE);
    if (index >= it->second.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    // The GUID returned is the one the caller asked for; Reserved carries the instrument index
    // plus one, so 0 marks a record not filled here.
    data->InterfaceClassGuid = *guid;
    data->Flags = SPINT_ACTIVE;
    data->Reserved = (ULONG_PTR)(it->second[index] + 1);
    return TRUE;
}

BOOL CSimUsbDriver::SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                                     PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
                                                     DWORD size, PDWORD required)
{
    // The required size is reported before the buffer is checked, so a first call with no buffer
    // learns it: the fixed part up to DevicePath, the path, and its terminating zero.
    if (!m_lists.count(list) || !data || data->Reserved == 0)
        return Fail(ERROR_INVALID_HANDLE);
    std::string path = DevicePath((int)data->Reserved - 1);
    DWORD needed = (DWORD)(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);
    if (required)
        *required = needed;
    if (!detail || size < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    // cbSize must be the size of the structure itself, not of the whole buffer.
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A))
        return Fail(ERROR_INVALID_USER_BUFFER);
    memcpy(detail->DevicePath, path.c_str(), path.size() + 1);
    return TRUE;
}

void CSimUsbDriver::Sleep(DWORD milliseconds)
{
    // Sleeping only moves the clock; nothing pending completes by it, so a transfer whose time has
    // passed still waits for a wait or GetOverlappedResult.
    m_now += milliseconds;
    m_slept += milliseconds;
}
