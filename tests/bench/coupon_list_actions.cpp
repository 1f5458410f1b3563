// The operator's single-row actions in a document with 1,000, 10,000 and 100,000 logged traces
// of 798 points (ten definitions), through the program's windows as the actions arrive: Enter
// on the definitions list (a measurement), Shift+Enter (the accept, which puts the current
// coupon's row on top of the coupon list), a click on a row of the coupon list, and Log Coupon
// Data from the menu (the current coupon's rows go, its traces are logged and the list is
// filled again). Each action is timed to the end of its dispatch, then the paint that follows
// it (everything left waiting, dispatched). A second, counting run of the same actions gives
// what each one cost in the lists' notices to the view and in cells formatted. Run under a
// display:
//
//   wine build/bench_coupon_list_actions.exe
//
// The program is started in the process as it starts itself, with the simulated instrument
// and foot switch, its settings and users files in a temporary folder.
#include "bench_program.h"
#include "bench_support.h"
#include "../tempfolder.h"
#include "app/settings.h"
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::ActiveView;
using bench::Now;
using bench::Pump;

// What the lists cost while counting: the notices that reach the view from them, and the cells
// the coupon list asks its source for.
struct Counts {
    long notices = 0;
    long cells = 0;
    long header = 0;   // messages to the coupon list's column header
};
Counts g_counts;
HWND g_view = nullptr, g_header = nullptr;

LRESULT CALLBACK NoticeHook(int code, WPARAM w, LPARAM l)
{
    const CWPSTRUCT* m = (const CWPSTRUCT*)l;
    if (code == HC_ACTION && m->hwnd == g_view && m->message == WM_NOTIFY)
        g_counts.notices++;
    if (code == HC_ACTION && m->hwnd == g_header)
        g_counts.header++;
    return ::CallNextHookEx(nullptr, code, w, l);
}

// A key-down through the program's message loop (its pre-translation runs the view's keys),
// with Shift held as asked; everything waiting before it has been dispatched.
void Key(HWND target, UINT vk, bool shift)
{
    BYTE keys[256] = {}, old[256] = {};
    ::GetKeyboardState(old);
    std::copy(old, old + 256, keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::PostMessageW(target, WM_KEYDOWN, vk, 1);
    theApp.PumpMessage();
    ::SetKeyboardState(old);
}

// A left click on a row (the release queued first: the list waits for it).
void ClickRow(CXListCtrl& list, int row)
{
    CRect rc;
    list.GetSubItemRect(row, 0, LVIR_BOUNDS, rc);
    const CPoint pt(rc.left + 10, rc.CenterPoint().y);
    list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

const int kSteps = 9;

struct Step {
    const char* name = "";
    double action = 0.0, paint = 0.0;
    long notices = 0, cells = 0, header = 0;
};

// One round of the operator's actions; counting or timed.
void Round(CMainFrame* frame, CPeltaView* view, Step* steps, bool counting)
{
    HHOOK hook = nullptr;
    if (counting) {
        g_view = view->GetSafeHwnd();
        g_header = ListView_GetHeader(view->m_listCoupons.GetSafeHwnd());
        hook = ::SetWindowsHookExW(WH_CALLWNDPROC, NoticeHook, nullptr, ::GetCurrentThreadId());
    }
    auto run = [&](Step& s, const std::function<void()>& action) {
        Pump();
        g_counts = Counts();
        const double t0 = Now();
        action();
        const double t1 = Now();
        Pump();
        const double t2 = Now();
        if (counting) {
            s.notices = g_counts.notices;
            s.cells = g_counts.cells;
            s.header = g_counts.header;
        } else {
            s.action = t1 - t0;
            s.paint = t2 - t1;
        }
    };
    CXListCtrl& defs = view->m_listDefs;
    CXListCtrl& coupons = view->m_listCoupons;
    run(steps[0], [&] { ClickRow(defs, 0); });
    run(steps[1], [&] { Key(defs.GetSafeHwnd(), VK_RETURN, false); });
    run(steps[2], [&] { Key(defs.GetSafeHwnd(), VK_RETURN, true); });
    run(steps[3], [&] { ClickRow(coupons, 5); });
    // A logged trace far down the list looked at, then the next definition measured and
    // accepted while that row stays selected.
    const int farRow = coupons.GetItemCount() / 2;
    coupons.EnsureVisible(farRow, FALSE);
    Pump();
    run(steps[4], [&] { ClickRow(coupons, farRow); });
    run(steps[5], [&] { ClickRow(defs, 1); });
    coupons.SetCurSel(farRow);
    run(steps[6], [&] { Key(defs.GetSafeHwnd(), VK_RETURN, false); });
    run(steps[7], [&] { Key(defs.GetSafeHwnd(), VK_RETURN, true); });
    // Auto log: the coupon dialog is not asked for.
    CSettings& prefs = *frame;   // the frame holds the settings
    const int autoLog = prefs.m_bAutoLog;
    prefs.m_bAutoLog = 1;
    run(steps[8], [&] { frame->SendMessage(WM_COMMAND, ID_LOG_COUPON_DATA); });
    prefs.m_bAutoLog = autoLog;
    if (hook)
        ::UnhookWindowsHookEx(hook);
}

void Row(CMainFrame* frame, const TempFolder& folder, int nTraces)
{
    const CString path = folder.Path(L"logged.tds");
    {
        CPeltaDoc doc;
        bench::FillLoggedDocument(doc, nTraces);
        doc.m_nNextCouponID = nTraces / bench::kDefinitions;
        doc.DoSave(path, FALSE);
    }
    CDocument* doc = theApp.OpenDocumentFile(path);
    Pump();
    CPeltaView* view = doc ? ActiveView(frame) : nullptr;
    if (!view) {
        std::printf("  (the document did not open)\n");
        return;
    }
    // The coupon list's source, counted.
    const XListCellSource source = view->m_listCoupons.GetCellSource();
    view->m_listCoupons.SetCellSource([source](DWORD_PTR d, int r, int c, CString& t, COLORREF& f, COLORREF& b) {
        g_counts.cells++;
        source(d, r, c, t, f, b);
    });

    const char* names[kSteps] = {"click definition",  "measure (Enter)",       "accept (Shift+Enter)",
                                 "click coupon row",  "click row far down",    "click definition 2",
                                 "measure, row chosen", "accept, row chosen",  "Log Coupon Data"};
    Step timed[kSteps], counted[kSteps], best[kSteps];
    for (int i = 0; i < kSteps; ++i)
        timed[i].name = counted[i].name = best[i].name = names[i];
    for (Step& s : best)
        s.action = s.paint = 1e30;
    const int runs = nTraces >= 100000 ? 2 : 3;
    for (int r = 0; r < runs; ++r) {
        Round(frame, view, timed, false);
        for (int i = 0; i < kSteps; ++i) {
            best[i].action = std::min(best[i].action, timed[i].action);
            best[i].paint = std::min(best[i].paint, timed[i].paint);
        }
    }
    Round(frame, view, counted, true);
    const int rows = view->m_listCoupons.GetItemCount();
    for (int i = 0; i < kSteps; ++i)
        std::printf("| %7d | %-22s | %9.4f | %9.4f | %8ld | %8ld | %8ld |\n", nTraces, best[i].name, best[i].action,
                    best[i].paint, counted[i].notices, counted[i].cells, counted[i].header);
    std::fflush(stdout);
    if (rows != nTraces + (runs + 1) * bench::kDefinitions)
        std::printf("  (the coupon list held %d rows)\n", rows);
    view->m_listCoupons.SetCellSource(source);
    doc->SetModifiedFlag(FALSE);
    theApp.CloseAllDocuments(FALSE);
    Pump();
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
    theApp.UserPermissions = -1;

    std::printf("| traces  | action                 | action s  | paint s   | notices  | cells    | header   |\n");
    std::printf("|---------|------------------------|-----------|-----------|----------|----------|----------|\n");
    // PELTA_BENCH_MAX_TRACES stops the table early (a quick look before the long row).
    wchar_t limit[16] = {};
    const int maxTraces = ::GetEnvironmentVariableW(L"PELTA_BENCH_MAX_TRACES", limit, 16) ? _wtoi(limit) : 100000;
    for (int n : {1000, 10000, 100000})
        if (n <= maxTraces)
            Row(frame, folder, n);
    std::printf("action: to the end of its dispatch; paint: what it left waiting, dispatched (best of a\n"
                "few runs); notices: WM_NOTIFY records that reached the view from the lists; cells: cells\n"
                "of the coupon list formatted; header: messages to the coupon list's column header (all three\n"
                "counted in a separate run).\n");

    return 0;
}
