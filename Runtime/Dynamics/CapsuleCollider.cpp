/*
 * Keeps a capsule's radius, total height, direction and centre as stored fields and turns them
 * into a kit shape. GetGlobalExtents gives the scaled radius and the height between the cap
 * centres, and CalculateTransform gives a pose without scale; creation, bounds, resizing and the
 * CCD skeleton build on one or both. Setters store their value first, so it still counts at the
 * next Create when there is no shape, whereas ScaleChanged and FetchPoseFromTransform need a shape
 * to be there already.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ScalarMath.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

namespace
{
const float kDefaultRadius = 0.5F;
const float kDefaultHeight = 1.0F;
const int kAlongX = 0;
const int kAlongY = 1;
const int kAlongZ = 2;
// Two caps of four faces and the four sides between them, wound outwards.
const uint32_t kCapsuleTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1,
                                      6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 8, 3, 8, 4, 4, 8,
                                      5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
} // namespace

CapsuleCollider::CapsuleCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Radius(kDefaultRadius)
    , m_Height(kDefaultHeight)
    , m_Direction(kAlongY)
    , m_Center(Vector3f::zero)
{
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = kDefaultRadius;
    m_Height = kDefaultHeight;
    m_Direction = kAlongY;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
    {
        // The extents are half sizes, so (0.5, 1, 0.25) gives radius 0.5, the wider of x and z,
        // and height 2. These are field writes only; an existing shape takes them over later, for
        // example in AwakeFromLoad.
        const Vector3f& extent = bounds.GetExtent();
        m_Radius = std::max(extent.x, extent.z);
        m_Height = extent.y * 2.0F;
        m_Center = bounds.GetCenter();
        return;
    }
    m_Radius = kDefaultRadius;
    m_Height = kDefaultHeight;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Without a shape both steps are skipped, since ScaleChanged, which ApplySize calls, uses
    // m_Shape unchecked.
    if (m_Shape != nullptr)
    {
        ApplySize();
        TransformChanged(kForceMassRedistribution | kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

Vector2f CapsuleCollider::GetGlobalExtents() const
{
    return ScaledCapsuleExtents(GetTransform().GetWorldScaleLossy(), m_Radius, m_Height);
}

Quaternionf CapsuleCollider::GetDirectionRotation() const
{
    // Turns the kit capsule's y axis onto the chosen one: a quarter turn about z takes y to -x,
    // and one about x takes y to z. The sign does not matter, as a capsule is the same from both
    // ends, so the half turn for y leaves its form unchanged.
    switch (m_Direction)
    {
    case kAlongX:
        return AxisAngleToQuaternion(Vector3f::zAxis, kPI * 0.5F);
    case kAlongZ:
        return AxisAngleToQuaternion(Vector3f::xAxis, kPI * 0.5F);
    default:
        return AxisAngleToQuaternion(Vector3f::xAxis, kPI);
    }
}

Matrix4x4f CapsuleCollider::CalculateTransform() const
{
    const Transform& transform = GetTransform();
    Matrix4x4f matrix;
    // TransformPoint scales the centre, but the matrix itself holds no scale, which goes into the
    // sizes instead. The direction's turn stands on the right, so it is applied first, in the
    // object's own space.
    matrix.SetTR(transform.TransformPoint(m_Center),
                 NormalizeSafe(transform.GetRotation() * GetDirectionRotation()));
    return matrix;
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    // The box spans the two cap centres and is then grown by the radius. Radius 0.5 and height 2
    // at unit scale give extents (0.5, 1), so an upright capsule has cap centres 0.5 above and
    // below its middle and a box reaching 1 each way.
    const Vector2f extents = GetGlobalExtents();
    const Matrix4x4f pose = CalculateTransform();
    MinMaxAABB ends;
    ends.Encapsulate(pose.MultiplyPoint3(Vector3f(0.0F, extents.y * 0.5F, 0.0F)));
    ends.Encapsulate(pose.MultiplyPoint3(Vector3f(0.0F, -extents.y * 0.5F, 0.0F)));
    AABB bounds = AABB::FromMinMaxAABB(ends);
    bounds.Expand(extents.x);
    return bounds;
}

void CapsuleCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    const Vector2f extents = GetGlobalExtents();
    physicskit::ShapeDescription description;
    description.kind = physicskit::kShapeCapsule;
    description.radius = extents.x;
    // The length between the cap centres, not m_Height: at unit scale the defaults, radius 0.5 and
    // height 1, leave 0, which is raised to 1e-5.
    description.height = extents.y;
    FinalizeCreate(description, true, ignoreRigidbody);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    // The kit height keeps its value until the height or the scale changes.
    m_Shape->SetRadius(GetGlobalExtents().x);
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetHeight(GetGlobalExtents().y);
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::ApplySize()
{
    ScaleChanged();
    RigidbodyMassDistributionChanged();
}

void CapsuleCollider::SetDirection(int direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    TransformChanged(kForceMassRedistribution);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kForceMassRedistribution | kPositionChanged | kRotationChanged);
}

void CapsuleCollider::ScaleChanged()
{
    const Vector2f extents = GetGlobalExtents();
    m_Shape->SetRadius(extents.x);
    m_Shape->SetHeight(extents.y);
}

bool CapsuleCollider::GetRelativeToParentPositionAndRotation(Transform&, Transform& parent,
                                                             Matrix4x4f& out)
{
    return RelativeToParent(parent, CalculateTransform(), out);
}

void CapsuleCollider::TransformChanged(int mask)
{
    UpdatePoseAndScale(mask);
}

void CapsuleCollider::FetchPoseFromTransform()
{
    m_Shape->GetActor().SetGlobalPose(PoseFromMatrix(CalculateTransform()));
}

// In the shape's own frame, which already holds the centre and the direction, at the scaled
// size.
physicskit::CcdSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const Vector2f extents = GetGlobalExtents();
    const float r = extents.x * scale;
    const float h = (extents.y * 0.5F + extents.x) * scale;
    const Vector3f points[] = {
        {0, -r - h, 0}, {-r, -h, 0}, {0, -h, -r}, {r, -h, 0}, {0, -h, r},
        {-r, h, 0},     {0, h, -r},  {r, h, 0},   {0, h, r},  {0, r + h, 0},
    };
    // Point 0 is the lower tip, 1 to 4 the lower ring, 5 to 8 the upper ring and 9 the upper tip.
    // The index table relies on this order, and its 48 entries make the 16 triangles.
    return CreateSkeleton(points, 10, kCapsuleTriangles, 16);
}
