// The USB driver access layer on the stand-in driver, and discovery of the instrument.
#include "sim_fixture.h"
#include "instrument/usbio.h"
#include "instrument/usbiopipe.h"
#include "instrument/usbtransferbufferpool.h"
#include <cstring>
#include <cwchar>
#include <set>
#include <vector>
#include <functional>

namespace {

const GUID* Guid() { return &UsbIoDriverInterfaceGuid; }

TEST_F(SimInstrumentTest, OpeningTwiceKeepsTheFirstHandle)
{
    sim.AddInstrument(1, true);
    HDEVINFO list = CUsbIo::CreateDeviceList(Guid());
    ASSERT_NE(nullptr, list);
    {
        CUsbIo io;
        EXPECT_EQ(0u, io.Open(0, list, Guid()));
        EXPECT_EQ(0xE0001107, io.Open(0, list, Guid()));
        EXPECT_TRUE(io.IsOpen());
        EXPECT_EQ(1, sim.OpenHandleCount());
        UsbDeviceDescriptor d = {};
        EXPECT_EQ(0u, io.GetDeviceDescriptor(&d));
        EXPECT_EQ(0x6A4B, d.idVendor);
        EXPECT_EQ(0x5A06, d.idProduct);
        EXPECT_NE(nullptr, io.GetDevicePathName());
    }
    EXPECT_EQ(0, sim.OpenHandleCount());
    CUsbIo::DestroyDeviceList(list);
}

TEST_F(SimInstrumentTest, DriverApiVersionMustBeTwoPointThirtyOrLater)
{
    sim.AddInstrument(2, true);
    struct Case {
        uint16_t version;
        DWORD result;
    } cases[] = {{0x0230, 0}, {0x02FF, 0}, {0x022F, 0xE000101C}, {0x0130, 0xE000101C}, {0x0330, 0xE000101C}};
    for (const Case& c : cases) {
        sim.SetApiVersion(c.version);
        CUsbIo io;
        EXPECT_EQ(c.result, io.Open(0, nullptr, nullptr)) << std::hex << c.version;
        EXPECT_EQ(c.result == 0, io.IsOpen());
        EXPECT_EQ(c.result == 0 ? 1 : 0, sim.OpenHandleCount());
    }
}

TEST_F(SimInstrumentTest, OpenByNameAndByListReportTheirErrors)
{
    sim.AddInstrument(0, true);
    CUsbIo io;
    EXPECT_EQ(0xE0001100, io.Open(3, nullptr, nullptr));   // "\\.\USBIO_Device3": no such device
    EXPECT_EQ(0u, io.Open(0, nullptr, nullptr));
    io.Close();
    HDEVINFO list = CUsbIo::CreateDeviceList(Guid());
    EXPECT_EQ(0xE0001104, io.Open(1, list, Guid()));
    EXPECT_EQ(0xE0001105, io.GetDevicePath(0, nullptr, Guid()));
    EXPECT_EQ(0xE0001105, io.GetDevicePath(0, list, nullptr));
    CUsbIo::DestroyDeviceList(list);
    EXPECT_EQ(0xE0001102, io.IoctlSync(IOCTL_UIO_RESET_PIPE, nullptr, 0, nullptr, 0, nullptr));
}

TEST_F(SimInstrumentTest, WithoutTheSetupLibraryDevicesAreOpenedByName)
{
    sim.AddInstrument(1, true);
    sim.SetSetupApiAvailable(false);
    EXPECT_EQ(nullptr, CUsbIo::CreateDeviceList(Guid()));
    CUsbIo io;
    EXPECT_EQ(0xE0001106, io.GetDevicePath(0, (HDEVINFO)0x1234, Guid()));
    CTdrDevice dev;   // without a list the search goes by "\\.\USBIO_Device%d"
    EXPECT_EQ(0, dev.GetConnectionState());
    EXPECT_EQ(1, dev.GetDeviceType());
    EXPECT_EQ(0, dev.SendUSB(0));
}

// A read that is not answered ends after its time-out with 0xE000100C and nothing moved; the
// transfer is cancelled and finished before the call returns.
TEST_F(SimInstrumentTest, UnansweredReadTimesOut)
{
    sim.AddInstrument(1, true);
    CUsbIoPipe pipe;
    ASSERT_EQ(0u, pipe.BindPipe(0, 0x86, nullptr, nullptr));
    EXPECT_EQ(0xE0001008, pipe.BindPipe(0, 0x88, nullptr, nullptr));   // bound already
    ASSERT_EQ(0u, pipe.ResetPipe());
    BYTE buf[68];
    DWORD n = sizeof(buf);
    ULONGLONG t0 = sim.Now();
    EXPECT_EQ(0xE000100C, pipe.TimedRead(buf, n, 3000));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(3000u, sim.Now() - t0);
    n = sizeof(buf);
    EXPECT_EQ(0xE000100C, pipe.TimedRead(buf, n, 250));
    EXPECT_EQ(3250u, sim.Now() - t0);
}

TEST_F(SimInstrumentTest, TransfersMoveTheirBytes)
{
    sim.AddInstrument(1, true);
    CUsbIoPipe cmd, rsp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    BYTE packet[68] = {0x58, 0, 0x00, 0x00};
    DWORD n = 68;
    EXPECT_EQ(0u, cmd.TimedWrite(packet, n, 3000));
    EXPECT_EQ(68u, n);
    BYTE answer[100] = {};
    n = 100;
    EXPECT_EQ(0u, rsp.TimedRead(answer, n, 3000));
    EXPECT_EQ(68u, n);
    EXPECT_EQ(0x58, answer[0]);
    // Reading on a write pipe is refused by the driver.
    n = 10;
    EXPECT_NE(0u, cmd.TimedRead(answer, n, 3000));
}

TEST(UsbIoErrorTextTest, FormatsCodeAndText)
{
    struct Case {
        DWORD code;
        int size;
        const wchar_t* text;
    } cases[] = {
        {0xE000100C, 128, L"Error code 0xE000100C: The request has been timed out."},
        {0xE0000100, 128, L"Error code 0xE0000100: USBD Error: No system memory."},
        {0xE0001000, 128, L"Error code 0xE0001000: Operation failed."},
        {0x00000000, 128, L"Error code 0x00000000: No error."},
        {0x00000005, 128, L"Error code 0x00000005: Windows system error code."},
        {0xE000101C, 11, L"Error code"},
    };
    for (const Case& c : cases) {
        wchar_t buf[128];
        wmemset(buf, L'#', 128);
        UsbIoErrorText(c.code, buf, c.size);
        EXPECT_STREQ(c.text, buf);
    }
}

// The product id decides the device type; the release number whether the firmware runs.
TEST_F(SimInstrumentTest, DiscoveryDecidesTypeAndState)
{
    struct Case {
        int type;
        bool configured;
        uint16_t unprogrammedBcd;
        int state;
    } cases[] = {
        {0, true, 0, 0}, {0, false, 0, 2}, {0, false, 1, 2},   // an FX2 is unconfigured whatever it says
        {1, true, 0, 0}, {1, false, 0, 2}, {2, true, 0, 0}, {2, false, 0, 2},
    };
    for (const Case& c : cases) {
        CSimUsbDriver s;
        IUsbDriver* old = SetUsbDriver(&s);
        s.AddInstrument(c.type, c.configured).SetUnprogrammedReleaseNumber(c.unprogrammedBcd);
        {
            CTdrDevice dev;
            EXPECT_EQ(c.type, dev.GetDeviceType()) << c.type << c.configured;
            EXPECT_EQ(c.state, dev.GetConnectionState()) << c.type << c.configured;
            EXPECT_EQ(c.configured || c.unprogrammedBcd ? 0 : 1, s.Instrument().configuration.interfaces[0].alternateSetting);
            EXPECT_EQ(64000u, s.Instrument().configuration.interfaces[0].maximumTransferSize);
            EXPECT_EQ(c.state, dev.Initialize());
        }
        EXPECT_EQ(0, s.OpenHandleCount());
        SetUsbDriver(old);
    }
}

TEST_F(SimInstrumentTest, DiscoveryTakesTheFirstMatchInProbeOrder)
{
    sim.AddInstrument(2, true);
    sim.AddInstrument(1, true);
    UseModelCalibration(0, sim.Instrument(1));
    CTdrDevice dev;
    EXPECT_EQ(1, dev.GetDeviceType());
    EXPECT_EQ(1, dev.Impl()->deviceNumber);
    double out[10];
    EXPECT_EQ(0, dev.PerformTest(0, 500, 10, out, nullptr));
    EXPECT_EQ(1, sim.Instrument(1).shots);
    EXPECT_EQ(0, sim.Instrument(0).shots);
}

// A failed bind leaves nothing half bound: the next transfer binds again and succeeds.
TEST_F(SimInstrumentTest, PipesAreBoundAgainAfterAFailedBind)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    inst.statusWord = 0x0042;
    CTdrDevice dev;
    sim.FailBinds(1);
    EXPECT_EQ(-1, dev.SendUSB(0));
    EXPECT_EQ(0, dev.Impl()->pipesBound);
    EXPECT_EQ(0x0042, dev.SendUSB(0));
    EXPECT_EQ(1, dev.Impl()->pipesBound);
}

}  // namespace

namespace {

TEST_F(SimInstrumentTest, PooledBuffersCarryOverlappedTransfers)
{
    sim.AddInstrument(1, true);
    CUsbTransferBufferPool pool;
    ASSERT_TRUE(pool.Allocate(68, 3));
    EXPECT_EQ(3, pool.CurrentCount());
    CUsbTransferBuffer* a = pool.Get();
    CUsbTransferBuffer* b = pool.Get();
    CUsbTransferBuffer* c = pool.Get();
    EXPECT_EQ(nullptr, pool.Get());
    EXPECT_EQ(0, pool.CurrentCount());
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a->Data(), b->Data());

    CUsbIoPipe cmd, rsp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    std::memset(a->Data(), 0, 68);
    ((BYTE*)a->Data())[0] = 0x93;
    a->m_dwBytesToTransfer = 68;
    cmd.Write(*a);
    EXPECT_EQ(0u, cmd.WaitForCompletion(*a, 3000));
    EXPECT_EQ(68u, a->m_dwBytesTransferred);
    b->m_dwBytesToTransfer = 68;
    rsp.Read(*b);
    EXPECT_EQ((DWORD)ERROR_IO_PENDING, b->m_dwStatus);   // started
    EXPECT_EQ(0u, rsp.WaitForCompletion(*b, 3000));
    EXPECT_EQ(0x93, ((BYTE*)b->Data())[0]);
    c->m_dwBytesToTransfer = 68;
    rsp.Read(*c);
    EXPECT_EQ(0xE000100C, rsp.WaitForCompletion(*c, 100));
    pool.Put(a);
    pool.Put(b);
    pool.Put(c);
    EXPECT_EQ(3, pool.CurrentCount());
}

// Each further control code of the driver goes out as one control-code call with the buffer
// sizes the code takes, hands back what the driver answered, and fails with the layer's own
// code when no device is open or with the driver's when the device has gone.
TEST_F(SimInstrumentTest, FurtherControlCodesAreThinCallsWithTheirSizes)
{
    BYTE buf[776] = {};
    BYTE req12[12] = {};
    DWORD dw = 0;
    uint16_t status = 0;
    uint8_t byte = 0;
    struct Case {
        const char* name;
        DWORD code, inSize, outSize;
        std::function<DWORD(CUsbIo&)> call;
    };
    const UsbFeatureRequest feature = {0, 1, 0};
    const UsbControlRequest control = {0x10000, 2, 0, 0, 0xA1, 0, 0};
    const UsbInterfaceSetting setting = {0, 1, 64000};
    const Case cases[] = {
        {"configuration descriptor", 0x80942006, 8, 9, [&](CUsbIo& io) { DWORD n = 9; return io.GetConfigurationDescriptor(buf, n, 0); }},
        {"string descriptor", 0x80942006, 8, 4, [&](CUsbIo& io) { DWORD n = 4; return io.GetStringDescriptor(buf, n, 0, 0); }},
        {"set descriptor", 0x80942009, 8, 12, [&](CUsbIo& io) { DWORD n = 12; return io.SetDescriptor(buf, n, 0, 1, 0, 0); }},
        {"set feature", 0x8094200C, 8, 0, [&](CUsbIo& io) { return io.SetFeature(feature); }},
        {"clear feature", 0x80942010, 8, 0, [&](CUsbIo& io) { return io.ClearFeature(feature); }},
        {"status", 0x80942014, 6, 2, [&](CUsbIo& io) { return io.GetStatus({0, 0}, status); }},
        {"configuration", 0x80942018, 0, 1, [&](CUsbIo& io) { return io.GetConfiguration(byte); }},
        {"interface", 0x8094201C, 2, 1, [&](CUsbIo& io) { return io.GetInterface(0, byte); }},
        {"send configuration descriptor", 0x80942020, 9, 0, [&](CUsbIo& io) { return io.SendConfigurationDescriptor(buf, 9); }},
        {"unconfigure", 0x80942028, 0, 0, [&](CUsbIo& io) { return io.Unconfigure(); }},
        {"set interface", 0x8094202C, 8, 0, [&](CUsbIo& io) { return io.SetInterface(setting); }},
        {"control request in", 0x80942032, 18, 16, [&](CUsbIo& io) { DWORD n = 16; return io.ControlRequestIn(buf, n, &control); }},
        {"device settings", 0x8094203C, 0, 8, [&](CUsbIo& io) { return io.GetDeviceSettings(buf); }},
        {"set device settings", 0x80942040, 8, 0, [&](CUsbIo& io) { return io.SetDeviceSettings(buf); }},
        {"configuration record", 0x80942050, 0, 776, [&](CUsbIo& io) { return io.GetConfigurationRecord(buf); }},
        {"reset device", 0x80942054, 0, 0, [&](CUsbIo& io) { return io.ResetDevice(); }},
        {"frame number", 0x80942058, 0, 4, [&](CUsbIo& io) { return io.GetFrameNumber(dw); }},
        {"set power state", 0x8094205C, 4, 0, [&](CUsbIo& io) { return io.SetPowerState(0); }},
        {"power state", 0x80942060, 0, 4, [&](CUsbIo& io) { return io.GetPowerState(dw); }},
        {"bandwidth", 0x80942064, 0, 16, [&](CUsbIo& io) { return io.GetBandwidth(buf); }},
        {"device flags", 0x80942068, 0, 16, [&](CUsbIo& io) { return io.GetDeviceFlags(buf); }},
        {"cycle port", 0x80942070, 0, 0, [&](CUsbIo& io) { return io.CyclePort(); }},
        {"unbind pipe", 0x8094207C, 0, 0, [&](CUsbIo& io) { return io.UnbindPipe(); }},
        {"abort pipe", 0x80942084, 0, 0, [&](CUsbIo& io) { return io.AbortPipe(); }},
        {"pipe settings", 0x8094208C, 0, 4, [&](CUsbIo& io) { return io.GetPipeSettings(dw); }},
        {"set pipe settings", 0x80942090, 4, 0, [&](CUsbIo& io) { return io.SetPipeSettings(1); }},
        {"start pipe statistics", 0x80942094, 12, 0, [&](CUsbIo& io) { return io.StartPipeStatistics(req12); }},
        {"query pipe statistics", 0x80942098, 4, 32, [&](CUsbIo& io) { return io.QueryPipeStatistics(0, buf); }},
        {"pipe control in", 0x809420A2, 12, 20, [&](CUsbIo& io) { DWORD n = 20; return io.PipeControlIn(req12, buf, n); }},
        {"pipe control out", 0x809420A5, 12, 20, [&](CUsbIo& io) { DWORD n = 20; return io.PipeControlOut(req12, buf, n); }},
        {"acquire device", 0x809420C8, 0, 0, [&](CUsbIo& io) { return io.AcquireDevice(); }},
        {"release device", 0x809420CC, 0, 0, [&](CUsbIo& io) { return io.ReleaseDevice(); }},
    };
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    CUsbIo closed;
    CUsbIo io;
    ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0xE0001102, c.call(closed));
        sim.ioctls.clear();
        EXPECT_EQ(0u, c.call(io));
        ASSERT_EQ(1u, sim.ioctls.size());
        EXPECT_EQ(c.code, sim.ioctls[0].code);
        EXPECT_EQ(c.inSize, sim.ioctls[0].inSize);
        EXPECT_EQ(c.outSize, sim.ioctls[0].outSize);
    }
    // What the driver answered comes back.
    dw = 0;
    ASSERT_EQ(0u, io.GetFrameNumber(dw));
    EXPECT_EQ(0x5B5A5958u, dw);   // the simulated driver's bytes 0x58 to 0x5B
    EXPECT_TRUE(io.IsHighSpeed());
    DWORD n = 4;
    ASSERT_EQ(0u, io.GetStringDescriptor(buf, n, 0, 0));
    EXPECT_EQ(4u, n);
    EXPECT_EQ(0x09, buf[2]);
    // A null buffer of a length is refused before the driver sees it.
    sim.ioctls.clear();
    n = 8;
    EXPECT_EQ(0xE0001105, io.ControlRequestIn(nullptr, n, &control));
    EXPECT_EQ(0xE0001105, io.SendConfigurationDescriptor(nullptr, 9));
    EXPECT_TRUE(sim.ioctls.empty());
    // A device that has gone: the driver's error comes back.
    inst.Unplug();
    for (const Case& c : cases)
        EXPECT_EQ(0xE000100A, c.call(io)) << c.name;
    EXPECT_FALSE(io.IsHighSpeed());
}

}  // namespace

namespace {

// The simulated driver, keeping the kernel events it was asked for until they are closed.
class EventCountingDriver : public CSimUsbDriver {
public:
    HANDLE CreateEvent(BOOL manualReset, BOOL initialState) override
    {
        HANDLE h = CSimUsbDriver::CreateEvent(manualReset, initialState);
        ++created;
        open.insert(h);
        return h;
    }
    BOOL CloseHandle(HANDLE h) override
    {
        open.erase(h);
        return CSimUsbDriver::CloseHandle(h);
    }
    int created = 0;
    std::set<HANDLE> open;
};

// Installs a driver for one scope.
struct DriverInstalled {
    explicit DriverInstalled(IUsbDriver* driver) : old(SetUsbDriver(driver)) {}
    ~DriverInstalled() { SetUsbDriver(old); }
    IUsbDriver* old;
};

// A pipe's timed transfers wait on one event of the pipe, made at its first transfer and
// closed with it: none is made per transfer, and no wait sees the signal of an earlier
// transfer, whether that one was answered or timed out and cancelled.
TEST_F(SimInstrumentTest, TimedTransfersReuseOneEventOfThePipe)
{
    EventCountingDriver driver;
    DriverInstalled installed(&driver);
    driver.AddInstrument(1, true);
    {
        CUsbIoPipe cmd, rsp;
        ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
        ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
        const int afterOpen = driver.created;   // each object's event for its control codes
        BYTE packet[68] = {0x58};
        BYTE answer[68] = {};
        struct Step {
            bool command;          // write a command first, so that the read is answered
            DWORD result;
            DWORD moved;
        } steps[] = {{true, 0, 68}, {true, 0, 68}, {false, 0xE000100C, 0}, {true, 0, 68}, {false, 0xE000100C, 0},
                     {false, 0xE000100C, 0}, {true, 0, 68}};
        int i = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(i++);
            if (s.command) {
                DWORD n = sizeof(packet);
                EXPECT_EQ(0u, cmd.TimedWrite(packet, n, 3000));
                EXPECT_EQ(68u, n);
            }
            DWORD n = sizeof(answer);
            answer[0] = 0;
            EXPECT_EQ(s.result, rsp.TimedRead(answer, n, 250));
            EXPECT_EQ(s.moved, n);
            EXPECT_EQ(s.moved ? 0x58 : 0, answer[0]);
        }
        EXPECT_EQ(driver.created - afterOpen, 2);   // one per pipe, for all its transfers
    }
    EXPECT_TRUE(driver.open.empty());

    // Measurements: no event at all once the instrument's pipes have made theirs.
    UseModelCalibration(0, driver.Instrument());
    {
        CTdrDevice dev;
        std::vector<double> out(100);
        ASSERT_EQ(0, dev.PerformTest(0, 0, 100, out.data(), nullptr));
        const int afterFirst = driver.created;
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(0, dev.PerformTest(0, 0, 100, out.data(), nullptr));
        EXPECT_EQ(driver.created, afterFirst);
    }
    EXPECT_TRUE(driver.open.empty());
}

}  // namespace

namespace {

// Every way a driver can end a timed transfer, for a read and for a write: it finishes within
// the call that starts it, later while the caller waits, after the time-out, never, or it
// signals its event before it has ended. Whatever the way, the call returns only once the
// transfer has ended (no transfer is left pending) and the caller's buffer holds what the
// transfer moved and nothing else: a driver finishing a leftover transfer afterwards
// (CompleteAllPending writes into the buffer of any still pending) changes nothing.
TEST_F(SimInstrumentTest, EveryTimedTransferEndsBeforeItsBufferIsGivenBack)
{
    CSimTdrInstrument& inst = sim.AddInstrument(1, true);
    CUsbIoPipe cmd, rsp;
    ASSERT_EQ(0u, cmd.BindPipe(0, 0x02, nullptr, nullptr));
    ASSERT_EQ(0u, rsp.BindPipe(0, 0x86, nullptr, nullptr));
    using C = SimCompletion;
    const DWORD timeout = 250;
    const struct Case {
        const char* name;
        std::vector<SimCompletion> cycle;   // the transfers in turn; the last one is checked
        bool moves;                         // it ends complete within the time-out
        ULONGLONG took;                     // on the driver's clock
    } cases[] = {
        {"queued", {{C::Queued, 0}}, true, 0},
        {"at once", {{C::AtOnce, 0}}, true, 0},
        {"later, within the time-out", {{C::Later, 200}}, true, 200},
        {"later, after the time-out", {{C::Later, 400}}, false, timeout},
        {"never", {{C::Later, INFINITE}}, false, timeout},
        {"signalled early, ended within the time-out", {{C::EarlySignal, 100}}, true, 100},
        {"signalled early, never ended", {{C::EarlySignal, INFINITE}}, false, timeout},
        // The first transfer finishes at once and leaves the event signalled; the next one must
        // not take that signal for its own end.
        {"at once, then later", {{C::AtOnce, 0}, {C::Later, 200}}, true, 200},
        {"at once, then never", {{C::AtOnce, 0}, {C::Later, INFINITE}}, false, timeout},
    };
    for (const Case& c : cases) {
        for (bool read : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (read ? ", read" : ", write"));
            for (size_t k = 0; k < c.cycle.size(); ++k) {
                const bool last = k + 1 == c.cycle.size();
                sim.SetCompletions({});
                BYTE packet[68] = {0x58, 0, (BYTE)(0x10 + k)};
                if (read) {   // the request whose answer is read
                    DWORD n = 68;
                    ASSERT_EQ(0u, cmd.TimedWrite(packet, n, timeout));
                }
                sim.SetCompletions({c.cycle[k]});
                BYTE buffer[68];
                std::memset(buffer, 0xEE, sizeof buffer);
                if (!read)
                    std::memcpy(buffer, packet, sizeof packet);
                const std::vector<BYTE> before(buffer, buffer + 68);
                const size_t commandsBefore = inst.commands.size();
                const ULONGLONG t0 = sim.Now();
                DWORD n = 68;
                const DWORD r = read ? rsp.TimedRead(buffer, n, timeout) : cmd.TimedWrite(buffer, n, timeout);
                const std::vector<BYTE> after(buffer, buffer + 68);
                EXPECT_EQ(0, sim.PendingTransfers());
                sim.SetCompletions({});
                sim.CompleteAllPending();
                EXPECT_EQ(after, std::vector<BYTE>(buffer, buffer + 68)) << "written after the call returned";
                if (!last)
                    continue;
                EXPECT_EQ(c.moves ? 0u : 0xE000100Cu, r);
                EXPECT_EQ(c.moves ? 68u : 0u, n);
                EXPECT_EQ(c.took, sim.Now() - t0);
                if (read) {
                    // The answer to this request (it echoes the request's first payload byte).
                    EXPECT_EQ(c.moves ? 0x10 + k : 0xEE, (size_t)after[1]);
                    if (!c.moves) {
                        EXPECT_EQ(before, after);
                    }
                } else {
                    EXPECT_EQ(commandsBefore + (c.moves ? 1 : 0), inst.commands.size());
                }
            }
            // Whatever was left waiting is read away before the next case.
            for (DWORD n = 68; rsp.TimedRead(std::vector<BYTE>(68).data(), n, 10) == 0; n = 68) {
            }
        }
    }
}

// Every way a driver can end a control request: within the call, later, never, or with its
// event signalled before it has ended, also after a request that left the event signalled.
// Control requests wait without a time-out; whatever the way, the call returns only once the
// request has ended (none is left pending: one that never ends is cancelled and waited for),
// and the caller's buffer holds what the request returned and nothing else.
TEST_F(SimInstrumentTest, EveryControlRequestEndsBeforeItsBufferIsGivenBack)
{
    sim.AddInstrument(1, true);
    CUsbIo io;
    ASSERT_EQ(0u, io.Open(0, nullptr, nullptr));
    UsbDeviceDescriptor descriptor = {};
    ASSERT_EQ(0u, io.GetDeviceDescriptor(&descriptor));
    const std::vector<BYTE> answer((const BYTE*)&descriptor, (const BYTE*)&descriptor + sizeof descriptor);
    using C = SimCompletion;
    const struct Case {
        const char* name;
        std::vector<SimCompletion> cycle;   // the requests in turn; the last one is checked
        bool ends;                          // it ends complete
        ULONGLONG took;                     // on the driver's clock
    } cases[] = {
        {"queued", {{C::Queued, 0}}, true, 0},
        {"at once", {{C::AtOnce, 0}}, true, 0},
        {"later", {{C::Later, 200}}, true, 200},
        {"much later", {{C::Later, 60000}}, true, 60000},
        {"never", {{C::Later, INFINITE}}, false, 0},
        {"signalled early, ended later", {{C::EarlySignal, 100}}, true, 100},
        {"signalled early, never ended", {{C::EarlySignal, INFINITE}}, false, 0},
        // The first request ends at once and leaves the event signalled; the next one must not
        // take that signal for its own end.
        {"at once, then later", {{C::AtOnce, 0}, {C::Later, 200}}, true, 200},
        {"at once, then never", {{C::AtOnce, 0}, {C::Later, INFINITE}}, false, 0},
        {"at once, then signalled early", {{C::AtOnce, 0}, {C::EarlySignal, 50}}, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.SetControlCompletions(c.cycle);
        for (size_t k = 0; k < c.cycle.size(); ++k) {
            BYTE buffer[64];
            std::memset(buffer, 0xEE, sizeof buffer);
            DWORD length = sizeof buffer;
            const ULONGLONG t0 = sim.Now();
            const DWORD r = io.GetDescriptor(buffer, length, 0, 1, 0, 0);
            const std::vector<BYTE> after(buffer, buffer + sizeof buffer);
            EXPECT_EQ(0, sim.PendingTransfers());
            sim.CompleteAllPending();
            EXPECT_EQ(after, std::vector<BYTE>(buffer, buffer + sizeof buffer)) << "written after the call returned";
            if (k + 1 < c.cycle.size())
                continue;
            std::vector<BYTE> expected(answer);
            expected.resize(sizeof buffer, 0xEE);
            if (c.ends) {
                EXPECT_EQ(0u, r);
                EXPECT_EQ(sizeof descriptor, length);
                EXPECT_EQ(expected, after);
            } else {
                EXPECT_NE(0u, r);
                EXPECT_EQ(std::vector<BYTE>(sizeof buffer, 0xEE), after);
            }
            EXPECT_EQ(c.took, sim.Now() - t0);
        }
    }
    sim.SetControlCompletions({});
    EXPECT_EQ(0u, io.GetDeviceDescriptor(&descriptor));
}

// The instrument reached through a driver that ends its transfers every way in turn: start-up,
// a measurement and a page written and read back give what the plainest driver gives.
TEST_F(SimInstrumentTest, AnInstrumentWorksWhateverWayItsTransfersEnd)
{
    using C = SimCompletion;
    CSimTdrInstrument& inst = sim.AddInstrument(2, true);
    UseModelCalibration(0);
    sim.SetCompletions({{C::AtOnce, 0}, {C::Queued, 0}, {C::Later, 40}, {C::EarlySignal, 15}, {C::AtOnce, 0}});
    sim.SetControlCompletions({{C::AtOnce, 0}, {C::Later, 25}, {C::AtOnce, 0}, {C::EarlySignal, 5}, {C::Queued, 0}});
    CTdrDevice dev;
    ASSERT_EQ(0, dev.Initialize());
    UseModelCalibration(0);
    std::vector<double> out(1000);
    ASSERT_EQ(0, dev.PerformTest(0, 500, 1000, out.data(), nullptr));
    // What the connection's start and its first acquisition spent looking for answers and blocks
    // a previous run left on the pipes; from here on nothing waits for an answer that does not
    // come.
    const ULONGLONG looked = sim.TimedOutMs();
    double mean = 0.0;
    for (double z : out)
        mean += z / out.size();
    EXPECT_NEAR(50.0, mean, 0.3);
    BYTE page[64], back[64] = {};
    for (int i = 0; i < 64; ++i)
        page[i] = (BYTE)(3 * i + 1);
    ASSERT_EQ(0, dev.WriteData(120, page));
    ASSERT_EQ(0, dev.ReadData(120, back));
    EXPECT_EQ(0, std::memcmp(page, back, 64));
    EXPECT_EQ(0, sim.PendingTransfers());
    EXPECT_EQ(looked, sim.TimedOutMs());
    (void)inst;
}

}  // namespace
