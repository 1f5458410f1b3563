#include <cstdio>
#include "iomodule_simfixture.h"
#include <climits>
#include <cmath>
#include <limits>

namespace {

using CalFit = IoModuleSimTest;

class EndOfCable : public IoModuleSimTest {
protected:
    // An instrument of this type, started on `dev` (made unprobed), with the channel's open
    // cable end captured afresh.
    CSimTdrInstrument& StartCaptured(CTdrDevice& dev, int type, int channel)
    {
        CSimTdrInstrument& sim = Reset(type);
        dev = CTdrDevice();
        EXPECT_EQ(0, dev.Initialize());
        sim.SetCoupon(channel, SimCoupon::OpenCable());
        int count = 0;
        EXPECT_EQ(0, dev.CaptureEOC(channel, nullptr, count, true));
        return sim;
    }
};

// Mean level over a window after the end-of-cable index, in the records the last run left,
// and the mean impedance that those levels read through a calibration (the one the run had).
struct Means { double level, z; };
Means WindowMeans(int channel, int start, int count, const CCalibration& by)
{
    const int e = TdrChannels[channel].eocIndex;
    Means m = {0, 0};
    for (int i = 0; i < count; ++i) {
        m.level += LevelTrace[e + start + i];
        m.z += CTdrDeviceImpl::LevelToImpedance(&by, LevelTrace[e + start + i]);
    }
    m.level /= count;
    m.z /= count;
    return m;
}

double TableZ0(double level, double incident, double knownZ)
{
    const double rho = level / incident - 1;
    return (1 - rho) * knownZ / (1 + rho);
}

TEST_F(CalFit, TwoModelledAirlinesGiveThePairFitAndReadBackAsTheirImpedance)
{
    CSimTdrInstrument& sim = Reset(1);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    // The airlines sit right on the end of the probe cable, as the calibration dialog has them.
    const int start = 150, count = 1000, extra = 150;
    auto airline = [&](double z) { sim.SetCoupon(0, SimCoupon::Airline(z, 2500)); };
    CCalibration cal(0);
    const double incident0 = cal.incidentLevel, z0Before = cal.Z0;
    std::vector<double> out((size_t)(start + count + 2 * extra));

    // First standard: no pair yet.
    airline(30.0);
    const CCalibration atA(cal);
    const double r1 = dev.Calibrate(cal, 30.0, start, count, extra, out.data());
    const Means a = WindowMeans(0, start, count, atA);
    const double z0a = z0Before * 30.0 / a.z;
    EXPECT_EQ(incident0, cal.incidentLevel);
    EXPECT_DOUBLE_EQ(z0a, cal.Z0);
    EXPECT_DOUBLE_EQ(a.level, cal.table[0]);
    EXPECT_DOUBLE_EQ(TableZ0(a.level, incident0, 30.0), cal.table[1]);
    for (int k = 2; k < 16; ++k)
        EXPECT_EQ(0.0, cal.table[k]);
    EXPECT_NEAR(30.0, r1, 1e-6);
    // The trace handed out reads through the calibration as fitted now, as does the record.
    const int e = TdrChannels[0].eocIndex;
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(ImpedanceTrace[e - extra + (int)i], out[i]) << i;
        ASSERT_EQ(CTdrDeviceImpl::LevelToImpedance(&cal, LevelTrace[e - extra + (int)i]), out[i]) << i;
    }

    // Second standard: one pair fixes the incident level, Z0 and a two-pair table.
    airline(75.0);
    const CCalibration atB(cal);
    const double z0AtB = cal.Z0;
    const double r2 = dev.Calibrate(cal, 75.0, start, count, extra, nullptr);
    const Means b = WindowMeans(0, start, count, atB);
    const double z0b = z0AtB * 75.0 / b.z;
    // Pair (most recent first): a = the 75-Ohm line, b = the 30-Ohm line.
    const double z0ab = 75.0 * 30.0 * (b.level - a.level) / (a.level * 75.0 - b.level * 30.0);
    const double incident = z0ab * b.level / (2 * 75.0) + b.level / 2;
    const double z0 = ((2 * 75.0 * incident / b.level - 75.0) + (2 * 30.0 * incident / a.level - 30.0)) / 2;
    EXPECT_NEAR(incident, cal.incidentLevel, 1e-9 * incident);
    EXPECT_NEAR(z0, cal.Z0, 1e-9 * z0);
    EXPECT_NEAR(b.level, cal.table[0], 1e-9);
    EXPECT_NEAR(TableZ0(b.level, incident, 75.0), cal.table[1], 1e-9);
    EXPECT_NEAR(a.level, cal.table[2], 1e-9);
    EXPECT_NEAR(TableZ0(a.level, incident, 30.0), cal.table[3], 1e-9);
    EXPECT_EQ(0.0, cal.table[4]);
    EXPECT_NEAR(75.0, r2, 1e-6);
    // The pair finds the instrument as modelled: the step of a matched line and the cable's
    // impedance.
    EXPECT_NEAR(sim.MatchedLevel(0), cal.incidentLevel, sim.MatchedLevel(0) * 0.005);
    EXPECT_NEAR(50.0, cal.Z0, 0.5);
    ASSERT_EQ(2, cal.points->GetCount());
    EXPECT_NEAR(z0b, cal.points->GetHead()->z0Estimate, 1e-9 * z0b);

    // Measuring a standard again merges into its entry.
    airline(30.0);
    const double r3 = dev.Calibrate(cal, 30.0, start, count, extra, nullptr);
    EXPECT_NEAR(30.0, r3, 0.05);
    ASSERT_EQ(2, cal.points->GetCount());
    EXPECT_EQ(2, cal.points->Find(30.0)->count);
    EXPECT_EQ(1, cal.points->Find(75.0)->count);
    EXPECT_EQ(0, dev.SaveCalibration(cal, true));
}

// A fixture of ideal standards written straight into the records: level 2·I·Z/(Z + Z0) with
// I = 24000 and Z0 = 50, so every pair yields exactly that incident level and Z0.
class IdealStandards : public IoModuleSimTest
{
protected:
    const double I = 24000.0, Z0 = 50.0;
    void Measure(CCalibration& cal, double knownZ, double level, double z)
    {
        const int e = TdrChannels[cal.channel].eocIndex;
        for (int i = 0; i < 100; ++i) {
            LevelTrace[e + 10 + i] = level;
            ImpedanceTrace[e + 10 + i] = z;
        }
        last = cal.points->AddPoint(cal, knownZ, 10, 100);
    }
    void MeasureIdeal(CCalibration& cal, double knownZ)
    {
        Measure(cal, knownZ, 2 * I * knownZ / (knownZ + Z0), knownZ);
    }
    double last = 0;
};

TEST_F(IdealStandards, NineStandardsFitTheModelAndTheTableKeepsTheEightMostRecent)
{
    CCalibration cal(0);
    const double zs[9] = {20, 28, 35, 42, 50, 61, 75, 90, 110};
    for (double z : zs)
        MeasureIdeal(cal, z);
    EXPECT_NEAR(I, cal.incidentLevel, 1e-6);
    EXPECT_NEAR(Z0, cal.Z0, 1e-9);
    for (int k = 0; k < 8; ++k) {
        const double z = zs[8 - k];
        EXPECT_NEAR(2 * I * z / (z + Z0), cal.table[2 * k], 1e-6) << k;
        EXPECT_NEAR(Z0, cal.table[2 * k + 1], 1e-9) << k;   // an ideal line: Z0 at every level
    }
    EXPECT_EQ(9, cal.points->GetCount());
}

TEST_F(IdealStandards, DegenerateStandardsNeverMakeACalibrationOfNoNumber)
{
    CSimTdrInstrument& sim = Reset(1);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    CCalibration cal(0);
    const double startLevel = cal.incidentLevel, startZ0 = cal.Z0;

    // Levels in proportion to the impedances: the pair's denominator is zero.
    Measure(cal, 25.0, 10000.0, 25.0);
    Measure(cal, 50.0, 20000.0, 50.0);
    EXPECT_EQ(startLevel, cal.incidentLevel);
    EXPECT_EQ(2, cal.points->GetCount());
    for (double v : cal.table)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(cal.Z0));
    EXPECT_EQ(0, dev.SaveCalibration(cal, false));

    // Measurements that give no level or no impedance are not taken at all.
    const CCalibration before(cal);
    struct Bad { double level, z; } bad[] = {
        {0.0, 40.0}, {12000.0, 0.0}, {std::nan(""), 40.0},
        {12000.0, std::numeric_limits<double>::infinity()},
    };
    for (const Bad& m : bad) {
        Measure(cal, 40.0, m.level, m.z);
        EXPECT_EQ(-1.0, last);
        EXPECT_EQ(2, cal.points->GetCount());
        EXPECT_EQ(before.Z0, cal.Z0);
        EXPECT_EQ(before.incidentLevel, cal.incidentLevel);
    }
    // A pair that fits a negative incident level is refused as a whole.
    CCalibration other(0);
    Measure(other, 30.0, 10000.0, 30.0);
    Measure(other, 75.0, 9000.0, 75.0);
    EXPECT_EQ(-1.0, last);
    EXPECT_EQ(1, other.points->GetCount());
    EXPECT_GT(other.incidentLevel, 0.0);
    (void)sim;
    (void)startZ0;
}

TEST_F(EndOfCable, CaptureFindsTheModelledCableEndAndStoresItsReference)
{
    CSimTdrInstrument& sim = Reset(1);
    sim.SetNoise(0);
    sim.SetCoupon(0, SimCoupon::OpenCable());   // airlines and probes disconnected
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    std::vector<double> out(300, -1.0);
    int count = 0;
    sim.pageWrites.clear();
    ASSERT_EQ(0, dev.CaptureEOC(0, out.data(), count, true));
    EXPECT_EQ(300, count);
    const CChannel& ch = TdrChannels[0];
    const int index = ch.eocIndex;
    // The index lies just before the modelled end of the probe cable.
    EXPECT_LE(index, sim.CableEndIndex());
    EXPECT_GE(index, sim.CableEndIndex() - 30);
    ASSERT_EQ(300, ch.eocCount);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(out[(size_t)k], ch.eocRef[k]);
    std::vector<int> pages;
    for (int p = 12; p <= 30; ++p)
        pages.push_back(p);
    EXPECT_EQ(pages, sim.pageWrites);

    // The offset of the present edge from the stored index follows the cable end sample by
    // sample.
    const int base = dev.GetEOCOffset(0);
    EXPECT_EQ(15, base);
    const int end = sim.CableEndIndex();
    for (int k : {-200, -7, -1, 1, 3, 25, 400}) {
        sim.SetCableEndIndex(end + k);
        EXPECT_EQ(base + k, dev.GetEOCOffset(0)) << k;
    }

    // Without a new capture the stored reference stays and only the index moves.
    const std::vector<double> ref(ch.eocRef, ch.eocRef + 300);
    sim.SetCableEndIndex(end + 20);
    sim.pageWrites.clear();
    ASSERT_EQ(0, dev.CaptureEOC(0, nullptr, count, false));
    EXPECT_EQ(index + 20, ch.eocIndex);
    EXPECT_EQ(ref, std::vector<double>(ch.eocRef, ch.eocRef + 300));
    EXPECT_EQ(pages, sim.pageWrites);
    TdrChannels[0] = CChannel();
    ASSERT_TRUE(dev.Impl()->LoadEocReference(0));
    EXPECT_EQ(index + 20, TdrChannels[0].eocIndex);
}

// On every served channel of every type, with the cable end open as the capture asks: the
// stored index lies 15 samples before the foot of the cable end's edge (where the walk down
// the derivative's rising flank stops), and that foot lies on the modelled cable end's rise.
// The end-of-probe search then finds the probe's open end with the probe on the cable, and
// the cable end again without it; both follow the cable end when its length changes. With the
// probe on a coupon of a higher impedance, the first open end (the coupon's far end) reads
// above an open end's level at first: it is no end of probe.
TEST_F(EndOfCable, CaptureAndOffsetFindTheCableEndOnEveryChannelOfEveryType)
{
    struct Case { int type, channel; } cases[] = {
        {0, 0}, {0, 6}, {1, 0}, {1, 1}, {1, 6}, {2, 0}, {2, 1}, {2, 2}, {2, 6}, {2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " channel " << c.channel);
        CTdrDevice dev(CTdrDevice::Unprobed{});
        CSimTdrInstrument& sim = StartCaptured(dev, c.type, c.channel);
        const int foot = TdrChannels[c.channel].eocIndex + 15;
        const double* d = DerivativeDisplay;
        EXPECT_TRUE((d[foot - 1] <= 0.0 && d[foot] > 10.0) || (d[foot] > 0.0 && d[foot] <= 10.0 && d[foot + 1] > 10.0))
            << d[foot - 1] << " " << d[foot] << " " << d[foot + 1];
        EXPECT_GE(foot, sim.CableEndIndex());
        EXPECT_LE(foot, sim.CableEndIndex() + 30);
        EXPECT_EQ(300, TdrChannels[c.channel].eocCount);

        const int bare = dev.GetEOCOffset(c.channel);
        EXPECT_NEAR(15, bare, 2);
        SimCoupon probe = SimCoupon::OpenCable();
        probe.probeSamples = 376;   // the probe on the cable, its tip in the air
        sim.SetCoupon(c.channel, probe);
        EXPECT_NEAR(376 + 15, dev.GetEOCOffset(c.channel), 2);
        SimCoupon coupon = probe;
        coupon.sections = {{1500.0, CSimTdrInstrument::ReferenceImpedance(c.channel) * 1.3}};
        sim.SetCoupon(c.channel, coupon);   // the probe on a coupon: its open end is further on
        EXPECT_EQ(-1, dev.GetEOCOffset(c.channel));
        TdrEdgeReport edge;
        dev.GetLastEdge(edge);
        EXPECT_EQ(TDR_EDGE_NOT_OPEN_END, edge.result);
        EXPECT_NEAR(TdrChannels[c.channel].eocIndex + 376 + 1500 + 15, edge.edge, 3);

        sim.SetCoupon(c.channel, SimCoupon::OpenCable());
        sim.SetNoise(0);   // sample by sample
        const int still = dev.GetEOCOffset(c.channel);
        const int end = sim.CableEndIndex();
        for (int k : {-50, 9, 120}) {
            sim.SetCableEndIndex(end + k);
            EXPECT_EQ(still + k, dev.GetEOCOffset(c.channel)) << k;
        }
    }
}

// The end of cable of a record whose first rise is the cable end (the launch lies before the
// record's start: it sits at minus the step on the cable and rises to 0 behind the open end,
// which the processing brings to 25000, so the thresholds are the numbers 18000 and 15000
// themselves) and of one with the launch, a matched probe cable and the open cable end: the
// capture succeeds with the index 15 samples before the foot of the open end's rise, and
// both records give the same end.
TEST_F(EndOfCable, OneStepAndLaunchRecordsFindTheSameCableEnd)
{
    for (int type : {0, 1}) {
        for (int channel : {0, 6}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " channel " << channel);
            CSimTdrInstrument& sim = Reset(type);
            sim.SetNoise(0);
            sim.SetCoupon(channel, SimCoupon::OpenCable());
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            int index[2] = {};
            for (int shape = 0; shape < 2; ++shape) {
                sim.SetLaunchIndex(shape == 0 ? 200 : -200 - sim.SettleSamples());
                sim.SetRawOffset(shape == 0 ? 0.0 : -sim.StepAmplitude(channel));
                int count = 0;
                ASSERT_EQ(0, dev.CaptureEOC(channel, nullptr, count, true));
                index[shape] = TdrChannels[channel].eocIndex;
                const int foot = index[shape] + 15;
                const double* d = DerivativeDisplay;
                EXPECT_TRUE((d[foot - 1] <= 0.0 && d[foot] > 10.0) ||
                            (d[foot] > 0.0 && d[foot] <= 10.0 && d[foot + 1] > 10.0));
                EXPECT_GE(foot, sim.CableEndIndex() - 12);   // the derivative spans 8 samples
                EXPECT_LE(foot, sim.CableEndIndex() + 12);
                EXPECT_NEAR(15, dev.GetEOCOffset(channel), 1);
            }
            EXPECT_NEAR(index[0], index[1], 6);
            std::printf("[end of cable] type %d channel %d: launch and cable: index %d; first rise the cable "
                        "end: index %d (cable end modelled at %d)\n",
                        type, channel, index[0], index[1], sim.CableEndIndex());
        }
    }
}

// What hangs on the cable end is no end of cable: a capture finds the far end of it and keeps
// every stored value (index, reference, the instrument's pages), and the report says why. A
// line of another impedance shows in the levels around the edge, whatever the caller allows;
// one matched to the cable (an airline of 50 Ohm, a probe, a coupon of matched lines) only by
// where its far end lies, which an ordinary capture (it keeps the stored reference) compares
// with the stored end when the caller limits the move.
TEST_F(EndOfCable, AnythingOnTheCableEndIsRefusedAndNothingStored)
{
    SimCoupon probe = SimCoupon::OpenCable();
    probe.probeSamples = 376;
    SimCoupon coupon = probe;
    coupon.sections = {{3000.0, 50.0}};
    const struct { const char* name; SimCoupon attached; bool newCapture; int largestMove; int result; } cases[] = {
        {"30-Ohm airline", SimCoupon::Airline(30, 300), false, INT_MAX, TDR_EDGE_NOT_OPEN_END},
        {"75-Ohm airline", SimCoupon::Airline(75, 450), false, INT_MAX, TDR_EDGE_NOT_OPEN_END},
        {"30-Ohm airline, characterising", SimCoupon::Airline(30, 300), true, INT_MAX, TDR_EDGE_NOT_OPEN_END},
        {"75-Ohm airline, move limited", SimCoupon::Airline(75, 450), false, 75, TDR_EDGE_NOT_OPEN_END},
        {"50-Ohm airline, move limited", SimCoupon::Airline(50, 300), false, 75, TDR_EDGE_MOVED},
        {"the probe, its tip in the air, move limited", probe, false, 75, TDR_EDGE_MOVED},
        {"the probe on a matched coupon, move limited", coupon, false, 75, TDR_EDGE_MOVED},
    };
    for (int type : {0, 1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "type " << type << ": " << c.name);
            CTdrDevice dev(CTdrDevice::Unprobed{});
            CSimTdrInstrument& sim = StartCaptured(dev, type, 0);
            int count = 0;
            const CChannel& ch = TdrChannels[0];
            const int index = ch.eocIndex;
            const std::vector<double> ref(ch.eocRef, ch.eocRef + ch.eocCount);
            sim.pageWrites.clear();
            sim.SetCoupon(0, c.attached);
            count = -5;
            EXPECT_EQ(c.result, dev.CaptureEOC(0, nullptr, count, c.newCapture, c.largestMove));
            EXPECT_EQ(-5, count);
            EXPECT_EQ(index, ch.eocIndex);
            EXPECT_EQ(ref, std::vector<double>(ch.eocRef, ch.eocRef + ch.eocCount));
            EXPECT_TRUE(sim.pageWrites.empty());
            TdrEdgeReport edge;
            dev.GetLastEdge(edge);
            EXPECT_EQ(c.result, edge.result);
            EXPECT_EQ(index, edge.storedIndex);
            if (c.result == TDR_EDGE_MOVED) {   // the far end, a line's length further on
                EXPECT_NEAR(1.0, edge.before, 0.05);
                EXPECT_NEAR(2.0, edge.after, 0.1);
                EXPECT_GT(edge.edge - 15 - index, 250);
            } else {
                EXPECT_GT(std::fabs(edge.before - 1.0), 0.05);
            }
            if (type == 1)
                std::printf("[end of cable] %-32s result %d: edge %d samples past the stored end, levels %.3f / "
                            "%.3f of the cable's\n",
                            c.name, edge.result, edge.edge - 15 - index, edge.before, edge.after);
        }
    }
}

// Every open cable end is stored, wherever it lies: the bare cable's end moved (a new or
// repaired cable, longer or shorter), the launch late in the record (the cable's level is read
// after it, wherever it lies), and a lossy cable whose open end reads a few per cent low. An
// ordinary capture keeps the stored reference and moves the index with the cable end; the
// end-of-probe search then finds the bare cable end where a stored index puts it. A line of
// another impedance on the cable end is still refused on a record with a late launch.
TEST_F(EndOfCable, EveryOpenCableEndIsStoredWhereverItLies)
{
    const struct { int type, channel, move, launch; double loss; double airline; int result; } cases[] = {
        {0, 0, 300, 200, 0.0, 0, TDR_OK},      {1, 0, 300, 200, 0.0, 0, TDR_OK},
        {2, 0, 300, 266, 0.0, 0, TDR_OK},      {1, 6, -150, 200, 0.0, 0, TDR_OK},
        {2, 2, 1200, 266, 0.0, 0, TDR_OK},     {0, 0, 0, 1000, 0.0, 0, TDR_OK},
        {1, 0, 0, 1000, 0.0, 0, TDR_OK},       {1, 6, 0, 1500, 0.0, 0, TDR_OK},
        {1, 1, 90, 1000, 0.08, 0, TDR_OK},     {0, 0, 0, 200, 0.08, 0, TDR_OK},
        {2, 1, 0, 266, 0.08, 0, TDR_OK},       {2, 6, -200, 266, 0.08, 0, TDR_OK},
        {1, 0, 0, 1000, 0.0, 30, TDR_EDGE_NOT_OPEN_END},
        {0, 0, 0, 1000, 0.08, 75, TDR_EDGE_NOT_OPEN_END},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " channel " << c.channel << ", end moved "
                                          << c.move << ", launch " << c.launch << ", loss " << c.loss
                                          << ", airline " << c.airline);
        CTdrDevice dev(CTdrDevice::Unprobed{});
        CSimTdrInstrument& sim = StartCaptured(dev, c.type, c.channel);
        int count = 0;
        const CChannel& ch = TdrChannels[c.channel];
        const int before = ch.eocIndex;
        const std::vector<double> ref(ch.eocRef, ch.eocRef + ch.eocCount);
        if (c.type != 2)
            sim.SetLaunchIndex(c.launch);
        ASSERT_EQ(c.launch, sim.LaunchIndex());
        sim.SetCableLoss(c.loss);
        sim.SetCableEndIndex(sim.CableEndIndex() + c.move);
        if (c.airline > 0)
            sim.SetCoupon(c.channel, SimCoupon::Airline(c.airline, 450));
        sim.pageWrites.clear();
        EXPECT_EQ(c.result, dev.CaptureEOC(c.channel, nullptr, count, false));
        TdrEdgeReport edge;
        dev.GetLastEdge(edge);
        EXPECT_EQ(ref, std::vector<double>(ch.eocRef, ch.eocRef + ch.eocCount));
        if (c.result != TDR_OK) {
            EXPECT_EQ(before, ch.eocIndex);
            EXPECT_TRUE(sim.pageWrites.empty());
            EXPECT_GT(std::fabs(edge.before - 1.0), 0.05);
            continue;
        }
        EXPECT_NEAR(before + c.move, ch.eocIndex, 3);
        EXPECT_FALSE(sim.pageWrites.empty());
        // The cable's level is read as the launch has just risen, the level after the edge as
        // the edge has: a step of types 0/1 still creeps by a per cent or two there, the cable
        // right before the edge no longer.
        EXPECT_NEAR(1.0, edge.before, 0.02);
        EXPECT_NEAR(2.0 - c.loss, edge.after, 0.02);
        EXPECT_NEAR(15, dev.GetEOCOffset(c.channel), 2);
    }
}

// A record of the launch alone (a matched load right on the cable end) has no end of cable on
// type 2, which brings the cable to the level below both thresholds: the end-of-probe search
// finds none (-1) and the capture none (5), storing nothing. The instrument's record is then
// one step, the same after the alignment and normalisation as any other one-step record (-10000
// before sample 1000 and +15000 from it, say). An open cable end on the same channels gives the
// usual offset of about 15.
TEST_F(EndOfCable, TypeTwoRecordOfTheLaunchAloneHasNoEndOfCable)
{
    for (int channel : {0, 1, 2, 6, 7}) {
        SCOPED_TRACE(::testing::Message() << "channel " << channel);
        CSimTdrInstrument& sim = Reset(2);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        SimCoupon load = SimCoupon::OpenCable();
        load.probeSamples = 0;
        load.terminationZ = CSimTdrInstrument::ReferenceImpedance(channel);
        sim.SetCoupon(channel, load);
        sim.pageWrites.clear();
        EXPECT_EQ(-1, dev.GetEOCOffset(channel));
        TdrEdgeReport edge;
        dev.GetLastEdge(edge);
        EXPECT_EQ(-1, edge.edge);
        const CChannel before = TdrChannels[channel];
        int count = -5;
        EXPECT_EQ(TDR_NO_EOC_EDGE, dev.CaptureEOC(channel, nullptr, count, true));
        EXPECT_EQ(-5, count);
        EXPECT_EQ(before.eocIndex, TdrChannels[channel].eocIndex);
        EXPECT_TRUE(sim.pageWrites.empty());

        sim.SetCoupon(channel, SimCoupon::OpenCable());
        ASSERT_EQ(0, dev.CaptureEOC(channel, nullptr, count, true));
        EXPECT_NEAR(15, dev.GetEOCOffset(channel), 2);
    }
}

TEST_F(EndOfCable, NoUsableEdgeOrNoAnswerStoresNothing)
{
    struct Case { const char* name; int cableEnd; bool shorted; bool unplug; int capture; } cases[] = {
        {"shorted cable end: no edge", -1, true, false, 5},
        {"cable end too early for a reference", 300, false, false, 5},
        {"instrument gone", -1, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSimTdrInstrument& sim = Reset(1);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        sim.SetCoupon(0, SimCoupon::OpenCable());
        if (c.cableEnd >= 0)
            sim.SetCableEndIndex(c.cableEnd);
        if (c.shorted) {
            SimCoupon s;
            s.probeZ = 0.001;
            s.sections.push_back({3000, 0.001});
            s.terminationZ = 0.001;
            sim.SetCoupon(0, s);
        }
        if (c.unplug)
            sim.Unplug();
        sim.pageWrites.clear();
        const CChannel before = TdrChannels[0];
        int count = -5;
        EXPECT_EQ(c.capture, dev.CaptureEOC(0, nullptr, count, true));
        EXPECT_EQ(-5, count);
        EXPECT_TRUE(sim.pageWrites.empty());
        EXPECT_EQ(before.eocIndex, TdrChannels[0].eocIndex);
        EXPECT_EQ(nullptr, TdrChannels[0].eocRef);
        if (c.unplug) {
            EXPECT_EQ(-1, dev.GetEOCOffset(0));
            CCalibration cal(0);
            EXPECT_EQ(-1.0, dev.Calibrate(cal, 50.0, 150, 100, 150, nullptr));
            EXPECT_EQ(0, cal.points->GetCount());
        }
    }
    // Channels outside the records are refused before anything is touched.
    Reset(1);
    CTdrDevice dev;
    int count = 0;
    EXPECT_EQ(4, dev.CaptureEOC(9, nullptr, count, true));
    EXPECT_EQ(4, dev.CaptureEOC(-1, nullptr, count, true));
    EXPECT_EQ(-1, dev.GetEOCOffset(9));
    CCalibration cal(12);
    EXPECT_EQ(-1.0, dev.Calibrate(cal, 50.0, 150, 100, 150, nullptr));
}

TEST_F(EndOfCable, FailedReferenceStoreIsReported)
{
    Reset(2).SetCoupon(0, SimCoupon::OpenCable());
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    SimFault f;
    f.kind = SimFault::Fail;
    f.endpoint = 0x02;
    f.command = 0xC6;
    f.skip = 3;
    driver->InjectFault(f);
    int count = 0;
    EXPECT_EQ(1, dev.CaptureEOC(0, nullptr, count, true));
}

} // namespace
