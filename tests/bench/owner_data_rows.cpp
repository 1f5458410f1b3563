// One row inserted at the top of an owner-data report list, and deleted again, while 1,000,
// 10,000 and 100,000 of its rows below are selected: every selected row moves by one. The list
// sits in the main view's arrangement (a pane of a split-pane window inside another, in a host
// that reflects the list's notifications back to it), 201,000 rows of four columns. Two shapes
// of selection: one block, selected as the user does it (the first row clicked, then
// Shift+End), and every other row (as many Ctrl+clicks would leave it; each selected row is a
// run of its own there). Each time runs to the end of the call and the paint that follows it;
// the best of three. Run under a display:
//
//   wine build/bench_owner_data_rows.exe
#include "bench_program.h"
#include "bench_support.h"
#include "controls/simplesplitter.h"
#include "controls/xlistctrl.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::Now;
using bench::Pump;

const int kRows = 201000;

// The main view's arrangement of a list.
struct Window {
    CWnd host;
    std::unique_ptr<CSimpleSplitter> outer, inner;
    CWnd left, bottom;
    CXListCtrl list;

    bool Create()
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), nullptr);
        if (!host.CreateEx(0, cls, _T("bench"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 700, nullptr,
                           nullptr))
            return false;
        outer.reset(new CSimpleSplitter(2, SSP_HORZ, 30, 3));
        inner.reset(new CSimpleSplitter(2, SSP_VERT, 30, 3));
        if (!outer->Create(&host, AFX_IDW_PANE_FIRST) || !outer->CreatePane(0, &left, 0, 0, _T("STATIC")) ||
            !inner->Create(outer.get(), AFX_IDW_PANE_FIRST + 1))
            return false;
        outer->SetPane(1, inner.get());
        if (!inner->CreatePane(0, &list, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, WS_EX_CLIENTEDGE,
                               WC_LISTVIEW) ||
            !inner->CreatePane(1, &bottom, 0, 0, _T("STATIC")))
            return false;
        int outerSizes[] = {1, 3};
        outer->SetPaneSizes(outerSizes);
        int innerSizes[] = {3, 1};
        inner->SetPaneSizes(innerSizes);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        for (int c = 0; c < 4; c++)
            list.InsertColumn(c, _T("Column"), LVCFMT_LEFT, 110);
        list.SetCellSource([](DWORD_PTR data, int, int c, CString& text, COLORREF&, COLORREF& crBack) {
            text.Format(_T("row %d, %d"), (int)data, c);
            if (c == 1)
                crBack = RGB(200, 255, 200);
        });
        return true;
    }
    void Fill()
    {
        std::vector<DWORD_PTR> rows;
        for (int r = 0; r < kRows; r++)
            rows.push_back((DWORD_PTR)r);
        list.SetRows(rows);
    }
    // A click on a row (scrolled into view first; the release queued before the press, as the
    // list waits for it), then Shift+End, as the key arrives from the message loop.
    void ClickThenShiftEnd(int row)
    {
        list.EnsureVisible(row, FALSE);
        CRect rc;
        list.GetSubItemRect(row, 1, LVIR_BOUNDS, rc);
        const CPoint pt = rc.CenterPoint();
        list.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        Pump();
        BYTE keys[256] = {}, old[256] = {};
        ::GetKeyboardState(old);
        std::copy(old, old + 256, keys);
        keys[VK_SHIFT] = 0x80;
        ::SetKeyboardState(keys);
        list.SendMessage(WM_KEYDOWN, VK_END, 1);
        ::SetKeyboardState(old);
        Pump();
    }
};

struct Timing {
    double insert = 0.0, remove = 0.0;
    bool kept = true;   // the selection moved with the rows, whole
};

Timing Measure(Window& w, int selected)
{
    Timing t;
    t.insert = t.remove = 1e30;
    const int first = w.list.GetNextItem(-1, LVNI_SELECTED);
    for (int run = 0; run < 3; run++) {
        double t0 = Now();
        w.list.InsertItem(0, _T("new"));
        w.list.UpdateWindow();
        t.insert = std::min(t.insert, Now() - t0);
        t.kept = t.kept && (int)w.list.GetSelectedCount() == selected &&
                 w.list.GetNextItem(-1, LVNI_SELECTED) == first + 1;
        t0 = Now();
        w.list.DeleteItem(0);
        w.list.UpdateWindow();
        t.remove = std::min(t.remove, Now() - t0);
        t.kept = t.kept && (int)w.list.GetSelectedCount() == selected &&
                 w.list.GetNextItem(-1, LVNI_SELECTED) == first;
        Pump();
        if (t.insert + t.remove > 2.0)
            break;   // a slow case: one run tells enough
    }
    return t;
}

} // namespace

int main()
{
    Window w;
    if (!w.Create()) {
        std::printf("no display\n");
        return 1;
    }
    Pump();
    std::printf("%d rows; one row inserted at the top, then deleted, with rows below selected\n", kRows);
    std::printf("%-10s %-16s %12s %12s  %s\n", "selected", "shape", "insert (ms)", "delete (ms)", "selection");
    for (int block = 0; block < 2; block++) {
        for (int selected : {1000, 10000, 100000}) {
            w.Fill();
            w.list.SetFocus();
            if (block == 0) {
                w.ClickThenShiftEnd(kRows - selected);
            } else {
                for (int r = kRows - 2 * selected + 1; r < kRows; r += 2)
                    w.list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
            }
            Pump();
            const int got = (int)w.list.GetSelectedCount();
            const Timing t = Measure(w, got);
            std::printf("%-10d %-16s %12.2f %12.2f  %s\n", got, block == 0 ? "one block" : "every other row",
                        t.insert * 1000.0, t.remove * 1000.0, t.kept ? "moved with the rows" : "WRONG");
            std::fflush(stdout);
        }
    }
    w.host.DestroyWindow();
    return 0;
}
