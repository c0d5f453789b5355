#pragma once

#include "Runtime/Animation/AnimationCurve.h"

#include <initializer_list>
#include <type_traits>

template <class T>
requires(!std::is_arithmetic_v<T>) KeyframeTpl<T> Key(float time, const T& value,
                                                      const T& inSlope = T(),
                                                      const T& outSlope = T())
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

inline KeyframeTpl<float> Key(float time, float value, float inSlope = 0.0F, float outSlope = 0.0F)
{
    KeyframeTpl<float> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// A curve of the keys in the order given (not sorted), with the script wrap modes.
template <class T>
AnimationCurveTpl<T> MakeCurve(std::initializer_list<KeyframeTpl<T>> keys,
                               int preWrapMode = kWrapClampForever,
                               int postWrapMode = kWrapClampForever)
{
    AnimationCurveTpl<T> curve;
    curve.GetKeys().assign(keys.begin(), keys.end());
    curve.SetPreInfinity(preWrapMode);
    curve.SetPostInfinity(postWrapMode);
    return curve;
}

inline AnimationCurveTpl<float> MakeCurve(std::initializer_list<KeyframeTpl<float>> keys,
                                          int preWrapMode = kWrapClampForever,
                                          int postWrapMode = kWrapClampForever)
{
    return MakeCurve<float>(keys, preWrapMode, postWrapMode);
}

// Moves every key's value by 10 behind the caches' back: an evaluation a cache still serves
// answers the old value, a fresh one the moved value.
inline void MoveValuesBehindTheCaches(AnimationCurveTpl<float>& curve)
{
    for (KeyframeTpl<float>& key : curve.GetKeys())
        key.value += 10.0F;
}
