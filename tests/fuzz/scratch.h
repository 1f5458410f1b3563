// A file of the fuzzing process's own in the temporary folder, for readers that read a path.
#pragma once
#include "fuzz.h"

inline const std::wstring& ScratchPath(const wchar_t* extension)
{
    static std::wstring path;
    if (path.empty()) {
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        wchar_t name[MAX_PATH * 2];
        swprintf(name, MAX_PATH * 2, L"%lspelta-fuzz-%lu.%ls", base, ::GetCurrentProcessId(), extension);
        path = name;
    }
    return path;
}

// Writes the input to the scratch file; the reader then opens it by name.
inline const std::wstring& WriteScratch(const FuzzBytes& input, const wchar_t* extension)
{
    const std::wstring& path = ScratchPath(extension);
    fuzz::WriteFileBytes(path, input);
    return path;
}

// The bytes an archive writer produces, for seeds.
template <class F>
FuzzBytes ArchiveBytes(F write)
{
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        write(ar);
        ar.Close();
    }
    std::vector<BYTE> d = mem.Data();
    return FuzzBytes(d.begin(), d.end());
}
