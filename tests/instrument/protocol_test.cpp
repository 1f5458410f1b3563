// The command protocol as the simulated instrument receives it: command words and pauses of
// each acquisition, the channel-word cache, pages, ports, status word and temperature.
#include "sim_fixture.h"
#include <cstring>
#include <vector>

namespace {

// Each case gets its own simulated driver and instrument, so the word list and the sleep counter
// hold that case alone; words is compared whole, order included, and pauses is the driver's slept
// time over the one acquisition.
TEST_F(SimInstrumentTest, AcquisitionSendsTheWordsOfItsDeviceType)
{
    struct Case {
        int type, channel;
        std::vector<uint16_t> words;
        ULONGLONG pauses;   // fixed sleeps of the whole measurement, in ms
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0x23, 0x8241, 0x82}, 5 * 30 + 100 + 150},
        {0, 6, {0, 0, 0x23, 0x8245, 0x86}, 5 * 30 + 100 + 150},
        {1, 1, {0, 0x9043, 0x0104, 0x82}, 4 * 30 + 150},
        {1, 6, {0, 0x9043, 0x0304, 0x82}, 4 * 30 + 150},
        {2, 0, {0, 0x7041, 0x1004, 0x82}, 4 * 30 + 150 + 50 + 150 + 150},
        {2, 2, {0, 0x7041, 0x4204, 0x82}, 4 * 30 + 150 + 50 + 150 + 150},
        {2, 6, {0, 0x7041, 0x6104, 0x82, 0x6286, 0x6104}, 8 * 30 + 150 + 50 + 150 + 150 + 150},
        {2, 7, {0, 0x7641, 0x6604, 0x82, 0x6586, 0x6604}, 6 * 30 + 150 + 50 + 150 + 150 + 150},
    };
    for (const Case& c : cases) {
        // This case's driver replaces the fixture's for the case only, and the fixture's comes
        // back once the device below has gone.
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        CSimTdrInstrument& inst = s.AddInstrument(c.type, true);
        // The static overload is needed here, since the one-argument form reads from the fixture's
        // driver, not this case's.
        UseModelCalibration(c.channel, inst);
        {
            // The inner scope ends the device's life before SetUsbDriver(old) runs, while this
            // case's driver is still the installed one.
            CTdrDevice dev;
            SettleConnection(dev, s);
            // The sleep count already includes settling the connection, so only the difference
            // across PerformTest is compared.
            const ULONGLONG slept = s.SleptMs();
            double out[10];
            ASSERT_EQ(0, dev.PerformTest(c.channel, 500, 10, out, nullptr)) << c.type << "/" << c.channel;
            EXPECT_EQ(c.words, inst.words) << c.type << "/" << c.channel;
            EXPECT_EQ(c.pauses, s.SleptMs() - slept) << c.type << "/" << c.channel;
        }
        SetUsbDriver(old);
    }
}

TEST_F(SimInstrumentTest, DifferentialChannelSixSetsTheTimingAroundItsShots)
{
    CSimTdrInstrument& inst = sim.AddInstrument(2, true);
    UseModelCalibration(6);
    CTdrDevice dev;
    SettleConnection(dev, sim);
    double out[10];
    ASSERT_EQ(0, dev.PerformTest(6, 500, 10, out, nullptr));
    // Status reads (0x58) with the timing command 0xC9 second and again last, so the shots lie
    // between two 0xC9 commands.
    std::vector<BYTE> expected = {0x58, 0xC9, 0x58, 0x58, 0x58};
    std::vector<BYTE> head(inst.commands.begin(), inst.commands.begin() + 5);
    EXPECT_EQ(expected, head);
    EXPECT_EQ(0xC9, inst.commands.back());
}

// A repeated channel is not selected again (nor paused for); a channel word the instrument
// did not take is not remembered as sent.
TEST_F(SimInstrumentTest, ChannelWordIsSentOnlyWhenItChangesAndWasTaken)
{
    CSimTdrInstrument& inst = sim.AddInstrument(2, true);
    UseModelCalibration(0);
    UseModelCalibration(1);
    CTdrDevice dev;
    SettleConnection(dev, sim);
    double out[10];
    // start is taken after settling; first becomes the pauses of the first acquisition alone.
    const ULONGLONG start = sim.SleptMs();
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    const ULONGLONG first = sim.SleptMs() - start;
    ASSERT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    // The repeat on channel 0 sends no channel word and skips its pause, so it sleeps 180 ms (150
    // + 30) less than the first run.
    EXPECT_EQ(first - 150 - 30, sim.SleptMs() - start - first);
    // 0x1004 is device type 2's channel-0 word in the first test's table; it appears once across
    // both runs.
    EXPECT_EQ(1, std::count(inst.words.begin(), inst.words.end(), 0x1004));

    // The answer to the channel-1 word is lost: the acquisition fails and the next one
    // selects channel 1 again.
    sim.InjectFault({SimFault::Fail, 0x86, 0x58, 2, 1});
    // The lost answer makes PerformTest return 1, and since the word was not taken, channel 1 is
    // not remembered as selected.
    EXPECT_EQ(1, dev.PerformTest(1, 500, 10, out, nullptr));
    ASSERT_EQ(0, dev.PerformTest(1, 500, 10, out, nullptr));
    // Once in the failed run and once more in the retry.
    EXPECT_EQ(2, std::count(inst.words.begin(), inst.words.end(), 0x2104));
    EXPECT_EQ(1, inst.selectedChannel);
}

TEST_F(SimInstrumentTest, ChannelSevenWithoutSecondRecordFiresOnce)
{
    CSimTdrInstrument& inst = sim.AddInstrument(2, true);
    CTdrDevice dev;
    // Called on the implementation with a null record, without calibration or settling; 0x6586
    // follows 0x82 for channel 7 in the first test's table and must be absent here.
    EXPECT_EQ(0, dev.Impl()->Acquire(7, nullptr));
    EXPECT_EQ(1, inst.shots);
    EXPECT_EQ(0, std::count(inst.words.begin(), inst.words.end(), 0x6586));
}

TEST_F(SimInstrumentTest, PagesRoundTripInThePageSizeOfTheDeviceType)
{
    for (int type : {0, 1, 2}) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        CSimTdrInstrument& inst = s.AddInstrument(type, true);
        {
            CTdrDevice dev;
            SettleConnection(dev, s);
            // ps is the number of bytes a page holds for this type; the buffers are sized for the
            // larger, 64.
            const int ps = type == 0 ? 32 : 64;
            BYTE page[64], back[64];
            for (int i = 0; i < 64; ++i)
                page[i] = (BYTE)(i * 7 + 1);
            // back starts as 0xEE, so a read that moves only 32 bytes leaves the rest visibly
            // untouched.
            std::memset(back, 0xEE, sizeof(back));
            EXPECT_EQ(0, dev.WriteData(200, page));
            EXPECT_EQ(0, std::memcmp(inst.Page(200).data(), page, (size_t)ps));
            EXPECT_EQ(0, dev.ReadData(200, back));
            EXPECT_EQ(0, std::memcmp(back, page, (size_t)ps));
            if (type == 0)
                EXPECT_EQ(0xEE, back[32]);   // a type-0 page is 32 bytes
            // Page 256 and page -1 are both refused with 1.
            EXPECT_EQ(1, dev.ReadData(256, back));
            EXPECT_EQ(1, dev.WriteData(-1, page));
            // The write is preceded by a status read.
            ASSERT_GE(inst.commands.size(), 3u);
            // Settling cleared the command list, so these are the first commands of
            // WriteData(200).
            EXPECT_EQ(0x58, inst.commands[0]);
            EXPECT_EQ(0xC6, inst.commands[1]);
        }
        SetUsbDriver(old);
    }
}

TEST_F(SimInstrumentTest, FailedPageTransactionsChangeNothing)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    CTdrDevice dev;
    SettleConnection(dev, sim);
    std::vector<BYTE> before = inst.Page(120);
    BYTE page[64];
    std::memset(page, 0x42, sizeof(page));
    // The failure hits the page-write command 0xC6 going out on pipe 0x02.
    sim.InjectFault({SimFault::Fail, 0x02, 0xC6, 0, 1});
    EXPECT_EQ(1, dev.WriteData(120, page));
    EXPECT_EQ(before, inst.Page(120));

    // A read whose answer is lost (the exchange in step again first) leaves the buffer as it
    // was, after one time-out.
    ASSERT_NE(-1, dev.SendUSB(0));
    // The time-out counter is cumulative for the driver, so this is a baseline.
    const ULONGLONG waited = sim.TimedOutMs();
    sim.InjectFault({SimFault::NoAnswer, 0x86, 0xC3, 0, 1});
    EXPECT_EQ(1, dev.ReadData(120, page));
    EXPECT_EQ(0x42, page[0]);
    EXPECT_EQ(0x42, page[63]);
    // Exactly one 3000 ms time-out is spent.
    EXPECT_EQ(3000u, sim.TimedOutMs() - waited);
}

TEST_F(SimInstrumentTest, PortWriteChangesOnlyItsByte)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    const BYTE latch[6] = {1, 2, 3, 4, 5, 6};
    // Distinct latch values make a change to any byte other than port 1 show up in the compare.
    std::memcpy(inst.portLatch, latch, 6);
    CTdrDevice dev;
    // Only byte 1 of the six changes; the others go back as they were read.
    EXPECT_EQ(0, dev.WritePortState(1, 0x09));
    const BYTE expected[6] = {1, 9, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(inst.portLatch, expected, 6));
    EXPECT_EQ(0, dev.WritePortPolarity(2, 0x81));
    EXPECT_EQ(0x81, inst.portPolarity[2]);
    EXPECT_EQ(0, dev.WritePortType(3, 0x0F));
    EXPECT_EQ(0x0F, inst.portType[3]);
    // Ports are 0 to 5; others are not sent at all.
    size_t sent = inst.commands.size();
    EXPECT_EQ(0, dev.WritePortState(6, 0x01));
    EXPECT_EQ(0, dev.WritePortType(-1, 0x01));
    unsigned char v = 0x33;
    EXPECT_EQ(0, dev.ReadPortState(6, v));
    EXPECT_EQ(0x33, v);
    EXPECT_EQ(sent, inst.commands.size());
    EXPECT_EQ(0, dev.ReadPortPolarity(2, v));
    EXPECT_EQ(0x81, v);
    EXPECT_EQ(0, dev.ReadPortType(3, v));
    EXPECT_EQ(0x0F, v);
}

// Without the six bytes read first there is nothing sound to write back.
TEST_F(SimInstrumentTest, PortWriteDoesNotFollowAFailedRead)
{
    struct Case {
        BYTE read, write;
        // member is the write method tried; read and write are the command bytes of its read-first
        // and write-back steps.
        int (CTdrDevice::*member)(int, unsigned char);
    } cases[] = {
        {0x91, 0x92, &CTdrDevice::WritePortState},
        {0x93, 0x94, &CTdrDevice::WritePortType},
        {0x95, 0x96, &CTdrDevice::WritePortPolarity},
    };
    for (const Case& c : cases) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        CSimTdrInstrument& inst = s.AddInstrument(1, true);
        {
            CTdrDevice dev;
            // The read command fails on the response pipe, so the six bytes are never obtained.
            s.InjectFault({SimFault::Fail, 0x86, c.read, 0, 1});
            // The method still returns 0; the failure shows only in what is not sent.
            EXPECT_EQ(0, (dev.*c.member)(1, 0x55));
            EXPECT_EQ(0, std::count(inst.commands.begin(), inst.commands.end(), c.write)) << std::hex << (int)c.write;
            // All three bytes of port 1 stay at zero.
            EXPECT_EQ(0, inst.portLatch[1] | inst.portType[1] | inst.portPolarity[1]);
        }
        SetUsbDriver(old);
    }
}

TEST_F(SimInstrumentTest, PortStateTakesInputPinsWhereTheDirectionBitIsSet)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    inst.portType[2] = 0x0F;
    inst.portInputs[2] = 0x05;
    inst.portLatch[2] = 0xA0;
    CTdrDevice dev;
    unsigned char v = 0;
    EXPECT_EQ(0, dev.ReadPortState(2, v));
    // Pins whose bit is set in the type byte come from the inputs, the others from the latch:
    // (0x05 & 0x0F) | (0xA0 & ~0x0F) = 0xA5.
    EXPECT_EQ(0xA5, v);
}

TEST_F(SimInstrumentTest, TemperatureComesFromTheDirectionAnswer)
{
    CSimTdrInstrument& inst = sim.AddInstrument(2, true);
    CTdrDevice dev;
    double t = 0.0;
    inst.temperature = 25.5;   // answer bytes 4 and 5: 0x80, 0x19
    EXPECT_EQ(0, dev.GetTemperature(t));
    EXPECT_DOUBLE_EQ(25.5, t);
}

TEST_F(SimInstrumentTest, InputsAreStatusWordBits)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    CTdrDevice dev;
    struct Case {
        uint16_t status;
        bool in0, in1;
    } cases[] = {{0x0000, false, false}, {0x1000, true, false}, {0x2000, false, true}, {0x3FFF, true, true}};
    // Bit 0x1000 gives input 0 and 0x2000 input 1; 0x3FFF sets both, and input 2 is false in every
    // case.
    for (const Case& c : cases) {
        inst.statusWord = c.status;
        EXPECT_EQ(c.in0, dev.GetInputState(0)) << c.status;
        EXPECT_EQ(c.in1, dev.GetInputState(1)) << c.status;
        EXPECT_FALSE(dev.GetInputState(2));
    }
    size_t before = inst.commands.size();
    // An index below 0 returns false without sending a command.
    EXPECT_FALSE(dev.GetInputState(-1));
    EXPECT_EQ(before, inst.commands.size());
    sim.InjectFault({SimFault::Fail, 0x86, 0x58, 0, 1});
    // A failed status read reports the input as off.
    EXPECT_FALSE(dev.GetInputState(0));
}

TEST_F(SimInstrumentTest, SendUsbSendsTheLowSixteenBits)
{
    CSimTdrInstrument& inst = sim.AddInstrument(2, true);
    CTdrDevice dev;
    SettleConnection(dev, sim);
    inst.statusWord = 0x1234;
    const ULONGLONG slept = sim.SleptMs();
    // Only 0xFF0C goes out; the value returned is the instrument's status word, after one 30 ms
    // pause.
    EXPECT_EQ(0x1234, dev.SendUSB(0x3FF0C));
    ASSERT_EQ(1u, inst.words.size());
    EXPECT_EQ(0xFF0C, inst.words[0]);
    EXPECT_EQ(30u, sim.SleptMs() - slept);
}

}  // namespace
