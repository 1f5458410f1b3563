// What bringing the exchange with the instrument in step costs, on the simulator's clock (what a
// real instrument takes: the protocol's pauses and the instrument's answer time), per device
// type and answer time: a connection's start-up, the first request after an answer lost or
// after one that came late, the first acquisition after a failed one, and 200 tests of which
// every 10th fails. The real time each takes here is printed beside it.
//
//   wine build/bench_instrument_resync.exe
#include "bench_support.h"
#include "instrument/tdrdevice.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include <cstdio>
#include <vector>

namespace {

struct Cost {
    ULONGLONG virtualMs = 0;
    double realMs = 0.0;
};

template <class Fn>
Cost Measure(CSimUsbDriver& sim, Fn fn)
{
    const ULONGLONG v0 = sim.Now();
    const double t0 = bench::Now();
    fn();
    return {sim.Now() - v0, 1e3 * (bench::Now() - t0)};
}

// One instrument of the type on a driver of its own, answering after `answerMs`.
struct Bench {
    CSimUsbDriver sim;
    IUsbDriver* old;
    Bench(int type, DWORD answerMs) : old(SetUsbDriver(&sim))
    {
        sim.AddInstrument(type, true);
        sim.SetAnswerTime(answerMs);
        for (auto& c : TdrChannels)
            c = CChannel();
    }
    ~Bench() { SetUsbDriver(old); }
};

void Row(int type, DWORD answerMs)
{
    BYTE page[64];
    std::vector<double> out(1000);
    Cost start, lost, late, shot, run;
    bool ok = true;
    {
        Bench b(type, answerMs);
        CTdrDevice dev;
        start = Measure(b.sim, [&] { ok = dev.Initialize() == 0 && ok; });
        ok = dev.PerformTest(0, 500, 1000, out.data(), nullptr) == 0 && ok;
        b.sim.InjectFault({SimFault::NoAnswer, 0x86, 0xC3, 0, 1});
        dev.ReadData(100, page);
        lost = Measure(b.sim, [&] { ok = dev.ReadData(100, page) == 0 && ok; });
        b.sim.InjectFault({SimFault::Late, 0x86, 0xC3, 0, 1, 0});
        dev.ReadData(100, page);
        late = Measure(b.sim, [&] { ok = dev.ReadData(100, page) == 0 && ok; });
        b.sim.InjectFault({SimFault::NoAnswer, 0x88, -1, 3, 1});
        dev.PerformTest(0, 500, 1000, out.data(), nullptr);
        shot = Measure(b.sim, [&] { ok = dev.PerformTest(0, 500, 1000, out.data(), nullptr) == 0 && ok; });
    }
    if (answerMs == 0) {
        Bench b(type, answerMs);
        CTdrDevice dev;
        ok = dev.Initialize() == 0 && ok;
        int failed = 0;
        run = Measure(b.sim, [&] {
            for (int t = 0; t < 200; ++t) {
                if (t % 10 == 9)
                    b.sim.InjectFault({SimFault::NoAnswer, 0x86, 0xA5, 2, 1});
                failed += dev.PerformTest(0, 500, 1000, out.data(), nullptr) != 0 ? 1 : 0;
            }
        });
        ok = ok && failed == 20;
    }
    std::printf("type %d, answers %4lu ms | start %8llu ms (%5.0f) | lost answer %6llu ms (%4.0f) | late answer "
                "%6llu ms (%4.0f) | acquisition after a lost block %6llu ms (%4.0f)",
                type, (unsigned long)answerMs, start.virtualMs, start.realMs, lost.virtualMs, lost.realMs,
                late.virtualMs, late.realMs, shot.virtualMs, shot.realMs);
    if (answerMs == 0)
        std::printf(" | 200 tests, every 10th failing %6.1f s (%5.0f)", run.virtualMs / 1e3, run.realMs);
    std::printf("%s\n", ok ? "" : "  (a request failed that should not have)");
}

}  // namespace

int main()
{
    std::printf("On the instrument's clock; the real time here in parentheses (ms).\n");
    for (int type : {0, 1, 2})
        for (DWORD answerMs : {0u, 100u, 500u, 1000u, 3000u})
            Row(type, answerMs);
    return 0;
}
