/*
 * Dialog that moves the trend extension and polynomial degree between member variables and edit
 * boxes, checking them against the same ranges their spin buttons receive.
 */
#include "trenddlg.h"
#include "res/chart_ids.h"

CTrendDlg::CTrendDlg(CWnd* pParent) : CDialog(IDD, pParent), m_nExtension(0), m_nDegree(5)
{
}

void CTrendDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_DEGREE_SPIN, m_SpinDegree);
    DDX_Control(pDX, IDC_XG_EXTENSION_SPIN, m_SpinExtension);
    DDX_Text(pDX, IDC_XG_EXTENSION, m_nExtension);
    DDV_MinMaxUInt(pDX, m_nExtension, 0, 100000000);
    DDX_Text(pDX, IDC_XG_DEGREE, m_nDegree);
    DDV_MinMaxUInt(pDX, m_nDegree, 2, 20);
}

BOOL CTrendDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the spin controls, so SetRange32 must come
    // after it.
    CDialog::OnInitDialog();
    m_SpinExtension.SetRange32(0, 100000000);
    m_SpinDegree.SetRange32(2, 20);
    return TRUE;
}
