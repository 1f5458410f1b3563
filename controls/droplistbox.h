// List box of the combo box's drop-down window: hot selection, disabled entries skipped.
#pragma once
#include "afxwin.h"
#include "controls/advcombobox.h"

class CDropScrollBar;

// Created by CDropWnd::OnCreate as a child filling the space left of the scroll bar; the drop
// window passes its style flags right after creation and adds each item through AddListItem once
// it has sized itself.
class CDropListBox : public CListBox {
    DECLARE_DYNAMIC(CDropListBox)
public:
    CDropListBox(CAdvComboBox* pComboParent, CDropScrollBar* pScroll);
    ~CDropListBox() override = default;

    int AddListItem(const _LIST_ITEM& item);
    void SetStyleFlags(DWORD dwFlags) { m_dwACBStyle = dwFlags; }
    void GetTextSize(LPCTSTR lpszText, int nCount, CSize& size);
    // Its difference from GetTopIndex serves the scroll bar as page size.
    int GetBottomIndex();
    int GetVisibleCount();
    int SetCurSel(int nSelect);
    // CDropScrollBar::VScroll passes FALSE, because it writes the new position into the scroll bar
    // itself afterwards.
    void SetTopIndex(int nPos, BOOL bUpdateScrollbar = TRUE);
    _LIST_ITEM* GetEntry(int nIndex) const;
    BOOL DestroyWindow() override;
    using CListBox::GetCurSel;
    using CListBox::GetTopIndex;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetCapture(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReleaseCapture(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int IndexAt(CPoint point);

    CAdvComboBox* m_pComboParent;
    CDropScrollBar* m_pScroll;
    int m_nLastTopIdx = 0;
    DWORD m_dwACBStyle = 0;
};
