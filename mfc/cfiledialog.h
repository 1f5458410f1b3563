// Common dialogs: file open/save and printer selection.
#pragma once
#include "cdialog.h"
#include <vector>

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog((UINT)0, pParentWnd) {}
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    OPENFILENAMEW m_ofn{};
    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    POSITION GetStartPosition() const { return (POSITION)m_ofn.lpstrFile; }
    CString GetNextPathName(POSITION& pos) const;
    // Used by tests in place of the system dialog (see AfxSetFileDialogHook).
    void SetPathNameForTest(LPCTSTR lpszPath);
    // Filter in the class library's "name|pattern|...||" form and the default extension.
    void SetFilterForPrompt(LPCTSTR lpszFilter, LPCTSTR lpszDefExt);
    BOOL m_bOpenFileDialog;
protected:
    std::vector<wchar_t> m_szFileName;
    std::vector<wchar_t> m_szFileTitle;
    CString m_strFilter;
    CString m_strDefExt;
};

// File dialogs in tests: while a hook is set, CFileDialog::DoModal calls it instead of
// showing the system dialog; the hook may set the path and returns IDOK or IDCANCEL.
typedef INT_PTR (*AFX_FILEDIALOG_HOOK)(CFileDialog* pDialog, void* pUser);
void AFXAPI AfxSetFileDialogHook(AFX_FILEDIALOG_HOOK pfnHook, void* pUser = nullptr);

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    PRINTDLGW m_pd{};
    INT_PTR DoModal() override;
    BOOL GetDefaults();
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    LPDEVMODE GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    int GetCopies() const { return (m_pd.Flags & PD_USEDEVMODECOPIES) && GetDevMode() ? GetDevMode()->dmCopies : m_pd.nCopies; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
};
