/*
 * Converts calibration-page bytes to and from values. Int32 is always stored least significant
 * byte first, whatever the host order. Doubles are stored as 4-byte IEEE singles through a bit
 * copy, so they lose precision. Texts are stored as 16-bit units, and two checks vet values read
 * back.
 */
#include "instrument/calpages.h"
#include <cmath>
#include <cstring>

namespace CalPages {

void PutInt32(BYTE* p, int value)
{
    DWORD v = (DWORD)value;
    for (int i = 0; i < 4; ++i)
        p[i] = (BYTE)(v >> (8 * i));
}

int GetInt32(const BYTE* p)
{
    return (int)((DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24));
}

void PutFloat(BYTE* p, double value)
{
    // Narrowing to float rounds the value. For example, 0.1 reads back as about 0.10000000149.
    float f = (float)value;
    DWORD bits;
    std::memcpy(&bits, &f, 4);
    PutInt32(p, (int)bits);
}

double GetFloat(const BYTE* p)
{
    DWORD bits = (DWORD)GetInt32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void EncodeText(const CString& text, BYTE pages[64])
{
    std::memset(pages, 0, 64);
    int n = text.GetLength();
    // A text of exactly 32 units fills all 64 bytes and has no zero unit, and DecodeText then
    // stops at 32.
    if (n > 32)
        n = 32;
    const wchar_t* s = text;
    for (int i = 0; i < n; ++i) {
        pages[2 * i] = (BYTE)(s[i] & 0xFF);
        pages[2 * i + 1] = (BYTE)(s[i] >> 8);
    }
}

CString DecodeText(const BYTE pages[64])
{
    // 33 units leave room for the terminator after a full 32-unit text.
    wchar_t units[33];
    int n = 0;
    for (; n < 32; ++n) {
        wchar_t u = (wchar_t)(pages[2 * n] | (pages[2 * n + 1] << 8));
        if (u == 0)
            break;
        units[n] = u;
    }
    units[n] = 0;
    return CString(units);
}

bool ReadStoredInt(double stored, int low, int high, int& value)
{
    if (!std::isfinite(stored))
        return false;
    // Truncation is toward zero, so 49.9 gives 49 and -0.7 gives 0, which is accepted when low is
    // 0.
    double t = std::trunc(stored);
    if (t < low || t > high)
        return false;
    value = (int)t;
    return true;
}

bool AllFinite(const double* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

} // namespace CalPages
