/*
 * Builds a path field inside one push-button window. CreateCtrl measures the layout, makes a child
 * edit box beside the drawn button area and adds a tooltip. After that, mouse, space and Enter
 * input on the button runs DoBrowse, which opens either the shell folder browser or the common
 * file dialog. The chosen paths are kept in m_pathNames as a list of zero-separated entries closed
 * by an extra zero, with m_nSelCount and m_nPathNamesLen describing it, and the first path is put
 * in the edit box. When typing is allowed, text recorded by OnChangeEdit overrides that list in
 * GetPathName and in the position walk, and two polling timers stand in for hover and focus
 * notifications.
 */
#include "browsectrl.h"
#include <cwchar>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CBrowseCtrl, CButton)

CBrowseCtrl::FOLDER_BROWSER CBrowseCtrl::s_pfnBrowseForFolder = ::SHBrowseForFolderW;

// Position of the typed path in a walk of the chosen paths.
static const POSITION TYPED_PATH_POSITION = (POSITION)(INT_PTR)-1;

// EN_CHANGE from the child edit arrives here because the edit is created with this window as its
// parent and EDIT_ID as its ID.
BEGIN_MESSAGE_MAP(CBrowseCtrl, CButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_ENABLE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_DESTROY()
    ON_EN_CHANGE(CBrowseCtrl::EDIT_ID, OnChangeEdit)
END_MESSAGE_MAP()

CBrowseCtrl::CBrowseCtrl()
    : m_sTooltipText(L"Browse"),
      m_sFolderTitle(L"Plseas select a folder from the list:"),
      m_sFilter(L"All Files (*.*)|*.*||")
{
}

CBrowseCtrl::~CBrowseCtrl() = default;

// ---------------------------------------------------------------------------------------
// Creation and binding

BOOL CBrowseCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle, UINT nNotifyMsg)
{
    // Without a parent the main window is used; if there is none either, creation fails before any
    // window exists.
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    if (pParentWnd == nullptr)
        return FALSE;
    // Set before CButton::Create because MFC calls PreSubclassWindow during creation; the flag
    // stops the parts from being built there, before m_dwStyle holds the caller's style.
    m_bOwnCreate = TRUE;
    m_nNotifyMsg = nNotifyMsg;
    // The window styles here are fixed; dwStyle is the control's own BC_ style word, stored only
    // after the window exists.
    if (!CButton::Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParentWnd, nID))
        return FALSE;
    m_dwStyle = dwStyle;
    return CreateCtrl();
}

void CBrowseCtrl::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // A button bound from a dialog template builds its parts here; Create instead sets
    // m_bOwnCreate and calls CreateCtrl itself once the style is stored.
    if (!m_bOwnCreate)
        CreateCtrl();
}

BOOL CBrowseCtrl::CreateCtrl()
{
    // The caption becomes the button text before the layout measures it.
    if (m_sButtonText.IsEmpty())
        CWnd::GetWindowText(m_sButtonText);
    // The caption is cleared after being kept as button text, and WS_CLIPCHILDREN keeps this
    // window's painting off the edit box.
    CWnd::SetWindowText(L"");
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The rectangles must exist before CreateEdit, which creates the edit at m_rcEdit; FALSE is
    // passed because there is no edit to move yet.
    RecalcLayout(FALSE);

    if (!CreateEdit())
        return FALSE;
    if (!m_wndTooltip.Create(this))
        return FALSE;
    // The tool covers only the button rectangle, so the tip does not show over the edit box;
    // RecalcLayout keeps this rectangle current.
    m_wndTooltip.AddTool(this, m_sTooltipText, m_rcButton, TOOLTIP_ID);
    // A 1 ms timer polls keyboard focus for the edit box and keeps running until OnDestroy.
    SetTimer(FOCUS_TIMER, 1);
    return TRUE;
}

BOOL CBrowseCtrl::CreateEdit()
{
    CString text;
    // An existing edit is destroyed and rebuilt so its read-only and disabled styles follow the
    // current state; its text is read first and put back below, so a style change keeps the shown
    // path.
    if (m_wndEdit.GetSafeHwnd() != nullptr) {
        m_wndEdit.CWnd::GetWindowText(text);
        m_wndEdit.DestroyWindow();
    }
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NOHIDESEL;
    // Without BC_CTL_ALLOWEDIT the edit is read-only, so paths arrive only by browsing or
    // SetPathName.
    if (!(m_dwStyle & BC_CTL_ALLOWEDIT))
        dwStyle |= ES_READONLY;
    if (!IsWindowEnabled())
        dwStyle |= WS_DISABLED;
    if (!m_wndEdit.CreateEx(WS_EX_CLIENTEDGE, dwStyle, m_rcEdit, this, EDIT_ID))
        return FALSE;
    m_wndEdit.SetMargins(1, 1);
    // The edit takes this window's font, the same one RecalcLayout uses to measure the button
    // text.
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    m_wndEdit.SendMessage(WM_SETFONT, (WPARAM)hFont, FALSE);
    m_wndEdit.SetWindowText(text);
    m_wndEdit.ShowWindow(SW_SHOW);
    return TRUE;
}

void CBrowseCtrl::RecalcLayout(BOOL bMoveEdit)
{
    // Example: a client area of 200x22 with text 40 wide gives a button 51 wide at x 149 to 200 on
    // the right; its inset area is 47x18 from x 151, so the text starts at 151 + (47 - 40) / 2 =
    // 154, and the edit takes x 0 to 149.
    CRect rcClient;
    GetClientRect(rcClient);
    m_rcButton = rcClient;

    // Glyphs are drawn in a fixed 16x16 box, so icon style skips measuring the text.
    CSize content(16, 16);
    if (!(m_dwStyle & BC_BTN_ICON)) {
        CClientDC dc(this);
        HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
        HGDIOBJ hOld = hFont ? ::SelectObject(dc.m_hDC, hFont) : nullptr;
        content = dc.GetTextExtent(m_sButtonText);
        if (hOld)
            ::SelectObject(dc.m_hDC, hOld);
    }

    // Content is widened to at least 16 pixels, and 11 more are added for edges and padding; text
    // 12 wide gives a button 27 wide.
    int nButtonWidth = (content.cx < 16 ? 16 : content.cx) + 11;
    // If the button would be as wide as the client area or wider, it takes the whole area and the
    // edit rectangle below ends up zero wide.
    if (nButtonWidth < rcClient.Width()) {
        if (m_dwStyle & BC_BTN_LEFT)
            m_rcButton.right = m_rcButton.left + nButtonWidth;
        else
            m_rcButton.left = m_rcButton.right - nButtonWidth;
    }

    CRect inner = m_rcButton;
    inner.DeflateRect(2, 2);
    // Content smaller than the inset area is centred; larger content is clamped to it, and
    // OnPaint's memory bitmap then cuts it off.
    if (content.cx < inner.Width()) {
        m_rcContent.left = inner.left + (inner.Width() - content.cx) / 2;
        m_rcContent.right = m_rcContent.left + content.cx;
    } else {
        m_rcContent.left = inner.left;
        m_rcContent.right = inner.right;
    }
    if (content.cy < inner.Height()) {
        m_rcContent.top = inner.top + (inner.Height() - content.cy) / 2;
        m_rcContent.bottom = m_rcContent.top + content.cy;
    } else {
        m_rcContent.top = inner.top;
        m_rcContent.bottom = inner.bottom;
    }

    m_rcEdit = rcClient;
    if (m_dwStyle & BC_BTN_LEFT)
        m_rcEdit.left = m_rcButton.right;
    else
        m_rcEdit.right = m_rcButton.left;

    // Creation passes FALSE because the edit does not exist yet or is about to be re-created at
    // m_rcEdit.
    if (bMoveEdit && m_wndEdit.GetSafeHwnd() != nullptr)
        m_wndEdit.MoveWindow(m_rcEdit);
    if (m_wndTooltip.GetSafeHwnd() != nullptr)
        m_wndTooltip.SetToolRect(this, TOOLTIP_ID, m_rcButton);
}

// ---------------------------------------------------------------------------------------
// Operations

void CBrowseCtrl::SetButtonStyle(DWORD dwStyle)
{
    // An unchanged style skips re-creating the edit and the redraw.
    if (dwStyle == m_dwStyle)
        return;
    m_dwStyle = dwStyle;
    // Before the window exists the style is only stored; CreateCtrl applies it later.
    if (GetSafeHwnd() == nullptr)
        return;
    RecalcLayout(FALSE);
    // The edit is rebuilt so BC_CTL_ALLOWEDIT and BC_BTN_LEFT take effect at once.
    CreateEdit();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CBrowseCtrl::SetButtonText(LPCTSTR lpszText)
{
    m_sButtonText = lpszText ? lpszText : L"";
    // In icon style the text is never measured or drawn, so only the stored value changes.
    if ((m_dwStyle & BC_BTN_ICON) || GetSafeHwnd() == nullptr)
        return;
    RecalcLayout(FALSE);
    CreateEdit();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int CBrowseCtrl::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (lpszStringBuf == nullptr || nMaxCount <= 0)
        return 0;
    int n = m_sButtonText.GetLength();
    // At most nMaxCount - 1 characters are copied and a zero always follows: with nMaxCount 4 and
    // the text Browse, the buffer gets Bro and 3 is returned.
    if (n > nMaxCount - 1)
        n = nMaxCount - 1;
    wmemcpy(lpszStringBuf, (LPCTSTR)m_sButtonText, (size_t)n);
    lpszStringBuf[n] = 0;
    return n;
}

void CBrowseCtrl::SetTooltipText(LPCTSTR lpszText)
{
    m_sTooltipText = lpszText ? lpszText : L"";
    if (m_wndTooltip.GetSafeHwnd() != nullptr)
        m_wndTooltip.UpdateTipText(m_sTooltipText, this, TOOLTIP_ID);
}

void CBrowseCtrl::SetPathName(LPCTSTR lpszPathName)
{
    // Setting the edit text can reach OnChangeEdit and mark the text as typed, which is why
    // m_bEditChanged is reset only at the end.
    if (m_wndEdit.GetSafeHwnd() != nullptr)
        m_wndEdit.SetWindowText(lpszPathName ? lpszPathName : L"");
    m_pathNames.clear();
    if (lpszPathName != nullptr) {
        size_t len = wcslen(lpszPathName);
        // The one path becomes a single entry followed by two zeros: abc becomes a b c 0 0, with
        // length 5.
        m_pathNames.assign(lpszPathName, lpszPathName + len);
        m_pathNames.push_back(0);
        m_pathNames.push_back(0);
        // Count and length describe this list now, so a walk never reads past it.
        m_nSelCount = len > 0 ? 1 : 0;
        m_nPathNamesLen = (int)len + 2;
    } else {
        // A null path leaves no list at all, so every query answers with an empty path.
        m_nSelCount = 0;
        m_nPathNamesLen = 0;
    }
    // What the edit box shows now is the set path, not an earlier typed one.
    m_bEditChanged = FALSE;
    m_sEditText = lpszPathName ? lpszPathName : L"";
}

CString CBrowseCtrl::GetPathName() const
{
    // Typed text wins over the first chosen path only when it differs ignoring case; otherwise the
    // first list entry is returned, or an empty string when there is no list.
    CString first = m_pathNames.empty() ? CString() : CString(m_pathNames.data());
    if (m_bEditChanged && m_sEditText.CompareNoCase(first) != 0)
        return m_sEditText;
    return first;
}

POSITION CBrowseCtrl::GetStartPosition() const
{
    CString first = m_pathNames.empty() ? CString() : CString(m_pathNames.data());
    // A walk has two forms: the sentinel position for typed text, which yields one path, or an
    // index into m_pathNames plus one, so index 0 starts as position 1 and a null position always
    // means the end.
    if (m_bEditChanged && m_sEditText.CompareNoCase(first) != 0)
        return m_sEditText.IsEmpty() ? nullptr : TYPED_PATH_POSITION;
    if (first.IsEmpty())
        return nullptr;
    return (POSITION)(INT_PTR)1;   // index of the entry plus one
}

CString CBrowseCtrl::GetNextPathName(POSITION& pos) const
{
    // Example for the list a b c 0 0 of length 5: position 1 gives i 0, the scan stops at index 3,
    // abc is returned and the position becomes 5; the next call finds a zero at index 4 and ends
    // the walk.
    CString first = m_pathNames.empty() ? CString() : CString(m_pathNames.data());
    bool bTyped = m_bEditChanged && m_sEditText.CompareNoCase(first) != 0;
    // While typed text is in force only the sentinel position returns it; an index position, or
    // the sentinel without typed text, ends the walk with an empty string.
    if (bTyped || pos == TYPED_PATH_POSITION) {
        bool bMine = bTyped && pos == TYPED_PATH_POSITION;
        pos = nullptr;
        return bMine ? m_sEditText : CString();
    }
    INT_PTR i = (INT_PTR)pos - 1;
    // The index is bounded by both the recorded length and the vector size, since either may be
    // the smaller.
    INT_PTR nLimit = m_nPathNamesLen < (int)m_pathNames.size() ? m_nPathNamesLen : (INT_PTR)m_pathNames.size();
    if (m_pathNames.empty() || m_nSelCount == 0 || i < 0 || i >= nLimit) {
        pos = nullptr;
        return CString();
    }
    INT_PTR end = i;
    while (end < (INT_PTR)m_pathNames.size() && m_pathNames[end] != 0)
        end++;
    if (end == i) {
        pos = nullptr;
        return CString();
    }
    CString path(&m_pathNames[i], (int)(end - i));
    // end + 1 is the index just past the separating zero, and adding one more turns it into a
    // position.
    pos = (POSITION)(end + 2);
    return path;
}

BOOL CBrowseCtrl::SplitPath(CString& drive, CString& dir, CString& name, CString& ext) const
{
    wchar_t full[2048];
    // The current path is made absolute against the working directory before it is split, so a
    // relative typed path gets that directory's drive and folders.
    if (_wfullpath(full, GetPathName(), 2048) == nullptr)
        return FALSE;
    wchar_t d[_MAX_DRIVE], p[2048], n[2048], e[2048];
    if (_wsplitpath_s(full, d, _MAX_DRIVE, p, 2048, n, 2048, e, 2048) != 0)
        return FALSE;
    drive = d;
    dir = p;
    name = n;
    ext = e;
    // For folder selections the whole absolute path is the directory, with no name or extension
    // part.
    if (m_dwStyle & BC_CTL_FOLDERSONLY)
        dir = full;
    return TRUE;
}

CString CBrowseCtrl::GetFileDrive() const
{
    CString drive, dir, name, ext;
    return SplitPath(drive, dir, name, ext) ? drive : CString();
}

CString CBrowseCtrl::GetFileDir() const
{
    CString drive, dir, name, ext;
    if (!SplitPath(drive, dir, name, ext))
        return CString();
    if (m_dwStyle & BC_CTL_FOLDERSONLY)
        return dir;
    // Example: C:\data\a.txt splits into drive C: and directory \data\, which are joined and
    // trimmed to C:\data.
    CString result = drive + dir;
    result.TrimRight(L"\\/");
    return result;
}

CString CBrowseCtrl::GetFileName() const
{
    CString drive, dir, name, ext;
    // A folder selection has no file name, so this and the title and extension queries answer
    // empty in folder style.
    if ((m_dwStyle & BC_CTL_FOLDERSONLY) || !SplitPath(drive, dir, name, ext))
        return CString();
    return name + ext;
}

CString CBrowseCtrl::GetFileTitle() const
{
    CString drive, dir, name, ext;
    if ((m_dwStyle & BC_CTL_FOLDERSONLY) || !SplitPath(drive, dir, name, ext))
        return CString();
    return name;
}

CString CBrowseCtrl::GetFileExt() const
{
    CString drive, dir, name, ext;
    if ((m_dwStyle & BC_CTL_FOLDERSONLY) || !SplitPath(drive, dir, name, ext))
        return CString();
    // The split keeps the dot, so .txt is returned as txt.
    ext.TrimLeft(L'.');
    return ext;
}

// ---------------------------------------------------------------------------------------
// Browsing

int CBrowseCtrl::DoBrowse()
{
    // m_bDlgPopped blocks a second dialog while one is open and also keeps OnChangeEdit from
    // counting the browse's own edit update as typing.
    if (m_bDlgPopped)
        return 2;
    m_bDlgPopped = TRUE;
    int nResult = (m_dwStyle & BC_CTL_FOLDERSONLY) ? BrowseFolder() : BrowseFile();
    // The parent gets the notify message after both a choice and a cancel, with the result in
    // wParam and this control in lParam.
    if (m_nNotifyMsg != 0 && GetSafeHwnd() != nullptr) {
        CWnd* pParent = GetParent();
        if (pParent != nullptr)
            pParent->SendMessage(m_nNotifyMsg, (WPARAM)nResult, (LPARAM)this);
    }
    m_bDlgPopped = FALSE;
    return nResult;
}

void CBrowseCtrl::OnUserBrowse()
{
    DoBrowse();
    // The window is checked again because it may be gone after the modal dialog and the parent's
    // handling of the notify message.
    if (GetSafeHwnd() == nullptr)
        return;
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), 0);
}

int CALLBACK CBrowseCtrl::BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    // lpData is bi.lParam, the control itself; on BFFM_INITIALIZED the dialog caption is set and
    // the current path preselected, where TRUE marks lParam as a path string rather than an item
    // list.
    CBrowseCtrl* pThis = (CBrowseCtrl*)lpData;
    if (uMsg == BFFM_INITIALIZED && pThis != nullptr) {
        if (!pThis->m_sDlgTitle.IsEmpty())
            ::SetWindowTextW(hwnd, pThis->m_sDlgTitle);
        CString path = pThis->GetPathName();
        if (!path.IsEmpty())
            ::SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, (LPARAM)(LPCWSTR)path);
    }
    return 0;
}

int CBrowseCtrl::BrowseFolder()
{
    wchar_t szDisplayName[MAX_PATH] = {0};
    BROWSEINFOW bi{};
    bi.hwndOwner = GetSafeHwnd() ? ::GetParent(m_hWnd) : nullptr;
    bi.pidlRoot = nullptr;
    bi.pszDisplayName = szDisplayName;
    bi.lpszTitle = m_sFolderTitle;
    bi.ulFlags = m_nFolderFlags;
    bi.lpfn = BrowseCallbackProc;
    bi.lParam = (LPARAM)this;

    PIDLIST_ABSOLUTE pidl = s_pfnBrowseForFolder(&bi);
    // Null means the dialog was cancelled; the old list and edit text stay as they were.
    if (pidl == nullptr)
        return 2;

    m_nSelCount = 1;
    // Two spare zeros past MAX_PATH make sure the copied path is followed by a terminator and an
    // end-of-list zero for the walk.
    m_pathNames.assign(MAX_PATH + 2, 0);
    if (!::SHGetPathFromIDListW(pidl, m_pathNames.data()))
        m_pathNames.assign(MAX_PATH + 2, 0);   // no file-system path: an empty one
    ::CoTaskMemFree(pidl);
    // Here the length counts only the path characters; GetNextPathName still stops after the one
    // entry because the next one would start past that length.
    m_nPathNamesLen = (int)wcslen(m_pathNames.data());
    // The folder browser has no read-only choice, so the preference is cleared.
    m_bReadOnlyRef = FALSE;
    if (m_wndEdit.GetSafeHwnd() != nullptr) {
        m_wndEdit.SetWindowText(m_pathNames.data());
        m_wndEdit.SetSel(0, -1);
    }
    m_bEditChanged = FALSE;
    m_sEditText = m_pathNames.data();
    return 1;
}

int CBrowseCtrl::BrowseFile()
{
    // A null default extension is passed when none is set, so the dialog appends none.
    CFileDialog dlg(m_bOpenFileDialog, m_sDefExt.IsEmpty() ? nullptr : (LPCTSTR)m_sDefExt, nullptr, m_dwFileFlags,
                    m_sFilter, GetSafeHwnd() ? GetParent() : nullptr);
    dlg.m_ofn.lpstrTitle = m_sDlgTitle.IsEmpty() ? nullptr : (LPCTSTR)m_sDlgTitle;
    // The buffer holds 65536 characters but the dialog is told 65535, which keeps the last one
    // zero.
    std::vector<wchar_t> names(65536, 0);
    dlg.m_ofn.lpstrFile = names.data();
    dlg.m_ofn.nMaxFile = 65535;
    if (dlg.DoModal() != IDOK)
        return 2;

    // Empty paths from the dialog's walk are skipped, so m_nSelCount counts only non-empty ones.
    std::vector<CString> paths;
    POSITION pos = dlg.GetStartPosition();
    while (pos != nullptr) {
        CString path = dlg.GetNextPathName(pos);
        if (!path.IsEmpty())
            paths.push_back(path);
    }
    m_nSelCount = (int)paths.size();
    // Each path takes its length plus one separator zero, and one more zero ends the list: two
    // paths of 8 characters give 1 + 9 + 9 = 19.
    int nLength = 1;
    for (const CString& p : paths)
        nLength += p.GetLength() + 1;
    m_nPathNamesLen = nLength;
    // The vector starts all zeros, so copying only the characters leaves every separator and the
    // final zero in place.
    m_pathNames.assign((size_t)nLength, 0);
    size_t at = 0;
    for (const CString& p : paths) {
        wmemcpy(&m_pathNames[at], (LPCTSTR)p, (size_t)p.GetLength());
        at += (size_t)p.GetLength() + 1;
    }
    m_bReadOnlyRef = dlg.GetReadOnlyPref();

    // With no path chosen the list is a single zero and the edit is cleared.
    CString first = m_pathNames.data();
    if (m_wndEdit.GetSafeHwnd() != nullptr) {
        m_wndEdit.SetWindowText(first);
        m_wndEdit.SetSel(0, -1);
    }
    m_bEditChanged = FALSE;
    m_sEditText = first;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Messages

BOOL CBrowseCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Tooltip events are relayed for the control and its edit box, and Enter in either starts a
    // browse; returning TRUE ends pre-translation there, so the parent windows do not handle that
    // key.
    if (pMsg->hwnd == m_hWnd || (m_wndEdit.GetSafeHwnd() != nullptr && pMsg->hwnd == m_wndEdit.m_hWnd)) {
        if (m_wndTooltip.GetSafeHwnd() != nullptr)
            m_wndTooltip.RelayEvent(pMsg);
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
            OnUserBrowse();
            return TRUE;
        }
    }
    return CButton::PreTranslateMessage(pMsg);
}

BOOL CBrowseCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint handler covers the button; the edit box covers the rest
}

void CBrowseCtrl::OnPaint()
{
    // Only the button rectangle is painted; the edit child covers the rest.
    CPaintDC dc(this);
    CRect rc = m_rcButton;
    dc.FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));

    // Flat style draws a sunken edge when pushed and a raised one when hovered, and otherwise
    // leaves the face plain.
    if (m_dwStyle & BC_BTN_FLAT) {
        if (m_bBtnPushed)
            dc.Draw3dRect(rc, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        else if (m_bMouseIn)
            dc.Draw3dRect(rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    } else {
        // Two nested edges are drawn, the inner one a pixel in, and both switch to the dark side
        // when pushed.
        dc.Draw3dRect(rc, ::GetSysColor(m_bBtnPushed ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT),
                      ::GetSysColor(COLOR_3DDKSHADOW));
        rc.DeflateRect(1, 1);
        dc.Draw3dRect(rc, ::GetSysColor(m_bBtnPushed ? COLOR_BTNSHADOW : COLOR_3DLIGHT),
                      ::GetSysColor(COLOR_BTNSHADOW));
    }

    CRect rcContent = m_rcContent;
    // A pushed button shifts its content one pixel right and down.
    if (m_bBtnPushed)
        rcContent.OffsetRect(1, 1);
    if (rcContent.Width() <= 0 || rcContent.Height() <= 0)
        return;
    if (!(m_dwStyle & BC_BTN_ICON) && m_sButtonText.IsEmpty())
        return;

    // Content is drawn into a bitmap the size of the content rectangle and copied out, so text or
    // a glyph larger than the rectangle is cut off at its edge.
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, rcContent.Width(), rcContent.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    CRect rcMem(0, 0, rcContent.Width(), rcContent.Height());
    memDC.FillSolidRect(rcMem, ::GetSysColor(COLOR_BTNFACE));

    if (m_dwStyle & BC_BTN_ICON) {
        DrawGlyph(&memDC, rcMem);
    } else {
        HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
        HGDIOBJ hOldFont = hFont ? ::SelectObject(memDC.m_hDC, hFont) : nullptr;
        memDC.SetBkMode(TRANSPARENT);
        // A disabled label is drawn twice, a highlight copy one pixel lower right and the shadow
        // copy over it, which gives an embossed look.
        if (!IsWindowEnabled()) {
            memDC.SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
            memDC.TextOut(1, 1, m_sButtonText);
            memDC.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
            memDC.TextOut(0, 0, m_sButtonText);
        } else {
            memDC.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
            memDC.TextOut(0, 0, m_sButtonText);
        }
        if (hOldFont)
            ::SelectObject(memDC.m_hDC, hOldFont);
    }

    dc.BitBlt(rcContent.left, rcContent.top, rcContent.Width(), rcContent.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
}

namespace {

// Draws connected strokes from (x, y) by relative moves; every stroke also sets its end pixel.
void Strokes(CDC* pDC, COLORREF colour, int x, int y, std::initializer_list<int> moves)
{
    CPen pen(PS_SOLID, 1, colour);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(x, y);
    pDC->SetPixel(x, y, colour);
    // Moves are read as dx, dy pairs; an odd trailing value is ignored.
    for (auto it = moves.begin(); it != moves.end() && (it + 1) != moves.end(); it += 2) {
        x += *it;
        y += *(it + 1);
        pDC->LineTo(x, y);
        // LineTo stops short of its end point, so without this pixel the corners between strokes
        // would stay open.
        pDC->SetPixel(x, y, colour);
    }
    pDC->SelectObject(pOld);
}

void ClosedFolder(CDC* pDC, COLORREF outline, COLORREF fill, COLORREF grey, COLORREF light)
{
    // Coordinates are fixed for the 16x16 content box; the fill rows go first and the outline last
    // so it lies over the edges of the fill.
    const COLORREF white = RGB(255, 255, 255);
    for (int y = 5; y <= 12; y++)
        Strokes(pDC, fill, 2, y, {11, 0});
    Strokes(pDC, light, 2, 4, {3, 0});
    Strokes(pDC, white, 2, 11, {0, -6, 11, 0});
    Strokes(pDC, grey, 13, 6, {0, 6, -10, 0});
    Strokes(pDC, outline, 1, 13, {0, -9, 1, -1, 3, 0, 1, 1, 8, 0, 0, 9, -13, 0});
}

} // namespace

void CBrowseCtrl::DrawGlyph(CDC* pDC, const CRect&)
{
    // The rectangle is not used; each glyph is drawn at fixed coordinates from 0 to 15 in the
    // content bitmap. The style bits are tested in the order arrow folder, folder, explorer, so
    // the first one set wins and none set leaves the face blank; a disabled control swaps each
    // colour for a grey.
    const bool bOn = IsWindowEnabled() != FALSE;
    const COLORREF grey = RGB(128, 128, 128);
    const COLORREF light = RGB(192, 192, 192);
    const COLORREF outline = bOn ? RGB(0, 0, 0) : grey;
    const COLORREF fill = bOn ? RGB(255, 255, 0) : light;
    const COLORREF white = RGB(255, 255, 255);

    if (m_dwStyle & BC_ICO_ARROWFOLDER) {
        const COLORREF front = bOn ? RGB(128, 128, 0) : grey;
        // Back of the open folder.
        for (int y = 7; y <= 13; y++)
            Strokes(pDC, fill, 1, y, {8, 0});
        Strokes(pDC, white, 1, 12, {0, -5, 3, 0});
        Strokes(pDC, outline, 0, 14, {0, -8, 1, -1, 3, 0, 1, 1, 4, 0, 0, 2});
        // Its front, tipped open.
        for (int y = 10; y <= 13; y++)
            Strokes(pDC, front, 3 - (y - 10) / 2, y, {11 - (y - 10) / 2, 0});
        Strokes(pDC, outline, 0, 14, {3, -5, 12, 0, -3, 5, -12, 0});
        // The bent arrow above it.
        Strokes(pDC, outline, 7, 5, {0, -2, 1, -1, 5, 0});
        Strokes(pDC, outline, 11, 0, {2, 2, -2, 2});
        return;
    }
    if (m_dwStyle & BC_ICO_FOLDER) {
        ClosedFolder(pDC, outline, fill, grey, light);
        return;
    }
    if (m_dwStyle & BC_ICO_EXPLORER) {
        const COLORREF olive = bOn ? RGB(128, 128, 0) : light;
        const COLORREF lens = bOn ? RGB(0, 255, 255) : white;
        const COLORREF handle = bOn ? RGB(0, 0, 255) : grey;
        const COLORREF handleDark = bOn ? RGB(0, 0, 128) : grey;
        ClosedFolder(pDC, outline, fill, grey, light);
        Strokes(pDC, olive, 2, 12, {5, 0});
        // Magnifying glass over the lower right corner.
        for (int y = 7; y <= 10; y++)
            Strokes(pDC, lens, 8, y, {3, 0});
        Strokes(pDC, outline, 8, 6, {3, 0, 1, 1, 0, 3, -1, 1, -3, 0, -1, -1, 0, -3, 1, -1});
        Strokes(pDC, handle, 12, 11, {2, 2});
        Strokes(pDC, handleDark, 12, 12, {2, 2, 1, 0});
        return;
    }
}

void CBrowseCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Only a press inside the button area captures the mouse and pushes the button; the edit's
    // selection is removed while it is pressed.
    if (m_rcButton.PtInRect(point)) {
        if (m_wndEdit.GetSafeHwnd() != nullptr)
            m_wndEdit.SetSel(-1, 0);
        // Capture makes the button-up message arrive here even when it happens outside the
        // control.
        SetCapture();
        m_bBtnPushed = TRUE;
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CBrowseCtrl::OnMouseMove(UINT, CPoint point)
{
    // There is no leave notification: entering starts HOVER_TIMER, which polls the cursor and
    // clears the hover state once it is outside. If the mouse is still captured, coming back in
    // shows the button pushed again.
    if (!m_bMouseIn && m_rcButton.PtInRect(point)) {
        m_bMouseIn = TRUE;
        if (::GetCapture() == m_hWnd)
            m_bBtnPushed = TRUE;
        SetTimer(HOVER_TIMER, 1);
        RedrawWindow(m_rcButton, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

void CBrowseCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == HOVER_TIMER) {
        if (m_bMouseIn) {
            CPoint point;
            ::GetCursorPos(&point);
            ScreenToClient(&point);
            // Leaving also lifts the pushed look while the mouse stays captured; the capture
            // itself ends in OnLButtonUp.
            if (!m_rcButton.PtInRect(point)) {
                KillTimer(HOVER_TIMER);
                m_bMouseIn = FALSE;
                m_bBtnPushed = FALSE;
                RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
        }
        return;
    }
    // Focus is polled: when the edit gains focus all its text is selected, and when it loses focus
    // the selection is removed; m_bEditFocused makes each change happen once per transition.
    if (nIDEvent == FOCUS_TIMER) {
        if (m_wndEdit.GetSafeHwnd() == nullptr)
            return;
        bool bEditHasFocus = ::GetFocus() == m_wndEdit.m_hWnd;
        if (bEditHasFocus && !m_bEditFocused) {
            m_bEditFocused = TRUE;
            m_wndEdit.SetSel(0, -1);
        } else if (!bEditHasFocus && m_bEditFocused) {
            m_bEditFocused = FALSE;
            m_wndEdit.SetSel(-1, 0);
        }
        return;
    }
    CButton::OnTimer(nIDEvent);
}

void CBrowseCtrl::OnLButtonUp(UINT, CPoint point)
{
    // Without capture the press did not start on the button, so the release is ignored.
    if (::GetCapture() != m_hWnd)
        return;
    ::ReleaseCapture();
    m_bBtnPushed = FALSE;
    RedrawWindow(m_rcButton, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Releasing outside the button cancels the click.
    if (m_rcButton.PtInRect(point))
        OnUserBrowse();
}

void CBrowseCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Space shows the button pushed on key down and browses on key up.
    if (nChar == VK_SPACE) {
        m_bBtnPushed = TRUE;
        RedrawWindow(m_rcButton, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    }
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CBrowseCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE) {
        m_bBtnPushed = FALSE;
        RedrawWindow(m_rcButton, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        OnUserBrowse();
        return;
    }
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CBrowseCtrl::OnSetFocus(CWnd* pOldWnd)
{
    if (!m_bEditFocused && m_wndEdit.GetSafeHwnd() != nullptr) {
        // When the button window itself gets focus, focus passes on to the edit with all text
        // selected, unless it came from the edit.
        if (pOldWnd == nullptr || pOldWnd->GetSafeHwnd() != m_wndEdit.m_hWnd) {
            m_wndEdit.SetFocus();
            m_wndEdit.SetSel(0, -1);
            m_bEditFocused = TRUE;
        }
    }
    SetTimer(FOCUS_TIMER, 1);
}

void CBrowseCtrl::OnMove(int x, int y)
{
    CButton::OnMove(x, y);
    // Both moves and resizes rebuild the rectangles and move the edit and the tooltip area.
    RecalcLayout(TRUE);
}

void CBrowseCtrl::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    RecalcLayout(TRUE);
}

void CBrowseCtrl::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // The edit follows the enabled state; OnPaint and DrawGlyph read IsWindowEnabled for the grey
    // look.
    if (m_wndEdit.GetSafeHwnd() != nullptr)
        m_wndEdit.EnableWindow(bEnable);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CBrowseCtrl::OnDestroy()
{
    // The timers are stopped and the child windows destroyed before the base handler runs.
    KillTimer(HOVER_TIMER);
    KillTimer(FOCUS_TIMER);
    if (m_wndEdit.GetSafeHwnd() != nullptr)
        m_wndEdit.DestroyWindow();
    if (m_wndTooltip.GetSafeHwnd() != nullptr)
        m_wndTooltip.DestroyWindow();
    CButton::OnDestroy();
}

void CBrowseCtrl::OnChangeEdit()
{
    // Typing is recorded only in edit style and outside a browse; the text then overrides the
    // chosen list until a browse or SetPathName resets m_bEditChanged.
    if (!m_bDlgPopped && (m_dwStyle & BC_CTL_ALLOWEDIT)) {
        m_wndEdit.CWnd::GetWindowText(m_sEditText);
        m_bEditChanged = TRUE;
    }
}
