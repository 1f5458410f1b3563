// The common colour dialog.
#pragma once
#include "cfiledialog.h"

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    CHOOSECOLORW m_cc{};
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    static COLORREF* PASCAL GetSavedCustomColors();
};

// Colour dialogs in tests: while a hook is set, CColorDialog::DoModal calls it instead of
// showing the system dialog; the hook may set m_cc.rgbResult and returns IDOK or IDCANCEL.
typedef INT_PTR (*AFX_COLORDIALOG_HOOK)(CColorDialog* pDialog, void* pUser);
void AFXAPI AfxSetColorDialogHook(AFX_COLORDIALOG_HOOK pfnHook, void* pUser = nullptr);
