// Print preview of the running program, opened from its menu: the preview window over the
// main frame, its page navigation, zoom, Print and Close; and preview and paper showing the
// same pages (the same lines of text where they are on paper, the logo the same size).
#include "reports_fixture.h"
#include "app/printreport.h"
#include <cmath>

using namespace reports;

namespace {

std::wstring StatusText(CMainFrame* pFrame)
{
    CWnd* pBar = pFrame->GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
    wchar_t text[256] = {};
    if (pBar != nullptr)
        ::SendMessageW(pBar->m_hWnd, SB_GETTEXTW, 0, (LPARAM)text);
    return text;
}

void Click(CPreviewView* pPreview, UINT nID)
{
    CWnd* pButton = pPreview->m_pToolBar->GetButton(nID);
    ASSERT_NE(pButton, nullptr);
    pButton->SendMessage(BM_CLICK);
}

bool ButtonEnabled(CPreviewView* pPreview, UINT nID)
{
    CWnd* pButton = pPreview->m_pToolBar->GetButton(nID);
    return pButton != nullptr && pButton->IsWindowEnabled();
}

std::wstring ButtonText(CPreviewView* pPreview, UINT nID)
{
    CString text;
    pPreview->m_pToolBar->GetButton(nID)->GetWindowText(text);
    return (LPCWSTR)text;
}

}  // namespace

class PrintPreview : public ReportsFixture {};

TEST_F(PrintPreview, FromTheMenuOverTheFrameWithPagesZoomAndClose)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no printer";
    Open(L"preview-pages", [](CPeltaDoc& doc) {
        FillFixedDocument(doc);
        AddCoupons(doc, 20);
    });
    HMENU hMenu = ::GetMenu(m_pFrame->m_hWnd);
    ASSERT_NE(hMenu, nullptr);
    CWnd* pToolBar = m_pFrame->GetDescendantWindow(AFX_IDW_TOOLBAR, TRUE);
    ASSERT_NE(pToolBar, nullptr);
    ASSERT_TRUE(pToolBar->IsWindowVisible());

    // File > Print Preview previews in the mode last set: the test summary here.
    m_pView->m_nPrintMode = CPrintReport::MODE_SUMMARY;
    Menu(ID_FILE_PRINT_PREVIEW);
    CPreviewView* pPreview = Preview();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), nullptr);
    EXPECT_FALSE(::IsWindowVisible(m_pFrame->m_hWndMDIClient));
    EXPECT_FALSE(pToolBar->IsWindowVisible());
    EXPECT_TRUE(pPreview->m_pToolBar->IsWindowVisible());
    EXPECT_TRUE(pPreview->m_pPreviewDC->IsKindOf(RUNTIME_CLASS(CPreviewDC)));
    EXPECT_TRUE(pPreview->m_pPreviewInfo->m_bPreview);
    int W = 0, H = 0;
    CPeltaView::PageSize(pPreview->m_pPreviewDC, W, H);
    const UINT pages = 1 + (46 + (H - 106) / 25 - 1) / ((H - 106) / 25);
    EXPECT_EQ(pPreview->GetLastPage(), pages);
    // The program's idle time (menus and bars brought up to date) leaves it so.
    m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), nullptr);
    EXPECT_EQ(StatusText(m_pFrame), L"Page 1");
    EXPECT_FALSE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_PREV));
    EXPECT_TRUE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_NEXT));
    EXPECT_FALSE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_ZOOMOUT));
    // The page is landscape and fills the window's height or width.
    CRect page = pPreview->GetPageRect(0), client;
    pPreview->GetClientRect(&client);
    EXPECT_GT(page.Width(), page.Height());
    EXPECT_TRUE(page.Width() > client.Width() * 8 / 10 || page.Height() > client.Height() * 8 / 10);
    KeepFrameShot(L"preview-summary-page1.bmp");

    Click(pPreview, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(StatusText(m_pFrame), L"Page 2");
    EXPECT_TRUE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_PREV));
    Key(VK_END, false, pPreview->m_hWnd);
    EXPECT_EQ(pPreview->GetCurrentPage(), pages);
    EXPECT_FALSE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_NEXT));
    KeepFrameShot(L"preview-summary-last.bmp");
    Key(VK_PRIOR, false, pPreview->m_hWnd);
    EXPECT_EQ(pPreview->GetCurrentPage(), pages - 1);

    // Two pages side by side, then back to one.
    EXPECT_EQ(ButtonText(pPreview, AFX_ID_PREVIEW_NUMPAGE), L"&Two Page");
    Click(pPreview, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(pPreview->GetPagesShown(), 2u);
    EXPECT_EQ(ButtonText(pPreview, AFX_ID_PREVIEW_NUMPAGE), L"&One Page");
    wchar_t two[32];
    swprintf(two, 32, L"Pages %u-%u", pages - 1, pages);
    EXPECT_EQ(StatusText(m_pFrame), two);
    EXPECT_LE(pPreview->GetPageRect(0).right, pPreview->GetPageRect(1).left);
    Click(pPreview, AFX_ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(pPreview->GetPagesShown(), 1u);

    // Zoom in twice (the last step the paper's size, with scroll bars), then out again.
    Click(pPreview, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(pPreview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
    Click(pPreview, AFX_ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(pPreview->GetZoomState(), CPreviewView::ZOOM_IN);
    EXPECT_FALSE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_ZOOMIN));
    EXPECT_TRUE(pPreview->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_GT(pPreview->GetPageRect(0).Width(), page.Width() * 3 / 2);
    Key(VK_SUBTRACT, false, pPreview->m_hWnd);
    Click(pPreview, AFX_ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(pPreview->GetZoomState(), CPreviewView::ZOOM_OUT);
    EXPECT_FALSE(pPreview->GetStyle() & (WS_HSCROLL | WS_VSCROLL));

    // While previewing, the frame's accelerators rest: Ctrl+O opens no file dialog.
    {
        DialogDriver driver;
        Key('O', true, pPreview->m_hWnd);
        EXPECT_TRUE(driver.unexpected.empty());
    }
    EXPECT_NE(Preview(), nullptr);

    // Close: the frame's menu, toolbar and document window come back; printing has ended.
    Click(pPreview, AFX_ID_PREVIEW_CLOSE);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), hMenu);
    EXPECT_TRUE(::IsWindowVisible(m_pFrame->m_hWndMDIClient));
    EXPECT_EQ(::GetDlgCtrlID(m_pFrame->m_hWndMDIClient), AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(pToolBar->IsWindowVisible());
    EXPECT_EQ(m_pView->m_fontBody.GetSafeHandle(), nullptr);
    EXPECT_EQ(StatusText(m_pFrame), L"Ready");

    // Esc closes it too; so does closing the frame, which stays.
    m_pView->SendMessage(WM_COMMAND, ID_PRINT_PREVIEW_CONTEXT);
    ASSERT_NE(Preview(), nullptr);
    Key(VK_ESCAPE, false, Preview()->m_hWnd);
    EXPECT_EQ(Preview(), nullptr);
    Menu(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(Preview(), nullptr);
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd));
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), hMenu);
}

TEST_F(PrintPreview, PreviewAndPaperShowTheSamePages)
{
    if (!HavePrinter() || !pdftools::HaveTool("pdftoppm"))
        GTEST_SKIP() << "no PDF printer";
    Open(L"preview-paper", FillFixedDocument);
    m_pView->m_nPrintMode = CPrintReport::MODE_SUMMARY;
    m_pView->SendMessage(WM_COMMAND, ID_PRINT_PREVIEW_CONTEXT);
    CPreviewView* pPreview = Preview();
    ASSERT_NE(pPreview, nullptr);
    ASSERT_EQ(pPreview->GetLastPage(), 2u);

    // Each preview page as the preview draws it (inside the page's frame).
    std::vector<pdftools::Image> shown;
    for (UINT n = 1; n <= 2; ++n) {
        pPreview->SetCurrentPage(n);
        CRect page = pPreview->GetPageRect(0);
        page.DeflateRect(1, 1);
        shown.push_back(Drawn(pPreview, page));
    }
    // Print from the preview: the same pages on paper.
    std::wstring file = PrintFromPreview(pPreview);
    EXPECT_EQ(Preview(), nullptr);
    ASSERT_FALSE(file.empty()) << "no PDF from the printer";

    // The paper's width in inches and the printed page's width in 0.01 inch (landscape).
    int W = 0;
    double paperInches = 0;
    PaperSize(W, paperInches);
    for (UINT n = 1; n <= 2; ++n) {
        const pdftools::Image& screen = shown[n - 1];
        pdftools::Image paper;
        ASSERT_TRUE(pdftools::RenderPage(file, (int)n, (screen.width + 2) / paperInches, paper));
        KeepShot(screen, n == 1 ? L"same-page1-preview.bmp" : L"same-page2-preview.bmp");
        KeepShot(paper, n == 1 ? L"same-page1-paper.bmp" : L"same-page2-paper.bmp");

        // The labels' lines (left of the values' column) at the same heights.
        std::vector<double> onScreen = TextLines(screen, 0.0, 0.15), onPaper = TextLines(paper, 0.0, 0.15);
        ASSERT_EQ(onScreen.size(), onPaper.size()) << "page " << n;
        ASSERT_GE(onScreen.size(), 9u) << "page " << n;
        for (size_t i = 0; i < onScreen.size(); ++i)
            EXPECT_NEAR(onScreen[i], onPaper[i], 0.006) << "page " << n << " line " << i;

        // The logo in the bottom right corner, 1.14 by 0.38 inch, on paper as in the preview.
        Box s = LogoBox(screen), p = LogoBox(paper);
        const double width = 114.0 / W;
        EXPECT_NEAR(p.right - p.left, width, 0.006) << "page " << n;
        EXPECT_NEAR(s.right - s.left, width, 0.006) << "page " << n;
        EXPECT_NEAR(p.right, s.right, 0.006) << "page " << n;
        EXPECT_NEAR(p.bottom - p.top, s.bottom - s.top, 0.01) << "page " << n;
        EXPECT_NEAR(p.top, s.top, 0.01) << "page " << n;
    }
}

TEST_F(PrintPreview, GraphPageShowsTheWholeChartOnWhite)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no printer";
    Open(L"preview-graph", FillFixedDocument);
    CCriteria c = m_pDoc->m_pDefinitions->m_criteria;
    const int first = (int)((c.m_dFrom - 0.5) * c.m_dSamplesPerInch);
    const int count = (int)((c.m_dTo - c.m_dFrom + 0.5) * c.m_dSamplesPerInch);
    std::vector<double> values(count, 52.0);
    m_pView->m_trace.SetData(&c, values.data(), count, first, ZTraceSettings());
    m_pView->OnUpdate(nullptr, 0, nullptr);

    // The chart's Print Preview: its menu sets the graph mode.
    m_pView->m_nPrintMode = CPrintReport::MODE_GRAPH;
    m_pView->SendMessage(WM_COMMAND, ID_PRINT_PREVIEW_CONTEXT);
    CPreviewView* pPreview = Preview();
    ASSERT_NE(pPreview, nullptr);
    CRect rect = pPreview->GetPageRect(0);
    rect.DeflateRect(1, 1);
    pdftools::Image page = Drawn(pPreview, rect);
    KeepShot(page, L"preview-graph.bmp");
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);

    // The flat trace runs across the plot (not cut off at a corner), on white, not grey; the
    // pass band's outline shows.
    int left = page.width, right = 0, grey = 0, white = 0, total = 0, band = 0;
    for (int y = page.height / 6; y < page.height * 9 / 10; ++y)
        for (int x = 0; x < page.width; ++x) {
            COLORREF p = page.At(x, y);
            int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            if (g > 170 && r < 160 && b < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
            ++total;
            white += r > 245 && g > 245 && b > 245;
            grey += r == 0x78 && g == 0x78 && b == 0x78;
            band += r > 200 && g < 160 && b < 160;
        }
    EXPECT_GT(right - left, page.width * 7 / 10);
    EXPECT_GT(band, 100);
    EXPECT_GT(white, total / 2);
    EXPECT_LT(grey, total / 100);
    // The screen's chart keeps its own colours.
    EXPECT_EQ(m_pView->m_chart.GetBackColor(), m_pFrame->m_crBackground);
}

// A logout that comes while the preview is open: the preview's Print... closes the preview,
// opens no print dialog, prints nothing and says so, as the other print paths do.
TEST_F(PrintPreview, ALogoutWhileThePreviewIsOpenStopsItsPrintAndSaysSo)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no printer";
    Open(L"preview-logout", FillFixedDocument);
    BossUser boss;
    m_pView->m_nPrintMode = CPrintReport::MODE_SUMMARY;
    for (bool ctrlP : {false, true}) {
        SCOPED_TRACE(ctrlP ? "Ctrl+P in the preview" : "the Print... button");
        theApp.UserPermissions = -1;
        Menu(ID_FILE_PRINT_PREVIEW);
        CPreviewView* pPreview = Preview();
        ASSERT_NE(pPreview, nullptr);
        Menu(ID_LOGOUT);
        ASSERT_EQ(theApp.UserPermissions, 0);
        EXPECT_TRUE(ButtonEnabled(pPreview, AFX_ID_PREVIEW_PRINT));
        const std::set<std::wstring> before = PdfFiles();
        std::vector<DialogDriver::Box> boxes;
        std::vector<std::wstring> unexpected;
        {
            DialogDriver driver;
            if (ctrlP)
                Key('P', true, pPreview->m_hWnd);
            else
                Click(pPreview, AFX_ID_PREVIEW_PRINT);
            boxes = driver.boxes;
            unexpected = driver.unexpected;
        }
        EXPECT_EQ(Preview(), nullptr);
        EXPECT_TRUE(unexpected.empty()) << "no print dialog";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, L"Not Permitted");
        EXPECT_EQ(m_pView->m_fontBody.GetSafeHandle(), nullptr) << "printing ended";
        for (const std::wstring& f : PdfFiles())
            EXPECT_TRUE(before.count(f) || f.find(L"preview-logout") == std::wstring::npos) << "printed";
    }
}
