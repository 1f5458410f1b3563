// CString: the class library's UTF-16 string, with printf-style formatting, comparison and
// conversion to and from the ANSI code page. CStringA holds ANSI text for the few places
// that need bytes (PDF text, CSV files, the dump file).
#pragma once
#include "afxdefs.h"
#include <string>
#include <cstdarg>
#include <algorithm>

// Declared ahead so CString can take a CStringA in a constructor before CStringA is defined.
class CStringA;

// Every operation works on the wide string m_s; the GetBuffer family keeps a separate writable
// copy in m_buf while m_bufActive is set.
class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A null pointer gives an empty string.
    CString(LPCWSTR psz) : m_s(psz ? psz : L"") {}
    // Copies exactly nLength characters, embedded zeros included; a negative length counts as 0
    // and a null pointer gives an empty string whatever the length.
    CString(LPCWSTR psz, int nLength) : m_s(psz ? std::wstring(psz, (size_t)std::max(0, nLength)) : std::wstring()) {}
    CString(LPCSTR psz);                        // from the ANSI code page
    CString(LPCSTR psz, int nLength);
    CString(const CStringA& s);
    // A count of zero or less gives an empty string; CString(L'-', 3) gives "---".
    CString(wchar_t ch, int nRepeat = 1) : m_s((size_t)std::max(0, nRepeat), ch) {}
    CString(const std::wstring& s) : m_s(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCWSTR psz) { m_s = psz ? psz : L""; return *this; }
    // ANSI text goes through the converting constructor, so it is read in the ANSI code page.
    CString& operator=(LPCSTR psz) { return *this = CString(psz); }
    CString& operator=(wchar_t ch) { m_s.assign(1, ch); return *this; }

    CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
    CString& operator+=(LPCWSTR psz) { if (psz) m_s += psz; return *this; }
    CString& operator+=(wchar_t ch) { m_s += ch; return *this; }
    // Going through unsigned char maps a byte to the code point of the same value without sign
    // extension: 0xE9 becomes U+00E9, with no code page conversion.
    CString& operator+=(char ch) { m_s += (wchar_t)(unsigned char)ch; return *this; }

    // The pointer stays valid only until m_s is next changed or the string is destroyed.
    operator LPCWSTR() const { return m_s.c_str(); }
    LPCWSTR GetString() const { return m_s.c_str(); }
    const std::wstring& str() const { return m_s; }

    int GetLength() const { return (int)m_s.size(); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    // at() throws std::out_of_range for an index past the end; a negative index also throws,
    // because it becomes a huge size_t.
    wchar_t GetAt(int i) const { return m_s.at((size_t)i); }
    void SetAt(int i, wchar_t ch) { m_s.at((size_t)i) = ch; }
    // Read-only and bounds-checked like GetAt.
    wchar_t operator[](int i) const { return m_s.at((size_t)i); }

    int Compare(LPCWSTR psz) const;
    int CompareNoCase(LPCWSTR psz) const;      // case-insensitive, as the system compares
    int Collate(LPCWSTR psz) const;
    int CollateNoCase(LPCWSTR psz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCWSTR pszCharSet) const;
    CString SpanExcluding(LPCWSTR pszCharSet) const;
    CString Tokenize(LPCWSTR pszTokens, int& iStart) const;

    int Find(wchar_t ch, int nStart = 0) const;
    int Find(LPCWSTR psz, int nStart = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(LPCWSTR pszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(LPCWSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(LPCWSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(LPCWSTR pszTargets);
    int Replace(wchar_t chOld, wchar_t chNew);
    int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
    int Remove(wchar_t ch);
    int Insert(int nIndex, wchar_t ch);
    int Insert(int nIndex, LPCWSTR psz);
    int Delete(int nIndex, int nCount = 1);
    void Truncate(int nNewLength);

    // printf-style formatting with the system's wide-character rules (%s is a wide string,
    // %hs an ANSI one).
    void Format(LPCWSTR pszFormat, ...);
    void FormatV(LPCWSTR pszFormat, va_list args);
    void AppendFormat(LPCWSTR pszFormat, ...);
    void Format(UINT nFormatID, ...);
    BOOL LoadString(UINT nID);
    static CString Formatted(LPCWSTR pszFormat, ...);

    LPWSTR GetBuffer(int nMinBufLength = 0);
    LPWSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

    // ANSI code page conversion.
    std::string ToAnsi() const;

    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, LPCWSTR b) { CString r(a); r += b; return r; }
    friend CString operator+(LPCWSTR a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, wchar_t ch) { CString r(a); r += ch; return r; }
    friend CString operator+(wchar_t ch, const CString& b) { CString r(ch); r += b; return r; }

    // Two CStrings compare their characters exactly; comparing with a raw pointer goes through
    // Compare.
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
    friend bool operator!=(LPCWSTR a, const CString& b) { return !(b == a); }
    // Ordering compares UTF-16 code unit values one by one, with no locale or case rules.
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }
    friend bool operator<=(const CString& a, const CString& b) { return a.m_s <= b.m_s; }
    friend bool operator>=(const CString& a, const CString& b) { return a.m_s >= b.m_s; }

private:
    // The text itself; all reading methods and operators use it.
    std::wstring m_s;
    std::wstring m_buf;   // GetBuffer's writable copy
    bool m_bufActive = false;
};

// CStringW and CString are the same type, so wide and generic code can mix them freely.
typedef CString CStringW;

// ANSI text in the system's ANSI code page.
class CStringA {
public:
    CStringA() = default;
    CStringA(LPCSTR psz) : m_s(psz ? psz : "") {}
    // A negative length counts as 0.
    CStringA(LPCSTR psz, int n) : m_s(psz, (size_t)std::max(0, n)) {}
    // Converts through CString::ToAnsi into the ANSI code page.
    CStringA(const CString& s) : m_s(s.ToAnsi()) {}
    CStringA(const std::string& s) : m_s(s) {}
    operator LPCSTR() const { return m_s.c_str(); }
    LPCSTR GetString() const { return m_s.c_str(); }
    int GetLength() const { return (int)m_s.size(); }
    BOOL IsEmpty() const { return m_s.empty(); }
    const std::string& str() const { return m_s; }
    CStringA& operator+=(const CStringA& s) { m_s += s.m_s; return *this; }
    CStringA& operator+=(LPCSTR psz) { if (psz) m_s += psz; return *this; }
    CStringA& operator+=(char ch) { m_s += ch; return *this; }
    void Format(LPCSTR pszFormat, ...);
    friend bool operator==(const CStringA& a, const CStringA& b) { return a.m_s == b.m_s; }
    friend bool operator!=(const CStringA& a, const CStringA& b) { return a.m_s != b.m_s; }
private:
    std::string m_s;
};

// The class library's conversion helpers.
#define CT2A(s) CStringA(CString(s))
// Each conversion macro builds a temporary object, so a pointer taken from its result is valid
// only until the end of the full expression.
#define CW2A(s) CStringA(CString(s))
#define CA2T(s) CString(s)
#define CA2W(s) CString(s)
#define T2A(s) CT2A(s)
#define A2T(s) CA2T(s)
