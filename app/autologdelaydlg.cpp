/*
 * Dialog for the auto-log delay in seconds; the DDV check refuses any value outside 0 to 10 on OK.
 */
#include "autologdelaydlg.h"
#include "resource.h"

CAutoLogDelayDlg::CAutoLogDelayDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CAutoLogDelayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_AUTOLOG_SECONDS, m_dSeconds);
    DDV_MinMaxDouble(pDX, m_dSeconds, 0.0, 10.0);
}
