/*
 * Vector arithmetic on Vec2 through pointers, with results written to a caller's out or returned
 * as a number. Dot product and length feed normalizing, cosine and projection. Projection and the
 * quarter turn then give a window point's distance from a line and that line's equation.
 */
#include "vector2d.h"
#include <cmath>

Vec2* Vec2Add(const Vec2* a, const Vec2* b, Vec2* out)
{
    if (!a || !b) return nullptr;
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    return out;
}

Vec2* Vec2Subtract(const Vec2* a, const Vec2* b, Vec2* out)
{
    if (!a || !b) return nullptr;
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    return out;
}

double Vec2Dot(const Vec2* a, const Vec2* b)
{
    if (!a || !b) return 0.0;
    return a->x * b->x + a->y * b->y;
}

BOOL Vec2IsPerpendicular(const Vec2* a, const Vec2* b)
{
    if (!a || !b) return TRUE;
    return Vec2Dot(a, b) == 0.0;
}

Vec2* Vec2Combine(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* out)
{
    if (!a || !b || !c || !out) return nullptr;
    // Weights b and c by a's components: a = (2, 3), b = (1, 0), c = (0, 1) gives (2, 3).
    Vec2 r = {a->x * b->x + a->y * c->x, a->x * b->y + a->y * c->y};
    *out = r;
    return out;
}

Vec2* Vec2Perpendicular(const Vec2* a, Vec2* out)
{
    if (!a) return nullptr;
    // A quarter turn: (1, 0) becomes (0, 1).
    Vec2 r = {-a->y, a->x};
    *out = r;
    return out;
}

double Vec2LengthSquared(const Vec2* a)
{
    if (!a) return 0.0;
    return a->x * a->x + a->y * a->y;
}

double Vec2Length(const Vec2* a)
{
    if (!a) return 0.0;
    return std::sqrt(Vec2LengthSquared(a));
}

Vec2* Vec2Normalize(Vec2* a)
{
    if (!a) return nullptr;
    double len = Vec2Length(a);
    a->x /= len;
    a->y /= len;
    return a;
}

Vec2* Vec2Scale(Vec2* a, double s, Vec2* out)
{
    if (!a) return nullptr;
    if (s == 0.0) return out;
    a->x *= s;
    a->y *= s;
    if (out) *out = *a;
    return out;
}

double Vec2Cosine(Vec2* a, Vec2* b)
{
    if (!a || !b) return 0.0;
    // Normalizes both arguments in place, so the caller's vectors come back with unit length.
    Vec2Normalize(a);
    Vec2Normalize(b);
    return Vec2Dot(a, b);
}

void Vec2Project(const Vec2* v, const Vec2* u, Vec2Projection* out)
{
    // c is how many u fit along v: v = (3, 4) and u = (1, 0) give c 3, projection (3, 0),
    // remainder (0, 4) and restLength 4.
    double c = Vec2Dot(v, u) / Vec2Dot(u, u);
    out->px = c * u->x;
    out->py = c * u->y;
    out->rx = v->x - out->px;
    out->ry = v->y - out->py;
    out->projLength = std::sqrt(out->px * out->px + out->py * out->py);
    out->restLength = std::sqrt(out->rx * out->rx + out->ry * out->ry);
}

double Vec2DistanceToLine(const POINT* p1, const POINT* p2, const POINT* q)
{
    Vec2 d = {(double)p2->x - p1->x, (double)p2->y - p1->y};
    Vec2 v = {(double)q->x - p1->x, (double)q->y - p1->y};
    Vec2Projection pr;
    Vec2Project(&v, &d, &pr);
    // The part of v square to the line is the distance: p1 (0, 0), p2 (10, 0) and q (5, 3) give 3.
    return pr.restLength;
}

BOOL Vec2LineEquation(const POINT* p1, const POINT* p2, double out[3])
{
    Vec2 d = {(double)p2->x - p1->x, (double)p2->y - p1->y};
    if (d.x == 0.0 && d.y == 0.0) return FALSE;
    Vec2 n;
    Vec2Perpendicular(&d, &n);
    out[0] = n.x;
    out[1] = n.y;
    // c puts p1 on the line: p1 (0, 0) and p2 (2, 0) give (0, 2, 0), that is 2y = 0.
    out[2] = n.x * p1->x + n.y * p1->y;
    return TRUE;
}
