#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "tempfolder.h"
#include "app/peltascriptdoc.h"

namespace {

std::vector<BYTE> Stored(CPeltaDoc& doc)
{
    return Archived([&](CArchive& ar) { doc.Serialize(ar); });
}

ZTrace* Logged(int coupon, LPCWSTR serial, BYTE pass, double average, __time64_t when = 1000,
               LPCWSTR layer = L"")
{
    ZTrace* t = new ZTrace;
    // A line measured at the average (50 Ohms where the average is no impedance), so that a
    // file holds what a measurement leaves; the verdict and average are then the ones given.
    const std::vector<double> z(798, std::isfinite(average) && average > 0.0 ? average : 50.0);
    t->SetData(nullptr, z.data(), (int)z.size(), -38, ZTraceSettings());
    t->m_nCouponID = coupon;
    t->m_strSerial = serial;
    t->m_bPass = pass;
    t->m_dAverage = average;
    t->m_time = CTime(when);
    t->m_criteria.m_strLayer = layer;
    return t;
}

// A definition record of the given schema: the fields that schema has.
void WriteCriteria(CArchive& ar, int schema, const CCriteria& c)
{
    ar << schema << c.m_nID << c.m_strName << c.m_dTarget << c.m_dPlusPct << c.m_dMax << c.m_dMin << c.m_dEnd
       << c.m_dStart << c.m_bDifferential << c.m_dFrom << c.m_dTo << c.m_dSamplesPerInch << c.m_bPassOnAverage;
    if (schema >= 2)
        ar << c.m_strLayer << c.m_bTolInOhms << c.m_dMinusPct << c.m_bLocked << c.m_bUserLossComp << c.m_dLossStart
           << c.m_dLossSlope << c.m_bUserVelocity;
    if (schema >= 3) ar << c.m_bAggressive;
    if (schema >= 4) ar << c.m_nUnits;
    if (schema >= 5) ar << c.m_bRegionPercent << c.m_dOhmsPerDiv;
    if (schema >= 6) ar << c.m_nChannel;
}

// A trace record of the given schema with its points, its definition in the given schema.
void WriteTrace(CArchive& ar, int schema, int criteriaSchema, const ZTrace& t)
{
    ar << schema << t.m_strName << t.m_time << t.m_dAverage << t.m_dStdDev << t.m_dMax << t.m_dMin << t.m_bPass;
    if (schema >= 2) ar << 0;
    ar << t.m_nCount;
    if (schema >= 3) ar << t.m_dEndOfProbe;
    if (schema >= 4) ar << t.m_strSerial << t.m_strOperator << t.m_strDate << CString();
    if (schema >= 5) ar << t.m_nCouponID << t.m_bReported;
    ar.WriteDoubles(&t.m_pPoints[0].x, 2 * (size_t)t.m_nCount);
    WriteCriteria(ar, criteriaSchema, t.m_criteria);
}

std::vector<ZTrace*> Traces(const CPeltaDoc& doc)
{
    std::vector<ZTrace*> v;
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        v.push_back(t);
    return v;
}

}  // namespace

TEST(Document, EmptyDocumentBytes)
{
    CPeltaDoc doc;
    std::vector<BYTE> expected = Archived([](CArchive& ar) {
        ar << 7 << 0 << 0 << CString();
        for (int i = 0; i < 5; ++i) ar << CString();
        for (int i = 0; i < 4; ++i) ar << 0;
        ar << CString() << CString() << 0 << 0;
    });
    EXPECT_EQ(Stored(doc), expected);
}

TEST(Document, OneDefinitionAndOneLoggedCouponBytesAndRoundTrip)
{
    TempFolder tmp;
    CPeltaDoc doc;
    doc.m_strNextSerial = L"A-17";
    doc.m_strCustomer = L"Cust";
    doc.m_strBoardType = L"Type";
    doc.m_strPartNumber = L"PN";
    doc.m_strRevisionNumber = L"R2";
    doc.m_strNotes = L"line 1\r\nline 2";
    doc.m_strJobNumber = L"J9";
    doc.m_strWorkOrder = L"WO5";
    doc.m_nNextDefinitionID = 2;
    doc.m_nNextCouponID = 1;
    doc.m_nReportFilter = 2;
    doc.m_nSortOrder = 1;
    doc.m_bSerialSetByHand = 1;

    CTraceDef* def = new CTraceDef;
    def->m_criteria.m_nID = 1;
    def->m_criteria.m_strName = L"L1 50R";
    def->m_bMeasured = 1;
    def->m_trace.m_dAverage = 51.0;       // a shown trace: not stored as such
    doc.AppendDefinition(def);
    ZTrace* t = Logged(0, L"S1", 1, 50.5, 1700000000);
    t->m_strName = L"L1 50R";
    t->m_strOperator = L"Op";
    doc.AppendTrace(t);

    std::vector<BYTE> expected = Archived([&](CArchive& ar) {
        ar << 7 << 0 << 0 << CString(L"A-17") << CString(L"Cust") << CString(L"Type")
           << CString(L"PN") << CString(L"R2") << CString(L"line 1\r\nline 2") << 2 << 1 << 2 << 1
           << CString(L"J9") << CString(L"WO5");
        ar << 1 << 1;
        def->m_criteria.Serialize(ar);
        def->m_trace.SerializeWithoutPoints(ar);   // its points are not stored
        ar << 0 << 1;
        t->Serialize(ar);
        ar << 0;
    });
    EXPECT_EQ(Stored(doc), expected);

    CString path = tmp.Path(L"coupon.tds"), error;
    ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(tmp.Files().size(), 1u);

    CPeltaDoc back;
    ASSERT_TRUE(back.ReadFile(path, error)) << error.ToAnsi();
    EXPECT_EQ(back.m_strNextSerial, CString(L"A-17"));
    EXPECT_EQ(back.m_bSerialSetByHand, 0);
    CString details[7], original[7];
    back.GetBoardDetails(details);
    doc.GetBoardDetails(original);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(details[i], original[i]) << i;
    EXPECT_EQ(back.m_nNextDefinitionID, 2);
    EXPECT_EQ(back.m_nNextCouponID, 1);
    EXPECT_EQ(back.m_nReportFilter, 2);
    EXPECT_EQ(back.m_nSortOrder, 1);
    ASSERT_NE(back.m_pDefinitions, nullptr);
    EXPECT_EQ(back.m_pDefinitions->m_pNext, nullptr);
    EXPECT_EQ(back.m_pDefinitions->m_criteria.m_strName, CString(L"L1 50R"));
    EXPECT_EQ(back.m_pDefinitions->m_bMeasured, 0);
    EXPECT_EQ(back.m_pDefinitions->m_trace.m_dAverage, 0.0);   // shows no trace
    EXPECT_EQ(back.m_pDefinitions->m_trace.m_nCount, 2000);
    ASSERT_EQ(Traces(back).size(), 1u);
    EXPECT_EQ(back.m_pTraces->m_strSerial, CString(L"S1"));
    EXPECT_EQ(back.m_pTraces->m_bCouponPass, 1);                 // recomputed on reading
    EXPECT_EQ(back.m_pTraces->m_strOperator, CString(L"Op"));
    EXPECT_EQ(back.m_pTraces->m_time.GetTime(), 1700000000);
    EXPECT_EQ(back.m_pTraces->m_dAverage, 50.5);
    EXPECT_FALSE(back.IsModified());
}

TEST(Document, DefinitionsAndTracesKeepTheirFileOrder)
{
    CPeltaDoc doc;
    for (int i = 0; i < 3; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = 10 + i;
        doc.AppendDefinition(d);
        doc.AppendTrace(Logged(i, CString(L"S") + (wchar_t)(L'0' + i), 1, 50.0));
    }
    std::vector<BYTE> bytes = Stored(doc);
    CMemFile f(bytes.data(), (UINT)bytes.size());
    CArchive ar(&f, CArchive::load);
    CPeltaDoc back;
    back.Serialize(ar);
    int i = 0;
    for (CTraceDef* d = back.m_pDefinitions; d; d = d->m_pNext, ++i)
        EXPECT_EQ(d->m_criteria.m_nID, 10 + i);
    EXPECT_EQ(i, 3);
    std::vector<ZTrace*> v = Traces(back);
    ASSERT_EQ(v.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(v[k]->m_nCouponID, k);
}

// Files as every earlier program wrote them: the header fields by the schema that added them,
// then two definitions and three logged traces in the record forms of their time (the
// definitions' display traces with their points). Each opens whole and in silence.
TEST(Document, OlderSchemasReadWithTheirDefaults)
{
    CCriteria c(0);
    c.m_strName = L"Top 50";
    c.m_dSamplesPerInch = 2.0;
    c.m_dStart = 1.0;
    c.m_dEnd = 3.0;
    const double z[8] = {50, 50.5, 49.5, 50, 50.2, 49.8, 50, 50.1};
    ZTrace measured;
    measured.SetData(&c, z, 8, 0, ZTraceSettings());
    measured.m_strSerial = L"SN-1";
    measured.m_nCouponID = 2;
    ZTrace shown;   // what a definition showed: 2000 zero points
    shown.m_criteria = c;
    shown.SetDefault();
    ASSERT_EQ(measured.m_bPass, 1);
    auto file = [&](int schema, int criteriaSchema, int traceSchema) {
        return Archived([&](CArchive& ar) {
            ar << schema << 0;
            if (schema >= 2) ar << 0 << CString(L"N5");
            if (schema >= 3) ar << CString(L"C") << CString(L"B") << CString(L"P") << CString(L"R");
            if (schema >= 4) ar << CString(L"Notes");
            if (schema >= 5) ar << 4 << 3;
            if (schema >= 6) ar << 1 << 2;
            if (schema >= 7) ar << CString(L"J") << CString(L"W");
            for (int i = 0; i < 2; ++i) {
                ar << 1 << 1;
                WriteCriteria(ar, criteriaSchema, c);
                WriteTrace(ar, traceSchema, criteriaSchema, shown);
            }
            ar << 0;
            for (int i = 0; i < 3; ++i) {
                ar << 1;
                WriteTrace(ar, traceSchema, criteriaSchema, measured);
            }
            ar << 0;
        });
    };
    struct Expect { int schema; int criteriaSchema; int traceSchema; LPCWSTR serial; LPCWSTR customer; LPCWSTR notes;
                    int nextDef; int filter; LPCWSTR job; };
    const Expect cases[] = {
        {1, 1, 1, L"0", L"", L"", 0, 0, L""},      {2, 1, 2, L"N5", L"", L"", 0, 0, L""},
        {3, 2, 3, L"N5", L"C", L"", 0, 0, L""},    {4, 3, 4, L"N5", L"C", L"Notes", 0, 0, L""},
        {5, 4, 4, L"N5", L"C", L"Notes", 4, 0, L""}, {6, 5, 5, L"N5", L"C", L"Notes", 4, 1, L""},
        {7, 6, 5, L"N5", L"C", L"Notes", 4, 1, L"J"},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(testing::Message() << "file " << e.schema << ", definitions " << e.criteriaSchema << ", traces "
                                        << e.traceSchema);
        std::vector<BYTE> bytes = file(e.schema, e.criteriaSchema, e.traceSchema);
        CMemFile f(bytes.data(), (UINT)bytes.size());
        CArchive ar(&f, CArchive::load);
        CPeltaDoc doc;
        doc.Serialize(ar);
        EXPECT_EQ(ar.BytesLeft(), 0u);
        EXPECT_TRUE(doc.m_strRepairs.IsEmpty()) << doc.m_strRepairs.ToAnsi();
        EXPECT_EQ(doc.m_strNextSerial, CString(e.serial));
        EXPECT_EQ(doc.m_strCustomer, CString(e.customer));
        EXPECT_EQ(doc.m_strRevisionNumber, CString(e.schema >= 3 ? L"R" : L""));
        EXPECT_EQ(doc.m_strNotes, CString(e.notes));
        EXPECT_EQ(doc.m_nNextDefinitionID, e.nextDef);
        EXPECT_EQ(doc.m_nNextCouponID, e.nextDef ? 3 : 0);
        EXPECT_EQ(doc.m_nReportFilter, e.filter);
        EXPECT_EQ(doc.m_nSortOrder, e.filter ? 2 : 0);
        EXPECT_EQ(doc.m_strJobNumber, CString(e.job));
        EXPECT_EQ(doc.m_strWorkOrder, CString(*e.job ? L"W" : L""));
        ASSERT_NE(doc.m_pDefinitions, nullptr);
        EXPECT_EQ(doc.m_pDefinitions->m_criteria.m_strName, CString(L"Top 50"));
        ASSERT_NE(doc.m_pDefinitions->m_pNext, nullptr);
        EXPECT_EQ(doc.m_pDefinitions->m_pNext->m_pNext, nullptr);
        const std::vector<ZTrace*> traces = Traces(doc);
        ASSERT_EQ(traces.size(), 3u);
        for (const ZTrace* t : traces) {
            EXPECT_EQ(t->m_nCouponID, e.traceSchema >= 5 ? 2 : 0);
            EXPECT_EQ(t->m_strSerial, CString(e.traceSchema >= 4 ? L"SN-1" : L""));
            EXPECT_EQ(t->m_nCount, 8);
            EXPECT_EQ(t->m_bPass, 1);
            EXPECT_EQ(t->m_bCouponPass, 1);
        }
    }
}

TEST(Document, CutShortOrDamagedFileIsRefusedAndKept)
{
    TempFolder tmp;
    CPeltaDoc doc;
    CTraceDef* d = new CTraceDef;
    doc.AppendDefinition(d);
    doc.AppendTrace(Logged(1, L"S", 1, 50.0));
    CString path = tmp.Path(L"short.tds"), error;
    ASSERT_TRUE(doc.WriteFile(path, error));
    std::vector<BYTE> whole = ReadAll(path);

    std::vector<BYTE> huge = whole;   // a trace claiming far more points than the file holds
    struct Case { const char* what; std::vector<BYTE> bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"header only", std::vector<BYTE>(whole.begin(), whole.begin() + 12)},
        {"cut in the definition", std::vector<BYTE>(whole.begin(), whole.begin() + whole.size() / 3)},
        {"cut in the trace", std::vector<BYTE>(whole.begin(), whole.end() - 20)},
        {"no end of the trace list", std::vector<BYTE>(whole.begin(), whole.end() - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        CPeltaDoc back;
        back.m_strCustomer = L"before";
        CString err;
        EXPECT_FALSE(back.ReadFile(path, err));
        EXPECT_FALSE(err.IsEmpty());
        EXPECT_EQ(back.m_pDefinitions, nullptr);
        EXPECT_EQ(back.m_pTraces, nullptr);
        EXPECT_EQ(ReadAll(path), c.bytes);
    }
}

TEST(Document, FailedSaveLeavesTheOldFileAndTheModifiedFlag)
{
    TempFolder tmp;
    CPeltaDoc doc;
    CString path = tmp.Path(L"keep.tds"), error;
    doc.m_strCustomer = L"first";
    ASSERT_TRUE(doc.WriteFile(path, error));
    std::vector<BYTE> before = ReadAll(path);

    doc.m_strCustomer = L"second";
    doc.SetModifiedFlag();
    HANDLE h = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(doc.WriteFile(path, error));
    ::CloseHandle(h);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(tmp.Files().size(), 1u);
}

TEST(Document, CouponVerdictCoversEveryTraceOfTheCouponWhateverTheOrder)
{
    struct Row { int coupon; BYTE pass; double average; BYTE expected; };
    struct Case { const char* what; std::vector<Row> rows; };
    const Case cases[] = {
        {"one untested trace fails its coupon",
         {{1, 1, 50.0, 0}, {1, 1, 0.0, 0}, {2, 1, 50.0, 1}}},
        {"one failed trace fails its coupon", {{1, 1, 50.0, 0}, {1, 0, 60.0, 0}, {2, 0, 60.0, 0}}},
        {"coupon split by the sort order", {{1, 1, 50.0, 0}, {2, 1, 50.0, 1}, {1, 0, 50.0, 0}}},
        {"all passed", {{3, 1, 50.0, 1}, {4, 1, 49.0, 1}, {3, 1, 51.0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPeltaDoc doc;
        for (const Row& r : c.rows)
            doc.AppendTrace(Logged(r.coupon, L"", r.pass, r.average));
        doc.UpdateCouponResults();
        std::vector<ZTrace*> v = Traces(doc);
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i]->m_bCouponPass, c.rows[i].expected) << i;
    }
}

TEST(Document, SortingIsStableByTheChosenKey)
{
    struct Row { LPCWSTR serial; BYTE pass; __time64_t when; LPCWSTR layer; };
    const std::vector<Row> rows = {{L"10", 0, 30, L"L2"}, {L"9", 1, 10, L"L1"}, {L"10", 0, 20, L"L10"},
                                   {L"1", 1, 10, L"L1"}};
    struct Case { int order; std::vector<int> expected; };
    const Case cases[] = {
        {CPeltaDoc::SORT_TIME, {1, 3, 2, 0}},
        {CPeltaDoc::SORT_SERIAL, {3, 0, 2, 1}},      // ordinal: "1" < "10" < "9"
        {CPeltaDoc::SORT_LAYER, {1, 3, 2, 0}},       // "L1" < "L10" < "L2"
        {CPeltaDoc::SORT_PASS_FAIL, {1, 3, 0, 2}},
        {7, {0, 1, 2, 3}},
        {-1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        CPeltaDoc doc;
        std::vector<ZTrace*> made;
        for (const Row& r : rows) {
            made.push_back(Logged(0, r.serial, r.pass, 50.0, r.when, r.layer));
            doc.AppendTrace(made.back());
        }
        doc.m_nSortOrder = c.order;
        doc.SortLoggedTraces();
        std::vector<ZTrace*> v = Traces(doc);
        ASSERT_EQ(v.size(), rows.size());
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i], made[c.expected[i]]) << i;
    }
}

TEST(Document, UndoStackGroupsDeletions)
{
    CPeltaDoc doc;
    CTraceDef* d1 = new CTraceDef;
    CTraceDef* d2 = new CTraceDef;
    ZTrace* t1 = new ZTrace;
    doc.PushUndo(d1, nullptr, 0);
    doc.PushUndo(d2, nullptr, 1);
    doc.PushUndo(nullptr, t1, 0);
    ASSERT_NE(doc.m_pUndo, nullptr);
    EXPECT_EQ(doc.m_pUndo->m_pTrace, t1);
    EXPECT_EQ(doc.m_pUndo->m_pDefinition, nullptr);
    CUndoEntry* second = doc.m_pUndo->m_pPrevGroup;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc.m_pUndo->m_pSameGroup, nullptr);
    EXPECT_EQ(second->m_pDefinition, d2);
    EXPECT_EQ(second->m_pPrevGroup, nullptr);
    ASSERT_NE(second->m_pSameGroup, nullptr);
    EXPECT_EQ(second->m_pSameGroup->m_pDefinition, d1);
    EXPECT_EQ(second->m_pSameGroup->m_pPrevGroup, nullptr);
    doc.FreeUndoList();
    EXPECT_EQ(doc.m_pUndo, nullptr);
}

TEST(Document, BoardAndCouponEditsMarkTheDocumentModified)
{
    CPeltaDoc doc;
    doc.AppendTrace(Logged(1, L"S1", 1, 50.0));
    doc.AppendTrace(Logged(2, L"S2", 1, 50.0));
    doc.AppendTrace(Logged(1, L"S1", 1, 50.0));
    CString details[7];
    doc.GetBoardDetails(details);
    EXPECT_FALSE(doc.SetBoardDetails(details));
    EXPECT_FALSE(doc.IsModified());
    details[6] = L"WO-1";
    EXPECT_TRUE(doc.SetBoardDetails(details));
    EXPECT_EQ(doc.m_strWorkOrder, CString(L"WO-1"));
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(FALSE);
    EXPECT_EQ(doc.SetCouponDetails(1, L"S1", L""), 2);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.SetCouponDetails(1, L"S1b", L"Kim"), 2);
    EXPECT_TRUE(doc.IsModified());
    std::vector<ZTrace*> v = Traces(doc);
    EXPECT_EQ(v[0]->m_strSerial, CString(L"S1b"));
    EXPECT_EQ(v[2]->m_strOperator, CString(L"Kim"));
    EXPECT_EQ(v[1]->m_strSerial, CString(L"S2"));
}

// The definitions of an opened document show no trace, and their untested traces share their
// points: a definition costs what its own fields hold, not two traces of 2000 points. The file
// still stores each definition's trace as 2000 zero points at their positions.
// A definition costs memory for what it shows: opened, its traces hold no points, whatever
// unit and velocity it has; copied to be shown, a trace has the untested points (and their
// loss-compensated copy). Its display trace is written without points, as a record that a
// reader of whole trace records (every earlier program's) takes as a trace of no points before
// it makes the default trace; a file whose display traces hold 2000 points each (as earlier
// programs wrote) opens the same.
TEST(Document, OpenedDefinitionsHoldNoPointsAndBothFileFormsOpen)
{
    TempFolder tmp;
    CPeltaDoc doc;
    const int units[] = {UNITS_INCHES, UNITS_MILLIMETERS, UNITS_INCHES, UNITS_PICOSECONDS, UNITS_INCHES};
    for (int i = 0; i < 5; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        d->m_criteria.m_nUnits = units[i];
        d->m_criteria.m_dSamplesPerInch = 70.0 + i;   // a velocity of its own
        d->m_criteria.m_bUserLossComp = i % 2;
        d->m_trace.m_criteria = d->m_criteria;
        d->m_trace.SetDefault();
        // A time long past: opening and saving again writes the file as it was read, not
        // with the time it was opened at.
        d->m_trace.m_time = CTime(1234567890);
        doc.AppendDefinition(d);
    }
    CString path = tmp.Path(L"defs.tds"), error;
    ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
    const std::vector<BYTE> lean = ReadAll(path);
    // The same definitions as earlier programs wrote them: the display trace with its points.
    const std::vector<BYTE> full = Archived([&](CArchive& ar) {
        ar << 7 << 0 << 0 << CString();
        for (int i = 0; i < 5; ++i) ar << CString();
        for (int i = 0; i < 4; ++i) ar << 0;
        ar << CString() << CString();
        for (CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
            ar << 1 << 1;
            d->m_criteria.Serialize(ar);
            ZTrace shown(d->m_trace);
            ASSERT_EQ(shown.m_nCount, ZTrace::DEFAULT_COUNT);
            shown.Serialize(ar);
        }
        ar << 0 << 0;
    });
    EXPECT_EQ(full.size() - lean.size(), 5u * ZTrace::DEFAULT_COUNT * sizeof(SERIEPOINT));

    // The new file read as every earlier program reads it: whole trace records. The fields
    // before the definitions are those of an empty document (all but its two list ends).
    {
        CPeltaDoc empty;
        const size_t header = Stored(empty).size() - 2 * sizeof(int);
        CMemFile f(lean.data() + header, (UINT)(lean.size() - header));
        CArchive ar(&f, CArchive::load);
        int n = 0;
        int definitions = 0;
        for (ar >> n; n != 0; ar >> n, ++definitions) {
            ar >> n;
            CCriteria c(0);
            c.Serialize(ar);
            ZTrace t;
            t.Serialize(ar);
            EXPECT_EQ(t.m_nCount, 0);
            EXPECT_EQ(t.m_criteria.m_dSamplesPerInch, c.m_dSamplesPerInch);
            t.SetDefault();
            EXPECT_EQ(t.m_nCount, ZTrace::DEFAULT_COUNT);
        }
        EXPECT_EQ(definitions, 5);
        ar >> n;
        EXPECT_EQ(n, 0);
        EXPECT_EQ(ar.BytesLeft(), 0u);
    }

    for (const std::vector<BYTE>* form : {&lean, &full}) {
        SCOPED_TRACE(form == &lean ? "written now" : "written with display points");
        WriteAll(path, *form);
        CPeltaDoc back;
        ASSERT_TRUE(back.ReadFile(path, error)) << error.ToAnsi();
        EXPECT_TRUE(back.m_strRepairs.IsEmpty()) << back.m_strRepairs.ToAnsi();
        int n = 0;
        for (CTraceDef* d = back.m_pDefinitions; d; d = d->m_pNext, ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(d->m_criteria.m_nUnits, units[n]);
            EXPECT_EQ(d->m_bMeasured, 0);
            for (const ZTrace* t : {&d->m_trace, &d->m_couponTrace}) {
                EXPECT_TRUE(t->PointsUnmade());
                EXPECT_EQ(t->m_pPoints, nullptr);
                EXPECT_EQ(t->m_pLossPoints, nullptr);
                EXPECT_EQ(t->m_nCount, ZTrace::DEFAULT_COUNT);
            }
            EXPECT_EQ(d->m_trace.m_dAverage, 0.0);   // shows no trace
            const ZTrace shown(d->m_trace);
            ASSERT_NE(shown.m_pPoints, nullptr);
            EXPECT_EQ(shown.m_pPoints[1].x, UnitFactors[units[n]] / (70.0 + n));
            EXPECT_EQ(shown.m_pPoints[1999].y, 0.0);
            EXPECT_EQ(shown.m_pLossPoints != nullptr, n % 2 == 1);
        }
        EXPECT_EQ(n, 5);
        CString again = tmp.Path(L"again.tds");
        ASSERT_TRUE(back.WriteFile(again, error)) << error.ToAnsi();
        EXPECT_EQ(ReadAll(again), lean);
    }
}

// Values that are not numbers, read from a file, are replaced field by field with a line that
// names the definition or logged trace and the field; a logged PASS that rested on one reads
// FAIL, and so does its coupon. The message names the file.
TEST(Document, ValuesThatAreNotNumbersAreReplacedAndLeaveNoPass)
{
    TempFolder tmp;
    const double nan = std::nan(""), inf = HUGE_VAL;
    CPeltaDoc doc;
    CTraceDef* def = new CTraceDef;
    def->m_criteria.m_strName = L"D1";
    def->m_criteria.m_dTarget = 100.0;
    def->m_criteria.m_dMax = nan;
    def->m_criteria.m_bUserLossComp = 1;
    def->m_criteria.m_dLossSlope = inf;
    doc.AppendDefinition(def);
    ZTrace* nanAverage = Logged(1, L"S1", 1, nan);
    nanAverage->m_strName = L"D1";
    ZTrace* nanLimit = Logged(2, L"S2", 1, 50.0);
    nanLimit->m_strName = L"D1";
    nanLimit->m_criteria.m_dMax = nan;
    ZTrace* sound = Logged(3, L"S3", 1, 50.0);
    for (ZTrace* t : {nanAverage, nanLimit, sound})
        doc.AppendTrace(t);
    CString path = tmp.Path(L"damaged.tds"), error;
    ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
    const std::vector<BYTE> file = ReadAll(path);

    CPeltaDoc back;
    ASSERT_TRUE(back.ReadFile(path, error)) << error.ToAnsi();
    const CCriteria& c = back.m_pDefinitions->m_criteria;
    EXPECT_EQ(c.m_dMax, 110.0);   // from the target and tolerance
    EXPECT_EQ(c.m_dMin, 90.0);    // the narrower: 45 is no limit of 100 +/- 10 %
    EXPECT_EQ(c.m_dLossSlope, 0.0);
    std::vector<ZTrace*> traces = Traces(back);
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces[0]->m_dAverage, 0.0);
    for (int i : {0, 1}) {
        EXPECT_EQ(traces[(size_t)i]->m_bPass, 0) << i;
        EXPECT_EQ(traces[(size_t)i]->m_bCouponPass, 0) << i;
    }
    EXPECT_EQ(traces[1]->m_criteria.m_dMax, 55.0);
    EXPECT_EQ(traces[2]->m_bPass, 1);
    EXPECT_EQ(traces[2]->m_bCouponPass, 1);
    for (LPCWSTR line : {L"Definition \"D1\": maximum limit of not a number cannot be used; 110.00 Ohms",
                         L"Definition \"D1\": the minimum limit of 45 Ohms and the 90 Ohms that the target of 100 "
                         L"Ohms and the tolerance of +/- 10 % give disagree; the narrower, 90 Ohms, is used",
                         L"Definition \"D1\": loss compensation slope of infinity cannot be used; 0 is used",
                         L"Logged trace \"D1\" of serial \"S1\": average of not a number cannot be used; 0 is used",
                         L"Logged trace \"D1\" of serial \"S2\": maximum limit of not a number",
                         L"2 logged traces held such values", L"2 logged PASS verdicts rested on a value that cannot be used"})
        EXPECT_NE(back.m_strRepairs.Find(line), -1) << CString(line).ToAnsi() << " in " << back.m_strRepairs.ToAnsi();
    EXPECT_EQ(back.m_strRepairs.Find(L"S3"), -1);
    EXPECT_NE(back.RepairMessage(path).Find(L"\"" + path + L"\""), -1);
    EXPECT_EQ(ReadAll(path), file);   // the file stays as it is until saved
}

// Logged traces read from a file keep their points in blocks shared with the traces read next
// to them: each trace's points stay its own and alive whatever is deleted, copied or judged
// again around it, and each trace keeps the time of its record.
TEST(Document, OpenedTracesKeepTheirOwnPointsWhateverHappensAroundThem)
{
    TempFolder tmp;
    CPeltaDoc doc;
    const int kTraces = 300, kPoints = 700;   // a few blocks' worth
    std::vector<double> z(kPoints);
    for (int i = 0; i < kTraces; ++i) {
        for (int j = 0; j < kPoints; ++j)
            z[(size_t)j] = i * 1000.0 + j;
        ZTrace* t = Logged(i, L"SN", 1, 50.0);
        t->SetData(nullptr, z.data(), kPoints, 0, ZTraceSettings());
        t->m_time = CTime(1000 + i);
        doc.AppendTrace(t);
    }
    CString path = tmp.Path(L"logged.tds"), error;
    ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
    CPeltaDoc back;
    ASSERT_TRUE(back.ReadFile(path, error)) << error.ToAnsi();
    const std::vector<ZTrace*> written = Traces(doc), read = Traces(back);
    ASSERT_EQ(read.size(), (size_t)kTraces);

    // A copy outlives its source; the first hundred traces go, then every other one.
    ZTrace copy(*read[1]);
    ZTrace** link = &back.m_pTraces;
    std::vector<int> kept;
    for (int i = 0; i < kTraces; ++i) {
        if (i < 100 || i % 2 == 0) {
            delete read[(size_t)i];
            continue;
        }
        *link = read[(size_t)i];
        link = &read[(size_t)i]->m_pNext;
        kept.push_back(i);
    }
    *link = nullptr;
    // One kept trace judged again in millimetres: its positions change, no other trace's.
    ZTrace* judged = read[151];
    judged->m_criteria.m_nUnits = UNITS_MILLIMETERS;
    judged->Analyse(ZTraceSettings());

    auto same = [](const ZTrace& a, const ZTrace& b) {
        return a.m_nCount == b.m_nCount &&
               std::memcmp(a.m_pPoints, b.m_pPoints, sizeof(SERIEPOINT) * (size_t)a.m_nCount) == 0;
    };
    EXPECT_TRUE(same(copy, *written[1]));
    for (int i : kept) {
        SCOPED_TRACE(i);
        const ZTrace& t = *read[(size_t)i];
        EXPECT_EQ(t.m_time, CTime(1000 + i));
        if (&t != judged) {
            EXPECT_TRUE(same(t, *written[(size_t)i]));
            continue;
        }
        ASSERT_EQ(t.m_nCount, kPoints);
        for (int j = 0; j < kPoints; ++j) {
            EXPECT_EQ(t.m_pPoints[j].y, i * 1000.0 + j);
            EXPECT_EQ(t.m_pPoints[j].x, j * UnitFactors[UNITS_MILLIMETERS] / t.m_criteria.m_dSamplesPerInch);
        }
    }
}
