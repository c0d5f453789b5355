#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/TransformType.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Matrix4x4f;
class Mesh;
class MemoryStream;

namespace physicskit
{
class ConvexMesh;
class TriangleMesh;
} // namespace physicskit

// A kit mesh cooked from a mesh: the triangle mesh or the convex hull, whichever was asked for;
// both null when nothing could be cooked.
struct KitCollisionMesh
{
    physicskit::TriangleMesh* triangleMesh = nullptr;
    physicskit::ConvexMesh* convexMesh = nullptr;

    bool IsNull() const { return triangleMesh == nullptr && convexMesh == nullptr; }
};

// A mesh's physics meshes: the welded triangle soup of the mesh cooked into one kit triangle mesh
// and one kit convex hull, shared by all mesh colliders of unscaled objects. Meshes whose usage
// flags ask for it are cooked on the loading thread and turned into kit objects by the main-thread
// awake; the others are cooked on the first shared request. Once the mesh's positions or indices
// change while a physics mesh exists the data is stale for good, and colliders cook their own.
// Kit objects are released with the mesh, or dropped unreleased when the kit stops first.
class CollisionMeshData
{
public:
    // m_MeshUsageFlags bits read here.
    enum
    {
        kCookConvexOnLoad = 2,
        kCookTriangleMeshOnLoad = 4,
    };

    CollisionMeshData() = default;
    ~CollisionMeshData();
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // The mesh's positions, welded, and its non-degenerate triangles in sub-mesh order, as 16-bit
    // indices into them; remap gives the welded vertex of each mesh vertex (empty for a mesh of
    // more vertices than welding takes, which is left unwelded). False, with nothing cooked from
    // it, for a mesh without vertices; false with an error for a mesh whose indices reach past
    // its vertices.
    static bool ExtractFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                                dynamic_array<uint16_t>& triangles, dynamic_array<uint16_t>& remap);

    // The shared kit meshes, cooked unscaled on the first request; null when the mesh cannot be
    // cooked or the kit does not run. Main thread.
    physicskit::TriangleMesh* GetSharedNxMesh(const Mesh& mesh);
    physicskit::ConvexMesh* GetSharedNxConvexMesh(const Mesh& mesh);

    // Loading thread: cooks what the mesh's usage flags ask for into streams.
    void AwakeFromLoadThreaded(const Mesh& mesh);
    // Main thread: turns the streams cooked on the loading thread into kit objects.
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // The mesh's positions or indices changed.
    void VertexDataHasChanged();
    // The shared kit meshes no longer match the mesh: colliders cook their own.
    bool IsStale() const { return m_Stale; }

    // Forgets the kit objects of every mesh without releasing them: the kit that owns them is
    // going away and frees them itself.
    static void ForgetAllKitMeshes();

private:
    bool HasPhysicsMesh() const;
    void ReleaseKitMeshes();

    physicskit::ConvexMesh* m_Convex = nullptr;
    MemoryStream* m_CookedConvex = nullptr;
    physicskit::TriangleMesh* m_TriangleMesh = nullptr;
    MemoryStream* m_CookedTriangleMesh = nullptr;
    bool m_Stale = false;
};

// Cooks the mesh's welded triangles (convex: its welded points) into out. Positions are first
// multiplied by the 3x3 part of transform when type scales; a mirroring type cooks the triangles
// with flipped normals. A single triangle is cooked twice. False when the mesh has nothing to cook
// or the kit refuses it (the kit reports why).
bool CreateTriangleMeshStream(const Mesh* mesh, bool convex, const Matrix4x4f& transform,
                              TransformType type, MemoryStream& out);
// The kit mesh made from a fresh cooking; null (IsNull) on failure or when the kit does not run.
// The caller owns it and releases it through the kit's SDK.
KitCollisionMesh CreateNxTriangleMesh(const Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                      TransformType type);
