// A ".tds" file is read whole or not at all, and what it holds judges nothing it contradicts:
// a file that is no document, a later program's in another layout, a damaged list or bytes
// past the end of the lists are refused with the file's name and what was wrong, and the file
// stays as it is (every earlier form opening whole is shown in document_test.cpp; a later
// program's in this layout opens whatever its schema number); limits apart from the target
// and tolerance, a PASS that rests on points that are not numbers, and a display copy of
// another test are put right with a line each, and no damage reads a FAIL as PASS.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include "tempfolder.h"
#include "app/peltascriptdoc.h"

namespace {

// A document of 20 definitions and 30 logged traces (ten coupons of three), each trace of a
// few points only, so that a file of its shape stays small. The second coupon's three traces
// are FAILs that a wrong reading of one stored value would pass: one point above 55 Ohms in a
// region whose average lies within (a pass-on-average flag read as on passes it), a
// loss-compensated trace in millimetres with its highest value 58.3 Ohms (a stored maximum read
// as 50.3 passes it, since its points may have been judged either way), and a trace logged
// untested with no points (average 0.0); the third coupon's first is a FAIL on average.
const int kFails[] = {3, 4, 5, 6};

void FillTwentyAndThirty(CPeltaDoc& doc)
{
    const double z[8] = {50, 50.5, 49.5, 50, 50.2, 49.8, 50, 50.1};
    for (int i = 0; i < 20; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = doc.m_nNextDefinitionID++;
        d->m_criteria.m_strName.Format(L"Def %02d", i);
        d->m_criteria.m_dSamplesPerInch = 2.0;
        d->m_criteria.m_dStart = 1.0;
        d->m_criteria.m_dEnd = 3.0;
        d->m_trace.m_criteria = d->m_criteria;
        doc.AppendDefinition(d);
    }
    const CCriteria& c = doc.m_pDefinitions->m_criteria;
    CCriteria millimetres(c), onAverage(c);
    millimetres.m_nUnits = UNITS_MILLIMETERS;
    millimetres.m_bUserLossComp = 1;
    millimetres.m_dLossStart = 1.0;
    millimetres.m_dLossSlope = 2.0;   // Ohms per inch: 1 to 4 Ohms off the last four of the region
    onAverage.m_bPassOnAverage = 1;
    const double onePointHigh[8] = {50, 50.5, 49.5, 50, 58, 49.8, 50, 50.1};
    const double compensated[8] = {50, 50, 58.3, 51, 52, 53, 54, 55};
    const double allHigh[8] = {57, 57, 57, 57, 57, 57, 57, 57};
    for (int i = 0; i < 30; ++i) {
        ZTrace* t = new ZTrace;
        switch (i) {
        case 3: t->SetData(&c, onePointHigh, 8, 0, ZTraceSettings()); break;
        case 4: t->SetData(&millimetres, compensated, 8, 0, ZTraceSettings()); break;
        case 5: t->SetData(&c, nullptr, 0, 0, ZTraceSettings()); break;
        case 6: t->SetData(&onAverage, allHigh, 8, 0, ZTraceSettings()); break;
        default: t->SetData(&c, z, 8, 0, ZTraceSettings()); break;
        }
        t->m_nCouponID = i / 3;
        t->m_strSerial.Format(L"SN-%02d", i / 3);
        t->m_time = CTime(1700000000 + i);
        doc.AppendTrace(t);
    }
}

int Count(const CTraceDef* d)
{
    int n = 0;
    for (; d; d = d->m_pNext)
        ++n;
    return n;
}

int Count(const ZTrace* t)
{
    int n = 0;
    for (; t; t = t->m_pNext)
        ++n;
    return n;
}

std::vector<BYTE> Stored(CPeltaDoc& doc)
{
    return Archived([&](CArchive& ar) { doc.Serialize(ar); });
}

void PutInt(std::vector<BYTE>& b, size_t at, int v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t)i] = (BYTE)((unsigned)v >> (8 * i));
}

}  // namespace

// Each refusal names the file and what was wrong; nothing is read into the document, and the
// file keeps every byte.
TEST(DocumentDamage, AFileThatIsNoDocumentOrGoesOnPastItsListsIsRefusedAndKept)
{
    TempFolder tmp;
    CPeltaDoc doc;
    FillTwentyAndThirty(doc);
    const std::vector<BYTE> whole = Stored(doc);

    // The program file itself: every test program is one.
    wchar_t exe[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    const std::vector<BYTE> program = ReadAll(exe);
    ASSERT_GT(program.size(), 100000u);
    // Whole documents but for their schema number: one that no layout revision can have.
    std::vector<BYTE> schema0 = whole, schemaNegative = whole;
    PutInt(schema0, 0, 0);
    PutInt(schemaNegative, 0, INT_MIN + 7);
    // A later program's file in another layout: its header as every document has it, then
    // what this program cannot read as a list.
    std::vector<BYTE> laterLayout = whole;
    PutInt(laterLayout, 0, 1000000);
    laterLayout.insert(laterLayout.begin() + (long)(Stored(*std::make_unique<CPeltaDoc>()).size() - 8), {9, 9, 9, 9});
    // Text with a first number past any schema so far.
    const std::string text = "Coupon,Average\r\nTop 50,50.1\r\n";
    std::vector<BYTE> trailing = whole;
    trailing.insert(trailing.end(), {0, 0, 0});
    // The first definition's list marker 1 read as 3.
    CPeltaDoc empty;
    const size_t firstMarker = Stored(empty).size() - 8;
    std::vector<BYTE> marker = whole;
    marker[firstMarker] ^= 2;
    // The list of definitions ending after the seventh: its eighth marker cleared.
    std::vector<BYTE> cutList;
    {
        CPeltaDoc seven;
        FillTwentyAndThirty(seven);
        CTraceDef* d = seven.m_pDefinitions;
        for (int i = 0; i < 6; ++i)
            d = d->m_pNext;
        const size_t end = Archived([&](CArchive& ar) {
            CTraceDef* rest = d->m_pNext;
            d->m_pNext = nullptr;
            ZTrace* traces = seven.m_pTraces;
            seven.m_pTraces = nullptr;
            seven.Serialize(ar);
            d->m_pNext = rest;
            seven.m_pTraces = traces;
        }).size() - 8;
        cutList = whole;
        PutInt(cutList, end, 0);
    }

    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        CString why;
    };
    const Case cases[] = {
        {"a file of 2 MB of zeros", std::vector<BYTE>(2 << 20, 0), L"is not a PeltaScript document"},
        {"a copy of the program", program, L"is a program, not a PeltaScript document"},
        {"schema 0", schema0, L"is not a PeltaScript document"},
        {"a negative schema (its top bit set)", schemaNegative, L"is not a PeltaScript document"},
        {"a text", std::vector<BYTE>(text.begin(), text.end()), L"is not a PeltaScript document"},
        {"a later program's layout", laterLayout,
         L"is a document of a later program (schema 1000000) in a layout this program cannot read: it holds a broken "
         L"list of definitions"},
        {"three bytes after the lists", trailing, L"goes on for 3 bytes after the end of its lists"},
        {"a list marker other than 1", marker, L"holds a broken list of definitions"},
        // (the eighth definition's record then read as a logged trace: its ID where a name's
        // UTF-16 marker belongs)
        {"the list of definitions ended after the seventh", cutList, L"holds a damaged text"},
    };
    const CString path = tmp.Path(L"damaged.tds");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        CPeltaDoc back;
        CString error;
        EXPECT_FALSE(back.ReadFile(path, error));
        EXPECT_EQ(error.Find(L"Unexpected file format: " + path + L" " + c.why), 0) << error.ToAnsi();
        EXPECT_GT(error.GetLength(), (L"Unexpected file format: " + path + L" .").GetLength()) << "a reason is given";
        EXPECT_EQ(back.m_pDefinitions, nullptr);
        EXPECT_EQ(back.m_pTraces, nullptr);
        EXPECT_EQ(ReadAll(path), c.bytes);
    }

    // A later program's file in the layout this one knows opens whole, as the newest schema,
    // whatever its number, up to the largest there can be.
    for (int schema : {8, 0xFFFF, 0x10000, 1000000, INT_MAX}) {
        SCOPED_TRACE(schema);
        std::vector<BYTE> later = whole;
        PutInt(later, 0, schema);
        WriteAll(path, later);
        CPeltaDoc back;
        CString error;
        EXPECT_TRUE(back.ReadFile(path, error)) << error.ToAnsi();
        EXPECT_EQ(Count(back.m_pDefinitions), 20);
        EXPECT_EQ(Count(back.m_pTraces), 30);
    }
}

// One flipped bit anywhere in a file of 20 definitions and 30 logged traces, every bit of
// every byte in turn: the document either opens with all 20 and all 30, or is refused. It
// never opens with fewer, and never with a logged FAIL or an untested trace read as PASS
// (whatever the bit: a target, a tolerance, a limit, the pass-on-average flag, a statistic,
// a point, the region, the verdict byte).
TEST(DocumentDamage, NoSingleBitFlipOpensPartOfTheDocument)
{
    CPeltaDoc doc;
    FillTwentyAndThirty(doc);
    const std::vector<BYTE> whole = Stored(doc);
    int refused = 0, whole20and30 = 0;
    std::vector<BYTE> bytes = whole;
    for (size_t flip = 0; flip < 8 * whole.size(); ++flip) {
        const size_t i = flip / 8;
        const BYTE bit = (BYTE)(1u << (flip % 8));
        bytes[i] ^= bit;
        struct Undo {
            BYTE& b;
            BYTE bit;
            ~Undo() { b ^= bit; }
        } undo{bytes[i], bit};
        CMemFile f(bytes.data(), (UINT)bytes.size());
        CArchive ar(&f, CArchive::load);
        CPeltaDoc back;
        try {
            back.Serialize(ar);
        } catch (CException* e) {
            e->Delete();
            ++refused;
            continue;
        }
        if (Count(back.m_pDefinitions) == 20 && Count(back.m_pTraces) == 30) {
            ++whole20and30;
            // No FAIL, nor the untested trace, opens as PASS, nor does its coupon.
            std::vector<const ZTrace*> traces;
            for (const ZTrace* t = back.m_pTraces; t; t = t->m_pNext)
                traces.push_back(t);
            for (int k : kFails)
                if (traces[(size_t)k]->m_bPass != 0 || traces[(size_t)k]->m_bCouponPass != 0)
                    ADD_FAILURE() << "bit " << flip % 8 << " of byte " << i << " opens trace " << k << " as PASS";
        } else
            ADD_FAILURE() << "bit " << flip % 8 << " of byte " << i << " opens " << Count(back.m_pDefinitions)
                          << " definitions and " << Count(back.m_pTraces) << " traces";
    }
    for (int k : kFails) {
        const ZTrace* t = doc.m_pTraces;
        for (int j = 0; j < k; ++j)
            t = t->m_pNext;
        ASSERT_EQ(t->m_bPass, 0) << k;
    }
    EXPECT_EQ(refused + whole20and30, 8 * (int)whole.size());
    EXPECT_GT(refused, 0);
    EXPECT_GT(whole20and30, 0);
}

// The repairs of values that contradict each other, each named in the message of the other
// repairs: limits apart from the target and tolerance (the definition then judges by the
// narrower of the two), a logged PASS whose region holds a point that is not a number, and a
// definition whose stored display copy is of another test. A document as the program leaves
// it after measuring (its display copy holds the region found on the coupon and the scale
// chosen on the chart) opens in silence.
TEST(DocumentDamage, ContradictionsAreRepairedAndNamedSoundDocumentsAreNot)
{
    TempFolder tmp;
    const double nan = std::nan("");
    CPeltaDoc doc;
    // Each definition as made by spoil from one of this name and target (+/- 10 %), its
    // display copy by copy from the definition.
    auto define = [&](LPCWSTR name, double target, const std::function<void(CCriteria&)>& spoil,
                      const std::function<void(CCriteria&)>& copy) {
        CTraceDef* d = new CTraceDef;
        CCriteria& c = d->m_criteria;
        c.m_nID = doc.m_nNextDefinitionID++;
        c.m_strName = name;
        c.m_dTarget = target;
        c.m_dMin = c.DerivedMin();
        c.m_dMax = c.DerivedMax();
        spoil(c);
        d->m_trace.m_criteria = c;
        copy(d->m_trace.m_criteria);
        doc.AppendDefinition(d);
    };
    auto none = [](CCriteria&) {};
    define(L"Wide", 100.0, [](CCriteria& c) { c.m_dMin = 0.0; c.m_dMax = 1e300; }, none);
    define(L"REAL-60", 60.0, none, [](CCriteria& c) { c.m_strName = L"STALE-50"; c.m_dTarget = 50.0; });
    // A region in percent, measured (the copy holds the region found), a scale chosen.
    define(L"Percent", 50.0, [](CCriteria& c) { c.m_bRegionPercent = 1; c.m_dStart = 25.0; c.m_dEnd = 75.0; },
           [](CCriteria& c) { c.m_bRegionPercent = 0; c.m_dStart = 5.9; c.m_dEnd = 8.2; c.m_dOhmsPerDiv = 2.0; });

    std::vector<double> z(40, 50.0);
    CCriteria judged(0);
    judged.m_dSamplesPerInch = 4.0;
    judged.m_dStart = 2.0;
    judged.m_dEnd = 6.0;
    auto logged = [&](LPCWSTR serial, int coupon) {
        ZTrace* t = new ZTrace;
        t->SetData(&judged, z.data(), (int)z.size(), 0, ZTraceSettings());
        t->m_strName = L"Top";
        t->m_strSerial = serial;
        t->m_nCouponID = coupon;
        doc.AppendTrace(t);
        return t;
    };
    ZTrace* nanInRegion = logged(L"S1", 1);
    nanInRegion->m_pPoints[12].y = nan;   // at 3 in
    ZTrace* sound = logged(L"S2", 2);
    ZTrace* nanOutside = logged(L"S3", 3);
    nanOutside->m_pPoints[36].y = nan;    // at 9 in
    ZTrace* wideLimits = logged(L"S4", 4);
    wideLimits->m_criteria.m_dMax = 1e300;
    wideLimits->m_dMax = 58.0;            // what the wide limit passed
    ASSERT_EQ(sound->m_bPass, 1);

    const CString path = tmp.Path(L"contradictions.tds");
    CString error;
    ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
    const std::vector<BYTE> file = ReadAll(path);

    CPeltaDoc back;
    ASSERT_TRUE(back.ReadFile(path, error)) << error.ToAnsi();
    const CTraceDef* d = back.m_pDefinitions;
    EXPECT_EQ(d->m_criteria.m_dMin, 90.0);
    EXPECT_EQ(d->m_criteria.m_dMax, 110.0);
    d = d->m_pNext;
    EXPECT_EQ(d->m_trace.m_criteria.m_strName, CString(L"REAL-60"));   // what the list shows
    EXPECT_EQ(d->m_trace.m_criteria.m_dTarget, 60.0);
    EXPECT_EQ(d->m_trace.m_dAverage, 0.0);
    d = d->m_pNext;
    EXPECT_EQ(d->m_criteria.m_bRegionPercent, 1);
    EXPECT_EQ(d->m_trace.m_criteria.m_dOhmsPerDiv, 10.0);   // the definition's own
    const std::vector<std::pair<const ZTrace*, int>> verdicts = {
        {back.m_pTraces, 0}, {back.m_pTraces->m_pNext, 1}, {back.m_pTraces->m_pNext->m_pNext, 1},
        {back.m_pTraces->m_pNext->m_pNext->m_pNext, 0}};
    for (const auto& v : verdicts) {
        EXPECT_EQ(v.first->m_bPass, v.second) << v.first->m_strSerial.ToAnsi();
        EXPECT_EQ(v.first->m_bCouponPass, v.second) << v.first->m_strSerial.ToAnsi();
    }
    for (LPCWSTR line :
         {L"Definition \"Wide\": maximum limit of 1e+300 cannot be used; 110.00 Ohms (from the target and tolerance) is used.",
          L"Definition \"Wide\": the minimum limit of 0 Ohms and the 90 Ohms that the target of 100 Ohms and the "
          L"tolerance of +/- 10 % give disagree; the narrower, 90 Ohms, is used.",
          L"Definition \"REAL-60\": its stored list copy \"STALE-50\" (50.00 Ohms, +/- 10.0%) with another name cannot be "
          L"used; the definition itself is used.",
          L"Logged trace \"Top\" of serial \"S1\": impedance of not a number at point 13 of the measurement region cannot "
          L"be used; the verdict FAIL is used.",
          L"Logged trace \"Top\" of serial \"S4\": maximum limit of 1e+300 cannot be used; 55.00 Ohms",
          L"2 logged traces held such values", L"2 logged PASS verdicts rested on a value that cannot be used and now read FAIL."})
        EXPECT_NE(back.m_strRepairs.Find(line), -1) << CString(line).ToAnsi() << " in " << back.m_strRepairs.ToAnsi();
    for (LPCWSTR silent : {L"Percent", L"S2", L"S3"})
        EXPECT_EQ(back.m_strRepairs.Find(silent), -1) << CString(silent).ToAnsi();
    EXPECT_EQ(ReadAll(path), file);

    // Repaired and saved, the document reads back in silence.
    const CString again = tmp.Path(L"again.tds");
    ASSERT_TRUE(back.WriteFile(again, error)) << error.ToAnsi();
    CPeltaDoc reread;
    ASSERT_TRUE(reread.ReadFile(again, error)) << error.ToAnsi();
    EXPECT_TRUE(reread.m_strRepairs.IsEmpty()) << reread.m_strRepairs.ToAnsi();
}
