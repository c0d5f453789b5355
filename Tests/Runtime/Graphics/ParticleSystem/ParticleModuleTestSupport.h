#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleCurveTestSupport.h"

// A curve from the value `from` at normalised time 0 to `to` at 1 along a straight line: two keys
// the polynomials take, or four keys on the same line that only the keyframed curve evaluates.
inline void SetLine(MinMaxCurve& curve, float from, float to, bool polynomial)
{
    const float slope = to - from;
    curve.minMaxState = kMinMaxCurve;
    curve.scalar = 1.0F;
    if (polynomial)
        SetKeys(curve.maxCurve, {{0.0F, from, slope}, {1.0F, to, slope}});
    else
        SetKeys(curve.maxCurve, {{0.0F, from, slope},
                                 {0.25F, from + 0.25F * slope, slope},
                                 {0.5F, from + 0.5F * slope, slope},
                                 {1.0F, to, slope}});
    curve.BuildOptimizedCurve();
}

inline void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxConstant;
    curve.scalar = value;
    curve.BuildOptimizedCurve();
}

inline void SetBetweenConstants(MinMaxCurve& curve, float min, float max)
{
    curve.minMaxState = kMinMaxRandomBetweenConstants;
    curve.scalar = 1.0F;
    curve.minCurve.GetKey(0).value = min;
    curve.maxCurve.GetKey(0).value = max;
    curve.BuildOptimizedCurve();
}

// The two evaluation paths a module loop may take, for tables of cases.
inline const bool kBothPaths[] = {true, false};
