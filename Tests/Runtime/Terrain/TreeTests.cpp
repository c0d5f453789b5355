// The tree component of a tree placed as a game object: what it stores and the wind it hands its
// renderer before each draw.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds game objects that carry a tree component and sends them the will-render message by hand,
// in place of a real draw. On that message the component is expected to clear its renderer's
// property block and write the wind there, and the tests read it back from the block. Make records
// each object's ID and TearDown destroys the objects after each test, so a wind zone made here
// adds nothing to later sums.
class TreeTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        for (int id : m_Objects)
            DestroyObjectHighLevel(Object::IDToPointer(id));
    }
    // The component names end at the first null, so leaving out second ends the list one name
    // early.
    Vektu::GameObject& Make(const char* name, const char* first, const char* second = nullptr)
    {
        Vektu::GameObject& made = CreateGameObject(name, "Transform", first, second, nullptr);
        m_Objects.push_back(made.GetInstanceID());
        return made;
    }
    static void WillRender(Vektu::GameObject& gameObject)
    {
        MessageData data;
        gameObject.SendMessageAny(kOnWillRenderObject, data);
    }

    std::vector<int> m_Objects;
};

TEST_F(TreeTest, StoresOnlyTheComponentAndHandlesWillRenderObject)
{
    Vektu::GameObject& tree = Make("tree", "Tree");
    Tree& component = tree.GetComponentT<Tree>();
    TypeTree type;
    GenerateTypeTree(component, &type);
    // The whole list is compared, so one more stored field fails here, even an enabled flag like a
    // wind zone's.
    EXPECT_EQ(ChildNames(type), (std::vector<std::pair<std::string, std::string>>{
                                    {"m_GameObject", "PPtr<GameObject>"}}));
    EXPECT_EQ(component.CalculateSupportedMessages(), 16);
    EXPECT_NE(tree.GetSupportedMessagesRecalculate() & 16, 0);
    // The setter is handed a real object, yet the getter must still answer null.
    component.SetTreeData(PPtr<Object>(&tree));
    EXPECT_EQ(component.GetTreeData(), PPtr<Object>());
    // Without a renderer the message reaches it and changes nothing.
    WillRender(tree);
}

TEST_F(TreeTest, TheRendererGetsTheWindAtItsBoundsInAClearedBlock)
{
    Vektu::GameObject& tree = Make("tree", "MeshRenderer", "Tree");
    tree.GetComponentT<Transform>().SetPosition(Vector3f(0.0F, 0.0F, 0.0F));
    Renderer& renderer = *tree.QueryComponentT<Renderer>();
    // Added before the message, so that its absence afterwards shows the block was cleared.
    renderer.GetPropertyBlock().AddPropertyFloat(ShadeForm::FastPropertyName("_Other"), 3.0F);
    WillRender(tree);
    const MaterialPropertyBlock* block = &renderer.GetPropertyBlock();
    EXPECT_EQ(block->GetProperties().size(), 1U);
    EXPECT_EQ(PropertyValues(block, "_Other"), nullptr);
    const float* wind = PropertyValues(block, "_Wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(std::vector<float>(wind, wind + 4), (std::vector<float>{0, 0, 0, 0}));

    Make("wind", "WindZone");
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    const Vector4f expected = WindManager::GetInstance().ComputeWindForce(bounds);
    // The first draw left zeros in the block, so an expected force of zero would pass even if the
    // second draw wrote nothing.
    ASSERT_NE(expected, Vector4f(0, 0, 0, 0));
    WillRender(tree);
    // Looked up again because the message clears and refills the block, which may move the values.
    wind = PropertyValues(&renderer.GetPropertyBlock(), "_Wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(std::vector<float>(wind, wind + 4),
              (std::vector<float>{expected.x, expected.y, expected.z, expected.w}));
    EXPECT_EQ(renderer.GetPropertyBlock().GetProperties().size(), 1U);
}
} // namespace
