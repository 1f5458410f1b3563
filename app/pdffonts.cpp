#ifdef HAVE_LIBHARU
#include "pdffonts.h"
#include "ansitext.h"
#include "chart/printtext.h"
#include "chart/unicodetext.h"
#include <hpdf_doc.h>
#include <hpdf_font.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <usp10.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// A text as a page shows it that sets characters from left to right as they come, without
// shaping them (the PDF report): Arabic-script letters in their joined forms where a font
// has them (shown), and the runs of right-to-left writing from their end (their
// user-perceived characters kept whole), so that the text reads as written.
CString ShownLeftToRight(const CString& text, const std::function<bool(UINT32)>& shown)
{
    if (!CUnicodeText::HasRightToLeft(text, text.GetLength()))
        return text;
    const CString shaped = CUnicodeText::ArabicPresentationForms(text, shown);
    const int m = shaped.GetLength();
    std::vector<SCRIPT_ITEM> items(m + 2);
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    int count = 0;
    if (FAILED(::ScriptItemize(shaped, m, (int)items.size() - 1, &control, &state, items.data(), &count)) ||
        count <= 0)
        return shaped;
    std::vector<BYTE> levels(count);
    std::vector<int> visual(count);
    for (int i = 0; i < count; ++i)
        levels[i] = (BYTE)items[i].a.s.uBidiLevel;
    ::ScriptLayout(count, levels.data(), visual.data(), nullptr);
    CString out;
    for (int v = 0; v < count; ++v) {
        const int item = visual[v];
        const CString run = shaped.Mid(items[item].iCharPos, items[item + 1].iCharPos - items[item].iCharPos);
        if (!(levels[item] & 1)) {
            out += run;
            continue;
        }
        const std::vector<int> bounds = CPrintText::ClusterBounds(run);
        for (size_t b = bounds.size() - 1; b > 0; --b) {
            CString cluster = run.Mid(bounds[b - 1], bounds[b] - bounds[b - 1]);
            // Brackets face the other way in right-to-left writing.
            static const wchar_t mirrored[][2] = {{L'(', L')'}, {L')', L'('}, {L'[', L']'}, {L']', L'['},
                                                   {L'{', L'}'}, {L'}', L'{'}, {L'<', L'>'}, {L'>', L'<'}};
            if (cluster.GetLength() == 1)
                for (const auto& pair : mirrored)
                    if (cluster[0] == pair[0]) {
                        cluster = CString(pair[1]);
                        break;
                    }
            out += cluster;
        }
    }
    return out;
}

}  // namespace

CSupplementaryCmap CSupplementaryCmap::Read(LPCWSTR path)
{
    CSupplementaryCmap cmap;
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return cmap;
    auto read = [h](DWORD at, DWORD n, std::vector<BYTE>& out) {
        out.assign(n, 0);
        DWORD got = 0;
        LARGE_INTEGER pos;
        pos.QuadPart = at;
        return ::SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && ::ReadFile(h, out.data(), n, &got, nullptr) &&
               got == n;
    };
    auto u16 = [](const std::vector<BYTE>& b, size_t i) { return (UINT32)((b[i] << 8) | b[i + 1]); };
    auto u32 = [](const std::vector<BYTE>& b, size_t i) {
        return ((UINT32)b[i] << 24) | ((UINT32)b[i + 1] << 16) | ((UINT32)b[i + 2] << 8) | b[i + 3];
    };
    std::vector<BYTE> b;
    DWORD font = 0;
    if (read(0, 12, b) && u32(b, 0) == 0x74746366 && read(12, 4, b))   // "ttcf": the first font's offset
        font = u32(b, 0);
    std::vector<BYTE> dir;
    if (!read(font, 12, b) || !read(font + 12, u16(b, 4) * 16, dir)) {
        ::CloseHandle(h);
        return cmap;
    }
    for (size_t t = 0; t + 16 <= dir.size(); t += 16) {
        if (u32(dir, t) != 0x636D6170)   // "cmap"
            continue;
        const DWORD table = u32(dir, t + 8);
        std::vector<BYTE> head, sub;
        if (!read(table, 4, head) || !read(table + 4, u16(head, 2) * 8, head))
            break;
        for (size_t r = 0; r + 8 <= head.size() && cmap.groups.empty(); r += 8) {
            const UINT32 platform = u16(head, r), encoding = u16(head, r + 2), at = table + u32(head, r + 4);
            if (!((platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6))) ||
                !read(at, 16, sub) || u16(sub, 0) != 12)
                continue;
            const UINT32 n = u32(sub, 12);
            std::vector<BYTE> groups;
            if (n > 0 && n < 1000000 && read(at + 16, n * 12, groups))
                for (UINT32 g = 0; g < n; ++g)
                    if (u32(groups, g * 12 + 4) > 0xFFFF)
                        cmap.groups.push_back({std::max<UINT32>(u32(groups, g * 12), 0x10000),
                                               u32(groups, g * 12 + 4),
                                               u32(groups, g * 12 + 8) +
                                                   (std::max<UINT32>(u32(groups, g * 12), 0x10000) -
                                                    u32(groups, g * 12))});
        }
        break;
    }
    ::CloseHandle(h);
    return cmap;
}

HPDF_Font CPdfFonts::FaceFont(size_t i)
{
    if (faces[i].font == nullptr)
        faces[i].font = HPDF_GetFont(pdf, faces[i].name, "UTF-8");
    return faces[i].font;
}

std::vector<CPdfFonts::Run> CPdfFonts::Runs(LPCWSTR lpszLogical, bool bShown)
{
    std::vector<Run> runs;
    if (*lpszLogical == 0)
        return runs;
    const CString shown =
        unicode ? ShownLeftToRight(lpszLogical, [this](UINT32 cp) { return Shown(cp); }) : CString(lpszLogical);
    LPCWSTR lpszText = shown;
    const int n = shown.GetLength();
    if (!unicode) {
        // The standard font shows the Western code page; elsewhere only plain ASCII.
        if (!CAnsiText::Fits(lpszText, n) || (::GetACP() != 1252 && !IsAscii(lpszText, n)))
            lost = TRUE;
        runs.push_back({ansi, CAnsiText::Convert(lpszText, n)});
        return runs;
    }
    for (int i = 0; i < n;) {
        int len = 1;
        const UINT32 cp = CodePoint(lpszText, n, i, len);
        const size_t face = FaceOf(cp);
        if (NeedsOwnCode(cp)) {
            bool bMissing = false;
            const UINT16 own = OwnCode(face, cp, bMissing);
            if (bMissing && bShown)
                missing.Add(cp, field);
            runs.push_back({FaceFont(face), EncodeCode(own), Width(face, faces[face].glyphs[own])});
            i += len;
            continue;
        }
        int j = i + len;
        while (j < n && FaceOf(lpszText[j]) == face && !NeedsOwnCode(lpszText[j]))
            ++j;
        runs.push_back({FaceFont(face), CAnsiText::Utf8(lpszText + i, j - i)});
        i = j;
    }
    return runs;
}

// Before the document is written: each font's own codes in its maps, its map to Unicode,
// and the parts of every composite glyph used kept in the embedded fonts.
void CPdfFonts::Finish()
{
    for (Face& f : faces) {
        if (f.font == nullptr)
            continue;
        MapOwnCodes(f);
        WriteToUnicode(f);
        KeepCompositeParts(f.def);
    }
}

UINT32 CPdfFonts::CodePoint(LPCWSTR s, int n, int i, int& len)
{
    len = 1;
    if (IS_HIGH_SURROGATE(s[i]) && i + 1 < n && IS_LOW_SURROGATE(s[i + 1])) {
        len = 2;
        return 0x10000 + (((UINT32)s[i] - 0xD800) << 10) + ((UINT32)s[i + 1] - 0xDC00);
    }
    return s[i];
}

std::string CPdfFonts::EncodeCode(UINT16 code)
{
    // As UTF-8 would write it: libHaru's decoder reads it back as the code.
    const char bytes[] = {(char)(0xE0 | (code >> 12)), (char)(0x80 | ((code >> 6) & 0x3F)),
                          (char)(0x80 | (code & 0x3F)), 0};
    return bytes;
}

UINT16 CPdfFonts::Glyph(size_t face, UINT32 cp) const
{
    if (cp > 0xFFFF)
        return faces[face].supplementary.Glyph(cp);
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return 0;   // a lone half of a pair
    return HPDF_TTFontDef_GetGlyphid(faces[face].def, (HPDF_UINT16)cp);
}

// The width of a glyph in thousandths of the size.
double CPdfFonts::Width(size_t face, UINT16 glyph) const
{
    HPDF_TTFontDefAttr attr = TrueType(faces[face].def);
    if (attr->num_h_metric == 0 || attr->header.units_per_em == 0)
        return 0.0;
    const UINT16 metric = std::min<UINT16>(glyph, (UINT16)(attr->num_h_metric - 1));
    return attr->h_metric[metric].advance_width * 1000.0 / attr->header.units_per_em;
}

UINT16 CPdfFonts::OwnCode(size_t face, UINT32 cp, bool& bMissing)
{
    Face& f = faces[face];
    bMissing = !Place(cp).found;
    auto it = f.codes.find(cp);
    if (it != f.codes.end())
        return it->second;
    const UINT16 code = (UINT16)(0xD800 + f.codes.size());
    if (code < REPLACEMENT_CODE && (!bMissing || f.missingCodes < OWN_MISSING)) {
        const UINT16 glyph = bMissing ? Glyph(face, 0xFFFD) != 0 ? Glyph(face, 0xFFFD) : Glyph(face, L'?')
                                      : Glyph(face, cp);
        f.codes.emplace(cp, code);
        f.glyphs.emplace(code, glyph);
        f.missingCodes += bMissing ? 1 : 0;
        return code;
    }
    // No code of its own left for it: the replacement mark, which reads back as U+FFFD.
    bMissing = true;
    if (f.glyphs.find(REPLACEMENT_CODE) == f.glyphs.end())
        f.glyphs.emplace(REPLACEMENT_CODE, Glyph(face, 0xFFFD) != 0 ? Glyph(face, 0xFFFD) : Glyph(face, L'?'));
    return REPLACEMENT_CODE;
}

// libHaru made the face's map from codes to glyphs from the face's BMP characters: its
// own codes get their glyphs there, their widths, and the glyphs are embedded.
void CPdfFonts::MapOwnCodes(Face& f)
{
    HPDF_FontAttr attr = (HPDF_FontAttr)f.font->attr;
    HPDF_TTFontDefAttr def = TrueType(f.def);
    if (f.glyphs.empty() || attr == nullptr || attr->map_stream == nullptr || attr->descendant_font == nullptr)
        return;
    HPDF_Stream stream = attr->map_stream->stream;
    std::vector<HPDF_BYTE> map(HPDF_Stream_Size(stream));
    HPDF_UINT n = (HPDF_UINT)map.size();
    if (map.empty() || HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET) != HPDF_OK ||
        HPDF_Stream_Read(stream, map.data(), &n) != HPDF_OK || n != map.size())
        return;
    HPDF_Array widths = (HPDF_Array)HPDF_Dict_GetItem(attr->descendant_font, "W", HPDF_OCLASS_ARRAY);
    const size_t face = &f - faces.data();
    for (const auto& g : f.glyphs) {
        if ((size_t)g.first * 2 + 1 >= map.size() || g.second >= def->num_glyphs)
            continue;
        map[g.first * 2] = (HPDF_BYTE)(g.second >> 8);
        map[g.first * 2 + 1] = (HPDF_BYTE)g.second;
        def->glyph_tbl.flgs[g.second] = 1;
        if (widths != nullptr) {
            HPDF_Array one = HPDF_Array_New(f.font->mmgr);
            if (one != nullptr && HPDF_Array_AddNumber(widths, g.first) == HPDF_OK &&
                HPDF_Array_Add(widths, one) == HPDF_OK)
                HPDF_Array_AddNumber(one, (HPDF_INT32)std::lround(Width(face, g.second)));
        }
    }
    HPDF_MemStream_FreeData(stream);
    HPDF_Stream_Write(stream, map.data(), (HPDF_UINT)map.size());
}

void CPdfFonts::KeepCompositeParts(HPDF_FontDef def)
{
    HPDF_TTFontDefAttr attr = (HPDF_TTFontDefAttr)def->attr;
    if (attr == nullptr || !attr->embedding || attr->stream == nullptr || attr->glyph_tbl.flgs == nullptr)
        return;
    const bool shortOffsets = attr->header.index_to_loc_format == 0;
    auto at = [&](HPDF_UINT gid) { return attr->glyph_tbl.offsets[gid] * (shortOffsets ? 2u : 1u); };
    auto read16 = [&](HPDF_UINT16& value) {
        HPDF_BYTE b[2] = {};
        HPDF_UINT n = 2;
        if (HPDF_Stream_Read(attr->stream, b, &n) != HPDF_OK || n != 2)
            return false;
        value = (HPDF_UINT16)((b[0] << 8) | b[1]);
        return true;
    };
    // libHaru embeds only the glyphs a text used and the parts of the composite ones, but
    // it reads a part's number as a signed 16-bit value: in a font of more than 32767
    // glyphs (the CJK fonts) a part numbered above that is left out and its glyph draws as
    // nothing. Marks those parts (and theirs) as used.
    std::vector<HPDF_UINT> pending;
    for (HPDF_UINT gid = 0; gid < attr->num_glyphs; ++gid)
        if (attr->glyph_tbl.flgs[gid])
            pending.push_back(gid);
    while (!pending.empty()) {
        const HPDF_UINT gid = pending.back();
        pending.pop_back();
        if (at(gid + 1) < at(gid) + 10 ||
            HPDF_Stream_Seek(attr->stream, (HPDF_INT)(attr->glyph_tbl.base_offset + at(gid)), HPDF_SEEK_SET) !=
                HPDF_OK)
            continue;
        HPDF_UINT16 contours = 0, flags = 0, part = 0;
        if (!read16(contours) || !(contours & 0x8000) ||
            HPDF_Stream_Seek(attr->stream, 8, HPDF_SEEK_CUR) != HPDF_OK)
            continue;   // a simple glyph: no parts
        do {
            if (!read16(flags) || !read16(part))
                break;
            if (part < attr->num_glyphs && !attr->glyph_tbl.flgs[part]) {
                attr->glyph_tbl.flgs[part] = 1;
                pending.push_back(part);
            }
            // The part's arguments (words or bytes), then its scale: one value, two, or a
            // two-by-two matrix.
            HPDF_INT skip = (flags & 0x0001) ? 4 : 2;
            skip += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;
            if (HPDF_Stream_Seek(attr->stream, skip, HPDF_SEEK_CUR) != HPDF_OK)
                break;
        } while (flags & 0x0020);   // more parts follow
    }
}

// libHaru gives the font its UTF-8 encoder's CID map as the map to Unicode, a form that
// readers refuse. The codes this encoder writes are the characters' own (UTF-16, BMP),
// so the map to Unicode is the identity: ranges of 256 codes, the surrogates left out;
// the face's own codes map to their characters.
void CPdfFonts::WriteToUnicode(const Face& f)
{
    HPDF_FontAttr attr = (HPDF_FontAttr)f.font->attr;
    if (attr == nullptr || attr->cmap_stream == nullptr || attr->cmap_stream->stream == nullptr)
        return;
    std::vector<int> blocks;
    for (int high = 0; high < 256; ++high)
        if (high < 0xD8 || high > 0xDF)
            blocks.push_back(high);
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t first = 0; first < blocks.size(); first += 100) {
        const size_t n = std::min<size_t>(100, blocks.size() - first);
        map += std::to_string(n) + " beginbfrange\n";
        for (size_t i = first; i < first + n; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", blocks[i], blocks[i], blocks[i]);
            map += line;
        }
        map += "endbfrange\n";
    }
    std::vector<std::pair<UINT16, UINT32>> own;
    for (const auto& c : f.codes)
        own.emplace_back(c.second, c.first);
    if (f.glyphs.count(REPLACEMENT_CODE))
        own.emplace_back(REPLACEMENT_CODE, 0xFFFD);
    for (size_t first = 0; first < own.size(); first += 100) {
        const size_t n = std::min<size_t>(100, own.size() - first);
        map += std::to_string(n) + " beginbfchar\n";
        for (size_t i = first; i < first + n; ++i) {
            const UINT32 cp = own[i].second;
            char line[48];
            if (cp > 0xFFFF)
                std::snprintf(line, sizeof line, "<%04X> <%04X%04X>\n", own[i].first,
                              (unsigned)(0xD800 + ((cp - 0x10000) >> 10)), (unsigned)(0xDC00 + ((cp - 0x10000) & 0x3FF)));
            else
                std::snprintf(line, sizeof line, "<%04X> <%04X>\n", own[i].first, (unsigned)cp);
            map += line;
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    HPDF_Stream stream = attr->cmap_stream->stream;
    HPDF_MemStream_FreeData(stream);
    HPDF_Stream_WriteStr(stream, map.c_str());
}

bool CPdfFonts::IsAscii(LPCWSTR p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] > 0x7F)
            return false;
    return true;
}

const CPdfFonts::Placement& CPdfFonts::Place(UINT32 cp)
{
    auto known = m_placed.find(cp);
    if (known != m_placed.end())
        return known->second;
    Placement p;
    if (cp >= 0x20) {
        // What no font can mean is not searched for: a surrogate or a noncharacter in no
        // face, a private-use character only in the report's own font.
        const size_t searched = CUnicodeText::IsSurrogateOrNoncharacter(cp) ? 0
                                : CUnicodeText::IsPrivateUse(cp)          ? std::min<size_t>(1, faces.size())
                                                                          : faces.size();
        size_t i = 0;
        while (i < searched && Glyph(i, cp) == 0)
            ++i;
        p.found = i < searched;
        p.face = p.found ? i : 0;
        p.ownCode = !p.found || cp > 0xFFFF;
    }
    return m_placed.emplace(cp, p).first->second;
}

#endif
