// What the main view shows from its first paint: the document window maximised, the cursor
// read-outs and markers, and result labels that are never cut and leave the trace in view,
// in every display unit and window size. Screenshots of a measured, accepted and logged
// coupon are kept for people to look at.
#include "workstation_fixture.h"
#include "chart/xgraphlabel.h"
#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace {

class ViewDisplay : public WorkstationTest {
protected:
    std::vector<CXGraphLabel*> Labels()
    {
        CPeltaView* v = View();
        return {v->m_pLabelName, v->m_pLabelTime, v->m_pLabelAverage, v->m_pLabelMinMax,
                v->m_pLabelLimits, v->m_pLabelPositions, v->m_pLabelDuration, v->m_pLabelVerdict};
    }
    // Every label's text drawn whole: its last pixel stands clear of the label's right edge,
    // where the label clips what it draws, and it is as tall as its font.
    void ExpectLabelsWhole()
    {
        CPeltaView* v = View();
        v->m_chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CClientDC dc(&v->m_chart);
        for (CXGraphLabel* l : Labels()) {
            if (l->GetText().IsEmpty())
                continue;
            SCOPED_TRACE(l->GetText().ToAnsi());
            const COLORREF ink = l->GetTextColor();
            auto isInk = [&](COLORREF c) {
                return std::abs(GetRValue(c) - GetRValue(ink)) < 60 && std::abs(GetGValue(c) - GetGValue(ink)) < 60 &&
                       std::abs(GetBValue(c) - GetBValue(ink)) < 60;
            };
            const CRect& r = l->m_clRect;
            int right = -1;
            for (int y = r.top + 1; y < r.bottom - 1; y++)
                for (int x = r.left; x < r.right; x++)
                    if (isInk(::GetPixel(dc.m_hDC, x, y)))
                        right = std::max(right, x);
            EXPECT_GT(right, r.left);
            EXPECT_LT(right, r.right - 2) << "the text runs into the label's edge";
            LOGFONT lf;
            l->m_Font.GetLogFont(&lf);
            EXPECT_GE(r.Height() - 2, std::abs(lf.lfHeight));
        }
    }
    // The labels end above the target line, where a good trace runs.
    void ExpectTraceInView()
    {
        const CCriteria& c = View()->m_trace.m_criteria;
        const int targetY = At(0.0, c.m_dTarget).y;
        EXPECT_LT(View()->m_pLabelVerdict->m_clRect.bottom, targetY);
    }
    void MeasureAcceptLog(LPCWSTR serial)
    {
        CPeltaView* v = View();
        for (int row = 0; row < v->m_listDefs.GetItemCount(); row++) {
            ClickRow(v->m_listDefs, row);
            EXPECT_TRUE(Key(VK_RETURN));
            EXPECT_TRUE(Key(VK_RETURN, false, true));
        }
        dialogs.Then([=](HWND h) {
            DialogDriver::SetText(h, IDC_COUPON_SERIAL, serial);
            DialogDriver::SetText(h, IDC_COUPON_OPERATOR, L"Ann Operator");
            ::SendMessageW(h, WM_COMMAND, IDOK, 0);
        });
        Menu(ID_LOG_COUPON_DATA);
        // The next coupon begun: its first trace measured and accepted, on screen.
        ClickRow(v->m_listDefs, 0);
        Key(VK_RETURN);
        Key(VK_RETURN, false, true);
        Paint();
    }
};

TEST_F(ViewDisplay, NewDocumentShowsItsCursorsFromTheFirstPaint)
{
    // The document of the start-up, then a second one made with File > New.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        if (round == 1)
            Menu(ID_FILE_NEW);
        ASSERT_NE(View(), nullptr);
        EXPECT_TRUE(Child()->IsZoomed());
        CPeltaView* v = View();
        // Before any measurement: cursors at 4 and 7 inches, 3 inches apart.
        EXPECT_EQ(v->m_chart.m_strFooterLeft, CString(L"Prop:  0.80 ns"));
        EXPECT_EQ(v->m_chart.m_strFooterCenter, CString(L"Delta:  1.59 ns"));
        EXPECT_EQ(v->m_chart.m_strFooterRight, CString(L"Dist:  3.00 in"));
        Paint();
        CXGraphAxis* x = v->m_chart.GetXAxis(0);
        ASSERT_EQ(x->GetMarkerCount(), 3);
        EXPECT_EQ(x->GetMarker(1).fValue, 4.0);
        EXPECT_EQ(x->GetMarker(2).fValue, 7.0);
        // The same after the next update.
        v->OnUpdate(nullptr, 0, nullptr);
        EXPECT_EQ(v->m_dCursor1, 4.0);
        EXPECT_EQ(v->m_dCursor2, 7.0);
    }
}

TEST_F(ViewDisplay, ResultLabelsAreWholeInEveryUnitAndWindowSize)
{
    Coupon(0, 50.0);
    Open({{L"Inches", 0, 50.0, 0}, {L"Millimetres", 0, 50.0, 2}, {L"Pico seconds", 0, 50.0, 5}});
    Menu(ID_XORIGIN_PROBE);
    for (bool tiled : {false, true}) {
        if (tiled) {
            // Four windows tiled (the start-up's, this one and two new ones).
            CMDIChildWnd* coupon = Child();
            Menu(ID_FILE_NEW);
            Menu(ID_FILE_NEW);
            Menu(ID_WINDOW_TILE_HORZ);
            frame->MDIActivate(coupon);
            Pump();
            ASSERT_EQ(Child(), coupon);
            ASSERT_FALSE(Child()->IsZoomed());
        }
        for (int row = 0; row < 3; row++) {
            SCOPED_TRACE(::testing::Message() << (tiled ? "tiled " : "maximised ") << row);
            ClickRow(View()->m_listDefs, row);
            View()->SendMessage(WM_PERFORM_TEST);
            Paint();
            ExpectLabelsWhole();
            ExpectTraceInView();
        }
    }
}

TEST_F(ViewDisplay, ScreenshotsOfALoggedCouponInInchesAndMillimetresMaximisedAndTiled)
{
    Menu(ID_FILE_CLOSE);   // the start-up's empty document
    Coupon(0, 51.0);
    Coupon(1, 63.0);
    Coupon(6, 98.0);
    Open({{L"Top 50", 0, 50.0}, {L"Inner 60", 1, 60.0}, {L"Pair 100", 6, 100.0}});
    Menu(ID_XORIGIN_PROBE);
    MeasureAcceptLog(L"IN-0001");
    Shot(L"view_inches_maximised");
    Open({{L"Top 50", 0, 50.0, 2}, {L"Inner 60", 1, 60.0, 2}, {L"Pair 100", 6, 100.0, 2}}, L"coupon-mm.tds");
    MeasureAcceptLog(L"MM-0001");
    EXPECT_EQ(View()->m_trace.m_criteria.m_nUnits, 2);
    Shot(L"view_millimetres_maximised");
    Menu(ID_WINDOW_TILE_HORZ);
    Paint();
    for (CDocument* d : Documents()) {
        POSITION pos = d->GetFirstViewPosition();
        CView* v = d->GetNextView(pos);
        v->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    Shot(L"view_tiled");
    ExpectLabelsWhole();
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A mixed acquisition, every other impedance of it not a number, and a failed one, none a
// number: the read-out, the definition's row and, accepted, the coupon's row show no number
// for what has none ("--", where they showed "Avg: 1.#R ... 1.#R - FAIL"), and the verdict
// stays FAIL.
TEST_F(ViewDisplay, ValuesThatAreNotNumbersAreShownAsNone)
{
    Coupon(0, 50.0);
    Open({{L"Top 50", 0, 50.0}});
    ClickRow(View()->m_listDefs, 0);
    ASSERT_TRUE(Key(VK_RETURN));
    CPeltaView* v = View();
    CTraceDef* def = v->SelectedDefinition();
    ASSERT_NE(def, nullptr);
    const ZTrace measured = v->m_trace;
    for (int every : {2, 1}) {
        SCOPED_TRACE(every == 2 ? "mixed" : "failed");
        std::vector<double> values(measured.m_nCount);
        for (int i = 0; i < measured.m_nCount; i++)
            values[i] = i % every == 0 ? NAN : measured.m_pPoints[i].y;
        ZTrace t = measured;
        t.SetData(nullptr, values.data(), measured.m_nCount, measured.m_nFirstSample, ZTraceSettings());
        def->m_trace = t;
        v->ShowTrace(t, def);
        v->SetDefinitionRow(def->m_nListRow, &def->m_trace, true);
        ASSERT_TRUE(Key(VK_RETURN, false, true));   // accepted into the coupon
        Paint();
        EXPECT_EQ(v->m_pLabelVerdict->GetText(), CString(L"-- - FAIL"));
        EXPECT_EQ(v->m_pLabelAverage->GetText(), CString(L"Avg: --  StdDev: --"));
        EXPECT_EQ(v->m_pLabelMinMax->GetText().Find(L"#"), -1) << v->m_pLabelMinMax->GetText().ToAnsi();
        EXPECT_EQ(v->m_pLabelVerdict->GetTextColor(), 0x0000FFu);
        // Every cell of the two rows, and the coupon's Average and Result.
        const CColumnList& coupons = v->m_couponFill.columns;
        for (int column = 0; column < coupons.m_nCount; column++) {
            const CString cell = v->m_listCoupons.GetItemText(0, column);
            EXPECT_EQ(cell.Find(L"#"), -1) << cell.ToAnsi();
            if (coupons.m_nIds[column] == COL_AVERAGE)
                EXPECT_EQ(cell, CString(L"--"));
            if (coupons.m_nIds[column] == COL_RESULT)
                EXPECT_EQ(cell, CString(L"Fail"));
        }
        for (int column = 0; column < v->m_definitionFill.columns.m_nCount; column++)
            EXPECT_EQ(v->m_listDefs.GetItemText(def->m_nListRow, column).Find(L"#"), -1);
    }
    Shot(L"view_values_not_numbers");
}

}  // namespace

