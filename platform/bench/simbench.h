// The simulated bench: a text file that says what stands beside the simulated instrument and
// foot switch (what hangs on each channel's probe cable, whether the instrument is plugged in,
// which pedals are held down, where the instrument keeps its memory), edited by a person or by
// scripts/bench while the program runs. The stand-ins read the file whenever they are used and
// take it again when it has changed, so a change takes effect at the next acquisition.
//
// One setting a line, '#' starts a comment; lengths are in inches of line, 75 record samples
// each (the step's round trip through an inch of airline); numbers are positive and decimal
// ("65", "2.5", "1e3"; not "0x41", "inf" or "nan"):
//   instrument 1               type 0, 1 or 2 (taken when the program starts)
//   firmware running           or none: fresh from power-up, the program loads it
//   plugged yes                or no: the instrument's USB cable is pulled out
//   echo command-and-first-byte    what answers carry at offsets 0 and 1: command-and-first-byte,
//                              command-and-zero, payload-bytes or nothing
//   request-echo no            or yes: answers carry the request's bytes wherever they carry no
//                              answer of their own (the answer to a write is its request)
//   write-protect none         or all, or page numbers (0 to 255): pages that keep nothing
//                              written to them
//   late-block off             or N MS: every Nth sample block comes MS milliseconds after the
//                              read that waited for it gave up, the answers flowing meanwhile
//   unread-blocks drop         or keep: sample blocks not read when the instrument fires again
//                              are thrown away, or stay on the pipe ahead of the new shot's
//   failed-write off           or N short, or N error: every Nth request is carried out, but
//                              the driver reports 64 of its 68 bytes written, or an error
//   answer-time 0              the milliseconds the instrument takes over every answer (0 to
//                              3000, the transfer time-out)
//   changing-pages none        or page numbers (0 to 255): pages whose bytes change at each read
//   memory bench-memory.bin    the instrument's memory, kept across restarts (a path relative
//                              to the bench file's folder)
//   pedal 1 up                 the foot switch: pedal 1 starts a test, pedal 2 accepts; up, down
//   channel 0 open             what hangs on channel 0's probe cable (0 to 8), in order:
//                                open          nothing: the cable end is open
//                                probe L       the probe, L inches, its tip in the air unless
//                                              lines follow it
//                                airline Z L   a line of Z Ohm and L inches (also "line Z L")
//                                end E         the far end: open (the default), short, matched
//                                              (the channel's 50 or 100 Ohm) or an impedance
//   e.g. "channel 0 airline 30 4 end open", "channel 1 probe 5 line 65 12 line 40 8".
#pragma once
#include "platform/usbdriver/simtdrinstrument.h"
#include <string>
#include <vector>

class CSimBench {
public:
    static constexpr double SamplesPerInch = 75.0;
    // The largest bench file taken; a larger one is refused whole, for TooLarge.
    static constexpr size_t MaxFileBytes = 1u << 20;
    static const char TooLarge[];

    // The bench of the file at `path` (read at once; a file that cannot be read leaves the
    // defaults below).
    explicit CSimBench(const std::wstring& path);

    // Reads the file again; true when its text changed since the last look and was taken (the
    // settings may have changed). A file that does not parse, or is larger than MaxFileBytes,
    // changes nothing: the settings read last stay, Error() says what is wrong and the debug
    // output says it once.
    bool Refresh();
    const std::wstring& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

    // Parses a bench description into `bench`'s settings; false (with a message naming the
    // line) when a line is not understood, and then `bench` is unchanged.
    static bool Parse(const std::string& text, CSimBench& bench, std::string& error);

    // The settings.
    int type = 1;
    bool firmware = true;
    bool plugged = true;
    SimEcho echo = SimEcho::CommandAndFirstPayloadByte;
    bool requestEcho = false;
    bool protectAll = false;
    std::vector<int> protectedPages;
    int lateBlockEvery = 0;           // 0: no sample block comes late
    DWORD lateBlockMs = 0;
    bool keepUnreadBlocks = false;
    int takenWriteEvery = 0;          // 0: every write is reported as it went
    bool takenWriteShort = false;     // reported short (else failed)
    DWORD answerMs = 0;
    std::vector<int> changingPages;
    bool pedalDown[2] = {false, false};
    std::wstring memoryPath;          // full path; empty: the memory is not kept
    bool channelGiven[9] = {};        // a channel line was read for it
    SimCoupon coupons[9];

private:
    std::wstring m_path;
    std::string m_error;
    std::string m_text;               // the file's text at the last look
    bool m_bRead = false;
};
