/*
 * Runs the manager's rays, capsule casts and overlaps against a row of three boxes and checks what
 * each one finds, at what distance and under which layer mask. The fixture builds the row before
 * every test, with a box's index equal to its layer, so a hit collider can be traced back to its
 * expected distance. Tests that need other shapes place them clear of the row. Queries that return
 * many hits do so by reference, and their order is not relied on.
 */
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const Vector3f kAlongX(1, 0, 0);
const Vector3f kDown(0, -1, 0);
// All bits set, so the mask selects each of the 32 layers.
const int kEveryLayer = -1;

// Three unit boxes on the x axis at x = 2, 4 and 6, on layers 0, 1 and 2.
class SceneQueryTest : public ColliderTest
{
protected:
    // The base fixture is set up first, since the boxes are made through it. The near faces end up
    // at x = 1.5, 3.5 and 5.5, the 1.5 + 2 * index used throughout.
    void SetUp() override
    {
        ColliderTest::SetUp();
        for (int i = 0; i < 3; ++i)
        {
            row[i] = &Make<BoxCollider>("BoxCollider", Vector3f(2.0F + 2.0F * i, 0, 0));
            row[i]->GetGameObject()->SetLayer(i);
        }
    }

    BoxCollider& BoxAt(const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1))
    {
        BoxCollider& box = Make<BoxCollider>("BoxCollider", position);
        box.SetSize(size);
        return box;
    }

    BoxCollider* row[3] = {};
};

TEST_F(SceneQueryTest, RaysHitTheCollidersOfTheMasksLayersWithinTheirDistance)
{
    // A mask has one bit per layer: -5 is every bit but bit 2, and 6 is bits 1 and 2. The distance
    // 1.4 ends just before the face at 1.5, and 3.6 just passes the one at 3.5.
    struct Case
    {
        const char* name;
        int layerMask;
        float distance;
        // -1: no hit.
        int closest;
        size_t all;
    };
    const Case cases[] = {
        {"every layer", kEveryLayer, kInfinity, 0, 3},
        {"no layer", 0, kInfinity, -1, 0},
        {"without layer 2", -5, kInfinity, 0, 2},
        {"layers 1 and 2", 6, kInfinity, 1, 2},
        {"short of the first box", kEveryLayer, 1.4F, -1, 0},
        {"into the second box", kEveryLayer, 3.6F, 0, 2},
    };
    PhysicsManager& physics = GetPhysicsManager();
    const Ray ray(Vector3f::zero, kAlongX);
    for (const Case& c : cases)
    {
        EXPECT_EQ(physics.RaycastTest(ray, c.distance, c.layerMask), c.closest >= 0) << c.name;
        // The same query through the base class must agree with the manager's own.
        GameManager& asManager = physics;
        EXPECT_EQ(asManager.PhysicsRaycastTest(ray, c.distance, c.layerMask), c.closest >= 0)
            << c.name;
        RaycastHit hit;
        // A value no query returns, so that a miss which wrote to the hit would show.
        hit.distance = -7.0F;
        const bool found = physics.Raycast(ray, c.distance, hit, c.layerMask);
        EXPECT_EQ(found, c.closest >= 0) << c.name;
        if (found)
        {
            EXPECT_EQ(hit.collider, row[c.closest]) << c.name;
            EXPECT_NEAR(hit.distance, 1.5F + 2.0F * c.closest, 1e-3F) << c.name;
            EXPECT_TRUE(VectorNear(hit.point, Vector3f(1.5F + 2.0F * c.closest, 0, 0), 1e-3F))
                << c.name;
            EXPECT_TRUE(VectorNear(hit.normal, Vector3f(-1, 0, 0), 1e-3F)) << c.name;
            EXPECT_EQ(hit.uv, Vector2f(0, 0)) << c.name;
        }
        else
            EXPECT_EQ(hit.distance, -7.0F) << c.name << ": a miss leaves the hit";
        EXPECT_EQ(physics.RaycastAll(ray, c.distance, c.layerMask).size(), c.all) << c.name;
    }
}

TEST_F(SceneQueryTest, RaycastAllGivesEveryColliderOnceInTheKitsOrderUntilRunAgain)
{
    PhysicsManager& physics = GetPhysicsManager();
    const std::vector<RaycastHit>& hits =
        physics.RaycastAll(Ray(Vector3f::zero, kAlongX), kInfinity, kEveryLayer);
    ASSERT_EQ(hits.size(), 3u);
    std::set<Collider*> colliders;
    for (const RaycastHit& hit : hits)
    {
        // The order of the hits is left open, so the index comes from the collider. One that is
        // not in the row gives 3 and fails the check below.
        const int index = static_cast<int>(std::find(row, row + 3, hit.collider) - row);
        ASSERT_LT(index, 3);
        EXPECT_NEAR(hit.distance, 1.5F + 2.0F * index, 1e-3F);
        colliders.insert(hit.collider);
    }
    EXPECT_EQ(colliders.size(), 3u);
    // This ray passes above the row and finds nothing, which also empties the earlier result. A
    // caller that needs its hits beyond the next call has to copy them.
    const std::vector<RaycastHit>& again =
        physics.RaycastAll(Ray(Vector3f(0, 5, 0), kAlongX), kInfinity, kEveryLayer);
    EXPECT_EQ(&again, &hits) << "one vector serves every call";
    EXPECT_TRUE(hits.empty());
}

TEST_F(SceneQueryTest, AnEndlessRayReachesFarAndTriggersAreHitUnlessTheManagerSaysOtherwise)
{
    PhysicsManager& physics = GetPhysicsManager();
    BoxCollider& far = BoxAt(Vector3f(0, 0, 10000), Vector3f(2, 2, 2));
    RaycastHit hit;
    ASSERT_TRUE(
        physics.Raycast(Ray(Vector3f::zero, Vector3f(0, 0, 1)), kInfinity, hit, kEveryLayer));
    EXPECT_EQ(hit.collider, &far);
    // The far box is 2 wide, so its near face is at 10000 - 1.
    EXPECT_NEAR(hit.distance, 9999.0F, 0.01F);

    BoxCollider& trigger = BoxAt(Vector3f(0, 10, 0));
    trigger.SetIsTrigger(true);
    const Ray down(Vector3f(0, 20, 0), kDown);
    ASSERT_TRUE(physics.Raycast(down, kInfinity, hit, kEveryLayer));
    EXPECT_EQ(hit.collider, &trigger);
    physics.SetRaycastsHitTriggers(false);
    // Made after the setting changed, and away from the first trigger, so the ray can meet nothing
    // else.
    BoxCollider& skipped = BoxAt(Vector3f(20, 10, 0));
    skipped.SetIsTrigger(true);
    EXPECT_FALSE(physics.RaycastTest(Ray(Vector3f(20, 20, 0), kDown), kInfinity, kEveryLayer));
    // The setting concerns rays; an overlap at the same place still returns the trigger.
    EXPECT_EQ(physics.OverlapSphere(Vector3f(20, 10, 0), 0.1F, kEveryLayer),
              std::vector<Collider*>{&skipped})
        << "overlaps still find it";
}

TEST_F(SceneQueryTest, CapsuleCastsMeasureAlongTheirMotionWithInfinityAMillion)
{
    PhysicsManager& physics = GetPhysicsManager();
    struct Case
    {
        const char* name;
        Vector3f p0, p1;
        float distance;
        bool hits;
    };
    // A sphere of radius 0.5 from x = -2 touches the first box after 3 units.
    const Case cases[] = {
        {"a sphere, far enough", Vector3f(-2, 0, 0), Vector3f(-2, 0, 0), 10.0F, true},
        {"a sphere, endless", Vector3f(-2, 0, 0), Vector3f(-2, 0, 0), kInfinity, true},
        {"a sphere, too short", Vector3f(-2, 0, 0), Vector3f(-2, 0, 0), 2.9F, false},
        {"an upright capsule", Vector3f(-2, -1, 0), Vector3f(-2, 1, 0), 10.0F, true},
    };
    // Equal end points make the capsule a sphere. The upright one has the same radius, so its side
    // also starts at x = -1.5 and travels 3 to the face at 1.5; a length of 2.9 falls just short.
    for (const Case& c : cases)
    {
        RaycastHit hit;
        hit.distance = -7.0F;
        ASSERT_EQ(physics.CapsuleCast(c.p0, c.p1, 0.5F, kAlongX, c.distance, hit, kEveryLayer),
                  c.hits)
            << c.name;
        if (!c.hits)
        {
            EXPECT_EQ(hit.distance, -7.0F) << c.name;
            continue;
        }
        EXPECT_EQ(hit.collider, row[0]) << c.name;
        // An endless cast is run over a length of 1,000,000 and its distance recovered from a
        // fraction, which costs precision; hence the wider tolerance.
        EXPECT_NEAR(hit.distance, 3.0F, c.distance == kInfinity ? 0.05F : 2e-3F) << c.name;
        EXPECT_NEAR(hit.point.x, 1.5F, c.distance == kInfinity ? 0.05F : 1e-2F) << c.name;
        EXPECT_EQ(hit.uv, Vector2f(0, 0)) << c.name;
    }
    const std::vector<RaycastHit>& all = physics.CapsuleCastAll(
        Vector3f(-2, 0, 0), Vector3f(-2, 0, 0), 0.5F, kAlongX, kInfinity, kEveryLayer);
    ASSERT_EQ(all.size(), 3u);
    for (const RaycastHit& hit : all)
    {
        const int index = static_cast<int>(std::find(row, row + 3, hit.collider) - row);
        ASSERT_LT(index, 3);
        EXPECT_NEAR(hit.distance, 3.0F + 2.0F * index, 0.05F);
    }
    EXPECT_EQ(
        physics.CapsuleCastAll(Vector3f(-2, 0, 0), Vector3f(-2, 0, 0), 0.5F, kAlongX, kInfinity, -5)
            .size(),
        2u);
}

TEST_F(SceneQueryTest, ASweepThatWouldMeetMoreThan128CollidersReturns128)
{
    // The boxes are 0.6 apart and lie at z = 30, clear of the row. The sphere would meet all 140,
    // so 128 is the limit on results and not the number in reach.
    for (int i = 0; i < 140; ++i)
        BoxAt(Vector3f(static_cast<float>(i), 0, 30), Vector3f(0.4F, 0.4F, 0.4F));
    EXPECT_EQ(GetPhysicsManager()
                  .CapsuleCastAll(Vector3f(-5, 0, 30), Vector3f(-5, 0, 30), 0.5F, kAlongX,
                                  kInfinity, kEveryLayer)
                  .size(),
              128u);
}

TEST_F(SceneQueryTest, OverlapSphereListsCollidersWhoseShapesOverlapNotJustTheirBounds)
{
    PhysicsManager& physics = GetPhysicsManager();
    // A box turned 45 degrees about z: its bounds reach 0.707 from its centre along x and y,
    // its faces only 0.5 along the diagonal.
    BoxCollider& turned = BoxAt(Vector3f(0, 10, 0));
    TransformOf(turned).SetRotation(AxisAngleToQuaternionSafe(Vector3f(0, 0, 1), 0.7853982F));
    // The point is 1.27 from the box's centre along the diagonal, so 0.77 from its face: out of
    // reach for a radius of 0.3, within reach for 0.9. The corner of the bounds is just 0.27 away,
    // so a test of bounds alone would report a hit here.
    EXPECT_TRUE(physics.OverlapSphere(Vector3f(0.9F, 10.9F, 0), 0.3F, kEveryLayer).empty());
    EXPECT_FALSE(physics.SphereTest(Vector3f(0.9F, 10.9F, 0), 0.3F, kEveryLayer));
    EXPECT_EQ(physics.OverlapSphere(Vector3f(0.9F, 10.9F, 0), 0.9F, kEveryLayer),
              std::vector<Collider*>{&turned});
    EXPECT_TRUE(physics.SphereTest(Vector3f(0.9F, 10.9F, 0), 0.9F, kEveryLayer));

    // The sphere spans x from 1.8 to 6.2 and touches all three boxes; the mask leaves out the one
    // on layer 2. Sets are compared because the order is not fixed.
    const std::vector<Collider*>& found = physics.OverlapSphere(Vector3f(4, 0, 0), 2.2F, -5);
    EXPECT_EQ(std::set<Collider*>(found.begin(), found.end()),
              (std::set<Collider*>{row[0], row[1]}));
    EXPECT_TRUE(physics.OverlapSphere(Vector3f(4, 0, 0), 2.2F, 0).empty());

    // A game object of two colliders is listed once for each.
    Vektu::GameObject& pair = MakeGameObject("BoxCollider");
    pair.GetComponentT<Transform>().SetPosition(Vector3f(0, -10, 0));
    ASSERT_NE(AddComponent(pair, "SphereCollider", nullptr), nullptr);
    EXPECT_EQ(physics.OverlapSphere(Vector3f(0, -10, 0), 0.1F, kEveryLayer).size(), 2u);

    EXPECT_TRUE(physics.CapsuleTest(Vector3f(0, 0, 0), Vector3f(8, 0, 0), 0.1F, kEveryLayer));
    EXPECT_FALSE(physics.CapsuleTest(Vector3f(0, 0, 0), Vector3f(8, 0, 0), 0.1F, 0));
    // The gap between the first two boxes runs from x = 2.5 to 3.5, so a capsule standing at 3
    // fits with a radius of 0.4 and touches both with 0.6.
    EXPECT_FALSE(physics.CapsuleTest(Vector3f(3, -2, 0), Vector3f(3, 2, 0), 0.4F, kEveryLayer));
    EXPECT_TRUE(physics.CapsuleTest(Vector3f(3, -2, 0), Vector3f(3, 2, 0), 0.6F, kEveryLayer));
}

TEST_F(SceneQueryTest, TextureCoordinatesOfCollidersWithoutMeshesAreZero)
{
    RaycastHit hit;
    ASSERT_TRUE(
        GetPhysicsManager().Raycast(Ray(Vector3f::zero, kAlongX), kInfinity, hit, kEveryLayer));
    for (int channel : {0, 1})
    {
        // The barycentric coordinates passed in are not zero, so a result of zero cannot be an
        // echo of them. A null collider is allowed and gives the same answer.
        EXPECT_EQ(CalculateRaycastTexcoord(hit.collider, Vector2f(0.2F, 0.3F), hit.point,
                                           hit.faceID, channel),
                  Vector2f(0, 0));
        EXPECT_EQ(CalculateRaycastTexcoord(nullptr, Vector2f(0.2F, 0.3F), hit.point, 0, channel),
                  Vector2f(0, 0));
    }
}
} // namespace
