// The page plan of the printed definitions and test-summary reports.
#include <gtest/gtest.h>
#include "app/printreport.h"
#include "app/peltascriptdoc.h"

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

TEST(PrintReport, ListingFollowsTheFilterAndBoardsCountInSerialOrder)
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
