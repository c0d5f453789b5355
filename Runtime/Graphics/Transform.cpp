/*
 * Keeps a tree of local positions, rotations and scales and derives world values by walking up the
 * parents. The local-to-world matrix is cached in each transform along with a combined scale type.
 * Notifying setters write the local fields, reclassify the scale if it changed, then call
 * SendTransformChanged, which drops the caches down the subtree and tells the components. A direct
 * write to a local field leaves the caches stale until that call or SetCacheDirty. SetParent keeps
 * the father pointer and the parent's child list in step, and CheckConsistency repairs them when
 * stored data disagrees.
 */
#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(Transform)
IMPLEMENT_OBJECT_SERIALIZE(Transform)

namespace
{
// The bit of a game object's supported-messages mask that says a component handles
// "OnTransformChanged".
const int kSupportsTransformChanged = 8;
// The scale classification's own tolerance, coarser than Vector3f::epsilon.
const float kScaleTolerance = 1e-4F;
const int kMaxPathRecursion = 2000;

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // A separate result lets callers assign the product back to one of its operands, as the upward
    // walks do.
    Matrix4x4f product;
    MultiplyMatrices4x4_VFP(a.GetPtr(), b.GetPtr(), product.GetPtr());
    return product;
}

void ClearTranslation(Matrix4x4f& matrix)
{
    // Matrices are stored column by column, so elements 12 to 14 are the translation.
    matrix[12] = 0.0F;
    matrix[13] = 0.0F;
    matrix[14] = 0.0F;
}

Vector3f Diagonal(const Matrix3x3f& matrix)
{
    return Vector3f(matrix[0], matrix[4], matrix[8]);
}

// A point of the parent's space from this transform's local space.
Vector3f ApplyLocalTransform(const Transform& transform, const Vector3f& point)
{
    // Scale comes first, then rotation, then position: with scale 2, no rotation and position (5,
    // 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
    return RotateVectorByQuat(transform.GetLocalRotation(),
                              Scale(point, transform.GetLocalScale())) +
           transform.GetLocalPosition();
}

// Sorts a scale into none, uniform or non-uniform. The mirror bit is only a hint that some
// component is zero or negative, and it comes only together with the non-uniform bit;
// UpdateTransformType settles it against the world scale.
int ClassifyScale(const Vector3f& s)
{
    if (std::abs(s.x - s.y) < kScaleTolerance && std::abs(s.y - s.z) < kScaleTolerance)
    {
        if (std::abs(s.x - 1.0F) < kScaleTolerance)
            return kTransformNoScale;
        if (s.x > 0.0F)
            return kTransformUniformScale;
        // Equal components that are not positive land here: (-1, -1, -1) and (0, 0, 0) are both
        // treated as non-uniform.
        return kTransformNonUniformScale | kTransformOddNegativeScale;
    }
    const bool mirrored = s.x <= 0.0F || s.y <= 0.0F || s.z <= 0.0F;
    return kTransformNonUniformScale | (mirrored ? kTransformOddNegativeScale : 0);
}

// The transform is still alive after a call that may have destroyed it.
bool StillExists(int instanceID)
{
    // Looks the object up by ID because the pointer may dangle. Callers must take the ID before
    // the risky call, not afterwards.
    return Object::IDToPointer(instanceID) != nullptr;
}
} // namespace

void MakeValidFloat(float* value)
{
    if (!std::isfinite(*value))
        *value = 0.0F;
}

// The cache starts invalid, so the first matrix request computes it from the local values.
Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_CachedWorldType(kTransformNoScale)
    , m_CacheValid(false)
    , m_LocalScaleType(kTransformNoScale)
{
}

Transform::~Transform() = default;

// --- local values ------------------------------------------------------------------------------

void Transform::SetLocalPosition(const Vector3f& position)
{
    // Only scale influences the stored scale type, so position and rotation setters do not
    // reclassify it.
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // Must precede the message: a handler may ask for the matrix, and
    // CalculateLocalTransformMatrix picks its formula by this type.
    RecalculateTransformType();
    SendTransformChanged(kLocalValuesChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation,
                            const Vector3f& scale)
{
    // The three fields are written before the single message, so a handler does not see a
    // half-changed transform.
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(kLocalValuesChanged);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    // Normalises a copy; the stored rotation is left as it is.
    const Vector3f radians = QuaternionToEuler(NormalizeSafe(m_LocalRotation));
    return Vector3f(Rad2Deg(radians.x), Rad2Deg(radians.y), Rad2Deg(radians.z));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    const Vector3f radians(Deg2Rad(degrees.x), Deg2Rad(degrees.y), Deg2Rad(degrees.z));
    SetLocalRotationSafe(EulerToQuaternion(radians));
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    RecalculateTransformType();
    SendTransformChanged(kLocalValuesAndParentChanged);
}

void Transform::RecalculateTransformType()
{
    m_LocalScaleType = static_cast<uint8_t>(ClassifyScale(m_LocalScale));
}

// --- world values ------------------------------------------------------------------------------

Vector3f Transform::GetPosition() const
{
    // Carries the point up through each ancestor's scale, rotation and position. The matrix cache
    // is neither read nor filled, so the result is right even when a setter without notification
    // left the cache stale.
    Vector3f position = m_LocalPosition;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
        position = ApplyLocalTransform(*ancestor, position);
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    // An ancestor's rotation goes on the left because it is applied after the child's. Scales take
    // no part, so a mirroring parent does not show in the result.
    for (const Transform* ancestor = GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
    {
        position = ApplyLocalTransform(*ancestor, position);
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

TransformType Transform::GetPositionAndRotationWithTransformType(Vector3f& position,
                                                                 Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    int type = m_LocalScaleType;
    for (const Transform* ancestor = GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
    {
        position = ApplyLocalTransform(*ancestor, position);
        rotation = ancestor->m_LocalRotation * rotation;
        // Collects the bits of the whole chain; contradictions such as uniform with non-uniform
        // are settled after the loop.
        type |= ancestor->m_LocalScaleType;
    }
    return static_cast<TransformType>(UpdateTransformType(type));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    // Starts at this transform, not at its parent as GetPosition does, because the point is given
    // in local space.
    for (const Transform* transform = this; transform != nullptr;
         transform = transform->GetParent())
        result = ApplyLocalTransform(*transform, result);
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* parent = GetParent();
    // Recurses to the root first, since the outermost transform must be undone before the inner
    // ones.
    const Vector3f inParent = parent != nullptr ? parent->InverseTransformPoint(point) : point;
    // Undoes ApplyLocalTransform in reverse order: with scale 2 and position 5, a coordinate of 7
    // becomes 2 and then 1.
    Vector3f local = RotateVectorByQuat(Inverse(m_LocalRotation), inParent - m_LocalPosition);
    if (m_LocalScaleType != kTransformNoScale)
        local = Scale(local, InverseSafe(m_LocalScale));
    return local;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Rotation only, so position and scale leave a direction's length alone.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Inverse(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const Transform* parent = GetParent();
    Matrix3x3f result =
        parent != nullptr ? parent->GetWorldRotationAndScale() : Matrix3x3f::identity;
    Matrix3x3f rotation;
    QuaternionToMatrix(m_LocalRotation, rotation);
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    // The order is parent, rotation, scale. A rotated child below a non-uniformly scaled parent
    // therefore gets a skewed matrix that no single scale vector can describe.
    result *= rotation;
    result *= scale;
    return result;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f result;
    // Taking the world rotation off the left leaves the scale along this transform's own axes.
    // Skew stays in the off-diagonal elements, which GetWorldScaleLossy drops.
    QuaternionToMatrix(Inverse(GetRotation()), result);
    result *= GetWorldRotationAndScale();
    return result;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    return Diagonal(GetWorldScale());
}

Vector3f Transform::GetPositionWithLocalOffset(const Vector3f& a, const Vector3f& offset) const
{
    // The difference of the two world points is the offset rotated and scaled into world space,
    // without the transform's position.
    return a + TransformPoint(offset) - GetPosition();
}

// --- world setters -----------------------------------------------------------------------------

namespace
{
Vector3f LocalPositionFor(const Transform& transform, const Vector3f& worldPosition)
{
    const Transform* parent = transform.GetParent();
    // Without a parent, local and world space are the same.
    return parent != nullptr ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternionf LocalRotationFor(const Transform& transform, const Quaternionf& worldRotation)
{
    const Transform* parent = transform.GetParent();
    // Solves parent * local = world for the local rotation.
    return parent != nullptr ? Inverse(parent->GetRotation()) * worldRotation : worldRotation;
}
} // namespace

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(LocalPositionFor(*this, position));
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(LocalRotationFor(*this, rotation));
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(LocalRotationFor(*this, rotation)));
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    // Both values are in place before the one message, instead of one message for each.
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

// Sends no message and leaves the cache valid flag alone here and in the children. Until
// SendTransformChanged or SetCacheDirty runs, cached matrices keep the old placement.
void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position,
                                                              const Quaternionf& rotation)
{
    m_LocalPosition = LocalPositionFor(*this, position);
    m_LocalRotation = NormalizeSafe(LocalRotationFor(*this, rotation));
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = LocalPositionFor(*this, position);
}

void Transform::SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& offset)
{
    // Ends at `position` plus the offset in world space: with world scale 2 and no rotation,
    // position 10 and offset 1 give 12.
    SetPosition(position + TransformPoint(offset) - GetPosition());
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    // With its own scale at one, the matrix read next is the parent's times this rotation. Its
    // inverse times the wanted matrix leaves the local scale: parent scale 2 and a wanted 6 give
    // 3. Only the diagonal is kept, so skew is lost. The rotation must already be final.
    m_LocalScale = Vector3f::one;
    Matrix3x3f toLocal = GetWorldRotationAndScale();
    toLocal.Invert();
    toLocal *= worldRotationAndScale;
    m_LocalScale = Diagonal(toLocal);
    RecalculateTransformType();
    SendTransformChanged(kLocalValuesChanged);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float radians)
{
    // Multiplying on the left turns about an axis of the parent's space, which must have unit
    // length here. Normalising stops rounding errors from building up over repeated turns.
    m_LocalRotation = Normalize(AxisAngleToQuaternion(axis, radians) * m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalSafe(const Vector3f& axis, float radians)
{
    // A near-zero axis has no direction to normalise, so the call changes nothing and sends
    // nothing.
    if (SqrMagnitude(axis) > Vector3f::epsilon)
        RotateAroundLocal(Normalize(axis), radians);
}

void Transform::RotateAroundSafe(const Vector3f& worldAxis, float radians)
{
    const Vector3f localAxis = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(localAxis) <= Vector3f::epsilon)
        return;
    // The axis was brought into local space, so the turn goes on the right; this equals turning
    // the world rotation about the world axis.
    m_LocalRotation =
        Normalize(m_LocalRotation * AxisAngleToQuaternion(Normalize(localAxis), radians));
    SendTransformChanged(kRotationChanged);
}

// --- matrices ----------------------------------------------------------------------------------

TransformType Transform::CalculateLocalTransformMatrix(Matrix4x4f& matrix) const
{
    // A scale within the tolerance of one is dropped from the matrix altogether, so 1.00005 acts
    // as 1.
    if (m_LocalScaleType == kTransformNoScale)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return static_cast<TransformType>(m_LocalScaleType);
}

// Fills the caches of this transform and of the uncached ancestors above it, top-down, from a
// chain collected on the stack; an ancestor beyond the chain's reach is brought up to date
// iteratively and ends the chain.
TransformType Transform::CalculateTransformMatrix(Matrix4x4f& matrix)
{
    if (m_CacheValid)
    {
        matrix = m_CachedLocalToWorld;
        return static_cast<TransformType>(m_CachedWorldType);
    }
    Transform* chain[kMaxCachedAncestors + 1];
    int count = 0;
    chain[count++] = this;
    Transform* end = GetParent();
    // Climbs until it meets a cached ancestor, passes the root or fills the chain.
    while (end != nullptr && !end->m_CacheValid && count < kMaxCachedAncestors + 1)
    {
        chain[count++] = end;
        end = end->GetParent();
    }
    int type = 0;
    // Reached only when the chain is full. The iterative call fills the cache of `end`, which the
    // loop below reads as its parent; the returned matrix itself is not needed.
    if (end != nullptr && !end->m_CacheValid)
    {
        Matrix4x4f unused;
        type = end->CalculateTransformMatrixIterative(unused);
    }

    Transform* parent = end;
    // Runs from the highest ancestor down, since each step multiplies by the parent's cached
    // matrix and so needs it finished.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform& transform = *chain[i];
        Matrix4x4f local;
        type |= transform.CalculateLocalTransformMatrix(local);
        if (parent != nullptr)
        {
            transform.m_CachedLocalToWorld = Multiply(parent->m_CachedLocalToWorld, local);
            type |= parent->m_CachedWorldType;
        }
        else
            transform.m_CachedLocalToWorld = local;
        // The settled type is stored, while `type` keeps its raw bits for the descendants still to
        // come. A mirror bit makes this call walk up the parents again, so mirrored chains cost
        // more.
        transform.m_CachedWorldType = static_cast<uint8_t>(transform.UpdateTransformType(type));
        transform.m_CacheValid = true;
        parent = &transform;
    }
    matrix = m_CachedLocalToWorld;
    return static_cast<TransformType>(m_CachedWorldType);
}

// Fills this transform's cache only, multiplying up to the first cached ancestor. Returns the
// combined type before its bits are settled.
TransformType Transform::CalculateTransformMatrixIterative(Matrix4x4f& matrix)
{
    if (m_CacheValid)
    {
        matrix = m_CachedLocalToWorld;
        return static_cast<TransformType>(m_CachedWorldType);
    }
    int type = CalculateLocalTransformMatrix(matrix);
    for (Transform* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        if (ancestor->m_CacheValid)
        {
            // A cached matrix already covers the ancestors above it, so the walk can stop here.
            matrix = Multiply(ancestor->m_CachedLocalToWorld, matrix);
            type |= ancestor->m_CachedWorldType;
            break;
        }
        Matrix4x4f local;
        type |= ancestor->CalculateLocalTransformMatrix(local);
        matrix = Multiply(local, matrix);
    }
    m_CachedLocalToWorld = matrix;
    m_CachedWorldType = static_cast<uint8_t>(UpdateTransformType(type));
    m_CacheValid = true;
    return static_cast<TransformType>(type);
}

int Transform::UpdateTransformType(int type) const
{
    // One non-uniform scale in the chain makes the whole chain non-uniform: a parent scaled by 2
    // over a child scaled (1, 2, 1) keeps only that bit.
    if ((type & kTransformNonUniformScale) != 0)
        type &= ~kTransformUniformScale;
    // The world scale is computed only when the hint is set, which spares unmirrored chains the
    // extra walk.
    if ((type & kTransformOddNegativeScale) != 0 && !HasOddNegativeWorldScale())
        type &= ~kTransformOddNegativeScale;
    return type;
}

// Mirrors on two axes cancel out: only an odd number of negative world scale components mirrors.
bool Transform::HasOddNegativeWorldScale() const
{
    const Vector3f scale = GetWorldScaleLossy();
    // Two mirrored axes amount to a rotation and count as 0 here, while (-1, -1, -1) leaves 1 and
    // is reported as mirrored.
    const int negatives = (scale.x < 0.0F) + (scale.y < 0.0F) + (scale.z < 0.0F);
    return negatives % 2 == 1;
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f matrix;
    // Builds inverse scale * inverse rotation and translation * the parent's inverse, the reverse
    // of the local-to-world order. Nothing is cached, so each call walks to the root.
    matrix.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_LocalScaleType != kTransformNoScale)
    {
        Matrix4x4f inverseScale;
        inverseScale.SetScale(InverseSafe(m_LocalScale));
        matrix = Multiply(inverseScale, matrix);
    }
    if (const Transform* parent = GetParent())
        matrix = Multiply(matrix, parent->GetWorldToLocalMatrix());
    return matrix;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    // The position still reflects the ancestors' scales; only the axes are free of scale.
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

// Has two kinds of result. Without non-uniform scale, `matrix` is the full local-to-world matrix,
// `scaleOut` is identity and `uniformScale` is the product of the scales, such as 2 under 3 giving
// 6. Otherwise `matrix` holds only rotation and position, `scaleOut` carries the scale to apply
// before it, and `uniformScale` is 1.
TransformType Transform::CalculateTransformMatrixDisableNonUniformScale(Matrix4x4f& matrix,
                                                                        Matrix4x4f& scaleOut,
                                                                        float& uniformScale) const
{
    uniformScale = m_LocalScale.x;
    int type = CalculateLocalTransformMatrix(matrix);
    for (const Transform* ancestor = GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
    {
        Matrix4x4f local;
        type |= ancestor->CalculateLocalTransformMatrix(local);
        matrix = Multiply(local, matrix);
        uniformScale *= ancestor->m_LocalScale.x;
    }
    // The raw type is enough here, because the mirror bit does not occur without the non-uniform
    // one.
    if ((type & kTransformNonUniformScale) == 0)
    {
        scaleOut.SetIdentity();
        return static_cast<TransformType>(type);
    }
    type = UpdateTransformType(type);
    // Needs the full matrix, so it must run before `matrix` is replaced below.
    scaleOut = Multiply(GetWorldToLocalMatrixNoScale(), matrix);
    // Both matrices share one world position, so the translation left over is only rounding error.
    ClearTranslation(scaleOut);
    matrix = GetLocalToWorldMatrixNoScale();
    uniformScale = 1.0F;
    return static_cast<TransformType>(type);
}

TransformType Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix)
{
    Matrix4x4f localToWorld;
    const TransformType type = CalculateTransformMatrix(localToWorld);
    // An unscaled chain needs no product: the delta is exactly identity.
    if ((type & (kTransformUniformScale | kTransformNonUniformScale)) == 0)
    {
        matrix.SetIdentity();
        return type;
    }
    // Leaves what the scales add: the matrix without scale times this result gives the full matrix
    // back, apart from rounding.
    matrix = Multiply(GetWorldToLocalMatrixNoScale(), localToWorld);
    ClearTranslation(matrix);
    return type;
}

// --- hierarchy ---------------------------------------------------------------------------------

Transform::iterator Transform::Find(const Transform* child)
{
    return std::find_if(m_Children.begin(), m_Children.end(),
                        [child](const ImmediatePtr<Transform>& entry)
                        { return entry.GetPtr() == child; });
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return *root;
}

namespace
{
bool IsBeingDestroyed(const Transform& transform)
{
    // A transform without a game object counts as not being destroyed.
    const Vektu::GameObject* gameObject = transform.GetGameObject();
    return gameObject != nullptr && gameObject->IsDestroying();
}
} // namespace

bool Transform::SetParent(Transform* parent, int flags)
{
    if (IsBeingDestroyed(*this) || (parent != nullptr && IsBeingDestroyed(*parent)))
        return false;
    // Hanging a transform below itself or a descendant would close a loop, and the upward walks
    // would not end.
    if (parent != nullptr && IsChildOrSameTransform(*parent, *this))
        return false;

    // Read before unlinking, since these getters go through the old parent. They are used only
    // when the world placement is to stay.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // Must run while m_Father still names the old parent, which is how the list to edit is found.
    RemoveFromParent();
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    m_Father = parent;

    int mask = kLocalValuesAndParentChanged;
    if ((flags & kWorldPositionStays) != 0)
    {
        // Rotation goes first because SetWorldRotationAndScale derives the scale from the current
        // rotation. Each of the three setters sends its own message, ahead of the parenting
        // message below.
        SetRotationSafe(worldRotation);
        SetPosition(worldPosition);
        SetWorldRotationAndScale(worldRotationAndScale);
        mask = kParentingChanged;
    }
    SendTransformChanged(mask);
    // Clears the subtree again without messages, including caches that handlers filled during the
    // walk.
    SetCacheDirty();
    return true;
}

// Edits only the parent's child list; m_Father stays set, and the caller must replace or clear it.
void Transform::RemoveFromParent()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    TransformComList& siblings = parent->m_Children;
    // Trying the last child first makes removal from the end free of a search. Otherwise the erase
    // keeps the siblings in order.
    if (!siblings.empty() && siblings.back().GetPtr() == this)
    {
        siblings.pop_back();
        return;
    }
    iterator found = parent->Find(this);
    if (found != siblings.end())
        siblings.erase(found);
}

void Transform::SendTransformChanged(int mask)
{
    // Dropped before the message, so a handler that asks for the matrix gets the new one. The
    // children are walked even without a game object, and their mask gains kPositionChanged
    // because a parent's turn or scale moves them too.
    m_CacheValid = false;
    if (Vektu::GameObject* gameObject = GetGameObject())
    {
        int supported = gameObject->GetSupportedMessages();
        // -1 stands for a mask that still has to be worked out.
        if (supported == -1)
            supported = gameObject->GetSupportedMessagesRecalculate();
        if ((supported & kSupportsTransformChanged) != 0)
        {
            // Taken before the message, because a handler may destroy this object; after that even
            // m_Children must not be touched.
            const int instanceID = GetInstanceID();
            MessageData data(mask, ClassID(int));
            gameObject->SendMessageAny(kTransformChanged, data);
            if (!StillExists(instanceID))
                return;
        }
    }
    // By index: a handler may change the hierarchy while the walk runs.
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (Transform* child = m_Children[i])
            child->SendTransformChanged(mask | kPositionChanged);
}

// Sends no messages, so no handler can change the hierarchy and iterators are usable here.
void Transform::SetCacheDirty()
{
    m_CacheValid = false;
    for (ImmediatePtr<Transform>& child : m_Children)
        if (Transform* transform = child)
            transform->SetCacheDirty();
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const int instanceID = GetInstanceID();
    if (Vektu::GameObject* gameObject = GetGameObject())
    {
        // This object's components hear the message before the children's do.
        gameObject->SendMessageAny(message, data);
        if (!StillExists(instanceID))
            return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->BroadcastMessageAny(message, data);
        // A child's handler may destroy this transform, so the check comes before the loop reads
        // m_Children again.
        if (!StillExists(instanceID))
            return;
    }
}

int GetTransformDepth(const Transform& transform)
{
    // A root has depth 0.
    int depth = 0;
    for (const Transform* parent = transform.GetParent(); parent != nullptr;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

bool IsChildOrSameTransform(const Transform& transform, const Transform& parent)
{
    // Walks up from the candidate, so the cost depends on its depth and not on the size of the
    // parent's subtree.
    for (const Transform* t = &transform; t != nullptr; t = t->GetParent())
        if (t == &parent)
            return true;
    return false;
}

// --- paths -------------------------------------------------------------------------------------

namespace
{
// Counts nested path searches; the destructor lowers the count on whichever return is taken.
struct PathRecursionGuard
{
    PathRecursionGuard() { ++depth; }
    ~PathRecursionGuard() { --depth; }
    PathRecursionGuard(const PathRecursionGuard&) = delete;
    PathRecursionGuard& operator=(const PathRecursionGuard&) = delete;

    static int depth;
};
int PathRecursionGuard::depth = 0;

bool NameEquals(const char* name, const char* segment, size_t length)
{
    // The segment is not terminated at its own end, so the lengths must match first: the name
    // "Arm" does not match the segment "Arms".
    return std::strlen(name) == length && std::strncmp(name, segment, length) == 0;
}

Transform* FindInParent(Transform& transform, const char* rest)
{
    Transform* parent = transform.GetParent();
    if (parent == nullptr)
        return nullptr;
    // A null `rest` means the path ended at "..", so the parent itself is the answer.
    return rest == nullptr ? parent : FindRelativeTransformWithPath(*parent, rest);
}

// The transform a path names when it starts at this game object, or null.
Transform* FindFromGameObject(Vektu::GameObject& gameObject, const char* path, bool rooted)
{
    const char* name = gameObject.GetName();
    const size_t length = std::strlen(name);
    if (std::strncmp(path, name, length) != 0)
        return nullptr;
    Transform* transform = gameObject.QueryComponentT<Transform>();
    // A path that began with a slash may start only at a transform without a parent.
    if (transform == nullptr || (rooted && transform->GetParent() != nullptr))
        return nullptr;
    const char* rest = path + length;
    if (*rest == '/')
        ++rest;
    Transform* result = (*rest != '\0' || !gameObject.IsActive())
                            ? FindRelativeTransformWithPath(*transform, rest)
                            : transform;
    // An inactive result counts as not found, and FindInList goes on to the next object.
    return result != nullptr && result->IsActive() ? result : nullptr;
}

Transform* FindInList(Vektu::GameObjectManager::GameObjectList& list, const char* path, bool rooted)
{
    for (ListNode<Vektu::GameObject>& node : list)
        if (Transform* found = FindFromGameObject(*node.GetData(), path, rooted))
            return found;
    return nullptr;
}
} // namespace

Transform* FindRelativeTransformWithPath(Transform& transform, const char* path)
{
    PathRecursionGuard guard;
    // The limit turns a path with too many steps into null before it exhausts the stack.
    if (PathRecursionGuard::depth > kMaxPathRecursion)
        return nullptr;
    // A leading slash leaves this transform and starts over from the scene's objects.
    if (path[0] == '/')
        return FindActiveTransformWithPath(path);
    // Only ".." followed by a slash or the end means the parent; a name such as "..x" is looked up
    // among the children.
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '/')
            return FindInParent(transform, path + 3);
        if (path[2] == '\0')
            return FindInParent(transform, nullptr);
    }
    const char* separator = std::strchr(path, '/');
    const size_t length =
        separator != nullptr ? static_cast<size_t>(separator - path) : std::strlen(path);
    for (ImmediatePtr<Transform>& entry : transform)
    {
        Transform* child = entry;
        if (child == nullptr || !NameEquals(child->GetName(), path, length))
            continue;
        // Commits to the first child with the name, without going back: if only the second of two
        // "Arm" children has a "Hand", "Arm/Hand" gives null.
        return separator == nullptr ? child : FindRelativeTransformWithPath(*child, separator + 1);
    }
    return nullptr;
}

Transform* FindActiveTransformWithPath(const char* path)
{
    const bool rooted = path[0] == '/';
    if (rooted)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    Vektu::GameObjectManager& manager = Vektu::GetGameObjectManager();
    // The tagged list is searched first, so a match there wins over one in the active list.
    if (Transform* found = FindInList(manager.m_TaggedNodes, path, rooted))
        return found;
    return FindInList(manager.m_ActiveNodes, path, rooted);
}

// --- object ------------------------------------------------------------------------------------

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetCacheDirty();
    // After a load from disk the scale type is not recalculated here and no message is sent; only
    // the caches were dropped.
    if ((mode & kDidLoadFromDisk) != 0)
        return;
    RecalculateTransformType();
    SendTransformChanged(kLocalValuesChanged);
}

int Transform::CalculateSupportedMessages()
{
    // The bit returned is the one SendTransformChanged tests before it sends.
    Vektu::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged)
               ? kSupportsTransformChanged
               : 0;
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z,
                       &m_LocalRotation.w, &m_LocalPosition.x, &m_LocalPosition.y,
                       &m_LocalPosition.z, &m_LocalScale.x,    &m_LocalScale.y,
                       &m_LocalScale.z};
    // Must come before normalising, where one NaN would spread to the other components.
    for (float* value : values)
        MakeValidFloat(value);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RecalculateTransformType();

    // A stored parent chain that comes back here would make every upward walk endless.
    if (IsOnLoopingParentChain())
    {
        ErrorStringObjectID("CheckConsistency: Transform parent chain loops. Making it a root.",
                            GetInstanceID());
        // Needs the father pointer to find the list, so the pointer is cleared only afterwards.
        RemoveFromParent();
        m_Father = nullptr;
    }
    Transform* parent = GetParent();
    // Repairs a one-sided link: this transform names a parent that does not list it, so it is
    // appended as the last child.
    if (parent != nullptr && parent->Find(this) == parent->end())
        parent->m_Children.push_back(this);
    RemoveInconsistentChildren();
}

// Floyd's walk up the parents, which ends even when the loop lies above this transform.
bool Transform::IsOnLoopingParentChain() const
{
    const Transform* slow = this;
    const Transform* fast = this;
    do
    {
        // Reaching a root proves that the chain ends.
        if (fast == nullptr || fast->GetParent() == nullptr)
            return false;
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
    } while (slow != fast);
    // The meeting point lies on the loop, and one round from it shows whether this transform does
    // too. With A below B, and B and C each other's parent, A gives false and B gives true, so
    // only a member of the loop is cut loose.
    const Transform* member = slow;
    do
    {
        if (member == this)
            return true;
        member = member->GetParent();
    } while (member != slow);
    return false;
}

// Drops list entries that are missing or name another parent. The child's own father pointer is
// left alone.
void Transform::RemoveInconsistentChildren()
{
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObjectID("CheckConsistency: Transform child can't be loaded",
                                GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<long>(i));
            continue;
        }
        if (child->GetParent() != this)
        {
            ErrorStringObjectID("CheckConsistency: Transform child has another parent",
                                child->GetInstanceID());
            m_Children.erase(m_Children.begin() + static_cast<long>(i));
            continue;
        }
        // Advances only past a kept entry, because an erase moves the next one into this index.
        ++i;
    }
}
