// Documents, views and frames in one MDI window: command routing in the class library's
// order, update handlers on menus and toolbars, the save prompt, saving through a temporary
// file, failed opens and saves, and the recent-file list.
#include <gtest/gtest.h>
#include "afxwin.h"
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

enum : UINT { ID_ROUTE = 41000, ID_DOC_AND_MAIN, ID_DISABLED_BY_VIEW, ID_NO_HANDLER, ID_ONLY_APP };
const UINT IDR_NO_RESOURCES = 0x7A00;   // a template id with no menu, strings or icon

std::vector<std::string> g_route;

class CRouteApp : public CWinApp {
public:
    CRouteApp() : CWinApp(L"PeltaScript Test") {}
protected:
    afx_msg BOOL OnRoute(UINT) { g_route.push_back("app"); return FALSE; }
    afx_msg void OnOnlyApp() { g_route.push_back("app-only"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
    ON_COMMAND_EX(ID_ROUTE, OnRoute)
    ON_COMMAND(ID_ONLY_APP, OnOnlyApp)
END_MESSAGE_MAP()

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
public:
    int m_nValue = 0;
    bool m_bFailStore = false;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_nValue;
            if (m_bFailStore)
                AfxThrowArchiveException(CArchiveException::genericException);
        } else {
            ar >> m_nValue;
        }
    }
protected:
    afx_msg BOOL OnRoute(UINT) { g_route.push_back("doc"); return FALSE; }
    afx_msg void OnDocAndMain() { g_route.push_back("doc-only"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND_EX(ID_ROUTE, OnRoute)
    ON_COMMAND(ID_DOC_AND_MAIN, OnDocAndMain)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    int nInitialUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { nInitialUpdates++; CView::OnInitialUpdate(); }
protected:
    afx_msg BOOL OnRoute(UINT) { g_route.push_back("view"); return FALSE; }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND_EX(ID_ROUTE, OnRoute)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_BY_VIEW, OnUpdateDisabled)
END_MESSAGE_MAP()

class CRouteChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CRouteChild)
protected:
    afx_msg BOOL OnRoute(UINT) { g_route.push_back("child"); return FALSE; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CRouteChild, CMDIChildWnd)
    ON_COMMAND_EX(ID_ROUTE, OnRoute)
END_MESSAGE_MAP()

class CRouteMain : public CMDIFrameWnd {
public:
    int nDisabledRan = 0;
    CToolBar m_wndToolBar;
protected:
    afx_msg BOOL OnRoute(UINT) { g_route.push_back("main"); return FALSE; }
    afx_msg void OnDocAndMain() { g_route.push_back("main-only"); }
    afx_msg void OnDisabled() { nDisabledRan++; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteMain, CMDIFrameWnd)
    ON_COMMAND_EX(ID_ROUTE, OnRoute)
    ON_COMMAND(ID_DOC_AND_MAIN, OnDocAndMain)
    ON_COMMAND(ID_DISABLED_BY_VIEW, OnDisabled)
END_MESSAGE_MAP()

struct Prompts {
    std::vector<CString> texts;
    int answer = IDOK;
    std::deque<int> next;   // answers to the next prompts, before answer
};

int AnswerPrompt(LPCTSTR text, UINT, void* user)
{
    Prompts* p = (Prompts*)user;
    p->texts.push_back(text);
    if (!p->next.empty()) {
        const int a = p->next.front();
        p->next.pop_front();
        return a;
    }
    return p->answer;
}

struct FileChoice {
    CString path;
    int calls = 0;
};

INT_PTR ChooseFile(CFileDialog* pDialog, void* user)
{
    FileChoice* c = (FileChoice*)user;
    c->calls++;
    if (c->path.IsEmpty())
        return IDCANCEL;
    pDialog->SetPathNameForTest(c->path);
    return IDOK;
}

std::vector<char> ReadAll(const CString& path)
{
    std::ifstream f(path.ToAnsi(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(const CString& path, const std::vector<char>& bytes)
{
    std::ofstream f(path.ToAnsi(), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

class DocView : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_route.clear();
        AfxSetMessageBoxHook(AnswerPrompt, &prompts);
        AfxSetFileDialogHook(ChooseFile, &choice);
        app.SetRegistryKey(L"PeltaScript Tests");
        app.WriteProfileString(L"Recent File List", nullptr, nullptr);
        app.LoadStdProfileSettings(4);
        pTemplate = new CMultiDocTemplate(IDR_NO_RESOURCES, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteChild),
                                          RUNTIME_CLASS(CRouteView));
        app.AddDocTemplate(pTemplate);
        pMain = new CRouteMain;
        ASSERT_TRUE(pMain->Create(nullptr, L"Route", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        app.m_pMainWnd = pMain;
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        dir = tmp;
        dir += L"pelta-docview-test";
        ::CreateDirectoryW(dir, nullptr);
    }
    void TearDown() override
    {
        app.CloseAllDocuments(FALSE);
        app.m_pMainWnd = nullptr;   // closing the test's frame must not end the message loop
        if (pMain != nullptr && ::IsWindow(pMain->m_hWnd))
            pMain->DestroyWindow();
        AfxSetMessageBoxHook(nullptr);
        AfxSetFileDialogHook(nullptr);
    }
    CString Path(LPCWSTR name) const { return dir + L"\\" + name; }
    int DocCount() const
    {
        int n = 0;
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos != nullptr) { pTemplate->GetNextDoc(pos); n++; }
        return n;
    }
    CRouteDoc* NewDoc() { return (CRouteDoc*)pTemplate->OpenDocumentFile(nullptr); }

    CRouteApp app;
    CMultiDocTemplate* pTemplate = nullptr;
    CRouteMain* pMain = nullptr;
    Prompts prompts;
    FileChoice choice;
    CString dir;
};

TEST_F(DocView, CommandsRouteThroughViewDocumentChildFrameMainFrameApplication)
{
    CRouteDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    POSITION pos = pDoc->GetFirstViewPosition();
    CRouteView* pView = (CRouteView*)pDoc->GetNextView(pos);
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->nInitialUpdates, 1);
    EXPECT_EQ(pView->GetParentFrame(), pMain->MDIGetActive());
    EXPECT_EQ(pMain->MDIGetActive()->GetActiveView(), pView);

    pMain->SendMessage(WM_COMMAND, ID_ROUTE);
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "doc", "child", "main", "app"}));

    // The first handler on the road takes the command.
    g_route.clear();
    pMain->SendMessage(WM_COMMAND, ID_DOC_AND_MAIN);
    pMain->SendMessage(WM_COMMAND, ID_ONLY_APP);
    EXPECT_EQ(g_route, (std::vector<std::string>{"doc-only", "app-only"}));

    // A command sent to the child frame itself takes the same road.
    g_route.clear();
    pMain->MDIGetActive()->SendMessage(WM_COMMAND, ID_ROUTE);
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "doc", "child", "main", "app"}));

    // Disabled by the view's update handler: the frame's handler does not run.
    pMain->SendMessage(WM_COMMAND, ID_DISABLED_BY_VIEW);
    EXPECT_EQ(pMain->nDisabledRan, 0);

    // With no document open the road is main frame, application.
    app.CloseAllDocuments(FALSE);
    EXPECT_EQ(DocCount(), 0);
    EXPECT_EQ(pMain->MDIGetActive(), nullptr);
    g_route.clear();
    pMain->SendMessage(WM_COMMAND, ID_ROUTE);
    pMain->SendMessage(WM_COMMAND, ID_DISABLED_BY_VIEW);
    EXPECT_EQ(g_route, (std::vector<std::string>{"main", "app"}));
    EXPECT_EQ(pMain->nDisabledRan, 1);
}

TEST_F(DocView, MenusAndToolbarButtonsFollowTheUpdateHandlers)
{
    ASSERT_NE(NewDoc(), nullptr);
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_ROUTE, L"Route");
    popup.AppendMenu(MF_STRING, ID_DISABLED_BY_VIEW, L"Disabled");
    popup.AppendMenu(MF_STRING, ID_NO_HANDLER, L"Nobody");
    pMain->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, 0);
    auto grayed = [&](UINT id) { return (popup.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    EXPECT_FALSE(grayed(ID_ROUTE));
    EXPECT_TRUE(grayed(ID_DISABLED_BY_VIEW));
    EXPECT_TRUE(grayed(ID_NO_HANDLER));

    ASSERT_TRUE(pMain->m_wndToolBar.CreateEx(pMain));
    const UINT buttons[] = {ID_ROUTE, ID_SEPARATOR, ID_DISABLED_BY_VIEW, ID_NO_HANDLER};
    ASSERT_TRUE(pMain->m_wndToolBar.SetButtons(buttons, 4));
    pMain->RecalcLayout();
    app.OnIdle(0);
    CToolBarCtrl& bar = pMain->m_wndToolBar.GetToolBarCtrl();
    EXPECT_TRUE(bar.IsButtonEnabled(ID_ROUTE));
    EXPECT_FALSE(bar.IsButtonEnabled(ID_DISABLED_BY_VIEW));
    EXPECT_FALSE(bar.IsButtonEnabled(ID_NO_HANDLER));

    // The status bar shows "Ready" when idle and keeps a text put there afterwards.
    CStatusBar* pStatus = new CStatusBar;
    const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    ASSERT_TRUE(pStatus->Create(pMain));
    pStatus->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pStatus->SetIndicators(panes, 2));
    app.OnIdle(0);
    EXPECT_EQ(pStatus->GetPaneText(0), L"Ready");
    pMain->SetMessageText(L"Cursor at 1.25 in");
    app.OnIdle(0);
    EXPECT_EQ(pStatus->GetPaneText(0), L"Cursor at 1.25 in");

    // The toolbar takes its strip at the top; the MDI client gets the rest.
    CRect rcBar, rcClient;
    pMain->m_wndToolBar.GetWindowRect(&rcBar);
    ::GetWindowRect(pMain->m_hWndMDIClient, &rcClient);
    EXPECT_GT(rcBar.Height(), 0);
    EXPECT_GE(rcClient.top, rcBar.bottom);
}

TEST_F(DocView, SavePromptOnCloseFollowsTheAnswer)
{
    CRouteDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag();
    CFrameWnd* pChild = pMain->MDIGetActive();

    prompts.answer = IDCANCEL;
    pChild->SendMessage(WM_CLOSE);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(prompts.texts[0], L"Save changes to Untitled?");
    EXPECT_EQ(DocCount(), 1);
    EXPECT_TRUE(pDoc->IsModified());

    // Yes: Save As asks for a name (Cancel there keeps everything open).
    prompts.answer = IDYES;
    choice.path.Empty();
    pChild->SendMessage(WM_CLOSE);
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(DocCount(), 1);

    CString path = Path(L"prompted.bin");
    ::DeleteFileW(path);
    choice.path = path;
    pDoc->m_nValue = 7;
    pChild->SendMessage(WM_CLOSE);
    EXPECT_EQ(DocCount(), 0);
    EXPECT_EQ(ReadAll(path), (std::vector<char>{7, 0, 0, 0}));

    // No: closes without writing.
    CRouteDoc* pDoc2 = NewDoc();
    pDoc2->SetModifiedFlag();
    prompts.answer = IDNO;
    size_t before = prompts.texts.size();
    pMain->MDIGetActive()->SendMessage(WM_CLOSE);
    EXPECT_EQ(prompts.texts.size(), before + 1);
    EXPECT_EQ(DocCount(), 0);
}

TEST_F(DocView, ClosingTheMainWindowAsksForModifiedDocumentsAndCancelKeepsItOpen)
{
    CRouteDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    NewDoc();   // an unmodified second document: no question for it
    pDoc->SetModifiedFlag();

    prompts.answer = IDCANCEL;
    pMain->SendMessage(WM_CLOSE);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_TRUE(::IsWindow(pMain->m_hWnd));
    EXPECT_EQ(DocCount(), 2);

    prompts.answer = IDNO;
    HWND hMain = pMain->m_hWnd;
    pMain->SendMessage(WM_CLOSE);   // deletes the frame
    EXPECT_EQ(prompts.texts.size(), 2u);
    EXPECT_FALSE(::IsWindow(hMain));
    EXPECT_EQ(DocCount(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // The main window going away ends the message loop.
    MSG msg;
    bool quit = false;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        quit |= msg.message == WM_QUIT;
    EXPECT_TRUE(quit);
    pMain = nullptr;
}

TEST_F(DocView, FailedSaveKeepsTheOldFileAndFailedOpenCreatesNoDocument)
{
    CString path = Path(L"keep.bin");
    WriteAll(path, {1, 2, 3, 4});

    CRouteDoc* pDoc = NewDoc();
    pDoc->m_nValue = 0x11223344;
    pDoc->SetModifiedFlag();
    pDoc->m_bFailStore = true;
    EXPECT_FALSE(pDoc->DoSave(path));
    EXPECT_EQ(ReadAll(path), (std::vector<char>{1, 2, 3, 4}));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    ASSERT_EQ(prompts.texts.size(), 1u);

    // A failed Save As does not delete the file the user chose to replace.
    choice.path = path;
    EXPECT_FALSE(pDoc->DoSave(nullptr));
    EXPECT_EQ(ReadAll(path), (std::vector<char>{1, 2, 3, 4}));

    pDoc->m_bFailStore = false;
    EXPECT_TRUE(pDoc->DoSave(path));
    EXPECT_EQ(ReadAll(path), (std::vector<char>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetTitle(), L"keep.bin");
    app.CloseAllDocuments(FALSE);

    // Cut short: the open fails with the format message, which names the file and what is
    // wrong with it, and leaves no document behind.
    CString bad = Path(L"short.bin");
    WriteAll(bad, {9, 9});
    prompts.texts.clear();
    EXPECT_EQ(app.OpenDocumentFile(bad), nullptr);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(prompts.texts[0], L"Unexpected file format.\n\n" + bad + L" ends too early.");
    EXPECT_EQ(DocCount(), 0);
    EXPECT_EQ(pMain->MDIGetActive(), nullptr);
    EXPECT_EQ(ReadAll(bad), (std::vector<char>{9, 9}));

    // A good file opens, once: opening it again brings back the same document.
    CRouteDoc* pOpened = (CRouteDoc*)app.OpenDocumentFile(path);
    ASSERT_NE(pOpened, nullptr);
    EXPECT_EQ(pOpened->m_nValue, 0x11223344);
    EXPECT_EQ(app.OpenDocumentFile(path), pOpened);
    EXPECT_EQ(DocCount(), 1);
}

TEST_F(DocView, APathLongerThanAnyFixedBufferIsKeptWhole)
{
    // Folders nested past 520 characters (long-path folders): the document keeps its path
    // whole and is titled by its file name, as a short path is.
    CRouteDoc* doc = NewDoc();
    ASSERT_NE(doc, nullptr);
    for (int length : {40, 600, 2000}) {
        SCOPED_TRACE(length);
        CString path = dir;
        while (path.GetLength() < length)
            path += L"\\folder-of-a-long-path";
        path += L"\\board.tds";
        doc->SetPathName(path, FALSE);
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_EQ(doc->GetTitle().Left(5), CString(L"board"));
    }
}

// A file that something else wrote after the document read or last saved it (another copy of
// the program, which saves through a temporary file, or a program that writes in place) is
// not replaced unseen: File > Save and the save question at closing ask first, and the answer
// decides (Yes saves anyway, No saves as another file, Cancel saves nothing).
TEST_F(DocView, SavingOverAFileWrittenElsewhereAsksFirst)
{
    const CString path = Path(L"shared.bin"), elsewhere = Path(L"mine.bin");
    ::DeleteFileW(path);
    ::DeleteFileW(elsewhere);
    CRouteDoc* pDoc = NewDoc();
    pDoc->m_nValue = 1;
    ASSERT_TRUE(pDoc->DoSave(path));
    auto saveCommand = [&] { pMain->SendMessage(WM_COMMAND, ID_FILE_SAVE); };

    // Nothing else wrote it: saved without a question.
    pDoc->m_nValue = 2;
    pDoc->SetModifiedFlag();
    saveCommand();
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_EQ(ReadAll(path), (std::vector<char>{2, 0, 0, 0}));

    const struct {
        const char* how;
        std::function<void()> writeElsewhere;   // what the other one leaves in the file
        std::vector<char> bytes;
    } writers[] = {
        {"another copy's save", [&] { CRouteDoc other; other.m_nValue = 9; ASSERT_TRUE(other.DoSave(path, FALSE)); },
         {9, 0, 0, 0}},
        {"a write in place", [&] { WriteAll(path, {8, 8, 8, 8, 8}); }, {8, 8, 8, 8, 8}},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.how);
        w.writeElsewhere();
        EXPECT_TRUE(pDoc->IsChangedOnDisk());
        pDoc->m_nValue = 3;
        pDoc->SetModifiedFlag();
        prompts.texts.clear();
        prompts.answer = IDCANCEL;
        saveCommand();
        ASSERT_EQ(prompts.texts.size(), 1u);
        EXPECT_NE(prompts.texts[0].Find(path), -1) << prompts.texts[0].ToAnsi();
        EXPECT_NE(prompts.texts[0].Find(L"was saved by another program, or another copy of"), -1);
        EXPECT_EQ(ReadAll(path), w.bytes);
        EXPECT_TRUE(pDoc->IsModified());

        // So does Yes to the save question when Windows logs off: Cancel stops the log-off.
        const CString question = prompts.texts[0];
        prompts.texts.clear();
        prompts.next = {IDYES, IDCANCEL};
        EXPECT_EQ(pMain->SendMessage(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
        ASSERT_EQ(prompts.texts.size(), 2u);
        EXPECT_EQ(prompts.texts[1], question);
        EXPECT_EQ(ReadAll(path), w.bytes);

        // And Yes to the save question at closing: Cancel keeps the document open and the file
        // as it is, Yes saves anyway.
        for (int answer : {IDCANCEL, IDYES}) {
            prompts.texts.clear();
            prompts.next = {IDYES, answer};
            pMain->MDIGetActive()->SendMessage(WM_CLOSE);
            ASSERT_EQ(prompts.texts.size(), 2u);
            EXPECT_EQ(prompts.texts[0], L"Save changes to " + path + L"?");
            EXPECT_EQ(prompts.texts[1], question);
            EXPECT_EQ(DocCount(), answer == IDCANCEL ? 1 : 0);
            const std::vector<char> expected = answer == IDCANCEL ? w.bytes : std::vector<char>{3, 0, 0, 0};
            EXPECT_EQ(ReadAll(path), expected);
        }
        pDoc = (CRouteDoc*)app.OpenDocumentFile(path);
        ASSERT_NE(pDoc, nullptr);
    }

    // No: the document goes to another file, the other one's stays as it is.
    CRouteDoc other;
    other.m_nValue = 7;
    ASSERT_TRUE(other.DoSave(path, FALSE));
    pDoc->m_nValue = 4;
    pDoc->SetModifiedFlag();
    prompts.texts.clear();
    prompts.answer = IDNO;
    choice.path = elsewhere;
    saveCommand();
    EXPECT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(choice.calls, 1);
    EXPECT_EQ(ReadAll(path), (std::vector<char>{7, 0, 0, 0}));
    EXPECT_EQ(ReadAll(elsewhere), (std::vector<char>{4, 0, 0, 0}));
    EXPECT_EQ(pDoc->GetTitle(), L"mine.bin");
    EXPECT_FALSE(pDoc->IsModified());
}

TEST_F(DocView, RecentFileListKeepsFourNewestFirstAndSurvivesTheProfile)
{
    std::vector<CString> paths;
    for (int i = 1; i <= 5; i++) {
        CString name;
        name.Format(L"recent%d.bin", i);
        paths.push_back(Path(name));
        app.AddToRecentFileList(paths.back());
    }
    CRecentFileList& mru = *app.m_pRecentFileList;
    ASSERT_EQ(mru.GetSize(), 4);
    EXPECT_EQ(mru[0], paths[4]);
    EXPECT_EQ(mru[3], paths[1]);
    app.AddToRecentFileList(paths[2]);   // already listed: moves to the top
    EXPECT_EQ(mru[0], paths[2]);
    EXPECT_EQ(mru[1], paths[4]);
    EXPECT_EQ(mru[2], paths[3]);
    EXPECT_EQ(mru[3], paths[1]);

    app.SaveStdProfileSettings();
    CRecentFileList reread(0, L"Recent File List", L"File%d", 4);
    reread.ReadList();
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(reread[i], mru[i]);

    // On the File menu: numbered entries in place of the placeholder.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_FILE_OPEN, L"&Open...");
    menu.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, L"Recent File");
    menu.AppendMenu(MF_STRING, ID_APP_EXIT, L"E&xit");
    pMain->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.m_hMenu, 0);
    ASSERT_EQ(menu.GetMenuItemCount(), 6u);
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text.Left(3), L"&1 ");
    EXPECT_NE(text.Find(L"recent3.bin"), -1);
    EXPECT_EQ(menu.GetMenuItemID(4), (UINT)ID_FILE_MRU_FILE4);
    EXPECT_EQ(menu.GetMenuItemID(5), (UINT)ID_APP_EXIT);
    EXPECT_FALSE(menu.GetMenuState(ID_FILE_MRU_FILE2, MF_BYCOMMAND) & MF_GRAYED);

    // A listed file that no longer opens leaves the list.
    ::DeleteFileW(paths[2]);
    pMain->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    EXPECT_EQ(mru[0], paths[4]);
}

}  // namespace
