// Display Colors: one colour button per display colour of the frame. Every change shows at
// once (the colour goes into the preferences and the active document's views are redrawn);
// Cancel puts the colours the dialog opened with back.
#pragma once
#include "afxwin.h"
#include "controls/colorbutton.h"
#include <functional>

class CSettings;

class CColorsDlg : public CDialog {
public:
    enum { IDD = 329, COLOURS = 8 };
    // prefs: the preferences whose colours are edited and previewed; redraw: repaints what
    // shows them (may be empty).
    CColorsDlg(CSettings& prefs, std::function<void()> redraw, CWnd* pParent = nullptr);

    CColorButton m_buttons[COLOURS];   // in the order of ControlIds
    COLORREF m_crOriginal[COLOURS] = {};

    static const int ControlIds[COLOURS];
    // The preference that the button with this control id shows, or null.
    COLORREF* Colour(int nControlId);
    // The colour each button shows now, into the preferences.
    void TakeButtonColours();
    // The colours as they were when the dialog opened, into the preferences, and redrawn.
    void RestoreOriginalColours();
    // The colour button i stands for: its own, or for "Automatic" the colour of a first start.
    COLORREF ButtonColour(int i) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg LRESULT OnColourChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CSettings& m_prefs;
    std::function<void()> m_redraw;
};
