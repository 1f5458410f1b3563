// The processing of one full record for both pipelines; for types 0/1 also the step-by-step
// pipeline (the level raised at every deconvolution position, quadratic in the window) that
// the program's running sum replaced, with a bit-for-bit comparison of their records on many
// simulated acquisitions. Then, for a measurement on the simulated instrument, the program's
// own work beside the protocol's fixed pauses (which the simulator's virtual clock counts
// without waiting): its share of the 200 ms live-mode period, the USB transfers it makes and
// the kernel events it creates for them. Last, the dump file a measurement writes outside live
// mode, against a plain write of its bytes.
//
//   wine build/bench_instrument_processing.exe
#include "instrument/calibration.h"
#include "instrument/tdrdevice.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include "tests/instrument/reference_dump.h"
#include "tests/instrument/reference_processing.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double kLivePeriodMs = 200.0;

double Now()
{
    static LARGE_INTEGER f = [] { LARGE_INTEGER x; ::QueryPerformanceFrequency(&x); return x; }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

// The simulated driver, counting the kernel events the access layer asks it for.
class CountingSim : public CSimUsbDriver {
public:
    HANDLE CreateEvent(BOOL manualReset, BOOL initialState) override
    {
        ++events;
        return CSimUsbDriver::CreateEvent(manualReset, initialState);
    }
    int events = 0;
};

void Calibrate(int channel, const CSimTdrInstrument& dev)
{
    TdrChannels[channel] = CChannel();
    TdrChannels[channel].eocIndex = dev.CableEndIndex();
    TdrChannels[channel].Z0 = CSimTdrInstrument::ReferenceImpedance(channel);
    TdrChannels[channel].incidentLevel = dev.MatchedLevel(channel);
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
        const std::vector<double> saved = SaveRecords();
        CCalibration cal(channel);
        const int eoc = TdrChannels[channel].eocIndex;
        const int windows[2] = {3600, TDR_SAMPLES - eoc};
        for (int n : windows) {
            const int runs = 10;
            double best = 1e9, bestRef = 1e9;
            for (int r = 0; r < runs; ++r) {
                RestoreRecords(saved);
                double t0 = Now();
                impl.ProcessTrace(channel, n, &cal, 0);
                best = std::min(best, Now() - t0);
                if (type == 2)
                    continue;
                RestoreRecords(saved);
                t0 = Now();
                ReferenceProcessTrace(impl, channel, n, &cal, 0);
                bestRef = std::min(bestRef, Now() - t0);
            }
            if (type == 2)
                printf("pipeline type 2   (channel %d), window %4d samples: %6.2f ms\n", channel, n, best * 1e3);
            else
                printf("pipeline types 0/1 (type %d, channel %d), window %4d samples: %6.2f ms, step by step %6.2f ms "
                       "(%.1f times)\n",
                       type, channel, n, best * 1e3, bestRef * 1e3, bestRef / best);
        }
    }
    SetUsbDriver(old);
}

// Simulated acquisitions of several coupons on types 0 and 1, single-ended and differential,
// with and without aggressive deconvolution, and windows from short to the whole record: the
// program's pipeline against the step-by-step one.
void BitIdentity()
{
    int runs = 0, identical = 0;
    const SimCoupon coupons[] = {
        {0.0, 376.0, {{1000.0, 50.0}, {1500.0, 65.0}}},
        {45.0, 300.0, {{400.0, 42.0}, {3.0, 90.0}, {2000.0, 55.0}}},
        {0.0, 376.0, {{2500.0, 30.0}}, 50.0},
    };
    for (int type : {0, 1}) {
        for (int channel : {0, 6}) {
            CSimUsbDriver sim;
            IUsbDriver* old = SetUsbDriver(&sim);
            CSimTdrInstrument& inst = sim.AddInstrument(type, true);
            Calibrate(channel, inst);
            {
                CTdrDevice dev;
                CTdrDeviceImpl& impl = *dev.Impl();
                CCalibration cal(channel);
                for (const SimCoupon& coupon : coupons) {
                    inst.SetCoupon(channel, coupon);
                    if (impl.Acquire(channel, nullptr) != 0)
                        continue;
                    const std::vector<double> saved = SaveRecords();
                    for (int aggressive : {0, 1}) {
                        for (int n : {0, 800, 3600, 8000}) {
                            AggressiveMode = aggressive;
                            RestoreRecords(saved);
                            impl.ProcessTrace(channel, n, &cal, 0);
                            const std::vector<double> mine = SaveRecords();
                            RestoreRecords(saved);
                            ReferenceProcessTrace(impl, channel, n, &cal, 0);
                            const std::vector<double> theirs = SaveRecords();
                            ++runs;
                            if (std::memcmp(mine.data(), theirs.data(), mine.size() * sizeof(double)) == 0)
                                ++identical;
                        }
                    }
                }
            }
            AggressiveMode = 0;
            SetUsbDriver(old);
        }
    }
    printf("bit identity: %d of %d runs give the same bytes in every record\n", identical, runs);
}

void BenchPerformTest(int type, int channel)
{
    CountingSim sim;
    IUsbDriver* old = SetUsbDriver(&sim);
    CSimTdrInstrument& inst = sim.AddInstrument(type, true);
    Calibrate(channel, inst);
    {
        CTdrDevice dev;
        std::vector<double> out(3600);
        dev.PerformTest(channel, 0, 3600, out.data(), nullptr);   // pipes bound, caches warm
        const int runs = 20;
        double best = 1e9;
        const ULONGLONG slept0 = sim.SleptMs();
        const int transfers0 = sim.Transfers(), events0 = sim.events;
        for (int r = 0; r < runs; ++r) {
            double t0 = Now();
            dev.PerformTest(channel, 0, 3600, out.data(), nullptr);
            best = std::min(best, Now() - t0);
        }
        const double pauses = (double)(sim.SleptMs() - slept0) / runs;
        const double work = best * 1e3;
        printf("PerformTest type %d channel %d: fixed pauses %4.0f ms, program work %5.2f ms = %4.1f %% of the %.0f ms "
               "live-mode period; %.0f transfers, %.1f events created per test\n",
               type, channel, pauses, work, 100.0 * work / kLivePeriodMs, kLivePeriodMs,
               (double)(sim.Transfers() - transfers0) / runs, (double)(sim.events - events0) / runs);
    }
    SetUsbDriver(old);
}

// The dump file after a measurement (type 1, channel 0): the program's writer, beside the same
// bytes written plainly (one CreateFile and WriteFile, no temporary file) and through the safe
// writer that the dump uses, and beside the lines formatted by the C runtime, as the writer
// did before.
void BenchDumpFile()
{
    CSimUsbDriver sim;
    IUsbDriver* old = SetUsbDriver(&sim);
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    Calibrate(0, inst);
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    const std::wstring dump = std::wstring(dir) + L"pelta-bench-dump.csv";
    const std::wstring plain = std::wstring(dir) + L"pelta-bench-plain.csv";
    {
        CTdrDevice dev;
        CTdrDeviceImpl& impl = *dev.Impl();
        CCalibration cal(0);
        if (impl.Acquire(0, nullptr) != 0) {
            printf("acquisition failed\n");
            SetUsbDriver(old);
            return;
        }
        impl.ProcessTrace(0, 3600, &cal, 0);   // no path yet: no dump
        const double* ref;
        int N, s0, end;
        impl.RunGeometry(&cal, 3600, ref, N, s0, end);
        OutputFilePath = dump.c_str();
        const int runs = 20;
        double best = 1e9, bestPlain = 1e9, bestSafe = 1e9, bestRuntime = 1e9;
        std::string bytes;
        for (int r = 0; r < runs; ++r) {
            double t0 = Now();
            impl.WriteDumpFile(ref, N);
            best = std::min(best, Now() - t0);
            t0 = Now();
            bytes = RuntimeDump(ref, N);
            bestRuntime = std::min(bestRuntime, Now() - t0);
            t0 = Now();
            HANDLE h = ::CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD put = 0;
            ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
            ::CloseHandle(h);
            bestPlain = std::min(bestPlain, Now() - t0);
            t0 = Now();
            CMirrorFile f;   // the program's safe writer: a temporary file, flushed, renamed
            if (f.Open(plain.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) {
                f.Write(bytes.data(), (UINT)bytes.size());
                f.Close();
            }
            bestSafe = std::min(bestSafe, Now() - t0);
        }
        OutputFilePath = L"";
        printf("dump file (%.0f KB): written %5.2f ms; its bytes written plainly %5.2f ms (%.2f times), through the "
               "safe writer %5.2f ms; its lines formatted by the C runtime alone %5.2f ms\n",
               bytes.size() / 1024.0, best * 1e3, bestPlain * 1e3, best / bestPlain, bestSafe * 1e3,
               bestRuntime * 1e3);
    }
    ::DeleteFileW(dump.c_str());
    ::DeleteFileW(plain.c_str());
    SetUsbDriver(old);
}

}  // namespace

int main()
{
    OutputFilePath = L"";
    BenchPipeline(1, 0);
    BenchPipeline(0, 0);
    BenchPipeline(1, 6);
    BenchPipeline(2, 0);
    BenchPipeline(2, 6);
    BitIdentity();
    BenchPerformTest(0, 0);
    BenchPerformTest(1, 0);
    BenchPerformTest(1, 6);
    BenchPerformTest(2, 0);
    BenchPerformTest(2, 6);
    BenchDumpFile();
    return 0;
}
