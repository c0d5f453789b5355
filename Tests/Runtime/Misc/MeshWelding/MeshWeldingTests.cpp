/*
 * Tests WeldVertexArray, which merges equal vertex positions in place, rewrites the index list to
 * match and fills a remap from each old vertex to its new one, and GetVector3HashValue, the hash
 * of a position. A table of small cases fixes the rules of equality and order, a large random grid
 * is compared with a std::map, and a further test covers the vertex limit. The helpers convert
 * between std::vector, in which expectations are written, and the dynamic_array that the function
 * takes.
 */
#include "Runtime/Misc/MeshWelding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace
{
dynamic_array<Vector3f> Positions(const std::vector<Vector3f>& values)
{
    dynamic_array<Vector3f> positions;
    // An empty vector gives an empty pointer range, so the case without positions needs no branch.
    positions.assign(values.data(), values.data() + values.size());
    return positions;
}

dynamic_array<uint16_t> Indices(const std::vector<uint16_t>& values)
{
    dynamic_array<uint16_t> indices;
    indices.assign(values.data(), values.data() + values.size());
    return indices;
}

template <class T>
std::vector<T> ToVector(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Bitwise comparison, so that -0 and +0 or two NaNs are told apart.
bool SameBits(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b)
{
    // memcmp is skipped for empty vectors, whose data() may be null.
    return a.size() == b.size() &&
           (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof(Vector3f)) == 0);
}

// NaN compares unequal to everything, itself included, which is why results are compared by bits
// and not with ==.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The next float after 1, about 1.00000012. Any tolerance in the comparison would merge it with 1.
const float kJustAboveOne = std::nextafter(1.0f, 2.0f);
} // namespace

TEST(MeshWeldingTest, MergesExactlyEqualPositionsInOrderOfFirstOccurrence)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        bool merged;
        std::vector<Vector3f> weldedPositions;
        std::vector<uint16_t> weldedIndices;
        std::vector<uint16_t> remap;
    };
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    // In the split quad, old vertex 3 repeats c, first seen at 2, and vertex 4 repeats b, first
    // seen at 1; vertex 5 is new and becomes 3. The remap is therefore 0, 1, 2, 2, 1, 3. Each
    // index i turns into remap[i], and as the indices there are 0 to 5 in order, they end up equal
    // to the remap. Where nothing merges, the remap is the identity.
    const Case cases[] = {
        {"no positions", {}, {}, false, {}, {}, {}},
        {"one position", {a}, {0, 0, 0}, false, {a}, {0, 0, 0}, {0}},
        {"all distinct",
         {a, b, c, d},
         {0, 1, 2, 2, 1, 3},
         false,
         {a, b, c, d},
         {0, 1, 2, 2, 1, 3},
         {0, 1, 2, 3}},
        // A quad whose two triangles carry their own corners, as with split normals.
        {"a split quad",
         {a, b, c, c, b, d},
         {0, 1, 2, 3, 4, 5},
         true,
         {a, b, c, d},
         {0, 1, 2, 2, 1, 3},
         {0, 1, 2, 2, 1, 3}},
        {"all the same", {b, b, b}, {0, 1, 2}, true, {b}, {0, 0, 0}, {0, 0, 0}},
        {"negative zero is zero",
         {Vector3f(0, 0, 0), Vector3f(-0.0f, -0.0f, -0.0f)},
         {1, 0, 1},
         true,
         {Vector3f(0, 0, 0)},
         {0, 0, 0},
         {0, 0}},
        {"nearly equal stays apart",
         {Vector3f(1, 1, 1), Vector3f(kJustAboveOne, 1, 1)},
         {0, 1, 0},
         false,
         {Vector3f(1, 1, 1), Vector3f(kJustAboveOne, 1, 1)},
         {0, 1, 0},
         {0, 1}},
        {"NaN never equals itself",
         {Vector3f(kNaN, 0, 0), Vector3f(kNaN, 0, 0), a, a},
         {0, 1, 2, 3},
         true,
         {Vector3f(kNaN, 0, 0), Vector3f(kNaN, 0, 0), a},
         {0, 1, 2, 2},
         {0, 1, 2, 2}},
    };
    for (const Case& c : cases)
    {
        // The function changes its arguments in place, so each case works on fresh copies.
        dynamic_array<Vector3f> positions = Positions(c.positions);
        dynamic_array<uint16_t> indices = Indices(c.indices);
        dynamic_array<uint16_t> remap;
        EXPECT_EQ(WeldVertexArray(positions, indices, remap), c.merged) << c.name;
        EXPECT_TRUE(SameBits(ToVector(positions), c.weldedPositions)) << c.name;
        EXPECT_EQ(ToVector(indices), c.weldedIndices) << c.name;
        EXPECT_EQ(ToVector(remap), c.remap) << c.name;
    }
}

// Many positions on a coarse grid, so most of them repeat and share hash chains, against a
// plain map from position to first occurrence.
TEST(MeshWeldingTest, AgreesWithAPlainMapOnAManyTimesRepeatedGrid)
{
    std::mt19937 random(7);
    // 17 values on each axis give at most 4913 different positions for 20000 vertices, so at least
    // 15087 are repeats. The scales are powers of two, so equal cells give exactly equal floats,
    // and an integer zero never yields -0.
    std::uniform_int_distribution<int> cell(-8, 8);
    const int count = 20000;
    std::vector<Vector3f> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Vector3f(cell(random) * 0.25f, cell(random) * 0.5f, cell(random) * 1.0f));
    std::vector<uint16_t> indexValues;
    // 7919 shares no factor with 20000, so the index list visits every vertex exactly three times
    // in a scattered order. The largest product, 59999 * 7919, is about 475 million and fits an
    // int.
    for (int i = 0; i < 3 * count; ++i)
        indexValues.push_back(static_cast<uint16_t>((i * 7919) % count));

    std::map<std::tuple<float, float, float>, uint16_t> first;
    std::vector<Vector3f> expectedPositions;
    std::vector<uint16_t> expectedRemap;
    for (const Vector3f& v : values)
    {
        // emplace leaves an existing entry alone, so the stored number stays that of the first
        // occurrence. The size is read before the push below, which makes it the new vertex's own
        // index.
        auto [found, added] = first.emplace(std::make_tuple(v.x, v.y, v.z),
                                            static_cast<uint16_t>(expectedPositions.size()));
        if (added)
            expectedPositions.push_back(v);
        expectedRemap.push_back(found->second);
    }

    dynamic_array<Vector3f> positions = Positions(values);
    dynamic_array<uint16_t> indices = Indices(indexValues);
    dynamic_array<uint16_t> remap;
    ASSERT_TRUE(WeldVertexArray(positions, indices, remap));
    EXPECT_TRUE(SameBits(ToVector(positions), expectedPositions));
    EXPECT_EQ(ToVector(remap), expectedRemap);
    // An index is translated through the old vertex it named. The assertion stops at the first
    // mismatch instead of reporting up to 60000.
    for (size_t i = 0; i < indexValues.size(); ++i)
        ASSERT_EQ(indices[i], expectedRemap[indexValues[i]]) << i;
}

TEST(MeshWeldingTest, MorePositionsThanSixteenBitIndicesReachAreLeftAlone)
{
    struct Case
    {
        const char* name;
        uint32_t count;
        bool merged;
    };
    // Every position but the last is the same, so the welded count would fit in any case.
    const Case cases[] = {
        {"exactly the 16-bit range", kMaxWeldedVertexCount, true},
        {"one more", kMaxWeldedVertexCount + 1, false},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> positions(c.count, Vector3f(1, 2, 3));
        positions[c.count - 1] = Vector3f(4, 5, 6);
        // In the first case 65535 names the last vertex, the one that differs, so it becomes 1
        // while 0 and 1 both become 0.
        dynamic_array<uint16_t> indices = Indices({0, 1, 65535});
        dynamic_array<uint16_t> remap;
        EXPECT_EQ(WeldVertexArray(positions, indices, remap), c.merged) << c.name;
        EXPECT_EQ(positions.size(), c.merged ? 2u : c.count) << c.name;
        const std::vector<uint16_t> expected =
            c.merged ? std::vector<uint16_t>{0, 0, 1} : std::vector<uint16_t>{0, 1, 65535};
        EXPECT_EQ(ToVector(indices), expected) << c.name;
        // Over the limit, positions and indices stay untouched and the remap is left empty, so a
        // caller must look at the result before using it.
        EXPECT_EQ(remap.size(), c.merged ? c.count : 0u) << c.name;
    }
}

TEST(MeshWeldingTest, HashIgnoresTheSignOfZeroAndStaysBelowTheTopBit)
{
    const Vector3f zeros[] = {Vector3f(0, 0, 0), Vector3f(-0.0f, 0, 0), Vector3f(0, -0.0f, 0),
                              Vector3f(0, 0, -0.0f), Vector3f(-0.0f, -0.0f, -0.0f)};
    // +0 and -0 compare equal, so they must hash alike; otherwise such positions would land in
    // different chains and never be merged.
    for (const Vector3f& zero : zeros)
        EXPECT_EQ(GetVector3HashValue(zero), GetVector3HashValue(Vector3f(0, 0, 0)));
    const Vector3f others[] = {Vector3f(-1, -1, -1), Vector3f(3.4e38f, -3.4e38f, 1e-38f),
                               Vector3f(kNaN, kNaN, kNaN)};
    // The samples cover negative values, values close to the float limits, a subnormal and NaN.
    // The top bit has to stay clear for all of them.
    for (const Vector3f& other : others)
        EXPECT_LT(GetVector3HashValue(other), 0x80000000u);
    // The hash depends on which axis holds a value, not just on the set of values.
    EXPECT_NE(GetVector3HashValue(Vector3f(1, 0, 0)), GetVector3HashValue(Vector3f(0, 1, 0)));
}
