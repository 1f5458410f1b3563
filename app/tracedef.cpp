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
    // A definition read from a file shows no trace until it is measured again.
    m_trace.SetDefault();
    m_bMeasured = 0;
}
