// The dump file of a fully processed acquisition: one text line per sample with the records of
// the run, seven values while the reference lasts and six afterwards, then a NUL byte.
//
// The numbers are written as the C runtime's "%g" writes them, byte for byte, but without it:
// the runtime takes over half a microsecond a number under Wine, and a dump holds about 48,000
// of them, most of what a dump cost. Six significant digits are rounded from the value's exact
// binary value with halves away from zero (the runtime's rule); infinities and NaNs, which only
// a broken run produces, are still left to the runtime.
#include "tdrdeviceimpl.h"
#include "tdrrecords.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const int kMaxPow10 = 22;   // the largest power of ten a double holds exactly

// Six significant digits of a positive finite value a: digits (100000 to 999999) and the
// decimal exponent of the first one, rounded half away from zero.
//
// The quick way scales a by an exact power of ten into [1e5, 1e6): one rounding, at most 1.2e-10
// off, so only a value whose scaled fraction lies within 1e-9 of one half can round otherwise
// than its exact value does. Those, and values whose scale needs an inexact power of ten, take
// the exact way.
bool SixDigitsQuick(double a, long& digits, int& exponent)
{
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = (int)((bits >> 52) & 0x7FF) - 1023;   // a lies in [2^e2, 2^(e2+1))
    if (e2 < -60 || e2 > 90)
        return false;
    // floor(e2 x log10(2)) is floor(log10(a)) or one less.
    int x = (int)std::floor(e2 * 0.30102999566398120);
    double y = 0.0;
    for (int tries = 0; tries < 2; ++tries, ++x) {
        const int k = 5 - x;
        if (k > kMaxPow10 || k < -kMaxPow10)
            return false;
        y = k >= 0 ? a * kPow10[k] : a / kPow10[-k];
        if (y < 1e6)
            break;
    }
    if (y >= 1e6)
        return false;
    const double whole = (double)(long)y;
    const double fraction = y - whole;
    if (std::fabs(fraction - 0.5) < 1e-9)
        return false;
    digits = (long)whole + (fraction > 0.5 ? 1 : 0);
    exponent = x;
    if (digits >= 1000000) {   // 999999.5 and above: one more digit before the point
        digits = 100000;
        ++exponent;
    }
    return true;
}

// The exact way: the standard library's conversion rounds the exact value, but halves to even;
// a value exactly half way above even digits is moved up. Such a value has seven significant
// digits, the last a 5, so its exponent lies between -4 and 20 (beyond, no double holds one).
void SixDigitsExact(double a, long& digits, int& exponent)
{
    char buf[128];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 5);
    *r.ptr = '\0';
    digits = (buf[0] - '0') * 100000L + std::strtol(buf + 2, nullptr, 10);   // "d.ddddde+x"
    exponent = std::atoi(std::strchr(buf, 'e') + 1);
    if (digits % 2 != 0 || exponent < -4 || exponent > 20)
        return;
    // The whole exact expansion of such a value fits in a hundred digits.
    r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 100);
    *r.ptr = '\0';
    const char* e = std::strchr(buf, 'e');
    const long first = (buf[0] - '0') * 100000L + (buf[2] - '0') * 10000L + (buf[3] - '0') * 1000L +
                       (buf[4] - '0') * 100L + (buf[5] - '0') * 10L + (buf[6] - '0');
    if (first != digits || buf[7] != '5' || std::atoi(e + 1) != exponent)
        return;
    for (const char* p = buf + 8; p < e; ++p)
        if (*p != '0')
            return;
    if (++digits >= 1000000) {
        digits = 100000;
        ++exponent;
    }
}

// How many exponent digits the runtime writes at least (three, or two once the program
// switched it to two), asked of the runtime itself once per dump.
int RuntimeExponentDigits()
{
    wchar_t probe[16];
    const int n = _snwprintf(probe, 16, L"%g", 1e10);   // "1e+010" or "1e+10"
    return n > 3 ? n - 3 : 2;
}

// Appends v as the runtime's "%g" writes it; returns the new end.
char* AppendNumber(char* p, double v, int nExponentDigits)
{
    if (!std::isfinite(v)) {
        wchar_t w[32];
        const int n = _snwprintf(w, 32, L"%g", v);
        for (int i = 0; i < n; ++i)
            *p++ = (char)w[i];   // "1.#INF", "-1.#IND", ...: plain ASCII
        return p;
    }
    if (std::signbit(v))
        *p++ = '-';
    const double a = std::fabs(v);
    if (a == 0.0) {
        *p++ = '0';
        return p;
    }
    long digits;
    int x;
    if (!SixDigitsQuick(a, digits, x))
        SixDigitsExact(a, digits, x);
    char d[6];
    for (int i = 5; i >= 0; --i, digits /= 10)
        d[i] = (char)('0' + digits % 10);
    int last = 5;   // trailing zeros are not written, nor a point with nothing after it
    while (last > 0 && d[last] == '0')
        --last;

    if (x >= -4 && x < 6) {
        if (x < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > x; --i)
                *p++ = '0';
            for (int i = 0; i <= last; ++i)
                *p++ = d[i];
            return p;
        }
        for (int i = 0; i <= x; ++i)
            *p++ = d[i];
        if (last > x) {
            *p++ = '.';
            for (int i = x + 1; i <= last; ++i)
                *p++ = d[i];
        }
        return p;
    }
    *p++ = d[0];
    if (last > 0) {
        *p++ = '.';
        for (int i = 1; i <= last; ++i)
            *p++ = d[i];
    }
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    char e[8];
    int n = 0;
    for (int u = x < 0 ? -x : x; u > 0 || n < nExponentDigits; u /= 10)
        e[n++] = (char)('0' + u % 10);
    while (n > 0)
        *p++ = e[--n];
    return p;
}

}  // namespace

void CTdrDeviceImpl::WriteDumpFile(const double* ref, int N)
{
    if (TdrLiveModeIsOn() || OutputFilePath.IsEmpty())
        return;
    // Written beside the target and put in place when complete, so a failed write never
    // leaves a half-written dump; a file that cannot be written is skipped silently.
    CMirrorFile f;
    if (!f.Open(OutputFilePath, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary))
        return;
    // The text goes out in pieces from one small buffer: a buffer for all of it would be fresh
    // memory at every dump, and fresh memory costs more under Wine than the formatting. Every
    // character is ASCII, which each ANSI code page keeps as it is: the text is its own ANSI
    // form.
    const int nExponentDigits = RuntimeExponentDigits();
    const double* const columns[7] = {RawCopy, RawSamples, DerivativeTrace, LevelTrace,
                                      ImpedanceTrace, DerivativeDisplay, ref};
    const size_t kLongestLine = 7 * 24;   // seven of the longest number and ", "
    static char buffer[32768];
    char* p = buffer;
    try {
        for (int i = 0; i < TDR_SAMPLES; ++i) {
            if ((size_t)(buffer + sizeof buffer - p) < kLongestLine + 1) {
                f.Write(buffer, (UINT)(p - buffer));
                p = buffer;
            }
            const int nValues = i < N ? 7 : 6;
            for (int c = 0; c < nValues; ++c) {
                if (c > 0) {
                    *p++ = ',';
                    *p++ = ' ';
                }
                p = AppendNumber(p, columns[c][i], nExponentDigits);
            }
            *p++ = '\n';
        }
        *p++ = '\0';
        f.Write(buffer, (UINT)(p - buffer));
        f.Close();
    } catch (CException* e) {
        e->Delete();
        f.Abort();
    }
}
