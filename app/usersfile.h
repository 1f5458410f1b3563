// The users file "Pelta.dat" in the common application-data folder: the magic number, the
// file schema and the list of user records. Also the login check over a user list.
#pragma once
#include "user.h"

#define USERS_FILE_MAGIC 0xABADCAD0u

class CUsersFile {
public:
    enum LoadResult {
        loaded,    // read whole: at least one user, or the exact empty form (no users)
        missing,   // no file: no users
        damaged    // present but unreadable, cut short, not a users file, holding bytes
                   // after its end, more users than an installation has, two users of one
                   // name, a name that no version wrote (CUser::StoredNameProblem: empty, or
                   // a control character), or a record whose salt or iteration count cannot
                   // be sound: nothing read
    };
    enum LoginResult {
        loginOk,
        loginUnknownUser,
        loginWrongPassword,
        loginAmbiguous   // the typed name looks like more than one user's, and the password
                         // is not that of the one stored exactly as typed
    };

    // More users than this in one file is damage: a workstation's operators fit well within
    // it, and reading stays short whatever the file holds.
    enum { MaxUsers = 200 };

    static CString GetPath(BOOL bForWriting);

    // Replaces head by the users of the file, in the reverse of the file order. On damage
    // the list stays empty, the file is left as it is and pstrProblem says what is wrong.
    // pbConverted tells whether any record held a plain password (then the file should be
    // rewritten at once). The plain passwords are hashed only once the whole file has been
    // read and found sound.
    static LoadResult Load(LPCWSTR lpszPath, CUser*& head, BOOL* pbConverted = nullptr,
                           CString* pstrProblem = nullptr);

    // Writes the list through a temporary file put in place only when complete; FALSE (and
    // the old file untouched) when it cannot be written, or when a user name cannot be kept
    // (CUser::StoredNameProblem), which the reader would take for damage. Names that an
    // earlier version took are written as they are.
    static BOOL Save(LPCWSTR lpszPath, const CUser* head);

    static void FreeList(CUser*& head);

    // Start-up: loads the file at lpszPath into head and decides the permission mask. No
    // file: no users, every permission. Damaged: no users, no permission, and strMessage
    // says so and why. A file with plain passwords is rewritten in the hashed form at once.
    // Returns TRUE when a login should follow (users exist).
    static BOOL LoadAtStart(LPCWSTR lpszPath, CUser*& head, int& permissions, CString& strMessage);

    // The first user (from the head) whose name equals name exactly, or null.
    static CUser* Find(CUser* head, LPCWSTR lpszName);
    // The first user whose name is the same as name when both are compared as CUser::LoginKey
    // compares them (one that looks the same), or null. A new name must find none.
    static CUser* FindSameName(CUser* head, const CString& strName);
    // The user a login with the typed name is for: the first whose name equals it exactly;
    // otherwise the one user whose name is the same as it (FindSameName), so that a name an
    // earlier version stored with a blank at an end or a no-break space also logs in typed
    // as it shows, and an accented letter logs in however the keyboard composed it. When two
    // users' names are both the same as the typed one, neither is guessed: null.
    static CUser* FindForLogin(CUser* head, const CString& strName);
    // The names a supervisor should change, as a message, or empty when there are none: the
    // names that an earlier version took but Add User now refuses, and the names that look
    // the same as another user's.
    static CString NamesToChange(const CUser* head);
    // The number of users whose names look the same as strName (CUser::LoginKey), none for a
    // name that shows nothing.
    static int CountSameName(const CUser* head, const CString& strName);
    // Checks a login (FindForLogin); on success mask is that user's permission mask. When the
    // typed name looks like the names of two users or more, a login is made only as the one
    // whose name is exactly the typed one, with its password; otherwise loginAmbiguous, since
    // which user is meant cannot be known (their names must be changed). Runs one full hash
    // whether or not the name exists, so the answer's timing tells nothing about names.
    // When the user's stored hash is weaker than a new one, it is replaced by one made from
    // the password just checked and *pbRehashed is set (the list should then be saved).
    static LoginResult CheckLogin(CUser* head, LPCWSTR lpszName, LPCWSTR lpszPassword, int& mask,
                                  BOOL* pbRehashed = nullptr);
};
