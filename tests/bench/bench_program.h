// What the benchmarks that go through the program's windows share: the program started in the
// process as it starts itself (CPeltaApp::InitInstance, its main window maximized), with the
// simulated instrument and foot switch, whatever it asks answered as an operator who wants to
// go on would (no to saving), and taken down again; and the message pumps.
#pragma once
#include "bench_support.h"
#include "app/mainfrm.h"
#include "app/peltascript.h"
#include "app/peltascriptview.h"
#include "instrument/tdrdeviceimpl.h"
#include "platform/iomodule/simulatediomodule.h"
#include "platform/usbdriver/simusbdriver.h"
#include <cstdio>

namespace bench {

// Dispatches everything waiting, the paint of every window with something to paint among it.
inline void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

inline void PumpFor(DWORD ms)
{
    const DWORD end = ::GetTickCount() + ms;
    while ((int)(end - ::GetTickCount()) > 0) {
        Pump();
        ::Sleep(10);
    }
}

inline CPeltaView* ActiveView(CMainFrame* frame)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    return child ? DYNAMIC_DOWNCAST(CPeltaView, child->GetActiveView()) : nullptr;
}

class Program {
public:
    Program()
    {
        usb.AddInstrument(1, true);
        m_oldUsb = SetUsbDriver(&usb);
        m_oldModule = InstallIoModuleSeam(&pedals);
        PrintMessages();
        if (!theApp.InitInstance()) {
            std::printf("the program did not start\n");
            return;
        }
        frame = DYNAMIC_DOWNCAST(CMainFrame, theApp.m_pMainWnd);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        PumpFor(2500);   // the splash window's time
    }
    ~Program()
    {
        theApp.CloseAllDocuments(FALSE);
        if (frame)
            frame->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        Pump();
        theApp.m_device.Impl()->Close();
        UsbIods.Close();
        UsbHid.Close();
        AfxSetMessageBoxHook(nullptr);
        InstallIoModuleSeam(m_oldModule);
        SetUsbDriver(m_oldUsb);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    CSimUsbDriver usb;
    SimulatedIoModule pedals{SimulatedIoModule::Usbiods};
    CMainFrame* frame = nullptr;   // null: the program did not start

private:
    IUsbDriver* m_oldUsb = nullptr;
    IoModuleSeam* m_oldModule = nullptr;
};

}  // namespace bench
