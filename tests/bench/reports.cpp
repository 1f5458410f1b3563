// Time to produce the reports of a document with 100, 1,000 and 10,000 logged coupons (two
// traces each): the PDF test report, the printed test summary (every page drawn into a
// metafile of the default printer, or of the screen without one) and each CSV layout.
// Each size is reported whole and per logged trace, so that the growth can be read off.
#include "app/peltascript.h"
#include "app/peltascriptdoc.h"
#include "app/peltascriptview.h"
#include "app/mainfrm.h"
#include "app/csvexport.h"
#include "app/printreport.h"
#include <cstdio>
#include <functional>

namespace {

double Milliseconds(const std::function<void()>& work)
{
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    work();
    QueryPerformanceCounter(&t1);
    return (double)(t1.QuadPart - t0.QuadPart) * 1e3 / (double)freq.QuadPart;
}

void Fill(CPeltaDoc& doc, int coupons)
{
    doc.m_strCustomer = L"Korvane Boards, Inc.";
    doc.m_strJobNumber = L"J-77";
    const struct { LPCWSTR name; double target; LPCWSTR layer; } defs[] = {
        {L"Top, 50 SE", 50, L"L1"}, {L"L3 Diff 100", 100, L"L3"}};
    for (int i = 0; i < 2; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        d->m_criteria.m_strName = defs[i].name;
        d->m_criteria.m_dTarget = defs[i].target;
        d->m_criteria.m_strLayer = defs[i].layer;
        d->m_trace.m_criteria = d->m_criteria;
        doc.AppendDefinition(d);
    }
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
            t->m_dMax = t->m_dAverage + (c % 97 == 0 ? 899.0 : 2.0);
            t->m_dMin = t->m_dAverage - 1.5;
            t->m_dStdDev = 0.6;
            t->m_bPass = c % 50 != 7;
            doc.AppendTrace(t);
        }
    }
    doc.m_nNextCouponID = coupons;
    doc.UpdateCouponResults();
}

HDC PrinterReference()
{
    wchar_t name[256];
    DWORD len = 256;
    if (::GetDefaultPrinterW(name, &len))
        return ::CreateICW(L"WINSPOOL", name, nullptr, nullptr);
    return ::CreateICW(L"DISPLAY", nullptr, nullptr, nullptr);
}

}  // namespace

int main()
{
    // The frame's preferences (default column lists, company details) without its window.
    CMainFrame* pFrame = new CMainFrame;
    pFrame->m_definitionColumns.SetDefinitionDefaults();
    pFrame->m_couponColumns.SetCouponDefaults();
    pFrame->m_strCompany[0] = L"Acme Test Lab";
    theApp.m_pMainWnd = pFrame;

    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    CString pdfPath;
    pdfPath.Format(L"%spelta-bench-%lu.pdf", temp, ::GetCurrentProcessId());
    HDC hRef = PrinterReference();

    for (int coupons : {100, 1000, 10000}) {
        CPeltaDoc doc;
        Fill(doc, coupons);
        const int traces = coupons * 2;
        std::printf("%d coupons (%d logged traces):\n", coupons, traces);

        CString error;
        double ms = Milliseconds([&] { doc.WritePdfReport(pdfPath, *pFrame, 0, error); });
        std::printf("  PDF report            %9.1f ms  %6.1f us per trace\n", ms, ms * 1e3 / traces);

        int pages = 0;
        ms = Milliseconds([&] {
            CPeltaView view;
            view.m_pDocument = &doc;
            view.m_nPrintMode = CPrintReport::MODE_SUMMARY;
            HDC hMeta = ::CreateEnhMetaFileW(hRef, nullptr, nullptr, nullptr);
            CDC dc;
            dc.Attach(hMeta);
            dc.m_bPrinting = TRUE;
            CPrintInfo info;
            view.OnBeginPrinting(&dc, &info);
            pages = (int)info.GetMaxPage();
            for (UINT page = 1; page <= info.GetMaxPage(); ++page) {
                info.m_nCurPage = page;
                int saved = dc.SaveDC();
                view.OnPrint(&dc, &info);
                dc.RestoreDC(saved);
            }
            view.OnEndPrinting(&dc, &info);
            ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc.Detach()));
            view.m_pDocument = nullptr;
        });
        std::printf("  printed summary       %9.1f ms  %6.1f us per trace (%d pages)\n", ms, ms * 1e3 / traces, pages);

        const struct { const char* name; int layout; } layouts[] = {
            {"CSV 1-Summary", CCsvExport::layoutSummary}, {"CSV 2-Brief", CCsvExport::layoutBrief},
            {"CSV 3-Complete", CCsvExport::layoutComplete}, {"CSV 4-Columns", CCsvExport::layoutColumns}};
        for (const auto& l : layouts) {
            size_t bytes = 0;
            ms = Milliseconds([&] { bytes = CCsvExport::Build(doc, *pFrame, l.layout, CTime::GetCurrentTime()).size(); });
            std::printf("  %-21s %9.1f ms  %6.1f us per trace (%zu bytes)\n", l.name, ms, ms * 1e3 / traces, bytes);
        }
    }
    ::DeleteFileW(pdfPath);
    ::DeleteDC(hRef);
    theApp.m_pMainWnd = nullptr;
    delete pFrame;
    return 0;
}
