// The twenty report columns (ColumnTable), a selection of them in display order
// (CColumnList), and the one cell formatter used by the lists, printed pages, the PDF report
// and the CSV exports (CColumnList::FormatCell).
#pragma once
#include "afx.h"
#include <cstddef>

class ZTrace;

enum ColumnId {
    COL_NAME = 0,
    COL_RESULT = 1,
    COL_AVERAGE = 2,
    COL_SERIAL = 3,
    COL_JOB = 4,
    COL_DATE = 5,
    COL_MAX = 6,
    COL_MIN = 7,
    COL_STDDEV = 8,
    COL_OPERATOR = 9,
    COL_TARGET = 10,
    COL_TOLERANCE = 11,
    COL_START = 12,
    COL_END = 13,
    COL_TYPE = 14,
    COL_PASS_ON = 15,
    COL_LAYER = 16,
    COL_PART = 17,
    COL_REVISION = 18,
    COL_WORK_ORDER = 19,
    NUM_COLUMNS = 20
};

struct CColumnInfo {
    LPCWSTR m_pszTitle;     // column title
    int m_nListWidth;       // width in the lists, pixels
    int m_nPrintWidth;      // width on printed pages and in the PDF report
    int m_nReserved;        // 0
};
extern const CColumnInfo ColumnTable[NUM_COLUMNS];

// The document's texts that some columns show on every row (Job Num, Part Num, Rev Num,
// Work Order #). The pointers must stay valid for the call; null means empty.
struct CColumnDocFields {
    CColumnDocFields() = default;
    CColumnDocFields(LPCWSTR pszJobNumber, LPCWSTR pszPartNumber, LPCWSTR pszRevisionNumber,
                     LPCWSTR pszWorkOrder)
        : m_pszJobNumber(pszJobNumber), m_pszPartNumber(pszPartNumber),
          m_pszRevisionNumber(pszRevisionNumber), m_pszWorkOrder(pszWorkOrder) {}
    LPCWSTR m_pszJobNumber = nullptr;
    LPCWSTR m_pszPartNumber = nullptr;
    LPCWSTR m_pszRevisionNumber = nullptr;
    LPCWSTR m_pszWorkOrder = nullptr;
};

class CColumnList {
public:
    enum { SCHEMA = 1, MAX_COLUMNS = NUM_COLUMNS };

    CColumnList() : m_nCount(0) { for (int& id : m_nIds) id = 0; }

    // The default selections: the definitions list {Name, Layer, Target Imp, Type}; the
    // coupon list {Name, Result, Average, Serial Num, Job Num, Layer, Time/Date, Min Value,
    // Max Value, Std Dev, Operator}.
    void SetDefinitionDefaults();
    void SetCouponDefaults();

    // Replaces the selection (ids taken in order; at most 20, each 0..19).
    void SetColumns(const int* pIds, int nCount);
    BOOL Contains(int nId) const;

    // Settings-file record: int32 schema (1), int32 count, count int32 ids. Loading refuses
    // (with the archive's exception, leaving the list unchanged) a count outside 0..20 or an
    // id outside the column table.
    void Serialize(CArchive& ar);

    // What a cell shows for a number that is not one or is infinite (the statistics of a
    // failed acquisition): the lists and the printed and PDF tables "--"; the CSV exports
    // leave the field empty, as spreadsheets and CSV readers take a missing value.
    static constexpr LPCWSTR NoValue = L"--";

    // The text of one cell: empties text, then fills it for column nId of the row whose trace
    // is pTrace (a definition row passes the definition's display trace). Unknown ids and a
    // null trace give an empty text. Does not read the list it is called on.
    static void FormatCell(const CColumnDocFields& doc, CString& text, int nId, const ZTrace* pTrace,
                           LPCWSTR pszNoValue = NoValue);

    // The same for a document object that holds m_strJobNumber, m_strPartNumber,
    // m_strRevisionNumber and m_strWorkOrder (the test document), or null.
    template <class TDoc>
    static void FormatCell(const TDoc* pDoc, CString& text, int nId, const ZTrace* pTrace, LPCWSTR pszNoValue = NoValue)
    {
        if (pDoc)
            FormatCell(CColumnDocFields(pDoc->m_strJobNumber, pDoc->m_strPartNumber,
                                        pDoc->m_strRevisionNumber, pDoc->m_strWorkOrder),
                       text, nId, pTrace, pszNoValue);
        else
            FormatCell(CColumnDocFields(), text, nId, pTrace, pszNoValue);
    }
    static void FormatCell(std::nullptr_t, CString& text, int nId, const ZTrace* pTrace, LPCWSTR pszNoValue = NoValue)
    {
        FormatCell(CColumnDocFields(), text, nId, pTrace, pszNoValue);
    }

    int m_nCount;                   // number of selected columns
    int m_nIds[MAX_COLUMNS];        // selected ColumnId values in display order
};
