#include "calibratedlg.h"
#include "criteria.h"
#include "waitdlg.h"
#include "resource.h"
#include "chart/xgraphaxis.h"
#include "chart/xgraphdataserie.h"
#include "instrument/tdrrecords.h"
#include "instrument/calpointlist.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

const int kChannelsShown[] = {0, 1, 2, 6};

CString ConstantText(const CCalibration& cal)
{
    CString s;
    s.Format(L"%.2f %.2f", cal.incidentLevel, cal.Z0);
    return s;
}

}  // namespace

void CreateInstrumentChart(CDialog* pHost, CXGraph& graph, int nGroupId, int nChartId)
{
    CRect r;
    pHost->GetDlgItem(nGroupId)->GetWindowRect(&r);
    pHost->ScreenToClient(&r);
    r.left += 3;
    r.top += 11;
    r.right -= 3;
    r.bottom -= 3;
    graph.Create(L"XGraph", L"", WS_CHILD | WS_VISIBLE, r, pHost, nChartId);
    graph.SetCursorFlags(14);
    graph.SetCursorCurve(0);
    graph.SetInteractive(false);
    // Disabled, the chart leaves the mouse to the dialog.
    graph.EnableWindow(FALSE);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    graph.SetPlotAreaColor(face);
    graph.SetBackColor(face);
    graph.SetChartAreaColor(face);
    graph.SetDoubleBuffer(false);
}

BEGIN_MESSAGE_MAP(CCalibrateDlg, CDialog)
    ON_BN_CLICKED(IDC_CAL_VERIFY, OnVerify)
    ON_BN_CLICKED(IDC_CAL_CALIBRATE, OnCalibrate)
    ON_BN_CLICKED(IDC_CAL_EOC, OnEoc)
    ON_BN_CLICKED(IDC_CAL_RESET, OnReset)
    ON_CBN_SELCHANGE(IDC_CAL_CHANNEL, OnSelChangeChannel)
END_MESSAGE_MAP()

CCalibrateDlg::CCalibrateDlg(const CTdrDialogContext& ctx, CWnd* pParent)
    : CDialog(IDD, pParent), m_ctx(ctx)
{
    for (int c = 0; c < CHANNELS; ++c)
        m_pCal[c] = new CCalibration(c);
}

CCalibrateDlg::~CCalibrateDlg()
{
    for (CCalibration* p : m_pCal)
        delete p;
}

void CCalibrateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CAL_KNOWN_IMPEDANCE, m_dKnownImpedance);
    DDX_Text(pDX, IDC_CAL_CONSTANT, m_strCalConstant);
    DDX_Text(pDX, IDC_CAL_SECOND_TEXT, m_strSecond);
    DDX_Text(pDX, IDC_CAL_AIRLINE_LENGTH, m_dAirlineLength);
    DDX_Text(pDX, IDC_CAL_MEASURED, m_strMeasured);
    DDX_Text(pDX, IDC_CAL_OPERATOR, m_strOperator);
    DDX_Text(pDX, IDC_CAL_CURRENT, m_strCurrent);
    DDX_Control(pDX, IDC_CAL_CHANNEL, m_cbChannel);
}

BOOL CCalibrateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_ctx.characterizeMode)
        GetDlgItem(IDC_CAL_RESET)->ShowWindow(SW_HIDE);

    CreateInstrumentChart(this, m_graph, IDC_CAL_TRACE_GROUP, IDC_CAL_CHART);
    // The chart takes no empty curve: curve 0 starts as the display trace's zero points.
    CXGraphDataSerie* curve = m_graph.SetCurveData(m_trace.m_pPoints, m_trace.m_nCount, 0, 0, 0, false);
    if (curve) {
        curve->SetName(L"Trace");
        curve->SetColor(0xC87828);
    }
    CXGraphAxis* x = m_graph.GetXAxis(0);
    CXGraphAxis* y = m_graph.GetYAxis(0);
    y->SetInitialRange(0, 100);
    x->SetFirstTickValue(0);
    x->SetShowGrid(true);
    y->SetShowGrid(true);
    x->SetShowSerieKeys(false);
    y->SetShowSerieKeys(false);
    y->SetTitle(L"Ohms");
    x->SetTitle(L"Inches");
    m_graph.SetShowLegend(false);

    ShowConstant();
    m_strMeasured = L"";
    m_dAirlineLength = 4.0;
    UpdateData(FALSE);

    GetDlgItem(IDC_CAL_EOC)->ShowWindow(SW_SHOW);
    if (m_ctx.characterizeMode) {
        GetDlgItem(IDC_CAL_RESET)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_CAL_EOC)->ShowWindow(SW_SHOW);
    }

    for (int c : kChannelsShown) {
        int i = m_cbChannel.AddString(ChannelNames[c]);
        m_cbChannel.SetItemData(i, (DWORD_PTR)c);
        if (c == m_nChannel)
            m_cbChannel.SetCurSel(i);
    }
    m_ctx.SelectChannel(m_nChannel);
    return TRUE;
}

void CCalibrateDlg::ShowConstant()
{
    m_strCalConstant = ConstantText(*m_pCal[m_nChannel]);
}

// The airline's samples from the length in the control: refused (with a message) when too
// short to leave any samples to average between its near end and its far-end margin, or longer
// than the buffer holds.
bool CCalibrateDlg::AirlineSamples(int& n)
{
    const double len = m_dAirlineLength;
    if (!std::isfinite(len) || len > MAX_AIRLINE_INCHES ||
        AveragingEnd((int)(len * SAMPLES_PER_INCH_OF_LINE)) - AVERAGING_START < MIN_AVERAGED) {
        CString text;
        text.Format(L"Enter an airline length of at least %.1f inches and no more than %.0f inches",
                    ShortestAirline(), MAX_AIRLINE_INCHES);
        MessageBox(text, L"Invalid Airline Length", MB_OK);
        return false;
    }
    n = (int)(len * SAMPLES_PER_INCH_OF_LINE);
    return true;
}

int CCalibrateDlg::AveragingEnd(int n)
{
    return n - (int)std::ceil(n * LENGTH_TOLERANCE) - FAR_END_REACH;
}

double CCalibrateDlg::ShortestAirline()
{
    int n = AVERAGING_START;
    while (AveragingEnd(n) - AVERAGING_START < MIN_AVERAGED)
        ++n;
    return std::ceil(n / SAMPLES_PER_INCH_OF_LINE * 10.0) / 10.0;
}

// Types 0 and 1 launch a step whose last few per cent creep up for 489 and 389 samples (6.5 and
// 5.2 in of line). Their processing takes the creep out of every edge, but on a short airline
// the level has not settled where the airline is averaged. Measured through this dialog on the
// simulated instrument (two airlines of one length: 30 and 75, 40 and 100 or 25 and 150 Ohm;
// lines of 30 to 190 Ohm read after Save), the worst reading passes 0.5 % below 3.2 in on type 0
// and 3.1 in on type 1; the lengths here keep it within 0.22 %. Type 2's step does not creep:
// every length the dialog takes calibrates it within 0.25 %.
double CCalibrateDlg::ShortestAccurateAirline(int deviceType)
{
    static const double kSettled[] = {3.5, 3.3, 0.0};
    const double settled = deviceType >= 0 && deviceType <= 2 ? kSettled[deviceType] : 0.0;
    return std::max(settled, ShortestAirline());
}

// An airline too short for the instrument to settle on is asked about: the operator may have
// no longer one, and a calibration a little off may still serve.
bool CCalibrateDlg::ConfirmShortAirline()
{
    const double shortest = ShortestAccurateAirline(m_ctx.pDevice->GetDeviceType());
    if (m_dAirlineLength >= shortest)
        return true;
    CString text;
    text.Format(L"An airline of %g in is too short for this TDR to settle on: a calibration made with it may read "
                L"lines more than 0.5 %% off. Airlines of at least %.1f in calibrate this type of TDR within "
                L"0.5 %%.\n\nCalibrate with this airline all the same?",
                m_dAirlineLength, shortest);
    return MessageBox(text, L"Short Airline", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

void CCalibrateDlg::ShowTrace(const double* values, int n)
{
    CCriteria criteria;
    m_trace.SetData(&criteria, values, n, 0, ZTraceSettings());
    m_graph.SetCurveData(m_trace.m_pPoints, n, 0, 0, 0, false);
    m_graph.GetXAxis(0)->SetInitialRange(0, m_dAirlineLength);
    m_graph.GetYAxis(0)->SetInitialRange(0, m_ctx.pAcquisition[225] > 85 ? 200 : 100);
    m_graph.Invalidate();
    m_graph.UpdateWindow();
}

void CCalibrateDlg::OnVerify()
{
    if (!UpdateData(TRUE))
        return;
    int n = 0;
    if (!AirlineSamples(n))
        return;
    double* buf = m_ctx.pAcquisition;
    const int r = m_ctx.pDevice->PerformTest(m_nChannel, 0, n, buf, m_pCal[m_nChannel]);
    if (r == TDR_NOT_RESPONDING) {
        ShowTdrNotReady(this, m_ctx);
        return;
    }
    if (r != TDR_OK)
        return;
    ShowTrace(buf, n);
    // The mean over the airline clear of both its ends, as a calibration averages it.
    const int end = AveragingEnd(n);
    double sum = 0.0;
    for (int i = AVERAGING_START; i < end; ++i)
        sum += buf[i];
    m_strMeasured.Format(L"%.2f Ohms", sum / (end - AVERAGING_START));
    UpdateData(FALSE);
}

void CCalibrateDlg::OnCalibrate()
{
    if (!UpdateData(TRUE))
        return;
    if (m_dKnownImpedance == 0)
        return;
    if (!std::isfinite(m_dKnownImpedance) || m_dKnownImpedance < 0) {
        MessageBox(L"Enter the airline's known impedance in ohms, above 0",
                   L"Invalid Known Impedance", MB_OK);
        return;
    }
    int n = 0;
    if (!AirlineSamples(n) || !ConfirmShortAirline())
        return;
    double* buf = m_ctx.pAcquisition;
    // The averaging window ends clear of the far end's transition; the copy reaches as far
    // past it as before, so that the trace shows the whole airline.
    const int count = AveragingEnd(n) - AVERAGING_START;
    const int extra = AVERAGING_START + (n - AVERAGING_START - count);
    const double result = m_ctx.pDevice->Calibrate(*m_pCal[m_nChannel], m_dKnownImpedance, AVERAGING_START, count,
                                                   extra, buf);
    if (result == TDR_CAL_REFUSED) {
        // The instrument answered; what it measured cannot be fitted.
        MessageBox(L"The measurement cannot be used for the calibration, which is unchanged. Check that the "
                   L"airline is connected and that its impedance and length are entered correctly.",
                   L"Calibration Refused", MB_OK);
        return;
    }
    if (result < 0) {
        ShowTdrNotReady(this, m_ctx);
        return;
    }
    // The copy starts `extra` samples before the end of the cable.
    ShowTrace(buf + extra, n);
    m_strMeasured.Format(L"%.2f Ohms", result);
    ShowConstant();
    UpdateData(FALSE);
}

namespace {
// An ordinary capture finds the end of an unchanged cable within a fraction of an inch of line
// of where it was stored; anything hung on the cable end puts the first open end at least its
// length further on.
const int kLargestEocMove = 75;
}  // namespace

// The capture under the wait window.
int CCalibrateDlg::CaptureEoc(int largestMove)
{
    CWaitDlg wait(this);
    wait.Create(CWaitDlg::IDD, this);
    wait.ShowWindow(SW_SHOW);
    wait.UpdateWindow();
    int count = 0;
    const int r = m_ctx.pDevice->CaptureEOC(m_nChannel, nullptr, count, m_ctx.characterizeMode != 0, largestMove);
    wait.DestroyWindow();
    return r;
}

// Only an open cable end is stored. An open end far from the stored one is a new or repaired
// cable, or a probe or airline of the cable's impedance still attached, which the record cannot
// tell apart: the user is asked, and Yes stores it.
void CCalibrateDlg::OnEoc()
{
    CString text;
    text.Format(L"Ensure that all airlines or probes are disconnected from the %s cable",
                ChannelNames[m_nChannel]);
    MessageBox(text, L"Characterizing Cable", MB_OK);
    int r = CaptureEoc(kLargestEocMove);
    TdrEdgeReport edge;
    m_ctx.pDevice->GetLastEdge(edge);
    const LPCWSTR name = ChannelNames[m_nChannel];
    if (r == TDR_EDGE_MOVED) {
        const int moved = edge.edge - 15 - edge.storedIndex;
        text.Format(L"The open end found on the %s cable lies %d samples (%.1f in) %s the stored end of cable."
                    L"\n\nStore it as the new end of cable? Choose Yes for a new or repaired cable with nothing on "
                    L"its end, No if an airline, probe or coupon is still attached (the stored end of cable then "
                    L"stays).",
                    name, std::abs(moved), std::abs(moved) / SAMPLES_PER_INCH_OF_LINE,
                    moved > 0 ? L"beyond" : L"before");
        if (MessageBox(text, L"Characterizing Cable", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        r = CaptureEoc(INT_MAX);
        m_ctx.pDevice->GetLastEdge(edge);
    }
    if (r == TDR_OK)
        return;
    if (r == TDR_NOT_RESPONDING) {
        ShowTdrNotReady(this, m_ctx);
        return;
    }
    // Nothing was stored: the operator is told why, so that the old end of cable is not taken
    // for a new one.
    switch (r) {
    case TDR_NO_EOC_EDGE:
        text.Format(L"No end of cable was found on the %s cable.", name);
        break;
    case TDR_EDGE_NOT_OPEN_END:
        text.Format(L"The edge found on the %s cable is not an open cable end: before it the record reads %.2f "
                    L"times the cable's level (the bare cable reads 1), after it %.2f times (an open end reads 2).",
                    name, edge.before, edge.after);
        break;
    default:
        text.Format(L"The TDR does not serve the %s channel.", name);
        MessageBox(text, L"Characterizing Cable", MB_OK);
        return;
    }
    text += L" An airline, probe or coupon may still be attached: disconnect everything from the cable and try "
            L"again.\n\nThe stored end of cable is unchanged.";
    MessageBox(text, L"Characterizing Cable", MB_OK | MB_ICONEXCLAMATION);
}

void CCalibrateDlg::OnReset()
{
    CCalibration& cal = *m_pCal[m_nChannel];
    if (m_ctx.characterizeMode || !m_ctx.pDevice->LoadFactoryCalibration(cal)) {
        const bool diff = m_nChannel >= 6;
        cal.Z0 = diff ? 88.0 : 50.0;
        if (m_ctx.characterizeMode)
            cal.incidentLevel = diff ? 22200.0 : 25000.0;
    }
    ShowConstant();
    UpdateData(FALSE);
}

// A fit far from what the instrument can be (its Z0 is the impedance of its source and cable)
// comes from a standard entered wrong: the operator is asked before it is stored.
bool CCalibrateDlg::ConfirmPlausibleFit()
{
    const CCalibration& cal = *m_pCal[m_nChannel];
    if (cal.points->GetCount() == 0)
        return true;
    const double nominal = m_nChannel >= 6 ? 100.0 : 50.0;
    if (std::fabs(cal.Z0 / nominal - 1.0) <= PLAUSIBLE_Z0_SPREAD)
        return true;
    CString text;
    text.Format(L"The calibration fitted for %s has Z0 %.2f Ohms, far from the %.0f Ohms of the instrument's "
                L"cable. One of the airlines' impedances may have been entered wrong.\n\nSave it all the same?",
                ChannelNames[m_nChannel], cal.Z0, nominal);
    return MessageBox(text, L"Check the Calibration", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

void CCalibrateDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!ConfirmPlausibleFit())
        return;
    if (m_ctx.mayStore && !m_ctx.mayStore(this)) {
        EndDialog(IDCANCEL);   // nothing stored
        return;
    }
    const CString oldBy = CalibratedBy, oldDate = CalibrationDate;
    CalibratedBy = m_strOperator;
    CalibrationDate = CTime::GetCurrentTime().Format(L"%B %d, %Y %X");
    if (m_ctx.pDevice->SaveCalibration(*m_pCal[m_nChannel], m_ctx.characterizeMode != 0) != 0) {
        // Nothing was stored: keep the dialog open so the calibration is not lost.
        CalibratedBy = oldBy;
        CalibrationDate = oldDate;
        MessageBox(L"The calibration could not be saved in the TDR", L"Memory Failure", MB_OK);
        return;
    }
    EndDialog(IDOK);
}

void CCalibrateDlg::OnSelChangeChannel()
{
    const int i = m_cbChannel.GetCurSel();
    if (i == CB_ERR)
        return;
    UpdateData(TRUE);
    m_nChannel = (int)m_cbChannel.GetItemData(i);
    ShowConstant();
    UpdateData(FALSE);
    m_ctx.SelectChannel(m_nChannel);
}
