/*
 * Checks how box, sphere and capsule colliders turn their own settings and the transform's scale
 * into kit shapes, poses, bounds and CCD skeletons. Several tests are tables: each row makes a
 * fresh collider, sets scale and sizes on it while it is live, then compares what the collider
 * computes with what its kit shape holds. The later tests cover defaults, and settings that arrive
 * through a stored record, where nothing reaches the shape until AwakeFromLoad runs.
 */
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
// NaN compares unequal even to itself, so the rows that use it check whether a shape exists and
// what was logged, not the value.
const float kPrimitiveColliderNaN = std::numeric_limits<float>::quiet_NaN();
// The last test looks this text up among the recorded errors to learn which object reported it, so
// it has to follow the wording the collider logs.
const char* const kIllegalParameters = "This collider has some illegal parameters. Choose 'Reset' "
                                       "in the component popup menu to fix it.";

// Adds the skeleton helpers; creation of colliders and access to their transforms and poses come
// from ColliderTest.
class PrimitiveColliderTest : public ColliderTest
{
protected:
    // The skeleton's points, released again.
    static std::vector<Vector3f> SkeletonPoints(Collider& collider, float scale,
                                                std::vector<uint32_t>* triangles)
    {
        physicskit::CcdSkeleton* skeleton = collider.CreateCCDSkeleton(scale);
        // EXPECT and an early return are used because gtest's ASSERT macros work only in functions
        // returning void. On a null skeleton the caller gets an empty list and its triangles stay
        // as they were.
        EXPECT_NE(skeleton, nullptr);
        if (skeleton == nullptr)
            return {};
        std::vector<Vector3f> points;
        for (int i = 0; i < skeleton->GetPointCount(); ++i)
            points.push_back(FromKit(skeleton->GetPoints()[i]));
        // Three indices make one triangle, so a box with 12 triangles gives 36 entries. assign
        // replaces what an earlier call left, which lets a test reuse one vector for several
        // shapes.
        triangles->assign(skeleton->GetTriangles(),
                          skeleton->GetTriangles() + 3 * skeleton->GetTriangleCount());
        // Points and triangles have both been copied by now; the skeleton's own arrays must not be
        // read after this call.
        GetDynamicsSDK()->ReleaseCcdSkeleton(*skeleton);
        return points;
    }

    // Compares by position in the list, so the order of the points counts too; the triangle
    // indices checked beside it mean nothing if the points are reordered. It stops at the first
    // point that differs and names it.
    static ::testing::AssertionResult PointsNear(const std::vector<Vector3f>& actual,
                                                 const std::vector<Vector3f>& expected)
    {
        // The sizes must match before the loop, which indexes both lists with one counter.
        if (actual.size() != expected.size())
            return ::testing::AssertionFailure() << actual.size() << " points";
        for (size_t i = 0; i < actual.size(); ++i)
            if (!VectorNear(actual[i], expected[i]))
                return ::testing::AssertionFailure()
                       << "point " << i << ": " << VectorNear(actual[i], expected[i]).message();
        return ::testing::AssertionSuccess();
    }
};

// Each half size is the absolute value of size times scale, halved. For "scaled per axis", a unit
// box under (2, 3, 0.5) gives (1, 1.5, 0.25). A minus sign in either the size or the scale drops
// out, and a zero size stays exactly zero, with no small minimum as for a sphere's radius.
TEST_F(PrimitiveColliderTest, ABoxTakesItsHalfSizesScaledAndPositive)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        Vector3f size;
        Vector3f halfExtents;
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, {1, 2, 3}, {0.5F, 1, 1.5F}},
        {"scaled per axis", {2, 3, 0.5F}, {1, 1, 1}, {1, 1.5F, 0.25F}},
        {"a negative size", {1, 1, 1}, {-2, 1, 1}, {1, 0.5F, 0.5F}},
        {"a mirroring scale", {-2, 1, 1}, {1, 1, 1}, {1, 0.5F, 0.5F}},
        {"a flat box", {1, 1, 1}, {1, 0, 1}, {0.5F, 0, 0.5F}},
    };
    for (const Case& c : cases)
    {
        BoxCollider& box = Make<BoxCollider>("BoxCollider");
        TransformOf(box).SetLocalScale(c.scale);
        box.SetSize(c.size);
        // The same numbers are checked in three places: the collider's own calculation, the kit
        // shape's dimensions, which are half sizes too, and the bounds, which get a looser
        // tolerance.
        EXPECT_TRUE(VectorNear(box.GetGlobalExtents(), c.halfExtents)) << c.name;
        // This one is an ASSERT because the next line dereferences the shape.
        ASSERT_NE(box.GetShape(), nullptr) << c.name;
        EXPECT_TRUE(VectorNear(FromKit(box.GetShape()->GetDimensions()), c.halfExtents)) << c.name;
        EXPECT_TRUE(VectorNear(box.GetBounds().GetExtent(), c.halfExtents, 1e-3F)) << c.name;
    }
}

// A sphere cannot be stretched, so one factor serves all axes: the largest scale by absolute
// value. Under (-5, 1, 1) a radius of 0.5 becomes 2.5, although -5 is the smallest signed value.
// The sign of the radius is dropped as well, and a zero radius is raised to 1e-5.
TEST_F(PrimitiveColliderTest, ASphereTakesItsRadiusByTheLargestScale)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float radius;
        float scaledRadius;
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, 0.5F, 0.5F},
        {"y largest", {1, 3, 2}, 1.0F, 3.0F},
        {"z largest", {1, 2, 4}, 0.5F, 2.0F},
        {"a mirroring scale", {-5, 1, 1}, 0.5F, 2.5F},
        {"a negative radius", {1, 1, 1}, -2.0F, 2.0F},
        {"no radius", {1, 1, 1}, 0.0F, 1e-5F},
    };
    for (const Case& c : cases)
    {
        SphereCollider& sphere = Make<SphereCollider>("SphereCollider", Vector3f(0, 5, 0));
        TransformOf(sphere).SetLocalScale(c.scale);
        sphere.SetRadius(c.radius);
        EXPECT_FLOAT_EQ(sphere.GetScaledRadius(), c.scaledRadius) << c.name;
        EXPECT_FLOAT_EQ(sphere.GetShape()->GetRadius(), c.scaledRadius) << c.name;
        // The same on every axis, however uneven the scale.
        const AABB bounds = sphere.GetBounds();
        EXPECT_TRUE(VectorNear(bounds.GetExtent(),
                               Vector3f(c.scaledRadius, c.scaledRadius, c.scaledRadius)))
            << c.name;
        EXPECT_TRUE(VectorNear(bounds.GetCenter(), Vector3f(0, 5, 0))) << c.name;
    }
}

// The kit height is the length between the cap centres: height times the y scale, less twice the
// scaled radius. Under (1, 2, 3) the radius is 0.5 * 3 = 1.5 and the height 3 * 2 - 3 = 3. The
// scale axes are fixed and do not turn with the direction, so the lying capsule under (2, 1, 1)
// gets radius 1 and height 3 - 2 = 1.
TEST_F(PrimitiveColliderTest, ACapsuleScalesItsHeightByYAndItsRadiusByXOrZWhateverItsDirection)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float radius;
        float height;
        int direction;
        float kitRadius;
        float kitHeight;
    };
    // Both results have a minimum of 1e-5. "shorter than its caps" would come to 1 - 2 = -1 and is
    // raised to it. In "no radius" the height is still exactly 2, so the caps are subtracted with
    // the zero radius and not with the raised one.
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, 0.5F, 3.0F, 1, 0.5F, 2.0F},
        {"a lying capsule keeps its length and doubles its radius",
         {2, 1, 1},
         0.5F,
         3.0F,
         0,
         1.0F,
         1.0F},
        {"the larger of x and z", {1, 2, 3}, 0.5F, 3.0F, 1, 1.5F, 3.0F},
        {"shorter than its caps", {1, 1, 1}, 1.0F, 1.0F, 1, 1.0F, 1e-5F},
        {"no radius", {1, 1, 1}, 0.0F, 2.0F, 2, 1e-5F, 2.0F},
        {"no height", {1, 0, 1}, 0.0F, 2.0F, 1, 1e-5F, 1e-5F},
    };
    for (const Case& c : cases)
    {
        CapsuleCollider& capsule = Make<CapsuleCollider>("CapsuleCollider");
        TransformOf(capsule).SetLocalScale(c.scale);
        capsule.SetDirection(c.direction);
        capsule.SetRadius(c.radius);
        capsule.SetHeight(c.height);
        // In a capsule's global extents x is the radius and y the height between the caps; they
        // are not half sizes as in a box.
        EXPECT_FLOAT_EQ(capsule.GetGlobalExtents().x, c.kitRadius) << c.name;
        EXPECT_FLOAT_EQ(capsule.GetGlobalExtents().y, c.kitHeight) << c.name;
        EXPECT_FLOAT_EQ(capsule.GetShape()->GetRadius(), c.kitRadius) << c.name;
        EXPECT_FLOAT_EQ(capsule.GetShape()->GetHeight(), c.kitHeight) << c.name;
    }
}

TEST_F(PrimitiveColliderTest, ACapsuleLiesAlongItsDirectionWithBoundsToMatch)
{
    // Directions 0, 1 and 2 mean x, y and z. The rows with 7 and -1 show that a value outside that
    // range acts as y. Along its axis the capsule reaches half of 2 plus the 0.5 cap, which is
    // 1.5.
    struct Case
    {
        int direction;
        Vector3f axis;
        Vector3f extents;
    };
    // Radius 0.5 and height 3: the kit capsule is 2 between its caps.
    const Case cases[] = {
        {0, Vector3f::xAxis, {1.5F, 0.5F, 0.5F}},  {1, Vector3f::yAxis, {0.5F, 1.5F, 0.5F}},
        {2, Vector3f::zAxis, {0.5F, 0.5F, 1.5F}},  {7, Vector3f::yAxis, {0.5F, 1.5F, 0.5F}},
        {-1, Vector3f::yAxis, {0.5F, 1.5F, 0.5F}},
    };
    for (const Case& c : cases)
    {
        CapsuleCollider& capsule = Make<CapsuleCollider>("CapsuleCollider", Vector3f(1, 2, 3));
        capsule.SetHeight(3.0F);
        capsule.SetDirection(c.direction);
        const Vector3f up = KitUp(capsule);
        // The capsule looks the same from both ends, so its up vector may point either way along
        // the axis; the absolute value accepts both.
        EXPECT_NEAR(std::fabs(Dot(up, c.axis)), 1.0F, 1e-5F) << c.direction;
        EXPECT_TRUE(VectorNear(capsule.GetBounds().GetExtent(), c.extents)) << c.direction;
        EXPECT_TRUE(VectorNear(capsule.GetBounds().GetCenter(), Vector3f(1, 2, 3))) << c.direction;
        // The qualified call skips the capsule's own GetBounds and takes the base class's answer,
        // which is compared with a looser tolerance.
        EXPECT_TRUE(VectorNear(capsule.Collider::GetBounds().GetExtent(), c.extents, 1e-3F))
            << "the kit's bounds agree, direction " << c.direction;
    }
}

TEST_F(PrimitiveColliderTest, StaticShapesFollowTheTransformAndTheirCentre)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    SphereCollider& sphere = Make<SphereCollider>("SphereCollider");
    CapsuleCollider& capsule = Make<CapsuleCollider>("CapsuleCollider");
    // With the same centre on all three, one set of expected positions serves every kind of
    // collider.
    Collider* colliders[] = {&box, &sphere, &capsule};
    box.SetCenter(Vector3f(0, 1, 0));
    sphere.SetCenter(Vector3f(0, 1, 0));
    capsule.SetCenter(Vector3f(0, 1, 0));
    const Quaternionf quarterAboutZ = AxisAngleToQuaternion(Vector3f::zAxis, kPI * 0.5F);
    // The changes add up: the rotation is applied at the new position, and the scale on top of
    // both. Reordering them changes the expected numbers.
    for (Collider* collider : colliders)
    {
        Transform& transform = TransformOf(*collider);
        transform.SetPosition(Vector3f(10, 0, 0));
        EXPECT_TRUE(VectorNear(FromKit(KitPose(*collider).position), Vector3f(10, 1, 0)))
            << collider->GetClassName();
        // Turned a quarter about z, the centre's offset points along -x; scaled by 2, it doubles.
        transform.SetRotation(quarterAboutZ);
        EXPECT_TRUE(VectorNear(FromKit(KitPose(*collider).position), Vector3f(9, 0, 0)))
            << collider->GetClassName();
        transform.SetLocalScale(Vector3f(2, 2, 2));
        EXPECT_TRUE(VectorNear(FromKit(KitPose(*collider).position), Vector3f(8, 0, 0)))
            << collider->GetClassName();
    }
    // The defaults doubled: a unit box has half sizes of 1 and a sphere of radius 0.5 gets 1. The
    // capsule is 1 * 2 high with radius 1, so nothing remains between its caps and the height
    // takes its minimum.
    EXPECT_TRUE(VectorNear(FromKit(box.GetShape()->GetDimensions()), Vector3f(1, 1, 1)));
    EXPECT_FLOAT_EQ(sphere.GetShape()->GetRadius(), 1.0F);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetHeight(), 1e-5F) << "2 high and 2 wide";
    EXPECT_NEAR(std::fabs(KitUp(capsule).x), 1.0F, 1e-5F) << "a y capsule turned with its object";

    // A centre set to what it is changes nothing; another one moves the shape.
    physicskit::Shape* shape = box.GetShape();
    box.SetCenter(Vector3f(0, 1, 0));
    // The same pointer shows that the shape was kept and not built again.
    EXPECT_EQ(box.GetShape(), shape);
    box.SetCenter(Vector3f(0, 0, 0));
    EXPECT_TRUE(VectorNear(FromKit(KitPose(box).position), Vector3f(10, 0, 0)));
    // Changing the direction of a static capsule turns its actor.
    capsule.SetDirection(0);
    // Direction 0 lies along the object's x axis, which the quarter turn about z has pointed along
    // world y.
    EXPECT_NEAR(std::fabs(KitUp(capsule).y), 1.0F, 1e-5F);
}

TEST_F(PrimitiveColliderTest, SkeletonsAreTheShapesAtTheAskedShareOfTheirScaledSize)
{
    // In the shape's own frame: the box's centre and the capsule's centre and direction are the
    // shape's pose already, and the scale is the shape's.
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    box.SetSize(Vector3f(2, 4, 6));
    box.SetCenter(Vector3f(5, 5, 5));
    TransformOf(box).SetLocalScale(Vector3f(2, 1, 1));
    std::vector<uint32_t> triangles;
    // The size (2, 4, 6) under a scale of (2, 1, 1) gives half sizes (2, 2, 3), and the 0.5 share
    // makes them (1, 1, 1.5). The centre at (5, 5, 5) must not show in the points.
    EXPECT_TRUE(PointsNear(SkeletonPoints(box, 0.5F, &triangles), {{1, -1, -1.5F},
                                                                   {1, -1, 1.5F},
                                                                   {1, 1, -1.5F},
                                                                   {1, 1, 1.5F},
                                                                   {-1, -1, -1.5F},
                                                                   {-1, -1, 1.5F},
                                                                   {-1, 1, -1.5F},
                                                                   {-1, 1, 1.5F}}));
    EXPECT_EQ(triangles,
              (std::vector<uint32_t>{0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                     4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6}));

    SphereCollider& sphere = Make<SphereCollider>("SphereCollider");
    sphere.SetRadius(2.0F);
    sphere.SetCenter(Vector3f(1, 0, 0));
    TransformOf(sphere).SetLocalScale(Vector3f(1, 3, 1));
    // Radius 2 times the largest scale 3 is 6, and half of that is 3. The six points form an
    // octahedron, whose eight faces are the 24 indices below.
    EXPECT_TRUE(PointsNear(SkeletonPoints(sphere, 0.5F, &triangles),
                           {{0, -3, 0}, {-3, 0, 0}, {0, 0, -3}, {3, 0, 0}, {0, 0, 3}, {0, 3, 0}}));
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                                5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4}));

    // Radius 1 and height 6, scaled by 2 in y: the kit capsule has radius 1 and is 10 between
    // its caps; at half size the caps' tips are 3 from the middle.
    CapsuleCollider& capsule = Make<CapsuleCollider>("CapsuleCollider");
    capsule.SetRadius(1.0F);
    capsule.SetHeight(6.0F);
    capsule.SetDirection(0);
    capsule.SetCenter(Vector3f(0, 0, 4));
    TransformOf(capsule).SetLocalScale(Vector3f(1, 2, 1));
    const float r = 0.5F;
    const float h = 2.5F + 0.5F;
    EXPECT_TRUE(PointsNear(SkeletonPoints(capsule, 0.5F, &triangles), {{0, -r - h, 0},
                                                                       {-r, -h, 0},
                                                                       {0, -h, -r},
                                                                       {r, -h, 0},
                                                                       {0, -h, r},
                                                                       {-r, h, 0},
                                                                       {0, h, -r},
                                                                       {r, h, 0},
                                                                       {0, h, r},
                                                                       {0, r + h, 0}}));
    // These 48 indices are 16 triangles. The last four, 12 indices, fan out from point 9, the tip
    // at the positive end, over the ring of points 5 to 8.
    EXPECT_EQ(triangles.size(), 48u);
    EXPECT_EQ(std::vector<uint32_t>(triangles.end() - 12, triangles.end()),
              (std::vector<uint32_t>{9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8}));

    // The kit's swept sphere stays inside the scaled shape.
    physicskit::CcdSkeleton* skeleton = box.CreateCCDSkeleton(0.5F);
    // The skeleton's faces lie at 1 in x and y where the shape's lie at 2, and at 1.5 in z against
    // 3. The narrowest gap is therefore 1, and a larger sphere swept along the skeleton would
    // stick out of the box.
    EXPECT_LE(skeleton->GetSweptSphereRadius(), 1.0F);
    EXPECT_GT(skeleton->GetSweptSphereRadius(), 0.5F);
    // This skeleton did not go through SkeletonPoints, so it is released here by hand.
    GetDynamicsSDK()->ReleaseCcdSkeleton(*skeleton);
}

// Every value is moved off its default first, so a reset that skipped a field would be seen.
// SmartReset restores sizes and centres but not the direction, which is why that is checked before
// the full Reset puts it back to 1.
TEST_F(PrimitiveColliderTest, ResetAndSmartResetGiveTheDefaultsWithoutLocalBounds)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    SphereCollider& sphere = Make<SphereCollider>("SphereCollider");
    CapsuleCollider& capsule = Make<CapsuleCollider>("CapsuleCollider");
    box.SetSize(Vector3f(3, 3, 3));
    box.SetCenter(Vector3f(1, 1, 1));
    sphere.SetRadius(3.0F);
    sphere.SetCenter(Vector3f(1, 1, 1));
    capsule.SetRadius(2.0F);
    capsule.SetHeight(7.0F);
    capsule.SetCenter(Vector3f(1, 1, 1));
    capsule.SetDirection(2);
    // The casts give the braced list a single element type; without them the three pointer types
    // do not agree and the loop does not compile.
    for (Collider* collider : {static_cast<Collider*>(&box), static_cast<Collider*>(&sphere),
                               static_cast<Collider*>(&capsule)})
        collider->SmartReset();
    EXPECT_EQ(box.GetSize(), Vector3f::one);
    EXPECT_EQ(box.GetCenter(), Vector3f::zero);
    EXPECT_EQ(sphere.GetRadius(), 0.5F);
    EXPECT_EQ(sphere.GetCenter(), Vector3f::zero);
    EXPECT_EQ(capsule.GetRadius(), 0.5F);
    EXPECT_EQ(capsule.GetHeight(), 1.0F);
    EXPECT_EQ(capsule.GetCenter(), Vector3f::zero);
    EXPECT_EQ(capsule.GetDirection(), 2) << "smart defaults leave the direction";
    capsule.Reset();
    EXPECT_EQ(capsule.GetDirection(), 1);
}

TEST_F(PrimitiveColliderTest, LoadedSettingsReachALiveShape)
{
    BoxCollider& box = Make<BoxCollider>("BoxCollider");
    CapsuleCollider& capsule = Make<CapsuleCollider>("CapsuleCollider");
    BoxCollider& source = Make<BoxCollider>("BoxCollider");
    CapsuleCollider& capsuleSource = Make<CapsuleCollider>("CapsuleCollider");
    source.SetSize(Vector3f(4, 2, 2));
    source.SetCenter(Vector3f(0, 3, 0));
    source.SetIsTrigger(true);
    capsuleSource.SetDirection(0);
    capsuleSource.SetHeight(5.0F);

    // Stored values read into live colliders (the game object links stay theirs).
    for (std::pair<Collider*, Collider*> pair :
         {std::pair<Collider*, Collider*>(&box, &source), {&capsule, &capsuleSource}})
    {
        // Reading the record also overwrites the link to the game object, so the collider's own
        // link is saved here and put back before AwakeFromLoad, which needs the right object to
        // place the shape.
        Vektu::GameObject* own = pair.first->GetGameObject();
        dynamic_array<unsigned char> bytes = WriteObject(*pair.second);
        ReadObject(*pair.first, bytes);
        pair.first->GetGameObjectPtrInternal() = own;
        pair.first->AwakeFromLoad(kDidLoadFromDisk);
    }
    // Size (4, 2, 2) halves to (2, 1, 1). For the capsule below, height 5 less two default radii
    // of 0.5 leaves 4.
    EXPECT_TRUE(VectorNear(FromKit(box.GetShape()->GetDimensions()), Vector3f(2, 1, 1)));
    EXPECT_TRUE(VectorNear(FromKit(KitPose(box).position), Vector3f(0, 3, 0)));
    EXPECT_TRUE(box.GetShape()->IsTrigger());
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetHeight(), 4.0F);
    EXPECT_NEAR(std::fabs(KitUp(capsule).x), 1.0F, 1e-5F);
}

// A bad size and a bad centre end differently. With a size the kit cannot take, no shape is made
// and the collider reports the illegal parameters. With a bad centre the shape is made, an error
// is logged, and the shape's pose is still a valid one.
TEST_F(PrimitiveColliderTest, StoredRecordsWithSizesOrCentresTheKitCannotTakeMakeNoShape)
{
    struct Case
    {
        const char* name;
        Vector3f size;
        Vector3f center;
        bool shape;
    };
    // The centre 3e38 still fits a float, but the y scale of 2 set below takes it past the largest
    // float, about 3.4e38, so the overflow happens only when the pose is worked out.
    const Case cases[] = {
        {"a size of no number", {1, kPrimitiveColliderNaN, 1}, {0, 0, 0}, false},
        {"a huge size", {1, 1, 1e30F}, {0, 0, 0}, false},
        {"a centre of no number", {1, 1, 1}, {kPrimitiveColliderNaN, 0, 0}, true},
        {"a huge centre", {1, 1, 1}, {0, 3e38F, 0}, true},
    };
    for (const Case& c : cases)
    {
        BoxCollider& source = Make<BoxCollider>("BoxCollider");
        source.SetSize(c.size);
        source.SetCenter(c.center);
        dynamic_array<unsigned char> bytes = WriteObject(source);
        Vektu::GameObject& gameObject = MakeGameObject();
        gameObject.GetComponentT<Transform>().SetLocalScale(Vector3f(1, 2, 1));
        // Produced directly and not through Make, so that the stored values are in place before
        // the collider first wakes. The link to the game object then has to be made by hand in
        // both directions.
        BoxCollider& loaded = *static_cast<BoxCollider*>(
            Object::Produce(ClassID(BoxCollider), 0, kMemBaseObject, kCreateOnMainThread));
        ReadObject(loaded, bytes);
        loaded.GetGameObjectPtrInternal() = &gameObject;
        gameObject.GetComponentContainerInternal().push_back(
            Vektu::GameObject::ComponentPair(ClassID(BoxCollider), &loaded));
        // Made after the source's setters have run with the same bad values, so the errors checked
        // below come from the load.
        ErrorRecorder errors;
        loaded.AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_EQ(loaded.GetShape() != nullptr, c.shape) << c.name;
        if (!c.shape)
            EXPECT_EQ(errors.ObjectIDOf(kIllegalParameters), loaded.GetInstanceID()) << c.name;
        else
        {
            const physicskit::Pose pose = KitPose(loaded);
            EXPECT_TRUE(physicskit::IsValid(pose)) << c.name;
            EXPECT_FALSE(errors.Errors().empty()) << c.name << ": the kit refuses the pose";
        }
    }
}
} // namespace
