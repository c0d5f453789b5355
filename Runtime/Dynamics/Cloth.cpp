/*
 * Keeps the simulation parameters of a cloth and passes them to its kit cloth, counts suspend
 * requests, and releases the kit cloth when the component is deactivated or destroyed. A setter
 * checks its value, stores it and updates a live kit cloth; the two accelerations wait for
 * FixedUpdate, which hands over their sum. AwakeFromLoad runs the setters on a live kit cloth,
 * then asks for a wake-up, calls the subclass's Create, or cleans up. The suspend count outlives
 * the kit cloth, so a new one can start paused.
 */
#include "Runtime/Dynamics/Cloth.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>

namespace Vektu
{
IMPLEMENT_ABSTRACT_CLASS(Cloth)
IMPLEMENT_OBJECT_SERIALIZE(Cloth)

namespace
{
const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";
const char* const kAboveZeroMessage = "value must be greater than 0";

float FloatFromBits(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}
} // namespace

// Given by its bits, since the literal 0.4F would round to 0x3ECCCCCD, one step higher.
const float Cloth::kWakeUpCounter = FloatFromBits(0x3ECCCCCCu);

Rand& GetClothRandom()
{
    // Made on the first call and shared, so the order in which the cloths step decides which
    // values of the sequence each of them gets.
    static Rand random(1);
    return random;
}

Cloth::Cloth(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Cloth(nullptr)
    , m_ClothScene(nullptr)
    , m_NeedToWakeUp(false)
    , m_IsSuspended(false)
    , m_NumVertices(0)
    , m_NumVerticesFromPhysics(0)
    , m_NumIndices(0)
    , m_UpdateNode(this)
    , m_SuspendCount(0)
    , m_DisabledRequestOutstanding(false)
    , m_NumRenderVertices(0)
    , m_NumIndicesFromPhysics(0)
    , m_NumRenderIndices(0)
    , m_RenderCapacity(0)
    , m_Vertices(kMemPhysics)
    , m_RenderVertices(kMemPhysics)
    , m_VerticesForRendering(&m_Vertices)
    , m_Normals(kMemPhysics)
    , m_RenderNormals(kMemPhysics)
    , m_NormalsForRendering(&m_Normals)
    , m_Indices(kMemPhysics)
    , m_RenderIndices(kMemPhysics)
    , m_IndicesForRendering(&m_Indices)
    , m_Tangents(kMemPhysics)
    , m_UV(kMemPhysics)
    , m_UV1(kMemPhysics)
    , m_Colors(kMemPhysics)
    , m_NumParentIndicesFromPhysics(0)
    , m_ParentIndices(kMemPhysics)
    , m_VertexTranslation(kMemPhysics)
    , m_TornRenderOrigins(kMemPhysics)
{
    ResetParameters();
}

Cloth::~Cloth()
{
    // Within a destructor the virtual call runs Cloth's own Cleanup, not a subclass's override; a
    // subclass has to release its own additions in its own destructor.
    Cleanup();
    m_UpdateNode.RemoveFromList();
}

// Writes the fields directly, past the setters: a live kit cloth keeps its old values and no
// wake-up is requested until something applies the fields again, as AwakeFromLoad does.
void Cloth::ResetParameters()
{
    m_BendingStiffness = 0.0F;
    m_StretchingStiffness = 1.0F;
    m_Damping = 0.0F;
    m_Thickness = 0.2F;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f::zero;
    m_RandomAcceleration = Vector3f::zero;
}

void Cloth::Reset()
{
    Super::Reset();
    ResetParameters();
}

void Cloth::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_UpdateNode, 0);
}

void Cloth::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_UpdateNode);
}

// --- parameters ----------------------------------------------------------------------------

float Cloth::CheckRange(float value, ValueRange range) const
{
    const bool openAtZero = range == kAboveZeroToOne || range == kAboveZero;
    const bool boundedAbove = range == kZeroToOne || range == kAboveZeroToOne;
    // Written as negations so that NaN, for which both comparisons are false, is caught here.
    const bool belowRange = openAtZero ? !(value > 0.0F) : !(value >= 0.0F);
    if (belowRange)
    {
        ErrorStringObjectID(openAtZero ? kAboveZeroMessage : kAtLeastZero, GetInstanceID());
        return openAtZero ? kSmallestPositive : 0.0F;
    }
    if (boundedAbove && value > 1.0F)
    {
        ErrorStringObjectID(kAtMostOne, GetInstanceID());
        return 1.0F;
    }
    // Only positive infinity in a range without an upper bound gets this far, and it falls back to
    // the lower bound: an infinite thickness becomes 0.001, while an infinite damping was already
    // cut to 1 above.
    if (!std::isfinite(value))
    {
        ErrorStringObjectID("value must be finite", GetInstanceID());
        return openAtZero ? kSmallestPositive : 0.0F;
    }
    return value;
}

// Changes one flag and keeps the others by reading them back first. Needs a live kit cloth; the
// callers test for it.
void Cloth::SetKitFlag(uint32_t flag, bool on)
{
    const uint32_t flags = m_Cloth->GetFlags();
    m_Cloth->SetFlags(on ? flags | flag : flags & ~flag);
}

void Cloth::SetBendingStiffness(float stiffness)
{
    stiffness = CheckRange(stiffness, kZeroToOne);
    StoreParameter(m_BendingStiffness, stiffness);
    if (m_Cloth == nullptr)
        return;
    // Zero switches bending off through the flag and is not handed over as a stiffness, so the kit
    // cloth's stored stiffness stays at its last positive value. SetDamping works the same way.
    if (stiffness > 0.0F)
        m_Cloth->SetBendingStiffness(stiffness);
    SetKitFlag(physicskit::kClothBending, stiffness > 0.0F);
}

void Cloth::SetStretchingStiffness(float stiffness)
{
    stiffness = CheckRange(stiffness, kAboveZeroToOne);
    StoreParameter(m_StretchingStiffness, stiffness);
    if (m_Cloth != nullptr)
        m_Cloth->SetStretchingStiffness(stiffness);
}

void Cloth::SetDamping(float damping)
{
    damping = CheckRange(damping, kZeroToOne);
    StoreParameter(m_Damping, damping);
    if (m_Cloth == nullptr)
        return;
    if (damping > 0.0F)
        m_Cloth->SetDampingCoefficient(damping);
    SetKitFlag(physicskit::kClothDamping, damping > 0.0F);
}

void Cloth::SetThickness(float thickness)
{
    thickness = CheckRange(thickness, kAboveZero);
    StoreParameter(m_Thickness, thickness);
    if (m_Cloth == nullptr)
        return;
    m_Cloth->SetThickness(thickness);
    m_Cloth->SetSelfCollisionThickness(thickness);
}

void Cloth::SetUseGravity(bool useGravity)
{
    StoreParameter(m_UseGravity, useGravity);
    if (m_Cloth != nullptr)
        SetKitFlag(physicskit::kClothGravity, useGravity);
}

void Cloth::SetSelfCollision(bool selfCollision)
{
    StoreParameter(m_SelfCollision, selfCollision);
    if (m_Cloth != nullptr)
        SetKitFlag(physicskit::kClothSelfCollision, selfCollision);
}

void Cloth::SetExternalAcceleration(const Vector3f& acceleration)
{
    // A vector with a non-finite part is refused and the old one stays, unlike the scalar setters,
    // which clamp.
    if (!IsFinite(acceleration))
    {
        ErrorStringObjectID("value must be finite", GetInstanceID());
        return;
    }
    StoreParameter(m_ExternalAcceleration, acceleration);
}

void Cloth::SetRandomAcceleration(const Vector3f& acceleration)
{
    if (!IsFinite(acceleration))
    {
        ErrorStringObjectID("value must be finite", GetInstanceID());
        return;
    }
    StoreParameter(m_RandomAcceleration, acceleration);
}

// --- stepping ------------------------------------------------------------------------------

void Cloth::FixedUpdate()
{
    if (m_Cloth != nullptr)
    {
        const Vector3f random = RandomPointInsideCube(GetClothRandom(), m_RandomAcceleration);
        m_Cloth->SetExternalAcceleration(ToKit(m_ExternalAcceleration + random));
        // The request lasts one step: it is dropped below even while the cloth is paused, since
        // ResumeSimulation does its own wake-up.
        if (m_NeedToWakeUp && !m_IsSuspended)
            m_Cloth->WakeUp(kWakeUpCounter);
    }
    m_NeedToWakeUp = false;
}

// --- suspension ----------------------------------------------------------------------------

void Cloth::SetSuspended(bool suspend)
{
    // Counted even without a kit cloth, for PauseIfSuspended to apply later. With two requests
    // outstanding, the first resume leaves 1 and the cloth stays paused; the second reaches 0 and
    // resumes it.
    m_SuspendCount += suspend ? 1 : -1;
    if (m_Cloth == nullptr)
        return;
    if (m_SuspendCount != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::PauseSimulation()
{
    // A cloth that had already gone to sleep is not marked as suspended, so a later resume does
    // not wake it. This also makes repeated pause calls harmless.
    if (m_Cloth->IsSleeping())
        return;
    m_IsSuspended = true;
    m_Cloth->PutToSleep();
}

void Cloth::ResumeSimulation()
{
    if (!m_IsSuspended)
        return;
    m_IsSuspended = false;
    m_Cloth->WakeUp(kWakeUpCounter);
}

void Cloth::PauseIfSuspended()
{
    if (m_Cloth != nullptr && m_SuspendCount != 0)
        PauseSimulation();
}

// Disabling adds one suspend request of the component's own and enabling takes it back; the
// renderers' requests stay outstanding through loading and activation.
void Cloth::UpdateDisabledRequest()
{
    const bool wanted = !GetEnabled();
    // The remembered state keeps the component to one request of its own, however often loading
    // and SetEnabled lead here; a second one would leave the count above 0 after enabling.
    if (wanted == m_DisabledRequestOutstanding)
        return;
    m_DisabledRequestOutstanding = wanted;
    SetSuspended(wanted);
}

void Cloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // The base must store the new state first, because UpdateDisabledRequest reads it through
    // GetEnabled.
    Behaviour::SetEnabled(enabled);
    UpdateDisabledRequest();
}

// --- lifecycle -----------------------------------------------------------------------------

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Cloth != nullptr)
    {
        // Loading may have replaced the fields behind the kit cloth's back. Passing each field to
        // its own setter clamps it if needed and brings the kit cloth into line; an unchanged
        // value does not set the wake flag, hence the explicit request below.
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetExternalAcceleration(m_ExternalAcceleration);
        SetRandomAcceleration(m_RandomAcceleration);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Behaviour::AwakeFromLoad(mode);
    if (IsActive())
    {
        if (m_Cloth != nullptr)
            m_NeedToWakeUp = true;
        else
            Create();
    }
    else
        Cleanup();
    // Comes after Create, so that a disabled component's new kit cloth is put to sleep by the
    // request made here.
    UpdateDisabledRequest();
}

void Cloth::Deactivate(DeactivateOperation operation)
{
    Behaviour::Deactivate(operation);
    Cleanup();
}

void Cloth::Cleanup()
{
    if (m_Cloth != nullptr)
    {
        // The mesh is fetched while the cloth still exists and released after the cloth that uses
        // it.
        physicskit::ClothMesh& mesh = m_Cloth->GetClothMesh();
        m_ClothScene->ReleaseCloth(*m_Cloth);
        if (physicskit::Sdk* sdk = GetDynamicsSDK())
            sdk->ReleaseClothMesh(mesh);
        m_Cloth = nullptr;
    }
    // The suspend count is left alone: those who made requests still hold them and will take them
    // back later.
    m_IsSuspended = false;
    m_NumVertices = 0;
    m_NumVerticesFromPhysics = 0;
    m_NumRenderVertices = 0;
    m_NumIndices = 0;
    m_NumIndicesFromPhysics = 0;
    m_NumRenderIndices = 0;
}

void Cloth::ReleaseRefusedMesh(physicskit::ClothMesh* mesh)
{
    physicskit::Sdk* sdk = GetDynamicsSDK();
    if (mesh != nullptr && sdk != nullptr)
        sdk->ReleaseClothMesh(*mesh);
}

// SetupMeshData must have filled the arrays before, as the description points into them. The mesh
// is null when cooking failed, which the caller has to check before creating a cloth.
void Cloth::SetupClothDesc(physicskit::ClothDescription& desc, bool tearable)
{
    SetupMeshBuffers(desc.meshData);
    desc.collisionGroup = GetGameObject()->GetLayer() & 0xFFFF;
    desc.mesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = m_Thickness;
    desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    // Changes just the four flags the parameters decide; the description's other flags stay as
    // they came.
    const auto setFlag = [&desc](uint32_t flag, bool on)
    { desc.flags = on ? desc.flags | flag : desc.flags & ~flag; };
    setFlag(physicskit::kClothBending, m_BendingStiffness > 0.0F);
    setFlag(physicskit::kClothDamping, m_Damping > 0.0F);
    setFlag(physicskit::kClothGravity, m_UseGravity);
    setFlag(physicskit::kClothSelfCollision, m_SelfCollision);
}
} // namespace Vektu
