// The document's PDF test report: a summary page, the definition pages and the logged-trace
// pages, US Letter landscape in Helvetica.
#include "peltascriptdoc.h"
#include "columnlist.h"
#include "settings.h"
#include "mainfrm.h"
#include "peltascript.h"
#include "user.h"
#include "resource.h"
#include "printreport.h"
#include "ansitext.h"
#include "controls/printtext.h"
#include <usp10.h>
#include <shlobj.h>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef HAVE_LIBHARU
#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_streams.h>
#include <algorithm>
#include <cstdio>
#endif

BOOL CPeltaDoc::s_bCompressPdf = TRUE;
CString CPeltaDoc::s_strPdfFontFolder;

namespace {

const int ROWS_PER_PAGE = 37;
const double ROW_STEP = 11.0;
const double COLUMN_SCALE = 0.7;
const double FONT_SIZE = 9.0;
const double COLUMN_GAP = 6.0;      // points kept free after a column's widest text
const double TABLE_LEFT = 5.0;      // the tables run from here to the same distance from the right edge

// The report being written: the first library error, so that a failed report is not taken
// for a written one.
struct PdfErrorState {
    unsigned long error = 0;
    unsigned long detail = 0;
};

// The settings the report reads: the main frame's, or the defaults without a main frame.
const CSettings* ReportSettings(CSettings& defaults)
{
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pFrame)
        return pFrame;
    defaults.m_definitionColumns.SetDefinitionDefaults();
    defaults.m_couponColumns.SetCouponDefaults();
    return &defaults;
}

}  // namespace

void CPeltaDoc::PdfErrorHandler(unsigned long error_no, unsigned long detail_no, void* user_data)
{
    PdfErrorState* pState = static_cast<PdfErrorState*>(user_data);
    if (pState && pState->error == 0) {
        pState->error = error_no;
        pState->detail = detail_no;
    }
}

void CPeltaDoc::CreatePdfReport(BYTE incremental)
{
    CSettings defaults;
    const CSettings* pSettings = ReportSettings(defaults);

    CFileDialog dlg(FALSE, L"pdf", ProposeFilePath(SaveFolder(pSettings->m_strReportDir), L"pdf"),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||");
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_RUN_REPORTS, AfxGetMainWnd()))
        return;

    CString strError, strWarning;
    if (!WritePdfReport(dlg.GetPathName(), *pSettings, incremental, strError, &strWarning))
        AfxMessageBox(strError, MB_OK | MB_ICONEXCLAMATION);
    else if (!strWarning.IsEmpty())
        AfxMessageBox(strWarning, MB_OK | MB_ICONEXCLAMATION);
}

void CPeltaDoc::OnCreateReportFull()
{
    if (theApp.UserPermissions & PERM_RUN_REPORTS)
        CreatePdfReport(0);
}

void CPeltaDoc::OnCreateReportIncremental()
{
    if (theApp.UserPermissions & PERM_RUN_REPORTS)
        CreatePdfReport(1);
}

void CPeltaDoc::OnUpdateCreateReport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_RUN_REPORTS) != 0);
}

#ifdef HAVE_LIBHARU

namespace {

// Arabic letters and the first of their shaped forms in Presentation Forms-B (isolated, then
// final, initial and medial), with the number of forms: 4 for a letter that joins on both
// sides, 2 for one that joins only the letter before it, 1 for one that joins neither.
struct ArabicLetter {
    wchar_t letter, first;
    int forms;
};
const ArabicLetter kArabicLetters[] = {
    {0x0621, 0xFE80, 1}, {0x0622, 0xFE81, 2}, {0x0623, 0xFE83, 2}, {0x0624, 0xFE85, 2}, {0x0625, 0xFE87, 2},
    {0x0626, 0xFE89, 4}, {0x0627, 0xFE8D, 2}, {0x0628, 0xFE8F, 4}, {0x0629, 0xFE93, 2}, {0x062A, 0xFE95, 4},
    {0x062B, 0xFE99, 4}, {0x062C, 0xFE9D, 4}, {0x062D, 0xFEA1, 4}, {0x062E, 0xFEA5, 4}, {0x062F, 0xFEA9, 2},
    {0x0630, 0xFEAB, 2}, {0x0631, 0xFEAD, 2}, {0x0632, 0xFEAF, 2}, {0x0633, 0xFEB1, 4}, {0x0634, 0xFEB5, 4},
    {0x0635, 0xFEB9, 4}, {0x0636, 0xFEBD, 4}, {0x0637, 0xFEC1, 4}, {0x0638, 0xFEC5, 4}, {0x0639, 0xFEC9, 4},
    {0x063A, 0xFECD, 4}, {0x0641, 0xFED1, 4}, {0x0642, 0xFED5, 4}, {0x0643, 0xFED9, 4}, {0x0644, 0xFEDD, 4},
    {0x0645, 0xFEE1, 4}, {0x0646, 0xFEE5, 4}, {0x0647, 0xFEE9, 4}, {0x0648, 0xFEED, 2}, {0x0649, 0xFEEF, 2},
    {0x064A, 0xFEF1, 4}};

const ArabicLetter* Arabic(wchar_t c)
{
    for (const ArabicLetter& a : kArabicLetters)
        if (a.letter == c)
            return &a;
    return nullptr;
}

// Marks between letters do not break their joining.
bool Transparent(wchar_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// How a character joins its neighbours: 'D' both sides (the tatweel too), 'R' only the one
// before it, 'U' neither.
char Joining(wchar_t c)
{
    if (c == 0x0640)
        return 'D';
    const ArabicLetter* a = Arabic(c);
    return a == nullptr ? 'U' : a->forms == 4 ? 'D' : a->forms == 2 ? 'R' : 'U';
}

// Arabic letters in the forms their neighbours give them (lam and alef as one ligature).
CString ShapeArabic(const CString& text)
{
    const int n = text.GetLength();
    CString out;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        const ArabicLetter* a = Arabic(c);
        if (a == nullptr) {
            out += c;
            continue;
        }
        int before = i - 1, after = i + 1;
        while (before >= 0 && Transparent(text[before]))
            --before;
        while (after < n && Transparent(text[after]))
            ++after;
        const bool joinsBefore = a->forms > 1 && before >= 0 && Joining(text[before]) == 'D';
        if (c == 0x0644 && after < n && i + 1 == after) {
            const wchar_t alef = text[after];
            const int ligature = alef == 0x0622 ? 0xFEF5 : alef == 0x0623 ? 0xFEF7 : alef == 0x0625 ? 0xFEF9
                                                           : alef == 0x0627 ? 0xFEFB : 0;
            if (ligature != 0) {
                out += (wchar_t)(ligature + (joinsBefore ? 1 : 0));
                ++i;
                continue;
            }
        }
        const bool joinsAfter = a->forms == 4 && after < n && Joining(text[after]) != 'U';
        const int form = joinsBefore && joinsAfter ? 3 : joinsBefore ? 1 : joinsAfter ? 2 : 0;
        out += (wchar_t)(a->first + form);
    }
    return out;
}

// A text as a page shows it that sets characters from left to right as they come, without
// shaping them (the PDF report): Arabic letters in their joined forms, and the runs of
// right-to-left writing from their end (their letters with their marks kept together), so
// that the text reads as written.
CString ShownLeftToRight(const CString& text)
{
    const int n = text.GetLength();
    bool rtl = false;
    for (int i = 0; i < n && !rtl; ++i)
        rtl = (text[i] >= 0x0590 && text[i] <= 0x08FF) || (text[i] >= 0xFB1D && text[i] <= 0xFDFF) ||
              (text[i] >= 0xFE70 && text[i] <= 0xFEFF) || text[i] == 0x200F || (text[i] >= 0x202A && text[i] <= 0x202E);
    if (!rtl)
        return text;
    const CString shaped = ShapeArabic(text);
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

// The supplementary cmap of a TrueType file (format 12, the characters beyond the BMP),
// which libHaru does not read: groups of (first character, last character, first glyph).
struct CSupplementaryCmap {
    struct Group {
        UINT32 first, last, glyph;
    };
    std::vector<Group> groups;

    UINT16 Glyph(UINT32 cp) const
    {
        auto it = std::upper_bound(groups.begin(), groups.end(), cp,
                                   [](UINT32 c, const Group& g) { return c < g.first; });
        if (it == groups.begin())
            return 0;
        --it;
        return cp <= it->last ? (UINT16)(it->glyph + (cp - it->first)) : 0;
    }

    // Reads the first font of a file (of a collection, its first font). A file it cannot
    // read gives no groups.
    static CSupplementaryCmap Read(LPCWSTR path)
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
};

// The fonts the report's texts are shown in, and each text as the runs of bytes to show in
// them. ANSI form: Helvetica, texts in the ANSI code page (the report as it always was).
// Unicode form: TrueType fonts, texts in UTF-8 (libHaru's UTF-8 encoder), each character in
// the first font that has a glyph for it. libHaru's encoder carries BMP characters only:
// a character beyond it, and a character that no font has, get a code of their own from the
// surrogate range (which no character uses) that the font maps to the glyph (a character no
// font has to the replacement mark U+FFFD), and that reads back as the character itself.
struct CPdfFonts {
    struct Face {
        const char* name;           // the font definition's name in the document
        HPDF_FontDef def;
        HPDF_Font font;             // made when first used, so that an unused face is not embedded
        CSupplementaryCmap supplementary;
        std::map<UINT32, UINT16> codes;   // character -> its own code
        std::map<UINT16, UINT16> glyphs;  // its own code -> the glyph drawn
    };
    struct Run {
        HPDF_Font font;
        std::string bytes;
        double width = -1.0;        // in thousandths of the size when libHaru cannot measure the run
    };

    BOOL unicode = FALSE;
    HPDF_Doc pdf = nullptr;
    HPDF_Font ansi = nullptr;       // the ANSI form's font
    std::vector<Face> faces;        // the Unicode form's fonts, by preference
    BOOL lost = FALSE;              // ANSI form: a character was replaced or cannot be shown
    BOOL missingGlyph = FALSE;      // Unicode form: a character that no face has

    // The font the report's own texts are set in.
    HPDF_Font Primary() { return unicode ? FaceFont(0) : ansi; }

    HPDF_Font FaceFont(size_t i)
    {
        if (faces[i].font == nullptr)
            faces[i].font = HPDF_GetFont(pdf, faces[i].name, "UTF-8");
        return faces[i].font;
    }

    std::vector<Run> Runs(LPCWSTR lpszLogical)
    {
        std::vector<Run> runs;
        if (*lpszLogical == 0)
            return runs;
        const CString shown = unicode ? ShownLeftToRight(lpszLogical) : CString(lpszLogical);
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
            const UINT16 own = NeedsOwnCode(cp) ? OwnCode(face, cp) : 0;
            if (own != 0) {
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
    void Finish()
    {
        for (Face& f : faces) {
            if (f.font == nullptr)
                continue;
            MapOwnCodes(f);
            WriteToUnicode(f);
            KeepCompositeParts(f.def);
        }
    }

private:
    static UINT32 CodePoint(LPCWSTR s, int n, int i, int& len)
    {
        len = 1;
        if (IS_HIGH_SURROGATE(s[i]) && i + 1 < n && IS_LOW_SURROGATE(s[i + 1])) {
            len = 2;
            return 0x10000 + (((UINT32)s[i] - 0xD800) << 10) + ((UINT32)s[i + 1] - 0xDC00);
        }
        return s[i];
    }

    static std::string EncodeCode(UINT16 code)
    {
        // As UTF-8 would write it: libHaru's decoder reads it back as the code.
        const char bytes[] = {(char)(0xE0 | (code >> 12)), (char)(0x80 | ((code >> 6) & 0x3F)),
                              (char)(0x80 | (code & 0x3F)), 0};
        return bytes;
    }

    static HPDF_TTFontDefAttr TrueType(HPDF_FontDef def) { return (HPDF_TTFontDefAttr)def->attr; }

    UINT16 Glyph(size_t face, UINT32 cp) const
    {
        if (cp > 0xFFFF)
            return faces[face].supplementary.Glyph(cp);
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return 0;   // a lone half of a pair
        return HPDF_TTFontDef_GetGlyphid(faces[face].def, (HPDF_UINT16)cp);
    }

    // The width of a glyph in thousandths of the size.
    double Width(size_t face, UINT16 glyph) const
    {
        HPDF_TTFontDefAttr attr = TrueType(faces[face].def);
        if (attr->num_h_metric == 0 || attr->header.units_per_em == 0)
            return 0.0;
        const UINT16 metric = std::min<UINT16>(glyph, (UINT16)(attr->num_h_metric - 1));
        return attr->h_metric[metric].advance_width * 1000.0 / attr->header.units_per_em;
    }

    // The code of its own that a character is shown with in a face (0: its own code point):
    // one beyond the BMP that the face has, or one that no face has.
    UINT16 OwnCode(size_t face, UINT32 cp)
    {
        Face& f = faces[face];
        auto it = f.codes.find(cp);
        if (it != f.codes.end())
            return it->second;
        UINT16 glyph = Glyph(face, cp);
        if (glyph == 0) {
            missingGlyph = TRUE;
            glyph = Glyph(face, 0xFFFD) != 0 ? Glyph(face, 0xFFFD) : Glyph(face, L'?');
        }
        const UINT16 code = (UINT16)(0xD800 + f.codes.size());
        if (code > 0xDFFF)
            return 0;   // two thousand of them in one report: the rest show as nothing
        f.codes.emplace(cp, code);
        f.glyphs.emplace(code, glyph);
        return code;
    }

    // libHaru made the face's map from codes to glyphs from the face's BMP characters: its
    // own codes get their glyphs there, their widths, and the glyphs are embedded.
    void MapOwnCodes(Face& f)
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

    // libHaru makes parts of composite glyphs above number 32767 disappear: see below.
    static void KeepCompositeParts(HPDF_FontDef def)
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
    static void WriteToUnicode(const Face& f)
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

    static bool IsAscii(LPCWSTR p, int n)
    {
        for (int i = 0; i < n; ++i)
            if (p[i] > 0x7F)
                return false;
        return true;
    }

    // The first face with a glyph for the character; the first face when none has one (the
    // character then gets a code of its own). Control characters stay as they are.
    struct Placement {
        size_t face = 0;
        bool ownCode = false;
    };
    const Placement& Place(UINT32 cp)
    {
        auto known = m_placed.find(cp);
        if (known != m_placed.end())
            return known->second;
        Placement p;
        if (cp >= 0x20) {
            size_t i = 0;
            while (i < faces.size() && Glyph(i, cp) == 0)
                ++i;
            p.face = i < faces.size() ? i : 0;
            p.ownCode = i == faces.size() || cp > 0xFFFF;
        }
        return m_placed.emplace(cp, p).first->second;
    }
    size_t FaceOf(UINT32 cp) { return Place(cp).face; }
    bool NeedsOwnCode(UINT32 cp) { return Place(cp).ownCode; }

    std::unordered_map<UINT32, Placement> m_placed;
};

namespace {

// A text's width in points in the report's fonts at a size.
double PdfTextWidth(CPdfFonts& fonts, const CString& text, double dSize)
{
    double width = 0.0;
    for (const CPdfFonts::Run& run : fonts.Runs(text)) {
        if (run.width >= 0.0) {
            width += run.width * dSize / 1000.0;
            continue;
        }
        HPDF_TextWidth tw =
            HPDF_Font_TextWidth(run.font, (const HPDF_BYTE*)run.bytes.data(), (HPDF_UINT)run.bytes.size());
        width += tw.width * dSize / 1000.0;
    }
    return width;
}

// A text's width in the report's fonts at a size, as the measure of the column layouts and
// of cutting texts to their room.
std::function<double(const CString&)> PdfMeasure(CPdfFonts& fonts, double dSize)
{
    return [&fonts, dSize](const CString& s) { return PdfTextWidth(fonts, s, dSize); };
}

}  // namespace

void CPeltaDoc::ShowPdfCell(HPDF_Page page, const CString& text, const CColumnLayout& layout, size_t nColumn)
{
    if (m_pPdfFonts == nullptr)
        return;
    ShowPdfText(page, layout.Fit(nColumn, text, PdfMeasure(*m_pPdfFonts, FONT_SIZE * layout.m_dScale)));
}

void CPeltaDoc::ShowPdfLine(HPDF_Page page, const CString& text)
{
    if (m_pPdfFonts == nullptr)
        return;
    const double dRoom = HPDF_Page_GetWidth(page) - TABLE_LEFT - HPDF_Page_GetCurrentTextPos(page).x;
    const auto measure = PdfMeasure(*m_pPdfFonts, HPDF_Page_GetCurrentFontSize(page));
    ShowPdfText(page, CPrintReport::FitText(text, dRoom, measure));
}

void CPeltaDoc::ShowPdfText(HPDF_Page page, LPCWSTR lpszText)
{
    if (m_pPdfFonts == nullptr)
        return;
    for (const CPdfFonts::Run& run : m_pPdfFonts->Runs(lpszText)) {
        if (run.bytes.empty())
            continue;
        if (run.font != HPDF_Page_GetCurrentFont(page))
            HPDF_Page_SetFontAndSize(page, run.font, HPDF_Page_GetCurrentFontSize(page));
        HPDF_Page_ShowText(page, run.bytes.c_str());
    }
}

namespace {

// Moves the start of the text line to (x, y) on the page.
void MoveTextTo(HPDF_Page page, double x, double y)
{
    HPDF_TransMatrix m = HPDF_Page_GetTextMatrix(page);
    HPDF_Page_MoveTextPos(page, (HPDF_REAL)(x - m.x), (HPDF_REAL)(y - m.y));
}

double TextLineX(HPDF_Page page)
{
    return HPDF_Page_GetTextMatrix(page).x;
}

}  // namespace

void CPeltaDoc::WritePdfBoardDetails(HPDF_Page page, BYTE ownTextObject)
{
    double h = HPDF_Page_GetHeight(page);
    if (ownTextObject) {
        HPDF_Page_BeginText(page);
        MoveTextTo(page, 25, h - 20);
    }
    double x = TextLineX(page);
    CString strDate = CTime::GetCurrentTime().Format(L"%#c");
    const CString strPath = GetPathName();
    struct { LPCWSTR label; const CString* value; } lines[] = {
        {L"Customer", &m_strCustomer},       {L"Board Type", &m_strBoardType},
        {L"Part Number", &m_strPartNumber},  {L"Revision Number", &m_strRevisionNumber},
        {L"Job Number", &m_strJobNumber},    {L"Work Order #", &m_strWorkOrder},
        {L"Date", &strDate},                 {L"Data File", &strPath},
    };
    const int nLines = (int)(sizeof(lines) / sizeof(lines[0]));
    for (int i = 0; i < nLines; ++i) {
        ShowPdfLine(page, lines[i].label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfLine(page, *lines[i].value);
        HPDF_Page_MoveTextPos(page, -130, (HPDF_REAL)(i + 1 < nLines ? -ROW_STEP : -22.0));
    }
    (void)x;
    if (ownTextObject)
        HPDF_Page_EndText(page);
}

void CPeltaDoc::WritePdfSummaryPage(HPDF_Page page, HPDF_Font font)
{
    int nTested = 0, nPassed = 0;
    CPrintReport::CountBoards(*this, nTested, nPassed);

    double h = HPDF_Page_GetHeight(page);
    HPDF_Page_BeginText(page);
    MoveTextTo(page, 285, h - 35);
    HPDF_Page_SetFontAndSize(page, font, 18);
    ShowPdfLine(page, L"Impedance Test Report");

    MoveTextTo(page, 25, h - 60);
    HPDF_Page_SetFontAndSize(page, font, 9);
    const CSettings* s = m_pReportSettings;
    struct { LPCWSTR label; int index; } company[] = {
        {L"Company", 0}, {L"Address 1", 1}, {L"Address 2", 2}, {L"Telephone", 3},
        {L"Fax", 4},     {L"E-Mail", 5},    {L"Web", 6},
    };
    for (const auto& line : company) {
        ShowPdfLine(page, line.label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfLine(page, s ? (LPCWSTR)s->m_strCompany[line.index] : L"");
        HPDF_Page_MoveTextPos(page, -130, -ROW_STEP);
    }

    MoveTextTo(page, 25, h - 176);
    HPDF_Page_SetFontAndSize(page, font, 14);
    ShowPdfLine(page, L"Test Summary");
    HPDF_Page_MoveTextPos(page, 0, -18);
    HPDF_Page_SetFontAndSize(page, font, 9);
    WritePdfBoardDetails(page, 0);

    HPDF_Page_MoveTextPos(page, 0, -ROW_STEP);
    HPDF_Page_SetFontAndSize(page, font, 14);
    ShowPdfLine(page, L"Results Summary");
    HPDF_Page_MoveTextPos(page, 0, -18);
    HPDF_Page_SetFontAndSize(page, font, 9);
    struct { LPCWSTR label; int value; } results[] = {
        {L"Boards Tested", nTested}, {L"Boards Passed", nPassed}, {L"Boards Failed", nTested - nPassed},
    };
    for (const auto& line : results) {
        CString strValue;
        strValue.Format(L"%d", line.value);
        ShowPdfLine(page, line.label);
        HPDF_Page_MoveTextPos(page, 130, 0);
        ShowPdfLine(page, strValue);
        HPDF_Page_MoveTextPos(page, -130, -ROW_STEP);
    }
    HPDF_Page_EndText(page);
}

void CPeltaDoc::WritePdfHeader(HPDF_Page page, const CColumnLayout& layout)
{
    double h = HPDF_Page_GetHeight(page);
    double w = HPDF_Page_GetWidth(page);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, m_pPdfFont, (HPDF_REAL)(FONT_SIZE * layout.m_dScale));
    MoveTextTo(page, TABLE_LEFT, h - 130);
    for (size_t i = 0; i < layout.m_ids.size(); ++i) {
        ShowPdfCell(page, ColumnTable[layout.m_ids[i]].m_pszTitle, layout, i);
        HPDF_Page_MoveTextPos(page, (HPDF_REAL)layout.m_widths[i], 0);
    }
    HPDF_Page_EndText(page);
    HPDF_Page_SetLineWidth(page, 0);
    HPDF_Page_MoveTo(page, (HPDF_REAL)TABLE_LEFT, (HPDF_REAL)(h - 135));
    HPDF_Page_LineTo(page, (HPDF_REAL)(w - TABLE_LEFT), (HPDF_REAL)(h - 135));
    HPDF_Page_Stroke(page);
}

void CPeltaDoc::WritePdfDefinitionHeader(HPDF_Page page)
{
    WritePdfHeader(page, *m_pPdfDefinitionLayout);
}

void CPeltaDoc::WritePdfTraceHeader(HPDF_Page page)
{
    WritePdfHeader(page, *m_pPdfTraceLayout);
}

namespace {

template <class TDoc>
void WriteRow(TDoc* pDoc, HPDF_Page page, const CColumnLayout& layout, const ZTrace* pTrace)
{
    double dAdvanced = 0;
    CString text;
    for (size_t i = 0; i < layout.m_ids.size(); ++i) {
        CColumnList::FormatCell(pDoc, text, layout.m_ids[i], pTrace);
        pDoc->ShowPdfCell(page, text, layout, i);
        HPDF_Page_MoveTextPos(page, (HPDF_REAL)layout.m_widths[i], 0);
        dAdvanced += layout.m_widths[i];
    }
    HPDF_Page_MoveTextPos(page, (HPDF_REAL)-dAdvanced, (HPDF_REAL)-ROW_STEP);
}

// Starts the text object of a table's rows at the top of its page, in the table's text size.
void BeginRows(HPDF_Page page, HPDF_Font font, const CColumnLayout& layout)
{
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, (HPDF_REAL)(FONT_SIZE * layout.m_dScale));
    MoveTextTo(page, TABLE_LEFT, HPDF_Page_GetHeight(page) - 155);
}

}  // namespace

void CPeltaDoc::WritePdfDefinitionRow(HPDF_Page page, const CTraceDef* pDefinition)
{
    if (!pDefinition)
        return;
    WriteRow(this, page, *m_pPdfDefinitionLayout, &pDefinition->m_trace);
}

void CPeltaDoc::WritePdfTraceRow(HPDF_Page page, const ZTrace* pTrace)
{
    if (!pTrace)
        return;
    WriteRow(this, page, *m_pPdfTraceLayout, pTrace);
}

void CPeltaDoc::NewPdfPage(HPDF_Page& page, BOOL bTraces)
{
    page = HPDF_AddPage(m_pPdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_LANDSCAPE);
    HPDF_Page_SetFontAndSize(page, m_pPdfFont, (HPDF_REAL)FONT_SIZE);
    WritePdfBoardDetails(page, 1);
    if (bTraces)
        WritePdfTraceHeader(page);
    else
        WritePdfDefinitionHeader(page);
}

namespace {

// The folder of the report's TrueType fonts.
CString PdfFontFolder()
{
    if (!CPeltaDoc::s_strPdfFontFolder.IsEmpty())
        return CPeltaDoc::s_strPdfFontFolder;
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return CString();
    return folder;
}

// TrueType fonts that between them show most scripts, by preference: those of Windows
// (Latin, Greek, Cyrillic, Hebrew and Arabic in Arial and Segoe UI; Chinese in Microsoft YaHei
// and SimSun; Japanese in MS Gothic; Korean in Malgun Gothic), then free fonts that an
// installation may add to the fonts folder (DejaVu Sans; WenQuanYi Micro Hei, which has all of
// the CJK scripts), then the symbol, emoji and rare ideograph fonts of Windows for characters
// beyond the BMP. A collection (.ttc) gives its first font.
const wchar_t* const kUnicodeFontFiles[] = {L"arial.ttf",    L"segoeui.ttf",      L"msyh.ttc",     L"msyh.ttf",
                                            L"simsun.ttc",   L"msgothic.ttc",     L"malgun.ttf",   L"DejaVuSans.ttf",
                                            L"wqy-microhei.ttc", L"seguisym.ttf", L"seguiemj.ttf", L"simsunb.ttf"};

// Loads the fonts of the list that the folder holds and libHaru can embed. A font that
// fails to load leaves no error behind for the report.
void LoadUnicodeFaces(HPDF_Doc pdf, PdfErrorState& state, CPdfFonts& fonts)
{
    HPDF_UseUTFEncodings(pdf);
    const CString folder = PdfFontFolder();
    if (folder.IsEmpty())
        return;
    for (const wchar_t* file : kUnicodeFontFiles) {
        CString path = folder + L"\\" + file;
        if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || !CAnsiText::Fits(path, path.GetLength()))
            continue;
        const std::string ansiPath = CAnsiText::Convert(path, path.GetLength());
        const bool collection = path.Right(4).CompareNoCase(L".ttc") == 0;
        const PdfErrorState before = state;
        const char* name = collection ? HPDF_LoadTTFontFromFile2(pdf, ansiPath.c_str(), 0, HPDF_TRUE)
                                      : HPDF_LoadTTFontFromFile(pdf, ansiPath.c_str(), HPDF_TRUE);
        HPDF_FontDef def = name != nullptr ? HPDF_Doc_FindFontDef(pdf, name) : nullptr;
        if (def == nullptr) {
            HPDF_ResetError(pdf);
            state = before;
            continue;
        }
        bool known = false;
        for (const CPdfFonts::Face& f : fonts.faces)
            known = known || f.def == def;
        if (!known)
            fonts.faces.push_back({name, def, nullptr, CSupplementaryCmap::Read(path)});
    }
}

}  // namespace

BOOL CPeltaDoc::BuildPdfReport(const CSettings& settings, BYTE incremental, CPdfFonts& fonts,
                               std::vector<BYTE>& bytes, std::vector<ZTrace*>& flagged, CString& strError)
{
    bytes.clear();
    flagged.clear();
    PdfErrorState state;
    HPDF_Doc pdf = HPDF_New(&CPeltaDoc::PdfErrorHandler, &state);
    if (!pdf) {
        strError = L"The PDF report could not be started (out of memory).";
        return FALSE;
    }
    HPDF_SetCompressionMode(pdf, s_bCompressPdf ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    fonts.pdf = pdf;
    if (fonts.unicode) {
        LoadUnicodeFaces(pdf, state, fonts);
        if (fonts.faces.empty()) {
            HPDF_Free(pdf);
            return TRUE;   // no font: the caller keeps the ANSI form
        }
    } else {
        // Texts are converted to the ANSI code page; on the Western code page the font's
        // encoding must be the same one, or accented letters print as other characters.
        fonts.ansi = HPDF_GetFont(pdf, "Helvetica", ::GetACP() == 1252 ? "WinAnsiEncoding" : nullptr);
    }
    HPDF_Font font = fonts.Primary();

    m_pPdf = pdf;
    m_pPdfFont = font;
    m_pPdfFonts = &fonts;
    m_pReportSettings = &settings;

    // The traces the report lists: the filter, and in an incremental report only those no
    // earlier report listed.
    std::vector<const ZTrace*> listed;
    for (ZTrace* t = m_pTraces; t; t = t->m_pNext) {
        if (m_nReportFilter == FILTER_PASS && !t->m_bCouponPass)
            continue;
        if (m_nReportFilter == FILTER_FAIL && t->m_bCouponPass)
            continue;
        if (incremental && t->m_bReported)
            continue;
        listed.push_back(t);
    }

    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_LANDSCAPE);

    // Both tables keep their columns on every page, wide enough for their widest texts.
    std::vector<const ZTrace*> definitionRows;
    for (CTraceDef* d = m_pDefinitions; d; d = d->m_pNext)
        definitionRows.push_back(&d->m_trace);
    const auto measure = PdfMeasure(fonts, FONT_SIZE);
    const double dAvailable = HPDF_Page_GetWidth(page) - 2 * TABLE_LEFT;
    CColumnLayout definitionLayout = CPrintReport::FitTable(this, settings.m_definitionColumns, definitionRows,
                                                            COLUMN_SCALE, COLUMN_GAP, dAvailable, measure);
    CColumnLayout traceLayout = CPrintReport::FitTable(this, settings.m_couponColumns, listed, COLUMN_SCALE,
                                                       COLUMN_GAP, dAvailable, measure);
    m_pPdfDefinitionLayout = &definitionLayout;
    m_pPdfTraceLayout = &traceLayout;

    WritePdfSummaryPage(page, font);

    // Definition pages.
    NewPdfPage(page, FALSE);
    if (m_pDefinitions) {
        BeginRows(page, font, definitionLayout);
        int nRows = 0;
        for (CTraceDef* d = m_pDefinitions; d; d = d->m_pNext) {
            WritePdfDefinitionRow(page, d);
            if (++nRows % ROWS_PER_PAGE == 0) {
                HPDF_Page_EndText(page);
                NewPdfPage(page, FALSE);
                BeginRows(page, font, definitionLayout);
            }
        }
        HPDF_Page_EndText(page);
    }

    // Logged-trace pages. The flags are only kept when the file is written.
    NewPdfPage(page, TRUE);
    if (m_pTraces) {
        BeginRows(page, font, traceLayout);
        int nRows = 0;
        for (const ZTrace* t : listed) {
            if (!t->m_bReported)
                flagged.push_back(const_cast<ZTrace*>(t));
            WritePdfTraceRow(page, t);
            if (++nRows % ROWS_PER_PAGE == 0) {
                HPDF_Page_EndText(page);
                NewPdfPage(page, TRUE);
                BeginRows(page, font, traceLayout);
            }
        }
        HPDF_Page_EndText(page);
    }

    m_pPdf = nullptr;
    m_pPdfFont = nullptr;
    m_pPdfFonts = nullptr;
    m_pReportSettings = nullptr;
    m_pPdfDefinitionLayout = nullptr;
    m_pPdfTraceLayout = nullptr;

    // The whole file in memory.
    fonts.Finish();
    if (state.error == 0 && HPDF_SaveToStream(pdf) == HPDF_OK) {
        HPDF_UINT32 nSize = HPDF_GetStreamSize(pdf);
        bytes.resize(nSize);
        HPDF_UINT32 nRead = nSize;
        if (nSize == 0 || HPDF_ReadFromStream(pdf, bytes.data(), &nRead) != HPDF_OK || nRead != nSize)
            bytes.clear();
    }
    HPDF_Free(pdf);
    fonts.pdf = nullptr;
    if (state.error != 0 || bytes.empty()) {
        strError.Format(L"The PDF report could not be built (error 0x%04lX, %lu).", state.error, state.detail);
        bytes.clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CPeltaDoc::WritePdfReport(LPCWSTR lpszPath, const CSettings& settings, BYTE incremental, CString& strError,
                               CString* pstrWarning)
{
    if (pstrWarning)
        pstrWarning->Empty();
    std::vector<BYTE> bytes;
    std::vector<ZTrace*> flagged;
    CPdfFonts ansi;
    if (!BuildPdfReport(settings, incremental, ansi, bytes, flagged, strError))
        return FALSE;
    if (ansi.lost) {
        // A text holds characters that the ANSI form would replace: the report again, in
        // TrueType fonts that show them.
        CPdfFonts unicode;
        unicode.unicode = TRUE;
        std::vector<BYTE> unicodeBytes;
        std::vector<ZTrace*> unicodeFlagged;
        if (!BuildPdfReport(settings, incremental, unicode, unicodeBytes, unicodeFlagged, strError))
            return FALSE;
        CString warning;
        if (unicode.faces.empty()) {
            warning.Format(L"The report holds characters that the standard PDF font cannot show, and no TrueType "
                           L"font to show them was found in \"%s\". They have been replaced by \"?\" or by similar "
                           L"letters.",
                           (LPCWSTR)PdfFontFolder());
        } else {
            bytes.swap(unicodeBytes);
            flagged.swap(unicodeFlagged);
            if (unicode.missingGlyph)
                warning.Format(L"The report holds characters that none of the fonts found in \"%s\" can show. "
                               L"They are printed as the replacement mark \x201C\xFFFD\x201D and kept in the "
                               L"report's text, where they can be searched and copied.",
                               (LPCWSTR)PdfFontFolder());
        }
        if (pstrWarning)
            *pstrWarning = warning;
    }

    CMirrorFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite, &fe)) {
        strError.Format(L"The PDF report could not be written to %s.", lpszPath);
        return FALSE;
    }
    try {
        file.Write(bytes.data(), (UINT)bytes.size());
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        strError.Format(L"The PDF report could not be written to %s.", lpszPath);
        return FALSE;
    }

    for (ZTrace* t : flagged)
        t->m_bReported = 1;
    SetModifiedFlag(TRUE);
    return TRUE;
}

#else

void CPeltaDoc::ShowPdfText(_HPDF_Dict_Rec*, LPCWSTR) {}
void CPeltaDoc::ShowPdfCell(_HPDF_Dict_Rec*, const CString&, const CColumnLayout&, size_t) {}
void CPeltaDoc::ShowPdfLine(_HPDF_Dict_Rec*, const CString&) {}
void CPeltaDoc::WritePdfSummaryPage(_HPDF_Dict_Rec*, _HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfBoardDetails(_HPDF_Dict_Rec*, BYTE) {}
void CPeltaDoc::WritePdfDefinitionHeader(_HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfTraceHeader(_HPDF_Dict_Rec*) {}
void CPeltaDoc::WritePdfDefinitionRow(_HPDF_Dict_Rec*, const CTraceDef*) {}
void CPeltaDoc::WritePdfTraceRow(_HPDF_Dict_Rec*, const ZTrace*) {}
void CPeltaDoc::WritePdfHeader(_HPDF_Dict_Rec*, const CColumnLayout&) {}
void CPeltaDoc::NewPdfPage(_HPDF_Dict_Rec*&, BOOL) {}

BOOL CPeltaDoc::WritePdfReport(LPCWSTR, const CSettings&, BYTE, CString& strError, CString*)
{
    strError = L"This build cannot write PDF reports.";
    return FALSE;
}

#endif
