/*
 * Builds a top-level test window whose procedure copies WM_NOTIFY and the chart's own message
 * range into m_records, then creates a CXGraph child inside it. The procedure finds its host
 * through one file-scope pointer, so only one ChartHost may exist at a time. Tests send input to
 * the chart, then call Pump or Take to dispatch what was posted before reading the records.
 */
#include "chart_fixture.h"

namespace {

ChartHost* g_host = nullptr;

LRESULT CALLBACK HostProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The handle check drops messages sent during creation, because m_hWnd is still null until
    // CreateWindowEx returns.
    if (g_host && hWnd == g_host->m_hWnd) {
        HostRecord r = {};
        r.message = msg;
        r.wParam = wParam;
        r.lParam = lParam;
        bool keep = false;
        if (msg == WM_NOTIFY) {
            const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
            r.code = h->code;
            r.idFrom = h->idFrom;
            r.hwndFrom = h->hwndFrom;
            // Only cursor-moved notifications fill the cursor field; every other record keeps it
            // zeroed.
            if (h->code == WM_XGRAPH_CURSOR_MOVED) r.cursor = *reinterpret_cast<const tagCURSORNOTIFY*>(lParam);
            keep = true;
        } else if ((msg >= WM_XGRAPH_YAXIS_SELECTED && msg <= WM_XGRAPH_POINT_MOVED) || msg == WM_XGRAPH_FORWARD) {
            keep = true;
        }
        if (keep) g_host->m_records.push_back(r);
    }
    return ::DefWindowProc(hWnd, msg, wParam, lParam);
}

} // namespace

ChartHost::ChartHost(int width, int height)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ::GetModuleHandle(nullptr);
    wc.lpszClassName = L"ChartTestHost";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ::RegisterClass(&wc);
    g_host = this;
    m_hWnd = ::CreateWindowEx(0, L"ChartTestHost", L"chart host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              width + 40, height + 60, nullptr, nullptr, wc.hInstance, nullptr);
    CWnd* parent = CWnd::FromHandle(m_hWnd);
    m_graph.Create(L"XGraph", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), parent, ChartId);
    Pump();
    // Drops whatever the creation pump recorded, so tests start empty.
    m_records.clear();
}

ChartHost::~ChartHost()
{
    if (m_graph.GetSafeHwnd()) m_graph.DestroyWindow();
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    Pump();
    g_host = nullptr;
}

void ChartHost::Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

std::vector<HostRecord> ChartHost::Take()
{
    Pump();
    std::vector<HostRecord> r;
    // The swap hands back the records and leaves m_records empty.
    r.swap(m_records);
    return r;
}

int ChartHost::Count(UINT message, UINT code) const
{
    int n = 0;
    for (const HostRecord& r : m_records)
        if (r.message == message && (message != WM_NOTIFY || r.code == code)) ++n;
    return n;
}

std::unique_ptr<PixelCanvas> Painted(CXGraph& g)
{
    CRect client;
    g.GetClientRect(&client);
    if (client.IsRectEmpty()) return nullptr;
    auto canvas = std::make_unique<PixelCanvas>(client.Width(), client.Height());
    CDC dc;
    dc.Attach(canvas->m_hDC);
    g.DrawToDC(&dc);
    // Detaching keeps the CDC from releasing the canvas's device context when it goes out of
    // scope.
    dc.Detach();
    return canvas;
}
