// A permission-gated command does nothing without its permission, however its WM_COMMAND
// arrives. Here it comes as a control's notification (a window handle in lParam), which the
// class library carries out without asking the command's update handler, as another process
// can post it to the main window.
#include <gtest/gtest.h>
#include "workstation_fixture.h"
#include "app/user.h"
#include "resource.h"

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

}  // namespace
