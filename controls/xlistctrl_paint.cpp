// Painting: every cell through custom draw, the background outside the rows, the text of an
// empty list, and the check box and progress bar cells.
#include "xlistctrl.h"

// Changes only the background, and only for a selected cell, which is either any cell of a row
// under full-row select or the first column otherwise. With focus it uses m_crHighLight. Without
// focus it uses m_crBtnFace only when LVS_SHOWSELALWAYS is set, and otherwise leaves the caller's
// colour as it was.
void CXListCtrl::GetDrawColors(int nItem, int nSubItem, COLORREF& colorText, COLORREF& colorBkgnd)
{
    UNUSED_ALWAYS(colorText); // selection never changes the text colour
    DWORD dwExStyle = CListCtrl::GetExtendedStyle();
    BOOL bSelected = (CListCtrl::GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // For example, a selected row's third column without LVS_EX_FULLROWSELECT keeps its own
    // background, because nSubItem is 2 and the style bit is clear.
    if (!bSelected || !((dwExStyle & LVS_EX_FULLROWSELECT) || nSubItem == 0))
        return;
    if (::GetFocus() == m_hWnd)
        colorBkgnd = m_crHighLight;
    else if (GetStyle() & LVS_SHOWSELALWAYS)
        colorBkgnd = m_crBtnFace;
}

// Fills the cell, then draws the cell's small image at its left edge after the header's spacing.
// It returns how far the text must move right (spacing plus image width), or 0 when no image was
// drawn. rect is taken by value, so the shift here never reaches the caller.
int CXListCtrl::DrawImage(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect rect)
{
    if (rect.IsRectEmpty())
        return 0;
    GetDrawColors(nItem, nSubItem, crText, crBkgnd);
    pDC->FillSolidRect(&rect, crBkgnd);
    const int nSpace = m_HeaderCtrl.GetSpacing();
    rect.left += nSpace;

    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    HIMAGELIST hImages = ListView_GetImageList(m_hWnd, LVSIL_SMALL);
    if (!hImages || !pCell || pCell->nImage == -1)
        return 0;
    IMAGEINFO info = {};
    if (!ImageList_GetImageInfo(hImages, pCell->nImage, &info))
        return 0;
    int w = info.rcImage.right - info.rcImage.left;
    int h = info.rcImage.bottom - info.rcImage.top;
    IMAGELISTDRAWPARAMS p = {};
    p.cbSize = sizeof(p);
    p.himl = hImages;
    p.i = pCell->nImage;
    p.hdcDst = pDC->GetSafeHdc();
    p.x = rect.left;
    // Centres the image vertically. With a cell 20 high and an image 16 high, the top lands 8
    // pixels above the cell's centre line.
    p.y = rect.CenterPoint().y - h / 2;
    // Clips the drawn size to the cell, so a 16-pixel image in a 10-pixel-wide cell is drawn only
    // 10 wide.
    p.cx = w < rect.Width() ? w : rect.Width();
    p.cy = h < rect.Height() ? h : rect.Height();
    p.rgbBk = CLR_DEFAULT;
    p.rgbFg = CLR_DEFAULT;
    p.fStyle = ILD_NORMAL;
    p.dwRop = SRCCOPY;
    // The image list belongs to the control and is shared by every cell, so its background colour
    // is set to this cell's colour only for the one draw and then put back.
    COLORREF crOld = ImageList_SetBkColor(hImages, crBkgnd);
    ImageList_DrawIndirect(&p);
    ImageList_SetBkColor(hImages, crOld);
    return nSpace + w;
}

// Fills the cell and draws its text as one line, vertically centred, with ampersands shown
// literally. The alignment follows the column's header format, and the font turns bold when the
// cell asks for it. rect is the caller's and is left as it came in.
void CXListCtrl::DrawText(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    GetDrawColors(nItem, nSubItem, crText, crBkgnd);
    pDC->FillSolidRect(&rect, crBkgnd);

    CString str = CellText(nItem, nSubItem);
    if (str.IsEmpty())
        return;

    // Left alignment stays when the header or its item cannot be read.
    UINT nFormat = DT_LEFT;
    HDITEM hditem = {};
    hditem.mask = HDI_FORMAT;
    HWND hHeader = ListView_GetHeader(m_hWnd);
    if (hHeader && Header_GetItem(hHeader, nSubItem, &hditem)) {
        if ((hditem.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            nFormat = DT_CENTER;
        else if ((hditem.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            nFormat = DT_RIGHT;
    }
    nFormat |= DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (m_bUseEllipsis)
        nFormat |= DT_END_ELLIPSIS;

    tagLISTCELL* pCell = GetCell(nItem, nSubItem);
    CFont boldFont;
    CFont* pOldFont = nullptr;
    CFont* pFont = pDC->GetCurrentFont();
    // The bold font is made from the DC's current font with only its weight changed. When that
    // fails, the text is drawn in the current font.
    if (pCell && pCell->bBold && pFont) {
        LOGFONT lf = {};
        if (pFont->GetLogFont(&lf)) {
            lf.lfWeight = FW_BOLD;
            if (boldFont.CreateFontIndirect(&lf))
                pOldFont = pDC->SelectObject(&boldFont);
        }
    }

    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    pDC->SetBkColor(crBkgnd);
    // m_nPadding is taken off both sides for the draw and then added back, because rect belongs to
    // the caller.
    rect.DeflateRect(m_nPadding, 0);
    pDC->DrawText(str, &rect, nFormat);
    rect.InflateRect(m_nPadding, 0);

    // The old font must be selected back before boldFont is destroyed at the end of scope, or the
    // DC would keep a deleted font.
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// Requests item and then subitem notifications. At each subitem stage it paints the whole cell
// itself and returns CDRF_SKIPDEFAULT, so the control draws nothing there. A cell showing progress
// wins over a check box, which wins over image plus text.
void CXListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pLVCD = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (pLVCD->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        int nItem = (int)pLVCD->nmcd.dwItemSpec;
        int nSubItem = pLVCD->iSubItem;
        tagLISTCELL* pCell = GetCell(nItem, nSubItem);
        COLORREF crText, crBkgnd;
        CellColors(nItem, nSubItem, crText, crBkgnd);
        pLVCD->clrText = crText;
        pLVCD->clrTextBk = crBkgnd;

        CDC* pDC = CDC::FromHandle(pLVCD->nmcd.hdc);
        CRect rect;
        GetSubItemRect(nItem, nSubItem, LVIR_BOUNDS, rect);
        if (pCell && pCell->bShowProgress) {
            DrawProgress(nItem, nSubItem, pDC, crText, crBkgnd, rect, pCell);
        } else if (pCell && pCell->nCheckedState != -1) {
            DrawCheckbox(nItem, nSubItem, pDC, crText, crBkgnd, rect, pCell);
        } else {
            // For example, spacing 6 and a 16-pixel image return 22, so the text starts 22 pixels
            // into the cell.
            int nWidth = DrawImage(nItem, nSubItem, pDC, crText, crBkgnd, rect);
            rect.left += nWidth;
            DrawText(nItem, nSubItem, pDC, crText, crBkgnd, rect);
        }
        *pResult = CDRF_SKIPDEFAULT;
        break;
    }
    default:
        break;
    }
}

// Fills only the parts of the clip box above the first visible row, below the last one and to the
// right of the rows, because custom draw paints every cell's background. Returning TRUE marks the
// background as erased. An empty list or an unreadable clip box falls back to the default erase.
BOOL CXListCtrl::OnEraseBkgnd(CDC* pDC)
{
    int nCount = CListCtrl::GetItemCount();
    if (nCount == 0)
        return CListCtrl::OnEraseBkgnd(pDC);
    CRect clip;
    if (pDC->GetClipBox(&clip) == ERROR)
        return CListCtrl::OnEraseBkgnd(pDC);

    int nFirst = CListCtrl::GetTopIndex();
    // With top index 10, 20 rows per page and 25 items, nLast becomes 30 and is clamped to 24, the
    // last item.
    int nLast = nFirst + CListCtrl::GetCountPerPage();
    if (nLast > nCount - 1)
        nLast = nCount - 1;
    CRect rectFirst, rectLast;
    CListCtrl::GetSubItemRect(nFirst, 0, LVIR_BOUNDS, rectFirst);
    CListCtrl::GetSubItemRect(nLast, 0, LVIR_BOUNDS, rectLast);

    // Only the areas outside the rows: every cell paints its own background.
    CRect rect(clip.left, clip.top, clip.right, rectFirst.top);
    if (rect.bottom > clip.bottom)
        rect.bottom = clip.bottom;
    if (rect.Height() > 0)
        pDC->FillSolidRect(&rect, m_crWindow);
    rect.SetRect(clip.left, rectLast.bottom, clip.right, clip.bottom);
    if (rect.top < clip.top)
        rect.top = clip.top;
    if (rect.Height() > 0)
        pDC->FillSolidRect(&rect, m_crWindow);
    // The strip right of the rows is cut to the clip box, so nothing outside it is touched.
    rect.SetRect(rectFirst.right, rectFirst.top, clip.right, rectLast.bottom);
    rect.IntersectRect(&rect, &clip);
    if (!rect.IsRectEmpty())
        pDC->FillSolidRect(&rect, m_crWindow);
    return TRUE;
}

// Subclasses the header on the first paint, then lets the control paint normally. Only when the
// list has no items does it draw the empty-list text, centred and word-wrapped, 10 pixels below
// the header. SaveDC/RestoreDC undo the font and colour changes made on the window DC.
void CXListCtrl::OnPaint()
{
    if (!m_bHeaderIsSubclassed)
        SubclassHeaderControl();
    Default();
    if (CListCtrl::GetItemCount() > 0)
        return;

    CDC* pDC = GetDC();
    if (!pDC)
        return;
    int nSaved = pDC->SaveDC();
    CRect rc;
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    HWND hHeader = ListView_GetHeader(m_hWnd);
    if (hHeader) {
        RECT rcHeader;
        // The bottom of header item 0 gives the header's height. Without a header the text starts
        // 10 pixels below the top.
        if (Header_GetItemRect(hHeader, 0, &rcHeader))
            rc.top += rcHeader.bottom;
    }
    rc.top += 10;
    pDC->FillSolidRect(&rc, m_crWindow);
    pDC->SetTextColor(m_crWindowText);
    pDC->SetBkColor(m_crWindow);
    pDC->SelectStockObject(ANSI_VAR_FONT);
    pDC->DrawText(EmptyListText(), -1, &rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    pDC->RestoreDC(nSaved);
    ReleaseDC(pDC);
}

// The box is a square whose side is the cell height minus one. It sits 9 pixels in from the left,
// or is centred when the cell has no text, and any text follows 4 pixels to its right. For
// example, a cell 100 by 18 gives a side of 17 and a left edge of rect.left + 50 - 8 - 1 =
// rect.left + 41.
void CXListCtrl::DrawCheckbox(int nItem, int nSubItem, CDC* pDC, COLORREF crText, COLORREF crBkgnd, CRect& rect,
                              tagLISTCELL* pCell)
{
    if (rect.IsRectEmpty())
        return;
    GetDrawColors(nItem, nSubItem, crText, crBkgnd);
    pDC->FillSolidRect(&rect, crBkgnd);

    CString str = CellText(nItem, nSubItem);
    CRect box = rect;
    box.bottom = rect.bottom - 1;
    box.left = rect.left + 9;
    if (str.IsEmpty())
        box.left = rect.left + rect.Width() / 2 - box.Height() / 2 - 1;
    box.right = box.left + box.Height();
    pDC->FillSolidRect(&box, m_crWindow);
    CBrush frame(RGB(51, 102, 153));
    pDC->FrameRect(&box, &frame);

    // Only state 1 draws a tick; any other state leaves the box empty.
    if (pCell->nCheckedState == 1) {
        tagLISTCELL* pFirst = GetCell(nItem, 0);
        // The tick is green while the row's first cell is enabled, or has no cell data, and
        // m_crGrayText otherwise.
        const BOOL bEnabled = pFirst ? pFirst->bEnabled : TRUE;
        CPen pen(PS_SOLID, 1, bEnabled ? RGB(51, 153, 51) : m_crGrayText);
        CPen* pOld = pDC->SelectObject(&pen);
        // The tick is seven vertical strokes, each 3 pixels long. Four step down to the left and
        // three step back up to the left. Debug builds require the box to be wider than 9 pixels.
        int x = box.left + 9;
        int y = box.top + 3;
        ASSERT(x < box.right);
        for (int i = 0; i < 4; i++) {
            pDC->MoveTo(x, y);
            pDC->LineTo(x, y + 3);
            x--;
            y++;
        }
        for (int i = 0; i < 3; i++) {
            pDC->MoveTo(x, y);
            pDC->LineTo(x, y + 3);
            x--;
            y--;
        }
        pDC->SelectObject(pOld);
    }

    if (!str.IsEmpty()) {
        CRect rcText = rect;
        rcText.left = box.right + 4;
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(crText);
        UINT nFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        if (m_bUseEllipsis)
            nFormat |= DT_END_ELLIPSIS;
        pDC->DrawText(str, &rcText, nFormat);
    }
}

// Draws a grey trough with a 3D frame, then a highlight bar whose width is nPercent of the inner
// width. With the message turned on, the text is drawn twice under two clip regions:
// highlight-text colour over the bar and crText over the rest.
void CXListCtrl::DrawProgress(int, int, CDC* pDC, COLORREF crText, COLORREF, CRect& rect, tagLISTCELL* pCell)
{
    if (rect.IsRectEmpty())
        return;
    CRect rc = rect;
    rc.bottom -= 1;
    rc.left += 1;
    pDC->FillSolidRect(&rc, RGB(224, 224, 224));
    pDC->Draw3dRect(&rc, RGB(0, 0, 0), m_cr3DShadow);
    const int nPercent = pCell->nProgressPercent;
    if (nPercent < 1)
        return;
    CRect bar = rc;
    bar.left = rc.left + 1;
    bar.top = rc.top + 1;
    bar.bottom = rc.bottom - 1;
    // With rc from 1 to 101, bar.left is 2 and 50% gives w = 99 * 50 / 100 = 49, so bar.right is
    // 50.
    const int w = (rc.right - bar.left) * nPercent / 100;
    bar.right = bar.left + w - 1;
    CRect rest(bar.right, bar.top, rc.right, bar.bottom);
    pDC->FillSolidRect(&bar, m_crHighLight);
    if (!pCell->bShowProgressMessage)
        return;
    CString text;
    // An empty strProgressText gives text such as "50%". Otherwise strProgressText is used as the
    // format and gets the percent as its int argument.
    if (pCell->strProgressText.IsEmpty())
        text.Format(_T("%d%%"), nPercent);
    else
        text.Format(pCell->strProgressText, nPercent);
    CRect rcText = rc;
    rcText.DeflateRect(1, 1);
    pDC->SetBkMode(TRANSPARENT);
    const UINT nFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&bar);
    pDC->SelectClipRgn(&rgn);
    pDC->SetTextColor(m_crHighLightText);
    pDC->DrawText(text, &rcText, nFormat);
    // The DC keeps its own copy of a selected clip region, so the region can be deleted and
    // re-created for the second pass.
    rgn.DeleteObject();
    rgn.CreateRectRgnIndirect(&rest);
    pDC->SelectClipRgn(&rgn);
    pDC->SetTextColor(crText);
    pDC->DrawText(text, &rcText, nFormat);
    // Clears the clip so later drawing on this DC is not confined to the unfilled part.
    pDC->SelectClipRgn(nullptr);
}
