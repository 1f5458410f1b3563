/*
 * Derives, encodes and compares PBKDF2-HMAC-SHA256 password hashes through Windows CNG, with salts
 * and keys passed around as hex text. NewSalt makes a random salt. Hash decodes the salt, checks
 * the iteration count and derives the key. Matches compares that key with a stored one without
 * stopping at the first differing character. Each derivation, WasteOneCheck's included, adds its
 * count to one running total that IterationsRun reports.
 */
#include "passwordhash.h"
#include <bcrypt.h>
#include <vector>

const wchar_t CPasswordHash::Algorithm[] = L"PBKDF2-HMAC-SHA256";
// Measured under Wine 8 on the development machines: see the users-file benchmark.
const int CPasswordHash::Iterations = 200000;
const int CPasswordHash::LegacyIterations = 100000;
const int CPasswordHash::MinIterations = 5000;
// Hash refuses any count above this, so raising Iterations also raises the limit.
const int CPasswordHash::MaxIterations = CPasswordHash::Iterations;

namespace {

// Grows by the requested count on each derivation, even one that then fails.
LONGLONG g_nIterationsRun = 0;

CString ToHex(const BYTE* p, size_t n)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    CString s;
    for (size_t i = 0; i < n; ++i) {
        // High nibble first, lower case: byte 0xA7 becomes "a7".
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

bool FromHex(LPCWSTR hex, std::vector<BYTE>& out)
{
    out.clear();
    auto val = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        return -1;
    };
    size_t n = wcslen(hex);
    // An odd length is rejected. An empty string returns true with no bytes, which Hash and IsHex
    // both treat as failure.
    if (n % 2)
        return false;
    for (size_t i = 0; i < n; i += 2) {
        int hi = val(hex[i]), lo = val(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back((BYTE)(hi * 16 + lo));
    }
    return true;
}

// One PBKDF2 derivation; false when the system fails.
bool Derive(LPCWSTR lpszPassword, const BYTE* salt, ULONG saltLen, int nIterations, BYTE (&key)[CPasswordHash::HashBytes])
{
    g_nIterationsRun += nIterations;
    // UTF-8 bytes of the password; the buffer is wiped before it is freed.
    int wlen = (int)wcslen(lpszPassword ? lpszPassword : L"");
    int n = wlen ? ::WideCharToMultiByte(CP_UTF8, 0, lpszPassword, wlen, nullptr, 0, nullptr, nullptr) : 0;
    // One spare byte keeps data() valid for an empty password. Only n bytes are hashed, so the
    // terminator is not part of the key input.
    std::vector<BYTE> pw((size_t)n + 1, 0);
    if (n)
        ::WideCharToMultiByte(CP_UTF8, 0, lpszPassword, wlen, (LPSTR)pw.data(), n, nullptr, nullptr);

    bool ok = false;
    BCRYPT_ALG_HANDLE hAlg = nullptr;
    if (BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&hAlg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                     BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
        // The API takes a non-const salt pointer; the salt is only read.
        ok = BCRYPT_SUCCESS(::BCryptDeriveKeyPBKDF2(hAlg, pw.data(), (ULONG)n, const_cast<BYTE*>(salt), saltLen,
                                                    (ULONGLONG)nIterations, key, sizeof key, 0));
        ::BCryptCloseAlgorithmProvider(hAlg, 0);
    }
    ::SecureZeroMemory(pw.data(), pw.size());
    return ok;
}

}  // namespace

BOOL CPasswordHash::IsKnownAlgorithm(LPCWSTR lpszAlgorithm)
{
    return lpszAlgorithm != nullptr && wcscmp(lpszAlgorithm, Algorithm) == 0;
}

BOOL CPasswordHash::IsHex(LPCWSTR lpszText)
{
    std::vector<BYTE> bytes;
    return lpszText != nullptr && FromHex(lpszText, bytes) && !bytes.empty();
}

CString CPasswordHash::NewSalt()
{
    BYTE salt[SaltBytes];
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, salt, sizeof salt, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return CString();
    CString s = ToHex(salt, sizeof salt);
    ::SecureZeroMemory(salt, sizeof salt);
    return s;
}

CString CPasswordHash::Hash(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex, int nIterations)
{
    std::vector<BYTE> salt;
    if (!FromHex(lpszSaltHex ? lpszSaltHex : L"", salt) || salt.empty())
        return CString();
    // Accepted range is 1 to MaxIterations: 100000 (LegacyIterations) passes, while 0 or 200001
    // gives an empty result.
    if (nIterations < 1 || nIterations > MaxIterations)
        return CString();
    BYTE key[HashBytes];
    CString result;
    if (Derive(lpszPassword, salt.data(), (ULONG)salt.size(), nIterations, key))
        result = ToHex(key, sizeof key);
    ::SecureZeroMemory(key, sizeof key);
    return result;
}

void CPasswordHash::WasteOneCheck(LPCWSTR lpszPassword, int nIterations)
{
    if (nIterations < 1)
        return;
    static const BYTE salt[SaltBytes] = {0};
    BYTE key[HashBytes];
    // The key is discarded. The call only spends the same time and iteration count as a real
    // check.
    Derive(lpszPassword, salt, sizeof salt, nIterations, key);
    ::SecureZeroMemory(key, sizeof key);
}

BOOL CPasswordHash::ConstantTimeEquals(LPCWSTR a, LPCWSTR b)
{
    size_t na = wcslen(a), nb = wcslen(b);
    // Starting from the length difference makes "ab" and "abc" unequal, even though the loop
    // compares only the two shared characters.
    unsigned diff = (unsigned)(na ^ nb);
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i)
        diff |= (unsigned)(a[i] ^ b[i]);
    return diff == 0;
}

BOOL CPasswordHash::Matches(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex, LPCWSTR lpszHashHex, int nIterations)
{
    CString h = Hash(lpszPassword, lpszSaltHex, nIterations);
    // An empty result means a bad salt, a bad count or a failed derivation. It never matches, not
    // even an empty stored hash.
    if (h.IsEmpty())
        return FALSE;
    return ConstantTimeEquals(h, lpszHashHex);
}

void CPasswordHash::Wipe(CString& s)
{
    // Characters are overwritten in place before Empty releases the buffer.
    for (int i = 0; i < s.GetLength(); ++i)
        s.SetAt(i, L'\0');
    s.Empty();
}

LONGLONG CPasswordHash::IterationsRun()
{
    return g_nIterationsRun;
}
