// The MDI main window: toolbar, status bar and the frame-level commands.
#pragma once
#include "afxwin.h"
#include "settings.h"
#include "trace.h"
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

// The preferences kept in the settings file are the frame's own members (CSettings).
class CMainFrame : public CMDIFrameWnd, public CSettings {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    int m_bLiveMode = 0;            // live mode: WM_PERFORM_TEST every 200 ms
    int m_bUsbIodsInUse = 0;        // the foot switch is read through USBIODS

    // One poll of the foot-switch module: a newly pressed pedal sends its message to the
    // active view once.
    void PollIoDevice();
    // The frame's preferences as the trace analysis reads them.
    ZTraceSettings TraceSettings() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Writes the settings file, then destroys the window.
    BOOL DestroyWindow() override;

    // The settings file: read once while the window is created; written after each
    // preference change made here and when the window is destroyed. A failed write is
    // reported and leaves the old file as it was.
    void LoadSettings();
    BOOL SaveSettings();

protected:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnFileNew();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLiveMode();
    afx_msg void OnUpdateLiveMode(CCmdUI* pCmdUI);
    afx_msg void OnDefaultTestDef();
    afx_msg void OnUpdateDefaultTestDef(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
