// Text on a printer's page and in its print preview. A printer has its own fonts and its own
// resolution, and the font a report asks for may lack the letters of a name (Chinese, Hebrew,
// Arabic, a letter with a separate accent mark, a character beyond the BMP). A line of text is
// laid out on the context's attribute handle (the printer, also when the output goes to a
// preview window): split into runs that each have a font with glyphs for them (the selected
// font first, then the system's fonts that have the letters), right-to-left runs in reading
// order, and every glyph's advance measured there. It is drawn with exactly those advances, so
// that a text ends on paper, and in the preview, where it was measured.
#pragma once
#include "afxwin.h"
#include <vector>

class CPrintText {
public:
    // The width of a line of text in the font selected in pDC, in pDC's logical units, as
    // Draw draws it.
    static double Width(CDC* pDC, const CString& text);

    // Draws a line of text with its top left corner at (x, y) (pDC's logical units), in the
    // font selected in pDC and its text colour, clipped to pClip when given.
    static void Draw(CDC* pDC, int x, int y, const CString& text, const RECT* pClip = nullptr);

    // The system's DrawText for these formats: DT_LEFT, DT_CENTER, DT_RIGHT, DT_TOP,
    // DT_VCENTER and DT_BOTTOM (these two on a single line), DT_SINGLELINE, DT_NOCLIP,
    // DT_NOPREFIX and DT_CALCRECT; lines break at line feeds. Returns the text's height.
    static int DrawText(CDC* pDC, const CString& text, RECT& rect, UINT nFormat);

    // Whether a text has letters that no font of the system has (they print as the font's
    // empty box), in the font selected in pDC.
    static bool HasMissingGlyphs(CDC* pDC, const CString& text);

    // Where the grapheme clusters of a text start (the user-perceived characters: a letter
    // with its combining marks, both halves of a character beyond the BMP, an emoji sequence),
    // ending with the text's length. A text is cut only at these places.
    static std::vector<int> ClusterBounds(const CString& text);
};
