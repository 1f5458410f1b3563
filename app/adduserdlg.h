// Add User: a user name and a password typed twice; also used to set the administrator's
// password (with a caption of its own) and the password of an existing user, with the name
// shown but not editable.
#pragma once
#include "afxwin.h"

class CUser;

class CAddUserDlg : public CDialog {
public:
    enum { IDD = 355 };
    explicit CAddUserDlg(CWnd* pParent = nullptr);
    ~CAddUserDlg() override;

    CString m_strName;              // on OK, the name as it is to be stored (composed, NFC)
    CString m_strPassword;
    CString m_strConfirm;
    BOOL m_bNameDisabled = FALSE;   // set before the dialog opens to lock the name
    CString m_strCaption;           // the dialog's caption, when not "Add User"
    CUser* m_pOthers = nullptr;     // users whose names the new name must not look like

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // Tells why the typed text is refused and puts the focus on the field at fault, its text
    // selected so that typing replaces it.
    void Refuse(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nFieldID, UINT nType = MB_OK);
};
