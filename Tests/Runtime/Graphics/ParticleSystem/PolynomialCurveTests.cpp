/*
 * Checks that a curve of at most three keys over [0, 1] turns into two cubic segments that give
 * the same values as the keyframed curve. The tests fill an AnimationCurveTpl through SetKeys,
 * build a PolynomialCurve from it with a scale, and compare its coefficients or evaluated values.
 * A polynomial is evaluated only after a successful build or SetPolynomialCurveToValue has filled
 * it. Values are compared exactly where no rounding is expected and within a tolerance elsewhere.
 */
#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleCurveTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

TEST(PolynomialCurveTest, AcceptsAtMostThreeKeysSpanningTheUnitInterval)
{
    struct Case
    {
        const char* name;
        std::initializer_list<TestKey> keys;
        bool valid;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The end keys may miss 0 and 1 by a small tolerance: 0.00005 off is accepted, while 0.0002
    // short at the end or 0.001 late at the start is refused. A lone key is exempt from the span
    // rule, so time 3 passes.
    const Case cases[] = {
        {"no keys", {}, true},
        {"one key anywhere", {{3.0F, 1.0F, 0.0F}}, true},
        {"two keys over [0, 1]", {{0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}}, true},
        {"within the tolerance", {{0.00005F, 0.0F, 0.0F}, {0.99995F, 1.0F, 0.0F}}, true},
        {"last key short", {{0.0F, 0.0F, 0.0F}, {0.9998F, 1.0F, 0.0F}}, false},
        {"first key late", {{0.001F, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}}, false},
        {"three keys", {{0.0F, 0.0F, 0.0F}, {0.3F, 1.0F, 0.0F}, {1.0F, 0.0F, 0.0F}}, true},
        {"four keys",
         {{0.0F, 0.0F, 0.0F}, {0.3F, 1.0F, 0.0F}, {0.6F, 1.0F, 0.0F}, {1.0F, 0.0F, 0.0F}},
         false},
        {"middle key past the end",
         {{0.0F, 0.0F, 0.0F}, {1.5F, 1.0F, 0.0F}, {1.0F, 0.0F, 0.0F}},
         false},
        {"middle key before the start",
         {{0.0F, 0.0F, 0.0F}, {-0.5F, 1.0F, 0.0F}, {1.0F, 0.0F, 0.0F}},
         false},
        {"middle key NaN", {{0.0F, 0.0F, 0.0F}, {nan, 1.0F, 0.0F}, {1.0F, 0.0F, 0.0F}}, false},
        {"first key NaN", {{nan, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}}, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationCurveTpl<float> curve;
        SetKeys(curve, row.keys);
        EXPECT_EQ(IsValidPolynomialCurve(curve), row.valid);
        PolynomialCurve polynomial;
        // A marker value: a refused build must leave the coefficients as they were, so 42 has to
        // survive it.
        polynomial.segments[0][3] = 42.0F;
        EXPECT_EQ(polynomial.BuildOptimizedCurve(curve, 1.0F), row.valid);
        if (!row.valid)
        {
            EXPECT_EQ(polynomial.segments[0][3], 42.0F);
        }
    }
}

TEST(PolynomialCurveTest, SegmentsAreTheHermiteCoefficientsTimesTheScale)
{
    AnimationCurveTpl<float> curve;
    SetKeys(curve, {{0.0F, 1.0F, 2.0F}, {0.25F, 3.0F, -1.0F}, {1.0F, 0.5F, 0.5F}});
    PolynomialCurve polynomial;
    ASSERT_TRUE(polynomial.BuildOptimizedCurve(curve, 2.0F));
    EXPECT_EQ(polynomial.timeValue, 0.25F);
    for (int segment = 0; segment < 2; ++segment)
    {
        SCOPED_TRACE(segment);
        const KeyframeTpl<float>& left = curve.GetKey(segment);
        const KeyframeTpl<float>& right = curve.GetKey(segment + 1);
        const float dx = right.time - left.time;
        const float dv = right.value - left.value;
        const float m0 = left.outSlope;
        const float m1 = right.inSlope;
        // Highest power first, in time measured from the left key. The first segment has dx 0.25,
        // dv 2 and slopes 2 and -1, which gives -240, 84, 2 and 1; at 0.25 that is -3.75 + 5.25 +
        // 0.5 + 1 = 3, the right key's value.
        const float expected[4] = {(dx * m0 + dx * m1 - 2.0F * dv) / (dx * dx * dx),
                                   (3.0F * dv - 2.0F * dx * m0 - dx * m1) / (dx * dx), m0,
                                   left.value};
        // The margin grows with the coefficient, and the added 1e-5 keeps it above zero for a
        // coefficient of 0.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(polynomial.segments[segment][c], 2.0F * expected[c],
                        1e-4F * std::abs(expected[c]) + 1e-5F);
    }
}

TEST(PolynomialCurveTest, TwoKeysCopySegmentZeroAndOneKeyIsAConstant)
{
    AnimationCurveTpl<float> curve;
    SetKeys(curve, {{0.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}});
    PolynomialCurve polynomial;
    ASSERT_TRUE(polynomial.BuildOptimizedCurve(curve, 3.0F));
    EXPECT_EQ(polynomial.timeValue, 1.0F);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(polynomial.segments[1][c], polynomial.segments[0][c]);
    // The keys describe the line value = time, so 0.5 times the scale 3 is 1.5.
    EXPECT_NEAR(polynomial.Evaluate(0.5F), 1.5F, 1e-6F);

    // The same polynomial is built again, so old segments must be overwritten. The key's time and
    // slope play no part: 4 times 0.5 is 2 at any time, even outside [0, 1].
    SetKeys(curve, {{0.7F, 4.0F, 9.0F}});
    ASSERT_TRUE(polynomial.BuildOptimizedCurve(curve, 0.5F));
    for (float t : {-1.0F, 0.0F, 0.5F, 2.0F})
        EXPECT_EQ(polynomial.Evaluate(t), 2.0F);

    SetKeys(curve, {});
    ASSERT_TRUE(polynomial.BuildOptimizedCurve(curve, 5.0F));
    EXPECT_EQ(polynomial.Evaluate(0.5F), 0.0F);
}

TEST(PolynomialCurveTest, SecondSegmentTakesOverAfterTheMiddleKey)
{
    AnimationCurveTpl<float> curve;
    // Flat segments of different values make the switch visible.
    SetKeys(curve, {{0.0F, 1.0F, 0.0F}, {0.3F, 1.0F, 0.0F}, {1.0F, 1.0F, 0.0F}});
    // An infinite out slope makes the segment after that key stepped. The keys are edited in place
    // here, so the curve's cache has to be invalidated before the build.
    curve.GetKey(1).outSlope = std::numeric_limits<float>::infinity();
    curve.GetKey(1).value = 5.0F;
    curve.GetKey(0).outSlope = std::numeric_limits<float>::infinity();
    curve.InvalidateCache();
    PolynomialCurve polynomial;
    ASSERT_TRUE(polynomial.BuildOptimizedCurve(curve, 1.0F));
    // Stepped segments hold their left key's value.
    EXPECT_EQ(polynomial.Evaluate(0.1F), 1.0F);
    EXPECT_EQ(polynomial.Evaluate(0.3F), 1.0F);
    // The switch is strict: time 0.3 itself still belongs to the first segment, and the next float
    // above it is the first to use the second.
    EXPECT_EQ(polynomial.Evaluate(std::nextafter(0.3F, 1.0F)), 5.0F);
    EXPECT_EQ(polynomial.Evaluate(0.9F), 5.0F);
}

TEST(PolynomialCurveTest, AgreesWithTheKeyframedCurveOnAcceptedCurves)
{
    struct Case
    {
        const char* name;
        std::initializer_list<TestKey> keys;
    };
    const Case cases[] = {
        {"line", {{0.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}}},
        {"rise and fall", {{0.0F, 0.0F, 3.0F}, {0.5F, 1.0F, 0.0F}, {1.0F, 0.0F, -3.0F}}},
        {"early middle", {{0.0F, 2.0F, -1.0F}, {0.1F, -1.0F, 4.0F}, {1.0F, 0.5F, 0.25F}}},
        {"late middle", {{0.0F, -3.0F, 0.0F}, {0.95F, 3.0F, 10.0F}, {1.0F, 2.0F, -2.0F}}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        AnimationCurveTpl<float> curve;
        SetKeys(curve, row.keys);
        PolynomialCurve polynomial;
        ASSERT_TRUE(polynomial.BuildOptimizedCurve(curve, 1.0F));
        // Steps of 0.005 include both ends and land on the middle keys at 0.1, 0.5 and 0.95, where
        // the segments change.
        for (int step = 0; step <= 200; ++step)
        {
            const float t = static_cast<float>(step) / 200.0F;
            EXPECT_NEAR(polynomial.Evaluate(t), curve.Evaluate(t), 1e-5F) << "at " << t;
        }
    }
}

TEST(PolynomialCurveTest, SetToValueMakesTwoFlatKeys)
{
    AnimationCurveTpl<float> curve;
    SetKeys(curve,
            {{0.0F, 0.0F, 1.0F}, {0.2F, 1.0F, 1.0F}, {0.5F, 2.0F, 1.0F}, {1.0F, 1.0F, 1.0F}});
    // Evaluated for its side effect on the curve's cache: if the old segment stayed cached, the
    // same time would not give 7 below.
    curve.Evaluate(0.3F);
    PolynomialCurve polynomial;
    SetPolynomialCurveToValue(curve, polynomial, 7.0F);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 0.0F);
    EXPECT_EQ(curve.GetKey(1).time, 1.0F);
    EXPECT_EQ(curve.GetKey(1).inSlope, 0.0F);
    EXPECT_EQ(curve.Evaluate(0.3F), 7.0F);
    EXPECT_EQ(polynomial.Evaluate(0.3F), 7.0F);
}
