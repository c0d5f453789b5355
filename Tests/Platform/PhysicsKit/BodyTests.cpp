/*
 * Tests of rigid bodies in a physics scene: falling and sleeping, saving, mass, forces, flags,
 * kinematic motion, damping and sweeps. Each test builds actors in the scene of the fixture,
 * changes them through their setters, advances the scene by steps or seconds and compares the
 * result with values worked out by hand. Gravity is switched off wherever it would blur a velocity
 * or position. Refused calls are seen through the fixture's error sink, which is cleared first
 * where an older error could be mistaken for the expected one.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <limits>

using namespace physicskit;

namespace
{

// Takes shape and size from the defaults of ShapeDescription. The edges are one unit long, so such
// a box rests on the ground with its centre at 0.5.
ShapeDescription UnitBox(const Vec3& offset = Vec3())
{
    ShapeDescription box;
    box.localPose.position = offset;
    return box;
}

bool Near(const Vec3& a, const Vec3& b, float tolerance)
{
    return Length(a - b) <= tolerance;
}
} // namespace

class PhysicsKitBody : public KitTest
{
protected:
    // A unit box with a body of the description at the position.
    Actor* AddBodyOf(const BodyDescription& body, const Vec3& position,
                     const ShapeDescription& shape = UnitBox())
    {
        ActorDescription actor;
        actor.body = &body;
        actor.pose.position = position;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return scene->CreateActor(actor);
    }

    // Unit inertia, no damping.
    static BodyDescription Body(float mass)
    {
        BodyDescription body;
        body.mass = mass;
        body.massSpaceInertia = Vec3{1.0f, 1.0f, 1.0f};
        body.angularDamping = 0.0f;
        return body;
    }
};

TEST_F(PhysicsKitBody, ABodyFallsUnderGravityRestsOnTheGroundAndFallsAsleep)
{
    AddGround();
    // Set 20 units aside so that it never meets the box.
    Actor* faller = AddBodyOf(Body(1.0f), Vec3{20.0f, 100.0f, 0.0f});
    Actor* box = AddBodyOf(Body(1.0f), Vec3{0.0f, 2.0f, 0.0f});
    RunSeconds(1.0f);
    // 4.9 is 0.5 * 9.8 * 1² for one second of free fall; the tolerance leaves room for the error
    // of moving in steps.
    EXPECT_NEAR(100.0f - faller->GetGlobalPose().position.y, 4.9f, 0.15f);
    RunSeconds(2.0f);
    EXPECT_NEAR(box->GetGlobalPose().position.y, 0.5f, 0.03f);
    EXPECT_TRUE(box->IsSleeping());
    // After three seconds it has fallen about 44 of its 100 units and is still moving.
    EXPECT_FALSE(faller->IsSleeping());
}

TEST_F(PhysicsKitBody, ASavedBodyIsMadeAgainInAnotherSceneWithItsState)
{
    BodyDescription original = Body(3.0f);
    original.linearDamping = 0.25f;
    original.angularDamping = 0.5f;
    original.maxAngularVelocity = 12.0f;
    original.sleepLinearVelocity = 0.3f;
    original.solverIterationCount = 9;
    // Added to the default flags instead of replacing them.
    original.flags |= kBodyFrozenPositionZ | kBodyDisableGravity;
    original.massLocalPose.position = Vec3{0.0f, 0.25f, 0.0f};
    original.massSpaceInertia = Vec3{2.0f, 3.0f, 4.0f};
    Actor* live = AddBodyOf(original, Vec3{0.0f, 10.0f, 0.0f});
    live->SetLinearVelocity(Vec3{1.0f, 2.0f, 3.0f});

    BodyDescription saved;
    live->SaveBodyToDescription(&saved);
    EXPECT_TRUE(saved.IsValid());
    Scene* other = sdk->CreateScene(SceneDescription());
    ActorDescription again;
    // A pointer, not a copy: whatever is saved into this description later is what the next
    // CreateActor sees. The box is a named variable for the same reason, as it is used for two
    // actors.
    again.body = &saved;
    const ShapeDescription box = UnitBox();
    again.shapes = &box;
    again.shapeCount = 1;
    Actor* copy = other->CreateActor(again);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetMass(), 3.0f);
    EXPECT_FLOAT_EQ(copy->GetLinearDamping(), 0.25f);
    EXPECT_FLOAT_EQ(copy->GetAngularDamping(), 0.5f);
    EXPECT_FLOAT_EQ(copy->GetMaxAngularVelocity(), 12.0f);
    EXPECT_FLOAT_EQ(copy->GetSleepLinearVelocity(), 0.3f);
    EXPECT_FLOAT_EQ(copy->GetSleepAngularVelocity(), 0.14f) << "-1 stands for the SDK's";
    EXPECT_EQ(copy->GetSolverIterationCount(), 9);
    EXPECT_EQ(copy->GetBodyFlags(), original.flags);
    EXPECT_TRUE(Near(copy->GetCMassLocalPose().position, Vec3{0.0f, 0.25f, 0.0f}, 1e-6f));
    EXPECT_TRUE(Near(copy->GetMassSpaceInertiaTensor(), Vec3{2.0f, 3.0f, 4.0f}, 1e-6f));
    EXPECT_TRUE(Near(copy->GetLinearVelocity(), Vec3{1.0f, 2.0f, 0.0f}, 1e-6f))
        << "the frozen axis keeps no velocity";
    EXPECT_FALSE(copy->IsSleeping());

    live->PutToSleep();
    // Overwrites the description that again points to, so the actor made below comes from the
    // sleeping state without again being touched. A wake-up counter of 0 is what marks it as
    // asleep.
    live->SaveBodyToDescription(&saved);
    EXPECT_EQ(saved.wakeUpCounter, 0.0f);
    EXPECT_TRUE(other->CreateActor(again)->IsSleeping()) << "a sleeping body is made asleep";
    sdk->ReleaseScene(*other);
}

TEST_F(PhysicsKitBody, MassFromShapesFindsTheCentreAndAxesAndKeepsTheActorAndShapesInPlace)
{
    const ShapeDescription shapes[] = {UnitBox(Vec3{-1.0f, 0.0f, 0.0f}),
                                       UnitBox(Vec3{1.0f, 0.0f, 0.0f})};
    ActorDescription description;
    description.dynamic = true;
    description.pose.position = Vec3{0.0f, 5.0f, 0.0f};
    description.shapes = shapes;
    description.shapeCount = 2;
    Actor* dumbbell = scene->CreateActor(description);
    // Shifts the centre of mass into the left box. Only the mass frame may move; the actor's pose
    // and its shapes have to stay where they are.
    dumbbell->SetCMassOffsetLocalPosition(Vec3{-1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Near(dumbbell->GetGlobalPose().position, Vec3{0.0f, 5.0f, 0.0f}, 1e-5f));
    EXPECT_TRUE(
        Near(dumbbell->GetShape(1)->GetGlobalPose().position, Vec3{1.0f, 5.0f, 0.0f}, 1e-5f));

    // The first argument is a density and the second a total mass, and the one that is zero is
    // left out of account. Here the total is 4, so each cube gets 2; further down a density of 0.5
    // over two units of volume gives 1.
    dumbbell->UpdateMassFromShapes(0.0f, 4.0f);
    EXPECT_FLOAT_EQ(dumbbell->GetMass(), 4.0f);
    EXPECT_TRUE(Near(dumbbell->GetCMassLocalPose().position, Vec3(), 1e-5f));
    EXPECT_TRUE(Near(dumbbell->GetCMassGlobalPosition(), Vec3{0.0f, 5.0f, 0.0f}, 1e-5f));
    // Nothing fixes which principal axis comes first, so the smallest and the largest moment are
    // compared instead of x, y and z.
    const Vec3 inertia = dumbbell->GetMassSpaceInertiaTensor();
    // Two unit cubes of 2 each: 2/6 about their own centres plus 2 * 1^2 about the y and z axes.
    EXPECT_NEAR(std::fmin(std::fmin(inertia.x, inertia.y), inertia.z), 4.0f / 6.0f, 1e-3f);
    EXPECT_NEAR(std::fmax(std::fmax(inertia.x, inertia.y), inertia.z), 4.0f / 6.0f + 4.0f, 1e-3f);

    dumbbell->UpdateMassFromShapes(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(dumbbell->GetMass(), 1.0f) << "two unit cubes of density 0.5";

    // A spin about the centre of mass turns the actor about the middle of the two boxes.
    scene->SetGravity(Vec3());
    dumbbell->SetAngularVelocity(Vec3{0.0f, 1.0f, 0.0f});
    // Ten steps of 0.02 s turn the actor by 0.2 rad. Were the centre of mass still one unit to the
    // side, its origin would have moved by about 0.2, far beyond the tolerance.
    Run(10);
    EXPECT_TRUE(Near(dumbbell->GetGlobalPose().position, Vec3{0.0f, 5.0f, 0.0f}, 1e-4f));
}

TEST_F(PhysicsKitBody, AMassThatIsNotPositiveAndFiniteIsRefusedAndTheBodyStaysDynamic)
{
    Actor* body = AddBodyOf(Body(2.0f), Vec3{0.0f, 10.0f, 0.0f});
    for (float mass : {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity()})
    {
        // Cleared for every value, so each one has to raise its own error.
        sink.Clear();
        body->SetMass(mass);
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter)) << mass;
        EXPECT_FLOAT_EQ(body->GetMass(), 2.0f) << mass;
    }
    Run(10);
    // Shows that a refused mass did not turn the body static or stop it.
    EXPECT_LT(body->GetGlobalPose().position.y, 10.0f) << "still falls";
    BodyDescription massless = Body(0.0f);
    // When a body is created, a mass of zero makes the whole actor fail, whereas the setter above
    // just keeps the old mass.
    EXPECT_EQ(AddBodyOf(massless, Vec3()), nullptr);
}

TEST_F(PhysicsKitBody, EachForceModeChangesTheVelocityAsItSays)
{
    // A body of mass 2 and unit inertia in weightlessness pushed with (1, 0, 0), then turned
    // with (0, 1, 0), before one step of 0.02 s each.
    struct Case
    {
        ForceMode mode;
        float velocity;
        float spin;
    };
    // The push is 1 and the mass 2. A force acts over the step and gives 1/2 * step, an impulse
    // gives 1/2 at once, a velocity change ignores the mass and gives 1, and an acceleration
    // ignores it but acts over the step. The inertia is 1, so the spin column shows only whether
    // the step length counts.
    const Case cases[] = {
        {kForceModeForce, 0.5f * kStep, kStep},       {kForceModeImpulse, 0.5f, 1.0f},
        {kForceModeVelocityChange, 1.0f, 1.0f},       {kForceModeSmoothImpulse, 0.5f, 1.0f},
        {kForceModeSmoothVelocityChange, 1.0f, 1.0f}, {kForceModeAcceleration, kStep, kStep},
    };
    scene->SetGravity(Vec3());
    for (const Case& c : cases)
    {
        Actor* body = AddBodyOf(Body(2.0f), Vec3());
        body->AddForce(Vec3{1.0f, 0.0f, 0.0f}, c.mode);
        Run(1);
        EXPECT_NEAR(body->GetLinearVelocity().x, c.velocity, 1e-5f) << c.mode;
        // Clears what the first push left, so the torque is measured from rest.
        body->SetLinearVelocity(Vec3());
        body->SetAngularVelocity(Vec3());
        body->AddTorque(Vec3{0.0f, 1.0f, 0.0f}, c.mode);
        Run(1);
        EXPECT_NEAR(body->GetAngularVelocity().y, c.spin, 1e-5f) << c.mode;
        // The next body is made at the same place and would overlap this one.
        scene->ReleaseActor(*body);
    }
}

TEST_F(PhysicsKitBody, ForcesInTheActorsFrameAndAtAPointTurnWithTheBody)
{
    scene->SetGravity(Vec3());
    Actor* body = AddBodyOf(Body(1.0f), Vec3());
    // A quarter turn about y carries the actor's x axis to -z, hence the velocity expected below.
    body->SetGlobalOrientation(RotationY(static_cast<float>(M_PI) / 2.0f));
    body->AddLocalForce(Vec3{1.0f, 0.0f, 0.0f}, kForceModeVelocityChange);
    // Read without a step in between: this mode, like the impulse below, changes the velocity at
    // once.
    EXPECT_TRUE(Near(body->GetLinearVelocity(), Vec3{0.0f, 0.0f, -1.0f}, 1e-5f));
    body->SetLinearVelocity(Vec3());
    body->AddForceAtPos(Vec3{0.0f, 0.0f, 1.0f}, Vec3{1.0f, 0.0f, 0.0f}, kForceModeImpulse);
    EXPECT_TRUE(Near(body->GetLinearVelocity(), Vec3{0.0f, 0.0f, 1.0f}, 1e-5f));
    // The turning impulse is lever times push: (1, 0, 0) x (0, 0, 1) = (0, -1, 0), and with unit
    // inertia that is the spin.
    EXPECT_NEAR(body->GetAngularVelocity().y, -1.0f, 1e-5f) << "a push beside the centre turns";
    // A point one unit along x moves with the spin and the drift.
    EXPECT_TRUE(
        Near(body->GetPointVelocity(Vec3{1.0f, 0.0f, 0.0f}), Vec3{0.0f, 0.0f, 2.0f}, 1e-5f));
    EXPECT_TRUE(
        Near(body->GetLocalPointVelocity(Vec3{0.0f, 0.0f, 1.0f}), Vec3{0.0f, 0.0f, 2.0f}, 1e-4f))
        << "the same point in the turned actor's frame";
}

TEST_F(PhysicsKitBody, FlagsSwitchGravityFreezeAxesAndMakeABodyKinematic)
{
    BodyDescription weightless = Body(1.0f);
    weightless.flags |= kBodyDisableGravity;
    Actor* floating = AddBodyOf(weightless, Vec3{0.0f, 10.0f, 0.0f});
    Actor* pinned = AddBodyOf(Body(1.0f), Vec3{5.0f, 10.0f, 0.0f});
    // Both y axes are frozen, so gravity cannot move the body and the torque about y, applied
    // after this, must leave no spin.
    pinned->RaiseBodyFlag(kBodyFrozenPositionY | kBodyFrozenRotationY);
    pinned->AddTorque(Vec3{0.0f, 5.0f, 0.0f}, kForceModeVelocityChange);
    Actor* kinematic = AddBodyOf(Body(1.0f), Vec3{10.0f, 10.0f, 0.0f});
    kinematic->RaiseBodyFlag(kBodyKinematic);
    kinematic->AddForce(Vec3{100.0f, 0.0f, 0.0f}, kForceModeImpulse);
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(floating->GetGlobalPose().position.y, 10.0f);
    EXPECT_FLOAT_EQ(pinned->GetGlobalPose().position.y, 10.0f);
    EXPECT_EQ(pinned->GetAngularVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(kinematic->GetGlobalPose().position.y, 10.0f) << "no gravity, no force";
    EXPECT_FLOAT_EQ(kinematic->GetGlobalPose().position.x, 10.0f);

    floating->ClearBodyFlag(kBodyDisableGravity);
    // The floating body has rested for 0.5 s, longer than the 0.4 s the kit keeps a resting body
    // awake, so clearing the flag is followed by a wake-up. Half a second of fall is then about
    // 1.2 units, which brings it below 9.
    floating->WakeUp();
    kinematic->ClearBodyFlag(kBodyKinematic);
    RunSeconds(0.5f);
    EXPECT_LT(floating->GetGlobalPose().position.y, 9.0f);
    EXPECT_LT(kinematic->GetGlobalPose().position.y, 9.0f) << "dynamic again, it falls";
    EXPECT_FLOAT_EQ(kinematic->GetMass(), 1.0f) << "the mass was kept";
}

TEST_F(PhysicsKitBody, AKinematicBodyReachesItsTargetDuringTheStepAndPushesWhatItMeets)
{
    AddGround();
    Actor* pusher = AddBodyOf(Body(1.0f), Vec3{0.0f, 0.5f, 0.0f});
    pusher->RaiseBodyFlag(kBodyKinematic);
    // The pusher's face is at 0.5 and the crate's at 0.7. The first move, by 0.3, carries the
    // pusher 0.1 past that face, so contact begins there.
    Actor* crate = AddBodyOf(Body(1.0f), Vec3{1.2f, 0.5f, 0.0f});
    Run(5);
    pusher->MoveGlobalPosition(Vec3{0.3f, 0.5f, 0.0f});
    EXPECT_FLOAT_EQ(pusher->GetGlobalPose().position.x, 0.0f) << "not before the step";
    Run(1);
    EXPECT_NEAR(pusher->GetGlobalPose().position.x, 0.3f, 1e-5f);
    // A kinematic body gets the velocity that covers the distance in one step. That velocity lasts
    // for the step alone and is gone in the next one without a target.
    EXPECT_NEAR(pusher->GetLinearVelocity().x, 0.3f / kStep, 1e-3f);
    Run(1);
    EXPECT_NEAR(pusher->GetLinearVelocity().x, 0.0f, 1e-5f) << "no target, no motion";
    for (int step = 1; step <= 25; ++step)
    {
        // A target holds for one step, so it is given anew before each. The last is 0.3 + 0.04 *
        // 25 = 1.3.
        pusher->MoveGlobalPosition(Vec3{0.3f + 0.04f * static_cast<float>(step), 0.5f, 0.0f});
        Run(1);
    }
    EXPECT_GT(crate->GetGlobalPose().position.x, 1.8f) << "pushed along";
    EXPECT_NEAR(pusher->GetGlobalPose().position.x, 1.3f, 1e-4f) << "and never pushed back";

    sink.Clear();
    // The crate is dynamic, and only a kinematic body may be given a target; the call is answered
    // with an error.
    crate->MoveGlobalPosition(Vec3());
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "kinematic"));
}

TEST_F(PhysicsKitBody, DampingAndTheMaximumSpinSlowABody)
{
    scene->SetGravity(Vec3());
    BodyDescription damped = Body(1.0f);
    damped.linearDamping = 2.0f;
    damped.angularDamping = 0.0f;
    Actor* body = AddBodyOf(damped, Vec3());
    body->SetLinearVelocity(Vec3{1.0f, 0.0f, 0.0f});
    body->SetMaxAngularVelocity(3.0f);
    body->SetAngularVelocity(Vec3{0.0f, 10.0f, 0.0f});
    Run(1);
    // One step of damping 2 takes away the share 2 * step: with 0.02 s that leaves 0.96.
    EXPECT_NEAR(body->GetLinearVelocity().x, 1.0f - 2.0f * kStep, 1e-5f);
    // 10 was asked for, and the limit set just before it cuts the spin to 3.
    EXPECT_NEAR(body->GetAngularVelocity().y, 3.0f, 1e-4f);
    sink.Clear();
    body->SetLinearDamping(-1.0f);
    body->SetMaxAngularVelocity(kNaN);
    // Exactly one error for each refused setter, and the damping keeps its earlier value.
    EXPECT_EQ(sink.errors.size(), 2u);
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2.0f);
}

TEST_F(PhysicsKitBody, SleepingAndWakingFollowTheWakeUpCounter)
{
    scene->SetGravity(Vec3());
    Actor* body = AddBodyOf(Body(1.0f), Vec3());
    body->PutToSleep();
    EXPECT_TRUE(body->IsSleeping());
    // The last argument tells whether the push may wake the body.
    body->AddForce(Vec3{1.0f, 0.0f, 0.0f}, kForceModeForce, false);
    EXPECT_TRUE(body->IsSleeping()) << "a push that does not wake";
    // A counter of 2 s keeps even a motionless body awake: it is still up after 1.5 s and asleep
    // by 2.5 s.
    body->WakeUp(2.0f);
    EXPECT_FALSE(body->IsSleeping());
    RunSeconds(1.5f);
    EXPECT_FALSE(body->IsSleeping()) << "at rest but the counter runs";
    RunSeconds(1.0f);
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    RunSeconds(0.2f);
    EXPECT_FALSE(body->IsSleeping());
    RunSeconds(0.4f);
    EXPECT_TRUE(body->IsSleeping()) << "the kit's counter is 0.4 s";
    body->SetSolverIterationCount(0);
    // Zero iterations are not taken over; 4 is read back instead, while 12 is accepted as given.
    EXPECT_EQ(body->GetSolverIterationCount(), 4);
    body->SetSolverIterationCount(12);
    EXPECT_EQ(body->GetSolverIterationCount(), 12);
}

TEST_F(PhysicsKitBody, AnActorWithoutCollisionFallsThroughTheGround)
{
    AddGround();
    Actor* ghost = AddBodyOf(Body(1.0f), Vec3{0.0f, 1.0f, 0.0f});
    ghost->RaiseActorFlag(kActorDisableCollision);
    RunSeconds(1.0f);
    // A second of free fall from y = 1 ends near -3.9, where the ground would have held the box at
    // 0.5.
    EXPECT_LT(ghost->GetGlobalPose().position.y, -1.0f);
}

TEST_F(PhysicsKitBody, ASweptActorReportsTheFirstOrEveryShapeItsShapesMeet)
{
    AddGround();
    scene->SetGravity(Vec3());
    // Two shapes, one a trigger that sweeps nothing; boxes to its right, one static.
    const ShapeDescription shapes[] = {UnitBox(), UnitBox(Vec3{0.0f, 3.0f, 0.0f})};
    ActorDescription description;
    description.dynamic = true;
    description.pose.position = Vec3{0.0f, 2.0f, 0.0f};
    description.shapes = shapes;
    description.shapeCount = 2;
    Actor* swept = scene->CreateActor(description);
    // Made a trigger only after creation, so the flag has to take effect on a live shape.
    swept->GetShape(1)->SetFlag(kShapeTriggerFlags, true);
    Actor* near = AddBodyOf(Body(1.0f), Vec3{3.0f, 2.0f, 0.0f});
    Actor* far = AddBodyOf(Body(1.0f), Vec3{6.0f, 2.0f, 0.0f});
    ShapeDescription wallShape = UnitBox();
    ActorDescription wall;
    wall.pose.position = Vec3{9.0f, 2.0f, 0.0f};
    wall.shapes = &wallShape;
    wall.shapeCount = 1;
    Actor* statics = scene->CreateActor(wall);

    SweepHit hits[kMaxSweepHits];
    ASSERT_EQ(swept->LinearSweep(Vec3{10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepDynamics, hits,
                                 kMaxSweepHits),
              1);
    EXPECT_EQ(hits[0].shape, near->GetShape(0));
    // The distance is a fraction of the motion. Between the facing sides at 0.5 and 2.5 lie 2
    // units, and 2 of 10 is 0.2. The normal points back against the sweep.
    EXPECT_NEAR(hits[0].t, 0.2f, 0.01f);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 0.02f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);

    const int all =
        swept->LinearSweep(Vec3{10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepDynamics | kSweepAllHits,
                           hits, kMaxSweepHits);
    ASSERT_EQ(all, 3) << "the ground below is not in the way";
    // The hits come in order of distance: the nearest box, the one at 6, then the wall at 9. The
    // swept actor does not report its own shapes.
    EXPECT_EQ(hits[1].shape, far->GetShape(0));
    EXPECT_EQ(hits[2].shape, statics->GetShape(0));
    // Without the dynamic flag the two boxes in front are passed over and only the wall is left.
    EXPECT_EQ(swept->LinearSweep(Vec3{10.0f, 0.0f, 0.0f}, kSweepStatics | kSweepAllHits, hits, 2),
              1);
    EXPECT_EQ(hits[0].shape, statics->GetShape(0));
    EXPECT_EQ(swept->LinearSweep(Vec3{10.0f, 0.0f, 0.0f},
                                 kSweepStatics | kSweepDynamics | kSweepAllHits, hits, 2),
              2)
        << "no more than the room given";
    EXPECT_EQ(swept->LinearSweep(Vec3{0.0f, 0.0f, 10.0f}, kSweepStatics | kSweepDynamics, hits, 1),
              0);
    // A motion that is not finite is refused with an error and reports no hits, so the count alone
    // does not tell it from a sweep that met nothing.
    EXPECT_EQ(swept->LinearSweep(Vec3{kNaN, 0.0f, 0.0f}, kSweepStatics, hits, 1), 0);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "sweep"));
}
