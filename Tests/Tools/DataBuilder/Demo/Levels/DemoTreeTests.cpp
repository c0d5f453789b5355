// The physics level's wind and the tree standing in it, loaded from the built Data folder in
// play mode, and the terrain tree's materials on the tree shaders.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/Wind.h"
#include "Tests/Support/Demo/DemoLevelLoading.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The main data and then the physics level, the build's second, as the player loads them.
class DemoTreeTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        // If the device is not open, SetUp stops before any level is loaded, and gtest skips the
        // test body.
        ASSERT_TRUE(m_Headless.IsOpen());
        m_Loading.Open();
        // Loads the level at index 1, counted from zero, after Open has brought in the main data.
        m_Loading.LoadLevel("level0", "sharedassets1.assets", 1);
    }
    void TearDown() override { m_Loading.Close(); }

    HeadlessGfxDevice m_Headless{32, 32};
    DemoLevelLoading m_Loading;
};

TEST_F(DemoTreeTest, TheWindBlowsAlongXAndTheStandingTreeHandsItToItsRenderer)
{
    Vektu::GameObject* wind = FindLoadedGameObject("Wind");
    ASSERT_NE(wind, nullptr);
    WindZone* zone = wind->QueryComponentT<WindZone>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetMode(), 0);
    EXPECT_EQ(zone->GetRadius(), 20.0F);
    EXPECT_EQ(zone->GetWindMain(), 1.0F);
    EXPECT_EQ(zone->GetWindTurbulence(), 0.5F);
    EXPECT_EQ(zone->GetWindPulseMagnitude(), 0.5F);
    EXPECT_EQ(zone->GetWindPulseFrequency(), 0.25F);
    // The zone's direction is its local z axis. Turned into world space it must come out as +x,
    // which the force at the end of the test relies on.
    const Vector3f along =
        wind->GetComponentT<Transform>().TransformDirection(Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_NEAR(along.x, 1.0F, 1e-5F);
    EXPECT_NEAR(along.z, 0.0F, 1e-5F);
    ASSERT_FALSE(WindManager::GetInstance().GetList().empty());
    // The zone has put itself in the manager's list on loading, and the level's zone must be the
    // one at the front.
    EXPECT_EQ(WindManager::GetInstance().GetList().front().GetData(), zone);

    Vektu::GameObject* tree = FindLoadedGameObject("Standing Tree");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->QueryComponentT<Tree>(), nullptr);
    EXPECT_NE(tree->GetSupportedMessagesRecalculate() & 16, 0);
    EXPECT_STREQ(tree->GetComponentT<MeshFilter>().GetSharedMesh()->GetName(), "Demo Tree Mesh");
    Renderer& renderer = *tree->QueryComponentT<Renderer>();
    ASSERT_EQ(renderer.GetMaterialCount(), 2);
    // The order matters: material slot 0 is the trunk and slot 1 the foliage, and the loop pairs
    // each slot with the name at the same index.
    const char* const shaders[2] = {"Nature/Tree Trunk", "Nature/Tree Foliage"};
    for (int i = 0; i < 2; ++i)
    {
        Vektu::Material* material = renderer.GetMaterial(i);
        ASSERT_NE(material, nullptr) << i;
        EXPECT_EQ(material->GetShader()->GetName(), std::string(shaders[i]));
        // Each tree shader names the shader for its billboards as a dependency. The terrain's
        // imposter materials further down must end up with that same shader.
        const Shader* billboard = material->GetDependency("BillboardShader");
        ASSERT_NE(billboard, nullptr) << i;
        EXPECT_EQ(billboard->GetName(), std::string("Hidden/TerrainEngine/BillboardTree"));
    }
    // The terrain's tree kind is the same tree: its imposters take the billboard shader.
    Vektu::GameObject* ground = FindLoadedGameObject("Terrain Ground");
    ASSERT_NE(ground, nullptr);
    // The terrain data is reached through the ground's collider, which refers to it.
    TerrainData* terrain = ground->GetComponentT<TerrainCollider>().GetTerrainData();
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->GetTreeDatabase().GetPrototypes().size(), 1U);
    const TreeDatabase::Prototype& prototype = terrain->GetTreeDatabase().GetPrototypes()[0];
    // One imposter material for each of the tree's two materials, trunk and foliage.
    ASSERT_EQ(prototype.imposterMaterials.size(), 2U);
    for (const TreeDatabase::OwnedMaterial& imposter : prototype.imposterMaterials)
        EXPECT_STREQ(imposter->GetShader()->GetName(), "Hidden/TerrainEngine/BillboardTree");

    // Before a draw the tree hands its renderer the wind, a push along +x.
    tree->QueryComponentT<Tree>()->OnWillRenderObject();
    const MaterialPropertyBlock& block = renderer.GetPropertyBlock();
    // Exactly one property is expected, so the entry at index 0 can be taken as the wind without
    // looking up its name.
    ASSERT_EQ(block.GetProperties().size(), 1U);
    const float* force = block.GetValues(block.GetProperties()[0]);
    // Components 0 and 2 are x and z. The push must have some strength along +x, with its size
    // left open, and none along z, matching the zone's direction checked above.
    EXPECT_GT(force[0], 0.0F);
    EXPECT_NEAR(force[2], 0.0F, 1e-5F);
}
} // namespace
