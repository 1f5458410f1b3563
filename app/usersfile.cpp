#include "usersfile.h"
#include "appdatafolder.h"
#include <shlobj.h>

CString CUsersFile::GetPath(BOOL bForWriting)
{
    return CAppDataFolder::FilePath(CSIDL_COMMON_APPDATA, L"Pelta.dat", bForWriting);
}

void CUsersFile::FreeList(CUser*& head)
{
    while (head) {
        CUser* next = head->m_pNext;
        delete head;
        head = next;
    }
}

CUsersFile::LoadResult CUsersFile::Load(LPCWSTR lpszPath, CUser*& head, BOOL* pbConverted)
{
    FreeList(head);
    if (pbConverted)
        *pbConverted = FALSE;

    CFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        // Only a file that is not there means "no users"; one that is there but cannot be
        // opened must not hand out every permission.
        if (fe.m_cause == CFileException::fileNotFound || fe.m_cause == CFileException::badPath)
            return missing;
        return ::GetFileAttributesW(lpszPath) == INVALID_FILE_ATTRIBUTES ? missing : damaged;
    }

    CUser* list = nullptr;
    BOOL converted = FALSE;
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = lpszPath;
        DWORD magic = 0;
        ar >> magic;
        if (magic != USERS_FILE_MAGIC)
            AfxThrowArchiveException(CArchiveException::badClass, lpszPath);
        int schema = 0, more = 0, count = 0;
        ar >> schema;
        for (ar >> more; more != 0; ar >> more) {
            // A list marker is 1 before each record and 0 at the end; anything else, and a
            // list longer than any installation's, is damage.
            if (more != 1 || ++count > MaxUsers)
                AfxThrowArchiveException(CArchiveException::genericException, lpszPath);
            CUser* user = new CUser;
            try {
                user->Serialize(ar);
            } catch (...) {
                delete user;
                throw;
            }
            if (user->m_bConverted)
                converted = TRUE;
            user->m_pNext = list;
            list = user;
        }
        // Nothing may follow the end of the list, and a list without users is only the
        // exact form that saving no users writes: a file whose first marker was cleared
        // must not read as "no users", which grants everything.
        if (ar.BytesLeft() != 0 || (list == nullptr && schema != 1))
            AfxThrowArchiveException(CArchiveException::genericException, lpszPath);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        FreeList(list);
        file.Abort();
        return damaged;
    }
    // The file is sound: only now do plain passwords cost their hashing.
    for (CUser* u = list; u; u = u->m_pNext) {
        if (!u->HashPlainPassword()) {
            FreeList(list);
            return damaged;
        }
    }
    head = list;
    if (pbConverted)
        *pbConverted = converted;
    return loaded;
}

BOOL CUsersFile::Save(LPCWSTR lpszPath, const CUser* head)
{
    return AfxStoreArchiveFile(lpszPath, [head](CArchive& ar) {
        ar << (DWORD)USERS_FILE_MAGIC << (int)1;
        for (const CUser* u = head; u; u = u->m_pNext) {
            ar << (int)1;
            const_cast<CUser*>(u)->Serialize(ar);
        }
        ar << (int)0;
    });
}

BOOL CUsersFile::LoadAtStart(LPCWSTR lpszPath, CUser*& head, int& permissions, CString& strMessage)
{
    strMessage.Empty();
    BOOL converted = FALSE;
    switch (Load(lpszPath, head, &converted)) {
    case missing:
        return FALSE;
    case damaged:
        permissions = 0;
        strMessage.Format(L"The users file \"%s\" could not be read: it is damaged, incomplete or "
                          L"not a users file.\n\nNo permissions are granted. The file has been left "
                          L"as it is for an administrator to repair or replace.",
                          lpszPath);
        return FALSE;
    case loaded:
        break;
    }
    if (converted && !Save(lpszPath, head))
        strMessage.Format(L"The users file \"%s\" still holds passwords in clear text and could "
                          L"not be rewritten in the protected form.",
                          lpszPath);
    return head != nullptr;
}

CUser* CUsersFile::Find(CUser* head, LPCWSTR lpszName)
{
    for (CUser* u = head; u; u = u->m_pNext)
        if (u->m_strName.Compare(lpszName) == 0)
            return u;
    return nullptr;
}

CUsersFile::LoginResult CUsersFile::CheckLogin(CUser* head, LPCWSTR lpszName, LPCWSTR lpszPassword, int& mask,
                                               BOOL* pbRehashed)
{
    if (pbRehashed)
        *pbRehashed = FALSE;
    CUser* user = Find(head, lpszName);
    if (!user) {
        CPasswordHash::WasteOneCheck(lpszPassword);
        return loginUnknownUser;
    }
    if (!user->CheckPassword(lpszPassword)) {
        // A refused password of a weaker hash takes as long as a full check, or its speed
        // would tell that the name exists.
        if (user->HasWeakerHash())
            CPasswordHash::WasteOneCheck(lpszPassword, CPasswordHash::Iterations - user->m_nIterations);
        return loginWrongPassword;
    }
    mask = user->m_nPermissions;
    if (user->HasWeakerHash()) {
        // Made on a copy: a failure of the system leaves the working hash in place.
        CUser stronger(*user);
        CString password(lpszPassword);
        if (stronger.SetPassword(password)) {
            *user = stronger;
            if (pbRehashed)
                *pbRehashed = TRUE;
        }
    }
    return loginOk;
}
