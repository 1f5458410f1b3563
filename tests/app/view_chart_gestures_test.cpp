// The main view's chart under every gesture that moves its ranges, as the operator makes it:
// the wheel and the keys go to the chart once a click has given it the focus; the zoom and
// pan modes come with the chart's own commands, then the mouse drags. After each, every label
// the chart drew says the value at its place (within a pixel), none repeats and none reads
// "-0". The test prints the table of labels and their offsets, and keeps pictures after a
// wheel notch and after Home. Then the clicks of the operator's road on the result text.
#include "workstation_fixture.h"
#include "chart/xgraphlabel.h"
#include "chart/drawn_labels.h"
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

class ViewChartGestures : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        Coupon(0, 50.0);
        Open({{L"Top 50", 0, 50.0}});
        Menu(ID_XORIGIN_PROBE);
        ClickRow(View()->m_listDefs, 0);
        Paint();
        // A click on the plain chart measures and gives the chart the focus.
        ClickChart(At(5.5, 50.0));
        ASSERT_TRUE(View()->m_trace.m_nCount > 0);
        ASSERT_EQ(::GetFocus(), Chart().GetSafeHwnd());
    }
    CXGraph& Chart() { return View()->m_chart; }
    // The result text says a trace of about this average and the verdict ("50.00 - PASS").
    static bool Reads(CXGraphLabel* label, double average, LPCWSTR verdict)
    {
        const CString text = label->GetText();
        return std::fabs(std::wcstod(text, nullptr) - average) < 0.5 && text.Right((int)wcslen(verdict)) == verdict;
    }

    // A message for the window with the keyboard focus, through the program's message loop.
    void ToFocus(UINT message, WPARAM wParam, LPARAM lParam)
    {
        ::PostMessageW(::GetFocus(), message, wParam, lParam);
        Pump();
    }
    void Press(UINT vk)
    {
        ToFocus(WM_KEYDOWN, vk, 1);
        ToFocus(WM_KEYUP, vk, 0xC0000001);
    }
    void Wheel(WPARAM keys, short delta)
    {
        CPoint p = Chart().GetPlotRect().CenterPoint();
        Chart().ClientToScreen(&p);
        ToFocus(WM_MOUSEWHEEL, MAKEWPARAM(keys, (WORD)delta), MAKELPARAM(p.x, p.y));
    }
    // A left-button drag on the chart: press, a move of one pixel (a pan anchors on its first
    // move), the move to the end, release.
    void Drag(CPoint from, CPoint to)
    {
        CXGraph& chart = Chart();
        MoveOnChart(from);
        chart.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        chart.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 1, from.y));
        chart.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        chart.UpdateWindow();   // the paint that follows the move draws the zoom band
        chart.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        Pump();
    }

    // The labels of both axes as the last paint drew them: one line of the table each, and
    // every label at its value, none repeated, no minus zero. Returns the labels, X then Y.
    std::vector<std::wstring> ExpectLabelsAtTheirValues(const char* gesture)
    {
        Paint();
        std::vector<std::wstring> texts;
        for (CXGraphAxis* axis : {Chart().GetXAxis(0), Chart().GetYAxis(0)}) {
            const bool x = axis->m_AxisKind == CXGraphAxis::xAxis;
            const std::vector<PlacedLabel> labels = DrawnLabels(*axis);
            double lo, hi, step;
            axis->GetRange(&lo, &hi, &step);
            std::printf("%-12s %s %8.3f..%-8.3f", gesture, x ? "X" : "Y", lo, hi);
            for (const PlacedLabel& p : labels)
                std::printf(" %ls(%+.1f)", p.text.c_str() + p.text.find_first_not_of(L' '), p.offset);
            std::printf("\n");
            SCOPED_TRACE(testing::Message() << gesture << (x ? " X" : " Y"));
            EXPECT_GE(labels.size(), 3u);
            std::set<std::wstring> seen;
            for (const PlacedLabel& p : labels) {
                texts.push_back(p.text);
                EXPECT_LE(std::fabs(p.offset), 1.0) << p.text;
                EXPECT_TRUE(seen.insert(p.text).second) << "repeated: " << p.text;
                EXPECT_FALSE(NegativeZero(p.text)) << p.text;
                EXPECT_GE(p.value, lo - 1e-9 * (hi - lo));
                EXPECT_LE(p.value, hi + 1e-9 * (hi - lo));
            }
        }
        return texts;
    }
};

}  // namespace

TEST_F(ViewChartGestures, EveryLabelSitsAtItsValueAfterEachGesture)
{
    std::printf("gesture      axis range              labels (offset from the value's pixel)\n");
    const std::vector<std::wstring> first = ExpectLabelsAtTheirValues("measured");

    Wheel(0, -WHEEL_DELTA);
    ExpectLabelsAtTheirValues("wheel");
    Shot(L"view_chart_after_wheel");
    Wheel(MK_SHIFT, WHEEL_DELTA);
    ExpectLabelsAtTheirValues("shift+wheel");
    const struct { UINT vk; const char* name; } keys[] = {
        {VK_ADD, "+"}, {VK_ADD, "+ again"}, {VK_SUBTRACT, "-"}, {VK_LEFT, "left"},
        {VK_RIGHT, "right"}, {VK_UP, "up"}, {VK_DOWN, "down"}, {VK_HOME, "home"},
    };
    for (const auto& k : keys) {
        Press(k.vk);
        const std::vector<std::wstring> labels = ExpectLabelsAtTheirValues(k.name);
        // Home shows what the first paint showed (the host's grid of 1, not a step of 2).
        if (k.vk == VK_HOME) EXPECT_EQ(labels, first);
    }
    Shot(L"view_chart_after_home");

    // The chart's rubber band, then its pan (the press measures again, as any click on the
    // plain chart does).
    Chart().SendMessage(WM_COMMAND, ID_XGRAPH_ZOOM);
    Drag(At(2.0, 58.0), At(6.5, 47.0));
    ExpectLabelsAtTheirValues("zoom");
    Chart().SendMessage(WM_COMMAND, ID_XGRAPH_PAN);
    const CPoint c = Chart().GetPlotRect().CenterPoint();
    Drag(c, c + CPoint(97, -41));
    ExpectLabelsAtTheirValues("pan");
    Chart().SendMessage(WM_COMMAND, ID_XGRAPH_SELECT);
}

// The operator's road on the big result text: a left click there measures (and makes the
// label the chart's current object), a right click there accepts. After the accept no menu
// stands in the way: the next coupon's test, by a left click on the result, Enter or the
// pedal, measures at once, and the result text is the new coupon's.
TEST_F(ViewChartGestures, AfterAnAcceptOnTheResultTheNextTestIsNotLost)
{
    frame->m_nAutoAdvance = 0;
    CXGraphLabel* verdict = View()->m_pLabelVerdict;
    ASSERT_NE(verdict, nullptr);
    const CPoint onResult(verdict->m_clRect.left + 30, verdict->m_clRect.CenterPoint().y);
    ASSERT_TRUE(Chart().GetPlotRect().PtInRect(onResult));
    ASSERT_EQ(View()->ChartHitTest(onResult), CPeltaView::HIT_NONE);
    enum Next { ByLeftClick, ByEnter, ByPedal };
    const struct { Next next; const char* what; } cases[] = {
        {ByLeftClick, "a left click on the result"}, {ByEnter, "Enter"}, {ByPedal, "the pedal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Coupon(0, 50.0);
        ClickChart(onResult);
        ASSERT_EQ(Chart().GetCurrentObject(), verdict);
        ASSERT_TRUE(Reads(verdict, 50.0, L"PASS")) << verdict->GetText().ToAnsi();
        menus.Dismiss();   // were a menu to come, it would be closed and counted
        RightClickChart(onResult);
        CTraceDef* def = Doc()->m_pDefinitions;
        EXPECT_EQ(def->m_nCouponRow, 0) << "the accept";
        EXPECT_NEAR(def->m_couponTrace.m_dAverage, 50.0, 0.5);
        EXPECT_EQ(menus.shown, 0);

        Coupon(0, 60.0);   // the next coupon: out of the limits
        const int shots = Instrument().shots;
        if (c.next == ByLeftClick)
            ClickChart(onResult);
        else if (c.next == ByEnter)
            EXPECT_TRUE(Key(VK_RETURN, false, false, Chart().GetSafeHwnd()));
        else
            Pedal(0);
        EXPECT_EQ(Instrument().shots, shots + 1);
        EXPECT_TRUE(Reads(verdict, 60.0, L"FAIL")) << verdict->GetText().ToAnsi();
        EXPECT_EQ(menus.shown, 0);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// With auto log after a delay, the last accept of a coupon leaves its trace on screen for the
// delay. A test asked for in that time is the next coupon's: the coupon is logged at once, and
// the test measures the first definition, whose result stays on screen.
TEST_F(ViewChartGestures, ATestDuringTheAutoLogDelayStartsTheNextCoupon)
{
    Open({{L"Top 50", 0, 50.0}, {L"Also 50", 0, 50.0}}, L"two.tds");
    ClickRow(View()->m_listDefs, 0);
    Paint();
    frame->m_nAutoAdvance = 1;
    frame->m_bAutoLog = 1;
    frame->m_dAutoLogDelay = 10.0;
    for (int i = 0; i < 2; i++) {
        ClickChart(At(5.5, 50.0));
        RightClickChart(At(5.5, 50.0));
    }
    ASSERT_NE(View()->m_nAutoLogTimer, 0u);
    ASSERT_EQ(Doc()->m_pTraces, nullptr);
    Coupon(0, 60.0);
    Pedal(0);
    int logged = 0;
    for (ZTrace* t = Doc()->m_pTraces; t; t = t->m_pNext)
        logged++;
    EXPECT_EQ(logged, 2);
    EXPECT_EQ(View()->m_nAutoLogTimer, 0u);
    CTraceDef* first = Doc()->m_pDefinitions;
    EXPECT_EQ(View()->SelectedDefinition(), first);
    EXPECT_TRUE(first->m_bMeasured);
    EXPECT_TRUE(Reads(View()->m_pLabelVerdict, 60.0, L"FAIL")) << View()->m_pLabelVerdict->GetText().ToAnsi();
    EXPECT_EQ(View()->m_trace.m_criteria.m_strName, CString(L"Top 50"));
    EXPECT_TRUE(dialogs.boxes.empty());
}
