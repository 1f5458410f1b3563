// The graph page in print preview and on paper: the same marks on both, every one visible on
// the white page (the cursors are white on the screen's dark chart), and the cursor read-outs
// under the plot on both.
#include "reports_fixture.h"
#include "app/printreport.h"
#include "chart/xgraphlabel.h"
#include <cmath>

using namespace reports;

namespace {

bool Dark(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
}

// Columns of the page that hold a dark vertical line over most of the plot's height, counted
// as separate lines (neighbouring columns are one line).
int VerticalLines(const pdftools::Image& page)
{
    const int top = page.height * 3 / 10, bottom = page.height * 7 / 10;
    int lines = 0;
    bool inLine = false;
    for (int x = 0; x < page.width; ++x) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            dark += Dark(page.At(x, y));
        const bool line = dark > (bottom - top) * 8 / 10;
        lines += line && !inLine;
        inLine = line;
    }
    return lines;
}

// Whether the band just above the chart's bottom edge (where the cursor read-outs stand, under
// the X axis's labels) holds text in the left third of the page.
bool TextAboveTheChartsBottom(const pdftools::Image& page, double chartBottom)
{
    int ink = 0;
    for (int y = (int)((chartBottom - 0.045) * page.height); y < (int)(chartBottom * page.height); ++y)
        for (int x = page.width / 100; x < page.width / 3; ++x)
            ink += Dark(page.At(x, y));
    return ink > 20;
}

class GraphPage : public ReportsFixture {};

TEST_F(GraphPage, PreviewAndPaperShowTheSameMarksVisibleOnWhite)
{
    if (!HavePrinter() || !pdftools::HaveTool("pdftoppm"))
        GTEST_SKIP() << "no PDF printer";
    Open(L"graph-marks", FillFixedDocument);
    ASSERT_TRUE(m_pFrame->m_bShowCursors);
    ASSERT_EQ(m_pFrame->m_crCursors, RGB(255, 255, 255));
    CCriteria c = m_pDoc->m_pDefinitions->m_criteria;
    const int first = (int)((c.m_dFrom - 0.5) * c.m_dSamplesPerInch);
    const int count = (int)((c.m_dTo - c.m_dFrom + 0.5) * c.m_dSamplesPerInch);
    std::vector<double> values(count, 52.0);
    m_pView->m_trace.SetData(&c, values.data(), count, first, ZTraceSettings());
    // The cursors where a drag left them, clear of the grid's lines.
    m_pView->m_dCursor1 = 3.3;
    m_pView->m_dCursor2 = 6.6;
    m_pView->OnUpdate(nullptr, 0, nullptr);
    m_pView->m_chart.UpdateWindow();

    // The chart's own Print Preview (its menu sets the graph mode), then Print from there.
    m_pView->m_nPrintMode = CPrintReport::MODE_GRAPH;
    m_pView->SendMessage(WM_COMMAND, ID_PRINT_PREVIEW_CONTEXT);
    CPreviewView* pPreview = Preview();
    ASSERT_NE(pPreview, nullptr);
    int W = 0, H = 0;
    CPeltaView::PageSize(pPreview->m_pPreviewDC, W, H);
    const PreviewedAndPrinted printed = PreviewThenPrint(pPreview, L"graph-marks-preview.bmp");
    ASSERT_FALSE(printed.file.empty()) << "no PDF from the printer";
    const pdftools::Image& shown = printed.shown;
    const std::wstring& file = printed.file;
    pdftools::Image paper;
    ASSERT_TRUE(printed.Paper(1, paper));
    KeepShot(paper, L"graph-marks-paper.bmp");

    // The Y axis and both cursors, on paper as in the preview.
    EXPECT_EQ(VerticalLines(shown), 3);
    EXPECT_EQ(VerticalLines(paper), 3);
    // Under the plot, above the chart's bottom edge: the read-outs ("Prop", "Delta", "Dist"),
    // in both.
    const double chartBottom = 1.0 - 40.0 / H;
    EXPECT_TRUE(TextAboveTheChartsBottom(shown, chartBottom));
    EXPECT_TRUE(TextAboveTheChartsBottom(paper, chartBottom));
    pdftools::Document words;
    ASSERT_TRUE(pdftools::ReadWords(file, words));
    EXPECT_NE(words.Find("Prop:"), nullptr);
    // The screen's chart keeps its own colours.
    EXPECT_EQ(m_pView->m_chart.GetXAxis(0)->GetMarker(1).crColor, RGB(255, 255, 255));
    EXPECT_EQ(m_pView->m_chart.GetXAxis(0)->GetColor(), m_pFrame->m_crAxis);
}

// The graph page printed from a small frame, whose chart shows only the read-out lines that
// matter most: the page holds every line of the read-out, and the screen's chart keeps its
// own afterwards.
TEST_F(GraphPage, FromASmallFramePrintsTheWholeReadOut)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no PDF printer";
    Open(L"graph-small-frame", FillFixedDocument);
    m_pFrame->MoveWindow(0, 0, 600, 330);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ShowMeasuredTrace();
    std::vector<CXGraphLabel*> hidden;
    for (CXGraphLabel* l : {m_pView->m_pLabelTime, m_pView->m_pLabelLimits, m_pView->m_pLabelPositions,
                            m_pView->m_pLabelDuration})
        if (!l->GetVisible())
            hidden.push_back(l);
    ASSERT_FALSE(hidden.empty()) << "the small frame's chart shows every line";
    const CRect verdict = m_pView->m_pLabelVerdict->m_clRect;

    const std::wstring file = PrintFromMenu(ID_PRINT_GRAPH);
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";
    pdftools::Document words;
    ASSERT_TRUE(pdftools::ReadWords(file, words));
    for (const char* word : {"Avg:", "Max:", "Limit:", "Pos:", "nano-seconds"})
        EXPECT_NE(words.Find(word), nullptr) << word;
    for (CXGraphLabel* l : hidden)
        EXPECT_FALSE(l->GetVisible()) << l->GetText().ToAnsi();
    EXPECT_EQ(m_pView->m_pLabelVerdict->m_clRect, verdict);
}

}  // namespace
