// The interface classes themselves: copies of devices, channels and calibrations, the
// version text and the raw-record copy.
#include "sim_fixture.h"
#include "instrument/calpointlist.h"
#include <cwchar>
#include <vector>

namespace {

// Copies share one implementation; the instrument is closed only with the last of them.
TEST_F(SimInstrumentTest, CopiedDevicesShareOneImplementation)
{
    sim.AddInstrument(1, true);
    UseModelCalibration(0);
    double out[10];
    {
        // a is made on the heap so it can be destroyed while b and c still hold its
        // implementation.
        CTdrDevice* a = new CTdrDevice;
        CTdrDevice b(*a);
        CTdrDevice c;
        c = *a;
        // Self-assignment must leave c sharing a's implementation, which the comparison and test
        // run below check.
        c = c;
        EXPECT_EQ(a->Impl(), b.Impl());
        EXPECT_EQ(a->Impl(), c.Impl());
        delete a;
        EXPECT_EQ(0, b.PerformTest(0, 500, 10, out, nullptr));
        EXPECT_EQ(0, c.PerformTest(0, 500, 10, out, nullptr));
        // The instrument stays open while any copy lives; the check after the block shows that
        // destroying the last copy closed it.
        EXPECT_GT(sim.OpenHandleCount(), 0);
    }
    EXPECT_EQ(0, sim.OpenHandleCount());
}

TEST_F(SimInstrumentTest, AssignedDeviceReleasesItsOwnImplementation)
{
    sim.AddInstrument(1, true);
    CTdrDevice a;
    {
        CTdrDevice b;   // a second search opens a second device object
        int open = sim.OpenHandleCount();
        // Assigning a to b makes b share a's implementation and release its own, so the open
        // handle count drops.
        b = a;
        EXPECT_LT(sim.OpenHandleCount(), open);
        EXPECT_EQ(0x0000, b.SendUSB(0));
    }
    // a still answers after b, which shared its implementation, has been destroyed.
    EXPECT_EQ(0x0000, a.SendUSB(0));
}

TEST(ChannelTest, StartValues)
{
    CChannel c;
    EXPECT_EQ(0, c.eocCount);
    EXPECT_EQ(3075, c.eocIndex);
    EXPECT_EQ(nullptr, c.eocRef);
    EXPECT_EQ(23000.0, c.incidentLevel);
    EXPECT_EQ(50.0, c.Z0);
    for (double v : c.table)
        EXPECT_EQ(0.0, v);
}

// A copy owns its own reference array: replacing or destroying the original's leaves it intact.
TEST(ChannelTest, CopiesOwnTheirReference)
{
    // Each sample is half its index, so the last one, at 299, reads 149.5 in the copies below.
    std::vector<double> ref(300);
    for (int i = 0; i < 300; ++i)
        ref[(size_t)i] = i * 0.5;
    CChannel* a = new CChannel;
    a->SetEocReference(ref.data(), 300);
    a->eocIndex = 1234;
    a->table[3] = 51.0;
    CChannel b(*a);
    CChannel c;
    c = *a;
    c = c;
    EXPECT_NE(a->eocRef, b.eocRef);
    EXPECT_NE(a->eocRef, c.eocRef);
    // Clearing and deleting the original shows that the copies kept arrays of their own.
    a->SetEocReference(nullptr, 0);
    delete a;
    for (const CChannel* x : {&b, &c}) {
        EXPECT_EQ(300, x->eocCount);
        EXPECT_EQ(1234, x->eocIndex);
        EXPECT_EQ(51.0, x->table[3]);
        ASSERT_NE(nullptr, x->eocRef);
        EXPECT_EQ(149.5, x->eocRef[299]);
    }
}

TEST(ChannelTest, CountAboveTheHeldSamplesIsNeverUsed)
{
    double ref[60] = {};
    CChannel a;
    a.SetEocReference(ref, 60);
    // The stated count can exceed what was handed over; the copy keeps the stated 300, but
    // UsableReferenceCount caps it at the 60 held, while a lower stated count such as 20 is used
    // as is.
    a.eocCount = 300;   // as a header read from memory may say
    CChannel b;
    b = a;
    EXPECT_EQ(300, b.eocCount);
    EXPECT_EQ(60, b.UsableReferenceCount());
    a.eocCount = 20;
    EXPECT_EQ(20, a.UsableReferenceCount());
}

TEST_F(SimInstrumentTest, CalibrationCopiesItsChannelRecord)
{
    TdrChannels[2].Z0 = 49.0;
    TdrChannels[2].incidentLevel = 24000.0;
    TdrChannels[2].table[0] = 20000.0;
    TdrChannels[2].table[1] = 48.5;
    CCalibration cal(2);
    EXPECT_EQ(2, cal.channel);
    EXPECT_EQ(49.0, cal.Z0);
    EXPECT_EQ(24000.0, cal.incidentLevel);
    EXPECT_EQ(48.5, cal.table[1]);
    // A new calibration starts with an empty measurement list.
    EXPECT_EQ(0, cal.points->GetCount());

    CCalibration outside(42);   // not a channel: start values, no record touched
    EXPECT_EQ(42, outside.channel);
    EXPECT_EQ(50.0, outside.Z0);
}

TEST(CalibrationTest, CopiesOwnTheirMeasurementList)
{
    CCalibration* a = new CCalibration(0);
    a->points->AddHead(1, 20000.0, 50.0, 28.0);
    a->points->AddHead(2, 30000.0, 51.0, 75.0);
    CCalibration b(*a);
    // c starts on another channel with a one-point list of its own; the assignment replaces both.
    CCalibration c(6);
    c.points->AddHead(1, 1.0, 1.0, 1.0);
    c = *a;
    c = c;
    EXPECT_NE(a->points, b.points);
    delete a;
    for (const CCalibration* x : {&b, &c}) {
        ASSERT_EQ(2, x->points->GetCount());
        EXPECT_EQ(75.0, x->points->GetHead()->knownZ);   // the order is kept
        EXPECT_EQ(28.0, x->points->GetHead()->next->knownZ);
        EXPECT_EQ(0, x->channel);
    }
    // 28.5 is not a stored known impedance, so Find gives null.
    EXPECT_NE(nullptr, b.points->Find(28.0));
    EXPECT_EQ(nullptr, b.points->Find(28.5));
}

TEST_F(SimInstrumentTest, VersionTextIsCutToTheBuffer)
{
    CTdrDevice dev;
    struct Case {
        int size;
        const wchar_t* text;
    } cases[] = {{5, L"Pelt"}, {1, L""}, {64, L"Pelta DLL 2.1"}, {14, L"Pelta DLL 2.1"}, {13, L"Pelta DLL 2."}};
    for (const Case& c : cases) {
        wchar_t buf[64];
        // The '#' fill shows that nothing is written past the last unit the size allows.
        wmemset(buf, L'#', 64);
        double v = 0.0;
        EXPECT_EQ(0, dev.GetVersion(buf, c.size, v));
        EXPECT_EQ(2.0, v);
        EXPECT_STREQ(c.text, buf);
        EXPECT_EQ(L'\0', buf[c.size - 1]);
        if (c.size < 64)
            EXPECT_EQ(L'#', buf[c.size]);
    }
}

TEST_F(SimInstrumentTest, RawDataIsCutAtTheLastSample)
{
    CTdrDevice dev;
    for (int i = 0; i < TDR_RECORD_SIZE; ++i)
        RawSamples[i] = i;
    struct Case {
        int first, count, copied;
    } cases[] = {{7990, 20, 10}, {0, 3, 3}, {7999, 1, 1}, {8000, 5, 0}, {-3, 5, 0}, {10, 0, 0}, {10, -4, 0}};
    for (const Case& c : cases) {
        std::vector<double> out(30, -1.0);
        EXPECT_EQ(0, dev.GetRawData(out.data(), c.first, c.count));
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(i < c.copied ? (double)(c.first + i) : -1.0, out[(size_t)i]) << c.first << "+" << i;
    }
    // A null output buffer also returns 0.
    EXPECT_EQ(0, dev.GetRawData(nullptr, 0, 5));
}

TEST_F(SimInstrumentTest, AggressiveFlagAndDumpPathAreProcessWide)
{
    CTdrDevice dev;
    dev.SetAggressive(1);
    EXPECT_EQ(1, AggressiveMode);
    dev.SetAggressive(0);
    EXPECT_EQ(0, AggressiveMode);
    // The path is taken as given, and 0 is returned even when its drive need not exist; null
    // clears it.
    EXPECT_EQ(0, dev.SetOuputFile(L"x:\\nowhere\\dump.csv"));
    EXPECT_EQ(CString(L"x:\\nowhere\\dump.csv"), OutputFilePath);
    EXPECT_EQ(0, dev.SetOuputFile(nullptr));
    EXPECT_TRUE(OutputFilePath.IsEmpty());
}

}  // namespace
