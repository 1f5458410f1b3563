// The PDF test report, read back in its uncompressed form: pages, fonts and the texts shown.
#include <gtest/gtest.h>
#include "app/peltascriptdoc.h"
#include "app/settings.h"
#include "app/peltascript.h"
#include "app/user.h"
#include "resource.h"
#include "reports_fixture.h"
#include <cstdlib>
#include <string>
#include <vector>

#ifdef HAVE_LIBHARU

namespace {

void WriteBytes(LPCWSTR path, const std::string& s)
{
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, s.data(), (DWORD)s.size(), &n, nullptr);
    ::CloseHandle(h);
}

int Count(const std::string& hay, const std::string& needle)
{
    int n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
        ++n;
    return n;
}

// The page objects in file order, each with its content stream.
struct PdfPages {
    explicit PdfPages(const std::string& pdf)
    {
        // Page contents are the streams that show text or draw; the summary page comes first.
        for (size_t p = pdf.find("stream"); p != std::string::npos; p = pdf.find("stream", p + 1)) {
            if (p >= 3 && pdf.compare(p - 3, 3, "end") == 0)
                continue;
            size_t start = p + 6;
            if (pdf.compare(start, 2, "\r\n") == 0)
                start += 2;
            else if (pdf[start] == '\n')
                start += 1;
            else
                continue;
            size_t e = pdf.find("endstream", start);
            contents.push_back(pdf.substr(start, e - start));
            p = e + 3;
        }
        pages = Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page\r\n");
    }
    int pages = 0;
    std::vector<std::string> contents;
};

std::string Shown(const std::string& text) { return "(" + text + ") Tj"; }

ZTrace* Logged(int coupon, LPCWSTR serial, int defId, LPCWSTR name, BYTE couponPass, double average)
{
    ZTrace* t = new ZTrace;
    t->m_nCouponID = coupon;
    t->m_strSerial = serial;
    t->m_criteria.m_nID = defId;
    t->m_criteria.m_strName = name;
    t->m_bPass = couponPass;
    t->m_bCouponPass = couponPass;
    t->m_dAverage = average;
    return t;
}

class PdfReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPeltaDoc::s_bCompressPdf = FALSE;
        settings.m_definitionColumns.SetDefinitionDefaults();
        settings.m_couponColumns.SetCouponDefaults();
        settings.m_strCompany[0] = L"Acme Boards";
        settings.m_strCompany[5] = L"qa@acme.test";
        doc.m_strCustomer = L"Müller GmbH";
        doc.m_strBoardType = L"Backplane";
        doc.m_strWorkOrder = L"WO-77";
        for (int i = 0; i < 3; ++i) {
            CTraceDef* d = new CTraceDef;
            d->m_criteria.m_nID = i;
            d->m_criteria.m_strName.Format(L"Def%d", i);
            d->m_trace.m_criteria = d->m_criteria;
            doc.AppendDefinition(d);
        }
    }
    void TearDown() override { CPeltaDoc::s_bCompressPdf = TRUE; }

    // Logs coupon n (serial S<n>) with one trace per definition.
    void LogCoupon(int n, BYTE pass)
    {
        CString serial;
        serial.Format(L"S%d", n);
        for (int i = 0; i < 3; ++i) {
            CString name;
            name.Format(L"Def%d", i);
            doc.AppendTrace(Logged(n, serial, i, name, pass, 50.0));
        }
    }

    std::string Write(BYTE incremental)
    {
        CString err;
        EXPECT_TRUE(doc.WritePdfReport(dir.Path(L"r.pdf"), settings, incremental, err)) << err.ToAnsi();
        return pdftools::ReadFileBytes((LPCWSTR)dir.Path(L"r.pdf"));
    }

    TempFolder dir;
    CSettings settings;
    CPeltaDoc doc;
};

}  // namespace

TEST_F(PdfReport, SummaryPageLayoutFontAndTexts)
{
    LogCoupon(0, 1);
    std::string pdf = Write(0);
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // A copy to look at, when asked for.
    if (const char* keep = getenv("PELTA_PDF_SAMPLE"))
        WriteBytes(CString(CStringA(keep)), pdf);
    PdfPages pages(pdf);
    EXPECT_EQ(pages.pages, 3);                                  // summary, definitions, traces
    EXPECT_EQ(Count(pdf, "/MediaBox [ 0 0 792 612 ]"), 3);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica"), std::string::npos);
    ASSERT_GE(pages.contents.size(), 3u);
    const std::string& summary = pages.contents[0];
    for (const char* text : {"Impedance Test Report", "Company", "Acme Boards", "E-Mail", "qa@acme.test",
                             "Test Summary", "Customer", "Work Order \\043", "WO-77", "Data File",
                             "Results Summary", "Boards Tested"})
        EXPECT_NE(summary.find(Shown(text)), std::string::npos) << text;
    // Accented letters go out in the Western code page and the font uses the same encoding.
    EXPECT_NE(summary.find(Shown("M\\374ller GmbH")), std::string::npos);
    EXPECT_NE(pdf.find("/Encoding /WinAnsiEncoding"), std::string::npos);
    EXPECT_NE(summary.find("/F1 18 Tf"), std::string::npos);
    EXPECT_NE(summary.find("/F1 14 Tf"), std::string::npos);
    // The table pages: the header rule and the column titles.
    EXPECT_NE(pages.contents[1].find(Shown("Name")), std::string::npos);
    EXPECT_NE(pages.contents[1].find(Shown("Def2")), std::string::npos);
    EXPECT_NE(pages.contents[2].find(Shown("Serial Num")), std::string::npos);
    EXPECT_NE(pages.contents[2].find(Shown("S0")), std::string::npos);
    EXPECT_NE(pages.contents[2].find("787 477 l"), std::string::npos);
}

TEST_F(PdfReport, BoardCountsIgnoreTheFilterAndTheSortOrder)
{
    LogCoupon(0, 1);
    LogCoupon(1, 0);
    LogCoupon(2, 1);
    // The failing coupon has one passing trace: sorting by Pass/Fail puts its traces apart.
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        if (t->m_nCouponID == 1 && t->m_criteria.m_nID == 0)
            t->m_bPass = 1;
    int second = 0;
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        t->m_time = CTime(2026, 1, 1, 0, 0, second++);
    for (int order : {CPeltaDoc::SORT_TIME, CPeltaDoc::SORT_PASS_FAIL, CPeltaDoc::SORT_SERIAL}) {
        doc.m_nSortOrder = order;
        doc.SortLoggedTraces();
        for (int filter : {CPeltaDoc::FILTER_ALL, CPeltaDoc::FILTER_PASS, CPeltaDoc::FILTER_FAIL}) {
            doc.m_nReportFilter = filter;
            PdfPages pages(Write(0));
            const std::string& summary = pages.contents[0];
            size_t tested = summary.find(Shown("Boards Tested"));
            ASSERT_NE(tested, std::string::npos);
            std::string tail = summary.substr(tested);
            EXPECT_LT(tail.find(Shown("3")), tail.find(Shown("Boards Passed"))) << order << " " << filter;
            EXPECT_LT(tail.find(Shown("2")), tail.find(Shown("Boards Failed"))) << order << " " << filter;
            EXPECT_NE(tail.find(Shown("1")), std::string::npos) << order << " " << filter;
            // The trace table follows the filter.
            const std::string& traces = pages.contents.back();
            EXPECT_EQ(Count(traces, Shown("S0")) > 0, filter != CPeltaDoc::FILTER_FAIL) << filter;
            EXPECT_EQ(Count(traces, Shown("S1")) > 0, filter != CPeltaDoc::FILTER_PASS) << filter;
        }
    }
}

TEST_F(PdfReport, IncrementalListsOnlyUnreportedTraces)
{
    LogCoupon(0, 1);
    LogCoupon(1, 0);
    doc.SetModifiedFlag(FALSE);
    PdfPages full(Write(0));
    EXPECT_EQ(Count(full.contents.back(), Shown("S0")), 3);
    EXPECT_EQ(Count(full.contents.back(), Shown("S1")), 3);
    EXPECT_TRUE(doc.IsModified());
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        EXPECT_EQ(t->m_bReported, 1);

    PdfPages none(Write(1));
    EXPECT_EQ(none.pages, 3);
    EXPECT_EQ(Count(none.contents.back(), Shown("S0")) + Count(none.contents.back(), Shown("S1")), 0);

    // Two more coupons, one failing; with filter PASS only the new passing one is listed.
    LogCoupon(2, 1);
    LogCoupon(3, 0);
    doc.m_nReportFilter = CPeltaDoc::FILTER_PASS;
    PdfPages pass(Write(1));
    const std::string& traces = pass.contents.back();
    EXPECT_EQ(Count(traces, Shown("S2")), 3);
    EXPECT_EQ(Count(traces, Shown("S0")) + Count(traces, Shown("S1")) + Count(traces, Shown("S3")), 0);
    // The failing coupon was not listed, so it is still due in the next incremental report.
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        EXPECT_EQ(t->m_bReported, t->m_nCouponID == 3 ? 0 : 1) << t->m_nCouponID;
}

TEST_F(PdfReport, ThirtySevenDefinitionsEndWithAHeaderOnlyPage)
{
    for (int i = 3; i < 37; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_strName.Format(L"Def%d", i);
        d->m_trace.m_criteria = d->m_criteria;
        doc.AppendDefinition(d);
    }
    PdfPages pages(Write(0));
    ASSERT_EQ(pages.pages, 4);
    EXPECT_EQ(Count(pages.contents[1], "(Def"), 37);
    EXPECT_EQ(Count(pages.contents[2], "(Def"), 0);        // header and details only
    EXPECT_NE(pages.contents[2].find(Shown("Name")), std::string::npos);
    EXPECT_NE(pages.contents[3].find(Shown("Serial Num")), std::string::npos);
}

TEST_F(PdfReport, ProposedFileNames)
{
    doc.SetTitle(L"Coupons.tds");
    WriteBytes(dir.Path(L"Coupons.pdf"), "x");
    WriteBytes(dir.Path(L"Coupons-1.pdf"), "x");
    EXPECT_EQ(doc.ProposeFilePath(dir.Folder(), L"pdf"), dir.Path(L"Coupons-2.pdf"));
    EXPECT_EQ(doc.ProposeFilePath(dir.Folder() + L"\\", L"pdf"), dir.Path(L"Coupons-2.pdf"));
    doc.SetTitle(L"Board7.TDS");
    EXPECT_EQ(doc.ProposeFilePath(dir.Folder(), L"pdf"), dir.Path(L"Board7.pdf"));
    doc.SetTitle(L"PeltaScript1");
    EXPECT_EQ(doc.ProposeFilePath(L"", L"pdf"), CString(L"\\PeltaScript1.pdf"));
}

TEST_F(PdfReport, AReportThatCannotBeWrittenIsReportedAndChangesNothing)
{
    LogCoupon(0, 1);
    doc.SetModifiedFlag(FALSE);
    CString err;
    EXPECT_FALSE(doc.WritePdfReport(dir.Path(L"missing\\r.pdf"), settings, 1, err));
    EXPECT_FALSE(err.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
    for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        EXPECT_EQ(t->m_bReported, 0);
}

TEST_F(PdfReport, HundredOhmValuesFitTheirColumns)
{
    if (!pdftools::HaveTool("pdftotext"))
        GTEST_SKIP() << "no pdftotext";
    // A 100 Ohm differential pair's values (up to 999.99 Ohms) are wider than the designed
    // columns of Average, Min Value and Max Value.
    CPeltaDoc hundred;
    reports::FillFixedDocument(hundred);
    CString err;
    ASSERT_TRUE(hundred.WritePdfReport(dir.Path(L"hundred.pdf"), settings, 0, err)) << err.ToAnsi();
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords((LPCWSTR)dir.Path(L"hundred.pdf"), pdf));
    ASSERT_EQ(pdf.Pages(), 3);
    if (const char* keep = getenv("PELTA_PDF_SAMPLE"))
        WriteBytes(CString(CStringA(keep)), pdftools::ReadFileBytes((LPCWSTR)dir.Path(L"hundred.pdf")));
    const pdftools::Word* serial = pdf.Find("Serial", 3);
    ASSERT_NE(serial, nullptr);
    const double titles = serial->yMin;
    pdftools::ExpectColumnsHold(pdf, 3, titles, titles + 25, 11, 6,
                                {"Name", "Result", "Average", "Serial", "Job", "Layer", "Time/Date", "Min", "Max", "Std",
                                 "Operator"});
    // Columns whose texts fit keep their designed place: Result 190 x 0.7 points after Name.
    std::vector<pdftools::Word> line = pdftools::Line(pdf, 3, titles);
    ASSERT_GE(line.size(), 2u);
    EXPECT_NEAR(line[1].xMin - line[0].xMin, 133.0, 0.5);
    // The table stays on the page.
    for (const pdftools::Word& w : pdf.OnPage(3))
        EXPECT_LE(w.xMax, 787.0) << w.text;
}

namespace {
std::string Utf8(const std::wstring& w)
{
    std::string s(w.size() * 4, '\0');
    s.resize((size_t)::WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], (int)s.size(), nullptr, nullptr));
    return s;
}

// The words of a report's page that lie on the line of a label (the label itself not counted).
std::string ValueOnLine(const pdftools::Document& pdf, int page, const char* label)
{
    const pdftools::Word* at = pdf.Find(label, page);
    if (at == nullptr)
        return std::string();
    std::string value;
    for (const pdftools::Word& w : pdftools::Line(pdf, page, at->yMin))
        if (w.xMin > at->xMax + 1.0)
            value += (value.empty() ? "" : " ") + w.text;
    return value;
}
}  // namespace

TEST_F(PdfReport, NamesBeyondTheCodePageKeepTheirCharacters)
{
    if (!pdftools::HaveTool("pdftotext"))
        GTEST_SKIP() << "no pdftotext";
    const std::wstring name = L"Z0 \u03A9 \u0418\u043C\u043F\u0435\u0434\u0430\u043D\u0441 \u963B\u6297 \u00FC";
    doc.m_strCustomer = name.c_str();
    settings.m_strCompany[0] = L"\u0394 Labs";
    doc.m_pDefinitions->m_criteria.m_strName = name.c_str();
    doc.m_pDefinitions->m_trace.m_criteria.m_strName = name.c_str();
    LogCoupon(0, 1);
    doc.m_pTraces->m_strName = doc.m_pTraces->m_criteria.m_strName = name.c_str();
    CString err, warning;
    ASSERT_TRUE(doc.WritePdfReport(dir.Path(L"u.pdf"), settings, 0, err, &warning)) << err.ToAnsi();
    EXPECT_TRUE(warning.IsEmpty()) << warning.ToAnsi();
    const std::string bytes = pdftools::ReadFileBytes((LPCWSTR)dir.Path(L"u.pdf"));
    EXPECT_NE(bytes.find("/FontFile2"), std::string::npos);   // a TrueType font, embedded
    EXPECT_NE(bytes.find("/ToUnicode"), std::string::npos);
    if (const char* keep = getenv("PELTA_PDF_SAMPLE"))
        WriteBytes(CString(CStringA(keep)), bytes);

    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords((LPCWSTR)dir.Path(L"u.pdf"), pdf));
    ASSERT_EQ(pdf.Pages(), 3);
    EXPECT_EQ(ValueOnLine(pdf, 1, "Customer"), Utf8(name));
    EXPECT_EQ(ValueOnLine(pdf, 1, "Company"), Utf8(L"\u0394 Labs"));
    // And drawn: each word of the name has ink in its box (a glyph the font file lacks
    // would still read back as text, but print as nothing).
    pdftools::Image page;
    ASSERT_TRUE(pdftools::RenderPage((LPCWSTR)dir.Path(L"u.pdf"), 1, 144, page));
    for (const wchar_t* word : {L"Z0", L"\u03A9", L"\u0418\u043C\u043F\u0435\u0434\u0430\u043D\u0441", L"\u963B\u6297",
                                L"\u00FC"}) {
        const pdftools::Word* w = pdf.Find(Utf8(word), 1);
        ASSERT_NE(w, nullptr) << Utf8(word);
        int ink = 0;
        for (int y = (int)(w->yMin * 2); y < (int)(w->yMax * 2); ++y)
            for (int x = (int)(w->xMin * 2); x < (int)(w->xMax * 2); ++x)
                ink += GetRValue(page.At(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(ink, 10) << Utf8(word);
    }
    EXPECT_EQ(ValueOnLine(pdf, 2, "Customer"), Utf8(name));
    // The definition's and the logged trace's rows, below the table's titles, start with it.
    for (int page : {2, 3}) {
        const pdftools::Word* title = pdf.Find("Name", page);
        ASSERT_NE(title, nullptr) << page;
        std::string row;
        for (const pdftools::Word& w : pdftools::Line(pdf, page, title->yMin + 25))
            row += (row.empty() ? "" : " ") + w.text;
        EXPECT_EQ(row.compare(0, Utf8(name).size(), Utf8(name)), 0) << row;
    }
}

// A character that no font of the report has (a rare ideograph beyond the BMP) and one that
// a font has beyond the BMP: the first is shown as the replacement mark and named in a
// warning, both read back as themselves; the text around them is unchanged.
TEST_F(PdfReport, CharactersBeyondTheBmpAreDrawnOrShownAsTheReplacementMark)
{
    if (!pdftools::HaveTool("pdftotext"))
        GTEST_SKIP() << "no pdftotext";
    const struct {
        const wchar_t* customer;
        bool warned;
    } cases[] = {{L"Lab\xD83D\xDE00 ok", false}, {L"Lab\xD840\xDC0B ok", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warned ? "no font has it" : "a font has it");
        doc.m_strCustomer = c.customer;
        CString err, warning;
        ASSERT_TRUE(doc.WritePdfReport(dir.Path(L"b.pdf"), settings, 0, err, &warning)) << err.ToAnsi();
        EXPECT_EQ(warning.Find(L"\xFFFD") >= 0, c.warned) << warning.ToAnsi();
        pdftools::Document pdf;
        ASSERT_TRUE(pdftools::ReadWords((LPCWSTR)dir.Path(L"b.pdf"), pdf));
        EXPECT_EQ(ValueOnLine(pdf, 1, "Customer"), Utf8(c.customer));
        // Drawn: ink right after "Lab" where the character stands.
        const pdftools::Word* lab = nullptr;
        for (const pdftools::Word& w : pdf.OnPage(1))
            if (w.text.compare(0, 3, "Lab") == 0)
                lab = &w;
        ASSERT_NE(lab, nullptr);
        pdftools::Image page;
        ASSERT_TRUE(pdftools::RenderPage((LPCWSTR)dir.Path(L"b.pdf"), 1, 144, page));
        int ink = 0;
        for (int y = (int)(lab->yMin * 2); y < (int)(lab->yMax * 2); ++y)
            for (int x = (int)((lab->xMax - 8) * 2); x < (int)(lab->xMax * 2); ++x)
                ink += GetRValue(page.At(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(ink, 10);
    }
}

namespace {
// The dark pixels of a word's box on a page rendered at 144 dpi.
int InkOf(const pdftools::Image& page, const pdftools::Word& w)
{
    int ink = 0;
    for (int y = (int)(w.yMin * 2); y < (int)(w.yMax * 2); ++y)
        for (int x = (int)(w.xMin * 2); x < (int)(w.xMax * 2); ++x)
            ink += GetRValue(page.At(x, y)) < 128 ? 1 : 0;
    return ink;
}
}  // namespace

// Persian and Urdu letters join, and keep their neighbours joined, as Unicode's joining types
// say: each word reads back in the presentation forms its letters take (named in Unicode's
// character list), set from its end, and is drawn.
TEST_F(PdfReport, PersianAndUrduLettersJoin)
{
    if (!pdftools::HaveTool("pdftotext"))
        GTEST_SKIP() << "no pdftotext";
    const struct {
        const wchar_t* word;
        const wchar_t* forms;   // in reading order
    } words[] = {
        // tcheh initial, gaf medial, waw final, noon initial, heh final
        {L"\u0686\u06AF\u0648\u0646\u0647", L"\uFB7C\uFB95\uFEEE\uFEE7\uFEEA"},
        // peh initial, alef final, keheh initial, seen medial, teh medial, alef final, noon isolated
        {L"\u067E\u0627\u06A9\u0633\u062A\u0627\u0646", L"\uFB58\uFE8E\uFB90\uFEB4\uFE98\uFE8E\uFEE5"},
        // beh initial, gaf medial, farsi yeh medial, beh final
        {L"\u0628\u06AF\u06CC\u0628", L"\uFE91\uFB95\uFBFF\uFE90"},
        // beh initial, fatha, beh medial, shadda, beh final
        {L"\u0628\u064E\u0628\u0651\u0628", L"\uFE91\u064E\uFE92\u0651\uFE90"},
    };
    CString customer;
    for (const auto& w : words)
        customer += CString(customer.IsEmpty() ? L"" : L" ") + w.word;
    doc.m_strCustomer = customer;
    CString err, warning;
    ASSERT_TRUE(doc.WritePdfReport(dir.Path(L"fa.pdf"), settings, 0, err, &warning)) << err.ToAnsi();
    EXPECT_TRUE(warning.IsEmpty()) << warning.ToAnsi();
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords((LPCWSTR)dir.Path(L"fa.pdf"), pdf));
    pdftools::Image page;
    ASSERT_TRUE(pdftools::RenderPage((LPCWSTR)dir.Path(L"fa.pdf"), 1, 144, page));
    for (const auto& w : words) {
        // From the word's end, each letter with the marks on it.
        std::wstring shown;
        for (const wchar_t* p = w.forms; *p;) {
            const wchar_t* q = p + 1;
            while (*q >= 0x064B && *q <= 0x0652)
                ++q;
            shown.insert(0, std::wstring(p, q));
            p = q;
        }
        const pdftools::Word* found = pdf.Find(Utf8(shown), 1);
        ASSERT_NE(found, nullptr) << Utf8(w.word);
        EXPECT_GT(InkOf(page, *found), 10) << Utf8(w.word);
    }
}

// Characters that no font has print as the replacement mark, however many there are, and one
// warning names them with the fields they stand in: the first twenty, then how many more.
TEST_F(PdfReport, CharactersNoFontHasAreNamedWithTheirFields)
{
    if (!pdftools::HaveTool("pdftotext"))
        GTEST_SKIP() << "no pdftotext";
    // A private-use character, a rare ideograph beyond the BMP, a lone surrogate and a
    // noncharacter.
    doc.m_strCustomer = L"Lab\uE000 \xD840\xDC0B";
    doc.m_pDefinitions->m_criteria.m_strName = doc.m_pDefinitions->m_trace.m_criteria.m_strName =
        L"Top\xD840\xDC0B \xD800x";
    LogCoupon(0, 1);
    doc.m_pTraces->m_strOperator = L"Ann\uFFFF";
    CString err, warning;
    ASSERT_TRUE(doc.WritePdfReport(dir.Path(L"m.pdf"), settings, 0, err, &warning)) << err.ToAnsi();
    EXPECT_EQ(warning, CString(L"These characters have no font on this computer and print as \x201C\xFFFD\x201D "
                               L"(the replacement mark):\n"
                               L"U+E000 in Customer\n"
                               L"U+2000B in Customer, Name\n"
                               L"U+D800 in Name\n"
                               L"U+FFFF in Operator"))
        << warning.ToAnsi();

    // 3,000 of them, ten in each of 300 definitions' names.
    CPeltaDoc many;
    for (int i = 0; i < 300; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        d->m_criteria.m_strName.Empty();
        for (int k = 0; k < 10; ++k)
            d->m_criteria.m_strName += (wchar_t)(0xE000 + i * 10 + k);
        d->m_trace.m_criteria = d->m_criteria;
        many.AppendDefinition(d);
    }
    ASSERT_TRUE(many.WritePdfReport(dir.Path(L"many.pdf"), settings, 0, err, &warning)) << err.ToAnsi();
    int lines = 0;
    for (int p = warning.Find(L"\nU+"); p >= 0; p = warning.Find(L"\nU+", p + 1))
        ++lines;
    EXPECT_EQ(lines, 20) << warning.ToAnsi();
    EXPECT_NE(warning.Find(L"\nU+E000 in Name\n"), -1) << warning.ToAnsi();
    EXPECT_EQ(warning.Right(14), CString(L"\nand 2980 more")) << warning.ToAnsi();
    // The first name and the last show ten replacement marks alike (the last reads back as
    // them, the first as its own characters).
    pdftools::Document pdf;
    ASSERT_TRUE(pdftools::ReadWords((LPCWSTR)dir.Path(L"many.pdf"), pdf));
    const CString first = many.m_pDefinitions->m_criteria.m_strName;
    const pdftools::Word* firstWord = pdf.Find(Utf8((LPCWSTR)first), 2);
    const pdftools::Word* lastWord = pdf.Find(Utf8(std::wstring(10, L'\xFFFD')), pdf.Pages() - 1);
    ASSERT_NE(firstWord, nullptr);
    ASSERT_NE(lastWord, nullptr);
    pdftools::Image firstPage, lastPage;
    ASSERT_TRUE(pdftools::RenderPage((LPCWSTR)dir.Path(L"many.pdf"), 2, 144, firstPage));
    ASSERT_TRUE(pdftools::RenderPage((LPCWSTR)dir.Path(L"many.pdf"), pdf.Pages() - 1, 144, lastPage));
    const int firstInk = InkOf(firstPage, *firstWord), lastInk = InkOf(lastPage, *lastWord);
    EXPECT_GT(firstInk, 100);
    EXPECT_NEAR(lastInk, firstInk, firstInk / 5);
}

TEST_F(PdfReport, AnAnsiReportKeepsItsFormAndWithoutATrueTypeFontTheReportSaysSo)
{
    // Every character in the code page: Helvetica alone, no font embedded.
    LogCoupon(0, 1);
    CString err, warning;
    ASSERT_TRUE(doc.WritePdfReport(dir.Path(L"a.pdf"), settings, 0, err, &warning)) << err.ToAnsi();
    EXPECT_TRUE(warning.IsEmpty());
    std::string bytes = pdftools::ReadFileBytes((LPCWSTR)dir.Path(L"a.pdf"));
    EXPECT_EQ(bytes.find("/FontFile2"), std::string::npos);
    EXPECT_EQ(bytes.find("/Type0"), std::string::npos);
    EXPECT_NE(bytes.find("/BaseFont /Helvetica"), std::string::npos);

    // A name beyond it and no TrueType font in the fonts folder: the report as before, and
    // the operator is told.
    doc.m_strCustomer = L"\u963B\u6297";
    CPeltaDoc::s_strPdfFontFolder = dir.Folder();
    const BOOL written = doc.WritePdfReport(dir.Path(L"b.pdf"), settings, 0, err, &warning);
    CPeltaDoc::s_strPdfFontFolder.Empty();
    ASSERT_TRUE(written) << err.ToAnsi();
    EXPECT_NE(warning.Find(L"no TrueType font"), -1) << warning.ToAnsi();
    EXPECT_NE(warning.Find(dir.Folder()), -1) << warning.ToAnsi();
    bytes = pdftools::ReadFileBytes((LPCWSTR)dir.Path(L"b.pdf"));
    EXPECT_EQ(bytes.find("/FontFile2"), std::string::npos);
    EXPECT_NE(PdfPages(bytes).contents[0].find(Shown("??")), std::string::npos);
}

namespace {
struct DialogSeen {
    int calls = 0;
    CString path;
    CString proposed;
};
INT_PTR CancelDialog(CFileDialog* dlg, void* user)
{
    auto* seen = static_cast<DialogSeen*>(user);
    ++seen->calls;
    seen->proposed = dlg->GetPathName();
    return IDCANCEL;
}
INT_PTR ChooseDialog(CFileDialog* dlg, void* user)
{
    auto* seen = static_cast<DialogSeen*>(user);
    ++seen->calls;
    dlg->SetPathNameForTest(seen->path);
    return IDOK;
}
struct TestCmdUI : CCmdUI {
    void Enable(BOOL bOn = TRUE) override { enabled = bOn; }
    BOOL enabled = -1;
};
}  // namespace

TEST_F(PdfReport, CommandsNeedTheReportPermissionAndCancelWritesNothing)
{
    LogCoupon(0, 1);
    doc.SetModifiedFlag(FALSE);
    DialogSeen seen;
    int saved = theApp.UserPermissions;

    theApp.UserPermissions = ~PERM_RUN_REPORTS;
    AfxSetFileDialogHook(&CancelDialog, &seen);
    doc.OnCreateReportFull();
    doc.OnCreateReportIncremental();
    EXPECT_EQ(seen.calls, 0);
    TestCmdUI ui;
    doc.OnUpdateCreateReport(&ui);
    EXPECT_EQ(ui.enabled, FALSE);

    theApp.UserPermissions = PERM_RUN_REPORTS;
    doc.OnUpdateCreateReport(&ui);
    EXPECT_EQ(ui.enabled, TRUE);
    doc.OnCreateReportIncremental();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_pTraces->m_bReported, 0);

    seen.path = dir.Path(L"chosen.pdf");
    AfxSetFileDialogHook(&ChooseDialog, &seen);
    doc.OnCreateReportIncremental();
    AfxSetFileDialogHook(nullptr);
    theApp.UserPermissions = saved;
    EXPECT_EQ(pdftools::ReadFileBytes((LPCWSTR)dir.Path(L"chosen.pdf")).compare(0, 5, "%PDF-"), 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_pTraces->m_bReported, 1);
}

#endif
