#include "mainfrm.h"
#include "peltascript.h"
#include "peltascriptdoc.h"
#include "user.h"
#include "autologdelaydlg.h"
#include "calibratedlg.h"
#include "calresetdlg.h"
#include "channeldlg.h"
#include "colorsdlg.h"
#include "diagnosticdlg.h"
#include "directoriesdlg.h"
#include "preferencedlg.h"
#include "criteriadlg.h"
#include "instrument/tdrrecords.h"
#include <shellapi.h>
#include <cstdlib>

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
    ON_COMMAND(ID_COLORS, OnColors)
    ON_UPDATE_COMMAND_UI(ID_COLORS, OnUpdatePreferences)
    ON_COMMAND(ID_CALIBRATE, OnCalibrate)
    ON_UPDATE_COMMAND_UI(ID_CALIBRATE, OnUpdateCalibrate)
    ON_COMMAND(ID_SET_OUTPUT_FILE, OnSetOutputFile)
    ON_UPDATE_COMMAND_UI(ID_SET_OUTPUT_FILE, OnUpdatePreferences)
    ON_COMMAND(ID_SET_DIRECTORIES, OnSetDirectories)
    ON_UPDATE_COMMAND_UI(ID_SET_DIRECTORIES, OnUpdatePreferences)
    ON_COMMAND(ID_FIND_END_OF_PROBE, OnFindEndOfProbe)
    ON_UPDATE_COMMAND_UI(ID_FIND_END_OF_PROBE, OnUpdatePreferences)
    ON_COMMAND(ID_SHOW_END_OF_PROBE, OnShowEndOfProbe)
    ON_UPDATE_COMMAND_UI(ID_SHOW_END_OF_PROBE, OnUpdateShowEndOfProbe)
    ON_COMMAND(ID_FRAME_NO_ACTION, OnNoAction)
    ON_UPDATE_COMMAND_UI(ID_FRAME_NO_ACTION, OnUpdatePreferences)
    ON_COMMAND(ID_CUSTOMER_INFO, OnCustomerInfo)
    ON_UPDATE_COMMAND_UI(ID_CUSTOMER_INFO, OnUpdatePreferences)
    ON_UPDATE_COMMAND_UI(ID_SET_NEXT_SERIAL, OnUpdatePreferences)
    ON_COMMAND(ID_RESET_CALIBRATION, OnResetCalibration)
    ON_COMMAND(ID_DIAGNOSTICS, OnDiagnostics)
    ON_UPDATE_COMMAND_UI(ID_RESET_CALIBRATION, OnUpdateCalibrationTools)
    ON_UPDATE_COMMAND_UI(ID_DIAGNOSTICS, OnUpdateCalibrationTools)
    ON_COMMAND(ID_AUTO_LOG_DELAY, OnAutoLogDelay)
    ON_COMMAND(ID_USER_MANAGER, OnUserManager)
    ON_UPDATE_COMMAND_UI(ID_USER_MANAGER, OnUpdateUserManager)
    ON_COMMAND(ID_LOGIN, OnLogin)
    ON_COMMAND(ID_LOGOUT, OnLogout)
    ON_COMMAND(ID_DEFAULT_TEST_DEF, OnDefaultTestDef)
    ON_UPDATE_COMMAND_UI(ID_DEFAULT_TEST_DEF, OnUpdatePreferences)
END_MESSAGE_MAP()

// Buttons of the main toolbar.
static const CSize TOOLBAR_BUTTON(40, 34);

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
    // The images come from 24-bit bitmaps; the resources hold no hot bitmap, so loading stops
    // after the normal images and the toolbar greys disabled buttons itself.
    m_wndToolBar.GetToolBarCtrl().ModifyStyle(0, TBSTYLE_FLAT);
    m_wndToolBar.LoadTrueColorToolBar(TOOLBAR_BUTTON.cx, IDB_TOOLBAR_NORMAL, IDB_TOOLBAR_HOT, IDB_TOOLBAR_DISABLED);
    // The images are as wide as the buttons: no padding beside them, or the toolbar control
    // grows the buttons around them.
    int cxImage = 0, cyImage = 0;
    HIMAGELIST hImages = (HIMAGELIST)m_wndToolBar.SendMessage(TB_GETIMAGELIST);
    if (hImages != nullptr && ImageList_GetIconSize(hImages, &cxImage, &cyImage)) {
        m_wndToolBar.SendMessage(TB_SETPADDING, 0, MAKELPARAM(TOOLBAR_BUTTON.cx - cxImage, TOOLBAR_BUTTON.cy - cyImage));
        m_wndToolBar.SetSizes(TOOLBAR_BUTTON, CSize(cxImage, cyImage));
    }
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
    characterizeMode = HasCharacterizeArgument(::GetCommandLineW()) ? 1 : 0;
    return 0;
}

BOOL HasCharacterizeArgument(LPCWSTR lpszCommandLine)
{
    if (lpszCommandLine == nullptr || *lpszCommandLine == 0)
        return FALSE;
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(lpszCommandLine, &argc);
    if (argv == nullptr)
        return FALSE;
    BOOL found = FALSE;
    for (int i = 1; i < argc && !found; ++i)
        found = wcscmp(argv[i], L"Characterize") == 0;
    ::LocalFree(argv);
    return found;
}

namespace {
// The name a damaged settings file is kept under: beside it, the first of
// "<name>.damaged", "<name>.damaged2", ... that does not exist yet.
CString KeepDamagedCopy(const CString& path)
{
    for (int n = 1; n < 100; ++n) {
        CString copy = path + L".damaged";
        if (n > 1)
            copy.AppendFormat(L"%d", n);
        if (::CopyFileW(path, copy, TRUE))
            return copy;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}
}  // namespace

void CMainFrame::LoadSettings()
{
    m_strOutputFile = theApp.m_strOutputFile;
    const CString path = GetPath();
    CString replaced, message;
    if (Load(path, &replaced) == damaged) {
        // The file is rewritten at the latest when the program closes: keep what it held and
        // say so now, while it can still be repaired.
        const CString copy = KeepDamagedCopy(path);
        if (!copy.IsEmpty())
            message.Format(L"The settings file \"%s\" could not be read: it is damaged or incomplete.\n\n"
                           L"A copy of it was kept as \"%s\". The settings that could be read are used, "
                           L"built-in values for the rest.",
                           (LPCWSTR)path, (LPCWSTR)copy);
        else
            message.Format(L"The settings file \"%s\" could not be read: it is damaged or incomplete, and no "
                           L"copy of it could be kept.\n\nThe settings that could be read are used, built-in "
                           L"values for the rest; the file is replaced when the settings are next saved.",
                           (LPCWSTR)path);
    }
    if (!replaced.IsEmpty()) {
        // Told in the same message as damage: once, at the start.
        CString part;
        part.Format(L"The settings file \"%s\" holds values that the program cannot use; their built-in "
                    L"values are used instead:\n\n%s",
                    (LPCWSTR)path, (LPCWSTR)replaced);
        message += message.IsEmpty() ? part : L"\n\n" + part;
    }
    if (!message.IsEmpty())
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    theApp.m_strOutputFile = m_strOutputFile;
    for (int i = 0; i < 9; i++)
        EndOfProbeOffsets[i] = m_nEndOfProbeOffsets[i];
}

BOOL CMainFrame::SaveSettings()
{
    KeepEndOfProbeOffsets();
    m_strOutputFile = theApp.m_strOutputFile;
    CString path = GetPath(), error;
    if (Save(path, error))
        return TRUE;
    CString message;
    message.Format(L"The settings could not be saved to \"%s\".\n%s", (LPCWSTR)path, (LPCWSTR)error);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CMainFrame::KeepEndOfProbeOffsets()
{
    for (int i = 0; i < 9; i++)
        m_nEndOfProbeOffsets[i] = EndOfProbeOffsets[i] < 30 ? DEFAULT_END_OF_PROBE_OFFSET : EndOfProbeOffsets[i];
}

void CMainFrame::TakeEndOfProbeOffsetsFromFile()
{
    KeepEndOfProbeOffsets();
    CSettings::TakeEndOfProbeOffsetsFromFile(GetPath());
    for (int i = 0; i < 9; i++)
        EndOfProbeOffsets[i] = m_nEndOfProbeOffsets[i];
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
    CMDIChildWnd* pBefore = MDIGetActive();
    CDocument* pOld = pBefore != nullptr ? pBefore->GetActiveDocument() : nullptr;
    theApp.FileNew();
    CMDIChildWnd* pChild = MDIGetActive();
    CPeltaDoc* pDoc = pChild != nullptr ? DYNAMIC_DOWNCAST(CPeltaDoc, pChild->GetActiveDocument()) : nullptr;
    if (pDoc == nullptr || pDoc == pOld)
        return;   // no new document came up
    // What the operator types here is the document's: it marks the new document modified, so
    // that closing it asks whether to save.
    pDoc->EditBoardDetails(this);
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
    } else if (nIDEvent == IDT_LIVE_MODE && m_bLiveMode == 1 && !IsModalUp()) {
        CView* pView = ActiveChildView(this);
        if (pView != nullptr && pView->GetSafeHwnd() != nullptr)
            pView->SendMessage(WM_PERFORM_TEST, 0, 0);
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::PollIoDevice()
{
    CView* pView = ActiveChildView(this);
    if (pView != nullptr && (pView->GetSafeHwnd() == nullptr || IsModalUp()))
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
    // Every copy of the program on the computer reads the one foot switch: a press is the
    // operator's of the copy that holds the instrument, and starts nothing in the others. A
    // copy started while another one had the instrument takes the pedals over with it.
    const bool newPress = (!(flags & 0x01) && !FootSwitchLatch[0]) || (!(flags & 0x02) && !FootSwitchLatch[1]);
    if (pView != nullptr && newPress && theApp.InstrumentHeldElsewhere())
        pView = nullptr;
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
    // With a document open the view's rule enables the command: live mode goes on only for a
    // user who may perform tests, whatever sent the command; it can always be switched off.
    CMDIChildWnd* pChild = MDIGetActive();
    const bool view = pChild != nullptr && pChild->GetActiveView() != nullptr;
    if (!m_bLiveMode && view && !(theApp.UserPermissions & PERM_PERFORM_TESTS))
        return;
    m_bLiveMode = !m_bLiveMode;
}

void CMainFrame::OnUpdateLiveMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bLiveMode);
}

BOOL CMainFrame::IsModalUp() const
{
    return GetSafeHwnd() != nullptr && !IsWindowEnabled();
}

void CMainFrame::StopLiveMode()
{
    if (m_bLiveMode) {
        m_bLiveMode = 0;
        ::Sleep(200);
    }
}

CTdrDialogContext CMainFrame::TdrContext()
{
    CTdrDialogContext ctx;
    ctx.pDevice = &theApp.m_device;
    ctx.pAcquisition = theApp.m_dAcquisition;
    ctx.pNotResponding = &theApp.m_bNotResponding;
    ctx.selectChannel = [](int channel) { theApp.SelectChannel(channel); };
    ctx.characterizeMode = characterizeMode;
    ctx.mayStore = [](CWnd* pDialog) { return theApp.StillPermitted(PERM_CALIBRATE, pDialog) != FALSE; };
    return ctx;
}

void CMainFrame::RedrawActiveViews()
{
    CMDIChildWnd* pChild = MDIGetActive();
    CDocument* pDoc = pChild != nullptr ? pChild->GetActiveDocument() : nullptr;
    if (pDoc != nullptr)
        pDoc->UpdateAllViews(nullptr);
}

namespace {
BOOL Permitted(int nBits)
{
    return (theApp.UserPermissions & nBits) == nBits;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Utilities and Hardware

void CMainFrame::OnUpdatePreferences(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_MODIFY_PREFERENCES));
}

void CMainFrame::OnColors()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    StopLiveMode();
    CColorsDlg dlg(*this, [this] { RedrawActiveViews(); }, this);
    if (dlg.DoModal() != IDOK)
        return;
    if (!theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this)) {
        dlg.RestoreOriginalColours();   // the previews go, as after Cancel
        return;
    }
    dlg.TakeButtonColours();
    RedrawActiveViews();
    SaveSettings();
}

void CMainFrame::OnCalibrate()
{
    if (!Permitted(PERM_CALIBRATE) || !theApp.m_bTdrReady)
        return;
    StopLiveMode();
    CCalibrateDlg dlg(TdrContext(), this);
    dlg.DoModal();
}

void CMainFrame::OnUpdateCalibrate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_CALIBRATE) && theApp.m_bTdrReady);
}

void CMainFrame::OnUpdateCalibrationTools(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_CALIBRATE));
}

void CMainFrame::OnSetOutputFile()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    CFileDialog dlg(FALSE, L"csv", theApp.m_strOutputFile, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this))
        return;
    theApp.m_strOutputFile = dlg.GetPathName();
    theApp.m_device.SetOuputFile(theApp.m_strOutputFile);
    SaveSettings();
}

void CMainFrame::OnSetDirectories()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    CDirectoriesDlg dlg(this);
    dlg.m_strDataDir = m_strDataDir;
    dlg.m_strReportDir = m_strReportDir;
    dlg.m_strExportDir = m_strExportDir;
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this))
        return;
    m_strDataDir = dlg.m_strDataDir;
    m_strReportDir = dlg.m_strReportDir;
    m_strExportDir = dlg.m_strExportDir;
    SaveSettings();
}

namespace {
// An end-of-probe offset below this is no probe (a bare cable end reads about 15).
const int kMinEndOfProbeOffset = 30;
}  // namespace

// The end of the probe is the first open end beyond the end of the cable, with the probe on the
// cable and its tip in the air. Any open end found is taken: a new probe has its end elsewhere.
// An edge that is no open end (a coupon on the probe) or no edge at all keeps the stored offset
// and says why. An open end far from the stored end of probe is a new probe or the far end of a
// coupon of the cable's impedance, which the record cannot tell apart: the user is asked, and
// Yes stores it. A bare cable end (an offset below 30) gives the default, as any offset below 30.
void CMainFrame::OnFindEndOfProbe()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    CChannelDlg dlg(this);
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this))
        return;
    const int c = dlg.m_nChannel;
    if (c < 0 || c >= (int)_countof(EndOfProbeOffsets))
        return;
    const int offset = theApp.m_device.GetEOCOffset(c);
    TdrEdgeReport edge;
    theApp.m_device.GetLastEdge(edge);
    const int stored = EndOfProbeOffsets[c];
    CString why;
    if (offset < 0) {
        switch (edge.result) {
        case TDR_NOT_RESPONDING:
            theApp.m_bNotResponding = 1;
            why = L"The TDR hardware is not responding.";
            break;
        case TDR_CHANNEL_NOT_SERVED:
            why.Format(L"The TDR does not serve the %s channel.", ChannelNames[c]);
            break;
        case TDR_EDGE_NOT_OPEN_END:
            why.Format(L"The first edge found beyond the end of the %s cable is not an open end: after it the "
                       L"record reads %.2f times the cable's level, where an open end reads 2. The probe seems to "
                       L"touch a coupon: hold its tip in the air and try again.",
                       ChannelNames[c], edge.after);
            break;
        default:
            why.Format(L"No open end was found beyond the end of the %s cable.", ChannelNames[c]);
            break;
        }
    }
    if (!why.IsEmpty()) {
        CString text;
        text.Format(L"%s\n\nThe end of probe of %s stays at %d samples.", (LPCWSTR)why, ChannelNames[c], stored);
        MessageBox(text, L"Find End of Probe", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (offset >= kMinEndOfProbeOffset && std::abs(offset - stored) > stored / 2) {
        CString text;
        text.Format(L"The open end found lies %d samples (%.1f in) beyond the end of the %s cable; the stored end "
                    L"of probe lies %d samples (%.1f in) beyond it.\n\nStore the new end of probe? Choose Yes for "
                    L"a new probe held in the air, No if a coupon is on the probe (the stored end of probe then "
                    L"stays).",
                    offset, offset / SAMPLES_PER_INCH_OF_LINE, ChannelNames[c], stored,
                    stored / SAMPLES_PER_INCH_OF_LINE);
        if (MessageBox(text, L"Find End of Probe", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    EndOfProbeOffsets[c] = offset < kMinEndOfProbeOffset ? DEFAULT_END_OF_PROBE_OFFSET : offset;
    SaveSettings();
}

void CMainFrame::OnShowEndOfProbe()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    m_bShowEndOfProbe = !m_bShowEndOfProbe;
    SaveSettings();
}

void CMainFrame::OnUpdateShowEndOfProbe(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_MODIFY_PREFERENCES));
    pCmdUI->SetCheck(m_bShowEndOfProbe != 0);
}

void CMainFrame::OnNoAction() {}

void CMainFrame::OnCustomerInfo()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    CPreferenceDlg dlg(this);
    for (int i = 0; i < COMPANY_LINES; ++i)
        dlg.m_strCompany[i] = m_strCompany[i];
    if (dlg.DoModal() == IDOK && theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this))
        for (int i = 0; i < COMPANY_LINES; ++i)
            m_strCompany[i] = dlg.m_strCompany[i];
    SaveSettings();
}

// Both change or drive the instrument's calibration state (a factory load replaces the
// channel's calibration for every later measurement): they need the calibration permission.
void CMainFrame::OnResetCalibration()
{
    if (!Permitted(PERM_CALIBRATE))
        return;
    CCalResetDlg dlg(TdrContext(), this);
    dlg.DoModal();
}

void CMainFrame::OnDiagnostics()
{
    if (!Permitted(PERM_CALIBRATE))
        return;
    CDiagnosticDlg dlg(TdrContext(), this);
    dlg.DoModal();
}

void CMainFrame::OnAutoLogDelay()
{
    CAutoLogDelayDlg dlg(this);
    dlg.m_dSeconds = m_dAutoLogDelay;
    if (dlg.DoModal() == IDOK)
        m_dAutoLogDelay = dlg.m_dSeconds;
}

// ---------------------------------------------------------------------------------------
// Users, while no view is there to take the commands

void CMainFrame::OnUserManager()
{
    theApp.ManageUsers();
}

void CMainFrame::OnUpdateUserManager(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(theApp.CanManageUsers());
}

void CMainFrame::OnLogin()
{
    theApp.Login();
}

void CMainFrame::OnLogout()
{
    theApp.Logout();
}

// The default test definition, which new definitions start from: edited in the Test Editor
// and kept in the settings file.
void CMainFrame::OnDefaultTestDef()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    CCriteriaDlg dlg(this);
    dlg.m_criteria = m_defaultCriteria;
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this))
        return;
    m_defaultCriteria = dlg.m_criteria;
    SaveSettings();
}
