// A text or number value of the property tree, edited in place in an edit box.
#pragma once
#include "proptreeitem.h"

class CPropTreeItemEdit : public CEdit, public CPropTreeItem {
public:
    enum ValueFormat { ValueFormatText = 0, ValueFormatNumber = 1, ValueFormatFloatPointer = 2 };

    CPropTreeItemEdit();
    ~CPropTreeItemEdit() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    LPARAM GetItemValue() override;
    void SetItemValue(LPARAM lParam) override;
    void RepositionControl() override;
    void RefreshControl() override;
    void StoreControlValue() override;
    void ShowControl() override;

    // The item's read-only state (no in-place editing), not the edit box's.
    using CPropTreeItem::SetReadOnly;

    void SetValueFormat(ValueFormat nFormat) { m_nFormat = nFormat; }
    ValueFormat GetValueFormat() const { return m_nFormat; }
    void SetAsPassword(BOOL bPassword) { m_bPassword = bPassword; }
    BOOL IsPassword() const { return m_bPassword; }
    LPCTSTR GetText() const { return m_sEdit; }

protected:
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillfocus();
    DECLARE_MESSAGE_MAP()

    CString m_sEdit;
    float m_fValue;
    ValueFormat m_nFormat;
    BOOL m_bPassword;
};
