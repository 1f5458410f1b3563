#include "tracedef.h"

CTraceDef::CTraceDef() : m_criteria(0) {}

CTraceDef::CTraceDef(const CTraceDef& src) : m_criteria(0)
{
    *this = src;
}

CTraceDef& CTraceDef::operator=(const CTraceDef& src)
{
    if (this != &src) {
        m_criteria = src.m_criteria;
        m_trace = src.m_trace;
        m_nListRow = src.m_nListRow;
        m_nCouponRow = src.m_nCouponRow;
        m_bMeasured = src.m_bMeasured;
        m_strCell = src.m_strCell;
    }
    return *this;
}

CTraceDef::~CTraceDef() = default;

void CTraceDef::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)1;
        m_criteria.Serialize(ar);
        m_trace.SerializeWithoutPoints(ar);
        return;
    }
    int schema = 0;
    ar >> schema;
    m_criteria.Serialize(ar);
    m_trace.SerializeWithoutPoints(ar);
    // A definition read from a file shows no trace until it is measured again. The display
    // trace still holds the stored copy's definition, which RepairUnusableValues compares
    // with the definition before it makes the trace the default one of the definition: made
    // here too, a document of 40,000 definitions would analyse 80,000 untested traces.
    m_bMeasured = 0;
}

int CTraceDef::RepairUnusableValues(std::vector<CCriteria::Repair>& repairs)
{
    const size_t before = repairs.size();
    // The stored display copy as read, against the definition as read: a copy of another
    // test is not one a measurement or an edit of this definition left.
    const CString differs = m_criteria.IdentityDifference(m_trace.m_criteria);
    CString read;
    if (!differs.IsEmpty()) {
        const CCriteria& copy = m_trace.m_criteria;
        CString tolerance;
        copy.FormatTolerance(tolerance);
        read.Format(L"its stored list copy \"%s\" (%.2f Ohms, %s) with another %s", (LPCWSTR)copy.m_strName.Left(64),
                    copy.m_dTarget, (LPCWSTR)tolerance, (LPCWSTR)differs);
    }
    m_criteria.RepairUnusableValues(repairs);
    m_criteria.RepairContradictions(repairs);
    if (!read.IsEmpty())
        repairs.push_back(CCriteria::Repair{read, L"the definition itself", false});
    // The row shows the definition that a measurement tests: its untested trace carries the
    // definition's values, as after any edit. Its time stays the one the file holds, so that a
    // document opened and saved again is written as it was read, whenever that is.
    const CTime stored = m_trace.m_time;
    m_trace.m_criteria = m_criteria;
    m_trace.SetDefault();
    m_trace.m_time = stored;
    return (int)(repairs.size() - before);
}
