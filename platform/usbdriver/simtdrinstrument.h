// A simulated TDR instrument as the stand-in driver presents it: its USB identity
// (unconfigured / configured, re-enumeration after the firmware starts), firmware and FPGA
// download, the 68-byte command protocol on its bulk pipes, memory pages, ports, status word,
// temperature, and sample records of a modelled set-up.
//
// The set-up of each channel, as the step travels: the source (matched to the cable), the
// probe cable (matched, from the launch of the step to the cable end), then what hangs on the
// cable end: the probe, line sections and the termination. The record is the voltage at the
// source: the launch edge, then every wave that comes back from the cable end, multiple
// reflections included (a lossless transmission-line model, time-stepped in half samples).
// Every edge has the shape of the launched step: a fast rise, and on types 0/1 a slow creep of
// its last few per cent.
#pragma once
#include "afxdefs.h"
#include "usbiodefs.h"
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// One stretch of line: its length as the time the step takes there and back, in record
// samples (taken to the nearest sample), and its impedance in Ohms.
struct SimSection {
    double samples;
    double z;
};

// What hangs on the end of one channel's probe cable: the probe (none when its length is 0),
// then line sections, then the termination (infinity: an open end; 0: a short).
struct SimCoupon {
    double probeZ = 0.0;          // 0: the channel's reference impedance
    double probeSamples = 376.0;
    std::vector<SimSection> sections;
    double terminationZ = std::numeric_limits<double>::infinity();

    // Nothing on the cable end: it is open.
    static SimCoupon OpenCable();
    // An airline of impedance z and the given length right on the cable end, its far end open.
    static SimCoupon Airline(double z, double samples);
};

// One calibration set in the instrument's memory: a channel's user or factory set, where its
// header values and its table lie (on type 0 the single-ended set of channel 0 serves channels 0
// to 5, that of channel 6 the differential channels).
struct SimCalSet {
    int channel;
    bool factory;
    int header;           // the header page, and in it the incident level and Z0 (floats)
    int levelAt, z0At;
    int table, tablePages;
};

// The figures of the calibration that the simulator fits to its own model and writes into a
// fresh instrument's memory: the level a matched line reads, and the reference impedance.
struct SimStartUp {
    float level = 0.0f;
    float z0 = 0.0f;
    bool operator==(const SimStartUp& o) const { return level == o.level && z0 == o.z0; }
    bool operator!=(const SimStartUp& o) const { return !(*this == o); }
};

// What an answer carries at offsets 0 and 1, where instruments differ (the program reads an
// answer's payload only): the command byte and the request's first payload byte, the command
// byte and 0, the request's first two payload bytes, or nothing (zeros).
enum class SimEcho { CommandAndFirstPayloadByte, CommandAndZero, RequestPayloadBytes, Nothing };

class CSimTdrInstrument {
public:
    CSimTdrInstrument(int deviceType, bool configured);

    // ---- identity ----
    int DeviceType() const { return m_nType; }
    bool IsConfigured() const { return m_bConfigured; }
    bool IsFpgaConfigured() const { return m_bFpgaConfigured; }
    UsbDeviceDescriptor Descriptor() const;
    bool IsPresent(ULONGLONG now) const;
    void Unplug() { m_bUnplugged = true; }
    // Plugged in again after Unplug: it powers up afresh, running its firmware or not, with
    // nothing waiting on its pipes; its memory is kept.
    void PlugIn(bool firmwareRunning);
    bool IsUnplugged() const { return m_bUnplugged; }
    // An FX2 fresh from power-up that reports a non-zero release number all the same.
    void SetUnprogrammedReleaseNumber(uint16_t bcd) { m_unprogrammedBcd = bcd; }

    // ---- what the driver hands over ----
    void VendorRequest(const UsbControlRequest& req, const BYTE* data, DWORD length, ULONGLONG now);
    void BulkOut(int endpoint, const BYTE* data, DWORD length);
    bool HasInput(int endpoint) const;
    const std::vector<BYTE>* PeekInput(int endpoint) const;
    // The command byte of the request that the next answer on the response pipe answers (-1:
    // none waiting, or another pipe).
    int PeekCommand(int endpoint) const;
    std::vector<BYTE> TakeInput(int endpoint);
    // Every answer on either input pipe is numbered in the order the instrument made it: the
    // number of the next one waiting on the pipe (none: -1), and how many it has made so far.
    int64_t PeekOrder(int endpoint) const;
    int64_t AnswersMade() const { return m_nAnswersMade; }

    void SetEcho(SimEcho echo) { m_echo = echo; }
    SimEcho Echo() const { return m_echo; }
    // Answers that carry the request's payload wherever they carry no answer of their own (at
    // offsets 0 and 1 the echo convention above holds): the answer to a write, or to a sample
    // request, is then its request; a page read carries the page and a port read its bytes
    // where the protocol says, the request's bytes around them.
    void SetRequestEcho(bool on) { m_bRequestEcho = on; }
    bool RequestEcho() const { return m_bRequestEcho; }

    // ---- the model ----
    static double ReferenceImpedance(int channel) { return channel >= 6 ? 100.0 : 50.0; }
    bool ServesChannel(int channel) const;
    void SetCoupon(int channel, const SimCoupon& coupon);
    const SimCoupon& Coupon(int channel) const { return m_coupons[channel]; }
    // Record index (after the program's alignment on type 2) at which the launch edge starts.
    int LaunchIndex() const;
    // Types 0/1: where the launch lies in the record. One a whole settling time before its
    // start (SettleSamples) leaves the launch out: the record begins on the cable, its first
    // rise the cable end.
    void SetLaunchIndex(int index) { m_nLaunch = index; }
    // Types 0/1: raw counts added to every sample. With the launch left out and an offset of
    // minus the step, the record rises from minus the step on the cable to 0 behind an open
    // cable end.
    void SetRawOffset(double counts) { m_dOffset = counts; }
    // How many samples later than that the instrument sends the record (type 2 only: the
    // program moves the launch into place).
    int RawShift() const;
    // Record index at which the wave coming back from the end of the probe cable starts: the
    // cable end as the record shows it. Moving it changes the length of the cable.
    int CableEndIndex() const { return m_nCableEnd; }
    void SetCableEndIndex(int index) { m_nCableEnd = index; }
    // The part of a wave that the probe cable's loss takes away on the step's way to the cable
    // end and back (0: a lossless cable): every wave coming back from the cable end is that
    // much smaller, so an open cable end reads 2 - loss of the cable's level.
    double CableLoss() const { return m_dCableLoss; }
    void SetCableLoss(double part) { m_dCableLoss = part; }
    // Amplitude in raw counts of the launched step: types 0/1 sit at minus it before the launch
    // and at 0 on the cable (plus the offset below); type 2 records a step of this size above
    // its offset.
    double StepAmplitude(int channel) const;
    // The level of a matched line in the processed record: what a calibration of this
    // instrument holds as its incident level.
    double MatchedLevel(int channel) const;
    // The part of every edge that creeps up slowly after the fast rise (types 0/1; 0 on type
    // 2), and how many samples from its foot it takes to do so.
    double CreepPart(int channel) const;
    double CreepSamples() const;
    // Samples from an edge's foot until it has settled: the fast rise, and the creep.
    int SettleSamples() const;
    void SetNoise(double sigma) { m_dNoise = sigma; }
    // Fills 8192 raw samples for a shot on the channel (second: the other polarity shot).
    void MakeRecord(int channel, bool second, int16_t* out);
    // The waves that come back into the cable, as (record index at which each starts, its
    // size as a part of the incident step), in order of arrival: the channel's set-up seen
    // through the cable. Waves smaller than 1e-9 of the step are left out.
    std::vector<std::pair<double, double>> Returns(int channel) const;
    // The level at the source in parts of the incident step (0 before the launch, 1 on the
    // cable, 2 on an open end) once every edge up to record index i has risen fully.
    double ModelLevel(int channel, double i) const;
    // The impedance that level stands for: what an instrument calibrated to the model reads.
    double ModelImpedance(int channel, double i) const;
    // The index, in the processed record, at which the edge of section k (k = 0: the first
    // section, at the probe's end) is half way up.
    double SectionEdgeMidpoint(int channel, int k) const;
    // The fast rise every edge starts with, 0 before the edge and 1 after it.
    static double EdgeRise(double j);
    // The whole rise of an edge on the channel, the creep included: 0 before it, 1 once settled.
    double StepRise(int channel, double j) const;

    // ---- memory ----
    std::vector<BYTE>& Page(int page) { return m_pages[page & 0xFF]; }
    int PageSize() const { return m_nType == 0 ? 32 : 64; }
    // Every page erased (all bytes 0xFF): an instrument that was never calibrated.
    void EraseMemory();
    // A page that keeps nothing written to it (a worn cell, a write-protected part): a write is
    // answered as usual (and logged in pageWrites) and changes nothing. ProtectMemory: every
    // page (on), or none any more (off).
    void ProtectPage(int page, bool on = true) { m_protected[(size_t)(page & 0xFF)] = on; }
    void ProtectMemory(bool on) { m_protected.assign(256, on); }
    bool IsProtected(int page) const { return m_protected[(size_t)(page & 0xFF)]; }
    // A page whose bytes change at each read (a worn cell, or memory that is not there): every
    // read of it answers with one byte, another each time, off by the number of reads so far;
    // what is stored stays. ChangingPages(false): none any more.
    void SetChangingPage(int page, bool on = true) { m_changing[(size_t)(page & 0xFF)] = on; }
    void ClearChangingPages() { m_changing.assign(256, false); }
    bool IsChanging(int page) const { return m_changing[(size_t)(page & 0xFF)]; }
    // Sample blocks not read when the instrument fires again: thrown away (the default), or
    // kept on the sample pipe ahead of the new shot's, as an instrument with a deep queue does.
    void SetKeepsUnreadBlocks(bool keep) { m_bKeepUnread = keep; }
    bool KeepsUnreadBlocks() const { return m_bKeepUnread; }
    // Keeps the memory in a file across runs: what the file holds is taken now (a missing file
    // is made at the first page write), and every page write rewrites it whole (a temporary
    // file, then renamed). A file that is not this type's memory is never written; the memory
    // then lives for this run only. False in that case.
    // The file also records, for each calibration set, the model of the instrument it was made
    // for. A set made for an earlier model is mended as the file is taken: the simulator's own
    // start-up calibration is fitted again; one that a user saved is kept, and the terminal and
    // the debug output say, at every start until it is saved again, that the channel should be
    // calibrated again. A file written before it recorded the model is taken the same way, its
    // sets' model told by the start-up calibrations it still holds.
    bool KeepMemoryIn(const std::wstring& path);
    // The calibration sets of this type's memory, in the order the memory file records them.
    std::vector<SimCalSet> CalibrationSets() const;
    // The start-up calibration the present model fits for the channel.
    SimStartUp ModelStartUp(int channel) const;

    // ---- state a test can set or read ----
    BYTE portInputs[6] = {0, 0, 0, 0, 0, 0};
    BYTE portLatch[6] = {0, 0, 0, 0, 0, 0};
    BYTE portType[6] = {0, 0, 0, 0, 0, 0};
    BYTE portPolarity[6] = {0, 0, 0, 0, 0, 0};
    uint16_t statusWord = 0;
    double temperature = 25.5;
    std::vector<uint16_t> words;          // every command word received, in order
    std::vector<BYTE> commands;           // every command byte received, in order
    std::vector<int> pageWrites;          // pages the program wrote (or tried to), in order
    int shots = 0;
    int selectedChannel = -1;
    BYTE firmwareImage[0x4000] = {};
    BYTE firmwareBlock[512] = {};
    std::vector<BYTE> fpgaBytes;
    // Every vendor request and every write on the bulk data pipe, in order of arrival.
    struct VendorLog {
        uint8_t request;
        uint16_t value;
        uint16_t index;
        std::vector<BYTE> data;
    };
    std::vector<VendorLog> vendorRequests;
    std::vector<DWORD> bulkWrites;
    UsbConfigurationRequest configuration = {};

private:
    void Command(const BYTE* packet);
    // An answer to the request packet carrying `length` bytes of its own from payload byte 0
    // on, its offsets 0 and 1 as the echo setting says.
    void Respond(const BYTE* request, const BYTE* payload, int length);
    void Fire(int channel, bool second);
    void PrefillCalibration();
    void SaveMemory();
    // The calibrations the memory file keeps (simtdrinstrument_memory.cpp).
    void WriteStartUp(const SimCalSet& set, const SimStartUp& figures);
    bool HoldsStartUp(const SimCalSet& set, const SimStartUp& figures) const;
    std::vector<BYTE> SetBytes(const SimCalSet& set) const;
    std::vector<SimStartUp> RecordedModels(const BYTE* trailer, size_t bytes) const;
    void MendCalibrations(std::vector<SimStartUp> recorded);
    // Says something about the memory file on the debug output and, where the person at the
    // bench should see it, on the terminal that started the program.
    static void Tell(const std::wstring& text, bool terminal);
    void NoteSetsTaken(const std::vector<SimStartUp>& models);
    void AppendModels(std::vector<BYTE>& file);
    double Gaussian();

    int m_nType;
    bool m_bConfigured;
    bool m_bFpgaConfigured;
    bool m_bFx2Identity;          // a type 0 that boots as a bare FX2 and keeps its ids
    bool m_bUnplugged = false;
    bool m_bInReset = false;
    uint16_t m_unprogrammedBcd = 0;
    ULONGLONG m_reappearAt = 0;
    int m_nCableEnd;
    int m_nLaunch;                    // types 0/1
    double m_dOffset = 0.0;           // types 0/1
    double m_dCableLoss = 0.0;
    double m_dNoise = 4.0;
    uint64_t m_rng = 0x9E3779B97F4A7C15ull;
    long m_nFpgaExpected = -1;
    SimCoupon m_coupons[9];
    std::vector<std::vector<BYTE>> m_pages;
    std::wstring m_memoryFile;        // empty: the memory lives for this run only
    // Each calibration set as the memory file was taken (mended), and the model it was made for.
    std::vector<std::vector<BYTE>> m_setsAsTaken;
    std::vector<SimStartUp> m_setModelsAsTaken;
    std::vector<int16_t> m_record;
    int m_nBlock = 0;
    SimEcho m_echo = SimEcho::CommandAndFirstPayloadByte;
    bool m_bRequestEcho = false;
    std::vector<bool> m_protected = std::vector<bool>(256, false);
    std::vector<bool> m_changing = std::vector<bool>(256, false);
    unsigned m_changingReads = 0;
    bool m_bKeepUnread = false;
    std::deque<std::vector<BYTE>> m_responses;   // endpoint 0x86
    std::deque<BYTE> m_answered;                 // the command each of them answers
    std::deque<std::vector<BYTE>> m_samples;     // endpoint 0x88
    std::deque<int64_t> m_responseOrder;         // the number of each answer waiting there
    std::deque<int64_t> m_sampleOrder;
    int64_t m_nAnswersMade = 0;
};
