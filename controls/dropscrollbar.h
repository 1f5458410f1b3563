// Scroll bar of the combo box's drop-down window.
#pragma once
#include "afxwin.h"

class CDropListBox;

// Created by the drop window beside its list box; scrolling moves nothing until SetListBox names
// that list, and capture passes between the bar and its parent through WM_DROPLIST_CAPTURE and
// WM_DROPLIST_RELEASE.
class CDropScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CDropScrollBar)
public:
    CDropScrollBar() = default;
    void SetListBox(CDropListBox* pListBox);
    CDropListBox* GetListBox() const { return m_pListBox; }

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void VScroll(UINT nSBCode, UINT nPos);
    afx_msg LRESULT OnSetCapture(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReleaseCapture(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CDropListBox* m_pListBox = nullptr;
};
