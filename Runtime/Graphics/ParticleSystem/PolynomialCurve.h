#pragma once

#include "Runtime/Animation/AnimationCurve.h"

// The fast form of a keyframed curve of at most three keys over [0, 1]: two cubic segments, the
// second taking over after timeValue. Only curves that already are such segments are accepted;
// nothing is fitted or resampled.
struct PolynomialCurve
{
    // Per segment c0..c3 of ((c0·x + c1)·x + c2)·x + c3.
    float segments[2][4];
    // Segment 0 is evaluated at x = t up to and including timeValue, segment 1 at t - timeValue
    // after it.
    float timeValue;

    PolynomialCurve();

    // The segments of curve times scale; false, with the polynomial left as it was, for a curve
    // IsValidPolynomialCurve refuses.
    bool BuildOptimizedCurve(const AnimationCurveTpl<float>& curve, float scale);

    float Evaluate(float t) const
    {
        const bool first = t <= timeValue;
        return EvalSegment(first ? t : t - timeValue, segments[first ? 0 : 1]);
    }

    static float EvalSegment(float x, const float* coefficients)
    {
        return ((coefficients[0] * x + coefficients[1]) * x + coefficients[2]) * x +
               coefficients[3];
    }
};

// At most three keys; with two or three they span [0, 1] within 0.0001 and a middle key lies
// between the first and the last.
bool IsValidPolynomialCurve(const AnimationCurveTpl<float>& curve);

// Gives the curve two flat keys of the value at times 0 and 1 and rebuilds the polynomial from it
// with multiplier 1.
void SetPolynomialCurveToValue(AnimationCurveTpl<float>& curve, PolynomialCurve& polynomial,
                               float value);
