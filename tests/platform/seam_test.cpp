// Installing and removing a stand-in driver or foot-switch module: a handle goes back to the
// driver that made it, and one whose driver has been removed reaches no other driver.
#include <gtest/gtest.h>
#include "instrument/tdrdevice.h"
#include "instrument/usbiodsdevice.h"
#include "platform/usbdriver/simusbdriver.h"
#include "platform/iomodule/simulatediomodule.h"
#include <memory>

namespace {

// A stand-in driver that counts the releases it is asked for.
class CountingUsbDriver : public CSimUsbDriver {
public:
    int closes = 0, listsDestroyed = 0;
    BOOL CloseHandle(HANDLE h) override
    {
        closes++;
        return CSimUsbDriver::CloseHandle(h);
    }
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list) override
    {
        listsDestroyed++;
        return CSimUsbDriver::SetupDiDestroyDeviceInfoList(list);
    }
};

TEST(UsbDriverSeam, HandlesGoBackToTheDriverThatMadeThem)
{
    CountingUsbDriver first, second;
    first.AddInstrument(1, true);
    second.AddInstrument(1, true);
    IUsbDriver* old = SetUsbDriver(&first);
    int firstCloses = 0, firstLists = 0;
    {
        // The instrument opened through the first driver keeps its device list and handles.
        CTdrDevice device;
        ASSERT_EQ(device.GetConnectionState(), 0);
        ASSERT_GT(first.OpenHandleCount(), 0);
        ASSERT_EQ(&UsbDriverInForce(), &first);
        firstCloses = first.closes;
        firstLists = first.listsDestroyed;
        SetUsbDriver(&second);
        ASSERT_EQ(&UsbDriverInForce(), &second);
        // Released now, through neither driver: the first is no longer installed (it may be
        // gone), and the second never made them.
    }
    EXPECT_EQ(second.closes, 0);
    EXPECT_EQ(second.listsDestroyed, 0);
    EXPECT_EQ(first.closes, firstCloses);
    EXPECT_EQ(first.listsDestroyed, firstLists);

    // Released while their driver is installed, they reach it, every one.
    {
        CTdrDevice device;
        ASSERT_EQ(device.GetConnectionState(), 0);
        ASSERT_GT(second.OpenHandleCount(), 0);
    }
    EXPECT_EQ(second.OpenHandleCount(), 0);
    EXPECT_GT(second.listsDestroyed, 0);
    EXPECT_EQ(UsbDriver().CloseHandle((HANDLE)0x5100), FALSE);   // made by nobody here
    SetUsbDriver(old);
}

TEST(IoModuleSeam, HandlesGoBackToTheModuleThatMadeThem)
{
    SimulatedIoModule first, second;
    IoModuleSeam* old = InstallIoModuleSeam(&first);
    {
        CUsbIodsDevice device;
        CString path;
        ASSERT_EQ(device.EnumerateDevices(&path, 1), 1);
        ASSERT_TRUE(device.Open(path));
        ASSERT_EQ(first.openHandles(), 1);
        EXPECT_EQ(first.listsOpen(), 0);
        InstallIoModuleSeam(&second);
        // The module object closes its handle quietly when destroyed: it reaches no module.
    }
    EXPECT_EQ(first.openHandles(), 1);
    EXPECT_EQ(second.openHandles(), 0);
    {
        CUsbIodsDevice device;
        CString path;
        ASSERT_EQ(device.EnumerateDevices(&path, 1), 1);
        ASSERT_TRUE(device.Open(path));
        EXPECT_EQ(second.openHandles(), 1);
        EXPECT_EQ(device.Close(), 1);
        EXPECT_EQ(second.openHandles(), 0);
    }
    EXPECT_EQ(&IoModuleInForce(), &second);
    InstallIoModuleSeam(old);
}

}  // namespace
