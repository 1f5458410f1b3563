// A path field made from one push-button window: an edit box showing a path and a small button
// beside it that opens the shell's folder browser or the common file dialog and puts the chosen
// path into the edit box.
#pragma once
#include "afxwin.h"
#include <shlobj.h>
#include <vector>

// Style word bits.
#define BC_BTN_LEFT         0x0001   // button at the left edge, edit box to its right
#define BC_BTN_ICON         0x0002   // the button shows a glyph, not its text
#define BC_BTN_FLAT         0x0004   // no edge until the mouse is over the button
#define BC_ICO_ARROWFOLDER  0x0008   // glyph: open folder with a bent arrow
#define BC_ICO_FOLDER       0x0010   // glyph: closed folder
#define BC_ICO_EXPLORER     0x0020   // glyph: folder with a magnifying glass
#define BC_CTL_ALLOWEDIT    0x0040   // the edit box accepts typing
#define BC_CTL_FOLDERSONLY  0x0080   // browse folders instead of files

class CBrowseCtrl : public CButton {
    DECLARE_DYNAMIC(CBrowseCtrl)
public:
    enum { EDIT_ID = 12345, TOOLTIP_ID = 12346, HOVER_TIMER = 12347, FOCUS_TIMER = 12348 };

    CBrowseCtrl();
    ~CBrowseCtrl() override;

    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = BC_BTN_ICON | BC_ICO_ARROWFOLDER,
                        UINT nNotifyMsg = 0);
    using CButton::Create;

    DWORD GetButtonStyle() const { return m_dwStyle; }
    void SetButtonStyle(DWORD dwStyle);
    void ModifyButtonStyle(DWORD dwRemove, DWORD dwAdd) { SetButtonStyle((m_dwStyle & ~dwRemove) | dwAdd); }

    void SetPathName(LPCTSTR lpszPathName);
    CString GetPathName() const;

    void SetButtonText(LPCTSTR lpszText);
    CString GetButtonText() const { return m_sButtonText; }
    // The real caption stays empty; the window-text queries answer with the button text.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const { rString = m_sButtonText; }

    void SetTooltipText(LPCTSTR lpszText);
    CString GetTooltipText() const { return m_sTooltipText; }
    void SetDialogTitle(LPCTSTR lpszTitle) { m_sDlgTitle = lpszTitle ? lpszTitle : L""; }
    CString GetDialogTitle() const { return m_sDlgTitle; }
    void SetFolderDialogTitle(LPCTSTR lpszTitle) { m_sFolderTitle = lpszTitle ? lpszTitle : L""; }
    CString GetFolderDialogTitle() const { return m_sFolderTitle; }
    void SetOpenSave(BOOL bOpen) { m_bOpenFileDialog = bOpen; }
    BOOL GetOpenSave() const { return m_bOpenFileDialog; }
    void SetDefExt(LPCTSTR lpszDefExt) { m_sDefExt = lpszDefExt ? lpszDefExt : L""; }
    CString GetDefExt() const { return m_sDefExt; }
    void SetFilter(LPCTSTR lpszFilter) { m_sFilter = lpszFilter ? lpszFilter : L""; }
    CString GetFilter() const { return m_sFilter; }
    void SetFileFlags(DWORD dwFlags) { m_dwFileFlags = dwFlags | OFN_EXPLORER; }
    DWORD GetFileFlags() const { return m_dwFileFlags; }
    void SetNotifyMessageID(UINT nNotifyMsg) { m_nNotifyMsg = nNotifyMsg; }
    UINT GetNotifyMessageID() const { return m_nNotifyMsg; }
    void SetFolderFlags(UINT nFlags) { m_nFolderFlags = nFlags; }
    UINT GetFolderFlags() const { return m_nFolderFlags; }
    BOOL GetReadOnlyPref() const { return m_bReadOnlyRef; }
    int GetSelectedCount() const { return m_nSelCount; }

    CString GetFileDrive() const;
    CString GetFileDir() const;
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFileExt() const;

    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // Opens the dialog: 1 when the user chose a path, 2 when cancelled or a dialog is already open.
    int DoBrowse();

    // Geometry and parts, also read by tests.
    const CRect& GetButtonRect() const { return m_rcButton; }
    const CRect& GetContentRect() const { return m_rcContent; }
    const CRect& GetEditRect() const { return m_rcEdit; }
    CEdit& GetEditCtrl() { return m_wndEdit; }
    CToolTipCtrl& GetToolTipCtrl() { return m_wndTooltip; }
    BOOL IsPressed() const { return m_bBtnPushed; }
    BOOL IsHovered() const { return m_bMouseIn; }

    // The folder browser; tests put their own in place of the shell's.
    typedef PIDLIST_ABSOLUTE (*FOLDER_BROWSER)(LPBROWSEINFOW lpbi);
    static FOLDER_BROWSER s_pfnBrowseForFolder;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    BOOL CreateCtrl();
    BOOL CreateEdit();
    void RecalcLayout(BOOL bMoveEdit);
    void OnUserBrowse();
    int BrowseFolder();
    int BrowseFile();
    BOOL SplitPath(CString& drive, CString& dir, CString& name, CString& ext) const;
    void DrawGlyph(CDC* pDC, const CRect& rect);
    static int CALLBACK BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    afx_msg void OnChangeEdit();

    UINT m_nNotifyMsg = 0;
    CRect m_rcButton;
    CRect m_rcContent;
    CRect m_rcEdit;
    CEdit m_wndEdit;
    BOOL m_bEditFocused = FALSE;
    BOOL m_bOwnCreate = FALSE;
    DWORD m_dwStyle = BC_BTN_ICON | BC_ICO_ARROWFOLDER;
    BOOL m_bBtnPushed = FALSE;
    BOOL m_bMouseIn = FALSE;
    CToolTipCtrl m_wndTooltip;
    CString m_sTooltipText;
    CString m_sButtonText;
    BOOL m_bDlgPopped = FALSE;
    CString m_sDlgTitle;
    CString m_sFolderTitle;
    int m_nPathNamesLen = 0;
    BOOL m_bOpenFileDialog = TRUE;
    DWORD m_dwFileFlags = 0x882202;
    UINT m_nFolderFlags = BIF_RETURNONLYFSDIRS;
    BOOL m_bReadOnlyRef = FALSE;
    CString m_sDefExt;
    CString m_sFilter;
    std::vector<wchar_t> m_pathNames;   // empty: no list
    int m_nSelCount = 0;
    BOOL m_bEditChanged = FALSE;
    CString m_sEditText;

    DECLARE_MESSAGE_MAP()
};
