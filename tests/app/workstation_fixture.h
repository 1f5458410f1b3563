// The whole workstation inside the test process, as an operator meets it: the application
// started (CPeltaApp::InitInstance) with a simulated instrument and a simulated foot switch
// installed, its main frame, its first document window and that window's view, the settings
// and users files in a temporary folder of the test's own. TearDown takes everything down
// again (documents and windows, the application's shared state, the instrument's records, the
// foot-switch objects, the simulators), so that many tests can run in one process.
//
// Use it by deriving a fixture (or TEST_F directly):
//   - usb, Instrument(): the stand-in USB driver and its instrument (type 1, configured:
//     channels "Single - 1", "Single - 2" and "Differential - A"); Coupon(channel, z) hangs a
//     line of impedance z behind the probe of a channel. Set coupons at any time: each shot
//     is modelled from the coupon as it is then.
//   - pedals: the foot switch (read through USBIODS); Pedal(n) presses and releases pedal n,
//     running the main frame's poll in between, as its 100 ms timer does.
//   - frame, View(), Doc(), Child(): the program's windows and the active document.
//   - Open(definitions) writes a ".tds" file of those definitions into the temporary folder and
//     opens it as File > Open does (the new window becomes the active one).
//   - Menu(id) sends the main frame a menu command (the update handler's rule applies, as for a
//     click on the item; File > Save, Close and the Window commands work so too);
//     Key(vk, ctrl, shift) puts a key-down through the message loop and tells whether it
//     reached the window; ClickRow, ClickChart, RightClickChart, DragChart send the lists and
//     the chart the mouse messages that a click or drag makes (At(x, ohms) gives the chart
//     pixel of a value, Paint() has the chart place its axes first); DragBar(splitter, to)
//     drags the bar of one of the view's splitters; Select(list, row) makes a row the only
//     selected one; Pump() and PumpUntil(done) dispatch what is waiting.
//   - dialogs: the modal-dialog driver: message boxes are recorded in dialogs.boxes and
//     answered OK; queue an action for the next dialog with dialogs.Then(...).
//   - menus: the context-menu driver: Choose(id) (or Dismiss()) before the click that opens a
//     context menu; menus.seen then holds the state of every item as the menu showed.
//   - prompts: what the class library asked (save changes, file errors); answered No to a
//     save question, OK otherwise, or promptAnswer when it is set.
//   - Shot(name): a picture of the main window, kept under "screenshots" next to the tests.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include "afxwin.h"
#include "dialogdriver.h"
#include "menudriver.h"
#include "tempfolder.h"
#include "app/peltascript.h"
#include "app/mainfrm.h"
#include "app/childfrm.h"
#include "app/peltascriptdoc.h"
#include "app/peltascriptview.h"
#include "app/tracedef.h"
#include "app/usersfile.h"
#include "controls/simplesplitter.h"
#include "instrument/tdrdeviceimpl.h"
#include "instrument/tdrrecords.h"
#include "platform/usbdriver/simusbdriver.h"
#include "platform/iomodule/simulatediomodule.h"
#include "screenshots.h"
#include <functional>
#include <map>
#include <string>
#include <vector>

class WorkstationTest : public ::testing::Test {
protected:
    CSimUsbDriver usb;
    SimulatedIoModule pedals{SimulatedIoModule::Usbiods};
    DialogDriver dialogs;
    ContextMenuDriver menus;
    std::vector<CString> prompts;
    int promptAnswer = 0;   // the answer to every prompt; 0: No to a save question, else OK
    CMainFrame* frame = nullptr;
    TempFolder folder;

    // One definition of a test document.
    struct Definition {
        LPCWSTR name;
        int channel;
        double target;
        int units = 0;   // display unit (0 inches, 2 millimetres)
        int passOnAverage = 0;
        double lossSlope = 0.0;   // Ohms per inch of loss compensation from 1 in (none at 0)
    };

    void SetUp() override
    {
        m_oldUsb = SetUsbDriver(&usb);
        m_oldModule = InstallIoModuleSeam(&pedals);
        usb.AddInstrument(1, true);
        for (int i = 0; i < 9; i++)
            m_oldOffsets[i] = EndOfProbeOffsets[i];
        AfxSetMessageBoxHook(
            [](LPCTSTR text, UINT type, void* user) -> int {
                WorkstationTest* self = static_cast<WorkstationTest*>(user);
                self->prompts.push_back(text);
                if (self->promptAnswer != 0)
                    return self->promptAnswer;
                return (type & MB_TYPEMASK) == MB_YESNOCANCEL || (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
            },
            this);
        // A template left by an earlier start in this process would make New ask which kind
        // of document to make.
        ForgetDocTemplates();
        ASSERT_TRUE(theApp.InitInstance());
        frame = DYNAMIC_DOWNCAST(CMainFrame, theApp.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        Pump();
    }

    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->GetSafeHwnd())) {
            for (CDocument* pDoc : Documents())
                pDoc->SetModifiedFlag(FALSE);
            theApp.CloseAllDocuments(FALSE);
            frame->DestroyWindow();
        }
        theApp.m_pMainWnd = nullptr;
        Pump();
        // The main window's end asked the message loop to end; no later loop (a dialog's
        // modal loop in the next test) may take that request for its own.
        MSG quit;
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        ForgetDocTemplates();
        // The application's shared state as a fresh start has it.
        theApp.m_device.Impl()->Close();
        theApp.m_bTdrReady = 0;
        theApp.m_bReadyOutput = 0;
        theApp.m_bNotResponding = 0;
        theApp.m_nSelectedChannel = -1;
        theApp.UserPermissions = -1;
        theApp.FreeClipboard();
        CUsersFile::FreeList(theApp.m_pUsers);
        theApp.m_pUsers = nullptr;
        UsbIods.Close();
        UsbHid.Close();
        FootSwitchLatch[0] = FootSwitchLatch[1] = 0;
        // Taken down cleanly: nothing of the program still holds a handle of the simulators.
        EXPECT_EQ(usb.OpenHandleCount(), 0);
        EXPECT_EQ(pedals.openHandles(), 0);
        EXPECT_EQ(pedals.listsOpen(), 0);
        for (int i = 0; i < 9; i++)
            EndOfProbeOffsets[i] = m_oldOffsets[i];
        for (CChannel& c : TdrChannels)
            c = CChannel();
        AggressiveMode = 0;
        OutputFilePath = L"";
        AfxSetMessageBoxHook(nullptr);
        InstallIoModuleSeam(m_oldModule);
        SetUsbDriver(m_oldUsb);
    }

    // ---- the program's windows ----
    CMDIChildWnd* Child() const { return frame->MDIGetActive(); }
    CPeltaView* View() const
    {
        CMDIChildWnd* pChild = Child();
        return pChild ? DYNAMIC_DOWNCAST(CPeltaView, pChild->GetActiveView()) : nullptr;
    }
    CPeltaDoc* Doc() const { return View() ? View()->GetDocument() : nullptr; }
    CSimTdrInstrument& Instrument() { return usb.Instrument(); }
    std::vector<CDocument*> Documents() const
    {
        std::vector<CDocument*> docs;
        for (POSITION tp = theApp.GetFirstDocTemplatePosition(); tp;) {
            CDocTemplate* pTemplate = theApp.GetNextDocTemplate(tp);
            for (POSITION dp = pTemplate->GetFirstDocPosition(); dp;)
                docs.push_back(pTemplate->GetNextDoc(dp));
        }
        return docs;
    }

    // ---- the modelled coupon ----
    // A line of impedance z behind the probe of the channel, long enough for any window.
    void Coupon(int channel, double z)
    {
        SimCoupon c;
        c.sections.push_back({3000.0, z});
        Instrument().SetCoupon(channel, c);
    }

    // ---- documents ----
    // Writes a document holding these definitions (window 0 to 10 in, region 4 to 7 in,
    // tolerance +/- 10 %) and opens it as File > Open does. Returns its path.
    CString Open(const std::vector<Definition>& definitions, LPCWSTR fileName = L"coupon.tds")
    {
        CString path = folder.Path(fileName), error;
        {
            CPeltaDoc doc;
            for (const Definition& d : definitions) {
                CTraceDef* p = new CTraceDef;
                CCriteria& c = p->m_criteria;
                c.m_nID = doc.m_nNextDefinitionID++;
                c.m_strName = d.name;
                c.m_nChannel = d.channel;
                c.m_bDifferential = d.channel >= 6;
                c.m_dTarget = d.target;
                c.m_dMax = d.target * 1.1;
                c.m_dMin = d.target * 0.9;
                c.m_dPlusPct = c.m_dMinusPct = 10.0;
                c.m_nUnits = d.units;
                c.m_bPassOnAverage = d.passOnAverage;
                if (d.lossSlope != 0.0) {
                    c.m_bUserLossComp = 1;
                    c.m_dLossStart = 1.0;
                    c.m_dLossSlope = d.lossSlope;
                }
                p->m_trace.m_criteria = c;
                doc.AppendDefinition(p);
            }
            EXPECT_TRUE(doc.WriteFile(path, error)) << error.ToAnsi();
        }
        EXPECT_NE(theApp.OpenDocumentFile(path), nullptr);
        Pump();
        return path;
    }

    // ---- commands, keys, mouse ----
    void Menu(UINT nID)
    {
        frame->SendMessage(WM_COMMAND, nID);
        Pump();
    }

    // One key-down and key-up for the focused window of the view, through the message loop
    // (its pre-translation runs the view's shortcuts), with Ctrl and Shift held as asked.
    // Returns whether the key reached the window (it was not consumed).
    bool Key(UINT vk, bool ctrl = false, bool shift = false, HWND target = nullptr)
    {
        if (target == nullptr)
            target = View()->m_listDefs.GetSafeHwnd();
        BYTE keys[256] = {}, old[256] = {};
        ::GetKeyboardState(old);
        std::copy(old, old + 256, keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        s_keySeen = false;
        s_keyTarget = target;
        WNDPROC oldProc = (WNDPROC)::SetWindowLongPtrW(target, GWLP_WNDPROC, (LONG_PTR)KeyWatch);
        s_oldProc = oldProc;
        ::PostMessageW(target, WM_KEYDOWN, vk, 1);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && !(msg.message == WM_KEYDOWN && msg.hwnd == target))
            theApp.PumpMessage();
        theApp.PumpMessage();   // the key-down itself
        ::SetWindowLongPtrW(target, GWLP_WNDPROC, (LONG_PTR)oldProc);
        ::SetKeyboardState(old);
        Pump();
        return s_keySeen;
    }

    // A left click on a row of a list (the release is queued first: the list waits for it).
    void ClickRow(CXListCtrl& list, int row, bool right = false)
    {
        CRect rc;
        list.GetSubItemRect(row, 0, LVIR_BOUNDS, rc);
        const CPoint pt(rc.left + 10, rc.CenterPoint().y);
        list.PostMessage(right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        list.SendMessage(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON,
                         MAKELPARAM(pt.x, pt.y));
        Pump();
    }

    // Each row's definition tested (Enter) and its trace accepted (Shift+Enter), as an operator
    // goes down the list. Call it inside ASSERT_NO_FATAL_FAILURE.
    void TestAndAccept(std::initializer_list<int> rows)
    {
        for (int row : rows) {
            ClickRow(View()->m_listDefs, row);
            ASSERT_TRUE(Key(VK_RETURN)) << "row " << row << " tested";
            ASSERT_TRUE(Key(VK_RETURN, false, true)) << "row " << row << " accepted";
        }
    }

    // The row as the only selected row of the list, as a click leaves it.
    static void Select(CXListCtrl& list, int row)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetCurSel(row);
    }

    // The mouse on the chart at a pixel of its client area: moved there, then pressed.
    void MoveOnChart(CPoint pt)
    {
        CXGraph& chart = View()->m_chart;
        ::SetCursorPos(ScreenOf(chart, pt).x, ScreenOf(chart, pt).y);
        chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    void ClickChart(CPoint pt)
    {
        CXGraph& chart = View()->m_chart;
        MoveOnChart(pt);
        chart.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ReleaseLeft(pt);
        Pump();
    }
    void RightClickChart(CPoint pt)
    {
        CXGraph& chart = View()->m_chart;
        MoveOnChart(pt);
        chart.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        chart.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        Pump();
    }
    // A drag on the chart from one pixel to another: while the view holds the mouse, the
    // moves and the release go to it.
    void DragChart(CPoint from, CPoint to)
    {
        CXGraph& chart = View()->m_chart;
        MoveOnChart(from);
        chart.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        HWND capture = ::GetCapture();
        CPoint p = to;
        ::MapWindowPoints(chart.GetSafeHwnd(), capture, &p, 1);
        ::SendMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        ReleaseLeft(to);
        Pump();
    }

    // Drags the bar of a two-pane splitter of the view to a position along the splitter (x
    // for the side-by-side one, y for the stacked one): press on the bar, move, release.
    void DragBar(CSimpleSplitter* splitter, int to)
    {
        const CPoint press = splitter->BarRect(1).CenterPoint();
        const CPoint end = splitter->GetOrientation() == SSP_HORZ ? CPoint(to, press.y) : CPoint(press.x, to);
        splitter->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        splitter->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
        splitter->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
        Pump();
    }

    // Presses and releases a pedal of the foot switch; the main frame's poll reads it each
    // time.
    void Pedal(int input)
    {
        pedals.Press(input);
        frame->PollIoDevice();
        pedals.Release(input);
        frame->PollIoDevice();
        Pump();
    }

    // The chart painted now, so that its axes are placed.
    void Paint()
    {
        View()->m_chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
    }

    // Chart pixel of a position (in the trace's display unit) and an impedance.
    CPoint At(double x, double ohms) { return View()->m_chart.ValueToPoint(x, ohms); }

    // Dispatches the messages waiting for this thread, through the application's loop.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            theApp.PumpMessage();
        }
    }
    // Dispatches messages until done() holds (a guard of some seconds ends a wait for a
    // message that never comes).
    static bool PumpUntil(const std::function<bool()>& done, DWORD guardMs = 10000)
    {
        const DWORD start = ::GetTickCount();
        while (!done()) {
            if (::GetTickCount() - start > guardMs)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            Pump();
        }
        return true;
    }

    // A picture of the main window, written as "<name>.bmp" under "screenshots" next to the
    // test program.
    std::wstring Shot(LPCWSTR name)
    {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        Pump();
        std::wstring path = ScreenshotPath((std::wstring(name) + L".bmp").c_str());
        CRect rc;
        frame->GetWindowRect(&rc);
        HDC screen = ::GetWindowDC(frame->GetSafeHwnd());
        HDC mem = ::CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = rc.Width();
        bi.bmiHeader.biHeight = rc.Height();
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(mem, 0, 0, rc.Width(), rc.Height(), screen, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        const DWORD stride = ((DWORD)rc.Width() * 3 + 3) & ~3u, size = stride * rc.Height();
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
        fh.bfSize = fh.bfOffBits + size;
        HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        ::WriteFile(h, &fh, sizeof fh, &n, nullptr);
        ::WriteFile(h, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr);
        ::WriteFile(h, bits, size, &n, nullptr);
        ::CloseHandle(h);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::ReleaseDC(frame->GetSafeHwnd(), screen);
        return path;
    }

private:
    static CPoint ScreenOf(CWnd& wnd, CPoint pt)
    {
        wnd.ClientToScreen(&pt);
        return pt;
    }
    void ReleaseLeft(CPoint chartPoint)
    {
        HWND capture = ::GetCapture();
        HWND to = capture ? capture : View()->m_chart.GetSafeHwnd();
        CPoint p = chartPoint;
        ::MapWindowPoints(View()->m_chart.GetSafeHwnd(), to, &p, 1);
        ::SendMessageW(to, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    static void ForgetDocTemplates()
    {
        delete theApp.m_pDocManager;
        theApp.m_pDocManager = nullptr;
    }
    static LRESULT CALLBACK KeyWatch(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (h == s_keyTarget && m == WM_KEYDOWN)
            s_keySeen = true;
        return ::CallWindowProcW(s_oldProc, h, m, w, l);
    }

    IUsbDriver* m_oldUsb = nullptr;
    IoModuleSeam* m_oldModule = nullptr;
    int m_oldOffsets[9] = {};
    static inline bool s_keySeen = false;
    static inline HWND s_keyTarget = nullptr;
    static inline WNDPROC s_oldProc = nullptr;
};
