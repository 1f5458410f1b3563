/*
 * Tests the foot switch device classes against a simulated I/O module that is swapped in through a
 * seam, covering both access paths: the USBIODS packet driver and the HID module. Each fixture
 * test calls Use to install a RecordingModule, which keeps message boxes and timer stops as data
 * instead of acting on them; TearDown removes the seam again. Poller makes the same calls the main
 * frame makes: it opens USBIODS first and falls back to HID, and each poll yields the input bits
 * active low, which Pressed turns into a two-character string. Tests drive the module with Press,
 * Release, Unplug and StopAnswering, then check the packets, feature reports, handles, lists and
 * messages it recorded. The last test uses a real MFC main window to show that the poll timer is
 * killed.
 */
#include <gtest/gtest.h>
#include "afxwin.h"
#include "instrument/usbhiddevice.h"
#include "instrument/usbiodsdevice.h"
#include "platform/iomodule/simulatediomodule.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The simulated module with the user's side recorded instead of shown.
class RecordingModule : public SimulatedIoModule
{
public:
    using SimulatedIoModule::SimulatedIoModule;
    // One ShowMessage call, kept as its three arguments.
    struct Message { std::wstring text, caption; UINT type; };
    std::vector<Message> messages;
    std::vector<UINT_PTR> timersStopped;

    // Answers IDOK, as if the user had pressed OK, so the caller carries on without a dialog
    // appearing.
    int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type) override
    {
        messages.push_back({text, caption, type});
        return IDOK;
    }
    // Keeps the id and reports success without touching any window, so tests can check which timer
    // the device code asked to stop.
    BOOL StopTimer(UINT_PTR id) override
    {
        timersStopped.push_back(id);
        return TRUE;
    }
};

class FootSwitch : public ::testing::Test
{
protected:
    // Builds a fresh module on each call, so each loop iteration starts with no recorded messages,
    // handles or packets; the seam points at it before the test creates any device.
    void Use(SimulatedIoModule::Access access)
    {
        module.reset(new RecordingModule(access));
        InstallIoModuleSeam(module.get());
    }
    // Clears the seam so that nothing reaches the module after the fixture destroys it.
    void TearDown() override { InstallIoModuleSeam(nullptr); }
    std::unique_ptr<RecordingModule> module;
};

// One poll as the main frame makes it; returns the input bits (active low) or -1 when the
// module could not be read.
struct Poller
{
    // Set by Open and read by Poll, so Open must run before the first Poll.
    bool usbiods;
    CUsbIodsDevice iods;
    CUsbHidDevice hid;
    // Reused across polls; SendPacket writes its answer back into this same structure.
    UsbIodsPacket packet = {};

    // Tries the first USBIODS device and otherwise the HID module, which counts as opened only
    // when OpenFootSwitch returns 0, the handle is open and the information read succeeds.
    bool Open()
    {
        CString paths[CUsbIodsDevice::MaxDevices];
        int n = iods.EnumerateDevices(paths);
        if (n > 0 && iods.Open(paths[0])) {
            usbiods = true;
            return true;
        }
        usbiods = false;
        BYTE info[16];
        return hid.OpenFootSwitch() == 0 && hid.IsOpen() && hid.GetInfo(info) == 0;
    }
    int Poll()
    {
        if (usbiods) {
            // Request value 11 asks for the inputs; the answer overwrites byte 0, for example 0xFE
            // when only input 0 is pressed.
            packet.wValue = 11;
            packet.wIndex = 0;
            iods.SendPacket(packet);
            return reinterpret_cast<BYTE*>(&packet)[0];
        }
        int word = 0;
        // A failed read returns 0, and both of its low bits then read as pressed.
        if (hid.ReadPorts(word) != 0)
            return 0;
        // The HID word has a set bit for a pressed input, so it is inverted to match the
        // active-low USBIODS byte.
        return ~word;
    }
};

// Pressed pedals as the main frame reads them: bit clear = pressed.
std::string Pressed(int flags)
{
    // Example: 0xFE has bit 0 clear and bit 1 set, which gives "0-".
    std::string s;
    s += (flags & 1) ? '-' : '0';
    s += (flags & 2) ? '-' : '1';
    return s;
}

struct Step { char action; int input; const char* pressed; };   // action 'p'ress or 'r'elease
struct Sequence { const char* name; std::vector<Step> steps; };

// Each step names the pedal to press or release and the Pressed string expected from the poll that
// follows it; a repeated press and a release without a press must leave the state unchanged.
const std::vector<Sequence> kSequences = {
    {"input 0 alone", {{'p', 0, "0-"}, {'r', 0, "--"}}},
    {"input 1 alone", {{'p', 1, "-1"}, {'r', 1, "--"}}},
    {"both, released in press order",
     {{'p', 0, "0-"}, {'p', 1, "01"}, {'r', 0, "-1"}, {'r', 1, "--"}}},
    {"both, released in reverse order",
     {{'p', 1, "-1"}, {'p', 0, "01"}, {'r', 0, "-1"}, {'r', 1, "--"}}},
    {"pressing a held pedal again changes nothing",
     {{'p', 0, "0-"}, {'p', 0, "0-"}, {'r', 1, "0-"}, {'r', 0, "--"}}},
    {"release without press", {{'r', 0, "--"}, {'r', 1, "--"}}},
};

// Every sequence runs on both access paths and starts from "--"; afterwards no message may have
// been shown and no enumeration list may be left open.
TEST_F(FootSwitch, PressSequencesGiveActiveLowInputsOnBothAccessPaths)
{
    for (auto access : {SimulatedIoModule::Usbiods, SimulatedIoModule::Hid}) {
        for (const Sequence& seq : kSequences) {
            SCOPED_TRACE(std::string(access == SimulatedIoModule::Usbiods ? "USBIODS: " : "HID: ") +
                         seq.name);
            Use(access);
            Poller poller;
            ASSERT_TRUE(poller.Open());
            // Open must choose the path that matches the kind of module installed.
            EXPECT_EQ(access == SimulatedIoModule::Usbiods, poller.usbiods);
            EXPECT_EQ("--", Pressed(poller.Poll()));
            for (const Step& st : seq.steps) {
                if (st.action == 'p')
                    module->Press(st.input);
                else
                    module->Release(st.input);
                EXPECT_EQ(st.pressed, Pressed(poller.Poll()));
            }
            EXPECT_TRUE(module->messages.empty());
            EXPECT_EQ(0, module->listsOpen());
        }
    }
}

// Checks the setup bytes the device class puts on the wire and that the answer replaces the
// caller's packet contents.
TEST_F(FootSwitch, PacketGoesOutAsTheDriverExpectsAndAnswersInPlace)
{
    Use(SimulatedIoModule::Usbiods);
    CUsbIodsDevice dev;
    CString paths[CUsbIodsDevice::MaxDevices];
    ASSERT_EQ(1, dev.EnumerateDevices(paths));
    EXPECT_NE(-1, paths[0].Find(L"{b5157d69-75f8-11d3-8ce0-00207815e611}"));
    ASSERT_TRUE(dev.Open(paths[0]));

    UsbIodsPacket packet;
    memset(&packet, 0xAA, sizeof packet);   // stale bytes the send must overwrite
    packet.wValue = 11;
    packet.wIndex = 0;
    module->Press(0);
    ASSERT_EQ(1, dev.SendPacket(packet));
    ASSERT_EQ(1u, module->packets.size());
    // All eight recorded bytes must match, with the request value 11 in byte 2.
    const BYTE expected[8] = {8, 18, 11, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(expected, module->packets[0].bytes, 8));
    EXPECT_EQ(0xFE, reinterpret_cast<BYTE*>(&packet)[0]);   // input 0 pressed, input 1 not
    // The first Close reports 1; the second finds nothing open and reports 0.
    EXPECT_EQ(1, dev.Close());
    EXPECT_EQ(0, dev.Close());
    EXPECT_EQ(0, module->openHandles());
}

// When only a foreign HID device is present, opening fails without any message or leaked handle,
// and the HID read and info calls on the unopened object both return 1.
TEST_F(FootSwitch, NoModuleOpensNothingAndSaysNothing)
{
    Use(SimulatedIoModule::Absent);
    module->AddOtherHidDevice(0x046D, 0xC077);   // a mouse
    Poller poller;
    EXPECT_FALSE(poller.Open());
    EXPECT_FALSE(poller.hid.IsOpen());
    EXPECT_TRUE(module->messages.empty());
    EXPECT_EQ(0, module->openHandles());
    EXPECT_EQ(0, module->listsOpen());
    int word = 0x1234;
    EXPECT_EQ(1, poller.hid.ReadPorts(word));
    BYTE info[16];
    EXPECT_EQ(1, poller.hid.GetInfo(info));
}

// Both failure kinds are covered: the first failed send shows one error, stops the poll timer and
// closes the handle; a second send reports that the device is not open and stops no timer.
TEST_F(FootSwitch, UsbiodsModuleThatStopsAnsweringDisablesPollingAfterOneMessage)
{
    for (bool unplug : {true, false}) {
        SCOPED_TRACE(unplug ? "unplugged" : "not answering");
        Use(SimulatedIoModule::Usbiods);
        Poller poller;
        ASSERT_TRUE(poller.Open());
        module->Press(1);
        EXPECT_EQ("-1", Pressed(poller.Poll()));
        if (unplug)
            module->Unplug();
        else
            module->StopAnswering();

        UsbIodsPacket packet = {};
        packet.wValue = 11;
        EXPECT_EQ(0, poller.iods.SendPacket(packet));
        // A failed send leaves the request type in byte 0: no pedal reads as pressed alone.
        EXPECT_EQ(0, reinterpret_cast<BYTE*>(&packet)[0] & 3);
        ASSERT_EQ(1u, module->messages.size());
        EXPECT_EQ(L"Failed to send USBIODS packet! Timer Disabled", module->messages[0].caption);
        EXPECT_FALSE(module->messages[0].text.empty());
        EXPECT_TRUE(module->messages[0].type & MB_ICONERROR);
        EXPECT_EQ(std::vector<UINT_PTR>{1028}, module->timersStopped);
        EXPECT_FALSE(poller.iods.IsOpen());
        EXPECT_EQ(0, module->openHandles());

        // Sending again (the timer is off, so only a stray caller would) just reports it.
        EXPECT_EQ(0, poller.iods.SendPacket(packet));
        ASSERT_EQ(2u, module->messages.size());
        EXPECT_EQ(L"SendPacket Failed!", module->messages[1].caption);
        EXPECT_EQ(L"Device not open!", module->messages[1].text);
        EXPECT_EQ(1u, module->timersStopped.size());
    }
}

// A HID read failure is silent: no message, no timer stop, and the handle stays open.
TEST_F(FootSwitch, HidModuleThatStopsAnsweringReadsAsNoPedalWithoutMessage)
{
    for (bool unplug : {true, false}) {
        SCOPED_TRACE(unplug ? "unplugged" : "not answering");
        Use(SimulatedIoModule::Hid);
        Poller poller;
        ASSERT_TRUE(poller.Open());
        module->Press(0);
        EXPECT_EQ("0-", Pressed(poller.Poll()));
        if (unplug)
            module->Unplug();
        else
            module->StopAnswering();
        int word = 0;
        EXPECT_EQ(1, poller.hid.ReadPorts(word));
        // Poll itself returns 0 here because ReadPorts fails.
        EXPECT_EQ(0, poller.Poll() & 3);   // nothing read: both bits 0, no message sent
        EXPECT_TRUE(module->messages.empty());
        EXPECT_TRUE(module->timersStopped.empty());
        EXPECT_TRUE(poller.hid.IsOpen());   // the program never closes the HID module
    }
}

TEST_F(FootSwitch, UsbiodsOpenFailureShowsSystemText)
{
    Use(SimulatedIoModule::Usbiods);
    CString paths[CUsbIodsDevice::MaxDevices];
    ASSERT_EQ(1, CUsbIodsDevice().EnumerateDevices(paths));
    CUsbIodsDevice first, second;
    ASSERT_TRUE(first.Open(paths[0]));
    EXPECT_FALSE(second.Open(paths[0]));   // opened without sharing by the first
    EXPECT_FALSE(second.IsOpen());
    ASSERT_EQ(1u, module->messages.size());
    EXPECT_EQ(L"Failed to open Device", module->messages[0].caption);
    EXPECT_FALSE(module->messages[0].text.empty());

    // After unplugging, enumeration finds no device and still releases its list.
    module->Unplug();
    EXPECT_EQ(0, CUsbIodsDevice().EnumerateDevices(paths));
    EXPECT_EQ(0, module->listsOpen());
}

// A failing CloseDevice is reported once and still leaves the object closed, so a second Close
// returns 0 without another message.
TEST_F(FootSwitch, UsbiodsCloseFailureIsShownAndTheHandleDropped)
{
    struct FailingClose : RecordingModule {
        FailingClose() : RecordingModule(Usbiods) {}
        BOOL CloseDevice(HANDLE h) override
        {
            // The base close runs first so the simulator releases its handle; the failure is then
            // reported through the last error.
            SimulatedIoModule::CloseDevice(h);
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    } failing;
    InstallIoModuleSeam(&failing);
    CString paths[CUsbIodsDevice::MaxDevices];
    CUsbIodsDevice dev;
    ASSERT_EQ(1, dev.EnumerateDevices(paths));
    ASSERT_TRUE(dev.Open(paths[0]));
    EXPECT_EQ(0, dev.Close());
    EXPECT_FALSE(dev.IsOpen());
    ASSERT_EQ(1u, failing.messages.size());
    EXPECT_EQ(L"Failed to close Device", failing.messages[0].caption);
    EXPECT_EQ(0, dev.Close());
    EXPECT_EQ(1u, failing.messages.size());
}

TEST_F(FootSwitch, HidOpenMatchesIdsAndInformationWords)
{
    // The module's information words: int32 at offset 0 and at offset 8.
    const BYTE info[16] = {104, 0x80, 0xB0, 0, 1, 2, 0, 0, 0x39, 0x30, 0, 0, 0, 0, 0, 0};
    // A zero information argument matches any module, as the cases show; a nonzero one that
    // differs from the module's word makes Open fail.
    const int word0 = 0x00B08068, word8 = 0x3039;
    struct Case { USHORT vendor, product; int info1, info2; int result; } cases[] = {
        {0x0FC5, 0xB080, 0, 0, 0},
        {0x0FC5, 0xB080, word0, 0, 0},
        {0x0FC5, 0xB080, 0, word8, 0},
        {0x0FC5, 0xB080, word0, word8, 0},
        {0x0FC5, 0xB080, word0, word8 + 1, 1},
        {0x0FC5, 0xB080, word0 + 1, 0, 1},
        {0x0FC5, 0xB081, 0, 0, 1},
        {0x0FC6, 0xB080, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.vendor << ":" << c.product << " "
                                          << c.info1 << " " << c.info2);
        Use(SimulatedIoModule::Hid);
        // Decoy devices: only the exact vendor and product pair may stay open, and every other
        // handle must be closed again.
        module->AddOtherHidDevice(0x046D, 0xC077);
        module->AddOtherHidDevice(0x0FC5, 0xB082);   // another module of the maker
        module->SetInfo(info);
        CUsbHidDevice hid;
        EXPECT_EQ(c.result, hid.Open(c.vendor, c.product, c.info1, c.info2));
        EXPECT_EQ(c.result == 0, hid.IsOpen());
        EXPECT_EQ(c.result == 0 ? 1 : 0, module->openHandles());   // the others were closed
        EXPECT_EQ(0, module->listsOpen());
        if (c.result == 0) {
            EXPECT_EQ(1u, module->inputBuffers);
            EXPECT_NE(nullptr, wcsstr(hid.DevicePath(), L"vid_0fc5&pid_b080"));
            BYTE got[16];
            // A null buffer is rejected with 1 before any read.
            EXPECT_EQ(1, hid.GetInfo(nullptr));
            ASSERT_EQ(0, hid.GetInfo(got));
            EXPECT_EQ(0, memcmp(info, got, 16));
        }
    }
}

TEST_F(FootSwitch, HidWritePortsSendsTheReportSequenceOfEachMode)
{
    // Port p sets bit 1 << p; for example port 2 gives 4. Mode 1 sends that bit twice in byte 2,
    // mode 0 moves it to byte 3 in the second send, and mode 2 sends a third report like the
    // first.
    struct Case { int port, mode; std::vector<std::vector<int>> sends; } cases[] = {
        {0, 1, {{101, 20, 1, 0}, {101, 12, 1, 0}}},
        {1, 0, {{101, 20, 2, 0}, {101, 12, 0, 2}}},
        {2, 2, {{101, 20, 4, 0}, {101, 12, 0, 4}, {101, 20, 4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "port " << c.port << " mode " << c.mode);
        Use(SimulatedIoModule::Hid);
        CUsbHidDevice hid;
        ASSERT_EQ(0, hid.OpenFootSwitch());
        EXPECT_EQ(0, hid.WritePorts(c.port, c.mode));
        ASSERT_EQ(c.sends.size(), module->featuresSet.size());
        for (size_t i = 0; i < c.sends.size(); ++i) {
            ASSERT_EQ(8u, module->featuresSet[i].size());
            for (size_t b = 0; b < 4; ++b)
                EXPECT_EQ(c.sends[i][b], module->featuresSet[i][b]) << "send " << i << " byte " << b;
        }
    }
    // Without an open module there is nothing to switch and nothing is sent: 0. A port outside
    // 0 to 2 and a module that is gone are failures.
    Use(SimulatedIoModule::Hid);
    CUsbHidDevice hid;
    // Not opened yet, so the call returns 0 and sends nothing.
    EXPECT_EQ(0, hid.WritePorts(0, 1));
    EXPECT_TRUE(module->featuresSet.empty());
    ASSERT_EQ(0, hid.OpenFootSwitch());
    EXPECT_EQ(1, hid.WritePorts(3, 1));
    module->Unplug();
    EXPECT_EQ(1, hid.WritePorts(0, 1));
    // After the unplug, Close still reports 1 once and 0 on the repeat.
    EXPECT_EQ(1, hid.Close());
    EXPECT_EQ(0, hid.Close());
}

TEST_F(FootSwitch, SimulatorStandsInOnlyWhenAskedFor)
{
    // With the seam cleared, the environment variable alone decides: a non-empty value selects the
    // simulator and an empty one does not.
    InstallIoModuleSeam(nullptr);
    _wputenv_s(L"PELTA_SIMULATOR", L"1");
    EXPECT_NE(nullptr, dynamic_cast<SimulatedIoModule*>(&IoModuleInForce()));
    _wputenv_s(L"PELTA_SIMULATOR", L"");
    EXPECT_EQ(nullptr, dynamic_cast<SimulatedIoModule*>(&IoModuleInForce()));
}

} // namespace

namespace {

// Only the message box is recorded: the timer is stopped on the application's main window
// the way the program does it.
class MessageOnlyModule : public SimulatedIoModule
{
public:
    // Fixed to the USBIODS path because this test only exercises packet sending.
    MessageOnlyModule() : SimulatedIoModule(Usbiods) {}
    int messages = 0;
    // StopTimer is not overridden, so the base behaviour acts on the real main window.
    int ShowMessage(LPCWSTR, LPCWSTR, UINT) override
    {
        ++messages;
        return IDOK;
    }
};

// A message-only window is made the application's main window and given the poll timer, so that
// the failure path has a real timer to kill.
TEST(FootSwitchPolling, FailedPacketStopsThePollTimerOfTheMainWindow)
{
    CWinApp app(L"FootSwitchTest");
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"main", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    CWnd main;
    main.Attach(hwnd);
    app.m_pMainWnd = &main;
    ASSERT_NE(0u, SetTimer(hwnd, CUsbIodsDevice::PollTimerId, 100, nullptr));

    MessageOnlyModule module;
    InstallIoModuleSeam(&module);
    CString paths[CUsbIodsDevice::MaxDevices];
    CUsbIodsDevice dev;
    ASSERT_EQ(1, dev.EnumerateDevices(paths));
    ASSERT_TRUE(dev.Open(paths[0]));
    module.Unplug();
    UsbIodsPacket packet = {};
    packet.wValue = 11;
    EXPECT_EQ(0, dev.SendPacket(packet));
    EXPECT_EQ(1, module.messages);
    // The timer is gone: killing it again fails.
    EXPECT_FALSE(KillTimer(hwnd, CUsbIodsDevice::PollTimerId));
    InstallIoModuleSeam(nullptr);

    // The main window pointer is cleared and the handle detached before DestroyWindow, so the CWnd
    // and CWinApp destructors find no window still attached.
    app.m_pMainWnd = nullptr;
    main.Detach();
    DestroyWindow(hwnd);
}

} // namespace
