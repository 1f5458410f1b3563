// Paint time of a chart with one curve, a pass band and three markers, as the main view shows
// a measured trace. The trace carries a spike three samples wide, which must show however many
// samples share a pixel column. Run under a display:
//   wine build/bench_chart_paint.exe            the paint times
//   wine build/bench_chart_paint.exe hold 5000  then keeps the 8000-point chart up for 5 s
#include "chart/xgraph.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

void Run(HWND host, int count, int repeats, DWORD holdMs)
{
    std::vector<tagSERIEPOINT> pts(count);
    for (int i = 0; i < count; ++i) {
        double x = 10.0 * i / count;
        pts[i] = {x, 50.0 + 3.0 * std::sin(x * 7.0) + ((i * 7919) % 13) * 0.05};
    }
    // Three samples at 58 Ohms a little past the middle, in the middle of a pixel column.
    for (int i = count * 6 / 10 + 4; i < count * 6 / 10 + 7; ++i)
        pts[i].y = 58.0;
    CXGraph graph;
    graph.Create(L"XGraph", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 600), CWnd::FromHandle(host), 1);
    graph.SetShowLegend(false);
    graph.SetInteractive(false);
    graph.SetCursorFlags(14);
    graph.SetCursorCurve(0);
    graph.SetCurveData(pts.data(), count, 0, 0, 0, false);
    CXGraphAxis* x = graph.GetXAxis(0);
    CXGraphAxis* y = graph.GetYAxis(0);
    x->SetAutoScale(false);
    y->SetAutoScale(false);
    x->SetRange(0, 10, 1);
    y->SetRange(40, 60, 2);
    x->ClearColorRanges();
    x->SetColorRangeRect(0, 1, 9, 45, 55, RGB(0, 128, 0), L"", 6);
    x->SetColorRangeRect(1, 1, 9, 47, 53, RGB(0, 200, 0), L"", HS_BDIAGONAL);
    x->SetMarker(0, 0.5, RGB(0, 0, 0), PS_SOLID);
    x->SetMarker(1, 2.5, RGB(255, 0, 0), PS_DOT);
    x->SetMarker(2, 7.5, RGB(0, 0, 255), PS_DOT);
    graph.GetCurve(0)->SetName(L"Trace");
    Pump();

    graph.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);   // warm-up
    double t0 = Now();
    for (int i = 0; i < repeats; ++i) graph.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    double t1 = Now();
    std::printf("%6d points: %.2f ms per window paint (%d paints through the memory context)\n", count,
                (t1 - t0) * 1000.0 / repeats, repeats);
    std::fflush(stdout);
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < holdMs;) {
        Pump();
        ::Sleep(20);
    }
    graph.DestroyWindow();
    Pump();
}

} // namespace

int main(int argc, char** argv)
{
    const DWORD holdMs = argc > 2 && std::string(argv[1]) == "hold" ? (DWORD)std::atoi(argv[2]) : 0;
    WNDCLASS wc = {};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = ::GetModuleHandle(nullptr);
    wc.lpszClassName = L"ChartBenchHost";
    ::RegisterClass(&wc);
    HWND host = ::CreateWindowEx(0, L"ChartBenchHost", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 960, 680,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    if (!host) {
        std::printf("no display\n");
        return 1;
    }
    Run(host, 80000, 20, 0);
    Run(host, 8000, 50, holdMs);
    ::DestroyWindow(host);
    return 0;
}
