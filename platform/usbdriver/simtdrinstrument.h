// A simulated TDR instrument as the stand-in driver presents it: its USB identity
// (unconfigured / configured, re-enumeration after the firmware starts), firmware and FPGA
// download, the 68-byte command protocol on its bulk pipes, memory pages, ports, status word,
// temperature, and sample records of a modelled coupon.
#pragma once
#include "afxdefs.h"
#include "usbiodefs.h"
#include <deque>
#include <limits>
#include <vector>

// One stretch of trace after the probe: its length in samples and its impedance in Ohms.
struct SimSection {
    double samples;
    double z;
};

// What hangs on one channel: the probe at the end of the probe cable, then line sections,
// then the termination (infinity: an open end).
struct SimCoupon {
    double probeZ = 0.0;          // 0: the channel's reference impedance
    double probeSamples = 376.0;
    std::vector<SimSection> sections;
    double terminationZ = std::numeric_limits<double>::infinity();
};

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
    // An FX2 fresh from power-up that reports a non-zero release number all the same.
    void SetUnprogrammedReleaseNumber(uint16_t bcd) { m_unprogrammedBcd = bcd; }

    // ---- what the driver hands over ----
    void VendorRequest(const UsbControlRequest& req, const BYTE* data, DWORD length, ULONGLONG now);
    void BulkOut(int endpoint, const BYTE* data, DWORD length);
    bool HasInput(int endpoint) const;
    const std::vector<BYTE>* PeekInput(int endpoint) const;
    std::vector<BYTE> TakeInput(int endpoint);

    // ---- the model ----
    static double ReferenceImpedance(int channel) { return channel >= 6 ? 100.0 : 50.0; }
    bool ServesChannel(int channel) const;
    void SetCoupon(int channel, const SimCoupon& coupon);
    const SimCoupon& Coupon(int channel) const { return m_coupons[channel]; }
    // Sample index (after the program's alignment on type 2) at which the probe cable ends.
    int CableEndIndex() const { return m_nCableEnd; }
    void SetCableEndIndex(int index) { m_nCableEnd = index; }
    // Amplitude in raw units of a matched step: Vs on types 0/1, the type-2 step otherwise.
    double StepAmplitude(int channel) const;
    void SetNoise(double sigma) { m_dNoise = sigma; }
    // Fills 8192 raw samples for a shot on the channel (second: the other polarity shot).
    void MakeRecord(int channel, bool second, int16_t* out);
    // The model's apparent impedance at sample i of the processed (aligned) record.
    double ModelImpedance(int channel, double i) const;
    // The index, in the processed record, at which the edge between section k-1 and k (k = 0:
    // between probe and first section) is half way.
    double SectionEdgeMidpoint(int channel, int k) const;
    static double EdgeRise(double j);   // 0 before the edge, 1 after it

    // ---- state a test can set or read ----
    std::vector<BYTE>& Page(int page) { return m_pages[page & 0xFF]; }
    int PageSize() const { return m_nType == 0 ? 32 : 64; }
    BYTE portInputs[6] = {0, 0, 0, 0, 0, 0};
    BYTE portLatch[6] = {0, 0, 0, 0, 0, 0};
    BYTE portType[6] = {0, 0, 0, 0, 0, 0};
    BYTE portPolarity[6] = {0, 0, 0, 0, 0, 0};
    uint16_t statusWord = 0;
    double temperature = 25.5;
    std::vector<uint16_t> words;          // every command word received, in order
    std::vector<BYTE> commands;           // every command byte received, in order
    std::vector<int> pageWrites;          // pages written, in order
    int shots = 0;
    int selectedChannel = -1;
    BYTE firmwareImage[0x4000] = {};
    BYTE firmwareBlock[512] = {};
    std::vector<BYTE> fpgaBytes;
    UsbConfigurationRequest configuration = {};

private:
    void Command(const BYTE* packet);
    void Respond(BYTE command, const BYTE* payload, int length);
    void Fire(int channel, bool second);
    void PrefillCalibration();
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
    double m_dNoise = 4.0;
    uint64_t m_rng = 0x9E3779B97F4A7C15ull;
    long m_nFpgaExpected = -1;
    SimCoupon m_coupons[9];
    std::vector<std::vector<BYTE>> m_pages;
    std::vector<int16_t> m_record;
    int m_nBlock = 0;
    std::deque<std::vector<BYTE>> m_responses;   // endpoint 0x86
    std::deque<std::vector<BYTE>> m_samples;     // endpoint 0x88
};
