#pragma once

#include "External/Walkmesh/NavMeshFormat.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

#include <cstdint>

class Transform;
class wmCrowd;
struct wmCrowdAgent;
struct wmCrowdAgentParams;
class wmQueryFilter;

// Makes its game object walk on the level's navigation mesh (class 195): while enabled on an
// active object it holds one agent of the navigation manager's crowd, which plans and steers;
// after each crowd update the manager has it write the agent's ground point and a yaw back to
// the transform. Guarded operations log and answer a fixed value while the agent is not placed.
// Script values and stored settings are untrusted: non-finite points and distances answer the
// miss, non-finite settings are refused when set and replaced by the default when loaded, and an
// avoidance type outside the crowd's eight levels is refused. Main thread only.
class NavMeshAgent : public Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshAgent, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr wmPolyRef kNoPolygon = 0xFFFFFFFF;

    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    // Follows transform changes: a moved transform teleports the agent, a scaled one refills it.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Public for the navigation manager, which drops every agent before its mesh goes.
    void RemoveFromManager() override;

    // The per-frame write-back after the crowd update; the navigation manager's call.
    void UpdateAgent(float step);

    bool IsPlaced() const { return m_CrowdAgentIndex != -1; }
    int GetCrowdAgentIndex() const { return m_CrowdAgentIndex; }

    bool SetDestination(const Vector3f& point);
    Vector3f GetDestination() const;
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    void CopyPath(NavMeshPath* path) const;
    int CalculatePolygonPath(const Vector3f& goal, NavMeshPath* path);
    bool HasPath() const;
    bool PathPending() const;
    bool IsPathStale() const;
    bool IsPathValid() const;
    bool IsPathPartial() const;
    int GetPathStatus() const;
    Vector3f GetEndPositionOfCurrentPath() const;
    float GetRemainingDistance() const;
    Vector3f GetNextCorner() const;
    Vector3f GetNextPosition() const;
    void SetInternalAgentPosition(const Vector3f& position);
    Vector3f GetVelocity() const;
    Vector3f GetDesiredVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    void Move(const Vector3f& offset);
    void Stop(bool stopUpdates);
    void Resume();

    bool IsOnOffMeshLink() const;
    bool GetCurrentOffMeshLinkData(OffMeshLinkData* data) const;
    void ActivateCurrentOffMeshLink(bool activated);
    void CompleteOffMeshLink();

    bool Raycast(const Vector3f& end, NavMeshHit* hit);
    bool DistanceToEdge(NavMeshHit* hit);
    bool SamplePathPosition(int32_t layerMask, float maxDistance, NavMeshHit* hit);
    float GetLayerCost(unsigned int layer) const;
    void SetLayerCost(unsigned int layer, float cost);

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float offset);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float speed);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    // Refused outside 0 to 7, the crowd's avoidance levels.
    void SetObstacleAvoidanceType(int type);
    uint32_t GetWalkableMask() const { return m_WalkableMask; }
    void SetWalkableMask(uint32_t mask);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool traverse);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool repath) { m_AutoRepath = repath; }
    bool GetUpdatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool update);
    bool GetUpdateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool update);
    float GetCurrentYaw() const { return m_CurrentYaw; }
    wmPolyRef GetTargetPolygonRef() const { return m_TargetPolygonRef; }

    // Fresh crowd parameters for a placed agent; nothing otherwise.
    void UpdateActiveAgentParameters();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    void AddToManager() override;

private:
    static void OnTransformChanged(void* receiver, int, MessageData& data);
    void TransformChanged(int mask);
    // Logs the guard's message for the operation when the agent is not placed.
    bool CheckPlaced(const char* operation) const;
    void SanitizeStoredSettings();
    void FillAgentParameters(wmCrowdAgentParams* params);
    wmCrowd& Crowd() const;
    const wmCrowdAgent& CrowdAgent() const;
    wmQueryFilter& AgentFilter() const;
    Transform& GetTransform() const;
    Vector3f TransformPosition() const;
    Vector3f TransformGroundPoint() const;
    Vector3f SimulatedGroundPoint() const;
    Vector3f CorridorPosition() const;
    // The transform at the ground point, lifted by the base offset along its own axes.
    void PlaceTransform(const Vector3f& groundPoint);
    void UpdateYaw(float step);
    void ReadYawFromTransform();
    unsigned int GetCurrentPolygonMask() const;

    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_CurrentYaw; // radians; +infinity reads it from the transform at the next update
    float m_Acceleration;
    int m_CrowdAgentIndex;
    int m_ObstacleAvoidanceType;
    wmPolyRef m_TargetPolygonRef;
    uint32_t m_WalkableMask;
    bool m_UpdatePosition;
    bool m_UpdateRotation;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoRepath;
    Vector3f m_RequestedDestination;
    float m_StoppingDistance;
};

template <class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
