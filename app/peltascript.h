// The application object: starts the program and holds the state several windows share.
#pragma once
#include "afxwin.h"
#include "resource.h"

class CPeltaApp : public CWinApp {
public:
    CPeltaApp();

    int m_bNotResponding = 0;          // an instrument call answered "not responding"
    CString m_strOutputFile;           // the instrument's per-sample dump file
    BYTE m_bTdrReady = 0;              // the instrument answered at start-up
    BYTE m_bReadyOutput = 0;           // ready bit driven onto output port 1
    int m_nSelectedChannel = -1;       // channel the outputs are routed to; -1 none
    int UserPermissions = -1;          // permission mask in force (all bits without users)

    BOOL InitInstance() override;
    void FileNew() { CWinApp::OnFileNew(); }

    afx_msg void OnAppAbout();
    afx_msg void OnFileOpen();
    DECLARE_MESSAGE_MAP()
};

extern CPeltaApp theApp;
