// The chart's property dialog: a tab control holding the chart, axis and curve pages.
#pragma once
#include "afxwin.h"

class CXGraph;
class CXGraphAxis;
class CXGraphDataSerie;
class CChartDlg;
class CAxisDlg;
class CCurveDlg;

class CChartPage : public CDialog {
public:
    enum { IDD = 5000 };
    explicit CChartPage(CWnd* pParent = nullptr);
    ~CChartPage() override;

    // The axis page shows X axis / Y axis n of the chart; the curve page shows curve n.
    void ShowXAxis(int nAxis);
    void ShowYAxis(int nAxis);
    void ShowCurve(int nCurve);

    // Conventions shared by the pages: OK and Cancel of a page end the top-level dialog
    // that holds it, and Enter and Escape are kept from closing or resetting a page.
    static CDialog* TopLevelDialog(CWnd* pPage);
    static void ForwardOK(CWnd* pPage);
    static void ForwardCancel(CWnd* pPage);
    static bool IsPageKey(const MSG* pMsg);

    CTabCtrl m_Tab;
    CChartDlg* m_pChartDlg;
    CCurveDlg* m_pCurveDlg;
    CAxisDlg* m_pAxisDlg;
    CXGraph* m_pGraph;
    CXGraphAxis* m_pAxis;
    CXGraphDataSerie* m_pSerie;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void ShowPage(int nPage);
    DECLARE_MESSAGE_MAP()
};
