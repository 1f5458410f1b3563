#include "peltascript.h"
#include "mainfrm.h"
#include "childfrm.h"
#include "peltascriptdoc.h"
#include "peltascriptview.h"
#include "usersfile.h"
#include "logindlg.h"
#include "usersdlg.h"
#include "tracedef.h"
#include "controls/splashscreenex.h"
#include "mainroad_ids.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/instrumentclaim.h"

// The command line: "Characterize" switches on characterize mode (read by the main frame
// from the process's command line); it is not a document to open.
class CPeltaCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override
    {
        if (!bFlag && CString(pszParam) == L"Characterize") {
            ParseLast(bLast);
            return;
        }
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }
};

BEGIN_MESSAGE_MAP(CPeltaApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CPeltaApp theApp;

// The instrument is looked for when the program starts (StartInstrument), not when this
// global object is made: nothing of the program runs yet then, not even a test's driver.
CPeltaApp::CPeltaApp()
    : CWinApp(L"PeltaScript"), m_device(CTdrDevice::Unprobed()), m_strOutputFile(L"c:\\tdr.csv")
{
}

CPeltaApp::~CPeltaApp()
{
    FreeClipboard();
    CUsersFile::FreeList(m_pUsers);
}

BOOL CPeltaApp::InitInstance()
{
    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();

    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    SetRegistryKey(L"Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);

    CMultiDocTemplate* pDocTemplate = new CMultiDocTemplate(IDR_PELTATYPE, RUNTIME_CLASS(CPeltaDoc),
                                                            RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CPeltaView));
    AddDocTemplate(pDocTemplate);

    CMainFrame* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME))
        return FALSE;   // a frame that failed to come up has deleted itself
    m_pMainWnd = pMainFrame;

    m_pMainWnd->DragAcceptFiles();
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    CPeltaCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();

    StartInstrument(pMainFrame);

    LoadUsers();
    if (m_pUsers != nullptr)
        Login();
    return TRUE;
}

void CPeltaApp::LoadUsers()
{
    CString message;
    {
        // The plain passwords of an old file cost a full hash each, once.
        CWaitCursor wait;
        CUsersFile::LoadAtStart(CUsersFile::GetPath(FALSE), m_pUsers, UserPermissions, message);
    }
    m_nNoUsersPermissions = m_pUsers == nullptr ? UserPermissions : -1;
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CPeltaApp::SaveUsers()
{
    return CUsersFile::Save(CUsersFile::GetPath(TRUE), m_pUsers);
}

void CPeltaApp::Login()
{
    CLoginDlg dlg(m_pUsers, m_pMainWnd);
    dlg.DoModal();
    UserPermissions = dlg.m_nPermissions;   // 0 when cancelled
    // With no users nobody can log in, and nobody could log in again after being locked
    // out: the program stays as it runs without users.
    if (m_pUsers == nullptr)
        UserPermissions = m_nNoUsersPermissions;
    // The user's hash was made stronger with the password just typed; when the file cannot
    // take it, the old hash keeps working.
    if (dlg.m_bRehashed)
        SaveUsers();
    // Names an earlier version took but that look like others are told to whoever can change
    // them, as the session starts: a supervisor may not open the User Manager for months.
    // Operators are not shown the other users' names.
    if ((UserPermissions & PERM_MANAGE_USERS) != 0) {
        const CString names = CUsersFile::NamesToChange(m_pUsers);
        if (!names.IsEmpty())
            ::MessageBoxW(m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr, names, L"User Names to Change",
                          MB_OK | MB_ICONINFORMATION);
    }
}

void CPeltaApp::Logout()
{
    // Without users there is nobody to log in again: logging out leaves the program as it
    // runs without users (everything permitted, or nothing after a users file that could not
    // be read). With users, every permission goes until the next login.
    UserPermissions = m_pUsers == nullptr ? m_nNoUsersPermissions : 0;
}

BOOL CPeltaApp::CanManageUsers() const
{
    return (UserPermissions & PERM_MANAGE_USERS) != 0;
}

void CPeltaApp::ManageUsers()
{
    if (!CanManageUsers())
        return;
    CUsersDlg dlg(&m_pUsers, CUsersFile::GetPath(TRUE), m_pMainWnd);
    dlg.DoModal();
}

BOOL CPeltaApp::StillPermitted(int nPermission, CWnd* pParent) const
{
    if ((UserPermissions & nPermission) == nPermission)
        return TRUE;
    const LPCWSTR text = L"The permission for this command was withdrawn while its window was open (a logout or "
                         L"another login).\n\nNothing was changed.";
    if (pParent != nullptr && pParent->GetSafeHwnd() != nullptr)
        pParent->MessageBox(text, L"Not Permitted", MB_OK | MB_ICONEXCLAMATION);
    else
        ::MessageBoxW(nullptr, text, L"Not Permitted", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CPeltaApp::StartInstrument(CWnd* pSplashParent)
{
    // The splash window covers the instrument start-up (firmware and FPGA loading may take
    // seconds). It deletes itself when its window goes; a handle kept here tells whether it
    // is still there to be hidden.
    HWND hSplash = nullptr;
    if (pSplashParent != nullptr) {
        CSplashScreenEx* pSplash = new CSplashScreenEx;
        if (pSplash->Create(pSplashParent, nullptr, 2000, 15)) {
            pSplash->SetBitmap(IDB_SPLASH, 255, 0, 255);
            pSplash->Show();
            hSplash = pSplash->GetSafeHwnd();
        } else {
            delete pSplash;
        }
    }

    const int state = ConnectInstrument();

    if (hSplash != nullptr && ::IsWindow(hSplash)) {
        CSplashScreenEx* pSplash = DYNAMIC_DOWNCAST(CSplashScreenEx, CWnd::FromHandlePermanent(hSplash));
        if (pSplash != nullptr)
            pSplash->Hide();
    }
    // An instrument that is there but did not start, or that another copy of the program
    // drives, is told at once; with none at all the program is used without one, as on a desk
    // with no instrument. A second copy is most often started on purpose, to look at other
    // documents or make reports while the first one tests: it runs as without an instrument
    // (everything else works), rather than putting the first copy's window in front.
    if (state == TDR_NOT_FOUND && m_device.GetStartFailure() == TDR_START_IN_USE) {
        CString text;
        text.Format(L"%s\n\nThis copy works without it: documents, reports and exports are available, tests and "
                    L"calibration are not. Once the other copy is closed, the next test you start here takes the "
                    L"instrument over.",
                    (LPCWSTR)InstrumentFailureText());
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    } else if (state == TDR_NOT_CONFIGURED) {
        CString text;
        text.Format(L"%s\n\nTests and calibration stay unavailable until it starts: the next test you start "
                    L"tries again.",
                    (LPCWSTR)InstrumentFailureText());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

int CPeltaApp::ConnectInstrument()
{
    // The instrument present now, reached through the driver in force.
    m_device = CTdrDevice();
    const int state = m_device.Initialize();
    m_bTdrReady = state == TDR_CONNECTED ? 1 : 0;
    m_bReadyOutput = m_bTdrReady;
    m_device.SetOuputFile(m_strOutputFile);
    m_device.WritePortType(1, 0);
    m_device.WritePortType(2, 0);
    m_device.WritePortPolarity(1, 0);
    m_device.WritePortPolarity(2, 0);
    UpdateOutputs();
    m_device.SendUSB(0xFF0C);
    return state;
}

BOOL CPeltaApp::EnsureInstrument(CWnd* pOwner)
{
    if (m_bTdrReady && m_device.GetConnectionState() == TDR_CONNECTED)
        return TRUE;
    CWaitCursor wait;
    if (ConnectInstrument() == TDR_CONNECTED) {
        // Taken over from another copy of the program, which may have found the end of the
        // probe anew and saved it: its offsets, not those read when this copy started.
        if (CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd))
            pFrame->TakeEndOfProbeOffsetsFromFile();
        return TRUE;
    }
    // An instrument that another copy drives answers it, not this one: that is said alone.
    const bool inUse = m_device.GetStartFailure() == TDR_START_IN_USE;
    CString text;
    if (inUse) {
        text.Format(L"%s\n\nThe next test you start tries again.", (LPCWSTR)InstrumentFailureText());
    } else {
        m_bNotResponding = 1;
        text.Format(L"The TDR hardware is not responding.\n\n%s\n\nThe next test you start tries again.",
                    (LPCWSTR)InstrumentFailureText());
    }
    const LPCWSTR caption = inUse ? L"TDR in use" : L"TDR not ready";
    if (pOwner != nullptr)
        pOwner->MessageBox(text, caption, MB_OK);
    else
        AfxMessageBox(text, MB_OK);
    return FALSE;
}

BOOL CPeltaApp::MayStartTests()
{
    return m_bTdrReady || m_device.GetStartFailure() == TDR_START_IN_USE;
}

BOOL CPeltaApp::InstrumentHeldElsewhere()
{
    if (m_bTdrReady && m_device.GetConnectionState() == TDR_CONNECTED)
        return FALSE;
    return CInstrumentClaim::HeldElsewhere() ? TRUE : FALSE;
}

CString CPeltaApp::InstrumentFailureText()
{
    switch (m_device.GetStartFailure()) {
    case TDR_START_OK:
        return L"The TDR instrument is running.";
    case TDR_START_NOT_FOUND:
        return L"No TDR instrument was found: check that it is plugged in and switched on.";
    case TDR_START_NO_FIRMWARE:
        return L"The TDR instrument was found, but its firmware could not be loaded: check that the firmware "
               L"file is in the program's folder.";
    case TDR_START_IN_USE:
        return L"The TDR instrument is in use by another copy of PeltaScript on this computer: one instrument "
               L"is driven by one program at a time.";
    case TDR_START_NO_FPGA:
        return L"The TDR instrument was found and its firmware loaded, but its FPGA could not be configured: "
               L"check that the FPGA file is in the program's folder.";
    case TDR_START_OUT_OF_STEP:
        return L"The TDR instrument was found and answers, but its answers could not be brought back in step "
               L"with the program's requests (an answer came late or was lost, and no check of them came "
               L"through), so its calibration was not read.";
    default:
        return L"The TDR instrument was found, but it did not answer while its calibration was read.";
    }
}

int CPeltaApp::UpdateOutputs()
{
    const int type = m_device.GetDeviceType();
    const int c = m_nSelectedChannel;
    if (type == 2)
        return m_device.SendUSB(c == 0 ? 0xF70C : c == 6 ? 0xCF0C : 0xFF0C);
    BYTE port1 = m_bReadyOutput ? 1 : 0;
    if (c == 0)
        port1 |= 0x08;
    if (c == 6)
        port1 |= 0x90;
    BYTE port2 = (type == 1 && c == 1) ? 0x08 : 0;
    m_device.WritePortState(1, port1);
    return m_device.WritePortState(2, port2);
}

int CPeltaApp::SelectChannel(int nChannel)
{
    m_nSelectedChannel = nChannel;
    return UpdateOutputs();
}

int CPeltaApp::SetReadyOutput(BYTE bReady)
{
    m_bReadyOutput = bReady;
    return UpdateOutputs();
}

void CPeltaApp::SetLandscape()
{
    PRINTDLG pd{};
    pd.lStructSize = sizeof(pd);
    if (!GetPrinterDeviceDefaults(&pd) || m_hDevMode == nullptr)
        return;
    DEVMODE* pMode = (DEVMODE*)::GlobalLock(m_hDevMode);
    if (pMode != nullptr) {
        pMode->dmOrientation = DMORIENT_LANDSCAPE;
        ::GlobalUnlock(m_hDevMode);
    }
}

void CPeltaApp::FreeClipboard()
{
    while (m_pClipboard != nullptr) {
        CTraceDef* pHead = m_pClipboard;
        m_pClipboard = pHead->m_pNext;
        pHead->m_pNext = nullptr;
        delete pHead;
    }
}

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

void CPeltaApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void CPeltaApp::OnFileOpen()
{
    CFileDialog dlg(TRUE, L"tds", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"PeltaScript Files (*.tds)|*.tds|All Files (*.*)|*.*||");
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    if (pFrame != nullptr && !pFrame->m_strDataDir.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = pFrame->m_strDataDir;
    if (dlg.DoModal() == IDOK)
        OpenDocumentFile(dlg.GetPathName());
}
