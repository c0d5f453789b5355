/*
 * Simulates a cloth that follows a skinned mesh and writes the result back over the skinned
 * vertices. The renderer's pass first calls SetUpSkinnedBuffers, which gives the skinned pose to
 * the kit cloth as constraints and remembers the buffers; ReadBackSkinnedBuffers then overwrites
 * them with the simulated vertices and forgets them. LateUpdate turns the root bone's movement
 * into an acceleration and advances the fade, which scales how far particles may leave the skin.
 * Create builds the kit cloth and is run again when the renderer's mesh no longer matches.
 */
#include "Runtime/Dynamics/SkinnedCloth.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vektu
{
IMPLEMENT_CLASS(SkinnedCloth)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

namespace
{
const float kDefaultFadeTime = 0.1F;

// The buffers are raw bytes with a caller-given stride, so vectors are copied bytewise, without
// assuming that an address is aligned for a Vector3f.
Vector3f ReadVector(const uint8_t* at)
{
    Vector3f value;
    memcpy(&value, at, sizeof(value));
    return value;
}

void WriteVector(uint8_t* at, const Vector3f& value)
{
    memcpy(at, &value, sizeof(value));
}
} // namespace

bool ClothConstrainCoefficients::IsFinite() const
{
    return std::isfinite(maxDistance) && std::isfinite(maxDistanceBias) &&
           std::isfinite(collisionSphereRadius) && std::isfinite(collisionSphereDistance);
}

// The fade starts at 0 with a target of 1, so a new cloth begins on its skin and is released over
// the default fade time.
SkinnedCloth::SkinnedCloth(MemLabelId label, ObjectCreationMode mode)
    : Cloth(label, mode)
    , m_Fade(0.0F)
    , m_TargetFade(1.0F)
    , m_FadeTime(kDefaultFadeTime)
    , m_NeedToSetPositions(true)
    , m_SkinnedVertices(nullptr)
    , m_SkinnedNormals(nullptr)
    , m_SkinnedTangents(nullptr)
    , m_SkinnedStride(0)
    , m_LastFrameVelocity(Vector3f::zero)
    , m_WorldVelocityScale(0.5F)
    , m_WorldAccelerationScale(1.0F)
{
}

SkinnedCloth::~SkinnedCloth() = default;

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5F;
    m_WorldAccelerationScale = 1.0F;
}

void SkinnedCloth::AddToManager()
{
    GetLateBehaviourManager().AddBehaviour(m_UpdateNode, 0);
}

void SkinnedCloth::RemoveFromManager()
{
    GetLateBehaviourManager().RemoveBehaviour(m_UpdateNode);
}

// Looked up on each call and not cached, so a renderer added or removed later is noticed; callers
// must handle null.
SkinnedMeshRenderer* SkinnedCloth::GetRenderer() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponentT<SkinnedMeshRenderer>() : nullptr;
}

Vector3f SkinnedCloth::GetRootPosition() const
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    return renderer != nullptr ? renderer->GetActualRootBone().GetPosition() : Vector3f::zero;
}

// Detaching leaves a renderer linked to another cloth alone.
void SkinnedCloth::Attach(bool attached)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    if (attached)
        renderer->SetAttachedCloth(this);
    else if (renderer->GetAttachedCloth() == this)
        renderer->SetAttachedCloth(nullptr);
}

// --- the kit cloth -------------------------------------------------------------------------

void SkinnedCloth::Create()
{
    // Cleanup also detaches the cloth from the renderer, so the attachment has to be made again
    // further down.
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr || renderer->GetMesh() == nullptr)
        return;
    // The root's history restarts here; an old position would show up as one huge velocity in the
    // next LateUpdate.
    m_LastFrameRootPosition = renderer->GetActualRootBone().GetPosition();
    m_LastFrameVelocity = Vector3f::zero;
    if (GetEnabled())
        Attach(true);
    m_Mesh = renderer->GetMesh();
    // A mesh past the 16-bit vertex numbers, or without vertices, gets no kit cloth.
    if (!SetupMeshData(false, true, 1))
        return;
    physicskit::ClothDescription desc;
    SetupClothDesc(desc, false);
    desc.flags |= physicskit::kClothDisableCollision;
    m_ClothScene = GetPhysicsManager().GetClothingScene();
    m_Cloth = m_ClothScene != nullptr ? m_ClothScene->CreateCloth(desc) : nullptr;
    // Reached both when there is no clothing scene and when the kit refuses the description; the
    // mesh prepared for it is then released here.
    if (m_Cloth == nullptr)
        ReleaseRefusedMesh(desc.mesh);
    // Runs even without a kit cloth, so that the stored list still gets one record per vertex.
    SetupCoefficients();
    m_SkinnedVertices = nullptr;
    m_SkinnedNormals = nullptr;
    m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
    PauseIfSuspended();
}

void SkinnedCloth::Cleanup()
{
    Cloth::Cleanup();
    Attach(false);
}

// --- coefficients --------------------------------------------------------------------------

void SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* coefficients)
{
    // The caller must supply at least as many records as the list already holds; the count is
    // taken from the list and not from the argument.
    std::copy(coefficients, coefficients + m_Coefficients.size(), m_Coefficients.begin());
    SetupCoefficients();
}

// Stored and script records that are not finite would poison the kit's particles: they are
// refused and take the defaults.
void SkinnedCloth::SetupCoefficients()
{
    bool refused = false;
    for (ClothConstrainCoefficients& record : m_Coefficients)
        if (!record.IsFinite())
        {
            record = ClothConstrainCoefficients();
            refused = true;
        }
    if (refused)
        ErrorStringObjectID("Cloth coefficients must be finite numbers; defaults used instead.",
                            GetInstanceID());
    // Resized before the kit reads it: added vertices get default records, and surplus ones are
    // dropped.
    m_Coefficients.resize_initialized(m_NumVertices, ClothConstrainCoefficients());
    if (m_Cloth == nullptr)
        return;
    if (m_Fade == 1.0F)
    {
        m_Cloth->SetConstrainCoefficients(m_Coefficients.data(),
                                          sizeof(ClothConstrainCoefficients));
        return;
    }
    // The fade is applied to a copy so that the stored limits survive it: a maxDistance of 2 at a
    // fade of 0.25 is sent as 0.5, and at 0 as 0. The other three values are sent unchanged.
    Coefficients faded(m_Coefficients);
    for (ClothConstrainCoefficients& record : faded)
        record.maxDistance *= m_Fade;
    m_Cloth->SetConstrainCoefficients(faded.data(), sizeof(ClothConstrainCoefficients));
}

// --- enabling and fading -------------------------------------------------------------------

void SkinnedCloth::SetEnabled(bool enabled)
{
    // A repeated call changes nothing, so enabling an enabled cloth does not restart its fade.
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    if (!enabled)
    {
        Attach(false);
        return;
    }
    // Enabling starts over from the skin: the fade returns to 0, and the next buffer pass places
    // the particles on the skinned pose.
    m_Fade = 0.0F;
    m_TargetFade = 1.0F;
    m_FadeTime = kDefaultFadeTime;
    m_NeedToSetPositions = true;
    Attach(true);
    // The root may have moved while the cloth was disabled; taking its present position keeps that
    // travel out of the first velocity.
    m_LastFrameRootPosition = GetRootPosition();
    m_LastFrameVelocity = Vector3f::zero;
}

void SkinnedCloth::SetEnabledFading(bool enabled, float interpolationTime)
{
    if (enabled)
    {
        if (!GetEnabled())
            SetEnabled(true);
        // Enabling during a fade-out only turns the target round, so the fade climbs from where it
        // stands. Fading out leaves the cloth enabled until LateUpdate brings the fade to 0.
        m_TargetFade = 1.0F;
    }
    else
        m_TargetFade = 0.0F;
    // Set last, because SetEnabled puts the default time in this field.
    m_FadeTime = interpolationTime;
}

// The cloth travels with the root: its travel comes back as a drag on the velocity (v is the
// root's velocity reversed) and an inertial term on its change.
void SkinnedCloth::LateUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (m_Cloth != nullptr)
    {
        Vector3f acceleration = GetExternalAcceleration() +
                                RandomPointInsideCube(GetClothRandom(), GetRandomAcceleration());
        const Vector3f root = GetRootPosition();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 1.0F;
        // With the root moving from x = 0 to 0.1 and an inverse delta of 50, the velocity is (0 -
        // 0.1) * 50 = -5. At a scale of 0.5 the drag term is -5 * 5 * 0.5 = -12.5, against the
        // movement.
        const Vector3f velocity = (m_LastFrameRootPosition - root) * inverseDelta;
        acceleration += velocity * Magnitude(velocity) * m_WorldVelocityScale;
        // If the previous velocity was -4, the change is (-4 + 5) * 50 = 50, and subtracting it
        // pushes the cloth back by 50 while the root speeds up.
        acceleration -= (m_LastFrameVelocity - velocity) * inverseDelta * m_WorldAccelerationScale;
        m_LastFrameRootPosition = root;
        m_LastFrameVelocity = velocity;
        m_Cloth->SetExternalAcceleration(ToKit(acceleration));
    }
    // Exact comparison works because the steps below are clamped to the target and so end on it
    // precisely.
    if (m_Fade == m_TargetFade)
        return;
    // A zero time jumps straight to the target, which also avoids the division below.
    if (m_FadeTime == 0.0F)
        m_Fade = m_TargetFade;
    else
    {
        // The time is that of a full fade: a frame of 0.02 s with a fade time of 0.1 moves it by
        // 0.2, and half the range takes half the time.
        const float change = (time != nullptr ? time->GetDeltaTime() : 0.0F) / m_FadeTime;
        m_Fade = m_Fade > m_TargetFade ? std::max(m_Fade - change, m_TargetFade)
                                       : std::min(m_Fade + change, m_TargetFade);
    }
    SetupCoefficients();
    // Disabling waits for the end of the fade-out, after the last coefficients have been sent.
    if (m_Fade == 0.0F && m_TargetFade == 0.0F)
        SetEnabled(false);
}

// --- the renderer's buffers ----------------------------------------------------------------

void SkinnedCloth::SetUpSkinnedBuffers(void* vertices, void* normals, void* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || stride < static_cast<int>(sizeof(Vector3f)))
        return;
    // Done before the references below are taken, since a rebuild can change the translation table
    // and the welded arrays.
    if (mesh != static_cast<Mesh*>(m_Mesh) ||
        static_cast<size_t>(mesh->GetVertexCount()) != GetVertexTranslation().size())
        Create();
    const dynamic_array<uint16_t>& translation = GetVertexTranslation();
    dynamic_array<Vector3f>& welded = VerticesForWriting();
    dynamic_array<Vector3f>& weldedNormals = NormalsForWriting();
    const uint8_t* positionsIn = static_cast<const uint8_t*>(vertices);
    const uint8_t* normalsIn = static_cast<const uint8_t*>(normals);
    for (size_t i = 0; i < translation.size(); ++i)
    {
        // Several renderer vertices can share one welded vertex. With a table of 0, 1, 0, vertices
        // 0 and 2 both write entry 0 and the value of vertex 2 remains. Entries outside the welded
        // array are skipped.
        const uint16_t t = translation[i];
        if (t >= welded.size())
            continue;
        welded[t] = ReadVector(positionsIn + i * stride);
        if (normalsIn != nullptr && t < weldedNormals.size())
            weldedNormals[t] = ReadVector(normalsIn + i * stride);
    }
    if (m_Cloth != nullptr)
    {
        // The particles are placed only once after construction or enabling; doing it on each pass
        // would overwrite the simulated motion. The constraint positions, by contrast, follow the
        // skin on every pass.
        if (m_NeedToSetPositions)
        {
            m_NeedToSetPositions = false;
            m_Cloth->SetPositions(welded.data(), sizeof(Vector3f));
        }
        m_Cloth->SetConstrainPositions(welded.data(), sizeof(Vector3f));
        if (normalsIn != nullptr)
            m_Cloth->SetConstrainNormals(weldedNormals.data(), sizeof(Vector3f));
    }
    m_SkinnedVertices = static_cast<uint8_t*>(vertices);
    m_SkinnedNormals = static_cast<uint8_t*>(normals);
    m_SkinnedTangents = static_cast<uint8_t*>(tangents);
    m_SkinnedStride = static_cast<uint32_t>(stride);
}

// The buffers are the renderer's of this pass only: they are forgotten once written, so a
// renderer that skipped a pass is never written through pointers of an older one.
void SkinnedCloth::ReadBackSkinnedBuffers()
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    // Without remembered buffers there is nothing to write. This also stops a second call from
    // rotating the welded arrays again.
    if (m_SkinnedVertices == nullptr || renderer == nullptr)
        return;
    Matrix3x3f toRoot;
    // The inverse rotation turns vectors into the root bone's axes; no translation is applied
    // here.
    QuaternionToMatrix(Inverse(renderer->GetActualRootBone().GetRotation()), toRoot);
    dynamic_array<Vector3f>& welded = VerticesForWriting();
    dynamic_array<Vector3f>& weldedNormals = NormalsForWriting();
    const size_t simulated = std::min<size_t>(m_NumVertices, welded.size());
    // Rotated in the welded array, before the copy, so that a vertex shared by several renderer
    // vertices is turned just once.
    for (size_t i = 0; i < simulated; ++i)
        welded[i] = toRoot.MultiplyVector3(welded[i]);
    const size_t simulatedNormals = std::min<size_t>(m_NumVertices, weldedNormals.size());
    for (size_t i = 0; i < simulatedNormals; ++i)
        weldedNormals[i] = toRoot.MultiplyVector3(weldedNormals[i]);
    const dynamic_array<uint16_t>& translation = GetVertexTranslation();
    for (size_t i = 0; i < translation.size(); ++i)
    {
        uint8_t* vertex = m_SkinnedVertices + i * m_SkinnedStride;
        const uint16_t t = translation[i];
        if (t < simulated)
            WriteVector(vertex, welded[t]);
        if (m_SkinnedNormals != nullptr && t < simulatedNormals)
            WriteVector(m_SkinnedNormals + i * m_SkinnedStride, weldedNormals[t]);
        if (m_SkinnedTangents != nullptr)
        {
            uint8_t* tangent = m_SkinnedTangents + i * m_SkinnedStride;
            // Tangents are not simulated: each is read from the renderer's buffer, rotated and put
            // back. Only three floats are written, so whatever follows them in the vertex is kept.
            WriteVector(tangent, toRoot.MultiplyVector3(ReadVector(tangent)));
        }
    }
    m_SkinnedVertices = nullptr;
    m_SkinnedNormals = nullptr;
    m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}
} // namespace Vektu
