// A host window for chart tests: records the notifications and messages the chart sends it.
#pragma once
#include "chart/xgraph.h"
#include "pixel_canvas.h"
#include <memory>
#include <vector>

struct HostRecord {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT code;              // WM_NOTIFY code
    UINT_PTR idFrom;
    HWND hwndFrom;
    tagCURSORNOTIFY cursor; // WM_XGRAPH_CURSOR_MOVED notify records
};

class ChartHost {
public:
    ChartHost(int width = 520, int height = 360);
    ~ChartHost();

    // Runs the queue of posted messages until it is empty.
    void Pump();
    std::vector<HostRecord> Take();
    int Count(UINT message, UINT code = 0) const;

    HWND m_hWnd = nullptr;
    CXGraph m_graph;
    static constexpr UINT ChartId = 4242;
    std::vector<HostRecord> m_records;
};

// The chart drawn into a canvas of its client area's size; none for a window with no inside.
std::unique_ptr<PixelCanvas> Painted(CXGraph& g);
