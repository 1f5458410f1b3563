// What reaches the documents from outside: the recent-file list and the command line.
#include "afxwin.h"
#include <shlobj.h>

// ---------------------------------------------------------------------------------------
// CRecentFileList

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nSize(nSize), m_arrNames((size_t)std::max(0, nSize)), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen)
{
}

// Puts the path at the top of the list after making it a full path, so a relative and an absolute
// name of one file compare equal, case-insensitively. Empty paths and a list size of zero or less
// are ignored.
void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr || *lpszPathName == 0 || m_nSize <= 0)
        return;
    wchar_t szTemp[MAX_PATH * 2];
    if (::GetFullPathNameW(lpszPathName, (DWORD)_countof(szTemp), szTemp, nullptr) == 0)
        lstrcpynW(szTemp, lpszPathName, (int)_countof(szTemp));
    // Move an entry already in the list to the top, otherwise push the rest down.
    int iMRU;
    // The search stops at the last slot, so a path not found leaves iMRU there and the shift drops
    // the last entry: [A,B,C,D] plus E gives [E,A,B,C], while plus C gives [C,A,B,D].
    for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
        if (m_arrNames[(size_t)iMRU].CompareNoCase(szTemp) == 0)
            break;
    }
    for (; iMRU > 0; iMRU--)
        m_arrNames[(size_t)iMRU] = m_arrNames[(size_t)iMRU - 1];
    m_arrNames[0] = szTemp;
}

// Closes the gap by moving later entries up and emptying the last slot: removing index 1 of
// [A,B,C,D] gives [A,C,D,""]. Out-of-range indexes do nothing.
void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_arrNames[(size_t)nIndex].Empty();
    int iMRU;
    for (iMRU = nIndex; iMRU < m_nSize - 1; iMRU++)
        m_arrNames[(size_t)iMRU] = m_arrNames[(size_t)iMRU + 1];
    m_arrNames[(size_t)iMRU].Empty();
}

// Returns FALSE for an empty slot, which UpdateMenu takes as the end of the list. Otherwise picks,
// in order: the bare file name when its folder equals the given current directory, the whole path
// when it fits m_nMaxDisplayLength, or a shortened form.
BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName) const
{
    const CString& path = m_arrNames[(size_t)nIndex];
    if (path.IsEmpty())
        return FALSE;
    int iSlash = path.ReverseFind(L'\\');
    CString fileName = iSlash >= 0 ? path.Mid(iSlash + 1) : path;
    CString dir = iSlash >= 0 ? path.Left(iSlash) : CString();
    if (lpszCurDir != nullptr && nCurDir > 0 && dir.CompareNoCase(CString(lpszCurDir, nCurDir)) == 0) {
        strName = fileName;
    } else if (path.GetLength() <= m_nMaxDisplayLength) {
        strName = path;
    } else {
        // Shorten the middle: the drive, "...", and as much of the end as fits.
        int iRootEnd = path.Find(L'\\');
        CString root = iRootEnd >= 0 ? path.Left(iRootEnd + 1) : CString();
        CString rest = L"\\" + fileName;
        // With a limit of 30, "C:\Users\me\Documents\Projects\report.txt" (41 characters) becomes
        // "C:\...\report.txt" (3 + 3 + 11 = 17); when even that is too long and bAtLeastName is
        // set, only "report.txt" is shown.
        if (bAtLeastName && root.GetLength() + 3 + rest.GetLength() > m_nMaxDisplayLength)
            strName = fileName;
        else
            strName = root + L"..." + rest;
    }
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    // The placeholder item's text is read once, on the first call, so later calls can put it back
    // after the list empties.
    if (m_strOriginal.IsEmpty() && pMenu != nullptr)
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_arrNames.empty() || m_arrNames[0].IsEmpty()) {
        // Nothing remembered: the item shows its original text, disabled.
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pMenu == nullptr)
        return;
    // Removes every item the list may have inserted before, one command ID per slot, then inserts
    // one item per entry up to the first empty one.
    for (int iMRU = 0; iMRU < m_nSize; iMRU++)
        pMenu->DeleteMenu(pCmdUI->m_nID + (UINT)iMRU, MF_BYCOMMAND);
    wchar_t szCurDir[MAX_PATH];
    DWORD nCurDir = ::GetCurrentDirectoryW(MAX_PATH, szCurDir);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strName;
        if (!GetDisplayName(strName, iMRU, szCurDir, (int)nCurDir))
            break;
        // Doubling "&" keeps ampersands in paths from becoming mnemonics; the number is (position
        // + 1 + m_nStart) mod 10, so with m_nStart 0 the tenth entry gets "&0".
        strName.Replace(L"&", L"&&");
        CString strTemp;
        strTemp.Format(L"&%d %s", (iMRU + 1 + (int)m_nStart) % 10, (LPCTSTR)strName);
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, strTemp);
    }
    // The caller's index continues after the inserted items.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString entry;
        // Entry names are numbered from 1 through m_strEntryFormat, so "File%d" gives "File1"; a
        // missing entry reads as empty.
        entry.Format(m_strEntryFormat, iMRU + 1);
        m_arrNames[(size_t)iMRU] = pApp->GetProfileString(m_strSectionName, entry, L"");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    // Removing the whole section first keeps entries beyond the current list from lingering;
    // writing stops at the first empty slot.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        if (m_arrNames[(size_t)iMRU].IsEmpty())
            break;
        CString entry;
        entry.Format(m_strEntryFormat, iMRU + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[(size_t)iMRU]);
    }
}

// ---------------------------------------------------------------------------------------
// CCommandLineInfo

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(LPCTSTR pszParam)
{
    // Flags compare without regard to case and unknown ones are ignored. Embedding and Automation
    // only set their mode and hide the splash, leaving the shell command as it was.
    if (lstrcmpiW(pszParam, L"pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (lstrcmpiW(pszParam, L"p") == 0)
        m_nShellCommand = FilePrint;
    else if (lstrcmpiW(pszParam, L"Register") == 0 || lstrcmpiW(pszParam, L"Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (lstrcmpiW(pszParam, L"Unregister") == 0 || lstrcmpiW(pszParam, L"Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (lstrcmpiW(pszParam, L"dde") == 0)
        m_nShellCommand = FileDDE;
    else if (lstrcmpiW(pszParam, L"Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (lstrcmpiW(pszParam, L"Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(LPCTSTR pszParam)
{
    // The first plain parameter is always the file name; after a pt flag the next three fill
    // printer, driver and port in that order, and any further ones are dropped.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // A file name with no command flag, as in "app.exe notes.txt", turns the default New into
    // Open.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}
