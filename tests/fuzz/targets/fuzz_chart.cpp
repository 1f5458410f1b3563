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
// then with values so large that small steps do not change them.
std::vector<FuzzBytes> Seeds()
{
    std::vector<FuzzBytes> seeds;
    for (int variant = 0; variant < 3; ++variant) {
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
        }
        g.DestroyWindow();
    };
    return FuzzMain(t);
}
