// The three printed reports of the running program on the machine's print queue (a PDF
// printer), chosen through the menus, read back from the PDF the queue writes: the texts at
// their places, the page counts, the columns, the graph page's white ground; and a job the user
// cancels from its status dialog.
#include "reports_fixture.h"
#include "app/printreport.h"
#include <cmath>

using namespace reports;

namespace {

// The first word of each of the coupon list's default columns.
std::vector<std::string> CouponTitles()
{
    return {"Name", "Result", "Average", "Serial", "Job", "Layer", "Time/Date", "Min", "Max", "Std", "Operator"};
}

// Where a text of the page layout lands on paper: its box's left edge at x and its top a
// little below y, in points from the page's corner, for a text placed at (x, y) in 0.01 inch
// (y negative). The printer's driver lays lines out a few tenths of a percent taller.
void ExpectAt(const pdftools::Document& pdf, const char* word, int page, int x, int y, int height = 12)
{
    const double ex = x * 0.72, ey = -y * 0.72 + 1.5 * height / 12;
    const pdftools::Word* best = nullptr;
    for (const pdftools::Word& w : pdf.words)
        if (w.page == page && w.text == word &&
            (best == nullptr || std::hypot(w.xMin - ex, w.yMin - ey) < std::hypot(best->xMin - ex, best->yMin - ey)))
            best = &w;
    ASSERT_NE(best, nullptr) << word << " on page " << page;
    EXPECT_NEAR(best->xMin, ex, 1.0) << word << " on page " << page;
    EXPECT_NEAR(best->yMin, ey, 1.0 + 0.005 * ey) << word << " on page " << page;
}

// The width and height of the printer's page in 0.01 inch, as the view reckons them.
void PrinterPage(int& W, int& H)
{
    wchar_t name[256];
    DWORD len = 256;
    ::GetDefaultPrinterW(name, &len);
    CDC ic;
    ic.Attach(::CreateICW(L"WINSPOOL", name, nullptr, nullptr));
    // The report asks for landscape.
    W = (int)(std::max(ic.GetDeviceCaps(HORZSIZE), ic.GetDeviceCaps(VERTSIZE)) * 100 / 25.4);
    H = (int)(std::min(ic.GetDeviceCaps(HORZSIZE), ic.GetDeviceCaps(VERTSIZE)) * 100 / 25.4);
    ic.DeleteDC();
}

}  // namespace

class PrintedReports : public ReportsFixture {};

TEST_F(PrintedReports, DefinitionsFromTheFileMenu)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no PDF printer";
    Open(L"reports-definitions", FillFixedDocument);
    std::wstring file = PrintFromMenu(ID_PRINT_DEFINITIONS);
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords(file, pdf));
    EXPECT_EQ(pdf.Pages(), 1);
    int W = 0, H = 0;
    PrinterPage(W, H);

    // The page header: labels at 0.10 inch, values at 2.00 inch, 0.15 inch apart.
    const struct { const char* label; const char* value; } header[] = {
        {"Customer", "Korvane"}, {"Board", "Backplane"}, {"Part", "PN-1001"}, {"Revision", "C"},
        {"Job", "J-77"},         {"Work", "WO-5"},       {"Date", nullptr},   {"Data", nullptr}};
    for (int i = 0; i < 8; ++i) {
        ExpectAt(pdf, header[i].label, 1, 10, -10 - 15 * i);
        if (header[i].value != nullptr)
            ExpectAt(pdf, header[i].value, 1, 200, -10 - 15 * i);
    }
    ExpectAt(pdf, "Page", 1, 10, 20 - H);
    // The table: the definitions columns' titles at 1.45 inch, the rows from 1.65 inch.
    ExpectAt(pdf, "Name", 1, 10, -145);
    ExpectAt(pdf, "Layer", 1, 200, -145);
    ExpectAt(pdf, "Top,", 1, 10, -165);
    ExpectAt(pdf, "L1", 1, 200, -165);
    ExpectAt(pdf, "L3", 1, 10, -180);
    ExpectAt(pdf, "L3", 1, 200, -180);
    EXPECT_EQ(m_pView->m_nPrintMode, CPrintReport::MODE_DEFINITIONS);
}

TEST_F(PrintedReports, TestSummaryCountsBoardsWhateverTheSortAndListsTheTraces)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no PDF printer";
    Open(L"reports-summary", FillFixedDocument);
    // Sorted by Pass/Fail, the failing coupon's passing trace stands apart from its failing one.
    m_pDoc->m_nSortOrder = CPeltaDoc::SORT_PASS_FAIL;
    m_pView->FillCouponList();
    std::wstring file = PrintFromMenu(ID_PRINT_SUMMARY);
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords(file, pdf));
    EXPECT_EQ(pdf.Pages(), 2);

    // Page 1: the title, the two headings, the company details, the header lower down, the counts.
    ExpectAt(pdf, "Impedance", 1, 400, -10, 26);
    ExpectAt(pdf, "Test", 1, 30, -200, 20);
    ExpectAt(pdf, "Result", 1, 30, -390, 20);
    ExpectAt(pdf, "Company", 1, 10, -60);
    ExpectAt(pdf, "Acme", 1, 200, -60);
    ExpectAt(pdf, "E-Mail", 1, 10, -135);
    ExpectAt(pdf, "qa@acme.test", 1, 200, -135);
    ExpectAt(pdf, "Web", 1, 10, -150);
    ExpectAt(pdf, "Customer", 1, 10, -230);
    ExpectAt(pdf, "Korvane", 1, 200, -230);
    ExpectAt(pdf, "Data", 1, 10, -335);
    const struct { const char* label; const char* value; int y; } counts[] = {
        {"Tested", "3", -430}, {"Passed", "2", -445}, {"Failed", "1", -460}};
    for (const auto& c : counts) {
        ExpectAt(pdf, "Boards", 1, 10, c.y);
        ExpectAt(pdf, c.value, 1, 200, c.y);
        std::vector<pdftools::Word> line = pdftools::Line(pdf, 1, -c.y * 0.72 + 1.5);
        ASSERT_GE(line.size(), 3u) << c.label;
        EXPECT_EQ(line[1].text, c.label);
        EXPECT_EQ(line[2].text, c.value);
    }

    // Page 2: the header, the coupon columns' titles, the six traces in the list's order
    // (passing traces first), each value in its column up to 999.99 Ohms.
    ExpectAt(pdf, "Customer", 2, 10, -10);
    ExpectAt(pdf, "Name", 2, 10, -145);
    ExpectAt(pdf, "Result", 2, 200, -145);
    ExpectAt(pdf, "Average", 2, 270, -145);
    ExpectAt(pdf, "Serial", 2, 355, -145);
    int W = 0, H = 0;
    PrinterPage(W, H);
    ExpectAt(pdf, "Page", 2, 10, 20 - H);
    std::vector<pdftools::Word> fifth = pdftools::Line(pdf, 2, (165 + 15 * 4) * 0.72 + 1.5);
    ASSERT_GE(fifth.size(), 4u);
    EXPECT_EQ(fifth[0].text, "L3");
    EXPECT_EQ(fifth[3].text, "Pass");
    std::vector<pdftools::Word> last = pdftools::Line(pdf, 2, (165 + 15 * 5) * 0.72 + 1.5);
    ASSERT_GE(last.size(), 4u);
    EXPECT_EQ(last[3].text, "Fail");
    EXPECT_NE(std::find_if(last.begin(), last.end(), [](const pdftools::Word& w) { return w.text == "999.99"; }), last.end());
    pdftools::ExpectColumnsHold(pdf, 2, 145 * 0.72 + 1.5, 165 * 0.72 + 1.5, 15 * 0.72, 6, CouponTitles());
}

TEST_F(PrintedReports, GraphPageOnWhiteWhateverTheScreenColours)
{
    if (!HavePrinter() || !pdftools::HaveTool("pdftoppm"))
        GTEST_SKIP() << "no PDF printer";
    Open(L"reports-graph", FillFixedDocument);
    // A measured 50 Ohm trace on the chart, whose screen ground is grey.
    ShowMeasuredTrace();
    ASSERT_EQ(m_pFrame->m_crBackground, RGB(0x78, 0x78, 0x78));

    std::wstring file = PrintFromMenu(ID_PRINT_GRAPH);
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords(file, pdf));
    EXPECT_EQ(pdf.Pages(), 1);
    EXPECT_EQ(m_pView->m_nPrintMode, CPrintReport::MODE_GRAPH);
    ExpectAt(pdf, "Customer", 1, 10, -10);
    ExpectAt(pdf, "Data", 1, 10, -115);
    EXPECT_NE(pdf.Find("Ohms"), nullptr);      // the Y axis title
    EXPECT_NE(pdf.Find("Inches"), nullptr);    // the X axis title

    // The chart's strip, between the page header and the logo: white ground,
    // the trace in its colour, none of the screen's grey, the axes' numbers in black.
    const int dpi = 40;
    pdftools::Image page;
    ASSERT_TRUE(pdftools::RenderPage(file, 1, dpi, page));
    int W = 0, H = 0;
    PrinterPage(W, H);
    int white = 0, grey = 0, trace = 0, total = 0;
    for (int y = 135 * dpi / 100; y < (H - 45) * dpi / 100 && y < page.height; ++y)
        for (int x = 2; x < page.width - 2; ++x) {
            COLORREF p = page.At(x, y);
            int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            ++total;
            white += r > 245 && g > 245 && b > 245;
            grey += std::abs(r - 0x78) < 8 && std::abs(g - 0x78) < 8 && std::abs(b - 0x78) < 8;
            trace += g > 170 && r < 160 && b < 160;
        }
    ASSERT_GT(total, 0);
    EXPECT_GT(white, total * 6 / 10);
    EXPECT_LT(grey, total / 100);
    EXPECT_GT(trace, 20);
    // The logo is whole (1.14 by 0.38 inch): the chart ends above it.
    Box logo = LogoBox(page);
    EXPECT_NEAR((logo.bottom - logo.top) * page.height / ((logo.right - logo.left) * page.width), 38.0 / 114, 0.04);
    // The header's last line is not covered: the chart starts below it.
    std::vector<pdftools::Word> dataFile = pdftools::Line(pdf, 1, 115 * 0.72 + 1.5);
    ASSERT_GE(dataFile.size(), 3u);
    EXPECT_EQ(dataFile[2].text.substr(0, 3), "C:\\");
    EXPECT_LT(dataFile[0].yMax, 130 * 0.72);
    // The Y axis is numbered from 0.00 to 100.00 Ohms (a target of 50 at 10 Ohms per division),
    // in dark figures left of the plot (white on the screen's grey).
    EXPECT_NE(pdf.Find("100.00"), nullptr);
    EXPECT_NE(pdf.Find("50.00"), nullptr);
    int dark = 0;
    for (int y = 140 * dpi / 100; y < (H - 40) * dpi / 100; ++y)
        for (int x = 5 * dpi / 100; x < 50 * dpi / 100; ++x) {
            COLORREF p = page.At(x, y);
            dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 150;
        }
    EXPECT_GT(dark, 40);
    // The screen keeps its colours.
    EXPECT_EQ(m_pView->m_chart.GetBackColor(), m_pFrame->m_crBackground);
}

TEST_F(PrintedReports, LongSummaryFromTheCouponListMenuThenCtrlPWithTheFailFilter)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no PDF printer";
    Open(L"reports-long", [](CPeltaDoc& doc) {
        FillFixedDocument(doc);
        AddCoupons(doc, 20);   // 46 logged traces
    });
    int W = 0, H = 0;
    PrinterPage(W, H);
    const int rowsPerPage = (H - 106) / 25;

    // The coupon list's Print: its menu sets the summary mode, then sends the command.
    m_pView->m_nPrintMode = CPrintReport::MODE_SUMMARY;
    std::wstring file = Print([&] { m_pView->SendMessage(WM_COMMAND, ID_PRINT_CONTEXT); });
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";
    pdftools::Document all;
    ASSERT_TRUE(pdftools::ReadWords(file, all));
    EXPECT_EQ(all.Pages(), 1 + (46 + rowsPerPage - 1) / rowsPerPage);
    ExpectAt(all, "C-1019", all.Pages(), 355, -165 - 15 * ((46 - 1) % rowsPerPage));
    ExpectAt(all, "Page", all.Pages(), 10, 20 - H);

    // Report on FAIL, then Ctrl+P: the frame's Print prints the summary again, with only the
    // failed coupon's traces.
    m_pDoc->m_nReportFilter = CPeltaDoc::FILTER_FAIL;
    std::wstring failed = Print([&] { EXPECT_TRUE(Key('P', true)); });
    ASSERT_FALSE(failed.empty()) << "no PDF from the printer";
    pdftools::Document fail;
    ASSERT_TRUE(pdftools::ReadWords(failed, fail));
    EXPECT_EQ(fail.Pages(), 2);
    ExpectAt(fail, "C-0002", 2, 355, -165);
    ExpectAt(fail, "C-0002", 2, 355, -180);
    EXPECT_EQ(fail.Find("C-0001", 2), nullptr);
    EXPECT_EQ(fail.Find("C-1000", 2), nullptr);
    // The counts on the first page do not follow the filter.
    ExpectAt(fail, "23", 1, 200, -430);
}

namespace {

// The user's click on the status dialog's Cancel once it shows a page: the click is posted as
// the page line changes, and arrives with the messages that go through before that page.
std::wstring s_cancelAt;
LRESULT CALLBACK CancelAtPage(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && m->message == WM_SETTEXT && ::GetDlgCtrlID(m->hwnd) == AFX_IDC_PRINT_PAGENUM &&
        s_cancelAt == reinterpret_cast<LPCWSTR>(m->lParam))
        ::PostMessageW(::GetDlgItem(::GetParent(m->hwnd), IDCANCEL), BM_CLICK, 0, 0);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR ChooseFile(CFileDialog* pDialog, void* user)
{
    pDialog->SetPathNameForTest(*static_cast<CString*>(user));
    return IDOK;
}

}  // namespace

TEST_F(PrintedReports, CancelInThePrintStatusEndsTheJobAndLeavesTheWindowAsItWas)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no printer";
    Open(L"reports-cancel", [](CPeltaDoc& doc) {
        FillFixedDocument(doc);
        AddCoupons(doc, 60);   // 126 logged traces, six pages
    });
    ShowMeasuredTrace();
    const struct {
        UINT command;
        const wchar_t* cancelAt;
    } cases[] = {{ID_PRINT_SUMMARY, L"Printing page 3"}, {ID_PRINT_GRAPH, L"Printing page 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        const pdftools::Image chartBefore = ChartPicture();
        // Printed to a file: the driver writes it whole at the job's end, or not at all.
        CString file = m_tmp.Path(L"cancelled.prn");
        AfxSetFileDialogHook(ChooseFile, &file);
        s_cancelAt = c.cancelAt;
        HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, CancelAtPage, nullptr, ::GetCurrentThreadId());
        std::vector<DialogDriver::Box> boxes;
        {
            DialogDriver driver;
            driver.Then([](HWND h) {
                DialogDriver::Click(h, 1040);   // Print to file
                ::SendMessageW(h, WM_COMMAND, IDOK, 0);
            });
            driver.Then([](HWND) {});   // the status dialog, left to the user's click
            Menu(c.command);
            boxes = driver.boxes;
        }
        ::UnhookWindowsHookEx(hook);
        AfxSetFileDialogHook(nullptr);
        // Nothing printed, nothing to tell: the job was taken back from the printer.
        EXPECT_EQ(::GetFileAttributesW(file), INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? std::string() : CString(boxes[0].text.c_str()).ToAnsi());
        // The window is as it was: it takes input, the status dialog is gone, the printing's
        // fonts and rows are let go, and the chart shows what it showed.
        EXPECT_TRUE(m_pFrame->IsWindowEnabled());
        EXPECT_EQ(::FindWindowW(MAKEINTATOM(0x8002), L"Printing"), nullptr);
        EXPECT_EQ(m_pView->m_fontBody.GetSafeHandle(), nullptr);
        EXPECT_TRUE(m_pView->m_printTraces.empty());
        EXPECT_TRUE(ChartPicture().rgb == chartBefore.rgb) << "the screen chart changed";
        EXPECT_EQ(m_pView->m_chart.GetBackColor(), m_pFrame->m_crBackground);
    }
    // The next job prints whole.
    std::wstring pdf = PrintFromMenu(ID_PRINT_SUMMARY);
    ASSERT_FALSE(pdf.empty()) << "no PDF from the printer";
    pdftools::Document printed;
    ASSERT_TRUE(pdftools::ReadWords(pdf, printed));
    EXPECT_EQ(printed.Pages(), 6);
}
