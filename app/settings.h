// The preferences kept in the settings file "PeltaScript.dat" (roaming application data):
// colours, the dump-file path, directories, the end-of-probe display and offsets, the default
// test definition, company details, test-flow switches and the column selections of the two
// lists. The main frame holds these values (its members carry the same names) and reads and
// writes them through this class.
#pragma once
#include "afx.h"
#include "criteria.h"
#include "columnlist.h"
#include <memory>

class CSettings {
public:
    enum { SCHEMA = 15, COMPANY_LINES = 7 };
    enum LoadResult {
        loaded,     // read whole
        noFile,     // no file: built-in defaults
        damaged     // unreadable, cut short or holding a bad record: left on disk as it is
    };

    // The values of a first start (the frame's construction and creation values).
    CSettings();
    virtual ~CSettings();

    static CString GetPath();

    // Reads the file into these values. Fields of older schemas get their defaults; offsets
    // below 30 become 376; column lists not read get their defaults, on every path. A file
    // that fails to read is never deleted: the fields read before the damage are kept. A
    // numeric value that the program cannot use (out of its range) takes its built-in value
    // and gets a line in *pstrReplaced: "<setting>: <value read> (<value used> used)".
    // The values it leaves are remembered as this copy's reading of the file (see Save).
    LoadResult Load(LPCWSTR lpszPath, CString* pstrReplaced = nullptr);
    // Writes the whole file at schema 15 through a temporary file that replaces the old one
    // only when complete. FALSE with a reason when it cannot be written (the old file stays).
    // Two copies of the program share the file: after a Load (or a Save), only the values
    // changed here since are written as this object holds them; every other one is written
    // as the file holds it now, so that a value another copy saved meanwhile (an end of
    // probe it found) is not put back. A value both changed is the last writer's. Without
    // a Load, or when the file cannot be read now, every value is written as held here.
    BOOL Save(LPCWSTR lpszPath, CString& strError);
    // Takes the end-of-probe offsets that the file holds now for every channel whose offset
    // was not changed here since the last Load or Save (another copy found them); the rest
    // stay. The channels whose offset changed, as a count.
    int TakeEndOfProbeOffsetsFromFile(LPCWSTR lpszPath);

    // The record itself (rows in file order).
    void Serialize(CArchive& ar);

    COLORREF m_crBackground;
    COLORREF m_crGrid;
    COLORREF m_crCriteriaBox;
    COLORREF m_crParameters;
    COLORREF m_crTrace;
    COLORREF m_crLossComp;
    COLORREF m_crAxis;
    COLORREF m_crCursors;
    CString m_strCompany[COMPANY_LINES];   // name, address 1, address 2, telephone, fax, e-mail, web
    int m_nReserved1;
    int m_nReserved2;
    CString m_strOutputFile;               // the application's dump-file path
    CString m_strDataDir;
    CString m_strReportDir;
    CString m_strExportDir;
    int m_bShowEndOfProbe;
    int m_nEndOfProbeOffsets[9];           // by channel
    CCriteria m_defaultCriteria;
    int m_nAutoAdvance;
    int m_bAutoLog;
    int m_nXOrigin;
    double m_dAutoLogDelay;
    int m_bSounds;
    int m_bShowCursors;
    CColumnList m_definitionColumns;
    CColumnList m_couponColumns;

private:
    void FixUp(BOOL bDefinitionColumnsRead, BOOL bCouponColumnsRead, CString* pstrReplaced);
    void Bound(CString& strReplaced);
    // Every value that equals the one in base (not changed here) becomes the one in disk.
    void TakeUnchanged(const CSettings& base, const CSettings& disk);
    // The values as this copy last read or wrote the file (null before the first Load or Save).
    std::shared_ptr<CSettings> m_pInFile;
    void RememberInFile();
    LoadResult LoadValues(LPCWSTR lpszPath, CString* pstrReplaced);
    BOOL m_bDefColumnsRead = FALSE;
    BOOL m_bCouponColumnsRead = FALSE;
};
