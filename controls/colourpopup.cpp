/*
 * Builds and runs the colour popup, a top-level window with a grid of named colours and optional
 * text cells above and below it. Cells are numbered 0 to count - 1 for colours, with the special
 * values for the more cell and the automatic cell. InitDefaults sets up the geometry, font and
 * palette. CreatePopup then creates the window, lays it out, adds tooltips, marks the starting
 * colour's cell and captures the mouse. Mouse moves and arrow keys go through MoveHighlight, which
 * repaints cells and sends WM_COLOR_SELCHANGE to the parent. Clicks, Enter, Escape and app
 * deactivation end in FinishSelection, which sends the final message and destroys the window.
 * OnNcDestroy then deletes the object, so it must be created with new.
 */
#include "colourpopup.h"
#include <vector>

// Five rows of eight entries, matching the eight columns LayoutWindow uses. An entry's position is
// its cell number, and its name becomes that cell's tooltip.
tagNAMEDCOLOUR CColourPopup::PopupColours[] = {
    {RGB(0x00, 0x00, 0x00), L"Black"},
    {RGB(0xA5, 0x2A, 0x00), L"Brown"},
    {RGB(0x00, 0x40, 0x40), L"Dark Olive Green"},
    {RGB(0x00, 0x55, 0x00), L"Dark Green"},
    {RGB(0x00, 0x00, 0x5E), L"Dark Teal"},
    {RGB(0x00, 0x00, 0x8B), L"Dark blue"},
    {RGB(0x4B, 0x00, 0x82), L"Indigo"},
    {RGB(0x28, 0x28, 0x28), L"Dark grey"},

    {RGB(0x8B, 0x00, 0x00), L"Dark red"},
    {RGB(0xFF, 0x68, 0x20), L"Orange"},
    {RGB(0x8B, 0x8B, 0x00), L"Dark yellow"},
    {RGB(0x00, 0x93, 0x00), L"Green"},
    {RGB(0x38, 0x8E, 0x8E), L"Teal"},
    {RGB(0x00, 0x00, 0xFF), L"Blue"},
    {RGB(0x7B, 0x7B, 0xC0), L"Blue-grey"},
    {RGB(0x66, 0x66, 0x66), L"Grey - 40"},

    {RGB(0xFF, 0x00, 0x00), L"Red"},
    {RGB(0xFF, 0xAD, 0x5B), L"Light orange"},
    {RGB(0x32, 0xCD, 0x32), L"Lime"},
    {RGB(0x3C, 0xB3, 0x71), L"Sea green"},
    {RGB(0x7F, 0xFF, 0xD4), L"Aqua"},
    {RGB(0x7D, 0x9E, 0xC0), L"Light blue"},
    {RGB(0x80, 0x00, 0x80), L"Violet"},
    {RGB(0x7F, 0x7F, 0x7F), L"Grey - 50"},

    {RGB(0xFF, 0xC0, 0xCB), L"Pink"},
    {RGB(0xFF, 0xD7, 0x00), L"Gold"},
    {RGB(0xFF, 0xFF, 0x00), L"Yellow"},
    {RGB(0x00, 0xFF, 0x00), L"Bright green"},
    {RGB(0x40, 0xE0, 0xD0), L"Turquoise"},
    {RGB(0xC0, 0xFF, 0xFF), L"Skyblue"},
    {RGB(0x48, 0x00, 0x48), L"Plum"},
    {RGB(0xC0, 0xC0, 0xC0), L"Light grey"},

    {RGB(0xFF, 0xE4, 0xE1), L"Rose"},
    {RGB(0xD2, 0xB4, 0x8C), L"Tan"},
    {RGB(0xFF, 0xFF, 0xE0), L"Light yellow"},
    {RGB(0x98, 0xFB, 0x98), L"Pale green "},
    {RGB(0xAF, 0xEE, 0xEE), L"Pale turquoise"},
    {RGB(0x68, 0x83, 0x8B), L"Pale blue"},
    {RGB(0xE6, 0xE6, 0xFA), L"Lavender"},
    {RGB(0xFF, 0xFF, 0xFF), L"White"},
};

// Derived from the array, so a new entry grows the grid with no other change. InitDefaults still
// caps the cells used at 100.
const int CColourPopup::PopupColourCount = (int)(sizeof(PopupColours) / sizeof(PopupColours[0]));

BEGIN_MESSAGE_MAP(CColourPopup, CWnd)
    ON_WM_NCDESTROY()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATEAPP()
END_MESSAGE_MAP()

CColourPopup::CColourPopup()
{
    // Sets defaults only and creates no window; CreatePopup must be called before the popup can be
    // shown or used.
    InitDefaults();
}

// Stores the texts before creating the window. CreatePopup overwrites them only when it gets
// non-null pointers, so the values set here survive.
CColourPopup::CColourPopup(CPoint p, COLORREF crColour, CWnd* pParentWnd, LPCTSTR szDefaultText,
                           LPCTSTR szCustomText)
{
    InitDefaults();
    m_crColour = m_crInitialColour = crColour;
    m_pParent = pParentWnd;
    m_strDefaultText = szDefaultText ? szDefaultText : L"";
    m_strCustomText = szCustomText ? szCustomText : L"";
    CColourPopup::CreatePopup(p, crColour, pParentWnd, szDefaultText, szCustomText);
}

// Runs through delete this in OnNcDestroy, after the window is gone.
CColourPopup::~CColourPopup()
{
    m_Font.DeleteObject();
    m_Palette.DeleteObject();
}

void CColourPopup::InitDefaults()
{
    m_nNumColours = PopupColourCount;
    if (m_nNumColours > 100)
        m_nNumColours = 100;
    m_nNumColumns = 0;
    m_nNumRows = 0;
    m_nBoxSize = 18;
    // Worked example for the check below: a 2-pixel edge gives 18 - 4 - 2 = 12, so the 18-pixel
    // box stays. A 7-pixel edge gives 2, so the box grows to 21, which leaves exactly 5.
    m_nMargin = ::GetSystemMetrics(SM_CXEDGE);
    m_nCurrentSel = INVALID_COLOUR;
    m_nChosenColourSel = INVALID_COLOUR;
    m_pParent = nullptr;
    m_crColour = m_crInitialColour = 0;
    m_bChildWindowVisible = FALSE;

    // A swatch must stay visible inside its cell's margins.
    if (m_nBoxSize - 2 * m_nMargin - 2 < 5)
        m_nBoxSize = 2 * m_nMargin + 7;

    // Empties the font object first, so the create or attach below never meets an object that
    // already holds a font.
    m_Font.DeleteObject();
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = 500;   // the size every system version accepts
    // If the first call fails, it retries once with the structure's full size.
    BOOL bMetrics = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    if (!bMetrics) {
        ncm.cbSize = sizeof(ncm);
        bMetrics = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    }
    // Uses the system message font when the metrics were read, and the stock GUI font otherwise.
    if (bMetrics)
        m_Font.CreateFontIndirect(&ncm.lfMessageFont);
    else
        m_Font.Attach(::GetStockObject(DEFAULT_GUI_FONT));

    // The buffer holds the header plus one entry per colour cell, so palNumEntries never runs past
    // it.
    m_Palette.DeleteObject();
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * m_nNumColours);
    LOGPALETTE* pLogPalette = (LOGPALETTE*)buffer.data();
    pLogPalette->palVersion = 0x300;
    pLogPalette->palNumEntries = (WORD)m_nNumColours;
    for (int i = 0; i < m_nNumColours; i++) {
        pLogPalette->palPalEntry[i].peRed = GetRValue(PopupColours[i].crColour);
        pLogPalette->palPalEntry[i].peGreen = GetGValue(PopupColours[i].crColour);
        pLogPalette->palPalEntry[i].peBlue = GetBValue(PopupColours[i].crColour);
        pLogPalette->palPalEntry[i].peFlags = 0;
    }
    // This palette is only selected in PaintCell, and only on palette-based devices.
    m_Palette.CreatePalette(pLogPalette);
}

// Fails without a live parent window. The window starts at 100 by 100 at p, and LayoutWindow gives
// it its real size. The texts must be set before LayoutWindow measures them.
BOOL CColourPopup::CreatePopup(CPoint p, COLORREF crColour, CWnd* pParentWnd, LPCTSTR szDefaultText,
                               LPCTSTR szCustomText)
{
    if (pParentWnd == nullptr || !::IsWindow(pParentWnd->GetSafeHwnd()))
        return FALSE;
    m_pParent = pParentWnd;
    m_crColour = m_crInitialColour = crColour;

    // Gives the class the button-face background. CS_SAVEBITS lets the system restore what lies
    // under the popup when it closes.
    LPCTSTR szClassName = AfxRegisterWndClass(CS_CLASSDC | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW, nullptr,
                                              (HBRUSH)(COLOR_BTNFACE + 1), nullptr);
    if (!CWnd::CreateEx(0, szClassName, L"", WS_VISIBLE | WS_POPUP, p.x, p.y, 100, 100,
                        pParentWnd->GetSafeHwnd(), nullptr, nullptr))
        return FALSE;

    if (szCustomText != nullptr)
        m_strCustomText = szCustomText;
    if (szDefaultText != nullptr)
        m_strDefaultText = szDefaultText;

    // The window must exist by now, since layout uses a client DC and GetWindowRect, and the
    // tooltips need a parent window.
    LayoutWindow();
    AddCellTips();
    // Example: the automatic colour with automatic text set marks the automatic cell. A colour
    // missing from the table marks the more cell if there is one, and otherwise nothing.
    m_nChosenColourSel = CellForColour(crColour);
    // The capture lets the popup see clicks outside itself, which OnLButtonUp treats as a cancel.
    SetCapture();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Cells

int CColourPopup::CellRow(int nIndex) const
{
    // A special cell is its own row only when its text is set. Example with eight columns: cell 13
    // is row 1.
    if (nIndex == CUSTOM_BOX_VALUE && !m_strCustomText.IsEmpty())
        return CUSTOM_BOX_VALUE;
    if (nIndex == DEFAULT_BOX_VALUE && !m_strDefaultText.IsEmpty())
        return DEFAULT_BOX_VALUE;
    if (nIndex < 0 || nIndex >= m_nNumColours || m_nNumColumns <= 0)
        return INVALID_COLOUR;
    return nIndex / m_nNumColumns;
}

int CColourPopup::CellColumn(int nIndex) const
{
    // Same rules as CellRow. Example: cell 13 is column 5.
    if (nIndex == CUSTOM_BOX_VALUE && !m_strCustomText.IsEmpty())
        return CUSTOM_BOX_VALUE;
    if (nIndex == DEFAULT_BOX_VALUE && !m_strDefaultText.IsEmpty())
        return DEFAULT_BOX_VALUE;
    if (nIndex < 0 || nIndex >= m_nNumColours || m_nNumColumns <= 0)
        return INVALID_COLOUR;
    return nIndex % m_nNumColumns;
}

int CColourPopup::CellAt(int nRow, int nCol) const
{
    // A special value in either argument wins, but only when that cell's text is set.
    if ((nRow == CUSTOM_BOX_VALUE || nCol == CUSTOM_BOX_VALUE) && !m_strCustomText.IsEmpty())
        return CUSTOM_BOX_VALUE;
    if ((nRow == DEFAULT_BOX_VALUE || nCol == DEFAULT_BOX_VALUE) && !m_strDefaultText.IsEmpty())
        return DEFAULT_BOX_VALUE;
    if (nRow < 0 || nCol < 0 || nRow >= m_nNumRows || nCol >= m_nNumColumns)
        return INVALID_COLOUR;
    int nIndex = nRow * m_nNumColumns + nCol;
    // Example: row 4, column 7 gives 39. A cell past the last colour in a partly filled row gives
    // INVALID_COLOUR.
    return nIndex < m_nNumColours ? nIndex : INVALID_COLOUR;
}

BOOL CColourPopup::CellRect(int nIndex, LPRECT rect) const
{
    // Special cells return their stored layout rectangle whether or not their text is set.
    if (nIndex == CUSTOM_BOX_VALUE) {
        *rect = m_CustomTextRect;
        return TRUE;
    }
    if (nIndex == DEFAULT_BOX_VALUE) {
        *rect = m_DefaultTextRect;
        return TRUE;
    }
    if (nIndex < 0 || nIndex >= m_nNumColours || m_nNumColumns <= 0)
        return FALSE;
    // Example with margin 2 and box 18, for cell 13: left = 5*18+2 = 92 and top = 1*18+2 = 20.
    // With automatic text, the top also moves down by 2 plus the automatic cell's height.
    rect->left = CellColumn(nIndex) * m_nBoxSize + m_nMargin;
    rect->top = CellRow(nIndex) * m_nBoxSize + m_nMargin;
    if (!m_strDefaultText.IsEmpty())
        rect->top += m_nMargin + m_DefaultTextRect.Height();
    rect->right = rect->left + m_nBoxSize;
    rect->bottom = rect->top + m_nBoxSize;
    return TRUE;
}

int CColourPopup::CellForColour(COLORREF crColour) const
{
    // The automatic value maps to the automatic cell only when that cell exists. Otherwise it is
    // searched like any colour.
    if (crColour == CLR_AUTOMATIC_COLOUR && !m_strDefaultText.IsEmpty())
        return DEFAULT_BOX_VALUE;
    // Linear search; the first matching entry wins.
    for (int i = 0; i < m_nNumColours; i++) {
        if (PopupColours[i].crColour == crColour)
            return i;
    }
    if (!m_strCustomText.IsEmpty())
        return CUSTOM_BOX_VALUE;
    return INVALID_COLOUR;
}

// ---------------------------------------------------------------------------------------
// Layout

void CColourPopup::LayoutWindow()
{
    const int m = m_nMargin;
    const int b = m_nBoxSize;

    CSize TextSize(0, 0);
    // Both text cells share one size: the widest text and the tallest text, measured with the
    // popup's font.
    if (!m_strCustomText.IsEmpty() || !m_strDefaultText.IsEmpty()) {
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(&m_Font);
        CSize size(0, 0);
        if (!m_strCustomText.IsEmpty())
            size = dc.GetTextExtent(m_strCustomText);
        if (!m_strDefaultText.IsEmpty()) {
            CSize DefaultSize = dc.GetTextExtent(m_strDefaultText);
            if (DefaultSize.cx > size.cx)
                size.cx = DefaultSize.cx;
            if (DefaultSize.cy > size.cy)
                size.cy = DefaultSize.cy;
        }
        dc.SelectObject(pOldFont);
        TextSize.cx = size.cx + 2 * m;
        TextSize.cy = size.cy + 2 * m;
        // Example with margin 2 and 80x13 text: 84 x 17, plus 6, gives a cell of 84 x 23.
        TextSize.cy += 2 * m + 2;
    }

    m_nNumColumns = 8;
    // Rounds up, so a partly filled last row still counts. Forty colours give 5 rows.
    m_nNumRows = m_nNumColours / m_nNumColumns;
    if (m_nNumColours % m_nNumColumns)
        m_nNumRows++;

    CRect rect;
    GetWindowRect(rect);
    // The grid alone: with box 18 and margin 2, that is 148 x 94 pixels from the current window
    // corner.
    m_WindowRect.SetRect(rect.left, rect.top, rect.left + m_nNumColumns * b + 2 * m,
                         rect.top + m_nNumRows * b + 2 * m);

    // The window widens if the text is wider than the grid, then the text cell takes the full
    // inner width. Example: (2, 2, 146, 27), a height of 25, which adds 29 to the window height.
    if (!m_strDefaultText.IsEmpty()) {
        if (TextSize.cx > m_WindowRect.Width())
            m_WindowRect.right = m_WindowRect.left + TextSize.cx;
        TextSize.cx = m_WindowRect.Width() - 2 * m;
        m_DefaultTextRect.SetRect(m, m, m + TextSize.cx, TextSize.cy + 2 * m);
        m_WindowRect.bottom += m_DefaultTextRect.Height() + 2 * m;
    }

    if (!m_strCustomText.IsEmpty()) {
        if (TextSize.cx > m_WindowRect.Width())
            m_WindowRect.right = m_WindowRect.left + TextSize.cx;
        TextSize.cx = m_WindowRect.Width() - 2 * m;
        // The more cell starts at the current window height. Continuing the example: top 123,
        // bottom 148, which brings the window height to 152.
        int H = m_WindowRect.Height();
        m_CustomTextRect.SetRect(m, H, m + TextSize.cx, H + m + TextSize.cy);
        m_WindowRect.bottom += m_CustomTextRect.Height() + 2 * m;
    }

    // Keep the popup on the screen; when there is no room below the button, open above it.
    CSize ScreenSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // Slides left so the right edge fits, then clamps the left edge at 0.
    if (m_WindowRect.right > ScreenSize.cx)
        m_WindowRect.OffsetRect(-(m_WindowRect.right - ScreenSize.cx), 0);
    if (m_WindowRect.left < 0)
        m_WindowRect.OffsetRect(-m_WindowRect.left, 0);
    // Moves up by the parent's height plus its own, which puts it just above the parent when p
    // lies on the parent's bottom edge.
    if (m_WindowRect.bottom > ScreenSize.cy) {
        CRect ParentRect;
        m_pParent->GetWindowRect(ParentRect);
        m_WindowRect.OffsetRect(0, -(ParentRect.Height() + m_WindowRect.Height()));
    }

    MoveWindow(m_WindowRect, TRUE);
}

// One tool per colour cell, all with id 1 and placed by their cell rectangles; the text cells get
// none. If the tooltip control can't be created, the popup runs without tips.
void CColourPopup::AddCellTips()
{
    if (!m_ToolTips.Create(this))
        return;
    for (int i = 0; i < m_nNumColours; i++) {
        CRect rect;
        if (!CellRect(i, rect))
            continue;
        m_ToolTips.AddTool(this, PopupColours[i].szName, rect, 1);
    }
}

// ---------------------------------------------------------------------------------------
// Messages

BOOL CColourPopup::PreTranslateMessage(MSG* pMsg)
{
    // Passes every message to the tooltips so they can follow the mouse.
    if (m_ToolTips.GetSafeHwnd() != nullptr)
        m_ToolTips.RelayEvent(pMsg);

    // The popup keeps the mouse so that it sees clicks anywhere on the screen.
    HWND hWndCapture = ::GetCapture();
    // m_bChildWindowVisible stops the popup taking the mouse back from the colour dialog.
    // Returning TRUE drops the message that arrived while capture was elsewhere.
    if (hWndCapture != nullptr && hWndCapture != m_hWnd && !m_bChildWindowVisible) {
        SetCapture();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CColourPopup::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    // WM_NCDESTROY is the last message the window gets. Nothing may touch this object after the
    // window is destroyed.
    delete this;
}

void CColourPopup::OnPaint()
{
    CPaintDC dc(this);
    // Paints the cells top to bottom, then draws the raised frame around the whole client area
    // over the margins.
    if (!m_strDefaultText.IsEmpty())
        PaintCell(&dc, DEFAULT_BOX_VALUE);
    for (int i = 0; i < m_nNumColours; i++)
        PaintCell(&dc, i);
    if (!m_strCustomText.IsEmpty())
        PaintCell(&dc, CUSTOM_BOX_VALUE);

    CRect rect;
    GetClientRect(rect);
    dc.DrawEdge(rect, EDGE_RAISED, BF_RECT);
}

void CColourPopup::PaintCell(CDC* pDC, int nIndex)
{
    CRect rect;
    if (!CellRect(nIndex, rect))
        return;
    const int m = m_nMargin;
    const bool bTextCell = nIndex == CUSTOM_BOX_VALUE || nIndex == DEFAULT_BOX_VALUE;

    // A chosen cell that is not highlighted gets a lighter background. A highlighted cell gets a
    // raised edge, a chosen one a sunken edge, and highlight wins when both apply.
    COLORREF crBack = ::GetSysColor(COLOR_BTNFACE);
    if (nIndex == m_nChosenColourSel && nIndex != m_nCurrentSel)
        crBack = ::GetSysColor(bTextCell ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
    UINT nEdge = 0;
    if (nIndex == m_nCurrentSel)
        nEdge = BDR_RAISEDINNER;
    else if (nIndex == m_nChosenColourSel)
        nEdge = BDR_SUNKENOUTER;

    if (bTextCell) {
        CRect TextButtonRect = rect;
        if (nIndex == CUSTOM_BOX_VALUE) {
            // The more cell drops its button by 2 margins to leave room for the two 1-pixel
            // separator lines drawn above it, inset by 2 margins on each side.
            TextButtonRect.top += 2 * m;
            pDC->FillSolidRect(TextButtonRect, ::GetSysColor(COLOR_BTNFACE));
            // Separator between the grid and the more cell.
            int nLineWidth = rect.Width() - 4 * m;
            pDC->FillSolidRect(rect.left + 2 * m, rect.top, nLineWidth, 1, ::GetSysColor(COLOR_BTNSHADOW));
            pDC->FillSolidRect(rect.left + 2 * m, rect.top + 1, nLineWidth, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            TextButtonRect.DeflateRect(1, 1);
            pDC->FillSolidRect(TextButtonRect, crBack);
        } else {
            pDC->FillSolidRect(TextButtonRect, ::GetSysColor(COLOR_BTNFACE));
            TextButtonRect.DeflateRect(1, 1);
            pDC->FillSolidRect(TextButtonRect, crBack);
            // The automatic cell gets a thin shadow-coloured frame inset by 2 margins. The null
            // brush keeps its inside unfilled.
            CRect LineRect = TextButtonRect;
            LineRect.DeflateRect(2 * m, 2 * m);
            CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
            CPen* pOldPen = pDC->SelectObject(&pen);
            CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
            pDC->Rectangle(LineRect);
            pDC->SelectObject(pOldBrush);
            pDC->SelectObject(pOldPen);
        }
        if (nEdge != 0)
            pDC->DrawEdge(TextButtonRect, nEdge, BF_RECT);

        // Every GDI setting changed for the text is put back before returning, since the DC is
        // shared with the other cells.
        CFont* pOldFont = pDC->SelectObject(&m_Font);
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        COLORREF crOldText = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->DrawText(nIndex == CUSTOM_BOX_VALUE ? m_strCustomText : m_strDefaultText, TextButtonRect,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetTextColor(crOldText);
        pDC->SetBkMode(nOldMode);
        pDC->SelectObject(pOldFont);
        return;
    }

    CPalette* pOldPalette = nullptr;
    // On palette devices, realizing the palette lets PALETTERGB pick the exact palette entry for
    // the swatch.
    if (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) {
        pOldPalette = pDC->SelectPalette(&m_Palette, FALSE);
        pDC->RealizePalette();
    }

    pDC->FillSolidRect(rect, crBack);
    if (nEdge != 0)
        pDC->DrawEdge(rect, nEdge, BF_RECT);

    CBrush brush(PALETTERGB(GetRValue(PopupColours[nIndex].crColour), GetGValue(PopupColours[nIndex].crColour),
                            GetBValue(PopupColours[nIndex].crColour)));
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Example with box 18 and margin 2: the swatch is 18 - 6 = 12 pixels wide, with a shadow
    // outline.
    rect.DeflateRect(m + 1, m + 1);
    pDC->Rectangle(rect);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);

    if (pOldPalette != nullptr)
        pDC->SelectPalette(pOldPalette, FALSE);
}

void CColourPopup::MoveHighlight(int nIndex)
{
    // Any index past the last colour becomes the more cell, and anything below the automatic value
    // is ignored. INVALID_COLOUR still passes, which clears the highlight with no message.
    if (nIndex >= m_nNumColours)
        nIndex = CUSTOM_BOX_VALUE;
    if (nIndex < DEFAULT_BOX_VALUE)
        return;

    CClientDC dc(this);
    int nOld = m_nCurrentSel;
    // The current selection is cleared before the old cell is repainted, so it draws without the
    // highlight.
    if ((nOld >= 0 && nOld < m_nNumColours) || nOld == CUSTOM_BOX_VALUE || nOld == DEFAULT_BOX_VALUE) {
        m_nCurrentSel = INVALID_COLOUR;
        PaintCell(&dc, nOld);
    }
    m_nCurrentSel = nIndex;
    PaintCell(&dc, nIndex);

    if (nIndex == CUSTOM_BOX_VALUE) {
        // The more cell previews the initial colour and leaves m_crColour unchanged. The parent
        // gets each change synchronously through SendMessage.
        m_pParent->SendMessage(WM_COLOR_SELCHANGE, (WPARAM)m_crInitialColour, 0);
    } else if (nIndex == DEFAULT_BOX_VALUE) {
        m_crColour = CLR_AUTOMATIC_COLOUR;
        m_pParent->SendMessage(WM_COLOR_SELCHANGE, (WPARAM)CLR_AUTOMATIC_COLOUR, 0);
    } else if (nIndex >= 0) {
        m_crColour = PopupColours[nIndex].crColour;
        m_pParent->SendMessage(WM_COLOR_SELCHANGE, (WPARAM)m_crColour, 0);
    }
}

void CColourPopup::OnMouseMove(UINT nFlags, CPoint point)
{
    int nNewSelection = INVALID_COLOUR;
    // Takes the margin off the point before testing the text rectangles. For colour cells, it also
    // takes off the automatic cell's height.
    point.x -= m_nMargin;
    point.y -= m_nMargin;

    if (!m_strCustomText.IsEmpty() && m_CustomTextRect.PtInRect(point)) {
        nNewSelection = CUSTOM_BOX_VALUE;
    } else if (!m_strDefaultText.IsEmpty() && m_DefaultTextRect.PtInRect(point)) {
        nNewSelection = DEFAULT_BOX_VALUE;
    } else {
        if (!m_strDefaultText.IsEmpty())
            point.y -= m_DefaultTextRect.Height();
        // Example with margin 2, box 18 and no automatic text: (40, 25) becomes (38, 23), which is
        // row 1, column 2, cell 10.
        nNewSelection = CellAt(point.y / m_nBoxSize, point.x / m_nBoxSize);
        // Off the grid, the current highlight stays as it is.
        if (nNewSelection < 0 || nNewSelection >= m_nNumColours) {
            CWnd::OnMouseMove(nFlags, point);
            return;
        }
    }

    if (nNewSelection != m_nCurrentSel)
        MoveHighlight(nNewSelection);
    CWnd::OnMouseMove(nFlags, point);
}

void CColourPopup::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Because of the capture, clicks anywhere arrive here. A release inside the window accepts the
    // current highlight, and one outside cancels.
    CWnd::OnLButtonUp(nFlags, point);
    CPoint ScreenPoint = point;
    ClientToScreen(&ScreenPoint);
    CRect WindowRect;
    GetWindowRect(WindowRect);
    FinishSelection(WindowRect.PtInRect(ScreenPoint));
}

void CColourPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bAuto = !m_strDefaultText.IsEmpty();
    const bool bMore = !m_strCustomText.IsEmpty();
    const int nLast = m_nNumColours - 1;
    // The special cells report their own value as the row. With no highlight, row and column are
    // both -1.
    int row = CellRow(m_nCurrentSel);
    int col = CellColumn(m_nCurrentSel);
    // Where a move finds no colour cell: the more cell, else the automatic cell, else the first.
    auto FallBack = [&]() { return bMore ? CUSTOM_BOX_VALUE : bAuto ? DEFAULT_BOX_VALUE : 0; };

    int nTarget = INVALID_COLOUR;
    bool bArrow = true;
    switch (nChar) {
    case VK_DOWN:
        if (row == DEFAULT_BOX_VALUE)
            nTarget = 0;
        else if (row == CUSTOM_BOX_VALUE)
            nTarget = bAuto ? DEFAULT_BOX_VALUE : 0;
        else {
            // Example: down from row 4 finds no cell and falls back, so focus goes from the grid
            // to the more cell.
            nTarget = CellAt(row + 1, col);
            if (nTarget == INVALID_COLOUR)
                nTarget = FallBack();
        }
        break;
    case VK_UP:
        if (row == DEFAULT_BOX_VALUE)
            nTarget = bMore ? CUSTOM_BOX_VALUE : nLast;
        else if (row == CUSTOM_BOX_VALUE)
            nTarget = nLast;
        else if (row > 0)
            nTarget = CellAt(row - 1, col);
        else
            nTarget = bAuto ? DEFAULT_BOX_VALUE : bMore ? CUSTOM_BOX_VALUE : nLast;
        break;
    case VK_RIGHT:
        if (row == DEFAULT_BOX_VALUE)
            nTarget = 0;
        else if (row == CUSTOM_BOX_VALUE)
            nTarget = bAuto ? DEFAULT_BOX_VALUE : 0;
        else {
            // Right wraps to the next row's first column. From cell 39 this gives row 5, which has
            // no cell, so the fallback applies.
            if (col < m_nNumColumns - 1)
                col++;
            else {
                col = 0;
                row++;
            }
            nTarget = CellAt(row, col);
            if (nTarget == INVALID_COLOUR)
                nTarget = FallBack();
        }
        break;
    case VK_LEFT:
        if (row == DEFAULT_BOX_VALUE)
            nTarget = bMore ? CUSTOM_BOX_VALUE : nLast;
        else if (row == CUSTOM_BOX_VALUE)
            nTarget = nLast;
        else if (row == 0 && col == 0)
            nTarget = bAuto ? DEFAULT_BOX_VALUE : bMore ? CUSTOM_BOX_VALUE : nLast;
        else {
            if (col > 0)
                col--;
            else {
                col = m_nNumColumns - 1;
                row--;
            }
            nTarget = CellAt(row, col);
        }
        break;
    default:
        bArrow = false;
        break;
    }

    // Arrow keys only move the highlight, and the parent gets each change through MoveHighlight.
    if (bArrow) {
        MoveHighlight(nTarget);
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == VK_RETURN || nChar == VK_SPACE) {
        FinishSelection(TRUE);
        return;
    }
    // Escape restores the colour the popup opened with before cancelling.
    if (nChar == VK_ESCAPE) {
        m_crColour = m_crInitialColour;
        FinishSelection(FALSE);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CColourPopup::FinishSelection(BOOL bAccept)
{
    ::ReleaseCapture();

    // Accepting on the more cell opens the system colour dialog at the initial colour. Closing
    // that dialog without OK turns the accept into a cancel.
    if (bAccept && m_nCurrentSel == CUSTOM_BOX_VALUE) {
        // While the flag is set, PreTranslateMessage leaves the capture alone and nested calls do
        // not destroy the window.
        m_bChildWindowVisible = TRUE;
        CColorDialog dlg(m_crInitialColour, CC_FULLOPEN | CC_ANYCOLOR, this);
        if (dlg.DoModal() == IDOK)
            m_crColour = dlg.GetColor();
        else
            bAccept = FALSE;
        m_bChildWindowVisible = FALSE;
    }

    if (!bAccept)
        m_crColour = m_crInitialColour;

    // Sent before the window is destroyed, so the parent still sees m_crColour as it stands.
    m_pParent->SendMessage(bAccept ? WM_COLOR_SELENDOK : WM_COLOR_SELENDCANCEL, (WPARAM)m_crColour, 0);

    // A nested end of selection while the colour dialog runs leaves the window to the outer one.
    if (!m_bChildWindowVisible)
        DestroyWindow();
}

BOOL CColourPopup::OnQueryNewPalette()
{
    // Repaints so the cells are drawn again against the popup's palette.
    Invalidate();
    return CWnd::OnQueryNewPalette();
}

void CColourPopup::OnPaletteChanged(CWnd* pFocusWnd)
{
    CWnd::OnPaletteChanged(pFocusWnd);
    // Repaints only when another window changed the palette.
    if (pFocusWnd == nullptr || pFocusWnd->GetSafeHwnd() != m_hWnd)
        Invalidate();
}

void CColourPopup::OnKillFocus(CWnd* pNewWnd)
{
    // Giving up the capture lets other windows get the mouse once the focus has left.
    CWnd::OnKillFocus(pNewWnd);
    ::ReleaseCapture();
}

void CColourPopup::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CWnd::OnActivateApp(bActive, dwThreadID);
    // Switching to another application cancels the popup.
    if (!bActive)
        FinishSelection(FALSE);
}
