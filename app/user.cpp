#include "user.h"

CUser& CUser::operator=(const CUser& other)
{
    if (this != &other) {
        m_strName = other.m_strName;
        m_strSalt = other.m_strSalt;
        m_strHash = other.m_strHash;
        m_nPermissions = other.m_nPermissions;
        m_bMaster = other.m_bMaster;
        m_strAlgorithm = other.m_strAlgorithm;
        m_nIterations = other.m_nIterations;
    }
    return *this;
}

CUser::~CUser()
{
    CPasswordHash::Wipe(m_strPlainPassword);
}

BOOL CUser::SetPassword(CString& password, int nIterations)
{
    m_strAlgorithm = CPasswordHash::Algorithm;
    m_nIterations = nIterations;
    m_strSalt = CPasswordHash::NewSalt();
    m_strHash = m_strSalt.IsEmpty() ? CString() : CPasswordHash::Hash(password, m_strSalt, nIterations);
    CPasswordHash::Wipe(password);
    return !m_strHash.IsEmpty();
}

BOOL CUser::CheckPassword(LPCWSTR lpszPassword) const
{
    if (!CPasswordHash::IsKnownAlgorithm(m_strAlgorithm)) {
        CPasswordHash::WasteOneCheck(lpszPassword);
        return FALSE;
    }
    return CPasswordHash::Matches(lpszPassword, m_strSalt, m_strHash, m_nIterations);
}

BOOL CUser::HasWeakerHash() const
{
    return CPasswordHash::IsKnownAlgorithm(m_strAlgorithm) && m_nIterations < CPasswordHash::Iterations;
}

BOOL CUser::HashPlainPassword()
{
    if (!m_bConverted)
        return TRUE;
    return SetPassword(m_strPlainPassword, CPasswordHash::ConversionIterations);
}

void CUser::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)3 << m_strName << m_strSalt << m_strHash << m_nPermissions << m_bMaster << m_strAlgorithm
           << m_nIterations;
        return;
    }
    int schema = 0;
    ar >> schema;
    if (schema < 1)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ar >> m_strName;
    if (schema == 1) {
        CPasswordHash::Wipe(m_strPlainPassword);
        ar >> m_strPlainPassword >> m_nPermissions >> m_bMaster;
        m_bConverted = 1;
        return;
    }
    ar >> m_strSalt >> m_strHash >> m_nPermissions >> m_bMaster;
    m_bConverted = 0;
    if (schema == 2) {
        m_strAlgorithm = CPasswordHash::Algorithm;
        m_nIterations = CPasswordHash::LegacyIterations;
        return;
    }
    ar >> m_strAlgorithm >> m_nIterations;
}

namespace {
bool IsControl(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
}  // namespace

CString CUser::NameProblem(const CString& strName)
{
    for (int i = 0; i < strName.GetLength(); ++i) {
        if (!IsControl(strName[i]))
            continue;
        // Shown with a mark in place of each control character, which a message cannot show.
        CString shown = strName.Left(64);
        for (int j = 0; j < shown.GetLength(); ++j)
            if (IsControl(shown[j]))
                shown.SetAt(j, L'?');
        CString problem;
        problem.Format(L"the user name \"%s\" holds a control character (code %u at position %d)", (LPCWSTR)shown,
                       (unsigned)strName[i], i + 1);
        return problem;
    }
    return CString();
}

BOOL CUser::IsSound(CString& strProblem) const
{
    strProblem = NameProblem(m_strName);
    if (!strProblem.IsEmpty())
        return FALSE;
    if (m_bConverted)
        return TRUE;
    // A salt that is not hex makes every check fail at once, and so would tell that the name
    // exists; a count out of range makes a check cheaper or longer than any other.
    const CString name = m_strName.Left(64);
    if (!CPasswordHash::IsHex(m_strSalt))
        strProblem.Format(L"the salt of the user \"%s\" is not hex text", (LPCWSTR)name);
    else if (m_nIterations < CPasswordHash::MinIterations || m_nIterations > CPasswordHash::MaxIterations)
        strProblem.Format(L"the iteration count of the user \"%s\" is %d, outside %d to %d", (LPCWSTR)name,
                          m_nIterations, CPasswordHash::MinIterations, CPasswordHash::MaxIterations);
    return strProblem.IsEmpty();
}
