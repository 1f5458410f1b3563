// The frame's operator dialogs reached from the menus by keyboard: what they show, what bad
// input gets, and that OK changes the preferences so that they survive a restart.
#include "program_fixture.h"
#include "app/colorsdlg.h"
#include "app/directoriesdlg.h"
#include "app/user.h"
#include "controls/colourpopup.h"
#include <shlobj.h>

using D = DialogDriver;

namespace {

std::string Narrow(const std::wstring& w)
{
    CString s(w.c_str());
    return s.ToAnsi();
}

class FrameDialogs : public ProgramTest {
protected:
    // The program closed and started again: the settings file is written at the close and
    // read at the start.
    void Restart()
    {
        Stop();
        DialogDriver none;
        Start();
    }
    std::vector<BYTE> SettingsBytes() const { return ReadAll(CSettings::GetPath()); }

    // Space on a path browse control opens the folder browser, where the folder is picked.
    // The browser is a stand-in that answers with the folder: Wine's own fills its tree after
    // it shows and, on a busy machine, may put its first selection back over the pick.
    static void PickFolder(HWND dlg, int id, const CString& folder)
    {
        s_pick = folder;
        s_browsed = 0;
        CBrowseCtrl::s_pfnBrowseForFolder = [](LPBROWSEINFOW) -> PIDLIST_ABSOLUTE {
            ++s_browsed;
            return ::ILCreateFromPathW(s_pick);
        };
        HWND hBrowse = ::GetDlgItem(dlg, id);
        ::SendMessageW(hBrowse, WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessageW(hBrowse, WM_KEYUP, VK_SPACE, 0);
        CBrowseCtrl::s_pfnBrowseForFolder = ::SHBrowseForFolderW;
        EXPECT_EQ(s_browsed, 1);
    }
    static inline CString s_pick;
    static inline int s_browsed = 0;
};

}  // namespace

TEST_F(FrameDialogs, AutoLogDelayRefusesOutOfRangeAndKeepsWhatOkTook)
{
    Start();
    EXPECT_DOUBLE_EQ(Frame()->m_dAutoLogDelay, 0.7);
    {
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Auto Log Delay");
            EXPECT_EQ(D::Text(h, IDC_AUTOLOG_SECONDS), L"0.7");
            const struct { const wchar_t* typed; const wchar_t* message; } bad[] = {
                {L"12", L"between 0 and 10."}, {L"-0.5", L"between 0 and 10."}, {L"soon", L"enter a number."}};
            for (const auto& b : bad) {
                D::SetText(h, IDC_AUTOLOG_SECONDS, b.typed);
                const size_t before = drv.boxes.size();
                D::Click(h, IDOK);
                ASSERT_EQ(drv.boxes.size(), before + 1) << Narrow(b.typed);
                EXPECT_NE(drv.boxes.back().text.find(b.message), std::wstring::npos) << Narrow(drv.boxes.back().text);
                // Still open, with the field to mend in focus.
                EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, IDC_AUTOLOG_SECONDS));
                EXPECT_DOUBLE_EQ(Frame()->m_dAutoLogDelay, 0.7);
            }
            D::SetText(h, IDC_AUTOLOG_SECONDS, L"10");
            D::Click(h, IDOK);
        });
        Choose(L"Test > Auto Log Delay...");
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_DOUBLE_EQ(Frame()->m_dAutoLogDelay, 10.0);
    {
        D drv;   // Cancel keeps the value
        drv.Then([](HWND h) {
            D::SetText(h, IDC_AUTOLOG_SECONDS, L"3");
            D::Click(h, IDCANCEL);
        });
        Choose(L"Test > Auto Log Delay...");
    }
    EXPECT_DOUBLE_EQ(Frame()->m_dAutoLogDelay, 10.0);
    Restart();
    EXPECT_DOUBLE_EQ(Frame()->m_dAutoLogDelay, 10.0);
}

TEST_F(FrameDialogs, CustomerInfoTakesTheSevenLinesOnOkAndSavesEitherWay)
{
    Start();
    Frame()->m_strCompany[0] = L"Before";
    const wchar_t* typed[7] = {L"Coupon Works", L"1 Test Road", L"Unit 4", L"555-0100", L"555-0101",
                               L"lab@example.com", L"www.example.com"};
    const int ids[7] = {IDC_PREF_COMPANY, IDC_PREF_ADDRESS1, IDC_PREF_ADDRESS2, IDC_PREF_TELEPHONE,
                        IDC_PREF_FAX, IDC_PREF_EMAIL, IDC_PREF_WEB};
    {
        // Cancel: the lines stay, but the settings file is written all the same.
        ::DeleteFileW(CSettings::GetPath());
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Preferences");
            EXPECT_EQ(D::Text(h, IDC_PREF_COMPANY), L"Before");
            for (const wchar_t* label : {L"Company Name:", L"Address", L"EMail"})
                EXPECT_TRUE(D::HasChildText(h, label)) << Narrow(label);
            D::SetText(h, IDC_PREF_COMPANY, L"Typed then cancelled");
            D::Click(h, IDCANCEL);
        });
        Choose(L"Utilities > Customer Info");
        EXPECT_EQ(Frame()->m_strCompany[0], CString(L"Before"));
        EXPECT_FALSE(SettingsBytes().empty());
    }
    {
        D drv;
        drv.Then([&](HWND h) {
            for (int i = 0; i < 7; ++i)
                D::SetText(h, ids[i], typed[i]);
            D::Click(h, IDOK);
        });
        Choose(L"Utilities > Customer Info");
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Frame()->m_strCompany[i], CString(typed[i])) << i;
    CSettings onDisk;
    ASSERT_EQ(onDisk.Load(CSettings::GetPath()), CSettings::loaded);   // saved at once
    EXPECT_EQ(onDisk.m_strCompany[6], CString(typed[6]));
    Restart();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Frame()->m_strCompany[i], CString(typed[i])) << i;
}

TEST_F(FrameDialogs, DirectoriesArePickedWithTheFolderBrowserAndSavedOnOk)
{
    // Three folders that exist, to be picked in the system's folder browser.
    const CString data = m_tmp.Path(L"data"), reports = m_tmp.Path(L"reports");
    ::CreateDirectoryW(data, nullptr);
    ::CreateDirectoryW(reports, nullptr);
    Start();
    Frame()->m_strExportDir = L"c:\\exports";
    {
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"File Location Preferences");
            for (const wchar_t* label : {L"Data File Directory:", L"Report File Directory:", L"Export File Directory:"})
                EXPECT_TRUE(D::HasChildText(h, label)) << Narrow(label);
            for (int id : {IDC_DIR_DATA, IDC_DIR_REPORT, IDC_DIR_EXPORT}) {
                CBrowseCtrl* pBrowse = DYNAMIC_DOWNCAST(CBrowseCtrl, CWnd::FromHandlePermanent(::GetDlgItem(h, id)));
                ASSERT_NE(pBrowse, nullptr);
                EXPECT_EQ(pBrowse->GetButtonStyle(), (DWORD)0xA6);   // folder picker, magnifier, flat
            }
            // The path shows in the control's edit box.
            EXPECT_EQ(D::Text(::GetDlgItem(h, IDC_DIR_EXPORT), 12345), L"c:\\exports");
            PickFolder(h, IDC_DIR_DATA, data);
            EXPECT_EQ(CString(D::Text(::GetDlgItem(h, IDC_DIR_DATA), 12345).c_str()).CompareNoCase(data), 0);
            PickFolder(h, IDC_DIR_REPORT, reports);
            D::Click(h, IDOK);
        });
        Choose(L"Utilities > Set Directories");
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_EQ(Frame()->m_strDataDir.CompareNoCase(data), 0) << Frame()->m_strDataDir.ToAnsi();
    EXPECT_EQ(Frame()->m_strReportDir.CompareNoCase(reports), 0);
    EXPECT_EQ(Frame()->m_strExportDir, CString(L"c:\\exports"));
    {
        D drv;   // Cancel after a pick changes nothing
        drv.Then([&](HWND h) {
            PickFolder(h, IDC_DIR_DATA, reports);
            D::Click(h, IDCANCEL);
        });
        Choose(L"Utilities > Set Directories");
    }
    EXPECT_EQ(Frame()->m_strDataDir.CompareNoCase(data), 0);
    Restart();
    EXPECT_EQ(Frame()->m_strDataDir.CompareNoCase(data), 0);
    EXPECT_EQ(Frame()->m_strReportDir.CompareNoCase(reports), 0);
}

TEST_F(FrameDialogs, ColoursPreviewOnTheChartAtOnceCancelPutsThemBackOkSavesThem)
{
    Start();
    CPeltaView* pView = ActiveView();
    ASSERT_NE(pView, nullptr);
    const COLORREF oldTrace = Frame()->m_crTrace, oldBackground = Frame()->m_crBackground;
    const COLORREF red = CColourPopup::PopupColours[16].crColour;   // cell (2, 0)
    ::DeleteFileW(CSettings::GetPath());

    // Picks red in a colour button's popup with the keyboard, as a user would.
    auto pickRed = [&](HWND dlg, int id) {
        D::Click(dlg, id);   // opens the popup under the button
        CColourPopup* popup = dynamic_cast<CColourPopup*>(CWnd::FromHandlePermanent(::GetCapture()));
        ASSERT_NE(popup, nullptr);
        // From no highlight Down goes to "More Colors...", "Automatic", then down the first
        // column: black, dark red, red.
        for (int i = 0; i < 5; ++i)
            popup->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
        popup->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    };
    {
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Display Colors");
            for (const wchar_t* label : {L"Background", L"Grid", L"Criteria Box", L"Parameters", L"Trace", L"Axis",
                                         L"Loss Comp", L"Cursors"})
                EXPECT_TRUE(D::HasChildText(h, label)) << Narrow(label);
            pickRed(h, IDC_COLOR_BACKGROUND);
            // Shown at once: the frame's colour and the chart of the open document.
            EXPECT_EQ(Frame()->m_crBackground, red);
            EXPECT_EQ(pView->m_chart.GetBackColor(), red);
            D::Click(h, IDCANCEL);
        });
        Choose(L"Utilities > Colors");
    }
    EXPECT_EQ(Frame()->m_crBackground, oldBackground);
    EXPECT_EQ(pView->m_chart.GetBackColor(), oldBackground);
    EXPECT_TRUE(SettingsBytes().empty());   // Cancel writes nothing
    {
        D drv;
        drv.Then([&](HWND h) {
            pickRed(h, IDC_COLOR_TRACE);
            D::Click(h, IDOK);
        });
        Choose(L"Utilities > Colors");
    }
    EXPECT_EQ(Frame()->m_crTrace, red);
    EXPECT_NE(oldTrace, red);
    CSettings onDisk;
    ASSERT_EQ(onDisk.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_EQ(onDisk.m_crTrace, red);
    Restart();
    EXPECT_EQ(Frame()->m_crTrace, red);
    EXPECT_EQ(Frame()->m_crBackground, oldBackground);
}

TEST_F(FrameDialogs, FileNewAsksForTheBoardDetailsOfTheNewDocument)
{
    Start();
    CPeltaDoc* first = ActiveDocument();
    {
        D drv;
        drv.Then([](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Board Details");
            D::SetText(h, IDC_BOARD_CUSTOMER, L"Acme Boards");
            D::SetText(h, IDC_BOARD_WORK_ORDER, L"WO-17");
            D::Click(h, IDOK);
        });
        Choose(L"File > New");
        EXPECT_TRUE(drv.unexpected.empty());
    }
    CPeltaDoc* second = ActiveDocument();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->m_strCustomer, CString(L"Acme Boards"));
    EXPECT_EQ(second->m_strWorkOrder, CString(L"WO-17"));
    EXPECT_TRUE(second->IsModified());   // what was typed is asked about at close
    EXPECT_TRUE(first->m_strCustomer.IsEmpty());
    {
        D drv;   // Ctrl+N, cancelled: a new document with empty details
        drv.Then([](HWND h) {
            D::SetText(h, IDC_BOARD_CUSTOMER, L"Not this");
            D::Click(h, IDCANCEL);
        });
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;   // Ctrl held while N goes down and up
        ::SetKeyboardState(keys);
        Key('N');
        Pump();
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    }
    EXPECT_EQ(Documents().size(), 3u);
    EXPECT_TRUE(ActiveDocument()->m_strCustomer.IsEmpty());
}

// Without an instrument nothing is found: the stored offset stays and the operator is told.
TEST_F(FrameDialogs, FindEndOfProbeWithoutAnInstrumentKeepsTheOffsetAndSaysWhy)
{
    Start();   // no instrument
    EndOfProbeOffsets[2] = 500;
    {
        D drv;
        drv.Then([](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Select Channel");
            D::Click(h, IDCANCEL);
        });
        Choose(L"Hardware > Find End of Probe");
        EXPECT_TRUE(drv.boxes.empty());
    }
    EXPECT_EQ(EndOfProbeOffsets[2], 500);
    {
        D drv;
        drv.Then([](HWND h) {
            ::SendDlgItemMessageW(h, IDC_CHANNEL_COMBO, CB_SETCURSEL, 2, 0);
            D::Click(h, IDOK);
        });
        Choose(L"Hardware > Find End of Probe");
        ASSERT_EQ(1u, drv.boxes.size());
        EXPECT_EQ(L"Find End of Probe", drv.boxes[0].caption);
        EXPECT_EQ(L"The TDR hardware is not responding.\n\nThe end of probe of Single - 3 stays at 500 samples.",
                  drv.boxes[0].text);
    }
    EXPECT_EQ(EndOfProbeOffsets[2], 500);
    EndOfProbeOffsets[2] = 376;
}

TEST_F(FrameDialogs, ShowEndOfProbeTogglesItsCheckAndSavesAtOnce)
{
    Start();
    ASSERT_EQ(Frame()->m_bShowEndOfProbe, 0);
    Choose(L"Hardware > Show End of Probe");
    EXPECT_EQ(Frame()->m_bShowEndOfProbe, 1);
    CSettings onDisk;
    ASSERT_EQ(onDisk.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_EQ(onDisk.m_bShowEndOfProbe, 1);
    OpenAndClose(TopIndex(L"Hardware"));
    std::vector<Item> items = ReadMenus();
    EXPECT_TRUE(Find(items, L"Hardware > Show End of Probe")->checked);
}

TEST_F(FrameDialogs, SetOutputFileGoesToTheInstrumentAndTheSettings)
{
    Start();
    const CString chosen = m_tmp.Path(L"samples.csv");
    {
        D drv;
        drv.Then([&](HWND h) {
            // The file name box of the system's Save dialog, then Save.
            HWND name = ::GetDlgItem(h, 0x47C);
            if (name == nullptr)
                name = ::GetDlgItem(h, 0x480);
            ASSERT_NE(name, nullptr);
            ::SetWindowTextW(name, chosen);
            D::Click(h, IDOK);
        });
        Choose(L"Utilities > Set Output File");
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_EQ(theApp.m_strOutputFile.CompareNoCase(chosen), 0) << theApp.m_strOutputFile.ToAnsi();
    EXPECT_EQ(OutputFilePath.CompareNoCase(chosen), 0);
    CSettings onDisk;
    ASSERT_EQ(onDisk.Load(CSettings::GetPath()), CSettings::loaded);
    EXPECT_EQ(onDisk.m_strOutputFile.CompareNoCase(chosen), 0);
}

TEST_F(FrameDialogs, SetNextSerialNeedsThePreferencesPermission)
{
    Start();
    theApp.UserPermissions = PERM_PERFORM_TESTS;
    {
        D drv;   // sent as the menu would send it: nothing opens without the permission
        ActiveView()->SendMessage(WM_COMMAND, ID_SET_NEXT_SERIAL);
        Pump();
        EXPECT_TRUE(drv.unexpected.empty());
    }
    EXPECT_FALSE(Find(ReadMenus(), L"Test > Set Next Serial #")->enabled);
    theApp.UserPermissions = PERM_MODIFY_PREFERENCES;
    {
        D drv;
        drv.Then([](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Serial Number");
            D::SetText(h, IDC_SERIALNUM_NEXT, L"C-0100");
            D::Click(h, IDOK);
        });
        Choose(L"Test > Set Next Serial #");
    }
    EXPECT_EQ(ActiveDocument()->m_strNextSerial, CString(L"C-0100"));
}
