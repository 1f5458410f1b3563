// Marker symbols of the chart's curves and keys, and two small drawing helpers.
#pragma once
#include "dcex.h"

typedef void (*MarkerCallback)(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);

void DrawMarkerSquare(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerCircle(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerCross(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerDiamond(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerTriangleLeft(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerTriangleUp(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerTriangleRight(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);
void DrawMarkerTriangleDown(int x, int y, int size, COLORREF color, int reserved, CDCEx* pDC);

// The eight shapes by marker number: square, circle, cross, diamond, triangles left, up,
// right, down.
extern const MarkerCallback MarkerShapes[8];

void DrawRectOutline(CDCEx* pDC, int left, int top, int right, int bottom, COLORREF color);
void DrawFilledBox(CDCEx* pDC, const RECT& rc, COLORREF fill, COLORREF border, int nFillStyle);
COLORREF ContrastColor(COLORREF color);
