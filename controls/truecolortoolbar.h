// A docking toolbar whose button images come from 24-bit bitmaps with a transparent colour, with
// optional drop-down buttons that open a menu and a history combo box.
#pragma once
#include "afxwin.h"


// A combo box that keeps a short history of the texts entered in it.
class CSmartComboBox : public CComboBox {
public:
    CSmartComboBox();
    virtual ~CSmartComboBox();

    BOOL CreateComboFont(int nHeight, int nWeight, LPCTSTR lpszFaceName);
    int AddToHistory(int nIndex, LPCTSTR lpszText);

    int m_nMaxStrings;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
    int m_nFontHeight;
    int m_nFontWeight;
    CString m_strFontFace;
};

class CTrueColorToolBar : public CToolBar {
public:
    CTrueColorToolBar();
    virtual ~CTrueColorToolBar();

    BOOL LoadTrueColorToolBar(int nBtnWidth, UINT uToolBar, UINT uToolBarHot = 0, UINT uToolBarDisabled = 0);
    int AddDropDownButton(CWnd* pParent, UINT uButtonID, UINT uMenuID);

    CSmartComboBox m_comboBox;

protected:
    struct stDropDownInfo {
        UINT uButtonID;
        UINT uMenuID;
        CWnd* pParent;
    };

    BOOL SetTrueColorBitmap(UINT uToolBarType, UINT uToolBar, int nBtnWidth);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDropDown(NMHDR* pNotifyStruct, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CArray<stDropDownInfo, stDropDownInfo&> m_dropDowns;
    BOOL m_bDropDownStyle;
};
