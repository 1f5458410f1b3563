#include "testwin.h"
#include "controls/simplesplitter.h"
#include <memory>

using testwin::CHostWnd;
using testwin::Repaint;

namespace {

// A plain child window standing in for a pane.
class CPaneWnd : public CWnd {
public:
    BOOL CreateIn(CWnd* parent, UINT id)
    {
        return CreateEx(0, _T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), parent, id);
    }
};

CRect ChildRect(CWnd* child)
{
    CRect rc;
    child->GetWindowRect(&rc);
    child->GetParent()->ScreenToClient(&rc);
    return rc;
}

struct SplitterFixture : ::testing::Test {
    CHostWnd host;
    std::unique_ptr<CSimpleSplitter> splitter;
    CPaneWnd panes[4];

    void Build(int nPanes, UINT orientation, int minSize, int bar, int width, int height)
    {
        ASSERT_TRUE(host.CreateHost(width, height));
        splitter.reset(new CSimpleSplitter(nPanes, orientation, minSize, bar));
        ASSERT_TRUE(splitter->Create(&host, 100));
        for (int i = 0; i < nPanes; i++) {
            ASSERT_TRUE(panes[i].CreateIn(splitter.get(), 200 + i));
            splitter->SetPane(i, &panes[i]);
        }
    }
    void Resize(int width, int height) { splitter->MoveWindow(0, 0, width, height, TRUE); }
    // Extent of each pane along the orientation as (start, end).
    std::vector<std::pair<int, int>> Current()
    {
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < splitter->GetPaneCount(); i++) {
            CRect rc = ChildRect(&panes[i]);
            if (splitter->GetOrientation() == SSP_HORZ)
                v.emplace_back(rc.left, rc.right);
            else
                v.emplace_back(rc.top, rc.bottom);
        }
        return v;
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
};

typedef std::vector<std::pair<int, int>> Spans;

TEST(SplitterArithmetic, MulDivRoundRoundsAndNeitherOverflowsNorDividesByZero)
{
    EXPECT_EQ(CSimpleSplitter::MulDivRound(8192, 400, 32768), 100);
    EXPECT_EQ(CSimpleSplitter::MulDivRound(70, 32768, 100), 22938);
    EXPECT_EQ(CSimpleSplitter::MulDivRound(-7, 2, 4), -3);
    // 32768 parts of a very wide extent do not wrap around in 32 bits.
    EXPECT_EQ(CSimpleSplitter::MulDivRound(32768, 100000, 32768), 100000);
    EXPECT_EQ(CSimpleSplitter::MulDivRound(5, 32768, 0), 0);
}

TEST(SplitterArithmetic, ConstructionSharesThePartsEvenly)
{
    CSimpleSplitter two(2), three(3), seven(7);
    EXPECT_EQ(two.GetPaneSize(0), 16384);
    EXPECT_EQ(two.GetPaneSize(1), 16384);
    EXPECT_EQ(three.GetPaneSize(0), 10923);
    EXPECT_EQ(three.GetPaneSize(1), 10923);
    EXPECT_EQ(three.GetPaneSize(2), 10922);
    int sum = 0;
    for (int i = 0; i < 7; i++)
        sum += seven.GetPaneSize(i);
    EXPECT_EQ(sum, 32768);
}

TEST(SplitterArithmetic, PaneSizesAreTakenAsProportions)
{
    struct Case {
        std::vector<int> in;
        std::vector<int> parts;
    } cases[] = {
        {{70, 30}, {22938, 9830}},
        {{1, 3}, {8192, 24576}},
        {{100000, 300000}, {8192, 24576}},           // values far beyond 32768
        {{2000000000, 2000000000}, {16384, 16384}},   // a sum beyond 32 bits
        {{0, 5, 0}, {0, 32768, 0}},
    };
    for (const Case& c : cases) {
        CSimpleSplitter s((int)c.in.size());
        s.SetPaneSizes(c.in.data());
        for (size_t i = 0; i < c.in.size(); i++)
            EXPECT_EQ(s.GetPaneSize((int)i), c.parts[i]) << "case " << c.in[0] << "/" << c.in[1] << " pane " << i;
    }
    // No proportions at all: the sizes stay as they were.
    CSimpleSplitter s(2);
    int zeros[] = {0, 0};
    s.SetPaneSizes(zeros);
    int negative[] = {-5, 10};
    s.SetPaneSizes(negative);
    EXPECT_EQ(s.GetPaneSize(0), 16384);
    EXPECT_EQ(s.GetPaneSize(1), 16384);
}

struct LayoutCase {
    const char* name;
    int panes;
    UINT orientation;
    int minSize, bar, width, height;
    std::vector<int> sizes; // empty: construction's sizes
    Spans expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitterLayout : public SplitterFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SplitterLayout, PlacesPanesAlongTheOrientation)
{
    const LayoutCase& c = GetParam();
    Build(c.panes, c.orientation, c.minSize, c.bar, c.width, c.height);
    if (!c.sizes.empty())
        splitter->SetPaneSizes(c.sizes.data());
    EXPECT_EQ(Current(), c.expected);
    // Every pane fills the splitter across the orientation.
    for (int i = 0; i < c.panes; i++) {
        CRect rc = ChildRect(&panes[i]);
        if (c.orientation == SSP_HORZ)
            EXPECT_EQ(rc.Height(), c.height);
        else
            EXPECT_EQ(rc.Width(), c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitterLayout,
    ::testing::Values(
        LayoutCase{"quarter", 2, SSP_HORZ, 30, 3, 403, 200, {25, 75}, {{0, 100}, {103, 403}}},
        LayoutCase{"halves", 2, SSP_VERT, 30, 4, 300, 404, {}, {{0, 200}, {204, 404}}},
        LayoutCase{"thirds", 3, SSP_HORZ, 10, 3, 306, 100, {}, {{0, 100}, {103, 203}, {206, 306}}},
        // The small pane is raised to the minimum and the other gives up the room.
        LayoutCase{"minimum", 2, SSP_HORZ, 30, 3, 403, 100, {1, 99}, {{0, 30}, {33, 403}}},
        LayoutCase{"minimum-middle", 3, SSP_VERT, 50, 2, 100, 404, {45, 1, 54}, {{0, 159}, {161, 211}, {213, 404}}},
        // Too small for the minimums: panes get the minimum in turn, the last takes what is left.
        LayoutCase{"too-small", 3, SSP_HORZ, 30, 3, 50, 100, {}, {{0, 30}, {33, 47}, {50, 50}}},
        // No room at all along the orientation.
        LayoutCase{"no-room", 2, SSP_HORZ, 30, 3, 2, 100, {}, {{0, 0}, {3, 3}}},
        LayoutCase{"no-minimum", 2, SSP_HORZ, 0, 0, 100, 100, {0, 1}, {{0, 0}, {0, 100}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        std::string s = info.param.name;
        for (char& ch : s)
            if (ch == '-')
                ch = '_';
        return s;
    });

TEST_F(SplitterFixture, ShrinkingKeepsTheMinimumAndEnlargingKeepsTheNewProportions)
{
    Build(2, SSP_HORZ, 30, 3, 403, 100);
    int sizes[] = {25, 75};
    splitter->SetPaneSizes(sizes);
    Resize(103, 100); // available 100: the first pane would be 25 pixels
    EXPECT_EQ(Current(), (Spans{{0, 30}, {33, 103}}));
    Resize(403, 100);
    EXPECT_EQ(Current(), (Spans{{0, 120}, {123, 403}}));
}

TEST_F(SplitterFixture, ASizeWithNoRoomKeepsTheProportions)
{
    Build(2, SSP_HORZ, 30, 3, 403, 100);
    int sizes[] = {25, 75};
    splitter->SetPaneSizes(sizes);
    Resize(0, 0);
    Resize(403, 100);
    EXPECT_EQ(Current(), (Spans{{0, 100}, {103, 403}}));
    EXPECT_EQ(splitter->GetPaneSize(0) + splitter->GetPaneSize(1), 32768);
}

TEST_F(SplitterFixture, DraggingABarMovesOnlyItsNeighboursWithinTheMinimum)
{
    Build(3, SSP_HORZ, 30, 3, 306, 100);
    ASSERT_EQ(Current(), (Spans{{0, 100}, {103, 203}, {206, 306}}));
    struct Drag {
        int press, to;
        Spans expected;
    } drags[] = {
        {101, 151, {{0, 150}, {153, 203}, {206, 306}}}, // bar 1 by 50
        {152, 0, {{0, 30}, {33, 203}, {206, 306}}},     // stopped by the first pane's minimum
        {204, 400, {{0, 30}, {33, 273}, {276, 306}}},   // stopped by the last pane's minimum
    };
    for (const Drag& d : drags) {
        splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(d.press, 50));
        EXPECT_EQ(::GetCapture(), splitter->GetSafeHwnd());
        splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((d.press + d.to) / 2, 50));
        splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(d.to, 50));
        splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(d.to, 50));
        EXPECT_EQ(::GetCapture(), (HWND) nullptr);
        EXPECT_EQ(Current(), d.expected) << "press " << d.press << " to " << d.to;
    }
    int sum = 0;
    for (int i = 0; i < 3; i++)
        sum += splitter->GetPaneSize(i);
    EXPECT_EQ(sum, 32768);
    // A later resize lays the panes out from the dragged proportions.
    Resize(612, 100);
    EXPECT_EQ(Current(), (Spans{{0, 61}, {64, 549}, {552, 612}}));
}

// A pane that needs 200 pixels: the bar stops there where the splitter has room for it, and
// on the other side at the splitter's own minimum. In a small splitter the minimums give way:
// a pane's own claims at most half of the room and no more than the pane has at the press,
// so the bar follows the mouse from where it is instead of jumping to a stop; with no room
// for either the bar goes wherever the mouse goes.
TEST_F(SplitterFixture, ABarFollowsTheMouseWithinTheMinimumsTheRoomAllows)
{
    Build(2, SSP_HORZ, 30, 3, 403, 100);
    struct Drag {
        const char* what;
        int width;      // of the splitter
        int firstMin;   // the first pane's own drag minimum (the splitter's 30 at most: none)
        int first, second;   // proportions before the drag
        int to;
        Spans expected;
    } drags[] = {
        {"stopped by the second pane's own minimum", 403, 0, 1, 1, 400, {{0, 200}, {203, 403}}},
        {"stopped by the splitter's minimum", 403, 0, 1, 1, 0, {{0, 30}, {33, 403}}},
        {"free in between", 403, 0, 1, 1, 150, {{0, 149}, {152, 403}}},
        {"in 280 pixels the second keeps half", 283, 0, 1, 1, 283, {{0, 140}, {143, 283}}},
        {"and the first the splitter's minimum", 283, 0, 1, 1, 0, {{0, 30}, {33, 283}}},
        // The second pane smaller than its own minimum as the press finds it: the bar does not
        // jump to the stop, it stays, and follows the mouse where the pane grows.
        {"a pane below its own minimum shrinks no further", 283, 0, 3, 1, 283, {{0, 210}, {213, 283}}},
        {"but grows with the mouse", 283, 0, 3, 1, 100, {{0, 99}, {102, 283}}},
        // Two own minimums with no room for both: the splitter's minimum on either side.
        {"two minimums too big for the room", 403, 250, 1, 1, 0, {{0, 30}, {33, 403}}},
        {"two minimums too big, the other way", 403, 250, 1, 1, 403, {{0, 370}, {373, 403}}},
        // Less room than twice the splitter's minimum: the bar reaches either end.
        {"room for no minimum", 53, 0, 1, 1, 0, {{0, 0}, {3, 53}}},
        {"room for no minimum, the other way", 53, 0, 1, 1, 53, {{0, 50}, {53, 53}}},
    };
    for (const Drag& d : drags) {
        Resize(d.width, 100);
        splitter->SetPaneDragMinimum(0, d.firstMin);
        splitter->SetPaneDragMinimum(1, 200);
        int sizes[] = {d.first, d.second};
        splitter->SetPaneSizes(sizes);
        const int press = (splitter->BarRect(1).left + splitter->BarRect(1).right) / 2;
        splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press, 50));
        splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(d.to, 50));
        splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(d.to, 50));
        EXPECT_EQ(Current(), d.expected) << d.what;
        EXPECT_EQ(splitter->GetPaneSize(0) + splitter->GetPaneSize(1), 32768) << d.what;
    }
    // A size change keeps the proportions the last drag left (50 : 0, the second pane at the
    // splitter's minimum), not a drag minimum.
    Resize(403, 100);
    EXPECT_EQ(Current(), (Spans{{0, 370}, {373, 403}}));
}

TEST_F(SplitterFixture, SavedSizesRestoreTheLayoutAfterADrag)
{
    Build(2, SSP_VERT, 30, 3, 200, 403);
    int saved[] = {splitter->GetPaneSize(0), splitter->GetPaneSize(1)};
    Spans before = Current();
    splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, before[1].first - 1));
    splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 300));
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 300));
    ASSERT_NE(Current(), before);
    splitter->SetPaneSizes(saved);
    EXPECT_EQ(Current(), before);
}

TEST_F(SplitterFixture, ABarReleasedWithNoRoomLeavesTheSizesAlone)
{
    Build(2, SSP_HORZ, 30, 3, 3, 100); // exactly one bar wide
    int before[] = {splitter->GetPaneSize(0), splitter->GetPaneSize(1)};
    splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    EXPECT_EQ(::GetCapture(), splitter->GetSafeHwnd());
    splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 10));
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
    EXPECT_EQ(splitter->GetPaneSize(0), before[0]);
    EXPECT_EQ(splitter->GetPaneSize(1), before[1]);
    EXPECT_EQ(::GetCapture(), (HWND) nullptr);
}

TEST_F(SplitterFixture, BarsArePaintedInTheButtonFaceColour)
{
    Build(3, SSP_VERT, 30, 4, 200, 308);
    Repaint(host.GetSafeHwnd());
    for (int y : {100, 103, 204, 207})
        EXPECT_EQ(testwin::PixelAt(splitter->GetSafeHwnd(), 50, y), ::GetSysColor(COLOR_BTNFACE)) << y;
}

TEST_F(SplitterFixture, APressOutsideTheBarsStartsNoDrag)
{
    Build(2, SSP_HORZ, 30, 3, 403, 100);
    splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 10));
    EXPECT_EQ(::GetCapture(), (HWND) nullptr);
    splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
}

TEST_F(SplitterFixture, PanesCreatedByTheSplitterGetThePaneIdentifiers)
{
    ASSERT_TRUE(host.CreateHost(300, 200));
    CSimpleSplitter s(2, SSP_VERT, 30, 3);
    ASSERT_TRUE(s.Create(&host, 7));
    CWnd a, b;
    ASSERT_TRUE(s.CreatePane(0, &a, SS_LEFT, 0, _T("STATIC")));
    ASSERT_TRUE(s.CreatePane(1, &b, SS_LEFT, WS_EX_CLIENTEDGE, _T("STATIC")));
    EXPECT_EQ(a.GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(b.GetDlgCtrlID(), 0xE901);
    EXPECT_EQ(s.PaneWindow(1), &b);
    EXPECT_TRUE(b.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(ChildRect(&a), CRect(0, 0, 300, 99));
    EXPECT_EQ(ChildRect(&b), CRect(0, 102, 300, 200));
    EXPECT_EQ(s.PaneRect(1), CRect(0, 102, 300, 200));
    s.SetActivePane(1);
    int index = -1;
    EXPECT_EQ(s.FocusedPane(index), &b);
    EXPECT_EQ(index, 1);
    s.DestroyWindow();
}

TEST(SplitterWindow, TakesTheSunkenEdgeOffItsParent)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateHost(200, 100, WS_EX_CLIENTEDGE));
    ASSERT_TRUE(host.GetExStyle() & WS_EX_CLIENTEDGE);
    CSimpleSplitter s(2);
    ASSERT_TRUE(s.Create(&host, 1));
    EXPECT_FALSE(host.GetExStyle() & WS_EX_CLIENTEDGE);
    host.DestroyWindow();
}

// Answers every notification with a fixed value and records what arrived.
TEST(SplitterNotify, NestedSplittersPassNotificationsUpWithTheAnswer)
{
    CHostWnd host;
    host.passToBase = false;
    host.fixedAnswer = 42;
    ASSERT_TRUE(host.CreateHost(400, 300));
    CSimpleSplitter outer(2, SSP_HORZ, 30, 3), inner(2, SSP_VERT, 30, 3);
    ASSERT_TRUE(outer.Create(&host, AFX_IDW_PANE_FIRST));
    CWnd left, bottom;
    ASSERT_TRUE(outer.CreatePane(0, &left, 0, 0, _T("STATIC")));
    ASSERT_TRUE(inner.Create(&outer, AFX_IDW_PANE_FIRST + 1));
    outer.SetPane(1, &inner);
    CWnd top;
    ASSERT_TRUE(inner.CreatePane(0, &top, 0, 0, _T("STATIC")));
    ASSERT_TRUE(inner.CreatePane(1, &bottom, 0, 0, _T("STATIC")));

    NMHDR nmh = {bottom.GetSafeHwnd(), 0xE901, (UINT)NM_CLICK};
    LRESULT r = inner.SendMessage(WM_NOTIFY, 0xE901, (LPARAM)&nmh);
    EXPECT_EQ(r, 42);
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].hwndFrom, bottom.GetSafeHwnd());
    EXPECT_EQ(host.notes[0].wParam, 0xE901u);
    EXPECT_EQ(host.notes[0].code, NM_CLICK);

    // Identifier 0 stays with the splitter.
    NMHDR zero = {top.GetSafeHwnd(), 0, (UINT)NM_CLICK};
    inner.SendMessage(WM_NOTIFY, 0, (LPARAM)&zero);
    EXPECT_EQ(host.notes.size(), 1u);
    host.DestroyWindow();
}

} // namespace
