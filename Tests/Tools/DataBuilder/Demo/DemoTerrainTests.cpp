// The demo's terrain data as the build wrote it into its Data folder, read back through the
// persistent manager as the player reads it: its grid, its relief and the patch tables the
// builder computed.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Tools/DataBuilder/Demo/DemoDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Reads the stored terrain straight from the asset file, through a persistent manager that each
// test creates for itself, with the built Data folder as the current directory. FindTerrain scans
// the file for a terrain of the given name, and the test then holds the stored tables against
// values worked out again from the heightmap. The manager and the folder must both be in place
// before the lookup, because the file is given by its bare name.
const char kFile[] = "sharedassets0.assets";

class DemoTerrainTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
        m_InFolder = std::make_unique<ScopedCurrentDirectory>(BuiltDemoDataFolder());
    }
    void TearDown() override
    {
        // The loaded objects go first, while the manager they were read through still exists; the
        // current directory is given back last.
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        m_InFolder.reset();
    }

    TerrainData* FindTerrain(const char* name)
    {
        // File IDs 1 to 127 are tried in turn, so a terrain stored under a higher ID counts as not
        // found and gives null.
        for (int fileID = 1; fileID < 128; ++fileID)
        {
            // The class is asked for before the pointer is resolved, so objects of other classes
            // are passed over without being dereferenced.
            if (m_Manager->GetClassIDFromPathAndFileID(kFile, fileID) != ClassID(TerrainData))
                continue;
            Object* object = PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(kFile, fileID));
            TerrainData* terrain = dynamic_pptr_cast<TerrainData>(object);
            if (terrain != nullptr && std::string(terrain->GetName()) == name)
                return terrain;
        }
        return nullptr;
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_InFolder;
};

TEST_F(DemoTerrainTest, TheDemoTerrainIsStoredWithItsReliefAndPatchTables)
{
    TerrainData* terrain = FindTerrain("Demo Terrain");
    ASSERT_NE(terrain, nullptr);
    const Heightmap& heightmap = terrain->GetHeightmap();
    ASSERT_EQ(heightmap.Validate(), "");
    EXPECT_EQ(heightmap.GetWidth(), 129);
    EXPECT_EQ(heightmap.GetHeight(), 129);
    EXPECT_EQ(heightmap.GetLevels(), 3);
    EXPECT_EQ(heightmap.GetSize(), Vector3f(200.0F, 30.0F, 200.0F));

    const auto [low, high] =
        std::minmax_element(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end());
    // Guards against a flat terrain: the highest and lowest samples must lie at least a fifth of
    // the sample range apart.
    EXPECT_GE(*high - *low, Heightmap::kMaximumSample / 5);

    // At level 0 the grid has 8 by 8 patches, (129 - 1) / 16 on a side, which makes the 64 entries
    // here. They keep full resolution, so their error is exactly zero.
    for (int p = 0; p < 64; ++p)
        EXPECT_EQ(heightmap.GetPrecomputedErrors()[p], 0.0F) << p;
    // Level 3 is the single patch over the whole terrain. Its stored error must equal the
    // recomputed one exactly, not just nearly.
    const float root = heightmap.GetMaximumHeightError(0, 0, 3);
    EXPECT_GT(root, 0.0F);
    EXPECT_EQ(root, heightmap.ComputeMaximumHeightError(0, 0, 3));
    for (int level = 0; level <= 3; ++level)
    {
        // Patches per side halve with each level: 8, 4, 2, 1, which is 85 patches in all.
        const int side = 1 << (3 - level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
            {
                // A patch has 17 samples a side because neighbours share their edge: 8 patches of
                // 16 steps plus one make the 129 of the grid.
                float table[17 * 17];
                heightmap.GetPatchData(px, py, level, table);
                const int index = heightmap.GetPatchIndex(px, py, level);
                // The table interleaves each patch's minimum and maximum, at 2 * index and 2 *
                // index + 1. It holds fractions of the terrain's height of 30, while the patch
                // data is in world units, so a height of 15 is stored as 0.5.
                EXPECT_FLOAT_EQ(heightmap.GetMinMaxPatchHeights()[2 * index],
                                *std::min_element(table, table + 289) / 30.0F);
                EXPECT_FLOAT_EQ(heightmap.GetMinMaxPatchHeights()[2 * index + 1],
                                *std::max_element(table, table + 289) / 30.0F);
            }
    }
}
} // namespace
