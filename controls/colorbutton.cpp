/*
 * Shows a colour as an owner-drawn push button with a swatch and a small drop arrow, and on click
 * opens a CColourPopup under it. The popup reports back through the WM_COLOR_ messages. Their
 * handlers store the colour, clear m_bPopupActive and pass matching messages on to the parent with
 * the colour in wParam and the control ID in lParam. DDX_ColorButton moves the colour between a
 * dialog member and a bound button.
 */
#include "colorbutton.h"

IMPLEMENT_DYNCREATE(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(WM_COLOR_SELENDOK, OnPopupAccept)
    ON_MESSAGE(WM_COLOR_SELENDCANCEL, OnPopupCancel)
    ON_MESSAGE(WM_COLOR_SELCHANGE, OnPopupChange)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CColorButton::CColorButton()
    : m_Color(CLR_AUTOMATIC_COLOUR),
      m_AutomaticColor(::GetSysColor(COLOR_APPWORKSPACE)),
      m_strAutomaticText(L"Automatic"),
      m_strMoreText(L"More Colors..."),
      m_bPopupActive(0),
      m_bLivePreview(false)
{
}

CColorButton::~CColorButton() = default;

void CColorButton::SetColor(COLORREF Color)
{
    m_Color = Color;
    // Redraws only when the window exists, so the colour can be set before creation.
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorButton::PreSubclassWindow()
{
    // The button draws itself; hosts bind it to an ordinary push button of a template.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

int CColorButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CButton::OnCreate(lpCreateStruct);
}

void CColorButton::SendToParent(UINT nMessage, COLORREF crColour)
{
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->SendMessage(nMessage, (WPARAM)crColour, (LPARAM)GetDlgCtrlID());
}

void CColorButton::OnClicked()
{
    // While this flag is set DrawItem shows the button pressed and focused; the accept and cancel
    // handlers clear it.
    m_bPopupActive = 1;
    CRect rect;
    GetWindowRect(rect);
    // The popup opens at the button's lower-left corner in screen coordinates, starting from the
    // current colour.
    CColourPopup* pPopup = new CColourPopup(CPoint(rect.left, rect.bottom), GetColor(), this,
                                            m_strAutomaticText, m_strMoreText);
    if (pPopup->GetSafeHwnd() == nullptr) {
        // No window, so nothing would ever delete it or end the open state.
        delete pPopup;
        m_bPopupActive = 0;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    // The parent learns of the drop-down only once the popup window exists.
    SendToParent(WM_COLOR_DROPDOWN, GetColor());
}

LRESULT CColorButton::OnPopupAccept(WPARAM wParam, LPARAM)
{
    m_bPopupActive = 0;
    // SELCHANGE goes out on accept only if the stored colour changed; with live preview on, the
    // change handler has already stored it, so no second SELCHANGE is sent here.
    COLORREF OldColor = m_Color;
    SetColor((COLORREF)wParam);
    // The parent gets CLOSEUP first, then the result message.
    SendToParent(WM_COLOR_CLOSEUP, (COLORREF)wParam);
    SendToParent(WM_COLOR_SELENDOK, (COLORREF)wParam);
    if (OldColor != m_Color)
        SendToParent(WM_COLOR_SELCHANGE, m_Color);
    return TRUE;
}

LRESULT CColorButton::OnPopupCancel(WPARAM wParam, LPARAM)
{
    m_bPopupActive = 0;
    // The colour passed with the cancel message becomes the current one.
    SetColor((COLORREF)wParam);
    SendToParent(WM_COLOR_CLOSEUP, (COLORREF)wParam);
    SendToParent(WM_COLOR_SELENDCANCEL, (COLORREF)wParam);
    return TRUE;
}

LRESULT CColorButton::OnPopupChange(WPARAM wParam, LPARAM)
{
    // Without live preview the button keeps its colour while the popup's choice changes; the
    // parent is told either way.
    if (m_bLivePreview)
        SetColor((COLORREF)wParam);
    SendToParent(WM_COLOR_SELCHANGE, (COLORREF)wParam);
    return TRUE;
}

void CColorButton::DrawTriangleArrow(CDC* pDC, const CRect& rect, int nDirection, COLORREF crColour)
{
    // Fills a triangle inside rect pointing by nDirection: 1 up, 2 left, 3 right, any other value
    // down.
    POINT pts[3];
    int midX = (rect.left + rect.right) / 2;
    int midY = (rect.top + rect.bottom) / 2;
    switch (nDirection) {
    case 1:   // up
        pts[0] = {rect.left, rect.bottom};
        pts[1] = {rect.right, rect.bottom};
        pts[2] = {midX, rect.top};
        break;
    case 2:   // left
        pts[0] = {rect.right, rect.top};
        pts[1] = {rect.right, rect.bottom};
        pts[2] = {rect.left, midY};
        break;
    case 3:   // right
        pts[0] = {rect.left, rect.top};
        pts[1] = {rect.left, rect.bottom};
        pts[2] = {rect.right, midY};
        break;
    default:  // down
        pts[0] = {rect.left, rect.top};
        pts[1] = {rect.right, rect.top};
        pts[2] = {midX, rect.bottom};
        break;
    }
    CBrush brush(crColour);
    CPen pen(PS_SOLID, 1, crColour);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    int nOldMode = pDC->SetPolyFillMode(WINDING);
    pDC->Polygon(pts, 3);
    pDC->SetPolyFillMode(nOldMode);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    UINT state = lpDrawItemStruct->itemState;
    CRect rDraw = lpDrawItemStruct->rcItem;
    // An open popup keeps the button looking pressed and focused.
    if (m_bPopupActive)
        state |= ODS_SELECTED | ODS_FOCUS;
    const bool bDisabled = (state & ODS_DISABLED) != 0;

    UINT uFrameState = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (state & ODS_SELECTED)
        uFrameState |= DFCS_PUSHED;
    if (bDisabled)
        uFrameState |= DFCS_INACTIVE;
    pDC->DrawFrameControl(rDraw, DFC_BUTTON, uFrameState);

    // Content shifts one pixel when pressed, matching the pushed frame.
    if (state & ODS_SELECTED)
        rDraw.OffsetRect(1, 1);
    if (state & ODS_FOCUS) {
        CRect rFocus(rDraw.left, rDraw.top, rDraw.right - 1, rDraw.bottom);
        pDC->DrawFocusRect(rFocus);
    }

    const int cxEdge = ::GetSystemMetrics(SM_CXEDGE);
    const int cyEdge = ::GetSystemMetrics(SM_CYEDGE);
    rDraw.DeflateRect(cxEdge, cyEdge);

    CRect rArrow;
    // If SM_CXEDGE is 2 and the inner right edge is 70, the arrow spans x 65 to 69, the etched
    // line sits at 64 and the swatch ends at 59; the arrow is 2 pixels high around the vertical
    // middle.
    rArrow.left = rDraw.right - 4 - cxEdge / 2;
    rArrow.right = rArrow.left + 4;
    rArrow.top = (rDraw.bottom + rDraw.top) / 2 - 1;
    rArrow.bottom = (rDraw.bottom + rDraw.top) / 2 + 1;
    DrawTriangleArrow(pDC, rArrow, 0, bDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));

    rDraw.right = rArrow.left - cxEdge / 2;
    pDC->DrawEdge(rDraw, EDGE_ETCHED, BF_RIGHT);
    rDraw.right -= 2 * cxEdge + 1;

    // A disabled button shows the frame, arrow and separator but no swatch.
    if (bDisabled)
        return;
    // The automatic value is shown as m_AutomaticColor, the system application-workspace colour
    // read at construction.
    COLORREF crSwatch = m_Color == CLR_AUTOMATIC_COLOUR ? m_AutomaticColor : m_Color;
    pDC->FillSolidRect(rDraw, crSwatch);
    ::FrameRect(pDC->m_hDC, rDraw, (HBRUSH)::GetStockObject(BLACK_BRUSH));
}

void AFXAPI DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& crColour)
{
    // Only a window attached as a permanent MFC object that is a CColorButton is used.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    CColorButton* pButton = dynamic_cast<CColorButton*>(CWnd::FromHandlePermanent(hWndCtrl));
    if (pButton == nullptr)
        return;   // the control is not bound to a colour button
    // Saving reads the button's colour into the member; loading sets it and redraws the button.
    if (pDX->m_bSaveAndValidate)
        crColour = pButton->GetColor();
    else
        pButton->SetColor(crColour);
}
