/*
 * Registers the one application object in g_pApp when it is constructed and routes the free Afx
 * functions through it, with fallbacks for when there is none. Message boxes all end in
 * AfxShowMessageBox, which supplies a default icon and can hand the box to an installed hook. The
 * message loop in CWinThread::Run calls OnIdle with a rising count while the queue is empty, then
 * pumps until the queue is drained, restarting idle work after messages that count as activity.
 * Profile settings go to the registry once SetRegistryKey has run, otherwise to an .ini file;
 * AfxWinMain runs AfxWinInit, InitInstance and then Run.
 */
#include "afxwin.h"
#include <vector>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

static CWinApp* g_pApp = nullptr;
// Replaces the instance handle as the source of resources while set; null means use the instance
// handle.
static HINSTANCE g_hResource = nullptr;
// Set together by AfxSetMessageBoxHook; the user pointer is passed back to the hook on each call.
static AFX_MESSAGEBOX_HOOK g_pfnMessageBoxHook = nullptr;
static void* g_pMessageBoxHookUser = nullptr;

// Throws a heap-allocated exception by pointer.
void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

CWinApp* AFXAPI AfxGetApp() { return g_pApp; }
// The application object is the only thread object, so this returns the same object as AfxGetApp.
CWinThread* AFXAPI AfxGetThread() { return g_pApp; }

CWnd* AFXAPI AfxGetMainWnd()
{
    return g_pApp != nullptr ? g_pApp->GetMainWnd() : nullptr;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    // Falls back to the executable's module handle when there is no application or its handle is
    // not set.
    if (g_pApp != nullptr && g_pApp->m_hInstance != nullptr)
        return g_pApp->m_hInstance;
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource != nullptr ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { g_hResource = hInstResource; }

LPCTSTR AFXAPI AfxGetAppName()
{
    // Returns an empty string rather than null, so callers can pass the result straight on as a
    // caption.
    return g_pApp != nullptr && g_pApp->m_pszAppName != nullptr ? g_pApp->m_pszAppName : L"";
}

// Passing a null hook restores real message boxes.
void AFXAPI AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfnHook, void* pUser)
{
    g_pfnMessageBoxHook = pfnHook;
    g_pMessageBoxHookUser = pUser;
}

static int AfxShowMessageBox(HWND hWndOwner, LPCTSTR lpszPrompt, LPCTSTR lpszCaption, UINT nType)
{
    // Adds an icon only when the caller gave none: MB_OK and MB_OKCANCEL get the exclamation,
    // MB_YESNO and MB_YESNOCANCEL the question mark, and other button sets stay without one.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    // The hook gets the prompt and the final type but no owner or caption, and its return value
    // stands for the button pressed.
    if (g_pfnMessageBoxHook != nullptr)
        return g_pfnMessageBoxHook(lpszPrompt, nType, g_pMessageBoxHookUser);
    return ::MessageBoxW(hWndOwner, lpszPrompt, lpszCaption, nType);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    // With an application the virtual DoMessageBox decides; without one the box is shown directly
    // with the application name as caption.
    if (pApp != nullptr)
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    HWND hWndTop = nullptr;
    CWnd* pOwner = CWnd::GetSafeOwner(nullptr, &hWndTop);
    return AfxShowMessageBox(pOwner->GetSafeHwnd(), lpszText, AfxGetAppName(), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString string;
    string.LoadString(nIDPrompt);
    // -1 means the prompt's own resource ID doubles as the help ID.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(string, nType, nIDHelp);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    HWND hWndTop = nullptr;
    CWnd* pOwner = CWnd::GetSafeOwner(nullptr, &hWndTop);
    HWND hWndOwner = pOwner->GetSafeHwnd();
    // The owner is disabled while the box is up; keep the focus where it was afterwards.
    HWND hWndFocus = ::GetFocus();
    // The help ID is ignored; the caption is the application name, or empty when there is none.
    int nResult = AfxShowMessageBox(hWndOwner, lpszPrompt, m_pszAppName ? m_pszAppName : L"", nType);
    if (hWndFocus != nullptr && ::IsWindow(hWndFocus))
        ::SetFocus(hWndFocus);
    return nResult;
}

// Splits on chSep and returns field iSubString counting from 0: "a,b,c" with index 1 and ',' gives
// "b"; index 3 gives FALSE with rString left empty.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    rString.Empty();
    if (lpszFullString == nullptr)
        return FALSE;
    // Each pass skips past one separator; running out of separators before reaching the field
    // fails.
    while (iSubString--) {
        lpszFullString = wcschr(lpszFullString, chSep);
        if (lpszFullString == nullptr)
            return FALSE;
        lpszFullString++;
    }
    LPCTSTR lpchEnd = wcschr(lpszFullString, chSep);
    // The last field has no separator after it and runs to the terminator.
    int nLen = lpchEnd == nullptr ? lstrlenW(lpszFullString) : (int)(lpchEnd - lpszFullString);
    rString = CString(lpszFullString, nLen);
    return TRUE;
}

// Replaces %1 to %9 with rglpsz[0] to rglpsz[8]: "Open %1 in %2" with "a.txt" and "b" gives "Open
// a.txt in b". A number past nString or a null argument is dropped, and a % not followed by a
// digit from 1 to 9 is copied as it is.
void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString)
{
    CString out;
    for (LPCTSTR p = lpszFormat; *p != 0; p++) {
        if (*p == L'%' && p[1] >= L'1' && p[1] <= L'9') {
            int i = p[1] - L'1';
            if (i < nString && rglpsz[i] != nullptr)
                out += rglpsz[i];
            // Skips the digit just consumed, so it is not copied as text.
            p++;
        } else {
            out += *p;
        }
    }
    rString = out;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    CString fmt;
    fmt.LoadString(nIDS);
    // The single argument is passed as a one-element array.
    AfxFormatStrings(rString, fmt, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    CString fmt;
    fmt.LoadString(nIDS);
    LPCTSTR args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, fmt, args, 2);
}

// ---------------------------------------------------------------------------------------
// Message loop

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    // Without an application the message is offered to the window tree starting from no window.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr)
        return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr)
        return pThread->PumpMessage();
    // Fallback loop step: FALSE once GetMessage sees WM_QUIT; otherwise one message is translated
    // and dispatched unless pre-translation consumes it.
    MSG msg;
    if (!::GetMessageW(&msg, nullptr, 0, 0))
        return FALSE;
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr)
        return pThread->IsIdleMessage(pMsg);
    // The same filter as CWinThread::IsIdleMessage, except that every mouse move counts as
    // activity because no last position is kept.
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_NCMOUSEMOVE && pMsg->message != WM_PAINT &&
           pMsg->message != 0x0118 && pMsg->message != WM_TIMER;
}

void AFXAPI AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    // Offers the message to the window tree, starting from the main window.
    return CWnd::WalkPreTranslateTree(pMainWnd->GetSafeHwnd(), pMsg);
}

BOOL CWinThread::PumpMessage()
{
    // The message stays in m_msgCur; after WM_QUIT its wParam is the exit code
    // CWinApp::ExitInstance returns.
    if (!::GetMessageW(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    // WM_KICKIDLE is never translated or dispatched.
    if (m_msgCur.message != WM_KICKIDLE && !AfxPreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // A function-level static shared by every call, so each mouse move is compared with the last
    // one seen: a second WM_MOUSEMOVE at the same point returns FALSE and does not restart idle
    // work.
    static MSG last{};
    // Mouse moves that do not move, paints, timers and caret blinks do not restart idle work.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (pMsg->message == last.message && pMsg->pt.x == last.pt.x && pMsg->pt.y == last.pt.y)
            return FALSE;
        last = *pMsg;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 && pMsg->message != WM_TIMER;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Count 0 updates the command state of the user interface and asks for more idle time; count 1
    // and up frees the temporary object maps and stops, so an idle period runs at most two passes.
    if (lCount <= 0) {
        // Toolbar buttons, status panes and other control bars update their command state.
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && ::IsWindowVisible(pMainWnd->m_hWnd)) {
            // The main window first gets the message directly, then every descendant through
            // SendMessageToDescendants.
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, (WPARAM)TRUE, 0, TRUE, TRUE);
        }
    } else if (lCount >= 1) {
        CWnd::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    // TRUE only for a count below 1, which tells Run to call once more.
    return lCount < 1;
}

int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // PM_NOREMOVE only looks at the queue; idle passes run while it is empty and idle work has
        // not finished: count 0 returns TRUE, count 1 returns FALSE and the loop then blocks in
        // GetMessage.
        while (bIdle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            // FALSE means WM_QUIT arrived, and the loop ends with ExitInstance's result.
            if (!PumpMessage())
                return ExitInstance();
            // A message that counts as activity restarts idle work from count 0 the next time the
            // queue is empty.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG*)
{
    // The error is reported and 0 becomes the window procedure's result.
    e->ReportError();
    return 0;
}

// ---------------------------------------------------------------------------------------
// CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    // With a null name m_pszAppName is left as it was.
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        // m_pszAppName points into m_strAppName's buffer, so it stays valid only while that string
        // is not changed.
        m_pszAppName = m_strAppName;
    }
    // Constructing the application registers it globally; a later application object replaces it.
    g_pApp = this;
    m_hInstance = ::GetModuleHandleW(nullptr);
    m_nThreadID = ::GetCurrentThreadId();
}

CWinApp::~CWinApp()
{
    // Clears the global only when it still names this object.
    if (g_pApp == this)
        g_pApp = nullptr;
    DestroyDocManager();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    // The recent file list is saved only if one was created.
    if (m_pRecentFileList != nullptr)
        SaveStdProfileSettings();
    // After WM_QUIT this is the code passed to PostQuitMessage.
    return (int)m_msgCur.wParam;
}

int CWinApp::Run()
{
    // Without a main window a quit is posted at once, so the loop exits after its first message.
    if (m_pMainWnd == nullptr)
        AfxPostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

void CWinApp::OnAppExit()
{
    // Exiting closes the main window, which then goes through its normal close handling.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    return ::LoadCursorW(AfxGetResourceHandle(), lpszResourceName);
}

// ---------------------------------------------------------------------------------------
// Profile

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    // The pointers refer to the member strings; the profile name is copied from the application
    // name at this moment, so a later change to the name is not picked up.
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    m_strProfileName = m_pszAppName != nullptr ? m_pszAppName : L"";
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Opens or creates HKEY_CURRENT_USER\Software\<registry key>\<profile name> and returns the last
// key, or null when a step fails; the intermediate keys are closed here and the caller must close
// the result.
HKEY CWinApp::GetAppRegistryKey()
{
    HKEY hSoftKey = nullptr, hCompanyKey = nullptr, hAppKey = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS) {
        DWORD dw;
        if (::RegCreateKeyExW(hSoftKey, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                              nullptr, &hCompanyKey, &dw) == ERROR_SUCCESS) {
            ::RegCreateKeyExW(hCompanyKey, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_READ, nullptr, &hAppKey, &dw);
        }
    }
    if (hSoftKey != nullptr) ::RegCloseKey(hSoftKey);
    if (hCompanyKey != nullptr) ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

// Creates the section under the application key if missing; the caller must close the returned
// key, while the application key is closed here.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    HKEY hSectionKey = nullptr;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr)
        return nullptr;
    DWORD dw;
    ::RegCreateKeyExW(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                      &hSectionKey, &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

// A bare file name, "<app>.ini" or "app.ini" when there is no name, which the private-profile
// functions look up in the Windows directory.
static CString IniPath(const CWinApp* pApp)
{
    CString name = pApp->m_pszAppName ? pApp->m_pszAppName : L"app";
    return name + L".ini";
}

// Uses the registry once SetRegistryKey has run, otherwise the .ini file.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return (UINT)nDefault;
        // The buffer holds one DWORD, so a larger value fails the query and the default comes
        // back, as does any type other than REG_DWORD.
        DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueExW(hSecKey, lpszEntry, nullptr, &dwType, (LPBYTE)&dwValue, &dwCount);
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD)
            return (UINT)dwValue;
        return (UINT)nDefault;
    }
    return ::GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, IniPath(this));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        DWORD v = (DWORD)nValue;
        LONG lResult = ::RegSetValueExW(hSecKey, lpszEntry, 0, REG_DWORD, (LPBYTE)&v, sizeof(v));
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    CString s;
    // The .ini file stores the number as decimal text.
    s.Format(L"%d", nValue);
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, s, IniPath(this));
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return lpszDefault;
        DWORD dwType = 0, dwCount = 0;
        LONG lResult = ::RegQueryValueExW(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
        CString strValue;
        if (lResult == ERROR_SUCCESS && dwType == REG_SZ) {
            // Sized from the first query plus one zeroed character, so the result ends in a
            // terminator even when the stored value has none: 10 bytes give 6 characters.
            std::vector<wchar_t> buf(dwCount / sizeof(wchar_t) + 1, 0);
            lResult = ::RegQueryValueExW(hSecKey, lpszEntry, nullptr, &dwType, (LPBYTE)buf.data(), &dwCount);
            strValue = buf.data();
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && dwType == REG_SZ)
            return strValue;
        return lpszDefault;
    }
    // Values longer than 4095 characters come back cut short.
    wchar_t buf[4096];
    ::GetPrivateProfileStringW(lpszSection, lpszEntry, lpszDefault ? lpszDefault : L"", buf, 4096, IniPath(this));
    return buf;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey != nullptr) {
        LONG lResult;
        // A null entry deletes the whole section key, a null value deletes only that entry;
        // WritePrivateProfileStringW gives nulls the same meanings for the .ini file.
        if (lpszEntry == nullptr) {
            // Deletes the whole section.
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == nullptr)
                return FALSE;
            lResult = ::RegDeleteKeyW(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
        } else if (lpszValue == nullptr) {
            HKEY hSecKey = GetSectionKey(lpszSection);
            if (hSecKey == nullptr)
                return FALSE;
            lResult = ::RegDeleteValueW(hSecKey, lpszEntry);
            ::RegCloseKey(hSecKey);
        } else {
            HKEY hSecKey = GetSectionKey(lpszSection);
            if (hSecKey == nullptr)
                return FALSE;
            // The byte count includes the terminator: "ab" is stored as 3 * 2 = 6 bytes.
            lResult = ::RegSetValueExW(hSecKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                                       (DWORD)((lstrlenW(lpszValue) + 1) * sizeof(wchar_t)));
            ::RegCloseKey(hSecKey);
        }
        return lResult == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, IniPath(this));
}

// Binary values exist only in the registry; the outputs are cleared first, so every failure
// returns null and 0, and on success the caller owns *ppData and frees it with delete[].
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = nullptr;
    *pBytes = 0;
    if (m_pszRegistryKey == nullptr)
        return FALSE;
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == nullptr)
        return FALSE;
    DWORD dwType = 0, dwCount = 0;
    LONG lResult = ::RegQueryValueExW(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
    // Only REG_BINARY values are read; other types fall through to the failure path.
    if (lResult == ERROR_SUCCESS && dwType == REG_BINARY) {
        *ppData = new BYTE[dwCount];
        *pBytes = dwCount;
        lResult = ::RegQueryValueExW(hSecKey, lpszEntry, nullptr, &dwType, *ppData, &dwCount);
    }
    ::RegCloseKey(hSecKey);
    if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
        return TRUE;
    // On failure the buffer, if any was made, is freed here rather than left to the caller.
    delete[] *ppData;
    *ppData = nullptr;
    *pBytes = 0;
    return FALSE;
}

// Without a registry key nothing is written and FALSE is returned.
BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_pszRegistryKey == nullptr)
        return FALSE;
    HKEY hSecKey = GetSectionKey(lpszSection);
    if (hSecKey == nullptr)
        return FALSE;
    LONG lResult = ::RegSetValueExW(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------
// Start-up

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    // Copies WinMain's arguments into the application before InitInstance runs.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr) {
        pApp->m_hInstance = hInstance;
        pApp->m_hPrevInstance = hPrevInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
    }
    return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    int nReturnCode = -1;
    CWinApp* pApp = AfxGetApp();
    // With no application object the program ends at once with -1.
    if (pApp == nullptr || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return nReturnCode;
    // When InitInstance fails, any main window it made is destroyed and ExitInstance supplies the
    // exit code, without entering the message loop.
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        nReturnCode = pApp->ExitInstance();
        return nReturnCode;
    }
    nReturnCode = pApp->Run();
    return nReturnCode;
}

BOOL AFXAPI AfxOleInit()
{
    // SUCCEEDED also accepts S_FALSE, returned when OLE was already initialised on this thread.
    HRESULT hr = ::OleInitialize(nullptr);
    return SUCCEEDED(hr);
}

// Does nothing.
void AFXAPI AfxEnableControlContainer() {}

BOOL AFXAPI AfxInitRichEdit2()
{
    // The static is initialised once on the first call; later calls reuse that result, and the
    // library stays loaded.
    static HMODULE h = ::LoadLibraryW(L"riched20.dll");
    return h != nullptr;
}
