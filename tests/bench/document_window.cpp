// Open to first paint through the program's window: File Open of a ".tds" document with 1,000,
// 10,000 and 100,000 logged traces of 798 points (ten definitions), from the command until
// every window of the new document has painted, beside the document's read alone (the same
// open without a view) and the rest: what the view costs, its two lists filled and the first
// page of each painted. Run under a display:
//
//   wine build/bench_document_window.exe
//
// (The program reads the command line as its own: a file to open, so the benchmark takes no
// arguments.)
// The program is started in the process as it starts itself (CPeltaApp::InitInstance, its
// main window maximized), with the simulated instrument and foot switch and its settings and
// users files in a temporary folder. Each figure is the best of a few runs.
#include "bench_program.h"
#include "bench_support.h"
#include "../tempfolder.h"
#include <algorithm>
#include <cstdio>

namespace {

using bench::ActiveView;
using bench::Best;
using bench::Now;
using bench::Pump;

bool Painted(CWnd& w)
{
    return w.IsWindowVisible() && !::GetUpdateRect(w.GetSafeHwnd(), nullptr, FALSE);
}

void Row(CMainFrame* frame, const TempFolder& folder, int nTraces)
{
    const CString path = folder.Path(L"logged.tds");
    {
        CPeltaDoc doc;
        bench::FillLoggedDocument(doc, nTraces);
        doc.DoSave(path, FALSE);
    }
    const int runs = nTraces >= 100000 ? 2 : 3;
    const double read = Best(runs, [&] {
        CPeltaDoc doc;
        doc.OnOpenDocument(path);
    });

    int rows = -1;
    bool painted = false;
    double window = 1e30, opened = 1e30, refill = 1e30;
    for (int r = 0; r < runs; ++r) {
        const double t0 = Now();
        CDocument* doc = theApp.OpenDocumentFile(path);
        const double t1 = Now();
        Pump();
        const double t2 = Now();
        opened = std::min(opened, t1 - t0);
        window = std::min(window, t2 - t0);
        CPeltaView* view = doc ? ActiveView(frame) : nullptr;
        rows = view ? view->m_listCoupons.GetItemCount() : -1;
        painted = view && Painted(view->m_listCoupons) && Painted(view->m_listDefs) && Painted(view->m_chart);
        // The coupon list filled again (as a change of sort order does) and painted.
        if (view) {
            const double t3 = Now();
            view->FillCouponList();
            view->m_listCoupons.UpdateWindow();
            refill = std::min(refill, Now() - t3);
        }
        // Closed again, so that the next open opens it anew.
        theApp.CloseAllDocuments(FALSE);
        Pump();
    }
    if (rows != nTraces || !painted)
        std::printf("  (the coupon list held %d rows of %d; %s)\n", rows, nTraces,
                    painted ? "painted" : "the view's windows did not all paint");
    std::printf("| %7d | %8.3f | %8.3f | %8.3f | %8.3f | %8.4f |\n", nTraces, window, opened, read, window - read,
                refill);
    std::fflush(stdout);
    ::DeleteFileW(path);
}

}  // namespace

int main()
{
    TempFolder folder;   // the settings and users files, and the documents
    bench::Program program;
    CMainFrame* frame = program.frame;
    if (!frame)
        return 1;

    std::printf("| traces  | window s | opened s | read s   | view s   | refill s |\n");
    std::printf("|---------|----------|----------|----------|----------|----------|\n");
    for (int n : {1000, 10000, 100000})
        Row(frame, folder, n);
    std::printf("window: File Open to the new document's windows painted; opened: the open alone, the\n"
                "lists filled; read: the document read without a view; view: window - read; refill:\n"
                "the coupon list filled again in the document's order and painted.\n");

    return 0;
}
