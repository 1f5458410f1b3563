// Path browse control: layout of its edit box and button, the browse result in the edit box,
// the paths it reports, typing, mouse and keys on the button, and its notifications.
#include <gtest/gtest.h>
#include "controls/browsectrl.h"
#include <vector>

// Readable strings in failure messages.
static void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToAnsi() << '"'; }

namespace {

// Control id used both to create the control and to bind the push button; the WM_COMMAND the
// control posts carries it in its low word.
const UINT IDC_BROWSE = 2001;
// Notify message handed to Create; the tests expect the browse result (1 or 2) in wParam and the
// control's own address in lParam.
const UINT WM_BROWSED = WM_APP + 7;

// One recorded message with its raw parameters, compared field by field by the tests.
struct Notice { UINT message; WPARAM wParam; LPARAM lParam; };

// The parent window: records the control's notify message and its posted commands.
class CBrowseHost : public CWnd {
public:
    // Filled in arrival order; Make clears it so that messages caused by creation are not counted.
    std::vector<Notice> notices;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A WM_COMMAND from a child control carries that child's window handle in lParam, so a
        // zero lParam keeps only commands that name no window, such as the one the control posts
        // when the user browses.
        if (message == WM_BROWSED || (message == WM_COMMAND && lParam == 0))
            notices.push_back({message, wParam, lParam});
        // Recording consumes nothing: every message still gets default processing.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Dispatches every message already queued for this thread and returns as soon as the queue is
// empty, without waiting.
void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A nonzero result means MFC handled the message during pre-translation, so it is neither
        // translated nor dispatched, just as in a real message loop.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// Runs messages until the condition holds; the control's 1 ms timers keep messages coming.
template <typename Cond>
bool PumpUntil(Cond cond)
{
    // Gives up after 2000 rounds of at most 50 ms each, so a condition that never holds ends the
    // wait instead of hanging. With no handles, MsgWaitForMultipleObjects only sleeps until input
    // arrives or the timeout passes. The last check decides the result.
    for (int i = 0; i < 2000 && !cond(); i++) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    return cond();
}

// The folder browser, replaced for the tests.
struct FolderScript {
    int calls = 0;
    CString title;
    UINT flags = 0;
    HWND owner = nullptr;
    // PIDL that the next call returns; once handed out, it belongs to the caller.
    PIDLIST_ABSOLUTE answer = nullptr;
};
// Set in SetUp and cleared in TearDown; the replacement browser is a plain function pointer with
// no user argument, so it reaches the script through this global.
FolderScript* g_folder = nullptr;

// Records what the control placed in BROWSEINFOW and returns the scripted PIDL once. A second call
// with no new answer returns null, which the control reports as a cancel (DoBrowse returns 2).
PIDLIST_ABSOLUTE ScriptedFolderBrowser(LPBROWSEINFOW bi)
{
    g_folder->calls++;
    g_folder->title = bi->lpszTitle;
    g_folder->flags = bi->ulFlags;
    g_folder->owner = bi->hwndOwner;
    PIDLIST_ABSOLUTE answer = g_folder->answer;
    g_folder->answer = nullptr;   // the control frees it
    return answer;
}

// The HRESULT is ignored, so a path that fails to parse gives null because pidl starts out null.
// The caller frees the result with CoTaskMemFree.
PIDLIST_ABSOLUTE PidlOf(LPCWSTR path)
{
    PIDLIST_ABSOLUTE pidl = nullptr;
    ::SHParseDisplayName(path, nullptr, &pidl, 0, nullptr);
    return pidl;
}

// The file dialog, replaced for the tests.
struct FileScript {
    int calls = 0;
    // Only IDOK makes the hook write the names into the dialog's buffer; any other answer leaves
    // the buffer as the control prepared it.
    INT_PTR answer = IDOK;
    std::vector<wchar_t> names;   // what the dialog leaves in its name buffer
    DWORD flags = 0;
    // nMaxFile as the control set it, in characters.
    DWORD capacity = 0;
    CString title;
    BOOL open = FALSE;
    // Starts nonzero, so reading 0 afterwards proves that the hook saw an empty name buffer.
    wchar_t firstChar = 1;
};

// Stands in for CFileDialog::DoModal through AfxSetFileDialogHook; user is the FileScript given at
// registration. It captures the OPENFILENAME fields the control filled in before writing any
// answer.
INT_PTR ScriptedFileDialog(CFileDialog* dlg, void* user)
{
    FileScript* s = (FileScript*)user;
    s->calls++;
    s->flags = dlg->m_ofn.Flags;
    s->capacity = dlg->m_ofn.nMaxFile;
    s->title = dlg->m_ofn.lpstrTitle ? dlg->m_ofn.lpstrTitle : L"";
    s->open = dlg->m_bOpenFileDialog;
    s->firstChar = dlg->m_ofn.lpstrFile[0];
    if (s->answer == IDOK)
        std::copy(s->names.begin(), s->names.end(), dlg->m_ofn.lpstrFile);
    return s->answer;
}

// Builds a multi-select result: each part followed by a zero, then one more zero ending the list.
// For example, {L"C:\\data", L"a.txt"} gives 7+1+5+1+1 = 15 characters. The first part is the
// folder and the rest are file names; an empty list gives a single zero.
std::vector<wchar_t> Names(std::initializer_list<LPCWSTR> parts)
{
    std::vector<wchar_t> v;
    for (LPCWSTR p : parts) {
        for (; *p; p++) v.push_back(*p);
        v.push_back(0);
    }
    v.push_back(0);
    return v;
}

// The host window, the control under test (created per test by Make, or bound by SubclassWindow),
// and the two scripts that replace the shell dialogs.
class BrowseTest : public ::testing::Test {
protected:
    CBrowseHost host;
    // Destroyed explicitly in TearDown before the host, since it is the host's child.
    CBrowseCtrl ctrl;
    FolderScript folder;
    FileScript file;

    // g_folder is set before the browser pointer is swapped, so the replacement never runs with a
    // null script.
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_BTNFACE + 1)), L"host",
                                  WS_POPUP | WS_VISIBLE, 50, 50, 400, 120, nullptr, nullptr));
        g_folder = &folder;
        CBrowseCtrl::s_pfnBrowseForFolder = ScriptedFolderBrowser;
        AfxSetFileDialogHook(ScriptedFileDialog, &file);
    }
    // Reverses SetUp: the real dialogs come back first, a PIDL never handed to the control is
    // freed here, the control is destroyed before its parent, and Pump drains messages posted
    // during destruction before the script pointer is cleared.
    void TearDown() override
    {
        AfxSetFileDialogHook(nullptr);
        CBrowseCtrl::s_pfnBrowseForFolder = ::SHBrowseForFolderW;
        if (folder.answer) ::CoTaskMemFree(folder.answer);
        if (ctrl.GetSafeHwnd()) ctrl.DestroyWindow();
        host.DestroyWindow();
        Pump();
        g_folder = nullptr;
    }
    // The control is 22 pixels high at (10,10) in the host. Make pumps once so that creation
    // messages are handled before notices are cleared.
    void Make(DWORD style, int width = 200, UINT notify = WM_BROWSED)
    {
        ASSERT_TRUE(ctrl.Create(CRect(10, 10, 10 + width, 32), &host, IDC_BROWSE, style, notify));
        Pump();
        host.notices.clear();
    }
    // Qualified with CWnd:: so that the plain window-text getter is used rather than any override
    // in the edit class.
    CString EditText()
    {
        CString s;
        ctrl.GetEditCtrl().CWnd::GetWindowText(s);
        return s;
    }
    // Each GetNextPathName call advances pos; the cap of 10 ends a walk whose position never
    // becomes null. The expected vectors show where a trailing empty entry appears.
    std::vector<CString> Walk()
    {
        std::vector<CString> out;
        POSITION pos = ctrl.GetStartPosition();
        for (int i = 0; pos != nullptr && i < 10; i++)
            out.push_back(ctrl.GetNextPathName(pos));
        return out;
    }
};

// Style, control width, button text, and the expected button and edit rectangles in the control's
// client coordinates.
struct LayoutCase { DWORD style; int width; LPCWSTR text; CRect button; CRect edit; };

class BrowseLayoutTest : public BrowseTest, public ::testing::WithParamInterface<LayoutCase> {};

// The button text is set before Make so that the layout done at creation uses it. The real edit
// window, converted from screen to control coordinates, must match GetEditRect.
TEST_P(BrowseLayoutTest, ButtonAndEditBoxShareTheClientArea)
{
    const LayoutCase c = GetParam();
    ctrl.SetButtonText(c.text);
    Make(c.style, c.width);
    EXPECT_EQ(ctrl.GetButtonRect(), c.button);
    EXPECT_EQ(ctrl.GetEditRect(), c.edit);
    CRect edit;
    ctrl.GetEditCtrl().GetWindowRect(edit);
    ctrl.ScreenToClient(edit);
    EXPECT_EQ(edit, c.edit);
    // An icon button has a 16x16 content area whatever its width.
    if (c.style & BC_BTN_ICON) {
        CRect content = ctrl.GetContentRect();
        EXPECT_EQ(content.Width(), 16);
        EXPECT_EQ(content.Height(), 16);
    }
}

// In a 200 px control, an icon button takes 27 px on the right, or on the left with BC_BTN_LEFT,
// and the edit box gets the other 173 px. A text button wider than a 20 px control takes all 20 px
// and leaves the edit box zero wide.
INSTANTIATE_TEST_SUITE_P(Styles, BrowseLayoutTest, ::testing::Values(
    LayoutCase{BC_BTN_ICON | BC_ICO_ARROWFOLDER, 200, L"", CRect(173, 0, 200, 22), CRect(0, 0, 173, 22)},
    LayoutCase{BC_BTN_ICON | BC_ICO_FOLDER | BC_BTN_LEFT, 200, L"", CRect(0, 0, 27, 22), CRect(27, 0, 200, 22)},
    LayoutCase{0, 20, L"A much longer button text", CRect(0, 0, 20, 22), CRect(0, 0, 0, 22)}));

TEST_F(BrowseTest, ControlPartsAndDefaults)
{
    ctrl.SetButtonText(L"Pick");
    Make(BC_BTN_ICON | BC_ICO_ARROWFOLDER);
    // The edit box carries the control's fixed child id and is read-only unless BC_CTL_ALLOWEDIT
    // is set.
    EXPECT_EQ(ctrl.GetEditCtrl().GetDlgCtrlID(), (int)CBrowseCtrl::EDIT_ID);
    EXPECT_TRUE(ctrl.GetEditCtrl().GetStyle() & ES_READONLY);
    EXPECT_EQ(::GetWindowTextLengthW(ctrl.m_hWnd), 0);   // the caption itself stays empty
    wchar_t buf[3];
    // The control's GetWindowText yields the button text, truncated to the 3-character buffer: two
    // characters plus the terminator, with 2 returned.
    EXPECT_EQ(ctrl.GetWindowText(buf, 3), 2);
    EXPECT_STREQ(buf, L"Pi");

    // The tooltip registered under TOOLTIP_ID covers exactly the button rectangle, and its text is
    // a fixed word rather than the button text.
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    wchar_t tip[64] = {0};
    ti.hwnd = ctrl.m_hWnd;
    ti.uId = CBrowseCtrl::TOOLTIP_ID;
    ti.lpszText = tip;
    ASSERT_TRUE(ctrl.GetToolTipCtrl().SendMessage(TTM_GETTOOLINFOW, 0, (LPARAM)&ti));
    EXPECT_EQ(CRect(ti.rect), ctrl.GetButtonRect());
    ctrl.GetToolTipCtrl().SendMessage(TTM_GETTEXTW, 64, (LPARAM)&ti);
    EXPECT_STREQ(tip, L"Browse");

    // Defaults before any setter: the file-dialog flags, an MFC pipe-separated filter ending in
    // "||", and the folder browser title.
    EXPECT_EQ(ctrl.GetFileFlags(), 0x882202u);
    EXPECT_EQ(ctrl.GetFilter(), CString(L"All Files (*.*)|*.*||"));
    EXPECT_EQ(ctrl.GetFolderDialogTitle(), CString(L"Plseas select a folder from the list:"));

    // Allowing typing re-creates the edit box writable and keeps its text.
    ctrl.SetPathName(L"C:\\data");
    // The first argument removes style bits and the second adds them; the edit box comes back
    // writable with its text kept.
    ctrl.ModifyButtonStyle(0, BC_CTL_ALLOWEDIT);
    EXPECT_FALSE(ctrl.GetEditCtrl().GetStyle() & ES_READONLY);
    EXPECT_EQ(EditText(), CString(L"C:\\data"));
}

TEST_F(BrowseTest, FolderBrowserPutsThePathIntoTheEditBox)
{
    // A style under which DoBrowse runs the folder browser, as the folder.calls check below
    // confirms.
    Make(0xA6);
    // The folder browser still receives its own folder title (checked below), so this title does
    // not reach it.
    ctrl.SetDialogTitle(L"Data folder");
    wchar_t windir[MAX_PATH];
    ::GetWindowsDirectoryW(windir, MAX_PATH);
    // The control frees the PIDL after DoBrowse, per the script's ownership comment.
    folder.answer = PidlOf(windir);
    ASSERT_NE(folder.answer, nullptr);

    // DoBrowse returns 1 on OK and 2 on cancel and sends the notify message once with that same
    // value.
    EXPECT_EQ(ctrl.DoBrowse(), 1);
    EXPECT_EQ(folder.calls, 1);
    EXPECT_EQ(folder.title, CString(L"Plseas select a folder from the list:"));
    EXPECT_EQ(folder.flags, 1u);
    EXPECT_EQ(folder.owner, host.m_hWnd);
    EXPECT_EQ(EditText().CompareNoCase(windir), 0);
    EXPECT_EQ(ctrl.GetPathName().CompareNoCase(windir), 0);
    EXPECT_EQ(ctrl.GetSelectedCount(), 1);
    EXPECT_EQ(ctrl.GetFileDir().CompareNoCase(windir), 0);   // folder mode: the whole path
    EXPECT_TRUE(ctrl.GetFileName().IsEmpty());
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].message, WM_BROWSED);
    EXPECT_EQ(host.notices[0].wParam, 1u);
    EXPECT_EQ(host.notices[0].lParam, (LPARAM)&ctrl);

    // Cancel keeps the path and reports 2.
    host.notices.clear();
    // The script handed out its answer on the first call, so this call returns null and counts as
    // a cancel.
    EXPECT_EQ(ctrl.DoBrowse(), 2);
    EXPECT_EQ(ctrl.GetPathName().CompareNoCase(windir), 0);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].wParam, 2u);

    // A folder with no file-system path gives an empty one.
    ::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &folder.answer);
    // CSIDL_DRIVES is a virtual shell folder with no file-system path: the browse still succeeds
    // (1), but the path comes back empty.
    ASSERT_NE(folder.answer, nullptr);
    EXPECT_EQ(ctrl.DoBrowse(), 1);
    EXPECT_TRUE(ctrl.GetPathName().IsEmpty());
}

// With this style DoBrowse runs the file dialog; the names hold a folder and three files.
TEST_F(BrowseTest, FileDialogWithThreeFiles)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER);
    ctrl.SetDialogTitle(L"Choose files");
    file.names = Names({L"C:\\data", L"a.txt", L"b.txt", L"c.txt"});
    EXPECT_EQ(ctrl.DoBrowse(), 1);

    // The default flags must all reach the dialog, which may carry more; the name buffer holds
    // 65535 characters.
    EXPECT_EQ(file.flags & 0x882202u, 0x882202u);
    EXPECT_EQ(file.capacity, 65535u);
    EXPECT_EQ(file.firstChar, 0);   // the dialog starts without a file name
    EXPECT_EQ(file.title, CString(L"Choose files"));
    EXPECT_TRUE(file.open);
    // Each name is joined to the folder with a backslash. After the three paths, the walk yields
    // one empty entry before the position ends.
    EXPECT_EQ(ctrl.GetSelectedCount(), 3);
    std::vector<CString> expected = {L"C:\\data\\a.txt", L"C:\\data\\b.txt", L"C:\\data\\c.txt", L""};
    EXPECT_EQ(Walk(), expected);
    // Only the first selected file is shown and reported as the path.
    EXPECT_EQ(EditText(), CString(L"C:\\data\\a.txt"));
    EXPECT_EQ(ctrl.GetPathName(), CString(L"C:\\data\\a.txt"));

    // A cancelled dialog changes nothing.
    file.answer = IDCANCEL;
    // Cancel returns 2 and leaves the selection count and the edit text as they were.
    EXPECT_EQ(ctrl.DoBrowse(), 2);
    EXPECT_EQ(ctrl.GetSelectedCount(), 3);
    EXPECT_EQ(EditText(), CString(L"C:\\data\\a.txt"));
}

TEST_F(BrowseTest, SetPathAfterSeveralFilesWalksOnlyThatPath)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER);
    file.names = Names({L"C:\\a-rather-long-folder-name", L"first.txt", L"second.txt", L"third.txt"});
    ASSERT_EQ(ctrl.DoBrowse(), 1);
    // A single path replaces the three-file selection: the count drops to 1 and the walk yields
    // that path, then an empty entry.
    ctrl.SetPathName(L"C:\\x");
    EXPECT_EQ(ctrl.GetSelectedCount(), 1);
    std::vector<CString> expected = {L"C:\\x", L""};
    EXPECT_EQ(Walk(), expected);
    // Null clears the path: there is nothing to walk and GetPathName is empty.
    ctrl.SetPathName(nullptr);
    EXPECT_EQ(ctrl.GetStartPosition(), nullptr);
    EXPECT_TRUE(ctrl.GetPathName().IsEmpty());
}

TEST_F(BrowseTest, PartsOfThePath)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER);
    // Drive is the part up to the colon; dir drops the trailing backslash; name is what follows
    // the last backslash; title and ext split that name at its last dot, without the dot. So
    // "name.tar.gz" gives "name.tar" and "gz".
    ctrl.SetPathName(L"C:\\dir\\sub\\name.tar.gz");
    EXPECT_EQ(ctrl.GetFileDrive(), CString(L"C:"));
    EXPECT_EQ(ctrl.GetFileDir(), CString(L"C:\\dir\\sub"));
    EXPECT_EQ(ctrl.GetFileName(), CString(L"name.tar.gz"));
    EXPECT_EQ(ctrl.GetFileTitle(), CString(L"name.tar"));
    EXPECT_EQ(ctrl.GetFileExt(), CString(L"gz"));
    // For a 2100-character path with no separators, both drive and name come back empty.
    ctrl.SetPathName(CString(L'x', 2100));
    EXPECT_TRUE(ctrl.GetFileDrive().IsEmpty());
    EXPECT_TRUE(ctrl.GetFileName().IsEmpty());
}

TEST_F(BrowseTest, TypedPath)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER | BC_CTL_ALLOWEDIT);
    ctrl.SetPathName(L"C:\\Reports");
    EXPECT_EQ(ctrl.GetPathName(), CString(L"C:\\Reports"));
    ctrl.GetEditCtrl().SetWindowText(L"c:\\REPORTS");   // differs only in case: not typed
    EXPECT_EQ(ctrl.GetPathName(), CString(L"C:\\Reports"));
    // Text that differs from the set path is taken as typed: GetPathName returns it, and the walk
    // holds just that one entry with no trailing empty one.
    ctrl.GetEditCtrl().SetWindowText(L"D:\\Typed");
    EXPECT_EQ(ctrl.GetPathName(), CString(L"D:\\Typed"));
    std::vector<CString> expected = {L"D:\\Typed"};
    EXPECT_EQ(Walk(), expected);

    // Read-only edit box: text changes are not taken as typing.
    ctrl.ModifyButtonStyle(BC_CTL_ALLOWEDIT, 0);
    ctrl.SetPathName(L"C:\\Set");
    // With the edit box read-only again, changing its text programmatically does not override the
    // path that was set.
    ctrl.GetEditCtrl().SetWindowText(L"E:\\Other");
    EXPECT_EQ(ctrl.GetPathName(), CString(L"C:\\Set"));
}

// A path recorded as typed while editing was allowed does not survive a later SetPathName; the
// edit box and GetPathName both show the new path.
TEST_F(BrowseTest, SetPathReplacesAnEarlierTypedPath)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER | BC_CTL_ALLOWEDIT);
    ctrl.GetEditCtrl().SetWindowText(L"D:\\Typed");
    ctrl.ModifyButtonStyle(BC_CTL_ALLOWEDIT, 0);
    ctrl.SetPathName(L"C:\\Set");
    EXPECT_EQ(EditText(), CString(L"C:\\Set"));
    EXPECT_EQ(ctrl.GetPathName(), CString(L"C:\\Set"));
}

TEST_F(BrowseTest, UserBrowsesPostACommandToTheParent)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER);
    // Every dialog is cancelled, so each browse leaves the path unchanged and notifies with 2.
    file.answer = IDCANCEL;
    CRect b = ctrl.GetButtonRect();
    CPoint inside = b.CenterPoint();

    // Click and release on the button.
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    // Pressed as soon as the mouse goes down on the button; the release inside the button runs the
    // dialog.
    EXPECT_TRUE(ctrl.IsPressed());
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
    // Space released on the button.
    ctrl.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_TRUE(ctrl.IsPressed());
    ctrl.SendMessage(WM_KEYUP, VK_SPACE, 1);
    EXPECT_FALSE(ctrl.IsPressed());
    // Enter in the edit box, through the message loop.
    ctrl.GetEditCtrl().PostMessage(WM_KEYDOWN, VK_RETURN, 1);
    // Enter was posted rather than sent, so it reaches the control only through this loop,
    // including AfxPreTranslateMessage.
    Pump();

    // Three browses (click, Space, Enter): each opened the dialog once, sent the notify message
    // with 2, and posted a WM_COMMAND whose low word is the control id and whose high word is 0.
    EXPECT_EQ(file.calls, 3);
    int commands = 0, notifies = 0;
    for (const Notice& n : host.notices) {
        if (n.message == WM_COMMAND) {
            commands++;
            EXPECT_EQ(n.wParam, MAKEWPARAM(IDC_BROWSE, 0));
        } else {
            notifies++;
            EXPECT_EQ(n.wParam, 2u);
        }
    }
    EXPECT_EQ(commands, 3);
    EXPECT_EQ(notifies, 3);

    // Releasing outside the button opens nothing.
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    // (2,2) lies outside the button, which is on the right in this style, so the release opens no
    // dialog and clears the pressed state.
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
    EXPECT_EQ(file.calls, 3);
    EXPECT_FALSE(ctrl.IsPressed());
}

TEST_F(BrowseTest, FlatButtonShowsEdgesOnlyWhileHoveredOrPressed)
{
    Make(0xA6);
    CRect b = ctrl.GetButtonRect();
    // Repaints synchronously, then reads the pixel at the button's top-left, where its edge is
    // drawn.
    auto corner = [&]() {
        ctrl.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CClientDC dc(&ctrl);
        return dc.GetPixel(b.left, b.top);
    };
    // At rest, the flat button shows no edge: its corner is plain face colour.
    EXPECT_EQ(corner(), ::GetSysColor(COLOR_BTNFACE));

    CPoint inside = b.CenterPoint();
    CPoint screen = inside;
    ctrl.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The real cursor is moved too, because leaving is detected from the actual cursor position
    // while messages are pumped, as the wait below relies on.
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_TRUE(ctrl.IsHovered());
    EXPECT_EQ(corner(), ::GetSysColor(COLOR_BTNHIGHLIGHT));   // raised

    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    EXPECT_EQ(corner(), ::GetSysColor(COLOR_3DDKSHADOW));     // sunken

    // Leaving with the button held shows it unpressed.
    CPoint away(screen.x - 150, screen.y);
    ::SetCursorPos(away.x, away.y);
    // 150 px to the left is outside the button; once the control notices, hover and pressed both
    // clear even though the mouse button is still down.
    EXPECT_TRUE(PumpUntil([&] { return !ctrl.IsHovered(); }));
    EXPECT_FALSE(ctrl.IsPressed());
    EXPECT_EQ(corner(), ::GetSysColor(COLOR_BTNFACE));
    // Releasing far outside runs neither the file dialog nor the folder browser.
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-100, inside.y));
    EXPECT_EQ(file.calls + folder.calls, 0);
}

TEST_F(BrowseTest, FocusGoesToTheEditBoxWithItsTextSelected)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER);
    ctrl.SetPathName(L"C:\\data\\file.txt");
    host.SetFocus();
    // Focus given to the control moves to the edit box, which selects all 16 characters of
    // "C:\data\file.txt" (2+1+4+1+8).
    ctrl.SetFocus();
    EXPECT_EQ(::GetFocus(), ctrl.GetEditCtrl().m_hWnd);
    int start = -1, end = -1;
    ctrl.GetEditCtrl().GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 16);

    // When the focus leaves, the focus timer removes the selection.
    host.SetFocus();
    // The selection counts as removed when start equals end; PumpUntil returns false if that never
    // happens within its cap.
    EXPECT_TRUE(PumpUntil([&] {
        int s = -1, e = -1;
        ctrl.GetEditCtrl().GetSel(s, e);
        return s == e;
    }));
}

// Enabling or disabling the control carries over to its edit box in both directions.
TEST_F(BrowseTest, DisablingDisablesTheEditBox)
{
    Make(BC_BTN_ICON | BC_ICO_FOLDER);
    ctrl.EnableWindow(FALSE);
    EXPECT_FALSE(ctrl.GetEditCtrl().IsWindowEnabled());
    ctrl.EnableWindow(TRUE);
    EXPECT_TRUE(ctrl.GetEditCtrl().IsWindowEnabled());
}

// Bound to a captioned push button of a window: the caption becomes the button text and sizes
// the button.
TEST_F(BrowseTest, BindingTakesTheCaptionAsButtonText)
{
    // A 300 px push button with the same id as IDC_BROWSE; the font is set before binding so that
    // the caption can be measured.
    HWND hButton = ::CreateWindowExW(0, L"BUTTON", L"Choose a folder", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                     10, 40, 300, 22, host.m_hWnd, (HMENU)(UINT_PTR)IDC_BROWSE, nullptr, nullptr);
    ::SendMessageW(hButton, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
    ctrl.SetButtonStyle(0);   // text button, set before binding
    // Binding moves the caption into the button text and empties the window's own text. The
    // caption makes the button wider than an icon button's 27 px and its content wider than 16 px,
    // and the edit box is created during binding.
    ASSERT_TRUE(ctrl.SubclassWindow(hButton));
    EXPECT_EQ(ctrl.GetButtonText(), CString(L"Choose a folder"));
    EXPECT_EQ(::GetWindowTextLengthW(hButton), 0);
    EXPECT_GT(ctrl.GetButtonRect().Width(), 27);
    EXPECT_GT(ctrl.GetContentRect().Width(), 16);
    EXPECT_TRUE(::IsWindow(ctrl.GetEditCtrl().m_hWnd));
}

} // namespace
