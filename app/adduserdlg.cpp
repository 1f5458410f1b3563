#include "adduserdlg.h"
#include "passwordhash.h"
#include "user.h"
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
    if (m_bNameDisabled)
        GetDlgItem(IDC_USER_NAME)->EnableWindow(FALSE);
    return TRUE;
}

void CAddUserDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (CUser::IsBlankName(m_strName)) {
        MessageBox(L"User name is blank.  Please enter a unique user name.", L"Blank User Name", MB_OK);
        return;
    }
    // A name the users file could not hold is refused here, before anything is saved.
    CString problem = CUser::NameProblem(m_strName);
    if (!problem.IsEmpty()) {
        problem.SetAt(0, L'T');   // "the user name ..." begins the sentence
        MessageBox(problem + L".\n\nPlease enter the name with letters, digits, punctuation and plain spaces "
                             L"between words only (a tab, a line break, an invisible character or a blank at "
                             L"either end would make it look like another name).",
                   L"Invalid User Name", MB_OK);
        return;
    }
    if (!CPasswordHash::ConstantTimeEquals(m_strPassword, m_strConfirm)) {
        MessageBox(L"Password does not match confirm password field.  Please re-enter.",
                   L"Password mismatch", MB_OK);
        return;
    }
    CPasswordHash::Wipe(m_strConfirm);
    EndDialog(IDOK);
}
