/*
 * Turns a render mesh into physics kit meshes, either a triangle mesh or a convex hull. The work
 * goes in stages: extraction gathers and welds positions and a plain triangle list, cooking writes
 * them to a memory stream, and the kit's SDK makes an object from the stream. CollisionMeshData
 * keeps one shared object of each kind, and a cooked stream is the form in which data waits
 * between the loading thread and the main thread. The shared getters take the furthest stage
 * reached and otherwise cook on the spot. A later change of the mesh only raises the stale flag.
 */
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/MeshWelding.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <vector>

namespace
{
// Adds one sub-mesh to the end of the list as separate triangles, so strips and lists end up in
// one form. The indices are copied unchecked; ExtractFromMesh tests their range once all are
// gathered.
void AppendSubMeshTriangles(const Mesh& mesh, int subMesh, dynamic_array<uint16_t>& triangles)
{
    const SubMesh& run = mesh.GetSubMesh(subMesh);
    const uint16_t* indices = mesh.GetSubMeshBuffer16(subMesh);
    const size_t start = triangles.size();
    if (run.isTriStrip != 0)
    {
        // The room comes from the strip itself, not from the stored triangle count, which a
        // damaged record may understate.
        const size_t added = 3 * CountTrianglesInStrip(indices, run.indexCount);
        // The triangles of earlier sub-meshes must survive the growth, as the new ones are written
        // behind them.
        triangles.resize_uninitialized(start + added, true);
        Destripify(indices, run.indexCount, triangles.data() + start, added);
        return;
    }
    // A remainder of a list names no whole triangle; keeping it would shift the triangles after it.
    const size_t added = run.indexCount - run.indexCount % 3;
    // Of 8 indices, 6 are kept.
    triangles.resize_uninitialized(start + added, true);
    std::copy(indices, indices + added, triangles.data() + start);
}

bool IndicesReachPast(const dynamic_array<uint16_t>& triangles, uint32_t vertexCount)
{
    for (uint16_t index : triangles)
        if (index >= vertexCount)
            return true;
    return false;
}

MemoryStream* NewStream()
{
    return new MemoryStream(nullptr, 0);
}

// A kit object from a stream cooked on the loading thread; the stream is deleted.
template <class KitMesh>
KitMesh* CreateFromStream(MemoryStream*& stream,
                          KitMesh* (physicskit::Sdk::*create)(physicskit::ByteStream&))
{
    // The stream is used up whatever the outcome. It is taken by reference so that the caller's
    // pointer becomes null too, and the same cooked data is neither tried again nor deleted twice.
    physicskit::Sdk* sdk = GetDynamicsSDK();
    KitMesh* mesh = sdk != nullptr ? (sdk->*create)(*stream) : nullptr;
    delete stream;
    stream = nullptr;
    return mesh;
}

Matrix4x4f Identity()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}
} // namespace

CollisionMeshData::~CollisionMeshData()
{
    // Kit objects go back through the SDK, while the cooked streams belong to this object;
    // deleting a null stream does nothing.
    ReleaseKitMeshes();
    delete m_CookedConvex;
    delete m_CookedTriangleMesh;
}

bool CollisionMeshData::ExtractFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                                        dynamic_array<uint16_t>& triangles,
                                        dynamic_array<uint16_t>& remap)
{
    // Cleared ahead of the early return, so a mesh without vertices does not leave the triangles
    // of an earlier use behind.
    triangles.clear();
    remap.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0 || !mesh.HasChannel(kShaderChannelVertex))
        return false;
    positions.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(positions.data());
    for (int subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
        AppendSubMeshTriangles(mesh, subMesh, triangles);
    // Checked before welding, which can leave fewer positions than vertexCount.
    if (IndicesReachPast(triangles, vertexCount))
    {
        ErrorStringObjectID("The mesh's triangles reference vertices it does not have; no "
                            "collision mesh is made from it.",
                            mesh.GetInstanceID());
        return false;
    }
    WeldVertexArray(positions, triangles, remap);
    return true;
}

bool CreateTriangleMeshStream(const Mesh* mesh, bool convex, const Matrix4x4f& transform,
                              TransformType type, MemoryStream& out)
{
    dynamic_array<Vector3f> positions(kMemGeometryTemp);
    dynamic_array<uint16_t> triangles(kMemGeometryTemp);
    dynamic_array<uint16_t> remap(kMemGeometryTemp);
    if (mesh == nullptr || !CollisionMeshData::ExtractFromMesh(*mesh, positions, triangles, remap))
        return false;
    // The points are scaled in place. For a type without scale the matrix is not read at all.
    if ((type & (kTransformUniformScale | kTransformNonUniformScale)) != 0)
        TransformPoints3x3(transform, positions.data(), positions.data(), positions.size());
    if (triangles.size() == 3)
    {
        // Copied out first because insert may move the list's storage while reading from it. The
        // list then holds 6 indices, which makes the triangle count below 2.
        const uint16_t single[3] = {triangles[0], triangles[1], triangles[2]};
        triangles.insert(triangles.end(), single, single + 3);
    }
    if (convex)
    {
        // The hull is cooked from the points alone; the triangle list goes unused on this path.
        physicskit::ConvexMeshDescription description;
        description.vertexCount = static_cast<uint32_t>(positions.size());
        description.pointStride = sizeof(Vector3f);
        description.points = positions.data();
        return physicskit::CookConvexMesh(description, out);
    }
    physicskit::TriangleMeshDescription description;
    description.flags = physicskit::kTriangleMesh16BitIndices;
    // An odd number of negative axes mirrors the points and so reverses the winding of each
    // triangle; the flag makes up for that.
    if ((type & kTransformOddNegativeScale) != 0)
        description.flags |= physicskit::kTriangleMeshFlipNormals;
    description.vertexCount = static_cast<uint32_t>(positions.size());
    description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    description.pointStride = sizeof(Vector3f);
    description.triangleStride = 3 * sizeof(uint16_t);
    description.points = positions.data();
    description.triangles = triangles.data();
    return physicskit::CookTriangleMesh(description, out);
}

KitCollisionMesh CreateNxTriangleMesh(const Mesh* mesh, bool convex, const Matrix4x4f& transform,
                                      TransformType type)
{
    KitCollisionMesh result;
    physicskit::Sdk* sdk = GetDynamicsSDK();
    MemoryStream stream(nullptr, 0);
    // The SDK is tested first, so nothing is cooked when no object could be made from it.
    if (sdk == nullptr || !CreateTriangleMeshStream(mesh, convex, transform, type, stream))
        return result;
    if (convex)
        result.convexMesh = sdk->CreateConvexMesh(stream);
    else
        result.triangleMesh = sdk->CreateTriangleMesh(stream);
    return result;
}

// Tries three sources in order: the object already made, the stream from the loading thread, then
// a fresh cooking. A null from the stream falls through to the fresh cooking, and a failure there
// is not remembered, so the next call tries again. Staleness is not tested here; a caller that
// needs the current shape has to ask IsStale.
physicskit::TriangleMesh* CollisionMeshData::GetSharedNxMesh(const Mesh& mesh)
{
    if (m_TriangleMesh == nullptr && m_CookedTriangleMesh != nullptr)
        m_TriangleMesh =
            CreateFromStream(m_CookedTriangleMesh, &physicskit::Sdk::CreateTriangleMesh);
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh =
            CreateNxTriangleMesh(&mesh, false, Identity(), kTransformNoScale).triangleMesh;
    return m_TriangleMesh;
}

// Same order as GetSharedNxMesh. The two kinds are cached apart, so asking for the hull does not
// cook the triangle mesh.
physicskit::ConvexMesh* CollisionMeshData::GetSharedNxConvexMesh(const Mesh& mesh)
{
    if (m_Convex == nullptr && m_CookedConvex != nullptr)
        m_Convex = CreateFromStream(m_CookedConvex, &physicskit::Sdk::CreateConvexMesh);
    if (m_Convex == nullptr)
        m_Convex = CreateNxTriangleMesh(&mesh, true, Identity(), kTransformNoScale).convexMesh;
    return m_Convex;
}

// Stops at the stream and does not ask for the SDK; AwakeFromLoad or a shared getter makes the
// object later. A stream that is already there is kept and not cooked again.
void CollisionMeshData::AwakeFromLoadThreaded(const Mesh& mesh)
{
    const Matrix4x4f identity = Identity();
    const int flags = mesh.GetMeshUsageFlags();
    if ((flags & kCookTriangleMeshOnLoad) != 0 && m_CookedTriangleMesh == nullptr)
    {
        m_CookedTriangleMesh = NewStream();
        if (!CreateTriangleMeshStream(&mesh, false, identity, kTransformNoScale,
                                      *m_CookedTriangleMesh))
        {
            // A failed cooking must leave null, because HasPhysicsMesh counts any stream and a
            // getter would try to make an object from it.
            delete m_CookedTriangleMesh;
            m_CookedTriangleMesh = nullptr;
        }
    }
    if ((flags & kCookConvexOnLoad) != 0 && m_CookedConvex == nullptr)
    {
        m_CookedConvex = NewStream();
        if (!CreateTriangleMeshStream(&mesh, true, identity, kTransformNoScale, *m_CookedConvex))
        {
            delete m_CookedConvex;
            m_CookedConvex = nullptr;
        }
    }
}

void CollisionMeshData::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // An awake without the disk flag may follow a change of the mesh, so a physics mesh that
    // already exists is taken as outdated.
    if (HasPhysicsMesh() && (mode & kDidLoadFromDisk) == 0)
        m_Stale = true;
    // Without this flag a waiting stream is left for the first shared request.
    if ((mode & kDidLoadThreaded) == 0)
        return;
    if (m_CookedTriangleMesh != nullptr && m_TriangleMesh == nullptr)
        m_TriangleMesh =
            CreateFromStream(m_CookedTriangleMesh, &physicskit::Sdk::CreateTriangleMesh);
    if (m_CookedConvex != nullptr && m_Convex == nullptr)
        m_Convex = CreateFromStream(m_CookedConvex, &physicskit::Sdk::CreateConvexMesh);
}

void CollisionMeshData::VertexDataHasChanged()
{
    if (HasPhysicsMesh())
        m_Stale = true;
}

// Streams count as well: data cooked but not yet made into an object goes out of date in the same
// way.
bool CollisionMeshData::HasPhysicsMesh() const
{
    return m_Convex != nullptr || m_CookedConvex != nullptr || m_TriangleMesh != nullptr ||
           m_CookedTriangleMesh != nullptr;
}

void CollisionMeshData::ReleaseKitMeshes()
{
    physicskit::Sdk* sdk = GetDynamicsSDK();
    if (sdk != nullptr && m_TriangleMesh != nullptr)
        sdk->ReleaseTriangleMesh(*m_TriangleMesh);
    if (sdk != nullptr && m_Convex != nullptr)
        sdk->ReleaseConvexMesh(*m_Convex);
    // Cleared even when there is no SDK to release to, so the old pointers are not used again.
    m_TriangleMesh = nullptr;
    m_Convex = nullptr;
}

void CollisionMeshData::ForgetAllKitMeshes()
{
    std::vector<Object*> meshes;
    Object::FindObjectsOfType(ClassID(Mesh), &meshes, true);
    for (Object* object : meshes)
    {
        // Only the kit's objects are dropped; the cooked streams and the stale flag stay. A
        // pointer left here would be handed to the next SDK when the mesh is destroyed.
        CollisionMeshData& data = static_cast<Mesh*>(object)->GetCollisionMeshData();
        data.m_TriangleMesh = nullptr;
        data.m_Convex = nullptr;
    }
}
