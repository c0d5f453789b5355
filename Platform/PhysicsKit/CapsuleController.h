#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>

namespace physicskit
{
class Actor;
class ControllerManager;
class ControllerReport;
class Scene;
class Shape;

// What a controller's move met, by the side of the capsule: bits of the value a move returns.
enum ControllerCollisionFlag : uint32_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

// Whether a controller meets other controllers: never, always, or as the collision groups of the
// two controllers' shapes say.
enum ControllerInteraction
{
    kControllerInteractionExclude = 0,
    kControllerInteractionInclude = 1,
    kControllerInteractionUseFilter = 2,
};

struct CapsuleControllerDescription
{
    // The centre of the capsule.
    Vec3d position;
    float radius = 0.5f;
    // The distance between the centres of the two hemispheres.
    float height = 1.0f;
    // The cosine of the steepest slope the controller walks up; 0 walks up everything that is
    // not a wall.
    float slopeLimit = 0.707f;
    // The gap the controller keeps to everything it touches.
    float skinWidth = 0.1f;
    // The highest step the controller climbs while it moves sideways.
    float stepOffset = 0.5f;
    ControllerReport* report = nullptr;
    int interaction = kControllerInteractionInclude;
    void* userData = nullptr;

    // A finite position, a positive radius, a height, skin and step of 0 to 1e18, a slope limit of
    // 0 to 1 and a known interaction.
    bool IsValid() const;
};

// A character's upright capsule (its axis along y whatever else turns) that moves by the
// displacements it is given, against the shapes of its scene: it slides along what it meets,
// keeping its skin width away from it, climbs steps up to its step offset and does not walk up
// slopes steeper than its slope limit, which block it as walls do. It has a kinematic actor of its
// own in the scene with one capsule shape of its size, through which bodies, queries and other
// controllers meet it; the actor's user data stays null and its shape's is the caller's. Made and
// released by the controller manager; it must be released before its scene. Main thread only.
class CapsuleController
{
public:
    ControllerManager& GetManager() const { return m_Manager; }
    Scene& GetScene() const { return m_Scene; }
    Actor& GetActor() const { return *m_Actor; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    ControllerReport* GetReport() const { return m_Report; }
    int GetInteraction() const { return m_Interaction; }

    // Moves by the displacement against the shapes whose collision group has its bit in
    // activeGroups: a pass up (by the displacement's rise and the step offset, when it also goes
    // sideways), a pass sideways that slides along what it meets, and a pass down that lands, or
    // steps down onto walkable ground within the step offset after a move that ended on the
    // ground. Climbing onto a surface steeper than the slope limit is undone: the move is made
    // again without the step. The flags of what the capsule met; 0, and nothing moves, for a
    // displacement shorter than minDistance or one that is not finite. The filtered position
    // follows the new height by the share sharpness (0 to 1) at each UpdateControllers.
    uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDistance,
                  float sharpness);
    // Places the capsule's centre there at once (refused with a report when not finite); the next
    // move first pushes it out of what it overlaps.
    void SetPosition(const Vec3d& position);
    // Where the last move or SetPosition left the centre.
    const Vec3d& GetDebugPosition() const { return m_Position; }
    // The centre as UpdateControllers last filtered it.
    const Vec3d& GetFilteredPosition() const { return m_FilteredPosition; }
    // The scene around the controller may have moved into its skin: the next move first pushes it
    // out of what it overlaps.
    void ReportSceneChanged() { m_CheckOverlaps = true; }

    // Sizes from 0 to 1e18 (a positive radius); others are refused with a report. The actor's
    // shape takes the new size.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    // Whether bodies, queries and other controllers meet the controller's actor; the controller
    // itself still moves against the scene.
    void SetCollision(bool collide);
    bool GetCollision() const;

    // For the controller manager.
    void UpdateFilteredPosition();

private:
    friend class ControllerManager;
    // The passes of a move and the queries they make (CapsuleControllerMove.cpp).
    friend class ControllerMove;

    CapsuleController(ControllerManager& manager, Scene& scene, Actor& actor,
                      const CapsuleControllerDescription& description);
    ~CapsuleController() = default;
    CapsuleController(const CapsuleController&) = delete;
    CapsuleController& operator=(const CapsuleController&) = delete;
    bool RefuseSize(bool acceptable, const char* what) const;
    // Puts the actor at the centre.
    void PlaceActor();

    ControllerManager& m_Manager;
    Scene& m_Scene;
    Actor* m_Actor;
    Vec3d m_Position;
    Vec3d m_FilteredPosition;
    float m_Radius;
    float m_Height;
    float m_SlopeLimit;
    float m_SkinWidth;
    float m_StepOffset;
    float m_Sharpness;
    ControllerReport* m_Report;
    int m_Interaction;
    void* m_UserData;
    bool m_CheckOverlaps;
    bool m_Grounded;
};
} // namespace physicskit
