#include "colorsdlg.h"
#include "settings.h"
#include "resource.h"

const int CColorsDlg::ControlIds[COLOURS] = {IDC_COLOR_BACKGROUND, IDC_COLOR_GRID,  IDC_COLOR_CRITERIA_BOX,
                                             IDC_COLOR_PARAMETERS, IDC_COLOR_TRACE, IDC_COLOR_AXIS,
                                             IDC_COLOR_LOSS_COMP,  IDC_COLOR_CURSORS};

BEGIN_MESSAGE_MAP(CColorsDlg, CDialog)
    ON_MESSAGE(WM_COLOR_SELCHANGE, OnColourChange)
END_MESSAGE_MAP()

CColorsDlg::CColorsDlg(CSettings& prefs, std::function<void()> redraw, CWnd* pParent)
    : CDialog(IDD, pParent), m_prefs(prefs), m_redraw(std::move(redraw))
{
}

COLORREF* CColorsDlg::Colour(int nControlId)
{
    COLORREF* colours[COLOURS] = {&m_prefs.m_crBackground, &m_prefs.m_crGrid,  &m_prefs.m_crCriteriaBox,
                                  &m_prefs.m_crParameters, &m_prefs.m_crTrace, &m_prefs.m_crAxis,
                                  &m_prefs.m_crLossComp,   &m_prefs.m_crCursors};
    for (int i = 0; i < COLOURS; ++i)
        if (ControlIds[i] == nControlId)
            return colours[i];
    return nullptr;
}

void CColorsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < COLOURS; ++i)
        DDX_Control(pDX, ControlIds[i], m_buttons[i]);
}

BOOL CColorsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < COLOURS; ++i) {
        m_crOriginal[i] = *Colour(ControlIds[i]);
        m_buttons[i].SetColor(m_crOriginal[i]);
    }
    return TRUE;
}

LRESULT CColorsDlg::OnColourChange(WPARAM, LPARAM lParam)
{
    COLORREF* pColour = Colour((int)lParam);
    if (pColour == nullptr)
        return TRUE;
    for (int i = 0; i < COLOURS; ++i)
        if (ControlIds[i] == (int)lParam)
            *pColour = m_buttons[i].GetColor();
    if (m_redraw)
        m_redraw();
    return TRUE;
}

void CColorsDlg::TakeButtonColours()
{
    for (int i = 0; i < COLOURS; ++i)
        *Colour(ControlIds[i]) = m_buttons[i].GetColor();
}

void CColorsDlg::OnCancel()
{
    for (int i = 0; i < COLOURS; ++i)
        *Colour(ControlIds[i]) = m_crOriginal[i];
    if (m_redraw)
        m_redraw();
    CDialog::OnCancel();
}
