// Every dialog of the program as the user meets it, opened the way the user opens it: over
// its owner's middle, with every fixed text (labels, buttons, check boxes, group captions)
// shown whole in the dialog's own font. A picture of each, with the window it opened over,
// is kept under "screenshots" next to the test program ("dialog-<name>.bmp"), and so is the
// Window menu with two documents open.
#include "program_fixture.h"
#include "picture_file.h"
#include "screenshots.h"
#include "app/tracenamedlg.h"
#include "app/waitdlg.h"
#include "resource.h"
#include <algorithm>
#include <cstdlib>

using D = DialogDriver;

namespace {

std::string Narrow(const std::wstring& s)
{
    return std::string(CString(s.c_str()).ToAnsi());
}

// The width a text needs in a control's font, and its height when wrapped into a width.
CSize TextSize(HWND hCtrl, const std::wstring& text, UINT format, int wrapWidth = 0)
{
    HDC dc = ::GetDC(hCtrl);
    HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageW(hCtrl, WM_GETFONT, 0, 0));
    RECT rc = {0, 0, wrapWidth, 0};
    ::DrawTextW(dc, text.c_str(), (int)text.size(), &rc, format | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(hCtrl, dc);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

// The fixed texts of a dialog that do not fit their controls, as "text (needs w x h, has
// w x h)".
std::vector<std::string> ClippedTexts(HWND hDlg)
{
    std::vector<std::string> clipped;
    for (HWND c = ::GetWindow(hDlg, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {}, buf[512] = {};
        ::GetClassNameW(c, cls, 32);
        ::GetWindowTextW(c, buf, 512);
        const std::wstring text = buf;
        if (text.empty())
            continue;
        const LONG style = ::GetWindowLongW(c, GWL_STYLE);
        RECT client;
        ::GetClientRect(c, &client);
        const int w = client.right, h = client.bottom;
        CSize need(0, 0);
        if (_wcsicmp(cls, L"Static") == 0) {
            const LONG type = style & SS_TYPEMASK;
            if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
                continue;   // pictures, frames
            const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
            if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
                need = TextSize(c, text, DT_SINGLELINE | prefix);
            else
                need = TextSize(c, text, DT_WORDBREAK | prefix, w);
        } else if (_wcsicmp(cls, L"Button") == 0) {
            const LONG type = style & BS_TYPEMASK;
            const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
            if (type == BS_OWNERDRAW)
                continue;
            if (type == BS_GROUPBOX) {
                need = TextSize(c, text, DT_SINGLELINE);
                need.cx += 2 * 8;   // the caption sits in the frame's top line, past its corner
            } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
                need = TextSize(c, text, lines, w - 8);
                need.cx += 8;       // the button's edges and focus frame
            } else {
                // Check boxes and radio buttons: the box, a gap, the text.
                const int box = ::GetSystemMetrics(SM_CXMENUCHECK);
                need = TextSize(c, text, lines, w - box - 4);
                need.cx += box + 4;
            }
        } else {
            continue;   // edits, lists and combo boxes hold values, not labels
        }
        if (need.cx > w || need.cy > h)
            clipped.push_back(Narrow(text) + " (needs " + std::to_string(need.cx) + " x " + std::to_string(need.cy) +
                              ", has " + std::to_string(w) + " x " + std::to_string(h) + ")");
    }
    return clipped;
}

class DialogLayout : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        WithInstrument(1);
        Start();
        Frame()->MoveWindow(20, 20, 1000, 700);
        Pump();
    }

    // The checks and the picture of one dialog, while it is up.
    void Look(HWND h, const std::string& name)
    {
        SCOPED_TRACE(name);
        ::ShowWindow(h, SW_SHOWNORMAL);
        ::UpdateWindow(h);
        m_seen.push_back(name);
        for (const std::string& c : ClippedTexts(h))
            ADD_FAILURE() << "clipped in " << name << ": " << c;
        HWND owner = ::GetWindow(h, GW_OWNER);
        ASSERT_NE(owner, nullptr);
        CRect dlg, over;
        ::GetWindowRect(h, &dlg);
        ::GetWindowRect(owner, &over);
        EXPECT_NEAR(dlg.CenterPoint().x, over.CenterPoint().x, 1) << name << " is not centred on its owner";
        EXPECT_NEAR(dlg.CenterPoint().y, over.CenterPoint().y, 1) << name << " is not centred on its owner";
        // The picture: the owner and the dialog over it.
        CRect all;
        all.UnionRect(&dlg, &over);
        RunFor(100);
        HDC screen = ::GetDC(nullptr);
        SavePicture(screen, all.left, all.top, all.Width(), all.Height(),
                    ScreenshotPath(CString(("dialog-" + name + ".bmp").c_str())).c_str());
        ::ReleaseDC(nullptr, screen);
    }
    // An action for the driver: look at the dialog, then close it with this button.
    D::Action LookThen(const std::string& name, int button = IDCANCEL)
    {
        return [this, name, button](HWND h) {
            Look(h, name);
            ::PostMessageW(h, WM_COMMAND, button, 0);
        };
    }
    // Sends the frame the command of a menu item, as choosing it does, and looks at the
    // dialog it opens.
    void ByMenu(const std::wstring& path, const std::string& name, int button = IDCANCEL)
    {
        int top = -1;
        std::vector<int> where;
        ASSERT_TRUE(Locate(path, top, where)) << Narrow(path);
        HMENU hMenu = ::GetSubMenu(MenuBar(), top);
        for (size_t i = 0; i + 1 < where.size(); ++i)
            hMenu = ::GetSubMenu(hMenu, where[i]);
        D drv;
        drv.Then(LookThen(name, button));
        Frame()->SendMessage(WM_COMMAND, ::GetMenuItemID(hMenu, where.back()));
        Pump();
        EXPECT_TRUE(drv.unexpected.empty());
        EXPECT_EQ(m_seen.empty() ? std::string() : m_seen.back(), name) << Narrow(path) << " opened nothing";
    }

    std::vector<std::string> m_seen;
};

TEST_F(DialogLayout, EveryDialogOpensOverItsOwnerWithItsTextsWhole)
{
    ByMenu(L"Utilities > Colors", "colors");
    ByMenu(L"Utilities > Customer Info", "preferences");
    ByMenu(L"Utilities > Set Directories", "directories");
    ByMenu(L"Utilities > Default Test Def", "test-editor");
    ByMenu(L"Test > Auto Log Delay...", "autologdelay");
    ByMenu(L"Test > Set Next Serial #", "serialnumber");
    ByMenu(L"File > Properties", "board");
    ByMenu(L"Hardware > Calibrate", "calibrate");
    ByMenu(L"Hardware > Find End of Probe", "channel");
    ByMenu(L"Hardware > Reset Calibration", "calreset", IDOK);
    ByMenu(L"Hardware > Diagnostics", "diagnostics", IDOK);
    ByMenu(L"Help > About Pelta...", "about", IDOK);

    // The user dialogs, one opened from the other: User Management, Add User (for the
    // master user, then a second user), User Permissions of the second user.
    {
        D drv;
        drv.Then([&](HWND users) {
            Look(users, "users");
            D::Click(users, IDC_USERS_SET_ADMIN_PASSWORD);
            D::Click(users, IDC_USERS_ADD_USER);
            D::Click(users, IDC_USERS_SET_PRIVILEGES);
            D::Click(users, IDCANCEL);
        });
        drv.Then([&](HWND add) {
            Look(add, "adduser");
            TypeNewUser(L"admin", L"pw")(add);
        });
        drv.Then(TypeNewUser(L"operator", L"pw"));
        drv.Then(LookThen("permissions"));
        Frame()->SendMessage(WM_COMMAND, ID_USER_MANAGER);
        EXPECT_TRUE(drv.unexpected.empty());
    }

    // A definition of the document (Insert opens the Test Editor), then the dialogs of the
    // test flow and of the lists' and the chart's menus.
    {
        D drv;
        drv.Then([](HWND h) { D::Click(h, IDOK); });
        Frame()->SendMessage(WM_COMMAND, ID_DEF_INSERT);
    }
    CPeltaView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    ASSERT_EQ(pView->m_listDefs.GetItemCount(), 1);
    pView->m_listDefs.SetCurSel(0);
    ByMenu(L"Test > Log Coupon Data", "coupon");
    ByMenu(L"Edit > Snap Test to % of Cursors", "percent");
    {
        D drv;
        drv.Then(LookThen("columns"));
        pView->SendMessage(WM_COMMAND, ID_SELECT_COLUMNS);   // as the definitions list's menu sends it
        EXPECT_TRUE(drv.unexpected.empty());
    }
    ByMenu(L"File > New", "board-new");
    ByMenu(L"Utilities > Login", "login");

    // Nothing in the program opens the trace-name dialog; the wait dialog stands over the
    // calibration dialog only while the end of the cable is measured: both are opened here
    // over the main window.
    {
        D drv;
        drv.Then(LookThen("tracename"));
        CTraceNameDlg dlg(Frame());
        dlg.DoModal();
    }
    {
        CWaitDlg wait(Frame());
        ASSERT_TRUE(wait.Create(CWaitDlg::IDD, Frame()));
        Look(wait.GetSafeHwnd(), "wait");
        wait.DestroyWindow();
    }
    EXPECT_EQ(m_seen.size(), 22u);
}

// The chart's property dialogs (which this program's chart, not being interactive, never
// opens) as their templates lay them out: every fixed text whole. The pages stand in the
// tabbed container as they would.
TEST_F(DialogLayout, TheChartsPropertyTemplatesShowTheirTextsWhole)
{
    auto create = [](int id, HWND parent) {
        return ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), parent,
                                    [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
    };
    HWND container = create(IDD_CHARTPAGE, FrameWnd());
    ASSERT_NE(container, nullptr);
    const struct {
        int id;
        const char* name;
        bool page;
    } templates[] = {{IDD_CHARTPAGE, "chart-properties", false}, {IDD_CHARTDLG, "chart-page", true},
                     {IDD_AXISDLG, "chart-axis-page", true},     {IDD_CURVEDLG, "chart-curve-page", true},
                     {IDD_LABELDLG, "chart-label", false},       {IDD_MOVINGAVGDLG, "chart-moving-average", false},
                     {IDD_TRENDDLG, "chart-trend", false}};
    for (const auto& t : templates) {
        SCOPED_TRACE(t.name);
        HWND h = t.id == IDD_CHARTPAGE ? container : create(t.id, t.page ? container : FrameWnd());
        ASSERT_NE(h, nullptr);
        if (t.page)
            ::SetWindowPos(h, HWND_TOP, 12, 30, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ::ShowWindow(t.page ? container : h, SW_SHOWNORMAL);
        ::ShowWindow(h, SW_SHOW);
        ::UpdateWindow(t.page ? container : h);
        for (const std::string& c : ClippedTexts(h))
            ADD_FAILURE() << "clipped in " << t.name << ": " << c;
        CRect rc;
        ::GetWindowRect(t.page ? container : h, &rc);
        HDC screen = ::GetDC(nullptr);
        SavePicture(screen, rc.left, rc.top, rc.Width(), rc.Height(),
                    ScreenshotPath(CString(("dialog-" + std::string(t.name) + ".bmp").c_str())).c_str());
        ::ReleaseDC(nullptr, screen);
        if (h != container)
            ::DestroyWindow(h);
    }
    ::DestroyWindow(container);
}

// The Window menu lists every open document by its title, the active one checked.
TEST_F(DialogLayout, TheWindowMenuNamesEachOpenDocument)
{
    CPeltaDoc* first = ActiveDocument();
    ASSERT_NE(first, nullptr);
    {
        D drv;
        drv.Then([](HWND h) { D::Click(h, IDCANCEL); });
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        Pump();
    }
    ASSERT_EQ(Documents().size(), 2u);
    CPeltaDoc* second = ActiveDocument();
    HMENU window = ::GetSubMenu(MenuBar(), TopIndex(L"Window"));
    ASSERT_NE(window, nullptr);
    OpenAndClose(TopIndex(L"Window"));
    std::vector<std::wstring> documents;
    std::wstring checked;
    for (int i = 0; i < ::GetMenuItemCount(window); ++i) {
        const UINT id = ::GetMenuItemID(window, i);
        if (id < AFX_IDM_FIRST_MDICHILD || id > AFX_IDM_FIRST_MDICHILD + 9)
            continue;
        wchar_t text[128] = {};
        ::GetMenuStringW(window, (UINT)i, text, 128, MF_BYPOSITION);
        documents.push_back(text);
        if (::GetMenuState(window, (UINT)i, MF_BYPOSITION) & MF_CHECKED)
            checked = text;
    }
    ASSERT_EQ(documents.size(), 2u);
    std::sort(documents.begin(), documents.end());
    EXPECT_EQ(documents[0], L"&1 " + std::wstring(first->GetTitle()));
    EXPECT_EQ(documents[1], L"&2 " + std::wstring(second->GetTitle()));
    EXPECT_EQ(checked, L"&2 " + std::wstring(second->GetTitle()));

    // The picture: the menu open over the two documents.
    static HWND s_frame;
    s_frame = FrameWnd();
    KeysToItem(TopIndex(L"Window"), {0});
    ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        RECT rc;
        ::GetWindowRect(s_frame, &rc);
        HDC screen = ::GetDC(nullptr);
        SavePicture(screen, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                    ScreenshotPath(L"window-menu-two-documents.bmp").c_str());
        ::ReleaseDC(nullptr, screen);
        for (int i = 0; i < 3; ++i)
            ::PostMessageW(s_frame, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    Pump();
}

}  // namespace
