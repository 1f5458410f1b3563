// Definition editing in the main view: insert, edit, cut, copy, paste and delete definitions,
// undo deletions, turn the region on the chart into a definition, re-judge logged traces with
// a changed definition, and correct or delete logged coupons.
#include "peltascriptview.h"
#include "peltascript.h"
#include "mainfrm.h"
#include "tracedef.h"
#include "criteriadlg.h"
#include "percentdlg.h"
#include "coupondlg.h"
#include "user.h"
#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
std::vector<int> SelectedRows(CXListCtrl& list)
{
    std::vector<int> rows;
    if (list.GetSafeHwnd() == nullptr)
        return rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Operations

void CPeltaView::OnInsertTraceDef()
{
    CPeltaDoc* pDoc = GetDocument();
    if (!Permitted(PERM_CREATE_TEST_DEFS) || pDoc == nullptr)
        return;
    CCriteriaDlg dlg(this);
    dlg.m_criteria = Prefs().m_defaultCriteria;
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_CREATE_TEST_DEFS, this))
        return;
    CTraceDef* pDef = new CTraceDef;
    pDef->m_criteria = dlg.m_criteria;
    pDef->m_criteria.m_nID = pDoc->TakeDefinitionID();
    pDef->m_trace.m_criteria = pDef->m_criteria;
    pDef->m_trace.SetDefault(TraceSettings());   // its zero trace placed in the new unit and window
    pDoc->InsertDefinitions({pDef}, SelectedDefinition());
    FillDefinitionList(false);
    // The new definition is the selected one, as the chart shows it: Enter measures it.
    m_listDefs.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_listDefs.SetCurSel(pDef->m_nListRow, TRUE);
    ShowDefinition(pDef);
}

void CPeltaView::EditDefinition()
{
    CTraceDef* pDef = SelectedDefinition();
    if (!Permitted(PERM_EDIT_TEST_DEFS) || pDef == nullptr)
        return;
    CCriteriaDlg dlg(this);
    dlg.m_criteria = pDef->m_criteria;
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_EDIT_TEST_DEFS, this))
        return;
    pDef->m_criteria = dlg.m_criteria;
    pDef->m_trace.m_criteria = dlg.m_criteria;
    pDef->m_trace.Analyse(TraceSettings());
    FillDefinitionList(false);
    // The chart shows the edited definition. Whatever else was on screen (a logged trace, a
    // trace of another definition) is never judged with its criteria.
    ShowDefinition(pDef);
    GetDocument()->SetModifiedFlag();
}

void CPeltaView::CopyDefinitions()
{
    const std::vector<int> rows = SelectedRows(m_listDefs);
    if (rows.empty())
        return;
    theApp.FreeClipboard();
    CTraceDef** tail = &theApp.m_pClipboard;
    for (int row : rows) {
        CTraceDef* pDef = (CTraceDef*)m_listDefs.GetItemData(row);
        if (pDef == nullptr)
            continue;
        CTraceDef* pCopy = new CTraceDef(*pDef);
        pCopy->m_pNext = nullptr;
        *tail = pCopy;
        tail = &pCopy->m_pNext;
    }
}

void CPeltaView::PasteDefinitions()
{
    CPeltaDoc* pDoc = GetDocument();
    if (!Permitted(PERM_CREATE_TEST_DEFS) || theApp.m_pClipboard == nullptr || pDoc == nullptr)
        return;
    std::vector<CTraceDef*> block;
    for (CTraceDef* pClip = theApp.m_pClipboard; pClip != nullptr; pClip = pClip->m_pNext) {
        CTraceDef* pDef = new CTraceDef(*pClip);
        pDef->m_criteria.m_nID = pDoc->TakeDefinitionID();
        // A new definition: what was measured for the one it was copied from is not its own
        // measurement, and it joins the current coupon untested.
        ForgetMeasurement(pDef);
        block.push_back(pDef);
    }
    pDoc->InsertDefinitions(block, SelectedDefinition());
    FillDefinitionList(true);
}

void CPeltaView::DeleteDefinitions()
{
    CPeltaDoc* pDoc = GetDocument();
    if (!Permitted(PERM_DELETE_TEST_DEFS) || pDoc == nullptr)
        return;
    std::vector<CTraceDef*> defs;
    for (int row : SelectedRows(m_listDefs))
        if (CTraceDef* pDef = (CTraceDef*)m_listDefs.GetItemData(row))
            defs.push_back(pDef);
    if (pDoc->DeleteDefinitions(defs) == 0)
        return;
    // Should an undo bring them back, they come back as they went while their coupon is still
    // the current one; once it has been logged without them, their readings belong to no
    // coupon of the document.
    for (CTraceDef* pDef : defs) {
        pDef->m_nDeletedInCoupon = pDoc->m_nNextCouponID;
        if (m_pShownDefinition == pDef)
            m_pShownDefinition = nullptr;
    }
    FillDefinitionList(true);
    // Rows of the current coupon point into the deleted definitions: they go with them.
    FillCouponList();
    ShowBlankIfGone();
}

void CPeltaView::ForgetMeasurement(CTraceDef* pDef)
{
    const ZTraceSettings settings = TraceSettings();
    pDef->m_bMeasured = 0;
    pDef->m_nCouponRow = -1;
    pDef->m_trace.m_criteria = pDef->m_criteria;
    pDef->m_trace.SetDefault(settings);
    pDef->m_couponTrace.m_criteria = pDef->m_criteria;
    pDef->m_couponTrace.SetDefault(settings);
}

void CPeltaView::DeleteCoupons()
{
    CPeltaDoc* pDoc = GetDocument();
    const std::vector<int> rows = SelectedRows(m_listCoupons);
    if (pDoc == nullptr || rows.empty())
        return;
    // Rows carry either a definition's accepted trace (the current coupon, not yet logged)
    // or a logged trace; both are looked up once, however many rows are selected.
    std::unordered_map<const ZTrace*, CTraceDef*> current;
    for (CTraceDef* p = pDoc->m_pDefinitions; p != nullptr; p = p->m_pNext)
        current[&p->m_couponTrace] = p;
    std::unordered_set<const ZTrace*> logged;
    for (ZTrace* t = pDoc->m_pTraces; t != nullptr; t = t->m_pNext)
        logged.insert(t);
    std::set<int> coupons;
    for (int row : rows) {
        const ZTrace* pTrace = (const ZTrace*)m_listCoupons.GetItemData(row);
        auto owner = current.find(pTrace);
        if (owner != current.end()) {
            // A row of the current coupon goes alone: its coupon number is not a logged
            // coupon's.
            CTraceDef* pDef = owner->second;
            pDef->m_nCouponRow = -1;
            pDef->m_couponTrace.m_criteria = pDef->m_criteria;
            pDef->m_couponTrace.SetDefault(TraceSettings());
        } else if (logged.count(pTrace) != 0) {
            coupons.insert(pTrace->m_nCouponID);
        }
    }
    pDoc->DeleteCoupons(coupons);
    pDoc->SetModifiedFlag();
    FillCouponList();
    ShowBlankIfGone();
}

void CPeltaView::UndoDelete()
{
    CPeltaDoc* pDoc = GetDocument();
    BOOL bDefinitions = FALSE, bTraces = FALSE;
    if (pDoc == nullptr || !pDoc->UndoDeletion(bDefinitions, bTraces))
        return;
    for (CTraceDef* p = pDoc->m_pDefinitions; bDefinitions && p != nullptr; p = p->m_pNext) {
        if (p->m_nDeletedInCoupon < 0)
            continue;
        // A coupon was logged while it was deleted: it joins the present one untested.
        if (p->m_nDeletedInCoupon != pDoc->m_nNextCouponID)
            ForgetMeasurement(p);
        p->m_nDeletedInCoupon = -1;
    }
    if (bDefinitions)
        FillDefinitionList(true);
    // A definition that comes back brings its row of the current coupon with it.
    FillCouponList();
}

void CPeltaView::VirtualRetest()
{
    CPeltaDoc* pDoc = GetDocument();
    CTraceDef* pDef = SelectedDefinition();
    if (!Permitted(PERM_CREATE_TEST_DEFS) || pDef == nullptr || pDoc == nullptr)
        return;
    if (MessageBox(L"This will re-evaluate all traces taken with the current criteria.\nDo you wish to continue?",
                   L"Virtual Retest", MB_YESNO) != IDYES ||
        !theApp.StillPermitted(PERM_CREATE_TEST_DEFS, this))
        return;
    const ZTraceSettings settings = TraceSettings();
    for (ZTrace* t = pDoc->m_pTraces; t != nullptr; t = t->m_pNext) {
        if (t->m_criteria.m_nID != pDef->m_criteria.m_nID)
            continue;
        // Only the criteria change: the stored impedances stay where they were measured.
        t->m_criteria = pDef->m_criteria;
        t->Analyse(settings);
    }
    pDoc->UpdateCouponResults();
    pDoc->SetModifiedFlag();
    FillCouponList();
    // A re-judged logged trace on screen shows its new verdict, as its row does.
    // (Whether it is still a logged trace is asked first: only then is it read.)
    if (m_pShownRecord != nullptr && pDoc->IsLoggedTrace(m_pShownRecord) &&
        m_pShownRecord->m_criteria.m_nID == pDef->m_criteria.m_nID)
        ShowCouponRecord(m_pShownRecord);
}

void CPeltaView::EditCoupon()
{
    CPeltaDoc* pDoc = GetDocument();
    const std::vector<int> rows = SelectedRows(m_listCoupons);
    if (!Permitted(PERM_LOG_DATA) || pDoc == nullptr || rows.empty())
        return;
    ZTrace* pTrace = (ZTrace*)m_listCoupons.GetItemData(rows.front());
    if (pTrace == nullptr || !pDoc->IsLoggedTrace(pTrace))
        return;
    const int coupon = pTrace->m_nCouponID;
    int passed = 0, failed = 0, untested = 0;
    for (ZTrace* t = pDoc->m_pTraces; t != nullptr; t = t->m_pNext) {
        if (t->m_nCouponID != coupon)
            continue;
        if (!(t->m_dAverage > 0.0))
            untested++;
        else if (t->m_bPass)
            passed++;
        else
            failed++;
    }
    CCouponDlg dlg(this);
    dlg.m_strDate = pTrace->m_strDate;
    dlg.m_strOperator = pTrace->m_strOperator;
    dlg.m_strSerial = pTrace->m_strSerial;
    dlg.m_strJobNumber = pDoc->m_strJobNumber;
    dlg.m_strLine1.Format(L"%d traces PASSED", passed);
    dlg.m_strLine2.Format(L"%d traces FAILED", failed);
    dlg.m_strLine3.Format(L"%d traces UNTESTED", untested);
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_LOG_DATA, this))
        return;
    pDoc->SetCouponDetails(coupon, dlg.m_strSerial, dlg.m_strOperator);   // marks it modified when changed
    FillCouponList();
}

void CPeltaView::SaveAsNewTest()
{
    CPeltaDoc* pDoc = GetDocument();
    if (!Permitted(PERM_CREATE_TEST_DEFS) || pDoc == nullptr)
        return;
    CCriteriaDlg dlg(this);
    dlg.m_criteria = m_trace.m_criteria;
    if (dlg.DoModal() != IDOK || !theApp.StillPermitted(PERM_CREATE_TEST_DEFS, this))
        return;
    CTraceDef* pDef = new CTraceDef;
    pDef->m_trace = m_trace;
    pDef->m_criteria = dlg.m_criteria;
    pDef->m_criteria.m_nID = pDoc->TakeDefinitionID();
    pDef->m_trace.m_criteria = pDef->m_criteria;
    pDoc->InsertDefinitions({pDef}, nullptr);
    FillDefinitionList(false);
    m_listDefs.ClearSelection();
    m_listDefs.SetCurSel(pDef->m_nListRow);
    OnUpdate(nullptr, 0, nullptr);
}

void CPeltaView::ModifyCurrentTest()
{
    CTraceDef* pDef = SelectedDefinition();
    if (!Permitted(PERM_EDIT_TEST_DEFS) || pDef == nullptr)
        return;
    TakeShownCriteria(pDef);
}

void CPeltaView::SnapToCursors(double dLowPercent, double dHighPercent)
{
    CTraceDef* pDef = SelectedDefinition();
    if (!Permitted(PERM_EDIT_POSITIONS) || pDef == nullptr)
        return;
    double lo = 0.0, hi = 0.0;
    CursorRange(lo, hi);   // the cursors as they stand on the trace
    double start = dLowPercent == 0.0 ? lo : lo + dLowPercent / 100.0 * (hi - lo);
    double end = dHighPercent == 100.0 ? hi : lo + dHighPercent / 100.0 * (hi - lo);
    // A cursor in the half inch measured before the window, or on another definition's wider
    // trace, stops at the window's edge.
    if (!RegionInsideWindow(pDef->m_criteria, start, end, L"The cursors enclose"))
        return;
    // Only the window moves into the definition, whatever trace the chart shows: it keeps its
    // name, channel, target and everything else.
    auto snap = [start, end](CCriteria& c) {
        c.m_dStart = start;
        c.m_dEnd = end;
        c.m_bRegionPercent = 0;
    };
    snap(pDef->m_criteria);
    const ZTraceSettings settings = TraceSettings();
    pDef->m_trace.m_criteria = pDef->m_criteria;
    pDef->m_trace.Analyse(settings);
    SetDefinitionRow(pDef->m_nListRow, &pDef->m_trace, pDef->m_bMeasured != 0);
    if (m_pShownFor == pDef) {
        // The definition's own trace on screen is judged in the new window; what was only
        // shown (a Y scale chosen on the chart) stays.
        snap(m_trace.m_criteria);
        m_trace.Analyse(settings);
        OnUpdate(nullptr, 0, nullptr);
    } else {
        ShowDefinition(pDef);
    }
    GetDocument()->SetModifiedFlag();
}

bool CPeltaView::RegionInsideWindow(const CCriteria& definition, double& dStart, double& dEnd, LPCWSTR lpszWhat)
{
    // A region beyond the window is one the Test Editor refuses to save, and one that holds
    // none of the points measured reads Untested at every test, in silence.
    const double from = std::min(definition.m_dFrom, definition.m_dTo);
    const double to = std::max(definition.m_dFrom, definition.m_dTo);
    dStart = std::min(std::max(dStart, from), to);
    dEnd = std::min(std::max(dEnd, from), to);
    if (dStart < dEnd)
        return true;
    CString text;
    text.Format(L"%s no part of this test's trace window (%.2f to %.2f).\nThe test's region is unchanged.", lpszWhat,
                from, to);
    MessageBox(text, L"Criteria Validation", MB_OK);
    return false;
}

void CPeltaView::TakeShownCriteria(CTraceDef* pDef)
{
    // What the chart lets the operator change, the region and the Y scale, becomes the
    // definition's. It stays the same definition whatever trace the chart shows: another
    // definition's logged trace lends its region, never its name, channel, target or limits
    // (the limits follow the definition's own target and tolerance), and the region stays
    // inside the definition's own window (another definition's trace, or a region dragged
    // past the window's end, may lie beyond it). A region still in percent is placed by the
    // analysis on the definition's window itself.
    CCriteria criteria = pDef->m_criteria;
    double start = m_trace.m_criteria.m_dStart, end = m_trace.m_criteria.m_dEnd;
    if (!m_trace.m_criteria.m_bRegionPercent) {
        if (!RegionInsideWindow(pDef->m_criteria, start, end, L"The region on the chart covers"))
            return;
        // The chart shows, and judges, the region the definition now has.
        m_trace.m_criteria.m_dStart = start;
        m_trace.m_criteria.m_dEnd = end;
    }
    criteria.m_dStart = start;
    criteria.m_dEnd = end;
    criteria.m_bRegionPercent = m_trace.m_criteria.m_bRegionPercent;
    criteria.m_dOhmsPerDiv = m_trace.m_criteria.m_dOhmsPerDiv;
    pDef->m_criteria = criteria;
    // What is on screen is judged again, so that the verdict shown belongs to the new region;
    // so is the definition's own trace, whose verdict its row shows.
    const ZTraceSettings settings = TraceSettings();
    m_trace.Analyse(settings);
    pDef->m_trace.m_criteria = criteria;
    pDef->m_trace.Analyse(settings);
    SetDefinitionRow(pDef->m_nListRow, &pDef->m_trace, pDef->m_bMeasured != 0);
    OnUpdate(nullptr, 0, nullptr);
    GetDocument()->SetModifiedFlag();
}

// ---------------------------------------------------------------------------------------
// Commands. A command from a context menu arrives with m_nMenuContext naming the menu; from
// the menu bar, the toolbar or a key with 0.

void CPeltaView::OnDefInsert() { OnInsertTraceDef(); }
void CPeltaView::OnDefEdit() { EditDefinition(); }
void CPeltaView::OnDefCopy() { CopyDefinitions(); }
void CPeltaView::OnDefPaste() { PasteDefinitions(); }
void CPeltaView::OnEditUndo() { UndoDelete(); }
void CPeltaView::OnSaveAsNewTest() { SaveAsNewTest(); }
void CPeltaView::OnModifyCurrentTest() { ModifyCurrentTest(); }
void CPeltaView::OnSnapToCursors() { SnapToCursors(0.0, 100.0); }
void CPeltaView::OnVirtualRetest() { VirtualRetest(); }
void CPeltaView::OnEditCoupon() { EditCoupon(); }

void CPeltaView::OnSnapToPercent()
{
    if (!Permitted(PERM_EDIT_POSITIONS) || SelectedDefinition() == nullptr)
        return;
    CPercentDlg dlg(this);
    dlg.m_dLow = 50.0;
    dlg.m_dHigh = 70.0;
    if (dlg.DoModal() == IDOK && theApp.StillPermitted(PERM_EDIT_POSITIONS, this))
        SnapToCursors(dlg.m_dLow, dlg.m_dHigh);
}

void CPeltaView::OnDefDelete()
{
    switch (m_nMenuContext) {
    case IDR_COUPONLIST_MENU:
        if (Permitted(PERM_LOG_DATA))
            DeleteCoupons();
        break;
    case IDR_DEFLIST_MENU:
        DeleteDefinitions();
        break;
    default:
        // The menu bar and the Delete key: the selected definitions, else the selected coupons.
        if (!Permitted(PERM_DELETE_TEST_DEFS))
            break;
        if (SelectedDefinition() != nullptr)
            DeleteDefinitions();
        else
            DeleteCoupons();
        break;
    }
}

void CPeltaView::OnDefCut()
{
    if (!Permitted(PERM_DELETE_TEST_DEFS))
        return;
    CopyDefinitions();
    DeleteDefinitions();
}

void CPeltaView::OnUpdateDefInsert(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_CREATE_TEST_DEFS));
}

void CPeltaView::OnUpdateDefEdit(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_EDIT_TEST_DEFS) && SelectedDefinition() != nullptr);
}

void CPeltaView::OnUpdateDefDelete(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_DELETE_TEST_DEFS) &&
                   (SelectedDefinition() != nullptr || !SelectedRows(m_listCoupons).empty()));
}

void CPeltaView::OnUpdateDefCut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_DELETE_TEST_DEFS));
}

void CPeltaView::OnUpdateDefCopy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!SelectedRows(m_listDefs).empty());
}

void CPeltaView::OnUpdateDefPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_CREATE_TEST_DEFS) && theApp.m_pClipboard != nullptr);
}

void CPeltaView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetDocument() != nullptr && GetDocument()->CanUndo());
}

void CPeltaView::OnUpdateSaveAsNewTest(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_CREATE_TEST_DEFS));
}

void CPeltaView::OnUpdateModifyCurrentTest(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_EDIT_TEST_DEFS) && SelectedDefinition() != nullptr);
}

void CPeltaView::OnUpdateSnap(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_EDIT_POSITIONS) && SelectedDefinition() != nullptr);
}

void CPeltaView::OnUpdateVirtualRetest(CCmdUI* pCmdUI)
{
    // The same permission the retest itself asks for.
    pCmdUI->Enable(Permitted(PERM_CREATE_TEST_DEFS) && SelectedDefinition() != nullptr);
}

void CPeltaView::OnUpdateEditCoupon(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_LOG_DATA));
}
