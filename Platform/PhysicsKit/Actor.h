#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <vector>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btTransform;

namespace physicskit
{
class Scene;
class Shape;
struct ShapeDescription;

struct ActorDescription
{
    // A dynamic actor is a body the simulation moves; a static one never moves by itself.
    bool dynamic = false;
    float mass = 1.0f;
    Pose pose;
    void* userData = nullptr;
    // The actor group (0 to 31), which chooses the contact events its pairs report.
    int group = 0;
    const ShapeDescription* shapes = nullptr;
    int shapeCount = 0;

    // A valid pose and group, a positive finite mass when dynamic, valid shapes, and no
    // triangle mesh on a dynamic actor.
    bool IsValid() const;
};

// A static or dynamic actor with its shapes. A dynamic actor's mass and inertia are set when it
// is made, from its mass and its shapes then. The user data is the caller's.
class Actor : public KitAllocated
{
public:
    Scene& GetScene() const { return m_Scene; }
    bool IsDynamic() const { return m_Dynamic; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // Refused with a report outside 0 to 31.
    void SetGroup(int group);
    int GetGroup() const { return m_Group; }

    Pose GetGlobalPose() const;
    // Refused with a report when not valid.
    void SetGlobalPose(const Pose& pose);
    float GetMass() const;
    // A dynamic actor takes the mass, with the inertia of its solid (not trigger) shapes; refused
    // with a report on a static actor or for a mass that is not positive and finite.
    void UpdateMassFromShapes(float mass);
    // Zero on a static actor; setting them there, or non-finite, is refused with a report.
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    bool IsSleeping() const;
    // The radius of the sphere a dynamic actor sweeps through its motion between steps: the
    // smallest of its shapes' skeletons, while the SDK's continuous collision is on; 0 for none.
    float GetContinuousCollisionRadius() const;

    // Null, with a report, for a description that is not valid on this actor.
    Shape* CreateShape(const ShapeDescription& description);
    void ReleaseShape(Shape& shape);
    int GetShapeCount() const { return static_cast<int>(m_Shapes.size()); }
    Shape* GetShape(int index) const { return m_Shapes[static_cast<size_t>(index)]; }

    // For the kit's own parts.
    btRigidBody& GetBody() const { return *m_Body; }
    btCompoundShape& GetCompound() const { return *m_Compound; }
    // Keeps the spin within the kit's maximum angular velocity.
    void LimitAngularVelocity(float maximum);
    // Before each sub-step: the velocities the contacts of the sub-step judge sliding by, taken
    // before the sub-step's forces act.
    void RememberStepVelocities();
    const Vec3& GetStepLinearVelocity() const { return m_StepLinearVelocity; }
    const Vec3& GetStepAngularVelocity() const { return m_StepAngularVelocity; }
    // A shape's geometry replaced by another, or moved within the actor.
    void ReplaceGeometry(btCollisionShape& old, btCollisionShape& replacement,
                         const btTransform& localPose);
    void MoveGeometry(btCollisionShape& geometry, const btTransform& localPose);
    // Follows the shapes' skeletons and the SDK's continuous-collision switch.
    void UpdateContinuousCollision();

private:
    friend class Scene;

    // Null, with a report, when the description is not valid or memory is exhausted.
    static Actor* Create(Scene& scene, const ActorDescription& description);
    Actor(Scene& scene, const ActorDescription& description);
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    bool AddShape(const ShapeDescription& description);
    void ReportInvalid(const char* what) const;
    int FindChild(const btCollisionShape& geometry) const;
    void UpdateBounds();

    Scene& m_Scene;
    bool m_Dynamic;
    void* m_UserData;
    int m_Group;
    btCompoundShape* m_Compound;
    btRigidBody* m_Body;
    std::vector<Shape*, KitStlAllocator<Shape*>> m_Shapes;
    Vec3 m_StepLinearVelocity;
    Vec3 m_StepAngularVelocity;
};
} // namespace physicskit
