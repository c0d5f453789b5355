/*
 * Exercises a scene as a user of the kit sees it: how it divides time, what it counts and which
 * input it turns down. A step takes two calls, Simulate and then FetchResults, and a second
 * Simulate is refused until the first has been fetched. The tests share the scene, the SDK and the
 * error sink of the base fixture. A refusal is mostly checked from two sides: the report that
 * reaches the sink, and the old value or count that must still be there. The sink collects
 * reports, so it is cleared where an earlier one could satisfy the check.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <limits>

using namespace physicskit;

class PhysicsKitScene : public KitTest
{
};

TEST_F(PhysicsKitScene, ElapsedTimeIsCutIntoEqualSubstepsUpToTheLimit)
{
    // A free fall from rest: after n equal sub-steps of h the body falls g h^2 n(n+1)/2 (each
    // sub-step moves by the speed it ends with).
    struct Case
    {
        const char* name;
        // The sub-step count is the elapsed time over maxTimestep, rounded up and capped at
        // maxIterations. The elapsed time is then shared out equally, unless the cap was reached.
        // For 0.12 with a maximum of 0.1 that gives two steps of 0.06, not one of 0.1 and one of
        // 0.02.
        float maxTimestep;
        int maxIterations;
        float elapsed;
        int substeps;
        float substep;
    };
    const Case cases[] = {
        {"the fixed step is one step", 1.0f, 8, 0.02f, 1, 0.02f},
        {"a long step is cut in five", 0.1f, 8, 0.5f, 5, 0.1f},
        {"time beyond the last sub-step is dropped", 0.1f, 8, 2.0f, 8, 0.1f},
        {"a step just over the maximum takes two", 0.1f, 8, 0.12f, 2, 0.06f},
    };
    for (const Case& c : cases)
    {
        // With a maximum of 0.1 and 8 iterations, 2.0 seconds would need 20 sub-steps. Only 8 run,
        // so the body moves for 0.8 seconds and the other 1.2 are lost, not carried into the next
        // call.
        scene->SetTiming(c.maxTimestep, c.maxIterations, kTimestepVariable);
        Actor* body = AddSphere(Vec3{0.0f, 100.0f, 0.0f}, 0.5f);
        ASSERT_TRUE(scene->Simulate(c.elapsed));
        ASSERT_TRUE(scene->FetchResults(true));
        const float time = c.substep * c.substeps;
        // Position depends on the number of sub-steps while the final speed does not. Five steps
        // of 0.1 fall 0.15 g, where a single step of 0.5 would fall 0.25 g, so this check tells
        // the two apart.
        const float fall = -kGravity * c.substep * c.substep * c.substeps * (c.substeps + 1) / 2;
        EXPECT_NEAR(body->GetLinearVelocity().y, kGravity * time, 1e-3f) << c.name;
        EXPECT_NEAR(100.0f - body->GetGlobalPose().position.y, fall, 1e-3f) << c.name;
        // The next case starts its body at the same place, so this one has to go first or the two
        // would overlap.
        scene->ReleaseActor(*body);
    }
}

TEST_F(PhysicsKitScene, GravityAndTimingAreKeptAndRefusedWhenNotValid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    scene->SetGravity(Vec3{1.0f, 2.0f, 3.0f});
    // One bad component refuses the whole vector: z still reads 3 afterwards, not the 0 passed
    // here.
    scene->SetGravity(Vec3{nan, 0.0f, 0.0f});
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "gravity"));
    EXPECT_EQ(scene->GetGravity().z, 3.0f);

    struct Case
    {
        float step;
        int iterations;
        int method;
    };
    // The last row has a step and a count that are accepted elsewhere, so its method 0 alone must
    // cause the refusal.
    const Case refused[] = {{0.0f, 8, 1}, {-1.0f, 8, 1}, {nan, 8, 1}, {0.1f, 0, 1}, {0.1f, 8, 0}};
    // Sets values that differ from those in the refused rows, so that a partly applied row would
    // show in GetTiming below.
    scene->SetTiming(0.5f, 4, kTimestepVariable);
    for (const Case& c : refused)
    {
        sink.Clear();
        scene->SetTiming(c.step, c.iterations, c.method);
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "timing")) << c.step << " " << c.method;
    }
    float step = 0.0f;
    int iterations = 0;
    int method = 0;
    scene->GetTiming(&step, &iterations, &method);
    EXPECT_EQ(step, 0.5f);
    EXPECT_EQ(iterations, 4);
    EXPECT_EQ(method, kTimestepVariable);

    SceneDescription invalid;
    // The same limit holds when a scene is made: zero iterations yield null, and the count stays
    // at the fixture's one scene.
    invalid.maxIterations = 0;
    EXPECT_EQ(sdk->CreateScene(invalid), nullptr);
    EXPECT_EQ(sdk->GetSceneCount(), 1);
}

TEST_F(PhysicsKitScene, StepsAreRefusedWithoutTimeOrBeforeTheLastWasFetched)
{
    Actor* body = AddSphere(Vec3{0.0f, 10.0f, 0.0f}, 0.5f);
    struct Case
    {
        float elapsed;
        int code;
    };
    const Case cases[] = {{-0.02f, kErrorInvalidParameter},
                          {std::numeric_limits<float>::infinity(), kErrorInvalidParameter},
                          {std::numeric_limits<float>::quiet_NaN(), kErrorInvalidParameter}};
    for (const Case& c : cases)
    {
        sink.Clear();
        EXPECT_FALSE(scene->Simulate(c.elapsed)) << c.elapsed;
        EXPECT_TRUE(sink.HasError(c.code)) << c.elapsed;
    }
    // The refused calls above must not leave a step pending, so there is nothing to fetch.
    EXPECT_FALSE(scene->FetchResults(true)) << "nothing was stepped";

    ASSERT_TRUE(scene->Simulate(kStep));
    sink.Clear();
    // The refusal must leave the pending step intact, since the fetch that follows still succeeds.
    // That fetch uses the step up, and a second one returns false.
    EXPECT_FALSE(scene->Simulate(kStep));
    EXPECT_TRUE(sink.HasError(kErrorInvalidOperation, "fetched"));
    EXPECT_TRUE(scene->FetchResults(true));
    EXPECT_FALSE(scene->FetchResults(true));

    // A step of no time moves nothing.
    const float height = body->GetGlobalPose().position.y;
    const float speed = body->GetLinearVelocity().y;
    // Zero is the lowest accepted time, unlike the negative one above. It still counts as a step
    // that has to be fetched, and the state is compared exactly because nothing may be integrated.
    ASSERT_TRUE(scene->Simulate(0.0f));
    EXPECT_TRUE(scene->FetchResults(true));
    EXPECT_EQ(body->GetGlobalPose().position.y, height);
    EXPECT_EQ(body->GetLinearVelocity().y, speed);
}

TEST_F(PhysicsKitScene, CountsWhatTheSceneHolds)
{
    EXPECT_EQ(scene->GetActorCount(), 0);
    AddGround();
    ShapeDescription shapes[2];
    shapes[1].kind = kShapeSphere;
    ActorDescription wall;
    wall.shapes = shapes;
    wall.shapeCount = 2;
    scene->CreateActor(wall);
    Actor* body = AddSphere(Vec3{0.0f, 3.0f, 0.0f}, 0.5f);
    EXPECT_EQ(scene->GetActorCount(), 3);
    // One shape from the ground and two from the wall make three. The sphere belongs to a dynamic
    // actor and adds only to the actor count.
    EXPECT_EQ(scene->GetStaticShapeCount(), 3) << "shapes of dynamic actors are not static";
    EXPECT_EQ(scene->GetJointCount(), 0);
    EXPECT_EQ(scene->GetClothCount(), 0);
    EXPECT_EQ(scene->GetParticleCount(), 0);
    scene->ReleaseActor(*body);
    EXPECT_EQ(scene->GetActorCount(), 2);

    Scene* other = sdk->CreateScene(SceneDescription());
    Actor* stranger = other->CreateActor(wall);
    // An actor can be released only through the scene that made it. The wrong scene raises one
    // assertion and leaves the actor alive in its own scene.
    scene->ReleaseActor(*stranger);
    EXPECT_EQ(sink.assertions.size(), 1u);
    EXPECT_EQ(other->GetActorCount(), 1);
    sdk->ReleaseScene(*other);
}

TEST_F(PhysicsKitScene, ActorsRefuseDescriptionsAndValuesTheyCannotTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        ActorDescription actor;
        ShapeDescription shape;
    };
    // Each entry breaks one value of an otherwise default description, so the refusal can be put
    // down to that value.
    std::vector<Case> cases(6);
    cases[0].name = "a dynamic actor without mass";
    cases[0].actor.dynamic = true;
    cases[0].actor.mass = 0.0f;
    cases[1].name = "a pose that is not finite";
    cases[1].actor.pose.position.x = nan;
    cases[2].name = "a rotation that is not of unit length";
    cases[2].actor.pose.rotation = Quat{0.0f, 0.0f, 0.0f, 2.0f};
    cases[3].name = "a negative box";
    cases[3].shape.halfExtents.y = -1.0f;
    cases[4].name = "a collision group beyond 31";
    cases[4].shape.group = 32;
    cases[5].name = "a material index beyond 16 bits";
    cases[5].shape.materialIndex = 70000;
    for (Case& c : cases)
    {
        sink.Clear();
        // The pointer leads into the vector's own element, so it is set only now that the vector
        // has its final size. Growing the vector later would leave it dangling.
        c.actor.shapes = &c.shape;
        c.actor.shapeCount = 1;
        EXPECT_EQ(scene->CreateActor(c.actor), nullptr) << c.name;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "not valid")) << c.name;
    }
    EXPECT_EQ(scene->GetActorCount(), 0);

    Actor* ground = AddGround();
    sink.Clear();
    // A static actor has no velocity to set: the call is reported and the velocity still reads
    // zero.
    ground->SetLinearVelocity(Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "dynamic"));
    EXPECT_EQ(ground->GetLinearVelocity().x, 0.0f);
    Actor* body = AddSphere(Vec3{0.0f, 2.0f, 0.0f}, 0.5f);
    sink.Clear();
    body->SetGlobalPose(Pose{Vec3{nan, 0.0f, 0.0f}, Quat()});
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "pose"));
    EXPECT_EQ(body->GetGlobalPose().position.y, 2.0f);
}

TEST_F(PhysicsKitScene, ShapesFollowTheirActorAndReportUnknownMaterialsAsDebugWarnings)
{
    ShapeDescription shape;
    shape.halfExtents = Vec3{1.0f, 2.0f, 3.0f};
    shape.localPose.position = Vec3{10.0f, 0.0f, 0.0f};
    ActorDescription description;
    description.pose.position = Vec3{0.0f, 5.0f, 0.0f};
    description.shapes = &shape;
    description.shapeCount = 1;
    Actor* actor = scene->CreateActor(description);
    ASSERT_NE(actor, nullptr);
    Shape& made = *actor->GetShape(0);
    EXPECT_EQ(&made.GetActor(), actor);
    Bounds bounds = made.GetWorldBounds();
    // The shape's offset adds to the actor's position: the centre is at (10, 5, 0), so x starts at
    // 10 - 1 = 9, y ends at 5 + 2 = 7 and z ends at 3.
    EXPECT_NEAR(bounds.min.x, 9.0f, 1e-4f);
    EXPECT_NEAR(bounds.max.y, 7.0f, 1e-4f);
    EXPECT_NEAR(bounds.max.z, 3.0f, 1e-4f);

    // A quarter turn about y takes the shape's offset from +x to -z.
    actor->SetGlobalPose(Pose{Vec3{0.0f, 5.0f, 0.0f}, RotationY(1.5707964f)});
    EXPECT_NEAR(made.GetGlobalPose().position.z, -10.0f, 1e-4f);
    bounds = made.GetWorldBounds();
    // The turn also swaps the box's extents: its half size of 3 along z now lies along x, which
    // makes the width 6.
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 6.0f, 1e-3f);

    sink.Clear();
    // An index that fits 16 bits but names no material is stored all the same and only draws a
    // warning. One outside the range, such as -1, is an error and leaves the 7 in place.
    made.SetMaterialIndex(7);
    EXPECT_EQ(made.GetMaterialIndex(), 7);
    EXPECT_TRUE(sink.HasError(kErrorDebugWarning, "names no material"));
    made.SetMaterialIndex(-1);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "16-bit"));
    EXPECT_EQ(made.GetMaterialIndex(), 7);

    Shape* added = actor->CreateShape(ShapeDescription());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(actor->GetShapeCount(), 2);
    actor->ReleaseShape(*added);
    EXPECT_EQ(actor->GetShapeCount(), 1);
}
