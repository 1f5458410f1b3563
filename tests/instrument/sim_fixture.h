// Shared set-up of the instrument tests: a simulated driver installed for the test's
// duration, fresh channel records, no dump file.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include "instrument/tdrdevice.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include "settled_connection.h"

class SimInstrumentTest : public ::testing::Test {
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
