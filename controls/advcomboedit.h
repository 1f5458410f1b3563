// Edit part of the advanced combo box.
#pragma once
#include "afxwin.h"

class CAdvComboEdit : public CEdit {
    DECLARE_DYNAMIC(CAdvComboEdit)
public:
    CAdvComboEdit() = default;
    ~CAdvComboEdit() override = default;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
