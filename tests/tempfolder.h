// A fresh temporary folder for one test, removed with its files afterwards; every
// application-data folder points at it while it lives.
#pragma once
#include "afx.h"
#include "app/appdatafolder.h"
#include <vector>
#include <algorithm>

class TempFolder {
public:
    TempFolder()
    {
        WCHAR base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        for (int i = 0;; ++i) {
            m_path.Format(L"%spelta-doc-%lu-%d", base, ::GetCurrentProcessId(), i);
            if (::CreateDirectoryW(m_path, nullptr))
                break;
        }
        CAppDataFolder::SetOverride(m_path);
    }
    ~TempFolder()
    {
        CAppDataFolder::SetOverride(nullptr);
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(m_path + L"\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    ::DeleteFileW(m_path + L"\\" + fd.cFileName);
            } while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        ::RemoveDirectoryW(m_path);
    }
    CString Path(LPCWSTR name) const { return m_path + L"\\" + name; }
    const CString& Folder() const { return m_path; }

    // Names of the files in the folder (to see that no temporary file is left behind).
    std::vector<CString> Files() const
    {
        std::vector<CString> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(m_path + L"\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    names.push_back(fd.cFileName);
            } while (::FindNextFileW(h, &fd));
            ::FindClose(h);
        }
        return names;
    }

private:
    CString m_path;
};

inline std::vector<BYTE> ReadAll(LPCWSTR path)
{
    std::vector<BYTE> data;
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    BYTE buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        data.insert(data.end(), buf, buf + got);
    ::CloseHandle(h);
    return data;
}

inline void WriteAll(LPCWSTR path, const std::vector<BYTE>& data)
{
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    if (!data.empty())
        ::WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
    ::CloseHandle(h);
}

// Bytes written through an archive by fn.
template <class Fn>
std::vector<BYTE> Archived(Fn fn)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        fn(ar);
        ar.Close();
    }
    return f.Data();
}

inline bool Contains(const std::vector<BYTE>& hay, const std::vector<BYTE>& needle)
{
    return !needle.empty() &&
           std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// The UTF-16LE and the ANSI bytes of a text, to look for it in a file.
inline std::vector<BYTE> Utf16Bytes(LPCWSTR s)
{
    std::vector<BYTE> v;
    for (; *s; ++s) {
        v.push_back((BYTE)(*s & 0xFF));
        v.push_back((BYTE)(*s >> 8));
    }
    return v;
}
inline std::vector<BYTE> AnsiBytes(LPCWSTR s)
{
    std::string a = CString(s).ToAnsi();
    return std::vector<BYTE>(a.begin(), a.end());
}
