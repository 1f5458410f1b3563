/*
 * Runs one acquisition on a chosen channel and plots it on a single chart. Curve 0 holds the trace
 * built from the first TRACE_POINTS samples, and curve 1 the RECORD_POINTS record against distance
 * in inches. Each channel owns a CCalibration that the constructor creates and the destructor
 * deletes, and OnGo hands the current channel's one to PerformTest. Mouse moves are mapped into
 * chart values and fed to ReadOut, which refreshes the read-only fields through DoDataExchange.
 */
#include "diagnosticdlg.h"
#include "calibratedlg.h"
#include "criteria.h"
#include "resource.h"
#include "chart/xgraphaxis.h"
#include "chart/xgraphdataserie.h"
#include "instrument/tdrrecords.h"
#include <algorithm>
#include <cmath>

BEGIN_MESSAGE_MAP(CDiagnosticDlg, CDialog)
    ON_BN_CLICKED(IDC_DIAG_GO, OnGo)
    ON_CBN_SELCHANGE(IDC_DIAG_CHANNEL, OnSelChangeChannel)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CDiagnosticDlg::CDiagnosticDlg(const CTdrDialogContext& ctx, CWnd* pParent)
    : CDialog(IDD, pParent), m_points(), m_ctx(ctx)
{
    for (int c = 0; c < CHANNELS; ++c)
        m_pCal[c] = new CCalibration(c);
}

CDiagnosticDlg::~CDiagnosticDlg()
{
    for (CCalibration* p : m_pCal)
        delete p;
}

// A read-out shows two decimals, as the view's cursor read-outs do, through the chart's
// number formatting; the class library's form would print every digit a double holds, more
// than the field shows. The fields are read-only, so nothing is read back.
static void DDX_ReadOut(CDataExchange* pDX, int nIDC, double value)
{
    // On save nothing is read; only loading writes the formatted value into the field.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
        ::SetWindowTextW(hWndCtrl, FormatDoubleSafe(L"%.2f", value));
}

void CDiagnosticDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_ReadOut(pDX, IDC_DIAG_POSITION, m_dPosition);
    DDX_ReadOut(pDX, IDC_DIAG_RAW_VALUE, m_dRawValue);
    DDX_ReadOut(pDX, IDC_DIAG_IMPEDANCE, m_dImpedance);
    DDX_Control(pDX, IDC_DIAG_CHANNEL, m_cbChannel);
}

BOOL CDiagnosticDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateInstrumentChart(this, m_graph, IDC_DIAG_TRACE_GROUP, IDC_DIAG_CHART);
    // The chart takes no empty curve: both start from zero points.
    m_graph.SetCurveData(m_trace.m_pPoints, m_trace.m_nCount, 0, 0, 0, false);
    m_graph.SetCurveData(m_points, RECORD_POINTS, 1, 0, 1, false);
    // Adding a curve may move the others: curve 0 is looked up only now.
    CXGraphDataSerie* curve = m_graph.GetCurve(0);
    if (curve) {
        curve->SetName(L"Trace");
        curve->SetColor(0xC87828);
    }
    CXGraphAxis* x = m_graph.GetXAxis(0);
    CXGraphAxis* y0 = m_graph.GetYAxis(0);
    CXGraphAxis* y1 = m_graph.GetYAxis(1);
    y0->SetInitialRange(0, 100);
    if (y1)
        y1->SetInitialRange(0, 70000);
    x->SetFirstTickValue(0);
    x->SetShowGrid(true);
    y0->SetShowGrid(false);
    if (y1)
        y1->SetShowGrid(false);
    x->SetShowSerieKeys(false);
    y0->SetShowSerieKeys(false);
    y0->SetTitle(L"Ohms");
    x->SetTitle(L"Inches");
    m_graph.SetShowLegend(false);

    // Only channels 0, 1, 2 and 6 are offered, and the item data holds the channel number. From
    // the fourth entry on, index and channel differ: index 3 holds channel 6.
    for (int c : {0, 1, 2, 6}) {
        int i = m_cbChannel.AddString(ChannelNames[c]);
        m_cbChannel.SetItemData(i, (DWORD_PTR)c);
        if (c == m_nChannel)
            m_cbChannel.SetCurSel(i);
    }
    // The context is told the starting channel here, as it is told every later change in
    // OnSelChangeChannel.
    m_ctx.SelectChannel(m_nChannel);
    return TRUE;
}

void CDiagnosticDlg::OnGo()
{
    const int e = TdrChannels[m_nChannel].eocIndex;
    double* buf = m_ctx.pAcquisition;
    // The samples land in the context's acquisition buffer, which SetData then reads, using the
    // calibration kept for this channel.
    const int r = m_ctx.pDevice->PerformTest(m_nChannel, 0, TRACE_POINTS, buf, m_pCal[m_nChannel]);
    if (r == TDR_NOT_RESPONDING) {
        ShowTdrNotReady(this, m_ctx);
        return;
    }
    // Any failure other than a silent instrument leaves the chart as it was, without a message.
    if (r != TDR_OK)
        return;
    CCriteria criteria;
    // A default-constructed CCriteria supplies the samples per inch used for the x positions
    // below.
    m_trace.SetData(&criteria, buf, TRACE_POINTS, 0, ZTraceSettings());
    m_graph.SetCurveData(m_trace.m_pPoints, TRACE_POINTS, 0, 0, 0, false);
    const double s = criteria.m_dSamplesPerInch;
    for (int i = 0; i < RECORD_POINTS; ++i) {
        // x is the distance in inches from sample e, the channel's eoc index. Earlier samples get
        // negative positions, and sample e + s sits at 1.0.
        m_points[i].x = (i - e) / s;
        m_points[i].y = RawCopy[i];
    }
    m_graph.SetCurveData(m_points, RECORD_POINTS, 1, 0, 1, false);
    CXGraphAxis* x = m_graph.GetXAxis(0);
    x->SetInitialRange(m_points[0].x, m_points[RECORD_POINTS - 1].x);
    x->SetFirstTickValue(m_points[0].x);
    x->SetShowGrid(true);
    m_graph.GetYAxis(0)->SetInitialRange(0, buf[225] > 85 ? 200 : 100);
    m_graph.Invalidate();
    m_graph.UpdateWindow();
}

void CDiagnosticDlg::ReadOut(double x)
{
    m_dPosition = x;
    // k counts samples from the record's first x, and floor rounds a position between samples
    // down.
    double k = std::floor((x - m_points[0].x) * 75);
    // Outside the record the nearest end is read.
    if (!(k >= 0))
        k = 0;
    // The negated test above also sends a NaN position to sample 0; this line caps k at the last
    // sample.
    k = std::min(k, (double)(RECORD_POINTS - 1));
    m_dRawValue = RawSamples[(int)k];
    UpdateData(FALSE);
}

void CDiagnosticDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // No read-out is made before the chart window exists. The point goes from dialog to chart
    // coordinates through screen coordinates.
    if (m_graph.GetSafeHwnd()) {
        CPoint p = point;
        ClientToScreen(&p);
        m_graph.ScreenToClient(&p);
        double x = 0, y = 0;
        m_graph.PointToValue(p, x, y);
        ReadOut(x);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CDiagnosticDlg::OnSelChangeChannel()
{
    const int i = m_cbChannel.GetCurSel();
    // With no selection, the channel stays as it was.
    if (i == CB_ERR)
        return;
    m_nChannel = (int)m_cbChannel.GetItemData(i);
    UpdateData(FALSE);
    m_ctx.SelectChannel(m_nChannel);
}
