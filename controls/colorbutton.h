// A push button that shows a colour swatch with a drop arrow. A click opens the colour popup
// under it; the button takes the colour the user accepts and reports the popup's messages to
// its parent with its control id in lParam.
#pragma once
#include "afxwin.h"
#include "colourpopup.h"

class CColorButton : public CButton {
    DECLARE_DYNCREATE(CColorButton)
public:
    CColorButton();
    ~CColorButton() override;

    COLORREF GetColor() const { return m_Color; }
    void SetColor(COLORREF Color);
    COLORREF GetAutomaticColor() const { return m_AutomaticColor; }
    void SetAutomaticColor(COLORREF Color) { m_AutomaticColor = Color; }
    void SetAutomaticText(LPCTSTR szText) { m_strAutomaticText = szText ? szText : L""; }
    void SetMoreText(LPCTSTR szText) { m_strMoreText = szText ? szText : L""; }
    bool GetLivePreview() const { return m_bLivePreview; }
    void SetLivePreview(bool bLivePreview = true) { m_bLivePreview = bLivePreview; }
    BOOL IsPopupOpen() const { return m_bPopupActive != 0; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Draws a filled triangle in rect: direction 0 down, 1 up, 2 left, 3 right.
    static void DrawTriangleArrow(CDC* pDC, const CRect& rect, int nDirection, COLORREF crColour);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnClicked();
    afx_msg LRESULT OnPopupAccept(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopupCancel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopupChange(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

    void SendToParent(UINT nMessage, COLORREF crColour);

    COLORREF m_Color;
    COLORREF m_AutomaticColor;
    CString m_strAutomaticText;
    CString m_strMoreText;
    int m_bPopupActive;
    bool m_bLivePreview;

    DECLARE_MESSAGE_MAP()
};

// Dialog data exchange of a colour button's colour.
void AFXAPI DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& crColour);
