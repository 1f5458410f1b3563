/*
 * Tests of the string and time classes. Each test builds values and checks them against expected
 * text or numbers, mostly through tables walked by a loop. The string test covers formatting, ANSI
 * conversion, trimming, searching, slicing, replacing, tokenizing and direct buffer access. The
 * time test covers calendar parts, formatting, spans, date values before and after 1899-12-30, and
 * the current time.
 */
#include <gtest/gtest.h>
#include "afx.h"

TEST(String, FormatFollowsTheSystemsWideRules)
{
    // Each case pairs an already formatted result with the text the loop below expects it to
    // equal.
    struct Case { CString got; const wchar_t* expect; };
    const Case cases[] = {
        {CString::Formatted(L"%s=%d", L"n", 42), L"n=42"},
        {CString::Formatted(L"%.2lf Ohms", 50.005), L"50.01 Ohms"},   // "%lf" as the reports use it
        {CString::Formatted(L"%hs", "ansi"), L"ansi"},
        {CString::Formatted(L"%5.1f", 3.14159), L"  3.1"},
        {CString::Formatted(L"%08X", 0xE0001234u), L"E0001234"},
        {CString::Formatted(L"%I64d", (long long)-5000000000LL), L"-5000000000"},
        // Exponents of two digits, as the class library writes them (the C runtime alone
        // writes three).
        {CString::Formatted(L"%5.4e", 0.5), L"5.0000e-01"},
        {CString::Formatted(L"%5.3e", 2e6), L"2.000e+06"},
        {CString::Formatted(L"%E", -1.5e-300), L"-1.500000E-300"},
        {CString::Formatted(L"%g", 1e-5), L"1e-05"},
        {CString::Formatted(L"%5.4e*X^%d", 1234.5, 2), L"1.2345e+03*X^2"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.got, c.expect);
    // Longer than any first guess of the buffer size.
    CString big(L'x', 5000);
    // 5000 characters plus the two brackets give a length of 5002.
    EXPECT_EQ(CString::Formatted(L"[%s]", (LPCWSTR)big).GetLength(), 5002);
}

TEST(String, AnsiConversionRoundTripsTheCodePage)
{
    CString s(L"Coupon 12 - \u00e9t\u00e9");
    std::string a = s.ToAnsi();
    // Passes only where the ANSI code page holds the accented letters; otherwise the round trip
    // would not come back equal.
    EXPECT_TRUE(CString(a.c_str()) == s);
    EXPECT_TRUE(CString("plain") == L"plain");
    EXPECT_STREQ(CStringA(CString(L"abc")), "abc");
}

TEST(String, EditingAndSearching)
{
    CString s(L"  Single - 1  ");
    s.Trim();
    EXPECT_STREQ(s, L"Single - 1");
    // After Trim the text is "Single - 1", so '-' is at 7, "gle" starts at 3, the last blank is at
    // 8 and Mid(9) is "1".
    EXPECT_EQ(s.Find(L'-'), 7);
    EXPECT_EQ(s.Find(L"gle"), 3);
    EXPECT_EQ(s.ReverseFind(L' '), 8);
    EXPECT_STREQ(s.Left(6), L"Single");
    EXPECT_STREQ(s.Right(1), L"1");
    EXPECT_STREQ(s.Mid(9), L"1");
    // A start past the end, or a negative count, gives an empty string.
    EXPECT_STREQ(s.Mid(50), L"");
    EXPECT_STREQ(s.Left(-3), L"");
    // Replace returns how many occurrences it replaced.
    EXPECT_EQ(s.Replace(L" - ", L"/"), 1);
    EXPECT_STREQ(s, L"Single/1");
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
    EXPECT_LT(CString(L"abc").Compare(L"abd"), 0);

    int pos = 0;
    CString line(L"a,,b,c");
    CString tokens[3];
    // The empty field between the two commas is skipped, so three calls yield a, b and c, each
    // advancing pos.
    for (auto& t : tokens) t = line.Tokenize(L",", pos);
    EXPECT_STREQ(tokens[0], L"a");
    EXPECT_STREQ(tokens[1], L"b");
    EXPECT_STREQ(tokens[2], L"c");
    // Once the tokens run out, Tokenize returns empty and sets pos to -1.
    EXPECT_TRUE(line.Tokenize(L",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);

    CString b;
    // Room for 10 characters; "buffer" and its terminator fit, and ReleaseBuffer takes the length
    // from the terminator.
    wchar_t* p = b.GetBuffer(10);
    wcscpy(p, L"buffer");
    b.ReleaseBuffer();
    EXPECT_STREQ(b, L"buffer");
}

TEST(Time, LocalPartsAndFormats)
{
    // 2024 is a leap year, so February 29 is valid and March 1 follows it by one day.
    CTime t(2024, 2, 29, 13, 45, 7);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 7);
    EXPECT_STREQ(t.Format(L"%Y-%m-%d %H:%M:%S"), L"2024-02-29 13:45:07");
    EXPECT_EQ((CTime(2024, 3, 1, 13, 45, 7) - t).GetDays(), 1);

    COleDateTime d(1899, 12, 31, 12, 0, 0);
    // The date value counts days from 1899-12-30, so noon on 12-31 is 1 + 0.5.
    EXPECT_DOUBLE_EQ((double)d, 1.5);
    EXPECT_EQ(COleDateTime(2024, 2, 29, 13, 45, 7).GetMinute(), 45);
    // Month 13 is refused with an invalid status.
    EXPECT_EQ(COleDateTime(2024, 13, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    COleDateTime fromTime(t);
    EXPECT_EQ(fromTime.GetSecond(), 7);

    // Before 1899-12-30 the fraction's absolute value is the time of day, counted forward
    // from the day's midnight; a date rounds to the nearest second along the time line.
    struct Date {
        double value;
        const wchar_t* text;
        double days;   // along the time line from 1899-12-30 00:00
    } dates[] = {
        {-1.25, L"1899-12-29 06:00:00", -0.75},
        {-1.75, L"1899-12-29 18:00:00", -0.25},
        {-1.9999999, L"1899-12-30 00:00:00", -0.0000001},
        {-2.0000001, L"1899-12-28 00:00:00", -1.9999999},
        {-3.5000058, L"1899-12-27 12:00:01", -2.4999942},
        {-0.5, L"1899-12-30 12:00:00", 0.5},
        {1.5, L"1899-12-31 12:00:00", 1.5},
    };
    for (const Date& c : dates) {
        EXPECT_STREQ(COleDateTime(c.value).Format(L"%Y-%m-%d %H:%M:%S"), c.text) << c.value;
        EXPECT_NEAR(AfxDateToDays(c.value), c.days, 1e-9) << c.value;
        // -0.5 names the same moment as 0.5 (12:00 on 1899-12-30), so only values outside (-1, 0)
        // are checked to come back unchanged.
        if (c.value <= -1.0 || c.value >= 0.0) EXPECT_NEAR(AfxDaysToDate(c.days), c.value, 1e-9) << c.value;
    }
    // Day -1 is 12-29, and 06:00 adds 0.25 to the fraction: -1.25.
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 29, 6, 0, 0).m_dt, -1.25);
    EXPECT_DOUBLE_EQ(COleDateTime(1899, 12, 27, 18, 0, 0).m_dt, -3.75);
    EXPECT_STREQ(COleDateTime(1850, 6, 1, 10, 30, 15).Format(L"%Y-%m-%d %H:%M:%S"), L"1850-06-01 10:30:15");
    // Spans count along the time line across 1899-12-30 too.
    EXPECT_STREQ((COleDateTime(1899, 12, 29, 18, 0, 0) + COleDateTimeSpan(0, 12, 0, 0)).Format(L"%Y-%m-%d %H:%M"),
                 L"1899-12-30 06:00");
    // 06:00 on 12-30 is 0.25 days and 18:00 on 12-28 is -1.25 on the time line; the 1.5-day gap is
    // 36 hours.
    EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 30, 6, 0, 0) - COleDateTime(1899, 12, 28, 18, 0, 0)).GetTotalHours(), 36.0);

    // The current time is seconds since 1970 UTC, as the run-time library counts them.
    const __time64_t before = _time64(nullptr);
    // Read between two run-time clock readings, so it must fall between them.
    const __time64_t now = CTime::GetCurrentTime().GetTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, _time64(nullptr));
}
