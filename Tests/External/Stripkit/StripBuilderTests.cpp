#include "External/Stripkit/StripBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> BuildStrip(const std::vector<uint32_t>& indices, bool sixteenBit)
{
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    STRIPBUILDERCREATE create;
    create.triangleCount = indices.size() / 3;
    if (sixteenBit)
        create.indices16 = narrow.data();
    else
        create.indices32 = indices.data();
    StripBuilder builder;
    if (!builder.Init(create))
        return {};
    STRIPBUILDERRESULT result;
    if (!builder.Compute(result))
        return {};
    EXPECT_EQ(result.stripCount, 1u);
    return std::vector<uint32_t>(result.stripIndices, result.stripIndices + result.stripLengths[0]);
}

TEST(StripBuilderTest, GrowsTheLongestTrialAndTurnsItToKeepTheWinding)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> strip;
    } cases[] = {
        // All three trials give 3 vertices; the first, 2 1 0, has an odd forward part.
        {"one triangle", {0, 1, 2}, {2, 0, 1}},
        // The first and third trials tie at four vertices; the first wins.
        {"two triangles on one edge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        // The first strip has odd length: the second's first index is repeated.
        {"two separate triangles", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        // The first trial's forward walk ends at once (3 vertices) and its backward walk takes
        // two more triangles: reversed whole.
        {"odd forward part, reversed", {0, 1, 2, 1, 0, 3, 0, 4, 3}, {4, 3, 0, 1, 2}},
        // Three more triangles backward: the reversal leaves the start triangle at an odd
        // position, so the first vertex is doubled.
        {"odd forward part, reversed and doubled",
         {0, 1, 2, 1, 0, 3, 0, 4, 3, 3, 4, 5},
         {5, 5, 4, 3, 0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(BuildStrip(c.triangles, false), c.strip) << c.name << ", 32-bit indices";
        EXPECT_EQ(BuildStrip(c.triangles, true), c.strip) << c.name << ", 16-bit indices";
    }
}

TEST(StripBuilderTest, InitRefusesWhatCannotBeStripped)
{
    const uint32_t fin[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    const uint32_t degenerate[] = {0, 0, 0};
    const struct
    {
        const char* name;
        size_t triangleCount;
        const uint32_t* indices;
    } cases[] = {
        {"three triangles on one edge", 3, fin},
        {"an edge twice in one triangle and once more", 1, degenerate},
        {"no triangles", 0, fin},
        // Refused before a single index is read: links name triangles in 30 bits.
        {"more triangles than a link can name", size_t(1) << 30, fin},
        {"no indices", 1, nullptr},
    };
    for (const auto& c : cases)
    {
        STRIPBUILDERCREATE create;
        create.triangleCount = c.triangleCount;
        create.indices32 = c.indices;
        StripBuilder builder;
        EXPECT_FALSE(builder.Init(create)) << c.name;
        STRIPBUILDERRESULT result;
        EXPECT_FALSE(builder.Compute(result)) << c.name;
    }
}

TEST(StripBuilderTest, SixteenBitIndicesWinWhenBothAreGiven)
{
    const uint32_t wide[] = {0, 1, 2};
    const uint16_t narrow[] = {7, 8, 9};
    STRIPBUILDERCREATE create;
    create.triangleCount = 1;
    create.indices32 = wide;
    create.indices16 = narrow;
    StripBuilder builder;
    ASSERT_TRUE(builder.Init(create));
    STRIPBUILDERRESULT result;
    ASSERT_TRUE(builder.Compute(result));
    EXPECT_EQ(std::vector<uint32_t>(result.stripIndices, result.stripIndices + 3),
              (std::vector<uint32_t>{9, 7, 8}));
}

TEST(StripBuilderTest, ABuilderRunsAgainOnAnotherList)
{
    const uint32_t first[] = {0, 1, 2, 3, 4, 5};
    const uint32_t fin[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    const uint32_t second[] = {0, 1, 2, 2, 1, 3};
    StripBuilder builder;
    STRIPBUILDERRESULT result;
    STRIPBUILDERCREATE create;
    create.triangleCount = 2;
    create.indices32 = first;
    ASSERT_TRUE(builder.Init(create));
    ASSERT_TRUE(builder.Compute(result));
    EXPECT_EQ(result.stripLengths[0], 9u);

    // A refused list leaves nothing of the earlier run to compute from.
    create.triangleCount = 3;
    create.indices32 = fin;
    EXPECT_FALSE(builder.Init(create));
    EXPECT_FALSE(builder.Compute(result));

    create.triangleCount = 2;
    create.indices32 = second;
    ASSERT_TRUE(builder.Init(create));
    ASSERT_TRUE(builder.Compute(result));
    ASSERT_EQ(result.stripCount, 1u);
    EXPECT_EQ(std::vector<uint32_t>(result.stripIndices, result.stripIndices + 4),
              (std::vector<uint32_t>{3, 2, 1, 0}));
}
} // namespace
