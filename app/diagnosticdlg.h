// Diagnostics: one acquisition on a chosen channel, with the impedance of its first 900
// samples and the whole processed sample record on a chart, and a read-out of the record
// under the mouse.
#pragma once
#include "afxwin.h"
#include "chart/xgraph.h"
#include "trace.h"
#include "tdrdialogcontext.h"
#include "instrument/calibration.h"

class CDiagnosticDlg : public CDialog {
public:
    enum { IDD = 359, CHANNELS = 9, RECORD_POINTS = 8000, TRACE_POINTS = 900 };
    explicit CDiagnosticDlg(const CTdrDialogContext& ctx, CWnd* pParent = nullptr);
    ~CDiagnosticDlg() override;

    CXGraph m_graph;
    ZTrace m_trace;
    ZTrace m_trace2;
    tagSERIEPOINT m_points[RECORD_POINTS];
    double m_dPosition = 0.0;
    double m_dRawValue = 0.0;
    double m_dImpedance = 0.0;
    int m_nChannel = 0;
    CCalibration* m_pCal[CHANNELS];
    CComboBox m_cbChannel;

    // The read-out for a chart value x: the position and the raw sample there.
    void ReadOut(double x);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnGo();
    afx_msg void OnSelChangeChannel();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CTdrDialogContext m_ctx;
};
