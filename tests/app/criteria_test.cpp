/*
 * Checks CCriteria through its archived record and its repair and display methods. Unusual sets
 * every field away from its default. OldRecord builds the record an older schema would hold by
 * appending field groups according to the schema number. ExpectSameDefinition compares every
 * stored field. Record, Stored and Load come from the shared model_test helpers and turn archive
 * writes or a definition into bytes and back. The repair tests run RepairContradictions or
 * RepairUnusableValues twice, checking the lines returned, the fields left, and that a second pass
 * changes nothing more.
 */
#include "trace_test_records.h"
#include "app/criteria.h"
#include <cmath>

using model_test::Load;
using model_test::Record;
using model_test::Stored;

namespace {

// Compares each field the record carries, m_nID through m_nChannel, so a load, copy or repair that
// moved any other field fails here; doubles are compared exactly.
void ExpectSameDefinition(const CCriteria& a, const CCriteria& b)
{
    EXPECT_EQ(a.m_nID, b.m_nID);
    EXPECT_TRUE(a.m_strName == b.m_strName);
    EXPECT_TRUE(a.m_strLayer == b.m_strLayer);
    EXPECT_EQ(a.m_dTarget, b.m_dTarget);
    EXPECT_EQ(a.m_bTolInOhms, b.m_bTolInOhms);
    EXPECT_EQ(a.m_dPlusPct, b.m_dPlusPct);
    EXPECT_EQ(a.m_dMinusPct, b.m_dMinusPct);
    EXPECT_EQ(a.m_dMin, b.m_dMin);
    EXPECT_EQ(a.m_dMax, b.m_dMax);
    EXPECT_EQ(a.m_dStart, b.m_dStart);
    EXPECT_EQ(a.m_dEnd, b.m_dEnd);
    EXPECT_EQ(a.m_dFrom, b.m_dFrom);
    EXPECT_EQ(a.m_dTo, b.m_dTo);
    EXPECT_EQ(a.m_dSamplesPerInch, b.m_dSamplesPerInch);
    EXPECT_EQ(a.m_bUserVelocity, b.m_bUserVelocity);
    EXPECT_EQ(a.m_bDifferential, b.m_bDifferential);
    EXPECT_EQ(a.m_bPassOnAverage, b.m_bPassOnAverage);
    EXPECT_EQ(a.m_bUserLossComp, b.m_bUserLossComp);
    EXPECT_EQ(a.m_bLocked, b.m_bLocked);
    EXPECT_EQ(a.m_bAggressive, b.m_bAggressive);
    EXPECT_EQ(a.m_bRegionPercent, b.m_bRegionPercent);
    EXPECT_EQ(a.m_dLossStart, b.m_dLossStart);
    EXPECT_EQ(a.m_dLossSlope, b.m_dLossSlope);
    EXPECT_EQ(a.m_nUnits, b.m_nUnits);
    EXPECT_EQ(a.m_dOhmsPerDiv, b.m_dOhmsPerDiv);
    EXPECT_EQ(a.m_nChannel, b.m_nChannel);
}

// A definition with every member away from its default.
CCriteria Unusual()
{
    // Unusual never sets m_bDifferential or m_nChannel: both come from the constructor's 7, which
    // the full record expects as differential 1 and channel 7.
    CCriteria c(7);
    c.m_nID = 42;
    c.m_strName = L"Stripline 7";
    c.m_strLayer = L"L3";
    c.m_dTarget = 100.0;
    c.m_bTolInOhms = 1;
    c.m_dPlusPct = 7.5;
    c.m_dMinusPct = 5.0;
    c.m_dMin = 95.0;
    c.m_dMax = 107.5;
    c.m_dStart = 2.25;
    c.m_dEnd = 6.5;
    c.m_dFrom = 1.0;
    c.m_dTo = 12.0;
    c.m_dSamplesPerInch = 72.15;
    c.m_bUserVelocity = 1;
    c.m_bPassOnAverage = 1;
    c.m_bUserLossComp = 1;
    c.m_bLocked = 0;
    c.m_bAggressive = 1;
    c.m_bRegionPercent = 1;
    c.m_dLossStart = 3.5;
    c.m_dLossSlope = 0.75;
    c.m_nUnits = UNITS_MILLIMETERS;
    c.m_dOhmsPerDiv = 20.0;
    return c;
}

// The fields of schema 1, in record order.
void WriteSchema1Fields(CArchive& ar, int nSchema, const CCriteria& c)
{
    // Writes the schema number first, then the oldest fields in the archive's order, which is not
    // declaration order: the maximum comes before the minimum and the region end before its start.
    ar << nSchema << c.m_nID << c.m_strName << c.m_dTarget << c.m_dPlusPct << c.m_dMax << c.m_dMin
       << c.m_dEnd << c.m_dStart << c.m_bDifferential << c.m_dFrom << c.m_dTo
       << c.m_dSamplesPerInch << c.m_bPassOnAverage;
}

// A record of the given schema holding exactly the fields that schema has.
std::vector<BYTE> OldRecord(int nSchema, const CCriteria& c)
{
    // Appends each later group only when nSchema reaches it, so a schema of 0 or below gets only
    // schema 1's fields and any number above 6 gets them all.
    return Record([&](CArchive& ar) {
        WriteSchema1Fields(ar, nSchema, c);
        if (nSchema >= 2)
            ar << c.m_strLayer << c.m_bTolInOhms << c.m_dMinusPct << c.m_bLocked
               << c.m_bUserLossComp << c.m_dLossStart << c.m_dLossSlope << c.m_bUserVelocity;
        if (nSchema >= 3)
            ar << c.m_bAggressive;
        if (nSchema >= 4)
            ar << c.m_nUnits;
        if (nSchema >= 5)
            ar << c.m_bRegionPercent << c.m_dOhmsPerDiv;
        if (nSchema >= 6)
            ar << c.m_nChannel;
    });
}

}  // namespace

// A new definition is 50 Ohms at +/- 10 %, hence limits 45 and 55; the constructor's argument sets
// the channel, and 6 also turns on differential.
TEST(Criteria, NewDefinitionHasTheDocumentedDefaults)
{
    CCriteria c(0);
    EXPECT_EQ(c.m_nID, 0);
    EXPECT_TRUE(c.m_strName == L"Unnamed Test");
    EXPECT_EQ(c.m_dTarget, 50.0);
    EXPECT_EQ(c.m_dMin, 45.0);
    EXPECT_EQ(c.m_dMax, 55.0);
    EXPECT_EQ(c.m_dStart, 4.0);
    EXPECT_EQ(c.m_dEnd, 7.0);
    EXPECT_EQ(c.m_dFrom, 0.0);
    EXPECT_EQ(c.m_dTo, 10.0);
    EXPECT_EQ(c.m_dSamplesPerInch, 76.0);
    EXPECT_EQ(c.m_nUnits, UNITS_INCHES);
    EXPECT_EQ(c.m_dOhmsPerDiv, 10.0);
    EXPECT_EQ(c.m_nChannel, 0);
    EXPECT_EQ(c.m_bDifferential, 0);
    EXPECT_EQ(c.m_bLocked, 1);
    EXPECT_EQ(c.m_dLossStart, 5.0);

    CCriteria diff(6);
    EXPECT_EQ(diff.m_bDifferential, 1);
    EXPECT_EQ(diff.m_nChannel, 6);
}

TEST(Criteria, RecordIsWrittenInFieldOrderAndReadsBackEqual)
{
    CCriteria c = Unusual();
    // Built field by field rather than from c, so any change in the writer's order or types shows
    // as a byte mismatch.
    std::vector<BYTE> expect = Record([&](CArchive& ar) {
        // Upper limit before lower limit, region end before region start.
        ar << 6 << 42 << CString(L"Stripline 7") << 100.0 << 7.5 << 107.5 << 95.0 << 6.5 << 2.25
           << 1 << 1.0 << 12.0 << 72.15 << 1;
        ar << CString(L"L3") << 1 << 5.0 << 0 << 1 << 3.5 << 0.75 << 1;
        ar << 1;              // aggressive
        ar << 2;              // millimetres
        ar << 1 << 20.0;      // region in percent, Ohms per division
        ar << 7;              // channel
    });
    EXPECT_EQ(Stored(c), expect);

    CCriteria back(0);
    // Loading into a definition made with channel 0 must restore every field, channel included.
    EXPECT_EQ(Load(back, expect), 0u);
    ExpectSameDefinition(back, c);

    // Assignment into a definition made with channel 3 must also copy every field.
    CCriteria copy(3);
    copy = c;
    ExpectSameDefinition(copy, c);
}

// Older schemas get the defaults of the fields they lack; a later program's record (7 and up)
// is read as the newest, and a number below 1 as the oldest.
TEST(Criteria, EverySchemaNumberReadsOlderOnesWithTheirDefaults)
{
    // Every stored field differs from the default that older schemas get.
    CCriteria src = Unusual();
    // Channel 8 matches neither value that older schemas derive, 0 or 6, so a record that really
    // carries the channel can be told apart.
    src.m_nChannel = 8;
    struct Case {
        int schema;
        int differential;
        int expectChannel;
    };
    // Records without a channel field get 6 when differential and 0 otherwise, as in {1, 1, 6} and
    // {1, 0, 0}. Schema 6 and up read the stored 8 even with differential 0, as {9, 0, 8} shows.
    // The large hex number, 0 and -1 check values far outside 1 to 6.
    const Case cases[] = {
        {1, 0, 0}, {1, 1, 6}, {2, 1, 6}, {3, 0, 0}, {4, 1, 6}, {5, 1, 6}, {5, 0, 0}, {6, 1, 8},
        {7, 1, 8}, {9, 0, 8}, {0x00905A4D, 1, 8}, {0, 0, 0}, {-1, 1, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "schema " << k.schema << " differential " << k.differential);
        src.m_bDifferential = k.differential;
        // The layer is preset so that a schema 1 record, which has no layer, must clear it to
        // empty rather than keep what the object held.
        CCriteria c(2);
        c.m_strLayer = L"left over";
        EXPECT_EQ(Load(c, OldRecord(k.schema, src)), 0u);

        EXPECT_EQ(c.m_nID, 42);
        EXPECT_TRUE(c.m_strName == L"Stripline 7");
        EXPECT_EQ(c.m_dMax, 107.5);
        EXPECT_EQ(c.m_dMin, 95.0);
        EXPECT_EQ(c.m_dStart, 2.25);
        EXPECT_EQ(c.m_dEnd, 6.5);
        EXPECT_EQ(c.m_bDifferential, k.differential);
        const bool s2 = k.schema >= 2;
        EXPECT_TRUE(c.m_strLayer == (s2 ? L"L3" : L""));
        EXPECT_EQ(c.m_bTolInOhms, s2 ? 1 : 0);
        EXPECT_EQ(c.m_dMinusPct, s2 ? 5.0 : 0.0);
        EXPECT_EQ(c.m_bLocked, s2 ? 0 : 1);
        EXPECT_EQ(c.m_bUserLossComp, s2 ? 1 : 0);
        EXPECT_EQ(c.m_dLossStart, s2 ? 3.5 : 5.0);
        EXPECT_EQ(c.m_dLossSlope, s2 ? 0.75 : 0.0);
        EXPECT_EQ(c.m_bUserVelocity, s2 ? 1 : 0);
        EXPECT_EQ(c.m_bAggressive, k.schema >= 3 ? 1 : 0);
        EXPECT_EQ(c.m_nUnits, k.schema >= 4 ? UNITS_MILLIMETERS : UNITS_INCHES);
        EXPECT_EQ(c.m_bRegionPercent, k.schema >= 5 ? 1 : 0);
        EXPECT_EQ(c.m_dOhmsPerDiv, k.schema >= 5 ? 20.0 : 10.0);
        EXPECT_EQ(c.m_nChannel, k.expectChannel);
    }
}

TEST(Criteria, RecordThatEndsEarlyThrowsAndLeavesTheDefinitionAlone)
{
    CCriteria src = Unusual();
    std::vector<BYTE> bytes = Stored(src);
    // Cuts inside the schema number, within the early fields, and one byte before the end.
    for (size_t cut : {size_t(3), size_t(20), bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<BYTE> shortRecord(bytes.begin(), bytes.begin() + (long)cut);
        CCriteria c(1);
        bool thrown = false;
        try {
            Load(c, shortRecord);
        } catch (CArchiveException* e) {
            // Only an end-of-file archive exception counts; MFC exceptions thrown by pointer are
            // freed with Delete.
            thrown = e->m_cause == CArchiveException::endOfFile;
            e->Delete();
        }
        EXPECT_TRUE(thrown);
        // A failed load must leave every field as a fresh CCriteria(1) has it, so no field read
        // before the cut is kept.
        ExpectSameDefinition(c, CCriteria(1));
    }
}

// The analysis judges by the limits alone; the editor always stores the limits of the target
// and tolerance (the tolerance held in percent, also while it is shown in Ohms; a locked
// minus tolerance is the plus one), and only 0 or 1 as the pass-on-average flag. Where a limit
// and the target and tolerance disagree, either may be the damaged one: the narrower judges
// and the line names both, unless one lies outside what a definition can hold (0 to 200
// Ohms), which gives way to the other. Limits that agree but for the last bits of their
// arithmetic are kept exactly. A second pass changes nothing more.
TEST(Criteria, LimitsThatDisagreeWithTheTargetAndToleranceLeaveTheNarrower)
{
    // set spoils a default definition (target 50, +/- 10 %, limits 45 .. 55); lines are the
    // prefixes that each returned repair must start with, in order.
    struct Case {
        const char* name;
        void (*set)(CCriteria&);
        double min, max;                    // after the repair
        std::vector<const wchar_t*> lines;
        size_t linesAgain;                  // values that still disagree, named by a second pass
    };
    // Target 100 at 10 % gives 90 .. 110: 1e300 lies outside 0 .. 200 and gives way to 110, while
    // 0 and 90 both fit, so the narrower 90 judges. At 20 % the limits 45 .. 55 are narrower on
    // both sides and stay, and a second pass reports both disagreements again.
    const Case cases[] = {
        {"100 +/- 10 % with limits 0 .. 1e300",
         [](CCriteria& c) { c.m_dTarget = 100.0; c.m_dMin = 0.0; c.m_dMax = 1e300; }, 90.0, 110.0,
         {L"maximum limit of 1e+300 cannot be used; 110.00 Ohms (from the target and tolerance) is used",
          L"the minimum limit of 0 Ohms and the 90 Ohms that the target of 100 Ohms and the tolerance of +/- 10 % "
          L"give disagree; the narrower, 90 Ohms, is used"}, 0},
        {"unlocked: the minus tolerance sets the lower limit",
         [](CCriteria& c) { c.m_bLocked = 0; c.m_dMinusPct = 4.0; c.m_dMin = 45.0; }, 48.0, 55.0,
         {L"the minimum limit of 45 Ohms and the 48 Ohms that the target of 50 Ohms and the minus tolerance of 4 % "
          L"give disagree; the narrower, 48 Ohms, is used"}, 0},
        {"locked: a stale minus tolerance does not count",
         [](CCriteria& c) { c.m_dMinusPct = 4.0; }, 45.0, 55.0, {}, 0},
        {"tolerance shown in Ohms, held in percent",
         [](CCriteria& c) { c.m_bTolInOhms = 1; c.m_dTarget = 60.0; c.m_dPlusPct = 5.0; c.m_dMin = 57.0; c.m_dMax = 63.0; },
         57.0, 63.0, {}, 0},
        {"the limits one-billionth off: kept exactly",
         [](CCriteria& c) { c.m_dMax = 55.0 * (1 + 0.9e-9); c.m_dMin = 45.0 * (1 - 0.9e-9); }, 45.0 * (1 - 0.9e-9),
         55.0 * (1 + 0.9e-9), {}, 0},
        {"the limits a hundred-millionth off: the narrower, with the digits that tell them apart",
         [](CCriteria& c) { c.m_dMax = 55.0 * (1 + 1e-8); }, 45.0, 55.0,
         {L"the maximum limit of 55.00000055 Ohms and the 55 Ohms that"}, 0},
        {"limits of a target x 1.1, as hand-made files hold them",
         [](CCriteria& c) { c.m_dTarget = 60.0; c.m_dMax = 60.0 * 1.1; c.m_dMin = 60.0 * 0.9; }, 60.0 * 0.9, 60.0 * 1.1, {}, 0},
        {"limits the tolerance cannot make finite stay",
         [](CCriteria& c) { c.m_dTarget = 1e300; c.m_dPlusPct = 1e300; }, 45.0, 55.0, {}, 0},
        // One bit of the tolerance (10 % read as 20 %), or of the target (50 read as 58): the
        // stored limits keep judging wherever they are the narrower, and nothing is blamed.
        {"a tolerance of 20 % under limits 45 .. 55: the limits judge",
         [](CCriteria& c) { c.m_dPlusPct = 20.0; }, 45.0, 55.0,
         {L"the maximum limit of 55 Ohms and the 60 Ohms that the target of 50 Ohms and the tolerance of +/- 20 % "
          L"give disagree; the narrower, 55 Ohms, is used",
          L"the minimum limit of 45 Ohms and the 40 Ohms that the target of 50 Ohms and the tolerance of +/- 20 % "
          L"give disagree; the narrower, 45 Ohms, is used"}, 2},
        {"a target of 58 under limits 45 .. 55: the narrower of each",
         [](CCriteria& c) { c.m_dTarget = 58.0; }, 58.0 - 5.8, 55.0,
         {L"the maximum limit of 55 Ohms and the 63.8 Ohms", L"the minimum limit of 45 Ohms and the 52.2 Ohms"}, 1},
        {"a target no definition's limits can come from: the limits judge",
         [](CCriteria& c) { c.m_dTarget = 5000.0; }, 45.0, 55.0,
         {L"the maximum of 5500 Ohms that the target of 5000 Ohms and the tolerance of +/- 10 % give cannot be used; "
          L"the maximum limit of 55 Ohms is used",
          L"the minimum of 4500 Ohms"}, 2},
        {"a pass-on-average flag of 4: off, the stricter rule",
         [](CCriteria& c) { c.m_bPassOnAverage = 4; }, 45.0, 55.0,
         {L"pass-on-average flag of 4 cannot be used; 0 (off: every point is judged) is used"}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCriteria c(0);
        k.set(c);
        const CCriteria before(c);
        std::vector<CCriteria::Repair> repairs;
        // The return value is the number of lines appended; Find returning 0 means each line
        // begins with its expected prefix.
        EXPECT_EQ(c.RepairContradictions(repairs), (int)k.lines.size());
        ASSERT_EQ(repairs.size(), k.lines.size());
        for (size_t i = 0; i < k.lines.size(); ++i) {
            EXPECT_EQ(repairs[i].Text().Find(k.lines[i]), 0) << repairs[i].Text().ToAnsi();
            EXPECT_FALSE(repairs[i].bNotFinite);
        }
        EXPECT_EQ(c.m_dMin, k.min);
        EXPECT_EQ(c.m_dMax, k.max);
        // In every case the pass-on-average flag ends as 0 or 1.
        EXPECT_TRUE(c.m_bPassOnAverage == 0 || c.m_bPassOnAverage == 1);
        const CCriteria once(c);
        std::vector<CCriteria::Repair> again;
        // A second pass may still name values that disagree, but it must change no field.
        EXPECT_EQ(c.RepairContradictions(again), (int)k.linesAgain);
        ExpectSameDefinition(c, once);
        if (k.lines.empty()) {
            ExpectSameDefinition(c, before);
        }
        // Unusable values are another matter: such limits are numbers the program can use.
        CCriteria unusable(before);
        std::vector<CCriteria::Repair> none;
        EXPECT_EQ(unusable.RepairUnusableValues(none), 0);
    }
}

TEST(Criteria, ToleranceText)
{
    struct Case {
        int locked, inOhms;
        double target, plus, minus;
        const wchar_t* text;
    };
    // 10 % of 50 Ohms shows as 5.00 Ohms, and 7.5 % and 2.5 % of 100 as 7.50 and 2.50; 12.26 %
    // rounds to 12.3 at one decimal.
    const Case cases[] = {
        {1, 0, 50.0, 10.0, 0.0, L"+/- 10.0%"},
        {1, 1, 50.0, 10.0, 0.0, L"+/- 5.00 Ohms"},
        {0, 0, 50.0, 10.0, 5.0, L"+10.0%/ -5.0%"},
        {0, 1, 100.0, 7.5, 2.5, L"+7.50/ -2.50 Ohms"},
        {1, 0, 90.0, 12.26, 3.0, L"+/- 12.3%"},   // locked: the minus value is not shown
    };
    for (const Case& k : cases) {
        CCriteria c(0);
        c.m_bLocked = k.locked;
        c.m_bTolInOhms = k.inOhms;
        c.m_dTarget = k.target;
        c.m_dPlusPct = k.plus;
        c.m_dMinusPct = k.minus;
        CString s;
        c.FormatTolerance(s);
        EXPECT_STREQ(s, k.text);
    }
}

TEST(Criteria, UnitConversions)
{
    struct Case {
        int units;
        double inches, shown;
        const wchar_t* abbrev;
    };
    // 4 inches are 101.6 mm at 25.4 per inch, and 10 inches are 0.254 m, 2.65 ns or 2600 ps. Any
    // index outside the table falls back to inches.
    const Case cases[] = {
        {UNITS_INCHES, 4.0, 4.0, L"in"},
        {UNITS_FEET, 12.0, 0.99996, L"ft"},
        {UNITS_MILLIMETERS, 4.0, 101.6, L"mm"},
        {UNITS_METERS, 10.0, 0.254, L"m"},
        {UNITS_NANOSECONDS, 10.0, 2.65, L"ns"},
        {UNITS_PICOSECONDS, 10.0, 2600.0, L"ps"},   // 260 ps per inch, not 265
        {17, 4.0, 4.0, L"in"},                      // an index from a damaged file: inches
        {-1, 4.0, 4.0, L"in"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.units);
        CCriteria c(0);
        c.m_nUnits = k.units;
        EXPECT_NEAR(c.ToUnits(k.inches), k.shown, 1e-9);
        // Converting back must return the inches within 1e-9, so ToInches inverts ToUnits for each
        // unit, the fallback included.
        EXPECT_NEAR(c.ToInches(c.ToUnits(k.inches)), k.inches, 1e-9);
        EXPECT_STREQ(UnitAbbrev(k.units), k.abbrev);
    }
    // Spot checks of the unit, tick, Ohms-per-division and channel tables; the channel names
    // switch from single to differential at index 6, the channel that CCriteria(6) gives with
    // differential on.
    EXPECT_STREQ(UnitNames[UNITS_NANOSECONDS], L"Nano Seconds");
    EXPECT_EQ(UnitTickSteps[UNITS_PICOSECONDS], 250.0);
    EXPECT_STREQ(OhmsPerDivision[0].m_pszText, L"1 Ohm");
    EXPECT_EQ(OhmsPerDivision[5].m_dOhms, 50.0);
    EXPECT_STREQ(ChannelNames[5], L"Single - 6");
    EXPECT_STREQ(ChannelNames[6], L"Differential - A");
}

// Every value of a definition that nothing can judge or show with is replaced, one line per
// field naming it: the limits by what the target and tolerance make of them, the rest by a
// new definition's values. A sound definition is left exactly as it is.
TEST(Criteria, UnusableValuesAreReplacedFieldByField)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        const char* name;
        void (*spoil)(CCriteria&, double);
        double value;
        double CCriteria::*field;   // null: only the lines are checked
        double used;
        std::vector<const wchar_t*> lines;
    };
    // A NaN maximum under target 100 becomes 110 from +/- 10 %. Target 1e10 at 1e308 % overflows,
    // so the maximum falls back to a new definition's 55. A bad target alone becomes 50 and the
    // stored limits stay. 3 is not a chart step and becomes 10, while 50 is a step and is kept.
    const Case cases[] = {
        {"maximum limit not a number", [](CCriteria& c, double v) { c.m_dTarget = 100.0; c.m_dMax = v; }, nan,
         &CCriteria::m_dMax, 110.0, {L"maximum limit of not a number cannot be used; 110.00 Ohms (from the target and tolerance)"}},
        {"minimum limit minus infinity, locked", [](CCriteria& c, double v) { c.m_dMin = v; }, -inf,
         &CCriteria::m_dMin, 45.0, {L"minimum limit of minus infinity"}},
        {"minimum limit infinite, unlocked", [](CCriteria& c, double v) { c.m_bLocked = 0; c.m_dMinusPct = 4.0; c.m_dMin = v; },
         inf, &CCriteria::m_dMin, 48.0, {L"minimum limit of infinity"}},
        {"target and both limits", [](CCriteria& c, double v) { c.m_dTarget = c.m_dMax = c.m_dMin = v; }, nan,
         &CCriteria::m_dMax, 55.0, {L"target impedance of not a number", L"maximum limit", L"minimum limit"}},
        {"tolerance that overflows the limit", [](CCriteria& c, double v) { c.m_dTarget = 1e10; c.m_dPlusPct = 1e308; c.m_dMax = v; }, nan,
         &CCriteria::m_dMax, 55.0, {L"maximum limit of not a number cannot be used; 55.00 Ohms is used"}},
        {"target alone: the limits judge as stored", [](CCriteria& c, double v) { c.m_dTarget = v; }, inf,
         &CCriteria::m_dMax, 55.0, {L"target impedance of infinity cannot be used; 50 is used"}},
        {"loss slope", [](CCriteria& c, double v) { c.m_dLossSlope = v; }, nan, &CCriteria::m_dLossSlope, 0.0,
         {L"loss compensation slope of not a number"}},
        {"loss start", [](CCriteria& c, double v) { c.m_dLossStart = v; }, inf, &CCriteria::m_dLossStart, 5.0,
         {L"loss compensation start of infinity"}},
        {"region", [](CCriteria& c, double v) { c.m_dStart = c.m_dEnd = v; }, nan, &CCriteria::m_dEnd, 7.0,
         {L"region start of not a number", L"region end of not a number"}},
        {"window", [](CCriteria& c, double v) { c.m_dFrom = v; c.m_dTo = -v; }, inf, &CCriteria::m_dTo, 10.0,
         {L"trace window start of infinity", L"trace window end of minus infinity"}},
        {"minus tolerance", [](CCriteria& c, double v) { c.m_dMinusPct = v; }, nan, &CCriteria::m_dMinusPct, 0.0,
         {L"minus tolerance of not a number"}},
        {"Ohms per division not a number", [](CCriteria& c, double v) { c.m_dOhmsPerDiv = v; }, nan,
         &CCriteria::m_dOhmsPerDiv, 10.0, {L"Ohms per division of not a number"}},
        {"Ohms per division off the chart's steps", [](CCriteria& c, double v) { c.m_dOhmsPerDiv = v; }, 3.0,
         &CCriteria::m_dOhmsPerDiv, 10.0, {L"Ohms per division of 3 cannot be used; 10 is used"}},
        {"samples per inch not a number", [](CCriteria& c, double v) { c.m_dSamplesPerInch = v; }, nan,
         &CCriteria::m_dSamplesPerInch, 76.0, {L"samples per inch of not a number"}},
        {"sound, every Ohms per division step", [](CCriteria& c, double v) { c.m_dOhmsPerDiv = v; }, 50.0,
         &CCriteria::m_dOhmsPerDiv, 50.0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCriteria c(0);
        k.spoil(c, k.value);
        const CCriteria before(c);
        std::vector<CCriteria::Repair> repairs;
        EXPECT_EQ(c.RepairUnusableValues(repairs), (int)k.lines.size());
        ASSERT_EQ(repairs.size(), k.lines.size());
        for (size_t i = 0; i < k.lines.size(); ++i)
            EXPECT_EQ(repairs[i].Text().Find(k.lines[i]), 0) << repairs[i].Text().ToAnsi();
        // Only the field named by the case is checked for the value used.
        EXPECT_EQ(c.*k.field, k.used);
        // FirstUnusableValue on the spoiled copy gives the text of the first value the repair
        // named, or an empty string when the definition is sound.
        EXPECT_EQ(before.FirstUnusableValue(), k.lines.empty() ? CString() : repairs[0].strRead);
        EXPECT_TRUE(c.FirstUnusableValue().IsEmpty());
        // Repaired, nothing is left to repair; sound, nothing changed.
        std::vector<CCriteria::Repair> again;
        // Once repaired, a second pass finds nothing; a sound definition must come through
        // unchanged.
        EXPECT_EQ(c.RepairUnusableValues(again), 0);
        if (k.lines.empty())
            ExpectSameDefinition(c, before);
    }
}
