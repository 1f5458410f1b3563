#include "printreport.h"
#include "peltascriptdoc.h"
#include <algorithm>

void CPrintReport::PlanPages(int nMode, int nRows, int nHeight, int& nRowsPerPage, int& nPages)
{
    if (nHeight - 130 > 0) {
        nRowsPerPage = (nHeight - 106) / 25;
        nPages = nRowsPerPage > 0 ? (nRows + nRowsPerPage - 1) / nRowsPerPage : 1;
        if (nPages < 1)
            nPages = 1;
    } else {
        nRowsPerPage = 0;
        nPages = 1;
    }
    if (nMode == MODE_SUMMARY)
        ++nPages;
}

std::vector<const ZTrace*> CPrintReport::Listing(const CPeltaDoc& doc)
{
    std::vector<const ZTrace*> out;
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
    std::vector<const ZTrace*> traces;
    for (const ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
        traces.push_back(t);
    std::stable_sort(traces.begin(), traces.end(), [](const ZTrace* a, const ZTrace* b) {
        return a->m_strSerial.Compare(b->m_strSerial) < 0;
    });
    nTested = nPassed = 0;
    for (size_t i = 0; i < traces.size();) {
        int nCoupon = traces[i]->m_nCouponID;
        BOOL bPass = TRUE;
        for (; i < traces.size() && traces[i]->m_nCouponID == nCoupon; ++i)
            if (!traces[i]->m_bCouponPass || !(traces[i]->m_dAverage > 0.0))
                bPass = FALSE;
        ++nTested;
        if (bPass)
            ++nPassed;
    }
}

std::vector<const CTraceDef*> CPrintReport::DefinitionsOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage)
{
    std::vector<const CTraceDef*> out;
    int nFirst = (nPage - 1) * nRowsPerPage, i = 0;
    for (const CTraceDef* d = doc.m_pDefinitions; d && (int)out.size() < nRowsPerPage; d = d->m_pNext, ++i)
        if (i >= nFirst)
            out.push_back(d);
    return out;
}

std::vector<const ZTrace*> CPrintReport::TracesOnPage(const CPeltaDoc& doc, int nPage, int nRowsPerPage)
{
    std::vector<const ZTrace*> listing = Listing(doc), out;
    int nFirst = (nPage - 2) * nRowsPerPage;
    for (int i = std::max(0, nFirst); i < (int)listing.size() && (int)out.size() < nRowsPerPage; ++i)
        out.push_back(listing[i]);
    return out;
}
