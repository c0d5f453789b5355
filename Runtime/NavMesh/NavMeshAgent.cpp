/*
 * Ties a game object to one agent of the crowd simulation. AddToManager hands the settings, scaled
 * by the transform, to the crowd and keeps the index it returns; while the agent is placed,
 * changed settings are pushed on, path calls steer it, and UpdateAgent writes the simulated
 * position and a smoothed yaw back to the transform. Moves of the transform from outside arrive as
 * messages and reposition the agent, so UpdateAgent mutes those messages during its own writes.
 * RemoveFromManager ends the tie, and calls on an unplaced agent then give a neutral answer, do
 * nothing or log an error.
 */
#include "Runtime/NavMesh/NavMeshAgent.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "External/Walkmesh/Crowd.h"
#include "External/Walkmesh/NavMesh.h"
#include "External/Walkmesh/NavMeshQuery.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_CLASS_HAS_INIT(NavMeshAgent)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

namespace
{
const float kDefaultRadius = 0.5F;
const float kDefaultHeight = 2.0F;
const float kDefaultBaseOffset = 0.0F;
const float kDefaultSpeed = 3.5F;
const float kDefaultAngularSpeed = 120.0F;
const float kDefaultAcceleration = 8.0F;
const float kDefaultStoppingDistance = 0.0F;
const int kDefaultObstacleAvoidanceType = 4;
const float kMinimumExtent = 0.00001F;
const float kMaximumSpeed = 1e15F;
const float kTwoPi = 6.2831855F;
const float kPi = 3.1415927F;
// Compared with a squared speed, so turning starts at about 0.032 units per second.
const float kTurnThreshold = 0.001F;
const float kDegreesToRadians = kPi / 180.0F;

void LogAgentError(const std::string& message)
{
    DebugStringToFile(message, 0, "NavMeshAgent", __LINE__, kError);
}

// The signed shorter way round, in radians. From 3 to -3 the difference of -6 wraps to about
// 0.283, a small turn onward instead of nearly a full circle back; from 0 to 4 the result is about
// -2.283.
float DeltaAngle(float current, float goal)
{
    float delta = Repeat(goal - current, kTwoPi);
    if (delta > kPi)
        delta -= kTwoPi;
    return delta;
}

Vector3f ToVector(const float* v)
{
    return Vector3f(v[0], v[1], v[2]);
}

float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

bool ValidAvoidanceType(int type)
{
    return type >= 0 && type < kCrowdMaxObstacleAvoidanceParams;
}

// Serves answers that do not come from meeting an edge, hence the zero normal.
void WriteHit(NavMeshHit* hit, const Vector3f& position, float distance, unsigned int mask,
              int32_t didHit)
{
    hit->position = position;
    hit->normal = Vector3f::zero;
    hit->distance = distance;
    hit->mask = int32_t(mask);
    hit->hit = didHit;
}

// Every reference of the path names a polygon of the mesh the crowd runs on now.
bool PathResolves(const NavMeshPath& path, const wmNavMesh& mesh)
{
    for (int i = 0; i < path.pathPolygonCount; ++i)
        if (!mesh.isValidPolyRef(path.pathPolygons[i]))
            return false;
    return true;
}

// The transform-changed message of the whole class is off while the manager writes an agent's
// transform, so that the write does not come back as a teleport.
class TransformMessagesOff
{
public:
    TransformMessagesOff() { SetEnabled(false); }
    // Switches the messages on whatever their state was before, so these scopes must not be
    // nested: the end of the inner one would unmute the outer one early.
    ~TransformMessagesOff() { SetEnabled(true); }
    TransformMessagesOff(const TransformMessagesOff&) = delete;
    TransformMessagesOff& operator=(const TransformMessagesOff&) = delete;

private:
    static void SetEnabled(bool enabled)
    {
        Vektu::GameObject::GetMessageHandler().SetMessageEnabled(
            ClassID(NavMeshAgent), kTransformChanged.messageID, enabled);
    }
};
} // namespace

// Two start values are markers: an index of -1 stands for no agent in the crowd, and an infinite
// yaw for a heading not yet read from the transform.
NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Radius(kDefaultRadius)
    , m_Height(kDefaultHeight)
    , m_BaseOffset(kDefaultBaseOffset)
    , m_Speed(kDefaultSpeed)
    , m_AngularSpeed(kDefaultAngularSpeed)
    , m_CurrentYaw(Vector3f::infinity)
    , m_Acceleration(kDefaultAcceleration)
    , m_CrowdAgentIndex(-1)
    , m_ObstacleAvoidanceType(kDefaultObstacleAvoidanceType)
    , m_TargetPolygonRef(kNoPolygon)
    , m_WalkableMask(0xFFFFFFFF)
    , m_UpdatePosition(true)
    , m_UpdateRotation(true)
    , m_AutoTraverseOffMeshLink(true)
    , m_AutoRepath(true)
    , m_RequestedDestination(Vector3f::infinityVec)
    , m_StoppingDistance(kDefaultStoppingDistance)
{
}

NavMeshAgent::~NavMeshAgent()
{
    // A component destroyed without being deactivated first must not leave the crowd an agent
    // whose user data names freed memory.
    RemoveFromManager();
}

void NavMeshAgent::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(NavMeshAgent), kTransformChanged,
                                              &NavMeshAgent::OnTransformChanged, ClassID(int));
}

void NavMeshAgent::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // The void pointer is taken as an Object first and only then narrowed to the component.
    static_cast<NavMeshAgent*>(static_cast<Object*>(receiver))
        ->TransformChanged(data.GetData<int>());
}

void NavMeshAgent::TransformChanged(int mask)
{
    if (!IsPlaced())
        return;
    // An outside move repositions the agent at once. A change of scale matters because the crowd's
    // radius and height are derived from it.
    if ((mask & kPositionChanged) != 0)
        Crowd().updateAgentPosition(m_CrowdAgentIndex, TransformGroundPoint().GetPtr());
    if ((mask & kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

// Changes the fields only; a placed agent's copy in the crowd follows with the next
// UpdateActiveAgentParameters, as in AwakeFromLoad.
void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = kDefaultRadius;
    m_Height = kDefaultHeight;
    m_BaseOffset = kDefaultBaseOffset;
    m_Speed = kDefaultSpeed;
    m_AngularSpeed = kDefaultAngularSpeed;
    m_Acceleration = kDefaultAcceleration;
    m_StoppingDistance = kDefaultStoppingDistance;
    m_ObstacleAvoidanceType = kDefaultObstacleAvoidanceType;
    m_WalkableMask = 0xFFFFFFFF;
    m_AutoTraverseOffMeshLink = true;
    m_AutoRepath = true;
}

void NavMeshAgent::SmartReset()
{
    Super::SmartReset();
    AABB box;
    Vektu::GameObject* gameObject = GetGameObject();
    if (gameObject != nullptr && CalculateLocalAABB(*gameObject, &box))
    {
        // Sizes are measured from the pivot to the upper corner of the box. A box centred on the
        // pivot with extents (0.5, 1, 0.3) gives a radius of 0.5, a height of 2 and a base offset
        // of 1, which puts the ground at the box's bottom.
        const Vector3f top = box.GetCenter() + box.GetExtent();
        SetRadius(std::max(top.x, top.z));
        SetHeight(2.0F * top.y);
        SetBaseOffset(top.y);
        return;
    }
    SetRadius(kDefaultRadius);
    SetHeight(kDefaultHeight);
    SetBaseOffset(kDefaultBaseOffset);
}

void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Stored values are repaired before the base class wakes and before the crowd is given them.
    SanitizeStoredSettings();
    Super::AwakeFromLoad(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SanitizeStoredSettings()
{
    m_Radius = FiniteOr(m_Radius, kDefaultRadius);
    m_Height = FiniteOr(m_Height, kDefaultHeight);
    m_BaseOffset = FiniteOr(m_BaseOffset, kDefaultBaseOffset);
    // The finite check has to come first, because clamp passes a NaN through. A stored infinity
    // thus becomes the default speed, whereas SetSpeed clamps it to the limit.
    m_Speed = std::clamp(FiniteOr(m_Speed, kDefaultSpeed), -kMaximumSpeed, kMaximumSpeed);
    m_AngularSpeed = FiniteOr(m_AngularSpeed, kDefaultAngularSpeed);
    m_Acceleration = FiniteOr(m_Acceleration, kDefaultAcceleration);
    m_StoppingDistance = FiniteOr(m_StoppingDistance, kDefaultStoppingDistance);
    if (!ValidAvoidanceType(m_ObstacleAvoidanceType))
        m_ObstacleAvoidanceType = kDefaultObstacleAvoidanceType;
}

// --- joining and leaving the crowd ----------------------------------------------------------

void NavMeshAgent::AddToManager()
{
    if (!IsWorldPlaying())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetInternalNavMeshQuery() == nullptr)
        return LogAgentError("Failed to create agent because there is no valid NavMesh");
    // The parameters must be complete before the agent is added, and the start point is the ground
    // below the transform, not the pivot.
    wmCrowdAgentParams params;
    FillAgentParameters(&params);
    const Vector3f ground = TransformGroundPoint();
    const int index = Crowd().addAgent(ground.GetPtr(), &params);
    if (index == -1)
        return LogAgentError(
            "Failed to create agent because it is not close enough to the NavMesh");
    // Stored before anything else, since CrowdAgent and AgentFilter look the agent up by this
    // index.
    m_CrowdAgentIndex = index;
    const wmCrowdAgent& agent = CrowdAgent();
    // Until a destination is set, the agent's target is the spot it was placed on.
    m_TargetPolygonRef = agent.corridor.getFirstPoly();
    m_RequestedDestination = ToVector(agent.corridor.getPos());
    // The agent starts from the global costs; SetLayerCost later changes them for its filter, and
    // joining again overwrites such changes.
    wmQueryFilter& filter = AgentFilter();
    for (int layer = 0; layer < kNavMeshAreaCount; ++layer)
        filter.setAreaCost(layer, GetGlobalLayerCost(layer));
    m_CurrentYaw = Vector3f::infinity;
}

void NavMeshAgent::RemoveFromManager()
{
    if (!IsPlaced())
        return;
    // At shut-down the manager may already be gone with its class, taking the crowd along.
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr && manager->GetInternalCrowdManager() != nullptr)
        manager->GetInternalCrowdManager()->removeAgent(m_CrowdAgentIndex);
    // Cleared even when the manager is gone, so that the agent counts as unplaced and a second
    // call does nothing.
    m_CrowdAgentIndex = -1;
    m_TargetPolygonRef = kNoPolygon;
}

void NavMeshAgent::FillAgentParameters(wmCrowdAgentParams* params)
{
    const Vector3f scale = GetTransform().GetWorldScaleLossy();
    // The larger horizontal scale counts, and mirrored axes count by size: a radius of 0.5 under a
    // scale of (2, 1, -3) becomes 1.5.
    const float horizontal = std::max(std::abs(scale.x), std::abs(scale.z));
    const float vertical = std::abs(scale.y);
    // The lower bound keeps a zero scale or a negative setting from giving the crowd an agent
    // without extent.
    params->radius = std::max(m_Radius * horizontal, kMinimumExtent);
    params->height = std::max(m_Height * vertical, kMinimumExtent);
    params->maxAcceleration = m_Acceleration;
    params->maxSpeed = m_Speed;
    unsigned char flags = kUpdateSeparation | kUpdateOptimizeVisibility | kUpdateOptimizeTopology;
    // Type 0 means no avoidance at all, so the flag is left out rather than passing on a quality
    // level.
    if (m_ObstacleAvoidanceType != 0)
        flags |= kUpdateObstacleAvoidance;
    if (m_AutoTraverseOffMeshLink)
        flags |= kUpdateAutoTraverseOffMesh;
    params->updateFlags = flags;
    params->obstacleAvoidanceType = static_cast<unsigned char>(m_ObstacleAvoidanceType);
    params->includeFlags = m_WalkableMask;
    params->userData = this;
}

// Does nothing while unplaced, so setters may call it at any time; AddToManager reads the same
// fields when the agent joins.
void NavMeshAgent::UpdateActiveAgentParameters()
{
    if (!IsPlaced())
        return;
    wmCrowdAgentParams params;
    FillAgentParameters(&params);
    Crowd().updateAgentParameters(m_CrowdAgentIndex, &params);
}

// --- the per-frame write-back -----------------------------------------------------------------

void NavMeshAgent::UpdateAgent(float step)
{
    if (!IsPlaced())
        return;
    // Measured once, before any new path is requested, and used for both decisions below.
    const float remaining = GetRemainingDistance();
    if (m_AutoRepath)
    {
        const wmCrowdAgent& agent = CrowdAgent();
        const bool invalid = !agent.corridor.IsPathValid();
        // A stale partial path is walked to its end first. The distance is infinite while the end
        // is out of sight, so this cannot hold until the agent is within its own radius of the
        // end.
        const bool unusable = !IsOnOffMeshLink() && IsPathPartial() && IsPathStale() &&
                              remaining <= agent.params.radius;
        if (invalid || unusable)
        {
            // Resetting also forgets the target polygon, which makes SetDestination request a new
            // path instead of adjusting the old one.
            ResetPath();
            SetDestination(m_RequestedDestination);
        }
    }
    // With a stopping distance of 2 and 1.5 left, the path is dropped. A pending request holds
    // this back, because the distance may still belong to the path being replaced.
    if (remaining > 0 && m_StoppingDistance > remaining && !PathPending())
        ResetPath();

    // Declared only here, so that the mute covers the two transform writes and not the path work
    // above.
    TransformMessagesOff messagesOff;
    if (m_UpdatePosition)
        PlaceTransform(SimulatedGroundPoint());
    if (m_UpdateRotation)
        UpdateYaw(step);
}

void NavMeshAgent::UpdateYaw(float step)
{
    Transform& transform = GetTransform();
    if (m_CurrentYaw == Vector3f::infinity)
        ReadYawFromTransform();
    const float* v = CrowdAgent().vel;
    // The squared horizontal speed; below the threshold the agent keeps its heading, as the
    // direction of a tiny velocity says little.
    const float planar = v[0] * v[0] + v[2] * v[2];
    if (planar > kTurnThreshold)
    {
        // With x first and z second, moving along +z is yaw 0 and moving along +x a quarter turn.
        const float goal = std::atan2(v[0], v[2]);
        const float delta = DeltaAngle(m_CurrentYaw, goal);
        const float turnRate = m_AngularSpeed * kDegreesToRadians;
        // The turn slows as the goal nears and quickens with speed, up to the angular speed. With
        // 1 radian left at speed 3, the wish is 4 radians a second; 120 degrees a second caps it
        // at about 2.094, so a step of 0.02 turns about 0.042.
        const float stepAngle =
            std::min(std::abs(delta) * (std::sqrt(planar) + 1.0F), turnRate) * step;
        const float sign = delta < 0 ? -1.0F : 1.0F;
        // A long step cannot swing past the goal, since the turn never exceeds the angle left.
        m_CurrentYaw += sign * std::min(std::abs(delta), stepAngle);
    }
    // The rotation is rebuilt from the yaw alone, so any pitch or roll of the transform is
    // dropped, even when the agent stands still.
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, m_CurrentYaw));
}

void NavMeshAgent::ReadYawFromTransform()
{
    m_CurrentYaw = QuaternionToEuler(GetTransform().GetRotation()).y;
}

// --- paths and destinations -------------------------------------------------------------------

bool NavMeshAgent::CheckPlaced(const char* operation) const
{
    if (IsPlaced())
        return true;
    LogAgentError(std::string("\"") + operation +
                  "\" can only be called on an active agent that has been placed on a NavMesh.");
    return false;
}

// Snaps the point to the mesh, then asks the crowd for a path there. On any failure the requested
// destination and target polygon stay as they were.
bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    if (!CheckPlaced("SetDestination") || !IsFinite(point))
        return false;
    wmCrowd& crowd = Crowd();
    wmPolyRef polygon = 0;
    Vector3f found;
    if (wmStatusFailed(crowd.getNavMeshQuery()->findFinalDestination(
            point.GetPtr(), crowd.getQueryExtents(), &AgentFilter(), &polygon, found.GetPtr())))
        return false;
    // A point in the polygon already aimed at only shifts the end of the path; another polygon
    // needs a new search.
    if (m_TargetPolygonRef == kNoPolygon || m_TargetPolygonRef != polygon)
    {
        if (!crowd.requestMoveTarget(m_CrowdAgentIndex, polygon, found.GetPtr()))
            return false;
        m_TargetPolygonRef = polygon;
    }
    else if (!crowd.adjustMoveTarget(m_CrowdAgentIndex, m_TargetPolygonRef, found.GetPtr()))
        return false;
    // Keeps the snapped point, not the caller's, and UpdateAgent asks for it again when it
    // repaths.
    m_RequestedDestination = found;
    // An agent halted by Stop walks again once it has a new destination.
    crowd.resumeAgent(m_CrowdAgentIndex);
    return true;
}

Vector3f NavMeshAgent::GetDestination() const
{
    // While a request is pending the corridor may still end at the former target, so the requested
    // point is the better answer.
    if (HasPath() && !PathPending())
        return ToVector(CrowdAgent().corridor.getTarget());
    return m_RequestedDestination;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (!IsPlaced())
        return false;
    // The old path goes before the new one is checked. A true result therefore means that the
    // agent was placed and its path cleared, not that the given path was taken.
    ResetPath();
    const int count = path.pathPolygonCount;
    if (path.pathStatus == kPathInvalid || count <= 0 || count > NavMeshPath::kMaxPathPolygons ||
        !IsFinite(path.pathEnd))
        return true;
    // A path kept from an earlier mesh names polygons this one does not have.
    const wmNavMesh* mesh = Crowd().getNavMesh();
    if (mesh == nullptr || !PathResolves(path, *mesh))
        return true;
    Crowd().setAgentPath(m_CrowdAgentIndex, path.pathEnd.GetPtr(), path.pathPolygons, count,
                         path.pathStatus == kPathPartial);
    return true;
}

void NavMeshAgent::ResetPath()
{
    if (!CheckPlaced("ResetPath"))
        return;
    Crowd().resetAgentPath(m_CrowdAgentIndex);
    m_TargetPolygonRef = kNoPolygon;
}

// For an unplaced agent only the count and status are written; the other fields keep what they
// held.
void NavMeshAgent::CopyPath(NavMeshPath* path) const
{
    if (!IsPlaced())
    {
        path->pathPolygonCount = 0;
        path->pathStatus = kPathInvalid;
        return;
    }
    const wmPathCorridor& corridor = CrowdAgent().corridor;
    // A corridor longer than the array is cut at its far end, while the end point below is still
    // the full corridor's target.
    const int count = std::min(corridor.getPathCount(), int(NavMeshPath::kMaxPathPolygons));
    std::copy(corridor.getPath(), corridor.getPath() + count, path->pathPolygons);
    path->pathPolygonCount = count;
    path->pathStart = ToVector(corridor.getPos());
    path->pathEnd = ToVector(corridor.getTarget());
    path->pathStatus = GetPathStatus();
}

// The search starts where the agent's corridor does and uses the agent's filter for what is
// walkable; the layer costs are replaced by the global ones inside the mesh.
int NavMeshAgent::CalculatePolygonPath(const Vector3f& goal, NavMeshPath* path)
{
    if (!CheckPlaced("CalculatePolygonPath") || !IsFinite(goal))
        return 0;
    NavMesh* mesh = GetLevelNavMesh();
    return mesh != nullptr
               ? mesh->CalculatePolygonPath(CorridorPosition(), goal, AgentFilter(), path)
               : 0;
}

bool NavMeshAgent::HasPath() const
{
    if (!IsPlaced() || m_TargetPolygonRef == kNoPolygon)
        return false;
    const wmCrowdAgent& agent = CrowdAgent();
    // A corridor of one polygon is just the one the agent stands in, so without corners it takes a
    // second polygon to make a path.
    return agent.ncorners > 0 || agent.corridor.getPathCount() > 1;
}

bool NavMeshAgent::PathPending() const
{
    return IsPlaced() && CrowdAgent().hasMoveRequest != 0;
}

bool NavMeshAgent::IsPathStale() const
{
    if (!IsPlaced())
        return false;
    const wmPathCorridor& corridor = CrowdAgent().corridor;
    // A corridor with a stamp of 0 is treated as stale too.
    return corridor.getStamp() == 0 || corridor.IsPathStale();
}

bool NavMeshAgent::IsPathValid() const
{
    return IsPlaced() && CrowdAgent().corridor.IsPathValid();
}

bool NavMeshAgent::IsPathPartial() const
{
    return IsPlaced() && CrowdAgent().corridor.IsPathPartial();
}

// Validity is asked first, so an unplaced agent and a broken path both count as invalid, never as
// partial.
int NavMeshAgent::GetPathStatus() const
{
    if (!IsPathValid())
        return kPathInvalid;
    return IsPathPartial() ? kPathPartial : kPathComplete;
}

Vector3f NavMeshAgent::GetEndPositionOfCurrentPath() const
{
    if (!IsPlaced())
        return TransformPosition();
    return ToVector(CrowdAgent().corridor.getTarget());
}

// Infinity stands for an unknown distance, which keeps the comparisons in UpdateAgent from taking
// the agent as near its goal.
float NavMeshAgent::GetRemainingDistance() const
{
    if (!CheckPlaced("GetRemainingDistance"))
        return Vector3f::infinity;
    const wmCrowdAgent& agent = CrowdAgent();
    const Vector3f position = ToVector(agent.npos);
    if (agent.ncorners > 0)
    {
        const int last = agent.ncorners - 1;
        // The corners cover the path's end only if the last one carries the end flag; otherwise
        // more of the path lies beyond them.
        if ((agent.cornerFlags[last] & kStraightPathEnd) == 0)
            return Vector3f::infinity;
        // Corners are packed as three floats each, so corner 2 starts at float 6. The distance is
        // a straight line to the last corner, not the length along the corners between.
        return Magnitude(ToVector(&agent.cornerVerts[last * 3]) - position);
    }
    // With one polygon left and no corners, the straight line to the target serves as the
    // distance.
    if (agent.corridor.getPathCount() == 1)
        return Magnitude(ToVector(agent.corridor.getTarget()) - position);
    return Vector3f::infinity;
}

Vector3f NavMeshAgent::GetNextCorner() const
{
    if (!IsPlaced())
        return TransformPosition();
    Vector3f target;
    Crowd().getSteerTarget(target.GetPtr(), &CrowdAgent());
    return target;
}

Vector3f NavMeshAgent::GetNextPosition() const
{
    if (!IsPlaced())
        return TransformPosition();
    // Adds the base offset, so that the result is comparable to the transform's position rather
    // than to the ground.
    return GetTransform().GetPositionWithLocalOffset(SimulatedGroundPoint(),
                                                     Vector3f(0, m_BaseOffset, 0));
}

void NavMeshAgent::SetInternalAgentPosition(const Vector3f& position)
{
    if (!IsPlaced() || !IsFinite(position))
        return;
    const Vector3f ground(position.x, position.y - m_BaseOffset, position.z);
    Crowd().moveAgent(m_CrowdAgentIndex, ground.GetPtr());
}

Vector3f NavMeshAgent::GetVelocity() const
{
    return IsPlaced() ? ToVector(CrowdAgent().avel) : Vector3f::zero;
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    return IsPlaced() ? ToVector(CrowdAgent().nvel) : Vector3f::zero;
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (IsPlaced())
        Crowd().updateAgentVelocity(m_CrowdAgentIndex, velocity.GetPtr());
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!CheckPlaced("Move") || !IsFinite(offset))
        return;
    // The offset applies to the simulated point, which can differ from the transform while
    // position updates are off.
    const Vector3f target = SimulatedGroundPoint() + offset;
    if (!Crowd().moveAgent(m_CrowdAgentIndex, target.GetPtr()))
        return;
    // The simulated point is read again, as the crowd decides where the agent ends up, and that
    // need not be the target.
    if (m_UpdatePosition)
        PlaceTransform(SimulatedGroundPoint());
}

void NavMeshAgent::Stop(bool stopUpdates)
{
    if (!CheckPlaced("Stop"))
        return;
    Crowd().stopAgent(m_CrowdAgentIndex);
    if (!stopUpdates)
        return;
    // Besides halting the agent, this clears its velocity and leaves the transform to the caller
    // until Resume or the setters turn the updates on.
    SetVelocity(Vector3f::zero);
    SetUpdatePosition(false);
    SetUpdateRotation(false);
}

void NavMeshAgent::Resume()
{
    if (!CheckPlaced("Resume"))
        return;
    Crowd().resumeAgent(m_CrowdAgentIndex);
    // Called only when the updates were off: switching them on moves the crowd's agent to the
    // transform, which a mere resume must not do. Both updates end up on, whoever turned them off.
    if (!m_UpdatePosition)
        SetUpdatePosition(true);
    if (!m_UpdateRotation)
        SetUpdateRotation(true);
}

// --- off-mesh links ---------------------------------------------------------------------------

bool NavMeshAgent::IsOnOffMeshLink() const
{
    return IsPlaced() && CrowdAgent().state == kAgentStateOffMesh;
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData* data) const
{
    *data = OffMeshLinkData{0, 0, 0, 0, Vector3f::zero, Vector3f::zero};
    // The data was cleared above, so a false result comes with valid set to 0 and no leftovers.
    if (!IsOnOffMeshLink())
        return false;
    const CrowdAgentAnimation& animation = *Crowd().getAgentAnimation(m_CrowdAgentIndex);
    const wmNavMesh& mesh = *Crowd().getNavMesh();
    unsigned short state = 0, linkType = 0;
    mesh.getOffMeshPoly4thVertFlags(animation.polyRef, &state);
    mesh.getOffMeshPoly5thVertData(animation.polyRef, &linkType);
    int instanceID = 0;
    // A failed lookup may not leave a partial value behind; 0 then says that no object owns the
    // link.
    if (wmStatusFailed(mesh.getOffMeshLinkInstanceIDByRef(animation.polyRef, &instanceID)))
        instanceID = 0;
    data->valid = 1;
    data->activated = (state & kLinkActive) != 0 ? 1 : 0;
    data->linkInstanceID = instanceID;
    data->linkType = linkType;
    data->startPos = ToVector(animation.startPos);
    data->endPos = ToVector(animation.endPos);
    return true;
}

void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    const wmPolyRef polygon = Crowd().getAgentAnimation(m_CrowdAgentIndex)->polyRef;
    const wmNavMesh& mesh = *Crowd().getNavMesh();
    unsigned short state = 0;
    mesh.getOffMeshPoly4thVertFlags(polygon, &state);
    // A link without an instance ID has no component to switch, so the level's settings switch it
    // by its polygon.
    if ((state & kLinkHasInstanceID) == 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->ActivateOffMeshLink(polygon, activated);
        return;
    }
    int instanceID = 0;
    if (wmStatusFailed(mesh.getOffMeshLinkInstanceIDByRef(polygon, &instanceID)))
        return;
    // The ID may name an object that is gone or of another class; the type is checked before the
    // cast, and in either case nothing happens.
    Object* owner = Object::IDToPointer(instanceID);
    if (owner != nullptr && owner->IsDerivedFrom(ClassID(OffMeshLink)))
        static_cast<OffMeshLink*>(owner)->SetActivated(activated);
}

void NavMeshAgent::CompleteOffMeshLink()
{
    // The crowd ends only a crossing under way: an idle agent's record may name a link that
    // another agent holds now.
    if (CheckPlaced("CompleteOffMeshLink"))
        Crowd().completeOffMeshLink(m_CrowdAgentIndex);
}

// --- queries from the agent -------------------------------------------------------------------

bool NavMeshAgent::Raycast(const Vector3f& end, NavMeshHit* hit)
{
    // On this early return the hit is not written, so callers must look at the result first.
    if (!CheckPlaced("Raycast") || !IsFinite(end))
        return false;
    NavMesh* mesh = GetLevelNavMesh();
    return mesh != nullptr && mesh->Raycast(CorridorPosition(), end, hit, AgentFilter());
}

bool NavMeshAgent::DistanceToEdge(NavMeshHit* hit)
{
    if (!CheckPlaced("DistanceToEdge"))
        return false;
    NavMesh* mesh = GetLevelNavMesh();
    return mesh != nullptr && mesh->DistanceToEdge(CorridorPosition(), hit, AgentFilter());
}

// Walks the known corners of the current path up to a distance and reports the first place where
// the narrowed layer mask blocks the way. True means blocked; false means that the walk ran out of
// distance or corners.
bool NavMeshAgent::SamplePathPosition(int32_t layerMask, float maxDistance, NavMeshHit* hit)
{
    if (!CheckPlaced("SamplePathPosition"))
        return false;
    wmQueryFilter filter = AgentFilter();
    // The mask can only narrow what the agent may walk on: an agent mask of 3 with a layer mask of
    // 5 leaves 1. The filter is a copy, so the agent's own stays as it is.
    filter.setIncludeFlags(filter.getIncludeFlags() & uint32_t(layerMask));
    const wmCrowdAgent& agent = CrowdAgent();
    // Also a distance that is not a number.
    if (agent.ncorners == 0 || !(maxDistance > 0))
    {
        WriteHit(hit, SimulatedGroundPoint(), 0, GetCurrentPolygonMask(), 0);
        return false;
    }
    const wmNavMeshQuery& query = *Crowd().getNavMeshQuery();
    Vector3f from = CorridorPosition();
    // The agent already stands on an excluded layer, so the block is right here, at distance 0.
    if (!query.passFilter(agent.corridor.getFirstPoly(), &filter))
    {
        WriteHit(hit, from, 0, GetCurrentPolygonMask(), 1);
        return true;
    }
    NavMesh* mesh = GetLevelNavMesh();
    if (mesh == nullptr)
        return false;
    float walked = 0;
    for (int i = 0; i < agent.ncorners; ++i)
    {
        const Vector3f corner = ToVector(&agent.cornerVerts[i * 3]);
        // The ray measures from the start of this leg, so the length already walked is added
        // before comparing. A block beyond the limit is passed over, and the cut below ends the
        // walk.
        if (mesh->Raycast(from, corner, hit, filter) && walked + hit->distance <= maxDistance)
        {
            hit->distance += walked;
            return true;
        }
        const float segment = Magnitude(corner - from);
        // Ends the walk inside this leg: with 3 walked, a leg of 4 and a limit of 5, the point
        // lies halfway along it. The leg cannot have zero length here, because the length walked
        // so far is within the limit.
        if (walked + segment > maxDistance)
        {
            const Vector3f position = from + (corner - from) * ((maxDistance - walked) / segment);
            WriteHit(hit, position, maxDistance, query.getPolygonFlags(agent.cornerPolys[i]), 0);
            return false;
        }
        walked += segment;
        from = corner;
    }
    // The whole walk without a block: the distance is the length walked, not the last leg's.
    hit->distance = walked;
    return false;
}

float NavMeshAgent::GetLayerCost(unsigned int layer) const
{
    if (!CheckPlaced("GetLayerCost"))
        return 0;
    // The index is unsigned, so a negative number passed in becomes a huge one and fails this
    // check too.
    if (layer >= unsigned(kNavMeshAreaCount))
    {
        LogAgentError("Index out of bounds");
        return 0;
    }
    return AgentFilter().getAreaCost(int(layer));
}

void NavMeshAgent::SetLayerCost(unsigned int layer, float cost)
{
    if (!CheckPlaced("SetLayerCost"))
        return;
    if (layer >= unsigned(kNavMeshAreaCount))
        return LogAgentError("Index out of bounds");
    if (!std::isfinite(cost))
        return LogAgentError("A navigation layer's cost must be a finite number");
    // Goes to the filter held for this agent in the crowd, not to the component's stored settings.
    AgentFilter().setAreaCost(int(layer), cost);
}

// The agent must be placed. During a crossing the link's own polygon counts, not the first one of
// the corridor.
unsigned int NavMeshAgent::GetCurrentPolygonMask() const
{
    const wmNavMeshQuery& query = *Crowd().getNavMeshQuery();
    if (IsOnOffMeshLink())
        return query.getPolygonFlags(Crowd().getAgentAnimation(m_CrowdAgentIndex)->polyRef);
    return query.getPolygonFlags(CrowdAgent().corridor.getFirstPoly());
}

// --- settings ---------------------------------------------------------------------------------

void NavMeshAgent::SetRadius(float radius)
{
    // A value that is not finite is ignored and the former one kept. The radius is stored
    // unscaled; the transform's scale enters when the crowd's parameters are filled.
    if (!std::isfinite(radius))
        return;
    m_Radius = radius;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetHeight(float height)
{
    if (!std::isfinite(height))
        return;
    m_Height = height;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    if (!std::isfinite(offset))
        return;
    m_BaseOffset = offset;
    // The crowd knows only ground points, so a new offset is no parameter for it; instead the
    // transform is set anew above the same ground point.
    if (IsPlaced() && m_UpdatePosition)
        PlaceTransform(SimulatedGroundPoint());
}

void NavMeshAgent::SetSpeed(float speed)
{
    // Only a NaN is refused, as clamp could not order it; an infinite speed becomes the limit.
    if (std::isnan(speed))
        return;
    m_Speed = std::clamp(speed, -kMaximumSpeed, kMaximumSpeed);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAngularSpeed(float speed)
{
    if (!std::isfinite(speed))
        return;
    // Kept in degrees per second; UpdateYaw converts it to radians.
    m_AngularSpeed = speed;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration)
{
    if (!std::isfinite(acceleration))
        return;
    m_Acceleration = acceleration;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetStoppingDistance(float distance)
{
    // Nothing is pushed to the crowd, because UpdateAgent itself compares this with the remaining
    // distance each frame.
    if (std::isfinite(distance))
        m_StoppingDistance = distance;
}

void NavMeshAgent::SetObstacleAvoidanceType(int type)
{
    if (!ValidAvoidanceType(type))
        return;
    m_ObstacleAvoidanceType = type;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetWalkableMask(uint32_t mask)
{
    // Setting the same mask again must not mark a good path as stale.
    if (mask == m_WalkableMask)
        return;
    m_WalkableMask = mask;
    // The current path may cross polygons that the new mask excludes.
    if (IsPlaced())
        Crowd().markPathStale(m_CrowdAgentIndex);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetAutoTraverseOffMeshLink(bool traverse)
{
    m_AutoTraverseOffMeshLink = traverse;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::SetUpdatePosition(bool update)
{
    m_UpdatePosition = update;
    // While updates were off, the two may have drifted apart; the transform wins, and the agent is
    // moved to it.
    if (update && IsPlaced())
        Crowd().updateAgentPosition(m_CrowdAgentIndex, TransformGroundPoint().GetPtr());
}

void NavMeshAgent::SetUpdateRotation(bool update)
{
    m_UpdateRotation = update;
    // Turning goes on from the heading the transform has now instead of an outdated yaw. Without a
    // game object there is no transform to read.
    if (update && GetGameObject() != nullptr)
        ReadYawFromTransform();
}

// --- helpers ----------------------------------------------------------------------------------

wmCrowd& NavMeshAgent::Crowd() const
{
    // Needs a living manager with a crowd; callers check for a placed agent first, or for the
    // manager as AddToManager does.
    return *GetNavMeshManager().GetInternalCrowdManager();
}

const wmCrowdAgent& NavMeshAgent::CrowdAgent() const
{
    return *Crowd().getAgent(m_CrowdAgentIndex);
}

wmQueryFilter& NavMeshAgent::AgentFilter() const
{
    // Hands out a changeable filter from a const method: the filter belongs to the crowd, not to
    // the component.
    return *Crowd().getFilterForAgent(&CrowdAgent());
}

Transform& NavMeshAgent::GetTransform() const
{
    return GetGameObject()->GetComponentT<Transform>();
}

Vector3f NavMeshAgent::TransformPosition() const
{
    // A component made on its own has no transform to answer with.
    return GetGameObject() != nullptr ? GetTransform().GetPosition() : Vector3f::zero;
}

Vector3f NavMeshAgent::TransformGroundPoint() const
{
    // Mirrors PlaceTransform: one takes the base offset off, the other puts it on. Changing only
    // one would shift the agent each time its position passes between transform and crowd.
    const Transform& transform = GetTransform();
    return transform.GetPositionWithLocalOffset(transform.GetPosition(),
                                                Vector3f(0, -m_BaseOffset, 0));
}

Vector3f NavMeshAgent::SimulatedGroundPoint() const
{
    return ToVector(CrowdAgent().npos);
}

Vector3f NavMeshAgent::CorridorPosition() const
{
    // Path queries start here because this is the corridor's own position, kept beside the
    // simulated point that SimulatedGroundPoint reads.
    return ToVector(CrowdAgent().corridor.getPos());
}

void NavMeshAgent::PlaceTransform(const Vector3f& groundPoint)
{
    GetTransform().SetPositionWithLocalOffset(groundPoint, Vector3f(0, m_BaseOffset, 0));
}
