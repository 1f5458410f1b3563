// A permission-gated command does nothing without its permission, however its WM_COMMAND
// arrives. Here it comes as a control's notification (a window handle in lParam), which the
// class library carries out without asking the command's update handler, as another process
// can post it to the main window.
#include <gtest/gtest.h>
#include "workstation_fixture.h"
#include "app/user.h"
#include "resource.h"
#include <functional>

namespace {

class PostedCommands : public WorkstationTest {
protected:
    // What a command could change: the document as saving would write it and its modified
    // flag, the current coupon, the lists, the preferences as the settings file holds them,
    // live mode, the end-of-probe offsets and the permission mask.
    struct State {
        std::vector<BYTE> document;
        BOOL modified = FALSE;
        std::vector<int> couponRows, measured;
        int definitionItems = 0, couponItems = 0;
        std::vector<BYTE> settings;
        int liveMode = 0;
        std::vector<int> offsets;
        int permissions = 0;
        bool operator==(const State& o) const
        {
            return document == o.document && modified == o.modified && couponRows == o.couponRows &&
                   measured == o.measured && definitionItems == o.definitionItems && couponItems == o.couponItems &&
                   settings == o.settings && liveMode == o.liveMode && offsets == o.offsets &&
                   permissions == o.permissions;
        }
    };

    State Snapshot()
    {
        State s;
        s.document = Archived([&](CArchive& ar) { Doc()->Serialize(ar); });
        s.modified = Doc()->IsModified();
        for (CTraceDef* d = Doc()->m_pDefinitions; d; d = d->m_pNext) {
            s.couponRows.push_back(d->m_nCouponRow);
            s.measured.push_back(d->m_bMeasured);
        }
        s.definitionItems = View()->m_listDefs.GetItemCount();
        s.couponItems = View()->m_listCoupons.GetItemCount();
        s.settings = Archived([&](CArchive& ar) { static_cast<CSettings*>(frame)->Serialize(ar); });
        s.liveMode = frame->m_bLiveMode;
        s.offsets.assign(EndOfProbeOffsets, EndOfProbeOffsets + 9);
        s.permissions = theApp.UserPermissions;
        return s;
    }

    // The command as a notification from a window that is not the program's.
    void Post(UINT nID)
    {
        frame->PostMessage(WM_COMMAND, MAKEWPARAM(nID, 0), (LPARAM)::GetDesktopWindow());
        Pump();
    }

    void Measure(int row)
    {
        Select(View()->m_listDefs, row);
        View()->SendMessage(WM_PERFORM_TEST);
    }
};

TEST_F(PostedCommands, EveryGatedCommandChangesNothingAtPermissionZero)
{
    Coupon(0, 50.0);
    Coupon(1, 50.0);
    Open({{L"A", 0, 50.0}, {L"B", 1, 50.0}});
    // Something for every command to act on: a logged coupon, an accepted trace of the
    // current coupon, a measurement, a definition on the clipboard, a selected row in both
    // lists, and a document with changes not yet saved.
    Measure(0);
    View()->SendMessage(WM_ACCEPT_TRACE);
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    Measure(0);
    View()->SendMessage(WM_ACCEPT_TRACE);
    Measure(1);
    Select(View()->m_listDefs, 0);
    Menu(ID_DEF_COPY);
    Select(View()->m_listCoupons, 0);
    ASSERT_NE(Doc()->m_pTraces, nullptr);
    ASSERT_NE(theApp.m_pClipboard, nullptr);
    ASSERT_TRUE(Doc()->IsModified());
    ASSERT_TRUE(theApp.m_bTdrReady);

    theApp.UserPermissions = 0;
    const State before = Snapshot();
    const struct { UINT id; const char* name; } commands[] = {
        // the test flow
        {ID_PERFORM_TEST, "Perform Test"}, {ID_LIVE_MODE, "Live Mode"}, {ID_LOG_COUPON_DATA, "Log Coupon Data"},
        {ID_AUTO_ADVANCE_NONE, "Auto Advance None"}, {ID_AUTO_ADVANCE_TEST, "Auto Advance After Test"},
        {ID_AUTO_ADVANCE_PASS, "Auto Advance After Pass"}, {ID_AUTO_LOG, "Auto Log"}, {ID_SOUNDS, "Sounds"},
        {ID_SET_NEXT_SERIAL, "Set Next Serial #"},
        // the view's menus
        {ID_XORIGIN_CABLE, "End of Cable"}, {ID_XORIGIN_PROBE, "End of Probe"}, {ID_SHOW_CURSORS, "Show Cursors"},
        {ID_USER_MANAGER, "User Manager"},
        // definitions and coupons
        {ID_DEF_INSERT, "Insert"}, {ID_DEF_EDIT, "Edit"}, {ID_EDIT_TEST_DEFINITION, "Edit Test Definition"},
        {ID_DEF_DELETE, "Delete"}, {ID_DEF_CUT, "Cut"}, {ID_DEF_PASTE, "Paste"},
        {ID_SAVE_AS_NEW_TEST, "Save as New Test"}, {ID_MODIFY_CURRENT_TEST, "Modify Current Test"},
        {ID_SNAP_TO_CURSORS, "Snap Test to Cursors"}, {ID_SNAP_TO_PERCENT, "Snap Test to % of Cursors"},
        {ID_VIRTUAL_RETEST, "Virtual Retest"}, {ID_EDIT_COUPON, "Edit Coupon"},
        // reports and exports
        {ID_PRINT_DEFINITIONS, "Print Definitions"}, {ID_PRINT_GRAPH, "Print Graph"},
        {ID_PRINT_SUMMARY, "Print Test Summary"}, {ID_PRINT_CONTEXT, "Print"}, {ID_PRINT_PREVIEW_CONTEXT, "Print Preview"},
        {ID_FILE_PRINT, "File Print"}, {ID_FILE_PRINT_DIRECT, "File Print Direct"},
        {ID_FILE_PRINT_PREVIEW, "File Print Preview"}, {ID_EXPORT_SUMMARY, "Export 1-Summary"},
        {ID_EXPORT_BRIEF, "Export 2-Brief"}, {ID_EXPORT_COMPLETE, "Export 3-Complete"},
        {ID_CREATE_REPORT_FULL, "Create Report Full"}, {ID_CREATE_REPORT_INCREMENTAL, "Create Report Incremental"},
        // the main frame's
        {ID_COLORS, "Colors"}, {ID_CALIBRATE, "Calibrate"}, {ID_SET_OUTPUT_FILE, "Set Output File"},
        {ID_SET_DIRECTORIES, "Set Directories"}, {ID_FIND_END_OF_PROBE, "Find End of Probe"},
        {ID_SHOW_END_OF_PROBE, "Show End of Probe"}, {ID_CUSTOMER_INFO, "Customer Info"},
        {ID_DEFAULT_TEST_DEF, "Default Test Def"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        Post(c.id);
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_TRUE(dialogs.unexpected.empty());   // no dialog, no file chooser, no print dialog
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_TRUE(prompts.empty());
        dialogs.unexpected.clear();
        dialogs.boxes.clear();
        prompts.clear();
    }

    // The same notifications reach the handlers that had no check of their own: with the
    // permissions each changes what it is for.
    theApp.UserPermissions = -1;
    const UINT reached[] = {ID_AUTO_ADVANCE_TEST, ID_AUTO_ADVANCE_PASS, ID_AUTO_ADVANCE_NONE,
                            ID_AUTO_LOG, ID_SOUNDS, ID_LIVE_MODE, ID_LIVE_MODE};
    for (UINT id : reached) {
        SCOPED_TRACE(id);
        const State was = Snapshot();
        Post(id);
        EXPECT_FALSE(Snapshot() == was);
    }
    const size_t loggedBefore = Archived([&](CArchive& ar) { Doc()->Serialize(ar); }).size();
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Post(ID_LOG_COUPON_DATA);
    EXPECT_GT(Archived([&](CArchive& ar) { Doc()->Serialize(ar); }).size(), loggedBefore);
}


// ---- a permission that goes while the command's dialog is open ------------------------------

// A file dialog answered by the test: a logout arrives while it is "open", then a file is
// chosen.
struct LogoutInFileDialog {
    CMainFrame* frame;
    CString path;
    bool logout;
    static INT_PTR Choose(CFileDialog* pDialog, void* user)
    {
        LogoutInFileDialog* s = static_cast<LogoutInFileDialog*>(user);
        if (s->logout)
            s->frame->SendMessage(WM_COMMAND, ID_LOGOUT);
        pDialog->SetPathNameForTest(s->path);
        return IDOK;
    }
};

// A command that checked its permission before its dialog checks it again when the dialog
// returns: a Logout that the dialog's message loop carried out while it was open leaves
// everything as it was, and the operator is told. The same dialogs without the logout do
// their work.
TEST_F(PostedCommands, ALogoutWhileTheDialogIsOpenStopsWhatTheCommandWouldDo)
{
    using D = DialogDriver;
    Coupon(0, 50.0);
    Open({{L"A", 0, 50.0}, {L"B", 0, 50.0}});
    Measure(0);
    View()->SendMessage(WM_ACCEPT_TRACE);
    dialogs.Then([](HWND h) { ::SendMessageW(h, WM_COMMAND, IDOK, 0); });
    Menu(ID_LOG_COUPON_DATA);
    ASSERT_NE(Doc()->m_pTraces, nullptr);
    // With users a logout takes every permission.
    auto loginAsBoss = [] {
        if (theApp.m_pUsers == nullptr) {
            CUser* boss = new CUser;
            boss->m_strName = L"boss";
            boss->m_nPermissions = -1;
            boss->m_bMaster = 1;
            theApp.m_pUsers = boss;
        }
        theApp.UserPermissions = -1;
    };

    const CString file = folder.Path(L"chosen.out");
    using Type = std::function<void(HWND)>;
    const struct {
        const char* name;
        UINT id;
        Type type;          // what the operator enters in the dialog (null: a file dialog)
        bool changes;       // the dialog's OK without the logout changes the state
    } cases[] = {
        {"Insert", ID_DEF_INSERT, [](HWND h) { D::SetText(h, IDC_CRIT_NAME, L"New"); }, true},
        {"Edit", ID_DEF_EDIT, [](HWND h) { D::SetText(h, IDC_CRIT_NAME, L"Renamed"); }, true},
        {"Save as New Test", ID_SAVE_AS_NEW_TEST, [](HWND) {}, true},
        {"Snap Test to % of Cursors", ID_SNAP_TO_PERCENT, [](HWND) {}, true},
        {"Log Coupon Data", ID_LOG_COUPON_DATA, [](HWND) {}, true},
        {"Set Next Serial #", ID_SET_NEXT_SERIAL, [](HWND h) { D::SetText(h, IDC_SERIALNUM_NEXT, L"Z-9"); }, true},
        {"Edit Coupon", ID_EDIT_COUPON, [](HWND h) { D::SetText(h, IDC_COUPON_SERIAL, L"X-1"); }, true},
        {"Customer Info", ID_CUSTOMER_INFO, [](HWND h) { D::SetText(h, IDC_PREF_COMPANY, L"ACME"); }, true},
        {"Default Test Def", ID_DEFAULT_TEST_DEF, [](HWND h) { D::SetText(h, IDC_CRIT_NAME, L"Default"); }, true},
        {"Colors", ID_COLORS, [](HWND) {}, false},
        {"Set Directories", ID_SET_DIRECTORIES, [](HWND) {}, false},
        {"Find End of Probe", ID_FIND_END_OF_PROBE, [](HWND) {}, false},
        {"Calibrate (Save)", ID_CALIBRATE, [](HWND) {}, false},
        {"User Manager", ID_USER_MANAGER, [](HWND h) { D::Click(h, IDC_USERS_CLEAR_PASSWORDS); }, false},
        {"Export 1-Summary", ID_EXPORT_SUMMARY, nullptr, false},
        {"Create Report Full", ID_CREATE_REPORT_FULL, nullptr, true},
        {"Set Output File", ID_SET_OUTPUT_FILE, nullptr, false},
    };
    for (const auto& c : cases) {
        for (bool logout : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (logout ? ", logged out meanwhile" : ", still logged in"));
            loginAsBoss();
            Select(View()->m_listDefs, 0);
            Select(View()->m_listCoupons, View()->m_listCoupons.GetItemCount() - 1);
            ::DeleteFileW(file);
            const CString outputFile = theApp.m_strOutputFile;
            State before = Snapshot();
            LogoutInFileDialog chooser{frame, file, logout};
            if (c.type) {
                const Type type = c.type;
                dialogs.Then([this, type, logout](HWND h) {
                    type(h);
                    if (logout)
                        frame->PostMessage(WM_COMMAND, ID_LOGOUT);
                    ::PostMessageW(h, WM_COMMAND, IDOK, 0);
                });
            } else {
                AfxSetFileDialogHook(&LogoutInFileDialog::Choose, &chooser);
            }
            dialogs.boxes.clear();
            Menu(c.id);
            AfxSetFileDialogHook(nullptr);
            EXPECT_TRUE(dialogs.unexpected.empty());
            dialogs.unexpected.clear();
            if (logout) {
                // (Without the logout, User Manager's Clear all Passwords takes the users.)
                ASSERT_NE(theApp.m_pUsers, nullptr);
                EXPECT_EQ(theApp.m_pUsers->m_strName, CString(L"boss"));
                before.permissions = 0;
                EXPECT_TRUE(Snapshot() == before);
                EXPECT_EQ(::GetFileAttributesW(file), INVALID_FILE_ATTRIBUTES);
                EXPECT_EQ(theApp.m_strOutputFile, outputFile);
                ASSERT_EQ(dialogs.boxes.size(), 1u);
                EXPECT_EQ(dialogs.boxes[0].caption, L"Not Permitted");
            } else {
                for (const D::Box& b : dialogs.boxes)
                    EXPECT_NE(b.caption, L"Not Permitted");
                if (c.changes) {
                    EXPECT_FALSE(Snapshot() == before);
                }
                if (!c.type) {
                    EXPECT_TRUE(::GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES ||
                                theApp.m_strOutputFile != outputFile);
                }
            }
        }
    }

    // A question box is a dialog too: Virtual Retest asked, the logout came, Yes does nothing.
    loginAsBoss();
    Select(View()->m_listDefs, 0);
    const State before = Snapshot();
    dialogs.boxAnswer = IDYES;
    dialogs.boxes.clear();
    frame->PostMessage(WM_COMMAND, ID_LOGOUT);   // carried out by the question's message loop
    frame->SendMessage(WM_COMMAND, ID_VIRTUAL_RETEST);
    Pump();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].caption, L"Virtual Retest");
    EXPECT_EQ(dialogs.boxes[1].caption, L"Not Permitted");
    State expected = before;
    expected.permissions = 0;
    EXPECT_TRUE(Snapshot() == expected);
}

}  // namespace
