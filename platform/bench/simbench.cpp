#include "platform/bench/simbench.h"
#include <windows.h>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// What separates words: the blanks of the word splitting below (std::isspace of the "C"
// locale), a line's end excepted.
const char kBlanks[] = " \t\v\f\r";

std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// A positive, finite number in decimal notation, the whole word: "65", "+2.5", ".5", "5.",
// "1e3". Not what strtod would also take: hexadecimal ("0x41"), "inf", "nan". Nobody means
// 65 Ohm by "0x41", and an infinite or undefined impedance or length is no line. scripts/bench
// checks numbers by the same pattern.
bool Number(const std::string& word, double& value)
{
    size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < word.size() && std::isdigit((unsigned char)word[i]); ++i)
        ++digits;
    if (i < word.size() && word[i] == '.')
        for (++i; i < word.size() && std::isdigit((unsigned char)word[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        if (++i < word.size() && (word[i] == '+' || word[i] == '-'))
            ++i;
        const size_t first = i;
        while (i < word.size() && std::isdigit((unsigned char)word[i]))
            ++i;
        if (i == first)
            return false;
    }
    if (i != word.size())
        return false;
    value = std::strtod(word.c_str(), nullptr);
    return std::isfinite(value) && value > 0.0;
}

// A whole number in decimal digits from low to high, the whole word.
bool Whole(const std::string& word, long low, long high, long& value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtol(word.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

// A setting of two words whose second is `on` or `off`: its value, or why it is refused.
void TwoWay(const std::vector<std::string>& w, const char* on, const char* off, bool& value, std::string& why)
{
    if (w.size() != 2 || (w[1] != on && w[1] != off))
        why = "\"" + w[0] + "\" is " + on + " or " + off;
    else
        value = w[1] == on;
}

// The reason a word is refused where a number of `unit` stands ("" when it is one), and its
// value.
std::string NumberWhy(const std::string& word, const char* unit, double& value)
{
    if (Number(word, value))
        return std::string();
    return "\"" + word + "\" is no number of " + unit + ": write a positive decimal number, such as 50 or 2.5";
}

// The reason a word is refused as a length in inches ("" when it is one), and its value.
std::string LengthWhy(const std::string& word, double& value)
{
    std::string why = NumberWhy(word, "inches", value);
    // The longest thing that still shows in a record: the record's length in samples.
    if (why.empty() && value > 8000.0 / CSimBench::SamplesPerInch)
        why = "\"" + word + "\" inches reach beyond the record (8000 samples, 106 2/3 inches)";
    return why;
}

// A setting of page numbers (0 to 255) or, alone, `none` (and, where `all` is given, all):
// the pages, or why it is refused.
void PageList(const std::vector<std::string>& w, const char* all, bool& allPages, std::vector<int>& pages,
              std::string& why)
{
    const std::string choices =
        std::string("\"") + w[0] + "\" is " + (all ? "none, all or " : "none or ") + "page numbers from 0 to 255";
    allPages = false;
    pages.clear();
    if (w.size() == 2 && (w[1] == "none" || (all && w[1] == all))) {
        allPages = w[1] != "none";
        return;
    }
    long page = 0;
    for (size_t i = 1; i < w.size() && why.empty(); ++i) {
        if (Whole(w[i], 0, 255, page))
            pages.push_back((int)page);
        else
            why = choices;
    }
    if (w.size() < 2)
        why = choices;
}

// The words of "channel N ..." after the channel number, into the channel's set-up.
bool ParseChannel(int channel, const std::vector<std::string>& w, SimCoupon& c, std::string& why)
{
    c = SimCoupon::OpenCable();
    const double zRef = CSimTdrInstrument::ReferenceImpedance(channel);
    size_t i = 2;
    if (i < w.size() && w[i] == "open") {
        if (w.size() != 3)
            return why = "\"open\" stands alone: nothing hangs on the cable", false;
        return true;
    }
    double value = 0.0;
    if (i < w.size() && w[i] == "probe") {
        if (i + 1 >= w.size())
            return why = "\"probe\" takes its length in inches", false;
        if (!(why = LengthWhy(w[i + 1], value)).empty())
            return false;
        c.probeSamples = value * CSimBench::SamplesPerInch;
        i += 2;
    }
    for (; i < w.size(); i += 3) {
        if (w[i] == "end")
            break;
        if ((w[i] != "airline" && w[i] != "line") || i + 2 >= w.size())
            return why = "expected \"airline <ohms> <inches>\", \"line <ohms> <inches>\" or \"end\" at \"" + w[i] + "\"",
                   false;
        double z = 0.0, len = 0.0;
        if (!(why = NumberWhy(w[i + 1], "ohms", z)).empty() || !(why = LengthWhy(w[i + 2], len)).empty())
            return false;
        c.sections.push_back({len * CSimBench::SamplesPerInch, z});
    }
    if (i < w.size()) {
        if (i + 2 != w.size())
            return why = "\"end\" takes one word and comes last", false;
        const std::string& e = w[i + 1];
        if (e == "open")
            c.terminationZ = std::numeric_limits<double>::infinity();
        else if (e == "short")
            c.terminationZ = 0.0;
        else if (e == "matched")
            c.terminationZ = zRef;
        else if (Number(e, value))
            c.terminationZ = value;
        else
            return why = "\"end\" is open, short, matched or an impedance in ohms (a positive decimal number)", false;
    }
    return true;
}

}  // namespace

const char CSimBench::TooLarge[] = "the file is larger than 1 MiB (1048576 bytes)";

CSimBench::CSimBench(const std::wstring& path) : m_path(path)
{
    for (SimCoupon& c : coupons)
        c = SimCoupon::OpenCable();
    Refresh();
}

bool CSimBench::Parse(const std::string& text, CSimBench& bench, std::string& error)
{
    CSimBench b(bench);
    b.type = 1;
    b.firmware = true;
    b.plugged = true;
    b.echo = SimEcho::CommandAndFirstPayloadByte;
    b.requestEcho = false;
    b.protectAll = false;
    b.protectedPages.clear();
    b.lateBlockEvery = 0;
    b.lateBlockMs = 0;
    b.keepUnreadBlocks = false;
    b.takenWriteEvery = 0;
    b.takenWriteShort = false;
    b.answerMs = 0;
    b.changingPages.clear();
    b.pedalDown[0] = b.pedalDown[1] = false;
    b.memoryPath.clear();
    for (int c = 0; c < 9; ++c) {
        b.channelGiven[c] = false;
        b.coupons[c] = SimCoupon::OpenCable();
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(Lower(word));
        if (w.empty())
            continue;
        std::string why;
        const std::string& key = w[0];
        if (key == "instrument") {
            if (w.size() != 2 || (w[1] != "0" && w[1] != "1" && w[1] != "2"))
                why = "\"instrument\" is 0, 1 or 2";
            else
                b.type = w[1][0] - '0';
        } else if (key == "firmware") {
            TwoWay(w, "running", "none", b.firmware, why);
        } else if (key == "plugged") {
            TwoWay(w, "yes", "no", b.plugged, why);
        } else if (key == "echo") {
            static const struct { const char* word; SimEcho echo; } kEchoes[] = {
                {"command-and-first-byte", SimEcho::CommandAndFirstPayloadByte},
                {"command-and-zero", SimEcho::CommandAndZero},
                {"payload-bytes", SimEcho::RequestPayloadBytes},
                {"nothing", SimEcho::Nothing}};
            why = "\"echo\" is command-and-first-byte, command-and-zero, payload-bytes or nothing";
            for (const auto& e : kEchoes) {
                if (w.size() == 2 && w[1] == e.word) {
                    b.echo = e.echo;
                    why.clear();
                }
            }
        } else if (key == "request-echo") {
            TwoWay(w, "yes", "no", b.requestEcho, why);
        } else if (key == "write-protect") {
            PageList(w, "all", b.protectAll, b.protectedPages, why);
        } else if (key == "late-block") {
            long every = 0, ms = 0;
            if (w.size() == 2 && w[1] == "off") {
                b.lateBlockEvery = 0;
                b.lateBlockMs = 0;
            } else if (w.size() == 3 && Whole(w[1], 1, 1000000, every) && Whole(w[2], 0, 3600000, ms)) {
                b.lateBlockEvery = (int)every;
                b.lateBlockMs = (DWORD)ms;
            } else {
                why = "\"late-block\" is off, or every how many blocks (1 to 1000000) and how many milliseconds "
                      "late (0 to 3600000)";
            }
        } else if (key == "unread-blocks") {
            TwoWay(w, "keep", "drop", b.keepUnreadBlocks, why);
        } else if (key == "failed-write") {
            long every = 0;
            if (w.size() == 2 && w[1] == "off") {
                b.takenWriteEvery = 0;
            } else if (w.size() == 3 && Whole(w[1], 1, 1000000, every) && (w[2] == "short" || w[2] == "error")) {
                b.takenWriteEvery = (int)every;
                b.takenWriteShort = w[2] == "short";
            } else {
                why = "\"failed-write\" is off, or every how many requests (1 to 1000000), then short or error";
            }
        } else if (key == "answer-time") {
            long ms = 0;
            if (w.size() == 2 && Whole(w[1], 0, 3000, ms))
                b.answerMs = (DWORD)ms;
            else
                why = "\"answer-time\" is the milliseconds the instrument takes over an answer, 0 to 3000";
        } else if (key == "changing-pages") {
            bool all = false;
            PageList(w, nullptr, all, b.changingPages, why);
        } else if (key == "memory" && w.size() < 2) {
            why = "\"memory\" takes the name of the instrument's memory file";
        } else if (key == "memory") {
            // The rest of the line after the word, as written (a file name may hold capitals
            // and blanks), taken apart with the blanks the words were split at.
            const size_t word = line.find_first_not_of(kBlanks);
            const size_t gap = word == std::string::npos ? word : line.find_first_of(kBlanks, word);
            const size_t first = gap == std::string::npos ? gap : line.find_first_not_of(kBlanks, gap);
            std::string name = first == std::string::npos ? std::string() : line.substr(first);
            name.erase(name.find_last_not_of(kBlanks) + 1);
            std::wstring wide(name.begin(), name.end());
            const bool absolute = wide.size() > 1 && (wide[1] == L':' || wide[0] == L'\\' || wide[0] == L'/');
            if (!absolute) {
                const size_t slash = b.m_path.find_last_of(L"\\/");
                wide = (slash == std::wstring::npos ? std::wstring() : b.m_path.substr(0, slash + 1)) + wide;
            }
            b.memoryPath = wide;
        } else if (key == "pedal") {
            if (w.size() != 3 || (w[1] != "1" && w[1] != "2") || (w[2] != "up" && w[2] != "down"))
                why = "\"pedal\" is 1 or 2, then up or down";
            else
                b.pedalDown[w[1][0] - '1'] = w[2] == "down";
        } else if (key == "channel") {
            const int c = w.size() >= 3 && w[1].size() == 1 && w[1][0] >= '0' && w[1][0] <= '8' ? w[1][0] - '0' : -1;
            if (c < 0)
                why = "\"channel\" takes a channel 0 to 8, then what hangs on it";
            else if (ParseChannel(c, w, b.coupons[c], why))
                b.channelGiven[c] = true;
        } else {
            why = "unknown setting \"" + key + "\"";
        }
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    bench = b;
    error.clear();
    return true;
}

// The file is small: it is read whole at every look and parsed when its text changed (a time
// stamp may not change between two quick edits of the same size). A file larger than the
// program reads is refused whole, like one with a line it does not understand: taking only
// its beginning would follow a bench that nobody wrote.
bool CSimBench::Refresh()
{
    HANDLE h = ::CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        m_error = "the bench file cannot be read";
        return false;
    }
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    while (text.size() <= MaxFileBytes && ::ReadFile(h, chunk, sizeof chunk, &n, nullptr) && n > 0)
        text.append(chunk, n);
    ::CloseHandle(h);
    if (m_bRead && text == m_text)
        return false;
    m_text = text;
    m_bRead = true;
    std::string error;
    bool parsed = false;
    if (text.size() > MaxFileBytes) {
        error = TooLarge;
    } else {
        try {
            parsed = Parse(text, *this, error);
        } catch (const std::exception&) {
            // Whatever the file holds, the program that follows it goes on.
            error = "the bench file could not be taken in";
        }
    }
    if (!parsed) {
        // Said where the person who wrote the file sees it (the terminal that started the
        // program), once for each new fault rather than at every record.
        const std::string line = "simulated bench: " + error + "; the bench stays as it was\n";
        if (error != m_error) {
            std::fputs(line.c_str(), stderr);
            std::fflush(stderr);
        }
        m_error = error;
        ::OutputDebugStringA(line.c_str());
        return false;
    }
    m_error.clear();
    return true;
}
