#pragma once

#include "Runtime/Animation/AnimationCurve.h"

#include <initializer_list>

// One key of a test curve: time, value and one slope for both sides.
struct TestKey
{
    float time;
    float value;
    float slope;
};

inline void SetKeys(AnimationCurveTpl<float>& curve, std::initializer_list<TestKey> keys)
{
    curve.GetKeys().resize_uninitialized(0);
    for (const TestKey& key : keys)
    {
        KeyframeTpl<float> keyframe(key.time, key.value);
        keyframe.inSlope = key.slope;
        keyframe.outSlope = key.slope;
        curve.GetKeys().push_back(keyframe);
    }
    curve.InvalidateCache();
}
