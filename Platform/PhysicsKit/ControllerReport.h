#pragma once

#include "Platform/PhysicsKit/KitMath.h"

namespace physicskit
{
class CapsuleController;
class Shape;

// A shape a controller's move touched.
struct ControllerShapeHit
{
    CapsuleController* controller = nullptr;
    Shape* shape = nullptr;
    // Where the capsule touched the shape, and the shape's normal there (towards the capsule).
    Vec3d worldPosition;
    Vec3 worldNormal;
    // The unit direction and the length of the displacement the move was asked for.
    Vec3 direction;
    float length = 0.0f;
};

// Another controller a controller's move touched.
struct ControllersHit
{
    CapsuleController* controller = nullptr;
    CapsuleController* other = nullptr;
};

// Told, at the end of each move and inside it, of every shape the move touched, once each, in the
// order they were met; another controller's shape is told as that controller. Nothing the
// controller met is pushed: the report may move bodies itself. The report must not move or
// release the moving controller from inside.
class ControllerReport
{
public:
    virtual void OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void OnControllerHit(const ControllersHit& hit) = 0;

protected:
    ~ControllerReport() = default;
};
} // namespace physicskit
