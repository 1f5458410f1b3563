#include "user.h"
#include "passwordhash.h"

CUser& CUser::operator=(const CUser& other)
{
    if (this != &other) {
        m_strName = other.m_strName;
        m_strSalt = other.m_strSalt;
        m_strHash = other.m_strHash;
        m_nPermissions = other.m_nPermissions;
        m_bMaster = other.m_bMaster;
    }
    return *this;
}

CUser::~CUser() = default;

BOOL CUser::SetPassword(CString& password)
{
    m_strSalt = CPasswordHash::NewSalt();
    m_strHash = m_strSalt.IsEmpty() ? CString() : CPasswordHash::Hash(password, m_strSalt);
    CPasswordHash::Wipe(password);
    return !m_strHash.IsEmpty();
}

BOOL CUser::CheckPassword(LPCWSTR lpszPassword) const
{
    return CPasswordHash::Matches(lpszPassword, m_strSalt, m_strHash);
}

void CUser::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)2 << m_strName << m_strSalt << m_strHash << m_nPermissions << m_bMaster;
        return;
    }
    int schema = 0;
    ar >> schema;
    if (schema < 1)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ar >> m_strName;
    if (schema == 1) {
        CString password;
        ar >> password >> m_nPermissions >> m_bMaster;
        if (!SetPassword(password))
            AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        m_bConverted = 1;
    } else {
        ar >> m_strSalt >> m_strHash >> m_nPermissions >> m_bMaster;
        m_bConverted = 0;
    }
}
