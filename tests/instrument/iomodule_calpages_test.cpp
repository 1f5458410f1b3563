/*
 * Checks the byte layout of the calibration pages. Integers and floats are packed as 32-bit
 * little-endian values, and text is stored as two-byte units, low byte first, cut to 32 units with
 * zero fill. ReadStoredInt only accepts stored numbers inside a given range.
 */
#include <gtest/gtest.h>
#include "instrument/calpages.h"
#include <cmath>
#include <limits>

namespace {

TEST(CalPageEncoding, FloatsAndIntsAreLittleEndian)
{
    BYTE p[8];
    CalPages::PutInt32(p, CalPages::HeaderMagic);
    EXPECT_EQ(0x31, p[0]);   // 54321 = 0x0000D431
    EXPECT_EQ(0xD4, p[1]);
    EXPECT_EQ(0x00, p[2]);
    EXPECT_EQ(CalPages::HeaderMagic, CalPages::GetInt32(p));
    // 23000 is exactly representable as a float, so it reads back unchanged.
    CalPages::PutFloat(p + 4, 23000.0);   // 0x46B3B000
    EXPECT_EQ(0x00, p[4]);
    EXPECT_EQ(0xB0, p[5]);
    EXPECT_EQ(0xB3, p[6]);
    EXPECT_EQ(0x46, p[7]);
    EXPECT_EQ(23000.0, CalPages::GetFloat(p + 4));
}

TEST(CalPageEncoding, TextsAreCutTo32UnitsAndEndAtTheFirstZero)
{
    BYTE pages[64];
    CString longText = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";   // 40 units
    CalPages::EncodeText(longText, pages);
    EXPECT_EQ(longText.Left(32), CalPages::DecodeText(pages));
    CString shortText = L"Operator \x00e9\x4e2d 26-12-16";   // 20 units, non-ASCII kept
    ASSERT_EQ(20, shortText.GetLength());
    // The 0xCC fill makes the zero padding after the text visible.
    memset(pages, 0xCC, sizeof pages);
    CalPages::EncodeText(shortText, pages);
    EXPECT_EQ(shortText, CalPages::DecodeText(pages));
    for (int i = 40; i < 64; ++i)
        EXPECT_EQ(0, pages[i]) << i;
    // The nine units before it put the accented letter at bytes 18 and 19, low byte first.
    EXPECT_EQ(0xE9, pages[18]);
    EXPECT_EQ(0x00, pages[19]);
}

TEST(CalPageEncoding, StoredCountsAndIndicesAreCheckedBeforeUse)
{
    const double inf = std::numeric_limits<double>::infinity();
    // With the range 50 to 300, a value is truncated toward zero, so 299.9 gives 299 and 49.9
    // falls below. Negative, NaN, infinite and out-of-range values are refused and leave the
    // output at -7.
    struct Case { double stored; bool ok; int value; } cases[] = {
        {300.0, true, 300}, {299.9, true, 299}, {50.0, true, 50}, {49.9, false, 0},
        {301.0, false, 0}, {-1.0, false, 0}, {std::nan(""), false, 0}, {inf, false, 0},
        {3e9, false, 0},
    };
    for (const Case& c : cases) {
        int v = -7;
        EXPECT_EQ(c.ok, CalPages::ReadStoredInt(c.stored, 50, 300, v)) << c.stored;
        EXPECT_EQ(c.ok ? c.value : -7, v) << c.stored;
    }
}

} // namespace
