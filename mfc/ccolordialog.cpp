/*
 * Shows the system colour picker for CColorDialog, or passes the call to a hook set with
 * AfxSetColorDialogHook so that tests can answer without a window. Every dialog points
 * lpCustColors at one shared array of sixteen custom colours, so colours a user defines carry over
 * to later dialogs.
 */
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

static AFX_COLORDIALOG_HOOK g_pfnColorDialogHook = nullptr;
static void* g_pColorDialogHookUser = nullptr;

void AFXAPI AfxSetColorDialogHook(AFX_COLORDIALOG_HOOK pfnHook, void* pUser)
{
    g_pfnColorDialogHook = pfnHook;
    g_pColorDialogHookUser = pUser;
}

COLORREF* PASCAL CColorDialog::GetSavedCustomColors()
{
    // One set of custom colours for the whole program, white until the user defines some.
    static COLORREF colours[16] = {
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    return colours;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd)
{
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    // Only a nonzero clrInit sets CC_RGBINIT; with 0 the dialog opens without that flag.
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal()
{
    if (g_pfnColorDialogHook != nullptr)
        return g_pfnColorDialogHook(this, g_pColorDialogHookUser);
    HWND hWndTop = nullptr;
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd, &hWndTop);
    m_cc.hwndOwner = pOwner->GetSafeHwnd();
    BOOL bEnable = m_cc.hwndOwner != nullptr && ::IsWindowEnabled(m_cc.hwndOwner);
    BOOL bResult = ::ChooseColorW(&m_cc);
    if (bEnable && !::IsWindowEnabled(m_cc.hwndOwner))
        ::EnableWindow(m_cc.hwndOwner, TRUE);
    return bResult ? IDOK : IDCANCEL;
}
