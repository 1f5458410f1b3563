/*
 * Shows a modeless status window for a print job, built from a dialog template written word by
 * word into m_template, which the dialog keeps as a member. TemplateWriter lays down the header
 * and then each control; Create fills in the texts and shows the window; SetPage updates the page
 * line; PumpMessages runs waiting messages between pages; OnCancel sets the flag that the print
 * loop checks.
 */
#include "afxwin.h"
#include "cprintingdialog.h"

namespace {

// The dialog's template, built in memory: the class library carries no resources of its own.
class TemplateWriter {
public:
    explicit TemplateWriter(std::vector<WORD>& words) : m_words(words) { m_words.clear(); }
    void Dialog(LPCWSTR title, short cx, short cy)
    {
        Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
        Dword(0);
        // Remembers where the control count sits, so each Item can raise it; the header starts
        // with no controls.
        m_countAt = m_words.size();
        Word(0);
        Word(0), Word(0), Word((WORD)cx), Word((WORD)cy);
        Word(0);   // no menu
        Word(0);   // the dialog class
        String(title);
        // With DS_SETFONT, the header ends with a point size and a face name.
        Word(8);
        String(L"MS Shell Dlg");
    }
    void Item(WORD cls, WORD id, LPCWSTR text, DWORD style, short x, short y, short cx, short cy)
    {
        if (m_words.size() % 2)
            Word(0);   // items start on a DWORD
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word((WORD)x), Word((WORD)y), Word((WORD)cx), Word((WORD)cy);
        Word(id);
        // 0xFFFF says that the next word is a predefined class's atom rather than a class name.
        Word(0xFFFF);
        Word(cls);
        String(text);
        Word(0);
        m_words[m_countAt]++;
    }

private:
    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d) { Word(LOWORD(d)), Word(HIWORD(d)); }
    void String(LPCWSTR s)
    {
        for (; *s; ++s)
            Word(*s);
        Word(0);
    }
    std::vector<WORD>& m_words;
    size_t m_countAt = 0;
};

const WORD STATIC_CLASS = 0x0082, BUTTON_CLASS = 0x0080;

}  // namespace

CPrintingDialog::~CPrintingDialog()
{
    // The window may be gone already, or may never have been made if Create failed.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CPrintingDialog::Create(CWnd* pParent, const CString& strDocument, const CString& strPrinter,
                             const CString& strPort)
{
    TemplateWriter t(m_template);
    t.Dialog(L"Printing", 200, 74);
    const DWORD text = SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS;
    t.Item(STATIC_CLASS, AFX_IDC_PRINT_DOCNAME, strDocument, text, 10, 8, 180, 9);
    CString printer = L"on " + strPrinter;
    t.Item(STATIC_CLASS, AFX_IDC_PRINT_PRINTERNAME, printer, text, 10, 19, 180, 9);
    // An empty port leaves its line blank instead of showing a bare "on ".
    CString port = strPort.IsEmpty() ? CString() : L"on " + strPort;
    t.Item(STATIC_CLASS, AFX_IDC_PRINT_PORTNAME, port, text, 10, 30, 180, 9);
    t.Item(STATIC_CLASS, AFX_IDC_PRINT_PAGENUM, L"", text, 10, 41, 180, 9);
    t.Item(BUTTON_CLASS, IDCANCEL, L"Cancel", BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 55, 50, 14);
    if (!CreateIndirect((LPCDLGTEMPLATE)m_template.data(), pParent))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

void CPrintingDialog::SetPage(UINT nPage)
{
    if (m_hWnd == nullptr)
        return;
    CString text;
    text.Format(L"Printing page %u", nPage);
    // The label is painted at once, because the print loop lets messages through only between
    // pages.
    SetDlgItemText(AFX_IDC_PRINT_PAGENUM, text);
    ::UpdateWindow(::GetDlgItem(m_hWnd, AFX_IDC_PRINT_PAGENUM));
}

BOOL CPrintingDialog::PumpMessages()
{
    MSG msg;
    // PM_NOREMOVE only looks at the queue; AfxPumpMessage then takes and dispatches the message.
    // The loop stops when the queue is empty or the job is to end.
    while (!m_bUserAbort && ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // FALSE means the quit message was taken; msg still holds what the peek saw, and its
        // wParam is the exit code passed on when the quit is posted again.
        if (!AfxPumpMessage()) {
            ::PostQuitMessage((int)msg.wParam);
            m_bUserAbort = TRUE;
        }
    }
    return !m_bUserAbort;
}

void CPrintingDialog::OnCancel()
{
    // The job ends before its next page; the loop closes the dialog.
    m_bUserAbort = TRUE;
    // Disabling the button shows that the press was taken while the current page finishes.
    if (CWnd* pButton = GetDlgItem(IDCANCEL))
        pButton->EnableWindow(FALSE);
}
