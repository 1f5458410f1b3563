// The seam's default, the real Win32 calls: on a machine without the instrument's driver
// the program sees no instrument and every member fails quietly.
#include <gtest/gtest.h>
#include "instrument/tdrdevice.h"
#include "instrument/usbio.h"
#include "platform/usbdriver/win32usbdriver.h"

namespace {

// Each test installs the real Win32 driver through SetUsbDriver and puts back whichever driver was
// installed before, so tests that follow see the same driver as they did before. The tests check
// that, on a machine without the instrument's driver, a device list can still be created, but
// opening fails with set codes and the device members report failure, and that the clock and
// events behave like the system ones.
class Win32DriverTest : public ::testing::Test {
protected:
    void SetUp() override { m_old = SetUsbDriver(&win32); }
    void TearDown() override { SetUsbDriver(m_old); }
    CWin32UsbDriver win32;

private:
    IUsbDriver* m_old = nullptr;
};

TEST_F(Win32DriverTest, NoDriverMeansNoInstrument)
{
    EXPECT_TRUE(win32.SetupApiAvailable());
    HDEVINFO list = CUsbIo::CreateDeviceList(&UsbIoDriverInterfaceGuid);
    ASSERT_NE(nullptr, list);
    CUsbIo io;
    // Index 0 in a list that holds no instrument fails with this code.
    EXPECT_EQ(0xE0001104, io.Open(0, list, &UsbIoDriverInterfaceGuid));
    CUsbIo::DestroyDeviceList(list);
    // A null list and interface fail with a different code, and io stays closed.
    EXPECT_EQ(0xE0001100, io.Open(0, nullptr, nullptr));
    EXPECT_FALSE(io.IsOpen());

    CTdrDevice dev;
    EXPECT_EQ(3, dev.GetConnectionState());
    EXPECT_EQ(-1, dev.GetDeviceType());
    double out[4];
    EXPECT_EQ(1, dev.PerformTest(0, 0, 4, out, nullptr));
    EXPECT_EQ(-1, dev.SendUSB(0));
}

TEST_F(Win32DriverTest, ClockAndEventsAreTheSystemOnes)
{
    ULONGLONG t0 = win32.GetTickCount();
    HANDLE e = win32.CreateEvent(FALSE, FALSE);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, win32.WaitForSingleObject(e, 20));
    // The event was never signalled, so the 20 ms wait times out; the check asks for only 10 ms,
    // which leaves room for a coarse tick.
    EXPECT_GE(win32.GetTickCount() - t0, 10u);
    EXPECT_TRUE(win32.CloseHandle(e));
}

}  // namespace
