// One instrument, one program. A program that drives an instrument claims it under a name made
// from the driver's path of its device, which every program on the computer sees; another
// copy of the program finds the instrument claimed and leaves it alone, so that the two never
// interleave their requests. The claim goes with the program (a program that ends, however it
// ends, leaves it). Within one process a name is claimed once and shared by the claims made
// there: the instrument interface keeps one instrument per process, and its objects may come
// and go while one of them holds the instrument.
#pragma once
#include "afxdefs.h"
#include <string>

class CInstrumentClaim {
public:
    CInstrumentClaim() = default;
    CInstrumentClaim(CInstrumentClaim&& other) noexcept;
    CInstrumentClaim& operator=(CInstrumentClaim&& other) noexcept;
    CInstrumentClaim(const CInstrumentClaim&) = delete;
    CInstrumentClaim& operator=(const CInstrumentClaim&) = delete;
    ~CInstrumentClaim() { Release(); }

    // Claims the instrument whose device has this driver path (the claim held before, of
    // another path, is let go). True when this process holds it now; false when another
    // program does. A device without a path is not claimed (true).
    bool Claim(const char* devicePath);
    void Release();
    bool Held() const { return !m_name.empty(); }

    // The name of the claim on a device path, as other programs see it.
    static std::wstring NameFor(const char* devicePath);

    // Whether an instrument that this process found claimed by another program is still
    // claimed by it. Asks without claiming: false once that program has let go (the next
    // claim here takes the instrument), and false when this process never found one claimed.
    static bool HeldElsewhere();

private:
    std::wstring m_name;
};
