// What the open and save benchmarks share: the clock, the best of a few runs, and the document
// they open, a year of testing as it leaves a ".tds" file: ten definitions and coupons of ten
// logged traces each, every trace a measured 798-point profile.
#pragma once
#include "app/peltascriptdoc.h"
#include "app/peltascript.h"
#include "app/mainfrm.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

inline double Now()
{
    static LARGE_INTEGER f = [] { LARGE_INTEGER x; ::QueryPerformanceFrequency(&x); return x; }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

// The shortest of a few runs, so that a noisy machine shows less.
template <class Fn>
double Best(int runs, Fn fn)
{
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const double t0 = Now();
        fn();
        best = std::min(best, Now() - t0);
    }
    return best;
}

// A message the program shows while it is measured (a repair named on opening, an error) is
// printed and answered at once: left on screen it would wait for a click that never comes.
inline void PrintMessages()
{
    AfxSetMessageBoxHook(
        [](LPCTSTR text, UINT type, void*) -> int {
            std::printf("  (the program said: %ls)\n", (LPCWSTR)text);
            const UINT kind = type & MB_TYPEMASK;
            return kind == MB_YESNOCANCEL || kind == MB_YESNO ? IDNO : IDOK;
        },
        nullptr);
}

const int kPoints = 798;
const int kDefinitions = 10;

inline void FillLoggedDocument(CPeltaDoc& doc, int nTraces)
{
    ZTraceSettings settings;
    std::vector<double> z(kPoints);
    CTraceDef** defLink = &doc.m_pDefinitions;
    std::vector<CCriteria> criteria;
    for (int d = 0; d < kDefinitions; ++d) {
        CTraceDef* def = new CTraceDef;
        def->m_criteria.m_nID = d;
        def->m_criteria.m_strName.Format(L"Trace %d", d + 1);
        def->m_criteria.m_strLayer.Format(L"L%d", d % 4 + 1);
        // The stored display copy is the definition's own, as the program writes it: a copy of
        // another test would be repaired (and said) on every open.
        def->m_trace.m_criteria = def->m_criteria;
        criteria.push_back(def->m_criteria);
        *defLink = def;
        defLink = &def->m_pNext;
    }
    ZTrace** link = &doc.m_pTraces;
    for (int i = 0; i < nTraces; ++i) {
        for (int j = 0; j < kPoints; ++j)
            z[(size_t)j] = 50.0 + 2.0 * std::sin(j * 0.02 + i) + ((i * 31 + j * 7) % 17) * 0.01;
        ZTrace* t = new ZTrace;
        t->SetData(&criteria[(size_t)(i % kDefinitions)], z.data(), kPoints, 0, settings);
        t->m_nCouponID = i / kDefinitions;
        t->m_strName = criteria[(size_t)(i % kDefinitions)].m_strName;
        t->m_strSerial.Format(L"SN%06d", i / kDefinitions);
        t->m_strOperator = L"Operator";
        t->m_strDate = L"2024-05-17";
        *link = t;
        link = &t->m_pNext;
    }
}

// The main frame's preferences (default column lists, company details) without its window, as
// the main window that the reports take them from. Delete it after resetting theApp.m_pMainWnd.
inline CMainFrame* ReportsFrame()
{
    CMainFrame* pFrame = new CMainFrame;
    pFrame->m_definitionColumns.SetDefinitionDefaults();
    pFrame->m_couponColumns.SetCouponDefaults();
    pFrame->m_strCompany[0] = L"Acme Test Lab";
    theApp.m_pMainWnd = pFrame;
    return pFrame;
}

// A file of this process in the temporary folder, with the extension given.
inline CString TempFile(LPCWSTR extension)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    CString path;
    path.Format(L"%spelta-bench-%lu.%s", temp, ::GetCurrentProcessId(), extension);
    return path;
}

// Logs coupons C-00000 onward, one trace of every definition each, a minute apart, values a
// little above each target. With variations, every 97th coupon has a trace far above it and
// every 50th (from the 7th) fails.
inline void LogCoupons(CPeltaDoc& doc, int coupons, bool variations)
{
    double values[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    const CTime start(2026, 12, 1, 8, 0, 0);
    for (int c = 0; c < coupons; ++c) {
        CString serial;
        serial.Format(L"C-%05d", c);
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
            ZTrace* t = new ZTrace;
            t->SetData(&d->m_criteria, values, 8, 0, ZTraceSettings());
            t->m_strName = d->m_criteria.m_strName;
            t->m_nCouponID = c;
            t->m_strSerial = serial;
            t->m_strOperator = L"Ann Lee";
            t->m_time = start + CTimeSpan(0, 0, c, 0);
            t->m_strDate = t->m_time.Format(L"%m/%d/%y %H:%M:%S");
            t->m_dAverage = d->m_criteria.m_dTarget + 0.9;
            t->m_dMax = t->m_dAverage + (variations && c % 97 == 0 ? 899.0 : 2.0);
            t->m_dMin = t->m_dAverage - 1.5;
            t->m_dStdDev = 0.6;
            t->m_bPass = !variations || c % 50 != 7;
            doc.AppendTrace(t);
        }
    }
    doc.m_nNextCouponID = coupons;
    doc.UpdateCouponResults();
}

}  // namespace bench
