// The stand-in for the instrument's USB driver: device-interface list, device objects, the
// control codes the program uses, overlapped pipe transfers that complete, fail or never
// answer, and a virtual clock that sleeps and time-outs advance without real waiting.
#pragma once
#include "usbdriver.h"
#include "simtdrinstrument.h"
#include "platform/bench/simbench.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A transfer fault to inject: the matching transfers after the first `skip` fail in the
// given way, `count` times (-1: for ever). A read counts only when an answer waits for it (made
// by the instrument, whether or not its answer time has passed), and not behind a late one.
//   NoAnswer  the transfer never completes (the answer, if any, is lost): the caller's time-out
//   Short     half the bytes move
//   Fail      the transfer fails at once (the answer, if any, is lost)
//   Late      a read finds nothing in time: the answer arrives lateMs after the caller gave up
//             (0: at once) and waits for the next read. The instrument answers in order: until
//             then neither input pipe delivers anything it made after that answer, which comes
//             after it (a write: as NoAnswer)
//   Garbage   a read delivers bytes that are not the answer, in its place (the answer is lost;
//             a write: as Fail)
//   Unplug    the instrument goes away at this transfer, which fails as on a removed device
//   LateAlone as Late, but only its own pipe waits for the late answer (what the instrument
//             made after it on that pipe comes after it); the other pipe goes on: a sample
//             block that arrives after its acquisition has failed and after the next request,
//             the answers on the response pipe flowing meanwhile (a write: as NoAnswer)
//   ShortTaken a write the instrument takes whole and carries out, which the driver reports as
//             having moved 64 of its 68 bytes (a read: as Short)
//   FailTaken a write the instrument takes whole and carries out, which the driver reports as
//             failed, as when the device took the packet and its acknowledgement was lost (a
//             read: as Fail)
struct SimFault {
    enum Kind { NoAnswer, Short, Fail, Late, Garbage, Unplug, LateAlone, ShortTaken, FailTaken };
    Kind kind = Fail;
    int endpoint = 0x86;      // 0x02, 0x04, 0x86 or 0x88
    int command = -1;         // command byte of the request concerned (-1: any)
    int skip = 0;
    int count = 1;
    DWORD lateMs = 0;
};

// How the stand-in completes a pipe transfer that has its data to move (a read with an answer
// waiting, any write). Each transfer takes the next entry of the cycle set with
// SetCompletions; without one, every transfer is Queued. Control requests that the driver
// takes complete in the same ways, from a cycle of their own (SetControlCompletions; without
// one, every control request is AtOnce); as with a transfer, a control request's data reaches
// the caller's buffer only when it completes.
//   Queued       the call reports the transfer pending and its event is signalled at once (a
//                driver that queues every request and finishes it straight away)
//   AtOnce       the call itself succeeds (ReadFile or WriteFile returns TRUE); the event is
//                signalled as well and stays so until someone resets it
//   Later        the transfer pends; it completes, data and event, once the caller has waited
//                delayMs for it (INFINITE: never, until cancelled)
//   EarlySignal  the event is signalled at once, but the transfer completes only after delayMs
//                of waiting, as Later: a signal that is not this transfer's end
struct SimCompletion {
    enum Kind { Queued, AtOnce, Later, EarlySignal };
    Kind kind = Queued;
    DWORD delayMs = 0;
};

class CSimUsbDriver : public IUsbDriver {
public:
    CSimUsbDriver();
    ~CSimUsbDriver() override;

    // ---- set-up by tests ----
    CSimTdrInstrument& AddInstrument(int deviceType, bool configured = true);
    // The first instrument follows this bench from now on: what its file says (the instrument
    // plugged in or not, what hangs on each channel, the echo of its answers) is taken again
    // whenever the file has changed, at the next call that reaches the instrument. The
    // instrument keeps its memory in the bench's memory file.
    void UseBench(std::unique_ptr<CSimBench> bench);
    CSimBench* Bench() const { return m_bench.get(); }
    CSimTdrInstrument& Instrument(int n = 0) { return *m_instruments[(size_t)n]; }
    // What the driver's device paths name as the bench its instruments stand on. Programs
    // tell instruments apart by their paths (one program claims one instrument), so two
    // simulators that share it simulate the same instruments: it follows the bench file's path
    // (UseBench), or a test sets it in two processes. Otherwise it is this simulator's own.
    void SetIdentity(const std::string& identity) { m_identity = identity; }
    const std::string& Identity() const { return m_identity; }
    int InstrumentCount() const { return (int)m_instruments.size(); }
    void InjectFault(const SimFault& fault) { m_faults.push_back(fault); }
    // Every `every`-th sample block the instrument sends from now on comes `lateMs` after the
    // read that waited for it gave up, as a LateAlone fault (every 0: none).
    void SetLateBlocks(int every, DWORD lateMs)
    {
        m_lateBlockEvery = every;
        m_lateBlockMs = lateMs;
        m_blocksSent = 0;
    }
    // Every `every`-th request written on the command pipe from now on is carried out by the
    // instrument and reported by the driver as a ShortTaken or FailTaken fault (every 0: none).
    void SetTakenWriteFailures(int every, SimFault::Kind kind)
    {
        m_takenFailEvery = every;
        m_takenFailKind = kind;
        m_requestsWritten = 0;
    }
    // Answers that left the instrument and have not arrived yet (LateAlone), on either pipe.
    int AnswersOnTheirWay() const;
    void ClearFaults() { m_faults.clear(); }
    void SetSetupApiAvailable(bool available) { m_bSetupApi = available; }
    void SetApiVersion(uint16_t version) { m_apiVersion = version; }
    // The next n pipe-bind requests fail (as when the driver cannot bind the endpoint).
    void FailBinds(int n) { m_nFailBinds = n; }
    // The completions that the following transfers take in turn (empty: all Queued).
    void SetCompletions(const std::vector<SimCompletion>& cycle)
    {
        m_completions = cycle;
        m_nextCompletion = 0;
    }
    // The completions that the following control requests take in turn (empty: all AtOnce).
    void SetControlCompletions(const std::vector<SimCompletion>& cycle)
    {
        m_controlCompletions = cycle;
        m_nextControlCompletion = 0;
    }
    // How long the instrument takes over each answer from now on: an answer it makes (on either
    // input pipe) can be read only this long after its request reached it, and not before the
    // answer it made before. A read waits for it as for the end of its transfer (0: at once).
    void SetAnswerTime(DWORD milliseconds) { m_answerMs = milliseconds; }
    DWORD AnswerTime() const { return m_answerMs; }
    // Transfers and control requests started and not yet completed or cancelled.
    int PendingTransfers() const { return (int)m_pending.size(); }
    // Every transfer still pending ends now as the device would end it: a read writes its
    // answer into its buffer, or the bytes 0xCD where it has none (what arrives long after).
    // A caller that let go of a buffer with its transfer still pending finds it written over.
    void CompleteAllPending();
    ULONGLONG Now() const { return m_now; }
    // Milliseconds spent in Sleep calls, and in waits for transfers that did not complete.
    ULONGLONG SleptMs() const { return m_slept; }
    ULONGLONG TimedOutMs() const { return m_timedOut; }
    int OpenHandleCount() const;
    int Transfers() const { return m_nTransfers; }
    // Every control code issued, with its buffer sizes, in order.
    struct IoctlLog {
        DWORD code;
        DWORD inSize;
        DWORD outSize;
    };
    std::vector<IoctlLog> ioctls;

    // ---- the seam ----
    HANDLE CreateFile(LPCWSTR path, DWORD access, DWORD share, DWORD creation, DWORD flags) override;
    BOOL CloseHandle(HANDLE h) override;
    BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                         LPDWORD returned, LPOVERLAPPED ov) override;
    BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) override;
    BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED ov) override;
    BOOL GetOverlappedResult(HANDLE h, LPOVERLAPPED ov, LPDWORD done, BOOL wait) override;
    BOOL CancelIo(HANDLE h) override;
    HANDLE CreateEvent(BOOL manualReset, BOOL initialState) override;
    BOOL ResetEvent(HANDLE h) override { return ::ResetEvent(h); }
    DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) override;
    DWORD GetLastError() override { return m_lastError; }

    bool SetupApiAvailable() override { return m_bSetupApi; }
    HDEVINFO SetupDiGetClassDevs(const GUID* guid, DWORD flags) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list) override;
    BOOL SetupDiEnumDeviceInterfaces(HDEVINFO list, const GUID* guid, DWORD index,
                                     PSP_DEVICE_INTERFACE_DATA data) override;
    BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO list, PSP_DEVICE_INTERFACE_DATA data,
                                          PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size,
                                          PDWORD required) override;

    void Sleep(DWORD milliseconds) override;
    ULONGLONG GetTickCount() override { return m_now; }

private:
    struct DeviceHandle {
        int instrument;
        int endpoint;          // -1 until bound
    };
    struct Pending {
        HANDLE handle;
        BYTE* buffer = nullptr;          // the caller's, for a read
        DWORD size = 0;
        std::vector<BYTE> data;          // what a read delivers, or what a write sends
        bool read = false;
        int instrument = 0;
        int endpoint = 0;
        ULONGLONG due = ~0ull;           // on the clock; ~0: only a cancellation ends it
        bool takesAnswer = false;        // a read that takes the pipe's answer when it ends
        bool takesDelayed = false;       // a read that takes the pipe's late answer when it ends
        DWORD lateAloneMs = ~0u;         // a late answer of its pipe alone: it arrives this long
                                         // after a cancellation
        DWORD lateMs = ~0u;              // a late answer: it arrives this long after a cancellation,
        ULONGLONG heldBefore = 0;        // and not before what an earlier one held back
        bool control = false;            // a control request ...
        DWORD returned = 0;              // ... and the byte count it reports
    };
    DeviceHandle* Lookup(HANDLE h);
    BOOL Fail(DWORD error);
    BOOL Complete(LPOVERLAPPED ov, DWORD error, DWORD bytes, LPDWORD done);
    BOOL Pend(HANDLE h, LPOVERLAPPED ov, bool read, void* buffer, DWORD size);
    // Ends a transfer that moves data in the way the completion cycle says.
    BOOL Finish(HANDLE h, LPOVERLAPPED ov, bool read, void* buffer, DWORD size, std::vector<BYTE> data,
                LPDWORD done);
    void Deliver(LPOVERLAPPED ov, Pending p);
    SimCompletion NextCompletion();
    static SimCompletion Next(const std::vector<SimCompletion>& cycle, size_t& next);
    // Ends a transfer or control request that moves `bytes` in the way `c` says.
    BOOL EndAs(const SimCompletion& c, LPOVERLAPPED ov, Pending p, DWORD bytes, LPDWORD done);
    // Ends a control request that the driver has taken, as the control completion cycle says.
    BOOL FinishControl(HANDLE h, LPOVERLAPPED ov, LPVOID out, DWORD outSize, std::vector<BYTE> reply,
                       DWORD returned, LPDWORD done);
    // A late answer on its way: the instrument's answers from number `from` on (the late one
    // and all it made after it, on both input pipes) arrive at `until` on the clock (~0: not
    // before the read that gave it up has been cancelled).
    struct Hold {
        int64_t from = -1;
        ULONGLONG until = 0;
    };
    // When the answer waiting first on the pipe can be read: its answer time, and any late
    // answer it waits behind (0: none waits, or at once).
    ULONGLONG ReadyAt(int instrument, int endpoint);
    // Takes the answer waiting first on the pipe off the instrument.
    std::vector<BYTE> Take(int instrument, int endpoint);
    // A write has handed the instrument a request: the answers it made for it are read no
    // earlier than the answer time from now.
    void StampAnswers(int instrument, int64_t firstAnswer);
    const SimFault* TakeFault(int endpoint, int command);
    std::string DevicePath(int instrument) const;

    std::vector<std::unique_ptr<CSimTdrInstrument>> m_instruments;
    std::map<HANDLE, DeviceHandle> m_handles;
    std::map<HDEVINFO, std::vector<int>> m_lists;
    std::map<LPOVERLAPPED, Pending> m_pending;
    void FollowBench();
    void ApplyBench();

    std::vector<SimFault> m_faults;
    std::unique_ptr<CSimBench> m_bench;
    uintptr_t m_nextHandle = 0x5100;
    DWORD m_lastError = 0;
    bool m_bSetupApi = true;
    uint16_t m_apiVersion = 0x0230;
    ULONGLONG m_now = 0;
    ULONGLONG m_slept = 0;
    ULONGLONG m_timedOut = 0;
    int m_nTransfers = 0;
    int m_nFailBinds = 0;
    std::vector<SimCompletion> m_completions;
    size_t m_nextCompletion = 0;
    std::vector<SimCompletion> m_controlCompletions;
    size_t m_nextControlCompletion = 0;
    std::map<int, Hold> m_holds;
    // Answers of one pipe on their way (LateAlone), in order: (instrument, endpoint) -> each
    // answer and when it arrives (~0: not before the read that gave it up has been cancelled).
    struct Delayed {
        std::vector<BYTE> data;
        ULONGLONG at;
    };
    std::map<std::pair<int, int>, std::deque<Delayed>> m_delayed;
    SimFault m_lateBlock;
    int m_lateBlockEvery = 0;
    DWORD m_lateBlockMs = 0;
    long long m_blocksSent = 0;
    DWORD m_answerMs = 0;
    int m_takenFailEvery = 0;
    SimFault::Kind m_takenFailKind = SimFault::FailTaken;
    long long m_requestsWritten = 0;
    SimFault m_takenFail;
    std::map<std::pair<int, int64_t>, ULONGLONG> m_readyAt;   // (instrument, answer) -> readable from
    std::map<int, ULONGLONG> m_lastReady;                      // the last answer's, per instrument
    uint32_t m_garbage = 0x2545F491u;
    std::string m_identity;
};
