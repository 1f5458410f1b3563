// The frame and the application as an operator meets them: users created, logged out and in
// through the menus, tampered users and settings files, the command line, the toolbar, and no
// test started behind a dialog.
#include "program_fixture.h"
#include "app/user.h"
#include "platform/iomodule/simulatediomodule.h"
#include "picture_file.h"
#include <algorithm>
#include <cstdlib>

using D = DialogDriver;

namespace {

std::string Narrow(const std::wstring& w)
{
    CString s(w.c_str());
    return s.ToAnsi();
}

// Counts the messages sent to a window, by message.
class MessageCounter {
public:
    explicit MessageCounter(HWND target)
    {
        s_target = target;
        s_counts.clear();
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MessageCounter() { ::UnhookWindowsHookEx(m_hook); }
    int Count(UINT message) const { return s_counts.count(message) ? s_counts[message] : 0; }
    int Tests() const { return Count(WM_PERFORM_TEST); }
    int Accepts() const { return Count(WM_ACCEPT_TRACE); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && m->hwnd == s_target)
            ++s_counts[m->message];
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
    static inline HWND s_target = nullptr;
    static inline std::map<UINT, int> s_counts;
};

std::wstring WindowText(HWND h)
{
    wchar_t buf[256] = {};
    ::GetWindowTextW(h, buf, 256);
    return buf;
}

using Program = ProgramTest;

}  // namespace

TEST(CommandLine, CharacterizeOnlyAsAnArgumentOfItsOwn)
{
    const struct { const wchar_t* line; bool on; } cases[] = {
        {L"\"C:\\Program Files\\PeltaScript\\PeltaScript.exe\" Characterize", true},
        {L"PeltaScript.exe \"Characterize\"", true},
        {L"PeltaScript.exe board.tds Characterize", true},
        {L"PeltaScript.exe characterize", false},
        {L"PeltaScript.exe CHARACTERIZE", false},
        {L"\"C:\\Characterize\\PeltaScript.exe\"", false},                 // the program's own path
        {L"C:\\Tools\\CharacterizeRig\\PeltaScript.exe C:\\data\\a.tds", false},
        {L"PeltaScript.exe \"C:\\Characterize\\coupons.tds\"", false},      // a folder of a document
        {L"PeltaScript.exe Characterize.tds", false},                       // a file name
        {L"PeltaScript.exe /Characterize", false},
        {L"PeltaScript.exe", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasCharacterizeArgument(c.line) != FALSE, c.on) << Narrow(c.line);
}

TEST_F(Program, UserCreatedInUserManagerLogsInWithItsPermissions)
{
    WithInstrument(1);
    Start();
    ASSERT_EQ(theApp.UserPermissions, -1);
    {
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"User Management");
            EXPECT_TRUE(D::Enabled(h, IDC_USERS_SET_ADMIN_PASSWORD));
            EXPECT_FALSE(D::Enabled(h, IDC_USERS_ADD_USER));
            drv.Then(TypeNewUser(L"Admin", L"root pw"));
            D::Click(h, IDC_USERS_SET_ADMIN_PASSWORD);
            drv.Then(TypeNewUser(L"op", L"op pw"));
            D::Click(h, IDC_USERS_ADD_USER);
            D::SelectListItem(h, IDC_USERS_LIST, L"op");
            drv.Then([](HWND perms) {
                EXPECT_EQ(D::Caption(perms), L"User Permissions");
                D::Click(perms, IDC_PERM_PERFORM_TESTS);
                D::Click(perms, IDC_PERM_LOG_DATA);
                D::Click(perms, IDOK);
            });
            D::Click(h, IDC_USERS_SET_PRIVILEGES);
            D::Click(h, IDOK);   // Save and Close
        });
        Choose(L"Utilities > User Manager");
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_EQ(theApp.UserPermissions, -1);   // saving users changes no permission in force
    CUser* onDisk = nullptr;
    ASSERT_EQ(CUsersFile::Load(CUsersFile::GetPath(FALSE), onDisk), CUsersFile::loaded);
    ASSERT_NE(CUsersFile::Find(onDisk, L"op"), nullptr);
    EXPECT_EQ(CUsersFile::Find(onDisk, L"op")->m_nPermissions, PERM_PERFORM_TESTS | PERM_LOG_DATA);
    CUsersFile::FreeList(onDisk);

    Choose(L"Utilities > Logout");
    EXPECT_EQ(theApp.UserPermissions, 0);
    std::vector<Item> out = ReadMenus();
    for (const wchar_t* grey : {L"Utilities > Colors", L"Utilities > User Manager", L"Test > Perform Test",
                                L"Hardware > Calibrate", L"Test > Log Coupon Data"})
        EXPECT_FALSE(Find(out, grey)->enabled) << Narrow(grey);
    EXPECT_TRUE(Find(out, L"Utilities > Login")->enabled);

    {
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Login");
            D::SetText(h, IDC_USER_NAME, L"op");
            D::SetText(h, IDC_USER_PASSWORD, L"wrong");
            D::Click(h, IDOK);
            ASSERT_EQ(drv.boxes.size(), 1u);
            EXPECT_EQ(drv.boxes[0].text, L"Password does not match user name");
            D::SetText(h, IDC_USER_NAME, L"OP");
            D::SetText(h, IDC_USER_PASSWORD, L"op pw");
            D::Click(h, IDOK);
            ASSERT_EQ(drv.boxes.size(), 2u);
            EXPECT_EQ(drv.boxes[1].text, L"User name not found");
            D::SetText(h, IDC_USER_NAME, L"op");
            D::Click(h, IDOK);
        });
        Choose(L"Utilities > Login");
    }
    EXPECT_EQ(theApp.UserPermissions, PERM_PERFORM_TESTS | PERM_LOG_DATA);
    std::vector<Item> in = ReadMenus();
    for (const wchar_t* on : {L"Test > Perform Test", L"Test > Log Coupon Data", L"Test > Live Mode"})
        EXPECT_TRUE(Find(in, on)->enabled) << Narrow(on);
    for (const wchar_t* grey : {L"Utilities > Colors", L"Utilities > User Manager", L"Hardware > Calibrate",
                                L"Test > Set Next Serial #", L"Hardware > Show End of Probe"})
        EXPECT_FALSE(Find(in, grey)->enabled) << Narrow(grey);

    // The next start asks for a login; cancelled, nothing is permitted, and the Login item
    // lets the operator in without a restart.
    Stop();
    {
        D drv;
        drv.Then([](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Login");
            D::Click(h, IDCANCEL);
        });
        Start();
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_EQ(theApp.UserPermissions, 0);
    EXPECT_FALSE(Find(ReadMenus(), L"Utilities > Colors")->enabled);
    {
        D drv;
        drv.Then([](HWND h) {
            D::SetText(h, IDC_USER_NAME, L"Admin");
            D::SetText(h, IDC_USER_PASSWORD, L"root pw");
            D::Click(h, IDOK);
        });
        Choose(L"Utilities > Login");
    }
    EXPECT_EQ(theApp.UserPermissions, -1);
    EXPECT_TRUE(Find(ReadMenus(), L"Utilities > Colors")->enabled);
}

TEST_F(Program, TamperedUsersFileAtStartUpGrantsNothing)
{
    WriteUsers({{L"Admin", L"root", -1, 1}, {L"op", L"pw", 0x18, 0}});
    const CString path = CUsersFile::GetPath(FALSE);
    std::vector<BYTE> bytes = ReadAll(path);
    bytes[8] = 0;   // the first list marker: the rest now follows the end of the list
    WriteAll(path, bytes);
    {
        D drv;
        Start();
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_NE(drv.boxes[0].text.find(L"could not be read"), std::wstring::npos);
        EXPECT_TRUE(drv.unexpected.empty());   // no login offered
    }
    EXPECT_EQ(theApp.UserPermissions, 0);
    EXPECT_EQ(theApp.m_pUsers, nullptr);
    std::vector<Item> items = ReadMenus();
    for (const wchar_t* grey : {L"Utilities > Colors", L"Utilities > User Manager", L"Test > Set Next Serial #",
                                L"Hardware > Find End of Probe"})
        EXPECT_FALSE(Find(items, grey)->enabled) << Narrow(grey);
    {
        D drv;   // no name logs in
        drv.Then([&](HWND h) {
            D::SetText(h, IDC_USER_NAME, L"Admin");
            D::SetText(h, IDC_USER_PASSWORD, L"root");
            D::Click(h, IDOK);
            D::Click(h, IDCANCEL);
        });
        Choose(L"Utilities > Login");
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].text, L"User name not found");
    }
    EXPECT_EQ(theApp.UserPermissions, 0);
    EXPECT_EQ(ReadAll(path), bytes);   // left for an administrator
}

// A users file of an earlier version holding names a new user could not get (a blank at an
// end, a no-break space): everyone logs in, with the name as stored or as it shows, and keeps
// the permissions; whoever may manage users is told at login which names to change, an
// operator is not.
TEST_F(Program, OlderNamesLogInAndTheSupervisorIsToldWhichToChange)
{
    WriteUsers({{L"Admin ", L"root", -1, 1}, {L"Ann\u00A0Lee", L"pw", PERM_PERFORM_TESTS, 0}});
    const std::vector<BYTE> before = ReadAll(CUsersFile::GetPath(FALSE));
    auto login = [](const wchar_t* name, const wchar_t* password) {
        return [=](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Login");
            ::SendMessageW(h, WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(h, IDC_USER_NAME), TRUE);
            D::Type(name);
            D::Tab(h);
            D::Type(password);
            D::PressEnter(h);
        };
    };
    {
        D drv;
        drv.Then(login(L"Ann Lee", L"pw"));   // as the list shows it
        Start();
        EXPECT_TRUE(drv.boxes.empty());
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_EQ(theApp.UserPermissions, PERM_PERFORM_TESTS);
    for (const wchar_t* name : {L"Admin", L"Admin "}) {
        D drv;
        drv.Then(login(name, L"root"));
        Choose(L"Utilities > Login");
        EXPECT_EQ(theApp.UserPermissions, -1);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"User Names to Change");
        for (const wchar_t* line : {L"The user name \"Admin \" ends with a blank.", L"\"Ann?Lee\" holds a space",
                                    L"The administrator's name can be changed only with Clear all Passwords"})
            EXPECT_NE(drv.boxes[0].text.find(line), std::wstring::npos) << Narrow(drv.boxes[0].text);
    }
    EXPECT_EQ(ReadAll(CUsersFile::GetPath(FALSE)), before);   // nothing to rewrite
}

TEST_F(Program, DamagedSettingsFileIsKeptAsideAndTheUserToldOnce)
{
    {
        CSettings s;
        s.m_strCompany[0] = L"Kept Company";
        s.m_strDataDir = L"d:\\coupons";
        CString error;
        ASSERT_TRUE(s.Save(CSettings::GetPath(), error));
    }
    std::vector<BYTE> damaged = ReadAll(CSettings::GetPath());
    damaged.resize(damaged.size() - 30);   // cut in the column lists
    WriteAll(CSettings::GetPath(), damaged);
    {
        D drv;
        Start();
        ASSERT_EQ(drv.boxes.size(), 1u);
        const std::wstring copy = std::wstring(CSettings::GetPath()) + L".damaged";
        EXPECT_NE(drv.boxes[0].text.find(L"could not be read"), std::wstring::npos);
        EXPECT_NE(drv.boxes[0].text.find(copy), std::wstring::npos) << Narrow(drv.boxes[0].text);
    }
    // What was read before the damage is used.
    EXPECT_EQ(Frame()->m_strCompany[0], CString(L"Kept Company"));
    EXPECT_EQ(Frame()->m_strDataDir, CString(L"d:\\coupons"));
    Stop();   // writes the settings file
    EXPECT_EQ(ReadAll(CSettings::GetPath() + L".damaged"), damaged);
    CSettings rewritten;
    EXPECT_EQ(rewritten.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_EQ(rewritten.m_strCompany[0], CString(L"Kept Company"));
    {
        D drv;   // sound again: nothing to tell
        Start();
        EXPECT_TRUE(drv.boxes.empty());
    }
    Stop();
    // A second damaged file does not overwrite the first copy.
    WriteAll(CSettings::GetPath(), {1, 2, 3});
    {
        D drv;
        Start();
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_NE(drv.boxes[0].text.find(L".damaged2"), std::wstring::npos);
    }
    EXPECT_EQ(ReadAll(CSettings::GetPath() + L".damaged"), damaged);
    EXPECT_EQ(ReadAll(CSettings::GetPath() + L".damaged2"), (std::vector<BYTE>{1, 2, 3}));
}

TEST_F(Program, SettingsOutOfRangeAreToldOnceAndTheBuiltInValuesUsed)
{
    {
        CSettings s;
        s.m_nEndOfProbeOffsets[2] = 2147483000;   // every test would blame the definition's window
        s.m_nAutoAdvance = 7;                     // advancing, with no menu item checked
        s.m_strCompany[0] = L"Kept Company";
        CString error;
        ASSERT_TRUE(s.Save(CSettings::GetPath(), error));
    }
    {
        D drv;
        Start();
        ASSERT_EQ(drv.boxes.size(), 1u);
        const std::wstring& text = drv.boxes[0].text;
        EXPECT_NE(text.find(L"End-of-probe offset of Single - 3: 2147483000 (376 used)"), std::wstring::npos)
            << Narrow(text);
        EXPECT_NE(text.find(L"Auto Advance: 7 (0 used)"), std::wstring::npos) << Narrow(text);
        EXPECT_EQ(text.find(L"could not be read"), std::wstring::npos);
    }
    EXPECT_EQ(EndOfProbeOffsets[2], 376);
    EXPECT_EQ(Frame()->m_nAutoAdvance, 0);
    EXPECT_EQ(Frame()->m_strCompany[0], CString(L"Kept Company"));   // the rest as read
    Stop();   // writes the settings file with the values in use
    {
        D drv;
        Start();
        EXPECT_TRUE(drv.boxes.empty());
    }
}

TEST_F(Program, NoTestIsRequestedBehindADialogByLiveModeOrTheFootSwitch)
{
    SimulatedIoModule pedals(SimulatedIoModule::Hid);
    InstallIoModuleSeam(&pedals);
    struct Unplug {
        ~Unplug()
        {
            UsbHid.Close();
            UsbIods.Close();
            InstallIoModuleSeam(nullptr);
            FootSwitchLatch[0] = FootSwitchLatch[1] = 0;
        }
    } unplug;
    Start();
    ASSERT_TRUE(UsbHid.IsOpen());
    MessageCounter requests(ActiveView()->GetSafeHwnd());
    {
        D drv;
        drv.Then([&](HWND h) {
            // Live mode on behind the Serial Number dialog: its timer keeps running.
            Frame()->m_bLiveMode = 1;
            RunFor(900);
            // The pedal pressed while the dialog is up.
            pedals.Press(0);
            Frame()->SendMessage(WM_TIMER, IDT_IO_POLL);
            EXPECT_EQ(requests.Tests(), 0);
            Frame()->m_bLiveMode = 0;
            D::Click(h, IDCANCEL);
        });
        Choose(L"Test > Set Next Serial #");
        EXPECT_TRUE(drv.unexpected.empty());
    }
    // The press made behind the dialog was used up there: held on, it sends nothing now.
    Frame()->SendMessage(WM_TIMER, IDT_IO_POLL);
    EXPECT_EQ(requests.Tests(), 0);
    // With no dialog up: the other pedal pressed sends its request once.
    pedals.Release(0);
    Frame()->SendMessage(WM_TIMER, IDT_IO_POLL);
    pedals.Press(1);
    Frame()->SendMessage(WM_TIMER, IDT_IO_POLL);
    Frame()->SendMessage(WM_TIMER, IDT_IO_POLL);
    EXPECT_EQ(requests.Accepts(), 1);
    {
        D drv;   // live mode without a dialog: the view is asked (and finds no definition)
        Frame()->m_bLiveMode = 1;
        Frame()->SendMessage(WM_TIMER, IDT_LIVE_MODE);
        Pump();
        EXPECT_EQ(requests.Tests(), 1);
        EXPECT_EQ(drv.boxes.size(), 1u);
        Frame()->m_bLiveMode = 0;
    }
    Stop();
}

// The caption names the document as the system shows it: beside the program's name while
// the document window is maximized, before it otherwise. Idle passes leave it alone: each
// write redraws the caption, and a frame that wrote it at every idle pass never went idle.
TEST_F(Program, CaptionNamesTheDocumentAndIdlePassesLeaveItAlone)
{
    Start();
    CMDIChildWnd* child = Frame()->MDIGetActive();
    ASSERT_NE(child, nullptr);
    const std::wstring doc = (LPCWSTR)ActiveDocument()->GetTitle();
    const struct { bool maximized; std::wstring caption; } cases[] = {
        {true, L"PeltaScript - [" + doc + L"]"},
        {false, doc + L" - PeltaScript"},
        {true, L"PeltaScript - [" + doc + L"]"},
    };
    for (const auto& c : cases) {
        if (c.maximized)
            Frame()->MDIMaximize(child);
        else
            Frame()->MDIRestore(child);
        Pump();
        EXPECT_EQ(WindowText(FrameWnd()), c.caption);
        MessageCounter frame(FrameWnd());
        for (int i = 0; i < 5; ++i) {
            theApp.OnIdle(0);
            theApp.OnIdle(1);
        }
        EXPECT_EQ(frame.Count(WM_SETTEXT), 0) << Narrow(c.caption);
        EXPECT_EQ(WindowText(FrameWnd()), c.caption);
    }
}

TEST_F(Program, TrueColourToolbarWithFortyByThirtyFourButtons)
{
    WithInstrument(1);
    Start();
    CToolBarCtrl& bar = Frame()->m_wndToolBar.GetToolBarCtrl();
    EXPECT_EQ(bar.GetButtonCount(), 8);
    EXPECT_EQ(bar.GetButtonSize(), CSize(40, 34));
    // The normal images come from the 24-bit bitmap: seven images 40 pixels wide. The
    // resources hold no hot bitmap, so no hot or disabled list follows.
    HIMAGELIST normal = (HIMAGELIST)bar.SendMessage(TB_GETIMAGELIST);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(normal), 7);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(normal, &cx, &cy);
    EXPECT_EQ(cx, 40);
    EXPECT_EQ(cy, 27);
    EXPECT_EQ(bar.SendMessage(TB_GETHOTIMAGELIST), 0);
    EXPECT_EQ(bar.SendMessage(TB_GETDISABLEDIMAGELIST), 0);
    // Live Mode's image is the red lamp: its middle is red on screen; without the permission
    // the toolbar greys it.
    Pump();
    ASSERT_EQ(theApp.m_bTdrReady, 1);
    ASSERT_TRUE(bar.IsButtonEnabled(ID_LIVE_MODE));
    CRect rc;
    bar.GetItemRect((int)bar.SendMessage(TB_COMMANDTOINDEX, ID_LIVE_MODE), rc);
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(bar.m_hWnd);
    COLORREF middle = ::GetPixel(dc, rc.CenterPoint().x, rc.CenterPoint().y);
    ::ReleaseDC(bar.m_hWnd, dc);
    EXPECT_GT(GetRValue(middle), 150) << std::hex << middle;
    EXPECT_LT(GetGValue(middle), 120) << std::hex << middle;
    theApp.UserPermissions = 0;
    Pump();
    ASSERT_FALSE(bar.IsButtonEnabled(ID_LIVE_MODE));
    ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    dc = ::GetDC(bar.m_hWnd);
    middle = ::GetPixel(dc, rc.CenterPoint().x, rc.CenterPoint().y);
    ::ReleaseDC(bar.m_hWnd, dc);
    EXPECT_LT(std::abs((int)GetRValue(middle) - (int)GetGValue(middle)), 40) << std::hex << middle;
}

namespace {

// The Caps, Num and Scroll Lock keys as the user's keyboard presses them (SendInput); their
// states as they were are put back at the end.
class LockKeys {
public:
    static constexpr BYTE kKeys[3] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

    LockKeys()
    {
        for (int i = 0; i < 3; ++i)
            m_was[i] = On(kKeys[i]);
    }
    ~LockKeys()
    {
        for (int i = 0; i < 3; ++i)
            if (On(kKeys[i]) != m_was[i])
                Press(kKeys[i]);
        Settle();
    }
    static bool On(BYTE vk) { return (::GetKeyState(vk) & 1) != 0; }
    // Queues a press and release of the key; whatever message loop runs takes them.
    static void Press(BYTE vk)
    {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wVk = in[1].ki.wVk = vk;
        in[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
    }
    // Takes the queued keys here (outside any dialog).
    static void Settle()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

private:
    bool m_was[3] = {};
};

// Runs a test's steps one by one each time a dialog of the main window waits for input (the
// main window is told so with WM_ENTERIDLE once the messages before it were handled): a step
// that returns false is asked again at the next wait.
class AtEachWait {
public:
    explicit AtEachWait(std::vector<std::function<bool()>> steps)
    {
        s_steps = std::move(steps);
        s_next = 0;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~AtEachWait() { ::UnhookWindowsHookEx(m_hook); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && m->message == WM_ENTERIDLE && theApp.m_pMainWnd != nullptr &&
            m->hwnd == theApp.m_pMainWnd->GetSafeHwnd() && s_next < s_steps.size() && !s_running) {
            s_running = true;
            if (s_steps[s_next]())
                ++s_next;
            s_running = false;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook = nullptr;
    static inline std::vector<std::function<bool()>> s_steps;
    static inline size_t s_next = 0;
    static inline bool s_running = false;
};

}  // namespace

// The status bar's Caps, Num and Scroll Lock panes show the keys as they are, from the frame's
// making and the login that start-up shows onward: lit while the key is on, unlit while it is
// off, following each switch while the login waits for the password.
TEST_F(Program, StatusBarShowsTheLockKeysAsTheyAreFromTheStartUpLogin)
{
    WriteUsers({{L"Admin", L"root", -1, 1}});
    LockKeys keys;
    // Mostly off, as a keyboard usually is (the panes used to show all three lit).
    for (BYTE vk : LockKeys::kKeys)
        if (LockKeys::On(vk))
            LockKeys::Press(vk);
    LockKeys::Settle();

    // What the keys are and what the status bar of a frame (the program's main window when
    // none is given) shows in its three key panes.
    using Texts = std::vector<std::wstring>;
    auto keysAre = []() {
        return Texts{LockKeys::On(VK_CAPITAL) ? L"CAP" : L"", LockKeys::On(VK_NUMLOCK) ? L"NUM" : L"",
                     LockKeys::On(VK_SCROLL) ? L"SCRL" : L""};
    };
    auto shown = [](HWND frame = nullptr) {
        Texts texts;
        HWND bar = ::GetDlgItem(frame ? frame : theApp.m_pMainWnd->GetSafeHwnd(), AFX_IDW_STATUS_BAR);
        for (int pane = 1; pane <= 3; ++pane) {
            wchar_t text[64] = {};
            ::SendMessageW(bar, SB_GETTEXTW, pane, (LPARAM)text);
            texts.push_back(text);
        }
        return texts;
    };

    // A frame just made, before any idle time.
    {
        CMainFrame* pFrame = new CMainFrame;
        ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME));
        EXPECT_EQ(shown(pFrame->m_hWnd), keysAre());
        pFrame->DestroyWindow();
    }

    // At each wait of the login: the panes as the keys are, each switch of a key followed.
    HWND login = nullptr;
    Texts first, last;
    int steps = 0;
    std::vector<std::function<bool()>> actions;
    auto step = [&](std::function<bool(const Texts&)> keysMoved, std::function<void()> then) {
        actions.push_back([&, keysMoved, then]() {
            // A wait may come between a key's press and its release: the step waits for the
            // keys to have moved.
            last = shown();
            const Texts now = keysAre();
            if (login == nullptr || !keysMoved(now) || last != now)
                return false;
            ++steps;
            then();
            return true;
        });
    };
    auto flipped = [](const Texts& a, const Texts& b, std::vector<int> which) {
        for (int i = 0; i < 3; ++i)
            if ((a[i] != b[i]) != (std::find(which.begin(), which.end(), i) != which.end()))
                return false;
        return true;
    };
    Texts afterCaps;
    step([&](const Texts& now) { first = now; return true; }, [] { LockKeys::Press(VK_CAPITAL); });
    step([&](const Texts& now) { afterCaps = now; return flipped(first, now, {0}); }, [] {
        LockKeys::Press(VK_NUMLOCK);
        LockKeys::Press(VK_SCROLL);
    });
    step([&](const Texts& now) { return flipped(afterCaps, now, {1, 2}); }, [] {
        // PELTA_SCREENSHOT_DIR keeps a picture of the login over the frame and its status bar.
        if (const char* dir = std::getenv("PELTA_SCREENSHOT_DIR")) {
            HDC screen = ::GetDC(nullptr);
            SavePicture(screen, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                        (CString(dir) + L"\\statusbar-login.bmp"));
            ::ReleaseDC(nullptr, screen);
        }
        for (BYTE vk : LockKeys::kKeys)
            LockKeys::Press(vk);
    });
    step([&](const Texts& now) { return now == first; }, [&] {
        D::SetText(login, IDC_USER_NAME, L"Admin");
        D::SetText(login, IDC_USER_PASSWORD, L"root");
        ::PostMessageW(login, WM_COMMAND, IDOK, 0);
    });
    {
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Login");
            login = h;
            // A message for the login, so that it waits once more now that the steps may run
            // (this action comes from a timer, after which a dialog is not told it waits).
            ::PostMessageW(h, WM_NULL, 0, 0);
            // Should a step never come true the login would wait for ever: a bound far above
            // any machine's time cancels it instead.
            ::SetTimer(h, 0x5A5A, 60000, [](HWND hLogin, UINT, UINT_PTR, DWORD) {
                ::PostMessageW(hLogin, WM_COMMAND, IDCANCEL, 0);
            });
        });
        AtEachWait waits(actions);
        Start();
        EXPECT_TRUE(drv.boxes.empty());
    }
    EXPECT_EQ(steps, 4) << "shown at the last wait: " << CString(last[0].c_str()).ToAnsi() << "|"
                        << CString(last[1].c_str()).ToAnsi() << "|" << CString(last[2].c_str()).ToAnsi();
    EXPECT_EQ(theApp.UserPermissions, -1);

    // Past the login the program's idle time keeps them so.
    for (int i = 0; i < 2; ++i) {
        const Texts before = keysAre();
        LockKeys::Press(VK_CAPITAL);
        Pump();
        EXPECT_TRUE(flipped(before, keysAre(), {0}));
        EXPECT_EQ(shown(), keysAre());
    }
}
