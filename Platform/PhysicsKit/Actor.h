#pragma once

#include "Platform/PhysicsKit/BodyDescription.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/Sdk.h"

#include <cstdint>
#include <vector>

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btTransform;
class btVector3;

namespace physicskit
{
class Joint;
class Scene;
class Shape;
struct ShapeDescription;

// The flags of an actor.
enum ActorFlag : uint32_t
{
    // Its shapes touch nothing.
    kActorDisableCollision = 1,
    // Kept for the caller: friction here is always that of two directions per contact.
    kActorForceConeFriction = 0x20,
};

struct ActorDescription
{
    // A dynamic actor is a body the simulation moves; a static one never moves by itself.
    bool dynamic = false;
    float mass = 1.0f;
    // When given, the actor is dynamic with this body (dynamic and mass are not read); otherwise
    // a dynamic actor gets the kit's defaults with the mass and the inertia of its shapes.
    const BodyDescription* body = nullptr;
    Pose pose;
    void* userData = nullptr;
    // The actor group (0 to 31), which chooses the contact events its pairs report.
    int group = 0;
    const ShapeDescription* shapes = nullptr;
    int shapeCount = 0;

    // A valid pose and group, a positive finite mass or a valid body when dynamic, and valid
    // shapes.
    bool IsValid() const;
};

// A static or dynamic actor with its shapes. The actor's pose is its own frame, which its shapes
// are placed in; a dynamic actor's body moves about its centre of mass, which lies anywhere in
// that frame. The user data is the caller's. The body's operations are refused with a report on
// a static actor, as are values that are not finite; forces do nothing on a kinematic body.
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
    uint32_t GetFlags() const { return m_Flags; }
    void RaiseActorFlag(uint32_t flag);
    void ClearActorFlag(uint32_t flag);
    bool IsCollisionDisabled() const { return (m_Flags & kActorDisableCollision) != 0; }

    // --- pose ---------------------------------------------------------------------------------
    Pose GetGlobalPose() const;
    // Teleports: refused with a report when not valid.
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vec3& position);
    void SetGlobalOrientation(const Quat& rotation);
    // A kinematic body's target, reached during the next step; refused on other actors.
    void MoveGlobalPose(const Pose& pose);
    void MoveGlobalPosition(const Vec3& position);
    void MoveGlobalOrientation(const Quat& rotation);

    // --- body ---------------------------------------------------------------------------------
    // The body as a description from which the same body can be made again.
    void SaveBodyToDescription(BodyDescription* body) const;
    uint32_t GetBodyFlags() const { return m_BodyFlags; }
    void RaiseBodyFlag(uint32_t flag);
    void ClearBodyFlag(uint32_t flag);
    bool IsKinematic() const { return (m_BodyFlags & kBodyKinematic) != 0; }

    // 0 on a static actor. A mass that is not positive and finite is refused with a report, so
    // no body ever turns static.
    float GetMass() const;
    void SetMass(float mass);
    // The mass and its distribution from the solid (not trigger) shapes, as solids of the
    // density, or of the total mass when that is positive: the centre of mass and the principal
    // axes of inertia. Without solid shapes only a total mass is taken.
    void UpdateMassFromShapes(float density, float totalMass);
    Pose GetCMassLocalPose() const { return m_MassLocalPose; }
    void SetCMassOffsetLocalPosition(const Vec3& position);
    void SetCMassOffsetLocalOrientation(const Quat& rotation);
    Vec3 GetCMassGlobalPosition() const;
    Vec3 GetMassSpaceInertiaTensor() const { return m_MassSpaceInertia; }
    // Components not negative.
    void SetMassSpaceInertiaTensor(const Vec3& inertia);

    // Zero on a static actor.
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    // The velocity of a world point moving with the body, and of a point in the actor's frame.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    Vec3 GetLocalPointVelocity(const Vec3& localPoint) const;
    // Each step takes the share damping x step of the velocity away (none beyond it). Not
    // negative.
    float GetLinearDamping() const { return m_LinearDamping; }
    void SetLinearDamping(float damping);
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping);
    // Not negative; the step clamps the spin to it.
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float maximum);
    // Not negative; a body slower than both for its wake-up counter falls asleep.
    float GetSleepLinearVelocity() const;
    void SetSleepLinearVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    // Keeps the body awake for at least the seconds given (not negative).
    void WakeUp(float wakeUpCounter = kDefaultWakeUpCounter);
    // Stops it and puts it to sleep until something wakes it.
    void PutToSleep();
    bool IsSleeping() const;
    // The solver runs each scene with one iteration count: the largest of its awake bodies'.
    // At least 1.
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    void SetSolverIterationCount(int count);

    // In world space, at the centre of mass.
    void AddForce(const Vec3& force, ForceMode mode, bool wakeUp = true);
    void AddTorque(const Vec3& torque, ForceMode mode, bool wakeUp = true);
    // In the actor's frame.
    void AddLocalForce(const Vec3& force, ForceMode mode, bool wakeUp = true);
    void AddLocalTorque(const Vec3& torque, ForceMode mode, bool wakeUp = true);
    // A world force at a world point.
    void AddForceAtPos(const Vec3& force, const Vec3& position, ForceMode mode, bool wakeUp = true);

    // The radius of the sphere a dynamic actor sweeps through its motion between steps: the
    // smallest of its shapes' skeletons, while the SDK's continuous collision is on; 0 for none.
    float GetContinuousCollisionRadius() const;

    // Moves every solid shape of the actor by the motion through the scene (the actor itself
    // stays) and reports where they meet shapes of other actors they collide with, of the kinds
    // the flags choose: the first hit, or with kSweepAllHits up to capacity hits. The count of
    // hits.
    int LinearSweep(const Vec3& motion, uint32_t flags, SweepHit* hits, int capacity) const;

    // Null, with a report, for a description that is not valid on this actor.
    Shape* CreateShape(const ShapeDescription& description);
    void ReleaseShape(Shape& shape);
    int GetShapeCount() const { return static_cast<int>(m_Shapes.size()); }
    Shape* GetShape(int index) const { return m_Shapes[static_cast<size_t>(index)]; }

    // For the kit's own parts.
    btRigidBody& GetBody() const { return *m_Body; }
    btCompoundShape& GetCompound() const { return *m_Compound; }
    // The actor's frame in the world (the body's is that of its centre of mass).
    btTransform GetActorTransform() const;
    // A pose in the actor's frame, in the body's frame.
    btTransform ToBodyFrame(const btTransform& localPose) const;
    // The joints bound to the actor, which follow its centre of mass.
    void AttachJoint(Joint& joint) { m_Joints.push_back(&joint); }
    void DetachJoint(Joint& joint);
    const std::vector<Joint*, KitStlAllocator<Joint*>>& GetJoints() const { return m_Joints; }
    // Before a step of the elapsed seconds: kinematic targets and smoothed forces.
    void BeforeStep(float elapsed);
    // Before each sub-step: the spin clamped to the maximum angular velocity, damping, and the
    // velocities the contacts of the sub-step judge sliding by, taken before its forces act;
    // then the wheels of an awake body.
    void BeforeSubstep(float substep);
    const Vec3& GetStepLinearVelocity() const { return m_StepLinearVelocity; }
    const Vec3& GetStepAngularVelocity() const { return m_StepAngularVelocity; }
    // A shape's geometry replaced by another, or moved within the actor (poses in the actor's
    // frame).
    void ReplaceGeometry(btCollisionShape& old, btCollisionShape& replacement,
                         const btTransform& localPose);
    void MoveGeometry(btCollisionShape& geometry, const btTransform& localPose);
    // Follows the shapes' skeletons and the SDK's continuous-collision switch.
    void UpdateContinuousCollision();

private:
    friend class Scene;

    // Null, with a report, when the description is not valid or memory is exhausted. The actor,
    // its compound and its body share one block.
    static Actor* Create(Scene& scene, const ActorDescription& description);
    Actor(Scene& scene, const ActorDescription& description, void* compound, void* body);
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    bool AddShape(const ShapeDescription& description);
    void TakeBody(const BodyDescription& body);
    void ReportInvalid(const char* what) const;
    // False, with a report, on a static actor.
    bool RequireBody(const char* operation) const;
    // A body and a value that is finite and not negative; false, with a report, otherwise.
    bool TakesSetting(float value, const char* setting) const;
    // The body's own value, or for -1 the SDK's.
    float OwnOrSdk(float own, SdkParameter parameter) const;
    int FindChild(const btCollisionShape& geometry) const;
    void UpdateBounds();
    // The centre-of-mass frame in the actor's.
    btTransform MassFrame() const;
    // Puts the centre of mass at the pose in the actor's frame, keeping the actor where it is.
    void SetMassFrame(const Pose& massLocalPose);
    void ApplyMassProperties();
    void ApplyFrozenAxes();
    void ApplySleepThresholds();
    void ApplyGravitySwitch();
    void SetKinematicTarget(const Pose& actorPose);
    // The world inertia times the vector.
    btVector3 WorldInertiaTimes(const btVector3& vector) const;
    void ApplyLinear(const btVector3& force, const btVector3* offset, ForceMode mode);
    void ApplyAngular(const btVector3& torque, ForceMode mode);
    bool AcceptsForce(const Vec3& value, bool wakeUp);

    // What a step reads of the actor stands last, on the lines next to its compound and body,
    // which follow it in the actor's block.
    Scene& m_Scene;
    void* m_UserData;
    uint32_t m_Flags;
    std::vector<Joint*, KitStlAllocator<Joint*>> m_Joints;
    // The body: the centre of mass in the actor's frame and its inverse, the stored mass and
    // inertia (a kinematic body hands the solver none), settings of -1 that stand for the
    // SDK's, and what acts at the next step.
    float m_Mass;
    Vec3 m_MassSpaceInertia;
    float m_SleepLinearVelocity;
    float m_SleepAngularVelocity;
    float m_SleepEnergyThreshold;
    Pose m_KinematicTarget;
    Pose m_MassLocalPose;
    int m_SolverIterationCount;
    int m_Group;
    bool m_Dynamic;
    bool m_HasKinematicTarget;
    uint32_t m_BodyFlags;
    float m_LinearDamping;
    float m_AngularDamping;
    float m_MaxAngularVelocity;
    Vec3 m_SmoothForce;
    Vec3 m_SmoothTorque;
    Vec3 m_StepLinearVelocity;
    Vec3 m_StepAngularVelocity;
    std::vector<Shape*, KitStlAllocator<Shape*>> m_Shapes;
    // Of the shapes, those with a wheel.
    int m_WheelCount;
    // In the actor's block.
    btCompoundShape* m_Compound;
    btRigidBody* m_Body;
};
} // namespace physicskit
