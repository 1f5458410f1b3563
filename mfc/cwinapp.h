// CWinThread and CWinApp: the application object, its message loop, idle processing,
// profile settings and (with documents) the document templates and recent-file list.
#pragma once
#include "cwnd.h"

class CDocTemplate;
class CDocManager;
class CRecentFileList;
class CDocument;
class CCommandLineInfo;

// Error the class library throws when a Windows resource cannot be obtained; AfxRegisterWndClass
// throws it when RegisterClassW fails, and its report text is the fixed sentence below.
class CResourceException : public CException {
public:
    CString GetMessageText() const override { return L"A required resource was unavailable."; }
};
// Marked [[noreturn]], so code after a call is unreachable and callers need no value after it.
[[noreturn]] void AFXAPI AfxThrowResourceException();

// Base of the application object: it holds the main and active windows and the stored message, and
// its start-up, loop and shut-down steps are virtual so that CWinApp can override them.
class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    // When this window is destroyed, CWnd::OnNcDestroy clears this pointer and posts WM_QUIT with
    // code 0; ProcessShellCommand counts a null value after File New as a failed start.
    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur{};

    // m_pActiveWnd takes precedence over m_pMainWnd; with both null the result is null.
    virtual CWnd* GetMainWnd() { return m_pActiveWnd != nullptr ? m_pActiveWnd : m_pMainWnd; }
    virtual BOOL InitInstance() { return FALSE; }
    // Returns the stored message's wParam as the exit code; for a WM_QUIT that is the code given
    // to PostQuitMessage, 0 when OnNcDestroy posted it.
    virtual int ExitInstance() { return (int)m_msgCur.wParam; }
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    // ProcessShellCommand sets this to SW_HIDE for the print commands.
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    // AddDocTemplate or DoPromptFileName creates it on demand, and DestroyDocManager deletes it;
    // while it is null the document forwarders return null, 0 or TRUE, or do nothing.
    CDocManager* m_pDocManager = nullptr;
    // LoadStdProfileSettings replaces this list when it is given a nonzero count; while it is
    // null, recent-file commands are disabled or refused.
    CRecentFileList* m_pRecentFileList = nullptr;
    // Global-memory handles of the selected printer, changed only through SelectPrinter;
    // GetPrinterDeviceDefaults hands out these same handles.
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // LoadStdProfileSettings reads this from the PreviewPages entry of the Settings section,
    // passing 0 as the default.
    UINT m_nNumPreviewPages = 0;
    BOOL m_bHelpMode = FALSE;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;

    // Message boxes: the application's caption, an icon chosen from the buttons.
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Resources
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
    // A null instance loads the system's predefined icons and cursors rather than the
    // application's.
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconW(nullptr, lpszIconName); }
    HICON LoadOEMIcon(UINT nIDIcon) const { return ::LoadIconW(nullptr, MAKEINTRESOURCE(nIDIcon)); }
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorW(nullptr, lpszCursorName); }
    HCURSOR LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursorW(nullptr, MAKEINTRESOURCE(nIDCursor)); }

    // Profile: under HKEY_CURRENT_USER\Software\<registry key>\<application name> once
    // SetRegistryKey has been called, otherwise in an .ini file named after the application.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Documents (see cwinapp_doc.cpp)
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // A null result makes OnOpenRecentFile drop that entry and makes ProcessShellCommand report
    // failure for File Open.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // A count of zero keeps whatever recent-file list exists and only reads the preview-page
    // setting.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Returns FALSE on failure and also after the print, register and unregister commands, even
    // when they did their work.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    void UnregisterShellFileTypes();
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount();
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // With bFreeOld FALSE, the handles that are replaced are left allocated.
    void SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld = TRUE);
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) {}

    // Standard commands
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    // Returns TRUE once the ID names a nonempty entry, whether or not the file opened.
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnHelp() {}

protected:
    // Deletes both the document manager and the recent-file list and nulls both pointers.
    void DestroyDocManager();
    void UpdatePrinterSelection(BOOL bForceDefaults);
    CString m_strAppName;       // storage behind m_pszAppName
    CString m_strRegistryKey;
    CString m_strProfileName;
    UINT m_nMaxMRU = 0;
    DECLARE_MESSAGE_MAP()
};

// ProcessShellCommand uses this to route File New, and CWnd::OnNcDestroy uses it to find the main
// window.
CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
// CreateEx and AfxRegisterWndClass take the instance for new windows and window classes from here.
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();
BOOL AFXAPI AfxPumpMessage();
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg);
void AFXAPI AfxPostQuitMessage(int nExitCode);
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
BOOL AFXAPI AfxOleInit();
void AFXAPI AfxEnableControlContainer();
BOOL AFXAPI AfxInitRichEdit2();

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Message boxes in tests: while a hook is set, AfxMessageBox (and every prompt of the class
// library) calls it instead of showing a box, and returns its answer (IDOK, IDYES, ...).
typedef int (*AFX_MESSAGEBOX_HOOK)(LPCTSTR lpszText, UINT nType, void* pUser);
// The hook receives pUser as its third argument.
void AFXAPI AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfnHook, void* pUser = nullptr);

// One part of a string made of parts separated by chSep (document strings, prompts).
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep = L'\n');

// Text of a string resource with %1, %2 ... replaced (the class library's message formatting).
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);
