/*
 * Puts bodies on a ground, steps the scene and reads their height to tell whether a contact was
 * made or filtered out. Two scene tables take part, one keyed by pairs of collision groups and one
 * by pairs of shapes, and a body lands only if neither forbids the contact. The group table
 * belongs to the scene and outlives the actors, so a test that loops over cases has to put back
 * what it changed.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

using namespace physicskit;

class PhysicsKitFilter : public KitTest
{
protected:
    // A ball dropped from just above the ground, after a second.
    float HeightAfterDrop(Actor& ball)
    {
        RunSeconds(1.0f);
        return ball.GetGlobalPose().position.y;
    }
};

TEST_F(PhysicsKitFilter, GroupFlagsAndIgnoredPairsDecideWhoTouches)
{
    struct Case
    {
        const char* name;
        bool groupsCollide;
        uint32_t pairFlags;
        bool lands;
    };
    const Case cases[] = {
        {"colliding groups", true, 0, true},
        {"groups switched off", false, 0, false},
        {"an ignored pair of colliding groups", true, kPairIgnore, false},
        {"other pair flags keep the pair", true, kPairNotifyOnTouch, true},
    };
    for (const Case& c : cases)
    {
        Actor* ground = AddGround(2);
        Actor* ball = AddSphere(Vec3{0.0f, 1.0f, 0.0f}, 0.5f, 5);
        // Set as (5, 2) and read back below as (2, 5), with the two shapes swapped as well, so
        // each table has to ignore the order of its pair.
        scene->SetGroupCollisionFlag(5, 2, c.groupsCollide);
        scene->SetShapePairFlags(*ball->GetShape(0), *ground->GetShape(0), c.pairFlags);
        EXPECT_EQ(scene->GetGroupCollisionFlag(2, 5), c.groupsCollide) << c.name;
        EXPECT_EQ(scene->GetShapePairFlags(*ground->GetShape(0), *ball->GetShape(0)), c.pairFlags)
            << c.name;
        const float height = HeightAfterDrop(*ball);
        // A ball that lands has its centre one radius, 0.5, above the ground; one that passes
        // through is far below it after the second.
        if (c.lands)
            EXPECT_NEAR(height, 0.5f, 0.05f) << c.name;
        else
            EXPECT_LT(height, -1.0f) << c.name;
        scene->ReleaseActor(*ball);
        scene->ReleaseActor(*ground);
        scene->SetGroupCollisionFlag(5, 2, true);
    }
}

TEST_F(PhysicsKitFilter, AChangeHoldsAtOnceForShapesAlreadyTouching)
{
    struct Case
    {
        const char* name;
        bool ignorePair;
    };
    const Case cases[] = {{"the groups are switched off", false}, {"the pair is ignored", true}};
    for (const Case& c : cases)
    {
        Actor* ground = AddGround(1);
        Actor* box = AddBox(Vec3{0.0f, 0.5f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f}, 3);
        RunSeconds(0.5f);
        // The box has to be resting in contact first, otherwise the fall measured later would not
        // show that a live contact was dropped.
        ASSERT_NEAR(box->GetGlobalPose().position.y, 0.5f, 0.05f) << c.name;
        if (c.ignorePair)
            scene->SetShapePairFlags(*box->GetShape(0), *ground->GetShape(0), kPairIgnore);
        else
            scene->SetGroupCollisionFlag(1, 3, false);
        RunSeconds(0.5f);
        EXPECT_LT(box->GetGlobalPose().position.y, -0.5f) << c.name;
        scene->ReleaseActor(*box);
        scene->ReleaseActor(*ground);
        // The second case only ignores the shape pair. Were the groups still switched off, its box
        // would never come to rest.
        scene->SetGroupCollisionFlag(1, 3, true);
    }
}

TEST_F(PhysicsKitFilter, EachShapeOfAnActorIsFilteredByItsOwnGroup)
{
    AddGround(0);
    ShapeDescription shapes[2];
    shapes[0].localPose.position = Vec3{-1.0f, 0.0f, 0.0f};
    shapes[0].group = 1;
    shapes[1].localPose.position = Vec3{1.0f, 0.0f, 0.0f};
    shapes[1].group = 2;
    ActorDescription plank;
    plank.dynamic = true;
    plank.pose.position = Vec3{0.0f, 0.5f, 0.0f};
    plank.shapes = shapes;
    plank.shapeCount = 2;
    Actor* actor = scene->CreateActor(plank);
    ASSERT_NE(actor, nullptr);
    scene->SetGroupCollisionFlag(0, 2, false);
    RunSeconds(1.0f);
    // The group-1 box stands on the ground, the group-2 box sinks into it: the plank tips.
    EXPECT_GT(actor->GetShape(0)->GetGlobalPose().position.y, -0.2f);
    // Both boxes have local height 0, so a level plank would give equal heights. They are 2 apart,
    // so a difference of 0.5 means a tilt of about 14 degrees.
    EXPECT_LT(actor->GetShape(1)->GetGlobalPose().position.y,
              actor->GetShape(0)->GetGlobalPose().position.y - 0.5f);
}

TEST_F(PhysicsKitFilter, TablesAreSymmetricAndRefuseUnknownGroups)
{
    scene->SetGroupCollisionFlag(8, 9, false);
    EXPECT_FALSE(scene->GetGroupCollisionFlag(9, 8));
    EXPECT_TRUE(scene->GetGroupCollisionFlag(8, 8));
    // Group 32 is refused with an error, while reading group -1 below simply answers false.
    scene->SetGroupCollisionFlag(8, 32, false);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "collision groups 8 and 32"));
    EXPECT_FALSE(scene->GetGroupCollisionFlag(-1, 0));

    scene->SetActorGroupPairFlags(0, 2, kPairNotifyOnStartTouch | kPairNotifyOnTouch);
    EXPECT_EQ(scene->GetActorGroupPairFlags(2, 0), 10u);
    EXPECT_EQ(scene->GetActorGroupPairFlags(1, 1), 0u);
    sink.Clear();
    scene->SetActorGroupPairFlags(40, 0, 2);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "actor groups"));

    Actor* ground = AddGround();
    sink.Clear();
    scene->SetShapePairFlags(*ground->GetShape(0), *ground->GetShape(0), kPairIgnore);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "two different shapes"));
}
