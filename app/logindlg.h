// Login: a user name and password checked against the user list; the result is that user's
// permission mask (0 until a login succeeds).
#pragma once
#include "afxwin.h"

class CUser;

class CLoginDlg : public CDialog {
public:
    enum { IDD = 356 };
    CLoginDlg(CUser* pUsers, CWnd* pParent = nullptr);
    ~CLoginDlg() override;

    CString m_strName;
    CString m_strPassword;   // wiped as soon as it was checked
    int m_nPermissions = 0;  // the result mask
    BOOL m_bRehashed = FALSE; // the user's hash was made stronger: the users file should be saved

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CUser* m_pUsers;
};
