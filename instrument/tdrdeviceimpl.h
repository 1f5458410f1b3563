// The state behind CTdrDevice: the opened instrument, its four pipes, and the operations of
// the command protocol, the acquisition and the processing to impedance.
#pragma once
#include "afx.h"
#include "usbio.h"
#include "usbiopipe.h"
#include "tdrapi.h"
#include "instrumentclaim.h"
#include <string>
#include <vector>

class CCalibration;

// A read request that the program's own parts make (a calibration page, the port polarity),
// whose answer the resynchronisation learns and then asks for, and the bytes of the answer
// packet it compares: those the request's answer is known to carry (a page read: payload 1 to
// the page size, the page; a port read: the port bytes at payload 0 on).
struct TdrResyncProbe {
    BYTE command = 0;         // 0xC3 (a page) or 0x95 (port polarity)
    int page = -1;            // the page asked for
    int first = 0;            // first byte of the answer packet compared
    int count = 0;            // bytes compared
    bool known = false;       // learned since the program last wrote what it reads
    bool usable = false;      // its answer can stand for it: not what the request itself holds
    bool dropped = false;     // its answers did not agree with each other: not used again
    bool confirmed = false;   // read again in step (or twice in a row) and answered alike
    std::vector<BYTE> answer; // the `count` bytes learned
};

// How the last resynchronisation went.
enum TdrResyncWay {
    TDR_RESYNC_NONE,          // none was needed yet
    TDR_RESYNC_DRAINED,       // every answer still owed came while the pipes were emptied
    TDR_RESYNC_CHECKED,       // owed answers were lost: a few learned answers, asked for, came in order
    TDR_RESYNC_SEQUENCE,      // a random sequence of learned answers came in order (a new connection)
    TDR_RESYNC_QUIET_PIPE,    // fewer than two answers to tell apart: the weaker quiet-pipe way
    TDR_RESYNC_GAVE_UP        // not in step: the request failed
};

// How a check of learned answers ended.
enum TdrCheckEnd {
    TDR_CHECK_IN_STEP,        // the answers are in step
    TDR_CHECK_FAILED,         // no answer came in time, or the time budget ran out
    TDR_CHECK_NO_MATCH        // answers came but never the ones asked for: what was learned is doubtful
};

class CTdrDeviceImpl {
public:
    CTdrDeviceImpl();
    ~CTdrDeviceImpl();
    CTdrDeviceImpl(const CTdrDeviceImpl&) = delete;
    CTdrDeviceImpl& operator=(const CTdrDeviceImpl&) = delete;

    // ---- discovery and connection ----
    void Probe();
    bool OpenByVidPid(uint16_t vendor, uint16_t product);
    bool FindDevice();
    bool BindPipes();
    void Close();
    bool OpenByNumber(int number, UsbDeviceDescriptor* descriptor);
    int ConnectionState() const;
    int Initialize();

    // ---- firmware and FPGA ----
    bool LoadFirmwareFile();
    bool LoadFpgaFile();
    bool DownloadFirmware(const wchar_t* path);
    bool ConfigureFpga(const wchar_t* path);
    static unsigned ParseHexDigits(const char* text, int n);

    // ---- timed transfers (a short transfer is a failed one; a transfer that finds the
    // instrument removed closes the connection, which then reads "not found") ----
    static constexpr DWORD TransferTimeoutMs = 3000;
    // A quick look at an input pipe: what the instrument has put out is read well within it.
    static constexpr DWORD QuickLookMs = 10;
    // Sample blocks that may still come when nothing is known (a new connection).
    static constexpr int UnknownOwed = 64;
    static bool DeviceGone(DWORD error);
    // Writes a request; the first one after a failed or short transfer or of a new connection
    // brings the exchange back in step first, and fails when it cannot. Within one call of the
    // programming interface, a request after a failed exchange fails at once (CallScope).
    bool WriteCommand(const void* data, DWORD length);
    bool ReadResponse(void* data, DWORD length);
    bool ReadSampleData(void* data, DWORD length);
    bool WriteBulkData(const void* data, DWORD length);
    bool TransferDone(DWORD error, DWORD moved, DWORD wanted);
    // One timed transfer of the whole length on a pipe, the pipes bound first.
    bool Transfer(CUsbIoPipe& pipe, bool read, void* data, DWORD length);

    // ---- resynchronisation (tdrdeviceimpl_resync.cpp): it only reads ----
    // Reads and drops every answer still on its way to an earlier request, and the sample
    // blocks waiting on their pipe. False (said on the debug output and the terminal) when it
    // cannot within its time budget.
    bool Resynchronise();
    bool ComeBackInStep(std::string& why);
    void BuildResyncProbes();
    // The probes whose learned answers tell them apart: no answer can match two of them.
    std::vector<int> ResyncSymbols() const;
    // Requests in a row that a random sequence over this many symbols waits for, when the match
    // may lie at `places` places.
    static int ResyncSequenceLength(int symbols, int places);
    // The time one resynchronisation may still take: the reads each part of it plans, at the
    // answer time measured on this connection.
    DWORD ResyncTimeLeft() const;
    void ExtendResyncBudget(int reads);
    DWORD ResyncAllowancePerRead() const;
    bool SendProbe(const TdrResyncProbe& probe, const BYTE filler[6], std::string& why);
    bool ReadResyncAnswer(BYTE packet[68], DWORD timeout, std::string& why);
    // Reads what waits on the response pipe while no request is out (each answer one owed to an
    // earlier request), until the pipe is quiet or nothing more is owed.
    bool DrainAnswers(std::string& why);
    // The same for the sample pipe: every block that waits is an earlier request's.
    bool DrainBlocks(std::string& why);
    bool AskFor(const std::vector<int>& drawn, std::vector<std::vector<BYTE>>& answers, std::string& why);
    TdrCheckEnd CheckDistinct(const std::vector<int>& symbols, std::string& why);
    TdrCheckEnd CheckRandomSequence(const std::vector<int>& symbols, std::string& why);
    TdrCheckEnd CheckSequence(const std::vector<int>& drawn, int places, std::string& why);
    bool LearnProbes(bool twice, std::string& why);
    bool ResyncByQuietPipe(const std::vector<int>& symbols, std::string& why);
    bool RefreshProbes(std::string& why);
    bool ConfirmProbes(std::string& why);
    // The program is about to write what a probe reads (a page, or port bytes): its answer is
    // learned again, whether or not the write takes.
    void ForgetProbes(BYTE writeCommand, int page);
    // Reads the answer to the request just written into `packet` (cleared first). False when
    // no answer arrives in time.
    bool ReadAnswer(BYTE packet[68]);

    // ---- command protocol ----
    int Transact(BYTE command, BYTE* payload, int length);
    int SendCommandWord(unsigned word);
    int ExchangeWord(BYTE packet[68]);
    int SetTiming(int a, int b);
    int ReadStatusWord(unsigned word, int& out);
    int ReadPage(int page, void* buffer);
    int WritePage(int page, const void* buffer);
    int PageSize() const { return deviceType == 0 ? 32 : 64; }
    bool ReadSamples(double* destination);
    // A quick look at the sample pipe: true with a whole block in `block`; false when none came
    // (`failed` when the pipe could not be read or gave a piece of a block).
    bool LookForBlock(BYTE* block, bool& failed);
    int Acquire(int channel, double* second);
    bool ReadPorts(BYTE command, BYTE bytes[6]);
    void WritePortByte(BYTE readCommand, BYTE writeCommand, int port, BYTE value);
    void Wait(DWORD milliseconds);

    // ---- processing ----
    int ProcessTrace(int channel, int n, const CCalibration* cal, int eocMode);
    int ProcessTraceType2(int channel, int n, const CCalibration* cal, int eocMode);
    int FitMajorTransitions(double* record, int s0, int end, const double* ref, int N, bool differential);
    int FitTransition(int start, int stop, const double* ref, int N, double refSum, int left, int peakIndex,
                      int fixedAt, double& ratio);
    int FindStepEdge(double* record, int shift, bool smooth);
    static double LevelToImpedance(const CCalibration* cal, double level);
    static void InterpolateZ0(const CCalibration* cal, double level, double* out);
    void WriteDumpFile(const double* ref, int N);
    // The reference, its length and the two positions a run uses for a calibration.
    void RunGeometry(const CCalibration* cal, int n, const double*& ref, int& N, int& s0, int& end) const;

    // True when the device type serves the channel.
    bool ServesChannel(int channel) const;

    // ---- calibration storage, fitting and capture ----
    // False as soon as an exchange with the instrument fails; what was read until then stays.
    bool LoadAllCalibrations();
    bool LoadChannelCalibration(int channel, bool factory);
    bool LoadEocReference(int channel);
    // The savers return false when a page could not be read or written.
    bool SaveChannelCalibration(int channel, bool factory);
    bool SaveEocReference(int channel);
    // First page of a channel's end-of-cable reference, or -1 when it has none.
    int FirstReferencePage(int channel) const;
    // Reads two pages as one type-0 text; false when either page cannot be read.
    bool ReadText(int firstPage, CString& text);
    bool WriteText(int firstPage, const CString& text);

    // Fields, in this order.
    BYTE configured;
    BYTE found;
    BYTE pipesBound;
    uint16_t vendorId;
    uint16_t productId;
    HDEVINFO deviceList;
    int deviceNumber;
    CUsbIo device;
    CUsbIoPipe bulkPipe;      // OUT 0x04, FPGA bitstream
    CUsbIoPipe samplePipe;    // IN 0x88, sample data
    CUsbIoPipe commandPipe;   // OUT 0x02, requests
    CUsbIoPipe responsePipe;  // IN 0x86, answers
    int deviceType;
    int lastChannelWord;
    int refCount;             // CTdrDevice objects sharing this implementation
    int failedExchanges;      // transactions and command words that got no answer
    bool resyncDue;           // the next request brings the exchange back in step first
    TdrEdgeReport lastEdge;   // what the last end-of-cable search saw
    int startFailure = TDR_START_OK;   // why the last Initialize did not succeed
    int staleAnswers = 0;     // left-over transfers read and dropped
    std::vector<TdrResyncProbe> resyncProbes;
    // What requests sent may still put on the input pipes: every request written (whatever the
    // driver said of the write: it may have been carried out) owes one answer and a sample
    // request one block, until read. On a new connection a previous run's may wait: the answers
    // owed are not known, the blocks UnknownOwed.
    int owedAnswers = 0;
    bool owedAnswersKnown = true;
    int owedBlocks = 0;
    // The longest an answer took on this connection, from its request to its last byte
    // (the protocol's pause included); what a resynchronisation allows each answer follows it.
    DWORD answerMs = 0;
    ULONGLONG lastWriteAt = 0;     // when the last request was written, on the driver's clock
    ULONGLONG resyncStart = 0;
    int resyncPlanned = 0;         // reads the resynchronisation under way planned
    int resyncHeard = 0;           // answers it read
    int lastResync = TDR_RESYNC_NONE;
    bool learnTwice = false;       // learned answers proved doubtful: learn each twice
    std::string resyncFailure;     // why the last resynchronisation gave up
    bool resyncGaveUp = false;     // one gave up, answers having come, since Initialize began
    // One call of the programming interface (CallScope): after its first failed exchange, its
    // later requests fail at once, so one call holds the window for one resynchronisation and
    // one transfer time-out at most beyond its own exchanges.
    int callDepth = 0;
    bool callFailed = false;
    // The instrument is this program's while it is found: another program finds it claimed
    // and passes it over (claimedElsewhere: the last probe did so).
    CInstrumentClaim claim;
    bool claimedElsewhere = false;
};

// One call of the programming interface, for the rule above.
class CTdrCallScope {
public:
    explicit CTdrCallScope(CTdrDeviceImpl& d) : m_d(d)
    {
        if (m_d.callDepth++ == 0)
            m_d.callFailed = false;
    }
    ~CTdrCallScope() { --m_d.callDepth; }
    CTdrCallScope(const CTdrCallScope&) = delete;
    CTdrCallScope& operator=(const CTdrCallScope&) = delete;

private:
    CTdrDeviceImpl& m_d;
};

// Each pass makes array[j] and array[j+1] their mean, for j from first up to end-2.
// The incident step of a types 0/1 record whose baseline has been taken off: `step` is the first
// sample that reaches 85 % of the baseline's depth, the result the plateau, the mean of the 200
// samples from 200 after it.
double TdrIncidentPlateau(const double* shifted, double baseline, int& step);
void SmoothPairs(double* array, int first, int end, int passes);
