// The tick labels an axis drew in its last paint, read as the user reads them: the value each
// says, and how far its middle lies from that value's pixel on the axis.
#pragma once
#include "chart/xgraphaxis.h"
#include <cwchar>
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
