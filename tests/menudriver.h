// Drives the popup menus a window shows with TrackPopupMenu: a thread timer, dispatched by
// the menu's own modal loop, finds the menu, records its items and picks one with the keys an
// operator would use (or closes it). Arm it (Choose or Dismiss) before the click that opens
// the menu.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

class ContextMenuDriver {
public:
    struct Item {
        bool enabled;
        bool checked;
        std::wstring text;
    };
    std::map<UINT, Item> seen;   // the items of the last menu shown, by command
    int shown = 0;               // menus shown since the driver was armed

    // The next menu shown: choose this command (0, or an item that is disabled: close it
    // without a choice).
    void Choose(UINT nCommand)
    {
        s_current = this;
        m_choice = nCommand;
        seen.clear();
        shown = 0;
        m_timer = ::SetTimer(nullptr, 0, 0, OnTimer);
    }
    void Dismiss() { Choose(0); }
    ~ContextMenuDriver()
    {
        if (m_timer)
            ::KillTimer(nullptr, m_timer);
        if (s_current == this)
            s_current = nullptr;
    }

private:
    static void Record(HMENU hMenu, std::map<UINT, Item>& into)
    {
        const int n = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < n; i++) {
            MENUITEMINFOW mi{};
            wchar_t text[128] = {};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
            mi.dwTypeData = text;
            mi.cch = 127;
            ::GetMenuItemInfoW(hMenu, (UINT)i, TRUE, &mi);
            if (mi.hSubMenu)
                Record(mi.hSubMenu, into);
            else if (!(mi.fType & MFT_SEPARATOR))
                into[mi.wID] = Item{!(mi.fState & MFS_GRAYED), (mi.fState & MFS_CHECKED) != 0, text};
        }
    }
    // Position path of a command: its index in the menu, then in the sub-menu that holds it.
    static bool PathTo(HMENU hMenu, UINT id, std::vector<int>& path)
    {
        const int n = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < n; i++) {
            HMENU sub = ::GetSubMenu(hMenu, i);
            path.push_back(i);
            if (sub ? PathTo(sub, id, path) : ::GetMenuItemID(hMenu, i) == id)
                return true;
            path.pop_back();
        }
        return false;
    }
    static void Key(HWND h, UINT vk)
    {
        ::PostMessageW(h, WM_KEYDOWN, vk, 1);
        ::PostMessageW(h, WM_KEYUP, vk, 0xC0000001);
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        ContextMenuDriver* d = s_current;
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!d || !popup || !::IsWindowVisible(popup))
            return;   // not up yet: the next tick looks again
        ::KillTimer(nullptr, id);
        d->m_timer = 0;
        HMENU hMenu = (HMENU)::SendMessageW(popup, MN_GETHMENU, 0, 0);
        d->shown++;
        Record(hMenu, d->seen);
        std::vector<int> path;
        if (d->m_choice == 0 || !PathTo(hMenu, d->m_choice, path) || !d->seen[d->m_choice].enabled) {
            ::EndMenu();
            return;
        }
        // Down to the item (the keys pass over separators), into a sub-menu with Right, which
        // lands on its first item.
        HMENU level = hMenu;
        for (size_t depth = 0; depth < path.size(); depth++) {
            if (depth > 0)
                Key(popup, VK_RIGHT);
            int presses = depth == 0 ? 1 : 0;
            for (int i = 0; i < path[depth]; i++)
                if (!(::GetMenuState(level, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR))
                    presses++;
            for (int i = 0; i < presses; i++)
                Key(popup, VK_DOWN);
            level = ::GetSubMenu(level, path[depth]);
        }
        Key(popup, VK_RETURN);
    }

    UINT m_choice = 0;
    UINT_PTR m_timer = 0;
    static inline ContextMenuDriver* s_current = nullptr;
};
