#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>

namespace
{
// Segments shorter than this are built as if they were this long.
const float kMinSegmentLength = 0.0001F;
// How far before the asked time the window before the first key reaches.
const float kPreWindowLength = 1000.0F;

template <class T>
bool IsSteppedComponent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int component)
{
    return lhs.outSlope[component] == kFloatInfinity || rhs.inSlope[component] == kFloatInfinity;
}

// Either slope infinite, tested without short-circuits: a quaternion's segment takes one
// well-predicted branch instead of one per component.
bool EitherInfinite(float a, float b)
{
    return (a == kFloatInfinity) | (b == kFloatInfinity);
}

bool IsSteppedQuaternion(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs)
{
    return EitherInfinite(lhs.outSlope.x, rhs.inSlope.x) |
           EitherInfinite(lhs.outSlope.y, rhs.inSlope.y) |
           EitherInfinite(lhs.outSlope.z, rhs.inSlope.z) |
           EitherInfinite(lhs.outSlope.w, rhs.inSlope.w);
}

bool IsSteppedFloat(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs)
{
    return lhs.outSlope == kFloatInfinity || rhs.inSlope == kFloatInfinity;
}

// The index of the first key whose time is not less than t.
template <class T>
int LowerBound(const dynamic_array<KeyframeTpl<T>>& keys, float t)
{
    return static_cast<int>(std::lower_bound(keys.begin(), keys.end(), t, KeyframeCompare()) -
                            keys.begin());
}

// The frame search of clip cutting: the first key at or after the frame's time when its frame
// reaches the frame, else the key before it when that one does, else -1.
template <class T, class Reaches>
int FindFrameKey(const dynamic_array<KeyframeTpl<T>>& keys, int frame, float sampleRate,
                 Reaches reaches)
{
    const int count = static_cast<int>(keys.size());
    if (count == 0)
        return -1;
    const int at = LowerBound(keys, FrameToTime(frame, sampleRate));
    if (at == count)
        return reaches(TimeToFrame(keys[count - 1].time, sampleRate), frame) ? count - 1 : -1;
    if (reaches(TimeToFrame(keys[at].time, sampleRate), frame))
        return at;
    const int before = std::max(at - 1, 0);
    return reaches(TimeToFrame(keys[before].time, sampleRate), frame) ? before : -1;
}

// The stepped rules of SetupStepped, here where the segment build can inline them: the public
// functions are interposable in a position-independent build.
void SetupSteppedSegment(float* coeff, const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs)
{
    if (!IsSteppedFloat(lhs, rhs))
        return;
    coeff[0] = coeff[1] = coeff[2] = 0.0F;
    coeff[3] = lhs.value;
}

void SetupSteppedSegment(Vector3f* coeff, const KeyframeTpl<Vector3f>& lhs,
                         const KeyframeTpl<Vector3f>& rhs)
{
    for (int component = 0; component < 3; ++component)
    {
        if (!IsSteppedComponent(lhs, rhs, component))
            continue;
        coeff[0][component] = coeff[1][component] = coeff[2][component] = 0.0F;
        coeff[3][component] = lhs.value[component];
    }
}

void SetupSteppedSegment(Quaternionf* coeff, const KeyframeTpl<Quaternionf>& lhs,
                         const KeyframeTpl<Quaternionf>& rhs)
{
    if (!IsSteppedQuaternion(lhs, rhs))
        return;
    coeff[0] = coeff[1] = coeff[2] = Zero<Quaternionf>();
    coeff[3] = lhs.value;
}
} // namespace

int ToInternalInfinity(int wrapMode)
{
    switch (wrapMode)
    {
    case kWrapLoop:
        return kInternalRepeat;
    case kWrapPingPong:
        return kInternalPingPong;
    default:
        return kInternalClamp;
    }
}

int FromInternalInfinity(int code)
{
    switch (code)
    {
    case kInternalRepeat:
        return kWrapLoop;
    case kInternalPingPong:
        return kWrapPingPong;
    default:
        return kWrapClampForever;
    }
}

void SetupStepped(float* coeff, const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs)
{
    SetupSteppedSegment(coeff, lhs, rhs);
}

void SetupStepped(Vector3f* coeff, const KeyframeTpl<Vector3f>& lhs,
                  const KeyframeTpl<Vector3f>& rhs)
{
    SetupSteppedSegment(coeff, lhs, rhs);
}

void SetupStepped(Quaternionf* coeff, const KeyframeTpl<Quaternionf>& lhs,
                  const KeyframeTpl<Quaternionf>& rhs)
{
    SetupSteppedSegment(coeff, lhs, rhs);
}

void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value)
{
    if (IsSteppedFloat(lhs, rhs))
        value = lhs.value;
}

void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs,
                        Vector3f& value)
{
    for (int component = 0; component < 3; ++component)
    {
        if (IsSteppedComponent(lhs, rhs, component))
            value[component] = lhs.value[component];
    }
}

void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                        Quaternionf& value)
{
    if (IsSteppedQuaternion(lhs, rhs))
        value = lhs.value;
}

void HandleSteppedTangent(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs,
                          float& tangent)
{
    if (IsSteppedFloat(lhs, rhs))
        tangent = kFloatInfinity;
}

void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs,
                          Vector3f& tangent)
{
    for (int component = 0; component < 3; ++component)
    {
        if (IsSteppedComponent(lhs, rhs, component))
            tangent[component] = kFloatInfinity;
    }
}

void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                          Quaternionf& tangent)
{
    for (int component = 0; component < 4; ++component)
    {
        if (IsSteppedComponent(lhs, rhs, component))
            tangent[component] = kFloatInfinity;
    }
}

int TimeToFrame(float time, float sampleRate)
{
    // A true floor: subtracting 0.99999994 and truncating would give one frame less at negative
    // whole numbers (-1 becomes -2) and none at tiny negative ones.
    const float frame = std::floor(time * sampleRate + 0.5F);
    if (frame != frame)
        return 0;
    if (frame >= 2147483648.0F)
        return INT_MAX;
    if (frame < -2147483648.0F)
        return INT_MIN;
    return static_cast<int>(frame);
}

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemDynamicArray)
    , m_PreInfinity(kInternalClamp)
    , m_PostInfinity(kInternalClamp)
{
}

template <class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode)
{
    m_PreInfinity = ToInternalInfinity(wrapMode);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode)
{
    m_PostInfinity = ToInternalInfinity(wrapMode);
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetInternalPreInfinity(int code)
{
    m_PreInfinity = code;
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetInternalPostInfinity(int code)
{
    m_PostInfinity = code;
    InvalidateCache();
}

template <>
int AnimationCurveTpl<float>::GetPreInfinity() const
{
    return FromInternalInfinity(m_PreInfinity);
}

template <>
int AnimationCurveTpl<float>::GetPostInfinity() const
{
    return FromInternalInfinity(m_PostInfinity);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    // A time that is not finite has no place among the keys: NaN would refuse every later key,
    // an infinity would make its segment infinitely long and every time inside it NaN.
    if (!std::isfinite(key.time))
        return -1;
    // The key may be one of this curve's own, which the insertion moves.
    const Keyframe added = key;
    iterator at = m_Curve.begin() + LowerBound(m_Curve, added.time);
    if (at != m_Curve.end() && !(added.time < at->time))
        return -1;
    at = m_Curve.insert(at, &added, &added + 1);
    return static_cast<int>(at - m_Curve.begin());
}

template <class T>
void AnimationCurveTpl<T>::DropKeysWithoutFiniteTime()
{
    const auto isFinite = [](const Keyframe& key) { return std::isfinite(key.time); };
    const int kept = static_cast<int>(std::count_if(m_Curve.begin(), m_Curve.end(), isFinite));
    const int dropped = GetKeyCount() - kept;
    if (dropped == 0)
        return;
    // Copied rather than compacted in place: the keys may be a view of a resource image.
    KeyframeContainer finiteKeys(m_Curve.get_memory_label());
    finiteKeys.reserve(kept);
    for (const Keyframe& key : m_Curve)
    {
        if (isFinite(key))
            finiteKeys.push_back(key);
    }
    m_Curve = std::move(finiteKeys);
    InvalidateCache();
    WarningString(Format("%d animation curve keys whose time is not finite were dropped", dropped));
}

template <>
void AnimationCurveTpl<float>::RemoveKeys(iterator first, iterator last)
{
    InvalidateCache();
    m_Curve.erase(first, last);
}

template <>
void AnimationCurveTpl<float>::Sort()
{
    // A NaN time would break the ordering the sort relies on; such keys are put last.
    std::sort(m_Curve.begin(), m_Curve.end(),
              [](const Keyframe& a, const Keyframe& b)
              { return !std::isnan(a.time) && (std::isnan(b.time) || a.time < b.time); });
    InvalidateCache();
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kFloatInfinity, -kFloatInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template <class T>
int AnimationCurveTpl<T>::UpperBound(float t) const
{
    int first = 0;
    int count = GetKeyCount();
    // The compiler branches on each probe; a search forced free of branches measured twice as
    // slow, as the next evaluation's cache test then waits for the whole search.
    while (count > 0)
    {
        const int half = count / 2;
        const bool right = t >= m_Curve[first + half].time;
        first = right ? first + half + 1 : first;
        count = right ? count - half - 1 : half;
    }
    return first;
}

template <class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int count = GetKeyCount();
    if (count < 2 || !(m_Curve[0].time < t && t < m_Curve[count - 1].time))
        return -1;
    return std::clamp(LowerBound(m_Curve, t) - 1, 0, count - 2);
}

template <class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t) const
{
    const int count = GetKeyCount();
    const int hint = cache.index;
    // A hint past the keys (left by a caller that changed them) is no hint.
    if (hint >= 0 && hint < count)
    {
        if (m_Curve[hint].time < t)
        {
            if (hint + 3 < count)
            {
                for (int step = 0; step < 3; ++step)
                {
                    if (t < m_Curve[hint + step + 1].time)
                        return hint + step;
                }
            }
        }
        else if (hint >= 3)
        {
            for (int step = 1; step <= 3; ++step)
            {
                if (t > m_Curve[hint - step].time)
                    return hint - step;
            }
        }
    }
    return std::max(std::min(LowerBound(m_Curve, t) - 1, count - 2), 0);
}

template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs,
                                                int& rhs) const
{
    const int count = GetKeyCount();
    const int hint = cache.index;
    if (hint >= 0 && hint < count)
    {
        if (m_Curve[hint].time < t)
        {
            const int end = std::min(hint + 3, count - 1);
            for (int key = hint; key < end; ++key)
            {
                if (t < m_Curve[key + 1].time)
                {
                    lhs = key;
                    rhs = key + 1;
                    return;
                }
            }
        }
        else
        {
            const int stop = std::max(hint - 3, -1);
            for (int key = hint; key > stop; --key)
            {
                if (t >= m_Curve[key].time)
                {
                    lhs = key;
                    rhs = std::min(key + 1, count - 1);
                    return;
                }
            }
        }
    }
    // Before the first key (NaN and out-of-order keys too) the search answers key 0 on both
    // sides rather than the key before the array.
    const int upper = UpperBound(t);
    lhs = std::max(upper - 1, 0);
    rhs = std::min(upper, count - 1);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs,
                                              float timeOffset) const
{
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    cache.index = lhs;
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    float dx = right.time - left.time;
    dx = std::max(dx, kMinSegmentLength);
    const T dy = right.value - left.value;
    const T m1 = dx * left.outSlope;
    const T m2 = dx * right.inSlope;
    const float k = 1.0F / (dx * dx);
    cache.coeff[0] = ((m1 + m2 - dy - dy) * k) / dx;
    cache.coeff[1] = (dy + dy + dy - m1 - m1 - m2) * k;
    cache.coeff[2] = left.outSlope;
    cache.coeff[3] = left.value;
    SetupSteppedSegment(cache.coeff, left, right);
}

template <class T>
void AnimationCurveTpl<T>::SetConstantWindow(Cache& cache, float begin, float end, const T& value)
{
    cache.time = begin;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = Zero<T>();
    cache.coeff[3] = value;
}

// The misses and the uncached evaluation are flattened: the search, the segment's cubic and the
// stepped test inline into them, which times far apart take on every call. The float
// specialisation takes the attribute of its own definition, not of the class's declaration.
template <>
__attribute__((flatten)) float AnimationCurveTpl<float>::EvaluateMiss(float t) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return 0.0F;
    const Keyframe& first = m_Curve[0];
    const Keyframe& last = m_Curve[count - 1];
    const float begin = first.time;
    const float end = last.time;
    float output;
    int lhs;
    int rhs;
    // Inside the keys first, where the times far apart that miss the cache mostly lie.
    if (begin <= t && t < end && std::isfinite(t))
    {
        FindIndexForSampling(m_Cache, t, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, 0.0F);
        EvaluateCache<float>(m_Cache, t, output);
        return output;
    }
    if (count == 1)
        return first.value;
    // An infinite or NaN time lies in no repetition and would poison a window.
    if (!std::isfinite(t))
        return t >= last.time ? last.value : first.value;
    if (t >= end && m_PostInfinity == kInternalClamp)
    {
        SetConstantWindow(m_Cache, end, kFloatInfinity, last.value);
        return last.value;
    }
    if (t < begin && m_PreInfinity == kInternalClamp)
    {
        SetConstantWindow(m_Cache, t - kPreWindowLength, begin, first.value);
        return first.value;
    }
    const int code = t >= end ? m_PostInfinity : m_PreInfinity;
    if (code != kInternalRepeat)
    {
        EvaluateWithoutCache(t, output);
        return output;
    }
    const float wrapped = begin + Repeat(t - begin, end - begin);
    // Keys sharing one time (or out of order) leave no range to repeat over.
    if (!(wrapped >= begin && wrapped <= end))
        return t >= end ? last.value : first.value;
    FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
    CalculateCacheData(m_Cache, lhs, rhs, t - wrapped);
    EvaluateCache<float>(m_Cache, t, output);
    return output;
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClampMiss(float t) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return Zero<T>();
    const Keyframe& first = m_Curve[0];
    const Keyframe& last = m_Curve[count - 1];
    // Inside the keys, the common miss, with one test.
    if (!(first.time <= t && t <= last.time && std::isfinite(t)))
    {
        if (!std::isfinite(t))
            return t > last.time ? last.value : first.value;
        if (t > last.time)
        {
            SetConstantWindow(m_ClampCache, last.time, kFloatInfinity, last.value);
            return last.value;
        }
        if (t < first.time)
        {
            SetConstantWindow(m_ClampCache, t - kPreWindowLength, first.time, first.value);
            return first.value;
        }
    }
    T output;
    int lhs;
    int rhs;
    FindIndexForSampling(m_ClampCache, t, lhs, rhs);
    CalculateCacheData(m_ClampCache, lhs, rhs, 0.0F);
    EvaluateCache<T>(m_ClampCache, t, output);
    return output;
}

template <>
float AnimationCurveTpl<float>::WrapTime(float t) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return t;
    const float begin = m_Curve[0].time;
    const float end = m_Curve[count - 1].time;
    if (t >= begin && t <= end)
        return t;
    const bool after = t > end;
    const int code = after ? m_PostInfinity : m_PreInfinity;
    const float nearEnd = after ? end : begin;
    if (code == kInternalClamp)
        return nearEnd;
    const float wrapped = code == kInternalPingPong ? begin + PingPong(t - begin, end - begin)
                                                    : begin + Repeat(t - begin, end - begin);
    // No range to wrap over, or a time in no repetition: the end it lies beyond.
    if (!(wrapped >= begin && wrapped <= end))
        return nearEnd;
    return wrapped;
}

template <>
__attribute__((flatten)) void AnimationCurveTpl<float>::EvaluateWithoutCache(float t,
                                                                             float& output) const
{
    if (m_Curve.empty())
    {
        output = 0.0F;
        return;
    }
    const float wrapped = WrapTime(t);
    // Searched without the cache's hint: the times far apart that come here would mispredict
    // its tests on nearly every call, and the answer no longer hangs on what the cache last held.
    Cache noHint;
    noHint.index = -1;
    int lhs;
    int rhs;
    FindIndexForSampling(noHint, wrapped, lhs, rhs);
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    const float dx = right.time - left.time;
    float s = 0.0F;
    float m0 = 0.0F;
    float m1 = 0.0F;
    if (dx != 0.0F)
    {
        s = (wrapped - left.time) / dx;
        m0 = dx * left.outSlope;
        m1 = dx * right.inSlope;
    }
    output = HermiteInterpolate(s, left.value, m0, m1, right.value);
    HandleSteppedCurve(left, right, output);
}

template <class T>
int AnimationCurveTpl<T>::FindFirstFrame(int frame, float sampleRate) const
{
    return FindFrameKey(m_Curve, frame, sampleRate,
                        [](int keyFrame, int f) { return keyFrame >= f; });
}

template <class T>
int AnimationCurveTpl<T>::FindLastFrame(int frame, float sampleRate) const
{
    return FindFrameKey(m_Curve, frame, sampleRate,
                        [](int keyFrame, int f) { return keyFrame <= f; });
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
