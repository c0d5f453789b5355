/*
 * Checks how textures are packed into one atlas: the size it takes, the shrinking of textures that
 * do not fit, the order of placement and the resulting rectangles. Hand-worked cases pin the size
 * rules, and random sets then check the rules that must hold for any input. A placement reports
 * positions in pixelRects and the possibly reduced sizes in sizes, both indexed like the input
 * textures.
 */
#include "Runtime/Math/TextureAtlasPlacement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
using TextureAtlasPlacement::Placement;
using TextureAtlasPlacement::TextureSize;

std::string Describe(const Rectf& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + ")";
}

// expectedReduced tells whether any texture had to be made smaller than it was given.
struct AtlasSizeCase
{
    const char* name;
    std::vector<TextureSize> textures;
    int maxAtlasSize;
    int padding;
    int expectedWidth;
    int expectedHeight;
    bool expectedReduced;
};

TEST(TextureAtlasPlacement, AtlasStartsAtTheTotalAreaAndGrowsItsSmallerSide)
{
    // A 64 by 16 texture has area 1024, so the atlas starts at 32 by 32. On a tie the height
    // doubles, giving 32 by 64, and then the smaller width, giving 64 by 64. With padding 2 a 64
    // square needs 66 and ends in 128 by 128. Two 8 squares under a maximum of 8 shrink to 6 and
    // then 4, where both fit side by side.
    const AtlasSizeCase cases[] = {
        {"two squares side by side", {{64, 64}, {64, 64}}, 2048, 0, 128, 64, false},
        {"a tall texture doubles the height first", {{16, 64}}, 2048, 0, 32, 64, false},
        {"a wide texture grows height, then width", {{64, 16}}, 2048, 0, 64, 64, false},
        {"a side above the maximum is halved", {{4096, 64}}, 1024, 0, 1024, 1024, true},
        {"the maximum is at least 8", {{16, 16}}, 4, 0, 8, 8, true},
        {"a maximum between powers of two is lowered", {{1000, 8}}, 1000, 0, 512, 512, true},
        {"padding keeps an exact fit out", {{64, 64}}, 2048, 2, 128, 128, false},
        {"two shrink passes to three quarters", {{8, 8}, {8, 8}}, 8, 0, 8, 8, true},
    };
    for (const AtlasSizeCase& c : cases)
    {
        Placement p;
        ASSERT_TRUE(
            TextureAtlasPlacement::PlaceTextures(c.textures, c.maxAtlasSize, c.padding, false, &p))
            << c.name;
        EXPECT_EQ(p.atlasWidth, c.expectedWidth) << c.name;
        EXPECT_EQ(p.atlasHeight, c.expectedHeight) << c.name;
        EXPECT_EQ(p.reduced, c.expectedReduced) << c.name;
    }
}

TEST(TextureAtlasPlacement, RectanglesAreNormalisedWithoutThePadding)
{
    Placement p;
    ASSERT_TRUE(TextureAtlasPlacement::PlaceTextures({{64, 64}, {64, 64}}, 2048, 0, false, &p));
    // 64 of 128 pixels is half the width, while the height is filled completely.
    EXPECT_EQ(p.GetNormalizedRect(0), Rectf(0, 0, 0.5F, 1)) << Describe(p.GetNormalizedRect(0));
    EXPECT_EQ(p.GetNormalizedRect(1), Rectf(0.5F, 0, 0.5F, 1)) << Describe(p.GetNormalizedRect(1));

    ASSERT_TRUE(TextureAtlasPlacement::PlaceTextures({{64, 64}}, 2048, 2, false, &p));
    // The padding forces a 128 square, yet the rectangle covers 64 / 128 and not 66 / 128.
    EXPECT_EQ(p.GetNormalizedRect(0), Rectf(0, 0, 0.5F, 0.5F)) << Describe(p.GetNormalizedRect(0));
}

TEST(TextureAtlasPlacement, ShrinkingStopsAtFourAndFailsAfterAHundredPasses)
{
    Placement p;
    ASSERT_TRUE(TextureAtlasPlacement::PlaceTextures({{8, 8}, {8, 8}}, 8, 0, false, &p));
    EXPECT_EQ(p.sizes[0].width, 4);
    EXPECT_EQ(p.sizes[1].height, 4);

    // An 8 by 8 atlas has room for four textures of 4 by 4. The fifth cannot fit, and as 4 is the
    // smallest size, further passes change nothing.
    const std::vector<TextureSize> tooMany(5, TextureSize{4, 4});
    // A marker no successful call would store, since atlas sides are powers of two.
    p.atlasWidth = 77;
    EXPECT_FALSE(TextureAtlasPlacement::PlaceTextures(tooMany, 8, 0, false, &p));
    EXPECT_EQ(p.atlasWidth, 77) << "a failed placement leaves its output alone";
}

TEST(TextureAtlasPlacement, LargerTexturesArePlacedFirst)
{
    Placement p;
    ASSERT_TRUE(
        TextureAtlasPlacement::PlaceTextures({{8, 8}, {32, 32}, {16, 16}}, 2048, 0, false, &p));
    // order lists input indices from the largest texture down: 32, 16, then 8. The rectangles are
    // not reordered, so index 1 still finds the 32 square.
    EXPECT_EQ(p.order, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(p.pixelRects[1].x, 0);
    EXPECT_EQ(p.pixelRects[1].y, 0);
}

// The sizes are passed separately because they come from Placement::sizes. The strict comparisons
// let textures share an edge without counting as overlapping.
bool Overlap(const Rectf& a, const TextureSize& as, const Rectf& b, const TextureSize& bs)
{
    return a.x < b.x + static_cast<float>(bs.width) && b.x < a.x + static_cast<float>(as.width) &&
           a.y < b.y + static_cast<float>(bs.height) && b.y < a.y + static_cast<float>(as.height);
}

// Random sets of textures: every texture lies inside the atlas and apart from every other, and
// with block alignment asked for (and nothing reduced) every one starts on a block corner.
TEST(TextureAtlasPlacement, PlacedTexturesNeverOverlapAndAlignToBlocksWhenAsked)
{
    // The fixed seed repeats the engine's sequence from run to run, though the sizes drawn from it
    // may differ between standard libraries.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> side(1, 96);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<TextureSize> textures(1 + round % 12);
        for (TextureSize& t : textures)
            t = TextureSize{side(random), side(random)};
        // Alignment changes with every round and padding cycles through 0, 1 and 2, so all six
        // combinations occur.
        const bool aligned = round % 2 == 0;
        const int padding = round % 3;
        Placement p;
        ASSERT_TRUE(TextureAtlasPlacement::PlaceTextures(textures, 1024, padding, aligned, &p));
        for (size_t i = 0; i < textures.size(); ++i)
        {
            const Rectf& r = p.pixelRects[i];
            EXPECT_LE(r.x + static_cast<float>(p.sizes[i].width), p.atlasWidth) << round;
            EXPECT_LE(r.y + static_cast<float>(p.sizes[i].height), p.atlasHeight) << round;
            // Reduced sets are left out, as corners are promised on multiples of 4 only when
            // nothing shrank.
            if (aligned && !p.reduced)
            {
                EXPECT_EQ(static_cast<int>(r.x) % 4, 0) << round;
                EXPECT_EQ(static_cast<int>(r.y) % 4, 0) << round;
            }
            // Looking back at earlier textures covers each pair once.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(r, p.sizes[i], p.pixelRects[j], p.sizes[j]))
                    << "round " << round << ": " << i << " and " << j;
        }
    }
}
} // namespace
