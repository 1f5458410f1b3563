// What the main view shows from its first paint: the document window maximised, the cursor
// read-outs and markers, and result labels that are never cut and leave the trace in view,
// in every display unit and window size. Screenshots of a measured, accepted and logged
// coupon are kept for people to look at.
#include "workstation_fixture.h"
#include "chart/xgraphlabel.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>

namespace {

// Where a label's text shows on the screen: its ink's bounds and, column by column, the rows
// it covers.
struct Ink {
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    std::vector<std::pair<int, int>> columns;   // per column from left to right: top and bottom ink row, or -1
};

Ink InkOf(CDC& dc, CXGraphLabel* l)
{
    const COLORREF ink = l->GetTextColor();
    auto isInk = [&](COLORREF c) {
        return std::abs(GetRValue(c) - GetRValue(ink)) < 60 && std::abs(GetGValue(c) - GetGValue(ink)) < 60 &&
               std::abs(GetBValue(c) - GetBValue(ink)) < 60;
    };
    Ink k;
    const CRect& r = l->m_clRect;
    for (int x = r.left; x < r.right; x++) {
        std::pair<int, int> column(-1, -1);
        for (int y = r.top + 1; y < r.bottom - 1; y++)
            if (isInk(::GetPixel(dc.m_hDC, x, y))) {
                if (column.first < 0)
                    column.first = y;
                column.second = y;
            }
        if (column.first >= 0) {
            k.left = std::min(k.left, x);
            k.right = std::max(k.right, x);
            k.top = std::min(k.top, column.first);
            k.bottom = std::max(k.bottom, column.second);
        }
        k.columns.push_back(column);
    }
    return k;
}

// Whether the text ends in three dots: its last three runs of inked columns are each a few
// pixels wide and high, and on one line, where a letter cut in two reaches up to its top.
bool EndsInDots(const Ink& k)
{
    struct Blob {
        int width = 0, top = INT_MAX, bottom = -1;
    };
    std::vector<Blob> blobs;
    bool inBlob = false;
    for (int i = (int)k.columns.size() - 1; i >= 0 && blobs.size() <= 3; i--) {
        const std::pair<int, int>& c = k.columns[i];
        if (c.first < 0) {
            inBlob = false;
            continue;
        }
        if (!inBlob)
            blobs.emplace_back();
        inBlob = true;
        Blob& b = blobs.back();
        b.width++;
        b.top = std::min(b.top, c.first);
        b.bottom = std::max(b.bottom, c.second);
    }
    if (blobs.size() < 3)
        return false;
    for (int i = 0; i < 3; i++)
        if (blobs[i].width > 4 || blobs[i].bottom - blobs[i].top > 3 || std::abs(blobs[i].bottom - blobs[0].bottom) > 1)
            return false;
    return true;
}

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
            if (l->GetText().IsEmpty() || !l->GetVisible())
                continue;
            SCOPED_TRACE(l->GetText().ToAnsi());
            const CRect& r = l->m_clRect;
            const Ink ink = InkOf(dc, l);
            EXPECT_GT(ink.right, r.left);
            EXPECT_LT(ink.right, r.right - 2) << "the text runs into the label's edge";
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

// The chart's read-out in frames down to 600 x 330, where the chart is some 435 x 147 pixels:
// every line it shows stands in the plot above the target line, clear of the trace, and ends
// before the plot's right edge, the verdict always among them and drawn whole (the X axis
// cut it, and the lines ran over the trace); a line too long for the plot's width ends in
// "..." (it was cut mid-letter). Pictures of the small frame are kept.
TEST_F(ViewDisplay, ReadOutFitsASmallFrame)
{
    Coupon(0, 50.0);
    Open({{L"Inner layer 3, 100 Ohm differential pair, coupon edge B", 0, 50.0}});
    CRect full;
    frame->GetWindowRect(&full);
    struct Case {
        int width, height;
        int lines;  // the lines shown at the least (every one with a text: 7; the trace has no name)
        bool cut;   // a line too long for the plot's width (the test's name)
    } cases[] = {{600, 330, 3, false}, {520, 300, 1, false}, {600, 700, 7, true}, {1000, 700, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.width << " x " << c.height);
        frame->MoveWindow(full.left, full.top, c.width, c.height);
        Pump();
        ClickRow(View()->m_listDefs, 0);
        ASSERT_TRUE(Key(VK_RETURN));
        Paint();
        CPeltaView* v = View();
        const CRect P = v->m_chart.GetPlotRect();
        const int targetY = At(0.0, v->m_trace.m_criteria.m_dTarget).y;
        CClientDC dc(&v->m_chart);
        int shown = 0, cut = 0;
        for (CXGraphLabel* l : Labels()) {
            if (!l->GetVisible() || l->GetText().IsEmpty())
                continue;
            SCOPED_TRACE(l->GetText().ToAnsi());
            ++shown;
            const CRect& r = l->m_clRect;
            EXPECT_LT(r.bottom, targetY) << "over the trace";
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, P.right);
            const Ink ink = InkOf(dc, l);
            EXPECT_GT(ink.right, r.left) << "not drawn";
            EXPECT_GE(ink.top, P.top) << "cut at the plot's top";
            CFont* old = dc.SelectObject(&l->m_Font);
            const bool tooLong = dc.GetTextExtent(l->GetText()).cx > r.Width() - 2;
            dc.SelectObject(old);
            if (tooLong) {
                ++cut;
                EXPECT_TRUE(EndsInDots(ink)) << "cut without \"...\"";
            } else {
                EXPECT_LT(ink.right, r.right - 2) << "the text runs into the label's edge";
            }
        }
        EXPECT_TRUE(v->m_pLabelVerdict->GetVisible());
        EXPECT_GE(v->m_pLabelVerdict->m_clRect.top, P.top);
        EXPECT_GE(shown, c.lines) << "at 600 x 330 the average, the minimum and maximum, the verdict";
        EXPECT_EQ(cut > 0, c.cut);
        if (c.width == 600)
            Shot(c.height == 330 ? L"view_readout_600x330" : L"view_readout_600x700");
    }
    frame->MoveWindow(&full);
    Pump();
}

}  // namespace

