/*
 * Keeps a tree of property items under an expanded root and lays out two children, a row list
 * above and an info pane below. Items are linked through child and sibling pointers; a second
 * chain through next-visible links holds the rows on display, in order. Inserting gives an item
 * this tree as owner and a new control ID and notifies the parent window, which can refuse
 * deletions through its reply. Focus moves along the visible chain and leaves only the focused
 * item selected.
 */
#include "proptree.h"
#include <cstddef>

const TCHAR* const CPropTree::s_szFallbackFace = _T("MS Sans Serif");
const TCHAR* const CPropTree::s_szPreferredFace = _T("Tahoma");
CFont* CPropTree::s_pNormalFont = nullptr;
CFont* CPropTree::s_pBoldFont = nullptr;
int CPropTree::s_nInstanceCount = 0;

BEGIN_MESSAGE_MAP(CPropTree, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ENABLE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CPropTree::CPropTree()
    : m_bShowInfo(TRUE), m_nInfoHeight(50), m_pVisbleList(nullptr), m_pFocus(nullptr),
      m_Origin(100, 0), m_nLastUID(1), m_bDisableInput(FALSE)
{
    m_Root.Expand();
    m_Root.SetPropOwner(this);
    // The first instance creates the normal and bold fonts that all instances share; the last one
    // to go frees them.
    if (s_nInstanceCount++ == 0)
        InitGlobalResources();
}

CPropTree::~CPropTree()
{
    // Items first: their in-place windows are children of the list.
    m_pVisbleList = nullptr;
    m_pFocus = nullptr;
    CPropTreeItem* p = m_Root.GetChild();
    m_Root.SetChild(nullptr);
    while (p) {
        CPropTreeItem* next = p->GetSibling();
        p->SetSibling(nullptr);
        p->SetParent(nullptr);
        Delete(p, TRUE);
        p = next;
    }
    if (--s_nInstanceCount == 0)
        FreeGlobalResources();
}

// lParam carries the wanted face name; names compare without regard to case.
BOOL CALLBACK EnumFamilyMatch(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    if (lstrcmpiW(lf->lfFaceName, reinterpret_cast<LPCWSTR>(lParam)) == 0)
        return FALSE; // found: stop
    return TRUE;
}

BOOL CPropTree::HasFontFamily(LPCTSTR face)
{
    HDC hdc = ::GetDC(nullptr);
    // The enumeration returns the last callback's answer: 0 when the family was found.
    BOOL bFound = ::EnumFontFamiliesW(hdc, nullptr, (FONTENUMPROCW)EnumFamilyMatch, (LPARAM)face) == 0;
    ::ReleaseDC(nullptr, hdc);
    return bFound;
}

void CPropTree::InitGlobalResources()
{
    NONCLIENTMETRICSW info = {};
    info.cbSize = (UINT)offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth); // 500: the older layout
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, info.cbSize, &info, 0);

    LOGFONTW lf = {};
    HDC hdc = ::GetDC(nullptr);
    // Charset comes from the font selected into the screen DC; height, weight and italic come from
    // the menu font.
    lf.lfCharSet = (BYTE)::GetTextCharsetInfo(hdc, nullptr, 0);
    ::ReleaseDC(nullptr, hdc);
    lf.lfHeight = info.lfMenuFont.lfHeight;
    lf.lfWeight = info.lfMenuFont.lfWeight;
    lf.lfItalic = info.lfMenuFont.lfItalic;
    // Below this charset value the menu font's face is replaced by the preferred face when
    // installed, else by the fallback face.
    if (info.lfMenuFont.lfCharSet >= 3)
        lstrcpynW(lf.lfFaceName, info.lfMenuFont.lfFaceName, LF_FACESIZE);
    else
        lstrcpynW(lf.lfFaceName, HasFontFamily(s_szPreferredFace) ? s_szPreferredFace : s_szFallbackFace, LF_FACESIZE);

    s_pNormalFont = new CFont;
    s_pNormalFont->CreateFontIndirect(&lf);
    // The bold font differs from the normal one only in weight.
    lf.lfWeight = FW_BOLD;
    s_pBoldFont = new CFont;
    s_pBoldFont->CreateFontIndirect(&lf);
}

void CPropTree::FreeGlobalResources()
{
    delete s_pNormalFont;
    s_pNormalFont = nullptr;
    delete s_pBoldFont;
    s_pBoldFont = nullptr;
}

BOOL CPropTree::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The class redraws the whole window on any size change and has no background brush.
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::CreateEx(0, cls, _T(""), dwStyle, rect, pParentWnd, nID);
}

int CPropTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // Both children start at the full client rectangle and are laid out by ResizeChildWindows;
    // failing to create either fails the whole creation.
    if (!m_List.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, rc, this, PROPTREE_LIST_ID)) {
        TRACE0("Failed to create CPropTreeList\n");
        return -1;
    }
    m_List.SetPropOwner(this);
    if (!m_Info.Create(_T(""), WS_CHILD | WS_VISIBLE, rc, this, PROPTREE_INFO_ID)) {
        TRACE0("Failed to create CPropTreeInfo\n");
        return -1;
    }
    m_Info.SetPropOwner(this);
    ResizeChildWindows(rc.Width(), rc.Height());
    return 0;
}

void CPropTree::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    ResizeChildWindows(cx, cy);
}

void CPropTree::ResizeChildWindows()
{
    // Lets ShowInfoText run before the window exists.
    if (!::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    ResizeChildWindows(rc.Width(), rc.Height());
}

void CPropTree::ResizeChildWindows(int cx, int cy)
{
    // The info pane takes m_nInfoHeight at the bottom: a 300-pixel client with 50 gives the list 0
    // to 250 and the info 250 to 300. Hidden, it leaves the whole height to the list.
    if (m_bShowInfo) {
        if (m_List.GetSafeHwnd())
            m_List.MoveWindow(0, 0, cx, cy - m_nInfoHeight);
        if (m_Info.GetSafeHwnd()) {
            m_Info.MoveWindow(0, cy - m_nInfoHeight, cx, m_nInfoHeight);
            m_Info.ShowWindow(SW_SHOW);
        }
    } else {
        if (m_List.GetSafeHwnd())
            m_List.MoveWindow(0, 0, cx, cy);
        if (m_Info.GetSafeHwnd())
            m_Info.ShowWindow(SW_HIDE);
    }
}

void CPropTree::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    Invalidate();
    if (m_List.GetSafeHwnd())
        m_List.Invalidate();
    if (m_Info.GetSafeHwnd())
        m_Info.Invalidate();
}

void CPropTree::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    Invalidate();
}

void CPropTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    CWnd* parent = GetParent();
    if (parent) {
        // Clicks reach the parent as a bare NMHDR whose code is the mouse message itself.
        NMHDR nm = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), (UINT)WM_LBUTTONDOWN};
        parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
    }
}

void CPropTree::OnRButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonDown(nFlags, point);
    CWnd* parent = GetParent();
    if (parent) {
        NMHDR nm = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), (UINT)WM_RBUTTONDOWN};
        parent->SendMessage(WM_NOTIFY, nm.idFrom, (LPARAM)&nm);
    }
}

CPropTreeItem* CPropTree::InsertChild(CPropTreeItem* pItem, CPropTreeItem* pParent)
{
    if (pItem == nullptr)
        return nullptr;
    if (pParent == nullptr)
        pParent = &m_Root;
    // New children go after the last existing child, so siblings keep insertion order; IDs start
    // at 1 and count up with each insertion.
    if (pParent->GetChild() == nullptr) {
        pParent->SetChild(pItem);
    } else {
        CPropTreeItem* last = pParent->GetChild();
        while (last->GetSibling())
            last = last->GetSibling();
        last->SetSibling(pItem);
    }
    pItem->SetParent(pParent);
    pItem->SetPropOwner(this);
    pItem->SetCtrlID(m_nLastUID++);
    // The parent's reply to the added notice is not used.
    SendNotify(NMPT_ITEMADDED, pItem);
    UpdatedItems();
    return pItem;
}

CPropTreeItem* CPropTree::InsertSibling(CPropTreeItem* pItem, CPropTreeItem* pAfter)
{
    if (pItem == nullptr)
        return nullptr;
    // The root has no siblings that would ever be shown: without a row to follow, the item
    // becomes the last top-level row.
    if (pAfter == nullptr || pAfter == &m_Root)
        return InsertChild(pItem, nullptr);
    // The item goes right after pAfter and shares its parent.
    pItem->SetSibling(pAfter->GetSibling());
    pAfter->SetSibling(pItem);
    pItem->SetParent(pAfter->GetParent());
    pItem->SetPropOwner(this);
    pItem->SetCtrlID(m_nLastUID++);
    SendNotify(NMPT_ITEMADDED, pItem);
    UpdatedItems();
    return pItem;
}

void CPropTree::DeleteItem(CPropTreeItem* pItem)
{
    // A null item empties the tree; the root itself is never deleted.
    Delete(pItem ? pItem : &m_Root, FALSE);
    UpdatedItems();
}

// Deletes an item and its children. bAlways: the item goes whatever the parent window answers
// (its own parent is being deleted, so a refused child would be left without a parent).
void CPropTree::Delete(CPropTreeItem* pItem, BOOL bAlways)
{
    if (pItem == nullptr)
        return;
    // The root never asks the parent window; any other item stays when the parent answers
    // NMPT_ITEMDELETING with a nonzero value, unless bAlways is set.
    if (pItem != &m_Root && SendNotify(NMPT_ITEMDELETING, pItem) && !bAlways)
        return;

    // The visible list is rebuilt by the next paint; until then it must not lead to freed items.
    m_pVisbleList = nullptr;

    CPropTreeItem* child = pItem->GetChild();
    while (child) {
        CPropTreeItem* next = child->GetSibling();
        // Below a deleted item every child is forced; directly below the root a child is forced
        // only with bAlways, so each top-level row can be refused on its own.
        Delete(child, pItem != &m_Root || bAlways);
        child = next;
    }
    if (pItem == &m_Root) {
        // Children refused by the parent window stay; the others are gone.
        return;
    }

    CPropTreeItem* parent = pItem->GetParent();
    if (parent) {
        // A first child is replaced in the parent by its next sibling; any other is bypassed by
        // its predecessor.
        if (parent->GetChild() == pItem) {
            parent->SetChild(pItem->GetSibling());
        } else {
            for (CPropTreeItem* p = parent->GetChild(); p; p = p->GetSibling())
                if (p->GetSibling() == pItem) {
                    p->SetSibling(pItem->GetSibling());
                    break;
                }
        }
    }
    if (m_pFocus == pItem)
        m_pFocus = nullptr;
    delete pItem;
}

void CPropTree::DeleteAllItems()
{
    m_pVisbleList = nullptr;
    Delete(&m_Root, FALSE);
    UpdatedItems();
    // IDs restart at 1 after clearing.
    m_nLastUID = 1;
}

void CPropTree::SetFocusedItem(CPropTreeItem* pItem)
{
    m_pFocus = pItem;
    EnsureVisible(pItem);
    if (m_List.GetSafeHwnd())
        m_List.Invalidate();
    if (m_Info.GetSafeHwnd())
        m_Info.Invalidate();
}

void CPropTree::AddToVisibleList(CPropTreeItem* pItem)
{
    if (pItem == nullptr)
        return;
    // Its own link is cleared first, so the chain ends at the newest entry; items must arrive in
    // display order, each append walking the whole chain.
    pItem->SetNextVisible(nullptr);
    if (m_pVisbleList == nullptr) {
        m_pVisbleList = pItem;
        return;
    }
    CPropTreeItem* p = m_pVisbleList;
    while (p->GetNextVisible())
        p = p->GetNextVisible();
    p->SetNextVisible(pItem);
}

CPropTreeItem* CPropTree::GetFirstSelectedItem()
{
    // Only top-level rows are checked.
    for (CPropTreeItem* p = m_Root.GetChild(); p; p = p->GetSibling())
        if (p->IsSelected())
            return p;
    return nullptr;
}

CPropTreeItem* CPropTree::FindItem(const POINT& pt)
{
    // pt is in list client coordinates; adding the vertical scroll origin compares it with row
    // locations in unscrolled coordinates. Example: origin 40 and pt.y 10 give 50, which hits a
    // row at 48 of height 20.
    LONG y = pt.y + m_Origin.y;
    for (CPropTreeItem* p = m_pVisbleList; p; p = p->GetNextVisible()) {
        LONG top = p->GetLocation().y;
        if (y >= top && y < top + p->GetRowHeight())
            return p;
    }
    return nullptr;
}

static CPropTreeItem* FindById(CPropTreeItem* pItem, UINT id)
{
    // Depth-first: an item is tested before its children, its children before its next sibling.
    for (CPropTreeItem* p = pItem; p; p = p->GetSibling()) {
        if (p->GetCtrlID() == id)
            return p;
        if (CPropTreeItem* found = FindById(p->GetChild(), id))
            return found;
    }
    return nullptr;
}

CPropTreeItem* CPropTree::FindItemById(UINT nCtrlID)
{
    return FindById(m_Root.GetChild(), nCtrlID);
}

BOOL CPropTree::IsItemVisible(CPropTreeItem* pItem)
{
    if (pItem == nullptr)
        return FALSE;
    for (CPropTreeItem* p = m_pVisbleList; p; p = p->GetNextVisible())
        if (p == pItem)
            return TRUE;
    return FALSE;
}

void CPropTree::EnsureVisible(CPropTreeItem* pItem)
{
    if (pItem == nullptr || !m_List.GetSafeHwnd())
        return;
    // A row outside the visible chain first has all its ancestors expanded.
    if (!IsItemVisible(pItem)) {
        for (CPropTreeItem* p = pItem->GetParent(); p && p != &m_Root; p = p->GetParent())
            p->Expand();
        UpdatedItems();
    }
    CRect rc;
    m_List.GetClientRect(&rc);
    rc.OffsetRect(0, m_Origin.y);
    rc.bottom -= pItem->GetRowHeight();
    CPoint loc = pItem->GetLocation();
    if (rc.PtInRect(loc))
        return;
    // A row above the view scrolls to its own top; one below scrolls so its bottom meets the
    // view's. Example: a 200-pixel list, origin 0, rows 20 high and a row at 250 give a test area
    // of 0 to 180, so the position becomes 250 - 180 + 20 = 90.
    LONG pos = loc.y < rc.top ? loc.y : loc.y - rc.Height() + pItem->GetRowHeight();
    m_List.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, (WORD)pos), 0);
}

static BOOL EnumRecursive(CPropTree* tree, CPropTreeItem* pItem, ENUMPROPITEMPROC proc, LPARAM lParam, BOOL bSelf)
{
    // Pre-order walk; the root is never passed to proc, and a FALSE from proc ends the whole walk.
    if (bSelf && pItem != tree->GetRootItem() && !proc(tree, pItem, lParam))
        return FALSE;
    for (CPropTreeItem* p = pItem->GetChild(); p; p = p->GetSibling())
        if (!EnumRecursive(tree, p, proc, lParam, TRUE))
            return FALSE;
    return TRUE;
}

BOOL CPropTree::EnumItems(CPropTreeItem* pItem, ENUMPROPITEMPROC proc, LPARAM lParam)
{
    if (pItem == nullptr || proc == nullptr)
        return FALSE;
    return EnumRecursive(this, pItem, proc, lParam, TRUE);
}

static BOOL CALLBACK EnumSelectAll(CPropTree*, CPropTreeItem* pItem, LPARAM lParam)
{
    pItem->Select((BOOL)lParam);
    return TRUE;
}

static BOOL CALLBACK EnumRefreshAll(CPropTree*, CPropTreeItem* pItem, LPARAM)
{
    pItem->RefreshControl();
    return TRUE;
}

static BOOL CALLBACK EnumMoveAll(CPropTree*, CPropTreeItem* pItem, LPARAM)
{
    pItem->RepositionControl();
    return TRUE;
}

void CPropTree::SelectItems(CPropTreeItem* pItem, BOOL bSelect)
{
    if (pItem == nullptr)
        pItem = &m_Root;
    // The enumeration skips the root, so its selection is set here.
    if (pItem == &m_Root)
        pItem->Select(bSelect);
    EnumItems(pItem, EnumSelectAll, bSelect);
}

void CPropTree::RefreshItems(CPropTreeItem* pItem)
{
    if (pItem == nullptr)
        pItem = &m_Root;
    EnumItems(pItem, EnumRefreshAll);
    UpdatedItems();
}

void CPropTree::RepositionAllItems()
{
    EnumItems(&m_Root, EnumMoveAll);
}

void CPropTree::UpdatedItems()
{
    if (!::IsWindow(m_hWnd))
        return;
    Invalidate();
    if (m_List.GetSafeHwnd()) {
        m_List.UpdateResize();
        m_List.Invalidate();
        m_List.UpdateWindow();
    }
    if (m_Info.GetSafeHwnd())
        m_Info.Invalidate();
}

void CPropTree::SetColumn(LONG nColumn)
{
    CRect rc;
    if (m_List.GetSafeHwnd())
        m_List.GetClientRect(&rc);
    else if (m_hWnd)
        GetClientRect(&rc);
    if (nColumn < PROPTREE_MINCOLUMN)
        nColumn = PROPTREE_MINCOLUMN;
    // The column is kept at least PROPTREE_MINCOLUMN from the left edge and, when the list has a
    // size, below its width less that margin.
    if (!rc.IsRectEmpty() && nColumn >= rc.Width() - PROPTREE_MINCOLUMN)
        nColumn = rc.Width() - PROPTREE_MINCOLUMN;
    if (nColumn < PROPTREE_MINCOLUMN)
        nColumn = PROPTREE_MINCOLUMN; // a list narrower than both margins keeps the left one
    m_Origin.x = nColumn;
    if (m_List.GetSafeHwnd())
        m_List.Invalidate();
}

void CPropTree::ShowInfoText(BOOL bShow)
{
    m_bShowInfo = bShow;
    ResizeChildWindows();
}

void CPropTree::DisableInput(BOOL bDisable)
{
    m_bDisableInput = bDisable;
    // Enables or disables the parent window as a whole, not only this control.
    if (m_hWnd) {
        CWnd* parent = GetParent();
        if (parent)
            parent->EnableWindow(!bDisable);
    }
}

LONG CPropTree::HitTest(const POINT& pt)
{
    CPropTreeItem* pItem = FindItem(pt);
    if (pItem == nullptr)
        return HTNOWHERE_PT;
    // The divider band, PROPTREEITEM_SPACE to either side of the column, wins over everything;
    // right of it is the value; only left of it are the expand button and check box tested, in
    // unscrolled coordinates.
    const LONG d = m_Origin.x;
    if (pt.x >= d - PROPTREEITEM_SPACE && pt.x <= d + PROPTREEITEM_SPACE)
        return PTHT_DIVIDER;
    if (pt.x > d + PROPTREEITEM_SPACE)
        return PTHT_ATTRIBUTE;
    CPoint unscrolled(pt.x, pt.y + m_Origin.y);
    if (pItem->HitExpand(unscrolled))
        return PTHT_EXPAND;
    if (pItem->HitCheckBox(unscrolled))
        return PTHT_CHECKBOX;
    return PTHT_LABEL;
}

LRESULT CPropTree::SendNotify(UINT nNotifyCode, CPropTreeItem* pItem)
{
    if (!::IsWindow(m_hWnd) || !(GetStyle() & PTREE_NOTIFY))
        return 0;
    const int code = (int)nNotifyCode;
    // Codes outside the NMPT_CHECKCHANGED to NMPT_ITEMADDED range, and NMPT_PROPCLICK and
    // NMPT_DELETEALL, are dropped with 0, as is everything when the PTREE_NOTIFY style is off;
    // Delete reads a nonzero reply as a refusal.
    if (code < NMPT_CHECKCHANGED || code > NMPT_ITEMADDED || code == NMPT_PROPCLICK || code == NMPT_DELETEALL)
        return 0;
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    NMPTITEM nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
    nm.hdr.code = nNotifyCode;
    nm.item = pItem;
    return parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
}

// Moves the focus to pItem; all other items lose their selection.
static CPropTreeItem* MoveFocus(CPropTree* tree, CPropTreeItem* pItem)
{
    if (pItem == nullptr)
        return nullptr;
    CPropTreeItem* old = tree->GetFocusedItem();
    tree->SetFocusedItem(pItem);
    if (tree->GetFocusedItem()) {
        tree->SelectItems(nullptr, FALSE);
        tree->GetFocusedItem()->Select();
    }
    // The focus notice goes out only when the focused item actually changed.
    if (old != tree->GetFocusedItem())
        tree->SendNotify(NMPT_FOCUSCHANGED, tree->GetFocusedItem());
    return pItem;
}

CPropTreeItem* CPropTree::FocusFirst()
{
    // With no visible rows nothing changes and null is returned.
    return MoveFocus(this, m_pVisbleList);
}

CPropTreeItem* CPropTree::FocusLast()
{
    CPropTreeItem* p = m_pVisbleList;
    while (p && p->GetNextVisible())
        p = p->GetNextVisible();
    return MoveFocus(this, p);
}

CPropTreeItem* CPropTree::FocusNext()
{
    // No focus starts at the first row; a focused item outside the visible chain, or on the last
    // row, gives null and the focus stays.
    CPropTreeItem* next = m_pFocus == nullptr ? m_pVisbleList : nullptr;
    if (m_pFocus && IsItemVisible(m_pFocus))
        next = m_pFocus->GetNextVisible();
    return MoveFocus(this, next);
}

CPropTreeItem* CPropTree::FocusPrev()
{
    // No focus starts at the last row; focus on the first row, or outside the chain, gives null.
    CPropTreeItem* prev = nullptr;
    if (m_pFocus == nullptr) {
        prev = m_pVisbleList;
        while (prev && prev->GetNextVisible())
            prev = prev->GetNextVisible();
    } else {
        for (CPropTreeItem* p = m_pVisbleList; p; p = p->GetNextVisible())
            if (p->GetNextVisible() == m_pFocus) {
                prev = p;
                break;
            }
    }
    return MoveFocus(this, prev);
}
