/*
 * Checks how GradientDeprecated turns a fixed-point position into a colour mixed from two
 * neighbouring keys, and how its keys are named. The position cases share one gradient of five
 * keys and compare results as text.
 */
#include "Runtime/Math/Gradient.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Turns the channels into decimal text, so a failed comparison prints readable numbers.
std::string Describe(const ColorRGBA32& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a);
}

TEST(GradientDeprecated, AFixedPositionPicksAKeyAndAnEighthBitFractionTowardsTheNext)
{
    GradientDeprecated<5> gradient;
    EXPECT_EQ(gradient[4], ColorRGBA32(0, 0, 0, 0));
    gradient[0] = ColorRGBA32(0, 0, 0, 0);
    gradient[1] = ColorRGBA32(200, 0, 0, 0);
    gradient[2] = ColorRGBA32(200, 100, 0, 0);
    gradient[3] = ColorRGBA32(0, 0, 0, 0);
    gradient[4] = ColorRGBA32(255, 255, 255, 255);
    struct Case
    {
        const char* name;
        uint32_t position;
        ColorRGBA32 color;
    };
    // The bits from 16 up choose the key and bits 8 to 15 give the fraction. 0x2C000 is key 2 with
    // fraction 192 / 256, so 200 falls to 50 and 100 to 25.
    const Case cases[] = {
        {"the first key", 0, ColorRGBA32(0, 0, 0, 0)},
        {"half way to the second key", 0x8000, ColorRGBA32(100, 0, 0, 0)},
        {"the low byte is dropped", 0x80FF, ColorRGBA32(100, 0, 0, 0)},
        {"the second key exactly", 0x10000, ColorRGBA32(200, 0, 0, 0)},
        {"falling towards the fourth key", 0x2C000, ColorRGBA32(50, 25, 0, 0)},
        {"t = 1: key 3, fraction 255", 262143, ColorRGBA32(254, 254, 254, 254)},
        {"past the end reads as the end", 0xFFFFFFFF, ColorRGBA32(254, 254, 254, 254)},
    };
    // Four steps of 65536 less one: the last position stays in key 3, so the fraction stops at 255
    // and white is reached only as 254.
    EXPECT_EQ(GradientDeprecated<5>::kFixedOne, 262143U);
    for (const Case& c : cases)
        EXPECT_EQ(Describe(gradient.GetFixed(c.position)), Describe(c.color)) << c.name;
}

TEST(GradientDeprecated, KeysAreNamedByTheirIndex)
{
    EXPECT_STREQ(GetGradientKeyName(0), "m_Color[0]");
    EXPECT_STREQ(GetGradientKeyName(4), "m_Color[4]");
    EXPECT_STREQ(GetGradientKeyName(9), "m_Color[9]");
}
} // namespace
