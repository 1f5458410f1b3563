// The program brought up inside the test process the way its start-up does it (main frame,
// toolbar, one empty document, users file and login), driven with the keys a user presses,
// and taken down again so that the next test starts from nothing. Every application-data
// folder points at a fresh temporary folder; an instrument is there only when the test asks
// for the simulated one.
#pragma once
#include <gtest/gtest.h>
#include "afxwin.h"
#include "tempfolder.h"
#include "dialogdriver.h"
#include "app/peltascript.h"
#include "app/peltascriptdoc.h"
#include "app/peltascriptview.h"
#include "app/mainfrm.h"
#include "app/usersfile.h"
#include "instrument/tdrrecords.h"
#include "instrument/tdrdeviceimpl.h"
#include "platform/usbdriver/simusbdriver.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Lets the program run for a while (its timers fire, its windows paint), dispatching what comes.
inline void RunFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

class ProgramTest : public testing::Test {
protected:
    // What a menu item looks like to the user.
    struct Item {
        std::wstring path;   // "Utilities > Colors"
        UINT id = 0;
        bool enabled = false;
        bool checked = false;
    };

    void SetUp() override
    {
        DropDocTemplates();
        m_savedOutputFile = theApp.m_strOutputFile;
    }

    void TearDown() override
    {
        Stop();
        theApp.m_strOutputFile = m_savedOutputFile;
        theApp.UserPermissions = -1;
        theApp.m_bTdrReady = 0;
        theApp.m_bReadyOutput = 0;
        theApp.m_nSelectedChannel = -1;
        CUsersFile::FreeList(theApp.m_pUsers);
        // The application's instrument lets go of the simulated one while it is still there,
        // then looks again for none.
        theApp.m_device.Impl()->Close();
        SetUsbDriver(nullptr);
        m_sim.reset();
        theApp.m_device = CTdrDevice();
        for (CChannel& c : TdrChannels)
            c = CChannel();
        OutputFilePath = L"";
    }

    // A simulated instrument of this type is found at start-up (before Start).
    void WithInstrument(int type = 1)
    {
        m_sim.reset(new CSimUsbDriver);
        m_sim->AddInstrument(type, true);
        SetUsbDriver(m_sim.get());
        theApp.m_device = CTdrDevice();   // probes as the program's start does
    }

    // InitInstance as the program's WinMain runs it; the driver answers any dialog that
    // start-up shows (the login) with the actions queued on it.
    void Start()
    {
        ASSERT_TRUE(theApp.InitInstance());
        m_frame = DYNAMIC_DOWNCAST(CMainFrame, theApp.m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        Pump();
    }

    // Closes the program as File > Exit does and lets the message loop end.
    void Stop()
    {
        if (theApp.m_pMainWnd != nullptr) {
            // Documents are unchanged or throw-away: nothing asks to save.
            for (CPeltaDoc* pDoc : Documents())
                pDoc->SetModifiedFlag(FALSE);
            theApp.m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT);
            theApp.Run();
        }
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        m_frame = nullptr;
        DropDocTemplates();
    }

    CMainFrame* Frame() const { return m_frame; }
    HWND FrameWnd() const { return m_frame->GetSafeHwnd(); }

    CPeltaView* ActiveView() const
    {
        CMDIChildWnd* pChild = m_frame != nullptr ? m_frame->MDIGetActive() : nullptr;
        return pChild != nullptr ? DYNAMIC_DOWNCAST(CPeltaView, pChild->GetActiveView()) : nullptr;
    }
    CPeltaDoc* ActiveDocument() const
    {
        CPeltaView* pView = ActiveView();
        return pView != nullptr ? pView->GetDocument() : nullptr;
    }
    std::vector<CPeltaDoc*> Documents() const
    {
        std::vector<CPeltaDoc*> docs;
        POSITION pos = theApp.GetFirstDocTemplatePosition();
        while (pos != nullptr) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(pos);
            POSITION dpos = pTemplate->GetFirstDocPosition();
            while (dpos != nullptr) {
                CDocument* pDoc = pTemplate->GetNextDoc(dpos);
                docs.push_back(DYNAMIC_DOWNCAST(CPeltaDoc, pDoc));
            }
        }
        return docs;
    }

    // Dispatches everything queued (as the program's message loop does, accelerators and
    // idle updates of the toolbar included) until nothing is left. The frame's timers come
    // round for ever (the foot-switch poll every 100 ms): on a loaded machine the idle updates
    // between two of them take longer than that, so a timer message is dispatched but does not
    // count as more work coming.
    void Pump()
    {
        for (int idle = 0; idle < 3;) {
            MSG msg;
            if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    ::PostQuitMessage((int)msg.wParam);
                    return;
                }
                if (!theApp.PreTranslateMessage(&msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
                if (msg.message != WM_TIMER)
                    idle = 0;
            } else {
                theApp.OnIdle(0);
                theApp.OnIdle(1);
                ++idle;
            }
        }
    }

    // ---- the keyboard -------------------------------------------------------------------

    // Enter as the menu takes it: the character the key's press produces.
    void EnterKey()
    {
        ::PostMessageW(FrameWnd(), WM_CHAR, L'\r', 1);
        ::PostMessageW(FrameWnd(), WM_KEYUP, VK_RETURN, 0xC0000001);
    }

    void Key(UINT vk, bool sys = false)
    {
        const LPARAM down = 1 | (sys ? (1 << 29) : 0);
        const LPARAM up = down | (1u << 30) | (1u << 31);
        ::PostMessageW(FrameWnd(), sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, down);
        ::PostMessageW(FrameWnd(), sys ? WM_SYSKEYUP : WM_KEYUP, vk, up);
    }

    // The menu bar as it stands (the document's menu while one is open, else the frame's).
    HMENU MenuBar() const { return ::GetMenu(FrameWnd()); }

    static std::wstring Text(HMENU hMenu, int pos)
    {
        wchar_t buf[128] = {};
        ::GetMenuStringW(hMenu, (UINT)pos, buf, 128, MF_BYPOSITION);
        std::wstring s;
        for (const wchar_t* p = buf; *p && *p != L'\t'; ++p)
            if (*p != L'&')
                s += *p;
        return s;
    }

    // Position of a top-level menu on the bar ("Utilities"), or -1.
    int TopIndex(const std::wstring& name) const
    {
        HMENU bar = MenuBar();
        for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
            if (Text(bar, i) == name)
                return i;
        return -1;
    }

    // Keys that move from the first item of an open menu to the item at pos (separators
    // are stepped over by the menu itself).
    static int StepsTo(HMENU hMenu, int pos)
    {
        int steps = 0;
        for (int i = 0; i < pos; ++i)
            if (!(::GetMenuState(hMenu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR))
                ++steps;
        return steps;
    }

    // Alt opens the menu bar, Right moves to the menu, Down opens it; then Down to the item
    // (and Right into a sub-menu and Down within it).
    void KeysToItem(int top, const std::vector<int>& where)
    {
        Key(VK_MENU, true);
        for (int i = 0; i < top; ++i)
            Key(VK_RIGHT);
        Key(VK_DOWN);
        HMENU hMenu = ::GetSubMenu(MenuBar(), top);
        for (size_t level = 0; level < where.size(); ++level) {
            if (level > 0) {
                Key(VK_RIGHT);   // opens the sub-menu on its first item
                hMenu = ::GetSubMenu(hMenu, where[level - 1]);
            }
            for (int i = 0, n = StepsTo(hMenu, where[level]); i < n; ++i)
                Key(VK_DOWN);
        }
    }

    // Opens the menu (and the sub-menu on the way to where) by keyboard and closes it again:
    // the items then show the state their update handlers gave them.
    void OpenAndClose(int top, const std::vector<int>& where = {})
    {
        KeysToItem(top, where);
        for (size_t i = 0; i < where.size() + 2; ++i)
            Key(VK_ESCAPE);
        PumpWithWatchdog();
    }

    // Chooses an item by keyboard: the menu opens, the arrows reach the item, Enter chooses
    // it. A grey item does nothing on Enter; the Escapes then close the menu.
    void Choose(int top, const std::vector<int>& where)
    {
        KeysToItem(top, where);
        EnterKey();
        for (size_t i = 0; i < where.size() + 1; ++i)
            Key(VK_ESCAPE);
        PumpWithWatchdog();
    }

    // Chooses "Menu > Item" (or "Menu > Sub > Item") by keyboard.
    void Choose(const std::wstring& path)
    {
        int top = -1;
        std::vector<int> where;
        ASSERT_TRUE(Locate(path, top, where)) << std::string(path.begin(), path.end());
        Choose(top, where);
    }

    bool Locate(const std::wstring& path, int& top, std::vector<int>& where) const
    {
        std::vector<std::wstring> parts;
        size_t start = 0;
        for (size_t sep; (sep = path.find(L" > ", start)) != std::wstring::npos; start = sep + 3)
            parts.push_back(path.substr(start, sep - start));
        parts.push_back(path.substr(start));
        top = TopIndex(parts[0]);
        if (top < 0)
            return false;
        HMENU hMenu = ::GetSubMenu(MenuBar(), top);
        where.clear();
        for (size_t p = 1; p < parts.size() && hMenu != nullptr; ++p) {
            int found = -1;
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
                if (Text(hMenu, i) == parts[p])
                    found = i;
            if (found < 0)
                return false;
            where.push_back(found);
            if (p + 1 < parts.size())
                hMenu = ::GetSubMenu(hMenu, found);
        }
        return where.size() + 1 == parts.size();
    }

    // Every item of every menu on the bar, each menu (and sub-menu) opened by keyboard first.
    std::vector<Item> ReadMenus()
    {
        std::vector<Item> items;
        HMENU bar = MenuBar();
        for (int top = 0; top < ::GetMenuItemCount(bar); ++top) {
            HMENU hMenu = ::GetSubMenu(bar, top);
            if (hMenu == nullptr || Text(bar, top).empty())
                continue;   // a maximized document window's own menu and buttons
            OpenAndClose(top);
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
                if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
                    OpenAndClose(top, {i, 0});
                    for (int j = 0; j < ::GetMenuItemCount(hSub); ++j)
                        AddItem(items, hSub, j, Text(bar, top) + L" > " + Text(hMenu, i) + L" > ");
                } else {
                    AddItem(items, hMenu, i, Text(bar, top) + L" > ");
                }
            }
        }
        return items;
    }

    static void AddItem(std::vector<Item>& items, HMENU hMenu, int pos, const std::wstring& prefix)
    {
        UINT state = ::GetMenuState(hMenu, (UINT)pos, MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            return;
        Item item;
        item.path = prefix + Text(hMenu, pos);
        item.id = ::GetMenuItemID(hMenu, pos);
        item.enabled = !(state & (MF_GRAYED | MF_DISABLED));
        item.checked = (state & MF_CHECKED) != 0;
        items.push_back(item);
    }

    static const Item* Find(const std::vector<Item>& items, const std::wstring& path)
    {
        for (const Item& i : items)
            if (i.path == path)
                return &i;
        return nullptr;
    }

    // An action for the Add User dialog: the name and the password typed twice, then OK.
    static DialogDriver::Action TypeNewUser(const wchar_t* name, const wchar_t* password)
    {
        return [=](HWND add) {
            DialogDriver::SetText(add, IDC_USER_NAME, name);
            DialogDriver::SetText(add, IDC_USER_PASSWORD, password);
            DialogDriver::SetText(add, IDC_USER_CONFIRM_PASSWORD, password);
            DialogDriver::Click(add, IDOK);
        };
    }

    // Writes the users file the program reads at start-up.
    static void WriteUsers(std::initializer_list<std::tuple<LPCWSTR, LPCWSTR, int, BYTE>> users)
    {
        CUser* head = nullptr;
        for (auto& u : users) {
            CUser* user = new CUser;
            user->m_strName = std::get<0>(u);
            CString pw(std::get<1>(u));
            user->SetPassword(pw);
            user->m_nPermissions = std::get<2>(u);
            user->m_bMaster = std::get<3>(u);
            user->m_pNext = head;
            head = user;
        }
        ASSERT_TRUE(CUsersFile::Save(CUsersFile::GetPath(TRUE), head));
        CUsersFile::FreeList(head);
    }

    TempFolder m_tmp;

private:
    // Runs the queued keys through the menu. Should they leave a menu open with no key left
    // to close it (two looks in a row, seconds apart), the watchdog closes it, so that the test
    // fails instead of hanging; a slow machine that is still working through them is left alone.
    void PumpWithWatchdog()
    {
        s_watchFrame = FrameWnd();
        s_stuckLooks = 0;
        UINT_PTR timer = ::SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) {
            GUITHREADINFO info = {};
            info.cbSize = sizeof(info);
            MSG key;
            const bool inMenu = ::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
            const bool keysLeft = ::PeekMessageW(&key, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
            s_stuckLooks = inMenu && !keysLeft ? s_stuckLooks + 1 : 0;
            if (s_stuckLooks < 2)
                return;
            s_stuckLooks = 0;
            ADD_FAILURE() << "a menu stayed open";
            for (int i = 0; i < 4; ++i)
                ::PostMessageW(s_watchFrame, WM_KEYDOWN, VK_ESCAPE, 1);
        });
        Pump();
        ::KillTimer(nullptr, timer);
    }

    // Document templates of an earlier start-up in this process.
    static void DropDocTemplates()
    {
        struct Access : CWinApp {
            using CWinApp::DestroyDocManager;
        };
        (theApp.*(&Access::DestroyDocManager))();
    }

    CMainFrame* m_frame = nullptr;
    CString m_savedOutputFile;
    std::unique_ptr<CSimUsbDriver> m_sim;
    static inline HWND s_watchFrame = nullptr;
    static inline int s_stuckLooks = 0;
};
