// The main view's two lists with thousands of logged traces, through the program's own
// windows: the lists take only their rows' pointers when they are filled and format a row when
// they show it, and every behaviour of the lists stays: the cells' texts and colours on every
// row, the sort orders, the report filter, selection, the clicks the lists report and the
// context menus they open, and rows that the test flow inserts, rewrites and deletes.
#include "workstation_fixture.h"
#include "app/columnlist.h"
#include <algorithm>
#include <set>

namespace {

const COLORREF kPass = 0x0AC80A, kFail = 0x0A0AC8, kWhite = 0xFFFFFF, kBlack = 0x000000;
const int kDefinitions = 10;
const int kTraces = 5000;       // 500 logged coupons of ten traces
const int kResultColumn = 1;    // the coupon list's default columns: Name, Result, Average, Serial Num, ...
const int kSerialColumn = 3;

class ViewLists : public WorkstationTest {
protected:
    // Opens a document of ten definitions (channel 0, the default window and limits) and that
    // many logged traces (kTraces unless asked), as File > Open does. Coupon c is logged at
    // time c, oldest first; its serial counts down, so that the serial order reverses the
    // logging order; one trace in seven fails; the layers run L1 to L4 by definition.
    void OpenLogged(int traces = kTraces)
    {
        const CString path = folder.Path(L"year.tds");
        {
            CPeltaDoc doc;
            doc.m_strJobNumber = L"J-4711";
            std::vector<CCriteria> criteria;
            for (int d = 0; d < kDefinitions; d++) {
                CTraceDef* p = new CTraceDef;
                p->m_criteria.m_nID = doc.m_nNextDefinitionID++;
                p->m_criteria.m_strName.Format(L"Trace %d", d + 1);
                p->m_criteria.m_strLayer.Format(L"L%d", d % 4 + 1);
                p->m_trace.m_criteria = p->m_criteria;
                criteria.push_back(p->m_criteria);
                doc.AppendDefinition(p);
            }
            // A few points in the region (from 4 in) make each trace's verdict.
            const int kPoints = 20, kFirst = 4 * 76;
            std::vector<double> pass(kPoints, 50.5), fail(kPoints, 70.0);
            for (int i = 0; i < traces; i++) {
                const int coupon = i / kDefinitions;
                ZTrace* t = new ZTrace;
                t->SetData(&criteria[(size_t)(i % kDefinitions)], i % 7 == 3 ? fail.data() : pass.data(), kPoints,
                           kFirst, ZTraceSettings());
                t->m_strName = criteria[(size_t)(i % kDefinitions)].m_strName;
                t->m_nCouponID = coupon;
                t->m_strSerial.Format(L"SN%05d", traces / kDefinitions - coupon);
                t->m_strOperator = L"Operator";
                t->m_strDate.Format(L"day %d", coupon);
                t->m_time = CTime((time_t)(1700000000 + coupon * 60));
                doc.AppendTrace(t);
            }
            doc.m_nNextCouponID = traces / kDefinitions;
            CString error;
            ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
        }
        ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
        Pump();
        ASSERT_EQ(Coupons().GetItemCount(), traces);
    }

    CXListCtrl& Coupons() { return View()->m_listCoupons; }
    CXListCtrl& Definitions() { return View()->m_listDefs; }
    ZTrace* Row(int row) { return (ZTrace*)Coupons().GetItemData(row); }
    std::vector<int> Selected(CXListCtrl& list)
    {
        std::vector<int> v;
        for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
            v.push_back(r);
        return v;
    }

    // Every cell of a coupon-list row: its text and colours as the row's trace gives them.
    void ExpectCouponRow(int row)
    {
        SCOPED_TRACE(row);
        const ZTrace* t = Row(row);
        ASSERT_NE(t, nullptr);
        const CColumnList& cols = frame->m_couponColumns;
        ASSERT_EQ(Coupons().GetColumns(), cols.m_nCount);
        for (int i = 0; i < cols.m_nCount; i++) {
            CString text;
            CColumnList::FormatCell(Doc(), text, cols.m_nIds[i], t);
            EXPECT_EQ(Coupons().GetItemText(row, i), text) << "column " << i;
            COLORREF ink = 1, back = 1;
            ASSERT_TRUE(Coupons().GetItemColors(row, i, ink, back));
            EXPECT_EQ(ink, cols.m_nIds[i] == COL_RESULT ? (t->m_bPass ? kPass : kFail) : kBlack) << "column " << i;
            EXPECT_EQ(back, kWhite);
        }
    }

    // Pixels of a colour in a cell of a list, as painted now.
    static int Ink(CXListCtrl& list, int row, int column, COLORREF colour)
    {
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CRect rc;
        list.GetSubItemRect(row, column, LVIR_BOUNDS, rc);
        if (rc.IsRectEmpty())
            return 0;
        // The cell copied once into a bitmap of ours, then read there.
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = rc.Width();
        bi.bmiHeader.biHeight = -rc.Height();
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = ::GetDC(list.GetSafeHwnd());
        HDC mem = ::CreateCompatibleDC(dc);
        HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(mem, 0, 0, rc.Width(), rc.Height(), dc, rc.left, rc.top, SRCCOPY);
        ::SelectObject(mem, old);
        int n = 0;
        const DWORD* px = (const DWORD*)bits;
        for (int i = 0; i < rc.Width() * rc.Height(); i++)
            n += RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF) == colour;
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::ReleaseDC(list.GetSafeHwnd(), dc);
        return n;
    }

    // The notification codes that reach the view from a list while recording.
    std::vector<int> notes;
    void Record(CXListCtrl& list)
    {
        notes.clear();
        s_view = View()->GetSafeHwnd();
        s_list = list.GetSafeHwnd();
        s_notes = &notes;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, NotifyHook, nullptr, ::GetCurrentThreadId());
    }
    void StopRecording()
    {
        ::UnhookWindowsHookEx(m_hook);
        s_notes = nullptr;
    }

    // What the coupon list costs while counting: the messages sent to it and to its column
    // header (the list window asks its header about each row it redraws), the
    // notices it sends the view, and the rows whose cells it asks the view to format.
    struct Cost {
        long messages = 0, notices = 0;
        std::set<int> rows;
    };
    Cost cost;
    void CountCost()
    {
        cost = Cost();
        s_view = View()->GetSafeHwnd();
        s_list = Coupons().GetSafeHwnd();
        s_header = ListView_GetHeader(s_list);
        s_cost = &cost;
        m_costHook = ::SetWindowsHookExW(WH_CALLWNDPROC, CostHook, nullptr, ::GetCurrentThreadId());
        m_viewSource = Coupons().GetCellSource();
        Coupons().SetCellSource([this](DWORD_PTR data, int row, int column, CString& text, COLORREF& ink, COLORREF& back) {
            cost.rows.insert(row);
            m_viewSource(data, row, column, text, ink, back);
        });
    }
    void StopCounting()
    {
        ::UnhookWindowsHookEx(m_costHook);
        s_cost = nullptr;
        Coupons().SetCellSource(m_viewSource);
    }

private:
    static LRESULT CALLBACK CostHook(int code, WPARAM w, LPARAM l)
    {
        const CWPSTRUCT* m = (const CWPSTRUCT*)l;
        if (code == HC_ACTION && s_cost) {
            if (m->hwnd == s_list || m->hwnd == s_header)
                s_cost->messages++;
            else if (m->hwnd == s_view && m->message == WM_NOTIFY && ((const NMHDR*)m->lParam)->hwndFrom == s_list)
                s_cost->notices++;
        }
        return ::CallNextHookEx(nullptr, code, w, l);
    }
    HHOOK m_costHook = nullptr;
    XListCellSource m_viewSource;
    static inline Cost* s_cost = nullptr;
    static inline HWND s_header = nullptr;

    static LRESULT CALLBACK NotifyHook(int code, WPARAM w, LPARAM l)
    {
        const CWPSTRUCT* m = (const CWPSTRUCT*)l;
        if (code == HC_ACTION && s_notes && m->hwnd == s_view && m->message == WM_NOTIFY) {
            const NMHDR* h = (const NMHDR*)m->lParam;
            const int c = (int)h->code;
            if (h->hwndFrom == s_list && (c == WM_LBUTTONDOWN || c == WM_RBUTTONDOWN || c == NM_XLIST_RCLICKITEM))
                s_notes->push_back(c);
        }
        return ::CallNextHookEx(nullptr, code, w, l);
    }
    HHOOK m_hook = nullptr;
    static inline HWND s_view = nullptr, s_list = nullptr;
    static inline std::vector<int>* s_notes = nullptr;
};

TEST_F(ViewLists, EveryLoggedTraceHasItsRowWithItsTextsAndColours)
{
    OpenLogged();
    // One row per logged trace, in the document's order (Time/Date: the logging order).
    int row = 0;
    for (ZTrace* t = Doc()->m_pTraces; t; t = t->m_pNext, row++)
        ASSERT_EQ(Row(row), t) << row;
    EXPECT_EQ(row, kTraces);
    for (int r : {0, 3, 2500, kTraces - 1})
        ExpectCouponRow(r);

    // As painted: the verdicts in their colours on white, on the first page and on the last.
    ASSERT_FALSE(Row(0)->m_bPass == Row(3)->m_bPass);
    EXPECT_GT(Ink(Coupons(), 0, kResultColumn, kPass), 0);
    EXPECT_GT(Ink(Coupons(), 3, kResultColumn, kFail), 0);
    EXPECT_EQ(Ink(Coupons(), 3, kResultColumn, kPass), 0);
    EXPECT_GT(Ink(Coupons(), 3, kSerialColumn, kBlack), 0);
    Shot(L"view_lists_first_page");
    Coupons().EnsureVisible(kTraces - 1, FALSE);
    const int last = kTraces - 1;   // trace 4999: 4999 % 7 == 1, a pass
    EXPECT_GT(Ink(Coupons(), last, kResultColumn, kPass), 0);
    EXPECT_GT(Ink(Coupons(), last, kSerialColumn, kBlack), 0);
    Shot(L"view_lists_last_page");

    // The definitions list: each row its definition, unmeasured, in black on white.
    ASSERT_EQ(Definitions().GetItemCount(), kDefinitions);
    CTraceDef* p = Doc()->m_pDefinitions;
    for (int r = 0; r < kDefinitions; r++, p = p->m_pNext) {
        EXPECT_EQ(Definitions().GetItemData(r), (DWORD_PTR)p);
        EXPECT_EQ(p->m_nListRow, r);
        EXPECT_EQ(Definitions().GetItemText(r, 0), p->m_criteria.m_strName);
        EXPECT_EQ(Definitions().GetItemText(r, 1), p->m_criteria.m_strLayer);
    }
    EXPECT_GT(Ink(Definitions(), 1, 0, kBlack), 0);
}

TEST_F(ViewLists, AFillAndItsPaintFormatOnlyTheRowsOnScreen)
{
    OpenLogged();
    // Every cell the coupon list formats, counted on its way to the view's own formatting.
    std::set<int> asked;
    const XListCellSource viewSource = Coupons().GetCellSource();
    ASSERT_TRUE(viewSource);
    Coupons().SetCellSource([&](DWORD_PTR data, int row, int column, CString& text, COLORREF& ink, COLORREF& back) {
        asked.insert(row);
        viewSource(data, row, column, text, ink, back);
    });
    // A sort refills all the rows and the list paints its first page.
    menus.Choose(ID_SORT_SERIAL);
    ClickRow(Coupons(), 0, true);
    Coupons().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const int perPage = Coupons().GetCountPerPage();
    ASSERT_GT(perPage, 5);
    EXPECT_FALSE(asked.empty());
    EXPECT_LE(*asked.rbegin(), perPage + 1) << "rows below the first page were formatted";

    // Scrolled to the far end: that page only.
    asked.clear();
    Coupons().EnsureVisible(kTraces - 1, FALSE);
    Coupons().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(asked.empty());
    EXPECT_GE(*asked.begin(), kTraces - perPage - 2);
    Coupons().SetCellSource(viewSource);
    ExpectCouponRow(kTraces - 1);
}

TEST_F(ViewLists, SortOrdersRefillTheWholeListAndTheReportFilterLeavesIt)
{
    OpenLogged();
    struct Case {
        UINT command;
        const char* name;
        // Whether two neighbouring rows are in order.
        bool (*ordered)(const ZTrace*, const ZTrace*);
    } cases[] = {
        {ID_SORT_SERIAL, "serial", [](const ZTrace* a, const ZTrace* b) { return a->m_strSerial.Compare(b->m_strSerial) <= 0; }},
        {ID_SORT_PASSFAIL, "pass/fail", [](const ZTrace* a, const ZTrace* b) { return a->m_bPass >= b->m_bPass; }},
        {ID_SORT_LAYER, "layer", [](const ZTrace* a, const ZTrace* b) {
             return a->m_criteria.m_strLayer.Compare(b->m_criteria.m_strLayer) <= 0;
         }},
        {ID_SORT_TIME, "time", [](const ZTrace* a, const ZTrace* b) { return a->m_time <= b->m_time; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus.Choose(c.command);
        ClickRow(Coupons(), 0, true);
        ASSERT_EQ(menus.shown, 1);
        ASSERT_EQ(Coupons().GetItemCount(), kTraces);
        int disorder = 0;
        for (int r = 1; r < kTraces; r++)
            disorder += !c.ordered(Row(r - 1), Row(r));
        EXPECT_EQ(disorder, 0);
        // The rows on screen and far down show their new traces.
        for (int r : {0, 1, 4321})
            ExpectCouponRow(r);
        EXPECT_GT(Ink(Coupons(), 0, kSerialColumn, kBlack), 0);
    }
    EXPECT_EQ(Row(0)->m_strSerial, CString(L"SN00500"));   // back in logging order

    // Report On: the reports' filter; the list keeps every row where it was.
    std::vector<ZTrace*> before;
    for (int r = 0; r < kTraces; r++)
        before.push_back(Row(r));
    Select(Coupons(), 10);
    menus.Choose(ID_REPORT_FAIL);
    ClickRow(Coupons(), 10, true);
    EXPECT_EQ(Doc()->m_nReportFilter, CPeltaDoc::FILTER_FAIL);
    ASSERT_EQ(Coupons().GetItemCount(), kTraces);
    for (int r = 0; r < kTraces; r++)
        ASSERT_EQ(Row(r), before[(size_t)r]) << r;
    EXPECT_EQ(Selected(Coupons()), std::vector<int>{10});
}

TEST_F(ViewLists, ClicksOnRowsFarDownShowTheirTracesAndOpenTheMenus)
{
    OpenLogged();
    const int farRow = 4321;
    Coupons().EnsureVisible(farRow, FALSE);
    Record(Coupons());
    ClickRow(Coupons(), farRow);
    EXPECT_EQ(notes, std::vector<int>{WM_LBUTTONDOWN});
    EXPECT_EQ(Selected(Coupons()), std::vector<int>{farRow});
    // The chart shows that very trace.
    EXPECT_EQ(View()->m_trace.m_strSerial, Row(farRow)->m_strSerial);
    EXPECT_EQ(View()->m_trace.m_time, Row(farRow)->m_time);
    EXPECT_EQ(View()->m_trace.m_strName, Row(farRow)->m_strName);

    notes.clear();
    menus.Dismiss();
    ClickRow(Coupons(), farRow, true);
    EXPECT_EQ(notes, (std::vector<int>{NM_XLIST_RCLICKITEM, WM_RBUTTONDOWN}));
    EXPECT_EQ(menus.shown, 1);
    EXPECT_TRUE(menus.seen.count(ID_SORT_SERIAL)) << "the coupon list's menu";
    EXPECT_TRUE(menus.seen[ID_SORT_TIME].checked);
    StopRecording();

    // The definitions list: a click shows the definition, a right click its menu.
    Record(Definitions());
    ClickRow(Definitions(), 7);
    EXPECT_EQ(View()->SelectedDefinition(), (CTraceDef*)Definitions().GetItemData(7));
    EXPECT_EQ(View()->m_trace.m_criteria.m_strName, CString(L"Trace 8"));
    EXPECT_TRUE(Selected(Coupons()).empty()) << "the coupon list's selection goes";
    menus.Dismiss();
    ClickRow(Definitions(), 7, true);
    EXPECT_EQ(notes, (std::vector<int>{WM_LBUTTONDOWN, NM_XLIST_RCLICKITEM, WM_RBUTTONDOWN}));
    EXPECT_EQ(menus.shown, 1);
    EXPECT_TRUE(menus.seen.count(ID_DEF_INSERT)) << "the definitions list's menu";
    StopRecording();
}

TEST_F(ViewLists, TheTestFlowInsertsRewritesAndDeletesRowsAmongThousands)
{
    Coupon(0, 50.0);
    OpenLogged();
    CTraceDef* first = Doc()->m_pDefinitions;
    ClickRow(Definitions(), 0);
    EXPECT_GT(Ink(Definitions(), 0, 0, kBlack), 0);

    // Measured: the row shows the measurement's verdict at once, as a fill of the list would.
    EXPECT_TRUE(Key(VK_RETURN));
    ASSERT_TRUE(first->m_bMeasured);
    const COLORREF verdict = first->m_trace.m_bPass ? kPass : kFail;
    COLORREF ink = 1, back = 1;
    ASSERT_TRUE(Definitions().GetItemColors(0, 0, ink, back));
    EXPECT_EQ(ink, verdict);
    EXPECT_GT(Ink(Definitions(), 0, 0, verdict), 0);

    // A logged trace selected far down stays selected with its trace when the accepted trace
    // takes the top row.
    const int chosen = 3000;
    ZTrace* chosenTrace = Row(chosen);
    Select(Coupons(), chosen);
    Coupons().EnsureVisible(0, FALSE);
    EXPECT_TRUE(Key(VK_RETURN, false, true));
    ASSERT_EQ(Coupons().GetItemCount(), kTraces + 1);
    EXPECT_EQ(Coupons().GetItemData(0), (DWORD_PTR)&first->m_couponTrace);
    EXPECT_EQ(Coupons().GetItemText(0, kSerialColumn), CString(L"Current Coupon"));
    EXPECT_EQ(Selected(Coupons()), std::vector<int>{chosen + 1});
    EXPECT_EQ(Row(chosen + 1), chosenTrace);
    ExpectCouponRow(0);
    ExpectCouponRow(chosen + 1);
    // Accepted: the definition's row shows the verdict.
    EXPECT_GT(Ink(Definitions(), 0, 0, verdict), 0);
    EXPECT_EQ(Coupons().GetTopIndex(), 0) << "the list stays where it was scrolled";
    EXPECT_GT(Ink(Coupons(), 0, kResultColumn, verdict), 0);

    // Logged: the current coupon's row goes, the new coupon's ten traces come last (newest).
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    ASSERT_EQ(Coupons().GetItemCount(), kTraces + kDefinitions);
    EXPECT_NE(Coupons().GetItemData(0), (DWORD_PTR)&first->m_couponTrace);
    for (int r = kTraces; r < kTraces + kDefinitions; r++)
        EXPECT_EQ(Row(r)->m_nCouponID, kTraces / kDefinitions) << r;
    ExpectCouponRow(kTraces);
    ExpectCouponRow(kTraces + 1);
    EXPECT_EQ(Coupons().GetItemText(kTraces + 1, kResultColumn), CString(L"Untested"));
    // The definition's row is unmeasured again.
    ASSERT_TRUE(Definitions().GetItemColors(0, 0, ink, back));
    EXPECT_EQ(ink, kBlack);
}

TEST_F(ViewLists, EachStepOfTheTestFlowCostsTheSameWithTenTimesTheRows)
{
    // A step that visited every row (a state change, a notice, a redraw or a search per row)
    // would cost thousands of messages more with ten times the rows, and seconds in a year of
    // logged coupons.
    Coupon(0, 50.0);
    struct Case {
        const char* name;
        std::function<void(int traces, int chosen)> action;
    } cases[] = {
        {"a definition clicked", [&](int, int) { ClickRow(Definitions(), 0); }},
        {"measured", [&](int, int) { EXPECT_TRUE(Key(VK_RETURN)); }},
        {"a logged trace far down clicked", [&](int, int chosen) { ClickRow(Coupons(), chosen); }},
        {"accepted, that trace still selected",
         [&](int, int chosen) {
             EXPECT_TRUE(Key(VK_RETURN, false, true));
             EXPECT_EQ(Selected(Coupons()), std::vector<int>{chosen + 1});
         }},
        {"the coupon logged",
         [&](int traces, int) {
             dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
             Menu(ID_LOG_COUPON_DATA);
             EXPECT_EQ(Coupons().GetItemCount(), traces + kDefinitions);
         }},
    };
    const int kCases = (int)(sizeof cases / sizeof cases[0]);
    std::vector<Cost> costs[2];
    int perPage = 0;
    for (int k = 0; k < 2; k++) {
        const int traces = k == 0 ? kTraces / 10 : kTraces;
        const int chosen = traces * 3 / 5;
        OpenLogged(traces);
        Coupons().EnsureVisible(chosen, FALSE);
        Pump();
        perPage = Coupons().GetCountPerPage();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            CountCost();
            c.action(traces, chosen);
            Coupons().UpdateWindow();
            StopCounting();
            costs[k].push_back(cost);
        }
        Doc()->SetModifiedFlag(FALSE);
        theApp.CloseAllDocuments(FALSE);
        Pump();
    }
    for (int i = 0; i < kCases; i++) {
        SCOPED_TRACE(cases[i].name);
        const Cost& few = costs[0][(size_t)i];
        const Cost& many = costs[1][(size_t)i];
        EXPECT_LE(many.messages, few.messages + few.messages / 2 + 50);
        EXPECT_LE(many.notices, few.notices + few.notices / 2 + 20);
        // What the list formats: at most the page it shows, and the page it shows afterwards.
        EXPECT_LE((int)many.rows.size(), 2 * perPage + 4);
    }
}

}  // namespace
