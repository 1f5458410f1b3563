// A cold open: a ".tds" document of 1,000, 10,000 and 100,000 logged traces of 798 points (ten
// definitions) opened by a process that has opened nothing before, as an operator's first
// File > Open after the program's start, beside the same bytes read and parsed. Every figure
// comes from a fresh process of this program (the best of a few), so no memory that an earlier
// open left behind makes it look faster:
//
//   window: the program started (CPeltaApp::InitInstance, main window maximized), then the
//           document opened as File > Open opens the chosen file (CWinApp::OpenDocumentFile),
//           until every window of the new document has painted;
//   read:   the document read alone (CPeltaDoc::OnOpenDocument, no view);
//   parse:  the same bytes read and decoded record by record into the same few locals: the
//           reading without the document's memory.
//
// Run under a display:
//
//   wine build/bench_document_cold_open.exe [trace counts, 1000 10000 100000 when none]
//
// (The program reads the command line as its own, a file to open: each measuring process gets
// its task through the environment instead.)
#include "bench_program.h"
#include "bench_support.h"
#include "../tempfolder.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench::Now;

const wchar_t kTaskVariable[] = L"PELTA_COLD_OPEN_TASK";   // "<task>|<document>|<result file>"

bool Painted(CWnd& w)
{
    return w.IsWindowVisible() && !::GetUpdateRect(w.GetSafeHwnd(), nullptr, FALSE);
}

// ---- the measuring process ----------------------------------------------------------------

double OpenThroughWindow(LPCWSTR path)
{
    bench::Program program;
    if (!program.frame)
        return -1.0;
    const double t0 = Now();
    CDocument* doc = theApp.OpenDocumentFile(path);
    bench::Pump();
    const double t = Now() - t0;
    CPeltaView* view = doc ? bench::ActiveView(program.frame) : nullptr;
    if (!view || !Painted(view->m_listCoupons) || !Painted(view->m_listDefs) || !Painted(view->m_chart))
        return -1.0;
    return t;
}

double ReadDocument(LPCWSTR path)
{
    const double t0 = Now();
    CPeltaDoc doc;
    const BOOL ok = doc.OnOpenDocument(path);
    const double t = Now() - t0;
    return ok ? t : -1.0;
}

// One logged-trace record (schema 5, as the program writes it) decoded into locals; the
// points go to one array that every record uses again.
void ParseTraceRecord(CArchive& ar, std::vector<double>& points, CCriteria& criteria)
{
    int schema = 0, reserved = 0, count = 0, coupon = 0, reported = 0;
    CString name, serial, user, date, dropped;
    CTime time;
    double average, deviation, highest, lowest, endOfProbe;
    BYTE pass = 0;
    ar >> schema >> name >> time >> average >> deviation >> highest >> lowest >> pass >> reserved >> count >>
        endOfProbe >> serial >> user >> date >> dropped >> coupon >> reported;
    points.resize(2 * (size_t)count);
    if (count > 0)
        ar.ReadDoubles(points.data(), points.size());
    criteria.Serialize(ar);
}

// The bytes read and parsed without building the document: the header, then every definition
// and logged trace decoded into the same locals.
double ReadAndParse(LPCWSTR path)
{
    const double t0 = Now();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return -1.0;
    CArchive ar(&file, CArchive::load);
    int schema = 0, reserved = 0, more = 0;
    CString text;
    ar >> schema >> reserved >> reserved;
    for (int i = 0; i < 6; ++i)   // next serial, the board details up to the notes
        ar >> text;
    ar >> reserved >> reserved >> reserved >> reserved >> text >> text;
    std::vector<double> points;
    CCriteria criteria(0);
    for (ar >> more; more != 0; ar >> more) {
        ar >> schema;
        criteria.Serialize(ar);
        ParseTraceRecord(ar, points, criteria);
    }
    for (ar >> more; more != 0; ar >> more)
        ParseTraceRecord(ar, points, criteria);
    return Now() - t0;
}

int Measure(const std::wstring& task)
{
    const size_t a = task.find(L'|'), b = task.rfind(L'|');
    const std::wstring what = task.substr(0, a), path = task.substr(a + 1, b - a - 1);
    TempFolder folder;   // the program's settings and users files
    bench::PrintMessages();
    double t = -1.0;
    if (what == L"window")
        t = OpenThroughWindow(path.c_str());
    else if (what == L"read")
        t = ReadDocument(path.c_str());
    else if (what == L"parse")
        t = ReadAndParse(path.c_str());
    FILE* out = _wfopen(task.substr(b + 1).c_str(), L"w");
    if (out) {
        std::fprintf(out, "%.6f\n", t);
        std::fclose(out);
    }
    return 0;
}

// ---- the benchmark ------------------------------------------------------------------------

// The task's time in a fresh process of this program, or a negative value.
double InFreshProcess(const wchar_t* what, const CString& document, const CString& result)
{
    ::DeleteFileW(result);
    CString task;
    task.Format(L"%s|%s|%s", what, (LPCWSTR)document, (LPCWSTR)result);
    ::SetEnvironmentVariableW(kTaskVariable, task);
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(exe) + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started = ::CreateProcessW(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    ::SetEnvironmentVariableW(kTaskVariable, nullptr);
    if (!started)
        return -1.0;
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    double t = -1.0;
    if (FILE* in = _wfopen(result, L"r")) {
        if (std::fscanf(in, "%lf", &t) != 1)
            t = -1.0;
        std::fclose(in);
    }
    return t;
}

double Best(int runs, const wchar_t* what, const CString& document, const CString& result)
{
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const double t = InFreshProcess(what, document, result);
        if (t < 0.0)
            return -1.0;
        best = std::min(best, t);
    }
    return best;
}

void Row(const TempFolder& folder, int nTraces)
{
    const CString path = folder.Path(L"logged.tds"), result = folder.Path(L"result.txt");
    {
        CPeltaDoc doc;
        bench::FillLoggedDocument(doc, nTraces);
        doc.DoSave(path, FALSE);
    }
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    ::GetFileAttributesExW(path, GetFileExInfoStandard, &info);
    const int runs = nTraces >= 100000 ? 2 : 5;
    const double parse = Best(runs, L"parse", path, result);
    const double read = Best(runs, L"read", path, result);
    const double window = Best(runs, L"window", path, result);
    if (parse < 0.0 || read < 0.0 || window < 0.0)
        std::printf("  (a measuring process failed: parse %.3f, read %.3f, window %.3f)\n", parse, read, window);
    std::printf("| %7d | %7.1f | %8.3f | %8.3f | %8.3f | %6.2f |\n", nTraces, info.nFileSizeLow / 1048576.0, window,
                read, parse, window / parse);
    std::fflush(stdout);
    ::DeleteFileW(path);
    ::DeleteFileW(result);
}

}  // namespace

int main(int argc, char** argv)
{
    wchar_t task[2 * MAX_PATH + 32];
    if (::GetEnvironmentVariableW(kTaskVariable, task, (DWORD)std::size(task)) > 0)
        return Measure(task);

    std::vector<int> counts = {1000, 10000, 100000};   // or the trace counts given
    if (argc > 1)
        counts.assign(argc - 1, 0);
    for (int i = 1; i < argc; ++i)
        counts[(size_t)i - 1] = std::atoi(argv[i]);
    TempFolder folder;
    std::printf("| traces  | file MB | window s | read s   | parse s  | window / parse |\n");
    std::printf("|---------|---------|----------|----------|----------|--------|\n");
    for (int n : counts)
        Row(folder, n);
    std::printf("Each figure the best of a few fresh processes. window: File Open to the new document's windows\n"
                "painted; read: the document read without a view; parse: the same bytes read and decoded into\n"
                "the same few locals.\n");
    return 0;
}
