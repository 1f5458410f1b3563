// File Location Preferences: the data, report and export folders, each chosen with a path
// browse control that opens the folder browser.
#pragma once
#include "afxwin.h"
#include "controls/browsectrl.h"

class CDirectoriesDlg : public CDialog {
public:
    enum { IDD = 345, FOLDERS = 3 };
    explicit CDirectoriesDlg(CWnd* pParent = nullptr);

    CString m_strDataDir;
    CString m_strReportDir;
    CString m_strExportDir;

    CBrowseCtrl m_browse[FOLDERS];   // data, report, export

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
