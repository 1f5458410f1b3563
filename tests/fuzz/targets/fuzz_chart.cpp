// Fuzzing of the chart archive reader: CXGraph::Load into a chart window, then what a user
// does with a chart: paint it, turn the wheel, press the zoom and scroll keys, print it.
#include "../fuzz.h"
#include "../scratch.h"
#include "chart/full_chart.h"

namespace {

const int Width = 520, Height = 360;
HWND g_host = nullptr;
HDC g_canvas = nullptr;

void Paint(CXGraph& g)
{
    CDC dc;
    dc.Attach(g_canvas);
    g.DrawToDC(&dc);
    dc.Detach();
}

// Seeds: a chart with something of everything the archive holds, then with a date/time axis,
// then with values so large that small steps do not change them, then with the edges of what
// labels can show: dates at the end of the year 9999, a range below the precision of its
// values, labels of 32 pixels.
std::vector<FuzzBytes> Seeds()
{
    std::vector<FuzzBytes> seeds;
    for (int variant = 0; variant < 6; ++variant) {
        CXGraph g;
        FullChart full(g);
        if (variant == 1) {
            for (tagSERIEPOINT& p : full.a) p.x = 46000.0 + p.x / 24.0;
            CXGraphAxis* x = g.GetXAxis(0);
            x->SetDateTime(true);
            x->SetNumberFormat(L"%d.%m. %H:%M");
            x->SetInitialRange(46000.0, 46000.2);
        }
        if (variant == 2) {
            CXGraphDataSerie* s = g.GetCurve(1);
            for (int i = 0; i < s->GetCount(); ++i) s->m_pData[i].y = 1e20 + i * 1000.0;
            g.GetYAxis(1)->SetRange(1e20, 1e20 + 262144, 1000);
        }
        if (variant == 3) {
            const double end = COleDateTime(9999, 12, 31, 0, 0, 0).m_dt;
            for (tagSERIEPOINT& p : full.a) p.x = end - 3 + p.x;
            CXGraphAxis* x = g.GetXAxis(0);
            x->SetDateTime(true);
            x->SetNumberFormat(L"%Y-%m-%d");
            x->SetInitialRange(end - 3, end);
        }
        if (variant == 4) {
            // Below what its labels can state: set as no host can set it any more.
            CXGraphAxis* y = g.GetYAxis(0);
            y->m_fMin = y->m_fInitialMin = 350768180185.5;
            y->m_fMax = y->m_fInitialMax = 350768180185.5 + 1e-3;
        }
        if (variant == 5)
            for (CXGraphAxis* a : {g.GetXAxis(0), g.GetYAxis(0), g.GetYAxis(1)}) a->SetFont(L"Arial", 32, 400);
        seeds.push_back(ArchiveBytes([&](CArchive& ar) { g.Serialize(ar, 7); }));
    }
    return seeds;
}

} // namespace

int main()
{
    FuzzTarget t;
    t.name = L"chart";
    t.makeSeeds = Seeds;
    t.setUp = [] {
        WNDCLASS wc = {};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = ::GetModuleHandle(nullptr);
        wc.lpszClassName = L"FuzzChartHost";
        ::RegisterClass(&wc);
        g_host = ::CreateWindowEx(0, L"FuzzChartHost", L"fuzz", WS_POPUP, 0, 0, Width, Height, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        HDC screen = ::GetDC(nullptr);
        g_canvas = ::CreateCompatibleDC(screen);
        ::SelectObject(g_canvas, ::CreateCompatibleBitmap(screen, Width, Height));
        ::ReleaseDC(nullptr, screen);
    };
    t.run = [](const FuzzBytes& input) {
        const std::wstring& path = WriteScratch(input, L"xgr");
        CXGraph g;
        g.Create(L"XGraph", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, Width, Height), CWnd::FromHandle(g_host), 4242);
        if (g.Load(path.c_str())) {
            Paint(g);
            // The gestures that move the ranges: wheel (with and without Shift), zoom keys,
            // scroll keys, home.
            const struct { UINT msg; WPARAM w; } gestures[] = {
                {WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120)}, {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120)},
                {WM_KEYUP, VK_ADD}, {WM_KEYUP, VK_ADD}, {WM_KEYUP, VK_SUBTRACT}, {WM_KEYUP, VK_LEFT},
                {WM_KEYUP, VK_UP}, {WM_KEYUP, VK_HOME},
            };
            for (const auto& gesture : gestures) {
                g.SendMessage(gesture.msg, gesture.w, MAKELPARAM(100, 100));
                Paint(g);
            }
            CDC dc;
            dc.Attach(g_canvas);
            g.Print(&dc, CRect(0, 0, Width, Height), false);
            dc.Detach();
            // Smaller and smaller, down to nothing: the chart draws less.
            for (CSize size : {CSize(120, 60), CSize(30, 30), CSize(1, 1), CSize(0, 0)}) {
                g.MoveWindow(0, 0, size.cx, size.cy, FALSE);
                Paint(g);
            }
        }
        g.DestroyWindow();
    };
    return FuzzMain(t);
}
