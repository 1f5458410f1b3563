/*
 * Draws marker symbols into a CDCEx in the box whose top-left corner is (x, y) and whose side is
 * s. MarkerShapes picks the function by marker number. Pens and brushes come from selector objects
 * that put back the previous ones when they leave scope. With few colours (m_bMono), fills and
 * crosses are drawn black. The remaining helpers outline or fill a rectangle and choose black or
 * white from a colour's brightness.
 */
#include "markers.h"
#include "penselector.h"
#include "brushselector.h"

namespace {

// Filled shapes: black one-pixel outline, brush of the colour (black with few colours).
struct FillTools {
    CPenSelector pen;
    CBrushSelector brush;
    // Members are built in declaration order, pen first, and destroyed in reverse order. The brush
    // is therefore restored before the pen.
    FillTools(COLORREF color, CDCEx* pDC)
        : pen(RGB(0, 0, 0), 1, pDC, PS_SOLID), brush(pDC->m_bMono ? RGB(0, 0, 0) : color, pDC) {}
};

void FilledPolygon(const POINT* pts, int n, COLORREF color, CDCEx* pDC)
{
    FillTools tools(color, pDC);
    pDC->Polygon(pts, n);
}

} // namespace

void DrawMarkerSquare(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    FillTools tools(color, pDC);
    pDC->Rectangle(x, y, x + s, y + s);
}

void DrawMarkerCircle(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    FillTools tools(color, pDC);
    pDC->Ellipse(x, y, x + s, y + s);
}

void DrawMarkerCross(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    CPenSelector pen(pDC->m_bMono ? RGB(0, 0, 0) : color, 2, pDC, PS_SOLID);
    pDC->MoveTo(x, y);
    pDC->LineTo(x + s, y + s);
    pDC->MoveTo(x + s, y);
    pDC->LineTo(x, y + s);
}

void DrawMarkerDiamond(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    // Halves round down. For s = 5 the vertices sit at x+2 and y+2, so an odd size leans one pixel
    // left and up.
    POINT pts[4] = {{x + s / 2, y}, {x + s, y + s / 2}, {x + s / 2, y + s}, {x, y + s / 2}};
    FilledPolygon(pts, 4, color, pDC);
}

void DrawMarkerTriangleLeft(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    // The flat edge stands at x+s-1, one pixel inside the box. The right-pointing triangle, by
    // contrast, reaches x+s.
    POINT pts[3] = {{x + s - 1, y}, {x, y + s / 2}, {x + s - 1, y + s}};
    FilledPolygon(pts, 3, color, pDC);
}

void DrawMarkerTriangleUp(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    POINT pts[3] = {{x + s / 2, y}, {x + s, y + s}, {x, y + s}};
    FilledPolygon(pts, 3, color, pDC);
}

void DrawMarkerTriangleRight(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    POINT pts[3] = {{x, y}, {x + s, y + s / 2}, {x, y + s}};
    FilledPolygon(pts, 3, color, pDC);
}

void DrawMarkerTriangleDown(int x, int y, int s, COLORREF color, int, CDCEx* pDC)
{
    POINT pts[3] = {{x, y}, {x + s, y}, {x + s / 2, y + s}};
    FilledPolygon(pts, 3, color, pDC);
}

const MarkerCallback MarkerShapes[8] = {
    DrawMarkerSquare, DrawMarkerCircle, DrawMarkerCross, DrawMarkerDiamond,
    DrawMarkerTriangleLeft, DrawMarkerTriangleUp, DrawMarkerTriangleRight, DrawMarkerTriangleDown,
};

void DrawRectOutline(CDCEx* pDC, int left, int top, int right, int bottom, COLORREF color)
{
    CPenSelector pen(color, 1, pDC, PS_SOLID);
    pDC->MoveTo(left, top);
    pDC->LineTo(right, top);
    pDC->LineTo(right, bottom);
    pDC->LineTo(left, bottom);
    pDC->LineTo(left, top);
}

void DrawFilledBox(CDCEx* pDC, const RECT& rc, COLORREF fill, COLORREF border, int nFillStyle)
{
    if (pDC->m_bPrintMode) {
        // While printing, both colours become the nearest ones the printer context can show.
        fill = pDC->GetNearestColor(fill);
        border = pDC->GetNearestColor(border);
    }
    // Only fill style 6 fills the box; every other style draws the outline alone.
    if (nFillStyle == 6) pDC->FillSolidRect(&rc, fill);
    DrawRectOutline(pDC, rc.left, rc.top, rc.right, rc.bottom, border);
}

COLORREF ContrastColor(COLORREF color)
{
    // The channels are averaged. RGB(200, 200, 50) gives 150, which is above 127, so the result is
    // white. RGB(0, 0, 255) gives 85, so the result is black.
    int avg = ((int)GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
    return avg > 127 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}
