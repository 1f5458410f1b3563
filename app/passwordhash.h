// Salted password hashes through the system's cryptography (bcrypt): PBKDF2 with
// HMAC-SHA-256 over the password's UTF-8 bytes, a fresh random salt from BCryptGenRandom.
// Salts and hashes travel as lower-case hex text. Each stored hash keeps the name of its
// function and its iteration count beside it, so the count can be raised in a later version
// while hashes made with a lower one still check.
#pragma once
#include "afx.h"

class CPasswordHash {
public:
    enum { SaltBytes = 16, HashBytes = 32 };

    // The function every hash of this program uses.
    static const wchar_t Algorithm[];
    // Iterations of a new hash: as many as keep one login under Wine within about a quarter
    // of a second on the workstations this runs on.
    static const int Iterations;
    // Iterations of the hashes written before the count was stored with each record.
    static const int LegacyIterations;
    // The counts a stored hash may have: from the cheap one that earlier versions gave the
    // plain passwords of an old users file as they converted it (the user's first login
    // replaces it by a full hash) up to that of a new hash. A count outside is damage: below,
    // the hash is weaker than any this program made; above, a login attempt would take
    // longer than on a sound file.
    static const int MinIterations;
    static const int MaxIterations;

    static BOOL IsKnownAlgorithm(LPCWSTR lpszAlgorithm);
    // Whether text is hex digits of at least one whole byte, as a salt or hash is stored.
    static BOOL IsHex(LPCWSTR lpszText);

    // A new random salt as hex text; empty when the system gives no random bytes.
    static CString NewSalt();
    // The hash of password with the hex salt as hex text; empty when the salt is not hex,
    // the count is out of range or the system fails.
    static CString Hash(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex, int nIterations = Iterations);
    // Whether password hashes to the stored hex hash with the hex salt; the comparison takes
    // the same time wherever the first difference lies.
    static BOOL Matches(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex, LPCWSTR lpszHashHex,
                        int nIterations = Iterations);
    // Does the work of one check without a stored hash (a name that does not exist), so
    // that the answer takes as long as for a name that does; nIterations makes up the rest
    // of a check that ran with fewer.
    static void WasteOneCheck(LPCWSTR lpszPassword, int nIterations = Iterations);
    // Equal length and contents, in time that depends only on the length.
    static BOOL ConstantTimeEquals(LPCWSTR a, LPCWSTR b);
    // Overwrites the characters of a string that held a password, then empties it.
    static void Wipe(CString& s);

    // The iterations of every key derivation run so far in this process added up: the work
    // the hashing has done.
    static LONGLONG IterationsRun();
};
