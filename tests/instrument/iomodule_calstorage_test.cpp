#include "iomodule_simfixture.h"
#include <cmath>
#include <limits>
#include <string>

namespace {

using CalStorage = IoModuleSimTest;

void Fill(CCalibration& cal, double z0, double level, double base)
{
    cal.Z0 = z0;
    cal.incidentLevel = level;
    for (int k = 0; k < 8; ++k) {
        cal.table[2 * k] = base + 1000.125 * k;
        cal.table[2 * k + 1] = z0 + 0.3 * k + 0.0001;
    }
}

// Pages of a channel's two sets as this layout keeps them.
struct Layout {
    int type, channel, storedAs;
};

std::vector<std::vector<BYTE>> Pages(CSimTdrInstrument& sim, const std::vector<int>& pages)
{
    std::vector<std::vector<BYTE>> v;
    for (int p : pages)
        v.push_back(sim.Page(p));
    return v;
}

TEST_F(CalStorage, SavedSetsReadBackBitExactAndAUserSaveLeavesTheFactorySet)
{
    const Layout layouts[] = {{0, 0, 0}, {0, 6, 6}, {0, 1, 0}, {1, 1, 1}, {2, 7, 7}};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(::testing::Message() << "type " << l.type << " channel " << l.channel);
        CSimTdrInstrument& sim = Reset(l.type);
        std::unique_ptr<CTdrDevice> dev(new CTdrDevice);
        ASSERT_EQ(0, dev->Initialize());

        CCalibration factory(l.channel);
        Fill(factory, 49.123456789, 24567.891, 20000.5);
        CalibratedBy = L"Factory Characterisation Bench";
        CalibrationDate = L"2026-12-01";
        ASSERT_EQ(0, dev->SaveFactoryCalibration(factory));

        std::vector<int> factoryPages, userPages;
        const int c = l.storedAs;
        if (l.type == 0) {
            factoryPages = {27, 28, 29, 30, 31, c == 6 ? 34 : 32, c == 6 ? 35 : 33};
            userPages = {36, 37, 38, 39, 40, c == 6 ? 43 : 41, c == 6 ? 44 : 42};
            const std::vector<BYTE>& h = sim.Page(31);
            const int at = c == 6 ? 12 : 4;
            EXPECT_EQ(54321, IntAt(h, 0));
            EXPECT_EQ((float)factory.incidentLevel, FloatAt(h, at));   // level before Z0
            EXPECT_EQ((float)factory.Z0, FloatAt(h, at + 4));
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ((float)factory.table[k],
                          FloatAt(sim.Page((c == 6 ? 34 : 32) + k / 8), 4 * (k % 8)));
            EXPECT_EQ(std::string("F\0a\0", 4), std::string((const char*)sim.Page(27).data(), 4));
        } else {
            const std::vector<BYTE>& h = sim.Page(23 * c + 9);
            EXPECT_EQ(54321, IntAt(h, 0));
            EXPECT_EQ((float)factory.Z0, FloatAt(h, 20));              // Z0 before level
            EXPECT_EQ((float)factory.incidentLevel, FloatAt(h, 24));
            EXPECT_EQ((float)TdrChannels[c].eocCount, FloatAt(h, 28));
            EXPECT_EQ((float)TdrChannels[c].eocIndex, FloatAt(h, 32));
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ((float)factory.table[k], FloatAt(sim.Page(23 * c + 11), 4 * k));
            factoryPages = {23 * c + 11};
            userPages = {23 * c + 10};
        }
        const auto factoryBefore = Pages(sim, factoryPages);
        const std::vector<BYTE> headerBefore = sim.Page(l.type == 0 ? 31 : 23 * c + 9);

        // An ordinary save without a fitted table only takes the new level and Z0.
        CCalibration user(l.channel);
        Fill(user, 51.5, 23456.25, 0.0);
        user.table[0] = 0.0;
        CalibratedBy = L"Operator";
        CalibrationDate = L"2026-12-16";
        const std::vector<double> userTable(l.type == 0 ? user.table : TdrChannels[c].table,
                                            (l.type == 0 ? user.table : TdrChannels[c].table) + 16);
        ASSERT_EQ(0, dev->SaveCalibration(user, false));
        EXPECT_EQ(factoryBefore, Pages(sim, factoryPages));
        if (l.type == 0) {
            EXPECT_EQ(headerBefore, sim.Page(31));
        } else {
            const std::vector<BYTE>& h = sim.Page(23 * c + 9);
            EXPECT_EQ(0, std::memcmp(&headerBefore[20], &h[20], 44));   // factory slots, rest
            EXPECT_EQ((float)user.Z0, FloatAt(h, 4));
            EXPECT_EQ((float)user.incidentLevel, FloatAt(h, 8));
        }

        // A new start reads the user set; a factory load the factory set.
        dev.reset();
        ResetRecords();
        dev.reset(new CTdrDevice);
        ASSERT_EQ(0, dev->Initialize());
        EXPECT_EQ(F(user.Z0), TdrChannels[c].Z0);
        EXPECT_EQ(F(user.incidentLevel), TdrChannels[c].incidentLevel);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(F(userTable[(size_t)k]), TdrChannels[c].table[k]) << k;
        if (l.type == 0) {
            EXPECT_EQ(CString(L"Operator"), CalibratedBy);
            EXPECT_EQ(CString(L"2026-12-16"), CalibrationDate);
        }

        CCalibration loaded(l.channel);
        loaded.points->AddHead(1, 1.0, 2.0, 3.0);
        ASSERT_TRUE(dev->LoadFactoryCalibration(loaded));
        EXPECT_EQ(0, loaded.points->GetCount());
        EXPECT_EQ(F(factory.Z0), loaded.Z0);
        EXPECT_EQ(F(factory.incidentLevel), loaded.incidentLevel);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(F(factory.table[k]), loaded.table[k]) << k;
        EXPECT_EQ(loaded.Z0, TdrChannels[c].Z0);   // the record follows the factory load
        if (l.type == 0)
            EXPECT_EQ(CString(L"Factory Characterisation Bench"), CalibratedBy);
    }
}

TEST_F(CalStorage, SavesWriteTheirChannelsPagesOnly)
{
    struct Case { int type, channel; bool characterize; std::vector<int> pages; } cases[] = {
        {2, 3, false, {78, 79}},
        {1, 1, true, {32, 33, 32, 34}},
        {0, 0, false, {36, 37, 38, 39, 40, 41, 42}},
        {0, 2, false, {36, 37, 38, 39, 40, 41, 42}},
        {0, 6, false, {36, 37, 38, 39, 40, 43, 44}},
        {0, 6, true, {36, 37, 38, 39, 40, 43, 44, 27, 28, 29, 30, 31, 34, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " channel " << c.channel);
        CSimTdrInstrument& sim = Reset(c.type);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        CCalibration cal(c.channel);
        sim.pageWrites.clear();
        EXPECT_EQ(0, dev.SaveCalibration(cal, c.characterize));
        EXPECT_EQ(c.pages, sim.pageWrites);
    }
}

TEST_F(CalStorage, EndOfCableReferenceRoundTripsOnItsPages)
{
    struct Case { int type, channel, first, last; } cases[] = {
        {2, 3, 81, 99}, {1, 0, 12, 30}, {0, 0, 45, 82}, {0, 6, 85, 122},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " channel " << c.channel);
        CSimTdrInstrument& sim = Reset(c.type);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        std::vector<double> ref(300);
        for (int k = 0; k < 300; ++k)
            ref[(size_t)k] = 100.0 * std::sin(k * 0.05) + k * 0.001;
        TdrChannels[c.channel].SetEocReference(ref.data(), 300);
        TdrChannels[c.channel].eocIndex = 3061;
        sim.pageWrites.clear();
        ASSERT_TRUE(dev.Impl()->SaveEocReference(c.channel));
        std::vector<int> expected;
        for (int p = c.first; p <= c.last; ++p)
            expected.push_back(p);
        EXPECT_EQ(expected, sim.pageWrites);

        TdrChannels[c.channel] = CChannel();
        ASSERT_TRUE(dev.Impl()->LoadEocReference(c.channel));
        const CChannel& ch = TdrChannels[c.channel];
        ASSERT_EQ(300, ch.eocCount);
        EXPECT_EQ(3061, ch.eocIndex);
        for (int k = 0; k < 300; ++k)
            ASSERT_EQ(F(ref[(size_t)k]), ch.eocRef[k]) << k;
    }
}

TEST_F(CalStorage, OrdinarySaveRescalesTheStoredTableOnlyWithinItsBounds)
{
    // ratio = Z(new cal, level0) / Z(stored, level0); with an empty stored table both are
    // Z0 x (1 + rho) / (1 - rho) with the same level, so the ratio is the ratio of Z0s.
    struct Case { int type, channel; double z0Ratio; bool rescaled; } cases[] = {
        {1, 0, 1.5, true}, {1, 0, 2.0, false}, {1, 0, 0.05, false},
        {0, 0, 2.0, true}, {0, 0, 9.5, true}, {0, 6, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " ratio " << c.z0Ratio);
        Reset(c.type);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        CChannel& ch = TdrChannels[c.channel];
        const double stored[16] = {20000, 40, 22000, 45, 0, 0};
        std::copy(stored, stored + 16, ch.table);
        CCalibration cal(c.channel);
        // The new calibration: the stored table's levels, no Z0 above 0 (so its own Z0 is used)
        // would end the table; give it one pair at the first level.
        std::fill(cal.table, cal.table + 16, 0.0);
        cal.table[0] = 20000;
        cal.table[1] = 40 * c.z0Ratio;
        ASSERT_EQ(0, dev.SaveCalibration(cal, false));
        const double f = c.rescaled ? c.z0Ratio : 1.0;
        EXPECT_NEAR(40 * f, ch.table[1], 1e-9);
        EXPECT_NEAR(45 * f, ch.table[3], 1e-9);
        EXPECT_EQ(20000, ch.table[0]);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(ch.table[k], cal.table[k]);   // the fitted table is replaced by the stored one
    }
}

TEST_F(CalStorage, UnsoundCalibrationsAndFailedWritesAreReported)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    CSimTdrInstrument& sim = Reset(1);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    const CChannel before = TdrChannels[0];
    for (double bad : {nan, inf}) {
        for (int field = 0; field < 3; ++field) {
            CCalibration cal(0);
            (field == 0 ? cal.Z0 : field == 1 ? cal.incidentLevel : cal.table[5]) = bad;
            sim.pageWrites.clear();
            EXPECT_EQ(1, dev.SaveCalibration(cal, false));
            EXPECT_EQ(1, dev.SaveCalibration(cal, true));
            EXPECT_EQ(1, dev.SaveFactoryCalibration(cal));
            EXPECT_TRUE(sim.pageWrites.empty());
            EXPECT_EQ(before.Z0, TdrChannels[0].Z0);
            EXPECT_EQ(before.incidentLevel, TdrChannels[0].incidentLevel);
        }
    }
    // A page write that fails is a failed save.
    CCalibration cal(0);
    for (int skip : {0, 1}) {
        SimFault f;
        f.kind = SimFault::Fail;
        f.endpoint = 0x02;
        f.command = 0xC6;
        f.skip = skip;
        driver->InjectFault(f);
        EXPECT_EQ(1, dev.SaveCalibration(cal, false)) << skip;
        driver->InjectFault(f);
        EXPECT_EQ(1, dev.SaveFactoryCalibration(cal)) << skip;
    }
    EXPECT_EQ(0, dev.SaveCalibration(cal, false));
    // So is a header that cannot be read: writing it blind would overwrite the other set.
    SimFault f;
    f.kind = SimFault::Fail;
    f.endpoint = 0x02;
    f.command = 0xC3;
    driver->InjectFault(f);
    sim.pageWrites.clear();
    EXPECT_EQ(1, dev.SaveFactoryCalibration(cal));
    EXPECT_TRUE(sim.pageWrites.empty());
}

TEST_F(CalStorage, CountsIndicesAndValuesFromMemoryAreCheckedBeforeUse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; int offset; float value; bool refLoads; } cases[] = {
        {"count beyond the pages", 4, 5000.0f, false},
        {"negative count", 4, -3.0f, false},
        {"count of no number", 4, nan, false},
        {"count too short to deconvolve", 4, 20.0f, false},
        {"index beyond the record", 8, 9000.0f, false},
        {"index before the reference", 8, 100.0f, false},
        {"sound", 8, 3050.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSimTdrInstrument& sim = Reset(1);
        CTdrDevice dev;
        std::vector<double> ref(300, 7.5);
        TdrChannels[1].SetEocReference(ref.data(), 300);
        TdrChannels[1].eocIndex = 3040;
        ASSERT_TRUE(dev.Impl()->SaveEocReference(1));
        PutFloatAt(sim.Page(23 + 12), c.offset, c.value);
        TdrChannels[1] = CChannel();
        EXPECT_EQ(c.refLoads, dev.Impl()->LoadEocReference(1));
        EXPECT_EQ(c.refLoads ? 300 : 0, TdrChannels[1].eocCount);
        EXPECT_EQ(c.refLoads ? 3050 : 3075, TdrChannels[1].eocIndex);
        EXPECT_EQ(c.refLoads, TdrChannels[1].eocRef != nullptr);
    }
    // Header: a damaged count or index keeps the record's own; a level or Z0 of no number
    // leaves the whole set unused.
    CSimTdrInstrument& sim = Reset(2);
    std::vector<BYTE>& h = sim.Page(23 * 2 + 9);
    PutFloatAt(h, 12, 1e9f);
    PutFloatAt(h, 16, nan);
    PutFloatAt(h, 4 + 16 + 4, nan);   // factory level
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    EXPECT_EQ(0, TdrChannels[2].eocCount);
    EXPECT_EQ(3075, TdrChannels[2].eocIndex);
    EXPECT_EQ((double)FloatAt(h, 4), TdrChannels[2].Z0);   // the user set itself is sound
    CCalibration cal(2);
    const double z0 = TdrChannels[2].Z0;
    EXPECT_FALSE(dev.LoadFactoryCalibration(cal));
    EXPECT_EQ(z0, TdrChannels[2].Z0);
}

TEST_F(CalStorage, FactoryLoadWithoutItsHeaderChangesNothing)
{
    for (int type : {0, 2}) {
        CSimTdrInstrument& sim = Reset(type);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        std::vector<BYTE>& h = sim.Page(type == 0 ? 31 : 23 * 1 + 9);
        std::fill(h.begin(), h.end(), 0xFF);
        CCalibration cal(1);
        cal.Z0 = 42.0;
        cal.points->AddHead(1, 1.0, 2.0, 3.0);
        const CChannel before = TdrChannels[type == 0 ? 0 : 1];
        CalibratedBy = L"kept";
        EXPECT_FALSE(dev.LoadFactoryCalibration(cal)) << type;
        EXPECT_EQ(42.0, cal.Z0);
        EXPECT_EQ(1, cal.points->GetCount());
        EXPECT_EQ(before.Z0, TdrChannels[type == 0 ? 0 : 1].Z0);
        EXPECT_EQ(CString(L"kept"), CalibratedBy);
    }
}

TEST_F(CalStorage, MemTestKeepsTheStoredCalibrationsAndReportsFaults)
{
    for (int type : {0, 1}) {
        CSimTdrInstrument& sim = Reset(type);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        for (int p = 0; p < 256; ++p)
            for (size_t i = 0; i < sim.Page(p).size(); ++i)
                sim.Page(p)[i] = (BYTE)(p * 7 + i);
        std::vector<std::vector<BYTE>> before;
        for (int p = 0; p < 256; ++p)
            before.push_back(sim.Page(p));
        sim.pageWrites.clear();
        EXPECT_TRUE(dev.MemTest()) << type;
        EXPECT_EQ(2u * 215u, sim.pageWrites.size());   // pattern, then the old content
        for (int p = 0; p < 256; ++p)
            ASSERT_EQ(before[(size_t)p], sim.Page(p)) << "page " << p;

        // A page that does not read back as written is found.
        SimFault f;
        f.kind = SimFault::Fail;
        f.endpoint = 0x02;
        f.command = 0xC6;
        f.skip = 20;
        driver->InjectFault(f);
        EXPECT_FALSE(dev.MemTest());
        for (int p = 0; p < 256; ++p)
            ASSERT_EQ(before[(size_t)p], sim.Page(p)) << "page " << p;
    }
    // Memory that cannot be read is not overwritten.
    CSimTdrInstrument& sim = Reset(1);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    SimFault f;
    f.kind = SimFault::Fail;
    f.endpoint = 0x02;
    f.command = 0xC3;
    f.skip = 100;
    driver->InjectFault(f);
    sim.pageWrites.clear();
    EXPECT_FALSE(dev.MemTest());
    EXPECT_TRUE(sim.pageWrites.empty());
}

// Type 0 keeps both sets on page 40 behind one magic; each is judged on its own, so a set
// that cannot be used (a level or Z0 of 0, of no number, or its table unreadable) takes the
// defaults and leaves the other, valid one loaded.
TEST_F(CalStorage, TypeZeroSetsOnPageFortyAreJudgedEachOnItsOwn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; float level0, z00, level6, z06; bool table6Unreadable; bool valid0, valid6; } cases[] = {
        {"channel 6's set is 0/0", 24100, 49.5f, 0, 0, false, true, false},
        {"channel 0's set is 0/0", 0, 0, 20900, 99.0f, false, false, true},
        {"channel 6's level of no number", 24100, 49.5f, nan, 99.0f, false, true, false},
        {"channel 6's table unreadable", 24100, 49.5f, 20900, 99.0f, true, true, false},
        {"both sound", 24100, 49.5f, 20900, 99.0f, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSimTdrInstrument& sim = Reset(0);
        std::vector<BYTE>& h = sim.Page(40);
        PutFloatAt(h, 4, c.level0);
        PutFloatAt(h, 8, c.z00);
        PutFloatAt(h, 12, c.level6);
        PutFloatAt(h, 16, c.z06);
        PutFloatAt(sim.Page(41), 0, 23000.0f);   // channel 0's table: one pair
        PutFloatAt(sim.Page(41), 4, 48.0f);
        CTdrDevice dev;
        SettleConnection(dev, *driver);
        if (c.table6Unreadable)
            // The answer for page 43 (reads: 36 to 42, then 43).
            driver->InjectFault({SimFault::Fail, 0x86, 0xC3, 7, 1});
        EXPECT_EQ(c.table6Unreadable ? 2 : 0, dev.Initialize());
        if (c.table6Unreadable) {
            // A read that fails is an instrument that does not answer: start-up stops there,
            // after channel 0's set was taken.
            EXPECT_EQ(F(c.level0), TdrChannels[0].incidentLevel);
            continue;
        }
        EXPECT_EQ(c.valid0 ? F(c.level0) : 25000.0, TdrChannels[0].incidentLevel);
        EXPECT_EQ(c.valid0 ? F(c.z00) : 50.0, TdrChannels[0].Z0);
        EXPECT_EQ(c.valid0 ? 23000.0 : 0.0, TdrChannels[0].table[0]);
        EXPECT_EQ(c.valid6 ? F(c.level6) : 25000.0, TdrChannels[6].incidentLevel);
        EXPECT_EQ(c.valid6 ? F(c.z06) : 50.0, TdrChannels[6].Z0);
    }
}

// A header's end-of-cable count is taken only as far as the channel holds samples: a count of
// 300 with no reference behind it reads as 0, on start-up and on a factory load.
TEST_F(CalStorage, EndOfCableCountNeverExceedsTheSamplesHeld)
{
    CSimTdrInstrument& sim = Reset(2);
    const int c = 1;
    std::vector<BYTE>& h = sim.Page(23 * c + 9);
    PutFloatAt(h, 12, 300.0f);   // user set's count
    PutFloatAt(h, 28, 300.0f);   // factory set's count
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    EXPECT_EQ(0, TdrChannels[c].eocCount);
    EXPECT_EQ(nullptr, TdrChannels[c].eocRef);
    CCalibration cal(c);
    ASSERT_TRUE(dev.LoadFactoryCalibration(cal));
    EXPECT_EQ(0, TdrChannels[c].eocCount);

    // With a reference held, the count is the header's, up to what is held.
    std::vector<double> ref(300, 4.5);
    TdrChannels[c].SetEocReference(ref.data(), 200);
    ASSERT_TRUE(dev.LoadFactoryCalibration(cal));
    EXPECT_EQ(200, TdrChannels[c].eocCount);
    PutFloatAt(h, 28, 120.0f);
    ASSERT_TRUE(dev.LoadFactoryCalibration(cal));
    EXPECT_EQ(120, TdrChannels[c].eocCount);
}

} // namespace
