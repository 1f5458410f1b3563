/*
 * Checks the 2-D vector helpers: distance from a point to the line through two points, the line
 * equation, and that Scale and Cosine change their first arguments in place while null arguments
 * give null, zero or true.
 */
#include <gtest/gtest.h>
#include "chart/vector2d.h"
#include <cmath>

TEST(Vector2d, DistanceToUnboundedLine)
{
    struct Case { POINT p1, p2, q; double d; } cases[] = {
        {{0, 0}, {10, 0}, {5, 3}, 3.0},
        {{0, 0}, {10, 0}, {20, -4}, 4.0},     // beyond the segment: the line is unbounded
        {{0, 0}, {0, 10}, {-7, 50}, 7.0},
        {{0, 0}, {3, 4}, {4, -3}, 5.0},
        {{2, 2}, {6, 6}, {4, 4}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Vec2DistanceToLine(&c.p1, &c.p2, &c.q), c.d, 1e-12) << c.q.x << "," << c.q.y;
    // A zero-length line gives a value that no tolerance accepts.
    POINT p = {3, 3}, q = {3, 4};
    double d = Vec2DistanceToLine(&p, &p, &q);
    EXPECT_FALSE(d >= -1.0 && d <= 1.0);
}

TEST(Vector2d, LineEquation)
{
    double out[3] = {9, 9, 9};
    POINT a = {1, 2};
    // Equal points fail and leave out untouched.
    EXPECT_FALSE(Vec2LineEquation(&a, &a, out));
    EXPECT_EQ(out[0], 9);
    POINT p1 = {0, 0}, p2 = {4, 0};
    ASSERT_TRUE(Vec2LineEquation(&p1, &p2, out));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 0);
}

TEST(Vector2d, ScaleCosineAndNullInputs)
{
    Vec2 a = {2, 3}, out = {7, 8};
    // A zero factor changes neither vector and still returns out.
    EXPECT_EQ(Vec2Scale(&a, 0.0, &out), &out);
    EXPECT_EQ(a.x, 2); EXPECT_EQ(a.y, 3); EXPECT_EQ(out.x, 7); EXPECT_EQ(out.y, 8);
    Vec2Scale(&a, 2.0, &out);
    // A nonzero factor scales a itself: (2, 3) becomes (4, 6).
    EXPECT_EQ(a.x, 4); EXPECT_EQ(out.y, 6);

    Vec2 u = {3, 0}, v = {0, 5};
    EXPECT_EQ(Vec2Cosine(&u, &v), 0.0);
    // Cosine leaves both vectors at unit length.
    EXPECT_EQ(u.x, 1); EXPECT_EQ(v.y, 1);

    EXPECT_EQ(Vec2Add(nullptr, &u, &out), nullptr);
    EXPECT_EQ(Vec2Dot(nullptr, &u), 0.0);
    EXPECT_TRUE(Vec2IsPerpendicular(&u, nullptr));
    Vec2 b = {1, 2}, c = {3, 4}, r;
    Vec2Combine(&a, &b, &c, &r);  // a = (4, 6)
    // Each result component is a.x times b plus a.y times c.
    EXPECT_EQ(r.x, 4 * 1 + 6 * 3);
    EXPECT_EQ(r.y, 4 * 2 + 6 * 4);
}
