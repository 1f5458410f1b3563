#include "adduserdlg.h"
#include "passwordhash.h"
#include "user.h"
#include "usersfile.h"
#include "resource.h"

CAddUserDlg::CAddUserDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CAddUserDlg::~CAddUserDlg()
{
    CPasswordHash::Wipe(m_strPassword);
    CPasswordHash::Wipe(m_strConfirm);
}

void CAddUserDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USER_NAME, m_strName);
    DDX_Text(pDX, IDC_USER_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_USER_CONFIRM_PASSWORD, m_strConfirm);
}

BOOL CAddUserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    if (m_bNameDisabled) {
        // Only the password is to be typed: it takes the focus.
        GetDlgItem(IDC_USER_NAME)->EnableWindow(FALSE);
        GotoDlgCtrl(GetDlgItem(IDC_USER_PASSWORD));
        return FALSE;
    }
    return TRUE;
}

void CAddUserDlg::Refuse(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nFieldID, UINT nType)
{
    MessageBox(lpszText, lpszCaption, nType);
    GotoDlgCtrl(GetDlgItem(nFieldID));
}

void CAddUserDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The name of an existing user whose password is set is the one it has: an earlier
    // version may have stored one that a new user could not get, and it stays.
    if (!m_bNameDisabled) {
        if (CUser::IsBlankName(m_strName)) {
            Refuse(L"User name is blank.  Please enter a unique user name.", L"Blank User Name", IDC_USER_NAME);
            return;
        }
        // A name the users file could not hold, or that would look like another, is refused
        // here, before anything is saved.
        CString problem = CUser::NameProblem(m_strName);
        if (!problem.IsEmpty()) {
            problem.SetAt(0, L'T');   // "the user name ..." begins the sentence
            Refuse(problem + L".\n\nPlease enter the name with letters, digits, punctuation and plain spaces "
                             L"between words only (a tab, a line break, an invisible character or a blank at "
                             L"either end would make it look like another name).",
                   L"Invalid User Name", IDC_USER_NAME);
            return;
        }
        // Two users whose names look the same would pass for each other, and a file with two
        // of one name is read as damaged.
        if (const CUser* same = CUsersFile::FindSameName(m_pOthers, m_strName)) {
            CString msg;
            msg.Format(L"A user named \"%s\" already exists. Please enter a unique user name.",
                       (LPCWSTR)CUser::ShownName(same->m_strName));
            Refuse(msg, L"Duplicate User Name", IDC_USER_NAME, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    if (!CPasswordHash::ConstantTimeEquals(m_strPassword, m_strConfirm)) {
        // Neither hidden field can be seen to tell which was mistyped: both are typed again.
        CPasswordHash::Wipe(m_strPassword);
        CPasswordHash::Wipe(m_strConfirm);
        SetDlgItemText(IDC_USER_PASSWORD, L"");
        SetDlgItemText(IDC_USER_CONFIRM_PASSWORD, L"");
        Refuse(L"Password does not match confirm password field.  Please re-enter.", L"Password mismatch",
               IDC_USER_PASSWORD);
        return;
    }
    CPasswordHash::Wipe(m_strConfirm);
    if (!m_bNameDisabled)
        m_strName = CUser::Composed(m_strName);
    EndDialog(IDOK);
}
