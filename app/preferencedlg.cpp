/*
 * Dialog that exchanges the seven company lines with seven edit boxes, one line per box.
 */
#include "preferencedlg.h"
#include "resource.h"

CPreferenceDlg::CPreferenceDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CPreferenceDlg::DoDataExchange(CDataExchange* pDX)
{
    // The ids follow m_strCompany's order, so company line i always pairs with edit box i.
    static const int ids[LINES] = {IDC_PREF_COMPANY, IDC_PREF_ADDRESS1, IDC_PREF_ADDRESS2, IDC_PREF_TELEPHONE,
                                   IDC_PREF_FAX,     IDC_PREF_EMAIL,    IDC_PREF_WEB};
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < LINES; ++i)
        DDX_Text(pDX, ids[i], m_strCompany[i]);
}
