/*
 * Dialog that exchanges the next serial number string with its one edit box.
 */
#include "serialnumdlg.h"
#include "resource.h"

CSerialNumDlg::CSerialNumDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CSerialNumDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SERIALNUM_NEXT, m_strSerial);
}
