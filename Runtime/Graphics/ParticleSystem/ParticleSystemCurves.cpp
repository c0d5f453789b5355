/*
 * Prepares and evaluates particle settings that are numbers or colours. Loaded curves are first
 * repaired, then fitted with polynomials; isOptimizedCurve records whether that fit may be used,
 * and evaluation falls back to the keyframed curves otherwise. Because the polynomials already
 * include scalar, they go stale when scalar or a curve changes, until BuildOptimizedCurve runs
 * again.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <cmath>
#include <limits>

namespace
{
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// A key evaluation can use: finite time and value, slopes finite or +infinity (a step).
bool IsUsableKey(const KeyframeTpl<float>& key)
{
    const float kStep = std::numeric_limits<float>::infinity();
    return std::isfinite(key.time) && std::isfinite(key.value) &&
           (std::isfinite(key.inSlope) || key.inSlope == kStep) &&
           (std::isfinite(key.outSlope) || key.outSlope == kStep);
}

bool HasOnlyUsableKeys(const AnimationCurveTpl<float>& curve)
{
    // A curve without keys passes, so later code must still cope with an empty one, as
    // FirstKeyValue does by giving 0.
    for (const KeyframeTpl<float>& key : curve.GetKeys())
        if (!IsUsableKey(key))
            return false;
    return true;
}

// The blend factor of two 8-bit colours, 0 to 255, from a fraction.
int ColorBlendFactor(float r)
{
    const float factor = r * 255.0F + 0.5F;
    // The negated test also catches NaN, which must not reach the integer cast. A fraction of 0.5
    // gives 128, and 1 gives 255.5, capped to 255.
    if (!(factor > 0.0F))
        return 0;
    return factor < 255.0F ? static_cast<int>(factor) : 255;
}
} // namespace

MinMaxCurve::MinMaxCurve()
    : scalar(1.0F)
    , minMaxState(kMinMaxConstant)
    , isOptimizedCurve(false)
{
    SetPolynomialCurveToValue(maxCurve, maxPolynomial, 1.0F);
    SetPolynomialCurveToValue(minCurve, minPolynomial, 0.0F);
}

void MinMaxCurve::BuildOptimizedCurve()
{
    bool ok = maxPolynomial.BuildOptimizedCurve(maxCurve, scalar);
    if (ok)
    {
        // In single-curve mode both polynomials come from maxCurve, so blending them by r and 1 -
        // r gives the same curve without testing the mode.
        const bool twoCurves = minMaxState == kMinMaxRandomBetweenCurves ||
                               minMaxState == kMinMaxRandomBetweenConstants;
        ok = minPolynomial.BuildOptimizedCurve(twoCurves ? minCurve : maxCurve, scalar);
    }
    isOptimizedCurve = ok;
}

void MinMaxCurve::RepairStored()
{
    if (!std::isfinite(scalar))
        scalar = 1.0F;
    if (minMaxState < kMinMaxConstant || minMaxState > kMinMaxRandomBetweenConstants)
        minMaxState = kMinMaxConstant;
    if (!HasOnlyUsableKeys(maxCurve))
        SetPolynomialCurveToValue(maxCurve, maxPolynomial, 1.0F);
    if (!HasOnlyUsableKeys(minCurve))
        SetPolynomialCurveToValue(minCurve, minPolynomial, 0.0F);
}

MinMaxCurveAtTime::MinMaxCurveAtTime(const MinMaxCurve& curve, float t)
    : m_Max(curve.scalar)
    , m_Min(0.0F)
    , m_Blend(false)
{
    switch (curve.minMaxState)
    {
    case kMinMaxCurve:
    case kMinMaxRandomBetweenCurves:
        if (curve.isOptimizedCurve)
        {
            m_Max = curve.maxPolynomial.Evaluate(t);
            m_Min = curve.minPolynomial.Evaluate(t);
            m_Blend = true;
            break;
        }
        // Keyframed curves hold unscaled values, unlike the polynomials, so scalar is applied
        // here.
        m_Max = curve.maxCurve.Evaluate(t) * curve.scalar;
        m_Blend = curve.minMaxState == kMinMaxRandomBetweenCurves;
        if (m_Blend)
            m_Min = curve.minCurve.Evaluate(t) * curve.scalar;
        break;
    case kMinMaxRandomBetweenConstants:
        // Time plays no part here: with scalar 2 and first keys 3 and 1, the ends are 6 and 2, and
        // r = 0.25 gives 3.
        m_Max = curve.scalar * FirstKeyValue(curve.maxCurve);
        m_Min = curve.scalar * FirstKeyValue(curve.minCurve);
        m_Blend = true;
        break;
    default:
        break;
    }
}

MinMaxGradient::MinMaxGradient()
    : minColor(kOpaqueWhite)
    , maxColor(kOpaqueWhite)
    , minMaxState(kMinMaxColor)
{
}

ColorRGBAf MinMaxGradient::Evaluate(float t, float r) const
{
    switch (minMaxState)
    {
    case kMinMaxGradient:
        return ColorRGBAf(maxGradient.EvaluateSlow(t));
    case kMinMaxRandomBetweenColors:
        return ColorRGBAf(Lerp(minColor, maxColor, ColorBlendFactor(r)));
    case kMinMaxRandomBetweenGradients:
    {
        const ColorRGBAf min(minGradient.EvaluateSlow(t));
        const ColorRGBAf max(maxGradient.EvaluateSlow(t));
        // Here r is used unclamped, so a fraction outside 0 to 1 extrapolates past the two
        // gradients.
        return min + (max - min) * r;
    }
    default:
        return ColorRGBAf(maxColor);
    }
}
