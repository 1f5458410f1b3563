#include "caldlg_fixture.h"
#include "app/calibratedlg.h"
#include "chart/xgraphdataserie.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using D = DialogDriver;

namespace {

using CalibrateDialog = InstrumentDialogTest;

std::wstring Constant(const CCalibration& c)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"%.2f %.2f", c.incidentLevel, c.Z0);
    return buf;
}

double Ohms(const std::wstring& s) { return wcstod(s.c_str(), nullptr); }

}  // namespace

TEST_F(CalibrateDialog, OpensWithItsControlsAndTheSelectedChannelsConstant)
{
    for (BYTE characterize : {0, 1}) {
        SCOPED_TRACE(characterize);
        Start(1);
        selected.clear();
        CCalibrateDlg dlg(Context(characterize));
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"");
            const struct { int id; const wchar_t* cls; } kinds[] = {
                {IDC_CAL_KNOWN_IMPEDANCE, L"Edit"}, {IDC_CAL_AIRLINE_LENGTH, L"Edit"},
                {IDC_CAL_OPERATOR, L"Edit"}, {IDC_CAL_CONSTANT, L"Static"},
                {IDC_CAL_SECOND_TEXT, L"Static"}, {IDC_CAL_MEASURED, L"Static"},
                {IDC_CAL_CURRENT, L"Static"}, {IDC_CAL_CHANNEL, L"ComboBox"},
                {IDC_CAL_CHART, L"XGraph"}, {IDC_CAL_VERIFY, L"Button"}, {IDC_CAL_CALIBRATE, L"Button"},
                {IDC_CAL_EOC, L"Button"}, {IDC_CAL_RESET, L"Button"}, {IDOK, L"Button"},
                {IDCANCEL, L"Button"}, {IDC_CAL_TRACE_GROUP, L"Button"}};
            for (auto& k : kinds)
                EXPECT_EQ(D::ClassOf(h, k.id), k.cls) << k.id;
            EXPECT_EQ(D::Text(h, IDOK), L"Save");
            EXPECT_EQ(D::Text(h, IDC_CAL_EOC), L"eoc");
            for (const wchar_t* label : {L"Known Impedance (ohms):", L"Length of Airline (in)", L"Operator",
                                         L"Calibration Constant", L"Measured Impedance:", L"Current Calibration:",
                                         L"Channel:", L"Trace"})
                EXPECT_TRUE(D::HasChildText(h, label)) << label;
            EXPECT_TRUE(Visible(h, IDC_CAL_EOC));
            EXPECT_EQ(Visible(h, IDC_CAL_RESET), characterize != 0);
            EXPECT_FALSE(D::Enabled(h, IDC_CAL_CHART));  // the mouse goes to the dialog
            EXPECT_EQ(ComboItems(h, IDC_CAL_CHANNEL),
                      (std::vector<std::wstring>{L"Single - 1", L"Single - 2", L"Single - 3", L"Differential - A"}));
            EXPECT_EQ(ComboSelection(h, IDC_CAL_CHANNEL), L"Single - 1");
            EXPECT_EQ(D::Text(h, IDC_CAL_CONSTANT), Constant(CCalibration(0)));   // the channel's stored one
            EXPECT_EQ(Ohms(D::Text(h, IDC_CAL_AIRLINE_LENGTH)), 4.0);
            EXPECT_EQ(D::Text(h, IDC_CAL_MEASURED), L"");
            CXGraphDataSerie* curve = dlg.m_graph.GetCurve(0);
            ASSERT_NE(curve, nullptr);
            D::Click(h, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_EQ(selected, std::vector<int>{0});
        EXPECT_TRUE(drv.unexpected.empty());
    }
}

// As an operator calibrates a channel that was never calibrated, through the dialog's own
// controls: the end of the cable captured with nothing on it, a 30-Ohm and a 75-Ohm airline on
// the cable end (6 inches, as long as the dialog takes them to be, ended in a matched load),
// the fit saved. Then the program starts again and reads the calibration from
// the instrument's memory, and modelled lines of 50, 65 and 40 Ohm on the probe (the 65-Ohm
// one right at the probe's end) read within 0.5 Ohm of their impedance, on every device type.
// One airline's impedance typed wrong makes a fit far from the instrument's 50 Ohm: Save asks
// first. No keeps the dialog open and stores nothing; Yes stores it.
TEST_F(CalibrateDialog, AnImplausibleFitIsQuestionedBeforeSave)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        Start(1);
        sim->pageWrites.clear();
        CCalibrateDlg dlg(Context());
        D drv;
        drv.boxAnswer = answer;
        drv.Then([&](HWND h) {
            const struct { double z; const wchar_t* typed; } airlines[] = {{30.0, L"30"}, {75.0, L"100"}};
            for (const auto& a : airlines) {
                sim->SetCoupon(0, SimCoupon::Airline(a.z, 3000));
                D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, a.typed);
                D::Click(h, IDC_CAL_CALIBRATE);
            }
            D::Click(h, IDOK);
            if (answer == IDNO)   // the dialog is still there, its calibration with it
                D::Click(h, IDCANCEL);
        });
        const INT_PTR r = dlg.DoModal();
        std::printf("[calibration] one airline typed wrong: Z0 %.2f Ohm\n", dlg.Calibration(0).Z0);
        ASSERT_EQ(drv.boxes.size(), 1u);
        EXPECT_EQ(drv.boxes[0].caption, L"Check the Calibration");
        EXPECT_NE(std::wstring::npos, drv.boxes[0].text.find(L"far from the 50 Ohms of the instrument's cable"));
        EXPECT_EQ(r, answer == IDYES ? IDOK : IDCANCEL);
        EXPECT_EQ(sim->pageWrites.empty(), answer == IDNO);
    }
}

TEST_F(CalibrateDialog, CalibrationEndToEndReadsModelledLinesAfterARestart)
{
    const double airlineSamples = 6 * 75.0;
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        StartBlank(type);
        sim->SetCoupon(0, SimCoupon::OpenCable());
        CCalibrateDlg dlg(Context());
        double measured[2] = {};
        D drv;
        drv.Then([&](HWND h) {
            D::Click(h, IDC_CAL_EOC);
            D::SetText(h, IDC_CAL_AIRLINE_LENGTH, L"6");
            const struct { double z; const wchar_t* text; } airlines[] = {{30.0, L"30"}, {75.0, L"75"}};
            for (int k = 0; k < 2; ++k) {
                SimCoupon airline = SimCoupon::Airline(airlines[k].z, airlineSamples);
                airline.terminationZ = 50.0;
                sim->SetCoupon(0, airline);
                D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, airlines[k].text);
                D::Click(h, IDC_CAL_CALIBRATE);
                measured[k] = Ohms(D::Text(h, IDC_CAL_MEASURED));
            }
            if (type == 1)
                Snapshot(h, "calibrate_airline.bmp");
            D::SetText(h, IDC_CAL_OPERATOR, L"A. Operator");
            D::Click(h, IDOK);
        });
        ASSERT_EQ(IDOK, dlg.DoModal());
        ASSERT_EQ(1u, drv.boxes.size());   // the capture's request to disconnect everything
        EXPECT_EQ(drv.boxes[0].caption, L"Characterizing Cable");
        EXPECT_EQ(notResponding, 0);
        EXPECT_NEAR(30.0, measured[0], 0.01);
        EXPECT_NEAR(75.0, measured[1], 0.3);
        const CCalibration fitted = dlg.Calibration(0);
        std::printf("[calibration] type %d: incident level %.1f, Z0 %.3f Ohm\n", type, fitted.incidentLevel, fitted.Z0);

        Restart();
        const CChannel& ch = TdrChannels[0];
        EXPECT_EQ((double)(float)fitted.incidentLevel, ch.incidentLevel);
        EXPECT_EQ((double)(float)fitted.Z0, ch.Z0);
        EXPECT_EQ(300, ch.eocCount);
        if (type == 0) {  // only type 0 keeps who calibrated
            EXPECT_EQ(CString(L"A. Operator"), CalibratedBy);
        }

        const struct { const char* name; std::vector<SimSection> sections; double z; double from, to; } lines[] = {
            {"50 Ohm", {{2000, 50}}, 50, 0, 2000},
            {"65 Ohm from the probe end", {{2000, 65}}, 65, 0, 2000},
            {"40 Ohm after a 50-Ohm lead", {{600, 50}, {2000, 40}}, 40, 600, 2600},
        };
        for (const auto& l : lines) {
            SCOPED_TRACE(l.name);
            SimCoupon c;
            c.sections = l.sections;
            sim->SetCoupon(0, c);
            std::vector<double> out(3500);
            ASSERT_EQ(0, device->PerformTest(0, 0, 3500, out.data(), nullptr));
            // From 250 samples after the line's first edge to 100 before its far end.
            const int lineStart = sim->CableEndIndex() + 376 - ch.eocIndex;
            double worst = 0.0;
            for (int k = lineStart + (int)l.from + 250; k < lineStart + (int)l.to - 100; ++k) {
                worst = std::max(worst, std::fabs(out[(size_t)k] - l.z));
                ASSERT_NEAR(l.z, out[(size_t)k], 0.5) << "sample " << k;
            }
            std::printf("[calibration] type %d: %-28s worst %.3f Ohm\n", type, l.name, worst);
        }
    }
}

// Airlines entered the wrong way round make a fit that cannot be used: that is its own
// message, the calibration stays as it was and the instrument is not taken for silent.
TEST_F(CalibrateDialog, ARefusedFitIsItsOwnMessage)
{
    Start(1);
    CCalibrateDlg dlg(Context());
    std::wstring before, after;
    D drv;
    drv.Then([&](HWND h) {
        sim->SetCoupon(0, SimCoupon::Airline(75.0, 3000));
        D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, L"30");
        D::Click(h, IDC_CAL_CALIBRATE);
        before = D::Text(h, IDC_CAL_CONSTANT);
        sim->SetCoupon(0, SimCoupon::Airline(30.0, 3000));
        D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, L"75");
        D::Click(h, IDC_CAL_CALIBRATE);
        after = D::Text(h, IDC_CAL_CONSTANT);
        D::Click(h, IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_EQ(drv.boxes.size(), 1u);
    EXPECT_EQ(drv.boxes[0].caption, L"Calibration Refused");
    EXPECT_EQ(notResponding, 0);
    EXPECT_EQ(before, after);
    EXPECT_EQ(dlg.Calibration(0).points->GetCount(), 1);
}

// A capture that fails is reported, and the stored end of cable stays as it was.
TEST_F(CalibrateDialog, AFailedCaptureIsReported)
{
    const struct { const char* name; bool unplug; bool loadOnCable; const wchar_t* channel; const wchar_t* caption;
                   const wchar_t* text; int notResponding; } cases[] = {
        {"a matched load on the cable end", false, true, L"Single - 1", L"Characterizing Cable",
         L"No end of cable was found on the Single - 1 cable. An airline, probe or coupon may still be attached: "
         L"disconnect everything from the cable and try again.\n\nThe stored end of cable is unchanged.",
         0},
        {"the instrument gone", true, false, L"Single - 1", L"TDR not ready", L"The TDR hardware is not responding", 1},
        {"a channel the type does not serve", false, false, L"Single - 3", L"Characterizing Cable",
         L"The TDR does not serve the Single - 3 channel.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(1);
        notResponding = 0;
        SimCoupon load = SimCoupon::OpenCable();
        if (c.loadOnCable)
            load.terminationZ = 50.0;
        sim->SetCoupon(0, load);
        if (c.unplug)
            sim->Unplug();
        const CChannel before = TdrChannels[0];
        CCalibrateDlg dlg(Context());
        D drv;
        drv.Then([&](HWND h) {
            SelectCombo(h, IDC_CAL_CHANNEL, c.channel);
            D::Click(h, IDC_CAL_EOC);
            D::Click(h, IDCANCEL);
        });
        dlg.DoModal();
        ASSERT_EQ(drv.boxes.size(), 2u);
        EXPECT_EQ(drv.boxes[1].caption, c.caption);
        EXPECT_EQ(drv.boxes[1].text, c.text);
        EXPECT_EQ(notResponding, c.notResponding);
        EXPECT_EQ(TdrChannels[0].eocIndex, before.eocIndex);
        EXPECT_EQ(TdrChannels[0].eocRef, nullptr);
    }
}

// The eoc button as the operator uses it after a stored capture: every open cable end is
// stored, an unchanged cable at once, one whose end moved (a new or repaired cable) after a
// question that Yes answers (No keeps the stored end: a probe of the cable's impedance looks
// the same), one on an instrument whose launch lies late in the record or on a lossy cable at
// once. An airline of another impedance on the cable end is refused with the levels it shows.
TEST_F(CalibrateDialog, EocStoresEveryOpenCableEndAndRefusesWhatIsNone)
{
    SimCoupon probe = SimCoupon::OpenCable();
    probe.probeSamples = 376;
    const struct {
        const char* name; int type; int move; int launch; double loss; SimCoupon attached; int answer;
        bool stored; const wchar_t* says;
    } cases[] = {
        {"the cable unchanged", 1, 0, 200, 0.0, SimCoupon::OpenCable(), IDNO, true, nullptr},
        {"a cable 4 in longer, Yes", 0, 300, 200, 0.0, SimCoupon::OpenCable(), IDYES, true,
         L"(4.0 in) beyond the stored end of cable.\n\nStore it as the new end of cable?"},
        {"a cable 4 in longer, Yes", 2, 300, 266, 0.0, SimCoupon::OpenCable(), IDYES, true,
         L"(4.0 in) beyond the stored end of cable."},
        {"a cable 2 in shorter, Yes", 1, -150, 200, 0.0, SimCoupon::OpenCable(), IDYES, true,
         L"(2.0 in) before the stored end of cable."},
        {"a cable 4 in longer, No", 1, 300, 200, 0.0, SimCoupon::OpenCable(), IDNO, false,
         L"Choose Yes for a new or repaired cable"},
        {"the probe in the air, No", 1, 0, 200, 0.0, probe, IDNO, false, L"(5.0 in) beyond the stored end of cable"},
        {"the launch at sample 1000", 0, 0, 1000, 0.0, SimCoupon::OpenCable(), IDNO, true, nullptr},
        {"the launch at sample 1000, a lossy cable", 1, 0, 1000, 0.08, SimCoupon::OpenCable(), IDNO, true, nullptr},
        {"a lossy cable", 2, 0, 266, 0.08, SimCoupon::OpenCable(), IDNO, true, nullptr},
        {"a 30-Ohm airline, the launch at sample 1000", 1, 0, 1000, 0.0, SimCoupon::Airline(30, 450), IDYES, false,
         L"is not an open cable end: before it the record reads 0.75 times the cable's level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ": " << c.name);
        Start(c.type);
        sim->SetCoupon(0, SimCoupon::OpenCable());
        int count = 0;
        ASSERT_EQ(0, device->CaptureEOC(0, nullptr, count, true));
        const int before = TdrChannels[0].eocIndex;
        if (c.type != 2)
            sim->SetLaunchIndex(c.launch);
        ASSERT_EQ(c.launch, sim->LaunchIndex());
        sim->SetCableLoss(c.loss);
        sim->SetCableEndIndex(sim->CableEndIndex() + c.move);
        sim->SetCoupon(0, c.attached);
        sim->pageWrites.clear();
        CCalibrateDlg dlg(Context());
        D drv;
        drv.boxAnswer = c.answer;
        drv.Then([&](HWND h) {
            D::Click(h, IDC_CAL_EOC);
            D::Click(h, IDCANCEL);
        });
        dlg.DoModal();
        ASSERT_EQ(c.says ? 2u : 1u, drv.boxes.size());
        for (const D::Box& b : drv.boxes)
            EXPECT_EQ(L"Characterizing Cable", b.caption);
        if (c.says)
            EXPECT_NE(std::wstring::npos, drv.boxes[1].text.find(c.says))
                << std::string(drv.boxes[1].text.begin(), drv.boxes[1].text.end());
        EXPECT_EQ(0, notResponding);
        if (c.stored) {
            EXPECT_NEAR(before + c.move, TdrChannels[0].eocIndex, 3);
            EXPECT_FALSE(sim->pageWrites.empty());
        } else {
            EXPECT_EQ(before, TdrChannels[0].eocIndex);
            EXPECT_TRUE(sim->pageWrites.empty());
        }
    }
}

TEST_F(CalibrateDialog, VerifyShowsTheTraceAndTheMeanImpedance)
{
    Start(1);
    Airline(0, 62.0);
    CCalibrateDlg dlg(Context());
    D drv;
    drv.Then([&](HWND h) {
        D::SetText(h, IDC_CAL_AIRLINE_LENGTH, L"5");
        D::Click(h, IDC_CAL_VERIFY);
        // Averaged clear of both ends of the airline, as a calibration averages it.
        const int end = CCalibrateDlg::AveragingEnd(375);
        EXPECT_LT(end, 375 - 40);
        double sum = 0;
        for (int i = 150; i < end; ++i)
            sum += acquisition[i];
        wchar_t want[64];
        swprintf(want, 64, L"%.2f Ohms", sum / (end - 150));
        EXPECT_EQ(D::Text(h, IDC_CAL_MEASURED), want);
        EXPECT_GT(Ohms(want), 50.5);  // above the reference line
        EXPECT_EQ(dlg.m_graph.GetCurve(0)->GetCount(), 375);
        Snapshot(h, "calibrate_verify.bmp");
        D::Click(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(drv.boxes.empty());
}

// Out-of-range input is refused with its own message before the instrument is asked.
TEST_F(CalibrateDialog, RefusesBadInputWithItsOwnMessage)
{
    const struct { const wchar_t* length; const wchar_t* known; int button; const wchar_t* caption; } cases[] = {
        {L"2", L"50", IDC_CAL_VERIFY, L"Invalid Airline Length"},
        {L"-3", L"50", IDC_CAL_CALIBRATE, L"Invalid Airline Length"},
        {L"200", L"50", IDC_CAL_CALIBRATE, L"Invalid Airline Length"},
        {L"200", L"50", IDC_CAL_VERIFY, L"Invalid Airline Length"},
        {L"4", L"-50", IDC_CAL_CALIBRATE, L"Invalid Known Impedance"},
        {L"4", L"0", IDC_CAL_CALIBRATE, nullptr},  // a known impedance of 0 does nothing at all
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " " << c.known << " " << c.button);
        Start(1);
        Airline(0, 50.0);
        RawSamples[0] = -12345.0;  // an acquisition would overwrite it
        CCalibrateDlg dlg(Context());
        D drv;
        drv.Then([&](HWND h) {
            D::SetText(h, IDC_CAL_AIRLINE_LENGTH, c.length);
            D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, c.known);
            D::Click(h, c.button);
            EXPECT_EQ(D::Text(h, IDC_CAL_MEASURED), L"");
            D::Click(h, IDCANCEL);
        });
        dlg.DoModal();
        if (c.caption) {
            ASSERT_EQ(drv.boxes.size(), 1u);
            EXPECT_EQ(drv.boxes[0].caption, c.caption);
        } else {
            EXPECT_TRUE(drv.boxes.empty());
        }
        EXPECT_EQ(RawSamples[0], -12345.0);
        EXPECT_EQ(dlg.Calibration(0).points->GetCount(), 0);
    }
}

TEST_F(CalibrateDialog, AnInstrumentThatDoesNotAnswerIsReported)
{
    Start(1);
    CCalibrateDlg dlg(Context());
    sim->Unplug();
    D drv;
    drv.Then([&](HWND h) {
        D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, L"50");
        D::Click(h, IDC_CAL_VERIFY);
        D::Click(h, IDC_CAL_CALIBRATE);
        D::Click(h, IDCANCEL);
    });
    dlg.DoModal();
    ASSERT_EQ(drv.boxes.size(), 2u);
    for (auto& b : drv.boxes) {
        EXPECT_EQ(b.caption, L"TDR not ready");
        EXPECT_EQ(b.text, L"The TDR hardware is not responding");
    }
    EXPECT_EQ(notResponding, 1);
}



TEST_F(CalibrateDialog, SwitchingChannelsKeepsEachChannelsCalibration)
{
    Start(1);
    Airline(0, 40.0);
    CCalibrateDlg dlg(Context());
    D drv;
    drv.Then([&](HWND h) {
        D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, L"40");
        D::Click(h, IDC_CAL_CALIBRATE);
        const std::wstring first = D::Text(h, IDC_CAL_CONSTANT);
        SelectCombo(h, IDC_CAL_CHANNEL, L"Differential - A");
        EXPECT_EQ(D::Text(h, IDC_CAL_CONSTANT), Constant(CCalibration(6)));
        SelectCombo(h, IDC_CAL_CHANNEL, L"Single - 1");
        EXPECT_EQ(D::Text(h, IDC_CAL_CONSTANT), first);
        EXPECT_EQ(Ohms(D::Text(h, IDC_CAL_KNOWN_IMPEDANCE)), 40.0);  // typed values stay
        D::Click(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(selected, (std::vector<int>{0, 6, 0}));
    EXPECT_EQ(dlg.Calibration(0).points->GetCount(), 1);
    EXPECT_EQ(dlg.Calibration(6).points->GetCount(), 0);
}

// What a lossless line on a matched probe reads once the step has settled on it: the level
// 1 + rho, rho the reflection coefficient from the probe into the line, stands for the impedance
// zProbe (1 + rho) / (1 - rho).
double LineReads(double zLine, double zProbe)
{
    const double rho = (zLine - zProbe) / (zLine + zProbe);
    return zProbe * (1.0 + rho) / (1.0 - rho);
}

// An airline too short for the instrument's step to settle on is asked about when Calibrate is
// pressed, naming the shortest one for the instrument's type; Yes measures it, No measures
// nothing. One as long as that is taken without a word, and a channel calibrated with two of
// them (30 and 75 Ohm, far ends open, as the operator puts them on) reads lines of 30 and 190
// Ohm within 0.5 % after Save and a restart.
TEST_F(CalibrateDialog, AnAirlineTooShortToSettleOnIsQuestioned)
{
    const struct { int type; const wchar_t* inches; int answer; const wchar_t* shortest; } cases[] = {
        {0, L"3", IDNO, L"at least 3.5 in"},  {0, L"3.4", IDYES, L"at least 3.5 in"}, {0, L"3.5", 0, nullptr},
        {1, L"3.2", IDYES, L"at least 3.3 in"}, {1, L"3.3", 0, nullptr},             {2, L"3", 0, nullptr},
    };
    for (const auto& c : cases) {
        const double inches = std::wcstod(c.inches, nullptr);
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << inches << " in");
        StartBlank(c.type);
        sim->SetCoupon(0, SimCoupon::OpenCable());
        CCalibrateDlg dlg(Context());
        std::wstring measured[2];
        D drv;
        drv.boxAnswer = c.answer ? c.answer : IDOK;
        drv.Then([&](HWND h) {
            D::Click(h, IDC_CAL_EOC);
            D::SetText(h, IDC_CAL_AIRLINE_LENGTH, c.inches);
            const struct { double z; const wchar_t* typed; } airlines[] = {{30.0, L"30"}, {75.0, L"75"}};
            for (int k = 0; k < 2; ++k) {
                sim->SetCoupon(0, SimCoupon::Airline(airlines[k].z, inches * 75.0));
                D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, airlines[k].typed);
                D::Click(h, IDC_CAL_CALIBRATE);
                measured[k] = D::Text(h, IDC_CAL_MEASURED);
            }
            D::SetText(h, IDC_CAL_OPERATOR, L"A. Operator");
            D::Click(h, c.answer == IDNO ? IDCANCEL : IDOK);
        });
        dlg.DoModal();
        // The capture's request to disconnect everything, then a question at each press.
        ASSERT_EQ(c.shortest ? 3u : 1u, drv.boxes.size());
        for (size_t k = 1; k < drv.boxes.size(); ++k) {
            EXPECT_EQ(L"Short Airline", drv.boxes[k].caption);
            EXPECT_NE(std::wstring::npos, drv.boxes[k].text.find(c.shortest));
            EXPECT_NE(std::wstring::npos, drv.boxes[k].text.find(L"Calibrate with this airline all the same?"));
        }
        if (c.answer == IDNO) {
            EXPECT_EQ(L"", measured[1]);
            EXPECT_EQ(0, dlg.Calibration(0).points->GetCount());
            continue;
        }
        EXPECT_EQ(2, dlg.Calibration(0).points->GetCount());
        Restart();
        for (double z : {30.0, 190.0}) {
            SimCoupon line;
            line.sections = {{2250, z}};
            sim->SetCoupon(0, line);
            std::vector<double> out(1500);
            ASSERT_EQ(0, device->PerformTest(0, 0, 1500, out.data(), nullptr));
            // Ten to twenty inches from the end of the cable, as a test definition's region.
            const double reads = LineReads(z, 50.0);
            double worst = 0.0;
            for (int k = 750; k < 1500; ++k)
                worst = std::max(worst, std::fabs(out[(size_t)k] / reads - 1.0));
            std::printf("[short airline] type %d, %.1f in: a %.0f-Ohm line reads up to %.2f %% off\n", c.type, inches,
                        z, 100.0 * worst);
            if (!c.shortest)
                EXPECT_LT(worst, 0.005) << z;
        }
    }
}
