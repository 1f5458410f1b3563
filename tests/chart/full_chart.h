// A chart with something of everything its archive holds: settings, two curves on two Y axes,
// a colour band and a marker on each kind of axis, two labels, a data notation, a bitmap and
// a measurement. The archive tests read it back; the chart's fuzzing starts from its files.
#pragma once
#include "chart/xgraph.h"
#include <vector>

struct FullChart {
    explicit FullChart(CXGraph& g) : graph(g)
    {
        a = {{0, 1}, {1, 3}, {2, 2}, {3, 5}};
        b = {{0.5, 10}, {1.5, 20}, {2.5, 15}};
        g.SetBackColor(0x102030);
        g.SetChartAreaColor(0x405060);
        g.SetPlotAreaColor(0x708090);
        g.SetDoubleBuffer(false);
        g.SetShowLegend(false);
        g.SetLegendAlignment(0);
        g.SetMargins(7, 8, 9, 40);
        g.m_nAxisSpace = 6;
        g.m_nSnapRange = 12;
        g.m_bSnapCursor = false;
        g.m_nSelectedSerie = 1;

        CXGraphDataSerie* s0 = g.SetCurveData(a.data(), 4, 0, 0, 0, false);
        s0->SetName(L"Trace");
        s0->SetLineWidth(3);
        s0->SetMarkerType(5);
        s0->SetShowMarkers(true);
        s0->SetFillArea(true, -1);
        CXGraphDataSerie* s1 = g.SetCurveData(b.data(), 3, 1, 0, 1, true);
        s1->SetName(L"Reference");
        s1->SetColor(0x00AA00);

        CXGraphAxis* x = g.GetXAxis(0);
        x->SetTitle(L"inch");
        x->SetNumberFormat(L"%4.2f");
        x->SetColorRangeRect(0, 0.5, 2.5, 1.5, 4.0, 0x0000FF, L"pass band", 3);
        x->SetMarker(0, 1.25, 0xFF0000, PS_DASH);
        x->GetMarker(0).szLabel = L"end of probe";
        CXGraphAxis* y = g.GetYAxis(1);
        y->SetTitle(L"ohm");
        y->SetInitialRange(5, 25);
        y->SetColorRange(0, 12, 18, 0x00FF00, L"", 6);

        CXGraphLabel* l1 = g.InsertLabel(CRect(10, 20, 110, 60), 18, 0x0000C0, L"first label");
        l1->SetAlignment(1);
        g.InsertLabel(CRect(30, 40, 90, 70), L"second\r\nlabel");
        g.InsertDataNotation(0, 2);

        CBitmapEx* bmp = new CBitmapEx;
        BYTE pixels[4 * 3 * 4];
        for (size_t i = 0; i < sizeof pixels; ++i) pixels[i] = (BYTE)(i * 7);
        bmp->CreateBitmap(4, 3, 1, 32, pixels);
        CXGraphBitmap* pic = new CXGraphBitmap;
        pic->m_clRect.SetRect(200, 10, 240, 40);
        pic->SetBitmap(bmp, true);
        pic->m_pGraph = &g;
        g.m_Objects.AddTail(pic);

        g.m_Measures.push_back({0, 1, 1, 2});
    }
    CXGraph& graph;
    std::vector<tagSERIEPOINT> a, b;
};
