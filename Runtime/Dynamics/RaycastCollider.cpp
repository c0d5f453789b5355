/*
 * Turns a centre and a length into a thin swept capsule and keeps it in step with the game
 * object's transform. Create builds the shape, taking its height from GetGlobalLength, while
 * CalculateTransform supplies the world pose used for the static actor and for placement relative
 * to a parent. The setters store their value first and touch the shape only if there is one, so
 * values set earlier are picked up by Create. ScaleChanged and FetchPoseFromTransform use the
 * shape unchecked, so a caller must know that it exists.
 */
#include "Runtime/Dynamics/RaycastCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(RaycastCollider)
IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

namespace
{
const float kDefaultLength = 1.0F;
// Used for triggers only; other rays get kMinimumSize as their radius.
const float kTriggerRadius = 0.05F;
} // namespace

RaycastCollider::RaycastCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Center(Vector3f::zero)
    , m_Length(kDefaultLength)
{
}

void RaycastCollider::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(RaycastCollider), kTransformChanged,
                                              &OnTransformChanged, ClassID(int));
}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Length = kDefaultLength;
}

void RaycastCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    // Without a game object or local bounds, the values fall back to those of Reset.
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
    {
        m_Length = bounds.GetExtent().y;
        m_Center = bounds.GetCenter();
        return;
    }
    m_Length = kDefaultLength;
    m_Center = Vector3f::zero;
}

void RaycastCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        ScaleChanged();
        // The scale flag is left out because the height has just been set.
        TransformChanged(kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

float RaycastCollider::GetGlobalLength() const
{
    // The absolute value copes with mirrored objects: length 2 at a y scale of -1.5 gives 3. A
    // zero scale gives kMinimumSize, so the capsule's height is never zero.
    return std::max(std::fabs(m_Length * GetTransform().GetWorldScaleLossy().y), kMinimumSize);
}

Matrix4x4f RaycastCollider::CalculateTransform() const
{
    const Transform& transform = GetTransform();
    // The offset is taken in local space, so TransformPoint scales and turns it too. A centre at y
    // 1 with length 2 starts at local y 0.
    const Vector3f start(m_Center.x, m_Center.y - m_Length * 0.5F, m_Center.z);
    // Half a turn about x makes the capsule's y axis point down the object's own.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f::xAxis, kPI);
    Matrix4x4f matrix;
    matrix.SetTR(transform.TransformPoint(start), NormalizeSafe(transform.GetRotation() * down));
    return matrix;
}

void RaycastCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // An existing shape is removed first, so Create can be called again to take up a changed
    // trigger setting.
    if (m_Shape != nullptr)
        Cleanup();
    physicskit::ShapeDescription description;
    description.kind = physicskit::kShapeCapsule;
    description.radius = GetIsTrigger() ? kTriggerRadius : kMinimumSize;
    description.height = GetGlobalLength();
    description.capsuleFlags |= physicskit::kCapsuleSwept;
    FinalizeCreate(description, true, ignoreRigidbody);
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::SetLength(float length)
{
    if (length == m_Length)
        return;
    m_Length = length;
    if (m_Shape != nullptr)
        ScaleChanged();
}

void RaycastCollider::ScaleChanged()
{
    m_Shape->SetHeight(GetGlobalLength());
}

bool RaycastCollider::GetRelativeToParentPositionAndRotation(Transform&, Transform& parent,
                                                             Matrix4x4f& out)
{
    return RelativeToParent(parent, CalculateTransform(), out);
}

void RaycastCollider::TransformChanged(int mask)
{
    // The transform can change before a shape has been created; Create reads the current
    // transform, so nothing is lost.
    if (m_Shape == nullptr)
        return;
    PlaceShape();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

void RaycastCollider::FetchPoseFromTransform()
{
    m_Shape->GetActor().SetGlobalPose(PoseFromMatrix(CalculateTransform()));
}
