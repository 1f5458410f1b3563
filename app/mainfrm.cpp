#include "mainfrm.h"
#include "peltascript.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

static const UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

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
    LoadSettings();
    return 0;
}

void CMainFrame::LoadSettings()
{
    m_strOutputFile = theApp.m_strOutputFile;
    Load(GetPath());
    theApp.m_strOutputFile = m_strOutputFile;
}

BOOL CMainFrame::SaveSettings()
{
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
