// One record of the simulated instrument, by how much hangs on the probe cable: the sizes of
// today's benches and 10 and 100 times as many sections. Below what the record reaches (about
// 68 in of line after the cable end) the cost grows with the number of sections at most in
// step with it; beyond, the sections the record cannot reach are never worked out, and the
// model's grid of half a sample bounds the lines of a coupon cut ever finer, so the cost stops
// growing.
//
//   wine build/bench_simulated_record.exe
#include "bench_support.h"
#include "platform/usbdriver/simtdrinstrument.h"
#include <cstdio>
#include <vector>

namespace {

const double kSamplesPerInch = 75.0;

// A probe, then `count` sections of `inches` each, 65 and 40 Ohm by turns, the far end open.
SimCoupon Coupon(int count, double inches)
{
    SimCoupon c;
    c.probeSamples = 5.0 * kSamplesPerInch;
    c.sections.reserve((size_t)count);
    for (int k = 0; k < count; ++k)
        c.sections.push_back({inches * kSamplesPerInch, k % 2 == 0 ? 65.0 : 40.0});
    return c;
}

// Milliseconds for one record of the coupon on a type-1 instrument, the best of a few.
double RecordMs(const SimCoupon& coupon)
{
    CSimTdrInstrument inst(1, true);
    inst.SetCoupon(0, coupon);
    std::vector<int16_t> record(8192);
    return 1e3 * bench::Best(5, [&] { inst.MakeRecord(0, false, record.data()); });
}

// Today's size and 10 and 100 times as many sections of the same length.
void Family(const char* what, int today, double inches)
{
    double first = 0.0;
    for (int times : {1, 10, 100}) {
        const int count = today * times;
        const double ms = RecordMs(Coupon(count, inches));
        if (times == 1)
            first = ms;
        std::printf("%-40s %7d sections of %5.2f in (%3dx): %8.2f ms a record, %6.2f times today's\n", what, count,
                    inches, times, ms, ms / first);
    }
}

}  // namespace

int main()
{
    // A coupon of a few lines, as the README's benches hang on a probe: all of it reached.
    Family("a coupon of lines (3, 30, 300)", 3, 0.2);
    // A finely cut coupon, 5,000 sections of 0.01 in: the record reaches most of it; ten and a
    // hundred times as many reach no further.
    Family("a finely cut coupon (5,000 and more)", 5000, 0.01);
    // Thousands of long sections, as a bench of 2,000 sections of 106 in: the record reaches two.
    Family("long sections (2,000 and more)", 2000, 106.0);
    return 0;
}
