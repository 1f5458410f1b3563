/*
 * Implements a self-drawn combo box on a window class registered on first use. Entries live in
 * m_list, the current choice in m_nCurSel and the shown text in m_strEdit. OnPaint draws that text
 * for the drop-down-list style; for the drop-down style an edit child holds it. A window made by
 * Create gets its edit part in OnCreate or OnChildActivate, and a subclassed dialog control gets
 * it in PreSubclassWindow. In both cases the font is copied from the notify window or parent, or
 * from the default GUI font. Standard CB_ messages map onto the member methods, and the DDX
 * helpers exchange the selection or text with dialog data.
 */
#include "controls/advcombobox.h"
#include "controls/advcomboedit.h"
#include "controls/droplistbox.h"
#include "controls/dropscrollbar.h"
#include "controls/dropwnd.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CAdvComboBox, CWnd)

static const TCHAR kComboClass[] = _T("SuperComboBox");

BEGIN_MESSAGE_MAP(CAdvComboBox, CWnd)
    ON_WM_CREATE()
    ON_WM_CHILDACTIVATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_DROPLIST_SELECT, OnSelectDropList)
    ON_MESSAGE(WM_DROPLIST_CLOSE, OnDestroyDropdownList)
    ON_MESSAGE(WM_COMBO_DROPDOWN, OnDropdownButton)
    ON_EN_SETFOCUS(IDC_ACB_EDIT, OnSetfocusEdit)
    ON_EN_KILLFOCUS(IDC_ACB_EDIT, OnKillfocusEdit)
    ON_EN_CHANGE(IDC_ACB_EDIT, OnChangeEdit)
    ON_EN_UPDATE(IDC_ACB_EDIT, OnUpdateEdit)
    ON_MESSAGE(CB_ADDSTRING, OnCBAddString)
    ON_MESSAGE(CB_GETCOUNT, OnCBGetCount)
    ON_MESSAGE(CB_GETCURSEL, OnCBGetCurSel)
    ON_MESSAGE(CB_GETLBTEXT, OnCBGetLBText)
    ON_MESSAGE(CB_GETLBTEXTLEN, OnCBGetLBTextLen)
    ON_MESSAGE(CB_RESETCONTENT, OnCBResetContent)
    ON_MESSAGE(CB_SELECTSTRING, OnCBSelectString)
    ON_MESSAGE(CB_SETCURSEL, OnCBSetCurSel)
    ON_MESSAGE(CB_GETTOPINDEX, OnCBGetTopIndex)
    ON_MESSAGE(CB_SETTOPINDEX, OnCBSetTopIndex)
END_MESSAGE_MAP()

CAdvComboBox::CAdvComboBox(int nOwner, CWnd* pNotifyWnd) : m_nOwner(nOwner), m_pNotifyWnd(pNotifyWnd)
{
    // Registers the class only when this module instance does not have it yet; a failed
    // registration throws a resource exception.
    WNDCLASSW wc;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (!::GetClassInfoW(hInst, kComboClass, &wc)) {
        wc = WNDCLASSW{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInst;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kComboClass;
        if (!::RegisterClassW(&wc))
            AfxThrowResourceException();
    }
}

CAdvComboBox::~CAdvComboBox()
{
    // m_pFont is the font MakeFont created with new.
    delete m_pFont;
    if (m_pDropWnd) {
        if (m_pDropWnd->GetSafeHwnd()) {
            // Hidden and marked closed before destruction.
            m_pDropWnd->ShowWindow(SW_HIDE);
            m_bDropListVisible = FALSE;
            m_pDropWnd->DestroyWindow();
        }
        delete m_pDropWnd;
        m_pDropWnd = nullptr;
    }
    if (m_pEdit) {
        if (m_pEdit->GetSafeHwnd())
            m_pEdit->DestroyWindow();
        delete m_pEdit;
    }
    if (GetSafeHwnd())
        CWnd::DestroyWindow();
}

BOOL CAdvComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_rcCombo = rect;
    // Marks the Create path, so PreSubclassWindow keeps the style passed here and leaves the edit
    // part to OnCreate.
    m_bCreatedByCreate = true;
    m_dwACBStyle |= ACBS_STANDARD;
    m_dwStyle = dwStyle;
    // Fills the list from the string resource that has the control's id, if one exists.
    LoadString(nID);
    return CWnd::Create(nullptr, _T(""), dwStyle, rect, pParentWnd, nID);
}

void CAdvComboBox::PreSubclassWindow()
{
    // Notifications go to the parent unless a notify window was given to the constructor.
    if (!m_pNotifyWnd)
        m_pNotifyWnd = GetParent();
    if (!m_bCreatedByCreate)
        m_dwStyle = GetStyle();
    LoadString(0);
    if (!m_pFont)
        MakeFont();
    // A subclassed dialog control already has its final size, so its edit part can be made here.
    if (!m_bCreatedByCreate && DropStyle() == CBS_DROPDOWN && !m_pEdit)
        CreateEdit();
    CWnd::PreSubclassWindow();
}

// Windows made by Create are subclassed while the system creates them, before there is a control
// id or a complete size; the font is made once the window procedure sees the creation.
void CAdvComboBox::MakeFont()
{
    CWnd* pSource = m_pNotifyWnd ? m_pNotifyWnd : GetParent();
    CFont* pSrc = pSource ? pSource->GetFont() : nullptr;
    LOGFONT lf{};
    if (pSrc && pSrc->GetSafeHandle())
        pSrc->GetLogFont(&lf);
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    m_pFont = new CFont;
    // SetFont only when the window exists; otherwise OnCreate applies m_pFont.
    m_pFont->CreateFontIndirect(&lf);
    if (GetSafeHwnd())
        SetFont(m_pFont, TRUE);
}

int CAdvComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_pFont)
        MakeFont();
    else
        SetFont(m_pFont, TRUE);
    // The system does not always activate a new child window, so the edit part of a window made
    // by Create is made here too; the child activation then finds it in place.
    if (m_bCreatedByCreate && DropStyle() == CBS_DROPDOWN && !m_pEdit)
        CreateEdit();
    return 0;
}

void CAdvComboBox::OnChildActivate()
{
    CWnd::OnChildActivate();
    if (!m_pFont)
        MakeFont();
    if (m_bCreatedByCreate && DropStyle() == CBS_DROPDOWN && !m_pEdit)
        CreateEdit();
}

void CAdvComboBox::LoadString(UINT nStringID)
{
    // Id 0 means use the control id; if that is also 0, no list is loaded.
    if (nStringID == 0 && GetSafeHwnd())
        nStringID = (UINT)GetDlgCtrlID();
    if (nStringID == 0)
        return;
    const wchar_t* pRes = nullptr;
    // With a buffer size of 0, LoadStringW returns a read-only pointer into the resource and its
    // length, without a terminating zero. The zero-filled copy supplies that terminator.
    int len = ::LoadStringW(AfxGetInstanceHandle(), nStringID, (LPWSTR)&pRes, 0);
    if (len <= 0 || !pRes)
        return;
    // The existing entries are cleared only after a resource string was found.
    m_list.clear();
    std::vector<wchar_t> buf((size_t)len + 5, 0);
    std::copy(pRes, pRes + len, buf.begin());
    const wchar_t* p = buf.data();
    while (*p) {
        const wchar_t* e = p;
        while (*e && *e != L'\n')
            e++;
        // Text "Red\n\nBlue" gives two entries, because empty lines are skipped.
        if (e > p)
            AddString(CString(p, (int)(e - p)));
        // Steps past the newline; at the terminator it stays put, which ends the loop.
        p = *e ? e + 1 : e;
    }
}

void CAdvComboBox::CreateEdit()
{
    CRect rc;
    GetClientRect(&rc);
    // Leaves room for the drop button on the right.
    rc.right -= ::GetSystemMetrics(SM_CXHSCROLL);
    if (m_dwACBStyle & ACBS_STANDARD) {
        rc.DeflateRect(2, 2);
        rc.left += 1;
        rc.top += 2;
    }
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (m_dwStyle & CBS_AUTOHSCROLL)
        style |= ES_AUTOHSCROLL;
    m_pEdit = new CAdvComboEdit;
    m_pEdit->Create(style, rc, this, IDC_ACB_EDIT);
    if (m_pFont)
        m_pEdit->SetFont(m_pFont, TRUE);
    m_pEdit->CWnd::SetWindowText(m_strEdit);
}

void CAdvComboBox::Notify(UINT nCode)
{
    // Sends WM_COMMAND with the control id and the notify code, as a system combo box does.
    CWnd* pTarget = m_pNotifyWnd ? m_pNotifyWnd : GetParent();
    if (pTarget && pTarget->GetSafeHwnd())
        pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

_LIST_ITEM* CAdvComboBox::ItemAt(int nIndex)
{
    // m_list is walked from the front, so each lookup takes as many steps as its index. Negative
    // or past-the-end indices give null.
    if (nIndex < 0)
        return nullptr;
    int i = 0;
    for (_LIST_ITEM& item : m_list) {
        if (i == nIndex)
            return &item;
        i++;
    }
    return nullptr;
}

// ---- entries ----

int CAdvComboBox::AddString(LPCTSTR lpszString)
{
    _LIST_ITEM item;
    item.strText = lpszString;
    m_list.push_back(item);
    return (int)m_list.size() - 1;
}

int CAdvComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    _LIST_ITEM item;
    item.strText = lpszString;
    // -1 or any index past the end appends; other negative values fail. Inserting at or before the
    // current entry moves the selection down: current 2, insert at 1 gives current 3.
    if (nIndex == -1 || nIndex >= (int)m_list.size()) {
        m_list.push_back(item);
        return (int)m_list.size() - 1;
    }
    if (nIndex < 0)
        return CB_ERR;
    auto it = m_list.begin();
    std::advance(it, nIndex);
    m_list.insert(it, item);
    if (m_nCurSel >= nIndex)
        m_nCurSel++;
    return nIndex;
}

int CAdvComboBox::DeleteString(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_list.size())
        return CB_ERR;
    auto it = m_list.begin();
    std::advance(it, nIndex);
    m_list.erase(it);
    // The current entry stays the one the user chose: entries after a deleted one move up by
    // one, and deleting the current entry leaves no choice shown (as the system's combo box;
    // the text typed into an edit part stays the user's).
    if (nIndex < m_nCurSel) {
        --m_nCurSel;
    } else if (nIndex == m_nCurSel) {
        m_nCurSel = -1;
        m_strEdit.Empty();
    }
    if (GetSafeHwnd())
        Invalidate();
    // Returns the number of entries left.
    return (int)m_list.size();
}

int CAdvComboBox::FindString(int nStartAfter, LPCTSTR lpszString)
{
    if (nStartAfter >= (int)m_list.size())
        return CB_ERR;
    CString find = lpszString;
    int i = 0;
    for (const _LIST_ITEM& item : m_list) {
        // Case-sensitive prefix match from index nStartAfter on, that index included; -1 searches
        // every entry. "Re" matches "Red".
        if (i >= nStartAfter && item.strText.Left(find.GetLength()) == find && item.strText.GetLength() >= find.GetLength())
            return i;
        i++;
    }
    return CB_ERR;
}

int CAdvComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind)
{
    // A start equal to the count is let through, and the loop then finds nothing.
    if (nIndexStart > (int)m_list.size())
        return CB_ERR;
    CString find = lpszFind;
    int i = 0;
    for (const _LIST_ITEM& item : m_list) {
        if (i >= nIndexStart && item.strText == find)
            return i;
        i++;
    }
    return CB_ERR;
}

int CAdvComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    int n = FindStringExact(nStartAfter, lpszString);
    if (n != CB_ERR) {
        m_nCurSel = n;
        m_strEdit = ItemAt(n)->strText;
        Invalidate();
    }
    return n;
}

int CAdvComboBox::GetCurSel()
{
    CString str;
    GetWindowText(str);
    // Found from the shown text, not from m_nCurSel. The first entry equal to that text wins;
    // typed text matching no entry gives CB_ERR.
    return FindStringExact(-1, str);
}

int CAdvComboBox::SetCurSel(int nSelect)
{
    // -1 clears both the choice and the text and returns CB_ERR.
    if (nSelect == -1) {
        m_nCurSel = -1;
        m_strEdit.Empty();
        Invalidate();
        return CB_ERR;
    }
    // With no entries the index is only remembered. Once entries exist, OnPaint shows that entry's
    // text.
    if (m_list.empty()) {
        m_nCurSel = nSelect;
        return CB_ERR;
    }
    _LIST_ITEM* p = ItemAt(nSelect);
    if (!p)
        return CB_ERR;
    m_nCurSel = nSelect;
    m_strEdit = p->strText;
    Invalidate();
    return nSelect;
}

int CAdvComboBox::GetLBText(int nIndex, LPTSTR lpszText)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    if (!p)
        return CB_ERR;
    // No buffer size is passed, so the caller's buffer must hold GetLBTextLen(nIndex) characters.
    // The return value is that same count.
    wcscpy(lpszText, (LPCTSTR)p->strText);
    return p->strText.GetLength() + 1;
}

void CAdvComboBox::GetLBText(int nIndex, CString& rString)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    rString = p ? p->strText : CString();
}

int CAdvComboBox::GetLBTextLen(int nIndex)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    return p ? p->strText.GetLength() + 1 : CB_ERR;
}

void CAdvComboBox::ResetContent()
{
    m_list.clear();
    m_strEdit.Empty();
    Invalidate();
}

int CAdvComboBox::GetItemData(int nIndex)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    // A missing index gives CB_ERR (-1), which a caller cannot tell apart from item data -1.
    return p ? p->nItemData : CB_ERR;
}

void CAdvComboBox::SetItemData(int nIndex, int nData)
{
    if (_LIST_ITEM* p = ItemAt(nIndex))
        p->nItemData = nData;
}

int CAdvComboBox::GetItemDisabled(int nIndex)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    return p ? p->bDisabled : CB_ERR;
}

void CAdvComboBox::SetItemDisabled(int nIndex, int bDisabled)
{
    if (_LIST_ITEM* p = ItemAt(nIndex))
        p->bDisabled = bDisabled;
}

int CAdvComboBox::GetItemState(int nIndex)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    return p ? p->nItemState : CB_ERR;
}

int CAdvComboBox::SetItemState(int nIndex, int nState)
{
    _LIST_ITEM* p = ItemAt(nIndex);
    if (!p)
        return CB_ERR;
    p->nItemState = nState;
    return 0;
}

// ---- window text, edit part, drop-down ----

int CAdvComboBox::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount)
{
    CString str;
    GetWindowText(str);
    if (nMaxCount <= 0)
        return 0;
    // Copies at most nMaxCount-1 characters plus the zero. For "Orange" with nMaxCount 5 the
    // buffer gets "Oran" and 4 is returned.
    int n = std::min(str.GetLength(), nMaxCount - 1);
    wcsncpy(lpszStringBuf, (LPCTSTR)str, (size_t)n);
    lpszStringBuf[n] = 0;
    return n;
}

void CAdvComboBox::GetWindowText(CString& rString)
{
    // The edit child's text, when the child exists, is what counts; otherwise m_strEdit.
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->CWnd::GetWindowText(rString);
    else
        rString = m_strEdit;
}

void CAdvComboBox::SetWindowText(LPCTSTR lpszString)
{
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->CWnd::SetWindowText(lpszString);
    // While an entry is chosen, OnPaint replaces m_strEdit with that entry's text.
    m_strEdit = lpszString;
}

DWORD CAdvComboBox::GetEditSel()
{
    if (DropStyle() != CBS_DROPDOWN || !m_pEdit)
        return (DWORD)CB_ERR;
    return m_pEdit->GetSel();
}

int CAdvComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    if (DropStyle() != CBS_DROPDOWN || !m_pEdit)
        return CB_ERR;
    m_pEdit->SetSel(nStartChar, nEndChar, TRUE);
    return 1;
}

int CAdvComboBox::LimitText(int nMaxChars)
{
    if (!m_pEdit)
        return CB_ERR;
    // 0 stands for the largest limit, 0xFFFF characters.
    m_pEdit->SetLimitText(nMaxChars == 0 ? 0xFFFF : (UINT)nMaxChars);
    return 1;
}

void CAdvComboBox::GetDroppedControlRect(LPRECT lprect)
{
    if (m_bDropListVisible && m_pDropWnd && m_pDropWnd->GetSafeHwnd())
        m_pDropWnd->GetWindowRect(lprect);
}

int CAdvComboBox::GetDroppedWidth()
{
    CClientDC dc(this);
    CFont* pOld = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.m_hDC, &tm);
    int w = 0;
    for (const _LIST_ITEM& item : m_list) {
        CSize sz = dc.GetTextExtent(item.strText);
        // The widest entry plus one average character width. A vertical scroll bar, two edges and
        // 5 pixels are then added.
        w = std::max(w, (int)sz.cx + (int)tm.tmAveCharWidth);
    }
    if (pOld)
        dc.SelectObject(pOld);
    return w + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE) + 5;
}

void CAdvComboBox::ShowDropDown(BOOL bShowIt)
{
    if (bShowIt && !m_bDropListVisible) {
        // Uses the same message handlers as the drop button, mapped above.
        SendMessage(WM_COMBO_DROPDOWN);
        Invalidate();
    } else if (!bShowIt && m_bDropListVisible) {
        SendMessage(WM_DROPLIST_CLOSE);
        Invalidate();
    }
}

int CAdvComboBox::GetTopIndex()
{
    if (m_bDropListVisible && m_pDropWnd && m_pDropWnd->GetListBox())
        return m_pDropWnd->GetListBox()->GetTopIndex();
    return CB_ERR;
}

int CAdvComboBox::SetTopIndex(int nIndex)
{
    if (m_bDropListVisible && m_pDropWnd && m_pDropWnd->GetListBox())
        return m_pDropWnd->GetListBox()->CListBox::SetTopIndex(nIndex);
    return CB_ERR;
}

int CAdvComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // Accepts only the selection field (-1) with heights from 10 to 50. It recomputes the drop
    // button rectangle and stores no height.
    if (nIndex == -1 && cyItemHeight >= 10 && cyItemHeight <= 50) {
        GetClientRect(&m_rcDropButton);
        m_rcDropButton.left = m_rcDropButton.right - ::GetSystemMetrics(SM_CXHSCROLL);
        return 0;
    }
    return CB_ERR;
}

void CAdvComboBox::ModifyACBStyle(UINT nRemoveStyle, UINT nAddStyle)
{
    // Flat and standard exclude each other: adding ACBS_FLAT also removes ACBS_STANDARD.
    if (nAddStyle & ACBS_FLAT)
        nRemoveStyle |= ACBS_STANDARD;
    else if (nAddStyle & ACBS_STANDARD)
        nRemoveStyle |= ACBS_FLAT;
    m_dwACBStyle = (m_dwACBStyle & ~nRemoveStyle) | nAddStyle;
    Invalidate();
}

// ---- painting ----

BOOL CAdvComboBox::OnEraseBkgnd(CDC* pDC)
{
    return CWnd::OnEraseBkgnd(pDC);
}

void CAdvComboBox::OnPaint()
{
    CPaintDC dc(this);
    // Each paint reloads the shown text from the current entry, if that entry exists.
    if (m_nCurSel != -1) {
        if (_LIST_ITEM* p = ItemAt(m_nCurSel))
            m_strEdit = p->strText;
    }
    // On the first paint the edit part takes the text and the enabled state of the combo box.
    if (m_bFirstPaint && m_pEdit) {
        m_pEdit->CWnd::SetWindowText(m_strEdit);
        m_bFirstPaint = false;
        m_pEdit->EnableWindow(IsWindowEnabled());
    }
    const BOOL bEnabled = IsWindowEnabled();
    CRect rc;
    GetClientRect(&rc);
    CRect rcButton = rc;
    rcButton.left = rc.right - ::GetSystemMetrics(SM_CXHSCROLL);
    CRect rcText = rc;
    rcText.right = rcButton.left - 1;

    dc.FillSolidRect(&rc, ::GetSysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));

    // The button is inset 2 pixels at top and bottom and moved 2 pixels left; m_rcDropButton keeps
    // the rectangle as painted.
    rcButton.top += 2;
    rcButton.bottom -= 2;
    rcButton.left -= 2;
    rcButton.right -= 2;
    m_rcDropButton = rcButton;
    UINT state = m_bDropListVisible ? (DFCS_SCROLLDOWN | DFCS_PUSHED | DFCS_FLAT) : DFCS_SCROLLDOWN;
    if (!bEnabled)
        state |= DFCS_INACTIVE;
    dc.DrawFrameControl(&rcButton, DFC_SCROLL, state);

    rcText.DeflateRect(4, 3, 2, 3);
    // Only the drop-down-list style draws its text here; the drop-down style shows it through the
    // edit child.
    if (DropStyle() == CBS_DROPDOWNLIST) {
        int oldMode = dc.SetBkMode(TRANSPARENT);
        CFont* pOld = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
        rcText.InflateRect(2, 2, 1, 2);
        COLORREF text;
        // The highlight marks focus only while the list is closed.
        if (m_bHasFocus && !m_bDropListVisible) {
            dc.FillSolidRect(&rcText, ::GetSysColor(bEnabled ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            text = ::GetSysColor(bEnabled ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT);
        } else {
            dc.FillSolidRect(&rcText, ::GetSysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
            text = ::GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        }
        COLORREF oldText = dc.SetTextColor(text);
        dc.DrawText(m_strEdit, &rcText, DT_SINGLELINE | DT_VCENTER);
        dc.SetTextColor(oldText);
        if (pOld)
            dc.SelectObject(pOld);
        dc.SetBkMode(oldMode);
    } else if (m_pEdit && m_pFont) {
        m_pEdit->SetFont(m_pFont, TRUE);
    }
}

// ---- combo-box messages ----

LRESULT CAdvComboBox::OnCBAddString(WPARAM, LPARAM lParam) { return AddString((LPCTSTR)lParam); }
LRESULT CAdvComboBox::OnCBGetCount(WPARAM, LPARAM) { return GetCount(); }
LRESULT CAdvComboBox::OnCBGetCurSel(WPARAM, LPARAM) { return GetCurSel(); }
LRESULT CAdvComboBox::OnCBGetLBText(WPARAM wParam, LPARAM lParam) { return GetLBText((int)wParam, (LPTSTR)lParam); }
LRESULT CAdvComboBox::OnCBGetLBTextLen(WPARAM wParam, LPARAM) { return GetLBTextLen((int)wParam); }
LRESULT CAdvComboBox::OnCBResetContent(WPARAM, LPARAM)
{
    m_list.clear();
    m_strEdit.Empty();
    m_nCurSel = -1;
    // Clears both the combo's own window text and the edit child's text.
    CWnd::SetWindowText(_T(""));
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->CWnd::SetWindowText(_T(""));
    Invalidate();
    return 0;
}
LRESULT CAdvComboBox::OnCBSelectString(WPARAM wParam, LPARAM lParam)
{
    // With no match this becomes SetCurSel(-1), which clears the choice and returns CB_ERR.
    return SetCurSel(FindStringExact((int)wParam, (LPCTSTR)lParam));
}
LRESULT CAdvComboBox::OnCBSetCurSel(WPARAM wParam, LPARAM) { return SetCurSel((int)wParam); }
LRESULT CAdvComboBox::OnCBGetTopIndex(WPARAM, LPARAM) { return GetTopIndex(); }
LRESULT CAdvComboBox::OnCBSetTopIndex(WPARAM wParam, LPARAM) { return SetTopIndex((int)wParam); }

// ---- dialog data exchange ----

void AFXAPI DDX_ACBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // Only a window attached to a CAdvComboBox object takes part; for any other window nothing is
    // exchanged.
    CAdvComboBox* p = dynamic_cast<CAdvComboBox*>(CWnd::FromHandlePermanent(hWnd));
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        index = p->GetCurSel();
    else
        p->SetCurSel(index);
}

void AFXAPI DDX_ACBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    CAdvComboBox* p = dynamic_cast<CAdvComboBox*>(CWnd::FromHandlePermanent(hWnd));
    if (!p)
        return;
    if (pDX->m_bSaveAndValidate)
        p->GetWindowText(value);
    else
        p->SetWindowText(value);
}
