// Print preview: the preview device context, the preview window and its bar, and the frame's
// preview mode.
#include "afxwin.h"
#include "afxpriv.h"
#include <algorithm>
#include <memory>

// The run-time class records let DYNAMIC_DOWNCAST check these classes, and the dynamic creation
// lets DoPrintPreview build the preview window with CRuntimeClass::CreateObject.
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)
IMPLEMENT_DYNAMIC(CPreviewBar, CControlBar)
IMPLEMENT_DYNCREATE(CPreviewView, CView)

namespace {
const int PAGE_MARGIN = 8;    // screen pixels around and between the pages shown
const int SHADOW = 3;         // the pages' drop shadow
}

// ---------------------------------------------------------------------------------------
// CPreviewDC

CPreviewDC::~CPreviewDC()
{
    // Both contexts belong to others: the screen's to the preview window's paint, the
    // printer's to the print information.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
}

// The attribute context is the printer: the setters below send mapping changes to it, so queries
// such as text extents, device caps and DPtoLP answer in printer terms, and each change is copied
// to the screen context.
void CPreviewDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
    MirrorMapping();
}

void CPreviewDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
    MirrorMapping();
}

void CPreviewDC::ReleaseOutputDC() { m_hDC = nullptr; }

// Both terms are kept at least 1 so MulDiv never divides by zero and no extent becomes zero; the
// ratio is screen pixels per printer pixel, for example 449 over a 5100-pixel-wide paper.
void CPreviewDC::SetScaleRatio(int nNumerator, int nDenominator)
{
    m_nScaleNum = std::max(nNumerator, 1);
    m_nScaleDen = std::max(nDenominator, 1);
    MirrorMapping();
}

void CPreviewDC::SetTopLeftOffset(CSize sizeTop)
{
    m_sizeTopLeft = sizeTop;
    MirrorMapping();
}

// The rectangle is in the screen context's device pixels; SelectClipRgn takes a copy of the
// region, so the handle is freed at once.
void CPreviewDC::ClipToPage(const CRect& rectPage)
{
    if (m_hDC == nullptr)
        return;
    HRGN hRgn = ::CreateRectRgnIndirect(&rectPage);
    ::SelectClipRgn(m_hDC, hRgn);
    ::DeleteObject(hRgn);
}

// Scales a printer pixel to the screen and moves it to the page's corner: with 449/5100 and an
// offset of (120, 40), printer point (2550, 0) becomes (344, 40).
void CPreviewDC::PrinterDPtoScreenDP(LPPOINT lpPoint) const
{
    lpPoint->x = ::MulDiv(lpPoint->x, m_nScaleNum, m_nScaleDen) + m_sizeTopLeft.cx;
    lpPoint->y = ::MulDiv(lpPoint->y, m_nScaleNum, m_nScaleDen) + m_sizeTopLeft.cy;
}

// Does nothing until both contexts are set, so the order of SetAttribDC and SetOutputDC does not
// matter; each later change to the scale, the offset or the printer's mapping calls this again.
// The screen's factor is (ve / we) * (num / den): the printer's own mapping followed by the screen
// scale.
void CPreviewDC::MirrorMapping()
{
    if (m_hDC == nullptr || m_hAttribDC == nullptr)
        return;
    // Logical units -> printer pixels as the attribute context maps them, then printer pixels
    // -> screen pixels by the scale, from the page's corner on the screen. Both extents are
    // multiplied rather than divided so that no precision is lost.
    POINT wo{}, vo{};
    SIZE we{}, ve{};
    ::GetWindowOrgEx(m_hAttribDC, &wo);
    ::GetWindowExtEx(m_hAttribDC, &we);
    ::GetViewportOrgEx(m_hAttribDC, &vo);
    ::GetViewportExtEx(m_hAttribDC, &ve);
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(m_hDC, we.cx * m_nScaleDen, we.cy * m_nScaleDen, nullptr);
    ::SetViewportExtEx(m_hDC, ve.cx * m_nScaleNum, ve.cy * m_nScaleNum, nullptr);
    ::SetWindowOrgEx(m_hDC, wo.x, wo.y, nullptr);
    // The printer's viewport origin is a printer pixel, so it goes through the same scale and
    // offset as any drawn point.
    POINT org = vo;
    PrinterDPtoScreenDP(&org);
    ::SetViewportOrgEx(m_hDC, org.x, org.y, nullptr);
}

// Each setter changes the printer context and returns the printer's old value, then mirrors the
// new mapping onto the screen.
int CPreviewDC::SetMapMode(int nMapMode)
{
    int nOld = ::SetMapMode(m_hAttribDC, nMapMode);
    MirrorMapping();
    return nOld;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y)
{
    POINT p{};
    ::SetViewportOrgEx(m_hAttribDC, x, y, &p);
    MirrorMapping();
    return p;
}

CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT p{};
    ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &p);
    MirrorMapping();
    return p;
}

CSize CPreviewDC::SetViewportExt(int cx, int cy)
{
    SIZE s{};
    ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    MirrorMapping();
    return s;
}

CSize CPreviewDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s{};
    ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    MirrorMapping();
    return s;
}

CSize CPreviewDC::SetWindowExt(int cx, int cy)
{
    SIZE s{};
    ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    MirrorMapping();
    return s;
}

CSize CPreviewDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s{};
    ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    MirrorMapping();
    return s;
}

// A negative count becomes 0, so nothing is drawn for it.
BOOL CPreviewDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ExtTextOut(x, y, 0, nullptr, lpszString, (UINT)std::max(nCount, 0), nullptr);
}

BOOL CPreviewDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                            LPINT lpDxWidths)
{
    if (m_hDC == nullptr)
        return FALSE;
    // The screen's fonts are not the printer's: each character advances by its width on the
    // printer, so that lines end where they end on paper.
    std::vector<INT> dx;
    // Only when the caller gave no widths. GetTextExtentExPointW fills the running ends of the
    // text in the printer's logical units; their differences are each character's advance, for
    // example ends 10, 22, 30 give advances 10, 12, 8. The screen context uses the same logical
    // mapping, so the line keeps its printed length.
    if (lpDxWidths == nullptr && nCount > 0 && m_hAttribDC != nullptr) {
        std::vector<INT> ends(nCount);
        SIZE size{};
        // If the measurement fails, dx stays empty and the screen font's own spacing is used.
        if (::GetTextExtentExPointW(m_hAttribDC, lpszString, (int)nCount, 0, nullptr, ends.data(), &size)) {
            dx.resize(nCount);
            for (UINT i = 0; i < nCount; ++i)
                dx[i] = ends[i] - (i > 0 ? ends[i - 1] : 0);
            lpDxWidths = dx.data();
        }
    }
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

// ---------------------------------------------------------------------------------------
// CPreviewBar

BEGIN_MESSAGE_MAP(CPreviewBar, CControlBar)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPreviewBar::~CPreviewBar()
{
    // The bar owns its CButton objects, including any created before a failed Create.
    for (CWnd* p : m_buttons)
        delete p;
}

// The buttons are laid out left to right, 4 pixels apart, and run from y 4 to 28, inside the
// 32-pixel height that CalcFixedLayout asks for. Each button is as wide as the wider of its own
// text and the "Pre&v Page" text, plus 16, so the buttons come out nearly equal in width. A failed
// button returns FALSE with the earlier buttons already in m_buttons.
BOOL CPreviewBar::Create(CFrameWnd* pFrame, CWnd* pCommandTarget)
{
    m_dwStyle = CBRS_TOP;
    m_pTarget = pCommandTarget;
    // The class gives an arrow cursor and the button-face colour as its background.
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    if (!CWnd::CreateEx(0, lpszClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pFrame,
                        AFX_IDW_PREVIEW_BAR))
        return FALSE;
    SetOwner(pFrame);

    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    // The system's message font when the metrics can be read, otherwise the stock GUI font.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        m_font.CreateFontIndirect(&ncm.lfMessageFont);
    else
        m_font.Attach(::GetStockObject(DEFAULT_GUI_FONT));

    static const struct {
        UINT nID;
        LPCWSTR text;
    } buttons[] = {
        {AFX_ID_PREVIEW_PRINT, L"&Print..."},  {AFX_ID_PREVIEW_NEXT, L"&Next Page"},
        {AFX_ID_PREVIEW_PREV, L"Pre&v Page"},  {AFX_ID_PREVIEW_NUMPAGE, L"&Two Page"},
        {AFX_ID_PREVIEW_ZOOMIN, L"Zoom &In"},  {AFX_ID_PREVIEW_ZOOMOUT, L"Zoom &Out"},
        {AFX_ID_PREVIEW_CLOSE, L"&Close"},
    };
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_font);
    int x = 4;
    for (const auto& b : buttons) {
        int cx = std::max((int)dc.GetTextExtent(L"Pre&v Page").cx, (int)dc.GetTextExtent(b.text).cx) + 16;
        CButton* pButton = new CButton;
        m_buttons.push_back(pButton);
        if (!pButton->Create(b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(x, 4, x + cx, 28), this, b.nID))
            return FALSE;
        pButton->SetFont(&m_font);
        x += cx + 4;
    }
    dc.SelectObject(pOld);
    return TRUE;
}

// A width of 32767 lets the frame give the bar its full width; the height fits the buttons and
// their 4-pixel margins.
CSize CPreviewBar::CalcFixedLayout(BOOL, BOOL) { return CSize(32767, 32); }

// Returns null when no created button has that ID.
CWnd* CPreviewBar::GetButton(UINT nID)
{
    for (CWnd* p : m_buttons)
        if (p->GetSafeHwnd() != nullptr && (UINT)p->GetDlgCtrlID() == nID)
            return p;
    return nullptr;
}

// Each button's state comes from the preview view's update handlers. m_pOther lets CCmdUI enable
// the button or change its text, as it does with the Two Page/One Page label. FALSE leaves buttons
// with no update handler, such as Print and Close, enabled.
void CPreviewBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (m_pTarget == nullptr || m_pTarget->GetSafeHwnd() == nullptr)
        return;
    for (CWnd* p : m_buttons) {
        if (p->GetSafeHwnd() == nullptr)
            continue;
        CCmdUI state;
        state.m_nID = (UINT)p->GetDlgCtrlID();
        state.m_pOther = p;
        state.DoUpdate(m_pTarget, FALSE);
    }
}

// Only button clicks pass. The notification code is cleared, so the view receives a plain command,
// the same as one from a menu.
BOOL CPreviewBar::OnCommand(WPARAM wParam, LPARAM)
{
    if (m_pTarget == nullptr || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    // The preview window keeps the keyboard (a pressed button would take it); Close
    // destroys the window, so it is looked for again afterwards.
    HWND hTarget = m_pTarget->GetSafeHwnd();
    ::SendMessageW(hTarget, WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
    if (::IsWindow(hTarget))
        ::SetFocus(hTarget);
    return TRUE;
}

// Fills with the button face itself and returns TRUE, so no default erase follows.
BOOL CPreviewBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// The frame under a preview

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, void* pVoidState)
{
    // A null state changes nothing: the frame needs it to remember what it hid.
    CPrintPreviewState* pState = static_cast<CPrintPreviewState*>(pVoidState);
    if (pState == nullptr)
        return;
    if (bPreview) {
        // Entering the preview records the menu, the bars it hid and the main pane in the state.
        // Leaving uses that record, so a bar that was already hidden stays hidden.
        m_pPreviewState = pState;
        pState->hMenu = ::GetMenu(m_hWnd);
        if (pState->hMenu != nullptr)
            ::SetMenu(m_hWnd, nullptr);
        // Every control bar but the status bar (which shows the page numbers) rests.
        for (HWND h = ::GetTopWindow(m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
            CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
            if (pBar != nullptr && ::IsWindowVisible(h) && ::GetDlgCtrlID(h) != AFX_IDW_STATUS_BAR) {
                pState->hiddenBars.push_back(h);
                ::ShowWindow(h, SW_HIDE);
            }
        }
        // The view pane gives up AFX_IDW_PANE_FIRST, so the preview window can be created under
        // that ID, and it is hidden under the spare ID until the preview ends.
        HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
        if (hPane != nullptr) {
            pState->hWndMainPane = hPane;
            ::SetWindowLongPtrW(hPane, GWLP_ID, AFX_IDW_PANE_SAVE);
            ::ShowWindow(hPane, SW_HIDE);
        }
    } else {
        // Each window is checked before use because any of them may have been destroyed during the
        // preview. When the preview closes normally, OnEndPrintPreview has destroyed the preview
        // window first, so the restored ID is free.
        if (pState->hWndMainPane != nullptr && ::IsWindow(pState->hWndMainPane)) {
            ::SetWindowLongPtrW(pState->hWndMainPane, GWLP_ID, pState->nIDMainPane);
            ::ShowWindow(pState->hWndMainPane, SW_SHOW);
        }
        for (HWND h : pState->hiddenBars)
            if (::IsWindow(h))
                ::ShowWindow(h, SW_SHOWNOACTIVATE);
        if (pState->hMenu != nullptr && ::IsMenu(pState->hMenu)) {
            ::SetMenu(m_hWnd, pState->hMenu);
            ::DrawMenuBar(m_hWnd);
        }
        // The frame drops the preview state before its menu and idle prompt are refreshed.
        // RecalcLayout below then lays out the bars in both directions.
        m_pPreviewState = nullptr;
        OnUpdateFrameMenu(nullptr);
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
    RecalcLayout();
}

// ---------------------------------------------------------------------------------------
// CView: starting and ending a preview

void CView::OnFilePrintPreview()
{
    // The state records what the frame hides for the preview (menu, bars, main pane) so that
    // ending it can put them back.
    CPrintPreviewState* pState = new CPrintPreviewState;
    if (!DoPrintPreview(0, this, RUNTIME_CLASS(CPreviewView), pState))
        delete pState;
}

// Prefers the main window's frame and falls back to this view's own frame. A second preview is
// refused while the frame still holds a preview state. The order is: the printing setup, then the
// active view is noted, then the frame enters preview mode (freeing the pane ID), then the window
// and its bar are created, then layout and the first page.
BOOL CView::DoPrintPreview(UINT, CView* pPrintView, CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState)
{
    CFrameWnd* pParent = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (pParent == nullptr)
        pParent = GetParentFrame();
    if (pParent == nullptr || pParent->m_pPreviewState != nullptr || pPrintView == nullptr)
        return FALSE;
    // An object of a class that does not derive from CPreviewView is deleted.
    CObject* pObject = pPreviewViewClass->CreateObject();
    CPreviewView* pView = DYNAMIC_DOWNCAST(CPreviewView, pObject);
    if (pView == nullptr) {
        delete pObject;
        return FALSE;
    }
    // Printing is prepared before anything on the screen changes: a view that declines (or
    // no printer) leaves the frame as it was.
    if (!pView->SetPrintView(pPrintView)) {
        delete pView;
        return FALSE;
    }
    pState->pViewActiveOld = pParent->GetActiveView();
    pParent->OnSetPreviewMode(TRUE, pState);
    CCreateContext context;
    context.m_pCurrentFrame = pParent;
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, AFX_IDW_PANE_FIRST,
                       &context)) {
        // The window deleted the object; the view still ends its printing.
        pPrintView->OnEndPrinting(nullptr, nullptr);
        // The frame takes back its menu, bars and pane as on a normal close.
        pParent->OnSetPreviewMode(FALSE, pState);
        return FALSE;
    }
    // The state is handed over only once the window exists.
    pView->m_pPreviewState = pState;
    pView->m_pToolBar = new CPreviewBar;
    // The bar deletes itself when its window is destroyed, as OnDestroy relies on.
    pView->m_pToolBar->m_bAutoDelete = TRUE;
    if (!pView->m_pToolBar->Create(pParent, pView)) {
        // The close command ends printing and restores the frame through the usual path.
        pView->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        return FALSE;
    }
    pParent->RecalcLayout();
    // Setting the current page again runs the scroll-bar layout, status text and button states now
    // that the window and bar exist.
    pView->SetCurrentPage(pView->GetCurrentPage());
    pView->SetFocus();
    return TRUE;
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView)
{
    // Printing ends first, while the preview context and print information still exist.
    OnEndPrinting(pDC, pInfo);
    // The state is taken out of the preview window so its destructor does not delete it, and the
    // frame is fetched before the window is destroyed.
    CPrintPreviewState* pState = pView->m_pPreviewState;
    pView->m_pPreviewState = nullptr;
    CFrameWnd* pFrame = pView->GetParentFrame();
    pView->DestroyWindow();   // the preview window, its bar and its printing records go
    if (pFrame != nullptr)
        pFrame->OnSetPreviewMode(FALSE, pState);
    // The frame has used the state to restore itself; nothing refers to it after this.
    delete pState;
    // Reactivates this view in its own frame and gives it the keyboard, since the pane it lives in
    // is shown again.
    CFrameWnd* pOwnFrame = GetParentFrame();
    if (pOwnFrame != nullptr)
        pOwnFrame->SetActiveView(this);
    SetFocus();
}

// ---------------------------------------------------------------------------------------
// CPreviewView

BEGIN_MESSAGE_MAP(CPreviewView, CView)
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
    ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
    ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPreviewView::~CPreviewView()
{
    delete m_pPreviewDC;
    delete m_pPreviewInfo;   // deletes the printer's device context
    delete m_pPreviewState;  // only when the preview went without closing
}

// Returning FALSE leaves m_pPreviewInfo set, and the destructor frees it. PHYSICALWIDTH/HEIGHT
// give the whole sheet and PHYSICALOFFSETX/Y where the printable area starts on it. A device that
// reports no sheet size falls back to its printable area with no offset. The DPI is kept at least
// 1, because GetScale divides by it.
BOOL CPreviewView::SetPrintView(CView* pPrintView)
{
    m_pPrintView = pPrintView;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!pPrintView->OnPreparePrinting(m_pPreviewInfo))
        return FALSE;
    HDC hPrinter = m_pPreviewInfo->m_pPD->GetPrinterDC();
    if (hPrinter == nullptr)
        return FALSE;
    m_pPreviewDC = new CPreviewDC;
    m_pPreviewDC->SetAttribDC(hPrinter);
    m_sizePrinterDpi = CSize(std::max(::GetDeviceCaps(hPrinter, LOGPIXELSX), 1),
                             std::max(::GetDeviceCaps(hPrinter, LOGPIXELSY), 1));
    m_sizePaper = CSize(::GetDeviceCaps(hPrinter, PHYSICALWIDTH), ::GetDeviceCaps(hPrinter, PHYSICALHEIGHT));
    m_sizeOffset = CSize(::GetDeviceCaps(hPrinter, PHYSICALOFFSETX), ::GetDeviceCaps(hPrinter, PHYSICALOFFSETY));
    if (m_sizePaper.cx <= 0 || m_sizePaper.cy <= 0) {
        m_sizePaper = CSize(::GetDeviceCaps(hPrinter, HORZRES), ::GetDeviceCaps(hPrinter, VERTRES));
        m_sizeOffset = CSize(0, 0);
    }
    m_sizePaper.cx = std::max((int)m_sizePaper.cx, 1);
    m_sizePaper.cy = std::max((int)m_sizePaper.cy, 1);
    // Two pages only when the print information asks for exactly two.
    m_nPagesWanted = m_pPreviewInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    // The view begins printing on the preview context, whose printer side is already set; no
    // screen context is attached until a page is drawn.
    m_pPrintView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
    m_nCurrentPage = m_pPreviewInfo->GetMinPage();
    return TRUE;
}

// A maximum below the minimum still leaves one page: min 1, max 0 gives 1.
UINT CPreviewView::GetLastPage() const
{
    if (m_pPreviewInfo == nullptr)
        return 1;
    return std::max(m_pPreviewInfo->GetMaxPage(), m_pPreviewInfo->GetMinPage());
}

// nNum/nDen is the screen width of a page over the paper width in printer pixels. For example, an
// 800x600 client, one page and a 5100x6600 sheet give a width fit of 781 and a height fit of
// MulDiv(581, 5100, 6600) = 449, so nFit is 449. At 600 printer DPI and 96 screen DPI the actual
// size is 816, so ZOOM_IN uses max(816, 898) = 898 and ZOOM_MIDDLE uses 673. Scroll bars are added
// back, so the fit does not depend on whether they show.
void CPreviewView::GetScale(int nZoomState, int& nNum, int& nDen) const
{
    nDen = m_sizePaper.cx;
    // Fitted: the pages shown side by side fill the window (its scroll bars not counted).
    CRect rc;
    GetClientRect(&rc);
    if (GetStyle() & WS_VSCROLL)
        rc.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (GetStyle() & WS_HSCROLL)
        rc.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    int nShown = nZoomState == ZOOM_OUT ? (int)m_nPagesWanted : 1;
    int nFitWidth = (rc.Width() - PAGE_MARGIN * (nShown + 1) - SHADOW * nShown) / nShown;
    int nFitFromHeight = ::MulDiv(rc.Height() - 2 * PAGE_MARGIN - SHADOW, m_sizePaper.cx, m_sizePaper.cy);
    int nFit = std::max(std::min(nFitWidth, nFitFromHeight), 16);
    // The paper's own size on this screen, and at least twice the fitted size.
    HDC hScreen = ::GetDC(nullptr);
    int nScreenDpi = ::GetDeviceCaps(hScreen, LOGPIXELSX);
    ::ReleaseDC(nullptr, hScreen);
    int nActual = ::MulDiv(m_sizePaper.cx, nScreenDpi, m_sizePrinterDpi.cx);
    int nIn = std::max(nActual, 2 * nFit);
    switch (nZoomState) {
    case ZOOM_IN: nNum = nIn; break;
    case ZOOM_MIDDLE: nNum = (nFit + nIn) / 2; break;
    default: nNum = nFit; break;
    }
}

// The height keeps the paper's proportions: 449 wide gives MulDiv(6600, 449, 5100) = 581.
CSize CPreviewView::GetPageScreenSize() const
{
    int nNum = 1, nDen = 1;
    GetScale(m_nZoomState, nNum, nDen);
    return CSize(nNum, ::MulDiv(m_sizePaper.cy, nNum, nDen));
}

// Centres the pages when they fit with their margins and shadow. Otherwise they start one margin
// in from the scrolled origin. Page nIndex sits one page width plus one margin to the right for
// each step.
CRect CPreviewView::GetPageRect(UINT nIndex) const
{
    CRect rc;
    GetClientRect(&rc);
    CSize page = GetPageScreenSize();
    int nShown = (int)m_nPages;
    int nTotalWidth = nShown * page.cx + (nShown - 1) * PAGE_MARGIN;
    int x = nTotalWidth + 2 * PAGE_MARGIN + SHADOW > rc.Width() ? PAGE_MARGIN - m_ptScroll.x
                                                                : (rc.Width() - nTotalWidth) / 2;
    int y = page.cy + 2 * PAGE_MARGIN + SHADOW > rc.Height() ? PAGE_MARGIN - m_ptScroll.y
                                                              : (rc.Height() - page.cy) / 2;
    x += (int)nIndex * (page.cx + PAGE_MARGIN);
    return CRect(x, y, x + page.cx, y + page.cy);
}

// The page is clamped to the range from the first to the last page. Two pages are shown only when
// zoomed out and two were asked for. Layout, status and the bar's buttons all follow each change.
void CPreviewView::SetCurrentPage(UINT nPage, BOOL)
{
    nPage = std::max(std::min(nPage, GetLastPage()), m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1u);
    m_nCurrentPage = nPage;
    m_nPages = (m_nZoomState == ZOOM_OUT && m_nPagesWanted == 2) ? 2 : 1;
    LayoutScrollBars();
    UpdateStatus();
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->OnUpdateCmdUI(nullptr, FALSE);
    Invalidate(FALSE);
}

// The zoom is clamped to the range from ZOOM_OUT to ZOOM_IN. The new scroll puts the same fraction
// of the page under the same window point: a page left edge sits at PAGE_MARGIN - scroll, so fx
// 0.5 at a new width of 898 gives a scroll of 449 + 8 - at.x. LayoutScrollBars then clamps this to
// the scroll range.
void CPreviewView::SetZoomState(int nNewState, const CPoint* pPointOnPage)
{
    nNewState = std::max((int)ZOOM_OUT, std::min((int)ZOOM_IN, nNewState));
    if (nNewState == m_nZoomState)
        return;
    // The point clicked stays under the mouse: its place on the page, as a fraction.
    double fx = 0.5, fy = 0.5;
    CPoint at(0, 0);
    CRect page = GetPageRect(0);
    if (pPointOnPage != nullptr && page.Width() > 0 && page.Height() > 0) {
        fx = std::max(0.0, std::min(1.0, (double)(pPointOnPage->x - page.left) / page.Width()));
        fy = std::max(0.0, std::min(1.0, (double)(pPointOnPage->y - page.top) / page.Height()));
        at = *pPointOnPage;
    } else {
        CRect rc;
        GetClientRect(&rc);
        at = rc.CenterPoint();
    }
    m_nZoomState = nNewState;
    CSize size = GetPageScreenSize();
    m_ptScroll = CPoint((int)(fx * size.cx) + PAGE_MARGIN - at.x, (int)(fy * size.cy) + PAGE_MARGIN - at.y);
    SetCurrentPage(m_nCurrentPage);
}

void CPreviewView::LayoutScrollBars()
{
    // Showing or hiding a scroll bar resizes the client area, which sends WM_SIZE and calls this
    // again through OnSize; the static flag, shared by all preview windows, stops that nested
    // pass.
    static bool s_bInLayout = false;
    if (s_bInLayout || GetSafeHwnd() == nullptr)
        return;
    s_bInLayout = true;
    if (m_nZoomState == ZOOM_OUT) {
        ShowScrollBar(SB_BOTH, FALSE);
        m_ptScroll = CPoint(0, 0);
    } else {
        CSize page = GetPageScreenSize();
        CSize total(page.cx + 2 * PAGE_MARGIN + SHADOW, page.cy + 2 * PAGE_MARGIN + SHADOW);
        CRect rc;
        GetClientRect(&rc);
        if (GetStyle() & WS_VSCROLL)
            rc.right += ::GetSystemMetrics(SM_CXVSCROLL);
        if (GetStyle() & WS_HSCROLL)
            rc.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
        // The bars depend on each other: a horizontal bar takes height and can call for a vertical
        // one, and a vertical bar takes width and can call for a horizontal one.
        bool bHorz = total.cx > rc.Width();
        bool bVert = total.cy > rc.Height() - (bHorz ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
        if (bVert && !bHorz)
            bHorz = total.cx > rc.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
        ShowScrollBar(SB_HORZ, bHorz);
        ShowScrollBar(SB_VERT, bVert);
        // Measured again with the bars in place. The scroll is clamped to the content size minus
        // the client size, and each bar's page is the client size: a total of 914 and a width of
        // 600 give nMax 913 and at most 314.
        GetClientRect(&rc);
        m_ptScroll.x = bHorz ? std::max(0, std::min((int)m_ptScroll.x, (int)(total.cx - rc.Width()))) : 0;
        m_ptScroll.y = bVert ? std::max(0, std::min((int)m_ptScroll.y, (int)(total.cy - rc.Height()))) : 0;
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        if (bHorz) {
            si.nMax = total.cx - 1;
            si.nPage = (UINT)rc.Width();
            si.nPos = m_ptScroll.x;
            ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
        }
        if (bVert) {
            si.nMax = total.cy - 1;
            si.nPage = (UINT)rc.Height();
            si.nPos = m_ptScroll.y;
            ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
        }
    }
    s_bInLayout = false;
}

void CPreviewView::UpdateStatus()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr || m_pPreviewInfo == nullptr)
        return;
    // m_strPageDesc holds two formats separated by a newline, the first for one page and the
    // second for two.
    CString strOne = L"Page %u", strTwo = L"Pages %u-%u";
    if (!m_pPreviewInfo->m_strPageDesc.IsEmpty()) {
        AfxExtractSubString(strOne, m_pPreviewInfo->m_strPageDesc, 0, L'\n');
        AfxExtractSubString(strTwo, m_pPreviewInfo->m_strPageDesc, 1, L'\n');
    }
    CString text;
    // The two-page text appears only when the second page exists: with last page 5 and current
    // page 5 it reads "Page 5".
    if (m_nPages == 2 && m_nCurrentPage + 1 <= GetLastPage())
        text.Format(strTwo, m_nCurrentPage, m_nCurrentPage + 1);
    else
        text.Format(strOne, m_nCurrentPage);
    pFrame->SetMessageText(text);
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_APPWORKSPACE));
    for (UINT i = 0; i < m_nPages; ++i)
        DrawPage(pDC, i);
}

// The order matters. Both contexts are saved, so each page starts with the printer's mapping as it
// was. The screen side, scale and offset are set, and the offset includes the printable area's
// inset from the sheet: 75 printer pixels at 449/5100 is 7 screen pixels. Then OnPrepareDC may
// clear m_bContinuePrinting to skip the page. m_rectDraw is the printable area in logical units.
void CPreviewView::DrawPage(CDC* pDC, UINT nIndex)
{
    UINT nPage = m_nCurrentPage + nIndex;
    if (nPage > GetLastPage() || m_pPreviewDC == nullptr)
        return;
    CRect page = GetPageRect(nIndex);
    CRect shadow = page;
    shadow.OffsetRect(SHADOW, SHADOW);
    pDC->FillSolidRect(&shadow, RGB(64, 64, 64));
    pDC->FillSolidRect(&page, RGB(255, 255, 255));

    int nNum = 1, nDen = 1;
    GetScale(m_nZoomState, nNum, nDen);
    int nSavedOutput = ::SaveDC(pDC->m_hDC);
    int nSavedAttrib = ::SaveDC(m_pPreviewDC->m_hAttribDC);   // each page starts afresh, as on paper
    m_pPreviewDC->SetOutputDC(pDC->m_hDC);
    m_pPreviewDC->SetScaleRatio(nNum, nDen);
    m_pPreviewDC->SetTopLeftOffset(CSize(page.left + ::MulDiv(m_sizeOffset.cx, nNum, nDen),
                                         page.top + ::MulDiv(m_sizeOffset.cy, nNum, nDen)));
    m_pPreviewDC->ClipToPage(page);
    m_pPreviewInfo->m_nCurPage = nPage;
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
    if (m_pPreviewInfo->m_bContinuePrinting) {
        m_pPreviewInfo->m_rectDraw.SetRect(0, 0, m_pPreviewDC->GetDeviceCaps(HORZRES),
                                           m_pPreviewDC->GetDeviceCaps(VERTRES));
        m_pPreviewDC->DPtoLP(&m_pPreviewInfo->m_rectDraw);
        m_pPrintView->OnPrint(m_pPreviewDC, m_pPreviewInfo);
    }
    // The screen context is detached before the restores, so the preview context keeps no memory
    // context between paints; the frame is drawn after the clip is gone.
    m_pPreviewDC->ReleaseOutputDC();
    ::RestoreDC(m_pPreviewDC->m_hAttribDC, nSavedAttrib);
    ::RestoreDC(pDC->m_hDC, nSavedOutput);

    CBrush frame(RGB(0, 0, 0));
    pDC->FrameRect(&page, &frame);
}

void CPreviewView::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Drawn off the screen first, so that turning pages does not flicker.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // The bitmap is at least 1x1, so a collapsed window still gets a bitmap.
    bitmap.CreateCompatibleBitmap(&dc, std::max((int)rc.Width(), 1), std::max((int)rc.Height(), 1));
    CBitmap* pOld = mem.SelectObject(&bitmap);
    OnDraw(&mem);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

// OnPaint covers the whole client area, so no erase is needed.
BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }

void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    LayoutScrollBars();
    Invalidate(FALSE);
}

namespace {
// Lines move 16 pixels and pages move one client size; nMax is the largest scroll position. The
// result is clamped to the range from 0 to nMax.
int ScrollTo(int nPos, UINT nSBCode, UINT nTrack, int nPage, int nMax)
{
    switch (nSBCode) {
    case SB_LINEUP: nPos -= 16; break;
    case SB_LINEDOWN: nPos += 16; break;
    case SB_PAGEUP: nPos -= nPage; break;
    case SB_PAGEDOWN: nPos += nPage; break;
    case SB_TOP: nPos = 0; break;
    case SB_BOTTOM: nPos = nMax; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: nPos = (int)nTrack; break;
    default: break;
    }
    return std::max(0, std::min(nPos, nMax));
}
}  // namespace

void CPreviewView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, SB_HORZ, &si))
        return;
    // A drag uses nTrackPos because the message's own position is only 16 bits; keyboard calls
    // pass 0 with line codes. The largest position is the scroll range minus the page size.
    m_ptScroll.x = ScrollTo(m_ptScroll.x, nSBCode, nSBCode == SB_THUMBTRACK ? (UINT)si.nTrackPos : nPos,
                            (int)si.nPage, si.nMax - (int)si.nPage + 1);
    ::SetScrollPos(m_hWnd, SB_HORZ, m_ptScroll.x, TRUE);
    Invalidate(FALSE);
}

void CPreviewView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, SB_VERT, &si))
        return;
    m_ptScroll.y = ScrollTo(m_ptScroll.y, nSBCode, nSBCode == SB_THUMBTRACK ? (UINT)si.nTrackPos : nPos,
                            (int)si.nPage, si.nMax - (int)si.nPage + 1);
    ::SetScrollPos(m_hWnd, SB_VERT, m_ptScroll.y, TRUE);
    Invalidate(FALSE);
}

BOOL CPreviewView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // The wheel scrolls when a vertical bar is shown and turns pages otherwise, with wheel up
    // going back.
    if (GetStyle() & WS_VSCROLL)
        OnVScroll(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
    else if (zDelta > 0)
        OnPrevPage();
    else
        OnNextPage();
    return TRUE;
}

void CPreviewView::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    // Each click moves one zoom step up, and from ZOOM_IN back to ZOOM_OUT, keeping the clicked
    // point under the mouse.
    SetZoomState(m_nZoomState == ZOOM_IN ? (int)ZOOM_OUT : m_nZoomState + 1, &point);
}

int CPreviewView::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The preview is not one of the frame's views: a click does not make it the active view.
    return MA_ACTIVATE;
}

BOOL CPreviewView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CView::PreTranslateMessage(pMsg);
    // Every key-down is used here: the keys below act, and any other key is swallowed, including P
    // without Ctrl.
    bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    switch (pMsg->wParam) {
    case VK_ESCAPE: OnPreviewClose(); return TRUE;
    case VK_NEXT: OnNextPage(); return TRUE;
    case VK_PRIOR: OnPrevPage(); return TRUE;
    case VK_HOME: SetCurrentPage(m_pPreviewInfo->GetMinPage()); return TRUE;
    case VK_END: SetCurrentPage(GetLastPage()); return TRUE;
    case VK_ADD:
    case VK_OEM_PLUS: OnZoomIn(); return TRUE;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: OnZoomOut(); return TRUE;
    case VK_UP: OnVScroll(SB_LINEUP, 0, nullptr); return TRUE;
    case VK_DOWN: OnVScroll(SB_LINEDOWN, 0, nullptr); return TRUE;
    case VK_LEFT: OnHScroll(SB_LINEUP, 0, nullptr); return TRUE;
    case VK_RIGHT: OnHScroll(SB_LINEDOWN, 0, nullptr); return TRUE;
    case 'P':
        if (bCtrl) {
            OnPreviewPrint();
            return TRUE;
        }
        break;
    default: break;
    }
    // Other keys do nothing here: the frame's accelerators rest while the preview is up.
    return TRUE;
}

void CPreviewView::ClosePreview()
{
    // The flag makes a second request, such as Escape and then Close, end the preview only once;
    // OnDestroy also reads it.
    if (m_bClosing || m_pPrintView == nullptr)
        return;
    m_bClosing = true;
    m_pPrintView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

void CPreviewView::OnPreviewClose() { ClosePreview(); }

void CPreviewView::OnPreviewPrint()
{
    // The same pages on paper: the preview closes, then the view prints them as it prints
    // any job, through its OnPreparePrinting, which decides whether it may print now (and
    // can say why not). Not through the ID_FILE_PRINT command: that one is dropped unseen
    // when the command has become disabled meanwhile, as a stale menu command is.
    CView* pView = m_pPrintView;
    // ClosePreview destroys this window, so the view pointer is copied before it and nothing of
    // this object is used after it.
    ClosePreview();
    if (pView != nullptr && pView->GetSafeHwnd() != nullptr)
        pView->OnFilePrint();
}

void CPreviewView::OnNextPage()
{
    // Pages step one at a time even when two are shown.
    if (m_nCurrentPage < GetLastPage())
        SetCurrentPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > m_pPreviewInfo->GetMinPage())
        SetCurrentPage(m_nCurrentPage - 1);
}

void CPreviewView::OnNumPageChange()
{
    // The count is toggled, and then the page is set again so the layout and the button label
    // follow.
    m_nPagesWanted = m_nPagesWanted == 1 ? 2 : 1;
    SetCurrentPage(m_nCurrentPage);
}

void CPreviewView::OnZoomIn() { SetZoomState(m_nZoomState + 1); }
void CPreviewView::OnZoomOut() { SetZoomState(m_nZoomState - 1); }

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage < GetLastPage()); }

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pPreviewInfo != nullptr && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    // The label names the other mode; it is offered only when zoomed out and there is more than
    // one page.
    pCmdUI->SetText(m_nPagesWanted == 1 ? L"&Two Page" : L"&One Page");
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT && GetLastPage() > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > ZOOM_OUT); }

void CPreviewView::OnDestroy()
{
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->DestroyWindow();   // deletes itself
    m_pToolBar = nullptr;
    // The window was destroyed without ClosePreview. The frame drops its pointer so a later
    // preview is allowed, and the state is freed by this window's destructor.
    if (!m_bClosing && m_pPreviewState != nullptr) {
        // Destroyed with its frame, without closing: the frame forgets the preview.
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != nullptr && pFrame->m_pPreviewState == m_pPreviewState)
            pFrame->m_pPreviewState = nullptr;
    }
    CView::OnDestroy();
}
