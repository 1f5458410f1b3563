// Serial Number: the next serial number to assign.
#pragma once
#include "afxwin.h"

class CSerialNumDlg : public CDialog {
public:
    enum { IDD = 349 };
    explicit CSerialNumDlg(CWnd* pParent = nullptr);

    CString m_strSerial;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
