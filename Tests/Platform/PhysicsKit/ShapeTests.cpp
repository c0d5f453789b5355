/*
 * Checks shapes one by one: their sizes and poses, their flags, the ray and sphere queries on a
 * single shape, and the skeletons that keep fast bodies from passing through things. Small
 * builders make descriptions, and a fixture helper turns one into a static actor and hands back
 * its live shape. Boxes are given by half sizes and capsules by the straight part between their
 * round ends, and the expected numbers follow from that. A skeleton is made from a mesh, named in
 * a shape's description and swept by the dynamic actor that owns the shape, as long as the SDK's
 * continuous collision parameter is on.
 */
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <cmath>
#include <limits>

using namespace physicskit;

namespace
{

ShapeDescription Sphere(float radius)
{
    ShapeDescription shape;
    shape.kind = kShapeSphere;
    shape.radius = radius;
    return shape;
}

// The height is the distance between the centres of the two round ends, not the full length.
// Radius 0.5 and height 2 make a capsule 2 + 2 * 0.5 = 3 long.
ShapeDescription Capsule(float radius, float height)
{
    ShapeDescription shape;
    shape.kind = kShapeCapsule;
    shape.radius = radius;
    shape.height = height;
    return shape;
}

// The octahedron of the given half size around the origin.
const Vec3 kOctahedron[] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
// The first four triangles meet in the bottom point 0, the last four in the top point 5. All are
// wound counter-clockwise as seen from outside, and any point list used with them must keep the
// order of kOctahedron.
const uint32_t kOctahedronTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                         5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};

// The mesh only points at the arrays, so the points passed in must live until it has been used.
// There must be six of them.
SimpleTriangleMesh Octahedron(const Vec3* points = kOctahedron)
{
    SimpleTriangleMesh mesh;
    mesh.points = points;
    mesh.pointCount = 6;
    mesh.triangles = kOctahedronTriangles;
    mesh.triangleCount = 8;
    return mesh;
}
} // namespace

class PhysicsKitShape : public KitTest
{
protected:
    // A static actor of one shape at the identity pose.
    Shape& AddStatic(const ShapeDescription& shape)
    {
        ActorDescription actor;
        actor.shapes = &shape;
        actor.shapeCount = 1;
        Actor* made = scene->CreateActor(actor);
        EXPECT_NE(made, nullptr);
        return *made->GetShape(0);
    }

    static Vec3 Size(const Bounds& bounds) { return bounds.max - bounds.min; }
};

TEST_F(PhysicsKitShape, CapsulesLieAlongTheirOwnYAxisAndRestOnTheirRoundEnd)
{
    ShapeDescription lying = Capsule(0.5f, 2.0f);
    // A quaternion holds half the angle, so the sine and cosine of pi/4 make a quarter turn.
    lying.localPose.rotation = Quat{0.0f, 0.0f, std::sin(0.7853982f), std::cos(0.7853982f)};
    const Bounds bounds = AddStatic(lying).GetWorldBounds();
    EXPECT_NEAR(Size(bounds).x, 3.0f, 1e-4f) << "a quarter turn about z lays it along x";
    EXPECT_NEAR(Size(bounds).y, 1.0f, 1e-4f);

    AddGround();
    Actor* standing = AddBody(Vec3{5.0f, 3.0f, 0.0f}, Capsule(0.25f, 1.0f));
    RunSeconds(1.5f);
    // The centre comes to rest at half the height plus the radius: 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(standing->GetGlobalPose().position.y, 0.75f, 0.05f);
}

TEST_F(PhysicsKitShape, DescriptionsAndSizesThatAreNotFiniteOrOutOfRangeAreRefused)
{
    struct Case
    {
        const char* name;
        ShapeDescription shape;
    };
    ShapeDescription badPose = BoxShape(Vec3{1, 1, 1});
    badPose.localPose.position.y = kNaN;
    // The second row has only finite sizes and is refused all the same, so testing each number by
    // itself is not enough for a box.
    const Case refused[] = {
        {"a box of infinite size", BoxShape(Vec3{1.0f, kInfinity, 1.0f})},
        {"a box whose area is not finite", BoxShape(Vec3{1.0f, 2e18f, 1.0f})},
        {"a box of negative size", BoxShape(Vec3{1.0f, 1.0f, -0.5f})},
        {"a sphere of no number", Sphere(kNaN)},
        {"a capsule of negative radius", Capsule(-1.0f, 1.0f)},
        {"a capsule of infinite height", Capsule(0.5f, kInfinity)},
        {"a pose of no number", badPose},
    };
    for (const Case& c : refused)
    {
        // The description's own check and the scene must agree, so each case asks both.
        EXPECT_FALSE(c.shape.IsValid()) << c.name;
        ActorDescription actor;
        actor.shapes = &c.shape;
        actor.shapeCount = 1;
        EXPECT_EQ(scene->CreateActor(actor), nullptr) << c.name;
    }
    // Zero is the accepted edge of the range: only sizes below it are refused.
    EXPECT_TRUE(BoxShape(Vec3{1.0f, 0.0f, 1.0f}).IsValid()) << "a flat box";
    EXPECT_TRUE(Capsule(0.5f, 0.0f).IsValid()) << "a capsule that is a sphere";

    Shape& box = AddStatic(BoxShape(Vec3{1, 1, 1}));
    Shape& capsule = AddStatic(Capsule(0.5f, 1.0f));
    // The refused actors above have reported too, so the sink is emptied before the four setters
    // are counted.
    sink.Clear();
    box.SetDimensions(Vec3{1.0f, kNaN, 1.0f});
    // Two of the four calls pass bad numbers and two set a size that the shape's kind does not
    // have. Each gives one report and changes nothing.
    box.SetRadius(2.0f);
    capsule.SetHeight(-1.0f);
    capsule.SetDimensions(Vec3{1, 1, 1});
    EXPECT_EQ(sink.errors.size(), 4u);
    EXPECT_EQ(box.GetDimensions().y, 1.0f);
    EXPECT_EQ(capsule.GetHeight(), 1.0f);
}

TEST_F(PhysicsKitShape, SizesChangeOnALiveShapeAndItsBounds)
{
    Shape& box = AddStatic(BoxShape(Vec3{1, 1, 1}));
    box.SetDimensions(Vec3{2.0f, 0.5f, 3.0f});
    EXPECT_NEAR(Size(box.GetWorldBounds()).z, 6.0f, 1e-4f);
    Shape& sphere = AddStatic(Sphere(1.0f));
    sphere.SetRadius(0.25f);
    EXPECT_NEAR(Size(sphere.GetWorldBounds()).x, 0.5f, 1e-4f);
    Shape& capsule = AddStatic(Capsule(0.5f, 1.0f));
    capsule.SetHeight(3.0f);
    capsule.SetRadius(1.0f);
    // Height 3 and radius 1 give 3 + 2 * 1 = 5 along y and 2 across. Both setters must have
    // reached the same live shape, the second without undoing the first.
    EXPECT_NEAR(Size(capsule.GetWorldBounds()).y, 5.0f, 1e-4f);
    EXPECT_NEAR(Size(capsule.GetWorldBounds()).x, 2.0f, 1e-4f);

    // A body resting on a box that grows is lifted with it.
    AddGround();
    Shape& step = AddStatic(BoxShape(Vec3{1.0f, 0.25f, 1.0f}));
    // Ten units along x keeps the step clear of the shapes that still stand at the origin. Its top
    // is at 0.25 + 0.25 = 0.5, so the ball rests with its centre at 1.0.
    step.SetGlobalPose(Pose{Vec3{10.0f, 0.25f, 0.0f}, Quat()});
    Actor* ball = AddSphere(Vec3{10.0f, 2.0f, 0.0f}, 0.5f);
    RunSeconds(1.0f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, 1.0f, 0.05f);
    // The box grows about its centre, which stays at 0.25. Its top moves to 1.0 and the ball's
    // centre to 1.5, while the lower half reaches below the ground; both are static and do not
    // push each other.
    step.SetDimensions(Vec3{1.0f, 0.75f, 1.0f});
    RunSeconds(1.0f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, 1.5f, 0.1f);
}

TEST_F(PhysicsKitShape, AStaticShapeIsPlacedByItsGlobalPoseAndItsActorStays)
{
    ActorDescription description;
    description.pose.position = Vec3{0.0f, 10.0f, 0.0f};
    const ShapeDescription shape = BoxShape(Vec3{1, 1, 1});
    description.shapes = &shape;
    description.shapeCount = 1;
    Actor* actor = scene->CreateActor(description);
    Shape& placed = *actor->GetShape(0);
    placed.SetGlobalPose(Pose{Vec3{3.0f, 4.0f, 5.0f}, RotationY(0.5f)});
    EXPECT_NEAR(placed.GetGlobalPose().position.y, 4.0f, 1e-5f);
    // Placing a shape in the world rewrites its local pose and leaves the actor alone. The actor
    // is at 10 without rotation, so a world height of 4 becomes 4 - 10 = -6.
    EXPECT_NEAR(placed.GetLocalPose().position.y, -6.0f, 1e-5f);
    EXPECT_NEAR(placed.GetGlobalPose().rotation.y, RotationY(0.5f).y, 1e-5f);
    EXPECT_EQ(actor->GetGlobalPose().position.y, 10.0f);
    EXPECT_NEAR(placed.GetWorldBounds().min.y, 3.0f, 1e-4f);

    sink.Clear();
    // One pose is not finite and the other has a rotation of length 2. Both setters refuse, and
    // the shape stays where it was.
    placed.SetLocalPose(Pose{Vec3{kInfinity, 0.0f, 0.0f}, Quat()});
    placed.SetGlobalPose(Pose{Vec3(), Quat{0.0f, 0.0f, 0.0f, 2.0f}});
    EXPECT_EQ(sink.errors.size(), 2u);
    EXPECT_NEAR(placed.GetGlobalPose().position.x, 3.0f, 1e-5f);
}

TEST_F(PhysicsKitShape, TriggersTouchNothingAndKeepTheirFlags)
{
    AddGround();
    ShapeDescription trigger = BoxShape(Vec3{2.0f, 0.1f, 2.0f});
    trigger.flags = kShapeTriggerFlags | kShapeSkipSceneRaycasts;
    trigger.localPose.position.y = 2.0f;
    Shape& volume = AddStatic(trigger);
    EXPECT_TRUE(volume.IsTrigger());
    // The value read back is the union of both kinds of flags. The 7 in it belongs to the trigger
    // flags and the 0x40 to the flag that skips scene raycasts.
    EXPECT_EQ(volume.GetFlags(), 0x47u);
    Actor* ball = AddSphere(Vec3{0.0f, 4.0f, 0.0f}, 0.25f);
    RunSeconds(1.5f);
    EXPECT_NEAR(ball->GetGlobalPose().position.y, 0.25f, 0.05f) << "fell through the trigger";

    // No longer a trigger, the slab holds the next ball.
    volume.SetFlag(kShapeTriggerFlags, false);
    EXPECT_EQ(volume.GetFlags(), 0x40u);
    Actor* held = AddSphere(Vec3{1.0f, 4.0f, 0.0f}, 0.25f);
    RunSeconds(1.5f);
    // The slab's centre is at 2.0 and its half thickness is 0.1, so a ball of radius 0.25 rests at
    // 2.35. It is dropped one unit to the side but still over the slab.
    EXPECT_NEAR(held->GetGlobalPose().position.y, 2.35f, 0.05f);

    ShapeDescription flagged = Capsule(0.1f, 1.0f);
    flagged.capsuleFlags = kCapsuleSwept;
    flagged.flags = kShapeDynamicContinuous;
    Shape& swept = AddStatic(flagged);
    EXPECT_EQ(swept.GetCapsuleFlags(), kCapsuleSwept);
    EXPECT_EQ(swept.GetFlags(), kShapeDynamicContinuous);
    EXPECT_EQ(AddStatic(trigger).GetCapsuleFlags(), 0u) << "only capsules keep capsule flags";
}

TEST_F(PhysicsKitShape, ARayMeetsOneShapeAtItsFirstPointWithinTheDistance)
{
    struct Case
    {
        const char* name;
        ShapeDescription shape;
        Vec3 origin;
        Vec3 direction;
        float maxDistance;
        bool hits;
        float distance;
        Vec3 normal;
    };
    const float largest = std::numeric_limits<float>::max();
    // Distances run from the origin to the first surface: 10 - (1 + 0.5) = 8.5 for the capsule's
    // end, and 5 - 0.5 = 4.5 for its side, hit at 0.8 where the straight part reaches to 1. The
    // longest ray must keep its accuracy at 999, although its far end cannot be told from one
    // shifted by 1000. In the rows that miss, distance and normal are not read.
    const Case cases[] = {
        {"a box from the side",
         BoxShape(Vec3{1, 2, 3}),
         {-5, 0, 0},
         {1, 0, 0},
         10.0f,
         true,
         4.0f,
         {-1, 0, 0}},
        {"a box from above",
         BoxShape(Vec3{1, 2, 3}),
         {0, 5, 0},
         {0, -1, 0},
         10.0f,
         true,
         3.0f,
         {0, 1, 0}},
        {"a sphere", Sphere(2.0f), {0, 0, -10}, {0, 0, 1}, 20.0f, true, 8.0f, {0, 0, -1}},
        {"a capsule's end",
         Capsule(0.5f, 2.0f),
         {0, 10, 0},
         {0, -1, 0},
         20.0f,
         true,
         8.5f,
         {0, 1, 0}},
        {"a capsule's side",
         Capsule(0.5f, 2.0f),
         {5, 0.8f, 0},
         {-1, 0, 0},
         20.0f,
         true,
         4.5f,
         {1, 0, 0}},
        {"a ray of the largest length",
         Sphere(1.0f),
         {0, 0, -1000},
         {0, 0, 1},
         largest,
         true,
         999.0f,
         {0, 0, -1}},
        {"too short", BoxShape(Vec3{1, 1, 1}), {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
        {"pointing away", BoxShape(Vec3{1, 1, 1}), {-5, 0, 0}, {-1, 0, 0}, 100.0f, false, 0, {}},
        {"passing by", Sphere(1.0f), {-5, 1.1f, 0}, {1, 0, 0}, 100.0f, false, 0, {}},
        {"a direction of no number", Sphere(1.0f), {-5, 0, 0}, {kNaN, 0, 0}, 100.0f, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        ShapeDescription shape = c.shape;
        // The flag hides a shape from rays cast through the scene only; a ray cast at the shape
        // itself must still find it.
        shape.flags = kShapeSkipSceneRaycasts;
        // The shape sits 100 along x by its local pose, and the origin moves with it, so a ray
        // taken in the wrong space would miss. Targets of earlier cases stay in place, and the ray
        // must ignore them.
        shape.localPose.position = Vec3{100.0f, 0.0f, 0.0f};
        Shape& target = AddStatic(shape);
        const Vec3 origin{c.origin.x + 100.0f, c.origin.y, c.origin.z};
        RaycastHit hit;
        ASSERT_EQ(target.Raycast(origin, c.direction, c.maxDistance, &hit), c.hits) << c.name;
        if (!c.hits)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
        EXPECT_NEAR(hit.point.x, origin.x + c.direction.x * c.distance, 2e-3f) << c.name;
        EXPECT_NEAR(hit.point.z, origin.z + c.direction.z * c.distance, 2e-3f) << c.name;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f) << c.name;
        // These kinds have no triangles, so the face index is 0.
        EXPECT_EQ(hit.faceIndex, 0u) << c.name;
    }
}

TEST_F(PhysicsKitShape, ARayOnATriangleMeshNamesItsTriangleAndWhereInIt)
{
    VectorStream stream;
    ASSERT_TRUE(CookTriangleMesh(Square(), stream));
    ShapeDescription shape;
    shape.kind = kShapeTriangleMesh;
    shape.triangleMesh = sdk->CreateTriangleMesh(stream);
    ASSERT_NE(shape.triangleMesh, nullptr);
    Shape& floor = AddStatic(shape);

    // (-5, 0, 5) lies in triangle 1 (corners 0, 3, 2): from corner 0, half of the way along the
    // edge to corner 3 and a quarter of the way along the edge to corner 2.
    RaycastHit hit;
    ASSERT_TRUE(floor.Raycast(Vec3{-5.0f, 3.0f, 5.0f}, Vec3{0.0f, -1.0f, 0.0f}, 10.0f, &hit));
    EXPECT_EQ(hit.faceIndex, 1u);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // u belongs to the triangle's second corner and v to its third, in the order of its indices.
    // What is left, 1 - 0.5 - 0.25 = 0.25, is the weight of the first corner.
    EXPECT_NEAR(hit.u, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.v, 0.25f, 1e-4f);
    ASSERT_TRUE(floor.Raycast(Vec3{5.0f, 3.0f, -5.0f}, Vec3{0.0f, -1.0f, 0.0f}, 10.0f, &hit));
    EXPECT_EQ(hit.faceIndex, 0u);
}

TEST_F(PhysicsKitShape, ASphereOverlapsAShapeItTouchesOrEnters)
{
    struct Case
    {
        const char* name;
        ShapeDescription shape;
        Vec3 centre;
        float radius;
        bool overlaps;
    };
    // The corner case is 0.3 off along each axis, less than the radius of 0.5, but 0.3 * sqrt(3) =
    // 0.52 from the corner itself. A test against the bounds alone would wrongly report a touch. A
    // sphere wholly inside counts as well, although it meets no face.
    const Case cases[] = {
        {"inside a box", BoxShape(Vec3{1, 1, 1}), {0.5f, 0, 0}, 0.1f, true},
        {"just into a box's face", BoxShape(Vec3{1, 1, 1}), {1.49f, 0, 0}, 0.5f, true},
        {"just off a box's face", BoxShape(Vec3{1, 1, 1}), {1.51f, 0, 0}, 0.5f, false},
        {"off a box's corner, inside its bounds' reach",
         BoxShape(Vec3{1, 1, 1}),
         {1.3f, 1.3f, 1.3f},
         0.5f,
         false},
        {"into a sphere", Sphere(1.0f), {0, 1.9f, 0}, 1.0f, true},
        {"beside a sphere", Sphere(1.0f), {0, 2.1f, 0}, 1.0f, false},
        {"at a capsule's end", Capsule(0.5f, 2.0f), {0, 1.9f, 0}, 0.5f, true},
        {"beyond a capsule's end", Capsule(0.5f, 2.0f), {0, 2.1f, 0}, 0.5f, false},
        {"of no number", Sphere(1.0f), {kNaN, 0, 0}, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        ShapeDescription shape = c.shape;
        // Triggers stop nothing in the simulation but still answer overlap queries.
        shape.flags = kShapeTriggerFlags;
        Shape& target = AddStatic(shape);
        EXPECT_EQ(target.CheckOverlapSphere(c.centre, c.radius), c.overlaps) << c.name;
        scene->ReleaseActor(target.GetActor());
    }
}

TEST_F(PhysicsKitShape, SkeletonsGiveTheSphereAFastBodySweepsAndStayWhileInUse)
{
    ASSERT_TRUE(sdk->SetParameter(kParameterContinuousCollision, 1.0f));
    const SimpleTriangleMesh octahedron = Octahedron();
    CcdSkeleton* skeleton = sdk->CreateCcdSkeleton(octahedron);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetPointCount(), 6);
    EXPECT_EQ(skeleton->GetTriangleCount(), 8);
    // The swept sphere is the largest that fits inside the skeleton. The faces lie on planes such
    // as x + y + z = 1, which pass the centre at a distance of 1 / sqrt(3).
    EXPECT_NEAR(skeleton->GetSweptSphereRadius(), 1.0f / std::sqrt(3.0f), 1e-5f);

    struct Refused
    {
        const char* name;
        SimpleTriangleMesh mesh;
    };
    SimpleTriangleMesh outOfRange = octahedron;
    // The triangles still name point 5, which is one past the end once only five points are
    // declared.
    outOfRange.pointCount = 5;
    const Vec3 notFinite[] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, kNaN},
                              {1, 0, 0},  {0, 0, 1},  {0, 1, 0}};
    SimpleTriangleMesh noTriangles = octahedron;
    noTriangles.triangleCount = 0;
    const Refused refused[] = {{"an index beyond the points", outOfRange},
                               {"a point of no number", Octahedron(notFinite)},
                               {"no triangles", noTriangles}};
    for (const Refused& r : refused)
        EXPECT_EQ(sdk->CreateCcdSkeleton(r.mesh), nullptr) << r.name;

    // A dynamic actor sweeps the smallest sphere of its shapes' skeletons.
    const Vec3 small[] = {{0, -0.5f, 0}, {-0.5f, 0, 0}, {0, 0, -0.5f},
                          {0.5f, 0, 0},  {0, 0, 0.5f},  {0, 0.5f, 0}};
    // Half the size gives half the radius, about 0.289 against 0.577, so adding this skeleton must
    // bring the body's radius down.
    CcdSkeleton* smaller = sdk->CreateCcdSkeleton(Octahedron(small));
    ShapeDescription shape = Sphere(1.0f);
    shape.skeleton = skeleton;
    Actor* body = AddBody(Vec3{0.0f, 10.0f, 0.0f}, shape);
    EXPECT_NEAR(body->GetContinuousCollisionRadius(), skeleton->GetSweptSphereRadius(), 1e-6f);
    shape.skeleton = smaller;
    Shape* second = body->CreateShape(shape);
    EXPECT_NEAR(body->GetContinuousCollisionRadius(), smaller->GetSweptSphereRadius(), 1e-6f);
    EXPECT_EQ(second->GetCcdSkeleton(), smaller);

    // The SDK's switch turns the sweep off at the next step.
    ASSERT_TRUE(sdk->SetParameter(kParameterContinuousCollision, 0.0f));
    // The parameter is picked up when the scene steps, so the radius is read only after a step has
    // run.
    Run(1);
    EXPECT_EQ(body->GetContinuousCollisionRadius(), 0.0f);
    ASSERT_TRUE(sdk->SetParameter(kParameterContinuousCollision, 1.0f));
    Run(1);
    EXPECT_GT(body->GetContinuousCollisionRadius(), 0.0f);

    sink.Clear();
    // A skeleton in use is not released; the call only reports the number of shapes that hold it.
    // Once the shape is gone the same call succeeds, and the body returns to the larger radius of
    // the skeleton it has left.
    sdk->ReleaseCcdSkeleton(*smaller);
    EXPECT_TRUE(sink.HasError(kErrorInvalidOperation, "1 shapes use"));
    body->ReleaseShape(*second);
    sdk->ReleaseCcdSkeleton(*smaller);
    EXPECT_EQ(sdk->GetCcdSkeletonCount(), 1);
    EXPECT_NEAR(body->GetContinuousCollisionRadius(), skeleton->GetSweptSphereRadius(), 1e-6f);
}

TEST_F(PhysicsKitShape, AFastBodyWithASkeletonDoesNotPassThroughAThinWall)
{
    ASSERT_TRUE(sdk->SetParameter(kParameterContinuousCollision, 1.0f));
    scene->SetGravity(Vec3{});
    ShapeDescription wall = BoxShape(Vec3{0.05f, 5.0f, 5.0f});
    wall.localPose.position.x = 5.0f;
    AddStatic(wall);
    const Vec3 points[] = {{0, -0.1f, 0}, {-0.1f, 0, 0}, {0, 0, -0.1f},
                           {0.1f, 0, 0},  {0, 0, 0.1f},  {0, 0.1f, 0}};
    ShapeDescription bullet = Sphere(0.2f);
    // The two bodies fly side by side, at -1 and 1 along z, so they hit the wall and never each
    // other. They differ only in the skeleton.
    Actor* plain = AddBody(Vec3{0.0f, 0.0f, -1.0f}, bullet);
    bullet.skeleton = sdk->CreateCcdSkeleton(Octahedron(points));
    Actor* swept = AddBody(Vec3{0.0f, 0.0f, 1.0f}, bullet);
    for (Actor* actor : {plain, swept})
        actor->SetLinearVelocity(Vec3{400.0f, 0.0f, 0.0f});
    // At 400 per second one step carries a body farther than wall and body are thick together, so
    // contacts found only at the end of a step never see the wall.
    Run(3);
    EXPECT_GT(plain->GetGlobalPose().position.x, 5.0f) << "without a skeleton it tunnels";
    EXPECT_LT(swept->GetGlobalPose().position.x, 5.0f);
}

TEST_F(PhysicsKitShape, OnlyADynamicActorTakesAMassFromItsShapes)
{
    Actor* body = AddBody(Vec3{0.0f, 10.0f, 0.0f}, BoxShape(Vec3{0.5f, 0.5f, 0.5f}));
    ShapeDescription trigger = BoxShape(Vec3{50.0f, 50.0f, 50.0f});
    trigger.flags = kShapeTriggerFlags;
    body->CreateShape(trigger);
    // With the first argument at zero, the second is the total mass. The huge trigger added just
    // before must not change that result.
    body->UpdateMassFromShapes(0.0f, 4.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 4.0f);

    sink.Clear();
    // With both arguments at zero there is nothing to derive a mass from, so this is refused, as
    // is the call on the static ground. The body keeps its 4.
    body->UpdateMassFromShapes(0.0f, 0.0f);
    AddGround()->UpdateMassFromShapes(0.0f, 1.0f);
    EXPECT_EQ(sink.errors.size(), 2u);
    EXPECT_FLOAT_EQ(body->GetMass(), 4.0f);
}

TEST_F(PhysicsKitShape, AFastBodyWithASkeletonStopsOnEveryTriangleOfAMesh)
{
    VectorStream cooked;
    ASSERT_TRUE(CookTriangleMesh(Square(), cooked));
    ShapeDescription floor;
    floor.kind = kShapeTriangleMesh;
    floor.triangleMesh = sdk->CreateTriangleMesh(cooked);
    ASSERT_NE(floor.triangleMesh, nullptr);
    AddStatic(floor);

    ASSERT_TRUE(sdk->SetParameter(kParameterContinuousCollision, 1.0f));
    scene->SetGravity(Vec3{});
    const Vec3 points[] = {{0, -0.1f, 0}, {-0.1f, 0, 0}, {0, 0, -0.1f},
                           {0.1f, 0, 0},  {0, 0, 0.1f},  {0, 0.1f, 0}};
    ShapeDescription bullet = Sphere(0.2f);
    bullet.skeleton = sdk->CreateCcdSkeleton(Octahedron(points));
    // The bodies start above different triangles of the square: (5, -5) lies over triangle 0 and
    // (-5, 5) over triangle 1, the same points that the ray test uses. A sweep that looked at the
    // first triangle alone would stop one body and lose the other.
    Actor* overFirst = AddBody(Vec3{5.0f, 5.0f, -5.0f}, bullet);
    Actor* overSecond = AddBody(Vec3{-5.0f, 5.0f, 5.0f}, bullet);
    for (Actor* actor : {overFirst, overSecond})
        actor->SetLinearVelocity(Vec3{0.0f, -400.0f, 0.0f});
    Run(3);
    EXPECT_GT(overFirst->GetGlobalPose().position.y, 0.0f);
    EXPECT_GT(overSecond->GetGlobalPose().position.y, 0.0f) << "the second triangle is no child";
}
