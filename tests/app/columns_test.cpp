/*
 * Checks how columns of a trace are turned into text, and how a column list is stored and read
 * back. FixedTrace builds one trace with every field set, and Cell formats a single column of it
 * through CColumnList::FormatCell against FakeDoc, so each test changes only the fields it is
 * about. The ColumnList tests compare a list's stored bytes with bytes written by hand through
 * Record, then load them back through Load, damaged records included.
 */
#include "trace_test_records.h"
#include "app/columnlist.h"
#include "app/trace.h"
#include <cmath>

using model_test::Load;
using model_test::Record;
using model_test::Stored;

namespace {

// Stands in for the test document: the formatter reads only these four texts from it.
struct FakeDoc {
    CString m_strJobNumber = L"J-1";
    CString m_strPartNumber = L"P-2";
    CString m_strRevisionNumber = L"Rev C";
    CString m_strWorkOrder = L"WO 7";
};

ZTrace FixedTrace()
{
    CCriteria c(6);
    c.m_strName = L"Diff 100";
    c.m_strLayer = L"L2";
    c.m_dTarget = 100.0;
    c.m_bLocked = 0;
    c.m_dPlusPct = 10.0;
    c.m_dMinusPct = 5.0;
    // Start and end are held in inches: with millimetres as the display unit, 4.0 and 7.0 read as
    // 101.6 and 177.8 mm (times 25.4).
    c.m_dStart = 4.0;
    c.m_dEnd = 7.0;
    c.m_nUnits = UNITS_MILLIMETERS;
    c.m_bPassOnAverage = 1;
    ZTrace t;
    t.m_criteria = c;
    t.m_bPass = 1;
    t.m_dAverage = 98.76;
    t.m_dMax = 104.5;
    t.m_dMin = 95.25;
    t.m_dStdDev = 1.234;
    t.m_strSerial = L"SN-17";
    t.m_strOperator = L"Kim";
    t.m_strDate = L"12/16/2026 10:15";
    return t;
}

CString Cell(const ZTrace& t, int id, LPCWSTR noValue = CColumnList::NoValue)
{
    FakeDoc doc;
    // Seeded with other text so that a cell that should come out empty, such as an id outside
    // 0..NUM_COLUMNS-1, shows that FormatCell clears the output rather than leaving it as it was.
    CString s = L"left over";
    CColumnList::FormatCell(&doc, s, id, &t, noValue);
    return s;
}

}  // namespace

TEST(Columns, EveryCellOfAFixedTrace)
{
    const ZTrace t = FixedTrace();
    const wchar_t* expect[NUM_COLUMNS] = {
        L"Diff 100", L"Pass", L"98.76 Ohms", L"SN-17", L"J-1", L"12/16/2026 10:15",
        L"104.50 Ohms", L"95.25 Ohms", L"1.23 Ohms", L"Kim", L"100.00 Ohms", L"+10.0%/ -5.0%",
        L"101.6 mm", L"177.8 mm", L"Differential", L"Average", L"L2", L"P-2", L"Rev C", L"WO 7"};
    for (int id = 0; id < NUM_COLUMNS; ++id) {
        SCOPED_TRACE(CString(ColumnTable[id].m_pszTitle).ToAnsi());
        EXPECT_STREQ(Cell(t, id), expect[id]);
    }
    EXPECT_STREQ(Cell(t, NUM_COLUMNS), L"");
    EXPECT_STREQ(Cell(t, -1), L"");
}

TEST(Columns, VerdictAndStatisticsCells)
{
    struct Case {
        BYTE pass;
        double average, max, min, stdDev;
        const wchar_t *result, *avg, *mx, *mn, *sd;
    };
    // All-zero statistics read Untested whatever m_bPass holds. A statistic at or below zero shows
    // as empty, so a standard deviation of 0 is blank while 1.5 is shown. 57.126 rounds to 57.13
    // Ohms.
    const Case cases[] = {
        {0, 0.0, 0.0, 0.0, 0.0, L"Untested", L"", L"", L"", L""},
        {1, 0.0, 0.0, 0.0, 0.0, L"Untested", L"", L"", L"", L""},
        {0, 57.126, 60.0, 54.0, 0.0, L"Fail", L"57.13 Ohms", L"60.00 Ohms", L"54.00 Ohms", L""},
        {1, -3.0, -1.0, -5.0, 1.5, L"Pass", L"", L"", L"", L"1.50 Ohms"},
        // A failed or mixed acquisition: statistics that are not numbers, or infinite, are
        // no numbers to show ("1.#R Ohms", "1.#J Ohms"), and its verdict stays.
        {0, NAN, NAN, NAN, NAN, L"Fail", L"--", L"--", L"--", L"--"},
        {0, NAN, 60.0, INFINITY, -INFINITY, L"Fail", L"--", L"60.00 Ohms", L"--", L"--"},
        {0, INFINITY, INFINITY, 54.0, 0.0, L"Fail", L"--", L"--", L"54.00 Ohms", L""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.average);
        ZTrace t = FixedTrace();
        t.m_bPass = k.pass;
        t.m_dAverage = k.average;
        t.m_dMax = k.max;
        t.m_dMin = k.min;
        t.m_dStdDev = k.stdDev;
        // With an empty noValue, the non-finite averages give an empty field instead of "--";
        // finite ones keep their text.
        EXPECT_STREQ(Cell(t, COL_RESULT), k.result);
        EXPECT_STREQ(Cell(t, COL_AVERAGE), k.avg);
        EXPECT_STREQ(Cell(t, COL_MAX), k.mx);
        EXPECT_STREQ(Cell(t, COL_MIN), k.mn);
        EXPECT_STREQ(Cell(t, COL_STDDEV), k.sd);
        // A CSV field of no value is empty.
        EXPECT_STREQ(Cell(t, COL_AVERAGE, L""), std::isfinite(k.average) ? k.avg : L"");
    }
}

TEST(Columns, DefinitionCells)
{
    struct Case {
        int differential, passOnAverage, units;
        const wchar_t *type, *passOn, *start;
    };
    // The picosecond case shows the stored 4.0 in as 1040.0 ps, which is 260 ps for each inch.
    const Case cases[] = {
        {0, 0, UNITS_INCHES, L"Single Ended", L"Max/Min", L"4.0 in"},
        {1, 1, UNITS_PICOSECONDS, L"Differential", L"Average", L"1040.0 ps"},
        {0, 1, 9, L"Single Ended", L"Average", L"4.0 in"},   // a damaged unit index reads as inches
    };
    for (const Case& k : cases) {
        ZTrace t = FixedTrace();
        t.m_criteria.m_bDifferential = k.differential;
        t.m_criteria.m_bPassOnAverage = k.passOnAverage;
        t.m_criteria.m_nUnits = k.units;
        EXPECT_STREQ(Cell(t, COL_TYPE), k.type);
        EXPECT_STREQ(Cell(t, COL_PASS_ON), k.passOn);
        EXPECT_STREQ(Cell(t, COL_START), k.start);
    }
}

TEST(Columns, RegionInPercentIsShownInTheDisplayUnitAfterAnalysis)
{
    CCriteria c(0);
    c.m_bRegionPercent = 1;
    c.m_dStart = 0.0;
    c.m_dEnd = 100.0;
    c.m_nUnits = UNITS_MILLIMETERS;
    c.m_dSamplesPerInch = 4.0;
    std::vector<double> z(41, 50.0);
    ZTrace t;
    // With m_bRegionPercent set, 0 % is the first point and 100 % the last. The last point lies 40
    // intervals on, which at 4 samples per inch is 10 in, or 254.0 mm.
    t.SetData(&c, z.data(), 41, 0, ZTraceSettings(0, XORIGIN_END_OF_PROBE, nullptr));
    EXPECT_STREQ(Cell(t, COL_START), L"0.0 mm");
    EXPECT_STREQ(Cell(t, COL_END), L"254.0 mm");   // 40 points at 4 per inch
}

TEST(Columns, NoDocumentOrNoTrace)
{
    const ZTrace t = FixedTrace();
    CString s = L"x";
    // Without a document, a document field such as the job comes out empty while a trace field
    // such as the name still fills. Without a trace, the cell is empty. CColumnDocFields leaves a
    // cell empty where its text is null.
    CColumnList::FormatCell(nullptr, s, COL_JOB, &t);
    EXPECT_STREQ(s, L"");
    CColumnList::FormatCell(nullptr, s, COL_NAME, &t);
    EXPECT_STREQ(s, L"Diff 100");
    FakeDoc doc;
    CColumnList::FormatCell(&doc, s, COL_NAME, nullptr);
    EXPECT_STREQ(s, L"");
    CColumnList::FormatCell(CColumnDocFields(L"J", nullptr, nullptr, L"W"), s, COL_PART, &t);
    EXPECT_STREQ(s, L"");
    CColumnList::FormatCell(CColumnDocFields(L"J", nullptr, nullptr, L"W"), s, COL_WORK_ORDER, &t);
    EXPECT_STREQ(s, L"W");
}

TEST(ColumnList, DefaultSelections)
{
    CColumnList defs, coupons;
    EXPECT_EQ(defs.m_nCount, 0);
    defs.SetDefinitionDefaults();
    coupons.SetCouponDefaults();
    // The definition defaults pick four columns and the coupon defaults eleven; column 16, the
    // layer, is in both.
    EXPECT_EQ(std::vector<int>(defs.m_nIds, defs.m_nIds + defs.m_nCount),
              (std::vector<int>{0, 16, 10, 14}));
    EXPECT_EQ(std::vector<int>(coupons.m_nIds, coupons.m_nIds + coupons.m_nCount),
              (std::vector<int>{0, 1, 2, 3, 4, 16, 5, 7, 6, 8, 9}));
}

TEST(ColumnList, RecordRoundTripsToExactBytes)
{
    CColumnList list;
    list.SetDefinitionDefaults();
    // The expected record is a leading 1, then the count, then each id, all written as ints. A
    // change to the order or to the defaults changes these bytes.
    const std::vector<BYTE> expect = Record([](CArchive& ar) { ar << 1 << 4 << 0 << 16 << 10 << 14; });
    EXPECT_EQ(Stored(list), expect);

    CColumnList back;
    back.SetCouponDefaults();
    // Loading replaces the coupon defaults entirely. A list with nothing selected stores only the
    // leading 1 and a count of 0.
    EXPECT_EQ(Load(back, expect), 0u);
    EXPECT_EQ(back.m_nCount, 4);
    EXPECT_EQ(Stored(back), expect);

    CColumnList empty;
    EXPECT_EQ(Stored(empty), Record([](CArchive& ar) { ar << 1 << 0; }));
    EXPECT_EQ(Load(back, Stored(empty)), 0u);
    EXPECT_EQ(back.m_nCount, 0);
}

TEST(ColumnList, DamagedRecordIsRefusedAndTheListKept)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int cause;
    };
    // Every id written here is a known one below 20, so only the count of 21 is at fault.
    std::vector<BYTE> tooMany = Record([](CArchive& ar) {
        ar << 1 << 21;
        for (int i = 0; i < 21; ++i)
            ar << i % 20;
    });
    const Case cases[] = {
        {"more than twenty columns", tooMany, CArchiveException::badIndex},
        {"negative count", Record([](CArchive& ar) { ar << 1 << -1; }), CArchiveException::badIndex},
        {"unknown column id", Record([](CArchive& ar) { ar << 1 << 2 << 0 << 20; }), CArchiveException::badIndex},
        {"ends early", Record([](CArchive& ar) { ar << 1 << 3 << 0 << 1; }), CArchiveException::endOfFile},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CColumnList list;
        list.SetDefinitionDefaults();
        int cause = -1;
        try {
            Load(list, k.bytes);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, k.cause);
        // After each refusal the list still holds the definition defaults it had before the load.
        EXPECT_EQ(std::vector<int>(list.m_nIds, list.m_nIds + list.m_nCount),
                  (std::vector<int>{0, 16, 10, 14}));
    }
}
