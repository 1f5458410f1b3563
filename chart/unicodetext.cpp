/*
 * Looks up packed Unicode properties of code points in two-level generated tables and builds text
 * algorithms on them. Every algorithm walks UTF-16 text with CodePointAt, so a surrogate pair
 * counts as one code point and its length advances the loop index. ClusterBounds decides a break
 * between each pair of neighbours, carrying regional-indicator, emoji and conjunct state forward.
 * The direction checks scan for strong characters. ArabicPresentationForms finds each letter's
 * nearest non-transparent neighbours, then substitutes presentation forms or lam-alef ligatures.
 */
#include "unicodetext.h"
#include "unicodetables.h"
#include <algorithm>

namespace {

// A code point's packed properties: bits 0-3 its grapheme cluster break, bit 4 whether it is
// Extended_Pictographic, bits 5-6 its Indic conjunct break, bits 7-9 its joining type,
// bits 10-12 its direction.
unsigned Properties(UINT32 cp)
{
    // Past the last plane all fields are zero: Other, not pictographic, NotConjunct, NonJoining
    // and Weak.
    if (cp >= 0x110000)
        return 0;
    // The high bits index kUnicodeBlocks for a block number, which with the low bits indexes
    // kUnicodeValues.
    const unsigned block = kUnicodeBlocks[cp >> kUnicodeBlockShift];
    return kUnicodeValues[(block << kUnicodeBlockShift) | (cp & ((1u << kUnicodeBlockShift) - 1))];
}

void AppendCodePoint(CString& out, UINT32 cp)
{
    // For U+1F600, cp - 0x10000 = 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00.
    if (cp > 0xFFFF) {
        out += (wchar_t)(0xD800 + ((cp - 0x10000) >> 10));
        out += (wchar_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        out += (wchar_t)cp;
    }
}

}  // namespace

CUnicodeText::Break CUnicodeText::BreakOf(UINT32 cp) { return (Break)(Properties(cp) & 15); }

bool CUnicodeText::IsExtendedPictographic(UINT32 cp) { return (Properties(cp) >> 4) & 1; }

CUnicodeText::Conjunct CUnicodeText::ConjunctOf(UINT32 cp) { return (Conjunct)((Properties(cp) >> 5) & 3); }

CUnicodeText::Joining CUnicodeText::JoiningOf(UINT32 cp) { return (Joining)((Properties(cp) >> 7) & 7); }

CUnicodeText::Direction CUnicodeText::DirectionOf(UINT32 cp) { return (Direction)((Properties(cp) >> 10) & 7); }

UINT32 CUnicodeText::CodePointAt(LPCWSTR s, int n, int i, int& len)
{
    // len is set before either return, so callers can always advance by it; an unpaired high
    // surrogate comes back alone with len 1.
    len = 1;
    const wchar_t c = s[i];
    if (IS_HIGH_SURROGATE(c) && i + 1 < n && IS_LOW_SURROGATE(s[i + 1])) {
        len = 2;
        return 0x10000 + (((UINT32)c - 0xD800) << 10) + ((UINT32)s[i + 1] - 0xDC00);
    }
    return c;
}

std::vector<int> CUnicodeText::ClusterBounds(LPCWSTR s, int n)
{
    std::vector<int> bounds;
    Break prev = Other;
    int regional = 0;   // regional indicators in a row just before (a flag is a pair of them)
    // An emoji sequence so far: a pictograph and its extenders, then a joiner after them.
    enum { NoEmoji, Pictograph, PictographJoiner } emoji = NoEmoji;
    // An Indic conjunct so far: a consonant and marks or viramas after it, with a virama
    // among them (Linked) or not yet.
    enum { NoConjunct, AfterConsonant, Linked } conjunct = NoConjunct;
    // CodePointAt overwrites len on each pass, so i steps by one or two code units.
    for (int i = 0, len = 1; i < n; i += len) {
        const UINT32 cp = CodePointAt(s, n, i, len);
        const unsigned props = Properties(cp);
        const Break cur = (Break)(props & 15);
        const bool pictograph = (props >> 4) & 1;
        const Conjunct indic = (Conjunct)((props >> 5) & 3);
        // CR LF stays together, any other pair touching CR, LF or a control breaks, Hangul jamo
        // sequences join, and extenders, joiners, spacing marks and anything after Prepend attach
        // to what precedes.
        bool join;
        // The first matching rule decides. Otherwise a consonant after a linked conjunct joins, a
        // pictograph after pictograph plus ZWJ joins, and a regional indicator joins only when an
        // odd count precedes it: four in a row give bounds before the first and third.
        if (i == 0)
            join = false;
        else if (prev == CR && cur == LF)
            join = true;
        else if (prev == CR || prev == LF || prev == Control || cur == CR || cur == LF || cur == Control)
            join = false;
        else if (prev == L && (cur == L || cur == V || cur == LV || cur == LVT))
            join = true;   // a Hangul syllable's jamo
        else if ((prev == LV || prev == V) && (cur == V || cur == T))
            join = true;
        else if ((prev == LVT || prev == T) && cur == T)
            join = true;
        else if (cur == Extend || cur == ZWJ || cur == SpacingMark || prev == Prepend)
            join = true;
        else if (conjunct == Linked && indic == Consonant)
            join = true;
        else if (emoji == PictographJoiner && pictograph)
            join = true;
        else
            join = cur == RegionalIndicator && regional % 2 == 1;
        if (!join)
            bounds.push_back(i);

        // State is updated after every decision, so the next code point sees what precedes it; any
        // non-indicator resets the run.
        regional = cur == RegionalIndicator ? regional + 1 : 0;
        // Extend keeps a pictograph sequence open and ZWJ after it arms PictographJoiner; anything
        // else, including a second ZWJ, ends it.
        if (pictograph)
            emoji = Pictograph;
        else if (emoji == Pictograph && cur == ZWJ)
            emoji = PictographJoiner;
        else if (!(emoji == Pictograph && cur == Extend))
            emoji = NoEmoji;
        // A Linker counts only after a consonant; ConjunctExtend marks keep the state and any
        // other code point clears it.
        if (indic == Consonant)
            conjunct = AfterConsonant;
        else if (conjunct != NoConjunct && indic == Linker)
            conjunct = Linked;
        else if (indic != ConjunctExtend)
            conjunct = NoConjunct;
        prev = cur;
    }
    // Cluster k spans bounds[k] to bounds[k+1]; empty text yields just {0}.
    bounds.push_back(n);
    return bounds;
}

bool CUnicodeText::IsRightToLeft(LPCWSTR s, int n)
{
    // Nesting depth of isolates, clamped at zero so an unmatched end cannot go negative; strong
    // characters inside any isolate are skipped.
    int isolates = 0;
    for (int i = 0, len = 1; i < n; i += len) {
        const Direction d = DirectionOf(CodePointAt(s, n, i, len));
        if (d == IsolateStart)
            ++isolates;
        else if (d == IsolateEnd)
            isolates = std::max(isolates - 1, 0);
        else if (isolates == 0 && d == LeftToRight)
            return false;
        else if (isolates == 0 && (d == RightToLeft || d == ArabicLetter))
            return true;
    }
    // No strong character outside isolates, so left to right.
    return false;
}

bool CUnicodeText::HasRightToLeft(LPCWSTR s, int n)
{
    for (int i = 0, len = 1; i < n; i += len) {
        const UINT32 cp = CodePointAt(s, n, i, len);
        const Direction d = DirectionOf(cp);
        // The right-to-left embedding, override and isolate.
        if (d == RightToLeft || d == ArabicLetter || cp == 0x202B || cp == 0x202E || cp == 0x2067)
            return true;
    }
    return false;
}

bool CUnicodeText::IsSurrogateOrNoncharacter(UINT32 cp)
{
    // The mask test catches the last two code points of every plane, such as U+1FFFE and U+1FFFF.
    return (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE ||
           cp > 0x10FFFF;
}

bool CUnicodeText::IsPrivateUse(UINT32 cp)
{
    return (cp >= 0xE000 && cp <= 0xF8FF) || (cp >= 0xF0000 && cp <= 0xFFFFD) || (cp >= 0x100000 && cp <= 0x10FFFD);
}

UINT32 CUnicodeText::ArabicForm(UINT32 letter, Form form)
{
    const auto* end = kUnicodeArabicForms + sizeof kUnicodeArabicForms / sizeof kUnicodeArabicForms[0];
    // lower_bound needs the table sorted by letter; a letter not in it gives 0.
    const auto* it = std::lower_bound(kUnicodeArabicForms, end, letter,
                                      [](const UnicodeArabicForms& f, UINT32 c) { return f.letter < c; });
    return it != end && it->letter == letter ? it->forms[form] : 0;
}

UINT32 CUnicodeText::LamAlef(UINT32 alef, bool bFinal)
{
    for (const UnicodeLamAlef& l : kUnicodeLamAlef)
        if (l.alef == alef)
            return bFinal ? l.final : l.isolated;
    return 0;
}

CString CUnicodeText::ArabicPresentationForms(const CString& text, const std::function<bool(UINT32)>& shown)
{
    const int n = text.GetLength();
    LPCWSTR s = text;
    // Indices k below count code points, not code units, and the output is re-encoded with
    // AppendCodePoint.
    std::vector<UINT32> cps;
    std::vector<Joining> joining;
    for (int i = 0, len = 1; i < n; i += len) {
        cps.push_back(CodePointAt(s, n, i, len));
        joining.push_back(JoiningOf(cps.back()));
    }
    const int m = (int)cps.size();
    // The nearest character before and after each that is not transparent (marks between two
    // letters do not break their joining).
    std::vector<int> before(m), after(m);
    // before[k] is the nearest non-transparent index left of k, or -1; after[k] the nearest to the
    // right, or m.
    for (int k = 0, last = -1; k < m; ++k) {
        before[k] = last;
        if (joining[k] != Transparent)
            last = k;
    }
    for (int k = m - 1, next = m; k >= 0; --k) {
        after[k] = next;
        if (joining[k] != Transparent)
            next = k;
    }
    // A form is used only when it is nonzero and, if a callback is given, shown accepts it.
    auto usable = [&](UINT32 form) { return form != 0 && (!shown || shown(form)); };
    CString out;
    for (int k = 0; k < m; ++k) {
        const Joining j = joining[k];
        // Non-joining, join-causing and transparent characters pass through unchanged.
        if (j != RightJoining && j != LeftJoining && j != DualJoining) {
            AppendCodePoint(out, cps[k]);
            continue;
        }
        // A letter links to a neighbour only when that neighbour can join towards it; JoinCausing
        // joins either way.
        const bool joinsBefore = (j == RightJoining || j == DualJoining) && before[k] >= 0 &&
                                 (joining[before[k]] == LeftJoining || joining[before[k]] == DualJoining ||
                                  joining[before[k]] == JoinCausing);
        const bool joinsAfter = (j == LeftJoining || j == DualJoining) && after[k] < m &&
                                (joining[after[k]] == RightJoining || joining[after[k]] == DualJoining ||
                                 joining[after[k]] == JoinCausing);
        // Lam with the alef right after it: one ligature, which joins only the letter before.
        if (cps[k] == 0x0644 && k + 1 < m) {
            // The final ligature is chosen when the lam joins the letter before.
            const UINT32 ligature = LamAlef(cps[k + 1], joinsBefore);
            if (usable(ligature)) {
                AppendCodePoint(out, ligature);
                // Skips the alef, which the ligature already contains.
                ++k;
                continue;
            }
        }
        // A dual-joining letter between two dual-joining letters takes Medial; at a word's end
        // only joinsBefore holds, giving Final.
        const Form form = joinsBefore && joinsAfter ? Medial : joinsBefore ? Final : joinsAfter ? Initial : Isolated;
        const UINT32 shaped = ArabicForm(cps[k], form);
        AppendCodePoint(out, usable(shaped) ? shaped : cps[k]);
    }
    return out;
}
