// Open and save of ".tds" documents with 1,000, 10,000 and 100,000 logged traces of 798
// points (ten definitions), each against a raw read or write of the same bytes; and open of
// documents of 4,000, 40,000 and 400,000 definitions (each with a velocity of its own and loss
// compensation), against reading and parsing the same records (parse) and parsing them into
// the entries the document keeps (build; ratio is open / build), with the memory they take, and
// of 4,000 definitions as earlier programs wrote them (2000 display points each). A steady
// time and memory per definition is linear growth.
//
//   wine build/bench_document_open_save.exe [largest trace count]
//
// Open is the class library's open (CPeltaDoc::OnOpenDocument, as File Open runs it, without
// the view); save is CPeltaDoc::DoSave (temporary file, renamed over the old one). Each figure
// is the best of a few runs, the raw ones too, so that a noisy machine shows less.
#include "bench_support.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using bench::Best;
using bench::Now;

// Committed private memory of the process, in bytes: the sum of its committed private
// regions (the heap among them), which Wine keeps exactly.
double PrivateBytes()
{
    double total = 0.0;
    MEMORY_BASIC_INFORMATION mbi;
    for (BYTE* p = nullptr; ::VirtualQuery(p, &mbi, sizeof(mbi)) == sizeof(mbi); p = (BYTE*)mbi.BaseAddress + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            total += (double)mbi.RegionSize;
        if ((BYTE*)mbi.BaseAddress + mbi.RegionSize < p)
            break;
    }
    return total;
}

CString TempPath(LPCWSTR name)
{
    WCHAR base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    CString p;
    p.Format(L"%spelta-bench-%lu-%s", base, ::GetCurrentProcessId(), name);
    return p;
}

std::vector<BYTE> ReadBytes(LPCWSTR path)
{
    std::vector<BYTE> data;
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    LARGE_INTEGER size;
    ::GetFileSizeEx(h, &size);
    data.resize((size_t)size.QuadPart);
    size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        DWORD want = (DWORD)std::min<size_t>(data.size() - done, 1u << 30);
        if (!::ReadFile(h, data.data() + done, want, &got, nullptr) || got == 0)
            break;
        done += got;
    }
    ::CloseHandle(h);
    return data;
}

void WriteBytes(LPCWSTR path, const std::vector<BYTE>& data)
{
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    size_t done = 0;
    while (done < data.size()) {
        DWORD put = 0;
        DWORD want = (DWORD)std::min<size_t>(data.size() - done, 1u << 30);
        if (!::WriteFile(h, data.data() + done, want, &put, nullptr) || put == 0)
            break;
        done += put;
    }
    ::CloseHandle(h);
}

// The best time of a few opens as File Open runs them, the private memory the opened document
// takes and the number of logged traces it holds.
double TimedOpen(const CString& path, int runs, double& mem, int* pLoaded = nullptr)
{
    return Best(runs, [&] {
        const double before = PrivateBytes();
        CPeltaDoc doc;
        doc.OnOpenDocument(path);
        mem = PrivateBytes() - before;
        int loaded = 0;
        for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
            ++loaded;
        if (pLoaded)
            *pLoaded = loaded;
    });
}

void Row(int nTraces)
{
    const CString path = TempPath(L"doc.tds");
    const CString raw = TempPath(L"raw.bin");
    const int runs = nTraces >= 100000 ? 1 : 3;

    double save;
    {
        CPeltaDoc doc;
        bench::FillLoggedDocument(doc, nTraces);
        save = Best(runs, [&] { doc.DoSave(path, FALSE); });
    }
    std::vector<BYTE> bytes = ReadBytes(path);
    const double rawWrite = Best(runs, [&] { WriteBytes(raw, bytes); });
    const double rawRead = Best(runs, [&] { std::vector<BYTE> b = ReadBytes(raw); });
    const size_t size = bytes.size();
    std::vector<BYTE>().swap(bytes);

    int loaded = 0;
    double mem = 0.0;
    const double open = TimedOpen(path, runs, mem, &loaded);
    if (loaded != nTraces)
        std::printf("  (read %d traces of %d)\n", loaded, nTraces);
    std::printf("| %7d | %8.1f | %8.3f | %8.3f | %6.2f | %8.3f | %8.3f | %6.2f | %8.1f |\n", nTraces,
                size / 1048576.0, save, rawWrite, save / rawWrite, open, rawRead, open / rawRead,
                mem / 1048576.0);
    std::fflush(stdout);
    ::DeleteFileW(path);
    ::DeleteFileW(raw);
}

// A document of n definitions as an operator's library of them grows: every definition with
// its own velocity (samples per inch) and loss compensation, the worst case for memory, since
// untested points made per velocity could not be shared. Written by the program (display
// traces without points) or, with earlier=true, as earlier programs wrote them (2000 display
// points each).
CString WriteDefinitions(int nDefinitions, bool earlier)
{
    const CString path = TempPath(earlier ? L"defs-earlier.tds" : L"defs.tds");
    CPeltaDoc doc;
    CTraceDef** link = &doc.m_pDefinitions;
    for (int d = 0; d < nDefinitions; ++d) {
        CTraceDef* def = new CTraceDef;
        CCriteria& c = def->m_criteria;
        c.m_nID = d;
        c.m_strName.Format(L"Trace %d", d + 1);
        c.m_strLayer.Format(L"L%d", d % 8 + 1);
        c.m_dSamplesPerInch = 60.0 + d * 1e-4;
        c.m_bUserLossComp = 1;
        def->m_trace.m_criteria = c;
        def->m_trace.SetDefault();
        *link = def;
        link = &def->m_pNext;
    }
    if (!earlier) {
        doc.DoSave(path, FALSE);
        return path;
    }
    AfxStoreArchiveFile(path, [&](CArchive& ar) {
        ar << 7 << 0 << 0 << CString();
        for (int i = 0; i < 5; ++i) ar << CString();
        ar << nDefinitions << 0 << 0 << 0 << CString() << CString();
        for (CTraceDef* d = doc.m_pDefinitions; d; d = d->m_pNext) {
            ar << 1 << 1;
            d->m_criteria.Serialize(ar);
            ZTrace shown(d->m_trace);   // with its 2000 points
            shown.Serialize(ar);
        }
        ar << 0 << 0;
    });
    return path;
}

// The floors under opening: the file read and every record parsed, into the same two objects
// (nothing kept), or into a new entry each as the document keeps them (the entries' own memory,
// fresh for every definition, is most of what opening costs).
double ReadAndParse(LPCWSTR path, bool bKeep)
{
    const double t0 = Now();
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, 65536);
    int n = 0;
    CString text;
    ar >> n >> n >> n >> text;
    for (int i = 0; i < 5; ++i) ar >> text;
    for (int i = 0; i < 4; ++i) ar >> n;
    ar >> text >> text;
    CTraceDef reused;
    std::vector<std::unique_ptr<CTraceDef>> kept;
    for (ar >> n; n != 0; ar >> n) {
        ar >> n;
        CTraceDef* d = &reused;
        if (bKeep) {
            kept.emplace_back(new CTraceDef);
            d = kept.back().get();
        }
        d->m_criteria.Serialize(ar);
        d->m_trace.SerializeWithoutPoints(ar);
    }
    ar.Close();
    kept.clear();
    return Now() - t0;
}

// Opening documents of definitions at 1x, 10x and 100x: time against reading the bytes and
// against reading and parsing them, memory in all and per definition. Linear growth shows as
// steady figures per definition.
void DefinitionRow(int nDefinitions, bool earlier)
{
    const CString path = WriteDefinitions(nDefinitions, earlier);
    const int runs = nDefinitions >= 400000 ? 1 : 3;
    const std::vector<BYTE> bytes = ReadBytes(path);
    const size_t size = bytes.size();
    const CString raw = TempPath(L"defs-raw.bin");
    WriteBytes(raw, bytes);
    const double rawRead = Best(runs, [&] { std::vector<BYTE> b = ReadBytes(raw); });
    const double parse = Best(runs, [&] { ReadAndParse(path, false); });
    const double build = Best(runs, [&] { ReadAndParse(path, true); });
    double mem = 0.0;
    const double open = TimedOpen(path, runs, mem);
    std::printf("| %8d | %-8s | %8.1f | %8.3f | %8.3f | %8.3f | %8.3f | %6.2f | %8.1f | %7.2f | %7.2f |\n", nDefinitions,
                earlier ? "earlier" : "now", size / 1048576.0, rawRead, parse, build, open, open / build,
                mem / 1048576.0, mem / nDefinitions / 1024.0, open / nDefinitions * 1e6);
    std::fflush(stdout);
    ::DeleteFileW(path);
    ::DeleteFileW(raw);
}

}  // namespace

int main(int argc, char** argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    bench::PrintMessages();
    std::printf("| traces  | file MB  | save s   | raw wr s | ratio  | open s   | raw rd s | ratio  | open MB  |\n");
    std::printf("|---------|----------|----------|----------|--------|----------|----------|--------|----------|\n");
    for (int n = 1000; n <= largest; n *= 10)
        Row(n);
    std::printf("\n| defs     | written  | file MB  | raw rd s | parse s  | build s  | open s   | ratio  | open MB  | KB/def  | us/def  |\n");
    std::printf("|----------|----------|----------|----------|----------|----------|----------|--------|----------|---------|---------|\n");
    for (int n = 4000; n <= 400000; n *= 10)
        DefinitionRow(n, false);
    DefinitionRow(4000, true);
    return 0;
}
