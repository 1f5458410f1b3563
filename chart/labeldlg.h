// The property dialog of one chart label: border, background, alignment, font, the curve
// it is attached to and transparency.
#pragma once
#include "afxwin.h"
#include "controls/colorbutton.h"

class CXGraphLabel;

class CLabelDlg : public CDialog {
public:
    enum { IDD = 5012 };
    explicit CLabelDlg(CWnd* pParent = nullptr);

    // Writes every value of the dialog into the label and repaints its chart.
    void Apply();
    afx_msg void OnModified();

    CComboBox m_cbCurves;
    CColorButton m_cpBackColor;
    int m_bBorder;
    int m_nAlignment;
    int m_nCurve;
    int m_bTransparent;
    CXGraphLabel* m_pLabel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnApply();
    afx_msg void OnFont();
    afx_msg LRESULT OnColorChange(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
