// User Management: edits a working copy of the user list; the application's list and the
// users file change only on "Save and Close".
#pragma once
#include "afxwin.h"

class CUser;

class CUsersDlg : public CDialog {
public:
    enum { IDD = 354 };
    // ppUsers: the application's user list, replaced on Save and Close; lpszPath: the users
    // file written then.
    CUsersDlg(CUser** ppUsers, LPCWSTR lpszPath, CWnd* pParent = nullptr);
    ~CUsersDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelChange();
    afx_msg void OnSetAdminPassword();
    afx_msg void OnAddUser();
    afx_msg void OnSetUserPassword();
    afx_msg void OnSetPrivileges();
    afx_msg void OnDeleteUser();
    afx_msg void OnClearPasswords();
    DECLARE_MESSAGE_MAP()

private:
    CUser* SelectedUser(int* pIndex = nullptr);
    void Enable(UINT nID, BOOL bEnable);
    void FreeWorkingList();

    CListBox m_list;
    CUser** m_ppUsers;
    CString m_strPath;
    CUser* m_pWorking = nullptr;
};
