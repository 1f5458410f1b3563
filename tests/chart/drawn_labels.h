// What a chart drew in its last paint, read as the user reads it: the value each tick label
// says and how far its middle lies from that value's pixel on the axis, and whether the
// texts of the chart lie whole and apart.
#pragma once
#include "chart/xgraph.h"
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

struct PlacedLabel {
    std::wstring text;
    double value;
    double offset;   // pixels from the value's place: along X for an X axis, along Y for a Y axis
};

inline std::vector<PlacedLabel> DrawnLabels(CXGraphAxis& axis)
{
    std::vector<PlacedLabel> labels;
    const bool x = axis.m_AxisKind == CXGraphAxis::xAxis;
    for (const CXGraphAxis::tagDRAWNLABEL& l : axis.m_DrawnLabels) {
        PlacedLabel p{(LPCWSTR)l.strText, std::wcstod(l.strText, nullptr), 0.0};
        const CPoint at = axis.ValueToPoint(tagSERIEPOINT{p.value, p.value});
        p.offset = x ? (l.rect.left + l.rect.right) / 2.0 - at.x : (l.rect.top + l.rect.bottom) / 2.0 - at.y;
        labels.push_back(p);
    }
    return labels;
}

// "-0", "-0.0", " -0.00": a zero that kept a minus sign.
inline bool NegativeZero(const std::wstring& text)
{
    const size_t minus = text.find_first_not_of(L' ');
    return minus != std::wstring::npos && text[minus] == L'-' && std::wcstod(text.c_str() + minus, nullptr) == 0.0;
}

// Decimals of a number label: the digits after its point, up to an exponent.
inline int Decimals(const std::wstring& text)
{
    const size_t point = text.find(L'.');
    if (point == std::wstring::npos) return 0;
    size_t end = point + 1;
    while (end < text.size() && iswdigit(text[end])) ++end;
    return (int)(end - point - 1);
}

// What is wrong with the chart's last paint as the user sees it, one line a fault (none for a
// sound paint): a plot inside out; an axis that runs backwards; an axis that keeps its labels
// but shows none; a tick label beside its axis but off the plot's side of it (a Y label below
// the X axis); a text (tick label, title, marker text, footer) cut at the window's edge or
// over another; a marker text outside the plot.
inline std::vector<std::string> PaintFaults(CXGraph& g, const CRect& window)
{
    std::vector<std::string> faults;
    auto narrow = [](const CString& s) { return std::string(CStringA(s)); };
    const CRect P = g.GetPlotRect();
    if (P.right < P.left || P.bottom < P.top) faults.push_back("plot inside out");
    struct Text {
        std::string what;
        CRect rect;
    };
    std::vector<Text> texts;
    for (int kind = 0; kind < 2; ++kind)
        for (int i = 0; i < (kind == 0 ? g.GetXAxisCount() : g.GetYAxisCount()); ++i) {
            CXGraphAxis* a = kind == 0 ? g.GetXAxis(i) : g.GetYAxis(i);
            const std::string axis = kind == 0 ? "X" : "Y";
            const bool x = kind == 0;
            const CPoint lo = a->ValueToPoint(tagSERIEPOINT{a->m_fMin, a->m_fMin});
            const CPoint hi = a->ValueToPoint(tagSERIEPOINT{a->m_fMax, a->m_fMax});
            if (a->GetLength() < 1 || (x ? hi.x <= lo.x : hi.y >= lo.y)) faults.push_back(axis + " axis runs backwards");
            if (a->m_bVisible && a->ShowsLabels() && a->m_DrawnLabels.empty())
                faults.push_back(axis + " axis keeps its labels but shows none");
            for (const auto& l : a->m_DrawnLabels) {
                const int middle = x ? (l.rect.left + l.rect.right) / 2 : (l.rect.top + l.rect.bottom) / 2;
                if (middle < (x ? P.left : P.top) - 1 || middle > (x ? P.right : P.bottom) + 1)
                    faults.push_back(axis + " label off the plot's side: " + narrow(l.strText));
                texts.push_back({axis + " label " + narrow(l.strText), l.rect});
            }
            if (!a->m_DrawnTitle.IsRectEmpty()) texts.push_back({axis + " title " + narrow(a->GetTitle()), a->m_DrawnTitle});
            for (const auto& l : a->m_DrawnMarkerTexts) {
                texts.push_back({"marker text " + narrow(l.strText), l.rect});
                if (l.rect.left < P.left || l.rect.right > P.right || l.rect.top < P.top || l.rect.bottom > P.bottom)
                    faults.push_back("marker text outside the plot: " + narrow(l.strText));
            }
        }
    for (const auto& l : g.m_DrawnFooter) texts.push_back({"footer " + narrow(l.strText), l.rect});
    for (size_t i = 0; i < texts.size(); ++i) {
        const CRect& r = texts[i].rect;
        if (r.left < window.left || r.right > window.right || r.top < window.top || r.bottom > window.bottom)
            faults.push_back("cut at the window's edge: " + texts[i].what);
        for (size_t j = 0; j < i; ++j) {
            CRect both;
            if (both.IntersectRect(&r, &texts[j].rect)) faults.push_back("overlap: " + texts[j].what + " / " + texts[i].what);
        }
    }
    return faults;
}

// Paints the chart now, as its window would; a window with no inside gets no paint message,
// so it is drawn into a context of its own.
inline void PaintNow(CXGraph& g)
{
    g.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect client;
    g.GetClientRect(&client);
    if (!client.IsRectEmpty()) return;
    CClientDC dc(&g);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    g.DrawToDC(&mem);
}
