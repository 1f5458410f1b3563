// The test flow: measure, accept, log, and the serial number the flow offers for the next
// coupon; each fault mended in the flow keeps a case here.
#include <gtest/gtest.h>
#include "workstation_fixture.h"
#include "app/user.h"
#include "app/columnlist.h"
#include "paintcounter.h"
#include <cstdlib>

namespace {

TEST(SerialNumber, IncrementKeepsWidthPrefixAndSuffix)
{
    struct Case { LPCWSTR in, out; } cases[] = {
        {L"C-0099", L"C-0100"}, {L"A99", L"A100"}, {L"12X", L"13X"}, {L"LOT", L"LOT1"}, {L"", L"1"},
        {L"S9999999999", L"S10000000000"}};
    for (const Case& c : cases) {
        CString s = c.in;
        CPeltaView::IncrementSerialNumber(s);
        EXPECT_EQ(s, CString(c.out)) << CString(c.in).ToAnsi().c_str();
    }
}

class TestFlow : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        Coupon(0, 50.0);
        Coupon(1, 50.0);
        Coupon(6, 100.0);
    }
    CTraceDef* Def(int n)
    {
        CTraceDef* p = Doc()->m_pDefinitions;
        while (n-- > 0 && p)
            p = p->m_pNext;
        return p;
    }
    void Measure(int row)
    {
        Select(View()->m_listDefs, row);
        View()->SendMessage(WM_PERFORM_TEST);
    }
    void Accept() { View()->SendMessage(WM_ACCEPT_TRACE); }
    std::vector<ZTrace*> Logged()
    {
        std::vector<ZTrace*> v;
        for (ZTrace* t = Doc()->m_pTraces; t; t = t->m_pNext)
            v.push_back(t);
        return v;
    }
    void LogWithDialog(LPCWSTR serialExpected = nullptr, bool ok = true)
    {
        dialogs.Then([=](HWND h) {
            if (serialExpected) {
                EXPECT_EQ(DialogDriver::Text(h, IDC_COUPON_SERIAL), serialExpected);
            }
            ::SendMessageW(h, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        Menu(ID_LOG_COUPON_DATA);
    }
};

TEST_F(TestFlow, LogCouponDataMarksTheDocumentModified)
{
    Open({{L"A", 0, 50.0}});
    ASSERT_FALSE(Doc()->IsModified());
    LogWithDialog();
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(TestFlow, OnlyAcceptedTracesAreLoggedEachUnderItsOwnDefinition)
{
    // A measured and accepted (pass), B measured twice and never accepted (its earlier
    // coupon's trace must not come back either; its 50 Ohm fail a 40 Ohm target), C never
    // measured.
    Open({{L"A", 0, 50.0}, {L"B", 1, 40.0}, {L"C", 6, 100.0}});
    Measure(1);
    Accept();
    LogWithDialog();   // coupon 0: B accepted (fail), A and C untested
    Measure(0);
    Accept();
    Measure(1);
    ASSERT_TRUE(Def(1)->m_bMeasured);
    dialogs.Then([](HWND h) {
        EXPECT_EQ(DialogDriver::Text(h, IDC_COUPON_LINE1), L"1 traces PASSSED");
        EXPECT_EQ(DialogDriver::Text(h, IDC_COUPON_LINE2), L"0 traces FAILED");
        EXPECT_EQ(DialogDriver::Text(h, IDC_COUPON_LINE3), L"2 traces UNTESTED");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    Menu(ID_LOG_COUPON_DATA);
    std::vector<ZTrace*> t = Logged();
    ASSERT_EQ(t.size(), 6u);
    struct Expect {
        LPCWSTR name;
        int id;
        bool untested;
    } expect[3] = {{L"A", 0, false}, {L"B - Unmeasured", 1, true}, {L"C - Unmeasured", 2, true}};
    for (int i = 0; i < 3; i++) {
        const ZTrace* z = t[3 + i];
        SCOPED_TRACE(CString(expect[i].name).ToAnsi());
        EXPECT_EQ(z->m_nCouponID, 1);
        EXPECT_EQ(z->m_strName, CString(expect[i].name));
        EXPECT_EQ(z->m_criteria.m_nID, expect[i].id);
        EXPECT_EQ(z->m_dAverage == 0.0, expect[i].untested);
        EXPECT_FALSE(z->m_bCouponPass);
    }
    EXPECT_NEAR(t[3]->m_dAverage, 50.0, 1.5);
    EXPECT_EQ(t[4]->m_criteria.m_dTarget, 40.0);   // B's own limits, not the default's
    EXPECT_EQ(t[5]->m_criteria.m_dTarget, 100.0);
}

TEST_F(TestFlow, AcceptTakesOnlyTheSelectedDefinitionsOwnMeasurement)
{
    Open({{L"A", 0, 50.0}, {L"B", 1, 40.0}});
    Measure(0);
    Accept();
    LogWithDialog();   // a logged coupon row to click on
    Measure(0);        // A: pass
    Measure(1);        // B: 50 Ohm on a 40 Ohm target, fail
    struct Case {
        const char* shown;
        std::function<void()> show;
    } cases[] = {
        {"a logged coupon row", [&] { ClickRow(View()->m_listCoupons, 0); }},
        {"the other definition", [&] {
             ClickRow(View()->m_listDefs, 1);
             Select(View()->m_listDefs, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Select(View()->m_listDefs, 0);
        c.show();
        ASSERT_EQ(View()->SelectedDefinition(), Def(0));
        Accept();
        EXPECT_TRUE(Def(0)->m_couponTrace.m_bPass);
        EXPECT_NEAR(Def(0)->m_couponTrace.m_dAverage, 50.0, 1.5);
        EXPECT_EQ(Def(0)->m_couponTrace.m_criteria.m_nID, 0);
        EXPECT_TRUE(Def(0)->m_trace.m_bPass);
        // The screen shows what was accepted, and the chart draws that trace's points.
        EXPECT_EQ(View()->m_trace.m_criteria.m_strName, CString(L"A"));
        EXPECT_EQ(View()->m_chart.GetCurve(0)->m_pData, View()->m_trace.m_pPoints);
    }
}

TEST_F(TestFlow, WindowsTheInstrumentCannotDeliverAreRefusedWithTheReason)
{
    Open({{L"A", 0, 50.0}});
    CCriteria& c = Def(0)->m_criteria;
    struct Case {
        const char* what;
        double from, to;
        int channel;
        LPCWSTR says;
        int reachesInstrument;   // -1: either way
        int result;
    } cases[] = {
        {"ends before it starts", 5.0, 3.0, 0, L"ends before it starts", 0, TDR_WINDOW_OUTSIDE_RECORD},
        {"no sample at all", 5.0, 4.5, 0, L"ends before it starts", 0, TDR_WINDOW_OUTSIDE_RECORD},
        {"longer than the record", 0.0, 200.0, 0, L"more than the 8000 samples", 0, TDR_WINDOW_OUTSIDE_RECORD},
        {"beyond the record's end", 90.0, 100.0, 0, L"reaches beyond", -1, TDR_WINDOW_OUTSIDE_RECORD},
        {"a channel this instrument lacks", 0.0, 10.0, 2, L"no channel \"Single - 3\"", -1, TDR_CHANNEL_NOT_SERVED},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.m_dFrom = k.from;
        c.m_dTo = k.to;
        c.m_nChannel = k.channel;
        frame->m_bLiveMode = 1;
        dialogs.boxes.clear();
        const int shots = Instrument().shots;
        Select(View()->m_listDefs, 0);
        EXPECT_EQ(View()->SendMessage(WM_PERFORM_TEST), k.result);
        if (k.reachesInstrument >= 0) {
            EXPECT_EQ(Instrument().shots > shots, k.reachesInstrument == 1);
        }
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].caption, L"Invalid Criteria");
        EXPECT_NE(dialogs.boxes[0].text.find(k.says), std::wstring::npos);
        EXPECT_FALSE(frame->m_bLiveMode);
        EXPECT_FALSE(Def(0)->m_bMeasured);
    }
}

TEST_F(TestFlow, ATraceWithoutPointsLeavesTheChartNoFreedArray)
{
    Open({{L"A", 0, 50.0}});
    Measure(0);
    ASSERT_EQ(View()->m_chart.GetCurveCount(), 1);
    // A logged trace without points, as a file may hold one.
    ZTrace* empty = new ZTrace;
    empty->SetData(nullptr, nullptr, 0, 0, ZTraceSettings());
    empty->m_dAverage = 0.0;
    Doc()->AppendTrace(empty);
    View()->FillCouponList();
    ClickRow(View()->m_listCoupons, 0);
    ASSERT_EQ(View()->m_trace.m_nCount, 0);
    EXPECT_EQ(View()->m_chart.GetCurveCount(), 0);
    Paint();
    // Back to a trace with points: the curve comes back, named and coloured.
    Measure(0);
    ASSERT_EQ(View()->m_chart.GetCurveCount(), 1);
    EXPECT_EQ(View()->m_chart.GetCurve(0)->m_pData, View()->m_trace.m_pPoints);
    EXPECT_EQ(View()->m_chart.GetCurve(0)->m_crColor, frame->m_crTrace);
}

TEST_F(TestFlow, ASerialTypedByHandSurvivesACancelledLogDialog)
{
    Open({{L"A", 0, 50.0}});
    dialogs.Then([](HWND h) {
        DialogDriver::SetText(h, IDC_SERIALNUM_NEXT, L"LOT-7");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    Menu(ID_SET_NEXT_SERIAL);
    LogWithDialog(L"LOT-7", false);   // cancelled
    EXPECT_TRUE(Doc()->m_bSerialSetByHand);
    LogWithDialog(L"LOT-7");          // offered unchanged again, and used
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0]->m_strSerial, CString(L"LOT-7"));
    EXPECT_FALSE(Doc()->m_bSerialSetByHand);
    LogWithDialog(L"LOT-8");
}

TEST_F(TestFlow, AutoLogWaitsTheAutoLogDelay)
{
    Open({{L"A", 0, 50.0}});
    Menu(ID_AUTO_ADVANCE_TEST);
    Menu(ID_AUTO_LOG);
    frame->m_dAutoLogDelay = 0.3;
    Measure(0);
    Accept();
    // Not yet: the accepted trace stays on screen for the delay.
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(View()->m_listCoupons.GetItemCount(), 1);
    const DWORD start = ::GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return !Logged().empty(); }));
    EXPECT_GE(::GetTickCount() - start, 250u);
    EXPECT_TRUE(dialogs.unexpected.empty());   // auto log shows no dialog

    // Logging by hand during the delay is that logging: no second, empty coupon follows.
    Measure(0);
    Accept();
    Menu(ID_LOG_COUPON_DATA);   // auto log is on: no dialog
    ASSERT_EQ(Logged().size(), 2u);
    EXPECT_EQ(View()->m_nAutoLogTimer, 0u);
}

TEST_F(TestFlow, AfterPassAdvancesOnlyOnAPass)
{
    Open({{L"A", 1, 40.0}, {L"B", 0, 50.0}});
    Menu(ID_AUTO_ADVANCE_PASS);
    Measure(0);   // 50 Ohm on a 40 Ohm target: fail
    Accept();
    EXPECT_EQ(View()->SelectedDefinition(), Def(0));
    EXPECT_EQ(Def(0)->m_nCouponRow, 0);
    Accept();     // again: the same row, not a second one
    EXPECT_EQ(View()->m_listCoupons.GetItemCount(), 1);
    Def(0)->m_criteria.m_dTarget = 50.0;
    Def(0)->m_criteria.m_dMax = 55.0;
    Def(0)->m_criteria.m_dMin = 45.0;
    Measure(0);
    Accept();
    EXPECT_EQ(View()->SelectedDefinition(), Def(1));
    // The next definition is shown empty, with its own definition.
    EXPECT_EQ(View()->m_trace.m_dAverage, 0.0);
    EXPECT_EQ(View()->m_trace.m_criteria.m_strName, CString(L"B"));
    EXPECT_EQ(theApp.m_nSelectedChannel, 0);
}

// Pixels of a rectangle of a window on screen in a colour (within a few levels).
int PixelsOf(HWND h, const CRect& rc, COLORREF colour)
{
    HDC dc = ::GetDC(h);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++) {
            const COLORREF c = ::GetPixel(dc, x, y);
            n += std::abs(GetRValue(c) - GetRValue(colour)) < 8 && std::abs(GetGValue(c) - GetGValue(colour)) < 8 &&
                 std::abs(GetBValue(c) - GetBValue(colour)) < 8;
        }
    ::ReleaseDC(h, dc);
    return n;
}

// Live mode measures every 200 ms, and every test rewrites its definition's row. The row is
// stored and invalidated as one change: the test paints the definitions list at most once
// (counted while the view handles the message the live-mode timer sends), and the row shows
// each new verdict when the list paints next.
TEST_F(TestFlow, ATestPaintsTheDefinitionsListAtMostOnceAndItsRowShowsEachVerdict)
{
    CColumnList& columns = frame->m_definitionColumns;
    columns.m_nIds[columns.m_nCount++] = COL_RESULT;
    const int resultColumn = columns.m_nCount - 1;
    Open({{L"A", 0, 50.0}, {L"B", 0, 50.0}, {L"C", 0, 50.0}});
    CXListCtrl& list = View()->m_listDefs;
    ClickRow(list, 1);
    const COLORREF pass = 0x0AC80A, fail = 0x0A0AC8;
    PaintCounter counter(list.GetSafeHwnd());
    for (double z : {50.0, 70.0, 50.0, 70.0}) {
        SCOPED_TRACE(z);
        Coupon(0, z);
        Pump();
        counter.Start();
        ASSERT_EQ(View()->SendMessage(WM_PERFORM_TEST), 0);
        const int paints = counter.Stop();
        EXPECT_LE(paints, 1);
        CRect row, cell;
        list.GetItemRect(1, &row, LVIR_BOUNDS);
        list.GetSubItemRect(1, resultColumn, LVIR_BOUNDS, cell);
        if (paints == 0) {
            // Not painted yet: the row waits for the list's next paint.
            CRgn update;
            update.CreateRectRgn(0, 0, 0, 0);
            list.GetUpdateRgn(&update, FALSE);
            EXPECT_TRUE(::RectInRegion((HRGN)update.GetSafeHandle(), &row)) << "the row is to be painted";
        }
        Pump();
        const bool passed = z == 50.0;
        EXPECT_EQ(list.GetItemText(1, resultColumn), CString(passed ? L"Pass" : L"Fail"));
        EXPECT_GT(PixelsOf(list.GetSafeHwnd(), cell, passed ? pass : fail), 0);
        EXPECT_EQ(PixelsOf(list.GetSafeHwnd(), cell, passed ? fail : pass), 0);
    }
    Shot(L"view_definition_row_after_tests");
}

}  // namespace
