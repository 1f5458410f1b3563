// Text in the ANSI code page, the form the exports and the PDF report have always written,
// and whether a text survives that form: a character without a code of its own there is
// replaced by "?" or by a look-alike ("Ω" becomes "O") without a word.
#pragma once
#include "afx.h"
#include <string>

class CAnsiText {
public:
    // The ANSI form of any length (composite characters checked; a character without a code
    // replaced as the system does).
    static std::string Convert(LPCWSTR lpszText, int nLength = -1);
    // Whether every character has its own code in the ANSI code page, so that Convert keeps
    // the text as it is.
    static BOOL Fits(LPCWSTR lpszText, int nLength = -1);
    // The UTF-8 form.
    static std::string Utf8(LPCWSTR lpszText, int nLength = -1);
};
