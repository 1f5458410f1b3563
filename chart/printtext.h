// Text on a printer's page and in its print preview. A printer has its own fonts and its own
// resolution, and the font a report asks for may lack the letters of a name (Chinese, Hebrew,
// Arabic, a letter with a separate accent mark, a character beyond the BMP). A line of text is
// laid out on the context's attribute handle (the printer, also when the output goes to a
// preview window): split into runs that each have a font with glyphs for them (the selected
// font first, then the system's fonts that have the letters), right-to-left runs in reading
// order, and every glyph's advance measured there. It is drawn with exactly those advances, so
// that a text ends on paper, and in the preview, where it was measured.
//
// A text is laid out once and kept (a text measured, then drawn, is set from the same layout),
// in a store of bounded size. A character that no font has (and a lone surrogate, a
// noncharacter, a private-use character the selected font lacks, which are looked for in no
// other font) prints as the replacement mark U+FFFD; MissingCharacters names them.
#pragma once
#include "afxwin.h"
#include <memory>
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

    // The characters of a text that no font of the system has, in the font selected in pDC:
    // they print as the replacement mark U+FFFD. Each once, in the order they first appear.
    static std::vector<UINT32> MissingCharacters(CDC* pDC, const CString& text);

    // Texts drawn on one device context while a Batch lives are set down when it goes (or at
    // Flush), those of one font together. A printer's driver keeps only a few fonts at a time
    // and sends a font again whenever it comes back to one it dropped: a page of names in
    // several scripts, set line by line, would send its fonts again on every line. Only texts
    // that nothing else overlaps may wait (the header and the tables of a report page).
    class Batch {
    public:
        explicit Batch(CDC* pDC);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Flush();

        // A text waiting, and where: used by the drawing itself.
        struct Item;
        bool Collects(const CDC* pDC) const { return pDC == m_pDC; }
        void Add(const std::shared_ptr<Item>& item) { m_items.push_back(item); }

    private:
        CDC* m_pDC;
        Batch* m_pPrevious;
        std::vector<std::shared_ptr<Item>> m_items;
    };

    // Where the grapheme clusters of a text start (the user-perceived characters: a letter
    // with its combining marks, both halves of a character beyond the BMP, an emoji sequence),
    // ending with the text's length. A text is cut only at these places.
    static std::vector<int> ClusterBounds(const CString& text);
};
