// Bringing the exchange with the instrument back in step, at a new connection and after a
// failed or short transfer, by reading only: the instrument's memory and ports are never
// written for it.
//
// Nothing is left over on the input pipes while every transfer moves what it should: each
// request's answer is read by that request. Answers are left over only from before the
// connection began or after a transfer that failed, timed out or moved too little, whose answer
// may still come, at any time. An answer carries nothing certain that tells it from another:
// what it holds at offsets 0 and 1 differs between instruments, and an instrument may answer a
// write with the request's own bytes, so an answer holding what a request sent proves nothing.
// What the program can know is the order: the instrument answers its requests in turn, so the
// answers to requests sent now come after every answer still owed to an earlier one.
//
// The scheme. A few read requests that change nothing (probes: page reads, the port polarity and
// direction reads) are learned once: the bytes their answers carry where the protocol says the
// answer carries them. Probes whose answers could be told apart (no answer can match two of
// them) are the symbols. To come back in step the program sends k probes drawn at random from n
// symbols, one request at a time as the protocol does (30 ms after each), and reads answers
// until the last k read are the k answers drawn, in order. Whatever was read before them
// answered earlier requests; nothing owed to an earlier request can come after them.
//
// Why a false match is negligible: the answers still owed to earlier requests were made before
// the sequence was drawn, and each answer to a probe of the sequence is that probe's answer. For
// any k answers read in a row, at most one sequence of symbols matches them (no answer matches
// two symbols), and k answers that include earlier answers match the drawn sequence with a
// chance of at most n^-k, however the earlier answers and the probes' own overlap. The match is
// looked for only once all k probes are out, and at most kMaxStaleAnswers answers further on: at
// most kMaxStaleAnswers + 1 places. k is the least for which (kMaxStaleAnswers + 1) n^-k stays
// below kFalseMatchOdds: with kMaxStaleAnswers 32 and odds of 1e-9, k = 35 for 2 symbols, 23 for
// 3, 18 for 4, 12 for 8, 9 for 16.
//
// Learning. At the first resynchronisation of a connection the pipe may hold a previous run's
// answers. Each probe is sent twice, in a random order, and answers are read until the last ones
// read are consistent with that order (each probe's two answers alike); they are taken as the
// probes' answers and checked at once by a resynchronisation on them. That check alone makes
// the result sound: learned answers that are wrong only keep a resynchronisation from matching,
// never make it match falsely. A page of zeros reads like the echo of its own request and a port
// answer equal to what its request held proves nothing: neither stands for its probe. A page
// the program writes (a calibration saved, the memory test, a page written through the
// programming interface) and port bytes it writes are learned again before they are used, read
// once in step after the next resynchronisation: a write is never taken for granted, so a page
// that keeps nothing written costs nothing.
//
// Fewer than two symbols (an instrument whose memory and ports read alike everywhere): nothing
// sound is left, and a weaker way is taken: one probe, then answers read until the pipe stays
// quiet for kQuietPipeMs. It is wrong only when an answer comes later than that.
//
// What it costs: on a connection, learning (two requests per probe: 12 to 18 with 6 to 9 probes)
// and the check; after a failure the k requests of one sequence, plus one read for each probe
// the program wrote since; 30 ms each on the protocol's pauses and the instrument's answer time
// on top (about 0.55 s for 4 symbols, 1.05 s for 2). It never waits longer than kResyncBudgetMs
// in all; a read that gets no answer within the transfer time-out ends it. When it gives up, the
// request fails with its code and the debug output and the terminal say why.
#include "tdrdeviceimpl.h"
#include "calpages.h"
#include "tdrrecords.h"
#include "platform/usbdriver/usbdriver.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Answers read beyond the sequence's own before giving up: more than one per failed exchange
// never queues up, so this bounds the reading, not the protocol (what is left is read the next
// time).
const int kMaxStaleAnswers = 32;
// The chance of a false match that one resynchronisation may take.
const double kFalseMatchOdds = 1e-9;
// The longest one resynchronisation may hold the window: learning and checking the answers on
// a connection takes about 32 requests, each the protocol's 30 ms and the instrument's answer
// time, so about 1 s on an instrument that answers at once and 17 s on one that takes half a
// second over every answer, the slowest the exchange is built for. Beyond this the request
// fails and the next one tries again (a scheme that waited for each answer in turn could hold
// the window for minutes).
const ULONGLONG kResyncBudgetMs = CTdrDeviceImpl::ResyncBudgetMs;
// Each probe is sent this often while its answer is learned.
const int kLearnRepeats = 2;
// A sample block the instrument has put out is read in the next bus frame (1 ms at full speed),
// well within this.
const DWORD kDrainTimeout = 10;
// The weaker way's quiet: no answer for this long after the last one.
const DWORD kQuietPipeMs = 100;

// Random numbers for the sequences: told apart from those of another run of the program.
uint64_t NextRandom()
{
    static uint64_t state = 0;
    if (state == 0) {
        FILETIME ft;
        ::GetSystemTimeAsFileTime(&ft);
        LARGE_INTEGER counter;
        ::QueryPerformanceCounter(&counter);
        state = ((uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime) ^
                ((uint64_t)::GetCurrentProcessId() << 40) ^ (uint64_t)counter.QuadPart ^ 0x9E3779B97F4A7C15ull;
    }
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RandomBelow(int n)
{
    return (int)(NextRandom() % (uint64_t)n);
}

bool Matches(const TdrResyncProbe& p, const BYTE* packet)
{
    return std::memcmp(packet + p.first, p.answer.data(), (size_t)p.count) == 0;
}

// True when one answer could match both: they agree wherever both compare (or compare nowhere
// in common).
bool Conflict(const TdrResyncProbe& a, const TdrResyncProbe& b)
{
    const int lo = std::max(a.first, b.first), hi = std::min(a.first + a.count, b.first + b.count);
    for (int i = lo; i < hi; ++i)
        if (a.answer[(size_t)(i - a.first)] != b.answer[(size_t)(i - b.first)])
            return false;
    return true;
}

// Takes what a probe's answer carried as its answer, and whether it can stand for the probe.
void Learn(TdrResyncProbe& p, const BYTE* packet, const BYTE filler[6])
{
    p.answer.assign(packet + p.first, packet + p.first + p.count);
    p.known = true;
    if (p.command == 0xC3)
        p.usable = std::any_of(p.answer.begin(), p.answer.end(), [](BYTE b) { return b != 0; });
    else
        p.usable = std::memcmp(p.answer.data(), filler, (size_t)p.count) != 0;
}

void RandomFiller(BYTE filler[6])
{
    const uint64_t r = NextRandom();
    for (int i = 0; i < 6; ++i)
        filler[i] = (BYTE)(r >> (8 * i));
}

void Say(const std::string& what)
{
    const std::string line = "instrument: " + what + "\n";
    ::OutputDebugStringA(line.c_str());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
}  // namespace

int CTdrDeviceImpl::ResyncSequenceLength(int symbols)
{
    if (symbols < 2)
        return 0;
    double odds = kMaxStaleAnswers + 1;
    int k = 0;
    while (odds > kFalseMatchOdds) {
        odds /= symbols;
        ++k;
    }
    return k;
}

// Pages that no part of the program writes first (0 and 255 lie outside the memory test's
// pages 5 to 219 and every calibration page), then the port polarity and direction (written
// once at start-up), then the pages where the calibrations begin, which differ from channel to
// channel on a calibrated instrument.
void CTdrDeviceImpl::BuildResyncProbes()
{
    if (!resyncProbes.empty())
        return;
    const int ps = PageSize();
    auto page = [&](int p) {
        TdrResyncProbe probe;
        probe.command = 0xC3;
        probe.page = p;
        probe.first = 3;
        probe.count = ps;
        resyncProbes.push_back(probe);
    };
    page(0);
    page(255);
    TdrResyncProbe polarity;
    polarity.command = 0x95;
    polarity.first = 2;
    polarity.count = 6;
    resyncProbes.push_back(polarity);
    // Bytes 4 and 5 of the direction answer carry the temperature, which moves.
    TdrResyncProbe direction;
    direction.command = 0x93;
    direction.first = 2;
    direction.count = 4;
    resyncProbes.push_back(direction);
    if (deviceType == 0) {
        page(CalPages::FactoryHeaderPage);
        page(CalPages::UserHeaderPage);
    } else {
        for (int c = 0; c < TDR_CHANNELS; ++c)
            if (ServesChannel(c))
                page(CalPages::HeaderPage(c));
    }
}

std::vector<int> CTdrDeviceImpl::ResyncSymbols() const
{
    std::vector<int> symbols;
    for (int i = 0; i < (int)resyncProbes.size(); ++i) {
        const TdrResyncProbe& p = resyncProbes[(size_t)i];
        if (!p.known || !p.usable)
            continue;
        bool alike = false;
        for (int s : symbols)
            alike = alike || Conflict(p, resyncProbes[(size_t)s]);
        if (!alike)
            symbols.push_back(i);
    }
    return symbols;
}

void CTdrDeviceImpl::ForgetProbes(BYTE writeCommand, int page)
{
    const BYTE reads = writeCommand == 0xC6 ? 0xC3 : writeCommand == 0x94 ? 0x93 : writeCommand == 0x96 ? 0x95 : 0;
    for (TdrResyncProbe& p : resyncProbes)
        if (reads && p.command == reads && (reads != 0xC3 || p.page == page))
            p.known = false;
}

DWORD CTdrDeviceImpl::ResyncTimeLeft() const
{
    const ULONGLONG spent = UsbDriver().GetTickCount() - resyncStart;
    return spent >= kResyncBudgetMs ? 0 : (DWORD)(kResyncBudgetMs - spent);
}

bool CTdrDeviceImpl::SendProbe(const TdrResyncProbe& probe, const BYTE filler[6], std::string& why)
{
    const DWORD left = ResyncTimeLeft();
    if (!pipesBound || left == 0) {
        why = pipesBound ? "its time budget ran out" : "the instrument went away";
        return false;
    }
    BYTE packet[68] = {probe.command, 0};
    if (probe.command == 0xC3)
        packet[2] = (BYTE)probe.page;
    else
        std::memcpy(packet + 2, filler, 6);
    DWORD n = sizeof packet;
    const DWORD err = commandPipe.TimedWrite(packet, n, std::min(TransferTimeoutMs, left));
    if (DeviceGone(err))
        Close();
    Wait(30);
    if (err != 0 || n != sizeof packet) {
        char text[80];
        std::snprintf(text, sizeof text, "a request could not be sent (error 0x%08lX)", (unsigned long)err);
        why = text;
        return false;
    }
    return true;
}

bool CTdrDeviceImpl::ReadResyncAnswer(BYTE packet[68], DWORD timeout, std::string& why)
{
    const DWORD left = ResyncTimeLeft();
    if (!pipesBound || left == 0) {
        why = pipesBound ? "its time budget ran out" : "the instrument went away";
        return false;
    }
    std::memset(packet, 0, 68);
    DWORD n = 68;
    const DWORD wait = std::min(timeout, left);
    const DWORD err = responsePipe.TimedRead(packet, n, wait);
    if (DeviceGone(err))
        Close();
    if (err == 0 && n == 68)
        return true;
    char text[80];
    if (err == USBIO_ERR_TIMEOUT && wait < timeout)
        std::snprintf(text, sizeof text, "its time budget of %lu ms ran out", (unsigned long)kResyncBudgetMs);
    else if (err == USBIO_ERR_TIMEOUT)
        std::snprintf(text, sizeof text, "no answer came within %lu ms", (unsigned long)wait);
    else
        std::snprintf(text, sizeof text, "an answer could not be read (error 0x%08lX, %lu bytes)", (unsigned long)err,
                      (unsigned long)n);
    why = text;
    return false;
}

bool CTdrDeviceImpl::AlignByReferences(const std::vector<int>& symbols, std::string& why, bool& doubtful)
{
    const int k = ResyncSequenceLength((int)symbols.size());
    std::vector<int> drawn((size_t)k);
    for (int& s : drawn)
        s = symbols[(size_t)RandomBelow((int)symbols.size())];
    std::vector<std::vector<BYTE>> answers;
    auto inStep = [&] {
        const size_t base = answers.size() - (size_t)k;
        for (int i = 0; i < k; ++i)
            if (!Matches(resyncProbes[(size_t)drawn[(size_t)i]], answers[base + (size_t)i].data()))
                return false;
        return true;
    };
    BYTE packet[68];
    auto read = [&] {
        if (!ReadResyncAnswer(packet, TransferTimeoutMs, why)) {
            // Answers came, and none made the sequence: what was learned may be out of date.
            doubtful = (int)answers.size() >= k;
            return false;
        }
        answers.emplace_back(packet, packet + 68);
        return true;
    };
    for (int i = 0; i < k; ++i) {
        // A port request holds what its answer cannot: the echo of one is no answer.
        const TdrResyncProbe& p = resyncProbes[(size_t)drawn[(size_t)i]];
        BYTE filler[6];
        for (int j = 0; j < 6; ++j)
            filler[j] = (BYTE)~(p.command != 0xC3 && j < p.count ? p.answer[(size_t)j] : 0);
        if (!SendProbe(p, filler, why) || !read())
            return false;
    }
    while (!inStep()) {
        if ((int)answers.size() >= k + kMaxStaleAnswers) {
            char text[96];
            std::snprintf(text, sizeof text, "%d answers came and the last %d were not the ones asked for",
                          (int)answers.size(), k);
            why = text;
            doubtful = true;
            return false;
        }
        if (!read())
            return false;
    }
    staleAnswers += (int)answers.size() - k;
    return true;
}

bool CTdrDeviceImpl::LearnReferences(std::string& why)
{
    BuildResyncProbes();
    std::vector<int> order;
    for (int r = 0; r < kLearnRepeats; ++r)
        for (int i = 0; i < (int)resyncProbes.size(); ++i)
            order.push_back(i);
    for (int i = (int)order.size() - 1; i > 0; --i)
        std::swap(order[(size_t)i], order[(size_t)RandomBelow(i + 1)]);
    const int L = (int)order.size();
    BYTE filler[6];
    RandomFiller(filler);
    std::vector<std::vector<BYTE>> answers;
    BYTE packet[68];
    for (int i = 0; i < L; ++i) {
        if (!SendProbe(resyncProbes[(size_t)order[(size_t)i]], filler, why) ||
            !ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        answers.emplace_back(packet, packet + 68);
    }
    // The last L answers read, taken as the answers in that order: each probe's alike.
    auto consistent = [&] {
        const size_t base = answers.size() - (size_t)L;
        for (int i = 0; i < L; ++i)
            for (int j = i + 1; j < L; ++j)
                if (order[(size_t)i] == order[(size_t)j]) {
                    const TdrResyncProbe& p = resyncProbes[(size_t)order[(size_t)i]];
                    if (std::memcmp(answers[base + (size_t)i].data() + p.first,
                                    answers[base + (size_t)j].data() + p.first, (size_t)p.count) != 0)
                        return false;
                }
        return true;
    };
    while (!consistent()) {
        if ((int)answers.size() >= L + kMaxStaleAnswers) {
            why = "the answers never came in the order asked for";
            return false;
        }
        if (!ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        answers.emplace_back(packet, packet + 68);
    }
    const size_t base = answers.size() - (size_t)L;
    for (TdrResyncProbe& p : resyncProbes)
        p.known = false;
    for (int i = 0; i < L; ++i) {
        TdrResyncProbe& p = resyncProbes[(size_t)order[(size_t)i]];
        if (!p.known)
            Learn(p, answers[base + (size_t)i].data(), filler);
    }
    staleAnswers += (int)answers.size() - L;
    return true;
}

bool CTdrDeviceImpl::ResyncByQuietPipe(const std::vector<int>& symbols, std::string& why)
{
    BuildResyncProbes();
    const TdrResyncProbe& p = resyncProbes[symbols.empty() ? 0 : (size_t)symbols[0]];
    BYTE filler[6];
    RandomFiller(filler);
    if (!SendProbe(p, filler, why))
        return false;
    // An answer must come: with one symbol, one that matches it.
    BYTE packet[68];
    int reads = 0;
    do {
        if (reads > kMaxStaleAnswers) {
            why = "the answer asked for never came";
            return false;
        }
        if (!ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        ++reads;
    } while (!symbols.empty() && !Matches(p, packet));
    for (;;) {
        std::string quiet;
        if (!ReadResyncAnswer(packet, kQuietPipeMs, quiet)) {
            if (!pipesBound || ResyncTimeLeft() == 0) {
                why = quiet;
                return false;
            }
            break;
        }
        if (++reads > 2 * kMaxStaleAnswers + 1) {
            why = "the answers never stopped coming";
            return false;
        }
    }
    staleAnswers += reads - 1;
    return true;
}

// In step: each probe the program wrote since it was learned is asked for once, and its answer
// is its own.
bool CTdrDeviceImpl::RefreshProbes(std::string& why)
{
    BYTE packet[68];
    for (TdrResyncProbe& p : resyncProbes) {
        if (p.known)
            continue;
        BYTE filler[6];
        RandomFiller(filler);
        if (!SendProbe(p, filler, why) || !ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        Learn(p, packet, filler);
    }
    return true;
}

// Sample blocks already waiting: a previous run's, on a new connection, or those that earlier
// requests owe. One that comes later is seen by the next sample read (ReadSamples).
bool CTdrDeviceImpl::DrainSamplePipe(std::string& why)
{
    if (!freshConnection && owedBlocks == 0)
        return true;
    std::vector<BYTE> block(2048);
    for (int k = 0; k < kMaxStaleAnswers; ++k) {
        DWORD n = (DWORD)block.size();
        const DWORD err = samplePipe.TimedRead(block.data(), n, kDrainTimeout);
        if (err == USBIO_ERR_TIMEOUT && n == 0)
            return true;
        if (err != 0 && err != USBIO_ERR_TIMEOUT) {
            if (DeviceGone(err))
                Close();
            why = "the sample pipe could not be read";
            return false;
        }
        ++staleAnswers;
        if (owedBlocks > 0)
            --owedBlocks;
    }
    why = "sample blocks never stopped coming";
    return false;
}

bool CTdrDeviceImpl::Resynchronise()
{
    resyncStart = UsbDriver().GetTickCount();
    std::string why;
    bool doubtful = false;
    std::vector<int> symbols = ResyncSymbols();
    bool inStep;
    if (symbols.size() >= 2) {
        lastResync = TDR_RESYNC_REFERENCES;
        inStep = AlignByReferences(symbols, why, doubtful);
    } else {
        lastResync = TDR_RESYNC_LEARNED;
        inStep = LearnReferences(why);
        symbols = ResyncSymbols();
        if (inStep && symbols.size() >= 2) {
            // The check: answers learned in an order that was guessed are used only once a
            // sequence drawn from them has come back.
            inStep = AlignByReferences(symbols, why, doubtful);
            doubtful = doubtful || !inStep;
        } else if (inStep) {
            lastResync = TDR_RESYNC_QUIET_PIPE;
            inStep = ResyncByQuietPipe(symbols, why);
        }
    }
    if (doubtful) {
        for (TdrResyncProbe& p : resyncProbes)
            p.known = false;
    }
    inStep = inStep && RefreshProbes(why) && DrainSamplePipe(why);
    if (!inStep) {
        lastResync = TDR_RESYNC_GAVE_UP;
        resyncFailure = why;
        char spent[32];
        std::snprintf(spent, sizeof spent, "%llu ms", (unsigned long long)(UsbDriver().GetTickCount() - resyncStart));
        Say("the answers could not be brought back in step (" + why + ", after " + spent +
            "); the request fails and the next one tries again");
        return false;
    }
    resyncDue = false;
    freshConnection = false;
    return true;
}
