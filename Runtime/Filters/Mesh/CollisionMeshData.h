#pragma once

#include "Runtime/BaseClasses/Object.h"

class Mesh;

// Seam of a mesh's physics meshes: the cooked triangle mesh and convex hull made from its
// geometry, shared by the mesh colliders of unscaled objects. Their code lands with the mesh
// colliders; until then nothing is cooked and no physics mesh exists.
class CollisionMeshData
{
public:
    // Loading thread: cooks what the mesh's usage flags ask for.
    void AwakeFromLoadThreaded(Mesh&) {}
    void AwakeFromLoad(AwakeFromLoadMode) {}
    // The mesh's vertices or indices changed: the physics meshes no longer match it.
    void SetCollisionDataStale() {}
    void ReleaseSharedMeshes() {}
};
