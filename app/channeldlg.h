// Select Channel: the user picks one of the nine channels.
#pragma once
#include "afxwin.h"

class CChannelDlg : public CDialog {
public:
    enum { IDD = 357 };
    explicit CChannelDlg(CWnd* pParent = nullptr);

    CComboBox m_cbChannel;
    int m_nChannel = 0;   // preset by the caller; the choice after OK

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
