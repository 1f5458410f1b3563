// Reset Calibration: reloads a channel's factory calibration from the instrument.
#pragma once
#include "afxwin.h"
#include "instrument/tdrdevice.h"
#include "instrument/calibration.h"

class CCalResetDlg : public CDialog {
public:
    enum { IDD = 358, CHANNELS = 9 };
    explicit CCalResetDlg(CTdrDevice& device, CWnd* pParent = nullptr);
    ~CCalResetDlg() override;

    CCalibration* m_pCal[CHANNELS] = {};  // built when the dialog initialises
    int m_nChannel = 0;
    CComboBox m_cbChannel;
    CString m_strConstants;                // "%.2f %.2f": incident level, Z0

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnReset();
    afx_msg void OnSelChangeChannel();
    DECLARE_MESSAGE_MAP()

private:
    void ShowConstants();
    CTdrDevice& m_device;
};
