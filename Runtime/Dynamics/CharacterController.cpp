/*
 * Drives a game object through a kit capsule controller. Create builds it from the stored fields
 * and the transform, and Cleanup releases it; m_Controller, m_Shape and membership of the
 * controller list are set and cleared together by these two. Move shifts the kit controller, lets
 * scripts hear of the recorded hits, then stores flags and velocity and writes the transform;
 * SimpleMove adds gravity on top. UpdateControllers writes the filtered positions back. Both
 * write-backs keep the controller from hearing of its own change, because TransformChanged would
 * end the fall.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ImmediateDestructionRefused.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/CharacterControllerManager.h"
#include "Runtime/Dynamics/ControllerColliderHit.h"
#include "Runtime/Dynamics/ControllerHitReport.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Scripting/Scripting.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CLASS(CharacterController)
IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

namespace
{
const float kDefaultMinMoveDistance = 0.0F;
const float kDefaultSkinWidth = 0.08F;
const float kDefaultSlopeLimit = 45.0F;
const float kDefaultStepOffset = 0.3F;
const float kDefaultControllerHeight = 2.0F;
const float kDefaultControllerRadius = 0.3F;
// What a controller gets on an object without local bounds.
const float kFallbackRadius = 0.5F;
const float kFallbackHeight = 2.0F;
// The kit follows every move's height at once.
const float kSharpness = 1.0F;

typedef List<ListNode<CharacterController>> ControllerList;

// Every controller with a kit controller, in the order they got it.
ControllerList& Controllers()
{
    static ControllerList controllers;
    return controllers;
}

physicskit::Vec3d ToKitPosition(const Vector3f& position)
{
    return physicskit::Vec3d{position.x, position.y, position.z};
}

Vector3f FromKitPosition(const physicskit::Vec3d& position)
{
    return Vector3f(static_cast<float>(position.x), static_cast<float>(position.y),
                    static_cast<float>(position.z));
}

// The layers the controller's layer collides with.
uint32_t ActiveGroups(int layer)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager, or with a layer outside the matrix, all bits are set, so no group is
    // filtered out.
    if (manager == nullptr || layer < 0 || layer >= PhysicsManager::kLayerCount)
        return 0xFFFFFFFFu;
    return manager->GetLayerCollisionMatrix()[static_cast<size_t>(layer)];
}
} // namespace

CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Controller(nullptr)
    , m_MinMoveDistance(kDefaultMinMoveDistance)
    , m_SkinWidth(kDefaultSkinWidth)
    , m_SlopeLimit(kDefaultSlopeLimit)
    , m_StepOffset(kDefaultStepOffset)
    , m_Height(kDefaultControllerHeight)
    , m_Radius(kDefaultControllerRadius)
    , m_Center(Vector3f::zero)
    , m_DetectCollisions(true)
    , m_VerticalSpeed(0.0F)
    , m_Velocity(Vector3f::zero)
    , m_LastSimpleMoveVelocity(Vector3f::zero)
    , m_CollisionFlags(0)
    , m_Node(this)
{
}

CharacterController::~CharacterController()
{
    CharacterController::Cleanup();
}

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = kDefaultMinMoveDistance;
    m_SkinWidth = kDefaultSkinWidth;
    m_SlopeLimit = kDefaultSlopeLimit;
    m_StepOffset = kDefaultStepOffset;
    m_Height = kDefaultControllerHeight;
    m_Radius = kDefaultControllerRadius;
    m_Center = Vector3f::zero;
}

void CharacterController::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    if (GetGameObject() != nullptr && CalculateLocalAABB(*GetGameObject(), &bounds))
    {
        // Sizes are measured from the object's origin to the box's positive faces, as m_Center is
        // not changed here: centre (0, 1, 0) with extent (0.5, 1, 0.25) gives radius 0.5 and
        // height 2 * (1 + 1) = 4.
        const Vector3f& centre = bounds.GetCenter();
        const Vector3f& extent = bounds.GetExtent();
        m_Radius = std::max(centre.x + extent.x, centre.z + extent.z);
        m_Height = 2.0F * (centre.y + extent.y);
        return;
    }
    m_Radius = kFallbackRadius;
    m_Height = kFallbackHeight;
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

// --- the kit controller ------------------------------------------------------------------------

Vector3f CharacterController::GetWorldCenterPosition() const
{
    return GetTransform().TransformPoint(m_Center);
}

Vector2f CharacterController::GetGlobalExtents() const
{
    return ScaledCapsuleExtents(GetTransform().GetWorldScaleLossy(), m_Radius, m_Height);
}

void CharacterController::Create(const Rigidbody*)
{
    physicskit::ControllerManager* manager = GetControllerManager();
    const Vector2f extents = GetGlobalExtents();
    physicskit::CapsuleControllerDescription description;
    // The limit is handed over as a cosine: 45 degrees gives about 0.707. Angles between 90 and
    // 180 have a negative cosine and are held at 0.
    description.slopeLimit = std::max(std::cos(Deg2Rad(m_SlopeLimit)), 0.0F);
    description.skinWidth = m_SkinWidth;
    description.stepOffset = m_StepOffset;
    description.radius = extents.x;
    description.height = extents.y;
    description.position = ToKitPosition(GetWorldCenterPosition());
    description.report = &GetControllerHitReport();
    description.interaction = physicskit::kControllerInteractionUseFilter;
    description.userData = this;
    // The old controller goes before the manager and scene are checked, so a failure below leaves
    // none rather than a stale one. Cleanup also unlinks m_Node, which is added again at the end
    // of the list.
    if (m_Controller != nullptr)
        Cleanup();
    physicskit::Scene* scene = GetScene();
    if (manager == nullptr || scene == nullptr)
        return;
    // A controller the kit refuses (sizes out of its range) leaves the component without one.
    m_Controller = manager->CreateController(*scene, description);
    if (m_Controller == nullptr)
        return;
    m_Shape = m_Controller->GetActor().GetShape(0);
    m_Shape->SetUserData(static_cast<Collider*>(this));
    m_Shape->SetGroup(GetGameObject()->GetLayer());
    m_Controller->SetCollision(m_DetectCollisions);
    // Linked only once m_Controller is set: UpdateControllers uses the pointer of each listed
    // controller without a check.
    Controllers().push_back(m_Node);
}

void CharacterController::Cleanup()
{
    // Lets the call be repeated, as by the destructor after a disable. Past this point the manager
    // must still exist, which is why CleanupControllerManager releases the kit controllers before
    // the manager. Fall speed, flags and velocity are left alone, so a rebuild by SetCenter or
    // SetSlopeLimit does not reset them.
    if (m_Controller == nullptr)
        return;
    GetControllerManager()->ReleaseController(*m_Controller);
    m_Controller = nullptr;
    m_Node.RemoveFromList();
    m_Shape = nullptr;
}

void CharacterController::ReleaseKitControllers()
{
    // Cleanup unlinks the front node, so the list shrinks on each pass and the loop ends.
    while (!Controllers().empty())
        Controllers().front().GetData()->Cleanup();
}

void CharacterController::ApplySize()
{
    // Callers check m_Controller first. Both sizes are sent because the kit height depends on the
    // radius: at unit scale, height 2 leaves 1.4 between the cap centres with radius 0.3 and 1
    // with radius 0.5.
    const Vector2f extents = GetGlobalExtents();
    m_Controller->SetRadius(extents.x);
    m_Controller->SetHeight(extents.y);
}

void CharacterController::ScaleChanged()
{
    if (m_Controller != nullptr)
        ApplySize();
}

void CharacterController::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    if (m_Controller == nullptr)
        return;
    if ((mask & kScaleChanged) != 0)
        ApplySize();
    if ((mask & kPositionChanged) != 0)
    {
        m_Controller->SetPosition(ToKitPosition(GetWorldCenterPosition()));
        m_VerticalSpeed = 0.0F;
    }
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    const Vector3f scale = Abs(GetTransform().GetWorldScaleLossy());
    // The y scale counts towards this radius too: 0.3 at scale (1, 2, 1) gives a half size of 0.6.
    const float extent =
        std::max(std::fabs(m_Radius * std::max({scale.x, scale.y, scale.z})), kMinimumSize);
    return AABB(GetWorldCenterPosition(), Vector3f(extent, extent, extent));
}

// --- settings ------------------------------------------------------------------------------

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->SetStepOffset(offset);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Kept in the field as well, since Create has to apply it again to a new kit controller.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->SetCollision(detect);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Controller != nullptr)
        ApplySize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    if (m_Controller != nullptr)
        ApplySize();
}

// --- moving --------------------------------------------------------------------------------

unsigned int CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    const physicskit::Vec3d before = m_Controller->GetDebugPosition();
    m_Controller->ReportSceneChanged();
    const unsigned int flags = m_Controller->Move(
        ToKit(motion), ActiveGroups(GetGameObject()->GetLayer()), m_MinMoveDistance, kSharpness);
    // False means m_Controller is now null, so nothing below may run.
    if (!SendControllerColliderHits())
        return flags;
    m_CollisionFlags = flags;
    // Landing ends the built-up fall; an upward speed is kept.
    if ((flags & kCollidedBelow) != 0 && m_VerticalSpeed < 0.0F)
        m_VerticalSpeed = 0.0F;
    // Read after the scripts ran, so a position they set counts too. The velocity comes from the
    // distance really covered, not the motion asked for: 0.1 units in 0.02 seconds gives 5.
    const physicskit::Vec3d& after = m_Controller->GetDebugPosition();
    const float inverseDelta = GetTimeManager().GetInvDeltaTime();
    m_Velocity =
        Vector3f(static_cast<float>(after.x - before.x), static_cast<float>(after.y - before.y),
                 static_cast<float>(after.z - before.z)) *
        inverseDelta;
    Transform& transform = GetTransform();
    // The kit position is that of the capsule's centre. With m_Center (0, 1, 0), no turn and unit
    // scale, a kit position of (3, 1, 0) puts the object at (3, 0, 0). No notification is sent, as
    // TransformChanged would zero m_VerticalSpeed after the move.
    const Vector3f centreOffset = transform.TransformPoint(m_Center) - transform.GetPosition();
    transform.SetPositionWithoutNotification(FromKitPosition(after) - centreOffset);
    return flags;
}

bool CharacterController::SendControllerColliderHits()
{
    ControllerHitReport& report = GetControllerHitReport();
    if (report.Empty())
        return true;
    // Create gives the controllers one shared report, and a handler may call Move again. Taking
    // the hits into a local vector first keeps this loop apart from what such a nested move
    // records.
    std::vector<ControllerHitReport::RecordedControllerColliderHit> hits;
    report.TakeHits(&hits);
    // Lasts to the end of the method: a script destroying this component or a hit collider at once
    // would pull it from under the loop.
    ImmediateDestructionRefused refused;
    for (const ControllerHitReport::RecordedControllerColliderHit& recorded : hits)
    {
        ControllerColliderHit hit;
        hit.controller = ObjectToScriptingObjectImpl(this);
        hit.collider = ObjectToScriptingObjectImpl(recorded.collider);
        hit.point = recorded.point;
        hit.normal = recorded.normal;
        hit.moveDirection = recorded.moveDirection;
        hit.moveLength = recorded.moveLength;
        hit.push = 0;
        MessageData data(ControllerColliderHitToMono(hit), ClassID(MonoObject));
        SendMessageAny(kControllerColliderHit, data);
        if (m_Controller == nullptr)
            return false;
    }
    return true;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float delta = GetTimeManager().GetDeltaTime();
    const PhysicsManager* physics = GetPhysicsManagerPtr();
    const float gravity = physics != nullptr ? physics->GetGravity().y : 0.0F;
    // Gravity builds up on the ground as well: at -9.81 and 0.02 seconds a call adds -0.1962. This
    // small downward speed presses the capsule onto the floor, so that Move can report
    // kCollidedBelow again, upon which it sets the speed back to 0.
    m_VerticalSpeed += delta * gravity;
    Vector3f velocity;
    // Judged by the flags of the last completed move. The y of the given speed is ignored, and in
    // the air so are x and z.
    if (IsGrounded())
    {
        velocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_LastSimpleMoveVelocity = velocity;
    }
    else
        velocity =
            Vector3f(m_LastSimpleMoveVelocity.x, m_VerticalSpeed, m_LastSimpleMoveVelocity.z);
    Move(velocity * delta);
    return IsGrounded();
}

void CharacterController::UpdateControllers()
{
    physicskit::ControllerManager* manager = GetControllerManager();
    if (manager == nullptr)
        return;
    MessageHandler& handler = Vektu::GameObject::GetMessageHandler();
    // Switched off for the whole class while positions are written, else a write would come back
    // through TransformChanged, place the kit controller at the filtered position and zero its
    // fall. It has to be switched on again before returning.
    handler.SetMessageEnabled(ClassID(CharacterController), kTransformChanged.messageID, false);
    manager->UpdateControllers();
    ControllerList& controllers = Controllers();
    for (ControllerList::iterator next = controllers.begin(); next != controllers.end();)
    {
        CharacterController& controller = *next->GetData();
        // Advanced before the write: other components hear of the new position, and a reaction
        // that disables or rebuilds this controller unlinks its node.
        ++next;
        controller.GetTransform().SetPositionWithLocalOffset(
            FromKitPosition(controller.m_Controller->GetFilteredPosition()), -controller.m_Center);
    }
    handler.SetMessageEnabled(ClassID(CharacterController), kTransformChanged.messageID, true);
}
