#include "controls/advcomboedit.h"

IMPLEMENT_DYNAMIC(CAdvComboEdit, CEdit)

BEGIN_MESSAGE_MAP(CAdvComboEdit, CEdit)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// The window is subclassed as it is created: bring it to the foreground once it has settled.
void CAdvComboEdit::PreSubclassWindow()
{
    SetTimer(1, 100);
    CEdit::PreSubclassWindow();
}

void CAdvComboEdit::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1) {
        KillTimer(1);
        SetForegroundWindow();
    }
    CEdit::OnTimer(nIDEvent);
}
