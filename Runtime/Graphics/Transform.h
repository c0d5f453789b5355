#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/Graphics/TransformType.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

// The bits of the mask sent with "OnTransformChanged". Other bits (16 from the animation system)
// pass through unchanged.
enum TransformChangedMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentingChanged = 32,
    kLocalValuesChanged = kPositionChanged | kRotationChanged | kScaleChanged,
    kLocalValuesAndParentChanged = kLocalValuesChanged | kParentingChanged,
};

// The flags of SetParent.
enum SetParentOption
{
    // Keep the world position, rotation and (as far as a local scale can express it) scale.
    kWorldPositionStays = 1,
};

// The component that places a game object in the world and the only place where the object
// hierarchy lives: the pose relative to the parent, the ordered children and the parent link. A
// transform is in its parent's child list exactly once, and parent chains never loop. World
// values are computed on demand by walking up the parents; only the local-to-world matrix is
// cached, per transform, and every change clears that cache on the whole sub-tree below it and
// announces itself with "OnTransformChanged" to the game objects that handle it. Main thread only.
class Transform : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Transform, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<ImmediatePtr<Transform>,
                        stl_allocator<ImmediatePtr<Transform>, kMemTransform>>
        TransformComList;
    typedef TransformComList::iterator iterator;

    Transform(MemLabelId label, ObjectCreationMode mode);
    // Frees the child list; detaching and destroying the children is the destroy code's work.
    ~Transform() override;

    // --- local values --------------------------------------------------------------------------
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    // The stored values themselves, for writers of many transforms (the animation) that send
    // one transform-changed message per written subtree afterwards.
    Quaternionf* GetLocalRotationPtr() { return &m_LocalRotation; }
    Vector3f* GetLocalPositionPtr() { return &m_LocalPosition; }
    Vector3f* GetLocalScalePtr() { return &m_LocalScale; }
    // Marks a pass over the hierarchy leaves on transforms (the animation's animated flag);
    // never stored, copied or sent.
    int GetTemporaryFlags() const { return m_TemporaryFlags; }
    void SetTemporaryFlags(int flags) { m_TemporaryFlags = static_cast<uint8_t>(flags); }
    void SetLocalPosition(const Vector3f& position);
    // Stored as given, not normalised.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Degrees.
    Vector3f GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3f& degrees);
    // Identity rotation, zero position, unit scale; announces every local value and the parent.
    void Reset() override;

    // --- world values (walk up the parents; never read the cached matrix) ----------------------
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    // Also returns the combined scale class of this transform and its ancestors.
    TransformType GetPositionAndRotationWithTransformType(Vector3f& position,
                                                          Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    Vector3f GetPositionWithLocalOffset(const Vector3f& a, const Vector3f& offset) const;

    // --- world setters -------------------------------------------------------------------------
    void SetPosition(const Vector3f& position);
    // Not normalised.
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    // The same values without a message; the cached matrix is left as it is.
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position,
                                                       const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& offset);
    // Chooses the local scale whose world rotation-and-scale comes closest to the matrix.
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    // The axis is in the parent's space and of unit length.
    void RotateAroundLocal(const Vector3f& axis, float radians);
    // Ignores an axis whose squared length is not above Vector3f::epsilon.
    void RotateAroundLocalSafe(const Vector3f& axis, float radians);
    void RotateAroundSafe(const Vector3f& worldAxis, float radians);

    // --- matrices ------------------------------------------------------------------------------
    TransformType CalculateLocalTransformMatrix(Matrix4x4f& matrix) const;
    // The local-to-world matrix from the cache, or rebuilt and cached for this transform and the
    // uncached ancestors it passes; returns the world type.
    TransformType CalculateTransformMatrix(Matrix4x4f& matrix);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    // For renderers that cannot draw a non-uniform scale: the matrix without it (the scale then
    // in scaleOut) and the uniform scale.
    TransformType CalculateTransformMatrixDisableNonUniformScale(Matrix4x4f& matrix,
                                                                 Matrix4x4f& scaleOut,
                                                                 float& uniformScale) const;
    // The world scale that the no-scale matrix leaves out, as a matrix (identity without scale).
    TransformType CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix);

    // --- hierarchy -----------------------------------------------------------------------------
    Transform* GetParent() const { return m_Father.GetPtr(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const { return m_Children[index].GetPtr(); }
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }
    // The position of the child in the child list, or end().
    iterator Find(const Transform* child);
    Transform& GetRoot();
    // Refused (false, nothing changed, nothing sent) when either game object is being destroyed
    // or when the new parent is this transform or one of its descendants.
    bool SetParent(Transform* parent, int flags = kWorldPositionStays);
    // Takes this transform out of its parent's child list; the parent link stays.
    void RemoveFromParent();
    // Clears the cache and tells this game object and every descendant's (children always with
    // the position bit added).
    void SendTransformChanged(int mask);
    void SetCacheDirty();
    // To this game object, then to each child's sub-tree in order.
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    void RecalculateTransformType();
    TransformType GetLocalScaleType() const { return static_cast<TransformType>(m_LocalScaleType); }
    bool IsCacheValid() const { return m_CacheValid; }

    // The links as stored, for the code that builds the hierarchy directly (cloning, loading).
    TransformComList& GetChildrenInternal() { return m_Children; }
    ImmediatePtr<Transform>& GetParentPtrInternal() { return m_Father; }

    // --- object ------------------------------------------------------------------------------
    // Marks the caches dirty; unless read from a stored file, reclassifies the scale and
    // announces every local value.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Repairs non-finite values, an unnormalised rotation, a parent that lost this child, a
    // parent chain that loops back here, and children that are gone or belong to another parent.
    void CheckConsistency() override;
    // The transform-changed bit when the game object handles "OnTransformChanged".
    int CalculateSupportedMessages() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_LocalRotation, "m_LocalRotation", kMetaSimpleView);
        transfer.Transfer(m_LocalPosition, "m_LocalPosition", kMetaSimpleView);
        transfer.Transfer(m_LocalScale, "m_LocalScale", kMetaSimpleView);
        RecalculateTransformType();
        // Cloning builds the links itself.
        if ((transfer.GetFlags() & kTransferCloning) != 0)
            return;
        transfer.Transfer(m_Children, "m_Children",
                          kMetaHidden | kMetaStrongReference | kMetaHierarchyLink);
        transfer.Transfer(m_Father, "m_Father", kMetaHidden | kMetaHierarchyLink);
    }

private:
    // At most this many ancestors are collected on the stack when the cache is rebuilt.
    static const int kMaxCachedAncestors = 30;

    TransformType CalculateTransformMatrixIterative(Matrix4x4f& matrix);
    int UpdateTransformType(int type) const;
    bool HasOddNegativeWorldScale() const;
    bool IsOnLoopingParentChain() const;
    void RemoveInconsistentChildren();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedWorldType;
    bool m_CacheValid;
    uint8_t m_LocalScaleType;
    uint8_t m_TemporaryFlags = 0;
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
};

// The number of ancestors.
int GetTransformDepth(const Transform& transform);
// True when parent is the transform itself or one of its ancestors.
bool IsChildOrSameTransform(const Transform& transform, const Transform& parent);
// The descendant at a "/"-separated path of game object names below the transform. ".." steps to
// the parent; a path beginning with "/" is looked up from the scene roots. Null for a missing
// segment and beyond 2000 nested lookups.
Transform* FindRelativeTransformWithPath(Transform& transform, const char* path);
// The active transform at a path from the active game objects (tagged ones first); a leading "/"
// accepts only roots. Null for an empty path.
Transform* FindActiveTransformWithPath(const char* path);
// Replaces NaN and infinities by 0.
void MakeValidFloat(float* value);
