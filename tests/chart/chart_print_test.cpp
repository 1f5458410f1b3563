#include <gtest/gtest.h>
#include "chart_fixture.h"
#include <vector>

namespace {

struct FontRecords {
    std::vector<LONG> heights;
};

int CALLBACK CollectFonts(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data)
{
    if (rec->iType == EMR_EXTCREATEFONTINDIRECTW) {
        const EMREXTCREATEFONTINDIRECTW* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(rec);
        reinterpret_cast<FontRecords*>(data)->heights.push_back(f->elfw.elfLogFont.lfHeight);
    }
    return 1;
}

// The run of pixels of one colour along a row, starting the search at x0.
int RunLength(const PixelCanvas& c, int y, int x0, int x1, COLORREF color)
{
    int best = 0, run = 0;
    for (int x = x0; x < x1; ++x) {
        run = c.At(x, y) == color ? run + 1 : 0;
        if (run > best) best = run;
    }
    return best;
}

} // namespace

// The chart printed onto a page of the default printer, recorded in a metafile whose
// reference is that printer and played back into a page-sized memory bitmap.
TEST(ChartPrint, PageIsScaledFromScreenToPrinterUnits)
{
    wchar_t name[512];
    DWORD len = 512;
    if (!::GetDefaultPrinter(name, &len)) GTEST_SKIP() << "no default printer";
    HDC ic = ::CreateIC(L"WINSPOOL", name, nullptr, nullptr);
    if (!ic) GTEST_SKIP() << "printer information context not available";
    HDC screen = ::GetDC(nullptr);
    int screenDpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    int printerDpi = ::GetDeviceCaps(ic, LOGPIXELSX);
    int pageW = ::GetDeviceCaps(ic, HORZRES), pageH = ::GetDeviceCaps(ic, VERTRES);
    ASSERT_GT(printerDpi, screenDpi);
    float factor = (float)printerDpi / (float)screenDpi;

    ChartHost host(500, 350);
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    std::vector<tagSERIEPOINT> pts;
    for (int i = 0; i <= 100; ++i) pts.push_back({(double)i, (double)i});
    g.SetCurveData(pts.data(), (int)pts.size(), 0, 0, 0, false);
    g.GetCurve(0)->SetColor(RGB(255, 0, 0));
    for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0)}) {
        a->SetAutoScale(false);
        a->SetRange(0, 100, 10);
    }
    const COLORREF markerBlue = RGB(0, 0, 200);
    g.GetXAxis(0)->SetMarker(0, 75, markerBlue, PS_SOLID);

    RECT frame = {0, 0, ::GetDeviceCaps(ic, HORZSIZE) * 100, ::GetDeviceCaps(ic, VERTSIZE) * 100};
    HDC emf = ::CreateEnhMetaFile(ic, nullptr, &frame, nullptr);
    ASSERT_NE(emf, nullptr);
    ASSERT_EQ(::GetDeviceCaps(emf, LOGPIXELSX), printerDpi);
    CDC page;
    page.Attach(emf);
    CRect target(0, 0, pageW, pageH / 2);
    g.Print(&page, target, false);
    page.Detach();
    HENHMETAFILE meta = ::CloseEnhMetaFile(emf);
    ASSERT_NE(meta, nullptr);

    // The chart's own units: the print rectangle divided by the factor.
    EXPECT_EQ(g.m_clPrintRect.right, (int)(pageW / factor));
    EXPECT_EQ(g.m_clPrintRect.bottom, (int)((pageH / 2) / factor));

    // Fonts: the axis labels (height 13) are made (13 - 1) x factor high.
    FontRecords fonts;
    ::EnumEnhMetaFile(nullptr, meta, CollectFonts, &fonts, nullptr);
    bool scaledLabel = false;
    for (LONG h : fonts.heights) scaledLabel |= h == (LONG)(12 * factor);
    EXPECT_TRUE(scaledLabel);

    PixelCanvas canvas(pageW, pageH, RGB(255, 255, 255));
    RECT play = {0, 0, pageW, pageH};
    ASSERT_TRUE(::PlayEnhMetaFile(canvas.m_hDC, meta, &play));
    ::DeleteEnhMetaFile(meta);
    ::DeleteDC(ic);

    // Coordinates: the marker line and the curve sit at their screen pixels times the factor.
    CPoint m = g.ValueToPoint(75, 50);
    int mx = (int)(m.x * factor), my = (int)(m.y * factor);
    int run = RunLength(canvas, my, mx - 10, mx + 10, markerBlue);
    // Pen widths: the solid one-pixel marker pen becomes (int)factor device pixels wide.
    EXPECT_GE(run, (int)factor - 1);
    EXPECT_LE(run, (int)factor + 1);
    CPoint c = g.ValueToPoint(40, 40);
    int cx = (int)(c.x * factor), cy = (int)(c.y * factor);
    EXPECT_GT(RunLength(canvas, cy, cx - 6, cx + 6, RGB(255, 0, 0)), 0);
    // Nothing of the chart lies below the print rectangle.
    EXPECT_EQ(canvas.CountColor(CRect(0, pageH / 2 + 5, pageW, pageH / 2 + 40), RGB(255, 0, 0)), 0);
}
