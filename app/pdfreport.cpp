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
#include "ansitext.h"
#include <shlobj.h>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef HAVE_LIBHARU
#include "pdffonts.h"
#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_streams.h>
#include <algorithm>
#include <cstdio>
#endif

BOOL CPeltaDoc::s_bCompressPdf = TRUE;
CString CPeltaDoc::s_strPdfFontFolder;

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

void CPeltaDoc::CreatePdfReport(BYTE incremental)
{
    CSettings defaults;
    const CSettings* pSettings = ReportSettings(defaults);

    CFileDialog dlg(FALSE, L"pdf", ProposeFilePath(SaveFolder(pSettings->m_strReportDir), L"pdf"),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_RUN_REPORTS, AfxGetMainWnd()))
        return;

    CString strError, strWarning;
    if (!WritePdfReport(dlg.GetPathName(), *pSettings, incremental, strError, &strWarning))
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
    else if (!strWarning.IsEmpty())
        AfxMessageBox(strWarning, MB_OK | MB_ICONEXCLAMATION);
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

// A text's width in points in the report's fonts at a size.
double PdfTextWidth(CPdfFonts& fonts, const CString& text, double dSize)
{
    double width = 0.0;
    for (const CPdfFonts::Run& run : fonts.Runs(text)) {
        if (run.width >= 0.0) {
            width += run.width * dSize / 1000.0;
            continue;
        }
        HPDF_TextWidth tw =
            HPDF_Font_TextWidth(run.font, (const HPDF_BYTE*)run.bytes.data(), (HPDF_UINT)run.bytes.size());
        width += tw.width * dSize / 1000.0;
    }
    return width;
}

// A text's width in the report's fonts at a size, as the measure of the column layouts and
// of cutting texts to their room.
std::function<double(const CString&)> PdfMeasure(CPdfFonts& fonts, double dSize)
{
    return [&fonts, dSize](const CString& s) { return PdfTextWidth(fonts, s, dSize); };
}

// The field whose texts are shown while it lives, named in the warning about characters
// that no font has.
class PdfField {
public:
    PdfField(CPdfFonts* pFonts, LPCWSTR lpszField) : m_pFonts(pFonts)
    {
        if (m_pFonts != nullptr)
            m_pFonts->field = lpszField;
    }
    ~PdfField()
    {
        if (m_pFonts != nullptr)
            m_pFonts->field.Empty();
    }

private:
    CPdfFonts* m_pFonts;
};

}  // namespace

void CPeltaDoc::ShowPdfCell(HPDF_Page page, const CString& text, const CColumnLayout& layout, size_t nColumn)
{
    if (m_pPdfFonts == nullptr)
        return;
    const PdfField field(m_pPdfFonts, ColumnTable[layout.m_ids[nColumn]].m_pszTitle);
    ShowPdfText(page, layout.Fit(nColumn, text, PdfMeasure(*m_pPdfFonts, FONT_SIZE * layout.m_dScale)));
}

void CPeltaDoc::ShowPdfLine(HPDF_Page page, const CString& text)
{
    if (m_pPdfFonts == nullptr)
        return;
    const double dRoom = HPDF_Page_GetWidth(page) - TABLE_LEFT - HPDF_Page_GetCurrentTextPos(page).x;
    const auto measure = PdfMeasure(*m_pPdfFonts, HPDF_Page_GetCurrentFontSize(page));
    ShowPdfText(page, CPrintReport::FitText(text, dRoom, measure));
}

void CPeltaDoc::ShowPdfText(HPDF_Page page, LPCWSTR lpszText)
{
    if (m_pPdfFonts == nullptr)
        return;
    for (const CPdfFonts::Run& run : m_pPdfFonts->Runs(lpszText, true)) {
        if (run.bytes.empty())
            continue;
        if (run.font != HPDF_Page_GetCurrentFont(page))
            HPDF_Page_SetFontAndSize(page, run.font, HPDF_Page_GetCurrentFontSize(page));
        HPDF_Page_ShowText(page, run.bytes.c_str());
    }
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
        ShowPdfLine(page, lines[i].label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        {
            const PdfField field(m_pPdfFonts, lines[i].label);
            ShowPdfLine(page, *lines[i].value);
        }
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
    ShowPdfLine(page, L"Impedance Test Report");

    MoveTextTo(page, 25, h - 60);
    HPDF_Page_SetFontAndSize(page, font, 9);
    const CSettings* s = m_pReportSettings;
    struct { LPCWSTR label; int index; } company[] = {
        {L"Company", 0}, {L"Address 1", 1}, {L"Address 2", 2}, {L"Telephone", 3},
        {L"Fax", 4},     {L"E-Mail", 5},    {L"Web", 6},
    };
    for (const auto& line : company) {
        ShowPdfLine(page, line.label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        {
            const PdfField field(m_pPdfFonts, line.label);
            ShowPdfLine(page, s ? (LPCWSTR)s->m_strCompany[line.index] : L"");
        }
        HPDF_Page_MoveTextPos(page, -130, -ROW_STEP);
    }

    MoveTextTo(page, 25, h - 176);
    HPDF_Page_SetFontAndSize(page, font, 14);
    ShowPdfLine(page, L"Test Summary");
    HPDF_Page_MoveTextPos(page, 0, -18);
    HPDF_Page_SetFontAndSize(page, font, 9);
    WritePdfBoardDetails(page, 0);

    HPDF_Page_MoveTextPos(page, 0, -ROW_STEP);
    HPDF_Page_SetFontAndSize(page, font, 14);
    ShowPdfLine(page, L"Results Summary");
    HPDF_Page_MoveTextPos(page, 0, -18);
    HPDF_Page_SetFontAndSize(page, font, 9);
    struct { LPCWSTR label; int value; } results[] = {
        {L"Boards Tested", nTested}, {L"Boards Passed", nPassed}, {L"Boards Failed", nTested - nPassed},
    };
    for (const auto& line : results) {
        CString strValue;
        strValue.Format(L"%d", line.value);
        ShowPdfLine(page, line.label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfLine(page, strValue);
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
        ShowPdfCell(page, ColumnTable[layout.m_ids[i]].m_pszTitle, layout, i);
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
        pDoc->ShowPdfCell(page, text, layout, i);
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

namespace {

// The folder of the report's TrueType fonts.
CString PdfFontFolder()
{
    if (!CPeltaDoc::s_strPdfFontFolder.IsEmpty())
        return CPeltaDoc::s_strPdfFontFolder;
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return CString();
    return folder;
}

// TrueType fonts that between them show most scripts, by preference: those of Windows
// (Latin, Greek, Cyrillic, Hebrew and Arabic in Arial and Segoe UI; Chinese in Microsoft YaHei
// and SimSun; Japanese in MS Gothic; Korean in Malgun Gothic), then free fonts that an
// installation may add to the fonts folder (DejaVu Sans; WenQuanYi Micro Hei, which has all of
// the CJK scripts), then the symbol, emoji and rare ideograph fonts of Windows for characters
// beyond the BMP. A collection (.ttc) gives its first font.
const wchar_t* const kUnicodeFontFiles[] = {L"arial.ttf",    L"segoeui.ttf",      L"msyh.ttc",     L"msyh.ttf",
                                            L"simsun.ttc",   L"msgothic.ttc",     L"malgun.ttf",   L"DejaVuSans.ttf",
                                            L"wqy-microhei.ttc", L"seguisym.ttf", L"seguiemj.ttf", L"simsunb.ttf"};

// Loads the fonts of the list that the folder holds and libHaru can embed. A font that
// fails to load leaves no error behind for the report.
void LoadUnicodeFaces(HPDF_Doc pdf, PdfErrorState& state, CPdfFonts& fonts)
{
    HPDF_UseUTFEncodings(pdf);
    const CString folder = PdfFontFolder();
    if (folder.IsEmpty())
        return;
    for (const wchar_t* file : kUnicodeFontFiles) {
        CString path = folder + L"\\" + file;
        if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || !CAnsiText::Fits(path, path.GetLength()))
            continue;
        const std::string ansiPath = CAnsiText::Convert(path, path.GetLength());
        const bool collection = path.Right(4).CompareNoCase(L".ttc") == 0;
        const PdfErrorState before = state;
        const char* name = collection ? HPDF_LoadTTFontFromFile2(pdf, ansiPath.c_str(), 0, HPDF_TRUE)
                                      : HPDF_LoadTTFontFromFile(pdf, ansiPath.c_str(), HPDF_TRUE);
        HPDF_FontDef def = name != nullptr ? HPDF_Doc_FindFontDef(pdf, name) : nullptr;
        if (def == nullptr) {
            HPDF_ResetError(pdf);
            state = before;
            continue;
        }
        bool known = false;
        for (const CPdfFonts::Face& f : fonts.faces)
            known = known || f.def == def;
        if (!known)
            fonts.faces.push_back({name, def, nullptr, CSupplementaryCmap::Read(path)});
    }
}

}  // namespace

BOOL CPeltaDoc::BuildPdfReport(const CSettings& settings, BYTE incremental, CPdfFonts& fonts,
                               std::vector<BYTE>& bytes, std::vector<ZTrace*>& flagged, CString& strError)
{
    bytes.clear();
    flagged.clear();
    PdfErrorState state;
    HPDF_Doc pdf = HPDF_New(&CPeltaDoc::PdfErrorHandler, &state);
    if (!pdf) {
        strError = L"The PDF report could not be started (out of memory).";
        return FALSE;
    }
    HPDF_SetCompressionMode(pdf, s_bCompressPdf ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    fonts.pdf = pdf;
    if (fonts.unicode) {
        LoadUnicodeFaces(pdf, state, fonts);
        if (fonts.faces.empty()) {
            HPDF_Free(pdf);
            return TRUE;   // no font: the caller keeps the ANSI form
        }
    } else {
        // Texts are converted to the ANSI code page; on the Western code page the font's
        // encoding must be the same one, or accented letters print as other characters.
        fonts.ansi = HPDF_GetFont(pdf, "Helvetica", ::GetACP() == 1252 ? "WinAnsiEncoding" : nullptr);
    }
    HPDF_Font font = fonts.Primary();

    m_pPdf = pdf;
    m_pPdfFont = font;
    m_pPdfFonts = &fonts;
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
    const auto measure = PdfMeasure(fonts, FONT_SIZE);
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
    m_pPdfFonts = nullptr;
    m_pReportSettings = nullptr;
    m_pPdfDefinitionLayout = nullptr;
    m_pPdfTraceLayout = nullptr;

    // The whole file in memory.
    fonts.Finish();
    if (state.error == 0 && HPDF_SaveToStream(pdf) == HPDF_OK) {
        HPDF_UINT32 nSize = HPDF_GetStreamSize(pdf);
        bytes.resize(nSize);
        HPDF_UINT32 nRead = nSize;
        if (nSize == 0 || HPDF_ReadFromStream(pdf, bytes.data(), &nRead) != HPDF_OK || nRead != nSize)
            bytes.clear();
    }
    HPDF_Free(pdf);
    fonts.pdf = nullptr;
    if (state.error != 0 || bytes.empty()) {
        strError.Format(L"The PDF report could not be built (error 0x%04lX, %lu).", state.error, state.detail);
        bytes.clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CPeltaDoc::WritePdfReport(LPCWSTR lpszPath, const CSettings& settings, BYTE incremental, CString& strError,
                               CString* pstrWarning)
{
    if (pstrWarning)
        pstrWarning->Empty();
    std::vector<BYTE> bytes;
    std::vector<ZTrace*> flagged;
    CPdfFonts ansi;
    if (!BuildPdfReport(settings, incremental, ansi, bytes, flagged, strError))
        return FALSE;
    if (ansi.lost) {
        // A text holds characters that the ANSI form would replace: the report again, in
        // TrueType fonts that show them.
        CPdfFonts unicode;
        unicode.unicode = TRUE;
        std::vector<BYTE> unicodeBytes;
        std::vector<ZTrace*> unicodeFlagged;
        if (!BuildPdfReport(settings, incremental, unicode, unicodeBytes, unicodeFlagged, strError))
            return FALSE;
        CString warning;
        if (unicode.faces.empty()) {
            warning.Format(L"The report holds characters that the standard PDF font cannot show, and no TrueType "
                           L"font to show them was found in \"%s\". They have been replaced by \"?\" or by similar "
                           L"letters.",
                           (LPCWSTR)PdfFontFolder());
        } else {
            bytes.swap(unicodeBytes);
            flagged.swap(unicodeFlagged);
            warning = unicode.missing.Warning();
        }
        if (pstrWarning)
            *pstrWarning = warning;
    }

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
void CPeltaDoc::ShowPdfCell(_HPDF_Dict_Rec*, const CString&, const CColumnLayout&, size_t) {}
void CPeltaDoc::ShowPdfLine(_HPDF_Dict_Rec*, const CString&) {}
void CPeltaDoc::WritePdfSummaryPage(_HPDF_Dict_Rec*, _HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfBoardDetails(_HPDF_Dict_Rec*, BYTE) {}
void CPeltaDoc::WritePdfDefinitionHeader(_HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfTraceHeader(_HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfDefinitionRow(_HPDF_Dict_Rec*, const CTraceDef*) {}
void CPeltaDoc::WritePdfTraceRow(_HPDF_Dict_Rec*, const ZTrace*) {}
void CPeltaDoc::WritePdfHeader(_HPDF_Dict_Rec*, const CColumnLayout&) {}
void CPeltaDoc::NewPdfPage(_HPDF_Dict_Rec*&, BOOL) {}

BOOL CPeltaDoc::WritePdfReport(LPCWSTR, const CSettings&, BYTE, CString& strError, CString*)
{
    strError = L"This build cannot write PDF reports.";
    return FALSE;
}

#endif
