/*
 * Plans and fills the printed reports without drawing anything. PlanPages and CountRows size the
 * job, Listing filters the logged traces that TracesOnPage reads, CountBoards tallies boards over
 * every trace, and DefinitionsOnPage pages the definition list. FitTable measures each column's
 * title and cells and passes the widths to FitColumns, which widens, shares out, scales or caps
 * them. The resulting CColumnLayout's Fit calls FitText to cut the texts of narrowed columns.
 * MissingCharactersWarning turns the characters found without a font into one message.
 */
#include "printreport.h"
#include "peltascriptdoc.h"
#include "columnlist.h"
#include "chart/printtext.h"
#include <algorithm>
#include <map>

void CPrintReport::PlanPages(int nMode, int nRows, int nHeight, int& nRowsPerPage, int& nPages)
{
    // Example: a height of 1000 gives (1000-106)/25 = 35 rows, and 80 rows then need (80+34)/35 =
    // 3 pages. A height of 130 or less gets no rows and one page.
    if (nHeight - 130 > 0) {
        nRowsPerPage = (nHeight - 106) / 25;
        nPages = nRowsPerPage > 0 ? (nRows + nRowsPerPage - 1) / nRowsPerPage : 1;
        // Zero rows still print one page.
        if (nPages < 1)
            nPages = 1;
    } else {
        nRowsPerPage = 0;
        nPages = 1;
    }
    // Page 1 of the summary is the board summary, so its listing starts on page 2.
    if (nMode == MODE_SUMMARY)
        ++nPages;
}

std::vector<const ZTrace*> CPrintReport::Listing(const CPeltaDoc& doc)
{
    std::vector<const ZTrace*> out;
    // Only FILTER_PASS and FILTER_FAIL drop traces; any other filter value keeps them all, in list
    // order.
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
        if (doc.m_nReportFilter == CPeltaDoc::FILTER_PASS && !t->m_bCouponPass)
            continue;
        if (doc.m_nReportFilter == CPeltaDoc::FILTER_FAIL && t->m_bCouponPass)
            continue;
        out.push_back(t);
    }
    return out;
}

int CPrintReport::CountRows(const CPeltaDoc& doc, int nMode)
{
    if (nMode == MODE_DEFINITIONS) {
        int n = 0;
        for (const CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext)
            ++n;
        return n;
    }
    if (nMode == MODE_SUMMARY)
        return (int)Listing(doc).size();
    return 0;
}

void CPrintReport::CountBoards(const CPeltaDoc& doc, int& nTested, int& nPassed)
{
    // One board per coupon ID wherever the list's sort order put its traces, so that the
    // counts are the same for every order of the coupon list.
    std::map<int, bool> boards;
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext) {
        // A trace with an average of 0.0 or below fails its board, even with the coupon-pass flag
        // set.
        bool bPass = t->m_bCouponPass && t->m_dAverage > 0.0;
        auto it = boards.find(t->m_nCouponID);
        if (it == boards.end())
            boards.emplace(t->m_nCouponID, bPass);
        else
            it->second = it->second && bPass;
    }
    nTested = (int)boards.size();
    nPassed = 0;
    for (const auto& board : boards)
        nPassed += board.second ? 1 : 0;
}

std::vector<const CTraceDef*> CPrintReport::DefinitionsOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage)
{
    std::vector<const CTraceDef*> out;
    // Pages are numbered from 1: page 2 with 10 rows per page takes definitions 10 to 19, counting
    // from 0. The list is walked from its head on each call.
    int nFirst = (nPage - 1) * nRowsPerPage, i = 0;
    for (const CTraceDef* d = doc.m_pDefinitions; d && (int)out.size() < nRowsPerPage; d = d->m_pNext, ++i)
        if (i >= nFirst)
            out.push_back(d);
    return out;
}

std::vector<const ZTrace*> CPrintReport::TracesOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage)
{
    std::vector<const ZTrace*> listing = Listing(doc), out;
    // The listing starts on page 2, so page 2 begins at trace 0 and page 3 at nRowsPerPage; max
    // keeps a lower page from starting before the list.
    int nFirst = (nPage - 2) * nRowsPerPage;
    for (int i = std::max(0, nFirst); i < (int)listing.size() && (int)out.size() < nRowsPerPage; ++i)
        out.push_back(listing[i]);
    return out;
}

CColumnLayout CPrintReport::FitColumns(const std::vector<int>& ids, const std::vector<double>& dDesign,
                                       const std::vector<double>& dNeed, double dGap, double dAvailable,
                                       double dMinScale)
{
    CColumnLayout layout;
    layout.m_ids = ids;
    const size_t n = ids.size();
    std::vector<double> want(n);
    double dWanted = 0, dWidened = 0, dSlack = 0;
    for (size_t i = 0; i < n; ++i) {
        // Each column wants its widest text plus the gap. dWidened is the table with every column
        // at max(design, want), and dSlack is the room designed beyond want.
        want[i] = dNeed[i] + dGap;
        dWanted += want[i];
        dWidened += std::max(dDesign[i], want[i]);
        dSlack += std::max(dDesign[i] - want[i], 0.0);
    }
    layout.m_widths.resize(n);
    layout.m_narrowed.assign(n, false);
    // Example: designs 100 and 50, needs 60 and 80 and a gap of 10 give wants 70 and 90, widened
    // 190, wanted 160 and slack 30. With 200 available the widths are 100 and 90.
    if (dWidened <= dAvailable) {
        for (size_t i = 0; i < n; ++i)
            layout.m_widths[i] = std::max(dDesign[i], want[i]);
    } else if (dWanted <= dAvailable) {
        // The spare room goes to the columns that had it, each keeping its share.
        double dSpare = dAvailable - dWanted;
        for (size_t i = 0; i < n; ++i)
            layout.m_widths[i] = want[i] + (dSlack > 0 ? dSpare * std::max(dDesign[i] - want[i], 0.0) / dSlack : 0.0);
    } else {
        // With 120 available the scale is 120/160 = 0.75, giving 52.5 and 67.5. The scale stops at
        // dMinScale, so the sum can still exceed the page.
        layout.m_dScale = std::max(dAvailable / dWanted, dMinScale);
        for (size_t i = 0; i < n; ++i)
            layout.m_widths[i] = want[i] * layout.m_dScale;
        if (dWanted * layout.m_dScale > dAvailable) {
            // Even at half size the texts do not fit: the widest columns are narrowed to a
            // common width, the largest with which the table fills the page. Taking the
            // columns from the narrowest, the first that cannot keep its whole width while
            // the rest get as much sets that width.
            std::vector<double> sorted = layout.m_widths;
            std::sort(sorted.begin(), sorted.end());
            double dCap = 0, dBefore = 0;
            for (size_t k = 0; k < n; ++k) {
                // Example: widths 20, 50 and 60 in 100. First 20*3 = 60 < 100, then 20 + 50*2 =
                // 120 >= 100, so the cap is (100-20)/2 = 40 and the widths become 20, 40 and 40.
                // The full sum exceeds dAvailable, so the break is always reached.
                if (dBefore + sorted[k] * (double)(n - k) >= dAvailable) {
                    dCap = (dAvailable - dBefore) / (double)(n - k);
                    break;
                }
                dBefore += sorted[k];
            }
            for (size_t i = 0; i < n; ++i) {
                // Only the columns cut to the cap are marked, so Fit leaves the other columns'
                // texts whole.
                layout.m_narrowed[i] = layout.m_widths[i] > dCap;
                layout.m_widths[i] = std::min(layout.m_widths[i], dCap);
            }
        }
    }
    // The gap shrinks with the texts, so Room keeps the same proportion to the scaled widths.
    layout.m_dGap = dGap * layout.m_dScale;
    return layout;
}

CString CColumnLayout::Fit(size_t i, const CString& text, const std::function<double(const CString&)>& measure) const
{
    // A column that is not narrowed returns the text as it is, without measuring it.
    return m_narrowed[i] ? CPrintReport::FitText(text, Room(i), measure) : text;
}

CString CPrintReport::FitText(const CString& text, double dRoom, const std::function<double(const CString&)>& measure)
{
    if (measure(text) <= dRoom)
        return text;
    const CString mark = L"...";
    // The result is empty when even the mark alone is wider than the room.
    if (measure(mark) > dRoom)
        return CString();
    // The longest start that fits beside the mark (widths grow with the length), cut only
    // between whole characters: never between a letter and its accent marks, nor between the
    // halves of a character beyond the BMP.
    const std::vector<int> bounds = CPrintText::ClusterBounds(text);
    size_t lo = 0, hi = bounds.size() - 2;
    // This is a binary search over the cluster boundaries; mid rounds up so that lo = mid always
    // moves. For lo 0 and hi 1, mid is 1: it either fits (lo becomes 1) or not (hi becomes 0), and
    // the loop ends.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(text.Left(bounds[mid]) + mark) <= dRoom)
            lo = mid;
        else
            hi = mid - 1;
    }
    // No blanks before the mark.
    CString start = text.Left(bounds[lo]);
    // The blanks are trimmed after the search, so the result can be narrower than the room.
    start.TrimRight();
    return start + mark;
}

CString CPrintReport::MissingCharactersWarning(const std::vector<std::pair<UINT32, CString>>& missing)
{
    const size_t kNamed = 20;
    std::vector<UINT32> order;
    std::map<UINT32, std::vector<CString>> fields;
    // Fields are grouped by code point in the order first found; a field found twice for one
    // character is listed once.
    for (const auto& m : missing) {
        auto it = fields.find(m.first);
        if (it == fields.end()) {
            order.push_back(m.first);
            it = fields.emplace(m.first, std::vector<CString>()).first;
        }
        if (std::find(it->second.begin(), it->second.end(), m.second) == it->second.end())
            it->second.push_back(m.second);
    }
    CString text = L"These characters have no font on this computer and print as \"\xFFFD\" (the replacement mark):";
    for (size_t i = 0; i < order.size() && i < kNamed; ++i) {
        CString line;
        // %04X pads to four hex digits; characters beyond the BMP print with five or six.
        line.Format(L"\nU+%04X in ", order[i]);
        const std::vector<CString>& in = fields[order[i]];
        for (size_t f = 0; f < in.size(); ++f)
            line += (f > 0 ? L", " : L"") + in[f];
        text += line;
    }
    // Example: 23 distinct characters give 20 lines, then "and 3 more".
    if (order.size() > kNamed) {
        CString more;
        more.Format(L"\nand %u more", (unsigned)(order.size() - kNamed));
        text += more;
    }
    return text;
}

CColumnLayout CPrintReport::FitTable(const CPeltaDoc* pDoc, const CColumnList& cols,
                                     const std::vector<const ZTrace*>& rows, double dUnitsPerWidth, double dGap,
                                     double dAvailable, const std::function<double(const CString&)>& measure,
                                     double dMinScale)
{
    std::vector<int> ids;
    std::vector<double> design, need;
    CString text;
    for (int i = 0; i < cols.m_nCount; ++i) {
        int nId = cols.m_nIds[i];
        // Unknown ids are left out of all three vectors, so ids, design and need stay aligned
        // index for index.
        if (nId < 0 || nId >= NUM_COLUMNS)
            continue;
        ids.push_back(nId);
        design.push_back(ColumnTable[nId].m_nPrintWidth * dUnitsPerWidth);
        // The title is measured like a cell, so the heading always counts toward the column's
        // widest text.
        double dWidest = measure(ColumnTable[nId].m_pszTitle);
        // Many cells repeat (the document's fields, layers, names): each text is measured once.
        std::map<CString, double> seen;
        for (const ZTrace* pTrace : rows) {
            // text is reused from cell to cell; FormatCell fills it for this column and trace.
            CColumnList::FormatCell(pDoc, text, nId, pTrace);
            auto it = seen.find(text);
            if (it == seen.end())
                it = seen.emplace(text, measure(text)).first;
            dWidest = std::max(dWidest, it->second);
        }
        need.push_back(dWidest);
    }
    return FitColumns(ids, design, need, dGap, dAvailable, dMinScale);
}
