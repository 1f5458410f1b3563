// Drop-down list combo box opened over one cell of the report list.
#pragma once
#include "controls/advcombobox.h"

extern UINT WM_XCOMBOLIST_COMPLETE;
extern UINT WM_XCOMBOLIST_VK_ESCAPE;

class CXCombo : public CAdvComboBox {
    DECLARE_DYNAMIC(CXCombo)
public:
    explicit CXCombo(CWnd* pParent);
    ~CXCombo() override = default;

    void OnEscapeKey() override;
    void OnComboComplete() override;

protected:
    void SendRegisteredMessage(UINT nMsg);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent;
    bool m_bLosingFocus = false;
};
