/*
 * Builds a collision shape from a mesh asset and rebuilds it when the mesh, the scale or a setting
 * changes. Create picks the kit mesh, either the asset's shared one or one cooked for this
 * collider, and CreateShapeOrReleaseMesh puts a shape around it. m_UsesSharedPhysicsMesh records
 * which kind the current shape has, and Cleanup relies on it to decide whether the kit mesh is
 * released too. The user node links the collider to the mesh, whose deletion message ends in
 * Cleanup.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_CLASS_HAS_INIT(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_SmoothSphereCollisions(false)
    , m_Convex(false)
    , m_UsesSharedPhysicsMesh(false)
    , m_BuiltMeshID(0)
    , m_MeshUserNode(this)
{
}

MeshCollider::~MeshCollider()
{
    MeshCollider::Cleanup();
}

void MeshCollider::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(MeshCollider), kDidDeleteMesh,
                                              &MeshCollider::OnDidDeleteMesh, 0);
}

void MeshCollider::OnDidDeleteMesh(void* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(static_cast<Object*>(receiver))->DidDeleteMesh();
}

// --- life ----------------------------------------------------------------------------------

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The stored flags may differ from what an existing shape was built with, so the shape itself
    // is asked for its kind and flags. Each setter builds anew through Create, which already takes
    // the stored mesh; SetSharedMesh below then finds its ID built and does nothing.
    if (m_Shape != nullptr && m_Convex != (m_Shape->GetKind() == physicskit::kShapeConvexMesh))
        SetConvex(m_Convex);
    if (m_Shape != nullptr &&
        m_SmoothSphereCollisions !=
            ((m_Shape->GetMeshFlags() & physicskit::kMeshSmoothSphereCollisions) != 0))
        SetSmoothSphereCollisions(m_SmoothSphereCollisions);
    SetSharedMesh(m_Mesh);
    Super::AwakeFromLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    m_SmoothSphereCollisions = false;
    m_Convex = false;
    Vektu::GameObject* gameObject = GetGameObject();
    MeshFilter* filter =
        gameObject != nullptr ? gameObject->QueryComponentT<MeshFilter>() : nullptr;
    // A mesh that is already assigned is kept. Past this point m_Mesh is empty, so the comparison
    // below is true only when the filter has no mesh either.
    if (filter == nullptr || m_Mesh.GetInstanceID() != 0)
        return;
    const PPtr<Mesh> mesh = filter->GetSharedMesh();
    if (mesh == m_Mesh)
        return;
    m_Mesh = mesh;
    RecreateCollider(nullptr);
}

// --- the shape -----------------------------------------------------------------------------

void MeshCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // The old shape must go before m_UsesSharedPhysicsMesh is written below, as Cleanup reads the
    // flag for the old kit mesh. When a scale goes from 2 back to 1, the flag is still false here
    // and the collider's own mesh is released; set to true first, it would leak.
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh;
    // Recorded before the checks that may leave without a shape, so setting the same empty mesh
    // again does not start another build.
    m_BuiltMeshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetTriangleCount() == 0)
        return;
    Matrix4x4f scaleDelta;
    const TransformType type = GetTransform().CalculateTransformMatrixScaleDelta(scaleDelta);
    KitCollisionMesh kitMesh;
    // The shared kit meshes carry no scale and match the vertices they were cooked from, so a
    // scale or stale data calls for a mesh of the collider's own.
    if ((type & (kTransformUniformScale | kTransformNonUniformScale)) != 0 ||
        mesh->GetCollisionMeshData().IsStale())
    {
        m_UsesSharedPhysicsMesh = false;
        kitMesh = CreateNxTriangleMesh(mesh, m_Convex, scaleDelta, type);
    }
    else
    {
        m_UsesSharedPhysicsMesh = true;
        if (m_Convex)
            kitMesh.convexMesh = mesh->GetSharedNxConvexMesh();
        else
            kitMesh.triangleMesh = mesh->GetSharedNxMesh();
    }
    if (kitMesh.IsNull())
        return;
    // Joined before the shape is made; CreateShapeOrReleaseMesh leaves the list again if no shape
    // results.
    mesh->AddObjectUser(m_MeshUserNode);
    CreateShapeOrReleaseMesh(kitMesh, ignoreRigidbody);
}

void MeshCollider::CreateShape(const KitCollisionMesh& kitMesh, const Rigidbody* ignoreRigidbody)
{
    if (kitMesh.IsNull())
        return;
    physicskit::ShapeDescription description;
    if (kitMesh.convexMesh != nullptr)
    {
        description.kind = physicskit::kShapeConvexMesh;
        description.convexMesh = kitMesh.convexMesh;
    }
    else
    {
        description.kind = physicskit::kShapeTriangleMesh;
        description.triangleMesh = kitMesh.triangleMesh;
    }
    description.meshFlags =
        m_SmoothSphereCollisions ? uint32_t(physicskit::kMeshSmoothSphereCollisions) : 0u;
    FinalizeCreate(description, true, ignoreRigidbody);
}

void MeshCollider::CreateShapeOrReleaseMesh(const KitCollisionMesh& kitMesh,
                                            const Rigidbody* ignoreRigidbody)
{
    CreateShape(kitMesh, ignoreRigidbody);
    if (m_Shape != nullptr)
        return;
    // Without a shape nothing would lead back to the kit mesh, since GetShapeMesh reads it from
    // the shape. One of the collider's own is therefore released here, while a shared one stays
    // with the asset.
    m_MeshUserNode.RemoveFromList();
    if (!m_UsesSharedPhysicsMesh)
        ReleaseKitMesh(kitMesh);
}

KitCollisionMesh MeshCollider::GetShapeMesh() const
{
    KitCollisionMesh kitMesh;
    if (m_Shape != nullptr)
    {
        kitMesh.convexMesh = m_Shape->GetConvexMesh();
        kitMesh.triangleMesh = m_Shape->GetTriangleMesh();
    }
    return kitMesh;
}

void MeshCollider::ReleaseKitMesh(const KitCollisionMesh& kitMesh)
{
    physicskit::Sdk* sdk = GetDynamicsSDK();
    if (sdk == nullptr)
        return;
    if (kitMesh.convexMesh != nullptr)
        sdk->ReleaseConvexMesh(*kitMesh.convexMesh);
    if (kitMesh.triangleMesh != nullptr)
        sdk->ReleaseTriangleMesh(*kitMesh.triangleMesh);
}

void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    const KitCollisionMesh kitMesh = GetShapeMesh();
    // The base version removes only the shape. This class's own Cleanup would also release a kit
    // mesh of the collider's own, which the next line still needs, and would leave the mesh's user
    // list.
    Collider::Cleanup();
    CreateShapeOrReleaseMesh(kitMesh, nullptr);
}

void MeshCollider::Cleanup()
{
    m_MeshUserNode.RemoveFromList();
    if (m_Shape == nullptr)
        return;
    // Read while the shape still exists, and released only after the shape that uses it is gone.
    const KitCollisionMesh kitMesh = GetShapeMesh();
    Collider::Cleanup();
    if (!m_UsesSharedPhysicsMesh)
        ReleaseKitMesh(kitMesh);
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

// Only the explicit scale bit redistributes the body's mass besides a collider on another game
// object than its body: a mesh collider has no centre whose move would ask for it.
void MeshCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = PlaceShape();
    if (body != nullptr &&
        (body->GetGameObject() != GetGameObject() || (mask & kScaleChanged) != 0))
        RigidbodyMassDistributionChanged();
    // Last, because it replaces the shape that PlaceShape has just moved.
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

// --- settings ------------------------------------------------------------------------------

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compares with the mesh last built from, not with m_Mesh, so AwakeFromLoad can pass m_Mesh
    // itself and still get a rebuild when loading has changed it.
    if (mesh.GetInstanceID() == m_BuiltMeshID)
        return;
    m_Mesh = mesh;
    RecreateCollider(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != nullptr)
        Create(nullptr);
}
