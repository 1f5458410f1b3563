#include "iomodule_simfixture.h"
#include "instrument/firmwareimage.h"
#include "instrument/fpgabitstream.h"
#include <fstream>
#include <string>

namespace {

using StartUp = IoModuleSimTest;

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring s(path, n);
    return s.substr(0, s.rfind(L'\\') + 1);
}

std::string ReadData(const char* name)
{
    std::ifstream in(std::string(PELTA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Firmware and bitstream files beside the program for as long as the object lives.
class FilesBesideProgram
{
public:
    void Put(const wchar_t* name, const std::string& content)
    {
        std::wstring path = ProgramFolder() + name;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD written = 0;
        WriteFile(h, content.data(), (DWORD)content.size(), &written, nullptr);
        CloseHandle(h);
        m_paths.push_back(path);
    }
    ~FilesBesideProgram()
    {
        for (const std::wstring& p : m_paths)
            DeleteFileW(p.c_str());
    }

private:
    std::vector<std::wstring> m_paths;
};

const wchar_t* FirmwareName(int type)
{
    return type == 0 ? L"TDR_XC.hex" : type == 1 ? L"TDR_XC6.hex" : L"TDR_XC8.hex";
}
const wchar_t* FpgaName(int type)
{
    return type == 0 ? L"TdrSpartan.hex" : type == 1 ? L"TdrSpartan6.hex" : L"TdrSpartan8.hex";
}

// Tests that put files beside the program use file names of their own (types 0 and 1 here,
// type 2 below), so that tests running side by side never see each other's files.
TEST_F(StartUp, UnconfiguredInstrumentGetsFirmwareAndFpgaAndComesBackReady)
{
    const std::string firmware = ReadData("iomodule_firmware.hex");
    const std::string bitstream = ReadData("iomodule_bitstream.hex");
    CFirmwareImage image;
    ASSERT_EQ(CFirmwareImage::Ok, image.Parse(firmware));
    CFpgaBitstream bits;
    ASSERT_EQ(CFpgaBitstream::Ok, bits.Parse(bitstream));

    struct Case { int type; bool bareChipWithRelease; };
    for (Case c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type);
        CSimTdrInstrument& sim = Reset(c.type, false);
        if (c.bareChipWithRelease)
            sim.SetUnprogrammedReleaseNumber(0x0001);   // still unconfigured: it is the bare chip
        FilesBesideProgram files;
        files.Put(FirmwareName(c.type), firmware);
        files.Put(FpgaName(c.type), bitstream);

        // A calibration saved earlier in the instrument's memory: channel 0's and channel 6's
        // user sets (type 0: page 40, incident level then Z0 of each; type 1: each channel's
        // header page, Z0 then incident level).
        if (c.type == 0) {
            PutFloatAt(sim.Page(40), 4, 24321.5f);
            PutFloatAt(sim.Page(40), 8, 48.5f);
            PutFloatAt(sim.Page(40), 12, 20111.0f);
            PutFloatAt(sim.Page(40), 16, 98.25f);
        } else {
            PutFloatAt(sim.Page(9), 4, 48.5f);
            PutFloatAt(sim.Page(9), 8, 24321.5f);
            PutFloatAt(sim.Page(23 * 6 + 9), 4, 98.25f);
            PutFloatAt(sim.Page(23 * 6 + 9), 8, 20111.0f);
        }

        CTdrDevice dev;
        EXPECT_EQ(c.type, dev.GetDeviceType());
        ASSERT_EQ(2, dev.GetConnectionState());
        ASSERT_EQ(0, dev.Initialize());
        EXPECT_EQ(0, dev.GetConnectionState());
        EXPECT_EQ(c.type, dev.GetDeviceType());

        // The vendor requests: hold in reset, four 4 KiB image parts, the block, release.
        const auto& v = sim.vendorRequests;
        ASSERT_EQ(7u, v.size());
        const WORD values[7] = {0xE600, 0x0000, 0x1000, 0x2000, 0x3000, 0xE000, 0xE600};
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(0xA0, v[i].request) << i;
            EXPECT_EQ(values[i], v[i].value) << i;
            EXPECT_EQ(0, v[i].index) << i;
        }
        EXPECT_EQ((std::vector<BYTE>{1, 0}), v[0].data);
        EXPECT_EQ((std::vector<BYTE>{0, 0}), v[6].data);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::vector<BYTE>(image.Image() + 0x1000 * k, image.Image() + 0x1000 * (k + 1)),
                      v[(size_t)(1 + k)].data) << k;
        EXPECT_EQ(std::vector<BYTE>(image.Block(), image.Block() + 512), v[5].data);

        // The bitstream after its header, in writes of 512 bytes.
        EXPECT_EQ((std::vector<DWORD>{512, 3}), sim.bulkWrites);
        EXPECT_EQ(bits.Bytes(), sim.fpgaBytes);
        EXPECT_TRUE(sim.IsConfigured());
        EXPECT_TRUE(sim.IsFpgaConfigured());

        // Then the calibrations of the re-enumerated instrument are in the channel records.
        EXPECT_EQ(24321.5, TdrChannels[0].incidentLevel);
        EXPECT_EQ(48.5, TdrChannels[0].Z0);
        EXPECT_EQ(20111.0, TdrChannels[6].incidentLevel);
        EXPECT_EQ(98.25, TdrChannels[6].Z0);
    }

    // An instrument that does not come back after its firmware started is not found.
    struct Vanishing : CSimUsbDriver {
        void Sleep(DWORD ms) override
        {
            if (InstrumentCount() && Instrument().vendorRequests.size() == 7)
                Instrument().Unplug();
            CSimUsbDriver::Sleep(ms);
        }
    };
    Reset();
    Vanishing vanishing;
    vanishing.AddInstrument(1, false);
    SetUsbDriver(&vanishing);
    {
        FilesBesideProgram files;
        files.Put(FirmwareName(1), firmware);
        files.Put(FpgaName(1), bitstream);
        CTdrDevice dev;
        EXPECT_EQ(3, dev.Initialize());
        EXPECT_EQ(3, dev.GetConnectionState());
        EXPECT_GE(vanishing.SleptMs(), 300u * 100u);   // every attempt was made
    }
    SetUsbDriver(driver.get());
}

TEST_F(StartUp, MissingOrMalformedFilesLeaveTheInstrumentNotReady)
{
    const std::string firmware = ReadData("iomodule_firmware.hex");
    const std::string bitstream = ReadData("iomodule_bitstream.hex");
    struct Case {
        const char* name;
        const char* firmware;   // null: no file
        const char* bitstream;
        size_t vendorRequests;
        bool fpgaHeaderSent;
    } cases[] = {
        {"no files", nullptr, nullptr, 0, false},
        {"firmware fails its checksum", ":0300000011223399\n:00000001FF\n", "", 0, false},
        {"firmware without data", ":00000001FF\n", "", 0, false},
        {"no bitstream", "", nullptr, 7, false},
        {"bitstream with a stray character", "", "00FF 1122", 7, false},
        {"bitstream of an odd length", "", "00F", 7, false},
        {"bitstream write fails", "", "", 7, true},
    };
    // The type-2 file names are used by this test only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSimTdrInstrument& sim = Reset(2, false);
        FilesBesideProgram files;
        if (c.firmware)
            files.Put(FirmwareName(2), *c.firmware ? std::string(c.firmware) : firmware);
        if (c.bitstream)
            files.Put(FpgaName(2), *c.bitstream ? std::string(c.bitstream) : bitstream);
        if (std::string(c.name) == "bitstream write fails") {
            SimFault f;
            f.kind = SimFault::Fail;
            f.endpoint = 0x04;
            driver->InjectFault(f);
        }
        CTdrDevice dev;
        EXPECT_EQ(2, dev.Initialize());
        EXPECT_EQ(2, dev.GetConnectionState());
        EXPECT_EQ(c.vendorRequests, sim.vendorRequests.size());
        bool header = false;
        for (BYTE b : sim.commands)
            header = header || b == 0x53;
        EXPECT_EQ(c.fpgaHeaderSent, header);
        EXPECT_FALSE(sim.IsFpgaConfigured());
        // Not ready: nothing is measured and no calibration was read.
        double out[10];
        EXPECT_EQ(1, dev.PerformTest(0, 0, 10, out, nullptr));
        EXPECT_EQ(50.0, TdrChannels[6].Z0);
    }
}

TEST_F(StartUp, ConfiguredInstrumentGetsNoFirmware)
{
    CSimTdrInstrument& sim = Reset(1, true);
    CTdrDevice dev;
    EXPECT_EQ(0, dev.Initialize());
    EXPECT_TRUE(sim.vendorRequests.empty());
    EXPECT_TRUE(sim.bulkWrites.empty());
    EXPECT_EQ(100.0, TdrChannels[6].Z0);

    Reset();
    CTdrDevice none;
    EXPECT_EQ(3, none.Initialize());
    EXPECT_EQ(-1, none.GetDeviceType());
}

} // namespace
