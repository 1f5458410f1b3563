// Open and save of ".tds" documents with 1,000, 10,000 and 100,000 logged traces of 798
// points (ten definitions), each against a raw read or write of the same bytes, and the
// memory an opened document of 10,000 definitions takes per definition.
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
    const double open = Best(runs, [&] {
        const double before = PrivateBytes();
        CPeltaDoc doc;
        doc.OnOpenDocument(path);
        mem = PrivateBytes() - before;
        loaded = 0;
        for (ZTrace* t = doc.m_pTraces; t; t = t->m_pNext)
            ++loaded;
    });
    if (loaded != nTraces)
        std::printf("  (read %d traces of %d)\n", loaded, nTraces);
    std::printf("| %7d | %8.1f | %8.3f | %8.3f | %6.2f | %8.3f | %8.3f | %6.2f | %8.1f |\n", nTraces,
                size / 1048576.0, save, rawWrite, save / rawWrite, open, rawRead, open / rawRead,
                mem / 1048576.0);
    std::fflush(stdout);
    ::DeleteFileW(path);
    ::DeleteFileW(raw);
}

// Definitions whose stored trace holds no points, as a document of many short definitions:
// what one definition costs in memory once opened.
void DefinitionMemory(int nDefinitions)
{
    const CString path = TempPath(L"defs.tds");
    {
        CPeltaDoc doc;
        CTraceDef** link = &doc.m_pDefinitions;
        for (int d = 0; d < nDefinitions; ++d) {
            CTraceDef* def = new CTraceDef;
            def->m_criteria.m_nID = d;
            def->m_criteria.m_strName.Format(L"Trace %d", d + 1);
            def->m_trace.SetData(&def->m_criteria, nullptr, 0, 0, ZTraceSettings());
            *link = def;
            link = &def->m_pNext;
        }
        doc.DoSave(path, FALSE);
    }
    const std::vector<BYTE> bytes = ReadBytes(path);
    const double before = PrivateBytes();
    double t0 = Now();
    CPeltaDoc doc;
    doc.OnOpenDocument(path);
    const double open = Now() - t0;
    const double mem = PrivateBytes() - before;
    std::printf("%d definitions (%.1f MB file): open %.3f s, %.1f MB, %.2f KB per definition\n", nDefinitions,
                bytes.size() / 1048576.0, open, mem / 1048576.0, mem / nDefinitions / 1024.0);
    ::DeleteFileW(path);
}

}  // namespace

int main(int argc, char** argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::printf("| traces  | file MB  | save s   | raw wr s | ratio  | open s   | raw rd s | ratio  | open MB  |\n");
    std::printf("|---------|----------|----------|----------|--------|----------|----------|--------|----------|\n");
    for (int n = 1000; n <= largest; n *= 10)
        Row(n);
    DefinitionMemory(10000);
    return 0;
}
