/*
 * Checks clipping one rectangle to another and testing whether a point lies inside. Rectangles are
 * given as x, y, width and height, and Clamp changes its own rectangle in place. Results must
 * never have a negative size, even without any overlap.
 */
#include "Runtime/Math/Rectf.h"

#include <gtest/gtest.h>

namespace
{
struct ClampCase
{
    const char* name;
    Rectf rect;
    Rectf other;
    Rectf expected;
};

TEST(Rectf, ClampIntersects)
{
    // Each axis is clipped alone. For 0 to 10 against 20 to 25 the start becomes 20 and the end
    // 10, so the width is held at 0.
    const ClampCase cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, -5, 10, 10}, {5, 0, 5, 5}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {"containing", {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},
        {"disjoint in x", {0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, 0, 5}},
        {"disjoint in both", {0, 0, 1, 1}, {-5, -5, 2, 2}, {0, 0, 0, 0}},
        {"touching", {0, 0, 10, 10}, {10, 0, 5, 10}, {10, 0, 0, 10}},
    };
    for (const ClampCase& c : cases)
    {
        Rectf r = c.rect;
        r.Clamp(c.other);
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.x << " " << r.y << " " << r.width << " "
                                 << r.height;
        EXPECT_GE(r.width, 0) << c.name;
        EXPECT_GE(r.height, 0) << c.name;
    }
}

struct ContainsCase
{
    float x;
    float y;
    bool inside;
};

TEST(Rectf, ContainsIncludesOnlyTheMinimumEdges)
{
    const Rectf r(1, 2, 3, 4);
    const ContainsCase cases[] = {
        {1, 2, true},      {3.99F, 5.99F, true}, {4, 3, false},   {2, 6, false},
        {0.99F, 3, false}, {2, 1.99F, false},    {2.5F, 4, true},
    };
    for (const ContainsCase& c : cases)
        EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(Rectf(), Rectf(0, 0, 0, 0));
    EXPECT_EQ(r.GetXMax(), 4);
    EXPECT_EQ(r.GetYMax(), 6);
    // An empty rectangle does not contain even its own corner, as 0 < 0 fails.
    EXPECT_FALSE(Rectf(0, 0, 0, 0).Contains(0, 0));
}
} // namespace
