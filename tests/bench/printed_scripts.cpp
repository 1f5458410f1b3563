// The printed reports in Latin and in other scripts, at today's size and at 10 and 100 times
// the rows: the same pages (the test summary and the definitions) with names in Latin letters,
// in six other scripts (Chinese, Japanese, Korean, Arabic, Hebrew, Greek and Cyrillic) and in
// short Chinese names. For each it reports
//   - the processor time a page takes the program (its layout and drawing, not the printer's
//     driver), and the size of the metafile a page makes: every page drawn into a metafile of
//     the default printer, as the spooler records a page;
//   - a real job printed to a PostScript file (at today's size and 10 times it; all sizes with
//     --all-jobs): its time from the first page to the end of the job (Wine's PostScript
//     driver does its work as each text is drawn), its size, and the fonts the driver sent
//     (font programs defined in the job, and the faces they belong to: a driver sends a face
//     again on every page that uses it);
//   - beside it, what a bare program's job of like pages takes: 4 pages of 28 rows, each a
//     serial number and a name of 60 characters in one of the six scripts, one plain text call
//     for each text in the face that has it, row by row and face by face;
//   - the first layout of one 2,000-unit text of each kind (Latin, Chinese, private-use
//     characters, lone surrogates, noncharacters, characters no font has) against Latin's.
// Run by hand: wine build/bench_printed_scripts.exe [--all-jobs] [--quick: today's size alone]
#include "app/peltascript.h"
#include "app/peltascriptdoc.h"
#include "app/peltascriptview.h"
#include "app/mainfrm.h"
#include "app/printreport.h"
#if __has_include("chart/printtext.h")
#include "chart/printtext.h"
#define HAVE_PRINTTEXT 1
#endif
#include "bench_support.h"
#include "tests/tempfolder.h"
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace {

double ProcessSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto s = [](const FILETIME& f) { return (double)(((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime) * 1e-7; };
    return s(kernel) + s(user);
}

// A text of about n characters from a word, the word repeated with blanks between.
CString Repeat(const wchar_t* word, int n)
{
    CString s;
    while (s.GetLength() < n) {
        if (!s.IsEmpty())
            s += L' ';
        s += word;
    }
    return s.Left(n);
}

struct Script {
    const char* name;
    std::function<CString(int)> definitionName;   // the name of definition i
};

const wchar_t* const kWords[] = {
    L"\u963B\u6297\u6D4B\u8BD5\u677F",                         // Chinese
    L"\u30A4\u30F3\u30D4\u30FC\u30C0\u30F3\u30B9\u8A66\u9A13",   // Japanese
    L"\uC784\uD53C\uB358\uC2A4 \uC2DC\uD5D8",                   // Korean
    L"\u0627\u062E\u062A\u0628\u0627\u0631 \u0627\u0644\u0645\u0642\u0627\u0648\u0645\u0629",   // Arabic
    L"\u05D1\u05D3\u05D9\u05E7\u05EA \u05E2\u05DB\u05D1\u05D4",   // Hebrew
    L"\u0394\u03BF\u03BA\u03B9\u03BC\u03AE \u0418\u0441\u043F\u044B\u0442\u0430\u043D\u0438\u0435",   // Greek, Cyrillic
};

const Script kScripts[] = {
    {"Latin", [](int i) { CString s; s.Format(L"%d ", i + 1); return s + Repeat(L"Stripline impedance", 60); }},
    {"six scripts", [](int i) { CString s; s.Format(L"%d ", i + 1); return s + Repeat(kWords[i % 6], 60); }},
    {"short Chinese", [](int i) { CString s; s.Format(L"%d ", i + 1); return s + kWords[0]; }},
};

void Fill(CPeltaDoc& doc, const Script& script, int definitions, int coupons)
{
    doc.m_strCustomer = L"Korvane Boards, Inc.";
    doc.m_strBoardType = L"Backplane";
    doc.m_strJobNumber = L"J-77";
    for (int i = 0; i < definitions; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        d->m_criteria.m_strName = script.definitionName(i);
        d->m_criteria.m_dTarget = i % 2 ? 100 : 50;
        d->m_criteria.m_strLayer.Format(L"L%d", i % 8 + 1);
        d->m_trace.m_criteria = d->m_criteria;
        doc.AppendDefinition(d);
    }
    bench::LogCoupons(doc, coupons, false);
}

// The default printer in landscape, as the reports print: a device context (an information
// context with ic) with the printer's measures.
HDC Printer(bool ic)
{
    wchar_t name[256];
    DWORD len = 256;
    if (!::GetDefaultPrinterW(name, &len))
        return nullptr;
    HANDLE hPrinter = nullptr;
    std::vector<BYTE> mode;
    if (::OpenPrinterW(name, &hPrinter, nullptr)) {
        LONG size = ::DocumentPropertiesW(nullptr, hPrinter, name, nullptr, nullptr, 0);
        if (size > 0) {
            mode.resize((size_t)size);
            DEVMODEW* dm = (DEVMODEW*)mode.data();
            if (::DocumentPropertiesW(nullptr, hPrinter, name, dm, nullptr, DM_OUT_BUFFER) == IDOK) {
                dm->dmOrientation = DMORIENT_LANDSCAPE;
                dm->dmFields |= DM_ORIENTATION;
            } else {
                mode.clear();
            }
        }
        ::ClosePrinter(hPrinter);
    }
    const DEVMODEW* dm = mode.empty() ? nullptr : (const DEVMODEW*)mode.data();
    return ic ? ::CreateICW(L"WINSPOOL", name, nullptr, dm) : ::CreateDCW(L"WINSPOOL", name, nullptr, dm);
}

// The fonts a PostScript job sends: the font programs it defines, and the faces among them.
void FontsSent(const std::string& ps, int& definitions, int& faces)
{
    definitions = 0;
    std::set<std::string> names;
    for (size_t p = ps.find("/FontName /"); p != std::string::npos; p = ps.find("/FontName /", p + 1)) {
        ++definitions;
        const size_t from = p + 11, to = ps.find_first_of(" \r\n", from);
        names.insert(ps.substr(from, to - from));
    }
    faces = (int)names.size();
}

// One report printed by the view on dc: OnBeginPrinting, each page between StartPage and
// EndPage (a metafile's pages are made by the caller), OnEndPrinting. Returns the pages.
int PrintReport(CPeltaView& view, CDC& dc, const std::function<void(int)>& startPage,
                const std::function<void(int)>& endPage)
{
    CPrintInfo info;
    view.OnBeginPrinting(&dc, &info);
    const int pages = (int)info.GetMaxPage();
    for (int page = 1; page <= pages; ++page) {
        info.m_nCurPage = (UINT)page;
        startPage(page);
        const int saved = dc.SaveDC();
        view.OnPrint(&dc, &info);
        dc.RestoreDC(saved);
        endPage(page);
    }
    view.OnEndPrinting(&dc, &info);
    return pages;
}

// Every page into a metafile of the printer, as the spooler records a page (what is drawn
// goes into the metafile, what is asked is answered by the printer): the processor time and
// the metafile's size.
void Metafiles(CPeltaView& view, HDC hRef, int& pages, double& seconds, size_t& bytes)
{
    bytes = 0;
    CDC dc;
    dc.m_hDC = ::CreateEnhMetaFileW(hRef, nullptr, nullptr, nullptr);
    dc.m_hAttribDC = hRef;
    dc.m_bPrinting = TRUE;
    // Each page is a metafile of its own, as the spooler keeps them.
    const double t0 = ProcessSeconds();
    pages = PrintReport(view, dc, [](int) {}, [&](int) {
        HENHMETAFILE h = ::CloseEnhMetaFile(dc.m_hDC);
        bytes += ::GetEnhMetaFileBits(h, 0, nullptr);
        ::DeleteEnhMetaFile(h);
        dc.m_hDC = ::CreateEnhMetaFileW(hRef, nullptr, nullptr, nullptr);
    });
    seconds = ProcessSeconds() - t0;
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc.m_hDC));
    dc.m_hDC = dc.m_hAttribDC = nullptr;
}

struct Job {
    int pages = 0;
    double seconds = 0;
    size_t bytes = 0;
    int fontPrograms = 0, faces = 0;
};

// A real job to a PostScript file.
Job PrintJob(CPeltaView& view, const wchar_t* path)
{
    Job job;
    CDC dc;
    dc.Attach(Printer(false));
    dc.m_bPrinting = TRUE;
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = L"bench";
    info.lpszOutput = path;
    const double t0 = bench::Now();
    if (dc.StartDoc(&info) > 0) {
        job.pages = PrintReport(view, dc, [&](int) { dc.StartPage(); }, [&](int) { dc.EndPage(); });
        dc.EndDoc();
    }
    job.seconds = bench::Now() - t0;
    ::DeleteDC(dc.Detach());
    const std::vector<BYTE> bytes = ReadAll(path);
    const std::string ps(bytes.begin(), bytes.end());
    job.bytes = ps.size();
    FontsSent(ps, job.fontPrograms, job.faces);
    if (::GetEnvironmentVariableW(L"PELTA_BENCH_KEEP", nullptr, 0) == 0)
        ::DeleteFileW(path);
    return job;
}

// The first layout of a text of each kind, measured on the printer against a Latin one of the
// same length.
void FirstLayouts(HDC hRef)
{
    std::printf("first layout of a 2,000-unit text on the printer (ms, and against Latin):\n");
    const int n = 2000;
    auto make = [n](const std::function<void(std::wstring&, int)>& add) {
        std::wstring s;
        for (int i = 0; (int)s.size() < n; ++i)
            add(s, i);
        s.resize((size_t)n);
        return CString(s.c_str());
    };
    const struct {
        const char* what;
        CString text;
    } kinds[] = {
        {"Latin", make([](std::wstring& s, int i) { s += (wchar_t)(L'a' + i % 26); })},
        {"Chinese", make([](std::wstring& s, int i) { s += (wchar_t)(0x4E00 + (i * 7) % 20000); })},
        {"private use", make([](std::wstring& s, int i) { s += (wchar_t)(0xE000 + i % 6400); })},
        {"lone surrogates", make([](std::wstring& s, int i) { s += (wchar_t)(0xD800 + i % 2048); })},
        {"noncharacters", make([](std::wstring& s, int i) { s += (wchar_t)(0xFDD0 + i % 32); })},
        {"no font has them", make([](std::wstring& s, int i) {
             const UINT32 cp = 0x2A700 + (UINT32)i;   // CJK extension C
             s += (wchar_t)(0xD800 + ((cp - 0x10000) >> 10));
             s += (wchar_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
         })},
    };
    CDC dc;
    dc.Attach(hRef);
    dc.SetMapMode(MM_LOENGLISH);
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_CHARACTER_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Lucida Sans");
    CFont* pOld = dc.SelectObject(&font);
    double latin = 0;
    for (const auto& kind : kinds) {
        const double t0 = bench::Now();
#ifdef HAVE_PRINTTEXT
        CPrintText::Width(&dc, kind.text);
#else
        dc.GetTextExtent(kind.text);
#endif
        const double ms = (bench::Now() - t0) * 1e3;
        if (latin == 0)
            latin = ms;
        std::printf("  %-18s %9.2f ms  x%.1f\n", kind.what, ms, ms / latin);
    }
    dc.SelectObject(pOld);
    dc.Detach();
}

// A bare program's job of pages like the summary's in six scripts (see above).
void BareJobs(const wchar_t* path)
{
    const wchar_t* const faces[] = {L"WenQuanYi Micro Hei", L"WenQuanYi Micro Hei", L"WenQuanYi Micro Hei",
                                    L"Tahoma",              L"DejaVu Sans",         L"Liberation Sans"};
    for (bool byFace : {false, true}) {
        HDC dc = Printer(false);
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = L"bench";
        info.lpszOutput = path;
        HFONT latin = ::CreateFontW(-36, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                                    L"Liberation Sans");
        std::vector<HFONT> fonts;
        for (const wchar_t* face : faces)
            fonts.push_back(::CreateFontW(-36, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                                          0, face));
        const double t0 = bench::Now();
        ::StartDoc(dc, &info);
        for (int page = 0; page < 4; ++page) {
            ::StartPage(dc);
            // Row by row: each row's serial, then its name. Face by face: the serials, then
            // the names of each face.
            for (int pass = 0; pass < (byFace ? 7 : 1); ++pass)
                for (int row = 0; row < 28; ++row) {
                    const int script = (page * 28 + row) % 6, y = 500 + 45 * row;
                    if (!byFace || pass == 0) {
                        ::SelectObject(dc, latin);
                        ::TextOutW(dc, 30, y, L"C-00012  Pass  50.90 Ohms", 25);
                    }
                    if (!byFace || pass == script + 1) {
                        ::SelectObject(dc, fonts[(size_t)script]);
                        const CString name = Repeat(kWords[script], 60);
                        ::TextOutW(dc, 700, y, name, name.GetLength());
                    }
                }
            ::EndPage(dc);
        }
        ::EndDoc(dc);
        std::printf("  bare program, %-12s %6.2f s\n", byFace ? "face by face" : "row by row", bench::Now() - t0);
        ::DeleteDC(dc);
        ::DeleteObject(latin);
        for (HFONT f : fonts)
            ::DeleteObject(f);
    }
    ::DeleteFileW(path);
}

}  // namespace

int main(int argc, char** argv)
{
    bool allJobs = false, quick = false;
    for (int i = 1; i < argc; ++i) {
        allJobs = allJobs || std::strcmp(argv[i], "--all-jobs") == 0;
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
    }
    bench::PrintMessages();
    HDC hRef = Printer(true);
    if (hRef == nullptr) {
        std::printf("no printer (bash scripts/printer start)\n");
        return 1;
    }
    FirstLayouts(hRef);

    CMainFrame* pFrame = bench::ReportsFrame();
    const CString psPath = bench::TempFile(L"ps");

    std::printf("\n%-14s %-12s %5s %6s | %9s %10s | %8s %9s %10s %6s\n", "names", "report", "rows", "pages",
                "CPU/page", "meta/page", "job", "job size", "font progs", "faces");
    for (int scale : {1, 10, 100}) {
        if (quick && scale > 1)
            break;
        for (const Script& script : kScripts) {
            CPeltaDoc doc;
            Fill(doc, script, 30 * scale, 3);
            for (int mode : {CPrintReport::MODE_SUMMARY, CPrintReport::MODE_DEFINITIONS}) {
                CPeltaView view;
                view.m_pDocument = &doc;
                view.m_nPrintMode = mode;
                const int rows = CPrintReport::CountRows(doc, mode);
                // A short report again and again: the processor's clock counts in steps of 10 ms
                // or more.
                int pages = 0, drawn = 0;
                double seconds = 0;
                size_t bytes = 0;
                do {
                    double s = 0;
                    Metafiles(view, hRef, pages, s, bytes);
                    seconds += s;
                    drawn += pages;
                } while (drawn < 50);
                seconds = seconds * pages / drawn;
                std::printf("%-14s %-12s %5d %6d | %7.1f ms %7.1f KB |", script.name,
                            mode == CPrintReport::MODE_SUMMARY ? "summary" : "definitions", rows, pages,
                            seconds * 1e3 / pages, bytes / 1024.0 / pages);
                if (scale <= 10 || allJobs) {
                    const Job job = PrintJob(view, psPath);
                    std::printf(" %6.2f s %6.0f KB %10d %6d\n", job.seconds, job.bytes / 1024.0, job.fontPrograms,
                                job.faces);
                } else {
                    std::printf("\n");
                }
                std::fflush(stdout);
                view.m_pDocument = nullptr;
            }
        }
    }
    std::printf("\na bare program's job of 4 pages of 28 names in the six scripts:\n");
    BareJobs(psPath);
    ::DeleteDC(hRef);
    theApp.m_pMainWnd = nullptr;
    delete pFrame;
    return 0;
}
