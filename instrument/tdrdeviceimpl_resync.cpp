// Bringing the exchange with the instrument back in step, at a new connection and after a
// failed or short transfer, by reading only: the instrument's memory and ports are never
// written for it.
//
// Nothing is left over on the input pipes while every transfer moves what it should: each
// request's answer is read by that request. Answers are left over only from before the
// connection began or after a transfer that failed, timed out or moved too little, whose answer
// may still come, at any time. An answer carries nothing certain that tells it from another:
// what it holds at offsets 0 and 1 differs between instruments, and an instrument may answer a
// write with the request's own bytes. What the program can know is the count and the order:
// every request it wrote owes at most one answer (whatever the driver said of the write: the
// instrument may have taken it), and the instrument answers its requests in turn, so the answers
// to requests sent now come after every answer still owed to an earlier one.
//
// Within a connection the answers owed are counted (owedAnswers). A resynchronisation first
// reads what waits on the pipes while no request is out: every answer read then is an owed one,
// and once as many have come as are owed, the exchange is in step, at the cost of those reads.
// That is the usual case: a late answer has come by the next request. When owed answers were
// lost instead (S of them may still come), it asks for S + 1 probes whose learned answers differ
// from each other (read requests of the program's own parts: calibration pages, the port
// polarity), one request at a time as the protocol does, and reads answers until the last S + 1
// read are those probes' answers, in order, or until all that is owed has been read. A window
// of S + 1 answers that starts among the earlier answers ends among the probes' own, which are
// the probes' answers shifted by at least one place; with every probe of the sequence distinct,
// no shifted answer can stand for the probe asked for there, so no such window matches: the
// check cannot be wrong, whatever the earlier answers hold.
//
// On a new connection nothing is known of what a previous run left: the probes' answers are
// learned (each probe asked once) and a random sequence of k of them is waited for, as many
// answers on as the reading allows (kMaxStaleAnswers). For any k answers read in a row, at most
// one sequence of symbols matches them, and k answers that include earlier ones match the drawn
// sequence with a chance of at most n^-k (n symbols, drawn after the earlier answers were made);
// k is the least for which (kMaxStaleAnswers + 1) n^-k stays below kFalseMatchOdds: 35 for 2
// symbols, 23 for 3, 18 for 4, 12 for 8. Learned answers that are wrong (an earlier answer read
// in a probe's place, a page that reads differently each time) only keep the sequence from
// matching, never make it match falsely; then the pipes are emptied and each probe is learned
// from two reads in a row, a probe whose two answers differ being dropped for the connection:
// no single page decides whether the instrument can be used. Once in step, a probe learned from
// one read that no sequence drew is read once more, and dropped when it answers otherwise: a
// probe a check draws later has answered alike twice.
//
// A probe is what a part of the program reads anyway: the header page of each channel the type
// serves, channel 0's user table and first reference page (type 0: both header pages, the user
// table and the first reference page of channel 0), and the port polarity. A page of zeros reads
// like the echo of its own request and a port answer equal to what its request held proves
// nothing: neither stands for its probe. A page or port the program writes is learned again,
// read once in step, before it is used: a write is never taken for granted.
//
// Fewer than two symbols (an instrument whose memory and ports read alike everywhere) and owed
// answers lost: nothing sound is left, and a weaker way is taken: one probe, then answers read
// until the pipe stays quiet for kQuietPipeMs.
//
// What it costs (30 ms a request for the protocol's pause, plus the instrument's answer time A
// on each): after a failed transfer whose answer has come by then, one quick look at each pipe
// (kQuickLookMs each, nothing sent); when an answer was lost, S + 1 requests (2 after one failed
// exchange); on a new connection n + k requests (6 + 18 on a type-1 instrument fresh from the
// factory, 24 requests: 0.7 s at once, 13 s at A = 500 ms, 73 s at A = 3 s); besides, one
// request for each probe a check may draw that was learned from one read and no sequence drew
// (after a write: each probe learned again). Each part of it may take as long as its reads at
// the answer time measured on this connection (twice it, and at least 100 ms more, never more
// than the transfer time-out), and a read that gets no answer within the transfer time-out ends
// it. So one resynchronisation reads at most 2S + 1 answers after S were lost within a
// connection (2n more when a probe no longer answers as learned, n more for probes learned
// again), and 4n + 2k on a new connection (n probes, k the sequence), each within the transfer
// time-out, besides quick looks. When it gives up, the request fails with its code and the debug output
// and the terminal say why.
#include "tdrdeviceimpl.h"
#include "calpages.h"
#include "tdrrecords.h"
#include "platform/usbdriver/usbdriver.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Answers read beyond a random sequence's own before giving up: more than one per failed
// exchange never queues up, so this bounds the reading, not the protocol.
const int kMaxStaleAnswers = 32;
// The chance of a false match that one random sequence may take.
const double kFalseMatchOdds = 1e-9;
// Answers or blocks read away in one emptying of a pipe.
const int kMaxDrained = 64;
// The weaker way's quiet: no answer for this long after the last one.
const DWORD kQuietPipeMs = 100;
// Reads a part of a resynchronisation may make beyond those it plans (the pipes' quick looks).
const int kSpareReads = 2;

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

template <class T>
void Shuffle(std::vector<T>& v)
{
    for (int i = (int)v.size() - 1; i > 0; --i)
        std::swap(v[(size_t)i], v[(size_t)RandomBelow(i + 1)]);
}

bool Matches(const TdrResyncProbe& p, const BYTE* packet)
{
    return std::memcmp(packet + p.first, p.answer.data(), (size_t)p.count) == 0;
}

using Answers = std::vector<std::vector<BYTE>>;

// True when the last answers read are the drawn probes' learned answers, in order.
bool LastAnswersAre(const std::vector<TdrResyncProbe>& probes, const std::vector<int>& drawn, const Answers& answers)
{
    if (answers.size() < drawn.size())
        return false;
    const size_t base = answers.size() - drawn.size();
    for (size_t i = 0; i < drawn.size(); ++i)
        if (!Matches(probes[(size_t)drawn[i]], answers[base + i].data()))
            return false;
    return true;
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
    p.confirmed = false;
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

// A port request holds what its answer cannot: the echo of one is no answer.
void FillerUnlike(const TdrResyncProbe& p, BYTE filler[6])
{
    for (int j = 0; j < 6; ++j)
        filler[j] = (BYTE)~(p.command != 0xC3 && j < p.count && p.known ? p.answer[(size_t)j] : 0);
}

void Say(const std::string& what)
{
    const std::string line = "instrument: " + what + "\n";
    ::OutputDebugStringA(line.c_str());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
}  // namespace

int CTdrDeviceImpl::ResyncSequenceLength(int symbols, int places)
{
    if (symbols < 2)
        return 0;
    double odds = places;
    int k = 0;
    while (odds > kFalseMatchOdds) {
        odds /= symbols;
        ++k;
    }
    return k;
}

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
    if (deviceType == 0) {
        page(CalPages::UserHeaderPage);
        page(CalPages::FactoryHeaderPage);
        page(CalPages::UserTable0Page);
        page(CalPages::Reference0Page);
    } else {
        for (int c = 0; c < TDR_CHANNELS; ++c)
            if (ServesChannel(c))
                page(CalPages::HeaderPage(c));
        page(CalPages::TablePage(0, false));
        page(CalPages::FirstReferencePage(0));
    }
    TdrResyncProbe polarity;
    polarity.command = 0x95;
    polarity.first = 2;
    polarity.count = 6;
    resyncProbes.push_back(polarity);
}

std::vector<int> CTdrDeviceImpl::ResyncSymbols() const
{
    std::vector<int> symbols;
    for (int i = 0; i < (int)resyncProbes.size(); ++i) {
        const TdrResyncProbe& p = resyncProbes[(size_t)i];
        if (!p.known || !p.usable || p.dropped)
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
    const BYTE reads = writeCommand == 0xC6 ? 0xC3 : writeCommand == 0x96 ? 0x95 : 0;
    for (TdrResyncProbe& p : resyncProbes)
        if (reads && p.command == reads && (reads != 0xC3 || p.page == page))
            p.known = false;
}

DWORD CTdrDeviceImpl::ResyncAllowancePerRead() const
{
    const DWORD answer = std::max<DWORD>(2 * answerMs, answerMs + 100);
    return 30 + std::min<DWORD>(answer, TransferTimeoutMs);
}

void CTdrDeviceImpl::ExtendResyncBudget(int reads)
{
    resyncPlanned += reads;
}

// The budget follows the answer time: every answer that comes slower than those before raises
// what each read is allowed. A read is never cut short by it (the first slow answer could not be
// measured); it is looked at before each request and each read.
DWORD CTdrDeviceImpl::ResyncTimeLeft() const
{
    const ULONGLONG budget =
        (ULONGLONG)(resyncPlanned + kSpareReads) * (ResyncAllowancePerRead() + QuickLookMs);
    const ULONGLONG spent = UsbDriver().GetTickCount() - resyncStart;
    return spent >= budget ? 0 : (DWORD)std::min<ULONGLONG>(budget - spent, 0xFFFFFFF0u);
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
    ++owedAnswers;
    const DWORD err = commandPipe.TimedWrite(packet, n, TransferTimeoutMs);
    lastWriteAt = UsbDriver().GetTickCount();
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

// An answer of 68 bytes. A piece of one (what is left of an answer read short) is read past.
bool CTdrDeviceImpl::ReadResyncAnswer(BYTE packet[68], DWORD timeout, std::string& why)
{
    for (int pieces = 0;; ++pieces) {
        const DWORD left = ResyncTimeLeft();
        if (!pipesBound || left == 0) {
            why = pipesBound ? "its time budget ran out" : "the instrument went away";
            return false;
        }
        std::memset(packet, 0, 68);
        DWORD n = 68;
        const DWORD wait = timeout;
        const DWORD err = responsePipe.TimedRead(packet, n, wait);
        if (DeviceGone(err))
            Close();
        if (err == 0 && n == 68) {
            owedAnswers = std::max(0, owedAnswers - 1);
            ++resyncHeard;
            const ULONGLONG took = UsbDriver().GetTickCount() - lastWriteAt;
            if (timeout == TransferTimeoutMs)
                answerMs = std::max(answerMs, (DWORD)std::min<ULONGLONG>(took, TransferTimeoutMs));
            return true;
        }
        if (err == 0 && n > 0 && n < 68 && pieces < kMaxDrained)
            continue;
        char text[96];
        if (err == USBIO_ERR_TIMEOUT)
            std::snprintf(text, sizeof text, "no answer came within %lu ms", (unsigned long)wait);
        else
            std::snprintf(text, sizeof text, "an answer could not be read (error 0x%08lX, %lu bytes)",
                          (unsigned long)err, (unsigned long)n);
        why = text;
        return false;
    }
}

bool CTdrDeviceImpl::DrainAnswers(std::string& why)
{
    BYTE packet[68];
    for (int k = 0; k < kMaxDrained; ++k) {
        if (owedAnswersKnown && owedAnswers == 0)
            return true;
        std::memset(packet, 0, sizeof packet);
        DWORD n = sizeof packet;
        const DWORD err = responsePipe.TimedRead(packet, n, QuickLookMs);
        if (err == USBIO_ERR_TIMEOUT && n == 0)
            return true;
        if (err != 0 && err != USBIO_ERR_TIMEOUT) {
            if (DeviceGone(err))
                Close();
            why = "the response pipe could not be read";
            return false;
        }
        if (n == 68) {
            ++staleAnswers;
            ++resyncHeard;
            owedAnswers = std::max(0, owedAnswers - 1);
        }
    }
    return true;
}

bool CTdrDeviceImpl::DrainBlocks(std::string& why)
{
    std::vector<BYTE> block(2048);
    bool failed = false;
    for (int k = 0; k < kMaxDrained; ++k) {
        if (!LookForBlock(block.data(), failed)) {
            if (failed)
                why = "the sample pipe gave a piece of a block or could not be read";
            return !failed;
        }
        ++staleAnswers;
    }
    return true;
}

// Each drawn probe asked for in turn, one answer read after each.
bool CTdrDeviceImpl::AskFor(const std::vector<int>& drawn, std::vector<std::vector<BYTE>>& answers, std::string& why)
{
    BYTE packet[68];
    for (int d : drawn) {
        BYTE filler[6];
        FillerUnlike(resyncProbes[(size_t)d], filler);
        if (!SendProbe(resyncProbes[(size_t)d], filler, why) || !ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        answers.emplace_back(packet, packet + 68);
    }
    return true;
}

// S + 1 distinct probes, S the answers owed (see the top of this file).
TdrCheckEnd CTdrDeviceImpl::CheckDistinct(const std::vector<int>& symbols, std::string& why)
{
    std::vector<int> drawn = symbols;
    Shuffle(drawn);
    drawn.resize((size_t)owedAnswers + 1);
    return CheckSequence(drawn, owedAnswers + 1, why);
}

TdrCheckEnd CTdrDeviceImpl::CheckRandomSequence(const std::vector<int>& symbols, std::string& why)
{
    const int places = owedAnswersKnown ? std::min(owedAnswers, kMaxStaleAnswers) + 1 : kMaxStaleAnswers + 1;
    std::vector<int> drawn((size_t)ResyncSequenceLength((int)symbols.size(), places));
    for (int& s : drawn)
        s = symbols[(size_t)RandomBelow((int)symbols.size())];
    return CheckSequence(drawn, places, why);
}

// The drawn probes asked for, then answers read until the last ones read are theirs, in order,
// the match lying at one of `places` places.
TdrCheckEnd CTdrDeviceImpl::CheckSequence(const std::vector<int>& drawn, int places, std::string& why)
{
    const int k = (int)drawn.size();
    ExtendResyncBudget(k + places);
    Answers answers;
    auto inStep = [&] { return LastAnswersAre(resyncProbes, drawn, answers); };
    if (!AskFor(drawn, answers, why))
        return TDR_CHECK_FAILED;
    BYTE packet[68];
    while (!inStep()) {
        // Every answer that can come has been read: in step, but the probes no longer answer as
        // learned.
        if (owedAnswersKnown && owedAnswers == 0)
            return TDR_CHECK_NO_MATCH;
        if ((int)answers.size() >= k + places - 1)
            return TDR_CHECK_NO_MATCH;
        // Nothing known of what is owed: an answer that does not come at once shows that all
        // have come (a stalled one only fails the check: nothing is taken from a look).
        const bool look = !owedAnswersKnown;
        if (!ReadResyncAnswer(packet, look ? QuickLookMs : TransferTimeoutMs, why))
            return look && pipesBound && ResyncTimeLeft() > 0 ? TDR_CHECK_NO_MATCH : TDR_CHECK_FAILED;
        answers.emplace_back(packet, packet + 68);
    }
    staleAnswers += (int)answers.size() - k;
    // Each probe of the sequence answered in step as it was learned.
    for (int d : drawn)
        resyncProbes[(size_t)d].confirmed = true;
    return TDR_CHECK_IN_STEP;
}

// Each probe asked once (twice in a row when `twice`), in a random order. The answers are taken
// as they come: whether they were in step is for the check that follows to show.
bool CTdrDeviceImpl::LearnProbes(bool twice, std::string& why)
{
    BuildResyncProbes();
    std::vector<int> order;
    for (int i = 0; i < (int)resyncProbes.size(); ++i)
        if (!resyncProbes[(size_t)i].dropped)
            order.push_back(i);
    Shuffle(order);
    const int repeats = twice ? 2 : 1;
    ExtendResyncBudget(repeats * (int)order.size());
    BYTE filler[6];
    RandomFiller(filler);
    BYTE packet[68], first[68];
    for (int i : order) {
        TdrResyncProbe& p = resyncProbes[(size_t)i];
        for (int r = 0; r < repeats; ++r) {
            if (!SendProbe(p, filler, why) || !ReadResyncAnswer(packet, TransferTimeoutMs, why))
                return false;
            if (r == 0)
                std::memcpy(first, packet, sizeof packet);
        }
        // Two answers that differ: a page that reads differently each time (or an answer out
        // of step) stands for nothing.
        if (twice && std::memcmp(first + p.first, packet + p.first, (size_t)p.count) != 0) {
            p.dropped = true;
            p.known = false;
            continue;
        }
        Learn(p, packet, filler);
        p.confirmed = twice;
    }
    return true;
}

bool CTdrDeviceImpl::ResyncByQuietPipe(const std::vector<int>& symbols, std::string& why)
{
    BuildResyncProbes();
    int chosen = symbols.empty() ? -1 : symbols[0];
    for (int i = 0; chosen < 0 && i < (int)resyncProbes.size(); ++i)
        if (!resyncProbes[(size_t)i].dropped)
            chosen = i;
    if (chosen < 0)
        chosen = 0;
    const TdrResyncProbe& p = resyncProbes[(size_t)chosen];
    ExtendResyncBudget(2 + (owedAnswersKnown ? owedAnswers : kMaxStaleAnswers));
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
        if (owedAnswersKnown && owedAnswers == 0)
            break;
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
    int stale = 0;
    for (const TdrResyncProbe& p : resyncProbes)
        stale += !p.known && !p.dropped && !p.answer.empty() ? 1 : 0;
    if (stale == 0)
        return true;
    ExtendResyncBudget(stale);
    BYTE packet[68];
    for (TdrResyncProbe& p : resyncProbes) {
        if (p.known || p.dropped || p.answer.empty())
            continue;
        BYTE filler[6];
        RandomFiller(filler);
        if (!SendProbe(p, filler, why) || !ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        Learn(p, packet, filler);
    }
    return true;
}

// In step: each probe learned from one read and not yet found answering alike is read once
// more. A page that reads differently each time is dropped here, whether or not a sequence drew
// it: otherwise a check after a lost answer that draws it waits for an answer that never comes
// and fails the request.
bool CTdrDeviceImpl::ConfirmProbes(std::string& why)
{
    // Only the probes a check may draw; one dropped may leave a probe alike to it in its place.
    for (;;) {
        const std::vector<int> symbols = ResyncSymbols();
        auto next = std::find_if(symbols.begin(), symbols.end(),
                                 [&](int i) { return !resyncProbes[(size_t)i].confirmed; });
        if (next == symbols.end())
            return true;
        TdrResyncProbe& p = resyncProbes[(size_t)*next];
        ExtendResyncBudget(1);
        BYTE filler[6], packet[68];
        FillerUnlike(p, filler);
        if (!SendProbe(p, filler, why) || !ReadResyncAnswer(packet, TransferTimeoutMs, why))
            return false;
        if (Matches(p, packet)) {
            p.confirmed = true;
        } else {
            p.dropped = true;
            p.known = false;
        }
    }
}

// Past the emptying of the pipes, with answers still owed (lost, or on their way) or none known.
bool CTdrDeviceImpl::ComeBackInStep(std::string& why)
{
    BuildResyncProbes();
    // Learned once, then (when the answers did not come as learned) each probe twice in a row.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 && !(DrainAnswers(why) && DrainBlocks(why)))
            return false;
        if (owedAnswersKnown && owedAnswers == 0) {
            lastResync = TDR_RESYNC_DRAINED;
            return true;
        }
        std::vector<int> symbols = ResyncSymbols();
        const bool learned = std::any_of(resyncProbes.begin(), resyncProbes.end(),
                                         [](const TdrResyncProbe& p) { return p.known; });
        TdrCheckEnd end;
        if (owedAnswersKnown && (int)symbols.size() >= owedAnswers + 1) {
            lastResync = TDR_RESYNC_CHECKED;
            end = CheckDistinct(symbols, why);
        } else {
            if (!learned || learnTwice || symbols.size() < 2) {
                if (!LearnProbes(learnTwice, why))
                    return false;
                symbols = ResyncSymbols();
            }
            if (symbols.size() < 2) {
                lastResync = TDR_RESYNC_QUIET_PIPE;
                return ResyncByQuietPipe(symbols, why);
            }
            lastResync = owedAnswersKnown ? TDR_RESYNC_CHECKED : TDR_RESYNC_SEQUENCE;
            end = CheckRandomSequence(symbols, why);
        }
        if (end == TDR_CHECK_IN_STEP)
            return true;
        if (end == TDR_CHECK_FAILED)
            return false;
        // Answers came, but not as learned: learned out of step, or a probe that reads
        // differently each time. Everything owed read, the exchange is in step all the same.
        for (TdrResyncProbe& p : resyncProbes)
            p.known = false;
        learnTwice = true;
        if (owedAnswersKnown && owedAnswers == 0) {
            if (!LearnProbes(true, why))
                return false;
            lastResync = TDR_RESYNC_DRAINED;
            return true;
        }
    }
    why = "the answers never came in the order asked for";
    return false;
}

bool CTdrDeviceImpl::Resynchronise()
{
    resyncStart = UsbDriver().GetTickCount();
    resyncPlanned = 0;
    resyncHeard = 0;
    std::string why;
    bool inStep = DrainAnswers(why) && DrainBlocks(why);
    if (inStep) {
        if (owedAnswersKnown && owedAnswers == 0)
            lastResync = TDR_RESYNC_DRAINED;
        else
            inStep = ComeBackInStep(why);
    }
    inStep = inStep && RefreshProbes(why) && ConfirmProbes(why);
    if (!inStep) {
        lastResync = TDR_RESYNC_GAVE_UP;
        // An instrument that answered nothing at all did not answer; one that did, could not
        // be brought back in step.
        resyncGaveUp = resyncGaveUp || resyncHeard > 0;
        resyncFailure = why;
        char spent[32];
        std::snprintf(spent, sizeof spent, "%llu ms", (unsigned long long)(UsbDriver().GetTickCount() - resyncStart));
        Say("the answers could not be brought back in step (" + why + ", after " + spent +
            "); the request fails and the next one tries again");
        return false;
    }
    resyncDue = false;
    owedAnswers = 0;
    owedAnswersKnown = true;
    return true;
}
