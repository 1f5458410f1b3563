/*
 * Resolves file paths in the system's application-data folders, with one process-wide override
 * folder that replaces every system folder while it is non-empty. FilePath and Folder both go
 * through SystemFolder, which checks the override before asking the shell.
 */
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

namespace {
CString SystemFolder(int csidl, BOOL bCreate)
{
    CString folder = Override();
    if (folder.IsEmpty()) {
        WCHAR path[MAX_PATH] = {};
        int flags = csidl | (bCreate ? CSIDL_FLAG_CREATE : 0);
        if (SUCCEEDED(::SHGetFolderPathW(nullptr, flags, nullptr, SHGFP_TYPE_CURRENT, path)))
            folder = path;
    }
    return folder;
}
}  // namespace

CString CAppDataFolder::FilePath(int csidl, LPCWSTR lpszName, BOOL bCreate)
{
    const CString folder = SystemFolder(csidl, bCreate);
    // A folder that cannot be obtained leaves the bare name, which then resolves against the
    // current directory.
    return folder.IsEmpty() ? CString(lpszName) : folder + L"\\" + lpszName;
}

CString CAppDataFolder::Folder(int csidl)
{
    return SystemFolder(csidl, FALSE);
}
