// The Unicode data behind printed texts: grapheme clusters against Unicode's own test file,
// Indic conjuncts, the joined forms of Arabic-script letters and the direction of a text.
#include <gtest/gtest.h>
#include "chart/unicodetext.h"
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Append(std::wstring& s, UINT32 cp)
{
    if (cp > 0xFFFF) {
        s += (wchar_t)(0xD800 + ((cp - 0x10000) >> 10));
        s += (wchar_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        s += (wchar_t)cp;
    }
}

std::wstring Text(std::initializer_list<UINT32> cps)
{
    std::wstring s;
    for (UINT32 cp : cps)
        Append(s, cp);
    return s;
}

std::string Hex(const std::wstring& s)
{
    std::string out;
    char buf[8];
    for (wchar_t c : s) {
        snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", (unsigned)c);
        out += buf;
    }
    return out;
}

}  // namespace

// Every line of Unicode's GraphemeBreakTest.txt (the version the tables were written from):
// "÷ 0020 × 0308 ÷ 0020 ÷", a break at each "÷", none at each "×".
TEST(UnicodeText, GraphemeClustersFollowUnicodesTestFile)
{
    std::ifstream file(PELTA_UNICODE_DATA_DIR "/auxiliary/GraphemeBreakTest.txt", std::ios::binary);
    ASSERT_TRUE(file.is_open()) << "GraphemeBreakTest.txt (Debian's unicode-data package) is missing";
    int cases = 0;
    std::string line;
    while (std::getline(file, line)) {
        const std::string data = line.substr(0, line.find('#'));
        if (data.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::istringstream in(data);
        std::wstring text;
        std::vector<int> expected;
        std::string token;
        while (in >> token) {
            if (token == "\xC3\xB7")   // ÷
                expected.push_back((int)text.size());
            else if (token != "\xC3\x97")   // ×
                Append(text, (UINT32)std::stoul(token, nullptr, 16));
        }
        ++cases;
        EXPECT_EQ(CUnicodeText::ClusterBounds(text.c_str(), (int)text.size()), expected) << line;
    }
    EXPECT_GT(cases, 500);
}

// A virama between two consonants of the scripts that link them makes one cluster of the
// conjunct (the rule Unicode 15.1 added); Hangul syllables written as jamo stay whole.
TEST(UnicodeText, ConjunctsAndHangulSyllablesAreOneCluster)
{
    const struct {
        const char* what;
        std::wstring text;
        std::vector<int> bounds;
    } cases[] = {
        {"ka virama ssa", Text({0x0915, 0x094D, 0x0937}), {0, 3}},
        {"two conjuncts", Text({0x0915, 0x094D, 0x0937, 0x0915, 0x094D, 0x0937}), {0, 3, 6}},
        {"ka virama ta virama ya", Text({0x0915, 0x094D, 0x0924, 0x094D, 0x092F}), {0, 5}},
        {"nukta and joiner before the virama", Text({0x0915, 0x093C, 0x200D, 0x094D, 0x0924}), {0, 5}},
        {"joiner after the virama", Text({0x0915, 0x094D, 0x200D, 0x0924}), {0, 4}},
        {"two viramas", Text({0x0915, 0x094D, 0x094D, 0x0924}), {0, 4}},
        {"a vowel sign ends the conjunct", Text({0x0915, 0x093F, 0x0924}), {0, 2, 3}},
        {"no consonant after the virama", Text({0x0915, 0x094D, 0x0061}), {0, 2, 3}},
        {"a letter of another script before the virama", Text({0x0061, 0x094D, 0x0924}), {0, 2, 3}},
        {"Bengali", Text({0x0995, 0x09CD, 0x09B7}), {0, 3}},
        {"Tamil's virama does not link", Text({0x0B95, 0x0BCD, 0x0BB7}), {0, 2, 3}},
        {"Hangul L V T, L V T", Text({0x1112, 0x1161, 0x11AB, 0x1100, 0x1173, 0x11AF}), {0, 3, 6}},
        {"Hangul LV T, LVT T", Text({0xD558, 0x11AB, 0xD55C, 0x11AF}), {0, 2, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUnicodeText::ClusterBounds(c.text.c_str(), (int)c.text.size()), c.bounds) << c.what;
}

// Arabic-script letters take the forms their neighbours give them (read from the forms'
// names in Unicode's character list), marks between letters do not break their joining, and
// lam with alef is one ligature.
TEST(UnicodeText, ArabicScriptLettersJoinTheirNeighbours)
{
    const struct {
        const char* what;
        std::wstring text;
        std::wstring forms;
    } cases[] = {
        // tcheh initial, gaf medial, waw final, noon initial, heh final
        {"Persian chegune", Text({0x0686, 0x06AF, 0x0648, 0x0646, 0x0647}),
         Text({0xFB7C, 0xFB95, 0xFEEE, 0xFEE7, 0xFEEA})},
        // peh initial, alef final, keheh initial, seen medial, teh medial, alef final, noon isolated
        {"Urdu Pakistan", Text({0x067E, 0x0627, 0x06A9, 0x0633, 0x062A, 0x0627, 0x0646}),
         Text({0xFB58, 0xFE8E, 0xFB90, 0xFEB4, 0xFE98, 0xFE8E, 0xFEE5})},
        // beh initial, gaf medial, beh final: a Persian letter keeps its neighbours joined
        {"beh gaf beh", Text({0x0628, 0x06AF, 0x0628}), Text({0xFE91, 0xFB95, 0xFE90})},
        // farsi yeh initial, farsi yeh final; alone, isolated
        {"farsi yeh", Text({0x06CC, 0x06CC, 0x0020, 0x06CC}), Text({0xFBFE, 0xFBFD, 0x0020, 0xFBFC})},
        // beh initial, fatha, beh medial, shadda, damma, beh final
        {"harakat between letters", Text({0x0628, 0x064E, 0x0628, 0x0651, 0x064F, 0x0628}),
         Text({0xFE91, 0x064E, 0xFE92, 0x0651, 0x064F, 0xFE90})},
        // seen initial, lam-alef final, meem isolated; lam-alef alone, isolated
        {"lam-alef", Text({0x0633, 0x0644, 0x0627, 0x0645, 0x0020, 0x0644, 0x0623}),
         Text({0xFEB3, 0xFEFC, 0xFEE1, 0x0020, 0xFEF7})},
        // beh initial, tatweel, beh final: the tatweel joins both sides
        {"tatweel", Text({0x0628, 0x0640, 0x0628}), Text({0xFE91, 0x0640, 0xFE90})},
        // a zero-width non-joiner breaks the joining
        {"non-joiner", Text({0x0628, 0x200C, 0x0628}), Text({0xFE8F, 0x200C, 0xFE8F})},
        // noon ghunna has no initial form: the letter stays, its neighbour still joins it
        {"no such form", Text({0x06BA, 0x0628}), Text({0x06BA, 0xFE90})},
        {"no Arabic", Text({0x0041, 0x05D0, 0x0301}), Text({0x0041, 0x05D0, 0x0301})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex((LPCWSTR)CUnicodeText::ArabicPresentationForms(c.text.c_str())), Hex(c.forms)) << c.what;

    // A form no font has leaves the letter as it is; a missing ligature leaves lam and alef.
    auto withoutMedials = [](UINT32 cp) { return cp != 0xFB95 && cp != 0xFEFC; };
    EXPECT_EQ(Hex((LPCWSTR)CUnicodeText::ArabicPresentationForms(Text({0x0628, 0x06AF, 0x0628}).c_str(),
                                                                 withoutMedials)),
              Hex(Text({0xFE91, 0x06AF, 0xFE90})));
    EXPECT_EQ(Hex((LPCWSTR)CUnicodeText::ArabicPresentationForms(Text({0x0633, 0x0644, 0x0627}).c_str(),
                                                                 withoutMedials)),
              Hex(Text({0xFEB3, 0xFEE0, 0xFE8E})));
}

// A text's direction is that of its first letter with one (numbers and marks have none),
// outside an isolate.
TEST(UnicodeText, DirectionOfAText)
{
    const struct {
        std::wstring text;
        bool rightToLeft;
    } cases[] = {
        {L"Board 7", false},
        {L"\u05DC\u05D5\u05D7 7", true},
        {L"12 \u0644\u0648\u062D", true},
        {L"Board \u05DC\u05D5\u05D7", false},
        {L"\u2067Board\u2069 \u05DC", true},   // Latin inside an isolate
        {L"\u2067\u05DC", false},              // Hebrew inside an isolate, nothing after it
        {L"123 ...", false},
        {Text({0x1E900, 0x0041}), true},       // Adlam, beyond the BMP
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUnicodeText::IsRightToLeft(c.text.c_str(), (int)c.text.size()), c.rightToLeft) << Hex(c.text);
}
