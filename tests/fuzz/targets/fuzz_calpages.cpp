// Fuzzing of the calibration pages reader: the instrument's memory pages (calibration sets,
// end-of-cable references and, on device type 0, the calibration texts) as the instrument
// access reads them at start-up, then one measurement through what was read.
// Input: one byte of device type (0, 1 or 2, taken modulo 3), then the pages in order.
#include "../fuzz.h"
#include "instrument/calibration.h"
#include "instrument/tdrdevice.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include "instrument/tdr_records_reset.h"
#include <memory>

namespace {

std::unique_ptr<CSimUsbDriver> g_driver;

CSimTdrInstrument& FreshInstrument(int type)
{
    SetUsbDriver(nullptr);
    g_driver.reset(new CSimUsbDriver);
    SetUsbDriver(g_driver.get());
    ResetTdrRecords();
    return g_driver->AddInstrument(type, true);
}

std::vector<FuzzBytes> Seeds()
{
    std::vector<FuzzBytes> seeds;
    for (int type = 0; type < 3; ++type) {
        CSimTdrInstrument& sim = FreshInstrument(type);
        {
            CTdrDevice dev;
            if (dev.Initialize() != 0) continue;
            for (int channel : {0, 1, 6}) {
                CCalibration cal(channel);
                if (!dev.LoadFactoryCalibration(cal)) continue;
                cal.Z0 = 50.0;
                cal.incidentLevel = 24000.0 + channel;
                for (int k = 0; k < 8; ++k) {
                    cal.table[2 * k] = 20000.0 + 900.0 * k;
                    cal.table[2 * k + 1] = 48.0 + 0.5 * k;
                }
                CalibratedBy = L"Fuzz bench";
                CalibrationDate = L"2026-12-16";
                dev.SaveFactoryCalibration(cal);
                dev.SaveCalibration(cal, false);
                std::vector<double> eoc(TDR_SAMPLES + 1000);
                int count = 0;
                dev.CaptureEOC(channel, eoc.data(), count, true);
            }
        }
        FuzzBytes b(1, (BYTE)type);
        for (int p = 0; p < 256; ++p) {
            const std::vector<BYTE>& page = sim.Page(p);
            b.insert(b.end(), page.begin(), page.end());
        }
        seeds.push_back(b);
    }
    SetUsbDriver(nullptr);
    g_driver.reset();
    ResetTdrRecords();
    return seeds;
}

} // namespace

int main()
{
    FuzzTarget t;
    t.name = L"calpages";
    t.makeSeeds = Seeds;
    t.run = [](const FuzzBytes& input) {
        if (input.empty()) return;
        CSimTdrInstrument& sim = FreshInstrument(input[0] % 3);
        const size_t pageSize = (size_t)sim.PageSize();
        for (int p = 0; p < 256; ++p) {
            std::vector<BYTE>& page = sim.Page(p);
            size_t at = 1 + (size_t)p * pageSize;
            for (size_t i = 0; i < page.size(); ++i) page[i] = at + i < input.size() ? input[at + i] : 0;
        }
        {
            CTdrDevice dev;
            if (dev.Initialize() == 0) {
                // One measurement through what was read, with the factory set of channel 0.
                std::vector<double> out(TDR_SAMPLES + 1000);
                CCalibration cal(0);
                dev.LoadFactoryCalibration(cal);
                dev.PerformTest(0, 100, 1000, out.data(), &cal);
            }
        }
        SetUsbDriver(nullptr);
        g_driver.reset();
        ResetTdrRecords();
    };
    return FuzzMain(t);
}
