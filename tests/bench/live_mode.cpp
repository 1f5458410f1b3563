// One test through the program's window, as live mode sends it every 200 ms (WM_PERFORM_TEST
// to the active view, ten definitions on the list, the measured one selected): the time to the
// end of its dispatch, then the paint it left waiting, and their share of the live-mode period;
// the paints of the definitions list inside the test's dispatch (synchronous ones, counted).
// Beside it, the definition's row rewritten as every test rewrites it, once as one change (what
// a test does) and once cell by cell with a paint of the list for each cell (what each test did
// before). Last, live mode left running for a few seconds both ways: the CPU time the process
// took against the time that passed. Run under a display:
//
//   wine build/bench_live_mode.exe
//
// The program is started in the process as it starts itself, with the simulated instrument
// and foot switch, its settings and users files in a temporary folder.
#include "bench_program.h"
#include "bench_support.h"
#include "../paintcounter.h"
#include "../tempfolder.h"
#include "app/columnlist.h"
#include "app/settings.h"
#include <algorithm>
#include <cstdio>

namespace {

using bench::ActiveView;
using bench::Now;
using bench::Pump;

const double kLivePeriodMs = 200.0;

// The tests the view takes; and, while the former way is asked for, each test's row rewritten
// afterwards cell by cell, each cell painting the list.
struct Watch {
    HWND view = nullptr;
    WNDPROC viewProc = nullptr;
    CPeltaView* pView = nullptr;
    bool formerWay = false;
    long tests = 0;
};
Watch g_watch;

// The row as the view writes it, one SetItemText per cell; outside a batch each cell paints the
// list at once, as every test's row did before.
void WriteRowCellByCell(CPeltaView* view, int row)
{
    const CTraceDef* def = (const CTraceDef*)view->m_listDefs.GetItemData(row);
    const CSettings& prefs = *DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    const CColumnList& cols = prefs.m_definitionColumns;
    const CColumnDocFields doc;
    CString text;
    COLORREF cr = 0;
    for (int i = 0; i < cols.m_nCount; i++) {
        CPeltaView::DefinitionCell(cols, doc, i, &def->m_trace, def->m_bMeasured != 0, text, cr);
        view->m_listDefs.SetItemText(row, i, text, cr, 0xFFFFFF);
    }
}

LRESULT CALLBACK ViewProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    const LRESULT r = ::CallWindowProcW(g_watch.viewProc, h, m, w, l);
    if (m == WM_PERFORM_TEST) {
        g_watch.tests++;
        if (g_watch.formerWay)
            WriteRowCellByCell(g_watch.pView, g_watch.pView->m_listDefs.GetCurSel());
    }
    return r;
}

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto s = [](const FILETIME& f) { return (double)(((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime) * 1e-7; };
    return s(kernel) + s(user);
}

}  // namespace

int main()
{
    TempFolder folder;   // the settings and users files, and the document
    bench::Program program;
    CMainFrame* frame = program.frame;
    if (!frame)
        return 1;
    theApp.UserPermissions = -1;
    CSettings& prefs = *frame;
    prefs.m_bSounds = 0;
    // The definitions list with its verdict column, as an operator who watches it has it.
    prefs.m_definitionColumns.m_nIds[prefs.m_definitionColumns.m_nCount++] = COL_RESULT;
    SimCoupon coupon;
    coupon.sections.push_back({3000.0, 50.0});
    program.usb.Instrument().SetCoupon(0, coupon);

    const CString path = folder.Path(L"live.tds");
    {
        CPeltaDoc doc;
        bench::FillLoggedDocument(doc, 100);
        doc.DoSave(path, FALSE);
    }
    if (theApp.OpenDocumentFile(path) == nullptr)
        return 1;
    Pump();
    CPeltaView* view = ActiveView(frame);
    if (!view)
        return 1;
    CXListCtrl& list = view->m_listDefs;
    list.SetCurSel(0, TRUE);
    view->SendMessage(WM_PERFORM_TEST);   // the instrument's pipes bound, caches warm
    Pump();

    PaintCounter listPaints(list.GetSafeHwnd());
    g_watch.view = view->GetSafeHwnd();
    g_watch.pView = view;
    g_watch.viewProc = (WNDPROC)::SetWindowLongPtrW(g_watch.view, GWLP_WNDPROC, (LONG_PTR)ViewProc);

    // One test, as the live-mode timer sends it: best of 20.
    const int runs = 20;
    double bestTest = 1e30, bestPaint = 1e30, bestBoth = 1e30;
    int maxPaints = 0;
    for (int r = 0; r < runs; ++r) {
        Pump();
        listPaints.Start();
        const double t0 = Now();
        view->SendMessage(WM_PERFORM_TEST);
        const double t1 = Now();
        maxPaints = std::max(maxPaints, listPaints.Stop());
        Pump();
        const double t2 = Now();
        bestTest = std::min(bestTest, t1 - t0);
        bestPaint = std::min(bestPaint, t2 - t1);
        bestBoth = std::min(bestBoth, t2 - t0);
    }
    std::printf("one test through the window: %6.2f ms to the end of its dispatch, %5.2f ms the paint it left; "
                "%6.2f ms together = %4.1f %% of the %.0f ms live-mode period\n",
                bestTest * 1e3, bestPaint * 1e3, bestBoth * 1e3, 100.0 * bestBoth * 1e3 / kLivePeriodMs,
                kLivePeriodMs);
    std::printf("synchronous paints of the definitions list inside one test: at most %d (of %d tests)\n", maxPaints,
                runs);

    // The row alone: as one change (then painted), and cell by cell (each cell painting).
    CTraceDef* def = (CTraceDef*)list.GetItemData(0);
    int batchedPaints = 0, cellPaints = 0;
    const double batched = bench::Best(runs, [&] {
        Pump();
        listPaints.Start();
        view->SetDefinitionRow(0, &def->m_trace, true);
        Pump();
        batchedPaints = listPaints.Stop();
    });
    const double cellByCell = bench::Best(runs, [&] {
        Pump();
        listPaints.Start();
        WriteRowCellByCell(view, 0);
        Pump();
        cellPaints = listPaints.Stop();
    });
    std::printf("the row of %d cells written as one change: %5.2f ms, %d paint(s) of the list; cell by cell: "
                "%5.2f ms, %d paints (%.1f times)\n",
                prefs.m_definitionColumns.m_nCount, batched * 1e3, batchedPaints, cellByCell * 1e3, cellPaints,
                cellByCell / batched);

    // Live mode for a few seconds, each way.
    for (bool former : {false, true}) {
        g_watch.formerWay = former;
        g_watch.tests = 0;
        Pump();
        const double cpu0 = CpuSeconds(), wall0 = Now();
        frame->m_bLiveMode = 1;
        bench::PumpFor(5000);
        frame->m_bLiveMode = 0;
        const double cpu = CpuSeconds() - cpu0, wall = Now() - wall0;
        std::printf("live mode %s: %ld tests in %.1f s, CPU %.2f s = %4.1f %% of the time\n",
                    former ? "with each row written cell by cell (as before)" : "as it runs now              ",
                    g_watch.tests, wall, cpu, 100.0 * cpu / wall);
    }
    g_watch.formerWay = false;

    ::SetWindowLongPtrW(g_watch.view, GWLP_WNDPROC, (LONG_PTR)g_watch.viewProc);
    if (CDocument* doc = view->GetDocument())
        doc->SetModifiedFlag(FALSE);
    theApp.CloseAllDocuments(FALSE);
    Pump();
    ::DeleteFileW(path);
    return 0;
}
