// Add User: a user name and a password typed twice; also used to set the password of an
// existing user, with the name shown but not editable.
#pragma once
#include "afxwin.h"

class CAddUserDlg : public CDialog {
public:
    enum { IDD = 355 };
    explicit CAddUserDlg(CWnd* pParent = nullptr);
    ~CAddUserDlg() override;

    CString m_strName;
    CString m_strPassword;
    CString m_strConfirm;
    BOOL m_bNameDisabled = FALSE;   // set before the dialog opens to lock the name

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
