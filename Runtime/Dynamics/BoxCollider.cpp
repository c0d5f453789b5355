/*
 * Keeps a box's centre and size in local units and carries them over to a physics shape. The size,
 * multiplied by the transform's world scale, becomes the shape's half extents, while the centre
 * goes into the shape's pose. Create builds the shape; until then the setters only store values,
 * and afterwards they update the shape at once.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"

IMPLEMENT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

namespace
{
// The corners of a box and its faces, two triangles each, wound outwards.
const uint32_t kBoxTriangles[] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                  4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
} // namespace

BoxCollider::BoxCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Center(Vector3f::zero)
    , m_Size(Vector3f::one)
{
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

void BoxCollider::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    // Fits the box to the object's local bounds, doubling the half extents into a full size;
    // without bounds it falls back to a unit box. Only the fields change here, not the shape.
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
    {
        m_Size = bounds.GetExtent() * 2.0F;
        m_Center = bounds.GetCenter();
        return;
    }
    m_Size = Vector3f::one;
    m_Center = Vector3f::zero;
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields without going through the setters, so an existing shape gets both
    // size and pose again.
    if (m_Shape != nullptr)
    {
        ApplySize();
        TransformChanged(kForceMassRedistribution | kPositionChanged | kRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

Vector3f BoxCollider::GetGlobalExtents() const
{
    // Abs keeps the extents positive under a mirrored scale: size (2, 1, 1) with scale (-3, 1, 2)
    // gives (3, 0.5, 1).
    return Abs(Scale(GetTransform().GetWorldScaleLossy(), m_Size) * 0.5F);
}

void BoxCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // An earlier shape is released first, so calling this again rebuilds the box.
    if (m_Shape != nullptr)
        Cleanup();
    physicskit::ShapeDescription description;
    description.kind = physicskit::kShapeBox;
    description.halfExtents = ToKit(GetGlobalExtents());
    FinalizeCreate(description, true, ignoreRigidbody);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    if (m_Shape != nullptr)
        ApplySize();
}

void BoxCollider::ApplySize()
{
    m_Shape->SetDimensions(ToKit(GetGlobalExtents()));
    // A new size moves mass about within the body, so the rigidbody has to be told.
    RigidbodyMassDistributionChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // The centre is part of the pose, not of the dimensions, so it takes the transform path and
    // forces the mass to be redistributed.
    if (m_Shape != nullptr)
        TransformChanged(kForceMassRedistribution | kPositionChanged | kRotationChanged);
}

void BoxCollider::ScaleChanged()
{
    // Needs an existing shape: unlike the setters, this does not test for one.
    m_Shape->SetDimensions(ToKit(GetGlobalExtents()));
}

bool BoxCollider::GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                         Matrix4x4f& out)
{
    return GetRelativeToParentPositionAndRotationUtility(self, parent, m_Center, out);
}

void BoxCollider::TransformChanged(int mask)
{
    UpdatePoseAndScale(mask);
}

void BoxCollider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(m_Center);
}

// In the shape's own frame, which already holds the centre, at the scaled size: the swept
// sphere then fits the box the kit collides with.
physicskit::CcdSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f half = GetGlobalExtents() * scale;
    // kBoxTriangles indexes these corners by position: adding 1 means +z, 2 means +y and 4 means
    // -x, so corner 6 is (-x, +y, -z). Reordering them would break the faces.
    const Vector3f corners[] = {
        {half.x, -half.y, -half.z}, {half.x, -half.y, half.z},   {half.x, half.y, -half.z},
        {half.x, half.y, half.z},   {-half.x, -half.y, -half.z}, {-half.x, -half.y, half.z},
        {-half.x, half.y, -half.z}, {-half.x, half.y, half.z},
    };
    return CreateSkeleton(corners, 8, kBoxTriangles, 12);
}
