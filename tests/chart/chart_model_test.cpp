/*
 * Gtest cases that check the chart model: how curves create and widen axes, how out-of-range
 * indices are handled, how data-series copies own their arrays, what reset and deletion clear,
 * where centred labels go, segment hit tests, how a selected curve is drawn, saving a bitmap, and
 * how axis state round-trips through an archive. Helpers build straight-line point sets. Some
 * tests drive a real window through ChartHost, and others paint into an offscreen PixelCanvas.
 * Each test builds its own chart and shares nothing with the others.
 */
#include <gtest/gtest.h>
#include "chart_fixture.h"
#include <cfloat>
#include <vector>

namespace {

// Produces n evenly spaced points from (x0,y0) to (x1,y1). With the default n=11, t steps by 0.1,
// so Line(0,10,-2,3) gives x = 0,1,…,10 and y = -2,-1.5,…,3. n must be at least 2 for the step (n
// - 1) to be defined.
std::vector<tagSERIEPOINT> Line(double x0, double x1, double y0, double y1, int n = 11)
{
    std::vector<tagSERIEPOINT> v;
    for (int i = 0; i < n; ++i) {
        double t = (double)i / (n - 1);
        v.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t});
    }
    return v;
}

// Reads an axis's current min and max into lo and hi; the third output of GetRange is discarded.
void Range(CXGraphAxis* a, double& lo, double& hi) { double s; a->GetRange(&lo, &hi, &s); }

} // namespace

TEST(ChartModel, CurvesCreateAxesAndRangesOnlyWiden)
{
    CXGraph g;
    auto a = Line(0, 10, -2, 3);
    // Null data or a zero count is rejected with nullptr and creates no axis.
    EXPECT_EQ(g.SetCurveData(nullptr, 5, 0, 0, 0, false), nullptr);
    EXPECT_EQ(g.SetCurveData(a.data(), 0, 0, 0, 0, false), nullptr);
    EXPECT_EQ(g.GetXAxisCount(), 0);

    // Curve 0 on axes 0/0: the first curve creates one X and one Y axis whose ranges match its
    // data extent.
    CXGraphDataSerie* s = g.SetCurveData(a.data(), (int)a.size(), 0, 0, 0, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(g.GetCurveCount(), 1);
    EXPECT_EQ(g.GetXAxisCount(), 1);
    EXPECT_EQ(g.GetYAxisCount(), 1);
    double lo, hi;
    Range(g.GetXAxis(0), lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    EXPECT_EQ(g.GetXAxis(0)->m_fInitialMin, 0);
    Range(g.GetYAxis(0), lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 3);
    // The first curve gets 0x000080, the same colour the thirteenth curve gets further down.
    EXPECT_EQ(s->GetColor(), 0x000080u);

    // Each case gives a line's extents, then the expected X and Y axis ranges after adding it.
    // Ranges accumulate across cases. In the third case, X 0..1 lies inside -5..20 and stays put,
    // while Y -9..9 widens from -2..3.
    struct Case { double x0, x1, y0, y1; double exlo, exhi, eylo, eyhi; } cases[] = {
        {-5, 20, -1, 1, -5, 20, -2, 3},     // wider in X widens X only
        {1, 2, 1, 2, -5, 20, -2, 3},        // narrower leaves both
        {0, 1, -9, 9, -5, 20, -9, 9},
    };
    // Starting at 1 makes each case append a new curve instead of replacing curve 0.
    int curve = 1;
    // Keeps every point array alive, because with the last argument false the curve stores the
    // caller's pointer (checked below via GetData).
    std::vector<std::vector<tagSERIEPOINT>> keep;
    for (const Case& c : cases) {
        keep.push_back(Line(c.x0, c.x1, c.y0, c.y1));
        ASSERT_NE(g.SetCurveData(keep.back().data(), 11, curve++, 0, 0, false), nullptr);
        Range(g.GetXAxis(0), lo, hi);
        EXPECT_EQ(lo, c.exlo);
        EXPECT_EQ(hi, c.exhi);
        Range(g.GetYAxis(0), lo, hi);
        EXPECT_EQ(lo, c.eylo);
        EXPECT_EQ(hi, c.eyhi);
    }

    // Replacing data keeps name and colour and never shrinks the ranges.
    g.GetCurve(0)->SetName(L"Trace");
    COLORREF color = g.GetCurve(0)->GetColor();
    auto small = Line(3, 4, 0, 0.5);
    // Data 3..4 lies inside the current X range, so replacing it must not narrow the axis to 3..4.
    g.SetCurveData(small.data(), 11, 0, 0, 0, false);
    EXPECT_EQ(g.GetCurve(0)->GetName(), CString(L"Trace"));
    EXPECT_EQ(g.GetCurve(0)->GetColor(), color);
    EXPECT_EQ(g.GetCurve(0)->GetData(), small.data());
    Range(g.GetXAxis(0), lo, hi);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 20);

    // Twelve colours, then round again.
    for (int i = g.GetCurveCount(); i < 13; ++i) g.SetCurveData(a.data(), 11, i, 0, 0, false);
    // Curves 0 to 12 now exist. Curve 12 repeats curve 0's colour, so the palette cycles after
    // twelve entries, and 0xFF00FF is the twelfth.
    EXPECT_EQ(g.GetCurve(12)->GetColor(), 0x000080u);
    EXPECT_EQ(g.GetCurve(11)->GetColor(), 0xFF00FFu);
}

TEST(ChartModel, IndicesOutOfRangeNeverTouchMemory)
{
    CXGraph g;
    auto a = Line(0, 1, 0, 1);
    // With no curves, index 3 is rejected; only an index equal to the count appends.
    EXPECT_EQ(g.SetCurveData(a.data(), 11, 3, 0, 0, false), nullptr);   // curve beyond the count
    EXPECT_EQ(g.SetCurveData(a.data(), 11, 0, 2, 0, false), nullptr);   // axis beyond the count
    EXPECT_EQ(g.GetCurveCount(), 0);
    EXPECT_EQ(g.GetXAxisCount(), 0);
    // Accessors answer a harmless scratch object instead of reading outside the vectors.
    ASSERT_NE(g.GetCurve(5), nullptr);
    EXPECT_EQ(g.GetCurve(5)->GetCount(), 0);
    ASSERT_NE(g.GetXAxis(-1), nullptr);
    ASSERT_NE(g.GetYAxis(3), nullptr);
    // Scratch objects are not in the chart's vectors, so index lookups give -1.
    EXPECT_EQ(g.GetCurveIndex(g.GetCurve(5)), -1);
    EXPECT_EQ(g.GetAxisIndex(g.GetXAxis(9)), -1);
    EXPECT_FALSE(g.DeleteCurve(-1));
    EXPECT_FALSE(g.DeleteCurve(0));
    EXPECT_FALSE(g.SelectCurve(0));
    EXPECT_FALSE(g.DeleteXAxis(0));

    g.SetCurveData(a.data(), 11, 0, 0, 0, false);
    CXGraphAxis* x = g.GetXAxis(0);
    // Index 2 with zero markers stores nothing, as the counts below confirm.
    x->SetMarker(2, 0.5, 0, PS_SOLID);          // beyond the count: nothing written
    x->SetColorRange(1, 0, 1, 0, L"", 0);
    EXPECT_EQ(x->GetMarkerCount(), 0);
    EXPECT_EQ(x->GetColorRangeCount(), 0);
    x->SetMarker(0, 0.5, 0, PS_SOLID);
    x->GetMarker(0).szLabel = L"kept";
    // GetMarker(7) hands back a scratch record, so this write cannot reach marker 0.
    x->GetMarker(7).szLabel = L"lost";          // a scratch record, not marker 0
    EXPECT_EQ(x->GetMarker(0).szLabel, CString(L"kept"));
    x->SetMarker(0, 0.7, 0, PS_SOLID);          // overwriting clears the label
    EXPECT_TRUE(x->GetMarker(0).szLabel.IsEmpty());
    // Deleting a nonexistent marker leaves the count at 1.
    x->DeleteMarker(5);
    EXPECT_EQ(x->GetMarkerCount(), 1);
    // A curve marker type outside the eight shapes and a fill partner that names no curve
    // draw without reading outside the tables.
    g.GetCurve(0)->SetMarkerType(42);
    g.GetCurve(0)->SetMarkerStyle(1);
    g.GetCurve(0)->SetShowMarkers(true);
    // The partner index 9 names no curve, since only curve 0 exists.
    g.GetCurve(0)->SetFillArea(true, 9);
    // Both DC wrappers attach to the canvas's HDC and are detached before leaving scope, so CDC's
    // destructor does not delete a DC it does not own.
    PixelCanvas canvas(300, 200);
    CDC dc;
    dc.Attach(canvas.m_hDC);
    CDCEx ex;
    ex.Attach(canvas.m_hDC);
    // No window lays this chart out, so the inner rect is set by hand before drawing.
    g.m_clInnerRect.SetRect(10, 10, 290, 190);
    g.GetCurve(0)->Draw(&ex);
    g.GetCurve(0)->DrawMarkers(&ex);
    ex.Detach();
    dc.Detach();
}

TEST(ChartModel, CopiesNeverShareAnOwnedArray)
{
    auto a = Line(0, 1, 0, 1);
    CXGraphDataSerie owned;
    // true copies the points into a new array that the series owns, hence the different pointer.
    owned.SetPoints(a.data(), 11, true);
    ASSERT_TRUE(owned.GetOwnsPoints());
    EXPECT_NE(owned.GetData(), a.data());

    // Copy construction of an owning series allocates a separate array holding the same values
    // (last y = 1).
    CXGraphDataSerie copy(owned);
    EXPECT_TRUE(copy.GetOwnsPoints());
    EXPECT_NE(copy.GetData(), owned.GetData());
    EXPECT_EQ(copy.GetData()[10].y, 1.0);

    CXGraphDataSerie referring;
    referring.SetPoints(a.data(), 11, false);
    CXGraphDataSerie copy2;
    copy2 = referring;
    EXPECT_FALSE(copy2.GetOwnsPoints());
    EXPECT_EQ(copy2.GetData(), a.data());

    // Assigning a referring curve over an owning one releases the owned array first.
    copy = referring;
    EXPECT_FALSE(copy.GetOwnsPoints());
    EXPECT_EQ(copy.GetData(), a.data());

    // Handing a curve its own array back without copying keeps it owned, not orphaned.
    tagSERIEPOINT* own = owned.GetData();
    // Passing the series its own array with false must not drop ownership and orphan the
    // allocation.
    owned.SetPoints(own, 11, false);
    EXPECT_TRUE(owned.GetOwnsPoints());
    EXPECT_EQ(owned.GetData(), own);

    // A chart's curve vector grows by copying: owned curves keep their own arrays.
    CXGraph g;
    g.SetCurveData(a.data(), 11, 0, 0, 0, true);
    // Twenty owning curves force the curve vector to reallocate and copy. The pairwise loop checks
    // all 190 pairs for a shared pointer.
    for (int i = 1; i < 20; ++i) g.SetCurveData(a.data(), 11, i, 0, 0, true);
    for (int i = 0; i < 20; ++i)
        for (int j = i + 1; j < 20; ++j) ASSERT_NE(g.GetCurve(i)->GetData(), g.GetCurve(j)->GetData());
}

TEST(ChartModel, ResetAndDeletionLeaveNoStaleState)
{
    ChartHost host;
    CXGraph& g = host.m_graph;
    auto a = Line(0, 10, 0, 10), b = Line(0, 10, 10, 0);
    g.SetCurveData(a.data(), 11, 0, 0, 0, false);
    g.SetCurveData(b.data(), 11, 1, 0, 0, false);
    g.SetShowLegend(true);
    g.InsertLabel(CRect(10, 10, 50, 50), L"x");
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Painting fills m_SelectByMarker with one entry per curve, two here.
    EXPECT_EQ(g.m_SelectByMarker.size(), 2u);
    g.m_nSelectedSerie = 1;
    // A measurement is added so the test can confirm that deleting a curve clears it.
    g.m_Measures.push_back({1, 3, 1, 5});

    EXPECT_TRUE(g.DeleteCurve(1));
    EXPECT_TRUE(g.m_SelectByMarker.empty());
    EXPECT_EQ(g.m_nSelectedSerie, -1);
    EXPECT_TRUE(g.m_Measures.empty());
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Repainting rebuilds the list for the single remaining curve.
    EXPECT_EQ(g.m_SelectByMarker.size(), 1u);

    // A press on the label makes it current; reset must forget it.
    ::SendMessage(g.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    ::SendMessage(g.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    // The label's rect (10,10)-(50,50) contains the click at (20,20).
    EXPECT_NE(g.GetCurrentObject(), nullptr);
    g.m_nSelectedSerie = 0;
    g.ResetAll();
    // After reset the object count falls back to 1, its value before any label is inserted.
    EXPECT_EQ(g.GetObjectCount(), 1);
    EXPECT_EQ(g.GetCurrentObject(), nullptr);
    EXPECT_TRUE(g.m_SelectByMarker.empty());
    EXPECT_EQ(g.m_nSelectedSerie, -1);
    EXPECT_EQ(g.GetCurveCount(), 0);
    EXPECT_EQ(g.GetXAxisCount(), 0);
    // The chart still paints and answers the mouse afterwards.
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::SendMessage(g.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    host.Take();
}

TEST(ChartModel, LabelsAndCentredLabel)
{
    CXGraph g;
    g.m_clInnerRect.SetRect(50, 5, 450, 265);
    CXGraphLabel* l = g.InsertLabelCentered(L"centre");
    // The inner rect spans x 50..450 (centre 250) and y 5..265 (centre 135). A 100×100 label
    // centred there gives (200,85)-(300,185).
    EXPECT_EQ(l->m_clRect, CRect(200, 85, 300, 185));
    EXPECT_EQ(g.GetObjectCount(), 2);
    g.ResetAll();
    EXPECT_EQ(g.GetObjectCount(), 1);
}

TEST(ChartModel, SegmentsAndHitTest)
{
    // With tolerance 4, the hits lie 2 px and about 0.7 px from the segment, the misses 3 px and
    // about 2.83 px. A zero-length segment misses even at its own point.
    struct Case { int x1, y1, x2, y2, px, py; BOOL hit; } cases[] = {
        {0, 0, 100, 0, 50, 2, TRUE}, {0, 0, 100, 0, 50, 3, FALSE}, {0, 0, 0, 100, -2, 40, TRUE},
        {0, 0, 100, 100, 50, 54, FALSE}, {0, 0, 100, 100, 51, 50, TRUE}, {5, 5, 5, 5, 5, 5, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXGraphDataSerie::HitTest(c.x1, c.y1, c.x2, c.y2, c.px, c.py, 4), c.hit)
            << c.px << "," << c.py;

    // Thousands of points in a narrow plot: a few segments per pixel column (to the column,
    // along its range, out of it), however many points share it.
    ChartHost host(300, 200);
    std::vector<tagSERIEPOINT> pts;
    // 8000 points span x 0..79.99, and y cycles through 0..16, so many points share each pixel
    // column.
    for (int i = 0; i < 8000; ++i) pts.push_back({i * 0.01, (double)(i % 17)});
    host.m_graph.SetCurveData(pts.data(), 8000, 0, 0, 0, false);
    host.m_graph.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    size_t segments = host.m_graph.GetCurve(0)->m_HitTestSegments.size();
    EXPECT_GT(segments, 10u);
    // The bound allows at most four segments per plot column plus four, however many points fall
    // in a column.
    EXPECT_LE(segments, 4 * (size_t)host.m_graph.GetPlotRect().Width() + 4);
}

TEST(ChartModel, SelectedCurveIsDrawnInverted)
{
    ChartHost host;
    CXGraph& g = host.m_graph;
    g.SetShowLegend(false);
    auto a = Line(0, 10, 0, 10);
    g.SetCurveData(a.data(), 11, 0, 0, 0, false);
    g.GetCurve(0)->SetColor(0x000080);
    ASSERT_TRUE(g.SelectCurve(0));
    CRect client;
    g.GetClientRect(&client);
    PixelCanvas canvas(client.Width(), client.Height());
    CDC dc;
    dc.Attach(canvas.m_hDC);
    g.DrawToDC(&dc);
    dc.Detach();
    // (5,5) lies on the line from (0,0) to (10,10), so this pixel is on the drawn curve.
    CPoint p = g.ValueToPoint(5, 5);
    // 0xFFFF7F is the 24-bit complement of the curve colour 0x000080, the inverted colour of a
    // selected curve.
    EXPECT_EQ(canvas.At(p.x, p.y), (COLORREF)0xFFFF7F);
}

TEST(ChartModel, SavingAPictureReportsFailure)
{
    ChartHost host(200, 150);
    auto a = Line(0, 10, 0, 10);
    host.m_graph.SetCurveData(a.data(), 11, 0, 0, 0, false);
    wchar_t dir[MAX_PATH];
    ::GetTempPath(MAX_PATH, dir);
    CString good = CString(dir) + L"chart_picture_test.bmp";
    ::DeleteFile(good);
    EXPECT_TRUE(host.m_graph.SaveBitmap(good));
    HANDLE h = ::CreateFile(good, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char sig[2] = {};
    DWORD n = 0;
    ::ReadFile(h, sig, 2, &n, nullptr);
    ::CloseHandle(h);
    // A valid BMP file starts with the bytes 'B' 'M'.
    EXPECT_EQ(sig[0], 'B');
    EXPECT_EQ(sig[1], 'M');
    ::DeleteFile(good);

    CString bad = CString(dir) + L"no_such_folder_for_charts\\picture.bmp";
    // A path through a missing folder, and an empty path, must both report failure.
    EXPECT_FALSE(host.m_graph.SaveBitmap(bad));
    EXPECT_FALSE(host.m_graph.SaveBitmap(L""));
}

TEST(ChartModel, AxisArchiveAppendsBandsAndMarkers)
{
    CXGraphAxis a;
    a.SetRange(0, 50, 5);
    a.SetTitle(L"Ohms");
    a.SetColorRange(0, 10, 20, RGB(1, 2, 3), L"band", HS_CROSS);
    a.SetMarker(0, 25, RGB(4, 5, 6), PS_DOT);
    a.GetMarker(0).szLabel = L"cursor";
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        a.Serialize(ar);
        // Closing flushes the archive into the memory file before the file is rewound for loading.
        ar.Close();
    }
    f.SeekToBegin();
    CXGraphAxis b;
    // b already holds one band, so two bands after loading shows that loading appends rather than
    // replaces.
    b.SetColorRange(0, 1, 2, 0, L"", 0);
    {
        CArchive ar(&f, CArchive::load);
        b.Serialize(ar);
    }
    EXPECT_EQ(b.GetTitle(), CString(L"Ohms"));
    EXPECT_EQ(b.m_fMax, 50);
    ASSERT_EQ(b.GetColorRangeCount(), 2);
    // The loaded band lands at index 1, after b's existing band.
    EXPECT_STREQ(b.GetColorRange(1).szLabel, L"band");
    EXPECT_EQ(b.GetColorRange(1).nStyle, HS_CROSS);
    ASSERT_EQ(b.GetMarkerCount(), 1);
    EXPECT_EQ(b.GetMarker(0).szLabel, CString(L"cursor"));
    EXPECT_EQ(b.GetMarker(0).fValue, 25);
    EXPECT_EQ(b.GetMarker(0).nStyle, PS_DOT);
}
