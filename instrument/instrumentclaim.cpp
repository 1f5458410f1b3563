#include "instrumentclaim.h"
#include <cctype>
#include <cstdint>
#include <cwchar>
#include <map>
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
    if (h == nullptr)
        return false;
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return false;
    }
    held[name] = HeldName{h, 1};
    m_name = name;
    return true;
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
