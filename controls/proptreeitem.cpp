/*
 * Keeps a row's state as bit flags in m_dwState and paints the row, followed by its expanded
 * children, into the list's DC. DrawItem is the paint pass: it appends each drawn row to the
 * owner's visible list and records the rectangles that later hit tests use. Activate and
 * CommitChanges bracket one edit, and the value kind's ShowControl and StoreControlValue hooks do
 * the work.
 */
#include "proptreeitem.h"
#include "proptree.h"

CPropTreeItem::CPropTreeItem()
    : m_crText(::GetSysColor(COLOR_BTNTEXT)), m_nMarker(PTMARKER_NONE), m_pProp(nullptr),
      m_loc(0, 0), m_rcAttribute(0, 0, 0, 0), m_nCtrlID(0), m_dwState(0), m_bCommitted(FALSE),
      m_rcExpand(0, 0, 0, 0), m_rcCheckbox(0, 0, 0, 0), m_pParent(nullptr), m_pSibling(nullptr),
      m_pChild(nullptr), m_pVis(nullptr)
{
}

CPropTreeItem::~CPropTreeItem()
{
}

void CPropTreeItem::Select(BOOL bSelect)
{
    if (bSelect)
        m_dwState |= TreeItemSelected;
    else
        m_dwState &= ~TreeItemSelected;
}

void CPropTreeItem::Expand(BOOL bExpand)
{
    if (bExpand)
        m_dwState |= TreeItemExpanded;
    else
        m_dwState &= ~TreeItemExpanded;
}

void CPropTreeItem::SetCheckBox(BOOL bCheckbox)
{
    if (bCheckbox)
        m_dwState |= TreeItemCheckbox;
    else
        m_dwState &= ~TreeItemCheckbox;
}

void CPropTreeItem::Check(BOOL bCheck)
{
    if (bCheck)
        m_dwState |= TreeItemChecked;
    else
        m_dwState &= ~TreeItemChecked;
}

void CPropTreeItem::SetReadOnly(BOOL bReadOnly)
{
    if (bReadOnly)
        m_dwState |= TreeItemReadOnly;
    else
        m_dwState &= ~TreeItemReadOnly;
}

// Rows directly under the tree's hidden root item are root level; they get the shaded band, the
// bold label and unindented children. Without an owner this returns FALSE.
BOOL CPropTreeItem::IsRootLevel() const
{
    return m_pProp != nullptr && m_pParent == m_pProp->GetRootItem();
}

// Counts this row, plus every descendant's total only when expanded. For example, an expanded row
// with two collapsed default children gives 21 + 21 + 21 = 63.
LONG CPropTreeItem::GetTotalHeight()
{
    LONG h = GetRowHeight();
    if (IsExpanded())
        for (CPropTreeItem* p = m_pChild; p; p = p->m_pSibling)
            h += p->GetTotalHeight();
    return h;
}

BOOL CPropTreeItem::HitExpand(const POINT& pt) const
{
    return m_rcExpand.PtInRect(pt);
}

BOOL CPropTreeItem::HitCheckBox(const POINT& pt) const
{
    return m_rcCheckbox.PtInRect(pt);
}

void CPropTreeItem::Activate()
{
    m_bCommitted = FALSE;
    ShowControl();
}

// The flag makes repeated commits within one activation, such as a click followed by a focus loss,
// store and notify only once.
void CPropTreeItem::CommitChanges()
{
    if (m_bCommitted)
        return;
    m_bCommitted = TRUE;
    StoreControlValue();
    if (m_pProp) {
        m_pProp->SendNotify(NMPT_VALUECHANGED, this);
        m_pProp->RefreshItems(this);
    }
}

LONG CPropTreeItem::DrawItem(CDC* pDC, const RECT& rc, LONG x, LONG y)
{
    ASSERT(m_pProp != nullptr);
    // s is the scroll offset: x and y arrive in unscrolled list coordinates, and rectangles are
    // shifted by -s to paint in client coordinates.
    const LONG h = GetRowHeight();
    const LONG s = m_pProp->GetOrigin().y;
    const LONG d = m_pProp->GetColumn();
    const BOOL bRootLevel = IsRootLevel();

    m_pProp->AddToVisibleList(this);
    m_loc = CPoint(x, y);

    // The value area runs from just right of the divider to the list's right edge, one pixel short
    // of the row's bottom so the dotted line stays visible; only this rectangle is stored
    // scrolled.
    m_rcAttribute = CRect(d + PROPTREEITEM_SPACE, y, rc.right, y + h - 1);
    m_rcAttribute.OffsetRect(0, -s);
    // L is the label area, from after the expand column up to the divider d, in client
    // coordinates.
    CRect L(x + PROPTREEITEM_EXPANDCOLUMN, y - s, d, y - s + h);

    if (bRootLevel)
        pDC->FillSolidRect(rc.left, L.top, rc.right - rc.left + 1, L.Height(), ::GetSysColor(COLOR_BTNFACE));

    if (m_pChild != nullptr) {
        // The expand box sits at a fixed x of 4 at every depth. m_rcExpand keeps the unscrolled y,
        // as m_rcCheckbox does, so HitExpand and HitCheckBox need unscrolled points.
        m_rcExpand = CRect(4, y + h / 2 - 6, 12, y + h / 2 + 2);
        CPoint p(m_rcExpand.left, m_rcExpand.top - s);
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        CPen* oldPen = pDC->SelectObject(&pen);
        CGdiObject* oldBrush = pDC->SelectStockObject(bRootLevel ? NULL_BRUSH : WHITE_BRUSH);
        pDC->Rectangle(p.x, p.y, p.x + PROPTREEITEM_EXPANDBOX, p.y + PROPTREEITEM_EXPANDBOX);
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        oldPen = pDC->SelectObject(&black);
        // LineTo stops before its end point, so the minus covers pixels 2 to 6 of the 9-pixel box;
        // the vertical stroke makes it a plus while collapsed.
        pDC->MoveTo(p.x + 2, p.y + 4);
        pDC->LineTo(p.x + 7, p.y + 4);
        if (!IsExpanded()) {
            pDC->MoveTo(p.x + 4, p.y + 2);
            pDC->LineTo(p.x + 4, p.y + 7);
        }
        pDC->SelectObject(oldPen);
    } else {
        m_rcExpand.SetRectEmpty();
    }

    if (HasCheckBox()) {
        m_rcCheckbox.left = L.left + PROPTREEITEM_SPACE;
        m_rcCheckbox.top = y + h / 2 - 6;
        m_rcCheckbox.right = m_rcCheckbox.left + PROPTREEITEM_CHECKBOX;
        m_rcCheckbox.bottom = m_rcCheckbox.top + PROPTREEITEM_CHECKBOX;
    } else {
        m_rcCheckbox.SetRectEmpty();
    }

    // Clip to the label inside whatever clip the list set for the whole paint.
    int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&L);
    CRect rcText = L;
    rcText.left += PROPTREEITEM_SPACE;
    if (HasCheckBox())
        rcText.left += 24;
    if (!m_sLabel.IsEmpty()) {
        CFont* font = bRootLevel ? CPropTree::GetBoldFont() : CPropTree::GetNormalFont();
        CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
        pDC->SetTextColor(m_crText);
        pDC->SetBkMode(TRANSPARENT);
        // Measured and drawn in the whole label rectangle: a measured width can come out a
        // pixel short of the glyphs' overhang and clip the last letter.
        if (IsSelected()) {
            // The highlight spans from the expand column to the divider, not just the text. A
            // disabled tree then overrides the text colour with gray.
            pDC->FillSolidRect(CRect(PROPTREEITEM_EXPANDCOLUMN, L.top, L.right, L.bottom), ::GetSysColor(COLOR_HIGHLIGHT));
            pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        if (!m_pProp->IsWindowEnabled())
            pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        pDC->DrawText(m_sLabel, &rcText, DT_SINGLELINE | DT_VCENTER);
        if (oldFont)
            pDC->SelectObject(oldFont);
    }
    if (m_nMarker == PTMARKER_ONE || m_nMarker == PTMARKER_TWO) {
        HICON hIcon = (HICON)::LoadImageW(AfxGetResourceHandle(),
                                          MAKEINTRESOURCEW(m_nMarker == PTMARKER_ONE ? IDI_PT_MARKER_ONE : IDI_PT_MARKER_TWO),
                                          IMAGE_ICON, 16, 16, LR_SHARED);
        if (hIcon)
            ::DrawIconEx(pDC->GetSafeHdc(), m_rcAttribute.right - 20, m_rcAttribute.top + 2, hIcon, 16, 16, 0, nullptr, DI_NORMAL);
    }
    if (HasCheckBox()) {
        CRect rcCheck = m_rcCheckbox;
        rcCheck.OffsetRect(0, -s);
        pDC->DrawFrameControl(&rcCheck, DFC_BUTTON, DFCS_BUTTONCHECK | (IsChecked() ? DFCS_CHECKED : 0));
    }
    pDC->RestoreDC(saved);

    // Dotted line under the row and the divider.
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const LONG lineY = L.top + h - 1;
    // Every second pixel from x = 16 to 15 pixels short of the right edge forms the dotted row
    // separator.
    for (LONG i = 0; i < rc.right - 15; i += 2)
        pDC->SetPixelV(PROPTREEITEM_EXPANDCOLUMN + i, lineY, shadow);
    CPen penShadow(PS_SOLID, 1, shadow);
    CPen penLight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* oldPen = pDC->SelectObject(&penShadow);
    // A shadow line at d and a highlight at d + 1 draw the divider as a groove on every row.
    pDC->MoveTo(d, L.top);
    pDC->LineTo(d, L.bottom);
    pDC->SelectObject(&penLight);
    pDC->MoveTo(d + 1, L.top);
    pDC->LineTo(d + 1, L.bottom);
    pDC->SelectObject(oldPen);

    saved = pDC->SaveDC();
    // The value kind draws clipped to its own area, so it cannot overdraw the label or the
    // divider.
    pDC->IntersectClipRect(&m_rcAttribute);
    DrawAttribute(pDC, m_rcAttribute);
    pDC->RestoreDC(saved);

    LONG nTotal = h;
    if (m_pChild != nullptr && IsExpanded()) {
        LONG cy = y + h;
        // Children of root-level rows are not indented, while deeper levels shift 16 pixels per
        // level. Each child's returned height, expanded descendants included, moves cy down for
        // the next sibling.
        LONG cx = bRootLevel ? x : x + PROPTREEITEM_EXPANDCOLUMN;
        for (CPropTreeItem* p = m_pChild; p; p = p->m_pSibling) {
            LONG used = p->DrawItem(pDC, rc, cx, cy);
            nTotal += used;
            cy += used;
        }
    }
    return nTotal;
}
