/*
 * Finds where a text's grapheme clusters start by passing the whole text and its length to
 * CUnicodeText.
 */
#include "printtext.h"
#include "unicodetext.h"

std::vector<int> CPrintText::ClusterBounds(const CString& text)
{
    return CUnicodeText::ClusterBounds(text, text.GetLength());
}
