/*
 * Builds the chart's property dialog as a tab control with chart, axis and curve tabs, each
 * showing a page that this class creates as a child of the tab control and owns. The axis and
 * curve it is given choose the starting tab and are passed to the pages before they are created.
 * Afterwards the pages call ShowXAxis, ShowYAxis and ShowCurve to switch what they show, and use
 * the static helpers to end the dialog.
 */
#include "chartpage.h"
#include "chartdlg.h"
#include "axisdlg.h"
#include "curvedlg.h"
#include "xgraph.h"
#include "res/chart_ids.h"

BEGIN_MESSAGE_MAP(CChartPage, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_XG_TABS, OnTabChange)
END_MESSAGE_MAP()

CChartPage::CChartPage(CWnd* pParent)
    : CDialog(IDD, pParent), m_pChartDlg(new CChartDlg), m_pCurveDlg(new CCurveDlg), m_pAxisDlg(new CAxisDlg),
      m_pGraph(nullptr), m_pAxis(nullptr), m_pSerie(nullptr)
{
    // The axis page holds date and time pickers.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&icc);
}

CChartPage::~CChartPage()
{
    delete m_pChartDlg;
    delete m_pCurveDlg;
    delete m_pAxisDlg;
}

void CChartPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_TABS, m_Tab);
}

BOOL CChartPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The first tab is the curve page if a curve was given, else the axis page if an axis was,
    // else the chart page.
    int start = 0;
    if (m_pAxis) start = 1;
    if (m_pSerie) start = 2;
    if (m_pGraph) {
        // With nothing given, the axis page gets the first Y axis and the curve page the first
        // curve. Either stays null on an empty chart.
        if (!m_pAxis && m_pGraph->GetYAxisCount() > 0) m_pAxis = m_pGraph->GetYAxis(0);
        if (!m_pSerie && m_pGraph->GetCurveCount() > 0) m_pSerie = m_pGraph->GetCurve(0);
    }
    // These are set before Create, since the pages load from these pointers while they initialise.
    m_pChartDlg->m_pGraph = m_pGraph;
    m_pCurveDlg->m_pSerie = m_pSerie;
    m_pAxisDlg->m_pAxis = m_pAxis;

    m_pChartDlg->Create(CChartDlg::IDD, &m_Tab);
    m_pAxisDlg->Create(CAxisDlg::IDD, &m_Tab);
    m_pCurveDlg->Create(CCurveDlg::IDD, &m_Tab);
    // This order must match ShowPage's array and the tab indexes passed to it.
    CDialog* pages[3] = {m_pChartDlg, m_pAxisDlg, m_pCurveDlg};
    const wchar_t* names[3] = {L"Chart", L"Axis", L"Curve"};
    for (int i = 0; i < 3; ++i) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(names[i]);
        item.lParam = (LPARAM)pages[i];
        m_Tab.InsertItem(i, &item);
    }
    ShowPage(start);
    m_Tab.SetCurSel(start);
    return TRUE;
}

void CChartPage::ShowPage(int nPage)
{
    CDialog* pages[3] = {m_pChartDlg, m_pAxisDlg, m_pCurveDlg};
    for (CDialog* p : pages) {
        if (!p->GetSafeHwnd()) continue;
        // Hidden pages are also disabled, so they take no keyboard focus.
        p->ShowWindow(SW_HIDE);
        p->EnableWindow(FALSE);
    }
    // An index outside 0 to 2, such as -1 when no tab is selected, leaves every page hidden.
    if (nPage < 0 || nPage > 2 || !pages[nPage]->GetSafeHwnd()) return;
    CDialog* p = pages[nPage];
    p->ModifyStyle(WS_CAPTION, 0);
    // The caption is removed and the page is placed at 8,25 in the tab control's client area.
    p->SetWindowPos(&CWnd::wndTop, 8, 25, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED);
    p->ShowWindow(SW_SHOW);
    p->EnableWindow(TRUE);
}

void CChartPage::OnTabChange(NMHDR*, LRESULT* pResult)
{
    ShowPage(m_Tab.GetCurSel());
    if (pResult) *pResult = 0;
}

void CChartPage::ShowXAxis(int nAxis)
{
    if (!m_pGraph || nAxis < 0 || nAxis >= m_pGraph->GetXAxisCount()) return;
    // The sheet and the axis page are both pointed at the new axis before it is loaded.
    m_pAxis = m_pAxisDlg->m_pAxis = m_pGraph->GetXAxis(nAxis);
    m_pAxisDlg->LoadAxis();
}

void CChartPage::ShowYAxis(int nAxis)
{
    if (!m_pGraph || nAxis < 0 || nAxis >= m_pGraph->GetYAxisCount()) return;
    m_pAxis = m_pAxisDlg->m_pAxis = m_pGraph->GetYAxis(nAxis);
    m_pAxisDlg->LoadAxis();
}

void CChartPage::ShowCurve(int nCurve)
{
    if (!m_pGraph || nCurve < 0 || nCurve >= m_pGraph->GetCurveCount()) return;
    m_pSerie = m_pCurveDlg->m_pSerie = m_pGraph->GetCurve(nCurve);
    m_pCurveDlg->LoadCurve();
}

CDialog* CChartPage::TopLevelDialog(CWnd* pPage)
{
    HWND h = pPage ? pPage->GetSafeHwnd() : nullptr;
    // Walks up the parents to the first window that is not a child, which for a page is the dialog
    // holding it.
    while (h && (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    // Only a window MFC already wraps as a CDialog is returned; otherwise the result is null and
    // the forwarders do nothing.
    return h ? dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

void CChartPage::ForwardOK(CWnd* pPage)
{
    if (CDialog* top = TopLevelDialog(pPage)) top->OnOK();
}

void CChartPage::ForwardCancel(CWnd* pPage)
{
    if (CDialog* top = TopLevelDialog(pPage)) top->OnCancel();
}

bool CChartPage::IsPageKey(const MSG* pMsg)
{
    // Both key down and key up count, for Escape and Enter only.
    return (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) &&
           (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN);
}
