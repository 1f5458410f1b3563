/*
 * Edits three folder paths through three browse controls. OnInitDialog copies each string into its
 * control with one shared style, and OnOK copies the controls back before closing. A cancelled
 * dialog leaves the strings unchanged.
 */
#include "directoriesdlg.h"
#include "resource.h"

namespace {
// The ids are in the same order as m_browse and the paths arrays (data, report, export), which the
// index loops rely on.
const int kControls[CDirectoriesDlg::FOLDERS] = {IDC_DIR_DATA, IDC_DIR_REPORT, IDC_DIR_EXPORT};
}

CDirectoriesDlg::CDirectoriesDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDirectoriesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < FOLDERS; ++i)
        DDX_Control(pDX, kControls[i], m_browse[i]);
}

BOOL CDirectoriesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Folder pickers with the magnifying-glass folder on a flat button, read-only paths.
    const DWORD style = (m_browse[0].GetButtonStyle() & ~(BC_BTN_ICON | BC_BTN_FLAT | BC_ICO_ARROWFOLDER | BC_ICO_FOLDER)) |
                        (BC_CTL_FOLDERSONLY | BC_ICO_EXPLORER | BC_BTN_FLAT | BC_BTN_ICON);
    CString* paths[FOLDERS] = {&m_strDataDir, &m_strReportDir, &m_strExportDir};
    for (int i = 0; i < FOLDERS; ++i) {
        m_browse[i].SetButtonStyle(style);
        m_browse[i].SetPathName(*paths[i]);
    }
    return TRUE;
}

void CDirectoriesDlg::OnOK()
{
    CString* paths[FOLDERS] = {&m_strDataDir, &m_strReportDir, &m_strExportDir};
    for (int i = 0; i < FOLDERS; ++i)
        *paths[i] = m_browse[i].GetPathName();
    CDialog::OnOK();
}
