/*
 * Wraps the system's open, save and print dialogs. CFileDialog owns the buffers that its
 * OPENFILENAME points into, converts '|'-separated filters into the NUL-separated form, and after
 * DoModal splits lpstrFile into one or more full paths. A process-wide hook set through
 * AfxSetFileDialogHook replaces the system dialog completely, and SetPathNameForTest fills the
 * result buffer the way a dialog would. CPrintDialog fills in PRINTDLG defaults, runs PrintDlgW,
 * builds a printer DC from the chosen DEVNAMES and DEVMODE, and reads the driver, device and port
 * names out of DEVNAMES.
 */
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

static AFX_FILEDIALOG_HOOK g_pfnFileDialogHook = nullptr;
static void* g_pFileDialogHookUser = nullptr;

void AFXAPI AfxSetFileDialogHook(AFX_FILEDIALOG_HOOK pfnHook, void* pUser)
{
    // A single global hook applies to every CFileDialog; passing null brings back the system
    // dialog.
    g_pfnFileDialogHook = pfnHook;
    g_pFileDialogHookUser = pUser;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog)
{
    // MAX_PATH * 64 characters leaves room for a multi-select list of many names; m_ofn keeps raw
    // pointers into both vectors, so they must not be resized afterward.
    m_szFileName.assign(MAX_PATH * 64, 0);
    m_szFileTitle.assign(MAX_PATH, 0);
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = (DWORD)m_szFileName.size();
    m_ofn.lpstrFileTitle = m_szFileTitle.data();
    m_ofn.nMaxFileTitle = (DWORD)m_szFileTitle.size();
    // OFN_EXPLORER and OFN_ENABLESIZING are always added to the caller's flags.
    m_ofn.Flags = dwFlags | OFN_ENABLESIZING | OFN_EXPLORER;
    m_ofn.hInstance = AfxGetResourceHandle();
    if (lpszDefExt != nullptr) {
        m_strDefExt = lpszDefExt;
        // m_ofn points into m_strDefExt, so the string must live as long as the dialog.
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName != nullptr)
        lstrcpynW(m_szFileName.data(), lpszFileName, (int)m_szFileName.size());
    if (lpszFilter != nullptr)
        SetFilterForPrompt(lpszFilter, lpszDefExt);
}

void CFileDialog::SetFilterForPrompt(LPCTSTR lpszFilter, LPCTSTR lpszDefExt)
{
    // The system wants NUL separators where the class library's filters have '|'.
    m_strFilter = lpszFilter;
    // The extra '|' supplies the double NUL the system needs at the end: "Text|*.txt" becomes
    // "Text\0*.txt\0" followed by the string's own terminator.
    m_strFilter += L'|';
    LPWSTR p = m_strFilter.GetBuffer(0);
    for (LPWSTR q = p; *q; q++) {
        if (*q == L'|')
            *q = 0;
    }
    // The explicit length keeps the CString's full length past the embedded NULs.
    m_strFilter.ReleaseBuffer(m_strFilter.GetLength());
    m_ofn.lpstrFilter = m_strFilter;
    // An empty default extension leaves any earlier one in place.
    if (lpszDefExt != nullptr && *lpszDefExt != 0) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
}

void CFileDialog::SetPathNameForTest(LPCTSTR lpszPath)
{
    lstrcpynW(m_szFileName.data(), lpszPath ? lpszPath : L"", (int)m_szFileName.size());
    // A second NUL after the path leaves the buffer as "path\0\0", which GetNextPathName treats as
    // a single selection even in multi-select mode.
    m_szFileName[lstrlenW(m_szFileName.data()) + 1] = 0;
}

INT_PTR CFileDialog::DoModal()
{
    // With a hook installed no dialog is shown, and the hook's return value becomes the result.
    if (g_pfnFileDialogHook != nullptr)
        return g_pfnFileDialogHook(this, g_pFileDialogHookUser);
    HWND hWndTop = nullptr;
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop);
    m_ofn.hwndOwner = pOwner->GetSafeHwnd();
    // Records whether the owner was enabled before the dialog, so it can be re-enabled if the
    // dialog left it disabled.
    BOOL bEnable = m_ofn.hwndOwner != nullptr && ::IsWindowEnabled(m_ofn.hwndOwner);
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    if (bEnable && !::IsWindowEnabled(m_ofn.hwndOwner))
        ::EnableWindow(m_ofn.hwndOwner, TRUE);
    // A failure and a cancel both give IDCANCEL.
    return bResult ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0)
        return m_ofn.lpstrFile;
    POSITION pos = GetStartPosition();
    return GetNextPathName(pos);
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    // Only a backslash counts as a separator here.
    int i = path.ReverseFind(L'\\');
    return i >= 0 ? path.Mid(i + 1) : path;
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int i = name.ReverseFind(L'.');
    // "a.b.txt" gives "txt"; a name without a dot gives an empty extension.
    return i >= 0 ? name.Mid(i + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int i = name.ReverseFind(L'.');
    // "a.b.txt" gives "a.b"; a name without a dot is returned whole.
    return i >= 0 ? name.Left(i) : name;
}

CString CFileDialog::GetFolderPath() const
{
    CString path = GetPathName();
    int i = path.ReverseFind(L'\\');
    // A path without a backslash has an empty folder.
    return i >= 0 ? path.Left(i) : CString();
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    LPCWSTR lpsz = (LPCWSTR)pos;
    // A null or empty position ends the enumeration and sets pos to null.
    if (lpsz == nullptr || *lpsz == 0) {
        pos = nullptr;
        return CString();
    }
    // A position equal to lpstrFile marks the first call, where the buffer holds either a
    // directory followed by names or one full path.
    if (lpsz == m_ofn.lpstrFile) {
        // First call: "dir\0name1\0name2\0\0" or a single full path.
        if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0 || lpsz[lstrlenW(lpsz) + 1] == 0) {
            pos = nullptr;
            return lpsz;
        }
        lpsz += lstrlenW(lpsz) + 1;
    }
    CString dir = m_ofn.lpstrFile;
    CString name = lpsz;
    LPCWSTR next = lpsz + lstrlenW(lpsz) + 1;
    // pos advances to the next name, or becomes null after the last one, which ends the caller's
    // loop.
    pos = *next != 0 ? (POSITION)next : nullptr;
    // "C:\\d\0a.txt\0\0" gives "C:\\d\\a.txt"; a directory such as "C:\\" that already ends in a
    // backslash gets no second one.
    if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != L'\\')
        dir += L'\\';
    return dir + name;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_pd.lStructSize = sizeof(m_pd);
    // PD_RETURNDC is always set, so a successful PrintDlgW leaves a DC in hDC.
    m_pd.Flags = dwFlags | PD_RETURNDC;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    m_pd.nCopies = 1;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 1;
    m_pd.nMinPage = 1;
    // The allowed page range is 1 to 0xFFFF, and the from and to pages both start at 1.
    m_pd.nMaxPage = 0xFFFF;
}

INT_PTR CPrintDialog::DoModal()
{
    HWND hWndTop = nullptr;
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop);
    m_pd.hwndOwner = pOwner->GetSafeHwnd();
    // A DC left from an earlier run is deleted before PrintDlgW returns a new one.
    if (m_pd.hDC != nullptr) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    DWORD dwFlags = m_pd.Flags;
    // PD_RETURNDEFAULT makes PrintDlgW fill in the default printer without showing anything; the
    // flags are restored afterward so a later DoModal still shows the dialog.
    m_pd.Flags |= PD_RETURNDEFAULT;
    BOOL bResult = ::PrintDlgW(&m_pd);
    m_pd.Flags = dwFlags;
    return bResult;
}

HDC CPrintDialog::CreatePrinterDC()
{
    // With no printer chosen there is nothing to build a DC from.
    if (m_pd.hDevNames == nullptr)
        return nullptr;
    LPDEVNAMES lpDevNames = (LPDEVNAMES)::GlobalLock(m_pd.hDevNames);
    LPDEVMODEW lpDevMode = m_pd.hDevMode != nullptr ? (LPDEVMODEW)::GlobalLock(m_pd.hDevMode) : nullptr;
    if (lpDevNames == nullptr)
        return nullptr;
    // Any earlier DC is deleted; the new one is kept in m_pd.hDC, where DoModal or the next call
    // here deletes it.
    if (m_pd.hDC != nullptr)
        ::DeleteDC(m_pd.hDC);
    // DEVNAMES offsets count wide characters from the start of the block, hence the arithmetic on
    // an LPCWSTR.
    m_pd.hDC = ::CreateDCW((LPCWSTR)lpDevNames + lpDevNames->wDriverOffset, (LPCWSTR)lpDevNames + lpDevNames->wDeviceOffset,
                           (LPCWSTR)lpDevNames + lpDevNames->wOutputOffset, lpDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    if (m_pd.hDevMode != nullptr)
        ::GlobalUnlock(m_pd.hDevMode);
    return m_pd.hDC;
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode != nullptr ? (LPDEVMODE)::GlobalLock(m_pd.hDevMode) : nullptr;
}

static CString DevNamesPart(HGLOBAL hDevNames, int which)
{
    if (hDevNames == nullptr)
        return CString();
    LPDEVNAMES lpDev = (LPDEVNAMES)::GlobalLock(hDevNames);
    if (lpDev == nullptr)
        return CString();
    // which 0 selects the driver, 1 the device, and any other value the output port.
    WORD off = which == 0 ? lpDev->wDriverOffset : which == 1 ? lpDev->wDeviceOffset : lpDev->wOutputOffset;
    // The text is copied into a CString before the unlock, so the result stays valid afterward.
    CString s = (LPCWSTR)lpDev + off;
    ::GlobalUnlock(hDevNames);
    return s;
}

CString CPrintDialog::GetDriverName() const { return DevNamesPart(m_pd.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return DevNamesPart(m_pd.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return DevNamesPart(m_pd.hDevNames, 2); }
