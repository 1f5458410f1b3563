/*
 * Wraps a count of seconds since 1970 UTC: the calendar constructors turn local date and time
 * fields into that count through _mktime64, and every getter and Format converts it back to local
 * fields (or UTC fields for FormatGmt) on each call, with nothing cached. GetCurrentTime builds
 * the count from the system clock's file time instead of the run-time library.
 */
#include "ctime.h"

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    // Zero-initialised so the fields left unset (day of week, day of year) start at zero;
    // _mktime64 normalises out-of-range fields, so month 13 of 2020 becomes January 2021.
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    // -1 lets the run-time library decide whether daylight saving applies to that local time.
    t.tm_isdst = nDST;
    m_time = _mktime64(&t);
    // A time _mktime64 cannot represent becomes 0, so a bad date cannot be told apart from the
    // first second of 1970 UTC.
    if (m_time == -1)
        m_time = 0;
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

// Seconds since 1970 UTC straight from the system clock: the run-time library's _time64 asks
// for the time zone on every call, which under Wine costs several microseconds, paid by every
// trace made (a document of thousands of definitions makes thousands).
CTime WINAPI CTime::GetCurrentTime()
{
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    const ULONGLONG ticks = (ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime;   // 100 ns since 1601
    const ULONGLONG kTicksPerSecond = 10000000ULL, kSecondsFrom1601To1970 = 11644473600ULL;
    // Integer division drops the fraction of a second. Example: 116444736000000000 ticks /
    // 10000000 = 11644473600 seconds, minus 11644473600 gives 0, the first second of 1970 UTC.
    return CTime((__time64_t)(ticks / kTicksPerSecond - kSecondsFrom1601To1970));
}

bool CTime::GetLocalTm(struct tm* ptm) const
{
    // True only when the run-time library could convert m_time to local fields.
    return _localtime64_s(ptm, &m_time) == 0;
}

bool CTime::GetGmtTm(struct tm* ptm) const
{
    return _gmtime64_s(ptm, &m_time) == 0;
}

// Gives the local fields of t, or year 1970, January 1 with every other field zero when the
// conversion fails, so the getters below never read uninitialised fields.
static struct tm LocalOf(__time64_t t)
{
    struct tm r = {};
    if (_localtime64_s(&r, &t) != 0) {
        r = {};
        r.tm_year = 70;
        r.tm_mday = 1;
    }
    return r;
}

// Each getter converts m_time again, so reading year, month and day costs three conversions.
int CTime::GetYear() const { return LocalOf(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalOf(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalOf(m_time).tm_mday; }
int CTime::GetHour() const { return LocalOf(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalOf(m_time).tm_min; }
int CTime::GetSecond() const { return LocalOf(m_time).tm_sec; }
// tm_wday counts from 0 for Sunday, so the result runs from 1 to 7.
int CTime::GetDayOfWeek() const { return LocalOf(m_time).tm_wday + 1; }

// Leaves st untouched and returns FALSE when the local conversion fails; milliseconds are always
// 0.
BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t = {};
    if (!GetLocalTm(&t))
        return FALSE;
    st = {};
    st.wYear = (WORD)(t.tm_year + 1900);
    st.wMonth = (WORD)(t.tm_mon + 1);
    st.wDay = (WORD)t.tm_mday;
    // Counts from 0 for Sunday here, unlike GetDayOfWeek, which counts from 1.
    st.wDayOfWeek = (WORD)t.tm_wday;
    st.wHour = (WORD)t.tm_hour;
    st.wMinute = (WORD)t.tm_min;
    st.wSecond = (WORD)t.tm_sec;
    return TRUE;
}

static CString FormatTm(const struct tm& t, LPCWSTR fmt)
{
    wchar_t buf[512];
    // wcsftime returns 0 when the result with its terminator does not fit in 512 characters, and
    // that case comes back as an empty string; a null format is treated as an empty one.
    size_t n = wcsftime(buf, _countof(buf), fmt ? fmt : L"", &t);
    return CString(buf, (int)n);
}

CString CTime::Format(LPCWSTR pszFormat) const
{
    struct tm t = {};
    if (!GetLocalTm(&t))
        return CString();
    return FormatTm(t, pszFormat);
}

CString CTime::FormatGmt(LPCWSTR pszFormat) const
{
    struct tm t = {};
    if (!GetGmtTm(&t))
        return CString();
    return FormatTm(t, pszFormat);
}
