#include "usersfile.h"
#include "appdatafolder.h"
#include <shlobj.h>
#include <set>
#include <vector>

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
        if (!CUser::StoredNameProblem(u->m_strName).IsEmpty())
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

CUser* CUsersFile::FindSameName(CUser* head, const CString& strName)
{
    const CString key = CUser::LoginKey(strName);
    for (CUser* u = head; u; u = u->m_pNext)
        if (CUser::LoginKey(u->m_strName) == key)
            return u;
    return nullptr;
}

CUser* CUsersFile::FindForLogin(CUser* head, const CString& strName)
{
    if (CUser* exact = Find(head, strName))
        return exact;
    // A name that shows nothing is no name: an empty field logs in no one whose stored name
    // is only blanks.
    const CString key = CUser::LoginKey(strName);
    if (key.IsEmpty())
        return nullptr;
    CUser* found = nullptr;
    for (CUser* u = head; u; u = u->m_pNext) {
        if (CUser::LoginKey(u->m_strName) != key)
            continue;
        if (found != nullptr)
            return nullptr;
        found = u;
    }
    return found;
}

int CUsersFile::CountSameName(const CUser* head, const CString& strName)
{
    const CString key = CUser::LoginKey(strName);
    if (key.IsEmpty())
        return 0;
    int n = 0;
    for (const CUser* u = head; u; u = u->m_pNext)
        if (CUser::LoginKey(u->m_strName) == key)
            ++n;
    return n;
}

CString CUsersFile::NamesToChange(const CUser* head)
{
    enum { MaxLines = 20 };
    std::vector<const CUser*> users;
    std::vector<CString> keys;
    for (const CUser* u = head; u; u = u->m_pNext) {
        users.push_back(u);
        keys.push_back(CUser::LoginKey(u->m_strName));
    }
    std::vector<CString> lines;
    std::vector<bool> grouped(users.size(), false);
    for (size_t i = 0; i < users.size(); ++i) {
        CString problem = CUser::NameProblem(users[i]->m_strName);
        if (!problem.IsEmpty()) {
            problem.SetAt(0, L'T');   // "the user name ..." begins the line
            lines.push_back(problem + L".");
        }
        if (grouped[i])
            continue;
        // The later users whose names look the same as this one's, all on one line.
        CString same = L"\"" + CUser::ShownName(users[i]->m_strName) + L"\"";
        for (size_t j = i + 1; j < users.size(); ++j) {
            if (!grouped[j] && keys[j] == keys[i]) {
                grouped[j] = grouped[i] = true;
                same += L", \"" + CUser::ShownName(users[j]->m_strName) + L"\"";
            }
        }
        if (grouped[i])
            lines.push_back(L"The user names " + same + L" look the same.");
    }
    if (lines.empty())
        return CString();
    CString text = L"These user names were taken by an earlier version of the program, but look like another "
                   L"name, hold blanks or characters that cannot be seen, or begin with an accent on its own:\n";
    for (size_t i = 0; i < lines.size() && i < MaxLines; ++i)
        text += L"\n" + lines[i];
    if (lines.size() > MaxLines)
        text.AppendFormat(L"\n(and %d more)", (int)(lines.size() - MaxLines));
    text += L"\n\nA user whose name looks like no other's logs in with the name as it shows. Users whose names "
            L"look the same cannot be told apart at the login: a name typed as it shows is refused as matching "
            L"more than one user, unless it is exactly one of them as stored and the password is that user's.\n\n"
            L"To rename a user in the User Manager (Utilities > User Manager): select the user, press Set User "
            L"Privledges, note the boxes that are checked and press Cancel; press Delete User; press Add New User "
            L"and type the new name and a password (the old password cannot be kept: tell the user the new one); "
            L"select the new name, press Set User Privledges, check the same boxes and press OK; then press Save "
            L"and Close. The administrator's name can be changed only with Clear all Passwords, which removes "
            L"every user (the administrator cannot be deleted alone): note every user's privileges, press Clear "
            L"all Passwords, press Set Admin Password and type the new name, add the other users again as above, "
            L"and press Save and Close.";
    return text;
}

CUsersFile::LoginResult CUsersFile::CheckLogin(CUser* head, LPCWSTR lpszName, LPCWSTR lpszPassword, int& mask,
                                               BOOL* pbRehashed)
{
    if (pbRehashed)
        *pbRehashed = FALSE;
    CUser* user = FindForLogin(head, lpszName);
    const bool ambiguous = CountSameName(head, lpszName) > 1;
    if (!user) {
        CPasswordHash::WasteOneCheck(lpszPassword);
        return ambiguous ? loginAmbiguous : loginUnknownUser;
    }
    if (!user->CheckPassword(lpszPassword)) {
        // A refused password of a weaker hash takes as long as a full check, or its speed
        // would tell that the name exists.
        if (user->HasWeakerHash())
            CPasswordHash::WasteOneCheck(lpszPassword, CPasswordHash::Iterations - user->m_nIterations);
        // The user stored exactly as typed may not be the one at the keyboard: another's name
        // looks the same.
        return ambiguous ? loginAmbiguous : loginWrongPassword;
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
