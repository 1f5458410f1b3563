// Auto Log Delay: the seconds, 0 to 10, that the auto-log delay preference holds.
#pragma once
#include "afxwin.h"

class CAutoLogDelayDlg : public CDialog {
public:
    enum { IDD = 350 };
    explicit CAutoLogDelayDlg(CWnd* pParent = nullptr);

    double m_dSeconds = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
