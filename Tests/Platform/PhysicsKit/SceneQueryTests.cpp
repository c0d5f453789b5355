/*
 * Asks a scene for rays, capsule sweeps and overlaps, and compares the answers with distances
 * worked out by hand. The fixture lays out a row of three static boxes, one per group, and the
 * tests add further shapes where the row is not enough. Answers come back as return values,
 * through a hit structure the caller passes in, or through report objects that collect what the
 * scene hands them. Input that makes no sense, such as a NaN or a negative radius, has to give an
 * empty answer.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

using namespace physicskit;

namespace
{
// Passed as a distance, this stands for a ray without limit; infinity is not used for that here.
const float kLargestFloat = std::numeric_limits<float>::max();
const Vec3 kAlongX{1.0f, 0.0f, 0.0f};
const Vec3 kDown{0.0f, -1.0f, 0.0f};

// Collects every hit of a ray.
struct Collected : public RaycastReport
{
    std::vector<RaycastHit> hits;
    std::vector<Shape*> shapes;
    // Far above the number of shapes the rays here can meet, so by default a query is never cut
    // short.
    int stopAfter = 1000;

    // Entries with the same index in both lists belong together. Returning false ends the query:
    // with stopAfter = 1 the first hit makes the size 1, and 1 < 1 is false.
    bool OnHit(const RaycastHit& hit, Shape& shape) override
    {
        hits.push_back(hit);
        shapes.push_back(&shape);
        return static_cast<int>(hits.size()) < stopAfter;
    }
};

// Appends the shapes of every event and counts the events. Nothing is reset between queries, so an
// object used for several of them holds the shapes of all.
struct ReportedShapes : public ShapesReport
{
    std::vector<Shape*> shapes;
    int events = 0;

    bool OnEvent(int count, Shape* const* reported) override
    {
        ++events;
        shapes.insert(shapes.end(), reported, reported + count);
        return true;
    }
};

// The rotation about z by the angle in radians.
Quat RotationZ(float radians)
{
    // A quaternion holds the half angle: a quarter turn gives z = w = 0.707, a half turn z = 1 and
    // w nearly 0.
    return Quat{0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}
} // namespace

// Static boxes of half size 0.5 on the x axis at x = 2, 4 and 6, in groups 0, 1 and 2.
class PhysicsKitSceneQuery : public KitTest
{
protected:
    // The index is also the group, so box i answers to bit i of a group mask. The near faces, as
    // seen from the origin, lie at x = 1.5, 3.5 and 5.5, the numbers most expectations below are
    // built on.
    void SetUp() override
    {
        KitTest::SetUp();
        for (int i = 0; i < 3; ++i)
            row[i] =
                &AddStatic(Vec3{2.0f + 2.0f * i, 0.0f, 0.0f}, BoxShape(Vec3{0.5f, 0.5f, 0.5f}, i));
    }

    // Makes an actor with a single shape and returns that shape; its actor can be reached through
    // GetActor. The body is left out, which makes the actor static.
    Shape& AddStatic(const Vec3& position, const ShapeDescription& shape,
                     const Quat& rotation = Quat())
    {
        ActorDescription actor;
        actor.pose = Pose{position, rotation};
        actor.shapes = &shape;
        actor.shapeCount = 1;
        Actor* made = scene->CreateActor(actor);
        // ASSERT_NE returns without a value and would not compile in a function that returns a
        // reference, hence EXPECT_NE.
        EXPECT_NE(made, nullptr);
        return *made->GetShape(0);
    }

    Shape* row[3] = {};
};

TEST_F(PhysicsKitSceneQuery, RaysFindTheShapesOfTheirGroupsWithinTheirDistance)
{
    // The closest hit is given as an index into the row, and the groups as a mask with one bit per
    // group: 6 is binary 110, groups 1 and 2.
    struct Case
    {
        const char* name;
        uint32_t groups;
        float distance;
        // -1: no hit.
        int closest;
        int all;
    };
    // The distances are set around the near faces. 1.4 ends just before the first at 1.5; 3.6
    // passes those at 1.5 and 3.5 but not 5.5, so two boxes are hit and the closest is box 0.
    const Case cases[] = {
        {"every group", 0xFFFFFFFFu, 100.0f, 0, 3},
        {"no group", 0u, 100.0f, -1, 0},
        {"groups 1 and 2", 6u, 100.0f, 1, 2},
        {"group 2", 4u, 100.0f, 2, 1},
        {"short of the first box", 0xFFFFFFFFu, 1.4f, -1, 0},
        {"into the second box", 0xFFFFFFFFu, 3.6f, 0, 2},
        {"without limit", 0xFFFFFFFFu, kLargestFloat, 0, 3},
    };
    for (const Case& c : cases)
    {
        const Vec3 origin{0.0f, 0.0f, 0.0f};
        EXPECT_EQ(scene->RaycastAnyShape(origin, kAlongX, kAllShapes, c.groups, c.distance),
                  c.closest >= 0)
            << c.name;
        RaycastHit hit;
        // No real hit has a negative distance, so this value still standing after a miss proves
        // that the query did not write to the hit.
        hit.distance = -7.0f;
        Shape* closest =
            scene->RaycastClosestShape(origin, kAlongX, kAllShapes, &hit, c.groups, c.distance);
        EXPECT_EQ(closest, c.closest >= 0 ? row[c.closest] : nullptr) << c.name;
        if (closest == nullptr)
            EXPECT_EQ(hit.distance, -7.0f) << c.name << ": a miss leaves the hit";
        else
        {
            // Box i has its centre at 2 + 2i and its near face 0.5 before it. The ray starts at x
            // = 0 with a direction of length 1, so the distance and the x of the point are the
            // same number.
            EXPECT_NEAR(hit.distance, 1.5f + 2.0f * c.closest, 1e-3f) << c.name;
            EXPECT_NEAR(hit.point.x, 1.5f + 2.0f * c.closest, 1e-3f) << c.name;
            EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f) << c.name;
        }
        Collected all;
        // The return value has to agree with the number of hits actually handed to the report.
        EXPECT_EQ(scene->RaycastAllShapes(origin, kAlongX, all, kAllShapes, c.groups, c.distance),
                  c.all)
            << c.name;
        EXPECT_EQ(all.hits.size(), static_cast<size_t>(c.all)) << c.name;
    }
}

TEST_F(PhysicsKitSceneQuery, AllHitsGiveEveryShapeOnceAtItsNearestHitUntilTheReportStops)
{
    Collected all;
    ASSERT_EQ(scene->RaycastAllShapes(Vec3{}, kAlongX, all, kAllShapes, 0xFFFFFFFFu, 100.0f), 3);
    std::vector<float> distances;
    for (size_t i = 0; i < all.hits.size(); ++i)
    {
        // The hits may come in any order, so the box is looked up by its shape. A shape that is
        // not in the row gives 3, which the next line refuses before the index is used.
        const int index = static_cast<int>(std::find(row, row + 3, all.shapes[i]) - row);
        ASSERT_LT(index, 3);
        EXPECT_NEAR(all.hits[i].distance, 1.5f + 2.0f * index, 1e-3f);
        distances.push_back(all.hits[i].distance);
    }
    // A set drops duplicates, so three entries mean that no shape was reported twice.
    EXPECT_EQ(std::set<Shape*>(all.shapes.begin(), all.shapes.end()).size(), 3u);

    Collected first;
    first.stopAfter = 1;
    // The hit at which the report asked to stop is still counted.
    EXPECT_EQ(scene->RaycastAllShapes(Vec3{}, kAlongX, first, kAllShapes, 0xFFFFFFFFu, 100.0f), 1);
}

TEST_F(PhysicsKitSceneQuery, RaysReachFarAndRefuseWhatIsNotARay)
{
    // Lies along z, away from the row, with its near face at 9999. Floats of that size are about
    // 0.001 apart, hence the wider tolerance of 0.01.
    Shape& far = AddStatic(Vec3{0.0f, 0.0f, 10000.0f}, BoxShape(Vec3{1.0f, 1.0f, 1.0f}));
    RaycastHit hit;
    EXPECT_EQ(scene->RaycastClosestShape(Vec3{}, Vec3{0, 0, 1}, kAllShapes, &hit, 0xFFFFFFFFu,
                                         kLargestFloat),
              &far);
    EXPECT_NEAR(hit.distance, 9999.0f, 0.01f);

    struct Case
    {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        float distance;
    };
    // Each entry spoils one argument and keeps the others valid. NaN has entries of its own
    // because it compares false with everything: a check such as distance < 0 would let it
    // through.
    const Case refused[] = {
        {"an origin of no number", Vec3{kNaN, 0, 0}, kAlongX, 100.0f},
        {"an infinite origin", Vec3{-kInfinity, 0, 0}, kAlongX, 100.0f},
        {"no direction", Vec3{}, Vec3{}, 100.0f},
        {"a direction of no number", Vec3{}, Vec3{kNaN, 0, 0}, 100.0f},
        {"a negative distance", Vec3{}, kAlongX, -1.0f},
        {"a distance of no number", Vec3{}, kAlongX, kNaN},
    };
    for (const Case& c : refused)
    {
        EXPECT_FALSE(
            scene->RaycastAnyShape(c.origin, c.direction, kAllShapes, 0xFFFFFFFFu, c.distance))
            << c.name;
        EXPECT_EQ(scene->RaycastClosestShape(c.origin, c.direction, kAllShapes, &hit, 0xFFFFFFFFu,
                                             c.distance),
                  nullptr)
            << c.name;
        Collected all;
        EXPECT_EQ(scene->RaycastAllShapes(c.origin, c.direction, all, kAllShapes, 0xFFFFFFFFu,
                                          c.distance),
                  0)
            << c.name;
    }
    // Refusing such a ray is an ordinary answer and not an error, so the sink must have received
    // nothing.
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(PhysicsKitSceneQuery, RaysSkipFlaggedTriggersAndChooseStaticOrDynamicShapes)
{
    ShapeDescription trigger = BoxShape(Vec3{0.5f, 0.5f, 0.5f});
    // This trigger spans x = 0.5 to 1.5, right in front of the first box, so a ray that did not
    // skip it would stop there. Only the skip flag hides it: the second trigger, without that
    // flag, is found like a solid shape.
    trigger.flags = kShapeTriggerFlags | kShapeSkipSceneRaycasts;
    AddStatic(Vec3{1.0f, 0.0f, 0.0f}, trigger);
    ShapeDescription seen = BoxShape(Vec3{0.1f, 0.5f, 0.5f});
    seen.flags = kShapeTriggerFlags;
    Shape& seenTrigger = AddStatic(Vec3{0.0f, 0.0f, 5.0f}, seen);
    RaycastHit hit;
    EXPECT_EQ(
        scene->RaycastClosestShape(Vec3{-1, 0, 0}, kAlongX, kAllShapes, &hit, 0xFFFFFFFFu, 100.0f),
        row[0])
        << "the flagged trigger is passed through";
    EXPECT_EQ(scene->RaycastClosestShape(Vec3{0, 0, 3}, Vec3{0, 0, 1}, kAllShapes, &hit,
                                         0xFFFFFFFFu, 100.0f),
              &seenTrigger);

    Actor* body = AddBox(Vec3{0.0f, 5.0f, 0.0f}, Vec3{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(
        scene->RaycastClosestShape(Vec3{0, 10, 0}, kDown, kAllShapes, &hit, 0xFFFFFFFFu, 100.0f),
        body->GetShape(0));
    // A reach of 6 from y = 10 ends at y = 4. The body's top at 5.5 lies within it, but no static
    // shape does, so the two calls differ only by the kind of shape asked for.
    EXPECT_FALSE(scene->RaycastAnyShape(Vec3{0, 10, 0}, kDown, kStaticShapes, 0xFFFFFFFFu, 6.0f));
    EXPECT_TRUE(scene->RaycastAnyShape(Vec3{0, 10, 0}, kDown, kDynamicShapes, 0xFFFFFFFFu, 6.0f));
    // Below x = 2 stands the first box of the row, which is static and must not count.
    EXPECT_FALSE(
        scene->RaycastAnyShape(Vec3{2, 10, 0}, kDown, kDynamicShapes, 0xFFFFFFFFu, 100.0f));
    // A body moved by the simulation is found where it went.
    RunSeconds(0.5f);
    // The height is read after the run, so the check follows the body wherever it fell: the ray
    // must meet its top face, 0.5 above the centre.
    const float y = body->GetGlobalPose().position.y;
    ASSERT_TRUE(scene->RaycastClosestShape(Vec3{0, 10, 0}, kDown, kDynamicShapes, &hit, 0xFFFFFFFFu,
                                           100.0f));
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

TEST_F(PhysicsKitSceneQuery, ARayOnATriangleMeshNamesTheTriangleAndWhereInIt)
{
    // Two triangles of a square in the plane y = 0 from (0, 0, 0) to (10, 0, 10).
    const float points[] = {0, 0, 0, 10, 0, 0, 10, 0, 10, 0, 0, 10};
    // The corners are ordered so that both normals point up by the right-hand rule, towards the
    // rays that come from above.
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    TriangleMeshDescription description;
    description.vertexCount = 4;
    description.triangleCount = 2;
    description.points = points;
    description.triangles = triangles;
    VectorStream stream;
    // The mesh is cooked into the stream first and then created from that same stream, so the
    // order of the two calls matters.
    ASSERT_TRUE(CookTriangleMesh(description, stream));
    TriangleMesh* mesh = sdk->CreateTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    ShapeDescription shape;
    shape.kind = kShapeTriangleMesh;
    shape.triangleMesh = mesh;
    // Set 100 along x to keep clear of the row, and at y = -1, so a ray from y = 5 travels 6.
    Shape& floor = AddStatic(Vec3{100.0f, -1.0f, 0.0f}, shape);

    struct Case
    {
        float x, z;
        uint32_t triangle;
    };
    // In the mesh's own coordinates these are (8, 2) and (2, 8), one on each side of the diagonal
    // the two triangles share.
    for (const Case& c : {Case{108.0f, 2.0f, 0}, Case{102.0f, 8.0f, 1}})
    {
        RaycastHit hit;
        ASSERT_EQ(scene->RaycastClosestShape(Vec3{c.x, 5.0f, c.z}, kDown, kAllShapes, &hit,
                                             0xFFFFFFFFu, 100.0f),
                  &floor);
        EXPECT_EQ(hit.faceIndex, c.triangle);
        EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
        // The corners weighted by (1 - u - v, u, v) give the point back.
        const uint32_t* corner = triangles + 3 * c.triangle;
        // For the point (8, 2) in triangle 0, with corners (0, 0), (10, 10) and (10, 0) in that
        // order, 10u = 2 gives u = 0.2, 10(u + v) = 8 gives v = 0.6, and w is left with 0.2.
        // Swapping u and v would give (8, 6) instead, so the check also fixes which corner each of
        // them belongs to.
        const float w = 1.0f - hit.u - hit.v;
        const float x = 100.0f + w * points[3 * corner[0]] + hit.u * points[3 * corner[1]] +
                        hit.v * points[3 * corner[2]];
        // The actor stands at z = 0, so unlike x this sum needs no offset.
        const float z = w * points[3 * corner[0] + 2] + hit.u * points[3 * corner[1] + 2] +
                        hit.v * points[3 * corner[2] + 2];
        EXPECT_NEAR(x, c.x, 1e-3f);
        EXPECT_NEAR(z, c.z, 1e-3f);
    }
}

TEST_F(PhysicsKitSceneQuery, ACapsuleSweepStopsAtItsFirstTouch)
{
    struct Case
    {
        const char* name;
        CapsuleVolume capsule;
        // The part of the motion covered at the first touch, from 0 to 1, not a length.
        float expectedT;
    };
    // Motion 10 along x; the first box's near face is at x = 1.5.
    const Case cases[] = {
        {"a sphere of radius 0.5", CapsuleVolume{Vec3{-2, 0, 0}, Vec3{-2, 0, 0}, 0.5f}, 0.3f},
        {"an upright capsule", CapsuleVolume{Vec3{-2, -1, 0}, Vec3{-2, 1, 0}, 0.25f}, 0.325f},
        {"a capsule along the motion", CapsuleVolume{Vec3{-3, 0, 0}, Vec3{-2, 0, 0}, 0.25f},
         0.325f},
    };
    for (const Case& c : cases)
    {
        // The sphere's front starts at -2 + 0.5 = -1.5 and travels 3 to the face at 1.5, which is
        // 0.3 of the motion. With a radius of 0.25 the way is 3.25, so 0.325; the capsule along
        // the motion has its leading end at the same place and gives the same. Both ends being
        // equal makes a capsule a sphere.
        SweepHit hit;
        ASSERT_EQ(scene->LinearCapsuleSweep(c.capsule, Vec3{10, 0, 0},
                                            kSweepStatics | kSweepDynamics, &hit, 1, 0xFFFFFFFFu),
                  1)
            << c.name;
        EXPECT_EQ(hit.shape, row[0]) << c.name;
        EXPECT_NEAR(hit.t, c.expectedT, 2e-3f) << c.name;
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-2f) << c.name;
        EXPECT_NEAR(hit.point.x, 1.5f, 1e-2f) << c.name;
        EXPECT_EQ(hit.faceIndex, 0u) << c.name;
    }

    SweepHit hit;
    const CapsuleVolume sphere{Vec3{-2, 0, 0}, Vec3{-2, 0, 0}, 0.5f};
    // The mask 6 leaves out group 0, so the sphere passes through the first box and stops at the
    // second.
    EXPECT_EQ(scene->LinearCapsuleSweep(sphere, Vec3{10, 0, 0}, kSweepStatics | kSweepDynamics,
                                        &hit, 1, 6u),
              1);
    EXPECT_EQ(hit.shape, row[1]) << "group 0 is not swept";
    EXPECT_EQ(
        scene->LinearCapsuleSweep(sphere, Vec3{10, 0, 0}, kSweepDynamics, &hit, 1, 0xFFFFFFFFu), 0);
    // Straight up from x = -2 the sphere meets nothing, which gives a count of 0 just as a refused
    // sweep does.
    EXPECT_EQ(
        scene->LinearCapsuleSweep(sphere, Vec3{0, 10, 0}, kSweepStatics, &hit, 1, 0xFFFFFFFFu), 0);
    const CapsuleVolume refused[] = {
        {Vec3{kNaN, 0, 0}, Vec3{}, 0.5f},
        {Vec3{}, Vec3{}, -0.5f},
        {Vec3{}, Vec3{}, kInfinity},
    };
    for (const CapsuleVolume& capsule : refused)
        EXPECT_EQ(
            scene->LinearCapsuleSweep(capsule, Vec3{10, 0, 0}, kSweepStatics, &hit, 1, 0xFFFFFFFFu),
            0);
    // The motion is checked as well as the capsule: an infinite one gives no hit, although the
    // first box lies in its way.
    EXPECT_EQ(scene->LinearCapsuleSweep(sphere, Vec3{kInfinity, 0, 0}, kSweepStatics, &hit, 1,
                                        0xFFFFFFFFu),
              0);
}

TEST_F(PhysicsKitSceneQuery, AnAllHitsSweepGivesEachShapeMetUpToItsRoom)
{
    for (int i = 0; i < 130; ++i)
        AddStatic(Vec3{static_cast<float>(i), 0.0f, 20.0f}, BoxShape(Vec3{0.2f, 0.2f, 0.2f}));
    // The array is longer than the room given to the sweep, which is told kMaxSweepHits and must
    // keep to it.
    std::vector<SweepHit> hits(kMaxSweepHits + 10);
    const CapsuleVolume sphere{Vec3{-5, 0, 20}, Vec3{-5, 0, 20}, 0.5f};
    const uint32_t flags = kSweepStatics | kSweepDynamics | kSweepAllHits;
    // From -5 to 195 the sphere passes all 130 boxes, more than there is room for, so the count
    // stops at the room given.
    EXPECT_EQ(scene->LinearCapsuleSweep(sphere, Vec3{200, 0, 0}, flags, hits.data(), kMaxSweepHits,
                                        0xFFFFFFFFu),
              kMaxSweepHits);
    // The sphere's front ends at -5 + 20 + 0.5 = 15.5. The box at 15 has its near face at 14.8 and
    // is met, the one at 16 has it at 15.8 and is not.
    ASSERT_EQ(scene->LinearCapsuleSweep(sphere, Vec3{20, 0, 0}, flags, hits.data(), kMaxSweepHits,
                                        0xFFFFFFFFu),
              16)
        << "the boxes at x = 0 to 15 lie within the motion";
    std::set<Shape*> shapes;
    for (int i = 0; i < 16; ++i)
    {
        shapes.insert(hits[i].shape);
        const float x = hits[i].shape->GetGlobalPose().position.x;
        // The sphere touches when its centre is 0.2 + 0.5 = 0.7 short of the box's centre, having
        // started at -5. The box at 0 gives 4.3 / 20 = 0.215, the one at 15 gives 0.965. The
        // position comes from the shape hit, so no order of hits is assumed.
        EXPECT_NEAR(hits[i].t, (x - 0.7f + 5.0f) / 20.0f, 2e-3f);
    }
    EXPECT_EQ(shapes.size(), 16u);
}

// Checks each shape an overlap reports against the sphere, after the change made to the scene
// once the shapes were found.
struct CheckAfterChange : public ShapesReport
{
    Vec3 centre;
    float radius = 0.0f;
    // Has to be set before the query: calling an empty std::function throws.
    std::function<void()> change;
    std::set<Shape*> overlapping;

    bool OnEvent(int count, Shape* const* shapes) override
    {
        // The change comes before the first check, so a check that relied on the position at the
        // time of the query would give the wrong answer. It runs again with every further event,
        // so a change must bear being repeated.
        change();
        for (int i = 0; i < count; ++i)
            if (shapes[i]->CheckOverlapSphere(centre, radius))
                overlapping.insert(shapes[i]);
        return true;
    }
};

// The sphere at (4, 2, 0) with radius 2.2 reaches all three boxes: the middle one is 1.5 away, and
// the outer ones sqrt(1.5 * 1.5 + 1.5 * 1.5), about 2.12. Each case then moves the middle box from
// within the report, and the check on the shape must follow the move although the query had
// already found it.
TEST_F(PhysicsKitSceneQuery, ChecksWithinAnOverlapReportSeeShapesWhereTheyAreNow)
{
    Shape& middle = *row[1];
    Actor& actor = middle.GetActor();
    const Vec3 home{4.0f, 0.0f, 0.0f};
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool middleOverlaps;
    };
    const Case cases[] = {
        {"as found", [] {}, true},
        {"the middle actor moved away",
         [&] {
             actor.SetGlobalPosition(Vec3{4.0f, 10.0f, 0.0f});
         },
         false},
        {"the middle actor turned, its shape off centre",
         [&]
         {
             middle.SetLocalPose(Pose{Vec3{0.0f, 1.6f, 0.0f}, Quat()});
             // Needs the turn to be seen, not just the new local pose. Without it the box would
             // sit at y = 1.6, around the sphere's centre; the half turn swings it to y = -1.6,
             // where its top at -1.1 is 3.1 away.
             actor.SetGlobalOrientation(RotationZ(3.1415927f));
         },
         false},
        {"the middle shape moved within its actor",
         [&] {
             middle.SetLocalPose(Pose{Vec3{0.0f, 10.0f, 0.0f}, Quat()});
         },
         false},
        {"moved away and back",
         [&]
         {
             actor.SetGlobalPosition(Vec3{4.0f, 10.0f, 0.0f});
             actor.SetGlobalPosition(home);
         },
         true},
    };
    for (const Case& c : cases)
    {
        CheckAfterChange report;
        report.centre = Vec3{4.0f, 2.0f, 0.0f};
        report.radius = 2.2f;
        report.change = c.change;
        // The count stays 3 in every case, because the shapes were found before the change was
        // made.
        EXPECT_EQ(scene->OverlapSphereShapes(report.centre, report.radius, kAllShapes, report,
                                             0xFFFFFFFFu),
                  3)
            << c.name;
        std::set<Shape*> expected{row[0], row[2]};
        if (c.middleOverlaps)
            expected.insert(&middle);
        EXPECT_EQ(report.overlapping, expected) << c.name;
        EXPECT_EQ(middle.CheckOverlapSphere(report.centre, report.radius), c.middleOverlaps)
            << c.name << ", checked after the query";
        // A case may have changed the actor's pose, the shape's pose within it, or both, so both
        // are put back before the next one.
        actor.SetGlobalPose(Pose{home, Quat()});
        middle.SetLocalPose(Pose());
    }
}

TEST_F(PhysicsKitSceneQuery, OverlapsReportBoundsAndChecksTestTheShapesThemselves)
{
    // A box turned 45 degrees about z: its bounds reach 0.707 from its centre, its corner along
    // the diagonal does not.
    Shape& turned =
        AddStatic(Vec3{0.0f, 10.0f, 0.0f}, BoxShape(Vec3{0.5f, 0.5f, 0.5f}), RotationZ(0.7853982f));
    // The bounds end at (0.707, 10.707), about 0.27 from this point and so within 0.3. The box
    // itself has a flat face towards it, 0.5 from the centre, while the point is 1.27 away: a gap
    // of 0.77, which a radius of 0.3 misses and 0.9 reaches.
    const Vec3 nearCorner{0.9f, 10.9f, 0.0f};
    ReportedShapes reported;
    EXPECT_EQ(scene->OverlapSphereShapes(nearCorner, 0.3f, kAllShapes, reported, 0xFFFFFFFFu), 1);
    EXPECT_EQ(reported.events, 1);
    ASSERT_EQ(reported.shapes, std::vector<Shape*>{&turned});
    EXPECT_FALSE(turned.CheckOverlapSphere(nearCorner, 0.3f));
    EXPECT_FALSE(scene->CheckOverlapSphere(nearCorner, 0.3f, kAllShapes, 0xFFFFFFFFu));
    EXPECT_TRUE(scene->CheckOverlapSphere(nearCorner, 0.9f, kAllShapes, 0xFFFFFFFFu));

    // Hides the fixture's row of boxes within this test. Only the returned counts are checked, so
    // it doesn't matter that the shapes of the three queries pile up in it.
    ReportedShapes row;
    EXPECT_EQ(scene->OverlapSphereShapes(Vec3{4, 0, 0}, 2.2f, kAllShapes, row, 0xFFFFFFFFu), 3);
    // The mask 2 is the bit of group 1, the middle box alone.
    EXPECT_EQ(scene->OverlapSphereShapes(Vec3{4, 0, 0}, 2.2f, kAllShapes, row, 2u), 1);
    EXPECT_EQ(scene->OverlapSphereShapes(Vec3{4, 0, 0}, 2.2f, kDynamicShapes, row, 0xFFFFFFFFu), 0);
    ReportedShapes none;
    EXPECT_EQ(scene->OverlapSphereShapes(Vec3{4, 0, 0}, kNaN, kAllShapes, none, 0xFFFFFFFFu), 0);
    EXPECT_EQ(none.events, 0) << "nothing found, no event";

    struct Case
    {
        const char* name;
        CapsuleVolume capsule;
        uint32_t groups;
        bool overlaps;
    };
    // The gap between the first two boxes runs from x = 2.5 to 3.5, so a capsule standing at x = 3
    // has 0.5 on either side: 0.4 fits and 0.6 touches. Above the row the axis at y = 1 is
    // likewise 0.5 from the tops. The capsule with a NaN radius lies along a line that does cross
    // the boxes, so only the radius can be why it finds nothing.
    const Case capsules[] = {
        {"across the gap between two boxes", {Vec3{3, -2, 0}, Vec3{3, 2, 0}, 0.4f}, ~0u, false},
        {"wide enough to touch both", {Vec3{3, -2, 0}, Vec3{3, 2, 0}, 0.6f}, ~0u, true},
        {"lying through the row", {Vec3{0, 0, 0}, Vec3{8, 0, 0}, 0.1f}, ~0u, true},
        {"lying through the row, no group", {Vec3{0, 0, 0}, Vec3{8, 0, 0}, 0.1f}, 0u, false},
        {"above the row", {Vec3{0, 1, 0}, Vec3{8, 1, 0}, 0.4f}, ~0u, false},
        {"a radius of no number", {Vec3{0, 0, 0}, Vec3{8, 0, 0}, kNaN}, ~0u, false},
    };
    for (const Case& c : capsules)
        EXPECT_EQ(scene->CheckOverlapCapsule(c.capsule, kAllShapes, c.groups), c.overlaps)
            << c.name;
}
