/*
 * Tests drive three modal dialogs (diagnostics, calibration reset and channel choice) through a
 * DialogDriver whose Then callback runs against the live window, reading texts, picking combo
 * items and clicking buttons. Each callback has to end by clicking OK or Cancel, because DoModal
 * blocks until the dialog closes. Checks on the message boxes the driver collected in drv.boxes,
 * and on the fixture's selected and notResponding records, follow DoModal. The fixture's Start
 * brings up a simulated instrument, and TdrChannels holds the per-channel record that the dialogs
 * read and change.
 */
#include "caldlg_fixture.h"
#include "app/diagnosticdlg.h"
#include "app/calresetdlg.h"
#include "app/channeldlg.h"
#include <algorithm>
#include "chart/xgraphdataserie.h"
#include <cmath>

using D = DialogDriver;

namespace {
using DiagnosticsDialog = InstrumentDialogTest;
using CalResetDialog = InstrumentDialogTest;
using ChannelDialog = InstrumentDialogTest;
const std::vector<std::wstring> kFourChannels = {L"Single - 1", L"Single - 2", L"Single - 3", L"Differential - A"};
}  // namespace

TEST_F(DiagnosticsDialog, GoPlotsTheTraceAndTheWholeRecordAndReadsItUnderTheMouse)
{
    Start(1);
    Airline(0, 50.0);
    // The end-of-cable index is the origin of the plotted x axis, so sample e sits at position 0.
    const int e = TdrChannels[0].eocIndex;
    CDiagnosticDlg dlg(Context());
    D drv;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Diagnostics");
        EXPECT_EQ(D::Text(h, IDOK), L"Close");
        EXPECT_EQ(D::Text(h, IDC_DIAG_GO), L"Go");
        EXPECT_EQ(D::ClassOf(h, IDC_DIAG_CHART), L"XGraph");
        for (const wchar_t* label : {L"Position:", L"Raw Value:", L"Impedance:", L"Channel:", L"Trace"})
            EXPECT_TRUE(D::HasChildText(h, label)) << label;
        EXPECT_EQ(ComboItems(h, IDC_DIAG_CHANNEL), kFourChannels);
        EXPECT_EQ(ComboSelection(h, IDC_DIAG_CHANNEL), L"Single - 1");

        D::Click(h, IDC_DIAG_GO);
        // Curve 0 is the 900-point trace and curve 1 is the whole 8000-sample record.
        ASSERT_EQ(dlg.m_graph.GetCurveCount(), 2);
        EXPECT_EQ(dlg.m_graph.GetCurve(0)->GetCount(), 900);
        EXPECT_EQ(dlg.m_graph.GetCurve(1)->GetCount(), 8000);
        for (int i : {0, e, 7999}) {
            // Positions step by 1/76 from the origin, so sample e+76 lands at x = 1.0 and samples
            // before e give negative x.
            EXPECT_DOUBLE_EQ(dlg.m_points[i].x, (i - e) / 76.0) << i;
            EXPECT_EQ(dlg.m_points[i].y, RawCopy[i]) << i;
        }
        // Left of the first raw point reads sample 0, right of the last reads 7999.
        const struct { double x; int sample; } reads[] = {
            {dlg.m_points[0].x - 5, 0}, {dlg.m_points[0].x + 100.0 / 75 + 1e-9, 100},
            {dlg.m_points[7999].x + 50, 7999}};
        // ReadOut is expected to clamp positions outside the record to its first or last sample
        // instead of reading out of range.
        for (auto& r : reads) {
            dlg.ReadOut(r.x);
            EXPECT_DOUBLE_EQ(dlg.m_dPosition, r.x);
            EXPECT_EQ(dlg.m_dRawValue, RawSamples[r.sample]) << r.sample;
        }
        // A real mouse move over the dialog fills the read-out.
        D::SetText(h, IDC_DIAG_POSITION, L"");
        ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
        // The mouse position is in client coordinates, so (200,200) must fall where the dialog
        // produces a reading.
        EXPECT_NE(D::Text(h, IDC_DIAG_POSITION), L"");
        Snapshot(h, "diagnostics_go.bmp");
        D::Click(h, IDOK);
    });
    dlg.DoModal();
    EXPECT_TRUE(drv.boxes.empty());
    EXPECT_EQ(selected, std::vector<int>{0});
}

// The read-outs as the user sees them while the mouse moves over the chart: the value under the
// mouse with two decimals, the whole text inside its field.
TEST_F(DiagnosticsDialog, ReadOutsShowTwoDecimalsWholeInTheirFields)
{
    Start(1);
    Airline(0, 50.0);
    CDiagnosticDlg dlg(Context());
    D drv;
    drv.Then([&](HWND h) {
        D::Click(h, IDC_DIAG_GO);
        RECT chart;
        ::GetWindowRect(::GetDlgItem(h, IDC_DIAG_CHART), &chart);
        ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&chart), 2);
        // Moves stay on the chart's vertical middle and vary only in x, given as percentages of
        // the chart width.
        const int width = chart.right - chart.left, y = (chart.top + chart.bottom) / 2;
        const struct { const char* where; int x; } moves[] = {
            {"left of the chart", chart.left - 3},
            {"near the left edge", chart.left + width / 50},
            {"a third of the way", chart.left + width * 37 / 100},
            {"near the right edge", chart.left + width * 91 / 100},
        };
        // The fields hold references to the dialog's members, so each check compares against the
        // value set by the latest move.
        const struct { const char* field; int id; const double& value; } fields[] = {
            {"position", IDC_DIAG_POSITION, dlg.m_dPosition},
            {"raw value", IDC_DIAG_RAW_VALUE, dlg.m_dRawValue},
            {"impedance", IDC_DIAG_IMPEDANCE, dlg.m_dImpedance},
        };
        for (const auto& m : moves) {
            SCOPED_TRACE(m.where);
            ::SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(m.x, y));
            for (const auto& f : fields) {
                SCOPED_TRACE(f.field);
                const std::wstring text = D::Text(h, f.id);
                const size_t point = text.find(L'.');
                // Exactly two characters must follow the point: "12.35" has its point at index 2
                // and size 5, and 5 - 2 - 1 = 2.
                EXPECT_TRUE(point != std::wstring::npos && text.size() - point - 1 == 2)
                    << "two decimals: " << std::string(text.begin(), text.end());
                // A tolerance of half the last shown digit accepts correct rounding, and 1e-9
                // absorbs floating error at the boundary.
                EXPECT_NEAR(_wtof(text.c_str()), f.value, 0.005 + 1e-9);
                EXPECT_TRUE(D::TextFits(h, f.id)) << "the field cuts its text";
            }
        }
        Snapshot(h, "diagnostics_readouts.bmp");
        D::Click(h, IDOK);
    });
    dlg.DoModal();
}

TEST_F(DiagnosticsDialog, FailuresLeaveTheChartAndOnlyNotRespondingIsShown)
{
    // A type-1 instrument does not serve channel 3 ("Single - 3"): nothing drawn, no message.
    Start(1);
    CDiagnosticDlg dlg(Context());
    D drv;
    drv.Then([&](HWND h) {
        SelectCombo(h, IDC_DIAG_CHANNEL, L"Single - 3");
        D::Click(h, IDC_DIAG_GO);
        // A Go that fails leaves the record curve and m_points as they were before the click.
        EXPECT_EQ(dlg.m_graph.GetCurve(1)->GetCount(), 8000);
        EXPECT_EQ(dlg.m_points[0].x, 0.0);  // untouched
        EXPECT_TRUE(drv.boxes.empty());
        // With the instrument unplugged, the next Go fails in the way that does raise a message
        // box.
        sim->Unplug();
        D::Click(h, IDC_DIAG_GO);
        D::Click(h, IDOK);
    });
    dlg.DoModal();
    ASSERT_EQ(drv.boxes.size(), 1u);
    EXPECT_EQ(drv.boxes[0].caption, L"TDR not ready");
    EXPECT_EQ(notResponding, 1);
    // Selections are logged as channel indices: 0 on opening and 2 for "Single - 3". The unplugged
    // Go adds no entry.
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
}

// The reset dialog opens on channel 0, loads the selected channel's factory set into the
// channel record at once, and says so when the instrument holds none (changing nothing).
TEST_F(CalResetDialog, LoadsTheFactorySetOrSaysThereIsNone)
{
    CSimTdrInstrument& inst = Start(1);
    // Channel n's header is page 23*n+9, so channel 6's header is page 147.
    std::vector<BYTE>& header = inst.Page(23 * 1 + 9);    // channel 1's header
    PutFloatAt(header, 20, 49.0f);                        // factory Z0
    PutFloatAt(header, 24, 24500.0f);                     // factory incident level
    // A header filled with 0xFF is how the simulator holds no factory set for that channel.
    std::fill(inst.Page(23 * 6 + 9).begin(), inst.Page(23 * 6 + 9).end(), 0xFF);   // channel 6: none
    // The current Z0 of 51 differs from the factory 49, so both the value shown before the reset
    // and the one shown after it are distinguishable.
    TdrChannels[1].Z0 = 51.0;
    CCalResetDlg dlg(Context());
    D drv;
    std::vector<std::wstring> shown;
    drv.Then([&](HWND h) {
        EXPECT_EQ(D::Caption(h), L"Reset Calibration");
        EXPECT_EQ(ComboItems(h, IDC_CALRESET_CHANNEL), kFourChannels);
        EXPECT_EQ(ComboSelection(h, IDC_CALRESET_CHANNEL), L"Single - 1");
        shown.push_back(D::Text(h, IDC_CALRESET_CONSTANTS));
        SelectCombo(h, IDC_CALRESET_CHANNEL, L"Single - 2");
        shown.push_back(D::Text(h, IDC_CALRESET_CONSTANTS));
        D::Click(h, IDC_CALRESET_RESET);
        shown.push_back(D::Text(h, IDC_CALRESET_CONSTANTS));
        SelectCombo(h, IDC_CALRESET_CHANNEL, L"Differential - A");
        D::Click(h, IDC_CALRESET_RESET);
        shown.push_back(D::Text(h, IDC_CALRESET_CONSTANTS));
        D::Click(h, IDOK);
    });
    dlg.DoModal();
    // The fixture gives every channel the level of a matched line as its incident level.
    auto constant = [](double level, double z0) {
        wchar_t text[64];
        swprintf(text, 64, L"%.2f %.2f", level, z0);
        return std::wstring(text);
    };
    const double single = inst.MatchedLevel(0), differential = inst.MatchedLevel(6);
    // The expected texts are, in order: channel 0 on opening, channel 1 before its reset, channel
    // 1 after loading its factory set, and channel 6 left unchanged by its failed reset.
    EXPECT_EQ(shown, (std::vector<std::wstring>{constant(single, 50.0), constant(single, 51.0), L"24500.00 49.00",
                                                constant(differential, 100.0)}));
    EXPECT_EQ(49.0, TdrChannels[1].Z0);   // in use at once
    ASSERT_EQ(drv.boxes.size(), 1u);
    EXPECT_EQ(drv.boxes[0].caption, L"Memory Failure");
    EXPECT_EQ(drv.boxes[0].text, L"Failed to load factory calibration from flash memory");
    // The failed load leaves channel 6's Z0 at its differential value of 100.
    EXPECT_EQ(100.0, TdrChannels[6].Z0);
}

TEST_F(ChannelDialog, OffersAllNineChannelsAndChangesTheChoiceOnlyOnOk)
{
    // The same steps run once with Cancel and once with OK, so only the closing button differs.
    for (int ok : {0, 1}) {
        CChannelDlg dlg;
        // Index 4 preselects "Single - 5". The combo is expected to show every one of the
        // NUM_CHANNELS names.
        dlg.m_nChannel = 4;
        D drv;
        drv.Then([&](HWND h) {
            EXPECT_EQ(D::Caption(h), L"Select Channel");
            std::vector<std::wstring> all(ChannelNames, ChannelNames + NUM_CHANNELS);
            EXPECT_EQ(ComboItems(h, IDC_CHANNEL_COMBO), all);
            EXPECT_EQ(ComboSelection(h, IDC_CHANNEL_COMBO), L"Single - 5");
            SelectCombo(h, IDC_CHANNEL_COMBO, L"Differential - B");
            D::Click(h, ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(ok ? IDOK : IDCANCEL, dlg.DoModal());
        // "Differential - B" is index 7. Cancel must leave the original 4 even though the combo
        // changed.
        EXPECT_EQ(dlg.m_nChannel, ok ? 7 : 4);
    }
}
