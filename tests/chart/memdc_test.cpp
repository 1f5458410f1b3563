#include <gtest/gtest.h>
#include "pixel_canvas.h"
#include "controls/memdc.h"

TEST(MemoryContext, PaintsTheClipStripOffScreenOnBackground)
{
    PixelCanvas canvas(100, 100, RGB(0, 0, 255));
    CDC target;
    target.Attach(canvas.m_hDC);
    ::IntersectClipRect(canvas.m_hDC, 10, 20, 60, 30);
    target.SetBkColor(RGB(0, 255, 0));
    {
        ZMemeDC mem(&target);
        // Drawn in the target's logical coordinates, though the bitmap covers only the strip.
        mem.SetPixel(15, 25, RGB(255, 0, 0));
        mem.SetPixel(59, 29, RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(15, 25), RGB(0, 0, 255));   // nothing reaches the target yet
    }
    ::SelectClipRgn(canvas.m_hDC, nullptr);
    EXPECT_EQ(canvas.At(15, 25), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(59, 29), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(12, 22), RGB(0, 255, 0));      // untouched: background, not black
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255));        // outside the strip: unchanged
    EXPECT_EQ(canvas.At(60, 25), RGB(0, 0, 255));
    target.Detach();
}

TEST(MemoryContext, StandsForAPrintingTarget)
{
    PixelCanvas canvas(50, 50, RGB(0, 0, 255));
    CDC target;
    target.Attach(canvas.m_hDC);
    target.m_bPrinting = TRUE;
    {
        ZMemeDC mem(&target);
        EXPECT_EQ(mem.m_hDC, target.m_hDC);
        EXPECT_TRUE(mem.IsPrinting());
        mem.SetPixel(5, 5, RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(5, 5), RGB(255, 0, 0));       // straight onto the target
        EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 255));     // no background fill
    }
    // The target's context survives the object.
    EXPECT_NE(::GetDeviceCaps(canvas.m_hDC, BITSPIXEL), 0);
    EXPECT_TRUE(::SetPixel(canvas.m_hDC, 6, 6, RGB(0, 255, 0)) != (COLORREF)-1);
    target.m_bPrinting = FALSE;
    target.Detach();
}

// A narrower bitmap (width reduction) covers the area's left part; the strip it leaves out
// shows the background, never what lay beyond the bitmap's edge.
TEST(MemoryContext, WidthReductionLeavesTheStripOnBackground)
{
    PixelCanvas canvas(100, 50, RGB(0, 0, 255));
    CDC target;
    target.Attach(canvas.m_hDC);
    target.SetBkColor(RGB(0, 255, 0));
    {
        ZMemeDC mem(&target, 30);
        mem.FillSolidRect(0, 0, 100, 50, RGB(255, 0, 0));
    }
    EXPECT_EQ(canvas.At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(69, 49), RGB(255, 0, 0));
    for (int x : {70, 85, 99}) EXPECT_EQ(canvas.At(x, 25), RGB(0, 255, 0)) << x;
    target.Detach();
}

// A target no memory context can be made for (a metafile) is drawn into straight, instead of
// into a context that does not exist.
TEST(MemoryContext, WithoutAnOffScreenBitmapDrawsStraightOntoTheTarget)
{
    HDC meta = ::CreateMetaFileW(nullptr);
    ASSERT_NE(meta, nullptr);
    CDC target;
    target.Attach(meta);
    {
        ZMemeDC mem(&target);
        EXPECT_EQ(mem.m_hDC, meta);
        mem.FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
    }
    target.Detach();
    HMETAFILE picture = ::CloseMetaFile(meta);
    ASSERT_NE(picture, nullptr);
    PixelCanvas canvas(50, 50, RGB(0, 0, 255));
    ::PlayMetaFile(canvas.m_hDC, picture);
    ::DeleteMetaFile(picture);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(40, 40), RGB(0, 0, 255));
}
