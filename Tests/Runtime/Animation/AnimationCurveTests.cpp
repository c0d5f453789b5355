/*
 * Checks keyframe curves of floats, vectors and quaternions: evaluation, wrapping, key editing,
 * segment searches and the stored form. Many expected numbers come from one ramp whose polynomial
 * is easy to work out by hand, and WithoutCache supplies answers that owe nothing to earlier
 * calls. The caching tests share one order of steps: evaluate to leave a window, move the key
 * values underneath it, then probe with ServedFromCache, which tells a remembered answer from a
 * fresh one. The last tests read curves whose keys stay inside a resource image and check that
 * edits copy them out first.
 */
#include "Runtime/Animation/AnimationCurve.h"

#include "Runtime/File/File.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Tests/Runtime/Animation/CurveTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <climits>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// As a slope, plus infinity marks a stepped segment, which holds the left value until the right
// key's time. The tests also use it as a time, where it has no position within a repetition.
const float kAnimationCurveInf = std::numeric_limits<float>::infinity();
// Ordered comparisons with NaN are false, so a search or clamp built on them needs a chosen
// outcome for it; the tests below pin that outcome for times and for keys.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Keys (0, 0) and (1, 1) with flat slopes: value(t) = 3t² − 2t³ between them.
AnimationCurveTpl<float> Ramp(int preWrapMode = kWrapClampForever,
                              int postWrapMode = kWrapClampForever)
{
    return MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 1.0F)}, preWrapMode, postWrapMode);
}

// The reference the cached evaluations are compared with. It reads the keys as they are now and
// leaves no window behind, so calling it just before a probe does not change what the probe finds.
float WithoutCache(const AnimationCurveTpl<float>& curve, float t)
{
    float value;
    curve.EvaluateWithoutCache(t, value);
    return value;
}

TEST(AnimationCurveTest, EvaluatesWrapModesSlopesAndSteps)
{
    struct Case
    {
        const char* name;
        AnimationCurveTpl<float> curve;
        float t;
        float expected;
    };
    // The wrapped rows reduce to two ramp values: 3 · 0.0625 − 2 · 0.015625 = 0.15625 at 0.25, and
    // 0.84375 at 0.75. Time 1.25 repeats to 0.25 but ping-pongs to 0.75. An out-slope of 2 adds 2
    // · 0.125 = 0.25 to the 0.5 halfway, hence 0.75. A step holds the left value at 0.999 and
    // jumps at exactly 1.
    const Case cases[] = {
        {"no keys", MakeCurve({}), 0.3F, 0.0F},
        {"one key before it, looping", MakeCurve({Key(2.0F, 5.0F)}, kWrapLoop, kWrapLoop), -100.0F,
         5.0F},
        {"one key after it, ping-pong", MakeCurve({Key(2.0F, 5.0F)}, kWrapPingPong, kWrapPingPong),
         100.0F, 5.0F},
        {"halfway", Ramp(), 0.5F, 0.5F},
        {"a quarter", Ramp(), 0.25F, 0.15625F},
        {"at the first key", Ramp(), 0.0F, 0.0F},
        {"at the last key", Ramp(), 1.0F, 1.0F},
        {"clamped before", Ramp(), -3.0F, 0.0F},
        {"clamped after", Ramp(), 7.0F, 1.0F},
        {"repeat after", Ramp(kWrapClampForever, kWrapLoop), 1.25F, 0.15625F},
        {"repeat three lengths on", Ramp(kWrapClampForever, kWrapLoop), 3.25F, 0.15625F},
        {"repeat before", Ramp(kWrapLoop, kWrapClampForever), -0.75F, 0.15625F},
        {"ping-pong after", Ramp(kWrapClampForever, kWrapPingPong), 1.25F, 0.84375F},
        {"ping-pong and back", Ramp(kWrapClampForever, kWrapPingPong), 2.25F, 0.15625F},
        {"ping-pong before", Ramp(kWrapPingPong, kWrapClampForever), -0.25F, 0.15625F},
        {"out-slope 2 on the first key", MakeCurve({Key(0.0F, 0.0F, 0.0F, 2.0F), Key(1.0F, 1.0F)}),
         0.5F, 0.75F},
        {"stepped by the left out-slope",
         MakeCurve({Key(0.0F, 1.0F, 0.0F, kAnimationCurveInf), Key(1.0F, 3.0F)}), 0.999F, 1.0F},
        {"stepped segment ends at the right key",
         MakeCurve({Key(0.0F, 1.0F, 0.0F, kAnimationCurveInf), Key(1.0F, 3.0F)}), 1.0F, 3.0F},
        {"stepped by the right in-slope",
         MakeCurve({Key(0.0F, 1.0F), Key(1.0F, 3.0F, kAnimationCurveInf, 0.0F)}), 0.5F, 1.0F},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Evaluate works on a const curve although it may store a window, so constness does not
        // mean that a call leaves the curve's caches alone.
        EXPECT_NEAR(row.curve.Evaluate(row.t), row.expected, 1e-6F);
        EXPECT_NEAR(WithoutCache(row.curve, row.t), row.expected, 1e-6F);
    }
}

// Only plus infinity is the step marker, so a test for "is infinite" that ignores the sign would
// be wrong. The result here need not be finite: NaN also compares unequal to 1, the left value a
// step would give.
TEST(AnimationCurveTest, NegativeInfinityDoesNotStep)
{
    const AnimationCurveTpl<float> curve =
        MakeCurve({Key(0.0F, 1.0F, 0.0F, -kAnimationCurveInf), Key(1.0F, 3.0F)});
    EXPECT_NE(curve.Evaluate(0.5F), 1.0F);
    EXPECT_NE(WithoutCache(curve, 0.5F), 1.0F);
}

// Whether the probe is answered by a window an earlier evaluation left: the keys are moved
// behind the caches' back in between, so a cached answer is 10 below the fresh one.
bool ServedFromCache(AnimationCurveTpl<float>& curve, bool clamp, float probe)
{
    // Taken before the probe, from the keys already moved. For the ramp at 0.5 the fresh value is
    // 10.5 and a remembered one is 0.5.
    const float fresh = WithoutCache(curve, probe);
    const float answer = clamp ? curve.EvaluateClamp(probe) : curve.Evaluate(probe);
    // A third value would mean a window was used for a time it does not cover, or was filled with
    // the wrong segment. Without this check such an answer would pass for a miss. The tolerance is
    // far below the gap of 10, so the two outcomes cannot be confused.
    EXPECT_TRUE(std::abs(answer - fresh) < 1e-4F || std::abs(answer - (fresh - 10.0F)) < 1e-4F)
        << answer << " is neither the fresh nor the cached value";
    return std::abs(answer - (fresh - 10.0F)) < 1e-4F;
}

TEST(AnimationCurveTest, EachEvaluationCachesItsOwnWindow)
{
    struct Case
    {
        const char* name;
        int preWrapMode;
        int postWrapMode;
        // Chooses EvaluateClamp over Evaluate for the call that leaves the window; clampProbe does
        // the same for the call that may use it.
        bool clampFirst;
        float first;
        bool clampProbe;
        float probe;
        // Whether the probe must be answered from the window rather than from the moved keys.
        bool hit;
    };
    const int clamp = kWrapClampForever;
    // Windows include their start and exclude their end. Evaluating at 0.5 covers 0 up to but not
    // including 1, and repeating at 1.25 covers 1 up to 2, the segment shifted by one length.
    // Before the first key the window reaches back 1000 from the asked time, so -5 covers -1005 up
    // to 0. At the last key the two calls differ: Evaluate at 1 leaves a window that goes on to
    // the right, while EvaluateClamp at 1 leaves one that 1 itself does not hit.
    const Case cases[] = {
        {"segment start", clamp, clamp, false, 0.5F, false, 0.0F, true},
        {"segment end is exclusive", clamp, clamp, false, 0.5F, false, 1.0F, false},
        {"inside the segment", clamp, clamp, false, 0.5F, false, 0.99F, true},
        {"after the end", clamp, clamp, false, 1.0F, false, 1e6F, true},
        {"after the end, not before it", clamp, clamp, false, 1.0F, false, 0.99F, false},
        {"1000 s before the asked time", clamp, clamp, false, -5.0F, false, -1004.9F, true},
        {"not beyond 1000 s", clamp, clamp, false, -5.0F, false, -1005.1F, false},
        {"up to the first key", clamp, clamp, false, -5.0F, false, -0.001F, true},
        {"not at the first key", clamp, clamp, false, -5.0F, false, 0.0F, false},
        {"repeat, same repetition", clamp, kWrapLoop, false, 1.25F, false, 1.3F, true},
        {"repeat, end of the repetition", clamp, kWrapLoop, false, 1.25F, false, 1.99F, true},
        {"repeat, next repetition", clamp, kWrapLoop, false, 1.25F, false, 2.0F, false},
        {"repeat, not the keys' own range", clamp, kWrapLoop, false, 1.25F, false, 0.3F, false},
        {"ping-pong is never cached", clamp, kWrapPingPong, false, 1.25F, false, 1.25F, false},
        {"clamp cache after the end", clamp, clamp, true, 2.0F, true, 1.0F, true},
        {"clamp cache at the last key is empty", clamp, clamp, true, 1.0F, true, 1.0F, false},
        {"clamp cache inside", clamp, clamp, true, 0.25F, true, 0.75F, true},
        {"the clamp cache is not Evaluate's", clamp, clamp, true, 0.5F, false, 0.5F, false},
        {"Evaluate's cache is not the clamp cache", clamp, clamp, false, 0.5F, true, 0.5F, false},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A new curve for each row, so no window from an earlier row can answer the probe.
        AnimationCurveTpl<float> curve = Ramp(row.preWrapMode, row.postWrapMode);
        if (row.clampFirst)
            curve.EvaluateClamp(row.first);
        else
            curve.Evaluate(row.first);
        // Has to come after the first evaluation and before the probe: moved earlier, the window
        // would hold the new values and a hit would look like a miss.
        MoveValuesBehindTheCaches(curve);
        EXPECT_EQ(ServedFromCache(curve, row.clampProbe, row.probe), row.hit);
    }
}

// With a single key there is no segment to remember, so asking for the same time twice reads the
// key both times and the second answer shows the moved value.
TEST(AnimationCurveTest, OneKeyIsAnsweredWithoutACache)
{
    AnimationCurveTpl<float> curve = MakeCurve({Key(2.0F, 5.0F)});
    curve.Evaluate(2.0F);
    MoveValuesBehindTheCaches(curve);
    EXPECT_FALSE(ServedFromCache(curve, false, 2.0F));
}

// A window holds values worked out from the keys and wrap modes, so whatever may change those has
// to drop both windows. The rule covers calls that end up changing nothing, such as a refused
// AddKey or a Sort of keys already in order. A new mutator belongs in this table.
TEST(AnimationCurveTest, EveryChangeInvalidatesBothCaches)
{
    typedef AnimationCurveTpl<float> Curve;
    struct Case
    {
        const char* name;
        std::function<void(Curve&)> change;
    };
    const Case cases[] = {
        {"InvalidateCache", [](Curve& curve) { curve.InvalidateCache(); }},
        {"SetPreInfinity", [](Curve& curve) { curve.SetPreInfinity(kWrapLoop); }},
        {"SetPostInfinity", [](Curve& curve) { curve.SetPostInfinity(kWrapPingPong); }},
        {"AddKey", [](Curve& curve) { curve.AddKey(Key(0.25F, 3.0F)); }},
        {"AddKey refused", [](Curve& curve) { EXPECT_EQ(curve.AddKey(Key(1.0F, 7.0F)), -1); }},
        {"RemoveKeys",
         [](Curve& curve) { curve.RemoveKeys(curve.GetKeys().end() - 1, curve.GetKeys().end()); }},
        {"Sort", [](Curve& curve) { curve.Sort(); }},
        {"reading the stored form",
         [](Curve& curve)
         {
             // The copy is written out after the values were moved, so reading it back gives the
             // curve the same moved keys. Only the windows can then differ, and an answer 10 too
             // low would come from one that survived the read.
             Curve copy = curve;
             ReadFromBytes(WriteToBytes(copy), curve);
         }},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        Curve curve = Ramp();
        // Both evaluations are needed because each fills only its own cache; with one left out,
        // the matching check below would pass without testing anything.
        curve.Evaluate(0.5F);
        curve.EvaluateClamp(0.5F);
        MoveValuesBehindTheCaches(curve);
        row.change(curve);
        EXPECT_FALSE(ServedFromCache(curve, false, 0.5F));
        EXPECT_FALSE(ServedFromCache(curve, true, 0.5F));
    }
}

// Wrap modes have one numbering for callers and another inside the curve. Only 2 and 4 have inner
// codes of their own; the other modes tried share code 2, which converts back to 8. The trip is
// therefore lossy: 1 becomes 2 and returns as 8.
TEST(AnimationCurveTest, WrapModesConvertToInternalCodesAndBack)
{
    const int toInternal[][2] = {{0, 2}, {1, 2}, {2, 1}, {4, 0}, {8, 2}, {3, 2}, {-1, 2}};
    for (const auto& row : toInternal)
        EXPECT_EQ(ToInternalInfinity(row[0]), row[1]) << row[0];
    // Codes outside 0 to 2 convert back to 8 as well, so a code that no setter could have produced
    // still gives callers a valid mode.
    const int fromInternal[][2] = {{0, 4}, {1, 2}, {2, 8}, {5, 8}, {-3, 8}};
    for (const auto& row : fromInternal)
        EXPECT_EQ(FromInternalInfinity(row[0]), row[1]) << row[0];

    AnimationCurveTpl<float> curve;
    EXPECT_EQ(curve.GetPreInfinity(), kWrapClampForever);
    EXPECT_EQ(curve.GetPostInfinity(), kWrapClampForever);
    // The same loss seen through the setters and getters: setting 0 or 1 reads back as 8, while 2,
    // 4 and 8 survive.
    const int readBack[][2] = {{0, 8}, {1, 8}, {2, 2}, {4, 4}, {8, 8}};
    for (const auto& row : readBack)
    {
        curve.SetPreInfinity(row[0]);
        curve.SetPostInfinity(row[0]);
        EXPECT_EQ(curve.GetPreInfinity(), row[1]) << row[0];
        EXPECT_EQ(curve.GetPostInfinity(), row[1]) << row[0];
    }
}

// The key times in the order the curve holds them, without sorting, so that the order itself can
// be compared.
std::vector<float> Times(const AnimationCurveTpl<float>& curve)
{
    std::vector<float> times;
    for (const KeyframeTpl<float>& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}

// AddKey returns the index at which the key landed, or -1 when it refused the key. Adding 2
// between 1 and 3 gives index 1 and moves 3 up to index 2, so indices obtained earlier may no
// longer fit after an insertion.
TEST(AnimationCurveTest, AddKeyInsertsInOrderAndRefusesATakenTime)
{
    AnimationCurveTpl<float> curve;
    EXPECT_EQ(curve.AddKey(Key(1.0F, 1.0F)), 0);
    EXPECT_EQ(curve.AddKey(Key(3.0F, 3.0F)), 1);
    EXPECT_EQ(curve.AddKey(Key(2.0F, 2.0F)), 1);
    EXPECT_EQ(curve.AddKey(Key(0.0F, 0.0F)), 0);
    EXPECT_EQ(curve.AddKey(Key(2.0F, 9.0F)), -1);
    EXPECT_EQ(curve.AddKey(curve.GetKey(3)), -1);
    // A NaN time has no place in the order. The empty curve is tried as well because there is no
    // neighbour there whose comparison could turn the key away.
    EXPECT_EQ(curve.AddKey(Key(kNaN, 9.0F)), -1);
    EXPECT_EQ(AnimationCurveTpl<float>().AddKey(Key(kNaN, 9.0F)), -1);
    EXPECT_EQ(Times(curve), (std::vector<float>{0.0F, 1.0F, 2.0F, 3.0F}));
    // The refused key at time 2 carried the value 9; finding 2 here shows that a refusal does not
    // overwrite the key already there.
    EXPECT_EQ(curve.GetKey(2).value, 2.0F);
}

// With plain less-than, NaN would count as equivalent to every time, which is not a valid order
// for a sort. Giving NaN a fixed place after the numbers makes the order consistent.
TEST(AnimationCurveTest, SortOrdersByTimeWithNaNTimesLast)
{
    AnimationCurveTpl<float> curve =
        MakeCurve({Key(2.0F, 2.0F), Key(kNaN, 9.0F), Key(0.0F, 0.0F), Key(1.0F, 1.0F)});
    curve.Sort();
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(0).time, 0.0F);
    EXPECT_EQ(curve.GetKey(1).time, 1.0F);
    EXPECT_EQ(curve.GetKey(2).time, 2.0F);
    // NaN is unequal even to itself, so EXPECT_EQ cannot be used for this key.
    EXPECT_TRUE(std::isnan(curve.GetKey(3).time));
}

// Without keys the range is reversed, from plus to minus infinity. Taking the minimum and maximum
// with another range then gives that other range, so empty curves need no special case when ranges
// are merged.
TEST(AnimationCurveTest, RangeOfKeysOrOfNone)
{
    EXPECT_EQ(AnimationCurveTpl<Vector3f>().GetRange(),
              std::make_pair(kAnimationCurveInf, -kAnimationCurveInf));
    EXPECT_EQ(Ramp().GetRange(), std::make_pair(0.0F, 1.0F));
}

// Gives the index of the segment's left key, or -1 at or beyond either end of the curve. A time
// exactly on an inner key belongs to the segment that ends there: 1.0 gives 0, not 1. The search
// for sampling makes the opposite choice and takes the segment that starts at the key.
TEST(AnimationCurveTest, FindIndexIsTheSegmentStrictlyInside)
{
    const AnimationCurveTpl<float> curve =
        MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 0.0F), Key(2.0F, 0.0F), Key(3.0F, 0.0F)});
    const float rows[][2] = {{0.0F, -1}, {3.0F, -1}, {-1.0F, -1}, {4.0F, -1}, {kNaN, -1},
                             {0.5F, 0},  {1.0F, 0},  {1.5F, 1},   {2.9F, 2}};
    for (const auto& row : rows)
        EXPECT_EQ(curve.FindIndex(row[0]), static_cast<int>(row[1])) << row[0];
    EXPECT_EQ(MakeCurve({Key(1.0F, 0.0F)}).FindIndex(1.0F), -1);
    EXPECT_EQ(MakeCurve({}).FindIndex(1.0F), -1);
}

// Uneven key times, and hints from none to past the keys.
const std::vector<float> kSearchTimes = {0.0F, 0.5F, 0.75F, 2.0F, 2.5F, 3.0F, 7.0F};

AnimationCurveTpl<float> SearchCurve()
{
    AnimationCurveTpl<float> curve;
    for (float time : kSearchTimes)
        curve.AddKey(Key(time, time));
    return curve;
}

// The cache's index is only a hint of where to start looking, so a hint that is out of date or out
// of range may cost time but must not change the answer. The hints run from -1 to two past the
// last index.
TEST(AnimationCurveTest, HintedSearchesFindTheSegmentFromAnyHint)
{
    const AnimationCurveTpl<float> curve = SearchCurve();
    const int count = curve.GetKeyCount();
    for (int hint = -1; hint <= count + 1; ++hint)
    {
        AnimationCurveTpl<float>::Cache cache;
        cache.index = hint;
        // Steps of 0.125 are exact in binary, so t lands exactly on the key times and reaches
        // exactly 7, and the boundary cases are really tried.
        for (float t = 0.0F; t <= 7.0F; t += 0.125F)
        {
            SCOPED_TRACE(testing::Message() << "hint " << hint << ", t " << t);
            // The value -2 is no valid index, so an output the search failed to write is caught by
            // the range check.
            int lhs = -2;
            int rhs = -2;
            curve.FindIndexForSampling(cache, t, lhs, rhs);
            // Fatal, because the lines below use these indices to read keys.
            ASSERT_TRUE(lhs >= 0 && lhs < count && rhs >= lhs && rhs < count);
            EXPECT_LE(curve.GetKey(lhs).time, t);
            // Inside the curve the pair encloses t, including the left time and excluding the
            // right. At the last key no such pair exists, so both indices name that key.
            if (t < 7.0F)
                EXPECT_TRUE(rhs == lhs + 1 && t < curve.GetKey(rhs).time);
            else
                EXPECT_TRUE(lhs == count - 1 && rhs == count - 1);

            // Unlike FindIndex without a hint, this overload gives a usable segment at the ends
            // too, not -1. A time on an inner key may go to either neighbour, which is why both
            // checks below allow equality.
            const int segment = curve.FindIndex(cache, t);
            ASSERT_TRUE(segment >= 0 && segment <= count - 2);
            EXPECT_LE(curve.GetKey(segment).time, t);
            EXPECT_LE(t, curve.GetKey(segment + 1).time);
        }
    }
}

// For unsorted keys or NaN there is no right segment to name, so only the bounds are checked:
// whatever comes back must be safe to index with. The upper bound of count - 2 leaves room for the
// segment's right key and presumes at least two keys.
TEST(AnimationCurveTest, SearchesStayInsideTheKeysWhateverTheTimeOrOrder)
{
    const AnimationCurveTpl<float> unsorted =
        MakeCurve({Key(3.0F, 0.0F), Key(1.0F, 0.0F), Key(kNaN, 0.0F), Key(0.0F, 0.0F)});
    const AnimationCurveTpl<float> curves[] = {SearchCurve(), unsorted};
    const float times[] = {
        kNaN, -kAnimationCurveInf, kAnimationCurveInf, -1e30F, 1e30F, -1.0F, 8.0F, 2.0F};
    for (const AnimationCurveTpl<float>& curve : curves)
    {
        const int count = curve.GetKeyCount();
        for (int hint = -1; hint <= count; ++hint)
        {
            AnimationCurveTpl<float>::Cache cache;
            cache.index = hint;
            for (float t : times)
            {
                SCOPED_TRACE(testing::Message() << "hint " << hint << ", t " << t);
                int lhs = -2;
                int rhs = -2;
                curve.FindIndexForSampling(cache, t, lhs, rhs);
                EXPECT_TRUE(lhs >= 0 && lhs < count && rhs >= 0 && rhs < count);
                const int segment = curve.FindIndex(cache, t);
                EXPECT_TRUE(segment >= 0 && segment <= count - 2);
            }
        }
    }
}

// These inputs can break the arithmetic: keys at one time give a range of length zero to divide
// by, and times near the largest float leave no precision for a position within a repetition. Key
// values lie between 0 and 3 and the slopes are flat, so a sound result stays within that span.
TEST(AnimationCurveTest, HostileTimesAndKeysGiveFiniteKeyValues)
{
    struct Case
    {
        const char* name;
        AnimationCurveTpl<float> curve;
    };
    const int modes[] = {kWrapClampForever, kWrapLoop, kWrapPingPong};
    std::vector<Case> cases;
    for (int pre : modes)
    {
        for (int post : modes)
        {
            cases.push_back({"keys sharing one time",
                             MakeCurve({Key(1.0F, 2.0F), Key(1.0F, 3.0F)}, pre, post)});
            cases.push_back({"ramp", Ramp(pre, post)});
            cases.push_back(
                {"out of order",
                 MakeCurve({Key(1.0F, 2.0F), Key(0.0F, 3.0F), Key(0.5F, 2.5F)}, pre, post)});
            // The inverse square of a gap of 1e-30 is 1e60, far past the largest float of about
            // 3.4e38, so coefficients from the raw gap would become infinite.
            cases.push_back(
                {"keys a hair apart", MakeCurve({Key(0.0F, 2.0F), Key(1e-30F, 3.0F)}, pre, post)});
        }
    }
    const float times[] = {
        kNaN, -kAnimationCurveInf, kAnimationCurveInf, -5.0F, 0.5F, 1.0F, 1.5F, 3e38F, -3e38F};
    for (Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        for (float t : times)
        {
            SCOPED_TRACE(t);
            // The second round asks again with the windows of the first in place, so remembered
            // answers are tested too.
            for (int repeat = 0; repeat < 2; ++repeat)
            {
                const float evaluated = row.curve.Evaluate(t);
                // Written as two comparisons joined by "and", so NaN fails: both are false for it.
                EXPECT_TRUE(evaluated >= 0.0F && evaluated <= 3.0F) << evaluated;
                const float clamped = row.curve.EvaluateClamp(t);
                EXPECT_TRUE(clamped >= 0.0F && clamped <= 3.0F) << clamped;
                const float uncached = WithoutCache(row.curve, t);
                EXPECT_TRUE(uncached >= 0.0F && uncached <= 3.0F) << uncached;
            }
        }
    }
}

// NaN and minus infinity give the first key's value and plus infinity the last one's. This holds
// for looping and ping-pong curves as well, since an infinite time has no remainder to wrap to.
TEST(AnimationCurveTest, NotFiniteTimesTakeTheNearerEndValue)
{
    const AnimationCurveTpl<float> curves[] = {Ramp(), Ramp(kWrapLoop, kWrapLoop),
                                               Ramp(kWrapPingPong, kWrapPingPong)};
    for (const AnimationCurveTpl<float>& curve : curves)
    {
        const float rows[][2] = {
            {kNaN, 0.0F}, {-kAnimationCurveInf, 0.0F}, {kAnimationCurveInf, 1.0F}};
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row[0]);
            EXPECT_EQ(curve.Evaluate(row[0]), row[1]);
            EXPECT_EQ(curve.EvaluateClamp(row[0]), row[1]);
            EXPECT_EQ(WithoutCache(curve, row[0]), row[1]);
        }
        // An infinite time left no window that later finite times would hit.
        EXPECT_NEAR(curve.Evaluate(-3.0F), WithoutCache(curve, -3.0F), 1e-6F);
        // The clamping evaluation ignores the wrap modes, so -3 gives the first key's value 0 on
        // all three curves. With ping-pong, Evaluate would give 1 there.
        EXPECT_NEAR(curve.EvaluateClamp(-3.0F), 0.0F, 1e-6F);
    }
    // Minus infinity lies inside keys from minus infinity on, yet builds no segment there.
    const AnimationCurveTpl<float> fromMinusInfinity =
        MakeCurve({Key(-kAnimationCurveInf, 2.0F), Key(1.0F, 5.0F)});
    EXPECT_EQ(fromMinusInfinity.Evaluate(-kAnimationCurveInf), 2.0F);
    EXPECT_EQ(fromMinusInfinity.EvaluateClamp(-kAnimationCurveInf), 2.0F);
}

TEST(AnimationCurveTest, WrapTimeBringsTimesIntoTheRange)
{
    struct Case
    {
        const char* name;
        int pre;
        int post;
        float t;
        float expected;
    };
    const int clamp = kWrapClampForever;
    const Case cases[] = {
        {"inside", clamp, clamp, 0.5F, 0.5F},
        {"clamped after", clamp, clamp, 3.0F, 1.0F},
        {"clamped before", clamp, clamp, -3.0F, 0.0F},
        {"repeated after", clamp, kWrapLoop, 2.25F, 0.25F},
        {"repeated before", kWrapLoop, clamp, -0.25F, 0.75F},
        {"ping-pong after", clamp, kWrapPingPong, 1.25F, 0.75F},
        {"ping-pong before", kWrapPingPong, clamp, -0.25F, 0.25F},
        {"NaN counts as before", clamp, clamp, kNaN, 0.0F},
        {"infinity has no repetition", clamp, kWrapLoop, kAnimationCurveInf, 1.0F},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(Ramp(row.pre, row.post).WrapTime(row.t), row.expected, 1e-6F);
    }
    // Keys sharing one time make a range of length zero, which cannot be repeated or reflected;
    // the single time in the range comes back instead.
    EXPECT_EQ(
        MakeCurve({Key(1.0F, 0.0F), Key(1.0F, 1.0F)}, kWrapLoop, kWrapPingPong).WrapTime(5.0F),
        1.0F);
}

TEST(AnimationCurveTest, SteppedSegmentsFollowEachValueTypesRule)
{
    // A vector steps per component.
    const AnimationCurveTpl<Vector3f> vector = MakeCurve<Vector3f>(
        {Key(0.0F, Vector3f(0, 0, 0), Vector3f(), Vector3f(kAnimationCurveInf, 0, 0)),
         Key(1.0F, Vector3f(1, 1, 1), Vector3f(0, 0, kAnimationCurveInf), Vector3f())});
    // x steps because of the left key's out-slope and z because of the right key's in-slope, so
    // both hold the left 0. Only y is interpolated, to 0.5.
    EXPECT_TRUE(FloatsNear(vector.EvaluateClamp(0.5F), Vector3f(0.0F, 0.5F, 0.0F), 1e-6F));

    // A quaternion steps all four components as soon as one slope is +infinity.
    const Quaternionf left(0.1F, 0.2F, 0.3F, 0.4F);
    const Quaternionf right(0.9F, 0.8F, 0.7F, 0.6F);
    const AnimationCurveTpl<Quaternionf> rotation = MakeCurve<Quaternionf>(
        {Key(0.0F, left, Quaternionf(), Quaternionf(0, 0, kAnimationCurveInf, 0)),
         Key(1.0F, right)});
    // The exact match also shows that the value is returned as stored, without being normalised:
    // left is not of unit length.
    EXPECT_TRUE(SameBits(rotation.EvaluateClamp(0.5F), left));
    // The fives stand for an interpolated result. The helper overwrites what is stepped and leaves
    // the rest, so all four are replaced here, while the vector below keeps its 5 in y.
    Quaternionf value(5, 5, 5, 5);
    HandleSteppedCurve(rotation.GetKey(0), rotation.GetKey(1), value);
    EXPECT_TRUE(SameBits(value, left));

    // ... but its tangents are stepped per component.
    Quaternionf tangent(1, 1, 1, 1);
    // Only the component with the infinite slope becomes infinite; the ones left in the other
    // three show that they were not touched.
    HandleSteppedTangent(rotation.GetKey(0), rotation.GetKey(1), tangent);
    EXPECT_TRUE(SameBits(tangent, Quaternionf(1, 1, kAnimationCurveInf, 1)));
    Vector3f vectorValue(5, 5, 5);
    HandleSteppedCurve(vector.GetKey(0), vector.GetKey(1), vectorValue);
    EXPECT_TRUE(SameBits(vectorValue, Vector3f(0, 5, 0)));
    Vector3f vectorTangent(1, 1, 1);
    HandleSteppedTangent(vector.GetKey(0), vector.GetKey(1), vectorTangent);
    EXPECT_TRUE(SameBits(vectorTangent, Vector3f(kAnimationCurveInf, 1, kAnimationCurveInf)));
    float floatTangent = 1.0F;
    HandleSteppedTangent(Key(0.0F, 0.0F), Key(1.0F, 0.0F, kAnimationCurveInf, 0.0F), floatTangent);
    EXPECT_EQ(floatTangent, kAnimationCurveInf);
}

// Quaternions are interpolated per component like vectors. Halfway from zero to (1, 2, -1, 4) is
// (0.5, 1, -0.5, 2), so a caller who needs a rotation has to normalise the result.
TEST(AnimationCurveTest, EvaluateClampOfVectorsAndQuaternions)
{
    const AnimationCurveTpl<Quaternionf> rotation = MakeCurve<Quaternionf>(
        {Key(0.0F, Quaternionf(0, 0, 0, 0)), Key(1.0F, Quaternionf(1, 2, -1, 4))});
    const float rows[][5] = {
        {0.5F, 0.5F, 1.0F, -0.5F, 2.0F},
        {1.0F, 1, 2, -1, 4},
        {9.0F, 1, 2, -1, 4},
        {-9.0F, 0, 0, 0, 0},
        {0.0F, 0, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row[0]);
        EXPECT_TRUE(FloatsNear(rotation.EvaluateClamp(row[0]),
                               Quaternionf(row[1], row[2], row[3], row[4]), 1e-6F));
    }
    // Without keys: zero, the all-zero quaternion rather than the identity.
    EXPECT_TRUE(SameBits(AnimationCurveTpl<Quaternionf>().EvaluateClamp(1.0F), Quaternionf()));
    EXPECT_TRUE(SameBits(AnimationCurveTpl<Vector3f>().EvaluateClamp(1.0F), Vector3f()));
    EXPECT_EQ(AnimationCurveTpl<float>().EvaluateClamp(1.0F), 0.0F);

    const AnimationCurveTpl<Vector3f> position =
        MakeCurve<Vector3f>({Key(0.0F, Vector3f(0, 0, 0), Vector3f(), Vector3f(2, 0, 0)),
                             Key(1.0F, Vector3f(1, 1, 1))});
    EXPECT_TRUE(FloatsNear(position.EvaluateClamp(0.5F), Vector3f(0.75F, 0.5F, 0.5F), 1e-6F));
}

// The keys are 0.00001 apart but the segment is computed as if it were 0.0001 wide, which keeps
// the divisions bounded. The right value 1 is therefore reached at 0.0001 and 0.5 at half that.
TEST(AnimationCurveTest, SegmentCoefficientsTreatCloseKeysAsATenThousandthApart)
{
    const AnimationCurveTpl<float> curve = MakeCurve({Key(0.0F, 0.0F), Key(0.00001F, 1.0F)});
    AnimationCurveTpl<float>::Cache cache;
    curve.CalculateCacheData(cache, 0, 1, 0.0F);
    float value;
    EvaluateCache<float>(cache, 0.0001F, value);
    EXPECT_NEAR(value, 1.0F, 1e-4F);
    EvaluateCache<float>(cache, 0.00005F, value);
    EXPECT_NEAR(value, 0.5F, 1e-4F);

    // The window lies at the keys' times moved by the offset.
    curve.CalculateCacheData(cache, 0, 1, 10.0F);
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 10.0F);
    // The window ends at the right key's own time plus the offset, not at the widened 0.0001, so
    // the widening affects the polynomial but not the times it is used for.
    EXPECT_EQ(cache.timeEnd, 10.0F + 0.00001F);

    // A segment from a key to itself is that key's value.
    curve.CalculateCacheData(cache, 1, 1, 0.0F);
    EvaluateCache<float>(cache, 0.00001F, value);
    EXPECT_EQ(value, 1.0F);
}

TEST(AnimationCurveTest, FreeFunctions)
{
    // Repeat gives results from 0 up to but not including the length, for negative input too:
    // -0.25 becomes 0.75, and 3 with length 1.5 becomes 0.
    const float repeats[][3] = {{-0.25F, 1.0F, 0.75F}, {2.5F, 1.0F, 0.5F}, {3.0F, 1.5F, 0.0F}};
    for (const auto& row : repeats)
        EXPECT_FLOAT_EQ(Repeat(row[0], row[1]), row[2]) << row[0];
    const float pingPongs[][3] = {{1.5F, 1.0F, 0.5F}, {2.5F, 1.0F, 0.5F}, {-0.25F, 1.0F, 0.25F}};
    for (const auto& row : pingPongs)
        EXPECT_FLOAT_EQ(PingPong(row[0], row[1]), row[2]) << row[0];

    // The arguments are position, left value, left out-slope, right in-slope, right value.
    // Swapping the two slopes would give 0.25 here instead of 0.75.
    EXPECT_EQ(HermiteInterpolate(0.5F, 0.0F, 2.0F, 0.0F, 1.0F), 0.75F);
    EXPECT_EQ(HermiteInterpolate(0.0F, 3.0F, 1.0F, 1.0F, 5.0F), 3.0F);
    EXPECT_EQ(HermiteInterpolate(1.0F, 3.0F, 1.0F, 1.0F, 5.0F), 5.0F);
    EXPECT_FLOAT_EQ(FrameToTime(10, 30.0F), 1.0F / 3.0F);

    struct FrameCase
    {
        float time;
        float sampleRate;
        int frame;
    };
    // Rounds to the nearest frame with halves going up, also below zero: -0.5 gives 0 and -1.5
    // gives -1, where std::round would give -1 and -2. Results beyond int stop at its limits and
    // NaN gives 0, because converting such floats directly to int is undefined.
    const FrameCase frames[] = {
        {0.0F, 30.0F, 0},          {1.0F / 3.0F, 30.0F, 10}, {0.49F / 30.0F, 30.0F, 0},
        {0.51F / 30.0F, 30.0F, 1}, {-0.5F, 1.0F, 0},         {-0.6F, 1.0F, -1},
        {-1.5F, 1.0F, -1},         {-1.6F, 1.0F, -2},        {kNaN, 30.0F, 0},
        {1e30F, 30.0F, INT_MAX},   {-1e30F, 30.0F, INT_MIN}, {1.0F, 0.0F, 0},
        {-0.5000001F, 1.0F, -1},
    };
    for (const FrameCase& row : frames)
        EXPECT_EQ(TimeToFrame(row.time, row.sampleRate), row.frame) << row.time;
}

TEST(AnimationCurveTest, FirstAndLastFrameKeysForCutting)
{
    const AnimationCurveTpl<float> curve =
        MakeCurve({Key(0.0F, 0.0F), Key(0.5F, 0.0F), Key(1.0F, 0.0F)});
    // At 30 frames a second the keys lie on frames 0, 15 and 30. The first search wants the
    // earliest key at or after the frame, the second the latest at or before it: frame 10 gives 1
    // and 0, frame 15 gives 1 for both. Where no such key exists the answer is -1.
    const int rows[][3] = {{0, 0, 0}, {10, 1, 0}, {15, 1, 1}, {30, 2, 2}, {40, -1, 2}, {-5, 0, -1}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(curve.FindFirstFrame(row[0], 30.0F), row[1]) << row[0];
        EXPECT_EQ(curve.FindLastFrame(row[0], 30.0F), row[2]) << row[0];
    }
    EXPECT_EQ(MakeCurve({}).FindFirstFrame(0, 30.0F), -1);
    EXPECT_EQ(MakeCurve({}).FindLastFrame(0, 30.0F), -1);
}

template <class T>
void ExpectSameKeys(const AnimationCurveTpl<T>& expected, const AnimationCurveTpl<T>& actual)
{
    // Stops this helper before it reads past the shorter curve. The calling test carries on, since
    // a fatal check only returns from the function it stands in.
    ASSERT_EQ(actual.GetKeyCount(), expected.GetKeyCount());
    for (int i = 0; i < expected.GetKeyCount(); ++i)
        EXPECT_TRUE(SameBits(actual.GetKey(i), expected.GetKey(i))) << "key " << i;
}

TEST(AnimationCurveTest, StoredFormIsTheKeyBlockThenTheCodesAsHeld)
{
    AnimationCurveTpl<float> curve = MakeCurve(
        {Key(0.0F, 1.0F, 2.0F, 3.0F), Key(0.5F, 4.0F, 5.0F, 6.0F)}, kWrapPingPong, kWrapLoop);
    // The layout is the key count, then time, value, in-slope and out-slope for each key, then the
    // two infinity codes. The codes are the internal ones, not the numbers callers pass to the
    // setters.
    const ByteBuilder expected = ByteBuilder()
                                     .Int32(2)
                                     .Float(0.0F)
                                     .Float(1.0F)
                                     .Float(2.0F)
                                     .Float(3.0F)
                                     .Float(0.5F)
                                     .Float(4.0F)
                                     .Float(5.0F)
                                     .Float(6.0F)
                                     .Int32(kInternalPingPong)
                                     .Int32(kInternalRepeat);
    EXPECT_EQ(ToVector(WriteToBytes(curve)), expected.Bytes());
    AnimationCurveTpl<float> read;
    // The read reports how many bytes it used: 4 + 2 · 16 + 8 = 44, so nothing is left over.
    EXPECT_EQ(ReadFromBytes(expected.Array(), read), expected.Bytes().size());
    ExpectSameKeys(curve, read);
    EXPECT_EQ(read.GetPreInfinity(), kWrapPingPong);
    EXPECT_EQ(read.GetPostInfinity(), kWrapLoop);
}

TEST(AnimationCurveTest, StoredCodesAndKeyOrderAreKeptAsRead)
{
    // Code 7 is no code: it reads and writes back unchanged and evaluates as repeat, uncached.
    const ByteBuilder stored = ByteBuilder()
                                   .Int32(3)
                                   .Float(1.0F)
                                   .Float(1.0F)
                                   .Zeros(8)
                                   .Float(0.0F)
                                   .Float(0.0F)
                                   .Zeros(8)
                                   .Float(2.0F)
                                   .Float(2.0F)
                                   .Zeros(8)
                                   .Int32(7)
                                   .Int32(7);
    AnimationCurveTpl<float> curve;
    ReadFromBytes(stored.Array(), curve);
    // Reading does not sort. Keys stored out of order stay so until Sort is called, and the
    // searches have to cope with that.
    EXPECT_EQ(Times(curve), (std::vector<float>{1.0F, 0.0F, 2.0F}));
    // The getter hides the unknown code behind a valid mode, while the bytes written next still
    // contain 7. Normalising the code on reading would change the stored data.
    EXPECT_EQ(curve.GetPreInfinity(), kWrapClampForever);
    EXPECT_EQ(ToVector(WriteToBytes(curve)), stored.Bytes());

    AnimationCurveTpl<float> sorted = MakeCurve({Key(0.0F, 0.0F), Key(1.0F, 1.0F)});
    ReadFromBytes(ByteBuilder()
                      .Int32(2)
                      .Float(0)
                      .Zeros(12)
                      .Float(1)
                      .Float(1)
                      .Zeros(8)
                      .Int32(7)
                      .Int32(7)
                      .Array(),
                  sorted);
    // 1.25 repeats to 0.25, where the ramp gives 0.15625. The miss checked below sets code 7 apart
    // from the real repeat mode, which does leave a window here.
    EXPECT_FLOAT_EQ(sorted.Evaluate(1.25F), 0.15625F);
    MoveValuesBehindTheCaches(sorted);
    EXPECT_FALSE(ServedFromCache(sorted, false, 1.25F));
}

TEST(AnimationCurveTest, VectorAndQuaternionKeysAreBlocksOfFortyAndFiftyTwoBytes)
{
    AnimationCurveTpl<Vector3f> position =
        MakeCurve<Vector3f>({Key(0.0F, Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)),
                             Key(1.0F, Vector3f(-1, -2, -3))});
    const dynamic_array<unsigned char> positionBytes = WriteToBytes(position);
    // The count, two keys of 4 + 3 · 12 = 40 bytes, and the two codes. Quaternion keys take 4 + 3
    // · 16 = 52 bytes, and neither layout has padding between keys.
    EXPECT_EQ(positionBytes.size(), 4u + 2u * 40u + 8u);
    AnimationCurveTpl<Vector3f> positionRead;
    EXPECT_EQ(ReadFromBytes(positionBytes, positionRead), positionBytes.size());
    ExpectSameKeys(position, positionRead);

    AnimationCurveTpl<Quaternionf> rotation = MakeCurve<Quaternionf>(
        {Key(0.0F, Quaternionf(0, 0, 0, 1)), Key(0.5F, Quaternionf(1, 0, 0, 0)),
         Key(1.0F, Quaternionf(0, 1, 0, 0), Quaternionf(kAnimationCurveInf, 0, 0, 0),
             Quaternionf())});
    const dynamic_array<unsigned char> rotationBytes = WriteToBytes(rotation);
    EXPECT_EQ(rotationBytes.size(), 4u + 3u * 52u + 8u);
    AnimationCurveTpl<Quaternionf> rotationRead;
    EXPECT_EQ(ReadFromBytes(rotationBytes, rotationRead), rotationBytes.size());
    ExpectSameKeys(rotation, rotationRead);
}

TEST(AnimationCurveTest, TypeTreeNamesTheCurveAndItsKeys)
{
    typedef std::vector<std::pair<std::string, std::string>> Names;
    // In the same order as the trees below, which are matched to these by index.
    const Names keyNames[] = {
        {{"time", "float"}, {"value", "float"}, {"inSlope", "float"}, {"outSlope", "float"}},
        {{"time", "float"},
         {"value", "Vector3f"},
         {"inSlope", "Vector3f"},
         {"outSlope", "Vector3f"}},
        {{"time", "float"},
         {"value", "Quaternionf"},
         {"inSlope", "Quaternionf"},
         {"outSlope", "Quaternionf"}},
    };
    AnimationCurveTpl<float> floats;
    AnimationCurveTpl<Vector3f> vectors;
    AnimationCurveTpl<Quaternionf> rotations;
    const TypeTree trees[] = {DescribeValue(floats), DescribeValue(vectors),
                              DescribeValue(rotations)};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const TypeTree& tree = trees[i];
        EXPECT_EQ(tree.m_TypeName, "AnimationCurve");
        EXPECT_EQ(tree.m_Version, 2);
        EXPECT_EQ(
            ChildNames(tree),
            (Names{{"m_Curve", "vector"}, {"m_PreInfinity", "int"}, {"m_PostInfinity", "int"}}));
        for (const TypeTree& field : tree.m_Children)
            EXPECT_EQ(field.m_MetaFlags & kMetaHidden, kMetaHidden) << field.m_FieldName;
        // The first child of m_Curve is the array node, which holds the size and a sample element
        // describing one key.
        const TypeTree& array = Child(Child(tree, 0), 0);
        EXPECT_EQ(ChildNames(array), (Names{{"size", "SInt32"}, {"data", "Keyframe"}}));
        EXPECT_EQ(ChildNames(Child(array, 1)), keyNames[i]);
    }
}

// A record whose curve's keys come from the default resource image.
struct ImageCurve
{
    AnimationCurveTpl<float> curve;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Has to come before the curve is transferred, since the curve takes its keys from
        // whichever image is active at that moment.
        transfer.GetCachedReader().SetActiveResourceImage(kDefaultResourceImage);
        transfer.Transfer(curve, "curve");
    }
};

// A curve read with its keys in place from a resource image file holding the keys given; the
// image lives as long as this.
class CurveFromImage
{
public:
    // Writes the keys to a file, opens that as the image, then reads a curve from a 16-byte stream
    // holding the key count, an offset of 0 and the two codes. The stream itself contains no keys;
    // they are found at the start of the image.
    CurveFromImage(const ByteBuilder& keys, int keyCount, int postInfinity)
        : m_Keys(keys.Bytes())
    {
        const std::string path = m_Folder / "level0.res";
        // The file must be complete before the image opens it. The check is not fatal because
        // ASSERT macros return from the function and cannot be used in a constructor.
        EXPECT_TRUE(WriteBytesToFile(m_Keys.data(), m_Keys.size(), path));
        m_Image = std::make_unique<ResourceImage>(path, false);
        ResourceImageGroup images;
        images.resourceImages[kDefaultResourceImage] = m_Image.get();
        const dynamic_array<unsigned char> stored = ByteBuilder()
                                                        .Int32(keyCount)
                                                        .Int32(0)
                                                        .Int32(kInternalClamp)
                                                        .Int32(postInfinity)
                                                        .Array();
        MemoryCacheReader store(stored);
        StreamedBinaryRead<false> transfer;
        transfer.GetCachedReader().InitRead(store, 0, stored.size());
        transfer.GetCachedReader().InitResourceImages(images);
        m_Read.Transfer(transfer);
        EXPECT_EQ(transfer.GetCachedReader().End(), stored.size());
    }

    AnimationCurveTpl<float>& Curve() { return m_Read.curve; }
    const void* ImageData() const { return m_Image->GetData(); }
    // Compares the image with the bytes first written, so an edit made directly in the borrowed
    // memory would show up.
    bool ImageUnchanged() const
    {
        return std::vector<uint8_t>(m_Image->GetData(), m_Image->GetData() + m_Keys.size()) ==
               m_Keys;
    }

private:
    // The order of the members matters. They are destroyed in reverse, so the curve goes before
    // the image its keys point into, and the image before the folder that holds its file.
    TemporaryFolder m_Folder;
    std::vector<uint8_t> m_Keys;
    std::unique_ptr<ResourceImage> m_Image;
    ImageCurve m_Read;
};

TEST(AnimationCurveTest, KeysAreTakenInPlaceFromAResourceImage)
{
    CurveFromImage image(
        ByteBuilder().Float(0.0F).Float(0.0F).Zeros(8).Float(1.0F).Float(1.0F).Zeros(8), 2,
        kInternalRepeat);
    AnimationCurveTpl<float>& curve = image.Curve();

    ASSERT_EQ(curve.GetKeyCount(), 2);
    // The keys are borrowed: the curve points at the image's memory and must not outlive it or
    // write to it.
    EXPECT_FALSE(curve.GetKeys().owns_data());
    EXPECT_EQ(static_cast<const void*>(curve.GetKeys().data()), image.ImageData());
    EXPECT_EQ(curve.GetPostInfinity(), kWrapLoop);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25F), 0.15625F);

    // An edit copies the keys out of the image, which stays as it was.
    EXPECT_EQ(curve.AddKey(Key(2.0F, 2.0F)), 2);
    EXPECT_TRUE(curve.GetKeys().owns_data());
    EXPECT_TRUE(image.ImageUnchanged());
}

TEST(AnimationCurveTest, DroppingKeysWithoutAFiniteTimeCopiesThemOutOfAResourceImage)
{
    CurveFromImage image(ByteBuilder()
                             .Float(0.0F)
                             .Float(0.0F)
                             .Zeros(8)
                             .Float(1.0F)
                             .Float(1.0F)
                             .Zeros(8)
                             .Float(kAnimationCurveInf)
                             .Float(2.0F)
                             .Zeros(8),
                         3, kInternalClamp);
    AnimationCurveTpl<float>& curve = image.Curve();
    // If the keys were already owned, the later check for a copy would prove nothing, so the test
    // stops here.
    ASSERT_FALSE(curve.GetKeys().owns_data());
    curve.DropKeysWithoutFiniteTime();

    // Only the key at infinity is gone; the two finite ones keep their order and their exact
    // contents.
    ExpectSameKeys(Ramp(), curve);
    EXPECT_TRUE(curve.GetKeys().owns_data());
    EXPECT_TRUE(image.ImageUnchanged());
}
} // namespace
