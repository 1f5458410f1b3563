/*
 * Tests the drop-down list's key handling and focus reporting; the host records every registered
 * message, which is how the list reports to its owner. The fixture fills the list with 30 entries,
 * A00 to A19 then B20 to B29, sizes it to five rows and selects entry 10, so each key's effect
 * shows in the scroll position.
 */
#include "testwin.h"
#include "controls/xcombo.h"
#include "controls/xcombolist.h"
#include <algorithm>
#include <memory>

using namespace testwin;

namespace {

struct XComboListFixture : ::testing::Test {
    CRegisteredMessageHost host;
    CWnd other;
    std::unique_ptr<CXComboList> list;
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost(300, 400));
        ASSERT_TRUE(other.Create(_T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, CRect(200, 10, 290, 30), &host, 5));
        host.SetForegroundWindow();
        list.reset(new CXComboList(&host));
        ASSERT_TRUE(list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 10), &host, 7));
        for (int i = 0; i < 30; i++) {
            CString s;
            s.Format(_T("%c%02d"), (i < 20 ? L'A' : L'B'), i);
            list->GetListBox()->AddString(s);
        }
        int h = list->GetListBox()->GetItemHeight(0);
        // Five item heights plus a small margin make the visible page five rows, which the first
        // test checks as the scroll bar's page.
        list->MoveWindow(10, 10, 140, h * 5 + 4);
        list->GetListBox()->SetCurSel(10);
        ASSERT_NE(list->SetActive(16), 0u);
        Pump();
    }
    void TearDown() override
    {
        list.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    int KeyDown(UINT vk)
    {
        MSG m{};
        m.hwnd = list->GetListBox()->GetSafeHwnd();
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        // The key goes only through PreTranslateMessage, with no dispatch or pump, so the scroll
        // position read next is what that handling left.
        list->PreTranslateMessage(&m);
        return list->GetScrollBar()->GetScrollPos();
    }
};

TEST_F(XComboListFixture, KeysMoveTheScrollPosition)
{
    SCROLLINFO si{};
    list->GetScrollBar()->GetScrollInfo(&si, SIF_ALL);
    ASSERT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nMax, 30);
    EXPECT_EQ(si.nPos, 10);
    EXPECT_EQ(list->GetListBox()->GetTopIndex(), 9);
    // Page Down from the selection 10: 10 + 5 - 1.
    EXPECT_EQ(KeyDown(VK_NEXT), 14);
    // End asks for the entry count; the scroll bar keeps its last page whole.
    EXPECT_EQ(KeyDown(VK_END), 30 - 5 + 1);
    EXPECT_EQ(KeyDown(VK_HOME), 0);
    EXPECT_EQ(KeyDown(VK_PRIOR), 6);   // from the selection 10: 10 - 5 + 1
    // B moves to the first entry beginning with B, index 20.
    EXPECT_EQ(KeyDown('B'), 20);
    // Each of the five navigation keys is reported once to the host.
    EXPECT_EQ(host.got, std::vector<UINT>(5, WM_XCOMBOLIST_KEYDOWN));
    host.got.clear();
    KeyDown(VK_RETURN);
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(host.got, (std::vector<UINT>{WM_XCOMBOLIST_VK_RETURN, WM_XCOMBOLIST_VK_ESCAPE}));
}

TEST_F(XComboListFixture, EscapeOnlyFromTheThirdFocusLoss)
{
    host.got.clear();
    for (int i = 0; i < 3; i++) {
        list->GetListBox()->SetFocus();
        list->SetFocus();
        other.SetFocus();
        Pump();
    }
    // Across three rounds of focus leaving the list, exactly one escape is reported.
    size_t escapes = std::count(host.got.begin(), host.got.end(), WM_XCOMBOLIST_VK_ESCAPE);
    EXPECT_EQ(escapes, 1u);
}

} // namespace
