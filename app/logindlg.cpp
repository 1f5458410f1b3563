/*
 * Checks a typed name and password against the users list. On success it closes with the user's
 * permission mask in m_nPermissions. The password is wiped after each check and again in the
 * destructor. Each failure keeps the dialog open with focus on the field to correct.
 */
#include "logindlg.h"
#include "usersfile.h"
#include "passwordhash.h"
#include "resource.h"

CLoginDlg::CLoginDlg(CUser* pUsers, CWnd* pParent) : CDialog(IDD, pParent), m_pUsers(pUsers) {}

CLoginDlg::~CLoginDlg()
{
    CPasswordHash::Wipe(m_strPassword);
}

void CLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USER_NAME, m_strName);
    DDX_Text(pDX, IDC_USER_PASSWORD, m_strPassword);
}

void CLoginDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    int mask = 0;
    // CheckLogin also sets m_bRehashed; mask is used only when the result is loginOk.
    CUsersFile::LoginResult result = CUsersFile::CheckLogin(m_pUsers, m_strName, m_strPassword, mask, &m_bRehashed);
    CPasswordHash::Wipe(m_strPassword);
    switch (result) {
    case CUsersFile::loginUnknownUser:
        MessageBox(L"User name not found", L"Invalid User Name", MB_OK);
        // The name is the field at fault: selected, so that typing replaces it.
        GotoDlgCtrl(GetDlgItem(IDC_USER_NAME));
        return;
    case CUsersFile::loginWrongPassword:
        MessageBox(L"Password does not match user name", L"Invalid Password", MB_OK);
        // The wrong password goes from the box, so that the one typed next is not added to it.
        SetDlgItemText(IDC_USER_PASSWORD, L"");
        GotoDlgCtrl(GetDlgItem(IDC_USER_PASSWORD));
        return;
    case CUsersFile::loginAmbiguous: {
        CString msg;
        msg.Format(L"The user name \"%s\" matches more than one user: their names look the same, so the program "
                   L"cannot tell which of them is logging in.\n\nA supervisor must rename these users in the User "
                   L"Manager (Utilities > User Manager), so that each name looks like no other.",
                   (LPCWSTR)CUser::ShownName(m_strName));
        MessageBox(msg, L"Invalid User Name", MB_OK);
        // An ambiguous name also clears the password box, although focus goes to the name.
        SetDlgItemText(IDC_USER_PASSWORD, L"");
        GotoDlgCtrl(GetDlgItem(IDC_USER_NAME));
        return;
    }
    case CUsersFile::loginOk:
        break;
    }
    m_nPermissions = mask;
    EndDialog(IDOK);
}
