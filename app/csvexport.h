// The comma-separated exports of a document: the definitions, and the logged traces as
// 1-Summary, 2-Brief, 3-Complete and 4-Columns. A file goes out in the ANSI code page when
// every character of it has a code there, else in UTF-8 after a byte-order mark, so that no
// name is changed; lines end with a line feed. A field that holds a comma, a quote or a line
// break is quoted (its quotes doubled) so that the columns after it hold; every other field
// is written as it stands.
#pragma once
#include "afxwin.h"
#include <string>

class CPeltaDoc;
class CColumnList;
class CSettings;

class CCsvExport {
public:
    enum Layout {
        layoutDefinitions = 0,  // the definitions list's columns
        layoutSummary = 1,      // 1-Summary
        layoutBrief = 2,        // 2-Brief
        layoutComplete = 3,     // 3-Complete (57 fixed columns)
        layoutColumns = 4       // 4-Columns (the coupon list's columns)
    };

    // The file contents (bytes, see Encode). now is the time the board header shows.
    static std::string BuildDefinitions(const CPeltaDoc& doc, const CColumnList& columns);
    // mode 1: logged traces; mode 0: definitions.
    static std::string BuildSummary(const CPeltaDoc& doc, int mode, const CTime& now);
    // One line per serial number (traces taken in serial order; the document's own order is
    // left as it is).
    static std::string BuildBrief(const CPeltaDoc& doc, const CTime& now);
    static std::string BuildComplete(const CPeltaDoc& doc);
    static std::string BuildColumns(const CPeltaDoc& doc, const CColumnList& columns);
    static std::string Build(const CPeltaDoc& doc, const CSettings& settings, int nLayout, const CTime& now);

    // Writes bytes to lpszPath through a temporary file that replaces the old one only when
    // complete. FALSE with the reason when it cannot be written (the old file stays).
    static BOOL WriteFile(LPCWSTR lpszPath, const std::string& bytes, CString& strError);

    // The export command: the save dialog in the export directory (without one, the
    // document's folder, CPeltaDoc::SaveFolder), then the file. Cancel writes nothing; a file
    // that cannot be written is reported; nothing is written either when the layout's
    // permission (nPermission, 0 for none) went while the dialog was open. TRUE when a file
    // was written.
    static BOOL Export(CWnd* pParent, const CPeltaDoc& doc, const CSettings& settings, int nLayout,
                       int nPermission = 0);

    // The bytes of a whole file: its ANSI form when every character fits the ANSI code page
    // (the form the exports always had), else the UTF-8 byte-order mark and its UTF-8 form.
    static std::string Encode(const CString& text);

    // A field as it goes into the file: as it stands, or in quotes with its quotes doubled
    // when it holds a comma, a quote or a line break.
    static CString Field(const CString& value);
    // A field after a separator that the summary layouts write as ", ": the blank stays
    // with a field written as it stands; a quoted field follows the comma directly, so that
    // readers take it as quoted.
    static CString SpacedField(const CString& value);
};
