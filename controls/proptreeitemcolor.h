// A colour value of the property tree, chosen from a popup of 40 swatches or, through its
// "More Colors" button, from the system colour dialog.
#pragma once
#include "proptreeitem.h"
#include <commdlg.h>

class CPropTreeItemColor : public CWnd, public CPropTreeItem {
public:
    enum { SWATCH_COUNT = 40, SWATCH_COLUMNS = 8, POPUP_WIDTH = 150, POPUP_HEIGHT = 120 };

    CPropTreeItemColor();
    ~CPropTreeItemColor() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    LPARAM GetItemValue() override { return (LPARAM)m_cColor; }
    void SetItemValue(LPARAM lParam) override { m_cColor = (COLORREF)lParam; }
    void StoreControlValue() override;
    void ShowControl() override;

    // Custom colours (16 entries) handed to the colour dialog by every colour item.
    static void SetCustomColors(COLORREF* pColorArray) { s_pCustomColors = pColorArray; }

    // The colour dialog call; tests put a stand-in here so that nothing waits on a modal dialog.
    typedef BOOL (*ChooseColorProc)(CHOOSECOLORW*);
    static ChooseColorProc s_pfnChooseColor;

    static COLORREF SwatchColor(int i);
    static CRect SwatchRect(int i);
    int GetHotSwatch() const { return m_nSpot; }
    BOOL IsButtonHot() const { return m_bButton; }
    BOOL IsColorDialogOpen() const { return m_bInDialog; }
    const CRect& GetButtonRect() const { return m_rcButton; }

protected:
    int SwatchAt(const CPoint& pt) const;

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    COLORREF m_cColor;
    CRect m_rcButton;
    int m_nSpot;
    BOOL m_bButton;
    BOOL m_bInDialog;

    static COLORREF* s_pCustomColors;
};
