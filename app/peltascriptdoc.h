// The test document: trace definitions, logged coupon traces, board details, counters, the
// report filter and sort order, and the deletion-undo stack; stored in "*.tds" files.
#pragma once
#include "afxwin.h"
#include "tracedef.h"
#include "undoentry.h"
#include <set>
#include <vector>

class CSettings;
struct CColumnLayout;
struct _HPDF_Doc_Rec;
struct _HPDF_Dict_Rec;
struct CPdfFonts;

class CPeltaDoc : public CDocument {
    DECLARE_DYNCREATE(CPeltaDoc)
public:
    enum { SCHEMA = 7 };
    enum { SORT_TIME = 0, SORT_SERIAL = 1, SORT_LAYER = 2, SORT_PASS_FAIL = 3 };
    enum { FILTER_ALL = 0, FILTER_PASS = 1, FILTER_FAIL = 2 };

    CPeltaDoc();
    ~CPeltaDoc() override;

    // Writes the whole ".tds" file at schema 7, or reads one of any schema into this (new,
    // empty) document: schemas 1 to 7 as they were written, a higher one (a later program's)
    // as schema 7. A file is read whole or not at all: a first number of 0 or below (no
    // document), a later program's file in another layout, a record of an unknown schema, a
    // list marker other than 1 or 0, or bytes after the end of the lists raise the archive's
    // exception, which names the file and what was wrong (a file with a higher number that
    // does not start as every document does is said to be no document, or a program).
    void Serialize(CArchive& ar) override;

    BOOL OnNewDocument() override;
    // Opens a ".tds" file; an empty file is a damaged one here (every file starts with its
    // schema), refused like any file that ends early.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Frees the definitions, the logged traces and the undo stack; the counters and texts
    // go back to their construction values.
    void DeleteContents() override;
    // Save and Save As: the program's own Save As dialog ("*.tds", starting in the data
    // directory). The file is written to a temporary file that replaces the old one only
    // when complete, so a failed save leaves any existing file as it was; the document then
    // keeps its path and stays modified.
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    // Before the document closes (File > Close, its window's or the program's close): traces
    // accepted into the current coupon and not logged are never stored, so closing with some
    // says so first, and Cancel keeps the document open; then the save question of a
    // modified document.
    BOOL SaveModified() override;
    // Definitions whose trace is accepted into the current coupon, not yet logged.
    int UnloggedTraceCount() const;

    // Reads or writes a ".tds" file. Writing goes to a temporary file that replaces the old
    // one only when complete. On failure strError holds the reason; a failed read leaves the
    // document empty and the file untouched, a failed write leaves the old file as it was.
    BOOL ReadFile(LPCWSTR lpszPath, CString& strError);
    BOOL WriteFile(LPCWSTR lpszPath, CString& strError);

    // Values of a file that nothing in the program can work with (a display unit or channel
    // outside the tables, samples per inch that are not a positive number, Ohms per division
    // other than the chart's steps, any number that is not finite, a pass-on-average flag
    // that is neither 0 nor 1) and values that disagree (limits against the target and
    // tolerance: the narrower judges) are replaced as the file is read, in the definitions,
    // in the logged traces and in their copies of the definitions (CTraceDef::, CCriteria::
    // and ZTrace::RepairUnusableValues). A logged verdict moves only toward FAIL, unless every
    // value it rests on is intact and agrees with the others: a PASS that rested on a value
    // that cannot be used, or that the values left do not give, becomes FAIL; a FAIL becomes
    // PASS only when its intact statistics and points pass every point; a PASS of a trace
    // logged untested stands only as the analysis gives it. Where values disagree and none
    // can be known to be the damaged one, the line names them all and blames none. A
    // definition's display copy of another test is replaced by the definition itself. The
    // rest of the file reads as it is. m_strRepairs then holds one line per value replaced
    // or disagreement found, naming the definition or logged trace (empty when none was);
    // opening the file shows it with the file's name (RepairMessage) and marks the document
    // modified, since it no longer holds what the file holds.
    CString RepairMessage(LPCWSTR lpszPath) const;
    CString m_strRepairs;

    // Recomputes every logged trace's coupon-pass flag: a coupon passes when every one of
    // its traces (all traces with its coupon ID, wherever the sort put them) was tested
    // (average above 0.0) and passed.
    void UpdateCouponResults();
    // Stable ascending sort of the logged traces by m_nSortOrder; relinks, copies nothing.
    void SortLoggedTraces();

    void PushUndo(CTraceDef* pDefinition, ZTrace* pTrace, BYTE bSameGroup);
    void FreeUndoList();
    static BOOL FileExists(LPCWSTR lpszPath);

    // List helpers: append at the end (the entry's own next link is cleared).
    void AppendDefinition(CTraceDef* pDef);
    void AppendTrace(ZTrace* pTrace);
    // Several traces appended in order, with one walk to the end of the list.
    void AppendTraces(const std::vector<ZTrace*>& traces);

    // User edits that change what is saved: each marks the document modified when a value
    // changes. The seven board details in the order Customer, Board Type, Part Number,
    // Revision Number, Notes, Job Number, Work Order #.
    BOOL SetBoardDetails(const CString details[7]);
    void GetBoardDetails(CString details[7]) const;
    // Operator and serial of every logged trace of one coupon; returns the number of traces.
    int SetCouponDetails(int nCouponID, LPCWSTR lpszSerial, LPCWSTR lpszOperator);

    // ---- Definition editing (peltascriptdoc_edit.cpp) --------------------------------------
    // The next definition ID; the counter grows by 1.
    int TakeDefinitionID() { return m_nNextDefinitionID++; }
    // Links new definitions in, in order, before pBefore, or at the end when pBefore is null
    // or not in the list. Marks the document modified.
    void InsertDefinitions(const std::vector<CTraceDef*>& defs, CTraceDef* pBefore);
    // Unlinks the definitions (each keeps its own next link) and pushes them on the undo
    // stack as one group, in the order given. Returns how many were in the list.
    int DeleteDefinitions(const std::vector<CTraceDef*>& defs);
    // Unlinks every logged trace of these coupons, in list order, as one undo group.
    // Returns the number of traces removed.
    int DeleteCoupons(const std::set<int>& couponIDs);
    // Puts the newest deletion back, each record before the one its own link names when that
    // one is still listed, else at the end. FALSE when there is nothing to undo; otherwise
    // says whether definitions and logged traces came back.
    BOOL UndoDeletion(BOOL& bDefinitionsBack, BOOL& bTracesBack);
    BOOL CanUndo() const { return m_pUndo != nullptr; }
    BOOL IsLoggedTrace(const ZTrace* pTrace) const;

    // Runs the Board Details dialog on the seven details; OK takes them (marking the
    // document modified when they changed). Returns TRUE after OK.
    BOOL EditBoardDetails(CWnd* pParent);

    ZTrace* m_pTraces;
    CTraceDef* m_pDefinitions;
    CString m_strLastOperator;
    CString m_strNextSerial;
    int m_bSerialSetByHand;
    CString m_strCustomer;
    CString m_strBoardType;
    CString m_strPartNumber;
    CString m_strRevisionNumber;
    CString m_strNotes;
    CString m_strJobNumber;
    CString m_strWorkOrder;
    int m_nNextDefinitionID;
    int m_nNextCouponID;
    int m_nReportFilter;
    int m_nSortOrder;
    CUndoEntry* m_pUndo;

    // ---- PDF test report ------------------------------------------------------------------
    // The Create Report commands: asks for the file (a free name in the report directory is
    // proposed), then writes the report. Incremental lists only logged traces that no earlier
    // report listed. A report that cannot be written is reported and changes nothing.
    void CreatePdfReport(BYTE incremental);
    // The first free name for a report or an export of this document in the folder strDir:
    // "<folder>\<title without .tds>.<extension>", then "-1", "-2" ...
    CString ProposeFilePath(const CString& strDir, LPCWSTR lpszExtension) const;
    // The folder that a Save As of this document, its report or its export opens at: strDir
    // (a directory set in Set Directories); without one, the folder of the document's file, or
    // the user's documents folder for a document never saved.
    CString SaveFolder(const CString& strDir) const;
    // Builds the report with the company details and column lists of settings and writes it
    // to lpszPath (a temporary file replaces the old one only when complete). On failure the
    // reported flags are as before, strError holds the reason and FALSE is returned; on
    // success the listed traces are flagged reported and the document is modified.
    // Texts are written in the ANSI code page and Helvetica, as they always were, unless one
    // holds a character that these cannot show: then the report is written in UTF-8 with
    // TrueType fonts of s_strPdfFontFolder, each character in the first font that has it.
    // When no such font is there, or a character is in none of them, *pstrWarning says so
    // (the report is still written, in the ANSI form when no font was found).
    BOOL WritePdfReport(LPCWSTR lpszPath, const CSettings& settings, BYTE incremental, CString& strError,
                        CString* pstrWarning = nullptr);
    void WritePdfSummaryPage(_HPDF_Dict_Rec* page, _HPDF_Dict_Rec* font);
    void WritePdfBoardDetails(_HPDF_Dict_Rec* page, BYTE ownTextObject);
    void WritePdfDefinitionHeader(_HPDF_Dict_Rec* page);
    void WritePdfTraceHeader(_HPDF_Dict_Rec* page);
    void WritePdfDefinitionRow(_HPDF_Dict_Rec* page, const CTraceDef* pDefinition);
    void WritePdfTraceRow(_HPDF_Dict_Rec* page, const ZTrace* pTrace);
    void ShowPdfText(_HPDF_Dict_Rec* page, LPCWSTR lpszText);
    // A table's cell (or title) in column nColumn of layout: cut with "..." when too long for it.
    void ShowPdfCell(_HPDF_Dict_Rec* page, const CString& text, const CColumnLayout& layout, size_t nColumn);
    // A text of a page outside its tables, at the current text position: cut with "..." where
    // it would pass the page's right margin (where the tables end).
    void ShowPdfLine(_HPDF_Dict_Rec* page, const CString& text);
    // The library's error callback: records the first error for the report being written.
    static void PdfErrorHandler(unsigned long error_no, unsigned long detail_no, void* user_data);
    // Page streams are compressed; tests switch this off to read the page contents.
    static BOOL s_bCompressPdf;
    // The folder of the report's TrueType fonts; empty: the system's fonts folder.
    static CString s_strPdfFontFolder;

    afx_msg void OnCreateReportFull();
    afx_msg void OnCreateReportIncremental();
    afx_msg void OnUpdateCreateReport(CCmdUI* pCmdUI);

private:
    void WritePdfHeader(_HPDF_Dict_Rec* page, const CColumnLayout& layout);
    void NewPdfPage(_HPDF_Dict_Rec*& page, BOOL bTraces);
    // The report in memory with the fonts given (their mode chosen by the caller); the
    // traces it lists that were not reported before go into flagged.
    BOOL BuildPdfReport(const CSettings& settings, BYTE incremental, CPdfFonts& fonts, std::vector<BYTE>& bytes,
                        std::vector<ZTrace*>& flagged, CString& strError);
    CPdfFonts* m_pPdfFonts = nullptr;                        // while a report is written
    const CSettings* m_pReportSettings = nullptr;   // while a report is written
    const CColumnLayout* m_pPdfDefinitionLayout = nullptr;   // the two tables' columns, the same
    const CColumnLayout* m_pPdfTraceLayout = nullptr;        // on every page of the report
    _HPDF_Doc_Rec* m_pPdf = nullptr;
    _HPDF_Dict_Rec* m_pPdfFont = nullptr;

    DECLARE_MESSAGE_MAP()
private:
    void ResetValues();
    // Everything after the schema number; bDocumentStart is set once the fields that every
    // program wrote after it (two reserved zeros, a UTF-16 text) were read.
    void ReadBody(CArchive& ar, int schema, bool& bDocumentStart);
};
