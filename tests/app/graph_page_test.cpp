// The graph page in print preview and on paper: the same marks on both, every one visible on
// the white page (the cursors are white on the screen's dark chart), and the cursor read-outs
// under the plot on both.
#include "reports_fixture.h"
#include "app/printreport.h"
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

// The dark pixels of a band of a page (fractions of its width and height).
int DarkIn(const pdftools::Image& page, double x0, double x1, double y0, double y1)
{
    int dark = 0;
    for (int y = (int)(y0 * page.height); y < (int)(y1 * page.height); ++y)
        for (int x = (int)(x0 * page.width); x < (int)(x1 * page.width); ++x)
            dark += Dark(page.At(x, y));
    return dark;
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

// A definition name, customer, path and board details of 1000 characters: on the graph page the
// header's values and the captions that hold the name (its own and the duration's "Test: ...")
// end inside the page's right margin, cut with "...", in the preview as on paper.
TEST_F(GraphPage, LongCaptionsAndHeaderEndInsideTheMarginInThePreviewAsOnPaper)
{
    if (!HavePrinter() || !pdftools::HaveTool("pdftoppm"))
        GTEST_SKIP() << "no PDF printer";
    HeaderTexts texts;
    Open(L"graph-long-texts", [&](CPeltaDoc& doc) {
        FillFixedDocument(doc);
        LengthenTexts(doc, 1000, 10);
        texts = LengthenHeader(doc, m_pFrame->m_strCompany, 1000, LongPath(1000));
    });
    m_pDoc->m_strPathName = LongPath(1000);
    ShowMeasuredTrace();
    const CString name = m_pDoc->m_pDefinitions->m_criteria.m_strName;
    m_pView->m_trace.m_strName = name;
    m_pView->OnUpdate(nullptr, 0, nullptr);

    m_pView->m_nPrintMode = CPrintReport::MODE_GRAPH;
    m_pView->SendMessage(WM_COMMAND, ID_PRINT_PREVIEW_CONTEXT);
    CPreviewView* pPreview = Preview();
    ASSERT_NE(pPreview, nullptr);
    const PreviewedAndPrinted printed = PreviewThenPrint(pPreview, L"graph-long-texts-preview.bmp");
    ASSERT_FALSE(printed.file.empty()) << "no PDF from the printer";
    const pdftools::Image& shown = printed.shown;
    const std::wstring& file = printed.file;
    const int W = printed.W;
    const double paperInches = printed.paperInches;
    pdftools::Image paper;
    ASSERT_TRUE(printed.Paper(1, paper));
    KeepShot(paper, L"graph-long-texts-paper.bmp");

    // On paper: the header's values and both captions cut, inside the margin.
    const double right = (W - 10) * 0.72 + 1.0;
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords(file, pdf));
    ExpectHeaderTexts(pdf, 1, (W - 1) * 0.72 + 1.0, texts.header, true);
    int captions = 0;
    for (const pdftools::Word& w : pdf.OnPage(1))
        if (w.text.compare(0, 6, "Topabc") == 0) {
            ++captions;
            EXPECT_LE(w.xMax, right) << w.text;
            EXPECT_EQ(name.Left((int)w.text.size() - 3).ToAnsi() + "...", w.text);
        }
    EXPECT_EQ(captions, 2);
    // In both: no dark ink between the margin and the page's edge over the header and the
    // captions (the chart's grid there is light), and the texts reach close to the margin.
    const double paperWidth = paperInches * 100, paperHeight = paperWidth * paper.height / paper.width;
    const double margin = 1.0 - 10.0 / paperWidth, bottom = 330.0 / paperHeight;
    for (const pdftools::Image* page : {&shown, (const pdftools::Image*)&paper}) {
        SCOPED_TRACE(page == &shown ? "preview" : "paper");
        EXPECT_EQ(DarkIn(*page, margin + 1.0 / page->width, 1.0, 0.0, bottom), 0);
        EXPECT_GT(DarkIn(*page, margin - 20.0 / paperWidth, margin, 0.0, bottom), 50);
    }
}

}  // namespace
