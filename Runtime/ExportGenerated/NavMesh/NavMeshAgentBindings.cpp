// Native side of VektuEngine.NavMeshAgent: every member resolves the agent (the shared
// null-object error when it is gone) and forwards to the component, whose setters keep a placed
// agent's crowd parameters in step and refuse values that are not numbers.
#include "Runtime/ExportGenerated/NavMesh/ScriptingNavMeshPath.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Hands the component's answer back to the script, which the destination setter below cannot do
// although it makes the same call.
MonoBoolean NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination(Reference<NavMeshAgent> self,
                                                             const Vector3f* target)
{
    // Vectors cross by address here and in the natives below and are read without a null test, so
    // the managed side must pass the address of a real vector.
    return self.GetReference().SetDestination(*target);
}

// The vector getters answer through the pointer instead of a return value. The store comes last,
// so when the agent is gone the error is raised before anything is written.
void NavMeshAgent_CUSTOM_INTERNAL_get_destination(Reference<NavMeshAgent> self, Vector3f* value)
{
    *value = self.GetReference().GetDestination();
}

// Goes through the same SetDestination as the method of that name, so property and method cannot
// drift apart. The result is dropped, as a property setter has nowhere to return it; a script that
// wants to know must call the method.
void NavMeshAgent_CUSTOM_INTERNAL_set_destination(Reference<NavMeshAgent> self,
                                                  const Vector3f* value)
{
    self.GetReference().SetDestination(*value);
}

// Reads a different component value from desiredVelocity below; the two must not be swapped.
void NavMeshAgent_CUSTOM_INTERNAL_get_velocity(Reference<NavMeshAgent> self, Vector3f* value)
{
    *value = self.GetReference().GetVelocity();
}

void NavMeshAgent_CUSTOM_INTERNAL_set_velocity(Reference<NavMeshAgent> self, const Vector3f* value)
{
    // The vector is forwarded as it came; the check that it holds numbers is the component's and
    // is not repeated here.
    self.GetReference().SetVelocity(*value);
}

// Getter and setter of nextPosition use component methods with unlike names: this one reads
// GetNextPosition, the setter writes through SetInternalAgentPosition.
void NavMeshAgent_CUSTOM_INTERNAL_get_nextPosition(Reference<NavMeshAgent> self, Vector3f* value)
{
    *value = self.GetReference().GetNextPosition();
}

void NavMeshAgent_CUSTOM_INTERNAL_set_nextPosition(Reference<NavMeshAgent> self,
                                                   const Vector3f* value)
{
    // Sets a position outright, whereas Move below passes an offset.
    self.GetReference().SetInternalAgentPosition(*value);
}

// The script's steeringTarget is the component's next corner, not its destination: the property
// name and the native name differ on purpose of the mapping, so search for GetNextCorner to find
// the source of the value.
void NavMeshAgent_CUSTOM_INTERNAL_get_steeringTarget(Reference<NavMeshAgent> self, Vector3f* value)
{
    *value = self.GetReference().GetNextCorner();
}

void NavMeshAgent_CUSTOM_INTERNAL_get_desiredVelocity(Reference<NavMeshAgent> self, Vector3f* value)
{
    *value = self.GetReference().GetDesiredVelocity();
}

// Asks for the end of the path the agent has now. The destination is read by a separate call, so a
// script can compare the two.
void NavMeshAgent_CUSTOM_INTERNAL_get_pathEndPosition(Reference<NavMeshAgent> self, Vector3f* value)
{
    *value = self.GetReference().GetEndPositionOfCurrentPath();
}

float NavMeshAgent_Get_Custom_PropRemainingDistance(Reference<NavMeshAgent> self)
{
    // The number is the component's as it stands; no special value is filtered out or translated
    // here.
    return self.GetReference().GetRemainingDistance();
}

MonoBoolean NavMeshAgent_Get_Custom_PropIsOnOffMeshLink(Reference<NavMeshAgent> self)
{
    // The native bool becomes a MonoBoolean of 0 or 1 on return, as in the other yes-or-no
    // getters.
    return self.GetReference().IsOnOffMeshLink();
}

void NavMeshAgent_CUSTOM_ActivateCurrentOffMeshLink(Reference<NavMeshAgent> self,
                                                    MonoBoolean activated)
{
    // A MonoBoolean is a byte, and the comparison makes any non-zero value true: 2 activates the
    // link just as 1 does.
    self.GetReference().ActivateCurrentOffMeshLink(activated != 0);
}

// Returns the struct by value. Mono does no marshalling for internal calls, so the native and
// managed layouts of OffMeshLinkData must stay identical, field for field.
OffMeshLinkData NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal(Reference<NavMeshAgent> self)
{
    OffMeshLinkData data;
    // The component fills the local record through the pointer. The link object itself is fetched
    // by a separate native, GetOffMeshLinkInternal, which takes an instance ID.
    self.GetReference().GetCurrentOffMeshLinkData(&data);
    return data;
}

void NavMeshAgent_CUSTOM_CompleteOffMeshLink(Reference<NavMeshAgent> self)
{
    // Takes no link argument: which link is completed is decided from the agent's own state.
    self.GetReference().CompleteOffMeshLink();
}

// hasPath, pathPending and isPathStale are three separate questions to the component. Nothing is
// cached here, so two reads in a row may differ if the agent changed in between.
MonoBoolean NavMeshAgent_Get_Custom_PropHasPath(Reference<NavMeshAgent> self)
{
    return self.GetReference().HasPath();
}

MonoBoolean NavMeshAgent_Get_Custom_PropPathPending(Reference<NavMeshAgent> self)
{
    return self.GetReference().PathPending();
}

MonoBoolean NavMeshAgent_Get_Custom_PropIsPathStale(Reference<NavMeshAgent> self)
{
    // Only reports the state; a script that wants a new path has to ask for it or leave it to the
    // autoRepath property.
    return self.GetReference().IsPathStale();
}

int NavMeshAgent_Get_Custom_PropPathStatus(Reference<NavMeshAgent> self)
{
    // The status crosses as a plain int, so its numbers are part of the contract with scripts:
    // renumbering the native values changes what scripts read.
    return self.GetReference().GetPathStatus();
}

void NavMeshAgent_CUSTOM_INTERNAL_CALL_Move(Reference<NavMeshAgent> self, const Vector3f* offset)
{
    // The vector is a displacement, not a place: (0, 0, 1) asks for a move of one unit along z,
    // wherever the agent is.
    self.GetReference().Move(*offset);
}

// The flag has no default on this side, so the managed caller must supply it on every call.
void NavMeshAgent_CUSTOM_Stop(Reference<NavMeshAgent> self, MonoBoolean stopUpdates)
{
    self.GetReference().Stop(stopUpdates != 0);
}

void NavMeshAgent_CUSTOM_Resume(Reference<NavMeshAgent> self)
{
    // Carries no flag, unlike Stop: whatever Stop recorded has to be undone by the component
    // itself.
    self.GetReference().Resume();
}

void NavMeshAgent_CUSTOM_ResetPath(Reference<NavMeshAgent> self)
{
    // Forwards to ResetPath alone; this native neither calls Stop nor changes any other property.
    self.GetReference().ResetPath();
}

MonoBoolean NavMeshAgent_CUSTOM_SetPath(Reference<NavMeshAgent> self, MonoObject* path)
{
    // The agent is resolved in a statement of its own, so a missing agent is reported before the
    // path object is looked at.
    NavMeshAgent& agent = self.GetReference();
    // The record behind the script's path object is passed directly, and the component's answer
    // tells the script whether the path was taken.
    return agent.SetPath(GetScriptingNavMeshPath(path));
}

void NavMeshAgent_CUSTOM_CopyPathTo(Reference<NavMeshAgent> self, MonoObject* path)
{
    // The path is resolved before the agent, the reverse of SetPath, so with both missing it is
    // the path that is met first. The text argument is given only here; the other path natives use
    // the one-argument form.
    NavMeshPath& record = GetScriptingNavMeshPath(path, "(null)");
    // The copy runs from the agent into the script's path object, whose record is the target and
    // is written in place.
    self.GetReference().CopyPath(&record);
}

MonoBoolean NavMeshAgent_CUSTOM_FindClosestEdge(Reference<NavMeshAgent> self, NavMeshHit* hit)
{
    // The hit is the script's own struct, filled in place by the component, so NavMeshHit must
    // have the same layout on both sides.
    return self.GetReference().DistanceToEdge(hit);
}

// Takes neither a start nor a mask, unlike the static NavMesh.Raycast: the component supplies what
// it needs beyond the target.
MonoBoolean NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast(Reference<NavMeshAgent> self,
                                                      const Vector3f* target, NavMeshHit* hit)
{
    return self.GetReference().Raycast(*target, hit);
}

MonoBoolean NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal(Reference<NavMeshAgent> self,
                                                                    const Vector3f* target,
                                                                    MonoObject* path)
{
    // As in SetPath, the agent comes first, so a missing agent is reported before the path.
    NavMeshAgent& agent = self.GetReference();
    // The component answers with a number, and only a value above zero counts as success: 0 gives
    // false, 3 gives true. The path is written into the record behind the script's object, so the
    // script must read it there and not from the result.
    return agent.CalculatePolygonPath(*target, &GetScriptingNavMeshPath(path)) > 0;
}

// Here the caller chooses the mask, while Raycast and FindClosestEdge above have no such
// parameter.
MonoBoolean NavMeshAgent_CUSTOM_SamplePathPosition(Reference<NavMeshAgent> self, int passableMask,
                                                   float maxDistance, NavMeshHit* hit)
{
    return self.GetReference().SamplePathPosition(passableMask, maxDistance, hit);
}

// A negative layer reads as a large unsigned one and is reported as out of bounds.
float NavMeshAgent_CUSTOM_GetLayerCost(Reference<NavMeshAgent> self, int layer)
{
    // The cast lets a single upper bound test cover both ends: -1 becomes 4294967295, which is
    // above any valid layer.
    return self.GetReference().GetLayerCost(unsigned(layer));
}

void NavMeshAgent_CUSTOM_SetLayerCost(Reference<NavMeshAgent> self, int layer, float cost)
{
    // The same cast as in the getter, so both refuse the same indices. The cost is set on this
    // agent; NavMesh.SetLayerCost goes to the shared layers instead.
    self.GetReference().SetLayerCost(unsigned(layer), cost);
}

int NavMeshAgent_Get_Custom_PropWalkableMask(Reference<NavMeshAgent> self)
{
    // The mask crosses as a signed int with its bits unchanged, so a mask with all 32 bits set
    // reads as -1 in scripts.
    return int(self.GetReference().GetWalkableMask());
}

void NavMeshAgent_Set_Custom_PropWalkableMask(Reference<NavMeshAgent> self, int value)
{
    // The reverse cast of the getter: -1 becomes 0xFFFFFFFF, so a value read and written back is
    // unchanged.
    self.GetReference().SetWalkableMask(uint32_t(value));
}

// A property of the script type, read by the getter and written by the setter with toNative.
#define VEKTU_DEFINE_AGENT_PROPERTY(property, Name, Type, Getter, Setter, toNative)                \
    Type NavMeshAgent_Get_Custom_Prop##Name(Reference<NavMeshAgent> self)                          \
    {                                                                                              \
        return self.GetReference().Getter();                                                       \
    }                                                                                              \
    void NavMeshAgent_Set_Custom_Prop##Name(Reference<NavMeshAgent> self, Type value)              \
    {                                                                                              \
        self.GetReference().Setter(toNative);                                                      \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_##property, NavMeshAgent_Get_Custom_Prop##Name)       \
    VEKTU_ENGINE_REGISTRAR(NavMeshAgent, set_##property, NavMeshAgent_Set_Custom_Prop##Name)

// Each use defines a getter, a setter and both registrars, so these properties have no registrar
// lines further down, yet both names must still be listed in kRegistrars. The first argument gives
// the script name and the second the C++ one: speed and Speed make get_speed and
// NavMeshAgent_Get_Custom_PropSpeed. The last argument is an expression pasted into the setter,
// where value is the parameter; MonoBoolean properties pass value != 0 to get a real bool. A
// read-only property cannot use the macro, as it always makes a setter.
VEKTU_DEFINE_AGENT_PROPERTY(stoppingDistance, StoppingDistance, float, GetStoppingDistance,
                            SetStoppingDistance, value)
VEKTU_DEFINE_AGENT_PROPERTY(baseOffset, BaseOffset, float, GetBaseOffset, SetBaseOffset, value)
VEKTU_DEFINE_AGENT_PROPERTY(autoTraverseOffMeshLink, AutoTraverseOffMeshLink, MonoBoolean,
                            GetAutoTraverseOffMeshLink, SetAutoTraverseOffMeshLink, value != 0)
VEKTU_DEFINE_AGENT_PROPERTY(autoRepath, AutoRepath, MonoBoolean, GetAutoRepath, SetAutoRepath,
                            value != 0)
VEKTU_DEFINE_AGENT_PROPERTY(speed, Speed, float, GetSpeed, SetSpeed, value)
VEKTU_DEFINE_AGENT_PROPERTY(angularSpeed, AngularSpeed, float, GetAngularSpeed, SetAngularSpeed,
                            value)
VEKTU_DEFINE_AGENT_PROPERTY(acceleration, Acceleration, float, GetAcceleration, SetAcceleration,
                            value)
VEKTU_DEFINE_AGENT_PROPERTY(updatePosition, UpdatePosition, MonoBoolean, GetUpdatePosition,
                            SetUpdatePosition, value != 0)
VEKTU_DEFINE_AGENT_PROPERTY(updateRotation, UpdateRotation, MonoBoolean, GetUpdateRotation,
                            SetUpdateRotation, value != 0)
VEKTU_DEFINE_AGENT_PROPERTY(radius, Radius, float, GetRadius, SetRadius, value)
VEKTU_DEFINE_AGENT_PROPERTY(height, Height, float, GetHeight, SetHeight, value)
VEKTU_DEFINE_AGENT_PROPERTY(obstacleAvoidanceType, ObstacleAvoidanceType, int,
                            GetObstacleAvoidanceType, SetObstacleAvoidanceType, value)

VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_CALL_SetDestination,
                       NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_get_destination,
                       NavMeshAgent_CUSTOM_INTERNAL_get_destination)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_set_destination,
                       NavMeshAgent_CUSTOM_INTERNAL_set_destination)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_get_velocity,
                       NavMeshAgent_CUSTOM_INTERNAL_get_velocity)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_set_velocity,
                       NavMeshAgent_CUSTOM_INTERNAL_set_velocity)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_get_nextPosition,
                       NavMeshAgent_CUSTOM_INTERNAL_get_nextPosition)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_set_nextPosition,
                       NavMeshAgent_CUSTOM_INTERNAL_set_nextPosition)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_get_steeringTarget,
                       NavMeshAgent_CUSTOM_INTERNAL_get_steeringTarget)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_get_desiredVelocity,
                       NavMeshAgent_CUSTOM_INTERNAL_get_desiredVelocity)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_remainingDistance,
                       NavMeshAgent_Get_Custom_PropRemainingDistance)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_isOnOffMeshLink,
                       NavMeshAgent_Get_Custom_PropIsOnOffMeshLink)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, ActivateCurrentOffMeshLink,
                       NavMeshAgent_CUSTOM_ActivateCurrentOffMeshLink)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, GetCurrentOffMeshLinkDataInternal,
                       NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, CompleteOffMeshLink, NavMeshAgent_CUSTOM_CompleteOffMeshLink)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_hasPath, NavMeshAgent_Get_Custom_PropHasPath)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_pathPending, NavMeshAgent_Get_Custom_PropPathPending)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_isPathStale, NavMeshAgent_Get_Custom_PropIsPathStale)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_pathStatus, NavMeshAgent_Get_Custom_PropPathStatus)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_get_pathEndPosition,
                       NavMeshAgent_CUSTOM_INTERNAL_get_pathEndPosition)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_CALL_Move, NavMeshAgent_CUSTOM_INTERNAL_CALL_Move)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, Stop, NavMeshAgent_CUSTOM_Stop)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, Resume, NavMeshAgent_CUSTOM_Resume)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, ResetPath, NavMeshAgent_CUSTOM_ResetPath)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, SetPath, NavMeshAgent_CUSTOM_SetPath)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, CopyPathTo, NavMeshAgent_CUSTOM_CopyPathTo)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, FindClosestEdge, NavMeshAgent_CUSTOM_FindClosestEdge)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_CALL_Raycast,
                       NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, INTERNAL_CALL_CalculatePathInternal,
                       NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, SamplePathPosition, NavMeshAgent_CUSTOM_SamplePathPosition)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, GetLayerCost, NavMeshAgent_CUSTOM_GetLayerCost)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, SetLayerCost, NavMeshAgent_CUSTOM_SetLayerCost)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, get_walkableMask, NavMeshAgent_Get_Custom_PropWalkableMask)
VEKTU_ENGINE_REGISTRAR(NavMeshAgent, set_walkableMask, NavMeshAgent_Set_Custom_PropWalkableMask)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_NavMeshAgent_INTERNAL_CALL_SetDestination,
    Register_VektuEngine_NavMeshAgent_INTERNAL_get_destination,
    Register_VektuEngine_NavMeshAgent_INTERNAL_set_destination,
    Register_VektuEngine_NavMeshAgent_get_stoppingDistance,
    Register_VektuEngine_NavMeshAgent_set_stoppingDistance,
    Register_VektuEngine_NavMeshAgent_INTERNAL_get_velocity,
    Register_VektuEngine_NavMeshAgent_INTERNAL_set_velocity,
    Register_VektuEngine_NavMeshAgent_INTERNAL_get_nextPosition,
    Register_VektuEngine_NavMeshAgent_INTERNAL_set_nextPosition,
    Register_VektuEngine_NavMeshAgent_INTERNAL_get_steeringTarget,
    Register_VektuEngine_NavMeshAgent_INTERNAL_get_desiredVelocity,
    Register_VektuEngine_NavMeshAgent_get_remainingDistance,
    Register_VektuEngine_NavMeshAgent_get_baseOffset,
    Register_VektuEngine_NavMeshAgent_set_baseOffset,
    Register_VektuEngine_NavMeshAgent_get_isOnOffMeshLink,
    Register_VektuEngine_NavMeshAgent_ActivateCurrentOffMeshLink,
    Register_VektuEngine_NavMeshAgent_GetCurrentOffMeshLinkDataInternal,
    Register_VektuEngine_NavMeshAgent_CompleteOffMeshLink,
    Register_VektuEngine_NavMeshAgent_get_autoTraverseOffMeshLink,
    Register_VektuEngine_NavMeshAgent_set_autoTraverseOffMeshLink,
    Register_VektuEngine_NavMeshAgent_get_autoRepath,
    Register_VektuEngine_NavMeshAgent_set_autoRepath,
    Register_VektuEngine_NavMeshAgent_get_hasPath,
    Register_VektuEngine_NavMeshAgent_get_pathPending,
    Register_VektuEngine_NavMeshAgent_get_isPathStale,
    Register_VektuEngine_NavMeshAgent_get_pathStatus,
    Register_VektuEngine_NavMeshAgent_INTERNAL_get_pathEndPosition,
    Register_VektuEngine_NavMeshAgent_INTERNAL_CALL_Move,
    Register_VektuEngine_NavMeshAgent_Stop,
    Register_VektuEngine_NavMeshAgent_Resume,
    Register_VektuEngine_NavMeshAgent_ResetPath,
    Register_VektuEngine_NavMeshAgent_SetPath,
    Register_VektuEngine_NavMeshAgent_CopyPathTo,
    Register_VektuEngine_NavMeshAgent_FindClosestEdge,
    Register_VektuEngine_NavMeshAgent_INTERNAL_CALL_Raycast,
    Register_VektuEngine_NavMeshAgent_INTERNAL_CALL_CalculatePathInternal,
    Register_VektuEngine_NavMeshAgent_SamplePathPosition,
    Register_VektuEngine_NavMeshAgent_GetLayerCost,
    Register_VektuEngine_NavMeshAgent_SetLayerCost,
    Register_VektuEngine_NavMeshAgent_get_walkableMask,
    Register_VektuEngine_NavMeshAgent_set_walkableMask,
    Register_VektuEngine_NavMeshAgent_get_speed,
    Register_VektuEngine_NavMeshAgent_set_speed,
    Register_VektuEngine_NavMeshAgent_get_angularSpeed,
    Register_VektuEngine_NavMeshAgent_set_angularSpeed,
    Register_VektuEngine_NavMeshAgent_get_acceleration,
    Register_VektuEngine_NavMeshAgent_set_acceleration,
    Register_VektuEngine_NavMeshAgent_get_updatePosition,
    Register_VektuEngine_NavMeshAgent_set_updatePosition,
    Register_VektuEngine_NavMeshAgent_get_updateRotation,
    Register_VektuEngine_NavMeshAgent_set_updateRotation,
    Register_VektuEngine_NavMeshAgent_get_radius,
    Register_VektuEngine_NavMeshAgent_set_radius,
    Register_VektuEngine_NavMeshAgent_get_height,
    Register_VektuEngine_NavMeshAgent_set_height,
    Register_VektuEngine_NavMeshAgent_get_obstacleAvoidanceType,
    Register_VektuEngine_NavMeshAgent_set_obstacleAvoidanceType,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The table has to name the registrars made by the property macro as well as those written out one
// by one. One that is left out is still defined, but is not part of what is passed on here.
VEKTU_BINDING_UNIT(kRegistrars);
