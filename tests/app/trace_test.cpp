#include "trace_test_records.h"
#include "app/trace.h"
#include <cmath>
#include <cstring>
#include <functional>

using model_test::Load;
using model_test::Record;
using model_test::Stored;

namespace {

// Four samples per inch keeps every position of these tests exact in every display unit:
// point j lies at j / 4 inches, and a region of 1.0 to 2.0 inches holds points 4 to 8.
const double kSpi = 4.0;
const int kCount = 16;

CCriteria BaseCriteria()
{
    CCriteria c(0);
    c.m_dSamplesPerInch = kSpi;
    c.m_dStart = 1.0;
    c.m_dEnd = 2.0;
    return c;   // target 50, limits 45 to 55
}

ZTraceSettings FromProbe()
{
    return ZTraceSettings(0, XORIGIN_END_OF_PROBE, nullptr);
}

struct AnalysisCase {
    const char* name;
    void (*setup)(CCriteria&);
    int firstSample;
    int regionAt;                 // index of the first of the five region values
    std::vector<double> region;   // every other point is 300 Ohms, far outside the limits
    double average, stdDev, min, max;
    int pass;
};

void NoChange(CCriteria&) {}

}  // namespace

TEST(TraceAnalysis, VerdictAndStatisticsTable)
{
    const double within[] = {48, 50, 52, 50, 50};
    std::vector<double> w(within, within + 5);
    const AnalysisCase cases[] = {
        {"within limits", NoChange, 0, 4, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"one point above the upper limit", NoChange, 0, 4, {48, 50, 56, 50, 50},
         50.8, std::sqrt(7.36), 48, 56, 0},
        {"points equal to the limits pass", NoChange, 0, 4, {45, 55, 50, 50, 50},
         50.0, std::sqrt(10.0), 45, 55, 1},
        {"tolerance in Ohms",
         +[](CCriteria& c) { c.m_bTolInOhms = 1; c.m_dPlusPct = c.m_dMinusPct = 4.0; c.m_dMin = 48; c.m_dMax = 52; },
         0, 4, {47.5, 50, 50, 50, 52.5}, 50.0, std::sqrt(2.5), 47.5, 52.5, 0},
        {"pass on average: points outside, average inside",
         +[](CCriteria& c) { c.m_bPassOnAverage = 1; },
         0, 4, {40, 60, 50, 50, 50}, 50.0, std::sqrt(40.0), 40, 60, 1},
        {"pass on average: average outside",
         +[](CCriteria& c) { c.m_bPassOnAverage = 1; },
         0, 4, {56, 57, 58, 56, 58}, 57.0, std::sqrt(0.8), 56, 58, 0},
        {"loss compensation, inches",
         +[](CCriteria& c) { c.m_bUserLossComp = 1; c.m_dLossStart = 1.0; c.m_dLossSlope = 2.0; },
         0, 4, {50, 50.5, 51, 51.5, 52}, 50.0, 0.0, 50, 50, 1},
        // The slope is Ohms per inch whatever the display unit.
        {"loss compensation, millimetres",
         +[](CCriteria& c) { c.m_bUserLossComp = 1; c.m_dLossStart = 1.0; c.m_dLossSlope = 2.0; c.m_nUnits = UNITS_MILLIMETERS; },
         0, 4, {50, 50.5, 51, 51.5, 52}, 50.0, 0.0, 50, 50, 1},
        {"loss compensation, picoseconds, failing point",
         +[](CCriteria& c) { c.m_bUserLossComp = 1; c.m_dLossStart = 1.0; c.m_dLossSlope = 2.0; c.m_nUnits = UNITS_PICOSECONDS; },
         0, 4, {50, 50.5, 51, 51.5, 58}, 51.2, 2.4, 50, 56, 0},
        {"feet", +[](CCriteria& c) { c.m_nUnits = UNITS_FEET; }, 0, 4, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"millimetres", +[](CCriteria& c) { c.m_nUnits = UNITS_MILLIMETERS; }, 0, 4, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"metres", +[](CCriteria& c) { c.m_nUnits = UNITS_METERS; }, 0, 4, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"nanoseconds", +[](CCriteria& c) { c.m_nUnits = UNITS_NANOSECONDS; }, 0, 4, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"picoseconds", +[](CCriteria& c) { c.m_nUnits = UNITS_PICOSECONDS; }, 0, 4, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"first sample moves the region", NoChange, -4, 8, w, 50.0, std::sqrt(1.6), 48, 52, 1},
        {"region of negative values",
         +[](CCriteria& c) { c.m_dMin = -10; c.m_dMax = 0; },
         0, 4, {-5, -3, -4, -6, -2}, -4.0, std::sqrt(2.0), -6, -2, 1},
        {"empty region between two samples",
         +[](CCriteria& c) { c.m_dStart = 2.6; c.m_dEnd = 2.7; },
         0, 4, w, 0, 0, 0, 0, 0},
        {"empty region beyond the points",
         +[](CCriteria& c) { c.m_dStart = 100; c.m_dEnd = 200; },
         0, 4, w, 0, 0, 0, 0, 0},
        {"empty region with pass on average and a lower limit of 0",
         +[](CCriteria& c) { c.m_dStart = 2.6; c.m_dEnd = 2.7; c.m_bPassOnAverage = 1; c.m_dMin = 0; },
         0, 4, w, 0, 0, 0, 0, 0},
    };
    for (const AnalysisCase& k : cases) {
        SCOPED_TRACE(k.name);
        CCriteria c = BaseCriteria();
        k.setup(c);
        std::vector<double> z(kCount, 300.0);
        for (size_t i = 0; i < k.region.size(); ++i)
            z[k.regionAt + i] = k.region[i];
        ZTrace t;
        t.SetData(&c, z.data(), kCount, k.firstSample, ZTraceSettings());
        EXPECT_DOUBLE_EQ(t.m_dAverage, k.average);
        EXPECT_NEAR(t.m_dStdDev, k.stdDev, 1e-12);
        EXPECT_DOUBLE_EQ(t.m_dMin, k.min);
        EXPECT_DOUBLE_EQ(t.m_dMax, k.max);
        EXPECT_EQ(t.m_bPass, k.pass);
        const double f = UnitFactors[c.m_nUnits];
        EXPECT_DOUBLE_EQ(t.m_pPoints[kCount - 1].x, (kCount - 1 + k.firstSample) * f / kSpi);
    }
}

// A value that is not a finite number never makes a PASS: not a limit (an infinite one would
// pass everything on its side), a region, a loss compensation value, samples per inch, a
// measured point, nor statistics that overflow. Each is judged with and without pass on
// average, against points that pass when every value is sound.
TEST(TraceAnalysis, NoVerdictFromValuesThatAreNotFinite)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        const char* name;
        std::function<void(CCriteria&, std::vector<double>&)> spoil;
        int pass;
    };
    const Case cases[] = {
        {"sound", [](CCriteria&, std::vector<double>&) {}, 1},
        {"maximum limit not a number", [&](CCriteria& c, std::vector<double>&) { c.m_dMax = nan; }, 0},
        {"maximum limit infinite", [&](CCriteria& c, std::vector<double>&) { c.m_dMax = inf; }, 0},
        {"minimum limit not a number", [&](CCriteria& c, std::vector<double>&) { c.m_dMin = nan; }, 0},
        {"minimum limit minus infinity", [&](CCriteria& c, std::vector<double>&) { c.m_dMin = -inf; }, 0},
        {"loss slope not a number",
         [&](CCriteria& c, std::vector<double>&) { c.m_bUserLossComp = 1; c.m_dLossStart = 0.0; c.m_dLossSlope = nan; }, 0},
        {"loss slope infinite",
         [&](CCriteria& c, std::vector<double>&) { c.m_bUserLossComp = 1; c.m_dLossStart = 0.0; c.m_dLossSlope = inf; }, 0},
        {"loss start not a number",
         [&](CCriteria& c, std::vector<double>&) { c.m_bUserLossComp = 1; c.m_dLossStart = nan; c.m_dLossSlope = 1.0; }, 0},
        {"region start not a number", [&](CCriteria& c, std::vector<double>&) { c.m_dStart = nan; }, 0},
        {"region without end", [&](CCriteria& c, std::vector<double>&) { c.m_dEnd = inf; }, 0},
        {"samples per inch not a number", [&](CCriteria& c, std::vector<double>&) { c.m_dSamplesPerInch = nan; }, 0},
        {"a point not a number", [&](CCriteria&, std::vector<double>& z) { z[5] = nan; }, 0},
        {"a point infinite", [&](CCriteria&, std::vector<double>& z) { z[6] = -inf; }, 0},
        {"points whose sum overflows",
         [&](CCriteria& c, std::vector<double>& z) {
             c.m_dMin = 0.0;
             c.m_dMax = 1.75e308;
             for (int j = 4; j <= 8; ++j)
                 z[(size_t)j] = 1.7e308;
         }, 0},
    };
    for (const Case& k : cases) {
        for (int onAverage : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + (onAverage ? ", pass on average" : ""));
            CCriteria c = BaseCriteria();
            c.m_bPassOnAverage = onAverage;
            std::vector<double> z(kCount, 50.0);
            k.spoil(c, z);
            ZTrace t;
            t.SetData(&c, z.data(), kCount, 0, ZTraceSettings());
            EXPECT_EQ(t.m_bPass, k.pass);
        }
    }
}

// A stored PASS stands on numbers that are finite, on its limits and on the points of its
// measurement region. Statistics or a definition value that are not finite are replaced and
// withdraw it; of limits that disagree with the target and tolerance the narrower are used,
// and the PASS stays only when its stored statistics pass them; a point of the region whose impedance is
// not finite, or any point whose position is not, withdraws it with a line naming the point.
// A FAIL has nothing to withdraw, points outside the region judge nothing, and a sound record
// is left exactly as it is.
TEST(TraceRecord, UnusableOrContradictoryValuesOfARecordWithdrawItsPass)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        const char* name;
        std::function<void(ZTrace&)> spoil;
        int pass;
        std::vector<const wchar_t*> lines;
    };
    // Points 4 to 8 lie in the region (1.0 to 2.0 in), at 50 Ohms; the rest at 300.
    const Case cases[] = {
        {"average not a number", [&](ZTrace& t) { t.m_dAverage = nan; }, 0,
         {L"average of not a number cannot be used; 0 is used"}},
        {"deviation and maximum", [&](ZTrace& t) { t.m_dStdDev = inf; t.m_dMax = -inf; }, 0,
         {L"standard deviation of infinity", L"maximum of minus infinity"}},
        {"end of probe", [&](ZTrace& t) { t.m_dEndOfProbe = nan; }, 0,
         {L"end of probe of not a number cannot be used; -1 is used"}},
        {"its definition's maximum limit", [&](ZTrace& t) { t.m_criteria.m_dMax = nan; }, 0,
         {L"maximum limit of not a number"}},
        {"impedance not a number in the region", [&](ZTrace& t) { t.m_pPoints[6].y = nan; }, 0,
         {L"impedance of not a number at point 7 of the measurement region cannot be used; the verdict FAIL is used"}},
        {"impedance infinite at the region's edge", [&](ZTrace& t) { t.m_pPoints[8].y = -inf; }, 0,
         {L"impedance of minus infinity at point 9 of the measurement region"}},
        {"impedance not a number outside the region", [&](ZTrace& t) { t.m_pPoints[12].y = nan; }, 1, {}},
        {"position not a number", [&](ZTrace& t) { t.m_pPoints[14].x = nan; }, 0, {L"position of not a number at point 15"}},
        {"a FAIL with such a point", [&](ZTrace& t) { t.m_bPass = 0; t.m_pPoints[6].y = nan; }, 0, {}},
        {"limits 0 .. 1e300 under 50 +/- 10 %: the statistics fail the real ones",
         [&](ZTrace& t) { t.m_criteria.m_dMin = 0.0; t.m_criteria.m_dMax = 1e300; t.m_dMax = 70.0; }, 0,
         {L"maximum limit of 1e+300 cannot be used; 55.00 Ohms",
          L"the minimum limit of 0 Ohms and the 45 Ohms that the target of 50 Ohms and the tolerance of +/- 10 % give "
          L"disagree; the narrower, 45 Ohms, is used"}},
        {"a limit that disagrees with the target and tolerance: the narrower, which the statistics pass",
         [&](ZTrace& t) { t.m_criteria.m_dMax = 60.0; }, 1,
         {L"the maximum limit of 60 Ohms and the 55 Ohms that the target of 50 Ohms and the tolerance of +/- 10 % "
          L"give disagree; the narrower, 55 Ohms, is used"}},
        {"on average: the average fails the limit put back",
         [&](ZTrace& t) { t.m_criteria.m_bPassOnAverage = 1; t.m_criteria.m_dMax = 80.0; t.m_dAverage = 56.0; }, 0,
         {L"the maximum limit of 80 Ohms"}},
        {"sound", [](ZTrace&) {}, 1, {}},
    };
    std::vector<double> z(kCount, 300.0);
    for (int j = 4; j <= 8; ++j)
        z[(size_t)j] = 50.0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CCriteria c = BaseCriteria();
        ZTrace t;
        t.SetData(&c, z.data(), kCount, 0, ZTraceSettings());
        ASSERT_EQ(t.m_bPass, 1);
        k.spoil(t);
        ZTrace read;
        Load(read, Stored(t));
        const std::vector<BYTE> before = Stored(read);
        std::vector<CCriteria::Repair> repairs;
        EXPECT_EQ(read.RepairUnusableValues(repairs), (int)k.lines.size());
        ASSERT_EQ(repairs.size(), k.lines.size());
        for (size_t i = 0; i < k.lines.size(); ++i)
            EXPECT_EQ(repairs[i].Text().Find(k.lines[i]), 0) << repairs[i].Text().ToAnsi();
        EXPECT_EQ(read.m_bPass, k.pass);
        for (double v : {read.m_dAverage, read.m_dStdDev, read.m_dMax, read.m_dMin, read.m_dEndOfProbe, read.m_criteria.m_dMax})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(read.m_nCount, kCount);   // the points stay as stored
        if (k.lines.empty() && k.pass) {
            EXPECT_EQ(Stored(read), before);
        }
    }
}

// A stored verdict that its own statistics, points and limits do not give is put right toward
// FAIL, by the rule of its own definition (every point, or the average with pass on average),
// and one entry says what was read; one that they give stands, whatever rule gave it. A FAIL
// becomes PASS only when its intact statistics and points pass every point: one that only the
// pass-on-average rule would pass stands (its flag and its verdict are each one bit from the
// other reading), with an entry naming what disagrees, and so does one whose statistics are
// not those of its points. A trace logged untested (average 0.0) is never read as PASS
// unless its limits pass zero impedance. Numbers carry the digits that tell them apart.
TEST(TraceRecord, AStoredVerdictReadsAsItsOwnValuesGiveIt)
{
    struct Case {
        const char* name;
        int onAverage;
        std::function<void(ZTrace&)> spoil;   // on the analysed trace, before it is stored
        int pass;                             // the verdict after reading
        const wchar_t* line;                  // the entry's start, or none
        bool changed = true;                  // the entry puts the verdict right
    };
    // Points 4 to 8 (the region) at 50, 50, 58, 50, 50 Ohms: one point above 55, the average
    // 51.6 within; the analysis fails it on every point and passes it on average.
    const Case cases[] = {
        {"FAIL on a point, stored PASS", 0, [](ZTrace& t) { t.m_bPass = 1; }, 0,
         L"the verdict PASS of values from 50.00 to 58.00 Ohms outside its limits of 45.00 to 55.00 Ohms cannot be "
         L"used; the verdict FAIL is used"},
        {"FAIL on a point, as analysed", 0, [](ZTrace&) {}, 0, nullptr},
        {"PASS on average, stored FAIL: the FAIL stands", 1, [](ZTrace& t) { t.m_bPass = 0; }, 0,
         L"the verdict FAIL and pass on average, with an average of 51.60 Ohms within its limits of 45.00 to 55.00 "
         L"Ohms, disagree; the verdict FAIL stands", false},
        {"PASS on every point, stored FAIL", 0,
         [](ZTrace& t) {
             t.m_bPass = 0;
             t.m_pPoints[6].y = 50.0;
             t.m_dMax = 50.0;
             t.m_dAverage = 50.0;
         },
         1, L"the verdict FAIL of values from 50.00 to 50.00 Ohms within its limits of 45.00 to 55.00 Ohms cannot be "
            L"used; the verdict PASS is used"},
        {"FAIL whose stored maximum reads within its limits: the FAIL stands", 0, [](ZTrace& t) { t.m_dMax = 50.0; }, 0,
         nullptr},
        {"FAIL whose point above the limit reads within: the FAIL stands", 0, [](ZTrace& t) { t.m_pPoints[6].y = 50.0; },
         0, nullptr},
        {"PASS one ulp over its limit", 0,
         [](ZTrace& t) {
             t.m_bPass = 1;
             t.m_pPoints[6].y = t.m_dMax = std::nextafter(55.0, 60.0);
         },
         0, L"the verdict PASS of values from 50.00 to 55.00000000000001 Ohms outside its limits of 45.00 to "
            L"55.00000000000000 Ohms"},
        {"PASS on average, as analysed", 1, [](ZTrace&) {}, 1, nullptr},
        {"PASS on average over points its statistics do not hold", 1,
         [](ZTrace& t) {
             for (int j = 4; j <= 8; ++j)
                 t.m_pPoints[j].y = 70.0;
         },
         0, L"the verdict PASS of points in its measurement region averaging 70.00 Ohms, outside"},
        {"PASS over a point its statistics do not hold", 0,
         [](ZTrace& t) {
             t.m_bPass = 1;
             t.m_dMax = 52.0;
         },
         0, L"the verdict PASS of a point of 58.00 Ohms in its measurement region, outside"},
        {"PASS of a region that holds no point", 0,
         [](ZTrace& t) {
             t.m_bPass = 1;
             t.m_dMax = 52.0;
             t.m_criteria.m_dStart = 20.0;
             t.m_criteria.m_dEnd = 21.0;
         },
         0, L"the verdict PASS of a measurement region that holds none of its points"},
        {"PASS logged untested", 0, [](ZTrace& t) { t.m_bPass = 1; t.m_dAverage = 0.0; }, 0,
         L"the verdict PASS of a trace logged untested (an average of 0 Ohms) cannot be used; the verdict FAIL is used"},
        {"PASS logged untested with no points", 0,
         [](ZTrace& t) {
             t.SetData(nullptr, nullptr, 0, 0, ZTraceSettings());
             t.m_bPass = 2;
         },
         0, L"the verdict PASS (stored as 2) of a trace logged untested"},
        // Loss compensated in millimetres: earlier programs took the loss off in display units,
        // so the points cannot say how the verdict was judged; the statistics within the limits
        // keep the PASS.
        {"PASS of a loss-compensated trace in millimetres, judged by its statistics", 0,
         [](ZTrace& t) {
             t.m_bPass = 1;
             t.m_dMax = 52.0;
             t.m_criteria.m_nUnits = UNITS_MILLIMETERS;
             t.m_criteria.m_bUserLossComp = 1;
         },
         1, nullptr},
        {"the same in inches, judged by its points", 0,
         [](ZTrace& t) {
             t.m_bPass = 1;
             t.m_dMax = 52.0;
             t.m_criteria.m_bUserLossComp = 1;
         },
         0, L"the verdict PASS of a point of 58.00 Ohms in its measurement region, outside"},
    };
    std::vector<double> z(kCount, 300.0);
    for (int j = 4; j <= 8; ++j)
        z[(size_t)j] = j == 6 ? 58.0 : 50.0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCriteria c = BaseCriteria();
        c.m_bPassOnAverage = k.onAverage;
        ZTrace t;
        t.SetData(&c, z.data(), kCount, 0, ZTraceSettings());
        ASSERT_EQ(t.m_bPass, k.onAverage);
        k.spoil(t);
        ZTrace read;
        Load(read, Stored(t));
        std::vector<CCriteria::Repair> repairs;
        bool rejudged = false;
        EXPECT_EQ(read.RepairUnusableValues(repairs, &rejudged), k.line ? 1 : 0);
        EXPECT_EQ(rejudged, k.line != nullptr && k.changed);
        if (k.line) {
            ASSERT_EQ(repairs.size(), 1u);
            EXPECT_EQ(repairs[0].Text().Find(k.line), 0) << repairs[0].Text().ToAnsi();
        }
        EXPECT_EQ(read.m_bPass, k.pass);
    }
}

TEST(TraceAnalysis, RegionAsPercentageJudgesTheCouponPart)
{
    // Points 0 to 49 rise from 40 Ohms, the open end starts at point 50: the coupon runs
    // 15 points (35 before the open end); 10 % to 50 % of it is 1.5 to 7.5 points, so
    // points 2 to 7 (42 to 47 Ohms) are judged.
    CCriteria c = BaseCriteria();
    c.m_bRegionPercent = 1;
    c.m_dStart = 10.0;
    c.m_dEnd = 50.0;
    std::vector<double> z(60, 300.0);
    for (int j = 0; j < 50; ++j)
        z[j] = 40.0 + j;
    ZTrace t;
    t.SetData(&c, z.data(), (int)z.size(), 0, FromProbe());
    EXPECT_DOUBLE_EQ(t.m_dAverage, 44.5);
    EXPECT_NEAR(t.m_dStdDev, std::sqrt(17.5 / 6), 1e-12);
    EXPECT_DOUBLE_EQ(t.m_dMin, 42.0);
    EXPECT_DOUBLE_EQ(t.m_dMax, 47.0);
    EXPECT_EQ(t.m_bPass, 0);
    // The trace's own criteria now hold the region in inches; the definition keeps percent.
    EXPECT_EQ(t.m_criteria.m_bRegionPercent, 0);
    EXPECT_DOUBLE_EQ(t.m_criteria.m_dStart, 0.375);
    EXPECT_DOUBLE_EQ(t.m_criteria.m_dEnd, 1.875);
    EXPECT_EQ(c.m_bRegionPercent, 1);
}

TEST(TraceAnalysis, CouponLengthForARegionInPercent)
{
    struct Case {
        const char* name;
        int origin, offset;
        double from;
        int count, openAt;   // first point at 300 Ohms, or -1 for none
        double start, end;   // expected region, inches
    };
    const Case cases[] = {
        {"no open end: runs to the last point", XORIGIN_END_OF_PROBE, 376, 0.0, 100, -1, 0.0, 24.75},
        {"open end found: 35 points before it", XORIGIN_END_OF_PROBE, 376, 0.0, 100, 60, 0.0, 6.25},
        {"never shorter than 10 points", XORIGIN_END_OF_PROBE, 376, 0.0, 100, 20, 0.0, 2.5},
        {"search starts at the end of the probe, less the window start", XORIGIN_END_OF_CABLE, 40, 2.5,
         100, -1, 10.0, 27.25},
        {"no points at all", XORIGIN_END_OF_PROBE, 376, 0.0, 0, -1, 0.0, 2.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCriteria c = BaseCriteria();
        c.m_bRegionPercent = 1;
        c.m_dStart = 0.0;
        c.m_dEnd = 100.0;
        c.m_dFrom = k.from;
        std::vector<double> z((size_t)k.count + 1, 50.0);
        for (int j = k.openAt; j >= 0 && j < k.count; ++j)
            z[j] = 300.0;
        int offsets[NUM_CHANNELS];
        for (int& o : offsets)
            o = k.offset;
        ZTrace t;
        t.SetData(&c, z.data(), k.count, 0, ZTraceSettings(0, k.origin, offsets));
        EXPECT_DOUBLE_EQ(t.m_criteria.m_dStart, k.start);
        EXPECT_DOUBLE_EQ(t.m_criteria.m_dEnd, k.end);
        if (k.count == 0) {
            EXPECT_EQ(t.m_bPass, 0);
            EXPECT_EQ(t.m_dAverage, 0.0);
        }
    }
}

TEST(TraceAnalysis, EndOfProbePosition)
{
    struct Case {
        int show, origin, channel;
        double expect;
    };
    const Case cases[] = {
        {1, XORIGIN_END_OF_CABLE, 0, 5.0},    // 380 samples at 76 per inch
        {1, XORIGIN_END_OF_CABLE, 6, 2.0},    // channel 6: 152 samples
        {1, XORIGIN_END_OF_PROBE, 0, 0.0},
        {0, XORIGIN_END_OF_CABLE, 0, -1.0},
        {1, XORIGIN_END_OF_CABLE, 12, 376.0 / 76.0},   // a damaged channel number: the default offset
    };
    int offsets[NUM_CHANNELS] = {380, 376, 376, 376, 376, 376, 152, 376, 376};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.channel);
        CCriteria c(0);
        c.m_nChannel = k.channel;
        std::vector<double> z(100, 50.0);
        ZTrace t;
        t.SetData(&c, z.data(), 100, 0, ZTraceSettings(k.show, k.origin, offsets));
        EXPECT_DOUBLE_EQ(t.m_dEndOfProbe, k.expect);
    }
}

TEST(TraceAnalysis, DefaultTraceIsAnUntestedFailingZeroTrace)
{
    ZTrace t;
    EXPECT_EQ(t.m_nCount, 2000);
    EXPECT_EQ(t.m_bPass, 0);
    EXPECT_EQ(t.m_dAverage, 0.0);
    EXPECT_EQ(t.m_dEndOfProbe, -1.0);
    EXPECT_EQ(t.m_pLossPoints, nullptr);
    EXPECT_EQ(t.m_pPoints[1999].y, 0.0);
    EXPECT_DOUBLE_EQ(t.m_pPoints[1999].x, 1999 / 76.0);
}

// Loss compensation corrects measured impedances. A trace that holds no measurement reads
// untested (an average of 0.0) whatever its definition's compensation, however it came to
// be (made untested, listed, zero points placed from another first sample, copied and judged
// again); a measured trace is compensated.
TEST(TraceAnalysis, LossCompensationLeavesAnUntestedTraceUntested)
{
    CCriteria c = BaseCriteria();
    c.m_bUserLossComp = 1;
    c.m_dLossStart = 0.25;
    c.m_dLossSlope = 0.5;
    const std::vector<double> zero(kCount, 0.0), line(kCount, 50.0);
    const struct {
        const char* what;
        std::function<void(ZTrace&)> make;
    } untested[] = {
        {"made untested", [&](ZTrace& t) { t.m_criteria = c; t.SetDefault(); }},
        {"listed", [&](ZTrace& t) { t.m_criteria = c; t.SetDefault(); }},
        {"zero points from sample -2", [&](ZTrace& t) { t.SetData(&c, zero.data(), kCount, -2, ZTraceSettings()); }},
        {"copied, judged again", [&](ZTrace& t) {
             ZTrace source;
             source.m_criteria = c;
             source.SetDefault();
             t = source;
             t.Analyse(ZTraceSettings());
         }},
    };
    for (const auto& u : untested) {
        SCOPED_TRACE(u.what);
        ZTrace plain, listed(ZTrace::listed);
        ZTrace& t = std::string(u.what) == "listed" ? listed : plain;
        u.make(t);
        EXPECT_EQ(t.m_dAverage, 0.0);
        EXPECT_EQ(t.m_dMin, 0.0);
        EXPECT_EQ(t.m_dMax, 0.0);
    }
    ZTrace measured;
    measured.SetData(&c, line.data(), kCount, 0, ZTraceSettings());
    // Points 4 to 8 (1.0 to 2.0 in) less 0.5 Ohm per inch beyond 0.25 in.
    EXPECT_DOUBLE_EQ(measured.m_dAverage, 50.0 - 0.5 * (1.5 - 0.25));
}

TEST(TraceAnalysis, DrawnLossCompensationIsTheJudgedOne)
{
    // Judged and drawn values must agree in every unit: a rising trace compensated to flat
    // is drawn flat and judged flat.
    for (int units = 0; units < NUM_UNITS; ++units) {
        SCOPED_TRACE(units);
        CCriteria c = BaseCriteria();
        c.m_nUnits = units;
        c.m_bUserLossComp = 1;
        c.m_dLossStart = 1.0;
        c.m_dLossSlope = 2.0;
        std::vector<double> z(kCount);
        for (int j = 0; j < kCount; ++j)
            z[j] = 50.0 + (j >= 4 ? (j - 4) * 0.5 : 0.0);
        ZTrace t;
        t.SetData(&c, z.data(), kCount, 0, ZTraceSettings());
        ASSERT_EQ(t.m_nLossCount, kCount - 4);
        for (int i = 0; i < t.m_nLossCount; ++i) {
            EXPECT_DOUBLE_EQ(t.m_pLossPoints[i].x, t.m_pPoints[i + 4].x);
            EXPECT_DOUBLE_EQ(t.m_pLossPoints[i].y, 50.0);
        }
        EXPECT_DOUBLE_EQ(t.m_dMax, 50.0);
        EXPECT_EQ(t.m_bPass, 1);
    }
}

TEST(TraceAnalysis, LossStartOutsideTheTrace)
{
    std::vector<double> z(kCount, 56.0);   // every point fails
    for (double lossStart : {10.0, -1e12}) {
        SCOPED_TRACE(lossStart);
        CCriteria c = BaseCriteria();
        c.m_bUserLossComp = 1;
        c.m_dLossStart = lossStart;
        c.m_dLossSlope = lossStart > 0 ? 2.0 : 0.0;
        ZTrace t;
        t.SetData(&c, z.data(), kCount, 0, ZTraceSettings());
        EXPECT_EQ(t.m_bPass, 0);
        EXPECT_DOUBLE_EQ(t.m_dAverage, 56.0);
        // Beyond the end: nothing to draw. Before the start: at most every point.
        EXPECT_EQ(t.m_nLossCount, lossStart > 0 ? 0 : kCount);
        EXPECT_EQ(t.m_pLossPoints == nullptr, lossStart > 0);
    }
}

namespace {

// A measured-looking trace: window from -0.5 inch (first sample -38 at 76 per inch).
ZTrace Measured(int units)
{
    CCriteria c(0);
    c.m_nUnits = units;
    std::vector<double> z(800);
    for (int j = 0; j < 800; ++j)
        z[j] = 49.0 + (j % 7) * 0.5;
    ZTrace t;
    t.SetData(&c, z.data(), 800, -38, ZTraceSettings());
    return t;
}

void ExpectSamePlacement(const ZTrace& a, const ZTrace& b)
{
    ASSERT_EQ(a.m_nCount, b.m_nCount);
    for (int j = 0; j < a.m_nCount; j += 97)
        EXPECT_DOUBLE_EQ(a.m_pPoints[j].x, b.m_pPoints[j].x) << j;
    EXPECT_DOUBLE_EQ(a.m_dAverage, b.m_dAverage);
    EXPECT_DOUBLE_EQ(a.m_dStdDev, b.m_dStdDev);
    EXPECT_EQ(a.m_bPass, b.m_bPass);
}

}  // namespace

TEST(TraceAnalysis, CopiedOrStoredTraceKeepsItsPlaceWhenJudgedAgain)
{
    for (int units : {UNITS_INCHES, UNITS_MILLIMETERS, UNITS_PICOSECONDS}) {
        SCOPED_TRACE(units);
        const ZTrace measured = Measured(units);
        EXPECT_DOUBLE_EQ(measured.m_pPoints[0].x, -38 * UnitFactors[units] / 76.0);

        ZTrace assigned;
        assigned = measured;
        assigned.Analyse(ZTraceSettings());
        ExpectSamePlacement(assigned, measured);

        ZTrace constructed(measured);
        constructed.Analyse(ZTraceSettings());
        ExpectSamePlacement(constructed, measured);

        ZTrace source(measured);
        ZTrace loaded;
        Load(loaded, Stored(source));
        EXPECT_EQ(loaded.m_nFirstSample, -38);
        ExpectSamePlacement(loaded, measured);   // positions as stored
        loaded.Analyse(ZTraceSettings());
        ExpectSamePlacement(loaded, measured);   // and as judged again
    }
}

TEST(Trace, AssignmentKeepsTheTargetsListLinkCouponPassAndReserved)
{
    ZTrace src = Measured(UNITS_INCHES);
    src.m_strName = L"Z1";
    src.m_strSerial = L"S-9";
    src.m_strOperator = L"op";
    src.m_strDate = L"12/16/26";
    src.m_nCouponID = 4;
    src.m_bReported = 1;
    src.m_bCouponPass = 1;
    src.m_nReserved = 9;
    ZTrace other;
    src.m_pNext = &other;

    ZTrace dst;
    ZTrace next;
    dst.m_pNext = &next;
    dst.m_nReserved = 3;
    dst = src;
    EXPECT_EQ(dst.m_pNext, &next);
    EXPECT_EQ(dst.m_bCouponPass, 0);
    EXPECT_EQ(dst.m_nReserved, 3);
    EXPECT_TRUE(dst.m_strName == L"Z1");
    EXPECT_TRUE(dst.m_strSerial == L"S-9");
    EXPECT_EQ(dst.m_nCouponID, 4);
    EXPECT_EQ(dst.m_bReported, 1);
    EXPECT_TRUE(dst.m_time == src.m_time);
    EXPECT_NE(dst.m_pPoints, src.m_pPoints);   // its own copy
    ExpectSamePlacement(dst, src);
}

namespace {

ZTrace ThreePointTrace()
{
    CCriteria c(0);
    c.m_strName = L"T";
    c.m_bUserLossComp = 1;
    c.m_dLossStart = 0.0;
    c.m_dLossSlope = 76.0;   // one Ohm per sample
    const double z[] = {50.0, 51.0, 52.0};
    ZTrace t;
    t.SetData(&c, z, 3, 0, ZTraceSettings());
    t.m_strName = L"Trace A";
    t.m_time = CTime((__time64_t)1700000000);
    t.m_dAverage = 50.5;
    t.m_dStdDev = 0.25;
    t.m_dMax = 51.0;
    t.m_dMin = 50.0;
    t.m_bPass = 1;
    t.m_nReserved = 0;
    t.m_dEndOfProbe = 4.5;
    t.m_strSerial = L"SN1";
    t.m_strOperator = L"Kim";
    t.m_strDate = L"2026-12-16";
    t.m_nCouponID = 12;
    t.m_bReported = 1;
    t.m_pPoints[1].x = 123.0;   // positions are stored, not recomputed on reading
    return t;
}

}  // namespace

TEST(TraceRecord, RoundTripToExactBytes)
{
    ZTrace t = ThreePointTrace();
    std::vector<BYTE> expect = Record([&](CArchive& ar) {
        ar << 5 << CString(L"Trace A") << CTime((__time64_t)1700000000) << 50.5 << 0.25 << 51.0
           << 50.0 << (BYTE)1 << 0 << 3 << 4.5 << CString(L"SN1") << CString(L"Kim")
           << CString(L"2026-12-16") << CString() << 12 << 1;
        ar << 0.0 << 50.0 << 123.0 << 51.0 << 2 / 76.0 << 52.0;
        CCriteria c(t.m_criteria);
        c.Serialize(ar);
    });
    ASSERT_EQ(Stored(t), expect);

    ZTrace back;
    EXPECT_EQ(Load(back, expect), 0u);
    EXPECT_EQ(Stored(back), expect);
    EXPECT_TRUE(back.m_strName == L"Trace A");
    EXPECT_EQ(back.m_pPoints[1].x, 123.0);
    EXPECT_EQ(back.m_dEndOfProbe, 4.5);
    EXPECT_EQ(back.m_nCouponID, 12);
    // The compensated copy is rebuilt from the stored points.
    ASSERT_EQ(back.m_nLossCount, 3);
    EXPECT_DOUBLE_EQ(back.m_pLossPoints[2].y, 50.0);
}

// Older schemas get the defaults of the fields they lack; a later program's record (6 and up)
// is read as the newest, and a number below 1 as the oldest.
TEST(TraceRecord, EverySchemaNumberReadsOlderOnesWithTheirDefaults)
{
    const ZTrace src = ThreePointTrace();
    for (int schema : {1, 2, 3, 4, 5, 6, 9, 0, -3}) {
        SCOPED_TRACE(schema);
        std::vector<BYTE> bytes = Record([&](CArchive& ar) {
            ar << schema << src.m_strName << src.m_time << src.m_dAverage << src.m_dStdDev
               << src.m_dMax << src.m_dMin << src.m_bPass;
            if (schema >= 2)
                ar << 77;
            ar << src.m_nCount;
            if (schema >= 3)
                ar << src.m_dEndOfProbe;
            if (schema >= 4)
                ar << src.m_strSerial << src.m_strOperator << src.m_strDate << CString(L"dropped");
            if (schema >= 5)
                ar << src.m_nCouponID << src.m_bReported;
            for (int j = 0; j < src.m_nCount; ++j)
                ar << src.m_pPoints[j].x << src.m_pPoints[j].y;
            CCriteria c(src.m_criteria);
            c.Serialize(ar);
        });
        ZTrace t;
        EXPECT_EQ(Load(t, bytes), 0u);
        EXPECT_TRUE(t.m_strName == L"Trace A");
        EXPECT_EQ(t.m_nCount, 3);
        EXPECT_EQ(t.m_pPoints[2].y, 52.0);
        EXPECT_EQ(t.m_nReserved, schema >= 2 ? 77 : 0);
        EXPECT_EQ(t.m_dEndOfProbe, schema >= 3 ? 4.5 : -1.0);
        EXPECT_TRUE(t.m_strSerial == (schema >= 4 ? L"SN1" : L""));
        EXPECT_TRUE(t.m_strOperator == (schema >= 4 ? L"Kim" : L""));
        EXPECT_TRUE(t.m_strDate == (schema >= 4 ? L"2026-12-16" : L""));
        EXPECT_EQ(t.m_nCouponID, schema >= 5 ? 12 : 0);
        EXPECT_EQ(t.m_bReported, schema >= 5 ? 1 : 0);
        EXPECT_TRUE(t.m_criteria.m_strName == L"T");
    }
}

TEST(TraceRecord, DamagedRecordThrowsAndLeavesTheTraceAlone)
{
    ZTrace src = ThreePointTrace();
    std::vector<BYTE> good = Stored(src);
    // Offset of the point count: schema, name (4 + 14), time (12), four doubles, pass, reserved.
    const size_t countAt = 4 + (4 + 14) + 12 + 32 + 1 + 4;
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int cause;
    };
    auto withCount = [&](int n) {
        std::vector<BYTE> b = good;
        for (int i = 0; i < 4; ++i)
            b[countAt + i] = (BYTE)((unsigned)n >> (8 * i));
        return b;
    };
    const Case cases[] = {
        {"ends in the points", std::vector<BYTE>(good.begin(), good.begin() + 150), CArchiveException::endOfFile},
        {"ends in the definition", std::vector<BYTE>(good.begin(), good.end() - 10), CArchiveException::endOfFile},
        {"count larger than the record", withCount(0x7FFFFFFF), CArchiveException::endOfFile},
        {"negative count", withCount(-5), CArchiveException::badIndex},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ZTrace t;
        int cause = -1;
        try {
            Load(t, k.bytes);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, k.cause);
        EXPECT_EQ(t.m_nCount, 2000);
        EXPECT_TRUE(t.m_strName.IsEmpty());
    }
}

namespace {

// Everything a caller can see of a trace, bit for bit.
void ExpectSameTrace(const ZTrace& a, const ZTrace& b)
{
    ASSERT_EQ(a.m_nCount, b.m_nCount);
    EXPECT_EQ(std::memcmp(a.m_pPoints, b.m_pPoints, sizeof(SERIEPOINT) * (size_t)a.m_nCount), 0);
    ASSERT_EQ(a.m_nLossCount, b.m_nLossCount);
    EXPECT_EQ(a.m_pLossPoints == nullptr, b.m_pLossPoints == nullptr);
    if (a.m_nLossCount > 0)
        EXPECT_EQ(std::memcmp(a.m_pLossPoints, b.m_pLossPoints, sizeof(SERIEPOINT) * (size_t)a.m_nLossCount), 0);
    EXPECT_EQ(a.m_bPass, b.m_bPass);
    EXPECT_EQ(std::memcmp(&a.m_dAverage, &b.m_dAverage, sizeof(double)), 0);
    EXPECT_EQ(a.m_dStdDev, b.m_dStdDev);
    EXPECT_EQ(a.m_dMax, b.m_dMax);
    EXPECT_EQ(a.m_dMin, b.m_dMin);
    EXPECT_EQ(a.m_dEndOfProbe, b.m_dEndOfProbe);
    EXPECT_EQ(a.m_criteria.m_dStart, b.m_criteria.m_dStart);
    EXPECT_EQ(a.m_criteria.m_dEnd, b.m_criteria.m_dEnd);
}

}  // namespace

// An untested trace shares its points with every other untested trace of the same unit and
// samples per inch, and still shows and judges exactly as 2000 zero points of its own would.
TEST(UntestedTrace, SharedPointsShowAndJudgeAsPointsOfItsOwn)
{
    struct Case {
        const char* name;
        void (*setup)(CCriteria&);
        ZTraceSettings settings;
    } cases[] = {
        {"new definition", NoChange, ZTraceSettings()},
        {"millimetres", +[](CCriteria& c) { c.m_nUnits = UNITS_MILLIMETERS; }, ZTraceSettings()},
        {"other velocity", +[](CCriteria& c) { c.m_dSamplesPerInch = 1 / (0.66 * 0.021); }, ZTraceSettings()},
        {"limits around zero", +[](CCriteria& c) { c.m_dMin = -1.0; c.m_dMax = 1.0; }, ZTraceSettings()},
        {"loss compensation",
         +[](CCriteria& c) { c.m_bUserLossComp = 1; c.m_dLossStart = 3.0; c.m_dLossSlope = 0.5; }, ZTraceSettings()},
        {"loss compensation in picoseconds",
         +[](CCriteria& c) { c.m_nUnits = UNITS_PICOSECONDS; c.m_bUserLossComp = 1; c.m_dLossStart = 0.0; },
         ZTraceSettings()},
        {"loss start beyond the points", +[](CCriteria& c) { c.m_bUserLossComp = 1; c.m_dLossStart = 99.0; },
         ZTraceSettings()},
        {"region in percent", +[](CCriteria& c) { c.m_bRegionPercent = 1; c.m_dStart = 10; c.m_dEnd = 90; },
         ZTraceSettings(1, XORIGIN_END_OF_PROBE, nullptr)},
        {"empty region", +[](CCriteria& c) { c.m_dStart = 500.0; c.m_dEnd = 600.0; }, ZTraceSettings()},
    };
    const std::vector<double> zeros(ZTrace::DEFAULT_COUNT, 0.0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCriteria c(0);
        k.setup(c);
        ZTrace untested, own, other;
        untested.m_criteria = c;
        untested.SetDefault(k.settings);
        own.SetData(&c, zeros.data(), ZTrace::DEFAULT_COUNT, 0, k.settings);
        other.m_criteria = c;
        other.SetDefault(k.settings);
        EXPECT_TRUE(untested.SharesPoints());
        EXPECT_FALSE(own.SharesPoints());
        EXPECT_EQ(untested.m_pPoints, other.m_pPoints);
        EXPECT_EQ(untested.m_pLossPoints, other.m_pLossPoints);
        ExpectSameTrace(untested, own);
        // A copy shares as well, and judges the same.
        ZTrace copy(untested);
        EXPECT_EQ(copy.m_pPoints, untested.m_pPoints);
        copy.Analyse(k.settings);
        ExpectSameTrace(copy, own);

        // A listed trace makes no points at all, yet judges the same; copied to be shown it
        // has the shared points, and stored it writes them.
        ZTrace listed(ZTrace::listed);
        listed.m_criteria = c;
        listed.SetDefault(k.settings);
        EXPECT_TRUE(listed.PointsUnmade());
        EXPECT_EQ(listed.m_pPoints, nullptr);
        EXPECT_EQ(listed.m_pLossPoints, nullptr);
        EXPECT_EQ(listed.m_nCount, ZTrace::DEFAULT_COUNT);
        EXPECT_EQ(listed.m_bPass, own.m_bPass);
        EXPECT_EQ(std::memcmp(&listed.m_dAverage, &own.m_dAverage, sizeof(double)), 0);
        EXPECT_EQ(listed.m_dStdDev, own.m_dStdDev);
        EXPECT_EQ(listed.m_dMin, own.m_dMin);
        EXPECT_EQ(listed.m_dMax, own.m_dMax);
        EXPECT_EQ(listed.m_criteria.m_dStart, own.m_criteria.m_dStart);
        ZTrace shown(listed);
        EXPECT_EQ(shown.m_pPoints, untested.m_pPoints);
        ExpectSameTrace(shown, own);
        ZTrace listedCopy(ZTrace::listed);
        listedCopy = shown;
        EXPECT_TRUE(listedCopy.PointsUnmade());
        listed.m_time = untested.m_time;
        EXPECT_EQ(Stored(listed), Stored(untested));
    }
}

// What one untested trace does never shows in another: new positions, another first sample,
// a measurement, a stored record.
TEST(UntestedTrace, ChangingOneLeavesTheOthersAlone)
{
    const ZTrace keep;
    ASSERT_TRUE(keep.SharesPoints());
    auto expectKeepUntouched = [&] {
        for (int j : {0, 1, 1000, 1999}) {
            EXPECT_EQ(keep.m_pPoints[j].x, j / 76.0) << j;
            EXPECT_EQ(keep.m_pPoints[j].y, 0.0) << j;
        }
    };

    ZTrace units;
    units.m_criteria.m_nUnits = UNITS_MILLIMETERS;
    units.Analyse(ZTraceSettings());
    EXPECT_EQ(units.m_pPoints[10].x, 10 * 25.4 / 76.0);
    expectKeepUntouched();

    ZTrace shifted;
    shifted.m_nFirstSample = 12;
    shifted.Analyse(ZTraceSettings());
    EXPECT_FALSE(shifted.SharesPoints());
    EXPECT_EQ(shifted.m_pPoints[0].x, 12 / 76.0);
    expectKeepUntouched();

    ZTrace measured;
    const double z[] = {50.0, 51.0};
    measured.SetData(nullptr, z, 2, 0, ZTraceSettings());
    EXPECT_FALSE(measured.SharesPoints());
    ZTrace loaded;
    Load(loaded, Stored(measured));
    EXPECT_FALSE(loaded.SharesPoints());
    EXPECT_EQ(loaded.m_pPoints[1].y, 51.0);
    loaded = keep;   // back to the shared points, the own ones released
    EXPECT_EQ(loaded.m_pPoints, keep.m_pPoints);
    expectKeepUntouched();

    // A definition put on a trace without judging it again: the compensated copy follows the
    // points as they are held, as it does for points of the trace's own.
    const std::vector<double> zeros(ZTrace::DEFAULT_COUNT, 0.0);
    ZTrace relabelled, own;
    own.SetData(nullptr, zeros.data(), ZTrace::DEFAULT_COUNT, 0, ZTraceSettings());
    for (ZTrace* t : {&relabelled, &own}) {
        t->m_criteria.m_nUnits = UNITS_MILLIMETERS;
        t->m_criteria.m_bUserLossComp = 1;
        t->m_criteria.m_dLossStart = 1.0;
        t->m_criteria.m_dLossSlope = 0.5;
        t->BuildLossCompensated();
    }
    ExpectSameTrace(relabelled, own);
    expectKeepUntouched();
}
