// Coupon Details: serial number and operator of a coupon being logged or corrected, with
// three summary lines and, read-only, the document's job number and the date.
#pragma once
#include "afxwin.h"

// The operator last confirmed in any coupon dialog; each new dialog starts with it.
extern CString lastOperator;

class CCouponDlg : public CDialog {
public:
    enum { IDD = 341 };
    explicit CCouponDlg(CWnd* pParent = nullptr);

    CString m_strLine1;
    CString m_strLine2;
    CString m_strLine3;
    CString m_strSerial;
    CString m_strOperator;
    CString m_strDate;
    // Shown only: the job number belongs to the document (its board details), not to a
    // coupon, so the field cannot take a text that nothing would keep.
    CString m_strJobNumber;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
