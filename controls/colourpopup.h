// The colour popup of the colour button: a small top-level window with a grid of named colours,
// an optional "Automatic" cell above it and an optional "More Colors..." cell below it that opens
// the system colour dialog. It reports every highlight change and the final accept or cancel to
// the button that opened it, and deletes itself when its window goes away.
#pragma once
#include "afxwin.h"

// Messages between the popup, the colour button and the button's parent; all are sent.
// wParam carries a colour; lParam is 0 from the popup and the button's control id from the button.
#define WM_COLOR_SELCHANGE    2025
#define WM_COLOR_DROPDOWN     2026
#define WM_COLOR_CLOSEUP      2027
#define WM_COLOR_SELENDOK     2028
#define WM_COLOR_SELENDCANCEL 2029

// The colour value that stands for "automatic"; no real colour has it.
#define CLR_AUTOMATIC_COLOUR  ((COLORREF)0xFF000000)

// One entry of the popup's colour table.
struct tagNAMEDCOLOUR {
    COLORREF crColour;
    LPCWSTR szName;
};

class CColourPopup : public CWnd {
public:
    // Special cell numbers beside the colour cells 0 .. count - 1.
    enum { INVALID_COLOUR = -1, CUSTOM_BOX_VALUE = -2, DEFAULT_BOX_VALUE = -3 };

    CColourPopup();
    CColourPopup(CPoint p, COLORREF crColour, CWnd* pParentWnd, LPCTSTR szDefaultText = nullptr,
                 LPCTSTR szCustomText = nullptr);
    ~CColourPopup() override;

    BOOL CreatePopup(CPoint p, COLORREF crColour, CWnd* pParentWnd, LPCTSTR szDefaultText = nullptr,
                     LPCTSTR szCustomText = nullptr);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    static tagNAMEDCOLOUR PopupColours[];
    static const int PopupColourCount;

    // Cell geometry and state, also read by tests.
    int CellRow(int nIndex) const;
    int CellColumn(int nIndex) const;
    int CellAt(int nRow, int nCol) const;
    BOOL CellRect(int nIndex, LPRECT rect) const;
    int CellForColour(COLORREF crColour) const;
    COLORREF CellColour(int nIndex) const { return PopupColours[nIndex].crColour; }
    LPCWSTR CellName(int nIndex) const { return PopupColours[nIndex].szName; }
    int GetHighlightedCell() const { return m_nCurrentSel; }
    int GetChosenCell() const { return m_nChosenColourSel; }
    int GetColourCount() const { return m_nNumColours; }
    int GetColumnCount() const { return m_nNumColumns; }
    int GetRowCount() const { return m_nNumRows; }
    int GetBoxSize() const { return m_nBoxSize; }
    int GetMargin() const { return m_nMargin; }
    COLORREF GetCurrentColour() const { return m_crColour; }
    const CRect& GetAutomaticCellRect() const { return m_DefaultTextRect; }
    const CRect& GetMoreCellRect() const { return m_CustomTextRect; }
    CToolTipCtrl& GetToolTips() { return m_ToolTips; }

protected:
    void InitDefaults();
    void LayoutWindow();
    void AddCellTips();
    void MoveHighlight(int nIndex);
    void PaintCell(CDC* pDC, int nIndex);
    void FinishSelection(BOOL bAccept);

    afx_msg void OnNcDestroy();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);

    int m_nNumColours = 0;
    int m_nNumColumns = 0;
    int m_nNumRows = 0;
    int m_nBoxSize = 0;
    int m_nMargin = 0;
    int m_nCurrentSel = INVALID_COLOUR;
    int m_nChosenColourSel = INVALID_COLOUR;
    CString m_strDefaultText;
    CString m_strCustomText;
    CRect m_CustomTextRect;
    CRect m_DefaultTextRect;
    CRect m_WindowRect;
    CFont m_Font;
    CPalette m_Palette;
    COLORREF m_crInitialColour = 0;
    COLORREF m_crColour = 0;
    CToolTipCtrl m_ToolTips;
    CWnd* m_pParent = nullptr;
    BOOL m_bChildWindowVisible = FALSE;

    DECLARE_MESSAGE_MAP()
};
