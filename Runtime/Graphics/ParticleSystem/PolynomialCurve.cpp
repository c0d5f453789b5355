/*
 * Turns a short keyframed curve into the two cubics that Evaluate reads. BuildOptimizedCurve
 * checks the curve before it writes anything, then clears the segments, fills them from the
 * curve's own interval coefficients and applies the scale last. SetPolynomialCurveToValue goes
 * through the same build after replacing the keys, so the curve and its polynomial agree.
 */
#include "Runtime/Graphics/ParticleSystem/PolynomialCurve.h"

#include <cmath>

namespace
{
const float kTimeTolerance = 0.0001F;
const int kMaxKeys = 3;

void CopySegment(const float* from, float* to)
{
    for (int c = 0; c < 4; ++c)
        to[c] = from[c];
}
} // namespace

PolynomialCurve::PolynomialCurve()
    : segments{}
    , timeValue(1.0F)
{
}

bool IsValidPolynomialCurve(const AnimationCurveTpl<float>& curve)
{
    const int count = curve.GetKeyCount();
    if (count > kMaxKeys)
        return false;
    // No time check is needed, since none or one key builds a constant.
    if (count < 2)
        return true;
    const float first = curve.GetKey(0).time;
    const float last = curve.GetKey(count - 1).time;
    // Written as a negated "less than" so that a NaN key time is refused too.
    if (!(std::abs(first) < kTimeTolerance && std::abs(last - 1.0F) < kTimeTolerance))
        return false;
    // A middle key out of order would make segment 1 start before segment 0.
    const float middle = curve.GetKey(1).time;
    return count == 2 || (first <= middle && middle <= last);
}

bool PolynomialCurve::BuildOptimizedCurve(const AnimationCurveTpl<float>& curve, float scale)
{
    if (!IsValidPolynomialCurve(curve))
        return false;
    timeValue = 1.0F;
    // An empty curve keeps these zeros, and a single key sets only the constant terms.
    for (float* segment : segments)
        for (int c = 0; c < 4; ++c)
            segment[c] = 0.0F;

    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        segments[0][3] = segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }

    AnimationCurveTpl<float>::Cache cache;
    float segmentStart[2] = {0.0F, 1.0F};
    for (int i = 0; i < 2; ++i)
    {
        if (i + 1 < count)
        {
            curve.CalculateCacheData(cache, i, i + 1, 0.0F);
            CopySegment(cache.coeff, segments[i]);
            segmentStart[i] = curve.GetKey(i).time;
        }
        else
        {
            // With two keys segmentStart[1] stays 1, so this copy is read only for t above 1.
            CopySegment(segments[0], segments[1]);
        }
    }
    // Keys at 0, 0.3 and 1 give 0.3, so t = 0.5 reads segment 1 at x = 0.2.
    timeValue = segmentStart[1];
    for (float* segment : segments)
        for (int c = 0; c < 4; ++c)
            segment[c] *= scale;
    return true;
}

void SetPolynomialCurveToValue(AnimationCurveTpl<float>& curve, PolynomialCurve& polynomial,
                               float value)
{
    AnimationCurveTpl<float>::KeyframeContainer& keys = curve.GetKeys();
    keys.resize_uninitialized(0);
    keys.push_back(KeyframeTpl<float>(0.0F, value));
    keys.push_back(KeyframeTpl<float>(1.0F, value));
    // The keys were changed directly in the container, so cached data must be dropped before the
    // build reads the curve.
    curve.InvalidateCache();
    polynomial.BuildOptimizedCurve(curve, 1.0F);
}
