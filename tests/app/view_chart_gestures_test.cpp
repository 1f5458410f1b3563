// The main view's chart under every gesture that moves its ranges, as the operator makes it:
// the wheel and the keys go to the chart once a click has given it the focus; the zoom and
// pan modes come with the chart's own commands, then the mouse drags. After each, every label
// the chart drew says the value at its place (within a pixel), none repeats and none reads
// "-0". The test prints the table of labels and their offsets, and keeps pictures after a
// wheel notch and after Home.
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

// A left press in a result label makes it the chart's current object. The right press that
// accepts the trace is the view's there too; the release inside that label opens the label's
// "Properties" menu. Outside the label no menu comes.
TEST_F(ViewChartGestures, RightClickAcceptsAndTheLabelOffersItsMenu)
{
    CXGraphLabel* label = View()->m_pLabelTime;
    ASSERT_NE(label, nullptr);
    const CPoint inLabel(label->m_clRect.left + 40, label->m_clRect.CenterPoint().y);
    ASSERT_TRUE(Chart().GetPlotRect().PtInRect(inLabel));
    ClickChart(inLabel);   // measures again
    ASSERT_EQ(Chart().GetCurrentObject(), label);
    const int rows = View()->m_listCoupons.GetItemCount();
    menus.Dismiss();
    RightClickChart(inLabel);
    EXPECT_EQ(menus.shown, 1);
    ASSERT_EQ(menus.seen.size(), 1u);
    EXPECT_EQ(menus.seen.begin()->second.text, L"Properties");
    EXPECT_EQ(View()->m_listCoupons.GetItemCount(), rows + 1) << "the accept";

    const CPoint outside = At(5.5, 50.0);
    ASSERT_FALSE(label->m_clRect.PtInRect(outside));
    ClickChart(inLabel);
    ASSERT_EQ(Chart().GetCurrentObject(), label);
    menus.Dismiss();
    RightClickChart(outside);
    EXPECT_EQ(menus.shown, 0);
}
