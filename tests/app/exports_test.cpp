// The CSV exports of the running program, each through its menu item, for the fixed
// document: the exact lines of each layout (a name and a customer holding commas quoted), the
// save dialog starting in the export folder; and the print and export commands' permissions.
#include "reports_fixture.h"
#include <algorithm>
#include <cwctype>
#include "app/printreport.h"

using namespace reports;

namespace {

// State shared between a test and the ChooseFile hook through its void pointer: the test sets path
// before the command runs and reads initialDir and calls afterwards.
struct SaveAs {
    CString path;           // chosen; empty to cancel
    CString initialDir;     // seen
    // How many times the save dialog was shown: an allowed export expects 1, and a refused one
    // expects 0.
    int calls = 0;
};

// Answers the program's file dialog in place of the operator once AfxSetFileDialogHook installs
// it. An empty path returns IDCANCEL, so the command sees a cancelled dialog and writes nothing.
// Otherwise the path goes into the dialog and IDOK is returned.
INT_PTR ChooseFile(CFileDialog* pDialog, void* user)
{
    SaveAs* s = static_cast<SaveAs*>(user);
    ++s->calls;
    // Recorded before the cancel decision, so even a cancelled dialog reports the folder it would
    // have opened in.
    s->initialDir = pDialog->m_ofn.lpstrInitialDir;
    if (s->path.IsEmpty())
        return IDCANCEL;
    pDialog->SetPathNameForTest(s->path);
    return IDOK;
}

// The file's lines; the board header's date line (the time of the export) is checked apart.
std::vector<std::string> Lines(const std::string& text)
{
    // Splits on '\n' alone, so a '\r' would stay at a line's end and the exact-line comparisons
    // would fail on CRLF files. For example, "a\nb\n" gives {"a", "b"} with start ending at 4,
    // which equals the size.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', start)) {
        lines.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    // Text after the last line feed is never pushed to lines, so this expectation is what catches
    // a file whose last line lacks its terminator.
    EXPECT_EQ(start, text.size()) << "the file ends with a line feed";
    return lines;
}

// The rows of a CSV file as Python's csv module reads them: in UTF-8 after a byte-order mark,
// else in the ANSI code page. Empty when Python cannot be run.
std::vector<std::vector<std::wstring>> CsvRows(const std::wstring& file)
{
    std::vector<std::vector<std::wstring>> rows;
    // The script and its output get their own temporary names, and each is deleted after use.
    const std::wstring script = pdftools::TempName(L"csv") + L".py", out = pdftools::TempName(L"rows");
    // The script writes rows joined by 0x1E and fields by 0x1F, which are characters no expected
    // field holds. It writes to a ".part" file first, then os.replace moves it, so the output file
    // only ever appears whole.
    const char code[] =
        "import csv, os, sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "encoding = 'utf-8-sig' if raw.startswith(b'\\xef\\xbb\\xbf') else sys.argv[3]\n"
        "with open(sys.argv[1], encoding=encoding, newline='') as f:\n"
        "    rows = list(csv.reader(f))\n"
        "with open(sys.argv[2] + '.part', 'w', encoding='utf-8', newline='') as o:\n"
        "    o.write('\\x1e'.join('\\x1f'.join(row) for row in rows))\n"
        "os.replace(sys.argv[2] + '.part', sys.argv[2])\n";
    HANDLE h = ::CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, code, (DWORD)strlen(code), &n, nullptr);
    ::CloseHandle(h);
    // Python's codec name for the ANSI code page: GetACP returning 1252 gives "cp1252", which the
    // script uses when there is no byte-order mark.
    const std::string ansi = "cp" + std::to_string(::GetACP());
    // Each path is converted by UnixPath and wrapped in single quotes, so a path with spaces stays
    // one argument.
    const bool ran = pdftools::RunShell("python3 '" + pdftools::UnixPath(script) + "' '" + pdftools::UnixPath(file) +
                                            "' '" + pdftools::UnixPath(out) + "' " + ansi,
                                        out);
    ::DeleteFileW(script.c_str());
    // A run that failed yields no rows, which the callers report as python3 not reading the file.
    if (!ran)
        return rows;
    const std::string utf8 = pdftools::ReadFileBytes(out);
    ::DeleteFileW(out.c_str());
    // The buffer is sized by the byte count, which is enough because UTF-8 never gives more UTF-16
    // units than bytes. It is then cut to the count the conversion returns, and a failed
    // conversion returns 0, leaving it empty.
    std::wstring text(utf8.size(), L'\0');
    text.resize((size_t)::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &text[0], (int)text.size()));
    // Starts with one row holding one empty field so the first characters have a place. For
    // example, "a\x1Fb\x1Ec" becomes {{"a", "b"}, {"c"}}. An empty file still gives {{""}}, which
    // is not empty, so the caller's assertion passes but HasField then fails.
    rows.emplace_back(1);
    for (wchar_t c : text) {
        if (c == 0x1E)
            rows.emplace_back(1);
        else if (c == 0x1F)
            rows.back().emplace_back();
        else
            rows.back().back() += c;
    }
    return rows;
}

// Matches a whole field exactly, in any row and any column, so a field's position is not checked
// here.
bool HasField(const std::vector<std::vector<std::wstring>>& rows, const std::wstring& field)
{
    for (const auto& row : rows)
        for (const std::wstring& f : row)
            if (f == field)
                return true;
    return false;
}

}  // namespace

class Exports : public ReportsFixture {
protected:
    // The export command with its file chosen in the save dialog; the bytes it wrote.
    std::string ExportTo(UINT command, const CString& path)
    {
        SaveAs save;
        save.path = path;
        AfxSetFileDialogHook(ChooseFile, &save);
        Menu(command);
        AfxSetFileDialogHook(nullptr);
        return pdftools::ReadFileBytes((LPCWSTR)path);
    }
};

TEST_F(Exports, NamesBeyondTheCodePageSurviveAndAnAnsiFileStaysAsItWas)
{
    // Greek, Cyrillic and Chinese beside a letter of the Western code page, and a comma that
    // the field's quotes keep.
    const std::wstring name = L"Z0 \u03A9 \u0418\u043C\u043F\u0435\u0434\u0430\u043D\u0441 \u963B\u6297 \u00FC, top";
    const std::wstring customer = L"\u041A\u043E\u0440\u0432\u0430\u043D GmbH";
    Open(L"unicode", [&](CPeltaDoc& doc) {
        FillFixedDocument(doc);
        doc.m_strCustomer = customer.c_str();
        // The name is set on both the definitions' criteria and the trace template's criteria, so
        // every layout draws it from one source or the other.
        doc.m_pDefinitions->m_criteria.m_strName = name.c_str();
        doc.m_pDefinitions->m_trace.m_criteria.m_strName = name.c_str();
        // Traces whose criteria ID is 0 take the name both as the trace's own name and in its
        // criteria.
        for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
            if (t->m_criteria.m_nID == 0)
                t->m_strName = t->m_criteria.m_strName = name.c_str();
    });
    m_pFrame->m_strExportDir = m_tmp.Folder();
    const UINT layouts[] = {ID_EXPORT_DEFINITIONS, ID_EXPORT_SUMMARY, ID_EXPORT_BRIEF, ID_EXPORT_COMPLETE,
                            ID_EXPORT_COLUMNS};
    // One path serves every layout and is deleted after each one, so each check reads only that
    // layout's file.
    const CString path = m_tmp.Path(L"unicode.csv");
    for (UINT command : layouts) {
        SCOPED_TRACE(command);
        const std::string bytes = ExportTo(command, path);
        // compare returns 0 only when the first three bytes are the mark; a file shorter than
        // three bytes compares unequal.
        EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0) << "UTF-8 with its byte-order mark";
        const auto rows = CsvRows((LPCWSTR)path);
        ASSERT_FALSE(rows.empty()) << "python3 did not read the file";
        EXPECT_TRUE(HasField(rows, name));
        // Only these three layouts have a customer field. Definitions and Columns carry no board
        // header or customer column, as the exact lines in EachLayoutThroughItsMenuItem show.
        if (command == ID_EXPORT_SUMMARY || command == ID_EXPORT_BRIEF || command == ID_EXPORT_COMPLETE)
            EXPECT_TRUE(HasField(rows, customer));
        ::DeleteFileW(path);
    }
    // The first document is closed before the second Open, and the pointer is cleared so nothing
    // refers to the closed document.
    m_pDoc->OnCloseDocument();
    m_pDoc = nullptr;

    // Every character in the code page: the file is what it always was, one byte each.
    Open(L"western", [](CPeltaDoc& doc) {
        FillFixedDocument(doc);
        doc.m_strCustomer = L"M\u00FCller GmbH";
    });
    const std::string bytes = ExportTo(ID_EXPORT_SUMMARY, m_tmp.Path(L"western.csv"));
    // The exact bytes are defined only under code page 1252, where ü is the single byte 0xFC and
    // the file begins with "Customer" rather than a byte-order mark. On any other code page the
    // checks are skipped.
    if (::GetACP() == 1252) {
        const std::string first = "Customer,M\xFCller GmbH\n";
        EXPECT_EQ(bytes.substr(0, first.size()), first);
        EXPECT_TRUE(HasField(CsvRows((LPCWSTR)m_tmp.Path(L"western.csv")), L"M\u00FCller GmbH"));
    }
}

TEST_F(Exports, EachLayoutThroughItsMenuItem)
{
    Open(L"exports", FillFixedDocument);
    m_pFrame->m_strExportDir = m_tmp.Folder();
    // The Data File line of the board header carries the document's path in ANSI.
    const std::string path = CString(m_strPath).ToAnsi();
    // The exact header lines, including their stray leading spaces. "<date>" marks the export-time
    // line, which is matched by shape only.
    const std::vector<std::string> boardHeader = {
        "Customer,\"Korvane Boards, Inc.\"", "Board Type,Backplane", "Part Number,PN-1001",
        "Revision Number, C", "Job Number, J-77", " Work Order #, WO-5", "<date>", "Data File," + path, ""};
    auto withHeader = [&](std::vector<std::string> lines) {
        lines.insert(lines.begin(), boardHeader.begin(), boardHeader.end());
        return lines;
    };
    // The trailing columns are the same on every Complete row.
    const std::string tail = ", , , , , , , , , , , , , , ,5.00, ,1,Korvane TDR,-1,0,0,0,0,0";
    // Builds one Complete row; tol fills both Tol+ and Tol-. For example, complete("0", …, "L1",
    // "5.00", …) gives "…,L1,5.00,5.00,0.63,…".
    auto complete = [&](const char* coupon, const char* name, const char* nominal, const char* layer,
                        const char* tol, const char* pass, const char* stats, const char* serial, const char* time) {
        return std::string(coupon) + ", ," + name + "," + nominal + "," + layer + "," + tol + "," + tol +
               ",0.63,0.0000 Ohms per Inch,1,1,1,2,6.0 in,2.00 in,6.00 in," + pass + "," + stats + ", , , ," + serial +
               ", ,Ann Lee,J-77,12/01/26," + time + ",\"Korvane Boards, Inc.\",Backplane,PN-1001" + tail;
    };
    const struct {
        UINT command;
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {ID_EXPORT_DEFINITIONS, "definitions",
         {"Name,Layer,Target Imp,Type", "\"Top, 50 SE\",L1,50.00 Ohms,Single Ended",
          "L3 Diff 100,L3,100.00 Ohms,Differential"}},
        {ID_EXPORT_SUMMARY, "1-Summary",
         withHeader({"Trace Name,Result,Average,Serial #,Time/Date,Max Val,Min Val,Std Dev,Operator",
                     "\"Top, 50 SE\", PASS, 50.25, C-0001, 12/01/26 09:00:00, 51.50, 49.10, 0.42, Ann Lee",
                     "L3 Diff 100, PASS, 100.90, C-0001, 12/01/26 09:01:00, 103.20, 99.85, 0.61, Ann Lee",
                     "\"Top, 50 SE\", PASS, 49.75, C-0002, 12/01/26 09:02:00, 50.90, 48.80, 0.37, Ann Lee",
                     "L3 Diff 100, FAIL, 112.40, C-0002, 12/01/26 09:03:00, 999.99, 101.30, 2.75, Ann Lee",
                     "\"Top, 50 SE\", PASS, 50.05, C-0003, 12/01/26 09:04:00, 51.05, 49.25, 0.40, Ann Lee",
                     "L3 Diff 100, PASS, 101.15, C-0003, 12/01/26 09:05:00, 104.65, 99.05, 0.58, Ann Lee"})},
        {ID_EXPORT_BRIEF, "2-Brief",
         withHeader({"Serial Number:,\"Top, 50 SE\",L3 Diff 100", "C-0001,50.25,100.90", "C-0002,49.75,112.40",
                     "C-0003,50.05,101.15"})},
        {ID_EXPORT_COMPLETE, "3-Complete",
         {"Version,4.x,Next ID,3",
          "Index,Station,Description,Nominal Ohms,Layer,Tol+,Tol-,Vp,Loss Comp,Method,Differential,Horizontal,"
          "Range,Probe Length,Test From,Test To,Result,Average,SD,Max Ohms,Min Ohms,Odd Mode,Even Mode,Barcode,"
          "Board Serial,Date Code,Operator,Job Number,Date(d/m/y),Time,Customer,Board Type,Part Number,"
          "User Field 1(unused),User Field 2(unused),User Field 3(unused),User Field 4(unused),"
          "Revision Number,Instrument Serial,Channel,Side,Group,Spread Z,[Zs],Unbalanced Limit,Unbalance,Prob ID,"
          "Loss Comp Start,XTalk,Valid Cal,Instrument,Crosstalk Limit,Crosstalk Test,Coupon Length,Instrument Class,"
          "SPC1,SPC2",
          complete("0", "\"Top, 50 SE\"", "50.00", "L1", "5.00", "1", "50.25,0.42,51.50,49.10", "C-0001", "09:00:00"),
          complete("0", "L3 Diff 100", "100.00", "L3", "10.00", "1", "100.90,0.61,103.20,99.85", "C-0001", "09:01:00"),
          complete("1", "\"Top, 50 SE\"", "50.00", "L1", "5.00", "1", "49.75,0.37,50.90,48.80", "C-0002", "09:02:00"),
          complete("1", "L3 Diff 100", "100.00", "L3", "10.00", "0", "112.40,2.75,999.99,101.30", "C-0002", "09:03:00"),
          complete("2", "\"Top, 50 SE\"", "50.00", "L1", "5.00", "1", "50.05,0.40,51.05,49.25", "C-0003", "09:04:00"),
          complete("2", "L3 Diff 100", "100.00", "L3", "10.00", "1", "101.15,0.58,104.65,99.05", "C-0003", "09:05:00")}},
        {ID_EXPORT_COLUMNS, "4-Columns",
         {"Name,Result,Average,Serial Num,Job Num,Layer,Time/Date,Min Value,Max Value,Std Dev,Operator",
          "\"Top, 50 SE\",Pass,50.25 Ohms,C-0001,J-77,L1,12/01/26 09:00:00,49.10 Ohms,51.50 Ohms,0.42 Ohms,Ann Lee",
          "L3 Diff 100,Pass,100.90 Ohms,C-0001,J-77,L3,12/01/26 09:01:00,99.85 Ohms,103.20 Ohms,0.61 Ohms,Ann Lee",
          "\"Top, 50 SE\",Pass,49.75 Ohms,C-0002,J-77,L1,12/01/26 09:02:00,48.80 Ohms,50.90 Ohms,0.37 Ohms,Ann Lee",
          "L3 Diff 100,Fail,112.40 Ohms,C-0002,J-77,L3,12/01/26 09:03:00,101.30 Ohms,999.99 Ohms,2.75 Ohms,Ann Lee",
          "\"Top, 50 SE\",Pass,50.05 Ohms,C-0003,J-77,L1,12/01/26 09:04:00,49.25 Ohms,51.05 Ohms,0.40 Ohms,Ann Lee",
          "L3 Diff 100,Pass,101.15 Ohms,C-0003,J-77,L3,12/01/26 09:05:00,99.05 Ohms,104.65 Ohms,0.58 Ohms,Ann Lee"}},
    };
    // The list's first trace is kept so the test can later confirm that exporting did not reorder
    // the coupons.
    ZTrace* order = m_pDoc->m_pTraces;
    for (const auto& c : cases) {
        SaveAs save;
        save.path = m_tmp.Path(CString(c.name) + L".csv");
        AfxSetFileDialogHook(ChooseFile, &save);
        Menu(c.command);
        AfxSetFileDialogHook(nullptr);
        // Each export must show the save dialog exactly once.
        EXPECT_EQ(save.calls, 1) << c.name;
        EXPECT_EQ(save.initialDir, m_tmp.Folder()) << c.name;
        std::vector<std::string> lines = Lines(pdftools::ReadFileBytes((LPCWSTR)save.path));
        // An assertion rather than an expectation, so a short file stops this test before the loop
        // indexes past the expected lines.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            // The date line must start with Date," and end with a quote, whatever the time of the
            // export.
            if (c.lines[i] == "<date>")
                EXPECT_TRUE(lines[i].compare(0, 6, "Date,\"") == 0 && lines[i].back() == '"') << lines[i];
            else
                EXPECT_EQ(lines[i], c.lines[i]) << c.name << " line " << i;
        }
        ::DeleteFileW(save.path);
    }
    EXPECT_EQ(m_pDoc->m_pTraces, order);   // the coupon list keeps its order
    // Exporting only reads the document, so it must not mark it modified.
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(Exports, PrintingNeedsTheReportsPermissionAndThreeExportsTheExportPermission)
{
    Open(L"permissions", FillFixedDocument);
    const struct {
        UINT command;
        int permission;     // the bit the command needs, 0 for none
        bool fileDialog;    // an export (else a print or a preview)
    } cases[] = {
        {ID_PRINT_DEFINITIONS, PERM_RUN_REPORTS, false}, {ID_PRINT_GRAPH, PERM_RUN_REPORTS, false},
        {ID_PRINT_SUMMARY, PERM_RUN_REPORTS, false},     {ID_FILE_PRINT, PERM_RUN_REPORTS, false},
        {ID_FILE_PRINT_PREVIEW, PERM_RUN_REPORTS, false}, {ID_PRINT_CONTEXT, PERM_RUN_REPORTS, false},
        {ID_PRINT_PREVIEW_CONTEXT, PERM_RUN_REPORTS, false}, {ID_EXPORT_SUMMARY, PERM_EXPORT_DATA, true},
        {ID_EXPORT_BRIEF, PERM_EXPORT_DATA, true},       {ID_EXPORT_COMPLETE, PERM_EXPORT_DATA, true},
        {ID_EXPORT_COLUMNS, 0, true},                    {ID_EXPORT_DEFINITIONS, 0, true},
    };
    for (const auto& c : cases) {
        for (bool granted : {false, true}) {
            // -1 sets every permission bit; otherwise every bit is set except the two under test,
            // so only those two can cause a refusal.
            theApp.UserPermissions = granted ? -1 : ~(PERM_RUN_REPORTS | PERM_EXPORT_DATA);
            // Commands that need no bit stay allowed even when the permissions are withheld.
            const bool allowed = granted || c.permission == 0;
            // The menu item's state.
            CTestCmdUI state;
            // OnCmdMsg with CN_UPDATE_COMMAND_UI runs the command's update handler, which fills
            // m_bEnabled as the menu item would be shown.
            state.m_nID = c.command;
            m_pFrame->OnCmdMsg(c.command, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
            EXPECT_EQ(state.m_bEnabled != FALSE, allowed) << c.command << " granted " << granted;
            // The command itself: its dialog (cancelled here) or preview comes only when allowed.
            SaveAs save;
            AfxSetFileDialogHook(ChooseFile, &save);
            DialogDriver driver;
            Menu(c.command);
            AfxSetFileDialogHook(nullptr);
            // Sums every way the command can show itself: the save dialog, any dialog the driver
            // did not expect (such as the print dialog), and an open preview. An allowed command
            // must produce exactly one of these.
            int shown = save.calls + (int)driver.unexpected.size() + (Preview() != nullptr ? 1 : 0);
            // Without a printer, print and preview commands may show nothing, so only exports are
            // checked; the command has still run.
            if (!HavePrinter() && !c.fileDialog)
                continue;
            EXPECT_EQ(shown, allowed ? 1 : 0) << c.command << " granted " << granted;
            // The preview is closed so the next iteration's Preview() starts from nothing.
            if (Preview() != nullptr)
                Preview()->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
        }
    }
}

// The print dialog is a dialog like any other: a Logout that arrives while it is open stops
// the printing, and the operator is told.
TEST_F(Exports, ALogoutWhileThePrintDialogIsOpenPrintsNothing)
{
    if (!HavePrinter())
        GTEST_SKIP() << "no printer";
    Open(L"printlogout", FillFixedDocument);
    int dialogs = 0;
    std::vector<DialogDriver::Box> boxes;
    {
        BossUser boss;
        DialogDriver driver;
        // Both messages are posted while the dialog is open. The logout is posted first, so it is
        // handled before the dialog's OK.
        driver.Then([&](HWND h) {
            ++dialogs;
            m_pFrame->PostMessage(WM_COMMAND, ID_LOGOUT);
            ::PostMessageW(h, WM_COMMAND, IDOK, 0);
        });
        Menu(ID_PRINT_DEFINITIONS);
        // Copied while the driver is alive, since it is destroyed at the end of the block.
        boxes = driver.boxes;
    }
    EXPECT_EQ(dialogs, 1) << "the print dialog";
    // The logout clears every permission.
    EXPECT_EQ(theApp.UserPermissions, 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The one message box is the refusal that stops the printing.
    EXPECT_EQ(boxes[0].caption, L"Not Permitted");
    EXPECT_TRUE(m_pView->m_printDefinitions.empty()) << "no page was begun";
}

namespace {
// A folder as the system names it: long form, lower case, no trailing backslash.
std::wstring Canonical(const std::wstring& path)
{
    wchar_t buf[MAX_PATH] = {};
    // GetLongPathNameW returns 0 for a path that does not exist, and then the path is kept as
    // given.
    std::wstring p = ::GetLongPathNameW(path.c_str(), buf, MAX_PATH) ? buf : path;
    while (!p.empty() && p.back() == L'\\')
        p.pop_back();
    // Lower case makes folders compare equal regardless of letter case; for example, "C:\Data\"
    // becomes "c:\data".
    std::transform(p.begin(), p.end(), p.begin(), ::towlower);
    return p;
}
}  // namespace

// Export's Save As opens with a name filled in, as Create Report's does: the document's name
// without ".tds", in the export folder, with "-1", "-2" ... after names already there. Read
// from the system's dialog.
TEST_F(Exports, SaveAsProposesAFreeNameAfterTheDocumentAsCreateReportDoes)
{
    const CString exports = m_tmp.Path(L"exports");
    ASSERT_TRUE(::CreateDirectoryW(exports, nullptr));
    Open(L"Coupons", FillFixedDocument);
    m_pFrame->m_strReportDir = exports;
    m_pFrame->m_strExportDir = exports;
    std::wstring stem = (LPCWSTR)m_pDoc->GetTitle();
    // find returns npos for a title without ".tds", and substr then keeps the whole title. For
    // example, "Coupons.tds" gives "Coupons".
    stem = stem.substr(0, stem.find(L".tds"));
    // Reads the dialog's folder and file name, then cancels it. The result is "folder|name", and
    // "<no dialog>" stays as the folder if no dialog appears.
    auto shown = [&](UINT command) {
        std::wstring folder = L"<no dialog>", name;
        DialogDriver driver;
        driver.Then([&](HWND h) {
            wchar_t buf[MAX_PATH] = {};
            ::SendMessageW(h, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)buf);
            folder = buf;
            ::SendMessageW(h, CDM_GETSPEC, MAX_PATH, (LPARAM)buf);
            name = buf;
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
        });
        Menu(command);
        return Canonical(folder) + L"|" + name;
    };
    const std::wstring where = Canonical((LPCWSTR)exports) + L"|";
    EXPECT_EQ(shown(ID_CREATE_REPORT_FULL), where + stem + L".pdf");
    const UINT exportCommands[] = {ID_EXPORT_DEFINITIONS, ID_EXPORT_SUMMARY, ID_EXPORT_BRIEF, ID_EXPORT_COMPLETE,
                                   ID_EXPORT_COLUMNS};
    for (UINT command : exportCommands)
        EXPECT_EQ(shown(command), where + stem + L".csv") << command;
    // Names already taken: the next free one.
    const std::wstring first = (LPCWSTR)exports + std::wstring(L"\\") + stem + L".csv",
                       second = (LPCWSTR)exports + std::wstring(L"\\") + stem + L"-1.csv";
    for (const std::wstring& f : {first, second}) {
        // CREATE_NEW fails on a file that already exists, so a leftover from an earlier run stops
        // the test here.
        HANDLE h = ::CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::CloseHandle(h);
    }
    // With the stem's ".csv" and "-1.csv" both taken, the next free name is "-2.csv".
    EXPECT_EQ(shown(ID_EXPORT_SUMMARY), where + stem + L"-2.csv");
    // The PDF name is unaffected by the CSV files, since they do not take its name.
    EXPECT_EQ(shown(ID_CREATE_REPORT_FULL), where + stem + L".pdf");
    for (const std::wstring& f : {first, second})
        ::DeleteFileW(f.c_str());
    // The document is closed before its file and the folder are removed.
    m_pDoc->OnCloseDocument();
    m_pDoc = nullptr;
    ::DeleteFileW(m_strPath);
    ::RemoveDirectoryW(exports);
}

// File > Save As, Create Report and Export open their Save As where a file of this document
// belongs: the directory set in Set Directories; with none set (a fresh installation), the
// document's own folder, or the documents folder for a document never saved. Save As of a new
// document used to open in the folder the program was started in (the source checkout, under
// scripts/run). Read from the system's dialog.
TEST_F(Exports, SaveAsOpensInTheSetDirectoryElseTheDocumentsFolder)
{
    const CString saved = m_tmp.Path(L"saved"), data = m_tmp.Path(L"data"), reports = m_tmp.Path(L"reports"),
                  exports = m_tmp.Path(L"exports");
    // An assertion, so the cases never run against folders that were not created.
    for (const CString& dir : {saved, data, reports, exports})
        ASSERT_TRUE(::CreateDirectoryW(dir, nullptr));
    auto folderShown = [&](UINT command) {
        std::wstring shown = L"<no dialog>";
        DialogDriver driver;
        driver.Then([&](HWND h) {
            wchar_t buf[MAX_PATH] = {};
            ::SendMessageW(h, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)buf);
            shown = buf;
            ::PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
        });
        Menu(command);
        return Canonical(shown);
    };
    // Each case gives the three directory settings and the folder that File > Save As, Create
    // Report and Export should each open.
    const struct {
        const char* what;
        bool savedDocument;
        CString dataDir, reportDir, exportDir;
        CString dataShown, reportShown, exportShown;
    } cases[] = {
        {"directories set", true, data, reports, exports, data, reports, exports},
        {"no directory, a saved document", true, L"", L"", L"", saved, saved, saved},
        {"no directory, a document never saved", false, L"", L"", L"", m_tmp.Folder(), m_tmp.Folder(), m_tmp.Folder()},
        {"a data directory, a document never saved", false, data, L"", L"", data, m_tmp.Folder(), m_tmp.Folder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.savedDocument) {
            // The document lives in the "saved" folder, which is what the fallback cases expect to
            // see.
            Open(L"saved\\dirs", FillFixedDocument);
        } else {
            // Any open document is closed first, including the untitled one left open by the
            // previous case.
            if (m_pDoc != nullptr)
                m_pDoc->OnCloseDocument();
            // OpenDocumentFile(nullptr) creates a new document with no path, the never-saved case.
            m_pDoc = DYNAMIC_DOWNCAST(CPeltaDoc, m_pTemplate->OpenDocumentFile(nullptr));
            ASSERT_NE(m_pDoc, nullptr);
            ASSERT_TRUE(m_pDoc->GetPathName().IsEmpty());
        }
        // Set after the document opens and before any dialog, so each case's settings are the ones
        // the dialogs see.
        m_pFrame->m_strDataDir = c.dataDir;
        m_pFrame->m_strReportDir = c.reportDir;
        m_pFrame->m_strExportDir = c.exportDir;
        EXPECT_EQ(folderShown(ID_FILE_SAVE_AS), Canonical((LPCWSTR)c.dataShown));
        EXPECT_EQ(folderShown(ID_CREATE_REPORT_FULL), Canonical((LPCWSTR)c.reportShown));
        EXPECT_EQ(folderShown(ID_EXPORT_COLUMNS), Canonical((LPCWSTR)c.exportShown));
        // Only saved documents are closed here; an untitled one is closed at the start of the next
        // case or left to the fixture.
        if (c.savedDocument) {
            m_pDoc->OnCloseDocument();
            m_pDoc = nullptr;
        }
    }
    ::DeleteFileW(m_strPath);
    for (const CString& dir : {saved, data, reports, exports})
        ::RemoveDirectoryW(dir);
}
