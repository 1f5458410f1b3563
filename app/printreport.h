// The page plan of the printed reports (definitions, test summary): rows per page, page
// count, the traces a summary lists and the board counts of its first page. Drawing is the
// view's; these are what its printing calls work from.
#pragma once
#include "afx.h"
#include <vector>

class CPeltaDoc;
class ZTrace;
class CTraceDef;

class CPrintReport {
public:
    enum { MODE_DEFINITIONS = 0, MODE_SUMMARY = 1, MODE_GRAPH = 2 };

    // Rows per page and the page count for nRows rows on a page nHeight (0.01 inch) high;
    // the test summary has one page more for its summary page.
    static void PlanPages(int nMode, int nRows, int nHeight, int& nRowsPerPage, int& nPages);

    // The logged traces the test summary lists: document order, the report filter applied.
    static std::vector<const ZTrace*> Listing(const CPeltaDoc& doc);
    // The rows counted for a print mode (definitions, or the listed traces; none for the graph).
    static int CountRows(const CPeltaDoc& doc, int nMode);

    // Boards over all logged traces taken in serial order: a new board at every change of
    // coupon ID; it passes when each of its traces has the coupon-pass flag and an average
    // above 0.0. The document's own order is left as it is.
    static void CountBoards(const CPeltaDoc& doc, int& nTested, int& nPassed);

    // The definitions a definitions page shows, and the traces a listing page (2 onward) shows.
    static std::vector<const CTraceDef*> DefinitionsOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage);
    static std::vector<const ZTrace*> TracesOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage);
};
