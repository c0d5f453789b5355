#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Fuzz/AnimationCurveFuzzInput.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

// One input is the stored form of a float, a vector and a quaternion curve, one after the other,
// read from small memory blocks as from a downloaded clip, then the evaluation times and edit
// arguments. Each curve is evaluated by every evaluation at hostile fixed times, at the input's
// times and at runs of nearby times after them, then edited (cut to frames, looped, smoothed,
// keys added and moved, combined, sorted) and evaluated again. Whatever the keys, nothing may
// read outside the key array or hang; keys in order with moderate finite fields must evaluate to
// finite values at moderate times, wrap into their range, keep their keys when one is moved and
// keep two keys when a cut succeeds.

namespace
{
const size_t kBlockSize = 64;
const float kInfinity = std::numeric_limits<float>::infinity();
const float kModerateKey = 1e4F;
const float kModerateTime = 1e6F;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class T>
constexpr int kComponents = static_cast<int>(sizeof(T) / sizeof(float));

template <class T>
float Component(const T& value, int component)
{
    float result;
    std::memcpy(&result, reinterpret_cast<const char*>(&value) + component * sizeof(float),
                sizeof(float));
    return result;
}

bool IsModerate(float x, float limit)
{
    return std::abs(x) <= limit;
}

// Key times in order, none NaN.
template <class T>
bool IsOrdered(const AnimationCurveTpl<T>& curve)
{
    float previous = -kInfinity;
    for (const KeyframeTpl<T>& key : curve.GetKeys())
    {
        if (!(key.time >= previous))
            return false;
        previous = key.time;
    }
    return true;
}

// Keys in time order whose fields are moderate and finite; a slope may be +infinity (a step).
template <class T>
bool IsTame(const AnimationCurveTpl<T>& curve)
{
    if (!IsOrdered(curve))
        return false;
    for (const KeyframeTpl<T>& key : curve.GetKeys())
    {
        if (!IsModerate(key.time, kModerateKey))
            return false;
        for (int i = 0; i < kComponents<T>; ++i)
        {
            const float in = Component(key.inSlope, i);
            const float out = Component(key.outSlope, i);
            if (!IsModerate(Component(key.value, i), kModerateKey) ||
                !(in == kInfinity || IsModerate(in, kModerateKey)) ||
                !(out == kInfinity || IsModerate(out, kModerateKey)))
                return false;
        }
    }
    return true;
}

template <class T>
void CheckFinite(const T& value)
{
    for (int i = 0; i < kComponents<T>; ++i)
        Check(std::isfinite(Component(value, i)));
}

std::vector<float> EvaluationTimes(const AnimationCurveFuzzParameters& parameters,
                                   const std::pair<float, float>& range)
{
    std::vector<float> times = {std::numeric_limits<float>::quiet_NaN(),
                                kInfinity,
                                -kInfinity,
                                FLT_MAX,
                                -FLT_MAX,
                                1e30F,
                                -1e30F,
                                kModerateTime,
                                -kModerateTime,
                                0.0F,
                                -0.0F,
                                1e-30F,
                                range.first,
                                range.second,
                                std::nextafter(range.first, -kInfinity),
                                std::nextafter(range.second, kInfinity)};
    for (float t : parameters.times)
    {
        for (int step = 0; step < 8; ++step)
            times.push_back(t + static_cast<float>(step) / 60.0F);
    }
    return times;
}

template <class T>
void Evaluate(const AnimationCurveTpl<T>& curve, const std::vector<float>& times)
{
    const bool tame = IsTame(curve);
    const std::pair<float, float> range = curve.GetRange();
    for (float t : times)
    {
        const bool checked = tame && IsModerate(t, kModerateTime);
        const T clamped = curve.EvaluateClamp(t);
        if (checked)
            CheckFinite(clamped);
        if constexpr (std::is_same_v<T, float>)
        {
            const float wrapped = curve.Evaluate(t);
            float uncached;
            curve.EvaluateWithoutCache(t, uncached);
            const float time = curve.WrapTime(t);
            if (checked)
            {
                CheckFinite(wrapped);
                CheckFinite(uncached);
                Check(curve.GetKeyCount() == 0 || (range.first <= time && time <= range.second));
            }
        }
    }
}

int KeyIndex(const AnimationCurveFuzzParameters& parameters, int count)
{
    return static_cast<int>(static_cast<uint32_t>(parameters.key) % static_cast<uint32_t>(count));
}

// The edits every value type has: cutting, looping and loop smoothing.
template <class T>
void EditShared(AnimationCurveTpl<T>& curve, const AnimationCurveFuzzParameters& parameters)
{
    const bool tame = IsTame(curve);
    const bool kept = ClipAnimationCurve(curve, parameters.startFrame, parameters.endFrame,
                                         parameters.sampleRate);
    Check(kept || curve.GetKeyCount() == 0);
    if (kept && tame)
        Check(curve.GetKeyCount() >= 2);
    AddLoopingFrame(curve, parameters.loopFrame, parameters.sampleRate);
    if (curve.GetKeyCount() > 0)
        RecalculateSplineSlopeLoop(curve, KeyIndex(parameters, curve.GetKeyCount()),
                                   parameters.bias);
}

void EditFloat(AnimationCurveTpl<float>& curve, const AnimationCurveFuzzParameters& parameters)
{
    if (curve.GetKeyCount() > 0)
    {
        const int count = curve.GetKeyCount();
        const bool ordered = IsOrdered(curve);
        const int moved = MoveCurveKey(curve, KeyIndex(parameters, count),
                                       KeyframeTpl<float>(parameters.keyTime, parameters.bias));
        Check(curve.GetKeyCount() == count && moved >= 0 && moved < count);
        if (ordered)
            Check(IsOrdered(curve));
        RecalculateSplineSlope(curve, KeyIndex(parameters, count), parameters.bias);
    }
    const int added = AddKeySmoothTangents(curve, parameters.times[0], parameters.times[1]);
    Check(added >= -1 && added < curve.GetKeyCount());
    ScaleCurveTime(curve, parameters.bias);
    curve.Sort();
    const dynamic_array<KeyframeTpl<float>>& keys = curve.GetKeys();
    for (size_t i = 1; i < keys.size(); ++i)
        Check(std::isnan(keys[i].time) ||
              (!std::isnan(keys[i - 1].time) && keys[i - 1].time <= keys[i].time));
}

void EditRotation(AnimationCurveTpl<Quaternionf>& curve,
                  const AnimationCurveFuzzParameters& parameters)
{
    EnsureQuaternionContinuityAndRecalculateSlope(curve);
    EnsureQuaternionContinuityLoopFrame(curve);
    if (curve.GetKeyCount() > 0)
        RecalculateSplineSlopeT(curve, KeyIndex(parameters, curve.GetKeyCount()), parameters.bias);
}

template <class T>
void Exercise(AnimationCurveTpl<T>& curve, const AnimationCurveTpl<float>& channel,
              const AnimationCurveFuzzParameters& parameters)
{
    Evaluate(curve, EvaluationTimes(parameters, curve.GetRange()));
    EditShared(curve, parameters);
    if constexpr (std::is_same_v<T, float>)
        EditFloat(curve, parameters);
    else
        CombineCurve(channel, parameters.key & 3, curve);
    if constexpr (std::is_same_v<T, Quaternionf>)
        EditRotation(curve, parameters);
    Evaluate(curve, EvaluationTimes(parameters, curve.GetRange()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader's messages are expected; keep them off the fuzzer's output.
    static FILE* quiet = fopen("/dev/null", "w");
    gConsoleFile = quiet;

    FuzzInputBlocks blocks(data, size, kBlockSize);
    AnimationCurveTpl<float> floats;
    AnimationCurveTpl<Vector3f> vectors;
    AnimationCurveTpl<Quaternionf> rotations;
    StreamedBinaryRead<false> transfer;
    CachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(blocks.GetSource(), 0, size);
    transfer.Transfer(floats, "floats");
    transfer.Transfer(vectors, "vectors");
    transfer.Transfer(rotations, "rotations");
    const size_t end = std::min(reader.End(), size);

    AnimationCurveFuzzParameters parameters = {};
    std::memcpy(&parameters, data + end, std::min(size - end, sizeof(parameters)));

    const AnimationCurveTpl<float> channel = floats;
    Exercise(floats, channel, parameters);
    Exercise(vectors, channel, parameters);
    Exercise(rotations, channel, parameters);
    return 0;
}
