// A simulated instrument installed for one test, with the process-wide instrument state put
// back to its start values before and after.
#pragma once
#include <gtest/gtest.h>
#include "instrument/calibration.h"
#include "instrument/calpointlist.h"
#include "instrument/tdrdevice.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include "tdr_records_reset.h"
#include "settled_connection.h"
#include <cstring>
#include <memory>
#include <vector>

class IoModuleSimTest : public ::testing::Test
{
protected:
    std::unique_ptr<CSimUsbDriver> driver;

    void SetUp() override { Reset(); }
    void TearDown() override
    {
        SetUsbDriver(nullptr);
        driver.reset();
        ResetRecords();
    }

    // A fresh driver (and fresh channel records) with one instrument on it.
    CSimTdrInstrument& Reset(int deviceType = -1, bool configured = true)
    {
        SetUsbDriver(nullptr);
        driver.reset(new CSimUsbDriver);
        SetUsbDriver(driver.get());
        ResetRecords();
        static CSimTdrInstrument none(0, true);
        return deviceType >= 0 ? driver->AddInstrument(deviceType, configured) : none;
    }

    static void ResetRecords() { ResetTdrRecords(); }

    // A value as it comes back from a page: rounded to single precision.
    static double F(double v) { return (double)(float)v; }

    static float FloatAt(const std::vector<BYTE>& page, int offset)
    {
        float f;
        std::memcpy(&f, &page[(size_t)offset], 4);
        return f;
    }
    static int IntAt(const std::vector<BYTE>& page, int offset)
    {
        int v;
        std::memcpy(&v, &page[(size_t)offset], 4);
        return v;
    }
    static void PutFloatAt(std::vector<BYTE>& page, int offset, float f)
    {
        std::memcpy(&page[(size_t)offset], &f, 4);
    }
};
