// One account of the workstation and the permission bits of its mask.
#pragma once
#include "afx.h"
#include "passwordhash.h"

enum : int {
    PERM_CREATE_TEST_DEFS = 0x1,
    PERM_DELETE_TEST_DEFS = 0x2,
    PERM_EDIT_TEST_DEFS = 0x4,
    PERM_PERFORM_TESTS = 0x8,
    PERM_LOG_DATA = 0x10,
    PERM_RUN_REPORTS = 0x20,
    PERM_MODIFY_PREFERENCES = 0x40,
    PERM_EXPORT_DATA = 0x80,
    PERM_MANAGE_USERS = 0x100,
    PERM_EDIT_DESCRIPTION = 0x200,
    PERM_EDIT_TARGET = 0x400,
    PERM_EDIT_POSITIONS = 0x800,
    PERM_EDIT_AGGRESSIVE = 0x1000,
    PERM_EDIT_PASS_ON_AVERAGE = 0x2000,
    PERM_EDIT_TOLERANCE = 0x4000,
    PERM_EDIT_VELOCITY = 0x8000,
    PERM_EDIT_LAYER = 0x10000,
    PERM_EDIT_UNITS = 0x20000,
    PERM_EDIT_WINDOW = 0x40000,
    PERM_EDIT_CHANNEL = 0x80000,
    PERM_EDIT_REGION_PERCENT = 0x100000,
    PERM_EDIT_LOSS_COMP = 0x200000,
    PERM_CALIBRATE = 0x400000,
};

class CUser {
public:
    CUser() = default;
    CUser(const CUser& other) { *this = other; }
    CUser& operator=(const CUser& other);   // everything but the next link
    virtual ~CUser();

    // The user record, schema 3 written: name, salt, hash, mask, master, then the hash's
    // function and iteration count. Schema 2 (the same without the last two, hashed with
    // the legacy count) and schema 1 (name, plain password, mask, master) are read; the
    // plain password of a schema-1 record is held only until HashPlainPassword.
    virtual void Serialize(CArchive& ar);

    // A new salt and the hash of password with nIterations; the caller's string is wiped.
    BOOL SetPassword(CString& password, int nIterations = CPasswordHash::Iterations);
    BOOL CheckPassword(LPCWSTR lpszPassword) const;
    // Whether the stored hash is weaker than the one a new password gets.
    BOOL HasWeakerHash() const;
    // Whether a record read from the users file can be used: a name that can be kept
    // (StoredNameProblem), a hex salt and an iteration count in the sane range (a
    // plain-password record gets both when it is hashed). Otherwise strProblem says what is
    // wrong, and the file is damaged.
    BOOL IsSound(CString& strProblem) const;
    // Why a new user name is refused, or empty when it is taken (Add User, Set Admin
    // Password). A name holding a NUL or another control character is not what the login
    // compares (the typed name ends at a NUL, and control characters cannot be typed); an
    // empty name logs in with an empty field; a name holding a character that is no text (a
    // lone surrogate, a noncharacter) cannot be shown or typed; and a name with a character
    // that shows nothing or only a gap (a format character such as a zero-width space or a
    // right-to-left override, a space other than the plain one, a filler, the blank braille
    // pattern, a variation selector) or with a blank at either end looks the same as another
    // name in every list, so that one user passes for another; a name that begins with a
    // combining mark (an accent on its own) is drawn onto whatever comes before it. Plain
    // spaces between words stay, and names differing in letter case stay distinct.
    static CString NameProblem(const CString& strName);
    // Why a name makes the users file damaged, or empty when the file may hold it. Earlier
    // versions took every name that is not empty and holds no control character, so names
    // that NameProblem now refuses are kept: they still log in (see LoginKey) and the
    // supervisor is asked to change them (CUsersFile::NamesToChange).
    static CString StoredNameProblem(const CString& strName);
    // Whether a name shows nothing at all: empty, or only blanks and characters that show
    // nothing (Add User calls it blank).
    static BOOL IsBlankName(const CString& strName);
    // A name as it is compared with another: the characters that show nothing taken out,
    // the ones that show a gap made plain spaces, the blanks at either end dropped, and the
    // rest in its composed form (NFC), so that an e-acute typed as one character and one typed
    // as "e" and a combining accent are one name. Letter case is kept. For a name NameProblem
    // takes, this is its composed form.
    static CString LoginKey(const CString& strName);
    // The name as a message shows it (its first 64 characters): a "?" in place of each
    // character that a message cannot show, or that would reorder the message around it.
    static CString ShownName(const CString& strName);
    // The composed form (NFC) of text; text that is not valid UTF-16 is returned as it is.
    static CString Composed(const CString& strText);
    // Hashes the plain password a schema-1 record was read with, with the count of a new
    // password, then forgets it.
    BOOL HashPlainPassword();

    CString m_strName;
    CString m_strSalt;
    CString m_strHash;
    int m_nPermissions = 0;
    BYTE m_bMaster = 0;
    CString m_strAlgorithm = CPasswordHash::Algorithm;   // function of m_strHash
    int m_nIterations = CPasswordHash::Iterations;       // its iteration count
    CUser* m_pNext = nullptr;

    // Set when the record was read in the plain-password form, so its file must be rewritten.
    BYTE m_bConverted = 0;

private:
    CString m_strPlainPassword;   // a schema-1 record's password, until it is hashed
};
