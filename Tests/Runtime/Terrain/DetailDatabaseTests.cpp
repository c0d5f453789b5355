/*
 * Drives the terrain's detail store, which keeps a count per cell for each layer in square
 * patches, and the prototypes those layers index. A written block is clipped to the grid, clamped
 * to a byte and split over the patches it touches; then the terrain's users are told while the
 * changed patches are still marked. Prototypes become small meshes, with quads taking their UVs
 * from one packed atlas. That atlas can be packed ahead by the loading step and finished later by
 * a refresh. Cell and patch numbers follow from the fixture's grid unless a test sets another one.
 */
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Terrain/TerrainTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Parts of the logged messages, looked for in the captured log.
const char kIndexError[] = "Detail index out of bounds in DetailDatabase.SetLayers";
const char kNoResolution[] = "Terrain has zero detail resolution";

// A terrain whose details are 4 x 4 patches of 8 x 8 cells, with three quad layers.
class DetailDatabaseTest : public ShaderAssetTest
{
protected:
    // The base fixture comes first because the layers' textures are made on its device.
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        m_Terrain = NewTerrainData();
        m_Terrain->GetHeightmap().SetResolution(33);
        m_Terrain->GetHeightmap().SetSize(Vector3f(32.0F, 4.0F, 32.0F));
        // 32 cells along a side with 8 to a patch give the 4 patches that Patch() counts on.
        details().SetDetailResolution(32, 8);
        std::vector<DetailPrototype> layers(3);
        for (DetailPrototype& layer : layers)
            layer.prototypeTexture = &Make(4, 4, kTextureFormatARGB32);
        details().SetDetailPrototypes(layers);
    }
    // The terrain refers to textures the base fixture owns, and its users refer to the terrain, so
    // the objects go in that order: users, terrain, then the rest.
    void TearDown() override
    {
        for (int id : m_GameObjects)
            DestroyObjectHighLevel(Object::IDToPointer(id));
        DestroySingleObject(m_Terrain);
        ShaderAssetTest::TearDown();
    }
    DetailDatabase& details() { return m_Terrain->GetDetailDatabase(); }

    // Every cell of the block set to the value.
    void Fill(int x, int y, int width, int height, int layer, int value)
    {
        const std::vector<int> counts(size_t(width) * height, value);
        details().SetLayer(x, y, width, height, layer, counts.data());
    }
    // The given value fills the buffer before the call. Cells that GetLayer does not write keep
    // it, so a value such as -1 tells them from cells read as 0.
    std::vector<int> Read(int x, int y, int width, int height, int layer, int given = 0) const
    {
        std::vector<int> counts(size_t(width) * height, given);
        m_Terrain->GetDetailDatabase().GetLayer(x, y, width, height, layer, counts.data());
        return counts;
    }
    const DetailPatch& Patch(int px, int py) const
    {
        // Patches lie row by row: patch (1, 1) is at 1 + 1 * 4 = 5. The 4 fits the fixture's grid
        // only.
        return m_Terrain->GetDetailDatabase().GetPatches()[size_t(px + py * 4)];
    }

    TerrainData* m_Terrain = nullptr;
    std::vector<int> m_GameObjects;
};

TEST_F(DetailDatabaseTest, TheResolutionGivesPatchesOfAtLeastEightCells)
{
    // The patch count is the resolution divided by the requested cells per patch, and only the
    // stored samples are raised to 8: 100 / 3 gives 33 patches, where dividing by 8 would give 12.
    // Samples stop at 1000 and patches at 1024, and a negative resolution counts as 0.
    const struct
    {
        int resolution, perPatch, patches, samples;
    } cases[] = {
        {1024, 16, 64, 16},
        {100, 3, 33, 8},
        {64, 2000, 0, 1000},
        {-40, 8, 0, 8},
        // No division by zero, and no grid of 10^8 patches from one call.
        {100, 0, 100, 8},
        {100000000, 8, 1024, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.resolution) + " / " + std::to_string(c.perPatch));
        details().SetDetailResolution(c.resolution, c.perPatch);
        EXPECT_EQ(details().GetPatchCount(), c.patches);
        EXPECT_EQ(details().GetPatchSamples(), c.samples);
        EXPECT_EQ(details().GetPatches().size(), size_t(c.patches) * c.patches);
    }
}

TEST_F(DetailDatabaseTest, LayersAreWrittenClampedAndReadBackAcrossPatches)
{
    // A block across four patches, with counts out of range.
    std::vector<int> counts(6 * 4);
    // The counts run from -100 to 360 in steps of 20. The first five are below 0 and the last six,
    // from 260 on, are above 255, so both ends of the clamp are met.
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = int(i) * 20 - 100;
    // The block covers x 5 to 10 and y 6 to 9, so the patch borders at 8 cut it both ways.
    details().SetLayer(5, 6, 6, 4, 1, counts.data());
    const std::vector<int> back = Read(5, 6, 6, 4, 1);
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(back[i], std::clamp(counts[i], 0, 255)) << i;
    EXPECT_EQ(Patch(0, 0).layerIndices.size(), 1U);
    EXPECT_EQ(Patch(1, 1).layerIndices[0], 1);
    EXPECT_TRUE(details().IsPatchEmpty(2, 0));
    // A second layer appends after the first; reading it leaves the other patches' cells.
    Fill(0, 0, 2, 2, 2, 7);
    EXPECT_EQ(Patch(0, 0).layerIndices.size(), 2U);
    EXPECT_EQ(Patch(0, 0).layerIndices[1], 2);
    // Cell 7 is in a patch that has layer 2 and reads 0. Cell 8 is in the next patch, which lacks
    // the layer, so the -1 stays.
    EXPECT_EQ(Read(7, 0, 2, 1, 2, -1), (std::vector<int>{0, -1}));
    EXPECT_EQ(Read(0, 0, 2, 1, 2), (std::vector<int>{7, 7}));
    // Zeros over every cell of the first layer remove it; the second moves down.
    Fill(0, 0, 8, 8, 1, 0);
    // Only the 64 counts of the remaining layer are left. They have to move down together with the
    // layer's index, which reading the 7 at (1, 1) confirms.
    ASSERT_EQ(Patch(0, 0).layerIndices.size(), 1U);
    EXPECT_EQ(Patch(0, 0).layerIndices[0], 2);
    EXPECT_EQ(Patch(0, 0).numberOfObjects.size(), 64U);
    EXPECT_EQ(Read(1, 1, 1, 1, 2), std::vector<int>{7});
    Fill(0, 0, 8, 8, 2, 0);
    EXPECT_TRUE(details().IsPatchEmpty(0, 0));
    // This patch still holds its corner of the first block, as clearing another patch does not
    // touch it.
    EXPECT_FALSE(details().IsPatchEmpty(1, 1));
}

TEST_F(DetailDatabaseTest, BlocksBeyondTheGridAreClippedToIt)
{
    // Starting left of and below the grid: the first patch's cells from 0 on.
    std::vector<int> counts(5 * 3);
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = int(i) + 1;
    // Clipping skips source values but the row length stays 5. Cell (0, 0) is the third value of
    // the second row: 5 + 2 + 1 = 8, and the next row starts at 13.
    details().SetLayer(-2, -1, 5, 3, 0, counts.data());
    EXPECT_EQ(Read(0, 0, 3, 2, 0), (std::vector<int>{8, 9, 10, 13, 14, 15}));
    // Beyond the last patch, or ending before the first, a block writes nothing.
    for (const auto& [x, y] : {std::pair{32, 0}, {0, 40}, {-10, 0}, {0, -3}})
    {
        // The first two blocks start past the last cell, 31; the others end at x = -8 and y = -1.
        // If one cell of layer 1 were written, the count of layers over the whole grid would rise
        // from 1 to 2.
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        Fill(x, y, 3, 3, 1, 9);
        EXPECT_EQ(details().GetSupportedLayers(0, 0, 32, 32, nullptr), 1);
    }
    // Across the last patch's edge only its own cells.
    Fill(30, 31, 4, 4, 1, 5);
    // The block asks for x 30 to 33 and y 31 to 34, of which only cells (30, 31) and (31, 31)
    // exist.
    EXPECT_EQ(Read(30, 31, 2, 1, 1), (std::vector<int>{5, 5}));
    EXPECT_EQ(Patch(3, 3).numberOfObjects.size(), 64U);
}

TEST_F(DetailDatabaseTest, BadIndicesAndAnEmptyGridAreRefused)
{
    // With 300 prototypes the indices 256 and 299 name real layers, so they are refused for not
    // fitting a byte and not for being unknown.
    std::vector<DetailPrototype> many(300);
    details().SetDetailPrototypes(many);
    LogCapture log;
    // A layer index above 255 would be kept as its low byte.
    for (int layer : {-1, 256, 299, 300})
    {
        Fill(0, 0, 2, 2, layer, 3);
        EXPECT_TRUE(log.Contains(kIndexError)) << layer;
        log.Clear();
    }
    EXPECT_TRUE(details().IsPatchEmpty(0, 0));
    // 255 is the largest index that fits, and it is accepted and kept unchanged.
    Fill(0, 0, 2, 2, 255, 3);
    EXPECT_FALSE(log.Contains(kIndexError));
    EXPECT_EQ(Patch(0, 0).layerIndices[0], 255);

    // 4 / 8 rounds down to no patches at all, which each of the following calls has to report
    // before it touches a patch.
    details().SetDetailResolution(4, 8);
    Fill(0, 0, 1, 1, 0, 1);
    EXPECT_TRUE(log.Contains(kNoResolution));
    log.Clear();
    Read(0, 0, 1, 1, 0);
    EXPECT_TRUE(log.Contains(kNoResolution));
    log.Clear();
    // The layer buffer may be null when only the number of layers is wanted.
    EXPECT_EQ(details().GetSupportedLayers(0, 0, 1, 1, nullptr), 0);
    EXPECT_TRUE(log.Contains(kNoResolution));
    log.Clear();
    details().RemoveDetailPrototype(0);
    EXPECT_TRUE(log.Contains("only implemented in editor"));
    EXPECT_EQ(details().GetDetailPrototypes().size(), 300U);
}

TEST_F(DetailDatabaseTest, UsersHearOfChangesWhileThePatchesAreStillDirty)
{
    TerrainChangeRecorder* user = NewRecordingUser("grass");
    // Kept by ID so that TearDown destroys the user ahead of the terrain.
    m_GameObjects.push_back(user->GetGameObject()->GetInstanceID());
    m_Terrain->AddUser(user->GetGameObject());
    std::vector<bool> dirtyInMessage;
    // Runs inside the message, the only moment when the marks can be seen: they are gone once
    // SetLayer returns.
    user->hook = [&](TerrainChangeRecorder&, int)
    {
        dirtyInMessage.push_back(details().IsPatchDirty(0, 0));
        dirtyInMessage.push_back(details().IsPatchDirty(1, 0));
    };
    // Cells 2 and 3 lie in patch (0, 0), so that one is marked and its neighbour (1, 0) is not.
    Fill(2, 2, 2, 2, 0, 4);
    // The same counts again: the message still comes, nothing is dirty.
    Fill(2, 2, 2, 2, 0, 4);
    EXPECT_EQ(user->flags,
              (std::vector<int>{TerrainData::kDetailsChanged, TerrainData::kDetailsChanged}));
    EXPECT_EQ(dirtyInMessage, (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(details().IsPatchDirty(0, 0));

    // Emptied so that the comparison below sees only what the prototypes cause.
    user->flags.clear();
    details().SetDetailPrototypes(details().GetDetailPrototypes());
    EXPECT_EQ(user->flags, std::vector<int>{TerrainData::kFlushImmediately});
}

TEST_F(DetailDatabaseTest, SupportedLayersAreThoseOfThePatchesTheBlockTouches)
{
    // One cell each in patches (0, 0), (1, 1) and (3, 3), every one with a different layer.
    Fill(0, 0, 1, 1, 2, 1);
    Fill(9, 9, 1, 1, 0, 1);
    Fill(31, 31, 1, 1, 1, 1);
    int layers[3] = {-1, -1, -1};
    // Cells 0 to 9 reach into patches 0 and 1 both ways, so layers 2 and 0 are found. They come
    // back in ascending order, not in the order of the patches.
    EXPECT_EQ(details().GetSupportedLayers(0, 0, 10, 10, layers), 2);
    EXPECT_EQ(std::vector<int>(layers, layers + 2), (std::vector<int>{0, 2}));
    EXPECT_EQ(details().GetSupportedLayers(0, 0, 32, 32, layers), 3);
    // Cells 16 to 23 are exactly patch (2, 0), which has no layer.
    EXPECT_EQ(details().GetSupportedLayers(16, 0, 8, 8, layers), 0);
}

TEST_F(DetailDatabaseTest, QuadsFaceUpAndTheirUVsLieInTheirAtlasRectangles)
{
    std::vector<DetailPrototype> layers(2);
    layers[0].prototypeTexture = &Make(16, 16, kTextureFormatARGB32);
    layers[1].prototypeTexture = &Make(32, 32, kTextureFormatARGB32);
    details().SetDetailPrototypes(layers);
    Texture2D* atlas = details().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    EXPECT_EQ(atlas->GetSettings().m_WrapMode, 1);
    EXPECT_GE(atlas->GetDataWidth(), 32);
    EXPECT_FALSE(details().IsPrototypesDirty());

    const DetailPrototype& small = details().GetDetailPrototypes()[0];
    ASSERT_EQ(small.vertices.size(), 4U);
    // Four corners are shared by two triangles. Corner 0 is grey with alpha 0 and corner 1 is
    // opaque white, so the colour changes along the quad's height.
    EXPECT_EQ(small.vertices[2], Vector3f(0.5F, 1.0F, 0.0F));
    EXPECT_EQ(small.colors[0], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(small.colors[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(small.triangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(small.normals, std::vector<Vector3f>(4, Vector3f(0.0F, 1.0F, 0.0F)));
    // The two quads' corners span rectangles of the atlas in proportion to their textures.
    const DetailPrototype& large = details().GetDetailPrototypes()[1];
    // Corners 0 and 2 are opposite, so their difference is the size of the texture's rectangle as
    // a share of the atlas. In an atlas 64 wide the spans would be 0.25 and 0.5.
    const Vector2f smallSpan = small.uvs[2] - small.uvs[0];
    const Vector2f largeSpan = large.uvs[2] - large.uvs[0];
    EXPECT_NEAR(largeSpan.x, 2.0F * smallSpan.x, 1e-5F);
    EXPECT_NEAR(largeSpan.x, 32.0F / float(atlas->GetDataWidth()), 1e-5F);
    for (const Vector2f& uv : small.uvs)
    {
        EXPECT_GE(uv.x, 0.0F);
        EXPECT_LE(uv.x, 1.0F);
    }
    // A layer without a texture makes nothing.
    layers[1].prototypeTexture = PPtr<Texture2D>();
    // The atlas is rebuilt for the layer that is left, in the same texture object.
    details().SetDetailPrototypes(layers);
    EXPECT_TRUE(details().GetDetailPrototypes()[1].vertices.empty());
    EXPECT_EQ(details().GetAtlasTexture(), atlas);
}

TEST_F(DetailDatabaseTest, MeshPrototypesNeedOneMaterialAndAWholeMesh)
{
    Shader& shader = MakeShader(ColorTexture("Test/Detail"));
    Vektu::Material& material = MakeMaterial(shader);
    Texture2D& texture = Make(8, 8, kTextureFormatARGB32);
    material.SetTexture(ShadeForm::FastPropertyName("_MainTex"), &texture);
    Mesh& mesh = Track(CreateObjectFromCode<Mesh>());
    // The mesh gets positions, UVs and triangles only, so colours and normals have to be filled in
    // by the database.
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
    const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0)};
    const uint16_t triangles[3] = {0, 1, 2};
    mesh.SetVertices(vertices, 3);
    mesh.SetUv(0, uvs, 3);
    mesh.SetTriangles(triangles, 3, 0, false);
    // Makes an object that shows the shared mesh with the given number of materials, and records
    // it for TearDown.
    auto object = [&](int materials)
    {
        Vektu::GameObject& made = CreateGameObject("rock", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(made.GetInstanceID());
        made.GetComponentT<MeshFilter>().SetSharedMesh(&mesh);
        Renderer& renderer = *made.QueryComponentT<Renderer>();
        // The slots must exist before materials are put into them.
        renderer.SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
            renderer.SetMaterial(&material, i);
        return &made;
    };
    std::vector<DetailPrototype> layers(2);
    layers[0].usePrototypeMesh = 1;
    // The two layers differ only in their number of materials, so the second one's empty result
    // can come from nothing else.
    layers[0].prototype = object(1);
    layers[1].usePrototypeMesh = 1;
    layers[1].prototype = object(2);
    details().SetDetailPrototypes(layers);

    const DetailPrototype& rock = details().GetDetailPrototypes()[0];
    ASSERT_EQ(rock.vertices.size(), 3U);
    EXPECT_EQ(rock.vertices[1], Vector3f(0, 1, 0));
    EXPECT_EQ(rock.triangles, (std::vector<uint16_t>{0, 1, 2}));
    // Missing colours come white and missing normals up.
    EXPECT_EQ(rock.colors, std::vector<ColorRGBA32>(3, ColorRGBA32(255, 255, 255, 255)));
    EXPECT_EQ(rock.normals, std::vector<Vector3f>(3, Vector3f(0, 1, 0)));
    // Its material's texture is the whole atlas: the UVs stay.
    EXPECT_EQ(rock.uvs[1], Vector2f(0, 1));
    EXPECT_TRUE(details().GetDetailPrototypes()[1].vertices.empty());
}

// The detail database's stored fields, with the textures the loading thread packs.
struct StoredDetails
{
    // Stands in for the database when writing: the bytes carry values without field names, so the
    // order and types in Transfer must match what the database reads. A swapped or missing line
    // would shift all that follows.
    std::vector<DetailPatch> patches;
    std::vector<DetailPrototype> prototypes;
    int patchCount = 0;
    int patchSamples = 8;
    dynamic_array<Vector3f> rotations;
    ColorRGBAf tint;
    float strength = 0.5F, amount = 0.5F, speed = 0.5F;
    std::vector<TreeInstance> trees;
    std::vector<TreePrototype> treePrototypes;
    std::vector<PPtr<Texture2D>> preload;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(patches, "m_Patches");
        transfer.Transfer(prototypes, "m_DetailPrototypes");
        transfer.Transfer(patchCount, "m_PatchCount");
        transfer.Transfer(patchSamples, "m_PatchSamples");
        transfer.Transfer(rotations, "m_RandomRotations");
        transfer.Transfer(tint, "WavingGrassTint");
        transfer.Transfer(strength, "m_WavingGrassStrength");
        transfer.Transfer(amount, "m_WavingGrassAmount");
        transfer.Transfer(speed, "m_WavingGrassSpeed");
        transfer.Transfer(trees, "m_TreeInstances");
        transfer.Transfer(treePrototypes, "m_TreePrototypes");
        transfer.Transfer(preload, "m_PreloadTextureAtlasData");
    }
    static const char* GetTypeString() { return "DetailDatabase"; }
};

TEST_F(DetailDatabaseTest, AnAtlasPackedOnTheLoadingThreadIsFinishedOnTheMainOne)
{
    StoredDetails record;
    record.prototypes.resize(2);
    for (int i = 0; i < 2; ++i)
    {
        // The shift makes the textures 16 x 16 and 16 x 32, so only their heights differ.
        Texture2D& texture = Make(16, 16 << i, kTextureFormatARGB32);
        record.prototypes[size_t(i)].prototypeTexture = &texture;
        record.preload.push_back(&texture);
    }
    // The steps have to come in this order: loading fills the textures to pack, the threaded step
    // packs them, and the refresh finishes the atlas and builds the quads.
    ReadFromBytes(WriteToBytes(record), details());
    details().GenerateTextureAtlasThreaded();
    Texture2D* atlas = details().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    // Packed without an upload and not yet given the run-time flags.
    EXPECT_NE(atlas->GetHideFlags(), 13);
    // The refresh must take over the packed atlas and not make another, hence the same pointer
    // before and after.
    details().RefreshPrototypes();
    EXPECT_EQ(details().GetAtlasTexture(), atlas);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    EXPECT_EQ(atlas->GetSettings().m_WrapMode, 1);
    // The taller texture's quad spans twice the height of the other's.
    const DetailPrototype& first = details().GetDetailPrototypes()[0];
    const DetailPrototype& second = details().GetDetailPrototypes()[1];
    EXPECT_NEAR(second.uvs[2].y - second.uvs[0].y, 2.0F * (first.uvs[2].y - first.uvs[0].y), 1e-5F);
    // Both textures share the atlas, so the shorter one cannot span its full height.
    EXPECT_LT(first.uvs[2].y - first.uvs[0].y, 1.0F);
    // A preloaded texture that does not resolve packs nothing.
    record.preload.push_back(PPtr<Texture2D>(123456));
    // The unresolved entry stops the packing although the other two textures are valid, so the
    // atlas from before stays in place.
    ReadFromBytes(WriteToBytes(record), details());
    details().GenerateTextureAtlasThreaded();
    EXPECT_EQ(details().GetAtlasTexture(), atlas);
}
} // namespace
