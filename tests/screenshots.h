// Pictures that tests keep for people to look at: "<name>" in the "screenshots" folder next to
// the test program (build/screenshots), made when first needed.
#pragma once
#include <windows.h>
#include <string>

inline std::wstring ScreenshotPath(const wchar_t* name)
{
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring dir = self;
    dir = dir.substr(0, dir.rfind(L'\\') + 1) + L"screenshots";
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir + L"\\" + name;
}
