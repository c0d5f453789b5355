#pragma once

#include "Platform/PhysicsKit/JointDescription.h"
#include "Platform/PhysicsKit/KitMemory.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;
struct btJointFeedback;

namespace physicskit
{
class Scene;

enum JointKind
{
    kJointRevolute,
    kJointSixAxis,
    kJointDistance,
};

enum JointState
{
    // Its actors went away: it holds nothing until a description binds it again.
    kJointUnbound = 0,
    kJointSimulating = 1,
    // It gave way under a load above its maximum and holds nothing.
    kJointBroken = 2,
};

// A joint of the scene between two actors, or an actor and the world. A joint never outlives its
// actors: when one is released the joint is unbound (it keeps its settings, and its user data
// still names its owner). After each sub-step the kit reads the force and the torque the joint
// applied; one above its maximum breaks it, and after the step the scene's joint-break report is
// told. Loading a description binds the joint anew to the description's actors and frames.
class Joint : public KitAllocated
{
public:
    Scene& GetScene() const { return m_Scene; }
    JointKind GetKind() const { return m_Kind; }
    JointState GetState() const { return m_State; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    // Null for the world, and while unbound.
    Actor* GetActor(int index) const { return m_Actors[index]; }

    // Both positive (kUnbreakable never breaks); refused with a report otherwise.
    void SetBreakable(float maxForce, float maxTorque);
    float GetMaxForce() const { return m_MaxForce; }
    float GetMaxTorque() const { return m_MaxTorque; }

    // For the kit's own parts.
    // After a sub-step: breaks a simulating joint whose load went above a maximum, and gives the
    // load (the force, or the torque when only that was too large).
    bool BreaksUnderLoad(float* load);
    // The actor goes away.
    void Unbind();
    // The centre of mass of an actor moved within it.
    void UpdateFrames();

protected:
    Joint(Scene& scene, JointKind kind);
    virtual ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    // A new joint of the kind loaded from the description; null, with a report, when the
    // description is refused or memory is exhausted.
    template <class KindOfJoint, class Description>
    static KindOfJoint* Make(Scene& scene, const Description& description)
    {
        KindOfJoint* joint = new KindOfJoint(scene);
        if (joint == nullptr)
            ReportNoMemory(scene);
        else if (!joint->LoadFromDescription(description))
        {
            delete joint;
            return nullptr;
        }
        return joint;
    }
    static void ReportNoMemory(Scene& scene);

    // A valid description of actors of this scene; false, with a report naming the kind, if not.
    bool Accepts(const JointDescription& description, bool valid, const char* kind) const;
    // Takes the description's frames, maxima and user data and binds to its actors.
    void Bind(const JointDescription& description);
    void SaveBase(JointDescription* description) const;
    btTypedConstraint* GetConstraint() const { return m_Constraint; }
    // Each body's frame, in the frame of its centre of mass (the world's for a null actor).
    btTransform BodyFrame(int index) const;

    // The simulation's constraint between the bodies of the two actors (the fixed body for the
    // world), with the frames in the bodies' frames.
    virtual btTypedConstraint* MakeConstraint(btRigidBody& bodyA, btRigidBody& bodyB,
                                              const btTransform& frameA,
                                              const btTransform& frameB) = 0;
    virtual void SetConstraintFrames(const btTransform& frameA, const btTransform& frameB) = 0;
    // After each sub-step of a simulating joint, before its load is read.
    virtual void AfterSubstep() {}

    // Wakes the bodies, so that a changed joint acts at the next step.
    void WakeBodies() const;

private:
    friend class Scene;

    void ReleaseConstraint();

    Scene& m_Scene;
    JointKind m_Kind;
    JointState m_State;
    void* m_UserData;
    Actor* m_Actors[2];
    // Each frame in its actor's frame: the anchor at the origin, the axis along x, the normal
    // along y.
    Pose m_LocalFrames[2];
    float m_MaxForce;
    float m_MaxTorque;
    btTypedConstraint* m_Constraint;
    btJointFeedback* m_Feedback;
};

// Told, after a step that advanced time, of each joint that broke during it, with the load that
// broke it (in the units of the maximum it went above). Answering true has the kit release the
// joint at once; otherwise it stays broken until it is released. Called on the stepping thread;
// the scene must not be changed from inside.
class JointBreakReport
{
public:
    virtual ~JointBreakReport() = default;
    virtual bool OnJointBreak(float load, Joint& joint) = 0;
};
} // namespace physicskit
