/*
 * Control bars: a base that answers the frame's layout and idle-update messages, a toolbar over
 * the system toolbar control, and a status bar over the system status control. During layout each
 * visible, aligned bar cuts its strip from the rectangle in the WM_SIZEPARENT record and shrinks
 * that rectangle for the bars after it. At idle time each visible bar passes its items through its
 * own CCmdUI subclass and DoUpdate against the docking frame, so update handlers can enable, check
 * or relabel buttons and panes. The status bar keeps each pane's id, style, width and text in
 * m_panes and rebuilds the control's parts from them.
 */
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd* CControlBar::GetDockingFrame() const
{
    // Prefers the owner when it is a frame; both bars' CreateEx make the window passed as parent
    // the owner. Otherwise it falls back to the parent frame. The update pass and SetIndicators
    // use the result as DoUpdate's target.
    CWnd* pOwner = GetOwner();
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pOwner);
    return pFrame != nullptr ? pFrame : GetParentFrame();
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    // A hidden bar takes no space and leaves the rectangle to the bars after it.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    DWORD dwAlign = m_dwStyle & CBRS_ALIGN_ANY;
    if (dwAlign == 0)
        return 0;
    bool bHorz = (dwAlign & CBRS_ORIENT_HORZ) != 0;
    CSize size = CalcFixedLayout(lpLayout->bStretch, bHorz);
    CRect rect(&lpLayout->rect);
    CSize sizeAvail = rect.Size();
    // Only the length is clipped to the room left, never the thickness, so a stretched bar's 32767
    // becomes the full width.
    if (bHorz)
        size.cx = std::min(size.cx, (LONG)sizeAvail.cx);
    else
        size.cy = std::min(size.cy, (LONG)sizeAvail.cy);
    // The bar takes its strip from the chosen edge, and the shared rectangle shrinks by the same
    // amount. With rect (0, 0, 800, 500) and a 26-pixel top bar, the bar gets (0, 0, 800, 26) and
    // the next bar starts at top 26.
    if (dwAlign & CBRS_ALIGN_TOP) {
        rect.bottom = rect.top + size.cy;
        lpLayout->rect.top += size.cy;
    } else if (dwAlign & CBRS_ALIGN_BOTTOM) {
        rect.top = rect.bottom - size.cy;
        lpLayout->rect.bottom -= size.cy;
    } else if (dwAlign & CBRS_ALIGN_LEFT) {
        rect.right = rect.left + size.cx;
        lpLayout->rect.left += size.cx;
    } else if (dwAlign & CBRS_ALIGN_RIGHT) {
        rect.left = rect.right - size.cx;
        lpLayout->rect.right -= size.cx;
    }
    // sizeTotal adds up thickness across the bars and keeps the largest width: bars of 800x26 and
    // 800x20 take a zero total to (800, 46).
    if (bHorz)
        lpLayout->sizeTotal.cy += size.cy;
    else
        lpLayout->sizeTotal.cx += size.cx;
    lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
    // With no deferred-position batch the call only measures: the record is updated but the bar is
    // not moved.
    if (lpLayout->hDWP != nullptr)
        AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // wParam is the disable-if-no-handler flag. Hidden bars, and bars with no frame to ask, are
    // skipped.
    if (GetStyle() & WS_VISIBLE) {
        CFrameWnd* pTarget = GetDockingFrame();
        if (pTarget != nullptr)
            OnUpdateCmdUI(pTarget, (BOOL)wParam);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// CToolBar

class CToolCmdUI : public CCmdUI {
public:
    // Goes by command id, since IsButtonEnabled and EnableButton are given m_nID, and it sends
    // only on a real change. Comparing through ! makes any nonzero BOOL count as on, so bWas 1 and
    // bOn 4 send nothing.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CToolBarCtrl* pBar = (CToolBarCtrl*)m_pOther;
        BOOL bWas = pBar->IsButtonEnabled((int)m_nID);
        if (!bWas != !bOn)
            pBar->EnableButton((int)m_nID, bOn);
    }
    // Goes by position. It reads style and state, clears checked and indeterminate, then sets
    // checked for 1 or indeterminate for 2; any other value leaves both clear. It writes back when
    // the state changed or the button is not yet BTNS_CHECK, so the first SetCheck turns a plain
    // button into a check button.
    void SetCheck(int nCheck) override
    {
        CToolBarCtrl* pBar = (CToolBarCtrl*)m_pOther;
        TBBUTTONINFOW tbi{};
        tbi.cbSize = sizeof(tbi);
        tbi.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
        pBar->SendMessage(TB_GETBUTTONINFOW, m_nIndex, (LPARAM)&tbi);
        BYTE state = tbi.fsState & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (nCheck == 1)
            state |= TBSTATE_CHECKED;
        else if (nCheck == 2)
            state |= TBSTATE_INDETERMINATE;
        if (state != tbi.fsState || !(tbi.fsStyle & BTNS_CHECK)) {
            tbi.fsState = state;
            tbi.fsStyle |= BTNS_CHECK;
            pBar->SendMessage(TB_SETBUTTONINFOW, m_nIndex, (LPARAM)&tbi);
        }
    }
    void SetText(LPCTSTR) override {}
};

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// A flat toolbar leaves its background to the frame, which may not paint; the bar paints it.
BOOL CToolBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

CToolBar::~CToolBar()
{
    // The bar owns the bitmap last stored by SetBitmap and deletes it here.
    if (m_hbmImageWell != nullptr)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    // m_dwStyle keeps only the CBRS_ bits, which OnSizeParent reads; the next step strips them
    // from the window style.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (m_dwStyle & CBRS_ALIGN_ANY) {
        // nothing else to adjust: the bar lays itself out along that edge
    }
    // CCS_NOPARENTALIGN and CCS_NORESIZE stop the control from placing and sizing itself, because
    // OnSizeParent does the layout.
    DWORD dwWinStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE |
                       CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, nullptr, dwWinStyle, CRect(0, 0, 100, 100), pParentWnd, nID))
        return FALSE;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    SetOwner(pParentWnd);
    SendMessage(TB_SETPARENT, (WPARAM)pParentWnd->GetSafeHwnd());
    // Applies sizes recorded before the window existed; while m_hWnd is null, SetSizes only stores
    // them.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == nullptr)
        return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    Invalidate();
}

// Toolbar resources hold: version (1), image width, image height, count, then the command
// ids of the buttons (0 for a separator), all 16-bit.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceW(hInst, lpszResourceName, RT_TOOLBAR);
    if (hRsrc == nullptr)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    if (hGlobal == nullptr)
        return FALSE;
    const WORD* pData = (const WORD*)::LockResource(hGlobal);
    DWORD cb = ::SizeofResource(hInst, hRsrc);
    if (pData == nullptr || cb < 8)
        return FALSE;
    WORD wWidth, wHeight;
    std::vector<UINT> items;
    // A version-1 resource 1, 16, 15, 3, 100, 0, 101 needs at least 8 + 2 * 3 = 14 bytes and
    // yields items 100, 0 and 101 with 16x15 images. Any other first word is read as the 32-bit
    // layout.
    if (pData[0] == 1) {
        wWidth = pData[1];
        wHeight = pData[2];
        WORD wCount = pData[3];
        if (cb < (DWORD)(8 + 2 * wCount))
            return FALSE;
        for (WORD i = 0; i < wCount; i++)
            items.push_back(pData[4 + i]);
    } else {
        // The layout the GNU resource compiler writes for a TOOLBAR statement: width, height,
        // count and the commands, all 32-bit.
        const DWORD* pd = (const DWORD*)pData;
        if (cb < 12)
            return FALSE;
        wWidth = (WORD)pd[0];
        wHeight = (WORD)pd[1];
        DWORD dwCount = pd[2];
        // Capping the count at 0xFFFF keeps it within the WORD it is narrowed to below, and keeps
        // 12 + 4 * dwCount from overflowing a DWORD.
        if (dwCount > 0xFFFF || cb < 12 + 4 * dwCount)
            return FALSE;
        for (DWORD i = 0; i < dwCount; i++)
            items.push_back(pd[3 + i]);
    }
    WORD wCount = (WORD)items.size();
    BOOL bResult = SetButtons(items.data(), wCount);
    if (bResult) {
        // Buttons are 7 pixels larger than their images each way, so 16x15 images give 23x22
        // buttons. SetSizes must come before LoadBitmap, because SetBitmap counts images by
        // dividing the bitmap's width by m_sizeImage.cx.
        SetSizes(CSize(wWidth + 7, wHeight + 7), CSize(wWidth, wHeight));
        bResult = LoadBitmap(lpszResourceName);
    }
    return bResult;
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HBITMAP hbm = nullptr;
    if (IS_INTRESOURCE(lpszResourceName))
        hbm = ::CreateMappedBitmap(hInst, (INT_PTR)lpszResourceName, 0, nullptr, 0);
    if (hbm == nullptr)
        hbm = (HBITMAP)::LoadImageW(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    if (hbm == nullptr)
        return FALSE;
    return SetBitmap(hbm);
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    BITMAP bm{};
    ::GetObjectW(hbmImageWell, sizeof(bm), &bm);
    // A 160-pixel strip of 16-pixel images counts 10; with no image width set yet, the count is 0.
    int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    TBADDBITMAP tbab{};
    tbab.hInst = nullptr;
    tbab.nID = (UINT_PTR)hbmImageWell;
    // A later bitmap replaces the current one, which is deleted only after the control accepts the
    // swap; the first bitmap is added instead. On failure m_hbmImageWell keeps the old bitmap and
    // the new handle is not stored.
    if (m_hbmImageWell != nullptr) {
        TBREPLACEBITMAP tbrb{};
        tbrb.hInstOld = nullptr;
        tbrb.nIDOld = (UINT_PTR)m_hbmImageWell;
        tbrb.hInstNew = nullptr;
        tbrb.nIDNew = (UINT_PTR)hbmImageWell;
        tbrb.nButtons = nImages;
        if (!SendMessage(TB_REPLACEBITMAP, 0, (LPARAM)&tbrb))
            return FALSE;
        ::DeleteObject(m_hbmImageWell);
    } else if (SendMessage(TB_ADDBITMAP, (WPARAM)nImages, (LPARAM)&tbab) == -1) {
        return FALSE;
    }
    m_hbmImageWell = hbmImageWell;
    Invalidate();
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    int nCount = (int)SendMessage(TB_BUTTONCOUNT);
    while (nCount--)
        SendMessage(TB_DELETEBUTTON, 0);
    int iImage = 0;
    for (int i = 0; i < nIDCount; i++) {
        TBBUTTON button{};
        if (lpIDArray == nullptr || lpIDArray[i] == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
            button.iBitmap = 6;
            button.idCommand = 0;
        } else {
            button.fsStyle = TBSTYLE_BUTTON;
            button.fsState = TBSTATE_ENABLED;
            // Images are numbered across real buttons only, so ids 100, separator, 101 use images
            // 0 and 1.
            button.iBitmap = iImage++;
            button.idCommand = (int)lpIDArray[i];
        }
        if (!SendMessage(TB_ADDBUTTONSW, 1, (LPARAM)&button))
            return FALSE;
    }
    return TRUE;
}

int CToolBar::GetCount() const { return (int)SendMessage(TB_BUTTONCOUNT); }
int CToolBar::CommandToIndex(UINT nIDFind) const { return (int)SendMessage(TB_COMMANDTOINDEX, nIDFind); }

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
    return (UINT)button.idCommand;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

// The button style packs the control's style bits in the low word and its state bits in the
// high word, with the enabled bit inverted (TBBS_DISABLED), both ways: a style read, changed
// and written back leaves the button as enabled or disabled as it was.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
    return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTONINFOW tbi{};
    tbi.cbSize = sizeof(tbi);
    tbi.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    tbi.fsStyle = (BYTE)LOWORD(nStyle);
    tbi.fsState = (BYTE)HIWORD(nStyle);
    // TBBS_DISABLED is the enabled bit inverted
    tbi.fsState ^= TBSTATE_ENABLED;
    SendMessage(TB_SETBUTTONINFOW, (WPARAM)nIndex, (LPARAM)&tbi);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
    nID = (UINT)button.idCommand;
    nStyle = MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
    iImage = button.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTONINFOW tbi{};
    tbi.cbSize = sizeof(tbi);
    // The mask has no TBIF_STATE, so the state half of nStyle is ignored here, unlike in
    // SetButtonStyle. For a separator, iImage becomes its width through TBIF_SIZE.
    tbi.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_BYINDEX;
    tbi.idCommand = (int)nID;
    tbi.fsStyle = (BYTE)LOWORD(nStyle);
    tbi.iImage = iImage;
    if (tbi.fsStyle & TBSTYLE_SEP) {
        tbi.dwMask |= TBIF_SIZE;
        tbi.cx = (WORD)iImage;
        tbi.dwMask &= ~TBIF_IMAGE;
    }
    SendMessage(TB_SETBUTTONINFOW, (WPARAM)nIndex, (LPARAM)&tbi);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTONINFOW tbi{};
    tbi.cbSize = sizeof(tbi);
    tbi.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    tbi.pszText = (LPWSTR)lpszText;
    return (BOOL)SendMessage(TB_SETBUTTONINFOW, (WPARAM)nIndex, (LPARAM)&tbi);
}

CString CToolBar::GetButtonText(int nIndex) const
{
    wchar_t buf[256] = {0};
    TBBUTTONINFOW tbi{};
    tbi.cbSize = sizeof(tbi);
    tbi.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    tbi.pszText = buf;
    tbi.cchText = 256;
    SendMessage(TB_GETBUTTONINFOW, (WPARAM)nIndex, (LPARAM)&tbi);
    return buf;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeButton((DWORD)SendMessage(TB_GETBUTTONSIZE));
    // A fixed m_cyHeight wins. Otherwise the height is the button height plus the top and bottom
    // borders plus 4, so a 22-pixel button with 2-pixel borders gives 30.
    int cy = m_cyHeight > 0 ? m_cyHeight : sizeButton.cy + m_cyTopBorder + m_cyBottomBorder + 4;
    if (bHorz) {
        SIZE total{};
        SendMessage(TB_GETMAXSIZE, 0, (LPARAM)&total);
        // A stretched bar asks for 32767 along its length, which OnSizeParent clips to the room
        // left.
        return CSize(bStretch ? 32767 : total.cx + m_cxLeftBorder + m_cxRightBorder, cy);
    }
    return CSize(sizeButton.cx + 4, bStretch ? 32767 : cy * GetCount());
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Each non-separator button goes through DoUpdate with its position in m_nIndex and its
    // command in m_nID. UpdateDialogControls then gets the same frame and flag.
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)GetCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        TBBUTTON button{};
        SendMessage(TB_GETBUTTON, state.m_nIndex, (LPARAM)&button);
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        state.m_nID = (UINT)button.idCommand;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---------------------------------------------------------------------------------------
// CStatusBar

class CStatusCmdUI : public CCmdUI {
public:
    // Disabling keeps the pane's text, but SetPaneText shows it blank while SBPS_DISABLED is set.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        UINT nStyle = pBar->GetPaneStyle((int)m_nIndex);
        UINT nNew = bOn ? (nStyle & ~SBPS_DISABLED) : (nStyle | SBPS_DISABLED);
        if (nNew != nStyle)
            pBar->SetPaneStyle((int)m_nIndex, nNew);
    }
    // Any nonzero check, 2 included, sets SBPS_POPOUT; SetPaneStyle ignores a write that changes
    // nothing.
    void SetCheck(int nCheck) override
    {
        CStatusBar* pBar = (CStatusBar*)m_pOther;
        UINT nStyle = pBar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
        if (nCheck != 0)
            nStyle |= SBPS_POPOUT;
        pBar->SetPaneStyle((int)m_nIndex, nStyle);
    }
    void SetText(LPCTSTR lpszText) override { ((CStatusBar*)m_pOther)->SetPaneText((int)m_nIndex, lpszText); }
};

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD dwWinStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY;
    if (pParentWnd != nullptr && (pParentWnd->GetStyle() & WS_THICKFRAME))
        dwWinStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, dwWinStyle, CRect(0, 0, 100, 20), pParentWnd, nID))
        return FALSE;
    SetOwner(pParentWnd);
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    SendMessage(WM_SETFONT, (WPARAM)hFont);
    return TRUE;
}

static CString IndicatorText(UINT nID)
{
    CString s;
    // A string resource with the pane's id wins. The key indicators fall back to fixed names, and
    // any other id gets empty text.
    if (s.LoadString(nID))
        return s;
    switch (nID) {
    case ID_INDICATOR_CAPS: return L"CAP";
    case ID_INDICATOR_NUM: return L"NUM";
    case ID_INDICATOR_SCRL: return L"SCRL";
    case ID_INDICATOR_OVR: return L"OVR";
    case ID_INDICATOR_REC: return L"REC";
    case ID_INDICATOR_EXT: return L"EXT";
    default: return s;
    }
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    CClientDC dc(nullptr);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, (HGDIOBJ)SendMessage(WM_GETFONT));
    for (int i = 0; i < nIDCount; i++) {
        Pane pane;
        pane.nID = lpIDArray != nullptr ? lpIDArray[i] : 0;
        pane.nStyle = SBPS_NORMAL;
        pane.cxText = 0;
        if (pane.nID != ID_SEPARATOR) {
            pane.strText = IndicatorText(pane.nID);
            pane.cxText = dc.GetTextExtent(pane.strText).cx;
        } else if (i == 0) {
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
        }
        m_panes.push_back(pane);
    }
    ::SelectObject(dc.m_hDC, hOldFont);
    // Parts must exist before text is set on them, so UpdateParts runs first. FALSE skips a
    // repaint for each pane.
    UpdateParts();
    for (int i = 0; i < (int)m_panes.size(); i++)
        SetPaneText(i, m_panes[(size_t)i].strText, FALSE);
    // The panes show their state at once (a key indicator lit only while its key is on), not
    // only from the program's first idle time: start-up may keep it busy for a while first.
    CFrameWnd* pTarget = GetDockingFrame();
    if (pTarget != nullptr)
        OnUpdateCmdUI(pTarget, FALSE);
    return TRUE;
}

void CStatusBar::UpdateParts()
{
    // There is nothing to lay out before the window exists or when there are no panes; OnSize
    // calls it again later.
    if (m_hWnd == nullptr || m_panes.empty())
        return;
    CRect rc;
    GetClientRect(&rc);
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, (LPARAM)borders);
    int fixed = 0, nStretch = 0;
    for (const Pane& p : m_panes) {
        if (p.nStyle & SBPS_STRETCH)
            nStretch++;
        else
            fixed += p.cxText + 2 * borders[0] + borders[2] + 6;
    }
    int grip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    // Stretch panes share what is left after the fixed panes and the grip, never below 0. A
    // 600-pixel bar less 100 fixed and a 17-pixel grip gives 483 for one pane, or 241 each for
    // two, with the odd pixel dropped.
    int stretchWidth = std::max(0, rc.Width() - fixed - grip);
    if (nStretch > 0)
        stretchWidth /= nStretch;
    std::vector<int> rights(m_panes.size());
    int x = 0;
    for (size_t i = 0; i < m_panes.size(); i++) {
        const Pane& p = m_panes[i];
        x += (p.nStyle & SBPS_STRETCH) ? stretchWidth : p.cxText + 2 * borders[0] + borders[2] + 6;
        rights[i] = x;
    }
    // The last part's right edge is -1, so it reaches the control's right end whatever the widths
    // add up to.
    if (!rights.empty())
        rights.back() = -1;
    SendMessage(SB_SETPARTS, (WPARAM)rights.size(), (LPARAM)rights.data());
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    UpdateParts();
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); i++) {
        if (m_panes[i].nID == nIDFind)
            return (int)i;
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!SendMessage(SB_GETRECT, (WPARAM)nIndex, (LPARAM)lpRect))
        ::SetRectEmpty(lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].strText : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= (int)m_panes.size())
        return FALSE;
    Pane& p = m_panes[(size_t)nIndex];
    p.strText = lpszNewText ? lpszNewText : L"";
    // The pane's border, pop-out and owner-draw bits go in wParam beside the index as the drawing
    // type. The stored text is kept even while a disabled pane shows none.
    UINT nType = (UINT)(p.nStyle & (SBPS_NOBORDERS | SBPS_POPOUT | SBPS_OWNERDRAW));
    LPCTSTR shown = (p.nStyle & SBPS_DISABLED) ? L"" : (LPCTSTR)p.strText;
    SendMessage(SB_SETTEXTW, (WPARAM)(nIndex | nType), (LPARAM)shown);
    if (bUpdate)
        UpdateWindow();
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    const Pane& p = m_panes[(size_t)nIndex];
    nID = p.nID;
    nStyle = p.nStyle;
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    Pane& p = m_panes[(size_t)nIndex];
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = cxWidth;
    UpdateParts();
    SetPaneText(nIndex, p.strText, FALSE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return m_panes[(size_t)nIndex].nStyle; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    Pane& p = m_panes[(size_t)nIndex];
    if (p.nStyle == nStyle)
        return;
    // Only a change of SBPS_STRETCH moves part edges, so only then are the parts recomputed. Any
    // other change just re-sends the text with the new drawing flags.
    bool layout = ((p.nStyle ^ nStyle) & SBPS_STRETCH) != 0;
    p.nStyle = nStyle;
    if (layout)
        UpdateParts();
    SetPaneText(nIndex, p.strText, FALSE);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    CClientDC dc(nullptr);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, (HGDIOBJ)SendMessage(WM_GETFONT));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.m_hDC, &tm);
    ::SelectObject(dc.m_hDC, hOldFont);
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, (LPARAM)borders);
    // Asks for 32767 across whatever the flags, and OnSizeParent clips that. The height is the
    // font height without internal leading, plus two vertical borders, plus 8: 16 - 3 + 2 * 2 + 8
    // = 25.
    return CSize(32767, tm.tmHeight - tm.tmInternalLeading + 2 * borders[1] + 8);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = (UINT)m_panes.size();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // Separator panes get no update. SetIndicators calls this with FALSE, so panes without a
        // handler are not disabled at start-up.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
