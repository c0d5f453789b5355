#pragma once

#include "Runtime/Dynamics/Cloth.h"

#include <vector>

class Collider;

namespace Vektu
{
// A collider the cloth holds on to at every creation.
struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    // The cloth and the collider's body pull each other.
    bool m_TwoWayInteraction = false;
    // The attachment lets go when pulled too far.
    bool m_Tearable = false;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
    static const char* GetTypeString() { return "ClothAttachment"; }
};

// The free-standing cloth (class 160): its mesh moved into world space once and simulated in
// the main physics scene with the bodies, in the fixed-update list. On top of the shared cloth it
// has friction, density, pressure, two-way collision response, tearing, attachments to colliders
// and forces from scripts. Density and tearability are fixed by the kit at creation, so changing
// them on a live cloth re-creates it, as does a new mesh; every creation rebuilds the buffers,
// forgets tearing and makes the stored attachments again (not those made by scripts). A torn
// cloth loses its pressure for good. While suspended it is asleep, static and touches nothing.
class InteractiveCloth : public Cloth
{
    REGISTER_DERIVED_CLASS(InteractiveCloth, Cloth)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<ClothAttachment> AttachmentList;

    InteractiveCloth(MemLabelId label, ObjectCreationMode mode);
    ~InteractiveCloth() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void FixedUpdate() override;
    void ProcessMeshForRenderer() override;
    // The nine steps: clean up, take the mesh, build the buffers in world space with room for
    // tearing, cook, describe, create in the main scene, attach the stored colliders.
    void Create() override;

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction);
    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    float GetPressure() const { return m_Pressure; }
    void SetPressure(float pressure);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetCollisionResponse(float response);
    float GetTearFactor() const { return m_TearFactor; }
    void SetTearFactor(float factor);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentTearFactor(float factor);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    void SetAttachmentResponse(float response);
    bool GetIsTeared() const { return m_IsTeared; }
    PPtr<Mesh> GetCachedMesh() const { return m_CachedMesh; }

    // Replaces the mesh; a live component builds its kit cloth anew at once, an inactive one at
    // its next activation.
    void SetMesh(PPtr<Mesh> mesh);
    const AttachmentList& GetAttachedColliders() const { return m_AttachedColliders; }
    // The stored attachments, made at the next creation.
    void SetAttachedColliders(const AttachmentList& attachments)
    {
        m_AttachedColliders = attachments;
    }
    // Holds the cloth to the collider (its shape made if it has none) until the next creation;
    // nothing without a kit cloth.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    // Lets go of a live, active collider.
    void DetachFromCollider(Collider* collider);
    // The force in the kit's force mode on the particles within the radius of the position.
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius,
                            int mode);
    // A cloth that tore since its creation loses its pressure for good.
    void CheckTearing();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void PauseSimulation() override;
    void ResumeSimulation() override;

private:
    void ResetInteractiveParameters();
    // The kit's attachment tear factor: a stored 0 tears at the slightest pull rather than
    // leaving a value the kit refuses.
    float KitAttachmentTearFactor() const;

    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_TearFactor;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    AttachmentList m_AttachedColliders;
    bool m_IsTeared;
    PPtr<Mesh> m_CachedMesh;
};

template <class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}
} // namespace Vektu
