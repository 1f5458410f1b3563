/*
 * Checks the scalar, string and time encodings of CArchive against exact bytes, and checks that
 * damaged input raises CArchiveException. Store and Bytes build the byte vectors that are
 * compared. StringHeader computes the expected prefix of a stored string, so each length form can
 * be checked on both sides of its boundaries. The round-trip tests write through a store archive
 * into a CMemFile, rewind it with SeekToBegin and read it back through a load archive on the same
 * file.
 */
#include <gtest/gtest.h>
#include "afx.h"
#include <vector>

namespace {

std::vector<BYTE> Store(void (*fn)(CArchive&))
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return f.Data();
}

std::vector<BYTE> Bytes(std::initializer_list<int> l)
{
    std::vector<BYTE> v;
    for (int b : l) v.push_back((BYTE)b);
    return v;
}

// Header bytes of a stored string: FF FE FF, then the length in its 1-, 3- or 7-byte form.
std::vector<BYTE> StringHeader(size_t n)
{
    std::vector<BYTE> h = {0xFF, 0xFE, 0xFF};
    // At the boundaries, 254 fits one byte and 255 takes FF then FF 00. 65533 takes FF FD FF, and
    // 65534 (0xFFFE) already needs FF FF FF then FE FF 00 00.
    if (n < 0xFF) {
        h.push_back((BYTE)n);
    } else if (n < 0xFFFE) {
        h.push_back(0xFF);
        h.push_back((BYTE)n);
        h.push_back((BYTE)(n >> 8));
    } else {
        for (int b : {0xFF, 0xFF, 0xFF}) h.push_back((BYTE)b);
        for (int i = 0; i < 4; ++i) h.push_back((BYTE)(n >> (8 * i)));
    }
    return h;
}

}  // namespace

TEST(Archive, ScalarsAreLittleEndian)
{
    auto bytes = Store([](CArchive& ar) {
        // As an IEEE double, 1.0 is 0x3FF0000000000000, hence six zero bytes and then F0 3F.
        ar << (int)0x01020304 << (BYTE)0xAB << 1.0 << (WORD)0xBEEF;
    });
    EXPECT_EQ(bytes, Bytes({0x04, 0x03, 0x02, 0x01, 0xAB, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0xEF, 0xBE}));
}

TEST(Archive, StringsOfEveryLengthFormRoundTripToExactBytes)
{
    struct Case { size_t length; wchar_t fill; };
    // The lengths sit on both sides of each header boundary. The fill é checks a byte above 0x7F,
    // and 0x6F22 checks a non-zero high byte.
    const Case cases[] = {{0, L'a'}, {1, L'b'}, {254, L'c'}, {255, L'd'}, {65533, L'e'},
                          {65534, L'f'}, {65535, L'g'}, {70000, 0x00E9 /* é */}, {3, 0x6F22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString s(c.fill, (int)c.length);
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            ar << s;
            ar.Close();
        }
        std::vector<BYTE> expect = StringHeader(c.length);
        for (size_t i = 0; i < c.length; ++i) {
            // Each character is expected as one UTF-16 code unit, low byte first, so 0x6F22
            // becomes 22 6F.
            expect.push_back((BYTE)(c.fill & 0xFF));
            expect.push_back((BYTE)(c.fill >> 8));
        }
        ASSERT_EQ(f.Data(), expect);

        f.SeekToBegin();
        CArchive in(&f, CArchive::load);
        CString back;
        in >> back;
        EXPECT_TRUE(back == s);
    }
}

TEST(Archive, NonAsciiTextRoundTrips)
{
    CString s(L"Prüfung Ω 試験");
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        // There is no Close here; the archive ends with its scope. The empty string between the
        // two copies must not shift where the third read starts.
        ar << s << CString(L"") << s;
    }
    f.SeekToBegin();
    CArchive in(&f, CArchive::load);
    CString a, b, c;
    in >> a >> b >> c;
    EXPECT_TRUE(a == s);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(c == s);
}

TEST(Archive, TimesAreMarkerThenSecondsSince1970)
{
    struct Case { __time64_t t; };
    // 4102444800 is above 0x7FFFFFFF, so it survives only if all eight bytes are written and read
    // back.
    const Case cases[] = {{0}, {1700000000}, {4102444800LL /* 2100-01-01 */}};
    for (const Case& c : cases) {
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            ar << CTime(c.t);
        }
        std::vector<BYTE> expect = {0x0A, 0x00, 0x00, 0x80};
        // After the fixed four-byte marker come the eight bytes of the time, least significant
        // first.
        for (int i = 0; i < 8; ++i) expect.push_back((BYTE)((uint64_t)c.t >> (8 * i)));
        EXPECT_EQ(f.Data(), expect);
        f.SeekToBegin();
        CArchive in(&f, CArchive::load);
        CTime back;
        in >> back;
        EXPECT_EQ(back.GetTime(), c.t);
    }
}

// Damaged data raises the archive exception; nothing is allocated from a bad length.
TEST(Archive, DamagedDataRaisesArchiveException)
{
    struct Case { const char* what; std::vector<BYTE> data; };
    // Sixteen characters need 32 bytes, but only 2 follow. The absurd length is 0x7FFFFFF0
    // characters. In the 64-bit case, seven FF bytes after the marker lead to an eight-byte length
    // of 1 with no character after it.
    const Case cases[] = {
        {"int cut short", Bytes({0x01, 0x02})},
        {"string header cut short", Bytes({0xFF, 0xFE})},
        {"string length beyond the data", Bytes({0xFF, 0xFE, 0xFF, 0x10, 'a', 0})},
        {"absurd 32-bit length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F})},
        {"64-bit length", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"time cut short", Bytes({0x0A, 0x00, 0x00, 0x80, 1, 2, 3})},
        // The UTF-16 marker comes once; a second is damage, not a reason to read on.
        {"string marker twice", Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0})},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemFile f(c.data.data(), (UINT)c.data.size());
        CArchive ar(&f, CArchive::load);
        bool thrown = false;
        try {
            // The case name picks the type to read: a name containing "time" reads a CTime, "int"
            // or empty data reads an int, and everything else reads a CString.
            if (std::string(c.what).find("time") != std::string::npos) {
                CTime t;
                ar >> t;
            } else if (std::string(c.what).find("int") != std::string::npos || c.data.empty()) {
                int i;
                ar >> i;
            } else {
                CString s;
                ar >> s;
            }
        } catch (CArchiveException* e) {
            thrown = true;
            // Only the exception type and these two causes are checked, not which cause each case
            // raises.
            EXPECT_TRUE(e->m_cause == CArchiveException::endOfFile || e->m_cause == CArchiveException::badIndex);
            e->Delete();
        }
        EXPECT_TRUE(thrown);
    }
}

// A file of nothing but string markers (a 900 KB ".tds" once took one nested call per marker
// and overflowed the stack of an unoptimised build) is refused at its second marker.
TEST(Archive, ChainOfStringMarkersIsRefusedWithoutNesting)
{
    std::vector<BYTE> chain;
    // 300000 three-byte markers plus the final 0 make 900001 bytes, so a reader that nested one
    // call per marker would go 300000 deep.
    for (int i = 0; i < 300000; ++i) chain.insert(chain.end(), {0xFF, 0xFE, 0xFF});
    chain.push_back(0x00);
    CMemFile f(chain.data(), (UINT)chain.size());
    CArchive ar(&f, CArchive::load);
    bool refused = false;
    try {
        CString s;
        ar >> s;
    } catch (CArchiveException* e) {
        // The read counts as refused only with cause badIndex; endOfFile here would fail the test.
        refused = e->m_cause == CArchiveException::badIndex;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    // Two markers use 6 bytes, so 899995 of the 900001 bytes must remain.
    EXPECT_EQ(ar.BytesLeft(), chain.size() - 6);   // nothing read past the second marker
}
