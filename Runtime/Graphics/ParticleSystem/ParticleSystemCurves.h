#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/GradientNEW.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

// The modes of a MinMaxCurve.
enum MinMaxCurveState
{
    kMinMaxConstant = 0,
    kMinMaxCurve = 1,
    kMinMaxRandomBetweenCurves = 2,
    kMinMaxRandomBetweenConstants = 3,
};

// The modes of a MinMaxGradient.
enum MinMaxGradientState
{
    kMinMaxColor = 0,
    kMinMaxGradient = 1,
    kMinMaxRandomBetweenColors = 2,
    kMinMaxRandomBetweenGradients = 3,
};

// A particle setting that is a number: a constant, a curve over normalised time, or a random
// choice between two curves or two constants by a fraction r in [0, 1]. Curves of at most three
// keys over [0, 1] are also held as polynomials (times scalar), which BuildOptimizedCurve
// rebuilds and every change of scalar or the curves must be followed by. A stored curve is
// repaired when read: a mode outside 0-3 becomes the constant, a non-finite scalar 1, a curve
// holding an unusable key its default.
struct MinMaxCurve
{
    PolynomialCurve maxPolynomial;
    // Built from maxCurve in the modes that use one curve.
    PolynomialCurve minPolynomial;
    float scalar;
    int16_t minMaxState;
    bool isOptimizedCurve;
    AnimationCurveTpl<float> maxCurve;
    AnimationCurveTpl<float> minCurve;

    // The constant 1; maxCurve flat at 1, minCurve flat at 0.
    MinMaxCurve();

    void BuildOptimizedCurve();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            RepairStored();
            BuildOptimizedCurve();
        }
    }

private:
    void RepairStored();
};

// A particle setting that is a colour: a colour, a gradient over normalised time, or a random
// choice between two colours or two gradients. A stored mode outside 0-3 is read as the colour.
struct MinMaxGradient
{
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;

    // Opaque white in every mode.
    MinMaxGradient();

    // A fraction r outside [0, 1] (or NaN) blends two colours as its nearest end.
    ColorRGBAf Evaluate(float t, float r) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            if (minMaxState < kMinMaxColor || minMaxState > kMinMaxRandomBetweenGradients)
                minMaxState = kMinMaxColor;
        }
    }
};

// The two evaluations of the curve modes: through the polynomials (kOptimized) or through the
// keyframed curves. Loops over many particles choose one once from isOptimizedCurve.
template <bool kOptimized>
inline float Evaluate(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (kOptimized)
        return curve.maxPolynomial.Evaluate(t) * r + curve.minPolynomial.Evaluate(t) * (1.0F - r);
    const float max = curve.maxCurve.Evaluate(t) * curve.scalar;
    if (curve.minMaxState != kMinMaxRandomBetweenCurves)
        return max;
    return max * r + curve.minCurve.Evaluate(t) * curve.scalar * (1.0F - r);
}

// The constant of a curve in the mode between two constants: 0 without keys.
inline float FirstKeyValue(const AnimationCurveTpl<float>& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0F;
}

// The value at normalised time t with the random fraction r, in any mode; a mode no file or
// setter should leave (outside 0-3) counts as the constant.
inline float Evaluate(const MinMaxCurve& curve, float t, float r)
{
    switch (curve.minMaxState)
    {
    case kMinMaxCurve:
    case kMinMaxRandomBetweenCurves:
        return curve.isOptimizedCurve ? Evaluate<true>(curve, t, r) : Evaluate<false>(curve, t, r);
    case kMinMaxRandomBetweenConstants:
    {
        const float hi = curve.scalar * FirstKeyValue(curve.maxCurve);
        const float lo = curve.scalar * FirstKeyValue(curve.minCurve);
        return hi * r + lo * (1.0F - r);
    }
    default:
        return curve.scalar;
    }
}

// Whether a loop may take the curve's values through Evaluate<true>: a curve mode whose
// polynomials were built.
inline bool UsesPolynomials(const MinMaxCurve& curve)
{
    return curve.isOptimizedCurve &&
           (curve.minMaxState == kMinMaxCurve || curve.minMaxState == kMinMaxRandomBetweenCurves);
}

// The evaluation a loop chose once per call: through the polynomials when kPolynomial, for curves
// that UsesPolynomials, else the general one.
template <bool kPolynomial>
inline float EvaluateOnPath(const MinMaxCurve& curve, float t, float r)
{
    if constexpr (kPolynomial)
        return Evaluate<true>(curve, t, r);
    return Evaluate(curve, t, r);
}

// Whether all three curves of an axis triple take the polynomial path.
inline bool AxesUsePolynomials(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return UsesPolynomials(x) && UsesPolynomials(y) && UsesPolynomials(z);
}

// Whether all three curves of an axis triple are constants: their values need neither a time nor
// a fraction, so loops take them once.
inline bool AxesAreConstant(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    return x.minMaxState == kMinMaxConstant && y.minMaxState == kMinMaxConstant &&
           z.minMaxState == kMinMaxConstant;
}

// The triple's values at normalised time t with one fraction per axis.
template <bool kPolynomial>
inline Vector3f EvaluateAxes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z,
                             float t, const Vector3f& fractions)
{
    return Vector3f(EvaluateOnPath<kPolynomial>(x, t, fractions.x),
                    EvaluateOnPath<kPolynomial>(y, t, fractions.y),
                    EvaluateOnPath<kPolynomial>(z, t, fractions.z));
}

// A curve's values at one normalised time, for many random fractions there: Evaluate(r) gives
// what Evaluate(curve, t, r) gives, with the curves evaluated once.
class MinMaxCurveAtTime
{
public:
    MinMaxCurveAtTime(const MinMaxCurve& curve, float t);

    float Evaluate(float r) const { return m_Blend ? m_Max * r + m_Min * (1.0F - r) : m_Max; }

private:
    float m_Max;
    float m_Min;
    bool m_Blend;
};

// Neither value holds an object reference; both are named by their own type names.
template <>
struct SerializeTraits<MinMaxCurve>
{
    static const char* GetTypeString(const void*) { return "MinMaxCurve"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(MinMaxCurve& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <>
struct SerializeTraits<MinMaxGradient>
{
    static const char* GetTypeString(const void*) { return "MinMaxGradient"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(MinMaxGradient& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
