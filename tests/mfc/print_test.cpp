// The view's print pipeline (the print dialog's page range, the pages a view draws, the end of
// a job of unknown length, printing to a file, the status dialog and its Cancel) and the
// preview device context (the printer's
// page mapped onto the screen, texts spaced as on paper).
#include <gtest/gtest.h>
#include "afxwin.h"
#include "afxpriv.h"
#include "dialogdriver.h"
#include <string>
#include <vector>

namespace {

bool DefaultPrinter(std::wstring& name)
{
    wchar_t buf[256];
    DWORD len = 256;
    if (!::GetDefaultPrinterW(buf, &len))
        return false;
    name = buf;
    return true;
}

// A view that records what the print pipeline asks of it.
class CPagesView : public CView {
public:
    UINT m_nMaxPage = 0;          // set in OnBeginPrinting (0: length unknown)
    UINT m_nStopAfter = 0;        // clears m_bContinuePrinting before this page (0: never)
    UINT m_nCancelOn = 0;         // the user clicks Cancel while this page prints (0: never)
    HWND m_hStatus = nullptr;     // the status dialog, once it has shown
    HWND m_hMainWnd = nullptr;    // the main window, which takes no input while the job prints
    int m_nBegin = 0, m_nEnd = 0;
    BOOL m_bEndAborted = FALSE;   // what OnEndPrinting was told
    std::vector<UINT> m_prepared, m_printed;
    std::vector<CRect> m_rects;
    std::vector<std::wstring> m_statusShown;   // the status dialog's page line, at each page
    std::wstring m_documentShown;              // and the document it names
    std::vector<bool> m_mainEnabled;

    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }
    void OnBeginPrinting(CDC*, CPrintInfo* pInfo) override
    {
        ++m_nBegin;
        if (m_nMaxPage != 0)
            pInfo->SetMaxPage(m_nMaxPage);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        CView::OnPrepareDC(pDC, pInfo);
        if (pInfo != nullptr) {
            m_prepared.push_back(pInfo->m_nCurPage);
            if (m_nStopAfter != 0 && pInfo->m_nCurPage > m_nStopAfter)
                pInfo->m_bContinuePrinting = FALSE;
        }
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        m_printed.push_back(pInfo->m_nCurPage);
        if (m_hStatus == nullptr)
            m_hStatus = ::FindWindowW(MAKEINTATOM(0x8002), L"Printing");
        if (m_hStatus != nullptr) {
            m_statusShown.push_back(DialogDriver::Text(m_hStatus, AFX_IDC_PRINT_PAGENUM));
            m_documentShown = DialogDriver::Text(m_hStatus, AFX_IDC_PRINT_DOCNAME);
        }
        m_mainEnabled.push_back(::IsWindowEnabled(m_hMainWnd) != FALSE);
        // The click reaches the dialog's button as the user's does, through the messages that
        // go through between the pages.
        if (pInfo->m_nCurPage == m_nCancelOn && m_hStatus != nullptr)
            ::PostMessageW(::GetDlgItem(m_hStatus, IDCANCEL), BM_CLICK, 0, 0);
        m_rects.push_back(pInfo->m_rectDraw);
        CString text;
        text.Format(L"page %u", pInfo->m_nCurPage);
        pDC->TextOut(100, 100, text);
    }
    void OnEndPrinting(CDC*, CPrintInfo* pInfo) override
    {
        ++m_nEnd;
        m_bEndAborted = pInfo->m_bUserAbort;
    }
};

struct PrintToFile {
    CString path;
    int dialogs = 0;
};

INT_PTR ChoosePrintFile(CFileDialog* pDialog, void* user)
{
    PrintToFile* p = static_cast<PrintToFile*>(user);
    ++p->dialogs;
    pDialog->SetPathNameForTest(p->path);
    return IDOK;
}

int CountPages(const CString& path)
{
    std::string s;
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    char buf[65536];
    DWORD n = 0;
    while (::ReadFile(h, buf, sizeof(buf), &n, nullptr) && n)
        s.append(buf, n);
    ::CloseHandle(h);
    int pages = 0;
    for (size_t p = s.find("%%Page: "); p != std::string::npos; p = s.find("%%Page: ", p + 1))
        ++pages;
    return pages;
}

class PrintPipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DefaultPrinter(m_printer))
            GTEST_SKIP() << "no printer";
        m_pView = new CPagesView;
        ASSERT_TRUE(m_pView->Create(nullptr, L"pipeline", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 1));
        WCHAR dir[MAX_PATH];
        ::GetTempPathW(MAX_PATH, dir);
        m_file.path.Format(L"%spelta-print-%lu.prn", dir, ::GetCurrentProcessId());
        AfxSetFileDialogHook(ChoosePrintFile, &m_file);
        m_app.m_pMainWnd = &m_host;
        m_pView->m_hMainWnd = m_host.m_hWnd;
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        AfxSetFileDialogHook(nullptr);
        if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
            m_pView->DestroyWindow();   // deletes the view
        ::DeleteFileW(m_file.path);
    }

    // Prints through the print dialog, to a file, the pages from..to (0: all of them).
    void Print(int from, int to)
    {
        ::DeleteFileW(m_file.path);
        DialogDriver driver;
        driver.Then([&](HWND h) {
            DialogDriver::Click(h, 1040);   // Print to file
            if (from != 0) {
                DialogDriver::Click(h, 1058);   // Pages
                ::SetDlgItemInt(h, 1152, from, FALSE);
                ::SetDlgItemInt(h, 1153, to, FALSE);
            }
            ::SendMessageW(h, WM_COMMAND, IDOK, 0);
        });
        // The status dialog runs by itself (the view finds it while it prints).
        driver.Then([](HWND) {});
        m_pView->m_hStatus = nullptr;
        m_pView->m_statusShown.clear();
        m_pView->m_mainEnabled.clear();
        m_pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        EXPECT_TRUE(driver.unexpected.empty());
        EXPECT_TRUE(driver.boxes.empty());
        EXPECT_FALSE(::IsWindow(m_pView->m_hStatus)) << "the status dialog closes with the job";
        EXPECT_TRUE(m_host.IsWindowEnabled()) << "the main window takes input again";
    }

    CWinApp m_app{L"PeltaScript Print Test"};
    struct Host : CWnd {
        Host() { CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0); }
        ~Host() override { DestroyWindow(); }
    } m_host;
    std::wstring m_printer;
    CPagesView* m_pView = nullptr;
    PrintToFile m_file;
};

}  // namespace

TEST_F(PrintPipeline, PagesOfTheRangeEachPreparedThenPrinted)
{
    m_pView->m_nMaxPage = 5;
    Print(2, 4);
    EXPECT_EQ(m_pView->m_nBegin, 1);
    EXPECT_EQ(m_pView->m_nEnd, 1);
    EXPECT_EQ(m_pView->m_printed, (std::vector<UINT>{2, 3, 4}));
    // Each page is prepared before it starts and again after (starting a page resets the context).
    EXPECT_EQ(m_pView->m_prepared, (std::vector<UINT>{2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(m_file.dialogs, 1);
    EXPECT_EQ(CountPages(m_file.path), 3);
    ASSERT_FALSE(m_pView->m_rects.empty());
    EXPECT_GT(m_pView->m_rects[0].Width(), 1000);   // the printable area in the printer's pixels
}

TEST_F(PrintPipeline, AllPagesUnknownLengthAndAnEarlyEnd)
{
    const struct {
        UINT maxPage, stopAfter;
        std::vector<UINT> printed;
    } cases[] = {
        {3, 0, {1, 2, 3}},   // all pages of a known length
        {0, 0, {1}},         // a length nobody set: one page
        {6, 2, {1, 2}},      // the view ends the job after page 2
    };
    for (const auto& c : cases) {
        m_pView->m_nMaxPage = c.maxPage;
        m_pView->m_nStopAfter = c.stopAfter;
        m_pView->m_printed.clear();
        m_pView->m_nEnd = 0;
        Print(0, 0);
        EXPECT_EQ(m_pView->m_printed, c.printed) << c.maxPage << " " << c.stopAfter;
        EXPECT_EQ(m_pView->m_nEnd, 1);
        EXPECT_EQ(CountPages(m_file.path), (int)c.printed.size());
    }
}

TEST_F(PrintPipeline, TheStatusShowsThePageAndCancelEndsTheJobWithNothingPrinted)
{
    m_pView->m_nMaxPage = 5;
    m_pView->m_nCancelOn = 2;
    Print(0, 0);
    // Each page printed while the dialog shows it, the main window without input; the click
    // that came while page 2 printed ends the job before page 3.
    EXPECT_EQ(m_pView->m_printed, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(m_pView->m_statusShown, (std::vector<std::wstring>{L"Printing page 1", L"Printing page 2"}));
    EXPECT_EQ(m_pView->m_mainEnabled, (std::vector<bool>{false, false}));
    EXPECT_EQ(m_pView->m_nEnd, 1);
    EXPECT_TRUE(m_pView->m_bEndAborted);
    EXPECT_EQ(m_pView->m_documentShown, L"pipeline");
    // The job is taken back from the printer: no file, and no error told.
    EXPECT_EQ(CountPages(m_file.path), -1);

    // The next job prints whole.
    m_pView->m_nCancelOn = 0;
    m_pView->m_printed.clear();
    Print(0, 0);
    EXPECT_EQ(m_pView->m_printed, (std::vector<UINT>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(m_pView->m_bEndAborted);
    EXPECT_EQ(CountPages(m_file.path), 5);
}

TEST(PreviewDC, MapsThePrintersPageOntoTheScreenWithThePrintersTextWidths)
{
    std::wstring printer;
    if (!DefaultPrinter(printer))
        GTEST_SKIP() << "no printer";
    CDC ic;
    ASSERT_TRUE(ic.Attach(::CreateICW(L"WINSPOOL", printer.c_str(), nullptr, nullptr)));
    const int dpi = ic.GetDeviceCaps(LOGPIXELSX);
    ASSERT_EQ(dpi, ic.GetDeviceCaps(LOGPIXELSY));

    // The screen page: 75 pixels per inch, its corner at (10, 20).
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 600, -400, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(screen.m_hDC, bmp);
    ::PatBlt(screen.m_hDC, 0, 0, 600, 400, WHITENESS);
    auto at = [&](int x, int y) { return ((const DWORD*)bits)[y * 600 + x] & 0xFFFFFF; };

    CPreviewDC preview;
    preview.SetAttribDC(ic.m_hAttribDC);
    preview.SetOutputDC(screen.m_hDC);
    preview.SetScaleRatio(75, dpi);
    preview.SetTopLeftOffset(CSize(10, 20));
    EXPECT_TRUE(preview.IsKindOf(RUNTIME_CLASS(CPreviewDC)));
    EXPECT_TRUE(preview.IsPrinting());

    // In 0.01 inch: one inch right and down, one inch wide and half an inch high.
    preview.SetMapMode(MM_LOENGLISH);
    preview.FillSolidRect(CRect(100, -100, 200, -150), RGB(255, 0, 0));
    ::GdiFlush();
    EXPECT_EQ(at(10 + 76, 20 + 76), 0xFF0000u);
    EXPECT_EQ(at(10 + 148, 20 + 110), 0xFF0000u);
    EXPECT_EQ(at(10 + 72, 20 + 90), 0xFFFFFFu);
    EXPECT_EQ(at(10 + 153, 20 + 90), 0xFFFFFFu);
    EXPECT_EQ(at(10 + 100, 20 + 115), 0xFFFFFFu);
    // The attribute context keeps the printer's own measures.
    EXPECT_EQ(preview.GetDeviceCaps(LOGPIXELSX), dpi);
    CPoint corner(200, -150);
    preview.LPtoDP(&corner);
    EXPECT_NEAR(corner.x, 2 * dpi, dpi / 50);   // the printer's 0.01 inch comes from its size in mm
    EXPECT_NEAR(corner.y, dpi * 3 / 2, dpi / 50);

    // A line of text ends where it ends on paper: its width is the printer's, scaled.
    CFont font;
    font.CreateFont(24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Arial");
    CFont* pOld = preview.SelectObject(&font);
    const CString text = L"Impedance Test Report 999.99 Ohms";
    const int paperWidth = preview.GetTextExtent(text).cx;   // 0.01 inch
    preview.SetTextColor(RGB(0, 0, 0));
    preview.SetBkMode(TRANSPARENT);
    preview.TextOut(100, -250, text);
    ::GdiFlush();
    int right = 0;
    for (int y = 20 + 180; y < 20 + 220; ++y)
        for (int x = 0; x < 600; ++x)
            if (at(x, y) != 0xFFFFFFu)
                right = std::max(right, x);
    EXPECT_NEAR(right - (10 + 75), paperWidth * 75 / 100, 3);
    preview.SelectObject(pOld);
    preview.ReleaseOutputDC();
    ::SelectObject(screen.m_hDC, old);
    ::DeleteObject(bmp);
}
