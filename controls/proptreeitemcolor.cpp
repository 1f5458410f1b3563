/*
 * Implements a colour-valued row: the value area shows a swatch and the R, G and B numbers.
 * Activating the row shows a popup of fixed swatches plus a button that opens the system colour
 * dialog. The popup is created on the first activation and reused afterwards. Picking a swatch,
 * closing the popup or moving focus away commits, and StoreControlValue then hides the popup. The
 * swatch table is shared by all instances, and OnPaint fills in its hit rectangles, so hover and
 * click detection find nothing until the popup has painted.
 */
#include "proptreeitemcolor.h"
#include "proptree.h"

namespace {

struct ColorTableEntry {
    COLORREF color;
    RECT rcSpot;
};

ColorTableEntry g_colorTable[CPropTreeItemColor::SWATCH_COUNT] = {
    {RGB(0, 0, 0), {}}, {RGB(165, 42, 0), {}}, {RGB(0, 64, 64), {}}, {RGB(0, 85, 0), {}},
    {RGB(0, 0, 94), {}}, {RGB(0, 0, 139), {}}, {RGB(75, 0, 130), {}}, {RGB(40, 40, 40), {}},
    {RGB(139, 0, 0), {}}, {RGB(255, 104, 32), {}}, {RGB(139, 139, 0), {}}, {RGB(0, 147, 0), {}},
    {RGB(56, 142, 142), {}}, {RGB(0, 0, 255), {}}, {RGB(123, 123, 192), {}}, {RGB(102, 102, 102), {}},
    {RGB(255, 0, 0), {}}, {RGB(255, 173, 91), {}}, {RGB(50, 205, 50), {}}, {RGB(60, 179, 113), {}},
    {RGB(127, 255, 212), {}}, {RGB(125, 158, 192), {}}, {RGB(128, 0, 128), {}}, {RGB(127, 127, 127), {}},
    {RGB(255, 192, 203), {}}, {RGB(255, 215, 0), {}}, {RGB(255, 255, 0), {}}, {RGB(0, 255, 0), {}},
    {RGB(64, 224, 208), {}}, {RGB(192, 255, 255), {}}, {RGB(72, 0, 72), {}}, {RGB(192, 192, 192), {}},
    {RGB(255, 228, 225), {}}, {RGB(210, 180, 140), {}}, {RGB(255, 255, 224), {}}, {RGB(152, 251, 152), {}},
    {RGB(175, 238, 238), {}}, {RGB(104, 131, 139), {}}, {RGB(230, 230, 250), {}}, {RGB(255, 255, 255), {}},
};

BOOL CallChooseColor(CHOOSECOLORW* cc)
{
    return ::ChooseColorW(cc);
}

} // namespace

// When set, the dialog edits its custom colours in this caller-supplied array of 16; otherwise
// each call uses a temporary one.
COLORREF* CPropTreeItemColor::s_pCustomColors = nullptr;
// By default this calls ChooseColorW; the dialog call can be replaced through this pointer.
CPropTreeItemColor::ChooseColorProc CPropTreeItemColor::s_pfnChooseColor = CallChooseColor;

BEGIN_MESSAGE_MAP(CPropTreeItemColor, CWnd)
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPropTreeItemColor::CPropTreeItemColor()
    : m_cColor(0), m_rcButton(0, 0, 0, 0), m_nSpot(-1), m_bButton(FALSE), m_bInDialog(FALSE)
{
}

// Marking the item committed first means any focus loss during DestroyWindow reaches CommitChanges
// and returns early, so a destroyed item sends no value-change notification.
CPropTreeItemColor::~CPropTreeItemColor()
{
    m_bCommitted = TRUE;
    if (m_hWnd)
        DestroyWindow();
}

COLORREF CPropTreeItemColor::SwatchColor(int i)
{
    // Out-of-range indices give 0 instead of reading past the table.
    return (i >= 0 && i < SWATCH_COUNT) ? g_colorTable[i].color : 0;
}

CRect CPropTreeItemColor::SwatchRect(int i)
{
    // Swatches are 13-pixel squares on an 18-pixel pitch with a 3-pixel margin; column 1 of row 1
    // gives (21, 21)-(34, 34).
    int x = (i % SWATCH_COLUMNS) * 18 + 3;
    int y = (i / SWATCH_COLUMNS) * 18 + 3;
    return CRect(x, y, x + 13, y + 13);
}

void CPropTreeItemColor::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (m_pProp == nullptr)
        return;
    CFont* old = pDC->SelectObject(IsReadOnly() ? CPropTree::GetNormalFont() : CPropTree::GetBoldFont());
    pDC->SetTextColor(m_pProp->IsWindowEnabled() ? RGB(0, 0, 0) : ::GetSysColor(COLOR_GRAYTEXT));
    pDC->SetBkMode(TRANSPARENT);

    CRect r = rc;
    r.top += 1;
    // The swatch is square: with a 20-pixel-high rc, top moves down 1 and right becomes left + 18.
    // The text then starts a full row height to the right.
    r.right = r.left + r.Height() - 1;
    pDC->FillSolidRect(&r, m_cColor);
    pDC->DrawEdge(&r, EDGE_SUNKEN, BF_RECT);

    CString s;
    s.Format(_T("R = %d, G = %d, B = %d"), GetRValue(m_cColor), GetGValue(m_cColor), GetBValue(m_cColor));
    r = rc;
    r.left += r.Height();
    pDC->DrawText(s, &r, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(old);
}

void CPropTreeItemColor::StoreControlValue()
{
    if (::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
}

void CPropTreeItemColor::ShowControl()
{
    if (m_pProp == nullptr)
        return;
    CWnd* list = m_pProp->GetCtrlParent();
    // The popup's top-left is the value area's top-left, converted from list client coordinates to
    // screen coordinates because the popup is a top-level window.
    CRect r(m_rcAttribute.left, m_rcAttribute.top, m_rcAttribute.left + POPUP_WIDTH, m_rcAttribute.top + POPUP_HEIGHT);
    list->ClientToScreen(&r);
    if (!::IsWindow(m_hWnd)) {
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          (HBRUSH)(COLOR_BTNFACE + 1), nullptr);
        if (!CreateEx(0, cls, _T(""), WS_POPUP | WS_DLGFRAME, r, list, 0))
            return;
        m_rcButton = CRect(40, 94, 110, 114);
    }
    // Hover state is reset so a reused popup does not show the previous session's highlight.
    m_nSpot = -1;
    m_bButton = FALSE;
    SetWindowPos(nullptr, r.left, r.top, POPUP_WIDTH + 1, POPUP_HEIGHT, SWP_SHOWWINDOW | SWP_NOZORDER);
    SetFocus();
}

int CPropTreeItemColor::SwatchAt(const CPoint& pt) const
{
    for (int i = 0; i < SWATCH_COUNT; i++)
        if (::PtInRect(&g_colorTable[i].rcSpot, pt))
            return i;
    return -1;
}

void CPropTreeItemColor::OnPaint()
{
    CPaintDC dc(this);
    for (int i = 0; i < SWATCH_COUNT; i++) {
        CRect rs = SwatchRect(i);
        dc.FillSolidRect(&rs, g_colorTable[i].color);
        CRect edge(rs.left - 2, rs.top - 2, rs.left + 15, rs.top + 15);
        dc.DrawEdge(&edge, i == m_nSpot ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        g_colorTable[i].rcSpot = rs;
    }
    CFont* old = CPropTree::GetNormalFont() ? dc.SelectObject(CPropTree::GetNormalFont()) : nullptr;
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.SetBkMode(TRANSPARENT);
    CRect rb = m_rcButton;
    dc.DrawText(_T("More Colors"), &rb, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.DrawEdge(&rb, m_bButton ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    if (old)
        dc.SelectObject(old);
}

void CPropTreeItemColor::OnClose()
{
    // The base handler is not called, so WM_CLOSE commits and hides the popup instead of
    // destroying it.
    CommitChanges();
}

void CPropTreeItemColor::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Focus moves to the colour dialog while it is open; the flag stops that focus change from
    // committing and hiding the popup mid-choice.
    if (!m_bInDialog)
        CommitChanges();
}

void CPropTreeItemColor::OnMouseMove(UINT nFlags, CPoint point)
{
    int spot = SwatchAt(point);
    if (spot != m_nSpot) {
        m_nSpot = spot;
        // Redraws without erasing, and only when the hovered swatch or the button state changes.
        Invalidate(FALSE);
    }
    BOOL button = m_rcButton.PtInRect(point);
    if (button != m_bButton) {
        m_bButton = button;
        Invalidate(FALSE);
    }
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CPropTreeItemColor::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (SwatchAt(pt) != -1 || m_rcButton.PtInRect(pt)) {
            HCURSOR h = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_PT_HAND));
            if (h) {
                ::SetCursor(h);
                return TRUE;
            }
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CPropTreeItemColor::OnLButtonDown(UINT nFlags, CPoint point)
{
    int spot = SwatchAt(point);
    if (spot != -1) {
        m_cColor = g_colorTable[spot].color;
        CommitChanges();
        return;
    }
    if (!m_rcButton.PtInRect(point)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }

    // Without a caller-supplied array, the dialog gets 16 white custom colours with the current
    // colour in the first slot.
    COLORREF temp[16];
    for (int i = 0; i < 16; i++)
        temp[i] = RGB(255, 255, 255);
    temp[0] = m_cColor;
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = m_hWnd;
    cc.rgbResult = m_cColor;
    cc.lpCustColors = s_pCustomColors ? s_pCustomColors : temp;
    cc.Flags = CC_ANYCOLOR | CC_FULLOPEN | CC_RGBINIT;

    m_bInDialog = TRUE;
    if (m_pProp)
        m_pProp->DisableInput();
    ShowWindow(SW_HIDE);
    // If the dialog is cancelled, m_cColor keeps its old value, but CommitChanges still runs and
    // notifies.
    if (s_pfnChooseColor(&cc))
        m_cColor = cc.rgbResult;
    if (m_pProp)
        m_pProp->DisableInput(FALSE);
    m_bInDialog = FALSE;
    CommitChanges();
}
