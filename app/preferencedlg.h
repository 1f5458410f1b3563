// Preferences: the company details printed in the report headers (name, two address lines,
// telephone, fax, e-mail, web).
#pragma once
#include "afxwin.h"

class CPreferenceDlg : public CDialog {
public:
    enum { IDD = 326, LINES = 7 };
    explicit CPreferenceDlg(CWnd* pParent = nullptr);

    CString m_strCompany[LINES];   // in the order of the settings file

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
