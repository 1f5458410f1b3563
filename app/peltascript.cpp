#include "peltascript.h"
#include "mainfrm.h"
#include "childfrm.h"
#include "peltascriptdoc.h"
#include "peltascriptview.h"
#include "usersfile.h"
#include "logindlg.h"

BEGIN_MESSAGE_MAP(CPeltaApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CPeltaApp theApp;

CPeltaApp::CPeltaApp() : CWinApp(L"PeltaScript"), m_strOutputFile(L"c:\\tdr.csv") {}

CPeltaApp::~CPeltaApp()
{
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

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();

    LoadUsers();
    if (m_pUsers != nullptr)
        Login();
    return TRUE;
}

void CPeltaApp::LoadUsers()
{
    CString message;
    CUsersFile::LoadAtStart(CUsersFile::GetPath(FALSE), m_pUsers, UserPermissions, message);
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
