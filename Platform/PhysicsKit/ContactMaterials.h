#pragma once

class btCollisionObject;
class btManifoldPoint;
class btPersistentManifold;
class btVector3;

namespace physicskit
{
class Material;
class Scene;

// How the materials of two shapes set the friction and bounce of a contact point between them
// (for the kit's own sources only). Each value combines by the larger combine mode of the two
// materials. A point whose surfaces slide faster than 0.01 per second along each other uses the
// dynamic frictions, a point at rest the static ones. A material without friction leaves the
// point without any. An anisotropic material (the first side's when both are) fixes the point's
// two friction directions: along its direction, projected on the contact plane, and across it.
namespace contactmaterials
{
// Sets the point's friction and bounce from the two sides' materials and remembers their indices
// in the point. The directions are world-space anisotropy directions, null for a side whose
// material has none in use.
void Apply(btManifoldPoint& point, const btCollisionObject& object0,
           const btCollisionObject& object1, const Material& material0, int index0,
           const Material& material1, int index1, const btVector3* direction0,
           const btVector3* direction1);
// Only remembers the indices in the point, leaving its friction and bounce to the refresh before
// the solve, which derives them from the two materials alone for a point without directions.
void Remember(btManifoldPoint& point, int index0, int index1);
// Applies the scene's materials again to every point of the manifold, so that a changed material
// and a changed sliding state hold at once, not only for points found anew.
void Refresh(btPersistentManifold& manifold, const Scene& scene);
} // namespace contactmaterials
} // namespace physicskit
