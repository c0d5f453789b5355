/*
 * Checks the ray collider, which the kit sees as a swept capsule of tiny radius that points down
 * its object's y axis. The tests follow its length, pose and radius through scaling, turning,
 * parenting and trigger changes, then its defaults, stored fields and loading. Length and pose
 * follow the setters and the transform at once, but a change of radius waits until the shape is
 * created again.
 */
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Math/ScalarMath.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

#include <cmath>

namespace
{
class RaycastColliderTest : public ColliderTest
{
};

// The kit height is the length times the absolute y scale, so 2 under -3 gives 6, and a zero scale
// is raised to 1e-5. Unlike a capsule collider, the radius ignores the scale and nothing is
// subtracted for the caps.
TEST_F(RaycastColliderTest, ARayIsAThinSweptCapsuleAsLongAsItsLengthByTheYScale)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
        float length;
        float kitHeight;
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, 2.0F, 2.0F},
        {"x and z scales leave it", {5, 1, 7}, 2.0F, 2.0F},
        {"the y scale stretches it", {1, 3, 1}, 2.0F, 6.0F},
        {"a mirroring y scale", {1, -3, 1}, 2.0F, 6.0F},
        {"no y scale", {1, 0, 1}, 2.0F, 1e-5F},
    };
    for (const Case& c : cases)
    {
        RaycastCollider& ray = Make<RaycastCollider>("RaycastCollider");
        TransformOf(ray).SetLocalScale(c.scale);
        ray.SetLength(c.length);
        ASSERT_NE(ray.GetShape(), nullptr) << c.name;
        const physicskit::Shape& shape = *ray.GetShape();
        EXPECT_EQ(shape.GetKind(), physicskit::kShapeCapsule) << c.name;
        EXPECT_EQ(shape.GetCapsuleFlags(), static_cast<uint32_t>(physicskit::kCapsuleSwept));
        EXPECT_FLOAT_EQ(shape.GetRadius(), 1e-5F) << c.name;
        EXPECT_FLOAT_EQ(ray.GetGlobalLength(), c.kitHeight) << c.name;
        EXPECT_FLOAT_EQ(shape.GetHeight(), c.kitHeight) << c.name;
    }
}

TEST_F(RaycastColliderTest, TheRayStartsHalfItsLengthBelowItsCentreAndPointsDown)
{
    RaycastCollider& ray = Make<RaycastCollider>("RaycastCollider", Vector3f(0, 10, 0));
    ray.SetLength(4.0F);
    ray.SetCenter(Vector3f(1, 0, 0));
    // From the object at (0, 10, 0) the centre adds 1 in x and half the length of 4 takes 2 off y.
    EXPECT_TRUE(VectorNear(FromKit(KitPose(ray).position), Vector3f(1, 8, 0)));
    // The sign is checked here, with no absolute value, because a ray has a direction.
    EXPECT_TRUE(VectorNear(KitUp(ray), -Vector3f::yAxis));
    // The offset is the unscaled length's, scaled with the transform.
    TransformOf(ray).SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_TRUE(VectorNear(FromKit(KitPose(ray).position), Vector3f(1, 6, 0)));
    EXPECT_FLOAT_EQ(ray.GetShape()->GetHeight(), 8.0F);
    TransformOf(ray).SetRotation(AxisAngleToQuaternion(Vector3f::zAxis, kPI * 0.5F));
    EXPECT_TRUE(VectorNear(KitUp(ray), Vector3f::xAxis));
    // The scaled offset (1, -4, 0) turned a quarter about z is (4, 1, 0), added to (0, 10, 0).
    EXPECT_TRUE(VectorNear(FromKit(KitPose(ray).position), Vector3f(4, 11, 0)));

    // A ray that gets a parent moves with it and stays on its static actor.
    physicskit::Shape* shape = ray.GetShape();
    Vektu::GameObject& parent = MakeGameObject();
    TransformOf(ray).SetParent(&parent.GetComponentT<Transform>());
    parent.GetComponentT<Transform>().SetPosition(Vector3f(0, 5, 0));
    EXPECT_EQ(ray.GetShape(), shape);
    EXPECT_TRUE(VectorNear(FromKit(KitPose(ray).position), Vector3f(4, 16, 0)));
}

// The radius is chosen when the shape is made: 0.05 for a trigger, 1e-5 otherwise. SetIsTrigger
// alone changes the flag on the live shape and leaves the old radius until ReCreate.
TEST_F(RaycastColliderTest, ATriggerRayGetsItsThickerRadiusAtItsNextCreation)
{
    RaycastCollider& ray = Make<RaycastCollider>("RaycastCollider");
    ray.SetIsTrigger(true);
    EXPECT_TRUE(ray.GetShape()->IsTrigger());
    EXPECT_FLOAT_EQ(ray.GetShape()->GetRadius(), 1e-5F);
    ray.ReCreate();
    EXPECT_FLOAT_EQ(ray.GetShape()->GetRadius(), 0.05F);
    ray.SetIsTrigger(false);
    ray.ReCreate();
    EXPECT_FLOAT_EQ(ray.GetShape()->GetRadius(), 1e-5F);
}

TEST_F(RaycastColliderTest, DefaultsStoredFieldsAndLoadedSettings)
{
    RaycastCollider& ray = Make<RaycastCollider>("RaycastCollider");
    EXPECT_EQ(ray.GetLength(), 1.0F);
    EXPECT_EQ(ray.GetCenter(), Vector3f::zero);
    ray.SetLength(3.0F);
    ray.SetCenter(Vector3f(1, 1, 1));
    ray.SmartReset();
    EXPECT_EQ(ray.GetLength(), 1.0F) << "no local bounds";
    EXPECT_EQ(ray.GetCenter(), Vector3f::zero);
    // A ray has no skeleton, so code that asks any collider for one must accept null.
    EXPECT_EQ(ray.CreateCCDSkeleton(0.5F), nullptr);

    const TypeTree tree = DescribeObject(ray);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_FieldName);
    // Both names and order are compared: the shared collider fields come first, then the ray's own
    // two.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Material", "m_IsTrigger",
                                               "m_Enabled", "m_Center", "m_Length"}));

    RaycastCollider& source = Make<RaycastCollider>("RaycastCollider");
    source.SetLength(6.0F);
    source.SetCenter(Vector3f(0, 3, 0));
    Vektu::GameObject* own = ray.GetGameObject();
    ReadObject(ray, WriteObject(source));
    ray.GetGameObjectPtrInternal() = own;
    ray.AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(ray.GetShape()->GetHeight(), 6.0F);
    // The centre at y = 3 and half of the length 6 cancel out.
    EXPECT_TRUE(VectorNear(FromKit(KitPose(ray).position), Vector3f(0, 0, 0)));
}
} // namespace
