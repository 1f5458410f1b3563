// Time to write the PDF test report of a document whose texts are Latin, or in other scripts,
// or hostile (private-use characters, lone surrogates: characters that no font has), at three
// text lengths ten times apart: 40 definitions whose names, and the customer, are that long.
// Each line gives the time, the time per character, and the ratio to Latin texts of the same
// length, so that both the growth and the cost of a script can be read off.
#include "app/peltascript.h"
#include "app/peltascriptdoc.h"
#include "app/mainfrm.h"
#include "bench_support.h"
#include <cstdio>
#include <functional>
#include <string>

namespace {

// A text of n code units of one kind; the characters vary, as a real text's do.
std::wstring Text(const char* kind, int n)
{
    static const wchar_t* const persian = L"\u0686\u06AF\u0648\u0646\u0647 \u067E\u0627\u06A9\u0633\u062A\u0627\u0646 "
                                          L"\u0628\u064E\u0631\u06AF\u06CC ";
    static const std::wstring mixed = L"Line \u963B\u6297 \u05D1\u05D3\u05D9\u05E7\u05D4 \u0627\u062E\u062A\u0628\u0627\u0631 "
                                      L"\u0418\u043C\u043F \u03A9\u03BC ";
    std::wstring s;
    const std::string k = kind;
    for (int i = 0; (int)s.size() < n; ++i) {
        if (k == "Latin")
            s += L"Impedance line "[i % 15];
        else if (k == "Chinese")
            s += (wchar_t)(0x4E00 + (i * 7919) % 20000);
        else if (k == "Persian")
            s += persian[i % wcslen(persian)];
        else if (k == "private use")
            s += (wchar_t)(0xE000 + (i * 37) % 6400);
        else if (k == "lone surrogates")
            s += (wchar_t)(0xDC00 + (i * 37) % 1024);
        else   // six scripts in turn
            s += mixed[i % mixed.size()];
    }
    s.resize(n);
    return s;
}

void Fill(CPeltaDoc& doc, const std::wstring& text)
{
    doc.m_strCustomer = text.c_str();
    for (int i = 0; i < 40; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        d->m_criteria.m_strName = text.c_str();
        d->m_trace.m_criteria = d->m_criteria;
        doc.AppendDefinition(d);
    }
}

}  // namespace

int main()
{
    CMainFrame* pFrame = new CMainFrame;
    pFrame->m_definitionColumns.SetDefinitionDefaults();
    pFrame->m_couponColumns.SetCouponDefaults();
    theApp.m_pMainWnd = pFrame;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    CString pdfPath;
    pdfPath.Format(L"%spelta-bench-texts-%lu.pdf", temp, ::GetCurrentProcessId());

    const char* const kinds[] = {"Latin", "six scripts", "Chinese", "Persian", "private use", "lone surrogates"};
    for (int length : {60, 600, 6000}) {
        std::printf("texts of %d characters (40 names and the customer):\n", length);
        double latin = 0;
        for (const char* kind : kinds) {
            CPeltaDoc doc;
            Fill(doc, Text(kind, length));
            CString error, warning;
            const double ms = 1e3 * bench::Best(3, [&] { doc.WritePdfReport(pdfPath, *pFrame, 0, error, &warning); });
            if (latin == 0)
                latin = ms;
            std::printf("  %-16s %9.1f ms  %6.2f us per character  x%.1f Latin\n", kind, ms,
                        ms * 1e3 / (41.0 * length), ms / latin);
        }
    }
    ::DeleteFileW(pdfPath);
    theApp.m_pMainWnd = nullptr;
    delete pFrame;
    return 0;
}
