/*
 * Checks the boxes calculated for a game object in world space and in its own space. BoxRenderer
 * lets a test set the local box directly, so the expected result follows from that box and the
 * transform. The tests also settle when there are no bounds at all, and that the local box does
 * not depend on position, rotation or scale. BoxNear does the comparing and prints the actual box
 * when it fails.
 */
#include "Runtime/Filters/AABBUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/Filters/RendererTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
class AABBUtilityTest : public RendererTestBase
{
};

::testing::AssertionResult BoxNear(const AABB& actual, const Vector3f& center,
                                   const Vector3f& extent)
{
    const Vector3f c = actual.GetCenter() - center;
    const Vector3f e = actual.GetExtent() - extent;
    // The largest of the six differences decides, so one wrong axis of the center or the extent is
    // enough to fail.
    const float worst = std::max(
        {std::abs(c.x), std::abs(c.y), std::abs(c.z), std::abs(e.x), std::abs(e.y), std::abs(e.z)});
    if (worst < 1e-4F)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "center (" << actual.GetCenter().x << ", " << actual.GetCenter().y << ", "
           << actual.GetCenter().z << ") extent (" << actual.GetExtent().x << ", "
           << actual.GetExtent().y << ", " << actual.GetExtent().z << ")";
}

TEST_F(AABBUtilityTest, WorldBoundsComeFromARendererWithContent)
{
    BoxRenderer& renderer = MakeRenderer("r");
    renderer.box = AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 3));
    Transform& transform = renderer.GetGameObject()->GetComponentT<Transform>();
    transform.SetPosition(Vector3f(10, 0, 0));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    AABB bounds;
    EXPECT_TRUE(CalculateWorldAABB(*renderer.GetGameObject(), &bounds));
    // The center is scaled, then moved: (0, 1, 0) * 2 + (10, 0, 0) = (10, 2, 0). The extent is
    // only scaled: (1, 2, 3) * 2 = (2, 4, 6).
    EXPECT_TRUE(BoxNear(bounds, Vector3f(10, 2, 0), Vector3f(2, 4, 6)));
}

TEST_F(AABBUtilityTest, WithoutARendererWithContentOrAMeshThereAreNoBounds)
{
    struct Case
    {
        const char* name;
        const char* component;
        bool content;
        bool enabled;
        bool found;
    };
    // Being enabled does not matter; having content does.
    const Case cases[] = {
        {"renderer", "BoxRenderer", true, true, true},
        {"disabled renderer", "BoxRenderer", true, false, true},
        {"renderer without content", "BoxRenderer", false, true, false},
        {"no renderer", nullptr, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vektu::GameObject& gameObject = MakeGameObject(c.name, c.component);
        // The row without a component has no renderer to set up, and the query then gives null.
        if (BoxRenderer* renderer = gameObject.QueryComponentT<BoxRenderer>())
        {
            renderer->SetVisible(c.content);
            renderer->SetEnabled(c.enabled);
            renderer->box = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
        }
        // The game object is not moved, turned or scaled, so its world and local boxes are the
        // same and one expected value serves both functions.
        for (auto calculate : {&CalculateWorldAABB, &CalculateLocalAABB})
        {
            // Starts with a box that is neither expected value, so a failed call must be seen to
            // write a zero box and not to leave the old one.
            AABB bounds(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
            EXPECT_EQ(calculate(gameObject, &bounds), c.found);
            if (c.found)
                EXPECT_TRUE(BoxNear(bounds, Vector3f(1, 1, 1), Vector3f(1, 1, 1)));
            else
                EXPECT_TRUE(BoxNear(bounds, Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
        }
    }
}

TEST_F(AABBUtilityTest, LocalBoundsAreTheRenderersBoxInTheGameObjectsOwnSpace)
{
    struct Case
    {
        const char* name;
        Vector3f scale;
    };
    const Case cases[] = {
        {"unscaled", Vector3f(1, 1, 1)},
        {"uniform scale", Vector3f(3, 3, 3)},
        {"non-uniform scale", Vector3f(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxRenderer& renderer = MakeRenderer(c.name);
        renderer.box = AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 3));
        Transform& transform = renderer.GetGameObject()->GetComponentT<Transform>();
        transform.SetPosition(Vector3f(-4, 5, 6));
        // A turned box grows when it is wrapped in an axis-aligned one, and turning it back would
        // not shrink it again. The exact match below therefore rules out a way through the world
        // box.
        transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7F));
        transform.SetLocalScale(c.scale);
        AABB bounds;
        ASSERT_TRUE(CalculateLocalAABB(*renderer.GetGameObject(), &bounds));
        EXPECT_TRUE(BoxNear(bounds, Vector3f(0, 1, 0), Vector3f(1, 2, 3)));
        // The calculation must not leave the renderer's cached transform or bounds marked as out
        // of date.
        EXPECT_FALSE(renderer.IsTransformInfoDirty() || renderer.IsBoundsDirty());
    }
}
} // namespace
