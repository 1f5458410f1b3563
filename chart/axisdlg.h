// The "Axis" page of the chart's property dialog: one axis's title, visibility, colours,
// grid, fonts, range and step (numbers or dates and times), label format and sizes.
#pragma once
#include "afxwin.h"
#include "coledatetime.h"
#include "controls/colorbutton.h"

class CXGraphAxis;

class CAxisDlg : public CDialog {
public:
    enum { IDD = 5007 };
    explicit CAxisDlg(CWnd* pParent = nullptr);

    // Fills the page from the axis (also when the container switches to another axis).
    void LoadAxis();
    // Writes every value of the page into the axis and repaints its chart.
    void Apply();
    afx_msg void OnModified();

    CSpinButtonCtrl m_SpinKeySize;
    CSpinButtonCtrl m_SpinArrowSize;
    CSpinButtonCtrl m_SpinTickLength;
    CColorButton m_cpGridColor;
    CColorButton m_cpColor;
    CSpinButtonCtrl m_SpinDecimals;
    CString m_cTitle;
    int m_bAutoScale;
    double m_fMin;
    double m_fMax;
    int m_bGrid;
    int m_bDateTime;
    int m_bVisible;
    UINT m_nDecimals;
    UINT m_nArrowSize;
    UINT m_nTickLength;
    UINT m_nKeySize;
    double m_fStep;
    COleDateTime m_MaxDate, m_MaxTime;
    COleDateTime m_MinDate, m_MinTime;
    CString m_cDateFormat;
    int m_bShowSerieKeys;
    int m_nPlacement;
    int m_nGridStyle;
    int m_nTimeUnit;
    UINT m_nTimeCount;
    CXGraphAxis* m_pAxis;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void SetEnabledStates();
    afx_msg void OnApply();
    afx_msg void OnLabelFont();
    afx_msg void OnTitleFont();
    afx_msg void OnDateChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnColorChange(WPARAM, LPARAM);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    // One end of a date range as the pickers give it: what the user changed of its date and
    // time of day, the rest from the end as it was loaded.
    double PickedDate(int nDateID, int nTimeID, const SYSTEMTIME& shownDate, const SYSTEMTIME& shownTime,
                      double fLoaded) const;
    double m_fLoadedMin, m_fLoadedMax;   // the range as LoadAxis found it
    bool m_bPickersHoldRange;            // ... in the pickers (a date axis), not the present time
    SYSTEMTIME m_stShown[4];             // what the min date, min time, max date, max time pickers showed then
};
