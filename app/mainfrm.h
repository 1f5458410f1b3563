// The MDI main window: toolbar, status bar and the frame-level commands.
#pragma once
#include "afxwin.h"
#include "settings.h"
#include "trace.h"
#include "tdrdialogcontext.h"
#include "controls/truecolortoolbar.h"
#include "instrument/usbiodsdevice.h"
#include "instrument/usbhiddevice.h"

// Messages that drive testing, sent (never posted) to the active view.
#define WM_PERFORM_TEST (WM_USER + 1002)
#define WM_ACCEPT_TRACE (WM_USER + 1003)

enum {
    IDT_IO_POLL = 1028,     // foot-switch poll, 100 ms
    IDT_LIVE_MODE = 1234    // live-mode repeat, 200 ms
};

// Program-wide values kept with the frame.
extern int EndOfProbeOffsets[9];        // samples from the end of the cable to the end of the probe
extern BYTE characterizeMode;           // "Characterize" on the command line
extern CUsbIodsDevice UsbIods;          // the foot-switch module through USBIODS
extern CUsbHidDevice UsbHid;            // the foot-switch module as a HID device
extern UsbIodsPacket IodsPacket;
extern BYTE FootSwitchLatch[2];

// Whether one argument of the command line, after the program's own path, is exactly the
// word "Characterize" (case-sensitive); a folder or file name that contains it does not count.
BOOL HasCharacterizeArgument(LPCWSTR lpszCommandLine);

// The preferences kept in the settings file are the frame's own members (CSettings).
class CMainFrame : public CMDIFrameWnd, public CSettings {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    int m_bLiveMode = 0;            // live mode: WM_PERFORM_TEST every 200 ms
    int m_bUsbIodsInUse = 0;        // the foot switch is read through USBIODS

    // One poll of the foot-switch module: a newly pressed pedal sends its message to the
    // active view once. While a modal dialog or message box is up the inputs are read (a
    // press then is used up) but nothing is sent.
    void PollIoDevice();
    // A modal dialog or message box is up: it disables the frame, and no test may start
    // behind it.
    BOOL IsModalUp() const;
    // The frame's preferences as the trace analysis reads them.
    ZTraceSettings TraceSettings() const;
    // What the instrument dialogs use of the application.
    static CTdrDialogContext TdrContext();
    // Redraws the views of the active document (after a change of the display colours).
    void RedrawActiveViews();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Writes the settings file, then destroys the window.
    BOOL DestroyWindow() override;

    // The settings file: read once while the window is created; written after each
    // preference change made here and when the window is destroyed. A failed write is
    // reported and leaves the old file as it was. A file that fails to read is copied
    // aside and the user told once, before anything can overwrite it.
    void LoadSettings();
    BOOL SaveSettings();
    // The end-of-probe offsets that another copy of the program saved for the channels whose
    // offset was not changed here (called when this copy takes the instrument over).
    void TakeEndOfProbeOffsetsFromFile();

    CTrueColorToolBar m_wndToolBar;

protected:
    CStatusBar m_wndStatusBar;

    void StopLiveMode();
    // EndOfProbeOffsets into the settings' own values (an offset below 30 as the default).
    void KeepEndOfProbeOffsets();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnFileNew();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLiveMode();
    afx_msg void OnUpdateLiveMode(CCmdUI* pCmdUI);
    // Utilities and Hardware
    afx_msg void OnColors();
    afx_msg void OnCalibrate();
    afx_msg void OnUpdateCalibrate(CCmdUI* pCmdUI);
    afx_msg void OnSetOutputFile();
    afx_msg void OnSetDirectories();
    afx_msg void OnFindEndOfProbe();
    afx_msg void OnShowEndOfProbe();
    afx_msg void OnUpdateShowEndOfProbe(CCmdUI* pCmdUI);
    afx_msg void OnNoAction();
    afx_msg void OnCustomerInfo();
    afx_msg void OnUpdatePreferences(CCmdUI* pCmdUI);
    afx_msg void OnResetCalibration();
    afx_msg void OnDiagnostics();
    afx_msg void OnUpdateCalibrationTools(CCmdUI* pCmdUI);
    afx_msg void OnAutoLogDelay();
    // User Manager, Login and Logout while no document (and so no view) is open
    afx_msg void OnUserManager();
    afx_msg void OnUpdateUserManager(CCmdUI* pCmdUI);
    afx_msg void OnLogin();
    afx_msg void OnLogout();
    afx_msg void OnDefaultTestDef();
    DECLARE_MESSAGE_MAP()
};
