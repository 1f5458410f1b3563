// Trace Name: one name, exchanged with its edit box.
#pragma once
#include "afxwin.h"

class CTraceNameDlg : public CDialog {
public:
    enum { IDD = 308 };
    explicit CTraceNameDlg(CWnd* pParent = nullptr);

    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
