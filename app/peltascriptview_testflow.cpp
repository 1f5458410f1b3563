// The test flow of the main view: measure the selected definition, accept the trace into the
// current coupon and advance, log the coupon (by hand or after the auto-log delay) with its
// serial number, and the commands and preferences of that flow.
#include "peltascriptview.h"
#include "peltascript.h"
#include "mainfrm.h"
#include "coupondlg.h"
#include "serialnumdlg.h"
#include "user.h"
#include "instrument/tdrrecords.h"
#include <cmath>

namespace {
CMainFrame* Frame()
{
    return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
}
}

// ---------------------------------------------------------------------------------------
// The test flow

LRESULT CPeltaView::OnPerformTest(WPARAM, LPARAM)
{
    if (!(theApp.UserPermissions & PERM_PERFORM_TESTS))
        return 0;
    if (m_bDragging)
        return 0;
    // A test asked for while the accepted coupon waits out its auto-log delay is the next
    // coupon's: the coupon is logged first, as the delay would have, so that the logging
    // (which starts the next coupon at its first definition) does not throw the test away.
    CMainFrame* pLiveFrame = Frame();
    if (m_nAutoLogTimer != 0 && !(pLiveFrame != nullptr && pLiveFrame->m_bLiveMode))
        LogCouponData();
    CTraceDef* pDef = SelectedDefinition();
    if (pDef == nullptr) {
        SetLiveMode(0);
        MessageBox(L"No trace definition has been selected", L"Invalid Criteria", MB_OK);
        return 1;
    }
    CCriteria criteria = pDef->m_criteria;
    const double spi = criteria.m_dSamplesPerInch;
    const double first = (criteria.m_dFrom - 0.5) * spi;
    const double count = (criteria.m_dTo - criteria.m_dFrom + 0.5) * spi;
    // A window the instrument cannot deliver is refused here and never reaches it: one that
    // ends before it starts (or holds no sample), and one longer than the acquisition buffer.
    CString problem;
    if (!(spi > 0.0) || !std::isfinite(spi))
        problem.Format(L"The samples per inch of \"%s\" (%g) are not a positive number: the trace has no positions.",
                       (LPCWSTR)criteria.m_strName, spi);
    else if (!(count >= 1.0))
        problem.Format(L"The trace window of \"%s\" ends before it starts.", (LPCWSTR)criteria.m_strName);
    else if (count > ACQUISITION_SIZE)
        problem.Format(L"The trace window of \"%s\" asks for more than the %d samples that the instrument records.",
                       (LPCWSTR)criteria.m_strName, (int)ACQUISITION_SIZE);
    else if (!(first > -1e6 && first < 1e6))
        problem.Format(L"The trace window of \"%s\" reaches beyond the samples that the instrument records.",
                       (LPCWSTR)criteria.m_strName);
    if (!problem.IsEmpty()) {
        SetLiveMode(0);
        MessageBox(problem, L"Invalid Criteria", MB_OK);
        return TDR_WINDOW_OUTSIDE_RECORD;
    }
    const int nFirst = (int)first, nCount = (int)count;
    const int ch = criteria.m_nChannel;
    int deviceFirst = nFirst;
    if (Prefs().m_nXOrigin == XORIGIN_END_OF_PROBE && ch >= 0 && ch < 9) {
        // Counted from the end of the probe, the window moves by the channel's end-of-probe
        // offset: one that it pushes outside the record is refused like any other.
        deviceFirst += EndOfProbeOffsets[ch];
        const long long recordFirst = (long long)TdrChannels[ch].eocIndex + deviceFirst;
        if (recordFirst < 0 || recordFirst + nCount > TDR_SAMPLES) {
            SetLiveMode(0);
            problem.Format(L"The trace window of \"%s\", counted from the end of the probe (%d samples after the "
                           L"end of the cable on \"%s\"), reaches beyond the samples that the instrument records. "
                           L"Shorten the window, or find the end of the probe again.",
                           (LPCWSTR)criteria.m_strName, EndOfProbeOffsets[ch], ChannelNames[ch]);
            MessageBox(problem, L"Invalid Criteria", MB_OK);
            return TDR_WINDOW_OUTSIDE_RECORD;
        }
    }
    // An instrument that did not start, or went away, is started again first.
    if (!theApp.EnsureInstrument(this)) {
        SetLiveMode(0);
        return TDR_NOT_RESPONDING;
    }
    theApp.m_device.SetAggressive(criteria.m_bAggressive);

    int result = theApp.m_device.PerformTest(criteria.m_nChannel, deviceFirst, nCount, theApp.m_dAcquisition, nullptr);
    if (result != 0) {
        SetLiveMode(0);
        CString text;
        if (result == TDR_NOT_RESPONDING) {
            theApp.m_bNotResponding = 1;
            MessageBox(L"The TDR hardware is not responding", L"TDR not ready", MB_OK);
        } else if (result == TDR_CHANNEL_NOT_SERVED) {
            text.Format(L"This instrument has no channel \"%s\", which \"%s\" is measured on.",
                        ch >= 0 && ch < NUM_CHANNELS ? ChannelNames[ch] : L"?", (LPCWSTR)criteria.m_strName);
            MessageBox(text, L"Invalid Criteria", MB_OK);
        } else if (result == TDR_WINDOW_OUTSIDE_RECORD) {
            text.Format(L"The trace window of \"%s\" reaches beyond the samples that the instrument records.",
                        (LPCWSTR)criteria.m_strName);
            MessageBox(text, L"Invalid Criteria", MB_OK);
        }
        return result;
    }
    m_trace.SetData(&criteria, theApp.m_dAcquisition, nCount, nFirst, TraceSettings());
    m_pShownDefinition = m_pShownFor = pDef;
    m_pShownRecord = nullptr;
    pDef->m_trace = m_trace;
    pDef->m_bMeasured = 1;
    // The row says what a fill of the list would say of the definition now: measured, with
    // this measurement's verdict.
    SetDefinitionRow(pDef->m_nListRow, &pDef->m_trace, true);
    CMainFrame* pFrame = Frame();
    if (Prefs().m_bSounds && !(pFrame != nullptr && pFrame->m_bLiveMode))
        ::MessageBeep(m_trace.m_bPass ? MB_ICONINFORMATION : MB_ICONHAND);
    OnUpdate(nullptr, 0, nullptr);
    GetDocument()->SetModifiedFlag();
    return 0;
}

void CPeltaView::ShowTrace(const ZTrace& trace, CTraceDef* pOwner)
{
    m_trace = trace;
    m_pShownDefinition = m_pShownFor = pOwner;
    m_pShownRecord = nullptr;
    // The chart draws the trace's own point arrays, which the copy has just replaced.
    OnUpdate(nullptr, 0, nullptr);
}

void CPeltaView::ShowEmptyTrace(CTraceDef* pDef)
{
    ZTrace empty = pDef->m_trace;
    empty.m_criteria = pDef->m_criteria;
    empty.SetDefault(TraceSettings());
    ShowTrace(empty, nullptr);
    m_pShownFor = pDef;
}

void CPeltaView::ShowDefinition(CTraceDef* pDef)
{
    // The definition on the chart is the one Enter measures: the instrument's outputs follow
    // its channel whichever way it came on screen (a click, an insert, an edit of its channel).
    theApp.SelectChannel(pDef->m_criteria.m_nChannel);
    if (pDef->m_bMeasured)
        ShowTrace(pDef->m_trace, pDef);
    else
        ShowEmptyTrace(pDef);
    m_listCoupons.ClearSelection();
}

void CPeltaView::ShowCouponRecord(const ZTrace* pRecord)
{
    ShowTrace(*pRecord, nullptr);
    m_pShownRecord = pRecord;
}

void CPeltaView::ShowBlankIfGone()
{
    CPeltaDoc* pDoc = GetDocument();
    if (pDoc == nullptr || (m_pShownFor == nullptr && m_pShownRecord == nullptr))
        return;
    bool held = m_pShownRecord != nullptr && pDoc->IsLoggedTrace(m_pShownRecord);
    for (CTraceDef* p = pDoc->m_pDefinitions; p != nullptr && !held; p = p->m_pNext)
        held = p == m_pShownFor || (&p->m_couponTrace == m_pShownRecord && p->m_nCouponRow >= 0);
    if (!held)
        ShowTrace(ZTrace(), nullptr);
}

LRESULT CPeltaView::OnAcceptTrace(WPARAM, LPARAM)
{
    if (!(theApp.UserPermissions & PERM_LOG_DATA))
        return 0;
    CTraceDef* pDef = SelectedDefinition();
    if (pDef == nullptr || !pDef->m_bMeasured)
        return 0;
    CPeltaDoc* pDoc = GetDocument();
    // Only the definition's own latest measurement is accepted: when the screen shows
    // something else (a logged coupon, another definition, the empty trace of an advance),
    // that measurement comes back on screen first.
    if (m_pShownDefinition != pDef)
        ShowTrace(pDef->m_trace, pDef);
    pDef->m_trace = m_trace;
    m_listDefs.Invalidate();

    int couponRow = pDef->m_nCouponRow;
    if (couponRow >= 0) {
        pDef->m_couponTrace = m_trace;
    } else {
        couponRow = 0;
        for (CTraceDef* p = pDoc->m_pDefinitions; p && p != pDef; p = p->m_pNext)
            if (p->m_nCouponRow >= 0)
                couponRow++;
        pDef->m_couponTrace = m_trace;
        m_listCoupons.InsertItem(couponRow, CString());
        m_listCoupons.SetItemData(couponRow, (DWORD_PTR)&pDef->m_couponTrace);
        pDef->m_nCouponRow = couponRow;
    }
    pDef->m_couponTrace.m_strSerial = L"Current Coupon";
    pDef->m_couponTrace.m_strName = pDef->m_couponTrace.m_criteria.m_strName;
    SetCouponRow(couponRow, &pDef->m_couponTrace, 0);
    SetDefinitionRow(pDef->m_nListRow, &pDef->m_trace, pDef->m_bMeasured != 0);

    int n = 0;
    for (CTraceDef* p = pDoc->m_pDefinitions; p; p = p->m_pNext)
        if (p->m_nCouponRow >= 0)
            p->m_nCouponRow = n++;

    const CSettings& s = Prefs();
    if (s.m_nAutoAdvance != 0) {
        CMainFrame* pFrame = Frame();
        const bool live = pFrame != nullptr && pFrame->m_bLiveMode;
        if (!live) {
            OnUpdate(nullptr, 0, nullptr);
            UpdateWindow();
        }
        if (s.m_nAutoAdvance == 1 || pDef->m_couponTrace.m_bPass) {
            CTraceDef* pNext = pDef->m_pNext;
            if (s.m_bAutoLog && pNext == nullptr) {
                StartAutoLog();
            } else if (pNext != nullptr) {
                m_listDefs.ClearSelection();
                ShowEmptyTrace(pNext);
                m_listDefs.SetCurSel(pNext->m_nListRow);
                theApp.SelectChannel(pNext->m_criteria.m_nChannel);
            }
            OnUpdate(nullptr, 0, nullptr);
        }
    }
    pDoc->SetModifiedFlag();
    return 0;
}

void CPeltaView::StartAutoLog()
{
    // The auto-log delay gives the operator a moment to see the last trace of the coupon
    // before the lists are cleared for the next one.
    double delay = Prefs().m_dAutoLogDelay;
    if (!(delay > 0.0)) {
        LogCouponData();
        return;
    }
    if (delay > 10.0)
        delay = 10.0;
    m_nAutoLogTimer = SetTimer(IDT_AUTO_LOG, (UINT)(delay * 1000.0 + 0.5), nullptr);
    if (m_nAutoLogTimer == 0)
        LogCouponData();
}

void CPeltaView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_AUTO_LOG) {
        CView::OnTimer(nIDEvent);
        return;
    }
    KillTimer(IDT_AUTO_LOG);
    m_nAutoLogTimer = 0;
    LogCouponData();
    OnUpdate(nullptr, 0, nullptr);
}

void CPeltaView::IncrementSerialNumber(CString& serial)
{
    int last = -1;
    for (int i = serial.GetLength() - 1; i >= 0; i--)
        if (serial[i] >= L'0' && serial[i] <= L'9') {
            last = i;
            break;
        }
    if (last < 0) {
        serial += L"1";
        return;
    }
    int start = last;
    while (start > 0 && serial[start - 1] >= L'0' && serial[start - 1] <= L'9')
        start--;
    const int len = last - start + 1;
    CString prefix = serial.Left(start), suffix = serial.Mid(last + 1);
    // The run is counted in 64 bits so that a long run of nines still carries into a
    // longer run instead of wrapping round to a negative number.
    long long n = 0;
    for (int i = start; i <= last; i++)
        n = n * 10 + (serial[i] - L'0');
    n++;
    CString format, run;
    format.Format(L"%%0%dlld", len);
    run.Format(format, n);
    serial = prefix + run + suffix;
}

void CPeltaView::LogCouponData()
{
    CPeltaDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->m_pDefinitions == nullptr)
        return;
    // A pending auto log is this logging: it must not log an empty coupon afterwards.
    if (m_nAutoLogTimer != 0) {
        KillTimer(IDT_AUTO_LOG);
        m_nAutoLogTimer = 0;
    }
    // The coupon is what was accepted into it: a definition without a trace in the current
    // coupon is logged untested, whatever was measured or accepted for it before.
    int passed = 0, failed = 0, untested = 0;
    for (CTraceDef* p = pDoc->m_pDefinitions; p; p = p->m_pNext) {
        if (p->m_nCouponRow < 0)
            untested++;
        else if (p->m_couponTrace.m_bPass)
            passed++;
        else
            failed++;
    }
    const BYTE couponPass = (failed == 0 && untested == 0) ? 1 : 0;

    CCouponDlg dlg(this);
    dlg.m_strDate = CTime::GetCurrentTime().Format(L"%c");
    dlg.m_strOperator = pDoc->m_strLastOperator;
    dlg.m_strLine1.Format(L"%d traces PASSSED", passed);
    dlg.m_strLine2.Format(L"%d traces FAILED", failed);
    dlg.m_strLine3.Format(L"%d traces UNTESTED", untested);
    dlg.m_strSerial = pDoc->m_strNextSerial;
    dlg.m_strJobNumber = pDoc->m_strJobNumber;
    // A serial typed by hand is offered as it is, once: the flag goes only with a logging
    // that took place, so a cancelled dialog offers it again the next time.
    if (!pDoc->m_bSerialSetByHand)
        IncrementSerialNumber(dlg.m_strSerial);
    if (!Prefs().m_bAutoLog && (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_LOG_DATA, this)))
        return;
    pDoc->m_bSerialSetByHand = 0;
    pDoc->m_strLastOperator = dlg.m_strOperator;
    pDoc->m_strNextSerial = dlg.m_strSerial;

    m_listDefs.ClearSelection();
    // The current coupon's rows leave the coupon list with the fill at the end, which replaces
    // every row: taking them out one by one first would cost a search of the whole list each.
    CTraceDef* pFirst = pDoc->m_pDefinitions;
    m_listDefs.SetCurSel(pFirst->m_nListRow);
    ShowEmptyTrace(pFirst);
    theApp.SelectChannel(pFirst->m_criteria.m_nChannel);
    pDoc->UpdateAllViews(nullptr);

    const CTime now = CTime::GetCurrentTime();
    std::vector<ZTrace*> logged;
    for (CTraceDef* p = pDoc->m_pDefinitions; p; p = p->m_pNext) {
        ZTrace* t = nullptr;
        if (p->m_nCouponRow >= 0) {
            t = new ZTrace(p->m_couponTrace);
            t->m_strName = p->m_criteria.m_strName;
        } else {
            // Untested: an empty trace of this very definition (its ID, name and limits).
            t = new ZTrace;
            t->m_criteria = p->m_criteria;
            t->SetDefault(TraceSettings());
            t->m_dAverage = 0.0;
            t->m_strName = p->m_criteria.m_strName + L" - Unmeasured";
        }
        t->m_bCouponPass = couponPass;
        t->m_nCouponID = pDoc->m_nNextCouponID;
        t->m_strOperator = dlg.m_strOperator;
        t->m_strSerial = dlg.m_strSerial;
        t->m_strDate = dlg.m_strDate;
        t->m_time = now;
        logged.push_back(t);
        p->m_nCouponRow = -1;
        p->m_bMeasured = 0;
        p->m_trace.SetDefault(TraceSettings());
        SetDefinitionRow(p->m_nListRow, &p->m_trace, false);
    }
    // All at once: the logged traces are found at the end of the document's list once, not once
    // per definition.
    pDoc->AppendTraces(logged);
    pDoc->m_nNextCouponID++;
    pDoc->SetModifiedFlag();
    FillCouponList();
    Invalidate();
}

// ---------------------------------------------------------------------------------------
// Commands

void CPeltaView::OnPerformTestCommand()
{
    OnPerformTest(0, 0);
}

// Each handler below tests its permission itself: the class library's enabling check covers
// only menus and accelerators, not a WM_COMMAND that another window or process sends.
void CPeltaView::OnLogCouponData()
{
    if (!Permitted(PERM_LOG_DATA))
        return;
    LogCouponData();
    OnUpdate(nullptr, 0, nullptr);
}

// A copy of the program started while another copy had the instrument offers its test
// commands too: the first test started here takes the instrument over once it is free, or
// says that the other copy still has it.
void CPeltaView::OnUpdatePerformTest(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_PERFORM_TESTS) && theApp.MayStartTests());
}

void CPeltaView::OnUpdateLogCouponData(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_LOG_DATA) && theApp.MayStartTests());
}

void CPeltaView::OnAutoAdvanceNone()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_nAutoAdvance = 0;
}

void CPeltaView::OnAutoAdvanceTest()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_nAutoAdvance = 1;
}

void CPeltaView::OnAutoAdvancePass()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_nAutoAdvance = 2;
}

void CPeltaView::OnUpdateAutoAdvanceNone(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_MODIFY_PREFERENCES) != 0);
    pCmdUI->SetCheck(Prefs().m_nAutoAdvance == 0);
}

void CPeltaView::OnUpdateAutoAdvanceTest(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_MODIFY_PREFERENCES) != 0);
    pCmdUI->SetCheck(Prefs().m_nAutoAdvance == 1);
}

void CPeltaView::OnUpdateAutoAdvancePass(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_MODIFY_PREFERENCES) != 0);
    pCmdUI->SetCheck(Prefs().m_nAutoAdvance == 2);
}

void CPeltaView::OnAutoLog()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_bAutoLog = !Prefs().m_bAutoLog;
}

void CPeltaView::OnUpdateAutoLog(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_MODIFY_PREFERENCES) != 0);
    pCmdUI->SetCheck(Prefs().m_bAutoLog != 0);
}

void CPeltaView::OnSounds()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_bSounds = !Prefs().m_bSounds;
}

void CPeltaView::OnUpdateSounds(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((theApp.UserPermissions & PERM_MODIFY_PREFERENCES) != 0);
    pCmdUI->SetCheck(Prefs().m_bSounds != 0);
}

void CPeltaView::OnSetNextSerial()
{
    if (!(theApp.UserPermissions & PERM_MODIFY_PREFERENCES))
        return;
    CPeltaDoc* pDoc = GetDocument();
    CSerialNumDlg dlg(this);
    dlg.m_strSerial = pDoc->m_strNextSerial;
    if (!pDoc->m_bSerialSetByHand)
        IncrementSerialNumber(dlg.m_strSerial);
    if (dlg.DoModal() == IDOK && theApp.StillPermitted(PERM_MODIFY_PREFERENCES, this)) {
        pDoc->m_strNextSerial = dlg.m_strSerial;
        pDoc->m_bSerialSetByHand = 1;
    }
}
