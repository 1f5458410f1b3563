// The printed text setter on its own: which characters print as the replacement mark because
// no font has them (and which never do), and that such a text measures and draws as the same
// text with the mark in their place.
#include <gtest/gtest.h>
#include "afxwin.h"
#include "chart/printtext.h"
#include <string>
#include <vector>

namespace {

// A memory context with a bitmap to draw on, the report's font selected.
class Page {
public:
    Page()
    {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc.CreateCompatibleDC(nullptr);
        m_old = ::SelectObject(m_dc.m_hDC, m_bitmap);
        m_font.CreateFont(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_CHARACTER_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Lucida Sans");
        m_dc.SelectObject(&m_font);
        m_dc.SetBkMode(TRANSPARENT);
        m_dc.SetTextColor(RGB(0, 0, 0));
    }
    ~Page()
    {
        m_dc.SelectStockObject(SYSTEM_FONT);
        ::SelectObject(m_dc.m_hDC, m_old);
        ::DeleteObject(m_bitmap);
    }
    CDC* DC() { return &m_dc; }
    // What a text draws at the left edge of a white page.
    std::vector<DWORD> Drawn(const CString& text)
    {
        ::PatBlt(m_dc.m_hDC, 0, 0, kWidth, kHeight, WHITENESS);
        CPrintText::Draw(&m_dc, 4, 4, text);
        ::GdiFlush();
        return std::vector<DWORD>((const DWORD*)m_bits, (const DWORD*)m_bits + kWidth * kHeight);
    }

private:
    static const int kWidth = 400, kHeight = 40;
    CDC m_dc;
    CFont m_font;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_bits = nullptr;
};

CString Text(const std::wstring& s) { return CString(s.c_str(), (int)s.size()); }

}  // namespace

TEST(PrintText, CharactersNoFontHasPrintAsTheReplacementMarkAndAreNamed)
{
    const struct {
        const char* what;
        std::wstring text;
        std::vector<UINT32> missing;
    } cases[] = {
        {"Latin", L"Impedance 50 Ohm", {}},
        {"other scripts, in the fonts that have them", L"\u963B\u6297 \u03A9\u03BC \u0416 \u05D1\u05D3", {}},
        {"an emoji a font has", L"Smile\xD83D\xDE00", {}},
        {"joiners, direction marks, variation selectors", L"a\u200Db\u200C\u200E\u2764\uFE0F", {}},
        {"the replacement mark itself", L"x\uFFFDy", {}},
        {"a private-use character", L"x\uE000y", {0xE000}},
        {"lone surrogates, high and low", std::wstring(L"x") + L'\xD800' + L"y" + L'\xDC01', {0xD800, 0xDC01}},
        {"noncharacters", L"x\uFDD0\uFFFF", {0xFDD0, 0xFFFF}},
        {"an unassigned code point", L"x\u0378", {0x0378}},
        {"each once, in the order they come", L"\uE001\uE000\uE001\uE000", {0xE001, 0xE000}},
    };
    Page page;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CPrintText::MissingCharacters(page.DC(), Text(c.text)), c.missing);
    }
}

TEST(PrintText, AMissingCharacterMeasuresAndDrawsAsTheReplacementMark)
{
    Page page;
    const CString mark = L"Top\uFFFDx";
    for (const std::wstring& missing : {std::wstring(L"Top\uE000x"), std::wstring(L"Top") + L'\xD800' + L"x"}) {
        EXPECT_EQ(CPrintText::Width(page.DC(), Text(missing)), CPrintText::Width(page.DC(), mark));
        EXPECT_TRUE(page.Drawn(Text(missing)) == page.Drawn(mark));
    }
    // The mark is ink, not a gap.
    EXPECT_FALSE(page.Drawn(L"Top x") == page.Drawn(mark));
}

TEST(PrintText, ATextLongerThanALayoutTakesNeverFits)
{
    Page page;
    const CString word = L"Impedance ";
    CString longText;
    while (longText.GetLength() <= 70000)
        longText += word;
    // Measured once, wider than any page could be; the start of it as any text.
    EXPECT_GT(CPrintText::Width(page.DC(), longText), 1e6);
    EXPECT_LT(CPrintText::Width(page.DC(), longText.Left(20000)), 1e6);
}
