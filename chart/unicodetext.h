// What the Unicode Character Database says about the characters of a text, for the code that
// sets texts on pages (the printed pages, the print preview, the PDF report): where a text's
// user-perceived characters begin (extended grapheme clusters), how Arabic-script letters join
// their neighbours and the forms that gives them, and which way a text reads. The tables are
// written at build time from the database that Debian's unicode-data package installs
// (cmake/unicodetables.py), so they cover every character of that Unicode version.
#pragma once
#include "afx.h"
#include <functional>
#include <vector>

class CUnicodeText {
public:
    // Grapheme cluster break classes.
    enum Break { Other, CR, LF, Control, Extend, ZWJ, RegionalIndicator, Prepend, SpacingMark, L, V, T, LV, LVT };
    // Indic conjunct break classes: a virama that links consonants, a consonant it links, and
    // the marks that may stand between them.
    enum Conjunct { NotConjunct, Linker, Consonant, ConjunctExtend };
    // How a letter joins its neighbours: not at all, only the one before it (in reading
    // order), only the one after it, both; joining causing (the tatweel); transparent (a mark).
    enum Joining { NonJoining, RightJoining, LeftJoining, DualJoining, JoinCausing, Transparent };
    // What a character means for a paragraph's direction.
    enum Direction { Weak, LeftToRight, RightToLeft, ArabicLetter, IsolateStart, IsolateEnd };
    // The presentation forms of an Arabic-script letter.
    enum Form { Isolated, Final, Initial, Medial };

    static Break BreakOf(UINT32 cp);
    static bool IsExtendedPictographic(UINT32 cp);
    static Conjunct ConjunctOf(UINT32 cp);
    static Joining JoiningOf(UINT32 cp);
    static Direction DirectionOf(UINT32 cp);

    // The code point at s[i] (a lone surrogate as itself) and the code units it takes.
    static UINT32 CodePointAt(LPCWSTR s, int n, int i, int& len);

    // Where the extended grapheme clusters of a text start, ending with the text's length:
    // the rules of Unicode's text segmentation (UAX #29), Indic conjuncts (a virama and the
    // consonant after it) included. Linear in the text's length.
    static std::vector<int> ClusterBounds(LPCWSTR s, int n);

    // Whether a text reads from right to left: its first letter of a strong direction (outside
    // isolates) is right-to-left.
    static bool IsRightToLeft(LPCWSTR s, int n);
    // Whether a text holds a character written from right to left, or a control that starts
    // right-to-left writing.
    static bool HasRightToLeft(LPCWSTR s, int n);

    // A character no font is searched for: a surrogate, a noncharacter, a private-use
    // character (its meaning is private, so a font chosen for its script cannot show it).
    static bool IsSurrogateOrNoncharacter(UINT32 cp);
    static bool IsPrivateUse(UINT32 cp);

    // The presentation form of a letter (0 when Unicode has none), and the lam-alef ligature
    // of an alef, isolated or final (0: none).
    static UINT32 ArabicForm(UINT32 letter, Form form);
    static UINT32 LamAlef(UINT32 alef, bool bFinal);

    // Arabic-script letters in the forms their neighbours give them, lam and alef as one
    // ligature, for a page that shows characters as they come, without shaping them. A form
    // that shown() refuses (no font has it) leaves the letter as it is.
    static CString ArabicPresentationForms(const CString& text,
                                           const std::function<bool(UINT32)>& shown = nullptr);
};
