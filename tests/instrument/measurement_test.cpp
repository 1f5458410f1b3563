// Measurements end to end on the simulated instrument: acquisition, processing and the
// window handed back, per device type and served channel, and the failure results.
#include "sim_fixture.h"
#include <cstdio>
#include <cmath>
#include <vector>

namespace {

struct Served {
    int type;
    int channel;
};

std::ostream& operator<<(std::ostream& os, const Served& s)
{
    return os << "type" << s.type << "_ch" << s.channel;
}

const Served kServed[] = {{0, 0}, {0, 6}, {1, 0}, {1, 1}, {1, 6}, {2, 0}, {2, 1}, {2, 2}, {2, 6}, {2, 7}};

// Accuracy of a reading against the modelled impedance: 0.5 %. The level reconstruction keeps
// the area of every step, so what is left is the model's noise (sigma 4 counts on a step of
// 9000 to 25000 counts, further averaged by the smoothing) and, on type 2, taking a stretch's
// level from a few smoothed samples at its end; together well under 0.3 % in every run.
const double kRelTolerance = 0.005;

// Where a step may show: within the modelled edge's rise, from 15 samples (0.2 in at 76
// samples per inch) before its start to 15 samples after its midpoint. Types 0/1 put a fitted
// transition where the reference peaks, about its midpoint; type 2 where the reference is
// first laid, at its start; both lie inside this span.
const int kEdgeSlack = 15;

class MeasurementTest : public SimInstrumentTest, public ::testing::WithParamInterface<Served> {
protected:
    int Channel() const { return GetParam().channel; }
    double ZRef() const { return CSimTdrInstrument::ReferenceImpedance(Channel()); }
    CSimTdrInstrument& Dev() { return sim.Instrument(); }

    void SetUp() override
    {
        SimInstrumentTest::SetUp();
        sim.AddInstrument(GetParam().type, true);
        UseModelCalibration(Channel());
    }
};

TEST_P(MeasurementTest, MatchedLineReadsItsImpedance)
{
    SimCoupon c;
    c.sections = {{4000.0, ZRef()}};
    Dev().SetCoupon(Channel(), c);
    CTdrDevice dev;
    std::vector<double> out(3600, -1.0);
    ASSERT_EQ(0, dev.PerformTest(Channel(), 0, 3600, out.data(), nullptr));
    const int probeEnd = (int)c.probeSamples;
    for (int i = probeEnd + 150; i < probeEnd + 3100; ++i)
        ASSERT_NEAR(ZRef(), out[(size_t)i], ZRef() * kRelTolerance) << "sample " << i;
}

TEST_P(MeasurementTest, StepShowsAtTheModelledDistance)
{
    const double zHigh = ZRef() * 1.3;   // 50 to 65 Ohm, 100 to 130 Ohm differential
    SimCoupon c;
    c.sections = {{1000.0, ZRef()}, {1500.0, zHigh}};
    Dev().SetCoupon(Channel(), c);
    CTdrDevice dev;
    std::vector<double> out(3000, -1.0);
    ASSERT_EQ(0, dev.PerformTest(Channel(), 0, 3000, out.data(), nullptr));

    const int eoc = Dev().CableEndIndex();
    const double edgeStart = c.probeSamples + 1000.0;
    const double edgeMid = Dev().SectionEdgeMidpoint(Channel(), 1) - eoc;
    int cross = -1;
    for (int i = (int)c.probeSamples + 150; i < 3000; ++i) {
        if (out[(size_t)i] >= (ZRef() + zHigh) / 2) {
            cross = i;
            break;
        }
    }
    EXPECT_GE(cross, edgeStart - kEdgeSlack);
    EXPECT_LE(cross, edgeMid + kEdgeSlack);
    for (int i = (int)c.probeSamples + 150; i < (int)edgeStart - 100; ++i)
        ASSERT_NEAR(ZRef(), out[(size_t)i], ZRef() * kRelTolerance) << "sample " << i;
    for (int i = (int)edgeMid + 250; i < (int)edgeStart + 1300; ++i)
        ASSERT_NEAR(zHigh, out[(size_t)i], zHigh * kRelTolerance) << "sample " << i;
}

// Aggressive deconvolution takes larger shares of the reference and smooths less; the line
// still reads its impedance and the step stays within the modelled rise.
TEST_P(MeasurementTest, AggressiveModeKeepsTheReading)
{
    const double zHigh = ZRef() * 1.3;
    SimCoupon c;
    c.sections = {{1000.0, ZRef()}, {1500.0, zHigh}};
    Dev().SetCoupon(Channel(), c);
    CTdrDevice dev;
    dev.SetAggressive(1);
    std::vector<double> out(3000, -1.0);
    ASSERT_EQ(0, dev.PerformTest(Channel(), 0, 3000, out.data(), nullptr));
    dev.SetAggressive(0);
    const double edgeStart = c.probeSamples + 1000.0;
    const double edgeMid = Dev().SectionEdgeMidpoint(Channel(), 1) - Dev().CableEndIndex();
    for (int i = (int)c.probeSamples + 150; i < (int)edgeStart - 100; ++i)
        ASSERT_NEAR(ZRef(), out[(size_t)i], ZRef() * kRelTolerance) << "sample " << i;
    for (int i = (int)edgeMid + 250; i < (int)edgeStart + 1300; ++i)
        ASSERT_NEAR(zHigh, out[(size_t)i], zHigh * kRelTolerance) << "sample " << i;
    int cross = -1;
    for (int i = (int)c.probeSamples + 150; i < 3000 && cross < 0; ++i)
        cross = out[(size_t)i] >= (ZRef() + zHigh) / 2 ? i : -1;
    EXPECT_GE(cross, edgeStart - kEdgeSlack);
    EXPECT_LE(cross, edgeMid + kEdgeSlack);
}

INSTANTIATE_TEST_SUITE_P(ServedChannels, MeasurementTest, ::testing::ValuesIn(kServed),
                         [](const ::testing::TestParamInfo<Served>& i) {
                             return "type" + std::to_string(i.param.type) + "_ch" + std::to_string(i.param.channel);
                         });

// An instrument that was never calibrated reads a matched line by its start values. The
// processing brings the matched line to a level L that its own arithmetic fixes. Type 2
// normalises the cable's level to 12500. Types 0/1 multiply the record by (V / p)^0.88, which
// brings the launch's plateau p to V (25000 single-ended, 21000 differential: the simulated
// step's amplitude A). The plateau is the 200 samples from 200 after the step passes 85 % of its
// height (about 103 samples after its foot), where the step still creeps: its last
// c = 2 counts x S / A rise in a straight line over S samples (S = 489 on type 0, 389 on type 1),
// so p = A (1 - c (1 - m)), m the mean of min(k / S, 1) over the plateau's samples k. The
// line, settled at A long before, reads L = A (V / p)^0.88 = V (1 - c (1 - m))^-0.88:
//   type 0 single-ended: c = 0.03912, m = 0.8222 (k = 303 to 502), L = 25000 x 0.99304^-0.88 = 25154
//   type 0 differential: c = 0.04657, m = 0.8241 (k = 304 to 503), L = 21000 x 0.99181^-0.88 = 21153
//   type 1 single-ended: c = 0.03112, m = 0.9508 (k = 302 to 501), L = 25000 x 0.99847^-0.88 = 25034
//   type 1 differential: c = 0.03705, m = 0.9508 (k = 302 to 501), L = 21000 x 0.99818^-0.88 = 21034
// (a few samples more or less of the 85 % point change L by less than 0.01 %). A blank memory
// leaves type 0 at incident level I = 25000 and Z0 50 Ohm for both its sets, and types 1/2 at
// the channel records' 23000 / 50 Ohm: the line reads Z0 (1 + rho) / (1 - rho), 1 + rho = L / I.
TEST_F(SimInstrumentTest, NeverCalibratedInstrumentReadsByItsStartValues)
{
    struct Case { int type, channel; double level, incident; } cases[] = {
        {0, 0, 25154.0, 25000.0}, {0, 6, 21153.0, 25000.0}, {1, 0, 25034.0, 23000.0}, {1, 1, 25034.0, 23000.0},
        {1, 6, 21034.0, 23000.0}, {2, 0, 12500.0, 23000.0}, {2, 2, 12500.0, 23000.0}, {2, 6, 12500.0, 23000.0},
        {2, 7, 12500.0, 23000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " channel " << c.channel);
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        for (auto& ch : TdrChannels)
            ch = CChannel();
        CSimTdrInstrument& inst = s.AddInstrument(c.type, true);
        inst.EraseMemory();
        const double rho = c.level / c.incident - 1.0;
        const double reads = 50.0 * (1.0 + rho) / (1.0 - rho);
        SimCoupon line;
        line.sections = {{3000.0, CSimTdrInstrument::ReferenceImpedance(c.channel)}};
        inst.SetCoupon(c.channel, line);
        {
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            std::vector<double> out(3000);
            ASSERT_EQ(0, dev.PerformTest(c.channel, 0, 3000, out.data(), nullptr));
            double mean = 0.0;
            for (int i = 600; i < 2800; ++i)
                mean += out[(size_t)i];
            mean /= 2200;
            std::printf("[blank] type %d channel %d: a matched %.0f-Ohm line reads %.2f Ohm\n", c.type, c.channel,
                        CSimTdrInstrument::ReferenceImpedance(c.channel), mean);
            EXPECT_NEAR(reads, mean, reads * 0.005);
        }
        SetUsbDriver(old);
    }
}

// Channels a device type does not serve, and indices outside 0 to 8: result 4, nothing fired.
TEST_F(SimInstrumentTest, UnservedChannelsGiveFour)
{
    const Served unserved[] = {{0, 1}, {0, 2}, {0, 5}, {0, 7}, {0, 8}, {1, 2}, {1, 7}, {1, 8},
                               {2, 3}, {2, 4}, {2, 5}, {2, 8}, {0, -1}, {1, 9}, {2, 1000}, {2, -100000}};
    for (const Served& u : unserved) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        s.AddInstrument(u.type, true);
        {
            CTdrDevice dev;
            double out[10];
            EXPECT_EQ(4, dev.PerformTest(u.channel, 0, 10, out, nullptr)) << u;
            EXPECT_EQ(0, s.Instrument().shots) << u;
        }
        SetUsbDriver(old);
    }
}

TEST_F(SimInstrumentTest, CalibrationOfAnInvalidChannelIsRefused)
{
    sim.AddInstrument(1, true);
    CTdrDevice dev;
    CCalibration cal(0);
    cal.channel = 12;
    double out[10];
    EXPECT_EQ(4, dev.PerformTest(0, 0, 10, out, &cal));
    EXPECT_EQ(0, sim.Instrument().shots);
}

TEST_F(SimInstrumentTest, NoInstrumentGivesTheNotFoundResults)
{
    CTdrDevice dev;
    EXPECT_EQ(3, dev.GetConnectionState());
    EXPECT_EQ(3, dev.Initialize());
    EXPECT_EQ(-1, dev.GetDeviceType());
    double out[10];
    EXPECT_EQ(1, dev.PerformTest(0, 0, 10, out, nullptr));
    EXPECT_EQ(-1, dev.SendUSB(0xFF0C));
    BYTE page[64] = {0x5A};
    EXPECT_EQ(1, dev.ReadData(10, page));
    EXPECT_EQ(0x5A, page[0]);
    EXPECT_EQ(1, dev.WriteData(10, page));
    unsigned char v = 0x77;
    EXPECT_EQ(0, dev.ReadPortType(1, v));
    EXPECT_EQ(0, dev.ReadPortPolarity(1, v));
    EXPECT_EQ(0, dev.ReadPortState(1, v));
    EXPECT_EQ(0x77, v);
    EXPECT_EQ(0, dev.WritePortState(1, 0));
    double t = -273.0;
    EXPECT_EQ(0, dev.GetTemperature(t));
    EXPECT_EQ(-273.0, t);
    EXPECT_FALSE(dev.GetInputState(0));
    EXPECT_EQ(0, sim.Transfers());
}

TEST_F(SimInstrumentTest, UnconfiguredInstrumentDoesNotMeasure)
{
    sim.AddInstrument(2, false);
    CTdrDevice dev;
    EXPECT_EQ(2, dev.GetConnectionState());
    double out[10];
    EXPECT_EQ(1, dev.PerformTest(0, 0, 10, out, nullptr));
    EXPECT_EQ(0, sim.Instrument().shots);
}

// Each injected fault fails the measurement with 1, waits at most one transfer time-out, and
// leaves the connection usable: the next measurement reads the line correctly.
TEST_F(SimInstrumentTest, TransferFaultsFailTheMeasurementWithinOneTimeOut)
{
    struct Case {
        const char* name;
        SimFault fault;
        ULONGLONG timedOut;
    };
    const Case cases[] = {
        {"status word not answered", {SimFault::NoAnswer, 0x86, 0x58, 0, 1}, 3000},
        {"status word write fails", {SimFault::Fail, 0x02, 0x58, 0, 1}, 0},
        {"fire word write fails", {SimFault::Fail, 0x02, 0x58, 3, 1}, 0},
        {"channel word answer lost", {SimFault::Fail, 0x86, 0x58, 2, 1}, 0},
        {"sample request not taken", {SimFault::Fail, 0x02, 0xA5, 0, 1}, 0},
        {"sample request answer missing", {SimFault::NoAnswer, 0x86, 0xA5, 1, 1}, 3000},
        {"third sample block missing", {SimFault::NoAnswer, 0x88, -1, 2, 1}, 3000},
        {"last sample block fails", {SimFault::Fail, 0x88, -1, 7, 1}, 0},
        {"short sample block", {SimFault::Short, 0x88, -1, 5, 1}, 0},
        {"short command write", {SimFault::Short, 0x02, 0x58, 1, 1}, 0},
        {"short answer", {SimFault::Short, 0x86, 0x58, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        UseModelCalibration(0, s.AddInstrument(1, true));
        {
            CTdrDevice dev;
            SettleConnection(dev, s);
            // The first acquisition of a connection also looks for blocks a previous run may
            // have left: the one measured here follows it (on another channel, so that it sends
            // its channel word).
            std::vector<double> out(1000, -1.0);
            ASSERT_EQ(0, dev.PerformTest(1, 500, 1000, out.data(), nullptr)) << c.name;
            out.assign(1000, -1.0);
            s.InjectFault(c.fault);
            const ULONGLONG t0 = s.Now(), slept = s.SleptMs(), waited = s.TimedOutMs();
            EXPECT_EQ(1, dev.PerformTest(0, 500, 1000, out.data(), nullptr)) << c.name;
            // On the instrument's clock the failed measurement costs its protocol pauses and
            // the one time-out of its fault, nothing else.
            EXPECT_EQ(c.timedOut, s.TimedOutMs() - waited) << c.name;
            EXPECT_EQ(s.Now() - t0, (s.SleptMs() - slept) + (s.TimedOutMs() - waited)) << c.name;
            EXPECT_EQ(-1.0, out[0]) << c.name;

            ASSERT_EQ(0, dev.PerformTest(0, 500, 1000, out.data(), nullptr)) << c.name;
            EXPECT_NEAR(50.0, out[500], 0.25) << c.name;
        }
        SetUsbDriver(old);
    }
}

TEST_F(SimInstrumentTest, LostSecondShotFailsTheDifferentialMeasurement)
{
    sim.AddInstrument(2, true);
    UseModelCalibration(6);
    CTdrDevice dev;
    SettleConnection(dev, sim);
    double out[100];
    ASSERT_EQ(0, dev.PerformTest(0, 500, 100, out, nullptr));   // the connection's first acquisition
    const ULONGLONG waited = sim.TimedOutMs();
    sim.InjectFault({SimFault::NoAnswer, 0x88, -1, 8, 1});
    EXPECT_EQ(1, dev.PerformTest(6, 500, 100, out, nullptr));
    EXPECT_EQ(3000u, sim.TimedOutMs() - waited);
}

TEST_F(SimInstrumentTest, DisappearedInstrumentFailsAtOnce)
{
    sim.AddInstrument(1, true);
    UseModelCalibration(0);
    CTdrDevice dev;
    double out[100];
    ASSERT_EQ(0, dev.PerformTest(0, 500, 100, out, nullptr));
    sim.Instrument().Unplug();
    const ULONGLONG waited = sim.TimedOutMs();
    EXPECT_EQ(1, dev.PerformTest(0, 500, 100, out, nullptr));
    EXPECT_EQ(-1, dev.SendUSB(0));
    EXPECT_EQ(waited, sim.TimedOutMs());
}

// A window must lie inside the 8000 measured samples; a request reaching past them is
// refused and nothing is written, rather than padding the window with zeros.
TEST_F(SimInstrumentTest, WindowOutsideTheRecordIsRefused)
{
    sim.AddInstrument(1, true);
    UseModelCalibration(0);
    CTdrDevice dev;
    const int eoc = TdrChannels[0].eocIndex;
    struct Case {
        int start, count, result;
    } cases[] = {
        {8000 - eoc - 10, 20, 6},     // past the end
        {8000 - eoc - 10, 10, 0},     // up to the last measured sample
        {-eoc - 1, 10, 6},            // before the first
        {-eoc, 10, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<double> out(30, -1.0);
        EXPECT_EQ(c.result, dev.PerformTest(0, c.start, c.count, out.data(), nullptr)) << c.start << "+" << c.count;
        for (int i = 0; i < c.count; ++i) {
            if (c.result == 0)
                EXPECT_NE(0.0, out[(size_t)i]);
            else
                EXPECT_EQ(-1.0, out[(size_t)i]);
        }
    }
}

}  // namespace

namespace {

// End-of-cable data from instrument memory may be anything: the run keeps every position it
// derives from them inside the records, and the window check decides what is handed out.
TEST_F(SimInstrumentTest, StoredEndOfCableDataOutsideTheModelIsContained)
{
    struct Case {
        int type, eocIndex, eocCount, held;
    } cases[] = {
        {2, 10, 0, 0}, {2, -50000, 0, 0}, {2, 7990, 300, 300}, {1, 100, 300, 300},
        {1, 3075, 1000000, 300}, {2, 1000, 2000, 2000}, {0, 2147483647, 0, 0},
    };
    std::vector<double> ref(2000);
    for (int i = 0; i < 2000; ++i)
        ref[(size_t)i] = 60.0 * std::exp(-0.5 * std::pow((i - 58) / 25.0, 2));
    for (const Case& c : cases) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        CSimTdrInstrument& inst = s.AddInstrument(c.type, true);
        UseModelCalibration(0, inst);
        TdrChannels[0].SetEocReference(c.held ? ref.data() : nullptr, c.held);
        TdrChannels[0].eocCount = c.eocCount;
        TdrChannels[0].eocIndex = c.eocIndex;
        {
            CTdrDevice dev;
            std::vector<double> out(100, -1.0);
            int r = dev.PerformTest(0, 0, 100, out.data(), nullptr);
            EXPECT_TRUE(r == 0 || r == 6) << c.type << "/" << c.eocIndex;
            for (int i = 0; i < 8000; ++i)
                ASSERT_FALSE(std::isnan(ImpedanceTrace[i]) && r == 0) << i;
        }
        SetUsbDriver(old);
    }
    for (auto& ch : TdrChannels)
        ch = CChannel();
}

}  // namespace
