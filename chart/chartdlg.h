// The "Chart" page of the chart's property dialog: colours, legend, buffering, snap cursor,
// and the lists that choose the axis and curve the other pages show.
#pragma once
#include "afxwin.h"
#include "controls/colorbutton.h"

class CXGraph;

class CChartDlg : public CDialog {
public:
    enum { IDD = 5011 };
    explicit CChartDlg(CWnd* pParent = nullptr);

    // Writes every value of the page into the chart and repaints it.
    void Apply();
    afx_msg void OnModified();

    CSpinButtonCtrl m_SpinSnap;
    CComboBox m_cbCurves;
    CComboBox m_cbYAxis;
    CComboBox m_cbXAxis;
    CComboBox m_cbLegendPos;
    CColorButton m_cpPlotArea;
    CColorButton m_cpChartArea;
    CColorButton m_cpBackground;
    int m_bShowLegend;
    int m_bDoubleBuffer;
    int m_nXAxis;
    int m_nYAxis;
    int m_nCurve;
    int m_bSnapCursor;
    UINT m_nSnapDistance;
    CXGraph* m_pGraph;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnApply();
    afx_msg void OnSelXAxis();
    afx_msg void OnSelYAxis();
    afx_msg void OnSelCurve();
    afx_msg LRESULT OnColorChange(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
