/*
 * Holds two toolbar helpers. The first is a combo box that keeps a short list of recent entries.
 * The second is a toolbar whose images come from 24-bit masked image lists built out of bitmap
 * resources, and whose buttons can drop down a menu. The toolbar records each drop-down button's
 * command and menu; on TBN_DROPDOWN it looks up the button and tracks the first popup of that menu
 * below it. An IDOK command reaching the toolbar takes the combo box text, shows it, and files it
 * at the top of the history.
 */
#include "truecolortoolbar.h"

// ---- history combo box ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSmartComboBox, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CSmartComboBox::CSmartComboBox()
    : m_nMaxStrings(10), m_nFontHeight(-10), m_nFontWeight(FW_NORMAL), m_strFontFace(_T("MS Sans Serif"))
{
}

CSmartComboBox::~CSmartComboBox() {}

int CSmartComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A font failure returns -1, which makes the whole combo box creation fail.
    if (!CreateComboFont(m_nFontHeight, m_nFontWeight, m_strFontFace))
        return -1;
    return 0;
}

BOOL CSmartComboBox::CreateComboFont(int nHeight, int nWeight, LPCTSTR lpszFaceName)
{
    CFont* pFont = nullptr;
    // On double-byte systems the stock system font is used and the height, weight and face are
    // ignored.
    if (::GetSystemMetrics(SM_DBCSENABLED)) {
        pFont = CFont::FromHandle((HFONT)::GetStockObject(SYSTEM_FONT));
    } else {
        m_font.DeleteObject();
        LOGFONT lf = {};
        lf.lfHeight = nHeight;
        lf.lfWeight = nWeight;
        // A face name longer than the LOGFONT field is cut short to fit, and the result always
        // ends with a null.
        lstrcpyn(lf.lfFaceName, lpszFaceName ? lpszFaceName : _T(""), LF_FACESIZE);
        if (!m_font.CreateFontIndirect(&lf))
            return FALSE;
        pFont = &m_font;
    }
    SetFont(pFont, TRUE);
    return TRUE;
}

int CSmartComboBox::AddToHistory(int nIndex, LPCTSTR lpszText)
{
    if (!lpszText || !*lpszText)
        return -1;
    // An entry that is already there is moved instead of repeated. Example: inserting "a" at 2
    // into a, b, c deletes index 0, moves the point to 1, and gives b, a, c.
    int nFound = FindStringExact(-1, lpszText);
    if (nFound != CB_ERR) {
        // Entries above the insertion point move up by one when it goes; an entry at the
        // insertion point itself leaves the point where it is.
        DeleteString(nFound);
        if (nFound < nIndex)
            nIndex--;
    }
    // When the list is full, the oldest entry (the last one) is dropped before the insert.
    if (GetCount() >= m_nMaxStrings)
        DeleteString(GetCount() - 1);
    // The index is clamped after the deletions, so an out-of-range index inserts at the nearest
    // end.
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > GetCount())
        nIndex = GetCount();
    return InsertString(nIndex, lpszText);
}

// ---- toolbar ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTrueColorToolBar, CToolBar)
    ON_NOTIFY_REFLECT(TBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

CTrueColorToolBar::CTrueColorToolBar() : m_bDropDownStyle(FALSE) {}

CTrueColorToolBar::~CTrueColorToolBar() {}

BOOL CTrueColorToolBar::LoadTrueColorToolBar(int nBtnWidth, UINT uToolBar, UINT uToolBarHot,
                                             UINT uToolBarDisabled)
{
    // The normal image list is required. A zero hot or disabled id skips that list, and the first
    // failure stops the loading, leaving any lists already set in place.
    if (!SetTrueColorBitmap(TB_SETIMAGELIST, uToolBar, nBtnWidth))
        return FALSE;
    if (uToolBarHot && !SetTrueColorBitmap(TB_SETHOTIMAGELIST, uToolBarHot, nBtnWidth))
        return FALSE;
    if (uToolBarDisabled && !SetTrueColorBitmap(TB_SETDISABLEDIMAGELIST, uToolBarDisabled, nBtnWidth))
        return FALSE;
    return TRUE;
}

BOOL CTrueColorToolBar::SetTrueColorBitmap(UINT uToolBarType, UINT uToolBar, int nBtnWidth)
{
    if (nBtnWidth <= 0 || !GetSafeHwnd())
        return FALSE;
    HBITMAP hBitmap = (HBITMAP)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(uToolBar), IMAGE_BITMAP,
                                           0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (!hBitmap)
        return FALSE;
    // The bitmap is freed when bmp goes out of scope, after the image list has copied its images
    // out of it.
    CBitmap bmp;
    bmp.Attach(hBitmap);

    DIBSECTION ds = {};
    if (!::GetObject(hBitmap, sizeof(ds), &ds) || ds.dsBm.bmWidth <= 0)
        return FALSE;
    const int nWidth = ds.dsBm.bmWidth;
    const int nHeight = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
    // Gives the list's starting size. Example: a 160-pixel-wide strip with 16-pixel buttons holds
    // 10 images; any leftover width is still added, as the image list splits the strip by button
    // width.
    const int nCount = nWidth / nBtnWidth;

    // The first pixel of the data is the transparent colour (the lower-left one of a bottom-up
    // bitmap). Its bytes are blue, green, red for the 24- and 32-bit images this toolbar is
    // drawn from; other depths are read through a device context so the colour stays right.
    COLORREF crMask;
    const BYTE* pBits = static_cast<const BYTE*>(ds.dsBm.bmBits);
    if (pBits && ds.dsBm.bmBitsPixel >= 24) {
        crMask = RGB(pBits[2], pBits[1], pBits[0]);
    } else {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
        // A positive height means a bottom-up bitmap, whose first data row is the bottom row at
        // nHeight - 1.
        crMask = ::GetPixel(hdc, 0, ds.dsBm.bmHeight > 0 ? nHeight - 1 : 0);
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
    }

    HIMAGELIST hImages = ImageList_Create(nBtnWidth, nHeight, ILC_COLOR24 | ILC_MASK, nCount, 0);
    if (!hImages)
        return FALSE;
    if (ImageList_AddMasked(hImages, hBitmap, crMask) == -1) {
        ImageList_Destroy(hImages);
        return FALSE;
    }
    // The toolbar keeps the image list for its lifetime.
    SendMessage(uToolBarType, 0, (LPARAM)hImages);
    return TRUE;
}

int CTrueColorToolBar::AddDropDownButton(CWnd* pParent, UINT uButtonID, UINT uMenuID)
{
    if (!m_bDropDownStyle) {
        // The extended style that draws drop-down arrows is set the first time only.
        SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        m_bDropDownStyle = TRUE;
    }
    int nIndex = CommandToIndex(uButtonID);
    // An id with no button on the toolbar is still recorded, but its button gets no drop-down
    // style.
    if (nIndex >= 0)
        SetButtonStyle(nIndex, GetButtonStyle(nIndex) | TBSTYLE_DROPDOWN);
    stDropDownInfo info = {uButtonID, uMenuID, pParent};
    // A repeated button id adds another entry, but OnDropDown only ever uses the first match.
    return (int)m_dropDowns.Add(info);
}

void CTrueColorToolBar::OnDropDown(NMHDR* pNotifyStruct, LRESULT* pResult)
{
    NMTOOLBAR* pNMToolBar = reinterpret_cast<NMTOOLBAR*>(pNotifyStruct);
    for (INT_PTR i = 0; i < m_dropDowns.GetSize(); i++) {
        stDropDownInfo& info = m_dropDowns[i];
        if (info.uButtonID != (UINT)pNMToolBar->iItem)
            continue;
        CMenu menu;
        if (!menu.LoadMenu(info.uMenuID))
            break;
        CMenu* pPopup = menu.GetSubMenu(0);
        if (!pPopup)
            break;
        CRect rc;
        SendMessage(TB_GETRECT, (WPARAM)pNMToolBar->iItem, (LPARAM)&rc);
        ClientToScreen(&rc);
        TPMPARAMS tpm = {};
        tpm.cbSize = sizeof(tpm);
        // The button's screen rectangle is excluded. With TPM_VERTICAL, a menu that does not fit
        // below the button opens above it instead of covering it.
        tpm.rcExclude = rc;
        // The menu's commands go to the parent given for the button, or to the toolbar itself when
        // none was given.
        HWND hOwner = info.pParent ? info.pParent->GetSafeHwnd() : m_hWnd;
        ::TrackPopupMenuEx(pPopup->GetSafeHmenu(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL,
                           rc.left, rc.bottom, hOwner, &tpm);
        break;
    }
    if (pResult)
        *pResult = TBDDRET_DEFAULT;
}

BOOL CTrueColorToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == IDOK && lParam == 0 && m_comboBox.GetSafeHwnd()) {
        // The command goes ahead only when the edit selection is not at position 0 at both ends.
        if (m_comboBox.GetEditSel() != 0) {
            CString strCommand;
            m_comboBox.GetWindowText(strCommand);
            CString strMessage;
            strMessage.Format(_T("Command from ComboBox[%d]: %s"), 1, (LPCTSTR)strCommand);
            AfxMessageBox(strMessage);
            // The text is filed at the top of the history and the edit field is cleared for the
            // next entry.
            m_comboBox.AddToHistory(0, strCommand);
            m_comboBox.SetWindowText(_T(""));
        }
    }
    return CToolBar::OnCommand(wParam, lParam);
}
