// The "Curve" page of the chart's property dialog: one curve's name, colour, visibility,
// draw style, pen, markers and area fill, and the curves derived from it (moving averages
// and trends).
#pragma once
#include "afxwin.h"
#include "controls/colorbutton.h"
#include "seriepoint.h"

class CXGraphDataSerie;

class CCurveDlg : public CDialog {
public:
    enum { IDD = 5004 };
    explicit CCurveDlg(CWnd* pParent = nullptr);

    // Fills the page from the curve (also when the container switches to another curve).
    void LoadCurve();
    // Writes every value of the page into the curve and repaints its chart.
    void Apply();
    afx_msg void OnModified();
    afx_msg void OnMovingAverage();
    afx_msg void OnLinearTrend();
    afx_msg void OnCubicTrend();
    afx_msg void OnPolynomialTrend();

    CComboBox m_cbFillPartner;
    CSpinButtonCtrl m_SpinLineWidth;
    CSpinButtonCtrl m_SpinMarkerSize;
    CComboBox m_cbMarker;
    CColorButton m_cpColor;
    int m_nDrawStyle;
    UINT m_nLineWidth;
    int m_nLineStyle;
    int m_bShowMarkers;
    int m_bVisible;
    int m_bFillArea;
    int m_nFillStyle;
    int m_bFillTransparent;
    CString m_cName;
    int m_nMarkerStyle;
    int m_nMarkerType;
    UINT m_nMarkerSize;
    int m_nFillPartner;
    CXGraphDataSerie* m_pSerie;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void SetEnabledStates(bool bFillTransparent);
    // Appends the computed points as a new curve of the chart, named after this curve.
    void AddDerivedCurve(tagSERIEPOINT* pPoints, int nCount, const CString& strSuffix);
    bool RoomForTrend(UINT nExtension);
    afx_msg void OnApply();
    afx_msg LRESULT OnColorChange(WPARAM, LPARAM);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()
};
