/*
 * Paints the description pane as a sunken button-face panel. It shows the owning tree's focused
 * item's label in the bold font, with its word-wrapped description underneath; when nothing has
 * focus it shows two resource strings instead.
 */
#include "proptreeinfo.h"
#include "proptree.h"

BEGIN_MESSAGE_MAP(CPropTreeInfo, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPropTreeInfo::CPropTreeInfo() : m_pProp(nullptr)
{
}

void CPropTreeInfo::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&rc, BDR_SUNKENOUTER, BF_RECT);
    if (!m_pProp)
        return;
    rc.DeflateRect(4, 4);
    dc.SetTextColor(::GetSysColor(m_pProp->IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.SetBkMode(TRANSPARENT);

    CPropTreeItem* pItem = m_pProp->GetFocusedItem();
    CString title, info;
    if (pItem) {
        title = pItem->GetLabelText();
        info = pItem->GetInfoText();
    } else {
        title.LoadString(IDS_PT_NOITEMSEL);
        info.LoadString(IDS_PT_SELFORINFO);
    }
    CFont* oldFont = nullptr;
    if (CPropTree::GetBoldFont())
        oldFont = dc.SelectObject(CPropTree::GetBoldFont());
    CRect rcTitle = rc;
    // DT_CALCRECT only measures, setting rcTitle's bottom to one line's height. Clamping the width
    // keeps a long title inside the pane, and the description starts at that bottom.
    dc.DrawText(title, &rcTitle, DT_CALCRECT | DT_SINGLELINE);
    if (rcTitle.right > rc.right)
        rcTitle.right = rc.right;
    dc.DrawText(title, &rcTitle, DT_SINGLELINE);
    if (CPropTree::GetNormalFont())
        dc.SelectObject(CPropTree::GetNormalFont());
    CRect rcInfo = rc;
    rcInfo.top = rcTitle.bottom;
    dc.DrawText(info, &rcInfo, DT_WORDBREAK);
    if (oldFont)
        dc.SelectObject(oldFont);
}
