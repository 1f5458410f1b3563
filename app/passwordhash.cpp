#include "passwordhash.h"
#include <bcrypt.h>
#include <vector>

// Tuned so that one check takes a noticeable fraction of a second for a guesser but not for
// an operator logging in.
const ULONGLONG CPasswordHash::Iterations = 100000;

namespace {

CString ToHex(const BYTE* p, size_t n)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    CString s;
    for (size_t i = 0; i < n; ++i) {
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

}  // namespace

CString CPasswordHash::NewSalt()
{
    BYTE salt[SaltBytes];
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, salt, sizeof salt, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return CString();
    CString s = ToHex(salt, sizeof salt);
    ::SecureZeroMemory(salt, sizeof salt);
    return s;
}

CString CPasswordHash::Hash(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex)
{
    std::vector<BYTE> salt;
    if (!FromHex(lpszSaltHex ? lpszSaltHex : L"", salt) || salt.empty())
        return CString();
    // UTF-8 bytes of the password; the buffer is wiped before it is freed.
    int wlen = (int)wcslen(lpszPassword ? lpszPassword : L"");
    int n = wlen ? ::WideCharToMultiByte(CP_UTF8, 0, lpszPassword, wlen, nullptr, 0, nullptr, nullptr) : 0;
    std::vector<BYTE> pw((size_t)n + 1, 0);
    if (n)
        ::WideCharToMultiByte(CP_UTF8, 0, lpszPassword, wlen, (LPSTR)pw.data(), n, nullptr, nullptr);

    CString result;
    BCRYPT_ALG_HANDLE hAlg = nullptr;
    if (BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&hAlg, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                     BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
        BYTE key[HashBytes];
        if (BCRYPT_SUCCESS(::BCryptDeriveKeyPBKDF2(hAlg, pw.data(), (ULONG)n, salt.data(),
                                                   (ULONG)salt.size(), Iterations, key,
                                                   sizeof key, 0)))
            result = ToHex(key, sizeof key);
        ::SecureZeroMemory(key, sizeof key);
        ::BCryptCloseAlgorithmProvider(hAlg, 0);
    }
    ::SecureZeroMemory(pw.data(), pw.size());
    return result;
}

BOOL CPasswordHash::ConstantTimeEquals(LPCWSTR a, LPCWSTR b)
{
    size_t na = wcslen(a), nb = wcslen(b);
    unsigned diff = (unsigned)(na ^ nb);
    size_t n = na < nb ? na : nb;
    for (size_t i = 0; i < n; ++i)
        diff |= (unsigned)(a[i] ^ b[i]);
    return diff == 0;
}

BOOL CPasswordHash::Matches(LPCWSTR lpszPassword, LPCWSTR lpszSaltHex, LPCWSTR lpszHashHex)
{
    CString h = Hash(lpszPassword, lpszSaltHex);
    if (h.IsEmpty())
        return FALSE;
    return ConstantTimeEquals(h, lpszHashHex);
}

void CPasswordHash::Wipe(CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        s.SetAt(i, L'\0');
    s.Empty();
}
