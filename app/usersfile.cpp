#include "usersfile.h"
#include "appdatafolder.h"
#include <shlobj.h>
#include <set>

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

CUsersFile::LoadResult CUsersFile::Load(LPCWSTR lpszPath, CUser*& head, BOOL* pbConverted, CString* pstrProblem)
{
    FreeList(head);
    if (pbConverted)
        *pbConverted = FALSE;
    CString problem;
    auto damage = [&](LPCWSTR lpszProblem) {
        if (pstrProblem)
            *pstrProblem = lpszProblem;
        return damaged;
    };

    CFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        // Only a file that is not there means "no users"; one that is there but cannot be
        // opened must not hand out every permission.
        if (fe.m_cause == CFileException::fileNotFound || fe.m_cause == CFileException::badPath)
            return missing;
        if (::GetFileAttributesW(lpszPath) == INVALID_FILE_ATTRIBUTES)
            return missing;
        return damage(L"it cannot be opened");
    }

    CUser* list = nullptr;
    BOOL converted = FALSE;
    // Damage found by the checks below: the reason, then the archive's own exception ends
    // the reading.
    auto refuse = [&](const CString& why) {
        problem = why;
        AfxThrowArchiveException(CArchiveException::genericException, lpszPath);
    };
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = lpszPath;
        DWORD magic = 0;
        ar >> magic;
        if (magic != USERS_FILE_MAGIC)
            refuse(L"it is not a users file");
        int schema = 0, more = 0, count = 0;
        ar >> schema;
        std::set<CString> names;
        for (ar >> more; more != 0; ar >> more) {
            // A list marker is 1 before each record and 0 at the end; anything else, and a
            // list longer than any installation's, is damage.
            if (more != 1)
                refuse(L"its list of users is broken");
            if (++count > MaxUsers)
                refuse(L"it holds more users than an installation can have");
            CUser* user = new CUser;
            try {
                user->Serialize(ar);
            } catch (...) {
                delete user;
                throw;
            }
            user->m_pNext = list;
            list = user;
            if (user->m_bConverted)
                converted = TRUE;
            // Two records of one name: the later one would win the login and so override
            // the rights of the user the administrator made.
            if (!names.insert(user->m_strName).second)
                refuse(L"it holds two users named \"" + user->m_strName.Left(64) + L"\"");
            CString why;
            if (!user->IsSound(why))
                refuse(why);
        }
        // Nothing may follow the end of the list, and a list without users is only the
        // exact form that saving no users writes: a file whose first marker was cleared
        // must not read as "no users", which grants everything.
        if (ar.BytesLeft() != 0)
            refuse(L"bytes follow the end of its list of users");
        if (list == nullptr && schema != 1)
            refuse(L"its list of users is broken");
        ar.Close();
        file.Close();
    } catch (CException* e) {
        if (problem.IsEmpty()) {
            CArchiveException* pArchive = dynamic_cast<CArchiveException*>(e);
            CString reason = pArchive != nullptr ? pArchive->GetReason() : CString();
            problem = reason.IsEmpty() ? CString(L"it is damaged") : L"it " + reason;
        }
        e->Delete();
        FreeList(list);
        file.Abort();
        return damage(problem);
    }
    // The file is sound: only now do plain passwords cost their hashing.
    for (CUser* u = list; u; u = u->m_pNext) {
        if (!u->HashPlainPassword()) {
            FreeList(list);
            return damage(L"a password it holds in clear text could not be hashed");
        }
    }
    head = list;
    if (pbConverted)
        *pbConverted = converted;
    return loaded;
}

BOOL CUsersFile::Save(LPCWSTR lpszPath, const CUser* head)
{
    // A list holding a name the reader refuses is not written: the file would grant nothing.
    for (const CUser* u = head; u; u = u->m_pNext)
        if (!CUser::NameProblem(u->m_strName).IsEmpty())
            return FALSE;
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
    CString problem;
    switch (Load(lpszPath, head, &converted, &problem)) {
    case missing:
        return FALSE;
    case damaged:
        permissions = 0;
        strMessage.Format(L"The users file \"%s\" could not be read: %s.\n\nNo permissions are granted. "
                          L"The file has been left as it is for an administrator to repair or replace.",
                          lpszPath, (LPCWSTR)problem);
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
