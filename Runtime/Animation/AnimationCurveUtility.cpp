/*
 * Edits keyframe arrays directly and derives slopes and split points from cubic Hermite segments.
 * The in-between key calculation is the common core: cutting a curve to frames uses it for the cut
 * ends, and combining curves uses it in both directions, to add missing times to the target and to
 * sample the source. Slope smoothing rests on chords between neighbouring keys, either open or
 * wrapped across a loop. Code that writes to the key array itself must invalidate the curve's
 * cache afterwards, because cached lookups depend on key positions, times and slopes.
 */
#include "Runtime/Animation/AnimationCurveUtility.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Source and target keys closer than this share a time when curves are combined.
const float kCombineTimeTolerance = 0.000002F;
// A key moved closer than this to another keeps its old time.
const float kMoveTimeTolerance = 0.00001F;
// Segments not longer than this get the steep slope below instead of a derivative.
const float kShortSegment = 1.7453293e-07F;
const float kShortSegmentSlope = 5729578.0F;

// Counts components by size, so it holds only for types made of nothing but floats. CombineCurve
// uses it as the bound for its component index.
template <class T>
constexpr int kComponentCount = static_cast<int>(sizeof(T) / sizeof(float));

template <class T>
T AllComponents(float value)
{
    // The branch must be settled at compile time, since a plain float cannot be indexed as the
    // other branch does.
    if constexpr (std::is_same_v<T, float>)
    {
        return value;
    }
    else
    {
        T result;
        for (int component = 0; component < kComponentCount<T>; ++component)
            result[component] = value;
        return result;
    }
}

// The two chords around a key, weighted by bias.
template <class T>
T BlendChords(const T& previous, float previousTime, const KeyframeTpl<T>& key, const T& next,
              float nextTime, float bias)
{
    // The two weights add up to 1: with bias 0.5, chords of 2 and 4 give 0.75 * 2 + 0.25 * 4 =
    // 2.5. A chord too short in time counts as zero and its weight is not handed to the other one.
    return SafeDeltaDivide(key.value - previous, key.time - previousTime) * ((bias + 1.0F) * 0.5F) +
           SafeDeltaDivide(next - key.value, nextTime - key.time) * ((1.0F - bias) * 0.5F);
}

template <class T>
void SetBothSlopes(AnimationCurveTpl<T>& curve, int key, const T& slope)
{
    curve.GetKey(key).inSlope = slope;
    curve.GetKey(key).outSlope = slope;
    curve.InvalidateCache();
}

template <class T>
KeyframeTpl<T> FlatCopy(const KeyframeTpl<T>& key, float time)
{
    // Only time and value are passed on, so the slopes of the copied key are dropped.
    return KeyframeTpl<T>(time, key.value);
}

// Keeps a frame between the frames of the first and the last key.
int ClampFrame(int frame, int first, int last)
{
    if (frame < first)
        return first;
    return frame > last ? last : frame;
}

template <class T>
void EmptyCurve(AnimationCurveTpl<T>& curve)
{
    curve.GetKeys().clear();
    curve.InvalidateCache();
}

bool SharesTime(float a, float b)
{
    return std::abs(a - b) <= kCombineTimeTolerance;
}

// Adds to the target a key, on its own curve's shape, at every source time it lacks.
template <class T>
void MergeKeyTimes(const AnimationCurveTpl<float>& source, AnimationCurveTpl<T>& target)
{
    // The hint carries the last found segment from one source key to the next. Each insertion
    // shifts key indices, so it is invalidated after every AddKey.
    typename AnimationCurveTpl<T>::Cache hint;
    for (const KeyframeTpl<float>& sourceKey : source.GetKeys())
    {
        const float t = sourceKey.time;
        // A target with one key has no segment to search, and its value is constant, so that key
        // is repeated at the new time. The target must hold at least one key here, which
        // CombineCurve ensures by handling an empty one itself.
        if (target.GetKeyCount() < 2)
        {
            KeyframeTpl<T> moved = target.GetKey(0);
            moved.time = t;
            target.AddKey(moved);
            hint.Invalidate();
            continue;
        }
        const int lhs = target.FindIndex(hint, t);
        hint.index = lhs;
        if (SharesTime(t, target.GetKey(lhs).time) || SharesTime(t, target.GetKey(lhs + 1).time))
            continue;
        // Splitting the target's own segment gives all its components a value and slope at this
        // time. The caller then overwrites just one component, so the others keep their shape.
        target.AddKey(CalculateInbetweenKey(target.GetKey(lhs), target.GetKey(lhs + 1), t));
        hint.Invalidate();
    }
}

// The source's key at the time: its own key when one lies there, else the in-between key.
KeyframeTpl<float> SourceKeyAt(const AnimationCurveTpl<float>& source,
                               AnimationCurveTpl<float>::Cache& hint, float t)
{
    const int count = source.GetKeyCount();
    if (count == 0)
        return KeyframeTpl<float>(t, 0.0F);
    if (count == 1)
        return FlatCopy(source.GetKey(0), t);
    const int lhs = source.FindIndex(hint, t);
    hint.index = lhs;
    const KeyframeTpl<float>& left = source.GetKey(lhs);
    const KeyframeTpl<float>& right = source.GetKey(lhs + 1);
    // Returning the existing key keeps its separate in and out slopes; an in-between key would
    // have one slope for both sides.
    if (SharesTime(t, left.time))
        return left;
    if (SharesTime(t, right.time))
        return right;
    return CalculateInbetweenKey(left, right, t);
}

template <class T>
void WriteComponent(KeyframeTpl<T>& key, int component, const KeyframeTpl<float>& source)
{
    key.value[component] = source.value;
    key.inSlope[component] = source.inSlope;
    key.outSlope[component] = source.outSlope;
}
} // namespace

template <class T>
T SafeDeltaDivide(const T& y, float x)
{
    // A NaN x fails this comparison too and gives zero.
    if (std::abs(x) > 0.00001F)
        return y / x;
    return Zero<T>();
}

template <class T>
T HermiteInterpolateDerived(float s, const T& p0, const T& m0, const T& m1, const T& p1)
{
    // At s = 0 the weights leave just m0 and at s = 1 just m1. The result is per unit of s, so a
    // caller who wants a slope over time divides by the segment's length.
    const float s2 = s * s;
    return (3.0F * s2 - 4.0F * s + 1.0F) * m0 + (6.0F * s2 - 6.0F * s) * p0 +
           (3.0F * s2 - 2.0F * s) * m1 + (6.0F * s - 6.0F * s2) * p1;
}

template <class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int key, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    const dynamic_array<KeyframeTpl<T>>& keys = curve.GetKeys();
    T slope;
    if (key == 0)
        slope = (keys[1].value - keys[0].value) / (keys[1].time - keys[0].time);
    else if (key == count - 1)
        slope = (keys[key].value - keys[key - 1].value) / (keys[key].time - keys[key - 1].time);
    else
        slope = BlendChords(keys[key - 1].value, keys[key - 1].time, keys[key], keys[key + 1].value,
                            keys[key + 1].time, bias);
    SetBothSlopes(curve, key, slope);
}

template <class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    const dynamic_array<KeyframeTpl<T>>& keys = curve.GetKeys();
    // A wrapped neighbour lies one loop away, so its chord runs across the seam.
    const float loopLength = keys[count - 1].time - keys[0].time;
    // With keys at times 0, 1, 3 and 4 the loop length is 4: key 0 sees the key at 3 as if at -1,
    // and the last key sees the key at 1 as if at 5. With just two keys the wrapped neighbour is
    // the key itself, one loop away, so that chord is zero.
    const bool wrapsBack = key == 0;
    const bool wrapsForward = key + 1 == count;
    const KeyframeTpl<T>& previous = keys[wrapsBack ? count - 2 : key - 1];
    const KeyframeTpl<T>& next = keys[wrapsForward ? 1 : key + 1];
    const float previousTime = wrapsBack ? previous.time - loopLength : previous.time;
    const float nextTime = wrapsForward ? next.time + loopLength : next.time;
    SetBothSlopes(curve, key,
                  BlendChords(previous.value, previousTime, keys[key], next.value, nextTime, bias));
}

int AddKeySmoothTangents(AnimationCurveTpl<float>& curve, float time, float value)
{
    const int index = curve.AddKey(KeyframeTpl<float>(time, value));
    if (index == -1)
        return -1;
    // A new key changes the chords of its direct neighbours only, so no other slopes need work.
    // The order of the three calls does not matter, as slopes are computed from times and values
    // alone.
    if (index > 0)
        RecalculateSplineSlope(curve, index - 1, 0.0F);
    RecalculateSplineSlope(curve, index, 0.0F);
    if (index + 1 < curve.GetKeyCount())
        RecalculateSplineSlope(curve, index + 1, 0.0F);
    return index;
}

int MoveCurveKey(AnimationCurveTpl<float>& curve, int index, KeyframeTpl<float> key)
{
    const float oldTime = curve.GetKey(index).time;
    // The key is taken out first, so that the search and the distance checks below compare it with
    // the other keys and not with itself.
    curve.RemoveKeys(curve.GetKeys().begin() + index, curve.GetKeys().begin() + index + 1);
    const int inside = curve.FindIndex(key.time);
    if (inside >= 0)
    {
        const int count = curve.GetKeyCount();
        const auto tooNear = [&](int other)
        { return std::abs(curve.GetKey(other).time - key.time) < kMoveTimeTolerance; };
        // A key moved to 1.000005 beside one at 1.0 falls under the tolerance and returns to its
        // old time. Its new value and slopes are still applied.
        if ((inside > 0 && tooNear(inside - 1)) || tooNear(inside) ||
            (inside + 1 < count && tooNear(inside + 1)) || tooNear(count - 1))
            key.time = oldTime;
    }
    const int moved = curve.AddKey(key);
    if (moved != -1)
        return moved;
    // The time is taken (by the first or last key, or a NaN time): the key goes back where it
    // was, which also holds when another key shares its old time.
    key.time = oldTime;
    // Since the key was removed from this index and nothing else was added, inserting here
    // restores the old order without going through AddKey, which could refuse the time again.
    curve.GetKeys().insert(curve.GetKeys().begin() + index, &key, &key + 1);
    curve.InvalidateCache();
    return index;
}

void ScaleCurveTime(AnimationCurveTpl<float>& curve, float scale)
{
    for (KeyframeTpl<float>& key : curve.GetKeys())
    {
        // A slope is value over time, so stretching time by 2 turns a slope of 4 into 2 and the
        // curve passes through the same values.
        key.time *= scale;
        key.inSlope /= scale;
        key.outSlope /= scale;
    }
    curve.InvalidateCache();
}

template <class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, int frame, float sampleRate)
{
    if (curve.GetKeyCount() < 2)
        return;
    // This refers into the key array, which AddKey may reallocate, so everything needed from it is
    // copied into the new key before that call.
    const KeyframeTpl<T>& first = curve.GetKey(0);
    KeyframeTpl<T> loop(FrameToTime(frame, sampleRate), first.value);
    loop.inSlope = first.outSlope;
    loop.outSlope = first.outSlope;
    curve.AddKey(loop);
    // When the added key is the last, both ends see the same pair of chords and so get matching
    // slopes, which makes the seam smooth.
    RecalculateSplineSlopeLoop(curve, 0, 0.0F);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0F);
}

template <class T>
bool ClipAnimationCurve(AnimationCurveTpl<T>& curve, int startFrame, int endFrame, float sampleRate)
{
    dynamic_array<KeyframeTpl<T>>& keys = curve.GetKeys();
    const int count = curve.GetKeyCount();
    // Without a positive rate the keys' frames do not follow their times: no frames to keep.
    if (count < 2 || !(sampleRate > 0.0F && sampleRate <= FLT_MAX))
    {
        // The negated range test above also catches a NaN rate, and its upper bound an infinite
        // one.
        EmptyCurve(curve);
        return false;
    }
    const int firstFrame = TimeToFrame(keys[0].time, sampleRate);
    const int lastFrame = TimeToFrame(keys[count - 1].time, sampleRate);
    // For keys on frames 0 to 30, a request for -5 to 40 becomes 0 to 30, while 40 to 50 becomes
    // 30 to 30 and is rejected below.
    const int begin = ClampFrame(startFrame, firstFrame, lastFrame);
    const int end = ClampFrame(endFrame, firstFrame, lastFrame);
    // A start at or after the end leaves no frames (the keys would come out reversed).
    if (begin >= end)
    {
        EmptyCurve(curve);
        return false;
    }
    const int first = curve.FindFirstFrame(begin, sampleRate);
    const int last = curve.FindLastFrame(end, sampleRate);
    dynamic_array<KeyframeTpl<T>> clipped(keys.get_memory_label());
    // Room for the kept keys plus two split ends: first 2 and last 4 keep three keys, so 4 - 2 + 3
    // = 5.
    clipped.reserve(static_cast<size_t>(std::max(last - first, 0) + 3));
    // The frames' own keys are kept; an end that falls between keys is split there. No key
    // found (only out-of-order keys allow it) splits that end too.
    if (first == -1 || (first > 0 && TimeToFrame(keys[first].time, sampleRate) != begin))
        clipped.push_back(CalculateInbetweenKey(curve, FrameToTime(begin, sampleRate)));
    // When the cut lies inside a single segment, first comes after last. No existing key is copied
    // then, and the result is just the two split keys.
    if (first != -1 && last != -1 && first <= last)
        clipped.insert(clipped.end(), keys.begin() + first, keys.begin() + last + 1);
    if (last == -1 || TimeToFrame(keys[last].time, sampleRate) != end)
        clipped.push_back(CalculateInbetweenKey(curve, FrameToTime(end, sampleRate)));
    // The shift uses the requested start, not the clamped one. At rate 10, a curve starting on
    // frame 10 and cut from frame 5 has its first key at 0.5, not 0.
    const float startTime = FrameToTime(startFrame, sampleRate);
    for (KeyframeTpl<T>& key : clipped)
        key.time -= startTime;
    // The swap has to wait until here, because the split keys above are computed from the curve's
    // original keys.
    keys.swap(clipped);
    curve.InvalidateCache();
    return true;
}

template <class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs,
                                     float time)
{
    // For a segment of length zero, a later time divides to plus infinity and takes the right key,
    // an earlier one to minus infinity and takes the left.
    const float dx = rhs.time - lhs.time;
    const float s = (time - lhs.time) / dx;
    if (s > 1.00001F)
        return FlatCopy(rhs, time);
    // A NaN position (a segment of length zero asked at its own time) takes the left key.
    if (!(s >= -0.00001F))
        return FlatCopy(lhs, time);
    // Stored slopes are per unit of time, while the Hermite form runs over s from 0 to 1. A slope
    // of 2 on a segment of 0.5 becomes a tangent of 1, and the derivative is divided by dx again
    // to get back.
    const T m0 = dx * lhs.outSlope;
    const T m1 = dx * rhs.inSlope;
    T slope = dx > kShortSegment ? HermiteInterpolateDerived(s, lhs.value, m0, m1, rhs.value) / dx
                                 : AllComponents<T>(kShortSegmentSlope);
    HandleSteppedTangent(lhs, rhs, slope);
    KeyframeTpl<T> key(time, HermiteInterpolate(s, lhs.value, m0, m1, rhs.value));
    HandleSteppedCurve(lhs, rhs, key.value);
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

template <class T>
KeyframeTpl<T> CalculateInbetweenKey(const AnimationCurveTpl<T>& curve, float time)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return KeyframeTpl<T>(time, Zero<T>());
    if (count == 1)
        return FlatCopy(curve.GetKey(0), time);
    // With no segment found, a time after key 0 goes to the last segment (keys 2 and 3 of four)
    // and any other, NaN included, to the first.
    int lhs = curve.FindIndex(time);
    if (lhs == -1)
        lhs = time > curve.GetKey(0).time ? count - 2 : 0;
    return CalculateInbetweenKey(curve.GetKey(lhs), curve.GetKey(lhs + 1), time);
}

template <class T>
void CombineCurve(const AnimationCurveTpl<float>& source, int component,
                  AnimationCurveTpl<T>& target)
{
    if (component < 0 || component >= kComponentCount<T>)
        return;
    // Wrap modes belong to the whole curve rather than to a component, so those of the other
    // channels are ignored.
    if (component == 0)
    {
        target.SetPreInfinity(source.GetPreInfinity());
        target.SetPostInfinity(source.GetPostInfinity());
    }
    if (target.GetKeyCount() == 0)
    {
        // The source's keys are already in order, so they are appended directly without a search
        // for each.
        target.GetKeys().reserve(source.GetKeys().size());
        for (const KeyframeTpl<float>& sourceKey : source.GetKeys())
        {
            KeyframeTpl<T> key;
            key.time = sourceKey.time;
            WriteComponent(key, component, sourceKey);
            target.GetKeys().push_back(key);
        }
    }
    else
    {
        // Merging first makes the target's times cover the source's: target times 0 and 1 with
        // source times 0, 0.5 and 1 become 0, 0.5 and 1. The loop then samples the source at every
        // target key, including times the source lacks.
        MergeKeyTimes(source, target);
        AnimationCurveTpl<float>::Cache hint;
        for (KeyframeTpl<T>& key : target.GetKeys())
            WriteComponent(key, component, SourceKeyAt(source, hint, key.time));
    }
    target.InvalidateCache();
}

void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveTpl<Quaternionf>& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    // A quaternion and its negative are the same rotation, but interpolating between opposite
    // signs takes the long way round. Starting from the last key also lines up the seam of a
    // looped curve.
    Quaternionf previous = curve.GetKey(count - 1).value;
    for (KeyframeTpl<Quaternionf>& key : curve.GetKeys())
    {
        if (Dot(key.value, previous) < 0.0F)
            key.value = -key.value;
        // Stored after any negation, so a flipped sign carries on to the following keys.
        previous = key.value;
    }
    // Slopes need a second pass, since each one reads the next key's value, whose sign must be
    // settled first.
    for (int key = 0; key < count; ++key)
        RecalculateSplineSlopeT(curve, key, 0.0F);
}

void EnsureQuaternionContinuityLoopFrame(AnimationCurveTpl<Quaternionf>& curve)
{
    const int count = curve.GetKeyCount();
    if (count < 2)
        return;
    Quaternionf& last = curve.GetKey(count - 1).value;
    if (Dot(last, curve.GetKey(count - 2).value) < 0.0F)
        last = -last;
    RecalculateSplineSlopeLoop(curve, count - 1, 0.0F);
}

// The templates are defined in this source file, so other files can link only to the types
// instantiated here.
#define INSTANTIATE_CURVE_UTILITIES(T)                                                             \
    template T SafeDeltaDivide<T>(const T&, float);                                                \
    template T HermiteInterpolateDerived<T>(float, const T&, const T&, const T&, const T&);        \
    template void RecalculateSplineSlopeLoop<T>(AnimationCurveTpl<T>&, int, float);                \
    template void AddLoopingFrame<T>(AnimationCurveTpl<T>&, int, float);                           \
    template bool ClipAnimationCurve<T>(AnimationCurveTpl<T>&, int, int, float);                   \
    template KeyframeTpl<T> CalculateInbetweenKey<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, \
                                                     float);                                       \
    template KeyframeTpl<T> CalculateInbetweenKey<T>(const AnimationCurveTpl<T>&, float);

INSTANTIATE_CURVE_UTILITIES(float)
INSTANTIATE_CURVE_UTILITIES(Vector3f)
INSTANTIATE_CURVE_UTILITIES(Quaternionf)
#undef INSTANTIATE_CURVE_UTILITIES

template void RecalculateSplineSlopeT<float>(AnimationCurveTpl<float>&, int, float);
template void RecalculateSplineSlopeT<Quaternionf>(AnimationCurveTpl<Quaternionf>&, int, float);
// There is no float instance, because WriteComponent indexes into the value.
template void CombineCurve<Vector3f>(const AnimationCurveTpl<float>&, int,
                                     AnimationCurveTpl<Vector3f>&);
template void CombineCurve<Quaternionf>(const AnimationCurveTpl<float>&, int,
                                        AnimationCurveTpl<Quaternionf>&);
