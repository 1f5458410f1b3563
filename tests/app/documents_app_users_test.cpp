/*
 * Tests how the application loads the users file and logs a user in, using the real theApp. A
 * message-box hook records each prompt's text instead of showing it. Teardown frees the loaded
 * users list and puts UserPermissions back to -1, the value left when no users file exists, so no
 * test inherits another's state.
 */
#include <gtest/gtest.h>
#include "afxwin.h"
#include "tempfolder.h"
#include "dialogdriver.h"
#include "app/peltascript.h"
#include "app/usersfile.h"

namespace {

// Answers every message box with IDOK so a prompt never blocks the test, and appends its text to
// the vector given as the hook's user pointer.
int RecordPrompt(LPCTSTR text, UINT, void* user)
{
    static_cast<std::vector<CString>*>(user)->push_back(text);
    return IDOK;
}

class AppUsers : public testing::Test {
protected:
    void SetUp() override { AfxSetMessageBoxHook(RecordPrompt, &prompts); }
    void TearDown() override
    {
        AfxSetMessageBoxHook(nullptr);
        CUsersFile::FreeList(theApp.m_pUsers);
        theApp.UserPermissions = -1;
    }
    void WriteUsers(std::initializer_list<CUser*> users)
    {
        CUser* head = nullptr;
        // Each user is pushed on the front, so the saved list runs in the reverse of the argument
        // order.
        for (CUser* u : users) { u->m_pNext = head; head = u; }
        ASSERT_TRUE(CUsersFile::Save(CUsersFile::GetPath(TRUE), head));
        CUsersFile::FreeList(head);
    }
    static CUser* User(LPCWSTR name, LPCWSTR password, int mask)
    {
        CUser* u = new CUser;
        u->m_strName = name;
        CString pw(password);
        u->SetPassword(pw);
        u->m_nPermissions = mask;
        return u;
    }
    TempFolder tmp;
    std::vector<CString> prompts;
};

}  // namespace

TEST_F(AppUsers, NoFileGrantsEverythingADamagedOneNothing)
{
    theApp.LoadUsers();
    EXPECT_EQ(theApp.m_pUsers, nullptr);
    EXPECT_EQ(theApp.UserPermissions, -1);
    EXPECT_TRUE(prompts.empty());

    CString path = CUsersFile::GetPath(FALSE);
    WriteAll(path, {0xD0, 0xCA, 0xAD, 0xAB, 1, 0, 0, 0, 1, 0});   // cut short in the first user
    theApp.LoadUsers();
    EXPECT_EQ(theApp.m_pUsers, nullptr);
    // A file that exists but cannot be read grants no permissions, and it is left as it was, not
    // rewritten.
    EXPECT_EQ(theApp.UserPermissions, 0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].Find(L"could not be read"), -1);
    EXPECT_EQ(ReadAll(path).size(), 10u);
}

TEST_F(AppUsers, LoginSetsTheMaskOfTheUserOrNothingWhenCancelled)
{
    WriteUsers({User(L"op", L"secret", 0x18)});
    theApp.LoadUsers();
    ASSERT_NE(theApp.m_pUsers, nullptr);

    DialogDriver drv;
    drv.Then([](HWND h) {
        DialogDriver::SetText(h, IDC_USER_NAME, L"op");
        DialogDriver::SetText(h, IDC_USER_PASSWORD, L"secret");
        DialogDriver::Click(h, IDOK);
    });
    theApp.Login();
    EXPECT_EQ(theApp.UserPermissions, 0x18);

    // A wrong password raises exactly one box; Cancel then ends the login with a mask of 0.
    drv.Then([&](HWND h) {
        DialogDriver::SetText(h, IDC_USER_NAME, L"op");
        DialogDriver::SetText(h, IDC_USER_PASSWORD, L"wrong");
        DialogDriver::Click(h, IDOK);
        EXPECT_EQ(drv.boxes.size(), 1u);
        DialogDriver::Click(h, IDCANCEL);
    });
    theApp.Login();
    EXPECT_EQ(theApp.UserPermissions, 0);
    EXPECT_TRUE(drv.unexpected.empty());
}
