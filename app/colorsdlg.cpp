/*
 * Edits the display colours live. Each colour button is tied to one colour field of the
 * preferences by its control id, through ControlIds. OnInitDialog records the colours the dialog
 * opened with, and gives each button, as its Automatic colour, the matching colour of a default
 * CSettings. Each button change writes that button's colour into the preferences and calls the
 * redraw callback. Cancel writes the recorded colours back and redraws.
 */
#include "colorsdlg.h"
#include "settings.h"
#include "resource.h"

// Index i here, m_buttons[i], m_crOriginal[i] and the colours array in ColourOf all mean the same
// colour, so all four must keep one order.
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

namespace {
// Works on any CSettings, not only the edited one, so OnInitDialog can also read the first-start
// colours from a default-constructed instance. An id not in ControlIds gives null.
COLORREF* ColourOf(CSettings& prefs, int nControlId)
{
    COLORREF* colours[CColorsDlg::COLOURS] = {&prefs.m_crBackground, &prefs.m_crGrid,  &prefs.m_crCriteriaBox,
                                              &prefs.m_crParameters, &prefs.m_crTrace, &prefs.m_crAxis,
                                              &prefs.m_crLossComp,   &prefs.m_crCursors};
    for (int i = 0; i < CColorsDlg::COLOURS; ++i)
        if (CColorsDlg::ControlIds[i] == nControlId)
            return colours[i];
    return nullptr;
}
}  // namespace

COLORREF* CColorsDlg::Colour(int nControlId)
{
    return ColourOf(m_prefs, nControlId);
}

COLORREF CColorsDlg::ButtonColour(int i) const
{
    // "Automatic" is the colour a first start has, never the button's marker value.
    const COLORREF c = m_buttons[i].GetColor();
    return c == CLR_AUTOMATIC_COLOUR ? m_buttons[i].GetAutomaticColor() : c;
}

void CColorsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the buttons in ControlIds order; ButtonColour(i) and OnColourChange rely on
    // m_buttons[i] being the button of ControlIds[i].
    for (int i = 0; i < COLOURS; ++i)
        DDX_Control(pDX, ControlIds[i], m_buttons[i]);
}

BOOL CColorsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CSettings defaults;
    for (int i = 0; i < COLOURS; ++i) {
        m_crOriginal[i] = *Colour(ControlIds[i]);
        m_buttons[i].SetColor(m_crOriginal[i]);
        m_buttons[i].SetAutomaticColor(*ColourOf(defaults, ControlIds[i]));
    }
    return TRUE;
}

// The changed button's control id arrives in lParam. An id that no button has changes nothing and
// skips the redraw.
LRESULT CColorsDlg::OnColourChange(WPARAM, LPARAM lParam)
{
    COLORREF* pColour = Colour((int)lParam);
    if (pColour == nullptr)
        return TRUE;
    for (int i = 0; i < COLOURS; ++i)
        if (ControlIds[i] == (int)lParam)
            *pColour = ButtonColour(i);
    if (m_redraw)
        m_redraw();
    return TRUE;
}

// Unlike RestoreOriginalColours, this does not call the redraw callback.
void CColorsDlg::TakeButtonColours()
{
    for (int i = 0; i < COLOURS; ++i)
        *Colour(ControlIds[i]) = ButtonColour(i);
}

void CColorsDlg::RestoreOriginalColours()
{
    for (int i = 0; i < COLOURS; ++i)
        *Colour(ControlIds[i]) = m_crOriginal[i];
    if (m_redraw)
        m_redraw();
}

void CColorsDlg::OnCancel()
{
    // Every choice already went into the preferences when it was made, so Cancel has to write the
    // opening colours back explicitly.
    RestoreOriginalColours();
    CDialog::OnCancel();
}
