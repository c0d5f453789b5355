#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class Rigidbody;
class Transform;
struct RaycastHit;

// The base of every collider (class 56): one shape of the physics kit's active scene for its game
// object, on the actor of the nearest active rigid body up the hierarchy or on a static actor of
// its own (whose user data is null). The shape's user data is the collider. The base keeps the
// shape's actor, pose, trigger flags, material and layer; a derived collider builds the shape's
// description with its scaled sizes (FinalizeCreate) and keeps them up to date. A collider has a
// shape exactly while its game object is active, it is enabled, and the kit took the shape.
// Stored values the kit cannot take leave it without a shape and with an error; it tries again
// at the next creation. Main thread only.
class Collider : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Collider, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    // The mask bit the colliders add to a transform change to have their body's mass
    // distribution recomputed.
    static constexpr int kForceMassRedistribution = static_cast<int>(0x80000000u);

    Collider(MemLabelId label, ObjectCreationMode mode);
    // Releases the shape (the base release: a derived one ran at deactivation).
    ~Collider() override;

    // Registers the layer, re-creation and transform messages of every collider.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // A static actor reports contacts only when a script on the game object listens.
    void SupportedMessagesDidChange(int mask) override;
    void Deactivate(DeactivateOperation operation) override;

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    // The shape's world bounds; without a shape, a box of no size at the transform's position.
    virtual AABB GetBounds();
    // Builds the shape anew, on the nearest rigid body other than ignore.
    virtual void Create(const Rigidbody* ignoreRigidbody) = 0;
    // Hands the sizes scaled by the transform's new scale to the shape.
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    // Cleanup and Create, only while a shape exists.
    virtual void ReCreate();
    // The collider's pose in the parent's unscaled frame; false, with an error, when it is not
    // finite.
    virtual bool GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                        Matrix4x4f& out);
    // Attaches anew when the parent change moved the collider to another body.
    virtual void TransformChanged(int mask);
    // Places a shape of a static actor at the transform's position and rotation.
    virtual void FetchPoseFromTransform();
    // The continuous-collision skeleton of the shape at that share of its size; none here.
    virtual physicskit::CcdSkeleton* CreateCCDSkeleton(float scale);

    physicskit::Shape* GetShape() const { return m_Shape; }
    // The body whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetRigidbody() const;
    // The rigid body of the own game object, else of the nearest parent, that is active and not
    // ignore.
    Rigidbody* FindNewAttachedRigidbody(const Rigidbody* ignore) const;
    physicskit::Shape* CreateShapeIfNeeded();
    // Create, when the game object is active and the collider enabled.
    void RecreateCollider(const Rigidbody* ignore);
    void RigidbodyMassDistributionChanged();
    // The game object's layer as the shape's collision group.
    void SetupLayer();

    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    // The material's kit index; 0 (the scene's default) without a material or with one the kit
    // does not hold.
    virtual int GetMaterialIndex() const;
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);

    // The point of the bounds nearest to position (position itself inside them) and its squared
    // distance.
    void ClosestPointOnBounds(const Vector3f& position, Vector3f& outPoint, float& outSqrDistance);
    // The ray against this collider's shape alone, triggers too.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material", kMetaSimpleView);
        transfer.Transfer(m_IsTrigger, "m_IsTrigger", kMetaSimpleView);
        TransferEnabled(transfer);
    }

protected:
    // The enabled flag and the alignment after it, which close every collider's stored fields.
    template <class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden | kMetaCheckBox);
        transfer.Align();
    }

    // The smallest size a scaled sphere, capsule or ray collider hands the kit.
    static constexpr float kMinimumSize = 1e-5F;
    // The kit radius and height between the hemisphere centres of a capsule of the radius and
    // whole height under the lossy scale: the height follows the y scale, the radius the larger
    // of the x and z scales; each at least kMinimumSize.
    static Vector2f ScaledCapsuleExtents(const Vector3f& scale, float radius, float height);

    // Completes the description with the flags, user data, material and group, and makes the
    // shape on the chosen body's actor or on a static actor of its own.
    void FinalizeCreate(physicskit::ShapeDescription& description, bool setMaterial,
                        const Rigidbody* ignoreRigidbody);
    // As GetRelativeToParentPositionAndRotation with the offset in the collider's own space (so
    // scaled and turned by its transform), without the shortcut for the same transform.
    bool GetRelativeToParentPositionAndRotationUtility(Transform& self, Transform& parent,
                                                       const Vector3f& offset, Matrix4x4f& out);
    void FetchPoseFromTransformUtility(const Vector3f& offset);
    // parent's world-to-local matrix without scale times the pose; false, with an error, when the
    // result is not finite.
    static bool RelativeToParent(Transform& parent, const Matrix4x4f& pose, Matrix4x4f& out);
    // Puts the shape at its pose on its body, or places its static actor; the body or null.
    Rigidbody* PlaceShape();
    // The collider pattern of a transform change: the parent check, then the shape's pose on its
    // body (redistributing mass when due) or on its static actor, then the scale.
    void UpdatePoseAndScale(int mask);
    bool IsOnStaticActor() const;
    // A skeleton of the kit from points and index triples; null (with the kit's report) when the
    // kit refuses them.
    static physicskit::CcdSkeleton* CreateSkeleton(const Vector3f* points, int pointCount,
                                                   const uint32_t* triangles, int triangleCount);
    Transform& GetTransform() const;
    physicskit::Scene* GetScene() const;

    // The transform-changed message: the virtual TransformChanged with the change mask.
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);

    physicskit::Shape* m_Shape;

private:
    static void OnLayerChanged(void* receiver, int messageID, MessageData& data);
    static void OnForceRecreate(void* receiver, int messageID, MessageData& data);
    void CreateOnRigidbody(physicskit::ShapeDescription& description, Rigidbody& body);
    void CreateOnStaticActor(physicskit::ShapeDescription& description);

    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger;
    bool m_Enabled;
};

// The actor group that reports the contacts the game object's scripts handle, from its
// supported-messages mask: 2 for stay messages, 1 for enter or exit, 0 for none.
int ContactReportGroup(int supportedMessages);

// The kit pose of a matrix's rotation and translation.
physicskit::Pose PoseFromMatrix(const Matrix4x4f& matrix);
