/*
 * Edits one chart label. OnInitDialog copies the label's settings into the members and lists the
 * owner chart's curves. DDX moves the members to and from the controls, and Apply writes them back
 * into the label and repaints the chart. Each change (a checkbox, a combo selection, a colour
 * pick, a font) only enables the Apply button. Apply and OK both commit, and Apply disables the
 * button again. A chosen font is different: it goes into the label at once, without waiting for
 * Apply.
 */
#include "labeldlg.h"
#include "xgraph.h"
#include "res/chart_ids.h"

BEGIN_MESSAGE_MAP(CLabelDlg, CDialog)
    ON_BN_CLICKED(IDC_XG_APPLY, OnApply)
    ON_BN_CLICKED(IDC_XG_FONT, OnFont)
    ON_BN_CLICKED(IDC_XG_BORDER, OnModified)
    ON_BN_CLICKED(IDC_XG_TRANSPARENT, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_ALIGNMENT, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_ATTACHEDCURVE, OnModified)
    ON_MESSAGE(WM_COLOR_SELCHANGE, OnColorChange)
END_MESSAGE_MAP()

CLabelDlg::CLabelDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_bBorder(0), m_nAlignment(-1), m_nCurve(-1), m_bTransparent(0), m_pLabel(nullptr)
{
}

void CLabelDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_ATTACHEDCURVE, m_cbCurves);
    DDX_Control(pDX, IDC_XG_COLOR, m_cpBackColor);
    DDX_Check(pDX, IDC_XG_BORDER, m_bBorder);
    DDX_Check(pDX, IDC_XG_TRANSPARENT, m_bTransparent);
    DDX_CBIndex(pDX, IDC_XG_ALIGNMENT, m_nAlignment);
    DDX_CBIndex(pDX, IDC_XG_ATTACHEDCURVE, m_nCurve);
}

BOOL CLabelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With no label, the controls keep what the base class exchanged from the constructor
    // defaults. The -1 indexes leave both combos without a selection.
    if (!m_pLabel) return TRUE;
    m_bBorder = m_pLabel->GetBorder();
    m_cpBackColor.SetColor(m_pLabel->GetBackColor());
    m_nAlignment = (int)m_pLabel->GetAlignment();
    m_bTransparent = m_pLabel->GetTransparent();
    m_cbCurves.ResetContent();
    if (CXGraph* g = m_pLabel->GetOwner()) {
        CString t;
        for (int i = 0; i < g->GetCurveCount(); ++i) {
            // Entries read "01 Name", "02 Name" and so on, one per curve in chart order. The combo
            // index therefore equals the curve index passed to SetAttachedCurve.
            t.Format(L"%02d %s", i + 1, (LPCWSTR)g->GetCurve(i)->GetName());
            m_cbCurves.AddString(t);
        }
    }
    m_nCurve = m_pLabel->GetAttachedCurve();
    UpdateData(FALSE);
    return TRUE;
}

void CLabelDlg::OnModified()
{
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
}

LRESULT CLabelDlg::OnColorChange(WPARAM, LPARAM)
{
    OnModified();
    return 0;
}

void CLabelDlg::OnFont()
{
    if (!m_pLabel) return;
    // The font dialog opens on an empty LOGFONT, not on the label's current font.
    LOGFONT lf = {};
    CHOOSEFONTW cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = GetSafeHwnd();
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
    if (!::ChooseFontW(&cf)) return;
    m_pLabel->SetFont(&lf);
    m_pLabel->SetTextColor(cf.rgbColors);
    OnModified();
}

void CLabelDlg::Apply()
{
    UpdateData(TRUE);
    if (!m_pLabel) return;
    m_pLabel->SetBorder(m_bBorder != 0);
    m_pLabel->SetBackColor(m_cpBackColor.GetColor());
    // An unselected alignment (index -1) is written as 0.
    m_pLabel->SetAlignment((UINT)(m_nAlignment >= 0 ? m_nAlignment : 0));
    m_pLabel->SetAttachedCurve(m_nCurve);
    m_pLabel->SetTransparent(m_bTransparent != 0);
    if (CXGraph* g = m_pLabel->GetOwner())
        if (g->GetSafeHwnd()) g->Invalidate(TRUE);
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(FALSE);
}

void CLabelDlg::OnApply()
{
    Apply();
}

void CLabelDlg::OnOK()
{
    Apply();
    CDialog::OnOK();
}
