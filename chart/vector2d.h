// Two-dimensional vector helpers used by the chart's geometric hit tests.
#pragma once
#include "afx.h"

struct Vec2 {
    double x;
    double y;
};

struct Vec2Projection {
    double px, py;      // projection of v onto u
    double rx, ry;      // remainder v - projection
    double projLength;
    double restLength;
};

Vec2* Vec2Add(const Vec2* a, const Vec2* b, Vec2* out);
Vec2* Vec2Subtract(const Vec2* a, const Vec2* b, Vec2* out);
double Vec2Dot(const Vec2* a, const Vec2* b);
BOOL Vec2IsPerpendicular(const Vec2* a, const Vec2* b);
Vec2* Vec2Combine(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* out);
Vec2* Vec2Perpendicular(const Vec2* a, Vec2* out);
double Vec2LengthSquared(const Vec2* a);
double Vec2Length(const Vec2* a);
Vec2* Vec2Normalize(Vec2* a);
Vec2* Vec2Scale(Vec2* a, double s, Vec2* out);
double Vec2Cosine(Vec2* a, Vec2* b);
void Vec2Project(const Vec2* v, const Vec2* u, Vec2Projection* out);
// Distance of q from the unbounded line through p1 and p2 (never negative). A line of zero
// length gives not-a-number, which compares false with every tolerance.
double Vec2DistanceToLine(const POINT* p1, const POINT* p2, const POINT* q);
// The line through p1 and p2 as n.x * x + n.y * y = c, written as (n.x, n.y, c).
BOOL Vec2LineEquation(const POINT* p1, const POINT* p2, double out[3]);
