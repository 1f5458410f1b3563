// What a logged-out or locked-out person can reach from the menus: the calibration tools only
// with the calibration permission, and a Logout or a cancelled Login that never locks a
// program without users, whose locks nobody could open again.
#include "program_fixture.h"
#include "app/user.h"
#include <cstdio>

using D = DialogDriver;

namespace {

class LockedStates : public ProgramTest {
protected:
    bool Enabled(const std::wstring& path)
    {
        std::vector<Item> items = ReadMenus();
        const Item* item = Find(items, path);
        EXPECT_NE(item, nullptr) << std::string(CString(path.c_str()).ToAnsi());
        return item != nullptr && item->enabled;
    }
    // Chooses the item and returns the captions of the dialogs it opened.
    std::vector<std::wstring> Opened(const std::wstring& path)
    {
        D drv;
        Choose(path);
        return drv.unexpected;
    }
};

TEST_F(LockedStates, ResetCalibrationAndDiagnosticsNeedTheCalibrationPermission)
{
    WithInstrument(1);
    Start();
    const struct {
        int mask;
        bool allowed;
    } cases[] = {{-1, true}, {0, false}, {PERM_MODIFY_PREFERENCES, false}, {0x3FFFFF, false}, {PERM_CALIBRATE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        theApp.UserPermissions = c.mask;
        for (const wchar_t* path : {L"Hardware > Reset Calibration", L"Hardware > Diagnostics"}) {
            SCOPED_TRACE(std::string(CString(path).ToAnsi()));
            EXPECT_EQ(Enabled(path), c.allowed);
            EXPECT_EQ(Opened(path).size(), c.allowed ? 1u : 0u);
        }
        // The command itself asks too, however it arrives.
        D drv;
        Frame()->SendMessage(WM_COMMAND, ID_RESET_CALIBRATION);
        Frame()->SendMessage(WM_COMMAND, ID_DIAGNOSTICS);
        EXPECT_EQ(drv.unexpected.size(), c.allowed ? 2u : 0u);
    }
}

TEST_F(LockedStates, WithoutUsersLogoutAndACancelledLoginLeaveEveryPermission)
{
    Start();   // no users file: every permission
    ASSERT_EQ(theApp.UserPermissions, -1);
    Choose(L"Utilities > Logout");
    EXPECT_EQ(theApp.UserPermissions, -1);
    EXPECT_TRUE(Enabled(L"Utilities > User Manager"));
    {
        D drv;
        drv.Then([](HWND h) { D::Click(h, IDCANCEL); });
        Choose(L"Utilities > Login");
    }
    EXPECT_EQ(theApp.UserPermissions, -1);
    EXPECT_TRUE(Enabled(L"Utilities > User Manager"));
    EXPECT_TRUE(Enabled(L"Utilities > Colors"));

    // With users, Logout takes every permission away until the next login.
    {
        D drv;
        drv.Then([&](HWND users) {
            drv.Then(TypeNewUser(L"admin", L"pw"));
            D::Click(users, IDC_USERS_SET_ADMIN_PASSWORD);
            D::Click(users, IDOK);
        });
        Choose(L"Utilities > User Manager");
    }
    Choose(L"Utilities > Logout");
    EXPECT_EQ(theApp.UserPermissions, 0);
    EXPECT_FALSE(Enabled(L"Utilities > User Manager"));
}

TEST_F(LockedStates, AfterADamagedUsersFileNothingUnlocksWithoutALogin)
{
    {
        FILE* f = _wfopen(CUsersFile::GetPath(TRUE), L"wb");
        ASSERT_NE(f, nullptr);
        fputs("not a users file", f);
        fclose(f);
    }
    WithInstrument(1);
    {
        D drv;   // the message about the users file
        Start();
        EXPECT_EQ(drv.boxes.size(), 1u);
    }
    ASSERT_EQ(theApp.UserPermissions, 0);
    for (const wchar_t* path : {L"Hardware > Reset Calibration", L"Hardware > Diagnostics", L"Hardware > Calibrate",
                                L"Utilities > User Manager"})
        EXPECT_FALSE(Enabled(path)) << std::string(CString(path).ToAnsi());
    EXPECT_TRUE(Opened(L"Hardware > Reset Calibration").empty());
    Choose(L"Utilities > Logout");
    EXPECT_EQ(theApp.UserPermissions, 0);
    {
        D drv;
        drv.Then([](HWND h) { D::Click(h, IDCANCEL); });
        Choose(L"Utilities > Login");
    }
    EXPECT_EQ(theApp.UserPermissions, 0);
}

}  // namespace
