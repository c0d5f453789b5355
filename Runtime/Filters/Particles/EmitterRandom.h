#pragma once

#include "Runtime/Math/Rand.h"
#include "Runtime/Math/Vector3f.h"

// The shape draws of the legacy emitters, each taking its numbers from the generator in the
// order given, so emission is reproducible from a seed.

// A point of the solid ellipsoid of those half-axes: a point of the unit ball, scaled.
Vector3f RandomPointInsideEllipsoid(Rand& rand, const Vector3f& halfAxes);
// A point between the ellipsoid scaled by minRange and the ellipsoid itself, uniform in volume.
Vector3f RandomPointBetweenEllipsoid(Rand& rand, const Vector3f& halfAxes, float minRange);
// Weights (u, v, w) of a point uniform over a triangle; they sum to 1.
Vector3f RandomBarycentricCoord(Rand& rand);
