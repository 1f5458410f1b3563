// Documents, views and document templates: CDocument (modified flag, save prompt, saving
// through a temporary file), CView (drawing, updates, printing hooks), CDocTemplate and
// CMultiDocTemplate (new, open, frames), the recent-file list and the command line.
#pragma once
#include "cframewnd.h"
#include "collections.h"

class CView;
class CDocTemplate;
class CPrintDialog;
class CPreviewView;
struct CPrintPreviewState;

// Prompts and names that both documents and their templates show.
#define AFX_PROMPT_FAILED_TO_OPEN     L"Failed to open document."
#define AFX_TEXT_UNTITLED             L"Untitled"

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    void ClearPathName() { m_strPathName.Empty(); }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);

    virtual void DeleteContents() {}
    virtual void OnChangedViewList();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame) {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Save over the document's own file (File > Save, and Yes to the save question at
    // closing or logging off). A file that another program, or another copy of this one,
    // wrote after this document read or last saved it is asked about first: save anyway,
    // save as another file, or save nothing.
    virtual BOOL DoFileSave();
    // Whether the document's file is no longer the one this document last read or wrote
    // (written again since, by anything else). FALSE for a file never read or written here
    // and for one that is gone.
    BOOL IsChangedOnDisk() const;
    virtual void UpdateFrameCounts();
    virtual HMENU GetDefaultMenu() { return nullptr; }
    virtual HACCEL GetDefaultAccelerator() { return nullptr; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

    // A file as this document last read or wrote it: every save writes a new file (a
    // temporary one, renamed over the old), so a file written since has another identity,
    // write time or size.
    struct CFileStamp {
        CString strPath;                  // full path, as the document names it
        ULONGLONG nIndex = 0, nSize = 0, nWritten = 0;
        DWORD nVolume = 0;
        bool SameFile(const CFileStamp& o) const
        {
            return nIndex == o.nIndex && nSize == o.nSize && nWritten == o.nWritten && nVolume == o.nVolume;
        }
    };
    static BOOL AFXAPI GetFileStamp(HANDLE hFile, CFileStamp& stamp);
    static BOOL AFXAPI GetFileStamp(LPCTSTR lpszPathName, CFileStamp& stamp);

protected:
    // Remembers the file as it is now, under its path (after reading or writing it).
    void RememberFile(CFileStamp stamp, LPCTSTR lpszPathName);
    // The files this document read or wrote, by path: its own, and one saved as a copy.
    std::vector<CFileStamp> m_fileStamps;

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    DECLARE_MESSAGE_MAP()
};

// Page and state information of a print job or a print preview (the view's printing hooks
// get it). The page range lives in the print dialog's record: the view sets the first and
// last page, the user may pick a range; a maximum of 0xFFFF means "not known".
class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;
    CPrintDialog* m_pPD;
    BOOL m_bDocObject = FALSE;
    BOOL m_bDirect = FALSE;             // print on the current printer without the dialog
    BOOL m_bPreview = FALSE;            // drawing for print preview
    BOOL m_bContinuePrinting = TRUE;    // cleared by the view to end the job early
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;        // pages side by side in print preview (1 or 2)
    CString m_strPageDesc;              // status text of the preview: "Page %u\nPages %u-%u\n"
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;                   // the printable area of the page, logical units
    UINT m_nJobNumber = 0;              // the print job's number (0 in preview)
    // How a job ended, for OnEndPrinting: cancelled by the user (no page of it prints), or
    // failed (the user is told).
    BOOL m_bUserAbort = FALSE;
    BOOL m_bJobFailed = FALSE;
    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    // The first and last page to print: the user's range, or the whole document.
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return 0; }
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return TRUE; }
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {}
    virtual BOOL IsSelected(const CObject* pDocItem) const { return FALSE; }
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMsg(WPARAM, LPARAM) { OnInitialUpdate(); return 0; }
    friend class CDocument;

public:
    // Print preview: the preview window (pPreviewViewClass, a CPreviewView) covers the main
    // frame's client area with its bar of buttons (nIDResource names the bar, 0 for the
    // library's own); the frame's menu, toolbars and accelerators rest until it closes.
    // FALSE (and nothing changed) when the view will not print or there is no printer.
    BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                        CPrintPreviewState* pState);
    // Called on this (printing) view when its preview closes: ends the printing and gives
    // the frame back its menu, bars and client.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView);

    // Public so message maps of derived views may name them as &CView::OnFilePrint.
    afx_msg void OnFilePrint();
    afx_msg void OnFilePrintPreview();
protected:
    DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    virtual void LoadTemplate();
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    BOOL m_bAutoDelete = TRUE;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;
    void LoadTemplate() override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
    CPtrList m_docList;
    UINT m_nUntitledCount = 0;
};

// Keeps the document templates and carries out New, Open and the file dialogs.
class CDocManager : public CObject {
public:
    CDocManager() = default;
    ~CDocManager() override;
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int GetOpenDocumentCount();
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    virtual void RegisterShellFileTypes(BOOL bCompat);
    CPtrList m_templateList;
};

// The most recently used files, kept in the profile and shown on the File menu.
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 30);
    virtual ~CRecentFileList() = default;
    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[(size_t)nIndex]; }
    virtual void Remove(int nIndex);
    virtual void Add(LPCTSTR lpszPathName);
    BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    int m_nSize;
    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;   // text of the menu item the list replaces
};

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
protected:
    void ParseParamFlag(LPCTSTR pszParam);
    void ParseParamNotFlag(LPCTSTR pszParam);
    void ParseLast(BOOL bLast);
};

class CWaitCursor {
public:
    CWaitCursor() { AfxGetApp() ? AfxGetApp()->BeginWaitCursor() : (void)0; }
    ~CWaitCursor() { AfxGetApp() ? AfxGetApp()->EndWaitCursor() : (void)0; }
    void Restore() { AfxGetApp() ? AfxGetApp()->RestoreWaitCursor() : (void)0; }
};
