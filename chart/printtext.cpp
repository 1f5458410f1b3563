#include "printtext.h"
#include "unicodetext.h"
#include <usp10.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

// ---- fonts ----------------------------------------------------------------------------------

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
const std::vector<std::wstring>& FallbackFaces()
{
    static const std::vector<std::wstring> faces = [] {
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
    }();
    return faces;
}

// The fonts texts are set in live as long as the program: one per size and face that a text
// was set in (the faces only tried for a missing letter are not kept), so that a line's runs
// can be measured and drawn at any later time.
HFONT CachedFont(const LOGFONTW& lf)
{
    static std::map<std::wstring, HFONT> fonts;
    wchar_t key[LF_FACESIZE + 64];
    swprintf(key, sizeof key / sizeof key[0], L"%ld|%ld|%ld|%d|%d|%d|%d|%d|%ls", lf.lfHeight, lf.lfWidth,
             lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfQuality, lf.lfFaceName);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    HFONT font = ::CreateFontIndirectW(&lf);
    fonts.emplace(key, font);
    return font;
}

LOGFONTW WithFace(LOGFONTW lf, const std::wstring& face)
{
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return lf;
}

// ---- layout ---------------------------------------------------------------------------------

struct Run {
    HFONT font = nullptr;
    SCRIPT_ANALYSIS sa{};
    std::vector<WORD> glyphs;
    std::vector<SCRIPT_VISATTR> attrs;
    std::vector<WORD> clusters;     // per character: its first glyph
    std::vector<int> advances;
    std::vector<GOFFSET> offsets;
    int width = 0;
};

// The Uniscribe caches of one layout, one per font.
class Caches {
public:
    ~Caches()
    {
        for (auto& c : m_caches)
            ::ScriptFreeCache(&c.second);
    }
    SCRIPT_CACHE* For(HFONT font) { return &m_caches[font]; }

private:
    std::map<HFONT, SCRIPT_CACHE> m_caches;
};

// Shapes n characters in a font. Returns false when the font lacks the script or a glyph
// (a glyph shown as the font's default glyph, which is not a zero-width one).
bool Shape(HDC dc, HFONT font, SCRIPT_CACHE* cache, SCRIPT_ANALYSIS sa, LPCWSTR s, int n, Run& run)
{
    ::SelectObject(dc, font);
    run.font = font;
    run.sa = sa;
    run.clusters.assign(n, 0);
    bool complete = true;
    int capacity = n * 3 / 2 + 16, count = 0;
    for (;;) {
        run.glyphs.assign(capacity, 0);
        run.attrs.assign(capacity, SCRIPT_VISATTR{});
        HRESULT hr = ::ScriptShape(dc, cache, s, n, capacity, &run.sa, run.glyphs.data(), run.clusters.data(),
                                   run.attrs.data(), &count);
        if (hr == E_OUTOFMEMORY && capacity < (1 << 20)) {
            capacity *= 2;
            continue;
        }
        if (hr == USP_E_SCRIPT_NOT_IN_FONT && run.sa.eScript != SCRIPT_UNDEFINED) {
            // Shown as the font's own glyphs for the characters (its empty boxes).
            complete = false;
            run.sa.eScript = SCRIPT_UNDEFINED;
            continue;
        }
        if (FAILED(hr))
            count = 0;
        break;
    }
    run.glyphs.resize(count);
    run.attrs.resize(count);
    SCRIPT_FONTPROPERTIES props{};
    props.cBytes = sizeof props;
    if (SUCCEEDED(::ScriptGetFontProperties(dc, cache, &props)))
        for (int g = 0; g < count && complete; ++g)
            complete = !(run.glyphs[g] == props.wgDefault && !run.attrs[g].fZeroWidth);
    return complete && count > 0;
}

// Whether a character's glyph in a shaped run is the font's default glyph.
bool CharMissing(HDC dc, SCRIPT_CACHE* cache, const Run& run, int i)
{
    SCRIPT_FONTPROPERTIES props{};
    props.cBytes = sizeof props;
    if (FAILED(::ScriptGetFontProperties(dc, cache, &props)))
        return false;
    const int g = run.clusters[i];
    return g < (int)run.glyphs.size() && run.glyphs[g] == props.wgDefault && !run.attrs[g].fZeroWidth;
}

class Layout {
public:
    // Lays out text in the font selected in hAttrib, measured there in its device units.
    Layout(HDC hAttrib, const CString& text)
    {
        HFONT selected = (HFONT)::GetCurrentObject(hAttrib, OBJ_FONT);
        LOGFONTW lf{};
        ::GetObjectW(selected, sizeof lf, &lf);
        SIZE we{1, 1}, ve{1, 1};
        ::GetWindowExtEx(hAttrib, &we);
        ::GetViewportExtEx(hAttrib, &ve);
        m_dDeviceX = we.cx != 0 ? std::fabs((double)ve.cx / we.cx) : 1.0;
        m_dDeviceY = we.cy != 0 ? std::fabs((double)ve.cy / we.cy) : 1.0;
        // The same font in device units, so that measuring and drawing work at the device's
        // own resolution whatever the mapping.
        lf.lfHeight = (LONG)std::lround(lf.lfHeight * m_dDeviceY);
        lf.lfWidth = (LONG)std::lround(lf.lfWidth * m_dDeviceX);
        m_lf = lf;

        const int saved = ::SaveDC(hAttrib);
        ::SetMapMode(hAttrib, MM_TEXT);
        HFONT primary = CachedFont(lf);
        ::SelectObject(hAttrib, primary);
        TEXTMETRICW tm{};
        ::GetTextMetricsW(hAttrib, &tm);
        m_nAscent = tm.tmAscent;
        m_nHeight = tm.tmHeight;
        if (!text.IsEmpty())
            Build(hAttrib, primary, text);
        ::RestoreDC(hAttrib, saved);
    }

    double Width() const { return m_nWidth / m_dDeviceX; }
    double LineHeight() const { return m_nHeight / m_dDeviceY; }

    // Draws with the top left corner at (x, y), logical units of pDC.
    void Draw(CDC* pDC, int x, int y, const RECT* pClip) const
    {
        HDC hAttrib = pDC->m_hAttribDC, hOut = pDC->m_hDC;
        if (m_runs.empty() || hOut == nullptr)
            return;
        POINT at{x, y};
        RECT clip = pClip != nullptr ? *pClip : RECT{};
        ::LPtoDP(hAttrib, &at, 1);
        ::LPtoDP(hAttrib, (POINT*)&clip, 2);
        // The output follows the attribute handle's mapping (a preview scales it to the
        // screen): in device units of the attribute handle while drawing.
        const int mode = ::GetMapMode(hAttrib);
        SIZE we{}, ve{};
        ::GetWindowExtEx(hAttrib, &we);
        ::GetViewportExtEx(hAttrib, &ve);
        if (mode != MM_TEXT)
            pDC->SetMapMode(MM_TEXT);
        ::DPtoLP(hAttrib, &at, 1);
        ::DPtoLP(hAttrib, (POINT*)&clip, 2);
        if (clip.left > clip.right)
            std::swap(clip.left, clip.right);
        if (clip.top > clip.bottom)
            std::swap(clip.top, clip.bottom);
        const UINT align = ::SetTextAlign(hOut, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
        HGDIOBJ oldFont = ::GetCurrentObject(hOut, OBJ_FONT);
        const UINT options = ETO_GLYPH_INDEX | (pClip != nullptr ? ETO_CLIPPED : 0);
        const int baseline = at.y + m_nAscent;
        int pen = at.x;
        for (const Run& run : m_runs) {
            ::SelectObject(hOut, run.font);
            // Glyphs placed off their pen position (marks) one by one, the others together.
            const int n = (int)run.glyphs.size();
            for (int g = 0; g < n;) {
                const GOFFSET off = run.offsets[g];
                int end = g + 1;
                if (off.du == 0 && off.dv == 0)
                    while (end < n && run.offsets[end].du == 0 && run.offsets[end].dv == 0)
                        ++end;
                std::vector<INT> dx(run.advances.begin() + g, run.advances.begin() + end);
                ::ExtTextOutW(hOut, pen + off.du, baseline - off.dv, options, pClip != nullptr ? &clip : nullptr,
                              (LPCWSTR)&run.glyphs[g], (UINT)(end - g), dx.data());
                for (int k = g; k < end; ++k)
                    pen += run.advances[k];
                g = end;
            }
        }
        ::SelectObject(hOut, oldFont);
        ::SetTextAlign(hOut, align);
        if (mode != MM_TEXT) {
            pDC->SetMapMode(mode);
            if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
                pDC->SetWindowExt(we.cx, we.cy);
                pDC->SetViewportExt(ve.cx, ve.cy);
            }
        }
    }

private:
    void Build(HDC dc, HFONT primary, const CString& text)
    {
        const int n = text.GetLength();
        LPCWSTR s = text;
        std::vector<SCRIPT_ITEM> items(n + 2);
        SCRIPT_CONTROL control{};
        SCRIPT_STATE state{};
        int nItems = 0;
        if (FAILED(::ScriptItemize(s, n, (int)items.size() - 1, &control, &state, items.data(), &nItems)) ||
            nItems <= 0) {
            items.assign(2, SCRIPT_ITEM{});
            items[1].iCharPos = n;
            nItems = 1;
        }
        const std::vector<int> bounds = CPrintText::ClusterBounds(text);
        Caches caches;
        std::vector<std::vector<Run>> itemRuns(nItems);
        for (int i = 0; i < nItems; ++i) {
            const int first = items[i].iCharPos, last = items[i + 1].iCharPos;
            Run whole;
            if (Shape(dc, primary, caches.For(primary), items[i].a, s + first, last - first, whole)) {
                itemRuns[i].push_back(std::move(whole));
                continue;
            }
            // Each cluster the font lacks goes to the first face that has it; neighbours in
            // the same font make one run.
            std::vector<std::pair<int, HFONT>> pieces;   // start, font
            for (size_t c = 0; c + 1 < bounds.size(); ++c) {
                const int from = std::max(bounds[c], first), to = std::min(bounds[c + 1], last);
                if (from >= to)
                    continue;
                bool missing = whole.glyphs.empty() || whole.sa.eScript != items[i].a.eScript;
                for (int k = from; k < to && !missing; ++k)
                    missing = CharMissing(dc, caches.For(primary), whole, k - first);
                HFONT font = missing ? FallbackFor(dc, items[i].a, s + from, to - from) : primary;
                if (font == nullptr)
                    font = primary;
                if (pieces.empty() || pieces.back().second != font)
                    pieces.emplace_back(from, font);
            }
            for (size_t p = 0; p < pieces.size(); ++p) {
                const int from = pieces[p].first, to = p + 1 < pieces.size() ? pieces[p + 1].first : last;
                Run run;
                Shape(dc, pieces[p].second, caches.For(pieces[p].second), items[i].a, s + from, to - from, run);
                itemRuns[i].push_back(std::move(run));
            }
        }
        for (auto& runs : itemRuns)
            for (Run& run : runs) {
                ::SelectObject(dc, run.font);
                const int count = (int)run.glyphs.size();
                run.advances.assign(count, 0);
                run.offsets.assign(count, GOFFSET{});
                ABC abc{};
                if (count == 0 || FAILED(::ScriptPlace(dc, caches.For(run.font), run.glyphs.data(), count,
                                                       run.attrs.data(), &run.sa, run.advances.data(),
                                                       run.offsets.data(), &abc)))
                    run.advances.assign(count, 0);
                for (int a : run.advances)
                    run.width += a;
                m_nWidth += run.width;
            }
        // Reading order: the items by their embedding levels, the runs of a right-to-left
        // item from its end.
        std::vector<BYTE> levels(nItems);
        std::vector<int> visual(nItems);
        for (int i = 0; i < nItems; ++i) {
            levels[i] = (BYTE)items[i].a.s.uBidiLevel;
            visual[i] = i;
        }
        ::ScriptLayout(nItems, levels.data(), visual.data(), nullptr);
        for (int v = 0; v < nItems; ++v) {
            std::vector<Run>& runs = itemRuns[visual[v]];
            if (levels[visual[v]] & 1)
                std::reverse(runs.begin(), runs.end());
            for (Run& run : runs)
                m_runs.push_back(std::move(run));
        }
    }

    // The font of the first fallback face that has every glyph of a cluster, or null. The
    // answer for a cluster is kept for the next texts.
    HFONT FallbackFor(HDC dc, const SCRIPT_ANALYSIS& sa, LPCWSTR s, int n)
    {
        static std::map<std::wstring, int> known;
        std::wstring key = std::wstring(m_lf.lfFaceName) + L'|' + std::to_wstring(m_lf.lfWeight) + L'|' +
                           std::to_wstring(m_lf.lfItalic) + L'|' + std::wstring(s, n);
        const std::vector<std::wstring>& faces = FallbackFaces();
        auto it = known.find(key);
        if (it == known.end()) {
            int found = -1;
            for (size_t f = 0; f < faces.size() && found < 0; ++f) {
                const LOGFONTW lf = WithFace(m_lf, faces[f]);
                HFONT font = ::CreateFontIndirectW(&lf);
                SCRIPT_CACHE cache = nullptr;
                Run probe;
                if (Shape(dc, font, &cache, sa, s, n, probe))
                    found = (int)f;
                ::ScriptFreeCache(&cache);
                ::SelectObject(dc, GetStockObject(SYSTEM_FONT));
                ::DeleteObject(font);
            }
            it = known.emplace(key, found).first;
        }
        return it->second >= 0 ? CachedFont(WithFace(m_lf, faces[it->second])) : nullptr;
    }

    LOGFONTW m_lf{};
    double m_dDeviceX = 1.0, m_dDeviceY = 1.0;
    int m_nAscent = 0, m_nHeight = 0;
    int m_nWidth = 0;
    std::vector<Run> m_runs;   // in visual order
};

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

}  // namespace

double CPrintText::Width(CDC* pDC, const CString& text)
{
    if (text.IsEmpty() || pDC->m_hAttribDC == nullptr)
        return 0.0;
    if (Turned(pDC->m_hAttribDC))
        return pDC->GetTextExtent(text).cx;
    return Layout(pDC->m_hAttribDC, text).Width();
}

void CPrintText::Draw(CDC* pDC, int x, int y, const CString& text, const RECT* pClip)
{
    if (text.IsEmpty() || pDC->m_hAttribDC == nullptr)
        return;
    if (Turned(pDC->m_hAttribDC)) {
        pDC->CDC::TextOut(x, y, text, text.GetLength());
        return;
    }
    Layout(pDC->m_hAttribDC, text).Draw(pDC, x, y, pClip);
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
    std::vector<Layout> layouts;
    double widest = 0.0;
    for (const CString& line : lines) {
        layouts.emplace_back(pDC->m_hAttribDC, line);
        widest = std::max(widest, layouts.back().Width());
    }
    const int lineHeight = (int)std::lround(layouts.front().LineHeight());
    const int height = lineHeight * (int)lines.size();
    if (nFormat & DT_CALCRECT) {
        rect.right = rect.left + (int)std::ceil(widest);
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
    for (const Layout& layout : layouts) {
        const int width = (int)std::lround(layout.Width());
        int x = rect.left;
        if (nFormat & DT_CENTER)
            x = rect.left + (rect.right - rect.left - width) / 2;
        else if (nFormat & DT_RIGHT)
            x = rect.right - width;
        layout.Draw(pDC, x, y, pClip);
        y += lineHeight;
    }
    return height;
}

std::vector<int> CPrintText::ClusterBounds(const CString& text)
{
    return CUnicodeText::ClusterBounds(text, text.GetLength());
}
