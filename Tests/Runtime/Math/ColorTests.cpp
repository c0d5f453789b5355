/*
 * Pins down the conversions and arithmetic of the byte and float colour types. The scalar
 * conversions come first, because building a byte colour from a float colour is expected to clamp
 * and round the same way for each channel. The packed, product, scale and Lerp cases then fix
 * which way integer results round, using exact equality throughout. LerpChannel serves as the slow
 * reference that the byte Lerp has to match.
 */
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct ByteCase
{
    float value;
    int expected;
};

TEST(NormalizedToByte, ClampsAndRoundsToTheNearestByte)
{
    // Scaling by 255 comes before rounding: 0.5 becomes 127.5 and goes up to 128, 0.6 / 255
    // becomes 0.6 and goes to 1, 0.49 / 255 goes to 0. NaN must come out as 0.
    const ByteCase cases[] = {
        {1.5F, 255},
        {1.0F, 255},
        {-1.0F, 0},
        {0.0F, 0},
        {0.5F, 128},
        {0.6F / 255, 1},
        {0.49F / 255, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(NormalizedToByte(c.value), c.expected) << c.value;
}

TEST(ByteToNormalized, EveryByteRoundTrips)
{
    EXPECT_EQ(ByteToNormalized(255), 1.0F);
    EXPECT_EQ(ByteToNormalized(0), 0.0F);
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(NormalizedToByte(ByteToNormalized(static_cast<uint8_t>(b))), b);
}

TEST(ColorRGBA32, ConvertsToAndFromFloats)
{
    const ColorRGBA32 c(ColorRGBAf(1, 0.5F, 0, 2));
    EXPECT_EQ(c, ColorRGBA32(255, 128, 0, 255));
    // 51 / 255 is 0.2 and 102 / 255 is 0.4, so both sides can be compared exactly.
    const ColorRGBAf f = ColorRGBA32(255, 0, 51, 102);
    EXPECT_EQ(f, ColorRGBAf(1, 0, 0.2F, 0.4F));
}

TEST(ColorRGBA32, PackedValueHoldsTheBytesInMemoryOrder)
{
    const ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    const uint32_t packed = c.GetUInt32();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&packed);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    ColorRGBA32 back;
    back.SetUInt32(packed);
    EXPECT_EQ(back, c);
    EXPECT_TRUE(back != ColorRGBA32(0x11, 0x22, 0x33, 0x45));
}

TEST(ColorRGBA32, ProductAndScale)
{
    // The product of two bytes is cut, not rounded: 10 * 200 / 255 is about 7.8 and gives 7. A
    // factor of 255 must leave a channel unchanged.
    EXPECT_EQ(ColorRGBA32(255, 128, 10, 0) * ColorRGBA32(255, 128, 200, 255),
              ColorRGBA32(255, 64, 7, 0));
    EXPECT_EQ(ColorRGBA32(255, 128, 10, 1) * 256, ColorRGBA32(255, 128, 10, 1));
    // The scale is in 256ths and truncates: 255 * 128 / 256 is 127.5 and gives 127, while 1 * 128
    // / 256 gives 0.
    EXPECT_EQ(ColorRGBA32(255, 128, 10, 1) * 128, ColorRGBA32(127, 64, 5, 0));
    EXPECT_EQ(ColorRGBA32(255, 128, 10, 1) * 0, ColorRGBA32(0, 0, 0, 0));
}

int LerpChannel(int a, int b, int t)
{
    // The floor matters when b is below a. From 1 to 0 with t = 1 the step is -1 / 256, which
    // floors to -1 and gives 0; integer division would cut it to 0 and give 1.
    const int scaled = (b - a) * t;
    return a + static_cast<int>(std::floor(scaled / 256.0));
}

// The packed form must give what the per-channel formula gives, including for channels that go
// down (negative differences) next to channels that go up.
TEST(ColorRGBA32, LerpMatchesThePerChannelFloor)
{
    const uint8_t values[] = {0, 1, 2, 17, 127, 128, 200, 254, 255};
    const int weights[] = {0, 1, 2, 7, 128, 129, 200, 255, 256};
    for (uint8_t from : values)
    {
        for (uint8_t to : values)
        {
            // Red runs from one value to the other while green runs back, so a borrow leaking
            // between neighbouring channels would show up.
            const ColorRGBA32 a(from, to, 255 - from, 255 - to);
            const ColorRGBA32 b(to, from, to, from);
            for (int t : weights)
            {
                const ColorRGBA32 result = Lerp(a, b, t);
                ASSERT_EQ(result.r, LerpChannel(a.r, b.r, t))
                    << int(from) << " " << int(to) << " " << t;
                ASSERT_EQ(result.g, LerpChannel(a.g, b.g, t))
                    << int(from) << " " << int(to) << " " << t;
                ASSERT_EQ(result.b, LerpChannel(a.b, b.b, t))
                    << int(from) << " " << int(to) << " " << t;
                ASSERT_EQ(result.a, LerpChannel(a.a, b.a, t))
                    << int(from) << " " << int(to) << " " << t;
            }
        }
    }
    const ColorRGBA32 a(10, 250, 0, 255);
    const ColorRGBA32 b(250, 10, 255, 0);
    EXPECT_EQ(Lerp(a, b, 0), a);
    EXPECT_EQ(Lerp(a, b, 256), b);
}

TEST(ColorRGBAf, LerpAndArithmetic)
{
    const ColorRGBAf a(0, 1, 0.5F, 1);
    const ColorRGBAf b(1, 0, 0.5F, 0);
    EXPECT_EQ(Lerp(a, b, 0.25F), ColorRGBAf(0.25F, 0.75F, 0.5F, 0.75F));
    // The weight is not clamped: at 2 the red channel gives 0 + 2 * 1 = 2 and green gives 1 - 2 =
    // -1.
    EXPECT_EQ(Lerp(a, b, 2), ColorRGBAf(2, -1, 0.5F, -1));
    EXPECT_EQ(a * b, ColorRGBAf(0, 0, 0.25F, 0));
    EXPECT_EQ(ColorRGBAf(1, 2, 3), ColorRGBAf(1, 2, 3, 1));
}
} // namespace
