// The application object: starts the program and holds the state several windows share.
#pragma once
#include "afxwin.h"
#include "resource.h"

class CUser;

class CPeltaApp : public CWinApp {
public:
    CPeltaApp();
    ~CPeltaApp() override;

    int m_bNotResponding = 0;          // an instrument call answered "not responding"
    CString m_strOutputFile;           // the instrument's per-sample dump file
    BYTE m_bTdrReady = 0;              // the instrument answered at start-up
    BYTE m_bReadyOutput = 0;           // ready bit driven onto output port 1
    int m_nSelectedChannel = -1;       // channel the outputs are routed to; -1 none
    int UserPermissions = -1;          // permission mask in force (all bits without users)

    CUser* m_pUsers = nullptr;         // the user list (head), owned here

    BOOL InitInstance() override;

    // The users file: LoadUsers replaces the list (a damaged file is reported and leaves no
    // permission); SaveUsers writes it (FALSE when it cannot be written); Login shows the
    // Login dialog and sets UserPermissions to its result.
    void LoadUsers();
    BOOL SaveUsers();
    void Login();
    void FileNew() { CWinApp::OnFileNew(); }

    afx_msg void OnAppAbout();
    afx_msg void OnFileOpen();
    DECLARE_MESSAGE_MAP()
};

extern CPeltaApp theApp;
