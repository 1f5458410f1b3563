// The serial number the test flow offers for the next coupon.
#include <gtest/gtest.h>
#include "afxwin.h"
#include "app/peltascriptview.h"

namespace {

TEST(SerialNumber, IncrementKeepsWidthPrefixAndSuffix)
{
    struct Case { LPCWSTR in, out; } cases[] = {
        {L"C-0099", L"C-0100"}, {L"A99", L"A100"}, {L"12X", L"13X"}, {L"LOT", L"LOT1"}, {L"", L"1"},
        {L"S9999999999", L"S10000000000"}};
    for (const Case& c : cases) {
        CString s = c.in;
        CPeltaView::IncrementSerialNumber(s);
        EXPECT_EQ(s, CString(c.out)) << CString(c.in).ToAnsi().c_str();
    }
}

}  // namespace
