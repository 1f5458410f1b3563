// The rectangle tracker: handles found where they are drawn, and a drag that resizes the
// rectangle or, cancelled with Escape, leaves it as it was.
#include <gtest/gtest.h>
#include "afxwin.h"

namespace {

// Registers a window class with a double-click style, an arrow cursor and the window colour, then
// creates a visible 300x300 window for Track to run in.
BOOL CreateSurface(CWnd& wnd)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return wnd.CreateEx(0, cls, L"tracker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
}

TEST(RectTracker, HandlesAreHitWhereTheyAreDrawn)
{
    // With resizeOutside the handles lie just outside 10..60, so (61,61) and (8,8) hit the corner
    // handles.
    CRectTracker t(CRect(10, 10, 60, 60), CRectTracker::resizeOutside | CRectTracker::hatchedBorder);
    struct Case { CPoint pt; int hit; };
    const Case cases[] = {
        {CPoint(61, 61), CRectTracker::hitBottomRight}, {CPoint(8, 8), CRectTracker::hitTopLeft},
        {CPoint(61, 8), CRectTracker::hitTopRight}, {CPoint(8, 61), CRectTracker::hitBottomLeft},
        {CPoint(35, 35), CRectTracker::hitMiddle}, {CPoint(100, 100), CRectTracker::hitNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
    CRect trueRect;
    // The true rectangle includes the outside handles, so (61,61) is inside and (70,70) is not.
    t.GetTrueRect(&trueRect);
    EXPECT_TRUE(trueRect.PtInRect(CPoint(61, 61)));
    EXPECT_FALSE(trueRect.PtInRect(CPoint(70, 70)));
}

TEST(RectTracker, DragResizesAndEscapeRestores)
{
    CWnd wnd;
    ASSERT_TRUE(CreateSurface(wnd));
    CRectTracker t(CRect(10, 10, 60, 60), CRectTracker::resizeOutside);

    // The messages are queued before Track, whose loop reads them. A drag from the bottom-right
    // handle at (61,61) to (101,91) moves that corner by (40,30), to (100,90).
    wnd.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(101, 91));
    wnd.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(101, 91));
    EXPECT_TRUE(t.Track(&wnd, CPoint(61, 61)));
    EXPECT_EQ(t.m_rect, CRect(10, 10, 100, 90));
    // Track releases the mouse capture before it returns.
    EXPECT_EQ(::GetCapture(), nullptr);

    wnd.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 150));
    wnd.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    // Escape makes Track return FALSE and leaves m_rect unchanged.
    EXPECT_FALSE(t.Track(&wnd, CPoint(101, 91)));
    EXPECT_EQ(t.m_rect, CRect(10, 10, 100, 90));

    // Dragging the middle moves without resizing.
    wnd.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45, 35));
    wnd.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(45, 35));
    // Moving the middle from (40,30) to (45,35) shifts every side by 5.
    EXPECT_TRUE(t.Track(&wnd, CPoint(40, 30)));
    EXPECT_EQ(t.m_rect, CRect(15, 15, 105, 95));
    wnd.DestroyWindow();
}

}  // namespace
