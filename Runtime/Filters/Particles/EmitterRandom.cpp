/*
 * Turns draws from a generator into points of an ellipsoid or weights of a triangle.
 */
#include "Runtime/Filters/Particles/EmitterRandom.h"

#include <cmath>

namespace
{
constexpr float kOneThird = 1.0F / 3.0F;
}

Vector3f RandomPointInsideEllipsoid(Rand& rand, const Vector3f& halfAxes)
{
    return Scale(RandomPointInsideUnitSphere(rand), halfAxes);
}

Vector3f RandomPointBetweenEllipsoid(Rand& rand, const Vector3f& halfAxes, float minRange)
{
    const Vector3f onSurface = Scale(RandomUnitVector(rand), halfAxes);
    // The cube root evens out the volume: a draw of 0.125 gives half the radius, within which an
    // eighth of the volume lies.
    return onSurface * std::pow(RangedRandom(rand, minRange, 1.0F), kOneThird);
}

Vector3f RandomBarycentricCoord(Rand& rand)
{
    float u = Random01(rand);
    float v = Random01(rand);
    // Folds the far half of the unit square back onto the triangle: (0.75, 0.5) becomes (0.25,
    // 0.5), leaving 0.25 as the third weight.
    if (u + v > 1.0F)
    {
        u = 1.0F - u;
        v = 1.0F - v;
    }
    return Vector3f(u, v, 1.0F - u - v);
}
