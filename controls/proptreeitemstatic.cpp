/*
 * Shows text that cannot be edited in place. SetItemValue copies the given string into
 * m_sAttribute, DrawAttribute paints it in the normal font, and GetItemValue returns a pointer
 * into that copy.
 */
#include "proptreeitemstatic.h"
#include "proptree.h"

CPropTreeItemStatic::CPropTreeItemStatic()
{
}

CPropTreeItemStatic::~CPropTreeItemStatic()
{
}

void CPropTreeItemStatic::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (m_pProp == nullptr)
        return;
    CFont* old = pDC->SelectObject(CPropTree::GetNormalFont());
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    CRect r = rc;
    pDC->DrawText(m_sAttribute, &r, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(old);
}

LPARAM CPropTreeItemStatic::GetItemValue()
{
    return (LPARAM)(LPCTSTR)m_sAttribute;
}

void CPropTreeItemStatic::SetItemValue(LPARAM lParam)
{
    // A null pointer leaves the previous text.
    if (lParam == 0) {
        TRACE0("CPropTreeItemStatic::SetItemValue() - Invalid lParam value\n");
        return;
    }
    m_sAttribute = (LPCTSTR)lParam;
}
