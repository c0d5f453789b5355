/*
 * Checks how a curve with four modes is built, evaluated and stored. A test sets mode, scalar and
 * keys, then calls BuildOptimizedCurve, which records in isOptimizedCurve whether polynomials can
 * stand in for the keys. Plain Evaluate follows that flag, while Evaluate<true> and
 * Evaluate<false> force the polynomial or the keyframed path so that the two can be compared. The
 * serialization tests send a curve through bytes and look at what the reader ends up with.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleCurveTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
const float kMinMaxCurveNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

MinMaxCurve CurveInMode(int16_t mode, float scalar)
{
    MinMaxCurve curve;
    curve.minMaxState = mode;
    curve.scalar = scalar;
    curve.BuildOptimizedCurve();
    return curve;
}

// A curve of mode 2 over two curves of three keys each.
MinMaxCurve TwoCurves()
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxRandomBetweenCurves;
    curve.scalar = 2.0F;
    SetKeys(curve.maxCurve, {{0.0F, 1.0F, 0.0F}, {0.4F, 3.0F, 1.0F}, {1.0F, 2.0F, -1.0F}});
    SetKeys(curve.minCurve, {{0.0F, -1.0F, 2.0F}, {0.6F, 0.0F, 0.0F}, {1.0F, 1.0F, 3.0F}});
    curve.BuildOptimizedCurve();
    return curve;
}
} // namespace

TEST(MinMaxCurveTest, DefaultEvaluatesByMode)
{
    struct Case
    {
        int16_t mode;
        float t;
        float r;
        float expected;
    };
    // A default curve has scalar 1, a max curve at 1 and a min curve at 0, so the two random modes
    // return r itself: 0.2 * 1 + 0.8 * 0 = 0.2. The other rows ignore r and give 1.
    const Case cases[] = {
        {kMinMaxConstant, 0.3F, 0.2F, 1.0F},
        {kMinMaxCurve, 0.3F, 0.2F, 1.0F},
        {kMinMaxRandomBetweenCurves, 0.3F, 0.2F, 0.2F},
        {kMinMaxRandomBetweenConstants, 0.9F, 0.7F, 0.7F},
        // A mode no file may keep counts as the constant.
        {7, 0.3F, 0.2F, 1.0F},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.mode);
        MinMaxCurve curve;
        curve.minMaxState = row.mode;
        curve.BuildOptimizedCurve();
        EXPECT_NEAR(Evaluate(curve, row.t, row.r), row.expected, 1e-6F);
    }
}

TEST(MinMaxCurveTest, ConstantsAreScaled)
{
    MinMaxCurve curve = CurveInMode(kMinMaxRandomBetweenConstants, 2.0F);
    // The keys change after the build and no rebuild follows, yet the result uses them: this mode
    // reads the first key of each curve at evaluation. The sum is 2 * (1.25 + 0.75) = 4.
    curve.maxCurve.GetKey(0).value = 5.0F;
    curve.minCurve.GetKey(0).value = 1.0F;
    EXPECT_FLOAT_EQ(Evaluate(curve, 0.5F, 0.25F), 2.0F * (5.0F * 0.25F + 1.0F * 0.75F));
    // A curve without keys contributes 0 and reads past nothing.
    curve.minCurve.GetKeys().resize_uninitialized(0);
    EXPECT_FLOAT_EQ(Evaluate(curve, 0.5F, 0.25F), 2.5F);
}

TEST(MinMaxCurveTest, StraightLineThroughThePolynomialPath)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    curve.scalar = 2.0F;
    SetKeys(curve.maxCurve, {{0.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}});
    curve.BuildOptimizedCurve();
    ASSERT_TRUE(curve.isOptimizedCurve);
    EXPECT_NEAR(Evaluate<true>(curve, 0.5F, 0.3F), 1.0F, 1e-6F);
    EXPECT_NEAR(Evaluate(curve, 0.5F, 0.3F), 1.0F, 1e-6F);
}

TEST(MinMaxCurveTest, BothPathsAgreeOnOptimisedCurves)
{
    const MinMaxCurve curve = TwoCurves();
    ASSERT_TRUE(curve.isOptimizedCurve);
    // Steps of 0.02 include both ends and hit the inner keys, 0.4 at step 20 and 0.6 at step 30,
    // where a wrong choice of segment would show. An r of 0 or 1 isolates the min or the max
    // curve.
    for (int step = 0; step <= 50; ++step)
    {
        const float t = static_cast<float>(step) / 50.0F;
        for (float r : {0.0F, 0.35F, 1.0F})
            EXPECT_NEAR(Evaluate<true>(curve, t, r), Evaluate<false>(curve, t, r), 1e-5F)
                << "at " << t << ", " << r;
    }
}

TEST(MinMaxCurveTest, CurvesThePolynomialsRefuseUseTheKeyframedPath)
{
    MinMaxCurve curve;
    curve.minMaxState = kMinMaxCurve;
    // Four keys are one more than TwoCurves gets accepted, so the flag is cleared and Evaluate
    // reads the keys. Time 0.5 is the third key, hence exactly 2.
    SetKeys(curve.maxCurve,
            {{0.0F, 0.0F, 0.0F}, {0.2F, 1.0F, 0.0F}, {0.5F, 2.0F, 0.0F}, {1.0F, 1.0F, 0.0F}});
    curve.BuildOptimizedCurve();
    EXPECT_FALSE(curve.isOptimizedCurve);
    EXPECT_EQ(Evaluate(curve, 0.5F, 0.0F), 2.0F);

    // Two keys are few enough, but the last one stops short of time 1, which is refused too. Time
    // 1.0 then lies past the last key and returns that key's value.
    SetKeys(curve.maxCurve, {{0.0F, 0.0F, 0.0F}, {0.9998F, 1.0F, 0.0F}});
    curve.BuildOptimizedCurve();
    EXPECT_FALSE(curve.isOptimizedCurve);
    EXPECT_EQ(Evaluate(curve, 1.0F, 0.0F), 1.0F);

    // A refused min curve in mode 2 refuses the pair.
    curve = TwoCurves();
    SetKeys(curve.minCurve, {{0.0F, 0.0F, 0.0F}, {0.9F, 1.0F, 0.0F}});
    curve.BuildOptimizedCurve();
    EXPECT_FALSE(curve.isOptimizedCurve);
}

TEST(MinMaxCurveTest, ScalarChangesNeedARebuild)
{
    MinMaxCurve curve = CurveInMode(kMinMaxCurve, 1.0F);
    curve.scalar = 3.0F;
    // The polynomials still carry the scalar 1 from the build, while the forced keyframed path
    // reads the field as it is now, 3. Until a rebuild the two paths disagree.
    EXPECT_EQ(Evaluate(curve, 0.5F, 0.5F), 1.0F);
    EXPECT_EQ(Evaluate<false>(curve, 0.5F, 0.5F), 3.0F);
    curve.BuildOptimizedCurve();
    EXPECT_EQ(Evaluate(curve, 0.5F, 0.5F), 3.0F);
}

TEST(MinMaxCurveTest, CopiesKeepThePolynomials)
{
    const MinMaxCurve original = TwoCurves();
    const MinMaxCurve copy = original;
    EXPECT_TRUE(copy.isOptimizedCurve);
    EXPECT_EQ(Evaluate<true>(copy, 0.7F, 0.4F), Evaluate<true>(original, 0.7F, 0.4F));
}

TEST(MinMaxCurveTest, StoredFormRoundTripsAndRebuilds)
{
    MinMaxCurve curve = TwoCurves();
    dynamic_array<unsigned char> bytes = WriteToBytes(curve);
    float scalar;
    std::memcpy(&scalar, bytes.data(), sizeof(scalar));
    EXPECT_EQ(scalar, 2.0F);
    EXPECT_EQ(bytes.size() % 4, 0u);

    MinMaxCurve read;
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.minMaxState, kMinMaxRandomBetweenCurves);
    EXPECT_EQ(read.maxCurve.GetKeyCount(), 3);
    // The stored fields hold no polynomials, and nothing here calls BuildOptimizedCurve, so
    // reading has to rebuild them.
    EXPECT_TRUE(read.isOptimizedCurve);
    EXPECT_EQ(Evaluate(read, 0.3F, 0.6F), Evaluate(curve, 0.3F, 0.6F));

    const TypeTree tree = DescribeValue(curve);
    EXPECT_EQ(tree.m_TypeName, "MinMaxCurve");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"scalar", "float"},
        {"maxCurve", "AnimationCurve"},
        {"minCurve", "AnimationCurve"},
        {"minMaxState", "SInt16"}};
    EXPECT_EQ(ChildNames(tree), expected);
    EXPECT_EQ(Child(tree, 3).m_MetaFlags & kMetaAlignAfter, kMetaAlignAfter);
}

TEST(MinMaxCurveTest, UnusableStoredValuesBecomeDefaults)
{
    struct Case
    {
        const char* name;
        float scalar;
        int16_t mode;
        float keyValue;
        float keySlope;
        float expectedScalar;
        int16_t expectedMode;
        bool maxCurveReset;
    };
    // A non-finite scalar turns into 1 and an unknown mode into the constant, without touching the
    // curve. A NaN value or slope in a key resets the whole max curve. An infinite slope survives
    // only when positive, as a step; the negative one resets the curve.
    const Case cases[] = {
        {"good", 2.0F, kMinMaxCurve, 0.5F, 0.0F, 2.0F, kMinMaxCurve, false},
        {"NaN scalar", kMinMaxCurveNaN, kMinMaxCurve, 0.5F, 0.0F, 1.0F, kMinMaxCurve, false},
        {"infinite scalar", -kInfinity, kMinMaxCurve, 0.5F, 0.0F, 1.0F, kMinMaxCurve, false},
        {"mode 4", 2.0F, 4, 0.5F, 0.0F, 2.0F, kMinMaxConstant, false},
        {"mode -1", 2.0F, -1, 0.5F, 0.0F, 2.0F, kMinMaxConstant, false},
        {"NaN key", 2.0F, kMinMaxCurve, kMinMaxCurveNaN, 0.0F, 2.0F, kMinMaxCurve, true},
        {"NaN slope", 2.0F, kMinMaxCurve, 0.5F, kMinMaxCurveNaN, 2.0F, kMinMaxCurve, true},
        {"step slope", 2.0F, kMinMaxCurve, 0.5F, kInfinity, 2.0F, kMinMaxCurve, false},
        {"falling step", 2.0F, kMinMaxCurve, 0.5F, -kInfinity, 2.0F, kMinMaxCurve, true},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        MinMaxCurve curve;
        curve.scalar = row.scalar;
        curve.minMaxState = row.mode;
        curve.maxCurve.GetKey(0).value = row.keyValue;
        curve.maxCurve.GetKey(0).outSlope = row.keySlope;
        dynamic_array<unsigned char> bytes = WriteToBytes(curve);
        MinMaxCurve read;
        ReadFromBytes(bytes, read);
        EXPECT_EQ(read.scalar, row.expectedScalar);
        EXPECT_EQ(read.minMaxState, row.expectedMode);
        // The default first key has value 1 and the usable rows store 0.5, so this value alone
        // tells a reset curve from a kept one.
        EXPECT_EQ(read.maxCurve.GetKey(0).value, row.maxCurveReset ? 1.0F : row.keyValue);
        EXPECT_TRUE(std::isfinite(Evaluate(read, 0.5F, 0.5F)));
    }

    // A key at a NaN time resets the curve to its default.
    MinMaxCurve curve;
    curve.minCurve.GetKey(1).time = kMinMaxCurveNaN;
    dynamic_array<unsigned char> bytes = WriteToBytes(curve);
    MinMaxCurve read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.minCurve.GetKey(1).time, 1.0F);
}

TEST(MinMaxCurveTest, ValuesAtOneTimeMatchEvaluateExactly)
{
    MinMaxCurve optimised = TwoCurves();
    MinMaxCurve keyframed = TwoCurves();
    SetKeys(keyframed.maxCurve,
            {{0.0F, 0.0F, 1.0F}, {0.2F, 1.0F, 0.0F}, {0.7F, 3.0F, -2.0F}, {1.0F, 1.0F, 0.0F}});
    keyframed.BuildOptimizedCurve();
    ASSERT_FALSE(keyframed.isOptimizedCurve);
    for (int16_t mode = 0; mode < 5; ++mode)
    {
        for (MinMaxCurve* curve : {&optimised, &keyframed})
        {
            curve->minMaxState = mode;
            // The mode decides which curves have to fit the polynomials, so the flag must be
            // worked out again after it changes.
            curve->BuildOptimizedCurve();
            for (float t : {0.0F, 0.15F, 0.5F, 0.9F})
            {
                // The object fixes curve and time and is then asked for several r. The comparison
                // is exact, so its arithmetic has to round just as Evaluate does on both paths.
                const MinMaxCurveAtTime atTime(*curve, t);
                for (float r : {0.0F, 0.3F, 1.0F})
                    EXPECT_EQ(atTime.Evaluate(r), Evaluate(*curve, t, r))
                        << "mode " << mode << " at " << t << ", " << r;
            }
        }
    }
}
