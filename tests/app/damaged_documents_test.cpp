// Damaged ".tds" files as the operator meets them through File > Open: one that cannot be read
// whole is refused with its name and what is wrong, no window opens and the file keeps every
// byte, while files of every earlier program open; values that contradict each other (limits,
// a definition's list copy, a logged verdict and the values it was judged from) are put right
// with the message that names every repair, and then judge and show what the definition says.
#include "workstation_fixture.h"
#include "chart/xgraphlabel.h"
#include "app/columnlist.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

class DamagedDocuments : public WorkstationTest {
protected:
    // File > Open with the file dialog answered by choosing path.
    void FileOpen(const CString& path)
    {
        m_chosen = path;
        AfxSetFileDialogHook(
            [](CFileDialog* dlg, void* user) -> INT_PTR {
                dlg->SetPathNameForTest(*static_cast<CString*>(user));
                return IDOK;
            },
            &m_chosen);
        Menu(ID_FILE_OPEN);
        AfxSetFileDialogHook(nullptr);
    }

    // The text of a list's cell of this row, in the column of this title.
    static CString Cell(CXListCtrl& list, const CColumnList& columns, int row, LPCWSTR column)
    {
        for (int i = 0; i < columns.m_nCount; i++)
            if (CString(ColumnTable[columns.m_nIds[i]].m_pszTitle) == column)
                return list.GetItemText(row, i);
        return L"<no column>";
    }
    CString DefinitionCell(int row, LPCWSTR column)
    {
        return Cell(View()->m_listDefs, frame->m_definitionColumns, row, column);
    }
    CString CouponCell(int row, LPCWSTR column)
    {
        return Cell(View()->m_listCoupons, frame->m_couponColumns, row, column);
    }

    // A document of these definitions, each made by make from a definition of the fixture's
    // kind (window 0 to 10 in, region 4 to 7 in, +/- 10 %), written to a file.
    CString Write(LPCWSTR name, const std::vector<std::function<void(CTraceDef&)>>& makes,
                  const std::function<void(CPeltaDoc&)>& more = nullptr)
    {
        CString path = folder.Path(name), error;
        CPeltaDoc doc;
        for (const auto& make : makes) {
            CTraceDef* p = new CTraceDef;
            p->m_criteria.m_nID = doc.m_nNextDefinitionID++;
            make(*p);
            doc.AppendDefinition(p);
        }
        if (more)
            more(doc);
        EXPECT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
        return path;
    }

    CString m_chosen;
};

void Named(CTraceDef& d, LPCWSTR name, double target)
{
    CCriteria& c = d.m_criteria;
    c.m_strName = name;
    c.m_dTarget = target;
    c.m_dMax = target * 1.1;
    c.m_dMin = target * 0.9;
    d.m_trace.m_criteria = c;
}

// ---- read whole or not at all ----------------------------------------------------------------

// A document of 20 definitions and 30 logged coupons whose first logged trace's point count
// lost a bit used to open with part of it, and a file of zeros or a program file as an empty
// document, which a save then overwrote; a program file was then refused as a document that
// "goes on for 13406970 bytes after the end of its lists", as if it were damaged. Each is
// refused with the file's name and what it is (a damaged document, or no document at all), no
// document window opens, and the file keeps every byte.
TEST_F(DamagedDocuments, FileOpenRefusesAFileItCannotReadWholeAndTouchesNothing)
{
    const CString good = Write(L"good.tds", std::vector<std::function<void(CTraceDef&)>>(20, [](CTraceDef& d) {
                                   Named(d, L"Top 50", 50.0);
                               }),
                               [](CPeltaDoc& doc) {
                                   const double z[4] = {50, 50, 50, 50};
                                   for (int i = 0; i < 30; i++) {
                                       ZTrace* t = new ZTrace;
                                       t->SetData(&doc.m_pDefinitions->m_criteria, z, 4, 0, ZTraceSettings());
                                       t->m_nCouponID = i;
                                       doc.AppendTrace(t);
                                   }
                               });
    std::vector<BYTE> flipped = ReadAll(good);
    {
        // The first logged trace's point count (4) follows its name, time, statistics, verdict
        // and reserved word; it is the first 4 after the end of the definitions' list.
        CPeltaDoc doc;
        CString error;
        ASSERT_TRUE(doc.ReadFile(good, error));
        const size_t before = Archived([&](CArchive& ar) {
            ZTrace* rest = doc.m_pTraces;
            doc.m_pTraces = nullptr;
            doc.Serialize(ar);
            doc.m_pTraces = rest;
        }).size() - 4;
        const size_t countAt = before + 4 + 4 + 4 + 12 + 32 + 1 + 4;   // marker, schema, empty name, time, ...
        ASSERT_EQ(flipped[countAt], 4);
        flipped[countAt] ^= 1 << 3;   // 4 points read as 12
    }
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // An empty document as the program writes it starts with its schema number 7, never 0: a
    // file of zeros is no document, however short.
    std::vector<BYTE> empty;
    {
        CString error;
        CPeltaDoc doc;
        ASSERT_TRUE(doc.WriteFile(folder.Path(L"empty.tds"), error));
        empty = ReadAll(folder.Path(L"empty.tds"));
        ASSERT_EQ(empty[0], 7);
    }
    const std::string text = "Coupon,Average\r\nTop 50,50.1\r\n";

    const struct {
        const wchar_t* name;
        std::vector<BYTE> bytes;
        const wchar_t* why;   // after the path, up to the full stop
    } cases[] = {
        {L"damaged.tds", flipped, L"holds a damaged text"},
        {L"program.tds", ReadAll(exe), L"is a program, not a PeltaScript document"},
        {L"zeros16.tds", std::vector<BYTE>(16, 0), L"is not a PeltaScript document"},
        {L"zeros.tds", std::vector<BYTE>(2 << 20, 0), L"is not a PeltaScript document"},
        {L"export.tds", std::vector<BYTE>(text.begin(), text.end()), L"is not a PeltaScript document"},
    };
    CPeltaDoc* const before = Doc();
    const size_t documents = Documents().size();
    for (const auto& c : cases) {
        const CString path = folder.Path(c.name);
        SCOPED_TRACE(path.ToAnsi());
        WriteAll(path, c.bytes);
        prompts.clear();
        FileOpen(path);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0], L"Unexpected file format.\n\n" + path + L" " + c.why + L".") << prompts[0].ToAnsi();
        EXPECT_EQ(Documents().size(), documents);
        EXPECT_EQ(Doc(), before);
        EXPECT_EQ(ReadAll(path), c.bytes);
    }

    // The sound file and an empty document open whole.
    prompts.clear();
    FileOpen(good);
    EXPECT_TRUE(prompts.empty());
    ASSERT_NE(Doc(), before);
    EXPECT_EQ(View()->m_listDefs.GetItemCount(), 20);
    EXPECT_EQ(View()->m_listCoupons.GetItemCount(), 30);
    FileOpen(folder.Path(L"empty.tds"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(Doc()->GetPathName(), folder.Path(L"empty.tds"));
}

// A file of the first document schema, written as the first programs wrote it (definition and
// trace records of their oldest forms, display traces with their points), opens through File >
// Open in silence and shows its definitions.
TEST_F(DamagedDocuments, FileOpenOpensTheOldestForm)
{
    CCriteria c(0);
    c.m_strName = L"Oldest 50";
    ZTrace shown;
    shown.m_criteria = c;
    shown.SetDefault();
    const std::vector<BYTE> bytes = Archived([&](CArchive& ar) {
        ar << 1 << 0;   // schema 1, reserved
        ar << 1 << 1;
        // Definition record, schema 1.
        auto criteria = [&](CArchive& a) {
            a << 1 << c.m_nID << c.m_strName << c.m_dTarget << c.m_dPlusPct << c.m_dMax << c.m_dMin << c.m_dEnd
              << c.m_dStart << c.m_bDifferential << c.m_dFrom << c.m_dTo << c.m_dSamplesPerInch << c.m_bPassOnAverage;
        };
        criteria(ar);
        // Trace record, schema 1, with its 2000 points.
        ar << 1 << CString() << shown.m_time << 0.0 << 0.0 << 0.0 << 0.0 << (BYTE)0 << shown.m_nCount;
        ar.WriteDoubles(&shown.m_pPoints[0].x, 2 * (size_t)shown.m_nCount);
        criteria(ar);
        ar << 0 << 0;
    });
    const CString path = folder.Path(L"oldest.tds");
    WriteAll(path, bytes);
    prompts.clear();
    FileOpen(path);
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? "" : prompts[0].ToAnsi());
    ASSERT_EQ(View()->m_listDefs.GetItemCount(), 1);
    EXPECT_EQ(DefinitionCell(0, L"Name"), CString(L"Oldest 50"));
    EXPECT_EQ(Doc()->m_strNextSerial, CString(L"0"));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(ReadAll(path), bytes);
}

// ---- values that contradict each other ---------------------------------------------------

// A target of 100 Ohms +/- 10 % stored with limits 0 .. 1e300 used to pass a 50-Ohm line with
// "50.00 - PASS". Opened, the limit no definition holds gives way to the one of the target and
// tolerance, of the other two the narrower judges, the message says so, and the line fails.
TEST_F(DamagedDocuments, LimitsApartFromTheTargetAndToleranceArePutBackAndJudge)
{
    Coupon(0, 50.0);
    const CString path = Write(L"wide.tds", {[](CTraceDef& d) {
                                                 Named(d, L"Wide", 100.0);
                                                 d.m_criteria.m_dMin = 0.0;
                                                 d.m_criteria.m_dMax = 1e300;
                                                 d.m_trace.m_criteria = d.m_criteria;
                                             }});
    prompts.clear();
    FileOpen(path);
    ASSERT_EQ(prompts.size(), 1u);
    for (LPCWSTR line : {L"\"Wide\": maximum limit of 1e+300 cannot be used; 110.00 Ohms (from the target and tolerance)",
                         L"\"Wide\": the minimum limit of 0 Ohms and the 90 Ohms that the target of 100 Ohms and the "
                         L"tolerance of +/- 10 % give disagree; the narrower, 90 Ohms, is used"})
        EXPECT_NE(prompts[0].Find(line), -1) << CString(line).ToAnsi() << " in " << prompts[0].ToAnsi();
    EXPECT_NE(prompts[0].Find(L"\"" + path + L"\""), -1);
    EXPECT_TRUE(Doc()->IsModified());

    ClickRow(View()->m_listDefs, 0);
    ASSERT_TRUE(Key(VK_RETURN));
    ASSERT_TRUE(Doc()->m_pDefinitions->m_bMeasured);
    EXPECT_NEAR(View()->m_trace.m_dAverage, 50.0, 1.0);
    EXPECT_EQ(View()->m_trace.m_bPass, 0);
    EXPECT_EQ(View()->m_pLabelVerdict->GetText().Right(6), CString(L"- FAIL"));
    EXPECT_EQ(View()->m_pLabelLimits->GetText(), CString(L"Min Limit: 90.00  Max Limit: 110.00"));
    Shot(L"damaged-documents-limits-put-back");
}

// A definition "REAL-60" (60 Ohms) whose stored display copy is of "STALE-50" (50 Ohms) used to
// show the copy in the list while Enter tested the definition. The list shows the definition,
// and the message names the copy. A document that the program measured and saved (its display
// copy holds the region found on the coupon) opens in silence, its rows those of its
// definitions.
TEST_F(DamagedDocuments, TheListShowsTheDefinitionThatEnterTests)
{
    Coupon(0, 60.0);
    const CString path = Write(L"stale.tds", {[](CTraceDef& d) {
                                                  Named(d, L"REAL-60", 60.0);
                                                  d.m_trace.m_criteria.m_strName = L"STALE-50";
                                                  d.m_trace.m_criteria.m_dTarget = 50.0;
                                              }});
    prompts.clear();
    FileOpen(path);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"Definition \"REAL-60\": its stored list copy \"STALE-50\" (50.00 Ohms, +/- 10.0%) with "
                              L"another name cannot be used; the definition itself is used."),
              -1)
        << prompts[0].ToAnsi();
    EXPECT_EQ(DefinitionCell(0, L"Name"), CString(L"REAL-60"));
    EXPECT_EQ(DefinitionCell(0, L"Target Imp"), CString(L"60.00 Ohms"));
    ClickRow(View()->m_listDefs, 0);
    ASSERT_TRUE(Key(VK_RETURN));
    Shot(L"damaged-documents-stale-copy-measured");
    EXPECT_EQ(DefinitionCell(0, L"Name"), CString(L"REAL-60"));
    EXPECT_EQ(View()->m_pLabelLimits->GetText(), CString(L"Min Limit: 54.00  Max Limit: 66.00"));
    EXPECT_EQ(View()->m_pLabelDuration->GetText().Right(13), CString(L"Test: REAL-60"));

    // Measured over a region in percent, saved, closed and opened again.
    const CString measured = Write(L"measured.tds", {[](CTraceDef& d) {
                                                         Named(d, L"Percent 60", 60.0);
                                                         d.m_criteria.m_bRegionPercent = 1;
                                                         d.m_criteria.m_dStart = 25.0;
                                                         d.m_criteria.m_dEnd = 75.0;
                                                         d.m_trace.m_criteria = d.m_criteria;
                                                     }});
    FileOpen(measured);
    ClickRow(View()->m_listDefs, 0);
    ASSERT_TRUE(Key(VK_RETURN));
    ASSERT_EQ(Doc()->m_pDefinitions->m_trace.m_criteria.m_bRegionPercent, 0);   // the copy holds inches
    Menu(ID_FILE_SAVE);
    EXPECT_FALSE(Doc()->IsModified());
    Menu(ID_FILE_CLOSE);
    prompts.clear();
    FileOpen(measured);
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? "" : prompts[0].ToAnsi());
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(DefinitionCell(0, L"Name"), CString(L"Percent 60"));
}

// ---- verdicts that their own values do not give -------------------------------------------

// Where a logged trace's pass byte lies in the document's file: the one byte that a change of
// its verdict changes.
size_t PassByteAt(CPeltaDoc& doc, ZTrace& t)
{
    auto bytes = [&] { return Archived([&](CArchive& ar) { doc.Serialize(ar); }); };
    const std::vector<BYTE> a = bytes();
    t.m_bPass ^= 0x80;
    const std::vector<BYTE> b = bytes();
    t.m_bPass ^= 0x80;
    size_t at = 0;
    while (at < a.size() && a[at] == b[at])
        at++;
    return at;
}

// Two coupons measured on the simulated bench and logged: the first with "Top 50" on a 61-Ohm
// line (FAIL) and "Inner 50" on a 51-Ohm line (PASS), the second with both on 51-Ohm lines.
// A bit of one logged trace's pass byte flipped used to open in silence as the verdict it now
// said ("Pass" on the list for 61 Ohms against 45 to 55, and a coupon counted as passed), as
// did a PASS over a point of 1e300 Ohms in its region. Opened through File > Open, each
// verdict reads as the trace's own values and limits give it again, the message names the
// trace and what was put right, and the coupon's verdict follows.
TEST_F(DamagedDocuments, ALoggedVerdictReadsAsItsOwnValuesAndLimitsGiveIt)
{
    Coupon(0, 61.0);
    Coupon(1, 51.0);
    const CString path = Open({{L"Top 50", 0, 50.0}, {L"Inner 50", 1, 50.0}}, L"measured.tds");
    Menu(ID_XORIGIN_PROBE);   // the lines begin at the end of the probe
    Paint();
    auto logCoupon = [&] {
        ASSERT_NO_FATAL_FAILURE(TestAndAccept({0, 1}));
        dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
        Menu(ID_LOG_COUPON_DATA);
    };
    logCoupon();
    Coupon(0, 51.0);
    logCoupon();
    std::vector<ZTrace*> logged;
    for (ZTrace* t = Doc()->m_pTraces; t; t = t->m_pNext)
        logged.push_back(t);
    ASSERT_EQ(logged.size(), 4u);
    ASSERT_EQ(logged[0]->m_bPass, 0);   // 61 Ohms against 45 to 55
    for (size_t i : {1, 2, 3})
        ASSERT_EQ(logged[i]->m_bPass, 1);
    ASSERT_GT(logged[0]->m_dMin, 55.0);
    // A point of the second coupon's first trace inside its measurement region.
    ZTrace& second = *logged[2];
    int inRegion = 0;
    while (second.m_pPoints[inRegion].x < second.m_criteria.m_dStart + 0.5)
        inRegion++;
    std::vector<size_t> passAt;
    for (ZTrace* t : logged)
        passAt.push_back(PassByteAt(*Doc(), *t));
    // The point's impedance, the 8 bytes after its position, found by the value it holds.
    const std::vector<BYTE> pointBytes = Archived([&](CArchive& ar) { ar << second.m_pPoints[inRegion].x; });
    Menu(ID_FILE_SAVE);
    Menu(ID_FILE_CLOSE);
    const std::vector<BYTE> sound = ReadAll(path);
    ASSERT_FALSE(sound.empty());
    ASSERT_EQ(sound[passAt[0]], 0);
    ASSERT_EQ(sound[passAt[2]], 1);
    const size_t pointAt =
        (size_t)(std::search(sound.begin() + (long)passAt[2], sound.end(), pointBytes.begin(), pointBytes.end()) -
                 sound.begin()) + 8;
    ASSERT_LT(pointAt, sound.size());

    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
        int row;                   // the coupon-list row of the damaged trace
        LPCWSTR result;            // its Result cell
        std::vector<LPCWSTR> lines;
        int couponPass;            // the coupon pass flag of the damaged trace's coupon
    };
    const LPCWSTR top = L"Logged trace \"Top 50\" of serial \"1\": ";
    const Case cases[] = {
        {"FAIL read as PASS (bit 0)", [&](std::vector<BYTE>& b) { b[passAt[0]] ^= 1; }, 0, L"Fail",
         {L"the verdict PASS of values from ", L"Ohms outside its limits of 45.00 to 55.00 Ohms cannot be used; the "
          L"verdict FAIL is used.", L"1 logged verdict did not follow from the trace's own values and limits and now "
          L"reads as they give."}, 0},
        {"FAIL read as PASS (bit 7)", [&](std::vector<BYTE>& b) { b[passAt[0]] ^= 0x80; }, 0, L"Fail",
         {L"the verdict PASS (stored as 128) of values from"}, 0},
        {"PASS read as FAIL (bit 0)", [&](std::vector<BYTE>& b) { b[passAt[2]] ^= 1; }, 2, L"Pass",
         {L"the verdict FAIL of values from", L"Ohms within its limits of 45.00 to 55.00 Ohms cannot be used; the "
          L"verdict PASS is used."}, 1},
        {"PASS stored as 3 (bit 1)", [&](std::vector<BYTE>& b) { b[passAt[2]] ^= 2; }, 2, L"Pass",
         {L"the verdict PASS (stored as 3) of values from"}, 1},
        {"PASS over a point of 1e300 Ohms",
         [&](std::vector<BYTE>& b) {
             const double big = 1e300;
             std::memcpy(&b[pointAt], &big, sizeof big);
         },
         2, L"Fail",
         {L"the verdict PASS of a point of 1e+300 Ohms in its measurement region, outside its limits of 45.00 to "
          L"55.00 Ohms cannot be used; the verdict FAIL is used."}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes = sound;
        c.damage(bytes);
        const CString damaged = folder.Path(L"damaged.tds");
        WriteAll(damaged, bytes);
        prompts.clear();
        FileOpen(damaged);
        ASSERT_EQ(prompts.size(), 1u);
        const CString& message = prompts[0];
        EXPECT_NE(message.Find(L"\"" + damaged + L"\""), -1) << message.ToAnsi();
        EXPECT_NE(message.Find(c.row == 0 ? CString(top) : CString(L"Logged trace \"Top 50\" of serial \"2\": ")), -1)
            << message.ToAnsi();
        for (LPCWSTR line : c.lines)
            EXPECT_NE(message.Find(line), -1) << CString(line).ToAnsi() << " in " << message.ToAnsi();
        EXPECT_TRUE(Doc()->IsModified());
        ASSERT_EQ(View()->m_listCoupons.GetItemCount(), 4);
        EXPECT_EQ(CouponCell(c.row, L"Result"), CString(c.result));
        // The other traces read as they were logged.
        for (int row = 0; row < 4; row++)
            if (row != c.row)
                EXPECT_EQ(CouponCell(row, L"Result"), CString(row == 0 ? L"Fail" : L"Pass")) << row;
        ZTrace* damagedTrace = Doc()->m_pTraces;
        for (int i = 0; i < c.row; i++)
            damagedTrace = damagedTrace->m_pNext;
        EXPECT_EQ(damagedTrace->m_bCouponPass, c.couponPass);
        // The chart says what the list says.
        ClickRow(View()->m_listCoupons, c.row);
        EXPECT_EQ(View()->m_pLabelVerdict->GetText().Right(4), CString(CString(c.result) == L"Pass" ? L"PASS" : L"FAIL"));
        Menu(ID_FILE_CLOSE);   // asks to save; answered No
    }

    // The sound file opens in silence.
    prompts.clear();
    FileOpen(path);
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? "" : prompts[0].ToAnsi());
    EXPECT_FALSE(Doc()->IsModified());
}

// A document of four logged FAILs (coupons 1 to 4): "Top 50" with one point of 58 Ohms in a
// region averaging 51.46 (judged on every point), "Loss mm" compensated for loss in millimetres
// with its highest value 58.3 Ohms, "Unmeasured" logged untested with no points (average
// 0.0), and "Top 50" on a 61-Ohm line. One bit of a value a verdict rests on, flipped in the
// file, used to open one of them as PASS: a tolerance of 10 % read as 20 % (the intact limits
// then blamed and replaced by 40 to 60), a target of 50 read as 58, any bit of the
// pass-on-average flag, a stored maximum of 58.3 read as 50.3, the untested trace's verdict
// byte. Opened through File > Open, every one reads FAIL on the coupon list and in the file
// the next save writes, and the message names the values that disagree without blaming one.
TEST_F(DamagedDocuments, NoFlippedBitOfAValueAVerdictRestsOnOpensAFailAsPass)
{
    CPeltaDoc doc;
    CCriteria c(0);
    c.m_strName = L"Top 50";
    c.m_dSamplesPerInch = 2.0;
    c.m_dStart = 1.0;
    c.m_dEnd = 3.0;
    CTraceDef* def = new CTraceDef;
    def->m_criteria = c;
    def->m_trace.m_criteria = c;
    doc.AppendDefinition(def);
    CCriteria millimetres(c);
    millimetres.m_strName = L"Loss mm";
    millimetres.m_nUnits = UNITS_MILLIMETERS;
    millimetres.m_bUserLossComp = 1;
    millimetres.m_dLossStart = 1.0;
    millimetres.m_dLossSlope = 2.0;
    CCriteria unmeasured(c);
    unmeasured.m_strName = L"Unmeasured";
    const double onePointHigh[8] = {50, 50.5, 49.5, 50, 58, 49.8, 50, 50.1};
    const double compensated[8] = {50, 50, 58.3, 51, 52, 53, 54, 55};
    const double line61[8] = {61, 61, 61, 61, 61, 61, 61, 61};
    std::vector<ZTrace*> t;
    auto log = [&](const CCriteria& criteria, const double* z, int n) {
        ZTrace* trace = new ZTrace;
        trace->SetData(&criteria, z, n, 0, ZTraceSettings());
        trace->m_strName = criteria.m_strName;
        trace->m_nCouponID = (int)t.size() + 1;
        trace->m_strSerial.Format(L"%d", trace->m_nCouponID);
        trace->m_time = CTime(1700000000 + trace->m_nCouponID);
        doc.AppendTrace(trace);
        t.push_back(trace);
    };
    log(c, onePointHigh, 8);
    log(millimetres, compensated, 8);
    log(unmeasured, nullptr, 0);
    log(c, line61, 8);
    for (ZTrace* trace : t)
        ASSERT_EQ(trace->m_bPass, 0);
    ASSERT_EQ(t[1]->m_dMax, 58.3);
    auto stored = [&] { return Archived([&](CArchive& ar) { doc.Serialize(ar); }); };
    const std::vector<BYTE> sound = stored();

    struct Case {
        const char* what;
        int trace;              // and its coupon-list row
        std::function<BYTE*()> field;
        int bit;                // of the field, from its lowest
        std::vector<LPCWSTR> lines;   // in the message; none: no message
    };
    const Case cases[] = {
        {"a tolerance of 10 % read as 20 %", 0, [&] { return (BYTE*)&t[0]->m_criteria.m_dPlusPct; }, 52,
         {L"Logged trace \"Top 50\" of serial \"1\": the maximum limit of 55 Ohms and the 60 Ohms that the target of 50 "
          L"Ohms and the tolerance of +/- 20 % give disagree; the narrower, 55 Ohms, is used.",
          L"the minimum limit of 45 Ohms and the 40 Ohms"}},
        {"a target of 50 read as 58", 3, [&] { return (BYTE*)&t[3]->m_criteria.m_dTarget; }, 50,
         {L"Logged trace \"Top 50\" of serial \"4\": the maximum limit of 55 Ohms and the 63.8 Ohms that the target of "
          L"58 Ohms", L"the minimum limit of 45 Ohms and the 52.2 Ohms that the target of 58 Ohms and the tolerance of "
          L"+/- 10 % give disagree; the narrower, 52.2 Ohms, is used."}},
        {"a maximum limit of 55 read as 110", 3, [&] { return (BYTE*)&t[3]->m_criteria.m_dMax; }, 52,
         {L"the maximum limit of 110 Ohms and the 55 Ohms"}},
        {"the pass-on-average flag, bit 0", 0, [&] { return (BYTE*)&t[0]->m_criteria.m_bPassOnAverage; }, 0,
         {L"Logged trace \"Top 50\" of serial \"1\": the verdict FAIL and pass on average, with an average of 51.46 Ohms "
          L"within its limits of 45.00 to 55.00 Ohms, disagree; the verdict FAIL stands."}},
        {"the pass-on-average flag, bit 9", 0, [&] { return (BYTE*)&t[0]->m_criteria.m_bPassOnAverage; }, 9,
         {L"pass-on-average flag of 512 cannot be used; 0 (off: every point is judged) is used."}},
        {"the pass-on-average flag, bit 31", 0, [&] { return (BYTE*)&t[0]->m_criteria.m_bPassOnAverage; }, 31,
         {L"pass-on-average flag of -2147483648 cannot be used"}},
        {"a stored maximum of 58.3 read as 50.3", 1, [&] { return (BYTE*)&t[1]->m_dMax; }, 50, {}},
        {"the untested trace's verdict, bit 0", 2, [&] { return &t[2]->m_bPass; }, 0,
         {L"Logged trace \"Unmeasured\" of serial \"3\": the verdict PASS of a trace logged untested (an average of 0 "
          L"Ohms) cannot be used; the verdict FAIL is used."}},
        {"the untested trace's verdict, bit 7", 2, [&] { return &t[2]->m_bPass; }, 7,
         {L"the verdict PASS (stored as 128) of a trace logged untested"}},
    };
    const CString path = folder.Path(L"flipped.tds");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BYTE* field = k.field();
        field[k.bit / 8] ^= (BYTE)(1u << (k.bit % 8));
        const std::vector<BYTE> bytes = stored();
        field[k.bit / 8] ^= (BYTE)(1u << (k.bit % 8));
        ASSERT_EQ(bytes.size(), sound.size());
        int bitsApart = 0;
        for (size_t i = 0; i < bytes.size(); i++)
            for (BYTE d = bytes[i] ^ sound[i]; d; d &= (BYTE)(d - 1))
                bitsApart++;
        ASSERT_EQ(bitsApart, 1) << "one bit of the file";
        WriteAll(path, bytes);
        prompts.clear();
        FileOpen(path);
        ASSERT_EQ(Doc()->GetPathName(), path);
        ASSERT_EQ(prompts.size(), k.lines.empty() ? 0u : 1u) << (prompts.empty() ? "" : prompts[0].ToAnsi());
        for (LPCWSTR line : k.lines)
            EXPECT_NE(prompts[0].Find(line), -1) << CString(line).ToAnsi() << " in " << prompts[0].ToAnsi();
        ASSERT_EQ(View()->m_listCoupons.GetItemCount(), 4);
        for (int row = 0; row < 4; row++)
            EXPECT_EQ(CouponCell(row, L"Result"), CString(row == 2 ? L"Untested" : L"Fail")) << row;
        // What a save writes: no verdict and no coupon passes.
        int i = 0;
        for (const ZTrace* back = Doc()->m_pTraces; back; back = back->m_pNext, i++) {
            EXPECT_EQ(back->m_bPass, 0) << i;
            EXPECT_EQ(back->m_bCouponPass, 0) << i;
        }
        Menu(ID_FILE_CLOSE);   // asks to save when repaired; answered No
    }
}

}  // namespace
