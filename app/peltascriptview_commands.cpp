// The view's own commands of the View and File menus and of the coupon list's menu: where the
// X axis starts, the cursors, the board details, the report filter, the sort order and the
// columns of the two lists.
#include "peltascriptview.h"
#include "peltascript.h"
#include "columnsdlg.h"
#include "settings.h"
#include "tracedef.h"
#include "user.h"

// The origin is taken up by the next update or test; nothing is redrawn now.
void CPeltaView::OnXOriginCable()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_nXOrigin = XORIGIN_END_OF_CABLE;
}

void CPeltaView::OnXOriginProbe()
{
    if (Permitted(PERM_MODIFY_PREFERENCES))
        Prefs().m_nXOrigin = XORIGIN_END_OF_PROBE;
}

void CPeltaView::OnUpdateXOriginCable(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_MODIFY_PREFERENCES));
    pCmdUI->SetCheck(Prefs().m_nXOrigin == XORIGIN_END_OF_CABLE);
}

void CPeltaView::OnUpdateXOriginProbe(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_MODIFY_PREFERENCES));
    pCmdUI->SetCheck(Prefs().m_nXOrigin == XORIGIN_END_OF_PROBE);
}

void CPeltaView::OnShowCursors()
{
    if (!Permitted(PERM_MODIFY_PREFERENCES))
        return;
    Prefs().m_bShowCursors = !Prefs().m_bShowCursors;
    OnUpdate(nullptr, 0, nullptr);
}

void CPeltaView::OnUpdateShowCursors(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(Permitted(PERM_MODIFY_PREFERENCES));
    pCmdUI->SetCheck(Prefs().m_bShowCursors != 0);
}

void CPeltaView::OnProperties()
{
    // The board dialog on the document's seven details; OK takes them back and, when they
    // changed, marks the document modified. Every row of both lists shows them at once, the
    // rows that hold cells of their own (an accepted trace, a row kept at its last verdict)
    // included.
    if (GetDocument()->EditBoardDetails(this)) {
        RefillDefinitionList();
        FillCouponList();
    }
}

void CPeltaView::OnReportOn(UINT nID)
{
    // Which logged traces the reports show. The filter is saved with the document, so a
    // change marks it modified; the list itself shows every trace and stays as it is.
    CPeltaDoc* pDoc = GetDocument();
    const int filter = nID == ID_REPORT_PASS ? CPeltaDoc::FILTER_PASS
                       : nID == ID_REPORT_FAIL ? CPeltaDoc::FILTER_FAIL
                                               : CPeltaDoc::FILTER_ALL;
    if (pDoc->m_nReportFilter != filter) {
        pDoc->m_nReportFilter = filter;
        pDoc->SetModifiedFlag();
    }
}

void CPeltaView::OnSortBy(UINT nID)
{
    CPeltaDoc* pDoc = GetDocument();
    const int order = nID == ID_SORT_SERIAL ? CPeltaDoc::SORT_SERIAL
                      : nID == ID_SORT_PASSFAIL ? CPeltaDoc::SORT_PASS_FAIL
                      : nID == ID_SORT_LAYER ? CPeltaDoc::SORT_LAYER
                                             : CPeltaDoc::SORT_TIME;
    // Saved with the document, like the report filter.
    if (pDoc->m_nSortOrder != order) {
        pDoc->m_nSortOrder = order;
        pDoc->SetModifiedFlag();
    }
    FillCouponList();
}

void CPeltaView::OnSelectColumns()
{
    // The columns of the list whose menu was used (the definitions list's unless it was the
    // coupon list's).
    const bool coupons = m_nMenuContext == IDR_COUPONLIST_MENU;
    CSettings& prefs = Prefs();
    CColumnsDlg dlg(coupons ? prefs.m_couponColumns : prefs.m_definitionColumns, this);
    if (dlg.DoModal() != IDOK)
        return;
    if (coupons) {
        FillCouponList();
        return;
    }
    RefillDefinitionList();
}

void CPeltaView::RefillDefinitionList()
{
    // The rows come back with the selection they had.
    CTraceDef* pSelected = SelectedDefinition();
    FillDefinitionList(false);
    if (pSelected != nullptr)
        m_listDefs.SetCurSel(pSelected->m_nListRow);
}
