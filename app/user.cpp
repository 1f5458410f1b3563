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
