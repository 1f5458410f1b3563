// Message maps, command routing and update handlers, reflection of notifications to the
// control that sent them, the handle map, and device-context object selection.
#include <gtest/gtest.h>
#include "afxwin.h"
#include <vector>
#include <string>

namespace {

// A registered message gets its number only at run time, so it is stored in a variable and mapped
// with ON_REGISTERED_MESSAGE; the same string always yields the same number within a session.
const UINT kRegisteredMsg = ::RegisterWindowMessageW(L"PeltaTestRegisteredMessage");

// ID_CMD_B follows as 40002; the range covers 40010 to 40019, and 40020 and 40021 lie outside it.
enum : UINT { ID_CMD_A = 40001, ID_CMD_B, ID_CMD_RANGE_FIRST = 40010, ID_CMD_RANGE_LAST = 40019, ID_CMD_DISABLED = 40020,
              ID_CMD_NOHANDLER = 40021 };

// A window whose base class handles some messages; the derived class overrides one of them.
class CBaseWnd : public CWnd {
public:
    // Handlers append to this log, so tests can check which handlers ran and in what order.
    std::vector<std::string> log;
    CPoint lastPoint;
    UINT lastFlags = 0;
protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        log.push_back("base:create");
        // Passing on to CWnd::OnCreate keeps the default creation processing, and its result
        // becomes the reply to WM_CREATE.
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnSize(UINT, int cx, int cy) { log.push_back("base:size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) { lastFlags = nFlags; lastPoint = point; log.push_back("base:lbutton"); }
    // Returns wParam plus lParam, so sending 3 and 4 must give 7 back through SendMessage.
    afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam) { log.push_back("base:user"); return (LRESULT)(wParam + lParam); }
    DECLARE_MESSAGE_MAP()
};

// The base map; CDerivedWnd's map names CBaseWnd as its base, so size, create and user messages
// that the derived map lacks are found here.
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_USER + 5, OnUser)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    int nCmdA = 0, nCmdB = 0, nRangeLast = 0, nDisabled = 0;
    BOOL bEnableB = TRUE;
    int nCheckA = 0;
    int nDestroyed = 0;
protected:
    // The derived handler logs first and then calls the base one explicitly, which gives the log
    // order derived, then base.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        log.push_back("derived:lbutton");
        CBaseWnd::OnLButtonDown(nFlags, point);
    }
    // Doubles wParam: the test sends 21 and expects 42.
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) { log.push_back("derived:registered"); return (LRESULT)wParam * 2; }
    afx_msg void OnCmdA() { nCmdA++; }
    afx_msg void OnCmdB() { nCmdB++; }
    // The range handler receives the actual command id, e.g. 40013 for ID_CMD_RANGE_FIRST + 3.
    afx_msg void OnCmdRange(UINT nID) { nRangeLast = (int)nID; }
    afx_msg void OnCmdDisabled() { nDisabled++; }
    // The check state comes from nCheckA, so setting it to 1 checks menu item A on the next
    // update.
    afx_msg void OnUpdateCmdA(CCmdUI* pCmdUI) { pCmdUI->SetCheck(nCheckA); }
    afx_msg void OnUpdateCmdB(CCmdUI* pCmdUI) { pCmdUI->Enable(bEnableB); }
    // Always disables, so routing a WM_COMMAND for ID_CMD_DISABLED never reaches OnCmdDisabled.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnDestroy() { nDestroyed++; CBaseWnd::OnDestroy(); }
    DECLARE_MESSAGE_MAP()
};

// ON_COMMAND accepts both the qualified member pointer used for ID_CMD_A and the bare handler name
// used for the others.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(kRegisteredMsg, OnRegistered)
    ON_COMMAND(ID_CMD_A, &CDerivedWnd::OnCmdA)
    ON_COMMAND(ID_CMD_B, OnCmdB)
    ON_COMMAND_RANGE(ID_CMD_RANGE_FIRST, ID_CMD_RANGE_LAST, OnCmdRange)
    ON_COMMAND(ID_CMD_DISABLED, OnCmdDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_A, OnUpdateCmdA)
    ON_UPDATE_COMMAND_UI(ID_CMD_B, OnUpdateCmdB)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

BOOL CreateTopLevel(CWnd& wnd, int cx = 300, int cy = 200)
{
    // The brush is COLOR_WINDOW + 1 because Win32 class brushes given as system colours are the
    // colour index plus one.
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return wnd.CreateEx(0, cls, L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, cx, cy, nullptr, nullptr);
}

TEST(MessageMap, DispatchesThroughDerivedThenBaseMapsAndDefaultProcessing)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    // The object passed to CreateEx is attached permanently, so the handle maps back to it.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    ASSERT_FALSE(wnd.log.empty());
    // OnCreate runs inside CreateEx, so its entry is logged before anything else; later messages
    // may add more.
    EXPECT_EQ(wnd.log.front(), "base:create");

    wnd.log.clear();
    // MAKELPARAM packs x into the low word and y into the high word, giving the point (12, 34).
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
    ASSERT_EQ(wnd.log.size(), 2u);
    EXPECT_EQ(wnd.log[0], "derived:lbutton");
    EXPECT_EQ(wnd.log[1], "base:lbutton");
    EXPECT_EQ(wnd.lastPoint, CPoint(12, 34));
    EXPECT_EQ(wnd.lastFlags, (UINT)MK_LBUTTON);

    // Negative client coordinates arrive signed.
    wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(-5, -7));
    // The low word 0xFFFB must be read as signed to give -5; read unsigned it would be 65531.
    EXPECT_EQ(wnd.lastPoint, CPoint(-5, -7));

    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 3, 4), 7);
    EXPECT_EQ(wnd.SendMessage(kRegisteredMsg, 21, 0), 42);

    // No entry: the window's own procedure runs (here, setting and reading the title).
    wnd.SetWindowText(L"changed");
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(title, L"changed");

    wnd.log.clear();
    // WM_SIZE reports the client area, not the 250x150 outer size, so the expected text is built
    // from GetClientRect; several sizes may be logged, so any match counts.
    wnd.SetWindowPos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    wnd.GetClientRect(&rc);
    bool sawSize = false;
    for (auto& s : wnd.log)
        sawSize |= s == "base:size " + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height());
    EXPECT_TRUE(sawSize);

    HWND h = wnd.m_hWnd;
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.nDestroyed, 1);
    // After DestroyWindow the object is detached: m_hWnd is null and the old handle no longer maps
    // to it.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(MessageMap, CommandsRunOnlyWhenEnabledAndRangesReportTheirId)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));

    // Menu commands and accelerators arrive as WM_COMMAND with no control.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_A, 0), 0);
    // A high word of 1 (an accelerator) routes to the same handler as a menu command, so OnCmdA
    // runs twice.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_A, 1), 0);
    EXPECT_EQ(wnd.nCmdA, 2);

    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_RANGE_FIRST + 3, 0), 0);
    EXPECT_EQ(wnd.nRangeLast, (int)ID_CMD_RANGE_FIRST + 3);

    // A command whose update handler disables it is not carried out.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_DISABLED, 0), 0);
    EXPECT_EQ(wnd.nDisabled, 0);
    wnd.bEnableB = FALSE;
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_B, 0), 0);
    EXPECT_EQ(wnd.nCmdB, 0);
    wnd.bEnableB = TRUE;
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_B, 0), 0);
    EXPECT_EQ(wnd.nCmdB, 1);

    // Asking only whether a handler exists does not run it.
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // With handler info supplied, OnCmdMsg only reports the target that would handle the command,
    // which is why nCmdA stays at 2.
    EXPECT_TRUE(wnd.OnCmdMsg(ID_CMD_A, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &wnd);
    EXPECT_EQ(wnd.nCmdA, 2);
    // With no entry for the id anywhere, OnCmdMsg returns FALSE.
    EXPECT_FALSE(wnd.OnCmdMsg(ID_CMD_NOHANDLER, CN_COMMAND, nullptr, nullptr));
    wnd.DestroyWindow();
}

TEST(MessageMap, UpdateHandlersEnableDisableAndCheckMenuItems)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_CMD_A, L"A");
    menu.AppendMenu(MF_STRING, ID_CMD_B, L"B");
    menu.AppendMenu(MF_STRING, ID_CMD_NOHANDLER, L"no handler");
    menu.AppendMenu(MF_STRING, ID_CMD_RANGE_FIRST, L"range, no update handler");

    // Goes through the menu the way a popup update does: for each index it takes that item's id
    // and lets DoUpdate run the window's update handler or, with no command handler and
    // bDisableIfNoHandler set, disable the item.
    auto update = [&](BOOL bDisableIfNoHandler) {
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndexMax = menu.GetMenuItemCount();
        for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
            state.m_nID = menu.GetMenuItemID((int)state.m_nIndex);
            state.DoUpdate(&wnd, bDisableIfNoHandler);
        }
    };
    auto grayed = [&](UINT id) { return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    auto checked = [&](UINT id) { return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; };

    struct Case { BOOL enableB; int checkA; bool bGrayed; bool aChecked; };
    // Covers all four combinations of B enabled or not and A checked or not.
    const Case cases[] = {{TRUE, 0, false, false}, {FALSE, 1, true, true}, {TRUE, 1, false, true}, {FALSE, 0, true, false}};
    for (const Case& c : cases) {
        wnd.bEnableB = c.enableB;
        wnd.nCheckA = c.checkA;
        update(TRUE);
        EXPECT_EQ(grayed(ID_CMD_B), c.bGrayed);
        EXPECT_EQ(checked(ID_CMD_A), c.aChecked);
        EXPECT_FALSE(grayed(ID_CMD_A));
        EXPECT_TRUE(grayed(ID_CMD_NOHANDLER));        // no command handler at all
        EXPECT_FALSE(grayed(ID_CMD_RANGE_FIRST));     // a command handler but no update handler
    }
    wnd.DestroyWindow();
}

// ---- reflection ----

const UINT kNotifyCode = (UINT)-4711;

class CNotifyingChild : public CWnd {
public:
    int nReflected = 0;
    BOOL bPassOn = FALSE;       // the _EX handler lets the parent see it too
    int nChange = 0;
    int nDraw = 0;
    CBrush brush{RGB(1, 2, 3)};
    LRESULT Fire(UINT code)
    {
        // The header gives the sender's handle, its control id and the code, as a control fills it
        // before it notifies its parent.
        NMHDR hdr{m_hWnd, (UINT_PTR)GetDlgCtrlID(), code};
        return GetParent()->SendMessage(WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr);
    }
protected:
    // Sets the reply to 77, which reaches Fire's caller and shows that the parent's own handler,
    // which would answer 5, did not run.
    afx_msg void OnReflected(NMHDR*, LRESULT* pResult) { nReflected++; *pResult = 77; }
    // Returning TRUE ends routing here; with bPassOn set it returns FALSE, and the parent's
    // ON_NOTIFY entry runs as well.
    afx_msg BOOL OnReflectedEx(NMHDR*, LRESULT*) { nReflected++; return !bPassOn; }
    afx_msg void OnChange() { nChange++; }
    // The CBrush converts to its handle, and this handle becomes the reply to the parent's
    // WM_CTLCOLOR message.
    afx_msg HBRUSH CtlColor(CDC*, UINT) { return brush; }
    DECLARE_MESSAGE_MAP()
};

// Only kNotifyCode and kNotifyCode + 1 are reflected; kNotifyCode + 2 has no entry, so it falls
// through to the parent's map.
BEGIN_MESSAGE_MAP(CNotifyingChild, CWnd)
    ON_NOTIFY_REFLECT(kNotifyCode, OnReflected)
    ON_NOTIFY_REFLECT_EX(kNotifyCode + 1, OnReflectedEx)
    ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CCustomDrawList : public CListCtrl {
public:
    int nCustomDraw = 0;
protected:
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
    {
        nCustomDraw++;
        NMLVCUSTOMDRAW* cd = (NMLVCUSTOMDRAW*)pNMHDR;
        *pResult = cd->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCustomDrawList, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

class COwnerDrawButton : public CButton {
public:
    int nDraw = 0;
    // An owner-draw button's WM_DRAWITEM goes to its parent, yet this override on the button
    // object is the one that runs.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        nDraw++;
        ::FillRect(lpDIS->hDC, &lpDIS->rcItem, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
};

class CParentWnd : public CWnd {
public:
    int nParentNotify = 0;
    int nParentChange = 0;
    int nDrawItem = 0;
protected:
    afx_msg void OnChildNotify1(NMHDR*, LRESULT* pResult) { nParentNotify++; *pResult = 5; }
    afx_msg void OnChildNotify2(NMHDR*, LRESULT*) { nParentNotify++; }
    afx_msg void OnEditChange() { nParentChange++; }
    DECLARE_MESSAGE_MAP()
};

// All three entries are for control id 100, the child's id; the child's reflected handlers get the
// first chance at each code.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_NOTIFY(kNotifyCode, 100, OnChildNotify1)
    ON_NOTIFY(kNotifyCode + 1, 100, OnChildNotify2)
    ON_NOTIFY(kNotifyCode + 2, 100, OnChildNotify2)
    ON_EN_CHANGE(100, OnEditChange)
END_MESSAGE_MAP()

class Reflection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTopLevel(parent, 400, 300));
        // Control id 100 ties the child to the parent's ON_NOTIFY and ON_EN_CHANGE entries.
        ASSERT_TRUE(child.Create(nullptr, L"child", WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 100));
    }
    // Destroying the parent also destroys its child windows.
    void TearDown() override { parent.DestroyWindow(); }
    CParentWnd parent;
    CNotifyingChild child;
};

TEST_F(Reflection, NotificationGoesToTheSendingControlFirst)
{
    // Handled by the control itself: the parent's own entry is not called.
    EXPECT_EQ(child.Fire(kNotifyCode), 77);
    EXPECT_EQ(child.nReflected, 1);
    EXPECT_EQ(parent.nParentNotify, 0);

    // The _EX form decides whether the parent sees it as well.
    child.bPassOn = FALSE;
    child.Fire(kNotifyCode + 1);
    EXPECT_EQ(child.nReflected, 2);
    EXPECT_EQ(parent.nParentNotify, 0);
    child.bPassOn = TRUE;
    child.Fire(kNotifyCode + 1);
    EXPECT_EQ(child.nReflected, 3);
    EXPECT_EQ(parent.nParentNotify, 1);

    // A code the control does not handle reaches the parent's map.
    child.Fire(kNotifyCode + 2);
    EXPECT_EQ(child.nReflected, 3);
    EXPECT_EQ(parent.nParentNotify, 2);
}

TEST_F(Reflection, ControlNotificationsAndColoursAreReflected)
{
    // A WM_COMMAND whose lParam is a control's handle is a control notification; the child handles
    // the reflected EN_CHANGE, so the parent's ON_EN_CHANGE does not run.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, EN_CHANGE), (LPARAM)child.m_hWnd);
    EXPECT_EQ(child.nChange, 1);
    EXPECT_EQ(parent.nParentChange, 0);

    CClientDC dc(&child);
    // The parent gets the colour message, but the reply comes from the child's reflected CtlColor.
    LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)child.m_hWnd);
    EXPECT_EQ((HBRUSH)brush, (HBRUSH)child.brush);
}

TEST_F(Reflection, CommonControlsDeliverCustomDrawAndOwnerDrawToTheirWrapper)
{
    CCustomDrawList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 60, 300, 200), &parent, 101));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    EXPECT_EQ(list.InsertItem(0, L"first"), 0);
    list.SetItemText(0, 0, L"renamed");
    EXPECT_EQ(list.GetItemText(0, 0), L"renamed");
    list.SetItemData(0, 1234);
    EXPECT_EQ(list.GetItemData(0), (DWORD_PTR)1234);
    list.Invalidate();
    list.UpdateWindow();
    EXPECT_GT(list.nCustomDraw, 1);   // pre-paint and at least one item

    COwnerDrawButton button;
    ASSERT_TRUE(button.Create(L"b", WS_VISIBLE | BS_OWNERDRAW, CRect(200, 0, 260, 40), &parent, 102));
    button.Invalidate();
    button.UpdateWindow();
    EXPECT_GE(button.nDraw, 1);
}

// ---- subclassing, handle map, destruction ----

class CCountingEdit : public CEdit {
public:
    int nChars = 0;
protected:
    // Calling CEdit::OnChar lets the edit control's own procedure insert the character after
    // counting it.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { nChars++; CEdit::OnChar(nChar, nRepCnt, nFlags); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

class CSelfDeleting : public CWnd {
public:
    static int deleted;
    ~CSelfDeleting() override { deleted++; }
protected:
    // PostNcDestroy is the last message handled for the window, so deleting the object here leaves
    // no live object tied to a dead handle.
    void PostNcDestroy() override { delete this; }
};
// Kept static so the count stays readable after the object has deleted itself.
int CSelfDeleting::deleted = 0;

TEST(WindowObjects, SubclassedControlKeepsItsOwnBehaviour)
{
    CParentWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                                   (HMENU)(UINT_PTR)200, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hEdit, nullptr);
    // An unattached handle yields a temporary wrapper; asking again returns the same wrapper, but
    // no permanent object exists yet.
    CWnd* temp1 = CWnd::FromHandle(hEdit);
    EXPECT_EQ(CWnd::FromHandle(hEdit), temp1);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);

    CCountingEdit edit;
    // Finds child 200 under the parent and attaches it to edit, so the handle map and GetDlgItem
    // both return edit afterwards.
    ASSERT_TRUE(edit.SubclassDlgItem(200, &parent));
    EXPECT_EQ(CWnd::FromHandle(hEdit), &edit);
    EXPECT_EQ(parent.GetDlgItem(200), &edit);
    edit.SendMessage(WM_CHAR, L'x', 1);
    edit.SendMessage(WM_CHAR, L'y', 1);
    EXPECT_EQ(edit.nChars, 2);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"xy");   // the edit control's own procedure still ran

    // Unsubclassing returns the handle and detaches it, so the later 'z' no longer reaches OnChar
    // and the count stays at 2.
    EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
    edit.SendMessage(WM_CHAR, L'z', 1);
    EXPECT_EQ(edit.nChars, 2);
    parent.DestroyWindow();
}

TEST(WindowObjects, PostNcDestroyMayDeleteTheObject)
{
    CSelfDeleting::deleted = 0;
    CSelfDeleting* p = new CSelfDeleting;
    ASSERT_TRUE(CreateTopLevel(*p));
    HWND h = p->m_hWnd;
    ::DestroyWindow(h);
    EXPECT_EQ(CSelfDeleting::deleted, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

class CTimerWnd : public CWnd {
public:
    UINT_PTR fired = 0;
protected:
    // Killing the timer in its own handler makes it fire once, and the nonzero id ends the message
    // loop below.
    afx_msg void OnTimer(UINT_PTR nIDEvent) { fired = nIDEvent; KillTimer(nIDEvent); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(WindowObjects, TimerMessagesReachTheHandler)
{
    CTimerWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    // With a nonzero id and a window, SetTimer returns that same id.
    ASSERT_EQ(wnd.SetTimer(17, 1), (UINT_PTR)17);
    MSG msg;
    // Pumps messages until the timer handler has run; GetMessage returning 0 on WM_QUIT would also
    // end the loop.
    while (wnd.fired == 0 && ::GetMessageW(&msg, nullptr, 0, 0)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(wnd.fired, (UINT_PTR)17);
    wnd.DestroyWindow();
}

// ---- device contexts ----

TEST(DeviceContext, SelectObjectReturnsThePreviousObjectAndFillsExactly)
{
    // A client DC for a null window is the screen's, used here only as the model for the memory DC
    // and bitmap.
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 20, 20));
    // A memory DC must have a bitmap selected before pixels can be drawn or read; the old one is
    // kept and put back at the end.
    CBitmap* pOldBmp = dc.SelectObject(&bmp);
    ASSERT_NE(pOldBmp, nullptr);

    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* pStock = dc.SelectObject(&red);
    ASSERT_NE(pStock, nullptr);
    EXPECT_EQ(dc.SelectObject(&blue), &red);     // the owner object, not a copy
    EXPECT_EQ(dc.SelectObject(pStock), &blue);
    EXPECT_EQ(dc.GetCurrentPen()->m_hObject, pStock->m_hObject);

    dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    // Draw3dRect paints top and left in the first colour and right and bottom in the second; at
    // (2,2) with size 10 it covers 2 to 11, the top edge stops at x = 10 and the right edge owns
    // (11, 2).
    dc.Draw3dRect(2, 2, 10, 10, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));      // top-left corner
    EXPECT_EQ(dc.GetPixel(10, 2), RGB(255, 0, 0));     // top edge
    EXPECT_EQ(dc.GetPixel(11, 2), RGB(0, 0, 255));     // right edge
    EXPECT_EQ(dc.GetPixel(2, 11), RGB(0, 0, 255));     // bottom edge
    EXPECT_EQ(dc.GetPixel(6, 6), RGB(255, 255, 255));  // inside untouched
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(255, 255, 255)); // outside untouched

    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 5, 5);
    dc.SelectClipRgn(&rgn);
    CRect clip;
    dc.GetClipBox(&clip);
    // The clip box equals the selected region; selecting null afterwards removes it, so the box is
    // the whole 20x20 bitmap again.
    EXPECT_EQ(clip, CRect(0, 0, 5, 5));
    dc.SelectClipRgn(nullptr);
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 20, 20));
    dc.SelectObject(pOldBmp);
}

}  // namespace
