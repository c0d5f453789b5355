/*
 * Checks how a terrain data asset is stored, read, validated and announced to its users. A plain
 * record with the same layout is filled, optionally damaged, written to bytes and read back as an
 * asset, so a test can store contents the asset itself would not hold. Records that do not fit
 * leave an empty terrain with its name, while resolutions and tree values out of range are
 * clamped. The later tests attach recording users and compare the flags they receive for each
 * change, for loading and for destruction.
 */
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The stored record of a terrain data asset spelled out with plain fields, so that a test can
// write any record, consistent or not.
struct StoredTerrain
{
    // The refusal test looks for this name in the logged message and in the asset that is left.
    std::string name = "stored";
    std::vector<SplatPrototype> splats;
    std::vector<PPtr<Texture2D>> alphaTextures;
    // From here on the scalar defaults repeat those of a new asset, which
    // NewAssetsTakeTheStoredDefaults checks.
    int alphamapResolution = 512;
    int baseMapResolution = 512;
    std::vector<DetailPatch> patches;
    std::vector<DetailPrototype> detailPrototypes;
    int patchCount = 0;
    int patchSamples = 8;
    dynamic_array<Vector3f> randomRotations;
    ColorRGBAf tint = ColorRGBAf(0.7F, 0.6F, 0.5F, 0.0F);
    float strength = 0.5F;
    float amount = 0.5F;
    float speed = 0.5F;
    std::vector<TreeInstance> trees;
    std::vector<TreePrototype> treePrototypes;
    std::vector<PPtr<Texture2D>> preload;
    // The samples go row by row, and valid ones lie from 0 to 32766.
    dynamic_array<int16_t> heights;
    // One error for each patch of each level; minMax has two values for each of these patches.
    dynamic_array<float> errors;
    dynamic_array<float> minMax;
    PPtr<PhysicMaterial> material;
    int width = 0;
    int height = 0;
    int levels = 0;
    Vector3f scale = Vector3f(1.0F, 1.0F, 1.0F);

    // A consistent grid of the side (33 or 65) with a ramp of samples.
    void SetGrid(int side, int gridLevels)
    {
        width = height = side;
        levels = gridLevels;
        heights.resize_initialized(size_t(side) * side);
        // The remainder keeps the ramp well inside the valid range, and 1000 does not divide by
        // the side, so a shift by a whole row shows up.
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = int16_t(i % 1000);
        // Counts the patches of all levels, where level l has 2^(levels - l) of them along a side.
        // One level gives 4 + 1 = 5 patches, for the side 16 * 2 + 1 = 33. Two levels give 16 + 4
        // + 1 = 21, for the side 16 * 4 + 1 = 65.
        int patchTotal = 0;
        for (int l = 0; l <= levels; ++l)
            patchTotal += 1 << (2 * (levels - l));
        errors.resize_initialized(size_t(patchTotal), 0.5F);
        minMax.resize_initialized(2 * size_t(patchTotal), 0.25F);
    }

    // Lists the fields flat, in the order in which the asset stores them inside its three
    // databases. Nesting adds no bytes of its own, so both give the same stream. A field moved or
    // left out here shifts whatever follows it when the asset reads the bytes.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(splats, "m_Splats");
        transfer.Transfer(alphaTextures, "m_AlphaTextures");
        transfer.Transfer(alphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(baseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(patches, "m_Patches");
        transfer.Transfer(detailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(patchCount, "m_PatchCount");
        transfer.Transfer(patchSamples, "m_PatchSamples");
        transfer.Transfer(randomRotations, "m_RandomRotations");
        transfer.Transfer(tint, "WavingGrassTint");
        transfer.Transfer(strength, "m_WavingGrassStrength");
        transfer.Transfer(amount, "m_WavingGrassAmount");
        transfer.Transfer(speed, "m_WavingGrassSpeed");
        transfer.Transfer(trees, "m_TreeInstances");
        transfer.Transfer(treePrototypes, "m_TreePrototypes");
        transfer.Transfer(preload, "m_PreloadTextureAtlasData");
        transfer.Transfer(heights, "m_Heights");
        // An odd number of two-byte samples ends halfway through a group of four bytes, and the
        // next field starts on a multiple of four.
        transfer.Align();
        transfer.Transfer(errors, "m_PrecomputedError");
        transfer.Transfer(minMax, "m_MinMaxPatchHeights");
        transfer.Transfer(material, "m_DefaultPhysicMaterial");
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(levels, "m_Levels");
        transfer.Transfer(scale, "m_Scale");
    }
    // The record carries the asset's type name, since it stands for one in the stream.
    static const char* GetTypeString() { return "TerrainData"; }
};

// Builds a patch with samples * samples counts for each layer, one layer's counts after the
// other's. The values are i * 3 cut to a byte, so index 100 holds 300 - 256 = 44.
DetailPatch Patch(std::vector<uint8_t> layers, int samples)
{
    DetailPatch patch;
    // Six different numbers, so that a swapped centre and extent or a swapped axis shows.
    patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    patch.layerIndices.assign(layers.data(), layers.data() + layers.size());
    patch.numberOfObjects.resize_initialized(layers.size() * samples * samples);
    for (size_t i = 0; i < patch.numberOfObjects.size(); ++i)
        patch.numberOfObjects[i] = uint8_t(i * 3);
    return patch;
}

// The fixture of the round trips: 5 splats, 2 detail layers over 2 x 2 patches holding one or two
// layers, 3 trees of 2 kinds.
StoredTerrain Fixture(int side, int levels)
{
    StoredTerrain record;
    record.SetGrid(side, levels);
    record.scale = Vector3f(2.0F, 40.0F, 3.0F);
    // The instance IDs here and below are only compared as numbers; the tests do not look up the
    // objects behind them.
    for (int i = 0; i < 5; ++i)
    {
        SplatPrototype splat;
        splat.texture = PPtr<Texture2D>(100 + i);
        splat.tileSize = Vector2f(float(i + 1), 8.0F);
        splat.tileOffset = Vector2f(0.5F, float(i));
        record.splats.push_back(splat);
    }
    // Five layers at four to an alpha texture take two of them.
    record.alphaTextures = {PPtr<Texture2D>(200), PPtr<Texture2D>(201)};
    record.alphamapResolution = 256;
    record.baseMapResolution = 1024;
    for (int i = 0; i < 2; ++i)
    {
        DetailPrototype layer;
        layer.prototypeTexture = PPtr<Texture2D>(300 + i);
        layer.minWidth = 0.5F + float(i);
        layer.renderMode = i;
        record.detailPrototypes.push_back(layer);
    }
    record.patchCount = 2;
    record.patchSamples = 9;
    // A patch count of 2 means 2 x 2 patches, so four entries are needed. With 9 samples a layer
    // takes 81 counts. The third patch has no layers and therefore no counts, which is valid.
    record.patches = {Patch({1}, 9), Patch({0, 1}, 9), Patch({}, 9), Patch({1}, 9)};
    record.randomRotations.push_back(Vector3f(0.1F, 0.2F, 0.3F));
    record.tint = ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F);
    record.strength = 0.25F;
    for (int i = 0; i < 3; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(0.1F * float(i), 0.5F, 0.9F);
        tree.widthScale = 1.5F;
        // Gives the indices 0, 1 and 0, within the two prototypes added below.
        tree.index = i % 2;
        tree.color = ColorRGBA32(10, 20, 30, 40);
        record.trees.push_back(tree);
    }
    record.treePrototypes = {TreePrototype(), TreePrototype()};
    record.treePrototypes[1].bendFactor = 0.3F;
    record.preload = {PPtr<Texture2D>(400)};
    return record;
}

// Destroys what its helpers made. The list holds instance IDs and not pointers, because several
// tests destroy listed objects themselves.
class TerrainDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        for (int instanceID : m_Objects)
            DestroySingleObject(Object::IDToPointer(instanceID));
    }

    TerrainData& Make()
    {
        TerrainData* data = NewTerrainData();
        m_Objects.push_back(data->GetInstanceID());
        return *data;
    }
    // The game object is listed and not the recorder, because the recorder is a component and goes
    // with it.
    TerrainChangeRecorder& User(const char* name)
    {
        TerrainChangeRecorder* recorder = NewRecordingUser(name);
        m_Objects.push_back(recorder->GetGameObject()->GetInstanceID());
        return *recorder;
    }
    // Reads the bytes into a new asset. The test of loading calls AwakeFromLoad itself afterwards.
    TerrainData& Read(const dynamic_array<unsigned char>& bytes)
    {
        TerrainData& data = Make();
        ReadFromBytes(bytes, data);
        return data;
    }

    std::vector<int> m_Objects;
};

TEST_F(TerrainDataTest, NewAssetsTakeTheStoredDefaults)
{
    TerrainData& data = Make();
    const SplatDatabase& splats = data.GetSplatDatabase();
    EXPECT_TRUE(splats.GetSplatPrototypes().empty());
    EXPECT_EQ(splats.GetAlphamapResolution(), 512);
    EXPECT_EQ(splats.GetBaseMapResolution(), 512);
    const DetailDatabase& details = data.GetDetailDatabase();
    EXPECT_EQ(details.GetPatchCount(), 0);
    EXPECT_EQ(details.GetPatchSamples(), 8);
    EXPECT_EQ(details.GetWavingGrassTint(), ColorRGBAf(0.7F, 0.6F, 0.5F, 0.0F));
    EXPECT_EQ(details.GetWavingGrassStrength(), 0.5F);
    EXPECT_EQ(details.GetWavingGrassAmount(), 0.5F);
    EXPECT_EQ(details.GetWavingGrassSpeed(), 0.5F);
    const DetailPrototype layer;
    EXPECT_EQ(layer.healthyColor, ColorRGBAf(67 / 255.0F, 249 / 255.0F, 42 / 255.0F, 1.0F));
    EXPECT_EQ(layer.dryColor, ColorRGBAf(205 / 255.0F, 188 / 255.0F, 26 / 255.0F, 1.0F));
    EXPECT_EQ(layer.renderMode, kDetailMeshGrass);
    EXPECT_EQ(layer.noiseSpread, 10.0F);
    EXPECT_EQ(SplatPrototype().tileSize, Vector2f(15.0F, 15.0F));
    EXPECT_EQ(TreePrototype().bendFactor, 1.0F);
    const Heightmap& heightmap = data.GetHeightmap();
    EXPECT_TRUE(heightmap.IsEmpty());
    EXPECT_EQ(heightmap.GetScale(), Vector3f(1.0F, 1.0F, 1.0F));
    EXPECT_TRUE(heightmap.GetPrecomputedErrors().empty());
    EXPECT_TRUE(data.GetUsers().empty());

    // An empty asset stores and loads without a word.
    LogCapture log;
    // The copy comes from a record with no samples and no levels, which has to pass the validation
    // that refuses damaged records.
    TerrainData& copy = Read(WriteToBytes(data));
    EXPECT_TRUE(copy.GetHeightmap().IsEmpty());
    EXPECT_TRUE(log.Messages().empty()) << log.Console();
}

// The names, types and order listed here are the stored format. Renaming or moving a field changes
// it, and data already stored may then no longer be read as before.
TEST_F(TerrainDataTest, TheTypeTreeNamesEveryRecordAndField)
{
    TerrainData& data = Make();
    const TypeTree tree = DescribeValue(data);
    EXPECT_EQ(tree.m_TypeName, "TerrainData");
    using Names = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ChildNames(tree), (Names{{"m_Name", "string"},
                                       {"m_SplatDatabase", "SplatDatabase"},
                                       {"m_DetailDatabase", "DetailDatabase"},
                                       {"m_Heightmap", "Heightmap"}}));
    // The three databases carry the hidden flag; the mask leaves other flags out of the
    // comparison.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(Child(tree, i).m_MetaFlags & kMetaHidden, kMetaHidden) << i;
    EXPECT_EQ(ChildNames(Child(tree, 1)), (Names{{"m_Splats", "vector"},
                                                 {"m_AlphaTextures", "vector"},
                                                 {"m_AlphamapResolution", "int"},
                                                 {"m_BaseMapResolution", "int"}}));
    const TypeTree& details = Child(tree, 2);
    // The tree instances and prototypes are stored inside the detail database, although the code
    // reaches them through GetTreeDatabase.
    EXPECT_EQ(ChildNames(details), (Names{{"m_Patches", "vector"},
                                          {"m_DetailPrototypes", "vector"},
                                          {"m_PatchCount", "int"},
                                          {"m_PatchSamples", "int"},
                                          {"m_RandomRotations", "vector"},
                                          {"WavingGrassTint", "ColorRGBA"},
                                          {"m_WavingGrassStrength", "float"},
                                          {"m_WavingGrassAmount", "float"},
                                          {"m_WavingGrassSpeed", "float"},
                                          {"m_TreeInstances", "vector"},
                                          {"m_TreePrototypes", "vector"},
                                          {"m_PreloadTextureAtlasData", "vector"}}));
    EXPECT_EQ(ChildNames(Child(tree, 3)),
              (Names{{"m_Heights", "vector"},
                     {"m_PrecomputedError", "vector"},
                     {"m_MinMaxPatchHeights", "vector"},
                     {"m_DefaultPhysicMaterial", "PPtr<PhysicMaterial>"},
                     {"m_Width", "int"},
                     {"m_Height", "int"},
                     {"m_Levels", "int"},
                     {"m_Scale", "Vector3f"}}));

    DetailPatch patch;
    const TypeTree patchTree = DescribeValue(patch);
    EXPECT_EQ(patchTree.m_TypeName, "DetailPatch");
    EXPECT_EQ(
        ChildNames(patchTree),
        (Names{{"bounds", "AABB"}, {"layerIndices", "vector"}, {"numberOfObjects", "vector"}}));
    DetailPrototype layer;
    const TypeTree layerTree = DescribeValue(layer);
    EXPECT_EQ(layerTree.m_TypeName, "DetailPrototype");
    // The version is part of the description, and this is the one record here whose version is
    // checked.
    EXPECT_EQ(layerTree.m_Version, 2);
    EXPECT_EQ(ChildNames(layerTree), (Names{{"prototype", "PPtr<GameObject>"},
                                            {"prototypeTexture", "PPtr<Texture2D>"},
                                            {"minWidth", "float"},
                                            {"maxWidth", "float"},
                                            {"minHeight", "float"},
                                            {"maxHeight", "float"},
                                            {"noiseSpread", "float"},
                                            {"bendFactor", "float"},
                                            {"healthyColor", "ColorRGBA"},
                                            {"dryColor", "ColorRGBA"},
                                            {"lightmapFactor", "float"},
                                            {"renderMode", "int"},
                                            {"usePrototypeMesh", "int"}}));
    TreeInstance tree0;
    EXPECT_EQ(ChildNames(DescribeValue(tree0)), (Names{{"position", "Vector3f"},
                                                       {"widthScale", "float"},
                                                       {"heightScale", "float"},
                                                       {"color", "ColorRGBA"},
                                                       {"lightmapColor", "ColorRGBA"},
                                                       {"index", "int"}}));
    TreePrototype kind;
    EXPECT_EQ(ChildNames(DescribeValue(kind)),
              (Names{{"prefab", "PPtr<GameObject>"}, {"bendFactor", "float"}}));
    SplatPrototype splat;
    EXPECT_EQ(ChildNames(DescribeValue(splat)), (Names{{"texture", "PPtr<Texture2D>"},
                                                       {"tileSize", "Vector2f"},
                                                       {"tileOffset", "Vector2f"}}));
}

// Arrays of elements smaller than four bytes are followed by zero bytes up to the next multiple of
// four, so that the field after them is aligned.
TEST_F(TerrainDataTest, ByteArraysArePaddedToFourBytes)
{
    // 33 x 33 samples are an odd count: two zero bytes follow them.
    StoredTerrain record;
    record.SetGrid(33, 1);
    const dynamic_array<unsigned char> bytes = WriteToBytes(record);
    TerrainData& data = Read(bytes);
    const dynamic_array<unsigned char> heightmap = WriteToBytes(data.GetHeightmap());
    ASSERT_GE(heightmap.size(), 2192u);
    // The count takes 4 bytes and 33 * 33 = 1089 samples take 2178, so the last sample starts at
    // 2180. It holds 1088 % 1000 = 88. After it come two zero bytes, the count of 5 patch errors
    // and the first error.
    const std::vector<uint8_t> atPadding(heightmap.begin() + 2180, heightmap.begin() + 2192);
    EXPECT_EQ(atPadding,
              (ByteBuilder().UInt16(uint16_t(1088 % 1000)).Zeros(2).Int32(5).Float(0.5F).Bytes()));
    // An even count has no padding.
    Heightmap empty(nullptr);
    const std::vector<uint8_t> emptyBytes = ToVector(WriteToBytes(empty));
    // An empty array is just its count, so the counts of the samples and of the errors follow each
    // other directly.
    EXPECT_EQ(std::vector<uint8_t>(emptyBytes.begin(), emptyBytes.begin() + 8),
              ByteBuilder().Int32(0).Int32(0).Bytes());

    // Three layer indices: count, three bytes, one pad; then 27 counts and their own pad.
    DetailPatch patch = Patch({4, 5, 6}, 3);
    ByteBuilder expected;
    // The bounds come first, as centre and extent, without a count in front.
    for (float f : {1.0F, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F})
        expected.Float(f);
    expected.Int32(3).UInt8(4).UInt8(5).UInt8(6).Zeros(1).Int32(27);
    for (int i = 0; i < 27; ++i)
        expected.UInt8(uint8_t(i * 3));
    // 27 bytes of counts and one zero byte make 28.
    expected.Zeros(1);
    EXPECT_EQ(ToVector(WriteToBytes(patch)), expected.Bytes());
}

// Runs for a grid of one level and one of two, so that the sizes of the tables come from the
// record and not from a fixed grid.
TEST_F(TerrainDataTest, FixturesRoundTripFieldByField)
{
    for (const auto& [side, levels] : {std::pair{33, 1}, std::pair{65, 2}})
    {
        SCOPED_TRACE(side);
        // The fixture is fully consistent, so a message while reading it is a failure.
        StoredTerrain record = Fixture(side, levels);
        const dynamic_array<unsigned char> bytes = WriteToBytes(record);
        LogCapture log;
        TerrainData& data = Read(bytes);
        EXPECT_TRUE(log.Messages().empty()) << log.Console();
        EXPECT_STREQ(data.GetName(), "stored");
        // The asset writes back exactly the record it read.
        EXPECT_EQ(ToVector(WriteToBytes(data)), ToVector(bytes));

        const SplatDatabase& splats = data.GetSplatDatabase();
        ASSERT_EQ(splats.GetSplatPrototypes().size(), 5u);
        // Entry 3 was written with ID 100 + 3 and a tile width of 3 + 1, so an entry shifted by
        // one gives other numbers.
        EXPECT_EQ(splats.GetSplatPrototypes()[3].texture.GetInstanceID(), 103);
        EXPECT_EQ(splats.GetSplatPrototypes()[3].tileSize, Vector2f(4.0F, 8.0F));
        EXPECT_EQ(splats.GetAlphaTextures().size(), 2u);
        EXPECT_EQ(splats.GetAlphamapResolution(), 256);
        EXPECT_EQ(splats.GetBaseMapResolution(), 1024);
        const DetailDatabase& details = data.GetDetailDatabase();
        EXPECT_EQ(details.GetPatchCount(), 2);
        EXPECT_EQ(details.GetPatchSamples(), 9);
        ASSERT_EQ(details.GetPatches().size(), 4u);
        // Patch 1 has two layers of 9 * 9 = 81 counts. Index 100 is therefore in the second
        // layer's block, and its value of 300 wraps to 44.
        EXPECT_EQ(details.GetPatches()[1].numberOfObjects.size(), 2u * 81u);
        EXPECT_EQ(details.GetPatches()[1].numberOfObjects[100], uint8_t(300));
        // The mark for changed patches is not a stored field, so patches start unmarked after
        // reading.
        EXPECT_FALSE(details.GetPatches()[1].dirty);
        EXPECT_EQ(details.GetDetailPrototypes()[1].renderMode, 1);
        EXPECT_EQ(details.GetWavingGrassTint(), ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F));
        EXPECT_EQ(details.GetRandomRotations().size(), 1u);
        EXPECT_EQ(details.GetPreloadTextureAtlasData()[0].GetInstanceID(), 400);
        const TreeDatabase& trees = data.GetTreeDatabase();
        ASSERT_EQ(trees.GetInstances().size(), 3u);
        EXPECT_EQ(trees.GetInstances()[2].position, Vector3f(0.2F, 0.5F, 0.9F));
        EXPECT_EQ(trees.GetInstances()[1].index, 1);
        EXPECT_EQ(trees.GetTreePrototypes()[1].bendFactor, 0.3F);
        const Heightmap& heightmap = data.GetHeightmap();
        EXPECT_EQ(heightmap.GetWidth(), side);
        EXPECT_EQ(heightmap.GetLevels(), levels);
        // The second sample of the second row: with the rows or the count misread, it would hold
        // another number.
        EXPECT_EQ(heightmap.GetRawHeights()[side + 1], int16_t((side + 1) % 1000));
        EXPECT_EQ(heightmap.GetScale(), Vector3f(2.0F, 40.0F, 3.0F));
    }
}

// Each case breaks one rule in a record that is otherwise valid. Refusal is for the whole asset:
// splats, details, trees and heights are dropped together, even when only one of them is damaged.
TEST_F(TerrainDataTest, RecordsThatDoNotFitAreRefusedAsAnEmptyTerrain)
{
    struct Case
    {
        const char* name;
        // Changes the valid record just before it is written.
        std::function<void(StoredTerrain&)> damage;
        // A piece of the reason that must be logged. It is specific to the case, so a record
        // refused under another rule does not pass.
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The damaged numbers lie next to the valid ones of the 33 x 33 fixture: 4 errors where 5
    // patches need 5, 9 patch heights where they need 10, 80 counts where a layer needs 81.
    // Samples are valid up to 32766, detail samples from 8 to 1000, and a layer index must be
    // below the two prototypes.
    const Case cases[] = {
        {"nine levels", [](StoredTerrain& r) { r.levels = 9; }, "with 9 levels"},
        {"a side that is not the levels'", [](StoredTerrain& r) { r.width = 34; },
         "34 x 33 samples"},
        {"an empty grid with samples", [](StoredTerrain& r) { r.width = r.height = r.levels = 0; },
         "an empty grid holds"},
        {"missing samples", [](StoredTerrain& r) { r.heights.resize_initialized(1000); },
         "1000 height samples"},
        {"a sample above the range", [](StoredTerrain& r) { r.heights[7] = 32767; },
         "a height sample of 32767"},
        {"a negative sample", [](StoredTerrain& r) { r.heights[7] = -1; }, "a height sample of -1"},
        {"an error table of another level",
         [](StoredTerrain& r) { r.errors.resize_initialized(4); }, "4 patch errors"},
        {"a short height table", [](StoredTerrain& r) { r.minMax.resize_initialized(9); },
         "9 patch heights"},
        {"an error that is no number", [nan](StoredTerrain& r) { r.errors[2] = nan; },
         "not a number"},
        {"an infinite patch height", [infinity](StoredTerrain& r) { r.minMax[2] = infinity; },
         "not finite"},
        {"a zero sample spacing", [](StoredTerrain& r) { r.scale.x = 0.0F; }, "the scale (0"},
        {"a spacing that is no number", [nan](StoredTerrain& r) { r.scale.z = nan; }, "the scale"},
        {"an infinite height range", [infinity](StoredTerrain& r) { r.scale.y = infinity; },
         "the scale"},
        {"too few detail samples", [](StoredTerrain& r) { r.patchSamples = 7; },
         "7 detail samples"},
        {"too many detail samples", [](StoredTerrain& r) { r.patchSamples = 1001; },
         "1001 detail samples"},
        {"patches that are not a square", [](StoredTerrain& r) { r.patchCount = 3; },
         "4 detail patches for 3"},
        {"a negative patch count", [](StoredTerrain& r) { r.patchCount = -2; },
         "4 detail patches for -2"},
        {"counts of another layer count",
         [](StoredTerrain& r) { r.patches[0].numberOfObjects.resize_initialized(80); },
         "holds 80 counts for 1 layers"},
        {"a layer named twice", [](StoredTerrain& r) { r.patches[1].layerIndices[0] = 1; },
         "names layer 1 twice"},
        {"a layer that is not there", [](StoredTerrain& r) { r.patches[3].layerIndices[0] = 2; },
         "names layer 2 of 2"},
        {"a render mode out of range",
         [](StoredTerrain& r) { r.detailPrototypes[0].renderMode = 3; }, "render mode 3"},
        {"more layers than the passes draw", [](StoredTerrain& r) { r.splats.resize(129); },
         "129 texture layers, more than 128"},
        {"thousands of layers on the largest alpha maps",
         [](StoredTerrain& r)
         {
             // This breaks both the limit on layers and the one on weight. The number of layers is
             // tested first, so that is the reason logged.
             r.splats.resize(3000);
             r.alphamapResolution = 2048;
         },
         "3000 texture layers, more than 128"},
        {"weights beyond what the base map may hold",
         [](StoredTerrain& r)
         {
             // A weight is one byte for each layer and texel: 17 * 2048 * 2048 = 71303168. The
             // layer count of 17 is itself well within 128, so only the size is at fault.
             r.splats.resize(17);
             r.alphamapResolution = 2048;
         },
         "17 texture layers on alpha maps of 2048 weigh 71303168 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that the damage does not add up.
        StoredTerrain record = Fixture(33, 1);
        c.damage(record);
        LogCapture log;
        TerrainData& data = Read(WriteToBytes(record));
        EXPECT_TRUE(log.Contains("Terrain data 'stored' is refused: ")) << log.Console();
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
        // The getters are checked one by one, since a part left behind would no longer match the
        // empty rest.
        EXPECT_TRUE(data.GetHeightmap().IsEmpty());
        EXPECT_TRUE(data.GetHeightmap().GetRawHeights().empty());
        EXPECT_EQ(data.GetHeightmap().GetPatchCount(), 0);
        EXPECT_TRUE(data.GetDetailDatabase().GetPatches().empty());
        EXPECT_TRUE(data.GetSplatDatabase().GetSplatPrototypes().empty());
        EXPECT_TRUE(data.GetTreeDatabase().GetInstances().empty());
        // The name is read before the databases and is kept, so the asset can still be told apart.
        EXPECT_STREQ(data.GetName(), "stored");
        // What is left answers queries and stores as an empty terrain.
        EXPECT_EQ(data.GetHeightmap().GetInterpolatedHeight(0.5F, 0.5F), 0.0F);
        Heightmap empty(nullptr);
        // Compares the bytes with those of a heightmap that never held anything, which also covers
        // fields without a check above, such as the scale.
        EXPECT_EQ(ToVector(WriteToBytes(data.GetHeightmap())), ToVector(WriteToBytes(empty)));
    }
}

// A stream that ends early gives either a full, consistent part or an empty one. The tables must
// not be left with sizes that differ from the stored dimensions, because later look-ups index them
// by those dimensions.
TEST_F(TerrainDataTest, CutRecordsNeverLeaveAGridThatDoesNotFit)
{
    StoredTerrain wholeRecord = Fixture(65, 2);
    const dynamic_array<unsigned char> whole = WriteToBytes(wholeRecord);
    // The name takes a count of 4 bytes and 6 letters, so 8 bytes end inside it. The last 24 bytes
    // are width, height, levels and scale, so a cut of 30 leaves samples without dimensions. A cut
    // of 1 ends inside the last float of the scale.
    for (size_t length :
         {size_t(8), size_t(200), whole.size() / 2, whole.size() - 30, whole.size() - 1})
    {
        SCOPED_TRACE(length);
        dynamic_array<unsigned char> cut;
        cut.assign(whole.data(), whole.data() + length);
        LogCapture log;
        TerrainData& data = Read(cut);
        // An empty text means that no rule is broken.
        EXPECT_EQ(data.GetHeightmap().Validate(), "");
        EXPECT_EQ(data.GetDetailDatabase().Validate(), "");
        // Holds for an empty grid as well, where both sides are 0.
        EXPECT_EQ(data.GetHeightmap().GetRawHeights().size(),
                  size_t(data.GetHeightmap().GetWidth()) * data.GetHeightmap().GetHeight());
    }
}

TEST_F(TerrainDataTest, TheLargestLayerSetsAreKept)
{
    // Each pair sits on one of the two limits: 128 is the greatest number of layers, and 16 layers
    // at 2048 weigh 67108864 bytes, where one more layer is refused.
    const std::pair<size_t, int> kept[] = {{128, 512}, {16, 2048}};
    for (const auto& [layers, resolution] : kept)
    {
        SCOPED_TRACE(layers);
        StoredTerrain record = Fixture(33, 1);
        record.splats.resize(layers);
        record.alphamapResolution = resolution;
        LogCapture log;
        TerrainData& data = Read(WriteToBytes(record));
        EXPECT_FALSE(log.Contains("is refused")) << log.Console();
        EXPECT_EQ(data.GetSplatDatabase().GetSplatPrototypes().size(), layers);
    }
}

// Values that can be brought into range on their own are clamped without refusing the asset,
// unlike sizes that contradict each other.
TEST_F(TerrainDataTest, ResolutionsAndTreesAreRepairedAsTheyAreRead)
{
    StoredTerrain record = Fixture(33, 1);
    record.alphamapResolution = 5;
    record.baseMapResolution = 5000;
    // Below the range, above it and not a number: the position becomes 0, 1 and 0.
    record.trees[0].position = Vector3f(-1.0F, 1.5F, std::numeric_limits<float>::quiet_NaN());
    record.trees[1].index = 7;
    record.trees[2].index = -3;
    TerrainData& data = Read(WriteToBytes(record));
    // The resolutions go to the nearest end of their range, 5 up to 16 and 5000 down to 2048.
    EXPECT_EQ(data.GetSplatDatabase().GetAlphamapResolution(), 16);
    EXPECT_EQ(data.GetSplatDatabase().GetBaseMapResolution(), 2048);
    const std::vector<TreeInstance>& trees = data.GetTreeDatabase().GetInstances();
    EXPECT_EQ(trees[0].position, Vector3f(0.0F, 1.0F, 0.0F));
    // With two prototypes the last valid index is 1, so 7 becomes 1, and -3 becomes 0.
    EXPECT_EQ(trees[1].index, 1);
    EXPECT_EQ(trees[2].index, 0);

    // Without prototypes an index becomes -1, or 0 when it was negative.
    record.treePrototypes.clear();
    TerrainData& bare = Read(WriteToBytes(record));
    // This tree's index of 0 was valid before; with no prototypes the last index is -1, and it is
    // lowered to that.
    EXPECT_EQ(bare.GetTreeDatabase().GetInstances()[0].index, -1);
    EXPECT_EQ(bare.GetTreeDatabase().GetInstances()[2].index, 0);
}

// The users form a set ordered by instance ID. Five calls leave four entries: the second add of
// the same object has no effect, and null is kept as an entry of its own.
TEST_F(TerrainDataTest, UsersAreKeptByInstanceIDAndToldOfChanges)
{
    TerrainData& data = Make();
    TerrainChangeRecorder& first = User("first");
    TerrainChangeRecorder& second = User("second");
    TerrainChangeRecorder& gone = User("gone");
    data.AddUser(second.GetGameObject());
    data.AddUser(gone.GetGameObject());
    data.AddUser(first.GetGameObject());
    data.AddUser(first.GetGameObject());
    data.AddUser(nullptr);
    ASSERT_EQ(data.GetUsers().size(), 4u);
    // Starts below what an ID can be in practice, so the first comparison holds. Asking for
    // strictly greater IDs checks the order and that none appears twice.
    int previous = std::numeric_limits<int>::min();
    for (const PPtr<Vektu::GameObject>& user : data.GetUsers())
    {
        EXPECT_GT(user.GetInstanceID(), previous);
        previous = user.GetInstanceID();
    }
    EXPECT_TRUE(data.HasUser(nullptr));
    EXPECT_TRUE(data.HasUser(first.GetGameObject()));

    // Read before the destruction, since the object can no longer be asked afterwards.
    const int goneID = gone.GetGameObject()->GetInstanceID();
    DestroySingleObject(gone.GetGameObject());
    data.UpdateUsers(TerrainData::kTreesChanged);
    // The update passes over the null entry and the destroyed object and still reaches both live
    // users.
    EXPECT_EQ(first.flags, std::vector<int>{2});
    EXPECT_EQ(second.flags, std::vector<int>{2});
    // A destroyed user keeps its entry, because the set holds IDs and is not tidied by an update.
    EXPECT_EQ(data.GetUsers().count(PPtr<Vektu::GameObject>(goneID)), 1u);

    data.RemoveUser(second.GetGameObject());
    data.RemoveUser(nullptr);
    EXPECT_FALSE(data.HasUser(second.GetGameObject()));
    EXPECT_FALSE(data.HasUser(nullptr));
    EXPECT_TRUE(data.HasUser(first.GetGameObject()));
}

TEST_F(TerrainDataTest, ReceiversMayChangeTheUsersWhileTheyAreTold)
{
    TerrainData& data = Make();
    TerrainChangeRecorder& first = User("first");
    TerrainChangeRecorder& second = User("second");
    TerrainChangeRecorder& late = User("late");
    data.AddUser(first.GetGameObject());
    data.AddUser(second.GetGameObject());
    // Runs inside the update, when the first user gets its message, and changes the very set that
    // is being told.
    first.hook = [&](TerrainChangeRecorder&, int)
    {
        data.RemoveUser(first.GetGameObject());
        data.RemoveUser(second.GetGameObject());
        data.AddUser(late.GetGameObject());
    };
    data.UpdateUsers(TerrainData::kDetailsChanged);
    EXPECT_EQ(first.flags, std::vector<int>{16});
    // The second user is told although the first may already have removed it, so the receivers are
    // fixed before the first message is sent.
    EXPECT_EQ(second.flags, std::vector<int>{16});
    // For the same reason a user added during the update hears nothing until the next one.
    EXPECT_TRUE(late.flags.empty());
    // The changes themselves have taken effect: both old users are gone and the late one is in.
    EXPECT_EQ(data.GetUsers().size(), 1u);
}

TEST_F(TerrainDataTest, EveryChangeSendsItsFlag)
{
    TerrainData& data = Make();
    TerrainChangeRecorder& user = User("user");
    // The user is attached before the first change, so that the resolution's message is recorded
    // too.
    data.AddUser(user.GetGameObject());
    Heightmap& heightmap = data.GetHeightmap();
    heightmap.SetResolution(33);
    heightmap.SetSize(Vector3f(100.0F, 20.0F, 100.0F));
    const float height = 0.5F;
    heightmap.SetHeights(3, 3, 1, 1, &height, false);
    // The last argument marks the change as delayed: the flag is 4 here, where the same call with
    // false sends 1.
    heightmap.SetHeights(3, 3, 1, 1, &height, true);
    // Four ways of loading with two messages each account for the eight entries of 8 at the end of
    // the list.
    for (AwakeFromLoadMode mode : {kDidLoadThreaded, kDidLoadFromDisk, kDefaultAwakeFromLoad,
                                   kInstantiateOrCreateFromCodeAwakeFromLoad})
        data.AwakeFromLoad(mode);
    // Each load flushes twice: once for the refreshed tree prototypes, once for the load.
    EXPECT_EQ(user.flags, (std::vector<int>{1, 1, 1, 4, 8, 8, 8, 8, 8, 8, 8, 8}));
    // The last mode of the loop leaves the prototypes marked, so they still have to be refreshed.
    EXPECT_TRUE(data.GetDetailDatabase().IsPrototypesDirty());
}

// Users may ask the asset for its contents while they are told of its destruction, so the message
// has to go out before the databases are taken down.
TEST_F(TerrainDataTest, DestructionIsAnnouncedWhileTheAssetIsWhole)
{
    TerrainData& data = Make();
    data.GetHeightmap().SetResolution(65);
    TerrainChangeRecorder& user = User("user");
    data.AddUser(user.GetGameObject());
    // Stays 0 if the message does not come or comes with other flags added.
    int widthSeen = 0;
    user.hook = [&](TerrainChangeRecorder&, int flags)
    {
        // The width is read inside the message, the last moment at which the reference may be
        // used.
        if (flags == TerrainData::kDataDestroyed)
            widthSeen = data.GetHeightmap().GetWidth();
    };
    user.flags.clear();
    // The asset is also on the fixture's list, but by ID, so the tear-down does not reach the
    // freed object.
    DestroySingleObject(&data);
    EXPECT_EQ(user.flags, std::vector<int>{256});
    // The full width shows that the heightmap was still intact at that point.
    EXPECT_EQ(widthSeen, 65);
}

TEST_F(TerrainDataTest, LoadingReadsTheRecordAndFlushesTheUsers)
{
    StoredTerrain record = Fixture(33, 1);
    const dynamic_array<unsigned char> bytes = WriteToBytes(record);
    // Both ways of loading start from the same bytes, each with an asset of its own.
    for (AwakeFromLoadMode mode : {kDidLoadThreaded, kDidLoadFromDisk})
    {
        SCOPED_TRACE(mode);
        TerrainData& data = Read(bytes);
        TerrainChangeRecorder& user = User("user");
        // Added after the reading, so the recorded flags come from the awake step alone.
        data.AddUser(user.GetGameObject());
        // A threaded load has an extra step that runs before AwakeFromLoad; a load from disk goes
        // straight to the latter.
        if (mode == kDidLoadThreaded)
            data.AwakeFromLoadThreaded();
        data.AwakeFromLoad(mode);
        // The same two messages in both modes: one for the tree prototypes and one for the load.
        EXPECT_EQ(user.flags, (std::vector<int>{8, 8}));
        // The threaded load refreshes the prototypes; one from disk leaves it to the renderer.
        EXPECT_EQ(data.GetDetailDatabase().IsPrototypesDirty(), mode != kDidLoadThreaded);
        // Waking does not change the grid that was read.
        EXPECT_EQ(data.GetHeightmap().GetWidth(), 33);
    }
}
} // namespace
