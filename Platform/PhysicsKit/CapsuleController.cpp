/*
 * Holds a capsule controller's settings and position and keeps its actor in line with them. The
 * size and position setters check a value first and change nothing when they refuse it. A new
 * radius or height goes on to the actor's first shape and a new position to its pose, and each of
 * these makes the next move check for overlaps.
 */
#include "Platform/PhysicsKit/CapsuleController.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"

#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
// The sizes a shape takes.
const float kLargestSize = 1e18f;

// NaN fails both comparisons and infinity the upper one, so no separate finiteness test is needed.
bool IsSize(float value)
{
    return value >= 0.0f && value <= kLargestSize;
}
} // namespace

bool CapsuleControllerDescription::IsValid() const
{
    return IsFinite(position) && radius > 0.0f && IsSize(radius) && IsSize(height) &&
           IsSize(skinWidth) && IsSize(stepOffset) && slopeLimit >= 0.0f && slopeLimit <= 1.0f &&
           interaction >= kControllerInteractionExclude &&
           interaction <= kControllerInteractionUseFilter;
}

// The actor is not placed here, and it needs its capsule as shape 0 before a size setter runs. A
// sharpness of 1 lets the filtered height follow at once.
CapsuleController::CapsuleController(ControllerManager& manager, Scene& scene, Actor& actor,
                                     const CapsuleControllerDescription& description)
    : m_Manager(manager)
    , m_Scene(scene)
    , m_Actor(&actor)
    , m_Position(description.position)
    , m_FilteredPosition(description.position)
    , m_Radius(description.radius)
    , m_Height(description.height)
    , m_SlopeLimit(description.slopeLimit)
    , m_SkinWidth(description.skinWidth)
    , m_StepOffset(description.stepOffset)
    , m_Sharpness(1.0f)
    , m_Report(description.report)
    , m_Interaction(description.interaction)
    , m_UserData(description.userData)
    , m_CheckOverlaps(true)
    , m_Grounded(false)
{
}

void CapsuleController::SetPosition(const Vec3d& position)
{
    if (!IsFinite(position))
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a controller's position must be finite");
        return;
    }
    m_Position = position;
    // Set outright, so that the filtered height does not glide over from the old place.
    m_FilteredPosition = position;
    m_CheckOverlaps = true;
    m_Grounded = false;
    PlaceActor();
}

bool CapsuleController::RefuseSize(bool acceptable, const char* what) const
{
    if (acceptable)
        return false;
    KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter, "%s", what);
    return true;
}

void CapsuleController::SetRadius(float radius)
{
    if (RefuseSize(radius > 0.0f && IsSize(radius),
                   "a controller's radius is positive and at most 1e18"))
        return;
    m_Radius = radius;
    m_Actor->GetShape(0)->SetRadius(radius);
    m_CheckOverlaps = true;
}

void CapsuleController::SetHeight(float height)
{
    if (RefuseSize(IsSize(height), "a controller's height lies between 0 and 1e18"))
        return;
    m_Height = height;
    m_Actor->GetShape(0)->SetHeight(height);
    m_CheckOverlaps = true;
}

void CapsuleController::SetStepOffset(float offset)
{
    if (RefuseSize(IsSize(offset), "a controller's step offset lies between 0 and 1e18"))
        return;
    // The step offset is no part of the capsule's shape, so neither the actor nor the overlap
    // check is touched.
    m_StepOffset = offset;
}

void CapsuleController::SetCollision(bool collide)
{
    if (collide)
        m_Actor->ClearActorFlag(kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(kActorDisableCollision);
}

bool CapsuleController::GetCollision() const
{
    return !m_Actor->IsCollisionDisabled();
}

void CapsuleController::UpdateFilteredPosition()
{
    m_FilteredPosition.x = m_Position.x;
    m_FilteredPosition.z = m_Position.z;
    // With the filtered height at 1, the real one at 2 and a sharpness of 0.25, two calls give
    // 1.25 and then 1.4375.
    m_FilteredPosition.y += (m_Position.y - m_FilteredPosition.y) * m_Sharpness;
}

void CapsuleController::PlaceActor()
{
    Pose pose;
    // Narrowed to floats for the actor alone; m_Position keeps its double precision.
    pose.position = Vec3{static_cast<float>(m_Position.x), static_cast<float>(m_Position.y),
                         static_cast<float>(m_Position.z)};
    m_Actor->SetGlobalPose(pose);
}
} // namespace physicskit
