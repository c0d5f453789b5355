/*
 * Checks the index lists and strips of a terrain patch of 16 x 16 cells for all 16 edge masks. The
 * helpers turn an index back into coordinates on the 17 x 17 vertex grid, from which the tests
 * measure winding, area and coverage. A set mask bit keeps an edge at full resolution and a clear
 * one halves it. The strips are held against the lists of the same mask, so what is proven for a
 * list carries over to its strip.
 */
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace
{
struct Point
{
    int x;
    int z;
};

// One step in z adds 1 to the index and one step in x adds 17, so index 18 is x 1, z 1.
Point PointOf(uint32_t index)
{
    return {static_cast<int>(index / 17), static_cast<int>(index % 17)};
}

// Twice the signed area in the grid plane; the common winding makes it negative.
int Turn(const uint32_t* t)
{
    const Point a = PointOf(t[0]);
    const Point b = PointOf(t[1]);
    const Point c = PointOf(t[2]);
    // Indices 0, 1, 18 give 0 * 1 - 1 * 1 = -1, the doubled area of half a cell.
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// Works only for triangles of the common winding, whose inner points have no positive side. A
// point on an edge counts as inside for the triangles on both sides of it, so callers must sample
// away from edges.
bool Inside(double px, double pz, const uint32_t* t)
{
    const Point p[3] = {PointOf(t[0]), PointOf(t[1]), PointOf(t[2])};
    for (int i = 0; i < 3; ++i)
    {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % 3];
        const double side = (b.x - a.x) * (pz - a.z) - (b.z - a.z) * (px - a.x);
        if (side > 0.0)
            return false;
    }
    return true;
}

// Mask 15 gives 0, mask 13 gives 1 and mask 0 gives 4.
int HalvedEdges(int mask)
{
    int halved = 0;
    for (int bit : {1, 2, 4, 8})
        halved += (mask & bit) == 0 ? 1 : 0;
    return halved;
}

// The bits 1, 2, 4 and 8 belong to the edges x 0, x 16, z 16 and z 0. Corners have even
// coordinates and so are never reported.
bool IsOddVertexOfHalvedEdge(Point p, int mask)
{
    const bool odd[4] = {p.x == 0 && p.z % 2 == 1, p.x == 16 && p.z % 2 == 1,
                         p.z == 16 && p.x % 2 == 1, p.z == 0 && p.x % 2 == 1};
    const int bits[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i)
        if (odd[i] && (mask & bits[i]) == 0)
            return true;
    return false;
}

std::vector<std::array<uint32_t, 3>> SortedTriangles(const uint32_t* indices, size_t count)
{
    std::vector<std::array<uint32_t, 3>> triangles;
    for (size_t i = 0; i + 2 < count; i += 3)
    {
        std::array<uint32_t, 3> t = {indices[i], indices[i + 1], indices[i + 2]};
        // The same triangle in the same winding, whichever vertex comes first.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.push_back(t);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

TEST(TerrainIndexGeneratorTest, EveryMaskCoversThePatchOnceInTheCommonWinding)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        dynamic_array<uint32_t> list;
        TerrainIndexGenerator::GetIndexBuffer(mask, list);
        ASSERT_LE(list.size(), size_t(TerrainIndexGenerator::kMaximumIndexCount));
        // A halved edge saves 8 triangles: mask 0 leaves 512 - 32 = 480 of them, or 1440 indices.
        EXPECT_EQ(list.size(), size_t(3 * (512 - 8 * HalvedEdges(mask))));
        int area = 0;
        for (size_t t = 0; t < list.size(); t += 3)
        {
            EXPECT_LT(Turn(&list[t]), 0) << "triangle " << t / 3;
            area -= Turn(&list[t]);
            for (int k = 0; k < 3; ++k)
                EXPECT_FALSE(IsOddVertexOfHalvedEdge(PointOf(list[t + k]), mask))
                    << "vertex " << list[t + k];
        }
        // The sum alone could hide an overlap that makes up for a gap, so the samples below count
        // the coverage of each cell.
        EXPECT_EQ(area, 2 * 256);
        // Each cell's two sample points off its diagonals lie in exactly one triangle.
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (const auto& offset :
                     {std::array<double, 2>{0.3, 0.6}, std::array<double, 2>{0.7, 0.45}})
                {
                    int covering = 0;
                    for (size_t t = 0; t < list.size(); t += 3)
                        covering += Inside(x + offset[0], z + offset[1], &list[t]) ? 1 : 0;
                    EXPECT_EQ(covering, 1) << "cell " << x << ", " << z;
                }
    }
}

TEST(TerrainIndexGeneratorTest, FullResolutionSplitsEveryCellAlongItsDiagonal)
{
    dynamic_array<uint32_t> list;
    TerrainIndexGenerator::GetIndexBuffer(15, list);
    ASSERT_EQ(list.size(), 1536u);
    for (size_t t = 0; t < list.size(); t += 3)
    {
        const uint32_t b = list[t];
        // Triangles come in pairs per cell: the cell at vertex 0 gives 0, 1, 18 and then 0, 18,
        // 17, sharing the diagonal from 0 to 18.
        if (t % 6 == 0)
        {
            EXPECT_EQ(list[t + 1], b + 1);
            EXPECT_EQ(list[t + 2], b + 18);
        }
        else
        {
            EXPECT_EQ(list[t + 1], b + 18);
            EXPECT_EQ(list[t + 2], b + 17);
        }
    }
}

TEST(TerrainIndexGeneratorTest, StripsDrawTheirListsTrianglesAndAreBuiltOnce)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        unsigned count = 0;
        const uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(mask, count);
        ASSERT_NE(strip, nullptr);
        ASSERT_GT(count, 0u);
        dynamic_array<uint32_t> fromStrip;
        Destripify(strip, count, fromStrip);
        dynamic_array<uint32_t> list;
        TerrainIndexGenerator::GetIndexBuffer(mask, list);
        // A strip may visit the triangles in another order, so both sides are brought into one
        // order first.
        EXPECT_EQ(SortedTriangles(fromStrip.data(), fromStrip.size()),
                  SortedTriangles(list.data(), list.size()));

        unsigned again = 0;
        EXPECT_EQ(TerrainIndexGenerator::GetOptimizedIndexStrip(mask, again), strip);
        EXPECT_EQ(again, count);
        // Only the low four bits of the mask count: 3 and 19 must return the same strip.
        unsigned wrapped = 0;
        EXPECT_EQ(TerrainIndexGenerator::GetOptimizedIndexStrip(mask + 16, wrapped), strip);
        EXPECT_EQ(wrapped, count);
    }
}
} // namespace
