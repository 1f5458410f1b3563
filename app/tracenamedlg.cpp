/*
 * Moves the typed name between the edit box and m_strName.
 */
#include "tracenamedlg.h"
#include "resource.h"

CTraceNameDlg::CTraceNameDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CTraceNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TRACENAME_NAME, m_strName);
}
