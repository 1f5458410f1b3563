/*
 * Tests the in-cell combo box against the window it reports to. The host records only the combo's
 * completion and escape messages, and a second edit child gives the focus somewhere else to go.
 * Keys reach the combo as a message loop would hand them over, through its PreTranslateMessage
 * first. Each action is followed by pumping so that posted reports arrive before they are checked.
 */
#include "testwin.h"
#include "controls/droplistbox.h"
#include "controls/dropwnd.h"
#include "controls/xcombo.h"
#include <memory>

using namespace testwin;

namespace {

class CRecvWnd : public CHostWnd {
public:
    std::vector<UINT> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_XCOMBOLIST_COMPLETE || message == WM_XCOMBOLIST_VK_ESCAPE)
            got.push_back(message);
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
};

struct XComboFixture : ::testing::Test {
    CRecvWnd host;
    CWnd other;
    std::unique_ptr<CXCombo> combo;
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost(300, 200));
        ASSERT_TRUE(other.Create(_T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, CRect(10, 100, 100, 120), &host, 5));
        host.SetForegroundWindow();
        combo.reset(new CXCombo(&host));
        CRect rc(10, 10, 200, 30);
        host.ClientToScreen(&rc);
        // As the report list makes it: a popup of the registered class over the cell.
        ASSERT_TRUE(combo->CreateEx(WS_EX_CONTROLPARENT, _T("SuperComboBox"), _T(""), 0x90000003, rc, &host, 0));
        combo->AddString(_T("one"));
        combo->AddString(_T("two"));
        combo->SetFocus();
        Pump();
        // Whatever creation and the first focus produced is dropped, so each test counts only the
        // reports of its own actions.
        host.got.clear();
    }
    void TearDown() override
    {
        combo.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    void KeyDown(UINT vk)
    {
        MSG m{};
        m.hwnd = combo->GetSafeHwnd();
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        // Only a key the combo does not consume in PreTranslateMessage is dispatched to its window
        // procedure, as a message loop would do.
        if (!combo->PreTranslateMessage(&m))
            ::DispatchMessage(&m);
        Pump();
    }
};

TEST_F(XComboFixture, FocusToOwnDropDownSendsNothingElsewhereCompletes)
{
    KeyDown(VK_F4);
    ASSERT_NE(combo->GetDropWnd(), nullptr);
    combo->GetDropWnd()->GetListBox()->SetFocus();
    Pump();
    // Focus moving into the combo's own drop-down list does not end the edit, so nothing is
    // reported.
    EXPECT_TRUE(host.got.empty());
    KeyDown(VK_ESCAPE);  // closes the list only
    combo->SetFocus();
    Pump();
    host.got.clear();
    other.SetFocus();
    Pump();
    EXPECT_EQ(host.got, std::vector<UINT>{WM_XCOMBOLIST_COMPLETE});
}

TEST_F(XComboFixture, EnterCompletesEscapeCancels)
{
    combo->SendMessage(WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(host.got, std::vector<UINT>{WM_XCOMBOLIST_COMPLETE});
    host.got.clear();
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(host.got, std::vector<UINT>{WM_XCOMBOLIST_VK_ESCAPE});
    host.got.clear();
    KeyDown(VK_F4);
    combo->GetDropWnd()->GetListBox()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    combo->GetDropWnd()->GetListBox()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // The release at (3, 3) lands on the first entry. Its report comes through the queue, so
    // messages are pumped until it arrives, and the guard timer ends a wait that never does.
    ASSERT_TRUE(PumpUntil([&] { return !host.got.empty(); }));
    EXPECT_EQ(host.got, std::vector<UINT>{WM_XCOMBOLIST_COMPLETE});
    EXPECT_EQ(combo->GetCurSel(), 0);
}

} // namespace
