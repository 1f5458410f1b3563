#include "coledatetime.h"
#include <cmath>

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
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    bool ok = y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 &&
              h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60;
    double v = 0;
    if (ok && ::SystemTimeToVariantTime(&st, &v)) {
        m_dt = v;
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
    // Round to the nearest second, as the class library does.
    double whole = std::floor(m_dt);
    double frac = m_dt - whole;
    double secs = std::floor(frac * 86400.0 + 0.5);
    double v = whole + secs / 86400.0;
    return ::VariantTimeToSystemTime(v, &st) != FALSE;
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
