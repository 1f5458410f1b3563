/*
 * Binds the wait dialog to its IDD resource template and parent window.
 */
#include "waitdlg.h"
#include "resource.h"

CWaitDlg::CWaitDlg(CWnd* pParent) : CDialog(IDD, pParent) {}
