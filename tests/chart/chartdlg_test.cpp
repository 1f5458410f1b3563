// The chart's property dialogs: each page fills its controls from its object, Apply writes
// the page's values and repaints the chart, Cancel changes nothing, and the curve page adds
// moving averages and trends.
#include "chart_fixture.h"
#include "dialogdriver.h"
#include "menudriver.h"
#include "chart/chartpage.h"
#include "chart/chartdlg.h"
#include "chart/axisdlg.h"
#include "chart/curvedlg.h"
#include "chart/labeldlg.h"
#include "res/chart_ids.h"
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

using D = DialogDriver;

// Reads the combo's current selection index; Win32 returns -1 when nothing is selected, which the
// container test checks for the Y axis list.
int ComboSel(HWND h, int id) { return (int)::SendDlgItemMessageW(h, id, CB_GETCURSEL, 0, 0); }
int ComboCount(HWND h, int id) { return (int)::SendDlgItemMessageW(h, id, CB_GETCOUNT, 0, 0); }
// Copies item i of the combo into a 256-character buffer and returns it, so tests can compare
// entries such as "2 beta" as text.
std::wstring ComboText(HWND h, int id, int i)
{
    wchar_t buf[256] = {};
    ::SendDlgItemMessageW(h, id, CB_GETLBTEXT, i, (LPARAM)buf);
    return buf;
}
// CB_SETCURSEL raises no CBN_SELCHANGE, so the notification is sent to the page by hand; without
// it the page's selection handler would never run and nothing would follow from the choice.
void SelectCombo(HWND h, int id, int i)
{
    ::SendDlgItemMessageW(h, id, CB_SETCURSEL, i, 0);
    ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)::GetDlgItem(h, id));
}
// The page's window handle is the parent that the page's controls are looked up under by id.
HWND Page(CDialog* p) { return p->GetSafeHwnd(); }

// Builds n points at x = 0..n-1 with y = slope*i + 0.5*sin(0.7*i); for example, i = 2 with slope 1
// gives about 2.49. The wobble keeps the points off a straight line.
std::vector<tagSERIEPOINT> Line(int n, double slope = 1.0)
{
    std::vector<tagSERIEPOINT> v(n);
    for (int i = 0; i < n; ++i) v[i] = {double(i), slope * i + 0.5 * std::sin(i * 0.7)};
    return v;
}

// Each test gets a fresh host holding three 20-point curves named alpha, beta and gamma, with
// slopes 1, 2 and 3. Gamma alone passes 1 as the fourth argument, and the tests rely on a second X
// axis titled distance and a Y axis titled ohms.
class ChartDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = new ChartHost;
        g = &host->m_graph;
        // Interaction is on by default here; the properties command test shows that the chart page
        // opens from the command only in this state.
        g->SetInteractive(true);
        const wchar_t* names[3] = {L"alpha", L"beta", L"gamma"};
        for (int c = 0; c < 3; ++c) {
            auto pts = Line(20, c + 1.0);
            CXGraphDataSerie* s = g->SetCurveData(pts.data(), (int)pts.size(), c, c == 2 ? 1 : 0, 0, true);
            s->SetName(names[c]);
        }
        g->GetXAxis(0)->SetTitle(L"time");
        g->GetXAxis(1)->SetTitle(L"distance");
        g->GetYAxis(0)->SetTitle(L"ohms");
        // Processes the pending messages so the chart's first paint is done before a test begins,
        // and Repainted then starts from a settled window.
        host->Pump();
    }
    void TearDown() override { delete host; }

    // Whether the chart has been invalidated since the last call.
    bool Repainted()
    {
        // GetUpdateRect with FALSE only asks whether a region is pending, without erasing.
        // ValidateRect then clears the region, so each call reports only invalidations made since
        // the previous call. That is why tests call it once before pressing Apply.
        RECT r;
        bool dirty = ::GetUpdateRect(g->GetSafeHwnd(), &r, FALSE) != FALSE;
        ::ValidateRect(g->GetSafeHwnd(), nullptr);
        return dirty;
    }

    ChartHost* host = nullptr;
    // Points into host and becomes dangling once TearDown deletes the host.
    CXGraph* g = nullptr;
};

TEST_F(ChartDialogs, ContainerStartsOnTheGivenCurveAndSwitchesAxesFromTheChartPage)
{
    // With recorded prompts, message boxes are stored in drv.prompts instead of being shown. Each
    // Then callback runs on the next dialog that opens while drv lives, in the order the callbacks
    // were queued.
    D drv(D::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = g;
    // Setting the curve makes the container open on its curve page, tab 2, with the chart page
    // hidden.
    dlg.m_pSerie = g->GetCurve(1);
    std::wstring axisTitle, curveName, xAxisTitle;
    int tab = -1, ySelAfter = 0, ySelBefore = -1;
    bool curveVisible = false, chartVisible = true;
    drv.Then([&](HWND h) {
        tab = (int)::SendDlgItemMessageW(h, IDC_XG_TABS, TCM_GETCURSEL, 0, 0);
        curveVisible = ::IsWindowVisible(Page(dlg.m_pCurveDlg)) != FALSE;
        chartVisible = ::IsWindowVisible(Page(dlg.m_pChartDlg)) != FALSE;
        axisTitle = D::Text(Page(dlg.m_pAxisDlg), IDC_XG_TITLE);
        curveName = D::Text(Page(dlg.m_pCurveDlg), IDC_XG_TITLE);
        HWND chart = Page(dlg.m_pChartDlg);
        // The axis page starts on the first Y axis, ohms, and the chart page's Y list shows entry
        // 0.
        ySelBefore = ComboSel(chart, IDC_XG_YAXES);
        // Choosing X axis 1 on the chart page retargets the axis page, so its title becomes
        // distance and the Y list loses its selection (-1). Only one axis is edited at a time.
        SelectCombo(chart, IDC_XG_XAXES, 1);
        xAxisTitle = D::Text(Page(dlg.m_pAxisDlg), IDC_XG_TITLE);
        ySelAfter = ComboSel(chart, IDC_XG_YAXES);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    // The callback cancels, so DoModal returns IDCANCEL and nothing is written back.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(2, tab);
    EXPECT_TRUE(curveVisible);
    EXPECT_FALSE(chartVisible);
    EXPECT_EQ(L"ohms", axisTitle);
    EXPECT_EQ(L"beta", curveName);
    EXPECT_EQ(0, ySelBefore);
    EXPECT_EQ(L"distance", xAxisTitle);
    EXPECT_EQ(-1, ySelAfter);
    // After the switch, the axis page's target pointer is the chart's second X axis itself.
    EXPECT_EQ(g->GetXAxis(1), dlg.m_pAxisDlg->m_pAxis);
    EXPECT_TRUE(drv.unexpected.empty());
}

TEST_F(ChartDialogs, ChartPageFillsAppliesAndKeepsAnOutOfRangeSnapDistance)
{
    // The chart is given known values first, so the page's loaded controls can be matched against
    // them.
    g->SetBackColor(RGB(10, 20, 30));
    g->SetShowLegend(true);
    g->SetSnapDistance(7);
    g->SetLegendPosition(1);
    D drv(D::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = g;
    bool legendChecked = false, sideEnabledAfter = true, applyBefore = true, applyAfterColour = false,
         applyAfterApply = true, repainted = false;
    std::wstring snap;
    int side = -1;
    COLORREF back = 0;
    drv.Then([&](HWND h) {
        HWND p = Page(dlg.m_pChartDlg);
        legendChecked = D::Checked(p, IDC_XG_SHOWLEGEND);
        snap = D::Text(p, IDC_XG_SNAPDIST);
        side = ComboSel(p, IDC_XG_LEGENDPOS);
        back = dlg.m_pChartDlg->m_cpBackground.GetColor();
        // Apply starts disabled because nothing has changed yet; any edit enables it, and a
        // successful Apply disables it again.
        applyBefore = D::Enabled(p, IDC_XG_APPLY);
        ::SendMessageW(p, WM_COLOR_SELCHANGE, RGB(1, 2, 3), IDC_XG_BACKCOLOR);
        applyAfterColour = D::Enabled(p, IDC_XG_APPLY);
        // Unchecking the legend also disables the legend position combo.
        D::Click(p, IDC_XG_SHOWLEGEND);
        sideEnabledAfter = D::Enabled(p, IDC_XG_LEGENDPOS);
        // 150 lies beyond the limit the page allows. Apply then refuses only this field with a
        // prompt naming 100, keeps 7, and still writes the legend change.
        D::SetText(p, IDC_XG_SNAPDIST, L"150");
        // Clears any pending invalidation so that the next call sees only what Apply caused.
        Repainted();
        D::Click(p, IDC_XG_APPLY);
        repainted = Repainted();
        applyAfterApply = D::Enabled(p, IDC_XG_APPLY);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    EXPECT_TRUE(legendChecked);
    EXPECT_EQ(L"7", snap);
    EXPECT_EQ(1, side);
    EXPECT_EQ(RGB(10, 20, 30), back);
    EXPECT_FALSE(applyBefore);
    EXPECT_TRUE(applyAfterColour);
    EXPECT_FALSE(sideEnabledAfter);
    EXPECT_TRUE(repainted);
    EXPECT_FALSE(applyAfterApply);
    EXPECT_FALSE(g->GetShowLegend());
    EXPECT_EQ(7, g->GetSnapDistance()) << "a failed entry keeps its previous value";
    ASSERT_FALSE(drv.prompts.empty());
    // The refusal prompt for 150 must mention the allowed limit of 100.
    EXPECT_NE(std::wstring::npos, drv.prompts.back().find(L"100"));
}

TEST_F(ChartDialogs, CancelChangesNothing)
{
    D drv(D::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = g;
    dlg.m_pSerie = g->GetCurve(0);
    drv.Then([&](HWND h) {
        // Edits on all three pages are discarded by Cancel; the fixture's name, title and shown
        // legend must survive.
        D::SetText(Page(dlg.m_pCurveDlg), IDC_XG_TITLE, L"renamed");
        D::SetText(Page(dlg.m_pAxisDlg), IDC_XG_TITLE, L"retitled");
        D::Click(Page(dlg.m_pChartDlg), IDC_XG_SHOWLEGEND);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    EXPECT_EQ(L"alpha", std::wstring(g->GetCurve(0)->GetName()));
    EXPECT_EQ(L"ohms", std::wstring(g->GetYAxis(0)->GetTitle()));
    EXPECT_TRUE(g->GetShowLegend());
}

// Runs the container on one axis, lets the test act on the axis page, then cancels.
void RunAxisPage(ChartHost* host, CXGraphAxis* axis, std::function<void(CAxisDlg&, HWND)> act)
{
    D drv(D::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = &host->m_graph;
    dlg.m_pAxis = axis;
    drv.Then([&](HWND h) {
        act(*dlg.m_pAxisDlg, Page(dlg.m_pAxisDlg));
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
}

TEST_F(ChartDialogs, AxisPageLabelFormatFollowsDecimalsAndRange)
{
    struct Case { double lo, hi; const wchar_t* format; };
    const Case cases[] = {
        {0, 2000000, L"%5.3e"},
        {0, 10, L"%5.3f"},
        {0.0000001, 1, L"%5.3e"},
        {-5000000, 0, L"%5.3e"},
    };
    for (const Case& c : cases) {
        CXGraphAxis* a = g->GetYAxis(0);
        // Each pass resets the format to one decimal, so the page must load "1" into the decimals
        // field every time.
        a->SetNumberFormat(L"%5.1f");
        a->SetAutoScale(false);
        std::wstring decimals;
        RunAxisPage(host, a, [&](CAxisDlg& d, HWND p) {
            decimals = D::Text(p, IDC_XG_DECIMALS);
            // The range fields take effect only with autoscale off (see the enabling test), so the
            // box is cleared if it is checked.
            if (D::Checked(p, IDC_XG_AUTOSCALE)) D::Click(p, IDC_XG_AUTOSCALE);
            wchar_t t[64];
            // %.10g writes each bound as short text; for example, 0.0000001 becomes 1e-07.
            swprintf(t, 64, L"%.10g", c.lo);
            D::SetText(p, IDC_XG_MIN, t);
            swprintf(t, 64, L"%.10g", c.hi);
            D::SetText(p, IDC_XG_MAX, t);
            D::SetText(p, IDC_XG_STEP, L"0");
            // With 3 decimals, Apply builds the format from the range: 0..10 gives %5.3f, while
            // 0..2000000, -5000000..0 and 0.0000001..1 each give %5.3e.
            D::SetText(p, IDC_XG_DECIMALS, L"3");
            d.Apply();
        });
        EXPECT_EQ(L"1", decimals);
        EXPECT_EQ(std::wstring(c.format), std::wstring(a->GetNumberFormat())) << c.lo << " .. " << c.hi;
        double lo, hi, step;
        a->GetRange(&lo, &hi, &step);
        EXPECT_DOUBLE_EQ(c.lo, lo);
        EXPECT_DOUBLE_EQ(c.hi, hi);
    }
}

TEST_F(ChartDialogs, AxisPageDateStepLoadsInItsLargestUnitAndAppliesBack)
{
    struct Case { int seconds; const wchar_t* count; int unit; };
    // The step is given in seconds and stored in days. Per the table, 60 s loads as 60 in unit 0,
    // 3600 s as 60 in unit 1, 7200 s as 2 in unit 2, 86400 s as 24 in unit 2, and 172800 s as 2 in
    // unit 3.
    const Case cases[] = {{7200, L"2", 2}, {172800, L"2", 3}, {86400, L"24", 2}, {3600, L"60", 1}, {60, L"60", 0}};
    for (const Case& c : cases) {
        CXGraphAxis* a = g->GetXAxis(0);
        a->SetAutoScale(false);
        a->SetDateTime(true);
        a->SetNumberFormat(L"%d.%m.\n%H:%M");
        // The range spans one day in day units, and the step is converted from seconds to days;
        // for example, 7200/86400 is about 0.0833.
        ASSERT_TRUE(a->SetRange(45000.0, 45001.0, c.seconds / 86400.0));
        std::wstring count, fmt;
        int unit = -1;
        RunAxisPage(host, a, [&](CAxisDlg& d, HWND p) {
            count = D::Text(p, IDC_XG_TIMECOUNT);
            unit = ComboSel(p, IDC_XG_TIMEUNIT);
            // The edit box shows the format's newline as the two characters backslash and n, which
            // Apply turns back into a newline (checked at the end of the loop).
            fmt = D::Text(p, IDC_XG_DATEFORMAT);
            d.Apply();
        });
        EXPECT_EQ(std::wstring(c.count), count) << c.seconds;
        EXPECT_EQ(c.unit, unit) << c.seconds;
        EXPECT_EQ(L"%d.%m.\\n%H:%M", fmt);
        double lo, hi, step;
        a->GetRange(&lo, &hi, &step);
        // Apply writes the step back in days; converting it to seconds must return the case's
        // value within 1e-6.
        EXPECT_NEAR(c.seconds, step * 86400.0, 1e-6);
        EXPECT_NEAR(45000.0, lo, 1e-6);
        EXPECT_NEAR(45001.0, hi, 1e-6);
        EXPECT_EQ(L"%d.%m.\n%H:%M", std::wstring(a->GetNumberFormat()));
    }
}

TEST_F(ChartDialogs, AxisPageEnablesControlsByAutoScaleAndDateTime)
{
    CXGraphAxis* a = g->GetYAxis(0);
    a->SetAutoScale(false);
    a->SetDateTime(false);
    struct State { bool range, dates, decimals, format; };
    State start{}, autoOn{}, dateOn{};
    // Reads the control groups: range needs min, max and step all enabled; dates is true if any
    // date control is enabled; decimals needs the field, its spin and placement; format is the
    // date format field.
    auto read = [](HWND p) {
        return State{D::Enabled(p, IDC_XG_MIN) && D::Enabled(p, IDC_XG_MAX) && D::Enabled(p, IDC_XG_STEP),
                     D::Enabled(p, IDC_XG_MINDATE) || D::Enabled(p, IDC_XG_MAXTIME) || D::Enabled(p, IDC_XG_TIMEUNIT) ||
                         D::Enabled(p, IDC_XG_TIMECOUNT),
                     D::Enabled(p, IDC_XG_DECIMALS) && D::Enabled(p, IDC_XG_DECIMALS_SPIN) && D::Enabled(p, IDC_XG_PLACEMENT),
                     D::Enabled(p, IDC_XG_DATEFORMAT)};
    };
    RunAxisPage(host, a, [&](CAxisDlg&, HWND p) {
        start = read(p);
        D::Click(p, IDC_XG_AUTOSCALE);
        autoOn = read(p);
        // Autoscale is turned back off before date mode, so dateOn shows the effect of date mode
        // alone.
        D::Click(p, IDC_XG_AUTOSCALE);
        D::Click(p, IDC_XG_DATETIME);
        dateOn = read(p);
        // In date mode, the looser any-of reading is replaced by a check that the date, time and
        // unit controls are all enabled.
        dateOn.dates = D::Enabled(p, IDC_XG_MINDATE) && D::Enabled(p, IDC_XG_MAXTIME) && D::Enabled(p, IDC_XG_TIMEUNIT);
    });
    EXPECT_TRUE(start.range);
    EXPECT_FALSE(start.dates);
    EXPECT_TRUE(start.decimals);
    EXPECT_FALSE(start.format);
    EXPECT_FALSE(autoOn.range);
    EXPECT_FALSE(autoOn.dates);
    EXPECT_FALSE(dateOn.range);
    EXPECT_TRUE(dateOn.dates);
    EXPECT_FALSE(dateOn.decimals);
    EXPECT_TRUE(dateOn.format);
    // The toggles were never applied before Cancel, so the axis keeps its number mode.
    EXPECT_FALSE(a->GetDateTime()) << "nothing applied";
}

TEST_F(ChartDialogs, CurvePageFillPartnerAndDependentControls)
{
    D drv(D::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = g;
    dlg.m_pSerie = g->GetCurve(0);
    std::vector<std::wstring> partners;
    bool radiosBefore = true, radiosAfter = false, partnerAfter = false, markersOff = true, repainted = false;
    drv.Then([&](HWND h) {
        HWND p = Page(dlg.m_pCurveDlg);
        // The partner list holds the other curves as "number name", with the number one above the
        // curve index; the page's own curve, alpha, is left out.
        for (int i = 0; i < ComboCount(p, IDC_XG_FILLPARTNER); ++i) partners.push_back(ComboText(p, IDC_XG_FILLPARTNER, i));
        radiosBefore = D::Enabled(p, IDC_XG_FILL_HORZ) || D::Enabled(p, IDC_XG_FILL_SOLID);
        // The fill style radios and the partner combo stay disabled until fill area is checked.
        D::Click(p, IDC_XG_FILLAREA);
        radiosAfter = D::Enabled(p, IDC_XG_FILL_HORZ) && D::Enabled(p, IDC_XG_FILL_SOLID) &&
                      D::Enabled(p, IDC_XG_FILLTRANSPARENT);
        partnerAfter = D::Enabled(p, IDC_XG_FILLPARTNER);
        // Makes sure markers are checked, so the next click always turns them off and disables the
        // marker controls.
        if (!D::Checked(p, IDC_XG_SHOWMARKERS)) D::Click(p, IDC_XG_SHOWMARKERS);
        D::Click(p, IDC_XG_SHOWMARKERS);
        markersOff = D::Enabled(p, IDC_XG_MARKER_NUMBERED) || D::Enabled(p, IDC_XG_MARKER_SYMBOL) ||
                     D::Enabled(p, IDC_XG_MARKERTYPE);
        // Solid fill is stored as fill style 6, and partner entry 0 stores curve index 1 (beta),
        // since alpha is missing from the list.
        D::Click(p, IDC_XG_FILL_SOLID);
        SelectCombo(p, IDC_XG_FILLPARTNER, 0);
        D::SetText(p, IDC_XG_TITLE, L"renamed");
        Repainted();
        D::Click(p, IDC_XG_APPLY);
        repainted = Repainted();
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    ASSERT_EQ(2u, partners.size());
    EXPECT_EQ(L"2 beta", partners[0]);
    EXPECT_EQ(L"3 gamma", partners[1]);
    EXPECT_FALSE(radiosBefore);
    EXPECT_TRUE(radiosAfter);
    EXPECT_TRUE(partnerAfter);
    EXPECT_FALSE(markersOff);
    EXPECT_TRUE(repainted);
    CXGraphDataSerie* s = g->GetCurve(0);
    EXPECT_EQ(L"renamed", std::wstring(s->GetName()));
    EXPECT_TRUE(s->GetFillArea());
    EXPECT_EQ(6, s->GetFillStyle());
    EXPECT_EQ(1, s->GetFillPartner());
    EXPECT_FALSE(s->GetShowMarkers());

    // Reloading selects the partner's entry again.
    CChartPage again(CWnd::FromHandle(host->m_hWnd));
    again.m_pGraph = g;
    again.m_pSerie = s;
    int sel = -1;
    drv.Then([&](HWND h) {
        sel = ComboSel(Page(again.m_pCurveDlg), IDC_XG_FILLPARTNER);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    again.DoModal();
    EXPECT_EQ(0, sel);
}

// Runs the curve page on curve `index` and presses one of its derived-curve buttons; the
// dialog that button opens gets `inner`.
void RunDerived(ChartHost* host, int index, int button, D& drv, std::function<void(HWND)> inner,
                std::function<void(HWND)> inner2 = nullptr)
{
    // Three callbacks are queued in order. The first runs on the container and clicks the button,
    // and inner runs on the dialog that the click opens. Only after that nested dialog closes does
    // the first callback cancel the container. The lambdas capture dlg and button by reference,
    // both of which live until DoModal returns.
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = &host->m_graph;
    dlg.m_pSerie = host->m_graph.GetCurve(index);
    drv.Then([&](HWND h) {
        D::Click(Page(dlg.m_pCurveDlg), button);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    drv.Then(inner);
    if (inner2) drv.Then(inner2);
    dlg.DoModal();
}

TEST_F(ChartDialogs, MovingAverageLimitsThePeriodToHalfTheCurve)
{
    // A 15-point curve added as index 3 makes the period limit half the curve: 15/2 = 7.
    auto pts = Line(15);
    g->SetCurveData(pts.data(), 15, 3, 0, 0, true)->SetName(L"short");
    D drv(D::Prompts::Recorded);
    std::wstring period;
    RunDerived(host, 3, IDC_XG_MOVINGAVG, drv, [&](HWND h) {
        period = D::Text(h, IDC_XG_PERIOD);
        // Draw style entry 2 produces the name suffix "AVG, exponential".
        SelectCombo(h, IDC_XG_DRAWSTYLE, 2);
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);   // 10 is above 7: refused, the dialog stays
        D::SetText(h, IDC_XG_PERIOD, L"7");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(L"10", period);
    ASSERT_EQ(1u, drv.prompts.size());
    EXPECT_NE(std::wstring::npos, drv.prompts[0].find(L"7"));
    ASSERT_EQ(5, g->GetCurveCount());
    EXPECT_EQ(L"short AVG, exponential", std::wstring(g->GetCurve(4)->GetName()));
    // The average has as many points as its source, 15, and is appended at index 4 while the
    // source stays at index 3.
    EXPECT_EQ(15, g->GetCurve(4)->GetCount());
    EXPECT_EQ(L"short", std::wstring(g->GetCurve(3)->GetName()));
}

// The page finds its curve again after adding one by where the curve is now: with a curve
// deleted before, the index the curve was added under names another one.
TEST_F(ChartDialogs, DerivedCurveAfterADeletionKeepsThePageOnItsCurve)
{
    // Deleting alpha leaves beta at index 0 and gamma at index 1.
    ASSERT_TRUE(g->DeleteCurve(0));   // beta and gamma move up; gamma was added as curve 2
    ASSERT_EQ(L"gamma", std::wstring(g->GetCurve(1)->GetName()));
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = g;
    dlg.m_pSerie = g->GetCurve(1);
    D drv(D::Prompts::Recorded);
    drv.Then([&](HWND h) {
        HWND page = Page(dlg.m_pCurveDlg);
        D::Click(page, IDC_XG_MOVINGAVG);
        // Back on the page: rename its curve and apply.
        D::SetText(page, IDC_XG_TITLE, L"renamed");
        D::Click(page, IDC_XG_APPLY);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    drv.Then([&](HWND h) {
        // A period of 3 is within half of gamma's 20 points.
        D::SetText(h, IDC_XG_PERIOD, L"3");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    dlg.DoModal();
    ASSERT_EQ(3, g->GetCurveCount());
    EXPECT_EQ(L"beta", std::wstring(g->GetCurve(0)->GetName()));
    // The rename lands on gamma, now at index 1, and not on the average added after it, so the
    // page still holds its own curve.
    EXPECT_EQ(L"renamed", std::wstring(g->GetCurve(1)->GetName()));
    EXPECT_EQ(L"gamma AVG, simple", std::wstring(g->GetCurve(2)->GetName()));
    EXPECT_EQ(g->GetCurve(1), dlg.m_pSerie);
}

TEST_F(ChartDialogs, TrendsAddCurvesWithTheirExtension)
{
    auto pts = Line(100);
    // 100 points plus an extension of 50 give each trend 150 points.
    g->SetCurveData(pts.data(), 100, 3, 0, 0, true)->SetName(L"long");
    struct Case { int button; const wchar_t* name; };
    const Case cases[] = {{IDC_XG_LINTREND, L"long Trend (lin.)"}, {IDC_XG_CUBTREND, L"long Trend (cub.)"},
                          {IDC_XG_POLYTREND, L"long Trend (poly.) "}};
    int objects = g->GetObjectCount();
    for (const Case& c : cases) {
        D drv(D::Prompts::Recorded);
        int before = g->GetCurveCount();
        RunDerived(host, 3, c.button, drv, [&](HWND h) {
            D::SetText(h, IDC_XG_EXTENSION, L"50");
            // The degree field is filled on every pass; for the linear and cubic buttons it has no
            // visible effect in this test.
            D::SetText(h, IDC_XG_DEGREE, L"3");
            ::SendMessageW(h, WM_COMMAND, IDOK, 0);
        });
        ASSERT_EQ(before + 1, g->GetCurveCount()) << std::wstring(c.name).c_str();
        EXPECT_EQ(std::wstring(c.name), std::wstring(g->GetCurve(before)->GetName()));
        EXPECT_EQ(150, g->GetCurve(before)->GetCount());
    }
    // The polynomial's formula is placed on the chart as a label.
    ASSERT_EQ(objects + 1, g->GetObjectCount());
    // The tail of m_Objects is the latest object added; dynamic_cast returns null if it is not a
    // label.
    CXGraphLabel* label = dynamic_cast<CXGraphLabel*>((CObject*)g->m_Objects.GetTail());
    ASSERT_NE(nullptr, label);
    std::wstring formula = (LPCWSTR)label->GetText();
    EXPECT_EQ(0u, formula.find(L"f(x)="));
    EXPECT_NE(std::wstring::npos, formula.find(L"*X^1"));
    // The formula must not end with a line break or a dangling plus sign.
    EXPECT_NE(L'\n', formula.back());
    EXPECT_NE(L'+', formula.back());
}

TEST_F(ChartDialogs, FailedPolynomialFitIsReportedAndAddsNothing)
{
    tagSERIEPOINT two[2] = {{0, 1}, {1, 2}};
    // Two points cannot support a degree-10 polynomial, so the fit must fail.
    g->SetCurveData(two, 2, 3, 0, 0, true)->SetName(L"pair");
    int curves = g->GetCurveCount(), objects = g->GetObjectCount();
    D drv(D::Prompts::Recorded);
    RunDerived(host, 3, IDC_XG_POLYTREND, drv, [&](HWND h) {
        D::SetText(h, IDC_XG_DEGREE, L"10");
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(1u, drv.prompts.size());
    CString expected;
    expected.LoadString(IDS_XGRAPH_POLYNOMIAL_FAILED);
    // The failure is reported with exactly one prompt, whose text is the resource string.
    EXPECT_EQ(std::wstring((LPCWSTR)expected), drv.prompts[0]);
    EXPECT_EQ(curves, g->GetCurveCount());
    EXPECT_EQ(objects, g->GetObjectCount());
}

TEST_F(ChartDialogs, LabelDialogFillsAndAppliesOnOK)
{
    // The label's state is set so that each control's loaded value can be checked against it.
    CXGraphLabel* label = g->InsertLabel(CRect(10, 10, 100, 60), L"note");
    label->SetBorder(true);
    label->SetTransparent(false);
    label->SetAlignment(1);
    label->SetAttachedCurve(2);
    label->SetBackColor(RGB(200, 100, 50));
    D drv(D::Prompts::Recorded);
    CLabelDlg dlg(g);
    dlg.m_pLabel = label;
    bool border = false;
    int align = -1, curve = -1;
    std::wstring first;
    COLORREF back = 0;
    drv.Then([&](HWND h) {
        border = D::Checked(h, IDC_XG_BORDER);
        align = ComboSel(h, IDC_XG_ALIGNMENT);
        curve = ComboSel(h, IDC_XG_ATTACHEDCURVE);
        // Attached-curve entries read "01 alpha": a two-digit number one above the curve index.
        // Entry 2 is therefore curve 2.
        first = ComboText(h, IDC_XG_ATTACHEDCURVE, 0);
        back = dlg.m_cpBackColor.GetColor();
        D::Click(h, IDC_XG_BORDER);
        D::Click(h, IDC_XG_TRANSPARENT);
        SelectCombo(h, IDC_XG_ALIGNMENT, 2);
        SelectCombo(h, IDC_XG_ATTACHEDCURVE, 0);
        ::SendMessageW(h, WM_COMMAND, IDOK, 0);
    });
    // OK applies the dialog's values to the label: border off, transparent on, alignment 2,
    // attached curve 0.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(border);
    EXPECT_EQ(1, align);
    EXPECT_EQ(2, curve);
    EXPECT_EQ(L"01 alpha", first);
    EXPECT_EQ(RGB(200, 100, 50), back);
    EXPECT_FALSE(label->GetBorder());
    EXPECT_TRUE(label->GetTransparent());
    EXPECT_EQ(2u, label->GetAlignment());
    EXPECT_EQ(0, label->GetAttachedCurve());
}

// The label's "Properties", offered on a right release inside the current label, opens the
// label's dialog, also with interaction off; its OK changes the label.
TEST_F(ChartDialogs, LabelPropertiesItemOpensTheLabelDialogAlsoWithInteractionOff)
{
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        g->SetInteractive(interactive);
        CXGraphLabel* label = g->InsertLabel(CRect(10, 10, 100, 60), L"note");
        label->SetBorder(true);
        // (50, 30) lies inside the label's rectangle (10, 10, 100, 60).
        const LPARAM in = MAKELPARAM(50, 30);
        g->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, in);
        g->SendMessage(WM_LBUTTONUP, 0, in);
        // A left click inside the label makes it the current object, which the right-click menu
        // then acts on.
        ASSERT_EQ(g->GetCurrentObject(), label);
        ContextMenuDriver menus;
        // The menu driver picks the label properties item when the menu appears, and counts how
        // often a menu is shown.
        menus.Choose(ID_XGRAPH_LABELPROPERTIES);
        D drv(D::Prompts::Recorded);
        bool opened = false;
        drv.Then([&](HWND h) {
            opened = true;
            D::Click(h, IDC_XG_BORDER);
            ::SendMessageW(h, WM_COMMAND, IDOK, 0);
        });
        g->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, in);
        g->SendMessage(WM_RBUTTONUP, 0, in);
        EXPECT_EQ(menus.shown, 1);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(label->GetBorder());
        // Restores the fixture's interactive state after each pass.
        g->SetInteractive(true);
    }
}

TEST_F(ChartDialogs, PropertiesCommandOpensTheChartPageOnlyWithInteraction)
{
    D drv(D::Prompts::Recorded);
    bool opened = false;
    drv.Then([&](HWND h) {
        opened = true;
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    // The point lies outside the window, so the command targets the chart and opens the chart
    // page.
    g->m_CurrentPoint = CPoint(-50, -50);   // hits nothing: the chart itself
    g->SendMessage(WM_COMMAND, ID_XGRAPH_PROPERTIES, 0);
    EXPECT_TRUE(opened);

    opened = false;
    // With interaction off, the same command opens no dialog, so the second callback never runs.
    g->SetInteractive(false);
    drv.Then([&](HWND h) {
        opened = true;
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    g->SendMessage(WM_COMMAND, ID_XGRAPH_PROPERTIES, 0);
    EXPECT_FALSE(opened);
}

}  // namespace

namespace {

// Writes a picture of the axis page to the folder named by PELTA_SHOT_DIR, for a person to
// look at; without that variable there is nothing to do.
TEST_F(ChartDialogs, AxisPagePicture)
{
    wchar_t dir[MAX_PATH] = {};
    // GetEnvironmentVariableW returns 0 when the variable is absent, which skips the test.
    if (!::GetEnvironmentVariableW(L"PELTA_SHOT_DIR", dir, MAX_PATH)) GTEST_SKIP() << "PELTA_SHOT_DIR not set";
    D drv(D::Prompts::Recorded);
    CChartPage dlg(CWnd::FromHandle(host->m_hWnd));
    dlg.m_pGraph = g;
    dlg.m_pAxis = g->GetYAxis(0);
    BOOL written = FALSE;
    drv.Then([&](HWND h) {
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT r;
        ::GetWindowRect(h, &r);
        CClientDC screen(nullptr);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, r.right - r.left, r.bottom - r.top);
        CBitmap* old = mem.SelectObject(&bmp);
        ::EnumChildWindows(h, [](HWND c, LPARAM) -> BOOL { ::UpdateWindow(c); return TRUE; }, 0);
        MSG m;
        while (::PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&m);
        ::BitBlt(mem.GetSafeHdc(), 0, 0, r.right - r.left, r.bottom - r.top, screen.GetSafeHdc(), r.left, r.top, SRCCOPY);
        // The original bitmap is put back so bmp is no longer selected into a DC before it is
        // converted.
        mem.SelectObject(old);
        // The returned global memory block is written out as a file and then freed with
        // GlobalFree.
        HGLOBAL dib = CXGraph::BitmapToDIB(&bmp, BI_RGB, nullptr);
        written = CXGraph::WriteBitmapFile(CString(dir) + L"\\axispage.bmp", dib);
        ::GlobalFree(dib);
        ::SendMessageW(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    EXPECT_TRUE(written);
}

}  // namespace
