// A value of the property tree chosen from a drop-down list; the value is the item data of the
// chosen entry.
#pragma once
#include "proptreeitem.h"

class CPropTreeItemCombo : public CComboBox, public CPropTreeItem {
public:
    CPropTreeItemCombo();
    ~CPropTreeItemCombo() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    LPARAM GetItemValue() override;
    void SetItemValue(LPARAM lParam) override;
    void RepositionControl() override;
    void RefreshControl() override;
    void StoreControlValue() override;
    void ShowControl() override;

    // Made by the host once the item is in a tree.
    BOOL CreateComboBox(DWORD dwStyle = WS_CHILD | WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST);
    BOOL CreateComboBoxBool();
    void SetDropDownHeight(LONG nDropHeight) { m_nDropHeight = nDropHeight; }
    LONG GetDropDownHeight() const { return m_nDropHeight; }
    int FindItemData(LPARAM lParam);

protected:
    BOOL MakeWindow(DWORD dwStyle);
    afx_msg void OnSelchange();
    afx_msg void OnKillfocus();
    DECLARE_MESSAGE_MAP()

    LPARAM m_lComboData;
    LONG m_nDropHeight;
};
