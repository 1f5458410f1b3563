// The calibration dialog: verify, calibrate against airlines of known impedance, capture the
// end of the cable, reset and save one channel's calibration, with the trace on a chart.
#pragma once
#include "afxwin.h"
#include "chart/xgraph.h"
#include "trace.h"
#include "tdrdialogcontext.h"
#include "instrument/calibration.h"

class CCalibrateDlg : public CDialog {
public:
    enum { IDD = 315, CHANNELS = 9 };
    explicit CCalibrateDlg(const CTdrDialogContext& ctx, CWnd* pParent = nullptr);
    ~CCalibrateDlg() override;

    CString m_strCalConstant;     // "%.2f %.2f": incident level, Z0
    CString m_strSecond;
    CString m_strMeasured;        // "%.2f Ohms"
    CString m_strOperator;
    CString m_strCurrent;
    CXGraph m_graph;
    ZTrace m_trace;
    double m_dKnownImpedance = 0.0;
    double m_dAirlineLength = 0.0;  // inches
    int m_nChannel = 0;
    CCalibration* m_pCal[CHANNELS];
    CComboBox m_cbChannel;

    const CCalibration& Calibration(int channel) const { return *m_pCal[channel]; }

    // Longest airline whose samples (and the 150 before and after them) fit the buffer.
    static constexpr double MAX_AIRLINE_INCHES = 104.0;
    // An airline is averaged from AVERAGING_START samples after the end of the cable (clear of
    // its near end) to AveragingEnd(n) for n samples of typed length: clear of its far end by
    // LENGTH_TOLERANCE of its length (an airline shorter than typed) and FAR_END_REACH samples
    // (how far ahead of the far end the processed level starts to move), with at least
    // MIN_AVERAGED samples between.
    enum { AVERAGING_START = 150, FAR_END_REACH = 40, MIN_AVERAGED = 20 };
    static constexpr double LENGTH_TOLERANCE = 0.05;
    static int AveragingEnd(int n);
    static double ShortestAirline();
    // The shortest airline that calibrates an instrument of this type within 0.5 %: on a
    // shorter one its step has not settled where the airline is averaged. Shorter ones (down
    // to ShortestAirline) are taken after a question.
    static double ShortestAccurateAirline(int deviceType);
    // A fitted Z0 further than this part from the cable's impedance is questioned at Save.
    static constexpr double PLAUSIBLE_Z0_SPREAD = 0.25;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;  // Save

    afx_msg void OnVerify();
    afx_msg void OnCalibrate();
    afx_msg void OnEoc();
    afx_msg void OnReset();
    afx_msg void OnSelChangeChannel();
    DECLARE_MESSAGE_MAP()

private:
    bool AirlineSamples(int& n);
    bool ConfirmShortAirline();
    bool ConfirmPlausibleFit();
    int CaptureEoc(int largestMove);
    void ShowTrace(const double* values, int n);
    void ShowConstant();

    CTdrDialogContext m_ctx;
};

// Creates a host's chart over its "Trace" group box and gives it the settings both
// instrument dialogs share (no interaction, no legend, button-face colours).
void CreateInstrumentChart(CDialog* pHost, CXGraph& graph, int nGroupId, int nChartId);
