// The characters of a printed report that no font of this computer has, and the fields they
// stand in, for the one warning that names them. They print as the replacement mark U+FFFD.
#pragma once
#include "afx.h"
#include <vector>

class CMissingCharacters {
public:
    enum { LISTED = 20 };   // the characters the warning names; the rest it counts

    // A character no font has, met in a field (a column's title, a header's label).
    void Add(UINT32 cp, const CString& field);

    bool IsEmpty() const { return m_nCount == 0; }
    int Count() const { return m_nCount; }   // distinct characters

    // The warning: a first line saying that these characters have no font and print as the
    // replacement mark, then one line per character with its code point and fields, the first
    // LISTED of them in the order they were met, then how many more there are. Empty when
    // there are none.
    CString Warning() const;

private:
    struct Listed {
        UINT32 cp;
        std::vector<CString> fields;
    };
    std::vector<Listed> m_listed;
    std::vector<bool> m_seen;   // by code point, once one is met
    int m_nCount = 0;
};
