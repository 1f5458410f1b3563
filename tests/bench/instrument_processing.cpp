// Prints the processing time of one full record for both pipelines, and for a measurement on
// the simulated instrument how much of its time is work rather than the protocol's fixed
// pauses (which the simulator's virtual clock counts without waiting).
#include "instrument/calibration.h"
#include "instrument/tdrdevice.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Now()
{
    static LARGE_INTEGER f = [] { LARGE_INTEGER x; ::QueryPerformanceFrequency(&x); return x; }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

void Calibrate(int channel, const CSimTdrInstrument& dev)
{
    TdrChannels[channel] = CChannel();
    TdrChannels[channel].eocIndex = dev.CableEndIndex();
    TdrChannels[channel].Z0 = CSimTdrInstrument::ReferenceImpedance(channel);
    TdrChannels[channel].incidentLevel = dev.DeviceType() == 2 ? 12500.0 : (channel >= 6 ? 21000.0 : 25000.0);
}

void BenchPipeline(int type, int channel)
{
    CSimUsbDriver sim;
    IUsbDriver* old = SetUsbDriver(&sim);
    CSimTdrInstrument& inst = sim.AddInstrument(type, true);
    SimCoupon c;
    c.sections = {{1000.0, 50.0}, {1500.0, 65.0}};
    inst.SetCoupon(channel, c);
    Calibrate(channel, inst);
    {
        CTdrDevice dev;
        CTdrDeviceImpl& impl = *dev.Impl();
        if (impl.Acquire(channel, nullptr) != 0) {
            printf("acquisition failed\n");
            SetUsbDriver(old);
            return;
        }
        std::vector<double> saved(RawSamples, RawSamples + TDR_RECORD_SIZE);
        CCalibration cal(channel);
        const int eoc = TdrChannels[channel].eocIndex;
        const int windows[2] = {3600, TDR_SAMPLES - eoc};
        for (int n : windows) {
            const int runs = 10;
            double best = 1e9, total = 0.0;
            for (int r = 0; r < runs; ++r) {
                std::copy(saved.begin(), saved.end(), RawSamples);
                double t0 = Now();
                impl.ProcessTrace(channel, n, &cal, 0);
                double dt = Now() - t0;
                best = std::min(best, dt);
                total += dt;
            }
            printf("pipeline %s (type %d, channel %d), deconvolution window %4d samples: best %.2f ms, mean %.2f ms\n",
                   type == 2 ? "type 2  " : "types 0/1", type, channel, n, best * 1e3, total / runs * 1e3);
        }
    }
    SetUsbDriver(old);
}

void BenchPerformTest(int type, int channel)
{
    CSimUsbDriver sim;
    IUsbDriver* old = SetUsbDriver(&sim);
    CSimTdrInstrument& inst = sim.AddInstrument(type, true);
    Calibrate(channel, inst);
    {
        CTdrDevice dev;
        std::vector<double> out(3600);
        const int runs = 10;
        double wall = 0.0;
        ULONGLONG slept0 = sim.SleptMs();
        for (int r = 0; r < runs; ++r) {
            double t0 = Now();
            dev.PerformTest(channel, 0, 3600, out.data(), nullptr);
            wall += Now() - t0;
        }
        double sleeps = (double)(sim.SleptMs() - slept0) / runs;
        double work = wall / runs * 1e3;
        printf("PerformTest type %d channel %d: fixed pauses %.0f ms, other time %.2f ms "
               "(%.1f %% of %.0f ms on an instrument)\n",
               type, channel, sleeps, work, 100.0 * work / (sleeps + work), sleeps + work);
    }
    SetUsbDriver(old);
}

}  // namespace

int main()
{
    OutputFilePath = L"";
    BenchPipeline(1, 0);
    BenchPipeline(0, 0);
    BenchPipeline(2, 0);
    BenchPipeline(2, 6);
    BenchPerformTest(0, 0);
    BenchPerformTest(1, 0);
    BenchPerformTest(2, 0);
    BenchPerformTest(2, 6);
    BenchPerformTest(2, 7);
    return 0;
}
