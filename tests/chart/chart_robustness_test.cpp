// Charts under damaged files and under the gestures that move their ranges: files found by
// fuzzing are refused or drawn, and after a zoom, pan, wheel or key step every axis shows
// ticks on the axis with labels that differ.
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "drawn_labels.h"
#include "screenshots.h"
#include <cmath>
#include <string>
#include <vector>

namespace {

std::wstring DataPath(const wchar_t* name)
{
    return std::wstring(_CRT_WIDE(PELTA_TEST_DATA_DIR)) + L"/chart-found/" + name;
}

// What the user can do to a chart's ranges, as the window receives it.
void Gestures(CXGraph& g)
{
    const struct { UINT msg; WPARAM w; } gestures[] = {
        {WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120)}, {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120)},
        {WM_KEYUP, VK_ADD}, {WM_KEYUP, VK_SUBTRACT}, {WM_KEYUP, VK_LEFT}, {WM_KEYUP, VK_UP},
        {WM_KEYUP, VK_HOME},
    };
    for (const auto& gesture : gestures) {
        g.SendMessage(gesture.msg, gesture.w, MAKELPARAM(100, 100));
        g.UpdateWindow();
    }
}

// Every axis: ticks on the axis, ascending, labels unlike their neighbours'; as the last
// paint drew them, each label within a pixel of the value it says, and no minus zero.
void ExpectSoundTicks(CXGraph& g, const char* when)
{
    for (int kind = 0; kind < 2; ++kind) {
        int n = kind == 0 ? g.GetXAxisCount() : g.GetYAxisCount();
        for (int i = 0; i < n; ++i) {
            CXGraphAxis* a = kind == 0 ? g.GetXAxis(i) : g.GetYAxis(i);
            double lo, hi, step;
            a->GetRange(&lo, &hi, &step);
            std::vector<tagTICK> ticks = a->GetTicks();
            SCOPED_TRACE(testing::Message() << when << (kind == 0 ? " X" : " Y") << i << " " << lo << ".." << hi
                                            << " step " << step);
            EXPECT_GE(ticks.size(), 1u);
            for (size_t t = 0; t < ticks.size(); ++t) {
                EXPECT_GE(ticks[t].fValue, lo - (hi - lo) * 1e-9);
                EXPECT_LE(ticks[t].fValue, hi + (hi - lo) * 1e-9);
                if (t > 0) EXPECT_NE(ticks[t].strLabel, ticks[t - 1].strLabel);
            }
            for (const PlacedLabel& p : DrawnLabels(*a)) {
                EXPECT_LE(std::fabs(p.offset), 1.0) << p.text;
                EXPECT_FALSE(NegativeZero(p.text)) << p.text;
            }
        }
    }
}

} // namespace

// Files that crashed, hung or wrote outside the heap in the chart's archive reader or in the
// paint of what it read. Each is refused, leaving the chart as it was, or read and drawn.
TEST(ChartRobustness, FilesFoundByFuzzingAreRefusedOrDrawn)
{
    struct Case { const wchar_t* file; bool refused; } cases[] = {
        {L"chart-100752-hang-font.xgr", true},            // label font 65536 pixels high
        {L"chart-105248-hang-linewidth.xgr", true},       // a pen 16842752 pixels wide
        {L"chart-142912-crash-in-wine-text.xgr", true},   // title font of absurd size and weight
        {L"chart-179152-crash-in-wine-text.xgr", true},   // label font of width -2^31
        {L"chart-187072-crash.xgr", true},                // curve on X axis -1074790400
        {L"chart-220848-hang-markersize.xgr", true},      // markers 65034 pixels wide
        {L"chart-280896-negaxis-minus1-heapwrite-no-fault-alone.xgr", true},
        {L"chart-289840-crash.xgr", true},
        {L"chart-299917-crash-after-heap-corruption-not-alone.xgr", true},
        {L"chart-31264-crash.xgr", true},
        {L"chart-335920-crash.xgr", true},
        {L"chart-352656-crash.xgr", true},
        {L"chart-52464-crash.xgr", true},
        {L"chart-528768-crash.xgr", true},
        {L"chart-605376-hang-fontwidth.xgr", true},
        {L"chart-76848-crash.xgr", true},
        {L"chart-fixture-font65536-hang.xgr", true},
        {L"chart-fixture-linewidth8386560-hang.xgr", true},
        {L"chart-fixture-negaxis1-heapwrite.xgr", true},
        {L"chart-fixture-negaxis50000000-crash.xgr", true},
        // A curve with points billions of pixels off: its line went to the system whole.
        {L"chart-fuzz-1231-hang-farline.xgr", false},
    };
    ChartHost host;
    CXGraph& g = host.m_graph;
    std::vector<tagSERIEPOINT> keep = {{0, 1}, {1, 2}, {2, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.file, c.file + wcslen(c.file)));
        g.ResetAll();
        g.SetCurveData(keep.data(), 3, 0, 0, 0, false)->SetName(L"Keep");
        BOOL loaded = g.Load(DataPath(c.file).c_str());
        EXPECT_EQ(!loaded, c.refused);
        if (!loaded) {
            EXPECT_FALSE(g.GetArchiveError().IsEmpty());
            ASSERT_EQ(g.GetCurveCount(), 1);
            EXPECT_EQ(g.GetCurve(0)->GetName(), CString(L"Keep"));
            EXPECT_EQ(g.GetObjectCount(), 1);
        }
        // Either way the chart paints and takes the gestures, in a moment.
        const DWORD t0 = ::GetTickCount();
        g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Gestures(g);
        host.Pump();
        EXPECT_LT(::GetTickCount() - t0, 20000u);
    }
    g.ResetAll();
}

// A trace as the main view shows one, then zoomed, panned, wheeled and stepped: after each,
// the ticks stay on their axes and no label repeats. The pictures are kept for people to
// look at.
TEST(ChartRobustness, ZoomPanWheelAndKeysKeepTheTicksSound)
{
    ChartHost host(640, 400);
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    g.SetInteractive(false);
    std::vector<tagSERIEPOINT> flat(400);
    for (int i = 0; i < 400; ++i) flat[i] = {i * 0.025, 50.0 + (i > 200 && i < 240 ? 0.004 : 0.0)};
    g.SetCurveData(flat.data(), (int)flat.size(), 0, 0, 0, false)->SetName(L"Trace");
    CXGraphAxis* x = g.GetXAxis(0);
    CXGraphAxis* y = g.GetYAxis(0);
    y->SetRange(25, 75, 5);
    x->SetRange(-0.5, 10.5, 1.0);
    x->SetFirstTickValue(0.0);
    x->SetNumberFormat(L" %.1f");
    y->SetNumberFormat(L"%.2f");
    x->SetAutoScale(false);
    y->SetAutoScale(false);
    x->SetTitle(L"Inches");
    y->SetTitle(L"Ohms");
    host.Pump();
    g.UpdateWindow();
    ExpectSoundTicks(g, "start");
    CRect P = g.GetPlotRect();

    auto shot = [&](const wchar_t* name) {
        g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(g.SaveBitmap(ScreenshotPath(name).c_str()));
    };
    shot(L"chart_ticks_start.bmp");

    // Rubber-band zoom, three times, onto the flat trace: the Y range becomes hundredths of
    // an Ohm wide.
    g.SendMessage(WM_COMMAND, ID_XGRAPH_ZOOM);
    for (int i = 0; i < 3; ++i) {
        CPoint centre = g.ValueToPoint(5.0, 50.0);
        CPoint a(centre.x - 40, centre.y - 10), b(centre.x + 40, centre.y + 10);
        g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        g.UpdateWindow();   // the paint that follows the move draws the band and keeps it
        g.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
        g.UpdateWindow();
    }
    double lo, hi, step;
    y->GetRange(&lo, &hi, &step);
    EXPECT_LT(hi - lo, 0.1);
    ExpectSoundTicks(g, "zoom");
    shot(L"chart_ticks_zoom.bmp");

    // Pan by a third of the plot, right and up.
    g.SendMessage(WM_COMMAND, ID_XGRAPH_PAN);
    CPoint c = P.CenterPoint();
    g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + 1, c.y));
    g.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + P.Width() / 3, c.y - P.Height() / 3));
    g.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x + P.Width() / 3, c.y - P.Height() / 3));
    g.UpdateWindow();
    ExpectSoundTicks(g, "pan");
    shot(L"chart_ticks_pan.bmp");

    // Back home, then the wheel: X three notches down, Y (with Shift) three up.
    g.SendMessage(WM_KEYUP, VK_HOME);
    for (int i = 0; i < 3; ++i) {
        g.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(c.x, c.y));
        g.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120), MAKELPARAM(c.x, c.y));
    }
    g.UpdateWindow();
    ExpectSoundTicks(g, "wheel");
    // The X labels start at the range: none lies left of the plot.
    x->GetRange(&lo, &hi, &step);
    for (const tagTICK& t : x->GetTicks()) EXPECT_GE(t.fValue, lo);
    shot(L"chart_ticks_wheel.bmp");

    // The plus key narrows every range by a tenth of its span at both ends, fifty times.
    for (int i = 0; i < 50; ++i) g.SendMessage(WM_KEYUP, VK_ADD);
    g.UpdateWindow();
    ExpectSoundTicks(g, "keys");
    shot(L"chart_ticks_keys.bmp");
}
