#include "criteriadlg.h"
#include "peltascript.h"
#include "mainfrm.h"
#include "user.h"
#include "resource.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>

BEGIN_MESSAGE_MAP(CCriteriaDlg, CDialog)
    ON_BN_CLICKED(IDC_CRIT_LOCKED, OnLocked)
    ON_EN_CHANGE(IDC_CRIT_PLUS, OnChangePlus)
    ON_BN_CLICKED(IDC_CRIT_TOL_PERCENT, OnTolerancePercent)
    ON_BN_CLICKED(IDC_CRIT_TOL_OHMS, OnToleranceOhms)
    ON_BN_CLICKED(IDC_CRIT_LOSS_DEFAULT, OnLossDefault)
    ON_BN_CLICKED(IDC_CRIT_LOSS_USER, OnLossUser)
    ON_BN_CLICKED(IDC_CRIT_VELOCITY_DEFAULT, OnVelocityDefault)
    ON_BN_CLICKED(IDC_CRIT_VELOCITY_USER, OnVelocityUser)
    ON_CBN_SELCHANGE(IDC_CRIT_UNITS, OnSelChangeUnits)
    ON_BN_CLICKED(IDC_CRIT_REGION_PERCENT, OnRegionPercent)
    ON_CBN_SELCHANGE(IDC_CRIT_CHANNEL, OnSelChangeChannel)
    ON_BN_CLICKED(IDC_CRIT_PASS_ON_AVERAGE, OnPassOnAverage)
    ON_CBN_SELCHANGE(IDC_CRIT_OHMS_PER_DIV, OnSelChangeOhmsPerDivision)
END_MESSAGE_MAP()

namespace {
const double DEFAULT_VELOCITY = 0.66;
const double SECONDS_FACTOR = 0.021;     // samples per inch = 1 / (velocity x 0.021)
const double MAX_WINDOW_INCHES = 30.0;
const double MAX_IMPEDANCE = 200.0;
const double NO_OHMS_PER_DIVISION = 5.0; // stored when no entry of the list is selected
const LPCWSTR NOT_A_NUMBER = L"Enter a number.";
const LPCWSTR VALIDATION_CAPTION = L"Criteria Validation";

// The controls each permission bit governs.
struct PermissionFields {
    int nPermission;
    int nIDs[4];
};
const PermissionFields kPermissionFields[] = {
    {PERM_EDIT_DESCRIPTION, {IDC_CRIT_NAME}},
    {PERM_EDIT_TARGET, {IDC_CRIT_TARGET}},
    {PERM_EDIT_POSITIONS, {IDC_CRIT_START, IDC_CRIT_END}},
    {PERM_EDIT_AGGRESSIVE, {IDC_CRIT_AGGRESSIVE}},
    {PERM_EDIT_PASS_ON_AVERAGE, {IDC_CRIT_PASS_ON_AVERAGE}},
    {PERM_EDIT_TOLERANCE, {IDC_CRIT_LOCKED, IDC_CRIT_TOL_PERCENT, IDC_CRIT_TOL_OHMS, IDC_CRIT_PLUS}},
    {PERM_EDIT_TOLERANCE, {IDC_CRIT_MINUS}},
    {PERM_EDIT_VELOCITY, {IDC_CRIT_VELOCITY_DEFAULT, IDC_CRIT_VELOCITY_USER, IDC_CRIT_VELOCITY}},
    {PERM_EDIT_LAYER, {IDC_CRIT_LAYER}},
    {PERM_EDIT_UNITS, {IDC_CRIT_UNITS, IDC_CRIT_OHMS_PER_DIV}},
    {PERM_EDIT_WINDOW, {IDC_CRIT_FROM, IDC_CRIT_TO}},
    {PERM_EDIT_CHANNEL, {IDC_CRIT_CHANNEL}},
    {PERM_EDIT_REGION_PERCENT, {IDC_CRIT_REGION_PERCENT}},
    {PERM_EDIT_LOSS_COMP, {IDC_CRIT_LOSS_DEFAULT, IDC_CRIT_LOSS_USER, IDC_CRIT_LOSS_SLOPE, IDC_CRIT_LOSS_START}},
};

int PermissionOf(int nID)
{
    for (const PermissionFields& p : kPermissionFields)
        for (int id : p.nIDs)
            if (id == nID)
                return p.nPermission;
    return 0;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The stored limit when it equals the computed one to the rounding of the arithmetic (the
// same limit reached in another order of operations), else the computed one.
double Agreeing(double stored, double computed)
{
    return CCriteria::LimitAgrees(stored, computed) ? stored : computed;
}

}  // namespace

bool CCriteriaDlg::ReadNumber(LPCWSTR lpszText, double& value)
{
    const wchar_t* s = lpszText;
    while (*s == L' ' || *s == L'\t')
        s++;
    const wchar_t* p = s;
    if (*p == L'+' || *p == L'-')
        p++;
    int digits = 0;
    while (IsDigit(*p)) {
        p++;
        digits++;
    }
    if (*p == L'.') {
        p++;
        while (IsDigit(*p)) {
            p++;
            digits++;
        }
    }
    if (digits == 0)
        return false;
    if (*p == L'e' || *p == L'E') {
        p++;
        if (*p == L'+' || *p == L'-')
            p++;
        if (!IsDigit(*p))
            return false;
        while (IsDigit(*p))
            p++;
    }
    const wchar_t* end = p;
    while (*p == L' ' || *p == L'\t')
        p++;
    if (*p != 0)
        return false;
    CString number(s, (int)(end - s));
    const double v = wcstod(number, nullptr);
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

CCriteriaDlg::CCriteriaDlg(CWnd* pParent) : CDialog(IDD, pParent), m_criteria(0) {}

void CCriteriaDlg::ShowNumber(int nIDC, double value, int nDecimals)
{
    CString text;
    if (nDecimals >= 0)
        text.Format(L"%.*lf", nDecimals, value);
    else
        text.Format(L"%.*g", DBL_DIG, value);
    SetDlgItemText(nIDC, text);
    m_shownText[nIDC] = text;
}

void CCriteriaDlg::ExchangeNumber(CDataExchange* pDX, int nIDC, double& value, int nDecimals, bool bReadOnly,
                                  double dScale)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        ShowNumber(nIDC, value * dScale, nDecimals);
        return;
    }
    if (bReadOnly)
        return;
    wchar_t buf[128] = {0};
    ::GetWindowTextW(hWndCtrl, buf, 128);
    // A field still showing what the dialog wrote into it keeps its value exactly: only what
    // the user typed is taken at the precision it was typed with.
    auto shown = m_shownText.find(nIDC);
    if (shown != m_shownText.end() && shown->second == buf)
        return;
    double v = 0.0;
    if (!ReadNumber(buf, v)) {
        AfxMessageBox(NOT_A_NUMBER, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = v / dScale;
}

void CCriteriaDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CRIT_UNITS, m_cbUnits);
    DDX_Control(pDX, IDC_CRIT_OHMS_PER_DIV, m_cbOhmsPerDivision);
    DDX_Control(pDX, IDC_CRIT_CHANNEL, m_cbChannel);
    const bool saving = pDX->m_bSaveAndValidate != FALSE;
    // Texts and check boxes the user may not change are not read back either.
    auto keep = [this, saving](int nID) { return saving && Denied(PermissionOf(nID)); };
    if (!keep(IDC_CRIT_NAME))
        DDX_Text(pDX, IDC_CRIT_NAME, m_strName);
    // Lengths are held in inches (the region in percent in percentage mode) and the loss
    // slope in Ohms per inch; the fields show them in the display unit.
    const double f = UnitFactors[SafeUnitIndex(m_nDisplayUnits)];
    const double region = m_bRegionPercent ? 1.0 : f;
    ExchangeNumber(pDX, IDC_CRIT_TARGET, m_dTarget, 1, keep(IDC_CRIT_TARGET));
    if (!keep(IDC_CRIT_LAYER))
        DDX_Text(pDX, IDC_CRIT_LAYER, m_strLayer);
    ExchangeNumber(pDX, IDC_CRIT_START, m_dStart, 2, keep(IDC_CRIT_START), region);
    ExchangeNumber(pDX, IDC_CRIT_END, m_dEnd, 2, keep(IDC_CRIT_END), region);
    ExchangeNumber(pDX, IDC_CRIT_FROM, m_dFrom, 2, keep(IDC_CRIT_FROM), f);
    ExchangeNumber(pDX, IDC_CRIT_TO, m_dTo, 2, keep(IDC_CRIT_TO), f);
    // Shown minus first, so that writing the plus text mirrors it into a locked minus field;
    // read plus first, so that a bad number is reported on the field the user typed it in.
    if (saving)
        ExchangeNumber(pDX, IDC_CRIT_PLUS, m_dPlus, 1, keep(IDC_CRIT_PLUS));
    ExchangeNumber(pDX, IDC_CRIT_MINUS, m_dMinus, -1, keep(IDC_CRIT_MINUS));
    if (!saving)
        ExchangeNumber(pDX, IDC_CRIT_PLUS, m_dPlus, 1, false);
    ExchangeNumber(pDX, IDC_CRIT_LOSS_SLOPE, m_dLossSlope, 2, keep(IDC_CRIT_LOSS_SLOPE), 1.0 / f);
    ExchangeNumber(pDX, IDC_CRIT_LOSS_START, m_dLossStart, 1, keep(IDC_CRIT_LOSS_START), f);
    ExchangeNumber(pDX, IDC_CRIT_VELOCITY, m_dVelocity, 2, keep(IDC_CRIT_VELOCITY));
    if (!keep(IDC_CRIT_AGGRESSIVE))
        DDX_Check(pDX, IDC_CRIT_AGGRESSIVE, m_bAggressive);
    if (!keep(IDC_CRIT_PASS_ON_AVERAGE))
        DDX_Check(pDX, IDC_CRIT_PASS_ON_AVERAGE, m_bPassOnAverage);
    if (!keep(IDC_CRIT_REGION_PERCENT))
        DDX_Check(pDX, IDC_CRIT_REGION_PERCENT, m_bRegionPercent);
    if (!keep(IDC_CRIT_LOCKED))
        DDX_Check(pDX, IDC_CRIT_LOCKED, m_criteria.m_bLocked);
    // A locked minus tolerance is the plus tolerance, whatever the mirrored text rounds to.
    if (saving && m_criteria.m_bLocked)
        m_dMinus = m_dPlus;
}

BOOL CCriteriaDlg::OnInitDialog()
{
    m_nPermissions = theApp.UserPermissions;
    const CCriteria& c = m_criteria;
    m_strName = c.m_strName;
    m_dTarget = c.m_dTarget;
    m_strLayer = c.m_strLayer;
    m_dStart = c.m_dStart;
    m_dEnd = c.m_dEnd;
    m_dFrom = c.m_dFrom;
    m_dTo = c.m_dTo;
    m_dLossSlope = c.m_dLossSlope;
    m_dLossStart = c.m_dLossStart;
    m_dVelocity = 1.0 / (c.m_dSamplesPerInch * SECONDS_FACTOR);
    m_bAggressive = c.m_bAggressive;
    m_bPassOnAverage = c.m_bPassOnAverage;
    m_bRegionPercent = c.m_bRegionPercent;
    m_bUserVelocity = c.m_bUserVelocity;
    m_nChannel = c.m_nChannel;
    m_bDifferential = c.m_bDifferential;
    m_dPlus = c.m_dPlusPct;
    m_dMinus = c.m_dMinusPct;
    if (c.m_bTolInOhms) {
        m_dPlus = m_dPlus * c.m_dTarget / 100.0;
        m_dMinus = m_dMinus * c.m_dTarget / 100.0;
    }
    if (c.m_bLocked)
        m_dMinus = m_dPlus;
    // The other region mode first shows 4.0 and 7.0 (in the definition's unit) or 25.0 and
    // 75.0 percent.
    const int units = SafeUnitIndex(c.m_nUnits);
    m_dStash[0] = c.m_bRegionPercent ? UnitsToInches(4.0, units) : 25.0;
    m_dStash[1] = c.m_bRegionPercent ? UnitsToInches(7.0, units) : 75.0;
    m_nDisplayUnits = units;

    CDialog::OnInitDialog();   // attaches the combo boxes and shows the values once

    for (int channel : {0, 1, 2, 6}) {
        const int i = m_cbChannel.AddString(ChannelNames[channel]);
        m_cbChannel.SetItemData(i, (DWORD_PTR)channel);
    }
    // The list is sorted: the selection is looked up by channel once every entry is in.
    for (int i = 0; i < m_cbChannel.GetCount(); i++)
        if ((int)m_cbChannel.GetItemData(i) == m_nChannel)
            m_cbChannel.SetCurSel(i);

    for (int u = 0; u < NUM_UNITS; u++)
        m_cbUnits.AddString(UnitNames[u]);
    SetUnits(units);
    m_cbUnits.SetCurSel(units);

    CheckDlgButton(IDC_CRIT_LOCKED, c.m_bLocked ? BST_CHECKED : BST_UNCHECKED);
    OnLocked();
    CheckToleranceButtons();
    CheckRadioButton(IDC_CRIT_VELOCITY_DEFAULT, IDC_CRIT_VELOCITY_USER,
                     m_bUserVelocity ? IDC_CRIT_VELOCITY_USER : IDC_CRIT_VELOCITY_DEFAULT);
    // The field shows the velocity the definition holds, in either mode; only a click on
    // "Default" sets the default velocity.
    EnableField(IDC_CRIT_VELOCITY, m_bUserVelocity != 0);
    CheckRadioButton(IDC_CRIT_LOSS_DEFAULT, IDC_CRIT_LOSS_USER,
                     c.m_bUserLossComp ? IDC_CRIT_LOSS_USER : IDC_CRIT_LOSS_DEFAULT);
    if (c.m_bUserLossComp)
        OnLossUser();
    else
        OnLossDefault();

    for (int i = 0; i < NUM_OHMS_PER_DIVISION; i++) {
        m_cbOhmsPerDivision.AddString(OhmsPerDivision[i].m_pszText);
        if (OhmsPerDivision[i].m_dOhms == c.m_dOhmsPerDiv)
            m_cbOhmsPerDivision.SetCurSel(i);
    }

    UpdateData(FALSE);
    m_opened = {m_dTarget, m_dPlus, m_dMinus, m_criteria.m_bTolInOhms, m_criteria.m_bLocked, m_dVelocity};

    for (const PermissionFields& p : kPermissionFields)
        if (Denied(p.nPermission))
            for (int id : p.nIDs)
                if (id != 0)
                    EnableField(id, false);
    return TRUE;
}

void CCriteriaDlg::EnableField(int nID, bool bEnable)
{
    // A field the user may not change stays disabled whatever the modes say.
    if (bEnable && Denied(PermissionOf(nID)))
        bEnable = false;
    if (CWnd* pWnd = GetDlgItem(nID))
        pWnd->EnableWindow(bEnable);
}

void CCriteriaDlg::SetUnits(int nUnits)
{
    const int u = SafeUnitIndex(nUnits);
    for (int id : {IDC_CRIT_FROM_UNITS, IDC_CRIT_TO_UNITS, IDC_CRIT_LOSS_SLOPE_UNITS, IDC_CRIT_LOSS_START_UNITS})
        SetDlgItemText(id, UnitAbbrevs[u]);
    const LPCWSTR regionLabel = m_bRegionPercent ? L"pct" : UnitAbbrevs[u];
    SetDlgItemText(IDC_CRIT_START_UNITS, regionLabel);
    SetDlgItemText(IDC_CRIT_END_UNITS, regionLabel);
    // The values are held in inches: only what the fields show changes.
    m_nDisplayUnits = u;
    UpdateData(FALSE);
}

void CCriteriaDlg::OnLocked()
{
    m_criteria.m_bLocked = IsDlgButtonChecked(IDC_CRIT_LOCKED) == BST_CHECKED ? 1 : 0;
    if (m_criteria.m_bLocked) {
        CString plus;
        GetDlgItemText(IDC_CRIT_PLUS, plus);
        SetDlgItemText(IDC_CRIT_MINUS, plus);
    }
    EnableField(IDC_CRIT_MINUS, !m_criteria.m_bLocked);
}

void CCriteriaDlg::OnChangePlus()
{
    if (!m_criteria.m_bLocked)
        return;
    CString plus;
    GetDlgItemText(IDC_CRIT_PLUS, plus);
    SetDlgItemText(IDC_CRIT_MINUS, plus);
}

void CCriteriaDlg::CheckToleranceButtons()
{
    CheckRadioButton(IDC_CRIT_TOL_PERCENT, IDC_CRIT_TOL_OHMS,
                     m_criteria.m_bTolInOhms ? IDC_CRIT_TOL_OHMS : IDC_CRIT_TOL_PERCENT);
}

void CCriteriaDlg::ShowTolerance()
{
    ShowNumber(IDC_CRIT_PLUS, m_dPlus, 1);
    ShowNumber(IDC_CRIT_MINUS, m_criteria.m_bLocked ? m_dPlus : m_dMinus, 1);
}

void CCriteriaDlg::SwitchTolerance(int bToOhms)
{
    if (m_criteria.m_bTolInOhms == bToOhms)
        return;   // the mode already in force: nothing changes
    if (!UpdateData(TRUE)) {
        CheckToleranceButtons();
        return;
    }
    if (bToOhms) {
        m_dPlus = m_dTarget * m_dPlus / 100.0;
        m_dMinus = m_dTarget * m_dMinus / 100.0;
    } else {
        // Ohms are a share of the target: without a target there is no percentage.
        if (m_dTarget == 0.0) {
            CheckToleranceButtons();
            ShowValidationMessage(L"A tolerance in Ohms cannot be turned into percent of a Target Impedance of 0");
            return;
        }
        m_dPlus = 100.0 * m_dPlus / m_dTarget;
        m_dMinus = 100.0 * m_dMinus / m_dTarget;
    }
    m_criteria.m_bTolInOhms = bToOhms;
    ShowTolerance();
}

void CCriteriaDlg::OnTolerancePercent() { SwitchTolerance(0); }
void CCriteriaDlg::OnToleranceOhms() { SwitchTolerance(1); }

void CCriteriaDlg::OnLossDefault()
{
    m_criteria.m_bUserLossComp = 0;
    EnableField(IDC_CRIT_LOSS_SLOPE, false);
    EnableField(IDC_CRIT_LOSS_START, false);
}

void CCriteriaDlg::OnLossUser()
{
    m_criteria.m_bUserLossComp = 1;
    EnableField(IDC_CRIT_LOSS_SLOPE, true);
    EnableField(IDC_CRIT_LOSS_START, true);
}

void CCriteriaDlg::OnVelocityDefault()
{
    EnableField(IDC_CRIT_VELOCITY, false);
    m_dVelocity = DEFAULT_VELOCITY;
    ShowNumber(IDC_CRIT_VELOCITY, m_dVelocity, 2);
    m_bUserVelocity = 0;
}

void CCriteriaDlg::OnVelocityUser()
{
    EnableField(IDC_CRIT_VELOCITY, true);
    m_bUserVelocity = 1;
}

void CCriteriaDlg::OnSelChangeUnits()
{
    if (!UpdateData(TRUE)) {
        m_cbUnits.SetCurSel(m_nDisplayUnits);
        return;
    }
    const int i = m_cbUnits.GetCurSel();
    if (i >= 0)
        SetUnits(i);
}

void CCriteriaDlg::OnRegionPercent()
{
    const int before = m_bRegionPercent;
    if (!UpdateData(TRUE)) {
        m_bRegionPercent = before;
        CheckDlgButton(IDC_CRIT_REGION_PERCENT, before ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    std::swap(m_dStart, m_dStash[0]);
    std::swap(m_dEnd, m_dStash[1]);
    SetUnits(m_nDisplayUnits);   // same unit: only the labels change
}

void CCriteriaDlg::OnSelChangeChannel()
{
    const int i = m_cbChannel.GetCurSel();
    if (i < 0)
        return;
    m_nChannel = (int)m_cbChannel.GetItemData(i);
    m_bDifferential = m_nChannel >= FIRST_DIFFERENTIAL_CHANNEL ? 1 : 0;
}

void CCriteriaDlg::ComputeLimits()
{
    const double T = m_dTarget;
    if (Denied(PERM_EDIT_TOLERANCE)) {
        // The stored percentages stay; the limits follow them to the target entered.
        const CCriteria& c = m_criteria;
        m_dMaxImpedance = T + T * c.m_dPlusPct / 100.0;
        m_dMinImpedance = T - T * (c.m_bLocked ? c.m_dPlusPct : c.m_dMinusPct) / 100.0;
    } else if (m_criteria.m_bTolInOhms) {
        m_dMaxImpedance = T + m_dPlus;
        m_dMinImpedance = T - m_dMinus;
    } else {
        m_dMaxImpedance = T + T * m_dPlus / 100.0;
        m_dMinImpedance = T - T * m_dMinus / 100.0;
    }
}

void CCriteriaDlg::ShowValidationMessage(LPCWSTR lpszText)
{
    MessageBox(lpszText, VALIDATION_CAPTION, MB_OK);
}

BOOL CCriteriaDlg::Validate()
{
    const int u = SafeUnitIndex(m_criteria.m_nUnits);
    CString text;
    if (!(m_dFrom < m_dTo)) {
        ShowValidationMessage(L"Trace window \"From\" value must be less than \"To\" value");
        return FALSE;
    }
    if (m_dTo > MAX_WINDOW_INCHES) {
        text.Format(L"Trace window may not extend beyond %.2lf %s ", MAX_WINDOW_INCHES * UnitFactors[u], UnitNames[u]);
        ShowValidationMessage(text);
        return FALSE;
    }
    if (m_bRegionPercent) {
        if (m_dStart < 0.0 || m_dStart > 100.0) {
            ShowValidationMessage(L"Start Position must be within 0 percent and 100 percent");
            return FALSE;
        }
        if (m_dEnd < 0.0 || m_dEnd > 100.0) {
            ShowValidationMessage(L"End Position must be within 0 percent and 100 percent");
            return FALSE;
        }
    } else {
        if (m_dStart < m_dFrom || m_dStart > m_dTo) {
            ShowValidationMessage(L"Start Position must be within trace window");
            return FALSE;
        }
        if (m_dEnd < m_dFrom || m_dEnd > m_dTo) {
            ShowValidationMessage(L"End Position must be within trace window");
            return FALSE;
        }
    }
    if (!(m_dStart < m_dEnd)) {
        ShowValidationMessage(L"Start Position must be less than End Position");
        return FALSE;
    }
    if (!(m_dMinImpedance < m_dMaxImpedance)) {
        ShowValidationMessage(L"Minimum Impedance must be less than Maximum Impedance");
        return FALSE;
    }
    if (m_dMaxImpedance > MAX_IMPEDANCE) {
        ShowValidationMessage(L"Maximum Impedance must be less than 200.0");
        return FALSE;
    }
    if (m_dStart < 0.0) {
        ShowValidationMessage(L"Start Position must be greater than or equal to zero");
        return FALSE;
    }
    if (m_dMinImpedance < 0.0) {
        ShowValidationMessage(L"Minimum Impedance must be at least 0.0");
        return FALSE;
    }
    // The acquisition starts half an inch before the window: a window starting before the
    // X origin would ask the instrument for samples it never measured.
    if (m_dFrom < 0.0) {
        ShowValidationMessage(L"Trace window \"From\" value may not be negative");
        return FALSE;
    }
    if (!(m_dSamplesPerInch > 0.0) || !std::isfinite(m_dSamplesPerInch)) {
        ShowValidationMessage(L"Propagation velocity must be greater than zero");
        return FALSE;
    }
    // One acquisition holds ACQUISITION_SIZE samples; the window, moved by the channel's
    // end-of-probe offset when the X axis starts at the end of the probe, must fit in it.
    const int offset = (m_nChannel >= 0 && m_nChannel < NUM_CHANNELS) ? EndOfProbeOffsets[m_nChannel]
                                                                    : (int)DEFAULT_END_OF_PROBE_OFFSET;
    const double first = std::trunc((m_dFrom - 0.5) * m_dSamplesPerInch);
    const double count = std::trunc((m_dTo - m_dFrom + 0.5) * m_dSamplesPerInch);
    const double needed = std::max(count, first + offset + count);
    if (needed > ACQUISITION_SIZE) {
        text.Format(L"Trace window needs %.0lf samples at this propagation velocity; an acquisition holds %d",
                    needed, (int)ACQUISITION_SIZE);
        ShowValidationMessage(text);
        return FALSE;
    }
    if (m_criteria.m_bTolInOhms && !Denied(PERM_EDIT_TOLERANCE) && m_dTarget == 0.0) {
        ShowValidationMessage(L"Target Impedance must be greater than 0.0 for a tolerance in Ohms");
        return FALSE;
    }
    return TRUE;
}

void CCriteriaDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!Denied(PERM_EDIT_UNITS))
        m_criteria.m_nUnits = m_nDisplayUnits;
    ComputeLimits();
    CCriteria& c = m_criteria;
    // The velocity as it was opened keeps the samples per inch exactly.
    const bool velocityKept = Denied(PERM_EDIT_VELOCITY) || m_dVelocity == m_opened.dVelocity;
    m_dSamplesPerInch = velocityKept ? c.m_dSamplesPerInch : 1.0 / (m_dVelocity * SECONDS_FACTOR);
    if (!Validate())
        return;

    // Fields the user may not change keep their stored values exactly; so does every value
    // the user left as it was shown (the fields round what they show).
    if (!Denied(PERM_EDIT_DESCRIPTION))
        c.m_strName = m_strName;
    if (!Denied(PERM_EDIT_TARGET))
        c.m_dTarget = m_dTarget;
    const double T = c.m_dTarget;
    const bool toleranceKept = T == m_opened.dTarget && m_dPlus == m_opened.dPlus && m_dMinus == m_opened.dMinus &&
                               c.m_bTolInOhms == m_opened.bTolInOhms && c.m_bLocked == m_opened.bLocked;
    if (!toleranceKept) {
        if (!Denied(PERM_EDIT_TOLERANCE)) {
            double plus = m_dPlus, minus = m_dMinus;
            if (c.m_bTolInOhms) {
                plus = 100.0 * plus / T;
                minus = 100.0 * minus / T;
            }
            c.m_dPlusPct = plus;
            c.m_dMinusPct = minus;
        }
    }
    // The limits always follow the target and tolerance saved: limits stored apart from them
    // (a file edited by hand, a definition of an older program) would judge every trace by
    // values the editor never showed. Limits that already agree, but for the last bits of
    // their arithmetic, keep their stored values exactly.
    c.m_dMin = Agreeing(c.m_dMin, c.DerivedMin());
    c.m_dMax = Agreeing(c.m_dMax, c.DerivedMax());
    if (!Denied(PERM_EDIT_POSITIONS)) {
        c.m_dStart = m_dStart;
        c.m_dEnd = m_dEnd;
    }
    if (!Denied(PERM_EDIT_CHANNEL)) {
        c.m_nChannel = m_nChannel;
        c.m_bDifferential = m_bDifferential;
    }
    if (!Denied(PERM_EDIT_WINDOW)) {
        c.m_dTo = m_dTo;
        c.m_dFrom = m_dFrom;
    }
    if (!Denied(PERM_EDIT_PASS_ON_AVERAGE))
        c.m_bPassOnAverage = m_bPassOnAverage;
    if (!Denied(PERM_EDIT_LAYER))
        c.m_strLayer = m_strLayer;
    if (!Denied(PERM_EDIT_VELOCITY)) {
        c.m_dSamplesPerInch = m_dSamplesPerInch;
        c.m_bUserVelocity = m_bUserVelocity;
    }
    if (!Denied(PERM_EDIT_LOSS_COMP)) {
        c.m_dLossSlope = m_dLossSlope;
        c.m_dLossStart = m_dLossStart;
    }
    if (!Denied(PERM_EDIT_AGGRESSIVE))
        c.m_bAggressive = m_bAggressive;
    if (!Denied(PERM_EDIT_REGION_PERCENT))
        c.m_bRegionPercent = m_bRegionPercent;
    if (!Denied(PERM_EDIT_UNITS)) {
        const int i = m_cbOhmsPerDivision.GetCurSel();
        c.m_dOhmsPerDiv = (i >= 0 && i < NUM_OHMS_PER_DIVISION) ? OhmsPerDivision[i].m_dOhms : NO_OHMS_PER_DIVISION;
    }
    EndDialog(IDOK);
}
