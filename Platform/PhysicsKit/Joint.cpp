/*
 * Carries a joint through its states: Bind builds a constraint and adds it to the world,
 * BreaksUnderLoad takes it out once a limit is passed, and ReleaseConstraint frees it and lets go
 * of the actors. Derived joints supply the constraint and its frames. The state tells whether the
 * constraint is in the world, and UpdatePairCollision reads it too, so it is called after the
 * state has changed.
 */
#include "Platform/PhysicsKit/Joint.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/SimulationWorld.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace physicskit
{
namespace
{
void ClearFeedback(btJointFeedback& feedback)
{
    feedback.m_appliedForceBodyA.setZero();
    feedback.m_appliedTorqueBodyA.setZero();
    feedback.m_appliedForceBodyB.setZero();
    feedback.m_appliedTorqueBodyB.setZero();
}

btRigidBody& BodyOf(Actor* actor)
{
    // An absent actor stands for the world, for which the simulation has a shared fixed body.
    return actor != nullptr ? actor->GetBody() : btTypedConstraint::getFixedBody();
}

// The bodies of two actors tied by a simulating joint do not touch each other.
void UpdatePairCollision(Actor* actor0, Actor* actor1)
{
    if (actor0 == nullptr || actor1 == nullptr)
        return;
    // Every joint of the actor is searched, since another one may still tie the pair after this
    // one is released or broken.
    bool joined = false;
    for (const Joint* joint : actor0->GetJoints())
        joined = joined || (joint->GetState() == kJointSimulating &&
                            ((joint->GetActor(0) == actor0 && joint->GetActor(1) == actor1) ||
                             (joint->GetActor(0) == actor1 && joint->GetActor(1) == actor0)));
    btRigidBody& body0 = actor0->GetBody();
    btRigidBody& body1 = actor1->GetBody();
    // Nothing to do when the filter already agrees. Without this test, repeated calls would enter
    // the same body in the ignore list more than once.
    if (joined == !body0.checkCollideWith(&body1))
        return;
    body0.setIgnoreCollisionCheck(&body1, joined);
    body1.setIgnoreCollisionCheck(&body0, joined);
    if (joined)
        actor0->GetScene().DropContacts(actor0, actor1);
}
} // namespace

Joint::Joint(Scene& scene, JointKind kind)
    : m_Scene(scene)
    , m_Kind(kind)
    , m_State(kJointUnbound)
    , m_UserData(nullptr)
    , m_Actors{nullptr, nullptr}
    , m_MaxForce(kUnbreakable)
    , m_MaxTorque(kUnbreakable)
    , m_Constraint(nullptr)
    , m_Feedback(new btJointFeedback())
{
    // The vectors of a new feedback hold no defined values until they are cleared.
    ClearFeedback(*m_Feedback);
}

Joint::~Joint()
{
    // The constraint points to the feedback, so it has to go first.
    ReleaseConstraint();
    delete m_Feedback;
}

void Joint::ReportNoMemory(Scene& scene)
{
    KIT_ERROR(&scene.GetSdk().GetMessages(), kErrorOutOfMemory,
              "the physics kit has no memory for a joint");
}

bool Joint::Accepts(const JointDescription& description, bool valid, const char* kind) const
{
    for (const Actor* actor : description.actors)
        if (actor != nullptr && &actor->GetScene() != &m_Scene)
        {
            KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                      "a %s joint ties actors of its own scene only", kind);
            return false;
        }
    if (!valid)
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "the %s joint description is not valid", kind);
    return valid;
}

void Joint::ReleaseConstraint()
{
    // Copied because the loop below clears the members, while the last call still needs the pair.
    Actor* actors[2] = {m_Actors[0], m_Actors[1]};
    if (m_Constraint != nullptr)
    {
        // A broken joint's constraint has already left the world and is only deleted.
        if (m_State == kJointSimulating)
            m_Scene.GetWorld().world.removeConstraint(m_Constraint);
        delete m_Constraint;
        m_Constraint = nullptr;
    }
    for (Actor*& actor : m_Actors)
        if (actor != nullptr)
        {
            actor->DetachJoint(*this);
            actor = nullptr;
        }
    // A broken joint stays marked as broken, until Bind makes it simulate again.
    if (m_State == kJointSimulating)
        m_State = kJointUnbound;
    // Comes last, when this joint is off the actors' lists, so the pair touches again unless
    // another joint ties it.
    UpdatePairCollision(actors[0], actors[1]);
}

void Joint::Bind(const JointDescription& description)
{
    // Wakes the actors held so far, which the release forgets; the call at the end wakes the new
    // ones.
    WakeBodies();
    ReleaseConstraint();
    for (int i = 0; i < 2; ++i)
        MakeJointFrame(description, i, &m_LocalFrames[i]);
    m_MaxForce = description.maxForce;
    m_MaxTorque = description.maxTorque;
    m_UserData = description.userData;
    for (int i = 0; i < 2; ++i)
    {
        m_Actors[i] = description.actors[i];
        if (m_Actors[i] != nullptr)
            m_Actors[i]->AttachJoint(*this);
    }
    // BodyFrame reads the local frames and the actors, so both must be set by now.
    m_Constraint =
        MakeConstraint(BodyOf(m_Actors[0]), BodyOf(m_Actors[1]), BodyFrame(0), BodyFrame(1));
    ClearFeedback(*m_Feedback);
    m_Constraint->setJointFeedback(m_Feedback);
    // The false leaves the simulation's own filter for linked bodies off; UpdatePairCollision does
    // that work.
    m_Scene.GetWorld().world.addConstraint(m_Constraint, false);
    m_State = kJointSimulating;
    UpdatePairCollision(m_Actors[0], m_Actors[1]);
    WakeBodies();
}

void Joint::SaveBase(JointDescription* description) const
{
    for (int i = 0; i < 2; ++i)
    {
        description->actors[i] = m_Actors[i];
        const btTransform frame = ToBullet(m_LocalFrames[i]);
        // Anchor, axis and normal are read back from the stored frame: its origin, first column
        // and second column.
        description->localAnchor[i] = FromBullet(frame.getOrigin());
        description->localAxis[i] = FromBullet(frame.getBasis().getColumn(0));
        description->localNormal[i] = FromBullet(frame.getBasis().getColumn(1));
    }
    description->maxForce = m_MaxForce;
    description->maxTorque = m_MaxTorque;
    description->userData = m_UserData;
}

btTransform Joint::BodyFrame(int index) const
{
    const btTransform frame = ToBullet(m_LocalFrames[index]);
    // Without an actor the frame is already in world space, where the fixed body sits at the
    // origin.
    return m_Actors[index] != nullptr ? m_Actors[index]->ToBodyFrame(frame) : frame;
}

void Joint::UpdateFrames()
{
    // A broken joint still has its constraint, so its frames are kept up to date as well.
    if (m_Constraint == nullptr)
        return;
    SetConstraintFrames(BodyFrame(0), BodyFrame(1));
    WakeBodies();
}

void Joint::WakeBodies() const
{
    // Forced activation passes over the simulation's own test for static and kinematic bodies,
    // hence the check for dynamic actors.
    for (Actor* actor : m_Actors)
        if (actor != nullptr && actor->IsDynamic())
            actor->GetBody().activate(true);
}

void Joint::SetBreakable(float maxForce, float maxTorque)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(maxForce > 0.0f && maxTorque > 0.0f))
    {
        KIT_ERROR(&m_Scene.GetSdk().GetMessages(), kErrorInvalidParameter,
                  "a joint breaks under a positive force and torque, not %g and %g", maxForce,
                  maxTorque);
        return;
    }
    m_MaxForce = maxForce;
    m_MaxTorque = maxTorque;
}

// The feedback gives the force on the first body and the torque about its centre of mass; the
// joint's own torque is the torque about the anchor, without the moment of its force.
bool Joint::BreaksUnderLoad(float* load)
{
    if (m_State != kJointSimulating || m_Constraint == nullptr)
        return false;
    const btVector3 force = m_Feedback->m_appliedForceBodyA;
    const btRigidBody& bodyA = m_Constraint->getRigidBodyA();
    const btVector3 anchor = bodyA.getCenterOfMassTransform() * BodyFrame(0).getOrigin();
    const btVector3 arm = anchor - bodyA.getCenterOfMassPosition();
    // A force of (0, 10, 0) at an arm of (2, 0, 0) has the moment (0, 0, 20); if the feedback
    // holds (0, 0, 25), the joint's own torque is 5.
    const btVector3 torque = m_Feedback->m_appliedTorqueBodyA - arm.cross(force);
    // A joint the solver skipped (its bodies asleep) applied nothing since.
    ClearFeedback(*m_Feedback);
    const float forceLoad = force.length();
    const float torqueLoad = torque.length();
    // A load equal to its limit holds. When both are passed, the force is the one reported; when
    // neither is, load is left untouched.
    if (forceLoad <= m_MaxForce && torqueLoad <= m_MaxTorque)
        return false;
    *load = forceLoad > m_MaxForce ? forceLoad : torqueLoad;
    // The constraint and the actors stay with the joint until ReleaseConstraint, so a broken joint
    // can still be saved with its actors.
    m_Scene.GetWorld().world.removeConstraint(m_Constraint);
    m_State = kJointBroken;
    UpdatePairCollision(m_Actors[0], m_Actors[1]);
    return true;
}

void Joint::Unbind()
{
    // Waking has to come first, while the actors are still known.
    WakeBodies();
    ReleaseConstraint();
}
} // namespace physicskit
