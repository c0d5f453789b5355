/*
 * Gives a collider component its shape in the physics kit and keeps that shape in step with
 * activation, enabling, layer, material, trigger state, parenting and transform. A derived Create
 * hands a shape description to FinalizeCreate, which looks up the nearest active rigid body and
 * builds on that body's actor, or on a new static actor when there is none. The shared state is
 * m_Shape, null while no shape exists; the user data of its actor then tells a body from a static
 * actor. Cleanup undoes creation along the same split. Engine messages arrive at static handlers
 * that forward to the receiving collider.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

IMPLEMENT_ABSTRACT_CLASS_HAS_INIT(Collider)
IMPLEMENT_OBJECT_SERIALIZE(Collider)

namespace
{
const char* const kIllegalParameters = "This collider has some illegal parameters. Choose 'Reset' "
                                       "in the component popup menu to fix it.";
const char* const kCouldNotCreateActor =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
const char* const kInvalidPose = "Invalid parameter because it was infinity or nan.";
// The share of its size a collider's continuous-collision skeleton is built at.
const float kSkeletonScale = 0.5F;
// Stands in for an infinite ray length in Raycast, so that the kit is handed a finite number.
const float kLargestRayDistance = std::numeric_limits<float>::max();

Collider& ColliderOf(void* receiver)
{
    // A void pointer has to be cast back to the type it was made from, here Object, before the
    // downcast; going straight to Collider would skip any base-class pointer adjustment.
    return *static_cast<Collider*>(static_cast<Object*>(receiver));
}

// Without a physics manager the answer is true, so triggers then stay visible to scene raycasts.
bool RaycastsHitTriggers()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetRaycastsHitTriggers();
}
} // namespace

int ContactReportGroup(int supportedMessages)
{
    // Supported-message bits of a game object whose scripts handle collisions, and the actor
    // groups the physics manager pairs with contact reports.
    const int handlesCollisionStay = 1;
    const int handlesCollisionEnterExit = 2;
    const int reportNone = 0;
    const int reportEnterExit = 1;
    const int reportEnterExitStay = 2;
    // Stay is tested first because its group also covers enter and exit: mask 3 gives 2, mask 2
    // gives 1, and a mask with neither bit, such as 4, gives 0.
    if ((supportedMessages & handlesCollisionStay) != 0)
        return reportEnterExitStay;
    if ((supportedMessages & handlesCollisionEnterExit) != 0)
        return reportEnterExit;
    return reportNone;
}

physicskit::Pose PoseFromMatrix(const Matrix4x4f& matrix)
{
    Quaternionf rotation;
    // The quaternion taken from the matrix is normalized before it reaches the kit, so rounding in
    // the matrix product does not leave it off unit length.
    MatrixToQuaternion(Matrix3x3f(matrix), rotation);
    return physicskit::Pose{ToKit(matrix.GetPosition()), ToKit(NormalizeSafe(rotation))};
}

Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_Shape(nullptr)
    , m_IsTrigger(false)
    , m_Enabled(true)
{
}

Collider::~Collider()
{
    Collider::Cleanup();
}

void Collider::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(Collider), kLayerChanged,
                                              &Collider::OnLayerChanged, 0);
    Vektu::GameObject::RegisterMessageHandler(ClassID(Collider), kForceRecreateCollider,
                                              &Collider::OnForceRecreate, 0);
    // The last argument names the type of the message's data: int here, matching GetData<int> in
    // the handler, and 0 for the two messages whose handlers read no data.
    Vektu::GameObject::RegisterMessageHandler(ClassID(Collider), kTransformChanged,
                                              &Collider::OnTransformChanged, ClassID(int));
}

void Collider::OnLayerChanged(void* receiver, int, MessageData&)
{
    ColliderOf(receiver).SetupLayer();
}

// A rigid body's activation recreates the colliders below it: only those that are active and
// enabled get a shape.
void Collider::OnForceRecreate(void* receiver, int, MessageData&)
{
    ColliderOf(receiver).RecreateCollider(nullptr);
}

void Collider::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // TransformChanged is virtual, so this single registration also reaches the overrides of
    // derived colliders.
    ColliderOf(receiver).TransformChanged(data.GetData<int>());
}

Transform& Collider::GetTransform() const
{
    return GetGameObject()->GetComponentT<Transform>();
}

physicskit::Scene* Collider::GetScene() const
{
    return GetDynamicsScene();
}

// With scale (2, 3, 1), radius 0.5 and height 2, the scaled height is 6 and the radius 1, which
// leaves 4 between the hemisphere centres. With scale (4, 1, 1) the height is 2 and the radius 2;
// the difference of -2 is raised to kMinimumSize, so the capsule is practically a sphere of radius
// 2.
Vector2f Collider::ScaledCapsuleExtents(const Vector3f& scale, float radius, float height)
{
    const float scaledHeight = std::max(std::fabs(height * scale.y), kMinimumSize);
    const float scaledRadius = std::max(std::fabs(scale.x), std::fabs(scale.z)) * radius;
    return Vector2f(std::max(scaledRadius, kMinimumSize),
                    std::max(scaledHeight - 2.0F * scaledRadius, kMinimumSize));
}

// --- life ----------------------------------------------------------------------------------

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!IsActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    // Loading can change the stored fields while the shape lives on, so both setters are run with
    // the collider's own values to push them into the shape. CreateShapeIfNeeded below then does
    // nothing.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateShapeIfNeeded();
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // Both calls run in either direction: when disabling, Cleanup releases the shape and the
    // creation is skipped; when enabling, there is normally nothing to release and the shape is
    // built. m_Enabled must already hold the new value, as CreateShapeIfNeeded reads it.
    Cleanup();
    CreateShapeIfNeeded();
}

physicskit::Shape* Collider::CreateShapeIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        Create(nullptr);
    // Still null when the collider is inactive or disabled, or when Create failed, so callers have
    // to check.
    return m_Shape;
}

void Collider::RecreateCollider(const Rigidbody* ignore)
{
    if (IsActive() && m_Enabled)
        Create(ignore);
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // The skeleton, actor and body are read through the shape before it is released, because the
    // shape cannot be asked afterwards. The skeleton itself goes only once the shape that used it
    // is gone.
    physicskit::CcdSkeleton* skeleton = m_Shape->GetCcdSkeleton();
    physicskit::Actor& actor = m_Shape->GetActor();
    Rigidbody* body = static_cast<Rigidbody*>(actor.GetUserData());
    // A body's actor may carry shapes of other colliders, so only this shape is taken off it. A
    // static actor was made for this one shape and is released whole.
    if (body != nullptr)
        actor.ReleaseShape(*m_Shape);
    else
        actor.GetScene().ReleaseActor(actor);
    // Cleared before the body is told to update its mass, so nothing reached from there finds the
    // released shape through this collider.
    m_Shape = nullptr;
    if (skeleton != nullptr)
        GetDynamicsSDK()->ReleaseCcdSkeleton(*skeleton);
    // The body's mass distribution no longer holds this shape.
    if (body != nullptr)
        body->UpdateMassDistribution();
}

// --- creation ------------------------------------------------------------------------------

Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    // Returns null for a missing object, for an object without a body, and for a body that is
    // inactive or the ignored one. The search then goes on upwards: an inactive body on the own
    // object does not hide an active one on a parent.
    const auto usable = [ignore](Vektu::GameObject* gameObject) -> Rigidbody*
    {
        if (gameObject == nullptr)
            return nullptr;
        Rigidbody* body =
            static_cast<Rigidbody*>(gameObject->QueryComponentImplementation(ClassID(Rigidbody)));
        return body != nullptr && body->IsActive() && body != ignore ? body : nullptr;
    };
    if (Rigidbody* own = usable(GetGameObject()))
        return own;
    for (Transform* parent = GetTransform().GetParent(); parent != nullptr;
         parent = parent->GetParent())
        if (Rigidbody* found = usable(parent->GetGameObject()))
            return found;
    return nullptr;
}

Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData())
                              : nullptr;
}

// Differs from a null GetRigidbody, which is also the answer when there is no shape at all.
bool Collider::IsOnStaticActor() const
{
    return m_Shape != nullptr && m_Shape->GetActor().GetUserData() == nullptr;
}

// Expects the derived collider to have filled in the geometry already. On failure an error is
// logged and m_Shape is not assigned, so success shows only in m_Shape.
void Collider::FinalizeCreate(physicskit::ShapeDescription& description, bool setMaterial,
                              const Rigidbody* ignoreRigidbody)
{
    if (m_IsTrigger)
    {
        description.flags |= physicskit::kShapeTriggerFlags;
        if (!RaycastsHitTriggers())
            description.flags |= physicskit::kShapeSkipSceneRaycasts;
    }
    Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
    description.userData = this;
    // When setMaterial is false, the material index already in the description is kept.
    if (setMaterial)
        description.materialIndex = GetMaterialIndex();
    description.group = GetGameObject()->GetLayer();
    // Checked only after the fields above are filled in, so that they are validated too, and
    // before any actor is touched.
    if (!description.IsValid())
    {
        ErrorStringObjectID(kIllegalParameters, GetInstanceID());
        return;
    }
    if (body != nullptr)
        CreateOnRigidbody(description, *body);
    else
        CreateOnStaticActor(description);
}

void Collider::CreateOnRigidbody(physicskit::ShapeDescription& description, Rigidbody& body)
{
    const int mode = body.GetCollisionDetectionMode();
    // Mode 0 builds no skeleton, any other mode asks the virtual CreateCCDSkeleton for one, and
    // mode 2 also sets the dynamic flag. A null skeleton, the base class's answer, is accepted.
    if (mode != 0)
    {
        if (mode == 2)
            description.flags |= physicskit::kShapeDynamicContinuous;
        description.skeleton = CreateCCDSkeleton(kSkeletonScale);
    }
    // The actor is fetched only after this call, and may still be null, which the branch below
    // reports.
    body.Create(true);
    physicskit::Actor* actor = body.GetActor();
    Matrix4x4f pose;
    if (actor == nullptr)
        ErrorStringObjectID(kCouldNotCreateActor, GetInstanceID());
    else if (GetRelativeToParentPositionAndRotation(
                 GetTransform(), body.GetGameObject()->GetComponentT<Transform>(), pose))
    {
        // The shape sits in the actor's frame, so it needs the pose relative to the body. If that
        // pose is not finite, the error is already logged and the code falls through to the
        // skeleton release.
        description.localPose = PoseFromMatrix(pose);
        m_Shape = actor->CreateShape(description);
    }
    // A skeleton no shape took would be left in the kit.
    if (m_Shape == nullptr)
    {
        if (description.skeleton != nullptr)
            GetDynamicsSDK()->ReleaseCcdSkeleton(*description.skeleton);
        return;
    }
    // Triggers and ray colliders are left out of the mass computation, so adding one does not
    // change how the body's mass is spread.
    if (!m_IsTrigger && GetClassID() != ClassID(RaycastCollider))
        actor->UpdateMassFromShapes(0.0F, body.GetMass());
}

void Collider::CreateOnStaticActor(physicskit::ShapeDescription& description)
{
    physicskit::ActorDescription actorDescription;
    // The kit receives a pointer to the caller's description, which therefore has to outlive the
    // CreateActor call.
    actorDescription.shapes = &description;
    actorDescription.shapeCount = 1;
    physicskit::Scene* scene = GetScene();
    physicskit::Actor* actor = scene != nullptr ? scene->CreateActor(actorDescription) : nullptr;
    if (actor == nullptr)
    {
        ErrorStringObjectID(kCouldNotCreateActor, GetInstanceID());
        return;
    }
    // The description held exactly one shape, so index 0 is it. The two calls below work through
    // m_Shape and must come after this assignment.
    m_Shape = actor->GetShape(0);
    // The description was not given a pose on this path, so the new actor is moved to the
    // transform here.
    FetchPoseFromTransform();
    SupportedMessagesDidChange(GetGameObject()->GetSupportedMessagesRecalculate());
}

physicskit::CcdSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

physicskit::CcdSkeleton* Collider::CreateSkeleton(const Vector3f* points, int pointCount,
                                                  const uint32_t* triangles, int triangleCount)
{
    // The converted points live in this local vector and the mesh only points at them, so the
    // vector must stay unchanged until the kit call returns. The triangle indices are passed on as
    // they are.
    std::vector<physicskit::Vec3> kitPoints;
    for (int i = 0; i < pointCount; ++i)
        kitPoints.push_back(ToKit(points[i]));
    physicskit::SimpleTriangleMesh mesh;
    mesh.points = kitPoints.data();
    mesh.pointCount = pointCount;
    mesh.triangles = triangles;
    mesh.triangleCount = triangleCount;
    return GetDynamicsSDK()->CreateCcdSkeleton(mesh);
}

// --- poses ---------------------------------------------------------------------------------

bool Collider::RelativeToParent(Transform& parent, const Matrix4x4f& pose, Matrix4x4f& out)
{
    // out is overwritten before pose is read, so the two must not be the same matrix. It also
    // holds the non-finite result when false is returned.
    out = parent.GetWorldToLocalMatrixNoScale();
    out *= pose;
    if (IsFinite(out))
        return true;
    ErrorString(kInvalidPose);
    return false;
}

bool Collider::GetRelativeToParentPositionAndRotation(Transform& self, Transform& parent,
                                                      Matrix4x4f& out)
{
    // A collider on the body's own object has no offset from it, so identity is exact and avoids
    // rounding from the matrix product.
    if (&self == &parent)
    {
        out = Matrix4x4f::identity;
        return true;
    }
    Matrix4x4f pose;
    // Built from position and rotation without scale. For a parent at the origin with scale 2 and
    // a child at local x = 1, the child's world x is 2, and the result is 2, not 1, because the
    // parent's frame is unscaled.
    pose.SetTR(self.GetPosition(), self.GetRotation());
    return RelativeToParent(parent, pose, out);
}

bool Collider::GetRelativeToParentPositionAndRotationUtility(Transform& self, Transform& parent,
                                                             const Vector3f& offset,
                                                             Matrix4x4f& out)
{
    Matrix4x4f pose;
    // Only the position goes through TransformPoint, so the transform's scale moves the offset but
    // does not enter the rotation.
    pose.SetTR(self.TransformPoint(offset), self.GetRotation());
    return RelativeToParent(parent, pose, out);
}

void Collider::FetchPoseFromTransform()
{
    FetchPoseFromTransformUtility(Vector3f::zero);
}

void Collider::FetchPoseFromTransformUtility(const Vector3f& offset)
{
    Transform& transform = GetTransform();
    // m_Shape is used unchecked: callers must make sure that a shape exists.
    m_Shape->SetGlobalPose(physicskit::Pose{ToKit(transform.TransformPoint(offset)),
                                            ToKit(NormalizeSafe(transform.GetRotation()))});
}

void Collider::TransformChanged(int mask)
{
    if (m_Shape == nullptr || (mask & kParentingChanged) == 0)
        return;
    // A parent change that leads to the same body keeps the shape; only a different body, or a
    // switch to or from a static actor, rebuilds it.
    if (GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

Rigidbody* Collider::PlaceShape()
{
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        FetchPoseFromTransform();
        return nullptr;
    }
    Matrix4x4f pose;
    // With a non-finite pose the shape keeps its former local pose, and the body is returned all
    // the same.
    if (GetRelativeToParentPositionAndRotation(
            GetTransform(), body->GetGameObject()->GetComponentT<Transform>(), pose))
        m_Shape->SetLocalPose(PoseFromMatrix(pose));
    return body;
}

void Collider::UpdatePoseAndScale(int mask)
{
    // The qualified call runs the base parent check alone. A virtual call would recurse if an
    // override of TransformChanged used this method.
    Collider::TransformChanged(mask);
    // The parent check may have rebuilt the collider without success, so the shape is tested
    // again.
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = PlaceShape();
    // A collider below its body shifts relative to it when it moves, so any change redistributes
    // mass. On the body's own object the relative pose stays identity, and only a scale change or
    // the forcing bit matters.
    if (body != nullptr && (body->GetGameObject() != GetGameObject() ||
                            (mask & (kScaleChanged | kForceMassRedistribution)) != 0))
        RigidbodyMassDistributionChanged();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

// --- settings ------------------------------------------------------------------------------

void Collider::SupportedMessagesDidChange(int mask)
{
    // A shape on a rigid body is skipped, since the group belongs to the whole actor, which other
    // colliders may share.
    if (IsOnStaticActor())
        m_Shape->GetActor().SetGroup(ContactReportGroup(mask));
}

void Collider::RigidbodyMassDistributionChanged()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetupLayer()
{
    if (m_Shape != nullptr)
        m_Shape->SetGroup(GetGameObject()->GetLayer());
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    // Stored even without a shape, so a later creation can pick it up through GetMaterialIndex.
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->SetMaterialIndex(GetMaterialIndex());
}

int Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material;
    if (material == nullptr)
        return 0;
    // A material whose kit material went away with the kit's scene has no index of its own.
    const int index = material->GetMaterialIndex();
    // Indices outside 0 to 65535 fall back to the default: -1 and 65536 both become 0.
    return index >= 0 && index <= 0xFFFF ? index : 0;
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetFlag(physicskit::kShapeTriggerFlags, trigger);
    // Turning the trigger off clears this flag too. The manager's setting is read at this moment
    // and fixed into the shape.
    m_Shape->SetFlag(physicskit::kShapeSkipSceneRaycasts, trigger && !RaycastsHitTriggers());
    RigidbodyMassDistributionChanged();
}

// --- queries -------------------------------------------------------------------------------

AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
        return AABB(GetTransform().GetPosition(), Vector3f::zero);
    const physicskit::Bounds bounds = m_Shape->GetWorldBounds();
    const Vector3f min = FromKit(bounds.min);
    const Vector3f max = FromKit(bounds.max);
    // AABB takes a centre and half sizes: a minimum of (1, 0, 0) and a maximum of (3, 4, 6) give
    // centre (2, 2, 3) and extents (1, 2, 3).
    return AABB((min + max) * 0.5F, (max - min) * 0.5F);
}

void Collider::ClosestPointOnBounds(const Vector3f& position, Vector3f& outPoint,
                                    float& outSqrDistance)
{
    outSqrDistance = std::numeric_limits<float>::infinity();
    if (m_Shape == nullptr)
    {
        // Without a shape the transform's position is the only candidate: from (0, 3, 4) to a
        // transform at the origin the squared distance is 25.
        outPoint = GetTransform().GetPosition();
        outSqrDistance = SqrMagnitude(outPoint - position);
        return;
    }
    // Naming the base GetBounds uses the shape's kit bounds even where a derived collider
    // overrides that method.
    CalculateClosestPoint(position, Collider::GetBounds(), outPoint, outSqrDistance);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit)
{
    if (m_Shape == nullptr)
        return false;
    const float distance =
        maxDistance == std::numeric_limits<float>::infinity() ? kLargestRayDistance : maxDistance;
    physicskit::RaycastHit kitHit;
    // On a miss outHit is left untouched, so it is meaningful only when true is returned.
    if (!m_Shape->Raycast(ToKit(ray.origin), ToKit(ray.direction), distance, &kitHit))
        return false;
    KitToRaycastHit(kitHit, *m_Shape, outHit);
    return true;
}
