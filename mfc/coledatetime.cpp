#include "coledatetime.h"
#include <cmath>

double AfxDateToDays(DATE date)
{
    if (!(date < 0.0))
        return date;
    const double day = std::ceil(date);   // the day's number: the value without its fraction
    return day + (day - date);
}

DATE AfxDaysToDate(double days)
{
    if (!(days < 0.0))
        return days;
    const double day = std::floor(days);
    const DATE date = day - (days - day);
    // A count a hair below midnight may leave a time of day that rounds to a whole day (above
    // all a count a hair below 0, whose fraction 1 - 1e-17 is 1.0): the date is that
    // midnight, the start of the next day, not the start of the day before (-2.0, two days
    // early, for a hair below 1899-12-30 00:00).
    return date > day - 1.0 ? date : day + 1.0;
}

COleDateTime::COleDateTime(const CTime& t) : m_dt(0), m_status(valid)
{
    SYSTEMTIME st;
    if (t.GetAsSystemTime(st))
        *this = COleDateTime(st);
    else
        m_status = invalid;
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) : m_dt(0), m_status(valid)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime::COleDateTime(int y, int mo, int d, int h, int mi, int s) : m_dt(0), m_status(valid)
{
    SetDateTime(y, mo, d, h, mi, s);
}

COleDateTime WINAPI COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    st.wMilliseconds = 0;
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    bool ok = y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 &&
              h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
    double day = 0;
    // The day from the system, the time of day added along the time line (a date before
    // 1899-12-30 carries it as the fraction's absolute value).
    if (ok && ::SystemTimeToVariantTime(&st, &day)) {
        m_dt = AfxDaysToDate(day + (h * 3600 + mi * 60 + s) / 86400.0);
        m_status = valid;
    } else {
        m_dt = 0;
        m_status = invalid;
    }
    return m_status == valid ? 0 : 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    if (m_status != valid)
        return false;
    // Rounded to the nearest second along the time line, as the class library does: a date a
    // hair before midnight is the next day's 00:00:00, before 1899-12-30 as after it.
    const double seconds = std::floor(AfxDateToDays(m_dt) * 86400.0 + 0.5);
    if (!std::isfinite(seconds))
        return false;
    const double day = std::floor(seconds / 86400.0);
    const int second = (int)(seconds - day * 86400.0);
    if (!::VariantTimeToSystemTime(day, &st))
        return false;
    st.wHour = (WORD)(second / 3600);
    st.wMinute = (WORD)(second / 60 % 60);
    st.wSecond = (WORD)(second % 60);
    st.wMilliseconds = 0;
    return true;
}

#define OLE_PART(name, field) \
    int COleDateTime::name() const { SYSTEMTIME st; return GetAsSystemTime(st) ? (int)st.field : -1; }
OLE_PART(GetYear, wYear)
OLE_PART(GetMonth, wMonth)
OLE_PART(GetDay, wDay)
OLE_PART(GetHour, wHour)
OLE_PART(GetMinute, wMinute)
OLE_PART(GetSecond, wSecond)
#undef OLE_PART

int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME st;
    return GetAsSystemTime(st) ? st.wDayOfWeek + 1 : -1;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const
{
    if (m_status == null)
        return CString();
    if (m_status != valid)
        return L"Invalid DateTime";
    BSTR b = nullptr;
    if (FAILED(::VarBstrFromDate(m_dt, lcid, dwFlags, &b)) || !b)
        return L"Invalid DateTime";
    CString r(b);
    ::SysFreeString(b);
    return r;
}

CString COleDateTime::Format(LPCWSTR fmt) const
{
    if (m_status == null)
        return CString();
    SYSTEMTIME st;
    if (m_status != valid || !GetAsSystemTime(st))
        return L"Invalid DateTime";
    struct tm t = {};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_hour = st.wHour;
    t.tm_min = st.wMinute;
    t.tm_sec = st.wSecond;
    t.tm_wday = st.wDayOfWeek;
    t.tm_isdst = -1;
    wchar_t buf[512];
    size_t n = wcsftime(buf, _countof(buf), fmt ? fmt : L"", &t);
    return CString(buf, (int)n);
}

bool COleDateTime::ParseDateTime(LPCWSTR lpszDate, DWORD dwFlags, LCID lcid)
{
    DATE d = 0;
    if (!lpszDate || FAILED(::VarDateFromStr(const_cast<LPWSTR>(lpszDate), lcid, dwFlags, &d))) {
        m_status = invalid;
        return false;
    }
    m_dt = d;
    m_status = valid;
    return true;
}
