#include "afxwin.h"
#include <shlobj.h>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

#define AFX_PROMPT_ASK_TO_SAVE        L"Save changes to %1?"
#define AFX_PROMPT_FAILED_TO_OPEN     L"Failed to open document."
#define AFX_PROMPT_FAILED_TO_SAVE     L"Failed to save document."
#define AFX_PROMPT_FAILED_TO_CREATE   L"Failed to create empty document."
#define AFX_PROMPT_INVALID_FORMAT     L"Unexpected file format."
#define AFX_TEXT_UNTITLED             L"Untitled"
#define AFX_TEXT_RECENT_FILE          L"Recent File"

// ---------------------------------------------------------------------------------------
// CDocument

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views still attached no longer have a document.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos != nullptr) {
        CView* pView = (CView*)m_viewList.GetNext(pos);
        pView->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    wchar_t szFullPath[MAX_PATH * 2];
    LPWSTR filePart = nullptr;
    if (::GetFullPathNameW(lpszPathName, (DWORD)_countof(szFullPath), szFullPath, &filePart) == 0)
        lstrcpynW(szFullPath, lpszPathName, (int)_countof(szFullPath));
    m_strPathName = szFullPath;
    wchar_t szTitle[MAX_PATH];
    if (::GetFileTitleW(szFullPath, szTitle, MAX_PATH) == 0)
        SetTitle(szTitle);
    else
        SetTitle(filePart != nullptr ? filePart : szFullPath);
    if (bAddToMRU && AfxGetApp() != nullptr)
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (pos != nullptr)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    if (rPosition == nullptr)
        return nullptr;
    return (CView*)m_viewList.GetNext(rPosition);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // The last view gone: an automatic document goes with it.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // Number the frames of this document (":1", ":2") when it has more than one.
    int nFrames = 0;
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        if (pView->IsWindowVisible() || nFrames == 0) {
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != nullptr && pFrame->m_nWindow == -1)
                pFrame->m_nWindow = 0;
        }
    }
    pos = GetFirstViewPosition();
    std::vector<CFrameWnd*> frames;
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    nFrames = (int)frames.size();
    int iFrame = 1;
    for (CFrameWnd* pFrame : frames) {
        pFrame->m_nWindow = nFrames == 1 ? 0 : iFrame++;
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && pFrame != pFrameArg)
            return TRUE;   // another frame still shows this document
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty())
            name = AFX_TEXT_UNTITLED;
    } else {
        name = m_strPathName;
    }
    CString prompt;
    LPCTSTR args[1] = {name};
    AfxFormatStrings(prompt, AFX_PROMPT_ASK_TO_SAVE, args, 1);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, 0)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    case IDNO:
    default:
        return TRUE;
    }
}

BOOL CDocument::DoFileSave()
{
    DWORD dwAttrib = ::GetFileAttributesW(m_strPathName);
    if (m_strPathName.IsEmpty() || (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        CDocTemplate* pTemplate = GetDocTemplate();
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // Keep the proposed name a plain file name.
            int iBad = newName.FindOneOf(L" #%;/\\");
            if (iBad != -1)
                newName.Truncate(iBad);
            CString strExt;
            if (pTemplate != nullptr && pTemplate->GetDocString(strExt, CDocTemplate::filterExt) && !strExt.IsEmpty()) {
                int iSemi = strExt.Find(L';');
                if (iSemi != -1)
                    strExt.Truncate(iSemi);
                newName += strExt;
            }
        }
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr || !pApp->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, pTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    // The file is written to a temporary file that replaces the old one only when complete,
    // so a failed save leaves the old file as it was (and nothing is deleted afterwards).
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile;
    if (nOpenFlags & CFile::modeCreate)
        pFile = new CMirrorFile;
    else
        pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        delete pFile;
        return nullptr;
    }
    return pFile;
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    // A Close that throws leaves the file object to the caller's failure path, which
    // releases it again with bAbort (and deletes it then, once).
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (pFile == nullptr) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, 0);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag();
    try {
        CWaitCursor wait;
        // A buffer larger than most records: a record's arrays (a logged trace's points, 13 KB)
        // are copied out of it instead of being read by the system straight into fresh memory,
        // which under Wine costs far more than the copy (10,000 traces: 0.45 s, not 0.77 s).
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete, 65536);
        loadArchive.m_pDocument = this;
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, 0);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (pFile == nullptr) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, 0);
        return FALSE;
    }
    try {
        CWaitCursor wait;
        {
            CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
            saveArchive.m_pDocument = this;
            try {
                Serialize(saveArchive);
                saveArchive.Close();
            } catch (...) {
                saveArchive.Abort();
                throw;
            }
        }
        ReleaseFile(pFile, FALSE);
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        ReportSaveLoadException(lpszPathName, e, TRUE, 0);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (e != nullptr && dynamic_cast<CUserException*>(e) != nullptr)
        return;   // already reported
    CString prompt;
    if (e != nullptr) {
        if (CArchiveException* pArchive = dynamic_cast<CArchiveException*>(e)) {
            if (!bSaving && pArchive->m_cause != CArchiveException::none) {
                // Which file, and what was wrong with it.
                CString name = pArchive->m_strFileName;
                if (lpszPathName != nullptr && *lpszPathName)
                    name = lpszPathName;
                CString reason = pArchive->GetReason();
                prompt.Format(L"%s\n\n%s %s.", AFX_PROMPT_INVALID_FORMAT, (LPCWSTR)name,
                              reason.IsEmpty() ? L"does not have the layout of this kind of file" : (LPCWSTR)reason);
            }
        }
        if (prompt.IsEmpty())
            prompt = e->GetMessageText();
    }
    if (prompt.IsEmpty()) {
        if (nIDPDefault != 0)
            prompt.LoadString(nIDPDefault);
        if (prompt.IsEmpty())
            prompt = bSaving ? AFX_PROMPT_FAILED_TO_SAVE : AFX_PROMPT_FAILED_TO_OPEN;
    }
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, 0);
}

void CDocument::OnCloseDocument()
{
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;   // not while the frames go
    while (!m_viewList.IsEmpty()) {
        CView* pView = (CView*)m_viewList.GetHead();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else {
            pView->DestroyWindow();
        }
        // A view that outlived its window would keep the loop going.
        POSITION pos = m_viewList.Find(pView);
        if (pos != nullptr) {
            m_viewList.RemoveAt(pos);
            pView->m_pDocument = nullptr;
        }
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// ---------------------------------------------------------------------------------------
// CView

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1), nullptr);
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo != nullptr) {
        pDC->m_bPrinting = TRUE;
        // A document whose length nobody set prints one page.
        if (pInfo->GetMaxPage() == 0xFFFF && pInfo->m_nCurPage > 1)
            pInfo->m_bContinuePrinting = FALSE;
    }
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    if (pSender != this)
        Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && IsTopParentActive())
        SetFocus();
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != nullptr && pParentFrame->GetActiveView() != this)
        pParentFrame->SetActiveView(this);
    return nResult;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The print pipeline, CPrintInfo and print preview: cviewprint.cpp and cpreview.cpp.

// ---------------------------------------------------------------------------------------
// Document templates

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex i) const
{
    return AfxExtractSubString(rString, m_strDocStrings, (int)i);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    CDocument* pDocument = (CDocument*)m_pDocClass->CreateObject();
    if (pDocument == nullptr)
        return nullptr;
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == nullptr)
        return nullptr;
    CFrameWnd* pFrame = (CFrameWnd*)m_pFrameClass->CreateObject();
    if (pFrame == nullptr)
        return nullptr;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;   // the frame deleted itself
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* pDoc = GetNextDoc(pos);
        if (lstrcmpiW(pDoc->GetPathName(), lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty()) {
        LPCTSTR lpszDot = wcsrchr(lpszPathName, L'.');
        if (lpszDot != nullptr && lstrcmpiW(lpszDot, strFilterExt) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    CMultiDocTemplate::LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    HINSTANCE hInst = AfxGetResourceHandle();
    if (m_nIDResource != 0 && m_hMenuShared == nullptr)
        m_hMenuShared = ::LoadMenuW(hInst, MAKEINTRESOURCE(m_nIDResource));
    if (m_nIDResource != 0 && m_hAccelTable == nullptr)
        m_hAccelTable = ::LoadAcceleratorsW(hInst, MAKEINTRESOURCE(m_nIDResource));
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    if (rPos == nullptr)
        return nullptr;
    return (CDocument*)m_docList.GetNext(rPos);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    if (pos != nullptr)
        m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (GetDocString(strDocName, docName) && !strDocName.IsEmpty()) {
        CString strNum;
        strNum.Format(L"%u", m_nUntitledCount + 1);
        strDocName += strNum;
    } else {
        strDocName = AFX_TEXT_UNTITLED;
    }
    pDocument->SetTitle(strDocName);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == nullptr) {
        AfxMessageBox(AFX_PROMPT_FAILED_TO_CREATE, MB_ICONEXCLAMATION, 0);
        return nullptr;
    }
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;   // not deleted by a frame that fails to come up
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_PROMPT_FAILED_TO_CREATE, MB_ICONEXCLAMATION, 0);
        delete pDocument;
        return nullptr;
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            pFrame->DestroyWindow();   // takes the document with it
            return nullptr;
        }
        m_nUntitledCount++;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            // The user has been told; no document window stays and no file is touched.
            pFrame->DestroyWindow();
            return nullptr;
        }
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---------------------------------------------------------------------------------------
// CDocManager

CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    if (pos == nullptr)
        return nullptr;
    return (CDocTemplate*)m_templateList.GetNext(pos);
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty())
        return;
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    AfxGetApp()->OpenDocumentFile(newName);
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (lpszFileName == nullptr || *lpszFileName == 0)
        return nullptr;
    wchar_t szPath[MAX_PATH * 2];
    CString strFileName = lpszFileName;
    strFileName.Trim();
    if (strFileName.GetLength() >= 2 && strFileName[0] == L'"' && strFileName[strFileName.GetLength() - 1] == L'"')
        strFileName = strFileName.Mid(1, strFileName.GetLength() - 2);
    if (::GetFullPathNameW(strFileName, (DWORD)_countof(szPath), szPath, nullptr) == 0)
        lstrcpynW(szPath, strFileName, (int)_countof(szPath));

    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocTemplate* pBestTemplate = nullptr;
    CDocument* pOpenDocument = nullptr;
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        CDocument* pDocMatch = nullptr;
        CDocTemplate::Confidence match = pTemplate->MatchDocType(szPath, pDocMatch);
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pDocMatch;
            break;
        }
    }
    if (pOpenDocument != nullptr) {
        // Already open: bring its window forward instead of opening it twice.
        POSITION posView = pOpenDocument->GetFirstViewPosition();
        if (posView != nullptr) {
            CView* pView = pOpenDocument->GetNextView(posView);
            CFrameWnd* pFrame = pView->GetParentFrame();
            if (pFrame != nullptr) {
                pFrame->ActivateFrame();
                CFrameWnd* pAppFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
                if (pAppFrame != nullptr && pAppFrame != pFrame)
                    pAppFrame->ActivateFrame();
            }
        }
        return pOpenDocument;
    }
    if (pBestTemplate == nullptr) {
        AfxMessageBox(AFX_PROMPT_FAILED_TO_OPEN, MB_ICONEXCLAMATION, 0);
        return nullptr;
    }
    return pBestTemplate->OpenDocumentFile(szPath);
}

BOOL CDocManager::SaveAllModified()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        pTemplate->CloseAllDocuments(bEndSession);
    }
}

int CDocManager::GetOpenDocumentCount()
{
    int nOpen = 0;
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        POSITION pos2 = pTemplate->GetFirstDocPosition();
        while (pos2 != nullptr) {
            pTemplate->GetNextDoc(pos2);
            nOpen++;
        }
    }
    return nOpen;
}

static void AppendFilterSuffix(CString& filter, OPENFILENAMEW& ofn, CDocTemplate* pTemplate, CString* pstrDefaultExt)
{
    CString strFilterExt, strFilterName;
    if (pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) && !strFilterExt.IsEmpty() &&
        pTemplate->GetDocString(strFilterName, CDocTemplate::filterName) && !strFilterName.IsEmpty()) {
        if (pstrDefaultExt != nullptr)
            *pstrDefaultExt = strFilterExt.Mid(1);
        filter += strFilterName;
        filter += L'|';
        int iStart = 0;
        bool first = true;
        do {
            CString strExtension = strFilterExt.Tokenize(L";", iStart);
            if (iStart != -1 && !strExtension.IsEmpty()) {
                if (!first)
                    filter += L';';
                filter += L'*';
                filter += strExtension;
                first = false;
            }
        } while (iStart != -1);
        filter += L'|';
        ofn.nMaxCustFilter++;
    }
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    CFileDialog dlgFile(bOpenFileDialog, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr, 0);
    CString title;
    if (nIDSTitle == 0 || !title.LoadString(nIDSTitle))
        title = bOpenFileDialog ? L"Open" : L"Save As";
    dlgFile.m_ofn.Flags |= lFlags;
    CString strFilter, strDefault;
    if (pTemplate != nullptr) {
        AppendFilterSuffix(strFilter, dlgFile.m_ofn, pTemplate, &strDefault);
    } else {
        POSITION pos = m_templateList.GetHeadPosition();
        BOOL bFirst = TRUE;
        while (pos != nullptr) {
            CDocTemplate* pT = (CDocTemplate*)m_templateList.GetNext(pos);
            AppendFilterSuffix(strFilter, dlgFile.m_ofn, pT, bFirst ? &strDefault : nullptr);
            bFirst = FALSE;
        }
    }
    strFilter += L"All Files (*.*)|*.*||";
    dlgFile.SetFilterForPrompt(strFilter, strDefault);
    dlgFile.m_ofn.lpstrTitle = title;
    dlgFile.SetPathNameForTest(fileName);
    INT_PTR nResult = dlgFile.DoModal();
    if (nResult == IDOK)
        fileName = dlgFile.GetPathName();
    return nResult == IDOK;
}

void CDocManager::RegisterShellFileTypes(BOOL)
{
    wchar_t szExe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, szExe, MAX_PATH);
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetNext(pos);
        CString strTypeId, strTypeName, strExt;
        if (!pTemplate->GetDocString(strTypeId, CDocTemplate::regFileTypeId) || strTypeId.IsEmpty())
            continue;
        pTemplate->GetDocString(strTypeName, CDocTemplate::regFileTypeName);
        pTemplate->GetDocString(strExt, CDocTemplate::filterExt);
        // Per-user registration: no administrator rights needed.
        auto setKey = [](const CString& key, LPCTSTR value) {
            HKEY hKey = nullptr;
            CString full = L"Software\\Classes\\" + key;
            if (::RegCreateKeyExW(HKEY_CURRENT_USER, full, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) == ERROR_SUCCESS) {
                ::RegSetValueExW(hKey, nullptr, 0, REG_SZ, (const BYTE*)value, (DWORD)((lstrlenW(value) + 1) * sizeof(wchar_t)));
                ::RegCloseKey(hKey);
            }
        };
        CString exe = szExe;
        setKey(strTypeId, strTypeName.IsEmpty() ? (LPCTSTR)strTypeId : (LPCTSTR)strTypeName);
        setKey(strTypeId + L"\\DefaultIcon", exe + L",0");
        setKey(strTypeId + L"\\shell\\open\\command", L"\"" + exe + L"\" \"%1\"");
        setKey(strTypeId + L"\\shell\\print\\command", L"\"" + exe + L"\" /p \"%1\"");
        setKey(strTypeId + L"\\shell\\printto\\command", L"\"" + exe + L"\" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        if (!strExt.IsEmpty())
            setKey(strExt, strTypeId);
    }
}

// ---------------------------------------------------------------------------------------
// CRecentFileList

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nSize(nSize), m_arrNames((size_t)std::max(0, nSize)), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen)
{
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr || *lpszPathName == 0 || m_nSize <= 0)
        return;
    wchar_t szTemp[MAX_PATH * 2];
    if (::GetFullPathNameW(lpszPathName, (DWORD)_countof(szTemp), szTemp, nullptr) == 0)
        lstrcpynW(szTemp, lpszPathName, (int)_countof(szTemp));
    // Move an entry already in the list to the top, otherwise push the rest down.
    int iMRU;
    for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
        if (m_arrNames[(size_t)iMRU].CompareNoCase(szTemp) == 0)
            break;
    }
    for (; iMRU > 0; iMRU--)
        m_arrNames[(size_t)iMRU] = m_arrNames[(size_t)iMRU - 1];
    m_arrNames[0] = szTemp;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    m_arrNames[(size_t)nIndex].Empty();
    int iMRU;
    for (iMRU = nIndex; iMRU < m_nSize - 1; iMRU++)
        m_arrNames[(size_t)iMRU] = m_arrNames[(size_t)iMRU + 1];
    m_arrNames[(size_t)iMRU].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName) const
{
    const CString& path = m_arrNames[(size_t)nIndex];
    if (path.IsEmpty())
        return FALSE;
    int iSlash = path.ReverseFind(L'\\');
    CString fileName = iSlash >= 0 ? path.Mid(iSlash + 1) : path;
    CString dir = iSlash >= 0 ? path.Left(iSlash) : CString();
    if (lpszCurDir != nullptr && nCurDir > 0 && dir.CompareNoCase(CString(lpszCurDir, nCurDir)) == 0) {
        strName = fileName;
    } else if (path.GetLength() <= m_nMaxDisplayLength) {
        strName = path;
    } else {
        // Shorten the middle: the drive, "...", and as much of the end as fits.
        int iRootEnd = path.Find(L'\\');
        CString root = iRootEnd >= 0 ? path.Left(iRootEnd + 1) : CString();
        CString rest = L"\\" + fileName;
        if (bAtLeastName && root.GetLength() + 3 + rest.GetLength() > m_nMaxDisplayLength)
            strName = fileName;
        else
            strName = root + L"..." + rest;
    }
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (m_strOriginal.IsEmpty() && pMenu != nullptr)
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_arrNames.empty() || m_arrNames[0].IsEmpty()) {
        // Nothing remembered: the item shows its original text, disabled.
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pMenu == nullptr)
        return;
    for (int iMRU = 0; iMRU < m_nSize; iMRU++)
        pMenu->DeleteMenu(pCmdUI->m_nID + (UINT)iMRU, MF_BYCOMMAND);
    wchar_t szCurDir[MAX_PATH];
    DWORD nCurDir = ::GetCurrentDirectoryW(MAX_PATH, szCurDir);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString strName;
        if (!GetDisplayName(strName, iMRU, szCurDir, (int)nCurDir))
            break;
        strName.Replace(L"&", L"&&");
        CString strTemp;
        strTemp.Format(L"&%d %s", (iMRU + 1 + (int)m_nStart) % 10, (LPCTSTR)strName);
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, strTemp);
    }
    // The caller's index continues after the inserted items.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString entry;
        entry.Format(m_strEntryFormat, iMRU + 1);
        m_arrNames[(size_t)iMRU] = pApp->GetProfileString(m_strSectionName, entry, L"");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        if (m_arrNames[(size_t)iMRU].IsEmpty())
            break;
        CString entry;
        entry.Format(m_strEntryFormat, iMRU + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[(size_t)iMRU]);
    }
}

// ---------------------------------------------------------------------------------------
// CCommandLineInfo

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(LPCTSTR pszParam)
{
    if (lstrcmpiW(pszParam, L"pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (lstrcmpiW(pszParam, L"p") == 0)
        m_nShellCommand = FilePrint;
    else if (lstrcmpiW(pszParam, L"Register") == 0 || lstrcmpiW(pszParam, L"Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (lstrcmpiW(pszParam, L"Unregister") == 0 || lstrcmpiW(pszParam, L"Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (lstrcmpiW(pszParam, L"dde") == 0)
        m_nShellCommand = FileDDE;
    else if (lstrcmpiW(pszParam, L"Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (lstrcmpiW(pszParam, L"Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(LPCTSTR pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// ---------------------------------------------------------------------------------------
// CWinApp: documents, recent files, shell

void CWinApp::DestroyDocManager()
{
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU;
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, L"Recent File List", L"File%d", (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt(L"Settings", L"PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == nullptr)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == nullptr)
        return FALSE;
    int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    CString path = (*m_pRecentFileList)[nIndex];
    if (OpenDocumentFile(path) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

BOOL CWinApp::SaveAllModified()
{
    return m_pDocManager == nullptr || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != nullptr ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::EnableShellOpen() {}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr)
        return;
    for (int i = 1; i < argc; i++) {
        LPCTSTR pszParam = argv[i];
        BOOL bFlag = FALSE;
        BOOL bLast = (i == argc - 1);
        if (pszParam[0] == L'-' || pszParam[0] == L'/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
    ::LocalFree(argv);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    BOOL bResult = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        if (m_pMainWnd == nullptr)
            bResult = FALSE;
        break;
    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            bResult = FALSE;
        break;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint:
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        bResult = FALSE;
        break;
    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes(FALSE);
        bResult = FALSE;
        break;
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        bResult = FALSE;
        break;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
    default:
        break;
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------
// Printer selection

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults)
{
    if (!bForceDefaults && m_hDevNames != nullptr)
        return;
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(pd);
    pd.Flags = PD_RETURNDEFAULT;
    if (::PrintDlgW(&pd))
        SelectPrinter(pd.hDevNames, pd.hDevMode, TRUE);
}

void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    if (m_hDevNames != hDevNames) {
        if (m_hDevNames != nullptr && bFreeOld)
            ::GlobalFree(m_hDevNames);
        m_hDevNames = hDevNames;
    }
    if (m_hDevMode != hDevMode) {
        if (m_hDevMode != nullptr && bFreeOld)
            ::GlobalFree(m_hDevMode);
        m_hDevMode = hDevMode;
    }
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    UpdatePrinterSelection(m_hDevNames == nullptr);
    if (m_hDevNames == nullptr)
        return FALSE;
    pPrintDlg->hDevNames = m_hDevNames;
    pPrintDlg->hDevMode = m_hDevMode;
    return TRUE;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog pd(TRUE);
    UpdatePrinterSelection(FALSE);
    pd.m_pd.hDevMode = m_hDevMode;
    pd.m_pd.hDevNames = m_hDevNames;
    if (pd.DoModal() == IDOK)
        SelectPrinter(pd.m_pd.hDevNames, pd.m_pd.hDevMode, FALSE);
}
