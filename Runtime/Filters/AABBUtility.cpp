#include "Runtime/Filters/AABBUtility.h"

// Seam of the renderers and mesh filters, whose bounds are not in the player yet: no game object
// has local bounds until they land.
bool CalculateLocalAABB(Vektu::GameObject&, AABB*)
{
    return false;
}
