/*
 * Dialog for the low and high percentage limits: both edit boxes are exchanged as doubles, and OK
 * returns them in order.
 */
#include "percentdlg.h"
#include "resource.h"
#include <utility>

CPercentDlg::CPercentDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CPercentDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PERCENT_LOW, m_dLow);
    DDX_Text(pDX, IDC_PERCENT_HIGH, m_dHigh);
}

void CPercentDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A reversed entry such as 80 and 20 returns low 20 and high 80.
    if (m_dLow > m_dHigh)
        std::swap(m_dLow, m_dHigh);
    EndDialog(IDOK);
}
