// The document's PDF test report: a summary page, the definition pages and the logged-trace
// pages, US Letter landscape in Helvetica.
#include "peltascriptdoc.h"
#include "columnlist.h"
#include "settings.h"
#include "mainfrm.h"
#include "peltascript.h"
#include "user.h"
#include "resource.h"
#include "printreport.h"
#include <string>
#include <vector>

#ifdef HAVE_LIBHARU
#include <hpdf.h>
#endif

BOOL CPeltaDoc::s_bCompressPdf = TRUE;

namespace {

const int ROWS_PER_PAGE = 37;
const double ROW_STEP = 11.0;
const double COLUMN_SCALE = 0.7;
const double FONT_SIZE = 9.0;
const double COLUMN_GAP = 6.0;      // points kept free after a column's widest text
const double TABLE_LEFT = 5.0;      // the tables run from here to the same distance from the right edge

// The report being written: the first library error, so that a failed report is not taken
// for a written one.
struct PdfErrorState {
    unsigned long error = 0;
    unsigned long detail = 0;
};

// The settings the report reads: the main frame's, or the defaults without a main frame.
const CSettings* ReportSettings(CSettings& defaults)
{
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pFrame)
        return pFrame;
    defaults.m_definitionColumns.SetDefinitionDefaults();
    defaults.m_couponColumns.SetCouponDefaults();
    return &defaults;
}

}  // namespace

void CPeltaDoc::PdfErrorHandler(unsigned long error_no, unsigned long detail_no, void* user_data)
{
    PdfErrorState* pState = static_cast<PdfErrorState*>(user_data);
    if (pState && pState->error == 0) {
        pState->error = error_no;
        pState->detail = detail_no;
    }
}

CString CPeltaDoc::ProposePdfPath(const CString& strReportDir) const
{
    CString strBase = GetTitle();
    int nCut = strBase.Find(L".tds");
    if (nCut < 0)
        nCut = strBase.Find(L".TDS");
    if (nCut >= 0)
        strBase = strBase.Left(nCut);

    CString strFolder = strReportDir;
    if (strFolder.IsEmpty() || strFolder.Right(1) != L"\\")
        strFolder += L"\\";

    CString strPath;
    strPath.Format(L"%s%s.pdf", (LPCWSTR)strFolder, (LPCWSTR)strBase);
    for (int n = 1; FileExists(strPath); ++n)
        strPath.Format(L"%s%s-%d.pdf", (LPCWSTR)strFolder, (LPCWSTR)strBase, n);
    return strPath;
}

void CPeltaDoc::CreatePdfReport(BYTE incremental)
{
    CSettings defaults;
    const CSettings* pSettings = ReportSettings(defaults);

    CFileDialog dlg(FALSE, L"pdf", ProposePdfPath(pSettings->m_strReportDir),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
    if (dlg.DoModal() != IDOK)
        return;

    CString strError;
    if (!WritePdfReport(dlg.GetPathName(), *pSettings, incremental, strError))
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
}

void CPeltaDoc::OnCreateReportFull()
{
    if (theApp.UserPermissions & PERM_RUN_REPORTS)
        CreatePdfReport(0);
}

void CPeltaDoc::OnCreateReportIncremental()
{
    if (theApp.UserPermissions & PERM_RUN_REPORTS)
        CreatePdfReport(1);
}

void CPeltaDoc::OnUpdateCreateReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_RUN_REPORTS) != 0);
}

#ifdef HAVE_LIBHARU

namespace {

// The ANSI form of any length: measured first, so long texts are neither cut nor read past a
// buffer.
std::string PdfText(LPCWSTR lpszText)
{
    int nLen = lstrlenW(lpszText);
    if (nLen == 0)
        return std::string();
    int nBytes = ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, lpszText, nLen, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0)
        return std::string();
    std::string out((size_t)nBytes, '\0');
    ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, lpszText, nLen, &out[0], nBytes, nullptr, nullptr);
    return out;
}

}  // namespace

void CPeltaDoc::ShowPdfText(HPDF_Page page, LPCWSTR lpszText)
{
    std::string text = PdfText(lpszText);
    if (!text.empty())
        HPDF_Page_ShowText(page, text.c_str());
}

namespace {

// Moves the start of the text line to (x, y) on the page.
void MoveTextTo(HPDF_Page page, double x, double y)
{
    HPDF_TransMatrix m = HPDF_Page_GetTextMatrix(page);
    HPDF_Page_MoveTextPos(page, (HPDF_REAL)(x - m.x), (HPDF_REAL)(y - m.y));
}

double TextLineX(HPDF_Page page)
{
    return HPDF_Page_GetTextMatrix(page).x;
}

}  // namespace

void CPeltaDoc::WritePdfBoardDetails(HPDF_Page page, BYTE ownTextObject)
{
    double h = HPDF_Page_GetHeight(page);
    if (ownTextObject) {
        HPDF_Page_BeginText(page);
        MoveTextTo(page, 25, h - 20);
    }
    double x = TextLineX(page);
    CString strDate = CTime::GetCurrentTime().Format(L"%#c");
    const CString strPath = GetPathName();
    struct { LPCWSTR label; const CString* value; } lines[] = {
        {L"Customer", &m_strCustomer},       {L"Board Type", &m_strBoardType},
        {L"Part Number", &m_strPartNumber},  {L"Revision Number", &m_strRevisionNumber},
        {L"Job Number", &m_strJobNumber},    {L"Work Order #", &m_strWorkOrder},
        {L"Date", &strDate},                 {L"Data File", &strPath},
    };
    const int nLines = (int)(sizeof(lines) / sizeof(lines[0]));
    for (int i = 0; i < nLines; ++i) {
        ShowPdfText(page, lines[i].label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfText(page, *lines[i].value);
        HPDF_Page_MoveTextPos(page, -130, (HPDF_REAL)(i + 1 < nLines ? -ROW_STEP : -22.0));
    }
    (void)x;
    if (ownTextObject)
        HPDF_Page_EndText(page);
}

void CPeltaDoc::WritePdfSummaryPage(HPDF_Page page, HPDF_Font font)
{
    int nTested = 0, nPassed = 0;
    CPrintReport::CountBoards(*this, nTested, nPassed);

    double h = HPDF_Page_GetHeight(page);
    HPDF_Page_BeginText(page);
    MoveTextTo(page, 285, h - 35);
    HPDF_Page_SetFontAndSize(page, font, 18);
    ShowPdfText(page, L"Impedance Test Report");

    MoveTextTo(page, 25, h - 60);
    HPDF_Page_SetFontAndSize(page, font, 9);
    const CSettings* s = m_pReportSettings;
    struct { LPCWSTR label; int index; } company[] = {
        {L"Company", 0}, {L"Address 1", 1}, {L"Address 2", 2}, {L"Telephone", 3},
        {L"Fax", 4},     {L"E-Mail", 5},    {L"Web", 6},
    };
    for (const auto& line : company) {
        ShowPdfText(page, line.label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfText(page, s ? (LPCWSTR)s->m_strCompany[line.index] : L"");
        HPDF_Page_MoveTextPos(page, -130, -ROW_STEP);
    }

    MoveTextTo(page, 25, h - 176);
    HPDF_Page_SetFontAndSize(page, font, 14);
    ShowPdfText(page, L"Test Summary");
    HPDF_Page_MoveTextPos(page, 0, -18);
    HPDF_Page_SetFontAndSize(page, font, 9);
    WritePdfBoardDetails(page, 0);

    HPDF_Page_MoveTextPos(page, 0, -ROW_STEP);
    HPDF_Page_SetFontAndSize(page, font, 14);
    ShowPdfText(page, L"Results Summary");
    HPDF_Page_MoveTextPos(page, 0, -18);
    HPDF_Page_SetFontAndSize(page, font, 9);
    struct { LPCWSTR label; int value; } results[] = {
        {L"Boards Tested", nTested}, {L"Boards Passed", nPassed}, {L"Boards Failed", nTested - nPassed},
    };
    for (const auto& line : results) {
        CString strValue;
        strValue.Format(L"%d", line.value);
        ShowPdfText(page, line.label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfText(page, strValue);
        HPDF_Page_MoveTextPos(page, -130, -ROW_STEP);
    }
    HPDF_Page_EndText(page);
}

void CPeltaDoc::WritePdfHeader(HPDF_Page page, const CColumnLayout& layout)
{
    double h = HPDF_Page_GetHeight(page);
    double w = HPDF_Page_GetWidth(page);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, m_pPdfFont, (HPDF_REAL)(FONT_SIZE * layout.m_dScale));
    MoveTextTo(page, TABLE_LEFT, h - 130);
    for (size_t i = 0; i < layout.m_ids.size(); ++i) {
        ShowPdfText(page, ColumnTable[layout.m_ids[i]].m_pszTitle);
        HPDF_Page_MoveTextPos(page, (HPDF_REAL)layout.m_widths[i], 0);
    }
    HPDF_Page_EndText(page);
    HPDF_Page_SetLineWidth(page, 0);
    HPDF_Page_MoveTo(page, (HPDF_REAL)TABLE_LEFT, (HPDF_REAL)(h - 135));
    HPDF_Page_LineTo(page, (HPDF_REAL)(w - TABLE_LEFT), (HPDF_REAL)(h - 135));
    HPDF_Page_Stroke(page);
}

void CPeltaDoc::WritePdfDefinitionHeader(HPDF_Page page)
{
    WritePdfHeader(page, *m_pPdfDefinitionLayout);
}

void CPeltaDoc::WritePdfTraceHeader(HPDF_Page page)
{
    WritePdfHeader(page, *m_pPdfTraceLayout);
}

namespace {

template <class TDoc>
void WriteRow(TDoc* pDoc, HPDF_Page page, const CColumnLayout& layout, const ZTrace* pTrace)
{
    double dAdvanced = 0;
    CString text;
    for (size_t i = 0; i < layout.m_ids.size(); ++i) {
        CColumnList::FormatCell(pDoc, text, layout.m_ids[i], pTrace);
        pDoc->ShowPdfText(page, text);
        HPDF_Page_MoveTextPos(page, (HPDF_REAL)layout.m_widths[i], 0);
        dAdvanced += layout.m_widths[i];
    }
    HPDF_Page_MoveTextPos(page, (HPDF_REAL)-dAdvanced, (HPDF_REAL)-ROW_STEP);
}

// Starts the text object of a table's rows at the top of its page, in the table's text size.
void BeginRows(HPDF_Page page, HPDF_Font font, const CColumnLayout& layout)
{
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, (HPDF_REAL)(FONT_SIZE * layout.m_dScale));
    MoveTextTo(page, TABLE_LEFT, HPDF_Page_GetHeight(page) - 155);
}

}  // namespace

void CPeltaDoc::WritePdfDefinitionRow(HPDF_Page page, const CTraceDef* pDefinition)
{
    if (!pDefinition)
        return;
    WriteRow(this, page, *m_pPdfDefinitionLayout, &pDefinition->m_trace);
}

void CPeltaDoc::WritePdfTraceRow(HPDF_Page page, const ZTrace* pTrace)
{
    if (!pTrace)
        return;
    WriteRow(this, page, *m_pPdfTraceLayout, pTrace);
}

void CPeltaDoc::NewPdfPage(HPDF_Page& page, BOOL bTraces)
{
    page = HPDF_AddPage(m_pPdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_LANDSCAPE);
    HPDF_Page_SetFontAndSize(page, m_pPdfFont, (HPDF_REAL)FONT_SIZE);
    WritePdfBoardDetails(page, 1);
    if (bTraces)
        WritePdfTraceHeader(page);
    else
        WritePdfDefinitionHeader(page);
}

BOOL CPeltaDoc::WritePdfReport(LPCWSTR lpszPath, const CSettings& settings, BYTE incremental, CString& strError)
{
    PdfErrorState state;
    HPDF_Doc pdf = HPDF_New(&CPeltaDoc::PdfErrorHandler, &state);
    if (!pdf) {
        strError = L"The PDF report could not be started (out of memory).";
        return FALSE;
    }
    HPDF_SetCompressionMode(pdf, s_bCompressPdf ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    // Texts are converted to the ANSI code page; on the Western code page the font's
    // encoding must be the same one, or accented letters print as other characters.
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", ::GetACP() == 1252 ? "WinAnsiEncoding" : nullptr);

    m_pPdf = pdf;
    m_pPdfFont = font;
    m_pReportSettings = &settings;

    // The traces the report lists: the filter, and in an incremental report only those no
    // earlier report listed.
    std::vector<const ZTrace*> listed;
    for (ZTrace* t = m_pTraces; t; t = t->m_pNext) {
        if (m_nReportFilter == FILTER_PASS && !t->m_bCouponPass)
            continue;
        if (m_nReportFilter == FILTER_FAIL && t->m_bCouponPass)
            continue;
        if (incremental && t->m_bReported)
            continue;
        listed.push_back(t);
    }

    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_LANDSCAPE);

    // Both tables keep their columns on every page, wide enough for their widest texts.
    std::vector<const ZTrace*> definitionRows;
    for (CTraceDef* d = m_pDefinitions; d; d = d->m_pNext)
        definitionRows.push_back(&d->m_trace);
    auto measure = [font](const CString& text) {
        std::string s = PdfText(text);
        HPDF_TextWidth tw = HPDF_Font_TextWidth(font, (const HPDF_BYTE*)s.data(), (HPDF_UINT)s.size());
        return tw.width * FONT_SIZE / 1000.0;
    };
    const double dAvailable = HPDF_Page_GetWidth(page) - 2 * TABLE_LEFT;
    CColumnLayout definitionLayout = CPrintReport::FitTable(this, settings.m_definitionColumns, definitionRows,
                                                            COLUMN_SCALE, COLUMN_GAP, dAvailable, measure);
    CColumnLayout traceLayout = CPrintReport::FitTable(this, settings.m_couponColumns, listed, COLUMN_SCALE,
                                                       COLUMN_GAP, dAvailable, measure);
    m_pPdfDefinitionLayout = &definitionLayout;
    m_pPdfTraceLayout = &traceLayout;

    WritePdfSummaryPage(page, font);

    // Definition pages.
    NewPdfPage(page, FALSE);
    if (m_pDefinitions) {
        BeginRows(page, font, definitionLayout);
        int nRows = 0;
        for (CTraceDef* d = m_pDefinitions; d; d = d->m_pNext) {
            WritePdfDefinitionRow(page, d);
            if (++nRows % ROWS_PER_PAGE == 0) {
                HPDF_Page_EndText(page);
                NewPdfPage(page, FALSE);
                BeginRows(page, font, definitionLayout);
            }
        }
        HPDF_Page_EndText(page);
    }

    // Logged-trace pages. The flags are only kept when the file is written.
    std::vector<ZTrace*> flagged;
    NewPdfPage(page, TRUE);
    if (m_pTraces) {
        BeginRows(page, font, traceLayout);
        int nRows = 0;
        for (const ZTrace* t : listed) {
            if (!t->m_bReported)
                flagged.push_back(const_cast<ZTrace*>(t));
            WritePdfTraceRow(page, t);
            if (++nRows % ROWS_PER_PAGE == 0) {
                HPDF_Page_EndText(page);
                NewPdfPage(page, TRUE);
                BeginRows(page, font, traceLayout);
            }
        }
        HPDF_Page_EndText(page);
    }

    m_pPdf = nullptr;
    m_pPdfFont = nullptr;
    m_pReportSettings = nullptr;
    m_pPdfDefinitionLayout = nullptr;
    m_pPdfTraceLayout = nullptr;

    // The whole file in memory first, then written through a temporary file.
    std::vector<BYTE> bytes;
    if (state.error == 0 && HPDF_SaveToStream(pdf) == HPDF_OK) {
        HPDF_UINT32 nSize = HPDF_GetStreamSize(pdf);
        bytes.resize(nSize);
        HPDF_UINT32 nRead = nSize;
        if (nSize == 0 || HPDF_ReadFromStream(pdf, bytes.data(), &nRead) != HPDF_OK || nRead != nSize)
            bytes.clear();
    }
    if (state.error != 0 || bytes.empty()) {
        strError.Format(L"The PDF report could not be built (error 0x%04lX, %lu).", state.error, state.detail);
        HPDF_Free(pdf);
        return FALSE;
    }
    HPDF_Free(pdf);

    CMirrorFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite, &fe)) {
        strError.Format(L"The PDF report could not be written to %s.", lpszPath);
        return FALSE;
    }
    try {
        file.Write(bytes.data(), (UINT)bytes.size());
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        strError.Format(L"The PDF report could not be written to %s.", lpszPath);
        return FALSE;
    }

    for (ZTrace* t : flagged)
        t->m_bReported = 1;
    SetModifiedFlag(TRUE);
    return TRUE;
}

#else

void CPeltaDoc::ShowPdfText(_HPDF_Dict_Rec*, LPCWSTR) {}
void CPeltaDoc::WritePdfSummaryPage(_HPDF_Dict_Rec*, _HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfBoardDetails(_HPDF_Dict_Rec*, BYTE) {}
void CPeltaDoc::WritePdfDefinitionHeader(_HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfTraceHeader(_HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfDefinitionRow(_HPDF_Dict_Rec*, const CTraceDef*) {}
void CPeltaDoc::WritePdfTraceRow(_HPDF_Dict_Rec*, const ZTrace*) {}
void CPeltaDoc::WritePdfHeader(_HPDF_Dict_Rec*, const CColumnLayout&) {}
void CPeltaDoc::NewPdfPage(_HPDF_Dict_Rec*&, BOOL) {}

BOOL CPeltaDoc::WritePdfReport(LPCWSTR, const CSettings&, BYTE, CString& strError)
{
    strError = L"This build cannot write PDF reports.";
    return FALSE;
}

#endif
