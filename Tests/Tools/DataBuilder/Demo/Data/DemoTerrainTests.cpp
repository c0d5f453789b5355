// The demo's terrain data as the build wrote it into its Data folder, read back through the
// persistent manager as the player reads it: its grid, its relief and the patch tables the
// builder computed, and its trees.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Demo/DemoDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char kDemoTerrainFile[] = "sharedassets0.assets";

// Each test has its own manager and runs with the demo's Data folder as the current directory, so
// assets can be named by bare file name.
class DemoTerrainTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        // The tree prefab's materials use a built-in shader.
        m_Manager->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                                BuiltDemoDataFolder() + "/vektu default resources");
        m_InFolder = std::make_unique<ScopedCurrentDirectory>(BuiltDemoDataFolder());
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: the objects go before the manager that loaded them, and the
        // folder is left last.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        m_InFolder.reset();
    }

    // Returns the first asset of exactly class T with this name among file IDs 1 to 1023, or null.
    // The stored class ID is compared first, so objects of other classes are skipped without being
    // fetched; the name can only be compared once the object is loaded.
    template <class T>
    T* FindAsset(const char* name)
    {
        for (int fileID = 1; fileID < 1024; ++fileID)
        {
            if (m_Manager->GetClassIDFromPathAndFileID(kDemoTerrainFile, fileID) !=
                T::GetClassIDStatic())
                continue;
            Object* object =
                PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(kDemoTerrainFile, fileID));
            T* asset = dynamic_pptr_cast<T>(object);
            if (asset != nullptr && std::string(asset->GetName()) == name)
                return asset;
        }
        return nullptr;
    }
    TerrainData* FindTerrain(const char* name) { return FindAsset<TerrainData>(name); }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_InFolder;
};

TEST_F(DemoTerrainTest, TheDemoTerrainIsStoredWithItsReliefAndPatchTables)
{
    TerrainData* terrain = FindTerrain("Demo Terrain");
    ASSERT_NE(terrain, nullptr);
    const Heightmap& heightmap = terrain->GetHeightmap();
    ASSERT_EQ(heightmap.Validate(), "");
    // 129 samples a side are 8 patches of 16 cells plus the closing edge. Halving 8 patches three
    // times leaves one, hence 3 levels above the finest.
    EXPECT_EQ(heightmap.GetWidth(), 129);
    EXPECT_EQ(heightmap.GetHeight(), 129);
    EXPECT_EQ(heightmap.GetLevels(), 3);
    EXPECT_EQ(heightmap.GetSize(), Vector3f(200.0F, 30.0F, 200.0F));

    // The iterators point at the lowest and highest samples. Their distance must reach a fifth of
    // the sample range, so a flat or nearly flat terrain fails.
    const auto [low, high] =
        std::minmax_element(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end());
    EXPECT_GE(*high - *low, Heightmap::kMaximumSample / 5);

    // The first 64 entries belong to the 8 by 8 patches of level 0, which use the full grid and so
    // deviate from it by nothing.
    for (int p = 0; p < 64; ++p)
        EXPECT_EQ(heightmap.GetPrecomputedErrors()[p], 0.0F) << p;
    // Level 3 has a single patch covering the whole terrain. Its stored error must be above zero,
    // as it skips samples of an uneven surface, and must equal a fresh computation exactly.
    const float root = heightmap.GetMaximumHeightError(0, 0, 3);
    EXPECT_GT(root, 0.0F);
    EXPECT_EQ(root, heightmap.ComputeMaximumHeightError(0, 0, 3));
    for (int level = 0; level <= 3; ++level)
    {
        // Patches per side at this level: 8, 4, 2 and 1 for levels 0 to 3.
        const int side = 1 << (3 - level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
            {
                // A patch has 16 cells a side and includes both edges, so 17 × 17 = 289 samples at
                // every level.
                float table[17 * 17];
                heightmap.GetPatchData(px, py, level, table);
                const int index = heightmap.GetPatchIndex(px, py, level);
                // Each patch stores its lowest value at 2 × index and its highest just after it.
                // They are fractions of the terrain's height of 30, so a lowest point of 15 is
                // stored as 0.5.
                EXPECT_FLOAT_EQ(heightmap.GetMinMaxPatchHeights()[2 * index],
                                *std::min_element(table, table + 289) / 30.0F);
                EXPECT_FLOAT_EQ(heightmap.GetMinMaxPatchHeights()[2 * index + 1],
                                *std::max_element(table, table + 289) / 30.0F);
            }
    }
}
// Grass below the median height, sand above, crossing over 5 % of the height range.
TEST_F(DemoTerrainTest, TheDemoTerrainIsGrassBelowAndSandAboveItsMedianHeight)
{
    Texture2D* grass = FindAsset<Texture2D>("Demo Grass");
    Texture2D* sand = FindAsset<Texture2D>("Demo Sand");
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(sand, nullptr);
    TerrainData* terrain = FindTerrain("Demo Terrain");
    ASSERT_NE(terrain, nullptr);
    SplatDatabase& splats = terrain->GetSplatDatabase();
    ASSERT_EQ(splats.GetSplatPrototypes().size(), 2U);
    // Compares the references themselves, so a different texture with the same name would not
    // pass. The order matters: layer 0 is grass and layer 1 is sand, which the weight checks below
    // rely on.
    EXPECT_EQ(splats.GetSplatPrototypes()[0].texture, PPtr<Texture2D>(grass));
    EXPECT_EQ(splats.GetSplatPrototypes()[1].texture, PPtr<Texture2D>(sand));
    EXPECT_EQ(splats.GetSplatPrototypes()[1].tileSize, Vector2f(15.0F, 15.0F));
    EXPECT_EQ(splats.GetAlphamapResolution(), 128);
    EXPECT_EQ(splats.GetBaseMapResolution(), 128);

    // Two layers fit in the four channels of one texture.
    ASSERT_EQ(splats.GetAlphaTextures().size(), 1U);
    Texture2D* alphamap = splats.GetAlphaTexture(0);
    ASSERT_NE(alphamap, nullptr);
    EXPECT_STREQ(alphamap->GetName(), "SplatAlpha 0");
    EXPECT_EQ(alphamap->GetDataWidth(), 128);
    EXPECT_EQ(alphamap->GetTextureFormat(), kTextureFormatARGB32);

    // Two bytes a pixel, interleaved: grass at 2 × pixel and sand at 2 × pixel + 1.
    std::vector<uint8_t> weights(128 * 128 * 2);
    splats.GetAlphamaps(weights.data());
    int sandy = 0;
    int blended = 0;
    for (size_t pixel = 0; pixel < 128 * 128; ++pixel)
    {
        // The bytes are added as int, so the sum can't wrap. Rounding the two weights separately
        // may put it one off 255.
        const int sum = weights[2 * pixel] + weights[2 * pixel + 1];
        ASSERT_NEAR(sum, 255, 1) << pixel;
        sandy += weights[2 * pixel + 1] > 127 ? 1 : 0;
        blended += weights[2 * pixel + 1] > 0 && weights[2 * pixel + 1] < 255 ? 1 : 0;
    }
    // The median splits the ground in half, so about 8192 of the 16384 pixels should be mostly
    // sand, give or take 819. The blended pixels must exist but stay under a quarter, 4096, or the
    // crossing would be too wide.
    EXPECT_NEAR(sandy, 128 * 128 / 2, 128 * 128 / 20);
    EXPECT_GT(blended, 0);
    EXPECT_LT(blended, 128 * 128 / 4);

    // The base map, computed as the terrain loads, from the layers' colours.
    splats.RecalculateBasemap(false);
    Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(basemap, nullptr);
    std::vector<ColorRGBA32> colours(128 * 128);
    ASSERT_TRUE(basemap->GetPixels32(0, colours.data()));
    // A step of 97 shares no factor with the width of 128, so the roughly 170 samples move through
    // different columns instead of running down one.
    for (size_t pixel = 0; pixel < colours.size(); pixel += 97)
    {
        // Only pixels that are wholly one layer are compared, since a blended one has no single
        // expected colour.
        const bool isSand = weights[2 * pixel + 1] == 255;
        const bool isGrass = weights[2 * pixel] == 255;
        if (!isSand && !isGrass)
            continue;
        const ColorRGBA32 expected =
            isSand ? ColorRGBA32(199, 169, 109, 0) : ColorRGBA32(69, 149, 59, 0);
        // Red, green and blue may be one step off from rounding; alpha isn't compared.
        EXPECT_NEAR(colours[pixel].r, expected.r, 1) << pixel;
        EXPECT_NEAR(colours[pixel].g, expected.g, 1) << pixel;
        EXPECT_NEAR(colours[pixel].b, expected.b, 1) << pixel;
    }
}

// One grass layer of blades, up to 4 a cell on the grass below the median height.
TEST_F(DemoTerrainTest, TheDemoTerrainsGrassStandsOnItsLowerGround)
{
    ASSERT_NE(FindAsset<Texture2D>("Demo Grass Blade"), nullptr);
    TerrainData* terrain = FindTerrain("Demo Terrain");
    ASSERT_NE(terrain, nullptr);
    DetailDatabase& details = terrain->GetDetailDatabase();
    // 8 patches of 16 samples give 128 cells a side, the same as the alphamap, so one index
    // addresses the same place in both.
    EXPECT_EQ(details.GetPatchCount(), 8);
    EXPECT_EQ(details.GetPatchSamples(), 16);
    ASSERT_EQ(details.GetDetailPrototypes().size(), 1U);
    const DetailPrototype& grass = details.GetDetailPrototypes()[0];
    EXPECT_EQ(grass.renderMode, 2);
    EXPECT_EQ(grass.usePrototypeMesh, 0);
    // Both tints must lean to green over red, without fixing their exact values.
    EXPECT_GT(grass.healthyColor.g, grass.healthyColor.r);
    EXPECT_GT(grass.dryColor.g, grass.dryColor.r);

    std::vector<int> counts(128 * 128);
    details.GetLayer(0, 0, 128, 128, 0, counts.data());
    std::vector<uint8_t> weights(128 * 128 * 2);
    terrain->GetSplatDatabase().GetAlphamaps(weights.data());
    int onGrass = 0;
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i)
        {
            // Row by row, j being the row. The same index doubled, plus one, finds the sand weight
            // below.
            const int count = counts[size_t(j) * 128 + i];
            ASSERT_LE(count, 4);
            // The sand's weight at that place: grass grows where the sand has not taken over.
            if (count > 0)
            {
                ++onGrass;
                // The limit is 200 rather than 127 because blades may reach into the blended
                // strip: a cell with a sand weight of 150 may still carry grass.
                EXPECT_LT(weights[(size_t(j) * 128 + i) * 2 + 1], 200) << i << ", " << j;
            }
        }
    // Blades must stand on more than 2048 cells but fewer than 8704, which is half the ground plus
    // four rows' worth for the blended strip.
    EXPECT_GT(onGrass, 128 * 128 / 8);
    EXPECT_LT(onGrass, 128 * 128 / 2 + 128 * 4);
}

TEST_F(DemoTerrainTest, TheDemoTerrainHasItsTreeKindAndFiveTreesOnItsGround)
{
    TerrainData* terrain = FindTerrain("Demo Terrain");
    ASSERT_NE(terrain, nullptr);
    const Heightmap& heightmap = terrain->GetHeightmap();
    const PhysicMaterial* ground = heightmap.GetDefaultPhysicMaterial();
    ASSERT_NE(ground, nullptr);
    EXPECT_STREQ(ground->GetName(), "Demo Ground");

    const TreeDatabase& trees = terrain->GetTreeDatabase();
    ASSERT_EQ(trees.GetTreePrototypes().size(), 1U);
    EXPECT_EQ(trees.GetTreePrototypes()[0].bendFactor, 1.0F);
    Vektu::GameObject* tree = trees.GetTreePrototypes()[0].prefab;
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->GetName(), "Demo Tree");
    const CapsuleCollider* capsule = tree->QueryComponentT<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->GetRadius(), 0.5F);
    EXPECT_EQ(capsule->GetHeight(), 6.0F);
    // A height of 6 centred at y = 3 reaches from 0 to 6, so the capsule stands on the tree's
    // origin instead of sinking below it.
    EXPECT_EQ(capsule->GetCenter(), Vector3f(0.0F, 3.0F, 0.0F));
    const MeshFilter* filter = tree->QueryComponentT<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const Mesh* mesh = filter->GetSharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "Demo Tree Mesh");
    EXPECT_EQ(mesh->GetSubMeshCount(), 2) << "a trunk and a crown";

    // Fractions of the terrain's width and length, with the second number being z: (0.2, 0.2) lies
    // 40 units along each side of the 200 unit ground. The stored trees must come in this order.
    const Vector2f places[] = {
        {0.2F, 0.2F}, {0.75F, 0.25F}, {0.5F, 0.85F}, {0.85F, 0.7F}, {0.15F, 0.75F}};
    // Stops the test unless there are five instances, because the loop indexes that many.
    ASSERT_EQ(trees.GetInstances().size(), 5U);
    for (size_t k = 0; k < 5; ++k)
    {
        const TreeInstance& instance = trees.GetInstances()[k];
        EXPECT_EQ(instance.index, 0);
        EXPECT_EQ(instance.widthScale, 1.0F);
        EXPECT_EQ(instance.heightScale, 1.0F);
        EXPECT_FLOAT_EQ(instance.position.x, places[k].x) << k;
        EXPECT_FLOAT_EQ(instance.position.z, places[k].y) << k;
        // The stored y is a fraction of the terrain's height, so 0.5 would mean 15 units. Scaled
        // up, it must match the ground interpolated at the tree's place, so no tree floats or
        // sinks.
        EXPECT_NEAR(instance.position.y * heightmap.GetSize().y,
                    heightmap.GetInterpolatedHeight(places[k].x, places[k].y), 1e-3F)
            << k;
    }
}
} // namespace
