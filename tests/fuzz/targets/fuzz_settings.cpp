// Fuzzing of the settings file reader: CSettings::Load, then the values read are written
// again, as the frame does when it closes.
#include "../fuzz.h"
#include "../scratch.h"
#include "app/settings.h"

int main()
{
    FuzzTarget t;
    t.name = L"settings";
    t.makeSeeds = [] {
        std::vector<FuzzBytes> seeds;
        CSettings s;
        seeds.push_back(ArchiveBytes([&](CArchive& ar) { s.Serialize(ar); }));
        return seeds;
    };
    t.run = [](const FuzzBytes& input) {
        const std::wstring& path = WriteScratch(input, L"dat");
        CSettings s;
        s.Load(path.c_str());
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        s.Serialize(ar);
        ar.Close();
    };
    return FuzzMain(t);
}
