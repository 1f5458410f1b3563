#include <gtest/gtest.h>
#include "pixel_canvas.h"
#include "chart/dcex.h"
#include "chart/penselector.h"
#include "chart/fontselector.h"
#include "chart/quickfont.h"
#include "chart/markers.h"
#include <vector>

namespace {

// A drawing context over a canvas, set up as a printer of the given factor would be.
struct ScaledContext {
    PixelCanvas canvas;
    CDCEx dc;
    explicit ScaledContext(float factor, bool printing, int w = 120, int h = 120) : canvas(w, h, RGB(255, 255, 255))
    {
        dc.Attach(canvas.m_hDC);
        dc.m_bScaleComputed = true;
        dc.m_fScaleX = dc.m_fScaleY = factor;
        dc.m_bPrintMode = printing;
    }
    ~ScaledContext() { dc.Detach(); }

    int PenWidth()
    {
        LOGPEN lp = {};
        ::GetObject(::GetCurrentObject(dc.m_hDC, OBJ_PEN), sizeof lp, &lp);
        return lp.lopnWidth.x;
    }
    int FontHeight()
    {
        LOGFONT lf = {};
        ::GetObject(::GetCurrentObject(dc.m_hDC, OBJ_FONT), sizeof lf, &lf);
        return lf.lfHeight;
    }
};

} // namespace

TEST(DrawingUtilities, PrintingScalesPensFontsAndCoordinates)
{
    struct Case { float factor; bool printing; int style; int solidWidth; int fontHeight; } cases[] = {
        {6.25f, true, PS_SOLID, 6, -87},     // -14 x 6.25 = -87.5, truncated
        {6.25f, true, PS_DASH, 1, -87},      // only solid pens are widened
        {6.25f, false, PS_SOLID, 1, -13},    // the screen passes everything through
        {2.0f, true, PS_SOLID, 2, -28},
    };
    for (const Case& c : cases) {
        ScaledContext s(c.factor, c.printing);
        {
            CPenSelector pen(RGB(0, 0, 0), 1, &s.dc, c.style);
            EXPECT_EQ(s.PenWidth(), c.solidWidth) << c.factor << " style " << c.style;
        }
        CQuickFont font(L"Arial", -13, 400);
        {
            CFontSelector fs(&font, &s.dc);
            EXPECT_EQ(s.FontHeight(), c.fontHeight) << c.factor;
        }
        CFontSelector unscaled(&font, &s.dc, false);
        EXPECT_EQ(s.FontHeight(), -13);
    }

    // Coordinates: a rectangle of (4, 4, 10, 10) screen pixels covers (8, 8, 20, 20) at factor 2.
    ScaledContext s(2.0f, true);
    s.dc.FillSolidRect(CRect(4, 4, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(s.canvas.At(8, 8), RGB(255, 0, 0));
    EXPECT_EQ(s.canvas.At(19, 19), RGB(255, 0, 0));
    EXPECT_EQ(s.canvas.At(20, 20), RGB(255, 255, 255));
    EXPECT_EQ(s.canvas.At(7, 7), RGB(255, 255, 255));

    // DT_CALCRECT hands the computed rectangle back in device units.
    CRect rc(1, 2, 1, 2);
    s.dc.DrawText(CString(L"W"), &rc, DT_CALCRECT);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 4);
}

// A curve's line: near the window in one piece, reaching far away only the part that shows,
// and scaled when printed. (A chart whose curve lay billions of pixels off kept the system's
// line drawing busy for minutes: ChartRobustness has its file.)
TEST(DrawingUtilities, PolylineNearFarAndPrinted)
{
    const COLORREF ink = RGB(0, 0, 0), paper = RGB(255, 255, 255);
    struct Case {
        const char* what;
        float factor;
        bool printing;
        int style;
        std::vector<POINT> points;
        std::vector<POINT> inked, blank;
        int inkInRow20;   // dotted lines: how many pixels of row 20 are inked at least
    } cases[] = {
        {"near", 1.0f, false, PS_SOLID, {{10, 20}, {60, 20}, {60, 70}}, {{10, 20}, {59, 20}, {60, 40}}, {{60, 70}, {10, 21}}, 50},
        {"far right", 1.0f, false, PS_DOT, {{10, 20}, {2000000000, 20}}, {}, {{9, 20}, {50, 21}}, 40},
        {"far both ways", 1.0f, false, PS_DOT, {{-2000000000, 20}, {2000000000, 20}, {2000000000, 90}}, {},
         {{50, 21}, {119, 90}}, 50},
        {"printed", 2.0f, true, PS_SOLID, {{5, 10}, {40, 10}}, {{10, 20}, {79, 20}}, {{84, 20}, {6, 20}}, 60},
    };
    for (const Case& c : cases) {
        ScaledContext s(c.factor, c.printing);
        CPenSelector pen(ink, 1, &s.dc, c.style);
        // A guard against the hang, far above what any machine takes for the clipped line.
        const DWORD t0 = ::GetTickCount();
        EXPECT_TRUE(s.dc.Polyline(c.points.data(), (int)c.points.size())) << c.what;
        EXPECT_LT(::GetTickCount() - t0, 20000u) << c.what;
        for (const POINT& p : c.inked) EXPECT_EQ(s.canvas.At(p.x, p.y), ink) << c.what << " " << p.x << "," << p.y;
        for (const POINT& p : c.blank) EXPECT_EQ(s.canvas.At(p.x, p.y), paper) << c.what << " " << p.x << "," << p.y;
        EXPECT_GE(s.canvas.CountColor(CRect(0, 20, 120, 21), ink), c.inkInRow20) << c.what;
    }
}

TEST(DrawingUtilities, ScaleAgainstAReferenceContext)
{
    HDC screen = ::GetDC(nullptr);
    CDCEx dc;
    dc.Attach(screen);
    dc.ComputeScale(screen);   // same resolution: nothing to scale
    EXPECT_EQ(dc.m_fScaleX, 1.0f);
    EXPECT_EQ(dc.m_fScaleY, 1.0f);
    EXPECT_FALSE(dc.m_bMono);
    dc.Detach();
    ::ReleaseDC(nullptr, screen);
}

TEST(DrawingUtilities, MarkerShapesAndFewColours)
{
    // Marker 6 (right triangle) reaches x + 7 with size 7; marker 4 (left) ends at x + 6.
    {
        ScaledContext s(1.0f, false, 20, 20);
        MarkerShapes[6](0, 0, 7, RGB(255, 0, 0), 0, &s.dc);
        EXPECT_EQ(s.canvas.At(7, 3), RGB(0, 0, 0));
    }
    {
        ScaledContext s(1.0f, false, 20, 20);
        MarkerShapes[4](0, 0, 7, RGB(255, 0, 0), 0, &s.dc);
        EXPECT_EQ(s.canvas.At(6, 3), RGB(0, 0, 0));
        for (int y = 0; y < 10; ++y) EXPECT_EQ(s.canvas.At(7, y), RGB(255, 255, 255)) << y;
    }
    // Filled square: coloured inside, black outline; black inside with few colours.
    for (bool mono : {false, true}) {
        ScaledContext s(1.0f, false, 20, 20);
        s.dc.m_bMono = mono;
        MarkerShapes[0](2, 2, 10, RGB(255, 0, 0), 0, &s.dc);
        EXPECT_EQ(s.canvas.At(7, 7), mono ? RGB(0, 0, 0) : RGB(255, 0, 0));
        EXPECT_EQ(s.canvas.At(2, 7), RGB(0, 0, 0));
    }
    // The cross is drawn in its colour, black with few colours.
    for (bool mono : {false, true}) {
        ScaledContext s(1.0f, false, 20, 20);
        s.dc.m_bMono = mono;
        MarkerShapes[2](2, 2, 10, RGB(0, 0, 255), 0, &s.dc);
        EXPECT_EQ(s.canvas.At(7, 7), mono ? RGB(0, 0, 0) : RGB(0, 0, 255));
    }
    EXPECT_EQ(ContrastColor(RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(ContrastColor(RGB(10, 10, 10)), RGB(0, 0, 0));
}

TEST(DrawingUtilities, TextSizeOfOneAndTwoLines)
{
    ScaledContext s(1.0f, false);
    CQuickFont font(L"Arial", 14, 400);
    CFontSelector fs(&font, &s.dc);
    CSize one = s.dc.GetTextSize(L"AB");
    CSize two = s.dc.GetTextSize(L"A\nB");
    EXPECT_GT(one.cy, 0);
    EXPECT_EQ(two.cy, 2 * one.cy);
    EXPECT_LT(two.cx, one.cx);
}
