// The graph page printed after the chart's keys have moved its ranges: on paper, as on the
// screen, every axis label is a number of its own (none run together), and the labels lie
// where their values are: evenly spaced by their values along each axis. The page is kept as
// a picture for people to look at.
#include "reports_fixture.h"
#include "app/printreport.h"
#include "screenshots.h"
#include <cmath>
#include <cstdlib>

using namespace reports;

namespace {

// A word that is one number and nothing else.
bool Number(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

struct Tick {
    double value;
    double at;   // the middle of the word along its axis, in points
};

// The ticks lie on a straight line through the first and the last: every middle within a
// point and a half of where its value puts it, the values distinct and ascending.
void ExpectEvenlyPlaced(const std::vector<Tick>& ticks, const char* axis)
{
    SCOPED_TRACE(axis);
    ASSERT_GE(ticks.size(), 4u);
    const Tick& a = ticks.front();
    const Tick& b = ticks.back();
    ASSERT_NE(a.value, b.value);
    const double perUnit = (b.at - a.at) / (b.value - a.value);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].at, a.at + (ticks[i].value - a.value) * perUnit, 1.5) << ticks[i].value;
        if (i > 0) {
            EXPECT_NE(ticks[i].value, ticks[i - 1].value);
        }
    }
}

}  // namespace

class PrintedGraphTicks : public ReportsFixture {};

TEST_F(PrintedGraphTicks, LabelsStandApartAtTheirValuesAfterTheKeys)
{
    if (!HavePrinter() || !pdftools::HaveTool("pdftoppm"))
        GTEST_SKIP() << "no PDF printer";
    Open(L"reports-graph-keys", FillFixedDocument);
    ShowMeasuredTrace();
    const CCriteria& c = m_pDoc->m_pDefinitions->m_criteria;

    // The keys as the chart receives them when it has the focus.
    CXGraph& chart = m_pView->m_chart;
    chart.SetFocus();
    for (UINT vk : {VK_ADD, VK_ADD, VK_LEFT, VK_UP, VK_SUBTRACT}) {
        chart.PostMessage(WM_KEYDOWN, vk, 1);
        chart.PostMessage(WM_KEYUP, vk, 0xC0000001);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    chart.UpdateWindow();
    double lo, hi, step;
    chart.GetXAxis(0)->GetRange(&lo, &hi, &step);
    ASSERT_NE(lo, (c.m_dFrom - 0.5)) << "the keys moved the range";

    std::wstring file = PrintFromMenu(ID_PRINT_GRAPH);
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords(file, pdf));
    pdftools::Image page;
    EXPECT_TRUE(pdftools::RenderPage(file, 1, 100, page, ScreenshotPath(L"graph_page_after_keys.png")));

    // X: the numbers on the line of the axis title, below the plot.
    const pdftools::Word* title = pdf.Find("Inches", 1);
    ASSERT_NE(title, nullptr);
    std::vector<Tick> x;
    for (const pdftools::Word& w : pdftools::Line(pdf, 1, title->yMin)) {
        double v = 0;
        if (&w != title && w.text != "Inches") {
            EXPECT_TRUE(Number(w.text, v)) << "not one number: " << w.text;
            x.push_back({v, (w.xMin + w.xMax) / 2});
        }
    }
    ExpectEvenlyPlaced(x, "X");

    // Y: the numbers right-aligned left of the plot, between the page header and the X line.
    const pdftools::Word* header = pdf.Find("Data", 1);
    ASSERT_NE(header, nullptr);
    std::vector<std::pair<double, pdftools::Word>> left;
    for (const pdftools::Word& w : pdf.OnPage(1)) {
        double v = 0;
        if (w.yMin > header->yMax && w.yMax < title->yMin && w.xMax < x.front().at && Number(w.text, v))
            left.push_back({v, w});
    }
    std::vector<Tick> y;
    for (const auto& l : left)
        y.push_back({l.first, (l.second.yMin + l.second.yMax) / 2});
    std::sort(y.begin(), y.end(), [](const Tick& a, const Tick& b) { return a.value < b.value; });
    ExpectEvenlyPlaced(y, "Y");
}
