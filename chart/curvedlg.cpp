/*
 * Runs the curve page of the property dialog. It loads one curve's drawing, marker and fill
 * settings into the controls, writes them back on Apply or OK, and paints the owner-drawn line
 * style and marker lists. It also builds moving averages and trends from the curve through small
 * modal dialogs. Each result is appended as a new curve on the same axes and named after the
 * source curve. m_pSerie must be set before the window is created, and LoadCurve refreshes the
 * page when the sheet switches curves.
 */
#include "curvedlg.h"
#include "chartpage.h"
#include "movingavgdlg.h"
#include "trenddlg.h"
#include "xgraph.h"
#include "res/chart_ids.h"
#include <new>

BEGIN_MESSAGE_MAP(CCurveDlg, CDialog)
    ON_BN_CLICKED(IDC_XG_APPLY, OnApply)
    ON_CBN_SELCHANGE(IDC_XG_DRAWSTYLE, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_LINESTYLE, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_MARKERTYPE, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_FILLPARTNER, OnModified)
    ON_CBN_CLOSEUP(IDC_XG_MARKERTYPE, OnModified)
    ON_EN_CHANGE(IDC_XG_LINEWIDTH, OnModified)
    ON_EN_CHANGE(IDC_XG_TITLE, OnModified)
    ON_EN_CHANGE(IDC_XG_KEYSIZE, OnModified)
    ON_BN_CLICKED(IDC_XG_VISIBLE, OnModified)
    ON_BN_CLICKED(IDC_XG_SHOWMARKERS, OnModified)
    ON_BN_CLICKED(IDC_XG_FILLAREA, OnModified)
    ON_BN_CLICKED(IDC_XG_FILLTRANSPARENT, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_HORZ, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_VERT, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_FDIAG, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_BDIAG, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_CROSS, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_DIAGCROSS, OnModified)
    ON_BN_CLICKED(IDC_XG_FILL_SOLID, OnModified)
    ON_BN_CLICKED(IDC_XG_MARKER_NUMBERED, OnModified)
    ON_BN_CLICKED(IDC_XG_MARKER_SYMBOL, OnModified)
    ON_BN_CLICKED(IDC_XG_MOVINGAVG, OnMovingAverage)
    ON_BN_CLICKED(IDC_XG_LINTREND, OnLinearTrend)
    ON_BN_CLICKED(IDC_XG_CUBTREND, OnCubicTrend)
    ON_BN_CLICKED(IDC_XG_POLYTREND, OnPolynomialTrend)
    ON_MESSAGE(WM_COLOR_SELCHANGE, OnColorChange)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

static const int FillStyleRadios[] = {IDC_XG_FILL_HORZ, IDC_XG_FILL_VERT, IDC_XG_FILL_FDIAG, IDC_XG_FILL_BDIAG,
                                      IDC_XG_FILL_CROSS, IDC_XG_FILL_DIAGCROSS, IDC_XG_FILL_SOLID};

// The -1 values mean no selection in a list or radio group until LoadCurve fills the page.
CCurveDlg::CCurveDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_nDrawStyle(-1), m_nLineWidth(0), m_nLineStyle(-1), m_bShowMarkers(0), m_bVisible(0),
      m_bFillArea(0), m_nFillStyle(-1), m_bFillTransparent(0), m_nMarkerStyle(0), m_nMarkerType(0), m_nMarkerSize(1),
      m_nFillPartner(-1), m_pSerie(nullptr)
{
}

void CCurveDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_FILLPARTNER, m_cbFillPartner);
    DDX_Control(pDX, IDC_XG_LINEWIDTH_SPIN, m_SpinLineWidth);
    DDX_Control(pDX, IDC_XG_KEYSIZE_SPIN, m_SpinMarkerSize);
    DDX_Control(pDX, IDC_XG_MARKERTYPE, m_cbMarker);
    DDX_Control(pDX, IDC_XG_COLOR, m_cpColor);
    DDX_CBIndex(pDX, IDC_XG_DRAWSTYLE, m_nDrawStyle);
    DDX_CBIndex(pDX, IDC_XG_LINESTYLE, m_nLineStyle);
    DDX_Check(pDX, IDC_XG_SHOWMARKERS, m_bShowMarkers);
    DDX_Check(pDX, IDC_XG_VISIBLE, m_bVisible);
    DDX_Check(pDX, IDC_XG_FILLAREA, m_bFillArea);
    // The fill style radios form one group starting at IDC_XG_FILL_HORZ, and the radio index is
    // the fill style.
    DDX_Radio(pDX, IDC_XG_FILL_HORZ, m_nFillStyle);
    DDX_Check(pDX, IDC_XG_FILLTRANSPARENT, m_bFillTransparent);
    DDX_Text(pDX, IDC_XG_TITLE, m_cName);
    DDX_Radio(pDX, IDC_XG_MARKER_NUMBERED, m_nMarkerStyle);
    DDX_CBIndex(pDX, IDC_XG_MARKERTYPE, m_nMarkerType);
    DDX_CBIndex(pDX, IDC_XG_FILLPARTNER, m_nFillPartner);
    // Checked entries go through a temporary: one that fails keeps the value held.
    UINT n = m_nLineWidth;
    DDX_Text(pDX, IDC_XG_LINEWIDTH, n);
    // The limits match the spin ranges set in LoadCurve.
    DDV_MinMaxUInt(pDX, n, 1, 5);
    m_nLineWidth = n;
    n = m_nMarkerSize;
    DDX_Text(pDX, IDC_XG_KEYSIZE, n);
    DDV_MinMaxUInt(pDX, n, 1, 20);
    m_nMarkerSize = n;
}

BOOL CCurveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadCurve();
    return TRUE;
}

void CCurveDlg::SetEnabledStates(bool bFillTransparent)
{
    auto enable = [this](int id, bool b) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(b);
    };
    for (int id : FillStyleRadios) enable(id, m_bFillArea != 0);
    enable(IDC_XG_FILLPARTNER, m_bFillArea != 0);
    if (bFillTransparent) enable(IDC_XG_FILLTRANSPARENT, m_bFillArea != 0);
    enable(IDC_XG_MARKER_NUMBERED, m_bShowMarkers != 0);
    enable(IDC_XG_MARKER_SYMBOL, m_bShowMarkers != 0);
    // The marker list only matters for the symbol style, radio 1, and only while markers are
    // shown.
    enable(IDC_XG_MARKERTYPE, m_bShowMarkers && m_nMarkerStyle == 1);
}

void CCurveDlg::LoadCurve()
{
    // Before the window exists nothing is loaded; OnInitDialog calls this once the controls exist.
    if (!m_pSerie || !GetSafeHwnd()) return;
    CXGraphDataSerie& s = *m_pSerie;
    CXGraph* g = s.GetOwner();
    m_cbFillPartner.ResetContent();
    m_cbMarker.ResetContent();
    // Eight empty owner-drawn entries, one per marker shape: OnDrawItem draws shape n for entry n.
    for (int i = 0; i < 8; ++i) m_cbMarker.AddString(L"");
    int self = g ? g->GetCurveIndex(&s) : -1;
    if (g) {
        CString t;
        for (int i = 0; i < g->GetCurveCount(); ++i) {
            // A curve cannot be its own fill partner, so it is left out, and each entry's item
            // data keeps the real curve index. With curves 0, 1 and 2 and this one at 1, the list
            // holds curves 0 and 2 at positions 0 and 1.
            if (i == self) continue;
            t.Format(L"%d %s", i + 1, (LPCWSTR)g->GetCurve(i)->GetName());
            int item = m_cbFillPartner.AddString(t);
            m_cbFillPartner.SetItemData(item, (DWORD_PTR)i);
        }
    }
    m_SpinMarkerSize.SetRange32(1, 20);
    m_SpinLineWidth.SetRange32(1, 5);
    m_nDrawStyle = s.GetDrawStyle();
    m_nLineWidth = (UINT)s.GetLineWidth();
    m_cpColor.SetColor(s.GetColor());
    m_nLineStyle = s.GetLineStyle();
    m_bVisible = s.GetVisible();
    m_bShowMarkers = s.GetShowMarkers();
    m_bFillArea = s.GetFillArea();
    m_nFillStyle = s.GetFillStyle();
    m_bFillTransparent = s.GetFillTransparent();
    m_cName = s.GetName();
    m_nMarkerStyle = s.GetMarkerStyle();
    m_nMarkerSize = (UINT)s.GetMarkerSize();
    m_nMarkerType = s.GetMarkerType();
    m_nFillPartner = -1;
    // Maps the stored partner index back to its list position; a partner that is not listed leaves
    // no selection.
    for (int i = 0; i < m_cbFillPartner.GetCount(); ++i)
        if ((int)m_cbFillPartner.GetItemData(i) == s.GetFillPartner()) m_nFillPartner = i;
    // Fill transparent keeps its state here; the change handler follows fill area.
    SetEnabledStates(false);
    UpdateData(FALSE);
}

void CCurveDlg::OnModified()
{
    // Changes raised while LoadCurve fills the page, or while the page is hidden behind another
    // tab, are ignored.
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    UpdateData(TRUE);
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
    SetEnabledStates(true);
}

LRESULT CCurveDlg::OnColorChange(WPARAM, LPARAM)
{
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
    return 0;
}

void CCurveDlg::Apply()
{
    UpdateData(TRUE);
    if (!m_pSerie) return;
    CXGraphDataSerie& s = *m_pSerie;
    s.SetDrawStyle(m_nDrawStyle);
    s.SetLineWidth((int)m_nLineWidth);
    s.SetColor(m_cpColor.GetColor());
    s.SetLineStyle(m_nLineStyle);
    s.SetVisible(m_bVisible != 0);
    s.SetShowMarkers(m_bShowMarkers != 0);
    // Fill area is set with -1, and the partner is set from the list below.
    s.SetFillArea(m_bFillArea != 0, -1);
    s.SetFillStyle(m_nFillStyle);
    s.SetFillTransparent(m_bFillTransparent != 0);
    s.SetName(m_cName);
    s.SetMarkerStyle(m_nMarkerStyle);
    s.SetMarkerSize((int)m_nMarkerSize);
    s.SetMarkerType(m_nMarkerType);
    int partner = m_cbFillPartner.GetCurSel();
    // The partner is the curve index kept in item data, not the list position; with nothing
    // selected it is -1.
    s.SetFillPartner((short)(partner >= 0 ? (int)m_cbFillPartner.GetItemData(partner) : -1));
    if (CXGraph* g = s.GetOwner())
        if (g->GetSafeHwnd()) g->Invalidate(TRUE);
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(FALSE);
}

void CCurveDlg::OnApply()
{
    Apply();
}

void CCurveDlg::AddDerivedCurve(tagSERIEPOINT* pPoints, int nCount, const CString& strSuffix)
{
    // Takes ownership of pPoints: every path below frees it, whether or not a curve is added.
    CXGraph* g = m_pSerie ? m_pSerie->GetOwner() : nullptr;
    if (!g || !pPoints) {
        delete[] pPoints;
        return;
    }
    // Where this page's curve is now: the index a curve carries is the one it got when it was
    // added, and curves deleted since have moved it.
    int index = g->GetCurveIndex(m_pSerie);
    if (index < 0) {
        delete[] pPoints;
        return;
    }
    CString name = m_pSerie->GetName() + strSuffix;
    CXGraphDataSerie* pNew = nullptr;
    try {
        // Passing GetCurveCount() as the index appends the new curve after the others, on this
        // curve's X and Y axes.
        pNew = g->SetCurveData(pPoints, nCount, g->GetCurveCount(), m_pSerie->GetXAxisIndex(),
                               m_pSerie->GetYAxisIndex(), true);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported and no curve is added, but the page's curve pointer is
        // still refreshed.
        AfxMessageBox(IDS_XGRAPH_NO_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    }
    delete[] pPoints;
    // Appending may move the curves: this page's curve is fetched again.
    m_pSerie = g->GetCurve(index);
    if (CChartPage* pSheet = dynamic_cast<CChartPage*>(CChartPage::TopLevelDialog(this))) pSheet->m_pSerie = m_pSerie;
    // The name was built before appending, from the source curve's name plus the suffix.
    if (pNew) pNew->SetName(name);
}

void CCurveDlg::OnMovingAverage()
{
    if (!m_pSerie) return;
    CMovingAvgDlg dlg(this);
    // The longest period offered is half the curve's points, e.g. 7 for 15 points.
    dlg.m_nMaxPeriod = (UINT)(m_pSerie->GetCount() / 2);
    if (dlg.DoModal() != IDOK) return;
    // Indexed by the averaging type, 0 to 4, to form the new curve's name suffix.
    static const wchar_t* words[5] = {L"simple", L"linear", L"exponential", L"triangular", L"sine weighted"};
    int period = (int)dlg.m_nPeriod;
    tagSERIEPOINT* p = nullptr;
    switch (dlg.m_nType) {
    case 0: p = m_pSerie->GetSimpleMovingAverage(period); break;
    case 1: p = m_pSerie->GetLinearMovingAverage(period); break;
    case 2: p = m_pSerie->GetExponentialMovingAverage(period); break;
    case 3: p = m_pSerie->GetTriangularMovingAverage(period); break;
    case 4: p = m_pSerie->GetSineMovingAverage(period); break;
    default: return;
    }
    // An average has as many points as the curve. A null result adds nothing and shows no message.
    if (p) AddDerivedCurve(p, m_pSerie->GetCount(), CString(L" AVG, ") + words[dlg.m_nType]);
}

// A trend of the curve's points and the extension is computed into one array and copied
// into the new curve: both must fit in memory, else the user is told and nothing changes.
bool CCurveDlg::RoomForTrend(UINT nExtension)
{
    // Counted in 64 bits so a large extension cannot wrap: 1000 points with an extension of 50
    // probe 2100 entries.
    long long points = (long long)m_pSerie->GetCount() + nExtension;
    // Above 0x7FFFFFFF points no allocation is tried, and the answer is no room.
    tagSERIEPOINT* probe = points <= 0x7FFFFFFFLL ? new (std::nothrow) tagSERIEPOINT[(size_t)points * 2] : nullptr;
    // The probe is freed at once; only whether it could be allocated matters.
    delete[] probe;
    if (!probe) AfxMessageBox(IDS_XGRAPH_NO_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return probe != nullptr;
}

void CCurveDlg::OnLinearTrend()
{
    if (!m_pSerie) return;
    CTrendDlg dlg(this);
    // A cancelled dialog or too little memory adds nothing.
    if (dlg.DoModal() != IDOK || !RoomForTrend(dlg.m_nExtension)) return;
    tagSERIEPOINT* p = m_pSerie->GetLinearTrend((int)dlg.m_nExtension);
    // The trend covers the curve's points plus the extension.
    if (p) AddDerivedCurve(p, m_pSerie->GetCount() + (int)dlg.m_nExtension, L" Trend (lin.)");
    else AfxMessageBox(IDS_XGRAPH_NO_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

void CCurveDlg::OnCubicTrend()
{
    if (!m_pSerie) return;
    CTrendDlg dlg(this);
    if (dlg.DoModal() != IDOK || !RoomForTrend(dlg.m_nExtension)) return;
    tagSERIEPOINT* p = m_pSerie->GetCubicTrend((int)dlg.m_nExtension);
    if (p) AddDerivedCurve(p, m_pSerie->GetCount() + (int)dlg.m_nExtension, L" Trend (cub.)");
    else AfxMessageBox(IDS_XGRAPH_NO_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

void CCurveDlg::OnPolynomialTrend()
{
    if (!m_pSerie) return;
    CTrendDlg dlg(this);
    if (dlg.DoModal() != IDOK || !RoomForTrend(dlg.m_nExtension)) return;
    tagSERIEPOINT* p = m_pSerie->GetPolynomialTrend((int)dlg.m_nDegree, (int)dlg.m_nExtension);
    // A failed fit gets its own message instead of the out-of-memory one.
    if (!p) {
        AfxMessageBox(IDS_XGRAPH_POLYNOMIAL_FAILED, MB_OK);
        return;
    }
    // The terms that are not zero, in increasing powers, one per line.
    CPolynomialSolver& ps = m_pSerie->GetSolver();
    CString formula = L"f(x)=", term;
    bool first = true;
    // For coefficients 1, 0, 3 the text is f(x)=, the X^0 term, a plus and a line break, then the
    // X^2 term. Zero terms are skipped, so all zeros leave just f(x)=.
    for (int i = 0; i < ps.GetCoefficientCount(); ++i) {
        double c = ps.GetCoefficient(i);
        if (c == 0) continue;
        if (!first) formula += L"+\n";
        term.Format(L"%5.4e*X^%d", c, i);
        formula += term;
        first = false;
    }
    // The owner is read before the curve is added, since AddDerivedCurve replaces m_pSerie.
    CXGraph* g = m_pSerie->GetOwner();
    AddDerivedCurve(p, m_pSerie->GetCount() + (int)dlg.m_nExtension, L" Trend (poly.) ");
    if (!g) return;
    // The label starts at 200,200. DT_CALCRECT grows the rectangle to the text's size without
    // drawing, and without a chart window the 10 by 10 rectangle is kept.
    CRect r(200, 200, 210, 210);
    if (g->GetSafeHwnd()) {
        CDC* pDC = g->GetDC();
        pDC->DrawText(formula, &r, DT_CALCRECT);
        g->ReleaseDC(pDC);
    }
    g->InsertLabel(r, formula);
    if (g->GetSafeHwnd()) g->Invalidate(TRUE);
}

void CCurveDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
{
    if (nIDCtl != IDC_XG_LINESTYLE && nIDCtl != IDC_XG_MARKERTYPE) {
        CDialog::OnDrawItem(nIDCtl, lpDIS);
        return;
    }
    int item = (int)lpDIS->itemID;
    // Only the five line styles and the eight marker shapes are drawn; other ids, including -1 for
    // an empty list, draw nothing.
    if (item < 0 || item > (nIDCtl == IDC_XG_LINESTYLE ? 4 : 7)) return;
    CDCEx dc;
    // The borrowed DC is attached and later detached so the wrapper does not free it, and SaveDC
    // and RestoreDC undo what drawing selects into it.
    dc.Attach(lpDIS->hDC);
    int saved = dc.SaveDC();
    CRect r(lpDIS->rcItem);
    dc.FillSolidRect(&r, ::GetSysColor((lpDIS->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (nIDCtl == IDC_XG_LINESTYLE) {
        // The item index is used directly as the pen style, so the list order must follow the pen
        // style values.
        CPen pen(item, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(r.left, r.top + 6);
        dc.LineTo(r.right, r.top + 6);
        dc.SelectObject(old);
    } else {
        // Disabled entries, as when markers are off, are drawn in the inactive border colour.
        COLORREF c = (lpDIS->itemState & ODS_DISABLED) ? ::GetSysColor(COLOR_INACTIVEBORDER) : RGB(0, 0, 0);
        // Shape n of MarkerShapes is drawn with size 10, 2 pixels in from the item's corner.
        MarkerShapes[item](r.left + 2, r.top + 2, 10, c, 0, &dc);
    }
    dc.RestoreDC(saved);
    dc.Detach();
}

void CCurveDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS)
{
    if (nIDCtl == IDC_XG_LINESTYLE) {
        // Both owner-drawn lists use 16-pixel rows; line style entries are wider so the sample
        // line shows.
        lpMIS->itemWidth = 100;
        lpMIS->itemHeight = 16;
    } else if (nIDCtl == IDC_XG_MARKERTYPE) {
        lpMIS->itemWidth = 16;
        lpMIS->itemHeight = 16;
    } else {
        CDialog::OnMeasureItem(nIDCtl, lpMIS);
    }
}

void CCurveDlg::OnOK()
{
    // OK applies this page's values, then ends the holding dialog.
    Apply();
    CChartPage::ForwardOK(this);
}

void CCurveDlg::OnCancel()
{
    // Cancel ends the holding dialog without applying this page.
    CChartPage::ForwardCancel(this);
}

BOOL CCurveDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape are swallowed, so they do not close the page.
    if (CChartPage::IsPageKey(pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
