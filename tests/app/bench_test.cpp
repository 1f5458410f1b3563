// The program on the simulated bench, as a person at the bench uses it: the bench file says
// what hangs on each cable and is changed between button presses, the program is driven
// through its menus, dialogs and keys, and it is closed and started again on the same
// instrument, whose memory the bench keeps in a file.
#include "program_fixture.h"
#include "app/tracedef.h"
#include "app/trace.h"
#include "platform/bench/simbench.h"
#include "res/caldlg_ids.h"
#include <map>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

using D = DialogDriver;

namespace {

class Bench : public ProgramTest {
protected:
    // The bench file as a person writes it; the instrument and the foot switch follow it.
    void Describe(const std::string& text)
    {
        std::ofstream f(BenchPath().ToAnsi().c_str(), std::ios::binary | std::ios::trunc);
        f << text;
    }
    CString BenchPath() const { return m_tmp.Path(L"bench.txt"); }

    // Powers the simulated bench up: a fresh driver reading the bench file, as a new run of
    // the program makes it.
    void PowerUp()
    {
        SetUsbDriver(nullptr);
        m_usb.reset(new CSimUsbDriver);
        std::unique_ptr<CSimBench> bench(new CSimBench(std::wstring(BenchPath())));
        m_usb->AddInstrument(bench->type, bench->firmware);
        m_usb->UseBench(std::move(bench));
        SetUsbDriver(m_usb.get());
    }
    // ... and starts the program on it.
    void StartOnBench()
    {
        PowerUp();
        Start();
    }
    // Closes the program and lets the bench power down; its memory stays in its file.
    void StopAll()
    {
        Stop();
        theApp.m_device.Impl()->Close();
        SetUsbDriver(nullptr);
        m_usb.reset();
        for (CChannel& c : TdrChannels)
            c = CChannel();
    }

    // A document with one definition per channel, window 0 to 25 in from the end of the cable,
    // measurement region 10 to 20 in, opened as File > Open does.
    void OpenDefinitions(std::initializer_list<std::pair<int, double>> channelTargets)
    {
        std::vector<CCriteria> definitions;
        for (const auto& ct : channelTargets) {
            CCriteria c(ct.first);
            c.m_strName.Format(L"Channel %d", ct.first);
            c.m_bDifferential = ct.first >= 6;
            c.m_dTarget = ct.second;
            c.m_dMax = ct.second * 1.1;
            c.m_dMin = ct.second * 0.9;
            c.m_dFrom = 0.0;
            c.m_dTo = 25.0;
            c.m_dStart = 10.0;
            c.m_dEnd = 20.0;
            definitions.push_back(c);
        }
        OpenDocument(definitions);
    }
    // A document of these definitions, opened as File > Open does.
    void OpenDocument(const std::vector<CCriteria>& definitions)
    {
        const CString path = m_tmp.Path(L"lines.tds");
        CString error;
        {
            CPeltaDoc doc;
            for (const CCriteria& c : definitions) {
                CTraceDef* p = new CTraceDef;
                p->m_criteria = c;
                p->m_criteria.m_nID = doc.m_nNextDefinitionID++;
                p->m_trace.m_criteria = p->m_criteria;
                doc.AppendDefinition(p);
            }
            ASSERT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
        }
        ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
        Pump();
    }

    // A test on the definition's row, as the first pedal of the foot switch starts it (the
    // main frame sends the view WM_PERFORM_TEST). The view's trace.
    const ZTrace& Measure(int row)
    {
        CPeltaView* view = ActiveView();
        view->m_listDefs.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        view->m_listDefs.SetCurSel(row);
        view->SendMessage(WM_PERFORM_TEST, 0, 0);
        Pump();
        return view->m_trace;
    }

    // The calibration dialog on a channel: the end of the cable captured with nothing on it,
    // then each airline put on the cable end (as the bench file says it) and measured with the
    // impedance and length typed as given, then Save. The measured impedances shown.
    struct Airline {
        double z;
        double inches;          // as it is
        const wchar_t* typedZ;
        const wchar_t* typedInches;
    };
    std::vector<double> Calibrate(int channel, const wchar_t* name, const std::vector<Airline>& airlines)
    {
        std::vector<double> shown;
        D drv;
        drv.Then([&](HWND h) {
            D::SelectComboItem(h, IDC_CAL_CHANNEL, name);
            SetChannel(channel, "open");
            D::Click(h, IDC_CAL_EOC);
            for (const Airline& a : airlines) {
                char line[80];
                std::snprintf(line, sizeof line, "airline %g %g end open", a.z, a.inches);
                SetChannel(channel, line);
                D::SetText(h, IDC_CAL_KNOWN_IMPEDANCE, a.typedZ);
                D::SetText(h, IDC_CAL_AIRLINE_LENGTH, a.typedInches);
                D::Click(h, IDC_CAL_CALIBRATE);
                shown.push_back(std::wcstod(D::Text(h, IDC_CAL_MEASURED).c_str(), nullptr));
            }
            D::SetText(h, IDC_CAL_OPERATOR, L"Bench Operator");
            D::Click(h, IDOK);
        });
        Choose(L"Hardware > Calibrate");
        EXPECT_EQ(1u, drv.boxes.size());   // "Ensure that all airlines or probes are disconnected"
        EXPECT_TRUE(drv.unexpected.empty());
        return shown;
    }

    // Sets one channel line of the bench, the others as they are.
    void SetChannel(int channel, const std::string& what)
    {
        m_channels[channel] = what;
        std::string text = m_head;
        for (const auto& c : m_channels)
            text += "channel " + std::to_string(c.first) + " " + c.second + "\n";
        Describe(text);
    }

    void CalibrateRestartAndMeasure(int type);

    // The eoc button of the calibration dialog with this on channel 0's cable end, every
    // message box answered with `answer`; the boxes shown.
    std::vector<D::Box> Eoc(const std::string& attached, int answer = IDOK)
    {
        SetChannel(0, attached);
        D drv;
        drv.boxAnswer = answer;
        drv.Then([](HWND h) {
            D::Click(h, IDC_CAL_EOC);
            D::Click(h, IDCANCEL);
        });
        Choose(L"Hardware > Calibrate");
        return drv.boxes;
    }
    // Hardware > Find End of Probe on channel 0 with this on its cable end.
    std::vector<D::Box> FindEndOfProbe(const std::string& attached, int answer = IDOK)
    {
        SetChannel(0, attached);
        D drv;
        drv.boxAnswer = answer;
        drv.Then([](HWND h) {
            D::SelectComboItem(h, IDC_CHANNEL_COMBO, L"Single - 1");
            D::Click(h, IDOK);
        });
        Choose(L"Hardware > Find End of Probe");
        return drv.boxes;
    }

    std::string m_head;
    std::map<int, std::string> m_channels;
    std::unique_ptr<CSimUsbDriver> m_usb;
};

// What a lossless line on a matched probe reads once the step has settled on it: the level
// 1 + rho, rho the reflection coefficient from the probe into the line, stands for the impedance
// zProbe (1 + rho) / (1 - rho).
double LineReads(double zLine, double zProbe)
{
    const double rho = (zLine - zProbe) / (zLine + zProbe);
    return zProbe * (1.0 + rho) / (1.0 - rho);
}

// Through the program's windows on every device type, as the README walks through it: the end
// of the cable captured with the cable end open, two open-ended airlines on a single-ended (30
// and 75 Ohm) and on a differential channel, each fit saved; the program closed and started
// again; then lines from 30 to 190 Ohm on the single-ended probe and of 100 Ohm on the
// differential one, each measured with the foot switch's test request, read within 0.5 % (the
// single-ended lines) or 0.5 Ohm (the differential one) of what the line's impedance makes
// them, all over the definition's region. Once with airlines as long as typed, once with
// airlines 3 % shorter.
void Bench::CalibrateRestartAndMeasure(int type)
{
    {
        for (double shorter : {0.0, 0.03}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << (shorter > 0 ? ", airlines 3 % short" : ""));
            char head[160];
            std::snprintf(head, sizeof head, "instrument %d\nmemory memory-%d-%g.bin\n", type, type, shorter);
            m_head = head;
            m_channels = {{0, "open"}, {6, "open"}};
            SetChannel(0, "open");
            StartOnBench();
            ASSERT_TRUE(theApp.m_bTdrReady);
            const double len = 6.0 * (1.0 - shorter);
            const std::vector<double> se =
                Calibrate(0, L"Single - 1", {{30.0, len, L"30", L"6"}, {75.0, len, L"75", L"6"}});
            const std::vector<double> diff =
                Calibrate(6, L"Differential - A", {{60.0, len, L"60", L"6"}, {150.0, len, L"150", L"6"}});
            ASSERT_EQ(2u, se.size());
            ASSERT_EQ(2u, diff.size());
            std::printf("[bench] type %d%s: the dialog showed %.2f and %.2f Ohm (single-ended), %.2f and %.2f Ohm "
                        "(differential); fit: incident level %.1f, Z0 %.3f and %.1f, %.3f\n",
                        type, shorter > 0 ? ", airlines 3 % short" : "", se[0], se[1], diff[0], diff[1],
                        TdrChannels[0].incidentLevel, TdrChannels[0].Z0, TdrChannels[6].incidentLevel,
                        TdrChannels[6].Z0);
            StopAll();

            StartOnBench();
            ASSERT_TRUE(theApp.m_bTdrReady);
            OpenDefinitions({{0, 50.0}, {6, 100.0}});
            const struct { int row, channel; double z; } lines[] = {
                {0, 0, 30}, {0, 0, 40}, {0, 0, 50}, {0, 0, 65}, {0, 0, 75}, {0, 0, 100}, {0, 0, 150}, {0, 0, 190},
                {1, 6, 100}};
            for (const auto& l : lines) {
                char what[80];
                std::snprintf(what, sizeof what, "probe 5.0133 line %g 30 end open", l.z);
                SetChannel(l.channel, what);
                const ZTrace& trace = Measure(l.row);
                ASSERT_GT(trace.m_nCount, 0);
                const double reads = LineReads(l.z, CSimTdrInstrument::ReferenceImpedance(l.channel));
                const double tolerance = l.channel < 6 ? 0.005 * reads : 0.5;
                EXPECT_NEAR(reads, trace.m_dMax, tolerance) << l.z;
                EXPECT_NEAR(reads, trace.m_dMin, tolerance) << l.z;
                std::printf("[bench] type %d%s: %5.1f Ohm line reads %.3f average (%+.3f %%), %.3f to %.3f\n", type,
                            shorter > 0 ? ", airlines 3 % short" : "", l.z, trace.m_dAverage,
                            100.0 * (trace.m_dAverage / reads - 1.0), trace.m_dMin, trace.m_dMax);
            }
            StopAll();
        }
    }
}

// One suite per device type, so that they run side by side.
class BenchType0 : public Bench {};
class BenchType1 : public Bench {};
class BenchType2 : public Bench {};
TEST_F(BenchType0, CalibratedThroughTheWindowsEveryLineFrom30To190OhmReadsTrueAfterARestart)
{
    CalibrateRestartAndMeasure(0);
}
TEST_F(BenchType1, CalibratedThroughTheWindowsEveryLineFrom30To190OhmReadsTrueAfterARestart)
{
    CalibrateRestartAndMeasure(1);
}
TEST_F(BenchType2, CalibratedThroughTheWindowsEveryLineFrom30To190OhmReadsTrueAfterARestart)
{
    CalibrateRestartAndMeasure(2);
}

static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// With something on the cable end that is no open end, neither the end-of-cable capture nor
// Find End of Probe stores anything, and each says why. An open end far from the stored one
// (a probe or coupon of the cable's impedance looks like a longer cable or probe) is asked
// about; No keeps what was stored. What was stored stays, also across a restart.
TEST_F(Bench, EocAndFindEndOfProbeWithSomethingAttachedKeepTheStoredValuesAndSayWhy)
{
    m_head = "instrument 1\nmemory memory.bin\n";
    SetChannel(0, "open");
    StartOnBench();
    ASSERT_EQ(1u, Eoc("open").size());   // only the request to disconnect everything
    const int stored = TdrChannels[0].eocIndex;
    const std::vector<BYTE> referencePage = m_usb->Instrument().Page(12);
    EXPECT_TRUE(FindEndOfProbe("probe 5.0133").empty());
    const int endOfProbe = EndOfProbeOffsets[0];
    EXPECT_NEAR(376 + 15, endOfProbe, 2);

    const struct { const char* attached; const wchar_t* says; bool asks; } eocCases[] = {
        {"probe 5.0133 line 50 40 end open", L"lies 3376 samples (45.0 in) beyond the stored end of cable", true},
        {"airline 30 6 end open", L"is not an open cable end: before it the record reads 0.75 times", false},
        {"airline 50 4 end open", L"samples (4.0 in) beyond the stored end of cable", true},
    };
    for (const auto& c : eocCases) {
        SCOPED_TRACE(c.attached);
        const std::vector<D::Box> boxes = Eoc(c.attached, IDNO);
        ASSERT_EQ(2u, boxes.size());
        EXPECT_EQ(L"Characterizing Cable", boxes[1].caption);
        EXPECT_NE(std::wstring::npos, boxes[1].text.find(c.says)) << Narrow(boxes[1].text);
        EXPECT_NE(std::wstring::npos, boxes[1].text.find(c.asks ? L"Store it as the new end of cable?"
                                                                : L"The stored end of cable is unchanged."))
            << Narrow(boxes[1].text);
        EXPECT_EQ(stored, TdrChannels[0].eocIndex);
    }
    const struct { const char* attached; const wchar_t* says; } probeCases[] = {
        {"probe 5.0133 line 50 40 end open", L"Store the new end of probe? Choose Yes for a new probe held in the air"},
        {"probe 5.0133 line 80 40 end open", L"is not an open end: after it the record reads"},
    };
    for (const auto& c : probeCases) {
        SCOPED_TRACE(c.attached);
        const std::vector<D::Box> boxes = FindEndOfProbe(c.attached, IDNO);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(L"Find End of Probe", boxes[0].caption);
        EXPECT_NE(std::wstring::npos, boxes[0].text.find(c.says)) << Narrow(boxes[0].text);
        EXPECT_EQ(endOfProbe, EndOfProbeOffsets[0]);
    }

    StopAll();
    StartOnBench();
    EXPECT_EQ(stored, TdrChannels[0].eocIndex);
    EXPECT_EQ(referencePage, m_usb->Instrument().Page(12));
    EXPECT_EQ(endOfProbe, EndOfProbeOffsets[0]);
}

// The ordinary changes these procedures exist for, through the windows: each new probe held in
// the air is stored (one far from the stored end of probe after a question that Yes answers),
// and a good line then reads right counted from the end of the probe (counted from the 5-in
// probe's end the region would reach past the line's far end); a bare cable whose end
// moved is stored as the end of cable after Yes, and an instrument whose launch lies late in
// the record, or a lossy cable, captures at once. All of it stays across a restart.
TEST_F(Bench, ANewProbeAndAChangedBareCableAreStored)
{
    m_head = "instrument 1\nmemory memory.bin\n";
    SetChannel(0, "open");
    StartOnBench();
    ASSERT_EQ(1u, Eoc("open").size());
    EXPECT_TRUE(FindEndOfProbe("probe 5.0133").empty());

    const struct { const char* probe; int samples; bool asks; } probes[] = {
        {"probe 8", 600, true}, {"probe 2", 150, true}, {"probe 2.2", 165, false},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.probe);
        const std::vector<D::Box> boxes = FindEndOfProbe(p.probe, IDYES);
        ASSERT_EQ(p.asks ? 1u : 0u, boxes.size());
        if (p.asks)
            EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"Store the new end of probe?")) << Narrow(boxes[0].text);
        EXPECT_NEAR(p.samples + 15, EndOfProbeOffsets[0], 2);
    }
    const int endOfProbe = EndOfProbeOffsets[0];
    OpenDefinitions({{0, 50.0}});
    Choose(L"View > Start X-Axis From... > End of Probe");
    ASSERT_EQ(XORIGIN_END_OF_PROBE, Frame()->m_nXOrigin);
    SetChannel(0, "probe 2.2 line 50 22 end open");
    const ZTrace& trace = Measure(0);
    ASSERT_GT(trace.m_nCount, 0);
    EXPECT_NEAR(50.0, trace.m_dMin, 0.5);
    EXPECT_NEAR(50.0, trace.m_dMax, 0.5);

    CSimTdrInstrument& inst = m_usb->Instrument();
    const int first = TdrChannels[0].eocIndex;
    const struct { const char* change; int move, launch; double loss; size_t boxes; } cables[] = {
        {"a cable 4 in longer", 300, 200, 0.0, 2}, {"the launch at sample 1000", 0, 1000, 0.0, 1},
        {"a lossy cable", 0, 1000, 0.08, 1},       {"a cable 6 in shorter", -450, 1000, 0.08, 2},
    };
    int expected = first;
    for (const auto& c : cables) {
        SCOPED_TRACE(c.change);
        inst.SetCableEndIndex(inst.CableEndIndex() + c.move);
        inst.SetLaunchIndex(c.launch);
        inst.SetCableLoss(c.loss);
        inst.pageWrites.clear();
        const std::vector<D::Box> boxes = Eoc("open", IDYES);
        ASSERT_EQ(c.boxes, boxes.size());
        if (c.boxes > 1)
            EXPECT_NE(std::wstring::npos, boxes[1].text.find(L"Store it as the new end of cable?")) << Narrow(boxes[1].text);
        expected += c.move;
        EXPECT_NEAR(expected, TdrChannels[0].eocIndex, 3);
        EXPECT_FALSE(inst.pageWrites.empty());
    }
    const int stored = TdrChannels[0].eocIndex;

    StopAll();
    StartOnBench();
    EXPECT_EQ(stored, TdrChannels[0].eocIndex);
    EXPECT_EQ(endOfProbe, EndOfProbeOffsets[0]);
}

// A start-up that failed is told once the splash window is gone, and the next test request
// starts the instrument again: here after an answer that came too late at start-up.
TEST_F(Bench, AFailedStartUpIsToldAndTheNextTestStartsTheInstrumentAgain)
{
    m_head = "instrument 2\nmemory memory.bin\n";
    SetChannel(0, "probe 5.0133 line 50 30 end open");
    PowerUp();
    m_usb->InjectFault({SimFault::Late, 0x86, 0xC3, 0, 1});
    {
        D drv;
        Start();
        ASSERT_EQ(1u, drv.boxes.size());
        // The start-up checks its probes in a random order: the late answer is the first the
        // instrument owes (it did not answer), or comes after the port's answer (it answered,
        // but not in step). Either is told, and either start-up is tried again.
        const std::wstring& text = drv.boxes[0].text;
        EXPECT_TRUE(text.find(L"did not answer while its calibration was read") != std::wstring::npos ||
                    text.find(L"its answers could not be brought back in step") != std::wstring::npos)
            << Narrow(text);
        EXPECT_NE(std::wstring::npos, text.find(L"the next test you start tries again"));
    }
    EXPECT_FALSE(theApp.m_bTdrReady);
    OpenDefinitions({{0, 50.0}});
    {
        D drv;
        const ZTrace& trace = Measure(0);
        EXPECT_TRUE(drv.boxes.empty());
        EXPECT_TRUE(theApp.m_bTdrReady);
        ASSERT_GT(trace.m_nCount, 0);
        EXPECT_NEAR(50.0, trace.m_dAverage, 0.5);
    }

}

// Counted from the end of the probe, a window moves by the channel's end-of-probe offset; one
// that it pushes past the record is refused before the instrument is asked, with a message.
TEST_F(Bench, AWindowTheEndOfProbePushesPastTheRecordIsRefused)
{
    m_head = "instrument 1\n";
    SetChannel(0, "probe 5.0133 line 50 30 end open");
    StartOnBench();
    OpenDefinitions({{0, 50.0}});
    Frame()->m_nXOrigin = XORIGIN_END_OF_PROBE;
    EndOfProbeOffsets[0] = 3400;   // a coupon's far end, found before such searches were refused
    const int shots = m_usb->Instrument().shots;
    D drv;
    Measure(0);
    ASSERT_EQ(1u, drv.boxes.size());
    EXPECT_EQ(L"Invalid Criteria", drv.boxes[0].caption);
    EXPECT_NE(std::wstring::npos, drv.boxes[0].text.find(L"counted from the end of the probe (3400 samples after"));
    EXPECT_EQ(shots, m_usb->Instrument().shots);
    EndOfProbeOffsets[0] = 376;
    drv.boxes.clear();
    const ZTrace& trace = Measure(0);
    EXPECT_TRUE(drv.boxes.empty());
    EXPECT_NEAR(50.0, trace.m_dAverage, 0.5);
}

// The README's walkthrough: a probe on a 65-Ohm line, tested by a new definition (50 Ohm
// +/- 10 % from 4 to 7 in, a region that begins on the probe), then by the same definition set
// on the line (65 Ohm, 6 to 9 in), as the README tells a newcomer to do.
TEST_F(Bench, TheWalkthroughsLineFailsANewDefinitionAndPassesOneSetOnIt)
{
    m_head = "instrument 1\n";
    SetChannel(0, "probe 5.0133 line 65 30 end open");
    StartOnBench();
    CCriteria fresh(0), onTheLine(0);
    ASSERT_EQ(fresh.m_dTarget, 50.0);
    ASSERT_EQ(fresh.m_dStart, 4.0);
    ASSERT_EQ(fresh.m_dEnd, 7.0);
    onTheLine.m_dTarget = 65.0;
    onTheLine.m_dMin = 65.0 * 0.9;
    onTheLine.m_dMax = 65.0 * 1.1;
    onTheLine.m_dStart = 6.0;
    onTheLine.m_dEnd = 9.0;
    OpenDocument({fresh, onTheLine});
    D drv;
    EXPECT_EQ(Measure(0).m_bPass, 0);
    const ZTrace& trace = Measure(1);
    EXPECT_EQ(trace.m_bPass, 1);
    EXPECT_NEAR(65.0, trace.m_dAverage, 0.5);
    EXPECT_TRUE(drv.boxes.empty());
}

}  // namespace
