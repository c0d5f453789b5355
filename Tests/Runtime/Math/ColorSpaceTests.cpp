/*
 * Checks the conversions between gamma and linear colour values, then the pair that follows the
 * process-wide active colour space. The single-value curves are compared at fixed points and by
 * round trip; the colour versions are then checked against those curves.
 */
#include "Runtime/Math/ColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct TransferCase
{
    const char* name;
    float gamma;
    float linear;
};

TEST(ColorSpace, TransferFunctionsAtTheirBreakPoints)
{
    // Up to 0.04045 the curve is a straight line, value / 12.92; 0.5 lies on ((0.5 + 0.055) /
    // 1.055) ^ 2.4 = 0.214. Above 1 it is a plain power: 2 ^ 2.4 is about 5.28.
    const TransferCase cases[] = {
        {"zero", 0, 0},
        {"linear segment end", 0.04045F, 0.04045F / 12.92F},
        {"middle grey", 0.5F, 0.21404114F},
        {"one", 1, 1},
        {"above one", 2, std::pow(2.0F, 2.4F)},
    };
    for (const TransferCase& c : cases)
    {
        EXPECT_FLOAT_EQ(GammaToLinearSpace(c.gamma), c.linear) << c.name;
        EXPECT_NEAR(LinearToGammaSpace(c.linear), c.gamma, 1e-6F * std::max(1.0F, c.gamma))
            << c.name;
    }
    EXPECT_EQ(GammaToLinearSpace(1), 1);
    EXPECT_EQ(LinearToGammaSpace(1), 1);
    // Negative linear values are cut to 0; the 0.002 and 0.02 below are small enough for the
    // straight segment.
    EXPECT_EQ(LinearToGammaSpace(-0.5F), 0);
    EXPECT_EQ(LinearToGammaSpace(0.002F), 0.002F * 12.92F);
    EXPECT_EQ(GammaToLinearSpace(0.02F), 0.02F / 12.92F);
}

TEST(ColorSpace, GammaAndLinearRoundTrip)
{
    for (int i = 0; i <= 1000; ++i)
    {
        const float value = i / 1000.0F;
        ASSERT_NEAR(LinearToGammaSpace(GammaToLinearSpace(value)), value, 2e-6F) << value;
    }
    EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(0.5F)), 0.5F, 1e-6F);
}

TEST(ColorSpace, ColoursConvertRgbAndKeepAlpha)
{
    const ColorRGBAf color(0.5F, 1, 0, 0.5F);
    const ColorRGBAf linear = GammaToLinearSpace(color);
    // Red and alpha both start at 0.5, so an alpha sent through the curve would show up as 0.214.
    EXPECT_EQ(linear, ColorRGBAf(GammaToLinearSpace(0.5F), 1, 0, 0.5F));
    EXPECT_EQ(LinearToGammaSpace(linear).a, 0.5F);
}

// The active space is process-wide: each case restores what it found.
class ActiveColorSpace : public ::testing::Test
{
protected:
    void SetUp() override { m_Saved = GetActiveColorSpace(); }
    // Runs after a failed check too, so a failure does not leave another space active for later
    // tests.
    void TearDown() override { SetActiveColorSpace(m_Saved); }
    ColorSpace m_Saved = kUnsetColorSpace;
};

TEST_F(ActiveColorSpace, ConvertsOnlyWhenLinearIsActive)
{
    const ColorRGBAf color(0.5F, 0.25F, 0.75F, 0.5F);
    // An unset space acts like gamma: colours pass through unchanged.
    for (ColorSpace space : {kUnsetColorSpace, kGammaColorSpace})
    {
        SetActiveColorSpace(space);
        EXPECT_EQ(GetActiveColorSpace(), space);
        EXPECT_EQ(GammaToActiveColorSpace(color), color);
        EXPECT_EQ(ActiveToGammaColorSpace(color), color);
    }
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_EQ(GammaToActiveColorSpace(color), GammaToLinearSpace(color));
    EXPECT_EQ(ActiveToGammaColorSpace(color), LinearToGammaSpace(color));
}
} // namespace
