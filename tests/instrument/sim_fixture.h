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
    // What the first request of a connection spends draining the response and sample pipes
    // (answers left from before it began): one read of each, which waits 10 ms for nothing.
    static constexpr ULONGLONG kConnectionDrainMs = 20;
    // What the first answer read on a pipe after a new connection or a failure waits beyond
    // it, for anything that follows it at once (an earlier answer may still be on its way).
    static constexpr ULONGLONG kSettleMs = 10;
    // All that a connection spends on both, once it has read an answer and a sample block.
    static constexpr ULONGLONG kConnectionMs = kConnectionDrainMs + 2 * kSettleMs;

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
