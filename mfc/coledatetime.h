// COleDateTime: the class library's date, days since 1899-12-30 with the time of day as the
// fraction (the system's variant date).
#pragma once
#include "ctime.h"
#include <oleauto.h>

// Dates on a straight time line. The class library's dates before 1899-12-30 hold the time of
// day as the absolute value of their fraction (-1.25 is 1899-12-29 06:00, 0.75 days before
// 1899-12-30 00:00), so within such a day the value falls as the time goes on. AfxDateToDays
// gives the days since 1899-12-30 00:00 that a date lies after (negative before), which grow
// with the time throughout; AfxDaysToDate gives the date of such a count. Dates from
// 1899-12-30 on are their own count.
double AfxDateToDays(DATE date);
DATE AfxDaysToDate(double days);

class COleDateTimeSpan {
public:
    COleDateTimeSpan() : m_span(0) {}
    COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(lDays + nHours / 24.0 + nMins / 1440.0 + nSecs / 86400.0) {}
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 1440; }
    double GetTotalSeconds() const { return m_span * 86400; }
    operator double() const { return m_span; }
    double m_span;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() : m_dt(0), m_status(valid) {}
    COleDateTime(DATE dtSrc) : m_dt(dtSrc), m_status(valid) {}
    COleDateTime(const CTime& t);
    COleDateTime(const SYSTEMTIME& st);
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    static COleDateTime WINAPI GetCurrentTime();

    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }
    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus s) { m_status = s; }
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;

    // Format(): the system's locale date and time text; Format(fmt): strftime-style codes.
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    CString Format(LPCWSTR lpszFormat) const;
    bool ParseDateTime(LPCWSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

    operator DATE() const { return m_dt; }
    // Spans count along the time line, before 1899-12-30 too.
    COleDateTime operator+(COleDateTimeSpan s) const { return COleDateTime(AfxDaysToDate(AfxDateToDays(m_dt) + s.m_span)); }
    COleDateTime operator-(COleDateTimeSpan s) const { return COleDateTime(AfxDaysToDate(AfxDateToDays(m_dt) - s.m_span)); }
    COleDateTimeSpan operator-(const COleDateTime& d) const
    {
        return COleDateTimeSpan(AfxDateToDays(m_dt) - AfxDateToDays(d.m_dt));
    }

    DATE m_dt;
    DateTimeStatus m_status;
};
