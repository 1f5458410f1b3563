// Set Percentage Limits: the low and high percentages of Snap Test to % of Cursors. OK gives
// them in order, the smaller as low.
#pragma once
#include "afxwin.h"

class CPercentDlg : public CDialog {
public:
    enum { IDD = 352 };
    explicit CPercentDlg(CWnd* pParent = nullptr);

    double m_dLow = 0.0;
    double m_dHigh = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
