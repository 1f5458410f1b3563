// The page plan of the printed definitions and test-summary reports.
#include <gtest/gtest.h>
#include "app/printreport.h"
#include "app/peltascriptdoc.h"
#include <vector>

namespace {

ZTrace* Logged(int coupon, LPCWSTR serial, BYTE couponPass, double average)
{
    ZTrace* t = new ZTrace;
    t->m_nCouponID = coupon;
    t->m_strSerial = serial;
    t->m_bCouponPass = couponPass;
    t->m_dAverage = average;
    return t;
}

}  // namespace

TEST(PrintReport, PagePlan)
{
    struct Case { int mode, rows, height, rowsPerPage, pages; } cases[] = {
        {CPrintReport::MODE_SUMMARY, 30, 850, 29, 3},       // landscape letter: 2 listing pages
        {CPrintReport::MODE_DEFINITIONS, 30, 850, 29, 2},
        {CPrintReport::MODE_DEFINITIONS, 29, 850, 29, 1},
        {CPrintReport::MODE_DEFINITIONS, 0, 850, 29, 1},    // no definitions: one page all the same
        {CPrintReport::MODE_SUMMARY, 0, 850, 29, 2},
        {CPrintReport::MODE_DEFINITIONS, 5, 130, 0, 1},     // no room for rows
        {CPrintReport::MODE_SUMMARY, 5, 100, 0, 2},
        {CPrintReport::MODE_GRAPH, 0, 1100, 39, 1},
    };
    for (const Case& c : cases) {
        int rowsPerPage = -1, pages = -1;
        CPrintReport::PlanPages(c.mode, c.rows, c.height, rowsPerPage, pages);
        EXPECT_EQ(rowsPerPage, c.rowsPerPage) << c.mode << " " << c.rows << " " << c.height;
        EXPECT_EQ(pages, c.pages) << c.mode << " " << c.rows << " " << c.height;
    }
}

TEST(PrintReport, ListingFollowsTheFilterAndBoardsCountByCoupon)
{
    CPeltaDoc doc;
    // Time order: coupon 0 (B, passes), coupon 1 (A, one trace failed), coupon 2 (C, untested).
    doc.AppendTrace(Logged(0, L"B", 1, 50));
    doc.AppendTrace(Logged(0, L"B", 1, 51));
    doc.AppendTrace(Logged(1, L"A", 0, 50));
    doc.AppendTrace(Logged(1, L"A", 0, 70));
    doc.AppendTrace(Logged(2, L"C", 1, 0.0));
    ZTrace* first = doc.m_pTraces;

    int tested = 0, passed = 0;
    CPrintReport::CountBoards(doc, tested, passed);
    EXPECT_EQ(tested, 3);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(doc.m_pTraces, first);

    struct Case { int filter; size_t count; } cases[] = {
        {CPeltaDoc::FILTER_ALL, 5}, {CPeltaDoc::FILTER_PASS, 3}, {CPeltaDoc::FILTER_FAIL, 2}};
    for (const Case& c : cases) {
        doc.m_nReportFilter = c.filter;
        EXPECT_EQ(CPrintReport::Listing(doc).size(), c.count) << c.filter;
        EXPECT_EQ(CPrintReport::CountRows(doc, CPrintReport::MODE_SUMMARY), (int)c.count) << c.filter;
    }
    doc.m_nReportFilter = CPeltaDoc::FILTER_FAIL;
    std::vector<const ZTrace*> page2 = CPrintReport::TracesOnPage(doc, 2, 1);
    std::vector<const ZTrace*> page3 = CPrintReport::TracesOnPage(doc, 3, 1);
    ASSERT_EQ(page2.size(), 1u);
    ASSERT_EQ(page3.size(), 1u);
    EXPECT_EQ(page2[0]->m_dAverage, 50);
    EXPECT_EQ(page3[0]->m_dAverage, 70);
    EXPECT_TRUE(CPrintReport::TracesOnPage(doc, 4, 1).empty());
    EXPECT_EQ(CPrintReport::CountRows(doc, CPrintReport::MODE_GRAPH), 0);
}

TEST(PrintReport, DefinitionsOnPage)
{
    CPeltaDoc doc;
    for (int i = 0; i < 5; ++i) {
        CTraceDef* d = new CTraceDef;
        d->m_criteria.m_nID = i;
        doc.AppendDefinition(d);
    }
    EXPECT_EQ(CPrintReport::CountRows(doc, CPrintReport::MODE_DEFINITIONS), 5);
    std::vector<const CTraceDef*> p1 = CPrintReport::DefinitionsOnPage(doc, 1, 3);
    std::vector<const CTraceDef*> p2 = CPrintReport::DefinitionsOnPage(doc, 2, 3);
    ASSERT_EQ(p1.size(), 3u);
    ASSERT_EQ(p2.size(), 2u);
    EXPECT_EQ(p1[0]->m_criteria.m_nID, 0);
    EXPECT_EQ(p2[0]->m_criteria.m_nID, 3);
    EXPECT_EQ(p2[1]->m_criteria.m_nID, 4);
}

TEST(PrintReport, BoardCountsDoNotDependOnTheSortOrder)
{
    // Three boards; board 1 has a passing and a failing trace (its coupon fails), so sorting
    // by Pass/Fail puts its traces apart; two boards share a serial.
    CPeltaDoc doc;
    const struct { int coupon; LPCWSTR serial; BYTE pass, couponPass; LPCWSTR layer; } traces[] = {
        {0, L"S1", 1, 1, L"L2"}, {0, L"S1", 1, 1, L"L1"},
        {1, L"S2", 1, 0, L"L2"}, {1, L"S2", 0, 0, L"L1"},
        {2, L"S1", 1, 1, L"L2"}, {2, L"S1", 1, 1, L"L1"},
    };
    int second = 0;
    for (const auto& t : traces) {
        ZTrace* z = Logged(t.coupon, t.serial, t.couponPass, 50.0);
        z->m_bPass = t.pass;
        z->m_criteria.m_strLayer = t.layer;
        z->m_time = CTime(2026, 1, 1, 0, 0, second++);
        doc.AppendTrace(z);
    }
    for (int order : {CPeltaDoc::SORT_TIME, CPeltaDoc::SORT_SERIAL, CPeltaDoc::SORT_LAYER, CPeltaDoc::SORT_PASS_FAIL}) {
        doc.m_nSortOrder = order;
        doc.SortLoggedTraces();
        int tested = 0, passed = 0;
        CPrintReport::CountBoards(doc, tested, passed);
        EXPECT_EQ(tested, 3) << order;
        EXPECT_EQ(passed, 2) << order;
    }
}

TEST(PrintReport, ColumnsWidenForTheirTextsAndFitThePage)
{
    // Three columns designed 100, 50, 50 wide with a gap of 5 after each text.
    const std::vector<int> ids = {0, 2, 6};
    const std::vector<double> design = {100, 50, 50};
    const double third = 100.0 / 3;
    struct Case {
        const char* what;
        std::vector<double> need;
        double available;
        std::vector<double> widths;
        double scale;
        std::vector<bool> cut;   // the column's widest text is cut to fit
    } cases[] = {
        {"every text fits its design", {60, 40, 45}, 300, {100, 50, 50}, 1.0, {}},
        {"a wide value widens its column", {60, 54, 54}, 300, {100, 59, 59}, 1.0, {}},
        {"the spare width goes back", {60, 54, 54}, 200, {82, 59, 59}, 1.0, {}},
        {"the texts shrink to fit", {100, 90, 90}, 147.5, {52.5, 47.5, 47.5}, 0.5, {}},
        {"below half size every long text is cut alike", {200, 200, 200}, 100, {third, third, third}, 0.5,
         {true, true, true}},
        {"below half size the short columns stay whole", {400, 20, 30}, 100, {70, 12.5, 17.5}, 0.5,
         {true, false, false}},
        {"two long texts share what the short one leaves", {400, 300, 30}, 100, {41.25, 41.25, 17.5}, 0.5,
         {true, true, false}},
    };
    for (const Case& c : cases) {
        CColumnLayout layout = CPrintReport::FitColumns(ids, design, c.need, 5, c.available);
        EXPECT_EQ(layout.m_ids, ids) << c.what;
        EXPECT_DOUBLE_EQ(layout.m_dScale, c.scale) << c.what;
        EXPECT_DOUBLE_EQ(layout.m_dGap, 5 * c.scale) << c.what;
        ASSERT_EQ(layout.m_widths.size(), 3u) << c.what;
        double total = 0;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(layout.m_widths[i], c.widths[i], 1e-9) << c.what << " column " << i;
            // A text runs into no next column: each column keeps its text whole and the gap
            // after it, scaled, or has its text cut to the room it has.
            const bool cut = !c.cut.empty() && c.cut[i];
            EXPECT_EQ(layout.Room(i) + 1e-9 >= c.need[i] * layout.m_dScale, !cut) << c.what << " column " << i;
            EXPECT_EQ(layout.m_narrowed[i], cut) << c.what << " column " << i;
            total += layout.m_widths[i];
        }
        // The table stays on the page.
        EXPECT_LE(total, c.available + 1e-9) << c.what;
    }
}

// Every column stays on the page whatever the number of columns and the length of the texts:
// the shorter ones whole, the longer ones cut to a common width.
TEST(PrintReport, ManyColumnsAndLongTextsStayOnThePage)
{
    for (int columns : {1, 11, 20}) {
        for (double longest : {100.0, 1000.0, 1e6}) {
            std::vector<int> ids;
            std::vector<double> design, need;
            for (int i = 0; i < columns; ++i) {
                ids.push_back(i);
                design.push_back(90);
                need.push_back(i % 4 == 0 ? longest : 30 + i);
            }
            CColumnLayout layout = CPrintReport::FitColumns(ids, design, need, 6, 1080);
            double total = 0, cutWidth = -1;
            for (int i = 0; i < columns; ++i) {
                total += layout.m_widths[i];
                EXPECT_GT(layout.Room(i), 0.0) << columns << " columns, " << longest << ", column " << i;
                EXPECT_EQ(layout.m_narrowed[i], layout.Room(i) + 1e-9 < need[i] * layout.m_dScale);
                if (layout.m_narrowed[i]) {
                    // Cut columns share one width, wider than any whole one.
                    if (cutWidth < 0)
                        cutWidth = layout.m_widths[i];
                    EXPECT_NEAR(layout.m_widths[i], cutWidth, 1e-9);
                }
            }
            EXPECT_LE(total, 1080 + 1e-9) << columns << " columns, " << longest;
            EXPECT_GE(layout.m_dScale, 0.5);
            for (int i = 0; i < columns && cutWidth >= 0; ++i)
                EXPECT_LE(layout.m_widths[i], cutWidth + 1e-9);
        }
    }
}

// A text too long for its room is cut with "..." after as much of its start as fits.
TEST(PrintReport, TextsTooLongForTheirRoomAreCutWithAMark)
{
    // One unit per character.
    auto measure = [](const CString& s) { return (double)s.GetLength(); };
    const struct {
        const wchar_t* text;
        double room;
        const wchar_t* shown;
    } cases[] = {
        {L"Operator", 8, L"Operator"},
        {L"Operator", 100, L"Operator"},
        {L"Operator", 7, L"Oper..."},
        {L"Operator", 3, L"..."},
        {L"Operator", 2, L""},
        {L"Ann Lee-Smith", 7, L"Ann..."},             // no blank before the mark
        {L"ab\xD83D\xDE00" L"cdef", 6, L"ab..."},    // a character beyond the BMP is not halved
        {L"", 0, L""},
        // Cut only between whole characters: never between a letter and its accent marks,
        // inside an emoji sequence or between the two halves of a flag.
        {L"e\u0301e\u0301e\u0301", 6, L"e\u0301e\u0301e\u0301"},
        {L"e\u0301e\u0301e\u0301", 5, L"e\u0301..."},
        {L"e\u0301e\u0301e\u0301", 4, L"..."},
        {L"a\u05B8\u05B7bcdef", 6, L"a\u05B8\u05B7..."},                     // two marks on one letter
        {L"a\u05B8\u05B7bcdef", 5, L"..."},
        {L"x\xD83D\xDC69\u200D\xD83D\xDD2C" L"yzuvw", 8, L"x..."},          // a joined emoji
        {L"x\xD83D\xDC69\u200D\xD83D\xDD2C" L"yzuvw", 9, L"x\xD83D\xDC69\u200D\xD83D\xDD2C..."},
        {L"\xD83C\xDDE9\xD83C\xDDEA\xD83C\xDDEB\xD83C\xDDF7", 6, L"..."},   // two flags
        {L"\xD83C\xDDE9\xD83C\xDDEA\xD83C\xDDEB\xD83C\xDDF7", 7, L"\xD83C\xDDE9\xD83C\xDDEA..."},
        // Nor inside a Hangul syllable written as its jamo, or an Indic conjunct.
        {L"\u1112\u1161\u11AB\u1100\u1173\u11AF\u1112\u1161\u11AB", 8, L"\u1112\u1161\u11AB..."},
        {L"\u0915\u094D\u0937\u0915\u094D\u0937\u0915\u094D\u0937", 8, L"\u0915\u094D\u0937..."},
        // A right-to-left text keeps its start and has the mark at its reader's end, which a
        // page sets to its left: before it in the text.
        {L"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 7, L"...\u05E9\u05DC\u05D5\u05DD"},
        {L"\u0628\u064E\u0627\u0628\u0627\u0628", 5, L"...\u0628\u064E"},
        {L"Ab \u05E9\u05DC\u05D5\u05DD", 6, L"Ab..."},   // left to right: its first letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPrintReport::FitText(c.text, c.room, measure), CString(c.shown))
            << CString(c.text).ToAnsi() << " in " << c.room;
}
