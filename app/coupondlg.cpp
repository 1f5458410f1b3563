/*
 * Exchanges the coupon texts with the dialog's fields and carries the operator between dialogs
 * through lastOperator. The constructor copies it in, and a validated OK copies it out.
 */
#include "coupondlg.h"
#include "resource.h"

CString lastOperator;

CCouponDlg::CCouponDlg(CWnd* pParent) : CDialog(IDD, pParent), m_strOperator(lastOperator) {}

void CCouponDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COUPON_LINE1, m_strLine1);
    DDX_Text(pDX, IDC_COUPON_LINE2, m_strLine2);
    DDX_Text(pDX, IDC_COUPON_LINE3, m_strLine3);
    DDX_Text(pDX, IDC_COUPON_SERIAL, m_strSerial);
    DDX_Text(pDX, IDC_COUPON_OPERATOR, m_strOperator);
    DDX_Text(pDX, IDC_COUPON_DATE, m_strDate);
    // The job number only flows into the control; edits to it are never read back.
    if (!pDX->m_bSaveAndValidate)
        DDX_Text(pDX, IDC_COUPON_JOB_NUMBER, m_strJobNumber);
}

void CCouponDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    lastOperator = m_strOperator;
    EndDialog(IDOK);
}
