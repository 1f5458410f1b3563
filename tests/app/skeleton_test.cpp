// The program started as its own process: its main frame comes up with a menu, toolbar,
// status bar and one empty document window, and File > Exit ends it cleanly.
#include <gtest/gtest.h>
#include "afxwin.h"
#include "app/peltascript.h"
#include "app/mainfrm.h"
#include "dialogdriver.h"
#include <string>
#include <vector>

namespace {

struct Found {
    DWORD pid;
    HWND frame = nullptr;
};

BOOL CALLBACK FindFrame(HWND hWnd, LPARAM lParam)
{
    Found* f = (Found*)lParam;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == f->pid && ::IsWindowVisible(hWnd) && ::GetMenu(hWnd) != nullptr) {
        f->frame = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND ChildOfClass(HWND hParent, LPCWSTR cls)
{
    return ::FindWindowExW(hParent, nullptr, cls, nullptr);
}

std::vector<CString> MenuTexts(HMENU hMenu)
{
    std::vector<CString> texts;
    int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; i++) {
        wchar_t buf[128] = {0};
        ::GetMenuStringW(hMenu, (UINT)i, buf, 128, MF_BYPOSITION);
        texts.push_back(buf);
    }
    return texts;
}

bool Contains(const std::vector<CString>& v, LPCWSTR s)
{
    for (auto& x : v)
        if (x == s)
            return true;
    return false;
}

TEST(Skeleton, StartsWithOneEmptyDocumentWindowAndExitsCleanly)
{
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    CString exe = self;
    exe = exe.Left(exe.ReverseFind(L'\\') + 1) + L"PeltaScript.exe";
    ASSERT_NE(::GetFileAttributesW(exe), INVALID_FILE_ATTRIBUTES) << "build PeltaScript.exe first";

    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    CString cmd = L"\"" + exe + L"\"";
    ASSERT_TRUE(::CreateProcessW(exe, cmd.GetBuffer(0), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    cmd.ReleaseBuffer();

    // Ends the program whatever happens below, so a failed check cannot leave it running.
    struct Guard {
        PROCESS_INFORMATION& pi;
        ~Guard()
        {
            if (::WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
                ::TerminateProcess(pi.hProcess, 1);
            ::CloseHandle(pi.hThread);
            ::CloseHandle(pi.hProcess);
        }
    } guard{pi};

    // The main window is up once the program waits for input with its frame shown; wake on
    // the program's exit or our own messages, a minute at most.
    Found found{pi.dwProcessId};
    const DWORD start = ::GetTickCount();
    while (found.frame == nullptr && ::GetTickCount() - start < 60000) {
        ::WaitForInputIdle(pi.hProcess, 1000);
        ::EnumWindows(FindFrame, (LPARAM)&found);
        if (found.frame != nullptr)
            break;
        if (::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0)
            break;   // the program ended
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
    }
    ASSERT_NE(found.frame, nullptr) << "no main window";
    HWND frame = found.frame;

    wchar_t title[256] = {0};
    ::GetWindowTextW(frame, title, 256);
    EXPECT_NE(std::wstring(title).find(L"PeltaScript"), std::wstring::npos);

    // (Menus are looked at in-process below: menu handles do not cross processes here.)
    HWND client = ChildOfClass(frame, L"MDIClient");
    ASSERT_NE(client, nullptr);
    int children = 0;
    for (HWND h = ::GetWindow(client, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        children += ::IsWindowVisible(h) ? 1 : 0;
    EXPECT_EQ(children, 1);
    EXPECT_NE(ChildOfClass(frame, L"ToolbarWindow32"), nullptr);
    EXPECT_NE(ChildOfClass(frame, L"msctls_statusbar32"), nullptr);

    // File > Exit closes the document (unchanged, so no question) and ends the program.
    ::PostMessageW(frame, WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

TEST(Skeleton, DocumentTypeMenuWhileADocumentIsOpenAndTheFrameMenuWithout)
{
    ASSERT_TRUE(theApp.InitInstance());
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, theApp.m_pMainWnd);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->MDIGetActive(), nullptr);
    EXPECT_NE(pFrame->MDIGetActive()->GetActiveDocument(), nullptr);

    // The toolbar from its resource: New, Open, Save, a gap, then the four test buttons.
    CWnd* pBar = pFrame->GetDescendantWindow(AFX_IDW_TOOLBAR, TRUE);
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->SendMessage(TB_BUTTONCOUNT), 8);
    EXPECT_EQ(pBar->SendMessage(TB_COMMANDTOINDEX, ID_FILE_NEW), 0);
    EXPECT_EQ(pBar->SendMessage(TB_COMMANDTOINDEX, ID_APP_ABOUT), 7);
    CSize button((DWORD)pBar->SendMessage(TB_GETBUTTONSIZE));
    EXPECT_EQ(button, CSize(40, 34));

    HMENU hMenu = ::GetMenu(pFrame->m_hWnd);
    std::vector<CString> top = MenuTexts(hMenu);
    EXPECT_TRUE(Contains(top, L"&File"));
    EXPECT_TRUE(Contains(top, L"&Window"));
    EXPECT_TRUE(Contains(top, L"&Help"));
    // (The document window opens maximised: its window menu and buttons stand on the menu bar
    // too, so the menus are found by their titles.)
    auto menuOf = [&](LPCWSTR title) {
        for (size_t i = 0; i < top.size(); i++)
            if (top[i] == title)
                return ::GetSubMenu(hMenu, (int)i);
        return (HMENU) nullptr;
    };
    std::vector<CString> file = MenuTexts(menuOf(L"&File"));
    for (LPCWSTR item : {L"&New\tCtrl+N", L"&Open...\tCtrl+O", L"&Save\tCtrl+S", L"Save &As...", L"Recent File", L"E&xit"})
        EXPECT_TRUE(Contains(file, item)) << CString(item).ToAnsi();
    std::vector<CString> help = MenuTexts(menuOf(L"&Help"));
    EXPECT_TRUE(Contains(help, L"&About Pelta..."));

    // Closing the document brings back the frame's own menu: no Save there.
    pFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_EQ(pFrame->MDIGetActive(), nullptr);
    std::vector<CString> frameFile = MenuTexts(::GetSubMenu(::GetMenu(pFrame->m_hWnd), 0));
    EXPECT_TRUE(Contains(frameFile, L"&New\tCtrl+N"));
    EXPECT_FALSE(Contains(frameFile, L"&Save\tCtrl+S"));
    EXPECT_TRUE(Contains(frameFile, L"E&xit"));

    // File > New opens a document window again and asks for its board details; File > Exit
    // ends the message loop.
    {
        DialogDriver drv;
        drv.Then([](HWND h) {
            EXPECT_EQ(DialogDriver::Caption(h), L"Board Details");
            DialogDriver::Click(h, IDOK);
        });
        pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_NE(pFrame->MDIGetActive(), nullptr);
    pFrame->PostMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

}  // namespace
