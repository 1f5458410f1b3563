// The instrument dialogs against a simulated instrument: a configured instrument of one type,
// the application's buffer, flag and channel routing stood in by the fixture.
#pragma once
#include "instrument/iomodule_simfixture.h"
#include "dialogdriver.h"
#include "app/tdrdialogcontext.h"
#include "app/criteria.h"
#include "app/picture_file.h"
#include "resource.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class InstrumentDialogTest : public IoModuleSimTest {
protected:
    // A running instrument of the type whose channels carry the modelled probe cable.
    CSimTdrInstrument& Start(int type)
    {
        device.reset();   // closed on the driver it was opened on
        CSimTdrInstrument& s = Reset(type);
        sim = &s;
        device.reset(new CTdrDevice);
        EXPECT_EQ(0, device->Initialize());
        for (int c = 0; c < TDR_CHANNELS; ++c) {
            TdrChannels[c].eocIndex = s.CableEndIndex();
            TdrChannels[c].Z0 = CSimTdrInstrument::ReferenceImpedance(c);
            TdrChannels[c].incidentLevel = s.MatchedLevel(c);
        }
        return s;
    }
    // An instrument that was never calibrated: its memory erased, the channel records at
    // their start values (whatever start-up makes of a blank memory).
    CSimTdrInstrument& StartBlank(int type)
    {
        device.reset();
        CSimTdrInstrument& s = Reset(type);
        sim = &s;
        s.EraseMemory();
        device.reset(new CTdrDevice);
        EXPECT_EQ(0, device->Initialize());
        return s;
    }
    // The program started again on the same instrument: nothing kept but what its memory holds.
    void Restart()
    {
        device.reset();
        ResetRecords();
        device.reset(new CTdrDevice);
        EXPECT_EQ(0, device->Initialize());
    }
    // An airline of impedance z right at the end of the probe cable.
    void Airline(int channel, double z) { sim->SetCoupon(channel, SimCoupon::Airline(z, 3000)); }
    CTdrDialogContext Context(BYTE characterize = 0)
    {
        CTdrDialogContext ctx;
        ctx.pDevice = device.get();
        ctx.pAcquisition = acquisition.data();
        ctx.pNotResponding = &notResponding;
        ctx.selectChannel = [this](int c) { selected.push_back(c); };
        ctx.characterizeMode = characterize;
        return ctx;
    }
    void TearDown() override
    {
        device.reset();
        IoModuleSimTest::TearDown();
    }

    // The shared driver's combo box helpers, by the names these tests use.
    static void SelectCombo(HWND h, int id, const wchar_t* text) { DialogDriver::SelectComboItem(h, id, text); }
    static std::vector<std::wstring> ComboItems(HWND h, int id) { return DialogDriver::ComboItems(h, id); }
    static std::wstring ComboSelection(HWND h, int id) { return DialogDriver::ComboSelection(h, id); }

    // The dialog as it stands, written as a bitmap file named `name` in the folder that
    // CALDLG_SNAPSHOT_DIR names (for a look at the chart and the layout); nothing without it.
    static void Snapshot(HWND h, const char* name)
    {
        const char* dir = getenv("CALDLG_SNAPSHOT_DIR");
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/" + name;
        RECT r;
        ::GetWindowRect(h, &r);
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
        HDC screen = ::GetWindowDC(h);
        SavePicture(screen, 0, 0, r.right - r.left, r.bottom - r.top, std::wstring(path.begin(), path.end()).c_str());
        ::ReleaseDC(h, screen);
    }
    static bool Visible(HWND h, int id) { return (::GetWindowLongW(::GetDlgItem(h, id), GWL_STYLE) & WS_VISIBLE) != 0; }

    CSimTdrInstrument* sim = nullptr;
    std::unique_ptr<CTdrDevice> device;
    std::vector<double> acquisition = std::vector<double>(CTdrDialogContext::ACQUISITION_SIZE, 0.0);
    int notResponding = 0;
    std::vector<int> selected;
};
