// The MDI child frame of each document window.
#pragma once
#include "afxwin.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
