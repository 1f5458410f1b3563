/*
 * Records each missing code point once in a flag table covering the whole Unicode range. All of
 * them are counted, but fields are kept only for the first LISTED. Warning turns those details and
 * the remaining count into text.
 */
#include "missingcharacters.h"
#include <algorithm>

void CMissingCharacters::Add(UINT32 cp, const CString& field)
{
    if (cp > 0x10FFFF)
        return;
    // The 0x110000 flags are allocated on the first Add, not in the constructor.
    if (m_seen.empty())
        m_seen.assign(0x110000, false);
    if (!m_seen[cp]) {
        m_seen[cp] = true;
        ++m_nCount;
        if (m_listed.size() < LISTED)
            m_listed.push_back({cp, {}});
    }
    // This also runs for a character already seen, so a listed character gathers every new field
    // it is met in. Characters past the first LISTED are only counted.
    for (Listed& l : m_listed)
        if (l.cp == cp) {
            if (!field.IsEmpty() && std::find(l.fields.begin(), l.fields.end(), field) == l.fields.end())
                l.fields.push_back(field);
            break;
        }
}

CString CMissingCharacters::Warning() const
{
    if (m_nCount == 0)
        return CString();
    CString text = L"These characters have no font on this computer and print as \x201C\xFFFD\x201D "
                   L"(the replacement mark):";
    for (const Listed& l : m_listed) {
        CString line;
        line.Format(L"\nU+%04X", (unsigned)l.cp);
        for (size_t f = 0; f < l.fields.size(); ++f)
            line += (f == 0 ? L" in " : L", ") + l.fields[f];
        text += line;
    }
    if (m_nCount > (int)m_listed.size()) {
        CString more;
        more.Format(L"\nand %d more", m_nCount - (int)m_listed.size());
        text += more;
    }
    return text;
}
