/*
 * Turns the component's stored parameters into a kit cloth in the physics scene and keeps the two
 * in step. Create builds the cloth from scratch; the setters check the range, store the value and
 * then change the live cloth, or call Create where the kit cannot change it in place. After a load
 * the same setters bring a live cloth up to the loaded values. Tearing is noticed by comparing
 * vertex counts, both in the fixed step and before rendering, and switches the pressure off.
 */
#include "Runtime/Dynamics/InteractiveCloth.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <algorithm>

namespace Vektu
{
IMPLEMENT_CLASS(InteractiveCloth)
IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

InteractiveCloth::InteractiveCloth(MemLabelId label, ObjectCreationMode mode)
    : Cloth(label, mode)
    , m_IsTeared(false)
{
    ResetInteractiveParameters();
}

InteractiveCloth::~InteractiveCloth() = default;

// Shared by the constructor and Reset so that both give the same defaults; the stored attachments
// are left alone.
void InteractiveCloth::ResetInteractiveParameters()
{
    m_Density = 1.0F;
    m_Pressure = 0.0F;
    m_CollisionResponse = 0.0F;
    m_TearFactor = 0.0F;
    m_Friction = 0.5F;
    m_AttachmentTearFactor = 0.5F;
    m_AttachmentResponse = 0.2F;
}

void InteractiveCloth::Reset()
{
    Super::Reset();
    ResetInteractiveParameters();
}

float InteractiveCloth::KitAttachmentTearFactor() const
{
    // The kit's factor is the stored one plus 1, so 0.5 becomes 1.5; a stored 0 is first raised to
    // kSmallestPositive.
    return std::max(m_AttachmentTearFactor, kSmallestPositive) + 1.0F;
}

void InteractiveCloth::Create()
{
    Cleanup();
    // Remembered before any step can fail, because SetMesh compares against the mesh last tried
    // here.
    m_CachedMesh = m_Mesh;
    if (static_cast<Mesh*>(m_Mesh) == nullptr)
        return;
    m_IsTeared = false;
    // Zero means the cloth cannot tear. Tearing adds vertices, so a tearable cloth asks
    // SetupMeshData for 2 instead of 1.
    const bool tearable = m_TearFactor > 0.0F;
    if (!SetupMeshData(true, false, tearable ? 2 : 1))
        return;
    physicskit::ClothDescription desc;
    SetupClothDesc(desc, true);
    desc.density = m_Density;
    desc.friction = m_Friction;
    desc.pressure = m_Pressure;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (tearable)
        desc.tearFactor = m_TearFactor + 1.0F;
    desc.attachmentTearFactor = KitAttachmentTearFactor();
    if (m_Pressure > 0.0F)
        desc.flags |= physicskit::kClothPressure;
    if (m_CollisionResponse > 0.0F)
        desc.flags |= physicskit::kClothCollisionTwoWay;
    if (tearable)
        desc.flags |= physicskit::kClothTearable;
    m_ClothScene = GetDynamicsScene();
    m_Cloth = m_ClothScene != nullptr ? m_ClothScene->CreateCloth(desc) : nullptr;
    if (m_Cloth == nullptr)
    {
        // Reached with no scene as well as when the kit refuses the description. No cloth took
        // over the mesh made for it, so it is released here.
        ReleaseRefusedMesh(desc.mesh);
        return;
    }
    // Must follow the creation, since AttachToCollider does nothing while m_Cloth is null.
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider, attachment.m_Tearable,
                         attachment.m_TwoWayInteraction);
    PauseIfSuspended();
}

// --- parameters ----------------------------------------------------------------------------

void InteractiveCloth::SetFriction(float friction)
{
    friction = CheckRange(friction, kZeroToOne);
    StoreParameter(m_Friction, friction);
    if (m_Cloth != nullptr)
        m_Cloth->SetFriction(friction);
}

void InteractiveCloth::SetDensity(float density)
{
    density = CheckRange(density, kAboveZero);
    StoreParameter(m_Density, density);
    // Compared with the kit's density, not the old stored one: AwakeFromLoad passes m_Density
    // itself, so a comparison of stored values would miss a loaded change. With 1 in the kit and 2
    // loaded, the cloth is built again.
    if (m_Cloth != nullptr && m_Density != m_Cloth->GetDensity())
        Create();
}

void InteractiveCloth::SetPressure(float pressure)
{
    pressure = CheckRange(pressure, kZeroOrMore);
    StoreParameter(m_Pressure, pressure);
    if (m_Cloth == nullptr)
        return;
    // A torn cloth still stores the new pressure but stays without it until Create clears
    // m_IsTeared.
    const bool pressurised = pressure > 0.0F && !m_IsTeared;
    if (pressurised)
        m_Cloth->SetPressure(pressure);
    SetKitFlag(physicskit::kClothPressure, pressurised);
}

void InteractiveCloth::SetCollisionResponse(float response)
{
    response = CheckRange(response, kZeroOrMore);
    StoreParameter(m_CollisionResponse, response);
    if (m_Cloth == nullptr)
        return;
    // Zero is not handed on as a coefficient; clearing the flag below switches the response off.
    if (response > 0.0F)
        m_Cloth->SetCollisionResponseCoefficient(response);
    SetKitFlag(physicskit::kClothCollisionTwoWay, response > 0.0F);
}

void InteractiveCloth::SetTearFactor(float factor)
{
    factor = CheckRange(factor, kZeroOrMore);
    StoreParameter(m_TearFactor, factor);
    if (m_Cloth == nullptr)
        return;
    // Only crossing zero needs a new cloth. From 0 to 0.5, or from 0.5 to 0, Create runs; from 0.5
    // to 0.8 the live cloth just gets 1.8.
    const bool kitTearable = (m_Cloth->GetFlags() & physicskit::kClothTearable) != 0;
    if ((m_TearFactor > 0.0F) != kitTearable)
        Create();
    else if (m_TearFactor > 0.0F)
        m_Cloth->SetTearFactor(m_TearFactor + 1.0F);
}

void InteractiveCloth::SetAttachmentTearFactor(float factor)
{
    factor = CheckRange(factor, kZeroOrMore);
    StoreParameter(m_AttachmentTearFactor, factor);
    if (m_Cloth != nullptr)
        m_Cloth->SetAttachmentTearFactor(KitAttachmentTearFactor());
}

void InteractiveCloth::SetAttachmentResponse(float response)
{
    response = CheckRange(response, kZeroToOne);
    StoreParameter(m_AttachmentResponse, response);
    if (m_Cloth != nullptr)
        m_Cloth->SetAttachmentResponseCoefficient(response);
}

void InteractiveCloth::SetMesh(PPtr<Mesh> mesh)
{
    // A load writes m_Mesh directly, so only the mesh taken by the last Create tells whether the
    // cloth is out of date.
    if (mesh == m_CachedMesh)
        return;
    m_Mesh = mesh;
    if (IsActive())
        Create();
}

// --- attachments and forces ----------------------------------------------------------------

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (collider == nullptr || m_Cloth == nullptr)
        return;
    physicskit::Shape* shape = collider->CreateShapeIfNeeded();
    if (shape == nullptr)
        return;
    uint32_t flags = 0;
    if (twoWayInteraction)
        flags |= physicskit::kClothAttachmentTwoWay;
    if (tearable)
        flags |= physicskit::kClothAttachmentTearable;
    m_Cloth->AttachToShape(*shape, flags);
    m_NeedToWakeUp = true;
}

void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (collider == nullptr || !collider->IsActive() || m_Cloth == nullptr)
        return;
    if (collider->GetShape() != nullptr)
        m_Cloth->DetachFromShape(*collider->GetShape());
    m_NeedToWakeUp = true;
}

void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position,
                                          float radius, int mode)
{
    if (m_Cloth == nullptr)
        return;
    // A suspended cloth is not woken, though the force is still handed to it. The mode is cast
    // unchecked, so callers must pass one of the kit's ForceMode values.
    if (!m_IsSuspended)
        m_Cloth->WakeUp(kWakeUpCounter);
    m_Cloth->AddDirectedForceAtPos(ToKit(position), ToKit(force), radius,
                                   static_cast<physicskit::ForceMode>(mode));
}

void InteractiveCloth::CheckTearing()
{
    // The kit cloth has more vertices than the mesh gave it only after a tear: 100 from the mesh
    // and 102 from the kit means torn. Repeated calls are harmless, and m_Pressure itself is kept.
    if (m_NumVerticesFromPhysics <= m_NumVertices)
        return;
    m_IsTeared = true;
    SetKitFlag(physicskit::kClothPressure, false);
}

// --- stepping and suspension ---------------------------------------------------------------

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    if (m_Cloth != nullptr)
        CheckTearing();
}

void InteractiveCloth::ProcessMeshForRenderer()
{
    if (m_Cloth != nullptr)
        CheckTearing();
    Cloth::ProcessMeshForRenderer();
}

void InteractiveCloth::PauseSimulation()
{
    Cloth::PauseSimulation();
    // ResumeSimulation must clear exactly these two bits; one left set would keep the cloth fixed
    // or without collisions.
    SetKitFlag(physicskit::kClothStatic | physicskit::kClothDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Cloth::ResumeSimulation();
    SetKitFlag(physicskit::kClothStatic | physicskit::kClothDisableCollision, false);
}

void InteractiveCloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Cloth != nullptr)
    {
        // The mesh goes first, as it may replace the cloth or leave none, in which case the
        // setters after it only store. The fields already hold the loaded values, so passing them
        // through the setters checks their ranges and hands them to the kit.
        SetMesh(m_Mesh);
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Cloth::AwakeFromLoad(mode);
}
} // namespace Vektu
