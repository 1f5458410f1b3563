// Answers matched to their requests, and an instrument that answers late, answers garbage,
// goes away in the middle of an acquisition or does not answer at all: each call fails within
// the protocol's time-outs, no call succeeds with data that was not asked for, and the
// exchange is in step again afterwards.
#include "sim_fixture.h"
#include "instrument/calibration.h"
#include "debugoutput.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What one call took: on the simulator's clock (the protocol's pauses and time-outs, as a
// real instrument would take them) and in real time.
struct Took {
    ULONGLONG virtualMs;
    long long wallMs;
};

template <class F>
Took Time(CSimUsbDriver& sim, F call)
{
    const ULONGLONG v0 = sim.Now();
    const auto w0 = std::chrono::steady_clock::now();
    call();
    const auto wall = std::chrono::steady_clock::now() - w0;
    return {sim.Now() - v0, (long long)std::chrono::duration_cast<std::chrono::milliseconds>(wall).count()};
}

void Report(const char* what, int result, const Took& t)
{
    std::printf("[faults] %-55s result %d, %llu ms on the instrument's clock, %lld ms real\n", what, result,
                (unsigned long long)t.virtualMs, t.wallMs);
}

double Mean(const std::vector<double>& v, size_t first, size_t last)
{
    double s = 0.0;
    for (size_t i = first; i < last; ++i)
        s += v[i];
    return s / (double)(last - first);
}

// Alternating lines on channel 0, so that a block of one shot read into another shows.
SimCoupon AlternatingLine(int k)
{
    SimCoupon c;
    c.sections = {{4000.0, k % 2 ? 58.0 : 44.0}};
    return c;
}

// True when the trace reads the line the instrument had on its cable for shot k.
bool ReadsLine(const std::vector<double>& out, const SimCoupon& c, int k)
{
    const double z = c.sections[0].z;
    const int probeEnd = (int)c.probeSamples;
    for (int i = probeEnd + 300; i < probeEnd + 3100; ++i) {
        if (std::fabs(out[(size_t)i] - z) > 0.005 * z) {
            ADD_FAILURE() << "shot " << k << ": sample " << i << " reads " << out[(size_t)i] << ", the line is " << z;
            return false;
        }
    }
    return true;
}

// The line on channel 0 for shot k: its impedance from a reflection coefficient as the
// reflection formula gives it, Z = Z0 (1 + rho) / (1 - rho), alternating between two, so that a
// block of one shot read into another shows.
SimCoupon ReflectingLine(int k)
{
    const double rho = k % 2 ? 0.074 : -0.064, z0 = 50.0;
    SimCoupon c;
    c.sections = {{4000.0, z0 * (1.0 + rho) / (1.0 - rho)}};
    return c;
}

using Exchange = SimInstrumentTest;

// A page answer that comes after the time-out: that read fails; the next read brings the
// exchange in step, reading the late answer away, and returns its own page; nothing is shifted
// afterwards. Later reads take the protocol's 30 ms only.
TEST_F(Exchange, LateAnswerFailsItsOwnCallOnlyAndPagesStayInStep)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    for (int p = 100; p < 104; ++p)
        std::fill(inst.Page(p).begin(), inst.Page(p).end(), (BYTE)p);
    CTdrDevice dev;
    BYTE page[64];
    ASSERT_EQ(0, dev.ReadData(103, page));   // the connection in step
    std::memset(page, 0xEE, sizeof(page));
    sim.InjectFault({SimFault::Late, 0x86, 0xC3, 0, 1});
    int r = -1;
    Took t = Time(sim, [&] { r = dev.ReadData(100, page); });
    Report("page read, answer late", r, t);
    EXPECT_EQ(1, r);
    EXPECT_EQ(0xEE, page[0]);
    EXPECT_EQ(3000u + 30u, t.virtualMs);
    for (int p : {101, 102, 100, 103}) {
        t = Time(sim, [&] { r = dev.ReadData(p, page); });
        ASSERT_EQ(0, r) << p;
        EXPECT_EQ(std::vector<BYTE>(64, (BYTE)p), std::vector<BYTE>(page, page + 64)) << p;
        if (p != 101)
            EXPECT_EQ(30u, t.virtualMs) << p;
    }
    EXPECT_EQ(1, dev.Impl()->staleAnswers);   // the late answer, read and dropped
    sim.Sleep(6000);
    t = Time(sim, [&] { r = dev.ReadData(101, page); });
    EXPECT_EQ(0, r);
    EXPECT_EQ(30u, t.virtualMs);
    if (::testing::Test::HasFailure())
        return;
    Report("page reads after it (each)", 0, t);
}

// A late answer inside an acquisition fails that measurement; the next one drains the stale
// answer away and measures the line, with no exchange failing again.
TEST_F(Exchange, LateAnswerDuringAnAcquisitionFailsItAndTheNextMeasures)
{
    struct Case { const char* name; SimFault fault; } cases[] = {
        {"fire word answered late", {SimFault::Late, 0x86, 0x58, 3, 1}},
        {"fourth sample block request answered late", {SimFault::Late, 0x86, 0xA5, 3, 1}},
        {"fifth sample block late", {SimFault::Late, 0x88, -1, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        UseModelCalibration(0, s.AddInstrument(1, true));
        {
            CTdrDevice dev;
            SettleConnection(dev, s);
            s.InjectFault(c.fault);
            std::vector<double> out(1000, -1.0);
            int r = -1;
            Took t = Time(s, [&] { r = dev.PerformTest(0, 500, 1000, out.data(), nullptr); });
            Report(c.name, r, t);
            EXPECT_EQ(1, r);
            EXPECT_EQ(-1.0, out[0]);
            EXPECT_LE(t.virtualMs, 3000u + 1000u);
            const int failed = dev.Impl()->failedExchanges;
            for (int k = 0; k < 2; ++k) {
                t = Time(s, [&] { r = dev.PerformTest(0, 500, 1000, out.data(), nullptr); });
                ASSERT_EQ(0, r);
                EXPECT_NEAR(50.0, Mean(out, 0, 1000), 0.25);
                EXPECT_EQ(failed, dev.Impl()->failedExchanges);
            }
            EXPECT_EQ(0, dev.GetConnectionState());
        }
        SetUsbDriver(old);
    }
}

// A sample block that comes late, whenever it comes within the time-out, never becomes a part
// of a later record, whether the instrument throws unread blocks away when it fires or keeps
// them: the next request gets its own answer, the next acquisition reads its own line (a block
// kept is read away as an earlier request's).
TEST_F(Exchange, ALateSampleBlockNeverBecomesAPartOfALaterRecord)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    UseModelCalibration(0);
    std::fill(inst.Page(100).begin(), inst.Page(100).end(), (BYTE)100);
    CTdrDevice dev;
    std::vector<double> out(3600);
    int k = 0;
    for (bool keep : {false, true}) {
        inst.SetKeepsUnreadBlocks(keep);
        for (DWORD moment : {0u, 100u, 2500u}) {
            SCOPED_TRACE(::testing::Message() << (keep ? "kept" : "thrown away") << ", block " << moment
                                              << " ms after the time-out");
            sim.InjectFault({SimFault::Late, 0x88, -1, 4, 1, moment});
            inst.SetCoupon(0, ReflectingLine(++k));
            EXPECT_EQ(1, dev.PerformTest(0, 0, 3600, out.data(), nullptr));
            const int stale = dev.Impl()->staleAnswers;
            BYTE page[64];
            ASSERT_EQ(0, dev.ReadData(100, page));
            EXPECT_EQ(std::vector<BYTE>(64, 100), std::vector<BYTE>(page, page + 64));
            inst.SetCoupon(0, ReflectingLine(++k));
            ASSERT_EQ(0, dev.PerformTest(0, 0, 3600, out.data(), nullptr));
            EXPECT_TRUE(ReadsLine(out, ReflectingLine(k), k));
            EXPECT_FALSE(inst.HasInput(0x88));
            if (keep || moment == 0)
                EXPECT_EQ(stale + 1, dev.Impl()->staleAnswers);
        }
    }
}

// A lost answer, then an instrument that takes almost the whole transfer time-out over every
// answer: the next request comes back in step all the same (its check allows each answer the
// time measured), in the two requests of its check and its own. An instrument whose answers are
// all lost: the request that tries fails after one transfer time-out, says why on the debug
// output, and holds the window no longer; once the instrument answers again, the next request
// comes back in step.
TEST_F(Exchange, AResynchronisationFollowsTheAnswerTimeAndGivesUpWhenNothingComes)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    std::fill(inst.Page(100).begin(), inst.Page(100).end(), (BYTE)100);
    CTdrDevice dev;
    SettleConnection(dev, sim);
    BYTE page[64];
    for (DWORD answerMs : {700u, 1500u, 2990u}) {
        SCOPED_TRACE(::testing::Message() << "answers after " << answerMs << " ms");
        sim.SetAnswerTime(0);
        sim.InjectFault({SimFault::NoAnswer, 0x86, 0xC3, 0, 1});
        EXPECT_EQ(1, dev.ReadData(100, page));
        sim.SetAnswerTime(answerMs);
        int r = -1;
        Took t = Time(sim, [&] { r = dev.ReadData(100, page); });
        Report("page read after a lost answer, slow answers", r, t);
        ASSERT_EQ(0, r);
        EXPECT_EQ(std::vector<BYTE>(64, 100), std::vector<BYTE>(page, page + 64));
        EXPECT_EQ(TDR_RESYNC_CHECKED, dev.Impl()->lastResync);
        // The quick looks, two probes and the request itself, each the pause and the answer.
        EXPECT_LE(t.virtualMs, 3u * (30u + answerMs) + 2u * CTdrDeviceImpl::QuickLookMs);
    }
    sim.SetAnswerTime(0);
    sim.InjectFault({SimFault::NoAnswer, 0x86, -1, 0, 1});
    EXPECT_EQ(1, dev.ReadData(100, page));
    sim.InjectFault({SimFault::NoAnswer, 0x86, -1, 0, -1});
    DebugOutput debug;
    int r = -1;
    Took t = Time(sim, [&] { r = dev.ReadData(100, page); });
    Report("page read, every answer lost", r, t);
    EXPECT_EQ(1, r);
    // A quick look at each pipe, the probe's pause and one time-out, the request's own pause.
    EXPECT_LE(t.virtualMs, CTdrDeviceImpl::TransferTimeoutMs + 2u * 30u + 2u * CTdrDeviceImpl::QuickLookMs);
    EXPECT_EQ(TDR_RESYNC_GAVE_UP, dev.Impl()->lastResync);
    EXPECT_NE(std::string::npos, debug.Text().find("instrument: the answers could not be brought back in step ("));
    EXPECT_NE(std::string::npos, debug.Text().find("no answer came within 3000 ms"));
    EXPECT_NE(std::string::npos, debug.Text().find("); the request fails and the next one tries again\n"));
    sim.ClearFaults();
    ASSERT_EQ(0, dev.ReadData(100, page));
    EXPECT_EQ(std::vector<BYTE>(64, 100), std::vector<BYTE>(page, page + 64));
    EXPECT_TRUE(inst.pageWrites.empty());
}

// Garbage in place of an answer: an answer carries nothing that tells it from garbage (what
// it holds at offsets 0 and 1 differs between instruments), so the call that gets it takes it.
// It costs that one answer: the exchange stays in step, and the next calls get their own.
TEST_F(Exchange, GarbageInPlaceOfAnAnswerCostsThatAnswerOnly)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    UseModelCalibration(0);
    for (int p = 100; p < 102; ++p)
        std::fill(inst.Page(p).begin(), inst.Page(p).end(), (BYTE)p);
    CTdrDevice dev;
    BYTE page[64];
    ASSERT_EQ(0, dev.ReadData(101, page));   // the connection in step
    sim.InjectFault({SimFault::Garbage, 0x86, 0xC3, 0, 1});
    ASSERT_EQ(0, dev.ReadData(100, page));
    EXPECT_NE(std::vector<BYTE>(64, 100), std::vector<BYTE>(page, page + 64));
    for (int p : {101, 100}) {
        ASSERT_EQ(0, dev.ReadData(p, page));
        EXPECT_EQ(std::vector<BYTE>(64, (BYTE)p), std::vector<BYTE>(page, page + 64)) << p;
    }
    // A sample request answered with garbage: its answer carries nothing the acquisition uses.
    sim.InjectFault({SimFault::Garbage, 0x86, 0xA5, 2, 1});
    std::vector<double> out(1000, -1.0);
    ASSERT_EQ(0, dev.PerformTest(0, 500, 1000, out.data(), nullptr));
    EXPECT_NEAR(50.0, Mean(out, 0, 1000), 0.25);
    ASSERT_EQ(0, dev.PerformTest(0, 500, 1000, out.data(), nullptr));
    EXPECT_NEAR(50.0, Mean(out, 0, 1000), 0.25);
}

// The instrument goes away in the middle of an acquisition: the measurement fails at once,
// the connection reads "not found" and every later call fails without waiting.
TEST_F(Exchange, UnplugMidAcquisitionIsReportedAtOnceAndStays)
{
    const struct { const char* name; SimFault fault; } cases[] = {
        {"unplugged at the third sample block", {SimFault::Unplug, 0x88, -1, 2, 1}},
        {"unplugged at the fire word", {SimFault::Unplug, 0x02, 0x58, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        UseModelCalibration(0, s.AddInstrument(2, true));
        {
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            std::vector<double> out(100, -1.0);
            ASSERT_EQ(0, dev.PerformTest(1, 500, 100, out.data(), nullptr));   // the connection's first
            out.assign(100, -1.0);
            s.InjectFault(c.fault);
            int r = -1;
            const ULONGLONG waited = s.TimedOutMs();
            Took t = Time(s, [&] { r = dev.PerformTest(0, 500, 100, out.data(), nullptr); });
            Report(c.name, r, t);
            EXPECT_EQ(1, r);
            // No time-out is waited for.
            EXPECT_EQ(waited, s.TimedOutMs());
            EXPECT_EQ(3, dev.GetConnectionState());
            const int transfers = s.Transfers();
            t = Time(s, [&] { r = dev.PerformTest(0, 500, 100, out.data(), nullptr); });
            EXPECT_EQ(1, r);
            EXPECT_EQ(0u, t.virtualMs);
            EXPECT_EQ(-1, dev.SendUSB(0xFF0C));
            int count = 0;
            EXPECT_EQ(1, dev.CaptureEOC(0, nullptr, count, true));
            EXPECT_EQ(transfers, s.Transfers());
            EXPECT_EQ(2, dev.GetDeviceType());   // the type found at start stays
        }
        SetUsbDriver(old);
    }
}

// A configured instrument that answers nothing: start-up gives up after the first exchange,
// reports the instrument as not running its firmware, and what the application does next
// (ports, idle word, a test) fails at once.
TEST_F(Exchange, SilentInstrumentAtStartUpCostsOneTimeOut)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        CSimTdrInstrument& inst = s.AddInstrument(type, true);
        s.InjectFault({SimFault::NoAnswer, 0x86, -1, 0, -1});
        {
            CTdrDevice dev;
            int r = -1;
            Took t = Time(s, [&] { r = dev.Initialize(); });
            char what[80];
            std::snprintf(what, sizeof what, "silent type-%d instrument: Initialize", type);
            Report(what, r, t);
            EXPECT_EQ(2, r);
            EXPECT_EQ(2, dev.GetConnectionState());
            EXPECT_EQ(TDR_START_NO_ANSWER, dev.GetStartFailure());
            // One answer is waited for, in vain, after a quick look at each pipe; nothing is
            // written to the instrument.
            EXPECT_EQ(CTdrDeviceImpl::TransferTimeoutMs + 2 * CTdrDeviceImpl::QuickLookMs, s.TimedOutMs());
            EXPECT_GT(3000u + 200u, t.virtualMs);
            EXPECT_TRUE(inst.pageWrites.empty());
            const size_t sent = inst.commands.size();

            t = Time(s, [&] {
                dev.WritePortType(1, 0);
                dev.WritePortType(2, 0);
                dev.WritePortPolarity(1, 0);
                dev.WritePortPolarity(2, 0);
                dev.WritePortState(1, 0x09);
                dev.WritePortState(2, 0);
                dev.SendUSB(0xFF0C);
                double out[10];
                r = dev.PerformTest(0, 0, 10, out, nullptr);
            });
            EXPECT_EQ(1, r);
            EXPECT_EQ(0u, t.virtualMs);
            EXPECT_EQ(sent, inst.commands.size());
        }
        SetUsbDriver(old);
    }
}

// Start-up reads the calibrations of the channels the type serves, and those only.
TEST_F(Exchange, StartUpReadsTheServedChannelsOnly)
{
    const struct { int type; std::vector<int> channels; } cases[] = {{1, {0, 1, 6}}, {2, {0, 1, 2, 6, 7}}};
    for (const auto& c : cases) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        CSimTdrInstrument& inst = s.AddInstrument(c.type, true);
        {
            CTdrDevice dev;
            SettleConnection(dev, s);
            ASSERT_EQ(0, dev.Initialize());
            // Header, user table and first reference page of each served channel (the
            // instrument holds no reference); nothing else, and nothing written.
            std::vector<BYTE> expected(3 * c.channels.size(), 0xC3);
            EXPECT_EQ(expected, inst.commands) << c.type;
            EXPECT_TRUE(inst.pageWrites.empty());
        }
        SetUsbDriver(old);
    }
}

// The table of timings the exchange must stand: when a late answer arrives (ms after its
// request gave up), and how long the instrument takes over every answer (pipe reads and control
// requests alike, on the driver's clock; 0: at once).
const DWORD kLateMoments[] = {0, 5, 25, 45, 59, 61, 100, 250, 2990, 3500, 60000};
const DWORD kAnswerTimes[] = {0, 1, 15, 100, 500};
const SimEcho kEchoes[] = {SimEcho::CommandAndFirstPayloadByte, SimEcho::CommandAndZero,
                           SimEcho::RequestPayloadBytes, SimEcho::Nothing};

// A driver whose instrument takes this long over each answer and each control request.
void UseAnswerTime(CSimUsbDriver& s, DWORD ms)
{
    s.SetAnswerTime(ms);
    if (ms)
        s.SetControlCompletions({{SimCompletion::Later, ms}});
}

// An answer that comes late, at any moment after its request gave up, a next request however
// much later (the operator tests again at once, or after reading the message), and an
// instrument however slow over the answers that follow: no request ever gets another's answer,
// under every echo convention. Page reads return their own page or fail; status words are
// never one behind; once the late answer is in, every request succeeds again. In the third
// kind the late answer is the one to the page read that brings the exchange back in step.
TEST_F(Exchange, ALateAnswerAtAnyMomentNeverReachesALaterRequest)
{
    enum Kind { Pages, StatusWords, PagesAndTheirResync };
    const DWORD gaps[] = {0, 7000, 120000};
    int cells = 0, failedBefore = 0, failedAfter = 0;
    for (Kind kind : {Pages, StatusWords, PagesAndTheirResync}) {
        const bool pages = kind != StatusWords;
        for (SimEcho echo : kEchoes) {
            for (DWORD answerMs : kAnswerTimes) {
                for (DWORD moment : kLateMoments) {
                    for (DWORD gap : gaps) {
                        SCOPED_TRACE(::testing::Message()
                                     << (kind == Pages ? "page reads" : kind == StatusWords ? "status words" : "page reads, resync late too")
                                     << ", echo " << (int)echo << ", answers after " << answerMs << " ms, late answer "
                                     << moment << " ms after the time-out, next request " << gap << " ms after");
                        CSimUsbDriver s;
                        IUsbDriver* old = SetUsbDriver(&s);
                        UseAnswerTime(s, answerMs);
                        CSimTdrInstrument& inst = s.AddInstrument(1, true);
                        inst.SetEcho(echo);
                        for (int p = 100; p < 104; ++p)
                            std::fill(inst.Page(p).begin(), inst.Page(p).end(), (BYTE)p);
                        {
                            CTdrDevice dev;
                            // Request k: its own answer, or a failure.
                            auto request = [&](int k) {
                                if (pages) {
                                    const int p = 100 + k % 4;
                                    BYTE page[64];
                                    std::memset(page, 0xEE, sizeof page);
                                    const int r = dev.ReadData(p, page);
                                    if (r == 0) {
                                        EXPECT_EQ(std::vector<BYTE>(64, (BYTE)p), std::vector<BYTE>(page, page + 64)) << k;
                                    }
                                    return r == 0;
                                }
                                inst.statusWord = (uint16_t)(0x100 + k);
                                const int w = dev.SendUSB(0);
                                if (w != -1) {
                                    EXPECT_EQ(0x100 + k, w) << k;
                                }
                                return w != -1;
                            };
                            ASSERT_TRUE(request(0));   // the connection in step
                            const bool resyncLate = kind == PagesAndTheirResync;
                            s.InjectFault({SimFault::Late, 0x86, pages ? 0xC3 : 0x58, 0, 1, resyncLate ? 0 : moment});
                            EXPECT_FALSE(request(1));
                            // The next request reads that answer away, then the answer to one
                            // of its own page reads comes late.
                            if (resyncLate)
                                s.InjectFault({SimFault::Late, 0x86, 0xC3, 1, 1, moment});
                            s.Sleep(gap);
                            for (int k = 2; k < 6; ++k)
                                failedBefore += request(k) ? 0 : 1;
                            s.Sleep(moment);
                            for (int k = 6; k < 9; ++k) {
                                const bool ok = request(k);
                                EXPECT_TRUE(ok) << k;
                                failedAfter += ok ? 0 : 1;
                            }
                            EXPECT_EQ(0, s.PendingTransfers());
                        }
                        SetUsbDriver(old);
                        ++cells;
                        if (::testing::Test::HasFailure())
                            return;
                    }
                }
            }
        }
    }
    std::printf("[faults] %d cells; requests failed while a late answer was on its way: %d, after: %d\n", cells,
                failedBefore, failedAfter);
}

// The same for the answers inside an acquisition: the fire word's answer, a sample request's
// answer or a sample block comes late, at any moment, with an instrument however slow; the
// measurements that follow, each on another line, read their own line or fail, the status word
// read after each is never one behind, and all succeed once the late answer is in. (A suite of its own, so that its many cells run beside the
// others.)
using LateAnswer = SimInstrumentTest;
TEST_F(LateAnswer, InAnAcquisitionNeverReachesALaterOne)
{
    const struct { const char* name; int endpoint, command, skip; } sites[] = {
        {"fire word", 0x86, 0x58, 2},   // after the status and prepare words (the channel is selected)
        {"fourth sample request", 0x86, 0xA5, 3},
        {"fifth sample block", 0x88, -1, 4},
    };
    const DWORD moments[] = {0, 45, 100, 250, 3500, 60000};
    for (const auto& site : sites) {
        for (SimEcho echo : kEchoes) {
            for (DWORD answerMs : kAnswerTimes) {
                for (DWORD moment : moments) {
                    SCOPED_TRACE(::testing::Message() << site.name << " late, echo " << (int)echo << ", answers after "
                                                      << answerMs << " ms, late answer " << moment
                                                      << " ms after the time-out");
                    CSimUsbDriver s;
                    IUsbDriver* old = SetUsbDriver(&s);
                    UseAnswerTime(s, answerMs);
                    CSimTdrInstrument& inst = s.AddInstrument(1, true);
                    inst.SetEcho(echo);
                    UseModelCalibration(0, inst);
                    {
                        CTdrDevice dev;
                        std::vector<double> out(3600);
                        // Measurement k, then the status word (the program polls the inputs
                        // between tests): each its own, or a failure.
                        auto measure = [&](int k) {
                            inst.SetCoupon(0, AlternatingLine(k));
                            inst.statusWord = (uint16_t)(0x1000 + k);
                            std::fill(out.begin(), out.end(), -1.0);
                            const int r = dev.PerformTest(0, 0, 3600, out.data(), nullptr);
                            EXPECT_TRUE(r == 0 || r == 1) << r;
                            inst.statusWord = (uint16_t)(0x2000 + k);
                            const int w = dev.SendUSB(0);
                            if (w != -1) {
                                EXPECT_EQ(0x2000 + k, w) << "status after shot " << k;
                            }
                            return r == 0 && ReadsLine(out, AlternatingLine(k), k) && w != -1;
                        };
                        ASSERT_TRUE(measure(0));
                        s.InjectFault({SimFault::Late, site.endpoint, site.command, site.skip, 1, moment});
                        EXPECT_FALSE(measure(1));
                        for (int k = 2; k < 5; ++k)
                            measure(k);
                        s.Sleep(moment);
                        for (int k = 5; k < 7; ++k)
                            EXPECT_TRUE(measure(k)) << k;
                        EXPECT_EQ(0, dev.GetConnectionState());
                    }
                    SetUsbDriver(old);
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

// The pages that the program's own parts write on an instrument of the type: the calibration
// pages (headers, tables and end-of-cable references of every channel; on type 0 the texts too).
std::vector<bool> PagesThePartsWrite(int type)
{
    std::vector<bool> pages(256, false);
    if (type == 0) {
        for (int p = 27; p <= 122; ++p)
            pages[(size_t)p] = p <= 82 || p >= 85;
    } else {
        for (int c = 0; c < 9; ++c)
            for (int p = 23 * c + 9; p <= 23 * c + 30; ++p)
                pages[(size_t)p] = true;
    }
    return pages;
}

// One cell of a table: a driver of its own, installed while the cell lives, with one
// instrument of the type under the echo convention, and the channel records at their start.
struct OwnInstrument {
    CSimUsbDriver s;
    IUsbDriver* old;
    CSimTdrInstrument& inst;
    OwnInstrument(int type, SimEcho echo) : old(SetUsbDriver(&s)), inst(s.AddInstrument(type, true))
    {
        inst.SetEcho(echo);
        for (auto& c : TdrChannels)
            c = CChannel();
    }
    ~OwnInstrument() { SetUsbDriver(old); }
};

const struct { const char* name; SimEcho echo; } kConventions[] = {
    {"command and first payload byte", SimEcho::CommandAndFirstPayloadByte},
    {"command and zero", SimEcho::CommandAndZero},
    {"the request's first two payload bytes", SimEcho::RequestPayloadBytes},
    {"nothing", SimEcho::Nothing},
};

// What an instrument may do that the protocol does not rule out, under every echo convention,
// on every type: answer every request (a write's above all) with the request's own bytes, keep
// nothing written to one page or to any, deliver a sample block after its acquisition has failed
// and after the next request, the answers flowing meanwhile; carry out a request whose write the
// driver reported failed or short (a sample request above all, its block kept when the
// instrument fires again); take up to the transfer time-out over every answer; answer a page
// that the program reads with bytes that change at each read. The program starts, saves a
// calibration, writes and reads pages, reads status words and measures: no request returns
// another request's bytes or an earlier shot's block with success; once a late block is in or
// the writes are reported as they went, everything succeeds and reads what the instrument holds
// and what the line is; and the program writes no page but those its parts write (and the one
// the test writes itself). (A suite of its own, so that its many cells run beside the others.)
using InstrumentFaults = SimInstrumentTest;
TEST_F(InstrumentFaults, NoneMakesARequestReturnAnothersAnswer)
{
    enum Kind {
        RequestEcho, OnePageKeepsNothing, MemoryKeepsNothing, LateBlock, SampleWriteTaken, WritesTaken,
        SlowAnswers, ChangingPage
    };
    const struct { const char* name; Kind kind; DWORD ms; SimFault::Kind taken; } behaviours[] = {
        {"answers carry the request", RequestEcho, 0, SimFault::Fail},
        {"the header page of channel 0 keeps nothing written", OnePageKeepsNothing, 0, SimFault::Fail},
        {"the whole memory keeps nothing written", MemoryKeepsNothing, 0, SimFault::Fail},
        {"a sample block 100 ms late", LateBlock, 100, SimFault::Fail},
        {"a sample block 1.5 s late", LateBlock, 1500, SimFault::Fail},
        {"a sample block a minute late", LateBlock, 60000, SimFault::Fail},
        {"a sample request carried out, its write reported failed; unread blocks kept", SampleWriteTaken, 0,
         SimFault::FailTaken},
        {"a sample request carried out, 64 of its 68 bytes reported; unread blocks kept", SampleWriteTaken, 0,
         SimFault::ShortTaken},
        {"every 5th request carried out, its write reported failed; unread blocks kept", WritesTaken, 5,
         SimFault::FailTaken},
        {"every 3rd request carried out, 64 of its 68 bytes reported", WritesTaken, 3, SimFault::ShortTaken},
        {"every answer 700 ms", SlowAnswers, 700, SimFault::Fail},
        {"every answer 3 s, the transfer time-out", SlowAnswers, 3000, SimFault::Fail},
        {"the probe pages 255 and channel 0's first reference page change at each read", ChangingPage, 0,
         SimFault::Fail},
    };
    const int kWritten = 100;   // the page the test writes through the programming interface
    int cells = 0, failedWhileLate = 0;
    for (const auto& b : behaviours) {
        for (const auto& convention : kConventions) {
            for (int type : {0, 1, 2}) {
                SCOPED_TRACE(::testing::Message() << b.name << ", echo " << convention.name << ", type " << type);
                OwnInstrument cell(type, convention.echo);
                CSimUsbDriver& s = cell.s;
                CSimTdrInstrument& inst = cell.inst;
                const int ps = inst.PageSize();
                // Pages of their own content each, so that one read in another's place shows.
                for (int p = kWritten; p < kWritten + 8; ++p)
                    for (int i = 0; i < ps; ++i)
                        inst.Page(p)[(size_t)i] = (BYTE)(p * 7 + i * 13);
                const int header = type == 0 ? 40 : 9;
                if (b.kind == RequestEcho)
                    inst.SetRequestEcho(true);
                if (b.kind == OnePageKeepsNothing)
                    inst.ProtectPage(header);
                if (b.kind == MemoryKeepsNothing)
                    inst.ProtectMemory(true);
                if (b.kind == SampleWriteTaken || b.kind == WritesTaken)
                    inst.SetKeepsUnreadBlocks(true);
                if (b.kind == SlowAnswers)
                    s.SetAnswerTime(b.ms);
                if (b.kind == ChangingPage) {
                    inst.SetChangingPage(255);
                    inst.SetChangingPage(type == 0 ? 45 : 12);
                }
                {
                    CTdrDevice dev;
                    ASSERT_EQ(0, dev.Initialize());
                    // Channel 0's calibration as the instrument holds it.
                    const std::vector<BYTE>& h = inst.Page(header);
                    float level, z0;
                    std::memcpy(&level, &h[type == 0 ? 4 : 8], 4);
                    std::memcpy(&z0, &h[type == 0 ? 8 : 4], 4);
                    EXPECT_EQ((double)level, TdrChannels[0].incidentLevel);
                    EXPECT_EQ((double)z0, TdrChannels[0].Z0);

                    // An ordinary save of channel 0 (its pages written), a page written.
                    CCalibration cal(0);
                    cal.incidentLevel *= 1.01;
                    EXPECT_EQ(0, dev.SaveCalibration(cal, false));
                    std::vector<BYTE> pattern((size_t)ps, 0x5A);
                    EXPECT_EQ(0, dev.WriteData(kWritten, pattern.data()));

                    // Each request: its own answer or a failure.
                    int k = 0;
                    auto readPage = [&] {
                        const int p = kWritten + k % 8;
                        std::vector<BYTE> page((size_t)ps, 0xEE);
                        const int r = dev.ReadData(p, page.data());
                        if (r == 0)
                            EXPECT_EQ(inst.Page(p), page) << "page " << p;
                        return r == 0;
                    };
                    auto status = [&] {
                        inst.statusWord = (uint16_t)(0x4000 + k);
                        const int w = dev.SendUSB(0);
                        if (w != -1)
                            EXPECT_EQ(0x4000 + k, w);
                        return w != -1;
                    };
                    std::vector<double> out(3600);
                    auto measure = [&] {
                        inst.SetCoupon(0, ReflectingLine(k));
                        UseModelCalibration(0, inst);
                        const int r = dev.PerformTest(0, 0, 3600, out.data(), nullptr);
                        EXPECT_TRUE(r == 0 || r == 1) << r;
                        return r == 0 && ReadsLine(out, ReflectingLine(k), k);
                    };
                    auto everything = [&] {
                        ++k;
                        const bool page = readPage(), word = status(), shot = measure();
                        return page && word && shot;
                    };
                    ASSERT_TRUE(everything());
                    if (b.kind == LateBlock) {
                        s.InjectFault({SimFault::LateAlone, 0x88, -1, 4, 1, b.ms});
                        ++k;
                        EXPECT_FALSE(measure());
                        for (int n = 0; n < 3; ++n)
                            failedWhileLate += everything() ? 0 : 1;
                        s.Sleep(b.ms);
                    } else if (b.kind == SampleWriteTaken) {
                        s.InjectFault({b.taken, 0x02, 0xA5, 3, 1});
                        ++k;
                        EXPECT_FALSE(measure());
                    } else if (b.kind == WritesTaken) {
                        s.SetTakenWriteFailures((int)b.ms, b.taken);
                        for (int n = 0; n < 4; ++n)
                            failedWhileLate += everything() ? 0 : 1;
                        s.SetTakenWriteFailures(0, b.taken);
                    } else if (b.kind == SlowAnswers || b.kind == ChangingPage) {
                        // An answer lost: the exchange comes back in step by learned answers.
                        s.InjectFault({SimFault::NoAnswer, 0x86, 0xC3, 0, 1});
                        ++k;
                        EXPECT_FALSE(readPage());
                    } else {
                        // An answer lost: the next request brings the exchange back in step,
                        // after the program has written pages.
                        s.InjectFault({SimFault::Late, 0x86, 0xC3, 0, 1, 0});
                        ++k;
                        EXPECT_FALSE(readPage());
                    }
                    for (int n = 0; n < 3; ++n)
                        EXPECT_TRUE(everything()) << "request group " << k;
                    EXPECT_EQ(0, s.AnswersOnTheirWay());
                    EXPECT_EQ(0, dev.GetConnectionState());
                }
                const std::vector<bool> parts = PagesThePartsWrite(type);
                for (int p : inst.pageWrites)
                    EXPECT_TRUE(parts[(size_t)p] || p == kWritten) << "page " << p << " written";
                ++cells;
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    std::printf("[faults] %d cells; request groups that failed while a sample block was on its way or writes "
                "were reported failed: %d\n",
                cells, failedWhileLate);
}

// Shot k on channel 0, on the line of shot k (the channel's calibration that of the model): it
// fails with its code, or reads that line.
bool MeasuresItsOwnLine(CTdrDevice& dev, CSimTdrInstrument& inst, int k)
{
    inst.SetCoupon(0, ReflectingLine(k));
    std::vector<double> out(3600);
    const int r = dev.PerformTest(0, 0, 3600, out.data(), nullptr);
    EXPECT_TRUE(r == 0 || r == 1) << r;
    return r == 0 && ReadsLine(out, ReflectingLine(k), k);
}

// Sample blocks that keep coming late (every 8th block the instrument puts out comes MS after
// the read that waited for it gave up), on every type, whether the instrument throws unread
// blocks away when it fires or keeps them: an acquisition's own block often comes late while an
// earlier one is still owed, and no acquisition succeeds with another's block in it (each that
// succeeds reads its own line, Z0 (1 + rho) / (1 - rho)). Once the lateness stops and the
// instrument has been quiet for 70 s, every acquisition succeeds and reads its own line.
TEST_F(InstrumentFaults, RepeatingLateBlocksNeverBecomeAnotherAcquisitionsData)
{
    int cells = 0, succeeded = 0, tried = 0;
    for (int type : {0, 1, 2}) {
        for (DWORD lateMs : {1000u, 3500u, 60000u}) {
            for (bool keep : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "type " << type << ", every 8th block " << lateMs << " ms late, "
                                                  << (keep ? "unread blocks kept" : "unread blocks thrown away"));
                OwnInstrument cell(type, SimEcho::CommandAndFirstPayloadByte);
                cell.inst.SetKeepsUnreadBlocks(keep);
                CTdrDevice dev;
                ASSERT_EQ(0, dev.Initialize());
                int k = 0;
                auto measure = [&] {
                    UseModelCalibration(0, cell.inst);
                    return MeasuresItsOwnLine(dev, cell.inst, ++k);
                };
                ASSERT_TRUE(measure());
                cell.s.SetLateBlocks(8, lateMs);
                for (int n = 0; n < 12; ++n, ++tried)
                    succeeded += measure() ? 1 : 0;
                cell.s.SetLateBlocks(0, 0);
                cell.s.Sleep(70000);
                for (int n = 0; n < 3; ++n)
                    EXPECT_TRUE(measure()) << "acquisition " << k << " after the lateness stopped";
                EXPECT_EQ(0, dev.GetConnectionState());
                ++cells;
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    std::printf("[faults] %d cells; acquisitions that succeeded, each with its own line, while blocks came late: %d "
                "of %d\n",
                cells, succeeded, tried);
}

// A block that a previous run's acquisition gave up on comes after the next run has connected,
// at any moment: the new run's acquisitions read their own lines or fail, and all succeed once
// the block is in.
TEST_F(InstrumentFaults, APreviousRunsLateBlockNeverBecomesTheNextRunsData)
{
    for (int type : {0, 1, 2}) {
        for (DWORD lateMs : {100u, 1500u, 5000u, 60000u}) {
            for (bool keep : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "type " << type << ", the block " << lateMs << " ms late, "
                                                  << (keep ? "unread blocks kept" : "unread blocks thrown away"));
                OwnInstrument cell(type, SimEcho::CommandAndZero);
                cell.inst.SetKeepsUnreadBlocks(keep);
                int k = 0;
                auto measure = [&](CTdrDevice& dev) {
                    UseModelCalibration(0, cell.inst);
                    return MeasuresItsOwnLine(dev, cell.inst, ++k);
                };
                {
                    CTdrDevice dev;
                    ASSERT_EQ(0, dev.Initialize());
                    ASSERT_TRUE(measure(dev));
                    cell.s.InjectFault({SimFault::LateAlone, 0x88, -1, 6, 1, lateMs});
                    EXPECT_FALSE(measure(dev));
                }
                CTdrDevice dev;
                ASSERT_EQ(0, dev.Initialize());
                for (int n = 0; n < 3; ++n)
                    measure(dev);
                cell.s.Sleep(lateMs);
                for (int n = 0; n < 3; ++n)
                    EXPECT_TRUE(measure(dev)) << "acquisition " << k;
                EXPECT_EQ(0, cell.s.AnswersOnTheirWay());
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// A page of the program's own that reads differently each time (a worn cell) is learned from one
// read at a connection and seldom drawn into the sequence that checks it: whether it is drawn
// or not, it never fails a request later. Over many connections on every type, each followed by
// a lost answer: the next two requests both get their own answers.
TEST_F(InstrumentFaults, APageThatReadsDifferentlyEachTimeNeverFailsARequestLater)
{
    int failed = 0, tried = 0;
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        for (int trial = 0; trial < 100; ++trial) {
            OwnInstrument cell(type, SimEcho::RequestPayloadBytes);
            const int ps = cell.inst.PageSize();
            for (int i = 0; i < ps; ++i)
                cell.inst.Page(100)[(size_t)i] = (BYTE)(i * 13 + 1);
            cell.inst.SetChangingPage(type == 0 ? 45 : 12);   // channel 0's first reference page
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            std::vector<BYTE> page((size_t)ps);
            cell.s.InjectFault({SimFault::NoAnswer, 0x86, 0xC3, 0, 1});
            EXPECT_NE(0, dev.ReadData(100, page.data()));
            for (int n = 0; n < 2; ++n) {
                ++tried;
                std::fill(page.begin(), page.end(), (BYTE)0xEE);
                const bool own = dev.ReadData(100, page.data()) == 0 && page == cell.inst.Page(100);
                failed += own ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(0, failed) << "of " << tried << " requests after a lost answer";
}

// An instrument that was never calibrated (its memory erased: every byte 0xFF) still offers
// answers to tell apart (an erased page and the port bytes): an answer that comes late is read
// away, and after one that is lost the exchange comes back in step the sound way. One whose
// memory and ports all read zero offers none: after a lost answer it comes back by the weaker
// quiet-pipe way, and still every request gets its own answer.
TEST_F(InstrumentFaults, AnErasedOrBlankInstrumentStaysUsable)
{
    for (bool zeros : {false, true}) {
        for (const auto& convention : kConventions) {
            for (int type : {0, 1, 2}) {
                SCOPED_TRACE(::testing::Message() << (zeros ? "memory of zeros" : "memory erased") << ", echo "
                                                  << convention.name << ", type " << type);
                OwnInstrument cell(type, convention.echo);
                CSimUsbDriver& s = cell.s;
                CSimTdrInstrument& inst = cell.inst;
                inst.EraseMemory();
                if (zeros)
                    for (int p = 0; p < 256; ++p)
                        std::fill(inst.Page(p).begin(), inst.Page(p).end(), 0);
                {
                    CTdrDevice dev;
                    ASSERT_EQ(0, dev.Initialize());
                    for (int k = 0; k < 6; ++k) {
                        if (k == 2)
                            s.InjectFault({SimFault::Late, 0x86, 0x58, 0, 1, 0});
                        if (k == 4)
                            s.InjectFault({SimFault::NoAnswer, 0x86, 0x58, 0, 1});
                        inst.statusWord = (uint16_t)(0x100 + k);
                        const int w = dev.SendUSB(0);
                        if (k == 3)
                            EXPECT_EQ(TDR_RESYNC_DRAINED, dev.Impl()->lastResync);
                        if (k == 2 || k == 4) {
                            EXPECT_EQ(-1, w);
                            continue;
                        }
                        EXPECT_EQ(0x100 + k, w) << k;
                        inst.SetCoupon(0, ReflectingLine(k));
                        UseModelCalibration(0, inst);
                        std::vector<double> out(3600);
                        ASSERT_EQ(0, dev.PerformTest(0, 0, 3600, out.data(), nullptr)) << k;
                        EXPECT_TRUE(ReadsLine(out, ReflectingLine(k), k));
                    }
                    EXPECT_EQ(zeros ? TDR_RESYNC_QUIET_PIPE : TDR_RESYNC_CHECKED, dev.Impl()->lastResync);
                }
                EXPECT_TRUE(inst.pageWrites.empty());
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
}

// A start-up whose page answer comes late fails; the next start, however much later, whenever
// the late answer arrives and however slow the instrument, reads every channel's calibration as
// a start-up without it does (the program starts the instrument again at the next test). (A
// suite of its own, so that its many cells run beside the others.)
using LateStart = SimInstrumentTest;
TEST_F(LateStart, AStartAfterALateAnswerAtStartUpReadsTheRightCalibration)
{
    struct Stored {
        double z0, level, table0;
        int eocIndex;
        bool operator==(const Stored& o) const
        {
            return z0 == o.z0 && level == o.level && table0 == o.table0 && eocIndex == o.eocIndex;
        }
    };
    auto stored = [](int c) {
        const CChannel& ch = TdrChannels[c];
        return Stored{ch.Z0, ch.incidentLevel, ch.table[0], ch.eocIndex};
    };
    const int channels[] = {0, 1, 6};
    struct Cell { SimEcho echo; DWORD answerMs, moment, gap; };
    std::vector<Cell> cells;
    for (SimEcho echo : kEchoes)
        for (DWORD answerMs : kAnswerTimes)
            for (DWORD moment : {0u, 25u, 45u, 100u, 3500u, 60000u})
                for (DWORD gap : {0u, 7000u, 120000u})
                    cells.push_back({echo, answerMs, moment, gap});
    for (const Cell& cell : cells) {
        const DWORD moment = cell.moment, gap = cell.gap;
        SCOPED_TRACE(::testing::Message() << "echo " << (int)cell.echo << ", answers after " << cell.answerMs
                                          << " ms, late answer " << moment << " ms after the time-out, next start "
                                          << gap << " ms after");
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        UseAnswerTime(s, cell.answerMs);
        s.AddInstrument(1, true).SetEcho(cell.echo);
        // Every channel a calibration of its own, so that one read in another's place shows.
        {
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            for (int c : channels) {
                CCalibration cal(c);
                cal.Z0 = 48.0 + c;
                cal.incidentLevel = 22000.0 + 150.0 * c;
                cal.table[0] = 21000.0 + 10.0 * c;
                cal.table[1] = 49.0 + c;
                dev.SaveCalibration(cal, false);
            }
        }
        std::vector<Stored> expected;
        {
            for (auto& c : TdrChannels)
                c = CChannel();
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            for (int c : channels)
                expected.push_back(stored(c));
            ASSERT_FALSE(expected[0] == expected[1]);
            ASSERT_EQ(48.0 + 6, expected[2].z0);
        }
        s.InjectFault({SimFault::Late, 0x86, 0xC3, 2, 1, moment});
        {
            CTdrDevice dev;
            EXPECT_EQ(2, dev.Initialize());
        }
        s.Sleep(gap);
        int starts = 0, r = -1;
        while (r != 0 && starts < 40) {
            for (auto& c : TdrChannels)
                c = CChannel();
            CTdrDevice dev;
            r = dev.Initialize();
            ++starts;
        }
        ASSERT_EQ(0, r);
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_TRUE(expected[k] == stored(channels[k])) << "channel " << channels[k];
        SetUsbDriver(old);
        if (::testing::Test::HasFailure())
            return;
    }
}

}  // namespace

namespace {

// Instruments differ in what their answers carry at offsets 0 and 1; the program reads the
// payload only. Under every convention: start-up, a measurement, a page written and read back
// and a port written and read back; then an answer that comes late fails its own call only,
// and the next page read and measurement get their own answers.
TEST_F(Exchange, EveryEchoConventionStartsMeasuresAndStaysInStep)
{
    const struct { const char* name; SimEcho echo; } conventions[] = {
        {"command and first payload byte", SimEcho::CommandAndFirstPayloadByte},
        {"command and zero", SimEcho::CommandAndZero},
        {"the request's first two payload bytes", SimEcho::RequestPayloadBytes},
        {"nothing", SimEcho::Nothing},
    };
    for (const auto& c : conventions) {
        for (int type : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", type " << type);
            CSimUsbDriver s;
            IUsbDriver* old = SetUsbDriver(&s);
            CSimTdrInstrument& inst = s.AddInstrument(type, true);
            inst.SetEcho(c.echo);
            {
                CTdrDevice dev;
                ASSERT_EQ(0, dev.Initialize());
                UseModelCalibration(0, inst);
                std::vector<double> out(1000, -1.0);
                ASSERT_EQ(0, dev.PerformTest(0, 500, 1000, out.data(), nullptr));
                EXPECT_NEAR(50.0, Mean(out, 0, 1000), 0.25);

                const int ps = type == 0 ? 32 : 64;
                std::vector<BYTE> page((size_t)ps), back((size_t)ps, 0);
                for (int i = 0; i < ps; ++i)
                    page[(size_t)i] = (BYTE)(7 * i + type);
                ASSERT_EQ(0, dev.WriteData(150, page.data()));
                ASSERT_EQ(0, dev.ReadData(150, back.data()));
                EXPECT_EQ(page, back);

                unsigned char port = 0;
                dev.WritePortState(1, 0x09);
                dev.ReadPortState(1, port);
                EXPECT_EQ(0x09, port);

                s.InjectFault({SimFault::Late, 0x86, 0xC3, 0, 1});
                std::fill(back.begin(), back.end(), 0);
                EXPECT_EQ(1, dev.ReadData(150, back.data()));
                ASSERT_EQ(0, dev.ReadData(150, back.data()));
                EXPECT_EQ(page, back);
                ASSERT_EQ(0, dev.PerformTest(0, 500, 1000, out.data(), nullptr));
                EXPECT_NEAR(50.0, Mean(out, 0, 1000), 0.25);
                EXPECT_EQ(0, dev.GetConnectionState());
            }
            SetUsbDriver(old);
        }
    }
}

}  // namespace
