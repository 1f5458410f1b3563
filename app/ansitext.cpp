#include "ansitext.h"

namespace {
std::string Narrow(UINT nCodePage, DWORD dwFlags, LPCWSTR lpszText, int nLength)
{
    if (lpszText == nullptr)
        return std::string();
    if (nLength < 0)
        nLength = lstrlenW(lpszText);
    if (nLength == 0)
        return std::string();
    int nBytes = ::WideCharToMultiByte(nCodePage, dwFlags, lpszText, nLength, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0)
        return std::string();
    std::string out((size_t)nBytes, '\0');
    ::WideCharToMultiByte(nCodePage, dwFlags, lpszText, nLength, &out[0], nBytes, nullptr, nullptr);
    return out;
}
}  // namespace

std::string CAnsiText::Convert(LPCWSTR lpszText, int nLength)
{
    // The UTF-8 code page takes no conversion flags.
    return Narrow(CP_ACP, ::GetACP() == CP_UTF8 ? 0 : WC_COMPOSITECHECK, lpszText, nLength);
}

std::string CAnsiText::Utf8(LPCWSTR lpszText, int nLength)
{
    return Narrow(CP_UTF8, 0, lpszText, nLength);
}

BOOL CAnsiText::Fits(LPCWSTR lpszText, int nLength)
{
    if (lpszText == nullptr)
        return TRUE;
    if (nLength < 0)
        nLength = lstrlenW(lpszText);
    if (nLength == 0 || ::GetACP() == CP_UTF8)
        return TRUE;
    // Without best-fit mapping every character that has no code of its own is replaced by
    // the default character, and the conversion says so.
    BOOL usedDefault = FALSE;
    int nBytes = ::WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS, lpszText, nLength, nullptr,
                                       0, nullptr, &usedDefault);
    return nBytes > 0 && !usedDefault;
}
