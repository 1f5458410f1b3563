// Board Details: the seven board details of a test document.
#pragma once
#include "afxwin.h"

class CBoardDlg : public CDialog {
public:
    enum { IDD = 340 };
    explicit CBoardDlg(CWnd* pParent = nullptr);

    CString m_strCustomer;
    CString m_strBoardType;
    CString m_strPartNumber;
    CString m_strRevisionNumber;
    CString m_strNotes;
    CString m_strJobNumber;
    CString m_strWorkOrder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
