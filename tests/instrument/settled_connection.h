// The first request of a connection brings the exchange with the instrument in step: it reads
// away what earlier requests left on the pipes and asks the instrument for answers it can
// recognise, writing nothing. A test of what the protocol sends makes that request first and
// then looks only at what follows it.
#pragma once
#include <gtest/gtest.h>
#include "instrument/tdrdevice.h"
#include "platform/usbdriver/simusbdriver.h"

inline void SettleConnection(CTdrDevice& dev, CSimUsbDriver& sim)
{
    EXPECT_NE(-1, dev.SendUSB(0)) << "the connection did not come in step";
    for (int i = 0; i < sim.InstrumentCount(); ++i) {
        CSimTdrInstrument& inst = sim.Instrument(i);
        EXPECT_TRUE(inst.pageWrites.empty()) << "bringing the connection in step wrote the instrument's memory";
        inst.commands.clear();
        inst.words.clear();
    }
}
