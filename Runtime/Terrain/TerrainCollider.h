#pragma once

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class Collider;

// Seam of the terrain collider (class 154), which lands with the terrain. A hit on it names a
// place on the terrain: ((x - terrain x) / terrain width, (z - terrain z) / terrain length).
// Until the terrain lands no terrain collider exists, so nothing here is reached and the seam
// gives (0, 0).
constexpr int kTerrainColliderClassID = 154;

inline Vector2f CalculateTerrainColliderTexcoord(const Collider&, const Vector3f&)
{
    return Vector2f(0.0F, 0.0F);
}
