// The simulated instrument against physics it shares no code with: a bounce diagram of the
// source, the probe cable, the probe, line sections and the termination, followed wave by
// wave. The records the simulator sends must hold the levels the diagram gives, and the
// processing must read back the impedances those levels stand for.
#include "instrument/iomodule_simfixture.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kOpen = std::numeric_limits<double>::infinity();

struct Line {
    double z;
    double roundTrip;   // samples there and back
};

struct Arrival {
    double t;           // samples after the incident wave's reflection from the cable end would start
    double amp;         // in parts of the incident step
};

double Rho(double zTo, double zFrom)
{
    return std::isinf(zTo) ? 1.0 : (zTo - zFrom) / (zTo + zFrom);
}

// The waves that come back into a matched feed line from lines in a row and a termination.
// Every wave is followed from junction to junction: it splits there into a reflected and a
// transmitted part, until it is smaller than 1e-10 of the step or later than the horizon. The
// source is matched to the feed line, so what comes back through it is absorbed there.
std::vector<Arrival> BounceDiagram(double zFeed, const std::vector<Line>& row, double zEnd, double horizon)
{
    std::vector<Line> lines;
    for (const Line& l : row)
        if (l.roundTrip > 0)
            lines.push_back(l);
    std::vector<Arrival> arrivals;
    if (lines.empty()) {
        arrivals.push_back({0.0, Rho(zEnd, zFeed)});
        return arrivals;
    }
    struct Wave {
        double t;        // when it leaves its junction
        size_t line;
        bool outward;
        double amp;
    };
    const double r0 = Rho(lines[0].z, zFeed);
    if (r0 != 0.0)
        arrivals.push_back({0.0, r0});
    std::vector<Wave> waves = {{0.0, 0, true, 1.0 + r0}};
    while (!waves.empty()) {
        const Wave w = waves.back();
        waves.pop_back();
        if (std::fabs(w.amp) < 1e-10 || w.t > horizon)
            continue;
        const double t = w.t + lines[w.line].roundTrip / 2;   // at the other end of its line
        const double z = lines[w.line].z;
        if (w.outward) {
            if (w.line + 1 == lines.size()) {
                waves.push_back({t, w.line, false, w.amp * Rho(zEnd, z)});
                continue;
            }
            const double r = Rho(lines[w.line + 1].z, z);
            waves.push_back({t, w.line, false, w.amp * r});
            waves.push_back({t, w.line + 1, true, w.amp * (1 + r)});
        } else {
            const double r = Rho(w.line == 0 ? zFeed : lines[w.line - 1].z, z);
            if (w.line == 0 && std::fabs(w.amp * (1 + r)) >= 1e-10)
                arrivals.push_back({t, w.amp * (1 + r)});
            else
                waves.push_back({t, w.line - 1, false, w.amp * (1 + r)});
            waves.push_back({t, w.line, true, w.amp * r});
        }
    }
    std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.t < b.t; });
    return arrivals;
}

struct Arrangement {
    const char* name;
    bool lines;                // lines on a matched probe or on the cable end, as an instrument reads them
    double probeZ;             // 0: matched
    double probeSamples;
    std::vector<Line> sections;
    double termination;
};

// Impedances are given for a single-ended channel (50 Ohm); a differential channel takes
// them doubled.
const Arrangement kArrangements[] = {
    {"open cable end", false, 0, 0, {}, kOpen},
    {"shorted cable end", false, 0, 0, {}, 0.0},
    {"probe, 65-Ohm line, open end", true, 0, 376, {{65, 1500}}, kOpen},
    {"30-Ohm airline on the cable end", true, 0, 0, {{30, 600}}, kOpen},
    {"50, 65, 40 Ohm after the probe, matched load", true, 0, 376, {{50, 800}, {65, 700}, {40, 900}, {50, 600}}, 50},
    {"45-Ohm probe, 75-Ohm line, short", false, 45, 600, {{75, 1000}}, 0.0},
    {"40-Ohm line right at the probe end, open", true, 0, 376, {{40, 1200}}, kOpen},
};

SimCoupon CouponOf(const Arrangement& s, double scale)
{
    SimCoupon c;
    c.probeZ = s.probeZ * scale;
    c.probeSamples = s.probeSamples;
    for (const Line& l : s.sections)
        c.sections.push_back({l.roundTrip, l.z * scale});
    c.terminationZ = s.termination * scale;
    return c;
}

std::vector<Arrival> ModelOf(const Arrangement& s, double zRef, double horizon)
{
    const double scale = zRef / 50.0;
    std::vector<Line> row = {{s.probeZ > 0 ? s.probeZ * scale : zRef, s.probeSamples}};
    for (const Line& l : s.sections)
        row.push_back({l.z * scale, l.roundTrip});
    return BounceDiagram(zRef, row, s.termination * scale, horizon);
}

// Level at record index i in parts of the step (1 on the cable), counting every arrival that
// started at least `settle` samples before; NaN when one is still rising there.
double SettledLevel(const std::vector<Arrival>& a, double cableEnd, double i, double settle)
{
    double level = 1.0;
    for (const Arrival& w : a) {
        const double at = cableEnd + w.t;
        if (at > i)
            break;
        if (at > i - settle)
            return std::nan("");
        level += w.amp;
    }
    return level;
}

struct Served {
    int type, channel;
};
const Served kServed[] = {{0, 0}, {0, 6}, {1, 0}, {1, 1}, {1, 6}, {2, 0}, {2, 1}, {2, 2}, {2, 6}, {2, 7}};

using SimulatorPhysics = IoModuleSimTest;

// A lossy probe cable takes its part off every wave coming back from the cable end.
TEST_F(SimulatorPhysics, RecordsHoldTheLevelsOfTheBounceDiagram)
{
    for (const Served& sv : kServed) {
        for (const Arrangement& s : kArrangements) {
            for (double loss : {0.0, 0.08}) {
                SCOPED_TRACE(::testing::Message() << "type " << sv.type << " channel " << sv.channel << ": " << s.name
                                                  << ", cable loss " << loss);
                CSimTdrInstrument inst(sv.type, true);
                inst.SetNoise(0.0);
                inst.SetCableLoss(loss);
                const double zRef = CSimTdrInstrument::ReferenceImpedance(sv.channel);
                inst.SetCoupon(sv.channel, CouponOf(s, zRef / 50.0));
                std::vector<int16_t> rec(8192);
                inst.MakeRecord(sv.channel, false, rec.data());

                const int shift = inst.RawShift();
                const int launch = inst.LaunchIndex();
                const double before = rec[0];
                // Types 0/1 rise from minus the step to 0 on the cable; type 2 from its offset
                // (negative on the channels it records upside down) by the step.
                const double sign = sv.type == 2 && before < 0 ? -1.0 : 1.0;
                const double step = inst.StepAmplitude(sv.channel);
                auto expected = [&](double level) {
                    return sv.type == 2 ? sign * (std::fabs(before) + step * level) : -step + step * level;
                };
                // An edge has settled this long after its foot (types 0/1 creep for a while after
                // the fast rise; the creep is checked below); the launch shows it.
                const int settle = inst.SettleSamples();
                ASSERT_EQ(expected(0.0), rec[(size_t)(launch + shift - 1)]);
                ASSERT_EQ(expected(1.0), rec[(size_t)(launch + shift + settle)]);   // the launch has settled

                std::vector<Arrival> model = ModelOf(s, zRef, 8192.0);
                for (Arrival& a : model)
                    a.amp *= 1.0 - loss;
                int compared = 0;
                for (int i = launch + settle; i + shift < 8192; ++i) {
                    const double level = SettledLevel(model, inst.CableEndIndex(), i, settle);
                    if (std::isnan(level))
                        continue;
                    const double want = std::max(-32768.0, std::min(32767.0, expected(level)));
                    ASSERT_NEAR(want, rec[(size_t)(i + shift)], 0.5 + 1e-6) << "sample " << i << " level " << level;
                    ++compared;
                }
                EXPECT_GT(compared, 2500);
            }
        }
    }
}

// The step of types 0 and 1 is the one their processing expects of a real instrument: after the
// end-of-cable response it captured (300 samples from the stored end of cable) it lays a slow
// tail of T samples (200 on type 0, 100 on type 1) rising 2 counts a sample for a wave the size
// of the open end's; type 2's processing lays none. So every edge of the record creeps: a line
// of reflection rho on the cable end rises 2 rho counts a sample after its fast rise, until T
// samples after the reference, and not after. Then the processed level of the line is flat from
// 150 samples after the end of cable on, where the calibration dialog averages an airline: within
// 0.1 % of the level it keeps along the line (a record without the creep left it 2 T rho counts
// off there, up to 0.6 %).
TEST_F(SimulatorPhysics, EveryEdgeCreepsAsTheProcessingExpectsAndALineReadsFlat)
{
    const double kTailRate = 2.0;
    const struct { int type, tail; } types[] = {{0, 200}, {1, 100}, {2, 0}};
    for (const auto& ty : types) {
        for (int channel : {0, 6}) {
            CSimTdrInstrument& inst = Reset(ty.type);
            inst.SetNoise(0.0);
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            const double zRef = CSimTdrInstrument::ReferenceImpedance(channel);
            inst.SetCoupon(channel, SimCoupon::OpenCable());
            int count = 0;
            ASSERT_EQ(0, dev.CaptureEOC(channel, nullptr, count, true));
            const int eoc = TdrChannels[channel].eocIndex;
            const int foot = inst.CableEndIndex(), shift = inst.RawShift();
            const int tailEnd = eoc + 300 + ty.tail;
            for (double z : {30.0, 75.0, 190.0}) {
                SCOPED_TRACE(::testing::Message() << "type " << ty.type << " channel " << channel << ", a "
                                                  << z * zRef / 50.0 << "-Ohm line");
                const double rho = (z - 50.0) / (z + 50.0);
                SimCoupon line = SimCoupon::Airline(z * zRef / 50.0, 2500);
                line.terminationZ = zRef;
                inst.SetCoupon(channel, line);
                std::vector<int16_t> rec(8192);
                inst.MakeRecord(channel, false, rec.data());
                auto rate = [&](int a, int b) {
                    return std::fabs((double)rec[(size_t)(b + shift)] - rec[(size_t)(a + shift)]) / (b - a);
                };
                if (ty.tail > 0)
                    EXPECT_NEAR(kTailRate * std::fabs(rho), rate(foot + 250, tailEnd - 10), 0.02);
                EXPECT_NEAR(0.0, rate(std::max(tailEnd, foot + 250) + 10, foot + 2000), 0.002);

                std::vector<double> out(2400);
                ASSERT_EQ(0, dev.PerformTest(channel, 0, 2400, out.data(), nullptr));
                double settled = 0.0;
                for (int k = 1000; k < 2000; ++k)
                    settled += LevelTrace[eoc + k];
                settled /= 1000;
                double worst = 0.0;
                for (int k = 150; k < 400; ++k)
                    worst = std::max(worst, std::fabs(LevelTrace[eoc + k] - settled));
                EXPECT_LE(worst, 0.001 * settled);
                std::printf("[creep] type %d channel %d, %5.0f-Ohm line: 150 to 400 samples after the end of cable "
                            "within %.1f counts (%.3f %%) of its level\n",
                            ty.type, channel, z * zRef / 50.0, worst, 100.0 * worst / settled);
            }
        }
    }
}

// With a captured end of cable and the calibration an ideal fit gives (the scaled level of a
// matched line and the reference impedance), the processed profile reads what the diagram's
// levels stand for, within 0.5 Ohm, wherever the line is settled: 300 samples after an edge
// to 100 before the next (a large step still leaves up to 1 Ohm 250 samples after it). Stretches behind an open or shorted end read far from any line
// impedance and are left out (beyond twice or below a fifth of the reference impedance).
TEST_F(SimulatorPhysics, ProcessingReadsTheModelledImpedances)
{
    const Served measured[] = {{0, 0}, {1, 0}, {1, 6}, {2, 0}, {2, 7}};
    for (const Served& sv : measured) {
        CSimTdrInstrument& inst = Reset(sv.type);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        const double zRef = CSimTdrInstrument::ReferenceImpedance(sv.channel);
        inst.SetCoupon(sv.channel, SimCoupon::OpenCable());
        int count = 0;
        ASSERT_EQ(0, dev.CaptureEOC(sv.channel, nullptr, count, true));
        const int eoc = TdrChannels[sv.channel].eocIndex;
        for (const Arrangement& s : kArrangements) {
            // Only lines: a bare end has none, and behind a badly mismatched probe the type-2
            // fit of major transitions stays up to 1 Ohm off for longer (the processing's own
            // limit, not the model's).
            if (!s.lines)
                continue;
            SCOPED_TRACE(::testing::Message() << "type " << sv.type << " channel " << sv.channel << ": " << s.name);
            inst.SetCoupon(sv.channel, CouponOf(s, zRef / 50.0));
            const int n = 8000 - eoc;
            std::vector<double> out((size_t)n);
            ASSERT_EQ(0, dev.PerformTest(sv.channel, 0, n, out.data(), nullptr));
            const std::vector<Arrival> model = ModelOf(s, zRef, 8192.0);
            double worst = 0.0;
            int worstAt = -1;
            int compared = 0;
            for (int k = 0; k < n - 100; ++k) {
                const double i = eoc + k;
                const double level = SettledLevel(model, inst.CableEndIndex(), i + 100, 400.0);
                if (std::isnan(level) || i > 7900)
                    continue;
                const double z = zRef * level / (2 - level);
                if (!(z < 2 * zRef && z > zRef / 5))
                    continue;
                if (std::fabs(out[(size_t)k] - z) > worst) {
                    worst = std::fabs(out[(size_t)k] - z);
                    worstAt = k;
                }
                ++compared;
            }
            EXPECT_GE(compared, 200);
            EXPECT_LE(worst, 0.5) << "at sample " << worstAt << " after the cable end";
            std::printf("[physics] type %d channel %d, %-45s worst %.3f Ohm (sample %d) over %d samples\n",
                        sv.type, sv.channel, s.name, worst, worstAt, compared);
        }
    }
}

}  // namespace
