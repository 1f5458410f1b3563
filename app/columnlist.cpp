/*
 * Defines the twenty report columns' titles and widths, a chosen list of column ids in display
 * order with its settings-file record, and the conversion of one column of one trace into cell
 * text. SetColumns and loading admit only ids inside the column table. FormatCell reads only the
 * trace, its criteria and the document texts it is handed. It leaves text empty for an unknown id
 * or a null trace.
 */
#include "columnlist.h"
#include "trace.h"
#include <cmath>

// Indexed by ColumnId, so the rows must stay in the enum's order.
const CColumnInfo ColumnTable[NUM_COLUMNS] = {
    {L"Name", 70, 190, 0},
    {L"Result", 70, 70, 0},
    {L"Average", 70, 85, 0},
    {L"Serial Num", 70, 95, 0},
    {L"Job Num", 70, 85, 0},
    {L"Time/Date", 70, 125, 0},
    {L"Max Value", 70, 80, 0},
    {L"Min Value", 70, 80, 0},
    {L"Std Dev", 70, 80, 0},
    {L"Operator", 70, 100, 0},
    {L"Target Imp", 70, 90, 0},
    {L"Tolerance", 70, 90, 0},
    {L"Start Pos", 70, 90, 0},
    {L"End Pos", 70, 90, 0},
    {L"Type", 70, 90, 0},
    {L"Pass On...", 70, 90, 0},
    {L"Layer", 70, 90, 0},
    {L"Part Num", 70, 90, 0},
    {L"Rev Num", 70, 90, 0},
    {L"Work Order #", 70, 90, 0},
};

void CColumnList::SetDefinitionDefaults()
{
    static const int ids[] = {COL_NAME, COL_LAYER, COL_TARGET, COL_TYPE};
    SetColumns(ids, (int)_countof(ids));
}

void CColumnList::SetCouponDefaults()
{
    static const int ids[] = {COL_NAME, COL_RESULT, COL_AVERAGE, COL_SERIAL, COL_JOB, COL_LAYER,
                              COL_DATE, COL_MIN, COL_MAX, COL_STDDEV, COL_OPERATOR};
    SetColumns(ids, (int)_countof(ids));
}

void CColumnList::SetColumns(const int* pIds, int nCount)
{
    int n = 0;
    // Out-of-range ids are dropped rather than clamped, duplicates are kept, and input past twenty
    // entries is ignored. For example, {0, 25, 3} leaves the ids {0, 3} with a count of 2.
    for (int i = 0; i < nCount && n < MAX_COLUMNS; ++i) {
        if (pIds[i] >= 0 && pIds[i] < NUM_COLUMNS)
            m_nIds[n++] = pIds[i];
    }
    m_nCount = n;
}

BOOL CColumnList::Contains(int nId) const
{
    for (int i = 0; i < m_nCount; ++i) {
        if (m_nIds[i] == nId)
            return TRUE;
    }
    return FALSE;
}

void CColumnList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Writes the count actually selected, so a list of four writes six ints: schema, 4, then
        // the four ids.
        ar << (int)SCHEMA << m_nCount;
        for (int i = 0; i < m_nCount; ++i)
            ar << m_nIds[i];
        return;
    }
    int nSchema = 0, nCount = 0;
    ar >> nSchema >> nCount;
    // There are only twenty columns: anything else is a damaged record. The caller's failure
    // path (the settings reader) handles it; the list keeps its earlier selection.
    if (nCount < 0 || nCount > MAX_COLUMNS)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Ids are read into a local buffer and copied in only after all have passed the check. An
    // exception partway therefore leaves m_nIds and m_nCount as they were.
    int ids[MAX_COLUMNS] = {};
    for (int i = 0; i < nCount; ++i) {
        ar >> ids[i];
        if (ids[i] < 0 || ids[i] >= NUM_COLUMNS)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    for (int i = 0; i < nCount; ++i)
        m_nIds[i] = ids[i];
    m_nCount = nCount;
}

namespace {

// A statistic of a measurement: none before one (0, or below), and the no-value text for one
// that is not a number or is infinite (a failed acquisition's), never the runtime's "1.#R".
void FormatOhmsIfPositive(CString& text, double dValue, LPCWSTR pszNoValue)
{
    // Zero and negative statistics leave the text empty. For example, 0.0 gives "" and 49.876
    // gives "49.88 Ohms"; NaN gives pszNoValue.
    if (!std::isfinite(dValue))
        text = pszNoValue;
    else if (dValue > 0.0)
        text.Format(L"%.2lf Ohms", dValue);
}

void FormatOhms(CString& text, double dValue, LPCWSTR pszNoValue)
{
    // Unlike FormatOhmsIfPositive, zero and negatives are shown; a target of 0 reads "0.00 Ohms".
    if (std::isfinite(dValue))
        text.Format(L"%.2lf Ohms", dValue);
    else
        text = pszNoValue;
}

void FormatPosition(CString& text, double dInches, int nUnits, LPCWSTR pszNoValue)
{
    // Positions are held in inches and shown in the definition's unit. For example, 4 inches with
    // millimetres gives 4 * 25.4 = "101.6 mm".
    const double value = InchesToUnits(dInches, nUnits);
    if (std::isfinite(value))
        text.Format(L"%.1lf %s", value, UnitAbbrev(nUnits));
    else
        text = pszNoValue;
}

}  // namespace

void CColumnList::FormatCell(const CColumnDocFields& doc, CString& text, int nId, const ZTrace* pTrace,
                             LPCWSTR pszNoValue)
{
    // Emptying first makes the null-trace return and the default case yield an empty text.
    text.Empty();
    if (!pTrace)
        return;
    const ZTrace& t = *pTrace;
    const CCriteria& c = t.m_criteria;
    switch (nId) {
    case COL_NAME:
        text = c.m_strName;
        break;
    case COL_RESULT:
        // Only an average of exactly 0.0 gives Untested, whatever m_bPass holds. A NaN average is
        // not 0, so it shows Pass or Fail.
        if (t.m_dAverage == 0.0)
            text = L"Untested";
        else
            text = t.m_bPass ? L"Pass" : L"Fail";
        break;
    case COL_AVERAGE:
        FormatOhmsIfPositive(text, t.m_dAverage, pszNoValue);
        break;
    case COL_SERIAL:
        text = t.m_strSerial;
        break;
    case COL_JOB:
        text = doc.m_pszJobNumber;
        break;
    case COL_DATE:
        text = t.m_strDate;
        break;
    case COL_MAX:
        FormatOhmsIfPositive(text, t.m_dMax, pszNoValue);
        break;
    case COL_MIN:
        FormatOhmsIfPositive(text, t.m_dMin, pszNoValue);
        break;
    case COL_STDDEV:
        FormatOhmsIfPositive(text, t.m_dStdDev, pszNoValue);
        break;
    case COL_OPERATOR:
        text = t.m_strOperator;
        break;
    case COL_TARGET:
        FormatOhms(text, c.m_dTarget, pszNoValue);
        break;
    case COL_TOLERANCE:
        // Tolerance does not use pszNoValue; its text comes wholly from
        // CCriteria::FormatTolerance.
        c.FormatTolerance(text);
        break;
    case COL_START:
        FormatPosition(text, c.m_dStart, c.m_nUnits, pszNoValue);
        break;
    case COL_END:
        FormatPosition(text, c.m_dEnd, c.m_nUnits, pszNoValue);
        break;
    case COL_TYPE:
        // The type follows the definition's differential flag, not its channel number.
        text = c.m_bDifferential ? L"Differential" : L"Single Ended";
        break;
    case COL_PASS_ON:
        text = c.m_bPassOnAverage ? L"Average" : L"Max/Min";
        break;
    case COL_LAYER:
        text = c.m_strLayer;
        break;
    case COL_PART:
        text = doc.m_pszPartNumber;
        break;
    case COL_REVISION:
        text = doc.m_pszRevisionNumber;
        break;
    case COL_WORK_ORDER:
        text = doc.m_pszWorkOrder;
        break;
    default:
        break;
    }
}
