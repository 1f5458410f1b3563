// The stand-in driver and its simulated instrument, as the driver's side presents them:
// selection by the environment, firmware download and re-enumeration, FPGA download, and the
// modelled coupon in the sample records.
#include <gtest/gtest.h>
#include "instrument/usbio.h"
#include "instrument/usbiopipe.h"
#include "platform/usbdriver/simusbdriver.h"
#include "platform/usbdriver/win32usbdriver.h"
#include <cmath>
#include <memory>
#include <vector>

namespace {

class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override { m_old = SetUsbDriver(&sim); }
    void TearDown() override { SetUsbDriver(m_old); }
    CSimUsbDriver sim;

private:
    IUsbDriver* m_old = nullptr;
};

TEST(SimulatorEnvironmentTest, VariableSwitchesTheSimulatorOn)
{
    struct Case {
        const wchar_t* on;
        const wchar_t* type;
        const wchar_t* unconfigured;
        int expectType;   // -1: the real driver
        bool configured;
    } cases[] = {
        {nullptr, nullptr, nullptr, -1, false},
        {L"0", L"2", nullptr, -1, false},
        {L"1", nullptr, nullptr, 1, true},
        {L"1", L"2", nullptr, 2, true},
        {L"1", L"0", L"1", 0, false},
    };
    for (const Case& c : cases) {
        ::SetEnvironmentVariableW(L"PELTA_SIMULATOR", c.on);
        ::SetEnvironmentVariableW(L"PELTA_SIMULATOR_DEVICE_TYPE", c.type);
        ::SetEnvironmentVariableW(L"PELTA_SIMULATOR_UNCONFIGURED", c.unconfigured);
        std::unique_ptr<IUsbDriver> d(MakeEnvironmentUsbDriver());
        auto* sim = dynamic_cast<CSimUsbDriver*>(d.get());
        if (c.expectType < 0) {
            EXPECT_EQ(nullptr, sim);
            EXPECT_NE(nullptr, dynamic_cast<CWin32UsbDriver*>(d.get()));
        } else {
            ASSERT_NE(nullptr, sim);
            ASSERT_EQ(1, sim->InstrumentCount());
            EXPECT_EQ(c.expectType, sim->Instrument().DeviceType());
            EXPECT_EQ(c.configured, sim->Instrument().IsConfigured());
        }
    }
    ::SetEnvironmentVariableW(L"PELTA_SIMULATOR", nullptr);
    ::SetEnvironmentVariableW(L"PELTA_SIMULATOR_DEVICE_TYPE", nullptr);
    ::SetEnvironmentVariableW(L"PELTA_SIMULATOR_UNCONFIGURED", nullptr);
}

DWORD Vendor(CUsbIo& io, uint16_t value, std::vector<BYTE> data)
{
    UsbControlRequest req = {0x10000, 2, 0, 0, 0xA0, value, 0};
    DWORD n = (DWORD)data.size();
    return io.ControlRequestOut(data.data(), n, &req);
}

// A fresh FX2 takes its firmware, starts it on the release of the reset, disappears for a
// moment and comes back running it: same ids, a release number that is not 0.
TEST_F(SimulatorTest, FirmwareDownloadMakesTheDeviceReEnumerate)
{
    CSimTdrInstrument& inst = sim.AddInstrument(0, false);
    CUsbIo io;
    ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
    UsbDeviceDescriptor d = {};
    ASSERT_EQ(0u, io.GetDeviceDescriptor(&d));
    EXPECT_EQ(0x04B4, d.idVendor);
    EXPECT_EQ(0x8613, d.idProduct);
    EXPECT_EQ(0, d.bcdDevice);

    EXPECT_EQ(0u, Vendor(io, 0xE600, {1, 0}));
    std::vector<BYTE> image(4096, 0x11);
    EXPECT_EQ(0u, Vendor(io, 0x3000, image));
    EXPECT_EQ(0u, Vendor(io, 0xE000, std::vector<BYTE>(512, 0x22)));
    EXPECT_EQ(0x11, inst.firmwareImage[0x3FFF]);
    EXPECT_EQ(0x22, inst.firmwareBlock[511]);
    EXPECT_FALSE(inst.IsConfigured());
    EXPECT_EQ(0u, Vendor(io, 0xE600, {0, 0}));
    EXPECT_TRUE(inst.IsConfigured());

    // Gone while it restarts.
    EXPECT_NE(0u, io.GetDeviceDescriptor(&d));
    io.Close();
    EXPECT_EQ(0xE0001100, io.Open(0, nullptr, nullptr));
    sim.Sleep(500);
    ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
    ASSERT_EQ(0u, io.GetDeviceDescriptor(&d));
    EXPECT_EQ(0x04B4, d.idVendor);
    EXPECT_EQ(0x8613, d.idProduct);
    EXPECT_NE(0, d.bcdDevice);
}

TEST_F(SimulatorTest, TypesOneAndTwoKeepTheirIdsAcrossTheFirmwareStart)
{
    for (int type : {1, 2}) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        s.AddInstrument(type, false);
        CUsbIo io;
        ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
        UsbDeviceDescriptor before = {}, after = {};
        io.GetDeviceDescriptor(&before);
        Vendor(io, 0xE600, {1, 0});
        Vendor(io, 0x0000, std::vector<BYTE>(8, 0x02));
        Vendor(io, 0xE600, {0, 0});
        io.Close();
        s.Sleep(500);
        ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
        io.GetDeviceDescriptor(&after);
        EXPECT_EQ(0x6A4B, after.idVendor);
        EXPECT_EQ(before.idProduct, after.idProduct);
        EXPECT_EQ(0, before.bcdDevice);
        EXPECT_NE(0, after.bcdDevice);
        io.Close();
        SetUsbDriver(old);
    }
}

TEST_F(SimulatorTest, FpgaDownloadIsAnsweredWhenComplete)
{
    CSimTdrInstrument& inst = sim.AddInstrument(2, false);
    CUsbIo io;
    ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
    Vendor(io, 0xE600, {1, 0});
    Vendor(io, 0x0000, std::vector<BYTE>(16, 0x5A));
    Vendor(io, 0xE600, {0, 0});
    sim.Sleep(500);
    io.Close();
    ASSERT_TRUE(inst.IsConfigured());
    EXPECT_FALSE(inst.IsFpgaConfigured());

    CUsbIoPipe cmd, bulk, rsp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, bulk.BindPipe(0, 0x04, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    BYTE header[68] = {0x53, 0, 5, 0, 0, 0};
    DWORD n = 68;
    ASSERT_EQ(0u, cmd.TimedWrite(header, n, 3000));
    BYTE bits[5] = {1, 2, 3, 4, 5};
    n = 3;
    ASSERT_EQ(0u, bulk.TimedWrite(bits, n, 3000));
    EXPECT_FALSE(inst.IsFpgaConfigured());
    n = 2;
    ASSERT_EQ(0u, bulk.TimedWrite(bits + 3, n, 3000));
    EXPECT_TRUE(inst.IsFpgaConfigured());
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 5), inst.fpgaBytes);
    BYTE answer[68];
    n = 68;
    EXPECT_EQ(0u, rsp.TimedRead(answer, n, 3000));
    EXPECT_EQ(0x53, answer[0]);
}

// Types 0/1: the record sits at minus the step before the launch near its start, at 0 on the
// matched probe cable (once the launch has settled, its creep included) up to the cable end and
// on the matched probe, then at the step times the reflection of what follows (a 75-Ohm line:
// 0.2). The levels of every set-up against an independent line model, and the creep, are
// checked in simphysics_test.
TEST_F(SimulatorTest, RecordShowsTheLaunchTheCableAndWhatHangsOnIt)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    inst.SetNoise(0.0);
    SimCoupon c;
    c.sections = {{1000.0, 50.0}, {1000.0, 75.0}};
    inst.SetCoupon(0, c);
    std::vector<int16_t> rec(8192);
    inst.MakeRecord(0, false, rec.data());
    const int launch = inst.LaunchIndex(), eoc = inst.CableEndIndex();
    EXPECT_LT(launch, 300);
    EXPECT_GT(launch, 100);                      // after the baseline window
    EXPECT_EQ(-25000, rec[(size_t)launch - 1]);
    EXPECT_EQ(0, rec[(size_t)(launch + inst.SettleSamples())]);
    EXPECT_EQ(0, rec[(size_t)eoc + 700]);        // nothing at the cable end: the probe matches
    EXPECT_EQ(5000, rec[(size_t)eoc + 376 + 1500]);
    EXPECT_DOUBLE_EQ(75.0, inst.ModelImpedance(0, eoc + 376 + 1500));
    EXPECT_DOUBLE_EQ(50.0, inst.ModelImpedance(0, eoc - 1));
}

TEST_F(SimulatorTest, FaultsCountAndSkipAsAsked)
{
    sim.AddInstrument(1, true);
    CUsbIoPipe cmd, rsp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    sim.InjectFault({SimFault::Fail, 0x02, 0x58, 1, 2});
    BYTE packet[68] = {0x58};
    std::vector<DWORD> results;
    for (int i = 0; i < 5; ++i) {
        DWORD n = 68;
        results.push_back(cmd.TimedWrite(packet, n, 3000));
    }
    EXPECT_EQ((std::vector<DWORD>{0, 0xE0000005, 0xE0000005, 0, 0}), results);
    // Three commands were taken, so three answers wait.
    for (int i = 0; i < 3; ++i) {
        DWORD n = 68;
        EXPECT_EQ(0u, rsp.TimedRead(packet, n, 3000));
    }
    DWORD n = 68;
    EXPECT_EQ(0xE000100C, rsp.TimedRead(packet, n, 3000));
}

// An instrument that takes its time over each answer, and one answer that comes late: an answer
// can be read no sooner than its answer time after its request (a read given up before that
// costs nothing), and nothing the instrument made after the late answer, on either input pipe,
// comes before it.
TEST_F(SimulatorTest, AnswersComeAfterTheirAnswerTimeAndInTheOrderMade)
{
    sim.AddInstrument(1, true);
    CUsbIoPipe cmd, rsp, smp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    ASSERT_EQ(0u, smp.BindPipe(0, 0x88, nullptr, nullptr));
    auto send = [&](BYTE command) {
        BYTE packet[68] = {command, 0, 4};
        DWORD n = 68;
        return cmd.TimedWrite(packet, n, 3000);
    };
    BYTE answer[2048];
    DWORD n = 68;

    sim.SetAnswerTime(100);
    ASSERT_EQ(0u, send(0x58));
    ULONGLONG t0 = sim.Now();
    EXPECT_EQ(0xE000100Cu, rsp.TimedRead(answer, n, 60));
    EXPECT_EQ(0u, n);
    n = 68;
    EXPECT_EQ(0u, rsp.TimedRead(answer, n, 3000));
    EXPECT_EQ(68u, n);
    EXPECT_EQ(100u, sim.Now() - t0);
    EXPECT_EQ(0x58, answer[0]);

    sim.SetAnswerTime(0);
    sim.InjectFault({SimFault::Late, 0x86, 0x58, 0, 1, 500});
    ASSERT_EQ(0u, send(0x58));
    n = 68;
    EXPECT_EQ(0xE000100Cu, rsp.TimedRead(answer, n, 100));
    const ULONGLONG gaveUp = sim.Now();
    ASSERT_EQ(0u, send(0xA5));   // answered on both pipes, after the late answer
    n = sizeof answer;
    EXPECT_EQ(0u, smp.TimedRead(answer, n, 3000));
    EXPECT_EQ(2048u, n);
    EXPECT_EQ(500u, sim.Now() - gaveUp);
    for (BYTE command : {0x58, 0xA5}) {
        n = 68;
        EXPECT_EQ(0u, rsp.TimedRead(answer, n, 0));
        EXPECT_EQ(command, answer[0]);
    }
    EXPECT_EQ(500u, sim.Now() - gaveUp);
}


// The instrument's ways that the protocol does not rule out, each on its own: answers that carry
// the request's bytes wherever they carry no answer of their own (a write's answer is its
// request; a page read's carries the page where the protocol says), pages that keep nothing
// written (one, or the whole memory, until it is freed again; every write is logged), and a
// sample block that comes late while the response pipe goes on answering (a block made after
// it on the sample pipe comes after it).
TEST_F(SimulatorTest, EchoedRequestsUnwrittenPagesAndALateBlockAlone)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    CUsbIoPipe cmd, rsp, smp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    ASSERT_EQ(0u, smp.BindPipe(0, 0x88, nullptr, nullptr));
    auto exchange = [&](std::vector<BYTE> request) {
        request.resize(68, 0);
        DWORD n = 68;
        EXPECT_EQ(0u, cmd.TimedWrite(request.data(), n, 3000));
        std::vector<BYTE> answer(68, 0xEE);
        n = 68;
        EXPECT_EQ(0u, rsp.TimedRead(answer.data(), n, 3000));
        return answer;
    };
    std::vector<BYTE> write = {0xC6, 0, 120};
    for (int i = 0; i < 64; ++i)
        write.push_back((BYTE)(i + 1));
    write.resize(68, 0);

    inst.SetEcho(SimEcho::Nothing);
    inst.SetRequestEcho(true);
    std::vector<BYTE> answer = exchange(write);
    EXPECT_EQ(std::vector<BYTE>(write.begin() + 2, write.end()), std::vector<BYTE>(answer.begin() + 2, answer.end()));
    EXPECT_EQ(0, answer[0] | answer[1]);
    answer = exchange({0xC3, 0, 120});
    EXPECT_EQ(std::vector<BYTE>(write.begin() + 3, write.end()), std::vector<BYTE>(answer.begin() + 3, answer.end()));
    inst.statusWord = 0x1234;
    answer = exchange({0x58, 0, 0x0C, 0xFF, 0x77});
    EXPECT_EQ((std::vector<BYTE>{0x34, 0x12, 0x77}), std::vector<BYTE>(answer.begin() + 2, answer.begin() + 5));
    inst.SetRequestEcho(false);
    EXPECT_EQ(std::vector<BYTE>(68, 0), exchange(write));

    const std::vector<BYTE> kept = inst.Page(121);
    inst.ProtectPage(121);
    write[2] = 121;
    exchange(write);
    EXPECT_EQ(kept, inst.Page(121));
    inst.ProtectMemory(true);
    write[2] = 122;
    exchange(write);
    EXPECT_NE(std::vector<BYTE>(write.begin() + 3, write.begin() + 67), inst.Page(122));
    inst.ProtectMemory(false);
    exchange(write);
    EXPECT_EQ(std::vector<BYTE>(write.begin() + 3, write.begin() + 67), inst.Page(122));
    EXPECT_EQ((std::vector<int>{120, 120, 121, 122, 122}), inst.pageWrites);

    // The first sample block comes 500 ms after its read gave up; the answers go on meanwhile.
    sim.InjectFault({SimFault::LateAlone, 0x88, -1, 0, 1, 500});
    exchange({0xA5, 0, 4});
    BYTE block[2048];
    DWORD n = sizeof block;
    EXPECT_EQ(0xE000100Cu, smp.TimedRead(block, n, 100));
    const ULONGLONG gaveUp = sim.Now();
    EXPECT_EQ(1, sim.AnswersOnTheirWay());
    inst.statusWord = 0x0042;
    EXPECT_EQ(0x42, exchange({0x58})[2]);
    exchange({0xA5, 0, 4});   // the next block, made after the late one
    EXPECT_EQ(sim.Now(), gaveUp);
    for (int k = 0; k < 2; ++k) {
        n = sizeof block;
        EXPECT_EQ(0u, smp.TimedRead(block, n, 3000));
        EXPECT_EQ(2048u, n);
        EXPECT_EQ(500u, sim.Now() - gaveUp);
    }
    EXPECT_EQ(0, sim.AnswersOnTheirWay());
}

}  // namespace
