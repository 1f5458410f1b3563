// The types 0/1 pipeline raises the level with a running sum after the deconvolution; written
// step by step it raises every later sample at each position. Both must give the same bits in
// every record, on records of every shape and on the simulated instrument's acquisitions, in
// the program's optimised build.
#include "sim_fixture.h"
#include "reference_processing.h"
#include "instrument/calibration.h"
#include <cstdint>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

class ProcessingIdentityTest : public SimInstrumentTest {
protected:
    void TearDown() override
    {
        AggressiveMode = 0;
        SimInstrumentTest::TearDown();
    }

    // Runs both pipelines from the same records and compares every record they leave.
    void ExpectSameBits(CTdrDeviceImpl& impl, int channel, int n, const std::string& what)
    {
        SCOPED_TRACE(what);
        CCalibration cal(channel);
        const std::vector<double> before = SaveRecords();
        impl.ProcessTrace(channel, n, &cal, 0);
        const std::vector<double> mine = SaveRecords();
        RestoreRecords(before);
        ReferenceProcessTrace(impl, channel, n, &cal, 0);
        const std::vector<double> theirs = SaveRecords();
        ASSERT_EQ(mine.size(), theirs.size());
        size_t first = 0;
        while (first < mine.size() && std::memcmp(&mine[first], &theirs[first], sizeof(double)) == 0)
            ++first;
        EXPECT_EQ(first, mine.size()) << "first difference in record " << first / TDR_RECORD_SIZE << " at "
                                      << first % TDR_RECORD_SIZE;
        ++runs;
    }

    int runs = 0;
};

// A step response of its own shape: baseline, a step somewhere, line sections up and down, a
// narrow spike, noise; every value from a fixed pseudo-random sequence.
void SyntheticRecord(uint64_t seed)
{
    uint64_t s = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&s] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (double)(s >> 11) / (double)(1ull << 53);
    };
    const double base = -25000.0 + 10000.0 * next();
    const int step = 2600 + (int)(600 * next());
    double level = base + 20000.0 + 15000.0 * next();
    const int spike = 3200 + (int)(3000 * next());
    int change = step + 300 + (int)(1500 * next());
    for (int i = 0; i < TDR_RECORD_SIZE; ++i) {
        if (i == change) {
            level += (next() - 0.5) * 8000.0;
            change += 200 + (int)(2000 * next());
        }
        double v = i < step ? base : level;
        if (i >= spike && i < spike + 3)
            v += 3000.0;
        RawSamples[i] = v + (next() - 0.5) * 40.0;
    }
}

}  // namespace

TEST_F(ProcessingIdentityTest, RunningSumGivesTheSameBitsOnSyntheticRecords)
{
    CTdrDeviceImpl impl;   // the processing alone
    for (uint64_t seed = 0; seed < 12; ++seed) {
        SyntheticRecord(seed);
        const std::vector<double> record = SaveRecords();
        const int type = (int)(seed % 2);
        const int channel = seed % 3 == 2 ? 6 : 0;
        impl.deviceType = type;
        // A captured reference of 300 samples on every other record, the built-in one otherwise.
        TdrChannels[channel] = CChannel();
        TdrChannels[channel].eocIndex = 3075 + (int)seed * 7;
        if (seed % 4 >= 2) {
            std::vector<double> ref(300);
            for (int j = 0; j < 300; ++j)
                ref[(size_t)j] = 150.0 * std::exp(-(j - 60) * (j - 60) / 800.0) + 0.5;
            TdrChannels[channel].SetEocReference(ref.data(), 300);
            TdrChannels[channel].eocCount = 300;
        }
        for (int aggressive : {0, 1}) {
            AggressiveMode = aggressive;
            for (int n : {0, 700, 8000}) {
                RestoreRecords(record);
                ExpectSameBits(impl, channel, n,
                               "seed " + std::to_string(seed) + " aggressive " + std::to_string(aggressive) +
                                   " n " + std::to_string(n));
            }
        }
    }
    EXPECT_EQ(runs, 72);
}

TEST_F(ProcessingIdentityTest, RunningSumGivesTheSameBitsOnSimulatedAcquisitions)
{
    const SimCoupon coupons[] = {
        {0.0, 376.0, {{1000.0, 50.0}, {1500.0, 65.0}}},
        {45.0, 300.0, {{400.0, 42.0}, {3.0, 90.0}, {2000.0, 55.0}}},   // a 3-sample spike
        {0.0, 376.0, {{2500.0, 30.0}}, 50.0},                          // matched end
    };
    struct Case {
        int type, channel;
    } cases[] = {{0, 0}, {0, 6}, {1, 0}, {1, 1}, {1, 6}};
    for (const Case& c : cases) {
        CSimUsbDriver driver;
        IUsbDriver* old = SetUsbDriver(&driver);   // EXPECT only below: always put back
        CSimTdrInstrument& inst = driver.AddInstrument(c.type, true);
        UseModelCalibration(c.channel, inst);
        {
            CTdrDevice dev;
            CTdrDeviceImpl& impl = *dev.Impl();
            for (size_t k = 0; k < std::size(coupons); ++k) {
                inst.SetCoupon(c.channel, coupons[k]);
                EXPECT_EQ(impl.Acquire(c.channel, nullptr), 0);
                const std::vector<double> record = SaveRecords();
                for (int aggressive : {0, 1}) {
                    AggressiveMode = aggressive;
                    for (int n : {0, 3600, 8000}) {
                        RestoreRecords(record);
                        ExpectSameBits(impl, c.channel, n,
                                       "type " + std::to_string(c.type) + " channel " + std::to_string(c.channel) +
                                           " coupon " + std::to_string(k) + " aggressive " +
                                           std::to_string(aggressive) + " n " + std::to_string(n));
                    }
                }
            }
        }
        AggressiveMode = 0;
        SetUsbDriver(old);
    }
    EXPECT_EQ(runs, 90);
}
