// Mutation fuzzing of one reader of stored data, inside the process that reads: seed files are
// mutated at random (a fixed pseudo-random sequence, so a run can be repeated), each input is
// handed to the reader, and the run stops at the first crash, hang or oversized allocation with
// the input saved beside the others found. One program per reader includes this header once and
// calls FuzzMain with its target.
//
//   fuzz_<reader> [--runs N | --seconds S] [--seed K] [--seeds DIR] [--findings DIR]
//                 [--timeout-ms T] [--max-alloc BYTES] [--no-heap-check] [--replay FILE...]
//                 [--make-seeds DIR]
//
// Exit code 0: every input was read without a finding; 1: a finding (its file is named on the
// output); 2: the program could not start (no seeds, bad arguments).
#pragma once
#include "afx.h"
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

typedef std::vector<BYTE> FuzzBytes;

struct FuzzTarget {
    const wchar_t* name = L"";        // the reader; its seeds lie in tests/data/fuzz/<name>
    bool text = false;                // mutate as text too (hex digits, line ends, colons)
    DWORD timeoutMs = 5000;           // one input taking longer is a hang
    std::function<void()> setUp;      // once, before the first input
    std::function<void(const FuzzBytes&)> run;      // reads one input
    std::function<std::vector<FuzzBytes>()> makeSeeds;  // seed files written by --make-seeds
};

namespace fuzz {

// ---- state shared with the handlers --------------------------------------------------------

struct State {
    std::atomic<bool> inRun{false};
    std::atomic<long long> runStart{0};
    std::atomic<int> finding{0};            // 0 none, else the kind below
    std::atomic<unsigned long> code{0};     // exception code or allocation size
    const FuzzBytes* input = nullptr;
    long long index = 0;
    size_t allocLimit = 262144;
    size_t allocLimitBase = 262144;
    std::wstring findings;
    std::wstring name;
    HANDLE wake = nullptr;                  // set by a handler: the watchdog saves and ends
    DWORD timeoutMs = 5000;
    uintptr_t imageLo = 0, imageHi = 0;
    bool checkHeap = true;                  // validate the heaps after every input
    std::atomic<bool> checkingHeap{false};
};

enum Kind { None = 0, Crash = 1, Hang = 2, Alloc = 3, Abort = 4, Heap = 5 };

// A plain global (not made on first use): the allocation check reads it from operator new,
// which must not allocate to find it. Before its construction it is all zero: no run.
inline State g_state;
inline State& S() { return g_state; }

inline const wchar_t* KindName(int k)
{
    switch (k) {
    case Crash: return L"crash";
    case Hang: return L"hang";
    case Alloc: return L"alloc";
    case Abort: return L"abort";
    case Heap: return L"heap";
    default: return L"none";
    }
}

inline long long NowMs() { return (long long)::GetTickCount64(); }

inline bool WriteFileBytes(const std::wstring& path, const FuzzBytes& b)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD w = 0;
    BOOL ok = b.empty() || ::WriteFile(h, b.data(), (DWORD)b.size(), &w, nullptr);
    ::CloseHandle(h);
    return ok && w == b.size();
}

inline bool ReadFileBytes(const std::wstring& path, FuzzBytes& b)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = ::GetFileSizeEx(h, &size) && size.QuadPart < (1 << 26);
    if (ok) {
        b.resize((size_t)size.QuadPart);
        DWORD r = 0;
        ok = b.empty() || (::ReadFile(h, b.data(), (DWORD)b.size(), &r, nullptr) && r == b.size());
    }
    ::CloseHandle(h);
    return ok;
}

// Saves the input of the run in progress and ends the process. Runs on the watchdog thread (a
// stack of its own) or, for an allocation, on the reading thread once allocation checks are off.
// It uses no C runtime and no heap of the runtime's: after a damaged heap, those may not return.
[[noreturn]] inline void SaveAndExit(int kind)
{
    State& s = S();
    s.inRun = false;
    static wchar_t file[MAX_PATH * 2];
    ::wsprintfW(file, L"%s\\%s-%s-%d.bin", s.findings.c_str(), KindName(kind), s.name.c_str(), (int)s.index);
    ::CreateDirectoryW(s.findings.c_str(), nullptr);
    bool saved = false;
    HANDLE h = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD w = 0;
        saved = !s.input || s.input->empty() ||
                (::WriteFile(h, s.input->data(), (DWORD)s.input->size(), &w, nullptr) && w == s.input->size());
        ::CloseHandle(h);
    }
    static wchar_t line[MAX_PATH * 3];
    int n = ::wsprintfW(line, L"fuzz %s: %s (0x%08lX) at input %d; input %s %s\r\n", s.name.c_str(), KindName(kind),
                        (unsigned long)s.code, (int)s.index, saved ? L"saved to" : L"NOT saved to", file);
    static char narrow[MAX_PATH * 6];
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, line, n, narrow, sizeof narrow, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), narrow, (DWORD)bytes, &written, nullptr);
    ::TerminateProcess(::GetCurrentProcess(), 1);
    for (;;) ::Sleep(1000);
}

// A handler found a fault: the watchdog saves the input and ends the process.
inline void Report(int kind, unsigned long code)
{
    State& s = S();
    int none = None;
    if (!s.finding.compare_exchange_strong(none, kind)) {
        for (;;) ::Sleep(1000);   // another finding is being saved
    }
    s.code = code;
    ::SetEvent(s.wake);
    for (;;) ::Sleep(1000);
}

inline bool IsFatal(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: case EXCEPTION_STACK_OVERFLOW: case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO: case EXCEPTION_PRIV_INSTRUCTION: case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT: case EXCEPTION_IN_PAGE_ERROR: case 0xC0000374 /* heap corruption */:
    case 0xC0000409 /* stack buffer overrun */:
        return true;
    default:
        return false;
    }
}

// Faults in the program's own code count at once, before any handler of the system can hide
// them; faults elsewhere count when nothing handles them.
inline LONG CALLBACK FirstChance(EXCEPTION_POINTERS* p)
{
    State& s = S();
    DWORD code = p->ExceptionRecord->ExceptionCode;
    uintptr_t at = (uintptr_t)p->ExceptionRecord->ExceptionAddress;
    if (s.inRun && IsFatal(code) && at >= s.imageLo && at < s.imageHi) Report(Crash, code);
    return EXCEPTION_CONTINUE_SEARCH;
}

inline LONG WINAPI Unhandled(EXCEPTION_POINTERS* p)
{
    Report(Crash, p->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

inline DWORD WINAPI Watchdog(void*)
{
    State& s = S();
    for (;;) {
        if (::WaitForSingleObject(s.wake, 50) == WAIT_OBJECT_0) SaveAndExit(s.finding);
        if (s.inRun && NowMs() - s.runStart > (long long)s.timeoutMs) {
            const int kind = s.checkingHeap ? Heap : Hang;
            int none = None;
            if (s.finding.compare_exchange_strong(none, kind)) {
                s.code = (unsigned long)(NowMs() - s.runStart);
                SaveAndExit(kind);
            }
        }
    }
}

inline void CheckAlloc(size_t n)
{
    State& s = S();
    if (!s.inRun || n <= s.allocLimit) return;
    int none = None;
    if (!s.finding.compare_exchange_strong(none, Alloc)) return;
    s.code = (unsigned long)(n > 0xFFFFFFFFul ? 0xFFFFFFFFul : n);
    SaveAndExit(Alloc);
}

// ---- mutation ------------------------------------------------------------------------------

class Rng {
public:
    explicit Rng(uint64_t seed) : m_s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next()
    {
        m_s ^= m_s << 13;
        m_s ^= m_s >> 7;
        m_s ^= m_s << 17;
        return m_s;
    }
    size_t Below(size_t n) { return n ? (size_t)(Next() % n) : 0; }

private:
    uint64_t m_s;
};

inline void Mutate(FuzzBytes& b, const std::vector<FuzzBytes>& seeds, Rng& rng, bool text, size_t maxSize)
{
    static const uint32_t ints[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                                    0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 1000000, 0xFFFFFF9Cu};
    static const double doubles[] = {0.0, -0.0, 1.0, -1.0, 1e308, -1e308, 1e-308, 5e-324, 1e20, -1e20,
                                     1.7976931348623157e308, 3.0e38, 1e-9};
    static const char textChars[] = "0123456789ABCDEFabcdef:\r\n gG";
    const int n = 1 + (int)rng.Below(rng.Below(4) == 0 ? 32 : 6);
    for (int m = 0; m < n; ++m) {
        size_t at = rng.Below(b.size() + 1);
        switch (rng.Below(text ? 12 : 10)) {
        case 0: if (!b.empty()) b[rng.Below(b.size())] ^= (BYTE)(1u << rng.Below(8)); break;
        case 1: if (!b.empty()) b[rng.Below(b.size())] = (BYTE)ints[rng.Below(6)]; break;
        case 2: if (!b.empty()) b[rng.Below(b.size())] = (BYTE)rng.Next(); break;
        case 3: {   // a 16 or 32-bit integer from the list, in place
            uint32_t v = ints[rng.Below(sizeof ints / sizeof ints[0])];
            size_t w = rng.Below(2) ? 4 : 2;
            if (rng.Below(4) == 0) v = (uint32_t)rng.Next();
            if (b.size() >= w) std::memcpy(&b[rng.Below(b.size() - w + 1)], &v, w);
            break;
        }
        case 4: {   // a double from the list, in place
            double v = doubles[rng.Below(sizeof doubles / sizeof doubles[0])];
            if (rng.Below(3) == 0) { uint64_t r = rng.Next(); std::memcpy(&v, &r, 8); }
            if (b.size() >= 8) std::memcpy(&b[rng.Below(b.size() - 7)], &v, 8);
            break;
        }
        case 5: {   // delete a range
            if (b.empty()) break;
            size_t len = 1 + rng.Below(rng.Below(4) == 0 ? 256 : 16);
            at = rng.Below(b.size());
            if (len > b.size() - at) len = b.size() - at;
            b.erase(b.begin() + (ptrdiff_t)at, b.begin() + (ptrdiff_t)(at + len));
            break;
        }
        case 6: {   // insert random bytes
            size_t len = 1 + rng.Below(16);
            for (size_t i = 0; i < len; ++i) b.insert(b.begin() + (ptrdiff_t)at, (BYTE)rng.Next());
            break;
        }
        case 7: {   // repeat a range
            if (b.empty()) break;
            size_t from = rng.Below(b.size());
            size_t len = 1 + rng.Below(rng.Below(4) == 0 ? 512 : 32);
            if (len > b.size() - from) len = b.size() - from;
            FuzzBytes part(b.begin() + (ptrdiff_t)from, b.begin() + (ptrdiff_t)(from + len));
            b.insert(b.begin() + (ptrdiff_t)at, part.begin(), part.end());
            break;
        }
        case 8: if (rng.Below(4) == 0) b.resize(rng.Below(b.size() + 1)); break;   // cut short
        case 9: {   // splice in the tail of another seed
            const FuzzBytes& o = seeds[rng.Below(seeds.size())];
            if (o.empty()) break;
            size_t from = rng.Below(o.size());
            b.resize(at);
            b.insert(b.end(), o.begin() + (ptrdiff_t)from, o.end());
            break;
        }
        case 10: if (!b.empty()) b[rng.Below(b.size())] = (BYTE)textChars[rng.Below(sizeof textChars - 1)]; break;
        case 11: {  // a run of hex digits or a line end
            size_t len = 1 + rng.Below(40);
            for (size_t i = 0; i < len; ++i)
                b.insert(b.begin() + (ptrdiff_t)at, (BYTE)textChars[rng.Below(rng.Below(8) ? 22 : sizeof textChars - 1)]);
            break;
        }
        }
        if (b.size() > maxSize) b.resize(maxSize);
    }
}

inline std::vector<std::wstring> Args()
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::wstring> a;
    for (int i = 1; i < argc; ++i) a.push_back(argv[i]);
    ::LocalFree(argv);
    return a;
}

inline std::vector<std::wstring> FilesIn(const std::wstring& dir)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(dir + L"\\" + fd.cFileName);
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return files;
}

inline void RunOne(const FuzzTarget& t, const FuzzBytes& input, long long index)
{
    State& s = S();
    s.input = &input;
    s.index = index;
    // What a reader may take at once: the fixed limit, or a few times the input's own size
    // when the input is large (a reader that keeps a copy of a big file is not at fault).
    s.allocLimit = s.allocLimitBase > input.size() * 8 ? s.allocLimitBase : input.size() * 8;
    s.runStart = NowMs();
    s.inRun = true;
    t.run(input);
    // A write outside an allocation need not fault at once: the heaps are checked after
    // every input, so the input that damaged them is the one saved. A damaged heap can also
    // make the check itself fault or loop, which the handlers and the watchdog report.
    if (s.checkHeap) {
        s.checkingHeap = true;
        HANDLE heaps[256];
        DWORD n = ::GetProcessHeaps(256, heaps);
        for (DWORD i = 0; i < n && i < 256; ++i)
            if (!::HeapValidate(heaps[i], 0, nullptr)) {
                int none = None;
                if (s.finding.compare_exchange_strong(none, Heap)) SaveAndExit(Heap);
            }
        s.checkingHeap = false;
    }
    s.inRun = false;
}

} // namespace fuzz

inline int FuzzMain(FuzzTarget target)
{
    using namespace fuzz;
    State& s = S();
    s.name = target.name;
    s.timeoutMs = target.timeoutMs;
    long long runs = 1000, seed = 1;
    double seconds = 0;
    std::wstring seedDir = std::wstring(_CRT_WIDE(PELTA_TEST_DATA_DIR)) + L"/fuzz/" + target.name;
    s.findings = L"fuzz-findings";
    std::vector<std::wstring> replay, extraSeeds;
    std::wstring makeSeeds;
    std::vector<std::wstring> a = Args();
    for (size_t i = 0; i < a.size(); ++i) {
        auto next = [&]() -> std::wstring {
            if (i + 1 >= a.size()) { wprintf(L"missing value after %ls\n", a[i].c_str()); exit(2); }
            return a[++i];
        };
        if (a[i] == L"--runs") runs = _wtoi64(next().c_str());
        else if (a[i] == L"--seconds") seconds = _wtof(next().c_str());
        else if (a[i] == L"--seed") seed = _wtoi64(next().c_str());
        else if (a[i] == L"--seeds") seedDir = next();
        else if (a[i] == L"--extra-seeds") extraSeeds.push_back(next());
        else if (a[i] == L"--findings") s.findings = next();
        else if (a[i] == L"--timeout-ms") s.timeoutMs = (DWORD)_wtol(next().c_str());
        else if (a[i] == L"--max-alloc") s.allocLimitBase = (size_t)_wtoi64(next().c_str());
        else if (a[i] == L"--make-seeds") makeSeeds = next();
        else if (a[i] == L"--no-heap-check") s.checkHeap = false;
        else if (a[i] == L"--replay") { while (i + 1 < a.size() && a[i + 1].rfind(L"--", 0) != 0) replay.push_back(a[++i]); }
        else { wprintf(L"unknown argument %ls\n", a[i].c_str()); return 2; }
    }
    // Output only: the program runs without a console window of its own.
    setvbuf(stdout, nullptr, _IONBF, 0);

    if (!makeSeeds.empty()) {
        ::SHCreateDirectoryExW(nullptr, makeSeeds.c_str(), nullptr);
        std::vector<FuzzBytes> made = target.makeSeeds ? target.makeSeeds() : std::vector<FuzzBytes>();
        for (size_t i = 0; i < made.size(); ++i) {
            wchar_t file[MAX_PATH * 2];
            swprintf(file, MAX_PATH * 2, L"%ls\\seed-%02u.bin", makeSeeds.c_str(), (unsigned)i);
            if (!WriteFileBytes(file, made[i])) { wprintf(L"cannot write %ls\n", file); return 2; }
        }
        wprintf(L"fuzz %ls: %u seeds written to %ls\n", target.name, (unsigned)made.size(), makeSeeds.c_str());
        return 0;
    }

    // Made now: when a finding is saved, nothing that might need a damaged heap is called.
    ::SHCreateDirectoryExW(nullptr, s.findings.c_str(), nullptr);
    HMODULE self = ::GetModuleHandleW(nullptr);
    auto* dos = (IMAGE_DOS_HEADER*)self;
    auto* nt = (IMAGE_NT_HEADERS*)((BYTE*)self + dos->e_lfanew);
    s.imageLo = (uintptr_t)self;
    s.imageHi = s.imageLo + nt->OptionalHeader.SizeOfImage;
    s.wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::AddVectoredExceptionHandler(1, FirstChance);
    ::SetUnhandledExceptionFilter(Unhandled);
    // The code tells what ended the program: E0000001 no exception (a pure virtual call, the
    // end of a noexcept function), E0000003 std::bad_alloc, E0000004 another standard
    // exception, E0000005 a class-library exception, E0000006 anything else thrown.
    std::set_terminate([] {
        unsigned long code = 0xE0000001;
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::bad_alloc&) {
                code = 0xE0000003;
            } catch (const std::exception&) {
                code = 0xE0000004;
            } catch (CException*) {
                code = 0xE0000005;
            } catch (...) {
                code = 0xE0000006;
            }
        }
        Report(Abort, code);
    });
    signal(SIGABRT, [](int) { Report(Abort, 0xE0000002); });
    ::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    if (target.setUp) target.setUp();

    if (!replay.empty()) {
        long long i = 0;
        for (const std::wstring& f : replay) {
            FuzzBytes b;
            if (!ReadFileBytes(f, b)) { wprintf(L"cannot read %ls\n", f.c_str()); return 2; }
            long long t0 = NowMs();
            RunOne(target, b, i++);
            wprintf(L"fuzz %ls: %ls read in %lld ms\n", target.name, f.c_str(), NowMs() - t0);
        }
        return 0;
    }

    std::vector<FuzzBytes> seeds;
    std::vector<std::wstring> seedFiles = FilesIn(seedDir);
    for (const std::wstring& d : extraSeeds)
        for (const std::wstring& f : FilesIn(d)) seedFiles.push_back(f);
    for (const std::wstring& f : seedFiles) {
        FuzzBytes b;
        if (ReadFileBytes(f, b)) seeds.push_back(b);
    }
    if (seeds.empty()) { wprintf(L"fuzz %ls: no seed files in %ls\n", target.name, seedDir.c_str()); return 2; }

    // The seeds themselves first: each must read as it stands.
    long long index = 0;
    for (const FuzzBytes& b : seeds) RunOne(target, b, index++);
    Rng rng((uint64_t)seed);
    const long long start = NowMs();
    long long lastReport = start;
    FuzzBytes input;
    long long done = 0;
    while (seconds > 0 ? NowMs() - start < (long long)(seconds * 1000) : done < runs) {
        const FuzzBytes& from = seeds[rng.Below(seeds.size())];
        input = from;
        Mutate(input, seeds, rng, target.text, from.size() * 2 + 4096);
        RunOne(target, input, index++);
        ++done;
        // Progress once a minute, so that a long run cut off still tells how far it came.
        if (NowMs() - lastReport >= 60000) {
            lastReport = NowMs();
            wprintf(L"progress %ls: %lld inputs in %.0f s\n", target.name, done, (lastReport - start) / 1000.0);
        }
    }
    wprintf(L"fuzz %ls: %lld mutated inputs from %u seeds (seed %lld) in %.1f s, no crash, hang or allocation above %u bytes\n",
            target.name, done, (unsigned)seeds.size(), seed, (NowMs() - start) / 1000.0, (unsigned)s.allocLimitBase);
    return 0;
}

// Allocation checks: every allocation of the program passes here while an input is read.
void* operator new(size_t n)
{
    fuzz::CheckAlloc(n);
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    fuzz::CheckAlloc(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
