#pragma once

#include "Runtime/Geometry/AABB.h"

namespace Vektu
{
class GameObject;
}

// The game object's bounds in its own space: a renderer's bounds brought into it, else the bounds
// of its mesh filter's mesh. False, leaving the box as it is, when it has neither.
bool CalculateLocalAABB(Vektu::GameObject& gameObject, AABB* aabb);
