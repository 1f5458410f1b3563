// The main view's printed reports (definitions, test summary, graph) through the class
// library's print pipeline and print preview, and its CSV export commands.
#include "peltascriptview.h"
#include "peltascript.h"
#include "mainfrm.h"
#include "columnlist.h"
#include "csvexport.h"
#include "user.h"
#include "afxpriv.h"
#include "chart/dcex.h"
#include "chart/fontselector.h"
#include "chart/xgraphaxis.h"
#include "chart/xgraphdataserie.h"
#include "chart/xgraphlabel.h"
#include "chart/printtext.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

// Page layout in 0.01 inch (MM_LOENGLISH, y negative downwards).
const int LABEL_X = 10;
const int VALUE_X = 200;
const int TABLE_LEFT = 10;
const int TITLES_Y = -145;
const int RULE_Y = -160;
const int FIRST_ROW_Y = -165;
const int ROW_STEP = 15;
const int COLUMN_GAP = 6;        // kept free after a column's widest text
const int BODY_HEIGHT = 12;
const int LOGO_WIDTH = 114;      // the logo's size on the page, on paper as in preview
const int LOGO_HEIGHT = 38;
const int GRAPH_TOP = 130;       // the chart's top edge, below the page header
const int GRAPH_BOTTOM = 40;     // the chart's bottom edge above the page's, clear of the logo

// A colour as it prints on white paper: one too light to be seen there prints black.
COLORREF VisibleOnWhite(COLORREF colour)
{
    const int luma = (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
    return luma > 220 ? RGB(0, 0, 0) : colour;
}

BOOL MakeFont(CFont& font, int nHeight, int nWeight)
{
    font.DeleteObject();
    return font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_CHARACTER_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Lucida Sans");
}

// Every text of a page ends before its right margin, where the tables end.
int TextRight(int W) { return W - TABLE_LEFT; }

// A text's width as it prints in the font selected in pDC.
std::function<double(const CString&)> PrintedWidth(CDC* pDC)
{
    return [pDC](const CString& text) { return CPrintText::Width(pDC, text); };
}

// A text at (x, y) that ends before xRight: one too long for its room is cut with the mark,
// as the tables' cells are. It is measured on the printer, in the fonts that have its letters,
// and drawn with those very measures, on paper as in the preview.
void Text(CDC* pDC, int x, int y, const CString& text, int xRight)
{
    CPrintText::Draw(pDC, x, y, CPrintReport::FitText(text, xRight - x, PrintedWidth(pDC)));
}

// What the graph page changes of the screen's chart while it prints (white grounds, marks
// that show on white, captions cut to the page and their boxes as wide as the printer sets
// them), put back when it goes, whichever way the printing ends.
class CPrintedChartLook {
public:
    explicit CPrintedChartLook(CXGraph& chart) : m_chart(chart) {}
    ~CPrintedChartLook()
    {
        for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
            (*it)();
        m_chart.Invalidate();
    }
    CPrintedChartLook(const CPrintedChartLook&) = delete;
    CPrintedChartLook& operator=(const CPrintedChartLook&) = delete;

    template <class T>
    void Set(T& field, const T& value)
    {
        const T old = field;
        m_undo.push_back([&field, old] { field = old; });
        field = value;
    }
    void Text(CXGraphLabel* pLabel, const CString& text)
    {
        const CString old = pLabel->GetText();
        m_undo.push_back([pLabel, old] { pLabel->SetText(old); });
        pLabel->SetText(text);
    }
    // Something to do when the printing ends, after all that was set before it is put back.
    void Finally(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }
    void Grounds(COLORREF colour)
    {
        const COLORREF back = m_chart.GetBackColor(), area = m_chart.GetChartAreaColor(),
                       plot = m_chart.GetPlotAreaColor();
        m_undo.push_back([this, back, area, plot] {
            m_chart.SetBackColor(back);
            m_chart.SetChartAreaColor(area);
            m_chart.SetPlotAreaColor(plot);
        });
        m_chart.SetBackColor(colour);
        m_chart.SetChartAreaColor(colour);
        m_chart.SetPlotAreaColor(colour);
    }

private:
    CXGraph& m_chart;
    std::vector<std::function<void()>> m_undo;
};

// The page header's lines: each label and its value.
struct HeaderLine {
    LPCWSTR label;
    CString value;
};
std::vector<HeaderLine> HeaderLines(const CPeltaDoc* pDoc)
{
    return {
        {L"Customer", pDoc->m_strCustomer},
        {L"Board Type", pDoc->m_strBoardType},
        {L"Part Number", pDoc->m_strPartNumber},
        {L"Revision Number", pDoc->m_strRevisionNumber},
        {L"Job Number", pDoc->m_strJobNumber},
        {L"Work Order #", pDoc->m_strWorkOrder},
        {L"Date", CTime::GetCurrentTime().Format(L"%#c")},
        {L"Data File", pDoc->GetPathName()},
    };
}

// The labels of the summary page's company lines.
const LPCWSTR kCompanyLabels[CSettings::COMPANY_LINES] = {L"Company", L"Address 1", L"Address 2", L"Telephone",
                                                           L"Fax",     L"E-Mail",    L"Web"};

BOOL MayPrint() { return (theApp.UserPermissions & PERM_RUN_REPORTS) != 0; }
BOOL MayExport() { return (theApp.UserPermissions & PERM_EXPORT_DATA) != 0; }

}  // namespace

void CPeltaView::PageSize(CDC* pDC, int& W, int& H)
{
    W = (int)(pDC->GetDeviceCaps(HORZSIZE) * 100 / 25.4);
    H = (int)(pDC->GetDeviceCaps(VERTSIZE) * 100 / 25.4);
}

BOOL CPeltaView::OnPreparePrinting(CPrintInfo* pInfo)
{
    theApp.SetLandscape();
    // The permission may have gone while a window was open: the print preview, whose Print...
    // comes here, or the print dialog itself.
    return theApp.StillPermitted(PERM_RUN_REPORTS, this) && DoPreparePrinting(pInfo) &&
           theApp.StillPermitted(PERM_RUN_REPORTS, this);
}

void CPeltaView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    MakeFont(m_fontBody, BODY_HEIGHT, FW_NORMAL);
    MakeFont(m_fontTitle, 26, FW_BOLD);
    MakeFont(m_fontHeading, 20, FW_BOLD);
    m_fontTable.DeleteObject();
    m_printDefinitions.clear();
    m_printTraces.clear();
    m_printColumns = CColumnLayout();

    CPeltaDoc* pDoc = GetDocument();
    int W = 0, H = 0;
    PageSize(pDC, W, H);
    std::vector<const ZTrace*> rows;
    const CColumnList* pColumns = nullptr;
    if (m_nPrintMode == CPrintReport::MODE_DEFINITIONS) {
        for (const CTraceDef* d = pDoc->m_pDefinitions; d; d = d->m_pNext) {
            m_printDefinitions.push_back(d);
            rows.push_back(&d->m_trace);
        }
        pColumns = &Prefs().m_definitionColumns;
    } else if (m_nPrintMode == CPrintReport::MODE_SUMMARY) {
        m_printTraces = CPrintReport::Listing(*pDoc);
        rows = m_printTraces;
        pColumns = &Prefs().m_couponColumns;
    }
    int nPages = 1;
    CPrintReport::PlanPages(m_nPrintMode, (int)rows.size(), H, m_nRowsPerPage, nPages);
    pInfo->SetMaxPage((UINT)nPages);

    if (pColumns != nullptr) {
        // The columns are measured once for the whole job, so every page has the same ones.
        int nOldMode = pDC->SetMapMode(MM_LOENGLISH);
        CFont* pOld = pDC->SelectObject(&m_fontBody);
        m_printColumns =
            CPrintReport::FitTable(pDoc, *pColumns, rows, 1.0, COLUMN_GAP, W - 2 * TABLE_LEFT, PrintedWidth(pDC));
        if (m_printColumns.m_dScale < 1.0) {
            // A smaller text is a whole font size, whose glyphs the printer sets a little wider
            // than the size's share of the full ones: the table is measured again in it, and
            // keeps its gaps whole.
            MakeFont(m_fontTable, std::max(1, (int)std::floor(BODY_HEIGHT * m_printColumns.m_dScale)), FW_NORMAL);
            pDC->SelectObject(&m_fontTable);
            m_printColumns = CPrintReport::FitTable(pDoc, *pColumns, rows, 1.0, COLUMN_GAP, W - 2 * TABLE_LEFT,
                                                    PrintedWidth(pDC), 1.0);
        }
        pDC->SelectObject(pOld);
        pDC->SetMapMode(nOldMode);
    }
    FindMissingCharacters(pDC, rows, pColumns);
    // A preview shows the replacement marks at once: the warning comes with it.
    m_bPrintPreview = pInfo->m_bPreview;
    if (m_bPrintPreview && !m_printMissing.IsEmpty())
        AfxMessageBox(m_printMissing.Warning(), MB_OK | MB_ICONEXCLAMATION);
}

void CPeltaView::FindMissingCharacters(CDC* pDC, const std::vector<const ZTrace*>& rows, const CColumnList* pColumns)
{
    m_printMissing = CMissingCharacters();
    auto scan = [&](const CString& text, LPCWSTR field) {
        for (UINT32 cp : CPrintText::MissingCharacters(pDC, text))
            m_printMissing.Add(cp, field);
    };
    const int nOldMode = pDC->SetMapMode(MM_LOENGLISH);
    CFont* pOld = pDC->SelectObject(&m_fontBody);
    for (const HeaderLine& line : HeaderLines(GetDocument()))
        scan(line.value, line.label);
    if (m_nPrintMode == CPrintReport::MODE_SUMMARY)
        for (int i = 0; i < CSettings::COMPANY_LINES; ++i)
            scan(Prefs().m_strCompany[i], kCompanyLabels[i]);
    if (m_nPrintMode == CPrintReport::MODE_GRAPH)
        for (CXGraphLabel* pLabel : {m_pLabelName, m_pLabelTime, m_pLabelAverage, m_pLabelMinMax, m_pLabelLimits,
                                     m_pLabelPositions, m_pLabelDuration, m_pLabelVerdict})
            if (pLabel != nullptr)
                scan(pLabel->GetText(), L"graph");
    if (pColumns != nullptr) {
        if (m_fontTable.GetSafeHandle() != nullptr)
            pDC->SelectObject(&m_fontTable);
        // Each column's texts once (many cells repeat: the names, the layers).
        CString text;
        for (size_t i = 0; i < m_printColumns.m_ids.size(); ++i) {
            const int nId = m_printColumns.m_ids[i];
            std::set<CString> texts;
            for (const ZTrace* pTrace : rows) {
                CColumnList::FormatCell(GetDocument(), text, nId, pTrace);
                if (texts.insert(text).second)
                    scan(text, ColumnTable[nId].m_pszTitle);
            }
        }
    }
    pDC->SelectObject(pOld);
    pDC->SetMapMode(nOldMode);
}

void CPeltaView::OnEndPrinting(CDC*, CPrintInfo* pInfo)
{
    // Paper tells of the replacement marks once the job is done (a job cancelled or failed
    // printed nothing to tell of).
    if (!m_bPrintPreview && pInfo != nullptr && !pInfo->m_bUserAbort && !pInfo->m_bJobFailed &&
        !m_printMissing.IsEmpty())
        AfxMessageBox(m_printMissing.Warning(), MB_OK | MB_ICONEXCLAMATION);
    m_printMissing = CMissingCharacters();
    m_fontBody.DeleteObject();
    m_fontTitle.DeleteObject();
    m_fontHeading.DeleteObject();
    m_fontTable.DeleteObject();
    m_printDefinitions.clear();
    m_printTraces.clear();
}

void CPeltaView::PrintPageHeader(CDC* pDC, CPrintInfo* pInfo, int W, int H, int y0)
{
    int y = y0 - 10;
    for (const HeaderLine& line : HeaderLines(GetDocument())) {
        Text(pDC, LABEL_X, y, line.label, TextRight(W));
        Text(pDC, VALUE_X, y, line.value, TextRight(W));
        y -= 15;
    }
    CString page;
    page.Format(L"Page - %d", pInfo->m_nCurPage);
    Text(pDC, LABEL_X, 20 - H, page, TextRight(W));

    // The logo in the bottom right corner, the same size on paper as in the preview.
    HBITMAP hLogo = (HBITMAP)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_REPORT_LOGO), IMAGE_BITMAP, 0,
                                          0, LR_CREATEDIBSECTION);
    DIBSECTION ds{};
    if (hLogo != nullptr && ::GetObjectW(hLogo, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits != nullptr) {
        BITMAPINFO bmi{};
        bmi.bmiHeader = ds.dsBmih;
        pDC->StretchDIBits(W - LOGO_WIDTH, LOGO_HEIGHT - H, LOGO_WIDTH, -LOGO_HEIGHT, 0, 0, ds.dsBm.bmWidth,
                           ds.dsBm.bmHeight, ds.dsBm.bmBits, &bmi, DIB_RGB_COLORS, SRCCOPY);
    }
    if (hLogo != nullptr)
        ::DeleteObject(hLogo);
}

void CPeltaView::PrintTable(CDC* pDC, int W, const std::vector<const ZTrace*>& rows)
{
    CFont* pFont = m_fontTable.GetSafeHandle() != nullptr ? &m_fontTable : &m_fontBody;
    CFont* pOld = pDC->SelectObject(pFont);
    // Each text in its column, a cut one measured in the font it is drawn in.
    const auto measure = PrintedWidth(pDC);
    auto cell = [&](double x, int y, size_t i, const CString& text) {
        Text(pDC, (int)std::lround(x), y, m_printColumns.Fit(i, text, measure), TextRight(W));
    };
    double x = TABLE_LEFT;
    for (size_t i = 0; i < m_printColumns.m_ids.size(); ++i) {
        cell(x, TITLES_Y, i, ColumnTable[m_printColumns.m_ids[i]].m_pszTitle);
        x += m_printColumns.m_widths[i];
    }
    pDC->MoveTo(TABLE_LEFT, RULE_Y);
    pDC->LineTo(W - TABLE_LEFT, RULE_Y);
    CString text;
    int y = FIRST_ROW_Y;
    for (const ZTrace* pTrace : rows) {
        x = TABLE_LEFT;
        for (size_t i = 0; i < m_printColumns.m_ids.size(); ++i) {
            CColumnList::FormatCell(GetDocument(), text, m_printColumns.m_ids[i], pTrace);
            cell(x, y, i, text);
            x += m_printColumns.m_widths[i];
        }
        y -= ROW_STEP;
    }
    pDC->SelectObject(pOld);
}

void CPeltaView::PrintSummaryPage(CDC* pDC, CPrintInfo* pInfo, int W, int H)
{
    int nTested = 0, nPassed = 0;
    CPrintReport::CountBoards(*GetDocument(), nTested, nPassed);

    CFont* pOld = pDC->SelectObject(&m_fontTitle);
    Text(pDC, 400, -10, L"Impedance Test Report", TextRight(W));
    pDC->SelectObject(&m_fontHeading);
    Text(pDC, 30, -200, L"Test Summary", TextRight(W));
    Text(pDC, 30, -390, L"Result Summary", TextRight(W));
    pDC->SelectObject(&m_fontBody);

    for (int i = 0; i < CSettings::COMPANY_LINES; ++i) {
        Text(pDC, LABEL_X, -60 - 15 * i, kCompanyLabels[i], TextRight(W));
        Text(pDC, VALUE_X, -60 - 15 * i, Prefs().m_strCompany[i], TextRight(W));
    }
    PrintPageHeader(pDC, pInfo, W, H, -220);

    const struct {
        LPCWSTR label;
        int value;
    } counts[] = {{L"Boards Tested", nTested}, {L"Boards Passed", nPassed}, {L"Boards Failed", nTested - nPassed}};
    int y = -430;
    for (const auto& count : counts) {
        CString value;
        value.Format(L"%d", count.value);
        Text(pDC, LABEL_X, y, count.label, TextRight(W));
        Text(pDC, VALUE_X, y, value, TextRight(W));
        y -= 15;
    }
    pDC->SelectObject(pOld);
}

void CPeltaView::PrintGraph(CDC* pDC, CPrintInfo* pInfo, int W, int H)
{
    CFont* pOld = pDC->SelectObject(&m_fontBody);
    {
        CPrintText::Batch batch(pDC);
        PrintPageHeader(pDC, pInfo, W, H, 0);
    }
    pDC->SelectObject(pOld);
    pDC->SetMapMode(MM_TEXT);
    if (m_chart.GetSafeHwnd() == nullptr || W <= 0 || H <= 0)
        return;
    // A strip between the page header (whose last line ends 1.27 inch down) and the page
    // number and logo (the bottom 0.38 inch), 0.01 inch in from each side.
    int w = pDC->GetDeviceCaps(HORZRES), h = pDC->GetDeviceCaps(VERTRES);
    CRect rect(w / W, h * GRAPH_TOP / H, w - w / W, h - h * GRAPH_BOTTOM / H);
    // On white, whatever the screen's colours: the axes and their texts (light on the
    // screen's dark ground) print black, and so does any mark too light to see on white (the
    // cursors are white by default). The screen's chart gets its own look back afterwards.
    const COLORREF black = RGB(0, 0, 0);
    CPrintedChartLook look(m_chart);
    auto axis = [&](CXGraphAxis* pAxis) {
        look.Set(pAxis->m_crColor, black);
        look.Set(pAxis->m_crTextColor, black);
        for (int i = 0; i < pAxis->GetMarkerCount(); ++i)
            look.Set(pAxis->GetMarker(i).crColor, VisibleOnWhite(pAxis->GetMarker(i).crColor));
    };
    for (int i = 0; i < m_chart.GetXAxisCount(); ++i)
        axis(m_chart.GetXAxis(i));
    for (int i = 0; i < m_chart.GetYAxisCount(); ++i)
        axis(m_chart.GetYAxis(i));
    for (int i = 0; i < m_chart.GetCurveCount(); ++i)
        look.Set(m_chart.GetCurve(i)->m_crColor, VisibleOnWhite(m_chart.GetCurve(i)->m_crColor));
    // The captions end inside the page's right margin as the page's other texts do: one too
    // long for the room from its label's left edge to there is cut with the mark, measured as
    // the chart prints it (the label's font scaled from the screen to the printer, on the
    // printer, in the fonts that have its letters), and its box holds it.
    CDCEx probe;
    probe.Attach(pDC->m_hAttribDC);
    probe.ComputeScale(pDC->m_hAttribDC);
    probe.m_bPrintMode = true;
    // The captions as a chart of the page's size shows them: every line at full size (the
    // screen's chart in a small frame shows fewer, smaller); the screen's come back after.
    look.Finally([this] { LayoutResultLabels(); });
    const CRect page(0, 0, (int)(rect.Width() / probe.m_fScaleX), (int)(rect.Height() / probe.m_fScaleY));
    LayoutResultLabels(page, page.Height() / 2);
    const double right = (double)w * TextRight(W) / W;
    for (CXGraphLabel* pLabel : {m_pLabelName, m_pLabelTime, m_pLabelAverage, m_pLabelMinMax, m_pLabelLimits,
                                 m_pLabelPositions, m_pLabelDuration, m_pLabelVerdict}) {
        if (pLabel == nullptr)
            continue;
        look.Set(pLabel->m_crTextColor, VisibleOnWhite(pLabel->m_crTextColor));
        // The chart draws a label's text one of its pixels in from the label's edge, its
        // pixels counted from the chart's rectangle.
        const double left = ((int)(rect.left / probe.m_fScaleX) + pLabel->m_clRect.left + 1) * probe.m_fScaleX;
        CFontSelector font(&pLabel->m_Font, &probe);
        const auto measure = PrintedWidth(&probe);
        const CString shown = CPrintReport::FitText(pLabel->GetText(), right - left, measure);
        look.Text(pLabel, shown);
        const int width = (int)std::ceil(measure(shown) / probe.m_fScaleX) + 3;
        if (pLabel->m_clRect.Width() < width) {
            CRect box = pLabel->m_clRect;
            box.right = box.left + width;
            look.Set(pLabel->m_clRect, box);
        }
    }
    probe.Detach();
    look.Grounds(RGB(255, 255, 255));
    // The chart is drawn the same way into a preview as onto paper, so that the preview shows
    // what the paper will: the same marks and the cursor read-outs beneath the plot.
    m_chart.Print(pDC, rect, false);
}

void CPeltaView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    int W = 0, H = 0;
    PageSize(pDC, W, H);
    pDC->SetMapMode(MM_LOENGLISH);
    pDC->SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    const int nPage = (int)pInfo->m_nCurPage;
    if (m_nPrintMode == CPrintReport::MODE_GRAPH) {
        PrintGraph(pDC, pInfo, W, H);
        return;
    }
    // The page's texts are set font by font when it is done (they overlap nothing).
    CPrintText::Batch batch(pDC);
    CFont* pOld = pDC->SelectObject(&m_fontBody);
    if (m_nPrintMode == CPrintReport::MODE_SUMMARY && nPage == 1) {
        PrintSummaryPage(pDC, pInfo, W, H);
    } else {
        PrintPageHeader(pDC, pInfo, W, H, 0);
        std::vector<const ZTrace*> rows;
        if (m_nPrintMode == CPrintReport::MODE_SUMMARY) {
            size_t first = (size_t)(nPage - 2) * (size_t)m_nRowsPerPage;
            for (size_t i = first; i < m_printTraces.size() && rows.size() < (size_t)m_nRowsPerPage; ++i)
                rows.push_back(m_printTraces[i]);
        } else {
            size_t first = (size_t)(nPage - 1) * (size_t)m_nRowsPerPage;
            for (size_t i = first; i < m_printDefinitions.size() && rows.size() < (size_t)m_nRowsPerPage; ++i)
                rows.push_back(&m_printDefinitions[i]->m_trace);
        }
        PrintTable(pDC, W, rows);
    }
    pDC->SelectObject(pOld);
}

// ---------------------------------------------------------------------------------------
// Commands

void CPeltaView::PrintInMode(int nMode)
{
    if (!MayPrint())
        return;
    m_nPrintMode = nMode;
    CView::OnFilePrint();
}

void CPeltaView::OnPrintDefinitions() { PrintInMode(CPrintReport::MODE_DEFINITIONS); }
void CPeltaView::OnPrintGraph() { PrintInMode(CPrintReport::MODE_GRAPH); }
void CPeltaView::OnPrintSummary() { PrintInMode(CPrintReport::MODE_SUMMARY); }

// The context menus' Print and Print Preview: the menu that was shown set the print mode.
void CPeltaView::OnPrintContext() { OnFilePrintChecked(); }
void CPeltaView::OnPrintPreviewContext() { OnFilePrintPreviewChecked(); }

// The frame's standard print commands (File > Print Preview, Ctrl+P) print in the mode last set.
void CPeltaView::OnFilePrintChecked()
{
    if (MayPrint())
        CView::OnFilePrint();
}

void CPeltaView::OnFilePrintPreviewChecked()
{
    if (MayPrint())
        CView::OnFilePrintPreview();
}

void CPeltaView::OnUpdatePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(MayPrint()); }

void CPeltaView::Export(int nLayout)
{
    // The definitions and the columns are exported by anyone; the other layouts need the
    // permission to export data, at the choice of the file as before it.
    const bool gated = nLayout != CCsvExport::layoutDefinitions && nLayout != CCsvExport::layoutColumns;
    if (GetDocument() != nullptr)
        CCsvExport::Export(this, *GetDocument(), Prefs(), nLayout, gated ? PERM_EXPORT_DATA : 0);
}

void CPeltaView::OnExportDefinitions() { Export(CCsvExport::layoutDefinitions); }
void CPeltaView::OnExportColumns() { Export(CCsvExport::layoutColumns); }

void CPeltaView::OnExportSummary()
{
    if (MayExport())
        Export(CCsvExport::layoutSummary);
}

void CPeltaView::OnExportBrief()
{
    // The brief layout takes the logged traces in serial order itself; the coupon list keeps
    // its own order.
    if (MayExport())
        Export(CCsvExport::layoutBrief);
}

void CPeltaView::OnExportComplete()
{
    if (MayExport())
        Export(CCsvExport::layoutComplete);
}

void CPeltaView::OnUpdateExportData(CCmdUI* pCmdUI) { pCmdUI->Enable(MayExport()); }
