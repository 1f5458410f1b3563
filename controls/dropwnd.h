// Drop-down window of the advanced combo box: a topmost, resizable window with its own list box,
// scroll bar and size grip.
#pragma once
#include "afxwin.h"
#include "controls/advcombobox.h"

class CDropListBox;
class CDropScrollBar;

class CDropWnd : public CWnd {
    DECLARE_DYNAMIC(CDropWnd)
public:
    CDropWnd(CAdvComboBox* pComboParent, const LIST_ITEM_LIST& itemlist, DWORD dwACBStyle);
    ~CDropWnd() override;

    CDropListBox* GetListBox() const { return m_listbox; }
    CDropScrollBar* GetScrollBar() const { return m_scrollbar; }
    LIST_ITEM_LIST& GetList() { return m_list; }
    const CRect& GetGripRect() const { return m_rcSizeHandle; }
    int GetMaxWidth() const { return m_nMaxX; }
    int GetMaxHeight() const { return m_nMaxY; }
    BOOL DestroyWindow() override;

protected:
    class DeletionWatch;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnSetCapture(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReleaseCapture(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nMaxX = 1000;
    int m_nMaxY = 1000;
    CDropListBox* m_listbox = nullptr;
    CRect m_rcList;
    CDropScrollBar* m_scrollbar = nullptr;
    CRect m_rcScroll;
    CRect m_rcSizeHandle;
    CRect m_rcFrame;   // the frame around list and scroll bar, drawn by every paint
    CAdvComboBox* m_pComboParent;
    LIST_ITEM_LIST m_list;
    bool m_bResizing = false;
    int m_nMouseDiffX = 0;
    int m_nMouseDiffY = 0;
    DWORD m_dwACBStyle;
    bool* m_pDeleted = nullptr;   // set by the destructor for the DeletionWatch in force
};
