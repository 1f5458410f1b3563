/*
 * Edits one chart axis in a dialog page: LoadAxis copies the axis's title, range, step, colors,
 * sizes and number or date format into the controls, and Apply writes them back and redraws the
 * owning graph. Every edit only enables Apply through OnModified, which re-reads the controls and
 * updates which entries can be used; the fonts are the exception and reach the axis at once. A
 * date-time axis keeps its range in days, shown in date and time pickers, and its step as a count
 * of a time unit; a numeric axis keeps its decimals inside its number format. OK, Cancel and page
 * keys are passed on to CChartPage.
 */
#include "axisdlg.h"
#include "chartpage.h"
#include "xgraph.h"
#include "res/chart_ids.h"
#include <cfloat>
#include <cmath>

// Every edit, check box, combo box and picker change ends in OnModified, which only re-reads the
// page and enables Apply; the axis itself changes in Apply, except for the fonts.
BEGIN_MESSAGE_MAP(CAxisDlg, CDialog)
    ON_BN_CLICKED(IDC_XG_APPLY, OnApply)
    ON_BN_CLICKED(IDC_XG_LABELFONT, OnLabelFont)
    ON_BN_CLICKED(IDC_XG_TITLEFONT, OnTitleFont)
    ON_BN_CLICKED(IDC_XG_AUTOSCALE, OnModified)
    ON_BN_CLICKED(IDC_XG_DATETIME, OnModified)
    ON_BN_CLICKED(IDC_XG_GRID, OnModified)
    ON_BN_CLICKED(IDC_XG_VISIBLE, OnModified)
    ON_BN_CLICKED(IDC_XG_SERIEKEYS, OnModified)
    ON_EN_CHANGE(IDC_XG_ARROWSIZE, OnModified)
    ON_EN_CHANGE(IDC_XG_DATEFORMAT, OnModified)
    ON_EN_CHANGE(IDC_XG_KEYSIZE, OnModified)
    ON_EN_CHANGE(IDC_XG_MAX, OnModified)
    ON_EN_CHANGE(IDC_XG_MIN, OnModified)
    ON_EN_CHANGE(IDC_XG_TITLE, OnModified)
    ON_EN_CHANGE(IDC_XG_DECIMALS, OnModified)
    ON_EN_CHANGE(IDC_XG_STEP, OnModified)
    ON_EN_CHANGE(IDC_XG_TICKLEN, OnModified)
    ON_EN_CHANGE(IDC_XG_TIMECOUNT, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_PLACEMENT, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_GRIDSTYLE, OnModified)
    ON_CBN_SELCHANGE(IDC_XG_TIMEUNIT, OnModified)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_XG_MAXDATE, OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_XG_MAXTIME, OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_XG_MINDATE, OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_XG_MINTIME, OnDateChange)
    ON_MESSAGE(WM_COLOR_SELCHANGE, OnColorChange)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

namespace {

// Date and time pickers against date-time values. A picker shows only the dates of its own
// range (from 1752-09-14 here, 1601-01-01 on some systems) and keeps what it showed when
// given another: a time picker is given the time of day on a date it takes.
void ExchangeDate(CDataExchange* pDX, int nIDC, COleDateTime& value, bool bTimeOfDay)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st = {};
    // Saving, the value changes only when the picker holds a valid time; loading, a value that
    // cannot become a SYSTEMTIME leaves the picker as it was.
    if (pDX->m_bSaveAndValidate) {
        if (::SendMessageW(h, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID) value = COleDateTime(st);
    } else if (value.GetAsSystemTime(st)) {
        ::SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        SYSTEMTIME shown = {};
        // The read-back is how a refused date is noticed: when the time picker shows no valid time
        // or another day, the same time of day is set again on today's date.
        if (bTimeOfDay && (::SendMessageW(h, DTM_GETSYSTEMTIME, 0, (LPARAM)&shown) != GDT_VALID ||
                           shown.wYear != st.wYear || shown.wMonth != st.wMonth || shown.wDay != st.wDay)) {
            SYSTEMTIME today = {};
            ::GetLocalTime(&today);
            st.wYear = today.wYear;
            st.wMonth = today.wMonth;
            st.wDay = today.wDay;
            st.wDayOfWeek = today.wDayOfWeek;
            ::SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
        }
    }
}

bool ReadPicker(HWND hPage, int nIDC, SYSTEMTIME& st)
{
    // Zeroed first, so a failed read leaves every field 0 rather than stale values; false also
    // when the control does not exist.
    st = SYSTEMTIME();
    HWND h = ::GetDlgItem(hPage, nIDC);
    return h && ::SendMessageW(h, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

bool SameTimeOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// The font dialog for screen fonts with effects; true with the chosen font on OK.
bool ChooseScreenFont(CWnd* pOwner, LOGFONT& lf, COLORREF* pColor = nullptr)
{
    // Zeroed so no leftover fields reach the caller; without CF_INITTOLOGFONTSTRUCT the dialog
    // does not start from lf, it only receives the choice.
    lf = LOGFONT();
    CHOOSEFONTW cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = pOwner->GetSafeHwnd();
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS;
    if (!::ChooseFontW(&cf)) return false;
    if (pColor) *pColor = cf.rgbColors;
    return true;
}

}  // namespace

// The combo indexes start at -1 (nothing selected) and the axis starts visible; LoadAxis
// overwrites these once the window exists.
CAxisDlg::CAxisDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_bAutoScale(0), m_fMin(0), m_fMax(0), m_bGrid(0), m_bDateTime(0), m_bVisible(1),
      m_nDecimals(0), m_nArrowSize(0), m_nTickLength(0), m_nKeySize(0), m_fStep(0), m_MaxDate(0.0), m_MaxTime(0.0),
      m_MinDate(0.0), m_MinTime(0.0), m_bShowSerieKeys(0), m_nPlacement(-1), m_nGridStyle(-1), m_nTimeUnit(-1),
      m_nTimeCount(0), m_pAxis(nullptr), m_fLoadedMin(0.0), m_fLoadedMax(0.0), m_bPickersHoldRange(false), m_stShown()
{
}

void CAxisDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_XG_KEYSIZE_SPIN, m_SpinKeySize);
    DDX_Control(pDX, IDC_XG_ARROWSIZE_SPIN, m_SpinArrowSize);
    DDX_Control(pDX, IDC_XG_TICKLEN_SPIN, m_SpinTickLength);
    DDX_Control(pDX, IDC_XG_GRIDCOLOR, m_cpGridColor);
    DDX_Control(pDX, IDC_XG_COLOR, m_cpColor);
    DDX_Control(pDX, IDC_XG_DECIMALS_SPIN, m_SpinDecimals);
    DDX_Text(pDX, IDC_XG_TITLE, m_cTitle);
    DDX_Check(pDX, IDC_XG_AUTOSCALE, m_bAutoScale);
    DDX_Check(pDX, IDC_XG_GRID, m_bGrid);
    DDX_Check(pDX, IDC_XG_DATETIME, m_bDateTime);
    DDX_Check(pDX, IDC_XG_VISIBLE, m_bVisible);
    DDX_Check(pDX, IDC_XG_SERIEKEYS, m_bShowSerieKeys);
    DDX_CBIndex(pDX, IDC_XG_PLACEMENT, m_nPlacement);
    DDX_CBIndex(pDX, IDC_XG_GRIDSTYLE, m_nGridStyle);
    DDX_CBIndex(pDX, IDC_XG_TIMEUNIT, m_nTimeUnit);
    ExchangeDate(pDX, IDC_XG_MAXDATE, m_MaxDate, false);
    ExchangeDate(pDX, IDC_XG_MAXTIME, m_MaxTime, true);
    ExchangeDate(pDX, IDC_XG_MINDATE, m_MinDate, false);
    ExchangeDate(pDX, IDC_XG_MINTIME, m_MinTime, true);
    DDX_Text(pDX, IDC_XG_DATEFORMAT, m_cDateFormat);
    // Each checked entry goes through a temporary, so one that fails its check is reported
    // and the page keeps the value it held; a range must be finite.
    double fMin = m_fMin, fMax = m_fMax, fStep = m_fStep;
    DDX_Text(pDX, IDC_XG_MIN, fMin);
    DDV_MinMaxDouble(pDX, fMin, -DBL_MAX, DBL_MAX);
    m_fMin = fMin;
    DDX_Text(pDX, IDC_XG_MAX, fMax);
    DDV_MinMaxDouble(pDX, fMax, -DBL_MAX, DBL_MAX);
    m_fMax = fMax;
    DDX_Text(pDX, IDC_XG_STEP, fStep);
    DDV_MinMaxDouble(pDX, fStep, -DBL_MAX, DBL_MAX);
    m_fStep = fStep;
    // Each limit matches the spin range set in LoadAxis, so typing and spinning accept the same
    // values, for instance 0 to 6 decimals.
    UINT n = m_nDecimals;
    DDX_Text(pDX, IDC_XG_DECIMALS, n);
    DDV_MinMaxUInt(pDX, n, 0, 6);
    m_nDecimals = n;
    n = m_nArrowSize;
    DDX_Text(pDX, IDC_XG_ARROWSIZE, n);
    DDV_MinMaxUInt(pDX, n, 1, 10);
    m_nArrowSize = n;
    n = m_nTickLength;
    DDX_Text(pDX, IDC_XG_TICKLEN, n);
    DDV_MinMaxUInt(pDX, n, 1, 10);
    m_nTickLength = n;
    n = m_nKeySize;
    DDX_Text(pDX, IDC_XG_KEYSIZE, n);
    DDV_MinMaxUInt(pDX, n, 1, 20);
    m_nKeySize = n;
    n = m_nTimeCount;
    DDX_Text(pDX, IDC_XG_TIMECOUNT, n);
    DDV_MinMaxUInt(pDX, n, 1, 22118400);
    m_nTimeCount = n;
}

BOOL CAxisDlg::OnInitDialog()
{
    // The base class runs UpdateData(FALSE), which attaches the DDX_Control members; LoadAxis sets
    // the spins and color pickers through them and so must come after.
    CDialog::OnInitDialog();
    LoadAxis();
    return TRUE;
}

void CAxisDlg::SetEnabledStates()
{
    auto enable = [this](int id, bool b) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(b);
    };
    // Auto-scale disables both kinds of range entry; the date-time check chooses between the
    // numeric range with its step and the date pickers with time count and unit. The flags are
    // read from the members, so callers refresh those first.
    bool plainRange = !m_bAutoScale && !m_bDateTime;
    bool dateRange = m_bDateTime && !m_bAutoScale;
    for (int id : {IDC_XG_MIN, IDC_XG_MAX, IDC_XG_STEP}) enable(id, plainRange);
    for (int id : {IDC_XG_MINDATE, IDC_XG_MINTIME, IDC_XG_MAXDATE, IDC_XG_MAXTIME, IDC_XG_TIMECOUNT, IDC_XG_TIMEUNIT})
        enable(id, dateRange);
    // Decimals and placement belong to numeric axes and the date format to date-time axes,
    // whatever auto-scale says.
    for (int id : {IDC_XG_DECIMALS, IDC_XG_DECIMALS_SPIN, IDC_XG_PLACEMENT}) enable(id, !m_bDateTime);
    enable(IDC_XG_DATEFORMAT, m_bDateTime != 0);
}

void CAxisDlg::LoadAxis()
{
    // Nothing is loaded without an axis or before the window exists, since the spins and color
    // pickers need their controls.
    if (!m_pAxis || !GetSafeHwnd()) return;
    CXGraphAxis& a = *m_pAxis;
    m_cTitle = a.GetTitle();
    a.GetRange(&m_fMin, &m_fMax, &m_fStep);
    m_bAutoScale = a.GetAutoScale();
    m_bDateTime = a.GetDateTime();
    m_bGrid = a.GetShowGrid();
    m_bVisible = a.GetVisible();
    m_cpColor.SetColor(a.GetColor());
    m_cpGridColor.SetColor(a.GetGridColor());
    m_bShowSerieKeys = a.GetShowSerieKeys();
    m_nPlacement = a.GetPlacement();
    m_SpinDecimals.SetRange32(0, 6);
    m_SpinArrowSize.SetRange32(1, 10);
    m_SpinTickLength.SetRange32(1, 10);
    m_SpinKeySize.SetRange32(1, 20);
    m_nArrowSize = (UINT)a.GetArrowSize();
    m_nTickLength = (UINT)a.GetTickLength();
    m_nKeySize = (UINT)a.GetKeySize();
    m_SpinKeySize.SetPos32((int)m_nKeySize);
    m_SpinArrowSize.SetPos32((int)m_nArrowSize);
    m_SpinTickLength.SetPos32((int)m_nTickLength);
    m_nGridStyle = a.GetGridStyle();
    SetEnabledStates();
    m_nTimeCount = 1;
    // A numeric axis gives the pickers the present time, so they hold a valid value if the user
    // switches to date-time. The decimals are the digits after the dot of the format: "%5.3f"
    // gives 3, as _wtoi stops at the f; with no dot they keep their value.
    if (!m_bDateTime) {
        COleDateTime now = COleDateTime::GetCurrentTime();
        m_MinDate = m_MinTime = m_MaxDate = m_MaxTime = now;
        CString fmt = a.GetNumberFormat();
        int dot = fmt.Find(L'.');
        if (dot >= 0) {
            m_nDecimals = (UINT)_wtoi((LPCWSTR)fmt + dot + 1);
            m_SpinDecimals.SetPos32((int)m_nDecimals);
        }
    } else {
        m_cDateFormat = a.GetNumberFormat();
        // A newline in the date format shows as backslash-n in the one-line edit; Apply turns it
        // back.
        m_cDateFormat.Replace(L"\n", L"\\n");
        m_nDecimals = 1;
        // The step is in days; times 86400 it is seconds, rounded. The loop takes the first of
        // day, hour and minute that divides it and is strictly smaller; otherwise the count stays
        // in seconds (unit 0).
        long long s = std::llround(m_fStep * 86400.0);
        m_nTimeUnit = 0;
        m_nTimeCount = (UINT)(s > 0 ? s : 0);
        const long long units[3] = {86400, 3600, 60};
        for (int i = 0; i < 3; ++i) {
            if (s > units[i] && s % units[i] == 0) {
                // Units index the combo as Apply's factors do: 0 seconds, 1 minutes, 2 hours, 3
                // days. A step of 0.25 days is 21600 s, not above 86400 but divisible by 3600:
                // unit 2, count 6. Exactly one day, 86400 s, becomes 24 hours.
                m_nTimeUnit = 3 - i;
                m_nTimeCount = (UINT)(s / units[i]);
                break;
            }
        }
        // The date picker and time picker of one end get the same value; each shows its own part.
        m_MinDate = m_MinTime = COleDateTime(m_fMin);
        m_MaxDate = m_MaxTime = COleDateTime(m_fMax);
    }
    // The loaded ends are kept so an end whose pickers stay untouched goes back unchanged;
    // m_bPickersHoldRange tells PickedDate whether the pickers show the axis range or only the
    // present time.
    m_fLoadedMin = m_fMin;
    m_fLoadedMax = m_fMax;
    m_bPickersHoldRange = m_bDateTime != 0;
    UpdateData(FALSE);
    // What the pickers show now: Apply takes from them only what the user changed.
    const int pickers[4] = {IDC_XG_MINDATE, IDC_XG_MINTIME, IDC_XG_MAXDATE, IDC_XG_MAXTIME};
    // Read after UpdateData(FALSE), so these are what the pickers actually took, including today's
    // date on a time picker that refused the range's date.
    for (int i = 0; i < 4; ++i) ReadPicker(GetSafeHwnd(), pickers[i], m_stShown[i]);
}

double CAxisDlg::PickedDate(int nDateID, int nTimeID, const SYSTEMTIME& shownDate, const SYSTEMTIME& shownTime,
                            double fLoaded) const
{
    SYSTEMTIME date, time;
    // Pickers loaded with the present time (the axis held numbers) give their date and time.
    const bool dateChanged = ReadPicker(GetSafeHwnd(), nDateID, date) && (!m_bPickersHoldRange || !SameDay(date, shownDate));
    const bool timeChanged =
        ReadPicker(GetSafeHwnd(), nTimeID, time) && (!m_bPickersHoldRange || !SameTimeOfDay(time, shownTime));
    // Untouched, the end stays as it was, to the second and below, also where the pickers
    // cannot show its date (before their first date, or the year 100).
    if (!dateChanged && !timeChanged) return fLoaded;
    // The date or time of day the user left alone comes from the end as it was.
    SYSTEMTIME was;
    // When the loaded end is no valid date, the picked date and time fill in for each other;
    // should the result still be invalid, the loaded value is returned.
    if (!COleDateTime(fLoaded).GetAsSystemTime(was)) {
        was = date;
        was.wHour = time.wHour;
        was.wMinute = time.wMinute;
        was.wSecond = time.wSecond;
    }
    const SYSTEMTIME& d = dateChanged ? date : was;
    const SYSTEMTIME& t = timeChanged ? time : was;
    // Built to the whole second: with only the time changed to 14:30:00, the date comes from the
    // loaded end and any fraction of a second is dropped.
    const COleDateTime picked(d.wYear, d.wMonth, d.wDay, t.wHour, t.wMinute, t.wSecond);
    return picked.GetStatus() == COleDateTime::valid ? picked.m_dt : fLoaded;
}

void CAxisDlg::OnModified()
{
    // UpdateData(FALSE) while loading sets the edits and sends EN_CHANGE; while the page is
    // hidden, as during OnInitDialog, these are ignored, so reading back cannot overwrite entries
    // not yet set and loading does not enable Apply.
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    UpdateData(TRUE);
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
    // After UpdateData(TRUE), so a just-toggled auto-scale or date-time check takes effect at
    // once.
    SetEnabledStates();
}

void CAxisDlg::OnDateChange(NMHDR*, LRESULT* pResult)
{
    OnModified();
    if (pResult) *pResult = 0;
}

LRESULT CAxisDlg::OnColorChange(WPARAM, LPARAM)
{
    // Colors are not part of DoDataExchange; Apply reads them straight from the pickers, so only
    // the button changes here.
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(TRUE);
    return 0;
}

void CAxisDlg::Apply()
{
    // Re-reads the page first, so the members match what is shown even when Apply comes from OK.
    UpdateData(TRUE);
    if (!m_pAxis) return;
    CXGraphAxis& a = *m_pAxis;
    a.SetGridStyle(m_nGridStyle);
    a.SetTitle(m_cTitle);
    a.SetAutoScale(m_bAutoScale != 0);
    a.SetVisible(m_bVisible != 0);
    if (!m_bAutoScale) {
        if (m_bDateTime) {
            static const double factors[4] = {1, 60, 3600, 86400};
            // An unselected unit (-1) or any index outside 0 to 3 counts as seconds. Count 6 with
            // unit 2 gives 6 * 3600 / 86400 = 0.25 days, the step LoadAxis split.
            double factor = factors[m_nTimeUnit >= 0 && m_nTimeUnit < 4 ? m_nTimeUnit : 0];
            m_fMin = PickedDate(IDC_XG_MINDATE, IDC_XG_MINTIME, m_stShown[0], m_stShown[1], m_fLoadedMin);
            m_fMax = PickedDate(IDC_XG_MAXDATE, IDC_XG_MAXTIME, m_stShown[2], m_stShown[3], m_fLoadedMax);
            m_fStep = m_nTimeCount * factor / 86400.0;
        }
        // With auto-scale on, the range is left to the axis.
        a.SetRange(m_fMin, m_fMax, m_fStep);
    }
    a.SetShowGrid(m_bGrid != 0);
    a.SetPlacement(m_nPlacement);
    CString fmt;
    if (m_bDateTime) {
        fmt = m_cDateFormat;
        fmt.Replace(L"\\n", L"\n");
    } else {
        double lo, hi, step;
        // The format follows the range the axis holds after SetRange, auto-scaled or not: an end
        // above 1e6 in size, or nonzero below 1e-6, takes the exponent form. Three decimals give
        // "%5.3f" or "%5.3e", which LoadAxis reads back.
        a.GetRange(&lo, &hi, &step);
        auto tiny = [](double v) { return v != 0 && std::fabs(v) < 1e-6; };
        bool exponent = std::fabs(lo) > 1000000 || std::fabs(hi) > 1000000 || tiny(lo) || tiny(hi);
        fmt.Format(exponent ? L"%%5.%de" : L"%%5.%df", (int)m_nDecimals);
    }
    a.SetNumberFormat(fmt);
    a.SetColor(m_cpColor.GetColor());
    a.SetGridColor(m_cpGridColor.GetColor());
    a.SetArrowSize((int)m_nArrowSize);
    a.SetTickLength((int)m_nTickLength);
    a.SetKeySize((int)m_nKeySize);
    a.SetDateTime(m_bDateTime != 0);
    a.SetShowSerieKeys(m_bShowSerieKeys != 0);
    // The owning graph is redrawn only when it has a window.
    if (CXGraph* g = a.GetOwner())
        if (g->GetSafeHwnd()) g->Invalidate(TRUE);
    // Stays disabled until the next change.
    GetDlgItem(IDC_XG_APPLY)->EnableWindow(FALSE);
}

void CAxisDlg::OnApply()
{
    Apply();
}

void CAxisDlg::OnLabelFont()
{
    LOGFONT lf;
    // A cancelled font dialog changes nothing; a chosen font goes to the axis at once, not waiting
    // for Apply.
    if (!m_pAxis || !ChooseScreenFont(this, lf)) return;
    m_pAxis->SetFont(&lf);
    OnModified();
}

void CAxisDlg::OnTitleFont()
{
    LOGFONT lf;
    if (!m_pAxis || !ChooseScreenFont(this, lf)) return;
    m_pAxis->SetTitleFont(&lf);
    OnModified();
}

void CAxisDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
{
    if (nIDCtl != IDC_XG_GRIDSTYLE) {
        CDialog::OnDrawItem(nIDCtl, lpDIS);
        return;
    }
    // Only items 0 to 4 are drawn; -1, an empty combo, and higher indexes are skipped. The index
    // serves as the pen style, so item 1 draws PS_DASH and item 2 PS_DOT.
    if ((int)lpDIS->itemID < 0 || lpDIS->itemID > 4) return;
    CDCEx dc;
    // Attach and Detach draw on the DC handed in by the system without keeping it; SaveDC and
    // RestoreDC undo the pen and other changes.
    dc.Attach(lpDIS->hDC);
    int saved = dc.SaveDC();
    CRect r(lpDIS->rcItem);
    // A selected item fills with the highlight color, others with the window color.
    dc.FillSolidRect(&r, ::GetSysColor((lpDIS->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CPen pen((int)lpDIS->itemID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(r.left, r.top + 6);
    dc.LineTo(r.right, r.top + 6);
    dc.SelectObject(old);
    dc.RestoreDC(saved);
    dc.Detach();
}

void CAxisDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS)
{
    if (nIDCtl != IDC_XG_GRIDSTYLE) {
        CDialog::OnMeasureItem(nIDCtl, lpMIS);
        return;
    }
    lpMIS->itemWidth = 16;
    lpMIS->itemHeight = 16;
}

void CAxisDlg::OnOK()
{
    // OK applies the page before CChartPage handles it; Cancel applies nothing.
    Apply();
    CChartPage::ForwardOK(this);
}

void CAxisDlg::OnCancel()
{
    CChartPage::ForwardCancel(this);
}

BOOL CAxisDlg::PreTranslateMessage(MSG* pMsg)
{
    // Keys that CChartPage::IsPageKey selects are reported as handled and go no further into the
    // dialog.
    if (CChartPage::IsPageKey(pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
