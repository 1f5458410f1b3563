/*
 * Tests a splash window class through a subclass that sets a caller's flag when it is destroyed
 * and exposes BuildRegion. Each test creates the splash owned by a host window, may load a bitmap,
 * then shows it. The bitmap's size fixes the window size and its position, and a transparent
 * colour, if given, shapes the window. The tests check that the object deletes itself, either when
 * its timer ends or when Hide or a qualifying mouse press is handled, so they never delete the
 * pointer themselves.
 */
#include "testwin.h"
#include "controls/splashscreenex.h"

using namespace testwin;

namespace {

// Magenta is the colour the tests pass as transparent (255, 0, 255), so it marks the pixels left
// out of the window's region.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kBlue = RGB(0, 0, 200);

// Records its own deletion.
class CSplashProbe : public CSplashScreenEx {
public:
    // The flag is reset here and set in the destructor, so a test can see that the splash deleted
    // itself without touching the freed object.
    explicit CSplashProbe(bool* deleted) : m_deleted(deleted) { *m_deleted = false; }
    ~CSplashProbe() override { *m_deleted = true; }
    HRGN Region(HBITMAP h, COLORREF c) { return BuildRegion(h, c); }

private:
    bool* m_deleted;
};

// 60 x 40: a magenta border of 5 pixels around a blue block, and in row 2 a single opaque pixel
// at the right edge after a transparent stretch.
std::wstring SplashBitmap()
{
    std::wstring path = TempPath(L"pelta_splash_test.bmp");
    WriteBmp(path, 60, 40, [](int x, int y) {
        // The lone opaque pixel at the last column checks that a run reaching the bitmap's right
        // edge is closed and added to the region: (59, 2) is inside the region, while (58, 2) and
        // (59, 3) are not.
        if (y == 2 && x == 59)
            return kBlue;
        bool inside = x >= 5 && x < 55 && y >= 5 && y < 35;
        return inside ? kBlue : kMagenta;
    });
    return path;
}

struct SplashFixture : ::testing::Test {
    CHostWnd host;
    void SetUp() override { ASSERT_TRUE(host.CreateHost(400, 300)); }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
};

TEST_F(SplashFixture, ShowsShapedAndCentredThenHidesOnItsTimerAndDeletesItself)
{
    bool deleted = false;
    CSplashProbe* splash = new CSplashProbe(&deleted);
    // A nonzero third argument gives the splash a timer, and the test then waits for the splash to
    // hide and delete itself.
    ASSERT_TRUE(splash->Create(&host, nullptr, 30, CSS_FADE | CSS_SHADOW | CSS_CENTERSCREEN));
    HWND hwnd = splash->GetSafeHwnd();
    ASSERT_TRUE(splash->SetBitmapFile(SplashBitmap().c_str(), 255, 0, 255));
    // CSS_CENTERSCREEN centres the window on the full-screen area, so a 1920-pixel width gives x =
    // (1920 - 60) / 2 = 930.
    EXPECT_EQ(splash->GetPosition(), CPoint((::GetSystemMetrics(SM_CXFULLSCREEN) - 60) / 2,
                                            (::GetSystemMetrics(SM_CYFULLSCREEN) - 40) / 2));
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    EXPECT_STREQ(cls, L"SplashScreenExClass");
    EXPECT_TRUE(::GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), host.GetSafeHwnd());

    splash->Show();
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    RECT wr;
    ::GetWindowRect(hwnd, &wr);
    EXPECT_EQ(wr.right - wr.left, 60);
    EXPECT_EQ(wr.bottom - wr.top, 40);

    // The window's shape: the blue block and the lone pixel, not the border.
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(hwnd, rgn), ERROR);
    EXPECT_TRUE(::PtInRegion(rgn, 30, 20));
    // (5, 5) and (54, 34) are the blue block's first and last pixels, and (55, 20) lies just past
    // it in the border.
    EXPECT_TRUE(::PtInRegion(rgn, 5, 5));
    EXPECT_TRUE(::PtInRegion(rgn, 54, 34));
    EXPECT_FALSE(::PtInRegion(rgn, 2, 20));
    EXPECT_FALSE(::PtInRegion(rgn, 55, 20));
    EXPECT_TRUE(::PtInRegion(rgn, 59, 2));
    EXPECT_FALSE(::PtInRegion(rgn, 58, 2));
    EXPECT_FALSE(::PtInRegion(rgn, 59, 3));
    ::DeleteObject(rgn);

    ::UpdateWindow(hwnd);
    EXPECT_EQ(PixelAt(hwnd, 30, 20), kBlue);

    // PumpUntil keeps dispatching messages until the timer has hidden and deleted the splash.
    EXPECT_TRUE(PumpUntil([&] { return deleted; }));
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(SplashFixture, HidesOnTheHostsCallAndWithoutTimerWaitsForIt)
{
    bool deleted = false;
    CSplashProbe* splash = new CSplashProbe(&deleted);
    ASSERT_TRUE(splash->Create(&host, _T("Starting"), 0, CSS_CENTERAPP));
    ASSERT_TRUE(splash->SetBitmapFile(SplashBitmap().c_str()));
    // Centred on the host window; no transparent colour, so no shape.
    EXPECT_EQ(splash->GetPosition(), CPoint((400 - 60) / 2, (300 - 40) / 2));
    splash->Show();
    HWND hwnd = splash->GetSafeHwnd();
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn reports ERROR when no region was ever set.
    EXPECT_EQ(::GetWindowRgn(hwnd, rgn), ERROR);
    ::DeleteObject(rgn);
    Pump();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    splash->Hide();
    // Hide deletes the object at once, with no message pump in between.
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(SplashFixture, ASecondSplashWindowWorks)
{
    // Without the drop shadow, in turn and side by side.
    for (int round = 0; round < 2; round++) {
        bool deleted1 = false, deleted2 = false;
        CSplashProbe* first = new CSplashProbe(&deleted1);
        ASSERT_TRUE(first->Create(&host, nullptr, 0, 0)) << "round " << round;
        CSplashProbe* second = new CSplashProbe(&deleted2);
        ASSERT_TRUE(second->Create(&host, nullptr, 0, CSS_SHADOW)) << "round " << round;
        ASSERT_TRUE(second->SetBitmapFile(SplashBitmap().c_str(), 255, 0, 255));
        second->Show();
        EXPECT_TRUE(::IsWindowVisible(second->GetSafeHwnd()));
        // The first splash was never shown or given a bitmap, and Hide still deletes it.
        first->Hide();
        second->Hide();
        EXPECT_TRUE(deleted1 && deleted2);
    }
}

TEST_F(SplashFixture, APressHidesItWhenItsStyleAsks)
{
    bool deleted = false;
    CSplashProbe* splash = new CSplashProbe(&deleted);
    ASSERT_TRUE(splash->Create(&host, nullptr, 0, CSS_HIDEONCLICK));
    splash->Show();
    MSG move = {splash->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0};
    EXPECT_FALSE(splash->PreTranslateMessage(&move));
    EXPECT_FALSE(deleted);
    MSG press = {splash->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0};
    // A handled press returns TRUE and deletes the splash, so the pointer is reassigned before it
    // is used again.
    EXPECT_TRUE(splash->PreTranslateMessage(&press));
    EXPECT_TRUE(deleted);

    // Without the style a press does nothing.
    splash = new CSplashProbe(&deleted);
    ASSERT_TRUE(splash->Create(&host, nullptr, 0, 0));
    MSG key = {splash->GetSafeHwnd(), WM_KEYDOWN, VK_SPACE, 0};
    EXPECT_FALSE(splash->PreTranslateMessage(&key));
    EXPECT_FALSE(deleted);
    splash->Hide();
    EXPECT_TRUE(deleted);
}

TEST_F(SplashFixture, ABitmapThatCannotBeLoadedChangesNothing)
{
    bool deleted = false;
    CSplashProbe* splash = new CSplashProbe(&deleted);
    ASSERT_TRUE(splash->Create(&host, nullptr, 0, CSS_CENTERSCREEN));
    ASSERT_TRUE(splash->SetBitmapFile(SplashBitmap().c_str()));
    // A failed load returns FALSE and keeps the bitmap that was loaded before, which is still 60
    // pixels wide.
    EXPECT_FALSE(splash->SetBitmapFile(TempPath(L"pelta_no_such_file.bmp").c_str()));
    EXPECT_EQ(splash->GetBitmapWidth(), 60);
    EXPECT_FALSE(splash->SetBitmap(65000));
    splash->Hide();
}

TEST_F(SplashFixture, AFullyTransparentBitmapGivesAnEmptyRegion)
{
    bool deleted = false;
    CSplashProbe* splash = new CSplashProbe(&deleted);
    ASSERT_TRUE(splash->Create(&host, nullptr, 0, 0));
    std::wstring path = TempPath(L"pelta_splash_clear.bmp");
    WriteBmp(path, 8, 8, [](int, int) { return kMagenta; });
    HBITMAP h = (HBITMAP)::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    ASSERT_NE(h, (HBITMAP) nullptr);
    // The same colour that fills every pixel is passed as transparent, so no pixel survives and
    // the region box is NULLREGION.
    HRGN rgn = splash->Region(h, kMagenta);
    RECT box;
    EXPECT_EQ(::GetRgnBox(rgn, &box), NULLREGION);
    ::DeleteObject(rgn);
    ::DeleteObject(h);
    // Hide also frees the probe here, because the test never deletes it directly.
    splash->Hide();
}

} // namespace
