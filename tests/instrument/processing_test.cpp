// The processing stages that are fixed by formula, with exact values, and the dump file.
#include "sim_fixture.h"
#include "reference_dump.h"
#include "instrument/calibration.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring TempPath(const wchar_t* name);

class ProcessingTest : public SimInstrumentTest {
protected:
    void SetUp() override
    {
        SimInstrumentTest::SetUp();
        std::fill(RawSamples, RawSamples + TDR_RECORD_SIZE, 0.0);
        std::fill(DerivativeTrace, DerivativeTrace + TDR_RECORD_SIZE, 0.0);
    }
    CTdrDeviceImpl impl;   // no instrument: the processing alone
};

TEST_F(ProcessingTest, SmoothPairsAveragesNeighboursLeftToRight)
{
    struct Case {
        std::vector<double> in;
        int first, end, passes;
        std::vector<double> out;
    } cases[] = {
        {{1, 2, 3, 4}, 0, 4, 1, {1.5, 2.25, 3.125, 3.125}},
        {{1, 2, 3, 4}, 1, 3, 1, {1, 2.5, 2.5, 4}},
        {{1, 2, 3, 4}, 2, 3, 5, {1, 2, 3, 4}},             // first = end - 1: nothing
        {{0, 8, 0, 0}, 0, 4, 2, {3, 2, 1.5, 1.5}},
    };
    for (const Case& c : cases) {
        std::vector<double> a = c.in;
        SmoothPairs(a.data(), c.first, c.end, c.passes);
        EXPECT_EQ(c.out, a);
    }
}

TEST_F(ProcessingTest, InterpolationTableGivesTheLevelDependentZ0)
{
    CCalibration cal(0);
    cal.Z0 = 50.0;
    struct Case {
        std::vector<double> table;
        double level, z0;
    } cases[] = {
        {{}, 25000, 50.0},                                          // no pairs: the calibration's Z0
        {{20000, 48, 30000, 52}, 25000, 50.0},                      // between two pairs
        {{20000, 48, 30000, 52}, 20000, 48.0},                      // on a pair: it is the lower one
        {{30000, 52, 20000, 48}, 10000, 48.0},                      // below all: nearest pair above
        {{20000, 48, 30000, 52}, 40000, 52.0},                      // above all: nearest pair below
        {{20000, 48, 30000, 0, 35000, 60}, 32000, 48.0},            // a Z0 of 0 ends the table
        {{10000, 40, 20000, 48, 30000, 52, 29000, 90}, 29500, 71.0},// nearest below is 29000
    };
    for (const Case& c : cases) {
        std::fill(cal.table, cal.table + 16, 0.0);
        std::copy(c.table.begin(), c.table.end(), cal.table);
        double z = 0.0;
        CTdrDeviceImpl::InterpolateZ0(&cal, c.level, &z);
        EXPECT_DOUBLE_EQ(c.z0, z) << c.level;
    }
}

TEST_F(ProcessingTest, LevelToImpedanceUsesTheReflectionCoefficient)
{
    CCalibration cal(0);
    cal.Z0 = 50.0;
    cal.incidentLevel = 25000.0;
    struct Case {
        double level, ohms;
    } cases[] = {{25000, 50.0}, {0, 0.0}, {37500, 150.0}, {12500, 50.0 / 3}, {28260.869565217392, 65.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.ohms, CTdrDeviceImpl::LevelToImpedance(&cal, c.level), 1e-9) << c.level;
    EXPECT_TRUE(std::isinf(CTdrDeviceImpl::LevelToImpedance(&cal, 50000.0)));
}

TEST_F(ProcessingTest, RunGeometryFollowsTheChannelRecordAndStaysInsideTheRecords)
{
    double samples[2000];
    for (int i = 0; i < 2000; ++i)
        samples[i] = 1.0 + i % 7;
    struct Case {
        int eocIndex, held, eocCount, n;
        int N, s0, end;
    } cases[] = {
        {3075, 0, 0, 100, 222, 2853, 3175},          // the built-in reference
        {3075, 0, 0, 9000, 222, 2853, 8000},         // end cut to the record
        {3075, 300, 300, 0, 300, 2775, 3075},        // a captured reference
        {3075, 300, 5000, 0, 300, 2775, 3075},       // a count above what is held
        {3075, 40, 40, 0, 222, 2853, 3075},          // too short: the built-in one
        {3075, 2000, 2000, 0, 800, 2275, 3075},      // at most 800 samples are laid
        {10, 0, 0, 0, 222, 50, 272},                 // index too early: moved to N + 50
        {99999, 0, 0, 0, 222, 7777, 7999},           // index past the data
        {-5, 300, 300, 10, 300, 50, 360},
    };
    for (const Case& c : cases) {
        TdrChannels[3] = CChannel();
        TdrChannels[3].SetEocReference(c.held ? samples : nullptr, c.held);
        TdrChannels[3].eocCount = c.eocCount;
        TdrChannels[3].eocIndex = c.eocIndex;
        CCalibration cal(3);
        const double* ref = nullptr;
        int N = 0, s0 = 0, end = 0;
        impl.RunGeometry(&cal, c.n, ref, N, s0, end);
        EXPECT_EQ(c.N, N) << c.eocIndex << "/" << c.held;
        EXPECT_EQ(c.s0, s0) << c.eocIndex << "/" << c.held;
        EXPECT_EQ(c.end, end) << c.eocIndex << "/" << c.held;
        EXPECT_EQ(N == 222 ? DefaultEocReference : TdrChannels[3].eocRef, ref);
    }
}

// A record whose first 100 samples average -20000: the step is the first sample at 17000 or
// more after baseline removal, and the plateau 200 to 399 samples later sets the gain.
TEST_F(ProcessingTest, BaselineStepAndGainOfTheFirstPipeline)
{
    for (int i = 0; i < 8000; ++i) {
        double v;
        if (i < 100) v = -20000.0 + (i % 2 ? 50.0 : -50.0);
        else if (i < 700) v = -20000.0 + 16999.0;   // just below the threshold
        else if (i < 900) v = -20000.0 + 17000.0;   // the step
        else v = -20000.0 + 30000.0;                // the plateau 900 to 1099
        RawSamples[i] = v;
    }
    impl.deviceType = 1;
    CCalibration cal(0);
    std::wstring dump = TempPath(L"eocmode.csv");
    OutputFilePath = dump.c_str();
    ASSERT_EQ(0, impl.ProcessTrace(0, 0, &cal, 1));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(dump.c_str()));   // no dump in this mode
    const double g = std::pow(25000.0 / 30000.0, 0.88);
    EXPECT_DOUBLE_EQ(0.0, RawSamples[98] / g + 50.0);
    EXPECT_DOUBLE_EQ(16999.0 * g, RawSamples[500]);
    EXPECT_DOUBLE_EQ(17000.0 * g, RawSamples[800]);
    EXPECT_DOUBLE_EQ(30000.0 * g, RawSamples[5000]);
    EXPECT_EQ(0, std::memcmp(RawCopy, RawSamples, sizeof(double) * 8000));
    // Derivative over 16 samples, unsmoothed in end-of-cable mode.
    EXPECT_DOUBLE_EQ((30000.0 - 17000.0) * g / 16, DerivativeDisplay[900]);
    EXPECT_DOUBLE_EQ(0.0, DerivativeDisplay[1200]);
    // The level starts from the record before the first placement of the reference (s0 2853).
    EXPECT_NEAR(30000.0 * g, LevelTrace[0], 1e-9);
    EXPECT_NEAR(30000.0 * g, LevelTrace[7999], 1e-9);
    EXPECT_DOUBLE_EQ(0.0, DerivativeTrace[2852]);
}

TEST_F(ProcessingTest, DifferentialChannelsScaleToTheirOwnTarget)
{
    for (int i = 0; i < 8000; ++i)
        RawSamples[i] = i < 1000 ? -10000.0 : 4000.0;   // plateau 14000 after the baseline
    impl.deviceType = 0;
    CCalibration cal(6);
    ASSERT_EQ(0, impl.ProcessTrace(6, 0, &cal, 1));
    EXPECT_DOUBLE_EQ(14000.0 * std::pow(21000.0 / 14000.0, 0.88), RawSamples[4000]);
}

TEST_F(ProcessingTest, SecondPipelineNormalisesOnTheSmoothedCopy)
{
    for (int i = 0; i < 8000; ++i)
        RawSamples[i] = i < 300 ? 0.0 : 5000.0;
    impl.deviceType = 2;
    CCalibration cal(0);
    ASSERT_EQ(0, impl.ProcessTrace(0, 0, &cal, 1));
    EXPECT_DOUBLE_EQ(12500.0, RawSamples[650]);
    EXPECT_DOUBLE_EQ(0.0, RawSamples[100]);
    EXPECT_DOUBLE_EQ(0.0, DerivativeDisplay[5000]);
    EXPECT_GT(DerivativeDisplay[300], 0.0);
}

// The type-2 alignment: the rising half of the edge's derivative is moved to sample 300 and
// the tail repeats the value that was last moved in.
TEST_F(ProcessingTest, StepEdgeIsMovedToItsPlace)
{
    std::vector<double> rec(TDR_RECORD_SIZE, 0.0);
    for (int i = 0; i < 8000; ++i)
        rec[(size_t)i] = 100.0 + (i < 1000 ? 0.0 : i < 1200 ? 50.0 * (i - 1000) : 10000.0) + (i % 3);
    std::vector<double> before = rec;
    int shift = impl.FindStepEdge(rec.data(), 0, false);
    EXPECT_GE(shift, 695);
    EXPECT_LE(shift, 705);
    double base = rec[(size_t)(400)] - (before[(size_t)(400 + shift)]);
    for (int i = 0; i < 8000 - shift; i += 97)
        ASSERT_NEAR(before[(size_t)(i + shift)] + base, rec[(size_t)i], 1e-9);
    for (int i = 8000 - shift; i < 8000; ++i)
        ASSERT_NEAR(before[(size_t)(8000 - shift)] + base, rec[(size_t)i], 1e-9);

    // The same shift can be imposed on a second shot.
    std::vector<double> second = before;
    EXPECT_EQ(shift, impl.FindStepEdge(second.data(), shift, false));
    EXPECT_DOUBLE_EQ(rec[1234], second[1234]);
}

// Edges at the very start or no edge at all: positions found in the samples stay inside.
TEST_F(ProcessingTest, StepEdgeSearchStaysInsideTheRecord)
{
    struct Case {
        const char* name;
        double (*f)(int);
    } cases[] = {
        {"high from sample 0", [](int i) { return i < 100 ? 5000.0 : 0.0; }},
        {"edge at sample 2", [](int i) { return i < 2 ? 0.0 : 9000.0; }},
        {"flat", [](int) { return 7.0; }},
        {"edge in the last samples", [](int i) { return i < 7995 ? 0.0 : 9000.0; }},
    };
    for (const Case& c : cases) {
        std::vector<double> rec(TDR_RECORD_SIZE, 0.0);
        for (int i = 0; i < 8000; ++i)
            rec[(size_t)i] = c.f(i);
        int shift = impl.FindStepEdge(rec.data(), 0, true);
        EXPECT_GE(shift, 0) << c.name;
        EXPECT_LT(shift, 8000) << c.name;
    }
}

// ---- the dump file ----

std::wstring TempPath(const wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    std::wstring p = std::wstring(dir) + L"pelta_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + name;
    ::DeleteFileW(p.c_str());
    return p;
}

std::string ReadAll(const std::wstring& path)
{
    std::string s;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return s;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n > 0)
        s.append(buf, n);
    ::CloseHandle(h);
    return s;
}

bool g_live = false;
bool LiveMode() { return g_live; }

TEST_F(SimInstrumentTest, DumpFileHoldsOneLinePerSampleThenANul)
{
    sim.AddInstrument(1, true);
    UseModelCalibration(0);
    std::wstring path = TempPath(L"dump.csv");
    OutputFilePath = path.c_str();
    CTdrDevice dev;
    double out[10];
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    std::string text = ReadAll(path);
    EXPECT_TRUE(text == RuntimeDump(DefaultEocReference, 222));   // too long to print
    ASSERT_FALSE(text.empty());
    ASSERT_EQ('\0', text.back());
    text.pop_back();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(8000u, lines.size());
    EXPECT_EQ(std::string::npos, text.find('\r'));
    for (size_t i : {0, 221, 222, 7999})
        EXPECT_EQ(i < 222 ? 6 : 5, std::count(lines[i].begin(), lines[i].end(), ',')) << i;
    ::DeleteFileW(path.c_str());
}

// Values where a formatter of its own could part from the runtime's "%g": halves at the sixth
// digit (the runtime rounds them away from zero) and the doubles next to them, the edges
// between fixed and exponent notation, signed zero, the smallest and largest doubles,
// infinities and NaNs, and random bit patterns; with the runtime's three exponent digits and
// with the two that the program switches it to.
TEST_F(SimInstrumentTest, DumpFileWritesNumbersAsTheRuntimeDoes)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values = {0.0, -0.0, 1.0, -1.5, 25000.0, 123456.5, -905188.5, 1234565.0, 6942425.0,
                                  4020405000000000.0, -5.759425e19, 999999.5, 999999.4999999999, 1e6, 99999.95,
                                  1e-4, 9.999995e-5, 0.0001234565, 1e-5, 1e15, 1e16, 1e21, 1e22, 1e23, 1e-17,
                                  1e-18, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, inf, -inf,
                                  nan, -nan};
    uint64_t seed = 1;
    auto next = [&] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
    while (values.size() < 7 * TDR_SAMPLES) {
        const uint64_t r = next();
        double v;
        if (r % 3 == 0) {
            std::memcpy(&v, &r, sizeof v);
        } else {   // a half at the sixth digit, or the double on either side of it
            const double half = (100000 + (double)(r % 900000) + 0.5) * std::pow(10.0, (int)(next() % 40) - 20);
            v = r % 3 == 1 ? half : std::nextafter(half, (r >> 32) % 2 ? inf : -inf);
        }
        values.push_back(r & (1ULL << 40) ? -v : v);
    }
    double* const columns[7] = {RawCopy, RawSamples, DerivativeTrace, LevelTrace, ImpedanceTrace,
                                DerivativeDisplay, ScratchTrace};
    for (int i = 0; i < TDR_SAMPLES; ++i)
        for (int c = 0; c < 7; ++c)
            columns[c][i] = values[(size_t)(c * TDR_SAMPLES + i)];

    typedef unsigned(__cdecl * SetOutputFormat)(unsigned);
    const auto setOutputFormat =
        (SetOutputFormat)(void*)::GetProcAddress(::GetModuleHandleW(L"msvcrt.dll"), "_set_output_format");
    ASSERT_NE(setOutputFormat, nullptr);
    const std::wstring path = TempPath(L"numbers.csv");
    OutputFilePath = path.c_str();
    CTdrDeviceImpl impl;
    const unsigned before = setOutputFormat(0);
    for (unsigned format : {0u, 1u /* _TWO_DIGIT_EXPONENT */}) {
        setOutputFormat(format);
        for (int N : {0, 300}) {
            impl.WriteDumpFile(ScratchTrace, N);
            const std::string expected = RuntimeDump(ScratchTrace, N), text = ReadAll(path);
            const auto diff = std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
            if (diff.first != text.end() || diff.second != expected.end()) {
                const size_t at = (size_t)(diff.first - text.begin());
                const size_t from = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
                ADD_FAILURE() << "format " << format << ", N " << N << ": \""
                              << text.substr(from, text.find('\n', from) - from) << "\" instead of \""
                              << expected.substr(from, expected.find('\n', from) - from) << "\"";
            }
        }
    }
    setOutputFormat(before);
    ::DeleteFileW(path.c_str());
}

TEST_F(SimInstrumentTest, DumpFileIsNotWrittenInLiveModeOrWithoutPath)
{
    sim.AddInstrument(2, true);
    UseModelCalibration(0);
    std::wstring path = TempPath(L"live.csv");
    CTdrDevice dev;
    double out[10];

    OutputFilePath = path.c_str();
    g_live = true;
    TdrLiveModeQuery old = SetTdrLiveModeQuery(&LiveMode);
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path.c_str()));

    g_live = false;
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path.c_str()));
    SetTdrLiveModeQuery(old);
    ::DeleteFileW(path.c_str());

    OutputFilePath = L"";
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path.c_str()));
}

TEST_F(SimInstrumentTest, DumpFileReplacesTheOldOne)
{
    sim.AddInstrument(1, true);
    UseModelCalibration(0);
    std::wstring path = TempPath(L"old.csv");
    {
        std::string big(2000000, 'x');
        HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        ::WriteFile(h, big.data(), (DWORD)big.size(), &n, nullptr);
        ::CloseHandle(h);
    }
    OutputFilePath = path.c_str();
    CTdrDevice dev;
    double out[10];
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    std::string text = ReadAll(path);
    EXPECT_EQ(std::string::npos, text.find('x'));
    EXPECT_EQ(8000, std::count(text.begin(), text.end(), '\n'));
    ::DeleteFileW(path.c_str());
}

}  // namespace
