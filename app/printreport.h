// The page plan of the printed reports (definitions, test summary): rows per page, page
// count, the traces a summary lists and the board counts of its first page. Drawing is the
// view's; these are what its printing calls work from.
#pragma once
#include "afx.h"
#include <functional>
#include <vector>

class CPeltaDoc;
class ZTrace;
class CTraceDef;
class CColumnList;

// Where a table's columns sit on a page (the printed pages and the PDF report). Every
// column starts out at its designed width; one whose widest text (its title or any cell) and
// the gap after it need more is widened, so that no text runs into the next column. When the
// widened table no longer fits the page, the columns with room to spare give it back; when
// even the texts do not fit, every column shrinks to its need and the texts are drawn smaller
// by the same factor, down to half size. Below that the table still keeps to the page: the
// columns that need the most are narrowed to one common width, just enough to fit, and the
// texts too long for them are cut with a mark (FitText); the other columns stay whole.
struct CColumnLayout {
    std::vector<int> m_ids;         // the columns drawn, in order (unknown ids left out)
    std::vector<double> m_widths;   // the advance of each, in the page's units
    double m_dScale = 1.0;          // text size factor
    double m_dGap = 0.0;            // kept free after each text, in the page's units (scaled)
    std::vector<bool> m_narrowed;   // narrower than its widest text: texts too long are cut

    // The width a text of column i may take (its advance less the gap), in the page's units.
    double Room(size_t i) const { return m_widths[i] > m_dGap ? m_widths[i] - m_dGap : 0.0; }
    // A text of column i as it is drawn: whole in a column that holds its widest text (as it
    // was measured), else cut to the room the column has (measure: its width as drawn).
    CString Fit(size_t i, const CString& text, const std::function<double(const CString&)>& measure) const;
};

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

    // Boards over all logged traces, one per coupon ID, whatever the order of the list and
    // whatever the report filter: a board passes when each of its traces has the coupon-pass
    // flag and an average above 0.0. Used by the printed summary and the PDF report.
    static void CountBoards(const CPeltaDoc& doc, int& nTested, int& nPassed);

    // The layout for the widths the design gives (dDesign each), the widest text of each
    // column at full size (dNeed), the gap kept after every text and the page's width.
    // The texts shrink down to dMinScale of their size (1: they keep it, and only the cuts
    // make the table fit).
    static CColumnLayout FitColumns(const std::vector<int>& ids, const std::vector<double>& dDesign,
                                    const std::vector<double>& dNeed, double dGap, double dAvailable,
                                    double dMinScale = 0.5);
    // The same for a table of the column list cols over rows, in units where a column's
    // designed width is its print width times dUnitsPerWidth; measure gives a text's width at
    // full size in those units.
    static CColumnLayout FitTable(const CPeltaDoc* pDoc, const CColumnList& cols,
                                  const std::vector<const ZTrace*>& rows, double dUnitsPerWidth, double dGap,
                                  double dAvailable, const std::function<double(const CString&)>& measure,
                                  double dMinScale = 0.5);

    // A text as it is drawn in dRoom: whole when measure (its width as drawn) finds it fits,
    // else as much of its start as fits with the mark "..." after it (nothing when not even
    // the mark fits).
    static CString FitText(const CString& text, double dRoom, const std::function<double(const CString&)>& measure);

    // The warning after a job (or with a preview, or a PDF report) whose texts hold characters
    // that no font has: missing holds each such character with a field it stands in (a
    // column's title, a label of the page header), in the order found. It names the first 20
    // characters, each with its fields, and counts the others.
    static CString MissingCharactersWarning(const std::vector<std::pair<UINT32, CString>>& missing);

    // The definitions a definitions page shows, and the traces a listing page (2 onward) shows.
    static std::vector<const CTraceDef*> DefinitionsOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage);
    static std::vector<const ZTrace*> TracesOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage);
};
