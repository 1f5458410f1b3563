// The program's main frame with one fixed test document open, for the printed reports, the
// print preview and the exports: driven through the frame's menus as the user drives it.
// The frame's settings live in a temporary folder; everything made here goes at the end.
#pragma once
#include <gtest/gtest.h>
#include "afxwin.h"
#include "afxpriv.h"
#include "tempfolder.h"
#include "dialogdriver.h"
#include "app/peltascript.h"
#include "app/mainfrm.h"
#include "app/childfrm.h"
#include "app/peltascriptdoc.h"
#include "app/peltascriptview.h"
#include "app/user.h"
#include "pdftools.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace reports {

struct TraceSpec {
    int coupon;
    LPCWSTR serial;
    int definition;        // index into the document's definitions
    double average, max, min, stdDev;
    BYTE pass;
};

// A logged trace of a few points at the average, at the start of the measurement region, with
// the statistics given (a verdict that neither these nor the points give would be put right,
// and said, when the document is opened).
inline ZTrace* Logged(const CCriteria& c, const TraceSpec& s, const CTime& when)
{
    ZTrace* t = new ZTrace;
    double values[8];
    for (double& v : values)
        v = s.average;
    t->SetData(&c, values, 8, (int)std::ceil(c.m_dStart * c.m_dSamplesPerInch), ZTraceSettings());
    t->m_strName = c.m_strName;
    t->m_nCouponID = s.coupon;
    t->m_strSerial = s.serial;
    t->m_strOperator = L"Ann Lee";
    t->m_strDate = when.Format(L"%m/%d/%y %H:%M:%S");
    t->m_time = when;
    t->m_dAverage = s.average;
    t->m_dMax = s.max;
    t->m_dMin = s.min;
    t->m_dStdDev = s.stdDev;
    t->m_bPass = s.pass;
    return t;
}

inline CTraceDef* Definition(int id, LPCWSTR name, double target, LPCWSTR layer, BOOL differential)
{
    CTraceDef* d = new CTraceDef;
    CCriteria& c = d->m_criteria;
    c.m_nID = id;
    c.m_strName = name;
    c.m_dTarget = target;
    c.m_strLayer = layer;
    c.m_bTolInOhms = 0;
    c.m_dPlusPct = 10;
    c.m_dMinusPct = 10;
    c.m_dMax = target * 1.1;
    c.m_dMin = target * 0.9;
    c.m_dStart = 2.0;
    c.m_dEnd = 6.0;
    c.m_bDifferential = differential;
    c.m_nChannel = differential ? 6 : 0;
    c.m_bPassOnAverage = !differential;
    d->m_trace.m_criteria = c;
    return d;
}

// The fixed document: two definitions (a name with a comma, a 100 Ohm differential pair) and
// three coupons, the second failing on its pair; values up to 999.99 Ohms.
inline void FillFixedDocument(CPeltaDoc& doc)
{
    doc.m_strCustomer = L"Korvane Boards, Inc.";
    doc.m_strBoardType = L"Backplane";
    doc.m_strPartNumber = L"PN-1001";
    doc.m_strRevisionNumber = L"C";
    doc.m_strJobNumber = L"J-77";
    doc.m_strWorkOrder = L"WO-5";
    doc.AppendDefinition(Definition(0, L"Top, 50 SE", 50, L"L1", FALSE));
    doc.AppendDefinition(Definition(1, L"L3 Diff 100", 100, L"L3", TRUE));
    doc.m_nNextDefinitionID = 2;
    static const TraceSpec traces[] = {
        {0, L"C-0001", 0, 50.25, 51.50, 49.10, 0.42, 1},  {0, L"C-0001", 1, 100.90, 103.20, 99.85, 0.61, 1},
        {1, L"C-0002", 0, 49.75, 50.90, 48.80, 0.37, 1},  {1, L"C-0002", 1, 112.40, 999.99, 101.30, 2.75, 0},
        {2, L"C-0003", 0, 50.05, 51.05, 49.25, 0.40, 1},  {2, L"C-0003", 1, 101.15, 104.65, 99.05, 0.58, 1},
    };
    int minute = 0;
    for (const TraceSpec& s : traces) {
        const CTraceDef* d = doc.m_pDefinitions;
        for (int i = 0; i < s.definition; ++i)
            d = d->m_pNext;
        doc.AppendTrace(Logged(d->m_criteria, s, CTime(2026, 12, 1, 9, minute++, 0)));
    }
    doc.m_nNextCouponID = 3;
    doc.UpdateCouponResults();
}

// Adds coupons C-1000 onward, n of them, every one passing.
inline void AddCoupons(CPeltaDoc& doc, int n)
{
    for (int i = 0; i < n; ++i) {
        CString serial;
        serial.Format(L"C-%04d", 1000 + i);
        int coupon = doc.m_nNextCouponID++;
        int k = 0;
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext, ++k) {
            double target = d->m_criteria.m_dTarget;
            TraceSpec s{coupon, serial, k, target + 0.5, target + 1.5, target - 1.0, 0.5, 1};
            doc.AppendTrace(Logged(d->m_criteria, s, CTime(2026, 12, 2, 8, 0, 0) + CTimeSpan(0, 0, i, k)));
        }
    }
    doc.UpdateCouponResults();
}

// A text of n characters that starts with start and goes on with letters, without blanks.
inline CString LongText(LPCWSTR start, int n)
{
    CString s = start;
    while (s.GetLength() < n)
        s += L"abcdefghij";
    return s.Left(n);
}

// Long texts in the fixed document's columns: every definition's name (in its definition and
// its logged traces) nameLength characters; every logged trace's operator and serial
// otherLength, each serial still starting with its own.
inline void LengthenTexts(CPeltaDoc& doc, int nameLength, int otherLength)
{
    for (CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
        d->m_criteria.m_strName = LongText(d->m_criteria.m_nID == 0 ? L"Top" : L"Diff", nameLength);
        d->m_trace.m_criteria.m_strName = d->m_criteria.m_strName;
    }
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext)
            if (d->m_criteria.m_nID == t->m_criteria.m_nID)
                t->m_strName = t->m_criteria.m_strName = d->m_criteria.m_strName;
        t->m_strOperator = LongText(L"Operator", otherLength);
        t->m_strSerial = LongText(t->m_strSerial + L"x", otherLength);
    }
}

// A document path of n characters: folders under C:\Data, then the file, without blanks.
inline CString LongPath(int n)
{
    CString path = L"C:\\Data\\";
    while (path.GetLength() + 9 + 11 <= n)
        path += L"Lot-0042\\";
    return path + L"Coupons" + CString(L'x', std::max(0, n - path.GetLength() - 11)) + L".tds";
}

// Long texts in every field of the page header and of the summary page's company block: the
// board details and the company's seven lines n characters long, each starting with a word
// of its own. Returns the texts of the header (board details, then the path given) and of the
// company block, as the pages show them whole.
struct HeaderTexts {
    std::vector<std::string> header, company;
};
inline HeaderTexts LengthenHeader(CPeltaDoc& doc, CString* company, int n, const CString& path)
{
    HeaderTexts texts;
    CString* fields[] = {&doc.m_strCustomer,  &doc.m_strBoardType, &doc.m_strPartNumber,
                         &doc.m_strRevisionNumber, &doc.m_strJobNumber, &doc.m_strWorkOrder};
    const LPCWSTR starts[] = {L"Customer", L"BoardType", L"PartNumber", L"Revision", L"JobNumber", L"WorkOrder"};
    for (size_t i = 0; i < 6; ++i) {
        *fields[i] = LongText(starts[i], n);
        texts.header.push_back(fields[i]->ToAnsi());
    }
    texts.header.push_back(path.ToAnsi());
    for (int i = 0; i < 7; ++i) {
        CString start;
        start.Format(L"Company%d", i);
        company[i] = LongText(start, n);
        texts.company.push_back(company[i].ToAnsi());
    }
    return texts;
}

// A page read back with texts of LengthenHeader: every word ends left of right (points from
// the page's left edge), and each of the texts is there, whole when it fits (cut false) or
// cut with "..." after as much of its start as fits.
inline void ExpectHeaderTexts(const pdftools::Document& pdf, int page, double right,
                              const std::vector<std::string>& texts, bool cut)
{
    const std::vector<pdftools::Word> words = pdf.OnPage(page);
    for (const pdftools::Word& w : words)
        EXPECT_LE(w.xMax, right) << w.text << " on page " << page;
    for (const std::string& text : texts) {
        auto shown = std::find_if(words.begin(), words.end(),
                                  [&](const pdftools::Word& w) { return w.text.compare(0, 9, text, 0, 9) == 0; });
        ASSERT_NE(shown, words.end()) << text.substr(0, 12) << " on page " << page;
        if (!cut) {
            EXPECT_EQ(shown->text, text) << "on page " << page;
            continue;
        }
        const size_t n = shown->text.size();
        ASSERT_GT(n, 10u) << shown->text << " on page " << page;
        EXPECT_EQ(shown->text.substr(n - 3), "...") << shown->text << " on page " << page;
        EXPECT_EQ(text.compare(0, n - 3, shown->text, 0, n - 3), 0) << shown->text << " on page " << page;
    }
}

// One user, the master, for as long as it lives: with users a Logout takes every permission.
class BossUser {
public:
    BossUser()
    {
        m_pBoss = new CUser;
        m_pBoss->m_strName = L"boss";
        m_pBoss->m_nPermissions = -1;
        m_pBoss->m_bMaster = 1;
        theApp.m_pUsers = m_pBoss;
    }
    ~BossUser()
    {
        theApp.m_pUsers = nullptr;
        delete m_pBoss;
    }

private:
    CUser* m_pBoss;
};

// The lines of text in a vertical band of a page (x0 to x1, fractions of its width): the
// middle of each run of rows holding dark pixels (gaps of a pixel or two inside a line do not
// end it), as a fraction of the page's height.
inline std::vector<double> TextLines(const pdftools::Image& page, double x0, double x1)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 3; y < page.height - 3; ++y) {
        bool ink = false;
        for (int x = (int)(x0 * page.width); x < (int)(x1 * page.width) && !ink; ++x) {
            COLORREF c = page.At(x, y);
            ink = GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
        }
        if (!ink)
            continue;
        if (!runs.empty() && y - runs.back().second <= 3)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    std::vector<double> lines;
    for (const auto& r : runs)
        lines.push_back((r.first + r.second) / 2.0 / page.height);
    return lines;
}

// The right end of the ink in a band of a page (top to bottom, fractions of its height), as
// a fraction of its width.
inline double RightmostInk(const pdftools::Image& page, double top, double bottom)
{
    int right = 0;
    for (int y = (int)(top * page.height); y < (int)(bottom * page.height); ++y)
        for (int x = 0; x < page.width; ++x) {
            COLORREF c = page.At(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 230)   // small text is grey on screen
                right = std::max(right, x);
        }
    return (double)(right + 1) / page.width;
}

// The logo's box (its navy frame) in the lower right quarter of a page, in fractions of the page.
struct Box {
    double left = 1, top = 1, right = 0, bottom = 0;
};
inline Box LogoBox(const pdftools::Image& page)
{
    Box box;
    for (int y = page.height / 2; y < page.height; ++y)
        for (int x = page.width / 2; x < page.width; ++x) {
            COLORREF c = page.At(x, y);
            int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            if (b > 80 && b > r + 50 && b > g + 30) {
                box.left = std::min(box.left, (double)x / page.width);
                box.right = std::max(box.right, (double)(x + 1) / page.width);
                box.top = std::min(box.top, (double)y / page.height);
                box.bottom = std::max(box.bottom, (double)(y + 1) / page.height);
            }
        }
    return box;
}

class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPermissions = theApp.UserPermissions;
        theApp.UserPermissions = -1;
        if (s_pKeptFrame != nullptr) {
            m_pFrame = s_pKeptFrame;
        } else {
            m_pFrame = new CMainFrame;
            ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
            m_pFrame->MoveWindow(0, 0, 1200, 900);
            m_pFrame->ShowWindow(SW_SHOW);
            if (s_pSuiteFolder != nullptr)
                s_pKeptFrame = m_pFrame;
        }
        theApp.m_pMainWnd = m_pFrame;
        // The preferences a test may change, as a new frame has them.
        for (CString& line : m_pFrame->m_strCompany)
            line.Empty();
        m_pFrame->m_strCompany[0] = L"Acme Test Lab";
        m_pFrame->m_strCompany[5] = L"qa@acme.test";
        m_pFrame->m_definitionColumns.SetDefinitionDefaults();
        m_pFrame->m_couponColumns.SetCouponDefaults();
        m_pTemplate = new CMultiDocTemplate(IDR_PELTATYPE, RUNTIME_CLASS(CPeltaDoc), RUNTIME_CLASS(CChildFrame),
                                            RUNTIME_CLASS(CPeltaView));
    }

    void TearDown() override
    {
        if (m_pDoc != nullptr)
            m_pDoc->OnCloseDocument();
        if (m_pFrame != s_pKeptFrame) {
            // Not the main window any more when it goes, so that it leaves no quit message
            // behind for the next test's modal loops.
            theApp.m_pMainWnd = nullptr;
            if (m_pFrame->GetSafeHwnd() != nullptr)
                m_pFrame->DestroyWindow();
        }
        delete m_pTemplate;
        theApp.UserPermissions = m_savedPermissions;
        // PELTA_REPORTS_KEEP names a folder that keeps the printed PDFs to look at.
        wchar_t keep[MAX_PATH] = {};
        ::GetEnvironmentVariableW(L"PELTA_REPORTS_KEEP", keep, MAX_PATH);
        for (const std::wstring& pdf : m_pdfs) {
            if (keep[0] != 0)
                ::CopyFileW(pdf.c_str(), (std::wstring(keep) + L"\\" + pdf.substr(pdf.rfind(L'\\') + 1)).c_str(), FALSE);
            ::DeleteFileW(pdf.c_str());
        }
    }

    // A suite whose tests share one main frame (made by its first test, destroyed at the end
    // of the suite, its settings file in a folder of the suite's): a frame takes a while to
    // make and to destroy. Its preferences return to a new frame's before every test.
    static void KeepFrameForSuite() { s_pSuiteFolder = new TempFolder; }
    static void DestroySuiteFrame()
    {
        if (s_pKeptFrame != nullptr) {
            CAppDataFolder::SetOverride(s_pSuiteFolder->Folder());
            theApp.m_pMainWnd = nullptr;
            if (s_pKeptFrame->GetSafeHwnd() != nullptr)
                s_pKeptFrame->DestroyWindow();
            s_pKeptFrame = nullptr;
        }
        delete s_pSuiteFolder;
        s_pSuiteFolder = nullptr;
    }

    // Saves a document filled by fill under a name of its own and opens it in the frame.
    template <class Fill>
    void Open(LPCWSTR stem, Fill fill)
    {
        CPeltaDoc built;
        fill(built);
        // The printer's files are named from the document's: a name no other process has (Wine
        // numbers the processes of each of its prefixes from the same start, and other test
        // programs print to the same queue), so that a job's file is never taken for another's.
        static const unsigned token = [] {
            LARGE_INTEGER now;
            ::QueryPerformanceCounter(&now);
            return (unsigned)(now.QuadPart % 1000000);
        }();
        CString name, error;
        name.Format(L"%s-%lu-%u.tds", stem, ::GetCurrentProcessId(), token);
        m_strPath = m_tmp.Path(name);
        ASSERT_TRUE(built.WriteFile(m_strPath, error)) << error.ToAnsi();
        CDocument* pDoc = m_pTemplate->OpenDocumentFile(m_strPath);
        m_pDoc = DYNAMIC_DOWNCAST(CPeltaDoc, pDoc);
        ASSERT_NE(m_pDoc, nullptr);
        POSITION pos = m_pDoc->GetFirstViewPosition();
        CView* pView = m_pDoc->GetNextView(pos);
        m_pView = DYNAMIC_DOWNCAST(CPeltaView, pView);
        ASSERT_NE(m_pView, nullptr);
        m_pDoc->SetModifiedFlag(FALSE);
    }

    // The frame's menu command, as a click on its item sends it.
    void Menu(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID); }

    // A measured trace of the first definition on the chart: 50 Ohm with a slow swing of 4.
    void ShowMeasuredTrace()
    {
        CCriteria c = m_pDoc->m_pDefinitions->m_criteria;
        const int first = (int)((c.m_dFrom - 0.5) * c.m_dSamplesPerInch);
        const int count = (int)((c.m_dTo - c.m_dFrom + 0.5) * c.m_dSamplesPerInch);
        std::vector<double> values(count);
        for (int i = 0; i < count; ++i)
            values[i] = 50.0 + 4.0 * std::sin(i / 40.0);
        m_pView->m_trace.SetData(&c, values.data(), count, first, ZTraceSettings());
        m_pView->OnUpdate(nullptr, 0, nullptr);
    }

    static std::wstring PdfFolder()
    {
        char home[MAX_PATH] = "/root";
        ::GetEnvironmentVariableA("HOME", home, MAX_PATH);
        std::wstring folder = L"Z:";
        for (const char* p = home; *p; ++p)
            folder += *p == '/' ? L'\\' : (wchar_t)*p;
        return folder + L"\\PDF";
    }

    static std::set<std::wstring> PdfFiles()
    {
        std::set<std::wstring> files;
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((PdfFolder() + L"\\*.pdf").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                files.insert(PdfFolder() + L"\\" + fd.cFileName);
            while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        return files;
    }

    // The default printer's paper: its width in 0.01 inch as the reports measure a page
    // (landscape), and its physical width in inches.
    static void PaperSize(int& W, double& inches)
    {
        CDC ic;
        wchar_t name[256];
        DWORD len = 256;
        ::GetDefaultPrinterW(name, &len);
        // The driver reads the queue's description from the print server, which can be busy
        // printing another suite's job: asked again for a while before it counts as missing.
        HDC h = nullptr;
        for (int tries = 0; h == nullptr && tries < 20; ++tries) {
            if (tries > 0)
                ::Sleep(500);
            h = ::CreateICW(L"WINSPOOL", name, nullptr, nullptr);
        }
        W = 0;
        inches = 0;
        if (h == nullptr) {
            ADD_FAILURE() << "no information context for the default printer";
            return;
        }
        ic.Attach(h);
        W = (int)(std::max(ic.GetDeviceCaps(HORZSIZE), ic.GetDeviceCaps(VERTSIZE)) * 100 / 25.4);
        inches = (double)std::max(ic.GetDeviceCaps(PHYSICALWIDTH), ic.GetDeviceCaps(PHYSICALHEIGHT)) /
                 ic.GetDeviceCaps(LOGPIXELSX);
        ic.DeleteDC();
    }

    static bool HavePrinter()
    {
        wchar_t name[256];
        DWORD len = 256;
        return ::GetDefaultPrinterW(name, &len) && pdftools::HaveTool("pdftotext");
    }

    // Sends a print command through the frame, answers the print dialog with OK (the job's
    // status dialog, which shows the page it prints, is left to run), and returns the PDF the
    // printer wrote for the job (empty when none came within three minutes: the
    // queue prints one job at a time, and beside other suites that print it can run a minute
    // behind).
    std::wstring PrintFromMenu(UINT nID, std::vector<DialogDriver::Box>* pBoxes = nullptr)
    {
        return Print([&] { Menu(nID); }, pBoxes);
    }

    // The same for any action that prints (a context menu's command, a key). The messages
    // shown meanwhile go to pBoxes; without it, none may show.
    template <class Action>
    std::wstring Print(Action act, std::vector<DialogDriver::Box>* pBoxes = nullptr)
    {
        std::set<std::wstring> before = PdfFiles();
        int dialogs = 0;
        {
            DialogDriver driver;
            driver.Then([&](HWND h) {
                ++dialogs;
                ::SendMessageW(h, WM_COMMAND, IDOK, 0);
            });
            driver.Then([&](HWND h) { m_printStatus.push_back(DialogDriver::Text(h, AFX_IDC_PRINT_PAGENUM)); });
            act();
            // A dialog that found no action was cancelled: the print dialog (no job) or the
            // job's status dialog (the job taken back), either way no PDF comes.
            for (const std::wstring& caption : driver.unexpected)
                ADD_FAILURE() << "the dialog \"" << CString(caption.c_str()).ToAnsi() << "\" was cancelled";
            if (pBoxes != nullptr)
                *pBoxes = driver.boxes;
            else
                EXPECT_TRUE(driver.boxes.empty()) << (driver.boxes.empty() ? std::string()
                                                                            : CString(driver.boxes[0].text.c_str()).ToAnsi());
        }
        EXPECT_EQ(dialogs, 1) << "the print dialog";
        return WaitForPdf(before);
    }

    // A key pressed in the view, with Ctrl held or not, through the program's keyboard
    // handling (the views' and frames' PreTranslateMessage, the accelerators).
    BOOL Key(UINT vk, bool ctrl, HWND hWnd = nullptr)
    {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        BYTE saved = keys[VK_CONTROL];
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg{hWnd != nullptr ? hWnd : m_pView->m_hWnd, WM_KEYDOWN, vk, 1, 0, {0, 0}};
        BOOL handled = CWnd::WalkPreTranslateTree(m_pFrame->m_hWnd, &msg);
        if (!handled) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        keys[VK_CONTROL] = saved;
        ::SetKeyboardState(keys);
        return handled;
    }

    std::wstring WaitForPdf(const std::set<std::wstring>& before)
    {
        // The queue writes the file under the document's title (cut short at times); it is
        // complete once it ends with the PDF trailer.
        std::wstring title;
        for (const wchar_t* p = m_pDoc->GetTitle(); *p && *p != L'.'; ++p)
            title += *p;
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 180000; ::Sleep(100)) {
            for (const std::wstring& f : PdfFiles()) {
                if (before.count(f) || f.find(title) == std::wstring::npos)
                    continue;
                std::string bytes = pdftools::ReadFileBytes(f);
                if (bytes.size() > 32 && bytes.find("%%EOF", bytes.size() - 32) != std::string::npos) {
                    m_pdfs.push_back(f);
                    return f;
                }
            }
        }
        return std::wstring();
    }

    CPreviewView* Preview() const
    {
        CWnd* pPane = m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, FALSE);
        return DYNAMIC_DOWNCAST(CPreviewView, pPane);
    }

    // What the screen shows of a window's client rectangle (a screenshot, to look at).
    static pdftools::Image Screenshot(HWND hWnd, CRect rc)
    {
        ::UpdateWindow(hWnd);
        ::GdiFlush();
        POINT corner = {rc.left, rc.top};
        ::ClientToScreen(hWnd, &corner);
        pdftools::Image image;
        image.width = rc.Width();
        image.height = rc.Height();
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = image.width;
        bi.bmiHeader.biHeight = -image.height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(mem, 0, 0, image.width, image.height, screen, corner.x, corner.y, SRCCOPY);
        ::GdiFlush();
        image.rgb.resize((size_t)image.width * image.height * 3);
        const BYTE* p = (const BYTE*)bits;
        for (size_t i = 0; i < (size_t)image.width * image.height; ++i) {
            image.rgb[i * 3] = p[i * 4 + 2];
            image.rgb[i * 3 + 1] = p[i * 4 + 1];
            image.rgb[i * 3 + 2] = p[i * 4];
        }
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
        return image;
    }

    // What a window's paint draws (off the screen: independent of which desktop the test's
    // windows are on), cut to a rectangle of its client area.
    template <class Paint>
    static pdftools::Image Drawn(CWnd* pWnd, CRect rc, Paint paint)
    {
        CRect client;
        pWnd->GetClientRect(&client);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.Width(), -client.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP bmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, bmp);
        paint(&dc);
        ::GdiFlush();
        pdftools::Image image;
        image.width = rc.Width();
        image.height = rc.Height();
        image.rgb.resize((size_t)image.width * image.height * 3);
        const DWORD* p = (const DWORD*)bits;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                DWORD c = p[(size_t)(y + rc.top) * client.Width() + x + rc.left];
                unsigned char* q = &image.rgb[((size_t)y * image.width + x) * 3];
                q[0] = (unsigned char)(c >> 16);
                q[1] = (unsigned char)(c >> 8);
                q[2] = (unsigned char)c;
            }
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bmp);
        return image;
    }

    // The preview window's picture as its paint draws it (off the screen, then copied).
    static pdftools::Image Drawn(CPreviewView* pPreview, CRect rc)
    {
        return Drawn(pPreview, rc, [pPreview](CDC* pDC) { pPreview->OnDraw(pDC); });
    }

    // The chart's picture as its paint draws it.
    pdftools::Image ChartPicture() const
    {
        CRect rc;
        m_pView->m_chart.GetClientRect(&rc);
        return Drawn(&m_pView->m_chart, rc, [this](CDC* pDC) { m_pView->m_chart.DrawToDC(pDC); });
    }

    // What the preview draws of its first page, inside the page's frame.
    static pdftools::Image PreviewPage(CPreviewView* pPreview)
    {
        CRect rect = pPreview->GetPageRect(0);
        rect.DeflateRect(1, 1);
        return Drawn(pPreview, rect);
    }

    // The preview's Print... pressed and the print dialog answered: the PDF the printer wrote.
    std::wstring PrintFromPreview(CPreviewView* pPreview, std::vector<DialogDriver::Box>* pBoxes = nullptr)
    {
        return Print([&] { pPreview->m_pToolBar->GetButton(AFX_ID_PREVIEW_PRINT)->SendMessage(BM_CLICK); }, pBoxes);
    }

    // The preview's page as shown (kept as a picture under the name given), then its Print...:
    // the PDF the printer wrote, and the paper's width as the reports measure it (0.01 inch) and
    // in inches.
    struct PreviewedAndPrinted {
        pdftools::Image shown;
        std::wstring file;
        int W = 0;
        double paperInches = 0;
        // A page of the PDF rendered at the preview's scale.
        bool Paper(int page, pdftools::Image& out) const
        {
            return pdftools::RenderPage(file, page, (shown.width + 2) / paperInches, out);
        }
    };
    PreviewedAndPrinted PreviewThenPrint(CPreviewView* pPreview, const wchar_t* shot,
                                         std::vector<DialogDriver::Box>* pBoxes = nullptr)
    {
        PreviewedAndPrinted r;
        r.shown = PreviewPage(pPreview);
        KeepShot(r.shown, shot);
        r.file = PrintFromPreview(pPreview, pBoxes);
        PaperSize(r.W, r.paperInches);
        return r;
    }

    // Keeps a picture to look at when PELTA_SHOT_DIR names a folder (a 24-bit BMP file).
    static void KeepShot(const pdftools::Image& image, const wchar_t* name)
    {
        wchar_t dir[MAX_PATH] = {};
        if (!::GetEnvironmentVariableW(L"PELTA_SHOT_DIR", dir, MAX_PATH))
            return;
        const int stride = (image.width * 3 + 3) & ~3;
        BITMAPFILEHEADER fh{};
        BITMAPINFOHEADER ih{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + stride * image.height;
        ih.biSize = sizeof(ih);
        ih.biWidth = image.width;
        ih.biHeight = image.height;
        ih.biPlanes = 1;
        ih.biBitCount = 24;
        std::string data((const char*)&fh, sizeof(fh));
        data.append((const char*)&ih, sizeof(ih));
        for (int y = image.height - 1; y >= 0; --y) {
            std::string row(stride, '\0');
            for (int x = 0; x < image.width; ++x) {
                COLORREF c = image.At(x, y);
                row[x * 3] = (char)GetBValue(c);
                row[x * 3 + 1] = (char)GetGValue(c);
                row[x * 3 + 2] = (char)GetRValue(c);
            }
            data += row;
        }
        std::wstring path = std::wstring(dir) + L"\\" + name;
        HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put = 0;
        ::WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
        ::CloseHandle(h);
    }

    // A screenshot of the frame's client area kept to look at (PELTA_SHOT_DIR).
    void KeepFrameShot(const wchar_t* name) const
    {
        if (::GetEnvironmentVariableW(L"PELTA_SHOT_DIR", nullptr, 0) == 0)
            return;
        CRect rc;
        m_pFrame->GetClientRect(&rc);
        KeepShot(Screenshot(m_pFrame->m_hWnd, rc), name);
    }

    TempFolder m_tmp;
    CMainFrame* m_pFrame = nullptr;
    CMultiDocTemplate* m_pTemplate = nullptr;
    CPeltaDoc* m_pDoc = nullptr;
    CPeltaView* m_pView = nullptr;
    CString m_strPath;
    std::vector<std::wstring> m_pdfs;
    std::vector<std::wstring> m_printStatus;   // what the print status dialogs showed
    int m_savedPermissions = 0;
    static inline TempFolder* s_pSuiteFolder = nullptr;
    static inline CMainFrame* s_pKeptFrame = nullptr;
};

}  // namespace reports
