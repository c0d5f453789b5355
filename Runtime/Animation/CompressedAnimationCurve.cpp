/*
 * Converts a rotation curve to packed vectors and back. Compression stores times as differences of
 * hundredths, then the values, then the slopes flattened into one float list, and copies the wrap
 * codes and path. Decompression runs in the same order, because restoring the times is what sizes
 * the key array that values and slopes are then written into. FindFault has to pass first:
 * decompression indexes the slopes by the key count and checks nothing itself.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Six bits leave 64 levels for a slope, spread over the one range that all slopes of the curve
// share.
const int kSlopeBitSize = 6;
const int kFloatsPerQuaternion = 4;

// (time - base) in hundredths of a second, truncated; what 32 bits cannot hold is clamped and a
// NaN is 0.
uint32_t Hundredths(float time, float base)
{
    // With a base of -0.25, a key at 0.5 gives 75.
    const float hundredths = (time - base) * 100.0F;
    // Negated so that a NaN, which fails every comparison, also ends here as 0.
    if (!(hundredths > 0.0F))
        return 0;
    // Must come before the cast: converting a float that does not fit the integer type is
    // undefined behaviour.
    if (hundredths >= 4294967296.0F)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(hundredths);
}

// The slope floats in packing order: every key's in-slope, then, unless each key's out-slope
// equals its in-slope, every key's out-slope.
std::vector<float> SlopeFloats(const AnimationCurveTpl<Quaternionf>& curve)
{
    // Two keys give 8 floats when the slopes match and 16 when they do not. A NaN slope never
    // equals itself, so a single one forces the longer form.
    const int count = curve.GetKeyCount();
    bool outEqualsIn = true;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < kFloatsPerQuaternion; ++c)
            outEqualsIn = outEqualsIn && curve.GetKey(i).outSlope[c] == curve.GetKey(i).inSlope[c];
    std::vector<float> floats;
    floats.reserve(size_t(count) * (outEqualsIn ? 4 : 8));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < kFloatsPerQuaternion; ++c)
            floats.push_back(curve.GetKey(i).inSlope[c]);
    if (!outEqualsIn)
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < kFloatsPerQuaternion; ++c)
                floats.push_back(curve.GetKey(i).outSlope[c]);
    return floats;
}

// One infinite slope would make the shared range infinite and every slope decode to NaN: the
// slopes that are not finite take the nearest end of the finite ones' range (NaN its start).
void KeepNonFiniteOutOfRange(std::vector<float>& floats)
{
    // The range starts inverted, so it stays inverted only when no finite slope was found; then
    // both ends become 0 and so does every slope.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -minimum;
    for (float value : floats)
        if (std::isfinite(value))
        {
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    if (minimum > maximum)
        minimum = maximum = 0.0F;
    // For -1, 3, infinity and NaN the range is -1 to 3, and the last two become 3 and -1.
    for (float& value : floats)
        if (!std::isfinite(value))
            value = value > 0.0F ? maximum : minimum;
}
} // namespace

template <class T>
void CompressedAnimationCurve::CompressTimeKeys(const AnimationCurveTpl<T>& curve)
{
    const int count = curve.GetKeyCount();
    // Starts at 0 and only moves down, so a curve whose first key comes late keeps its offset.
    float base = 0.0F;
    for (int i = 0; i < count; ++i)
        if (curve.GetKey(i).time < base)
            base = curve.GetKey(i).time;
    std::vector<uint32_t> differences(static_cast<size_t>(count));
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t hundredths = Hundredths(curve.GetKey(i).time, base);
        // Unsigned wrap-around: the running sum of the differences gives back every time, in
        // order or not.
        differences[size_t(i)] = hundredths - previous;
        previous = hundredths;
    }
    m_Times.PackInts(differences.data(), static_cast<uint32_t>(count));
}

template <class T>
void CompressedAnimationCurve::DecompressTimeKeys(AnimationCurveTpl<T>& curve) const
{
    const uint32_t count = m_Times.GetNumItems();
    std::vector<uint32_t> differences(count);
    m_Times.UnpackInts(differences.data());
    typename AnimationCurveTpl<T>::KeyframeContainer& keys = curve.GetKeys();
    // Only the times are filled here; values and slopes are the caller's to write afterwards.
    keys.resize_initialized(count);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Wraps modulo 2^32 as the packing did: times 0.5 and 0.25 are stored as 50 and
        // 4294967271, which sum to 50 and then 25.
        sum += differences[i];
        // A double holds any 32-bit sum exactly, while a float would already round sums above
        // 16777216.
        keys[i].time = static_cast<float>(double(sum) * 0.01);
    }
    curve.InvalidateCache();
}

// The template bodies live in this source file, so another curve type needs its own pair of
// instantiations here to link.
template void CompressedAnimationCurve::CompressTimeKeys(const AnimationCurveTpl<Quaternionf>&);
template void CompressedAnimationCurve::DecompressTimeKeys(AnimationCurveTpl<Quaternionf>&) const;

void CompressedAnimationCurve::CompressQuatCurve(const AnimationClip::QuaternionCurve& record)
{
    const AnimationCurveTpl<Quaternionf>& curve = record.curve;
    const int count = curve.GetKeyCount();
    CompressTimeKeys(curve);

    std::vector<Quaternionf> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = curve.GetKey(i).value;
    m_Values.PackQuats(values.data(), static_cast<uint32_t>(count));

    // Works on a copy, so replacing the non-finite slopes leaves the record as it was.
    std::vector<float> slopes = SlopeFloats(curve);
    KeepNonFiniteOutOfRange(slopes);
    m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), static_cast<int>(slopes.size()),
                        kSlopeBitSize, false);

    m_PreInfinity = curve.GetInternalPreInfinity();
    m_PostInfinity = curve.GetInternalPostInfinity();
    m_Path = record.path;
}

bool CompressedAnimationCurve::FindFault(const char** fault) const
{
    // Widened to 64 bits so the products below cannot wrap: in 32 bits, 8 times 536870912 keys
    // would come out as 0 and match an empty slope vector. A curve with no keys at all passes.
    const uint64_t keys = m_Times.GetNumItems();
    const uint64_t slopes = m_Slopes.GetNumItems();
    if (!m_Times.IsConsistent() || !m_Values.IsConsistent() || !m_Slopes.IsConsistent())
        *fault = "a packed vector holds fewer bytes than its items need";
    else if (m_Values.GetNumItems() != keys)
        *fault = "it has not one value a key time";
    else if (slopes != 4 * keys && slopes != 8 * keys)
        *fault = "it has not 4 or 8 slope floats a key";
    else
        return false;
    return true;
}

void CompressedAnimationCurve::DecompressQuatCurve(AnimationClip::QuaternionCurve& record) const
{
    AnimationCurveTpl<Quaternionf>& curve = record.curve;
    DecompressTimeKeys(curve);
    const uint32_t count = m_Values.GetNumItems();

    std::vector<Quaternionf> values(count);
    m_Values.UnpackQuats(values.data());
    for (uint32_t i = 0; i < count; ++i)
        curve.GetKey(int(i)).value = values[i];

    std::vector<float> slopes(m_Slopes.GetNumItems());
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, -1);
    // The slope count alone tells the two layouts apart; no flag is stored.
    const bool separateOutSlopes = slopes.size() == size_t(8) * count;
    for (uint32_t i = 0; i < count; ++i)
    {
        KeyframeTpl<Quaternionf>& key = curve.GetKey(int(i));
        const float* in = slopes.data() + size_t(4) * i;
        // Out-slopes follow the whole block of in-slopes: with 3 keys, key 1 reads its in-slope at
        // 4 and its out-slope at 16. Without that block both slopes read the same floats.
        const float* out = separateOutSlopes ? in + size_t(4) * count : in;
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }

    curve.SetInternalPreInfinity(m_PreInfinity);
    curve.SetInternalPostInfinity(m_PostInfinity);
    record.path = m_Path;
}
