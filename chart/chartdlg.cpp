/*
 * Runs the chart page of the property dialog. It loads colours, legend, buffering and snap
 * settings from the chart and writes them back on Apply or OK. It also fills three lists whose
 * selection switches the axis and curve pages through the holding CChartPage. Any change enables
 * Apply, and applying disables it again. m_pGraph must be set before the window is created,
 * because OnInitDialog reads from it.
 */
#include "chartdlg.h"
#include "chartpage.h"
#include "xgraph.h"
#include "res/chart_ids.h"

BEGIN_MESSAGE_MAP(CChartDlg, CDialog)
    ON_BN_CLICKED(IDC_XG_APPLY, OnApply)
    ON_BN_CLICKED(IDC_XG_SHOWLEGEND, OnModified)
    ON_BN_CLICKED(IDC_XG_DOUBLEBUFFER, OnModified)
    ON_BN_CLICKED(IDC_XG_SNAPCURSOR, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_LEGENDPOS, OnModified)
    ON_EN_CHANGE(IDC_XG_SNAPDIST, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_XAXES, OnSelXAxis)
    ON_CBN_SELCHANGE(IDC_XG_YAXES, OnSelYAxis)
    ON_CBN_SELCHANGE(IDC_XG_CURVES, OnSelCurve)
    ON_MESSAGE(WM_COLOR_SELCHANGE, OnColorChange)
END_MESSAGE_MAP()

CChartDlg::CChartDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_bShowLegend(0), m_bDoubleBuffer(0), m_nXAxis(-1), m_nYAxis(-1), m_nCurve(-1),
      m_bSnapCursor(0), m_nSnapDistance(0), m_pGraph(nullptr)
{
}

void CChartDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_SNAPDIST_SPIN, m_SpinSnap);
    DDX_Control(pDX, IDC_XG_CURVES, m_cbCurves);
    DDX_Control(pDX, IDC_XG_YAXES, m_cbYAxis);
    DDX_Control(pDX, IDC_XG_XAXES, m_cbXAxis);
    DDX_Control(pDX, IDC_XG_LEGENDPOS, m_cbLegendPos);
    DDX_Control(pDX, IDC_XG_PLOTAREACOLOR, m_cpPlotArea);
    DDX_Control(pDX, IDC_XG_CHARTAREACOLOR, m_cpChartArea);
    DDX_Control(pDX, IDC_XG_BACKCOLOR, m_cpBackground);
    DDX_Check(pDX, IDC_XG_SHOWLEGEND, m_bShowLegend);
    DDX_Check(pDX, IDC_XG_DOUBLEBUFFER, m_bDoubleBuffer);
    DDX_Check(pDX, IDC_XG_SNAPCURSOR, m_bSnapCursor);
    DDX_CBIndex(pDX, IDC_XG_XAXES, m_nXAxis);
    DDX_CBIndex(pDX, IDC_XG_YAXES, m_nYAxis);
    DDX_CBIndex(pDX, IDC_XG_CURVES, m_nCurve);
    // A distance out of range is reported and the page keeps the one it held.
    UINT snap = m_nSnapDistance;
    DDX_Text(pDX, IDC_XG_SNAPDIST, snap);
    // The limits match the spin range set in OnInitDialog.
    DDV_MinMaxUInt(pDX, snap, 0, 100);
    m_nSnapDistance = snap;
}

BOOL CChartDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a chart the controls stay empty.
    if (!m_pGraph) return TRUE;
    CXGraph& g = *m_pGraph;
    m_cpBackground.SetColor(g.GetBackColor());
    m_cpChartArea.SetColor(g.GetChartAreaColor());
    m_cpPlotArea.SetColor(g.GetPlotAreaColor());
    m_bShowLegend = g.GetShowLegend();
    m_bDoubleBuffer = g.GetDoubleBuffer();
    m_bSnapCursor = g.GetSnapCursor();
    m_nSnapDistance = (UINT)g.GetSnapDistance();
    m_SpinSnap.SetRange32(0, 100);

    // The lists mark the axis and curve the holding sheet already shows. The sheet is null when
    // this page is not inside a CChartPage.
    CChartPage* pSheet = dynamic_cast<CChartPage*>(CChartPage::TopLevelDialog(this));
    CString t;
    m_cbCurves.ResetContent();
    for (int i = 0; i < g.GetCurveCount(); ++i) {
        // Entries read as the one-based number and then the name, e.g. "1 Temperature" for curve
        // 0.
        t.Format(L"%d %s", i + 1, (LPCWSTR)g.GetCurve(i)->GetName());
        m_cbCurves.AddString(t);
        if (pSheet && pSheet->m_pSerie == g.GetCurve(i)) m_nCurve = i;
    }
    m_cbXAxis.ResetContent();
    for (int i = 0; i < g.GetXAxisCount(); ++i) {
        t.Format(L"%d %s", i + 1, (LPCWSTR)g.GetXAxis(i)->GetTitle());
        m_cbXAxis.AddString(t);
        if (pSheet && pSheet->m_pAxis == g.GetXAxis(i)) m_nXAxis = i;
    }
    m_cbYAxis.ResetContent();
    for (int i = 0; i < g.GetYAxisCount(); ++i) {
        t.Format(L"%d %s", i + 1, (LPCWSTR)g.GetYAxis(i)->GetTitle());
        m_cbYAxis.AddString(t);
        if (pSheet && pSheet->m_pAxis == g.GetYAxis(i)) m_nYAxis = i;
    }
    // The legend position list is not exchanged, so it is set directly after the other controls.
    UpdateData(FALSE);
    m_cbLegendPos.SetCurSel(g.GetLegendPosition());
    m_cbLegendPos.EnableWindow(m_bShowLegend);
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(FALSE);
    return TRUE;
}

void CChartDlg::OnModified()
{
    // Notifications raised while the page is being filled, or while it is hidden behind another
    // tab, do not count as user changes.
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    // A snap distance out of range leaves Apply as it was.
    if (!UpdateData(TRUE)) return;
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
    m_cbLegendPos.EnableWindow(m_bShowLegend);
}

LRESULT CChartDlg::OnColorChange(WPARAM, LPARAM)
{
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
    return 0;
}

void CChartDlg::Apply()
{
    UpdateData(TRUE);
    if (!m_pGraph) return;
    CXGraph& g = *m_pGraph;
    g.SetBackColor(m_cpBackground.GetColor());
    g.SetChartAreaColor(m_cpChartArea.GetColor());
    g.SetPlotAreaColor(m_cpPlotArea.GetColor());
    g.SetShowLegend(m_bShowLegend != 0);
    g.SetDoubleBuffer(m_bDoubleBuffer != 0);
    g.SetLegendPosition(m_cbLegendPos.GetCurSel());
    g.SetSnapCursor(m_bSnapCursor != 0);
    g.SetSnapDistance((int)m_nSnapDistance);
    // The chart is repainted only if it has a window; the settings are stored either way.
    if (g.GetSafeHwnd()) g.Invalidate(TRUE);
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(FALSE);
}

void CChartDlg::OnApply()
{
    Apply();
}

void CChartDlg::OnSelXAxis()
{
    int n = m_cbXAxis.GetCurSel();
    // No selection (-1) leaves everything as it was.
    if (n < 0) return;
    if (CChartPage* pSheet = dynamic_cast<CChartPage*>(CChartPage::TopLevelDialog(this))) pSheet->ShowXAxis(n);
    m_nXAxis = n;
    // Only one axis is shown at a time, so the other axis list loses its selection.
    m_nYAxis = -1;
    UpdateData(FALSE);
    // The chart also selects the axis, besides the axis page loading it.
    if (m_pGraph) m_pGraph->SelectXAxis(n);
}

void CChartDlg::OnSelYAxis()
{
    int n = m_cbYAxis.GetCurSel();
    if (n < 0) return;
    if (CChartPage* pSheet = dynamic_cast<CChartPage*>(CChartPage::TopLevelDialog(this))) pSheet->ShowYAxis(n);
    m_nYAxis = n;
    m_nXAxis = -1;
    UpdateData(FALSE);
    if (m_pGraph) m_pGraph->SelectYAxis(n);
}

void CChartDlg::OnSelCurve()
{
    int n = m_cbCurves.GetCurSel();
    if (n < 0) return;
    // The curve page reloads, and the chart selects the same curve.
    if (CChartPage* pSheet = dynamic_cast<CChartPage*>(CChartPage::TopLevelDialog(this))) pSheet->ShowCurve(n);
    if (m_pGraph) m_pGraph->SelectCurve(n);
}

void CChartDlg::OnOK()
{
    // OK commits this page's values and then ends the dialog that holds the page.
    Apply();
    CChartPage::ForwardOK(this);
}

void CChartDlg::OnCancel()
{
    // Cancel leaves the chart as last applied and ends the holding dialog.
    CChartPage::ForwardCancel(this);
}

BOOL CChartDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are dropped, so they neither close the page nor press its buttons.
    if (CChartPage::IsPageKey(pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
