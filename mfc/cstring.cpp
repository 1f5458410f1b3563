/*
 * Keeps the text in a wide std::wstring and builds the string operations over it. Narrow text is
 * converted through the system ANSI code page in both directions. Searches and edits clamp
 * out-of-range indices instead of failing, return -1 when nothing is found, and mostly treat a
 * null string argument as empty. Formatting grows a buffer until the output fits, and GetBuffer
 * hands out a separate copy that only ReleaseBuffer writes back.
 */
#include "cstring.h"
#include <algorithm>
#include <cwctype>
#include <cstdio>
#include <vector>

static std::wstring FromAnsi(const char* p, int n)
{
    if (!p || n <= 0)
        return std::wstring();
    // The first call only measures; with an explicit length no terminator is counted, so w is the
    // exact character count, and a failed conversion gives 0 and an empty result.
    int w = ::MultiByteToWideChar(CP_ACP, 0, p, n, nullptr, 0);
    std::wstring r((size_t)w, L'\0');
    if (w > 0)
        ::MultiByteToWideChar(CP_ACP, 0, p, n, &r[0], w);
    return r;
}

CString::CString(LPCSTR psz) : m_s(psz ? FromAnsi(psz, (int)strlen(psz)) : std::wstring()) {}
CString::CString(LPCSTR psz, int nLength) : m_s(FromAnsi(psz, nLength)) {}
CString::CString(const CStringA& s) : m_s(FromAnsi(s.GetString(), s.GetLength())) {}

std::string CString::ToAnsi() const
{
    if (m_s.empty())
        return std::string();
    int n = ::WideCharToMultiByte(CP_ACP, 0, m_s.data(), (int)m_s.size(), nullptr, 0, nullptr, nullptr);
    std::string r((size_t)n, '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, m_s.data(), (int)m_s.size(), &r[0], n, nullptr, nullptr);
    return r;
}

// A null argument compares as the empty string.
int CString::Compare(LPCWSTR psz) const { return wcscmp(m_s.c_str(), psz ? psz : L""); }

int CString::CompareNoCase(LPCWSTR psz) const
{
    return _wcsicmp(m_s.c_str(), psz ? psz : L"");
}

// Orders by the C runtime's current locale rather than by character codes.
int CString::Collate(LPCWSTR psz) const { return wcscoll(m_s.c_str(), psz ? psz : L""); }

int CString::CollateNoCase(LPCWSTR psz) const { return _wcsicoll(m_s.c_str(), psz ? psz : L""); }

// Counts from nFirst to the end: "abcdef".Mid(2) asks for 4 characters and gives "cdef".
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - std::max(0, nFirst)); }

CString CString::Mid(int nFirst, int nCount) const
{
    nFirst = std::max(0, nFirst);
    nCount = std::max(0, nCount);
    if (nFirst >= GetLength())
        return CString();
    // substr cuts the count at the end, so "abcdef".Mid(4, 10) gives "ef".
    return CString(m_s.substr((size_t)nFirst, (size_t)nCount));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    nCount = std::max(0, std::min(nCount, GetLength()));
    // After clamping, "abcdef".Right(2) takes from index 4; a count past the length returns the
    // whole string.
    return CString(m_s.substr(m_s.size() - (size_t)nCount));
}

CString CString::SpanIncluding(LPCWSTR set) const
{
    // wcsspn counts the leading characters that are in the set.
    return Left((int)wcsspn(m_s.c_str(), set));
}

CString CString::SpanExcluding(LPCWSTR set) const
{
    return Left((int)wcscspn(m_s.c_str(), set));
}

CString CString::Tokenize(LPCWSTR tokens, int& iStart) const
{
    // A start at or past the end ends the scan; callers loop until iStart is -1.
    if (iStart < 0 || iStart >= GetLength()) {
        iStart = -1;
        return CString();
    }
    // Runs of delimiters are skipped, so empty tokens are never returned.
    size_t b = m_s.find_first_not_of(tokens, (size_t)iStart);
    if (b == std::wstring::npos) {
        iStart = -1;
        return CString();
    }
    size_t e = m_s.find_first_of(tokens, b);
    if (e == std::wstring::npos)
        e = m_s.size();
    // Moves past the delimiter but not beyond the length. For "a,,b" with ",", the first call
    // returns "a" with iStart 2, the second returns "b" with iStart capped at 4, and the third
    // returns empty with -1.
    iStart = (int)std::min(e + 1, m_s.size() + 1);
    if (iStart > GetLength())
        iStart = GetLength();
    return CString(m_s.substr(b, e - b));
}

int CString::Find(wchar_t ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength()) return -1;
    size_t p = m_s.find(ch, (size_t)nStart);
    return p == std::wstring::npos ? -1 : (int)p;
}

int CString::Find(LPCWSTR psz, int nStart) const
{
    // Unlike the character search, a start equal to the length is allowed, so an empty psz is
    // found there.
    if (!psz || nStart < 0 || nStart > GetLength()) return -1;
    size_t p = m_s.find(psz, (size_t)nStart);
    return p == std::wstring::npos ? -1 : (int)p;
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::wstring::npos ? -1 : (int)p;
}

int CString::FindOneOf(LPCWSTR set) const
{
    size_t p = m_s.find_first_of(set ? set : L"");
    return p == std::wstring::npos ? -1 : (int)p;
}

CString& CString::MakeUpper()
{
    // The length is passed, so the whole buffer, embedded nulls included, is converted in place.
    if (!m_s.empty())
        ::CharUpperBuffW(&m_s[0], (DWORD)m_s.size());
    return *this;
}

CString& CString::MakeLower()
{
    if (!m_s.empty())
        ::CharLowerBuffW(&m_s[0], (DWORD)m_s.size());
    return *this;
}

CString& CString::MakeReverse() { std::reverse(m_s.begin(), m_s.end()); return *this; }

// The whitespace removed by the trims that take no argument.
static const wchar_t* const kSpaces = L" \t\r\n\v\f";

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(LPCWSTR t) { return TrimRight(t).TrimLeft(t); }
CString& CString::TrimLeft() { return TrimLeft(kSpaces); }
CString& CString::TrimLeft(wchar_t ch) { wchar_t t[2] = {ch, 0}; return TrimLeft(t); }

CString& CString::TrimLeft(LPCWSTR t)
{
    size_t p = m_s.find_first_not_of(t ? t : L"");
    // npos means every character is in the set, so the whole string goes; a null set removes
    // nothing.
    m_s.erase(0, p == std::wstring::npos ? m_s.size() : p);
    return *this;
}

CString& CString::TrimRight() { return TrimRight(kSpaces); }
CString& CString::TrimRight(wchar_t ch) { wchar_t t[2] = {ch, 0}; return TrimRight(t); }

CString& CString::TrimRight(LPCWSTR t)
{
    size_t p = m_s.find_last_not_of(t ? t : L"");
    // Erasing from p+1 keeps the last character outside the set, so "ab  " becomes "ab"; npos
    // clears the string.
    m_s.erase(p == std::wstring::npos ? 0 : p + 1);
    return *this;
}

int CString::Replace(wchar_t chOld, wchar_t chNew)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == chOld) { c = chNew; ++n; }
    return n;
}

int CString::Replace(LPCWSTR pszOld, LPCWSTR pszNew)
{
    // An empty pattern would match at every position without advancing, so nothing is replaced.
    if (!pszOld || !*pszOld)
        return 0;
    std::wstring from(pszOld), to(pszNew ? pszNew : L"");
    int n = 0;
    size_t pos = 0;
    while ((pos = m_s.find(from, pos)) != std::wstring::npos) {
        m_s.replace(pos, from.size(), to);
        // The search resumes after the inserted text, so replacing "a" with "aa" in "aa" gives
        // "aaaa" and a count of 2 instead of looping.
        pos += to.size();
        ++n;
    }
    return n;
}

int CString::Remove(wchar_t ch)
{
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    // The number removed is the change in length.
    return (int)(before - m_s.size());
}

int CString::Insert(int nIndex, wchar_t ch)
{
    // The index is clamped from 0 to the length, so an index past the end appends; the new length
    // is returned.
    nIndex = std::max(0, std::min(nIndex, GetLength()));
    m_s.insert((size_t)nIndex, 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCWSTR psz)
{
    nIndex = std::max(0, std::min(nIndex, GetLength()));
    if (psz) m_s.insert((size_t)nIndex, psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0) nIndex = 0;
    if (nIndex < GetLength() && nCount > 0)
        m_s.erase((size_t)nIndex, (size_t)nCount);
    return GetLength();
}

void CString::Truncate(int nNewLength)
{
    // Only shortens; a longer or negative length leaves the text as it is.
    if (nNewLength >= 0 && nNewLength < GetLength())
        m_s.resize((size_t)nNewLength);
}

// The C runtime writes exponents with three digits ("5.0e-001") unless told to write two, as
// the class library's formatting does ("5.0e-01") and as every text of this program expects.
// The switch is process-wide and looked up by name: a runtime without it keeps its own form.
static void UseTwoDigitExponents()
{
    // Only the first call looks the switch up.
    static bool done = false;
    if (done)
        return;
    done = true;
    typedef unsigned int(__cdecl * SetOutputFormat)(unsigned int);
    HMODULE crt = ::GetModuleHandleW(L"msvcrt.dll");
    SetOutputFormat set = crt ? (SetOutputFormat)(void*)::GetProcAddress(crt, "_set_output_format") : nullptr;
    if (set)
        set(1 /* _TWO_DIGIT_EXPONENT */);
}

void CString::FormatV(LPCWSTR fmt, va_list args)
{
    UseTwoDigitExponents();
    // The system's own formatter: %s takes a wide string in wide functions.
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        // Each attempt consumes its argument list, so every try works on a fresh copy of args.
        va_copy(copy, args);
        int n = _vsnwprintf(buf.data(), buf.size(), fmt ? fmt : L"", copy);
        va_end(copy);
        // A result that fills the buffer exactly has no terminator and is retried with a larger
        // buffer, as is the -1 returned on truncation.
        if (n >= 0 && (size_t)n < buf.size()) {
            m_s.assign(buf.data(), (size_t)n);
            return;
        }
        // Sizes go 256, 1024 and so on up to 67,108,864 characters; the attempt at that size is
        // the last.
        if (buf.size() > (1u << 24)) {  // a format that never fits: keep what fits
            m_s.assign(buf.data(), buf.size() - 1);
            return;
        }
        buf.resize(buf.size() * 4);
    }
}

void CString::Format(LPCWSTR fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    FormatV(fmt, a);
    va_end(a);
}

void CString::Format(UINT nFormatID, ...)
{
    CString f;
    // A missing string resource leaves the format empty, so the result is empty.
    f.LoadString(nFormatID);
    va_list a;
    va_start(a, nFormatID);
    FormatV(f, a);
    va_end(a);
}

void CString::AppendFormat(LPCWSTR fmt, ...)
{
    CString s;
    va_list a;
    va_start(a, fmt);
    s.FormatV(fmt, a);
    va_end(a);
    // Formats into a temporary and then appends, so the string changes only once formatting is
    // done.
    m_s += s.m_s;
}

CString CString::Formatted(LPCWSTR fmt, ...)
{
    CString s;
    va_list a;
    va_start(a, fmt);
    s.FormatV(fmt, a);
    va_end(a);
    return s;
}

BOOL CString::LoadString(UINT nID)
{
    const wchar_t* p = nullptr;
    // A buffer size of 0 makes LoadStringW return a read-only pointer into the resource and its
    // length; that text is not null-terminated, so it is assigned by count.
    int n = ::LoadStringW(::GetModuleHandleW(nullptr), nID, (LPWSTR)&p, 0);
    if (n <= 0 || !p) {
        m_s.clear();
        return FALSE;
    }
    m_s.assign(p, (size_t)n);
    return TRUE;
}

LPWSTR CString::GetBuffer(int nMinBufLength)
{
    // The caller writes into m_buf, not m_s, so the string keeps its old text until ReleaseBuffer;
    // the pointer lasts until then or until the next GetBuffer.
    m_buf = m_s;
    if ((int)m_buf.size() < nMinBufLength)
        m_buf.resize((size_t)nMinBufLength);
    m_buf.push_back(L'\0');
    m_bufActive = true;
    return &m_buf[0];
}

LPWSTR CString::GetBufferSetLength(int nNewLength)
{
    LPWSTR p = GetBuffer(nNewLength);
    // Sets the buffer to exactly nNewLength characters plus a terminator, cutting longer text: for
    // "hello" and 3 the buffer holds "hel".
    m_buf.resize((size_t)std::max(0, nNewLength) + 1);
    m_buf.back() = L'\0';
    return p;
}

void CString::ReleaseBuffer(int nNewLength)
{
    // Without an active GetBuffer there is nothing to copy back.
    if (!m_bufActive)
        return;
    // -1 means the length runs to the first null written into the buffer.
    if (nNewLength < 0)
        nNewLength = (int)wcsnlen(m_buf.c_str(), m_buf.size());
    nNewLength = std::min(nNewLength, (int)m_buf.size());
    m_s.assign(m_buf.data(), (size_t)nNewLength);
    m_buf.clear();
    m_bufActive = false;
}

void CStringA::Format(LPCSTR fmt, ...)
{
    std::vector<char> buf(256);
    for (;;) {
        // va_start runs again for each attempt, because each call consumes the list.
        va_list a;
        va_start(a, fmt);
        int n = _vsnprintf(buf.data(), buf.size(), fmt ? fmt : "", a);
        va_end(a);
        if (n >= 0 && (size_t)n < buf.size()) {
            m_s.assign(buf.data(), (size_t)n);
            return;
        }
        if (buf.size() > (1u << 24)) {
            m_s.assign(buf.data(), buf.size() - 1);
            return;
        }
        buf.resize(buf.size() * 4);
    }
}
