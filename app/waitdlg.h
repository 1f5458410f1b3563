// The modeless "Please Wait" note shown while the end of the cable is captured.
#pragma once
#include "afxwin.h"

class CWaitDlg : public CDialog {
public:
    enum { IDD = 351 };
    explicit CWaitDlg(CWnd* pParent = nullptr);
};
