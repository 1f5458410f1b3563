// The application object: starts the program and holds the state several windows share.
#pragma once
#include "afxwin.h"
#include "resource.h"
#include "instrument/tdrdevice.h"

class CUser;
class CTraceDef;

enum { ACQUISITION_SIZE = 8000 };

class CPeltaApp : public CWinApp {
public:
    CPeltaApp();
    ~CPeltaApp() override;

    CTdrDevice m_device;               // the instrument for the whole run
    int m_bNotResponding = 0;          // an instrument call answered "not responding"
    double m_dAcquisition[ACQUISITION_SIZE];   // acquisition buffer of the test flow
    CString m_strOutputFile;           // the instrument's per-sample dump file
    BYTE m_bTdrReady = 0;              // the instrument answered at start-up
    CTraceDef* m_pClipboard = nullptr; // copied definitions (linked through m_pNext), owned
    BYTE m_bReadyOutput = 0;           // ready bit driven onto output port 1
    int m_nSelectedChannel = -1;       // channel the outputs are routed to; -1 none
    int UserPermissions = -1;          // permission mask in force (all bits without users)

    CUser* m_pUsers = nullptr;         // the user list (head), owned here
    // The mask the program runs with while no users are defined: every permission, or none
    // after a users file that could not be read.
    int m_nNoUsersPermissions = -1;

    BOOL InitInstance() override;

    // The users file: LoadUsers replaces the list (a damaged file is reported and leaves no
    // permission); SaveUsers writes it (FALSE when it cannot be written); Login shows the
    // Login dialog and sets UserPermissions to its result (0 when cancelled); Logout takes
    // every permission away; ManageUsers shows User Management when the permission to
    // manage users is in force. The view's User Manager, Login and Logout commands (and the
    // frame's, while no document is open) come here.
    void LoadUsers();
    BOOL SaveUsers();
    void Login();
    void Logout();
    void ManageUsers();
    BOOL CanManageUsers() const;
    // A command checks its permission before it opens its dialog, and again with this when
    // the dialog returns and before it acts on what the dialog gave: a Logout (or a login of
    // another user) can reach the program through the dialog's own message loop. TRUE when
    // every bit of nPermission is still in force; otherwise the operator is told that the
    // command did nothing, and FALSE is returned.
    BOOL StillPermitted(int nPermission, CWnd* pParent) const;
    void FileNew() { CWinApp::OnFileNew(); }

    // The instrument start-up of InitInstance (instrument, dump file, ports, outputs, idle
    // word), shown under the splash window when pSplashParent is given. An instrument that was
    // found but did not start is reported once the splash window is gone.
    void StartInstrument(CWnd* pSplashParent);
    // The start-up's instrument steps: looks for the instrument afresh, starts it, sets the
    // ready flags from the result and drives the outputs. Returns the connection state.
    int ConnectInstrument();
    // Before a test: TRUE when the instrument runs; otherwise the start-up is tried once more
    // (an instrument that failed at start-up, went away or was plugged in since), and when
    // that fails too the operator is told why (owner: the window the message belongs to).
    BOOL EnsureInstrument(CWnd* pOwner);
    // Whether the test commands (Perform Test, Live Mode, Log Coupon Data) are offered: the
    // instrument runs here, or another copy of the program had it when it was last looked
    // for, and the next test started here takes it over once that copy lets go.
    BOOL MayStartTests();
    // Whether another copy of the program holds the instrument now. The foot switch then
    // belongs to that copy's operator: a pedal starts nothing here.
    BOOL InstrumentHeldElsewhere();
    // What the last start of the instrument left wrong, in the operator's words.
    CString InstrumentFailureText();
    // Drives the output ports from the ready bit and the selected channel; returns the
    // result of the last instrument call.
    int UpdateOutputs();
    int SelectChannel(int nChannel);
    int SetReadyOutput(BYTE bReady);
    void SetLandscape();
    void FreeClipboard();

    afx_msg void OnAppAbout();
    afx_msg void OnFileOpen();
    DECLARE_MESSAGE_MAP()
};

extern CPeltaApp theApp;
