/*
 * Times the evaluation of animation curves against a hand-written segment search and Hermite
 * formula, at frame-by-frame, clamped and random times. The key builders fill a curve and a
 * matching list of key times; the plain side searches the list, then reads the keys from the curve
 * itself. Run compares two evaluators once over the whole time list, then times the first alone,
 * so the halves of a pair pass the same evaluators in opposite order. The key sets are built at
 * first use, the time lists before main.
 */
#include "Bench/Support/BenchmarkMain.h"
#include "Runtime/Animation/AnimationCurve.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// The keyframed curve beside a plain cubic loop over the same keys in the same run: the plain
// side finds the segment with std::upper_bound on the key times and interpolates it with
// HermiteInterpolate from the segment's slopes. Every pair first checks that both sides agree
// within 1e-5 at every time it evaluates.

namespace
{
const int kKeyCount = 31;
const float kTwoPi = 6.2831853F;

// times[i] must equal the time of the curve's key i: PlainEvaluate finds an index in times and
// uses it on the curve.
template <class T>
struct Keys
{
    AnimationCurveTpl<T> curve;
    std::vector<float> times;
};

// 31 keys over one second on a sine, with its slopes.
Keys<float> FloatKeys()
{
    Keys<float> keys;
    for (int i = 0; i < kKeyCount; ++i)
    {
        const float t = static_cast<float>(i) / (kKeyCount - 1);
        KeyframeTpl<float> key(t, std::sin(kTwoPi * t));
        key.inSlope = key.outSlope = kTwoPi * std::cos(kTwoPi * t);
        keys.curve.GetKeys().push_back(key);
        keys.times.push_back(t);
    }
    // The last key is at exactly 1 s, so the loop's period is the 1.0 that PlainLooping repeats
    // by. No time used here is negative, so only the end needs a wrap mode.
    keys.curve.SetPostInfinity(kWrapLoop);
    return keys;
}

// A full turn about x, stored with half angles: at t = 1 the half angle is pi, which gives (0, 0,
// 0, -1), the opposite sign of the first key but the same rotation.
Keys<Quaternionf> RotationKeys()
{
    Keys<Quaternionf> keys;
    for (int i = 0; i < kKeyCount; ++i)
    {
        const float t = static_cast<float>(i) / (kKeyCount - 1);
        const float angle = kTwoPi * t * 0.5F;
        KeyframeTpl<Quaternionf> key(t, Quaternionf(std::sin(angle), 0.0F, 0.0F, std::cos(angle)));
        // The half angle grows by pi each second, so by the chain rule every component's slope
        // carries that factor.
        key.inSlope = key.outSlope =
            Quaternionf(std::cos(angle), 0.0F, 0.0F, -std::sin(angle)) * (kTwoPi * 0.5F);
        keys.curve.GetKeys().push_back(key);
        keys.times.push_back(t);
    }
    return keys;
}

// Four seconds at 60 frames a second: the curve repeats every second.
std::vector<float> NearbyTimes(float length)
{
    std::vector<float> times;
    for (int frame = 0; frame < static_cast<int>(60.0F * length); ++frame)
        times.push_back(static_cast<float>(frame) / 60.0F);
    return times;
}

std::vector<float> RandomTimes()
{
    // The fixed seed gives both halves of a pair the same times in the same order.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> time(0.0F, 1.0F);
    std::vector<float> times(240);
    for (float& t : times)
        t = time(random);
    return times;
}

template <class T>
T PlainEvaluate(const Keys<T>& keys, float t)
{
    // upper_bound gives the first key later than t, so the segment starts one before it: t = 0.5
    // gives 16 and segment 15. At t = 1 it gives 31, and the clamp picks segment 29, the last one
    // with a key on its right.
    const int upper = static_cast<int>(std::upper_bound(keys.times.begin(), keys.times.end(), t) -
                                       keys.times.begin());
    const int lhs = std::clamp(upper - 1, 0, kKeyCount - 2);
    const KeyframeTpl<T>& left = keys.curve.GetKey(lhs);
    const KeyframeTpl<T>& right = keys.curve.GetKey(lhs + 1);
    const float dx = right.time - left.time;
    const float s = (t - left.time) / dx;
    // The stored slopes are per second; multiplied by dx they are per unit of s, which runs from 0
    // to 1 over the segment.
    return HermiteInterpolate(s, left.value, left.outSlope * dx, right.inSlope * dx, right.value);
}

float PlainLooping(const Keys<float>& keys, float t)
{
    return PlainEvaluate(keys, Repeat(t, 1.0F));
}

float CurveLooping(const Keys<float>& keys, float t)
{
    return keys.curve.Evaluate(t);
}

float CurveWithoutCache(const Keys<float>& keys, float t)
{
    float value;
    keys.curve.EvaluateWithoutCache(t, value);
    return value;
}

Quaternionf CurveClamp(const Keys<Quaternionf>& keys, float t)
{
    return keys.curve.EvaluateClamp(t);
}

float Difference(float a, float b)
{
    return std::abs(a - b);
}

// Compares component by component, so q and -q count as different: both evaluators must return the
// same sign.
float Difference(const Quaternionf& a, const Quaternionf& b)
{
    return std::max(
        {std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z), std::abs(a.w - b.w)});
}

template <class T, T (*Evaluate)(const Keys<T>&, float), T (*Reference)(const Keys<T>&, float)>
void Run(benchmark::State& state, const Keys<T>& keys, const std::vector<float>& times)
{
    for (float t : times)
    {
        if (Difference(Evaluate(keys, t), Reference(keys, t)) > 1e-5F)
        {
            state.SkipWithError("the curve and the plain loop disagree");
            return;
        }
    }
    for (auto _ : state)
    {
        for (float t : times)
        {
            T value = Evaluate(keys, t);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * times.size()));
}

// Made on first use, once the memory manager that the key arrays allocate from is up.
const Keys<float>& SineKeys()
{
    static const Keys<float> keys = FloatKeys();
    return keys;
}
const Keys<Quaternionf>& TurnKeys()
{
    static const Keys<Quaternionf> keys = RotationKeys();
    return keys;
}
const std::vector<float> kNearbyTimes = NearbyTimes(4.0F);
// Sixty times, 0 to 59/60, all short of the last key.
const std::vector<float> kClampTimes = NearbyTimes(1.0F);
const std::vector<float> kRandomTimes = RandomTimes();

void BM_CurveNearbyTimes_Curve(benchmark::State& state)
{
    Run<float, CurveLooping, PlainLooping>(state, SineKeys(), kNearbyTimes);
}
void BM_CurveNearbyTimes_Plain(benchmark::State& state)
{
    Run<float, PlainLooping, CurveLooping>(state, SineKeys(), kNearbyTimes);
}
void BM_QuaternionCurveClamp_Curve(benchmark::State& state)
{
    Run<Quaternionf, CurveClamp, PlainEvaluate<Quaternionf>>(state, TurnKeys(), kClampTimes);
}
void BM_QuaternionCurveClamp_Plain(benchmark::State& state)
{
    Run<Quaternionf, PlainEvaluate<Quaternionf>, CurveClamp>(state, TurnKeys(), kClampTimes);
}
// The random times lie within the curve's one second, so the plain side needs no Repeat before its
// search.
void BM_CurveRandomTimes_Curve(benchmark::State& state)
{
    Run<float, CurveLooping, PlainEvaluate<float>>(state, SineKeys(), kRandomTimes);
}
void BM_CurveRandomTimes_Plain(benchmark::State& state)
{
    Run<float, PlainEvaluate<float>, CurveLooping>(state, SineKeys(), kRandomTimes);
}
void BM_CurveWithoutCache_Curve(benchmark::State& state)
{
    Run<float, CurveWithoutCache, PlainEvaluate<float>>(state, SineKeys(), kRandomTimes);
}
void BM_CurveWithoutCache_Plain(benchmark::State& state)
{
    Run<float, PlainEvaluate<float>, CurveWithoutCache>(state, SineKeys(), kRandomTimes);
}
} // namespace

BENCHMARK(BM_CurveNearbyTimes_Curve);
BENCHMARK(BM_CurveNearbyTimes_Plain);
BENCHMARK(BM_QuaternionCurveClamp_Curve);
BENCHMARK(BM_QuaternionCurveClamp_Plain);
BENCHMARK(BM_CurveRandomTimes_Curve);
BENCHMARK(BM_CurveRandomTimes_Plain);
BENCHMARK(BM_CurveWithoutCache_Curve);
BENCHMARK(BM_CurveWithoutCache_Plain);

VEKTU_BENCHMARK_MAIN()
