// Asks for the type and period of a moving average.
#pragma once
#include "afxwin.h"

class CMovingAvgDlg : public CDialog {
public:
    enum { IDD = 5013 };
    explicit CMovingAvgDlg(CWnd* pParent = nullptr);

    CSpinButtonCtrl m_Spin;
    int m_nType;
    UINT m_nPeriod;
    UINT m_nMaxPeriod;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
