// Time to delete every logged coupon of a document in one go and undo it, and to delete and
// undo every definition, at today's sizes (1,000 logged traces, 20 definitions) and at 10 and
// 100 times them. Both should grow in proportion to the list.
#include "app/peltascriptdoc.h"
#include <cstdio>
#include <set>
#include <vector>

namespace {
double Now()
{
    LARGE_INTEGER freq, t;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1e3 / (double)freq.QuadPart;
}

void Coupons(int nTraces)
{
    CPeltaDoc doc;
    const double one = 50.0;
    std::set<int> coupons;
    for (int i = 0; i < nTraces; i++) {
        ZTrace* t = new ZTrace;
        t->SetData(nullptr, &one, 1, 0, ZTraceSettings());   // keep the traces small
        t->m_nCouponID = i / 10;
        coupons.insert(t->m_nCouponID);
        doc.AppendTrace(t);
    }
    const double t0 = Now();
    const int removed = doc.DeleteCoupons(coupons);
    const double t1 = Now();
    BOOL defs = FALSE, traces = FALSE;
    doc.UndoDeletion(defs, traces);
    const double t2 = Now();
    std::printf("%7d logged traces: delete every coupon %8.2f ms, undo %8.2f ms (%d removed)\n", nTraces, t1 - t0,
                t2 - t1, removed);
}

void Definitions(int nDefinitions)
{
    CPeltaDoc doc;
    std::vector<CTraceDef*> defs;
    for (int i = 0; i < nDefinitions; i++) {
        CTraceDef* p = new CTraceDef;
        doc.AppendDefinition(p);
        defs.push_back(p);
    }
    const double t0 = Now();
    doc.DeleteDefinitions(defs);
    const double t1 = Now();
    BOOL back = FALSE, traces = FALSE;
    doc.UndoDeletion(back, traces);
    const double t2 = Now();
    std::printf("%7d definitions:   delete all          %8.2f ms, undo %8.2f ms\n", nDefinitions, t1 - t0, t2 - t1);
}
}  // namespace

int main()
{
    for (int n : {1000, 10000, 100000})
        Coupons(n);
    for (int n : {20, 200, 2000})
        Definitions(n);
    return 0;
}
