/*
 * Dialog for picking one channel out of all NUM_CHANNELS. It preselects m_nChannel and writes the
 * chosen channel back to it on OK.
 */
#include "channeldlg.h"
#include "criteria.h"
#include "resource.h"

CChannelDlg::CChannelDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CChannelDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHANNEL_COMBO, m_cbChannel);
}

BOOL CChannelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int c = 0; c < NUM_CHANNELS; ++c) {
        int i = m_cbChannel.AddString(ChannelNames[c]);
        m_cbChannel.SetItemData(i, (DWORD_PTR)c);
        if (c == m_nChannel)
            m_cbChannel.SetCurSel(i);
    }
    return TRUE;
}

void CChannelDlg::OnOK()
{
    const int i = m_cbChannel.GetCurSel();
    // With nothing selected, m_nChannel keeps its incoming value. The item data carries the
    // channel number, so the list's order does not matter.
    if (i != CB_ERR)
        m_nChannel = (int)m_cbChannel.GetItemData(i);
    CDialog::OnOK();
}
