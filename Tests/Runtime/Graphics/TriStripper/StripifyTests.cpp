/*
 * Checks Stripify mainly by turning its strips back into lists with Destripify and comparing the
 * triangles, which leaves the route of a strip through the mesh open. Both sides pass through
 * SortedTriangles, which removes differences in triangle order and starting corner but keeps the
 * winding. Fixed cases pin exact strips, refused lists and degenerate input, RandomMesh supplies
 * varied lists that Stripify must accept, and a last test bounds the strip length on a grid.
 */
#include "Runtime/Graphics/TriStripper.h"
#include "Tests/Support/Core/GridMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

namespace
{
typedef std::array<uint32_t, 3> Triangle;

// The rotation of a triangle that starts with its smallest index: the same triangle with the
// same winding compares equal whichever corner it was written from.
Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    // For three different indices, (2, 0, 1) becomes (0, 1, 2), while (0, 2, 1) stays as it is and
    // so still counts as the opposite winding.
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::vector<Triangle> SortedTriangles(const std::vector<uint32_t>& list)
{
    std::vector<Triangle> triangles;
    // Adding to i instead of subtracting from the unsigned size keeps an empty list from wrapping
    // around, and skips a remainder of one or two indices.
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// The strip is narrowed to 16 bits before it is read back, so the round trip holds only for
// indices up to 65535.
std::vector<uint32_t> Destripified(const dynamic_array<uint32_t>& strip)
{
    const std::vector<uint16_t> narrow(strip.begin(), strip.end());
    dynamic_array<uint32_t> list;
    Destripify(narrow.data(), narrow.size(), list);
    return std::vector<uint32_t>(list.begin(), list.end());
}

std::vector<uint32_t> ToVector(const dynamic_array<uint32_t>& array)
{
    return std::vector<uint32_t>(array.begin(), array.end());
}

TEST(StripifyTest, WorkedExamples)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> strip;
        size_t stripTriangles;
    } cases[] = {
        {"one triangle", {0, 1, 2}, {2, 0, 1}, 1},
        {"two triangles on one edge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}, 2},
        {"two separate triangles", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}, 2},
        {"a remainder is ignored", {0, 1, 2, 9, 9}, {2, 0, 1}, 1},
    };
    for (const auto& c : cases)
    {
        dynamic_array<uint32_t> strip;
        // Fifty old values must be gone afterwards: the output is replaced, not appended to, and
        // the capacity check below allows no spare room left over from them.
        strip.resize_initialized(50, 3);
        ASSERT_EQ(Stripify(c.triangles.data(), c.triangles.size(), strip), 1) << c.name;
        EXPECT_EQ(ToVector(strip), c.strip) << c.name;
        EXPECT_EQ(strip.capacity(), strip.size()) << c.name;
        const std::vector<uint16_t> narrow(strip.begin(), strip.end());
        EXPECT_EQ(CountTrianglesInStrip(narrow.data(), narrow.size()), c.stripTriangles) << c.name;
        EXPECT_EQ(SortedTriangles(Destripified(strip)), SortedTriangles(c.triangles)) << c.name;
    }
}

TEST(StripifyTest, ARefusedListLeavesTheOutputUntouched)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {"three triangles on one edge", {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"an edge of three among others", {5, 6, 7, 0, 1, 2, 1, 0, 3, 4, 1, 0}},
        {"no triangles", {}},
        {"fewer than three indices", {0, 1}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<uint32_t> strip;
        strip.push_back(7);
        strip.push_back(8);
        // More room than the two elements need, so a refusal that trimmed or regrew the array
        // would show in the capacity check.
        strip.reserve(16);
        EXPECT_EQ(Stripify(c.triangles.data(), c.triangles.size(), strip), 0) << c.name;
        EXPECT_EQ(ToVector(strip), (std::vector<uint32_t>{7, 8})) << c.name;
        EXPECT_EQ(strip.capacity(), 16u) << c.name;
    }
}

TEST(StripifyTest, DegenerateTrianglesInTheListDoNotDisturbTheOthers)
{
    // (4, 4, 5) shares its edge (4, 5) with itself twice; the real triangles come through.
    const std::vector<uint32_t> triangles = {0, 1, 2, 4, 4, 5, 2, 1, 3};
    dynamic_array<uint32_t> strip;
    ASSERT_EQ(Stripify(triangles.data(), triangles.size(), strip), 1);
    // The expected list leaves out (4, 4, 5) because Destripify drops triangles with a repeated
    // index.
    EXPECT_EQ(SortedTriangles(Destripified(strip)), SortedTriangles({0, 1, 2, 2, 1, 3}));
}

// Random meshes in which no edge has more than two triangles: patches of a grid or of a torus
// (closed, every edge shared), with holes, some triangles wound the other way, scattered vertex
// numbers, triangles in random order and written from random corners, and loose triangles.
class RandomMesh
{
public:
    explicit RandomMesh(unsigned seed)
        : m_Random(seed)
        , m_Names(kNameRange)
    {
        std::iota(m_Names.begin(), m_Names.end(), 0u);
    }

    std::vector<uint32_t> Make()
    {
        const bool torus = Chance(0.3);
        // A torus needs at least 3 cells each way. With 2, the left and right neighbours of a
        // vertex would be the same vertex, and edges could collect more than two triangles.
        const uint32_t width = Between(torus ? 3 : 1, 9);
        const uint32_t height = Between(torus ? 3 : 1, 9);
        // An open grid has one more vertex than cells each way, so the remainders below change
        // nothing. On a torus the counts are equal and the last cell wraps: with width 3, x = 2
        // gives (2 + 1) % 3 = 0.
        const uint32_t columns = torus ? width : width + 1;
        const uint32_t rows = torus ? height : height + 1;
        std::vector<Triangle> triangles;
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint32_t a = y * columns + x;
                const uint32_t b = y * columns + (x + 1) % columns;
                const uint32_t c = ((y + 1) % rows) * columns + x;
                const uint32_t d = ((y + 1) % rows) * columns + (x + 1) % columns;
                if (Chance(0.5))
                {
                    triangles.push_back({a, b, d});
                    triangles.push_back({a, d, c});
                }
                else
                {
                    triangles.push_back({a, b, c});
                    triangles.push_back({b, d, c});
                }
            }
        }
        uint32_t vertexCount = columns * rows;
        // Moving vertexCount on by 3 gives each loose triangle its own vertices, and the final
        // count covers them when names are drawn.
        for (uint32_t loose = Between(0, 3); loose > 0; --loose, vertexCount += 3)
            triangles.push_back({vertexCount, vertexCount + 1, vertexCount + 2});

        const std::vector<uint32_t> names = DistinctNames(vertexCount);
        std::shuffle(triangles.begin(), triangles.end(), m_Random);
        std::vector<uint32_t> list;
        for (const Triangle& t : triangles)
        {
            // Makes the holes. It can also drop everything, for example both triangles of a 1 by 1
            // grid, so the list may come back empty.
            if (Chance(0.15))
                continue;
            Triangle named = {names[t[0]], names[t[1]], names[t[2]]};
            // Exchanging two corners reverses the winding, while the rotation after it changes
            // only the starting corner.
            if (Chance(0.1))
                std::swap(named[1], named[2]);
            std::rotate(named.begin(), named.begin() + Between(0, 2), named.end());
            list.insert(list.end(), named.begin(), named.end());
        }
        return list;
    }

private:
    // vertexCount different numbers below 60000, in random order.
    std::vector<uint32_t> DistinctNames(uint32_t vertexCount)
    {
        // A shuffle stopped after vertexCount steps: each step draws from the names not yet taken,
        // so none repeats. m_Names remains a permutation of the whole range, so the next mesh can
        // start from it without a reset.
        for (uint32_t i = 0; i < vertexCount; ++i)
            std::swap(m_Names[i], m_Names[Between(i, kNameRange - 1)]);
        return std::vector<uint32_t>(m_Names.begin(), m_Names.begin() + vertexCount);
    }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_Random) < p; }
    uint32_t Between(uint32_t low, uint32_t high)
    {
        return std::uniform_int_distribution<uint32_t>(low, high)(m_Random);
    }

    // Kept below 65536 so that the names survive the narrowing in Destripified.
    static const uint32_t kNameRange = 60000;
    std::mt19937 m_Random;
    std::vector<uint32_t> m_Names;
};

TEST(StripifyTest, TheStripHoldsExactlyTheListsTrianglesWithTheirWindings)
{
    // One generator with a fixed seed serves all the meshes, so repeating mesh i means making the
    // ones before it first.
    RandomMesh meshes(2024);
    for (int i = 0; i < 400; ++i)
    {
        const std::vector<uint32_t> list = meshes.Make();
        // Stripify returns 0 for an empty list, which the check below would take for a failure.
        if (list.empty())
            continue;
        dynamic_array<uint32_t> strip;
        ASSERT_EQ(Stripify(list.data(), list.size(), strip), 1) << "mesh " << i;
        ASSERT_EQ(SortedTriangles(Destripified(strip)), SortedTriangles(list)) << "mesh " << i;
    }
}

// The limit comes to one and a half indices per triangle: 800 triangles would need a strip of
// fewer than 1200 indices.
TEST(StripifyTest, AGridBecomesLongRuns)
{
    const std::vector<uint32_t> list = GridTriangles(20);
    dynamic_array<uint32_t> strip;
    ASSERT_EQ(Stripify(list.data(), list.size(), strip), 1);
    // Triangles stripped one by one would cost about six indices each; runs along the rows
    // cost little more than one.
    EXPECT_LT(strip.size(), list.size() / 3 * 3 / 2);
}
} // namespace
