// Reset Calibration: reloads a channel's factory calibration from the instrument.
#pragma once
#include "afxwin.h"
#include "tdrdialogcontext.h"
#include "instrument/calibration.h"

class CCalResetDlg : public CDialog {
public:
    enum { IDD = 358, CHANNELS = 9 };
    // The reset asks ctx.mayStore before it loads anything: the permission that opened the
    // dialog may have gone while it was open.
    explicit CCalResetDlg(const CTdrDialogContext& ctx, CWnd* pParent = nullptr);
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
    CTdrDialogContext m_ctx;
};
