#include "appdatafolder.h"
#include <shlobj.h>

namespace {
CString& Override()
{
    static CString s;
    return s;
}
}  // namespace

void CAppDataFolder::SetOverride(LPCWSTR lpszFolder)
{
    Override() = lpszFolder ? lpszFolder : L"";
}

CString CAppDataFolder::GetOverride()
{
    return Override();
}

CString CAppDataFolder::FilePath(int csidl, LPCWSTR lpszName, BOOL bCreate)
{
    CString folder = Override();
    if (folder.IsEmpty()) {
        WCHAR path[MAX_PATH] = {};
        int flags = csidl | (bCreate ? CSIDL_FLAG_CREATE : 0);
        if (FAILED(::SHGetFolderPathW(nullptr, flags, nullptr, SHGFP_TYPE_CURRENT, path)))
            return CString(lpszName);
        folder = path;
    }
    return folder + L"\\" + lpszName;
}
