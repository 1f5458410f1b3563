#include "user.h"

CUser& CUser::operator=(const CUser& other)
{
    if (this != &other) {
        m_strName = other.m_strName;
        m_strSalt = other.m_strSalt;
        m_strHash = other.m_strHash;
        m_nPermissions = other.m_nPermissions;
        m_bMaster = other.m_bMaster;
        m_strAlgorithm = other.m_strAlgorithm;
        m_nIterations = other.m_nIterations;
    }
    return *this;
}

CUser::~CUser()
{
    CPasswordHash::Wipe(m_strPlainPassword);
}

BOOL CUser::SetPassword(CString& password, int nIterations)
{
    m_strAlgorithm = CPasswordHash::Algorithm;
    m_nIterations = nIterations;
    m_strSalt = CPasswordHash::NewSalt();
    m_strHash = m_strSalt.IsEmpty() ? CString() : CPasswordHash::Hash(password, m_strSalt, nIterations);
    CPasswordHash::Wipe(password);
    return !m_strHash.IsEmpty();
}

BOOL CUser::CheckPassword(LPCWSTR lpszPassword) const
{
    if (!CPasswordHash::IsKnownAlgorithm(m_strAlgorithm)) {
        CPasswordHash::WasteOneCheck(lpszPassword);
        return FALSE;
    }
    return CPasswordHash::Matches(lpszPassword, m_strSalt, m_strHash, m_nIterations);
}

BOOL CUser::HasWeakerHash() const
{
    return CPasswordHash::IsKnownAlgorithm(m_strAlgorithm) && m_nIterations < CPasswordHash::Iterations;
}

BOOL CUser::HashPlainPassword()
{
    if (!m_bConverted)
        return TRUE;
    return SetPassword(m_strPlainPassword);
}

void CUser::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)3 << m_strName << m_strSalt << m_strHash << m_nPermissions << m_bMaster << m_strAlgorithm
           << m_nIterations;
        return;
    }
    int schema = 0;
    ar >> schema;
    if (schema < 1)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    ar >> m_strName;
    if (schema == 1) {
        CPasswordHash::Wipe(m_strPlainPassword);
        ar >> m_strPlainPassword >> m_nPermissions >> m_bMaster;
        m_bConverted = 1;
        return;
    }
    ar >> m_strSalt >> m_strHash >> m_nPermissions >> m_bMaster;
    m_bConverted = 0;
    if (schema == 2) {
        m_strAlgorithm = CPasswordHash::Algorithm;
        m_nIterations = CPasswordHash::LegacyIterations;
        return;
    }
    ar >> m_strAlgorithm >> m_nIterations;
}

namespace {

bool IsControl(unsigned c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Characters of a name that no one can see for what they are (Unicode 15.0). Two names that
// differ only by one of them look the same in every list and dialog.
struct CodeRange {
    unsigned first, last;
};
// Those that show as a gap: the separators other than the plain space (Unicode's Zs, Zl and
// Zp: no-break, en, em, ideographic spaces and the rest), the Hangul fillers, the blank
// braille pattern and the null notehead, which are letters or symbols that draw as nothing.
const CodeRange kGaps[] = {
    {0x00A0, 0x00A0}, {0x115F, 0x1160}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164},
    {0xFFA0, 0xFFA0}, {0x1D159, 0x1D159},
};
// Those that show nothing of their own, or change only how others show: the format
// characters (Cf: zero-width space and joiners, direction marks and overrides, the byte-order
// mark, the soft hyphen, tags) and the other default-ignorable code points (variation
// selectors and the rest).
const CodeRange kZeroWidth[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// The combining marks (Unicode's Mn, Mc and Me, 15.0), with the unassigned code points between
// two of them: each is drawn onto the character before it, so a name that starts with one
// shows it over whatever precedes the name (a quotation mark, the end of a list's column).
const CodeRange kCombiningMarks[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C5},
    {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
    {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711}, {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3},
    {0x07FD, 0x07FD}, {0x0816, 0x0819}, {0x081B, 0x0823}, {0x0825, 0x0827}, {0x0829, 0x082D}, {0x0859, 0x085B},
    {0x0898, 0x089F}, {0x08CA, 0x08E1}, {0x08E3, 0x0903}, {0x093A, 0x093C}, {0x093E, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0981, 0x0983}, {0x09BC, 0x09BC}, {0x09BE, 0x09CD}, {0x09D7, 0x09D7}, {0x09E2, 0x09E3},
    {0x09FE, 0x0A03}, {0x0A3C, 0x0A51}, {0x0A70, 0x0A71}, {0x0A75, 0x0A75}, {0x0A81, 0x0A83}, {0x0ABC, 0x0ABC},
    {0x0ABE, 0x0ACD}, {0x0AE2, 0x0AE3}, {0x0AFA, 0x0B03}, {0x0B3C, 0x0B3C}, {0x0B3E, 0x0B57}, {0x0B62, 0x0B63},
    {0x0B82, 0x0B82}, {0x0BBE, 0x0BCD}, {0x0BD7, 0x0BD7}, {0x0C00, 0x0C04}, {0x0C3C, 0x0C3C}, {0x0C3E, 0x0C56},
    {0x0C62, 0x0C63}, {0x0C81, 0x0C83}, {0x0CBC, 0x0CBC}, {0x0CBE, 0x0CD6}, {0x0CE2, 0x0CE3}, {0x0CF3, 0x0D03},
    {0x0D3B, 0x0D3C}, {0x0D3E, 0x0D4D}, {0x0D57, 0x0D57}, {0x0D62, 0x0D63}, {0x0D81, 0x0D83}, {0x0DCA, 0x0DDF},
    {0x0DF2, 0x0DF3}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC},
    {0x0EC8, 0x0ECE}, {0x0F18, 0x0F19}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37}, {0x0F39, 0x0F39}, {0x0F3E, 0x0F3F},
    {0x0F71, 0x0F84}, {0x0F86, 0x0F87}, {0x0F8D, 0x0FBC}, {0x0FC6, 0x0FC6}, {0x102B, 0x103E}, {0x1056, 0x1059},
    {0x105E, 0x1060}, {0x1062, 0x1064}, {0x1067, 0x106D}, {0x1071, 0x1074}, {0x1082, 0x108D}, {0x108F, 0x108F},
    {0x109A, 0x109D}, {0x135D, 0x135F}, {0x1712, 0x1715}, {0x1732, 0x1734}, {0x1752, 0x1753}, {0x1772, 0x1773},
    {0x17B4, 0x17D3}, {0x17DD, 0x17DD}, {0x180B, 0x180D}, {0x180F, 0x180F}, {0x1885, 0x1886}, {0x18A9, 0x18A9},
    {0x1920, 0x193B}, {0x1A17, 0x1A1B}, {0x1A55, 0x1A7F}, {0x1AB0, 0x1B04}, {0x1B34, 0x1B44}, {0x1B6B, 0x1B73},
    {0x1B80, 0x1B82}, {0x1BA1, 0x1BAD}, {0x1BE6, 0x1BF3}, {0x1C24, 0x1C37}, {0x1CD0, 0x1CD2}, {0x1CD4, 0x1CE8},
    {0x1CED, 0x1CED}, {0x1CF4, 0x1CF4}, {0x1CF7, 0x1CF9}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20F0}, {0x2CEF, 0x2CF1},
    {0x2D7F, 0x2D7F}, {0x2DE0, 0x2DFF}, {0x302A, 0x302F}, {0x3099, 0x309A}, {0xA66F, 0xA672}, {0xA674, 0xA67D},
    {0xA69E, 0xA69F}, {0xA6F0, 0xA6F1}, {0xA802, 0xA802}, {0xA806, 0xA806}, {0xA80B, 0xA80B}, {0xA823, 0xA827},
    {0xA82C, 0xA82C}, {0xA880, 0xA881}, {0xA8B4, 0xA8C5}, {0xA8E0, 0xA8F1}, {0xA8FF, 0xA8FF}, {0xA926, 0xA92D},
    {0xA947, 0xA953}, {0xA980, 0xA983}, {0xA9B3, 0xA9C0}, {0xA9E5, 0xA9E5}, {0xAA29, 0xAA36}, {0xAA43, 0xAA43},
    {0xAA4C, 0xAA4D}, {0xAA7B, 0xAA7D}, {0xAAB0, 0xAAB0}, {0xAAB2, 0xAAB4}, {0xAAB7, 0xAAB8}, {0xAABE, 0xAABF},
    {0xAAC1, 0xAAC1}, {0xAAEB, 0xAAEF}, {0xAAF5, 0xAAF6}, {0xABE3, 0xABEA}, {0xABEC, 0xABED}, {0xFB1E, 0xFB1E},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x101FD, 0x101FD}, {0x102E0, 0x102E0}, {0x10376, 0x1037A}, {0x10A01, 0x10A0F},
    {0x10A38, 0x10A3F}, {0x10AE5, 0x10AE6}, {0x10D24, 0x10D27}, {0x10EAB, 0x10EAC}, {0x10EFD, 0x10EFF}, {0x10F46, 0x10F50},
    {0x10F82, 0x10F85}, {0x11000, 0x11002}, {0x11038, 0x11046}, {0x11070, 0x11070}, {0x11073, 0x11074}, {0x1107F, 0x11082},
    {0x110B0, 0x110BA}, {0x110C2, 0x110C2}, {0x11100, 0x11102}, {0x11127, 0x11134}, {0x11145, 0x11146}, {0x11173, 0x11173},
    {0x11180, 0x11182}, {0x111B3, 0x111C0}, {0x111C9, 0x111CC}, {0x111CE, 0x111CF}, {0x1122C, 0x11237}, {0x1123E, 0x1123E},
    {0x11241, 0x11241}, {0x112DF, 0x112EA}, {0x11300, 0x11303}, {0x1133B, 0x1133C}, {0x1133E, 0x1134D}, {0x11357, 0x11357},
    {0x11362, 0x11374}, {0x11435, 0x11446}, {0x1145E, 0x1145E}, {0x114B0, 0x114C3}, {0x115AF, 0x115C0}, {0x115DC, 0x115DD},
    {0x11630, 0x11640}, {0x116AB, 0x116B7}, {0x1171D, 0x1172B}, {0x1182C, 0x1183A}, {0x11930, 0x1193E}, {0x11940, 0x11940},
    {0x11942, 0x11943}, {0x119D1, 0x119E0}, {0x119E4, 0x119E4}, {0x11A01, 0x11A0A}, {0x11A33, 0x11A39}, {0x11A3B, 0x11A3E},
    {0x11A47, 0x11A47}, {0x11A51, 0x11A5B}, {0x11A8A, 0x11A99}, {0x11C2F, 0x11C3F}, {0x11C92, 0x11CB6}, {0x11D31, 0x11D45},
    {0x11D47, 0x11D47}, {0x11D8A, 0x11D97}, {0x11EF3, 0x11EF6}, {0x11F00, 0x11F01}, {0x11F03, 0x11F03}, {0x11F34, 0x11F42},
    {0x13440, 0x13440}, {0x13447, 0x13455}, {0x16AF0, 0x16AF4}, {0x16B30, 0x16B36}, {0x16F4F, 0x16F4F}, {0x16F51, 0x16F92},
    {0x16FE4, 0x16FF1}, {0x1BC9D, 0x1BC9E}, {0x1CF00, 0x1CF46}, {0x1D165, 0x1D169}, {0x1D16D, 0x1D172}, {0x1D17B, 0x1D182},
    {0x1D185, 0x1D18B}, {0x1D1AA, 0x1D1AD}, {0x1D242, 0x1D244}, {0x1DA00, 0x1DA36}, {0x1DA3B, 0x1DA6C}, {0x1DA75, 0x1DA75},
    {0x1DA84, 0x1DA84}, {0x1DA9B, 0x1DAAF}, {0x1E000, 0x1E02A}, {0x1E08F, 0x1E08F}, {0x1E130, 0x1E136}, {0x1E2AE, 0x1E2AE},
    {0x1E2EC, 0x1E2EF}, {0x1E4EC, 0x1E4EF}, {0x1E8D0, 0x1E8D6}, {0x1E944, 0x1E94A}, {0xE0100, 0xE01EF},
};

template <size_t N>
bool InRanges(const CodeRange (&ranges)[N], unsigned c)
{
    for (const CodeRange& r : ranges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

bool IsGap(unsigned c)
{
    return InRanges(kGaps, c);
}

bool IsInvisible(unsigned c)
{
    return IsGap(c) || InRanges(kZeroWidth, c);
}

bool IsCombiningMark(unsigned c)
{
    return InRanges(kCombiningMarks, c);
}

// No text at all: half of a surrogate pair on its own, or a noncharacter.
bool IsNoText(unsigned c)
{
    return (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// The code point at position i (a surrogate pair taken whole); n is its length in units.
unsigned CodePointAt(const CString& s, int i, int& n)
{
    const unsigned hi = s[i];
    n = 1;
    if (hi >= 0xD800 && hi <= 0xDBFF && i + 1 < s.GetLength()) {
        const unsigned lo = s[i + 1];
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
            n = 2;
            return 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
        }
    }
    return hi;
}

}  // namespace

CString CUser::ShownName(const CString& strName)
{
    CString shown;
    // A mark at the start is shown on a dotted circle, not on the quotation mark before it.
    int first = 1;
    if (!strName.IsEmpty() && IsCombiningMark(CodePointAt(strName, 0, first)))
        shown = L"\x25CC";
    for (int i = 0, n = 1; i < strName.GetLength() && shown.GetLength() < 64; i += n) {
        const unsigned c = CodePointAt(strName, i, n);
        shown += IsControl(c) || IsInvisible(c) || IsNoText(c) ? CString(L"?") : strName.Mid(i, n);
    }
    return shown;
}

CString CUser::NameProblem(const CString& strName)
{
    const CString stored = StoredNameProblem(strName);
    if (!stored.IsEmpty())
        return stored;
    const int length = strName.GetLength();
    CString problem;
    for (int i = 0, n = 1; i < length && problem.IsEmpty(); i += n) {
        const unsigned c = CodePointAt(strName, i, n);
        if (IsNoText(c))
            problem.Format(L"holds a character that is no text (U+%04X at position %d)", c, i + 1);
        else if (IsGap(c))
            problem.Format(L"holds a space other than the plain one (U+%04X at position %d)", c, i + 1);
        else if (IsInvisible(c))
            problem.Format(L"holds an invisible or formatting character (U+%04X at position %d)", c, i + 1);
        else if (c == L' ' && (i == 0 || i + n == length))
            problem = i == 0 ? L"begins with a blank" : L"ends with a blank";
        else if (i == 0 && IsCombiningMark(c))
            problem.Format(L"begins with a combining mark (U+%04X), which is drawn onto what comes before the name", c);
    }
    if (problem.IsEmpty())
        return CString();
    return L"the user name \"" + ShownName(strName) + L"\" " + problem;
}

CString CUser::StoredNameProblem(const CString& strName)
{
    if (strName.IsEmpty())
        return L"a user name is empty";
    for (int i = 0; i < strName.GetLength(); ++i) {
        const unsigned c = strName[i];
        if (IsControl(c)) {
            CString problem;
            problem.Format(L"the user name \"%s\" holds a control character (code %u at position %d)",
                           (LPCWSTR)ShownName(strName), c, i + 1);
            return problem;
        }
    }
    return CString();
}

BOOL CUser::IsBlankName(const CString& strName)
{
    for (int i = 0, n = 1; i < strName.GetLength(); i += n) {
        const unsigned c = CodePointAt(strName, i, n);
        if (c != L' ' && !IsInvisible(c))
            return FALSE;
    }
    return TRUE;
}

CString CUser::LoginKey(const CString& strName)
{
    CString key;
    for (int i = 0, n = 1; i < strName.GetLength(); i += n) {
        const unsigned c = CodePointAt(strName, i, n);
        if (IsGap(c))
            key += L' ';
        else if (!IsInvisible(c))
            key += strName.Mid(i, n);
    }
    key.Trim(L' ');
    return Composed(key);
}

CString CUser::Composed(const CString& strText)
{
    if (strText.IsEmpty())
        return strText;
    // The system's estimate of the length is an upper bound; it may ask for more once.
    int capacity = ::NormalizeString(NormalizationC, strText, strText.GetLength(), nullptr, 0);
    for (int attempt = 0; attempt < 3 && capacity > 0; ++attempt) {
        CString composed;
        const int length = ::NormalizeString(NormalizationC, strText, strText.GetLength(),
                                             composed.GetBufferSetLength(capacity), capacity);
        if (length > 0) {
            composed.ReleaseBuffer(length);
            return composed;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        capacity = -length > capacity ? -length : capacity * 2;
    }
    return strText;
}

BOOL CUser::IsSound(CString& strProblem) const
{
    strProblem = StoredNameProblem(m_strName);
    if (!strProblem.IsEmpty())
        return FALSE;
    if (m_bConverted)
        return TRUE;
    // A salt that is not hex makes every check fail at once, and so would tell that the name
    // exists; a count out of range makes a check cheaper or longer than any other.
    const CString name = m_strName.Left(64);
    if (!CPasswordHash::IsHex(m_strSalt))
        strProblem.Format(L"the salt of the user \"%s\" is not hex text", (LPCWSTR)name);
    else if (m_nIterations < CPasswordHash::MinIterations || m_nIterations > CPasswordHash::MaxIterations)
        strProblem.Format(L"the iteration count of the user \"%s\" is %d, outside %d to %d", (LPCWSTR)name,
                          m_nIterations, CPasswordHash::MinIterations, CPasswordHash::MaxIterations);
    return strProblem.IsEmpty();
}
