// CTime (seconds since 1970 UTC, shown in local time), CTimeSpan.
#pragma once
#include "cstring.h"
#include <ctime>

// Signed length of time in whole seconds; negative when the first time of a subtraction is the
// earlier one.
class CTimeSpan {
public:
    CTimeSpan() : m_span(0) {}
    CTimeSpan(__time64_t t) : m_span(t) {}
    // Example: 1 day, 2 hours, 3 minutes, 4 seconds gives 86400 + 7200 + 180 + 4 = 93784 seconds.
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(((LONGLONG)lDays * 24 * 3600) + (LONGLONG)nHours * 3600 + (LONGLONG)nMins * 60 + nSecs) {}
    // Division truncates toward zero, so every part of a negative span is zero or negative: -90
    // seconds gives -1 total minute and -30 seconds.
    LONGLONG GetDays() const { return m_span / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    // Hours left over after whole days: 93784 seconds is 26 total hours and 1 day, so 2.
    LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    // 93784 seconds is 1563 total minutes and 26 total hours, so 1563 - 1560 = 3.
    LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    // 93784 - 1563 * 60 = 4.
    LONG GetSeconds() const { return (LONG)(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const { return m_span; }
    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
    bool operator==(CTimeSpan s) const { return m_span == s.m_span; }
    bool operator!=(CTimeSpan s) const { return m_span != s.m_span; }
    bool operator<(CTimeSpan s) const { return m_span < s.m_span; }
    bool operator>(CTimeSpan s) const { return m_span > s.m_span; }
private:
    __time64_t m_span;
};

// Holds seconds since 1970 UTC; arithmetic and comparisons work on that count alone, so the time
// zone matters only when fields are read or formatted.
class CTime {
public:
    CTime() : m_time(0) {}
    CTime(__time64_t t) : m_time(t) {}
    // Local time; nDST -1 lets the system decide.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    static CTime WINAPI GetCurrentTime();

    __time64_t GetTime() const { return m_time; }
    bool GetLocalTm(struct tm* ptm) const;
    bool GetGmtTm(struct tm* ptm) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;   // 1 = Sunday
    BOOL GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime-style formats, in local time (FormatGmt: UTC).
    CString Format(LPCWSTR pszFormat) const;
    CString FormatGmt(LPCWSTR pszFormat) const;

    // Subtracting two times yields a span; adding or subtracting a span moves a time by that many
    // seconds.
    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }
private:
    __time64_t m_time;
};
