// Fuzzing of the simulated bench's reader: the bench file as scripts/bench or a person writes it,
// read as the simulated instrument reads it while the program runs, then a record of every
// channel that the bench hangs something on, as the next test would take it. Any text must be
// read (or refused) in a test's time, and never end the program.
#include "../fuzz.h"
#include "../scratch.h"
#include "platform/bench/simbench.h"
#include "platform/usbdriver/simtdrinstrument.h"

namespace {

FuzzBytes Text(const char* text) { return FuzzBytes(text, text + std::strlen(text)); }

}  // namespace

int main()
{
    FuzzTarget t;
    t.name = L"bench";
    t.text = true;
    t.makeSeeds = [] {
        std::vector<FuzzBytes> seeds;
        seeds.push_back(Text("# a fresh bench\ninstrument 1\nfirmware running\nplugged yes\n"
                             "echo command-and-first-byte\nmemory bench-memory-1.bin\npedal 1 up\npedal 2 up\n"
                             "channel 0 open\nchannel 1 open\nchannel 6 open\n"));
        seeds.push_back(Text("instrument 2\r\nmemory my memory.bin\r\nchannel 0 probe 5 line 65 10 line 40 8 end matched\r\n"
                             "channel 1 airline 30 4 end short\r\nchannel 6 airline 150 3 end 33\r\npedal 2 down\r\n"));
        seeds.push_back(Text("instrument 0\nfirmware none\nplugged no\necho nothing\n"
                             "channel 0 probe 106 line 50 106 line 75 0.02 line 20 0.5 end open\n"));
        return seeds;
    };
    t.run = [](const FuzzBytes& input) {
        const std::wstring& path = WriteScratch(input, L"txt");
        CSimBench bench(path);
        CSimTdrInstrument inst(bench.type, true);
        std::vector<int16_t> record(8192);
        for (int c = 0; c < 9; ++c) {
            if (!bench.channelGiven[c])
                continue;
            inst.SetCoupon(c, bench.coupons[c]);
            inst.MakeRecord(c, false, record.data());
        }
    };
    return FuzzMain(t);
}
