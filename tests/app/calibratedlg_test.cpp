#include "caldlg_fixture.h"
#include "app/calibratedlg.h"
#include "chart/xgraphdataserie.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

using D = DialogDriver;

namespace {

using CalibrateDialog = InstrumentDialogTest;

[[maybe_unused]] std::wstring Constant(const CCalibration& c)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"%.2f %.2f", c.incidentLevel, c.Z0);
    return buf;
}

double Ohms(const std::wstring& s) { return wcstod(s.c_str(), nullptr); }

// The dialog as it stands, written as a bitmap file (for a look at the chart and the layout).
void Snapshot(HWND h, const char* path)
{
    RECT r;
    ::GetWindowRect(h, &r);
    const int w = r.right - r.left, ht = r.bottom - r.top;
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    HDC screen = ::GetWindowDC(h);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = ht;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, w, ht, screen, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    const int stride = ((w * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + stride * ht;
    if (FILE* f = fopen(path, "wb")) {
        fwrite(&fh, sizeof(fh), 1, f);
        fwrite(&bi.bmiHeader, sizeof(bi.bmiHeader), 1, f);
        fwrite(bits, stride * ht, 1, f);
        fclose(f);
    }
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(h, screen);
}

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
            EXPECT_EQ(D::Text(h, IDC_CAL_CONSTANT), L"25000.00 50.00");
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

// Two modelled airlines, fitted in the dialog, saved, and read back from the instrument.

TEST_F(CalibrateDialog, VerifyShowsTheTraceAndTheMeanImpedance)
{
    Start(1);
    Airline(0, 62.0);
    CCalibrateDlg dlg(Context());
    D drv;
    drv.Then([&](HWND h) {
        D::SetText(h, IDC_CAL_AIRLINE_LENGTH, L"5");
        D::Click(h, IDC_CAL_VERIFY);
        double sum = 0;
        for (int i = 150; i < 375; ++i)
            sum += acquisition[i];
        wchar_t want[64];
        swprintf(want, 64, L"%.2f Ohms", sum / 225);
        EXPECT_EQ(D::Text(h, IDC_CAL_MEASURED), want);
        EXPECT_GT(Ohms(want), 50.5);  // above the reference line
        EXPECT_EQ(dlg.m_graph.GetCurve(0)->GetCount(), 375);
        if (const char* p = getenv("CALDLG_SNAPSHOT"))
            Snapshot(h, p);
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
        EXPECT_EQ(D::Text(h, IDC_CAL_CONSTANT), L"21000.00 100.00");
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
