#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cmath>
#include <limits>
#include <utility>

// The wrap codes a curve holds and stores for the times before its first and after its last key.
enum InternalWrapCode
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2,
};

// The script-facing wrap modes, converted to and from the internal codes at the script boundary.
enum WrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// Loop gives repeat, ping-pong gives ping-pong, every other value clamps.
int ToInternalInfinity(int wrapMode);
// Repeat gives loop, ping-pong gives ping-pong, every other code clamp forever: 0 and 1 do not
// come back.
int FromInternalInfinity(int code);

// One key of a curve: a time in seconds, a value and the derivatives arriving at and leaving the
// key per second. A slope component of +infinity makes its segment stepped. Keys order by time.
// The stored form is the memory image (16, 40 or 52 bytes), so key arrays are read as one block.
template <class T>
struct KeyframeTpl
{
    float time = 0.0F;
    T value{};
    T inSlope{};
    T outSlope{};

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue)
        : time(inTime)
        , value(inValue)
    {
    }

    bool operator<(const KeyframeTpl& other) const { return time < other.time; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
    static const char* GetTypeString() { return "Keyframe"; }
};

template <class T>
struct IsMemoryImageType<KeyframeTpl<T>> : std::bool_constant<kIsMemoryImageType<T>>
{
};
static_assert(sizeof(KeyframeTpl<float>) == 16 && sizeof(KeyframeTpl<Vector3f>) == 40 &&
                  sizeof(KeyframeTpl<Quaternionf>) == 52,
              "keys are stored packed as their memory image");
static_assert(kIsMemoryImageType<KeyframeTpl<float>> && kIsMemoryImageType<KeyframeTpl<Vector3f>> &&
              kIsMemoryImageType<KeyframeTpl<Quaternionf>>);

// The search comparator of key arrays: the key lies before the time.
struct KeyframeCompare
{
    template <class T>
    bool operator()(const KeyframeTpl<T>& key, float t) const
    {
        return key.time < t;
    }
};

// All components zero: for a quaternion the all-zero one, not the identity.
template <class T>
inline T Zero()
{
    return T();
}

// The keyframed curve of the engine, for float, Vector3f and Quaternionf values: keys sorted by
// time joined by cubic Hermite segments, a wrap code for each side outside the keys, and two
// independent one-segment caches (one for Evaluate, one for EvaluateClamp) that make nearby
// evaluations a range test and one cubic. Evaluation writes the cache, so one curve is evaluated
// by one thread at a time. Whatever the keys (unsorted, sharing a time, not finite) and the time
// asked, evaluation stays inside the key array and allocates nothing. A caller that writes keys
// directly calls InvalidateCache afterwards.
template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;
    typedef typename KeyframeContainer::iterator iterator;

    // The cubic of one time window: value(t) = ((coeff[0]·d + coeff[1])·d + coeff[2])·d + coeff[3]
    // with d = t − time, valid for time ≤ t < timeEnd. index is the window's left key, the
    // search hint (-1: none).
    struct Cache
    {
        int index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = 0.0F;
        T coeff[4] = {};

        // No finite time hits an invalidated cache; timeEnd is left as it was.
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
        }
    };

    AnimationCurveTpl();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    // Members marked "float" exist for float curves only.

    void InvalidateCache();
    // Take a script wrap mode, store its internal code and invalidate the caches.
    void SetPreInfinity(int wrapMode);
    void SetPostInfinity(int wrapMode);
    // float: the script wrap modes of the stored codes.
    int GetPreInfinity() const;
    int GetPostInfinity() const;
    // The internal wrap codes as held and stored, unconverted; setting one invalidates the caches.
    int GetInternalPreInfinity() const { return m_PreInfinity; }
    int GetInternalPostInfinity() const { return m_PostInfinity; }
    void SetInternalPreInfinity(int code);
    void SetInternalPostInfinity(int code);

    // Inserts the key at its place and answers its index; a key whose time is taken or not
    // finite is refused with -1. The caches are invalidated either way.
    int AddKey(const Keyframe& key);
    // Removes the keys whose time is not finite, keeping the others in order, and reports how
    // many went: for a whole set of keys given by a script or read from a file.
    void DropKeysWithoutFiniteTime();
    // float
    void RemoveKeys(iterator first, iterator last);
    // float: orders the keys by time (not stable; keys with a NaN time go last).
    void Sort();
    // (first key time, last key time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;

    // The left key of the segment holding t: -1 unless t lies strictly inside the key range.
    int FindIndex(float t) const;
    // The left key of a segment near t, searched from the cache's index first; for curves of at
    // least two keys it lies in [0, key count - 2].
    int FindIndex(const Cache& cache, float t) const;
    // The keys around t (lhs = rhs at or after the last key), searched from the cache's index
    // first. Both always name keys of a curve that has any.
    void FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const;
    // Fills the cache with the segment from key lhs to key rhs, its window moved by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // float: the value at t with the wrap codes, through the Evaluate cache. A NaN time counts as
    // before the first key; a time that lies in no repetition (infinite, or a range of length zero)
    // takes the value at its end of the range.
    T Evaluate(float t) const;
    // The value at t clamped to the keys, through the clamp cache; zero without keys.
    T EvaluateClamp(float t) const;
    // float: t brought into the key range by the wrap codes.
    float WrapTime(float t) const;
    // float: Evaluate without writing either cache.
    void EvaluateWithoutCache(float t, T& output) const;

    // For cutting a curve to frames: a key at or just before (first) or after (last) the frame.
    int FindFirstFrame(int frame, float sampleRate) const;
    int FindLastFrame(int frame, float sampleRate) const;

private:
    // The index of the first key whose time is greater than t.
    int UpperBound(float t) const;
    // The cache's cubic at t when its window holds t.
    static bool EvaluateCached(const Cache& cache, float t, T& output);
    // Evaluate and EvaluateClamp past their cache hit, which is inline. Flattened (declared so,
    // or the instantiations of the template do not take it): the search, the segment's cubic
    // and the stepped test inline into them.
    __attribute__((flatten)) T EvaluateMiss(float t) const;
    __attribute__((flatten)) T EvaluateClampMiss(float t) const;
    // A window over which the curve holds one value.
    static void SetConstantWindow(Cache& cache, float begin, float end, const T& value);

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

// Stored as "AnimationCurve" (version 2); it holds no object reference.
template <class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static const char* GetTypeString(const void*) { return "AnimationCurve"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <>
int AnimationCurveTpl<float>::GetPreInfinity() const;
template <>
int AnimationCurveTpl<float>::GetPostInfinity() const;
template <>
void AnimationCurveTpl<float>::RemoveKeys(iterator first, iterator last);
template <>
void AnimationCurveTpl<float>::Sort();
template <>
float AnimationCurveTpl<float>::EvaluateMiss(float t) const;
template <>
float AnimationCurveTpl<float>::WrapTime(float t) const;
template <>
void AnimationCurveTpl<float>::EvaluateWithoutCache(float t, float& output) const;

// The wrap codes are stored as held, the keys in stored order: what a key time that is not finite
// means is for the reader holding the curve to settle.
template <class T>
template <class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Curve, "m_Curve", kMetaHidden);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kMetaHidden);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kMetaHidden);
    if constexpr (TransferFunction::IsReading())
        InvalidateCache();
}

inline float Repeat(float t, float length)
{
    return t - std::floor(t / length) * length;
}

inline float PingPong(float t, float length)
{
    return length - std::abs(Repeat(t, 2.0F * length) - length);
}

// Cubic Hermite interpolation over s in [0, 1]; the slopes are already multiplied by the segment
// length. A quaternion result is not normalised.
template <class T>
inline T HermiteInterpolate(float s, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (s3 - 2.0F * s2 + s) * m0 + (2.0F * s3 - 3.0F * s2 + 1.0F) * p0 + (s3 - s2) * m1 +
           (3.0F * s2 - 2.0F * s3) * p1;
}

// The cache's cubic at t, not normalised.
template <class T>
inline void EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float t, T& output)
{
    const float d = t - cache.time;
    output = ((cache.coeff[0] * d + cache.coeff[1]) * d + cache.coeff[2]) * d + cache.coeff[3];
}

template <class T>
inline bool AnimationCurveTpl<T>::EvaluateCached(const Cache& cache, float t, T& output)
{
    if (!(cache.time <= t && t < cache.timeEnd))
        return false;
    EvaluateCache<T>(cache, t, output);
    return true;
}

template <>
inline float AnimationCurveTpl<float>::Evaluate(float t) const
{
    float output;
    if (EvaluateCached(m_Cache, t, output))
        return output;
    return EvaluateMiss(t);
}

template <class T>
inline T AnimationCurveTpl<T>::EvaluateClamp(float t) const
{
    T output;
    if (EvaluateCached(m_ClampCache, t, output))
        return output;
    return EvaluateClampMiss(t);
}

// Stepped segments (a +infinity out-slope on the left key or in-slope on the right one) hold the
// left key's value: a float whole, a vector per component, a quaternion all four components at
// once. SetupStepped applies that to segment coefficients, HandleSteppedCurve to a value.
void SetupStepped(float* coeff, const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs);
void SetupStepped(Vector3f* coeff, const KeyframeTpl<Vector3f>& lhs,
                  const KeyframeTpl<Vector3f>& rhs);
void SetupStepped(Quaternionf* coeff, const KeyframeTpl<Quaternionf>& lhs,
                  const KeyframeTpl<Quaternionf>& rhs);
void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value);
void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs,
                        Vector3f& value);
void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                        Quaternionf& value);
// Sets the tangent to +infinity where the segment is stepped, per component for vectors and
// quaternions alike.
void HandleSteppedTangent(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs,
                          float& tangent);
void HandleSteppedTangent(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs,
                          Vector3f& tangent);
void HandleSteppedTangent(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                          Quaternionf& tangent);

inline float FrameToTime(int frame, float sampleRate)
{
    return static_cast<float>(frame) / sampleRate;
}

// floor(time · sampleRate + 0.5); frames no int holds saturate, NaN gives frame 0.
int TimeToFrame(float time, float sampleRate);
