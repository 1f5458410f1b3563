// Laying out and drawing printed text (CPrintText): which font sets each character, the
// glyphs and advances measured on the printer, the layouts kept for the texts drawn again, and
// the batches that set a page's texts font by font.
#include "printtext.h"
#include "unicodetext.h"
#include <usp10.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

// The internals have a name of their own (not an anonymous one): the batch's waiting texts,
// declared in the header, hold their layouts.
namespace printtext_detail {

// ---- characters -----------------------------------------------------------------------------

void Encode(UINT32 cp, std::wstring& out)
{
    if (cp >= 0x10000) {
        out += (wchar_t)(0xD800 + ((cp - 0x10000) >> 10));
        out += (wchar_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        out += (wchar_t)cp;
    }
}

const UINT32 kReplacement = 0xFFFD;


// Controls and the characters that show nothing by themselves (joiners, direction marks,
// variation selectors, tags): never looked for in a font, never missing. A font without a
// glyph for one draws nothing for it.
bool IsIgnorable(UINT32 cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0xAD || cp == 0x34F || cp == 0x61C ||
           (cp >= 0x115F && cp <= 0x1160) || (cp >= 0x17B4 && cp <= 0x17B5) || (cp >= 0x180B && cp <= 0x180F) ||
           (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
           cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || cp == 0xFFA0 ||
           (cp >= 0xFFF0 && cp <= 0xFFF8) || (cp >= 0x1BCA0 && cp <= 0x1BCA3) || (cp >= 0x1D173 && cp <= 0x1D17A) ||
           (cp >= 0xE0000 && cp <= 0xE0FFF);
}

// A character set glyph by glyph from left to right, one glyph to a character, whatever its
// neighbours: letters of Latin, Greek and Cyrillic without separate marks, Chinese, kana,
// Hangul syllables, punctuation and symbols. A text of these alone is measured and drawn by
// the system's plain text calls; any other text (right to left, marks, joined or reordered
// scripts, characters beyond the BMP) goes through shaping.
bool IsSimple(UINT32 cp)
{
    static const UINT32 kSimple[][2] = {
        {0x20, 0x7E},     {0xA0, 0xAC},     {0xAE, 0x2FF},    {0x370, 0x482},   {0x48A, 0x52F},
        {0x1E00, 0x1FFF}, {0x2010, 0x2027}, {0x2030, 0x205E}, {0x2070, 0x20CF}, {0x2100, 0x2BFF},
        {0x2E80, 0x2FDF}, {0x3000, 0x3029}, {0x3030, 0x3098}, {0x309B, 0x3163}, {0x3165, 0x318F},
        {0x31F0, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
        {0xFF01, 0xFF9F}, {0xFFA1, 0xFFEF}, {kReplacement, kReplacement}};
    for (const auto& range : kSimple)
        if (cp >= range[0] && cp <= range[1])
            return true;
    return false;
}

// ---- faces and the characters they have -----------------------------------------------------

// The code points a face maps to glyphs, as sorted, separate ranges.
class Coverage {
public:
    bool Has(UINT32 cp) const
    {
        auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), cp,
                                   [](UINT32 v, const std::pair<UINT32, UINT32>& r) { return v < r.first; });
        return it != m_ranges.begin() && cp <= (it - 1)->second;
    }

    // Read from the character map of the font selected in dc ('cmap': the Unicode table of
    // format 12, or of format 4 for the BMP). Every offset is checked against the table.
    void Read(HDC dc)
    {
        const DWORD tag = 'c' | ('m' << 8) | ('a' << 16) | ((DWORD)'p' << 24);
        const DWORD size = ::GetFontData(dc, tag, 0, nullptr, 0);
        if (size == GDI_ERROR || size < 4 || size > (64u << 20))
            return;
        std::vector<BYTE> t(size);
        if (::GetFontData(dc, tag, 0, t.data(), size) != size)
            return;
        auto u16 = [&](size_t o) -> UINT32 { return o + 2 <= t.size() ? (UINT32)(t[o] << 8 | t[o + 1]) : 0; };
        auto u32 = [&](size_t o) -> UINT32 { return o + 4 <= t.size() ? (u16(o) << 16 | u16(o + 2)) : 0; };
        size_t best4 = 0, best12 = 0;
        const UINT32 tables = u16(2);
        for (UINT32 i = 0; i < tables && 4 + 8 * (size_t)i + 8 <= t.size(); ++i) {
            const size_t rec = 4 + 8 * (size_t)i;
            const UINT32 platform = u16(rec), encoding = u16(rec + 2), offset = u32(rec + 4);
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode || offset >= t.size())
                continue;
            const UINT32 format = u16(offset);
            if (format == 12 && best12 == 0)
                best12 = offset;
            else if (format == 4 && best4 == 0)
                best4 = offset;
        }
        if (best12 != 0) {
            const UINT32 groups = u32(best12 + 12);
            for (UINT32 g = 0; g < groups && best12 + 16 + 12 * (size_t)g + 12 <= t.size(); ++g) {
                const size_t o = best12 + 16 + 12 * (size_t)g;
                UINT32 first = u32(o), last = u32(o + 4);
                if (u32(o + 8) == 0)
                    ++first;   // the first character maps to the missing glyph
                if (first <= last && last <= 0x10FFFF)
                    Add(first, last);
            }
        } else if (best4 != 0) {
            const size_t segments = u16(best4 + 6) / 2;
            const size_t ends = best4 + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                         offsets = deltas + 2 * segments;
            for (size_t s = 0; s < segments && offsets + 2 * s + 2 <= t.size(); ++s) {
                const UINT32 last = u16(ends + 2 * s), first = u16(starts + 2 * s), delta = u16(deltas + 2 * s);
                const UINT32 rangeOffset = u16(offsets + 2 * s);
                if (first > last || first == 0xFFFF)
                    continue;
                for (UINT32 c = first; c <= last; ++c) {
                    UINT32 glyph = 0;
                    if (rangeOffset == 0) {
                        glyph = (c + delta) & 0xFFFF;
                    } else {
                        const size_t at = offsets + 2 * s + rangeOffset + 2 * (size_t)(c - first);
                        if (at + 2 > t.size())
                            break;
                        glyph = u16(at);
                        if (glyph != 0)
                            glyph = (glyph + delta) & 0xFFFF;
                    }
                    if (glyph != 0)
                        Add(c, c);
                }
            }
        }
        std::sort(m_ranges.begin(), m_ranges.end());
        std::vector<std::pair<UINT32, UINT32>> merged;
        for (const auto& r : m_ranges)
            if (!merged.empty() && r.first <= merged.back().second + 1)
                merged.back().second = std::max(merged.back().second, r.second);
            else
                merged.push_back(r);
        m_ranges.swap(merged);
    }

private:
    void Add(UINT32 first, UINT32 last)
    {
        if (!m_ranges.empty() && m_ranges.back().second + 1 == first)
            m_ranges.back().second = last;
        else
            m_ranges.emplace_back(first, last);
    }
    std::vector<std::pair<UINT32, UINT32>> m_ranges;
};

// Faces that show other scripts well beside a Latin text, by preference: Windows's own, then
// free fonts an installation may have. Only those the system has are used, before every other
// face it has.
const wchar_t* const kPreferredFaces[] = {
    L"Arial", L"Segoe UI", L"Tahoma", L"Microsoft Sans Serif", L"DejaVu Sans", L"Microsoft YaHei", L"SimSun",
    L"MS Gothic", L"Malgun Gothic", L"Nirmala UI", L"Leelawadee UI", L"Ebrima", L"WenQuanYi Micro Hei",
    L"Noto Sans", L"Segoe UI Symbol", L"Segoe UI Emoji", L"SimSun-ExtB", L"Segoe UI Historic"};

int CALLBACK CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param)
{
    auto* faces = reinterpret_cast<std::vector<std::wstring>*>(param);
    if ((type & TRUETYPE_FONTTYPE) && lf->lfCharSet != SYMBOL_CHARSET && lf->lfFaceName[0] != L'@' &&
        std::find(faces->begin(), faces->end(), lf->lfFaceName) == faces->end())
        faces->push_back(lf->lfFaceName);
    return 1;
}

// The system's TrueType faces that fallback may use, the preferred ones first.
std::vector<std::wstring> FindFallbackFaces()
{
    std::vector<std::wstring> found, ordered;
    HDC dc = ::CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(dc, &lf, CollectFace, (LPARAM)&found, 0);
    ::DeleteDC(dc);
    for (const wchar_t* face : kPreferredFaces)
        for (const std::wstring& f : found)
            if (_wcsicmp(f.c_str(), face) == 0)
                ordered.push_back(f);
    for (const std::wstring& f : found)
        if (std::find(ordered.begin(), ordered.end(), f) == ordered.end())
            ordered.push_back(f);
    return ordered;
}

// ---- the store: fonts, faces, layouts --------------------------------------------------------

// A font texts are set in: made from the selected font's description at the device's size
// (so that measuring and drawing work at the device's own resolution whatever the mapping).
struct Font {
    HFONT handle = nullptr;
    SCRIPT_CACHE cache = nullptr;
    int ascent = 0, height = 0;
    WORD defaultGlyph = 0;
    std::wstring face;                // the face the system gave it
    const Coverage* coverage = nullptr;
    std::map<WORD, int> scriptFace;   // the fallback face last chosen beside it, per script
    ~Font()
    {
        if (cache != nullptr)
            ::ScriptFreeCache(&cache);
        if (handle != nullptr)
            ::DeleteObject(handle);
    }
};
using FontPtr = std::shared_ptr<Font>;

// A run of glyphs in one font, at its place on the line (device units from the line's start).
struct Run {
    FontPtr font;
    bool glyphIndices = false;       // glyphs are glyph indices (else the characters themselves)
    std::vector<WORD> glyphs;
    std::vector<INT> advances;
    std::vector<GOFFSET> offsets;    // empty when every glyph sits on the pen position
    int x = 0;
};

// A line of text as it is drawn: its runs in visual order, measured in device units.
struct Layout {
    std::vector<Run> runs;
    int width = 0;
    int ascent = 0, height = 0;
    bool truncated = false;              // only the text's start was laid out
    std::vector<UINT32> missing;         // characters shown as the replacement mark
    size_t Cost() const
    {
        size_t n = 64 + missing.size();
        for (const Run& r : runs)
            n += r.glyphs.size() + 8;
        return n;
    }
};
using LayoutPtr = std::shared_ptr<const Layout>;

// Bounds of the store. Past them the least recently used layouts go; past the fonts' bound the
// whole store starts afresh (the layouts hold their fonts until they go).
const size_t kMaxLayouts = 8192;
const size_t kMaxLayoutCost = 1u << 21;   // glyphs and characters of the layouts kept
const size_t kMaxFonts = 64;
const size_t kMaxCodePoints = 16384;      // characters whose fallback face is remembered
const int kMaxLaidOut = 65536;            // units of a text laid out; a longer text never fits
const int kShapeChunk = 2048;             // characters shaped in one call, at most

LOGFONTW WithFace(LOGFONTW lf, const std::wstring& face)
{
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return lf;
}

class Store {
public:
    static Store& Get()
    {
        static Store store;
        return store;
    }

    // The layout of a text in the font selected in hAttrib, in hAttrib's device units.
    LayoutPtr LayoutOf(HDC hAttrib, const CString& text, double deviceX, double deviceY)
    {
        HFONT selected = (HFONT)::GetCurrentObject(hAttrib, OBJ_FONT);
        LOGFONTW lf{};
        ::GetObjectW(selected, sizeof lf, &lf);
        lf.lfHeight = (LONG)std::lround(lf.lfHeight * deviceY);
        lf.lfWidth = (LONG)std::lround(lf.lfWidth * deviceX);
        lf.lfEscapement = lf.lfOrientation = 0;
        const int dpiX = ::GetDeviceCaps(hAttrib, LOGPIXELSX), dpiY = ::GetDeviceCaps(hAttrib, LOGPIXELSY);

        std::wstring key = FontKey(lf, dpiX, dpiY);
        key += L'\x1';
        key.append((LPCWSTR)text, (size_t)text.GetLength());
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            m_lru.splice(m_lru.begin(), m_lru, found->second);
            return found->second->second;
        }
        if (m_fonts.size() > kMaxFonts)
            Clear();
        Measuring measuring(*this, hAttrib, dpiX, dpiY);
        auto layout = std::make_shared<Layout>();
        Build(measuring.dc, lf, dpiX, dpiY, text, *layout);
        Keep(key, layout);
        return layout;
    }

private:
    Store() = default;
    ~Store() { Clear(); }

    static std::wstring FontKey(const LOGFONTW& lf, int dpiX, int dpiY)
    {
        std::wstring key;
        for (long v : {(long)lf.lfHeight, (long)lf.lfWidth, (long)lf.lfWeight, (long)lf.lfItalic,
                       (long)lf.lfUnderline, (long)lf.lfStrikeOut, (long)lf.lfCharSet, (long)lf.lfQuality,
                       (long)lf.lfPitchAndFamily, (long)dpiX, (long)dpiY})
            key += std::to_wstring(v) + L',';
        key += lf.lfFaceName;
        return key;
    }

    void Clear()
    {
        if (m_hMeasure != nullptr)
            ::SelectObject(m_hMeasure, ::GetStockObject(SYSTEM_FONT));
        m_index.clear();
        m_lru.clear();
        m_cost = 0;
        m_fonts.clear();
        m_codePointFace.clear();
    }

    void Keep(const std::wstring& key, const std::shared_ptr<Layout>& layout)
    {
        const size_t cost = layout->Cost() + key.size() / 2;
        if (cost > kMaxLayoutCost / 4)
            return;
        m_lru.emplace_front(key, layout);
        m_index[key] = m_lru.begin();
        m_cost += cost;
        while (!m_lru.empty() && (m_lru.size() > kMaxLayouts || m_cost > kMaxLayoutCost)) {
            m_cost -= m_lru.back().second->Cost() + m_lru.back().first.size() / 2;
            m_index.erase(m_lru.back().first);
            m_lru.pop_back();
        }
    }

    // Where texts are measured: a context of the attribute handle's own device, so that the
    // fonts chosen and measured there leave no trace in what the handle records (a printer's
    // spooled page). A handle whose device that cannot give (a metafile) is measured on
    // itself, its state saved around the measuring.
    struct Measuring {
        Measuring(Store& store, HDC hAttrib, int dpiX, int dpiY) : hAttrib(hAttrib)
        {
            if (store.m_hMeasureFor != hAttrib || store.m_measureDpi != std::make_pair(dpiX, dpiY)) {
                if (store.m_hMeasure != nullptr) {
                    ::SelectObject(store.m_hMeasure, ::GetStockObject(SYSTEM_FONT));
                    ::DeleteDC(store.m_hMeasure);
                }
                store.m_hMeasure = ::CreateCompatibleDC(hAttrib);
                if (store.m_hMeasure != nullptr && (::GetDeviceCaps(store.m_hMeasure, LOGPIXELSX) != dpiX ||
                                                    ::GetDeviceCaps(store.m_hMeasure, LOGPIXELSY) != dpiY)) {
                    ::DeleteDC(store.m_hMeasure);
                    store.m_hMeasure = nullptr;
                }
                store.m_hMeasureFor = hAttrib;
                store.m_measureDpi = std::make_pair(dpiX, dpiY);
            }
            if (store.m_hMeasure != nullptr) {
                dc = store.m_hMeasure;
            } else {
                dc = hAttrib;
                saved = ::SaveDC(hAttrib);
                ::SetMapMode(hAttrib, MM_TEXT);
            }
        }
        ~Measuring()
        {
            if (saved != 0)
                ::RestoreDC(hAttrib, saved);
        }
        HDC hAttrib;
        HDC dc = nullptr;
        int saved = 0;
    };

    FontPtr FontFor(HDC dc, const LOGFONTW& lf, int dpiX, int dpiY)
    {
        const std::wstring key = FontKey(lf, dpiX, dpiY);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end())
            return it->second;
        auto font = std::make_shared<Font>();
        font->handle = ::CreateFontIndirectW(&lf);
        ::SelectObject(dc, font->handle);
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc, &tm);
        font->ascent = tm.tmAscent;
        font->height = tm.tmHeight;
        wchar_t face[LF_FACESIZE] = {};
        ::GetTextFaceW(dc, LF_FACESIZE, face);
        font->face = face;
        SCRIPT_FONTPROPERTIES props{};
        props.cBytes = sizeof props;
        if (SUCCEEDED(::ScriptGetFontProperties(dc, &font->cache, &props)))
            font->defaultGlyph = props.wgDefault;
        font->coverage = &CoverageOf(lf);
        m_fonts.emplace(key, font);
        return font;
    }

    // The characters a face has, in the weight and slant asked for (read once for each).
    const Coverage& CoverageOf(const LOGFONTW& lf)
    {
        std::wstring key = lf.lfFaceName;
        key += lf.lfWeight >= FW_SEMIBOLD ? L"|b" : L"|r";
        key += lf.lfItalic ? L"i" : L"";
        auto it = m_coverage.find(key);
        if (it != m_coverage.end())
            return *it->second;
        auto coverage = std::make_unique<Coverage>();
        LOGFONTW probe = lf;
        probe.lfHeight = -32;
        probe.lfWidth = 0;
        HDC dc = ::CreateCompatibleDC(nullptr);
        HFONT font = ::CreateFontIndirectW(&probe);
        HGDIOBJ old = ::SelectObject(dc, font);
        coverage->Read(dc);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        ::DeleteDC(dc);
        return *m_coverage.emplace(key, std::move(coverage)).first->second;
    }

    const std::vector<std::wstring>& Faces()
    {
        if (!m_bFacesFound) {
            m_faces = FindFallbackFaces();
            m_bFacesFound = true;
        }
        return m_faces;
    }

    // The first fallback face that has a character (-1: none), remembered for the next texts.
    int FaceFor(const LOGFONTW& lf, UINT32 cp)
    {
        const UINT64 key = (UINT64)cp << 2 | (lf.lfWeight >= FW_SEMIBOLD ? 1 : 0) | (lf.lfItalic ? 2 : 0);
        auto it = m_codePointFace.find(key);
        if (it != m_codePointFace.end())
            return it->second;
        if (m_codePointFace.size() >= kMaxCodePoints)
            m_codePointFace.clear();
        int found = -1;
        const std::vector<std::wstring>& faces = Faces();
        for (size_t f = 0; f < faces.size() && found < 0; ++f)
            if (CoverageOf(WithFace(lf, faces[f])).Has(cp))
                found = (int)f;
        m_codePointFace.emplace(key, found);
        return found;
    }

    // ---- building a layout ----

    // The text as it is set: every character no font has (or that is looked for in no other
    // font) replaced by the replacement mark, and noted.
    std::wstring Shown(const LOGFONTW& lf, const Coverage& primary, LPCWSTR s, int n, Layout& layout,
                       bool& simple)
    {
        std::wstring shown;
        shown.reserve((size_t)n);
        simple = true;
        for (int i = 0, len = 1; i < n; i += len) {
            UINT32 cp = CUnicodeText::CodePointAt(s, n, i, len);
            bool missing = false;
            if (CUnicodeText::IsSurrogateOrNoncharacter(cp))
                missing = true;
            else if (IsIgnorable(cp))
                missing = false;
            else if (primary.Has(cp))
                missing = false;
            else if (CUnicodeText::IsPrivateUse(cp))
                missing = true;
            else
                missing = FaceFor(lf, cp) < 0;
            if (missing) {
                if (std::find(layout.missing.begin(), layout.missing.end(), cp) == layout.missing.end())
                    layout.missing.push_back(cp);
                cp = kReplacement;
            }
            simple = simple && IsSimple(cp);
            Encode(cp, shown);
        }
        return shown;
    }

    void Build(HDC dc, const LOGFONTW& lf, int dpiX, int dpiY, const CString& text, Layout& layout)
    {
        FontPtr primary = FontFor(dc, lf, dpiX, dpiY);
        layout.ascent = primary->ascent;
        layout.height = primary->height;
        int n = text.GetLength();
        if (n == 0)
            return;
        if (n > kMaxLaidOut) {
            n = kMaxLaidOut - (IS_HIGH_SURROGATE(((LPCWSTR)text)[kMaxLaidOut - 1]) ? 1 : 0);
            layout.truncated = true;
        }
        bool simple = true;
        const std::wstring shown = Shown(lf, *primary->coverage, text, n, layout, simple);
        if (simple)
            BuildSimple(dc, lf, dpiX, dpiY, primary, shown, layout);
        else
            BuildShaped(dc, lf, dpiX, dpiY, primary, shown, layout);
        int x = 0;
        for (Run& run : layout.runs) {
            run.x = x;
            for (INT a : run.advances)
                x += a;
        }
        layout.width = x;
    }

    // The font of a character in a text of simple characters: the selected font when it has
    // it, else the font of the character before when that has it, else the first face that has
    // it.
    FontPtr FallbackFont(HDC dc, const LOGFONTW& lf, int dpiX, int dpiY, UINT32 cp)
    {
        const int face = FaceFor(lf, cp);
        return face < 0 ? nullptr : FontFor(dc, WithFace(lf, Faces()[(size_t)face]), dpiX, dpiY);
    }

    void BuildSimple(HDC dc, const LOGFONTW& lf, int dpiX, int dpiY, const FontPtr& primary, const std::wstring& s,
                     Layout& layout)
    {
        const int n = (int)s.size();
        std::vector<FontPtr> fonts((size_t)n);
        FontPtr last = primary;
        for (int i = 0; i < n; ++i) {
            const UINT32 cp = s[(size_t)i];
            if (primary->coverage->Has(cp))
                fonts[(size_t)i] = primary;
            else if (last->coverage->Has(cp))
                fonts[(size_t)i] = last;
            else
                fonts[(size_t)i] = FallbackFont(dc, lf, dpiX, dpiY, cp);
            if (fonts[(size_t)i] == nullptr)
                fonts[(size_t)i] = primary;
            last = fonts[(size_t)i];
        }
        for (int from = 0; from < n;) {
            int to = from + 1;
            while (to < n && fonts[(size_t)to] == fonts[(size_t)from])
                ++to;
            Run run;
            run.font = fonts[(size_t)from];
            run.glyphs.assign(s.begin() + from, s.begin() + to);
            run.advances.assign((size_t)(to - from), 0);
            ::SelectObject(dc, run.font->handle);
            std::vector<INT> ends((size_t)(to - from));
            SIZE size{};
            if (::GetTextExtentExPointW(dc, s.c_str() + from, to - from, 0, nullptr, ends.data(), &size))
                for (int k = 0; k < to - from; ++k)
                    run.advances[(size_t)k] = ends[(size_t)k] - (k > 0 ? ends[(size_t)k - 1] : 0);
            layout.runs.push_back(std::move(run));
            from = to;
        }
    }

    // Whether a face has every character of s[from, to) that needs a glyph.
    static bool HasAll(const Coverage& coverage, const std::wstring& s, int from, int to)
    {
        for (int i = from, len = 1; i < to; i += len) {
            const UINT32 cp = CUnicodeText::CodePointAt(s.c_str(), (int)s.size(), i, len);
            if (!IsIgnorable(cp) && !coverage.Has(cp))
                return false;
        }
        return true;
    }

    // One font for all of s[from, to), when one has every character: the selected font, the
    // face last chosen for the script beside it, the first face of the system.
    FontPtr FontForAll(HDC dc, const LOGFONTW& lf, int dpiX, int dpiY, const FontPtr& primary, WORD script,
                       const std::wstring& s, int from, int to)
    {
        if (HasAll(*primary->coverage, s, from, to))
            return primary;
        const std::vector<std::wstring>& faces = Faces();
        auto known = primary->scriptFace.find(script);
        if (known != primary->scriptFace.end() &&
            HasAll(CoverageOf(WithFace(lf, faces[(size_t)known->second])), s, from, to))
            return FontFor(dc, WithFace(lf, faces[(size_t)known->second]), dpiX, dpiY);
        // The faces that have the first character needing a glyph, from the first of them.
        int first = from, len = 1;
        UINT32 cp = 0;
        for (; first < to; first += len)
            if (!IsIgnorable(cp = CUnicodeText::CodePointAt(s.c_str(), (int)s.size(), first, len)))
                break;
        if (first >= to)
            return primary;
        for (int f = std::max(FaceFor(lf, cp), 0); f < (int)faces.size(); ++f) {
            const LOGFONTW face = WithFace(lf, faces[(size_t)f]);
            const Coverage& coverage = CoverageOf(face);
            if (coverage.Has(cp) && HasAll(coverage, s, from, to)) {
                if (primary->scriptFace.size() < 256)
                    primary->scriptFace[script] = f;
                return FontFor(dc, face, dpiX, dpiY);
            }
        }
        return nullptr;
    }

    void BuildShaped(HDC dc, const LOGFONTW& lf, int dpiX, int dpiY, const FontPtr& primary, const std::wstring& s,
                     Layout& layout)
    {
        const int n = (int)s.size();
        std::vector<SCRIPT_ITEM> items((size_t)n + 2);
        SCRIPT_CONTROL control{};
        SCRIPT_STATE state{};
        int nItems = 0;
        if (FAILED(::ScriptItemize(s.c_str(), n, (int)items.size() - 1, &control, &state, items.data(), &nItems)) ||
            nItems <= 0) {
            items.assign(2, SCRIPT_ITEM{});
            items[1].iCharPos = n;
            nItems = 1;
        }
        const SCRIPT_PROPERTIES** props = nullptr;
        int nScripts = 0;
        ::ScriptGetProperties(&props, &nScripts);
        const std::vector<int> bounds = CPrintText::ClusterBounds(CString(s.c_str(), n));
        std::vector<std::vector<Run>> itemRuns((size_t)nItems);
        size_t cluster = 0;
        for (int i = 0; i < nItems; ++i) {
            const SCRIPT_ANALYSIS sa = items[(size_t)i].a;
            const int first = items[(size_t)i].iCharPos, last = items[(size_t)i + 1].iCharPos;
            const bool complex = props != nullptr && sa.eScript < nScripts && props[sa.eScript]->fComplex;
            // Pieces of the item, each in one font: the whole item in one font when one has it
            // (a joined script always, where one has it), else cluster by cluster.
            std::vector<std::pair<int, FontPtr>> pieces;   // start, font
            FontPtr whole = HasAll(*primary->coverage, s, first, last) || complex
                                ? FontForAll(dc, lf, dpiX, dpiY, primary, sa.eScript, s, first, last)
                                : nullptr;
            if (whole != nullptr) {
                pieces.emplace_back(first, whole);
            } else {
                while (cluster + 1 < bounds.size() && bounds[cluster + 1] <= first)
                    ++cluster;
                FontPtr previous = primary;
                for (size_t c = cluster; c + 1 < bounds.size() && bounds[c] < last; ++c) {
                    const int from = std::max(bounds[c], first), to = std::min(bounds[c + 1], last);
                    if (from >= to)
                        continue;
                    FontPtr font = HasAll(*primary->coverage, s, from, to)    ? primary
                                   : HasAll(*previous->coverage, s, from, to) ? previous
                                                                    : FontForAll(dc, lf, dpiX, dpiY, primary,
                                                                                 sa.eScript, s, from, to);
                    if (font != nullptr) {
                        if (pieces.empty() || pieces.back().second != font)
                            pieces.emplace_back(from, font);
                        previous = font;
                        continue;
                    }
                    // No one font has the whole cluster: each character in a font that has it.
                    for (int k = from, len = 1; k < to; k += len) {
                        const UINT32 cp = CUnicodeText::CodePointAt(s.c_str(), n, k, len);
                        FontPtr each = IsIgnorable(cp) || previous->coverage->Has(cp)
                                           ? previous
                                           : FallbackFont(dc, lf, dpiX, dpiY, cp);
                        if (each == nullptr)
                            each = primary;
                        if (pieces.empty() || pieces.back().second != each)
                            pieces.emplace_back(k, each);
                        previous = each;
                    }
                }
            }
            for (size_t p = 0; p < pieces.size(); ++p) {
                const int from = pieces[p].first, to = p + 1 < pieces.size() ? pieces[p + 1].first : last;
                // Long pieces are shaped a part at a time, cut between clusters.
                for (int start = from; start < to;) {
                    int end = to;
                    if (end - start > kShapeChunk) {
                        auto cut = std::upper_bound(bounds.begin(), bounds.end(), start + kShapeChunk);
                        end = cut != bounds.begin() && *(cut - 1) > start ? std::min(*(cut - 1), to)
                                                                           : std::min(start + kShapeChunk, to);
                    }
                    Run run;
                    if (Shape(dc, pieces[p].second, sa, s.c_str() + start, end - start, run))
                        itemRuns[(size_t)i].push_back(std::move(run));
                    start = end;
                }
            }
        }
        // Reading order: the items by their embedding levels, the runs of a right-to-left
        // item from its end.
        std::vector<BYTE> levels((size_t)nItems);
        std::vector<int> visual((size_t)nItems);
        for (int i = 0; i < nItems; ++i) {
            levels[(size_t)i] = (BYTE)items[(size_t)i].a.s.uBidiLevel;
            visual[(size_t)i] = i;
        }
        ::ScriptLayout(nItems, levels.data(), visual.data(), nullptr);
        for (int v = 0; v < nItems; ++v) {
            std::vector<Run>& runs = itemRuns[(size_t)visual[(size_t)v]];
            if (levels[(size_t)visual[(size_t)v]] & 1)
                std::reverse(runs.begin(), runs.end());
            for (Run& run : runs)
                layout.runs.push_back(std::move(run));
        }
    }

    // Shapes and places n characters in a font. Glyphs the font shows as its missing glyph
    // (characters that show nothing by themselves) are left out.
    static bool Shape(HDC dc, const FontPtr& font, SCRIPT_ANALYSIS sa, LPCWSTR s, int n, Run& run)
    {
        ::SelectObject(dc, font->handle);
        run.font = font;
        run.glyphIndices = true;
        std::vector<WORD> clusters((size_t)n);
        std::vector<SCRIPT_VISATTR> attrs;
        int capacity = n * 3 / 2 + 16, count = 0;
        for (;;) {
            run.glyphs.assign((size_t)capacity, 0);
            attrs.assign((size_t)capacity, SCRIPT_VISATTR{});
            HRESULT hr = ::ScriptShape(dc, &font->cache, s, n, capacity, &sa, run.glyphs.data(), clusters.data(),
                                       attrs.data(), &count);
            if (hr == E_OUTOFMEMORY && capacity < 8 * n + 64) {
                capacity *= 2;
                continue;
            }
            if (hr == USP_E_SCRIPT_NOT_IN_FONT && sa.eScript != SCRIPT_UNDEFINED) {
                sa.eScript = SCRIPT_UNDEFINED;
                continue;
            }
            if (FAILED(hr))
                count = 0;
            break;
        }
        run.glyphs.resize((size_t)count);
        attrs.resize((size_t)count);
        if (count == 0)
            return false;
        run.advances.assign((size_t)count, 0);
        std::vector<GOFFSET> offsets((size_t)count);
        ABC abc{};
        if (FAILED(::ScriptPlace(dc, &font->cache, run.glyphs.data(), count, attrs.data(), &sa, run.advances.data(),
                                 offsets.data(), &abc)))
            return false;
        bool moved = false;
        size_t kept = 0;
        for (size_t g = 0; g < (size_t)count; ++g) {
            if (run.glyphs[g] == font->defaultGlyph)
                continue;
            run.glyphs[kept] = run.glyphs[g];
            run.advances[kept] = run.advances[g];
            offsets[kept] = offsets[g];
            moved = moved || offsets[g].du != 0 || offsets[g].dv != 0;
            ++kept;
        }
        run.glyphs.resize(kept);
        run.advances.resize(kept);
        if (moved) {
            offsets.resize(kept);
            run.offsets.swap(offsets);
        }
        return kept > 0;
    }

    std::list<std::pair<std::wstring, LayoutPtr>> m_lru;
    std::unordered_map<std::wstring, std::list<std::pair<std::wstring, LayoutPtr>>::iterator> m_index;
    size_t m_cost = 0;
    std::map<std::wstring, FontPtr> m_fonts;
    std::map<std::wstring, std::unique_ptr<Coverage>> m_coverage;
    std::unordered_map<UINT64, int> m_codePointFace;
    std::vector<std::wstring> m_faces;
    bool m_bFacesFound = false;
    HDC m_hMeasure = nullptr;
    HDC m_hMeasureFor = nullptr;
    std::pair<int, int> m_measureDpi{0, 0};
};

// Device units of the attribute handle per logical unit, along x and y.
void DeviceScale(HDC hAttrib, double& x, double& y)
{
    SIZE we{1, 1}, ve{1, 1};
    ::GetWindowExtEx(hAttrib, &we);
    ::GetViewportExtEx(hAttrib, &ve);
    x = we.cx != 0 ? std::fabs((double)ve.cx / we.cx) : 1.0;
    y = we.cy != 0 ? std::fabs((double)ve.cy / we.cy) : 1.0;
}

struct Measured {
    LayoutPtr layout;
    double deviceX = 1.0, deviceY = 1.0;
};

Measured Measure(CDC* pDC, const CString& text)
{
    Measured m;
    DeviceScale(pDC->m_hAttribDC, m.deviceX, m.deviceY);
    m.layout = Store::Get().LayoutOf(pDC->m_hAttribDC, text, m.deviceX, m.deviceY);
    return m;
}

// A longer text than any layout takes is wider than any page.
const double kNeverFits = 1e9;

double WidthOf(const Measured& m)
{
    return m.layout->truncated ? kNeverFits : m.layout->width / m.deviceX;
}

// A text as DrawText shows it without DT_NOPREFIX: "&&" is "&", a single "&" is dropped.
CString WithoutPrefixes(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'&' && ++i >= text.GetLength())
            break;
        out += text[i];
    }
    return out;
}

// A turned font (text along a vertical axis) is left to the system's own text calls.
bool Turned(HDC dc)
{
    LOGFONTW lf{};
    return ::GetObjectW(::GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf) && lf.lfEscapement % 3600 != 0;
}

// The output drawn in the attribute handle's device units (a preview scales those to the
// screen), for as long as it lives: the mapping mode MM_TEXT, the texts' alignment on their
// base line.
class DeviceUnits {
public:
    explicit DeviceUnits(CDC* pDC) : m_pDC(pDC)
    {
        HDC hAttrib = pDC->m_hAttribDC;
        m_mode = ::GetMapMode(hAttrib);
        ::GetWindowExtEx(hAttrib, &m_we);
        ::GetViewportExtEx(hAttrib, &m_ve);
        if (m_mode != MM_TEXT)
            pDC->SetMapMode(MM_TEXT);
        m_align = ::SetTextAlign(pDC->m_hDC, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
        m_font = ::GetCurrentObject(pDC->m_hDC, OBJ_FONT);
    }
    ~DeviceUnits()
    {
        ::SelectObject(m_pDC->m_hDC, m_font);
        ::SetTextAlign(m_pDC->m_hDC, m_align);
        if (m_mode != MM_TEXT) {
            m_pDC->SetMapMode(m_mode);
            if (m_mode == MM_ISOTROPIC || m_mode == MM_ANISOTROPIC) {
                m_pDC->SetWindowExt(m_we.cx, m_we.cy);
                m_pDC->SetViewportExt(m_ve.cx, m_ve.cy);
            }
        }
    }
    // A point in the attribute handle's device units, as the output takes it now.
    POINT Place(POINT device) const
    {
        ::DPtoLP(m_pDC->m_hAttribDC, &device, 1);
        return device;
    }
    RECT Place(RECT device) const
    {
        ::DPtoLP(m_pDC->m_hAttribDC, (POINT*)&device, 2);
        if (device.left > device.right)
            std::swap(device.left, device.right);
        if (device.top > device.bottom)
            std::swap(device.top, device.bottom);
        return device;
    }

private:
    CDC* m_pDC;
    int m_mode = MM_TEXT;
    SIZE m_we{}, m_ve{};
    UINT m_align = 0;
    HGDIOBJ m_font = nullptr;
};

// Draws one run with its base line's start at pen (its font selected in hOut).
void DrawRun(HDC hOut, const Run& run, int penX, int baseline, const RECT* pClip)
{
    const UINT options = (run.glyphIndices ? ETO_GLYPH_INDEX : 0) | (pClip != nullptr ? ETO_CLIPPED : 0);
    const int n = (int)run.glyphs.size();
    if (run.offsets.empty()) {
        ::ExtTextOutW(hOut, penX, baseline, options, pClip, (LPCWSTR)run.glyphs.data(), (UINT)n,
                      const_cast<INT*>(run.advances.data()));
        return;
    }
    // Glyphs placed off their pen position (marks) one by one, the others together.
    for (int g = 0; g < n;) {
        const GOFFSET off = run.offsets[(size_t)g];
        int end = g + 1;
        if (off.du == 0 && off.dv == 0)
            while (end < n && run.offsets[(size_t)end].du == 0 && run.offsets[(size_t)end].dv == 0)
                ++end;
        ::ExtTextOutW(hOut, penX + off.du, baseline - off.dv, options, pClip, (LPCWSTR)&run.glyphs[(size_t)g],
                      (UINT)(end - g), const_cast<INT*>(&run.advances[(size_t)g]));
        for (int k = g; k < end; ++k)
            penX += run.advances[(size_t)k];
        g = end;
    }
}

}  // namespace printtext_detail

using namespace printtext_detail;

// A text waiting in a batch: its layout, where it goes (device units of the attribute
// handle), its clip and colours.
struct CPrintText::Batch::Item {
    LayoutPtr layout;
    POINT at{};
    bool clipped = false;
    RECT clip{};
    COLORREF textColour = 0, bkColour = 0;
    int bkMode = TRANSPARENT;
};

namespace {
CPrintText::Batch* s_pBatch = nullptr;

// Places a text for drawing: its corner and clip in the attribute handle's device units.
std::shared_ptr<CPrintText::Batch::Item> Placed(CDC* pDC, const LayoutPtr& layout, int x, int y, const RECT* pClip)
{
    auto item = std::make_shared<CPrintText::Batch::Item>();
    item->layout = layout;
    item->at = POINT{x, y};
    ::LPtoDP(pDC->m_hAttribDC, &item->at, 1);
    if (pClip != nullptr) {
        item->clipped = true;
        item->clip = *pClip;
        ::LPtoDP(pDC->m_hAttribDC, (POINT*)&item->clip, 2);
    }
    item->textColour = ::GetTextColor(pDC->m_hDC);
    item->bkColour = ::GetBkColor(pDC->m_hDC);
    item->bkMode = ::GetBkMode(pDC->m_hDC);
    return item;
}

// Draws placed texts, the runs of one font together: the faces in the order they first come,
// each face's sizes one after the other (a driver sends a face once for all its sizes).
void DrawPlaced(CDC* pDC, const std::vector<std::shared_ptr<CPrintText::Batch::Item>>& items)
{
    if (items.empty() || pDC->m_hDC == nullptr)
        return;
    HDC hOut = pDC->m_hDC;
    DeviceUnits units(pDC);
    const COLORREF textColour = ::GetTextColor(hOut), bkColour = ::GetBkColor(hOut);
    const int bkMode = ::GetBkMode(hOut);
    std::vector<const Font*> fonts;
    for (const auto& item : items)
        for (const Run& run : item->layout->runs)
            if (std::find(fonts.begin(), fonts.end(), run.font.get()) == fonts.end()) {
                auto sameFace = std::find_if(fonts.rbegin(), fonts.rend(),
                                             [&](const Font* f) { return f->face == run.font->face; });
                fonts.insert(sameFace == fonts.rend() ? fonts.end() : sameFace.base(), run.font.get());
            }
    COLORREF currentText = textColour, currentBk = bkColour;
    int currentMode = bkMode;
    for (const Font* font : fonts) {
        ::SelectObject(hOut, font->handle);
        for (const auto& item : items) {
            const POINT at = units.Place(item->at);
            const RECT clip = item->clipped ? units.Place(item->clip) : RECT{};
            for (const Run& run : item->layout->runs) {
                if (run.font.get() != font || run.glyphs.empty())
                    continue;
                if (item->textColour != currentText)
                    ::SetTextColor(hOut, currentText = item->textColour);
                if (item->bkColour != currentBk)
                    ::SetBkColor(hOut, currentBk = item->bkColour);
                if (item->bkMode != currentMode)
                    ::SetBkMode(hOut, currentMode = item->bkMode);
                DrawRun(hOut, run, at.x + run.x, at.y + item->layout->ascent, item->clipped ? &clip : nullptr);
            }
        }
    }
    if (currentText != textColour)
        ::SetTextColor(hOut, textColour);
    if (currentBk != bkColour)
        ::SetBkColor(hOut, bkColour);
    if (currentMode != bkMode)
        ::SetBkMode(hOut, bkMode);
}

void DrawLayout(CDC* pDC, const LayoutPtr& layout, int x, int y, const RECT* pClip)
{
    if (layout->runs.empty() || pDC->m_hDC == nullptr)
        return;
    auto item = Placed(pDC, layout, x, y, pClip);
    if (s_pBatch != nullptr && s_pBatch->Collects(pDC))
        s_pBatch->Add(item);
    else
        DrawPlaced(pDC, {item});
}

}  // namespace

CPrintText::Batch::Batch(CDC* pDC) : m_pDC(pDC), m_pPrevious(s_pBatch) { s_pBatch = this; }

CPrintText::Batch::~Batch()
{
    Flush();
    s_pBatch = m_pPrevious;
}

void CPrintText::Batch::Flush()
{
    std::vector<std::shared_ptr<Item>> items;
    items.swap(m_items);
    DrawPlaced(m_pDC, items);
}

double CPrintText::Width(CDC* pDC, const CString& text)
{
    if (text.IsEmpty() || pDC->m_hAttribDC == nullptr)
        return 0.0;
    if (Turned(pDC->m_hAttribDC))
        return pDC->GetTextExtent(text).cx;
    return WidthOf(Measure(pDC, text));
}

void CPrintText::Draw(CDC* pDC, int x, int y, const CString& text, const RECT* pClip)
{
    if (text.IsEmpty() || pDC->m_hAttribDC == nullptr)
        return;
    if (Turned(pDC->m_hAttribDC)) {
        pDC->CDC::TextOut(x, y, text, text.GetLength());
        return;
    }
    DrawLayout(pDC, Measure(pDC, text).layout, x, y, pClip);
}

std::vector<UINT32> CPrintText::MissingCharacters(CDC* pDC, const CString& text)
{
    if (text.IsEmpty() || pDC->m_hAttribDC == nullptr)
        return {};
    return Measure(pDC, text).layout->missing;
}

int CPrintText::DrawText(CDC* pDC, const CString& text, RECT& rect, UINT nFormat)
{
    if (pDC->m_hAttribDC == nullptr)
        return 0;
    if (Turned(pDC->m_hAttribDC))
        return pDC->CDC::DrawText(text, text.GetLength(), &rect, nFormat);
    const CString shown = (nFormat & DT_NOPREFIX) ? text : WithoutPrefixes(text);
    std::vector<CString> lines;
    if (nFormat & DT_SINGLELINE) {
        CString one = shown;
        one.Remove(L'\r');
        one.Remove(L'\n');
        lines.push_back(one);
    } else {
        int start = 0;
        for (;;) {
            int end = shown.Find(L'\n', start);
            CString line = shown.Mid(start, end < 0 ? shown.GetLength() - start : end - start);
            line.Remove(L'\r');
            lines.push_back(line);
            if (end < 0)
                break;
            start = end + 1;
        }
    }
    std::vector<Measured> measured;
    double widest = 0.0;
    for (const CString& line : lines) {
        measured.push_back(Measure(pDC, line));
        widest = std::max(widest, WidthOf(measured.back()));
    }
    const Measured& first = measured.front();
    const int lineHeight = (int)std::lround(first.layout->height / first.deviceY);
    const int height = lineHeight * (int)lines.size();
    if (nFormat & DT_CALCRECT) {
        rect.right = rect.left + (int)std::ceil(std::min(widest, kNeverFits));
        rect.bottom = rect.top + height;
        return height;
    }
    int y = rect.top;
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            y = rect.bottom - lineHeight;
    }
    const RECT* pClip = (nFormat & DT_NOCLIP) ? nullptr : &rect;
    for (const Measured& m : measured) {
        const int width = (int)std::lround(std::min(WidthOf(m), kNeverFits));
        int x = rect.left;
        if (nFormat & DT_CENTER)
            x = rect.left + (rect.right - rect.left - width) / 2;
        else if (nFormat & DT_RIGHT)
            x = rect.right - width;
        DrawLayout(pDC, m.layout, x, y, pClip);
        y += lineHeight;
    }
    return height;
}
