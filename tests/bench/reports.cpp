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
#include "bench_support.h"
#include <cstdio>
#include <functional>

namespace {

// Wall-clock time of one call from the performance counter: the tick difference times 1000 over
// the ticks per second, so 3,000,000 ticks at a 10 MHz counter give 300 ms.
double Milliseconds(const std::function<void()>& work)
{
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    work();
    QueryPerformanceCounter(&t1);
    return (double)(t1.QuadPart - t0.QuadPart) * 1e3 / (double)freq.QuadPart;
}

// Sets the job header and two trace definitions, then has the bench helper log the given number of
// coupons against them.
void Fill(CPeltaDoc& doc, int coupons)
{
    doc.m_strCustomer = L"Korvane Boards, Inc.";
    doc.m_strJobNumber = L"J-77";
    const struct { LPCWSTR name; double target; LPCWSTR layer; } defs[] = {
        {L"Top, 50 SE", 50, L"L1"}, {L"L3 Diff 100", 100, L"L3"}};
    for (int i = 0; i < 2; ++i) {
        // Each definition is allocated here and handed to the document; nothing in this file
        // deletes it.
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        d->m_criteria.m_strName = defs[i].name;
        d->m_criteria.m_dTarget = defs[i].target;
        d->m_criteria.m_strLayer = defs[i].layer;
        // The definition's trace gets a copy of the criteria just set, so both hold the same
        // target, name and layer.
        d->m_trace.m_criteria = d->m_criteria;
        doc.AppendDefinition(d);
    }
    bench::LogCoupons(doc, coupons, true);
}

// Information context for laying out the summary: the default printer if its name can be fetched
// into the 256-character buffer, otherwise the display.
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
    CMainFrame* pFrame = bench::ReportsFrame();
    const CString pdfPath = bench::TempFile(L"pdf");
    HDC hRef = PrinterReference();

    for (int coupons : {100, 1000, 10000}) {
        CPeltaDoc doc;
        Fill(doc, coupons);
        // Fill defines two traces, so 1,000 coupons give 2,000 traces, and 500 ms is reported as
        // 500 * 1e3 / 2000 = 250 us per trace.
        const int traces = coupons * 2;
        std::printf("%d coupons (%d logged traces):\n", coupons, traces);

        CString error;
        // Only the time is reported; the return value and the error text are not looked at.
        double ms = Milliseconds([&] { doc.WritePdfReport(pdfPath, *pFrame, 0, error); });
        std::printf("  PDF report            %9.1f ms  %6.1f us per trace\n", ms, ms * 1e3 / traces);

        int pages = 0;
        ms = Milliseconds([&] {
            CPeltaView view;
            view.m_pDocument = &doc;
            view.m_nPrintMode = CPrintReport::MODE_SUMMARY;
            // The metafile takes its resolution and page size from the reference context, so
            // pagination matches that device.
            HDC hMeta = ::CreateEnhMetaFileW(hRef, nullptr, nullptr, nullptr);
            CDC dc;
            dc.Attach(hMeta);
            dc.m_bPrinting = TRUE;
            CPrintInfo info;
            // OnBeginPrinting works out the page count, which GetMaxPage then bounds the page loop
            // with.
            view.OnBeginPrinting(&dc, &info);
            pages = (int)info.GetMaxPage();
            for (UINT page = 1; page <= info.GetMaxPage(); ++page) {
                info.m_nCurPage = page;
                // Saving and restoring the context keeps drawing state set by one page from
                // carrying into the next.
                int saved = dc.SaveDC();
                view.OnPrint(&dc, &info);
                dc.RestoreDC(saved);
            }
            view.OnEndPrinting(&dc, &info);
            ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc.Detach()));
            // The view only borrows the document on the stack, so its pointer is cleared before
            // the view is destroyed.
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
    // The application pointer to the frame is cleared before the frame is deleted, so it never
    // points at freed memory.
    theApp.m_pMainWnd = nullptr;
    delete pFrame;
    return 0;
}
