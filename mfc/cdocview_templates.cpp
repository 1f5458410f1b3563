// Document templates (new and open documents, their frames and titles) and the document
// manager (the templates, File New and File Open, the file dialog's filters).
#include "afxwin.h"
#include <shlobj.h>

// Turns a template's resources and runtime classes into documents and frames, and carries File
// New, File Open and the file dialog across the registered templates. A template's resource ID
// gives a newline-separated string of names and extensions and, for CMultiDocTemplate, a shared
// menu and accelerator table. OpenDocumentFile creates a document, then its frame, then runs
// OnNewDocument or OnOpenDocument before the frame's initial update. The manager keeps templates
// in order: New uses the first, Open gives the file to the template whose MatchDocType is most
// confident, and saving, closing and counting walk each template and then its documents.
#define AFX_PROMPT_FAILED_TO_CREATE   L"Failed to create empty document."

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

// ---------------------------------------------------------------------------------------
// Document templates

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    // A virtual call from a base constructor runs CDocTemplate's own LoadTemplate, which is why
    // the CMultiDocTemplate constructor calls its version again.
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    // Loads only when empty, so strings already set are kept and repeated calls, such as the one
    // from AddDocTemplate, change nothing.
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex i) const
{
    // The string is split at newlines and the index picks the field: with "\nText\nText\nText
    // Files\n.txt", docName gives "Text" and filterExt gives ".txt"; FALSE when the field does not
    // exist.
    return AfxExtractSubString(rString, m_strDocStrings, (int)i);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    // Each new document is registered with this template before it is returned; a missing class or
    // a failed creation returns nullptr.
    CDocument* pDocument = (CDocument*)m_pDocClass->CreateObject();
    if (pDocument == nullptr)
        return nullptr;
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context carries the document, the view class, this template and pOther as the current
    // frame into LoadFrame.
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
    // Stops at the first document whose SaveModified returns FALSE, leaving the rest unasked.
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
    // GetNextDoc moves pos past the document before OnCloseDocument runs, so the close may take
    // that document out of the list without breaking the walk.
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
        // A document already open under the same path, ignoring case, wins outright. Otherwise the
        // path's last dot onward is compared with filterExt: ".txt" against "C:\notes\a.TXT" gives
        // yesAttemptNative; any other file, or a template with no extension, gives
        // yesAttemptForeign, so this version never returns noAttempt.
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
    // Runs the derived LoadTemplate the base constructor could not reach, so the shared menu and
    // accelerators get loaded.
    CMultiDocTemplate::LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // The menu and accelerator table this template loaded are destroyed with it.
    if (m_hMenuShared != nullptr)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != nullptr)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    HINSTANCE hInst = AfxGetResourceHandle();
    // A resource ID of 0 loads nothing, and handles already present are kept.
    if (m_nIDResource != 0 && m_hMenuShared == nullptr)
        m_hMenuShared = ::LoadMenuW(hInst, MAKEINTRESOURCE(m_nIDResource));
    if (m_nIDResource != 0 && m_hAccelTable == nullptr)
        m_hAccelTable = ::LoadAcceleratorsW(hInst, MAKEINTRESOURCE(m_nIDResource));
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    // A null position yields nullptr instead of reading the list.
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
    // A document not in the list is only unlinked from the template.
    POSITION pos = m_docList.Find(pDoc);
    if (pos != nullptr)
        m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    // The number is one more than the count of successful News so far: with docName "Text" and two
    // made, the title is "Text3". Without a docName field the title is "Untitled" with no number.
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
    // The document's own setting comes back right after the frame is made, so later closes of the
    // frame see it.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;   // not deleted by a frame that fails to come up
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_PROMPT_FAILED_TO_CREATE, MB_ICONEXCLAMATION, 0);
        // The frame never came up, so the document created for it is deleted here.
        delete pDocument;
        return nullptr;
    }
    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDocument);
        // A new document created hidden is marked embedded.
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument()) {
            pFrame->DestroyWindow();   // takes the document with it
            return nullptr;
        }
        // Counted only after OnNewDocument succeeds, so a failed New does not use up a number.
        m_nUntitledCount++;
    } else {
        CWaitCursor wait;
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            // The user has been told; no document window stays and no file is touched.
            pFrame->DestroyWindow();
            return nullptr;
        }
        // The path is recorded only once the file has been read.
        pDocument->SetPathName(lpszPathName);
    }
    // The frame's initial update comes last, after the document has its contents and title.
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
        // Only templates with m_bAutoDelete set are deleted; the list is emptied either way.
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    // LoadTemplate keeps what it already has, so this only fills in what construction left empty.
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
    // With no templates New does nothing; otherwise only the first template is used.
    if (m_templateList.IsEmpty())
        return;
    CDocTemplate* pTemplate = (CDocTemplate*)m_templateList.GetHead();
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    // Title ID 0 gives the "Open" title and a null template lists every template's filter; Cancel
    // returns without opening anything.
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
    // A name wrapped in quotes loses them, so "\"C:\My Files\a.txt\"" becomes C:\My Files\a.txt;
    // if GetFullPathNameW fails the name is used as given.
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
        // Strictly greater means the earlier template keeps ties; the Confidence enum order is the
        // ranking, and yesAlreadyOpen, the highest, ends the search.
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
        // Only the first view's frame is activated, then the main frame if it is another window; a
        // document without views is returned as it is.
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
    // Reached only when no template rated the file above noAttempt, for example when none are
    // registered.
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
        // One refusal stops the whole save pass, so later templates are not asked.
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
            // The document is not used; the call only advances pos.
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
        // The default extension drops the first character of filterExt, so ".txt" becomes "txt".
        if (pstrDefaultExt != nullptr)
            *pstrDefaultExt = strFilterExt.Mid(1);
        filter += strFilterName;
        filter += L'|';
        int iStart = 0;
        bool first = true;
        do {
            // Each ";"-separated extension gets a leading "*": filterName "Text Files" with
            // ".txt;.log" adds "Text Files|*.txt;*.log|". Tokenize sets iStart to -1 after the
            // last token, which the check skips.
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
    // Overwrite prompting is always on, and lFlags is added to the flags rather than replacing
    // them.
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
            // With no template given, every template's filter is listed and only the first
            // supplies the default extension.
            AppendFilterSuffix(strFilter, dlgFile.m_ofn, pT, bFirst ? &strDefault : nullptr);
            bFirst = FALSE;
        }
    }
    // The list always ends with an all-files entry; the doubled bar closes the list.
    strFilter += L"All Files (*.*)|*.*||";
    dlgFile.SetFilterForPrompt(strFilter, strDefault);
    dlgFile.m_ofn.lpstrTitle = title;
    dlgFile.SetPathNameForTest(fileName);
    INT_PTR nResult = dlgFile.DoModal();
    // fileName keeps its old value unless the dialog returned IDOK.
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
        // Templates without a regFileTypeId field are skipped; a missing type name falls back to
        // the type ID.
        if (!pTemplate->GetDocString(strTypeId, CDocTemplate::regFileTypeId) || strTypeId.IsEmpty())
            continue;
        pTemplate->GetDocString(strTypeName, CDocTemplate::regFileTypeName);
        pTemplate->GetDocString(strExt, CDocTemplate::filterExt);
        // Per-user registration: no administrator rights needed.
        auto setKey = [](const CString& key, LPCTSTR value) {
            HKEY hKey = nullptr;
            CString full = L"Software\\Classes\\" + key;
            // Keys go under HKEY_CURRENT_USER\Software\Classes and the value written is the key's
            // default, its size counting the closing null. A key that cannot be created is passed
            // over without notice.
            if (::RegCreateKeyExW(HKEY_CURRENT_USER, full, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) == ERROR_SUCCESS) {
                ::RegSetValueExW(hKey, nullptr, 0, REG_SZ, (const BYTE*)value, (DWORD)((lstrlenW(value) + 1) * sizeof(wchar_t)));
                ::RegCloseKey(hKey);
            }
        };
        CString exe = szExe;
        setKey(strTypeId, strTypeName.IsEmpty() ? (LPCTSTR)strTypeId : (LPCTSTR)strTypeName);
        setKey(strTypeId + L"\\DefaultIcon", exe + L",0");
        setKey(strTypeId + L"\\shell\\open\\command", L"\"" + exe + L"\" \"%1\"");
        // The /p and /pt verbs match the p and pt flags CCommandLineInfo reads, and %2 to %4 fill
        // its printer, driver and port in that order.
        setKey(strTypeId + L"\\shell\\print\\command", L"\"" + exe + L"\" /p \"%1\"");
        setKey(strTypeId + L"\\shell\\printto\\command", L"\"" + exe + L"\" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        // The extension key's default value names the type ID, which ties the extension to the
        // commands above.
        if (!strExt.IsEmpty())
            setKey(strExt, strTypeId);
    }
}
