// The five CSV layouts, byte for byte, for a small document with accented text, commas and
// quotes (fields holding them quoted, every other field as it stands), and the writing of
// the file.
#include <gtest/gtest.h>
#include "app/csvexport.h"
#include "app/peltascriptdoc.h"
#include "app/settings.h"
#include "app/columnlist.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds a definition with a 10 % tolerance each way and limits to match. Differential ones get
// channel 6, millimetres and Max/Min passing; single-ended ones get inches and pass on average.
// Between them, both branches of each layout are exercised.
CTraceDef* Definition(int id, LPCWSTR name, double target, LPCWSTR layer, BOOL differential)
{
    CTraceDef* d = new CTraceDef;
    CCriteria& c = d->m_criteria;
    c.m_nID = id;
    c.m_strName = name;
    c.m_dTarget = target;
    c.m_strLayer = layer;
    c.m_bTolInOhms = 0;
    c.m_dPlusPct = 10;
    c.m_dMinusPct = 10;
    c.m_dMax = target * 1.1;
    c.m_dMin = target * 0.9;
    c.m_dStart = 1.5;
    c.m_dEnd = 4.25;
    c.m_bDifferential = differential;
    c.m_nChannel = differential ? 6 : 0;
    c.m_bPassOnAverage = !differential;
    c.m_dSamplesPerInch = 20;
    c.m_dLossSlope = 0.125;
    c.m_dLossStart = 0.5;
    c.m_nUnits = differential ? UNITS_MILLIMETERS : UNITS_INCHES;
    // The trace held inside the definition gets the same criteria.
    d->m_trace.m_criteria = c;
    return d;
}

// Builds a logged trace that copies the definition's criteria and name, with a fixed
// serial-independent operator, date and time.
ZTrace* Logged(const CTraceDef* def, int coupon, LPCWSTR serial, double average, BYTE pass)
{
    ZTrace* t = new ZTrace;
    t->m_criteria = def->m_criteria;
    t->m_strName = def->m_criteria.m_strName;
    t->m_nCouponID = coupon;
    t->m_strSerial = serial;
    t->m_strOperator = L"Jos\u00e9";
    t->m_strDate = L"3/4/2026";
    t->m_time = CTime(2026, 3, 4, 5, 6, 7);
    t->m_dAverage = average;
    t->m_bPass = pass;
    // Only a positive average gets max, min and std dev (the average ± 1, and 0.25). The 0.0
    // average used for the untested trace leaves them unset here.
    if (average > 0) {
        t->m_dMax = average + 1;
        t->m_dMin = average - 1;
        t->m_dStdDev = 0.25;
    }
    return t;
}

class CsvExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The customer name carries an accent, a comma and quotes, so the header has to quote it
        // and double its quotes.
        doc.m_strCustomer = L"Zo\u00eb, \"Ltd\"";
        doc.m_strBoardType = L"BT";
        doc.m_strPartNumber = L"PN1";
        doc.m_strRevisionNumber = L"R2";
        doc.m_strJobNumber = L"J9";
        doc.m_strWorkOrder = L"W5";
        CTraceDef* a = Definition(1, L"Top, 50", 50, L"L1", FALSE);
        CTraceDef* b = Definition(2, L"Diff \u00e9", 100, L"L3", TRUE);
        doc.AppendDefinition(a);
        doc.AppendDefinition(b);
        // Coupon 0 (serial B7) with its second trace untested, coupon 1 (serial A2) whole.
        doc.AppendTrace(Logged(a, 0, L"B7", 50.5, 1));
        doc.AppendTrace(Logged(b, 0, L"B7", 0.0, 0));
        doc.AppendTrace(Logged(a, 1, L"A2", 49.25, 1));
        doc.AppendTrace(Logged(b, 1, L"A2", 101.0, 1));
        // The export date is printed from now with the %#c format and converted to the same
        // single-byte text the layouts produce.
        date = now.Format(L"%#c").ToAnsi();
    }

    std::string BoardHeader() const
    {
        // The blanks before R2, J9 and Work Order # are part of the expected bytes. The customer
        // is quoted with its quotes doubled, and the date is quoted.
        return "Customer,\"Zo\xeb, \"\"Ltd\"\"\"\nBoard Type,BT\nPart Number,PN1\nRevision Number, R2\nJob Number, J9\n"
               " Work Order #, W5\nDate,\"" + date + "\"\nData File,\n\n";
    }

    CPeltaDoc doc;
    // The export time is fixed so the header date repeats from run to run.
    CTime now = CTime(2026, 12, 1, 9, 30, 0);
    std::string date;
};

}  // namespace

TEST_F(CsvExport, ColumnLayouts)
{
    CColumnList defs, coupons;
    const int defIds[] = {COL_NAME, COL_TARGET, COL_LAYER};
    const int couponIds[] = {COL_SERIAL, COL_NAME, COL_RESULT, COL_AVERAGE, COL_JOB};
    defs.SetColumns(defIds, 3);
    coupons.SetColumns(couponIds, 5);
    // é comes out as the single byte 0xE9. Only "Top, 50" is quoted, because it holds a comma.
    EXPECT_EQ(CCsvExport::BuildDefinitions(doc, defs),
              "Name,Target Imp,Layer\n"
              "\"Top, 50\",50.00 Ohms,L1\n"
              "Diff \xe9,100.00 Ohms,L3\n");
    // The untested trace reads Untested with an empty Average. The job number J9 comes from the
    // document and repeats on every row.
    EXPECT_EQ(CCsvExport::BuildColumns(doc, coupons),
              "Serial Num,Name,Result,Average,Job Num\n"
              "B7,\"Top, 50\",Pass,50.50 Ohms,J9\n"
              "B7,Diff \xe9,Untested,,J9\n"
              "A2,\"Top, 50\",Pass,49.25 Ohms,J9\n"
              "A2,Diff \xe9,Pass,101.00 Ohms,J9\n");
}

TEST_F(CsvExport, SummaryOfTracesAndOfDefinitions)
{
    // Mode 1 lists traces. Each field after the first is preceded by a blank, and the untested
    // trace leaves its figures empty.
    EXPECT_EQ(CCsvExport::BuildSummary(doc, 1, now),
              BoardHeader() +
              "Trace Name,Result,Average,Serial #,Time/Date,Max Val,Min Val,Std Dev,Operator\n"
              "\"Top, 50\", PASS, 50.50, B7, 3/4/2026, 51.50, 49.50, 0.25, Jos\xe9\n"
              "Diff \xe9, Untested, , B7, 3/4/2026, , , , Jos\xe9\n"
              "\"Top, 50\", PASS, 49.25, A2, 3/4/2026, 50.25, 48.25, 0.25, Jos\xe9\n"
              "Diff \xe9, PASS, 101.00, A2, 3/4/2026, 102.00, 100.00, 0.25, Jos\xe9\n");
    // Mode 0 lists definitions. Error shows the 10 % tolerance, and Pass On follows
    // m_bPassOnAverage: Average for the single-ended definition, Max/Min for the differential one.
    EXPECT_EQ(CCsvExport::BuildSummary(doc, 0, now),
              BoardHeader() +
              "Definition Name,Impedance,Error,Start Pos,End Pos,Type,Pass On\n"
              "\"Top, 50\", 50.00, +/- 10.0%, 1.50, 4.25, Single Ended, Average\n"
              "Diff \xe9, 100.00, +/- 10.0%, 1.50, 4.25, Differential, Max/Min\n");
}

TEST_F(CsvExport, BriefHasOneLinePerSerialInSerialOrder)
{
    // The head of the trace list is kept so the test can check afterwards that sorting for the
    // brief did not reorder the document's list.
    ZTrace* first = doc.m_pTraces;
    // A2 sorts before B7 even though B7 was logged first. The untested B7 trace reads 0.00 here,
    // where the other layouts leave it empty.
    EXPECT_EQ(CCsvExport::BuildBrief(doc, now),
              BoardHeader() +
              "Serial Number:,\"Top, 50\",Diff \xe9\n"
              "A2,49.25,101.00\n"
              "B7,50.50,0.00\n");
    EXPECT_EQ(doc.m_pTraces, first);   // the document keeps its own order
}

TEST_F(CsvExport, CompleteFixedLayout)
{
    std::string out = CCsvExport::BuildComplete(doc);
    std::string header =
        "Version,4.x,Next ID,2\n"
        "Index,Station,Description,Nominal Ohms,Layer,Tol+,Tol-,Vp,Loss Comp,Method,Differential,Horizontal,"
        "Range,Probe Length,Test From,Test To,Result,Average,SD,Max Ohms,Min Ohms,Odd Mode,Even Mode,Barcode,"
        "Board Serial,Date Code,Operator,Job Number,Date(d/m/y),Time,Customer,Board Type,Part Number,"
        "User Field 1(unused),User Field 2(unused),User Field 3(unused),User Field 4(unused),"
        "Revision Number,Instrument Serial,Channel,Side,Group,Spread Z,[Zs],Unbalanced Limit,Unbalance,Prob ID,"
        "Loss Comp Start,XTalk,Valid Cal,Instrument,Crosstalk Limit,Crosstalk Test,Coupon Length,Instrument Class,SPC1,SPC2\n";
    // Compares only the prefix and prints the whole output if it fails.
    ASSERT_EQ(out.compare(0, header.size(), header), 0) << out;
    // The trailing columns are the same on every row. The 0.50 among them is the definitions' loss
    // start.
    std::string tail = " , , , , , , , , , , , , , ,0.50, ,1,Korvane TDR,-1,0,0,0,0,0\n";
    std::string rows = out.substr(header.size());
    // Tol+ and Tol- are in Ohms: 10 % of 50 is 5.00 and 10 % of 100 is 10.00. Millimetre rows give
    // positions in mm: 1.5 × 25.4 = 38.10 and 4.25 × 25.4 = 107.95. The untested row has Result 0
    // and 0.00 figures. Index is the coupon ID, and the time comes from m_time.
    EXPECT_EQ(rows,
              "0, ,\"Top, 50\",50.00,L1,5.00,5.00,2.38,0.1250 Ohms per Inch,1,1,1,"
              "2,6.0 in,1.50 in,4.25 in,1,50.50,0.25,51.50,49.50, , , ,"
              "B7, ,Jos\xe9,J9,03/04/26,05:06:07,\"Zo\xeb, \"\"Ltd\"\"\",BT,PN1," + tail +
              "0, ,Diff \xe9,100.00,L3,10.00,10.00,2.38,0.1250 Ohms per Inch,1,1,1,"
              "2,6.0 in,38.10 mm,107.95 mm,0,0.00,0.00,0.00,0.00, , , ,"
              "B7, ,Jos\xe9,J9,03/04/26,05:06:07,\"Zo\xeb, \"\"Ltd\"\"\",BT,PN1," + tail +
              "1, ,\"Top, 50\",50.00,L1,5.00,5.00,2.38,0.1250 Ohms per Inch,1,1,1,"
              "2,6.0 in,1.50 in,4.25 in,1,49.25,0.25,50.25,48.25, , , ,"
              "A2, ,Jos\xe9,J9,03/04/26,05:06:07,\"Zo\xeb, \"\"Ltd\"\"\",BT,PN1," + tail +
              "1, ,Diff \xe9,100.00,L3,10.00,10.00,2.38,0.1250 Ohms per Inch,1,1,1,"
              "2,6.0 in,38.10 mm,107.95 mm,1,101.00,0.25,102.00,100.00, , , ,"
              "A2, ,Jos\xe9,J9,03/04/26,05:06:07,\"Zo\xeb, \"\"Ltd\"\"\",BT,PN1," + tail);
    // 57 columns in the header.
    std::string columns = header.substr(header.find('\n') + 1);
    // On the header's second line, 56 commas separate 57 names.
    EXPECT_EQ(std::count(columns.begin(), columns.end(), ','), 56);
}

namespace {
// Records of a CSV text as a spreadsheet reads them: fields split at commas outside quotes,
// a quoted field's doubled quotes undone, line breaks inside quotes kept.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text)
{
    // Starts with one record holding one empty field, so the first character has a field to land
    // in. For example, "a""b",c followed by a line feed reads as one record holding a"b and c.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        std::string& field = records.back().back();
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and skips the second.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\n') {
            records.emplace_back(1);
        } else {
            field += c;
        }
    }
    records.pop_back();   // after the last line feed
    // The text is expected to end with a line feed. Otherwise the pop_back above drops the last
    // real record.
    return records;
}
}  // namespace

TEST_F(CsvExport, FieldsWithCommasQuotesAndLineBreaksKeepTheColumns)
{
    // A serial with a comma, an operator with quotes and a line break, a layer with a comma.
    ZTrace* t = doc.m_pTraces->m_pNext->m_pNext;
    // This is the third trace in document order: coupon 1, the "Top, 50" definition.
    t->m_strSerial = L"A,2";
    t->m_strOperator = L"Jo \"JJ\"\nSmith";
    t->m_criteria.m_strLayer = L"L1,inner";
    CColumnList defs, coupons;
    defs.SetDefinitionDefaults();
    coupons.SetCouponDefaults();
    struct Case {
        const char* layout;
        std::string text;
        size_t header;      // the record holding the table's column titles
    } cases[] = {
        {"definitions", CCsvExport::BuildDefinitions(doc, defs), 0},
        {"1-Summary", CCsvExport::BuildSummary(doc, 1, now), 9},
        {"2-Brief", CCsvExport::BuildBrief(doc, now), 9},
        {"3-Complete", CCsvExport::BuildComplete(doc), 1},
        {"4-Columns", CCsvExport::BuildColumns(doc, coupons), 0},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> records = ReadCsv(c.text);
        // At least one data record must follow the header record.
        ASSERT_GT(records.size(), c.header + 1) << c.layout;
        // Every data record must have as many fields as the header, because a comma left unquoted
        // would add a column.
        for (size_t r = c.header + 1; r < records.size(); ++r)
            EXPECT_EQ(records[r].size(), records[c.header].size()) << c.layout << " record " << r;
    }
    // The quoted fields read back as they were; the summary puts no blank before them.
    std::vector<std::vector<std::string>> summary = ReadCsv(cases[1].text);
    // Record 0 is the customer line, read back with its quotes undone.
    EXPECT_EQ(summary[0][1], "Zo\xeb, \"Ltd\"");
    // Record 12 is the header at 9 plus the third data record.
    EXPECT_EQ(summary[12][0], "Top, 50");
    EXPECT_EQ(summary[12][3], "A,2");
    EXPECT_EQ(summary[12][8], "Jo \"JJ\"\nSmith");
    EXPECT_EQ(summary[12][1], " PASS");   // unquoted fields stay as they were
    EXPECT_NE(cases[1].text.find(", 49.25,\"A,2\", 3/4/2026,"), std::string::npos);
    std::vector<std::vector<std::string>> complete = ReadCsv(cases[3].text);
    // Record 4 is the third trace (0 is the version line, 1 the header). Column 4 is Layer and
    // column 24 is Board Serial.
    EXPECT_EQ(complete[4][4], "L1,inner");
    EXPECT_EQ(complete[4][24], "A,2");
}

// A logged trace of a failed acquisition, whose statistics are not numbers (or infinite): its
// figures are empty fields in every layout, as spreadsheets take a missing value, never
// "1.#R"; its verdict is FAIL (the summary called it Untested).
TEST_F(CsvExport, FiguresThatAreNotNumbersAreEmptyFields)
{
    CPeltaDoc failed;
    CTraceDef* def = Definition(1, L"Top", 50, L"L1", FALSE);
    failed.AppendDefinition(def);
    ZTrace* t = Logged(def, 0, L"C1", NAN, 0);
    t->m_dStdDev = NAN;
    t->m_dMax = INFINITY;
    t->m_dMin = 48.5;
    failed.AppendTrace(t);
    CColumnList cols;
    const int ids[] = {COL_NAME, COL_RESULT, COL_AVERAGE, COL_MAX, COL_MIN, COL_STDDEV};
    cols.SetColumns(ids, 6);
    // A document with no board fields gives empty values after each comma. The blanks before the
    // revision, job and work order values stay.
    const std::string header = "Customer,\nBoard Type,\nPart Number,\nRevision Number, \nJob Number, \n"
                               " Work Order #, \nDate,\"" + date + "\"\nData File,\n\n";
    // The columns layout says Fail where the summary says FAIL. The infinite max comes out empty,
    // and the min of 48.50 is kept.
    EXPECT_EQ(CCsvExport::BuildColumns(failed, cols), "Name,Result,Average,Max Value,Min Value,Std Dev\n"
                                                      "Top,Fail,,,48.50 Ohms,\n");
    EXPECT_EQ(CCsvExport::BuildSummary(failed, 1, now),
              header + "Trace Name,Result,Average,Serial #,Time/Date,Max Val,Min Val,Std Dev,Operator\n"
                       "Top, FAIL, , C1, 3/4/2026, , 48.50, , Jos\xe9\n");
    // The brief row has an empty average after the serial C1.
    EXPECT_EQ(CCsvExport::BuildBrief(failed, now), header + "Serial Number:,Top\nC1,\n");
    const std::vector<std::vector<std::string>> complete = ReadCsv(CCsvExport::BuildComplete(failed));
    // Three records: the version line, the header and the one trace.
    ASSERT_EQ(complete.size(), 3u);
    // Result, Average, SD, Max Ohms, Min Ohms.
    EXPECT_EQ(std::vector<std::string>(complete[2].begin() + 16, complete[2].begin() + 21),
              std::vector<std::string>({"0", "", "", "", "48.50"}));
}

TEST_F(CsvExport, EmptyDocumentGivesOnlyHeaders)
{
    CPeltaDoc empty;
    // 22 characters is the whole first line. Next ID reads 0 for a document without definitions.
    EXPECT_EQ(CCsvExport::BuildComplete(empty).substr(0, 22), "Version,4.x,Next ID,0\n");
    CColumnList cols;
    cols.SetCouponDefaults();
    std::string out = CCsvExport::BuildColumns(empty, cols);
    // One line feed means only the header row is written.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST_F(CsvExport, LongPiecesAreWrittenWhole)
{
    CString longName;
    // 100 repeats of 4 characters give 400 bytes once converted, one byte for each é.
    for (int i = 0; i < 100; ++i)
        longName += L"\u00e9xyz";
    doc.m_strCustomer = longName;
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += "\xe9xyz";
    std::string out = CCsvExport::BuildSummary(doc, 1, now);
    // The compared length is 9 for "Customer," plus 400 plus the line feed. The name is not quoted
    // because it holds no comma or quote.
    EXPECT_EQ(out.compare(0, 9 + expected.size() + 1, "Customer," + expected + "\n"), 0);
}

namespace {
// An empty path makes the dialog hook cancel, and calls counts how many times the hook ran.
struct Chosen {
    CString path;
    int calls = 0;
};
// Replaces the file dialog: Cancel when no path is set, otherwise OK with that path placed in the
// dialog.
INT_PTR Choose(CFileDialog* dlg, void* user)
{
    auto* c = static_cast<Chosen*>(user);
    ++c->calls;
    if (c->path.IsEmpty())
        return IDCANCEL;
    dlg->SetPathNameForTest(c->path);
    return IDOK;
}
// Replaces the message box: counts each box through user and answers OK.
int AnswerOk(LPCTSTR, UINT, void* user)
{
    ++*static_cast<int*>(user);
    return IDOK;
}
std::string ReadBytes(LPCWSTR path)
{
    std::string s;
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    char buf[4096];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        s.append(buf, n);
    ::CloseHandle(h);
    return s;
}
}  // namespace

TEST_F(CsvExport, ExportCommandWritesTheChosenFileAndReportsFailure)
{
    WCHAR base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    CString path;
    // The process ID in the file name keeps runs in separate processes from writing the same file.
    path.Format(L"%spelta-csv-%lu.csv", base, ::GetCurrentProcessId());
    CSettings settings;
    Chosen chosen;
    int boxes = 0;
    AfxSetFileDialogHook(&Choose, &chosen);
    AfxSetMessageBoxHook(&AnswerOk, &boxes);

    // chosen.path is still empty, so the hook cancels: Export returns false, writes no file and
    // shows no box.
    EXPECT_FALSE(CCsvExport::Export(nullptr, doc, settings, CCsvExport::layoutComplete));   // cancel
    EXPECT_EQ(ReadBytes(path), "<none>");

    chosen.path = path;
    // The written bytes must equal BuildComplete exactly, with no message box.
    EXPECT_TRUE(CCsvExport::Export(nullptr, doc, settings, CCsvExport::layoutComplete));
    EXPECT_EQ(ReadBytes(path), CCsvExport::BuildComplete(doc));
    EXPECT_EQ(boxes, 0);

    // The folder does not exist, so writing fails: Export returns false and shows one box.
    chosen.path = CString(base) + L"pelta-no-such-folder\\x.csv";
    EXPECT_FALSE(CCsvExport::Export(nullptr, doc, settings, CCsvExport::layoutBrief));
    EXPECT_EQ(boxes, 1);

    // The checks above are EXPECTs, not ASSERTs, so these resets always run and the hooks do not
    // carry over into other tests.
    AfxSetFileDialogHook(nullptr);
    AfxSetMessageBoxHook(nullptr);
    ::DeleteFileW(path);
}
