/*
 * Keeps a radius and a centre in the game object's space and mirrors them in a physics kit sphere
 * while one exists. The size reaches the kit through GetScaledRadius, both at creation and when
 * the radius or scale changes later. The centre takes another route, through the base's pose
 * helpers, which are given m_Center. The setters store first and touch the kit only when m_Shape
 * is set, so without a shape the values simply wait for Create.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

namespace
{
const float kDefaultSphereRadius = 0.5F;
// The octahedron's faces, wound outwards.
const uint32_t kOctahedronTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                         5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
} // namespace

SphereCollider::SphereCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Radius(kDefaultSphereRadius)
    , m_Center(Vector3f::zero)
{
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = kDefaultSphereRadius;
    m_Center = Vector3f::zero;
}

void SphereCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
    {
        // The extent is half the box, and its longest side becomes the radius: a box of 2 by 4 by
        // 1 gives 2. The sphere reaches the farthest faces, but the box's corners can stick out of
        // it.
        const Vector3f& extent = bounds.GetExtent();
        m_Radius = std::max({extent.x, extent.y, extent.z});
        m_Center = bounds.GetCenter();
        return;
    }
    m_Radius = kDefaultSphereRadius;
    m_Center = Vector3f::zero;
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the fields directly, past the setters, so a shape that already exists
        // needs both values pushed again.
        ApplyRadius();
        TransformChanged(kForceMassRedistribution | kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

float SphereCollider::GetScaledRadius() const
{
    // Absolute values let a mirrored axis count by its size: radius 0.5 under scale (1, -3, 2)
    // gives 1.5. A zero radius or scale ends at kMinimumSize.
    const Vector3f scale = Abs(GetTransform().GetWorldScaleLossy());
    const float largest = std::max({scale.x, scale.y, scale.z});
    return std::max(std::fabs(largest * m_Radius), kMinimumSize);
}

Vector3f SphereCollider::GetGlobalCenter() const
{
    return GetTransform().TransformPoint(m_Center);
}

AABB SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    const float radius = GetScaledRadius();
    return AABB(GetGlobalCenter(), Vector3f(radius, radius, radius));
}

void SphereCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    physicskit::ShapeDescription description;
    description.kind = physicskit::kShapeSphere;
    description.radius = GetScaledRadius();
    FinalizeCreate(description, true, ignoreRigidbody);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape != nullptr)
        ApplyRadius();
}

// Needs a shape; both callers check m_Shape first. The body is told afterwards because a new size
// changes how its mass is spread.
void SphereCollider::ApplyRadius()
{
    m_Shape->SetRadius(GetScaledRadius());
    RigidbodyMassDistributionChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kForceMassRedistribution | kPositionChanged | kRotationChanged);
}

void SphereCollider::ScaleChanged()
{
    m_Shape->SetRadius(GetScaledRadius());
}

bool SphereCollider::GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                            Matrix4x4f& out)
{
    return GetRelativeToParentPositionAndRotationUtility(self, parent, m_Center, out);
}

void SphereCollider::TransformChanged(int mask)
{
    UpdatePoseAndScale(mask);
}

void SphereCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

// In the shape's own frame, which already holds the centre, at the scaled radius.
physicskit::CcdSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    // Points 0 and 5 are the bottom and top tips and 1 to 4 the ring between them.
    // kOctahedronTriangles refers to them by this order, so the two arrays must change together.
    const float q = GetScaledRadius() * scale;
    const Vector3f points[] = {{0, -q, 0}, {-q, 0, 0}, {0, 0, -q}, {q, 0, 0}, {0, 0, q}, {0, q, 0}};
    return CreateSkeleton(points, 6, kOctahedronTriangles, 8);
}
