// Fuzzing of the users file reader: CUsersFile::Load, then a login against what was read and
// the list of names to change.
#include "../fuzz.h"
#include "../scratch.h"
#include "app/usersfile.h"

int main()
{
    FuzzTarget t;
    t.name = L"users";
    // A plain password read from an old file is hashed as a new one is, about a quarter of a
    // second each on these machines: a sound file of the most users, all plain, takes nearly
    // a minute.
    t.timeoutMs = 120000;
    t.makeSeeds = [] {
        std::vector<FuzzBytes> seeds;
        CUser* head = nullptr;
        const wchar_t* names[] = {L"admin", L"operator", L"night shift"};
        for (int i = 0; i < 3; ++i) {
            CUser* u = new CUser;
            u->m_strName = names[i];
            CString pw = L"secret";
            u->SetPassword(pw);
            u->m_nPermissions = i == 0 ? 0x7FFFFF : 0x13;
            u->m_bMaster = i == 0;
            u->m_pNext = head;
            head = u;
        }
        const std::wstring& path = ScratchPath(L"seed");
        if (CUsersFile::Save(path.c_str(), head)) {
            FuzzBytes b;
            if (fuzz::ReadFileBytes(path, b)) seeds.push_back(b);
        }
        CUsersFile::FreeList(head);
        return seeds;
    };
    t.run = [](const FuzzBytes& input) {
        const std::wstring& path = WriteScratch(input, L"dat");
        CUser* head = nullptr;
        if (CUsersFile::Load(path.c_str(), head) == CUsersFile::loaded) {
            int mask = 0;
            CUsersFile::CheckLogin(head, L"admin", L"secret", mask);
            // What a supervisor is told about the names read, whatever they hold.
            CUsersFile::NamesToChange(head);
        }
        CUsersFile::FreeList(head);
    };
    return FuzzMain(t);
}
