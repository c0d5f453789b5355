// Terrain data assets made by the builder: grids from octaves of noise or an explicit list,
// through the heightmap's own changes, and the descriptions it refuses.
#include "Runtime/File/File.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Runtime/ImageFileWriters.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Tools/DataBuilder/DataBuilderFixture.h"
#include "Tools/DataBuilder/TerrainDetailDescription.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds terrain data assets from descriptions, loads them from the shared assets file and checks
// their heights, splat layers, detail layers and trees. Most tests use a ramp whose height depends
// on x alone, so the right answer at a place can be worked out by hand. Reading follows a fixed
// path: Build, then a change into the output folder, then a search by class and name, as the files
// are opened by relative paths. The refusal tests pack many mistakes into one description and
// compare the full list of errors.
class DataBuilderTerrainTest : public DataBuilderFixture
{
protected:
    // Finds an asset among the file IDs 1 to 63 by class and name, or returns null. The class is
    // asked for before loading, so objects of other classes are not loaded by the search; it must
    // be exactly T, not a class derived from it.
    template <class T>
    T* FindAsset(const std::string& name)
    {
        for (int fileID = 1; fileID < 64; ++fileID)
            if (m_Manager->GetClassIDFromPathAndFileID("sharedassets0.assets", fileID) ==
                T::GetClassIDStatic())
                if (T* asset = Load<T>("sharedassets0.assets", fileID))
                    if (name == asset->GetName())
                        return asset;
        return nullptr;
    }
    TerrainData* FindTerrain(const std::string& name) { return FindAsset<TerrainData>(name); }
};

// Comes after the assets, so the line numbers in the expected errors count from the first asset.
const char kTerrainLevel[] = "level First\n    gameobject \"Ground\"\n";

// A picture of columns of the given RGB colours, one pixel high; answers the path.
std::string WriteColumns(const std::string& path, const std::vector<ColorRGBA32>& columns)
{
    // A row holds three bytes for each pixel; the alpha of the given colours is not written.
    PNGFileSpec spec;
    spec.width = int(columns.size());
    spec.height = 1;
    for (const ColorRGBA32& column : columns)
        spec.rows.insert(spec.rows.end(), {column.r, column.g, column.b});
    const std::vector<uint8_t> bytes = WritePNGFile(spec);
    // EXPECT and not ASSERT, which would need a function that returns nothing.
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    return path;
}

// 33 x 33 heights rising from 0 at x = 0 to 1 at x = 32.
std::string RampHeights()
{
    // The values run along x first: i % 33 is the column, so value 16 is 16 / 32 = 0.5 and value
    // 33 starts the second row at 0. std::to_string writes six decimals, which is exact here, as 1
    // / 32 is 0.03125.
    std::string list = "[";
    for (int i = 0; i < 33 * 33; ++i)
        list += (i > 0 ? ", " : "") + std::to_string((i % 33) / 32.0);
    return list + "]";
}

TEST_F(DataBuilderTerrainTest, GridsComeFromNoiseOrAListWithTheirErrorsAndOtherFields)
{
    std::string list = "[";
    for (int i = 0; i < 33 * 33; ++i)
        list += (i > 0 ? ", " : "") + std::to_string((i % 33) / 32.0);
    list += "]";
    // An octave line gives frequency, weight and offset, as the sum computed below shows. Listed
    // gives no resolution and still comes out 33 samples wide, which fits its 33 x 33 values.
    const std::string text = std::string(R"(asset TerrainData "Noise"
    resolution = 60
    size = 128 20 64
    octave = 3 0.5 0.25
    octave = 9 0.25 2.5
    m_DetailDatabase.m_WavingGrassSpeed = 0.75
asset TerrainData "Listed"
    heights = )") + list + "\n" +
                             kTerrainLevel;
    ASSERT_EQ(Build(text), std::vector<std::string>());
    // In force until the end of the test, as the assets are searched for by a path relative to the
    // output folder.
    ScopedCurrentDirectory current(m_Folder.Path());

    TerrainData* noise = FindTerrain("Noise");
    ASSERT_NE(noise, nullptr);
    const Heightmap& hills = noise->GetHeightmap();
    // The 60 asked for is raised to 65 samples, which is 64 cells and the closing sample of the
    // last one.
    EXPECT_EQ(hills.GetWidth(), 65);
    EXPECT_EQ(hills.GetSize(), Vector3f(128.0F, 20.0F, 64.0F));
    EXPECT_EQ(noise->GetDetailDatabase().GetWavingGrassSpeed(), 0.75F);
    // Adds up the two octaves for the sample at column 10, row 20. A sample's place is its index
    // over the 64 cells, times the frequency, plus the offset: 10 / 64 * 3 + 0.25 = 0.71875 along
    // x for the first octave, and 10 / 64 * 9 + 2.5 = 3.90625 for the second.
    const float expected = 0.5F * PerlinNoise::NoiseNormalized(10.0F / 64.0F * 3.0F + 0.25F,
                                                               20.0F / 64.0F * 3.0F + 0.25F) +
                           0.25F * PerlinNoise::NoiseNormalized(10.0F / 64.0F * 9.0F + 2.5F,
                                                                20.0F / 64.0F * 9.0F + 2.5F);
    float stored = 0.0F;
    hills.GetHeights(10, 20, 1, 1, &stored);
    EXPECT_NEAR(stored, expected, 1.0F / 32766.0F);
    // The patch errors are stored with the terrain. Above 0 shows that they were filled in at all,
    // and the next check that they match what the stored heights give.
    EXPECT_GT(hills.GetMaximumHeightError(0, 0, 2), 0.0F);
    EXPECT_EQ(hills.GetMaximumHeightError(0, 0, 2), hills.ComputeMaximumHeightError(0, 0, 2));

    TerrainData* listed = FindTerrain("Listed");
    ASSERT_NE(listed, nullptr);
    const Heightmap& ramp = listed->GetHeightmap();
    EXPECT_EQ(ramp.GetWidth(), 33);
    // Row 5 tells the axes apart: with x and y exchanged the value would be 5 / 32, about 0.16,
    // and not 1.
    EXPECT_FLOAT_EQ(ramp.GetHeight(32, 5), 1.0F);
    EXPECT_FLOAT_EQ(ramp.GetHeight(16, 5), 0.5F);
    // The first patch's highest value is the height of column 16, halfway along the ramp.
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
)") + kTerrainLevel,
                  {"test:2: resolution must be a whole number from 33 to 4097, not 20",
                   "test:3: size needs a positive width and length and a height range of at "
                   "least 0, not [0, 10, 10]",
                   "test:4: octave takes 3 numbers, not [1, 2]",
                   "test:8: a terrain takes octaves or heights, not both",
                   "test:7: heights holds 2 values for 33 x 33 samples"});
}

// Layer weights at alpha-map pixels along the ramp, every layer listed.
struct SplatCase
{
    // Put into the description after four spaces. A rule of two lines therefore brings the
    // indentation of its second line along.
    std::string rule;
    // Number of splat lines to write. Bands divide the heights, so n limits need n + 1 layers.
    int layers;
    // A column of the 32 pixel wide alpha map, from 0 to 31, not of the 33 sample heightmap.
    int column;
    std::vector<float> weights;
};

TEST_F(DataBuilderTerrainTest, SplatLayersAreSetWithTheirAlphamapsStoredAsAssets)
{
    const std::string sand = WriteColumns(m_Folder / "sand.png", {ColorRGBA32(200, 170, 110, 0)});
    // Red is the first layer's weight and green the second's. The two pixels are spread over 32
    // columns, so column 3 falls into the red half and column 20 into the green one.
    const std::string halves = WriteColumns(m_Folder / "halves.png",
                                            {ColorRGBA32(255, 0, 0, 0), ColorRGBA32(0, 255, 0, 0)});
    // Column c lies at the height c / 31: 15 / 31 is about 0.484 and 16 / 31 about 0.516, on
    // either side of 0.5. For the blended case, 8 / 31 is about 0.258, and the crossing runs from
    // 0.20 to 0.30, so the second layer has (0.258 - 0.20) / 0.1 = 0.58 and the first the
    // remaining 0.42. Column 20, at about 0.645, is past that crossing and short of the next,
    // which starts at 0.70.
    const SplatCase cases[] = {
        // A hard edge at half the height: columns 15 and 16 straddle it.
        {"bands = 0.5", 2, 15, {1, 0}},
        {"bands = 0.5", 2, 16, {0, 1}},
        // Column 8 is at a height of 8/31, inside the crossing of 0.25 +- 0.05.
        {"bands = 0.25 0.75\n    blend = 0.1", 3, 8, {0.42F, 0.58F, 0}},
        {"bands = 0.25 0.75\n    blend = 0.1", 3, 20, {0, 1, 0}},
        {"bands = 0.25 0.75\n    blend = 0.1", 3, 31, {0, 0, 1}},
        // The ramp's median is the height of its middle column, 0.5.
        {"bands = median", 2, 16, {0, 1}},
        // The fifth layer is the second alpha map's red.
        {"bands = 0.2 0.4 0.6 0.8", 5, 30, {0, 0, 0, 0, 1}},
        {"alphamap = \"" + halves + "\"", 2, 3, {1, 0}},
        {"alphamap = \"" + halves + "\"", 2, 20, {0, 1}},
    };
    for (const SplatCase& test : cases)
    {
        SCOPED_TRACE(test.rule + ", column " + std::to_string(test.column));
        std::string layers;
        // The layers share texture and tile size and differ in the x offset, which is the layer's
        // index. That lets the check of the last layer's offset notice a wrong order.
        for (int k = 0; k < test.layers; ++k)
            layers += "    splat = @Sand 10 20 " + std::to_string(k) + " 0\n";
        std::string text = R"(asset Texture2D Sand
    image = ")" + sand + R"("
asset TerrainData "Ramp"
    size = 100 10 100
    heights = )" + RampHeights() +
                           "\n" + layers +
                           "    alphamapResolution = 32\n    baseMapResolution = 16\n    " +
                           test.rule + "\n" + kTerrainLevel;
        ASSERT_EQ(Build(text), std::vector<std::string>());
        // Ends with each round of the loop, so the next Build does not run from inside the output
        // folder.
        ScopedCurrentDirectory current(m_Folder.Path());
        // Loaded first, as the player's loading thread reads the whole file before the terrain
        // computes its base map.
        ASSERT_NE(FindAsset<Texture2D>("Sand"), nullptr);
        TerrainData* terrain = FindTerrain("Ramp");
        ASSERT_NE(terrain, nullptr);
        SplatDatabase& splats = terrain->GetSplatDatabase();
        ASSERT_EQ(splats.GetSplatPrototypes().size(), size_t(test.layers));
        EXPECT_EQ(splats.GetSplatPrototypes().back().tileSize, Vector2f(10.0F, 20.0F));
        EXPECT_EQ(splats.GetSplatPrototypes().back().tileOffset.x, float(test.layers - 1));
        EXPECT_EQ(splats.GetAlphamapResolution(), 32);
        EXPECT_EQ(splats.GetBaseMapResolution(), 16);
        // An alpha map has four channels and holds one layer in each, so the number of layers is
        // divided by four and rounded up: 2 or 3 layers need one map, 5 layers need (5 + 3) / 4 =
        // 2.
        const size_t alphamaps = size_t(test.layers + 3) / 4;
        ASSERT_EQ(splats.GetAlphaTextures().size(), alphamaps);
        for (size_t k = 0; k < alphamaps; ++k)
        {
            Texture2D* alphamap = splats.GetAlphaTexture(int(k));
            ASSERT_NE(alphamap, nullptr);
            // The maps are textures of their own, named by their index, which starts at 0.
            EXPECT_EQ(alphamap->GetName(), "SplatAlpha " + std::to_string(k));
            EXPECT_EQ(alphamap->GetDataWidth(), 32);
            EXPECT_EQ(alphamap->GetTextureFormat(), kTextureFormatARGB32);
            EXPECT_TRUE(alphamap->HasMipMap());
            EXPECT_EQ(alphamap->GetSettings().m_WrapMode, 1);
        }
        std::vector<float> weights(size_t(test.layers));
        // Row 7 stands for any row, since neither the ramp nor the two-colour picture changes
        // along z.
        splats.GetAlphamaps(test.column, 7, 1, 1, weights.data());
        // Comparing all layers also catches weight that ends up in a layer that should have none.
        // The tolerance covers the expected values' two decimals and the steps of 1 / 255 in an
        // 8-bit channel.
        for (int k = 0; k < test.layers; ++k)
            EXPECT_NEAR(weights[size_t(k)], test.weights[size_t(k)], 0.01F) << "layer " << k;
        // The next round writes files of the same names. Objects and manager of this round have to
        // go first, or the searches could be answered from the former build.
        UnloadStoredObjectsForTests();
        // Destroys the old manager before the new one is made; the assignment alone would
        // construct the new one while the old still exists.
        m_Manager.reset();
        m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
    }
}

TEST_F(DataBuilderTerrainTest, SplatLayersThatCannotBeMadeAreRefused)
{
    ExpectRefused(std::string(R"(asset Mesh Rock
asset Texture2D Blank
asset TerrainData "Bad"
    splat = Rock 15 15 0 0
    splat = @Rock 15 15 0 0
    splat = @Nothing 0 15 0 0
    alphamapResolution = 4096
    baseMapResolution = 15.5
    bands = 0.5 high
    blend = 2
asset TerrainData "Counted"
    splat = @Rock 15 15 0
    alphamap = 3
asset TerrainData "Both"
    splat = @Blank 15 15 0 0
    bands = 0.5
    alphamap = "missing.png"
)") + kTerrainLevel,
                  {"test:4: splat takes a texture, a tile size and a tile offset (@\"name\" x z "
                   "x z), not [Rock, 15, 15, 0, 0]",
                   "test:5: the asset \"Rock\" is a Mesh, not a Texture2D",
                   "test:6: a splat's tile size is positive, not [@\"Nothing\", 0, 15, 0, 0]",
                   "test:7: alphamapResolution is a whole number from 16 to 2048, not 4096",
                   "test:8: baseMapResolution is a whole number from 16 to 2048, not 15.5",
                   "test:9: bands are heights from 0 to 1 or median, not high",
                   "test:10: blend is a height range from 0 to 1, not 2",
                   "test:12: splat takes a texture, a tile size and a tile offset (@\"name\" x z "
                   "x z), not [@\"Rock\", 15, 15, 0]",
                   "test:13: the alphamap is the name of a PNG file in quotes",
                   "test:17: a terrain takes bands or an alphamap, not both"});
}

TEST_F(DataBuilderTerrainTest, DetailLayersAreSetWithTheirCountsFromTheRule)
{
    const std::string blade = WriteColumns(m_Folder / "blade.png", {ColorRGBA32(50, 160, 40, 0)});
    // The lines detailSize, detailColors, detailNoise and detailCounts belong to the detail line
    // above them, so the second detail, with none of its own, shows that they do not carry over.
    // The counts line asks for up to 5 plants between height 0 and the median, thinned by noise of
    // 4 cells.
    const std::string text = R"(asset Texture2D Blade
    image = ")" + blade + R"("
asset TerrainData "Ramp"
    size = 100 10 100
    heights = )" + RampHeights() +
                             R"(
    detailResolution = 64 16
    detail = @Blade 2
    detailSize = 0.5 1 1 2
    detailColors = 0.2 0.8 0.2 0.6 0.6 0.2
    detailNoise = 0.25
    detailCounts = 0 median 5 4
    detail = @Blade 1
    m_DetailDatabase.m_WavingGrassAmount = 0.2
)" + kTerrainLevel;
    ASSERT_EQ(Build(text), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    ASSERT_NE(FindAsset<Texture2D>("Blade"), nullptr);
    TerrainData* terrain = FindTerrain("Ramp");
    ASSERT_NE(terrain, nullptr);
    const DetailDatabase& details = terrain->GetDetailDatabase();
    // 64 cells to a side in patches of 16 make 4 patches to a side.
    EXPECT_EQ(details.GetPatchCount(), 4);
    EXPECT_EQ(details.GetPatchSamples(), 16);
    EXPECT_FLOAT_EQ(details.GetWavingGrassAmount(), 0.2F);
    ASSERT_EQ(details.GetDetailPrototypes().size(), 2U);
    const DetailPrototype& grass = details.GetDetailPrototypes()[0];
    EXPECT_EQ(grass.renderMode, 2);
    // detailSize lists widths from and to, then heights from and to: 0.5 to 1 wide and 1 to 2
    // high, so the largest height is the last number.
    EXPECT_EQ(grass.maxHeight, 2.0F);
    // The description gives red, green and blue; the alpha is filled in as 1.
    EXPECT_EQ(grass.healthyColor, ColorRGBAf(0.2F, 0.8F, 0.2F, 1.0F));
    EXPECT_EQ(grass.noiseSpread, 0.25F);
    EXPECT_EQ(details.GetDetailPrototypes()[1].renderMode, 1);

    std::vector<int> counts(64 * 64);
    // Fetches the whole grid of layer 0, row after row, so cell (i, j) is found at j * 64 + i.
    details.GetLayer(0, 0, 64, 64, 0, counts.data());
    int grown = 0;
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
        {
            // The rule is evaluated at the middle of a cell, hence the half: cell 0 lies at 0.5 /
            // 64, not at the terrain's edge.
            const float u = (float(i) + 0.5F) / 64.0F;
            const float v = (float(j) + 0.5F) / 64.0F;
            // Divided by the terrain's height of 10 from its size line, to get back to the range 0
            // to 1 in which the rule's heights are given.
            const float h = terrain->GetHeightmap().GetInterpolatedHeight(u, v) / 10.0F;
            // Uses the builder's own rule with the median already worked out as 0.5. Agreement
            // therefore shows that the right places were sampled and the counts stored; the checks
            // that follow hold the rule itself to its limits.
            const int expected = TerrainDetailDescription::CountAt(h, u, v, 0.0F, 0.5F, 5, 4.0F);
            ASSERT_EQ(counts[size_t(j) * 64 + i], expected) << i << ", " << j;
            EXPECT_LE(expected, 5);
            grown += expected > 0 ? 1 : 0;
            // Cell 34 has its middle at 34.5 / 64, about 0.539, clearly above the median. Cells 32
            // and 33, just past it, are left to the comparison with the rule.
            if (i >= 34)
            {
                ASSERT_EQ(expected, 0) << "above the median";
            }
        }
    // Guards against a rule that gives 0 everywhere, which would pass the checks in the loop: more
    // than 512 of the 4096 cells must have grown something.
    EXPECT_GT(grown, 64 * 8);
    // One layer and not two, because the second detail has no detailCounts line and so no plants
    // anywhere.
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 64, 64, nullptr), 1);
}

TEST_F(DataBuilderTerrainTest, DetailLayersThatCannotBeMadeAreRefused)
{
    ExpectRefused(std::string(R"(asset Mesh Rock
asset Texture2D Blank
asset TerrainData "Bad"
    detailSize = 1 2 1 2
    detailResolution = 64 4
    detail = @Rock 2
    detail = @Blank 3
    detail = @Blank 2
    detailSize = 2 1 1 2
    detailColors = 1 1 1
    detailNoise = -1
    detailCounts = 0 high 4 8
    detailCounts = 0 1 300 8
)") + kTerrainLevel,
                  {"test:4: detailSize follows a detail line",
                   "test:5: detailResolution takes cells per side (up to 4096) and per patch (8 "
                   "to 128), not [64, 4]",
                   "test:6: the asset \"Rock\" is a Mesh, not a Texture2D",
                   "test:7: detail takes a texture and a render mode 0, 1 or 2, not "
                   "[@\"Blank\", 3]",
                   "test:9: detailSize takes widths and heights from and to, not [2, 1, 1, 2]",
                   "test:10: detailColors takes a healthy and a dry colour (r g b, 0 to 1), not "
                   "[1, 1, 1]",
                   "test:11: detailNoise takes a spread of at least 0, not -1",
                   "test:12: detailCounts takes two heights (0 to 1 or median), a count from 0 "
                   "to 255 and the noise's cells, not [0, high, 4, 8]",
                   "test:13: detailCounts takes two heights (0 to 1 or median), a count from 0 "
                   "to 255 and the noise's cells, not [0, 1, 300, 8]"});
}
TEST_F(DataBuilderTerrainTest, TreesAreSetOnTheirKindsAndStandOnTheHeightmap)
{
    // A treeAt line gives x, z and scale and belongs to the nearest tree line above, so Pine gets
    // two trees and Oak one. No height is given; it has to come from the heightmap.
    const std::string text = R"(prefab "Pine"
prefab "Oak"
asset TerrainData "Ramp"
    size = 100 10 100
    heights = )" + RampHeights() +
                             R"(
    tree = @"Pine" 1
    treeAt = 0.25 0.5 1
    treeAt = 1 0 2
    tree = @"Oak" 0.5
    treeAt = 0.5 0.75 0.5
)" + kTerrainLevel;
    ASSERT_EQ(Build(text), std::vector<std::string>());
    ScopedCurrentDirectory current(m_Folder.Path());
    TerrainData* terrain = FindTerrain("Ramp");
    ASSERT_NE(terrain, nullptr);
    const TreeDatabase& trees = terrain->GetTreeDatabase();
    ASSERT_EQ(trees.GetTreePrototypes().size(), 2U);
    // Stops the test before the reference is followed in the next line.
    ASSERT_FALSE(trees.GetTreePrototypes()[0].prefab.IsNull());
    EXPECT_STREQ(trees.GetTreePrototypes()[0].prefab->GetName(), "Pine");
    EXPECT_STREQ(trees.GetTreePrototypes()[1].prefab->GetName(), "Oak");
    EXPECT_FLOAT_EQ(trees.GetTreePrototypes()[1].bendFactor, 0.5F);
    ASSERT_EQ(trees.GetInstances().size(), 3U);
    struct Expected
    {
        float x, z, scale;
        // Place of the tree's kind in the list of prototypes: 0 for Pine, 1 for Oak.
        int index;
    };
    const Expected expected[] = {
        {0.25F, 0.5F, 1.0F, 0}, {1.0F, 0.0F, 2.0F, 0}, {0.5F, 0.75F, 0.5F, 1}};
    // The instances of all kinds are in one list, in the order of their treeAt lines. Positions
    // are fractions of the terrain's size, so they are compared with the description's numbers
    // directly, not with multiples of 100.
    for (size_t k = 0; k < 3; ++k)
    {
        const TreeInstance& tree = trees.GetInstances()[k];
        EXPECT_FLOAT_EQ(tree.position.x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(tree.position.z, expected[k].z) << k;
        // The ramp rises from 0 to the full height along x.
        EXPECT_NEAR(tree.position.y, expected[k].x, 1e-3F) << k;
        // The single scale of the description goes into both the width and the height.
        EXPECT_FLOAT_EQ(tree.widthScale, expected[k].scale) << k;
        EXPECT_FLOAT_EQ(tree.heightScale, expected[k].scale) << k;
        EXPECT_EQ(tree.index, expected[k].index) << k;
    }
}

TEST_F(DataBuilderTerrainTest, TreesThatCannotBeMadeAreRefused)
{
    ExpectRefused(std::string(R"(asset Mesh Rock
prefab "Pine"
asset TerrainData "Bad"
    treeAt = 0.5 0.5 1
    tree = @Rock 1
    tree = @"Missing" 1
    tree = @"Pine"
    tree = @"Pine" 1
    treeAt = 1.5 0.5 1
    treeAt = 0.5 0.5 0
    treeAt = 0.5 0.5
)") + kTerrainLevel,
                  {"test:4: treeAt follows a tree line",
                   "test:5: the asset \"Rock\" is a Mesh, not a GameObject",
                   "test:6: no asset, game object of the level or built-in resource is named "
                   "\"Missing\"",
                   "test:7: tree takes a prefab and a bend factor, not @\"Pine\"",
                   "test:9: treeAt takes x and z from 0 to 1 and a scale above 0, not "
                   "[1.5, 0.5, 1]",
                   "test:10: treeAt takes x and z from 0 to 1 and a scale above 0, not "
                   "[0.5, 0.5, 0]",
                   "test:11: treeAt takes x and z from 0 to 1 and a scale above 0, not "
                   "[0.5, 0.5]"});
}
} // namespace
