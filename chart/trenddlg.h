// Asks for the extension of a trend (points beyond the data) and a polynomial's degree.
#pragma once
#include "afxwin.h"

class CTrendDlg : public CDialog {
public:
    enum { IDD = 5014 };
    explicit CTrendDlg(CWnd* pParent = nullptr);

    CSpinButtonCtrl m_SpinDegree;
    CSpinButtonCtrl m_SpinExtension;
    UINT m_nExtension;
    UINT m_nDegree;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
