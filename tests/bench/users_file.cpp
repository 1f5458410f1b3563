// Time to read the users file at start-up, for a few users (a small installation), ten times
// as many, and the most a file may hold: hashed records (every later start) and plain-password
// records of an old file (converted once, each with a full hash). Also the time of one login,
// which is one full hash.
#include "app/usersfile.h"
#include "app/appdatafolder.h"
#include <cstdio>

namespace {

// A users file of n records, hashed (schema 3) or with plain passwords (schema 1).
void Write(LPCWSTR path, int n, bool plain)
{
    CFile f;
    f.Open(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    ar << (DWORD)USERS_FILE_MAGIC << (int)1;
    const CString salt = CPasswordHash::NewSalt();
    const CString hash = CPasswordHash::Hash(L"pw", salt);
    for (int i = 0; i < n; ++i) {
        CString name;
        name.Format(L"operator%d", i);
        ar << (int)1;
        if (plain)
            ar << (int)1 << name << CString(L"pw") << 0x18 << (BYTE)0;
        else
            ar << (int)3 << name << salt << hash << 0x18 << (BYTE)0 << CString(CPasswordHash::Algorithm)
               << CPasswordHash::Iterations;
    }
    ar << (int)0;
    ar.Close();
    f.Close();
}

// Processor time this thread has used, in ms: on a busy machine the wall clock says more about
// the other programs than about this one.
double ThreadMillis()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER k{{kernel.dwLowDateTime, kernel.dwHighDateTime}}, u{{user.dwLowDateTime, user.dwHighDateTime}};
    return (double)(k.QuadPart + u.QuadPart) / 10000.0;
}

double Millis(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(b.QuadPart - a.QuadPart) * 1000.0 / (double)f.QuadPart;
}

}  // namespace

int main()
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const CString path = CString(temp) + L"pelta-bench-users.dat";
    const int sizes[] = {5, 50, (int)CUsersFile::MaxUsers};
    for (bool plain : {false, true}) {
        for (int n : sizes) {
            Write(path, n, plain);
            double best = 1e30;
            for (int round = 0; round < 3; ++round) {
                CUser* head = nullptr;
                LARGE_INTEGER t0, t1;
                QueryPerformanceCounter(&t0);
                CUsersFile::LoadResult r = CUsersFile::Load(path, head);
                QueryPerformanceCounter(&t1);
                if (r != CUsersFile::loaded)
                    std::printf("load failed\n");
                CUsersFile::FreeList(head);
                best = Millis(t0, t1) < best ? Millis(t0, t1) : best;
            }
            std::printf("read %3d %s users: %8.1f ms (best of 3)\n", n, plain ? "plain-password" : "hashed", best);
        }
    }
    Write(path, 1, false);
    CUser* head = nullptr;
    CUsersFile::Load(path, head);
    int mask = 0;
    double wall = 1e30, cpu = 1e30;
    for (int round = 0; round < 5; ++round) {
        LARGE_INTEGER t0, t1;
        const double c0 = ThreadMillis();
        QueryPerformanceCounter(&t0);
        CUsersFile::CheckLogin(head, L"operator0", L"pw", mask);
        QueryPerformanceCounter(&t1);
        const double c1 = ThreadMillis();
        wall = Millis(t0, t1) < wall ? Millis(t0, t1) : wall;
        cpu = c1 - c0 < cpu ? c1 - c0 : cpu;
    }
    std::printf("one login (%d iterations): %.1f ms on the clock, %.1f ms of processor time (best of 5)\n",
                CPasswordHash::Iterations, wall, cpu);
    CUsersFile::FreeList(head);
    DeleteFileW(path);
    return 0;
}
