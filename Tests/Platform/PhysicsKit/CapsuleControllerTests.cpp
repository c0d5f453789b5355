/*
 * Drives character capsules through a small scene of boxes and checks where they come to rest,
 * which collision flags a move returns and what the report hears. The fixture lays the ground,
 * makes a controller manager on counted memory and gives most controllers one shared report. Tests
 * add obstacles, call Move directly or through the frame loop of Walk, and compare the result with
 * positions worked out from the geometry. Most of those rest on one distance: a capsule stops with
 * its axis radius plus skin, 0.3 + 0.08 = 0.38, from a vertical face. The manager is released
 * before the base fixture takes the scene down.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace physicskit;

namespace
{
// A character's capsule: 0.3 wide, 2 tall over all, with the skin, step and slope of the
// engine's defaults.
const float kRadius = 0.3f;
// The length between the centres of the two end spheres, not the whole height: 1.4 + 2 * 0.3 gives
// the 2 overall.
const float kHeight = 1.4f;
// The gap a move leaves between the capsule and whatever stops it, so resting positions below
// include it.
const float kSkin = 0.08f;
const float kStepOffset = 0.3f;
// The cosine of 45 degrees. The normal of a 30-degree ramp has a y of 0.866, above it, and is
// walkable; that of a 60-degree ramp has 0.5 and is not.
const float kSlopeLimit = 0.7071068f;
// Where the centre stands on ground whose top is at y = 0.
const double kStandingY = kSkin + kRadius + kHeight * 0.5f;
// One bit for each collision group, group n at bit n, so clearing a bit lets a move pass that
// group.
const uint32_t kEveryGroup = 0xFFFFFFFFu;

// A quaternion holds the sine and cosine of half the angle, in the order x, y, z, w; a positive
// angle turns the x axis up towards y.
Quat RotationZ(float radians)
{
    return Quat{0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

// Keeps a copy of each hit in the order of arrival, so tests can check the count and order as well
// as the contents.
struct RecordingReport : public ControllerReport
{
    void OnShapeHit(const ControllerShapeHit& hit) override { shapeHits.push_back(hit); }
    void OnControllerHit(const ControllersHit& hit) override { controllerHits.push_back(hit); }

    std::vector<ControllerShapeHit> shapeHits;
    std::vector<ControllersHit> controllerHits;
};

class CapsuleControllerTest : public KitTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the ground needs the scene it provides.
        KitTest::SetUp();
        ground = AddGround();
        manager = ControllerManager::Create(managerMemory);
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override
    {
        // Null when SetUp failed or when a test released the manager itself. The release has to
        // precede the base TearDown because the controllers' actors stand in its scene.
        if (manager != nullptr)
            manager->Release();
        KitTest::TearDown();
    }

    // Every setting is valid here, so a test that changes one of them knows that its result comes
    // from that one. By default the capsule stands on the ground, its centre at 0.08 + 0.3 + 0.7 =
    // 1.08.
    CapsuleControllerDescription Description(double x, double z, double y = kStandingY) const
    {
        CapsuleControllerDescription description;
        description.position = Vec3d{x, y, z};
        description.radius = kRadius;
        description.height = kHeight;
        description.skinWidth = kSkin;
        description.stepOffset = kStepOffset;
        description.slopeLimit = kSlopeLimit;
        description.interaction = kControllerInteractionUseFilter;
        return description;
    }

    CapsuleController* AddController(double x, double z, double y = kStandingY)
    {
        CapsuleControllerDescription description = Description(x, z, y);
        // The controller keeps reporting through this pointer, so the report must outlive it;
        // TearDown releases the manager while the fixture's members still exist.
        description.report = &report;
        return manager->CreateController(*scene, description);
    }

    Actor* AddStaticBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation = Quat(),
                        int group = 0)
    {
        ShapeDescription shape;
        shape.halfExtents = halfExtents;
        shape.group = group;
        ActorDescription actor;
        actor.pose = Pose{centre, rotation};
        actor.shapes = &shape;
        actor.shapeCount = 1;
        return scene->CreateActor(actor);
    }

    // A step of the height across the lane at z, from x = 2 to x = 6.
    void AddStep(float z, float height)
    {
        // The centre at half the height puts the bottom on y = 0 and the top at the height. The
        // face to be met is at x = 4 - 2 = 2.
        AddStaticBox(Vec3{4.0f, height * 0.5f, z}, Vec3{2.0f, height * 0.5f, 1.5f});
    }

    // A ramp across the lane at z rising along x at the angle from the ground at x = 2.
    void AddRamp(float z, float degrees)
    {
        const float angle = degrees * kPi / 180.0f;
        const float halfLength = 4.0f;
        const float halfThickness = 0.5f;
        // The middle of the ramp's upper face, half a length up the slope from (2, 0). At 30
        // degrees that is (2 + 4 * 0.866, 4 * 0.5) = (5.46, 2).
        const float topX = 2.0f + halfLength * std::cos(angle);
        const float topY = halfLength * std::sin(angle);
        // The box is placed by its centre, which lies half a thickness below the upper face
        // against its normal (-sin, cos). That keeps the lower edge of the face exactly at (2, 0),
        // so there is no lip to climb first.
        AddStaticBox(
            Vec3{topX + halfThickness * std::sin(angle), topY - halfThickness * std::cos(angle), z},
            Vec3{halfLength, halfThickness, 1.5f}, RotationZ(angle));
    }

    // Walks along x at the speed for the seconds as a character does: gravity gathers while
    // it is in the air and is spent when it lands. Every flag it met.
    uint32_t Walk(CapsuleController& controller, float speed, float seconds)
    {
        uint32_t seen = 0;
        float fallSpeed = 0.0f;
        // Adding a half rounds to the nearest frame; a plain cast could lose one when the division
        // falls just short of a whole number.
        const int frames = static_cast<int>(seconds / KitTest::kStep + 0.5f);
        for (int frame = 0; frame < frames; ++frame)
        {
            // Gravity is added before the move, so even a standing character is pressed down in
            // each frame and keeps meeting the ground.
            fallSpeed += kGravity * KitTest::kStep;
            const uint32_t flags =
                controller.Move(Vec3{speed * KitTest::kStep, fallSpeed * KitTest::kStep, 0.0f},
                                kEveryGroup, 0.0f, 1.0f);
            // Without this the speed would go on growing while the character walks, and each frame
            // would push it harder into the ground.
            if ((flags & kControllerCollisionDown) != 0)
                fallSpeed = 0.0f;
            // Gathered over all frames, since a side met in one frame need not be met in the last.
            seen |= flags;
        }
        return seen;
    }

    // The height of the capsule's lowest point without its skin. Standing on the ground it is 1.08
    // - 0.3 - 0.7 = 0.08, the skin itself, not 0.
    static double Bottom(const CapsuleController& controller)
    {
        return controller.GetDebugPosition().y - kRadius - kHeight * 0.5;
    }

    CountingMemory managerMemory;
    ControllerManager* manager = nullptr;
    Actor* ground = nullptr;
    RecordingReport report;
};

TEST_F(CapsuleControllerTest, ADescriptionIsRefusedWithAReportUnlessEverySettingIsInRange)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each spoils a
        // single setting of a valid description.
        void (*spoil)(CapsuleControllerDescription&);
    };
    const Case cases[] = {
        {"a position that is not finite",
         [](CapsuleControllerDescription& d) { d.position.x = std::nan(""); }},
        {"no radius", [](CapsuleControllerDescription& d) { d.radius = 0.0f; }},
        {"a negative height", [](CapsuleControllerDescription& d) { d.height = -1.0f; }},
        {"a negative skin", [](CapsuleControllerDescription& d) { d.skinWidth = -0.1f; }},
        {"an endless step", [](CapsuleControllerDescription& d) { d.stepOffset = INFINITY; }},
        {"a slope limit above 1", [](CapsuleControllerDescription& d) { d.slopeLimit = 1.5f; }},
        {"an unknown interaction", [](CapsuleControllerDescription& d) { d.interaction = 3; }},
    };
    for (const Case& spoiled : cases)
    {
        CapsuleControllerDescription description = Description(0.0, 0.0);
        spoiled.spoil(description);
        // Cleared for each case so that the error of an earlier one cannot satisfy the check.
        sink.Clear();
        EXPECT_EQ(manager->CreateController(*scene, description), nullptr) << spoiled.name;
        EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "controller description"))
            << spoiled.name;
    }
    EXPECT_EQ(manager->GetControllerCount(), 0);
    // Only the ground is left: a refused description must not leave an actor behind.
    EXPECT_EQ(scene->GetActorCount(), 1);
}

TEST_F(CapsuleControllerTest, AControllerHasAKinematicActorOfItsCapsuleAndExactSizesAndPosition)
{
    // These coordinates are sums of powers of two and so exact in binary, which allows comparing
    // with EXPECT_EQ instead of a tolerance.
    CapsuleControllerDescription description = Description(1000000.125, -3.5, 12.0625);
    int owner = 0;
    description.userData = &owner;
    CapsuleController* controller = manager->CreateController(*scene, description);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetUserData(), &owner);
    EXPECT_EQ(controller->GetDebugPosition().x, 1000000.125);
    EXPECT_EQ(controller->GetFilteredPosition().y, 12.0625);
    EXPECT_EQ(controller->GetRadius(), kRadius);
    EXPECT_EQ(controller->GetHeight(), kHeight);
    EXPECT_EQ(manager->FindController(controller->GetActor()), controller);
    EXPECT_EQ(manager->FindController(*ground), nullptr);

    Actor& actor = controller->GetActor();
    EXPECT_TRUE(actor.IsDynamic());
    EXPECT_TRUE(actor.IsKinematic());
    // The owner's pointer is found on the controller only; the way from an actor back to its
    // controller is FindController.
    EXPECT_EQ(actor.GetUserData(), nullptr);
    ASSERT_EQ(actor.GetShapeCount(), 1);
    EXPECT_EQ(actor.GetShape(0)->GetKind(), kShapeCapsule);
    EXPECT_EQ(actor.GetShape(0)->GetRadius(), kRadius);

    controller->SetRadius(0.45f);
    controller->SetHeight(0.9f);
    EXPECT_EQ(controller->GetRadius(), 0.45f);
    EXPECT_EQ(actor.GetShape(0)->GetHeight(), 0.9f);
    // A refused radius reports an error and leaves the last good value, 0.45, in force.
    controller->SetRadius(0.0f);
    EXPECT_EQ(controller->GetRadius(), 0.45f);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "radius"));

    // Takes effect on the actor at once, with no Move or scene step between.
    controller->SetPosition(Vec3d{2.5, 3.25, -7.0});
    EXPECT_EQ(controller->GetDebugPosition().y, 3.25);
    EXPECT_NEAR(actor.GetGlobalPose().position.z, -7.0f, 1e-6f);
    manager->ReleaseController(*controller);
    EXPECT_EQ(scene->GetActorCount(), 1);
}

TEST_F(CapsuleControllerTest, TheManagerServesItsControllersFromItsOwnMemory)
{
    const size_t before = managerMemory.GetAllocations();
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(AddController(i * 2.0, 0.0), nullptr);
    // More than one allocation for each controller must reach the manager's memory, so a single
    // block per controller would not pass.
    EXPECT_GT(managerMemory.GetAllocations(), before + 8);
    manager->Release();
    // Stops TearDown from releasing the manager a second time.
    manager = nullptr;
    // No controller was released by itself, so the manager's release has to free all eight and
    // take their actors out of the scene.
    EXPECT_EQ(managerMemory.GetLiveBlocks(), 0u);
    EXPECT_EQ(managerMemory.GetStrangers(), 0u);
    EXPECT_EQ(scene->GetActorCount(), 1);
}

// Walks of two seconds at 2 m/s along x from x = 0 towards the obstacle of each lane; the
// heights are those of the capsule's bottom, which keeps the skin above what it stands on.
TEST_F(CapsuleControllerTest, WalksClimbWhatTheStepAndSlopeAllowAndStopAtTheRest)
{
    struct Case
    {
        const char* name;
        bool ramp;
        float size;
        double lowestX;
        double highestX;
        double lowestBottom;
        double highestBottom;
        uint32_t flagsSeen;
    };
    // An unhindered walk ends near x = 4. The 0.3 step equals the step offset, so the limit itself
    // must still be climbed. The 0.5 step stops the centre at 2 - 0.38 = 1.62. On the 30-degree
    // ramp at x = 4 the bottom is near 1.29. The 60-degree ramp touches the lower sphere earlier,
    // at about x = 1.78.
    const Case cases[] = {
        {"climbs a 0.3 step", false, 0.3f, 3.5, 4.1, 0.3 + kSkin - 0.01, 0.3 + kSkin + 0.01,
         kControllerCollisionDown},
        {"stops at a 0.5 step", false, 0.5f, 1.55, 1.7, kSkin - 0.01, kSkin + 0.01,
         kControllerCollisionDown | kControllerCollisionSides},
        {"walks up a 30-degree ramp", true, 30.0f, 3.0, 4.1, 0.6, 2.3, kControllerCollisionDown},
        {"stops at a 60-degree ramp", true, 60.0f, 1.5, 2.0, kSkin - 0.01, kSkin + 0.05,
         kControllerCollisionDown | kControllerCollisionSides},
    };
    float lane = 0.0f;
    for (const Case& walk : cases)
    {
        if (walk.ramp)
            AddRamp(lane, walk.size);
        else
            AddStep(lane, walk.size);
        CapsuleController* controller = AddController(0.0, lane);
        ASSERT_NE(controller, nullptr);
        const uint32_t seen = Walk(*controller, 2.0f, 2.0f);
        const double x = controller->GetDebugPosition().x;
        EXPECT_GE(x, walk.lowestX) << walk.name;
        EXPECT_LE(x, walk.highestX) << walk.name;
        EXPECT_GE(Bottom(*controller), walk.lowestBottom) << walk.name;
        EXPECT_LE(Bottom(*controller), walk.highestBottom) << walk.name;
        // Only the listed flags are required; others may have been seen on the way, such as a side
        // while climbing.
        EXPECT_EQ(seen & walk.flagsSeen, walk.flagsSeen) << walk.name;
        EXPECT_NEAR(controller->GetDebugPosition().z, lane, 1e-3) << walk.name;
        // Obstacles reach 1.5 to either side of their lane, so lanes 5 apart leave a gap of 2 and
        // the cases do not disturb each other.
        lane += 5.0f;
    }
}

TEST_F(CapsuleControllerTest, AWallMetAt45DegreesKeepsTheMotionAlongIt)
{
    // A wall through (1, 0, 0) turned 45 degrees about y: its face towards the capsule has the
    // normal (-0.707, 0, 0.707).
    const float halfThickness = 0.5f;
    const Vec3 normal{-0.7071068f, 0.0f, 0.7071068f};
    AddStaticBox(Vec3{1.0f - normal.x * halfThickness, 1.5f, -normal.z * halfThickness},
                 Vec3{halfThickness, 1.5f, 6.0f}, RotationY(kPi * 0.25f));
    // Its skin against the wall: the centre is radius and skin away along the normal.
    const double away = kRadius + kSkin;
    CapsuleController* controller = AddController(1.0 + normal.x * away, normal.z * away + 0.0);
    ASSERT_NE(controller, nullptr);
    const Vec3d start = controller->GetDebugPosition();
    const uint32_t flags = controller->Move(Vec3{1.0f, 0.0f, 0.0f}, kEveryGroup, 0.0f, 1.0f);
    EXPECT_NE(flags & kControllerCollisionSides, 0u);
    const Vec3d end = controller->GetDebugPosition();
    // The part of the motion into the wall is taken away: (1, 0, 0) has -0.707 along the normal,
    // and removing it leaves (0.5, 0, 0.5).
    EXPECT_NEAR(end.x - start.x, 0.5, 0.02);
    EXPECT_NEAR(end.z - start.z, 0.5, 0.02);
    EXPECT_NEAR(end.y, start.y, 0.01);
}

TEST_F(CapsuleControllerTest, TheFlagsTellTheSideOfWhatAMoveMet)
{
    // A ceiling 0.5 above the capsule's top and a wall at x = 10.
    AddStaticBox(Vec3{0.0f, static_cast<float>(kStandingY) + 2.0f, 0.0f}, Vec3{2.0f, 0.5f, 2.0f});
    AddStaticBox(Vec3{10.5f, 1.0f, 5.0f}, Vec3{0.5f, 1.0f, 2.0f});
    CapsuleController* under = AddController(0.0, 0.0);
    CapsuleController* beside = AddController(9.0, 5.0);
    CapsuleController* falling = AddController(-5.0, 5.0, kStandingY + 1.0);
    ASSERT_NE(falling, nullptr);

    // Compared whole, so leaving the ground must not add the down flag. Of the 1 asked for, 0.5
    // less the skin is travelled, to y = 1.08 + 0.42 = 1.5.
    EXPECT_EQ(under->Move(Vec3{0.0f, 1.0f, 0.0f}, kEveryGroup, 0.0f, 1.0f), kControllerCollisionUp);
    EXPECT_NEAR(under->GetDebugPosition().y, kStandingY + 0.5 - kSkin, 0.01);
    EXPECT_EQ(beside->Move(Vec3{1.0f, 0.0f, 0.0f}, kEveryGroup, 0.0f, 1.0f) &
                  kControllerCollisionSides,
              kControllerCollisionSides);
    EXPECT_NEAR(beside->GetDebugPosition().x, 10.0 - kRadius - kSkin, 0.01);
    // It starts 1 above its standing height, so the first 0.5 meets nothing and returns no flags;
    // the second move has only 0.5 left of the 1 it asks for.
    EXPECT_EQ(falling->Move(Vec3{0.0f, -0.5f, 0.0f}, kEveryGroup, 0.0f, 1.0f), 0u);
    EXPECT_EQ(falling->Move(Vec3{0.0f, -1.0f, 0.0f}, kEveryGroup, 0.0f, 1.0f),
              kControllerCollisionDown);
    EXPECT_NEAR(falling->GetDebugPosition().y, kStandingY, 0.01);
}

TEST_F(CapsuleControllerTest, AMoveShorterThanTheMinimumDistanceDoesNothing)
{
    CapsuleController* controller = AddController(0.0, 0.0);
    const Vec3d start = controller->GetDebugPosition();
    // The motion is 0.0707 long, below the minimum of 0.1 given as the third argument. The same
    // motion with a minimum of 0 is carried out below.
    EXPECT_EQ(controller->Move(Vec3{0.05f, -0.05f, 0.0f}, kEveryGroup, 0.1f, 1.0f), 0u);
    EXPECT_EQ(controller->GetDebugPosition().x, start.x);
    EXPECT_TRUE(report.shapeHits.empty());
    EXPECT_EQ(controller->Move(Vec3{0.05f, -0.05f, 0.0f}, kEveryGroup, 0.0f, 1.0f),
              kControllerCollisionDown);
    EXPECT_NEAR(controller->GetDebugPosition().x, start.x + 0.05, 1e-4);
}

TEST_F(CapsuleControllerTest, ControllersDoNotPassThroughEachOtherUnlessTheyAreToldTo)
{
    struct Case
    {
        const char* name;
        int interaction;
        bool otherCollides;
        bool passes;
    };
    const Case cases[] = {
        {"through the collision groups", kControllerInteractionUseFilter, true, false},
        {"always", kControllerInteractionInclude, true, false},
        {"never", kControllerInteractionExclude, true, true},
        {"with the other's collision off", kControllerInteractionUseFilter, false, true},
    };
    float lane = 0.0f;
    for (const Case& meeting : cases)
    {
        CapsuleControllerDescription description = Description(0.0, lane);
        description.interaction = meeting.interaction;
        description.report = &report;
        CapsuleController* walker = manager->CreateController(*scene, description);
        // This one keeps the default interaction, so each case varies only the walker's setting or
        // the other's collision switch.
        CapsuleController* standing = AddController(2.0, lane);
        standing->SetCollision(meeting.otherCollides);
        // Both controllers share the fixture's report, and hits of an earlier case would hide a
        // missing one here.
        report.controllerHits.clear();
        Walk(*walker, 2.0f, 2.0f);
        const double x = walker->GetDebugPosition().x;
        if (meeting.passes)
            EXPECT_GT(x, 3.5) << meeting.name;
        else
        {
            // Two radii and a single skin lie between the centres: 2 - 0.6 - 0.08 = 1.32.
            EXPECT_NEAR(x, 2.0 - 2.0 * kRadius - kSkin, 0.02) << meeting.name;
            ASSERT_FALSE(report.controllerHits.empty()) << meeting.name;
            EXPECT_EQ(report.controllerHits.back().controller, walker);
            EXPECT_EQ(report.controllerHits.back().other, standing);
        }
        // Exact on purpose: a walker that is blocked must not push the other, not even slightly.
        EXPECT_EQ(standing->GetDebugPosition().x, 2.0) << meeting.name;
        lane += 5.0f;
    }
}

TEST_F(CapsuleControllerTest, OnlyTheActiveGroupsAndPairsThatTouchBlockAMove)
{
    Actor* wall = AddStaticBox(Vec3{2.5f, 1.0f, 0.0f}, Vec3{0.5f, 1.0f, 2.0f}, Quat(), 3);
    CapsuleController* controller = AddController(0.0, 0.0);
    // Only the wall is in group 3. The ground is in group 0 and stays active.
    const uint32_t withoutGroup3 = kEveryGroup & ~(1u << 3);
    EXPECT_EQ(controller->Move(Vec3{4.0f, 0.0f, 0.0f}, withoutGroup3, 0.0f, 1.0f) &
                  kControllerCollisionSides,
              0u);
    EXPECT_NEAR(controller->GetDebugPosition().x, 4.0, 1e-3);
    controller->SetPosition(Vec3d{0.0, kStandingY, 0.0});
    // Every group is active again in the next move, so the ignored pair alone has to let the
    // capsule through.
    scene->SetShapePairFlags(*controller->GetActor().GetShape(0), *wall->GetShape(0), kPairIgnore);
    controller->Move(Vec3{4.0f, 0.0f, 0.0f}, kEveryGroup, 0.0f, 1.0f);
    EXPECT_NEAR(controller->GetDebugPosition().x, 4.0, 1e-3);
    controller->SetPosition(Vec3d{0.0, kStandingY, 0.0});
    // With the pair's flags cleared the wall blocks again, at 2 - 0.38 = 1.62, which shows that
    // the two passes before were not due to its placement.
    scene->SetShapePairFlags(*controller->GetActor().GetShape(0), *wall->GetShape(0), 0);
    controller->Move(Vec3{4.0f, 0.0f, 0.0f}, kEveryGroup, 0.0f, 1.0f);
    EXPECT_NEAR(controller->GetDebugPosition().x, 2.0 - kRadius - kSkin, 0.01);
}

TEST_F(CapsuleControllerTest, TheReportHearsOfEveryShapeAMoveTouchedOnce)
{
    Actor* wall = AddStaticBox(Vec3{1.5f, 1.0f, 0.0f}, Vec3{0.5f, 1.0f, 2.0f});
    Actor* trigger = AddStaticBox(Vec3{0.5f, 1.0f, 0.0f}, Vec3{0.2f, 1.0f, 2.0f});
    // The trigger spans x from 0.3 to 0.7, right in the path, yet it must neither stop the move
    // nor be reported.
    trigger->GetShape(0)->SetFlag(kShapeTriggerFlags, true);
    CapsuleController* controller = AddController(0.0, 0.0);
    controller->Move(Vec3{3.0f, -0.1f, 0.0f}, kEveryGroup, 0.0f, 1.0f);
    ASSERT_EQ(report.shapeHits.size(), 2u);
    // Hits carry the direction and length of the whole motion asked for, about 3.0017, not of the
    // shorter way actually travelled.
    const float length = std::sqrt(9.0f + 0.01f);
    for (const ControllerShapeHit& hit : report.shapeHits)
    {
        EXPECT_EQ(hit.controller, controller);
        EXPECT_NEAR(hit.direction.x, 3.0f / length, 1e-5f);
        EXPECT_NEAR(hit.direction.y, -0.1f / length, 1e-5f);
        EXPECT_NEAR(hit.length, length, 1e-5f);
    }
    // The order matters too: the wall is reported before the ground.
    EXPECT_EQ(report.shapeHits[0].shape, wall->GetShape(0));
    EXPECT_NEAR(report.shapeHits[0].worldNormal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(report.shapeHits[0].worldPosition.x, 1.0, 2e-3);
    EXPECT_EQ(report.shapeHits[1].shape, ground->GetShape(0));
    EXPECT_NEAR(report.shapeHits[1].worldNormal.y, 1.0f, 1e-3f);
}

TEST_F(CapsuleControllerTest, TheFilteredHeightFollowsByTheSharpnessAtEachUpdate)
{
    CapsuleController* controller = AddController(0.0, 0.0);
    AddStaticBox(Vec3{1.5f, 0.1f, 0.0f}, Vec3{0.5f, 0.1f, 2.0f});
    // The last argument is the sharpness, 0.5 here: the share of the remaining height that each
    // update makes up. The box is 0.2 high, within the step offset, so the move ends on top of it.
    controller->Move(Vec3{1.5f, -0.01f, 0.0f}, kEveryGroup, 0.0f, 0.5f);
    const double climbed = controller->GetDebugPosition().y - kStandingY;
    ASSERT_NEAR(climbed, 0.2, 0.01);
    // Move changes the real height at once but leaves the filtered one alone until
    // UpdateControllers runs.
    EXPECT_EQ(controller->GetFilteredPosition().y, kStandingY);
    manager->UpdateControllers();
    EXPECT_NEAR(controller->GetFilteredPosition().y, kStandingY + climbed * 0.5, 1e-9);
    EXPECT_EQ(controller->GetFilteredPosition().x, controller->GetDebugPosition().x);
    manager->UpdateControllers();
    // Half of the remaining half: with a climb of 0.2 the filtered height gains 0.1, then 0.15 in
    // all. The x checked above follows without lag.
    EXPECT_NEAR(controller->GetFilteredPosition().y, kStandingY + climbed * 0.75, 1e-9);
}

TEST_F(CapsuleControllerTest, AControllerPlacedIntoAShapeIsPushedOutAtItsNextMove)
{
    AddStaticBox(Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.5f, 1.0f, 0.5f});
    CapsuleController* controller = AddController(-5.0, 0.0);
    // The centre is 0.1 from the box's face at x = -0.5, so the radius of 0.3 reaches 0.2 into it.
    controller->SetPosition(Vec3d{-0.6, kStandingY, 0.0});
    // The motion has no x of its own, so any change in x comes from the push out, which must bring
    // the centre to -0.8 or further.
    controller->Move(Vec3{0.0f, -0.01f, 0.0f}, kEveryGroup, 0.0f, 1.0f);
    EXPECT_LE(controller->GetDebugPosition().x, -0.5 - kRadius);
    EXPECT_NEAR(controller->GetDebugPosition().z, 0.0, 0.01);
}

TEST_F(CapsuleControllerTest, ANewStepOffsetDecidesWhatIsClimbed)
{
    AddStep(0.0f, 0.5f);
    CapsuleController* controller = AddController(0.0, 0.0);
    // The 0.5 step that stops a walk with the default offset of 0.3 is now within reach, and the
    // bottom ends at 0.5 + 0.08 = 0.58.
    controller->SetStepOffset(0.6f);
    EXPECT_EQ(controller->GetStepOffset(), 0.6f);
    Walk(*controller, 2.0f, 2.0f);
    EXPECT_NEAR(Bottom(*controller), 0.5 + kSkin, 0.01);
    // A negative offset is refused with an error and the earlier 0.6 stays.
    controller->SetStepOffset(-1.0f);
    EXPECT_EQ(controller->GetStepOffset(), 0.6f);
    EXPECT_TRUE(sink.HasError(kErrorInvalidParameter, "step offset"));
}
} // namespace
