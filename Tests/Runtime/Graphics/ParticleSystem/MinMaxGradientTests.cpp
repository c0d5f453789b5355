/*
 * Checks a colour source that is a fixed colour, a gradient over time, or a random blend between
 * two colours or two gradients. minMaxState picks the case inside Evaluate, which takes the time
 * first and the random factor second. The later tests write the object to bytes, read it back, and
 * compare the layout, the type description and the corrected modes and key counts.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// Black at time 0 to white at time 1, alpha opaque throughout.
GradientNEW BlackToWhite()
{
    GradientNEW gradient;
    gradient.m_Key[0] = ColorRGBA32(0, 0, 0, 255);
    gradient.m_Key[1] = ColorRGBA32(255, 255, 255, 255);
    return gradient;
}

// One step of an 8-bit channel is allowed, since 0.5 has no exact byte: 127 and 128 both miss it.
void ExpectColorNear(const ColorRGBAf& actual, const ColorRGBAf& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1.0F / 255.0F);
    EXPECT_NEAR(actual.g, expected.g, 1.0F / 255.0F);
    EXPECT_NEAR(actual.b, expected.b, 1.0F / 255.0F);
    EXPECT_NEAR(actual.a, expected.a, 1.0F / 255.0F);
}
} // namespace

TEST(MinMaxGradientTest, EvaluatesByMode)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(200, 100, 50, 255);
    gradient.maxGradient = BlackToWhite();
    gradient.minGradient.m_Key[0] = gradient.minGradient.m_Key[1] = ColorRGBA32(255, 0, 0, 255);

    gradient.minMaxState = kMinMaxColor;
    EXPECT_EQ(gradient.Evaluate(0.3F, 0.9F), ColorRGBAf(ColorRGBA32(200, 100, 50, 255)));
    gradient.minMaxState = kMinMaxGradient;
    ExpectColorNear(gradient.Evaluate(0.5F, 0.9F), ColorRGBAf(0.5F, 0.5F, 0.5F, 1.0F));
    // Red is 0.75 * 1 + 0.25 * 0.5 = 0.875, green and blue are 0.25 * 0.5 = 0.125. The min
    // gradient is red at any time because its two keys are equal.
    gradient.minMaxState = kMinMaxRandomBetweenGradients;
    // Red below, mid grey above, blended a quarter of the way.
    ExpectColorNear(gradient.Evaluate(0.5F, 0.25F),
                    ColorRGBAf(1.0F - 0.25F * 0.5F, 0.125F, 0.125F, 1.0F));
    // A mode no file may keep reads as the colour.
    gradient.minMaxState = 9;
    EXPECT_EQ(gradient.Evaluate(0.3F, 0.9F), ColorRGBAf(ColorRGBA32(200, 100, 50, 255)));
}

TEST(MinMaxGradientTest, RandomColorsBlendByAnEightBitFactor)
{
    MinMaxGradient gradient;
    gradient.minMaxState = kMinMaxRandomBetweenColors;
    gradient.minColor = ColorRGBA32(10, 20, 30, 40);
    gradient.maxColor = ColorRGBA32(210, 220, 230, 240);
    struct Case
    {
        float r;
        int factor;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The factor is r * 255 rounded to nearest and held to 0..255: 0.5 gives 127.5 and so 128,
    // 0.001 gives 0.255 and so 0, 0.003 gives 0.765 and so 1. NaN needs its own row because
    // converting it to an integer is undefined in C++.
    const Case cases[] = {{0.0F, 0},   {0.5F, 128}, {1.0F, 255}, {0.001F, 0},
                          {0.003F, 1}, {-3.0F, 0},  {7.0F, 255}, {nan, 0}};
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.r);
        EXPECT_EQ(gradient.Evaluate(0.0F, row.r),
                  ColorRGBAf(Lerp(gradient.minColor, gradient.maxColor, row.factor)));
    }
    // The loop takes its expected colours from Lerp; this line fixes the lower end without it.
    EXPECT_EQ(gradient.Evaluate(0.0F, 0.0F), ColorRGBAf(gradient.minColor));
}

TEST(MinMaxGradientTest, DefaultIsOpaqueWhite)
{
    MinMaxGradient gradient;
    for (int16_t mode = 0; mode < 4; ++mode)
    {
        gradient.minMaxState = mode;
        EXPECT_EQ(gradient.Evaluate(0.4F, 0.6F), ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F)) << mode;
    }
}

TEST(MinMaxGradientTest, StoredFormsAndTheirTypeNames)
{
    MinMaxGradient gradient;
    gradient.maxGradient = BlackToWhite();
    gradient.minColor = ColorRGBA32(1, 2, 3, 4);
    gradient.maxColor = ColorRGBA32(5, 6, 7, 8);
    gradient.minMaxState = kMinMaxRandomBetweenColors;
    dynamic_array<unsigned char> bytes = WriteToBytes(gradient);
    // Two gradients of 68 bytes each, two colours, the mode and its padding.
    ASSERT_EQ(bytes.size(), 68u + 68u + 4u + 4u + 4u);
    // minColor starts after the two gradients, at 68 + 68 = 136, and maxColor four bytes later;
    // the bytes read here are their red channels. The assert on the size keeps both indices inside
    // the array.
    EXPECT_EQ(bytes[136], 1);
    EXPECT_EQ(bytes[140], 5);
    MinMaxGradient read;
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.minMaxState, kMinMaxRandomBetweenColors);
    EXPECT_EQ(read.maxColor, gradient.maxColor);
    EXPECT_EQ(read.maxGradient.m_Key[0], ColorRGBA32(0, 0, 0, 255));

    const TypeTree tree = DescribeValue(gradient);
    EXPECT_EQ(tree.m_TypeName, "MinMaxGradient");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"maxGradient", "GradientNEW"},
        {"minGradient", "GradientNEW"},
        {"minColor", "ColorRGBA"},
        {"maxColor", "ColorRGBA"},
        {"minMaxState", "SInt16"}};
    EXPECT_EQ(ChildNames(tree), expected);
    EXPECT_EQ(Child(tree, 4).m_MetaFlags & kMetaAlignAfter, kMetaAlignAfter);
    const TypeTree& stored = Child(tree, 0);
    // An assert, because the lines below index children 24 and 25. The alignment flag on the last
    // child pads a stored gradient to a multiple of four.
    ASSERT_EQ(stored.m_Children.size(), 26u);
    EXPECT_EQ(Child(stored, 24).m_FieldName, "m_NumColorKeys");
    EXPECT_EQ(Child(stored, 25).m_MetaFlags & kMetaAlignAfter, kMetaAlignAfter);
}

TEST(MinMaxGradientTest, StoredCountsAndModesAreChecked)
{
    struct Case
    {
        int16_t mode;
        uint8_t colorKeys;
        uint8_t alphaKeys;
        int16_t expectedMode;
        uint8_t expectedColorKeys;
        uint8_t expectedAlphaKeys;
    };
    // Key counts above 8 come back as 8, while 0 and 1 are kept. Modes outside the range fall back
    // to the colour.
    const Case cases[] = {
        {kMinMaxGradient, 3, 8, kMinMaxGradient, 3, 8},
        {4, 9, 255, kMinMaxColor, 8, 8},
        {-2, 0, 1, kMinMaxColor, 0, 1},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mode);
        MinMaxGradient gradient;
        gradient.minMaxState = row.mode;
        gradient.minGradient.m_NumColorKeys = row.colorKeys;
        gradient.minGradient.m_NumAlphaKeys = row.alphaKeys;
        dynamic_array<unsigned char> bytes = WriteToBytes(gradient);
        MinMaxGradient read;
        ReadFromBytes(bytes, read);
        EXPECT_EQ(read.minMaxState, row.expectedMode);
        EXPECT_EQ(read.minGradient.m_NumColorKeys, row.expectedColorKeys);
        EXPECT_EQ(read.minGradient.m_NumAlphaKeys, row.expectedAlphaKeys);
    }
}
