// Where the settings file and the users file live: a file name inside one of the system's
// application-data folders. Tests point every folder at a temporary one.
#pragma once
#include "afx.h"

class CAppDataFolder {
public:
    // The path of a file in the folder that SHGetFolderPathW gives for csidl (CSIDL_APPDATA,
    // CSIDL_COMMON_APPDATA); with bCreate the folder is created when missing. When the folder
    // cannot be obtained, the bare name (relative to the current directory).
    static CString FilePath(int csidl, LPCWSTR lpszName, BOOL bCreate);
    // The folder itself (CSIDL_PERSONAL, ...), or empty when it cannot be obtained.
    static CString Folder(int csidl);

    // A folder used instead of every system folder; empty gives the system's back. For tests.
    static void SetOverride(LPCWSTR lpszFolder);
    static CString GetOverride();
};
