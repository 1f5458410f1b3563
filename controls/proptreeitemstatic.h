// A read-only text value of the property tree.
#pragma once
#include "proptreeitem.h"

class CPropTreeItemStatic : public CPropTreeItem {
public:
    CPropTreeItemStatic();
    ~CPropTreeItemStatic() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    LPARAM GetItemValue() override;
    void SetItemValue(LPARAM lParam) override;

protected:
    CString m_sAttribute;
};
