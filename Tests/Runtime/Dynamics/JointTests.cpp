/*
 * Exercises joint components on live bodies and checks them against the kit joints they make. Most
 * tests follow one path: make bodies, add a joint, change it through its setters, then read the
 * kit joint back and compare frames, flags and break limits. The recurring question is when a
 * change reaches the kit at once, when it is merely stored until activation, and when a rebuild
 * keeps the old frames. Later tests take away a body, an actor or the joint itself and count the
 * kit joints left in the scene.
 */
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/JointTestSupport.h"

#include <cmath>
#include <limits>

using Vektu::FixedJoint;
using Vektu::HingeJoint;
using Vektu::Joint;
using Vektu::SpringJoint;

namespace
{
// The component's value for a joint that does not break; the kit's counterpart is kUnbreakable,
// and the tests check the translation between them.
const float kInfinity = std::numeric_limits<float>::infinity();

// Adds nothing to JointTest; TEST_F takes the suite name from the fixture class, so these tests
// get a name of their own.
class JointComponentTest : public JointTest
{
};

TEST_F(JointComponentTest, ANewJointNeedsABodyTakesTheDefaultsAndOnlyOneSpringJointGoesOnAnObject)
{
    Vektu::GameObject& gameObject = MakeGameObject();
    std::string error;
    Vektu::Component* added = AddComponent(gameObject, "HingeJoint", &error);
    ASSERT_NE(added, nullptr) << error;
    // The object was made without a body, so one found here can only have come with the hinge.
    Rigidbody* body = gameObject.QueryComponentT<Rigidbody>();
    ASSERT_NE(body, nullptr) << "the joint brought its rigid body";
    HingeJoint& hinge = *static_cast<HingeJoint*>(added);
    EXPECT_TRUE(VectorNear(hinge.GetAnchor(), Vector3f::zero)) << "no local bounds";
    EXPECT_TRUE(VectorNear(hinge.GetAxis(), Vector3f(1.0F, 0.0F, 0.0F)));
    EXPECT_EQ(hinge.GetBreakForce(), kInfinity);
    EXPECT_EQ(hinge.GetBreakTorque(), kInfinity);
    EXPECT_EQ(hinge.GetConnectedBody(), PPtr<Rigidbody>());
    EXPECT_FALSE(hinge.GetUseLimits() || hinge.GetUseMotor() || hinge.GetUseSpring());
    const physicskit::RevoluteJointDescription kit = Revolute(hinge);
    EXPECT_EQ(kit.actors[0], body->GetActor());
    // A null second actor is how the kit joint is tied to the world.
    EXPECT_EQ(kit.actors[1], nullptr);
    EXPECT_EQ(kit.maxForce, physicskit::kUnbreakable);
    EXPECT_EQ(kit.maxTorque, physicskit::kUnbreakable);
    EXPECT_EQ(kit.userData, &hinge);
    EXPECT_EQ(kit.flags, 0u);

    EXPECT_NE(AddComponent(gameObject, "HingeJoint", &error), nullptr) << "hinges share an object";
    EXPECT_NE(AddComponent(gameObject, "FixedJoint", &error), nullptr);
    EXPECT_NE(AddComponent(gameObject, "SpringJoint", &error), nullptr);
    // The refusal must return null and leave the object as it was; the count at the end would show
    // a second spring.
    EXPECT_EQ(AddComponent(gameObject, "SpringJoint", &error), nullptr);
    EXPECT_EQ(AddComponent(gameObject, "Joint", &error), nullptr) << "the base is abstract";
    // Two hinges, one fixed and one spring joint; the two refused additions made nothing in the
    // kit.
    EXPECT_EQ(KitJointCount(), 4);
}

TEST_F(JointComponentTest, ANewJointHangsFromTheTopOfTheLocalBoundsOfItsGameObject)
{
    Renderer::InitStaticObjects();
    Vektu::GameObject& gameObject = MakeGameObject();
    std::string error;
    BoundsRenderer* renderer =
        static_cast<BoundsRenderer*>(AddComponent(gameObject, "BoundsRenderer", &error));
    ASSERT_NE(renderer, nullptr) << error;
    // Centre and half size: the top on y is 0.5 + 2 = 2.5. The centre's x of 1 and z of -2 must
    // not show up in the anchor, and neither must the scale of 3 set below.
    renderer->box = AABB(Vector3f(1.0F, 0.5F, -2.0F), Vector3f(1.0F, 2.0F, 3.0F));
    gameObject.GetComponentT<Transform>().SetLocalScale(Vector3f(3.0F, 3.0F, 3.0F));
    // The bounds are read when the joint is added, so the box and the scale have to be set before
    // this line.
    HingeJoint* hinge = static_cast<HingeJoint*>(AddComponent(gameObject, "HingeJoint", &error));
    ASSERT_NE(hinge, nullptr) << error;
    // In the game object's own space, at the top of the bounds on its y axis.
    EXPECT_TRUE(VectorNear(hinge->GetAnchor(), Vector3f(0.0F, 2.5F, 0.0F)));
    EXPECT_TRUE(VectorNear(hinge->GetAxis(), Vector3f(1.0F, 0.0F, 0.0F)));

    renderer->box = AABB(Vector3f(0.0F, -1.0F, 0.0F), Vector3f(0.5F, 0.5F, 0.5F));
    // Writing box alone does not reach the renderer's bounds; UpdateLocalAABB copies it there, so
    // the change is announced before Reset reads them.
    renderer->BoundsChanged();
    // Reset takes the anchor from the bounds again: -1 + 0.5 puts the top at -0.5, below the
    // object's origin.
    hinge->Reset();
    EXPECT_TRUE(VectorNear(hinge->GetAnchor(), Vector3f(0.0F, -0.5F, 0.0F)));
}

// Worked through for the first case: the anchor (0, 1, 0) times the scale of 2 is (0, 2, 0) in the
// unscaled body frame, which is (1, 4, 3) in the world. The quarter turn about y takes the axis z
// to the world's x. Against the other body at (1, 6, 3) the same world anchor becomes (0, -2, 0).
// An axis too short to normalize is replaced by x, which the turn takes to -z.
TEST_F(JointComponentTest, TheFramesComeFromAnchorAndAxisUnscaledAgainstEachBody)
{
    struct Case
    {
        const char* name;
        Vector3f anchor;
        Vector3f axis;
        bool connected;
        // Of the kit's frames: the own anchor and axis, the other side's anchor and axis.
        Vector3f ownAnchor;
        Vector3f ownAxis;
        Vector3f otherAnchor;
        Vector3f otherAxis;
    };
    // The body stands at (1, 2, 3), turned a quarter about y and scaled 2; the other at
    // (1, 6, 3), not turned.
    const Case cases[] = {
        {"to the world", Vector3f(0, 1, 0), Vector3f(0, 0, 1), false, Vector3f(0, 2, 0),
         Vector3f(0, 0, 1), Vector3f(1, 4, 3), Vector3f(1, 0, 0)},
        {"to a body", Vector3f(0, 1, 0), Vector3f(0, 0, 1), true, Vector3f(0, 2, 0),
         Vector3f(0, 0, 1), Vector3f(0, -2, 0), Vector3f(1, 0, 0)},
        {"an axis of no length", Vector3f(0, 1, 0), Vector3f(0, 0, 0.001F), false,
         Vector3f(0, 2, 0), Vector3f(1, 0, 0), Vector3f(1, 4, 3), Vector3f(0, 0, -1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bodies from earlier cases stay where they are; passing false here leaves each new one
        // without what could push against them.
        Rigidbody& body = MakeBody(Vector3f(1, 2, 3), false);
        Transform& transform = TransformOf(body);
        transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kPI / 2.0F));
        transform.SetLocalScale(Vector3f(2, 2, 2));
        Rigidbody& other = MakeBody(Vector3f(1, 6, 3), false);
        HingeJoint& hinge = AddJoint<HingeJoint>(body, "HingeJoint");
        hinge.SetAnchor(c.anchor);
        hinge.SetAxis(c.axis);
        hinge.SetConnectedBody(c.connected ? PPtr<Rigidbody>(&other) : PPtr<Rigidbody>());
        const physicskit::RevoluteJointDescription kit = Revolute(hinge);
        EXPECT_EQ(kit.actors[1], c.connected ? other.GetActor() : nullptr);
        EXPECT_TRUE(KitVectorNear(kit.localAnchor[0], c.ownAnchor));
        EXPECT_TRUE(KitVectorNear(kit.localAxis[0], c.ownAxis));
        EXPECT_TRUE(KitVectorNear(kit.localAnchor[1], c.otherAnchor));
        EXPECT_TRUE(KitVectorNear(kit.localAxis[1], c.otherAxis));
        // The normal is at right angles to the axis; from an anchor on y and an axis on z it is
        // -x in the body's own frame.
        const Vector3f normal = FromKit(kit.localNormal[0]);
        EXPECT_NEAR(Dot(normal, FromKit(kit.localAxis[0])), 0.0F, 1e-5F);
        // Leaves out the case with z = 0.001, whose axis was replaced by x and whose normal
        // therefore points elsewhere.
        if (c.axis.z > 0.5F)
        {
            EXPECT_TRUE(VectorNear(normal, Vector3f(-1, 0, 0)));
        }
    }
}

// With the anchor at the body's origin, the cross product of anchor and axis is zero and gives no
// direction, so the normal has to come from somewhere else. The axis of length 3 also has to come
// out with length 1.
TEST_F(JointComponentTest, AnAnchorAtTheOriginStillGivesANormalAtRightAnglesToTheAxis)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    FixedJoint& joint = AddJoint<FixedJoint>(body, "FixedJoint");
    joint.SetAnchor(Vector3f::zero);
    joint.SetAxis(Vector3f(0, 3, 0));
    Vector3f anchor, axis, normal;
    joint.CalculateGlobalHingeSpace(anchor, axis, normal);
    EXPECT_TRUE(VectorNear(axis, Vector3f(0, 1, 0)));
    // The length is checked as well, because a zero vector would pass the right angle test below.
    EXPECT_NEAR(Magnitude(normal), 1.0F, 1e-5F);
    EXPECT_NEAR(Dot(normal, axis), 0.0F, 1e-5F);
}

TEST_F(JointComponentTest, BreakForceAndTorqueReachTheKitWithInfinityAsTheLargestFloat)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    SpringJoint& spring = AddJoint<SpringJoint>(body, "SpringJoint");
    spring.SetBreakForce(250.0F);
    EXPECT_EQ(spring.GetKitJoint()->GetMaxForce(), 250.0F);
    // Setting the force alone must leave the torque limit as it was; the same is checked the other
    // way round below.
    EXPECT_EQ(spring.GetKitJoint()->GetMaxTorque(), physicskit::kUnbreakable);
    spring.SetBreakTorque(12.0F);
    spring.SetBreakForce(kInfinity);
    EXPECT_EQ(spring.GetKitJoint()->GetMaxForce(), physicskit::kUnbreakable);
    EXPECT_EQ(spring.GetKitJoint()->GetMaxTorque(), 12.0F);
    // The component answers with its own infinity and not with the finite number handed to the
    // kit.
    EXPECT_EQ(spring.GetBreakForce(), kInfinity);

    body.GetGameObject()->Deactivate(kDeactivateNormal);
    // There is no kit joint to write to while the object is inactive. The stored torque goes from
    // 12 to infinity, and activation has to pick up the new value.
    spring.SetBreakTorque(kInfinity);
    EXPECT_EQ(spring.GetKitJoint(), nullptr);
    body.GetGameObject()->Activate();
    EXPECT_EQ(Distance(spring).maxTorque, physicskit::kUnbreakable)
        << "the joint made anew takes the stored values";
}

TEST_F(JointComponentTest, CheckConsistencyDropsAConnectionToTheOwnBody)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    Rigidbody& other = MakeBody(Vector3f(0, 3, 0), false);
    FixedJoint& joint = AddJoint<FixedJoint>(body, "FixedJoint");
    joint.SetConnectedBody(&other);
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetConnectedBody(), PPtr<Rigidbody>(&other));
    {
        // Until then the kit refuses a joint of the body to itself.
        ErrorRecorder errors;
        // Setting the connection rebuilds the kit joint at once. The kit turns the description
        // down with one error, and the component is left without a kit joint while the faulty
        // connection stays stored.
        joint.SetConnectedBody(&body);
        ASSERT_EQ(errors.Errors().size(), 1u);
        EXPECT_EQ(errors.Errors()[0].first, "the six-axis joint description is not valid");
        EXPECT_EQ(joint.GetKitJoint(), nullptr);
    }
    // The connection to the own body is cleared to null, which means the world, so the Create that
    // follows can succeed.
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetConnectedBody(), PPtr<Rigidbody>());
    joint.Create();
    EXPECT_NE(joint.GetKitJoint(), nullptr);
}

TEST_F(JointComponentTest, ANewConnectionMakesAFreshJointAndARebuildWithTheSameActorsKeepsItsFrames)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    Rigidbody& other = MakeBody(Vector3f(0, 4, 0), false);
    HingeJoint& hinge = AddJoint<HingeJoint>(body, "HingeJoint");
    hinge.SetAnchor(Vector3f(0, 1, 0));
    hinge.SetConnectedBody(&other);
    EXPECT_EQ(Revolute(hinge).actors[1], other.GetActor());
    // The anchor is at y = 1 in the world and the other body at y = 4, so in that body's frame it
    // lies at 1 - 4 = -3.
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[1], Vector3f(0, -3, 0)));

    // Moved, the connected body keeps the frame it had, however often the joint is rebuilt with
    // the same actors (each rebuild places the bodies at their transforms).
    TransformOf(other).SetPosition(Vector3f(0, 10, 0));
    // Frames computed anew would give 1 - 10 = -9 here; -3 shows that the rebuild carried the old
    // ones over. SetUseMotor must not disturb them either.
    hinge.Create();
    hinge.SetUseMotor(true);
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[1], Vector3f(0, -3, 0)));
    EXPECT_EQ(Revolute(hinge).flags, physicskit::kRevoluteMotorEnabled);

    // A new connection computes the frames anew: to the world it is the world anchor.
    hinge.SetConnectedBody(PPtr<Rigidbody>());
    EXPECT_EQ(Revolute(hinge).actors[1], nullptr);
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[1], Vector3f(0, 1, 0)));
    // The motor flag belongs to the component, so it survives the change of connection although
    // the frames do not.
    EXPECT_EQ(Revolute(hinge).flags, physicskit::kRevoluteMotorEnabled);

    // An inactive connected body counts as the world, its transform still placing the frames.
    hinge.SetConnectedBody(&other);
    // Losing its actor changes the pair of actors, so Create computes fresh frames. The second
    // actor is null, yet the anchor is still given in the other body's frame, 1 - 10 = -9, and not
    // as the world's (0, 1, 0).
    other.GetGameObject()->Deactivate(kDeactivateNormal);
    hinge.Create();
    EXPECT_EQ(Revolute(hinge).actors[1], nullptr);
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[1], Vector3f(0, -9, 0)));
}

TEST_F(JointComponentTest, AnchorAndAxisReframeTheRunningJointOnlyWhileActive)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    HingeJoint& hinge = AddJoint<HingeJoint>(body, "HingeJoint");
    // Set first so that the flag can be checked after the anchor and the axis have both been
    // changed.
    hinge.SetUseLimits(true);
    hinge.SetAnchor(Vector3f(0, 2, 0));
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[0], Vector3f(0, 2, 0)));
    // The body stands at the origin without a turn, so its own anchor and the world anchor are the
    // same point.
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[1], Vector3f(0, 2, 0)));
    hinge.SetAxis(Vector3f(0, 1, 0));
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAxis[0], Vector3f(0, 1, 0)));
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[0], Vector3f(0, 2, 0)));
    EXPECT_EQ(Revolute(hinge).flags, physicskit::kRevoluteLimitEnabled);

    // A world joint keeps the world frame it was given when the body moves.
    body.SetPosition(Vector3f(5, 0, 0));
    // A frame computed anew would put the world anchor at (5, 2, 0). The actors are the same as
    // before, so it stays at (0, 2, 0).
    hinge.Create();
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[1], Vector3f(0, 2, 0)));

    body.GetGameObject()->Deactivate(kDeactivateNormal);
    // Stored on the component alone; the frame is built from it when the object becomes active
    // again.
    hinge.SetAnchor(Vector3f(0, 7, 0));
    EXPECT_TRUE(VectorNear(hinge.GetAnchor(), Vector3f(0, 7, 0)));
    body.GetGameObject()->Activate();
    EXPECT_TRUE(KitVectorNear(Revolute(hinge).localAnchor[0], Vector3f(0, 7, 0)));
}

TEST_F(JointComponentTest, DeactivationReleasesTheKitJointActivationMakesItAnewAndDestructionEndsIt)
{
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    HingeJoint& hinge = AddJoint<HingeJoint>(body, "HingeJoint");
    FixedJoint& fixed = AddJoint<FixedJoint>(body, "FixedJoint");
    EXPECT_EQ(KitJointCount(), 2);
    body.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    EXPECT_EQ(fixed.GetKitJoint(), nullptr);
    EXPECT_EQ(KitJointCount(), 0);
    // The getter has to cope with the missing kit joint and answer 0.
    EXPECT_EQ(hinge.GetAngle(), 0.0F) << "without a kit joint";
    body.GetGameObject()->Activate();
    EXPECT_EQ(KitJointCount(), 2);
    // Compared with the body's present actor, since the joint must be bound to the one that exists
    // after activation.
    EXPECT_EQ(Revolute(hinge).actors[0], body.GetActor());
    DestroyObjectHighLevel(&fixed);
    EXPECT_EQ(KitJointCount(), 1);
    // Destroying the game object takes the remaining hinge along and must release its kit joint
    // too.
    DestroyObjectHighLevel(body.GetGameObject());
    EXPECT_EQ(KitJointCount(), 0);
}

// The connected body's actor is re-created in another scene while the hinge's kit joint lives:
// the kit unbinds the joint, and whatever the hinge does with it meanwhile stays safe until its
// next rebuild ties it to the new actor.
TEST_F(JointComponentTest, ABodyDeactivatedAndActivatedUnderALiveHingeLeavesItSafeUntilItsRebuild)
{
    Rigidbody& door = MakeBody(Vector3f(0.5F, 3.0F, 0.0F));
    Rigidbody& frame = MakeBody(Vector3f(-0.5F, 3.0F, 0.0F));
    HingeJoint& hinge = AddJoint<HingeJoint>(door, "HingeJoint");
    // The door's centre is at x = 0.5, so the anchor lies at x = 0, midway between the two bodies.
    hinge.SetAnchor(Vector3f(-0.5F, 0.0F, 0.0F));
    hinge.SetAxis(Vector3f(0, 1, 0));
    hinge.SetConnectedBody(&frame);
    // Kept to show below that the hinge still holds this same kit joint after the other body's
    // actor has gone.
    physicskit::Joint* kit = hinge.GetKitJoint();
    ASSERT_NE(kit, nullptr);

    // Unlike deactivating the hinge's own object, this does not release the kit joint: the hinge
    // keeps its pointer and the joint's state turns to unbound.
    frame.GetGameObject()->Deactivate(kDeactivateNormal);
    ASSERT_EQ(hinge.GetKitJoint(), kit);
    EXPECT_EQ(kit->GetState(), physicskit::kJointUnbound);
    frame.GetGameObject()->Activate();
    EXPECT_EQ(kit->GetState(), physicskit::kJointUnbound) << "noticed only at the next rebuild";

    JointLimits limits;
    limits.max = 30.0F;
    // From here to the steps below, each setter and getter meets a joint without its actors. Angle
    // and velocity must read 0, and the stored values must come through to the rebuild.
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    hinge.SetMotor(JointMotor{90.0F, 5.0F, 1});
    hinge.SetSpring(JointSpring{1.0F, 0.1F, 10.0F});
    hinge.SetAnchor(Vector3f(-0.5F, 0.1F, 0.0F));
    hinge.SetAxis(Vector3f(0, 1, 0));
    hinge.SetBreakForce(100.0F);
    EXPECT_EQ(hinge.GetAngle(), 0.0F);
    EXPECT_EQ(hinge.GetVelocity(), 0.0F);
    Step(2);

    // The rebuild sees a new actor on the connected body and makes a joint that simulates again.
    // The kit pointer saved above must not be used after this.
    hinge.Create();
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    const physicskit::RevoluteJointDescription rebuilt = Revolute(hinge);
    EXPECT_EQ(hinge.GetKitJoint()->GetState(), physicskit::kJointSimulating);
    EXPECT_EQ(rebuilt.actors[0], door.GetActor());
    EXPECT_EQ(rebuilt.actors[1], frame.GetActor());
    // Motor and spring were given values but never switched on, so the limit flag stands alone.
    EXPECT_EQ(rebuilt.flags, physicskit::kRevoluteLimitEnabled);
    EXPECT_EQ(rebuilt.maxForce, 100.0F);
    // The rebuilt joint took the place of the unbound one and was not added beside it.
    EXPECT_EQ(KitJointCount(), 1);

    // A connected body destroyed under the live joint unbinds it as well.
    DestroyObjectHighLevel(frame.GetGameObject());
    EXPECT_EQ(hinge.GetKitJoint()->GetState(), physicskit::kJointUnbound);
    // A setter that touches the kit joint, followed by destruction, both while the joint is still
    // unbound.
    hinge.SetUseMotor(true);
    DestroyObjectHighLevel(&hinge);
    EXPECT_EQ(KitJointCount(), 0);
}

TEST_F(JointComponentTest, AJointBrokenByAFallingWeightIsGoneAtTheEndOfTheStep)
{
    MakeGround();
    // A plank on a fixed joint to the world, high above the ground; a weight drops on it.
    Rigidbody& plank = MakeBody(Vector3f(0, 2, 0));
    TransformOf(plank).SetLocalScale(Vector3f(2.0F, 0.2F, 2.0F));
    FixedJoint& weld = AddJoint<FixedJoint>(plank, "FixedJoint");
    weld.SetBreakForce(60.0F);
    // A PPtr looks the object up on use, so it can be asked whether the joint still exists; the
    // reference weld would dangle once the joint is destroyed.
    PPtr<Joint> held(&weld);
    // The weld first has to hold the plank by itself, or the break below would prove nothing about
    // the weight.
    Step(10);
    ASSERT_NE(static_cast<Joint*>(held), nullptr) << "the plank alone does not break it";
    // The weight's underside starts at 3.5 and the plank's top is at 2.1, so it falls 1.4 before
    // they meet.
    Rigidbody& weight = MakeBody(Vector3f(0, 4, 0));
    weight.SetMass(5.0F);
    Step(60);
    EXPECT_EQ(static_cast<Joint*>(held), nullptr);
    EXPECT_EQ(KitJointCount(), 0);
    EXPECT_NE(plank.GetGameObject()->QueryComponentT<Rigidbody>(), nullptr)
        << "only the joint goes";
    // The plank began at y = 2 and nothing but the weld held it up.
    EXPECT_LT(TransformOf(plank).GetPosition().y, 1.0F) << "the plank fell with the weight";
}
} // namespace
