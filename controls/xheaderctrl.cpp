/*
 * Paints the list header in place of the common control. OnPaint routes through DoPaint, with or
 * without an off-screen DC. DoPaint walks the items in display order and hands each one either to
 * the owner-draw DrawItem or to the built-in DrawItem, which lays out the image, bitmap and text
 * from the left and right edges inward. Colours are read from the system at construction and again
 * on each system colour change. The image-list handler records the icon size, and the layout
 * handler can widen the header's area.
 */
#include "xheaderctrl.h"
#include "controls/memdc.h"

IMPLEMENT_DYNCREATE(CXHeaderCtrl, CHeaderCtrl)

BEGIN_MESSAGE_MAP(CXHeaderCtrl, CHeaderCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(HDM_INSERTITEM, OnInsertItem)
    ON_MESSAGE(HDM_DELETEITEM, OnDeleteItem)
    ON_MESSAGE(HDM_SETIMAGELIST, OnSetImageList)
    ON_MESSAGE(HDM_LAYOUT, OnLayout)
END_MESSAGE_MAP()

namespace {
// Side of the check box drawn when the header has no image list.
const int kCheckBoxSize = 13;
// Size of the caption buffer for each item. GetItem cuts longer captions to fit, terminator
// included.
const int kMaxItemText = 160;
} // namespace

CXHeaderCtrl::CXHeaderCtrl()
    : m_nFormat((UINT)-1),
      m_rgbText(::GetSysColor(COLOR_BTNTEXT)),
      m_bDividerLines(TRUE),
      m_bDoubleBuffer(TRUE),
      m_bExtendRect(FALSE),
      m_nSpace(6),
      m_iconWidth(0),
      m_iconHeight(0)
{
    ReadSysColors();
}

CXHeaderCtrl::~CXHeaderCtrl() {}

void CXHeaderCtrl::ReadSysColors()
{
    m_cr3DHighLight = ::GetSysColor(COLOR_3DHIGHLIGHT);
    m_cr3DShadow = ::GetSysColor(COLOR_3DSHADOW);
    m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
    m_crBtnText = ::GetSysColor(COLOR_BTNTEXT);
}

// Kinds outside 1..4 return 0 and change nothing. Accepted kinds repaint at once when the window
// exists.
int CXHeaderCtrl::Set(int nKind, int nValue)
{
    switch (nKind) {
    case 1:
        m_nSpace = nValue;
        break;
    case 3:
        m_bExtendRect = nValue != 0;
        break;
    case 2:
    case 4:
        break;
    default:
        return 0;
    }
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return 1;
}

void CXHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
    // Owner-drawn items are a derived class's business.
    ASSERT(FALSE);
}

BOOL CXHeaderCtrl::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped because DoPaint fills the whole clip box itself.
    return TRUE;
}

void CXHeaderCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_bDoubleBuffer) {
        ZMemeDC memDC(&dc, 0);
        DoPaint(&memDC);
    } else {
        DoPaint(&dc);
    }
}

void CXHeaderCtrl::DoPaint(CDC* pDC)
{
    CRect rectClip;
    // Nothing is painted when the clip box is empty or cannot be read.
    if (pDC->GetClipBox(&rectClip) == ERROR || rectClip.IsRectEmpty())
        return;
    pDC->FillSolidRect(&rectClip, m_cr3DFace);

    CPen penHighLight(PS_SOLID, 1, m_cr3DHighLight);
    CPen penShadow(PS_SOLID, 1, m_cr3DShadow);
    CPen* pOldPen = pDC->GetCurrentPen();
    CFont* pOldFont = pDC->SelectObject(GetFont());
    pDC->SetBkColor(m_cr3DFace);
    pDC->SetTextColor(m_crBtnText);

    const int nItems = GetItemCount();
    int nWidth = 0;
    for (int i = 0; i < nItems; i++) {
        // OrderToIndex maps a display position to an item index, so dragged columns paint in the
        // order shown and the divider is left out after the last shown item.
        int nItem = OrderToIndex(i);
        TCHAR szText[kMaxItemText];
        szText[0] = 0;
        HDITEM hditem = {};
        hditem.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT | HDI_IMAGE | HDI_BITMAP;
        hditem.pszText = szText;
        hditem.cchTextMax = kMaxItemText;
        VERIFY(GetItem(nItem, &hditem));
        CRect rectItem;
        VERIFY(GetItemRect(nItem, &rectItem));

        if (hditem.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis = {};
            dis.CtlType = ODT_HEADER;
            dis.CtlID = GetDlgCtrlID();
            dis.itemID = nItem;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = 0;
            dis.hwndItem = m_hWnd;
            dis.hDC = pDC->GetSafeHdc();
            dis.rcItem = rectItem;
            dis.itemData = 0;
            DrawItem(&dis);
        } else {
            // The spacing is taken off both sides for the content and put back before the divider
            // is drawn at the item's real right edge.
            rectItem.DeflateRect(m_nSpace, 0);
            DrawItem(pDC, rectItem, &hditem);
            rectItem.InflateRect(m_nSpace, 0);
        }

        if (m_bDividerLines && i < nItems - 1) {
            pDC->SelectObject(&penShadow);
            pDC->MoveTo(rectItem.right - 1, rectItem.top + 2);
            pDC->LineTo(rectItem.right - 1, rectItem.bottom - 2);
            pDC->SelectObject(&penHighLight);
            pDC->MoveTo(rectItem.right, rectItem.top + 2);
            pDC->LineTo(rectItem.right, rectItem.bottom - 2);
        }
        // Widths are summed so the 3-D frame below covers only the items, not the empty header
        // past the last one.
        nWidth += hditem.cxy;
    }

    if (nWidth > 0) {
        CRect rectClient;
        GetClientRect(&rectClient);
        rectClient.right = rectClient.left + nWidth;
        pDC->Draw3dRect(&rectClient, m_cr3DHighLight, m_cr3DShadow);
    }

    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
    penHighLight.DeleteObject();
    penShadow.DeleteObject();
}

// Draws the image at the left, the bitmap at the right and the text in what remains. Each part
// returns the width it used, and a non-zero width costs that width plus the spacing: with spacing
// 6, a 16-wide image moves the text's left edge by 22.
int CXHeaderCtrl::DrawItem(CDC* pDC, CRect rect, LPHDITEM lphdi)
{
    ASSERT(lphdi->mask & HDI_FORMAT);
    BITMAP bm = {};
    CBitmap* pBitmap = nullptr;
    if ((lphdi->fmt & HDF_BITMAP) && lphdi->hbm) {
        pBitmap = CBitmap::FromHandle(lphdi->hbm);
        if (pBitmap)
            pBitmap->GetBitmap(&bm);
    }

    int w = DrawImage(pDC, rect, lphdi);
    if (w > 0)
        rect.left += w + m_nSpace;
    w = DrawBitmap(pDC, rect, lphdi, pBitmap, &bm);
    if (w > 0)
        rect.right -= w + m_nSpace;
    return DrawText(pDC, rect, lphdi);
}

int CXHeaderCtrl::DrawImage(CDC* pDC, CRect rect, LPHDITEM lphdi)
{
    // An item whose image is XHEADERCTRL_NO_IMAGE draws nothing here. Otherwise the image list is
    // used if there is one, and without it the box is checked only for XHEADERCTRL_CHECKED_IMAGE.
    if (lphdi->iImage == XHEADERCTRL_NO_IMAGE || rect.Width() <= 0)
        return 0;
    HIMAGELIST hImages = Header_GetImageList(m_hWnd);
    if (hImages) {
        IMAGELISTDRAWPARAMS p = {};
        p.cbSize = sizeof(p);
        p.himl = hImages;
        p.i = lphdi->iImage;
        p.hdcDst = pDC->GetSafeHdc();
        p.x = rect.left;
        // Centred vertically using the icon height stored by OnSetImageList. The width is cut to
        // the item's width when the item is narrower than the icon.
        p.y = rect.CenterPoint().y - (m_iconHeight + 1) / 2;
        p.cx = m_iconWidth < rect.Width() ? m_iconWidth : rect.Width();
        p.cy = m_iconHeight;
        p.rgbBk = CLR_DEFAULT;
        p.rgbFg = CLR_DEFAULT;
        p.fStyle = ILD_NORMAL;
        p.dwRop = SRCCOPY;
        // The image list's background is set to the DC's for this draw and restored afterwards, so
        // the icon's background matches the header face set in DoPaint.
        COLORREF crOld = ImageList_SetBkColor(hImages, pDC->GetBkColor());
        ImageList_DrawIndirect(&p);
        ImageList_SetBkColor(hImages, crOld);
        return m_iconWidth;
    }

    // No image list: the header shows a check box.
    CRect box(rect.left, rect.top + (rect.Height() - kCheckBoxSize) / 2, 0, 0);
    box.right = box.left + kCheckBoxSize;
    box.bottom = box.top + kCheckBoxSize;
    COLORREF crWindow = ::GetSysColor(COLOR_WINDOW);
    COLORREF crOldBk = pDC->SetBkColor(crWindow);
    pDC->FillSolidRect(&box, crWindow);
    CBrush frame(RGB(51, 102, 153));
    pDC->FrameRect(&box, &frame);
    // Seven 3-pixel vertical strokes form the tick. The first four step down and left from (9, 3)
    // in the box; the other three step up and left.
    if (lphdi->iImage == XHEADERCTRL_CHECKED_IMAGE) {
        CPen pen(PS_SOLID, 1, RGB(51, 153, 51));
        CPen* pOldPen = pDC->SelectObject(&pen);
        int x = box.left + 9, y = box.top + 3;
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
        pDC->SelectObject(pOldPen);
    }
    pDC->SetBkColor(crOldBk);
    // Reports the box size whatever the image value, so the text always starts after the box.
    return kCheckBoxSize;
}

int CXHeaderCtrl::DrawBitmap(CDC* pDC, CRect rect, LPHDITEM, CBitmap* pBitmap, BITMAP* pBitmapInfo)
{
    // Nothing is drawn when the item is narrower than the bitmap; the bitmap is never scaled.
    if (!pBitmap || !pBitmap->GetSafeHandle() || rect.Width() < 1 || rect.Width() < pBitmapInfo->bmWidth)
        return 0;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return 0;
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    int centre = rect.CenterPoint().y;
    // Half the height, rounded away from zero for a negative height: 9 gives 4, and -7 gives -4.
    int half = pBitmapInfo->bmHeight >= 0 ? pBitmapInfo->bmHeight / 2 : -((1 - pBitmapInfo->bmHeight) / 2);
    // Right-aligned in the rectangle and centred on its middle row.
    BOOL ok = pDC->BitBlt(rect.right - pBitmapInfo->bmWidth, centre - half, pBitmapInfo->bmWidth,
                          pBitmapInfo->bmHeight, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
    // A failed copy reports width 0, so the text keeps that space.
    return ok ? pBitmapInfo->bmWidth : 0;
}

int CXHeaderCtrl::DrawText(CDC* pDC, CRect rect, LPHDITEM lphdi)
{
    CSize size(0, 0);
    // The extent is measured even when no text is drawn. The result is the text width capped at
    // the rectangle width and never below 0: text 80 pixels wide in a 50-pixel rectangle returns
    // 50.
    if (lphdi->pszText)
        size = pDC->GetTextExtent(lphdi->pszText, lstrlen(lphdi->pszText));
    if (rect.Width() > 0 && lphdi->pszText && lphdi->pszText[0] && (lphdi->fmt & HDF_STRING)) {
        pDC->SetTextColor(m_rgbText);
        // A fixed format overrides each item's alignment. With the default (UINT)-1, centre wins
        // over right, and right wins over left.
        UINT nFormat = m_nFormat;
        if (nFormat == (UINT)-1) {
            if (lphdi->fmt & HDF_CENTER)
                nFormat = DT_CENTER;
            else if (lphdi->fmt & HDF_RIGHT)
                nFormat = DT_RIGHT;
            else
                nFormat = DT_LEFT;
        }
        pDC->DrawText(lphdi->pszText, -1, &rect,
                      nFormat | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    int result = size.cx < rect.Width() ? size.cx : rect.Width();
    return result < 0 ? 0 : result;
}

void CXHeaderCtrl::OnSysColorChange()
{
    CHeaderCtrl::OnSysColorChange();
    // Colours are read again after the base class has handled the change.
    ReadSysColors();
}

void CXHeaderCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click counts as a second press, so a divider double click does not size the column.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

LRESULT CXHeaderCtrl::OnInsertItem(WPARAM, LPARAM)
{
    // Inserts and deletes go straight to the control's default handling.
    return Default();
}

LRESULT CXHeaderCtrl::OnDeleteItem(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CXHeaderCtrl::OnSetImageList(WPARAM, LPARAM lParam)
{
    HIMAGELIST hImages = (HIMAGELIST)lParam;
    // The first image's size stands for every image. A null or empty list leaves the stored size
    // as it was.
    if (hImages && ImageList_GetImageCount(hImages) > 0) {
        IMAGEINFO info = {};
        if (ImageList_GetImageInfo(hImages, 0, &info)) {
            m_iconWidth = info.rcImage.right - info.rcImage.left;
            m_iconHeight = info.rcImage.bottom - info.rcImage.top;
        }
    }
    return Default();
}

LRESULT CXHeaderCtrl::OnLayout(WPARAM, LPARAM lParam)
{
    LPHDLAYOUT lphdlayout = (LPHDLAYOUT)lParam;
    if (m_bExtendRect && lphdlayout && lphdlayout->prc)
        lphdlayout->prc->right += ::GetSystemMetrics(SM_CXBORDER) * 2;
    return Default();
}
