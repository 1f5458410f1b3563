// The application's documents: its templates and document manager, recent files, shell
// commands, and the printer its documents print on.
#include "afxwin.h"
#include <shlobj.h>

// ---------------------------------------------------------------------------------------
// CWinApp: documents, recent files, shell

void CWinApp::DestroyDocManager()
{
    // Nulling each pointer after deleting it keeps later calls from using or deleting freed
    // objects, since every forwarder below checks for null.
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
}

// The first template creates the manager, so an application that adds no templates has none.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // With no manager the position is null, so a GetFirst/GetNext loop ends before its first step.
    return m_pDocManager != nullptr ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

// A nonzero count replaces any existing list with one of that size, read from the Recent File List
// section with keys made from the File%d pattern; zero keeps the old list.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU;
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, L"Recent File List", L"File%d", (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    // Read whether or not a recent-file list was made, with 0 as the default.
    m_nNumPreviewPages = GetProfileInt(L"Settings", L"PreviewPages", 0);
}

// Only the recent-file list is written here; the preview-page count is not saved.
void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == nullptr)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == nullptr)
        return FALSE;
    // For example, nID = ID_FILE_MRU_FILE1 + 2 gives index 2; an ID below the first wraps in the
    // unsigned subtraction, becomes negative after the cast, and is rejected by the next test.
    int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    CString path = (*m_pRecentFileList)[nIndex];
    // A file that no longer opens is dropped from the list, but the command still counts as
    // handled.
    if (OpenDocumentFile(path) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

BOOL CWinApp::SaveAllModified()
{
    // With no manager there is nothing unsaved, so the answer is TRUE.
    return m_pDocManager == nullptr || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != nullptr ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    // Unlike the other forwarders, this one creates the manager, so the file dialog works before
    // any template is added.
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::EnableShellOpen() {}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {}

// Reads the process command line itself rather than m_lpCmdLine, skips argv[0], and strips one
// leading - or /; for example, app.exe /p a.txt calls ParseParam("p", TRUE, FALSE) and then
// ParseParam("a.txt", FALSE, TRUE).
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    // If splitting fails, nothing is parsed and rCmdInfo keeps its values.
    if (argv == nullptr)
        return;
    for (int i = 1; i < argc; i++) {
        LPCTSTR pszParam = argv[i];
        BOOL bFlag = FALSE;
        BOOL bLast = (i == argc - 1);
        if (pszParam[0] == L'-' || pszParam[0] == L'/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
    ::LocalFree(argv);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    BOOL bResult = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // File New goes through the application's command routing first, so a handler mapped to
        // ID_FILE_NEW runs instead of OnFileNew.
        if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        if (m_pMainWnd == nullptr)
            bResult = FALSE;
        break;
    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            bResult = FALSE;
        break;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint:
        // Printing hides the window, prints the opened document through the main window's
        // direct-print command, and reports FALSE even when printing happened.
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        bResult = FALSE;
        break;
    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes(FALSE);
        bResult = FALSE;
        break;
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        bResult = FALSE;
        break;
    // FileDDE, FileNothing and unknown commands do nothing and leave the result TRUE.
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
    default:
        break;
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------
// Printer selection

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults)
{
    // An existing selection is kept unless bForceDefaults is set; PD_RETURNDEFAULT fills in the
    // default printer's handles without showing a dialog, and passing TRUE frees any earlier
    // handles.
    if (!bForceDefaults && m_hDevNames != nullptr)
        return;
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDEFAULT;
    if (::PrintDlgW(&pd))
        SelectPrinter(pd.hDevNames, pd.hDevMode, TRUE);
}

void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    // Each handle is compared separately, so passing the current handle again frees nothing.
    if (m_hDevNames != hDevNames) {
        if (m_hDevNames != nullptr && bFreeOld)
            ::GlobalFree(m_hDevNames);
        m_hDevNames = hDevNames;
    }
    if (m_hDevMode != hDevMode) {
        if (m_hDevMode != nullptr && bFreeOld)
            ::GlobalFree(m_hDevMode);
        m_hDevMode = hDevMode;
    }
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    // Defaults are fetched only when nothing is selected; the handles given out are the
    // application's own, so freeing them through pPrintDlg would leave m_hDevNames and m_hDevMode
    // dangling.
    UpdatePrinterSelection(m_hDevNames == nullptr);
    if (m_hDevNames == nullptr)
        return FALSE;
    pPrintDlg->hDevNames = m_hDevNames;
    pPrintDlg->hDevMode = m_hDevMode;
    return TRUE;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog pd(TRUE);
    UpdatePrinterSelection(FALSE);
    pd.m_pd.hDevMode = m_hDevMode;
    pd.m_pd.hDevNames = m_hDevNames;
    // The dialog starts from the current selection; on OK its handles become the selection, and
    // the previous ones are not freed.
    if (pd.DoModal() == IDOK)
        SelectPrinter(pd.m_pd.hDevNames, pd.m_pd.hDevMode, FALSE);
}
