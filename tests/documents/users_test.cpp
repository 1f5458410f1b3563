#include <gtest/gtest.h>
#include "tempfolder.h"
#include "app/usersfile.h"
#include "app/passwordhash.h"
#include <algorithm>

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
    head->m_pNext->m_pNext->m_pNext = MakeUser(L"Alice", L"twin", 0x20);   // same name again
    ASSERT_TRUE(CUsersFile::Save(path, head));
    CUsersFile::FreeList(head);

    int perms = -1;
    CString msg;
    ASSERT_TRUE(CUsersFile::LoadAtStart(path, head, perms, msg));
    EXPECT_TRUE(msg.IsEmpty());
    EXPECT_EQ(ListLength(head), 4);
    EXPECT_EQ(head->m_strName, CString(L"Alice"));      // the file's last user comes first
    EXPECT_EQ(head->m_nPermissions, 0x20);

    struct Case { LPCWSTR name, password; CUsersFile::LoginResult result; int mask; };
    const Case cases[] = {
        {L"Admin", L"root", CUsersFile::loginOk, -1},
        {L"alice", L"lower", CUsersFile::loginOk, 0x18},
        {L"alice", L"upper", CUsersFile::loginWrongPassword, 0},
        {L"ALICE", L"upper", CUsersFile::loginUnknownUser, 0},
        {L"Alice", L"twin", CUsersFile::loginOk, 0x20},          // first in list order
        {L"Alice", L"upper", CUsersFile::loginWrongPassword, 0}, // the later twin is never reached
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
        ar << (DWORD)0xABADCAD0 << (int)1 << (int)1 << (int)2 << CString(L"Op") << salt << hash
           << (int)0x8 << (BYTE)0 << (int)0;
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
    // Read again: every record is now of schema 2, the passwords still work.
    BOOL converted = TRUE;
    ASSERT_EQ(CUsersFile::Load(path, head, &converted), CUsersFile::loaded);
    EXPECT_FALSE(converted);
    EXPECT_EQ(ListLength(head), 2);
    EXPECT_EQ(CUsersFile::CheckLogin(head, L"Tech", L"PlainTwo", mask), CUsersFile::loginOk);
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
    struct Case { const char* what; std::vector<BYTE> bytes; };
    const Case cases[] = {{"empty", {}}, {"three bytes", {0xD0, 0xCA, 0xAD}}, {"other magic", otherMagic},
                          {"cut in a record", cut}, {"no end of list", noEnd},
                          {"record schema 0", badSchema}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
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
    }
}

TEST(Users, FailedSaveLeavesTheOldFile)
{
    TempFolder tmp;
    CString path = CUsersFile::GetPath(TRUE);
    CUser* head = MakeUser(L"A", L"a", 1);
    ASSERT_TRUE(CUsersFile::Save(path, head));
    std::vector<BYTE> before = ReadAll(path);
    // The file is held open without sharing: it cannot be replaced.
    HANDLE h = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    head->m_strName = L"B";
    EXPECT_FALSE(CUsersFile::Save(path, head));
    ::CloseHandle(h);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(tmp.Files().size(), 1u);
    CUsersFile::FreeList(head);
    // And a folder that does not exist cannot take the file at all.
    EXPECT_FALSE(CUsersFile::Save(tmp.Path(L"no-such-folder\\Pelta.dat"), nullptr));
}
