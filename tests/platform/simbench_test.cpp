// The simulated bench: its file read as the README documents it, and the simulated instrument
// and foot switch following it while they run: what hangs on a channel changes between two
// acquisitions, the instrument goes away and comes back, its memory outlives the program, the
// pedals go down and up.
#include "instrument/iomodule_simfixture.h"
#include "tempfolder.h"
#include "debugoutput.h"
#include "platform/bench/simbench.h"
#include "platform/iomodule/simulatediomodule.h"
#include "instrument/usbiodsdevice.h"
#include "instrument/usbhiddevice.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

void Write(const CString& path, const std::string& text)
{
    std::ofstream f(path.ToAnsi().c_str(), std::ios::binary | std::ios::trunc);
    f << text;
}

std::string Read(const CString& path)
{
    std::ifstream f(path.ToAnsi().c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

const double kOpen = std::numeric_limits<double>::infinity();

TEST(SimBench, ReadsEachSettingAndRefusesWhatItDoesNotUnderstand)
{
    TempFolder folder;
    CSimBench bench(std::wstring(folder.Path(L"bench.txt")));
    std::string error;
    ASSERT_TRUE(CSimBench::Parse("# a bench\n"
                                 "instrument 2\nfirmware none\nplugged no   # pulled out\n"
                                 "echo payload-bytes\nmemory my memory.bin\npedal 2 down\n"
                                 "request-echo yes\nwrite-protect 40 215\nlate-block 7 250\n"
                                 "channel 0 open\n"
                                 "channel 1 airline 30 4 end open\n"
                                 "channel 2 probe 5 line 65 10 LINE 40 2.5 end matched\n"
                                 "channel 6 airline 150 3 end short\n"
                                 "channel 7 probe 5.0\n"
                                 "channel 8 line 75 1 end 33\n",
                                 bench, error))
        << error;
    EXPECT_EQ(2, bench.type);
    EXPECT_FALSE(bench.firmware);
    EXPECT_FALSE(bench.plugged);
    EXPECT_EQ(SimEcho::RequestPayloadBytes, bench.echo);
    EXPECT_EQ(std::wstring(folder.Path(L"my memory.bin")), bench.memoryPath);
    EXPECT_FALSE(bench.pedalDown[0]);
    EXPECT_TRUE(bench.pedalDown[1]);
    EXPECT_TRUE(bench.requestEcho);
    EXPECT_FALSE(bench.protectAll);
    EXPECT_EQ((std::vector<int>{40, 215}), bench.protectedPages);
    EXPECT_EQ(7, bench.lateBlockEvery);
    EXPECT_EQ(250u, bench.lateBlockMs);
    const struct { int channel; double probe; std::vector<SimSection> sections; double end; } expected[] = {
        {0, 0, {}, kOpen},
        {1, 0, {{300, 30}}, kOpen},
        {2, 375, {{750, 65}, {187.5, 40}}, 50},
        {6, 0, {{225, 150}}, 0},
        {7, 375, {}, kOpen},
        {8, 0, {{75, 75}}, 33},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.channel);
        const SimCoupon& c = bench.coupons[e.channel];
        EXPECT_TRUE(bench.channelGiven[e.channel]);
        EXPECT_EQ(e.probe, c.probeSamples);
        ASSERT_EQ(e.sections.size(), c.sections.size());
        for (size_t k = 0; k < e.sections.size(); ++k) {
            EXPECT_EQ(e.sections[k].samples, c.sections[k].samples);
            EXPECT_EQ(e.sections[k].z, c.sections[k].z);
        }
        EXPECT_EQ(e.end, c.terminationZ);
    }
    EXPECT_FALSE(bench.channelGiven[3]);

    // A line that is not understood is named, and nothing changes.
    const struct { const char* text; const char* error; } bad[] = {
        {"instrument 3\n", "line 1: \"instrument\" is 0, 1 or 2"},
        {"plugged yes\nplugged maybe\n", "line 2: \"plugged\" is yes or no"},
        {"channel 9 open\n", "line 1: \"channel\" takes a channel 0 to 8, then what hangs on it"},
        {"channel 0 airline 30\n", "line 1: expected \"airline <ohms> <inches>\", \"line <ohms> <inches>\" or "
                                   "\"end\" at \"airline\""},
        {"channel 0 airline -30 4\n", "line 1: \"-30\" is no number of ohms: write a positive decimal number, such as "
                                      "50 or 2.5"},
        {"channel 0 line 0x41 10\n", "line 1: \"0x41\" is no number of ohms: write a positive decimal number, such as "
                                     "50 or 2.5"},
        {"channel 0 probe 5 line 65 inf\n", "line 1: \"inf\" is no number of inches: write a positive decimal number, "
                                            "such as 50 or 2.5"},
        {"channel 0 probe 200\n", "line 1: \"200\" inches reach beyond the record (8000 samples, 106 2/3 inches)"},
        {"channel 0 probe\n", "line 1: \"probe\" takes its length in inches"},
        {"channel 0 open probe 5\n", "line 1: \"open\" stands alone: nothing hangs on the cable"},
        {"channel 0 airline 30 4 end 0x32\n", "line 1: \"end\" is open, short, matched or an impedance in ohms (a "
                                              "positive decimal number)"},
        {"pedal 3 down\n", "line 1: \"pedal\" is 1 or 2, then up or down"},
        {"memory\n", "line 1: \"memory\" takes the name of the instrument's memory file"},
        {"lights on\n", "line 1: unknown setting \"lights\""},
        {"request-echo maybe\n", "line 1: \"request-echo\" is yes or no"},
        {"write-protect 256\n", "line 1: \"write-protect\" is none, all or page numbers from 0 to 255"},
        {"late-block 0 100\n", "line 1: \"late-block\" is off, or every how many blocks (1 to 1000000) and how many "
                                "milliseconds late (0 to 3600000)"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        EXPECT_FALSE(CSimBench::Parse(b.text, bench, error));
        EXPECT_EQ(b.error, error);
        EXPECT_EQ(2, bench.type);
        EXPECT_EQ(30.0, bench.coupons[1].sections[0].z);
    }
}

class BenchInstrument : public IoModuleSimTest {
protected:
    // A simulated instrument that follows this bench file, found as at the program's start.
    void StartOn(const CString& path)
    {
        SetUsbDriver(nullptr);
        driver.reset(new CSimUsbDriver);
        SetUsbDriver(driver.get());
        std::unique_ptr<CSimBench> bench(new CSimBench(std::wstring(path)));
        driver->AddInstrument(bench->type, bench->firmware);
        driver->UseBench(std::move(bench));
    }
};

// The mean impedance of a stretch of the line on the channel, from the end of the probe on.
double LineReads(CTdrDevice& dev, int channel = 0)
{
    std::vector<double> out(1000);
    if (dev.PerformTest(channel, 376 + 300, 1000, out.data(), nullptr) != 0)
        return -1.0;
    double sum = 0.0;
    for (double z : out)
        sum += z;
    return sum / 1000;
}

// The instrument follows the file while the program runs: a changed coupon shows at the next
// acquisition, an unplugged instrument fails and reads "not found", one plugged back is found
// by the next start; a file that does not parse changes nothing.
TEST_F(BenchInstrument, TheInstrumentFollowsTheBenchBetweenAcquisitions)
{
    TempFolder folder;
    const CString path = folder.Path(L"bench.txt");
    const std::string head = "instrument 1\nmemory memory.bin\n";
    Write(path, head + "channel 0 probe 5.0133 line 65 30\n");
    StartOn(path);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());   // its memory holds the calibration of the modelled cable
    EXPECT_NEAR(65.0, LineReads(dev), 0.5);
    Write(path, head + "channel 0 probe 5.0133 line 40 30\n");
    EXPECT_NEAR(40.0, LineReads(dev), 0.5);
    Write(path, head + "channel 0 probe 5.0133 line 40 30\nchannel 1 bent\n");   // refused: kept
    EXPECT_NEAR(40.0, LineReads(dev), 0.5);

    Write(path, head + "plugged no\nchannel 0 probe 5.0133 line 40 30\n");
    EXPECT_EQ(-1.0, LineReads(dev));
    EXPECT_EQ(TDR_NOT_FOUND, dev.GetConnectionState());
    Write(path, head + "plugged yes\nchannel 0 probe 5.0133 line 50 30\n");
    CTdrDevice again;
    ASSERT_EQ(0, again.Initialize());
    EXPECT_NEAR(50.0, LineReads(again), 0.5);
}

// The instrument's ways the bench can ask for: answers carrying the request, a memory that keeps
// nothing written, every eleventh sample block late (one in about two acquisitions). The program measures the line all the same
// (an acquisition that a late block fails is followed by one that reads the line), never writes
// a page for its own sake, and a page written keeps what it held.
TEST_F(BenchInstrument, TheInstrumentsFaultsFromTheBenchLeaveItUsable)
{
    TempFolder folder;
    const CString path = folder.Path(L"bench.txt");
    Write(path, "instrument 2\nrequest-echo yes\nwrite-protect all\nlate-block 11 100\n"
                "channel 0 probe 5.0133 line 65 30\n");
    StartOn(path);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    int measured = 0;
    for (int k = 0; k < 6; ++k) {
        const double reads = LineReads(dev);
        if (reads != -1.0) {
            EXPECT_NEAR(65.0, reads, 0.5);
            ++measured;
        }
    }
    EXPECT_LE(3, measured);
    BYTE page[64], back[64] = {};
    std::memset(page, 0x5A, sizeof page);
    const std::vector<BYTE> kept = driver->Instrument().Page(200);
    ASSERT_EQ(0, dev.WriteData(200, page));
    ASSERT_EQ(0, dev.ReadData(200, back));
    EXPECT_EQ(kept, std::vector<BYTE>(back, back + 64));
    EXPECT_EQ(std::vector<int>{200}, driver->Instrument().pageWrites);
}

// The instrument's memory lives in the bench's memory file: what one run writes the next run
// reads. A file that is not an instrument's memory is neither taken nor written over.
TEST_F(BenchInstrument, TheMemoryOutlivesTheProgramAndADamagedOneIsLeftAlone)
{
    TempFolder folder;
    const CString path = folder.Path(L"bench.txt");
    Write(path, "instrument 2\nmemory memory.bin\nchannel 0 open\n");
    auto start = [&]() { StartOn(path); };
    start();
    BYTE page[64], back[64] = {};
    for (int i = 0; i < 64; ++i)
        page[i] = (BYTE)(i * 5 + 3);
    {
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        ASSERT_EQ(0, dev.WriteData(200, page));
    }
    start();
    {
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        ASSERT_EQ(0, dev.ReadData(200, back));
        EXPECT_EQ(0, std::memcmp(page, back, 64));
    }
    // Not this type's memory (a type-0 instrument keeps 32-byte pages): not taken, not written.
    Write(path, "instrument 0\nmemory memory.bin\n");
    const std::string kept = Read(folder.Path(L"memory.bin"));
    start();
    {
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        ASSERT_EQ(0, dev.WriteData(200, page));
    }
    EXPECT_EQ(kept, Read(folder.Path(L"memory.bin")));
    EXPECT_EQ(2u, folder.Files().size());   // the bench and the memory, no temporary file
}


// A bench file is taken whole or not at all, also by its size: a file of 1 MiB is read to its
// last line; one byte longer, none of it is taken and the debug output says why, once.
TEST_F(BenchInstrument, AFileLargerThanTheProgramReadsIsRefusedWhole)
{
    TempFolder folder;
    const CString path = folder.Path(L"bench.txt");
    // "instrument 1", a comment that fills the file up to `bytes`, and `last` at its end.
    auto sized = [](size_t bytes, const std::string& last) {
        const std::string head = "instrument 1\n#";
        return head + std::string(bytes - head.size() - 1 - last.size(), 'x') + "\n" + last;
    };
    Write(path, sized(CSimBench::MaxFileBytes, "channel 0 probe 5.0133 line 65 30\n"));
    StartOn(path);
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    EXPECT_NEAR(65.0, LineReads(dev), 0.5);

    DebugOutput debug;
    Write(path, sized(CSimBench::MaxFileBytes + 1, "channel 0 probe 5.0133 line 40 30\n"));
    EXPECT_NEAR(65.0, LineReads(dev), 0.5);
    EXPECT_NEAR(65.0, LineReads(dev), 0.5);
    EXPECT_EQ(std::string(CSimBench::TooLarge), driver->Bench()->Error());
    EXPECT_EQ("simulated bench: the file is larger than 1 MiB (1048576 bytes); the bench stays as it was\n",
              debug.Text());

    // A line it does not understand is said the same way.
    Write(path, "instrument 1\nchannel 0 probe 5.0133 line 0x28 30\n");
    EXPECT_NEAR(65.0, LineReads(dev), 0.5);
    EXPECT_NE(std::string::npos, debug.Text().find("simulated bench: line 2: \"0x28\" is no number of ohms"));
}

// The memory file as the program wrote it before the file recorded which model of the
// instrument its calibrations were made for: "PELTAMEM", the page size, the 256 pages, nothing
// after them. It comes from the model before the step of types 0 and 1 crept: every calibration
// set holds the simulator's start-up calibration of that model, the level of a matched line
// (the step's amplitude, 25000 single-ended and 21000 differential; 12500 on type 2, whose
// level is normalised) with Z0 50 or 100 Ohm and an empty table, on types 1/2 with no
// end-of-cable reference and the cable's end at sample 3075. With `userLevel` above 0, channel
// 0's user set holds a calibration that a user saved instead: that level, Z0 49 Ohm and a table
// of two pairs (and on type 0 who saved it).
std::string OldMemoryFile(int type, float userLevel)
{
    const int size = type == 0 ? 32 : 64;
    std::vector<std::vector<BYTE>> pages(256, std::vector<BYTE>((size_t)size, 0xFF));
    auto put = [&](int page, int at, float v) { std::memcpy(&pages[(size_t)page][(size_t)at], &v, 4); };
    auto header = [&](int page) {
        std::fill(pages[(size_t)page].begin(), pages[(size_t)page].end(), 0);
        const int32_t magic = 54321;
        std::memcpy(pages[(size_t)page].data(), &magic, 4);
    };
    const float single = type == 2 ? 12500.0f : 25000.0f, differential = type == 2 ? 12500.0f : 21000.0f;
    const float user[4] = {userLevel, 49.0f, 30000.0f, 55.0f};   // (level, Z0) pairs
    if (type == 0) {
        for (int p = 27; p <= 44; ++p)   // texts, headers, tables
            std::fill(pages[(size_t)p].begin(), pages[(size_t)p].end(), 0);
        for (int p : {31, 40}) {   // factory and user header
            header(p);
            put(p, 4, single);
            put(p, 8, 50.0f);
            put(p, 12, differential);
            put(p, 16, 100.0f);
        }
        if (userLevel > 0.0f) {
            put(40, 4, userLevel);
            put(40, 8, 49.0f);
            for (int k = 0; k < 4; ++k)
                put(41, 4 * k, user[k]);
            const wchar_t* by = L"Bench Operator";
            for (int k = 0; by[k]; ++k)
                pages[36][(size_t)(2 * k)] = (BYTE)by[k], pages[36][(size_t)(2 * k + 1)] = 0;
        }
    } else {
        const std::vector<int> served = type == 1 ? std::vector<int>{0, 1, 6} : std::vector<int>{0, 1, 2, 6, 7};
        for (int c : served) {
            header(23 * c + 9);
            for (int set = 0; set < 2; ++set) {   // user, factory: Z0, level, reference count, index
                put(23 * c + 9, 4 + 16 * set, c >= 6 ? 100.0f : 50.0f);
                put(23 * c + 9, 8 + 16 * set, c >= 6 ? differential : single);
                put(23 * c + 9, 12 + 16 * set, 0.0f);
                put(23 * c + 9, 16 + 16 * set, 3075.0f);
            }
            for (int p : {23 * c + 10, 23 * c + 11})   // tables
                std::fill(pages[(size_t)p].begin(), pages[(size_t)p].end(), 0);
        }
        if (userLevel > 0.0f) {
            put(9, 4, 49.0f);
            put(9, 8, userLevel);
            for (int k = 0; k < 4; ++k)
                put(10, 4 * k, user[k]);
        }
    }
    std::string file = "PELTAMEM";
    file.append((const char*)&size, 4);
    for (const auto& page : pages)
        file.append(page.begin(), page.end());
    return file;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A memory file written before the simulated step changed holds the start-up calibration of the
// old model, with which every line would read off (on type 0 a 50-Ohm line 50.62 Ohm). It is
// taken and mended: the start-up calibration is fitted to the present model, so that lines on
// the 50-Ohm probe and on the 100-Ohm differential one read what the reflection formula makes
// them, Z0 (1 + rho) / (1 - rho) with rho = (Z - Z0) / (Z + Z0): their own impedance. The file
// then records the model, and the next start finds nothing to mend.
TEST_F(BenchInstrument, AnOldMemoryFilesStartUpCalibrationIsFittedToThePresentModel)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        TempFolder folder;
        const CString path = folder.Path(L"bench.txt"), memory = folder.Path(L"memory.bin");
        const std::string head = "instrument " + std::to_string(type) + "\nmemory memory.bin\n";
        const std::string old = OldMemoryFile(type, 0.0f);
        Write(memory, old);
        {
            DebugOutput debug;
            Write(path, head + "channel 6 probe 5.0133 line 100 30\n");
            StartOn(path);
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            for (double z : {50.0, 190.0}) {
                Write(path, head + "channel 0 probe 5.0133 line " + std::to_string((int)z) + " 30\n" +
                                "channel 6 probe 5.0133 line 100 30\n");
                EXPECT_NEAR(z, LineReads(dev), 0.005 * z);
            }
            EXPECT_NEAR(100.0, LineReads(dev, 6), 0.5);
            EXPECT_EQ(std::string::npos, debug.Text().find("calibrate channel")) << debug.Text();   // nothing to do
            const std::string mended = Read(memory);
            EXPECT_GT(mended.size(), old.size());
            EXPECT_EQ(old.substr(0, 12), mended.substr(0, 12));
        }
        DebugOutput debug;
        StartOn(path);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        EXPECT_EQ(std::string::npos, debug.Text().find("simulated instrument")) << debug.Text();
    }
}

// A calibration that a user saved in an old memory file is theirs: it is kept as it is, and the
// channel is named (on the terminal and the debug output) at every start until a calibration
// is saved on it again. The simulator's own sets beside it are fitted again: channel 6's user
// set, and channel 0's factory set, which Reset loads.
TEST_F(BenchInstrument, AUsersCalibrationInAnOldMemoryFileIsKeptAndTheChannelNamedUntilSavedAgain)
{
    const std::string stale = "the calibration of channel 0 was made for an earlier model of the simulated "
                              "instrument and may read lines off with this one: calibrate channel 0 again\n";
    for (int type : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        TempFolder folder;
        const CString path = folder.Path(L"bench.txt"), memory = folder.Path(L"memory.bin");
        Write(memory, OldMemoryFile(type, 24800.0f));
        Write(path, "instrument " + std::to_string(type) +
                        "\nmemory memory.bin\nchannel 0 probe 5.0133 line 190 30\nchannel 6 probe 5.0133 line 100 30\n");
        for (int start = 0; start < 2; ++start) {
            DebugOutput debug;
            StartOn(path);
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            EXPECT_EQ(24800.0, TdrChannels[0].incidentLevel);
            EXPECT_EQ(49.0, TdrChannels[0].Z0);
            EXPECT_EQ(24800.0, TdrChannels[0].table[0]);
            EXPECT_EQ(1u, Occurrences(debug.Text(), stale)) << debug.Text();
            EXPECT_EQ(1u, Occurrences(debug.Text(), "calibrate channel")) << debug.Text();
            EXPECT_NEAR(100.0, LineReads(dev, 6), 0.5);
            if (start == 0) {
                CCalibration factory(0);
                ASSERT_TRUE(dev.LoadFactoryCalibration(factory));
                EXPECT_NEAR(190.0, LineReads(dev), 0.005 * 190.0);
            }
        }
        {
            StartOn(path);
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            CCalibration cal(0);
            cal.incidentLevel = 25100.0;
            cal.Z0 = 50.5;
            ASSERT_EQ(0, dev.SaveCalibration(cal, false));
        }
        DebugOutput debug;
        StartOn(path);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        EXPECT_EQ(25100.0, TdrChannels[0].incidentLevel);
        EXPECT_EQ(std::string::npos, debug.Text().find("simulated instrument")) << debug.Text();
    }
}

// The bench texts of tests/data/bench/lines.txt (scripts/bench's check reads them too), each
// with what the reader must make of it, its escapes (\n \r \f \v \t \\ \xHH) undone.
struct BenchCase {
    bool taken;
    std::string text;
};

std::vector<BenchCase> BenchCases()
{
    std::vector<BenchCase> cases;
    std::ifstream file(PELTA_TEST_DATA_DIR "/bench/lines.txt", std::ios::binary);
    std::istringstream table(std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    for (std::string line; std::getline(table, line);) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        std::string text;
        for (size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] != '\\' || i + 1 == line.size()) {
                text += line[i];
                continue;
            }
            const char e = line[++i];
            if (e == 'x') {
                text += (char)std::stoi(line.substr(i + 1, 2), nullptr, 16);
                i += 2;
            } else {
                const char* from = "nrfvt\\";
                const char* to = "\n\r\f\v\t\\";
                text += to[std::strchr(from, e) - from];
            }
        }
        cases.push_back({line.compare(0, tab, "taken") == 0, text});
    }
    return cases;
}

// Whatever a bench file holds, it is taken or refused with the line named; nothing ends the
// program, also when the file already holds it at the start or changes to it while the
// instrument is in use (a refused file leaves the bench as it was). A "memory" line takes the
// rest of the line after any blank as the file's name.
TEST_F(BenchInstrument, AnyBenchTextIsTakenOrRefusedAndTheInstrumentGoesOn)
{
    const std::vector<BenchCase> cases = BenchCases();
    ASSERT_GT(cases.size(), 30u);
    TempFolder folder;
    const CString path = folder.Path(L"bench.txt");
    const std::string good = "instrument 1\nchannel 0 probe 5.0133 line 65 30\n";
    for (const BenchCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\"");
        CSimBench bench{std::wstring(path)};
        std::string error;
        EXPECT_EQ(c.taken, CSimBench::Parse(c.text, bench, error)) << error;
        EXPECT_EQ(c.taken ? "" : "line ", error.substr(0, c.taken ? 0 : 5));
        if (c.taken && c.text.find("bench-memory-1.bin") != std::string::npos)
            EXPECT_EQ(std::wstring(folder.Path(L"bench-memory-1.bin")), bench.memoryPath);
    }
    // At the start and while a test runs, for the texts that once ended the program: the
    // separators of a "memory" line.
    for (const BenchCase& c : cases) {
        if (c.text.compare(0, 6, "memory") != 0)
            continue;
        SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\"");
        // A refused file at the start leaves the bench of no file: nothing on the cable.
        Write(path, good + c.text + "\n");
        StartOn(path);
        {
            CTdrDevice dev;
            ASSERT_EQ(0, dev.Initialize());
            const double reads = LineReads(dev);
            if (c.taken)
                EXPECT_NEAR(65.0, reads, 0.5);
        }
        Write(path, good);
        StartOn(path);
        CTdrDevice dev;
        ASSERT_EQ(0, dev.Initialize());
        EXPECT_NEAR(65.0, LineReads(dev), 0.5);
        Write(path, good + "channel 0 probe 5.0133 line 40 30\n" + c.text + "\n");
        EXPECT_NEAR(c.taken ? 40.0 : 65.0, LineReads(dev), 0.5);
    }
    // Text that is no bench at all: bytes of every value, a long line, many sections.
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += (char)b;
    std::string sections = "channel 0";
    for (int k = 0; k < 20000; ++k)
        sections += " line 50 0.01";
    for (const std::string& text : {bytes, std::string("memory") + bytes, std::string(1 << 20, 'x'), sections}) {
        CSimBench bench{std::wstring(path)};
        std::string error;
        EXPECT_NO_THROW(CSimBench::Parse(text, bench, error));
    }
}

// A bench of thousands of sections costs what the part of it that the record reaches costs:
// nothing beyond is worked out, and the record is the one of that part. Long sections (the
// record reaches two of 2,000) and a finely cut coupon (it reaches about 3,200 of 10,000
// sections of 0.02 in), each against the bench cut where the record ends, timed by turns in
// the same run: the best of five of the whole bench within three times the best of five of
// the part (and 5 ms for the clock). How the cost grows with the bench is measured in
// tests/bench/simulated_record.cpp.
TEST(SimBench, ThousandsOfLongSectionsCostWhatTheRecordReaches)
{
    std::string longOnes = "channel 0 probe 5", shortOnes = "channel 0 probe 5", reachedShort = "channel 0 probe 5";
    for (int k = 0; k < 1000; ++k)
        longOnes += " line 65 106 line 40 106";
    for (int k = 0; k < 5000; ++k) {
        shortOnes += " line 65 0.02 line 40 0.02";
        if (k < 1600)   // 5 in and 1,600 pairs of 0.04 in: past the 68 in the record reaches
            reachedShort += " line 65 0.02 line 40 0.02";
    }
    const struct { const char* name; std::string many; std::string reached; } cases[] = {
        {"2000 sections of 106 in", longOnes, "channel 0 probe 5 line 65 106 line 40 106"},
        {"10000 sections of 0.02 in", shortOnes, reachedShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSimTdrInstrument whole(1, true), part(1, true);
        for (CSimTdrInstrument* inst : {&whole, &part}) {
            CSimBench bench(L"");
            std::string error;
            ASSERT_TRUE(CSimBench::Parse(inst == &whole ? c.many : c.reached, bench, error)) << error;
            inst->SetNoise(0.0);
            inst->SetCoupon(0, bench.coupons[0]);
        }
        std::vector<int16_t> record(8192), expected(8192);
        auto timed = [](CSimTdrInstrument& inst, std::vector<int16_t>& into) {
            const auto t0 = std::chrono::steady_clock::now();
            inst.MakeRecord(0, false, into.data());
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        double bestWhole = 1e30, bestPart = 1e30;
        for (int run = 0; run < 5; ++run) {
            bestWhole = std::min(bestWhole, timed(whole, record));
            bestPart = std::min(bestPart, timed(part, expected));
        }
        std::printf("[bench model] %s: one record in %.1f ms, of the part the record reaches in %.1f ms\n", c.name,
                    bestWhole, bestPart);
        EXPECT_LT(bestWhole, 3.0 * bestPart + 5.0);
        EXPECT_EQ(expected, record);
    }
}

// The foot switch's pedals are the bench's "pedal" lines, read at each poll, on either of the
// module's access paths (a pressed pedal reads as a clear bit).
TEST(SimBench, ThePedalsFollowTheBench)
{
    TempFolder folder;
    const CString path = folder.Path(L"bench.txt");
    for (auto access : {SimulatedIoModule::Usbiods, SimulatedIoModule::Hid}) {
        SCOPED_TRACE(access == SimulatedIoModule::Usbiods ? "USBIODS" : "HID");
        Write(path, "pedal 1 up\npedal 2 up\n");
        SimulatedIoModule module(access);
        module.FollowBench(std::wstring(path));
        InstallIoModuleSeam(&module);
        CUsbIodsDevice iods;
        CUsbHidDevice hid;
        CString paths[CUsbIodsDevice::MaxDevices];
        const bool usbiods = iods.EnumerateDevices(paths) > 0 && iods.Open(paths[0]);
        ASSERT_TRUE(usbiods || hid.OpenFootSwitch() == 0);
        auto inputs = [&]() {
            if (usbiods) {
                UsbIodsPacket packet = {};
                packet.wValue = 11;
                iods.SendPacket(packet);
                return reinterpret_cast<BYTE*>(&packet)[0] & 3;
            }
            int word = 0;
            EXPECT_EQ(0, hid.ReadPorts(word));
            return ~word & 3;
        };
        const struct { const char* bench; int inputs; } steps[] = {
            {"pedal 1 up\npedal 2 up\n", 3}, {"pedal 1 down\npedal 2 up\n", 2},
            {"pedal 1 down\npedal 2 down\n", 0}, {"pedal 1 up\npedal 2 down\n", 1}, {"pedal 1 up\n", 3}};
        for (const auto& step : steps) {
            Write(path, step.bench);
            EXPECT_EQ(step.inputs, inputs()) << step.bench;
        }
        iods.Close();
        hid.Close();
        InstallIoModuleSeam(nullptr);
    }
}

}  // namespace
