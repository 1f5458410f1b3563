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

// A logout that comes while Reset Calibration is open (the dialog's message loop carries it
// out) takes the reset away too: Reset to Factory Calibration then loads nothing, says so and
// closes the dialog. Logged in, the same click loads the factory set.
TEST_F(LockedStates, ALogoutWhileResetCalibrationIsOpenStopsTheReset)
{
    WithInstrument(1);
    WriteUsers({{L"Admin", L"root", -1, 1}});
    {
        D drv;
        drv.Then([](HWND h) {
            D::SetText(h, IDC_USER_NAME, L"Admin");
            D::SetText(h, IDC_USER_PASSWORD, L"root");
            D::Click(h, IDOK);
        });
        Start();
    }
    ASSERT_EQ(theApp.UserPermissions, -1);
    const double changed = TdrChannels[0].Z0 + 7.0;   // not what the factory set holds
    for (bool logout : {true, false}) {
        SCOPED_TRACE(logout ? "logged out meanwhile" : "still logged in");
        theApp.UserPermissions = -1;
        TdrChannels[0].Z0 = changed;
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Reset Calibration");
            if (logout)
                ::PostMessageW(FrameWnd(), WM_COMMAND, ID_LOGOUT, 0);
            ::PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_CALRESET_RESET, BN_CLICKED),
                           (LPARAM)::GetDlgItem(h, IDC_CALRESET_RESET));
            ::PostMessageW(h, WM_COMMAND, IDOK, 0);
        });
        Choose(L"Hardware > Reset Calibration");
        EXPECT_TRUE(drv.unexpected.empty());
        if (logout) {
            EXPECT_EQ(theApp.UserPermissions, 0);
            EXPECT_EQ(TdrChannels[0].Z0, changed) << "nothing loaded";
            ASSERT_EQ(drv.boxes.size(), 1u);
            EXPECT_EQ(drv.boxes[0].caption, L"Not Permitted");
        } else {
            EXPECT_NE(TdrChannels[0].Z0, changed) << "the factory set loaded";
            EXPECT_TRUE(drv.boxes.empty());
        }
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
