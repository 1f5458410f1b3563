// Shared set-up of the instrument tests: a simulated driver installed for the test's
// duration, fresh channel records, no dump file.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include "instrument/tdrdevice.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"

class SimInstrumentTest : public ::testing::Test {
public:
    // What the first request of a connection, and the first after a failure, spends bringing
    // the exchange in step: the protocol's pause after the mark's page write and after the
    // request for that page, and the look at the sample pipe, which waits 10 ms for nothing.
    static constexpr ULONGLONG kResyncPausesMs = 60;
    static constexpr ULONGLONG kResyncLookMs = 10;
    static constexpr ULONGLONG kResyncMs = kResyncPausesMs + kResyncLookMs;
    // The requests it sends: the mark written into the scratch page, and that page asked for.
    static constexpr int kResyncRequests = 2;

protected:
    void SetUp() override
    {
        m_old = SetUsbDriver(&sim);
        for (auto& c : TdrChannels)
            c = CChannel();
        OutputFilePath = L"";
        AggressiveMode = 0;
    }
    void TearDown() override
    {
        SetUsbDriver(m_old);
        for (auto& c : TdrChannels)
            c = CChannel();
    }

    // What the instrument's stored calibration holds for the channel: the level of a matched
    // line, the reference impedance and the end of the probe cable.
    void UseModelCalibration(int channel) { UseModelCalibration(channel, sim.Instrument()); }
    static void UseModelCalibration(int channel, CSimTdrInstrument& dev)
    {
        CChannel& c = TdrChannels[channel];
        c.eocIndex = dev.CableEndIndex();
        c.Z0 = CSimTdrInstrument::ReferenceImpedance(channel);
        c.incidentLevel = dev.MatchedLevel(channel);
    }

    CSimUsbDriver sim;

private:
    IUsbDriver* m_old = nullptr;
};
