/*
 * Tests the in-cell edit's reports to the window given to its constructor. It starts with its text
 * selected, holding the focus and the mouse capture. Whichever way the edit ends, by Enter,
 * Escape, focus loss or destruction, exactly one message reaches the receiver. The fixture's
 * KeyDown passes a key through PreTranslateMessage first, dispatches it only if it was not
 * consumed, then pumps.
 */
#include "testwin.h"
#include "controls/xedit.h"
#include <memory>

using namespace testwin;

namespace {

struct XEditFixture : ::testing::Test {
    CRegisteredMessageHost host;
    CWnd other;
    std::unique_ptr<CXEdit> edit;
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateHost(300, 200));
        ASSERT_TRUE(other.Create(_T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, CRect(10, 100, 100, 120), &host, 5));
        host.SetForegroundWindow();
        edit.reset(new CXEdit(&host, _T("old text")));
        ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &host, 99));
        Pump();
        host.got.clear();
    }
    void TearDown() override
    {
        edit.reset();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    void KeyDown(UINT vk)
    {
        MSG m{};
        m.hwnd = edit->GetSafeHwnd();
        m.message = WM_KEYDOWN;
        m.wParam = vk;
        if (!edit->PreTranslateMessage(&m))
            ::DispatchMessage(&m);
        Pump();
    }
};

TEST_F(XEditFixture, StartsWithTextSelectedFocusAndCapture)
{
    CString s;
    // CWnd's version is named explicitly, so the window's own text is read whatever CXEdit
    // declares under that name.
    edit->CWnd::GetWindowText(s);
    EXPECT_EQ(s, CString(_T("old text")));
    // The selection runs from 0 to 8, covering all eight characters of "old text".
    EXPECT_EQ(edit->GetSel(), (DWORD)MAKELONG(0, 8));
    EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
    EXPECT_EQ(::GetCapture(), edit->GetSafeHwnd());
    EXPECT_TRUE(host.got.empty());
}

// Each way to end the edit reports exactly one message, whatever follows it.
TEST_F(XEditFixture, ReportsOnceWhateverEndsIt)
{
    struct Case {
        const char* name;
        std::function<void(XEditFixture&)> act;
        UINT expected;
    };
    const Case cases[] = {
        {"Enter then destroy", [](XEditFixture& f) { f.KeyDown(VK_RETURN); f.edit->DestroyWindow(); }, WM_XEDIT_KILL_FOCUS},
        {"Escape then click elsewhere", [](XEditFixture& f) { f.KeyDown(VK_ESCAPE); ::ReleaseCapture(); f.other.SetFocus(); }, WM_XEDIT_VK_ESCAPE},
        {"focus lost then Enter", [](XEditFixture& f) { ::ReleaseCapture(); f.other.SetFocus(); f.KeyDown(VK_RETURN); }, WM_XEDIT_KILL_FOCUS},
        {"Escape character", [](XEditFixture& f) { f.edit->SendMessage(WM_CHAR, VK_ESCAPE, 0); f.edit->DestroyWindow(); }, WM_XEDIT_VK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly created host and edit, because the previous case's edit
        // has already ended and reported.
        TearDown();
        SetUp();
        c.act(*this);
        Pump();
        EXPECT_EQ(host.got, std::vector<UINT>{c.expected});
    }
}

TEST_F(XEditFixture, NoReportWithoutReceiver)
{
    // The receiver is gone: destroying the edit (and its focus loss) sends nothing and does not fail.
    CRegisteredMessageHost second;
    ASSERT_TRUE(second.CreateHost(100, 100));
    CXEdit lone(&second, _T("x"));
    // The edit sits on the fixture's host but reports to the second window, so destroying that
    // window leaves the edit with no receiver.
    ASSERT_TRUE(lone.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 98));
    Pump();
    host.got.clear();  // the fixture's edit lost its focus to the new one
    second.DestroyWindow();
    lone.DestroyWindow();
    EXPECT_TRUE(lone.HasSent());
    EXPECT_TRUE(host.got.empty());
}

} // namespace
