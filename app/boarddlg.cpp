/*
 * DDX copies each of the seven strings into its edit field when the dialog opens, and copies them
 * back when OK validates, so the members hold what was shown.
 */
#include "boarddlg.h"
#include "resource.h"

CBoardDlg::CBoardDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CBoardDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BOARD_CUSTOMER, m_strCustomer);
    DDX_Text(pDX, IDC_BOARD_TYPE, m_strBoardType);
    DDX_Text(pDX, IDC_BOARD_PART_NUMBER, m_strPartNumber);
    DDX_Text(pDX, IDC_BOARD_REVISION, m_strRevisionNumber);
    DDX_Text(pDX, IDC_BOARD_NOTES, m_strNotes);
    DDX_Text(pDX, IDC_BOARD_JOB_NUMBER, m_strJobNumber);
    DDX_Text(pDX, IDC_BOARD_WORK_ORDER, m_strWorkOrder);
}
