/*
 * Tests the functions that edit animation curves: smoothing slopes, adding, moving and looping
 * keys, scaling and clipping time, splitting segments, merging a float curve into one component of
 * a vector or rotation curve, and aligning quaternion signs. The edits work in place, so a
 * table-driven test copies or builds a curve for each row, runs one edit and compares the
 * resulting keys with values worked out by hand. Vector and quaternion curves go through the same
 * functions to show that the arithmetic is done per component. The tests share only constants and
 * small helpers, so they can run in any order.
 */
#include "Runtime/Animation/AnimationCurveUtility.h"

#include "Tests/Runtime/Animation/CurveTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
// As an outgoing slope, infinity makes a segment stepped: the left key's value is held until the
// next key.
const float kAnimationCurveUtilityInf = std::numeric_limits<float>::infinity();
const float kAnimationCurveUtilityNaN = std::numeric_limits<float>::quiet_NaN();

typedef AnimationCurveTpl<float> FloatCurve;
typedef AnimationCurveTpl<Vector3f> VectorCurve;
typedef AnimationCurveTpl<Quaternionf> RotationCurve;

// Keys (0, 0), (1, 1), (2, 0).
FloatCurve Peak()
{
    // Two-argument keys have flat slopes, so any other slope seen after an edit was written by
    // that edit. The two chords have slopes 1 and -1, which makes a mix-up of sides show as a
    // wrong sign.
    return MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 1.0F), Key(2.0F, 0.0F)});
}

std::vector<float> KeyTimes(const FloatCurve& curve)
{
    // Times are collected in key order, so comparing the whole vector checks count, order and
    // values at once.
    std::vector<float> times;
    for (const KeyframeTpl<float>& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

// A key of a curve smoothed with a bias, and the slope both its sides should get.
struct SlopeCase
{
    const char* name;
    FloatCurve curve;
    int key;
    float bias;
    // One value serves both sides because smoothing never leaves a broken tangent in these cases.
    float slope;
};

TEST(AnimationCurveUtilityTest, OpenSmoothingWeighsTheChordsByBias)
{
    // The incoming chord weighs (1 + bias) / 2 and the outgoing one (1 - bias) / 2. On the peak,
    // bias 0 gives (1 - 1) / 2 = 0, bias 1 gives 1 and bias -1 gives -1. An end key has a single
    // chord, so its bias of 0.5 has no effect. In the close-key row the incoming chord counts as 0
    // and the outgoing one is 1 / 1, hence 0.5.
    const SlopeCase cases[] = {
        {"interior, chords averaged", Peak(), 1, 0.0F, 0.0F},
        {"interior, incoming chord", Peak(), 1, 1.0F, 1.0F},
        {"interior, outgoing chord", Peak(), 1, -1.0F, -1.0F},
        {"first key", Peak(), 0, 0.5F, 1.0F},
        {"last key", Peak(), 2, 0.5F, -1.0F},
        // The interior chord over keys a millionth apart counts as flat; an end key divides.
        {"interior beside a close key",
         MakeCurve({Key(0.0F, 0.0F), Key(0.000001F, 1.0F), Key(1.000001F, 2.0F)}), 1, 0.0F, 0.5F},
        {"end key beside a close key", MakeCurve({Key(0.0F, 0.0F), Key(0.000001F, 1.0F)}), 0, 0.0F,
         1.0F / 0.000001F},
    };
    for (const SlopeCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        // The table is const and smoothing edits in place, so each row works on its own copy.
        FloatCurve curve = row.curve;
        RecalculateSplineSlope(curve, row.key, row.bias);
        EXPECT_FLOAT_EQ(curve.GetKey(row.key).inSlope, row.slope);
        EXPECT_FLOAT_EQ(curve.GetKey(row.key).outSlope, row.slope);
    }

    // Quaternion slopes are plain component differences with no normalising. The chords are (1, 0,
    // 0, 0) / 1 and (0, 2, 0, 0) / 2, which average to (0.5, 0.5, 0, 0) at the middle key. The
    // last key takes the second chord alone.
    RotationCurve rotation = MakeCurve<Quaternionf>({Key(0.0F, Quaternionf(0, 0, 0, 1)),
                                                     Key(1.0F, Quaternionf(1, 0, 0, 1)),
                                                     Key(3.0F, Quaternionf(1, 2, 0, 1))});
    RecalculateSplineSlopeT(rotation, 1, 0.0F);
    EXPECT_TRUE(FloatsNear(rotation.GetKey(1).outSlope, Quaternionf(0.5F, 0.5F, 0, 0), 1e-6F));
    RecalculateSplineSlopeT(rotation, 2, 0.0F);
    EXPECT_TRUE(FloatsNear(rotation.GetKey(2).inSlope, Quaternionf(0, 1, 0, 0), 1e-6F));

    // A lone key has no chord to take a slope from, so its slopes of 3 must survive rather than be
    // reset to zero.
    FloatCurve single = MakeCurve({Key(0.0F, 0.0F, 3.0F, 3.0F)});
    RecalculateSplineSlope(single, 0, 0.0F);
    EXPECT_EQ(single.GetKey(0).inSlope, 3.0F);
}

TEST(AnimationCurveUtilityTest, LoopSmoothingTakesTheWrappedNeighbourOneLoopAway)
{
    // These loops last 1, so the first key's previous neighbour is the second-last key moved back
    // by 1, and the last key's next neighbour is the second key moved on by 1. For the last key
    // with bias -1 that neighbour is (1.25, 1), giving (1 - 0) / 0.25 = 4. The interior key needs
    // no wrapping: its chords are 4 and -4/3, the same pair as at the seam.
    const SlopeCase cases[] = {
        // The seam of a symmetric loop is flat (taking the stored time would give 2).
        {"seam of a flat loop, first key", MakeCurve({Key(0, 0), Key(0.5F, 1), Key(1, 0)}), 0, 0,
         0},
        {"seam of a flat loop, last key", MakeCurve({Key(0, 0), Key(0.5F, 1), Key(1, 0)}), 2, 0, 0},
        // Incoming chord from (0.25 - 1, 1): -4/3; outgoing to (0.25, 1): 4.
        {"first key", MakeCurve({Key(0, 0), Key(0.25F, 1), Key(1, 0)}), 0, 0,
         (4.0F - 4.0F / 3) / 2},
        {"first key, incoming chord", MakeCurve({Key(0, 0), Key(0.25F, 1), Key(1, 0)}), 0, 1,
         -4.0F / 3},
        {"last key, outgoing chord", MakeCurve({Key(0, 0), Key(0.25F, 1), Key(1, 0)}), 2, -1, 4},
        {"interior key", MakeCurve({Key(0, 0), Key(0.25F, 1), Key(1, 0)}), 1, 0,
         (4.0F - 4.0F / 3) / 2},
    };
    for (const SlopeCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        FloatCurve curve = row.curve;
        RecalculateSplineSlopeLoop(curve, row.key, row.bias);
        EXPECT_NEAR(curve.GetKey(row.key).inSlope, row.slope, 1e-5F);
        EXPECT_NEAR(curve.GetKey(row.key).outSlope, row.slope, 1e-5F);
    }

    // The x component repeats the "first key" row, z is its mirror image and y stays flat, so a
    // slope leaking between components would show.
    VectorCurve vector =
        MakeCurve<Vector3f>({Key(0.0F, Vector3f(0, 0, 0)), Key(0.25F, Vector3f(1, 0, -1)),
                             Key(1.0F, Vector3f(0, 0, 0))});
    RecalculateSplineSlopeLoop(vector, 0, 0.0F);
    const float slope = (4.0F - 4.0F / 3) / 2;
    EXPECT_TRUE(FloatsNear(vector.GetKey(0).outSlope, Vector3f(slope, 0, -slope), 1e-5F));
}

TEST(AnimationCurveUtilityTest, AddKeySmoothTangentsSmoothsTheKeyAndItsNeighbours)
{
    // The return value is the index of the new key. The key at time 1 goes in between the other
    // two, so it gets index 1 as the key at time 2 did before it.
    FloatCurve curve;
    EXPECT_EQ(AddKeySmoothTangents(curve, 0.0F, 0.0F), 0);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0F);
    EXPECT_EQ(AddKeySmoothTangents(curve, 2.0F, 0.0F), 1);
    EXPECT_EQ(AddKeySmoothTangents(curve, 1.0F, 1.0F), 1);
    // While only (0, 0) and (2, 0) existed, both end slopes were 0. Slopes of 1 and -1 there prove
    // that inserting the middle key smoothed its neighbours again, not just itself.
    const float slopes[] = {1.0F, 0.0F, -1.0F};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(curve.GetKey(i).inSlope, slopes[i]) << i;
        EXPECT_FLOAT_EQ(curve.GetKey(i).outSlope, slopes[i]) << i;
    }
    // The odd slope of 7 acts as a marker. An add at a taken time returns -1 and must neither
    // smooth the neighbour nor overwrite the stored value.
    curve.GetKey(1).outSlope = 7.0F;
    EXPECT_EQ(AddKeySmoothTangents(curve, 2.0F, 5.0F), -1);
    EXPECT_EQ(curve.GetKey(1).outSlope, 7.0F);
    EXPECT_EQ(curve.GetKey(2).value, 0.0F);
}

TEST(AnimationCurveUtilityTest, MoveCurveKeyNeverLosesTheKey)
{
    struct Case
    {
        const char* name;
        // Position before the move; newIndex is the position after it, since a key that passes
        // others changes its index.
        int index;
        float time;
        int newIndex;
        std::vector<float> times;
    };
    // The curve has keys at 0, 1, 2 and 3. Moving key 1 to 2.5 leaves 0, 2, 3 and puts it back at
    // index 2. A time on or within a few millionths of another key, or a NaN, is refused, and the
    // key then stays at its old time and index.
    const Case cases[] = {
        {"inside the range", 1, 1.5F, 1, {0, 1.5F, 2, 3}},
        {"past another key", 1, 2.5F, 2, {0, 2, 2.5F, 3}},
        {"close to a neighbour", 1, 2.000005F, 1, {0, 1, 2, 3}},
        {"close to the last key", 1, 2.999995F, 1, {0, 1, 2, 3}},
        {"onto the last key", 1, 3.0F, 1, {0, 1, 2, 3}},
        {"onto the first key", 2, 0.0F, 2, {0, 1, 2, 3}},
        {"beyond the last key", 1, 5.0F, 3, {0, 2, 3, 5}},
        {"the last key beyond", 3, 4.0F, 3, {0, 1, 2, 4}},
        {"a NaN time", 1, kAnimationCurveUtilityNaN, 1, {0, 1, 2, 3}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        FloatCurve curve = MakeCurve({Key(0, 0), Key(1, 1), Key(2, 2), Key(3, 3)});
        EXPECT_EQ(MoveCurveKey(curve, row.index, Key(row.time, 9.0F)), row.newIndex);
        EXPECT_EQ(KeyTimes(curve), row.times);
        // The new value is taken even when the new time is refused, so a caller can't treat an
        // unchanged time as a move that did nothing.
        EXPECT_EQ(curve.GetKey(row.newIndex).value, 9.0F);
    }
}

TEST(AnimationCurveUtilityTest, ScaleCurveTimeKeepsTheShape)
{
    const FloatCurve original =
        MakeCurve({Key(0.0F, 0.0F, 0.0F, 2.0F), Key(1.0F, 1.0F, -1.0F, 0.0F), Key(2.0F, 3.0F)});
    FloatCurve scaled = original;
    // Stretching time by 2 has to divide the slopes by 2, as the same rise takes twice as long: 2
    // becomes 1 and -1 becomes -0.5. With the slopes left alone the keys would still match but the
    // values between them would not.
    ScaleCurveTime(scaled, 2.0F);
    EXPECT_EQ(scaled.GetKey(1).time, 2.0F);
    EXPECT_EQ(scaled.GetKey(0).outSlope, 1.0F);
    EXPECT_EQ(scaled.GetKey(1).inSlope, -0.5F);
    // Steps of 0.25 are exact in binary, so the loop really reaches 2.0 and tests the last key
    // too.
    for (float t = 0.0F; t <= 2.0F; t += 0.25F)
        EXPECT_NEAR(scaled.Evaluate(2.0F * t), original.Evaluate(t), 1e-5F) << t;
}

TEST(AnimationCurveUtilityTest, AddLoopingFrameClosesTheLoopSmoothly)
{
    // Frame 30 at 30 frames per second is time 1, where a copy of the first value is added. The
    // seam's neighbours are then (-0.5, 1) and (0.5, 1), with chords -2 and 2, so the slope of 5
    // given here must be replaced by 0.
    FloatCurve curve = MakeCurve({Key(0.0F, 0.0F, 0.0F, 5.0F), Key(0.5F, 1.0F)});
    AddLoopingFrame(curve, 30, 30.0F);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(2).time, 1.0F);
    EXPECT_EQ(curve.GetKey(2).value, 0.0F);
    for (int key : {0, 2})
    {
        EXPECT_NEAR(curve.GetKey(key).inSlope, 0.0F, 1e-6F) << key;
        EXPECT_NEAR(curve.GetKey(key).outSlope, 0.0F, 1e-6F) << key;
    }

    // The looping key at a taken time is refused, and the seam is smoothed all the same.
    FloatCurve taken = MakeCurve({Key(0, 0), Key(0.25F, 1), Key(1, 0, 7, 7)});
    AddLoopingFrame(taken, 30, 30.0F);
    EXPECT_EQ(taken.GetKeyCount(), 3);
    // The incoming chord from (0.25, 1) is -4/3 and the outgoing one to the wrapped (1.25, 1) is
    // 4, so the old slope of 7 gives way to their average.
    EXPECT_NEAR(taken.GetKey(2).inSlope, (4.0F - 4.0F / 3) / 2, 1e-5F);

    // One key makes no loop, so no closing key is added.
    FloatCurve single = MakeCurve({Key(0, 0)});
    AddLoopingFrame(single, 30, 30.0F);
    EXPECT_EQ(single.GetKeyCount(), 1);

    RotationCurve rotation = MakeCurve<Quaternionf>(
        {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(0.5F, Quaternionf(0, 1, 0, 0))});
    AddLoopingFrame(rotation, 60, 60.0F);
    ASSERT_EQ(rotation.GetKeyCount(), 3);
    // The closing key must copy the first value bit for bit, as a rounding difference would leave
    // a small jump at the seam.
    EXPECT_TRUE(SameBits(rotation.GetKey(2).value, Quaternionf(0, 0, 0, 1)));
}

// Equal slopes, infinite or steep ones included.
::testing::AssertionResult SlopeNear(float expected, float actual)
{
    // The equality test has to come first: infinity minus infinity is NaN, which fails every
    // comparison, so two matching stepped slopes would be reported as different. The margin grows
    // with the expected slope, to about 57 for 5729578, because a fixed one would be finer than a
    // float can hold at that size.
    if (expected == actual ||
        std::abs(expected - actual) <= 1e-5F * std::max(1.0F, std::abs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected slope " << expected << ", got " << actual;
}

TEST(AnimationCurveUtilityTest, InbetweenKeysSplitASegmentWithoutChangingIt)
{
    struct Case
    {
        const char* name;
        KeyframeTpl<float> lhs;
        KeyframeTpl<float> rhs;
        float time;
        KeyframeTpl<float> expected;
    };
    // Halfway along a flat-ended segment from 0 to 1 the Hermite curve has value 0.5 and slope
    // 1.5. Outside the segment the nearer end's value is returned with flat slopes. A time
    // 0.000005 past the end still counts as inside, which the slope of 1 shows. A stepped segment
    // holds the left value and gives infinite slopes on both sides, so both halves stay stepped. A
    // segment of no length yields the left key's value.
    const Case cases[] = {
        {"on a line", Key(0, 0, 1, 1), Key(2, 2, 1, 1), 1.0F, Key(1, 1, 1, 1)},
        {"on a flat segment", Key(0, 0), Key(1, 1), 0.5F, Key(0.5F, 0.5F, 1.5F, 1.5F)},
        {"before the segment", Key(0, 3, 1, 1), Key(1, 4, 1, 1), -0.5F, Key(-0.5F, 3)},
        {"after the segment", Key(0, 3, 1, 1), Key(1, 4, 1, 1), 1.5F, Key(1.5F, 4)},
        {"just inside the tolerance", Key(0, 0, 1, 1), Key(1, 1, 1, 1), 1.000005F,
         Key(1.000005F, 1.000005F, 1, 1)},
        {"stepped", Key(0, 3, 0, kAnimationCurveUtilityInf), Key(1, 4), 0.5F,
         Key(0.5F, 3, kAnimationCurveUtilityInf, kAnimationCurveUtilityInf)},
        {"a tiny segment", Key(0, 0), Key(1e-8F, 1), 0.5e-8F, Key(0.5e-8F, 0.5F, 5729578, 5729578)},
        {"a segment of no length", Key(1, 3), Key(1, 4), 1.0F, Key(1, 3)},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const KeyframeTpl<float> key = CalculateInbetweenKey(row.lhs, row.rhs, row.time);
        // The requested time comes back exactly, even outside the segment, where only the value is
        // clamped.
        EXPECT_EQ(key.time, row.expected.time);
        EXPECT_NEAR(key.value, row.expected.value, 1e-5F);
        EXPECT_TRUE(SlopeNear(row.expected.inSlope, key.inSlope));
        EXPECT_TRUE(SlopeNear(row.expected.outSlope, key.outSlope));
    }

    // Keys of a curve: the segment holding the time, else the end segment nearest to it.
    const FloatCurve peak = Peak();
    // Each row holds the time, the expected value and the expected slope. At 1.5 the peak is
    // falling, so the slope is -1.5; at the keys and past the end it is 0.
    const float rows[][3] = {
        {0.5F, 0.5F, 1.5F}, {1.5F, 0.5F, -1.5F}, {2.0F, 0, 0}, {0.0F, 0, 0}, {3.0F, 0, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row[0]);
        const KeyframeTpl<float> key = CalculateInbetweenKey(peak, row[0]);
        EXPECT_EQ(key.time, row[0]);
        EXPECT_NEAR(key.value, row[1], 1e-6F);
        EXPECT_NEAR(key.outSlope, row[2], 1e-6F);
    }

    // A vector splits per component, stepped where its component is.
    const KeyframeTpl<Vector3f> vector = CalculateInbetweenKey(
        Key(0.0F, Vector3f(0, 0, 0), Vector3f(), Vector3f(0, kAnimationCurveUtilityInf, 0)),
        Key(1.0F, Vector3f(1, 1, 1)), 0.5F);
    EXPECT_TRUE(FloatsNear(vector.value, Vector3f(0.5F, 0, 0.5F), 1e-6F));
    // Comparing bits also works for the infinite y, and 1.5 is exact in binary.
    EXPECT_TRUE(SameBits(vector.inSlope, Vector3f(1.5F, kAnimationCurveUtilityInf, 1.5F)));
}

TEST(AnimationCurveUtilityTest, DerivedHermiteAndSafeDivision)
{
    // The arguments are the position from 0 to 1, the start value, the start slope, the end slope
    // and the end value. At 0 and 1 the derivative is the slope of that end; halfway from 0 to 1
    // with flat ends it is 1.5.
    EXPECT_EQ(HermiteInterpolateDerived(0.0F, 0.0F, 2.0F, 3.0F, 1.0F), 2.0F);
    EXPECT_EQ(HermiteInterpolateDerived(1.0F, 0.0F, 2.0F, 3.0F, 1.0F), 3.0F);
    EXPECT_EQ(HermiteInterpolateDerived(0.5F, 0.0F, 0.0F, 0.0F, 1.0F), 1.5F);
    EXPECT_EQ(SafeDeltaDivide(1.0F, 0.5F), 2.0F);
    // A divisor this close to zero, of either sign, gives zero instead of a huge slope. This is
    // what makes chords between nearly coincident keys count as flat.
    EXPECT_EQ(SafeDeltaDivide(1.0F, 0.00001F), 0.0F);
    EXPECT_EQ(SafeDeltaDivide(1.0F, -0.00001F), 0.0F);
    EXPECT_TRUE(SameBits(SafeDeltaDivide(Quaternionf(1, 2, 3, 4), 0.0F), Quaternionf()));
    EXPECT_TRUE(SameBits(SafeDeltaDivide(Vector3f(1, 2, 3), 2.0F), Vector3f(0.5F, 1, 1.5F)));
}

TEST(AnimationCurveUtilityTest, ClipAnimationCurveCutsToFramesFromTheRequestedStart)
{
    struct Case
    {
        const char* name;
        FloatCurve curve;
        int startFrame;
        int endFrame;
        float sampleRate;
        // When this is false the curve is also expected to end up with no keys, which is why those
        // rows list no times.
        bool kept;
        std::vector<float> times;
    };
    const FloatCurve second = MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 1.0F)});
    const FloatCurve five =
        MakeCurve({Key(0.0F, 0), Key(0.5F, 1), Key(1.0F, 0), Key(1.5F, 1), Key(2.0F, 0)});
    // Frames are clamped to the keyed range, but times are measured from the start that was asked
    // for. Frames 10 to 20 cover 1/3 to 2/3 and become 0 to 1/3. Starting at -10, the cut covers 0
    // to 2/3 and moves by +1/3, giving 1/3 and 1. Frames 40 to 50 both clamp to 30, which leaves a
    // single frame and so no clip.
    const Case cases[] = {
        {"split at both ends", second, 10, 20, 30, true, {0.0F, 1.0F / 3.0F}},
        {"start before the keys", second, -10, 20, 30, true, {10.0F / 30.0F, 1.0F}},
        {"interior keys are kept", five, 15, 45, 30, true, {0.0F, 0.5F, 1.0F}},
        // The keys inside stay when the ends are split.
        {"split between interior keys", five, 20, 40, 30, true, {0.0F, 10.0F / 30, 20.0F / 30}},
        {"all of it", five, 0, 60, 30, true, {0.0F, 0.5F, 1.0F, 1.5F, 2.0F}},
        {"one frame after clamping", second, 40, 50, 30, false, {}},
        {"no frames", second, 5, 5, 30, false, {}},
        {"start after the end", second, 20, 10, 30, false, {}},
        {"one key", MakeCurve({Key(0, 0)}), 0, 10, 30, false, {}},
        {"no sample rate", second, 0, 10, 0, false, {}},
        {"a negative sample rate", second, 0, 10, -30, false, {}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        FloatCurve curve = row.curve;
        EXPECT_EQ(ClipAnimationCurve(curve, row.startFrame, row.endFrame, row.sampleRate),
                  row.kept);
        const std::vector<float> times = KeyTimes(curve);
        // A failed ASSERT leaves the test, so the loop below can't index past the shorter vector.
        ASSERT_EQ(times.size(), row.times.size());
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], row.times[i], 1e-6F) << i;
        // The cut curve keeps the original's shape, moved by the start frame.
        for (const KeyframeTpl<float>& key : curve.GetKeys())
            EXPECT_NEAR(key.value, row.curve.Evaluate(key.time + row.startFrame / 30.0F), 1e-5F);
    }

    RotationCurve rotation = MakeCurve<Quaternionf>(
        {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(1.0F, Quaternionf(0, 0, 1, 0))});
    // The cut at 0.5 falls inside the segment, so its value is the plain component average, not
    // normalised to unit length. The end falls on a key, which is kept bit for bit.
    EXPECT_TRUE(ClipAnimationCurve(rotation, 15, 30, 30.0F));
    ASSERT_EQ(rotation.GetKeyCount(), 2);
    EXPECT_TRUE(FloatsNear(rotation.GetKey(0).value, Quaternionf(0, 0, 0.5F, 0.5F), 1e-6F));
    EXPECT_TRUE(SameBits(rotation.GetKey(1).value, Quaternionf(0, 0, 1, 0)));
}

TEST(AnimationCurveUtilityTest, CombineCurveWritesOneComponent)
{
    // The nine numbers all differ, so a value or slope copied from the wrong key or side can't
    // pass by chance.
    const FloatCurve source = MakeCurve(
        {Key(0.0F, 1.0F, 2.0F, 3.0F), Key(0.5F, 4.0F, 5.0F, 6.0F), Key(1.0F, 7.0F, 8.0F, 9.0F)},
        kWrapLoop, kWrapPingPong);

    // Into an empty curve: every other component zero.
    RotationCurve rotation;
    CombineCurve(source, 3, rotation);
    ASSERT_EQ(rotation.GetKeyCount(), 3);
    EXPECT_TRUE(SameBits(rotation.GetKey(1).value, Quaternionf(0, 0, 0, 4)));
    EXPECT_TRUE(SameBits(rotation.GetKey(1).inSlope, Quaternionf(0, 0, 0, 5)));
    EXPECT_TRUE(SameBits(rotation.GetKey(1).outSlope, Quaternionf(0, 0, 0, 6)));
    // Component 3 is w. Clamped evaluation before the first key returns that key's value, whatever
    // wrap mode the source has.
    EXPECT_TRUE(SameBits(rotation.EvaluateClamp(-1.0F), Quaternionf(0, 0, 0, 1)));

    // Into keys at 0 and 1.000001: the source's 1 shares that time, its 0.5 is added on the
    // target's own x, and y takes the source there.
    VectorCurve position =
        MakeCurve<Vector3f>({Key(0.0F, Vector3f(0, 0, 0), Vector3f(), Vector3f(2, 0, 0)),
                             Key(1.000001F, Vector3f(1, 0, 0))});
    // The merge changes the target in place, so the old x curve is kept to check the value of the
    // inserted key against it.
    const VectorCurve before = position;
    CombineCurve(source, 1, position);
    ASSERT_EQ(position.GetKeyCount(), 3);
    EXPECT_EQ(position.GetKey(1).time, 0.5F);
    EXPECT_NEAR(position.GetKey(1).value.x, before.EvaluateClamp(0.5F).x, 1e-6F);
    const float ys[] = {1.0F, 4.0F, 7.0F};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(position.GetKey(i).value.y, ys[i]) << i;
        EXPECT_EQ(position.GetKey(i).value.z, 0.0F) << i;
    }
    // Every source time now has a key in the target, so this merge adds none and only overwrites
    // x.
    CombineCurve(source, 0, position);
    EXPECT_EQ(position.GetKeyCount(), 3);
    EXPECT_EQ(position.GetKey(1).value.x, 4.0F);

    // A target between the source's keys takes the source's in-between key; sources of one key
    // or none give their value or zero with flat slopes.
    VectorCurve between = MakeCurve<Vector3f>({Key(0.25F, Vector3f()), Key(0.75F, Vector3f())});
    CombineCurve(source, 2, between);
    // The result holds the union of both sets of times: 0, 0.25, 0.5, 0.75 and 1.
    ASSERT_EQ(between.GetKeyCount(), 5);
    const KeyframeTpl<float> split = CalculateInbetweenKey(source, 0.25F);
    EXPECT_EQ(between.GetKey(1).value.z, split.value);
    EXPECT_EQ(between.GetKey(1).outSlope.z, split.outSlope);
    // The source's slope of 1 is not carried over: the key at time 1 gets value 6 and a flat
    // slope.
    CombineCurve(MakeCurve({Key(0.5F, 6.0F, 1.0F, 1.0F)}), 0, between);
    EXPECT_EQ(between.GetKey(4).value.x, 6.0F);
    EXPECT_EQ(between.GetKey(4).inSlope.x, 0.0F);
    CombineCurve(MakeCurve({}), 2, between);
    // The earlier merge left 4 here, so zero shows that an empty source clears the component
    // rather than skipping it.
    EXPECT_EQ(between.GetKey(2).value.z, 0.0F);

    // A component the value type lacks changes nothing.
    const VectorCurve unchanged = between;
    CombineCurve(source, 3, between);
    ASSERT_EQ(between.GetKeyCount(), unchanged.GetKeyCount());
    for (int i = 0; i < between.GetKeyCount(); ++i)
        EXPECT_TRUE(SameBits(between.GetKey(i), unchanged.GetKey(i)));
}

TEST(AnimationCurveUtilityTest, OnlyComponentZeroTakesTheWrapModes)
{
    const FloatCurve source =
        MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 1.0F)}, kWrapPingPong, kWrapLoop);
    struct Case
    {
        int component;
        int preCode;
        int postCode;
    };
    // The two source modes differ, so swapped codes would be noticed. Component 1 must end with
    // clamping on both sides, although its source asks for ping-pong and loop.
    for (const Case row :
         {Case{0, kInternalPingPong, kInternalRepeat}, Case{1, kInternalClamp, kInternalClamp}})
    {
        SCOPED_TRACE(row.component);
        VectorCurve target;
        CombineCurve(source, row.component, target);
        // A vector curve shows its codes only in its stored form, which ends with them.
        const dynamic_array<unsigned char> bytes = WriteToBytes(target);
        // The last eight bytes are the code before the first key, then the code after the last.
        // They are copied out because a byte buffer gives no promise of alignment for int32_t.
        int32_t codes[2];
        std::memcpy(codes, bytes.data() + bytes.size() - sizeof(codes), sizeof(codes));
        EXPECT_EQ(codes[0], row.preCode);
        EXPECT_EQ(codes[1], row.postCode);
    }
}

TEST(AnimationCurveUtilityTest, QuaternionContinuityAlignsKeysStartingFromTheLast)
{
    // The last key is the reference and earlier keys are flipped to match it, so both end as -q.
    // Going forward from the first key would give q twice. With equal values the slopes become
    // zero.
    const Quaternionf q(0.5F, 0.5F, 0.5F, 0.5F);
    RotationCurve pair = MakeCurve<Quaternionf>({Key(0.0F, q), Key(1.0F, -q)});
    EnsureQuaternionContinuityAndRecalculateSlope(pair);
    EXPECT_TRUE(SameBits(pair.GetKey(0).value, -q));
    EXPECT_TRUE(SameBits(pair.GetKey(1).value, -q));
    EXPECT_TRUE(SameBits(pair.GetKey(0).outSlope, Quaternionf()));

    const Quaternionf a(0, 0, 0, 1);
    const Quaternionf b(0, 0.6F, 0, 0.8F);
    // Each key is compared with its neighbour after that one was corrected. The middle -b flips to
    // b first; a then has dot product 0.8 with b and stays. Compared with the original -b it would
    // give -0.8 and be flipped wrongly.
    RotationCurve chain = MakeCurve<Quaternionf>({Key(0.0F, a), Key(1.0F, -b), Key(2.0F, b)});
    EnsureQuaternionContinuityAndRecalculateSlope(chain);
    EXPECT_TRUE(SameBits(chain.GetKey(0).value, a));
    EXPECT_TRUE(SameBits(chain.GetKey(1).value, b));
    EXPECT_TRUE(SameBits(chain.GetKey(2).value, b));
    EXPECT_TRUE(FloatsNear(chain.GetKey(0).outSlope, b - a, 1e-6F));
    // The incoming chord is b - a and the outgoing one is zero, so smoothing gives half of b - a.
    EXPECT_TRUE(FloatsNear(chain.GetKey(1).outSlope, (b - a) * 0.5F, 1e-6F));

    // After the sign change both neighbours of the seam are b, half a second away on either side.
    // The two chords cancel, so the slope of nines must be replaced by zero.
    RotationCurve loop = MakeCurve<Quaternionf>(
        {Key(0.0F, a), Key(0.5F, b), Key(1.0F, -a, Quaternionf(9, 9, 9, 9), Quaternionf())});
    EnsureQuaternionContinuityLoopFrame(loop);
    EXPECT_TRUE(SameBits(loop.GetKey(2).value, a));
    EXPECT_TRUE(FloatsNear(loop.GetKey(2).inSlope, Quaternionf(), 1e-6F));
    // A lone key has nothing to be aligned with, so it keeps its negative sign through both calls.
    RotationCurve one = MakeCurve<Quaternionf>({Key(0.0F, -a)});
    EnsureQuaternionContinuityLoopFrame(one);
    EnsureQuaternionContinuityAndRecalculateSlope(one);
    EXPECT_TRUE(SameBits(one.GetKey(0).value, -a));
}

TEST(AnimationCurveUtilityTest, EditsInvalidateTheCaches)
{
    struct Case
    {
        const char* name;
        std::function<void(FloatCurve&)> edit;
    };
    // Each edit is one that takes effect: 1.5 and 2.5 are free times, frame 90 is time 3, past the
    // last key, and frame 45 cuts the curve at 1.5. A refused edit might have no reason to drop
    // cached data and would prove nothing here.
    const Case cases[] = {
        {"RecalculateSplineSlope", [](FloatCurve& curve) { RecalculateSplineSlope(curve, 1, 1); }},
        {"RecalculateSplineSlopeLoop",
         [](FloatCurve& curve) { RecalculateSplineSlopeLoop(curve, 1, 1); }},
        {"AddKeySmoothTangents",
         [](FloatCurve& curve) { AddKeySmoothTangents(curve, 1.5F, 2.0F); }},
        {"MoveCurveKey", [](FloatCurve& curve) { MoveCurveKey(curve, 2, Key(2.5F, 0.0F)); }},
        {"ScaleCurveTime", [](FloatCurve& curve) { ScaleCurveTime(curve, 2.0F); }},
        {"AddLoopingFrame", [](FloatCurve& curve) { AddLoopingFrame(curve, 90, 30.0F); }},
        {"ClipAnimationCurve", [](FloatCurve& curve) { ClipAnimationCurve(curve, 0, 45, 30.0F); }},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        FloatCurve curve = Peak();
        // The order matters. Evaluating first gives the curve a chance to cache the segment around
        // 0.5, and the values are changed only after that. If the edit left the cache in place,
        // the final Evaluate would answer from the old values and differ from the uncached result.
        curve.Evaluate(0.5F);
        MoveValuesBehindTheCaches(curve);
        row.edit(curve);
        float fresh;
        curve.EvaluateWithoutCache(0.5F, fresh);
        EXPECT_NEAR(curve.Evaluate(0.5F), fresh, 1e-4F);
    }
}
} // namespace
