// Texts of every length and script in every output that sets them on a page: the PDF report,
// the printed pages, the print preview (and the paper printed from it) and the graph page.
// One table of cases, each an output and the texts it is given, read back from the PDF
// (pdftotext -bbox: every word in its column, clear of the next one, and inside the margin;
// long texts cut with "..." between whole characters; letters of other scripts as letters)
// and, for the preview, from its picture beside the paper's.
#include "reports_fixture.h"
#include "app/printreport.h"
#include <cmath>
#include <functional>

using namespace reports;

namespace {

enum class Output { Pdf, Paper, Preview, Graph };

enum class Texts {
    Table,        // names (and operators and serials) of the given lengths in the tables
    Header,       // every field of the page header and of the company block that long
    Widened,      // a definition name that widens its column (and the table) but fits whole
    Scripts,      // names and the customer in Chinese, Hebrew, Arabic, with an accent mark, an emoji
    Accents,      // a long name of letters each followed by a separate accent mark, cut
    Missing,      // characters that no font has in the customer, the work order, names, operators
};

struct Case {
    const char* what;
    Output output;
    Texts texts;
    int length;                  // Table: the names; Header, Widened, Accents: the text
    int other = 0;               // Table: operators and serials
    bool cut = false;            // some text is too long for its room
    bool everyColumn = false;    // Table: the listing shows every column
    UINT report = ID_PRINT_SUMMARY;   // Paper: the menu command that prints
    bool cyrillic = false;       // Header: the customer in Cyrillic letters
};

const Case kCases[] = {
    {"PDF, short texts", Output::Pdf, Texts::Table, 10, 7},
    {"PDF, name 100, operator and serial 60: whole, smaller", Output::Pdf, Texts::Table, 100, 60},
    {"PDF, 200 characters", Output::Pdf, Texts::Table, 200, 200, true},
    {"PDF, 1000 characters", Output::Pdf, Texts::Table, 1000, 1000, true},
    {"PDF, every column, 200 characters", Output::Pdf, Texts::Table, 200, 200, true, true},
    {"PDF, header of 60", Output::Pdf, Texts::Header, 60},
    {"PDF, header of 200", Output::Pdf, Texts::Header, 200, 0, true},
    {"PDF, header of 1000", Output::Pdf, Texts::Header, 1000, 0, true},
    {"PDF, header of 1000, Cyrillic customer", Output::Pdf, Texts::Header, 1000, 0, true, false, 0, true},
    {"PDF, a name of 80 widens its column", Output::Pdf, Texts::Widened, 80},
    {"PDF, a name of 130 fills the page", Output::Pdf, Texts::Widened, 130},
    {"PDF, other scripts", Output::Pdf, Texts::Scripts, 0},
    {"PDF, accent marks cut", Output::Pdf, Texts::Accents, 1000, 0, true},

    {"paper, 200 characters", Output::Paper, Texts::Table, 200, 200, true},
    {"paper, 1000 characters, every column", Output::Paper, Texts::Table, 1000, 1000, true, true},
    {"paper, definitions, header of 200", Output::Paper, Texts::Header, 200, 0, true, false, ID_PRINT_DEFINITIONS},
    {"paper, summary, header of 200", Output::Paper, Texts::Header, 200, 0, true, false, ID_PRINT_SUMMARY},
    {"paper, graph, header of 200", Output::Paper, Texts::Header, 200, 0, true, false, ID_PRINT_GRAPH},
    {"paper, definitions, header of 1000", Output::Paper, Texts::Header, 1000, 0, true, false, ID_PRINT_DEFINITIONS},
    {"paper, summary, header of 1000", Output::Paper, Texts::Header, 1000, 0, true, false, ID_PRINT_SUMMARY},
    {"paper, graph, header of 1000", Output::Paper, Texts::Header, 1000, 0, true, false, ID_PRINT_GRAPH},
    {"paper, a name of 80 widens its column", Output::Paper, Texts::Widened, 80, 0, false, false, ID_PRINT_DEFINITIONS},
    {"paper, a name of 130 fills the page", Output::Paper, Texts::Widened, 130, 0, false, false, ID_PRINT_DEFINITIONS},
    {"paper, other scripts", Output::Paper, Texts::Scripts, 0},
    {"paper, accent marks cut", Output::Paper, Texts::Accents, 1000, 0, true},
    {"paper, characters no font has", Output::Paper, Texts::Missing, 0},

    {"preview, 200 characters", Output::Preview, Texts::Table, 200, 200, true},
    {"preview, header of 1000", Output::Preview, Texts::Header, 1000, 0, true},
    {"preview, other scripts", Output::Preview, Texts::Scripts, 0},
    {"preview, characters no font has", Output::Preview, Texts::Missing, 0},

    {"graph, caption and header of 1000", Output::Graph, Texts::Header, 1000, 0, true},
    {"graph, other scripts", Output::Graph, Texts::Scripts, 0},
};

// The words the scripts case gives its names and customer (each a word of its own), and how
// they read back.
const wchar_t* const kChinese = L"\u963B\u6297\u6D4B\u8BD5";
const wchar_t* const kHebrew = L"\u05D1\u05D3\u05D9\u05E7\u05D4";
const wchar_t* const kArabic = L"\u0627\u062E\u062A\u0628\u0627\u0631";
const wchar_t* const kAccented = L"Cafe\u0301";
const wchar_t* const kEmoji = L"Smile\xD83D\xDE00";

std::vector<std::wstring> ScriptWords() { return {kChinese, kHebrew, kArabic, kAccented, kEmoji}; }

std::wstring Wide(const std::string& utf8)
{
    std::wstring w(utf8.size(), L'\0');
    w.resize((size_t)::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &w[0], (int)w.size()));
    return w;
}

std::string Utf8(const std::wstring& w)
{
    std::string s(w.size() * 4, '\0');
    s.resize((size_t)::WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], (int)s.size(), nullptr, nullptr));
    return s;
}

// A text as it is compared: letters in their composed, standard forms (a reader gives Arabic
// back in its shaped presentation forms, an accent mark joined to its letter), without the
// marks that tell a reader the direction of a right-to-left word.
std::wstring Comparable(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
        if (!(c >= 0x200E && c <= 0x200F) && !(c >= 0x202A && c <= 0x202E))
            out += c;
    int n = ::NormalizeString(NormalizationKC, out.c_str(), (int)out.size(), nullptr, 0);
    std::wstring norm(n > 0 ? n : 0, L'\0');
    n = ::NormalizeString(NormalizationKC, out.c_str(), (int)out.size(), &norm[0], (int)norm.size());
    norm.resize(n > 0 ? n : 0);
    return norm;
}

// The words of a page as comparable texts. A reader splits a word where its letters change
// font (a letter with an accent from another font than the letters before it): pieces of a
// line that touch are one word again.
std::vector<std::wstring> WordsOn(const pdftools::Document& pdf, int page)
{
    std::vector<pdftools::Word> all = pdf.OnPage(page);
    std::sort(all.begin(), all.end(), [](const pdftools::Word& a, const pdftools::Word& b) {
        return std::fabs(a.yMax - b.yMax) > 2.0 ? a.yMax < b.yMax : a.xMin < b.xMin;
    });
    std::vector<std::wstring> words;
    const pdftools::Word* last = nullptr;
    for (const pdftools::Word& w : all) {
        const bool touches = last != nullptr && std::fabs(w.yMax - last->yMax) <= 2.0 && w.xMin - last->xMax < 0.5;
        if (touches)
            words.back() += Wide(w.text);
        else
            words.push_back(Wide(w.text));
        last = &w;
    }
    for (std::wstring& w : words)
        w = Comparable(w);
    return words;
}

// A word as a page that sets it in reading order shows it from left to right: a
// right-to-left word from its end.
std::wstring AsShown(const std::wstring& word)
{
    std::wstring shown = Comparable(word);
    if (!shown.empty() && shown[0] >= 0x0590 && shown[0] <= 0x06FF)
        std::reverse(shown.begin(), shown.end());
    return shown;
}

// A name of n characters: letters each followed by a combining acute accent, without blanks.
CString AccentedName(int n)
{
    CString s = L"Top";
    while (s.GetLength() + 2 <= n)
        s += L"e\u0301";
    return s;
}

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110; }

// The dark pixels of a band of a page (fractions of its width and height).
int DarkIn(const pdftools::Image& page, double x0, double x1, double y0, double y1)
{
    int dark = 0;
    for (int y = (int)(y0 * page.height); y < (int)(y1 * page.height); ++y)
        for (int x = (int)(x0 * page.width); x < (int)(x1 * page.width); ++x)
            dark += Dark(page.At(x, y));
    return dark;
}

// The right end of the blue ink (the name's caption) in a band of a page (top to bottom,
// fractions of its height), as a fraction of its width.
double RightmostBlue(const pdftools::Image& page, double top, double bottom)
{
    int right = 0;
    for (int y = (int)(top * page.height); y < (int)(bottom * page.height); ++y)
        for (int x = 0; x < page.width; ++x) {
            const COLORREF c = page.At(x, y);
            if (GetBValue(c) > GetRValue(c) + 40 && GetBValue(c) > GetGValue(c) + 40)
                right = std::max(right, x);
        }
    return (double)(right + 1) / page.width;
}

// The pixels that are not white in a band of a page (fractions of its width and height).
int InkIn(const pdftools::Image& page, double x0, double x1, double y0, double y1)
{
    int ink = 0;
    for (int y = (int)(y0 * page.height); y < (int)(y1 * page.height); ++y)
        for (int x = (int)(x0 * page.width); x < (int)(x1 * page.width); ++x) {
            const COLORREF c = page.At(x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 200;
        }
    return ink;
}

// Where the texts of an output's pages lie, in points from the page's top left corner.
struct Geometry {
    double right = 0;                  // the texts' right margin
    int tablePage = 0;                 // the page of the listing (the definitions on paper)
    double titlesTop = 0, firstRowTop = 0, rowStep = 0;
    std::vector<int> headerPages;      // the pages that carry the page header
    int companyPage = 0;               // the summary page (0: none)
};

class PrintedTexts : public ReportsFixture, public ::testing::WithParamInterface<Case> {
public:
    static void SetUpTestSuite() { KeepFrameForSuite(); }
    static void TearDownTestSuite() { DestroySuiteFrame(); }

protected:
    // The document of the case, opened in the frame.
    void OpenCase(const Case& c)
    {
        Open(L"printed-texts", [&](CPeltaDoc& doc) {
            FillFixedDocument(doc);
            switch (c.texts) {
            case Texts::Table:
                LengthenTexts(doc, c.length, c.other);
                break;
            case Texts::Header:
                m_path = LongPath(c.length);
                m_header = LengthenHeader(doc, m_pFrame->m_strCompany, c.length, m_path);
                if (c.output == Output::Graph)
                    LengthenTexts(doc, c.length, 10);
                break;
            case Texts::Widened:
                for (CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext)
                    d->m_criteria.m_strName = d->m_trace.m_criteria.m_strName =
                        LongText(d->m_criteria.m_nID == 0 ? L"Top" : L"Diff", c.length);
                break;
            case Texts::Scripts:
                Rename(doc, 0, CString(kChinese) + L" " + kHebrew);
                Rename(doc, 1, CString(kArabic) + L" " + kAccented + L" " + kEmoji);
                doc.m_strCustomer = CString(kChinese) + L" " + kArabic;
                break;
            case Texts::Accents:
                Rename(doc, 0, AccentedName(c.length));
                break;
            }
        });
        if (c.texts == Texts::Header) {
            m_pDoc->m_strPathName = m_path;
            if (c.cyrillic) {
                std::wstring cyrillic;
                while ((int)cyrillic.size() < c.length)
                    cyrillic += L"\u0418\u043C\u043F\u0435\u0434\u0430\u043D\u0441";
                m_cyrillic = cyrillic.substr(0, c.length);
                m_pDoc->m_strCustomer = m_cyrillic.c_str();
                m_header.header.erase(m_header.header.begin());
            }
        }
        if (c.texts == Texts::Missing) {
            // Set after the document is read (a file holds no lone surrogate): a private-use
            // character in the customer and a name, a noncharacter in the work order, a lone
            // surrogate in a name, 22 more private-use characters in the other name, and an
            // unassigned code point in every operator.
            m_pDoc->m_strCustomer = L"Korvane \xE000 Boards";
            m_pDoc->m_strWorkOrder = L"WO-5\xFDD0";
            CString top = L"Top\xE000";
            top += (wchar_t)0xD800;
            top += L"x";
            CString diff = L"Diff";
            for (wchar_t c = 0xE001; c <= 0xE016; ++c)
                diff += c;
            Rename(*m_pDoc, 0, top);
            Rename(*m_pDoc, 1, diff);
            for (ZTrace* t = m_pDoc->m_pTraces; t; t = t->m_pNext)
                t->m_strOperator = L"Ann\x0378Lee";
        }
        if (c.everyColumn) {
            int ids[NUM_COLUMNS];
            for (int i = 0; i < NUM_COLUMNS; ++i)
                ids[i] = i;
            m_pFrame->m_couponColumns.SetColumns(ids, NUM_COLUMNS);
        }
        if (c.output == Output::Graph || c.report == ID_PRINT_GRAPH) {
            ShowMeasuredTrace();
            m_pView->m_trace.m_strName = m_pDoc->m_pDefinitions->m_criteria.m_strName;
            m_pView->OnUpdate(nullptr, 0, nullptr);
        }
    }

    static void Rename(CPeltaDoc& doc, int id, const CString& name)
    {
        for (CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext)
            if (d->m_criteria.m_nID == id)
                d->m_criteria.m_strName = d->m_trace.m_criteria.m_strName = name;
        for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
            if (t->m_criteria.m_nID == id)
                t->m_strName = t->m_criteria.m_strName = name;
    }

    // The output of the case: its PDF read back (and the preview's pictures), and where its
    // texts lie.
    void Produce(const Case& c)
    {
        if (c.output == Output::Pdf) {
            m_file = (LPCWSTR)m_tmp.Path(ShotName() + L".pdf");
            m_pdfs.push_back(m_file);   // kept to look at with the printed ones
            CString err;
            ASSERT_TRUE(m_pDoc->WritePdfReport(m_file.c_str(), *m_pFrame, 0, err, &m_warning)) << err.ToAnsi();
            ASSERT_TRUE(pdftools::ReadWords(m_file, m_pdf));
            ASSERT_EQ(m_pdf.Pages(), 3);
            m_geo.right = 787.5;
            m_geo.tablePage = c.texts == Texts::Widened ? 2 : 3;
            const pdftools::Word* name = m_pdf.Find("Name", m_geo.tablePage);
            ASSERT_NE(name, nullptr);
            m_geo.titlesTop = name->yMin;
            m_geo.firstRowTop = name->yMin + 25;
            m_geo.rowStep = 11;
            m_geo.headerPages = {1, 2, 3};
            m_geo.companyPage = 1;
            return;
        }
        int W = 0;
        double inches = 0;
        PaperSize(W, inches);
        m_W = W;
        m_geo.right = (W - 10) * 0.72 + 1.0;
        m_geo.titlesTop = 145 * 0.72 + 1.5;
        m_geo.firstRowTop = 165 * 0.72 + 1.5;
        m_geo.rowStep = 15 * 0.72;
        const UINT report = c.output == Output::Graph ? ID_PRINT_GRAPH : c.report;
        const int pages = report == ID_PRINT_SUMMARY ? 2 : 1;
        m_geo.tablePage = report == ID_PRINT_SUMMARY ? 2 : 1;
        m_geo.headerPages = report == ID_PRINT_SUMMARY ? std::vector<int>{1, 2} : std::vector<int>{1};
        m_geo.companyPage = report == ID_PRINT_SUMMARY ? 1 : 0;
        if (c.output == Output::Paper) {
            m_file = PrintFromMenu(report, &m_boxes);
        } else {
            m_pView->m_nPrintMode = c.output == Output::Graph ? CPrintReport::MODE_GRAPH : CPrintReport::MODE_SUMMARY;
            {
                DialogDriver driver;
                Menu(ID_FILE_PRINT_PREVIEW);
                m_previewBoxes = driver.boxes;
            }
            CPreviewView* pPreview = Preview();
            ASSERT_NE(pPreview, nullptr);
            // The listing's page, or the page with the company block.
            const int shownPage = c.output == Output::Preview && c.texts != Texts::Header ? 2 : 1;
            pPreview->SetCurrentPage(shownPage);
            const CString shot = ShotName();
            const PreviewedAndPrinted printed = PreviewThenPrint(pPreview, shot + L"-preview.bmp", &m_boxes);
            m_file = printed.file;
            m_shown = printed.shown;
            ASSERT_FALSE(m_file.empty()) << "no PDF from the printer";
            ASSERT_TRUE(printed.Paper(shownPage, m_paper));
            KeepShot(m_paper, shot + L"-paper.bmp");
            m_paperWidth = printed.paperInches * 100;
            m_paperHeight = m_paperWidth * m_paper.height / m_paper.width;
        }
        ASSERT_FALSE(m_file.empty()) << "no PDF from the printer";
        ASSERT_TRUE(pdftools::ReadWords(m_file, m_pdf));
        ASSERT_EQ(m_pdf.Pages(), pages);
    }

    // The case as a file name.
    static CString ShotName()
    {
        CString name(CStringA(GetParam().what));
        name.Replace(L",", L"");
        name.Replace(L":", L"");
        name.Replace(L" ", L"-");
        return name;
    }

    std::vector<std::string> Titles(const Case& c, int page) const
    {
        if (c.output == Output::Pdf && page == 2)
            return {"Name", "Layer", "Target", "Type"};
        if (c.texts == Texts::Widened)
            return {"Name", "Layer", "Target", "Type"};
        if (c.everyColumn)
            return {"Name",   "Result",    "Average", "Serial", "Job",  "Time/Date", "Max",   "Min",  "Std", "Operator",
                    "Target", "Tolerance", "Start",   "End",    "Type", "Pass",      "Layer", "Part", "Rev", "Work"};
        return {"Name", "Result", "Average", "Serial", "Job", "Layer", "Time/Date", "Min", "Max", "Std", "Operator"};
    }

    // The top of a table's titles on a page (-1: no table there).
    double TitlesTop(int page) const
    {
        const pdftools::Word* name = m_pdf.Find("Name", page);
        return name != nullptr ? name->yMin : -1.0;
    }

    // Every column of a table stands under its title, its words clear of the next column's,
    // and every word of the page inside the right margin.
    void ExpectTable(const Case& c, int page, int rows)
    {
        SCOPED_TRACE(testing::Message() << "page " << page);
        const double titlesTop = TitlesTop(page);
        ASSERT_GE(titlesTop, 0.0) << "the table's titles";
        pdftools::ExpectColumnsHold(m_pdf, page, titlesTop, titlesTop + (m_geo.firstRowTop - m_geo.titlesTop),
                                    m_geo.rowStep, rows, Titles(c, page));
        for (const pdftools::Word& w : m_pdf.OnPage(page))
            EXPECT_LE(w.xMax, m_geo.right) << w.text;
    }

    // The paper shows a glyph right after a word (on the listing's page): dark ink within
    // the word's height to its right.
    void ExpectInkAfter(const char* word)
    {
        const pdftools::Word* w = m_pdf.Find(word, m_geo.tablePage);
        ASSERT_NE(w, nullptr) << word;
        pdftools::Image page;
        ASSERT_TRUE(pdftools::RenderPage(m_file, m_geo.tablePage, 144, page));
        const double em = w->yMax - w->yMin;
        EXPECT_GT(DarkIn(page, (w->xMax + 0.3) * 2 / page.width, (w->xMax + 1.3 * em) * 2 / page.width,
                         w->yMin * 2 / page.height, w->yMax * 2 / page.height),
                  10)
            << "a glyph after " << word;
    }

    std::wstring m_file;
    pdftools::Document m_pdf;
    pdftools::Image m_shown, m_paper;
    double m_paperWidth = 0, m_paperHeight = 0;   // the paper in 0.01 inch
    int m_W = 0;
    Geometry m_geo;
    CString m_path, m_warning;
    std::vector<DialogDriver::Box> m_boxes, m_previewBoxes;   // shown by the print job, by the preview
    HeaderTexts m_header;
    std::wstring m_cyrillic;
};

TEST_P(PrintedTexts, StayInTheirPlacesAndReadAsWritten)
{
    const Case& c = GetParam();
    if (!pdftools::HaveTool("pdftotext") || !pdftools::HaveTool("pdftoppm") || (c.output != Output::Pdf && !HavePrinter()))
        GTEST_SKIP() << "no PDF printer or PDF tools";
    OpenCase(c);
    const CString captionBefore = m_pView->m_pLabelDuration->GetText();
    const CRect captionBoxBefore = m_pView->m_pLabelDuration->m_clRect;
    Produce(c);
    if (HasFatalFailure())
        return;
    const int table = m_geo.tablePage;
    const double titles = TitlesTop(table);

    switch (c.texts) {
    case Texts::Table: {
        ExpectTable(c, table, 6);
        if (c.output == Output::Pdf)
            ExpectTable(c, 2, 2);
        // The long texts cut with the mark, each showing its start; the short values whole.
        int cut = 0;
        for (const pdftools::Word& w : m_pdf.OnPage(table))
            if (w.yMin > titles + 5 && w.text.size() > 3 && w.text.compare(w.text.size() - 3, 3, "...") == 0) {
                ++cut;
                const bool known = w.text.compare(0, 3, "Top") == 0 || w.text.compare(0, 4, "Diff") == 0 ||
                                   w.text.compare(0, 8, "Operator") == 0 || w.text.compare(0, 2, "C-") == 0;
                EXPECT_TRUE(known) << w.text;
            }
        if (c.output == Output::Pdf)
            EXPECT_EQ(cut > 0, c.cut) << cut << " texts cut";
        else
            EXPECT_GE(cut, 18) << "names, serials and operators of six rows";
        for (const char* value : {"09:03:00", "999.99", "101.30", "2.75"})
            EXPECT_NE(m_pdf.Find(value, table), nullptr) << value;
        if (c.output == Output::Preview) {
            // In the preview as on paper the rows' ink (1.63 to 2.58 inch down) reaches the
            // last column and ends inside the page's margin.
            for (const pdftools::Image* page : {&m_shown, &m_paper}) {
                SCOPED_TRACE(page == &m_shown ? "preview" : "paper");
                const double right = RightmostInk(*page, 163.0 / m_paperHeight, 258.0 / m_paperHeight);
                EXPECT_LT(right, 1.0 - 5.0 / m_paperWidth);
                EXPECT_GT(right, 0.95) << "the last column is there";
            }
        }
        break;
    }
    case Texts::Header: {
        // On the graph page the chart reaches to 0.01 inch from the page's edge (its X axis, the
        // read-outs under it).
        const bool graph = c.output == Output::Graph || c.report == ID_PRINT_GRAPH;
        const double bound = graph ? (m_W - 1) * 0.72 + 1.0 : m_geo.right;
        for (int page : m_geo.headerPages)
            ExpectHeaderTexts(m_pdf, page, bound, m_header.header, c.cut);
        if (m_geo.companyPage != 0)
            ExpectHeaderTexts(m_pdf, m_geo.companyPage, m_geo.right, m_header.company, c.cut);
        if (c.output == Output::Pdf) {
            EXPECT_TRUE(m_warning.IsEmpty()) << m_warning.ToAnsi();
            for (const char* word : {"Impedance", "Report", "Results", "Tested"})
                EXPECT_NE(m_pdf.Find(word, 1), nullptr) << word;
            if (c.cyrillic) {
                const pdftools::Word* label = m_pdf.Find("Customer", 2);
                ASSERT_NE(label, nullptr);
                std::vector<pdftools::Word> line = pdftools::Line(m_pdf, 2, label->yMin);
                ASSERT_GE(line.size(), 2u);
                const std::string start = Utf8(m_cyrillic.substr(0, 8));
                EXPECT_EQ(line[1].text.compare(0, start.size(), start), 0) << line[1].text;
                EXPECT_EQ(line[1].text.substr(line[1].text.size() - 3), "...") << line[1].text;
            }
        } else if (m_geo.companyPage != 0) {
            // The summary page's own texts at their places: the title, the header lower down,
            // the boards tested.
            const struct {
                const char* word;
                int x, y;
            } placed[] = {{"Impedance", 400, -10}, {"Customer", 10, -230}, {"3", 200, -430}};
            for (const auto& p : placed) {
                const pdftools::Word* w = m_pdf.Find(p.word, 1);
                ASSERT_NE(w, nullptr) << p.word;
                EXPECT_NEAR(w->xMin, p.x * 0.72, 1.0) << p.word;
                EXPECT_NEAR(w->yMin, -p.y * 0.72, 4.0) << p.word;
            }
        }
        if (c.output == Output::Preview) {
            // The company lines and the header (0.55 to 3.4 inch down) reach to the right
            // margin and no further, in the preview as on paper.
            for (const pdftools::Image* page : {&m_shown, &m_paper}) {
                SCOPED_TRACE(page == &m_shown ? "preview" : "paper");
                const double right = RightmostInk(*page, 55.0 / m_paperHeight, 340.0 / m_paperHeight);
                EXPECT_LT(right, 1.0 - 5.0 / m_paperWidth);
                EXPECT_GT(right, 1.0 - 25.0 / m_paperWidth);
            }
        }
        if (c.output == Output::Graph) {
            // Both captions that hold the name (its own and the duration's "Test: ...") end
            // inside the margin, cut with the mark.
            const CString name = m_pDoc->m_pDefinitions->m_criteria.m_strName;
            int captions = 0;
            for (const pdftools::Word& w : m_pdf.OnPage(1))
                if (w.text.compare(0, 6, "Topabc") == 0) {
                    ++captions;
                    EXPECT_LE(w.xMax, m_geo.right) << w.text;
                    EXPECT_EQ(name.Left((int)w.text.size() - 3).ToAnsi() + "...", w.text);
                }
            EXPECT_EQ(captions, 2);
            // In the preview as on paper: no dark ink between the margin and the page's edge
            // over the header and the captions (the chart's grid there is light), and the
            // texts reach close to the margin; the captions' ends at the same place.
            const double margin = 1.0 - 10.0 / m_paperWidth, bottom = 330.0 / m_paperHeight;
            double ends[2] = {0, 0};
            for (const pdftools::Image* page : {&m_shown, &m_paper}) {
                SCOPED_TRACE(page == &m_shown ? "preview" : "paper");
                EXPECT_EQ(DarkIn(*page, margin + 1.0 / page->width, 1.0, 0.0, bottom), 0);
                EXPECT_GT(DarkIn(*page, margin - 20.0 / m_paperWidth, margin, 0.0, bottom), 50);
                ends[page == &m_shown ? 0 : 1] = RightmostBlue(*page, 130.0 / m_paperHeight, 160.0 / m_paperHeight);
            }
            EXPECT_NEAR(ends[0], ends[1], 0.005) << "the name caption ends where it ends on paper";
        }
        break;
    }
    case Texts::Widened: {
        // The whole name, clear of the layer after it.
        ExpectTable(c, table, 2);
        const std::string name = m_pDoc->m_pDefinitions->m_criteria.m_strName.ToAnsi();
        EXPECT_NE(m_pdf.Find(name, table), nullptr) << name.substr(0, 12) << " whole";
        break;
    }
    case Texts::Scripts: {
        // Each word comes back as it was written: drawn in a font that has its letters (a
        // letter drawn as the font's empty box reads back as nothing), right-to-left words in
        // their order.
        std::vector<std::wstring> words;
        for (int page = 1; page <= m_pdf.Pages(); ++page)
            for (const std::wstring& w : WordsOn(m_pdf, page))
                words.push_back(w);
        std::vector<std::wstring> expected = ScriptWords();
        if (c.output == Output::Graph)
            expected = {kChinese, kHebrew, kArabic};   // the first name's captions and the customer
        for (const std::wstring& word : expected) {
            if (word == kEmoji && c.output != Output::Pdf) {
                // The printer's PDF keeps no text for a glyph beyond the BMP: the word reads back
                // without it, and the glyph's ink follows it.
                ExpectInkAfter("Smile");
                continue;
            }
            EXPECT_NE(std::find(words.begin(), words.end(), AsShown(word)), words.end()) << Utf8(word);
        }
        if (c.output == Output::Pdf) {
            EXPECT_TRUE(m_warning.IsEmpty()) << m_warning.ToAnsi();
            ExpectTable(c, 2, 2);
        }
        if (c.output != Output::Graph)
            ExpectTable(c, table, 6);
        if (c.output == Output::Preview || c.output == Output::Graph) {
            // The preview draws what paper shows, in the same fonts: the same lines of text in
            // the names' column (or the captions' band), with as much ink.
            const double x1 = 190.0 / m_paperWidth, y0 = (c.output == Output::Graph ? 130.0 : 160.0) / m_paperHeight,
                         y1 = (c.output == Output::Graph ? 160.0 : 260.0) / m_paperHeight;
            std::vector<double> shownLines = TextLines(m_shown, 0.0, x1), paperLines = TextLines(m_paper, 0.0, x1);
            ASSERT_EQ(shownLines.size(), paperLines.size());
            for (size_t i = 0; i < shownLines.size(); ++i)
                EXPECT_NEAR(shownLines[i], paperLines[i], 0.006) << "line " << i;
            const double shownInk = InkIn(m_shown, 0.0, x1, y0, y1), paperInk = InkIn(m_paper, 0.0, x1, y0, y1);
            EXPECT_NEAR(shownInk, paperInk, paperInk * 0.4);
        }
        break;
    }
    case Texts::Missing: {
        // Each such character prints as the replacement mark (a name's two in a row, between
        // the letters around them) ...
        const std::wstring mark = L"\xFFFD";
        std::vector<std::wstring> words;
        for (int page = 1; page <= m_pdf.Pages(); ++page)
            for (const std::wstring& w : WordsOn(m_pdf, page))
                words.push_back(w);
        for (const std::wstring& word : {L"Top" + mark + mark + L"x", mark, L"Ann" + mark + L"Lee"})
            EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << Utf8(word);
        // ... and is named with its fields in one warning after the job (and with the preview
        // when it opens): the first 20 characters in the order the pages hold them, then the
        // count of the others.
        std::wstring expected = L"These characters have no font on this computer and print as \x201C\xFFFD\x201D (the "
                                L"replacement mark):\nU+E000 in Customer, Name\nU+FDD0 in Work Order #\nU+D800 in Name";
        for (int cp = 0xE001; cp <= 0xE011; ++cp) {
            wchar_t line[32];
            swprintf(line, 32, L"\nU+%04X in Name", cp);
            expected += line;
        }
        expected += L"\nand 6 more";
        ASSERT_EQ(m_boxes.size(), 1u) << "one warning after the job";
        EXPECT_EQ(m_boxes[0].text, expected);
        if (c.output == Output::Preview) {
            ASSERT_EQ(m_previewBoxes.size(), 1u) << "one warning with the preview";
            EXPECT_EQ(m_previewBoxes[0].text, expected);
        }
        break;
    }
    case Texts::Accents: {
        // The name is cut after a whole letter with its accent, never between them.
        const std::wstring accented = Comparable(L"e\u0301");
        int cut = 0;
        for (int page = 1; page <= m_pdf.Pages(); ++page)
            for (const std::wstring& w : WordsOn(m_pdf, page))
                if (w.compare(0, 3, L"Top") == 0) {
                    ++cut;
                    ASSERT_GT(w.size(), 6u);
                    EXPECT_EQ(w.substr(w.size() - 3), L"...");
                    const std::wstring letters = w.substr(3, w.size() - 6);
                    EXPECT_EQ(letters.find(L'e'), std::wstring::npos) << Utf8(w);
                    EXPECT_EQ(letters.find(accented), 0u) << Utf8(w);
                }
        EXPECT_GT(cut, 0);
        break;
    }
    }
    if (c.texts != Texts::Missing) {
        EXPECT_TRUE(m_boxes.empty()) << Utf8(m_boxes.empty() ? std::wstring() : m_boxes[0].text);
        EXPECT_TRUE(m_previewBoxes.empty()) << Utf8(m_previewBoxes.empty() ? std::wstring() : m_previewBoxes[0].text);
    }
    // Printing leaves the screen's chart as it was: its captions, their boxes, its colours.
    EXPECT_EQ(m_pView->m_pLabelDuration->GetText(), captionBefore);
    EXPECT_EQ(m_pView->m_pLabelDuration->m_clRect, captionBoxBefore);
    EXPECT_EQ(m_pView->m_chart.GetBackColor(), m_pFrame->m_crBackground);
}

// The cases of one output (on paper: those of the page header, or the others), each group a
// suite of its own, so that the groups run side by side.
std::vector<Case> CasesOf(Output output, int headers = -1)
{
    std::vector<Case> cases;
    for (const Case& c : kCases)
        if (c.output == output && (headers < 0 || (c.texts == Texts::Header) == (headers == 1)))
            cases.push_back(c);
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (isalnum((unsigned char)*p))
            name += *p;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pdf, PrintedTexts, ::testing::ValuesIn(CasesOf(Output::Pdf)), CaseName);
INSTANTIATE_TEST_SUITE_P(PaperHeaders, PrintedTexts, ::testing::ValuesIn(CasesOf(Output::Paper, 1)), CaseName);
INSTANTIATE_TEST_SUITE_P(PaperTexts, PrintedTexts, ::testing::ValuesIn(CasesOf(Output::Paper, 0)), CaseName);
INSTANTIATE_TEST_SUITE_P(Preview, PrintedTexts, ::testing::ValuesIn(CasesOf(Output::Preview)), CaseName);
INSTANTIATE_TEST_SUITE_P(Graph, PrintedTexts, ::testing::ValuesIn(CasesOf(Output::Graph)), CaseName);

}  // namespace
