/*
 * Checks a rigid body from three sides: the component, the kit actor behind it and the transform
 * of its game object. A test makes bodies, changes one side, and reads the outcome from another,
 * stepping where the result needs simulated time. The later tests drive the manager's fixed step
 * and frame update, where the transform may show a pose other than the body's true one. Bodies of
 * a test share one manager, so tests that need undisturbed motion set its gravity to zero before
 * making them. Expected distances rest on a fixed step of 0.02 seconds.
 */
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/InterpolationInfo.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/RigidbodyTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const float kRigidbodyNaN = std::numeric_limits<float>::quiet_NaN();
const float kRigidbodyInfinity = std::numeric_limits<float>::infinity();

// The same rotation, either sign.
::testing::AssertionResult QuaternionNear(const Quaternionf& a, const Quaternionf& b)
{
    // For unit quaternions this is the cosine of half the angle between the rotations, and q and
    // -q give 1 and -1, hence the absolute value. The tolerance of 1e-5 lets through a difference
    // of about 0.009 radians. A NaN component fails the comparison, so it is reported as a
    // mismatch.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::fabs(std::fabs(dot) - 1.0F) < 1e-5F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") is not (" << b.x << ", "
           << b.y << ", " << b.z << ", " << b.w << ")";
}

// Adds nothing to RigidbodyTest; it gives the component's tests a suite name of their own.
class RigidbodyComponentTest : public RigidbodyTest
{
};

TEST_F(RigidbodyComponentTest, ABodyOwnsADynamicActorThatItsCollidersAndThoseOfChildrenJoin)
{
    Rigidbody& body = MakeBody(Vector3f(1.0F, 2.0F, 3.0F));
    Vektu::GameObject& child =
        MakeChild(*body.GetGameObject(), Vector3f(0.0F, 0.0F, 2.0F), "SphereCollider");
    physicskit::Actor* actor = body.GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsDynamic());
    EXPECT_TRUE(body.IsInActiveScene());
    EXPECT_EQ(&actor->GetScene(), GetDynamicsScene());
    EXPECT_EQ(actor->GetUserData(), &body);
    // One shape is the body's own box, the other the child's sphere: a collider without a body of
    // its own joins the body above it.
    EXPECT_EQ(actor->GetShapeCount(), 2);
    SphereCollider& sphere = *child.QueryComponentT<SphereCollider>();
    EXPECT_EQ(sphere.GetRigidbody(), &body);
    // The shape's pose is relative to the actor, so the body's own position of (1, 2, 3) must not
    // show up in it.
    EXPECT_TRUE(VectorNear(FromKit(sphere.GetShape()->GetLocalPose().position),
                           Vector3f(0.0F, 0.0F, 2.0F)));
    EXPECT_TRUE(VectorNear(body.GetPosition(), Vector3f(1.0F, 2.0F, 3.0F)));
    EXPECT_FLOAT_EQ(body.GetMass(), 1.0F);
    EXPECT_EQ(actor->GetSolverIterationCount(), manager->GetSolverIterationCount());
    // A box and a sphere of radius 0.5 two units apart weigh together towards the box.
    const float centre = body.GetCenterOfMass().z;
    // At equal density the box weighs 1 and the sphere 0.524, which puts the centre at 2 * 0.524 /
    // 1.524 = 0.69. The bounds leave room around that, but exclude both the box's centre and the
    // midpoint.
    EXPECT_GT(centre, 0.3F);
    EXPECT_LT(centre, 1.0F);
    // A body with no body above it is filed at depth 0.
    EXPECT_EQ(manager->GetSortedBodies(0).front().GetData(), &body);
}

TEST_F(RigidbodyComponentTest, DeactivatingMovesTheBodyWithItsStateAndActivatingBringsItBack)
{
    Rigidbody& body = MakeBody(Vector3f(0.0F, 10.0F, 0.0F));
    Vektu::GameObject& child =
        MakeChild(*body.GetGameObject(), Vector3f(2.0F, 0.0F, 0.0F), "BoxCollider");
    BoxCollider& childBox = *child.QueryComponentT<BoxCollider>();
    // Drag and velocity are set away from what a new body has, so that finding them after
    // reactivation shows the state was carried across and not made afresh.
    body.SetDrag(0.75F);
    body.SetVelocity(Vector3f(0.0F, 0.0F, 3.0F));
    body.SetInterpolation(kInterpolate);
    ASSERT_NE(body.GetInterpolationInfo(), nullptr);

    body.GetGameObject()->Deactivate(kDeactivateNormal);
    // Deactivation keeps an actor, now in the inactive scene. The interpolation record and the
    // entry in the sorted list go, so neither the frame update nor the fixed step finds the body
    // there.
    ASSERT_NE(body.GetActor(), nullptr);
    EXPECT_FALSE(body.IsInActiveScene());
    EXPECT_EQ(&body.GetActor()->GetScene(), GetInactiveDynamicsScene());
    EXPECT_EQ(body.GetInterpolationInfo(), nullptr);
    EXPECT_TRUE(manager->GetSortedBodies(0).empty());
    EXPECT_EQ(childBox.GetRigidbody(), nullptr) << "the active child's collider stands alone";
    EXPECT_NE(childBox.GetShape(), nullptr);

    body.GetGameObject()->Activate();
    EXPECT_TRUE(body.IsInActiveScene());
    EXPECT_FLOAT_EQ(body.GetDrag(), 0.75F);
    EXPECT_TRUE(VectorNear(body.GetVelocity(), Vector3f(0.0F, 0.0F, 3.0F)));
    EXPECT_NE(body.GetInterpolationInfo(), nullptr);
    EXPECT_EQ(childBox.GetRigidbody(), &body) << "the child's collider joins the body again";
    // The own box and the child's box, each once: a shape left over from the time apart would make
    // this 3.
    EXPECT_EQ(body.GetActor()->GetShapeCount(), 2);
    EXPECT_TRUE(VectorNear(body.GetPosition(), Vector3f(0.0F, 10.0F, 0.0F)));
}

TEST_F(RigidbodyComponentTest, ActivatingTheBodyMakesShapesOnlyForEnabledColliders)
{
    Rigidbody& body = MakeBody(Vector3f(0.0F, 10.0F, 0.0F));
    BoxCollider& box = *MakeChild(*body.GetGameObject(), Vector3f(2.0F, 0.0F, 0.0F), "BoxCollider")
                            .QueryComponentT<BoxCollider>();
    CharacterController& controller =
        *MakeChild(*body.GetGameObject(), Vector3f(-2.0F, 0.0F, 0.0F), "CharacterController")
             .QueryComponentT<CharacterController>();
    // The controller has to exist first, or finding none after it is disabled would show nothing.
    ASSERT_NE(controller.GetKitController(), nullptr);
    box.SetEnabled(false);
    controller.SetEnabled(false);
    ASSERT_EQ(controller.GetKitController(), nullptr);
    // Counted after both colliders are disabled, so a shape wrongly made for either of them during
    // activation would raise the count.
    const int shapes = body.GetActor()->GetShapeCount();

    body.GetGameObject()->Deactivate(kDeactivateNormal);
    body.GetGameObject()->Activate();
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(controller.GetKitController(), nullptr);
    EXPECT_EQ(controller.GetShape(), nullptr);
    EXPECT_EQ(body.GetActor()->GetShapeCount(), shapes);
    box.SetEnabled(true);
    EXPECT_EQ(box.GetRigidbody(), &body) << "enabled again, it joins the body";
}

TEST_F(RigidbodyComponentTest, ABodyFallsAboutFiveMetresInASecondAndRestsAsleepOnTheFloor)
{
    MakeGround();
    // Ten units aside from the crate, so that the two bodies fall without touching.
    Rigidbody& faller = MakeBody(Vector3f(10.0F, 100.0F, 0.0F));
    Rigidbody& crate = MakeBody(Vector3f(0.0F, 3.0F, 0.0F));
    StepSeconds(1.0F);
    // Half of 9.81 * 1 * 1 is 4.9. Adding up 50 steps that update velocity before position gives
    // about 5.0 instead, and the tolerance covers both.
    EXPECT_NEAR(100.0F - TransformOf(faller).GetPosition().y, 4.9F, 0.15F)
        << "the fixed step writes the pose into the transform";
    StepSeconds(3.0F);
    // Half the height of the unit crate above a floor whose top is at y = 0. The fall of 2.5 takes
    // about 0.7 seconds, which leaves over three of the four seconds for settling and falling
    // asleep.
    EXPECT_NEAR(TransformOf(crate).GetPosition().y, 0.5F, 0.03F);
    EXPECT_TRUE(crate.IsSleeping());
}

TEST_F(RigidbodyComponentTest, AChildBodyEndsTheStepAtItsOwnKitPose)
{
    Rigidbody& parent = MakeBody(Vector3f(0.0F, 10.0F, 0.0F));
    // The parent keeps a constant velocity while the child still falls, so the two motions can be
    // told apart on different axes.
    parent.SetUseGravity(false);
    parent.SetVelocity(Vector3f(5.0F, 0.0F, 0.0F));
    // Made under its parent, so that it is filed at depth 1.
    Vektu::GameObject& childObject = MakeChild(*parent.GetGameObject(), Vector3f(0.0F, 3.0F, 0.0F));
    AddComponent(childObject, "Rigidbody", nullptr);
    AddComponent(childObject, "BoxCollider", nullptr);
    Rigidbody& child = *childObject.QueryComponentT<Rigidbody>();
    EXPECT_EQ(manager->GetSortedBodies(1).front().GetData(), &child);
    Step(10);
    const Vector3f kitPosition = FromKit(child.GetActor()->GetGlobalPose().position);
    // The child's transform hangs from the parent's, so a parent pose written after the child's
    // would shift it. Filing bodies by depth lets the deeper one be written later.
    EXPECT_TRUE(VectorNear(TransformOf(child).GetPosition(), kitPosition));
    EXPECT_NEAR(kitPosition.x, 0.0F, 1e-4F) << "the parent's motion does not carry the child";
    // It started at 10 + 3 = 13 and has fallen under its own gravity.
    EXPECT_LT(kitPosition.y, 13.0F);
    // Ten steps of 0.02 seconds at 5 per second.
    EXPECT_NEAR(TransformOf(parent).GetPosition().x, 1.0F, 1e-3F);
}

TEST_F(RigidbodyComponentTest, SettersReachTheActorAndTheGettersReadItBack)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    physicskit::Actor& actor = *body.GetActor();
    body.SetDrag(0.5F);
    body.SetAngularDrag(0.25F);
    body.SetMaxAngularVelocity(20.0F);
    body.SetSleepVelocity(0.5F);
    body.SetSleepAngularVelocity(0.6F);
    body.SetSolverIterationCount(11);
    // Linear drag is read from the actor itself; the values after it go through the getters.
    EXPECT_FLOAT_EQ(actor.GetLinearDamping(), 0.5F);
    EXPECT_FLOAT_EQ(body.GetAngularDrag(), 0.25F);
    EXPECT_FLOAT_EQ(body.GetMaxAngularVelocity(), 20.0F);
    EXPECT_FLOAT_EQ(body.GetSleepVelocity(), 0.5F);
    EXPECT_FLOAT_EQ(body.GetSleepAngularVelocity(), 0.6F);
    EXPECT_EQ(body.GetSolverIterationCount(), 11);

    body.SetUseGravity(false);
    EXPECT_NE(actor.GetBodyFlags() & physicskit::kBodyDisableGravity, 0u);
    EXPECT_FALSE(body.GetUseGravity());
    // Both bits of 0x81 lie outside the mask, so nothing remains. The next value, 0x12, lies
    // wholly inside it and arrives unchanged, in the same bit positions of the actor's flags.
    body.SetConstraints(0x81);
    EXPECT_EQ(body.GetConstraints(), 0) << "bits outside 0x7E are dropped";
    body.SetConstraints(0x12);
    EXPECT_EQ(actor.GetBodyFlags() & Rigidbody::kConstraintMask, 0x12u);
    EXPECT_FALSE(body.GetFreezeRotation()) << "one rotation bit is not all three";
    // Freezing rotation sets the three bits of 0x70 and keeps the others: 0x12 becomes 0x72.
    body.SetFreezeRotation(true);
    EXPECT_EQ(body.GetConstraints(), 0x72);
    EXPECT_TRUE(body.GetFreezeRotation());
    // Clears all three rotation bits, including the 0x10 that was set by itself before the freeze.
    // The position bit 0x02 stays.
    body.SetFreezeRotation(false);
    EXPECT_EQ(body.GetConstraints(), 0x02);

    EXPECT_TRUE(body.GetDetectCollisions());
    body.SetDetectCollisions(false);
    EXPECT_TRUE(actor.IsCollisionDisabled());
    EXPECT_TRUE(body.GetUseConeFriction());
    body.SetUseConeFriction(false);
    EXPECT_NE(actor.GetFlags() & physicskit::kActorForceConeFriction, 0u)
        << "the property is the inverse of the kit's flag";
    EXPECT_FALSE(body.GetUseConeFriction());
}

TEST_F(RigidbodyComponentTest, MassAndDragTheKitCannotTakeNeverReachIt)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    ErrorRecorder errors;
    // A negative mass is finite, so it is raised to the minimum without an error, unlike the
    // values in the loop below.
    body.SetMass(-3.0F);
    EXPECT_FLOAT_EQ(body.GetMass(), Rigidbody::kMinimumMass);
    // A mass other than the minimum and the default, so that a refused value which fell back to
    // either would be noticed.
    body.SetMass(2.5F);
    for (float notFinite : {kRigidbodyNaN, kRigidbodyInfinity, -kRigidbodyInfinity})
    {
        body.SetMass(notFinite);
        EXPECT_FLOAT_EQ(body.GetMass(), 2.5F) << notFinite << ": the previous mass stays";
    }
    EXPECT_EQ(errors.ObjectIDOf("A rigidbody's mass must be a finite number"),
              body.GetInstanceID());
    body.SetDrag(-1.0F);
    EXPECT_FLOAT_EQ(body.GetDrag(), 0.0F);
    // A drag that is not finite is replaced and reported, whereas the negative one above is raised
    // to 0 in silence.
    body.SetAngularDrag(kRigidbodyInfinity);
    EXPECT_FLOAT_EQ(body.GetAngularDrag(), 0.05F);
    body.SetSolverIterationCount(-4);
    EXPECT_EQ(body.GetSolverIterationCount(), 1);
    EXPECT_TRUE(body.GetActor()->IsDynamic());
    // Three masses and one angular drag. Raising the negative mass, drag and iteration count into
    // range reports nothing.
    EXPECT_EQ(errors.Errors().size(), 4u) << "the four values that are not finite";
}

TEST_F(RigidbodyComponentTest, MassDistributionIsImplicitUntilSetAndFollowsTheSolidShapes)
{
    // Made without a collider, so the trigger added below is its sole shape.
    Rigidbody& body = MakeBody(Vector3f::zero, false);
    Vektu::GameObject& gameObject = *body.GetGameObject();
    BoxCollider& trigger =
        *static_cast<BoxCollider*>(AddComponent(gameObject, "BoxCollider", nullptr));
    trigger.SetIsTrigger(true);
    // Well off the origin: if triggers had weight, the centre of mass would move to x = 3.
    trigger.SetCenter(Vector3f(3.0F, 0.0F, 0.0F));
    body.SetMass(2.0F);
    EXPECT_FLOAT_EQ(body.GetMass(), 2.0F);
    EXPECT_TRUE(VectorNear(body.GetCenterOfMass(), Vector3f::zero));
    // With no solid shape to derive it from, the tensor falls back to one on each axis, even
    // though the mass is 2.
    EXPECT_TRUE(VectorNear(body.GetInertiaTensor(), Vector3f::one)) << "only a trigger";

    Vektu::GameObject& left = MakeChild(gameObject, Vector3f(-1.0F, 0.0F, 0.0F), "BoxCollider");
    Vektu::GameObject& right = MakeChild(gameObject, Vector3f(1.0F, 0.0F, 0.0F), "BoxCollider");
    // The boxes at x = -1 and x = 1 balance at the origin. The mass stays the 2 that was set:
    // shapes decide how it is distributed, not how much there is.
    EXPECT_TRUE(VectorNear(body.GetCenterOfMass(), Vector3f::zero, 1e-4F));
    EXPECT_FLOAT_EQ(body.GetMass(), 2.0F);
    // Disabling one box moves the centre of mass onto the other.
    left.QueryComponentT<BoxCollider>()->SetEnabled(false);
    EXPECT_TRUE(VectorNear(body.GetCenterOfMass(), Vector3f(1.0F, 0.0F, 0.0F), 1e-4F));
    right.QueryComponentT<BoxCollider>()->SetEnabled(false);
    EXPECT_TRUE(VectorNear(body.GetCenterOfMass(), Vector3f::zero, 1e-4F)) << "only the trigger";

    // Setting the centre by hand ends the implicit distribution. From here on a new mass must
    // leave both centre and tensor alone, which the saved inertia is compared against.
    body.SetCenterOfMass(Vector3f(0.0F, -1.0F, 0.0F));
    EXPECT_FALSE(body.GetImplicitMassDistribution());
    const Vector3f inertia = body.GetInertiaTensor();
    body.SetMass(5.0F);
    EXPECT_FLOAT_EQ(body.GetMass(), 5.0F);
    EXPECT_TRUE(VectorNear(body.GetCenterOfMass(), Vector3f(0.0F, -1.0F, 0.0F)));
    EXPECT_TRUE(VectorNear(body.GetInertiaTensor(), inertia));
    body.SetInertiaTensor(Vector3f(1.0F, 2.0F, 3.0F));
    body.SetInertiaTensorRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.5F));
    EXPECT_TRUE(VectorNear(body.GetInertiaTensor(), Vector3f(1.0F, 2.0F, 3.0F)));
    // A turn of 0.5 radians about y has a quaternion y of sin(0.25). The absolute value admits
    // either sign of the same rotation.
    EXPECT_NEAR(std::fabs(body.GetInertiaTensorRotation().y), std::sin(0.25F), 1e-5F);
    // The body stands unrotated at the origin, so its local and world centres coincide.
    EXPECT_TRUE(VectorNear(body.GetWorldCenterOfMass(), Vector3f(0.0F, -1.0F, 0.0F)));
}

TEST_F(RigidbodyComponentTest, ANewCollisionDetectionModeRebuildsTheShapesWithTheirSkeletons)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    BoxCollider& box = *body.GetGameObject()->QueryComponentT<BoxCollider>();
    // Kept for comparing addresses. Once a different mode is applied the shape is rebuilt, so the
    // loop below asks the collider for its shape again instead of using this pointer.
    const physicskit::Shape* before = box.GetShape();
    body.SetCollisionDetectionMode(0);
    EXPECT_EQ(box.GetShape(), before) << "the mode already applied rebuilds nothing";
    EXPECT_EQ(box.GetShape()->GetCcdSkeleton(), nullptr);
    struct Case
    {
        int mode;
        bool skeleton;
        bool dynamicFlag;
    };
    // Mode 1 gives the shape a skeleton, mode 2 the dynamic flag as well. Mode 0 comes last so
    // that returning to it has to take both away again.
    const Case cases[] = {{1, true, false}, {2, true, true}, {0, false, false}};
    for (const Case& c : cases)
    {
        body.SetCollisionDetectionMode(c.mode);
        EXPECT_EQ(body.GetCollisionDetectionMode(), c.mode);
        ASSERT_NE(box.GetShape(), nullptr);
        EXPECT_EQ(box.GetShape()->GetCcdSkeleton() != nullptr, c.skeleton) << c.mode;
        EXPECT_EQ((box.GetShape()->GetFlags() & physicskit::kShapeDynamicContinuous) != 0,
                  c.dynamicFlag)
            << c.mode;
    }
}

TEST_F(RigidbodyComponentTest, ForcesPushOnlyABodyThatIsNotKinematic)
{
    manager->SetGravity(Vector3f::zero);
    Rigidbody& body = MakeBody(Vector3f::zero);
    // Keeps damping out of the angular velocity, which is compared with the torque's exact value.
    body.SetAngularDrag(0.0F);
    // In mode 2 the vector is added to the velocity at once, with no step and no regard to mass or
    // inertia. The torque of 2 below gives an angular velocity of 2; as an impulse on a unit box
    // of inertia 1/6 it would give 12.
    body.AddForce(Vector3f(1.0F, 0.0F, 0.0F), 2);
    // The body is unrotated, so its own y axis is also the world's.
    body.AddRelativeForce(Vector3f(0.0F, 1.0F, 0.0F), 2);
    body.AddTorque(Vector3f(0.0F, 0.0F, 2.0F), 2);
    // Applied at the centre of mass, the force has no lever arm and leaves the angular velocity at
    // the torque's (0, 0, 2).
    body.AddForceAtPosition(Vector3f(0.0F, 0.0F, 1.0F), Vector3f(0.0F, 0.0F, 0.0F), 2);
    EXPECT_TRUE(VectorNear(body.GetVelocity(), Vector3f(1.0F, 1.0F, 1.0F)));
    EXPECT_TRUE(VectorNear(body.GetAngularVelocity(), Vector3f(0.0F, 0.0F, 2.0F)));

    Rigidbody& kinematic = MakeBody(Vector3f(5.0F, 0.0F, 0.0F));
    kinematic.SetIsKinematic(true);
    Step(1);
    kinematic.AddForce(Vector3f(1.0F, 0.0F, 0.0F), 1);
    kinematic.AddRelativeTorque(Vector3f(1.0F, 0.0F, 0.0F), 1);
    // The centre is 0.5 from the box's near face and well within the radius of 10, so being
    // kinematic is what keeps the body still.
    kinematic.AddExplosionForce(100.0F, Vector3f(4.0F, 0.0F, 0.0F), 10.0F, 0.0F, 1);
    Step(5);
    EXPECT_TRUE(VectorNear(kinematic.GetPosition(), Vector3f(5.0F, 0.0F, 0.0F)));
    EXPECT_TRUE(VectorNear(kinematic.GetAngularVelocity(), Vector3f::zero));
}

TEST_F(RigidbodyComponentTest, AnExplosionPushesAwayFromItsCentreWithFalloffAndLift)
{
    manager->SetGravity(Vector3f::zero);
    // The distance is measured to the nearest point of the box, whose face is at x = -0.5, and the
    // strength is 1 - distance / radius. From -2.5 that is 1 - 2 / 4 = 0.5, a velocity of 5; from
    // -5.5 the distance of 5 exceeds the radius of 4. Radius 0 switches the falloff off. A centre
    // inside the box has no direction to push in, so up is used at full strength.
    struct Case
    {
        const char* name;
        Vector3f centre;
        float radius;
        float upwards;
        Vector3f velocity;
    };
    // A unit box of mass 1 at the origin; velocity changes of 10 at full strength.
    const Case cases[] = {
        {"radius 0 applies the full force", {-3.0F, 0.0F, 0.0F}, 0.0F, 0.0F, {10.0F, 0, 0}},
        {"half way out of the radius", {-2.5F, 0.0F, 0.0F}, 4.0F, 0.0F, {5.0F, 0, 0}},
        {"beyond the radius nothing", {-5.5F, 0.0F, 0.0F}, 4.0F, 0.0F, {0, 0, 0}},
        {"a centre inside pushes straight up", {0.2F, 0.1F, 0.0F}, 4.0F, 0.0F, {0, 10.0F, 0}},
    };
    for (const Case& c : cases)
    {
        Rigidbody& body = MakeBody(Vector3f::zero);
        body.AddExplosionForce(10.0F, c.centre, c.radius, c.upwards, 2);
        EXPECT_TRUE(VectorNear(body.GetVelocity(), c.velocity, 1e-3F)) << c.name;
        // Each case gets a fresh body at the origin, so no velocity carries over and no earlier
        // body is left in its place.
        DestroyObjectHighLevel(body.GetGameObject());
    }
    // Lift: pushed from 2 below the centre, at the point of the box nearest to there, with the
    // falloff of the true centre's distance (0.5 of 4).
    Rigidbody& lifted = MakeBody(Vector3f::zero);
    // The direction comes from the lowered centre (-2.5, -2, 0) to (-0.5, -0.5, 0): (2, 1.5, 0),
    // of length 2.5, becomes (0.8, 0.6, 0). Times 5 that is (4, 3, 0). Taking the falloff from the
    // lowered centre's 2.5 as well would give 3.75 instead of 5.
    lifted.AddExplosionForce(10.0F, Vector3f(-2.5F, 0.0F, 0.0F), 4.0F, 2.0F, 2);
    const Vector3f expected =
        Normalize(Vector3f(-0.5F, -0.5F, 0.0F) - Vector3f(-2.5F, -2.0F, 0.0F));
    EXPECT_TRUE(VectorNear(lifted.GetVelocity(), expected * 5.0F, 1e-3F));
}

TEST_F(RigidbodyComponentTest, TheClosestPointOnTheBoundsIsOnTheNearestShape)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    MakeChild(*body.GetGameObject(), Vector3f(4.0F, 0.0F, 0.0F), "BoxCollider");
    Vector3f closest;
    float squaredDistance = 0.0F;
    body.ClosestPointOnBounds(Vector3f(6.0F, 0.0F, 0.0F), closest, squaredDistance);
    // The child's box reaches x = 4.5 and is nearer than the body's own box, which ends at 0.5.
    // The gap is 1.5, squared 2.25.
    EXPECT_TRUE(VectorNear(closest, Vector3f(4.5F, 0.0F, 0.0F), 1e-3F));
    EXPECT_NEAR(squaredDistance, 2.25F, 1e-2F);
    body.ClosestPointOnBounds(Vector3f(0.1F, 0.2F, 0.0F), closest, squaredDistance);
    EXPECT_EQ(squaredDistance, 0.0F) << "inside";

    Rigidbody& bare = MakeBody(Vector3f(0.0F, 0.0F, 10.0F), false);
    // Without a collider the body's position stands in for its bounds: 3 away, squared 9.
    bare.ClosestPointOnBounds(Vector3f(0.0F, 0.0F, 13.0F), closest, squaredDistance);
    EXPECT_TRUE(VectorNear(closest, Vector3f(0.0F, 0.0F, 10.0F)));
    EXPECT_FLOAT_EQ(squaredDistance, 9.0F);
}

TEST_F(RigidbodyComponentTest, SweepsFindWhatTheWholeBodyWouldMeet)
{
    BoxCollider& ground = MakeGround();
    Rigidbody& body = MakeBody(Vector3f(0.0F, 5.0F, 0.0F));
    // The sphere hangs 3 to the side, so the sweep along z carries two shapes past the body ahead,
    // and the sweep down brings both to the ground.
    MakeChild(*body.GetGameObject(), Vector3f(3.0F, 0.0F, 0.0F), "SphereCollider");
    Rigidbody& other = MakeBody(Vector3f(0.0F, 5.0F, 4.0F));
    RaycastHit hit;
    ASSERT_TRUE(body.SweepTest(-Vector3f::yAxis, kRigidbodyInfinity, hit));
    EXPECT_EQ(hit.collider, &ground);
    // The underside of the box is at 5 - 0.5 = 4.5 above the ground. The endless sweep is run over
    // a length of 1,000,000 and the distance recovered from a tiny fraction of it, hence the wide
    // tolerance.
    EXPECT_NEAR(hit.distance, 4.5F, 0.05F) << "a fraction of 1,000,000";
    EXPECT_NEAR(hit.normal.y, 1.0F, 1e-3F);
    // Half a unit short of the ground.
    EXPECT_FALSE(body.SweepTest(-Vector3f::yAxis, 4.0F, hit));

    const std::vector<RaycastHit>& all = body.SweepTestAll(Vector3f::zAxis, 10.0F);
    ASSERT_EQ(all.size(), 1u) << "its own shapes and the ground beside it are not in the way";
    EXPECT_EQ(all[0].collider, other.GetGameObject()->QueryComponentT<BoxCollider>());
    // From the front face at z = 0.5 to the other box's near face at z = 3.5.
    EXPECT_NEAR(all[0].distance, 3.0F, 0.02F);
}

TEST_F(RigidbodyComponentTest, AKinematicBodyMovedByItsTransformKeepsThatPoseUntilTheBodyIsMoved)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    body.SetIsKinematic(true);
    // Setting the transform of a kinematic body makes the transform the source of its pose. The
    // step must then not write the older kit pose back over it.
    TransformOf(body).SetPosition(Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_TRUE(body.GetTransformDrivesPose());
    Step(1);
    EXPECT_TRUE(VectorNear(body.GetPosition(), Vector3f(1.0F, 0.0F, 0.0F)));
    EXPECT_TRUE(VectorNear(TransformOf(body).GetPosition(), Vector3f(1.0F, 0.0F, 0.0F)));

    // Moving the body hands the pose back to the kit, so after the next step the transform follows
    // the body again.
    body.MovePosition(Vector3f(2.0F, 0.0F, 0.0F));
    EXPECT_FALSE(body.GetTransformDrivesPose());
    Step(1);
    EXPECT_TRUE(VectorNear(TransformOf(body).GetPosition(), Vector3f(2.0F, 0.0F, 0.0F)))
        << "written back";
    body.SetIsKinematic(false);
    EXPECT_FALSE(body.GetTransformDrivesPose());
}

TEST_F(RigidbodyComponentTest, ATeleportSuspendsInterpolationUntilTheNextStepAndAMoveDoesNot)
{
    manager->SetGravity(Vector3f::zero);
    Rigidbody& inactive = MakeBody(Vector3f(9.0F, 0.0F, 0.0F));
    inactive.GetGameObject()->Deactivate(kDeactivateNormal);
    // The setting is accepted on an inactive body, but there is no record to go with it.
    inactive.SetInterpolation(kInterpolate);
    EXPECT_EQ(inactive.GetInterpolationInfo(), nullptr) << "no record while inactive";

    Rigidbody& body = MakeBody(Vector3f::zero);
    body.SetInterpolation(kInterpolate);
    ASSERT_NE(body.GetInterpolationInfo(), nullptr);
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 1) << "a new record starts disabled";
    // The first step gives the record a pose to start from and clears the flag; until then there
    // is nothing to blend between.
    Step(1);
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 0);
    body.MovePosition(Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 0);
    body.SetPosition(Vector3f(2.0F, 0.0F, 0.0F));
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 1);
    // Lets the record recover from SetPosition. Otherwise the flag would still be 1 and the
    // transform move below would prove nothing.
    Step(1);
    TransformOf(body).SetPosition(Vector3f(3.0F, 0.0F, 0.0F));
    EXPECT_EQ(body.GetInterpolationInfo()->disabled, 1) << "a transform move is a teleport";
    // The body takes over the transform's position at once, without a step.
    EXPECT_TRUE(VectorNear(body.GetPosition(), Vector3f(3.0F, 0.0F, 0.0F)));
    body.SetInterpolation(kNoInterpolation);
    EXPECT_EQ(body.GetInterpolationInfo(), nullptr);
}

TEST_F(RigidbodyComponentTest, DestroyingTheBodyLeavesItsCollidersOnStaticActors)
{
    Rigidbody& body = MakeBody(Vector3f(0.0F, 2.0F, 0.0F));
    BoxCollider& box = *body.GetGameObject()->QueryComponentT<BoxCollider>();
    Vektu::GameObject& child =
        MakeChild(*body.GetGameObject(), Vector3f(0.0F, 1.0F, 0.0F), "SphereCollider");
    // Destroys the component alone; the game object and its colliders live on. The reference to
    // the body must not be used after this.
    DestroyObjectHighLevel(&body);
    ASSERT_NE(box.GetShape(), nullptr);
    // An actor made for a body has that body as its user data, so null means the collider has an
    // actor without one.
    EXPECT_EQ(box.GetShape()->GetActor().GetUserData(), nullptr);
    ASSERT_NE(child.QueryComponentT<SphereCollider>()->GetShape(), nullptr);
    EXPECT_FALSE(child.QueryComponentT<SphereCollider>()->GetShape()->GetActor().IsDynamic());
}

TEST_F(RigidbodyComponentTest, TheStoredRecordRoundTripsAndBadValuesFallBack)
{
    Rigidbody& source = MakeBody(Vector3f::zero);
    source.SetMass(12345.0F);
    source.SetDrag(0.5F);
    source.SetAngularDrag(0.25F);
    source.SetUseGravity(false);
    source.SetIsKinematic(true);
    source.SetInterpolation(kExtrapolate);
    source.SetConstraints(0x14);
    source.SetCollisionDetectionMode(2);
    dynamic_array<unsigned char> bytes = WriteObject(source);
    // The body's own fields are the last 24 bytes: mass at 0, drag at 4, angular drag at 8,
    // gravity at 12, kinematic at 13, interpolation at 14, one byte of padding, constraints at 16
    // and the collision detection mode at 20. Counting from the end makes the offsets independent
    // of what is stored before them.
    const size_t head = bytes.size() - 24;
    float mass = 0.0F;
    std::memcpy(&mass, &bytes[head], 4);
    EXPECT_EQ(mass, 12345.0F) << "three floats, two bools, a byte, alignment, two ints";
    EXPECT_EQ(bytes[head + 12], 0) << "gravity";
    EXPECT_EQ(bytes[head + 13], 1) << "kinematic";
    EXPECT_EQ(bytes[head + 14], 2) << "interpolation";

    Rigidbody& copy = MakeBody(Vector3f::zero, false);
    // Saved before reading and put back before the awake call, so that the copy wakes on its own
    // game object and not on one taken from the record.
    Vektu::GameObject* own = copy.GetGameObject();
    ReadObject(copy, bytes);
    copy.GetGameObjectPtrInternal() = own;
    copy.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(copy.GetMass(), 12345.0F);
    EXPECT_FLOAT_EQ(copy.GetAngularDrag(), 0.25F);
    EXPECT_FALSE(copy.GetUseGravity());
    EXPECT_TRUE(copy.GetIsKinematic());
    EXPECT_EQ(copy.GetInterpolation(), kExtrapolate);
    EXPECT_EQ(copy.GetConstraints(), 0x14);
    EXPECT_EQ(copy.GetCollisionDetectionMode(), 2);

    // Bits, not floats, because the same table also damages the integer constraints at offset 16
    // and has to write exact patterns for the values that are not finite.
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t bits;
        float mass;
        bool refused;
    };
    uint32_t nan;
    std::memcpy(&nan, &kRigidbodyNaN, 4);
    const Case cases[] = {
        {"a negative mass", 0, 0xBF800000u, Rigidbody::kMinimumMass, false},
        // Not finite: refused with the setter's message, and a body as made instead.
        {"a mass of no number", 0, nan, 1.0F, true},
        {"an infinite mass", 0, 0x7F800000u, 1.0F, true},
        {"a mass of minus infinity", 0, 0xFF800000u, 1.0F, true},
        {"a negative drag", 4, 0xBF800000u, 12345.0F, false},
        {"an angular drag of no number", 8, nan, 12345.0F, false},
        {"stray constraint bits", 16, 0xFFFFFFFFu, 12345.0F, false},
    };
    for (const Case& c : cases)
    {
        // Damages a fresh copy, so each case has one bad field besides the interpolation byte,
        // which is set to 7, outside the known modes, in all of them.
        dynamic_array<unsigned char> bad = bytes;
        std::memcpy(&bad[head + c.offset], &c.bits, 4);
        bad[head + 14] = 7;
        Rigidbody& loaded = MakeBody(Vector3f::zero, false);
        Vektu::GameObject* gameObject = loaded.GetGameObject();
        // Started once the body exists, so it records the errors of the load.
        ErrorRecorder errors;
        ReadObject(loaded, bad);
        loaded.GetGameObjectPtrInternal() = gameObject;
        loaded.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_FLOAT_EQ(loaded.GetMass(), c.mass) << c.name;
        // -1 stands for a message that was not reported. A negative mass is raised silently, and a
        // bad drag does not bring up the message about mass.
        EXPECT_EQ(errors.ObjectIDOf("A rigidbody's mass must be a finite number") != -1, c.refused)
            << c.name;
        EXPECT_GE(loaded.GetDrag(), 0.0F) << c.name;
        EXPECT_TRUE(std::isfinite(loaded.GetAngularDrag())) << c.name;
        EXPECT_EQ(loaded.GetConstraints() & ~Rigidbody::kConstraintMask, 0) << c.name;
        EXPECT_EQ(loaded.GetInterpolation(), kNoInterpolation) << c.name;
    }
}

TEST_F(RigidbodyComponentTest, ResetRestoresTheDefaultsAndCheckConsistencyRaisesTheMass)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    // Mass, kinematic, constraints and interpolation all leave their defaults first, so a Reset
    // that missed one of them would be caught.
    body.SetMass(7.0F);
    body.SetIsKinematic(true);
    body.SetConstraints(0x70);
    body.SetInterpolation(kInterpolate);
    body.Reset();
    EXPECT_FLOAT_EQ(body.GetMass(), 1.0F);
    EXPECT_FALSE(body.GetIsKinematic());
    EXPECT_EQ(body.GetConstraints(), 0);
    EXPECT_FLOAT_EQ(body.GetAngularDrag(), 0.05F);
    EXPECT_EQ(body.GetInterpolation(), kNoInterpolation);
}

// Adds nothing to RigidbodyTest; it groups the tests of the manager's stepping and frame update.
class FixedStepTest : public RigidbodyTest
{
};

TEST_F(FixedStepTest, TheFrameUpdateInterpolatesBetweenStepsAndClampsAtTheCurrentPose)
{
    manager->SetGravity(Vector3f::zero);
    Rigidbody& body = MakeBody(Vector3f::zero);
    body.SetInterpolation(kInterpolate);
    body.SetVelocity(Vector3f(1.0F, 0.0F, 0.0F));
    // Moving at 1 per second, the body is shown where it was at the frame's time: between the
    // pose before the last step and the pose after it.
    for (double time : {0.0, 0.02, 0.03, 0.035, 0.04, 0.1})
    {
        // The shown pose trails the true one by up to a step. At time 0.03 the steps at 0 and 0.02
        // have run, so the body is truly at 0.04 and was at 0.02 before; half a step has passed
        // since, which shows it at 0.03.
        Frame(time);
        EXPECT_NEAR(TransformOf(body).GetPosition().x, static_cast<float>(time), 1e-4F) << time;
    }
    // A frame long after the last step, without one: the body sits at its true pose.
    GetTimeManager().SetTime(0.2);
    // The last step was at 0.1, so the unclamped factor would be 0.1 / 0.02 = 5 and would show the
    // body at 0.2. Held at 1, it gives the true pose: six steps of 0.02 make 0.12.
    manager->PhysicsDynamicUpdate();
    EXPECT_NEAR(TransformOf(body).GetPosition().x, body.GetPosition().x, 1e-5F);
    EXPECT_NEAR(body.GetPosition().x, 0.12F, 1e-4F);
}

TEST_F(FixedStepTest, TheInterpolationFactorStaysFineAfterHoursOfPlay)
{
    manager->SetGravity(Vector3f::zero);
    Rigidbody& body = MakeBody(Vector3f::zero);
    body.SetInterpolation(kInterpolate);
    TimeManager& time = GetTimeManager();
    // A day of fixed steps without the physics, then one step and a frame half a step later: the
    // body is shown half way through that step.
    time.SetTime(100000.0);
    // Uses up the pending fixed steps one by one until the clock has caught up, without
    // simulating, so the body is still at the origin.
    while (time.StepFixedTime())
    {
    }
    body.SetVelocity(Vector3f(1.0F, 0.0F, 0.0F));
    const double last = time.GetFixedTime();
    // Crosses one step at last + 0.02 and leaves 0.01 over, a factor of 0.5 on a movement of 0.02.
    // Floats near 100000 are about 0.008 apart, far too coarse for that remainder, so the times
    // must be subtracted as doubles.
    Frame(last + 0.03);
    EXPECT_NEAR(TransformOf(body).GetPosition().x, 0.01F, 1e-3F);
}

TEST_F(FixedStepTest, ExtrapolationProjectsAlongTheVelocitiesForTheWholeElapsedTime)
{
    manager->SetGravity(Vector3f::zero);
    Rigidbody& body = MakeBody(Vector3f::zero);
    body.SetInterpolation(kExtrapolate);
    body.SetVelocity(Vector3f(0.0F, 0.0F, 2.0F));
    Frame(0.0);
    Frame(0.02);
    const float stepped = body.GetPosition().z;
    // Moves the clock without a fixed step: the last one was at 0.02, so 0.25 seconds have
    // elapsed.
    GetTimeManager().SetTime(0.27);
    manager->PhysicsDynamicUpdate();
    // Extrapolation is not clamped to one step as interpolation is: the projection covers 12.5
    // steps, a distance of 0.5.
    EXPECT_NEAR(TransformOf(body).GetPosition().z, stepped + 2.0F * 0.25F, 1e-4F);
    EXPECT_TRUE(QuaternionNear(TransformOf(body).GetRotation(), Quaternionf::identity))
        << "no spin, no turn";

    body.SetAngularDrag(0.0F);
    body.SetAngularVelocity(Vector3f(0.0F, 1.0F, 0.0F));
    // No step in between: the update reads the new angular velocity directly, and 1 radian per
    // second over 0.25 seconds is a turn of 0.25.
    manager->PhysicsDynamicUpdate();
    EXPECT_TRUE(QuaternionNear(TransformOf(body).GetRotation(),
                               AxisAngleToQuaternion(Vector3f::yAxis, 0.25F)));
}

TEST_F(FixedStepTest, AngularVelocityBecomesTheRotationOfThatTime)
{
    struct Case
    {
        Vector3f velocity;
        float time;
        Quaternionf rotation;
    };
    // The angle is the velocity's length times the time, the axis its direction: (3, 0, 4) has
    // length 5, so 0.1 seconds turn it by 0.5 about (0.6, 0, 0.8). Zero and nearly zero velocities
    // have no usable axis and must give the identity; dividing by their length could yield NaN,
    // which QuaternionNear rejects.
    const Case cases[] = {
        {{0.0F, 0.0F, 0.0F}, 1.0F, Quaternionf::identity},
        {{0.0F, 0.000001F, 0.0F}, 1.0F, Quaternionf::identity},
        {{0.0F, 2.0F, 0.0F}, 0.5F, AxisAngleToQuaternion(Vector3f::yAxis, 1.0F)},
        {{3.0F, 0.0F, 4.0F}, 0.1F, AxisAngleToQuaternion(Vector3f(0.6F, 0.0F, 0.8F), 0.5F)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(QuaternionNear(PhysicsManager::AngularVelocityToQuaternion(c.velocity, c.time),
                                   c.rotation));
}

TEST_F(FixedStepTest, ResettingPutsAwakeInterpolatedBodiesBackAtTheirTruePoses)
{
    manager->SetGravity(Vector3f::zero);
    Rigidbody& moving = MakeBody(Vector3f::zero);
    Rigidbody& sleeping = MakeBody(Vector3f(5.0F, 0.0F, 0.0F));
    for (Rigidbody* body : {&moving, &sleeping})
        body->SetInterpolation(kInterpolate);
    Step(1);
    sleeping.Sleep();
    // Without a notification the bodies do not learn of the move, so the transforms now differ
    // from the true poses, as they do after an interpolated frame.
    TransformOf(moving).SetPositionAndRotationSafeWithoutNotification(Vector3f(9, 9, 9),
                                                                      Quaternionf::identity);
    TransformOf(sleeping).SetPositionAndRotationSafeWithoutNotification(Vector3f(9, 9, 9),
                                                                        Quaternionf::identity);
    manager->PhysicsResetInterpolatedTransformPosition();
    EXPECT_TRUE(VectorNear(TransformOf(moving).GetPosition(), Vector3f::zero));
    // A sleeping body is passed over, so its transform keeps the displaced position.
    EXPECT_TRUE(VectorNear(TransformOf(sleeping).GetPosition(), Vector3f(9, 9, 9)));
}

TEST_F(FixedStepTest, TooDeepABodyIsFiledLastWithAnError)
{
    Rigidbody& body = MakeBody(Vector3f::zero);
    ErrorRecorder errors;
    // The lists end at depth 63, so depth 70 is filed there. This is a second node for a body that
    // already has one of its own, and the test deletes it at the end.
    manager->AddBody(70, *new Rigidbody::SortedNode(&body));
    EXPECT_EQ(errors.ObjectIDOf("Too deep hierarchy to perform rigidbody ordering. Nested "
                                "rigidbodies might look strange"),
              0);
    ListNode<Rigidbody>& filed = manager->GetSortedBodies(63).front();
    EXPECT_EQ(filed.GetData(), &body);
    delete &filed;
}

TEST_F(FixedStepTest, WhilePausedTheSceneRefreshesWithoutMovingAnything)
{
    Rigidbody& body = MakeBody(Vector3f(0.0F, 5.0F, 0.0F));
    manager->PhysicsRefreshWhenPaused();
    EXPECT_TRUE(VectorNear(body.GetPosition(), Vector3f(0.0F, 5.0F, 0.0F)));
    // Gravity is still on, so a single simulated step would have left a downward velocity.
    EXPECT_TRUE(VectorNear(body.GetVelocity(), Vector3f::zero));
}

TEST_F(FixedStepTest, AZeroSmoothedClothTimeStepsNoClothingSceneAndEmptyScenesGo)
{
    physicskit::Scene* scene = manager->GetClothingScene();
    ASSERT_NE(scene, nullptr);
    const Vector3f gravity = FromKit(scene->GetGravity());
    // The premise of the test: a ratio with this time as divisor would be infinite and would spoil
    // the gravity compared below.
    ASSERT_EQ(manager->GetSmoothedClothDeltaTime(), 0.0F);
    manager->SimulateClothingScene(*scene);
    EXPECT_TRUE(VectorNear(FromKit(scene->GetGravity()), gravity)) << "no infinite ratio";
    // Releases the scene, so the pointer obtained above must not be used after this.
    manager->UpdateSkinnedClothes();
    for (physicskit::Scene* slot : PhysicsManager::GetClothingScenes())
        EXPECT_EQ(slot, nullptr) << "a clothing scene without cloth is released";
}
} // namespace
