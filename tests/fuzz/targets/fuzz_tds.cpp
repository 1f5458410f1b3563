// Fuzzing of the ".tds" document reader: CPeltaDoc::ReadFile, then the loaded document is
// written again, as a save after opening would.
#include "../fuzz.h"
#include "../scratch.h"
#include "app/peltascriptdoc.h"
#include <cmath>

namespace {

int AnswerOk(LPCTSTR, UINT, void*) { return IDOK; }

std::vector<FuzzBytes> Seeds()
{
    CPeltaDoc doc;
    ZTraceSettings settings;
    double values[120];
    for (int i = 0; i < 120; ++i) values[i] = 50.0 + 2.0 * std::sin(i / 9.0);
    for (int d = 0; d < 3; ++d) {
        CTraceDef* def = new CTraceDef;
        def->m_criteria.m_nID = d + 1;
        def->m_criteria.m_strName.Format(L"Trace %d", d + 1);
        def->m_criteria.m_strLayer = d == 2 ? L"L3" : L"L1";
        def->m_criteria.m_nChannel = d;
        doc.AppendDefinition(def);
        for (int coupon = 0; coupon < 2; ++coupon) {
            ZTrace* t = new ZTrace;
            t->SetData(&def->m_criteria, values, 40 + 20 * d, 10, settings);
            t->m_nCouponID = coupon;
            t->m_strSerial.Format(L"SN-%03d", coupon);
            t->m_strOperator = L"fuzz";
            t->m_time = CTime(1700000000 + coupon * 60);
            doc.AppendTrace(t);
        }
    }
    std::vector<FuzzBytes> seeds;
    seeds.push_back(ArchiveBytes([&](CArchive& ar) { doc.Serialize(ar); }));
    CPeltaDoc empty;
    seeds.push_back(ArchiveBytes([&](CArchive& ar) { empty.Serialize(ar); }));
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
        if (doc.ReadFile(path.c_str(), error)) {
            CMemFile mem;
            CArchive ar(&mem, CArchive::store);
            doc.Serialize(ar);
            ar.Close();
        }
    };
    return FuzzMain(t);
}
