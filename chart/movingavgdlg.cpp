/*
 * m_nType is a combo index. On OK, m_nPeriod must lie between 1 and m_nMaxPeriod (100 unless
 * changed before the dialog opens), and the spin uses the same bounds.
 */
#include "movingavgdlg.h"
#include "res/chart_ids.h"

CMovingAvgDlg::CMovingAvgDlg(CWnd* pParent) : CDialog(IDD, pParent), m_nType(0), m_nPeriod(10), m_nMaxPeriod(100)
{
}

void CMovingAvgDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_PERIOD_SPIN, m_Spin);
    DDX_CBIndex(pDX, IDC_XG_DRAWSTYLE, m_nType);
    DDX_Text(pDX, IDC_XG_PERIOD, m_nPeriod);
    DDV_MinMaxUInt(pDX, m_nPeriod, 1, m_nMaxPeriod);
}

BOOL CMovingAvgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Spin.SetRange32(1, (int)m_nMaxPeriod);
    return TRUE;
}
