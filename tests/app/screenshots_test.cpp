// Pictures of the menu bar with each menu open (opened by keyboard), the toolbar and the
// frame's dialogs, for people to look at. Runs only when PELTA_SCREENSHOT_DIR names a folder
// (its path as both systems read it, such as /tmp/shots); each picture is the whole screen.
#include "program_fixture.h"
#include "picture_file.h"
#include <cstdlib>

using D = DialogDriver;

namespace {

CString g_dir;
std::vector<CString> g_saved;

// The screen as the X server shows it, taken with ImageMagick's import (a program of the
// machine Wine runs on) into <dir>/<name>.png while this program keeps running; where import
// cannot run, the screen as this process reads it, into <dir>/<name>.bmp.
void SaveScreen(const CString& name, DWORD runMs = 1500)
{
    CString command = L"Z:\\usr\\bin\\import -window root " + g_dir + L"/" + name + L".png";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    const BOOL started = ::CreateProcessW(nullptr, command.GetBuffer(0), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                          &si, &pi);
    command.ReleaseBuffer();
    if (started) {
        RunFor(runMs);
        ::WaitForSingleObject(pi.hProcess, 30000);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        g_saved.push_back(g_dir + L"/" + name + L".png");
        return;
    }
    RunFor(runMs);
    const CString path = g_dir + L"\\" + name + L".bmp";
    HDC screen = ::GetDC(nullptr);
    if (SavePicture(screen, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), path))
        g_saved.push_back(path);
    ::ReleaseDC(nullptr, screen);
}

class Screenshots : public ProgramTest {
protected:
    // Opens a menu by keyboard and, while it is open, takes the picture and closes it.
    void ShootMenu(int top, const CString& name)
    {
        s_name = name;
        s_frame = FrameWnd();
        Key(VK_MENU, true);
        for (int i = 0; i < top; ++i)
            Key(VK_RIGHT);
        Key(VK_DOWN);
        ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            SaveScreen(s_name);   // the menu goes on running meanwhile
            for (int i = 0; i < 3; ++i)
                ::PostMessageW(s_frame, WM_KEYDOWN, VK_ESCAPE, 1);
        });
        Pump();
    }
    void ShootDialog(const std::wstring& path, const CString& name, std::function<void(HWND)> before = {})
    {
        D drv;
        drv.Then([&](HWND h) {
            if (before)
                before(h);
            ::ShowWindow(h, SW_SHOWNORMAL);
            RunFor(800);
            SaveScreen(name);
            D::Click(h, IDCANCEL);
        });
        Choose(path);
    }
    static inline CString s_name;
    static inline HWND s_frame = nullptr;
};

}  // namespace

TEST_F(Screenshots, MenusToolbarAndDialogs)
{
    const char* dir = std::getenv("PELTA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == 0)
        GTEST_SKIP() << "PELTA_SCREENSHOT_DIR not set";
    wchar_t wdir[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, dir, -1, wdir, MAX_PATH);
    g_dir = wdir;
    WithInstrument(1);
    Start();
    Frame()->MoveWindow(0, 0, 1000, 700);
    Pump();
    SaveScreen(L"frame-toolbar");
    HMENU bar = MenuBar();
    for (int top = 0; top < ::GetMenuItemCount(bar); ++top) {
        std::wstring text = Text(bar, top);
        if (text.empty())
            continue;
        ShootMenu(top, CString(L"menu-") + text.c_str());
    }
    // Disabled items as a logged-out operator sees them.
    theApp.UserPermissions = 0;
    ShootMenu(TopIndex(L"Utilities"), L"menu-Utilities-logged-out");
    ShootMenu(TopIndex(L"Hardware"), L"menu-Hardware-logged-out");
    Pump();
    SaveScreen(L"frame-toolbar-logged-out");
    theApp.UserPermissions = -1;
    Frame()->m_strDataDir = L"C:\\users\\Public\\Documents";
    ShootDialog(L"Utilities > Colors", L"dialog-colors");
    ShootDialog(L"Utilities > Set Directories", L"dialog-directories");
    ShootDialog(L"Utilities > Customer Info", L"dialog-preferences", [](HWND h) {
        D::SetText(h, IDC_PREF_COMPANY, L"Coupon Works Ltd");
        D::SetText(h, IDC_PREF_ADDRESS1, L"1 Test Road");
    });
    ShootDialog(L"Test > Auto Log Delay...", L"dialog-autologdelay");
    for (const CString& p : g_saved)
        std::printf("saved %s\n", p.ToAnsi().c_str());
}
