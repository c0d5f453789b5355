// The time-driven side of the physics manager: the fixed step with its pose write-back, the frame
// update that shows bodies between steps, the refresh while time stands still, the character
// controllers' and the clothing scenes' per-frame steps.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/CharacterControllerManager.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Bodies deeper than this share the last list.
const int kDeepestSortedDepth = 62;
// At or below this speed AngularVelocityToQuaternion returns the identity, which also keeps it
// from dividing by a zero speed.
const float kSmallestAngularSpeed = 0.00001F;
// The share of the old average kept each frame; the new frame time contributes the remaining
// hundredth.
const float kClothSmoothingKept = 0.99F;

Transform& TransformOf(const Rigidbody& body)
{
    return body.GetGameObject()->GetComponentT<Transform>();
}

// The body's actor when the frame update should move it: awake and not teleported since the
// last step.
physicskit::Actor* ShownActor(const InterpolationInfo& info)
{
    physicskit::Actor* actor = info.body->GetActor();
    if (info.disabled != 0 || actor == nullptr || actor->IsSleeping())
        return nullptr;
    return actor;
}

// Every kit cloth names its component; the clothing scenes hold only skinned ones.
Vektu::SkinnedCloth* SkinnedClothOf(const physicskit::Cloth& cloth)
{
    // The cast from user data is unchecked and relies on the pointer having been stored as a
    // Cloth. The dynamic cast then gives null for a cloth that is not skinned, which callers must
    // test.
    return dynamic_pptr_cast<Vektu::SkinnedCloth>(static_cast<Vektu::Cloth*>(cloth.GetUserData()));
}
} // namespace

void PhysicsManager::AddBody(int depth, ListNode<Rigidbody>& node)
{
    // WriteBackBodyPoses walks the lists from index 0 upward, so a body's list decides when it is
    // written. Bodies sharing the last list are written in the order they were added, which need
    // not put parents first. A negative depth lands in list 0.
    if (depth > kDeepestSortedDepth)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might "
                    "look strange");
        depth = kSortedBodyLists - 1;
    }
    m_SortedBodies[std::max(depth, 0)].push_back(node);
}

Quaternionf PhysicsManager::AngularVelocityToQuaternion(const Vector3f& angularVelocity, float time)
{
    const float speed = Magnitude(angularVelocity);
    if (speed <= kSmallestAngularSpeed)
        return Quaternionf::identity;
    // A quaternion holds half the angle. Turning at 2 radians per second about y for 0.5 seconds
    // gives a half angle of 0.5 and the quaternion (0, 0.479, 0, 0.878), a turn of one radian.
    const float half = speed * time * 0.5F;
    const Vector3f axis = angularVelocity / speed * std::sin(half);
    return NormalizeSafe(Quaternionf(axis.x, axis.y, axis.z, std::cos(half)));
}

void PhysicsManager::PhysicsFixedUpdate()
{
    physicskit::Scene* scene = GetDynamicsScene();
    TimeManager* time = GetTimeManagerPtr();
    if (scene == nullptr || time == nullptr)
        return;
    for (InterpolationInfo& info : m_InterpolatedBodies)
    {
        // A teleport holds off the frame update only until the next step, so the mark is cleared
        // here for every body, whatever its mode.
        info.disabled = 0;
        const physicskit::Actor* actor = info.body->GetActor();
        if (info.body->GetInterpolation() == kInterpolate && actor != nullptr)
        {
            // This must be read before Simulate: it is the start pose from which
            // PhysicsDynamicUpdate blends towards the pose the step produces.
            const physicskit::Pose pose = actor->GetGlobalPose();
            info.position = FromKit(pose.position);
            info.rotation = FromKit(pose.rotation);
        }
    }
    scene->Simulate(time->GetFixedDeltaTime());
    scene->FlushStream();
    scene->FetchResults(true);
    // The poses come from the actors, so transform messages are off while they are written;
    // otherwise colliders would answer them as if the objects had been moved by hand. They are on
    // again before the reports go out, so handlers see the new poses and their own moves are
    // announced.
    SetTransformMessageEnabled(false);
    WriteBackBodyPoses();
    SetTransformMessageEnabled(true);
    ProcessRecordedReports();
}

void PhysicsManager::WriteBackBodyPoses()
{
    // Shallow bodies come first because moving a parent carries its children along. A child
    // written afterwards gets its own world pose back; written before, it would be displaced by
    // the parent's move.
    for (RigidbodyList& bodies : m_SortedBodies)
        for (RigidbodyList::iterator it = bodies.begin(); it != bodies.end();)
        {
            Rigidbody& body = *it->GetData();
            // The iterator moves on before the body is touched, so the loop no longer depends on
            // this node.
            ++it;
            const physicskit::Actor* actor = body.GetActor();
            if (actor == nullptr || actor->IsSleeping() || body.GetTransformDrivesPose())
                continue;
            const physicskit::Pose pose = actor->GetGlobalPose();
            TransformOf(body).SetPositionAndRotationSafe(FromKit(pose.position),
                                                         FromKit(pose.rotation));
        }
}

// The times are subtracted in double precision: after hours of play a single-precision
// difference would step in whole milliseconds.
void PhysicsManager::PhysicsDynamicUpdate()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SetTransformMessageEnabled(false);
    const float elapsed = static_cast<float>(time->GetCurTime() - time->GetFixedTime());
    // With a fixed step of 0.02 and 0.015 seconds since it, the factor is 0.75. The clamp keeps a
    // late frame from running past the newest pose.
    const float factor = std::clamp(elapsed / time->GetFixedDeltaTime(), 0.0F, 1.0F);
    for (InterpolationList::iterator it = m_InterpolatedBodies.begin();
         it != m_InterpolatedBodies.end();)
    {
        const InterpolationInfo& info = *it;
        ++it;
        const physicskit::Actor* actor = ShownActor(info);
        const int mode = info.body->GetInterpolation();
        // Bodies in other modes keep the pose the fixed step wrote.
        if (actor == nullptr || (mode != kInterpolate && mode != kExtrapolate))
            continue;
        const physicskit::Pose pose = actor->GetGlobalPose();
        Vector3f position = FromKit(pose.position);
        Quaternionf rotation = FromKit(pose.rotation);
        if (mode == kInterpolate)
        {
            // The blend runs from the pose before the last step to the current one, so an
            // interpolated body is shown up to one step late.
            position = Lerp(info.position, position, factor);
            rotation = Slerp(info.rotation, rotation, factor);
        }
        else
        {
            // Extrapolation uses the unclamped time, so it goes on past a full step: 3 units per
            // second over 0.01 seconds adds 0.03. The turn is multiplied on the left so that it
            // applies about world axes.
            position += FromKit(actor->GetLinearVelocity()) * elapsed;
            rotation = AngularVelocityToQuaternion(FromKit(actor->GetAngularVelocity()), elapsed) *
                       rotation;
        }
        TransformOf(*info.body).SetPositionAndRotationSafe(position, rotation);
    }
    SetTransformMessageEnabled(true);
}

void PhysicsManager::PhysicsResetInterpolatedTransformPosition()
{
    for (InterpolationInfo& info : m_InterpolatedBodies)
    {
        // Puts back the actor's true pose in place of the one shown between steps. The setter used
        // here sends no notification, so the messages need no switching off.
        const physicskit::Actor* actor = info.body->GetActor();
        if (actor == nullptr || actor->IsSleeping())
            continue;
        const physicskit::Pose pose = actor->GetGlobalPose();
        TransformOf(*info.body)
            .SetPositionAndRotationSafeWithoutNotification(FromKit(pose.position),
                                                           FromKit(pose.rotation));
    }
}

void PhysicsManager::PhysicsRefreshWhenPaused()
{
    physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    // A step of zero length advances no motion. Poses are not written back and reports are not
    // dispatched here, so anything recorded waits for the next fixed step.
    scene->Simulate(0.0F);
    scene->FlushStream();
    scene->FetchResults(true);
}

void PhysicsManager::PhysicsUpdateCharacterControllers()
{
    UpdateCharacterControllers();
}

void PhysicsManager::PhysicsSkinnedClothUpdate()
{
    // The simulation reads the cloth buffers back, so the upload has to follow it.
    UpdateSkinnedClothes();
    SkinnedMeshRenderer::UploadSkinnedClothes();
}

void PhysicsManager::UpdateSkinnedClothes()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0F;
    // Zero means no average yet, so the first frame time is taken whole. Later, an average of
    // 0.020 and a frame of 0.030 give 0.0201. This runs before the early return so that the
    // average stays current while there are no clothing scenes.
    m_SmoothedClothDeltaTime =
        m_SmoothedClothDeltaTime == 0.0F
            ? delta
            : kClothSmoothingKept * m_SmoothedClothDeltaTime + (1.0F - kClothSmoothingKept) * delta;
    if (GetClothingScenes().empty())
        return;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(0);
    for (size_t slot = 0; slot < GetClothingScenes().size(); ++slot)
    {
        physicskit::Scene* scene = GetClothingScenes()[slot];
        if (scene == nullptr)
            continue;
        // A scene whose last cloth has gone is released here, on the next update, rather than when
        // the cloth leaves.
        if (scene->GetClothCount() > 0)
            SimulateClothingScene(*scene);
        else
            ReleaseClothingScene(slot);
    }
}

// Cloth steps by the smoothed frame time; gravity and each cloth's external acceleration are
// scaled so that they act as over a fixed step, the cloths' own accelerations kept as they were
// set. Before any frame with time there is no step to take.
void PhysicsManager::SimulateClothingScene(physicskit::Scene& scene)
{
    const TimeManager* time = GetTimeManagerPtr();
    // Written as a negated comparison so that a NaN is turned away as well as zero and negative
    // times.
    if (time == nullptr || !(m_SmoothedClothDeltaTime > 0.0F))
        return;
    // With a fixed step of 0.02 and a smoothed time of 0.01 the ratio is 2: gravity of -9.81
    // becomes -19.62, and over 0.01 seconds changes the velocity by the same 0.1962 as a fixed
    // step would.
    const float ratio = time->GetFixedDeltaTime() / m_SmoothedClothDeltaTime;
    scene.SetGravity(ToKit(m_Gravity * ratio));
    std::vector<physicskit::Vec3> ownAccelerations;
    for (int i = 0; i < scene.GetClothCount(); ++i)
    {
        physicskit::Cloth& cloth = *scene.GetCloth(i);
        // The unscaled value is kept for restoring after the step. Without that the ratio would
        // compound: at 2, an acceleration of 1 would be 2 in this frame and 4 in the next. Gravity
        // needs no such care, being computed from m_Gravity each time.
        const physicskit::Vec3 own = cloth.GetExternalAcceleration();
        ownAccelerations.push_back(own);
        cloth.SetExternalAcceleration(
            physicskit::Vec3{own.x * ratio, own.y * ratio, own.z * ratio});
    }
    scene.Simulate(m_SmoothedClothDeltaTime);
    scene.FlushStream();
    scene.FetchResults(true);
    // Values are matched to cloths by index, and both bounds are checked so that neither list is
    // overrun.
    for (int i = 0; i < scene.GetClothCount() && i < static_cast<int>(ownAccelerations.size()); ++i)
        scene.GetCloth(i)->SetExternalAcceleration(ownAccelerations[static_cast<size_t>(i)]);
    for (int i = 0; i < scene.GetClothCount(); ++i)
        if (Vektu::SkinnedCloth* skinned = SkinnedClothOf(*scene.GetCloth(i)))
            skinned->ReadBackSkinnedBuffers();
}
