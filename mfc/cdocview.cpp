// CDocument (modified flag, save prompt, saving through a temporary file) and CView (drawing,
// updates, activation). Templates and the document manager are in cdocview_templates.cpp.
#include "afxwin.h"
#include <shlobj.h>
#include <algorithm>
#include <vector>

// %1 takes the document's path, or its title when it has no path, through AfxFormatStrings in
// SaveModified.
#define AFX_PROMPT_ASK_TO_SAVE        L"Save changes to %1?"
#define AFX_PROMPT_FAILED_TO_SAVE     L"Failed to save document."
#define AFX_PROMPT_INVALID_FORMAT     L"Unexpected file format."

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)

// ---------------------------------------------------------------------------------------
// CDocument

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// Views are detached, not destroyed: clearing each view's back pointer means CView's destructor,
// which calls RemoveView only while m_pDocument is set, never calls into this deleted document.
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
    // Titles feed the frame captions, so each change reruns the frame numbering.
    UpdateFrameCounts();
}

namespace {
// The full path may be longer than any fixed buffer (long-path folders): its length is asked
// first, so that a long path is kept whole instead of being read from an unfilled buffer.
CString FullPathOf(LPCTSTR lpszPathName)
{
    // Example: if the path needs 700 characters, the first call returns 700 (the size including
    // the terminator) and fills nothing usable; the buffer is regrown to 701 and the call
    // repeated.
    std::vector<wchar_t> full(MAX_PATH * 2);
    DWORD n = ::GetFullPathNameW(lpszPathName, (DWORD)full.size(), full.data(), nullptr);
    if (n >= full.size()) {
        full.assign(n + 1, 0);
        n = ::GetFullPathNameW(lpszPathName, (DWORD)full.size(), full.data(), nullptr);
    }
    // Falls back to the path as given when the call fails (0) or the needed size grew between the
    // two calls.
    return (n == 0 || n >= full.size()) ? CString(lpszPathName) : CString(full.data());
}

bool SamePath(const CString& a, const CString& b)
{
    // Ordinal and case-insensitive (last argument TRUE), with no locale rules, so a difference in
    // case alone does not make two paths different.
    return ::CompareStringOrdinal(a, a.GetLength(), b, b.GetLength(), TRUE) == CSTR_EQUAL;
}
}  // namespace

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    // The stored path is made absolute where the system can, so it compares equal to the paths
    // recorded in the file stamps however the name was first given.
    m_strPathName = FullPathOf(lpszPathName);
    wchar_t szTitle[MAX_PATH];
    // GetFileTitleW returns 0 on success; a nonzero result is an error or the buffer size a longer
    // title would need.
    if (::GetFileTitleW(m_strPathName, szTitle, MAX_PATH) == 0) {
        SetTitle(szTitle);
    } else {
        // No title from the shell (a name longer than a title may be): the name after the
        // last separator.
        const int slash = std::max(m_strPathName.ReverseFind(L'\\'), m_strPathName.ReverseFind(L'/'));
        // Example: C:\data\a.txt gives slash 7 and title a.txt; with neither separator both
        // searches give -1 and Mid(0) keeps the whole name.
        SetTitle(m_strPathName.Mid(slash + 1));
    }
    if (bAddToMRU && AfxGetApp() != nullptr)
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    // Appended, so GetNextView walks views in the order they were added; OnChangedViewList then
    // renumbers the frames.
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    // A view not in the list still gets its document pointer cleared and still triggers
    // OnChangedViewList.
    POSITION pos = m_viewList.Find(pView);
    if (pos != nullptr)
        m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    // This call can end with the document deleted (see OnChangedViewList), so nothing after a
    // RemoveView may touch the document.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    // A null position means the walk is over, so loops stop without a separate end check.
    if (rPosition == nullptr)
        return nullptr;
    return (CView*)m_viewList.GetNext(rPosition);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* pView = GetNextView(pos);
        // The view that caused the change is skipped; every other view gets OnUpdate with the same
        // hints.
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // The last view gone: an automatic document goes with it.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        // OnCloseDocument can delete this object, so the function returns at once without touching
        // members.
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
    // Distinct frames in view order: a frame holding several views of this document counts once.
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
        // Example: views in frames A, A, B give frames A and B, numbered 1 and 2; a single frame
        // gets 0, so its caption stays unnumbered.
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
        // Closing one frame while another still shows the document needs no prompt; only closing
        // the last one asks about saving.
        if (pFrame != nullptr && pFrame != pFrameArg)
            return TRUE;   // another frame still shows this document
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    // An unmodified document closes without asking.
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
    // Cancel is the only answer that stops the close; No discards the changes, and Yes lets the
    // close go ahead only if the save succeeds, since DoFileSave's result is returned.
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
    // An untitled document, or one whose file is read-only, gets Save As instead of an overwrite;
    // a file that no longer exists (INVALID_FILE_ATTRIBUTES) is written again at its old path.
    if (m_strPathName.IsEmpty() || (dwAttrib != INVALID_FILE_ATTRIBUTES && (dwAttrib & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    // Compares the file now on disk with the stamp taken when it was last opened or saved here; a
    // path never stamped counts as unchanged.
    if (IsChangedOnDisk()) {
        // What the other one saved would be gone unseen: the user decides, as in any desktop
        // program. Cancel is the default, since Enter by habit must lose nothing.
        CString text;
        LPCTSTR app = AfxGetAppName();
        text.Format(L"\"%s\" was saved by another program, or another copy of %s, since it was opened or "
                    L"last saved here.\n\nSaving it here replaces what was saved there.\n\n"
                    L"Yes saves anyway, replacing it. No saves this document as another file and leaves that "
                    L"one as it is. Cancel saves nothing.",
                    (LPCWSTR)m_strPathName, app != nullptr && *app ? app : L"this program");
        // Any result other than Yes or No, including a box closed without a choice, falls to
        // default and saves nothing.
        switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3, 0)) {
        case IDYES:
            break;
        case IDNO:
            return DoSave(nullptr);
        default:
            return FALSE;
        }
    }
    return DoSave(m_strPathName);
}

BOOL AFXAPI CDocument::GetFileStamp(HANDLE hFile, CFileStamp& stamp)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (hFile == nullptr || hFile == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(hFile, &info))
        return FALSE;
    stamp.nVolume = info.dwVolumeSerialNumber;
    // Each pair of 32-bit halves is joined high word first into one 64-bit value; volume serial
    // and index identify the file object, while size and write time describe its contents.
    stamp.nIndex = ((ULONGLONG)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    stamp.nSize = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    stamp.nWritten = ((ULONGLONG)info.ftLastWriteTime.dwHighDateTime << 32) | info.ftLastWriteTime.dwLowDateTime;
    return TRUE;
}

BOOL AFXAPI CDocument::GetFileStamp(LPCTSTR lpszPathName, CFileStamp& stamp)
{
    // Attributes only: a file that another program holds open, even for writing, is looked at.
    HANDLE h = ::CreateFileW(lpszPathName, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A missing or unopenable file yields no stamp rather than an error;
    // FILE_FLAG_BACKUP_SEMANTICS lets the same call open a directory.
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    const BOOL ok = GetFileStamp(h, stamp);
    ::CloseHandle(h);
    return ok;
}

void CDocument::RememberFile(CFileStamp stamp, LPCTSTR lpszPathName)
{
    // Stamps are keyed by absolute path compared without case, so a document keeps at most one
    // stamp per file and each later open or save replaces it.
    stamp.strPath = FullPathOf(lpszPathName);
    for (CFileStamp& s : m_fileStamps) {
        if (SamePath(s.strPath, stamp.strPath)) {
            s = stamp;
            return;
        }
    }
    m_fileStamps.push_back(stamp);
}

BOOL CDocument::IsChangedOnDisk() const
{
    if (m_strPathName.IsEmpty())
        return FALSE;
    // If the current stamp cannot be read, for instance because the file was deleted, this reports
    // no change and the save goes ahead.
    const CString path = FullPathOf(m_strPathName);
    for (const CFileStamp& s : m_fileStamps) {
        if (!SamePath(s.strPath, path))
            continue;
        CFileStamp now;
        return GetFileStamp(path, now) && !now.SameFile(s);
    }
    return FALSE;
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    // No name given means Save As: a name is proposed and the user is asked.
    if (newName.IsEmpty()) {
        CDocTemplate* pTemplate = GetDocTemplate();
        newName = m_strPathName;
        // Only a replacing save of an untitled document builds a name from its title; a copy with
        // no path proposes an empty name.
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // Keep the proposed name a plain file name.
            int iBad = newName.FindOneOf(L" #%;/\\");
            // Example: title "Report 3" is cut at the space to "Report", and filter extension
            // ".txt;.log" is cut at the semicolon, adding ".txt" to give "Report.txt".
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
        // A missing application object or a cancelled file dialog ends the save with FALSE and
        // nothing written.
        if (pApp == nullptr || !pApp->DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, pTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    // The file is written to a temporary file that replaces the old one only when complete,
    // so a failed save leaves the old file as it was (and nothing is deleted afterwards).
    if (!OnSaveDocument(newName))
        return FALSE;
    // Only a replacing save adopts the new path and title; a copy leaves the document pointing at
    // its old file.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    CFile* pFile;
    // Opening for writing (modeCreate) goes through CMirrorFile, the temporary-file writer the
    // comment in DoSave relies on; reading uses a plain CFile.
    if (nOpenFlags & CFile::modeCreate)
        pFile = new CMirrorFile;
    else
        pFile = new CFile;
    if (!pFile->Open(lpszFileName, nOpenFlags, pError)) {
        // A failed open deletes the object here and returns null, leaving the cause in pError for
        // the caller to report.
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
    // pFile is gone after this call whichever way the file was ended.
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
    // Contents are cleared only after the file has opened, so a file that cannot be opened leaves
    // the document as it was; a read that fails later leaves it empty.
    DeleteContents();
    // The flag stays set if loading fails; only a completed load clears it below.
    SetModifiedFlag();
    // The file as read: a save over it later first looks whether it is still this one.
    CFileStamp stamp;
    // Stamped from the open handle before reading, so the stamp describes the very file that is
    // read.
    const BOOL bStamp = GetFileStamp(pFile->m_hFile, stamp);
    try {
        CWaitCursor wait;
        // A buffer larger than most records: a record's arrays (a logged trace's points, 13 KB)
        // are copied out of it instead of being read by the system straight into fresh memory,
        // which under Wine costs far more than the copy (10,000 traces: 0.45 s, not 0.77 s).
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete, 65536);
        loadArchive.m_pDocument = this;
        // An empty file loads as an empty document, without calling Serialize.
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
    if (bStamp)
        RememberFile(stamp, lpszPathName);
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
            // Scoped so the archive is destroyed before ReleaseFile ends the file;
            // bNoFlushOnDelete keeps its destructor from writing into a file that is being closed
            // or aborted.
            CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
            saveArchive.m_pDocument = this;
            try {
                Serialize(saveArchive);
                saveArchive.Close();
            } catch (...) {
                // Abort drops the archive's buffer so nothing more reaches the file; the rethrow
                // reaches the outer handler, which aborts the file so the temporary one never
                // replaces the old file.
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
    CFileStamp stamp;
    // Stamped by path after the file is released, since releasing is what puts the finished file
    // in place under that name.
    if (GetFileStamp(lpszPathName, stamp))
        RememberFile(stamp, lpszPathName);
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
            // Only a load failure with a known cause gets the format message; saving, or a cause
            // of none, falls to the exception's own text.
            if (!bSaving && pArchive->m_cause != CArchiveException::none) {
                // Which file, and what was wrong with it.
                CString name = pArchive->m_strFileName;
                // A non-empty path passed in wins over the name the archive recorded.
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
    // Fallback order: the exception's text, then the resource string nIDPDefault (0 means none),
    // then the fixed open or save message.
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
    // Each pass destroys the frame of the first view, which takes that frame's views with it;
    // while auto-delete is held off, the emptying list cannot make OnChangedViewList close this
    // document again in the middle of the loop.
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
    // delete this ends the object, so no caller may use the document after OnCloseDocument
    // returns.
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands the document does not handle go on to its template.
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    // Cancel at the prompt, or a failed save, keeps the document open.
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
    // A view deleted while still attached removes itself, which can close an auto-delete document
    // through OnChangedViewList.
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Only when no class was given: double-click messages, full redraw on resize, arrow cursor and
    // the window colour as background (system colour brushes take index plus one).
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1), nullptr);
    // A plain border becomes the sunken client edge.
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
    // The creation context arrives through lpCreateParams; a view created without one, or without
    // a current document, stays unattached until AddView is called.
    CCreateContext* pContext = (CCreateContext*)lpcs->lpCreateParams;
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // The frame's active view is cleared first so the frame is not left pointing at a destroyed
    // view.
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

// Views are heap objects owned by their window: the object is deleted once the window is gone, so
// a view must not live on the stack or be deleted again after DestroyWindow.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    CPaintDC dc(this);
    // Runs before every paint, so a derived OnPrepareDC can set mapping and origin before OnDraw.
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
    // The sender already shows its change; every other call, including the initial one with a null
    // sender, repaints the whole view.
    if (pSender != this)
        Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    // Focus moves only when the top-level window is active, so activating a view in a background
    // window leaves the focus where it is.
    if (bActivate && IsTopParentActive())
        SetFocus();
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A click that does not activate leaves the active view unchanged too.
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
    // Commands the view does not handle go on to its document and from there to the template.
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The print pipeline, CPrintInfo and print preview: cviewprint.cpp and cpreview.cpp.
