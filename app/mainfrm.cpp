#include "mainfrm.h"
#include "peltascript.h"
#include "criteriadlg.h"
#include "user.h"
#include "instrument/tdrrecords.h"

int EndOfProbeOffsets[9] = {376, 376, 376, 376, 376, 376, 376, 376, 376};
BYTE characterizeMode = 0;
CUsbIodsDevice UsbIods;
CUsbHidDevice UsbHid;
UsbIodsPacket IodsPacket = {};
BYTE FootSwitchLatch[2] = {0, 0};

namespace {
CMainFrame* g_pLiveModeFrame = nullptr;

// The instrument skips its per-sample dump file while live mode repeats measurements.
bool FrameLiveModeIsOn()
{
    return g_pLiveModeFrame != nullptr && g_pLiveModeFrame->m_bLiveMode != 0;
}
}

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_WM_TIMER()
    ON_COMMAND(ID_LIVE_MODE, OnLiveMode)
    ON_UPDATE_COMMAND_UI(ID_LIVE_MODE, OnUpdateLiveMode)
    ON_COMMAND(ID_DEFAULT_TEST_DEF, OnDefaultTestDef)
    ON_UPDATE_COMMAND_UI(ID_DEFAULT_TEST_DEF, OnUpdateDefaultTestDef)
END_MESSAGE_MAP()

static const UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

CMainFrame::CMainFrame()
{
    g_pLiveModeFrame = this;
    SetTdrLiveModeQuery(&FrameLiveModeIsOn);
}

CMainFrame::~CMainFrame()
{
    if (g_pLiveModeFrame == this) {
        g_pLiveModeFrame = nullptr;
        SetTdrLiveModeQuery(nullptr);
    }
}

ZTraceSettings CMainFrame::TraceSettings() const
{
    return ZTraceSettings(m_bShowEndOfProbe, m_nXOrigin, EndOfProbeOffsets);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, _countof(indicators)))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    // The foot-switch module: USBIODS first, then the HID variant; no module, no poll.
    m_bUsbIodsInUse = 0;
    CString* paths = new CString[CUsbIodsDevice::MaxDevices];
    int nFound = UsbIods.EnumerateDevices(paths, CUsbIodsDevice::MaxDevices);
    if (nFound > 0 && UsbIods.Open(paths[0])) {
        m_bUsbIodsInUse = 1;
        SetTimer(IDT_IO_POLL, 100, nullptr);
    } else {
        BYTE info[CUsbHidDevice::ReportSize] = {0};
        UsbHid.OpenFootSwitch();
        if (UsbHid.IsOpen() && UsbHid.GetInfo(info) == 0)
            SetTimer(IDT_IO_POLL, 100, nullptr);
    }
    delete[] paths;
    SetTimer(IDT_LIVE_MODE, 200, nullptr);

    LoadSettings();
    characterizeMode = wcsstr(::GetCommandLineW(), L"Characterize") != nullptr ? 1 : 0;
    return 0;
}

void CMainFrame::LoadSettings()
{
    m_strOutputFile = theApp.m_strOutputFile;
    Load(GetPath());
    theApp.m_strOutputFile = m_strOutputFile;
    for (int i = 0; i < 9; i++)
        EndOfProbeOffsets[i] = m_nEndOfProbeOffsets[i];
}

BOOL CMainFrame::SaveSettings()
{
    for (int i = 0; i < 9; i++)
        m_nEndOfProbeOffsets[i] = EndOfProbeOffsets[i] < 30 ? DEFAULT_END_OF_PROBE_OFFSET : EndOfProbeOffsets[i];
    m_strOutputFile = theApp.m_strOutputFile;
    CString path = GetPath(), error;
    if (Save(path, error))
        return TRUE;
    CString message;
    message.Format(L"The settings could not be saved to \"%s\".\n%s", (LPCWSTR)path, (LPCWSTR)error);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CMainFrame::DestroyWindow()
{
    SaveSettings();
    return CMDIFrameWnd::DestroyWindow();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the client area is covered by the bars and the document windows
}

void CMainFrame::OnFileNew()
{
    theApp.FileNew();
}

static CView* ActiveChildView(CMDIFrameWnd* pFrame)
{
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    return pChild != nullptr ? pChild->GetActiveView() : nullptr;
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_IO_POLL) {
        PollIoDevice();
    } else if (nIDEvent == IDT_LIVE_MODE && m_bLiveMode == 1) {
        CView* pView = ActiveChildView(this);
        if (pView != nullptr && pView->GetSafeHwnd() != nullptr)
            pView->SendMessage(WM_PERFORM_TEST, 0, 0);
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::PollIoDevice()
{
    CView* pView = ActiveChildView(this);
    if (pView != nullptr && pView->GetSafeHwnd() == nullptr)
        pView = nullptr;

    BYTE flags = 0;
    if (m_bUsbIodsInUse) {
        IodsPacket.wValue = 11;
        IodsPacket.wIndex = 0;
        UsbIods.SendPacket(IodsPacket);
        flags = ((const BYTE*)&IodsPacket)[0];
    } else {
        int word = 0;
        if (UsbHid.IsOpen() && UsbHid.ReadPorts(word) == 0)
            flags = (BYTE)~word;
    }

    // Active low: a clear bit is a pressed pedal. Both clear (or nothing read) re-arms both.
    if ((flags & 0x03) == 0) {
        FootSwitchLatch[0] = FootSwitchLatch[1] = 0;
        return;
    }
    if (flags & 0x01) {
        FootSwitchLatch[0] = 0;
    } else if (!FootSwitchLatch[0]) {
        FootSwitchLatch[0] = 1;
        if (pView != nullptr)
            pView->SendMessage(WM_PERFORM_TEST, 0, 0);
    }
    if (flags & 0x02) {
        FootSwitchLatch[1] = 0;
    } else if (!FootSwitchLatch[1]) {
        FootSwitchLatch[1] = 1;
        if (pView != nullptr)
            pView->SendMessage(WM_ACCEPT_TRACE, 0, 0);
    }
}

void CMainFrame::OnLiveMode()
{
    m_bLiveMode = !m_bLiveMode;
}

void CMainFrame::OnUpdateLiveMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bLiveMode);
}

// The default test definition, which new definitions start from: edited in the Test Editor
// and kept in the settings file.
void CMainFrame::OnDefaultTestDef()
{
    if (!(theApp.UserPermissions & PERM_MODIFY_PREFERENCES))
        return;
    CCriteriaDlg dlg(this);
    dlg.m_criteria = m_defaultCriteria;
    if (dlg.DoModal() != IDOK)
        return;
    m_defaultCriteria = dlg.m_criteria;
    SaveSettings();
}

void CMainFrame::OnUpdateDefaultTestDef(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_MODIFY_PREFERENCES) != 0);
}
