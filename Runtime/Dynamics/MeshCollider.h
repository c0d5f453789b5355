#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Utilities/LinkedList.h"

class Mesh;

// A mesh collider (class 64): a kit shape made from a mesh asset, its triangles as a kit triangle
// mesh or, convex, the hull of its vertices. Colliders on unscaled transforms share the mesh's
// own cooked kit meshes; a scaled or mirrored transform, or a mesh whose vertices changed since
// those were cooked, cooks a kit mesh of the collider's own, released with its shape. While it
// has a shape the collider is one of the mesh's users, so destroying the mesh removes the shape.
// A missing mesh, one without vertices or triangles, or one cooking refuses leaves the collider
// without a shape and without a message of its own (cooking reports why). Like every collider
// it has a shape only while its game object is active and it is enabled.
class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    // Releases the shape and a kit mesh of its own.
    ~MeshCollider() override;

    // Registers the mesh's deletion message.
    static void InitializeClass();
    static void CleanupClass() {}

    // Brings a shape made before loading in line with the stored settings, then takes the
    // stored mesh.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Takes the mesh filter's mesh when it has none; neither convex nor smoothed.
    void Reset() override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    // Cooks anew at the new scale, or takes the shared kit mesh when the scale went back to none.
    void ScaleChanged() override;
    void Cleanup() override;
    // Builds the shape anew on the body it now belongs to, keeping its kit mesh.
    void ReCreate() override;
    void TransformChanged(int mask) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Nothing when it is the mesh the current shape was made from; otherwise stores it and makes
    // the shape anew.
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    // Makes the shape anew when there is one.
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // Whether the shape uses the mesh's shared kit mesh (else one of its own).
    bool UsesSharedPhysicsMesh() const { return m_UsesSharedPhysicsMesh; }
    // The instance ID of the mesh the last creation found; 0 when there was none.
    int GetBuiltMeshID() const { return m_BuiltMeshID; }
    // The mesh is going away.
    void DidDeleteMesh() { Cleanup(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
        transfer.Transfer(m_Convex, "m_Convex");
        transfer.Align();
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

private:
    static void OnDidDeleteMesh(void* receiver, int messageID, MessageData& data);
    // The shape around the kit mesh on the nearest body other than ignore, or on a static actor.
    void CreateShape(const KitCollisionMesh& kitMesh, const Rigidbody* ignoreRigidbody);
    // CreateShape; a kit mesh of the collider's own that no shape took is released.
    void CreateShapeOrReleaseMesh(const KitCollisionMesh& kitMesh,
                                  const Rigidbody* ignoreRigidbody);
    KitCollisionMesh GetShapeMesh() const;
    static void ReleaseKitMesh(const KitCollisionMesh& kitMesh);

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    bool m_UsesSharedPhysicsMesh;
    PPtr<Mesh> m_Mesh;
    int m_BuiltMeshID;
    ListNode<Object> m_MeshUserNode;
};
