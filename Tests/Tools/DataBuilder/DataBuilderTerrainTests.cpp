// Terrain data assets made by the builder: grids from octaves of noise or an explicit list,
// through the heightmap's own changes, and the descriptions it refuses.
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class DataBuilderTerrainTest : public DataBuilderFixture
{
protected:
    TerrainData* FindTerrain(const std::string& name)
    {
        for (int fileID = 1; fileID < 64; ++fileID)
            if (m_Manager->GetClassIDFromPathAndFileID("sharedassets0.assets", fileID) ==
                ClassID(TerrainData))
                if (TerrainData* terrain = Load<TerrainData>("sharedassets0.assets", fileID))
                    if (name == terrain->GetName())
                        return terrain;
        return nullptr;
    }
};

const char kLevel[] = "level First\n    gameobject \"Ground\"\n";

TEST_F(DataBuilderTerrainTest, GridsComeFromNoiseOrAListWithTheirErrorsAndOtherFields)
{
    std::string list = "[";
    for (int i = 0; i < 33 * 33; ++i)
        list += (i > 0 ? ", " : "") + std::to_string((i % 33) / 32.0);
    list += "]";
    const std::string text = std::string(R"(asset TerrainData "Noise"
    resolution = 60
    size = 128 20 64
    octave = 3 0.5 0.25
    octave = 9 0.25 2.5
    m_DetailDatabase.m_WavingGrassSpeed = 0.75
asset TerrainData "Listed"
    heights = )") + list + "\n" +
                             kLevel;
    ASSERT_EQ(Build(text), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());

    TerrainData* noise = FindTerrain("Noise");
    ASSERT_NE(noise, nullptr);
    const Heightmap& hills = noise->GetHeightmap();
    EXPECT_EQ(hills.GetWidth(), 65);
    EXPECT_EQ(hills.GetSize(), Vector3f(128.0F, 20.0F, 64.0F));
    EXPECT_EQ(noise->GetDetailDatabase().GetWavingGrassSpeed(), 0.75F);
    const float expected = 0.5F * PerlinNoise::NoiseNormalized(10.0F / 64.0F * 3.0F + 0.25F,
                                                               20.0F / 64.0F * 3.0F + 0.25F) +
                           0.25F * PerlinNoise::NoiseNormalized(10.0F / 64.0F * 9.0F + 2.5F,
                                                                20.0F / 64.0F * 9.0F + 2.5F);
    float stored = 0.0F;
    hills.GetHeights(10, 20, 1, 1, &stored);
    EXPECT_NEAR(stored, expected, 1.0F / 32766.0F);
    EXPECT_GT(hills.GetMaximumHeightError(0, 0, 2), 0.0F);
    EXPECT_EQ(hills.GetMaximumHeightError(0, 0, 2), hills.ComputeMaximumHeightError(0, 0, 2));

    TerrainData* listed = FindTerrain("Listed");
    ASSERT_NE(listed, nullptr);
    const Heightmap& ramp = listed->GetHeightmap();
    EXPECT_EQ(ramp.GetWidth(), 33);
    EXPECT_FLOAT_EQ(ramp.GetHeight(32, 5), 1.0F);
    EXPECT_FLOAT_EQ(ramp.GetHeight(16, 5), 0.5F);
    EXPECT_NEAR(ramp.GetMinMaxPatchHeights()[1], 0.5F, 1e-4F);
}

TEST_F(DataBuilderTerrainTest, GridsThatCannotBeMadeAreRefused)
{
    ExpectRefused(std::string(R"(asset TerrainData "Bad"
    resolution = 20
    size = 0 10 10
    octave = 1 2
asset TerrainData "Worse"
    resolution = 33
    heights = [0, 0.5]
    octave = 1 1 1
)") + kLevel,
                  {"test:2: resolution must be a whole number from 33 to 4097, not 20",
                   "test:3: size needs a positive width and length and a height range of at "
                   "least 0, not [0, 10, 10]",
                   "test:4: octave takes 3 numbers, not [1, 2]",
                   "test:8: a terrain takes octaves or heights, not both",
                   "test:7: heights holds 2 values for 33 x 33 samples"});
}
} // namespace
