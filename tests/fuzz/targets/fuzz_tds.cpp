// Fuzzing of the ".tds" document reader: CPeltaDoc::ReadFile, then the loaded document is
// written again, as a save after opening would.
#include "../fuzz.h"
#include "../scratch.h"
#include "app/peltascriptdoc.h"
#include <cmath>

namespace {

// Given to AfxSetMessageBoxHook in setUp; it returns IDOK whatever the text and style.
int AnswerOk(LPCTSTR, UINT, void*) { return IDOK; }

std::vector<FuzzBytes> Seeds()
{
    CPeltaDoc doc;
    ZTraceSettings settings;
    double values[120];
    // 120 samples of 50 ± 2 on a slow sine; trace d takes the first 40 + 20·d of them, so 40, 60
    // and 80, all within the array.
    for (int i = 0; i < 120; ++i) values[i] = 50.0 + 2.0 * std::sin(i / 9.0);
    for (int d = 0; d < 3; ++d) {
        CTraceDef* def = new CTraceDef;
        def->m_criteria.m_nID = d + 1;
        def->m_criteria.m_strName.Format(L"Trace %d", d + 1);
        def->m_criteria.m_strLayer = d == 2 ? L"L3" : L"L1";
        def->m_criteria.m_nChannel = d;
        doc.AppendDefinition(def);
        for (int coupon = 0; coupon < 2; ++coupon) {
            // Two traces per definition, coupons 0 and 1, so the first seed holds three
            // definitions and six traces.
            ZTrace* t = new ZTrace;
            t->SetData(&def->m_criteria, values, 40 + 20 * d, 10, settings);
            t->m_nCouponID = coupon;
            t->m_strSerial.Format(L"SN-%03d", coupon);
            t->m_strOperator = L"fuzz";
            // Each coupon's time is 60 s after the previous one.
            t->m_time = CTime(1700000000 + coupon * 60);
            doc.AppendTrace(t);
        }
    }
    std::vector<FuzzBytes> seeds;
    // Seeds are the document written by Serialize, then an empty document, then an older schema
    // written field by field.
    seeds.push_back(ArchiveBytes([&](CArchive& ar) { doc.Serialize(ar); }));
    CPeltaDoc empty;
    seeds.push_back(ArchiveBytes([&](CArchive& ar) { empty.Serialize(ar); }));
    // An earlier program's form: document schema 4, definition records of schema 3, trace
    // records of schema 3, display traces with their points (a few, to keep the seed small).
    seeds.push_back(ArchiveBytes([&](CArchive& ar) {
        auto criteria = [&](const CCriteria& c) {
            // The leading 3 is the definition record's schema; the fields then follow in one fixed
            // order.
            ar << 3 << c.m_nID << c.m_strName << c.m_dTarget << c.m_dPlusPct << c.m_dMax << c.m_dMin << c.m_dEnd
               << c.m_dStart << c.m_bDifferential << c.m_dFrom << c.m_dTo << c.m_dSamplesPerInch << c.m_bPassOnAverage
               << c.m_strLayer << c.m_bTolInOhms << c.m_dMinusPct << c.m_bLocked << c.m_bUserLossComp << c.m_dLossStart
               << c.m_dLossSlope << c.m_bUserVelocity << c.m_bAggressive;
        };
        auto trace = [&](const ZTrace& t, int count) {
            // A trace record of schema 3: a fixed time, the statistics, a 0, the point count and
            // end of probe, then count x/y pairs, then its criteria.
            ar << 3 << t.m_strName << CTime(1600000000) << t.m_dAverage << t.m_dStdDev << t.m_dMax << t.m_dMin
               << t.m_bPass << 0 << count << t.m_dEndOfProbe;
            for (int j = 0; j < count; ++j)
                ar << t.m_pPoints[j].x << t.m_pPoints[j].y;
            criteria(t.m_criteria);
        };
        // Document header of schema 4: two zeros, then six strings.
        ar << 4 << 0 << 0 << CString(L"17") << CString(L"Customer") << CString(L"Board") << CString(L"PN")
           << CString(L"B") << CString(L"Notes");
        for (CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
            // Each definition is announced by 1 1; the 0 after the loop ends the list.
            ar << 1 << 1;
            criteria(d->m_criteria);
            ZTrace shown(d->m_trace);
            trace(shown, 20);
        }
        ar << 0;
        for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
            // Each trace is announced by 1 and carries all m_nCount points; the final 0 ends the
            // list.
            ar << 1;
            trace(*t, t->m_nCount);
        }
        ar << 0;
    }));
    return seeds;
}

} // namespace

int main()
{
    FuzzTarget t;
    t.name = L"tds";
    t.setUp = [] { AfxSetMessageBoxHook(AnswerOk); };
    t.makeSeeds = Seeds;
    t.run = [](const FuzzBytes& input) {
        const std::wstring& path = WriteScratch(input, L"tds");
        CPeltaDoc doc;
        CString error;
        // Only a document that ReadFile accepts is written again, to memory; the error text is not
        // used.
        if (doc.ReadFile(path.c_str(), error)) {
            CMemFile mem;
            CArchive ar(&mem, CArchive::store);
            doc.Serialize(ar);
            ar.Close();
        }
    };
    return FuzzMain(t);
}
