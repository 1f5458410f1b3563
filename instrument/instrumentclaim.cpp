#include "instrumentclaim.h"
#include <cctype>
#include <cstdint>
#include <cwchar>
#include <map>
#include <set>
#include <utility>

namespace {

// The kernel objects this process holds, by name, with the claims that share each. Claims are
// made on the user-interface thread only.
struct HeldName {
    HANDLE handle = nullptr;
    int claims = 0;
};
std::map<std::wstring, HeldName>& HeldHere()
{
    static std::map<std::wstring, HeldName> held;
    return held;
}

// The names of instruments found claimed by another program, until a claim here succeeds.
std::set<std::wstring>& RefusedHere()
{
    static std::set<std::wstring> refused;
    return refused;
}

}  // namespace

std::wstring CInstrumentClaim::NameFor(const char* devicePath)
{
    // In the global namespace, so that a copy started in another session of the computer sees
    // it too. Device paths are not case-sensitive; the name holds a hash of the path, since a
    // kernel object's name may hold no backslash and a path may be long.
    uint64_t h = 1469598103934665603ull;
    for (const char* p = devicePath; *p; ++p) {
        h ^= (uint64_t)(unsigned char)std::tolower((unsigned char)*p);
        h *= 1099511628211ull;
    }
    wchar_t name[80];
    swprintf(name, 80, L"Global\\PeltaScript.TdrInstrument.%016llx", (unsigned long long)h);
    return name;
}

bool CInstrumentClaim::Claim(const char* devicePath)
{
    if (devicePath == nullptr || *devicePath == '\0') {
        Release();
        return true;
    }
    const std::wstring name = NameFor(devicePath);
    if (name == m_name)
        return true;
    Release();
    auto& held = HeldHere();
    auto it = held.find(name);
    if (it != held.end()) {
        it->second.claims++;
        m_name = name;
        return true;
    }
    // The object exists while any program holds a handle to it: one that exists already is
    // another program's claim (or one this program cannot open, which is no better).
    HANDLE h = ::CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = ::GetLastError();
    if (h == nullptr || error == ERROR_ALREADY_EXISTS) {
        if (h != nullptr)
            ::CloseHandle(h);
        RefusedHere().insert(name);
        return false;
    }
    RefusedHere().erase(name);
    held[name] = HeldName{h, 1};
    m_name = name;
    return true;
}

bool CInstrumentClaim::HeldElsewhere()
{
    for (const std::wstring& name : RefusedHere()) {
        if (HeldHere().count(name) != 0)
            continue;
        // The object lives while the program that claimed it holds its handle.
        HANDLE h = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
        if (h != nullptr) {
            ::CloseHandle(h);
            return true;
        }
        if (::GetLastError() == ERROR_ACCESS_DENIED)
            return true;   // there, but not ours to open: still someone else's
    }
    return false;
}

void CInstrumentClaim::Release()
{
    if (m_name.empty())
        return;
    auto& held = HeldHere();
    auto it = held.find(m_name);
    if (it != held.end() && --it->second.claims == 0) {
        ::CloseHandle(it->second.handle);
        held.erase(it);
    }
    m_name.clear();
}

CInstrumentClaim::CInstrumentClaim(CInstrumentClaim&& other) noexcept : m_name(std::move(other.m_name))
{
    other.m_name.clear();
}

CInstrumentClaim& CInstrumentClaim::operator=(CInstrumentClaim&& other) noexcept
{
    if (this != &other) {
        Release();
        m_name = std::move(other.m_name);
        other.m_name.clear();
    }
    return *this;
}
