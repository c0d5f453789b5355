#pragma once

#include "Runtime/Geometry/AABB.h"

class Renderer;
namespace Vektu
{
class GameObject;
}

// Bounding-box queries on a game object: from its renderer while that has bounds, else from its
// mesh filter's mesh; false, with a zero box, when it has neither.

// The renderer's component is active and it has content (being enabled does not matter).
bool HasAABB(Renderer& renderer);
// In world space.
bool CalculateWorldAABB(Vektu::GameObject& gameObject, AABB* aabb);
// In the space of the game object's own transform.
bool CalculateLocalAABB(Vektu::GameObject& gameObject, AABB* aabb);
