#include <gtest/gtest.h>
#include "tempfolder.h"
#include "app/usersfile.h"
#include "app/passwordhash.h"
#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

struct PlainUser { LPCWSTR name; LPCWSTR password; int mask; BYTE master; };

// A users file as programs wrote it before passwords were hashed: schema-1 records.
std::vector<BYTE> Schema1File(std::initializer_list<PlainUser> users)
{
    return Archived([&](CArchive& ar) {
        ar << (DWORD)0xABADCAD0 << (int)1;
        for (const PlainUser& u : users)
            ar << (int)1 << (int)1 << CString(u.name) << CString(u.password) << u.mask << u.master;
        ar << (int)0;
    });
}

CUser* MakeUser(LPCWSTR name, LPCWSTR password, int mask, BYTE master = 0)
{
    CUser* u = new CUser;
    u->m_strName = name;
    CString pw(password);
    EXPECT_TRUE(u->SetPassword(pw));
    EXPECT_TRUE(pw.IsEmpty());
    u->m_nPermissions = mask;
    u->m_bMaster = master;
    return u;
}

// A users file holding the given records: (1, record) each, then 0.
template <class Fn>
std::vector<BYTE> UsersFile(int count, Fn record)
{
    return Archived([&](CArchive& ar) {
        ar << (DWORD)0xABADCAD0 << (int)1;
        for (int i = 0; i < count; ++i) {
            ar << (int)1;
            record(ar, i);
        }
        ar << (int)0;
    });
}

std::vector<BYTE> DataFile(const char* name)
{
    std::ifstream in(std::string(PELTA_TEST_DATA_DIR) + "/users/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int ListLength(const CUser* head)
{
    int n = 0;
    for (; head; head = head->m_pNext)
        ++n;
    return n;
}

}  // namespace

TEST(Users, PasswordsAreSaltedHashesCheckedOnlyAgainstTheirOwnSalt)
{
    CUser a, b;
    CString pw1(L"secret"), pw2(L"secret");
    ASSERT_TRUE(a.SetPassword(pw1));
    ASSERT_TRUE(b.SetPassword(pw2));
    EXPECT_GE(a.m_strSalt.GetLength(), 32);            // at least 16 random bytes
    EXPECT_EQ(a.m_strHash.GetLength(), 64);
    EXPECT_NE(a.m_strSalt, b.m_strSalt);
    EXPECT_NE(a.m_strHash, b.m_strHash);                // same password, other salt
    EXPECT_TRUE(a.CheckPassword(L"secret"));
    EXPECT_FALSE(a.CheckPassword(L"Secret"));
    EXPECT_FALSE(a.CheckPassword(L""));

    CUser empty;
    CString none;
    ASSERT_TRUE(empty.SetPassword(none));               // an empty password is allowed
    EXPECT_TRUE(empty.CheckPassword(L""));
    EXPECT_FALSE(empty.CheckPassword(L"x"));

    EXPECT_TRUE(CPasswordHash::ConstantTimeEquals(L"abc", L"abc"));
    EXPECT_FALSE(CPasswordHash::ConstantTimeEquals(L"abc", L"abd"));
    EXPECT_FALSE(CPasswordHash::ConstantTimeEquals(L"abc", L"abcd"));
    EXPECT_FALSE(CPasswordHash::ConstantTimeEquals(L"", L"a"));
}

TEST(Users, LoginTableByExactNameAndPassword)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    // Saved from this head order; the reader reverses it.
    CUser* head = MakeUser(L"Admin", L"root", -1, 1);
    head->m_pNext = MakeUser(L"alice", L"lower", 0x18);
    head->m_pNext->m_pNext = MakeUser(L"Alice", L"upper", 0x08);
    ASSERT_TRUE(CUsersFile::Save(path, head));
    CUsersFile::FreeList(head);

    int perms = -1;
    CString msg;
    ASSERT_TRUE(CUsersFile::LoadAtStart(path, head, perms, msg));
    EXPECT_TRUE(msg.IsEmpty());
    EXPECT_EQ(ListLength(head), 3);
    EXPECT_EQ(head->m_strName, CString(L"Alice"));      // the file's last user comes first
    EXPECT_EQ(head->m_nPermissions, 0x08);

    struct Case { LPCWSTR name, password; CUsersFile::LoginResult result; int mask; };
    const Case cases[] = {
        {L"Admin", L"root", CUsersFile::loginOk, -1},
        {L"alice", L"lower", CUsersFile::loginOk, 0x18},
        {L"alice", L"upper", CUsersFile::loginWrongPassword, 0},
        {L"ALICE", L"upper", CUsersFile::loginUnknownUser, 0},
        {L"Alice", L"upper", CUsersFile::loginOk, 0x08},
        {L"admin", L"root", CUsersFile::loginUnknownUser, 0},
        {L"Admin", L"ROOT", CUsersFile::loginWrongPassword, 0},
        {L"Bob", L"", CUsersFile::loginUnknownUser, 0},
        {L"", L"", CUsersFile::loginUnknownUser, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.name).ToAnsi() << "/" << CString(c.password).ToAnsi());
        int mask = 0;
        EXPECT_EQ(CUsersFile::CheckLogin(head, c.name, c.password, mask), c.result);
        EXPECT_EQ(mask, c.mask);
    }
    CUsersFile::FreeList(head);
}

TEST(Users, SavedFileHasTheLayoutAndNoPasswordInClear)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* head = MakeUser(L"Op", L"Hunter2Pass", 0x8);
    CString salt = head->m_strSalt, hash = head->m_strHash;
    ASSERT_TRUE(CUsersFile::Save(path, head));
    CUsersFile::FreeList(head);

    std::vector<BYTE> expected = Archived([&](CArchive& ar) {
        ar << (DWORD)0xABADCAD0 << (int)1 << (int)1 << (int)3 << CString(L"Op") << salt << hash
           << (int)0x8 << (BYTE)0 << CString(L"PBKDF2-HMAC-SHA256") << CPasswordHash::Iterations << (int)0;
    });
    std::vector<BYTE> bytes = ReadAll(path);
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(Contains(bytes, Utf16Bytes(L"Hunter2Pass")));
    EXPECT_FALSE(Contains(bytes, AnsiBytes(L"Hunter2Pass")));
    EXPECT_EQ(tmp.Files().size(), 1u);                  // no temporary file left behind
}

TEST(Users, PlainPasswordsOfAnOldFileAreGoneFromDiskAfterTheFirstStart)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    WriteAll(path, Schema1File({{L"Master", L"PlainOne", -1, 1}, {L"Tech", L"PlainTwo", 0x1F, 0}}));

    CUser* head = nullptr;
    int perms = -1;
    CString msg;
    ASSERT_TRUE(CUsersFile::LoadAtStart(path, head, perms, msg));
    EXPECT_TRUE(msg.IsEmpty());
    EXPECT_EQ(perms, -1);                               // decided by the login that follows
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Tech", L"PlainTwo", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, 0x1F);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Master", L"PlainOne", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, -1);
    CUsersFile::FreeList(head);

    std::vector<BYTE> bytes = ReadAll(path);
    for (LPCWSTR pw : {L"PlainOne", L"PlainTwo"}) {
        EXPECT_FALSE(Contains(bytes, Utf16Bytes(pw)));
        EXPECT_FALSE(Contains(bytes, AnsiBytes(pw)));
    }
    // Read again: every record is now hashed with the full count of a new password (the
    // password was at hand), and the passwords still work without another rewrite.
    BOOL converted = TRUE;
    ASSERT_EQ(CUsersFile::Load(path, head, &converted), CUsersFile::loaded);
    EXPECT_FALSE(converted);
    EXPECT_EQ(ListLength(head), 2);
    CUser* tech = CUsersFile::Find(head, L"Tech");
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->m_nIterations, CPasswordHash::Iterations);
    BOOL rehashed = TRUE;
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Tech", L"PlainTwo", mask, &rehashed), CUsersFile::loginOk);
    EXPECT_FALSE(rehashed);
    CUsersFile::FreeList(head);
}

TEST(Users, MissingFileGrantsEverythingDamagedFileGrantsNothingAndStays)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    {
        CUser* head = nullptr;
        int perms = -1;
        CString msg;
        EXPECT_FALSE(CUsersFile::LoadAtStart(path, head, perms, msg));
        EXPECT_EQ(perms, -1);
        EXPECT_TRUE(msg.IsEmpty());
        EXPECT_EQ(head, nullptr);
    }
    std::vector<BYTE> good = Schema1File({{L"Master", L"pw", -1, 1}, {L"Tech", L"pw2", 0x1F, 0}});
    std::vector<BYTE> cut(good.begin(), good.begin() + good.size() - 9);
    std::vector<BYTE> noEnd(good.begin(), good.end() - 4);
    std::vector<BYTE> otherMagic = good;
    otherMagic[0] ^= 1;
    std::vector<BYTE> badSchema = Archived([](CArchive& ar) {
        ar << (DWORD)0xABADCAD0 << (int)1 << (int)1 << (int)0 << CString(L"x");
    });
    // The first list marker cleared: what follows must not make the file read as "no users".
    std::vector<BYTE> firstMarkerCleared = good;
    firstMarkerCleared[8] = 0;
    std::vector<BYTE> trailing = Schema1File({{L"Master", L"pw", -1, 1}});
    trailing.push_back(0);
    std::vector<BYTE> emptyWithTrailing = {0xD0, 0xCA, 0xAD, 0xAB, 1, 0, 0, 0, 0, 0, 0, 0, 0x55};
    std::vector<BYTE> emptyOtherSchema = {0xD0, 0xCA, 0xAD, 0xAB, 2, 0, 0, 0, 0, 0, 0, 0};
    std::vector<BYTE> markerTwo = good;
    markerTwo[8] = 2;
    const int tooMany = CUsersFile::MaxUsers + 1;
    std::vector<BYTE> tooManyUsers = UsersFile(tooMany, [](CArchive& ar, int i) {
        ar << (int)2 << (CString(L"u") + (wchar_t)(L'A' + i % 26)) << CString(L"00") << CString(L"00") << 0 << (BYTE)0;
    });
    std::vector<BYTE> hugeIterations = UsersFile(1, [](CArchive& ar, int) {
        ar << (int)3 << CString(L"u") << CString(L"00") << CString(L"00") << 0 << (BYTE)0
           << CString(L"PBKDF2-HMAC-SHA256") << 0x7FFFFFFF;
    });
    struct Case { const char* what; std::vector<BYTE> bytes; };
    const Case cases[] = {{"empty", {}}, {"three bytes", {0xD0, 0xCA, 0xAD}}, {"other magic", otherMagic},
                          {"cut in a record", cut}, {"no end of list", noEnd},
                          {"record schema 0", badSchema}, {"first list marker cleared", firstMarkerCleared},
                          {"a byte after the end", trailing}, {"empty list with a byte after", emptyWithTrailing},
                          {"empty list of another file schema", emptyOtherSchema}, {"list marker 2", markerTwo},
                          {"more users than an installation has", tooManyUsers},
                          {"iteration count beyond any check", hugeIterations},
                          {"fuzz: plain passwords, then damage", DataFile("users-208532-hang-plainpw.dat")},
                          {"fuzz: many plain passwords, then damage", DataFile("users-75003-hang-plainpw.dat")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.what[0] == 'f' && c.bytes.empty()) << "fuzz file missing";
        WriteAll(path, c.bytes);
        const LONGLONG iterations = CPasswordHash::IterationsRun();
        CUser* head = new CUser;                        // replaced by whatever the file holds
        head->m_strName = L"old";
        head->m_nPermissions = -1;
        int perms = -1;
        CString msg;
        EXPECT_FALSE(CUsersFile::LoadAtStart(path, head, perms, msg));
        EXPECT_EQ(perms, 0);
        EXPECT_EQ(head, nullptr);
        EXPECT_NE(msg.Find(L"could not be read"), -1);
        EXPECT_EQ(ReadAll(path), c.bytes);              // left for an administrator
        EXPECT_EQ(::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES, true);
        // Found damaged before any plain password cost its hashing.
        EXPECT_EQ(CPasswordHash::IterationsRun(), iterations);
    }
}

TEST(Users, TamperedRecordsGrantNothingSayWhyAndCostNoMoreThanASoundLogin)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* admin = MakeUser(L"Admin", L"root", -1, 1);
    CUser* op = MakeUser(L"Op", L"pass", 0x8);
    CUser* intruder = MakeUser(L"Op", L"mine", -1);       // the same name with every permission
    auto tampered = [&](auto change) {
        CUser* u = new CUser(*op);
        change(*u);
        return u;
    };
    CUser* notHex = tampered([](CUser& u) { u.m_strSalt = L"salt-of-op!"; });
    CUser* noSalt = tampered([](CUser& u) { u.m_strSalt.Empty(); });
    CUser* halfByte = tampered([](CUser& u) { u.m_strSalt += L"a"; });
    auto counted = [&](int n) { return tampered([n](CUser& u) { u.m_nIterations = n; }); };
    // The intruder under names the login reads as "Op" or that no one can type: with a NUL
    // the typed name "Op" matches up to the NUL.
    auto renamed = [&](const CString& name) {
        CUser* u = new CUser(*intruder);
        u->m_strName = name;
        return u;
    };
    CUser* nulName = renamed(CString(L"Op\0x", 4));
    CUser* nulLast = renamed(CString(L"Op\0", 3));
    CUser* tabName = renamed(L"Op\t");
    CUser* c1Name = renamed(CString(L"O") + (wchar_t)0x85 + L"p");
    CUser* cheapest = MakeUser(L"Op", L"pass", 0x8);
    CString pw(L"pass");
    ASSERT_TRUE(cheapest->SetPassword(pw, CPasswordHash::MinIterations));
    auto file = [&](std::vector<CUser*> records) {
        return UsersFile((int)records.size(), [&](CArchive& ar, int i) { records[(size_t)i]->Serialize(ar); });
    };
    std::vector<CUser*> owned = {admin, op, intruder, notHex, noSalt, halfByte, cheapest, nulName, nulLast, tabName, c1Name};
    auto keep = [&](CUser* u) {
        owned.push_back(u);
        return u;
    };

    struct Case { const char* what; std::vector<BYTE> bytes; const wchar_t* why; };
    const Case cases[] = {
        {"a record of the same name after the real one", file({admin, op, intruder}), L"two users named \"Op\""},
        {"a record of the same name before the real one", file({admin, intruder, op}), L"two users named \"Op\""},
        {"a name with a NUL after the real one", file({admin, op, nulName}),
         L"the user name \"Op?x\" holds a control character (code 0 at position 3)"},
        {"a name with a NUL before the real one", file({admin, nulLast, op}), L"holds a control character (code 0"},
        {"a name with a tab", file({admin, tabName}), L"the user name \"Op?\" holds a control character (code 9"},
        {"a name with a C1 control", file({admin, op, c1Name}), L"holds a control character (code 133"},
        {"a salt that is not hex", file({admin, notHex}), L"the salt of the user \"Op\" is not hex text"},
        {"an empty salt", file({admin, noSalt}), L"the salt of the user \"Op\" is not hex text"},
        {"a salt of half a byte more", file({admin, halfByte}), L"the salt of the user \"Op\" is not hex text"},
        {"iteration count 0", file({admin, keep(counted(0))}), L"the iteration count of the user \"Op\" is 0,"},
        {"iteration count just below the range", file({admin, keep(counted(CPasswordHash::MinIterations - 1))}),
         L"outside 5000 to 200000"},
        {"iteration count just above the range", file({admin, keep(counted(CPasswordHash::MaxIterations + 1))}),
         L"is 200001, outside"},
        {"iteration count at the old maximum", file({admin, keep(counted(16 * CPasswordHash::Iterations))}),
         L"is 3200000, outside"},
        {"iteration count 2^31-1", file({admin, keep(counted(0x7FFFFFFF))}), L"is 2147483647, outside"},
    };

    // Processor time of this thread: on a busy machine the clock says more about the others.
    auto cpuMs = [] {
        FILETIME created, exited, kernel, user;
        ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
        return (double)(((ULONGLONG)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                        ((ULONGLONG)user.dwHighDateTime << 32 | user.dwLowDateTime)) / 10000.0;
    };
    // One login attempt as the Login dialog makes it, on whatever the start left: its work
    // (iterations) and its best processor time of three.
    auto attempt = [&](CUser* head, LPCWSTR name, LPCWSTR password, LONGLONG& work) {
        double best = 1e30;
        for (int round = 0; round < 3; ++round) {
            int mask = 0;
            const LONGLONG before = CPasswordHash::IterationsRun();
            const double t0 = cpuMs();
            CUsersFile::CheckLogin(head, name, password, mask);
            best = std::min(best, cpuMs() - t0);
            work = CPasswordHash::IterationsRun() - before;
        }
        return best;
    };

    // The sound file and the cheapest count still allowed: both read, and log in.
    for (CUser* second : {op, cheapest}) {
        WriteAll(path, file({admin, second}));
        CUser* head = nullptr;
        int perms = 0;
        CString msg;
        ASSERT_TRUE(CUsersFile::LoadAtStart(path, head, perms, msg)) << msg.ToAnsi();
        int mask = 0;
        EXPECT_EQ(CUsersFile::CheckLogin(head, L"Op", L"pass", mask), CUsersFile::loginOk);
        EXPECT_EQ(mask, 0x8);
        CUsersFile::FreeList(head);
    }
    WriteAll(path, file({admin, op}));
    CUser* sound = nullptr;
    ASSERT_EQ(CUsersFile::Load(path, sound), CUsersFile::loaded);
    LONGLONG soundWork = 0;
    const double soundMs = attempt(sound, L"Op", L"mine", soundWork);
    std::printf("login attempt, processor time: sound file %.0f ms (%lld iterations)\n", soundMs, soundWork);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        CUser* head = nullptr;
        int perms = -1;
        CString msg;
        EXPECT_FALSE(CUsersFile::LoadAtStart(path, head, perms, msg));
        EXPECT_EQ(perms, 0);                            // grants nothing
        EXPECT_EQ(head, nullptr);
        EXPECT_NE(msg.Find(L"could not be read"), -1) << msg.ToAnsi();
        EXPECT_NE(msg.Find(c.why), -1) << msg.ToAnsi();
        EXPECT_EQ(ReadAll(path), c.bytes);              // left for an administrator
        // Neither the intruder's password nor the real one gets in, and an attempt costs no
        // more than one on the sound file.
        for (LPCWSTR password : {L"mine", L"pass"}) {
            int mask = 0;
            EXPECT_EQ(CUsersFile::CheckLogin(head, L"Op", password, mask), CUsersFile::loginUnknownUser);
            EXPECT_EQ(mask, 0);
        }
        // What an attempt costs is its hashing, counted: the same as on the sound file, so that
        // its time tells a damaged file from a sound one in neither direction. (Times compared
        // on a loaded machine say more about the load than about the attempt: they are printed
        // for a person, not compared.)
        LONGLONG work = 0;
        const double ms = attempt(head, L"Op", L"mine", work);
        EXPECT_EQ(work, soundWork);
        std::printf("login attempt, processor time: %s %.0f ms (%lld iterations)\n", c.what, ms, work);
    }

    // The program's own Save writes no such name: the file it would write grants nothing.
    WriteAll(path, file({admin, op}));
    const std::vector<BYTE> soundFile = ReadAll(path);
    for (CUser* bad : {nulName, tabName}) {
        CUser copy(*bad);
        copy.m_pNext = nullptr;
        CUser real(*op);
        real.m_pNext = &copy;
        EXPECT_FALSE(CUsersFile::Save(path, &real));
        EXPECT_EQ(ReadAll(path), soundFile);
    }
    CUsersFile::FreeList(sound);
    for (CUser* u : owned)
        delete u;
}

// What becomes of each name an earlier version may have stored. Until Add User refused them,
// it took every name that was not empty and held no control character: a blank at either end,
// a no-break or other space, invisible and formatting characters, fillers, the blank braille
// pattern, a lone surrogate, a decomposed accent. A file holding such a name is no damage:
// it reads, every user logs in with the name exactly as stored and keeps its mask, a name that
// only hides blanks or invisible characters also logs in typed as it shows, the file is saved
// again as it was, and the names that now look like another are listed for the supervisor.
// An empty name, which no version took, and a control character, refused since before, are
// damage.
TEST(Users, NamesAnEarlierVersionStoredTable)
{
    TempFolder tmp;
    const CString path = CUsersFile::GetPath(TRUE);
    enum Outcome {
        damaged,      // the file grants nothing; why is the message's reason
        typedAsShown, // kept; logs in also as typed; listed to change
        onlyExact,    // kept; the typed form finds nobody; listed to change
        sound,        // kept; logs in as typed; not listed
    };
    struct Case {
        const char* what;
        const wchar_t* stored;
        const wchar_t* typed;   // as a user types the name that the list shows
        Outcome outcome;
        const wchar_t* why;     // damaged: in the message; listed: in NamesToChange
    };
    const Case cases[] = {
        {"empty", L"", L"", damaged, L"a user name is empty"},
        {"a DEL", L"Op\x7F", L"Op", damaged, L"holds a control character (code 127 at position 3)"},
        {"a C1 control", L"O\x85p", L"Op", damaged, L"holds a control character (code 133 at position 2)"},
        {"a leading blank", L" Amy", L"Amy", typedAsShown, L"The user name \" Amy\" begins with a blank."},
        {"a trailing blank", L"Bob ", L"Bob", typedAsShown, L"The user name \"Bob \" ends with a blank."},
        {"blanks at both ends", L"  Cy  ", L"Cy", typedAsShown, L"\"  Cy  \" begins with a blank"},
        {"a no-break space between words", L"Ann\u00A0Lee", L"Ann Lee", typedAsShown,
         L"The user name \"Ann?Lee\" holds a space other than the plain one (U+00A0 at position 4)."},
        {"an ideographic space", L"Dee\u3000", L"Dee", typedAsShown, L"(U+3000 at position 4)"},
        {"a zero-width space", L"Ed\u200B", L"Ed", typedAsShown,
         L"\"Ed?\" holds an invisible or formatting character (U+200B at position 3)"},
        {"a right-to-left override", L"\u202EoaF", L"oaF", typedAsShown, L"(U+202E at position 1)"},
        {"a byte-order mark", L"\uFEFFGil", L"Gil", typedAsShown, L"(U+FEFF at position 1)"},
        {"a soft hyphen", L"Ha\u00ADl", L"Hal", typedAsShown, L"(U+00AD at position 3)"},
        {"a variation selector", L"Ida\uFE0F", L"Ida", typedAsShown, L"(U+FE0F at position 4)"},
        {"a tag character beyond the basic plane", L"Jo\xDB40\xDC41", L"Jo", typedAsShown, L"(U+E0041 at position 3)"},
        {"a Hangul filler", L"Kai\u3164", L"Kai", typedAsShown, L"(U+3164 at position 4)"},
        {"the blank braille pattern", L"Lou\u2800", L"Lou", typedAsShown, L"(U+2800 at position 4)"},
        {"only blanks", L"   ", L"", onlyExact, L"\"   \" begins with a blank"},
        {"a lone surrogate", L"Max\xD800", L"Max", onlyExact,
         L"\"Max?\" holds a character that is no text (U+D800 at position 4)"},
        {"a decomposed accent", L"Ne\u0301", L"N\u00E9", sound, nullptr},
        {"letters of other scripts and punctuation", L"O'Brien-Sm\u00EFth \u64CD\u4F5C", L"O'Brien-Sm\u00EFth \u64CD\u4F5C",
         sound, nullptr},
        {"a pair beyond the basic plane", L"\xD83D\xDE00 Pat", L"\xD83D\xDE00 Pat", sound, nullptr},
    };
    // One hash for every record: what is looked at here is the name.
    const CString salt = CPasswordHash::NewSalt();
    const CString hash = CPasswordHash::Hash(L"pw", salt, CPasswordHash::MinIterations);
    auto record = [&](CArchive& ar, const CString& name, int mask, BYTE master) {
        ar << (int)3 << name << salt << hash << mask << master << CString(CPasswordHash::Algorithm)
           << CPasswordHash::MinIterations;
    };
    // The damaged ones, each beside an administrator.
    for (const Case& c : cases) {
        if (c.outcome != damaged)
            continue;
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> bytes = UsersFile(2, [&](CArchive& ar, int i) {
            record(ar, i == 0 ? CString(L"Admin") : CString(c.stored, (int)wcslen(c.stored)), i == 0 ? -1 : 0x18,
                   i == 0);
        });
        WriteAll(path, bytes);
        CUser* head = nullptr;
        int perms = -1;
        CString msg;
        EXPECT_FALSE(CUsersFile::LoadAtStart(path, head, perms, msg));
        EXPECT_EQ(perms, 0);
        EXPECT_EQ(head, nullptr);
        EXPECT_NE(msg.Find(c.why), -1) << msg.ToAnsi();
        EXPECT_EQ(ReadAll(path), bytes);
    }
    // The others, all in one file with an administrator: user i has mask i + 1.
    std::vector<const Case*> kept;
    for (const Case& c : cases)
        if (c.outcome != damaged)
            kept.push_back(&c);
    WriteAll(path, UsersFile((int)kept.size() + 1, [&](CArchive& ar, int i) {
        if (i == 0)
            record(ar, L"Admin", -1, 1);
        else
            record(ar, kept[(size_t)i - 1]->stored, i, 0);
    }));
    CUser* head = nullptr;
    int perms = 0;
    CString msg;
    ASSERT_TRUE(CUsersFile::LoadAtStart(path, head, perms, msg)) << msg.ToAnsi();
    EXPECT_TRUE(msg.IsEmpty()) << msg.ToAnsi();
    const CString toChange = CUsersFile::NamesToChange(head);
    for (size_t i = 0; i < kept.size(); ++i) {
        const Case& c = *kept[i];
        SCOPED_TRACE(c.what);
        const CUser* exact = CUsersFile::FindForLogin(head, c.stored);
        ASSERT_NE(exact, nullptr);
        EXPECT_EQ(exact->m_strName, CString(c.stored));   // kept as stored
        EXPECT_EQ(exact->m_nPermissions, (int)i + 1);
        const CUser* typed = CUsersFile::FindForLogin(head, c.typed);
        EXPECT_EQ(typed, c.outcome == onlyExact ? nullptr : exact);
        if (c.why != nullptr)
            EXPECT_NE(toChange.Find(c.why), -1) << toChange.ToAnsi();
        else
            EXPECT_EQ(toChange.Find(CUser::ShownName(c.stored)), -1) << toChange.ToAnsi();
    }
    EXPECT_EQ(toChange.Find(L"\"Admin"), -1);
    // How each kind logs in, and how to rename in the program's own dialogs.
    for (LPCWSTR part : {L"A user whose name looks like no other's logs in with the name as it shows.",
                         L"refused as matching more than one user", L"press Delete User", L"press Add New User",
                         L"check the same boxes", L"press Save and Close", L"press Clear all Passwords"})
        EXPECT_NE(toChange.Find(part), -1) << CString(part).ToAnsi();
    EXPECT_EQ(toChange.Find(L"still logs in with the name exactly as it is stored"), -1);
    // Logins as the dialog makes them: the password is checked against the user found.
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Ann Lee", L"pw", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, 3 + 1);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Ann\u00A0Lee", L"PW", mask), CUsersFile::loginWrongPassword);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"", L"pw", mask), CUsersFile::loginUnknownUser);

    // Saved again (a login's stronger hash, Save and Close): the file keeps every name as it
    // was, and reads back.
    ASSERT_TRUE(CUsersFile::Save(path, head));
    CUser* again = nullptr;
    ASSERT_EQ(CUsersFile::Load(path, again), CUsersFile::loaded);
    for (const Case* c : kept)
        EXPECT_NE(CUsersFile::Find(again, c->stored), nullptr) << c->what;
    EXPECT_EQ(ListLength(again), ListLength(head));
    CUsersFile::FreeList(again);
    CUsersFile::FreeList(head);
}

// Names an earlier version kept apart but that look the same (one with blanks, one without;
// an accent composed and decomposed): each logs in with its own name as stored, a form that
// could be either logs in neither, and the supervisor is told. Two records of exactly one
// name stay damage (see above).
TEST(Users, NamesThatLookTheSameAreKeptApartAndNeitherIsGuessed)
{
    TempFolder tmp;
    const CString path = CUsersFile::GetPath(TRUE);
    const wchar_t* const names[] = {L"Op", L" Op", L"Ann Lee ", L"Ann\u00A0Lee", L"Jos\u00E9", L"Jose\u0301"};
    const CString salt = CPasswordHash::NewSalt();
    const CString hash = CPasswordHash::Hash(L"pw", salt, CPasswordHash::MinIterations);
    WriteAll(path, UsersFile(_countof(names), [&](CArchive& ar, int i) {
        ar << (int)3 << CString(names[i]) << salt << hash << (i + 1) << (BYTE)0 << CString(CPasswordHash::Algorithm)
           << CPasswordHash::MinIterations;
    }));
    CUser* head = nullptr;
    CString problem;
    ASSERT_EQ(CUsersFile::Load(path, head, nullptr, &problem), CUsersFile::loaded) << problem.ToAnsi();
    struct Case { const wchar_t* typed; int mask; };   // mask 0: nobody
    const Case cases[] = {
        {L"Op", 1}, {L" Op", 2}, {L"Ann Lee ", 3}, {L"Ann\u00A0Lee", 4}, {L"Jos\u00E9", 5}, {L"Jose\u0301", 6},
        {L"Ann Lee", 0},    // the same as both, exactly neither
        {L"Op ", 0},        // the same as both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToAnsi());
        const CUser* u = CUsersFile::FindForLogin(head, c.typed);
        EXPECT_EQ(u == nullptr ? 0 : u->m_nPermissions, c.mask);
    }
    // A login typed as it shows says that the name matches more than one user; one typed
    // exactly as stored logs in with that user's password.
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Ann Lee", L"pw", mask), CUsersFile::loginAmbiguous);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Op ", L"pw", mask), CUsersFile::loginAmbiguous);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Jos\u00E9", L"wrong", mask), CUsersFile::loginAmbiguous);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Jos\u00E9", L"pw", mask), CUsersFile::loginOk);
    EXPECT_EQ(mask, 5);
    const CString toChange = CUsersFile::NamesToChange(head);
    // The list runs from the file's last user to its first.
    for (const wchar_t* line : {L"The user names \"Jose\u0301\", \"Jos\u00E9\" look the same.",
                                L"The user names \"Ann?Lee\", \"Ann Lee \" look the same.",
                                L"The user names \" Op\", \"Op\" look the same."})
        EXPECT_NE(toChange.Find(line), -1) << toChange.ToAnsi();
    CUsersFile::FreeList(head);
}

TEST(Users, OnlyTheExactEmptyFormReadsAsNoUsers)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    ASSERT_TRUE(CUsersFile::Save(path, nullptr));       // what Clear all Passwords saves
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{0xD0, 0xCA, 0xAD, 0xAB, 1, 0, 0, 0, 0, 0, 0, 0}));
    CUser* head = nullptr;
    int perms = 0;
    CString msg;
    EXPECT_FALSE(CUsersFile::LoadAtStart(path, head, perms, msg));
    EXPECT_EQ(perms, 0);                                // left as the caller had it: no login, no change
    EXPECT_TRUE(msg.IsEmpty());
    EXPECT_EQ(CUsersFile::Load(path, head), CUsersFile::loaded);
    EXPECT_EQ(head, nullptr);
}

// A plain password is hashed as a new one is, with the full count, once the whole file has
// been found sound (the damaged files of the fuzzer cost no hashing: see above). Reading the
// most users a file may hold, all plain, costs each a full hash once:
// bench_users_file.exe measures it.
TEST(Users, PlainPasswordsAreHashedWithTheFullCount)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    std::vector<BYTE> plain20 = DataFile("users-fixture-plain20-2s.dat");
    ASSERT_FALSE(plain20.empty());
    WriteAll(path, plain20);
    const LONGLONG iterations = CPasswordHash::IterationsRun();
    const DWORD start = ::GetTickCount();
    CUser* head = nullptr;
    BOOL converted = FALSE;
    ASSERT_EQ(CUsersFile::Load(path, head, &converted), CUsersFile::loaded);
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_TRUE(converted);
    EXPECT_EQ(ListLength(head), 20);
    EXPECT_EQ(CPasswordHash::IterationsRun() - iterations, 20LL * CPasswordHash::Iterations);
    for (const CUser* u = head; u; u = u->m_pNext) {
        EXPECT_EQ(u->m_nIterations, CPasswordHash::Iterations);
        EXPECT_FALSE(u->HasWeakerHash());
    }
    int mask = 0;
    BOOL rehashed = TRUE;
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"u7", L"", mask, &rehashed), CUsersFile::loginOk);
    EXPECT_EQ(mask, 0x7FFFFF);
    EXPECT_FALSE(rehashed);
    std::printf("20 plain-password users read and hashed in %lu ms\n", elapsed);
    CUsersFile::FreeList(head);
}

TEST(Users, EachRecordKeepsItsHashParametersSoOldHashesStillLogIn)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    // Records of other generations: schema 2 (hashed with the legacy count, which it does not
    // store), schema 3 with a lower count, and schema 3 with a function this program lacks.
    const CString salt = CPasswordHash::NewSalt();
    const CString legacy = CPasswordHash::Hash(L"old-pass", salt, CPasswordHash::LegacyIterations);
    const CString lower = CPasswordHash::Hash(L"low-pass", salt, 5000);
    ASSERT_FALSE(legacy.IsEmpty());
    WriteAll(path, UsersFile(3, [&](CArchive& ar, int i) {
        if (i == 0)
            ar << (int)2 << CString(L"Legacy") << salt << legacy << 0x8 << (BYTE)0;
        else if (i == 1)
            ar << (int)3 << CString(L"Lower") << salt << lower << 0x10 << (BYTE)0 << CString(L"PBKDF2-HMAC-SHA256") << 5000;
        else
            ar << (int)3 << CString(L"Future") << salt << legacy << 0x20 << (BYTE)0 << CString(L"scrypt") << 100000;
    }));
    CUser* head = nullptr;
    ASSERT_EQ(CUsersFile::Load(path, head), CUsersFile::loaded);
    ASSERT_EQ(ListLength(head), 3);
    EXPECT_EQ(CUsersFile::Find(head, L"Legacy")->m_nIterations, CPasswordHash::LegacyIterations);

    struct Case { LPCWSTR name, password; CUsersFile::LoginResult result; int mask; bool rehashed; };
    const Case cases[] = {
        {L"Legacy", L"old-pass", CUsersFile::loginOk, 0x8, true},
        {L"Lower", L"wrong", CUsersFile::loginWrongPassword, 0, false},
        {L"Lower", L"low-pass", CUsersFile::loginOk, 0x10, true},
        {L"Future", L"old-pass", CUsersFile::loginWrongPassword, 0, false},   // cannot check: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).ToAnsi());
        int mask = 0;
        BOOL rehashed = FALSE;
        EXPECT_EQ(CUsersFile::CheckLogin(head, c.name, c.password, mask, &rehashed), c.result);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(rehashed != FALSE, c.rehashed);
    }
    // After saving, the raised users carry the current count and still log in; the record
    // this program cannot check is kept as it was.
    ASSERT_TRUE(CUsersFile::Save(path, head));
    CUsersFile::FreeList(head);
    ASSERT_EQ(CUsersFile::Load(path, head), CUsersFile::loaded);
    for (LPCWSTR name : {L"Legacy", L"Lower"})
        EXPECT_EQ(CUsersFile::Find(head, name)->m_nIterations, CPasswordHash::Iterations);
    EXPECT_EQ(CUsersFile::Find(head, L"Future")->m_strAlgorithm, CString(L"scrypt"));
    int mask = 0;
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Legacy", L"old-pass", mask), CUsersFile::loginOk);
    CUsersFile::FreeList(head);
}

TEST(Users, ALoginCostsOneFullHashWhetherOrNotTheNameExists)
{
    CUser* head = MakeUser(L"Known", L"right", 0x8);
    // A user whose stored hash has a lower count (an older file): a refused password costs
    // the full count too, or its speed would single the name out.
    head->m_pNext = MakeUser(L"Older", L"right", 0x8);
    CString pw(L"right");
    ASSERT_TRUE(head->m_pNext->SetPassword(pw, CPasswordHash::LegacyIterations));
    struct Case { LPCWSTR name, password; CUsersFile::LoginResult result; };
    const Case cases[] = {{L"Known", L"right", CUsersFile::loginOk},
                          {L"Known", L"wrong", CUsersFile::loginWrongPassword},
                          {L"Nobody", L"right", CUsersFile::loginUnknownUser},
                          {L"Older", L"wrong", CUsersFile::loginWrongPassword}};
    // Processor time of this thread: on a busy machine the clock says more about the others.
    auto cpuMs = [] {
        FILETIME created, exited, kernel, user;
        ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
        return (double)(((ULONGLONG)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                        ((ULONGLONG)user.dwHighDateTime << 32 | user.dwLowDateTime)) / 10000.0;
    };
    double best[4] = {1e30, 1e30, 1e30, 1e30};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            int mask = 0;
            const LONGLONG before = CPasswordHash::IterationsRun();
            const double t0 = cpuMs();
            EXPECT_EQ(CUsersFile::CheckLogin(head, cases[i].name, cases[i].password, mask), cases[i].result);
            best[i] = std::min(best[i], cpuMs() - t0);
            // The same work each time: one hash of the full count.
            EXPECT_EQ(CPasswordHash::IterationsRun() - before, (LONGLONG)CPasswordHash::Iterations)
                << CString(cases[i].name).ToAnsi();
        }
    }
    std::printf("login, processor time: known name %.0f ms, wrong password %.0f ms, unknown name %.0f ms, "
                "wrong password of an older hash %.0f ms (%d iterations)\n",
                best[0], best[1], best[2], best[3], CPasswordHash::Iterations);
    for (int i = 1; i < 4; ++i) {
        EXPECT_LT(best[i], best[0] * 2 + 20);
        EXPECT_LT(best[0], best[i] * 2 + 20);
    }
    CUsersFile::FreeList(head);
}
