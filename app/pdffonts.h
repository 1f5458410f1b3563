// The PDF report's fonts: Helvetica for a report in the ANSI code page, else the TrueType
// fonts of the fonts folder, embedded, with every character of a text in a font that has it.
#pragma once
#include "afx.h"
#include "chart/missingcharacters.h"
#include <hpdf.h>
#include <hpdf_fontdef.h>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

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
    static CSupplementaryCmap Read(LPCWSTR path);
};

// The fonts the report's texts are shown in, and each text as the runs of bytes to show in
// them. ANSI form: Helvetica, texts in the ANSI code page (the report as it always was).
// Unicode form: TrueType fonts, texts in UTF-8 (libHaru's UTF-8 encoder), each character in
// the first font that has a glyph for it. libHaru's encoder carries BMP characters only:
// a character beyond it, and a character that no font has, get a code of their own from the
// surrogate range (which no character uses) that the font maps to the glyph (a character no
// font has to the replacement mark U+FFFD), and that reads back as the character itself.
// Those codes are few (2,047 a font): past OWN_MISSING characters that no font has, and when
// they run out, a character shares the font's one code for the replacement mark, which
// reads back as U+FFFD.
struct CPdfFonts {
    struct Face {
        const char* name;           // the font definition's name in the document
        HPDF_FontDef def;
        HPDF_Font font;             // made when first used, so that an unused face is not embedded
        CSupplementaryCmap supplementary;
        std::map<UINT32, UINT16> codes;   // character -> its own code
        std::map<UINT16, UINT16> glyphs;  // its own code -> the glyph drawn (the replacement code's too)
        int missingCodes = 0;             // own codes of characters no font has
    };
    // The code that shows the replacement mark in every face, the last of the surrogate
    // range; own codes come from below it.
    static constexpr UINT16 REPLACEMENT_CODE = 0xDFFF;
    // Characters that no font has get own codes up to this number a face, so that a flood of
    // them leaves codes for the characters beyond the BMP that a font has.
    enum { OWN_MISSING = 1024 };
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
    // Unicode form: the characters shown as the replacement mark, with their fields.
    CMissingCharacters missing;
    CString field;                  // the field whose texts are shown now

    // The font the report's own texts are set in.
    HPDF_Font Primary() { return unicode ? FaceFont(0) : ansi; }

    HPDF_Font FaceFont(size_t i);

    // A text as the runs that show it. bShown: the text is put on the page (not only
    // measured), so the characters shown as the replacement mark are noted, in field.
    std::vector<Run> Runs(LPCWSTR lpszLogical, bool bShown = false);

    // Before the document is written: each font's own codes in its maps, its map to Unicode,
    // and the parts of every composite glyph used kept in the embedded fonts.
    void Finish();

private:
    static UINT32 CodePoint(LPCWSTR s, int n, int i, int& len);

    static std::string EncodeCode(UINT16 code);

    static HPDF_TTFontDefAttr TrueType(HPDF_FontDef def) { return (HPDF_TTFontDefAttr)def->attr; }

    UINT16 Glyph(size_t face, UINT32 cp) const;

    // The width of a glyph in thousandths of the size.
    double Width(size_t face, UINT16 glyph) const;

    // The code of its own that a character is shown with in a face: one beyond the BMP that
    // the face has, or one that no face has (missing). The replacement code when the
    // face's own codes have run out for it (then missing too).
    UINT16 OwnCode(size_t face, UINT32 cp, bool& bMissing);

    // Whether some face has a glyph for a character.
    bool Shown(UINT32 cp) { return Place(cp).found; }

    // libHaru made the face's map from codes to glyphs from the face's BMP characters: its
    // own codes get their glyphs there, their widths, and the glyphs are embedded.
    void MapOwnCodes(Face& f);

    // The parts of the composite glyphs used are embedded too (libHaru leaves out parts
    // numbered above 32767).
    static void KeepCompositeParts(HPDF_FontDef def);

    // libHaru gives the font its UTF-8 encoder's CID map as the map to Unicode, a form that
    // readers refuse. The codes this encoder writes are the characters' own (UTF-16, BMP),
    // so the map to Unicode is the identity: ranges of 256 codes, the surrogates left out;
    // the face's own codes map to their characters.
    static void WriteToUnicode(const Face& f);

    static bool IsAscii(LPCWSTR p, int n);

    // The first face with a glyph for the character; the first face when none has one (the
    // character then gets a code of its own). Control characters stay as they are. No face
    // is searched for a surrogate or a noncharacter, and only the first for a private-use
    // character.
    struct Placement {
        size_t face = 0;
        bool ownCode = false;
        bool found = true;          // a face has a glyph for it
    };
    const Placement& Place(UINT32 cp);
    size_t FaceOf(UINT32 cp) { return Place(cp).face; }
    bool NeedsOwnCode(UINT32 cp) { return Place(cp).ownCode; }

    std::unordered_map<UINT32, Placement> m_placed;
};
