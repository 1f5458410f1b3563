// Salted password hashes through the system's cryptography (bcrypt): PBKDF2 with
// HMAC-SHA-256 over the password's UTF-8 bytes, a fresh random salt from BCryptGenRandom.
// Salts and hashes travel as lower-case hex text.
#pragma once
#include "afx.h"

class CPasswordHash {
public:
    enum { SaltBytes = 16, HashBytes = 32 };
    static const ULONGLONG Iterations;

    // A new random salt as hex text; empty when the system gives no random bytes.
    static CString NewSalt();
    // The hash of password with the hex salt as hex text; empty when the system fails.
    static CString Hash(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex);
    // Whether password hashes to the stored hex hash with the hex salt; the comparison takes
    // the same time wherever the first difference lies.
    static BOOL Matches(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex, LPCWSTR lpszHashHex);
    // Equal length and contents, in time that depends only on the length.
    static BOOL ConstantTimeEquals(LPCWSTR a, LPCWSTR b);
    // Overwrites the characters of a string that held a password, then empties it.
    static void Wipe(CString& s);
};
